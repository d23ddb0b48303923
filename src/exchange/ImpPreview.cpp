/*
 * Reads an import source into a preview grid and maps the grid's columns to fields; the source may
 * be comma-separated text, an .xls or .xlsx workbook, a SQLite file or an Access file.
 * DetectSourceKind picks the reader from the file's first bytes, then from its extension. For
 * text, GuessCsvEncoding, DecodeCsv and GuessCsvSeparator turn the bytes into rows. The preview
 * that ResetPreview lays out has a fixed heading row 0, a mapping row 1, data from row 2 on, and a
 * fixed number column 0; PreviewFiller appends rows and NumberPreviewRows numbers them. AutoMatch,
 * SetColKeys and ApplyMappingChoice then set each data column's key from its titles.
 */
#include "exchange/ImpPreview.h"

#include "exchange/WorkbookCodec.h"
#include "lists/mdlSystemColumnLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/SqliteEngine.h"
#include "platform/office/MdbReader.h"
#include "platform/office/XlsFormulaCache.h"
#include "platform/office/XlsReader.h"
#include "platform/office/XlsxReader.h"
#include "platform/ui/flexgrid/FlexCsv.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QStringDecoder>

#include <cmath>

namespace lwexchange {

namespace {

// The tick callback gets the running row count once every this many rows, that is at 500, 1000 and
// so on.
constexpr int kTickRows = 500;

// Lets a caller fail in one statement, return ipFail(error, text), with error optional.
bool ipFail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return false;
}

QString ipCellText(const QVariant &v)
{
    // Only doubles are reformatted; any other value keeps QVariant's own text.
    if (v.typeId() != QMetaType::Double)
        return v.toString();
    // A whole number is shown with all its digits: a 16-digit account or serial number must not become
    // "1e+15" on its way into a text field.
    const double d = v.toDouble();
    const QString whole = lwoffice::wholeNumberText(d);
    return whole.isEmpty() ? lwoffice::xlsxNumberText(d) : whole;
}

int ipCjkCount(const QString &t)
{
    // Counts the characters in the CJK Unified Ideographs block, U+4E00 to U+9FFF: "ab中文" gives 2.
    int n = 0;
    for (QChar ch : t)
        if (ch.unicode() >= 0x4E00 && ch.unicode() <= 0x9FFF)
            ++n;
    return n;
}

// Appends source rows to the preview, growing its columns as rows need them and its rows in blocks (a
// source of many rows is not re-laid out row by row); finish() cuts the spare rows off.
class PreviewFiller {
public:
    // m_next starts at the grid's current row count, which is 2 after ResetPreview, so data lands
    // below the heading and mapping rows. The tick is held by reference and must outlive the
    // filler.
    PreviewFiller(lw::ui::FlexGrid *grid, bool trim, const std::function<void(int)> &tick)
        : m_grid(grid), m_trim(trim), m_tick(tick), m_next(grid->rows())
    {
    }
    // Trimming in the destructor also covers early returns. A second call to finish does nothing,
    // because the row count already matches m_next.
    ~PreviewFiller() { finish(); }
    void titles(const QStringList &t)
    {
        // Titles go to both the heading row 0 and the mapping row 1, one column to the right of
        // the number column.
        ensureCols(int(t.size()));
        for (int i = 0; i < t.size(); ++i) {
            m_grid->setTextMatrix(0, i + 1, t.at(i));
            m_grid->setTextMatrix(1, i + 1, t.at(i));
        }
    }
    void row(const QStringList &cells)
    {
        ensureCols(int(cells.size()));
        const int r = m_next++;
        // Rows grow in blocks of at least 1024 or half the current index. Reaching row 2 of a
        // 2-row grid sets 1026 rows, and reaching row 1026 sets 2050.
        if (m_grid->rows() <= r)
            m_grid->setRows(r + std::max(1024, r / 2));
        // Empty cells are not written. Only the database readers create the filler with trim on.
        for (int i = 0; i < cells.size(); ++i)
            if (!cells.at(i).isEmpty())
                m_grid->setTextMatrix(r, i + 1, m_trim ? cells.at(i).trimmed() : cells.at(i));
        if (m_tick && ++m_count % kTickRows == 0)
            m_tick(m_count);
    }
    void finish()
    {
        if (m_grid->rows() != m_next)
            m_grid->setRows(m_next);
    }

private:
    void ensureCols(int n)
    {
        // Column 0 is the number column, so n cells need n + 1 columns. The column count is never
        // reduced here.
        if (m_grid->cols() < n + 1)
            m_grid->setCols(n + 1);
    }
    lw::ui::FlexGrid *m_grid;
    bool m_trim;
    const std::function<void(int)> &m_tick;
    int m_count = 0;
    int m_next = 0;
};

} // namespace

