/*
 * Runs the export commands of the record lists. Each command gets a target from the export dialog,
 * the save dialog or a given file name, and checks that the target's folder can be written. It
 * then writes the grid as a workbook, as CSV text or as a database file of the list's tables, with
 * a wait cursor showing. A failure is written to the error log under the command's name and shown
 * to the user, and an empty text goes back to the caller. On success the user is offered the file
 * or its folder. One process-wide chooser, installed by SetExportChooser, can answer in place of
 * the export dialog.
 */
#include "exchange/mdlIO.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "core/SystemConv.h"
#include "core/mdlSystemProgress.h"
#include "exchange/ExportTargets.h"
#include "exchange/dlgExport.h"
#include "exchange/mdlIOBrowser.h"
#include "fields/dialogs/dlgInput.h"
#include "grid/mdlGridLoad.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"
#include "startup/mdlAccountSets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QRegularExpression>

namespace mdlIO {

namespace {

// ProcExport writes its one success line to this category, with the kind, the target and the
// refused-row count.
Q_LOGGING_CATEGORY(lcIO, "lw.exchange")

QWidget *ownerOf(QWidget *window)
{
    // Dialogs are parented to the caller's top-level window. Without a caller they go to the
    // active window, which can itself be null.
    if (window)
        return window->window();
    return QApplication::activeWindow();
}

void askOpenFile(const QString &file)
{
    // Only a Yes answer opens the file. No just leaves it written.
    if (lw::MsgBox(QStringLiteral("已成功导出,是否打开相应的文件? 单击是打开相应的文件！"), lw::vbYesNo | lw::vbQuestion)
        == lw::vbYes)
        lw::shellOpen(file);
}

// `skipped` rows the target refused are named instead of a plain success (their reasons are in the error log).
void askOpenFolder(const QString &file, int skipped = 0)
{
    // A refused count such as 3 puts "3" into the incomplete-file text and switches the icon from
    // a question to an exclamation. A count of zero or less gives the plain success text.
    const QString text = skipped > 0
        ? QStringLiteral("已导出，但有%1行数据未能写入导出文件（原因已记入错误日志），导出的文件不完整。\r"
                         "是否打开相应的目录? 单击是打开相应的文件夹目录！").arg(skipped)
        : QStringLiteral("已成功导出,是否打开相应的目录? 单击是打开相应的文件夹目录！");
    if (lw::MsgBox(text, lw::vbYesNo | (skipped > 0 ? lw::vbExclamation : lw::vbQuestion)) == lw::vbYes)
        lw::shellOpen(QFileInfo(file).absolutePath());
}

// The folder must take the file: a folder without write permission is named before anything is written.
bool folderWritable(const QString &file)
{
    // An empty folder name counts as writable. Otherwise the folder is named to the user and false
    // stops the caller before any file is touched.
    const QString folder = mdlFile::UnwritableFolderOf(file);
    if (folder.isEmpty())
        return true;
    lw::MsgBox(mdlFile::FolderNotWritableText(folder), lw::vbExclamation);
    return false;
}

QString failText(const QString &why)
{
    return QStringLiteral("导出失败：") + why;
}

// A function-local static, built on first use, so every command shares one chooser. It stays empty
// until SetExportChooser fills it.
ExportChooser &exportChooser()
{
    static ExportChooser chooser;
    return chooser;
}

// The export dialog, or the installed answer.
bool chooseTarget(QWidget *window, const QString &caption, ExportChoice *choice)
{
    // A non-empty installed function answers instead of the dialog, and its false counts as a
    // cancel. An empty one falls through to the real dialog.
    if (exportChooser())
        return exportChooser()(window, caption, choice);
    dlgExport dlg(ownerOf(window));
    dlg.Init(1, window, caption);
    dlg.exec();
    // Any result other than 1 (Cancel or the close box) leaves `choice` untouched and reports a
    // cancel.
    if (dlg.mRet != 1)
        return false;
    choice->path = dlg.TargetPath();
    choice->kind = dlg.mlngExportType;
    choice->tidy = dlg.TidyExcel();
    return true;
}

} // namespace

void SetExportChooser(ExportChooser chooser)
{
    // Moving an empty function in makes the check in chooseTarget fail again, which brings the
    // dialog back.
    exportChooser() = std::move(chooser);
}

QString ExportGridTo(lw::ui::FlexGrid *grid, const QString &file)
{
    if (!grid)
        return QStringLiteral("没有可导出的表格");
    // The suffix is compared without case. "list.CSV" is written as text, while "list.xlsx" or a
    // name with no suffix becomes a workbook.
    const bool csv = QFileInfo(file).suffix().compare(QLatin1String("csv"), Qt::CaseInsensitive) == 0;
    const QString why = csv ? lwexchange::WriteGridCsv(grid, file)
                            : lwexchange::WriteGridWorkbook(grid, file, lwexchange::WorkbookLook{false});
    // The reason is logged but not shown here. The caller gets it back and decides what to tell
    // the user.
    if (!why.isEmpty())
        mdlFile::SaveErrorLog(QStringLiteral("mdlIO"), QStringLiteral("ProcExport"), file, why);
    return why;
}

QString ProcExport(QWidget *window, lw::ui::FlexGrid *grid, const QString &caption)
{
    if (!grid) {
        lw::MsgBox(QStringLiteral("没有可导出的数据"), lw::vbInformation);
        return QString();
    }
    ExportChoice choice;
    if (!chooseTarget(window, caption, &choice))
        return QString();
    const QString target = choice.path;
    const int kind = choice.kind;
    // The folder is checked after the choice and before the wait cursor, so a refusal shows a
    // normal cursor.
    if (!folderWritable(target))
        return QString();
    lw::WaitCursor wait;
    QString why;
    int skipped = 0;
    try {
        // Kind 0 is a workbook and kind 2 is CSV. Any other kind takes the database branch.
        if (kind == lwexchange::kExportExcel) {
            // The tidy look is used only when it was chosen and the grid has more than one row. A
            // grid holding only its caption row is written plain.
            why = lwexchange::WriteGridWorkbook(grid, target, lwexchange::WorkbookLook{choice.tidy && grid->rows() > 1});
        } else if (kind == lwexchange::kExportCsv) {
            why = lwexchange::WriteGridCsv(grid, target);
        } else {
            // The database export needs the record browser behind the window, found by walking up
            // its parents. Any other window is refused before anything is written.
            frmDocument *doc = BrowserOf(window);
            if (!doc) {
                // The cursor is restored before each message box, so the user is never asked under
                // a wait cursor.
                wait.restore();
                lw::MsgBox(QStringLiteral("当前窗体的内容不支持导出到数据库文件操作！"));
                return QString();
            }
            lwexchange::ListTables tables = BrowserTables(doc);
            mdlSystem::ProgressScope progress(QStringLiteral("开始复制数据"));
            // Rows the target refuses are passed over and counted in `skipped`. The progress
            // callback forwards each percentage to the progress bar opened just above.
            why = lwexchange::WriteListDatabase(*gDbAdo, tables, mdlAccountSets::TemplateFilePath(), target,
                                                [](int p) { mdlSystem::ProgressValue(p); }, &skipped);
        }
    } catch (const std::exception &e) {
        // An exception from any writer becomes the failure reason, so this function never throws.
        why = QString::fromUtf8(e.what());
    }
    wait.restore();
    if (!why.isEmpty()) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIO"), QStringLiteral("ProcExport"), target, why);
        lw::MsgBox(failText(why), lw::vbExclamation);
        return QString();
    }
    qCInfo(lcIO) << "export" << kind << target << skipped << "rows refused";
    // A workbook offers to open the file. CSV and database targets offer the folder, and only the
    // database path passes a refused-row count.
    if (kind == lwexchange::kExportExcel)
        askOpenFile(target);
    else
        askOpenFolder(target, skipped);
    return target;
}

