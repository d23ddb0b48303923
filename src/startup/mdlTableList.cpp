/*
 * Parses a list of clearing groups and empties a group's tables in an account set, along with the
 * approval rows that refer to them. ParseTableList turns the text into groups of table names, and
 * RecordTypesOf looks up those tables' record type IDs in the configuration database's DBTblList.
 * PreviewGroup counts what a clear would remove, and ClearGroup removes it. Both first check every
 * name with checkGroupTables and gather approval conditions with approvalRowsOf, so a bad name or
 * an unreadable catalogue stops them before anything is counted or deleted.
 */
#include "startup/mdlTableList.h"

#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"

#include <optional>

namespace mdlTableList {

// Each entry ends with ";", with an optional caption before the first ":" and names separated by
// "|". "Assets:EquipMent| Equip_FS;Bills;" gives caption Assets with EquipMent and Equip_FS, then
// no caption with Bills; text without any ";" gives no group.
QList<TableGroup> ParseTableList(const QString &text)
{
    QList<TableGroup> groups;
    const QStringList entries = text.split(QLatin1Char(';'));
    // The text after the last ";" is not an entry.
    for (int i = 0; i + 1 < entries.size(); ++i) {
        const QString &entry = entries.at(i);
        TableGroup g;
        const int colon = entry.indexOf(QLatin1Char(':'));
        if (colon >= 0) {
            g.caption = entry.left(colon);
            g.func = entry.mid(colon + 1);
        } else {
            g.func = entry;
        }
        for (const QString &name : g.func.split(QLatin1Char('|'))) {
            const QString t = name.trimmed();
            // Blank names are dropped, so an empty entry between two ";" gives a group with no
            // tables, while func keeps the untrimmed text.
            if (!t.isEmpty())
                g.tables << t;
        }
        groups << g;
    }
    return groups;
}

namespace {

// The tables of the shipped clearing groups (and their neighbours), by what they hold.
struct TableWords {
    const char *table;
    const char16_t *words;
};
// Searched case-insensitively by TableCaption before the configuration database, so these captions
// win over any DBTblList row.
constexpr TableWords kTableWords[] = {
    {"EquipMent", u"资产卡片"},
    {"Equip_FS", u"资产明细"},
    {"Equip_ZCIO", u"资产出入库记录"},
    {"Equip_ZCCZ", u"资产处置记录"},
    {"Equip_ZCBG", u"资产变动记录"},
    {"Equip_ZJB", u"折旧计提记录"},
    {"Equip_ZJDetail", u"折旧明细"},
    {"Equip_FY", u"资产费用"},
    {"Equip_FYM", u"费用分摊"},
    {"Equip_WXJH", u"维修计划"},
    {"Equip_JYJH", u"检验计划"},
    {"Equip_WX", u"维修记录"},
    {"Equip_WXD", u"维修配件"},
    {"Equip_JYJLM", u"检验记录"},
    {"Equip_JYJLD", u"检验明细"},
    {"Equip_BY", u"保养记录"},
    {"Equip_RY", u"燃油记录"},
    {"Equip_YX", u"运行记录"},
    {"Equip_MX", u"资产明细项"},
    {"Equip_IO", u"借用归还记录"},
    {"Equip_IOM", u"设备出库归还单"},
    {"Equip_IOD", u"设备出库归还明细"},
    {"Equip_DBGL", u"部门调拨记录"},
    {"Equip_DBM", u"设备调拨单"},
    {"Equip_DBD", u"设备调拨明细"},
    {"Equip_DBAuth", u"调拨审批步骤"},
    {"Equip_BF", u"报废资产"},
    {"Equip_BFM", u"资产报废单"},
    {"Equip_BFD", u"资产报废明细"},
    {"Equip_SYM", u"使用记录"},
    {"Equip_SYD", u"使用明细"},
    {"Equip_CF", u"资产拆分"},
    {"Equip_YSGL", u"验收记录"},
    {"Equip_ZCJJ", u"资产交接记录"},
    {"Equip_LSM", u"资产凭证"},
    {"Equip_PDM", u"资产盘点"},
    {"Equip_PDD", u"盘点明细"},
    {"Equip_TJD", u"资产月统计"},
    {"Equip_TJS", u"资产季统计"},
    {"Equip_TJY", u"资产年统计"},
    {"EquipMentImg", u"资产图片附件"},
    {"EquipMentPhoto", u"资产照片"},
    {"OA_StepLog", u"流程日志"},
    {"OA_AuthStep", u"审批记录"},
    {"OA_FlowAuthList", u"待审批列表"},
    {"JXC_IOCK", u"出入库单"},
    {"JXC_IOCKCJB", u"出入库单明细"},
    {"JXC_IOCKCJBAnti", u"出入库单防伪码"},
    {"JXC_IOCKCJBEx", u"尺码颜色打印表"},
    {"JXC_IOCKFJ", u"出入库单附件"},
    {"JXC_SFB", u"收付款及费用单"},
    {"JXC_SFDetail", u"收付款及费用单明细"},
    {"JXC_SFBFJ", u"收付款及费用单附件"},
    {"JXC_Order", u"订单"},
    {"JXC_OrderCJB", u"订单明细"},
    {"JXC_OrderAuth", u"单据审核意见"},
    {"JXC_OrderFJ", u"订单附件"},
    {"JXC_SQD", u"付款申请单"},
    {"JXC_SQDetail", u"付款申请单明细"},
    {"JXC_SQDFJ", u"付款申请单附件"},
    {"SC_JHD", u"生产计划单"},
    {"SC_JHDFJ", u"生产计划单附件"},
    {"SC_JGD", u"加工单"},
    {"SC_JGDetail", u"加工单明细"},
    {"SC_JGDFJ", u"加工单附件"},
    {"SC_FYD", u"生产费用单"},
    {"SC_FYDetail", u"生产费用单明细"},
    {"SC_FYDFJ", u"生产费用单附件"},
    {"SC_YSD", u"生产验收单"},
    {"SC_YSDetail", u"生产验收单明细"},
    {"SC_YSDFJ", u"生产验收单附件"},
    {"CW_Cert", u"记账凭证"},
    {"CW_CertDetail", u"凭证明细"},
    {"CW_CertFJ", u"凭证附件"},
    {"JXC_CKCJB", u"仓库库存"},
    {"JXC_CKCJBPH", u"批次库存"},
};

} // namespace

QString TableCaption(Quarrydb11 *cfg, const QString &table)
{
    for (const TableWords &w : kTableWords)
        if (table.compare(QLatin1String(w.table), Qt::CaseInsensitive) == 0)
            return QString::fromUtf16(w.words);
    // The catalogue is read only when the configuration database is open. Its first row by ID
    // gives Caption, or Name when Caption is blank. The table's own name is returned when no row
    // gives either.
    if (cfg && cfg->IsOpen()) {
        const std::shared_ptr<Recordset> rs = cfg->OpenRsParams(
            QStringLiteral("Select Caption, Name From DBTblList Where tblName=? Order By ID"), {table});
        if (rs && !rs->IsEOF()) {
            const QString caption = rs->Text(QStringLiteral("Caption")).trimmed();
            const QString name = rs->Text(QStringLiteral("Name")).trimmed();
            if (!caption.isEmpty() || !name.isEmpty())
                return caption.isEmpty() ? name : caption;
        }
    }
    return table;
}

namespace {

// One approval table and the condition that picks the rows belonging to the group.
struct ApprovalRows {
    QString table;
    QString where;
    QVariantList params;
};

// Whether `table` has `column`; nothing when the table cannot be read.
std::optional<bool> tableListHasColumn(Quarrydb11 &db, const QString &table, const QString &column)
{
    // Where 1=0 returns no rows but still the field list; the name goes into the SQL text
    // unquoted, so it must already be a plain name.
    const std::shared_ptr<Recordset> rs = db.OpenRs(QStringLiteral("Select * From %1 Where 1=0").arg(table));
    if (!rs)
        return std::nullopt;
    return rs->HasField(column);
}

// Whether the account set has the table `table`, read from its catalogue; nothing when that cannot be read.
std::optional<bool> tableListHasTable(Quarrydb11 &db, const QString &table)
{
    // GetDbType() 1 reads information_schema for the current schema, and any other type reads
    // SQLite's sqlite_master; both compare names case-insensitively. No result row counts as
    // unreadable.
    const std::shared_ptr<Recordset> rs = db.OpenRsParams(
        db.GetDbType() == 1
            ? QStringLiteral("Select Count(*) As N From information_schema.tables "
                             "Where table_schema=current_schema() And Lower(table_name)=Lower(?)")
            : QStringLiteral("Select Count(*) As N From sqlite_master Where type='table' And Lower(name)=Lower(?)"),
        {table});
    if (!rs || rs->IsEOF())
        return std::nullopt;
    return rs->Text(QStringLiteral("N")).toLongLong() > 0;
}

// The approval rows of the records (by record type) and of the bills (by bill code) kept in the group's
// tables. Only plain names that exist reach here. False, with the table that could not be read in `out`,
// when a look-up fails: what it would have found would be left behind, naming cards and bills that are gone.
bool approvalRowsOf(Quarrydb11 &db, const TableGroup &group, const QList<int> &recordTypes, QList<ApprovalRows> *result,
                    ClearOutcome &out)
{
    auto unread = [&db, &out](const QString &table) {
        out.ok = false;
        out.failedTable = table;
        out.reason = QStringLiteral("无法读取：") + db.GetLastError();
        return false;
    };
    QString typeList;
    QVariantList typeParams;
    // One placeholder per record type: types 4 and 7 give "?,?" with parameters 4 and 7, used
    // below as DBID In (?,?).
    for (int id : recordTypes) {
        typeList += typeList.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
        typeParams << id;
    }
    for (const QString &approvals : {QStringLiteral("OA_AuthStep"), QStringLiteral("OA_FlowAuthList")}) {
        // An approval table that is itself in the group is emptied whole with the group, so it
        // needs no condition; one absent from the account set is skipped.
        if (group.tables.contains(approvals, Qt::CaseInsensitive))
            continue;
        const std::optional<bool> exists = tableListHasTable(db, approvals);
        if (!exists)
            return unread(approvals);
        if (!*exists)
            continue;
        QStringList terms;
        ApprovalRows rows;
        rows.table = approvals;
        if (!typeParams.isEmpty()) {
            terms << QStringLiteral("DBID In (%1)").arg(typeList);
            rows.params = typeParams;
        }
        // Only OA_AuthStep is matched by bill code; OA_FlowAuthList is matched by record type
        // alone.
        const QString codeColumn =
            approvals == QLatin1String("OA_AuthStep") ? QStringLiteral("BillCode") : QString();
        if (!codeColumn.isEmpty()) {
            const std::optional<bool> hasCode = tableListHasColumn(db, approvals, codeColumn);
            if (!hasCode)
                return unread(approvals);
            for (const QString &table : group.tables) {
                if (!*hasCode)
                    break;
                const std::optional<bool> coded = tableListHasColumn(db, table, QStringLiteral("Code"));
                if (!coded)
                    return unread(table);
                // A group table with a Code column adds a term such as (BillCode<>'' And BillCode
                // In (Select Code From JXC_IOCK)). These terms take no parameters, so rows.params
                // still lines up with the DBID term placed first.
                if (*coded)
                    terms << QStringLiteral("(%1<>'' And %1 In (Select Code From %2))").arg(codeColumn, table);
            }
        }
        // With no record types and no coded tables there is no condition, and that approval table
        // gets no entry instead of being emptied whole.
        if (terms.isEmpty())
            continue;
        // Terms are joined by Or, so a row is taken when either its record type or its bill code
        // matches.
        rows.where = terms.join(QStringLiteral(" Or "));
        *result << rows;
    }
    return true;
}

// False (the outcome names the table) when a name of the group is not a plain name or not a table.
bool checkGroupTables(Quarrydb11 &db, const TableGroup &group, ClearOutcome &out)
{
    for (const QString &table : group.tables) {
        // The plain-name check comes first because the names are later put into SQL text as they
        // stand; the first failing name ends the check.
        if (!SqlQuote::isPlainName(table)) {
            out.ok = false;
            out.failedTable = table;
            out.reason = QStringLiteral("表名无效");
            return false;
        }
        if (!db.IsExistTable(table)) {
            out.ok = false;
            out.failedTable = table;
            out.reason = QStringLiteral("数据表不存在");
            return false;
        }
    }
    return true;
}

} // namespace

std::optional<QList<int>> RecordTypesOf(Quarrydb11 &cfg, const QStringList &tables)
{
    QList<int> ids;
    // Returns nothing when the configuration database is closed or any look-up fails; an empty
    // list means no table has a usable row.
    if (!cfg.IsOpen())
        return std::nullopt;
    for (const QString &table : tables) {
        const std::shared_ptr<Recordset> rs =
            cfg.OpenRsParams(QStringLiteral("Select ID From DBTblList Where tblName=? Order By ID"), {table});
        if (!rs)
            return std::nullopt;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const int id = rs->Text(QStringLiteral("ID")).toInt();
            // IDs of zero are skipped, and a type shared by several tables is listed once, in
            // order of first appearance.
            if (id != 0 && !ids.contains(id))
                ids << id;
        }
    }
    return ids;
}

