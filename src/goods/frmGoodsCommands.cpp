// frmGoods: the tool bars, the pop-up menus and the goods commands (add, copy, edit, delete, batch edit,
// duplicate finders, renumbering, cell saves), audit and the propagation of an edited item into bills.
#include "goods/frmGoods.h"

#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "core/mdlSystemWeb.h"
#include "core/Registry.h"
#include "core/SystemConv.h"
#include "exchange/dlgReCode.h"
#include "exchange/mdlIO.h"
#include "goods/clsMtl.h"
#include "goods/GoodsExchange.h"
#include "goods/GoodsSql.h"
#include "goods/GoodsStore.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtlStock.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridEditList.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridRows.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeEdit.h"
#include "lists/mdlIndexTreeMove.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/KeyedTree.h"
#include "records/editor/mdlRptRecords.h"
#include "startup/mdlSystemDb.h"
#include "users/dlgPerm.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QTabBar>
#include <QTreeWidgetItem>

using lw::ui::FlexGrid;

namespace {

// One pop-up menu item: its caption as UTF-8 text, the command id that ShowPopupMenu hands to
// ProcCommand, and newGroup, which puts a separator before the item unless it would be the menu's
// first entry.
struct GoodsMenuEntry {
    const char *caption;
    int id;
    bool newGroup;
};

// Returns the items of each pop-up menu by mode: 0 the goods list, 1 the group tree, 2 insert or
// replace goods, 3 the price tab, 4 the BOM tab, 5 the stock tab. Any other mode gives an empty
// list. Ids 1124, 1126 and 1127 appear in more than one menu. ShowPopupMenu and ProcCommand tell
// them apart by the mode and by mlngCurTab.
QList<GoodsMenuEntry> goodsMenu(int mode)
{
    switch (mode) {
    case 0:
        return {{"增加货品", 1060, false}, {"修改货品", 1061, false}, {"删除货品", 1062, false}, {"批量修改", -2, true},
                {"显示隐藏列", 8, true}, {"自定义排列顺序", 1155, false}, {"生成拼音码", 1092, true}, {"查找编码相同", 9, true},
                {"查找名称相同", 10, true}, {"同步名称型号规格", 12, true}, {"同步单位", 13, false},
                {"按照当前排序生产新序号", 18, true}};
    case 1:
        return {{"增加分组", 1035, false}, {"增加子分组", 1036, false}, {"修改分组名称", 1038, false}, {"删除分组", 1037, false},
                {"上移", 1041, true}, {"下移", 1042, false}, {"查看权限设置", 1034, true}, {"显示编码", 14, true},
                {"显示所有", 15, true}};
    case 2:
        return {{"插入商品", 1, false}, {"替换商品", 2, false}, {"显示隐藏列", 8, true}};
    case 3:
        return {{"增加价格", 1124, false}, {"删除", 1126, false}, {"显示隐藏列", 1127, false}, {"设置为当前缺省价格", 1125, false}};
    case 4:
        return {{"增加", 1124, false}, {"删除", 1126, false}, {"显示隐藏列", 1127, false}, {"按编码重新排序", 17, true}};
    case 5:
        return {{"重算并刷新库存", 11, false}, {"显示隐藏列", 1127, false}};
    default:
        return {};
    }
}

// True, after showing the refusal message, when the current user lacks right 1 of operation 1073
// or right 1 of operation 1249. Both rights are needed. The permission dialog (1034) and the "set"
// button call it. ProcImpMtlFile makes the same two checks with its own text.
bool adminDenied()
{
    if (mdlSystem::IsNotValidOper(1073, 1) || mdlSystem::IsNotValidOper(1249, 1)) {
        lw::MsgBox(mdlSystem::RefusalText(
                       QStringLiteral("用户") + gCurUserName + QStringLiteral("没有对该操作的权限，请联系管理员为您开通权限！"),
                       mdlSystem::GrantHintText(QStringLiteral("\r\n\r\n"))),
                   lw::vbExclamation);
        return true;
    }
    return false;
}

} // namespace

// Builds the menu of `mode` at the mouse position and runs it modally. Each action carries its
// command id in its data, so the chosen action is mapped back to a command without comparing
// captions.
void frmGoods::ShowPopupMenu(int mode)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("Popup"));
    for (const GoodsMenuEntry &e : goodsMenu(mode)) {
        // A separator is added only when the menu already holds actions, so a menu never opens
        // with a separator line.
        if (e.newGroup && !menu.actions().isEmpty())
            menu.addSeparator();
        QAction *a = menu.addAction(QString::fromUtf8(e.caption));
        a->setData(e.id);
        // Ids 14 and 15 are on/off items. Their check mark shows the current mbShowCode or
        // mbExpandAll, and ProcCommand flips that flag when one is chosen.
        if (e.id == 14 || e.id == 15) {
            a->setCheckable(true);
            a->setChecked((e.id == 14 ? mbShowCode : mbExpandAll) != 0);
        }
    }
    // exec blocks until an item is chosen or the menu is dismissed. Dismissal returns null, and
    // nothing runs.
    QAction *chosen = menu.exec(QCursor::pos());
    if (!chosen)
        return;
    // The BOM menu's 增加 and 删除 take the BOM tab's own path (its audit lock and its Save).
    const int id = chosen->data().toInt();
    if (mode == 4 && id == 1124)
        tbrProp_ButtonClick(QStringLiteral("Add"));
    else if (mode == 4 && id == 1126)
        tbrProp_ButtonClick(QStringLiteral("Delete"));
    else
        ProcCommand(id);
}

