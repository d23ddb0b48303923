#include "records/RegisterRecords.h"

#include "core/Registry.h"
#include "grid/mdlGridRows.h"
#include "records/commands/RegisterRecordCommands.h"
#include "records/frmDocument.h"
#include "records/mdlDocRecords.h"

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
    registerRecordCommands();
}

} // namespace mdlSystem