GroupPreview PreviewGroup(Quarrydb11 &db, const TableGroup &group, const QList<int> &recordTypes)
{
    GroupPreview preview;
    ClearOutcome check;
    // A bad name gives one entry with that name and -1, and nothing is counted.
    if (!checkGroupTables(db, group, check)) {
        preview.tables << qMakePair(check.failedTable, qint64(-1));
        preview.unreadTable = check.failedTable;
        preview.unreadReason = check.reason;
        return preview;
    }
    auto countOf = [&db, &preview](const QString &table, const QString &sql, const QVariantList &params) -> qint64 {
        const std::shared_ptr<Recordset> rs = db.OpenRsParams(sql, params);
        // Only the first unreadable table is named; later failures still count as -1.
        if (!rs || rs->IsEOF()) {
            if (preview.unreadTable.isEmpty()) {
                preview.unreadTable = table;
                preview.unreadReason = QStringLiteral("无法读取：") + db.GetLastError();
            }
            return -1;
        }
        return rs->Text(QStringLiteral("N")).toLongLong();
    };
    for (const QString &table : group.tables) {
        const qint64 n = countOf(table, QStringLiteral("Select Count(*) As N From %1").arg(table), {});
        // Empty tables are left out of the list; unreadable ones stay in with -1.
        if (n != 0)
            preview.tables << qMakePair(table, n);
    }
    QList<ApprovalRows> approvals;
    // When approval conditions cannot be gathered, the approval total is -1 and the table counts
    // already made are kept.
    if (!approvalRowsOf(db, group, recordTypes, &approvals, check)) {
        preview.approvals = -1;
        if (preview.unreadTable.isEmpty()) {
            preview.unreadTable = check.failedTable;
            preview.unreadReason = check.reason;
        }
        return preview;
    }
    for (const ApprovalRows &rows : std::as_const(approvals)) {
        const qint64 n = countOf(rows.table,
                                 QStringLiteral("Select Count(*) As N From %1 Where %2").arg(rows.table, rows.where),
                                 rows.params);
        // One unreadable approval count makes the whole total -1 instead of a partial sum.
        if (n < 0) {
            preview.approvals = -1;
            break;
        }
        preview.approvals += n;
    }
    return preview;
}

