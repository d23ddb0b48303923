// A user's unit of work killed at the n-th file write inside it (a crash or a power cut), for a sample of
// n over all its writes (every n with LW_FAULT_EVERY=1): after a normal restart the asset cards and the
// records agree, as a whole before the work or as a whole after it, and every database passes its
// integrity check.
// - a completed transfer (6053) saved through the record editor, its roll-up moving two cards to another
//   department and keeper;
// - the monthly depreciation run over the cards (header, lines, cost rows); after the restart the month is
//   booked again once, with one header.
// - a goods code change carried into the open bill lines, the bill of materials, the price list and the
//   stock rows (renamed with their limits, both codes recounted).
// - the import of a goods exchange file replacing the groups, goods and bill of materials.
// - an import of 1,000 cards from an .xlsx, and the re-import of an exported asset list with new ids and its
//   links; the source file stays as it was.
// - a code list switched to tree form on an account set whose list table lacks the column: the column and
//   the list's form together, the entries' ParentID values kept.
// The same units of work on a disk that fills up inside them. Each area adds its scenarios to the table
// (and the child's, tests/faults/scenarios/).
#include "FaultRun.h"

#include <QCryptographicHash>
#include <QFile>
#include <QtGlobal>

#include <gtest/gtest.h>

#include <cstdio>
#include <utility>

