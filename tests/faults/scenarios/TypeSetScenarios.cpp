// The designers' scenario of the fault child:
//   treeform  a code list switched to tree form on an account set whose list table lacks the tree column:
//             the column is added and the list's form stored in one unit of work, existing ParentID values
//             of its entries kept.
#include "../FaultChildScenario.h"

#include "core/mdlAccountDb.h"
#include "designers/dlgTypeSet.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

namespace {

// List 9700 with three entries (one under another), on a list table without IsTree; made once.
bool faultTreeFormList()
{
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select Count(*) From Pub_TypeList Where ID=9700"));
    if (!rs)
        return false;
    if (rs->Fields(0).Value().toInt() > 0)
        return true;
    if (!gDbAdo->ExecSql(QStringLiteral("Alter Table Pub_TypeList Drop Column IsTree")))
        return false;
    if (!gDbAdo->ExecSql(QStringLiteral("Insert Into Pub_TypeList (ID, ParentID, Code, Name, TblName, GridType, OrderNo) "
                                        "Values (9700, 0, 'FT', '故障类', '', 0, 99)")))
        return false;
    for (int i = 0; i < 3; ++i) {
        if (!gDbAdo->ExecParams(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name, OrderNo, IsSys, ParentID) "
                                               "Values (?, 9700, ?, ?, ?, 0, ?)"),
                                {9701 + i, QStringLiteral("F%1").arg(i + 1), QStringLiteral("条目%1").arg(i + 1), i + 1,
                                 i == 2 ? 9701 : 0}))
            return false;
    }
    return true;
}

bool faultTreeForm()
{
    dlgTypeSet d;
    d.setAttribute(Qt::WA_DeleteOnClose, false);
    d.Init(QStringLiteral("9700K"), gDbAdo, QStringLiteral("Pub_TypeDetail"), false);
    return d.ProcSetTree(1);
}

} // namespace

LW_FAULT_CHILD_SCENARIO("treeform", faultTreeFormList, faultTreeForm);