QString ProcExportExcel(QWidget *window, lw::ui::FlexGrid *grid)
{
    if (!grid)
        return QString();
    // The window's top-level title becomes the default file name. Without a window or a title, the
    // name "导出文件" is used.
    const QString caption = window ? window->window()->windowTitle() : QString();
    QString name = caption.isEmpty() ? QStringLiteral("导出文件") : caption;
    // Characters that are not allowed in file names become underscores, so "A/B: list" turns into
    // "A_B_ list".
    name.replace(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")), QStringLiteral("_"));
    const QString file = mdlSoftParm::ShowSaveFileDlg(mdlFile::JoinPath(gDftPathOutput, name + QStringLiteral(".xlsx")),
                                                      QStringLiteral("xlsx"), QString());
    if (file.isEmpty())
        return QString();
    if (!folderWritable(file))
        return QString();
    QString why;
    {
        lw::WaitCursor wait;
        // The tidy look is used when the grid has at least one row below its fixed rows.
        why = lwexchange::WriteGridWorkbook(grid, file, lwexchange::WorkbookLook{grid->fixedRows() < grid->rows()});
    }
    // Progress is switched off after the write, whether or not it succeeded.
    mdlSystem::ProgressOff();
    if (!why.isEmpty()) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIO"), QStringLiteral("ProcExportExcel"), file, why);
        lw::MsgBox(failText(why), lw::vbExclamation);
        return QString();
    }
    askOpenFile(file);
    return file;
}

