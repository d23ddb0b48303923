#pragma once
// The run-time field panel of a host window (record editor, record browsers, bill editor, finder,
// advanced query). A builder calls AddCtrl once per caption and control; the panel creates the widget
// on the host form (inside the frame when one is given), wraps it in a ControlItem and keeps it: field
// items in insertion order under their key (case-insensitive, unique), captions apart. Hosts find a field
// by its field name (GetItem, a hash look-up, letter case ignored), enable, lock, clear or scroll the
// whole panel, and receive every user action on a field through one event handler, item first.
// Multi-line fields take the host's remark boxes (SetRemarkTextBox) and, once those are used, boxes the
// panel makes itself, so no field is dropped.
// Geometry is in twips, converted on the host form's screen.
// Threading: UI thread only; events are raised synchronously inside the widget's own event.
// Errors: AddCtrl never fails loudly: a widget that cannot be made (a name taken on the form, a kind
// with no creating editor) gives nullptr and is logged; Clear and the emptying procedures skip failures.
#include "fields/ControlItem.h"
#include "fields/FieldEditor.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>
#include <vector>

class QObject;
class QPlainTextEdit;
class QWidget;

namespace lwfields {

class ControlItems {
public:
    ControlItems();
    ~ControlItems();
    ControlItems(const ControlItems &) = delete;
    ControlItems &operator=(const ControlItems &) = delete;

    QWidget *mForm() const { return m_form; }
    int RowHeight = 0; // twips; MoveStep multiplies it by its step
    int Rows = 0;

    void SetForm(QWidget *form, QWidget *frame);
    // Takes the form's boxes named "txtRemark0" .. "txtRemark<count-1>" (QPlainTextEdit) and hides them.
    void SetRemarkTextBox(QWidget *form, int count);
    QPlainTextEdit *txtRemark(int index) const;
    QWidget *frameParent() const { return m_frame; }
    int RemarkCount() const { return m_remarkCount; }

    // Registers an existing widget as a field / caption. nullptr when no widget is given or its key is
    // already in the panel.
    ControlItem *Add(QWidget *control, const QString &fieldName, int notNull = 0, int isMul = 0,
                     int dataType = 0, int cmbStyle = 0);
    ControlItem *AddEx(QWidget *control, const QString &fieldName);
    // Creates and registers the widget of one caption (-1) or control; positions in twips.
    QWidget *AddCtrl(int kind, const QString &code, const QString &caption, int left, int top, int width,
                     int height, int isMul = 0, int dataType = 0, int notNull = 0, int cmbStyle = 0);

    // Removes every widget the panel created from the form and forgets all items; the host's remark
    // boxes stay on the form.
    void Clear();
    // Removes the item's widget (one the panel created) and the item. False for an unknown index.
    bool RemoveCtrl(int position);
    bool RemoveCtrl(const QString &key);
    // Forgets the item; its widget stays on the form.
    bool Remove(int position);
    bool Remove(const QString &key);

    ControlItem *Item(int position) const; // from 1
    ControlItem *Item(const QString &key) const;
    bool IsExist(const QString &key) const; // exact letter case
    int Count() const { return int(m_fields.size()); }
    const std::vector<std::unique_ptr<ControlItem>> &items() const { return m_fields; }
    const std::vector<std::unique_ptr<ControlItem>> &captionItems() const { return m_captions; }

    void EnalbleAll(bool enable);
    // Field names separated by "|"; empty pieces are skipped.
    void EnalbleByField(const QString &fieldList, bool enable);
    bool Enalble() const { return m_enabled; }
    void LockAll(bool lock);

    ControlItem *GetItem(const QString &fieldName) const;
    ControlItem *GetLableItem(const QString &fieldName) const;
    // The typed widget of the first item of that field (text box, drop-down, picker or check box), or
    // nullptr for a multi-line field and the other kinds.
    QWidget *GetItemCtrl(const QString &fieldName) const;

    void ClearText();
    void ClearCombox();

    // Moves the field widgets into the frame; captions stay where they are.
    void SetContainer(QWidget *frame);
    // Moves every field and caption RowHeight x step twips down (up when negative). False, moving
    // nothing, when the distance leaves the 32-bit range.
    bool MoveStep(int step);

    void setEventHandler(FieldEventSink handler) { m_handler = std::move(handler); }
    // Called by the items. A Validate the host cancels takes the focus back to its field; until then
    // the focus events of the field the focus went to are not raised.
    void raise(FieldEvent &event);

private:
    QWidget *createWidget(int kind, const QString &name, const QString &caption, int dataType,
                          std::unique_ptr<FieldEditor> &editor);
    QPlainTextEdit *nextRemarkBox();
    bool nameTaken(const QString &name) const;
    void place(QWidget *w, int left, int top, int width, int height, bool keepHeight);
    void rebuildIndexes();
    void removeWidget(QWidget *w);
    int indexOfKey(const QString &key) const;

    QPointer<QWidget> m_form;
    QPointer<QWidget> m_frame;
    std::vector<QPointer<QPlainTextEdit>> m_remarks;
    int m_remarkCount = 0;
    bool m_enabled = true;
    std::vector<std::unique_ptr<ControlItem>> m_fields;
    std::vector<std::unique_ptr<ControlItem>> m_captions;
    QHash<QString, int> m_fieldKeys;      // lower-cased key -> position in m_fields
    QHash<QString, ControlItem *> m_byField; // lower-cased field name -> first item
    QHash<QString, int> m_captionKeys;
    QHash<QString, ControlItem *> m_captionByField;
    QSet<QString> m_createdNames;         // lower-cased names of widgets this panel made
    QSet<QWidget *> m_created;            // widgets this panel made (removed by Clear)
    FieldEventSink m_handler;
    ControlItem *m_restoring = nullptr;     // compared only, never dereferenced
    std::unique_ptr<QObject> m_timerGuard;  // cancels a pending focus restore with the panel
};

} // namespace lwfields
