/*
 * Turns plain-value sheet descriptions into an .xlsx workbook through libxlsxwriter, with small
 * helpers for A1 column letters, cell references, paper sizes and the "_xHHHH_" escaping of cell
 * text. writeXlsxBook first validates and names every sheet. It then creates the workbook on a
 * temporary path beside the target and fills each sheet through xlsxFillSheet (formats, widths,
 * heights, hidden rows, merges, cells, page breaks, page setup). Finally it adds the defined
 * names, closes the workbook and renames it over the target. writeXlsx wraps a single sheet in a
 * book, and XlsxSheet::addFormat keeps a sheet's format list free of duplicates for cells to refer
 * to by index.
 */
#include "platform/office/XlsxWriter.h"

#include <QFile>
#include <QHash>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <xlsxwriter.h>

#include <algorithm>
#include <cctype>

namespace lwoffice {

namespace {

uint8_t xlsxBorderStyle(int style)
{
    switch (style) {
    case 0: return LXW_BORDER_THIN;
    case 1: return LXW_BORDER_MEDIUM;
    case 2: return LXW_BORDER_THICK;
    case 3: return LXW_BORDER_DOTTED;
    case 4: return LXW_BORDER_DASHED;
    case 5: return LXW_BORDER_DASH_DOT;
    case 6: return LXW_BORDER_DASH_DOT_DOT;
    default: return LXW_BORDER_NONE;
    }
}

lxw_format *xlsxMakeFormat(lxw_workbook *wb, const XlsxFormat &f)
{
    // A new library format is made for every XlsxFormat; duplicates are avoided earlier, in
    // XlsxSheet::addFormat.
    lxw_format *fmt = workbook_add_format(wb);
    if (!f.numFormat.isEmpty())
        format_set_num_format(fmt, f.numFormat.toUtf8().constData());
    if (!f.fontName.isEmpty())
        format_set_font_name(fmt, f.fontName.toUtf8().constData());
    // The font size is always set, unlike the optional members, so a default XlsxFormat still
    // carries size 11.
    format_set_font_size(fmt, f.fontSize);
    if (f.bold)
        format_set_bold(fmt);
    if (f.italic)
        format_set_italic(fmt);
    if (f.underline)
        format_set_underline(fmt, LXW_UNDERLINE_SINGLE);
    // hAlign 0, or any value other than 1 to 3, leaves the horizontal alignment at general.
    if (f.hAlign == 1)
        format_set_align(fmt, LXW_ALIGN_LEFT);
    else if (f.hAlign == 2)
        format_set_align(fmt, LXW_ALIGN_CENTER);
    else if (f.hAlign == 3)
        format_set_align(fmt, LXW_ALIGN_RIGHT);
    // Vertical alignment is always set: 1 is top, 3 is bottom, and any other value is centre.
    format_set_align(fmt, f.vAlign == 1   ? LXW_ALIGN_VERTICAL_TOP
                          : f.vAlign == 3 ? LXW_ALIGN_VERTICAL_BOTTOM
                                          : LXW_ALIGN_VERTICAL_CENTER);
    if (f.wrap)
        format_set_text_wrap(fmt);
    // A font colour of 0 is treated as unset and leaves the default font colour.
    if (f.fontColor != 0)
        format_set_font_color(fmt, f.fontColor);
    if (f.hasBackColor)
        format_set_bg_color(fmt, f.backColor);
    // An edge with a negative style gets neither style nor colour; otherwise its colour is set
    // together with its style.
    if (f.border[0] >= 0) {
        format_set_left(fmt, xlsxBorderStyle(f.border[0]));
        format_set_left_color(fmt, f.borderColor[0]);
    }
    if (f.border[1] >= 0) {
        format_set_top(fmt, xlsxBorderStyle(f.border[1]));
        format_set_top_color(fmt, f.borderColor[1]);
    }
    if (f.border[2] >= 0) {
        format_set_right(fmt, xlsxBorderStyle(f.border[2]));
        format_set_right_color(fmt, f.borderColor[2]);
    }
    if (f.border[3] >= 0) {
        format_set_bottom(fmt, xlsxBorderStyle(f.border[3]));
        format_set_bottom_color(fmt, f.borderColor[3]);
    }
    return fmt;
}

} // namespace

bool XlsxFormat::operator==(const XlsxFormat &o) const
{
    return numFormat == o.numFormat && fontName == o.fontName && fontSize == o.fontSize && bold == o.bold
           && italic == o.italic && underline == o.underline && hAlign == o.hAlign && vAlign == o.vAlign
           && wrap == o.wrap && fontColor == o.fontColor && hasBackColor == o.hasBackColor
           && backColor == o.backColor && border == o.border && borderColor == o.borderColor;
}

// A linear search by operator== means that adding an equal format again returns the first one's
// index, so the list never holds two equal formats.
int XlsxSheet::addFormat(const XlsxFormat &format)
{
    for (size_t i = 0; i < formats.size(); ++i)
        if (formats[i] == format)
            return int(i);
    formats.push_back(format);
    return int(formats.size() - 1);
}

int excelPaperIndex(const QString &key)
{
    static const QHash<QString, int> papers = {
        {QStringLiteral("Letter"), 1}, {QStringLiteral("Legal"), 5}, {QStringLiteral("Executive"), 7},
        {QStringLiteral("A3"), 8},     {QStringLiteral("A4"), 9},    {QStringLiteral("A5"), 11},
        {QStringLiteral("B4"), 12},    {QStringLiteral("B5"), 13},   {QStringLiteral("Folio"), 14},
        {QStringLiteral("Tabloid"), 3}, {QStringLiteral("Ledger"), 4}};
    // Any key not in the table, an empty one included, gives 9 (A4).
    return papers.value(key, 9);
}

QString xlsxColumnLetters(int col)
{
    if (col < 0)
        return QString();
    QString out;
    // Bijective base 26 with A..Z as 1..26: column 27 gives n 28, remainder 1 'B', then n 1,
    // remainder 0 'A', so "AB".
    int n = col + 1;
    while (n > 0) {
        const int rem = (n - 1) % 26;
        out.prepend(QChar(u'A' + rem));
        n = (n - 1) / 26;
    }
    return out;
}

int xlsxColumnOfLetters(const QString &letters)
{
    // More than three letters is refused before counting, so the sum cannot grow past "ZZZ".
    if (letters.isEmpty() || letters.size() > 3)
        return -1;
    int n = 0;
    for (QChar ch : letters) {
        const QChar up = ch.toUpper();
        if (up < u'A' || up > u'Z')
            return -1;
        // "AB" counts 1, then 1*26+2 = 28, which is column 27.
        n = n * 26 + (up.unicode() - u'A' + 1);
    }
    // 16383 is "XFD", the last sheet column; "XFE" and above give -1.
    return n - 1 < 16384 ? n - 1 : -1;
}

namespace {

// Whether `text` holds "_xHHHH_" at `at`; the character it stands for in *code.
bool xlsxEscapeAt(const QString &text, qsizetype at, char16_t *code)
{
    // A sequence is seven characters: '_', 'x', four hex digits, '_'.
    if (at + 7 > text.size() || text.at(at) != QLatin1Char('_') || text.at(at + 1) != QLatin1Char('x')
        || text.at(at + 6) != QLatin1Char('_'))
        return false;
    bool ok = false;
    const uint v = QStringView(text).mid(at + 2, 4).toUInt(&ok, 16);
    // Each of the four must itself be a hex digit, not merely something the numeric parse of the
    // four accepts.
    for (qsizetype i = at + 2; ok && i < at + 6; ++i)
        ok = std::isxdigit(static_cast<unsigned char>(text.at(i).toLatin1())) != 0;
    if (ok && code)
        *code = char16_t(v);
    return ok;
}

} // namespace

QString xlsxEscapeText(const QString &text)
{
    // Without "_x" no sequence can occur, so the text is returned as is.
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size() + 7);
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Only an underscore that starts a sequence gets "_x005F" in front: "_x000D_" becomes
        // "_x005F_x000D_", which reads back as "_x000D_". In "_x0041_x0042_" both sequences start
        // with an underscore, and both are escaped.
        if (xlsxEscapeAt(text, i, nullptr))
            out += QLatin1String("_x005F");
        out += text.at(i);
    }
    return out;
}

