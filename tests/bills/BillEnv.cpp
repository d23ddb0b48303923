/*
 * Builds a throwaway bill environment in a temporary directory. It holds a configuration database
 * and an account set, either a SQLite copy or a PostgreSQL database made from a script, opened
 * into the globals gDbSys and gDbAdo with a fixed test user and computer. The constructor stops at
 * the first failing step with m_error set; only a complete run sets m_ok. The helpers run SQL on
 * gDbAdo, read results as '|'-joined text, read the operation log and add goods, partners and bill
 * types. failWhen installs triggers that abort matching writes; clearFailures and the destructor
 * drop them before the databases are closed and the globals reset.
 */
#include "BillEnv.h"

#include "TempDataDir.h"

#include "bills/mdlJxcStock.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "shell/Subsystems.h"
#include "startup/mdlSystemDb.h"

#if defined(LW_BILLS_WITH_PG)
#include "PgTestServer.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgConnection.h"
#include "platform/db/pg/PgTemplate.h"
#endif

#include <QDir>
#include <QFile>

#include <sqlite3.h>

namespace lwtest {

namespace {

// Returns null when the file cannot be opened, so callers test the pointer; the configuration file
// and the SQLite account set both go through here with database type 0.
std::shared_ptr<Quarrydb11> openSqliteFile(const QString &path)
{
    auto db = std::make_shared<Quarrydb11>();
    db->SetDbType(0);
    db->SetDataSource(path);
    if (!db->OpenDb())
        return nullptr;
    return db;
}

} // namespace

// Writes to the configuration database, not the account set, with the ID equal to the order type
// and SoftID 1, ChildGridType 7 and RelGridType 0 fixed; the constructor empties OrderList, so
// only rows added this way exist. The ExecParams result is not checked.
void addOrderListRow(int type, const QString &caption, const QString &preCode, const QString &format, int inOutType)
{
    gDbSys->ExecParams(QStringLiteral("Insert Into OrderList (ID, OrderType, Caption, SoftID, ChildGridType, InOutType, "
                                      "RelGridType, PreCode, Format, ParentPath, RptFileName) "
                                      "Values (?, ?, ?, 1, 7, ?, 0, ?, ?, '', '')"),
                       {type, type, caption, inOutType, preCode, format});
}

// The order matters: the shell state is reset and the application path set before any database is
// opened, and the session globals are set only once the account set is open.
BillEnv::BillEnv(Engine engine, Source source) : m_engine(engine), m_dir(std::make_unique<TempDataDir>())
{
    lwshell::ResetAllForTests();
    m_prog = m_dir->file(QStringLiteral("Prog"));
    QDir().mkpath(m_prog + QStringLiteral("/Log"));
    mdlFile::SetAppPath(m_prog);
    mdlFile::SetAppExeName(QStringLiteral("Ledgerwyn"));
    // Both database copies are made owner-writable before they are opened, since the cases write
    // to them.
    const QString cfg = m_dir->copyFromBuildData(QStringLiteral("kvcfg.sys"), QStringLiteral("cfg.sys"));
    QFile::setPermissions(cfg, QFile::permissions(cfg) | QFileDevice::WriteOwner);
    gDbSys = openSqliteFile(cfg);
    if (!gDbSys) {
        m_error = QStringLiteral("no configuration database");
        return;
    }
    gDbSys->ExecSql(QStringLiteral("Delete From OrderList"));
    const bool demo = source == Source::Demo;
    // Source::Demo selects the demo data, any other source the blank account set; the same choice
    // picks the script and SQLite twin on the server path.
    if (engine == Engine::Sqlite) {
        m_account = m_dir->copyFromBuildData(demo ? QStringLiteral("kvdemo.sys") : QStringLiteral("kvtmp.sys"),
                                             QStringLiteral("acct.sys"));
        QFile::setPermissions(m_account, QFile::permissions(m_account) | QFileDevice::WriteOwner);
        gDbAdo = openSqliteFile(m_account);
    } else {
#if defined(LW_BILLS_WITH_PG)
        if (!requirePgServer()) {
            m_error = QStringLiteral("no server");
            return;
        }
        const QString script = m_dir->copyFromBuildData(demo ? QStringLiteral("demo.pg.sql") : QStringLiteral("kvtmp.pg.sql"));
        const QString twin = m_dir->copyFromBuildData(demo ? QStringLiteral("kvdemo.sys") : QStringLiteral("kvtmp.sys"));
        // A unique database name per environment keeps the server cases apart; the destructor
        // drops it by this name.
        m_pgName = uniquePgName(QStringLiteral("bills"));
        if (!lwpg::createDatabaseFromScript(pgParams(), m_pgName, script, twin, &m_error))
            return;
        gDbAdo = openPgDatabase(m_pgName);
#else
        m_error = QStringLiteral("this test program has no server support");
        return;
#endif
    }
    if (!gDbAdo || !gDbAdo->IsOpen()) {
        m_error = QStringLiteral("account set not open");
        return;
    }
    // The warehouses the cases post to, beside the shipped 主仓库 and 配件仓库: a bill names only warehouses of
    // the list.
    int warehouseId = 900;
    for (const char *name : {"主仓", "总仓", "分仓", "配件仓", "车间仓", "门店", "二仓", "出库仓", "空仓"}) {
        if (!gDbAdo->ExecParams(
                QStringLiteral("Insert Into JXC_CK (ID, ParentID, Code, Name, OrderNo) Values (?, 1, ?, ?, ?)"),
                {++warehouseId, QStringLiteral("W%1").arg(warehouseId), QString::fromUtf8(name), warehouseId})) {
            m_error = QStringLiteral("warehouse rows not written");
            return;
        }
    }
    mdlSystem::GetDBVer(gDbAdo);
    gAutoLog = 1;
    gCurUserID = 3;
    gCurUserName = QStringLiteral("tester");
    gCurUserDeptCode = QStringLiteral("D01");
    gComputerName = QStringLiteral("pc5");
    gComputerIP = QStringLiteral("10.0.0.5");
    gComputerUser = QStringLiteral("tester");
    gGoodsPriceCalcType = 1;
    gTHAutoCalcDD = 1;
    // Reached only when every step above succeeded.
    m_ok = true;
}

// The failure triggers are dropped first, while the account set still exists, then both databases
// are closed and the server database dropped.
BillEnv::~BillEnv()
{
    clearFailures();
    if (gDbAdo)
        gDbAdo->CloseDb();
    gDbAdo.reset();
    if (gDbSys)
        gDbSys->CloseDb();
    gDbSys.reset();
#if defined(LW_BILLS_WITH_PG)
    if (!m_pgName.isEmpty())
        lwpg::PgAdmin(pgParams()).dropDatabase(m_pgName);
#endif
    lwshell::ResetAllForTests();
    mdlFile::SetAppPath(QString());
    mdlFile::SetAppExeName(QString());
}

std::shared_ptr<Quarrydb11> BillEnv::db() const
{
    return gDbAdo;
}

// Opens another connection to the same account set, by database name on the server and by file
// path for SQLite.
std::shared_ptr<Quarrydb11> BillEnv::openSecond() const
{
#if defined(LW_BILLS_WITH_PG)
    if (m_engine == Engine::Postgres)
        return openPgDatabase(m_pgName);
#endif
    return openSqliteFile(m_account);
}

// False when no account set is open as well as when the statement fails.
bool BillEnv::exec(const QString &sql, const QVariantList &params)
{
    return gDbAdo && gDbAdo->ExecParams(sql, params);
}

// Each row becomes its cells joined by '|', e.g. G1 and 5 give "G1|5"; a failed query yields the
// single row "<error: …>" so it shows up in an assertion's output.
QStringList BillEnv::rows(const QString &sql, const QVariantList &params)
{
    QStringList out;
    auto rs = gDbAdo ? gDbAdo->OpenRsParams(sql, params) : nullptr;
    if (!rs)
        return {QStringLiteral("<error: ") + (gDbAdo ? gDbAdo->GetLastError() : QString()) + QLatin1Char('>')};
    for (; !rs->IsEOF(); rs->MoveNext()) {
        QStringList cells;
        for (int i = 0; i < rs->FieldCount(); ++i)
            cells << rs->Fields(i).Text();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

// First cell of the first row, or "<no row>" when the result is empty; an error row gives its text
// up to the first '|'.
QString BillEnv::value(const QString &sql, const QVariantList &params)
{
    const QStringList r = rows(sql, params);
    return r.isEmpty() ? QStringLiteral("<no row>") : r.first().section(QLatin1Char('|'), 0, 0);
}

// Lines are split on CRLF with empty ones skipped; a missing log file gives an empty list.
QStringList BillEnv::logLines() const
{
    QFile f(m_prog + QStringLiteral("/Log/ErrorOper.log"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
}

// Runs on a separate raw connection rather than gDbAdo; the 5-second busy timeout lets SQLite wait
// for locks held by the open account set instead of failing at once. On failure the engine's
// message is kept in m_error.
bool BillEnv::execDdl(const QString &script)
{
    if (m_engine == Engine::Sqlite) {
        sqlite3 *db = nullptr;
        if (sqlite3_open(m_account.toUtf8().constData(), &db) != SQLITE_OK) {
            sqlite3_close(db);
            return false;
        }
        sqlite3_busy_timeout(db, 5000);
        char *msg = nullptr;
        const bool ok = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &msg) == SQLITE_OK;
        if (!ok)
            m_error = QString::fromUtf8(msg);
        sqlite3_free(msg);
        sqlite3_close(db);
        return ok;
    }
#if defined(LW_BILLS_WITH_PG)
    lwpg::PgConnection c;
    if (!c.open(pgParams(m_pgName)))
        return false;
    if (c.exec(script).isNull()) {
        m_error = c.lastError();
        return false;
    }
    return true;
#else
    return false;
#endif
}

// Names count up from tr_fail_1. For example, failWhen("JXC_IOCK", "Code", "SK1", false) creates a
// BEFORE INSERT trigger on JXC_IOCK that aborts any row whose Code is 'SK1'. On the server the
// table and column are lower-cased, and a trigger function named after the trigger is created with
// it.
bool BillEnv::failWhen(const QString &table, const QString &column, const QString &value, bool onUpdate)
{
    const QString name = QStringLiteral("tr_fail_%1").arg(m_triggers.size() + 1);
    QString script;
    if (m_engine == Engine::Sqlite) {
        script = QStringLiteral("CREATE TRIGGER %1 BEFORE %2 ON %3 WHEN NEW.%4 = '%5' "
                                "BEGIN SELECT RAISE(ABORT, 'injected failure'); END;")
                     .arg(name, onUpdate ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"), table, column, value);
    } else {
        script = QStringLiteral("CREATE FUNCTION %1_f() RETURNS trigger AS $$ BEGIN "
                                "IF NEW.%4 = '%5' THEN RAISE EXCEPTION 'injected failure'; END IF; RETURN NEW; END $$ "
                                "LANGUAGE plpgsql; CREATE TRIGGER %1 BEFORE %2 ON %3 FOR EACH ROW EXECUTE FUNCTION %1_f();")
                     .arg(name, onUpdate ? QStringLiteral("UPDATE") : QStringLiteral("INSERT"), table.toLower(),
                          column.toLower(), value);
    }
    if (!execDdl(script))
        return false;
    // Kept as "name|table" so clearFailures can drop a server trigger on its table together with
    // its function.
    m_triggers << name + QLatin1Char('|') + table;
    return true;
}

// Drop results are ignored; the list is cleared either way, so a second call does nothing.
void BillEnv::clearFailures()
{
    for (const QString &t : m_triggers) {
        const QString name = t.section(QLatin1Char('|'), 0, 0);
        const QString table = t.section(QLatin1Char('|'), 1, 1);
        if (m_engine == Engine::Sqlite)
            execDdl(QStringLiteral("DROP TRIGGER IF EXISTS %1;").arg(name));
        else
            execDdl(QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2; DROP FUNCTION IF EXISTS %1_f();")
                        .arg(name, table.toLower()));
    }
    m_triggers.clear();
}

// The ID comes from NextId on Pub_CJB and the name is 商品 followed by the code; the insert's result
// is not checked.
void BillEnv::addGoods(const QString &code, double costPrice)
{
    const qint64 id = gDbAdo->NextId(QStringLiteral("Pub_CJB"));
    exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice) Values (?, ?, ?, ?)"),
         {id, code, QStringLiteral("商品") + code, costPrice});
}

void BillEnv::addPartner(bool supplier, const QString &code, const QString &name)
{
    // The same three columns are written to either partner table.
    const QString table = supplier ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer");
    const qint64 id = gDbAdo->NextId(table);
    exec(QStringLiteral("Insert Into ") + table + QStringLiteral(" (ID, Code, Name) Values (?, ?, ?)"), {id, code, name});
}

} // namespace lwtest
