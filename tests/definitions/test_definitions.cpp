// Walks the definition rows of the shipped databases: every table, view, column and grid layout that a row
// names exists, the fixed rows the program relies on are there, and rows shared between databases agree.
#include "BuildPaths.h"
#include "DataText.h"
#include "ShippedDb.h"
#include "TempDataDir.h"

#include "bills/BillTables.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <cstdio>
#include <memory>

namespace {

using lwtest::s;

// NULL and blank cells both read as an empty string, so one isEmpty check covers both.
QString text(const QVariant &v) { return v.isValid() ? v.toString().trimmed() : QString(); }

// Splits a comma list, trims each entry and drops blank ones. For example, " 3, ,5," gives 3 and
// 5.
QStringList idList(const QString &list)
{
    QStringList out;
    for (const QString &p : list.split(u',', Qt::SkipEmptyParts))
        if (!p.trimmed().isEmpty())
            out << p.trimmed();
    return out;
}

// Grid keys that are computed by the program and never stored (besides "@..." keys and DBNotExist rows).
const QSet<QString> &computedKeys()
{
    // isComputedKey lower-cases the key before looking it up, so every entry here must be lower
    // case.
    static const QSet<QString> keys = {
        QStringLiteral("groupname"), QStringLiteral("sumcost"), QStringLiteral("sumhk"), QStringLiteral("fzunit"),
        QStringLiteral("uamount1"), QStringLiteral("uamount2"), QStringLiteral("ubamount"), QStringLiteral("uprice1"),
        QStringLiteral("uprice2"), QStringLiteral("pihao"), QStringLiteral("sumlr"), QStringLiteral("sumlrrate"),
        QStringLiteral("pwdex"), QStringLiteral("oldpwd"), QStringLiteral("age"), QStringLiteral("objcode"),
        QStringLiteral("objname"), QStringLiteral("perjs"), QStringLiteral("sumyh"), QStringLiteral("unamountexec")};
    return keys;
}

bool isComputedKey(const QString &key)
{
    // Example: SumCost matches sumcost. Any key starting with @ counts as computed whatever
    // follows.
    return key.startsWith(u'@') || computedKeys().contains(key.toLower());
}

// Header table of a bill type: the type number decides, not the configuration (the store's own rule).
QString headerTableOf(int type)
{
    // Used only when an OrderList row names no TableName of its own.
    return mdlJxc::GetOrderTableName(type);
}

// The three databases are opened once per suite and shared by every test. SetUp checks them before
// each test body runs.
class Definitions : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // A missing or unopenable file does not throw here. It surfaces through error() in SetUp.
        cfg = std::make_unique<lwtest::ShippedDb>(lwtest::shippedFile(QStringLiteral("kvcfg")));
        tmp = std::make_unique<lwtest::ShippedDb>(lwtest::shippedFile(QStringLiteral("kvtmp")));
        mng = std::make_unique<lwtest::ShippedDb>(lwtest::shippedFile(QStringLiteral("dbmng")));
    }
    // Resetting closes each connection and removes its private copy after the last test.
    static void TearDownTestSuite()
    {
        cfg.reset();
        tmp.reset();
        mng.reset();
    }
    void SetUp() override
    {
        // An ASSERT in SetUp keeps the test body from running on a closed database.
        ASSERT_TRUE(cfg->isOpen()) << s(cfg->error());
        ASSERT_TRUE(tmp->isOpen()) << s(tmp->error());
        ASSERT_TRUE(mng->isOpen()) << s(mng->error());
    }

    // The database a definition's table or view lives in: the account set first, then the configuration.
    static lwtest::ShippedDb *home(const QString &object)
    {
        // wzdFile is resolved to the manager database. For other names the account set is asked
        // before the configuration, so a name in both resolves to the account set.
        if (object.compare(QLatin1String("wzdFile"), Qt::CaseInsensitive) == 0)
            return mng.get();
        if (tmp->hasObject(object))
            return tmp.get();
        if (cfg->hasObject(object))
            return cfg.get();
        return nullptr;
    }
    static QStringList columnsOf(const QString &object)
    {
        // Columns of wzdFile are taken from the manager's DBList table.
        if (object.compare(QLatin1String("wzdFile"), Qt::CaseInsensitive) == 0)
            return mng->columns(QStringLiteral("DBList"));
        lwtest::ShippedDb *db = home(object);
        return db ? db->columns(object) : QStringList();
    }
    static bool hasGrid(const QVariant &gridType)
    {
        // Exactly one GridList row is required, so a duplicated layout fails as well as a missing
        // one.
        return cfg->value(QStringLiteral("SELECT Count(*) FROM GridList WHERE GridType=%1").arg(gridType.toLongLong())).toInt() == 1;
    }
    // Checks that each named object exists; an empty name is allowed.
    static void expectObjects(const QString &where, const QVariantList &row, const QList<int> &columns)
    {
        for (int c : columns) {
            // Only the first space-separated word is checked; for "Pub_Customer A" that is
            // Pub_Customer.
            const QString name = text(row.value(c)).section(u' ', 0, 0);
            if (!name.isEmpty()) {
                EXPECT_TRUE(home(name)) << s(where) << " names missing table or view " << s(name);
            }
        }
    }
    static void expectGrids(const QString &where, const QVariantList &row, const QList<int> &columns)
    {
        // NULL reads as 0 through toLongLong, so NULL and 0 both mean no grid.
        for (int c : columns)
            if (row.value(c).toLongLong() != 0) {
                EXPECT_TRUE(hasGrid(row.value(c))) << s(where) << " names grid type without layout " << row.value(c).toLongLong();
            }
    }

    // Tests that write use their own Writable copy, so these shared connections always see the
    // shipped contents.
    static std::unique_ptr<lwtest::ShippedDb> cfg;
    static std::unique_ptr<lwtest::ShippedDb> tmp;
    static std::unique_ptr<lwtest::ShippedDb> mng;
};

