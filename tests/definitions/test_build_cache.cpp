// The compiler cache reuses a clean checkout's compilations wherever the checkout lies only when no
// compilation carries the checkout's own folders: CCACHE_BASEDIR makes the paths of the command line's
// options relative, but not a folder inside a definition's value. Only the two small path sources
// (BuildPaths.cpp, FaultPaths.cpp) may be compiled with them; this reads the build's compile database.
#include "BuildPaths.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

// The definitions (-DNAME=value) of a compile command whose value names one of `folders`.
QStringList folderDefinitions(const QString &command, const QStringList &folders)
{
    QStringList out;
    static const QRegularExpression define(QStringLiteral("(?:^|\\s)(-D[^=\\s]+=)"));
    for (auto it = define.globalMatch(command); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // The value runs to the next option; a folder may hold spaces, an option starts with " -".
        qsizetype end = command.indexOf(QStringLiteral(" -"), m.capturedEnd(1));
        if (end < 0)
            end = command.size();
        const QString definition = command.mid(m.capturedStart(1), end - m.capturedStart(1));
        for (const QString &folder : folders) {
            if (definition.contains(folder)) {
                out.append(definition);
                break;
            }
        }
    }
    return out;
}

bool mayNameFolders(const QString &file)
{
    return file.endsWith(QLatin1String("/tests/fixtures/BuildPaths.cpp"))
        || file.endsWith(QLatin1String("/tests/faults/FaultPaths.cpp"));
}

TEST(BuildCache, FolderDefinitionsAreFoundInACompileCommand)
{
    const QStringList folders{QStringLiteral("/home/a/src"), QStringLiteral("/home/a/src/build")};
    struct Case {
        const char *command;
        QStringList found;
    } cases[] = {
        {"c++ -DQT_CORE_LIB -DQT_NO_DEBUG -I/home/a/src/src -c /home/a/src/x.cpp", {}},
        {"c++ -DLW_SOURCE_DIR=\\\"/home/a/src\\\" -O3 -c x.cpp", {QStringLiteral("-DLW_SOURCE_DIR=\\\"/home/a/src\\\"")}},
        {"c++ -O3 -DLW_DATA_DIR=\"/home/a/src/build/data/generated\"",
         {QStringLiteral("-DLW_DATA_DIR=\"/home/a/src/build/data/generated\"")}},
        {"c++ -DLW_X=\"/home/a/my src/build\" -c x.cpp", {}},
        {"c++ -DLW_CTEST_COMMAND=\"/usr/bin/ctest\" -DLW_N=1 -c x.cpp", {}},
        {"c++ -DA=1 -DLW_BIN=/home/a/src/build -DB=2", {QStringLiteral("-DLW_BIN=/home/a/src/build")}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.command);
        EXPECT_EQ(folderDefinitions(QString::fromUtf8(c.command), folders), c.found);
    }
}

TEST(BuildCache, NoCompilationButThePathSourcesNamesTheCheckoutsFolders)
{
    QFile file(lwtest::binaryDir() + QStringLiteral("/compile_commands.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QJsonArray commands = QJsonDocument::fromJson(file.readAll()).array();
    ASSERT_FALSE(commands.isEmpty());
    const QStringList folders{lwtest::sourceDir(), lwtest::binaryDir()};
    int pathSources = 0;
    for (const QJsonValue &v : commands) {
        const QJsonObject entry = v.toObject();
        const QString source = entry.value(QStringLiteral("file")).toString();
        if (mayNameFolders(source)) {
            ++pathSources;
            continue;
        }
        for (const QString &d : folderDefinitions(entry.value(QStringLiteral("command")).toString(), folders))
            ADD_FAILURE() << source.toStdString() << " is compiled with " << d.toStdString();
    }
    // The check would pass on an empty or foreign database: the path sources themselves are in it.
    EXPECT_GE(pathSources, 1);
}

} // namespace
