#pragma once
// The records subsystem's entries in the registry: the record browser of every module (the main window's
// OpenFile) and the commands that act on it.
// Threading: UI thread, before the main window loads. Errors: a refused registration is the registry's.
namespace mdlSystem {
void registerRecords();
}
