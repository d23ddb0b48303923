#pragma once
// One field of a run-time entry or query panel: the widget that edits a record field, that field's
// settings (required, multi-line, date kind, drop-down style), and one set of operations (Text, Value,
// Enabled, Visible, Tag, SetFocus, MoveStep, SetContainer) that behaves alike whatever the kind. The
// kind-specific behaviour lives in the field editors (fields/FieldEditor.h); the item passes its
// widget's events on to its panel with itself as the event's item.
// The item never removes or frees its widget: the widget belongs to the host form.
// Threading: UI thread only. Errors: a write the widget cannot take (a check value outside 0 to 2, a
// date the picker refuses) returns false and changes nothing; a text that names no date is ignored.
#include "fields/FieldEditor.h"

#include <QString>
#include <QVariant>

#include <memory>

class QAbstractButton;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace lwfields {

class ControlItems;
class FieldUpDown;

class ControlItem {
public:
    ControlItem();
    ~ControlItem();
    ControlItem(const ControlItem &) = delete;
    ControlItem &operator=(const ControlItem &) = delete;

    // The item's key in its panel: the widget's object name, or for a multi-line field its Tag (the code).
    QString Key;
    QString FieldName;
    int ControlType = 0;
    bool IsLoadList = false;
    int DateType = 0;
    int NotNull = 0;
    int IsMul = 0; // set before Init
    int CmbStyle = 0;

    // Binds the widget: its class decides the kind (see FieldEditors::bind). False when no widget is
    // given; a widget of no known class leaves the item unbound with ControlType unchanged.
    bool Init(QWidget *control, ControlItems *parent);
    // Binds an editor the panel has just created.
    bool Init(std::unique_ptr<FieldEditor> editor, ControlItems *parent);

    QWidget *mCtrl() const;
    FieldEditor *editor() const { return m_editor.get(); }
    ControlItems *panel() const { return m_panel; }

    // The typed widget of the item's kind, or nullptr.
    QLineEdit *txtBox() const;
    QPlainTextEdit *txtBoxMul() const;
    QComboBox *cmbBox() const;
    QDateTimeEdit *dtp() const;
    QCheckBox *chkBox() const;
    QAbstractButton *cmdButton() const;
    FieldUpDown *updDown() const;
    QWidget *picBox() const;

    void SetContainer(QWidget *frame);
    QString Text() const;
    bool SetText(const QString &text);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    QVariant Value() const; // an invalid QVariant is the empty value
    bool SetValue(const QVariant &value);
    QVariant Tag() const;
    void SetTag(const QVariant &tag);
    void SetFocus();
    // Moves the widget down by `twips` (up when negative), keeping its size.
    void MoveStep(int twips);

private:
    void bindEditor(std::unique_ptr<FieldEditor> editor);
    std::unique_ptr<FieldEditor> m_editor;
    ControlItems *m_panel = nullptr;
};

// Pixels of a twips distance on the widget's screen, the same size up and down.
int FieldTwipsToPixels(const QWidget *w, int twips);

} // namespace lwfields