std::unique_ptr<lwtest::ShippedDb> Definitions::cfg;
std::unique_ptr<lwtest::ShippedDb> Definitions::tmp;
std::unique_ptr<lwtest::ShippedDb> Definitions::mng;


TEST_F(Definitions, ProductModuleRowNamesWhatExists)
{
    const auto rows = cfg->rows(QStringLiteral(
        "SELECT TableName, TableGroup, ViewName, ParentKey, GridType, TableColor, ColorObjID, DftCfgFile, DftDBMtlFile, "
        "RoleStrIndex, StrIndex, StrNavIndex, RptStrIndex, TableList FROM SoftParm WHERE SoftID=35"));
    ASSERT_EQ(rows.size(), 1) << "the product's own module row (soft id 35) must exist exactly once";
    const QVariantList r = rows.first();
    // Indexes 0, 1, 2 and 5 are TableName, TableGroup, ViewName and TableColor.
    expectObjects(QStringLiteral("SoftParm 35"), r, {0, 1, 2, 5});
    // The ParentKey column is looked up in the account set under the TableName of the row.
    EXPECT_TRUE(tmp->hasColumn(text(r[0]), text(r[3]))) << "ParentKey is not a column of the main table";
    expectGrids(QStringLiteral("SoftParm 35"), r, {4});

    // The default-definitions and default-goods files are the generated ones, in the Data folder.
    lwdata::DataSet data;
    QString error;
    ASSERT_TRUE(data.load(lwtest::sourceDir() + QStringLiteral("/data"), &error)) << s(error);
    // The default file names must equal the data set's names for the dftcfg and dftmtl specs, and
    // those files must exist in the data folder.
    EXPECT_EQ(text(r[7]), data.spec(QStringLiteral("dftcfg"))->fileName);
    EXPECT_EQ(text(r[8]), data.spec(QStringLiteral("dftmtl"))->fileName);
    for (int c : {7, 8})
        EXPECT_TRUE(QFileInfo::exists(QDir(lwtest::dataDir()).filePath(text(r[c])))) << s(text(r[c]));

    // Colour rows: every item -1 .. 20 of the product's colour set exists once (the program never inserts them).
    const auto colours = tmp->rows(QStringLiteral("SELECT ID FROM %1 WHERE ObjID=%2 ORDER BY ID").arg(text(r[5])).arg(r[6].toInt()));
    // 22 rows in ID order must run -1, 0, …, 20, so row i holds i - 1. A gap or a duplicate shifts
    // later IDs and fails.
    ASSERT_EQ(colours.size(), 22);
    for (int i = 0; i < 22; ++i)
        EXPECT_EQ(colours[i].value(0).toInt(), i - 1);

    // Each role id must be a top-level Sys_Roles row, with ParentID 0.
    for (const QString &id : idList(text(r[9]))) {
        SCOPED_TRACE("RoleStrIndex " + s(id));
        EXPECT_EQ(tmp->value(QStringLiteral("SELECT Count(*) FROM Sys_Roles WHERE ID=%1 AND ParentID=0").arg(id)).toInt(), 1);
    }
    // StrIndex and StrNavIndex list Pub_TypeList ids. RptStrIndex lists AnlyList ids in the
    // configuration.
    for (int c : {10, 11})
        for (const QString &id : idList(text(r[c])))
            EXPECT_EQ(tmp->value(QStringLiteral("SELECT Count(*) FROM Pub_TypeList WHERE ID=%1").arg(id)).toInt(), 1)
                << "list id " << s(id);
    for (const QString &id : idList(text(r[12])))
        EXPECT_EQ(cfg->value(QStringLiteral("SELECT Count(*) FROM AnlyList WHERE ID=%1").arg(id)).toInt(), 1)
            << "report group " << s(id);

    // Data-clearing groups "caption:table|table;": only entries before the last ";" count.
    const QStringList groups = text(r[13]).split(u';');
    // More than one part means the list holds at least one ';'.
    ASSERT_GT(groups.size(), 1);
    for (int g = 0; g + 1 < groups.size(); ++g)
        for (const QString &t : groups[g].section(u':', 1).split(u'|', Qt::SkipEmptyParts))
            EXPECT_TRUE(tmp->hasObject(t)) << "TableList names missing table " << s(t);
}

