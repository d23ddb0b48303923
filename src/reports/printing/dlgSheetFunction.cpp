/*
 * Builds the insert-function dialog and keeps a formula preview current. Every change of the form
 * list, the column, the two row boxes or the field edit runs refresh(). refresh() enables only the
 * parameters the chosen form uses and asks lwprint::buildFunctionFormula for the formula. accept()
 * builds the formula once more from the same controls and passes it to onFormula only when it is
 * not empty; otherwise the builder's error is shown and the dialog stays open. One helper gathers
 * the four parameter controls, so both paths pass identical arguments.
 */
#include "reports/printing/dlgSheetFunction.h"

#include "platform/print/SheetFormula.h"
#include "platform/print/SheetFunctionForms.h"
#include "platform/ui/DialogHub.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lwreports {

namespace {

// All four parameters are copied whatever the form; buildFunctionFormula decides which it reads,
// so disabled controls still carry their values.
lwprint::FunctionFormArgs sheetFunctionArgs(const QLineEdit *column, const QSpinBox *first, const QSpinBox *last,
                                            const QLineEdit *field)
{
    lwprint::FunctionFormArgs a;
    a.column = column->text();
    a.firstRow = first->value();
    a.lastRow = last->value();
    a.field = field->text();
    return a;
}

} // namespace

dlgSheetFunction::dlgSheetFunction(int column, int row, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSheetFunction"));
    setWindowTitle(QStringLiteral("插入函数"));
    m_forms = new QListWidget(this);
    m_forms->setObjectName(QStringLiteral("lstForms"));
    for (int f = 0; f < lwprint::FormCount; ++f)
        m_forms->addItem(lwprint::functionFormCaption(f));
    // A column below 1 is proposed as 1 before columnName turns it into the text shown in the
    // edit.
    m_column = new QLineEdit(lwprint::columnName(std::max(1, column)), this);
    m_column->setObjectName(QStringLiteral("txtColumn"));
    m_firstRow = new QSpinBox(this);
    m_firstRow->setObjectName(QStringLiteral("spnFirstRow"));
    m_firstRow->setRange(1, 1000000);
    // The first row cannot go below 1, so a row of 0 or less is proposed as 1.
    m_firstRow->setValue(std::max(1, row));
    m_lastRow = new QSpinBox(this);
    m_lastRow->setObjectName(QStringLiteral("spnLastRow"));
    m_lastRow->setRange(0, 1000000);
    // Nothing sets a value, so the box opens at its minimum of 0 and shows this special text,
    // which reads as the last row of the detail zone.
    m_lastRow->setSpecialValueText(QStringLiteral("0（明细区末行）"));
    // Initial field for the page-count form.
    m_field = new QLineEdit(QStringLiteral("SumP"), this);
    m_field->setObjectName(QStringLiteral("txtField"));
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("lblFormula"));
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *params = new QFormLayout;
    params->addRow(QStringLiteral("求和列："), m_column);
    params->addRow(QStringLiteral("起始行："), m_firstRow);
    params->addRow(QStringLiteral("结束行："), m_lastRow);
    params->addRow(QStringLiteral("小计字段："), m_field);
    params->addRow(QStringLiteral("公式："), m_preview);
    params->labelForField(m_column)->setObjectName(QStringLiteral("lblColumn"));
    params->labelForField(m_firstRow)->setObjectName(QStringLiteral("lblFirstRow"));
    params->labelForField(m_lastRow)->setObjectName(QStringLiteral("lblLastRow"));
    params->labelForField(m_field)->setObjectName(QStringLiteral("lblField"));
    params->labelForField(m_preview)->setObjectName(QStringLiteral("lblFormula"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &dlgSheetFunction::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &dlgSheetFunction::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_forms);
    layout->addLayout(params);
    layout->addWidget(buttons);

    // The signals are connected before row 0 is selected, so that selection already refreshes. The
    // explicit refresh() below still fills the preview if no change signal fires.
    connect(m_forms, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    connect(m_column, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_field, &QLineEdit::textChanged, this, [this] { refresh(); });
    connect(m_firstRow, &QSpinBox::valueChanged, this, [this] { refresh(); });
    connect(m_lastRow, &QSpinBox::valueChanged, this, [this] { refresh(); });
    m_forms->setCurrentRow(0);
    refresh();
}

QString dlgSheetFunction::previewText() const
{
    return m_preview->text();
}

void dlgSheetFunction::refresh()
{
    const int form = m_forms->currentRow();
    // Sum's column and rows are editable only for the Sum form, and the field only for the field
    // page-count form. Any other form, or no selection (-1), disables all four.
    m_column->setEnabled(form == lwprint::FormSum);
    m_firstRow->setEnabled(form == lwprint::FormSum);
    m_lastRow->setEnabled(form == lwprint::FormSum);
    m_field->setEnabled(form == lwprint::FormFieldPageCount);
    QString error;
    const QString formula =
        lwprint::buildFunctionFormula(form, sheetFunctionArgs(m_column, m_firstRow, m_lastRow, m_field), &error);
    // When the builder returns no formula, its error text takes the preview's place.
    m_preview->setText(formula.isEmpty() ? error : formula);
}

void dlgSheetFunction::accept()
{
    QString error;
    // The formula is rebuilt from the controls rather than read from the preview, because the
    // preview may hold error text.
    const QString formula = lwprint::buildFunctionFormula(
        m_forms->currentRow(), sheetFunctionArgs(m_column, m_firstRow, m_lastRow, m_field), &error);
    if (formula.isEmpty()) {
        lw::MsgBox(error, lw::vbExclamation);
        return;
    }
    // The formula is handed over before the dialog closes.
    if (onFormula)
        onFormula(formula);
    QDialog::accept();
}

} // namespace lwreports
