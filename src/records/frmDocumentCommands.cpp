// The record browser's commands: the dispatcher, the tool-bar keys, the list keys and the context menus.
#include "records/frmDocument.h"
#include "workflow/mdlDocAuthBatch.h"

#include "core/Registry.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlJxc.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemProgress.h"
#include "core/mdlSystemWeb.h"
#include "designers/dlgDBStyle.h"
#include "fields/dialogs/dlgAdvSql.h"
#include "fields/dialogs/dlgInput.h"
#include "fields/dialogs/dlgPropSet.h"
#include "fields/mdlControlPanes.h"
#include "goods/mdlDrawPictures.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridEditList.h"
#include "grid/mdlGridKeys.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridSpecialCols.h"
#include "grid/mdlGridTotals.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeEdit.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlIndexTreeMove.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/PickTargets.h"
#include "records/browser/PictureTab.h"
#include "records/editor/mdlRptRecords.h"
#include "records/mdlDocApproval.h"
#include "records/mdlDocRecords.h"
#include "records/mdlDocServices.h"
#include "reports/dlgSplit.h"
#include "reports/mdlRptSplit.h"
#include "users/mdlSystemPerm.h"
#include "exchange/mdlIO.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QStackedWidget>
#include <QToolBar>
#include <QTreeWidgetItem>

#include <algorithm>
#include <functional>

using lw::ui::FlexGrid;
using lwrecords::BrowserCommand;
using lwrecords::CommandOwner;

namespace {

// Makes the thumbnail of attachment `id` the list's only selected, current item (the attachment list
// operations act on it); false when the list does not hold it.
bool selectPictureItem(QListWidget *list, int id)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        if (mdlDraw::ItemId(item) != id)
            continue;
        list->clearSelection();
        list->setCurrentItem(item);
        item->setSelected(true);
        return true;
    }
    return false;
}

// A list is searched for rows sharing a value only by a column it has (the wage list has no name, for one):
// otherwise the command says why instead of running a statement that fails. A failed read says so too.
bool sameRowsColumnReady(Quarrydb11 *db, const QString &table, const QString &field)
{
    static const QHash<QString, QString> captions = {
        {QStringLiteral("code"), QStringLiteral("编码")},      {QStringLiteral("name"), QStringLiteral("名称")},
        {QStringLiteral("barcode"), QStringLiteral("条形码")}, {QStringLiteral("mobile"), QStringLiteral("手机")},
        {QStringLiteral("email"), QStringLiteral("电子邮件")}, {QStringLiteral("corpname"), QStringLiteral("单位名称")},
    };
    const QString caption = captions.value(field.toLower(), field);
    if (!db)
        return false;
    const std::shared_ptr<Recordset> rs = db->OpenRsParams(QStringLiteral("Select * From %1 Where 1=-1").arg(table),
                                                           {});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("frmDocument"), QStringLiteral("SameRows"), table, db->GetLastError());
        lw::MsgBox(QStringLiteral("查找%1相同：无法读取列表的数据（%2），没有查找。").arg(caption, db->GetLastError()),
                   lw::vbExclamation);
        return false;
    }
    if (!rs->HasField(field)) {
        lw::MsgBox(QStringLiteral("查找%1相同：这个列表没有%1列（%2），不能按%1查找相同的记录。").arg(caption, field),
                   lw::vbInformation);
        return false;
    }
    return true;
}

} // namespace


lw::ui::FlexGrid *frmDocument::GetActiveGrid() const
{
    if (grdProp && grdProp->isAncestorOf(QApplication::focusWidget()))
        return grdProp;
    return grdPage;
}

void frmDocument::WinCmdMsg(int iMsgID, const QVariant &wParam, const QVariant &lParam)
{
    Q_UNUSED(wParam)
    Q_UNUSED(lParam)
    const BrowserCommand *row = lwrecords::FindBrowserCommand(iMsgID);
    if (!row || row->owner == CommandOwner::Nothing)
        return;
    // A command the window's mode disables cannot be chosen, whatever sends it; F3 always works.
    if (iMsgID != 65532 && !lwrecords::CommandEnabled(iMsgID, m))
        return;
    if (!lwrecords::RunGuards(*row, m))
        return;
    try {
        runCommand(*row);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("WinCmdMsg"), QStringLiteral("command ") + QString::number(iMsgID),
                              QString::fromUtf8(e.what()));
        status(QStringLiteral("【") + QString::fromUtf8(row->caption) + QStringLiteral("】未能完成，原因已记入错误日志"));
    }
}

void frmDocument::runCommand(const BrowserCommand &row)
{
    if (row.id == 1903 || row.id == 1904) {
        GroupdSetGridType(row.id == 1904 ? 1 : 0);
        return;
    }
    switch (row.owner) {
    case CommandOwner::Landed:
        runLanded(row);
        return;
    case CommandOwner::Browser:
        break;
    case CommandOwner::BrowserDialog:
        ProcSelObj(row.id == 15 ? 1 : 0);
        return;
    case CommandOwner::RecordCommands:
        if (row.id == 1124 || row.id == 1125 || row.id == 1126) {
            ProcProp(row.id == 1124 ? 2 : row.id == 1125 ? 3 : 4);
            return;
        }
        if (row.id == 1134 || row.id == 12 || row.id == 1135 || row.id == 1136) {
            if (m.mCurGroupIndex == -1)
                m.mCurGroupIndex = 0;
            // A bill list adds, copies and edits its bills in the bill editor.
            if (m.mstrListTable == QLatin1String("OrderList")) {
                OpenOrderEditor(row.id == 1136 ? 3 : row.id == 1135 ? 8 : 2, m.mlngOrderType, grdPage);
                return;
            }
            const int rowsBefore = grdPage->rows();
            if (lwrecords::CallOpener(row, this, row.id))
                AfterRecordSaved(rowsBefore);
            return;
        }
        if (row.id == 1137) {
            // Deleted rows leave the list: numbers, sums and the current card follow.
            const int rowsBefore = grdPage->rows();
            if (lwrecords::CallOpener(row, this, row.id))
                AfterRecordSaved(rowsBefore);
            return;
        }
        lwrecords::CallOpener(row, this, row.id);
        return;
    default:
        if (row.id == 1134 || row.id == 12 || row.id == 1135 || row.id == 1136) {
            if (m.mCurGroupIndex == -1)
                m.mCurGroupIndex = 0;
        }
        // On a bill tab "查看" shows the row's bill; elsewhere it opens the row's attachment.
        if (row.id == 1131 && (SeeTabBill() || OpenTabPicture()))
            return;
        lwrecords::CallOpener(row, this, row.id);
        return;
    }
    switch (row.id) {
    case 9:
        LoadSameRowsToGrid(QStringLiteral("Code"));
        return;
    case 10:
        LoadSameRowsToGrid(QStringLiteral("Name"));
        return;
    case 11:
        LoadSameRowsToGrid(QStringLiteral("BarCode"));
        return;
    case 1152:
        ShowSameRows(QStringLiteral("Code"));
        return;
    case 0:
    case 1146:
        ShowSameRows(QStringLiteral("Name"));
        return;
    case 1147:
        ShowSameRows(QStringLiteral("Mobile"));
        return;
    case 1148:
        ShowSameRows(QStringLiteral("Email"));
        return;
    case 1153:
        ShowSameRows(QStringLiteral("CorpName"));
        return;
    case 1216:
        LoadNavigate();
        LoadRecordList(lwrecords::SqlCondition(), 0);
        return;
    case 1158:
        togglePropPane();
        return;
    case 21:
        gImgSaveMode = 1;
        return;
    case 14:
        PropPropCopy();
        return;
    case 1151:
        ProcEquipBF();
        return;
    case 1855:
        ProcEquipSplit();
        return;
    case 1080:
    case 1149:
        SendEmail(row.id == 1080 ? 0 : 1);
        return;
    case 20031:
    case 20032:
        cardLostOrFound(row.id == 20031);
        return;
    case 65532:
        // The search text is selected, so what the user types next replaces it.
        if (txtValue->isVisible()) {
            txtValue->setFocus();
            txtValue->selectAll();
        }
        if (cmbValue->isVisible()) {
            cmbValue->setFocus();
            if (cmbValue->lineEdit())
                cmbValue->lineEdit()->selectAll();
        }
        return;
    default:
        // Browser commands of a later step of this window (e-mail, card loss, copying tab rows).
        lwrecords::CallOpener(row, this, row.id);
        return;
    }
}

