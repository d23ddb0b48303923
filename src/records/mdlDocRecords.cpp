/*
 * Does record-level database work on the program-wide connection gDbAdo. This covers re-code
 * planning and writing, reading stored codes, deleting bill lines and describing a record as text.
 * It also copies tab rows between records, files a scrapped-asset copy, recomputes asset
 * quantities and stores goods lines. A re-code runs StoredCodes, then PlanReCode on its result,
 * then ApplyReCode. Write functions check each table or column name with IsPlainName before it
 * enters SQL text, bind values as parameters, and open a DbTransaction that only the final commit
 * completes. Any early return skips that commit. Failures are logged through docRecordsLog under
 * module "mdlDoc".
 */
#include "records/mdlDocRecords.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "fields/clsProp.h"
#include "goods/clsMtl.h"
#include "grid/clsGridDisp.h"
#include "grid/mdlGridCache.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexText.h"
#include "records/browser/RecordListSql.h"

#include <QScopeGuard>

#include <cmath>

namespace mdlDoc {

namespace {

void docRecordsLog(const QString &procedure, const QString &context, const QString &what)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), procedure, context, what);
}

// Left-pads the number with zeros to length but never cuts it. For example, "A" with 7 and length
// 6 gives "A000007", and "A" with 1234567 and length 6 gives "A1234567".
QString recodeNumber(const QString &prefix, int n, int length)
{
    const QString digits = QString::number(n);
    return prefix + (digits.size() < length ? QString(length - digits.size(), QLatin1Char('0')) + digits : digits);
}

} // namespace

// The onlyEmpty filter always tests the rule-1 column (Code or BarCode, by type), even under rules
// 2 and 3. n advances once for each row that gets a change and also for each taken number skipped.
// Example: startNo 1, another record holds "A000001", two rows. The first row gets "A000002" and n
// becomes 3, so the second gets "A000003".
QList<ReCodeChange> PlanReCode(const ReCodeOptions &o, const QList<ReCodeRow> &rows, const QSet<QString> &taken)
{
    QList<ReCodeChange> out;
    const QString column = o.type != 0 ? QStringLiteral("BarCode") : QStringLiteral("Code");
    // Codes of the rows being re-coded are free to be given again; codes of every other record are not.
    QSet<QString> used = taken;
    for (const ReCodeRow &r : rows)
        used.remove(column == QLatin1String("Code") ? r.code : r.barCode);
    int n = o.startNo;
    for (const ReCodeRow &r : rows) {
        const QString current = column == QLatin1String("Code") ? r.code : r.barCode;
        if (o.onlyEmpty && !current.trimmed().isEmpty())
            continue;
        switch (o.reCodeType) {
        case 0: {
            // A negative codeLen is clamped to 0, which means no padding.
            QString value = recodeNumber(o.preCode, n, std::max(o.codeLen, 0));
            while (used.contains(value))
                value = recodeNumber(o.preCode, ++n, std::max(o.codeLen, 0));
            // Recording the value stops two rows of this batch from getting the same code.
            used.insert(value);
            out.append({r.id, column, value});
            break;
        }
        case 1:
            out.append({r.id, QStringLiteral("Code"),
                        o.addIdToRule2 ? r.codeEx + QLatin1Char('_') + QString::number(r.id) : r.codeEx});
            break;
        case 2:
            out.append({r.id, QStringLiteral("CodeEx"),
                        o.addIdToRule3 ? r.code + QLatin1Char('_') + QString::number(r.id) : r.code});
            break;
        // An unknown rule discards every change planned so far.
        default:
            return {};
        }
        ++n;
    }
    return out;
}

