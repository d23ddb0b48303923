#pragma once
// The in-cell editors of the grid control (line, pick-only and editable list, ellipsis button, date) and the
// state of one edit. The editor is a child of the view's viewport placed over its cell; keys and focus
// changes are turned into the grid's commit and cancel.
// Internal to FlexGrid. Threading: UI thread only. Errors: none thrown.
#include "FlexComboList.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QWidget>

namespace lw::ui {
class FlexGrid;
}

namespace lw::ui::detail {

enum class EditorKind { None, Line, Combo, Ellipsis, Date };

struct FlexEditState {
    QPointer<QWidget> editor;   // the open editor
    EditorKind kind = EditorKind::None;
    int row = -1;               // the cell being edited
    int col = -1;
    FlexComboList list;         // the effective list of this edit
    QString perEditList;        // comboList() set by a BeforeEdit handler
    bool perEditListSet = false;
    QString editText;           // the text while no editor holds it (validation of check toggles, pastes)
    bool committing = false;    // inside the commit sequence: no second commit
    bool opening = false;       // inside BeforeEdit/StartEdit of an opening edit
    qint64 comboData = 0;
    int comboIndex = -1;
    // The button drawn in the current cell (a list arrow or an ellipsis), decided by BeforeEdit.
    EditorKind currentButton = EditorKind::None;
    int buttonRow = -1;
    int buttonCol = -1;
};

// A QComboBox that reports its list opening and closing.
class FlexComboEditor : public QComboBox {
    Q_OBJECT
public:
    explicit FlexComboEditor(QWidget *parent) : QComboBox(parent) {}
    void showPopup() override;
    void hidePopup() override;
signals:
    void popupShown();
    void popupHidden();
};

// A line edit with a "..." button on its right.
class FlexEllipsisEditor : public QWidget {
    Q_OBJECT
public:
    explicit FlexEllipsisEditor(QWidget *parent);
    QLineEdit *line() const { return m_line; }
    QToolButton *button() const { return m_button; }

private:
    QLineEdit *m_line;
    QToolButton *m_button;
};

// Builds editors and moves text between them and the edit state.
class FlexEditorHost {
public:
    static QWidget *create(FlexGrid *grid, EditorKind kind, const FlexComboList &list, QWidget *parent);
    static QString text(const QWidget *editor, EditorKind kind);
    static void setText(QWidget *editor, EditorKind kind, const FlexComboList &list, const QString &text);
    static QWidget *focusWidget(QWidget *editor, EditorKind kind);
};

} // namespace lw::ui::detail