int DetectSourceKind(const QString &path, int chosen)
{
    // A set this program has open (the account file itself) is read through SQLite only: its header is
    // not read here (see lwdb::isOpenDatabaseFile).
    if (lwdb::isOpenDatabaseFile(path))
        return kSourceDatabase;
    // A file that cannot be opened leaves head empty, so the extension alone decides.
    QFile f(path);
    QByteArray head;
    if (f.open(QIODevice::ReadOnly))
        head = f.read(32);
    // A zip header (.xlsx, .xlsm) or a compound document header (.xls) means a workbook, whatever
    // the extension.
    if (head.startsWith("PK\x03\x04") || head.startsWith(QByteArray::fromHex("D0CF11E0A1B11AE1")))
        return kSourceExcel;
    // The SQLite header is compared with its trailing zero byte. Jet and ACE files carry their
    // name from byte 4 on.
    if (head.startsWith(QByteArray("SQLite format 3\0", 16)) || head.mid(4, 15) == "Standard Jet DB"
        || head.mid(4, 15) == "Standard ACE DB")
        return kSourceDatabase;
    // Extensions are compared in lower case. An unknown extension falls back to the kind the user
    // chose.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("xlsx") || ext == QLatin1String("xls") || ext == QLatin1String("xlsm"))
        return kSourceExcel;
    if (ext == QLatin1String("db") || ext == QLatin1String("mdb") || ext == QLatin1String("accdb") || ext == QLatin1String("sys"))
        return kSourceDatabase;
    if (ext == QLatin1String("csv") || ext == QLatin1String("txt"))
        return kSourceCsv;
    return chosen;
}

int GuessCsvEncoding(const QByteArray &bytes, bool *certain)
{
    if (certain)
        *certain = true;
    bool ascii = true;
    for (char ch : bytes)
        if (uchar(ch) >= 0x80) {
            ascii = false;
            break;
        }
    // A UTF-16 byte-order mark is checked first. A file of only ASCII bytes, or one with a UTF-8
    // mark, is UTF-8, and certain stays true.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return kCsvUtf16;
    if (ascii || bytes.startsWith("\xEF\xBB\xBF"))
        return kCsvUtf8;
    // Both decoders run over the whole buffer. If no GB18030 codec is available, that counts as a
    // failed decode.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString asUtf8 = utf8(bytes);
    const bool utf8Ok = !utf8.hasError();
    QStringDecoder gb("GB18030");
    QString asGb;
    bool gbOk = false;
    if (gb.isValid()) {
        asGb = gb(bytes);
        gbOk = !gb.hasError();
    }
    // If only one decode is clean, that encoding wins. If UTF-8 fails, GB18030 is chosen even when
    // its own decode failed too.
    if (utf8Ok && !gbOk)
        return kCsvUtf8;
    if (!utf8Ok)
        return kCsvGb18030;
    // Chinese characters take three bytes each in UTF-8, a pattern GBK text almost never forms over a
    // whole file; GB18030 reads such bytes as more (other) characters, so counting alone would pick it.
    if (ipCjkCount(asUtf8) > 0)
        return kCsvUtf8;
    // Only here, with both decodes clean and no CJK in the UTF-8 reading, is the guess uncertain;
    // a tie goes to UTF-8.
    if (certain)
        *certain = false;
    return ipCjkCount(asGb) > ipCjkCount(asUtf8) ? kCsvGb18030 : kCsvUtf8;
}

