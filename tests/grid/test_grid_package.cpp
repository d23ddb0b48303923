// Layout packages: export into a new or existing package file, import back, definitions of bills with
// new ids, and files that are no package (or lack a definition) leaving the live layouts whole.
#include "GridEnv.h"

#include "grid/mdlGridLoad.h"
#include "core/mdlSystemProgress.h"
#include "grid/mdlGridPackage.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

namespace {

// The fixture builds the Data folder and installs the package template from the build data. It
// also adds two live layouts: 9201 with three columns and 9202 with one.
class GridPackage : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        lwtest::GridEnv::SetUp();
        QDir().mkpath(env.prog() + QStringLiteral("/Data"));
        installTemplate();
        addLayout(9201, {"Code|编码|900|0|1|0|", "Name|名称|1500|0|2|0|", "Qty|数量|800|0|3|0|"});
        addLayout(9202, {"Code|代码|700|0|1|0|"});
    }
    void installTemplate()
    {
        const QString tpl = mdlGridEx::PackageTemplatePath();
        // The old template is removed first because QFile::copy does not overwrite an existing
        // file.
        QFile::remove(tpl);
        ASSERT_TRUE(QFile::copy(cfgDir.copyFromBuildData(QStringLiteral("style.grd")), tpl));
    }
public:
    // Package files for every test are kept in the configuration's temporary folder.
    QString pkgPath(const QString &name) const { return cfgDir.file(name); }
    // First column of a query on a package file, as text.
public:
    // Returns a marker string instead of failing when the file cannot be opened or the query
    // fails. The comparison in the test then shows which step went wrong.
    static QStringList pkgQuery(const QString &file, const QString &sql)
    {
        Quarrydb11 db;
        db.SetDbType(0);
        db.SetDataSource(file);
        if (!db.OpenDb())
            return {QStringLiteral("<no open>")};
        QStringList out;
        const auto rs = db.OpenRs(sql);
        if (!rs)
            return {QStringLiteral("<error>")};
        for (; !rs->IsEOF(); rs->MoveNext())
            out << rs->Fields(0).Text();
        return out;
    }
    // Returns false when either the open or the statement fails, so callers can wrap the call in
    // ASSERT_TRUE.
    static bool pkgExec(const QString &file, const QString &sql)
    {
        Quarrydb11 db;
        db.SetDbType(0);
        db.SetDataSource(file);
        return db.OpenDb() && db.ExecSql(sql);
    }
protected:
    // Reads the live layout's keys in OrderNo order, which is the order the grid shows its
    // columns.
    QStringList liveKeys(int gridType)
    {
        return cfgQuery(QStringLiteral("Select Key From GridDisp Where GridType=? Order By OrderNo"), {gridType});
    }
};

TEST_F(GridPackage, ExportIntoANewThenAnExistingPackage)
{
    const QString pkg = pkgPath(QStringLiteral("a.grd"));
    // The live field-row IDs are kept so the test can show that export writes the same IDs into
    // the package.
    const QStringList liveIds = cfgQuery(QStringLiteral("Select ID From GridDisp Where GridType=9201 Order By ID"));
    auto r = mdlGridEx::ExportLayoutPackage(pkg, 9201, 0, 0);
    EXPECT_TRUE(r.opened) << r.error.toStdString();
    // copied names each definition that was written, by label and id.
    EXPECT_EQ(r.copied, QStringList{QStringLiteral("网格 9201")});
    EXPECT_EQ(pkgQuery(pkg, QStringLiteral("Select ID From GridDisp Where GridType=9201 Order By ID")), liveIds);
    // With only a grid type given, the bill and table-definition tables exist in the package but
    // stay empty.
    for (const char *t : {"OrderList", "OrderField", "DBTblList", "DBTblField"})
        EXPECT_EQ(pkgQuery(pkg, QStringLiteral("Select Count(*) From ") + QString::fromLatin1(t)), QStringList{"0"}) << t;

    // Again, after the live layout changed: the definition row is updated, the field rows replaced.
    cfgExec(QStringLiteral("Update GridList Set ChineseName='改过' Where GridType=9201"));
    // The live definition is changed and Qty is deleted, so the second export has something to
    // update and something to drop.
    cfgExec(QStringLiteral("Delete From GridDisp Where GridType=9201 And Key='Qty'"));
    r = mdlGridEx::ExportLayoutPackage(pkg, 9201, 0, 0);
    EXPECT_EQ(r.copied.size(), 1);
    EXPECT_EQ(pkgQuery(pkg, QStringLiteral("Select ChineseName From GridList")), QStringList{"改过"});
    // Only Code and Name remain in the package, because the old Qty row is gone. The field rows
    // are replaced, not merged.
    EXPECT_EQ(pkgQuery(pkg, QStringLiteral("Select Key From GridDisp Order By OrderNo")), QStringList({"Code", "Name"}));

    // A second grid type joins the first; one that does not exist is reported, not written.
    r = mdlGridEx::ExportLayoutPackage(pkg, 9202, 0, 0);
    // Grid type 9299 has no live layout. It is reported in missing, and GridList gains no row for
    // it.
    r = mdlGridEx::ExportLayoutPackage(pkg, 9299, 0, 0);
    EXPECT_EQ(r.missing, QStringList{QStringLiteral("网格 9299")});
    EXPECT_EQ(pkgQuery(pkg, QStringLiteral("Select GridType From GridList Order By GridType")), QStringList({"9201", "9202"}));
}

