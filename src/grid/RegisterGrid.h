#pragma once
// What the grid subsystem plugs into the subsystem registry (core/Registry.h) and the core hooks it
// answers: the start-up step that fills the grid-definition cache and the grid-layout look-up of
// mdlJxc::GetTextFromRs. Called once by registerSubsystems() (shell/Subsystems.h).
// Threading: UI thread. Errors: refused entries are reported by the registry.
namespace mdlSystem {
void registerGrid();
}
