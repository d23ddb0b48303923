/*
 * Fills the program-wide registry with every subsystem's entries and returns program-wide state to
 * its start values for tests. registerSubsystems runs core registration first, installs the
 * start-up hooks for restore and server wait, calls each area's registration in a fixed order, and
 * ends with registerShell. ResetRegistryForTests clears the registry and then refills it through
 * registerSubsystems. ResetAllForTests resets each module's globals first and refills the registry
 * last, so the refill sees the reset state.
 */
#include "shell/Subsystems.h"

#include "bills/BillsReset.h"
#include "bills/editor/RegisterBillEditor.h"
#include "bills/finder/dlgFindOrder.h"

#include "core/RegisterCore.h"
#include "designers/RegisterDesigners.h"
#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "exchange/RegisterExchange.h"
#include "fields/RegisterFields.h"
#include "goods/RegisterGoods.h"
#include "goods/mdlMtlStock.h"
#include "grid/RegisterGrid.h"
#include "grid/mdlGridCache.h"
#include "hospitality/RegisterHospitality.h"
#include "lists/RegisterLists.h"
#include "records/RegisterRecords.h"
#include "records/editor/RegisterRecordEditor.h"
#include "reports/RegisterDepreciation.h"
#include "reports/RegisterReports.h"
#include "reports/analyses/RegisterTradeAnalyses.h"
#include "reports/mdlRpt.h"
#include "shell/frmMain.h"
#include "shell/mdlMain.h"
#include "shell/mdlNavPane.h"
#include "shell/mdlNavDispatch.h"
#include "shell/mdlSkin.h"
#include "startup/RegisterStartup.h"
#include "startup/dlgBackRestore.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlRestoredSet.h"
#include "startup/mdlServerWait.h"
#include "startup/mdlSystemStartup.h"
#include "users/RegisterUsers.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlSystemSession.h"
#include "workflow/RegisterWorkflow.h"
#include "workflow/RegisterWorkflowJobs.h"

#include <QDateTime>

namespace lwshell {

void registerShell()
{
    // All four registrations go into the same registry singleton: main-window commands,
    // navigation, openers and skins.
    frmMain::RegisterOwnCommands(lwcore::Registry::instance());
    mdlNav::registerNav(lwcore::Registry::instance());
    mdlNav::RegisterOpeners(lwcore::Registry::instance());
    mdlSkin::registerSkins(lwcore::Registry::instance());
}

void registerSubsystems()
{
    // Core registration runs before any area; registerShell at the end runs after every area has
    // registered.
    lwcore::registerCore();
    // When a restore ends the program, the exit code goes straight to mdlMain::EndProgram.
    mdlSystem::SetRestoreEndProgram([](int code) { mdlMain::EndProgram(code); });
    // Closes the main window's child and top-level windows when a restored set is noticed; if no
    // main window exists yet, nothing happens.
    mdlSystem::InstallRestoredSetNotice([] { if (frmMain *m = frmMain::instance()) m->UnloadAllFroms(); });
    mdlSystem::InstallServerWaitQuestion();
    mdlSystem::registerStartup();
    mdlSystem::registerLists();
    mdlSystem::registerFields();
    mdlSystem::registerGrid();
    mdlSystem::registerUsers();
    mdlSystem::registerGoods();
    mdlSystem::registerRecords();
    mdlSystem::registerReports();
    mdlSystem::registerDepreciation();
    mdlSystem::registerTradeAnalyses();
    mdlSystem::registerExchange();
    mdlSystem::registerRecordEditor();
    mdlSystem::registerWorkflow();
    mdlBillEditor::registerBillEditor();
    mdlBillFinder::registerBillFinder();
    lwdesigners::registerDesigners();
    mdlSystem::registerWorkflowJobs();
    mdlHotel::registerHospitality();
    registerShell();
}

void ResetRegistryForTests()
{
    // The clear must come first, or the refill would collide with the entries already present.
    lwcore::Registry::instance().clear();
    registerSubsystems();
}

void ResetAllForTests()
{
    // Core: the program-wide state, module by module.
    mdlAccountDb::ResetForTests();
    mdlSession::ResetForTests();
    mdlSoftParm::ResetForTests();
    mdlSettings::ResetForTests();
    mdlAccountParm::ResetForTests();
    // The registry storage goes back to none, and both location counters go back to zero.
    gDbReg.reset();
    gRegInDb = 0;
    gRegInIni = 0;
    gRegIniFile.reset();
    // Start-up.
    gAuditCaption.clear();
    gUnAuditCaption.clear();
    gDBSysVer = 0;
    gSysVer = 0;
    // Drops any server-connect hook a test installed.
    mdlSystem::gServerConnectHook = nullptr;
    // Users.
    mdlSystem::ClearUserPerm();
    gCurPermGroupID = 0;
    gCurPermHolderKind = mdlSystem::kHolderUser;
    // A default QDateTime is a null date-time, which resets the session clock.
    mdlSystem::SetSessionClock(QDateTime());
    // Grid.
    mdlGridEx::ResetForTests();
    // Bills.
    mdlJxc::ResetBillsForTests();
    // Goods.
    mdlMtl::ResetStockForTests();
    // Reports.
    mdlRpt::ResetForTests();
    // Shell.
    mdlMain::ResetEndRequested();
    mdlNav::ResetForTests();
    mdlSkin::ResetForTests();
    // The registry refill runs last, after all module state has been reset.
    ResetRegistryForTests();
}

} // namespace lwshell
