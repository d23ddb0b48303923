// The definition rows against the program's own tables: every command id a row names is a command of the
// main window, a dispatcher command or a right the program tests; every drop-down field of an entry screen
// leads to a list (a fixed list, a table the list code reads, or a dictionary list that the demo fills).
#include "ShippedDb.h"

#include "core/mdlSystemDates.h"
#include "lists/mdlSystemLists.h"
#include "shell/CommandTable.h"
#include "shell/mdlNavDispatch.h"
#include "fields/EntryPanelLayout.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QRect>
#include <QWidget>
#include <QSet>

#include <algorithm>
#include <cstdio>

namespace {

using lwtest::s;

QString defsText(const QVariant &v) { return v.isValid() ? v.toString().trimmed() : QString(); }

// Ids that are neither a menu command of the main window nor a command of the dispatcher: the ids the program
// only tests as rights.
struct KnownId {
    int id;
    const char *kind;
};
const KnownId kKnownIds[] = {
    {1133, "right"}, {1154, "right"}, {1467, "right"}, {1468, "right"}, {1829, "right"}, {1034, "right"},
    {1813, "right"}, {1814, "right"}, {217338, "right"}, {218038, "right"}, {218138, "right"}, {221338, "right"},
    {100035, "right"},
};

TEST(DefinitionCommands, EveryIdARowNamesIsKnownToTheProgram)
{
    lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    lwtest::ShippedDb tmp(lwtest::shippedFile(QStringLiteral("kvtmp")));
    ASSERT_TRUE(cfg.isOpen() && tmp.isOpen());
    QHash<int, QString> known;
    for (const KnownId &k : kKnownIds)
        known.insert(k.id, QString::fromLatin1(k.kind));
    // Each bill type's window is guarded by its command.
    for (const auto &r : cfg.rows(QStringLiteral("SELECT ID FROM OrderList")))
        if (const int id = mdlSystem::GetMsgIDByOrderType(r[0].toInt()))
            known.insert(id, QStringLiteral("bill"));
    // Tabs of grids and pictures are guarded by their grid type + 10000.
    for (const auto &r : cfg.rows(QStringLiteral("SELECT GridType FROM TabPropInfo WHERE ControlType IN (5, 6)")))
        known.insert(r[0].toInt() + 10000, QStringLiteral("tab"));
    QList<QPair<QString, int>> named;
    for (const auto &r : tmp.rows(QStringLiteral("SELECT ID, Code FROM Sys_Roles WHERE Code<>''")))
        named << qMakePair(QStringLiteral("Sys_Roles %1").arg(r[0].toLongLong()), defsText(r[1]).toInt());
    for (const auto &r : cfg.rows(QStringLiteral("SELECT ID, MsgID FROM DBTblList WHERE MsgID<>0")))
        named << qMakePair(QStringLiteral("DBTblList %1 MsgID").arg(r[0].toLongLong()), r[1].toInt());
    for (const char *t : {"ListViewPos", "ListRelViewPos"})
        for (const auto &r : cfg.rows(QStringLiteral("SELECT ID, Key FROM %1").arg(QLatin1String(t))))
            named << qMakePair(QStringLiteral("%1 %2").arg(QLatin1String(t)).arg(r[0].toLongLong()), defsText(r[1]).chopped(1).toInt());
    ASSERT_FALSE(named.isEmpty());
    for (const auto &n : named) {
        if (lwshell::findCommand(n.second))
            continue;
        if (const mdlNav::NavEntry *entry = mdlNav::FindEntry(n.second)) {
            if (entry->family == mdlNav::NavFamily::Reserved)
                std::printf("%s: %d is reserved in the dispatcher (its window comes later)\n", qPrintable(n.first), n.second);
            continue;
        }
        const auto it = known.constFind(n.second);
        EXPECT_TRUE(it != known.constEnd()) << s(n.first) << " names " << n.second << ", which the program does not know";
    }
}

// Keys that the list code fills from a table of the account set (with that table).
struct TableKey {
    const char *key, *table;
};
const TableKey kTableKeys[] = {
    {"billman", "Sys_Users"}, {"empman", "Sys_Users"}, {"pzempman", "Sys_Users"}, {"oldempman", "Sys_Users"},
    {"newempman", "Sys_Users"}, {"inck", "JXC_CK"}, {"outck", "JXC_CK"}, {"ckname", "JXC_CK"}, {"ckset", "JXC_CK"},
    {"inaccount", "Pub_Bank"}, {"outaccount", "Pub_Bank"}, {"customer", "Pub_Customer"}, {"vender", "Pub_Vender"},
    {"department", "Sys_UGroup"}, {"permid", "Sys_PermGroup"}, {"changetype", "Pub_TypeDetail"}, {"flowid", "OA_FlowList"},
    {"memcardtype", "Mem_CardType"}, {"memgrade", "Mem_Grade"}, {"yhtype", "Mem_YHType"},
};

TEST(DefinitionLists, EveryDropDownFieldLeadsToAList)
{
    lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    lwtest::ShippedDb tmp(lwtest::shippedFile(QStringLiteral("kvtmp")));
    lwtest::ShippedDb demo(lwtest::shippedFile(QStringLiteral("demo")));
    ASSERT_TRUE(cfg.isOpen() && tmp.isOpen() && demo.isOpen());
    QHash<QString, QString> tables;
    for (const TableKey &k : kTableKeys)
        tables.insert(QString::fromLatin1(k.key), QString::fromLatin1(k.table));
    const auto fields = cfg.rows(QStringLiteral("SELECT 'DBTblField', ID, ObjID, Code FROM DBTblField WHERE Style=1 "
                                                "UNION ALL SELECT 'OrderField', ID, ObjID, Code FROM OrderField WHERE Style=1"));
    ASSERT_FALSE(fields.isEmpty());
    for (const auto &f : fields) {
        const QString where = QStringLiteral("%1 %2 (type %3) %4").arg(defsText(f[0])).arg(f[1].toLongLong()).arg(f[2].toLongLong()).arg(defsText(f[3]));
        const QString key = lwlists::GetFieldListKey(defsText(f[3])).toLower();
        if (key == QLatin1String("groupid") && defsText(f[0]) == QLatin1String("DBTblField")) {
            // The editor fills a record's group list from the type's group table.
            const QString group = defsText(cfg.value(QStringLiteral("SELECT TableGroup FROM DBTblList WHERE ID=%1").arg(f[2].toLongLong())));
            EXPECT_TRUE(tmp.hasObject(group)) << s(where) << ": the type names no group table (" << s(group) << ")";
            EXPECT_GT(demo.value(QStringLiteral("SELECT Count(*) FROM %1").arg(group)).toInt(), 1) << s(where) << ": no groups in the demo";
            continue;
        }
        QComboBox combo;
        bool thenDictionary = false;
        if (lwlists::AddFixedList(&combo, key, f[2].toInt(), thenDictionary)) {
            EXPECT_GT(combo.count(), 0) << s(where) << ": empty fixed list";
            continue;
        }
        if (tables.contains(key)) {
            EXPECT_TRUE(tmp.hasObject(tables.value(key))) << s(where) << ": no table " << s(tables.value(key));
            continue;
        }
        QString code = key;
        if (key == QLatin1String("skmode") || key == QLatin1String("fkmode"))
            code = QStringLiteral("SFKMode");
        const QString list = QStringLiteral("SELECT ID, TblName FROM Pub_TypeList WHERE Code='%1' COLLATE NOCASE").arg(code);
        const auto rows = tmp.rows(list);
        if (rows.size() != 1) {
            ADD_FAILURE() << s(where) << ": no list with the code " << s(code);
            continue;
        }
        const QString table = defsText(rows.first()[1]);
        const QString count = table.isEmpty() ? QStringLiteral("SELECT Count(*) FROM Pub_TypeDetail WHERE ObjID=%1").arg(rows.first()[0].toLongLong())
                                              : QStringLiteral("SELECT Count(*) FROM %1").arg(table);
        EXPECT_GT(demo.value(count).toInt(), 0) << s(where) << ": the list " << s(code) << " is empty even in the demo";
    }
}

} // namespace