void frmDocument::runLanded(const BrowserCommand &row)
{
    auto openRegistryWindow = [&row, this](const QString &target, const QList<lwcore::SetupCall> &calls, bool modal) {
        const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(target);
        if (!opener) {
            mdlSystem::ShowNotProvided(QString::fromUtf8(row.caption));
            return;
        }
        lwcore::WindowRequest request;
        request.id = row.id;
        request.caption = QString::fromUtf8(row.caption);
        request.target = target;
        request.modal = modal;
        request.calls = calls;
        const QString failure = opener(request);
        if (!failure.isEmpty())
            mdlFile::SaveErrorLog(this, QStringLiteral("WinCmdMsg"), target, failure);
    };
    switch (row.id) {
    case -2:
        mdlGridEx::GridBatchEdit(grdPage, mDbAdo, m.mstrTableName, m.mstrTableGroup);
        return;
    case 3: {
        int first = grdPage->fixedRows();
        int last = grdPage->rows() - 1;
        QString table = m.mstrTableName;
        mdlGridEx::RefreshOrderNo(grdPage, first, last, true, gDbAdo, table);
        return;
    }
    case 1066:
        mdlGridEx::GridGotoMarkF(grdPage, 1);
        return;
    case 1067:
        mdlGridEx::GridGotoMarkF(grdPage, 2);
        return;
    case 1068:
        mdlGridEx::GridClearMarkF(grdPage, mDbAdo, m.mstrTableName);
        return;
    case 1069:
        mdlGridEx::GridSetMarkF(grdPage, mDbAdo, m.mstrTableName);
        return;
    case 1901:
        // No recipient or channel for notices is kept anywhere: the user is told that nothing was sent.
        mdlSystem::ProcSendMsg();
        lw::MsgBox(QStringLiteral("没有设置通知的接收人和发送方式，未发送任何通知信息。"), lw::vbInformation);
        return;
    case 1144:
        ProcAdvSearch(0);
        return;
    case 1142:
    case 1155: {
        auto *dlg = dlgGridSet::ShowModeless(grdPage, m.mlngGridType, row.id == 1155 ? 1 : 0);
        if (dlg)
            dlg->SetMsgID(m.mlngMsgID);
        return;
    }
    case 1127:
    case 20:
        if (grdProp && m.mcurPropPage >= 0 && m.mcurPropPage < mColProp.size()
            && mColProp[m.mcurPropPage].GridType != 0)
            dlgGridSet::ShowModeless(grdProp, mColProp[m.mcurPropPage].GridType, row.id == 20 ? 1 : 0);
        return;
    case -3:
        // The child rows of the tab's current row, by the layout the grid was built with.
        showColumnDialog(grdPropEx, int(lwconv::leadingLongOrZero(grdPropEx->tag())), 0, true);
        return;
    case 7:
        showColumnDialog(grdPropPic, m.mlngPropPicGridType, 0, false);
        return;
    case 1092: {
        const QString note = mdlSystem::GridBuildSName(grdPage, m.mstrTableName);
        if (!note.isEmpty())
            status(note);
        return;
    }
    case 1035:
        mdlIndex::IndexAdd(treeGroup, mDbAdo, 0);
        return;
    case 1036:
        mdlIndex::IndexAdd(treeGroup, mDbAdo, 1);
        return;
    case 1037:
        mdlIndex::IndexDel(treeGroup, mDbAdo, m.mstrTableName, true, false);
        return;
    case 1038:
        mdlIndex::IndexReName(treeGroup, mDbAdo, QString());
        return;
    case 1041:
        mdlIndex::IndexMove(treeGroup, mDbAdo, 0);
        return;
    case 1042:
        mdlIndex::IndexMove(treeGroup, mDbAdo, 1);
        return;
    case 1045:
    case 1046:
        // One level out (the next sibling of its parent) or in (the last child of the group above it).
        mdlIndex::IndexMoveLevel(treeGroup, mDbAdo, row.id == 1045 ? 1 : -1);
        return;
    case 1050:
        // The name alone, in an input box; the code stays.
        mdlIndex::IndexReNameEx(treeGroup, mDbAdo, QString());
        return;
    case 1039:
        mdlIndex::ExpandNode(treeGroup);
        return;
    case 1040:
        mdlIndex::ColapseNode(treeGroup);
        return;
    case 1034:
        openRegistryWindow(QStringLiteral("dlgPerm"), {{QStringLiteral("SetGroupSet"), {m.mstrTableGroup}}}, true);
        return;
    case 1031:
        openRegistryWindow(QStringLiteral("dlgSysLog"), {{QStringLiteral("Init"), {110}}}, false);
        return;
    case 1150: {
        auto *dlg = new lwfields::dlgPropSet(window());
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->Init(this, 112, m.mlngPropID != 0 ? m.mlngPropID : m.mlngSoftID);
        dlg->show();
        return;
    }
    default:
        mdlSystem::ShowNotProvided(QString::fromUtf8(row.caption));
        return;
    }
}

void frmDocument::showColumnDialog(FlexGrid *grid, int gridType, int mode, bool modal)
{
    // A grid not laid out yet has no layout to edit.
    if (!grid || gridType == 0) {
        status(QStringLiteral("该表格还没有显示内容，没有可设置的列"));
        return;
    }
    if (!modal) {
        if (dlgGridSet *dlg = dlgGridSet::ShowModeless(grid, gridType, mode))
            dlg->SetMsgID(m.mlngMsgID);
        return;
    }
    dlgGridSet dlg(window());
    dlg.SetMsgID(m.mlngMsgID);
    dlg.Init(grid, gridType, mode, nullptr);
    dlg.LoadForm();
    dlg.exec();
}

void frmDocument::ProcEquipSplit()
{
    try {
        const int id = currentRecordId();
        m.mlngCurID = id;
        if (id <= 0 || !lwrecords::IsPlainName(m.mstrTableName)) {
            lw::MsgBox(QStringLiteral("请先选定要拆分的资产！"), lw::vbExclamation);
            return;
        }
        // The split writes asset cards: a list of anything else has nothing to split.
        if (m.mstrTableName.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) != 0) {
            lw::MsgBox(QStringLiteral("选定的记录不是资产卡片，不能拆分！"), lw::vbExclamation);
            return;
        }
        mAdoRs = mdlJxc::OpenRsByID(id, gDbAdo, m.mstrTableName);
        if (!mAdoRs) {
            mdlFile::SaveErrorLog(this, QStringLiteral("ProcEquipSplit"), QString::number(id),
                                  gDbAdo ? gDbAdo->GetLastError() : QString());
            lw::MsgBox(QStringLiteral("资产信息未能读取，原因已记入错误日志。"), lw::vbExclamation);
            return;
        }
        if (mAdoRs->IsEOF()) {
            lw::MsgBox(QStringLiteral("选定的资产已不存在（可能已被删除），请刷新列表！"), lw::vbExclamation);
            return;
        }
        // An empty or missing quantity counts as 0; the quantity is tested before the scrapping.
        const auto number = [this](const QString &field) {
            return mAdoRs->HasField(field) ? lwconv::leadingNumber(mAdoRs->Text(field)) : 0.0;
        };
        const QString refused = mdlRpt::SplitRefusal(number(QStringLiteral("Amount")),
                                                     number(QStringLiteral("DelFlag")) == 1);
        if (!refused.isEmpty()) {
            lw::MsgBox(refused, lw::vbExclamation);
            return;
        }
        dlgSplit dialog(window());
        dialog.Init(mAdoRs, m.mlngGridType);
        dialog.exec();
        if (dialog.mRet == 1)
            LoadRecordList(lwrecords::SqlCondition(), 0);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcEquipSplit"), m.mstrTableName, QString::fromUtf8(e.what()));
    }
}

