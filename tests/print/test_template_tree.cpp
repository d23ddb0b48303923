// The tree of print templates: filled from the RptList table or from a folder, look-ups, paths and
// page counts.
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "reports/printing/clsRpt.h"

#include "TempDataDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Builds a detached node carrying only the fields these tests check. The caller receives it as a
// unique_ptr, so ownership moves into whichever Add or AddNew is given it.
std::unique_ptr<clsRpt> treeNode(const QString &key, const QString &file, bool folder = false, int pages = 0)
{
    auto n = std::make_unique<clsRpt>();
    n->Key = key;
    n->FileName = file;
    n->IsFolder = folder;
    n->PageNumber = pages;
    return n;
}

} // namespace

TEST(TemplateTree, RowsOfTheTemplateTableBecomeFoldersAndTemplatesInOrder)
{
    // Each test gets its own data folder, so the database file and template files from one test
    // never reach another.
    lwtest::TempDataDir dir;
    const QString path = dir.file(QStringLiteral("cfg.db"));
    {
        // The database file is created empty on disk before Quarrydb11 is pointed at it and
        // opened.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    {
        Quarrydb11 db;
        db.SetDataSource(path);
        ASSERT_TRUE(db.OpenDb());
        ASSERT_TRUE(db.ExecSql(QStringLiteral(
            "Create Table RptList (ID Integer Primary Key, ParentID Integer, FileName VarChar(100), RptType Integer, OrderNo Integer)")));
        // Row 3 is inserted before row 2, but both have parent 1. Their OrderNo (2 and 1) decides
        // the child order, so ID 2 (出库单) must come out first.
        for (const char *row : {"(1, 0, '单据', 0, 1)", "(3, 1, '入库单.tab', 2, 2)", "(2, 1, '出库单.tab', 1, 1)",
                                "(4, 0, '报表', 0, 2)"})
            ASSERT_TRUE(db.ExecSql(QStringLiteral("Insert Into RptList Values ") + QString::fromUtf8(row)));
    }
    Quarrydb11Tool tool;
    tool.SetDataSource(path);
    // Only the top rows (ParentID 0) are selected here. The two children of row 1 still appear
    // under it, so InitEx fetches the deeper levels itself through the tool.
    auto top = tool.OpenRs(QStringLiteral("Select * From RptList Where ParentID = 0 Order By OrderNo"));
    ASSERT_TRUE(top);
    clsRpt root;
    // The root's FileName is the base of every path GetFileName builds: "/rpt" + "/单据" +
    // "/入库单.tab".
    root.FileName = QStringLiteral("/rpt");
    root.InitEx(tool, *top);
    ASSERT_EQ(root.Count(), 2);
    // Item positions start at 1. Keys are the row ID followed by "K", so row 1 becomes "1K".
    const clsRpt *bills = root.Item(1);
    ASSERT_TRUE(bills);
    EXPECT_EQ(bills->Key, QStringLiteral("1K"));
    EXPECT_TRUE(bills->IsFolder);
    ASSERT_EQ(bills->Count(), 2);
    EXPECT_EQ(bills->Item(1)->Key, QStringLiteral("2K"));
    EXPECT_EQ(bills->Item(2)->FileName, QStringLiteral("入库单.tab"));
    EXPECT_EQ(bills->Item(2)->RptType, 2);
    // Row 4 has RptType 0 like row 1, but it has no child rows and comes out as a template, not a
    // folder.
    EXPECT_FALSE(root.Item(2)->IsFolder);
    // FindItem searches every level by key, while GetRptByFileName looks only among the direct
    // children of the node it is called on.
    EXPECT_EQ(root.FindItem(QStringLiteral("3K")), bills->Item(2));
    EXPECT_EQ(root.GetRptByFileName(QStringLiteral("入库单.tab")), nullptr);   // this level only
    EXPECT_EQ(bills->Item(2)->GetFileName(), QStringLiteral("/rpt/单据/入库单.tab"));
}

