/*
 * Provides a dialog that loads a file of scanned codes into a preview grid and passes the selected
 * rows to the bill editor for import. LoadFile reads text, CSV, xls or xlsx files, reduces each to
 * one code per line, and sends the result through CodesOfScanFile into LoadCodes. LoadCodes fills
 * the grid and selects every row. ImportSelected hands the grid itself to the editor's
 * GridImpMtlByBarCode. After each of these steps, showCount refreshes the total and selected
 * counts shown in the label.
 */
#include "bills/lines/dlgImpBarCode.h"

#include "bills/editor/dlgOrder.h"
#include "bills/lines/ScanImport.h"
#include "core/mdlFile.h"
#include "platform/office/XlsReader.h"
#include "platform/office/XlsxReader.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>


dlgImpBarCode::dlgImpBarCode(dlgOrder *editor) : QDialog(editor), m_editor(editor)
{
    setObjectName(QStringLiteral("dlgImpData"));
    setWindowTitle(QStringLiteral("导入卡号"));
    setWindowModality(Qt::WindowModal);
    // With delete-on-close off, closing only hides the dialog, so the same instance and its loaded
    // codes can be shown again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(520, 460);
    auto *root = new QVBoxLayout(this);
    auto *fileRow = new QHBoxLayout;
    auto *lblFile = new QLabel(QStringLiteral("文件"), this);
    lblFile->setObjectName(QStringLiteral("lblFile"));
    fileRow->addWidget(lblFile);
    m_txtFile = new QLineEdit(this);
    m_txtFile->setObjectName(QStringLiteral("txtFile"));
    m_txtFile->setReadOnly(true);
    fileRow->addWidget(m_txtFile, 1);
    auto *open = new QPushButton(QStringLiteral("打开文件..."), this);
    open->setObjectName(QStringLiteral("cmdOpen"));
    fileRow->addWidget(open);
    root->addLayout(fileRow);

    m_grid = new lw::ui::FlexGrid(this);
    m_grid->setObjectName(QStringLiteral("grdPreview"));
    m_grid->setFixedRows(1);
    m_grid->setFixedCols(1);
    m_grid->setCols(2);
    m_grid->setRows(1);
    // The code column is keyed "BarCode", the key the editor's import reads from the grid. Column
    // 0 is a fixed row-number column.
    m_grid->setColKey(1, QStringLiteral("BarCode"));
    m_grid->setTextMatrix(0, 0, QStringLiteral("行号"));
    m_grid->setTextMatrix(0, 1, QStringLiteral("条码"));
    m_grid->setColWidth(0, 900);
    m_grid->setColWidth(1, 4200);
    m_grid->setEditable(0);
    m_grid->setSelectionMode(3);
    root->addWidget(m_grid, 1);

    auto *buttons = new QHBoxLayout;
    m_lblCount = new QLabel(this);
    m_lblCount->setObjectName(QStringLiteral("lblCount"));
    buttons->addWidget(m_lblCount, 1);
    auto *all = new QPushButton(QStringLiteral("全选"), this);
    all->setObjectName(QStringLiteral("cmdAll"));
    auto *imp = new QPushButton(QStringLiteral("导入"), this);
    imp->setObjectName(QStringLiteral("cmdImport"));
    auto *close = new QPushButton(QStringLiteral("关闭"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(all);
    buttons->addWidget(imp);
    buttons->addWidget(close);
    root->addLayout(buttons);

    // Without auto-default, pressing Enter in the dialog does not silently fire Open or Import.
    for (QPushButton *b : {open, all, imp, close})
        b->setAutoDefault(false);
    connect(open, &QPushButton::clicked, this, [this] { browse(); });
    // Only non-fixed rows are selected, so the heading row never counts as a code.
    connect(all, &QPushButton::clicked, this, [this] {
        for (int r = m_grid->fixedRows(); r < m_grid->rows(); ++r)
            m_grid->setIsSelected(r, true);
        showCount();
    });
    connect(imp, &QPushButton::clicked, this, [this] { ImportSelected(); });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_grid, &lw::ui::FlexGrid::afterSelChange, this, [this](int, int, int, int) { showCount(); });
    showCount();
}

void dlgImpBarCode::browse()
{
    const QString path = lw::GetOpenFileName(QStringLiteral("选择条码文件"),
                                             QStringLiteral("条码文件|*.txt;*.csv;*.xls;*.xlsx|所有文件|*.*"));
    if (!path.isEmpty())
        LoadFile(path);
}

// The file type is decided by suffix, without regard to case, and any suffix other than xls or
// xlsx is read as text. On a failed read the grid and the file field keep their previous contents,
// and the method returns false.
bool dlgImpBarCode::LoadFile(const QString &path)
{
    QStringList codes;
    if (QFileInfo(path).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0) {
        QList<QStringList> rows;
        QString error;
        if (!lwoffice::readXlsxSheetTexts(path, 0, &rows, &error)) {
            lw::MsgBox(QStringLiteral("文件无法读取：") + error, lw::vbExclamation);
            return false;
        }
        QString text;
        // Only the first cell of each xlsx row is used. An empty row becomes a blank line, which
        // the parser skips.
        for (const QStringList &row : rows)
            text += row.value(0) + QLatin1Char('\n');
        codes = mdlBillLines::CodesOfScanFile(text);
    } else if (QFileInfo(path).suffix().compare(QLatin1String("xls"), Qt::CaseInsensitive) == 0) {
        lwoffice::XlsSheetValues sheet;
        QString error;
        if (!lwoffice::readXlsSheet(path, 0, sheet, error)) {
            lw::MsgBox(QStringLiteral("文件无法读取：") + error, lw::vbExclamation);
            return false;
        }
        QString text;
        for (int r = 0; r < sheet.rows; ++r) {
            const QVariant v = sheet.cols > 0 ? sheet.value(r, 0) : QVariant();
            // A long number typed into a sheet keeps its digits, without a ".0".
            text += (v.typeId() == QMetaType::Double ? QString::number(v.toDouble(), 'f', 0) : v.toString()) + QLatin1Char('\n');
        }
        codes = mdlBillLines::CodesOfScanFile(text);
    } else {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            lw::MsgBox(QStringLiteral("文件无法读取：") + file.errorString(), lw::vbExclamation);
            return false;
        }
        codes = mdlBillLines::CodesOfScanFile(lw::ui::flexDecodeText(file.readAll()));
    }
    // The path is shown only after the file has been read, so a failed load does not rename a
    // preview that still holds the earlier codes.
    m_txtFile->setText(QDir::toNativeSeparators(path));
    LoadCodes(codes);
    return true;
}

