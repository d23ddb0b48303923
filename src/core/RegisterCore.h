#pragma once
// What the core layer plugs into the subsystem registry (core/Registry.h). Called once by
// registerSubsystems() (shell/Subsystems.h). Threading: UI thread. Errors: refused entries are reported
// by the registry.
namespace lwcore {
void registerCore();
}
