#pragma once
// dlgSheetFunction: the template designer's "插入函数" dialog. The user picks a formula form, answers its
// parameters (Sum's column and rows, the subtotal's field) and sees the formula before it goes into the
// cell. Opened window-modal with open(); onFormula receives the formula when the user confirms.
// Threading: UI thread. Errors: an answer that cannot make the form is told by the dialog hub's message
//       box and the dialog stays open; nothing is handed over.
#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;

namespace lwreports {

class dlgSheetFunction : public QDialog {
public:
    // column, row: the cell the formula goes to, proposing Sum's column and first row.
    dlgSheetFunction(int column, int row, QWidget *parent = nullptr);
    std::function<void(const QString &formula)> onFormula;
    void accept() override;

    QListWidget *forms() const { return m_forms; }
    QLineEdit *columnEdit() const { return m_column; }
    QSpinBox *firstRowBox() const { return m_firstRow; }
    QSpinBox *lastRowBox() const { return m_lastRow; }
    QLineEdit *fieldEdit() const { return m_field; }
    QString previewText() const;

private:
    void refresh();

    QListWidget *m_forms = nullptr;
    QLineEdit *m_column = nullptr;
    QSpinBox *m_firstRow = nullptr;
    QSpinBox *m_lastRow = nullptr;
    QLineEdit *m_field = nullptr;
    QLabel *m_preview = nullptr;
};

} // namespace lwreports
