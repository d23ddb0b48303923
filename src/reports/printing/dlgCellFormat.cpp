/*
 * Two modal choices for the sheet designer. dlgCellFormat shows one of four pages (font, time
 * format, number format, bar code) and builds only that page's widgets. Every edit calls refresh,
 * which asks choice for the current selection and redraws the sample; accept checks the same
 * selection, hands it to onFormat and closes. choice starts from the cell the dialog was opened
 * with, so fields belonging to other pages pass through unchanged. dlgCellShift offers four ways
 * to shift cells on insert or delete and reports the chosen index to onShift after closing.
 */
#include "reports/printing/dlgCellFormat.h"

#include "platform/ui/DialogHub.h"
#include "startup/mdlSystemEnv.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace lwreports {

namespace {

const char *cellFormatTitle(CellFormatPage page)
{
    // The titles are UTF-8 literals that the constructor turns into QString with fromUtf8; a value
    // outside the four pages gives an empty title.
    switch (page) {
    case CellFormatPage::Font: return "设置单元字体";
    case CellFormatPage::Time: return "设置单元时间格式";
    case CellFormatPage::Number: return "设置单元数字显示格式";
    case CellFormatPage::BarCode: return "设置单元条形码";
    }
    return "";
}

QString numberKindCaption(int kind)
{
    // Only the kinds listed by numberKinds have a caption; any other kind gives an empty text.
    switch (kind) {
    case 0: return QStringLiteral("常规（按原样显示）");
    case 1: return QStringLiteral("数值");
    case 4: return QStringLiteral("百分比");
    case 5: return QStringLiteral("千分位分隔");
    case 8: return QStringLiteral("文本");
    default: return QString();
    }
}

// The size typed or chosen in a size box: a chosen item's quarter points, else the number the text
// starts with (0 when it starts with none).
double cellFormatSize(const QComboBox *box)
{
    // The item whose text matches the typed text is used; if it has no data, the text itself is
    // parsed.
    const int at = box->findText(box->currentText());
    if (at >= 0 && box->itemData(at).isValid())
        return box->itemData(at).toDouble() / 4.0;
    static const QRegularExpression lead(QStringLiteral("^\\s*(\\d+(?:\\.\\d+)?)"));
    const QRegularExpressionMatch m = lead.match(box->currentText());
    // Example: "10.5pt" gives 10.5 and "abc" gives 0, which choice then refuses.
    return m.hasMatch() ? m.captured(1).toDouble() : 0;
}

} // namespace

QStringList dlgCellFormat::timeFormats()
{
    // A format's index here is its row in the list, so the two orders must match; the empty first
    // entry means no date format.
    return {QString(),
            QStringLiteral("yyyy-MM-dd"),
            QStringLiteral("yyyy年M月d日"),
            QStringLiteral("yyyy年MM月dd日"),
            QStringLiteral("yyyy/MM/dd"),
            QStringLiteral("yyyy-MM-dd HH:mm"),
            QStringLiteral("yyyy-MM-dd HH:mm:ss"),
            QStringLiteral("yyyy年M月d日 HH:mm"),
            QStringLiteral("yyyy年M月"),
            QStringLiteral("M月d日"),
            QStringLiteral("HH:mm:ss"),
            QStringLiteral("HH:mm")};
}

QList<int> dlgCellFormat::numberKinds()
{
    // Row i of the number page is kind numberKinds()[i], so this list and numberKindCaption must
    // cover the same kinds.
    return {0, 1, 4, 5, 8};
}

