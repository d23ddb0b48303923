#pragma once
// The template designer's cell dialogs, opened from the sheet's context menu and the cell tool bar.
//
// dlgCellFormat: one format of the selected cells - the font (设置单元字体), the time format of dates and
//       times (设置单元时间格式), the number display format (设置单元数字显示格式) or the bar code
//       (设置单元条形码). It starts from the current cell's format, shows a sample and hands the choice to
//       onFormat when the user confirms.
// dlgCellShift: what makes room for inserted cells or closes the gap of deleted ones (cells move along
//       their rows or columns, or whole rows or columns go in or out); hands the lwprint::CellShift to
//       onShift.
// Both are opened window-modal with open() and deleted on close by their owner.
// Threading: UI thread. Errors: a font without a face or with a size that is not a positive number up to
//       409 points is told by the dialog hub's message box and the dialog stays open; nothing is handed over.
#include "platform/print/ReportSheet.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QRadioButton;
class QSpinBox;

namespace lwreports {

enum class CellFormatPage { Font, Time, Number, BarCode };

struct CellFormatChoice {
    lwprint::SheetFont font;
    QString dateFormat;      // empty: no time format
    int numberKind = 0;      // 0 as stored, 1 number, 4 percentage, 5 thousands separators, 8 text
    int decimals = 0;
    bool barCode = false;    // Code 128
};

class dlgCellFormat : public QDialog {
public:
    dlgCellFormat(CellFormatPage page, const lwprint::SheetCell &current, QWidget *parent = nullptr);
    std::function<void(const CellFormatChoice &choice)> onFormat;
    void accept() override;

    CellFormatPage page() const { return m_page; }
    // The choice as the controls stand; false (reason in `error`) when it cannot be applied.
    bool choice(CellFormatChoice &out, QString *error = nullptr) const;
    QString sampleText() const;

    // The time formats offered, in the order of the list ("" first: none), and the number kinds.
    static QStringList timeFormats();
    static QList<int> numberKinds();

    QComboBox *fontName() const { return m_fontName; }
    QComboBox *fontSize() const { return m_fontSize; }
    QCheckBox *bold() const { return m_bold; }
    QCheckBox *italic() const { return m_italic; }
    QCheckBox *underline() const { return m_underline; }
    QListWidget *list() const { return m_list; }
    QSpinBox *decimals() const { return m_decimals; }

private:
    void refresh();

    CellFormatPage m_page;
    lwprint::SheetCell m_start;
    QComboBox *m_fontName = nullptr;
    QComboBox *m_fontSize = nullptr;
    QCheckBox *m_bold = nullptr;
    QCheckBox *m_italic = nullptr;
    QCheckBox *m_underline = nullptr;
    QListWidget *m_list = nullptr;
    QSpinBox *m_decimals = nullptr;
    QLabel *m_sample = nullptr;
};

class dlgCellShift : public QDialog {
public:
    // insert: the insert question ("插入"), else the delete question ("删除").
    explicit dlgCellShift(bool insert, QWidget *parent = nullptr);
    std::function<void(int shift)> onShift;
    void accept() override;
    int shift() const;
    void setShift(int shift);

private:
    QRadioButton *m_options[4] = {};
};

} // namespace lwreports
