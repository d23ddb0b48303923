// What a final approval means for the data, and the approval request of a record saved under an approval
// requirement (HT_Auth). The effects run inside the decision's unit of work: a failing statement makes
// the caller roll the whole decision back.
#include "workflow/mdlDocAuth.h"

#include "bills/mdlJxcLines.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "records/browser/RecordListSql.h"
#include "records/rollups/RollUps.h"

#include <QDateTime>
#include <QStringList>

namespace mdlDoc {

namespace {

// An EOF recordset or a missing field gives empty text and sets *present false, letting callers
// tell an absent column from an empty value.
QString wfEffectText(Recordset &rs, const char *field, bool *present = nullptr)
{
    const QString name = QString::fromLatin1(field);
    const bool here = !rs.IsEOF() && rs.HasField(name);
    if (present)
        *present = here;
    return here ? rs.Text(name) : QString();
}

} // namespace

// Runs the type's data effect, then the JXC table steps. Any failure logs type and id, puts the
// reason in *why and returns false, leaving the rollback to the caller. A type without a case gets
// only the table steps.
bool SaveAuthInfoOneAfter(int recordType, const QString &table, int recordId, QString *why)
{
    if (!gDbAdo) {
        if (why)
            *why = QStringLiteral("没有打开的帐套");
        return false;
    }
    Quarrydb11 &db = *gDbAdo;
    // A given reason is used as is; an empty one is replaced by the database's last error.
    const auto failed = [&db, why, recordType, recordId](const QString &reason) {
        const QString text = reason.isEmpty() ? db.GetLastError() : reason;
        mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("SaveAuthInfoOneAfter"),
                              QStringLiteral("%1 %2").arg(recordType).arg(recordId), text);
        if (why)
            *why = text;
        return false;
    };
    const auto exec = [&db](const QString &sql, const QVariantList &params) { return db.ExecParams(sql, params); };
    // The record is read from the caller's table only when IsPlainName accepts the name, since it
    // is pasted into the SQL; a null result counts as a failure in the callers.
    const auto ownRow = [&db, &table, recordId]() -> std::shared_ptr<Recordset> {
        if (!lwrecords::IsPlainName(table))
            return nullptr;
        return db.OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {recordId});
    };
    // Recomputes a card's SumP from its own Amount and Price, for the cards that 5105 and 5106
    // touch.
    const QString setCardSum = QStringLiteral("Update EquipMent Set SumP=Amount*Price Where ID=?");
    switch (recordType) {
    case 4249: {
        const auto rs = db.OpenRsParams(QStringLiteral("Select ObjID From HT_FKB Where ID=?"), {recordId});
        if (!rs)
            return failed(QString());
        // The contract is the HT_FKB row's ObjID; a missing row passes contract 0 on to
        // UpdateHTLR.
        const int contract = rs->IsEOF() ? 0 : lwconv::leadingLongOrZero(wfEffectText(*rs, "ObjID"));
        QString reason;
        if (!mdlControl::UpdateHTLR(contract, &reason))
            return failed(reason);
        break;
    }
    case 5101:
        // AmountDJ takes the card's Amount.
        if (!exec(QStringLiteral("Update EquipMent Set AmountDJ=Amount Where ID=?"), {recordId}))
            return failed(QString());
        break;
    case 5105: {
        const auto rs = ownRow();
        if (!rs)
            return failed(QString());
        // The card to recompute is the approved row's ObjID; a missing row does nothing.
        if (!rs->IsEOF() && !exec(setCardSum, {lwconv::leadingLongOrZero(wfEffectText(*rs, "ObjID"))}))
            return failed(QString());
        break;
    }
    case 5106: {
        // Each Equip_FS row under this record (by PID) has its card recomputed; the first failed
        // update stops the loop.
        const auto rs = db.OpenRsParams(QStringLiteral("Select ObjID From Equip_FS Where PID=?"), {recordId});
        if (!rs)
            return failed(QString());
        for (; !rs->IsEOF(); rs->MoveNext())
            if (!exec(setCardSum, {lwconv::leadingLongOrZero(wfEffectText(*rs, "ObjID"))}))
                return failed(QString());
        break;
    }
    case 5301:
        // All items of the record (Equip_MX.ObjID) are marked 完成 and 入库.
        if (!exec(QStringLiteral("Update Equip_MX Set DBState=?, LYType=? Where ObjID=?"),
                  {QStringLiteral("完成"), QStringLiteral("入库"), recordId}))
            return failed(QString());
        break;
    case 5302:
    case 5303: {
        const auto rs = ownRow();
        if (!rs)
            return failed(QString());
        // Unlike 5105, a missing record here fails with its own message naming table and id.
        if (rs->IsEOF())
            return failed(QStringLiteral("记录不存在：%1 %2").arg(table).arg(recordId));
        const QList<qint64> ids = lwworkflow::ParseMXList(wfEffectText(*rs, "MXList"));
        // No listed item: nothing to move.
        if (ids.isEmpty())
            break;
        const int asset = lwconv::leadingLongOrZero(wfEffectText(*rs, "ObjID"));
        // One placeholder per listed id: ids 7 and 9 give "Where ObjID=? And ID In (?,?)", and
        // update appends the asset, 7 and 9 after the set values.
        QStringList marks;
        QVariantList idValues;
        for (qint64 id : ids) {
            marks << QStringLiteral("?");
            idValues << id;
        }
        const QString where = QStringLiteral(" Where ObjID=? And ID In (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
        // values is taken by copy, so each call starts from its own set values before the asset
        // and ids are appended.
        const auto update = [&](const QString &sets, QVariantList values) {
            values << asset << idValues;
            return exec(QStringLiteral("Update Equip_MX Set ") + sets + where, values);
        };
        bool hasIn = false, hasAddress = false, hasType = false;
        const QString in = wfEffectText(*rs, "InCK", &hasIn);
        const QString address = wfEffectText(*rs, "Address", &hasAddress);
        const QString type = wfEffectText(*rs, "LYType", &hasType);
        // An update that needs a column the record lacks is left out.
        if (recordType == 5302) {
            // 5302 moves location only when the record has both InCK and Address, setting both in
            // one statement.
            if (hasIn && hasAddress && !update(QStringLiteral("CKName=?, Address=?"), {in, address}))
                return failed(QString());
            break;
        }
        // 5303 sets each location column the record has in its own statement and always marks the
        // items 完成; the chain stops at the first failed update.
        if ((hasIn && !update(QStringLiteral("CKName=?"), {in}))
            || (hasAddress && !update(QStringLiteral("Address=?"), {address}))
            || (hasType && !update(QStringLiteral("LYType=?"), {type}))
            || !update(QStringLiteral("DBState=?"), {QStringLiteral("完成")}))
            return failed(QString());
        break;
    }
    default:
        break;
    }
    // JXC_Order and JXC_IOCK rows get CheckFlag=1 whatever their record type.
    if ((table == QLatin1String("JXC_Order") || table == QLatin1String("JXC_IOCK"))
        && !exec(QStringLiteral("Update ") + table + QStringLiteral(" Set CheckFlag=1 Where ID=?"), {recordId}))
        return failed(QString());
    if (table == QLatin1String("JXC_IOCK")) {
        // An approved return is audited: it holds to its source bills as a return audited in its window does.
        const auto rs = db.OpenRsParams(QStringLiteral("Select Code From JXC_IOCK Where ID=?"), {recordId});
        if (!rs)
            return failed(QString());
        mdlJxc::BillError error;
        // The return check runs in the same unit of work after CheckFlag is set; a bill not found
        // skips it.
        if (!rs->IsEOF() && !mdlJxc::CheckReturnQuantities(db, rs->Fields(0).Text(), &error))
            return failed(error.text);
    }
    return true;
}

