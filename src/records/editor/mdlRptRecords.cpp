/*
 * Opens the record editor to add, copy or edit a record, and keeps process-wide hooks used around
 * the save. ObjectAddEdit, ObjectAddExec and ObjectEditFind each pick a record id and grid type
 * from a grid row. They open a recordset, fill an EditorOpening and pass it to runEditor, which
 * uses the test runner when one is set and otherwise the modal dlgInputEx. After a save (return
 * 1), the adding and editing paths log the saved record by its Code. UpdateRelDataByTable
 * dispatches to roll-up branches registered under upper-cased table names. RecalcAssetQuantities
 * prefers a registered recalculator over the grid hook.
 */
#include "records/editor/mdlRptRecords.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlSoftIdentity.h"
#include "grid/mdlGridRows.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/dlgInputEx.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"

#include <QHash>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

// Function-local statics exist on first use, whichever file touches them first; the hash keys are
// upper-cased table names.
QHash<QString, mdlRpt::RollUpBranch> &rollUps()
{
    static QHash<QString, mdlRpt::RollUpBranch> branches;
    return branches;
}

mdlRpt::AssetQuantityRecalc &assetRecalc()
{
    static mdlRpt::AssetQuantityRecalc recalc;
    return recalc;
}

mdlRpt::EditorRunner &editorRunner()
{
    static mdlRpt::EditorRunner runner;
    return runner;
}

// The module name under which every error of this file is logged.
const QString kRecordsModule = QStringLiteral("mdlDoc");

// The program's editor: the real dialog, modal over its owner.
int runRealEditor(mdlRpt::EditorOpening &o)
{
    // QPointer turns null if the dialog is destroyed while it runs. The result then stays 2 and
    // savedId is left as the caller set it.
    QPointer<dlgInputEx> dlg = new dlgInputEx(o.owner);
    if (o.db)
        dlg->SetDbAdo(o.db);
    dlg->Init(o.operType, o.gridType, o.parentId, o.grid, o.rs, o.objDetail, o.rsParent, o.tableGroup, o.msgId);
    dlg->SetNeedAuth(o.needAuth);
    if (o.pid != 0)
        dlg->SetPID(o.pid);
    if (o.relId > 0)
        dlg->SetRelID(o.relId);
    if (o.showSelObj >= 0)
        dlg->SetShowSelObj(o.showSelObj);
    dlg->setModal(true);
    // exec runs only when Open succeeds; otherwise the dialog's mRet is returned as it stands.
    const bool opened = dlg->Open();
    if (opened)
        dlg->exec();
    int ret = 2;
    if (dlg) {
        ret = dlg->mRet;
        // savedId is kept only for a saved record (1), so the callers log nothing for any other
        // result.
        o.savedId = ret == 1 ? dlg->mlngID : 0;
        delete dlg.data();
    }
    return ret;
}

int runEditor(mdlRpt::EditorOpening &o)
{
    if (editorRunner())
        return editorRunner()(o);
    return runRealEditor(o);
}

// Gives 0 for a missing column, a row in the fixed header or past the end, or text with no leading
// number; callers treat 0 as no record.
int gridId(lw::ui::FlexGrid *grid, int row, const char *key)
{
    const int col = grid->colIndex(QString::fromLatin1(key));
    if (col < 0 || row < grid->fixedRows() || row >= grid->rows())
        return 0;
    return int(lwconv::leadingLongOrZero(grid->textMatrix(row, col)));
}

// Reads back the saved record's Code for the log. It is empty when there is no id or connection,
// no row, or no Code column.
QString savedCode(const std::shared_ptr<Quarrydb11> &db, const QString &table, int id)
{
    if (id <= 0 || !db)
        return {};
    auto rs = db->OpenRsParams(QStringLiteral("Select * From %1 Where ID=?").arg(table), {id});
    if (rs && !rs->IsEOF() && rs->HasField(QStringLiteral("Code")))
        return rs->Text(QStringLiteral("Code"));
    return {};
}

} // namespace

