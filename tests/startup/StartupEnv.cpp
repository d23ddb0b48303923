/*
 * Gives each start-up test a private program layout under a temporary folder and puts program-wide
 * state back before and after it. The constructor resets state, then points the file module at
 * <tmp>/Prog, the program name and a home folder used as drive root, and points the registry store
 * at a JSON file of its own. The destructor resets state again and clears each of those paths, so
 * the next test starts blank. The static helpers reach SQLite files through its C API, apart from
 * open, which goes through Quarrydb11.
 */
#include "StartupEnv.h"

#include "core/clsIniFile.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "platform/db/Quarrydb11.h"
#include "platform/os/RegistryStore.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemParm.h"
#include "startup/mdlSystemSetting.h"
#include "startup/mdlSystemStartup.h"

#include "shell/Subsystems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace lwtest {

StartupEnv::StartupEnv()
{
    m_prog = m_dir.file(QStringLiteral("Prog"));
    m_home = m_dir.file(QStringLiteral("home"));
    QDir().mkpath(m_prog + QStringLiteral("/Log"));
    QDir().mkpath(m_home);
    // Reset comes before the paths are installed, so state an earlier test left in the same
    // process is gone before this test's folders are set.
    resetProgramState();
    mdlFile::SetAppPath(m_prog);
    mdlFile::SetAppExeName(QStringLiteral("Ledgerwyn"));
    mdlFile::SetDriveRoot(m_home);
    lw::RegistryStore::setFilePath(m_dir.file(QStringLiteral("registry.json")));
}

StartupEnv::~StartupEnv()
{
    resetProgramState();
    mdlFile::SetAppPath(QString());
    mdlFile::SetAppExeName(QString());
    mdlFile::SetDriveRoot(QString());
    lw::RegistryStore::setFilePath(QString());
}

QString StartupEnv::progFile(const QString &name) const
{
    return m_prog + QLatin1Char('/') + name;
}

void StartupEnv::writeKvsys(const QString &text) const
{
    m_dir.writeText(QStringLiteral("Prog/kvsys.ini"), text);
}

QString StartupEnv::copyData(const QString &fileName, const QString &asPath) const
{
    // An empty asPath means the default place, so kvtmp.sys lands in Prog/Data/kvtmp.sys; a given
    // path such as work/open.sys is used instead.
    return m_dir.copyFromBuildData(fileName, asPath.isEmpty() ? QStringLiteral("Prog/Data/") + fileName : asPath);
}

QStringList StartupEnv::logLines() const
{
    QFile f(progFile(QStringLiteral("Log/ErrorOper.log")));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    // A missing log gives an empty list; lines are split on CRLF only, and blank lines are
    // dropped.
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

bool StartupEnv::makeDb(const QString &path, const QString &script, QString *error)
{
    // The parent folder is made first. sqlite3_open creates a missing file and otherwise runs the
    // script on the existing database, which is how the tests spoil copied files.
    QDir().mkpath(QFileInfo(path).absolutePath());
    sqlite3 *db = nullptr;
    if (sqlite3_open(path.toUtf8().constData(), &db) != SQLITE_OK) {
        if (error)
            *error = QString::fromUtf8(sqlite3_errmsg(db));
        // sqlite3_open can hand back a handle even when it fails, so the handle is closed on this
        // path as well.
        sqlite3_close(db);
        return false;
    }
    char *msg = nullptr;
    const bool ok = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
    if (!ok && error)
        *error = QString::fromUtf8(msg);
    sqlite3_free(msg);
    sqlite3_close(db);
    return ok;
}

QStringList StartupEnv::query(const QString &path, const QString &sql)
{
    QStringList out;
    sqlite3 *db = nullptr;
    // Opened read-only without the create flag, so a missing file yields the single row <cannot
    // open> instead of a new empty database.
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return {QStringLiteral("<cannot open>")};
    }
    sqlite3_stmt *st = nullptr;
    // Only the first statement of sql is prepared. A prepare error becomes one <error: ...> row
    // and a step error just ends the rows, so callers compare text rather than status codes.
    if (sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK) {
        out << QStringLiteral("<error: ") + QString::fromUtf8(sqlite3_errmsg(db)) + QLatin1Char('>');
    } else {
        while (sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char *t = sqlite3_column_text(st, 0);
            out << (t ? QString::fromUtf8(reinterpret_cast<const char *>(t)) : QStringLiteral("<null>"));
        }
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
}

std::shared_ptr<Quarrydb11> StartupEnv::open(const QString &path)
{
    auto db = std::make_shared<Quarrydb11>();
    // The result of OpenDb is not passed back; callers check IsOpen themselves.
    db->SetDbType(0);
    db->SetDataSource(path);
    db->OpenDb();
    return db;
}

void StartupEnv::resetProgramState()
{
    lwshell::ResetAllForTests();
}

} // namespace lwtest