// Each change is one parameterised UPDATE by ID. The column is checked per change because it is
// pasted into the statement. An empty change list still commits and returns true when the commit
// succeeds.
bool ApplyReCode(const QString &table, const QList<ReCodeChange> &changes)
{
    if (!gDbAdo || !lwrecords::IsPlainName(table)) {
        docRecordsLog(QStringLiteral("ObjectReCode"), table, QStringLiteral("表名无效或数据库未打开"));
        return false;
    }
    // The return on the first failed change happens before commit.
    DbTransaction tx(*gDbAdo);
    for (const ReCodeChange &c : changes) {
        if (!lwrecords::IsPlainName(c.column)
            || !gDbAdo->ExecParams(QStringLiteral("Update ") + table + QStringLiteral(" Set ") + c.column
                                       + QStringLiteral("=? Where ID=?"),
                                   {c.value, c.id})) {
            docRecordsLog(QStringLiteral("ObjectReCode"), QString::number(c.id), gDbAdo->GetLastError());
            return false;
        }
    }
    if (!tx.commit()) {
        docRecordsLog(QStringLiteral("ObjectReCode"), table, gDbAdo->GetLastError());
        return false;
    }
    return true;
}

std::optional<QSet<QString>> StoredCodes(const QString &table, const QString &column, QString *why)
{
    // Converts to an empty optional. Only the failed read below is logged; a closed database and
    // bad names are not.
    auto failed = [why](const QString &reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (!gDbAdo)
        return failed(QStringLiteral("没有打开的账套"));
    if (!lwrecords::IsPlainName(table) || !lwrecords::IsPlainName(column))
        return failed(QStringLiteral("表名或字段名无效【%1.%2】").arg(table, column));
    const auto rs = gDbAdo->OpenRs(QStringLiteral("Select ") + column + QStringLiteral(" From ") + table);
    if (!rs) {
        const QString reason = gDbAdo->GetLastError();
        docRecordsLog(QStringLiteral("ObjectReCode"), table, reason);
        // Without the codes already taken, rule 1 would hand out codes other records hold.
        return failed(QStringLiteral("已有编码读取失败【%1】：%2").arg(table, reason));
    }
    QSet<QString> out;
    for (; !rs->IsEOF(); rs->MoveNext())
        out.insert(rs->Fields(0).Text());
    return out;
}

QVariant ObjectDelHook(int, const QString &, int, int)
{
    // Ignores all its arguments and always returns a null QVariant.
    return QVariant();
}

bool DelPropOrderDetail(const lwfields::clsProp &tab, int recordId, const QString &lineTable)
{
    // OrderType 0 means the tab carries no bills, so there is nothing to delete and the database
    // is not touched.
    if (tab.OrderType == 0)
        return true;
    if (!gDbAdo || !lwrecords::IsPlainName(tab.TableName) || !lwrecords::IsPlainName(lineTable)) {
        docRecordsLog(QStringLiteral("DelPropOrderDetail"), tab.TableName, QStringLiteral("表名无效或数据库未打开"));
        return false;
    }
    DbTransaction tx(*gDbAdo);
    // One statement removes the lines whose BillCode is the Code of any row of the tab table with
    // ObjID = recordId.
    if (!gDbAdo->ExecParams(QStringLiteral("Delete From ") + lineTable + QStringLiteral(" Where BillCode In (Select Code From ")
                                + tab.TableName + QStringLiteral(" Where ObjID=?)"),
                            {recordId})
        || !tx.commit()) {
        docRecordsLog(QStringLiteral("DelPropOrderDetail"), QString::number(recordId), gDbAdo->GetLastError());
        return false;
    }
    return true;
}

bool FillDetailInfo(Recordset *rs, int gridType, QString &first, QString &second)
{
    // Describes the current row of rs. The early false returns leave first and second untouched;
    // they are cleared only once a layout is found.
    if (!rs || rs->IsEOF())
        return false;
    const std::shared_ptr<clsGridDisp> layout = mdlGridEx::GridDispOf(gridType);
    if (!layout)
        return false;
    first.clear();
    second.clear();
    // Layout columns are numbered from 1. The split goes by layout index, not by lines written, so
    // columns 1 to 19 always go to first, skipped ones included.
    for (int i = 1; i <= layout->Count(); ++i) {
        const clsGridCol &col = layout->Item(i);
        if (col.Hidden || col.Key == QLatin1String("groupname") || !rs->HasField(col.Key))
            continue;
        // The value as the grid shows it: money with the set's decimals, dates in the column's form.
        const QString text = lwconv::fieldText(rs->Value(col.Key));
        const QString format = mdlGridEx::DisplayFormat(col.Format);
        // Example: caption "Qty", value 5 and no display format give "Qty: 5\r\n".
        const QString line = col.Caption + QStringLiteral(": ")
                             + (format.isEmpty() ? text : lw::ui::flextext::FlexFormat(format).apply(text))
                             + QStringLiteral("\r\n");
        (i < 20 ? first : second) += line;
    }
    return true;
}

QString GetEquipOutByProj(const QString &projectName)
{
    if (!gDbAdo)
        return QString();
    // The statement has no Order By. Duplicate ObjIDs are kept.
    const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select ObjID From v_Equip_IODOut Where ProjName=?"), {projectName});
    // A failed read returns "", the same as a project with no issued assets.
    if (!rs) {
        docRecordsLog(QStringLiteral("GetEquipOutByProj"), projectName, gDbAdo->GetLastError());
        return QString();
    }
    QStringList ids;
    for (; !rs->IsEOF(); rs->MoveNext())
        ids << QString::number(lwconv::leadingLongOrZero(rs->Fields(0).Text()));
    return ids.join(QLatin1Char(','));
}

QString MergeIDList(const QString &list, const QString &added)
{
    // Empty parts are dropped. Items of list are trimmed but otherwise kept as they are,
    // duplicates included.
    QStringList items = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &i : items)
        i = i.trimmed();
    // items grows as it goes, so repeats within added are added once. Example: list "1, 2" with
    // added "2,3,,3" gives "1,2,3".
    for (const QString &a : added.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString item = a.trimmed();
        if (!item.isEmpty() && !items.contains(item))
            items << item;
    }
    return items.join(QLatin1Char(','));
}

