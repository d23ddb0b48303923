#pragma once
// One run-time field control's widget behind a uniform face (text, value, enabled, visible, tag, focus,
// lock), and the registry that creates or binds the editor of each kind code: -1 caption, 0 text (single-
// or multi-line), 1 drop-down, 2 date picker, 3 check box, 4 button, 5 picture box (recognised, never
// created), 6 up-down. Each kind lives in its own file pair and registers itself in FieldEditors.
// Editors translate their widget's events into FieldEvents (the key and cancel arguments are written back
// by the host and act on the widget's own event).
// Threading: UI thread only. Errors: a write the widget cannot take returns false and changes nothing.
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

namespace lwfields {

class ControlItem;

enum FieldKind : int {
    kKindCaption = -1,
    kKindText = 0,
    kKindCombo = 1,
    kKindDate = 2,
    kKindCheck = 3,
    kKindButton = 4,
    kKindPicture = 5,
    kKindUpDown = 6,
};

// The panel events, in their declaration order.
enum class FieldEventKind { Change, Validate, Click, GotFocus, LostFocus, KeyDown, KeyUp, KeyPress, UpClick, DownClick };

// One user action on a field. keyCode, shift, keyAscii and cancel are written back by the host:
// keyAscii 0 swallows a typed key, another value types that character instead; keyCode 0 in KeyDown
// swallows the key; cancel in Validate keeps the focus in the box.
struct FieldEvent {
    FieldEventKind kind = FieldEventKind::Change;
    ControlItem *item = nullptr;
    int keyCode = 0; // the system's key codes: letters and digits as ASCII, Enter 13, arrows 37 to 40 ...
    int shift = 0;   // 1 Shift, 2 Ctrl, 4 Alt
    int keyAscii = 0;
    bool cancel = false;
};
using FieldEventSink = std::function<void(FieldEvent &)>;

// What a creating editor needs. Sizes are pixels; the panel converts twips.
struct FieldEditorSpec {
    QWidget *parent = nullptr;
    QString name;
    QString caption;
    int dataType = 0; // date pickers: 1 date and time
};

class FieldEditor {
public:
    virtual ~FieldEditor();
    FieldEditor(const FieldEditor &) = delete;
    FieldEditor &operator=(const FieldEditor &) = delete;

    virtual int kind() const = 0;
    virtual bool multiLine() const { return false; }
    QWidget *widget() const { return m_widget; }

    virtual QString text() const { return QString(); }
    virtual bool setText(const QString &) { return true; }
    virtual bool enabled() const { return false; }
    virtual void setEnabled(bool) {}
    virtual bool visible() const { return false; }
    virtual void setVisible(bool) {}
    virtual QVariant value() const { return QVariant(); }
    virtual bool setValue(const QVariant &) { return true; }
    virtual QVariant tag() const { return QVariant(); }
    virtual void setTag(const QVariant &) {}
    virtual bool setFocus() { return false; }
    // Text boxes and drop-downs take no input yet keep their look; pickers, check boxes and buttons are
    // disabled; other kinds are untouched.
    virtual void setLocked(bool) {}
    virtual bool locked() const { return false; }
    // Multi-line boxes, captions and picture boxes raise nothing.
    virtual void connectEvents(FieldEventSink) {}

protected:
    explicit FieldEditor(QWidget *widget) : m_widget(widget) {}
    // The widget's generic state, as the kinds that have it read and write it.
    QString widgetTag() const;
    void setWidgetTag(const QVariant &v);
    bool widgetEnabled() const;
    bool widgetVisible() const;
    void track(const QMetaObject::Connection &c) { m_connections.push_back(c); }
    void own(QObject *filter) { m_filters.emplace_back(filter); }

private:
    QPointer<QWidget> m_widget;
    std::vector<QMetaObject::Connection> m_connections;
    std::vector<std::unique_ptr<QObject>> m_filters;
};

// The Tag of any control (text), as the form keeps it: a multi-line box's Tag holds its field code.
QString ControlTag(const QWidget *w);
void SetControlTag(QWidget *w, const QString &tag);

// Background of an enabled / disabled box: the window colour, or the button face.
void SetFieldBackground(QWidget *w, bool window);
bool HasWindowBackground(const QWidget *w);

// Translates key and focus events of a widget into field events. Which ones is chosen per kind.
class FieldEventFilter : public QObject {
public:
    enum Flag { Keys = 1, KeyPressOnly = 2, FocusIn = 4, FocusOutValidate = 8 };
    FieldEventFilter(QWidget *target, int flags, FieldEventSink sink);
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool raiseKeyPress(QObject *watched, const QString &typed);
    QWidget *m_target;
    int m_flags;
    FieldEventSink m_sink;
    bool m_focusRaisedByPress = false; // the coming focus was announced by the press that brings it
};

// The system's key code of a Qt key (0 when it has none) and the shift mask of Qt modifiers.
int SystemKeyCode(int qtKey);
int SystemShiftMask(Qt::KeyboardModifiers mods);

// The registry of field editors by kind code.
class FieldEditors {
public:
    using Create = std::function<std::unique_ptr<FieldEditor>(const FieldEditorSpec &)>;
    using Bind = std::function<std::unique_ptr<FieldEditor>(QWidget *control, bool multiLine)>;

    static FieldEditors &instance();
    // False for a kind already registered or an empty binder. create may be empty (picture boxes).
    bool add(int kind, Create create, Bind bind);
    // A new widget of the kind under spec.parent, or nullptr for a kind with no creating editor.
    std::unique_ptr<FieldEditor> create(int kind, const FieldEditorSpec &spec) const;
    // Binds an existing widget: the kinds are asked in code order (-1, 0, ... 6) and the first that
    // recognises the widget's class takes it; nullptr when none does.
    std::unique_ptr<FieldEditor> bind(QWidget *control, bool multiLine) const;
    bool hasCreator(int kind) const;

private:
    FieldEditors();
    struct Entry {
        int kind;
        Create create;
        Bind bind;
    };
    std::vector<Entry> m_entries; // sorted by kind
};

// Each kind's registration, called once by FieldEditors.
void registerCaptionEditor(FieldEditors &r);
void registerTextEditor(FieldEditors &r);
void registerComboEditor(FieldEditors &r);
void registerDateEditor(FieldEditors &r);
void registerCheckEditor(FieldEditors &r);
void registerButtonEditor(FieldEditors &r);
void registerPictureEditor(FieldEditors &r);
void registerUpDownEditor(FieldEditors &r);

// `text` without control characters (NUL, tab, escape, the line and paragraph separators...); line feeds stay
// when `keepLineBreaks` (a multi-line field).
QString DropControlChars(const QString &text, bool keepLineBreaks);

} // namespace lwfields
