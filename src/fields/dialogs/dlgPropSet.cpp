/*
 * Lets the user edit the property-tab rows of one edition in a single shared, modeless dialog.
 * OpenPropSet creates the instance on first use and calls Init on every call. Init reloads the
 * list from the configuration database for the soft id and restores the placement stored under the
 * grid type. Cell edits are limited to a few columns and only mark the list as changed; apply then
 * writes caption and visibility in one transaction and lets the owner rebuild its tabs. The move
 * buttons write through the grid mover at once, and the placement is saved once per Init, when the
 * dialog hides.
 */
#include "fields/dialogs/dlgPropSet.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlRegPos.h"
#include "core/mdlSystemProgress.h"
#include "fields/IPickerHost.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAction>
#include <QCheckBox>
#include <QHideEvent>
#include <QToolBar>
#include <QVBoxLayout>

namespace lwfields {

namespace {

// Used both as the window's object name and as the form name in the error log.
const QString kPropSetForm = QStringLiteral("dlgPropSet");

// The columns a user may change; the rest (ID, OrderNo, ...) are kept by the program.
bool propSetEditableColumn(const QString &key)
{
    static const QStringList editable = {QStringLiteral("IsShow"), QStringLiteral("TabCaption"),
                                         QStringLiteral("TabVisible"), QStringLiteral("DataType"),
                                         QStringLiteral("Alignment")};
    // Checked from the grid's beforeEdit: a column key outside this list, in any letter case,
    // cancels the edit before it starts.
    return editable.contains(key, Qt::CaseInsensitive);
}

QPointer<dlgPropSet> &propSetShared()
{
    // A QPointer clears itself when the dialog is deleted on close, so the next OpenPropSet builds
    // a new dialog instead of touching a deleted one.
    static QPointer<dlgPropSet> shared;
    return shared;
}

} // namespace

bool PropCellVisible(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QStringLiteral("否"))
        return false;
    bool isNumber = false;
    // Examples: "0" and "0.0" read as numbers equal to zero and give false; "-1" gives true; blank
    // text trims to empty, fails as a number and falls through to true.
    const double n = t.toDouble(&isNumber);
    if (isNumber)
        return n != 0.0;
    return true;
}

dlgPropSet::dlgPropSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(kPropSetForm);
    setWindowTitle(QStringLiteral("属性页显示设置"));
    setModal(false);
    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    // The column-layout editor ("设置") belongs to the grid tools; the grid selector has no function here
    // (a layout grid type is always given) and is not shown.
    const struct {
        const char *key, *caption;
    } buttons[] = {{"ok", "确定"},  {"apply", "应用"}, {"cancel", "取消"},  {"top", "置顶"},
                   {"up", "上移"},  {"down", "下移"},  {"bottom", "置底"}, {"set", "设置"}};
    for (const auto &b : buttons) {
        QAction *a = tbrTop->addAction(QString::fromUtf8(b.caption));
        const QString key = QString::fromLatin1(b.key);
        a->setProperty("Key", key);
        a->setObjectName(QStringLiteral("tbr_") + key);
        connect(a, &QAction::triggered, this, [this, key] { tbrTop_ButtonClick(key); });
    }
    chkSqlNo = new QCheckBox(QStringLiteral("显示排序设置（次序>0才参与排序）"), this);
    chkSqlNo->setObjectName(QStringLiteral("chkSqlNo"));
    connect(chkSqlNo, &QCheckBox::clicked, this, [this] { chkSqlNo_Click(); });
    grdPage = new lw::ui::FlexGrid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    grdPage->setEditable(1);
    connect(grdPage, &lw::ui::FlexGrid::beforeEdit, this, [this](int, int c, bool *cancel) {
        if (!propSetEditableColumn(grdPage->colKey(c)))
            *cancel = true;
    });
    // SaveGrid tests this flag. Only completed cell edits set it; moves do not, because they are
    // written at once.
    connect(grdPage, &lw::ui::FlexGrid::afterEdit, this, [this](int, int) { IsChangeGrid = true; });
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(tbrTop);
    layout->addWidget(chkSqlNo);
    layout->addWidget(grdPage, 1);
    resize(mdlReg::TwipsToPixels(this, 6600), mdlReg::TwipsToPixels(this, 5400));
}

void dlgPropSet::Init(QWidget *owner, int gridType, int softId)
{
    m_owner = owner;
    m_gridType = gridType;
    m_softId = softId;
    m_tableName = QStringLiteral("TabPropInfo");
    // Init runs on every OpenPropSet, so the state is reset here: a reopened dialog saves its
    // placement again, and edits never applied are dropped by the reload below.
    m_placementSaved = false;
    ModalResult = 0;
    IsChangeGrid = false;
    chkSqlNo->setChecked(false);
    // Keyed by grid type, so each layout keeps its own window placement.
    mdlReg::LoadFormPosEx(this, QString::number(m_gridType));
    mdlGridEx::InitGrid(grdPage, m_gridType, true, 0);
    // The soft id is a number of the program's own: no user text reaches the statement.
    mdlGridEx::LoadGridBySQL(grdPage, gDbSys,
                             QStringLiteral("Select * From TabPropInfo Where SoftID=") + QString::number(m_softId) +
                                 QStringLiteral(" Order By OrderNo"),
                             true, 0, true); // outline nodes: the moves act on siblings
}