TEST(TemplateTree, AFolderListsEveryTemplateAndSubfolder)
{
    lwtest::TempDataDir dir;
    for (const char *f : {"a.tab", "b.tab", "c.tab", "notes.txt", "单据/入库单.tab", "单据/出库单.tab"})
        dir.writeText(QString::fromUtf8(f), QStringLiteral("{}"));
    clsRpt root;
    // The root's FileName must be the folder itself, or the child paths checked at the end would
    // lack their base.
    root.FileName = dir.path();
    root.Init(dir.path());
    ASSERT_EQ(root.Count(), 4);   // three templates and the folder, the text file left out
    EXPECT_TRUE(root.IsExist(QStringLiteral("c.tab")));
    EXPECT_FALSE(root.IsExist(QStringLiteral("notes.txt")));
    // A subfolder is found by its bare folder name among the top-level items.
    const clsRpt *bills = root.GetRptByFileName(QStringLiteral("单据"));
    ASSERT_TRUE(bills && bills->IsFolder);
    EXPECT_EQ(bills->Count(), 2);
    // Item given a string looks up by file name. The path joins root folder, subfolder and file.
    EXPECT_EQ(bills->Item(QStringLiteral("出库单.tab"))->GetFileName(), dir.path() + QStringLiteral("/单据/出库单.tab"));
}

TEST(TemplateTree, AddingRemovingAndCountingPages)
{
    clsRpt root;
    // Page counts sit on three levels: 2 + 3 at the top, 4 in f and 0 in g. The test expects the
    // total of 9 that GetTotalPageNumberEx writes into total, which starts at 0.
    root.Add(treeNode(QStringLiteral("a"), QStringLiteral("a.tab"), false, 2));
    root.Add(treeNode(QStringLiteral("b"), QStringLiteral("b.tab"), false, 3));
    clsRpt *folder = root.Add(treeNode(QStringLiteral("f"), QStringLiteral("f"), true));
    ASSERT_TRUE(folder);
    folder->Add(treeNode(QStringLiteral("c"), QStringLiteral("c.tab"), false, 4));
    clsRpt *deep = folder->Add(treeNode(QStringLiteral("g"), QStringLiteral("g"), true));
    deep->Add(treeNode(QStringLiteral("d"), QStringLiteral("b.tab"), false, 0));
    int total = 0;
    root.GetTotalPageNumberEx(total);
    EXPECT_EQ(total, 9);

    struct Case {
        const char *what;
        std::function<bool(clsRpt &)> act;
        bool result;
        int count;
    };
    // The steps share one root and run in order, so each count follows from the previous one. The
    // root starts with a, b and f (3). Adding a2 with the already present a.tab replaces a: still
    // 3. The used key b is refused. Inserting n at position 1 makes 4. The node given key "n" is
    // removed under "nK", back to 3. Position 9 does not exist. The top-level b.tab goes, leaving
    // 2.
    const Case cases[] = {
        {"same file name replaces", [](clsRpt &r) { return r.Add(treeNode(QStringLiteral("a2"), QStringLiteral("a.tab"))) != nullptr; }, true, 3},
        {"used key refused", [](clsRpt &r) { return r.Add(treeNode(QStringLiteral("b"), QStringLiteral("other.tab"))) != nullptr; }, false, 3},
        {"insert before 1", [](clsRpt &r) { return r.AddNew(treeNode(QStringLiteral("n"), QStringLiteral("n.tab")), 1) == r.Item(1); }, true, 4},
        {"remove by key", [](clsRpt &r) { return r.Remove(QStringLiteral("nK")); }, true, 3},
        {"remove a missing position", [](clsRpt &r) { return r.Remove(9); }, false, 3},
        {"remove the first b.tab of the tree", [](clsRpt &r) { return r.RemoveByFileName(QStringLiteral("b.tab")); }, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.act(root), c.result);
        EXPECT_EQ(root.Count(), c.count);
    }
    // the deeper b.tab is still there
    EXPECT_NE(root.FindItem(QStringLiteral("d")), nullptr);
    // A position past the end yields null instead of failing.
    EXPECT_EQ(root.Item(9), nullptr);
}
