/*
 * Asks for a year and a month. The constructor builds the boxes and buttons and preloads the
 * current year and month into both the boxes and mlngYear / mlngMonth, so a caller that only reads
 * the results gets today's month. It then sizes the window to its contents and restores the stored
 * placement. SetYearMonth replaces that starting value. OK copies the boxes back as decimal text
 * and sets Modal to 1, and done stores the placement on every way of closing.
 */
#include "fields/dialogs/dlgInputDate.h"

#include "core/SystemConv.h"
#include "core/mdlRegPos.h"
#include "platform/ui/DialogHub.h"

#include <QComboBox>
#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace lwfields {

dlgInputDate::dlgInputDate(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgInputDate"));
    setWindowTitle(QStringLiteral("时间选择"));
    auto *frame = new QGroupBox(this);
    auto *row = new QHBoxLayout(frame);
    auto *lblYear = new QLabel(QStringLiteral("年份："), frame);
    lblYear->setObjectName(QStringLiteral("lblYear"));
    row->addWidget(lblYear);
    txtYear = new QSpinBox(frame);
    // The spin box clamps any value typed or set outside 0 to 3000, so mlngYear never leaves that
    // range.
    txtYear->setRange(0, 3000);
    row->addWidget(txtYear);
    auto *lblMonth = new QLabel(QStringLiteral("月份："), frame);
    lblMonth->setObjectName(QStringLiteral("lblMonth"));
    row->addWidget(lblMonth);
    cmbPeriod = new QComboBox(frame);
    // An item's index is its month minus one: index 0 holds "1" and index 11 holds "12".
    for (int m = 1; m <= 12; ++m)
        cmbPeriod->addItem(QString::number(m));
    row->addWidget(cmbPeriod);
    cmdOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addLayout(buttons);
    connect(cmdOK, &QPushButton::clicked, this, &dlgInputDate::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &dlgInputDate::cmdCancel_Click);

    const QDate today = QDate::currentDate();
    mlngYear = QString::number(today.year());
    mlngMonth = QString::number(today.month());
    txtYear->setValue(today.year());
    cmbPeriod->setCurrentIndex(today.month() - 1);
    // As large as the two boxes and the buttons need: the first placement stored is this size, not the
    // toolkit's default window size.
    resize(sizeHint());
    mdlReg::LoadFormPos(this);
}

void dlgInputDate::SetCaption(const QString &caption)
{
    if (!caption.isEmpty())
        setWindowTitle(caption);
}

void dlgInputDate::SetYearMonth(int year, int month)
{
    if (month < 1 || month > 12)
        return;
    txtYear->setValue(year);
    cmbPeriod->setCurrentIndex(month - 1);
    // Read back from the spin box rather than from the argument, so the clamped value is what is
    // stored: SetYearMonth(5000, 3) gives mlngYear "3000" and mlngMonth "3".
    mlngYear = QString::number(txtYear->value());
    mlngMonth = QString::number(month);
}

void dlgInputDate::cmdOK_Click()
{
    const QString year = txtYear->cleanText().trimmed();
    const QString month = cmbPeriod->currentText().trimmed();
    if (year.isEmpty()) {
        lw::MsgBox(QStringLiteral("年份不能为空!"), lw::vbExclamation);
        txtYear->setFocus();
        return;
    }
    if (month.isEmpty()) {
        lw::MsgBox(QStringLiteral("月份不能为空!"), lw::vbExclamation);
        cmbPeriod->setFocus();
        return;
    }
    // The texts are turned into numbers and back into text, so the results are plain decimals
    // without blanks.
    mlngYear = QString::number(lwconv::leadingLong(year));
    mlngMonth = QString::number(lwconv::leadingLong(month));
    Modal = 1;
    done(QDialog::Accepted);
}

void dlgInputDate::cmdCancel_Click()
{
    Modal = 2;
    done(QDialog::Rejected);
}

void dlgInputDate::done(int result)
{
    mdlReg::SaveFormPos(this);
    QDialog::done(result);
}

} // namespace lwfields
