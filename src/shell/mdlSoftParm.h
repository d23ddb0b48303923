#pragma once
// mdlSoftParm (shell part): the program identity (gSoft*, AppTitle, VersionText, core/mdlSoftIdentity.h) and the
// Save-As dialog by file kind (core/mdlFilePaths.h, where the subsystems reach it too), for the callers
// that read both.
#include "core/mdlFilePaths.h"
#include "core/mdlSoftIdentity.h"