QString DecodeCsv(const QByteArray &bytes, int encoding)
{
    if (encoding == kCsvAuto) {
        // The certainty of the guess is not used here.
        bool certain = true;
        encoding = GuessCsvEncoding(bytes, &certain);
    }
    if (encoding == kCsvUtf8)
        return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
    if (encoding == kCsvUtf16) {
        // The byte-order mark tells the order (and is dropped); without one, the usual little-endian.
        QStringDecoder utf16(bytes.startsWith("\xFE\xFF") ? QStringDecoder::Utf16BE : QStringDecoder::Utf16LE);
        const bool bom = bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
        return utf16(bom ? bytes.mid(2) : bytes);
    }
    // Any other encoding value decodes as GB18030, or through the grid's own text decoder when
    // that codec is missing.
    QStringDecoder gb("GB18030");
    return gb.isValid() ? QString(gb(bytes)) : lw::ui::flexDecodeText(bytes);
}

QChar GuessCsvSeparator(const QString &text)
{
    // The first lines decide (a header and some rows); quoted fields do not matter for the count.
    QStringList lines;
    // At most the first 64 KiB and 20 non-blank lines are sampled, each trimmed.
    for (const QString &line : text.left(64 * 1024).split(u'\n')) {
        const QString t = line.trimmed();
        if (!t.isEmpty())
            lines.append(t);
        if (lines.size() >= 20)
            break;
    }
    // An empty sample, or a comma anywhere in the first line, decides on a comma at once.
    if (lines.isEmpty() || lines.first().contains(u','))
        return u',';
    // Semicolon, tab and bar are tried in that order; one wins when it appears in the first line
    // and in every sampled line. Example: the lines "a;b", "1;2", "3" pick none of them, because
    // the last line has no semicolon, so the result is a comma.
    for (QChar sep : {QChar(u';'), QChar(u'\t'), QChar(u'|')}) {
        const qsizetype n = lines.first().count(sep);
        if (n < 1)
            continue;
        bool alike = true;
        for (const QString &line : std::as_const(lines))
            alike = alike && line.count(sep) >= 1;
        if (alike)
            return sep;
    }
    return u',';
}

void ResetPreview(lw::ui::FlexGrid *grid)
{
    lw::ui::FlexRedrawGuard quiet(*grid);
    // Setting zero rows and columns first drops everything the grid held. The grid then takes its
    // new shape: two rows and one column, with row 0 the fixed heading, row 1 the mapping row and
    // column 0 the fixed number column.
    grid->setRows(0);
    grid->setCols(0);
    grid->setCols(1);
    grid->setRows(2);
    grid->setFixedRows(1);
    grid->setFixedCols(1);
    grid->setAllowSelection(true);
    grid->setSelectionMode(0);
}

void NumberPreviewRows(lw::ui::FlexGrid *grid)
{
    // Data starts at row 2, which is numbered 1; the mapping row 1 gets no number.
    for (int r = 2; r < grid->rows(); ++r)
        grid->setTextMatrix(r, 0, QString::number(r - 1));
}

void MarkSourceRows(lw::ui::FlexGrid *grid)
{
    // Nothing is marked when there is no row below the heading or no data column.
    if (!grid || grid->rows() < 2 || grid->cols() <= grid->fixedCols())
        return;
    const int last = grid->rows() - 1;
    const int lastCol = grid->cols() - 1;
    // Colours go on whole rows (one entry per row, whatever the sheet's width); the font only where the
    // grid's own font is not already the one asked for, so a long sheet carries no per-cell entries.
    for (int r = 1; r <= last; ++r) {
        // Rows 1 to last get the mapping colour and foreground 0; the heading row 0 keeps its
        // look.
        grid->setCell(lw::ui::FlexCellProp::BackColor, r, QVariant(kMappingRowColour));
        grid->setCell(lw::ui::FlexCellProp::ForeColor, r, QVariant(0u));
    }
    const QFont f = grid->font();
    // The size and bold entries cover rows 1 to last and the data columns only, so the number
    // column is left as it is.
    if (f.pointSizeF() != 9.0)
        grid->setCell(lw::ui::FlexCellProp::FontSize, 1, grid->fixedCols(), last, lastCol, QVariant(9.0));
    if (f.bold())
        grid->setCell(lw::ui::FlexCellProp::FontBold, 1, grid->fixedCols(), last, lastCol, QVariant(false));
}

