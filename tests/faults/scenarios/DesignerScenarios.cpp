// The screen designer's scenarios of the fault child, on the configuration database:
//   dbstylederive  an entry-screen type derived from base type 9201: its type row, GridList row and
//                  GridDisp rows under the new id 920101, one unit of work;
//   dbstyledelete  the derived type 920101 (made by the fixture) deleted with its field rows, GridDisp
//                  rows and GridList row, one unit of work.
#include "../FaultChildScenario.h"

#include "core/mdlAccountDb.h"
#include "designers/dlgDBStyleStore.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <cstdio>

namespace {

bool designerBaseType()
{
    if (!gDbSys)
        return false;
    auto rs = gDbSys->OpenRs(QStringLiteral("Select Count(*) From DBTblList Where ID=9201"));
    if (!rs)
        return false;
    if (rs->Fields(0).Value().toInt() > 0)
        return true;
    QStringList statements = {
        QStringLiteral("Insert Into DBTblList (ID, ParentID, SoftID, Name, Caption, GridType, tblName, Rows, Cols) "
                       "Values (9201, 0, 35, '故障测试卡片', '故障测试卡片', 9201, 'EquipMent', 4, 4)"),
        QStringLiteral("Insert Into GridList (GridType, TblName, ChineseName, RowHeight, FixRows) "
                       "Values (9201, 'EquipMent', '故障测试卡片', 300, 1)"),
    };
    for (int i = 1; i <= 12; ++i)
        statements << QStringLiteral("Insert Into GridDisp (GridType, Key, Caption, Width, IsHidden, OrderNo) "
                                     "Values (9201, 'F%1', '字段%1', 1000, 0, %1)")
                          .arg(i);
    for (const QString &s : statements)
        if (!gDbSys->ExecSql(s))
            return false;
    return true;
}

bool designerDerivedType()
{
    if (!designerBaseType())
        return false;
    auto rs = gDbSys->OpenRs(QStringLiteral("Select Count(*) From DBTblList Where ID=920101"));
    if (!rs)
        return false;
    if (rs->Fields(0).Value().toInt() > 0)
        return true;
    QString why;
    if (lwdesigners::dbstyle::DeriveType(*gDbSys, QStringLiteral("DBTblList"), 9201, &why) != 920101)
        return false;
    for (int i = 1; i <= 6; ++i)
        if (!gDbSys->ExecSql(QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, [Row], Col, Title, Field, Code) "
                                            "Values (%1, 920101, 920101, %2, 2, '字段%2', '@字段%2', 'F%2')")
                                 .arg(92010100 + i)
                                 .arg(i)))
            return false;
    return true;
}

bool designerDerive()
{
    QString why;
    const qint64 id = lwdesigners::dbstyle::DeriveType(*gDbSys, QStringLiteral("DBTblList"), 9201, &why);
    if (id <= 0)
        std::printf("WHY %s\n", why.toUtf8().constData());
    return id > 0;
}

bool designerDelete()
{
    QString why;
    const bool ok = lwdesigners::dbstyle::DeleteTypes(*gDbSys, QStringLiteral("DBTblList"), QStringLiteral("DBTblField"),
                                                      {920101}, &why);
    if (!ok)
        std::printf("WHY %s\n", why.toUtf8().constData());
    return ok;
}

} // namespace

LW_FAULT_CHILD_SCENARIO("dbstylederive", designerBaseType, designerDerive);
LW_FAULT_CHILD_SCENARIO("dbstyledelete", designerDerivedType, designerDelete);
