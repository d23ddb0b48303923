#pragma once
// The record browser's interface as the main window sees it lives in core, so that the browser (a subsystem)
// can implement it; this header keeps the shell's include working.
#include "core/DocWindow.h"
