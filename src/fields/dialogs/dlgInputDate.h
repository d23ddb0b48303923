#pragma once
// Asks for a year and a month (the payroll wizard's new wage sheet, the month a depreciation run books). The year is a spin box from 0 to
// 3000 and the month a list of 1 to 12, so both stay in range; they open on the current year and month.
// The caller reads Modal (1 OK, 2 cancelled, 0 when closed without Init) and mlngYear / mlngMonth, the
// numbers as decimal text. The placement is kept under the form's name.
// Threading: UI thread only. Errors: an empty year or month is refused with a message and the dialog
// stays open on that box.
#include <QDialog>

class QComboBox;
class QPushButton;
class QSpinBox;

namespace lwfields {

class dlgInputDate : public QDialog {
    Q_OBJECT
public:
    explicit dlgInputDate(QWidget *parent = nullptr);

    int Modal = 0;
    QString mlngMonth;
    QString mlngYear;

    void Init() { Modal = 2; }
    void SetCaption(const QString &caption);
    // Opens on this year and month instead of the current ones (a month outside 1 to 12 is left as it was).
    void SetYearMonth(int year, int month);
    void cmdOK_Click();
    void cmdCancel_Click();

    QSpinBox *txtYear = nullptr;
    QComboBox *cmbPeriod = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

    void done(int result) override;
};

} // namespace lwfields
