#pragma once
// The tests' own record type 9901 in a configuration database: table T_Card with code, name, a password
// pair and an amount on its form (code and name required), numbered "K" + three digits, group table
// "RS_EmpGroup" (duplicates asked), command id 9901. The table itself is made by the caller:
//   ID, Code, Name, SName, Pwd, BillMan, AuthStatus, CheckFlag, BillDate, EndDate, Amount.
#include "platform/db/Quarrydb11.h"

#include <QString>
#include <QVariantList>

namespace lwtest {

inline QString TestCardTableSql()
{
    return QStringLiteral("Create Table T_Card (ID INTEGER PRIMARY KEY, Code VARCHAR(50), Name VARCHAR(50), SName VARCHAR(50), "
                          "Pwd VARCHAR(100), BillMan VARCHAR(50), AuthStatus VARCHAR(50), CheckFlag INTEGER DEFAULT 0, "
                          "BillDate DATETIME, EndDate DATETIME, Amount DOUBLE DEFAULT 0)");
}

inline bool DefineTestCardType(Quarrydb11 &cfg)
{
    bool ok = cfg.ExecSql(QStringLiteral(
        "Insert Into DBTblList (ID, Caption, tblName, TableGroup, AutoCode, PreCode, Format, DateField, MsgID, NeedAuth, "
        "Rows, Cols, RowHeight, ColWidth, lblWidth, SpaceColWidth, SpaceRowHeight) "
        "Values (9901, '卡片', 'T_Card', 'RS_EmpGroup', -1, 'K', '000', '', 9901, 0, 5, 2, 360, 2600, 1100, 200, 80)"));
    const char *fields[][6] = {
        {"1", "1", "Code", "编号", "0", "1"}, {"1", "2", "Name", "名称", "0", "1"}, {"2", "1", "Pwd", "密码", "0", "0"},
        {"2", "2", "PwdEx", "确认密码", "0", "0"}, {"3", "1", "Amount", "数量", "1", "0"},
    };
    int id = 990100;
    for (const auto &r : fields)
        ok = ok && cfg.ExecParams(QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, Row, Col, RowCount, ColCount, Title, Field, Code, "
                                                 "Style, DataType, [NotNull]) Values (?, 9901, 9901, ?, ?, 1, 1, ?, ?, ?, 0, ?, ?)"),
                                  {++id, QString::fromLatin1(r[0]).toInt(), QString::fromLatin1(r[1]).toInt(), QString::fromUtf8(r[3]),
                                   QStringLiteral("@") + QString::fromUtf8(r[3]), QString::fromLatin1(r[2]),
                                   QString::fromLatin1(r[4]).toInt(), QString::fromLatin1(r[5]).toInt()});
    return ok;
}

} // namespace lwtest