// Carries out a menu command by id. Ids not listed here do nothing. The price and BOM menus share
// 1124, 1126 and 1127, so those cases look at mlngCurTab to choose the grid.
void frmGoods::ProcCommand(int id)
{
    mdlRpt::AddEditArgs add;
    switch (id) {
    case 1060:
        tbrTop_ButtonClick(QStringLiteral("add")); // the same path and checks as the tool bar
        break;
    case 1061:
        ProcEditMtl();
        break;
    case 1062:
        ProcDelMtlInfo();
        break;
    case -2:
        // The list is read again with the last load's condition and parameters only when
        // GridBatchEdit reports a change. A cancelled batch edit leaves the grid as it is.
        if (mdlGridEx::GridBatchEdit(grdPage, mDbAdo, mstrTableName, mstrTableGroup))
            LoadMainRSToGrid(m_lastCond, m_lastParams);
        break;
    case 8:
        // Showing and hiding columns of the goods list needs right 5 of operation 1245; without it
        // the user is told and nothing opens.
        if (mdlSystem::IsNotValidOper(1245, 5)) {
            lw::MsgBox(QStringLiteral("必须有商品审核权限才能设置显示隐藏列等操作,请联系管理员开通此权限!"), lw::vbExclamation);
            break;
        }
        // The same grid-settings dialog as command 1155, opened with mode 0 instead of 1.
        dlgGridSet::ShowModeless(grdPage, mlngGridType, 0);
        break;
    case 1155:
        dlgGridSet::ShowModeless(grdPage, mlngGridType, 1);
        break;
    case 1092: {
        // GridBuildSName returns a reason text. An empty text means it succeeded, and then nothing
        // is shown.
        const QString why = mdlSystem::GridBuildSName(grdPage, mstrTableName);
        if (!why.isEmpty())
            lw::MsgBox(why, lw::vbExclamation);
        break;
    }
    case 9:
        ProcFindSame(QStringLiteral("Code"));
        break;
    case 10:
        ProcFindSame(QStringLiteral("Name"));
        break;
    case 12:
        UpdateMtlIO(QString());
        break;
    case 13:
        UpdateMtlIO(QStringLiteral("Unit"));
        break;
    case 18: {
        int first = 0;
        int last = 0;
        QString table = mstrTableName;
        // RefreshOrderNo writes new order numbers from the grid's current sort. A failure is only
        // told in a message that points to the error log; the first and last values are not used
        // afterwards.
        if (!mdlGridEx::RefreshOrderNo(grdPage, first, last, false, mDbAdo, table))
            lw::MsgBox(QStringLiteral("序号未能保存，详情见错误日志"), lw::vbExclamation);
        break;
    }
    case 1035:
        // 1035 adds a group at the current level (IndexAdd with 0). 1036 adds a child group
        // (IndexAddEx with 1).
        mdlIndex::IndexAdd(treeGroup, mDbAdo, 0);
        break;
    case 1036:
        mdlIndex::IndexAddEx(treeGroup, mDbAdo, 1);
        break;
    case 1038:
        mdlIndex::IndexReName(treeGroup, mDbAdo, mstrTableName);
        break;
    case 1037:
        mdlIndex::IndexDel(treeGroup, mDbAdo, mstrTableName, true, false);
        break;
    case 1041:
        mdlIndex::IndexMove(treeGroup, mDbAdo, 0);
        break;
    case 1042:
        mdlIndex::IndexMove(treeGroup, mDbAdo, 1);
        break;
    case 1034:
        // The group permission dialog is for administrators only. It is modal and lives on the
        // stack for the duration of exec.
        if (adminDenied())
            break;
        {
            dlgPerm dlg(window());
            dlg.SetGroupSet(mstrTableGroup);
            dlg.exec();
        }
        break;
    case 14:
        // Only the flag is flipped here, between 1 and 0; any other value becomes 1. Nothing is
        // reloaded in this method.
        mbShowCode = mbShowCode == 1 ? 0 : 1;
        break;
    case 15:
        mbExpandAll = mbExpandAll == 1 ? 0 : 1;
        break;
    case 1:
        ProcInsertMtl();
        break;
    case 2:
        ProcReplaceMtl();
        break;
    case 1124:
        // ShowPopupMenu sends the BOM menu's 1124 to tbrProp_ButtonClick, so this case serves the
        // price menu. A price line is added to Pub_CJPrice under the shown goods' Code only when a
        // goods with a non-empty code is on the tabs. Tab 1 is then reloaded so the grid shows the
        // stored rows.
        if (mcPropMtl && !mcPropMtl->Code.isEmpty()) {
            mdlGridEx::GridAddRowToDB(grdProp[1], 6, mDbAdo, QStringLiteral("Pub_CJPrice"), QStringLiteral("Code"), mcPropMtl->Code, 0);
            LoadProp(1, mcPropMtl);
        }
        break;
    case 1126:
        // On the price tab this deletes the selected rows from Pub_CJPrice. On the BOM tab it
        // takes the BOM's own delete path. On the stock tab it does nothing.
        if (mlngCurTab == 1)
            mdlGridEx::GridDelFromDB(grdProp[1], mDbAdo, QStringLiteral("Pub_CJPrice"), false, false, 0);
        else if (mlngCurTab == 2)
            tbrProp_ButtonClick(QStringLiteral("Delete"));
        break;
    case 1127: {
        const int t = mlngCurTab == 1 ? 1 : (mlngCurTab == 2 ? 2 : 0);
        // Picks the grid and its settings type from the current tab. Tab 1 uses grdProp[1] with
        // type 22, and tab 2 uses grdProp[2] with type 154. Any other tab uses grdProp[0], with 93
        // when batches are shown (mbShowPiHao 1) and 21 otherwise. For example, tab 0 with batches
        // shown opens grdProp[0] with type 93.
        const int type = t == 1 ? 22 : (t == 2 ? 154 : (mbShowPiHao == 1 ? 93 : 21));
        dlgGridSet::ShowModeless(grdProp[t], type, 0);
        break;
    }
    case 1125:
        ProcSetDefaultPrice();
        break;
    case 17:
        // ConfirmDropBom comes first, so unsaved BOM edits are never dropped without asking. The
        // tab is reloaded, with mcMtl, only when UpdateOrderByField returned true.
        if (ConfirmDropBom() && mdlGridEx::UpdateOrderByField(grdProp[2], QStringLiteral("SC_BOM"), QStringLiteral("Code")).toBool())
            LoadProp(mlngCurTab, mcMtl);
        break;
    case 11:
        ProcRecalcStock();
        break;
    default:
        break;
    }
}

