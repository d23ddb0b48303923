#include "goods/RegisterGoods.h"

#include "core/Registry.h"
#include "goods/clsMtl.h"
#include "goods/frmGoods.h"
#include "goods/mdlDrawFiles.h"
#include "goods/mdlMtlStock.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/BrowserCommands.h"
#include "records/frmDocument.h"

#include <QApplication>
#include <QEventLoop>
#include <QPointer>

namespace {

QWidget *goodsOwner()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            return w;
    return QApplication::activeWindow();
}

// The catalogue window for the dispatcher, the report window and the goods pickers: Init (type, host, goods),
// SetMsgID, SetEditTextBox, SetSCBOM. A picker (type 1) is a window of its own, so that the shared
// catalogue keeps its state; modal requests return once it is closed.
QString openGoods(const lwcore::WindowRequest &request)
{
    int type = 0;
    for (const lwcore::SetupCall &call : request.calls)
        if (call.member == QLatin1String("Init"))
            type = call.args.value(0).toInt();
    QPointer<frmGoods> w;
    if (type == 1 || !request.shared) {
        w = new frmGoods(goodsOwner());
        w->setAttribute(Qt::WA_DeleteOnClose, true);
    } else {
        w = frmGoods::Shared(goodsOwner());
        if (w->isVisible()) {
            w->activateWindow();
            return QString();
        }
    }
    QString last;
    for (const lwcore::SetupCall &call : request.calls) {
        const QVariantList &a = call.args;
        if (call.member == QLatin1String("Init")) {
            QWidget *host = qobject_cast<QWidget *>(a.value(1).value<QObject *>());
            std::shared_ptr<clsMtl> goods;
            if (a.value(2).canConvert<QString>() && !a.value(2).toString().isEmpty()) {
                goods = std::make_shared<clsMtl>();
                goods->Code = a.value(2).toString();
            }
            w->Init(a.value(0).toInt(), host, goods);
        } else if (call.member == QLatin1String("SetMsgID")) {
            w->SetMsgID(a.value(0).toInt());
        } else if (call.member == QLatin1String("SetEditTextBox")) {
            w->SetEditTextBox();
        } else if (call.member == QLatin1String("SetSCBOM")) {
            w->SetSCBOM();
        } else {
            last = call.member + QStringLiteral(": not a member of frmGoods");
            if (request.stopOnFailure)
                return last;
        }
    }
    w->Form_Load();
    if (request.modal && w->testAttribute(Qt::WA_DeleteOnClose))
        w->setWindowModality(Qt::ApplicationModal);
    w->show();
    w->activateWindow();
    if (request.modal && w->testAttribute(Qt::WA_DeleteOnClose)) {
        // A modal picker: its host waits until it is closed (it is deleted then).
        QEventLoop loop;
        QObject::connect(w.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return last;
}

// "查看文件" of the report window and the other windows that name the procedure: GridOpenFile (grid, default
// relative folder, table).
QString openGridFile(const lwcore::WindowRequest &request)
{
    for (const lwcore::SetupCall &call : request.calls) {
        if (call.member != QLatin1String("GridOpenFile"))
            return call.member + QStringLiteral(": not a member of mdlDraw");
        auto *grid = qobject_cast<lw::ui::FlexGrid *>(call.args.value(0).value<QObject *>());
        mdlDraw::GridOpenFile(grid, call.args.value(1).toString(), call.args.value(2).toString());
    }
    return QString();
}

// 查看附件 (13) on a record list and 查看 (1131) on a tab that lists no bills: the file of the current row.
bool browserOpenFile(const lwrecords::OpenerCall &call)
{
    auto *doc = static_cast<frmDocument *>(call.window);
    if (!doc)
        return false;
    const lwrecords::BrowserState &m = doc->state();
    if (call.mode == 1131 && doc->grdProp) {
        QString rel = m.mstrParentPath;
        const int codeCol = doc->grdPage->colIndex(u"Code");
        const int row = doc->grdPage->row();
        if (codeCol >= 0 && row >= doc->grdPage->fixedRows() && row < doc->grdPage->rows())
            rel += QLatin1Char('\\') + doc->grdPage->textMatrix(row, codeCol);
        mdlDraw::GridOpenFile(doc->grdProp, rel, m.mstrTabTable);
    } else {
        mdlDraw::GridOpenFile(doc->grdPage, QString(), m.mstrTableName);
    }
    return true;
}

} // namespace

namespace mdlSystem {

void registerGoods()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    // The warehouse list is read on first use; another account set has other warehouses.
    r.addLoad(lwcore::LoadWhen::AccountOpen, QStringLiteral("GoodsWarehouses"), [] {
        mdlMtl::gDicCK.reset();
        return true;
    });
    r.addWindowOpener(QString::fromLatin1(frmGoods::kFormName), &openGoods);
    // One target, two ways in: the registry's openers and the record browser's.
    r.addWindowOpener(QStringLiteral("mdlDraw.GridOpenFile"), &openGridFile);
    lwrecords::SetBrowserOpener(QStringLiteral("mdlDraw.GridOpenFile"), &browserOpenFile);
}

} // namespace mdlSystem
