#include "core/RegisterCore.h"

#include "core/Registry.h"
#include "core/mdlColor.h"

namespace lwcore {

void registerCore()
{
    Registry &r = Registry::instance();
    // The grid row colours come from the account set being opened; the grid subsystem takes this load
    // over when it lands.
    r.addLoad(LoadWhen::AccountOpen, QStringLiteral("GridRowColours"), [] {
        mdlJxc::InitGridColorDispFromDB();
        return true;
    });
}

} // namespace lwcore
