#include "workflow/RegisterWorkflowJobs.h"

#include "core/Registry.h"
#include "records/browser/BrowserCommands.h"
#include "records/frmDocument.h"
#include "workflow/dlgWzdGZ.h"
#include "workflow/mdlSystemJobs.h"

#include <stdexcept>

namespace mdlSystem {

namespace {

// The record type whose table keeps the asset items.
constexpr int kItemRecordType = 5120;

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
    lwcore::Registry &r = lwcore::Registry::instance();
    // A failed run throws, so that the main window's timer neither records the month as done nor goes on.
    r.addTimerJob(QString::fromLatin1(lwcore::kTimerEquipAutoBF), [] {
        if (!EquipAutoBF())
            throw std::runtime_error("automatic scrapping failed; the month stays open");
    });
    r.addWindowOpener(QStringLiteral("dlgWzdGZ"), dlgWzdGZ::OpenFromRequest);
}

} // namespace mdlSystem
