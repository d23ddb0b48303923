#pragma once
// The main window's Copy and Paste on the control that has the focus in the active window: a grid
// (its open cell editor's selection, or the current cell), a text box, a text edit. A read-only box
// copies but takes no paste; text pasted into a one-line box has its line breaks turned into blanks so
// that no line is lost; a password box never copies. Any other control is left alone.
// Threading: UI thread only. Errors: none are reported; a control that cannot take the text keeps its own.
class QWidget;

namespace mdlControl {

void ProcCtrlCopy(QWidget *control);
void ProcCtrlPaste(QWidget *control);

} // namespace mdlControl
