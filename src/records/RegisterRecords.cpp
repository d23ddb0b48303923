#include "records/RegisterRecords.h"

#include "core/Registry.h"
#include "grid/mdlGridRows.h"
#include "core/mdlAccountDb.h"
#include "records/browser/BrowserCommands.h"
#include "records/browser/PhotoStore.h"
#include "records/commands/RegisterRecordCommands.h"
#include "records/frmDocument.h"
#include "records/mdlDocRecords.h"
#include "records/editor/mdlRptRecords.h"

namespace mdlSystem {

void registerRecords()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    r.addDocumentFactory(lwcore::kAnyModule, [](int softId) -> QWidget * { return frmDocument::Open(softId); });
    // Deleting item rows of an asset recomputes its quantities.
    mdlGridEx::gCalcEquipSBAmountHook = [](int assetId, int gridType) {
        Q_UNUSED(gridType)
        mdlDoc::EquipAmounts amounts;
        mdlDoc::CalcEquipSBAmount(assetId, 0, 0, amounts);
    };
    // A record's save recomputes the quantities of the assets it moves inside its unit of work: a failed
    // recompute fails the save instead of leaving the old totals.
    mdlRpt::SetAssetQuantityRecalc([](int assetId, int gridType, QString *why) {
        Q_UNUSED(gridType)
        mdlDoc::EquipAmounts amounts;
        return mdlDoc::CalcEquipSBAmount(assetId, 0, 0, amounts, why);
    });
    // A plan row of a maintenance or inspection tab is carried out in the record editor.
    lwrecords::SetBrowserOpener(QStringLiteral("mdlRpt.ObjectAddExec"), [](const lwrecords::OpenerCall &call) {
        auto *doc = static_cast<frmDocument *>(call.window);
        return doc && doc->ProcExecPlan();
    });
    // A set made by an earlier version gets the photo tables of the record types that keep photos.
    r.addLoad(lwcore::LoadWhen::AccountOpen, QStringLiteral("PhotoSchema"),
              [] { return gDbAdo && lwrecords::UpgradePhotoSchema(*gDbAdo) >= 0; });
    registerRecordCommands();
}

} // namespace mdlSystem
