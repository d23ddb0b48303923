// The references between definition rows: id lists that name record types, lists and report groups, the
// report tree, main and sub tabs, the navigation record types of the modules, entry cells used once, and the
// captions a user sees. Every problem names its table, row and column.
#include "ShippedDb.h"
#include "TempDataDir.h"

#include <gtest/gtest.h>

#include <QFileInfo>
#include <QSet>

namespace {

using lwtest::s;

// An invalid variant, as from a query with no row, gives an empty string; any other value is
// turned into text and trimmed, so " 12 " compares equal to "12".
QString refText(const QVariant &v) { return v.isValid() ? v.toString().trimmed() : QString(); }

// Takes the first column of every row as a 64-bit id. A repeated id is kept once, an empty result
// gives an empty set, and a value that is not a number becomes 0 through toLongLong.
QSet<qlonglong> refIds(const lwtest::ShippedDb &db, const QString &sql)
{
    QSet<qlonglong> out;
    for (const auto &r : db.rows(sql))
        out.insert(r.value(0).toLongLong());
    return out;
}

// Rules that one query on the configuration database tells: each lists the rows that break it.
struct RefRule {
    // The wording put in front of each broken row in the report.
    const char *rule;
    // Returns one text per offending row in its first column, already naming the table, the key
    // and the column, so an empty result means the rule holds.
    const char *sql;
};
// In the cell rule, two DBTblField rows of ObjID 6001 at Row 1, Col 2 form one group of count 2
// and are reported once, by the smaller ID. In the sub-tab rule, a window with TabPropM rows for
// its SoftID needs each sub tab's ObjID among their TabData, and a window with none needs ObjID 0.
const RefRule kRefRules[] = {
    {"a module's list is a record type", "SELECT 'SoftParm ' || SoftID || ' GridType ' || GridType FROM SoftParm "
                                         "WHERE GridType <> 0 AND GridType NOT IN (SELECT ID FROM DBTblList)"},
    {"a report sits below an existing report group",
     "SELECT 'AnlyList ' || ID || ' ParentID ' || ParentID FROM AnlyList WHERE ParentID <> 0 AND ParentID NOT IN (SELECT ID FROM AnlyList)"},
    {"a record type lays out its own grid", "SELECT 'DBTblList ' || ID || ' GridType ' || GridType FROM DBTblList WHERE GridType <> ID"},
    {"a bill type lists itself", "SELECT 'OrderList ' || ID || ' OrderType ' || OrderType FROM OrderList WHERE OrderType <> ID"},
    {"one entry field per cell",
     "SELECT 'DBTblField ' || Min(ID) || ' Row ' || Row || ' Col ' || Col FROM DBTblField GROUP BY ObjID, Row, Col HAVING Count(*) > 1 "
     "UNION ALL SELECT 'OrderField ' || Min(ID) || ' Row ' || Row || ' Col ' || Col FROM OrderField GROUP BY ObjID, Row, Col HAVING Count(*) > 1"},
    {"a sub tab belongs to a main tab of its window",
     "SELECT 'TabPropInfo ' || I.ID || ' ObjID ' || I.ObjID FROM TabPropInfo AS I WHERE "
     "(EXISTS (SELECT 1 FROM TabPropM WHERE SoftID = I.SoftID) AND I.ObjID NOT IN (SELECT TabData FROM TabPropM WHERE SoftID = I.SoftID)) "
     "OR (NOT EXISTS (SELECT 1 FROM TabPropM WHERE SoftID = I.SoftID) AND I.ObjID <> 0)"},
    {"captions a user sees are not empty",
     "SELECT 'GridList ' || GridType || ' ChineseName' FROM GridList WHERE Trim(Coalesce(ChineseName, '')) = '' "
     "UNION ALL SELECT 'GridDisp ' || ID || ' Caption' FROM GridDisp WHERE IsHidden = 0 AND Trim(Coalesce(Caption, '')) = '' "
     "UNION ALL SELECT 'DBTblList ' || ID || ' Caption' FROM DBTblList WHERE Trim(Coalesce(Caption, '')) = '' "
     "UNION ALL SELECT 'DBTblField ' || ID || ' Title' FROM DBTblField WHERE Style <> 8 AND Trim(Coalesce(Title, '')) = '' "
     "UNION ALL SELECT 'OrderList ' || ID || ' Caption' FROM OrderList WHERE Trim(Coalesce(Caption, '')) = '' "
     "UNION ALL SELECT 'OrderField ' || ID || ' Title' FROM OrderField WHERE Style <> 8 AND Trim(Coalesce(Title, '')) = '' "
     "UNION ALL SELECT 'TabPropInfo ' || ID || ' TabCaption' FROM TabPropInfo WHERE Trim(Coalesce(TabCaption, '')) = '' "
     "UNION ALL SELECT 'TabPropM ' || ID || ' TabCaption' FROM TabPropM WHERE Trim(Coalesce(TabCaption, '')) = '' "
     "UNION ALL SELECT 'AnlyList ' || ID || ' Name' FROM AnlyList WHERE Trim(Coalesce(Name, '')) = '' "
     "UNION ALL SELECT 'SoftParm ' || SoftID || ' Caption' FROM SoftParm WHERE Trim(Coalesce(Caption, '')) = '' "
     "UNION ALL SELECT 'TypeList ' || ID || ' Name' FROM TypeList WHERE Trim(Coalesce(Name, '')) = ''"},
};

// Runs the one-query rules first, then the comma-separated id lists, then the GridList layouts
// that nothing names. It returns one line per problem, each as "rule - table key column value",
// and an empty list when everything resolves.
QStringList referenceProblems(const lwtest::ShippedDb &cfg, const lwtest::ShippedDb &tmp)
{
    QStringList out;
    for (const RefRule &r : kRefRules)
        for (const auto &row : cfg.rows(QString::fromUtf8(r.sql)))
            out << QString::fromUtf8(r.rule) + QStringLiteral(" - ") + refText(row.value(0));
    const QSet<qlonglong> types = refIds(cfg, QStringLiteral("SELECT ID FROM DBTblList"));
    // Lists are looked up in the account template's Pub_TypeList; record types and report groups
    // are looked up in the configuration.
    const QSet<qlonglong> lists = refIds(tmp, QStringLiteral("SELECT ID FROM Pub_TypeList"));
    // Only groups with ParentID 0 count, so RptStrIndex '5000,1' fails for 1 whenever report 1
    // sits below another group.
    const QSet<qlonglong> topReports = refIds(cfg, QStringLiteral("SELECT ID FROM AnlyList WHERE ParentID = 0"));
    // Id lists in text columns: "table key column" and the ids they may name.
    const struct {
        const char *sql;
        const QSet<qlonglong> *ids;
        const char *names;
    } lists_[] = {
        {"SELECT 'DBTblList ' || ID || ' PropIDList', PropIDList FROM DBTblList", &types, "record type"},
        {"SELECT 'SoftParm ' || SoftID || ' DBIDIndex', DBIDIndex FROM SoftParm", &types, "record type"},
        {"SELECT 'SoftParm ' || SoftID || ' CheckList', CheckList FROM SoftParm", &types, "record type"},
        {"SELECT 'SoftParm ' || SoftID || ' StrIndex', StrIndex FROM SoftParm", &lists, "list"},
        {"SELECT 'SoftParm ' || SoftID || ' StrNavIndex', StrNavIndex FROM SoftParm", &lists, "list"},
        {"SELECT 'DBTblList ' || ID || ' StrNavIndex', StrNavIndex FROM DBTblList", &lists, "list"},
        {"SELECT 'TypeList ' || ID || ' StrNavIndex', StrNavIndex FROM TypeList", &lists, "list"},
        {"SELECT 'SoftParm ' || SoftID || ' RptStrIndex', RptStrIndex FROM SoftParm", &topReports, "top report group"},
    };
    // Empty parts are skipped, so '5101,6003,6666,' gives three ids, and each part is trimmed
    // before the lookup. A part that is not a number turns into 0 and is reported, since no set
    // here is built to hold 0. The row's label is printed twice, once as the subject and once
    // before the id, which gives "SoftParm 35 CheckList 6666".
    for (const auto &l : lists_)
        for (const auto &row : cfg.rows(QString::fromLatin1(l.sql)))
            for (const QString &part : refText(row.value(1)).split(u',', Qt::SkipEmptyParts))
                if (!l.ids->contains(part.trimmed().toLongLong()))
                    out << QStringLiteral("%1 names no %2 - %3 %4").arg(refText(row.value(0)), QLatin1String(l.names),
                                                                      refText(row.value(0)), part.trimmed());
    // A layout that nothing opens: no definition row names it and the program asks for it by no number.
    static const QSet<qlonglong> fixedByProgram = {
        4, 5, 6, 7, 8, 9, 10, 11, 12, 19, 20, 21, 22, 28, 31, 37, 90, 92, 93, 95, 110, 112, 114, 115, 116, 120, 154, 157,
        158, 165, 166, 169, 170, 193, 204, 319, 516, 517, 529, 1001, 1002, 2013, 2105, 2107, 2113, 2114, 2205, 2207, 3001, 3004,
        3008, 3034, 4089, 5076, 5112, 5118, 5123, 6023, 6028, 7001, 8001, 8002, 8003, 8165};
    // Starts from the numbers the program asks for and adds every layout column of the definition
    // tables; a zero from an empty column only adds 0 to the set.
    QSet<qlonglong> named = fixedByProgram;
    for (const char *sql : {"SELECT ID FROM DBTblList", "SELECT GridType FROM DBTblList", "SELECT GridTypeG FROM DBTblList",
                            "SELECT GridTypeC FROM DBTblList", "SELECT GridType FROM OrderList", "SELECT ChildGridType FROM OrderList",
                            "SELECT RelGridType FROM OrderList", "SELECT GridTypeG FROM OrderList", "SELECT GridType FROM TabPropInfo",
                            "SELECT GridChild FROM TabPropInfo", "SELECT GridType FROM TabPropM", "SELECT GridChild FROM TabPropM",
                            "SELECT GridType FROM TypeList", "SELECT GridTypeG FROM TypeList", "SELECT GridTypeCmb FROM TypeList",
                            "SELECT GridType FROM AnlyList", "SELECT GridType FROM AnlyListEx", "SELECT GridType FROM SoftParm"})
        named += refIds(cfg, QString::fromLatin1(sql));
    // A layout whose TblName is wzdFile, in any letter case, is never reported, even when no set
    // holds its GridType.
    for (const auto &row : cfg.rows(QStringLiteral("SELECT GridType, TblName FROM GridList")))
        if (!named.contains(row.value(0).toLongLong()) && refText(row.value(1)).compare(QLatin1String("wzdFile"), Qt::CaseInsensitive) != 0)
            out << QStringLiteral("a layout nothing opens - GridList %1").arg(row.value(0).toLongLong());
    return out;
}

TEST(DefinitionReferences, EveryReferenceResolvesAndEveryCaptionIsThere)
{
    lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    lwtest::ShippedDb tmp(lwtest::shippedFile(QStringLiteral("kvtmp")));
    // Both databases come from the shipped files, so the rules are checked against the data that
    // ships.
    ASSERT_TRUE(cfg.isOpen() && tmp.isOpen());
    const QStringList problems = referenceProblems(cfg, tmp);
    // Only the first 20 problems are printed, to keep a badly broken database from flooding the
    // output.
    EXPECT_TRUE(problems.isEmpty()) << s(problems.mid(0, 20).join(u'\n'));
}

// A definition row that names what is not there is reported with its table, row and column.
TEST(DefinitionReferences, ABrokenRowIsNamed)
{
    // Each case applies one change to a fresh copy and expects the report to contain the given
    // text. The expected text holds the key whenever the case's own change fixes it.
    const struct {
        const char *what;
        const char *change;
        const char *expected;
    } cases[] = {
        {"module without its record type", "UPDATE SoftParm SET GridType=9999 WHERE SoftID=4", "SoftParm 4 GridType 9999"},
        {"tab list naming a missing type", "UPDATE DBTblList SET PropIDList='5106,777' WHERE ID=6001", "DBTblList 6001 PropIDList 777"},
        {"audit list naming a missing type", "UPDATE SoftParm SET CheckList='5101,6003,6666,' WHERE SoftID=35", "SoftParm 35 CheckList 6666"},
        {"report group that is not at the top", "UPDATE SoftParm SET RptStrIndex='5000,1' WHERE SoftID=35", "SoftParm 35 RptStrIndex 1"},
        {"navigation list that does not exist", "UPDATE SoftParm SET StrNavIndex='72,4242' WHERE SoftID=35", "SoftParm 35 StrNavIndex 4242"},
        {"report below a missing group", "UPDATE AnlyList SET ParentID=4321 WHERE ID=1", "AnlyList 1 ParentID 4321"},
        {"two fields in one cell", "UPDATE DBTblField SET Row=1, Col=2 WHERE ObjID=6001 AND Code='Name'", "one entry field per cell"},
        {"sub tab without its main tab", "UPDATE TabPropInfo SET ObjID=5 WHERE ID=201", "TabPropInfo 201 ObjID 5"},
        {"empty column caption", "UPDATE GridDisp SET Caption=' ' WHERE GridType=6001 AND Key='Name'", " Caption"},
        {"empty tab caption", "UPDATE TabPropInfo SET TabCaption='' WHERE ID=2", "TabPropInfo 2 TabCaption"},
        {"layout nothing opens", "INSERT INTO GridList (GridType, TblName, ChineseName, SoftID) VALUES (7777, 'EquipMent', '孤立', 35)",
         "GridList 7777"},
    };
    // The account template is opened once and shared by every case, because each change touches
    // only the configuration.
    lwtest::ShippedDb tmp(lwtest::shippedFile(QStringLiteral("kvtmp")));
    ASSERT_TRUE(tmp.isOpen());
    lwtest::TempDataDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The copy is made again for every case under the same name, so the change from one case
        // never reaches the next.
        const QString copy = dir.copyFromBuildData(QFileInfo(lwtest::shippedFile(QStringLiteral("kvcfg"))).fileName(),
                                                   QStringLiteral("case.sys"));
        lwtest::ShippedDb cfg(copy, lwtest::ShippedDb::Writable);
        ASSERT_TRUE(cfg.isOpen()) << s(cfg.error());
        // If the statement fails, the case stops here instead of checking a report on data it did
        // not change.
        ASSERT_TRUE(cfg.exec(QString::fromUtf8(c.change))) << s(cfg.error());
        const QString problems = referenceProblems(cfg, tmp).join(u'\n');
        // In "empty column caption" only " Caption" is matched, because the rule names the
        // GridDisp row by its ID and not by the GridType the change selects it by.
        EXPECT_TRUE(problems.contains(QString::fromUtf8(c.expected))) << s(problems);
    }
}

} // namespace
