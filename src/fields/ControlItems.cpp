/*
 * Implements the field panel. AddCtrl creates each widget, either a remark box or an editor from
 * the FieldEditors registry, places it from twips, wraps it in a ControlItem and files it under
 * its lower-cased key in m_fields or m_captions, with hash indexes by key and by field name.
 * Positions are 1-based for callers, and every removal rebuilds the indexes because positions
 * shift. m_created records the widgets the panel made, so only those are ever deleted from the
 * form. raise passes each item event to the host's handler and, after a cancelled Validate, takes
 * the focus back to that field.
 */
#include "fields/ControlItems.h"

#include "core/LogCategories.h"
#include "core/mdlFile.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>

#include <limits>

namespace lwfields {

namespace {
const QString &panelSource()
{
    static const QString s = QStringLiteral("mdlControl");
    return s;
}
} // namespace

ControlItems::ControlItems() = default;
ControlItems::~ControlItems() = default;

void ControlItems::SetForm(QWidget *form, QWidget *frame)
{
    m_form = form;
    m_frame = frame;
}

// Slot i holds the form's box "txtRemark<i>", or null when the form has none of that name; each
// box stays hidden until AddCtrl hands it out. The vector only grows, so slots from an earlier,
// longer call remain.
void ControlItems::SetRemarkTextBox(QWidget *form, int count)
{
    if (!form)
        return;
    for (int i = 0; i < count; ++i) {
        auto *box = form->findChild<QPlainTextEdit *>(QStringLiteral("txtRemark%1").arg(i));
        if (int(m_remarks.size()) <= i)
            m_remarks.resize(i + 1);
        m_remarks[i] = box;
        if (box)
            box->hide();
    }
}

QPlainTextEdit *ControlItems::txtRemark(int index) const
{
    if (index < 0 || index >= int(m_remarks.size()))
        return nullptr;
    return m_remarks[index];
}

// Uses the host box in slot m_remarkCount when it still exists (the QPointer turns null once a box
// is deleted); it does not advance m_remarkCount, which AddCtrl does after placing the box.
// Example: with two host boxes and a third multi-line field, a new box named "txtRemark2" is made
// on the frame, or the form when there is no frame.
QPlainTextEdit *ControlItems::nextRemarkBox()
{
    if (m_remarkCount < int(m_remarks.size()) && m_remarks[m_remarkCount])
        return m_remarks[m_remarkCount];
    // The host's boxes are used up: a box of the panel's own, so that the field is shown and saved.
    QWidget *parent = m_frame ? m_frame.data() : m_form.data();
    auto *box = new QPlainTextEdit(parent);
    box->setObjectName(QStringLiteral("txtRemark%1").arg(m_remarkCount));
    // Recorded as the panel's own so Clear and RemoveCtrl may delete it.
    m_created.insert(box);
    if (int(m_remarks.size()) <= m_remarkCount)
        m_remarks.resize(m_remarkCount + 1);
    m_remarks[m_remarkCount] = box;
    return box;
}

bool ControlItems::nameTaken(const QString &name) const
{
    // Names the panel made are compared case-insensitively, but findChild on the form matches the
    // object name exactly.
    if (m_createdNames.contains(name.toLower()))
        return true;
    return m_form && m_form->findChild<QWidget *>(name) != nullptr;
}

// Left and top keep their sign; width and height are clamped at 0. With keepHeight the widget's
// own sizeHint height replaces the requested one.
void ControlItems::place(QWidget *w, int left, int top, int width, int height, bool keepHeight)
{
    const int x = FieldTwipsToPixels(m_form, left);
    const int y = FieldTwipsToPixels(m_form, top);
    const int wd = std::max(0, FieldTwipsToPixels(m_form, width));
    const int ht = keepHeight ? w->sizeHint().height() : std::max(0, FieldTwipsToPixels(m_form, height));
    w->setGeometry(x, y, wd, ht);
}

QWidget *ControlItems::AddCtrl(int kind, const QString &code, const QString &caption, int left, int top,
                               int width, int height, int isMul, int dataType, int notNull, int cmbStyle)
{
    // Without a form there is nowhere to put the widget: the failure is logged and nothing is
    // created.
    if (!m_form) {
        mdlFile::SaveErrorLog(panelSource(), QStringLiteral("AddCtrl"), code, QStringLiteral("面板没有窗体"));
        return nullptr;
    }
    // Prefixing the frame's name keeps codes unique per frame: frame "fraMain" and code "Name"
    // give "fraMainName", and its caption "lblfraMainName".
    const QString base = m_frame ? m_frame->objectName() + code : code;
    QWidget *widget = nullptr;
    std::unique_ptr<FieldEditor> editor;
    // Multi-line text fields skip the name check and the registry; their box is tagged with the
    // code, which bindEditor then takes as the item's key.
    if (kind == kKindText && isMul != 0) {
        QPlainTextEdit *box = nextRemarkBox();
        place(box, left, top, width, height, false);
        box->show();
        SetControlTag(box, code);
        ++m_remarkCount;
        widget = box;
    } else {
        // A kind with no registered creator is reported only at debug level, not in the error log.
        if (!FieldEditors::instance().hasCreator(kind)) {
            qCDebug(lcFields) << "no control of kind" << kind << "for field" << code;
            return nullptr;
        }
        const QString name = kind == kKindCaption  ? QStringLiteral("lbl") + base
                             : kind == kKindButton ? QStringLiteral("cmd") + base
                             : kind == kKindUpDown ? QStringLiteral("upd") + base
                                                   : base;
        if (nameTaken(name)) {
            mdlFile::SaveErrorLog(panelSource(), QStringLiteral("AddCtrl"), code,
                                  QStringLiteral("字段【%1】重复：控件【%2】已存在").arg(code, name));
            return nullptr;
        }
        FieldEditorSpec spec;
        spec.parent = m_frame ? m_frame.data() : m_form.data();
        spec.name = name;
        spec.caption = caption;
        spec.dataType = dataType;
        editor = FieldEditors::instance().create(kind, spec);
        if (!editor || !editor->widget())
            return nullptr;
        widget = editor->widget();
        m_created.insert(widget);
        m_createdNames.insert(name.toLower());
        // Drop-downs and check boxes keep the height Qt wants for them instead of the planned one.
        place(widget, left, top, width, height, kind == kKindCombo || kind == kKindCheck);
        widget->show();
    }
    // Inside a frame the new widget is stacked above the frame's earlier children.
    if (m_frame)
        widget->raise();

    auto item = std::make_unique<ControlItem>();
    item->IsMul = isMul;
    // Created editors are bound as they are; remark boxes go through bind with IsMul already set,
    // so they are bound as multi-line.
    const bool bound = editor ? item->Init(std::move(editor), this) : item->Init(widget, this);
    // When binding fails the widget stays on the form without an item.
    if (!bound)
        return widget;
    item->FieldName = code;
    ControlItem *added = nullptr;
    // Captions have their own key index, so a caption and a field may share a key. On a duplicate
    // key the new item is dropped, the error logged, and the widget is still returned.
    if (kind == kKindCaption) {
        const QString key = item->Key.toLower();
        if (!m_captionKeys.contains(key)) {
            m_captionKeys.insert(key, int(m_captions.size()));
            if (!m_captionByField.contains(code.toLower()))
                m_captionByField.insert(code.toLower(), item.get());
            added = item.get();
            m_captions.push_back(std::move(item));
        }
    } else {
        item->NotNull = notNull;
        item->DateType = dataType;
        item->CmbStyle = cmbStyle;
        const QString key = item->Key.toLower();
        if (!m_fieldKeys.contains(key)) {
            m_fieldKeys.insert(key, int(m_fields.size()));
            if (!m_byField.contains(code.toLower())) // the first item of a field answers for it
                m_byField.insert(code.toLower(), item.get());
            added = item.get();
            m_fields.push_back(std::move(item));
        }
    }
    if (!added)
        mdlFile::SaveErrorLog(panelSource(), QStringLiteral("AddCtrl"), code,
                              QStringLiteral("字段【%1】的控件已在面板中").arg(code));
    return widget;
}

// A widget registered here is not in m_created, so RemoveCtrl and Clear leave it on the form; a
// duplicate key gives nullptr and the item is discarded.
ControlItem *ControlItems::Add(QWidget *control, const QString &fieldName, int notNull, int isMul, int dataType,
                               int cmbStyle)
{
    auto item = std::make_unique<ControlItem>();
    item->IsMul = isMul;
    if (!item->Init(control, this))
        return nullptr;
    const QString key = item->Key.toLower();
    if (m_fieldKeys.contains(key))
        return nullptr;
    item->FieldName = fieldName;
    item->NotNull = notNull;
    item->DateType = dataType;
    item->CmbStyle = cmbStyle;
    m_fieldKeys.insert(key, int(m_fields.size()));
    if (!m_byField.contains(fieldName.toLower()))
        m_byField.insert(fieldName.toLower(), item.get());
    m_fields.push_back(std::move(item));
    return m_fields.back().get();
}

// Caption counterpart of Add: no required, multi-line, date or drop-down settings are recorded.
ControlItem *ControlItems::AddEx(QWidget *control, const QString &fieldName)
{
    auto item = std::make_unique<ControlItem>();
    if (!item->Init(control, this))
        return nullptr;
    const QString key = item->Key.toLower();
    if (m_captionKeys.contains(key))
        return nullptr;
    item->FieldName = fieldName;
    m_captionKeys.insert(key, int(m_captions.size()));
    if (!m_captionByField.contains(fieldName.toLower()))
        m_captionByField.insert(fieldName.toLower(), item.get());
    m_captions.push_back(std::move(item));
    return m_captions.back().get();
}

// Deletion waits for the event loop through deleteLater, so a removal triggered from inside that
// widget's own event does not destroy it while that event is still running.
void ControlItems::removeWidget(QWidget *w)
{
    if (!w || !m_created.contains(w))
        return; // the host's own widgets are not the panel's to remove
    m_created.remove(w);
    m_createdNames.remove(w->objectName().toLower());
    w->hide();
    w->setParent(nullptr);
    w->deleteLater();
}

void ControlItems::Clear()
{
    // Items first, so that no editor listens to a widget on its way out.
    std::vector<QWidget *> widgets;
    // The widgets are collected first because mCtrl reads them through the editors that are
    // destroyed below.
    for (const auto &item : m_fields)
        widgets.push_back(item->mCtrl());
    for (const auto &item : m_captions)
        widgets.push_back(item->mCtrl());
    m_fields.clear();
    m_captions.clear();
    rebuildIndexes();
    for (QWidget *w : widgets)
        removeWidget(w);
}

// Erasing shifts every later position, so the whole index is rebuilt; as in AddCtrl, the first
// item of each field name answers for it.
void ControlItems::rebuildIndexes()
{
    m_fieldKeys.clear();
    m_byField.clear();
    m_captionKeys.clear();
    m_captionByField.clear();
    for (int i = 0; i < int(m_fields.size()); ++i) {
        m_fieldKeys.insert(m_fields[i]->Key.toLower(), i);
        const QString f = m_fields[i]->FieldName.toLower();
        if (!m_byField.contains(f))
            m_byField.insert(f, m_fields[i].get());
    }
    for (int i = 0; i < int(m_captions.size()); ++i) {
        m_captionKeys.insert(m_captions[i]->Key.toLower(), i);
        const QString f = m_captions[i]->FieldName.toLower();
        if (!m_captionByField.contains(f))
            m_captionByField.insert(f, m_captions[i].get());
    }
}

int ControlItems::indexOfKey(const QString &key) const
{
    // 0-based, or -1 when absent; the callers add 1 to reach the 1-based positions.
    return m_fieldKeys.value(key.toLower(), -1);
}

bool ControlItems::RemoveCtrl(int position)
{
    ControlItem *item = Item(position);
    if (!item)
        return false;
    // Read before Remove destroys the item. For a host widget the item is forgotten, the widget
    // stays, and the result is still true.
    QWidget *w = item->mCtrl();
    Remove(position);
    removeWidget(w);
    return true;
}

bool ControlItems::RemoveCtrl(const QString &key)
{
    const int i = indexOfKey(key);
    return i >= 0 && RemoveCtrl(i + 1);
}

bool ControlItems::Remove(int position)
{
    // Only field items are counted; captions cannot be removed by position.
    if (position < 1 || position > int(m_fields.size()))
        return false;
    m_fields.erase(m_fields.begin() + (position - 1));
    rebuildIndexes();
    return true;
}

bool ControlItems::Remove(const QString &key)
{
    const int i = indexOfKey(key);
    return i >= 0 && Remove(i + 1);
}

ControlItem *ControlItems::Item(int position) const
{
    if (position < 1 || position > int(m_fields.size()))
        return nullptr;
    return m_fields[position - 1].get();
}

ControlItem *ControlItems::Item(const QString &key) const
{
    const int i = indexOfKey(key);
    return i >= 0 ? m_fields[i].get() : nullptr;
}

bool ControlItems::IsExist(const QString &key) const
{
    const ControlItem *item = Item(key);
    // The lookup ignores letter case, so this exact comparison is what rejects "Name" when the key
    // is "name".
    return item && item->Key == key;
}

void ControlItems::EnalbleAll(bool enable)
{
    for (const auto &item : m_fields)
        item->SetEnabled(enable);
    // Only whole-panel calls are remembered for Enalble; EnalbleByField leaves the flag alone.
    m_enabled = enable;
}

void ControlItems::EnalbleByField(const QString &fieldList, bool enable)
{
    // Every name counts, the last one included whether or not the list ends with "|".
    const QStringList names = fieldList.split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &name : names) {
        // Each name is trimmed and only the first item of that field is changed.
        if (ControlItem *item = GetItem(name.trimmed()))
            item->SetEnabled(enable);
    }
}

