#include "goods/RegisterGoods.h"

#include "core/Registry.h"
#include "goods/clsMtl.h"
#include "goods/frmGoods.h"
#include "goods/mdlMtlStock.h"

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
            w->raise();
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
    w->raise();
    w->activateWindow();
    if (request.modal && w->testAttribute(Qt::WA_DeleteOnClose)) {
        // A modal picker: its host waits until it is closed (it is deleted then).
        QEventLoop loop;
        QObject::connect(w.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return last;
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
}

} // namespace mdlSystem
