#include "workflow/RegisterWorkflowJobs.h"

#include "core/Registry.h"
#include "records/browser/BrowserCommands.h"
#include "records/frmDocument.h"
#include "workflow/dlgWzdGZ.h"
#include "platform/ui/DialogHub.h"
#include "users/mdlSystemPerm.h"
#include "workflow/mdlSystemJobs.h"

#include <stdexcept>

namespace mdlSystem {

namespace {

// The record type whose table keeps the asset items.
constexpr int kItemRecordType = 5120;
// The payroll wizard's command.
constexpr int kPayrollWizardCommand = 1308;

frmDocument *jobsBrowser(const lwrecords::OpenerCall &call)
{
    return static_cast<frmDocument *>(call.window);
}

} // namespace

void registerWorkflowJobs()
{
    lwrecords::SetBrowserOpener(QStringLiteral("mdlSystem.EquipAutoBF"), [](const lwrecords::OpenerCall &) {
        EquipAutoBF();
        return true;
    });
    lwrecords::SetBrowserOpener(QStringLiteral("mdlSystem.EquipAutoCalcRent"), [](const lwrecords::OpenerCall &) {
        EquipAutoCalcRent();
        return true;
    });
    lwrecords::SetBrowserOpener(QStringLiteral("mdlSystem.EquipAutoBuildFS"), [](const lwrecords::OpenerCall &call) {
        frmDocument *doc = jobsBrowser(call);
        if (!doc)
            return false;
        EquipAutoBuildFS(doc->grdPage, kItemRecordType);
        return true;
    });
    lwrecords::SetBrowserOpener(QStringLiteral("mdlSystem.ProcAutoCalc"), [](const lwrecords::OpenerCall &call) {
        frmDocument *doc = jobsBrowser(call);
        if (!doc)
            return false;
        ProcAutoCalc(doc->GetTableName(), true);
        return true;
    });
    // The wage list's "工资月份": months are started and opened with the payroll wizard's right.
    lwrecords::SetBrowserOpener(QStringLiteral("dlgWzdGZ.OpenMonth"), [](const lwrecords::OpenerCall &call) {
        frmDocument *doc = jobsBrowser(call);
        if (!doc)
            return false;
        if (IsNotValidOperMsg(kPayrollWizardCommand, 1))
            return true;
        if (const int sheet = dlgWzdGZ::OpenMonth(doc); sheet > 0 && !doc->ShowGroup(sheet))
            lw::MsgBox(QStringLiteral("工资表已打开，但不在本列表的分组中（可能没有该分组的权限）。"),
                       lw::vbExclamation);
        return true;
    });
    lwcore::Registry &r = lwcore::Registry::instance();
    // A failed run throws, so that the main window's timer neither records the month as done nor goes on.
    r.addTimerJob(QString::fromLatin1(lwcore::kTimerEquipAutoBF), [] {
        if (!EquipAutoBF())
            throw std::runtime_error("automatic scrapping failed; the month stays open");
    });
    r.addWindowOpener(QStringLiteral("dlgWzdGZ"), dlgWzdGZ::OpenFromRequest);
}

} // namespace mdlSystem