void frmDocument::ProcAdvSearch(int lType)
{
    if (lType != 0) {
        // No record card in this window: the group selection alone.
        LoadRecordList(lwrecords::SqlCondition(), 0);
        return;
    }
    lwfields::dlgAdvSql dlg(window());
    dlg.Init(m.mlngGridType, m.mlngMsgID, mAdoRs, m.mstrTableGroup);
    dlg.exec();
    if (dlg.mRet != 1)
        return;
    lwrecords::SqlCondition c;
    c.text = dlg.mstrSqlCont;
    LoadRecordList(c, 0);
}

void frmDocument::ShowSameRows(const QString &field)
{
    if (!lwrecords::IsPlainName(field) || !lwrecords::IsPlainName(m.mstrTableName))
        return;
    if (!sameRowsColumnReady(mDbAdo.get(), m.mstrTableName, field))
        return;
    lwrecords::SqlCondition c;
    c.text = QStringLiteral("(((") + field + QStringLiteral(") In (SELECT [") + field + QStringLiteral("] FROM [")
             + m.mstrTableName + QStringLiteral("] As Tmp GROUP BY [") + field + QStringLiteral("] HAVING Count(*)>1 )))");
    LoadRecordList(c, 0);
}

void frmDocument::LoadSameRowsToGrid(const QString &field)
{
    const QString table = m.mstrViewName.isEmpty() ? m.mstrTableName : m.mstrViewName;
    if (!lwrecords::IsPlainName(field) || !lwrecords::IsPlainName(table))
        return;
    if (!sameRowsColumnReady(mDbAdo.get(), table, field))
        return;
    mdlGridEx::LoadGridBySQL(grdPage, mDbAdo,
                             QStringLiteral("  select * from ") + table + QStringLiteral("  where ") + field
                                 + QStringLiteral(" in ( select ") + field + QStringLiteral("  from ") + table
                                 + QStringLiteral(" group by ") + field + QStringLiteral("   having(count(*))>1 )"),
                             true, 0, true);
}

void frmDocument::togglePropPane()
{
    m.mlngElcState = m.mlngElcState == 1 ? 0 : 1;
    const QString name = m.hostFormName + QString::number(m.mlngGridType)
                         + QStringLiteral("elcRight");
    mdlControl::RegSaveElasticPos(name, elcRight, 4, 1, m.mlngElcState == 1 ? 0 : 1);
    mdlControl::RegLoadSaveElasticPos(name, elcRight, 4, 1);
}

void frmDocument::tbrTop_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    // Keys that are commands of the table: the same row and the same rights as from a menu.
    static const QHash<QString, int> ids = {
        {QStringLiteral("add"), 1134},     {QStringLiteral("addlike"), 1135},     {QStringLiteral("addsame"), 1135},
        {QStringLiteral("edit"), 1136},    {QStringLiteral("delete"), 1137},      {QStringLiteral("delnull"), 1138},
        {QStringLiteral("set"), 1182},     {QStringLiteral("excel"), 1075},       {QStringLiteral("export"), 1075},
        {QStringLiteral("import"), 1076},  {QStringLiteral("searchorder"), 1155}, {QStringLiteral("recode"), 1159},
        {QStringLiteral("printpreview"), 1077},
    };
    try {
        if ((k == QLatin1String("excel") || k == QLatin1String("export")) && m.exportNeedsAdmin) {
            // The dialog's export: the command's export right (told by the usual warning), then the
            // administrator's export rights as well, told by the export refusal.
            const int msgId = m.mlngMsgID != 0 ? m.mlngMsgID : 1133;
            if (!lwrecords::CommandEnabled(1075, m))
                return;
            if (m.mlngMsgID != 0 && mdlSystem::IsNotValidOperMsg(m.mlngMsgID, 7))
                return;
            if (mdlSystem::IsNotValidOper(msgId, 7) || mdlSystem::IsNotValidOper(1073, 7)
                || mdlSystem::IsNotValidOper(1249, 1)) {
                lw::MsgBox(lwrecords::ExportRefusalText(), lw::vbExclamation);
                return;
            }
            if (const BrowserCommand *row = lwrecords::FindBrowserCommand(1075))
                runCommand(*row);
        } else if (const auto it = ids.constFind(k); it != ids.constEnd()) {
            WinCmdMsg(it.value());
        } else if (k == QLatin1String("first") || k == QLatin1String("top") || k == QLatin1String("pre")
                   || k == QLatin1String("up") || k == QLatin1String("next") || k == QLatin1String("down")
                   || k == QLatin1String("last") || k == QLatin1String("bottom")) {
            // The current record moves to that place of the list's order (the records' OrderNo).
            QString why;
            if (grdPage->row() < grdPage->fixedRows() || grdPage->row() >= grdPage->rows()) {
                // an empty list: nothing to move
            } else if (!mdlGridEx::GridGotoPos(grdPage, k, gDbAdo, m.mstrTableName, &why)) {
                lw::MsgBox(QStringLiteral("记录的位置未能改变：") + why, lw::vbExclamation);
            } else {
                // The rows now follow their own order, no longer the heading's.
                mdlGridEx::RefreshGridRowNo(grdPage);
                m_sortKey.clear();
                grdPage->setSortIndicator(-1, true);
            }
        } else if (k == QLatin1String("design")) {
            if (mdlSystem::IsNotValidOper(m.mlngMsgID, 6))
                lw::MsgBox(QStringLiteral("您没有权限执行此项操作，需要获得相应的操作执行权限！"), lw::vbExclamation);
            else
                OpenScreenDesigner(m.mlngGridType);
        } else if (k == QLatin1String("find")) {
            SearchByBar();
        } else if (k == QLatin1String("advsql")) {
            WinCmdMsg(1144);
        } else if (k == QLatin1String("advsqlfind")) {
            ProcAdvSearch(1);
        } else if (k == QLatin1String("exit")) {
            if (QWidget *host = parentWidget())
                host->close();
            else
                close();
        } else if (k == QLatin1String("findprojio")) {
            // The project is asked for by name; the choice comes back as a picker's would.
            m.mstrCurCtrlField = QStringLiteral("projname");
            const QString project = lw::InputBox(QStringLiteral("请输入工程项目名称："), QStringLiteral("历史工程"));
            if (!project.isEmpty())
                SetControlText(QStringLiteral("projname"), project, 0);
        } else if (k == QLatin1String("batchsubmit")) {
            // Every ticked row decided on its own; what was decided leaves the list or shows its new state.
            mdlDoc::SaveAuthInfoAll(m.mlngAuthState, m.mstrCaption, grdPage, m.mlngGridType, m.mstrTableName);
            LoadRecordList(lwrecords::SqlCondition(), 0);
        } else if (k == QLatin1String("gzmonth")) {
            OpenWageMonth();
        } else if (k == QLatin1String("zcjt")) {
            // The monthly depreciation run belongs to the depreciation subsystem, which installs it.
            if (const lwrecords::BrowserOpener run = lwrecords::GetBrowserOpener(QStringLiteral("mdlRpt.CalcEquipZJ"))) {
                lwrecords::OpenerCall call;
                call.window = this;
                run(call);
            } else {
                mdlSystem::ShowNotProvided(QStringLiteral("资产计提"));
            }
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("tbrTop_ButtonClick"), key, QString::fromUtf8(e.what()));
    }
}