int CopyTabRows(const QString &table, const QList<int> &sourceIds, const QList<int> &targetIds, int currentId,
                const std::function<void(int percent)> &progress)
{
    if (!gDbAdo || !lwrecords::IsPlainName(table)) {
        docRecordsLog(QStringLiteral("ProcProp"), table, QStringLiteral("表名无效或数据库未打开"));
        return -1;
    }
    QStringList ids;
    for (int id : sourceIds)
        ids << QString::number(id);
    // No source rows means nothing to copy. This returns 0 before any statement runs.
    if (ids.isEmpty())
        return 0;
    const auto src = gDbAdo->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID In (")
                                    + ids.join(QLatin1Char(',')) + QStringLiteral(") Order By ID"));
    if (!src) {
        docRecordsLog(QStringLiteral("ProcProp"), table, gDbAdo->GetLastError());
        return -1;
    }
    QStringList columns;
    for (int c = 0; c < src->FieldCount(); ++c)
        columns << src->Fields(c).Name();
    // All source rows are read into memory before any insert, so rows inserted into the same table
    // are not read back.
    QList<QVariantList> rows;
    for (; !src->IsEOF(); src->MoveNext()) {
        QVariantList row;
        for (int c = 0; c < src->FieldCount(); ++c)
            row << src->Fields(c).Value();
        rows << row;
    }
    // "ID" is found with a case-sensitive match. ObjID is matched ignoring case, and the last
    // match wins.
    const int idCol = columns.indexOf(QStringLiteral("ID"));
    int objCol = -1;
    for (int c = 0; c < columns.size(); ++c)
        if (columns[c].compare(QLatin1String("ObjID"), Qt::CaseInsensitive) == 0)
            objCol = c;
    if (idCol < 0 || objCol < 0) {
        docRecordsLog(QStringLiteral("ProcProp"), table, QStringLiteral("表中没有 ID 或 ObjID 字段"));
        return -1;
    }
    // Every column name goes into the INSERT text, so all must be plain names.
    for (const QString &c : columns) {
        if (!lwrecords::IsPlainName(c)) {
            docRecordsLog(QStringLiteral("ProcProp"), table, QStringLiteral("字段名无效：") + c);
            return -1;
        }
    }
    const QString insert = QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + columns.join(QLatin1Char(','))
                           + QStringLiteral(") Values (") + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                           + QLatin1Char(')');
    DbTransaction tx(*gDbAdo);
    int written = 0;
    const qsizetype total = targetIds.size();
    for (qsizetype i = 0; i < total; ++i) {
        const int target = targetIds[i];
        // The share done follows every target, the passed-over ones too.
        const auto step = qScopeGuard([&] {
            if (progress)
                progress(int(std::lround(double(i) * 100.0 / double(total))));
        });
        if (target == currentId || target <= 0)
            continue;
        // The row is taken by value, so the ObjID and ID set here do not carry into the next
        // target. Example: 3 source rows and 2 eligible targets write 6 rows.
        for (QVariantList row : rows) {
            const qint64 id = gDbAdo->NextId(table);
            row[objCol] = target;
            row[idCol] = id;
            // An ID of 0 or less from NextId counts as a failure.
            if (id <= 0 || !gDbAdo->ExecParams(insert, row)) {
                docRecordsLog(QStringLiteral("ProcProp"), table, gDbAdo->GetLastError());
                return -1;
            }
            ++written;
        }
    }
    if (!tx.commit()) {
        docRecordsLog(QStringLiteral("ProcProp"), table, gDbAdo->GetLastError());
        return -1;
    }
    return written;
}