ClearOutcome ClearGroup(Quarrydb11 &db, const TableGroup &group, const QList<int> &recordTypes)
{
    ClearOutcome out;
    // Every name is checked before anything is emptied.
    if (!checkGroupTables(db, group, out))
        return out;
    QList<ApprovalRows> approvals;
    // Conditions are gathered before the transaction starts, so an unreadable catalogue leaves the
    // data untouched.
    if (!approvalRowsOf(db, group, recordTypes, &approvals, out))
        return out;
    DbTransaction tx(db);
    // No table is named when the transaction cannot start, and nothing has been deleted.
    if (!tx.ok()) {
        out.ok = false;
        out.reason = db.GetLastError();
        return out;
    }
    // The approvals first: their bill codes are read from the tables about to be emptied.
    for (const ApprovalRows &rows : approvals) {
        // A failure here also returns before the commit, so no deletion of the group is committed.
        if (!db.ExecParams(QStringLiteral("Delete From %1 Where %2").arg(rows.table, rows.where), rows.params)) {
            out.ok = false;
            out.failedTable = rows.table;
            out.reason = db.GetLastError();
            return out;
        }
    }
    for (const QString &table : group.tables) {
        if (!db.ClearTable(table)) {
            out.ok = false;
            out.failedTable = table;
            out.reason = db.GetLastError();
            return out; // the transaction rolls the group back
        }
    }
    // A failed commit reports only the database error, without a table name.
    if (!tx.commit()) {
        out.ok = false;
        out.reason = db.GetLastError();
    }
    return out;
}

} // namespace mdlTableList
