#include "fields/RegisterFields.h"

#include "core/Registry.h"

namespace mdlSystem {

void registerFields()
{
    // The field panels are created by their host windows; the dialogs of this subsystem are added here
    // as they come.
    [[maybe_unused]] lwcore::Registry &r = lwcore::Registry::instance();
}

} // namespace mdlSystem
