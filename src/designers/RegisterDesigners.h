#pragma once
// The designers' entries into the program: the code-list editor for the main window's command 1182, the
// window opener "dlgTypeSet" of the command dispatcher, and the field controls' code-list picker.
namespace lwdesigners {

void registerDesigners();

} // namespace lwdesigners