// Group tool bar keys are compared in lower case, so "GroupAdd" and "groupadd" act alike, and
// unknown keys are ignored. "groupedit" calls IndexReNameEx with an empty text, while menu command
// 1038 calls IndexReName with the goods table.
void frmGoods::tbrGroup_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("groupadd"))
        mdlIndex::IndexAdd(treeGroup, mDbAdo, 0);
    else if (k == QLatin1String("groupaddchild"))
        mdlIndex::IndexAddEx(treeGroup, mDbAdo, 1);
    else if (k == QLatin1String("groupedit"))
        mdlIndex::IndexReNameEx(treeGroup, mDbAdo, QString());
    else if (k == QLatin1String("groupdel"))
        mdlIndex::IndexDel(treeGroup, mDbAdo, mstrTableName, true, false);
    else if (k == QLatin1String("open"))
        ProcOpenDBFile();
    else if (k == QLatin1String("save"))
        ProcSaveDBFile();
    else if (k == QLatin1String("impmtl"))
        ProcImpMtlFile();
}

// Top tool bar dispatch by key, compared in lower case. "add" and "addsame" share one path and
// differ only in the editor's operType.
void frmGoods::tbrTop_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("add") || k == QLatin1String("addsame")) {
        // When the window has a message id, right 2 of it is checked, with that check's own
        // message. With id 0 there is no check here.
        if (mlngMsgID != 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 2))
            return;
        // A copy needs a current goods row; currentGoodsRow() at 0 or below counts as none.
        if (k == QLatin1String("addsame") && currentGoodsRow() <= 0) {
            lw::MsgBox(QStringLiteral("请先选择要复制的商品！"), lw::vbExclamation);
            return;
        }
        // A new item goes into the group open in the tree: never into its root.
        if (const QString why = lwgoods::GoodsGroupRefusal(*mDbAdo, mCurGroupIndex); !why.isEmpty()) {
            // GoodsGroupRefusal returns the reason text, and an empty text means the group may
            // take goods.
            lw::MsgBox(why, lw::vbExclamation);
            return;
        }
        mdlRpt::AddEditArgs a;
        // operType 2 adds a blank item and 8 adds a copy of the current row. parentId clamps a
        // negative group index to 0, so -1 becomes 0.
        a.operType = k == QLatin1String("add") ? 2 : 8;
        a.parentId = mCurGroupIndex < 0 ? 0 : mCurGroupIndex;
        a.grid = grdPage;
        a.gridType = mlngGridType;
        a.tableName = mstrTableName;
        a.tableGroup = mstrTableGroup;
        a.msgId = mlngMsgID;
        a.db = mDbAdo;
        a.owner = this;
        const int before = grdPage->rows();
        // Success counts only when the editor returns 1 and the grid has grown. Then the rows are
        // renumbered, the new last row is shown, and the count is updated. For example, with 1
        // fixed row and 11 rows the status reads 共 10 种商品.
        if (mdlRpt::ObjectAddEdit(a) == 1 && grdPage->rows() > before) {
            mdlGridEx::RefreshGridRowNo(grdPage);
            grdPage->setRow(grdPage->rows() - 1);
            grdPage->showCell(grdPage->rows() - 1, grdPage->fixedCols());
            status(QStringLiteral("共 %1 种商品").arg(grdPage->rows() - grdPage->fixedRows()));
        }
    } else if (k == QLatin1String("delete")) {
        ProcDelMtlInfo();
    } else if (k == QLatin1String("import")) {
        // The import dialog of goods comes with the data-exchange subsystem.
        if (const lwcore::WindowOpener open = lwcore::Registry::instance().windowOpener(QStringLiteral("mdlIO.ProcImport"))) {
            lwcore::WindowRequest r;
            r.caption = QStringLiteral("商品资料");
            r.target = QStringLiteral("mdlIO.ProcImport");
            r.calls << lwcore::SetupCall{QStringLiteral("ProcImport"),
                                         {QVariant::fromValue<QObject *>(this), mCurGroupIndex, mlngGridType, mstrTableGroup,
                                          mstrTableName, QVariant::fromValue<QObject *>(grdPage), QStringLiteral("商品资料")}};
            open(r);
        } else {
            mdlSystem::ShowNotProvided(QStringLiteral("导入"));
        }
    } else if (k == QLatin1String("export")) {
        mdlIO::ProcExport(this, grdPage, QStringLiteral("商品资料"));
    } else if (k == QLatin1String("top") || k == QLatin1String("up") || k == QLatin1String("down") || k == QLatin1String("bottom")) {
        QString why;
        // Rows are moved only when there is a current row. A message appears only when GridGotoPos
        // fails and gives a reason; a failure without a reason stays silent.
        if (currentGoodsRow() > 0 && !mdlGridEx::GridGotoPos(grdPage, k, mDbAdo, mstrTableName, &why) && !why.isEmpty())
            lw::MsgBox(why, lw::vbExclamation);
    } else if (k == QLatin1String("set")) {
        if (adminDenied())
            return;
        // After the admin check, the type settings dialog is opened through the registry. Its Init
        // call names the connection by the text "gDbAdo" and the table Pub_TypeDetail.
        const lwcore::WindowOpener open = lwcore::Registry::instance().windowOpener(QStringLiteral("dlgTypeSet"));
        if (!open) {
            mdlSystem::ShowNotProvided(QStringLiteral("设置"));
            return;
        }
        lwcore::WindowRequest r;
        r.caption = QStringLiteral("设置");
        r.target = QStringLiteral("dlgTypeSet");
        r.calls << lwcore::SetupCall{QStringLiteral("Init"), {QString(), QStringLiteral("gDbAdo"), QStringLiteral("Pub_TypeDetail"), true}};
        open(r);
    } else if (k == QLatin1String("recode")) {
        // Renumbering codes needs right 6 of the window's message id when one is set.
        if (mlngMsgID != 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 6))
            return;
        mdlIO::ObjectReCode(this, grdPage, mstrTableName);
    } else if (k == QLatin1String("find")) {
        SearchByBar();
    } else if (k == QLatin1String("advsql")) {
        ProcAdvSearch();
    } else if (k == QLatin1String("exit")) {
        // close() runs closeEvent, like the window's own close button.
        close();
    }
}