TEST_F(GridPackage, ImportReplacesTheLiveLayout)
{
    const QString pkg = pkgPath(QStringLiteral("b.grd"));
    ASSERT_TRUE(mdlGridEx::ExportLayoutPackage(pkg, 9201, 0, 0).opened);
    // The package is edited behind the exporter's back: Name is removed and Code's caption now
    // contains a space.
    ASSERT_TRUE(pkgExec(pkg, QStringLiteral("Delete From GridDisp Where Key='Name'")));
    ASSERT_TRUE(pkgExec(pkg, QStringLiteral("Update GridDisp Set Caption='编 号' Where Key='Code'")));
    const auto r = mdlGridEx::ImportLayoutPackage(pkg, 9201, 0, 0);
    EXPECT_EQ(r.copied, QStringList{QStringLiteral("网格 9201")});
    // After import the live layout has lost Name, so the import replaces the field rows and does
    // not add to them.
    EXPECT_EQ(liveKeys(9201), QStringList({"Code", "Qty"}));
    EXPECT_EQ(cfgQuery(QStringLiteral("Select Caption From GridDisp Where GridType=9201 And Key='Code'")), QStringList{"编 号"});
    EXPECT_EQ(liveKeys(9202), QStringList{"Code"}); // other grid types stay
}

TEST_F(GridPackage, BillFieldsImportWithNewIdsInPackageOrder)
{
    const QString pkg = pkgPath(QStringLiteral("c.grd"));
    ASSERT_TRUE(mdlGridEx::ExportLayoutPackage(pkg, 9201, 0, 0).opened);
    // Bill 7701 gets three field rows with IDs 50, 49 and 48 for Row 0, 1 and 2, so their ID order
    // runs opposite to their row order.
    ASSERT_TRUE(pkgExec(pkg, QStringLiteral("Insert Into OrderList (ID, Name, Caption) Values (7701, 'T', '测试单')")));
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(pkgExec(pkg, QStringLiteral("Insert Into OrderField (ID, ObjID, Row, Col) Values (%1, 7701, %2, 0)")
                                     .arg(50 - i).arg(i)));
    // This live row of another bill, with ID 88000, forces the imported rows' new IDs to start
    // above it.
    cfgExec(QStringLiteral("Insert Into OrderField (ID, ObjID, Row) Values (88000, 7702, 0)"));
    const auto r = mdlGridEx::ImportLayoutPackage(pkg, 0, 7701, 0);
    EXPECT_EQ(r.copied, QStringList{QStringLiteral("单据 7701")});
    const QString top = cfgQuery(QStringLiteral("Select Max(ID) From OrderField Where ObjID<>7701")).value(0);
    const int next = top.toInt() + 1;
    // New IDs start at the other bills' highest ID plus one. If that is 88000, Row 0 gets 88001,
    // Row 1 gets 88002 and Row 2 gets 88003. Row 0 had the highest package ID, 50, so new IDs
    // follow package order, not the old IDs.
    EXPECT_EQ(cfgQuery(QStringLiteral("Select ID || ':' || Row From OrderField Where ObjID=7701 Order By ID")),
              QStringList({QStringLiteral("%1:0").arg(next), QStringLiteral("%1:1").arg(next + 1),
                           QStringLiteral("%1:2").arg(next + 2)}));
    EXPECT_EQ(cfgQuery(QStringLiteral("Select Caption From OrderList Where ID=7701")), QStringList{"测试单"});
}

