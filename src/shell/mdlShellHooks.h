#pragma once
// The main window's hook functions became entries of the subsystem registry (core/Registry.h); this
// header stays for code that still includes it. docs/architecture.md maps each old hook to its entry.
#include "core/Registry.h"
