#pragma once
// The designers' entries into the program: the code-list editor for the main window's command 1182, the
// window opener "dlgTypeSet" of the command dispatcher, the field controls' code-list picker and the record
// browsers' 导航显示设置; the type-driven editor for command 1199 and the window opener "dlgTypeSetEx".
namespace lwdesigners {

void registerDesigners();

} // namespace lwdesigners