void dlgImpBarCode::LoadCodes(const QStringList &codes)
{
    lw::ui::FlexRedrawGuard quiet(*m_grid);
    // The row count is reset to exactly the new codes, so any earlier preview rows are dropped. An
    // empty list leaves only the heading row.
    m_grid->setRows(m_grid->fixedRows() + int(codes.size()));
    for (int i = 0; i < codes.size(); ++i) {
        const int r = m_grid->fixedRows() + i;
        m_grid->setTextMatrix(r, 0, QString());
        m_grid->setTextMatrix(r, 1, codes.at(i));
        // Every loaded row starts selected, so Import right after loading takes all the codes.
        m_grid->setIsSelected(r, true);
    }
    showCount();
}

int dlgImpBarCode::ImportSelected()
{
    if (!m_editor)
        return 0;
    // The editor reads the grid's selected rows directly and returns how many lines it made. The
    // label is refreshed afterwards to match the grid's state after the import.
    const int made = m_editor->GridImpMtlByBarCode(m_grid);
    showCount();
    return made;
}

void dlgImpBarCode::showCount()
{
    // The total excludes the fixed heading row. The selected count comes from the grid itself,
    // whichever path changed the selection.
    const int all = m_grid->rows() - m_grid->fixedRows();
    m_lblCount->setText(QStringLiteral("共%1条，选中%2条").arg(all).arg(m_grid->selectedRows()));
}