// Deletes the confirmed goods rows in one call to DeleteGoods, then removes from the list exactly
// those rows whose IDs the store reports as deleted.
void frmGoods::ProcDelMtlInfo()
{
    // Deleting needs right 4 of the message id when one is set.
    if (mlngMsgID != 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 4))
        return;
    QString caption;
    QList<int> rows;
    // ShowDelMsg asks the user, showing the Name column, and fills `rows`. False, when the user
    // declines or nothing is selected, ends here.
    if (!mdlGridEx::ShowDelMsg(grdPage, caption, grdPage->colIndex(u"Name"), rows))
        return;
    const int idCol = grdPage->colIndex(u"ID");
    QList<qint64> ids;
    // Only rows in the data range whose ID cell starts with a positive number become IDs. An ID of
    // "15" gives 15, while an empty cell gives 0 and is skipped.
    for (int r : rows)
        if (r >= grdPage->fixedRows() && r < grdPage->rows() && idCol >= 0)
            if (const qint64 id = qint64(lwconv::leadingNumber(grdPage->textMatrix(r, idCol))); id > 0)
                ids << id;
    const lwgoods::GoodsDeleteResult res = lwgoods::DeleteGoods(*mDbAdo, ids);
    // When res.ok is false, the message states that no goods were deleted, and the list stays
    // untouched.
    if (!res.ok) {
        lw::MsgBox(QStringLiteral("商品未能删除，没有商品被删除：") + res.error, lw::vbExclamation);
        return;
    }
    // The rows of the deleted goods leave the list, from the bottom up.
    for (int r = grdPage->rows() - 1; r >= grdPage->fixedRows(); --r)
        if (res.deleted.contains(qint64(lwconv::leadingNumber(grdPage->textMatrix(r, idCol)))))
            grdPage->removeItem(r);
    mdlGridEx::RefreshGridRowNo(grdPage);
    // Setting m_lastRow to -1 makes grdPage_AfterRowColChange reload the tabs for the row now
    // current, even when its index equals the old one.
    m_lastRow = -1;
    grdPage_AfterRowColChange(-1, grdPage->row());
    // Goods the store refused because they are in use are listed after the others have gone.
    if (!res.refused.isEmpty())
        lw::MsgBox(QStringLiteral("以下商品已被使用，不能删除：\r\n") + res.refused.join(QStringLiteral("\r\n")), lw::vbExclamation);
    status(QStringLiteral("已删除 %1 种商品").arg(res.deleted.size()));
}

// Replaces the list with the goods sharing the same Code or Name, using the statement that
// BuildFindSameStatement makes on the view. A statement that is not ok does nothing, and a failed
// query is only logged.
void frmGoods::ProcFindSame(const QString &field)
{
    const lwgoods::GoodsStatement st = lwgoods::BuildFindSameStatement(mstrViewName, field);
    if (!st.ok)
        return;
    const auto rs = mDbAdo->OpenRs(st.sql);
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcFindSame"), st.sql, mDbAdo->GetLastError());
        return;
    }
    m_lastRow = -1;
    {
        // Signals are blocked while the grid loads, so the row-change handlers do not run for each
        // row. One AfterRowColChange call follows the load.
        const QSignalBlocker block(grdPage);
        mdlGridEx::LoadGridByRs(grdPage, rs, true, 0, false);
    }
    status(QStringLiteral("共 %1 种商品").arg(grdPage->rows() - grdPage->fixedRows()));
    grdPage_AfterRowColChange(-1, grdPage->row());
}

