#pragma once
// Program settings: the user's named settings of the settings store (kvcfg.ini) moved into
// program-wide values, and the installation's default folders made sure to exist.
// Threading: user-interface thread only.
// Errors: LoadSysSetting never fails towards its caller: a setting that cannot be read or converted
// keeps the value it had, a folder that cannot be created is passed over, nothing is reported.
// The values it fills live in core (mdlSettings).
#include "core/mdlSettings.h"

#include <QString>


namespace mdlSystem {

// Reads every program setting into its value and creates the default folders when missing:
// the company folder and the work folder under the drive root (the user's home folder here),
// the work folder's Data, Image, Price, Output and Backup folders, and the program's Log folder.
// Runs at start-up and again after a settings window has saved.
void LoadSysSetting();

// The name of the default printer, the default of the two printer settings (empty when the
// machine has none). The printing issue may replace it with its own printer service.
QString DefaultPrinterName();

} // namespace mdlSystem
