// The include walls of the source tree: platform includes nothing of the system; core includes nothing
// of the folders above it; a subsystem folder does not include the shell; nothing includes the entry
// point. Every `#include "..."` of src/ is read and an upward one fails with its file and line.
#include "BuildPaths.h"
#include "TempDataDir.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// The layer of a top-level folder of src/: platform 0, core 1, a subsystem folder 2, shell 3, app 4.
int includeLayer(const QString &folder)
{
    if (folder == QLatin1String("platform"))
        return 0;
    if (folder == QLatin1String("core"))
        return 1;
    if (folder == QLatin1String("shell"))
        return 3;
    if (folder == QLatin1String("app"))
        return 4;
    return 2;
}

struct UpwardInclude {
    QString file; // relative to src/
    int line = 0;
    QString target;
    QString text() const { return file + QLatin1Char(':') + QString::number(line) + QStringLiteral(" includes ") + target; }
};

// The top-level folders of src/ (an include whose first part is not one of them is a same-folder or a
// library include and crosses no wall).
QSet<QString> includeFolders(const QString &srcDir)
{
    QSet<QString> out;
    QDirIterator it(srcDir, QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext())
        out.insert(QFileInfo(it.next()).fileName());
    return out;
}

QList<UpwardInclude> findUpwardIncludes(const QString &srcDir)
{
    static const QRegularExpression includeLine(QStringLiteral(R"re(^\s*#\s*include\s+"([^"]+)")re"));
    const QSet<QString> folders = includeFolders(srcDir);
    const QDir root(srcDir);
    QList<UpwardInclude> out;
    QDirIterator it(srcDir, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString rel = root.relativeFilePath(path);
        const int from = includeLayer(rel.section(QLatin1Char('/'), 0, 0));
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            out.append({rel, 0, QStringLiteral("<unreadable>")});
            continue;
        }
        int lineNo = 0;
        while (!f.atEnd()) {
            const QString line = QString::fromUtf8(f.readLine());
            ++lineNo;
            const QRegularExpressionMatch m = includeLine.match(line);
            if (!m.hasMatch())
                continue;
            const QString target = m.captured(1);
            if (!target.contains(QLatin1Char('/')))
                continue;
            const QString folder = target.section(QLatin1Char('/'), 0, 0);
            if (!folders.contains(folder))
                continue;
            if (includeLayer(folder) > from)
                out.append({rel, lineNo, target});
        }
    }
    return out;
}

TEST(IncludeWalls, NoFileOfTheSourceTreeIncludesUpward)
{
    const QString src = lwtest::sourceDir() + QStringLiteral("/src");
    ASSERT_TRUE(QFileInfo::exists(src + QStringLiteral("/core"))) << src.toStdString();
    for (const UpwardInclude &u : findUpwardIncludes(src))
        ADD_FAILURE() << "upward include: " << u.text().toStdString();
}

TEST(IncludeWalls, EachWallIsReportedWithFileAndLine)
{
    struct Case {
        const char *file;
        const char *include;
        bool upward;
    } cases[] = {
        {"platform/db/X.cpp", "core/mdlFile.h", true},
        {"platform/db/X.cpp", "platform/os/IniProfile.h", false},
        {"core/X.cpp", "startup/mdlSystemDb.h", true},
        {"core/X.cpp", "shell/frmMain.h", true},
        {"core/X.cpp", "platform/db/Quarrydb11.h", false},
        {"core/X.cpp", "core/mdlFile.h", false},
        {"lists/X.cpp", "users/mdlSystemPerm.h", false}, // subsystems call each other
        {"users/X.cpp", "shell/mdlSoftParm.h", true},
        {"grid/X.h", "shell/DocWindow.h", true},
        {"startup/X.cpp", "core/mdlSession.h", false},
        {"shell/X.cpp", "users/frmLogin.h", false},
        {"shell/X.cpp", "app/whatever.h", true},
        {"app/main.cpp", "shell/mdlMain.h", false},
        {"core/X.cpp", "Local.h", false},          // same folder
        {"core/X.cpp", "gtest/gtest.h", false},    // not a folder of the tree
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.file) + " -> " + c.include);
        lwtest::TempDataDir dir;
        for (const char *folder : {"platform", "core", "startup", "lists", "users", "grid", "shell", "app"})
            dir.writeText(QStringLiteral("src/%1/.keep").arg(QLatin1String(folder)), QString());
        dir.writeText(QStringLiteral("src/") + QLatin1String(c.file),
                      QStringLiteral("// head\n\n#include \"%1\"\n").arg(QLatin1String(c.include)));
        const QList<UpwardInclude> found = findUpwardIncludes(dir.file(QStringLiteral("src")));
        if (!c.upward) {
            EXPECT_TRUE(found.isEmpty());
            continue;
        }
        ASSERT_EQ(found.size(), 1);
        EXPECT_EQ(found[0].file.toStdString(), c.file);
        EXPECT_EQ(found[0].line, 3);
        EXPECT_EQ(found[0].target.toStdString(), c.include);
    }
}

} // namespace
