// The approval scenario of the fault child: 200 asset cards waiting for the final approval of a two-step flow,
// all ticked "通过" in the approver's grid and decided as one batch (each row in its own unit of work: the
// history row, the card's approval columns, the approval request and the final approval's effect).
#include "../FaultChildScenario.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "workflow/mdlDocAuthBatch.h"

#include <cstdio>

namespace {

constexpr int kFaultBatchCards = 200;

// The flow and the waiting cards (IDs 9101..9300, codes FA...), made once.
bool faultApprovalFixture()
{
    // Counting the cards with code FA tells whether the fixture was already made on this
    // installation's account set.
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select Count(*) From EquipMent Where Code Like 'FA%'"));
    if (!rs)
        return false;
    // Any FA card means the fixture exists, so it returns true at once and no row is inserted a
    // second time.
    if (rs->Fields(0).Value().toInt() > 0)
        return true;
    // The statements run inside this one transaction and it is committed only after all of them
    // succeed; a failing statement returns false before the commit.
    DbTransaction tx(*gDbAdo);
    // The order matters: the EquipMent insert comes before the last two statements because they
    // select their rows from the FA cards it made. With kFaultBatchCards = 200, i runs 1..200, so
    // IDs are 9101..9300 and codes FA1..FA200.
    const QStringList statements{
        QStringLiteral("Insert Into OA_FlowList (ID, Name, DBID, UserListPerm, StepS, OrderNo) Values (901, '故障测试流程', 5101, '[所有人]', 0, 1)"),
        QStringLiteral("Insert Into OA_FlowStep (ID, ObjID, StepNo, Name, AuthManList) Values (901, 901, 1, '仓库审核', 'ckgl,'), "
                       "(902, 901, 2, '终审', 'Admin,')"),
        QStringLiteral("With Recursive n(i) As (Select 1 Union All Select i+1 From n Where i<%1) "
                       "Insert Into EquipMent (ID, ParentID, OrderNo, Code, Name, Amount, AmountDJ, Price, SumP, EquipType1, EquipType2, "
                       "BillMan, DelFlag, FlowID, AuthStepNo, AuthStepName, AuthStatus, NextAuthMan, AuthEdManList) "
                       "Select 9100+i, 0, i, 'FA' || i, '资产' || i, 2, 0, 10, 20, '机床', '车床', 'zcgl', 0, 901, 1, '仓库审核', "
                       "'等待办理', 'Admin,', 'ckgl,' From n")
            .arg(kFaultBatchCards),
        QStringLiteral("Insert Into OA_AuthStep (DBID, FlowID, ObjID, StepNo, StepName, AuthMan, AuthResult, AuthNote, NextAuthMan, AuthStatus) "
                       "Select 5101, 901, ID, 1, '仓库审核', 'ckgl', '通过', '同意', 'Admin,', '审结' From EquipMent Where Code Like 'FA%'"),
        QStringLiteral("Insert Into OA_FlowAuthList (ID, ObjID, DBID, FlowID, Code, Name, AuthStepNo, AuthStatus, NextAuthMan) "
                       "Select ID, ID, 5101, 901, Code, Name, 1, '等待办理', 'Admin,' From EquipMent Where Code Like 'FA%'"),
    };
    for (const QString &sql : statements)
        if (!gDbAdo->ExecSql(sql))
            return false;
    return tx.commit();
}

// Admin passes every card of the list in one batch.
bool faultApprovalBatch()
{
    gCurUserName = QStringLiteral("Admin");
    // The grid stands in for the approver's screen: one fixed header row, then one row per card
    // appended below it.
    lw::ui::FlexGrid grid;
    // Nine keys for the nine columns; column 7 (@AuthPass) is the tick that is later set to True.
    const char16_t *keys[] = {u"", u"ID", u"Code", u"BillMan", u"FLowID", u"AuthStepNo", u"AuthStatus", u"@AuthPass", u"@IsLock"};
    grid.setCols(9);
    grid.setFixedRows(1);
    grid.setRows(1);
    for (int c = 0; c < 9; ++c)
        grid.setColKey(c, QString::fromUtf16(keys[c]));
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select ID, Code, AuthStepNo, AuthStatus From EquipMent Where Code Like 'FA%' Order By ID"));
    for (; rs && !rs->IsEOF(); rs->MoveNext()) {
        const int r = grid.rows();
        // Each card grows the grid by one row: 200 cards give 201 rows in all.
        grid.setRows(r + 1);
        grid.setTextMatrix(r, 1, rs->Text(QStringLiteral("ID")));
        grid.setTextMatrix(r, 2, rs->Text(QStringLiteral("Code")));
        grid.setTextMatrix(r, 3, QStringLiteral("zcgl"));
        // 901 is the flow ID the fixture gave every card.
        grid.setTextMatrix(r, 4, QStringLiteral("901"));
        grid.setTextMatrix(r, 5, rs->Text(QStringLiteral("AuthStepNo")));
        grid.setTextMatrix(r, 6, rs->Text(QStringLiteral("AuthStatus")));
    }
    // GridInitAuthCols prepares the approval columns before the ticks are written into them.
    mdlDoc::GridInitAuthCols(1, &grid, QString());
    for (int r = grid.fixedRows() + 1; r < grid.rows(); ++r)
        grid.setTextMatrix(r, 7, QStringLiteral("True"));
    // SaveAuthInfoRows decides the ticked rows as one batch under DBID 5101 on the EquipMent
    // table.
    const mdlDoc::AuthBatchResult result =
        mdlDoc::SaveAuthInfoRows(1, 0, QStringLiteral("资产登记"), &grid, 5101, QStringLiteral("EquipMent"));
    // The batch counts as whole only with no failed row, no conflict and no stop message;
    // otherwise its summary is printed as a WHY line.
    const bool whole = result.failed == 0 && result.conflicts.isEmpty() && result.stopMessage.isEmpty();
    if (!whole)
        std::printf("WHY %s\n", result.Summary().toUtf8().constData());
    return whole;
}

} // namespace

// Registers the scenario under the name "approval", pairing the fixture function with the batch
// function.
LW_FAULT_CHILD_SCENARIO("approval", faultApprovalFixture, faultApprovalBatch);
