// Every place that opens the record editor on a record type finds that type's entry screen: the property tabs
// whose tool bar adds and changes rows, the record types listed as a record's tabs, the commands of the
// panels and menus that add a record or open a record list, and the types the program opens by number. An
// entry screen is the type's DBTblList row, its DBTblField rows and the grid layout each field names. The
// rights of a tab or command are read from the account set (template and demo): a tab or list whose add and
// change every user is refused only shows its rows. Every problem names the reference and what it lacks.
#include "ShippedDb.h"
#include "TempDataDir.h"

#include "shell/mdlNavDispatch.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

namespace {

using lwtest::s;

QString refText(const QVariant &v) { return v.isValid() ? v.toString().trimmed() : QString(); }

constexpr int kTabRightsBase = 10000;

// Record types the program opens in the editor by number, whatever the definitions say: the scrapping
// screen of the asset list, the issue, return, use and repair records of the main window's commands.
const int kOpenedByProgram[] = {5010, 6003, 6026, 6027, 6073};

// What an entry screen of a record type lacks: its definition row, its fields, the layout each field names.
QStringList entryScreenLacks(const lwtest::ShippedDb &cfg, qlonglong type)
{
    QStringList out;
    const auto def = cfg.rows(QStringLiteral("SELECT tblName, GridType FROM DBTblList WHERE ID=%1").arg(type));
    if (def.isEmpty())
        return {QStringLiteral("no DBTblList row")};
    if (cfg.value(QStringLiteral("SELECT Count(*) FROM DBTblField WHERE ObjID=%1").arg(type)).toInt() == 0)
        out << QStringLiteral("no DBTblField rows");
    QSet<qlonglong> grids{def.first().value(1).toLongLong()};
    for (const auto &r : cfg.rows(QStringLiteral("SELECT DISTINCT GridType FROM DBTblField WHERE ObjID=%1").arg(type)))
        grids.insert(r.value(0).toLongLong());
    for (qlonglong g : grids) {
        if (cfg.value(QStringLiteral("SELECT Count(*) FROM GridList WHERE GridType=%1").arg(g)).toInt() == 0)
            out << QStringLiteral("no GridList row for grid type %1").arg(g);
        else if (cfg.value(QStringLiteral("SELECT Count(*) FROM GridDisp WHERE GridType=%1").arg(g)).toInt() == 0)
            out << QStringLiteral("no GridDisp rows for grid type %1").arg(g);
    }
    return out;
}

// A window's add and change are refused to every user when the account set's right of its id says "S" (not
// applicable) for both; without a right row the window is open to all.
bool isReadOnly(const lwtest::ShippedDb &acct, qlonglong rightId)
{
    const QString perm = refText(acct.value(QStringLiteral("SELECT PermString FROM Sys_Roles WHERE Code='%1'").arg(rightId)));
    return perm.size() >= 3 && perm.at(1) == u'S' && perm.at(2) == u'S';
}

QStringList recordReferenceProblems(const lwtest::ShippedDb &cfg, const lwtest::ShippedDb &acct)
{
    QStringList out;
    auto check = [&](const QString &reference, qlonglong type) {
        for (const QString &lack : entryScreenLacks(cfg, type))
            out << QStringLiteral("%1 opens record type %2, which has %3").arg(reference).arg(type).arg(lack);
    };
    // Property tabs that list records through the record editor (bill tabs open the bill editor).
    for (const char *table : {"TabPropInfo", "TabPropM"})
        for (const auto &r : cfg.rows(QStringLiteral("SELECT ID, TabCaption, GridType, TableName FROM %1 WHERE ControlType=5 AND OrderType=0 "
                                                     "AND GridType<>0 AND HasToolBar<>0").arg(QLatin1String(table)))) {
            const qlonglong grid = r.value(2).toLongLong();
            if (isReadOnly(acct, grid + kTabRightsBase))
                continue;
            const QString reference = QStringLiteral("%1 %2 (%3)").arg(QLatin1String(table)).arg(r.value(0).toLongLong()).arg(refText(r.value(1)));
            check(reference, grid);
            // The editor saves into the type's table, the tab lists the tab's: both must be one table.
            const QString typeTable = refText(cfg.value(QStringLiteral("SELECT tblName FROM DBTblList WHERE ID=%1").arg(grid)));
            if (!typeTable.isEmpty() && typeTable.compare(refText(r.value(3)), Qt::CaseInsensitive) != 0)
                out << QStringLiteral("%1 lists %2, its record type %3 saves into %4").arg(reference, refText(r.value(3))).arg(grid).arg(typeTable);
        }
    // Record types shown as the tabs of a record.
    for (const auto &r : cfg.rows(QStringLiteral("SELECT ID, PropIDList FROM DBTblList WHERE Trim(Coalesce(PropIDList, ''))<>''")))
        for (const QString &part : refText(r.value(1)).split(u',', Qt::SkipEmptyParts))
            check(QStringLiteral("DBTblList %1 PropIDList").arg(r.value(0).toLongLong()), part.trimmed().toLongLong());
    // The panels' and menus' commands: a new record, or a record list whose add opens the list's type.
    for (const mdlNav::NavEntry &e : mdlNav::DispatchTable()) {
        const QString reference = QStringLiteral("command %1 (%2)").arg(e.id).arg(QString::fromUtf8(e.caption));
        if (isReadOnly(acct, e.msgId != 0 ? e.msgId : e.id))
            continue; // a list that only shows its rows
        if (e.family == mdlNav::NavFamily::AddRecord) {
            check(reference, e.number);
        } else if (e.family == mdlNav::NavFamily::RecordList && e.list == mdlNav::NavList::TblList) {
            if (cfg.value(QStringLiteral("SELECT Count(*) FROM DBTblList WHERE ID=%1").arg(e.number)).toInt() > 0) // a missing one: see
                check(reference, e.number);                                                                          // WhatTheDispatcherOpensIsShipped
        } else if (e.family == mdlNav::NavFamily::RecordList && e.list == mdlNav::NavList::Module) {
            const qlonglong grid = cfg.value(QStringLiteral("SELECT GridType FROM SoftParm WHERE SoftID=%1").arg(e.number)).toLongLong();
            if (grid != 0)
                check(reference + QStringLiteral(" list of module %1").arg(e.number), grid);
        } else if ((e.family == mdlNav::NavFamily::RecordList && e.list == mdlNav::NavList::TypeList)
                   || e.family == mdlNav::NavFamily::TypeListList) {
            const qlonglong grid = cfg.value(QStringLiteral("SELECT GridType FROM TypeList WHERE ID=%1").arg(e.number)).toLongLong();
            if (grid != 0)
                check(reference + QStringLiteral(" list TypeList %1").arg(e.number), grid);
        }
    }
    for (int type : kOpenedByProgram)
        check(QStringLiteral("the program"), type);
    // Approval rows of the account set name the record or bill type they belong to (a bill by the grid type
    // of its header, as the bill editor decides them).
    for (const char *table : {"OA_FlowList", "OA_FlowAuthList", "OA_AuthStep"})
        for (const auto &r : acct.rows(QStringLiteral("SELECT DISTINCT DBID FROM %1 WHERE DBID<>0").arg(QLatin1String(table)))) {
            const qlonglong id = r.value(0).toLongLong();
            if (cfg.value(QStringLiteral("SELECT (SELECT Count(*) FROM DBTblList WHERE ID=%1) + (SELECT Count(*) FROM OrderList WHERE ID=%1) "
                                          "+ (SELECT Count(*) FROM OrderList WHERE GridType=%1)").arg(id)).toInt() == 0)
                out << QStringLiteral("%1 DBID %2 names no record or bill type").arg(QLatin1String(table)).arg(id);
        }
    return out;
}

TEST(DefinitionRecordReferences, EveryEditorOpenedByADefinitionOrCommandHasItsEntryScreen)
{
    const lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    ASSERT_TRUE(cfg.isOpen()) << s(cfg.error());
    for (const char *folder : {"kvtmp", "demo"}) {
        SCOPED_TRACE(folder);
        const lwtest::ShippedDb acct(lwtest::shippedFile(QString::fromLatin1(folder)));
        ASSERT_TRUE(acct.isOpen()) << s(acct.error());
        const QStringList problems = recordReferenceProblems(cfg, acct);
        EXPECT_TRUE(problems.isEmpty()) << s(problems.mid(0, 30).join(u'\n'));
    }
}

// A broken definition is reported with the reference that leads to it.
TEST(DefinitionRecordReferences, ABrokenReferenceIsNamed)
{
    const struct {
        const char *what;
        const char *cfgChange;
        const char *acctChange;
        const char *expected;
    } cases[] = {
        {"tab type without fields", "DELETE FROM DBTblField WHERE ObjID=6010", "",
         "TabPropInfo 10 (借用记录) opens record type 6010, which has no DBTblField rows"},
        {"tab type without its definition row", "DELETE FROM DBTblList WHERE ID=6060", "",
         "TabPropInfo 9 (运行记录) opens record type 6060, which has no DBTblList row"},
        {"tab on another table than its type", "UPDATE TabPropInfo SET TableName='Equip_BY' WHERE ID=9",
         "", "TabPropInfo 9 (运行记录) lists Equip_BY, its record type 6060 saves into Equip_YX"},
        {"read-only tab opened for changes", "", "UPDATE Sys_Roles SET PermString='AAAASSASSS' WHERE Code='16011'",
         "TabPropInfo 11 (折旧明细) opens record type 6011, which has no DBTblList row"},
        {"field naming a layout that is not there", "UPDATE DBTblField SET GridType=6999 WHERE ObjID=6010 AND Code='Remark'", "",
         "record type 6010, which has no GridList row for grid type 6999"},
        {"command adding a type without fields", "DELETE FROM DBTblField WHERE ObjID=6027", "",
         "command 1804 (设备出库) opens record type 6027, which has no DBTblField rows"},
        {"record tab list naming a type without fields", "DELETE FROM DBTblField WHERE ObjID=5105", "",
         "DBTblList 6001 PropIDList opens record type 5105, which has no DBTblField rows"},
        {"list of a command that may add rows", "", "UPDATE Sys_Roles SET PermString='AAAAAAAXAA' WHERE Code='1610'",
         "command 1610 (评审资料) list TypeList 78 opens record type 4478, which has no DBTblList row"},
        {"type the program opens without fields", "DELETE FROM DBTblField WHERE ObjID=5010", "",
         "the program opens record type 5010, which has no DBTblField rows"},
        {"approval flow of an unknown type", "", "INSERT INTO OA_FlowList (ID, Name, DBID) VALUES (9901, '测试流程', 7777)",
         "OA_FlowList DBID 7777 names no record or bill type"},
    };
    lwtest::TempDataDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString cfgCopy = dir.copyFromBuildData(QFileInfo(lwtest::shippedFile(QStringLiteral("kvcfg"))).fileName(), QStringLiteral("case.sys"));
        const QString acctCopy = dir.copyFromBuildData(QFileInfo(lwtest::shippedFile(QStringLiteral("kvtmp"))).fileName(), QStringLiteral("acct.sys"));
        lwtest::ShippedDb cfg(cfgCopy, lwtest::ShippedDb::Writable);
        lwtest::ShippedDb acct(acctCopy, lwtest::ShippedDb::Writable);
        ASSERT_TRUE(cfg.isOpen() && acct.isOpen()) << s(cfg.error()) << s(acct.error());
        ASSERT_TRUE(cfg.exec(QString::fromUtf8(c.cfgChange))) << s(cfg.error());
        ASSERT_TRUE(acct.exec(QString::fromUtf8(c.acctChange))) << s(acct.error());
        const QString problems = recordReferenceProblems(cfg, acct).join(u'\n');
        EXPECT_TRUE(problems.contains(QString::fromUtf8(c.expected))) << s(problems);
    }
}

} // namespace