bool ListSourceParts(const QString &path, int kind, QStringList *parts, QString *error, QList<bool> *hidden)
{
    if (!QFileInfo(path).isFile())
        return ipFail(error, QStringLiteral("文件不存在【%1】").arg(QDir::toNativeSeparators(path)));
    QStringList out;
    QList<bool> hiddenOut;
    if (kind == kSourceExcel) {
        QString why;
        // For an .xls, one reader gives the sheet names and the raw bytes give the hidden sheets
        // by name. If the file cannot be reopened, no sheet counts as hidden.
        if (IsOleFile(path)) {
            if (!lwoffice::listXlsSheets(path, out, why))
                return ipFail(error, why);
            QFile f(path);
            const QStringList hiddenNames = f.open(QIODevice::ReadOnly) ? lwoffice::readXlsHiddenSheets(f.readAll()) : QStringList();
            for (const QString &name : std::as_const(out))
                hiddenOut.append(hiddenNames.contains(name));
        } else {
            lwoffice::XlsxReader reader;
            if (!reader.open(path, &why))
                return ipFail(error, why);
            for (const lwoffice::XlsxSheetRef &s : reader.sheets()) {
                out.append(s.name);
                hiddenOut.append(s.hidden);
            }
        }
    } else if (kind == kSourceDatabase) {
        // A SQLite file is opened read-only and its tables are listed by name, leaving out
        // SQLite's own tables, whose names start with sqlite_. Any other database file is read as
        // an Access file.
        if (lwdb::isSqliteFile(path)) {
            Quarrydb11 db;
            db.SetDbType(0);
            db.SetDataSource(path);
            db.SetReadOnly(true);
            if (!db.OpenDb())
                return ipFail(error, QStringLiteral("无法打开数据库文件【%1】：%2").arg(QDir::toNativeSeparators(path), db.GetLastError()));
            auto rs = db.OpenRs(QStringLiteral("Select name From sqlite_master Where type='table' Order By name"));
            if (!rs) {
                // A damaged file opens but cannot be read: say so rather than list no table.
                const QString why = db.GetLastError();
                db.CloseDb();
                return ipFail(error, QStringLiteral("数据库文件已损坏或无法读取【%1】：%2").arg(QDir::toNativeSeparators(path), why));
            }
            while (rs && !rs->IsEOF()) {
                const QString name = rs->Text(QStringLiteral("name"));
                if (!name.startsWith(QLatin1String("sqlite_")))
                    out.append(name);
                rs->MoveNext();
            }
            db.CloseDb();
        } else {
            QString why;
            if (!lwoffice::listMdbTables(path, &out, &why))
                return ipFail(error, why);
        }
    }
    // The outputs are written only on success. A text source lists no parts and still succeeds.
    if (parts)
        *parts = out;
    if (hidden) {
        // hidden is padded with false to one entry per name, because database parts carry no
        // hidden flag.
        while (hiddenOut.size() < out.size())
            hiddenOut.append(false);
        *hidden = hiddenOut;
    }
    return true;
}