void frmDocument::OpenWageMonth()
{
    // The payroll wizard belongs to the workflow subsystem, which installs it.
    if (const lwrecords::BrowserOpener open = lwrecords::GetBrowserOpener(QStringLiteral("dlgWzdGZ.OpenMonth"))) {
        lwrecords::OpenerCall call;
        call.window = this;
        open(call);
    } else {
        mdlSystem::ShowNotProvided(QStringLiteral("工资月份"));
    }
}

void frmDocument::tbrTop_ButtonMenuClick(const QString &key)
{
    const QString k = key.toLower();
    try {
        if (k == QLatin1String("exportfield")) {
            WinCmdMsg(2);
        } else if (k == QLatin1String("export")) {
            WinCmdMsg(1075); // the same right as the button
        } else if (k == QLatin1String("advsql")) {
            WinCmdMsg(1144);
        } else if (k == QLatin1String("findprojio")) {
            LoadProjectAssets(cmbValue->currentText());
        } else if (k == QLatin1String("impgroup") || k == QLatin1String("imptable")) {
            if (m.mlngMsgID != 0 && mdlSystem::IsNotValidOperMsg(m.mlngMsgID, 7))
                return;
            if (mdlSystem::IsNotValidOper(1073, 1) || mdlSystem::IsNotValidOper(1249, 1)) {
                lw::MsgBox(mdlSystem::RefusalText(QStringLiteral("用户") + gCurUserName
                                                      + QStringLiteral("没有对该操作的权限，只有高级管理员才有此权限！"),
                                                  mdlSystem::GrantHintText(QStringLiteral("\r\r"))),
                           lw::vbExclamation);
                return;
            }
            mdlIO::ProcImportTable(k == QLatin1String("impgroup") ? m.mstrTableGroup : QString(), m.mstrTableName,
                                   GetTablePropList());
        } else if (k == QLatin1String("printset")) {
            return;
        } else if (mdlSystem::TbrButtonMenuClick(k, dtpStart, dtpEnd)) {
            m_presetRange = lwrecords::DateRange{dtpStart->dateTime(), dtpEnd->dateTime()};
            SearchByBar();
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("tbrTop_ButtonMenuClick"), key, QString::fromUtf8(e.what()));
    }
}

void frmDocument::grdPage_KeyDownEx(int keyCode, int shift)
{
    // Insert alone or with Ctrl among the keys held (Shift 1, Ctrl 2, Alt 4) adds a record.
    if (keyCode == kKeyInsert && (shift == 0 || (shift & 2) != 0)) {
        ObjectAddDel(2);
    } else if (keyCode == kKeyDown && gKeyDownAppend == 1 && grdPage->row() == grdPage->rows() - 1
               && grdPage->row() >= grdPage->fixedRows()) {
        ObjectAddDel(2);
    }
}

void frmDocument::ObjectAddDel(int mode)
{
    // The quick add writes a record: the add right first.
    if (mdlSystem::IsNotValidOperMsg(m.mlngMsgID != 0 ? m.mlngMsgID : 1133, mode))
        return;
    if (!mDbAdo || !lwrecords::IsPlainName(m.mstrTableName) || grdPage->cols() == 0)
        return;
    int position = grdPage->rows();
    if (grdPage->row() >= grdPage->fixedRows() && grdPage->rows() > grdPage->fixedRows())
        position = grdPage->row() + 1;
    position = std::max(position, grdPage->fixedRows());
    const int group = m.mCurGroupIndex < 0 ? 0 : m.mCurGroupIndex;
    qint64 id = 0;
    {
        DbTransaction tx(*mDbAdo);
        id = mDbAdo->NextId(m.mstrTableName);
        if (id <= 0
            || !mDbAdo->ExecParams(QStringLiteral("Insert Into ") + m.mstrTableName + QStringLiteral(" (ID, GroupID) Values (?, ?)"),
                                   {id, group})
            || !tx.commit()) {
            mdlFile::SaveErrorLog(this, QStringLiteral("ObjectAddDel"), m.mstrTableName, mDbAdo->GetLastError());
            status(QStringLiteral("未能增加记录，原因已记入错误日志"));
            return;
        }
    }
    grdPage->addItem(QString(), position);
    const int idCol = grdPage->colIndex(u"ID");
    if (idCol >= 0)
        grdPage->setTextMatrix(position, idCol, QString::number(id));
    grdPage->setRowData(position, lw::ui::FlexRowData::fromNumber(double(id)));
    grdPage->setRow(position);
    grdPage->select(position, std::min(1, grdPage->cols() - 1));
    m.mlngCurID = int(id);
    int first = 0;
    int last = 0;
    QString table = m.mstrTableName;
    mdlGridEx::RefreshOrderNo(grdPage, first, last, true, gDbAdo, table);
}

void frmDocument::ShowPopupMenu(int kind)
{
    if (kind == 1 && !m.mfrmParent.isEmpty())
        kind = 5;
    lwrecords::PopupContext c;
    c.softId = m.mlngSoftID;
    c.gridType = m.mlngGridType;
    c.tableName = m.mstrTableName;
    c.showTree = m.mlngShowTree;
    c.productSoftId = gSoftID;
    c.productEntries = m.productMenuEntries;
    c.filePathColumn = grdPage->colIndex(u"FilePath");
    if (m.mcurPropPage >= 0 && m.mcurPropPage < mColProp.size())
        c.tabGridType = mColProp[m.mcurPropPage].GridType;
    const QList<lwrecords::PopupEntry> entries = lwrecords::PopupMenuEntries(kind, c);
    if (entries.isEmpty()) {
        if (kind == 2)
            mdlFile::SaveErrorLog(this, QStringLiteral("ShowPopupMenu"), QString::number(kind),
                                  QStringLiteral("no property tab is shown"));
        return;
    }
    QMenu menu(QStringLiteral("Popup"), this);
    std::function<void(QMenu &, const QList<lwrecords::PopupEntry> &)> fill = [&fill, this](QMenu &into,
                                                                                      const QList<lwrecords::PopupEntry> &list) {
        for (const lwrecords::PopupEntry &e : list) {
            if (e.group && !into.isEmpty())
                into.addSeparator();
            if (!e.sub.isEmpty()) {
                QMenu *sub = into.addMenu(e.caption);
                fill(*sub, e.sub);
                continue;
            }
            QAction *a = into.addAction(e.caption);
            a->setData(e.id);
            a->setEnabled(lwrecords::CommandEnabled(e.id, m));
        }
    };
    fill(menu, entries);
    QAction *chosen = menu.exec(QCursor::pos());
    if (chosen && chosen->data().isValid())
        RunPopupCommand(chosen->data().toInt(), chosen->text());
}

void frmDocument::RunPopupCommand(int id, const QString &caption)
{
    // An entry the browser leaves empty may be a command of the main window (提醒显示 opens the reminder
    // window): it runs as from the main window's menus, with its right checked, then the browser gets the id.
    const BrowserCommand *row = lwrecords::FindBrowserCommand(id);
    const lwcore::CommandHandler *handler = lwcore::Registry::instance().command(id);
    if (row && row->owner == CommandOwner::Nothing && handler) {
        if (mdlSystem::IsNotValidOperMsg(id, 1))
            return;
        lwcore::CommandRequest request;
        request.id = id;
        request.caption = caption;
        request.activeChild = this;
        try {
            if ((*handler)(request))
                return;
        } catch (const std::exception &e) {
            mdlFile::SaveErrorLog(this, QStringLiteral("ShowPopupMenu"),
                                  QStringLiteral("command ") + QString::number(id), QString::fromUtf8(e.what()));
            status(QStringLiteral("【") + caption + QStringLiteral("】未能完成，原因已记入错误日志"));
            return;
        }
    }
    WinCmdMsg(id);
}

// ---- picks, double-click and member cards ------------------------------------------------------------------