// Makes the selected price line the goods' default: its CostPrice and SalePrice are written to the
// goods row by ID, then into the cached object and the list cells. It needs a current goods row
// and a price row inside the data range.
void frmGoods::ProcSetDefaultPrice()
{
    const int row = currentGoodsRow();
    FlexGrid *price = grdProp[1];
    if (row <= 0 || price->row() < price->fixedRows() || price->row() >= price->rows())
        return;
    const std::shared_ptr<clsMtl> line = RowMtl(row);
    if (!line)
        return;
    const double cost = lwconv::leadingNumber(price->textMatrix(price->row(), price->colIndex(u"CostPrice")));
    const double sale = lwconv::leadingNumber(price->textMatrix(price->row(), price->colIndex(u"SalePrice")));
    if (!mDbAdo->ExecParams(QStringLiteral("Update ") + mstrTableName + QStringLiteral(" Set CostPrice=?, SalePrice=? Where ID=?"),
                            {cost, sale, line->ID})) {
        lw::MsgBox(QStringLiteral("缺省价格未能保存：") + mDbAdo->GetLastError(), lw::vbExclamation);
        return;
    }
    line->CostPrice = cost;
    line->SalePrice = sale;
    // Only the list columns that exist are updated; a missing column is skipped.
    if (const int c = grdPage->colIndex(u"CostPrice"); c >= 0)
        grdPage->setCellValue(row, c, cost);
    if (const int c = grdPage->colIndex(u"SalePrice"); c >= 0)
        grdPage->setCellValue(row, c, sale);
}

// Recalculates the stock of the shown goods once for each distinct warehouse named in the stock
// grid, then reloads the stock tab whether or not any warehouse failed.
void frmGoods::ProcRecalcStock()
{
    if (!mcMtl)
        return;
    if (mbShowPiHao == 1)
        lw::MsgBox(QStringLiteral("重算批次号，将自动清除批号库存为0的批号信息，更方便查看哪些批次货还未出完货！"), lw::vbInformation);
    FlexGrid *g = grdProp[0];
    const int ck = g->colIndex(u"CKName");
    QStringList failed;
    QStringList done;
    // A grid without a CKName column runs no pass. Empty names are skipped, and a warehouse that
    // appears on several rows, such as one row per batch, is recalculated only once.
    for (int r = g->fixedRows(); r < g->rows() && ck >= 0; ++r) {
        const QString w = g->textMatrix(r, ck);
        if (w.isEmpty() || done.contains(w))
            continue;
        done << w;
        QString why;
        if (!mdlMtl::UpdateCKAmount(w, *mcMtl, &why))
            failed << w + QStringLiteral("：") + why;
    }
    if (!failed.isEmpty())
        lw::MsgBox(QStringLiteral("以下仓库的库存未能重算：\r\n") + failed.join(QStringLiteral("\r\n")), lw::vbExclamation);
    LoadProp(0, mcMtl);
}

// Saves one edited goods-list cell. The ID column gives the row's goods, and the column key names
// the field. The text shown before the edit goes to SaveGoodsCell together with the new text, so
// that SaveGoodsCell can detect a change made meanwhile.
bool frmGoods::grdPage_ValidateEdit(int row, int col, const QString &editText)
{
    const int idCol = grdPage->colIndex(u"ID");
    // Without an ID column, or on a fixed row, the edit is refused.
    if (idCol < 0 || row < grdPage->fixedRows())
        return false;
    const qint64 id = qint64(lwconv::leadingNumber(grdPage->textMatrix(row, idCol)));
    const QString key = grdPage->colKey(col);
    QVariant listValue;
    // The combo item's data is passed only for a column with a drop-down list while its editor is
    // open; otherwise listValue stays empty.
    if (!grdPage->colComboList(col).isEmpty() && grdPage->isEditing())
        listValue = grdPage->comboData();
    QString shown;
    const lwgoods::GoodsResult r = lwgoods::SaveGoodsCell(*mDbAdo, mstrTableName, id, key, grdPage->colDataType(col),
                                                          grdPage->textMatrix(row, col), editText, listValue, &shown);
    if (!r.ok) {
        lw::MsgBox(r.message, lw::vbExclamation);
        return false; // the cell keeps what it showed
    }
    // The editor takes the text SaveGoodsCell returns, so the cell shows the value as it was
    // stored.
    grdPage->setEditText(shown);
    return true;
}

// Edits the current goods item: a movement guard, the record editor, a fresh read of the stored
// item, then propagation of its identity into BOMs and bill lines.
void frmGoods::ProcEditMtl()
{
    // Editing needs right 3 of the message id when one is set.
    if (mlngMsgID != 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 3))
        return;
    const int row = currentGoodsRow();
    if (row <= 0)
        return;
    // The code from before the edit is kept, because the editor may change it and propagation has
    // to find the old bill lines by it.
    const QString oldCode = grdPage->textMatrix(row, grdPage->colIndex(u"Code"));
    bool failed = false;
    const bool moves = lwgoods::GoodsHasMovements(*mDbAdo, oldCode, &failed);
    // When the movement lookup itself fails, the edit stops, since the guard cannot decide.
    if (failed) {
        lw::MsgBox(QStringLiteral("无法读取该商品的出入库记录：") + mDbAdo->GetLastError(), lw::vbExclamation);
        return;
    }
    if (moves) {
        if (lw::MsgBox(QStringLiteral("该商品已经有出入库记录，不能再修改商品信息,修改后库存汇总将会产生问题！\r\n")
                           + QStringLiteral("如果一定要修改该商品信息系统建议删除出入库资料中有关该商品资料信息再出库！\r\n")
                           + QStringLiteral("管理员权限将可以对此修改，一定要修改该商品资料吗？"),
                       lw::vbQuestion | lw::vbOKCancel)
            != lw::vbOK)
            return;
        // A goods item with movements also needs right 5, checked only when a message id is set,
        // and only after the user has agreed.
        if (mlngMsgID != 0 && mdlSystem::IsNotValidOper(mlngMsgID, 5)) {
            lw::MsgBox(mdlSystem::RefusalText(QStringLiteral("您需要商品资料审核权限，才能执行此操作！"),
                                              QStringLiteral("在【文件】-【用户设置】可以设置权限！")),
                       lw::vbExclamation);
            return;
        }
    }
    if (mCurGroupIndex == -1)
        mCurGroupIndex = 0;
    mdlRpt::AddEditArgs a;
    a.operType = 3;
    a.parentId = mCurGroupIndex < 0 ? 0 : mCurGroupIndex;
    a.grid = grdPage;
    a.gridType = mlngGridType;
    a.tableName = mstrTableName;
    a.tableGroup = mstrTableGroup;
    // The editor gets no message id; the rights were checked above by this method.
    a.msgId = 0;
    a.db = mDbAdo;
    a.owner = this;
    if (mdlRpt::ObjectAddEdit(a) != 1)
        return;
    // The saved item as stored now, then its identity into the bills of materials and bill lines.
    const qint64 id = qint64(lwconv::leadingNumber(grdPage->textMatrix(row, grdPage->colIndex(u"ID"))));
    auto line = std::make_shared<clsMtl>();
    const auto rs = mDbAdo->OpenRsParams(QStringLiteral("Select * From ") + mstrTableName + QStringLiteral(" Where ID=?"), {id});
    if (!rs || rs->IsEOF())
        return;
    line->Serial(true, *rs);
    // PropagateGoodsEdit receives the old code, the identity of the stored item and whether it has
    // movements.
    const lwgoods::GoodsResult r = lwgoods::PropagateGoodsEdit(*mDbAdo, oldCode, lwgoods::IdentityOf(*line), moves);
    if (!r.ok) {
        lw::MsgBox(r.message, lw::vbExclamation);
        return;
    }
    // The stored object becomes the current goods, and m_lastRow set to -1 forces the tabs to
    // reload for the same row.
    mcMtl = line;
    m_lastRow = -1;
    grdPage_AfterRowColChange(-1, row);
    if (line->Code != oldCode)
        status(QStringLiteral("商品编码已由【%1】变更为【%2】，未执行单据的明细和库存已随之变更").arg(oldCode, line->Code));
}