QStringList GroupEmails(const QString &table, const QString &groupField, const QString &groupIds)
{
    QStringList out;
    if (!gDbAdo || !lwrecords::IsPlainName(table) || !lwrecords::IsPlainName(groupField))
        return out;
    QString sql = QStringLiteral("Select Email From ") + table;
    if (!groupIds.isEmpty()) {
        QString normalized;
        // Only parts that parse as integers are kept. Example: "3, x,5" gives "In (3,5)". If no
        // part parses, there is no Where clause, and every record's address is read.
        for (const QString &part : groupIds.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            bool ok = false;
            const int id = part.trimmed().toInt(&ok);
            if (ok)
                normalized += (normalized.isEmpty() ? QString() : QStringLiteral(",")) + QString::number(id);
        }
        if (!normalized.isEmpty())
            sql += QStringLiteral(" Where ") + groupField + QStringLiteral(" In (") + normalized + QLatin1Char(')');
    }
    const auto rs = gDbAdo->OpenRs(sql + QStringLiteral(" Order By ID"));
    // A failed read returns an empty list, the same as no addresses.
    if (!rs) {
        docRecordsLog(QStringLiteral("SendEmail"), table, gDbAdo->GetLastError());
        return out;
    }
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QString mail = rs->Fields(0).Text().trimmed();
        if (!mail.isEmpty())
            out << mail;
    }
    return out;
}

bool FileScrappedCopy(int assetId)
{
    if (!gDbAdo)
        return false;
    const auto card = gDbAdo->OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {assetId});
    if (!card || card->IsEOF()) {
        docRecordsLog(QStringLiteral("ProcEquipBF"), QString::number(assetId),
                      card ? QStringLiteral("资产卡片不存在") : gDbAdo->GetLastError());
        return false;
    }
    // The columns the scrapped-asset table shares with the card.
    const auto target = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_BF Where 1=0"));
    if (!target) {
        docRecordsLog(QStringLiteral("ProcEquipBF"), QString::number(assetId), gDbAdo->GetLastError());
        return false;
    }
    QStringList columns;
    QVariantList values;
    for (int c = 0; c < card->FieldCount(); ++c) {
        const QString name = card->Fields(c).Name();
        // Only columns that both tables have, and whose names are plain, are copied.
        if (target->HasField(name) && lwrecords::IsPlainName(name)) {
            columns << name;
            values << card->Fields(c).Value();
        }
    }
    // The copy names its asset, so that it is found when the card is gone.
    if (target->HasField(QStringLiteral("ObjID")) && !columns.contains(QStringLiteral("ObjID"), Qt::CaseInsensitive)) {
        columns << QStringLiteral("ObjID");
        values << assetId;
    }
    DbTransaction tx(*gDbAdo);
    // Rows are deleted under both keys, so an earlier copy under either one is gone before the
    // insert.
    const bool ok = gDbAdo->ExecParams(QStringLiteral("Delete From Equip_BF Where ID=? Or ObjID=?"), {assetId, assetId})
                    && gDbAdo->ExecParams(QStringLiteral("Insert Into Equip_BF (") + columns.join(QLatin1Char(','))
                                              + QStringLiteral(") Values (")
                                              + QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(','))
                                              + QLatin1Char(')'),
                                          values)
                    && tx.commit();
    if (!ok) {
        docRecordsLog(QStringLiteral("ProcEquipBF"), QString::number(assetId), gDbAdo->GetLastError());
        return false;
    }
    return true;
}