bool AddEditAuthList(int recordType, const QString &caption, const QString &table, Recordset &record)
{
    // Without a database, on an EOF record or one with no ID field nothing is written and false is
    // returned.
    if (!gDbAdo || record.IsEOF() || !record.HasField(QStringLiteral("ID")))
        return false;
    Quarrydb11 &db = *gDbAdo;
    const int recordId = lwconv::leadingLongOrZero(record.Text(QStringLiteral("ID")));
    QStringList sets{QStringLiteral("OrderType=?"), QStringLiteral("OrderCaption=?"), QStringLiteral("TableName=?"),
                     QStringLiteral("OrderID=?")};
    QVariantList values{recordType, caption, table, recordId};
    // Text columns are copied only when the record has them; absent ones keep what HT_Auth already
    // holds.
    static const char *const texts[] = {"Cont", "BillMan", "HTCode", "ProjName", "BillCode",
                                        "FileName", "RelPath", "FilePath", "FileExt"};
    for (const char *column : texts) {
        const QString name = QString::fromLatin1(column);
        if (record.HasField(name)) {
            sets << name + QStringLiteral("=?");
            values << record.Text(name);
        }
    }
    if (record.HasField(QStringLiteral("BillDate"))) {
        const auto date = lwconv::dateFromText(record.Text(QStringLiteral("BillDate")));
        sets << QStringLiteral("BillDate=?");
        // An unreadable BillDate is stored as the current time.
        values << (date ? *date : QDateTime::currentDateTime());
    }
    for (const char *column : {"ObjID", "FileLength"}) {
        const QString name = QString::fromLatin1(column);
        if (record.HasField(name)) {
            sets << name + QStringLiteral("=?");
            // ObjID and FileLength are stored as integers read from their leading number.
            values << qint64(lwconv::leadingNumber(record.Text(name)));
        }
    }
    const auto failed = [&db](const QString &context) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("AddEditAuthList"), context, db.GetLastError());
        return false;
    };
    // Lookup, insert and update share one transaction; an early return on failure leaves it
    // uncommitted.
    DbTransaction tx(db);
    if (!tx.ok())
        return failed(QString());
    const auto rs = db.OpenRsParams(QStringLiteral("Select ID From HT_Auth Where OrderID=? And OrderType=?"),
                                    {recordId, recordType});
    if (!rs)
        return failed(QString());
    // An existing request keeps its id; only a new one takes the next.
    qint64 id = rs->IsEOF() ? 0 : lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")));
    if (id == 0) {
        // A new request is inserted with its keys only, then filled by the same update as an
        // existing one; NextId giving 0 or less fails with context "id".
        id = db.NextId(QStringLiteral("HT_Auth"));
        if (id <= 0 || !db.ExecParams(QStringLiteral("Insert Into HT_Auth (ID, OrderID, OrderType) Values (?, ?, ?)"),
                                      {id, recordId, recordType}))
            return failed(QStringLiteral("id"));
    }
    values << id;
    if (!db.ExecParams(QStringLiteral("Update HT_Auth Set ") + sets.join(QStringLiteral(", ")) + QStringLiteral(" Where ID=?"),
                       values))
        return failed(sets.join(QLatin1Char(',')));
    // A failed commit is logged with context "commit" and returns false.
    return tx.commit() || failed(QStringLiteral("commit"));
}

} // namespace mdlDoc