TEST_F(GridPackage, WhatIsNoPackageLeavesTheLiveLayout)
{
    struct Case {
        const char *what;
        std::function<QString(GridPackage &)> make; // the file to import
        bool opened;
        const char *outcome; // "missing" / "failed" / "" (not opened)
    } cases[] = {
        {"a text file", [](GridPackage &t) {
             const QString f = t.pkgPath(QStringLiteral("text.grd"));
             QFile file(f);
             EXPECT_TRUE(file.open(QIODevice::WriteOnly));
             file.write("GridType,Key\n9201,Code\n");
             return f;
         }, false, ""},
        {"no file", [](GridPackage &t) { return t.pkgPath(QStringLiteral("none.grd")); }, false, ""},
        {"a package without the field table", [](GridPackage &t) {
             const QString f = t.pkgPath(QStringLiteral("nofield.grd"));
             EXPECT_TRUE(mdlGridEx::ExportLayoutPackage(f, 9201, 0, 0).opened);
             // With GridDisp dropped, the file counts as not opened even though the definition
             // table is still there.
             EXPECT_TRUE(pkgExec(f, QStringLiteral("Drop Table GridDisp")));
             return f;
         }, false, ""},
        {"a package without the grid type", [](GridPackage &t) {
             const QString f = t.pkgPath(QStringLiteral("other.grd"));
             EXPECT_TRUE(mdlGridEx::ExportLayoutPackage(f, 9202, 0, 0).opened);
             return f;
         }, true, "missing"},
        {"two keys that differ only in case", [](GridPackage &t) {
             const QString f = t.pkgPath(QStringLiteral("case.grd"));
             EXPECT_TRUE(mdlGridEx::ExportLayoutPackage(f, 9201, 0, 0).opened);
             // The unique index on Key is dropped so that the package can hold 'code' beside
             // 'Code'. The Name caption is changed too, so the test can see that none of the
             // import was kept.
             EXPECT_TRUE(pkgExec(f, QStringLiteral("Drop Index ux_GridDisp_Key")));
             EXPECT_TRUE(pkgExec(f, QStringLiteral("Insert Into GridDisp (ID, GridType, Key, OrderNo) Values (99001, 9201, 'code', 9)")));
             EXPECT_TRUE(pkgExec(f, QStringLiteral("Update GridDisp Set Caption='变了' Where Key='Name'")));
             return f;
         }, true, "failed"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = c.make(*this);
        // This snapshot of every live key and caption is compared after the import, whatever the
        // case's outcome.
        const QStringList before = cfgQuery(QStringLiteral("Select Key || Caption From GridDisp Where GridType=9201 Order By ID"));
        const auto r = mdlGridEx::ImportLayoutPackage(file, 9201, 0, 0);
        EXPECT_EQ(r.opened, c.opened) << r.error.toStdString();
        if (!c.opened) {
            // When a file cannot be opened, the error names that file.
            EXPECT_TRUE(r.error.contains(file)) << r.error.toStdString();
        }
        EXPECT_EQ(r.missing.size(), QByteArray(c.outcome) == "missing" ? 1 : 0);
        EXPECT_EQ(r.failed.size(), QByteArray(c.outcome) == "failed" ? 1 : 0);
        // In none of these cases is anything reported as copied.
        EXPECT_TRUE(r.copied.isEmpty());
        // The live rows are unchanged in every case. In the case-collision case this includes the
        // Name caption, which was changed in the package.
        EXPECT_EQ(cfgQuery(QStringLiteral("Select Key || Caption From GridDisp Where GridType=9201 Order By ID")), before);
    }
}

TEST_F(GridPackage, ExportWithoutTemplateOrIntoAForeignFile)
{
    const QString text = pkgPath(QStringLiteral("notes.grd"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me\n");
    }
    // Exporting into an existing file that is not a package is refused.
    auto r = mdlGridEx::ExportLayoutPackage(text, 9201, 0, 0);
    EXPECT_FALSE(r.opened);
    QFile f(text);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("keep me\n")); // a foreign file is never overwritten

    // Without the template, a new package cannot be made. The error text starts with the
    // template-file wording, and no file is left behind.
    QFile::remove(mdlGridEx::PackageTemplatePath());
    const QString fresh = pkgPath(QStringLiteral("fresh.grd"));
    r = mdlGridEx::ExportLayoutPackage(fresh, 9201, 0, 0);
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(r.error.startsWith(QStringLiteral("模版文件"))) << r.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(fresh));

    // The window command says so before any file dialog.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    // Export is direction -1 and here the grid is null. With the template gone, exactly one
    // message appears and no file dialog comes first.
    mdlGridEx::GridDispImpExp(-1, nullptr, 9201, 0, 0);
    ASSERT_EQ(msg.count(), 1);
    EXPECT_TRUE(msg.last().text.endsWith(QStringLiteral("不存在，无法导出！")));
}