dlgCellFormat::dlgCellFormat(CellFormatPage page, const lwprint::SheetCell &current, QWidget *parent)
    : QDialog(parent), m_page(page), m_start(current)
{
    setObjectName(QStringLiteral("dlgCellFormat"));
    setWindowTitle(QString::fromUtf8(cellFormatTitle(page)));
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // The sample box is created before either page because refresh writes to it.
    m_sample = new QLabel(this);
    m_sample->setObjectName(QStringLiteral("lblSample"));
    m_sample->setMinimumHeight(40);
    m_sample->setFrameShape(QFrame::StyledPanel);

    if (page == CellFormatPage::Font) {
        m_fontName = new QComboBox(this);
        m_fontName->setObjectName(QStringLiteral("cmbFontName"));
        m_fontName->setEditable(true);
        mdlSystem::InitFontNameCmb(m_fontName);
        // The font boxes are filled and preset before any signal is connected below, so presetting
        // them cannot call refresh while the check boxes that choice reads do not exist yet.
        m_fontName->setEditText(current.font.family);
        m_fontSize = new QComboBox(this);
        m_fontSize->setObjectName(QStringLiteral("cmbFontSize"));
        m_fontSize->setEditable(true);
        mdlSystem::InitFontSizeCmb(m_fontSize);
        // The size is written as its number, and cellFormatSize reads it back from the text when
        // no item matches it.
        m_fontSize->setEditText(QString::number(current.font.size));
        m_bold = new QCheckBox(QStringLiteral("粗体"), this);
        m_bold->setObjectName(QStringLiteral("chkBold"));
        m_bold->setChecked(current.font.bold);
        m_italic = new QCheckBox(QStringLiteral("斜体"), this);
        m_italic->setObjectName(QStringLiteral("chkItalic"));
        m_italic->setChecked(current.font.italic);
        m_underline = new QCheckBox(QStringLiteral("下划线"), this);
        m_underline->setObjectName(QStringLiteral("chkUnderline"));
        m_underline->setChecked(current.font.underline);
        form->addRow(QStringLiteral("字体："), m_fontName);
        form->labelForField(m_fontName)->setObjectName(QStringLiteral("lblFontName"));
        form->addRow(QStringLiteral("字号："), m_fontSize);
        form->labelForField(m_fontSize)->setObjectName(QStringLiteral("lblFontSize"));
        auto *styles = new QHBoxLayout;
        styles->addWidget(m_bold);
        styles->addWidget(m_italic);
        styles->addWidget(m_underline);
        form->addRow(QStringLiteral("字形："), styles);
        form->labelForField(styles)->setObjectName(QStringLiteral("lblFontStyle"));
        connect(m_fontName, &QComboBox::currentTextChanged, this, [this] { refresh(); });
        connect(m_fontSize, &QComboBox::currentTextChanged, this, [this] { refresh(); });
        for (QCheckBox *b : {m_bold, m_italic, m_underline})
            connect(b, &QCheckBox::toggled, this, [this] { refresh(); });
    } else {
        m_list = new QListWidget(this);
        m_list->setObjectName(QStringLiteral("lstFormats"));
        int row = 0;
        if (page == CellFormatPage::Time) {
            const QStringList formats = timeFormats();
            // Each format as it shows a sample date, with its pattern.
            const QString sample = QStringLiteral("2026-12-13 08:30:15");
            for (const QString &f : formats)
                m_list->addItem(f.isEmpty() ? QStringLiteral("不设时间格式")
                                            : lwprint::formatDateValue(sample, f) + QStringLiteral("    （") + f + QStringLiteral("）"));
            // A format missing from the list gives -1, which max turns into row 0, the no-format
            // entry.
            row = std::max(0, int(formats.indexOf(current.dateFormat)));
        } else if (page == CellFormatPage::Number) {
            const QList<int> kinds = numberKinds();
            for (int k : kinds)
                m_list->addItem(numberKindCaption(k));
            // In the same way, a kind that is not offered opens on row 0, the general kind.
            row = std::max(0, int(kinds.indexOf(current.numberKind)));
            m_decimals = new QSpinBox(this);
            m_decimals->setObjectName(QStringLiteral("spnDecimals"));
            // The spin box limits decimals to 0..10, so choice makes no check of its own.
            m_decimals->setRange(0, 10);
            m_decimals->setValue(current.decimals);
            connect(m_decimals, &QSpinBox::valueChanged, this, [this] { refresh(); });
        } else {
            m_list->addItem(QStringLiteral("不是条形码"));
            m_list->addItem(QStringLiteral("Code 128 条形码"));
            // Row 1 is the bar-code row; every other cell type opens on row 0.
            row = current.cellType == lwprint::CellBarCode ? 1 : 0;
        }
        m_list->setCurrentRow(row);
        layout->addWidget(m_list);
        if (m_decimals) {
            form->addRow(QStringLiteral("小数位数："), m_decimals);
            form->labelForField(m_decimals)->setObjectName(QStringLiteral("lblDecimals"));
        }
        connect(m_list, &QListWidget::currentRowChanged, this, [this] { refresh(); });
    }
    form->addRow(QStringLiteral("示例："), m_sample);
    // The caption has a name of its own: the sample box is "lblSample".
    form->labelForField(m_sample)->setObjectName(QStringLiteral("lblSampleCaption"));
    layout->addLayout(form);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &dlgCellFormat::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &dlgCellFormat::reject);
    layout->addWidget(buttons);
    // One refresh at the end shows the sample for the starting values.
    refresh();
}

bool dlgCellFormat::choice(CellFormatChoice &out, QString *error) const
{
    // Starts from the opening cell so that only the fields of the page shown change.
    out = CellFormatChoice();
    out.font = m_start.font;
    out.dateFormat = m_start.dateFormat;
    out.numberKind = m_start.numberKind;
    out.decimals = m_start.decimals;
    out.barCode = m_start.cellType == lwprint::CellBarCode;
    switch (m_page) {
    case CellFormatPage::Font: {
        const QString family = m_fontName->currentText().trimmed();
        if (family.isEmpty()) {
            if (error)
                *error = QStringLiteral("请选择字体！");
            return false;
        }
        const double size = cellFormatSize(m_fontSize);
        // Sizes above 0 and up to 409 points pass; 0 from an unreadable text and 500 both fail
        // with the message.
        if (!(size > 0 && size <= 409)) {
            if (error)
                *error = QStringLiteral("字号【%1】不正确，请选择字号或输入1到409之间的磅值！").arg(m_fontSize->currentText());
            return false;
        }
        out.font.family = family;
        out.font.size = size;
        out.font.bold = m_bold->isChecked();
        out.font.italic = m_italic->isChecked();
        out.font.underline = m_underline->isChecked();
        return true;
    }
    case CellFormatPage::Time:
        // With no row selected, currentRow is -1, and max makes that row 0.
        out.dateFormat = timeFormats().value(std::max(0, m_list->currentRow()));
        return true;
    case CellFormatPage::Number:
        out.numberKind = numberKinds().value(std::max(0, m_list->currentRow()));
        out.decimals = m_decimals->value();
        return true;
    case CellFormatPage::BarCode:
        // Only row 1 means a bar code.
        out.barCode = m_list->currentRow() == 1;
        return true;
    }
    // Reached only for a page value outside the enum.
    return false;
}