namespace {

// The entry screens of the shipped record and bill types as the panel builder lays them out: no two controls
// on the same spot, and every caption fits the caption width of its type.
TEST(DefinitionEntryScreens, FieldsNeitherOverlapNorLoseTheirCaptions)
{
    lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    ASSERT_TRUE(cfg.isOpen());
    const struct {
        const char *types, *fields;
    } sources[] = {
        {"SELECT ID, lblWidth, ColWidth, RowHeight, SpaceColWidth, SpaceRowHeight, 'DBTblList' FROM DBTblList",
         "SELECT Code, Title, Style, Row, Col, RowCount, ColCount, HasButton, DataType, DataFormat, IsLocked, \"NotNull\", CmbStyle "
         "FROM DBTblField WHERE ObjID=%1 ORDER BY Row, Col"},
        {"SELECT ID, lblWidth, ColWidth, RowHeight, SpaceColWidth, SpaceRowHeight, 'OrderList' FROM OrderList",
         "SELECT Code, Title, Style, Row, Col, RowCount, ColCount, HasButton, DataType, DataFormat, IsLocked, \"NotNull\", CmbStyle "
         "FROM OrderField WHERE ObjID=%1 ORDER BY Row, Col"},
    };
    QWidget probe;
    const QFontMetrics metrics(probe.font());
    int screens = 0;
    for (const auto &src : sources)
        for (const auto &t : cfg.rows(QString::fromLatin1(src.types))) {
            const QString where = QStringLiteral("%1 %2").arg(defsText(t[6])).arg(t[0].toLongLong());
            SCOPED_TRACE(s(where));
            const lwfields::EntryLayoutSettings layout{t[1].toInt(), t[2].toInt(), t[3].toInt(), t[4].toInt(), t[5].toInt()};
            std::vector<lwfields::EntryFieldDef> defs;
            for (const auto &f : cfg.rows(QString::fromLatin1(src.fields).arg(t[0].toLongLong()))) {
                lwfields::EntryFieldDef d;
                d.code = defsText(f[0]);
                d.title = defsText(f[1]);
                d.style = f[2].toInt();
                d.row = f[3].toInt();
                d.col = f[4].toInt();
                d.rowCount = f[5].toInt();
                d.colCount = f[6].toInt();
                d.hasButton = f[7].toInt();
                d.dataType = f[8].toInt();
                d.dataFormat = f[9].toInt();
                d.isLocked = f[10].toInt();
                d.notNull = f[11].toInt();
                d.cmbStyle = f[12].toInt();
                defs.push_back(d);
            }
            if (defs.empty())
                continue;
            ++screens;
            const lwfields::EntryPanelPlan plan = lwfields::PlanEntryPanel(layout, defs);
            for (size_t i = 0; i < plan.controls.size(); ++i) {
                const lwfields::PlannedControl &a = plan.controls[i];
                const QRect ra(a.left, a.top, a.width, a.height);
                if (a.kind == -1) {
                    // Twips at 15 a pixel, as the screen's 96 dpi gives.
                    EXPECT_LE(metrics.horizontalAdvance(a.caption) * 15, a.width) << "caption " << s(a.caption) << " is cut";
                }
                for (size_t j = i + 1; j < plan.controls.size(); ++j) {
                    const lwfields::PlannedControl &b = plan.controls[j];
                    if (a.code == b.code)
                        continue; // a field's caption runs under its own control by design
                    EXPECT_FALSE(ra.intersects(QRect(b.left, b.top, b.width, b.height)))
                        << s(a.code) << " (" << a.kind << ") and " << s(b.code) << " (" << b.kind << ") overlap";
                }
            }
        }
    EXPECT_GT(screens, 40);
}

} // namespace

