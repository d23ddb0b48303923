#pragma once
// The report window's ground: the configuration database and an account set as GridEnv gives them, a user
// with the rights to the asset reports, the layouts cached, and the demo account set opened as gDbAdo (the
// test's account set is kept aside and put back at the end).
#include "../grid/GridEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSoftIdentity.h"
#include "grid/mdlGridCache.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/frmReport.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>

#include <memory>

namespace lwtest {

class RptEnv : public GridEnv {
protected:
    void SetUp() override
    {
        GridEnv::SetUp();
        gSoftID = 35;
        gSoftParmRptStrIndex = QStringLiteral("5000,19");
        env.addUser(7, QStringLiteral("analyst"), QString());
        env.setPerm(7, mdlSystem::kHolderUser, 100035, QStringLiteral("|1|519|5210|5211|6032|5313|9001|"));
        ASSERT_TRUE(env.loginAs(7, QStringLiteral("analyst")));
        mdlGridEx::InitGridDispFromDB();
        demo = std::make_shared<Quarrydb11>();
        demo->SetDbType(0);
        demo->SetDataSource(demoDir.copyFromBuildData(QStringLiteral("kvdemo.sys")));
        ASSERT_TRUE(demo->OpenDb()) << demo->GetLastError().toStdString();
        account = gDbAdo;
        gDbAdo = demo;
    }
    void TearDown() override
    {
        w.reset();
        gDbAdo = account;
        demo->CloseDb();
        GridEnv::TearDown();
    }
    frmReport &open(int id, bool showNav = true)
    {
        w = std::make_unique<frmReport>();
        w->Init(id, QStringLiteral("AnlyList"), gSoftParmRptStrIndex, showNav);
        w->Load();
        w->resize(1200, 700);
        w->show();
        QApplication::processEvents();
        return *w;
    }
    int dataRows() const { return w->grid()->rows() - w->grid()->fixedRows(); }
    QStringList firstColumn() const
    {
        QStringList out;
        for (int r = w->grid()->fixedRows(); r < w->grid()->rows(); ++r)
            out << w->grid()->textMatrix(r, 1);
        return out;
    }
    int demoCount(const char *sql) const
    {
        const auto rs = demo->OpenRs(QString::fromUtf8(sql));
        return rs && !rs->IsEOF() ? rs->Fields(0).Value().toInt() : -1;
    }
    void shot(const QString &name)
    {
        const QString dir = qEnvironmentVariable("LW_SHOT_DIR");
        if (!dir.isEmpty()) {
            QApplication::processEvents();
            w->grab().save(dir + QStringLiteral("/report-") + name + QStringLiteral(".png"));
        }
    }

    lwtest::TempDataDir demoDir;
    std::shared_ptr<Quarrydb11> demo;
    std::shared_ptr<Quarrydb11> account;
    std::unique_ptr<frmReport> w;
};

} // namespace lwtest
