#include "users/RegisterUsers.h"

#include "core/Registry.h"

namespace mdlSystem {

void registerUsers()
{
    // Nothing of this subsystem is reached through the registry yet: its procedures are called directly
    // by the account session and the start-up chain. New windows, commands and loads are added here.
    [[maybe_unused]] lwcore::Registry &r = lwcore::Registry::instance();
}

} // namespace mdlSystem
