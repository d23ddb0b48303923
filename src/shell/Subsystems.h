#pragma once
// The one explicit list of the subsystems: registerSubsystems() calls each folder's register<Area>()
// function, in layer order, so that the registry (core/Registry.h) is complete before the main window
// loads. The entry point calls it once; the tests call it through ResetAllForTests().
//
// Threading: UI thread. Errors: a refused registration is in Registry::problems() and the error log.
namespace lwshell {

// Fills the registry. Calling it twice without clearing the registry reports every entry as a duplicate.
void registerShell();
void registerSubsystems();

// Tests: every program-wide value back to its start value (databases closed), the registry cleared and
// filled again from registerSubsystems().
void ResetAllForTests();
// Tests: only the registry cleared and filled again (drops what a test registered).
void ResetRegistryForTests();

} // namespace lwshell