TEST_F(GridPackage, SingleCopyRefusesOtherTables)
{
    const QString pkg = pkgPath(QStringLiteral("d.grd"));
    ASSERT_TRUE(mdlGridEx::ExportLayoutPackage(pkg, 9201, 0, 0).opened);
    // The package is opened directly so that GridDispImpExpSingle can be handed the connection.
    Quarrydb11 db;
    db.SetDbType(0);
    db.SetDataSource(pkg);
    ASSERT_TRUE(db.OpenDb());
    using mdlGridEx::PackageCopy;
    struct Case {
        int direction, id;
        const char *def, *field, *key;
        PackageCopy expected;
    } cases[] = {
        {1, 9201, "GridList", "GridDisp", "GridType", PackageCopy::Copied},
        {1, 9201, "Sys_Users", "GridDisp", "GridType", PackageCopy::Failed},
        {1, 9201, "GridList", "GridDisp; Drop Table GridList", "GridType", PackageCopy::Failed},
        {-1, 9201, "GridList", "OrderField", "GridType", PackageCopy::Failed},
        {0, 9201, "GridList", "GridDisp", "GridType", PackageCopy::Missing},
        {1, 0, "GridList", "GridDisp", "GridType", PackageCopy::Missing},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.def + std::string("/") + c.field);
        // Only the table pair GridList and GridDisp is accepted. An unknown definition table, a
        // field name carrying extra text, or a field table that belongs to bills under GridList
        // all give Failed.
        EXPECT_EQ(mdlGridEx::GridDispImpExpSingle(c.direction, c.id, QString::fromLatin1(c.def),
                                                  QString::fromLatin1(c.field), QString::fromLatin1(c.key), db),
                  c.expected);
    }
    // The Copied case imports the same three keys back, and the refused cases change nothing, so
    // the live layout reads as before.
    EXPECT_EQ(liveKeys(9201), QStringList({"Code", "Name", "Qty"}));
}

