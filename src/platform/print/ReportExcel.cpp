/*
 * Turns a filled, paginated report into an XlsxSheet and writes it with writeXlsx. Page setup
 * margins are converted from millimetres to inches and column widths are copied. Each page's rows
 * are written one after another, with a page break before every page after the first. Merges are
 * kept only when all their rows lie on the page in order. Cell formats are shared through a cache
 * keyed by template position, and values come from pageCellValue.
 */
#include "platform/print/ReportExcel.h"

#include "platform/office/XlsxWriter.h"

#include <QHash>
#include <QPageSize>

#include <unordered_map>

namespace lwprint {

namespace {

// Drops alpha and packs the colour as 0xRRGGBB.
quint32 excelRgb(QRgb c)
{
    return quint32(qRed(c)) << 16 | quint32(qGreen(c)) << 8 | quint32(qBlue(c));
}

// Left and top borders come from the cell, right and bottom from bottomRight, so a merged block
// takes its outer edges from its corner cells. For an unmerged cell both arguments are the same
// cell.
lwoffice::XlsxFormat excelFormatOf(const SheetCell &cell, const SheetCell &bottomRight)
{
    lwoffice::XlsxFormat f;
    f.numFormat = excelNumberFormat(cell.numberKind, cell.decimals);
    f.fontName = cell.font.family;
    f.fontSize = cell.font.size;
    f.bold = cell.font.bold;
    f.italic = cell.font.italic;
    f.underline = cell.font.underline;
    f.hAlign = cell.hAlign;
    f.vAlign = cell.vAlign;
    f.wrap = cell.wrap;
    f.fontColor = excelRgb(cell.textColor);
    // A fully transparent background means no fill.
    f.hasBackColor = qAlpha(cell.backColor) != 0;
    f.backColor = excelRgb(cell.backColor);
    const CellBorder edges[4] = {cell.left, cell.top, bottomRight.right, bottomRight.bottom};
    for (int i = 0; i < 4; ++i) {
        f.border[size_t(i)] = edges[i].style;
        f.borderColor[size_t(i)] = excelRgb(edges[i].color);
    }
    return f;
}

} // namespace

// Example: kind 5 with 2 decimals gives "#,##0.00", kind 4 with 0 decimals gives "0%"; kinds not
// listed give the general format "".
QString excelNumberFormat(int kind, int decimals)
{
    const QString dec = decimals > 0 ? QStringLiteral(".") + QString(decimals, QLatin1Char('0')) : QString();
    switch (kind) {
    case 1: return QStringLiteral("0") + dec;
    case 4: return QStringLiteral("0") + dec + QStringLiteral("%");
    case 5: return QStringLiteral("#,##0") + dec;
    case 8: return QStringLiteral("@");
    default: return QString();
    }
}

bool exportExcelFile(const FilledReport &rep, const PageLayout &lay, const QString &path, QString *error)
{
    const ReportSheet &s = rep.sheet;
    lwoffice::XlsxSheet x;
    const PageSetup &pg = s.page();
    // The paper id goes through its QPageSize key text to Excel's paper index.
    x.paper = lwoffice::excelPaperIndex(QPageSize::key(QPageSize::PageSizeId(pg.paper)));
    x.landscape = pg.orientation == 1;
    // Millimetres to inches: 25.4 mm becomes 1.0.
    x.marginLeft = pg.marginLeft / 25.4;
    x.marginRight = pg.marginRight / 25.4;
    x.marginTop = pg.marginTop / 25.4;
    x.marginBottom = pg.marginBottom / 25.4;
    x.headerMargin = pg.headerMargin / 25.4;
    x.footerMargin = pg.footerMargin / 25.4;
    for (int c = 1; c <= s.getColCount(); ++c)
        x.colWidthsPx.push_back(s.colWidth(c));

    int out = 0;   // output row of the page's first row
    x.cells.reserve(size_t(s.getRowCount()) * size_t(std::max(1, s.getColCount())));
    QHash<qint64, int> formatOf;
    for (int p = 0; p < int(lay.pages.size()); ++p) {
        const PageSlice &page = lay.pages[size_t(p)];
        // Each break falls at the first output row of its page.
        if (p > 0)
            x.pageBreaks.push_back(out);
        // Header and footer rows repeat on every page, so the row map is rebuilt per page.
        std::unordered_map<int, int> outRow;   // sheet row -> output row
        for (size_t i = 0; i < page.rows.size(); ++i) {
            outRow[page.rows[i]] = out + int(i);
            x.rowHeightsPx.push_back(s.rowHeight(page.rows[i]));
        }
        // Merges whose rows are all on the page, one after the other.
        std::unordered_map<qint64, std::pair<int, int>> mergeOf;   // anchor cell -> (bottom row, right col)
        std::unordered_map<qint64, bool> covered;
        std::unordered_map<int, bool> mergedRows;
        for (const SheetRange &m : s.merges()) {
            const auto a = outRow.find(m.r1), b = outRow.find(m.r2);
            // Skipped when either end row is off the page, or when the output distance differs
            // from the sheet distance because the rows are not consecutive on the page. Example:
            // rows 5 and 6 at outputs 12 and 14 are skipped.
            if (a == outRow.end() || b == outRow.end() || b->second - a->second != m.r2 - m.r1)
                continue;
            x.merges.push_back(lwoffice::XlsxMerge{a->second, m.c1 - 1, b->second, m.c2 - 1});
            // Keys pack the row above bit 20 and the column below it.
            mergeOf[(qint64(m.r1) << 20) | m.c1] = {m.r2, m.c2};
            for (int r = m.r1; r <= m.r2; ++r) {
                mergedRows[r] = true;
                for (int c = m.c1; c <= m.c2; ++c)
                    if (r != m.r1 || c != m.c1)
                        covered[(qint64(r) << 20) | c] = true;
            }
        }
        for (size_t i = 0; i < page.rows.size(); ++i) {
            const int r = page.rows[i];
            // Rows without any merge skip the merge lookups.
            const bool rowHasMerge = mergedRows.count(r) > 0;
            const std::vector<SheetCell> &cells = s.rowCells(r);
            for (int c = 1; c <= s.getColCount(); ++c) {
                // rowCells is indexed by column minus 1.
                const SheetCell &cell = cells[size_t(c - 1)];
                const qint64 key = (qint64(r) << 20) | c;
                const auto m = rowHasMerge ? mergeOf.find(key) : mergeOf.end();
                const SheetCell &br = m != mergeOf.end() ? s.cell(m->second.first, m->second.second) : cell;
                const bool isCovered = rowHasMerge && covered.count(key) > 0;
                // Empty default cells are left out, but covered cells are always written so the
                // merged block keeps its format.
                if (!isCovered && cell.text.isEmpty() && cell.isDefault())
                    continue;
                lwoffice::XlsxCell xc;
                xc.row = out + int(i);
                xc.col = c - 1;
                // Cells filled from one template cell share its style: look the format up once.
                const int tRow = rep.rows[size_t(r - 1)].templateRow;
                const int brRow = m != mergeOf.end() ? rep.rows[size_t(m->second.first - 1)].templateRow : tRow;
                // The key packs the template row at bit 40, the bottom-right template row at bit
                // 20, the column at bit 1 and the covered flag at bit 0. Every repeat of a band
                // row thus reuses one format.
                const qint64 styleKey = (qint64(tRow) << 40) | (qint64(brRow) << 20) | (qint64(c) << 1) | (isCovered ? 1 : 0);
                const auto known = formatOf.constFind(styleKey);
                if (known != formatOf.constEnd()) {
                    xc.format = *known;
                } else {
                    xc.format = x.addFormat(excelFormatOf(cell, br));
                    formatOf.insert(styleKey, xc.format);
                }
                // Covered cells carry a format but never a value.
                if (!isCovered && !cell.text.isEmpty())
                    xc.value = pageCellValue(rep, lay, p, r, c);
                x.cells.push_back(std::move(xc));
            }
        }
        // The next page starts below this one's rows.
        out += int(page.rows.size());
    }
    return lwoffice::writeXlsx(path, x, error);
}

} // namespace lwprint
