// The goods tests on an account set of the PostgreSQL test server made from the shipped server template,
// with a program folder of their own for the error log.
#include "../goods/GoodsEnv.h"

#include "PgTestServer.h"
#include "TempDataDir.h"

#include "core/mdlFile.h"
#include "platform/db/pg/PgAdmin.h"
#include "platform/db/pg/PgTemplate.h"
#include "shell/Subsystems.h"

namespace lwtest {

struct GoodsEngine {
    TempDataDir dir;
    QString name;
    ~GoodsEngine()
    {
        gDbAdo.reset();
        if (!name.isEmpty())
            lwpg::PgAdmin(pgParams()).dropDatabase(name);
        mdlFile::SetAppPath(QString());
        lwshell::ResetAllForTests();
    }
};

GoodsEnv::GoodsEnv() = default;
GoodsEnv::~GoodsEnv() = default;

void GoodsEnv::SetUp()
{
    LW_REQUIRE_PG_SERVER();
    lwshell::ResetAllForTests();
    engine = std::make_unique<GoodsEngine>();
    const QString prog = engine->dir.file(QStringLiteral("Prog"));
    QDir().mkpath(prog + QStringLiteral("/Log"));
    mdlFile::SetAppPath(prog);
    const QString script = engine->dir.copyFromBuildData(QStringLiteral("kvtmp.pg.sql"));
    const QString twin = engine->dir.copyFromBuildData(QStringLiteral("kvtmp.sys"));
    engine->name = uniquePgName(QStringLiteral("goods"));
    QString error;
    ASSERT_TRUE(lwpg::createDatabaseFromScript(pgParams(), engine->name, script, twin, &error)) << error.toStdString();
    gDbAdo = openPgDatabase(engine->name);
    ASSERT_TRUE(gDbAdo && gDbAdo->IsOpen());
}

void GoodsEnv::TearDown()
{
    engine.reset();
}

} // namespace lwtest