namespace {

// What the dispatcher's commands open: the module, list, record type, bill type or report each names.
// Those of the asset product and the other navigation modules must be shipped; the rest (training records,
// hospitality, the further bill types ...) are listed.
TEST(DefinitionCommands, WhatTheDispatcherOpensIsShipped)
{
    lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    ASSERT_TRUE(cfg.isOpen());
    const auto has = [&cfg](const char *table, const char *key, int id) {
        return cfg.value(QStringLiteral("SELECT Count(*) FROM %1 WHERE %2=%3").arg(QLatin1String(table), QLatin1String(key)).arg(id)).toInt() > 0;
    };
    // Record types, lists and bill types the asset product opens from its panels and menus.
    QSet<QString> assetProduct;
    for (int id : {5, 6})
        assetProduct.insert(QStringLiteral("SoftParm %1").arg(id));
    assetProduct.insert(QStringLiteral("TypeList 610"));
    for (int id : {6001, 6003, 6026, 6027, 6038, 6073, 6053, 6060, 6021, 6025, 6022, 5036})
        assetProduct.insert(QStringLiteral("DBTblList %1").arg(id));
    for (int id : {1, 31, 33, 35, 43, 44, 51, 52, 55, 56, 57, 71, 81})
        assetProduct.insert(QStringLiteral("OrderList %1").arg(id));
    // The other navigation modules' lists: contracts, their documents and payments, staff.
    for (int id : {2, 3, 4, 7, 8, 82})
        assetProduct.insert(QStringLiteral("SoftParm %1").arg(id));
    for (int id : {71, 78, 401, 402, 403, 404, 406, 407, 408, 409, 410, 411, 412, 413, 414, 415, 416, 417, 8111})
        assetProduct.insert(QStringLiteral("TypeList %1").arg(id));
    for (int id : {4048, 4072, 4073, 4074, 4076, 4078, 4080, 4081, 4087, 4088, 4104, 4139, 8164, 7016, 7019, 7020, 7021})
        assetProduct.insert(QStringLiteral("DBTblList %1").arg(id));
    QStringList missing;
    for (const mdlNav::NavEntry &e : mdlNav::DispatchTable()) {
        const char *table = nullptr;
        const char *key = "ID";
        int id = e.number;
        switch (e.family) {
        case mdlNav::NavFamily::RecordList:
            table = e.list == mdlNav::NavList::Module ? "SoftParm" : e.list == mdlNav::NavList::TypeList ? "TypeList" : "DBTblList";
            key = e.list == mdlNav::NavList::Module ? "SoftID" : "ID";
            break;
        case mdlNav::NavFamily::TypeListList:
        case mdlNav::NavFamily::GroupDetail:
            table = "TypeList";
            break;
        case mdlNav::NavFamily::NewBill:
            table = "OrderList";
            break;
        case mdlNav::NavFamily::AddRecord:
            table = "DBTblList";
            break;
        default:
            break;
        }
        if (!table || id <= 0 || has(table, key, id))
            continue;
        const QString what = QStringLiteral("%1 %2 (%3 %4)").arg(e.id).arg(QString::fromUtf8(e.caption), QLatin1String(table)).arg(id);
        EXPECT_FALSE(assetProduct.contains(QStringLiteral("%1 %2").arg(QLatin1String(table)).arg(id))) << s(what) << " is not shipped";
        missing << what;
    }
    if (!missing.isEmpty())
        std::printf("opened by the dispatcher, definitions to come with their areas:\n  %s\n", qPrintable(missing.join(QStringLiteral("\n  "))));
}

} // namespace

