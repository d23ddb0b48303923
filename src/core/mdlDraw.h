#pragma once
// mdlDraw: small helpers that several windows share for their input controls.
// Threading: UI thread only.
// Errors: nothing throws; AddToComboBoxList logs a failed insert (source "mdlPublic").
class QComboBox;
class QString;
class QWidget;

namespace mdlDraw {

// Keeps a short list of recent entries: returns the index of an entry equal to the text (letter
// case ignored; the list is left unchanged), else inserts the text at index 0, drops the ninth
// entry when there is one, and returns 0. -1 (logged) when there is no combo box.
int AddToComboBoxList(QComboBox *combo, const QString &text);

// Empties every text box of the window (read-only ones too) and sets every date picker to now;
// combo boxes, check boxes and option buttons keep their state.
void ClearFormInput(QWidget *form);

// The edit menu's Cut on the control that has the focus: a grid cuts its current cell's text (or,
// while a cell is being edited, the editor's selection); a text box that is not read-only cuts its
// selection; any other control, and a read-only text box, is left alone.
void EditCut(QWidget *control);

// A command that does nothing.
void StubProc();

} // namespace mdlDraw
