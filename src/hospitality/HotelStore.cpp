/*
 * Writes a hotel bill's deposit, consumption lines and minimum-consumption top-up line, recomputes
 * the bill's totals, and frees objects whose cleaning time has passed. The multi-step writers run
 * inside a DbTransaction. Each step goes through check, which throws StepFailed with the
 * database's last error. The catch rolls back, writes an error-log line under "mdlHotel" and
 * returns false with a prefixed reason in *why. calcHotel is shared by CalcHotel and SaveXFMX, so
 * SaveXFMX rewrites the totals in the same transaction as the lines. The top-up functions open no
 * transaction of their own.
 */
#include "hospitality/HotelStore.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtlStock.h"
#include "hospitality/HotelLines.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QSet>

#include <exception>

namespace mdlHotel {

namespace {

// Carries the reason of a failed step from check or a helper's message up to the function's catch.
struct StepFailed {
    QString why;
};

void check(bool ok, Quarrydb11 &db)
{
    if (!ok)
        throw StepFailed{db.GetLastError()};
}

}  // namespace

// Replaces the receipt's deposit row and folds it into the related bill: it adds XZDays to the
// bill's YZDays, then re-sums all deposits of that bill into YJMoney.
bool HotelAddYJ(Quarrydb11 &db, clsHotel &receipt, const QString &relBillCode, QString *why, const QDateTime &now)
{
    const QDateTime t = now.isValid() ? now : QDateTime::currentDateTime();
    // The copy restores the receipt on failure, because YJMoney is overwritten by the re-sum
    // below.
    const clsHotel before = receipt;
    DbTransaction tx(db);
    try {
        if (!tx.ok())
            throw StepFailed{db.GetLastError()};
        // Deleting the receipt's row first lets saving the same receipt again replace it rather
        // than add a second row to the sum.
        check(db.ExecParams(QStringLiteral("Delete From Hotel_YJGL Where BillCode=?"), {receipt.BillCode}), db);
        const qint64 id = db.NextId(QStringLiteral("Hotel_YJGL"));
        if (id <= 0)
            throw StepFailed{db.GetLastError()};
        // The impossible condition opens an empty recordset that still carries the table's columns
        // for AddNew.
        auto rs = db.OpenRs(QStringLiteral("Select * From Hotel_YJGL Where 1=-1"));
        check(bool(rs), db);
        rs->AddNew();
        // Serial writes the receipt's own fields first; the fields set after it override what it
        // wrote.
        receipt.Serial(false, *rs, t);
        rs->Fields(QStringLiteral("ID")).SetValue(id);
        rs->Fields(QStringLiteral("RelBillCode")).SetValue(relBillCode);
        rs->Fields(QStringLiteral("TotalPrice")).SetValue(receipt.YJMoney);
        // A negative deposit, a refund, or one without a mode is stored as 现金; for example −100 by
        // card is saved as 现金.
        if (receipt.YJMoney < 0 || receipt.SKMode.isEmpty())
            rs->Fields(QStringLiteral("SKMode")).SetValue(QStringLiteral("现金"));
        rs->Fields(QStringLiteral("BillDate")).SetValue(lwconv::dateText(t));
        rs->Update();
        check(db.ExecParams(QStringLiteral("Update Hotel_BKKD Set YZDays=YZDays+? Where BillCode=?"),
                            {receipt.XZDays, relBillCode}),
              db);
        auto sum = db.OpenRsParams(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL Where RelBillCode=?"), {relBillCode});
        check(bool(sum), db);
        // The sum includes the new row: earlier deposits of 300 plus this 200 give 500, written
        // into both the receipt and the related bill.
        if (!sum->IsEOF()) {
            receipt.YJMoney = lwconv::leadingNumber(sum->Fields(0).Text());
            check(db.ExecParams(QStringLiteral("Update Hotel_BKKD Set YJMoney=? Where BillCode=?"), {receipt.YJMoney, relBillCode}),
                  db);
        }
        if (!tx.commit())
            throw StepFailed{db.GetLastError()};
        return true;
    } catch (const StepFailed &e) {
        tx.rollback();
        receipt = before;
        mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QStringLiteral("HotelAddYJ"), QString(), e.why);
        if (why)
            *why = QStringLiteral("押金没有保存：") + e.why;
        return false;
    } catch (const std::exception &e) {
        tx.rollback();
        receipt = before;
        mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QStringLiteral("HotelAddYJ"), QString(), QString::fromUtf8(e.what()));
        if (why)
            *why = QStringLiteral("押金没有保存：") + QString::fromUtf8(e.what());
        return false;
    }
}

