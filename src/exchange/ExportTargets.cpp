/*
 * Turns the export dialog's entries into a target file name, then writes a grid or a record list's
 * tables to that file. ExportTargetPath reduces what the user typed to a base name with
 * ExportBaseName and adds the kind's extension from ExportExtension. The two grid writers call the
 * grid's own saveGrid: the workbook writer first describes the look, and the CSV writer
 * temporarily fills in a blank row-number heading. The database writer fills a copy of a template
 * beside the target and renames it over the target only after every table is copied and the
 * transaction commits.
 */
#include "exchange/ExportTargets.h"

#include "exchange/WorkbookCodec.h"
#include "exchange/clsExcel.h"
#include "exchange/mdlIO.h"
#include "platform/db/Quarrydb11.h"
#include "platform/office/XlsxWriter.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"
#include "records/browser/RecordListSql.h"
#include "startup/mdlSystemMerge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

namespace lwexchange {

// WriteListDatabase logs its info line under this category, and only after a database export
// succeeds.
Q_LOGGING_CATEGORY(lcExport, "lw.exchange")

QString ExportExtension(int kind)
{
    switch (kind) {
    case kExportDatabase: return QStringLiteral(".db");
    case kExportCsv: return QStringLiteral(".csv");
    default: return QStringLiteral(".xlsx");
    }
}

QString ExportBaseName(const QString &typed)
{
    // Backslashes become slashes first, so both separators count. When there is no separator,
    // lastIndexOf gives -1 and mid(0) keeps the whole name. Example: "a/b.c.csv" gives "b.c.csv"
    // and then "b.c".
    QString name = typed.trimmed();
    name.replace(u'\\', u'/');
    name = name.mid(name.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    // Only a dot after the first character cuts the name, so ".profile" stays whole. The extension
    // the user typed is dropped, and ExportTargetPath appends the kind's extension instead.
    if (dot > 0)
        name.truncate(dot);
    return name;
}

QString ExportTargetPath(const QString &folder, const QString &typed, int kind)
{
    const QString name = ExportBaseName(typed) + ExportExtension(kind);
    // With no folder, the bare name is returned.
    if (folder.isEmpty())
        return name;
    QString f = folder;
    // A folder that already ends in either separator does not get a second one. "D:/out/" and
    // "D:/out", with "list.txt" and kind CSV, both give "D:/out/list.csv".
    if (f.endsWith(u'/') || f.endsWith(u'\\'))
        return f + name;
    return f + u'/' + name;
}

QString DefaultExportName(const QString &caption, const QDate &date)
{
    // The date follows the caption with no separator. A "|" is removed outright rather than turned
    // into "_".
    QString name = (caption.isEmpty() ? QStringLiteral("导出文件") : caption) + date.toString(QStringLiteral("yyyyMMdd"));
    name.remove(u'|');
    // Characters no file name may hold become "_" (a caption such as "入库/出库").
    for (QChar &ch : name)
        if (ch == u'/' || ch == u'\\' || ch == u':' || ch == u'*' || ch == u'?' || ch == u'"' || ch == u'<' || ch == u'>')
            ch = u'_';
    return name;
}

QString WriteGridWorkbook(lw::ui::FlexGrid *grid, const QString &file, const WorkbookLook &look)
{
    if (!grid)
        return QStringLiteral("没有可导出的表格");
    // Only visible columns get a width, so the widths line up with the columns that are written.
    // Each grid width is divided by 15 (1500 gives 100.0), and a negative width counts as 0.
    WorkbookWriteLook w;
    for (int c = 0; c < grid->cols(); ++c)
        if (!grid->colHidden(c))
            w.colWidthsPx.push_back(std::max(0, grid->colWidth(c)) / 15.0);
    // Hidden fixed rows are not counted, so headerRows is the number of heading rows the workbook
    // actually gets.
    int visibleFixed = 0;
    for (int r = 0; r < grid->fixedRows() && r < grid->rows(); ++r)
        if (!grid->rowHidden(r))
            ++visibleFixed;
    w.headerRows = visibleFixed;
    // A grid with no data row has no first data row to measure, so rowHeightPt is left unset.
    if (look.tidy && grid->rows() > grid->fixedRows()) {
        // The height of the first data row, in points: twips / 20.
        w.rowHeightPt = grid->rowHeight(grid->fixedRows()) / 20.0;
    }
    w.fill = !look.tidy;
    w.rowNumberHeading = QStringLiteral("序号");
    // scope lives until the function returns, so it spans the saveGrid call and both returns.
    ScopedWorkbookLook scope(w);
    try {
        grid->saveGrid(file, lw::ui::FlexFileKind::Excel, true);
    } catch (const lw::ui::FlexIoError &e) {
        return QString::fromUtf8(e.what());
    }
    return QString();
}

QString WriteGridCsv(lw::ui::FlexGrid *grid, const QString &file)
{
    if (!grid)
        return QStringLiteral("没有可导出的表格");
    // The row numbers get a heading, as in a workbook: a column without one makes the import of the file
    // take the first line for data. The grid's own heading comes back after the write.
    std::vector<int> blankHeadings;
    // A heading is added only when the grid has a visible fixed column and every fixed-row cell of
    // column 0 is blank. One non-blank heading cell empties the list and stops the scan.
    if (grid->fixedCols() > 0 && !grid->colHidden(0)) {
        for (int r = 0; r < grid->fixedRows(); ++r) {
            if (!grid->textMatrix(r, 0).trimmed().isEmpty()) {
                blankHeadings.clear();
                break;
            }
            blankHeadings.push_back(r);
        }
        // Only over row numbers: a fixed column of other texts keeps its blank heading.
        for (int r = grid->fixedRows(); r < grid->rows() && !blankHeadings.empty(); ++r) {
            bool number = false;
            const QString t = grid->textMatrix(r, 0).trimmed();
            // The comma expression parses first and then tests the result. Any non-blank text that
            // is not a whole number, such as "A1" or "1.5", cancels every heading; blank cells do
            // not. Example: a blank fixed row 0 with data "1", "2", "3" leaves blankHeadings =
            // {0}.
            if (!t.isEmpty() && (t.toLongLong(&number), !number))
                blankHeadings.clear();
        }
    }
    // quiet is declared before back, so back's destructor restores the blank headings first and
    // the redraw guard ends after it, on every return path.
    lw::ui::FlexRedrawGuard quiet(*grid);
    for (int r : blankHeadings)
        grid->setTextMatrix(r, 0, QStringLiteral("序号"));
    // back holds a reference to blankHeadings, which is declared earlier in the same scope and so
    // outlives it.
    struct HeadingBack {
        lw::ui::FlexGrid *grid;
        const std::vector<int> &rows;
        ~HeadingBack()
        {
            for (int r : rows)
                grid->setTextMatrix(r, 0, QString());
        }
    } back{grid, blankHeadings};
    try {
        grid->saveGrid(file, lw::ui::FlexFileKind::Csv, true);
    } catch (const lw::ui::FlexIoError &e) {
        return QStringLiteral("无法写入文件【%1】：%2").arg(QDir::toNativeSeparators(file), QString::fromUtf8(e.what()));
    }
    return QString();
}

QStringList SplitPropList(const QString &joined)
{
    QStringList out;
    for (const QString &s : joined.split(u'|', Qt::SkipEmptyParts))
        if (!s.trimmed().isEmpty())
            out.append(s.trimmed());
    return out;
}

QString WriteListDatabase(Quarrydb11 &source, const ListTables &tables, const QString &templateFile, const QString &file,
                          const std::function<void(int)> &progress, int *skippedRows)
{
    // The count is zeroed first so that a caller sees 0 on every early return.
    if (skippedRows)
        *skippedRows = 0;
    if (!QFileInfo(templateFile).isFile())
        return QStringLiteral("模板数据库文件不存在【%1】").arg(QDir::toNativeSeparators(templateFile));
    const QFileInfo target(file);
    if (!target.absoluteDir().exists())
        return QStringLiteral("文件夹不存在【%1】").arg(QDir::toNativeSeparators(target.absolutePath()));
    // The copy is built beside the target, under the target's name plus ".~building". Any leftover
    // from an earlier run is removed first, because QFile::copy does not overwrite an existing
    // file.
    const QString tmp = target.absoluteFilePath() + QStringLiteral(".~building");
    QFile::remove(tmp);
    if (!QFile::copy(templateFile, tmp))
        return QStringLiteral("无法在文件夹【%1】中写入文件").arg(QDir::toNativeSeparators(target.absolutePath()));
    // Owner write permission is added so that a read-only template still yields a copy that can be
    // filled.
    QFile::setPermissions(tmp, QFile::permissions(tmp) | QFileDevice::WriteOwner);
    // all lists the tables in copy order. Its size is the progress denominator, and the success
    // log line prints it.
    QStringList all;
    if (!tables.group.isEmpty())
        all.append(tables.group);
    all.append(tables.main);
    all.append(tables.props);
    QString why;
    {
        Quarrydb11 db;
        db.SetDbType(0);
        db.SetDataSource(tmp);
        if (!db.OpenDb()) {
            why = QStringLiteral("无法打开数据库文件【%1】：%2").arg(QDir::toNativeSeparators(file), db.GetLastError());
        } else {
            DbTransaction tx(db);
            // The group table alone, then the main table with its property tables, each emptied first.
            int done = 0;
            // Each call from the copier advances by one entry of all. With a group table, a main
            // table and two property tables, all has 4 entries and the second call reports 50.
            auto copied = [&](const QString &) {
                ++done;
                if (progress)
                    progress(done * 100 / int(all.size()));
            };
            int skippedGroups = 0;
            int skippedRest = 0;
            // The group table is copied alone, with no property list. The main table follows only
            // if that copy succeeded, and takes the property tables as one "|"-joined text.
            why = tables.group.isEmpty() ? QString()
                                         : mdlIO::ProcCopyTable(-1, source, db, tables.group, QString(), copied, &skippedGroups);
            if (why.isEmpty())
                why = mdlIO::ProcCopyTable(-1, source, db, tables.main, tables.props.join(u'|'), copied, &skippedRest);
            if (why.isEmpty() && skippedRows)
                *skippedRows = skippedGroups + skippedRest;
            if (why.isEmpty() && !tx.commit())
                why = QStringLiteral("提交：") + db.GetLastError();
            // A failure in either copy or in the commit rolls back, and the reason is wrapped with
            // the target's name.
            if (!why.isEmpty()) {
                tx.rollback();
                why = QStringLiteral("写入数据库文件【%1】失败：%2").arg(QDir::toNativeSeparators(file), why);
            }
            db.CloseDb();
        }
    }
    if (!why.isEmpty()) {
        QFile::remove(tmp);
        return why;
    }
    // The old target is removed first, because QFile::rename does not replace an existing file.
    QFile::remove(target.absoluteFilePath());
    if (!QFile::rename(tmp, target.absoluteFilePath())) {
        QFile::remove(tmp);
        return QStringLiteral("无法写入文件【%1】").arg(QDir::toNativeSeparators(file));
    }
    qCInfo(lcExport) << "database export" << file << all;
    return QString();
}

QString WriteFieldWorkbook(lw::ui::FlexGrid *grid, int col, int perLine, const QString &file)
{
    if (!grid)
        return QStringLiteral("没有可导出的表格");
    if (col < 0 || col >= grid->cols())
        return QStringLiteral("没有找到要导出的字段");
    // A perLine below 1 counts as 1, so the modulo below never divides by zero.
    const int n = perLine < 1 ? 1 : perLine;
    // A new book, not a copy of a template: sheet 1 takes the values, every other column.
    clsExcel book;
    book.SetQuiet(true);
    book.NewExcelBook(file);
    int line = 1;
    int column = 1;
    for (int r = grid->fixedRows(); r < grid->rows(); ++r) {
        const QString text = grid->textMatrix(r, col);
        if (!text.isEmpty())
            book.SetCell(1, QString::number(line), column, text);
        column += 2;
        if (r % n == 0) {
            ++line;
            column = 1;
        }
    }
    if (!book.CloseExcel(true))
        return book.LastError();
    return QString();
}

} // namespace lwexchange