QString xlsxUnescapeText(const QString &text)
{
    if (!text.contains(QLatin1String("_x")))
        return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        char16_t code = 0;
        // A matched sequence is replaced by its one character and the scan continues after its
        // seven characters, so "_x005F_x000D_" gives '_' followed by the plain text "x000D_".
        if (xlsxEscapeAt(text, i, &code)) {
            out += QChar(code);
            i += 7;
        } else {
            out += text.at(i++);
        }
    }
    return out;
}

bool xlsxParseCellRef(const QString &ref, int *row, int *col)
{
    QString letters;
    QString digits;
    // Dollar signs are skipped anywhere; every letter must come before the first digit, so "B1C"
    // is refused.
    for (QChar ch : ref) {
        if (ch == u'$')
            continue;
        if (ch.isDigit())
            digits += ch;
        else if (digits.isEmpty())
            letters += ch;
        else
            return false;
    }
    const int c = xlsxColumnOfLetters(letters);
    bool ok = false;
    const int r = digits.toInt(&ok);
    // No letters, letters past "XFD", no digits or row 0 all fail; "$B$12" gives row 11, column 1.
    if (c < 0 || !ok || r < 1)
        return false;
    if (row)
        *row = r - 1;
    if (col)
        *col = c;
    return true;
}

namespace {

void xlsxFillSheet(lxw_workbook *wb, lxw_worksheet *ws, const XlsxSheet &sheet)
{
    // Library formats are made in the order of sheet.formats, so a cell's format index maps
    // straight onto this vector; an index out of range gives no format.
    std::vector<lxw_format *> formats;
    formats.reserve(sheet.formats.size());
    for (const XlsxFormat &f : sheet.formats)
        formats.push_back(xlsxMakeFormat(wb, f));
    auto fmtOf = [&formats](int i) { return i >= 0 && i < int(formats.size()) ? formats[size_t(i)] : nullptr; };

    for (size_t c = 0; c < sheet.colWidthsPx.size(); ++c)
        worksheet_set_column(ws, lxw_col_t(c), lxw_col_t(c), std::max(0.0, (sheet.colWidthsPx[c] - 5) / 7.0), nullptr);
    std::vector<char> hidden;
    // Hidden rows become one flag per row, up to the highest hidden row; rows outside the sheet's
    // 1,048,576 rows are ignored.
    for (int r : sheet.hiddenRows) {
        if (r >= 0 && r < 1048576) {
            if (hidden.size() <= size_t(r))
                hidden.resize(size_t(r) + 1, 0);
            hidden[size_t(r)] = 1;
        }
    }
    const size_t rowsWithLook = std::max(sheet.rowHeightsPx.size(), hidden.size());
    for (size_t r = 0; r < rowsWithLook; ++r) {
        // A height of 0 or less is a row without a height of its own (as the reader gives it).
        const bool ownHeight = r < sheet.rowHeightsPx.size() && sheet.rowHeightsPx[r] > 0;
        // Pixels become points at 0.75 (20 px gives 15 pt); a hidden row without its own height
        // keeps the library's default height.
        const double height = ownHeight ? sheet.rowHeightsPx[r] * 0.75 : LXW_DEF_ROW_HEIGHT;
        if (r < hidden.size() && hidden[r]) {
            lxw_row_col_options opt = {};
            opt.hidden = 1;
            worksheet_set_row_opt(ws, lxw_row_t(r), height, nullptr, &opt);
        } else if (ownHeight) {
            worksheet_set_row(ws, lxw_row_t(r), height, nullptr);
        }
    }

    // Merged ranges first, then every cell (the top-left one gets its value and format after the merge).
    for (const XlsxMerge &m : sheet.merges)
        worksheet_merge_range(ws, lxw_row_t(m.r1), lxw_col_t(m.c1), lxw_row_t(m.r2), lxw_col_t(m.c2), "", nullptr);
    // A double is written as a number; anything else is written as its escaped text. An invalid
    // value or an empty text becomes a blank cell that still carries its format, so borders and
    // fills of empty cells are kept.
    for (const XlsxCell &cell : sheet.cells) {
        lxw_format *fmt = fmtOf(cell.format);
        const auto r = lxw_row_t(cell.row);
        const auto c = lxw_col_t(cell.col);
        if (cell.value.typeId() == QMetaType::Double) {
            worksheet_write_number(ws, r, c, cell.value.toDouble(), fmt);
            continue;
        }
        const QByteArray text = cell.value.isValid() ? xlsxEscapeText(cell.value.toString()).toUtf8() : QByteArray();
        if (!text.isEmpty())
            worksheet_write_string(ws, r, c, text.constData(), fmt);
        else
            worksheet_write_blank(ws, r, c, fmt);
    }

    if (!sheet.pageBreaks.empty()) {
        std::vector<lxw_row_t> breaks;
        // Row 0 is dropped, since a break before the first row means nothing and a 0 would end the
        // list early; sorting and removing duplicates leaves an ascending list without repeats.
        for (int b : sheet.pageBreaks)
            if (b > 0)
                breaks.push_back(lxw_row_t(b));
        std::sort(breaks.begin(), breaks.end());
        breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
        breaks.push_back(0);   // the list ends with 0
        // If only the closing 0 is left there is no break, and the call is skipped.
        if (breaks.size() > 1)
            worksheet_set_h_pagebreaks(ws, breaks.data());
    }
    if (!sheet.colPageBreaks.empty()) {
        std::vector<lxw_col_t> breaks;
        // Columns past the last one (16383) are dropped as well.
        for (int b : sheet.colPageBreaks)
            if (b > 0 && b <= 16383)
                breaks.push_back(lxw_col_t(b));
        std::sort(breaks.begin(), breaks.end());
        breaks.erase(std::unique(breaks.begin(), breaks.end()), breaks.end());
        breaks.push_back(0);
        if (breaks.size() > 1)
            worksheet_set_v_pagebreaks(ws, breaks.data());
    }
    worksheet_set_paper(ws, uint8_t(sheet.paper));
    if (sheet.landscape)
        worksheet_set_landscape(ws);
    else
        worksheet_set_portrait(ws);
    worksheet_set_margins(ws, sheet.marginLeft, sheet.marginRight, sheet.marginTop, sheet.marginBottom);
    lxw_header_footer_options header = {};
    // A header or footer margin of 0 or less is raised to 0.01 inch.
    header.margin = std::max(0.01, sheet.headerMargin);
    worksheet_set_header_opt(ws, "", &header);
    lxw_header_footer_options footer = {};
    footer.margin = std::max(0.01, sheet.footerMargin);
    worksheet_set_footer_opt(ws, "", &footer);
}

} // namespace