// A record list the panels open checks its record commands against its own command id: the shipped
// right of that id must offer open, add, modify and delete (an "S" there refuses them to every user,
// the administrator included).
TEST(ShippedFiles, RecordListsOfThePanelsOfferTheRecordCommands)
{
    lwtest::ShippedDb db(lwtest::shippedFile(QStringLiteral("kvtmp")));
    ASSERT_TRUE(db.isOpen()) << s(db.error());
    int checked = 0;
    for (const mdlNav::NavEntry &e : mdlNav::DispatchTable()) {
        if (e.family != mdlNav::NavFamily::RecordList
            || std::find(e.steps.begin(), e.steps.end(), mdlNav::NavStep::MsgId) == e.steps.end())
            continue;
        const int msgId = e.msgId != 0 ? e.msgId : e.id;
        const QString perm = db.value(QStringLiteral("Select PermString From Sys_Roles Where Code='%1'").arg(msgId)).toString();
        if (perm.isEmpty())
            continue;
        SCOPED_TRACE(std::to_string(e.id) + " " + e.caption);
        EXPECT_FALSE(perm.left(4).contains(QLatin1Char('S'))) << s(perm);
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// A record type that declares asset lines (PropType 6) is saved only with at least one asset line, and its
// line cells are locked but for a few: a type whose lines are goods (a goods code and no asset column),
// such as the parts of a repair, must not declare them, or a repair without parts could not be saved.
TEST(DefinitionRecordTypes, GoodsLinesAreNotDeclaredAsAssetLines)
{
    lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    ASSERT_TRUE(cfg.isOpen()) << s(cfg.error());
    const QString sql = QStringLiteral(
        "Select L.ID From DBTblList L Where L.PropType=6 And L.GridTypeC>0"
        " And Exists (Select 1 From GridDisp D Where D.GridType=L.GridTypeC And D.Key='CLCode')"
        " And Not Exists (Select 1 From GridDisp D Where D.GridType=L.GridTypeC And D.Key='ObjID')");
    EXPECT_EQ(cfg.value(QStringLiteral("Select Count(*) From (") + sql + QStringLiteral(")")).toInt(), 0)
        << s(cfg.value(QStringLiteral("Select group_concat(ID) From (") + sql + QStringLiteral(")")).toString());
    EXPECT_GT(cfg.value(QStringLiteral("Select Count(*) From DBTblList Where PropType=6")).toInt(), 3);
}