void frmDocument::ProcSelObj(int mode)
{
    QWidget *caller = m_parentForm;
    if (!caller)
        return;
    if (mode == 1) {
        auto *target = dynamic_cast<lwrecords::ISetSelGroup *>(caller);
        QTreeWidgetItem *node = treeGroup->currentItem();
        if (target && node)
            target->SetSelGroup(mdlIndex::NodeIdOfKey(lw::KeyedTree::key(node)), node->text(0), m.mstrTableGroup);
        return;
    }
    if (grdPage->row() < grdPage->fixedRows())
        return;
    auto cellOf = [this](int r, const char16_t *key) {
        const int c = grdPage->colIndex(key);
        return c < 0 ? QString() : grdPage->textMatrix(r, c);
    };
    const int r = grdPage->row();
    if (m.mlngSoftID == 262 || m.mlngSoftID == 264) {
        if (m.mlngSoftID == 262 && cellOf(r, u"JSState") != QStringLiteral("闲")) {
            lw::MsgBox(QStringLiteral("只有处于闲状态的技师才能够上钟！"), lw::vbExclamation);
            return;
        }
        if (m.mlngSoftID == 264 && lwconv::leadingNumber(cellOf(r, u"State")) != 0) {
            lw::MsgBox(QStringLiteral("该房间已经处于占用状态，非可供状态，不能选用！"), lw::vbExclamation);
            return;
        }
        if (auto *target = dynamic_cast<lwrecords::IInsertMtl *>(caller))
            target->InsertMtlEx(cellOf(r, u"Code"), cellOf(r, u"Name"),
                                m.mlngSoftID == 262 ? cellOf(r, u"OrderNo") : QString());
    } else {
        QList<int> rows;
        for (int i = 0; i < grdPage->selectedRows(); ++i)
            rows << grdPage->selectedRow(i);
        if (rows.isEmpty())
            rows << r;
        lwfields::IPickerHost *host = lwfields::PickerHostOf(caller);
        for (int sel : rows) {
            if (host)
                host->SetControlText(cellOf(sel, u"Code"), cellOf(sel, u"Name"), lwconv::leadingLongOrZero(cellOf(sel, u"ID")));
        }
        std::sort(rows.begin(), rows.end(), std::greater<int>());
        for (int sel : rows)
            if (sel >= grdPage->fixedRows())
                grdPage->removeItem(sel);
    }
    if (m.mlngMulInsert == 0) {
        if (QWidget *host = parentWidget())
            host->close();
        else
            close();
    }
}

void frmDocument::grdPage_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol)
{
    Q_UNUSED(oldCol)
    Q_UNUSED(newCol)
    if (newRow < 1 || newRow < grdPage->fixedRows() || newRow >= grdPage->rows() || newRow == oldRow)
        return;
    try {
        onRowChanged(newRow);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_AfterRowColChange"), QString::number(newRow),
                              QString::fromUtf8(e.what()));
    }
}

void frmDocument::grdPage_MouseDown(int button, int shift, int x, int y)
{
    Q_UNUSED(shift)
    Q_UNUSED(x)
    Q_UNUSED(y)
    if (button == 2) {
        ShowPopupMenu(1); // a picker's list shows the picker's menu
        return;
    }
    if (grdPage->mouseCol() == 0 && grdPage->mouseRow() >= grdPage->fixedRows())
        mdlGridEx::GridSetMarkF(grdPage, mDbAdo, m.mstrTableName);
}

void frmDocument::grdPage_DblClick()
{
    if (m_parentForm) {
        ProcSelObj(0);
        return;
    }
    if (m.mlngBrowState == 1 && !(gCurUserName.toLower() == QLatin1String("admin") && m.mlngGridType == 5114))
        return;
    if (m.mlngAuthBatch == 1) {
        const int c = grdPage->mouseCol();
        if (c < 0)
            return;
        const QString key = grdPage->colKey(c);
        if (key == QLatin1String("@AuthPass") || key == QLatin1String("@IsLock") || key == QLatin1String("@AuthSubmit")
            || key == QLatin1String("@AuthNoPass"))
            return;
    }
    if (m.mlngMsgID == 0)
        m.mlngMsgID = 1133;
    if (m.mCurGroupIndex == -1)
        m.mCurGroupIndex = 0;
    // An approval list opens its records to approve them, with the approve right of the list's command.
    const int operation = m.mlngAuthState == 1 ? 5 : 3;
    const bool bills = m.mstrListTable == QLatin1String("OrderList");
    mdlRpt::AddEditArgs a;
    a.operType = operation;
    a.parentId = m.mCurGroupIndex;
    a.grid = grdPage;
    a.gridType = m.mlngGridType;
    a.tableName = m.mstrTableName;
    a.tableGroup = m.mstrTableGroup;
    a.msgId = m.mlngMsgID;
    a.owner = this;
    if (m.mbShowNav) {
        const int rowsBefore = grdPage->rows();
        if (bills)
            OpenOrderEditor(operation, m.mlngOrderType, grdPage);
        else if (mdlRpt::ObjectAddEdit(a) == 1)
            AfterRecordSaved(rowsBefore); // numbers, sums and the current card's pane follow the edit
        return;
    }
    // The record of the clicked row (the one read for the tabs may still be the row before, as the tabs
    // follow the row after a pause) and the object it belongs to, whose text the editor shows.
    const int id = currentRecordId();
    const bool plainTable = lwrecords::IsPlainName(m.mstrTableName);
    if (plainTable && id > 0
        && (!mAdoRs || mAdoRs->IsEOF() || lwconv::leadingLongOrZero(mAdoRs->Text(QStringLiteral("ID"))) != id))
        mAdoRs = mdlJxc::OpenRsByID(id, mDbAdo, m.mstrTableName);
    if (!m.mstrTableGroup.isEmpty() && lwrecords::IsPlainName(m.mstrTableGroup) && mAdoRs && !mAdoRs->IsEOF()
        && mAdoRs->HasField(QStringLiteral("ObjID"))) {
        a.rsParent = mdlJxc::OpenRsByID(int(lwconv::leadingLongOrZero(mAdoRs->Text(QStringLiteral("ObjID")))), mDbAdo,
                                        m.mstrTableGroup);
        a.objDetail = mdlJxc::GetTextFromRs(m.mlngGridTypeG, a.rsParent, 0).toString();
    }
    if (m.mlngAuthStateZH == 1 || m.mlngBrowState == 1) {
        // The rows of a combined approval list, and of a browse-only list, open their own record types.
        ProcAuthZH(m.mlngAuthStateZH == 1 ? 5 : 1, grdPage);
        return;
    }
    if (m.mlngAuthBatch == 1 && grdPage->colIndex(u"DBID") >= 1) {
        // A list of approval requests: each row opens its own record, to decide on it in the approver's view or
        // to complete and submit it again in the submitter's; what was decided leaves the list.
        ProcAuthZH(m.mlngAuthState == 1 ? 5 : 3, grdPage);
        LoadRecordList(lwrecords::SqlCondition(), 0);
        return;
    }
    const int rowsBefore = grdPage->rows();
    if (bills)
        OpenOrderEditor(operation, m.mlngOrderType, grdPage);
    else if (mdlRpt::ObjectAddEdit(a) == 1)
        AfterRecordSaved(rowsBefore);
    if (m.mlngAuthState == 1)
        LoadRecordList(lwrecords::SqlCondition(), 0); // what was approved leaves the approval list
}

