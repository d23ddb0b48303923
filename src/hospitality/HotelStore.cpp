#include "hospitality/HotelStore.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <exception>

namespace mdlHotel {

namespace {

struct StepFailed {
    QString why;
};

void check(bool ok, Quarrydb11 &db)
{
    if (!ok)
        throw StepFailed{db.GetLastError()};
}

}  // namespace

bool HotelAddYJ(Quarrydb11 &db, clsHotel &receipt, const QString &relBillCode, QString *why, const QDateTime &now)
{
    const QDateTime t = now.isValid() ? now : QDateTime::currentDateTime();
    const clsHotel before = receipt;
    DbTransaction tx(db);
    try {
        if (!tx.ok())
            throw StepFailed{db.GetLastError()};
        check(db.ExecParams(QStringLiteral("Delete From Hotel_YJGL Where BillCode=?"), {receipt.BillCode}), db);
        const qint64 id = db.NextId(QStringLiteral("Hotel_YJGL"));
        if (id <= 0)
            throw StepFailed{db.GetLastError()};
        auto rs = db.OpenRs(QStringLiteral("Select * From Hotel_YJGL Where 1=-1"));
        check(bool(rs), db);
        rs->AddNew();
        receipt.Serial(false, *rs, t);
        rs->Fields(QStringLiteral("ID")).SetValue(id);
        rs->Fields(QStringLiteral("RelBillCode")).SetValue(relBillCode);
        rs->Fields(QStringLiteral("TotalPrice")).SetValue(receipt.YJMoney);
        if (receipt.YJMoney < 0 || receipt.SKMode.isEmpty())
            rs->Fields(QStringLiteral("SKMode")).SetValue(QStringLiteral("现金"));
        rs->Fields(QStringLiteral("BillDate")).SetValue(lwconv::dateText(t));
        rs->Update();
        check(db.ExecParams(QStringLiteral("Update Hotel_BKKD Set YZDays=YZDays+? Where BillCode=?"),
                            {receipt.XZDays, relBillCode}),
              db);
        auto sum = db.OpenRsParams(QStringLiteral("Select Sum(TotalPrice) From Hotel_YJGL Where RelBillCode=?"), {relBillCode});
        check(bool(sum), db);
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

}  // namespace mdlHotel