bool CalcEquipSBAmount(int assetId, int gridType, int leaveOut, EquipAmounts &out, QString *why)
{
    if (!gDbAdo)
        return false;
    QString failure;
    QString failureShown;  // the cause as the user reads it
    // A failed sum records the error and yields 0. The later sums still run, so the failure is
    // checked once after all of them; the last error wins.
    auto sum = [&](const QString &source, const QString &extra, bool leave, const QVariantList &extraParams) {
        QString sql = QStringLiteral("Select Sum(AmountEx) From ") + source + QStringLiteral(" Where ObjID=? ") + extra;
        QVariantList params{assetId};
        params << extraParams;
        if (leave) {
            sql += QStringLiteral(" And ID<>?");
            params << leaveOut;
        }
        const auto rs = gDbAdo->OpenRsParams(sql, params);
        if (!rs) {
            failure = gDbAdo->GetLastError();
            failureShown = gDbAdo->LastError().userText();
            return 0.0;
        }
        return rs->IsEOF() ? 0.0 : lwconv::leadingNumber(rs->Fields(0).Text());
    };
    // For these grid types the edited row is one of the movement rows, so only they exclude it
    // from the in, out and direct sums.
    const bool ioLeave = leaveOut > 0 && (gridType == 5102 || gridType == 5103 || gridType == 5302 || gridType == 5303);
    const QString io = QStringLiteral("v_Equip_ZCIO");
    const QString byType = QStringLiteral(" And ZCIOType=?");
    EquipAmounts a;
    a.in = sum(io, byType, ioLeave, {QStringLiteral("入库")});
    a.out = sum(io, byType, ioLeave, {QStringLiteral("出库")});
    const double direct = sum(io, byType, ioLeave, {QStringLiteral("直接领用")});
    // Only movements with a non-empty CWCode count as real.
    const QString real = QStringLiteral(" And CWCode<>'' ") + byType;
    // The real sums leave the row out for any positive leaveOut, whatever the grid type.
    a.inReal = sum(io, real, leaveOut > 0, {QStringLiteral("入库")});
    a.outReal = sum(io, real, leaveOut > 0, {QStringLiteral("出库")});
    // Direct issue counts both as received and as issued. Example: in 10, out 3, direct 2, inReal
    // 8 gives in 12, out 5 and stock 3.
    a.in += direct;
    a.out += direct;
    a.stock = a.inReal - a.out;
    a.change = sum(QStringLiteral("v_Equip_ZCBG"), QString(), leaveOut > 0 && gridType == 5107, {});
    a.disposal = sum(QStringLiteral("v_Equip_ZCCZ"), QString(), leaveOut > 0 && gridType == 5105, {});
    a.items = sum(QStringLiteral("Equip_FS"), QString(), leaveOut > 0 && gridType == 5106, {});
    if (!failure.isEmpty()) {
        docRecordsLog(QStringLiteral("CalcEquipSBAmount"), QString::number(assetId), failure);
        if (why)
            *why = QStringLiteral("资产数量重算失败（资产ID %1）：%2").arg(assetId).arg(failureShown);
        return false;
    }
    out = a;
    // Any nonzero leaveOut skips the write. A negative one also sums without leaving any row out.
    if (leaveOut != 0)
        return true; // a validation computes only
    DbTransaction tx(*gDbAdo);
    // The order matters: Amount uses the AmountHB, AmountCZ and AmountBG just written, and SumP
    // uses that Amount.
    const bool ok =
        gDbAdo->ExecParams(QStringLiteral("Update EquipMent Set AmountIn=?, AmountOut=?, AmountInReal=?, AmountOutReal=?, "
                                          "AmountKC=?, AmountBG=?, AmountCZ=?, AmountHB=? Where ID=?"),
                           {a.in, a.out, a.inReal, a.outReal, a.stock, a.change, a.disposal, a.items, assetId})
        && gDbAdo->ExecParams(QStringLiteral("Update EquipMent Set Amount=AmountDJ-AmountHB-AmountCZ-AmountBG Where ID=?"),
                              {assetId})
        && gDbAdo->ExecParams(QStringLiteral("Update EquipMent Set SumP=Amount*Price Where ID=?"), {assetId}) && tx.commit();
    if (!ok) {
        docRecordsLog(QStringLiteral("CalcEquipSBAmount"), QString::number(assetId), gDbAdo->GetLastError());
        if (why)
            *why = QStringLiteral("资产数量重算失败（资产ID %1）：%2").arg(assetId).arg(gDbAdo->LastError().userText());
        return false;
    }
    return true;
}