TEST_F(GridPackage, AllGridTypesByCondition)
{
    struct Case {
        const char *condition;
        QStringList exported;
    } cases[] = {
        {"GridType In (9201, 9202)", {"9201", "9202"}},
        {"and GridType=9202", {"9202"}},
        {"  GridType=9201 ", {"9201"}},
    };
    // Counts the cases so that each one exports into a file of its own.
    int n = 0;
    QStringList progress;
    mdlSystem::ProgressHooks hooks;
    // Records captions, percents and "off" in the order they arrive, so that the tail of the list
    // can be checked.
    hooks.on = [&](const QString &caption) { progress << caption; };
    hooks.value = [&](int percent) { progress << QString::number(percent); };
    hooks.off = [&] { progress << QStringLiteral("off"); };
    const mdlSystem::ProgressHooks previous = mdlSystem::SetProgressHooks(hooks);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.condition);
        progress.clear();
        const QString pkg = pkgPath(QStringLiteral("all%1.grd").arg(++n));
        // All layouts matching the condition are exported into a new file. The error is empty on
        // success.
        const auto r = mdlGridEx::ExportAllLayouts(pkg, QString::fromUtf8(c.condition));
        EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
        EXPECT_EQ(pkgQuery(pkg, QStringLiteral("Select GridType From GridList Order By GridType")), c.exported);
        EXPECT_TRUE(progress.contains(QStringLiteral("开始导出"))) << progress.join(u',').toStdString();
        EXPECT_EQ(progress.value(progress.size() - 2), QStringLiteral("100")); // the last value before off
        EXPECT_EQ(progress.value(progress.size() - 1), QStringLiteral("off"));
    }
    mdlSystem::SetProgressHooks(previous);
    // Importing all of a package brings back every grid type it holds.
    cfgExec(QStringLiteral("Delete From GridDisp Where GridType In (9201, 9202)"));
    const auto r = mdlGridEx::ImportAllLayouts(pkgPath(QStringLiteral("all1.grd")));
    // The import reports one copied entry per grid type in the package, two here.
    EXPECT_EQ(r.copied.size(), 2);
    EXPECT_EQ(liveKeys(9201), QStringList({"Code", "Name", "Qty"}));
    EXPECT_EQ(liveKeys(9202), QStringList{"Code"});
}

TEST_F(GridPackage, WindowCommandsAskForTheFileAndShowTheLayout)
{
    lw::ui::FlexGrid g;
    // The grid is built from layout 9201, so its header shows the live captions.
    mdlGridEx::InitGrid(&g, 9201, true, 0);
    const QString pkg = pkgPath(QStringLiteral("win.grd"));
    {
        lw::ScriptedMsgBox msg;
        // The first scripted answer picks the file in the dialog, and the second closes the
        // message. That makes two counted interactions per command.
        msg.answerFile(pkg).answer(lw::vbOK);
        mdlGridEx::GridDispImpExp(-1, &g, 9201, 0, 0);
        ASSERT_EQ(msg.count(), 2);
        EXPECT_EQ(msg.last().text, QStringLiteral("成功导出！"));
        EXPECT_EQ(msg.last().icon, lw::vbInformation);
    }
    // Name's caption is changed in the package so that the import has a visible effect on the
    // grid's header.
    ASSERT_TRUE(pkgExec(pkg, QStringLiteral("Update GridDisp Set Caption='品名' Where Key='Name'")));
    {
        lw::ScriptedMsgBox msg;
        msg.answerFile(pkg).answer(lw::vbOK);
        mdlGridEx::GridDispImpExp(1, &g, 9201, 0, 0);
        ASSERT_EQ(msg.count(), 2);
        EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("成功导入"))) << msg.last().text.toStdString();
        EXPECT_FALSE(msg.last().text.contains(QStringLiteral("重新进入")));
        // After an import of a plain grid type, the grid on screen is rebuilt and row 0 shows the
        // new caption.
        EXPECT_EQ(g.textMatrix(0, g.colIndex(u"Name")), QStringLiteral("品名")); // the grid on screen follows
    }
    {
        // A bill type the package lacks is named; entry screens take imports only when opened again.
        lw::ScriptedMsgBox msg;
        msg.answerFile(pkg).answer(lw::vbOK);
        // Bill type 7788 is not in the package, so the message names it. Because a bill type is
        // given, it also asks for the screen to be opened again.
        mdlGridEx::GridDispImpExp(1, &g, 9201, 7788, 0);
        ASSERT_EQ(msg.count(), 2);
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("单据 7788"))) << msg.last().text.toStdString();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("重新进入")));
    }
    {
        lw::ScriptedMsgBox msg; // a cancelled dialog ends the command quietly
        // Only the cancelled file dialog is counted, and no message follows it.
        msg.cancelFile();
        mdlGridEx::GridDispImpExp(1, &g, 9201, 0, 0);
        EXPECT_EQ(msg.count(), 1);
    }
}

} // namespace
