// Every command id that checks a right is named by a row of the shipped role tree: without one, a check
// finds no entry and allows, so every user could use the command whatever the administrator ticked. The ids
// come from the places that check: the literal ids of the permission calls in the sources, the panels' and
// menus' dispatcher (operation 1 of the entry's id and of the id it also checks), the record browsers'
// command guards, the bill types' commands and the main window's record lists.
#include "BuildPaths.h"
#include "ShippedDb.h"

#include "core/mdlSystemDates.h"
#include "records/browser/BrowserCommands.h"
#include "records/dialog/RegisterRecordDialog.h"
#include "shell/CommandTable.h"
#include "shell/mdlNavDispatch.h"
#include "shell/mdlNavModules.h"
#include "users/mdlSystemPerm.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

namespace {

using lwtest::s;

// Command id -> where it is checked (the first few places).
using Checked = QMap<int, QStringList>;

void note(Checked &out, int id, const QString &where)
{
    if (id <= 0)
        return;
    QStringList &places = out[id];
    if (places.size() < 3)
        places << where;
}

// The literal ids given to the permission checks in the sources: IsNotValidOper(1034, 2),
// IsNotValidOperMsg(1154, 1), IsValidUserOper(user, 1073, 1).
void scanSources(Checked &out, int *files)
{
    static const QRegularExpression call(
        QStringLiteral(R"(\b(?:IsNotValidOperMsg|IsNotValidOper)\(\s*(\d+)\s*,|\bIsValidUserOper\([^,()]+,\s*(\d+)\s*,)"));
    static const QRegularExpression constant(QStringLiteral(R"(constexpr int (k\w*Right\w*) = (\d+);)"));
    const QDir root(lwtest::sourceDir());
    QDirIterator it(root.filePath(QStringLiteral("src")), {QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        ++*files;
        const QString text = QString::fromUtf8(f.readAll());
        const QString rel = root.relativeFilePath(path);
        for (auto m = call.globalMatch(text); m.hasNext();) {
            const auto hit = m.next();
            const QString id = hit.captured(1).isEmpty() ? hit.captured(2) : hit.captured(1);
            note(out, id.toInt(), rel);
        }
        // A right kept in a named constant of the file ("constexpr int kDepreciationRight = 1154;").
        for (auto m = constant.globalMatch(text); m.hasNext();) {
            const auto hit = m.next();
            if (text.contains(QStringLiteral("IsNotValidOperMsg(") + hit.captured(1))
                || text.contains(QStringLiteral("IsNotValidOper(") + hit.captured(1)))
                note(out, hit.captured(2).toInt(), rel + QStringLiteral(" (") + hit.captured(1) + QLatin1Char(')'));
        }
    }
}

Checked checkedCommands(const lwtest::ShippedDb &cfg, int *files)
{
    Checked out;
    scanSources(out, files);
    for (const mdlNav::NavEntry &e : mdlNav::DispatchTable()) {
        // Reserved ids do nothing; ids 2 and 3 start other programs of the maker, which keep their own users.
        if (e.id == 0 || e.family == mdlNav::NavFamily::Reserved || (e.family == mdlNav::NavFamily::Program && e.id < 1000))
            continue;
        const QString where = QStringLiteral("dispatcher entry %1 %2").arg(e.id).arg(QString::fromUtf8(e.caption));
        note(out, e.id, where);
        note(out, e.checkId, where + QStringLiteral(" (checked too)"));
    }
    for (const lwrecords::BrowserCommand &c : lwrecords::BrowserCommandTable()) {
        if (c.guardKind != lwrecords::GuardKind::Checks)
            continue;
        for (const lwrecords::CommandGuard &g : c.guards)
            note(out, g.command, QStringLiteral("record browser command %1 %2").arg(c.id).arg(QString::fromUtf8(c.caption)));
    }
    for (const auto &r : cfg.rows(QStringLiteral("SELECT DISTINCT OrderType, Name FROM OrderList"))) {
        const int type = r.value(0).toInt();
        note(out, mdlSystem::GetMsgIDByOrderType(type), QStringLiteral("bill type %1 %2").arg(type).arg(r.value(1).toString()));
    }
    for (int id : mdlSystem::MainWindowListIds())
        note(out, id, QStringLiteral("main window record list"));
    for (int module = 0; module <= 100; ++module)
        note(out, mdlNav::ModuleRight(module), QStringLiteral("module %1 opened as a module").arg(module));
    return out;
}

TEST(RightsRows, EveryCommandThatChecksARightHasARowOfTheRoleTree)
{
    const lwtest::ShippedDb acct(lwtest::shippedFile(QStringLiteral("kvtmp")));
    const lwtest::ShippedDb cfg(lwtest::shippedFile(QStringLiteral("kvcfg")));
    ASSERT_TRUE(acct.isOpen()) << s(acct.error());
    ASSERT_TRUE(cfg.isOpen()) << s(cfg.error());
    QSet<int> named;
    for (const auto &r : acct.rows(QStringLiteral("SELECT Code FROM Sys_Roles WHERE Code <> '' AND Code <> '0'")))
        named.insert(r.value(0).toString().toInt());
    for (const auto &r : acct.rows(QStringLiteral("SELECT DISTINCT RoleID FROM Sys_Permission")))
        named.insert(r.value(0).toInt());
    ASSERT_GT(named.size(), 100);

    int files = 0;
    const Checked checked = checkedCommands(cfg, &files);
    ASSERT_GT(files, 100) << "the sources were not found";
    // The well-known ones are among what was found, so that the scan itself is known to work.
    for (int id : {1034, 1073, 1249, 1133, 1154, 1811, 1031, 1293, 1381, 1043})
        EXPECT_TRUE(checked.contains(id)) << id;

    QStringList missing;
    for (auto it = checked.cbegin(); it != checked.cend(); ++it) {
        if (!named.contains(it.key()))
            missing << QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value().join(QStringLiteral("; ")));
    }
    EXPECT_TRUE(missing.isEmpty()) << "commands that check a right no role row names (every user may use them):\n"
                                   << s(missing.join(QLatin1Char('\n')));
}

// The group tree commands are guarded by the group right 1034 (2 add, 3 rename and move, 4 delete and hide),
// which the role tree names; the operation log's two commands are the administrator's unless granted.
TEST(RightsRows, GroupCommandsAndTheLogAreGuarded)
{
    const lwtest::ShippedDb acct(lwtest::shippedFile(QStringLiteral("kvtmp")));
    ASSERT_TRUE(acct.isOpen()) << s(acct.error());
    const struct {
        int id;
        const char *perm; // the default a holder without a row of his own gets
    } cases[] = {{1034, "AAAASSSXSS"}, {1031, "XSSSSSSXSS"}, {1293, "XSSSSSSXSS"}, {1154, "ASSSSSSXSS"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(acct.value(QStringLiteral("SELECT PermString FROM Sys_Roles WHERE Code='%1'").arg(c.id)).toString(),
                  QString::fromLatin1(c.perm));
    }
    // The administrator reads the log.
    for (int id : {1031, 1293})
        EXPECT_EQ(acct.value(QStringLiteral("SELECT PermString FROM Sys_Permission WHERE UserID=2 AND RoleID=%1").arg(id)).toString(),
                  QStringLiteral("AAAAAAAAAA"));
}

// The refusals send the user to a command that exists: the file menu's entry that opens the permission manager.
TEST(RightsRows, TheRefusalNamesACommandOfTheMenus)
{
    const lwshell::CommandDef *def = lwshell::findCommand(1073);
    ASSERT_NE(def, nullptr);
    // The pointer a user who may grant rights gets; the warnings themselves never name a command no menu has.
    const QString hint = mdlSystem::GrantHintText(QString());
    EXPECT_TRUE(hint.contains(QStringLiteral("【文件】再选择【") + def->caption + QStringLiteral("】"))) << s(hint);
    for (const QString &text : {hint, mdlSystem::OperWarningText(), mdlSystem::ReportWarningText()})
        EXPECT_FALSE(text.contains(QStringLiteral("操作员管理"))) << s(text);
}

} // namespace
