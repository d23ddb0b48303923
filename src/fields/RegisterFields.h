#pragma once
// What the field subsystem plugs into the subsystem registry (core/Registry.h). Called once by
// registerSubsystems() (shell/Subsystems.h).
// Threading: UI thread. Errors: refused entries are reported by the registry.
namespace mdlSystem {
void registerFields();
}