// Adds a goods object, for example one handed over from another catalogue. The code must be new,
// and the group must pass GoodsGroupRefusal. A failed lookup is only logged and returns false.
bool frmGoods::InsertMtl(clsMtl &goods)
{
    const auto rs = mDbAdo->OpenRsParams(QStringLiteral("Select ID From ") + mstrTableName + QStringLiteral(" Where Code=?"), {goods.Code});
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("InsertMtl"), goods.Code, mDbAdo->GetLastError());
        return false;
    }
    if (!rs->IsEOF()) {
        lw::MsgBox(QStringLiteral("编码") + goods.Code + QStringLiteral("已经存在，请重新输入!"));
        return false;
    }
    if (QTreeWidgetItem *node = treeGroup->currentItem())
        goods.GroupName = node->text(0);
    if (goods.GroupID == 0)
        goods.GroupID = mCurGroupIndex < 0 ? 0 : mCurGroupIndex;
    if (const QString refused = lwgoods::GoodsGroupRefusal(*mDbAdo, goods.GroupID); !refused.isEmpty()) {
        lw::MsgBox(refused, lw::vbExclamation);
        return false;
    }
    QString why;
    // The insert runs only when the window shows the account set. While an exchange file is open,
    // mDbAdo differs from gDbAdo, and the insert is refused and logged.
    if (mDbAdo != gDbAdo || !mdlMtl::AddEditMtl(goods, &why)) {
        mdlFile::SaveErrorLog(this, QStringLiteral("InsertMtl"), goods.Code, why);
        return false;
    }
    // The new grid row is filled from the view row read by goods.ID.
    const int row = mdlGridEx::GridAddRow(grdPage, true);
    mdlGridEx::RefreshGridRowByRs(grdPage,
                                  mDbAdo->OpenRsParams(QStringLiteral("Select * From ") + mstrViewName + QStringLiteral(" Where ID=?"), {goods.ID}),
                                  row);
    status(QStringLiteral("共 %1 种商品").arg(grdPage->rows() - grdPage->fixedRows()));
    return true;
}