bool ReadSourceIntoPreview(lw::ui::FlexGrid *grid, const QString &path, int kind, const QString &part, int sheetIndex,
                           bool titlesInHeader, QString *error, const std::function<void(int)> &tick, int csvEncoding,
                           QChar csvSeparator)
{
    if (!grid)
        return ipFail(error, QStringLiteral("没有预览表格"));
    if (!QFileInfo(path).isFile())
        return ipFail(error, QStringLiteral("文件不存在【%1】").arg(QDir::toNativeSeparators(path)));
    // One redraw guard spans the whole read, whichever branch runs.
    lw::ui::FlexRedrawGuard quiet(*grid);
    if (kind == kSourceCsv) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return ipFail(error, QStringLiteral("无法读取文件【%1】：%2").arg(QDir::toNativeSeparators(path), f.errorString()));
        // The file is parsed in full before ResetPreview. A text source always takes its first
        // line as titles, whatever titlesInHeader says.
        const QList<QStringList> rows = lw::ui::flexParseCsv(DecodeCsv(f.readAll(), csvEncoding), csvSeparator);
        ResetPreview(grid);
        PreviewFiller fill(grid, false, tick);
        if (!rows.isEmpty()) {
            // The header row takes the first line; the mapping row stays empty until a choice is made.
            fill.titles(rows.first());
            for (int c = 1; c < grid->cols(); ++c)
                grid->setTextMatrix(1, c, QString());
        }
        for (int i = 1; i < rows.size(); ++i)
            fill.row(rows.at(i));
        fill.finish();
        NumberPreviewRows(grid);
        return true;
    }
    if (kind == kSourceExcel) {
        QString why;
        if (IsOleFile(path)) {
            // A sheet name that is found overrides sheetIndex; otherwise sheetIndex is used, and a
            // negative index reads sheet 0. The sheet is read in full before the reset, so a
            // failed read leaves the old preview in place.
            int index = sheetIndex;
            if (!part.isEmpty()) {
                QStringList names;
                if (lwoffice::listXlsSheets(path, names, why) && names.contains(part))
                    index = int(names.indexOf(part));
            }
            QList<QStringList> rows;
            if (!lwoffice::readXlsSheetTexts(path, index < 0 ? 0 : index, rows, why))
                return ipFail(error, why);
            ResetPreview(grid);
            PreviewFiller fill(grid, false, tick);
            for (int i = 0; i < rows.size(); ++i) {
                if (i == 0 && titlesInHeader)
                    fill.titles(rows.at(0));
                else
                    fill.row(rows.at(i));
            }
            fill.finish();
            NumberPreviewRows(grid);
            return true;
        }
        lwoffice::XlsxReader reader;
        if (!reader.open(path, &why))
            return ipFail(error, why);
        // A text field takes the cell as the sheet shows it: ZC0008, not 8; 2026/3/15, not a serial.
        reader.setShownText(true);
        // The index follows the .xls rules: a negative sheetIndex reads sheet 0, and a sheet named
        // part wins (the last one, when names repeat).
        int index = sheetIndex < 0 ? 0 : sheetIndex;
        for (int i = 0; i < int(reader.sheets().size()); ++i)
            if (!part.isEmpty() && reader.sheets()[size_t(i)].name == part)
                index = i;
        ResetPreview(grid);
        PreviewFiller fill(grid, false, tick);
        bool first = true;
        // expected is the sheet row number that the next preview row stands for.
        int expected = 0;
        const bool ok = reader.readSheet(
            index,
            [&](int row, const QVariantList &values) {
                QStringList cells;
                cells.reserve(values.size());
                for (const QVariant &v : values)
                    cells.append(ipCellText(v));
                if (first && titlesInHeader) {
                    fill.titles(cells);
                    first = false;
                    // Example: titles in sheet row 0 set expected to 1. A following callback for
                    // sheet row 3 first adds two empty rows, for sheet rows 1 and 2.
                    expected = row + 1;
                    return true;
                }
                // Without header titles, blank rows before the first read row also become leading
                // empty rows.
                first = false;
                // Empty rows inside the sheet stay empty rows of the preview.
                while (expected < row) {
                    fill.row(QStringList());
                    ++expected;
                }
                fill.row(cells);
                expected = row + 1;
                return true;
            },
            nullptr, &why);
        // On a failed read, the rows filled so far are cut to size and then cleared by
        // ResetPreview.
        fill.finish();
        if (!ok) {
            ResetPreview(grid);
            return ipFail(error, why);
        }
        NumberPreviewRows(grid);
        return true;
    }
    // A database file: a SQLite file of ours, or an Access file.
    if (part.isEmpty())
        return ipFail(error, QStringLiteral("请选择要导入的表"));
    if (lwdb::isSqliteFile(path)) {
        Quarrydb11 db;
        db.SetDbType(0);
        db.SetDataSource(path);
        db.SetReadOnly(true);
        if (!db.OpenDb())
            return ipFail(error, QStringLiteral("无法打开数据库文件【%1】：%2").arg(QDir::toNativeSeparators(path), db.GetLastError()));
        // The table name is quoted as an SQL identifier, with any double quote inside it doubled.
        QString quoted = part;
        quoted.replace(u'"', QStringLiteral("\"\""));
        auto rs = db.OpenRs(QStringLiteral("Select * From \"") + quoted + u'"');
        if (!rs) {
            const QString why = db.GetLastError();
            db.CloseDb();
            return ipFail(error, QStringLiteral("无法读取表【%1】：%2").arg(part, why));
        }
        ResetPreview(grid);
        PreviewFiller fill(grid, true, tick);
        QStringList names;
        // The field names become the titles, and each record's field texts become one row.
        for (int i = 0; i < rs->FieldCount(); ++i)
            names.append(rs->Fields(i).Name());
        fill.titles(names);
        QStringList cells;
        while (!rs->IsEOF()) {
            cells.clear();
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells.append(rs->Fields(i).Text());
            fill.row(cells);
            rs->MoveNext();
        }
        // The recordset is released before the database is closed.
        rs.reset();
        db.CloseDb();
        fill.finish();
        NumberPreviewRows(grid);
        return true;
    }
    QString why;
    ResetPreview(grid);
    PreviewFiller fill(grid, true, tick);
    // An Access table hands its field names to titles and each record to row. On failure the
    // partial preview is reset.
    if (!lwoffice::readMdbTable(
            path, part, [&fill](const QStringList &names) { fill.titles(names); },
            [&fill](const QStringList &cells) {
                fill.row(cells);
                return true;
            },
            &why)) {
        fill.finish();
        ResetPreview(grid);
        return ipFail(error, why);
    }
    fill.finish();
    NumberPreviewRows(grid);
    return true;
}

