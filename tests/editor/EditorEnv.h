#pragma once
// An account set with the shipped configuration as gDbSys and a small record type of the tests' own
// (9901, table T_Card: code, name, password pair and amount on the form; maker, dates, pinyin code and
// approval state only in the table), with three users: "clerk" (every right), "viewer" (browse only)
// and "keeper" (rights 1 to 4, no approval right).
#include "../users/AccountEnv.h"
#include "TempDataDir.h"
#include "TestCardType.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSoftIdentity.h"
#include "platform/db/Quarrydb11.h"
#include "records/editor/mdlRptRecords.h"
#include "startup/mdlSystemCfgDb.h"
#include "users/mdlSystemPerm.h"

#include <gtest/gtest.h>

namespace lwtest {

class EditorEnv {
public:
    EditorEnv()
    {
        if (!acct.ok())
            return;
        cfg = std::make_shared<Quarrydb11>();
        cfg->SetDbType(0);
        cfg->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
        if (!cfg->OpenDb())
            return;
        savedSys = gDbSys;
        gDbSys = cfg;
        savedVer = gSysVer;
        gSysVer = 5;
        savedCheck = gSoftParmCheckList;
        const bool t = acct.exec(TestCardTableSql());
        const bool l = lwtest::DefineTestCardType(*cfg);
        const bool f = acct.exec(QStringLiteral("Insert Into Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) "
                                          "Values (9901, 2, 9901, '卡片', 99, 'AAAAAAAAAA')"));
        acct.addUser(50, QStringLiteral("clerk"), QString());
        acct.addUser(51, QStringLiteral("viewer"), QString());
        acct.addUser(52, QStringLiteral("keeper"), QString());
        for (int msg : {9901, 1133, 217338, 218038})
            acct.setPerm(51, mdlSystem::kHolderUser, msg, QStringLiteral("ANNNNNNNNN"));
        acct.setPerm(52, mdlSystem::kHolderUser, 9901, QStringLiteral("AAAANNNNNN"));
        m_ok = t && l && f && acct.loginAs(50, QStringLiteral("clerk"));
        if (!m_ok)
            ADD_FAILURE() << "table " << t << " type " << l << " roles " << f << " " << cfg->GetLastError().toStdString();
    }
    ~EditorEnv()
    {
        if (cfg) {
            gDbSys = savedSys;
            gSysVer = savedVer;
            gSoftParmCheckList = savedCheck;
        }
        mdlRpt::ResetRollUpsForTests();
        mdlRpt::SetEditorRunnerForTests({});
    }
    bool ok() const { return m_ok; }
    bool cfgExec(const QString &sql, const QVariantList &params = {}) { return cfg->ExecParams(sql, params); }

    AccountEnv acct;
    TempDataDir dir;
    std::shared_ptr<Quarrydb11> cfg;

private:
    std::shared_ptr<Quarrydb11> savedSys;
    int savedVer = 0;
    QString savedCheck;
    bool m_ok = false;
};

} // namespace lwtest
