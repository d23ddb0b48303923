#pragma once
// What the goods-line subsystem plugs into the subsystem registry (core/Registry.h): the account load that
// forgets the warehouse list of the previous account set, and the opener of the goods catalogue window
// "frmGoods" (the dispatcher's 1245, the report window's and the bill editor's goods pickers). Called once by registerSubsystems().
// Threading: UI thread. Errors: refused entries are reported by the registry.
namespace mdlSystem {
void registerGoods();
}