void AutoMatch(lw::ui::FlexGrid *grid, const CalcParmDic &fields, int mode)
{
    // Nothing happens without at least the mapping row.
    if (!grid || grid->rows() < 2)
        return;
    for (int c = grid->fixedCols(); c < grid->cols(); ++c) {
        // The title comes from the mapping row. When the mapping row is blank and a data row
        // exists, it comes from the first data row instead, as when the titles were read as data.
        QString title = grid->textMatrix(1, c);
        if (title.isEmpty() && grid->rows() > 2)
            title = grid->textMatrix(2, c);
        const QString key = mdlSystem::GetCalcParmKey(fields, title);
        if (key.isEmpty())
            continue;
        // A matched column shows its title in both rows and gets the key. An unmatched column is
        // left untouched.
        grid->setTextMatrix(0, c, title);
        grid->setTextMatrix(1, c, title);
        grid->setColKey(c, key);
    }
    if (mode == 1 && grid->rows() > 2) {
        // The title row leaves the preview; its titles that matched nothing stay visible in the header.
        for (int c = grid->fixedCols(); c < grid->cols(); ++c)
            if (grid->colKey(c).isEmpty() && grid->textMatrix(0, c).isEmpty())
                grid->setTextMatrix(0, c, grid->textMatrix(2, c));
        // Removing row 2 shifts every data row up, so the numbers are rewritten.
        grid->removeItem(2);
        NumberPreviewRows(grid);
    }
}

void SetColKeys(lw::ui::FlexGrid *grid, const CalcParmDic &fields)
{
    if (!grid)
        return;
    // Every data column's key is replaced by what its heading in row 0 maps to, whether it matches
    // or not.
    for (int c = grid->fixedCols(); c < grid->cols(); ++c)
        grid->setColKey(c, mdlSystem::GetCalcParmKey(fields, grid->textMatrix(0, c)));
}

bool AnyColumnMapped(const lw::ui::FlexGrid *grid, const CalcParmDic &fields)
{
    if (!grid)
        return false;
    // Returns at the first data column whose heading maps to a field.
    for (int c = grid->fixedCols(); c < grid->cols(); ++c)
        if (!mdlSystem::GetCalcParmKey(fields, grid->textMatrix(0, c)).isEmpty())
            return true;
    return false;
}

void ApplyMappingChoice(lw::ui::FlexGrid *grid, const CalcParmDic &fields, int col, const QString &text)
{
    // Fixed columns and columns past the end are ignored.
    if (!grid || col < grid->fixedCols() || col >= grid->cols())
        return;
    // The choice goes into both the heading row and the mapping row, so SetColKeys and AutoMatch
    // later read the same text.
    grid->setTextMatrix(0, col, text);
    grid->setTextMatrix(1, col, text);
    grid->setColKey(col, mdlSystem::GetCalcParmKey(fields, text));
}

} // namespace lwexchange
