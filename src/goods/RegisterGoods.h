#pragma once
// What the goods-line subsystem plugs into the subsystem registry (core/Registry.h): the account load that
// forgets the warehouse list of the previous account set. Called once by registerSubsystems().
// Threading: UI thread. Errors: refused entries are reported by the registry.
namespace mdlSystem {
void registerGoods();
}
