/*
 * Builds the data wizard's controls and keeps the cell-text preview in step with them. Changing
 * the source reloads the field list, and any change of source, field or form rebuilds the text
 * through the caller's builder. choice() reads the three controls into one SheetFieldChoice, which
 * both the preview and accept() pass to that same builder, so the confirmed text matches what was
 * shown. Until setBuilder is called, the preview stays empty and accept() refuses with the default
 * prompt.
 */
#include "reports/printing/dlgSheetFieldWizard.h"

#include "platform/ui/DialogHub.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace lwreports {

// The constructor fills the list by calling this for 0 up to FieldFormCount - 1, so a list row
// equals its SheetFieldForm value. Any other number gives an empty caption.
QString dlgSheetFieldWizard::formCaption(int form)
{
    switch (form) {
    case FieldFormValue: return QStringLiteral("字段的值");
    case FieldFormPageSubtotal: return QStringLiteral("每页小计（明细字段）");
    case FieldFormTotal: return QStringLiteral("合计（明细字段）");
    default: return QString();
    }
}

dlgSheetFieldWizard::dlgSheetFieldWizard(const QStringList &detailFields, const QStringList &mainFields, QWidget *parent)
    : QDialog(parent), m_detail(detailFields), m_main(mainFields)
{
    setObjectName(QStringLiteral("dlgSheetFieldWizard"));
    setWindowTitle(QStringLiteral("设置取数向导"));
    m_source = new QComboBox(this);
    m_source->setObjectName(QStringLiteral("cmbSource"));
    m_source->addItems({QStringLiteral("明细记录"), QStringLiteral("主记录（表头）")});
    m_fields = new QComboBox(this);
    m_fields->setObjectName(QStringLiteral("cmbField"));
    m_fields->setEditable(true);   // a field the data do not list yet can be typed
    m_forms = new QListWidget(this);
    m_forms->setObjectName(QStringLiteral("lstForms"));
    for (int f = 0; f < FieldFormCount; ++f)
        m_forms->addItem(formCaption(f));
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("lblText"));
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("数据来源："), m_source);
    form->addRow(QStringLiteral("字段："), m_fields);
    form->addRow(QStringLiteral("取数方式："), m_forms);
    form->addRow(QStringLiteral("单元内容："), m_preview);
    form->labelForField(m_source)->setObjectName(QStringLiteral("lblSource"));
    form->labelForField(m_fields)->setObjectName(QStringLiteral("lblField"));
    form->labelForField(m_forms)->setObjectName(QStringLiteral("lblForm"));
    form->labelForField(m_preview)->setObjectName(QStringLiteral("lblText"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &dlgSheetFieldWizard::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &dlgSheetFieldWizard::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    connect(m_source, &QComboBox::currentIndexChanged, this, [this] {
        loadFields();
        refresh();
    });
    connect(m_fields, &QComboBox::currentTextChanged, this, [this] { refresh(); });
    connect(m_forms, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    // Templates without a detail zone (a card, a voucher) take their fields from the main record.
    m_source->setCurrentIndex(m_detail.isEmpty() && !m_main.isEmpty() ? 1 : 0);
    // After addItems the combo is already at index 0, so choosing the detail source emits no
    // change signal; this direct call fills the field list in that case.
    loadFields();
    // Preselecting row 0, the value form, makes choice().form valid from the start.
    m_forms->setCurrentRow(FieldFormValue);
    refresh();
}

void dlgSheetFieldWizard::loadFields()
{
    // Kept so that switching to a source with no listed fields does not wipe what the user typed.
    // When there are listed fields, the first one replaces it.
    const QString typed = m_fields->currentText();
    // Blocking stops clear() and addItems from firing currentTextChanged and rebuilding the
    // preview with in-between texts; callers run refresh() themselves afterwards.
    const QSignalBlocker block(m_fields);
    m_fields->clear();
    m_fields->addItems(m_source->currentIndex() == 1 ? m_main : m_detail);
    m_fields->setCurrentIndex(m_fields->count() > 0 ? 0 : -1);
    if (m_fields->count() == 0)
        m_fields->setEditText(typed);
}

SheetFieldChoice dlgSheetFieldWizard::choice() const
{
    SheetFieldChoice c;
    c.main = m_source->currentIndex() == 1;
    // Trimming means a field typed as " Qty " reaches the builder as "Qty".
    c.field = m_fields->currentText().trimmed();
    // currentRow is -1 when no form is selected; the clamp turns that into the value form.
    c.form = std::max(0, m_forms->currentRow());
    return c;
}

QString dlgSheetFieldWizard::previewText() const
{
    return m_preview->text();
}

void dlgSheetFieldWizard::refresh()
{
    QString why;
    const QString text = m_build ? m_build(choice(), &why) : QString();
    // When the builder returns no text, its reason is shown in place of the text; that reason may
    // itself be empty.
    m_preview->setText(text.isEmpty() ? why : text);
}

void dlgSheetFieldWizard::setBuilder(Builder builder)
{
    m_build = std::move(builder);
    // Refreshed at once so the preview reflects the new builder without waiting for a control
    // change.
    refresh();
}

void dlgSheetFieldWizard::accept()
{
    QString why;
    // The text is built again rather than read from the preview, because the preview holds the
    // reason whenever building fails.
    const QString text = m_build ? m_build(choice(), &why) : QString();
    if (text.isEmpty()) {
        // An empty reason, or no builder at all, falls back to the generic "choose a field"
        // prompt.
        lw::MsgBox(why.isEmpty() ? QStringLiteral("请选择字段！") : why, lw::vbExclamation);
        return;
    }
    // The text is handed over before QDialog::accept closes the dialog.
    if (onText)
        onText(text);
    QDialog::accept();
}

} // namespace lwreports