QString dlgCellFormat::sampleText() const
{
    return m_sample->text();
}

void dlgCellFormat::refresh()
{
    CellFormatChoice c;
    QString why;
    const bool ok = choice(c, &why);
    switch (m_page) {
    case CellFormatPage::Font: {
        m_sample->setText(QStringLiteral("字体示例 AaBb 123"));
        // An invalid font choice keeps the sample's previous font and only resets the text.
        if (ok) {
            QFont f(c.font.family);
            f.setPointSizeF(c.font.size);
            f.setBold(c.font.bold);
            f.setItalic(c.font.italic);
            f.setUnderline(c.font.underline);
            m_sample->setFont(f);
        }
        break;
    }
    case CellFormatPage::Time:
        m_sample->setText(c.dateFormat.isEmpty() ? QStringLiteral("2026-12-13 08:30:15（按原样显示）")
                                                 : lwprint::formatDateValue(QStringLiteral("2026-12-13 08:30:15"), c.dateFormat));
        break;
    case CellFormatPage::Number:
        // The fixed sample number goes through formatCellValue with the chosen kind and decimals.
        m_sample->setText(lwprint::formatCellValue(QStringLiteral("1234.5678"), c.numberKind, c.decimals));
        break;
    case CellFormatPage::BarCode:
        m_sample->setText(c.barCode ? QStringLiteral("单元的文字按 Code 128 条形码打印") : QStringLiteral("单元的文字按原样打印"));
        break;
    }
}

void dlgCellFormat::accept()
{
    CellFormatChoice c;
    QString why;
    // A refusal shows its reason and keeps the dialog open, and onFormat is not called.
    if (!choice(c, &why)) {
        lw::MsgBox(why, lw::vbExclamation);
        return;
    }
    // onFormat runs while the dialog is still open, before QDialog::accept closes it.
    if (onFormat)
        onFormat(c);
    QDialog::accept();
}

dlgCellShift::dlgCellShift(bool insert, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgCellShift"));
    setWindowTitle(insert ? QStringLiteral("插入") : QStringLiteral("删除"));
    // Each caption's index is the shift value it stands for: shift returns the index of the
    // checked option.
    const QStringList captions = insert ? QStringList{QStringLiteral("活动单元格右移"), QStringLiteral("活动单元格下移"),
                                                      QStringLiteral("整行"), QStringLiteral("整列")}
                                        : QStringList{QStringLiteral("右侧单元格左移"), QStringLiteral("下方单元格上移"),
                                                      QStringLiteral("整行"), QStringLiteral("整列")};
    auto *layout = new QVBoxLayout(this);
    for (int i = 0; i < 4; ++i) {
        m_options[i] = new QRadioButton(captions[i], this);
        // The object names optShift0 to optShift3 follow the same index.
        m_options[i]->setObjectName(QStringLiteral("optShift%1").arg(i));
        layout->addWidget(m_options[i]);
    }
    // The option whose index is lwprint::CellShiftColumn starts checked.
    m_options[lwprint::CellShiftColumn]->setChecked(true);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("cmdOK"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("cmdCancel"));
    connect(buttons, &QDialogButtonBox::accepted, this, &dlgCellShift::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &dlgCellShift::reject);
    layout->addWidget(buttons);
}

int dlgCellShift::shift() const
{
    for (int i = 0; i < 4; ++i)
        if (m_options[i]->isChecked())
            return i;
    // With no option checked, the result is lwprint::CellShiftRow.
    return lwprint::CellShiftRow;
}

void dlgCellShift::setShift(int shift)
{
    // Values outside 0..3 leave the current choice as it is.
    if (shift >= 0 && shift < 4)
        m_options[shift]->setChecked(true);
}

void dlgCellShift::accept()
{
    // The question goes away first: a refusal the command tells comes up on its own.
    const int chosen = shift();
    // The choice and the callback are copied into locals before QDialog::accept, so the call made
    // after closing reads no member of the dialog.
    const std::function<void(int)> run = onShift;
    QDialog::accept();
    if (run)
        run(chosen);
}

} // namespace lwreports
