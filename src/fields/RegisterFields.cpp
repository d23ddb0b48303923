#include "fields/RegisterFields.h"

#include "core/Registry.h"
#include "fields/dialogs/dlgTree.h"
#include "fields/dialogs/popParms.h"
#include "fields/mdlControlPickers.h"

namespace mdlSystem {

void registerFields()
{
    // The field panels are created by their host windows; the dialogs of this subsystem are added here
    // as they come.
    [[maybe_unused]] lwcore::Registry &r = lwcore::Registry::instance();
    // The department buttons of the field panels pick their group in the group tree.
    mdlControl::Pickers().treeSel = &mdlDoc::ShowTreeSel;
    // The value pop-up of goods cells (bill lines, bills of materials).
    lwfields::InstallPopParmsOpener();
}

} // namespace mdlSystem