// Needs right 6 of the window's message id.
bool frmGoods::UpdateMtlIO(const QString &strField)
{
    if (mdlSystem::IsNotValidOper(mlngMsgID, 6)) {
        lw::MsgBox(mdlSystem::RefusalText(QStringLiteral("需要有商品资料执行权限才能执行此操作，"),
                                          QStringLiteral("在【文件】-【用户设置】可以设置权限！")),
                   lw::vbExclamation);
        return false;
    }
    // The comparison ignores case, so "unit" also selects the unit sync. An empty text, or any
    // other text, syncs names and models.
    const bool unit = strField.compare(QLatin1String("Unit"), Qt::CaseInsensitive) == 0;
    // The unit sync is irreversible for bill lines with several units, so it asks twice and stops
    // on the first cancel.
    if (unit) {
        if (lw::MsgBox(QStringLiteral("执行此同步操作将会把当前选定的商品出入库记录中的单位同步为同一种类型的单位，如果有的商品涉及多单位出库，切勿执行此操作！\r\n")
                           + QStringLiteral("执行此操作将可以避免汇总时候出现同一个编码出现多个汇总的情况，确定执行此操作吗?"),
                       lw::vbQuestion | lw::vbOKCancel)
            != lw::vbOK)
            return false;
        if (lw::MsgBox(QStringLiteral("因为执行此操作将是不可逆转的操作，涉及多单位出入库记录的将被同步成一个单位！请认真考虑是否执行此操作，确认要同步点击确定执行此操作，如果还没想好请先取消！"),
                       lw::vbQuestion | lw::vbOKCancel, QStringLiteral("再次确认是否同步单位"))
            != lw::vbOK)
            return false;
    } else if (lw::MsgBox(QStringLiteral("执行此同步操作将会把当前选定的商品出入库记录中的名称、型号规格等内容同步为当前商品的名称、型号规格！\r\n")
                              + QStringLiteral("执行此操作将可以避免汇总时候出现同一个编码出现多个汇总的情况，确定执行此操作吗?"),
                          lw::vbQuestion | lw::vbOKCancel)
               != lw::vbOK) {
        return false;
    }
    // The selected row indexes are gathered before the wait cursor and the transaction begin.
    QList<int> rows;
    for (int i = 0; i < grdPage->selectedRows(); ++i)
        rows << grdPage->selectedRow(i);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    bool ok = true;
    {
        // One transaction on gDbAdo covers every update. Once `ok` turns false, the && skips all
        // later statements and the commit, so the unit of work is not committed.
        DbTransaction tx(*gDbAdo);
        ok = tx.ok();
        for (int r : rows) {
            const std::shared_ptr<clsMtl> line = RowMtl(r);
            // Rows without goods or with an empty code are skipped.
            if (!ok || !line || line->Code.isEmpty())
                continue;
            // Both bill tables are updated by CLCode for each goods item. Three selected rows make
            // six UPDATE statements.
            for (const char *t : {"JXC_OrderCJB", "JXC_IOCKCJB"}) {
                const QString head = QStringLiteral("Update ") + QString::fromLatin1(t);
                ok = ok
                     && (unit ? gDbAdo->ExecParams(head + QStringLiteral(" Set Unit=? Where CLCode=?"), {line->Unit, line->Code})
                              : gDbAdo->ExecParams(head + QStringLiteral(" Set CLName=?, XHType=?, CodeEx=?, PinPai=?, Color=? Where CLCode=?"),
                                                   {line->name, line->XHType, line->CodeEx, line->PinPai, line->Color, line->Code}));
            }
        }
        ok = ok && tx.commit();
    }
    QApplication::restoreOverrideCursor();
    if (!ok) {
        mdlFile::SaveErrorLog(this, QStringLiteral("UpdateMtlIO"), strField, gDbAdo->GetLastError());
        lw::MsgBox(QStringLiteral("同步失败!") + QStringLiteral("\r\n") + gDbAdo->GetLastError(), lw::vbExclamation);
        return false;
    }
    lw::MsgBox(QStringLiteral("同步完成!"), lw::vbExclamation);
    return true;
}

// Audits (n 1) or un-audits (n 0) the current goods. Right 5 is required, auditing an already
// audited item is refused, and an item with ID 0 is refused.
void frmGoods::ProcAudit(int n)
{
    if (mdlSystem::IsNotValidOperMsg(mlngMsgID, 5))
        return;
    if (!mcMtl)
        return;
    // Only a repeated audit is stopped here; an un-audit of an unaudited item goes on to
    // SetGoodsAudit.
    if (mcMtl->CheckFlag == n && n == 1) {
        lw::MsgBox(QStringLiteral("已经审核不能再审核！"), lw::vbExclamation);
        return;
    }
    if (mcMtl->ID == 0) {
        lw::MsgBox(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), lw::vbExclamation);
        return;
    }
    QString man;
    QString date;
    // An audit records today's date and the current user. An un-audit passes an empty man and
    // date, which clear them. When gAuditSame is 1, only the auditor may un-audit.
    if (n == 1) {
        date = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
        man = gCurUserName;
    } else if (gAuditSame == 1 && mcMtl->AuthMan != gCurUserName) {
        lw::MsgBox(QStringLiteral("系统设置了单据审核和反审核必须是同一个人！该单据被[") + mcMtl->AuthMan + QStringLiteral("]审核，请联系[")
                       + mcMtl->AuthMan + QStringLiteral("反审]"),
                   lw::vbInformation);
        return;
    }
    // The current CheckFlag is passed as the expected stored state. If another user changed it
    // meanwhile, r.conflict is set and the row is reloaded from the database.
    const lwgoods::GoodsResult r = lwgoods::SetGoodsAudit(*mDbAdo, mcMtl->ID, mcMtl->CheckFlag, n, man, date);
    if (r.ok) {
        mcMtl->CheckFlag = n;
        mcMtl->AuthMan = man;
        mcMtl->AuthDate = date;
        lw::MsgBox(n == 1 ? QStringLiteral("单据审核成功！") : QStringLiteral("单据反审核成功！"), lw::vbInformation);
    } else {
        lw::MsgBox(r.conflict ? r.message : QStringLiteral("无法完成此操作") + (r.message.isEmpty() ? QString() : QStringLiteral("：") + r.message),
                   lw::vbExclamation);
        if (r.conflict) {
            // The stored state, as another user left it.
            m_lastRow = -1;
            grdPage_AfterRowColChange(-1, currentGoodsRow());
            return;
        }
    }
    // Reached after a success or a failure without conflict: the BOM's state is shown again for
    // the new audit flag.
    showBomState();
}

// ---------------------------------------------------------------- goods exchange file