namespace {

// Totals come from v_HotelXF: TotalPrice is the sum of SumP and TotalSumHK the sum of Amount ×
// OriginPrice. The bill row is updated only when the query returns a row, while the record always
// receives the values, which stay 0 otherwise.
void calcHotel(Quarrydb11 &db, const QString &billCode, clsHotel *record)
{
    auto rs = db.OpenRsParams(QStringLiteral("Select Sum(SumP) As SumPrice, Sum(Amount*OriginPrice) As SumHK From v_HotelXF "
                                             "Where BillCode=?"),
                              {billCode});
    check(bool(rs), db);
    double price = 0;
    double hk = 0;
    if (!rs->IsEOF()) {
        price = lwconv::leadingNumber(rs->Fields(0).Text());
        hk = lwconv::leadingNumber(rs->Fields(1).Text());
        check(db.ExecParams(QStringLiteral("Update Hotel_BKKD Set TotalSumHK=?, TotalPrice=? Where BillCode=?"), {hk, price, billCode}),
              db);
    }
    if (record) {
        record->TotalPrice = price;
        record->TotalSumHK = hk;
    }
}

// Returns false so that callers can return its result directly after logging.
bool failed(const char *procedure, const QString &text, QString *why, const QString &prefix)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QString::fromLatin1(procedure), QString(), text);
    if (why)
        *why = prefix + text;
    return false;
}

}  // namespace

bool CalcHotel(Quarrydb11 &db, const QString &billCode, clsHotel *record, QString *why)
{
    try {
        calcHotel(db, billCode, record);
        return true;
    } catch (const StepFailed &e) {
        return failed("CalcHotel", e.why, why, QStringLiteral("消费金额没有重新计算："));
    } catch (const std::exception &e) {
        return failed("CalcHotel", QString::fromUtf8(e.what()), why, QStringLiteral("消费金额没有重新计算："));
    }
}