void ControlItems::LockAll(bool lock)
{
    // Multi-line items and items with no editor are never locked.
    for (const auto &item : m_fields) {
        if (item->IsMul || !item->editor())
            continue;
        item->editor()->setLocked(lock);
    }
}

ControlItem *ControlItems::GetItem(const QString &fieldName) const
{
    return m_byField.value(fieldName.toLower(), nullptr);
}

ControlItem *ControlItems::GetLableItem(const QString &fieldName) const
{
    return m_captionByField.value(fieldName.toLower(), nullptr);
}

QWidget *ControlItems::GetItemCtrl(const QString &fieldName) const
{
    const ControlItem *item = GetItem(fieldName);
    if (!item)
        return nullptr;
    switch (item->ControlType) {
    case kKindText:
        return item->txtBox();
    case kKindCombo:
        return item->cmbBox();
    case kKindDate:
        return item->dtp();
    case kKindCheck:
        return item->chkBox();
    default:
        return nullptr;
    }
}

void ControlItems::ClearText()
{
    for (const auto &item : m_fields) {
        // Text fields, multi-line ones included, and drop-downs are emptied; a refused write is
        // ignored, and dates and check boxes keep their values.
        if (item->ControlType == kKindText || item->ControlType == kKindCombo)
            item->SetText(QString());
    }
}