bool StoreTabGoodsLine(const QString &table, int objId, const clsMtl &line, QString *why)
{
    // Logs under the table and line code, puts the reason into *why when why is given, and returns
    // false.
    const auto fail = [&](const QString &reason) {
        docRecordsLog(QStringLiteral("InsertMtl"), table + QLatin1Char(' ') + line.Code, reason);
        if (why)
            *why = reason;
        return false;
    };
    if (!lwrecords::IsPlainName(table))
        return fail(QStringLiteral("表名【%1】无效").arg(table));
    if (!gDbAdo)
        return fail(QStringLiteral("没有打开的账套"));
    if (objId <= 0)
        return fail(QStringLiteral("没有选定的记录"));
    if (line.Code.trimmed().isEmpty())
        return fail(QStringLiteral("物品没有编码"));
    try {
        DbTransaction tx(*gDbAdo);
        if (!tx.ok())
            return fail(gDbAdo->GetLastError());
        // No row matches, so this only learns the table's columns.
        const auto shape = gDbAdo->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
        if (!shape)
            return fail(gDbAdo->GetLastError());
        if (!shape->HasField(QStringLiteral("ObjID")))
            return fail(QStringLiteral("表【%1】没有 ObjID 列").arg(table));
        const QString codeField = shape->HasField(QStringLiteral("Code")) ? QStringLiteral("Code") : QStringLiteral("CLCode");
        if (!shape->HasField(codeField))
            return fail(QStringLiteral("表【%1】没有编码列").arg(table));
        // If several rows match, the current one is the lowest ID, and only that row is updated.
        const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ObjID=? And ")
                                                 + codeField + QStringLiteral("=? Order By ID"),
                                             {objId, line.Code});
        if (!rs)
            return fail(gDbAdo->GetLastError());
        if (rs->IsEOF()) {
            rs->AddNew();
            rs->Fields(QStringLiteral("ObjID")) = objId;
            rs->Fields(codeField) = line.Code;
        }
        const QList<std::pair<const char *, QVariant>> cols = {
            {"CustomerID", line.CustomerID}, {"Name", line.name},           {"ProductArea", line.ProductArea},
            {"XHType", line.XHType},         {"GroupID", line.GroupID},     {"Unit", line.Unit},
            {"BuyPrice", line.BuyPrice},     {"SalePrice", line.SalePrice}, {"CostPrice", line.CostPrice},
            {"JF", line.JF},                 {"UpAmount", line.UpAmount},   {"DefaultCK", line.DefaultCK},
            {"Remark", line.Remark},         {"AgioFlag", line.AgioFlag},
        };
        // Columns the table lacks are skipped without error.
        for (const auto &[name, value] : cols)
            if (rs->HasField(QString::fromLatin1(name)))
                rs->Fields(QString::fromLatin1(name)) = value;
        rs->Update();
        if (!tx.commit())
            return fail(gDbAdo->GetLastError());
        return true;
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

} // namespace mdlDoc