void dlgPropSet::chkSqlNo_Click()
{
    const bool sortView = chkSqlNo->isChecked();
    const auto setHidden = [this](const char *key, bool hidden) {
        const int c = grdPage->colIndex(QString::fromLatin1(key));
        if (c >= 0)
            grdPage->setColHidden(c, hidden);
    };
    for (const char *key : {"Width", "DataType", "Alignment", "Format"})
        setHidden(key, sortView);
    setHidden("SqlNo", !sortView);
}

bool dlgPropSet::SaveGrid()
{
    if (!IsChangeGrid)
        return true;
    const int cId = grdPage->colIndex(u"ID");
    const int cCaption = grdPage->colIndex(u"TabCaption");
    const int cVisible = grdPage->colIndex(u"TabVisible");
    auto &db = gDbSys;
    QString failure;
    if (cId < 0 || cCaption < 0 || cVisible < 0)
        failure = QStringLiteral("列表缺少 ID、TabCaption 或 TabVisible 列");
    else if (!db)
        failure = QStringLiteral("配置数据库未打开");
    if (failure.isEmpty()) {
        DbTransaction tx(*db);
        bool ok = tx.ok();
        const QString sql = QStringLiteral("Update ") + m_tableName +
                            QStringLiteral(" Set TabVisible = ?, TabCaption = ? Where ID = ?");
        // Starts below the header rows and stops at the first failed write; the whole batch is
        // then rolled back, so no partial update remains.
        for (int r = grdPage->fixedRows(); ok && r < grdPage->rows(); ++r) {
            bool idOk = false;
            const qint64 id = grdPage->textMatrix(r, cId).trimmed().toLongLong(&idOk);
            if (!idOk)
                continue; // a row without a stored id has nothing to update
            // Stored as -1 for shown and 0 for hidden: a cell reading "否" writes 0, and an empty
            // cell writes -1.
            const int visible = PropCellVisible(grdPage->textMatrix(r, cVisible)) ? -1 : 0;
            ok = db->ExecParams(sql, {visible, grdPage->textMatrix(r, cCaption), id});
        }
        if (ok)
            ok = tx.commit();
        else
            tx.rollback();
        if (ok)
            return true;
        // Reached after a failed begin, write or commit; a missing column or a closed database has
        // already set the text above.
        failure = db->GetLastError();
    }
    mdlFile::SaveErrorLog(kPropSetForm, QStringLiteral("SaveGrid"), QString::number(m_softId), failure);
    lw::MsgBox(QStringLiteral("属性页设置保存失败，未作任何修改：") + failure, lw::vbExclamation);
    return false;
}

bool dlgPropSet::apply()
{
    if (!SaveGrid())
        return false;
    // Skipped when the owner was destroyed since Init (the QPointer is then null) or when
    // PickerHostOf finds no host; ModalResult is set either way.
    if (IPickerHost *host = PickerHostOf(m_owner.data()))
        host->InitTabPropEx();
    ModalResult = 1;
    return true;
}

void dlgPropSet::tbrTop_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("ok")) {
        // The window stays open when saving fails, so the edits can be corrected or tried again.
        if (apply())
            close();
    } else if (k == QLatin1String("apply")) {
        apply();
    } else if (k == QLatin1String("cancel")) {
        ModalResult = 2;
        close();
    } else if (k == QLatin1String("set")) {
        dlgGridSet::ShowModeless(grdPage, m_gridType);
    } else {
        // A key that matches no branch leaves move at 0, and nothing happens.
        int move = 0;
        if (k == QLatin1String("top"))
            move = 4;
        else if (k == QLatin1String("up"))
            move = 2;
        else if (k == QLatin1String("down"))
            move = 3;
        else if (k == QLatin1String("bottom"))
            move = 5;
        if (move != 0)
            mdlGridEx::ProcGridMove(grdPage, move, true, gDbSys, m_tableName);
    }
}

void dlgPropSet::savePlacement()
{
    // Hide events can come more than once per opening; this flag keeps it to one write per Init.
    if (m_placementSaved)
        return;
    m_placementSaved = true;
    mdlReg::SaveFormPosEx(this, QString::number(m_gridType));
}

void dlgPropSet::hideEvent(QHideEvent *e)
{
    // Every way of closing (the buttons, the close box, Escape) ends in a hide.
    savePlacement();
    QDialog::hideEvent(e);
}

dlgPropSet *OpenPropSet(QWidget *owner, int softId, int gridType)
{
    QPointer<dlgPropSet> &shared = propSetShared();
    if (!shared) {
        // Parented to the owner's top window so it stays over the browser; the Tool flag makes it
        // a floating tool window.
        shared = new dlgPropSet(owner ? owner->window() : nullptr);
        shared->setAttribute(Qt::WA_DeleteOnClose);
        shared->setWindowFlag(Qt::Tool);
    }
    // Also runs for a dialog that is already open: it is reloaded for the new owner and edition.
    shared->Init(owner, gridType, softId);
    shared->show();
    shared->raise();
    shared->activateWindow();
    return shared;
}

} // namespace lwfields