// Replaces all consumption lines of a bill in one transaction, updates the rotation, room-state
// and stock effects of each line, and recomputes the bill's totals before committing.
bool SaveXFMX(Quarrydb11 &db, const QList<clsMtl *> &lines, const clsHotel &bill, QString *why, const QString &roomTable)
{
    const QString prefix = QStringLiteral("消费明细没有保存：");
    DbTransaction tx(db);
    try {
        if (!tx.ok())
            throw StepFailed{db.GetLastError()};
        check(db.ExecParams(QStringLiteral("Delete From Hotel_XFMX Where BillCode=?"), {bill.BillCode}), db);
        // One call reserves an id for every line: three lines with firstId 41 get 41, 42 and 43.
        // An empty list draws no id and only deletes the lines and recomputes the totals.
        const qint64 firstId = lines.isEmpty() ? 0 : db.NextId(QStringLiteral("Hotel_XFMX"), QString(), int(lines.size()));
        if (!lines.isEmpty() && firstId <= 0)
            throw StepFailed{db.GetLastError()};
        auto rs = db.OpenRs(QStringLiteral("Select * From Hotel_XFMX Where 1=-1"));
        check(bool(rs), db);
        // The column plan is built once from the empty recordset and reused for every line.
        const auto plan = clsMtl::SerialPlan(*rs);
        QSet<QString> goods;
        for (int i = 0; i < lines.size(); ++i) {
            clsMtl &line = *lines[i];
            line.PrintFlag = line.IsSaved ? 1 : 0;
            // The incoming OrderNo is kept as the rotation for UpdateJSRota before the lines are
            // renumbered from 1.
            const int rotation = line.OrderNo;
            line.ID = int(firstId + i);
            line.BillCode = bill.BillCode;
            line.BillMan = gCurUserName;
            line.CKName = gDftCK;
            line.OrderNo = i + 1;
            rs->AddNew();
            // Any column that Serial refuses aborts the whole save; the message names the row
            // starting from 1.
            const QStringList refused = line.Serial(false, *rs, *plan);
            if (!refused.isEmpty())
                throw StepFailed{QStringLiteral("第%1行的%2不能保存").arg(i + 1).arg(refused.join(QStringLiteral("、")))};
            rs->Update();
            if (line.MtlType == 1) {
                QString rotaWhy;
                // Only lines not saved before update the rotation, so saving the bill again does
                // not count them twice.
                if (!line.IsSaved && !UpdateJSRota(db, line.CodeEx, rotation, line.CusText1, &rotaWhy))
                    throw StepFailed{rotaWhy};
            } else if (line.MtlType == 2) {
                // roomTable is placed into the statement text. A room is taken only while its
                // State is 0, and a room that is already taken is left as it is without failing
                // the save.
                check(db.ExecParams(QStringLiteral("Update ") + roomTable + QStringLiteral(" Set State=1, BillCode=? Where Code=? And State=0"),
                                    {bill.BillCode, line.Code}),
                      db);
            } else if (!line.Code.isEmpty()) {
                goods.insert(line.Code);
            }
        }
        // Goods codes are collected in a set, so each item's stock is recounted once however many
        // lines it has.
        for (const QString &code : goods) {
            QString stockWhy;
            if (!mdlMtl::UpdateCKAmount(db, gDftCK, code, &stockWhy))
                throw StepFailed{stockWhy};
        }
        calcHotel(db, bill.BillCode, nullptr);
        if (!tx.commit())
            throw StepFailed{db.GetLastError()};
        // The lines are marked saved only after commit, so after a failed save a retry still
        // treats them as new.
        for (clsMtl *line : lines)
            line->IsSaved = true;
        return true;
    } catch (const StepFailed &e) {
        tx.rollback();
        return failed("SaveXFMX", e.why, why, prefix);
    } catch (const std::exception &e) {
        tx.rollback();
        return failed("SaveXFMX", QString::fromUtf8(e.what()), why, prefix);
    }
}

// Writes the minimum-consumption top-up line: it updates the bill's existing one or adds a new
// one, at quantity 1 and agio 1, priced at the difference, for example MinConsume 300 − TotalPrice
// 220 = 80.
bool AddMinConsumeLine(Quarrydb11 &db, const clsHotel &hotel, const QString &user, QString *why)
{
    const QString name = QString::fromUtf16(kMinConsumeLineName);
    try {
        // The top-up line only: a room line is never taken for it, whatever its name (as when deleting).
        auto rs = db.OpenRsParams(QStringLiteral("Select * From Hotel_XFMX Where CLCode=? And BillCode=? And IsRoom=0 And CLName=?"),
                                  {hotel.Code, hotel.BillCode, name});
        check(bool(rs), db);
        // A new id is drawn on every call and written into the row, including an existing one.
        const qint64 id = db.NextId(QStringLiteral("Hotel_XFMX"));
        if (id <= 0)
            throw StepFailed{db.GetLastError()};
        if (rs->IsEOF())
            rs->AddNew();
        clsMtl line;
        line.ID = int(id);
        line.Code = hotel.Code;
        line.name = name;
        line.BillCode = hotel.BillCode;
        line.BillMan = user;
        line.SetAgio(1);
        line.SetOriginPrice(hotel.MinConsume - hotel.TotalPrice);
        line.SetAmount(1);
        const QStringList refused = line.Serial(false, *rs);
        if (!refused.isEmpty())
            throw StepFailed{QStringLiteral("列【%1】没有写入").arg(refused.join(QLatin1Char(',')))};
        rs->Update();  // throws when the row is refused
        return true;
    } catch (const StepFailed &e) {
        return failed("AddMinConsumeLine", e.why, why, QStringLiteral("最低消费补差价没有写入："));
    } catch (const std::exception &e) {
        return failed("AddMinConsumeLine", QString::fromUtf8(e.what()), why, QStringLiteral("最低消费补差价没有写入："));
    }
}