namespace {

// The data-file password of the program's exchange files (a file made elsewhere may carry it).
const QString kMtlPassword = QStringLiteral("mqlurt_907381");

// Shows the wait cursor for one scope and restores it on scope exit, early return included.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Replaces the window's connection with an exchange file. The file's tables are checked first, so
// a bad file asks nothing; then unsaved BOM edits are confirmed. The file is opened before mDbAdo
// is replaced, so a failure leaves the account set shown.
bool frmGoods::ProcOpenDBFile()
{
    QString kind = QStringLiteral("mtl");
    const QString path = mdlFile::ShowOpenFileDlg(mdlMtl::MtlTemplatePath(), kind, false);
    if (path.isEmpty())
        return false;
    const QString bad = lwgoods::CheckMtlFile(path, lwgoods::MtlCatalogueTables());
    if (!bad.isEmpty()) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcOpenDBFile"), path, bad);
        lw::MsgBox(bad, lw::vbExclamation);
        return false;
    }
    if (!ConfirmDropBom())
        return false;
    auto db = std::make_shared<Quarrydb11>();
    db->SetDbType(0);
    db->SetDataSource(path);
    db->SetPassword(kMtlPassword);
    if (!db->OpenDb()) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcOpenDBFile"), path, db->GetLastError());
        lw::MsgBox(QStringLiteral("无法打开商品交换文件【%1】：%2").arg(QDir::toNativeSeparators(path), db->GetLastError()),
                   lw::vbExclamation);
        return false;
    }
    // From here every statement of the window goes to the file, until the window closes.
    mDbAdo = db;
    mstrMtlFile = path;
    // The account set's group rights do not name the file's groups.
    mstrGroupIDs.clear();
    // The group view is made inside the file, since the goods list reads mstrViewName from the
    // connection in use.
    mdlSystem::CreateGroupView(mDbAdo, mstrTableGroup, mstrTableName, mstrViewName, QStringLiteral("GroupID"));
    treeGroup->removeAllNodes();
    treeGroup->setTreeTag(mstrTableGroup);
    bool showCode = mbShowCode != 0;
    QString extra;
    mdlIndex::LoadIndex(treeGroup, mDbAdo, nullptr, 0, showCode, QString(), extra);
    // A top-level caption beginning with '|' loses that first character.
    for (int i = 0; i < treeGroup->topLevelItemCount(); ++i)
        if (QTreeWidgetItem *top = treeGroup->topLevelItem(i); top->text(0).startsWith(QLatin1Char('|')))
            top->setText(0, top->text(0).mid(1));
    if (lblStatus)
        lblStatus->setText(QStringLiteral("商品交换文件：") + QDir::toNativeSeparators(path));
    return true;
}

bool frmGoods::ProcSaveDBFile()
{
    if (!mDbAdo)
        return false;
    // Suggests a file name in the output folder; an empty path means the user cancelled.
    const QString path = mdlSoftParm::ShowSaveFileDlg(mdlFile::JoinPath(gDftPathOutput, QStringLiteral("导出商品库.mtl")),
                                                      QStringLiteral("mtl"), QString());
    if (path.isEmpty())
        return false;
    lwgoods::MtlCounts n;
    QString why;
    bool ok = false;
    {
        BusyPointer busy;
        // The busy scope ends before any message box, so messages appear with the normal cursor.
        ok = lwgoods::ExportGoodsFile(*mDbAdo, path, &n, &why);
    }
    if (!ok) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcSaveDBFile"), path, why);
        lw::MsgBox(why, lw::vbExclamation);
        return false;
    }
    if (lblStatus)
        lblStatus->setText(QStringLiteral("已导出 %1 个分类、%2 个商品、%3 行物料清单、%4 张图片")
                               .arg(n.groups).arg(n.goods).arg(n.bomLines).arg(n.pictures));
    lw::MsgBox(QStringLiteral("保存成功!"), lw::vbExclamation);
    return true;
}

// Replaces the whole catalogue with an exchange file. It needs the same two administrator rights
// as adminDenied, a file that passes the check, at least one goods item, and the user's agreement.
bool frmGoods::ProcImpMtlFile()
{
    if (mdlSystem::IsNotValidOper(1073, 1) || mdlSystem::IsNotValidOper(1249, 1)) {
        lw::MsgBox(mdlSystem::RefusalText(QStringLiteral("需要有管理员操作权限才能执行此操作，"),
                                          QStringLiteral("在【文件】-【用户设置】可以设置权限！")),
                   lw::vbExclamation);
        return false;
    }
    if (!mDbAdo)
        return false;
    QString kind = QStringLiteral("mtl");
    const QString path = mdlFile::ShowOpenFileDlg(gDftPathOutput + QLatin1Char('/'), kind, false);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    QString why = lwgoods::CheckMtlFile(path, lwgoods::MtlCatalogueTables());
    // The goods are counted only when the check passed; otherwise the count is -1 and `why` keeps
    // the check's text. A count of 0 gets its own text, and any count at or below 0 stops the
    // import.
    const int goods = why.isEmpty() ? lwgoods::MtlGoodsCount(path, &why) : -1;
    if (goods == 0)
        why = QStringLiteral("商品交换文件【%1】中没有商品，商品资料未改动！").arg(QDir::toNativeSeparators(path));
    if (goods <= 0) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcImpMtlFile"), path, why);
        lw::MsgBox(why, lw::vbExclamation);
        return false;
    }
    // The question names the file and its goods count, because the import replaces all groups,
    // goods and BOMs.
    if (!lw::AskYesNo(QStringLiteral("导入将用文件【%1】中的 %2 个商品替换现有的全部商品分类、商品资料和物料清单，确定要导入吗？")
                          .arg(QDir::toNativeSeparators(path))
                          .arg(goods),
                      QString(), true))
        return false;
    lwgoods::MtlCounts n;
    bool ok = false;
    {
        BusyPointer busy;
        // Pictures from the file are stored under gDftPathPhoto.
        ok = lwgoods::ImportGoodsFile(*mDbAdo, path, gDftPathPhoto, &n, &why);
    }
    if (!ok) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcImpMtlFile"), path, why);
        lw::MsgBox(why, lw::vbExclamation);
        return false;
    }
    // The window is not reloaded after the import; the user is asked to close and reopen it.
    lw::MsgBox(QStringLiteral("导入成功，请退出该界面后，再重新开启！"), lw::vbExclamation);
    return true;
}