namespace {

struct FaultScenario {
    const char *name;
    const char *mode;
    // What must move together: the cards and the records the unit of work writes, without the columns that
    // hold the clock (record dates, makers' times).
    const char *state;
    // What the completed unit of work shows (a part of `state` that proves its roll-up ran).
    const char *done;
    const char *doneExpected;
    // A file the unit of work reads (below the program folder) that must stay as it was, whatever happens.
    const char *unchangedFile = nullptr;
};

QByteArray fileHash(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArray("<missing>");
    QCryptographicHash h(QCryptographicHash::Sha256);
    h.addData(&f);
    return h.result().toHex();
}

QString unchangedPath(const lwtest::FaultInstall &install, const FaultScenario &sc)
{
    return install.prog() + QLatin1Char('/') + QString::fromLatin1(sc.unchangedFile);
}

const FaultScenario kFaultScenarios[] = {
    {"transfer saved through the record editor", "transfer",
     "Select 'card', ID, UseDepartMent, BGMan, DBState From EquipMent Where Code Like 'FT%' "
     "Union All Select 'record', M.ID, M.NewDepartMent, M.NewBGMan, M.DBState From Equip_DBM M "
     "Union All Select 'line', D.PID, D.ObjID, D.Code, '' From Equip_DBD D Order By 1, 2, 3",
     "Select Group_Concat(UseDepartMent || '/' || BGMan, ',') From (Select * From EquipMent Where Code Like 'FT%' Order By ID)",
     "二部/王五,二部/王五,一部/张三"},
    {"monthly depreciation run", "depreciation",
     "Select 'header', ZJYear, ZJMonth, '', '' From Equip_ZJB "
     "Union All Select 'line', ObjID, PID, printf('%.4f', CurMonthZJVal), printf('%.4f', LjZjVal) From Equip_ZJDetail "
     "Union All Select 'cost', ObjID, ZJID, printf('%.4f', ZJF), FYLY From Equip_FY "
     "Union All Select 'card', ID, UseDepartMent, printf('%.2f', OriginValue), '' From EquipMent Where Code Like 'FT%' "
     "Order By 1, 2, 3",
     "Select (Select Count(*) From Equip_ZJB Where ZJYear=2026 And ZJMonth=6) || '/' || (Select Count(*) From Equip_ZJDetail) "
     "|| '/' || (Select Count(*) From Equip_FY Where FYLY='折旧费')",
     "1/3/3"},
    {"automatic scrapping", "scrapping", "Select ID, UseState From EquipMent Order By ID",
     "Select Count(*) From EquipMent Where Code Like 'FJB%' And UseState='已报废'", "40"},
    {"rent of rented lendings", "rent", "Select ID, printf('%.2f', SumRent) From Equip_IO Order By ID",
     "Select printf('%.2f', Sum(SumRent)) From Equip_IO Where ObjID=9300", "59250.00"},
    {"asset items of a registration", "items", "Select ID, ObjID, BarCode From Equip_MX Order By ID",
     "Select Count(*) || '/' || Min(BarCode) || '/' || Max(BarCode) From Equip_MX Where ObjID=9400", "30/FJI001/FJI030"},
    {"lease states", "leases", "Select Code, ZLState From HT_ZWB Order By Code",
     "Select Group_Concat(ZLState, ',') From (Select ZLState From HT_ZWB Where Code In ('FJZ01','FJZ02','FJZ03') Order By Code)",
     "出租,承租,未租"},
    {"ages and years of service", "ages", "Select ID, Age, WorkYears From Rs_Employee Order By ID",
     "Select Age || '/' || Cast(WorkYears As Integer) From Rs_Employee Where ID=9601", "55/25"},
    {"import of 1,000 cards from an .xlsx", "import",
     "Select 'card', Count(*), Min(ID), Max(ID), printf('%.2f', Sum(Price)) From EquipMent Where Code Like 'XI%'",
     "Select Count(*) From EquipMent Where Code Like 'XI%'", "1000", "fault-import.xlsx"},
    {"re-import of an exported asset list (groups, cards, items)", "reimport",
     "Select 'group', Count(*), Min(ID), Max(ID), Sum(ParentID) From Equip_Group Where Name Like 'XR%' "
     "Union All Select 'card', Count(*), Min(ID), Max(ID), Sum(GroupID) From EquipMent Where Code Like 'XR%' "
     "Union All Select 'item', Count(*), Min(ID), Max(ID), Sum(ObjID) From Equip_MX Where BarCode Like 'XRB%'",
     "Select (Select Count(*) From EquipMent E Join Equip_Group G On G.ID=E.GroupID Where E.Code Like 'XR%' And G.Name Like 'XR%') "
     "|| '/' || (Select Count(*) From Equip_MX M Join EquipMent E On E.ID=M.ObjID Where M.BarCode Like 'XRB%' And E.Code Like 'XR%') "
     "|| '/' || (Select Count(*) From Equip_Group C Join Equip_Group P On P.ID=C.ParentID Where C.Name Like 'XR组%' And P.Name Like 'XR%')",
     "500/500/19", "fault-reimport.db"},
    {"goods code carried into open bills, bill of materials and stock", "goodscode",
     "Select 'line', ID, CLCode, CLName, '' From JXC_IOCKCJB Where BillCode Like 'FG%' "
     "Union All Select 'stock', CKName, CLCode, printf('%.2f', Amount), printf('%.2f/%.2f', UpAmount, DownAmount) From JXC_CKCJB "
     "Where CLCode Like 'FG%' "
     "Union All Select 'bom', ID, Code, Name, ParentCode From SC_BOM Where ParentCode Like 'FG%' "
     "Union All Select 'price', ID, Code, '', '' From Pub_CJPrice Where Code Like 'FG%' Order By 1, 2, 3",
     "Select Group_Concat(CLCode || ':' || printf('%.0f', Amount) || '/' || printf('%.0f', UpAmount), ',') From "
     "(Select * From JXC_CKCJB Where CLCode Like 'FG%' Order By CLCode)",
     "FG01:3/0,FG01-N:5/50"},
    {"import of a goods exchange file", "goodsimport",
     "Select 'goods', ID, Code, Name, GroupID From Pub_CJB Union All Select 'group', ID, Code, Name, ParentID From Pub_CJGroup "
     "Union All Select 'bom', ID, ParentCode, Code, printf('%.2f', Amount) From SC_BOM Order By 1, 2",
     "Select Group_Concat(Code, ',') From (Select Code From Pub_CJB Where Code Like 'FI%' Order By Code)", "FI01,FI02"},
    {"code list switched to tree form on an old schema", "treeform",
     "Select (Select Group_Concat(ID || ':' || ParentID, ',') From (Select * From Pub_TypeDetail Where ObjID=9700 Order By ID)), "
     "* From Pub_TypeList Where ID=9700",
     "Select (Select Count(*) From pragma_table_info('Pub_TypeList') Where name='IsTree') || '/' || "
     "(Select Group_Concat(ParentID, ',') From (Select * From Pub_TypeDetail Where ObjID=9700 Order By ID))",
     "1/0,0,9701"},
};

class FaultScenarios : public ::testing::TestWithParam<FaultScenario> {};

TEST_P(FaultScenarios, KilledInsideTheUnitOfWorkTheCardsAndRecordsAgreeAfterARestart)
{
    const FaultScenario &sc = GetParam();
    const QString mode = QString::fromLatin1(sc.mode);
    const QString stateSql = QString::fromUtf8(sc.state);
    const QString doneSql = QString::fromUtf8(sc.done);

    // The clean run: the state before and after the unit of work.
    lwtest::FaultInstall clean;
    const lwtest::ChildRun fixture = clean.runScenario(mode, 0, true);
    ASSERT_TRUE(fixture.opened()) << fixture.output.toStdString();
    const QString before = clean.queryAccount(stateSql);
    const lwtest::ChildRun work = clean.runScenario(mode);
    ASSERT_TRUE(work.opened()) << work.output.toStdString();
    ASSERT_TRUE(work.scenarioSaved) << work.output.toStdString();
    ASSERT_GT(work.scenarioCalls, 0) << work.output.toStdString();
    const QString after = clean.queryAccount(stateSql);
    ASSERT_EQ(clean.queryAccount(doneSql).toStdString(), sc.doneExpected) << after.toStdString();
    ASSERT_NE(before, after);

    const QList<long> sample = lwtest::faultPointsToTry(lwtest::faultSample(work.scenarioCalls, 12), work.scenarioCalls);
    std::printf("%s: %ld file writes inside the unit of work, killed at %lld of them, %d lanes\n", sc.name,
                work.scenarioCalls, static_cast<long long>(sample.size()), lwtest::faultLanes());
    // Every point has an installation of its own: the points run side by side.
    lwtest::faultInParallel(int(sample.size()), [&](int i) {
        const long n = sample.at(i);
        SCOPED_TRACE(testing::Message() << "killed at write " << n << " of " << work.scenarioCalls
                                        << " (LW_FAULT_POINTS=" << n << " tries it alone)");
        lwtest::FaultInstall install;
        ASSERT_TRUE(install.runScenario(mode, 0, true).opened());
        ASSERT_EQ(install.queryAccount(stateSql), before);
        const QByteArray source = sc.unchangedFile ? fileHash(unchangedPath(install, sc)) : QByteArray();
        ASSERT_NE(source, QByteArray("<missing>"));
        const lwtest::ChildRun faulted = install.runScenario(mode, n);
        EXPECT_TRUE(faulted.killed) << faulted.output.toStdString();
        // The restart: the program's normal start on the set the crash left.
        const lwtest::ChildRun again = install.run();
        ASSERT_TRUE(again.opened()) << again.output.toStdString();
        const QString state = install.queryAccount(stateSql);
        EXPECT_TRUE(state == before || state == after) << "neither the state before nor the one after:\n"
                                                       << state.toStdString() << "\nbefore:\n"
                                                       << before.toStdString() << "\nafter:\n"
                                                       << after.toStdString();
        EXPECT_EQ(install.integrityProblems().join(QLatin1Char('\n')).toStdString(), "");
        if (sc.unchangedFile) {
            EXPECT_EQ(fileHash(unchangedPath(install, sc)), source) << "the source file changed";
        }
        if (mode == QLatin1String("depreciation")) {
            // The month booked again after the crash: once, complete, under one header.
            const lwtest::ChildRun rerun = install.runScenario(mode);
            ASSERT_TRUE(rerun.opened() && rerun.scenarioSaved) << rerun.output.toStdString();
            EXPECT_EQ(install.queryAccount(stateSql), after);
        }
    });
}

// The disk fills up inside the unit of work: every write from the n-th on fails with ENOSPC. The program goes
// on running; the work either took effect as a whole or not at all, and a failed one was not reported as
// done without a word to the user.
TEST_P(FaultScenarios, DiskFullInsideTheUnitOfWorkLeavesItWholeOrUndoneAndSaysSo)
{
    const FaultScenario &sc = GetParam();
    const QString mode = QString::fromLatin1(sc.mode);
    const QString stateSql = QString::fromUtf8(sc.state);

    lwtest::FaultInstall clean;
    ASSERT_TRUE(clean.runScenario(mode, 0, true).opened());
    const QString before = clean.queryAccount(stateSql);
    const lwtest::ChildRun work = clean.runScenario(mode);
    ASSERT_TRUE(work.opened() && work.scenarioSaved) << work.output.toStdString();
    const QString after = clean.queryAccount(stateSql);

    const QList<long> sample = lwtest::faultPointsToTry(lwtest::faultSample(work.scenarioCalls, 6), work.scenarioCalls);
    lwtest::faultInParallel(int(sample.size()), [&](int i) {
        const long n = sample.at(i);
        SCOPED_TRACE(testing::Message() << "disk full from write " << n << " of " << work.scenarioCalls
                                        << " (LW_FAULT_POINTS=" << n << " tries it alone)");
        lwtest::FaultInstall install;
        ASSERT_TRUE(install.runScenario(mode, 0, true).opened());
        const QByteArray source = sc.unchangedFile ? fileHash(unchangedPath(install, sc)) : QByteArray();
        ASSERT_NE(source, QByteArray("<missing>"));
        const lwtest::ChildRun full = install.runScenario(mode, n, false, lwtest::Fault::DiskFull);
        EXPECT_FALSE(full.killed) << full.output.toStdString();
        const QString state = install.queryAccount(stateSql);
        EXPECT_TRUE(state == before || state == after) << "neither the state before nor the one after:\n"
                                                       << state.toStdString();
        if (!full.scenarioSaved) {
            EXPECT_EQ(state, before);
            // Shown by the work itself ("MSG"), or handed to the command that shows it ("WHY"): naming the disk.
            const bool told = full.output.contains(QStringLiteral("MSG ")) || full.output.contains(QStringLiteral("WHY "));
            EXPECT_TRUE(told && full.output.contains(QStringLiteral("磁盘空间不足")))
                << "a failed unit of work did not name the full disk:\n" << full.output.toStdString();
        }
        EXPECT_EQ(install.integrityProblems().join(QLatin1Char('\n')).toStdString(), "");
        if (sc.unchangedFile) {
            EXPECT_EQ(fileHash(unchangedPath(install, sc)), source) << "the source file changed";
        }
    });
}

// A batch of decisions, each row in its own unit of work, killed or denied disk space at the n-th write: after
// a restart every row is either fully decided (history row, card, approval request and the final approval's
// effect) or untouched, never half, and the databases pass their integrity check.
// The cards neither wholly decided nor wholly waiting (empty when every row is whole).
const char *const kApprovalHalfRows =
    "Select E.Code, E.AuthStepNo, E.AuthStatus, E.AmountDJ, "
    "(Select Count(*) From OA_AuthStep Where ObjID=E.ID And DBID=5101 And StepNo=2), "
    "(Select AuthStepNo || AuthStatus From OA_FlowAuthList Where ObjID=E.ID) From EquipMent E Where E.Code Like 'FA%' And Not ("
    "(E.AuthStepNo=2 And E.AuthStatus='办理审结' And E.AmountDJ=E.Amount "
    " And (Select Count(*) From OA_AuthStep Where ObjID=E.ID And DBID=5101 And StepNo=2)=1 "
    " And (Select AuthStepNo || AuthStatus From OA_FlowAuthList Where ObjID=E.ID)='2办理审结') Or "
    "(E.AuthStepNo=1 And E.AuthStatus='等待办理' And E.AmountDJ=0 "
    " And (Select Count(*) From OA_AuthStep Where ObjID=E.ID And DBID=5101 And StepNo=2)=0 "
    " And (Select AuthStepNo || AuthStatus From OA_FlowAuthList Where ObjID=E.ID)='1等待办理'))";
const char *const kApprovalDecided = "Select Count(*) From EquipMent Where Code Like 'FA%' And AuthStatus='办理审结'";

TEST(FaultApprovalBatch, EveryRowIsWholeOrUntouchedAfterAKillOrAFullDisk)
{
    lwtest::FaultInstall clean;
    ASSERT_TRUE(clean.runScenario(QStringLiteral("approval"), 0, true).opened());
    ASSERT_EQ(clean.queryAccount(QString::fromUtf8(kApprovalDecided)).toStdString(), "0");
    const lwtest::ChildRun work = clean.runScenario(QStringLiteral("approval"));
    ASSERT_TRUE(work.opened() && work.scenarioSaved) << work.output.toStdString();
    ASSERT_EQ(clean.queryAccount(QString::fromUtf8(kApprovalDecided)).toStdString(), "200");
    ASSERT_EQ(clean.queryAccount(QString::fromUtf8(kApprovalHalfRows)).toStdString(), "");
    QList<std::pair<lwtest::Fault, long>> points;
    for (const lwtest::Fault fault : {lwtest::Fault::Kill, lwtest::Fault::DiskFull})
        for (long n : lwtest::faultSample(work.scenarioCalls, 6))
            points.append({fault, n});
    lwtest::faultInParallel(int(points.size()), [&](int i) {
        const auto [fault, n] = points.at(i);
        {
            SCOPED_TRACE(testing::Message() << (fault == lwtest::Fault::Kill ? "killed" : "disk full") << " at write " << n
                                            << " of " << work.scenarioCalls);
            lwtest::FaultInstall install;
            ASSERT_TRUE(install.runScenario(QStringLiteral("approval"), 0, true).opened());
            const lwtest::ChildRun faulted = install.runScenario(QStringLiteral("approval"), n, false, fault);
            EXPECT_EQ(faulted.killed, fault == lwtest::Fault::Kill) << faulted.output.toStdString();
            if (fault == lwtest::Fault::Kill) {
                ASSERT_TRUE(install.run().opened());
            } else if (!faulted.scenarioSaved) {
                EXPECT_TRUE(faulted.output.contains(QStringLiteral("WHY "))) << faulted.output.toStdString();
            }
            EXPECT_EQ(install.queryAccount(QString::fromUtf8(kApprovalHalfRows)).toStdString(), "");
            EXPECT_EQ(install.integrityProblems().join(QLatin1Char('\n')).toStdString(), "");
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Scenarios, FaultScenarios, ::testing::ValuesIn(kFaultScenarios),
                         [](const testing::TestParamInfo<FaultScenario> &info) { return std::string(info.param.mode); });

} // namespace