void ControlItems::ClearCombox()
{
    for (const auto &item : m_fields) {
        if (item->ControlType == kKindCombo)
            item->SetText(QString());
    }
}

void ControlItems::SetContainer(QWidget *frame)
{
    for (const auto &item : m_fields)
        item->SetContainer(frame);
}

bool ControlItems::MoveStep(int step)
{
    // Computed in 64 bits so the range check sees the true product: RowHeight 300 and step
    // 10,000,000 give 3,000,000,000, so the call returns false and nothing moves.
    const qint64 distance = qint64(RowHeight) * step;
    if (distance > std::numeric_limits<int>::max() || distance < std::numeric_limits<int>::min())
        return false;
    for (const auto &item : m_fields)
        item->MoveStep(int(distance));
    for (const auto &item : m_captions)
        item->MoveStep(int(distance));
    return true;
}

void ControlItems::raise(FieldEvent &event)
{
    // While a focus restore is pending, only the field being restored may raise focus events;
    // those of the field the focus briefly went to are dropped.
    const bool focusEvent = event.kind == FieldEventKind::Validate || event.kind == FieldEventKind::LostFocus
        || event.kind == FieldEventKind::GotFocus;
    if (m_restoring && focusEvent && event.item != m_restoring)
        return;
    if (m_handler)
        m_handler(event);
    // Only a cancelled Validate on an item that still has its widget goes on to restore the focus.
    if (event.kind != FieldEventKind::Validate || !event.cancel || !event.item || !event.item->mCtrl())
        return;
    // The focus has already moved on: bring it back once the move has finished.
    m_restoring = event.item;
    if (!m_timerGuard)
        m_timerGuard = std::make_unique<QObject>();
    QPointer<QWidget> target(event.item->mCtrl());
    // m_timerGuard is the call's context object, so destroying the panel cancels it; the QPointer
    // skips a widget deleted in the meantime. Example: the focus leaves A for B and A's Validate
    // is cancelled: B's GotFocus is dropped, A regains the focus on the next event-loop turn, and
    // m_restoring is then cleared.
    QTimer::singleShot(0, m_timerGuard.get(), [this, target] {
        if (target)
            target->setFocus(Qt::OtherFocusReason);
        m_restoring = nullptr;
    });
}

} // namespace lwfields