// Deletes with the same filter as AddMinConsumeLine's lookup, so room lines are never removed.
bool DelMinConsumeLine(Quarrydb11 &db, const clsHotel &hotel, QString *why)
{
    if (db.ExecParams(QStringLiteral("Delete From Hotel_XFMX Where CLCode=? And BillCode=? And IsRoom=0 And CLName=?"),
                      {hotel.Code, hotel.BillCode, QString::fromUtf16(kMinConsumeLineName)}))
        return true;
    return failed("DelMinConsumeLine", db.GetLastError(), why, QStringLiteral("最低消费补差价没有删除："));
}

}  // namespace mdlHotel

namespace mdlHotel {

// Returns the codes actually freed. The wait is the leading number of cleaningMinutes: with "30",
// a room whose latest departure ended at 10:00 is due from 10:30 on.
QStringList ReleaseCleanedObjects(Quarrydb11 &db, const QString &objTable, const QString &cleaningMinutes, const QDateTime &now,
                                  QString *why)
{
    const double minutes = lwconv::leadingNumber(cleaningMinutes);
    const QDateTime t = now.isValid() ? now : QDateTime::currentDateTime();
    const auto failed = [&](const QString &reason) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QStringLiteral("ReleaseCleanedObjects"), objTable, reason);
        if (why)
            *why = QStringLiteral("清洁完毕的房间没有恢复为可供：") + reason;
        return QStringList();
    };
    // The objects in cleaning with their last checkout (the latest end among their bills that have left), in one
    // read: the desk looks once a minute, and mostly nothing is due, so nothing is locked for writing then.
    // The table is one of the desk's fixed object tables, never user text.
    QStringList due;
    {
        auto rs = db.OpenRsParams(QStringLiteral("Select O.Code, Max(B.EndDate) From ") + objTable +
                                      QStringLiteral(" As O Left Join Hotel_BKKD As B On B.Code=O.Code And B.RZState=? "
                                                     "Where O.State=3 Group By O.Code Order By O.Code"),
                                  {QStringLiteral("已经离店")});
        // A failed read returns an empty list, just as when nothing is due; only *why and the
        // error log tell the two apart.
        if (!rs)
            return failed(db.GetLastError());
        for (; !rs->IsEOF(); rs->MoveNext()) {
            // A row whose date text does not parse stays in cleaning.
            const std::optional<QDateTime> left = lwconv::dateFromText(rs->Fields(1).Text());
            if (left && left->addSecs(qint64(minutes * 60)) <= t)
                due << rs->Fields(0).Text();
        }
    }
    // When nothing is due, no transaction is opened.
    if (due.isEmpty())
        return {};
    // Freed together; a room another desk changed meanwhile is no longer in cleaning and stays as it is.
    QStringList freed;
    DbTransaction tx(db);
    try {
        if (!tx.ok())
            throw StepFailed{db.GetLastError()};
        for (const QString &code : std::as_const(due)) {
            // Only rows still in cleaning are changed; RowsAffected leaves out rooms that another
            // desk changed after the read.
            check(db.ExecParams(QStringLiteral("Update ") + objTable + QStringLiteral(" Set State=0 Where Code=? And State=3"), {code}), db);
            if (db.RowsAffected() > 0)
                freed << code;
        }
        if (!tx.commit())
            throw StepFailed{db.GetLastError()};
        return freed;
    } catch (const StepFailed &e) {
        tx.rollback();
        return failed(e.why);
    }
}

}  // namespace mdlHotel
