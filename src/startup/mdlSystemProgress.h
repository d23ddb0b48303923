#pragma once
// The progress hooks moved to core (core/mdlSystemProgress.h); this header stays for its includers.
#include "core/mdlSystemProgress.h"
