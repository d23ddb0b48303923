#pragma once
// What the startup subsystem plugs into the subsystem registry (core/Registry.h): its commands, windows,
// start-up steps, loads and timer jobs. Called once by registerSubsystems() (shell/Subsystems.h).
// Threading: UI thread. Errors: refused entries are reported by the registry.
namespace mdlSystem {
void registerStartup();
}
