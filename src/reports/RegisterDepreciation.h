#pragma once
// What the depreciation subsystem plugs in: the depreciation reports (5026, 5035, 5074) into the report
// window's analysis registry, the main window's plan commands 1203 and 1204, and the record browsers'
// "资产计提" tool-bar button, asset-information command 1154 and asset split 1855. Called once by registerSubsystems()
// before the main window loads.
// Threading: UI thread, at start-up. Errors: a key already taken is refused by its registry.
namespace mdlSystem {
void registerDepreciation();
}