namespace mdlRpt {

// An empty branch unregisters the table. Keys are upper-cased, so "Equip_WX" and "EQUIP_WX" share
// one entry.
void SetRollUpBranch(const QString &table, RollUpBranch branch)
{
    if (branch)
        rollUps().insert(table.toUpper(), std::move(branch));
    else
        rollUps().remove(table.toUpper());
}

bool UpdateRelDataByTable(const RollUpContext &ctx, QString *why)
{
    // A table with no registered branch needs no roll-up, and the save goes on.
    const auto it = rollUps().constFind(ctx.table.toUpper());
    if (it == rollUps().constEnd())
        return true;
    QString reason;
    const bool ok = it.value()(ctx, &reason);
    if (!ok) {
        // A failure always carries a reason: the save it ends says why, never nothing.
        if (reason.isEmpty())
            reason = QStringLiteral("%1 的汇总更新失败").arg(ctx.table);
        mdlFile::SaveErrorLog(kRecordsModule, QStringLiteral("UpdateRelDataByTable"), ctx.table, reason);
        if (why)
            *why = reason;
    }
    return ok;
}

void ResetRollUpsForTests()
{
    // The editor runner is not reset here; SetEditorRunnerForTests clears it.
    rollUps().clear();
    assetRecalc() = nullptr;
}

void SetAssetQuantityRecalc(AssetQuantityRecalc recalc)
{
    assetRecalc() = std::move(recalc);
}

// An empty list succeeds. A registered recalculator stops at the first failure, and the ids before
// it stay recomputed. Without one, the grid hook runs for each id and its outcome is ignored. With
// neither, the gap is logged and the save is not blocked.
bool RecalcAssetQuantities(const QList<int> &assetIds, int gridType, QString *why)
{
    if (assetIds.isEmpty())
        return true;
    if (!assetRecalc() && mdlGridEx::gCalcEquipSBAmountHook) {
        // The asset area's recompute as the grid deletes use it.
        for (int id : assetIds)
            mdlGridEx::gCalcEquipSBAmountHook(id, gridType);
        return true;
    }
    if (!assetRecalc()) {
        mdlFile::SaveErrorLog(kRecordsModule, QStringLiteral("CalcEquipSBAmount"), QStringLiteral("%1 项资产").arg(assetIds.size()),
                              QStringLiteral("资产数量重算未接入"));
        return true;
    }
    for (int id : assetIds)
        if (!assetRecalc()(id, gridType, why))
            return false;
    return true;
}

void SetEditorRunnerForTests(EditorRunner runner)
{
    editorRunner() = std::move(runner);
}

// Checks run in order: a readable row, the Admin user, then, only when IsNotValidOper(msgId, 5) is
// true, a submitted audit and the record's maker.
bool IsCanEditObject(int msgId, int id, const QString &tableName)
{
    const std::shared_ptr<Quarrydb11> db = gDbAdo;
    const QString sql = QStringLiteral("Select * From %1 Where ID=?").arg(tableName);
    auto rs = db ? db->OpenRsParams(sql, {id}) : nullptr;
    if (!rs || rs->IsEOF()) {
        // A record that cannot be read cannot be shown to be free for change.
        if (!rs)
            mdlFile::SaveErrorLog(kRecordsModule, QStringLiteral("IsCanEditObject"), sql, db ? db->GetLastError() : QString());
        lw::MsgBox(QStringLiteral("记录无法读取（可能已被删除），不能修改或删除！"), lw::vbExclamation, mdlSoftParm::AppTitle());
        return false;
    }
    QString name;
    if (rs->HasField(QStringLiteral("Name")))
        name = rs->Text(QStringLiteral("Name"));
    // Title, when present, replaces Name in the messages.
    if (rs->HasField(QStringLiteral("Title")))
        name = rs->Text(QStringLiteral("Title"));
    const QString maker = rs->HasField(QStringLiteral("BillMan")) ? rs->Text(QStringLiteral("BillMan")) : QString();
    if (tableName.toLower() == QLatin1String("sys_users") && name.toLower() == QLatin1String("admin")) {
        lw::MsgBox(QStringLiteral("用户Admin为系统管理员不能删除，请勿修改或删除！"), lw::vbExclamation, mdlSoftParm::AppTitle());
        return false;
    }
    if (!mdlSystem::IsNotValidOper(msgId, 5))
        return true;
    if (rs->HasField(QStringLiteral("AuthStatus")) && rs->HasField(QStringLiteral("AuthResult"))) {
        const QString result = rs->Text(QStringLiteral("AuthResult"));
        // An empty AuthResult or "未通过" leaves the record editable; any other result blocks it.
        if (!result.isEmpty() && result != QStringLiteral("未通过")) {
            lw::MsgBox(name + QStringLiteral("已提交审核，不能修改或删除！\r如果想要删除该记录，除非取得相应的审核权限\r或请下阶段审核不通过退回，修改后重新提交！"),
                       lw::vbExclamation, mdlSoftParm::AppTitle());
            return false;
        }
    }
    if (gOnlyOperMe == 1 && !maker.isEmpty() && maker != gCurUserName) {
        lw::MsgBox(QStringLiteral("该单据由[%1]制作，只有具有审核权限能够修改其他人的信息，无审核权限只能修改自己的信息！").arg(maker),
                   lw::vbExclamation, mdlSoftParm::AppTitle());
        return false;
    }
    return true;
}

int ObjectAddEdit(const AddEditArgs &a)
{
    if (a.msgId > 0) {
        // Permission is checked as an add for 8 and as an edit (1) for 3; other types pass as they
        // are. A refusal returns 0 without opening the editor.
        const int op = a.operType == 8 ? 2 : (a.operType == 3 ? 1 : a.operType);
        if (mdlSystem::IsNotValidOperMsg(a.msgId, op))
            return 0;
    }
    int recordId = 0;
    int level = 0;
    if (a.grid) {
        const int row = a.grid->row();
        // An explicit id wins over the grid row; the outline level comes only from the row.
        if (a.id > 0) {
            recordId = a.id;
        } else if (row >= a.grid->fixedRows() && row > 0) {
            recordId = gridId(a.grid, row, "ID");
            level = a.grid->rowOutlineLevel(row);
        }
    }
    // The name is pasted into the SQL text, so only a plain name goes on; anything else is logged
    // and 0 returned.
    if (!SqlQuote::isPlainName(a.tableName)) {
        mdlFile::SaveErrorLog(kRecordsModule, QStringLiteral("ObjectAddEdit"), a.tableName, QStringLiteral("无效的表名"));
        return 0;
    }
    QString sql;
    QString action;
    QVariantList params;
    if (a.operType == 2) {
        // No row is expected for ID -1; the empty recordset gives the editor the table's columns
        // for a new record.
        sql = QStringLiteral("Select * From %1 Where ID= -1 Order By ID").arg(a.tableName);
        action = QStringLiteral("增加");
    } else {
        if (recordId < 1)
            return 0;
        sql = QStringLiteral("Select * From %1 Where ID=? Order By ID").arg(a.tableName);
        params << recordId;
        // 类似 opens the record to copy from, but what it saves is a new record.
        action = a.operType == 8 ? QStringLiteral("增加") : QStringLiteral("修改");
    }
    const std::shared_ptr<Quarrydb11> db = a.db ? a.db : gDbAdo;
    std::shared_ptr<Recordset> rs = db ? (params.isEmpty() ? db->OpenRs(sql) : db->OpenRsParams(sql, params)) : nullptr;
    // A failed open is logged, and the editor still runs with a null recordset.
    if (!rs)
        mdlFile::SaveErrorLog(kRecordsModule, QStringLiteral("ObjectAddEdit"), sql, db ? db->GetLastError() : QString());
    EditorOpening o;
    o.operType = a.operType;
    o.gridType = a.gridType;
    o.parentId = a.parentId;
    o.grid = a.grid;
    o.rs = rs;
    o.objDetail = a.objDetail;
    o.rsParent = a.rsParent;
    o.tableGroup = a.tableGroup;
    o.msgId = a.msgId;
    o.db = a.db;
    o.needAuth = a.needAuth;
    if (a.addChild == 1) {
        // Children go one level deep. For example, a row at outline level 1 is refused, and a
        // top-level row becomes the new record's pid.
        if (level > 0) {
            lw::MsgBox(QStringLiteral("只能增加一个层次的子节点，请移动到该节点的父节点再点击增加子节点！"), lw::vbExclamation,
                       mdlSoftParm::AppTitle());
            return 0;
        }
        o.pid = recordId;
    }
    o.relId = a.relId;
    o.showSelObj = a.showSelObj;
    o.owner = a.owner;
    const int ret = runEditor(o);
    // The log names the record the user saved; a cancelled editor logs nothing.
    if (ret == 1)
        mdlJxc::AddLogInfoEx(savedCode(db, a.tableName, o.savedId), QString(), action, false);
    return ret;
}

int ObjectAddExec(lw::ui::FlexGrid *grdPlan, const QString &strTableName, int lngParentID, const QString &strObjDetail)
{
    QString table;
    int gridType = 0;
    const QString plan = strTableName.toLower();
    // A plan table (case-insensitive) maps to its record table and grid type. The plan row's ID
    // becomes relId, linking the new record to its plan.
    if (plan == QLatin1String("equip_wxjh")) {
        table = QStringLiteral("Equip_WX");
        gridType = 6003;
    } else if (plan == QLatin1String("equip_jyjh")) {
        table = QStringLiteral("Equip_JYJLM");
        gridType = 6022;
    } else {
        mdlFile::SaveErrorLog(kRecordsModule, QStringLiteral("ObjectAddExec"), strTableName, QStringLiteral("不是计划表"));
        return 0;
    }
    int planId = 0;
    if (grdPlan && grdPlan->row() > 0)
        planId = gridId(grdPlan, grdPlan->row(), "ID");
    const QString sql = QStringLiteral("Select * From %1 Where ID= -1 Order By ID").arg(table);
    auto rs = gDbAdo ? gDbAdo->OpenRs(sql) : nullptr;
    if (!rs)
        mdlFile::SaveErrorLog(kRecordsModule, QStringLiteral("ObjectAddExec"), sql, gDbAdo ? gDbAdo->GetLastError() : QString());
    EditorOpening o;
    o.operType = 2;
    o.gridType = gridType;
    o.parentId = lngParentID;
    o.rs = rs;
    o.objDetail = strObjDetail;
    o.relId = planId;
    const int ret = runEditor(o);
    if (ret == 1)
        mdlJxc::AddLogInfoEx(savedCode(gDbAdo, table, o.savedId), QString(), QStringLiteral("增加"), false);
    return ret;
}

// Edits the record a search row points to. The OrderID, OrderType, ObjID and TableName columns
// give the id, grid type, parent and table. No permission check or log is made here.
int ObjectEditFind(lw::ui::FlexGrid *grdFind, const std::shared_ptr<Quarrydb11> &dbIn, int lngMsgID)
{
    int id = 0, type = 0, parent = 0;
    QString table;
    if (grdFind && grdFind->row() > 0) {
        const int r = grdFind->row();
        id = gridId(grdFind, r, "OrderID");
        type = gridId(grdFind, r, "OrderType");
        parent = gridId(grdFind, r, "ObjID");
        const int c = grdFind->colIndex(u"TableName");
        if (c >= 0)
            table = grdFind->textMatrix(r, c);
    }
    if (id < 1 || !SqlQuote::isPlainName(table))
        return 0;
    const std::shared_ptr<Quarrydb11> db = dbIn ? dbIn : gDbAdo;
    const QString sql = QStringLiteral("Select * From %1 Where ID=? Order By ID").arg(table);
    auto rs = db ? db->OpenRsParams(sql, {id}) : nullptr;
    if (!rs)
        mdlFile::SaveErrorLog(kRecordsModule, QStringLiteral("ObjectEditFind"), sql, db ? db->GetLastError() : QString());
    EditorOpening o;
    o.operType = 3;
    o.gridType = type;
    o.parentId = parent;
    o.grid = grdFind;
    o.rs = rs;
    o.msgId = lngMsgID;
    o.db = dbIn;
    return runEditor(o);
}

} // namespace mdlRpt
