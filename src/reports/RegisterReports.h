#pragma once
// What the reports subsystem (printing and preview) plugs into the subsystem registry (core/Registry.h):
// the opener of the preview window. Called once by registerSubsystems() (shell/Subsystems.h).
// Threading: UI thread. Errors: refused entries are reported by the registry.
namespace mdlSystem {
void registerReports();
}