TEST_F(Definitions, EveryModuleRowNamesWhatExists)
{
    // The same object and grid checks run on every module row, not only the product's.
    for (const auto &r : cfg->rows(QStringLiteral("SELECT SoftID, TableName, TableGroup, ViewName, GridType FROM SoftParm"))) {
        const QString where = QStringLiteral("SoftParm %1").arg(r[0].toLongLong());
        expectObjects(where, r, {1, 2, 3});
        expectGrids(where, r, {4});
    }
}

// The grid cache loads only the layouts whose SoftID is in the product's list.
TEST_F(Definitions, EveryGridLayoutIsLoadedForTheProduct)
{
    // StrGridListIndex is a comma list of SoftIDs. Each GridList SoftID is compared as its decimal
    // text, so "35" matches but "035" would not.
    const QStringList loaded = idList(cfg->value(QStringLiteral("SELECT StrGridListIndex FROM SoftParm WHERE SoftID=35")).toString());
    ASSERT_FALSE(loaded.isEmpty());
    for (const auto &r : cfg->rows(QStringLiteral("SELECT GridType, SoftID FROM GridList")))
        EXPECT_TRUE(loaded.contains(QString::number(r[1].toLongLong())))
            << "grid type " << r[0].toLongLong() << " has SoftID " << r[1].toLongLong() << ", which the product does not load";
}

TEST_F(Definitions, GridColumnsAreFieldsOfTheirTable)
{
    // A GridList with no rows would let every loop below pass unchecked.
    ASSERT_GT(cfg->value(QStringLiteral("SELECT Count(*) FROM GridList")).toInt(), 0);
    for (const auto &g : cfg->rows(QStringLiteral("SELECT GridType, TblName FROM GridList ORDER BY GridType"))) {
        const QString table = text(g[1]);
        SCOPED_TRACE(QStringLiteral("grid type %1 (%2)").arg(g[0].toLongLong()).arg(table).toStdString());
        // Every layout needs at least one column row in GridDisp.
        EXPECT_GT(cfg->value(QStringLiteral("SELECT Count(*) FROM GridDisp WHERE GridType=%1").arg(g[0].toLongLong())).toInt(), 0)
            << "layout without columns";
        // A layout without TblName gets only the column-count check.
        if (table.isEmpty())
            continue;
        const QStringList columns = columnsOf(table);
        // ASSERT ends the whole test at the first TblName that names nothing.
        ASSERT_FALSE(columns.isEmpty()) << "TblName names a missing table or view";
        for (const auto &k : cfg->rows(QStringLiteral("SELECT Key, DBNotExist FROM GridDisp WHERE GridType=%1").arg(g[0].toLongLong()))) {
            const QString key = text(k[0]);
            // Blank keys, rows flagged DBNotExist = 1 and computed keys are not looked for in the
            // table.
            if (key.isEmpty() || k[1].toInt() == 1 || isComputedKey(key))
                continue;
            EXPECT_TRUE(columns.contains(key, Qt::CaseInsensitive)) << "key " << s(key) << " is no field of " << s(table);
        }
    }
    // Columns of a grid type without a GridList row would never be shown.
    for (const auto &r : cfg->rows(QStringLiteral("SELECT DISTINCT GridType FROM GridDisp")))
        EXPECT_TRUE(hasGrid(r[0])) << "GridDisp rows of grid type " << r[0].toLongLong() << " have no GridList row";
}