void frmDocument::ProcAuthZH(int operation, FlexGrid *grid)
{
    if (!grid || grid->row() < grid->fixedRows() || grid->row() >= grid->rows())
        return;
    const auto cell = [grid](const char16_t *key) {
        const int c = grid->colIndex(key);
        return c >= 0 ? grid->textMatrix(grid->row(), c) : QString();
    };
    const int recordId = int(lwconv::leadingLongOrZero(cell(u"ObjID")));
    const int recordType = int(lwconv::leadingLongOrZero(cell(u"DBID")));
    if (m.mstrListTable == QLatin1String("OrderList")) {
        OpenOrderEditor(operation, m.mlngOrderType, grid);
        return;
    }
    QString table;
    QString tableGroup;
    if (gDbSys && recordType != 0) {
        if (const auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From DBTblList Where GridType=?"), {recordType});
            rs && !rs->IsEOF()) {
            table = rs->Text(QStringLiteral("tblName"));
            tableGroup = rs->HasField(QStringLiteral("TableGroup")) ? rs->Text(QStringLiteral("TableGroup")) : QString();
        }
    }
    // A row whose record type has no definition cannot be opened: say which, rather than open an empty editor.
    if (table.isEmpty() || recordId <= 0) {
        status(QStringLiteral("该行的记录类型【%1】没有定义，无法打开").arg(recordType));
        return;
    }
    mdlRpt::AddEditArgs a;
    a.operType = operation;
    a.parentId = -1;
    a.grid = grid;
    a.gridType = recordType;
    a.tableName = table;
    a.tableGroup = tableGroup;
    a.msgId = 0; // the list itself was the right to see these rows
    a.id = recordId;
    a.owner = this;
    mdlRpt::ObjectAddEdit(a);
}

bool frmDocument::CheckMemberCardPwd()
{
    if (m.mlngSoftID != 3 || !mAdoRs || mAdoRs->IsEOF())
        return false;
    lwfields::dlgInput dlg(window());
    dlg.Init(2, QStringLiteral("会员卡号:") + mAdoRs->Text(QStringLiteral("Code")) + QStringLiteral("  会员姓名：")
                    + mAdoRs->Text(QStringLiteral("Name"))
                    + QStringLiteral("\r\n\r\n注意密码为空则默认是当前登陆操作员的密码"));
    dlg.exec();
    if (dlg.mRet != 1)
        return false;
    const QString stored = mAdoRs->HasField(QStringLiteral("pwd")) ? mAdoRs->Text(QStringLiteral("pwd")) : QString();
    if (!mdlDoc::MemberCardPwdAccepted(dlg.txtEdit->text(), stored, gCurUserPwd)) {
        lw::MsgBox(QStringLiteral("密码错误，请重新输入！"), lw::vbExclamation);
        return false;
    }
    return true;
}

void frmDocument::cardLostOrFound(bool lost)
{
    if (!CheckMemberCardPwd())
        return;
    const int c = grdPage->colIndex(u"UseFlag");
    const int r = grdPage->row();
    const QString target = lost ? QStringLiteral("不可用") : QStringLiteral("可用");
    if (c >= 0 && r >= grdPage->fixedRows() && grdPage->textMatrix(r, c) == target) {
        lw::MsgBox(lost ? QStringLiteral("该卡已经挂失!") : QStringLiteral("该卡还未挂失!"), lw::vbExclamation);
        return;
    }
    const int id = currentRecordId();
    if (id <= 0 || !lwrecords::IsPlainName(m.mstrTableName))
        return;
    if (!mDbAdo->ExecParams(QStringLiteral("Update ") + m.mstrTableName + QStringLiteral(" Set UseFlag=? Where ID=?"),
                            {target, id})) {
        mdlFile::SaveErrorLog(this, QStringLiteral("WinCmdMsg"), QString::number(id), mDbAdo->GetLastError());
        status(QStringLiteral("会员卡状态未能保存，原因已记入错误日志"));
        return;
    }
    if (c >= 0 && r >= grdPage->fixedRows())
        grdPage->setTextMatrix(r, c, target);
}

// ---- property-tab commands ---------------------------------------------------------------------------------

void frmDocument::ProcProp(int operation)
{
    if (m.mcurPropPage < 0 || m.mcurPropPage >= mColProp.size())
        return;
    const lwfields::clsProp tab = mColProp[m.mcurPropPage];
    const int permId = mdlSystem::GetPropPermID(tab.ControlType, tab.GridType);
    if (mdlSystem::IsNotValidOperMsg(permId, operation))
        return;
    if (grdPage->row() < grdPage->fixedRows()) {
        lw::MsgBox(QStringLiteral("没有选择主表内容！"), lw::vbExclamation);
        return;
    }
    const lwrecords::BrowserCommand *row = lwrecords::FindBrowserCommand(operation == 2 ? 1124 : operation == 3 ? 1125 : 1126);
    switch (tab.ControlType) {
    case 5:
        if (tab.OrderType != 0 && (operation == 2 || operation == 3)) {
            // The tab shows the bill as the editor left it (a new one added, a changed one rewritten).
            if (PropBillEdit(tab, operation))
                LoadProp(m.mcurPropPage, m.mlngCurID, false);
            return;
        }
        // Goods come into a goods tab from the goods catalogue (InsertMtl), not from the record editor.
        if (operation == 2 && grdProp->colIndex(u"CLCode") >= 0) {
            ProcSelMtl();
            return;
        }
        // Rows and bills of the tab go through the record editor, the bill editor and the shared delete.
        // After a delete the current record's roll-ups and its list row follow.
        if (lwrecords::CallOpener(*row, this, operation) && operation == 4)
            RefreshAfterPropChange(tab.TableName);
        if (grdPropSum->cols() > 0)
            mdlGridEx::GridCalcSum(grdProp, grdPropSum);
        return;
    case 6:
        PropPictures(tab, operation);
        return;
    case 7:
        if (SaveRemark())
            status(QStringLiteral("备注已保存"));
        return;
    default:
        return; // detail text, card pages (no card in this window), Word page: nothing to do
    }
}

bool frmDocument::ProcExecPlan()
{
    if (m.mcurPropPage < 0 || m.mcurPropPage >= mColProp.size())
        return false;
    const lwfields::clsProp tab = mColProp[m.mcurPropPage];
    // The record the plan row asks for (a repair or an inspection of this asset), linked to the plan row.
    if (mdlRpt::ObjectAddExec(grdProp, tab.TableName, m.mlngCurID, GetDetailInfo()) != 1)
        return false;
    // The saved record may change the asset (its state, its next service): its list row and the plan tab follow.
    RefreshAfterPropChange(tab.TableName);
    LoadProp(m.mcurPropPage, m.mlngCurID, false);
    return true;
}

QVariant frmDocument::PropPropCopy()
{
    if (m.mcurPropPage < 0 || m.mcurPropPage >= mColProp.size())
        return QVariant();
    const lwfields::clsProp &tab = mColProp[m.mcurPropPage];
    QList<int> sources;
    const int propId = grdProp->colIndex(u"ID");
    for (int i = 0; i < grdProp->selectedRows(); ++i) {
        const int r = grdProp->selectedRow(i);
        if (propId >= 0 && r >= grdProp->fixedRows())
            sources << lwconv::leadingLongOrZero(grdProp->textMatrix(r, propId));
    }
    QList<int> targets;
    const int pageId = grdPage->colIndex(u"ID");
    for (int i = 0; i < grdPage->selectedRows(); ++i) {
        const int r = grdPage->selectedRow(i);
        if (pageId >= 0 && r >= grdPage->fixedRows())
            targets << lwconv::leadingLongOrZero(grdPage->textMatrix(r, pageId));
    }
    if (sources.isEmpty()) {
        lw::MsgBox(QStringLiteral("请先在属性页中选择要拷贝的内容！"), lw::vbExclamation);
        return QVariant();
    }
    mdlSystem::ProgressOn(QStringLiteral("开始拷贝属性内容"));
    const int written =
        mdlDoc::CopyTabRows(tab.TableName, sources, targets, m.mlngCurID, [](int percent) { mdlSystem::ProgressValue(percent); });
    mdlSystem::ProgressOff();
    if (written < 0)
        lw::MsgBox(QStringLiteral("拷贝失败，数据没有改动，原因已记入错误日志。"), lw::vbExclamation);
    else
        lw::MsgBox(QStringLiteral("拷贝成功!"), lw::vbInformation);
    return written;
}

