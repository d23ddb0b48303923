/*
 * Turns a template sheet plus bound tables into a filled report and its pages. snapshotRecordset
 * copies a Recordset into a BoundTable. fillReport resolves parameters, finds the detail band,
 * repeats it once per record, puts field values in place of "@name" and "@@name" cells and
 * evaluates the formulas that do not depend on the page. paginate splits the body rows into pages
 * around the header, pre-footer and footer rows. pageCellText and pageCellValue evaluate the
 * remaining page formulas per page through LayoutEvalContext, which reads template coordinates and
 * maps them to filled rows.
 */
#include "platform/print/ReportLayout.h"

#include "platform/db/Recordset.h"
#include "platform/print/SheetFormula.h"

#include <QDate>
#include <QDateTime>
#include <QPageLayout>
#include <QPageSize>
#include <QRegularExpression>

#include <algorithm>
#include <charconv>

namespace lwprint {

namespace {

// The whole trimmed text must match. A non-empty group 1 marks "@@", a main-table field; group 2
// is the field name.
const QRegularExpression &layoutFieldRefRe()
{
    static const QRegularExpression re(QStringLiteral("^@(@?)([\\w]+)$"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// A formula naming a detail field (a single "@", not "@@").
const QRegularExpression &layoutDetailInFormulaRe()
{
    // For example "=SUM(@Qty)" matches, while "=@@Total" does not.
    static const QRegularExpression re(QStringLiteral("(?<!@)@(?!@)\\w"),
                                       QRegularExpression::UseUnicodePropertiesOption);
    return re;
}

// Null becomes empty text, a date-time at midnight shows only the date, booleans become True or
// False and byte arrays become empty.
QString layoutValueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                        : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case QMetaType::Double:
    case QMetaType::Float:
        // 15 significant digits: 0.1+0.2 shows as 0.3.
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QByteArray:
        return QString();
    default:
        return v.toString();
    }
}

// Returns a double, or the original untrimmed text.
QVariant layoutTextValue(const QString &text)
{
    // Only a text that begins like a number is read as one; most cells hold names and captions.
    const QString t = text.trimmed();
    const qsizetype at = !t.isEmpty() && (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-')) ? 1 : 0;
    auto digit = [&t](qsizetype i) { return i < t.size() && t[i] >= QLatin1Char('0') && t[i] <= QLatin1Char('9'); };
    // After an optional sign, a digit or a point followed by a digit must come first: "abc", "-"
    // and "." stay text, "-.5" goes on.
    if (!digit(at) && !(at < t.size() && t[at] == QLatin1Char('.') && digit(at + 1)))
        return text;
    // A code with leading zeros ("0201") or more digits than a double keeps stays a text: as a number it
    // would lose its zeros or its last digits.
    if (t[at] == QLatin1Char('0') && digit(at + 1))
        return text;
    // Counts every digit, including those after the point and in an exponent.
    int digits = 0;
    for (QChar ch : t)
        digits += ch >= QLatin1Char('0') && ch <= QLatin1Char('9') ? 1 : 0;
    if (digits > 15)
        return text;
    // Read from an ASCII copy on the stack: an export reads every cell of every page this way.
    char buf[64];
    // Texts of 64 characters or more stay text.
    if (t.size() >= qsizetype(sizeof buf))
        return text;
    qsizetype n = 0;
    // A leading '+' is skipped because from_chars does not accept it; '-' is kept.
    for (qsizetype i = t[0] == QLatin1Char('+') ? 1 : 0; i < t.size(); ++i) {
        if (t[i].unicode() > 127)
            return text;
        buf[n++] = char(t[i].unicode());
    }
    double d = 0;
    const auto [end, ec] = std::from_chars(buf, buf + n, d);
    // The whole text must be consumed: "12abc" stays text, "1e3" becomes 1000.
    return ec == std::errc() && end == buf + n ? QVariant(d) : QVariant(text);
}

// A formula is a detail cell when a single "@" name remains after quoted strings are removed;
// plain text is one only when it is exactly "@name".
bool layoutIsDetailCell(const QString &text)
{
    if (text.startsWith(QLatin1Char('='))) {
        // Field names inside strings (the argument of FieldPageCount) do not make a detail row.
        static const QRegularExpression strings(QStringLiteral("\"[^\"]*\""));
        return layoutDetailInFormulaRe().match(QString(text).remove(strings)).hasMatch();
    }
    const QString t = text.trimmed();
    return t.size() > 1 && t[0] == QLatin1Char('@') && t[1] != QLatin1Char('@')
           && layoutFieldRefRe().match(t).hasMatch();
}

// Evaluates formulas of a filled report, for one cell's row (its record) and, for page formulas, a page.
class LayoutEvalContext : public FormulaContext {
public:
    // record is -1 for rows outside the band; depth counts nested formula evaluations.
    LayoutEvalContext(const FilledReport &rep, int record, int depth = 0)
        : m_rep(rep), m_record(record), m_depth(depth)
    {
    }
    // Without a layout there is no page: page and maxPage answer 1 and fieldPageSum answers 0.
    const PageLayout *layout = nullptr;
    int pageIndex = 0;

    // Row numbers are template rows. Band rows map to this context's record, with -1 read as 0;
    // other rows map to their single copy.
    QVariant cellValue(int row, int col) override
    {
        const bool inBand = row >= m_rep.bandFirst && row <= m_rep.bandLast;
        const int filled = m_rep.filledRowOf(row, inBand ? std::max(0, m_record) : 0);
        return valueAt(filled, col);
    }

    // r2 of 0 means open-ended, to the band's last row or the last template row. Band rows expand
    // to every record: band rows 4 to 5 with 3 records make range 4:4 give 3 values per column.
    QVariantList rangeValues(int r1, int c1, int r2, int c2) override
    {
        if (r2 == 0)
            r2 = m_rep.bandLast >= m_rep.bandFirst ? m_rep.bandLast : m_rep.templateRowCount;
        if (r1 > r2)
            std::swap(r1, r2);
        QVariantList out;
        for (int t = std::max(1, r1); t <= std::min(r2, m_rep.templateRowCount); ++t) {
            const bool inBand = t >= m_rep.bandFirst && t <= m_rep.bandLast;
            const int instances = inBand ? m_rep.records : 1;
            for (int k = 0; k < instances; ++k) {
                const int filled = m_rep.filledRowOf(t, k);
                for (int c = c1; c <= c2; ++c)
                    out.append(valueAt(filled, c));
            }
        }
        return out;
    }

    // A main field reads the first row, a detail field this context's record. Texts and dates come
    // back as text; anything convertible to a double comes back as a number.
    QVariant fieldValue(const QString &name, bool main) override
    {
        const BoundTable *table = main ? m_rep.main.get() : m_rep.detail.get();
        const int rec = main ? 0 : std::max(0, m_record);
        if (!table)
            return QString();
        const int idx = table->indexOf(name);
        if (idx < 0 || rec >= int(table->rows.size()))
            return QString();
        const QVariant v = table->rows[size_t(rec)].value(idx);
        if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QDate
            || v.typeId() == QMetaType::QDateTime)
            return layoutValueText(v);
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : QVariant(layoutValueText(v));
    }

    int page() override { return layout ? pageIndex + 1 : 1; }
    int maxPage() override { return layout ? int(layout->pages.size()) : 1; }

    // Sums over the records listed for the page; padding records are never listed, so they add
    // nothing.
    double fieldPageSum(const QString &name) override
    {
        if (!layout || !m_rep.detail || pageIndex >= int(layout->pages.size()))
            return 0;
        const int idx = m_rep.detail->indexOf(name);
        if (idx < 0)
            return 0;
        double sum = 0;
        for (int rec : layout->pages[size_t(pageIndex)].records)
            if (rec < int(m_rep.detail->rows.size()))
                sum += formulaNumber(m_rep.detail->rows[size_t(rec)].value(idx));
        return sum;
    }

private:
    // A formula cell is evaluated again with the record of the row it sits in. Past 32 levels the
    // error text is returned.
    QVariant valueAt(int filledRow, int col)
    {
        if (filledRow < 1 || filledRow > m_rep.sheet.getRowCount())
            return QString();
        const QString &text = m_rep.sheet.cell(filledRow, col).text;
        if (!text.startsWith(QLatin1Char('=')))
            return layoutTextValue(text);
        if (m_depth > 32)
            return QString::fromUtf8(kFormulaErrorText);   // references in a circle
        LayoutEvalContext inner(m_rep, m_rep.rows[size_t(filledRow - 1)].record, m_depth + 1);
        inner.layout = layout;
        inner.pageIndex = pageIndex;
        return evaluateFormula(text, inner).value;
    }

    const FilledReport &m_rep;
    int m_record;
    int m_depth;
};

// Doubles get 15 significant digits; everything else goes through toString.
QString layoutResultText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Double)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

} // namespace

// A case-insensitive linear search; the first match wins.
int BoundTable::indexOf(const QString &name) const
{
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Field names come from rs itself, rows from its clone; without a clone the table has fields and
// no rows.
std::shared_ptr<BoundTable> snapshotRecordset(Recordset &rs)
{
    auto table = std::make_shared<BoundTable>();
    const int n = rs.FieldCount();
    for (int i = 0; i < n; ++i)
        table->fields.append(rs.Fields(i).Name());
    // A clone has its own position: the caller's record set is neither moved nor changed.
    std::shared_ptr<Recordset> copy = rs.Clone();
    if (!copy)
        return table;
    table->rows.reserve(size_t(copy->RecordCount()));
    // MoveFirst is called only when the clone reports records.
    if (copy->RecordCount() > 0)
        copy->MoveFirst();
    while (!copy->IsEOF()) {
        QVariantList row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(copy->Fields(i).Value());
        table->rows.push_back(std::move(row));
        copy->MoveNext();
    }
    return table;
}

// Cell (1,1) is compared first as text, then as a number; a value of 1 selects MainSub and
// anything else Single.
TemplateKind templateKind(const ReportSheet &sheet)
{
    const QString code = sheet.getCellText(1, 1);
    if (code == QLatin1String("1000"))
        return TemplateKind::GridCopy;
    if (code == QLatin1String("1001") || code == QLatin1String("1003"))
        return TemplateKind::NoData;
    return int(sheet.getCellValue(1, 1)) == 1 ? TemplateKind::MainSub : TemplateKind::Single;
}

// Replaces a cell whose trimmed, lower-cased text is a parameter key, so only lower-case keys in
// the hash can match. Empty, formula and "@" cells are left alone, and an unmatched plain key
// stays as it was. A text with '|' is always replaced by the values of its pieces joined, a
// missing piece adding nothing: "a|b" becomes value(a)+value(b).
void resolveParameters(ReportSheet &sheet, const QHash<QString, QString> &parameters)
{
    for (int r = 1; r <= sheet.getRowCount(); ++r)
        for (int c = 1; c <= sheet.getColCount(); ++c) {
            const QString &raw = sheet.cell(r, c).text;
            if (raw.isEmpty() || raw.startsWith(QLatin1Char('=')) || raw.trimmed().startsWith(QLatin1Char('@')))
                continue;
            const QString key = raw.trimmed().toLower();
            if (key.isEmpty())
                continue;
            if (!key.contains(QLatin1Char('|'))) {
                const auto it = parameters.constFind(key);
                if (it != parameters.constEnd())
                    sheet.setCellText(r, c, *it);
                continue;
            }
            QString out;
            // Pieces are not trimmed: "a | b" looks up "a " and " b".
            for (const QString &piece : key.split(QLatin1Char('|')))
                out += parameters.value(piece);
            sheet.setCellText(r, c, out);
        }
}

// Example: band rows 4 to 5 (h 2), bandStart 4, 3 records. Template row 5 of record 2 maps to
// 4+2*2+1 = 9, and template row 7 after the band maps to 7+2*2 = 11. With 0 records, rows after
// the band move up by h, matching the rows left out in fillReport.
int FilledReport::filledRowOf(int templateRow, int record) const
{
    const int h = bandLast - bandFirst + 1;
    if (h <= 0 || templateRow < bandFirst)
        return templateRow;
    if (templateRow <= bandLast)
        return bandStart + record * h + (templateRow - bandFirst);
    return templateRow + (records - 1) * h;
}

FilledReport fillReport(const ReportSheet &tplIn, const FillOptions &o)
{
    FilledReport rep;
    rep.main = o.main;
    rep.detail = o.detail;
    // Works on a copy, so the caller's template is not changed by parameter resolution.
    ReportSheet tpl = tplIn;
    resolveParameters(tpl, o.parameters);

    const PageSetup &pg = tpl.page();
    const int rows = tpl.getRowCount();
    const int cols = tpl.getColCount();
    rep.templateRowCount = rows;
    // With templateOption the zones start at row 3; rows before p0 are code rows, which paginate
    // never prints.
    const int p0 = pg.templateOption ? 3 : 1;
    // Example: 20 rows, p0 1, 3 header rows give headerEnd 3; 2 footer rows give footerStart 19; 1
    // pre-footer row gives preStart 18; the body is rows 4 to 17.
    const int headerEnd = std::min(rows, p0 + pg.headerRows - 1);
    const int footerStart = std::max(headerEnd + 1, rows - pg.footerRows + 1);
    const int preStart = std::max(headerEnd + 1, footerStart - pg.preFooterRows);
    auto zoneOf = [&](int t) {
        if (t < p0)
            return ZoneCode;
        if (t <= headerEnd)
            return ZoneHeader;
        if (t >= footerStart)
            return ZoneFooter;
        if (t >= preStart)
            return ZonePreFooter;
        return ZoneBody;
    };

    // The detail zone: the body rows from the first to the last one naming a detail field.
    if (o.detail) {
        // Only body rows are searched; the first detail cell found in a row is enough for that
        // row.
        for (int t = headerEnd + 1; t < preStart; ++t)
            for (int c = 1; c <= cols; ++c)
                if (layoutIsDetailCell(tpl.cell(t, c).text)) {
                    if (rep.bandLast < rep.bandFirst)
                        rep.bandFirst = t;
                    rep.bandLast = t;
                    break;
                }
    }
    const bool hasBand = rep.bandLast >= rep.bandFirst;
    const int bandH = hasBand ? rep.bandLast - rep.bandFirst + 1 : 0;
    const int realRecords = o.detail ? int(o.detail->rows.size()) : 0;
    // Without a band, records is 0 even when the detail table has rows.
    rep.records = hasBand ? realRecords : 0;
    // Example: 7 records with padTo 5 become 10; records 7 to 9 are padding.
    if (hasBand && o.padTo > 0 && rep.records % o.padTo != 0)
        rep.records += o.padTo - rep.records % o.padTo;
    // Rows before the band map one to one, so the band's first copy starts at its template row.
    rep.bandStart = rep.bandFirst;
    if (!hasBand) {
        // Reset so filledRowOf sees a band height of 0 or less and maps every row to itself.
        rep.bandFirst = 0;
        rep.bandLast = -1;
    }

    // The filled rows in order.
    rep.rows.reserve(size_t(rows + std::max(0, rep.records - 1) * bandH));
    for (int t = 1; t <= rows; ++t) {
        // The band is emitted as records times band-height rows, then the loop skips to its last
        // row; with 0 records the band rows vanish.
        if (hasBand && t == rep.bandFirst) {
            for (int k = 0; k < rep.records; ++k)
                for (int b = 0; b < bandH; ++b)
                    rep.rows.push_back(FilledRow{rep.bandFirst + b, k, k >= realRecords, ZoneBody});
            t = rep.bandLast;
            continue;
        }
        // Rows outside the band belong to no record (-1).
        rep.rows.push_back(FilledRow{t, -1, false, zoneOf(t)});
    }

    ReportSheet &s = rep.sheet;
    s.setColCount(cols);
    s.setRowCount(int(rep.rows.size()));
    for (int c = 1; c <= cols; ++c)
        s.setColWidth(c, c, tpl.colWidth(c));
    s.pageSetup() = pg;
    s.pictures() = tpl.pictures();
    // A merge inside the band is repeated for every record; a merge outside it is moved by
    // filledRowOf.
    for (const SheetRange &m : tpl.merges()) {
        if (hasBand && m.r1 >= rep.bandFirst && m.r2 <= rep.bandLast) {
            for (int k = 0; k < rep.records; ++k)
                s.addMergeUnchecked(SheetRange{rep.filledRowOf(m.r1, k), m.c1, rep.filledRowOf(m.r2, k), m.c2});
        } else if (!hasBand || m.r2 < rep.bandFirst || m.r1 > rep.bandLast) {
            s.addMergeUnchecked(SheetRange{rep.filledRowOf(m.r1, 0), m.c1, rep.filledRowOf(m.r2, 0), m.c2});
        }
        // A merge that crosses the edge of the detail zone cannot repeat with it and is dropped.
    }

    for (int i = 0; i < int(rep.rows.size()); ++i) {
        const FilledRow &fr = rep.rows[size_t(i)];
        std::vector<SheetCell> &cells = s.rowCells(i + 1);
        // The template row's cells are copied whole, formats included, then their text is
        // replaced.
        cells = tpl.rowCells(fr.templateRow);
        s.setRowHeight(i + 1, i + 1, tpl.rowHeight(fr.templateRow));
        for (SheetCell &cell : cells) {
            if (fr.padding) {
                cell.text.clear();   // a blank record: its formulas and captions too
                continue;
            }
            if (cell.text.isEmpty() || !cell.text.trimmed().startsWith(QLatin1Char('@')))
                continue;
            const QRegularExpressionMatch m = layoutFieldRefRe().match(cell.text.trimmed());
            if (!m.hasMatch())
                continue;
            const bool main = !m.captured(1).isEmpty();
            const QString name = m.captured(2);
            const BoundTable *table = main ? rep.main.get() : rep.detail.get();
            // A missing field is recorded once, compared without letter case, and only when its
            // table is bound.
            if (table && table->indexOf(name) < 0 && !rep.missingFields.contains(name, Qt::CaseInsensitive))
                rep.missingFields.append(name);
            // Without a bound table the reference becomes empty text.
            if (fr.padding || !table) {
                cell.text.clear();
                continue;
            }
            const int idx = table->indexOf(name);
            // Main fields always read the first row.
            const int rec = main ? 0 : std::max(0, fr.record);
            cell.text = idx >= 0 && rec < int(table->rows.size())
                            ? layoutValueText(table->rows[size_t(rec)].value(idx))
                            : QString();
        }
    }

    // Formulas that do not depend on the page are computed once, in sheet order.
    for (int r = 1; r <= s.getRowCount(); ++r)
        for (int c = 1; c <= cols; ++c) {
            const QString &text = s.cell(r, c).text;
            if (!text.startsWith(QLatin1Char('=')))
                continue;
            // Page-dependent formulas keep their text; their positions go to pageCells for
            // evaluation per page.
            if (formulaDependsOnPage(text)) {
                rep.pageCells.emplace_back(r, c);
                continue;
            }
            // Results replace the formula text in sheet order. A later formula that refers to an
            // earlier cell reads its result, and one that refers to a later formula evaluates it
            // recursively.
            LayoutEvalContext ctx(rep, rep.rows[size_t(r - 1)].record);
            const QString result = layoutResultText(evaluateFormula(text, ctx).value);
            s.rowCells(r)[size_t(c - 1)].text = result;
        }
    s.setModified(false);
    return rep;
}

// An invalid id falls back to A4; the size is in pixels at 96 per inch, so A4 portrait is about
// 793.7 by 1122.5.
QSizeF paperSizePx(const PageSetup &page)
{
    QPageSize size(QPageSize::PageSizeId(page.paper));
    if (!size.isValid())
        size = QPageSize(QPageSize::A4);
    QSizeF mm = size.size(QPageSize::Millimeter);
    if (page.orientation == 1)
        mm.transpose();
    return mm * (96.0 / 25.4);
}

PageLayout paginate(const FilledReport &rep)
{
    PageLayout lay;
    const ReportSheet &s = rep.sheet;
    const PageSetup &pg = s.page();
    const double mmPx = 96.0 / 25.4;
    lay.pageSize = paperSizePx(pg);
    lay.printable = QRectF(pg.marginLeft * mmPx, pg.marginTop * mmPx,
                           lay.pageSize.width() - (pg.marginLeft + pg.marginRight) * mmPx,
                           lay.pageSize.height() - (pg.marginTop + pg.marginBottom) * mmPx);
    // When the margins leave less than 10 px in either direction, the whole page is used.
    if (lay.printable.width() < 10 || lay.printable.height() < 10)
        lay.printable = QRectF(QPointF(0, 0), lay.pageSize);
    lay.firstCol = 1;
    lay.lastCol = s.getColCount();
    double width = 0;
    for (int c = 1; c <= s.getColCount(); ++c)
        width += s.colWidth(c);
    // Scales down only, to fit the width; avail is in unscaled sheet pixels. Example: columns of
    // 1000 px on 700 px give scale 0.7 and avail height/0.7.
    lay.scale = width > lay.printable.width() ? lay.printable.width() / width : 1.0;
    const double avail = lay.printable.height() / lay.scale;

    std::vector<int> header, body, pre, footer;
    for (int r = 1; r <= s.getRowCount(); ++r) {
        switch (rep.rows[size_t(r - 1)].zone) {
        case ZoneCode: break;
        case ZoneHeader: header.push_back(r); break;
        case ZoneBody: body.push_back(r); break;
        case ZonePreFooter: pre.push_back(r); break;
        case ZoneFooter: footer.push_back(r); break;
        }
    }
    // Header, pre-footer and footer rows repeat on every page, so the body gets what is left, at
    // least 1 px.
    double fixed = 0;
    for (const auto *zone : {&header, &pre, &footer})
        for (int r : *zone)
            fixed += s.rowHeight(r);
    const double room = std::max(1.0, avail - fixed);
    const int perPage = pg.detailRowsPerPage;

    std::vector<std::vector<int>> slices(1);
    std::vector<std::vector<int>> sliceRecords(1);
    double used = 0;
    int recordsOnPage = 0;
    int lastRecord = -1;
    for (int r : body) {
        const FilledRow &fr = rep.rows[size_t(r - 1)];
        // A row starts a record when its record differs from the previous one; rows outside the
        // band (-1) never count.
        const bool newRecord = fr.record >= 0 && fr.record != lastRecord;
        const double h = s.rowHeight(r);
        // A new page starts before a row that does not fit or before a record past
        // detailRowsPerPage. A non-empty check means an oversized row still gets a page of its
        // own. A record's rows may split across pages by height.
        const bool full = used + h > room || (newRecord && perPage > 0 && recordsOnPage >= perPage);
        if (!slices.back().empty() && full) {
            slices.emplace_back();
            sliceRecords.emplace_back();
            used = 0;
            recordsOnPage = 0;
        }
        slices.back().push_back(r);
        used += h;
        if (newRecord) {
            ++recordsOnPage;
            lastRecord = fr.record;
            // Padding records count toward detailRowsPerPage but are not listed in the page's
            // records.
            if (!fr.padding)
                sliceRecords.back().push_back(fr.record);
        }
    }
    // Every page is header, slice, pre-footer and footer; with no body rows there is still one
    // page.
    for (size_t i = 0; i < slices.size(); ++i) {
        PageSlice page;
        page.rows = header;
        page.rows.insert(page.rows.end(), slices[i].begin(), slices[i].end());
        page.rows.insert(page.rows.end(), pre.begin(), pre.end());
        page.rows.insert(page.rows.end(), footer.begin(), footer.end());
        page.records = std::move(sliceRecords[i]);
        lay.pages.push_back(std::move(page));
    }
    return lay;
}

// The shown text: plain cells are formatted directly. A formula failing evaluation shows its error
// text unformatted, and a double is first turned into 15-digit text before formatting.
QString pageCellText(const FilledReport &rep, const PageLayout &layout, int page, int row, int col)
{
    const SheetCell &cell = rep.sheet.cell(row, col);
    if (!cell.text.startsWith(QLatin1Char('=')))
        return formatCellValue(cell.text, cell);
    LayoutEvalContext ctx(rep, rep.rows[size_t(row - 1)].record);
    ctx.layout = &layout;
    ctx.pageIndex = page;
    const FormulaResult res = evaluateFormula(cell.text, ctx);
    if (!res.ok)
        return res.value.toString();
    return formatCellValue(res.value.typeId() == QMetaType::Double ? QVariant(layoutResultText(res.value)) : res.value,
                           cell);
}

QVariant pageCellValue(const FilledReport &rep, const PageLayout &layout, int page, int row, int col)
{
    const SheetCell &cell = rep.sheet.cell(row, col);
    QVariant v;
    if (cell.text.startsWith(QLatin1Char('='))) {
        LayoutEvalContext ctx(rep, rep.rows[size_t(row - 1)].record);
        ctx.layout = &layout;
        ctx.pageIndex = page;
        const FormulaResult res = evaluateFormula(cell.text, ctx);
        v = res.value;
    } else {
        // numberKind 8 keeps plain cell text as text.
        v = cell.numberKind == 8 ? QVariant(cell.text) : layoutTextValue(cell.text);
    }
    // numberKind 8 also turns a formula's number into 15-digit text.
    if (cell.numberKind == 8 && v.typeId() == QMetaType::Double)
        return layoutResultText(v);
    // A date shown in the cell's time format goes out as that text.
    if (!cell.dateFormat.isEmpty()) {
        const QString shown = formatDateValue(v, cell.dateFormat);
        if (!shown.isEmpty())
            return shown;
    }
    return v;
}

} // namespace lwprint
