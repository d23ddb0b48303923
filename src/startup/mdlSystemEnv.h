#pragma once
// Environment services: whether the process runs as a 32-bit process under a 64-bit system, the
// system's version as a number and as a name, and the font-name and font-size choosers of dialogs.
// Threading: user-interface thread (the combo fillers touch widgets). Errors: none are raised.
#include <QString>

class QComboBox;

namespace mdlSystem {

// True only for a 32-bit process under 64-bit Windows; false on every other platform.
bool IsWow64();

// Version of the system as the skin loader uses it: 1 for the Windows 95 family, the major version
// on the NT family, 0 for any other system (Linux included).
int GetWinVer();

// Name of the system's version, as the installation self-check shows it: the Windows name of the
// version table on Windows, the distribution's own name elsewhere ("Failed" when none is known).
QString GetWinVerName();

// The version table of the Windows family by platform id (1 the 95 family, 2 the NT family),
// major and minor version: the number and the name.
int WinVerNumber(int platformId, int major, int minor);
QString WinVerName(int platformId, int major, int minor);

// Appends the names of the screen fonts and sets the combo box's text to "宋体".
void InitFontNameCmb(QComboBox *combo);

// Appends the Chinese and numeric font sizes (item data = points x 4) and selects index 11 ("小五").
void InitFontSizeCmb(QComboBox *combo);

} // namespace mdlSystem