bool writeXlsx(const QString &path, const XlsxSheet &sheet, QString *error)
{
    // A single sheet goes through the same path as a book, so its name is checked in the same way.
    XlsxBook book;
    book.sheets.push_back(sheet);
    return writeXlsxBook(path, book, error);
}

bool writeXlsxBook(const QString &path, const XlsxBook &bookIn, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    XlsxBook fallback;
    const XlsxBook *bookPtr = &bookIn;
    // A book without sheets gets one empty default sheet and keeps the defined names given with
    // it.
    if (bookIn.sheets.empty()) {
        fallback.sheets.emplace_back();
        fallback.names = bookIn.names;
        bookPtr = &fallback;
    }
    const XlsxBook &book = *bookPtr;
    QStringList seen;
    for (const XlsxSheet &sheet : book.sheets) {
        // An unnamed sheet is called "Sheet" plus its position, so the third sheet becomes
        // "Sheet3". Such a name can clash with an explicit one (a sheet named "Sheet2" followed by
        // an unnamed second sheet) and is then refused. Every name is appended, so later
        // seen.at(i) is the name of sheet i.
        const QString name = sheet.name.isEmpty() ? QStringLiteral("Sheet%1").arg(seen.size() + 1) : sheet.name;
        // Every name is checked before anything is created, so a refused name leaves the disk
        // untouched; the listed characters are those a sheet name may not hold.
        if (name.size() > 31 || seen.contains(name, Qt::CaseInsensitive)
            || name.contains(QRegularExpression(QStringLiteral("[\\[\\]:*?/\\\\]"))))
            return fail(QStringLiteral("工作表名称不可用【%1】").arg(name));
        seen.append(name);
    }
    // The workbook is built beside the target and renamed over it once complete.
    const QFileInfo target(path);
    if (!target.absoluteDir().exists())
        return fail(QStringLiteral("文件夹不存在【%1】").arg(target.absolutePath()));
    if (target.exists() && !target.isWritable())
        return fail(QStringLiteral("文件【%1】不能写入，可能正被其他程序打开").arg(path));
    const QString tmpFile = target.absoluteFilePath() + QStringLiteral(".~building");
    lxw_workbook *wb = workbook_new(QFile::encodeName(tmpFile).constData());
    if (!wb)
        return fail(QStringLiteral("无法创建Excel工作簿【%1】").arg(path));
    for (int i = 0; i < int(book.sheets.size()); ++i) {
        lxw_worksheet *ws = workbook_add_worksheet(wb, seen.at(i).toUtf8().constData());
        // A name the library still refuses falls back to its default; a sheet that cannot be added
        // at all is skipped.
        if (!ws)
            ws = workbook_add_worksheet(wb, nullptr);
        if (ws)
            xlsxFillSheet(wb, ws, book.sheets[size_t(i)]);
    }
    // Names without text or reference are skipped; a name whose sheet index is out of range stays
    // a workbook-wide name.
    for (const XlsxDefinedName &n : book.names) {
        if (n.name.isEmpty() || n.ref.isEmpty())
            continue;
        QString name = n.name;
        // The "Sheet!name" form makes the name local to that sheet.
        if (n.sheet >= 0 && n.sheet < seen.size())
            name = seen.at(n.sheet) + u'!' + name;   // a name local to that sheet
        // The reference gains a leading '=' unless it already has one.
        const QString ref = n.ref.startsWith(u'=') ? n.ref : u'=' + n.ref;
        workbook_define_name(wb, name.toUtf8().constData(), ref.toUtf8().constData());
    }

    const lxw_error err = workbook_close(wb);
    if (err != LXW_NO_ERROR) {
        // A failed close removes the temporary file and leaves an existing target as it was.
        QFile::remove(tmpFile);
        return fail(QStringLiteral("写入Excel文件失败【%1】：%2").arg(path, QString::fromUtf8(lxw_strerror(err))));
    }
    // The target is replaced only here, after the workbook is complete; errno gives the reason
    // when the rename fails.
    if (std::rename(QFile::encodeName(tmpFile).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tmpFile);
        return fail(QStringLiteral("写入Excel文件失败【%1】：%2").arg(path, why));
    }
    return true;
}

} // namespace lwoffice