QStringList frmDocument::EmailAddresses(int mode) const
{
    QStringList out;
    if (mode == 1) {
        FlexGrid *grid = GetActiveGrid();
        const int c = grid->colIndex(u"Email");
        if (c < 0)
            return out;
        for (int i = 0; i < grid->selectedRows(); ++i) {
            const QString mail = grid->textMatrix(grid->selectedRow(i), c).trimmed();
            if (!mail.isEmpty())
                out << mail;
        }
        return out;
    }
    // The records of the group chosen in the group tree and its sub-groups (all records without one).
    QString groups;
    if (QTreeWidgetItem *node = treeGroup->currentItem())
        groups = mdlIndex::GetNodeChildIndexS(node);
    return mdlDoc::GroupEmails(m.mstrTableName, m.mstrParentKey.isEmpty() ? QStringLiteral("GroupID") : m.mstrParentKey,
                               groups);
}

void frmDocument::SendEmail(int mode)
{
    const QStringList list = EmailAddresses(mode);
    if (list.isEmpty()) {
        lw::MsgBox(QStringLiteral("在选定的用户中没有Email，请重新选择！"), lw::vbExclamation);
        return;
    }
    lw::shellOpen(QStringLiteral("mailto:") + list.join(QLatin1Char(';')));
}

void frmDocument::UpdateUI()
{
    if (m.mlngNeedAuth != 1)
        return;
    QAction *batch = nullptr;
    for (QAction *a : tbrTop->actions())
        if (a->property("Key").toString() == QLatin1String("BatchSubmit"))
            batch = a;
    if (m.mstrAuthStatus == QStringLiteral("未提交/未通过")) {
        if (batch)
            batch->setVisible(true);
        mdlGridEx::GridSetAuthColHidden(grdPage, false);
    } else {
        if (batch && (m.mstrAuthStatus == QStringLiteral("等待办理") || m.mstrAuthStatus == QStringLiteral("办理审结")))
            batch->setVisible(false);
        mdlGridEx::GridSetAuthColHidden(grdPage, true);
    }
}

void frmDocument::ProcEquipBF()
{
    // The asset is the one of the list's current row. On a row without a card (the blank line below the
    // data) the card read last is not the one the user sees chosen: he is asked to choose one.
    const int chosen = grdPage->row() >= grdPage->fixedRows() ? currentRecordId() : 0;
    if (chosen > 0 && lwrecords::IsPlainName(m.mstrTableName))
        mAdoRs = mdlJxc::OpenRsByID(chosen, mDbAdo, m.mstrTableName);
    if (chosen <= 0 || !mAdoRs || mAdoRs->IsEOF()) {
        lw::MsgBox(QStringLiteral("请选定要报废的资产设备！"), lw::vbExclamation);
        return;
    }
    if (mdlSystem::IsNotValidOperMsg(m.mlngMsgID != 0 ? m.mlngMsgID : 1133, 4))
        return;
    if (m.mCurGroupIndex == -1)
        m.mCurGroupIndex = 0;
    // The scrapping data are entered in the record editor; the copy is filed only when it saved them.
    const lwrecords::BrowserCommand *row = lwrecords::FindBrowserCommand(1151);
    const lwrecords::BrowserOpener editor = lwrecords::GetBrowserOpener(QStringLiteral("mdlRpt.ObjectAddEdit"));
    if (!editor) {
        mdlSystem::ShowNotProvided(QString::fromUtf8(row->caption));
        return;
    }
    lwrecords::OpenerCall call;
    call.row = row;
    call.window = this;
    call.mode = 3;
    call.args = {5010};
    // The editor's save marks the card scrapped and files its copy in one unit of work; a cancelled editor
    // scraps nothing. The copy is filed again from the card as it now stands, so it is the latest.
    if (!editor(call))
        return;
    const int id = lwconv::leadingLongOrZero(mAdoRs->Text(QStringLiteral("ID")));
    const bool filed = mdlDoc::FileScrappedCopy(id);
    // The list row was rewritten by the editor; the current record and its detail pane follow the card.
    if (lwrecords::IsPlainName(m.mstrTableName))
        mAdoRs = mdlJxc::OpenRsByID(id, mDbAdo, m.mstrTableName);
    if (id > 0 && id == currentRecordId())
        LoadProp(m.mcurPropPage, id, true);
    if (!filed) {
        lw::MsgBox(QStringLiteral("报废资产的备份未能保存，原因已记入错误日志。"), lw::vbExclamation);
        return;
    }
    const auto card = gDbAdo ? gDbAdo->OpenRsParams(QStringLiteral("Select Code, Name, DelFlag, DelDate From EquipMent Where ID=?"), {id})
                             : nullptr;
    if (!card || card->IsEOF() || lwconv::leadingLongOrZero(card->Text(QStringLiteral("DelFlag"))) != 1)
        return;
    const QString date = lwconv::fieldText(card->Value(QStringLiteral("DelDate"))).left(10);
    lw::MsgBox(QStringLiteral("资产【%1 %2】已报废（报废日期 %3），已存入报废资产表。")
                   .arg(card->Text(QStringLiteral("Code")), card->Text(QStringLiteral("Name")), date),
               lw::vbInformation);
}

void frmDocument::tbrPropEx_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("add"))
        WinCmdMsg(1124);
    else if (k == QLatin1String("edit"))
        WinCmdMsg(1125);
    else if (k == QLatin1String("delete"))
        WinCmdMsg(1126);
    else if (k == QLatin1String("export"))
        WinCmdMsg(1129);
    else if (k == QLatin1String("find")) {
        if (gImgBrowMode == 2)
            WinCmdMsg(1131);
        else
            lstProp_DblClick();
    }
    else if (k == QLatin1String("rename"))
        WinCmdMsg(1125); // the picture tab's change is the rename
    else if (k == QLatin1String("design")) {
        if (m.mcurPropPage >= 0 && m.mcurPropPage < mColProp.size())
            OpenScreenDesigner(mColProp[m.mcurPropPage].GridType);
    } else if (k == QLatin1String("import"))
        ImportPropRows();
}

void frmDocument::OpenScreenDesigner(int gridType)
{
    // The entry screen of a record type; nothing is read back.
    dlgDBStyle designer(this);
    designer.InitEx(gridType, m.mlngSoftID, QStringLiteral("DBTblDftRpt"));
    designer.ShowModal();
}

void frmDocument::GroupdSetGridType(int mode)
{
    // The entry screen of the current group (mode 0, 1903) or of the chosen groups (mode 1, 1904), picked
    // in the screen designer's group mode: the designers carry it out.
    if (const BrowserCommand *row = lwrecords::FindBrowserCommand(mode == 1 ? 1904 : 1903))
        lwrecords::CallOpener(*row, this, mode);
}

void frmDocument::ImportPropRows()
{
    if (m.mcurPropPage < 0 || m.mcurPropPage >= mColProp.size())
        return;
    const lwfields::clsProp tab = mColProp[m.mcurPropPage];
    if (mdlSystem::IsNotValidOperMsg(mdlSystem::GetPropPermID(tab.ControlType, tab.GridType), 2))
        return;
    if (tab.TableName.isEmpty()) {
        lw::MsgBox(QStringLiteral("当前属性页不能导入数据！"), lw::vbExclamation);
        return;
    }
    mdlIO::ProcImportProp(this, currentRecordId(), tab.GridType, m.mstrTableName, tab.TableName, grdProp,
                          QStringLiteral("导入"));
}

QList<int> frmDocument::selectedPictureIds(bool currentOnly) const
{
    QList<int> ids;
    if (picViews->currentIndex() == 0) {
        if (currentOnly) {
            if (QListWidgetItem *item = lstProp->currentItem(); item && item->isSelected())
                ids << item->data(Qt::UserRole).toInt();
            return ids;
        }
        for (int i = 0; i < lstProp->count(); ++i)
            if (lstProp->item(i)->isSelected())
                ids << lstProp->item(i)->data(Qt::UserRole).toInt();
        return ids;
    }
    if (picViews->currentIndex() == 2) {
        const int idCol = grdPropPic->colIndex(u"ID");
        if (idCol < 0)
            return ids;
        if (currentOnly) {
            const int r = grdPropPic->row();
            if (r >= grdPropPic->fixedRows() && r < grdPropPic->rows())
                ids << int(lwconv::leadingLongOrZero(grdPropPic->textMatrix(r, idCol)));
            return ids;
        }
        for (int i = 0; i < grdPropPic->selectedRows(); ++i) {
            const int r = grdPropPic->selectedRow(i);
            if (r >= grdPropPic->fixedRows())
                ids << int(lwconv::leadingLongOrZero(grdPropPic->textMatrix(r, idCol)));
        }
    }
    return ids;
}