// Grid types the start-up path lays out by name or number.
TEST_F(Definitions, StartupGridLayoutsCarryTheKeysTheirWindowsRead)
{
    const struct {
        const char *where;
        QStringList keys;
    } cases[] = {
        {"GridType=529", {"ID", "Code", "Name", "Cont", "IsOrg"}},
        {"TblName='wzdFile'", {"DBName", "ChineseName", "DBSource", "CreateTime", "IsDft"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.where);
        // Each where text is appended as SQL and must match exactly one layout. Each key must then
        // appear exactly once in it, so duplicates fail too.
        const auto grid = cfg->rows(QStringLiteral("SELECT GridType FROM GridList WHERE ") + QString::fromLatin1(c.where));
        ASSERT_EQ(grid.size(), 1);
        for (const QString &k : c.keys)
            EXPECT_EQ(cfg->value(QStringLiteral("SELECT Count(*) FROM GridDisp WHERE GridType=%1 AND Key='%2'")
                                     .arg(grid.first()[0].toLongLong()).arg(k)).toInt(), 1) << s(k);
    }
}

TEST_F(Definitions, RecordTypesNameExistingTablesFieldsAndLayouts)
{
    const auto types = cfg->rows(QStringLiteral(
        "SELECT ID, tblName, TableGroup, TableView, TableSub, TableSubView, TableRel, TGField, GridType, GridTypeG, GridTypeC "
        "FROM DBTblList"));
    ASSERT_FALSE(types.isEmpty()) << "DBTblList ships empty";
    for (const auto &r : types) {
        const QString where = QStringLiteral("DBTblList %1").arg(r[0].toLongLong());
        // Indexes 1 to 6 are the table and view names. Among the grids, index 0 means the record
        // type's own ID is also checked as a grid type whenever it is non-zero.
        expectObjects(where, r, {1, 2, 3, 4, 5, 6});
        expectGrids(where, r, {0, 8, 9, 10});
        if (!text(r[7]).isEmpty()) {
            // TGField must be a column of the type's tblName.
            EXPECT_TRUE(columnsOf(text(r[1])).contains(text(r[7]), Qt::CaseInsensitive)) << s(where) << " TGField";
        }
        // The list reads ObjCode/ObjName from the group table and its tree reads the group columns. Attendance and
        // transfers (7019, 7020) hang under an employee, whose table has no tree: there only the list's columns count.
        if (!text(r[2]).isEmpty()) {
            const QStringList cols = columnsOf(text(r[2]));
            // For these two types ParentID and OrderNo are skipped; the other three group columns
            // are still required.
            const bool underRecord = r[0].toLongLong() == 7019 || r[0].toLongLong() == 7020;
            for (const char *c : {"ID", "Code", "Name", "ParentID", "OrderNo"}) {
                if (underRecord && (qstrcmp(c, "ParentID") == 0 || qstrcmp(c, "OrderNo") == 0))
                    continue;
                EXPECT_TRUE(cols.contains(QLatin1String(c), Qt::CaseInsensitive)) << s(where) << ": the group table " << s(text(r[2])) << " has no " << c;
            }
        }
    }
    // The LEFT JOIN keeps fields whose ObjID has no DBTblList row. Their tblName comes back NULL
    // and fails the assert below.
    const auto fields = cfg->rows(QStringLiteral(
        "SELECT F.ID, F.ObjID, F.Code, F.Style, L.tblName, L.GridType FROM DBTblField AS F LEFT JOIN DBTblList AS L ON L.ID = F.ObjID"));
    ASSERT_FALSE(fields.isEmpty()) << "record types are shipped without fields (DBTblField is empty)";
    for (const auto &f : fields) {
        const QString where = QStringLiteral("DBTblField %1").arg(f[0].toLongLong());
        ASSERT_TRUE(f[4].isValid()) << s(where) << " belongs to no record type";
        const QString code = text(f[2]);
        // Fields of Style 8, codes starting with rem_ark and computed keys are not checked against
        // the table or grid.
        if (f[3].toInt() == 8 || code.startsWith(QLatin1String("rem_ark")) || isComputedKey(code))
            continue;
        EXPECT_TRUE(columnsOf(text(f[4])).contains(code, Qt::CaseInsensitive)) << s(where) << ": " << s(code) << " is no field of " << s(text(f[4]));
        // Besides being a column of the type's table, each field must be exactly one key of the
        // type's grid.
        EXPECT_EQ(cfg->value(QStringLiteral("SELECT Count(*) FROM GridDisp WHERE GridType=%1 AND Key='%2'").arg(f[5].toLongLong()).arg(code)).toInt(), 1)
            << s(where) << ": " << s(code) << " is no column of the type's grid";
    }
}

TEST_F(Definitions, BillTypesNameTheirNumberTablesFieldsAndLayouts)
{
    const auto types = cfg->rows(QStringLiteral(
        "SELECT ID, OrderType, TableGroup, TableGroupEx, TableName, TableProp, tblName, TableView, TableSubView, "
        "GridType, ChildGridType, RelGridType, GridTypeG FROM OrderList"));
    ASSERT_FALSE(types.isEmpty()) << "OrderList ships empty";
    for (const auto &r : types) {
        const QString where = QStringLiteral("OrderList %1").arg(r[0].toLongLong());
        // The row's ID must equal its OrderType, so a lookup by type number finds the same row.
        EXPECT_EQ(r[0].toLongLong(), r[1].toLongLong()) << s(where) << ": callers look a bill type up by its number";
        expectObjects(where, r, {2, 3, 4, 5, 6, 7, 8});
        expectGrids(where, r, {9, 10, 11, 12});
    }
    const auto fields = cfg->rows(QStringLiteral(
        "SELECT F.ID, F.ObjID, F.OrderType, F.Code, F.Style, L.OrderType, L.TableName FROM OrderField AS F "
        "LEFT JOIN OrderList AS L ON L.ID = F.ObjID"));
    ASSERT_FALSE(fields.isEmpty()) << "bill types are shipped without fields (OrderField is empty)";
    for (const auto &f : fields) {
        const QString where = QStringLiteral("OrderField %1").arg(f[0].toLongLong());
        ASSERT_TRUE(f[5].isValid()) << s(where) << " belongs to no bill type";
        // A field's OrderType must equal its ObjID, the ID of its bill type.
        EXPECT_EQ(f[2].toLongLong(), f[1].toLongLong()) << s(where) << ": OrderType is the owning type";
        const QString code = text(f[3]);
        if (f[4].toInt() == 8 || code.startsWith(QLatin1String("rem_ark")) || isComputedKey(code))
            continue;
        // The header is the bill type's own TableName, or else the table its type number maps to.
        QString header = text(f[6]);
        if (header.isEmpty())
            header = headerTableOf(int(f[5].toLongLong()));
        // An assembly bill names its own goods item in the header; the item is stored as a line.
        static const QStringList assemblyItem = {QStringLiteral("CLCode"), QStringLiteral("CLName"), QStringLiteral("Unit"),
                                                 QStringLiteral("Amount"), QStringLiteral("Price")};
        // For type 58, these five codes are checked against the table
        // mdlJxc::GetOrderPropTableName returns for 58 instead of the header.
        if (f[5].toLongLong() == 58 && assemblyItem.contains(code, Qt::CaseInsensitive))
            header = mdlJxc::GetOrderPropTableName(58);
        EXPECT_TRUE(columnsOf(header).contains(code, Qt::CaseInsensitive)) << s(where) << ": " << s(code) << " is no field of " << s(header);
    }
}

TEST_F(Definitions, TabsListsReportsAndCascadesNameWhatExists)
{
    // Each table walked below ships rows: a walk over an empty table would pass without checking anything.
    for (const char *t : {"TabPropM", "TabPropInfo", "TypeList", "AnlyList", "AnlyListEx", "SysTblRelD"})
        ASSERT_GT(cfg->value(QStringLiteral("SELECT Count(*) FROM ") + QLatin1String(t)).toLongLong(), 0) << t << " ships empty";
    // TabPropM and TabPropInfo share one layout, so one loop checks both.
    for (const QString &t : {QStringLiteral("TabPropM"), QStringLiteral("TabPropInfo")})
        for (const auto &r : cfg->rows(QStringLiteral("SELECT ID, TableName, ChildTableName, GridType, GridChild FROM ") + t)) {
            const QString where = t + u' ' + QString::number(r[0].toLongLong());
            expectObjects(where, r, {1, 2});
            expectGrids(where, r, {3, 4});
        }
    for (const auto &r : cfg->rows(QStringLiteral("SELECT ID, TableName, TableGroup, ViewName, GridType, GridTypeG, GridTypeCmb FROM TypeList"))) {
        const QString where = QStringLiteral("TypeList %1").arg(r[0].toLongLong());
        expectObjects(where, r, {1, 2, 3});
        expectGrids(where, r, {4, 5, 6});
    }
    for (const QString &t : {QStringLiteral("AnlyList"), QStringLiteral("AnlyListEx")})
        for (const auto &r : cfg->rows(QStringLiteral("SELECT ID, TblName, GridType, BuildType FROM ") + t)) {
            const QString where = t + u' ' + QString::number(r[0].toLongLong());
            expectObjects(where, r, {1});
            // A built-in analysis brings its result layout with it; until then it is listed, not failed.
            if (r[3].toInt() == 1 && r[2].toLongLong() != 0 && !hasGrid(r[2])) {
                std::printf("%s: the result layout %lld comes with its analysis\n", qPrintable(where), r[2].toLongLong());
                continue;
            }
            expectGrids(where, r, {2});
        }
    for (const auto &r : cfg->rows(QStringLiteral("SELECT ID, TableName, RelKey, RelKey2, TableRel FROM SysTblRelD"))) {
        const QString where = QStringLiteral("SysTblRelD %1").arg(r[0].toLongLong());
        expectObjects(where, r, {1});
        // TableRel is a '|' list of account-set tables. Each must hold RelKey, and RelKey2 when
        // that is set.
        for (const QString &rel : text(r[4]).split(u'|', Qt::SkipEmptyParts)) {
            EXPECT_TRUE(tmp->hasColumn(rel, text(r[2]))) << s(where) << ": " << s(rel) << " has no " << s(text(r[2]));
            if (!text(r[3]).isEmpty()) {
                EXPECT_TRUE(tmp->hasColumn(rel, text(r[3]))) << s(where) << ": " << s(rel) << " has no " << s(text(r[3]));
            }
        }
    }
    // The key must be digits followed by a capital K, such as 12K. Both K alone and 12k fail.
    static const QRegularExpression panelKey(QStringLiteral("^\\d+K$"));
    for (const QString &t : {QStringLiteral("ListViewPos"), QStringLiteral("ListRelViewPos")})
        for (const auto &r : cfg->rows(QStringLiteral("SELECT ID, Key FROM ") + t))
            EXPECT_TRUE(panelKey.match(text(r[1])).hasMatch()) << s(t) << " key " << s(text(r[1]));
}

// The drop-down list definitions are one source for the configuration and every account set.
TEST_F(Definitions, DropDownListsAgreeAndNameWhatExists)
{
    const QString all = QStringLiteral("SELECT ID, ParentID, Code, Name, TblName, DataField, GridType, NotDropDown, IsTree, OrderNo "
                                       "FROM Pub_TypeList ORDER BY ID");
    // The whole ordered row lists are compared, so the configuration and account set must hold the
    // same lists with equal values in every column.
    EXPECT_EQ(cfg->rows(all), tmp->rows(all));
    for (const auto &r : tmp->rows(all)) {
        const QString where = QStringLiteral("Pub_TypeList %1").arg(r[0].toLongLong());
        expectObjects(where, r, {4});
        expectGrids(where, r, {6});
    }
    // The LEFT JOIN with L.ID IS NULL selects only detail rows whose ObjID names no list, and each
    // one is reported.
    for (const auto &r : tmp->rows(QStringLiteral("SELECT D.ID, D.ObjID FROM Pub_TypeDetail AS D LEFT JOIN Pub_TypeList AS L ON L.ID = D.ObjID WHERE L.ID IS NULL")))
        ADD_FAILURE() << "Pub_TypeDetail " << r[0].toLongLong() << " belongs to no list (" << r[1].toLongLong() << ")";
}

TEST_F(Definitions, AdministratorCanLogInAndPassesTheAdministratorTest)
{
    // F is the user's parent folder. Its ParentID shows whether that folder is top-level.
    const auto admin = tmp->rows(QStringLiteral(
        "SELECT U.ID, U.Pwd, U.GroupID, F.ParentID FROM Sys_Users AS U LEFT JOIN Sys_Users AS F ON F.ID = U.ParentID "
        "WHERE U.Name = 'Admin'"));
    // Exactly one user named Admin must exist.
    ASSERT_EQ(admin.size(), 1);
    const QVariantList a = admin.first();
    EXPECT_EQ(text(a[1]), QString()) << "the shipped administrator has an empty password";
    EXPECT_EQ(a[3].toInt(), 0) << "the administrator sits in a top-level user folder (user lists leave folders out)";
    // A real department: the root 所有 lists every department and is none itself.
    EXPECT_EQ(tmp->value(QStringLiteral("SELECT Count(*) FROM Sys_UGroup WHERE ID=%1 AND ParentID<>0").arg(a[2].toLongLong())).toInt(), 1);
    // The user view must still list the administrator after its joins.
    EXPECT_EQ(tmp->value(QStringLiteral("SELECT Count(*) FROM v_Sys_Users WHERE Name='Admin'")).toInt(), 1);
    // Operation 1 of both administrator commands, denied to holders without their own row.
    for (int command : {1073, 1249}) {
        SCOPED_TRACE(command);
        // The administrator's own row for the command must start with A, while the role's
        // PermString starts with X. Only the first letter is compared, per operation 1.
        const QString held = text(tmp->value(QStringLiteral("SELECT PermString FROM Sys_Permission WHERE UserID=%1 AND RoleID=%2")
                                                 .arg(a[0].toLongLong()).arg(command)));
        EXPECT_TRUE(held.startsWith(u'A'));
        EXPECT_TRUE(text(tmp->value(QStringLiteral("SELECT PermString FROM Sys_Roles WHERE Code='%1'").arg(command))).startsWith(u'X'));
    }
}

TEST_F(Definitions, PermissionRowsReferToRolesAndHolders)
{
    // A PermString is exactly ten letters, each A, X or S.
    static const QRegularExpression letters(QStringLiteral("^[AXS]{10}$"));
    for (const auto &r : tmp->rows(QStringLiteral("SELECT ID, ParentID, Code, PermString FROM Sys_Roles"))) {
        SCOPED_TRACE(QStringLiteral("Sys_Roles %1").arg(r[0].toLongLong()).toStdString());
        if (r[1].toLongLong() != 0) {
            EXPECT_EQ(tmp->value(QStringLiteral("SELECT Count(*) FROM Sys_Roles WHERE ID=%1").arg(r[1].toLongLong())).toInt(), 1)
                << "folder missing";
        }
        const QString code = text(r[2]);
        // Codes that are blank, 0 or 100035 are left out of the numeric and letter checks.
        if (code.isEmpty() || code == u"0" || code == u"100035")
            continue;
        bool numeric = false;
        code.toLongLong(&numeric);
        EXPECT_TRUE(numeric) << "Code is a command id: " << s(code);
        EXPECT_TRUE(letters.match(text(r[3])).hasMatch()) << "PermString " << s(text(r[3]));
    }
    for (const auto &p : tmp->rows(QStringLiteral("SELECT ID, UserID, RoleID, PermID FROM Sys_Permission"))) {
        SCOPED_TRACE(QStringLiteral("Sys_Permission %1").arg(p[0].toLongLong()).toStdString());
        const qlonglong holder = p[1].toLongLong();
        // The sum must be exactly 1, so the holder id must appear in exactly one of Sys_Users and
        // Sys_PermGroup. An id in both fails, as does one in neither.
        EXPECT_EQ(tmp->value(QStringLiteral("SELECT (SELECT Count(*) FROM Sys_Users WHERE ID=%1) + (SELECT Count(*) FROM Sys_PermGroup WHERE ID=%1)")
                                 .arg(holder)).toInt(), 1) << "holder " << holder;
        // PermID must repeat the holder's id.
        EXPECT_EQ(p[3].toLongLong(), holder);
        EXPECT_EQ(tmp->value(QStringLiteral("SELECT Count(*) FROM Sys_Roles WHERE ID=%1").arg(p[2].toLongLong())).toInt(), 1)
            << "right " << p[2].toLongLong();
    }
    // A record type's guard id has its right row: without one every user could add, change and delete its records
    // and the permission manager would not offer to restrict them.
    for (const auto &t : cfg->rows(QStringLiteral("SELECT ID, MsgID FROM DBTblList WHERE MsgID <> 0"))) {
        // Sys_Roles stores Code as text, so the MsgID is compared as its decimal text.
        EXPECT_EQ(tmp->value(QStringLiteral("SELECT Count(*) FROM Sys_Roles WHERE Code='%1'").arg(t[1].toLongLong())).toInt(), 1)
            << "DBTblList " << t[0].toLongLong() << " MsgID " << t[1].toLongLong() << " has no Sys_Roles row";
    }
}

TEST_F(Definitions, TemplateHoldsTheFixedRows)
{
    // Every group table has its root "所有".
    for (const char *t : {"Equip_Group", "HT_Group", "HT_FileGroup", "Hotel_Group", "CY_Group", "YL_SPGroup", "JXC_CK", "Mem_Group",
                          "OA_FlowGroup", "Pub_CJGroup", "Pub_CusGroup", "Pub_VenGroup", "RS_DAGroup", "RS_EmpGroup", "Sys_PermGroup",
                          "Sys_UGroup"}) {
        SCOPED_TRACE(t);
        // Each group table needs exactly one root with ParentID 0 and that name.
        EXPECT_EQ(tmp->value(QStringLiteral("SELECT Count(*) FROM %1 WHERE ParentID=0 AND Name='所有'").arg(QLatin1String(t))).toInt(), 1);
    }
    // The parameter defaults the loader would otherwise write (all loaded: ParentID 1).
    const struct {
        const char *code;
        const char *value;
    } parms[] = {{"NeedAudit", "1"}, {"AllowSameMakeOrder", "1"}, {"AllowZeroKC", "1"}, {"AllowFKCJZ", "1"},
                 {"THAutoCalcDD", "1"}, {"GoodsPriceCalcType", "0"}, {"AutoBuildLLD", "0"}, {"AmountLen", "2"},
                 {"MoneyLen", "2"}, {"ZDDays", "22"}, {"WHDays", "22"}, {"StrBarCodeMode", "FFWWWWWNNNNNC"}};
    // Each parameter must appear exactly once, with the listed value and ParentID 1.
    for (const auto &p : parms) {
        SCOPED_TRACE(p.code);
        const auto r = tmp->rows(QStringLiteral("SELECT Value, ParentID FROM Pub_ParmSet WHERE Code='%1'").arg(QLatin1String(p.code)));
        ASSERT_EQ(r.size(), 1);
        EXPECT_EQ(text(r.first()[0]), QString::fromLatin1(p.value));
        EXPECT_EQ(r.first()[1].toInt(), 1);
    }
    // Company rows the new-account step resets and the company dialog treats specially.
    for (const char *code : {"CorpName", "CorpAddress", "CorpTel", "CorpFax", "CorpPost", "CorpWebUrl", "Mobile", "LinkMan",
                             "CorpBankName", "CorpBankNumber", "RGNTYPE", "PROJTYPE", "ZYLB"})
        EXPECT_EQ(tmp->value(QStringLiteral("SELECT Count(*) FROM Sys_Info WHERE Code='%1'").arg(QLatin1String(code))).toInt(), 1) << code;
    // Every bill header joins Pub_SFType on its three kinds, which default to 0.
    EXPECT_EQ(tmp->value(QStringLiteral("SELECT Count(*) FROM Pub_SFType WHERE SKType=0 AND FKType=0 AND TKType=0")).toInt(), 1);
    EXPECT_EQ(tmp->value(QStringLiteral("SELECT Count(*) FROM JXC_CK WHERE Name='配件仓库'")).toInt(), 1);
    EXPECT_EQ(tmp->value(QStringLiteral("SELECT Count(*) FROM Pub_Bank WHERE Name='现金'")).toInt(), 1);
    EXPECT_EQ(tmp->value(QStringLiteral("SELECT Count(*) FROM Sys_MoneyTran WHERE Name='人民币'")).toInt(), 1);
}

// Departments exist twice (user groups for pickers, list 51 for codes); both must hold the same ones.
TEST_F(Definitions, DepartmentGroupsAndDepartmentListAgree)
{
    // Sys_UGroup without its root, ordered by Code, is compared with the details of the list coded
    // Department in the same order. The codes and names must match pair by pair.
    const auto groups = tmp->rows(QStringLiteral("SELECT Code, Name FROM Sys_UGroup WHERE ParentID<>0 ORDER BY Code"));
    const auto list = tmp->rows(QStringLiteral("SELECT D.Code, D.Name FROM Pub_TypeDetail AS D INNER JOIN Pub_TypeList AS L ON L.ID = D.ObjID "
                                               "WHERE L.Code='Department' ORDER BY D.Code"));
    // Guards against two empty results comparing equal.
    EXPECT_FALSE(groups.isEmpty());
    EXPECT_EQ(groups, list);
}

// Group views show every column of the member table once, with the group's current name as GroupName.
TEST_F(Definitions, GroupViewsShowEveryColumnAndTheGroupsName)
{
    const struct {
        const char *view, *table, *group;
    } cases[] = {
        {"v_pub_customer", "Pub_Customer", "Pub_CusGroup"}, {"v_pub_vender", "Pub_Vender", "Pub_VenGroup"},
        {"v_member", "Member", "Mem_Group"}, {"v_Pub_CJB", "Pub_CJB", "Pub_CJGroup"},
        {"v_EquipMent", "EquipMent", "Equip_Group"}, {"v_htb", "HTB", "HT_Group"},
        {"v_RS_Employee", "RS_Employee", "RS_EmpGroup"}, {"v_rs_dab", "RS_DAB", "RS_DAGroup"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.view);
        const QStringList viewCols = tmp->columns(QString::fromLatin1(c.view));
        for (const QString &col : tmp->columns(QString::fromLatin1(c.table)))
            EXPECT_EQ(viewCols.count(col), 1) << "column " << s(col);
        EXPECT_TRUE(viewCols.contains(QStringLiteral("GroupCode")));
    }
    // A member whose stored group name is stale shows the group's name.
    lwtest::TempDataDir dir;
    const QString copy = dir.copyFromBuildData(QFileInfo(tmp->path()).fileName());
    lwtest::ShippedDb db(copy, lwtest::ShippedDb::Writable);
    ASSERT_TRUE(db.isOpen()) << s(db.error());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.view);
        // Group 901 gets a new name while member 901 stores another, stale name as GroupName. The
        // view must show the group's current name. Each case writes to its own group and member
        // tables, so the repeated ID 901 does not collide.
        ASSERT_TRUE(db.exec(QStringLiteral("INSERT INTO %1 (ID, ParentID, Code, Name) VALUES (901, 1, 'g9', '新名称');"
                                           "INSERT INTO %2 (ID, Code, Name, GroupID, GroupName) VALUES (901, 'm901', 'm', 901, '旧名称')")
                                .arg(QLatin1String(c.group), QLatin1String(c.table)))) << s(db.error());
        EXPECT_EQ(db.value(QStringLiteral("SELECT GroupName FROM %1 WHERE ID=901").arg(QLatin1String(c.view))).toString(), QStringLiteral("新名称"));
        // GroupCode must come from the group row, here g9.
        EXPECT_EQ(db.value(QStringLiteral("SELECT GroupCode FROM %1 WHERE ID=901").arg(QLatin1String(c.view))).toString(), QStringLiteral("g9"));
    }
}

} // namespace
