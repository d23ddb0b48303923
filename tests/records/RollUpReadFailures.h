#pragma once
// Roll-ups whose read fails, on either engine: each case hides one table the branch reads (renamed away
// and back), and the roll-up must fail with the read's reason and leave the master row as it was, so
// that the save running it rolls back instead of reporting success over totals it never wrote.
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "records/editor/mdlRptRecords.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace lwtest {

struct RollUpReadFailure {
    const char *what;
    const char *branch; // the table whose save runs the roll-up
    int parent, record;
    const char *hidden; // the table the branch cannot read
    const char *master; // a select of the master row's rolled-up columns
};

inline const RollUpReadFailure kRollUpReadFailures[] = {
    {"a contract receipt: the money received (UpdateHTLR)", "HT_SKB", 3, 0, "HT_SKB",
     "Select SumYSMoney, SumWSMoney, LR From HTB Where ID=3"},
    {"a contract payment: the approved payments (UpdateHTLR)", "HT_FKB", 3, 0, "HT_FKB",
     "Select SumFKMoneySQ, SumYFFBF, LR From HTB Where ID=3"},
    {"a contract: its settlements", "HTB", 0, 3, "HT_YJS", "Select SumJSMoney, SumWJSMoney From HTB Where ID=3"},
    {"a contract's progress rows (UpdateJDFK)", "HT_FPGL", 3, 0, "HT_JDGL", "Select SumExec From HTB Where ID=3"},
    {"a contract's costs", "HT_COST", 3, 0, "HT_COST", "Select SumCost From HTB Where ID=3"},
    {"an asset's lending rows", "EQUIP_IO", 1, 0, "Equip_IO", "Select UseState From EquipMent Where ID=1"},
    {"an asset's transfers", "EQUIP_DBGL", 1, 0, "EQUIP_DBGL", "Select UseDepartMent, BGMan From EquipMent Where ID=1"},
    {"an asset's repairs", "EQUIP_WX", 1, 0, "Equip_WX", "Select EditDate From EquipMent Where ID=1"},
    {"a vendor's grades", "VEN_GRADE", 4, 0, "VEN_GRADE", "Select SumGrade From Pub_Vender Where ID=4"},
};

// The rows the cases read: contract 3 of project 2 with figures already rolled up, asset 1 (the caller's),
// vendor 4, each with one sub-record, so that a branch that could read would change its master row.
inline bool rollUpReadFailureRows(const std::function<bool(const QString &)> &exec)
{
    return exec(QStringLiteral("Insert Into HT_XMB (ID, Name, SumExec, SumYSF) Values (2, '项目', 7, 7)"))
        && exec(QStringLiteral("Insert Into HTB (ID, XMID, Code, Name, TotalPrice, AuthMoney, SumYSMoney, SumWSMoney, LR, "
                               "SumFKMoneySQ, SumYFFBF, SumJSMoney, SumWJSMoney, SumExec, SumYSFMoney, SumCost) "
                               "Values (3, 2, 'H3', '合同', 1000, 0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7)"))
        && exec(QStringLiteral("Insert Into HT_SKB (ID, ObjID, SSMoney) Values (1, 3, 400)"))
        && exec(QStringLiteral("Insert Into HT_FKB (ID, ObjID, FKMoneySQ, AuthStatus, FlagE) Values (1, 3, 50, '办理审结', 1)"))
        && exec(QStringLiteral("Insert Into HT_YJS (ID, ObjID, JSMoney) Values (1, 3, 300)"))
        && exec(QStringLiteral("Insert Into HT_JDGL (ID, ObjID, CurExec) Values (1, 3, 20)"))
        && exec(QStringLiteral("Insert Into HT_COST (ID, ObjID, CBMoney) Values (1, 3, 90)"))
        && exec(QStringLiteral("Update EquipMent Set UseState='在用', UseDepartMent='财务部', BGMan='李' Where ID=1"))
        && exec(QStringLiteral("Insert Into Equip_IO (ID, ObjID, JCDate, ZCIOType) Values (1, 1, '2024-01-02', '借出')"))
        && exec(QStringLiteral("Insert Into EQUIP_DBGL (ID, ObjID, DBDate, NewDepartment, NewEmpMan) Values (1, 1, '2024-01-02', '生产部', '王')"))
        && exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXDate, TotalPrice) Values (1, 1, '2024-03-01', 5)"))
        && exec(QStringLiteral("Insert Into Pub_Vender (ID, Code, Name, SumGrade) Values (4, 'V4', '供应商', 7)"))
        && exec(QStringLiteral("Insert Into VEN_GRADE (ID, ObjID, GradeDate, Grade1) Values (1, 4, '2024-01-01', 3)"));
}

inline QString rollUpReadFailureRow(const QString &sql)
{
    auto rs = gDbAdo->OpenRs(sql);
    if (!rs)
        return QStringLiteral("<unreadable: %1>").arg(gDbAdo->GetLastError());
    if (rs->IsEOF())
        return QStringLiteral("<no row>");
    QStringList cells;
    for (int i = 0; i < rs->FieldCount(); ++i)
        cells << rs->Fields(i).Text();
    return cells.join(QLatin1Char('|'));
}

// Runs every case on the open account set (gDbAdo, roll-ups registered); `exec` runs a statement there.
inline void runRollUpReadFailures(const std::function<bool(const QString &)> &exec)
{
    ASSERT_TRUE(rollUpReadFailureRows(exec)) << gDbAdo->GetLastError().toStdString();
    for (const RollUpReadFailure &c : kRollUpReadFailures) {
        SCOPED_TRACE(c.what);
        const QString hidden = QString::fromLatin1(c.hidden);
        const QString master = QString::fromLatin1(c.master);
        const QString before = rollUpReadFailureRow(master);
        ASSERT_TRUE(exec(QStringLiteral("Alter Table %1 Rename To %1_Gone").arg(hidden))) << gDbAdo->GetLastError().toStdString();
        QString why;
        const bool ok = mdlRpt::UpdateRelDataByTable({QString::fromLatin1(c.branch), c.parent, c.record, 0}, &why);
        const QString after = rollUpReadFailureRow(master);
        ASSERT_TRUE(exec(QStringLiteral("Alter Table %1_Gone Rename To %1").arg(hidden))) << gDbAdo->GetLastError().toStdString();
        EXPECT_FALSE(ok) << "a roll-up that could not read reported success";
        EXPECT_TRUE(why.contains(QStringLiteral("读取失败"))) << why.toStdString();
        EXPECT_EQ(after, before);
        // With the table back the same roll-up goes through.
        why.clear();
        EXPECT_TRUE(mdlRpt::UpdateRelDataByTable({QString::fromLatin1(c.branch), c.parent, c.record, 0}, &why)) << why.toStdString();
    }
}

} // namespace lwtest