void frmDocument::PropPictures(const lwfields::clsProp &tab, int operation)
{
    const int recordId = m.mlngCurID > 0 ? m.mlngCurID : currentRecordId();
    if (recordId <= 0) {
        if (operation == 2)
            lw::MsgBox(QStringLiteral("无主项目或者主属性，无法增加图片"), lw::vbExclamation);
        return;
    }
    const QString switchToList = QStringLiteral("请切换预览模式为列表模式执行此操作！");
    if (gImgSaveMode == 1) {
        // Files on the file server: this version keeps no file server, so nothing is sent or changed.
        if (operation != 2 && gImgBrowMode != 2) {
            lw::MsgBox(switchToList, lw::vbExclamation);
            return;
        }
        if (operation != 2 && selectedPictureIds(true).isEmpty()) {
            lw::MsgBox(operation == 3 ? QStringLiteral("请选定要修改的行！") : QStringLiteral("请选定要删除的行！"),
                       lw::vbExclamation);
            return;
        }
        mdlSystem::ShowNotProvided(QStringLiteral("文件服务器上的图片附件"));
        return;
    }
    // The gallery has no selection: renaming and removing go by the thumbnails or the list.
    if (operation != 2 && picViews->currentIndex() == 1) {
        lw::MsgBox(switchToList, lw::vbExclamation);
        return;
    }
    // Adding, renaming and deleting go through the attachment list operations on the thumbnail list: a file
    // is copied into the picture folder (its bytes kept in the row on a server account set), and the
    // thumbnails share the program-wide cache. The list grid acts through the same list: its chosen row
    // becomes the list's selected item first.
    const int before = int(m_pictures.size());
    if (operation == 2) {
        mdlDraw::ListViewAddPic(lstProp, *mDbAdo, tab.TableName, QStringLiteral("ContB"), QStringLiteral("ObjID"), recordId,
                                QString(), 0);
        LoadPictures(tab, recordId, false);
        const int added = int(m_pictures.size()) - before;
        if (added > 0)
            status(QStringLiteral("已添加 %1 个图片附件").arg(added));
        return;
    }
    // The current thumbnail when it is selected, else the first chosen row or thumbnail.
    QList<int> ids = selectedPictureIds(true);
    if (operation == 4 && (ids.isEmpty() || picViews->currentIndex() == 2))
        ids = selectedPictureIds(false);
    if (ids.isEmpty()) {
        lw::MsgBox(operation == 3 ? QStringLiteral("请选定要修改的行！") : QStringLiteral("请先选择要删除的图片附件！"),
                   lw::vbExclamation);
        return;
    }
    if (!selectPictureItem(lstProp, ids.first()))
        return;
    // The views are read again only after a change: a refused or cancelled step keeps the selection.
    if (operation == 4) {
        const int listed = lstProp->count();
        mdlDraw::ListViewDelPic(lstProp, *mDbAdo, tab.TableName);
        if (lstProp->count() < listed) {
            LoadPictures(tab, recordId, false);
            status(QStringLiteral("已删除 %1 个图片附件").arg(before - int(m_pictures.size())));
        }
        return;
    }
    // Changing a picture gives it a new shown name; the file on disk keeps its own.
    const QString was = lstProp->currentItem()->text();
    mdlDraw::ListViewRenamePic(lstProp, *mDbAdo, tab.TableName);
    if (lstProp->currentItem() && lstProp->currentItem()->text() != was) {
        LoadPictures(tab, recordId, false);
        status(QStringLiteral("图片名称已修改"));
    } else {
        status(QStringLiteral("图片名称未修改"));
    }
}

bool frmDocument::OpenPicture(int id)
{
    if (m.mcurPropPage < 0 || m.mcurPropPage >= mColProp.size() || !selectPictureItem(lstProp, id))
        return false;
    // On a server account set a file missing here is rebuilt from the row's bytes first.
    mdlDraw::ListViewOpenPic(lstProp, *mDbAdo, mColProp[m.mcurPropPage].TableName);
    return true;
}

void frmDocument::lstProp_DblClick()
{
    QListWidgetItem *item = lstProp->currentItem();
    if (!item) {
        lw::MsgBox(QStringLiteral("请选定要查看的图片！"), lw::vbExclamation);
        return;
    }
    OpenPicture(int(mdlDraw::ItemId(item)));
}

bool frmDocument::OpenTabPicture()
{
    if (m.mcurPropPage < 0 || m.mcurPropPage >= mColProp.size() || mColProp[m.mcurPropPage].ControlType != 6)
        return false;
    if (gImgBrowMode == 2 && gImgSaveMode != 0) {
        // Files on the file server open from its web address.
        if (grdPropPic->row() < grdPropPic->fixedRows() || grdPropPic->row() >= grdPropPic->rows()) {
            lw::MsgBox(QStringLiteral("请选定要查看的行！"), lw::vbExclamation);
            return true;
        }
        mdlSystem::OpenGridFileUrl(grdPropPic);
        return true;
    }
    if (picViews->currentIndex() != 2) {
        lstProp_DblClick();
        return true;
    }
    const QList<int> ids = selectedPictureIds(true);
    if (ids.isEmpty())
        lw::MsgBox(QStringLiteral("请选定要查看的行！"), lw::vbExclamation);
    else
        OpenPicture(ids.first());
    return true;
}

void frmDocument::tbrProp_ButtonClick(const QString &key)
{
    // Only while the list has a current record; the keys match exactly.
    if (grdPage->row() < grdPage->fixedRows() || grdPage->row() >= grdPage->rows())
        return;
    const int id = currentRecordId();
    if (id <= 0)
        return;
    if (key == QLatin1String("Open")) {
        if (!m_hasPhotoTable) {
            lw::MsgBox(QStringLiteral("这类记录没有照片表（%1），不能保存照片！").arg(lwrecords::PhotoTableOf(m.mstrTableName)),
                       lw::vbExclamation);
            return;
        }
        // A photo is part of the record: changing it takes the right to change the record.
        if (mdlSystem::IsNotValidOperMsg(m.mlngMsgID != 0 ? m.mlngMsgID : 1133, 3))
            return;
        if (mdlDraw::PicBoxAddPic(picPhoto, *mDbAdo, m.mstrTableName, id, gCurUserName) <= 0)
            return;
        LoadPhoto(id);
        status(QStringLiteral("照片已保存"));
        return;
    }
    if (key == QLatin1String("Preview")) {
        if (gImgBrowMode == 2 && gImgSaveMode != 0) {
            if (grdPropPic->row() >= grdPropPic->fixedRows() && grdPropPic->row() < grdPropPic->rows())
                mdlSystem::OpenGridFileUrl(grdPropPic);
            return;
        }
        if (m_photoRecord != id)
            LoadPhoto(id);
        QString error;
        const QString file = m_hasPhotoTable
                                 ? lwrecords::PhotoFileForOpening(*mDbAdo, m.mstrTableName, m_photo, gDftPathPhoto, &error)
                                 : QString();
        if (file.isEmpty()) {
            lw::MsgBox(m_hasPhotoTable ? error : QStringLiteral("这条记录还没有照片！"), lw::vbExclamation);
            return;
        }
        if (!lw::shellOpen(file))
            lw::MsgBox(QStringLiteral("没有能打开文件【%1】的程序！").arg(file), lw::vbExclamation);
    }
}