QString ProcExportField(QWidget *window, lw::ui::FlexGrid *grid, const QString &caption)
{
    if (!grid)
        return QString();
    // A column of -1 means none was chosen, and it is checked after the dialog. Three values a
    // line is the default count.
    int col = -1;
    int perLine = 3;
    {
        lwfields::dlgInput input(ownerOf(window));
        input.Init(9, QString::number(mdlGridEx::GridTypeOf(grid)), QString());
        input.cmbField->clear();
        // The last fixed row holds the captions. With no fixed rows this is -1 and every caption
        // is left empty.
        const int captionRow = grid->fixedRows() - 1;
        // There is one "key|caption" entry for each non-fixed column, in column order, so an
        // entry's index plus fixedCols gives its column.
        for (int c = grid->fixedCols(); c < grid->cols(); ++c)
            input.cmbField->addItem(grid->colKey(c) + u'|' + (captionRow >= 0 ? grid->textMatrix(captionRow, c) : QString()));
        input.RegLoadCmbField();
        input.txtEdit->setText(QStringLiteral("3"));
        input.exec();
        if (input.mRet != 1)
            return QString();
        const QString choice = input.cmbField->currentText();
        const qsizetype bar = choice.indexOf(u'|');
        if (bar >= 0) {
            const QString key = choice.left(bar);
            // The chosen entry's column; by position when keys repeat or are empty.
            const int index = input.cmbField->currentIndex();
            // The column is found by position, so repeated or empty keys still hit the right
            // column. With 1 fixed column, the third entry (index 2) gives column 3. The key
            // lookup is used only when no entry is current.
            col = index >= 0 ? grid->fixedCols() + index : (key.isEmpty() ? -1 : grid->colIndex(key));
        }
        // The count is the leading number of the text, rounded, so "4.6" gives 5.
        perLine = int(std::lround(lwconv::leadingNumber(input.txtEdit->text())));
    }
    // This also catches an entry without "|" and a key that names no column. Both leave col
    // outside the grid's columns.
    if (col < 0 || col >= grid->cols()) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIO"), QStringLiteral("ProcExportField"), QString(), QStringLiteral("no column chosen"));
        lw::MsgBox(QStringLiteral("请选择要导出的字段！"), lw::vbExclamation);
        return QString();
    }
    ExportChoice choice;
    if (!chooseTarget(window, caption, &choice))
        return QString();
    const QString target = choice.path;
    // A database file cannot hold one column laid out several values a line, so that kind is
    // refused after the choice.
    if (choice.kind == lwexchange::kExportDatabase) {
        lw::MsgBox(QStringLiteral("导出选定字段只能导出到 Excel 文件或 CSV 文件，请重新选择导出类型！"), lw::vbExclamation);
        return QString();
    }
    if (!folderWritable(target))
        return QString();
    QString why;
    {
        lw::WaitCursor wait;
        // A CSV target gets the whole grid through WriteGridCsv. Only the workbook writer takes
        // the chosen column and the count a line.
        why = choice.kind == lwexchange::kExportCsv ? lwexchange::WriteGridCsv(grid, target)
                                                           : lwexchange::WriteFieldWorkbook(grid, col, perLine, target);
    }
    mdlSystem::ProgressOff();
    if (!why.isEmpty()) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIO"), QStringLiteral("ProcExportField"), target, why);
        lw::MsgBox(failText(why), lw::vbExclamation);
        return QString();
    }
    // CSV offers the folder and a workbook offers the file, the reverse of what the kinds' names
    // alone might suggest.
    if (choice.kind == lwexchange::kExportCsv)
        askOpenFolder(target);
    else
        askOpenFile(target);
    return target;
}

void ProcEmpty(QWidget *, lw::ui::FlexGrid *) {}

} // namespace mdlIO
