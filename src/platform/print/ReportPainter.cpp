/*
 * Paints filled, paginated reports onto any paint device and sends them to a printer or a PDF
 * file. printReport and exportPdf set the paper on their device and hand it to painterRun, which
 * walks the chosen pages and calls paintReportPage for each. paintReportPage lays out column edges
 * and row positions for that page, clips merged ranges to the rows present, and draws each cell
 * through paintSheetCell and paintCellBorders. Finance grids, Code 128 bar codes built by
 * code128Modules and embedded pictures have their own painters. Sizes stay in design pixels until
 * converted with the device's logical DPI and the layout's scale.
 */
#include "platform/print/ReportPainter.h"

#include "platform/os/FileSave.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace lwprint {

namespace {

// Code 128 symbols 0..105 as bar and space widths (bar first); the stop symbol has seven.
const char *const kCode128Patterns[] = {
    "212222", "222122", "222221", "121223", "121322", "131222", "122213", "122312", "132212", "221213",
    "221312", "231212", "112232", "122132", "122231", "113222", "123122", "123221", "223211", "221132",
    "221231", "213212", "223112", "312131", "311222", "321122", "321221", "312212", "322112", "322211",
    "212123", "212321", "232121", "111323", "131123", "131321", "112313", "132113", "132311", "211313",
    "231113", "231311", "112133", "112331", "132131", "113123", "113321", "133121", "313121", "211331",
    "231131", "213113", "213311", "213131", "311123", "311321", "331121", "312113", "312311", "332111",
    "314111", "221411", "431111", "111224", "111422", "121124", "121421", "141122", "141221", "112214",
    "112412", "122114", "122411", "142112", "142211", "241211", "221114", "413111", "241112", "134111",
    "111242", "121142", "121241", "114212", "124112", "124211", "411212", "421112", "421211", "212141",
    "214121", "412121", "111143", "111341", "131141", "114113", "114311", "411113", "411311", "113141",
    "114131", "311141", "411131", "211412", "211214", "211232"};
// Appended after the check symbol; its seven widths sum to 13 modules.
const char *const kCode128Stop = "2331112";

// Maps the sheet's border style codes to pen dashes: 3 to 6 are the dotted and dashed kinds. Every
// other code draws solid, including the thick styles 1 and 2 that painterEdge widens.
Qt::PenStyle painterPenStyle(int style)
{
    switch (style) {
    case 3: return Qt::DotLine;
    case 4: return Qt::DashLine;
    case 5: return Qt::DashDotLine;
    case 6: return Qt::DashDotDotLine;
    default: return Qt::SolidLine;
    }
}

// Draws one border edge from a to z, and nothing for a negative style. Styles 1 and 2 are 2 and 3
// design pixels thick and the others 1, all scaled by k and never below half a device pixel.
// Square caps close the gap where two edges meet at a corner.
void painterEdge(QPainter &p, const CellBorder &b, QPointF a, QPointF z, double k)
{
    if (b.style < 0)
        return;
    const double w = (b.style == 1 ? 2.0 : b.style == 2 ? 3.0 : 1.0) * k;
    QPen pen(QColor::fromRgba(b.color), std::max(w, 0.5), painterPenStyle(b.style));
    pen.setCapStyle(Qt::SquareCap);
    p.setPen(pen);
    p.drawLine(a, z);
}

// Decides the default alignment. After trimming, dropping thousands commas and one trailing
// percent sign, the rest must parse as a double: "1,234.5%" counts as numeric, while an empty or
// blank text does not.
bool painterLooksNumeric(const QString &text)
{
    bool ok = false;
    QString t = text.trimmed();
    t.remove(QLatin1Char(','));
    if (t.endsWith(QLatin1Char('%')))
        t.chop(1);
    t.toDouble(&ok);
    return ok && !t.isEmpty();
}

// The point size follows the layout scale but stays at least 1 point, so a heavily shrunk sheet
// still gets a drawable font.
QFont painterFont(const SheetFont &f, double scale)
{
    QFont font(f.family);
    font.setPointSizeF(std::max(1.0, f.size * scale));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    // Without shaping every glyph is the font's own for its character, so PDF text stays searchable
    // (shaped alternates of the CJK fonts' digits have no character to map back to).
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// The heads of a CellFinanceHead cell, one character per slot; kFinanceSlots must equal their
// count.
const char16_t *const kFinanceDigits = u"亿千百十万千百十元角分";
const int kFinanceSlots = 11;

// Draws the cell as kFinanceSlots equal columns separated by grey rules. A head cell shows one
// heading character per column. An amount cell shows the magnitude in hundredths, rounded,
// right-aligned one digit per column: 1,234.5 becomes 123450 and fills the last six slots. Digits
// beyond eleven drop off at the left, and text that does not parse leaves every slot blank.
void painterFinance(QPainter &p, const SheetCell &cell, const QRectF &r, const QString &text, double k)
{
    const double w = r.width() / kFinanceSlots;
    QString digits;
    if (cell.cellType == CellFinanceAmount && !text.trimmed().isEmpty()) {
        QString t = text.trimmed();
        t.remove(QLatin1Char(','));
        bool ok = false;
        const double v = t.toDouble(&ok);
        if (ok)
            digits = QString::number(std::llround(std::fabs(v) * 100));
    }
    p.setPen(QPen(QColor(180, 180, 180), std::max(0.5, k * 0.5)));
    for (int i = 1; i < kFinanceSlots; ++i)
        p.drawLine(QPointF(r.left() + i * w, r.top()), QPointF(r.left() + i * w, r.bottom()));
    p.setPen(QColor::fromRgba(cell.textColor));
    for (int i = 0; i < kFinanceSlots; ++i) {
        const QRectF slot(r.left() + i * w, r.top(), w, r.height());
        QString ch;
        if (cell.cellType == CellFinanceHead) {
            ch = QString(QChar(kFinanceDigits[i]));
        } else {
            const int fromRight = kFinanceSlots - 1 - i;
            if (fromRight < digits.size())
                ch = digits.at(digits.size() - 1 - fromRight);
        }
        p.drawText(slot, Qt::AlignCenter, ch);
    }
}

// Scales the symbol to the rect: one module is the rect's width divided by all the modules plus
// ten quiet modules on each side. Bars and spaces alternate, starting with a bar. The bottom
// strip, at most 30% of the height and 14 design pixels, holds the readable text. Text that
// code128Modules cannot encode draws nothing.
void painterBarCode(QPainter &p, const QRectF &r, const QString &text, double k)
{
    const std::vector<int> modules = code128Modules(text);
    if (modules.empty())
        return;
    int total = 0;
    for (int m : modules)
        total += m;
    const double quiet = 10;   // modules of blank on each side
    const double unit = r.width() / (total + 2 * quiet);
    const double textH = std::min(r.height() * 0.3, 14.0 * k);
    double x = r.left() + quiet * unit;
    bool bar = true;
    for (int m : modules) {
        if (bar)
            p.fillRect(QRectF(x, r.top() + 1, m * unit, r.height() - textH - 2), Qt::black);
        x += m * unit;
        bar = !bar;
    }
    p.drawText(QRectF(r.left(), r.bottom() - textH, r.width(), textH), Qt::AlignCenter, text);
}

} // namespace

// Encodes text as Code 128 module widths. An even-length, all-digit text uses start code 105 with
// one symbol per digit pair. Any other text uses start code 104 with one symbol per character
// (code = character - 32). A character outside 32..127 makes the whole result empty.
std::vector<int> code128Modules(const QString &text)
{
    if (text.isEmpty())
        return {};
    std::vector<int> codes;
    bool allDigits = !text.isEmpty() && text.size() % 2 == 0;
    for (QChar ch : text)
        allDigits = allDigits && ch.unicode() >= '0' && ch.unicode() <= '9';
    if (allDigits) {
        codes.push_back(105);
        for (int i = 0; i < text.size(); i += 2)
            codes.push_back(text.mid(i, 2).toInt());
    } else {
        codes.push_back(104);
        for (QChar ch : text) {
            const int u = ch.unicode();
            if (u < 32 || u > 127)
                return {};
            codes.push_back(u - 32);
        }
    }
    // The check symbol is the start code plus each symbol's code times its position, modulo 103.
    // For "1234" the codes 105, 12 and 34 give 105 + 12 + 68 = 185, so the check is 82.
    int check = codes[0];
    for (size_t i = 1; i < codes.size(); ++i)
        check += int(i) * codes[i];
    codes.push_back(check % 103);
    std::vector<int> modules;
    for (int c : codes)
        for (const char *s = kCode128Patterns[c]; *s; ++s)
            modules.push_back(*s - '0');
    for (const char *s = kCode128Stop; *s; ++s)
        modules.push_back(*s - '0');
    return modules;
}

// Paints one cell's content into r: the background only when its alpha is non-zero, then the
// content by cell type. Text is padded 2k at each side and clipped to r, so the caller sets how
// far text may spread by the rect it passes. With hAlign 0, numeric-looking text aligns right and
// other text left; vAlign 1 is top, 3 is bottom and anything else centres. Pictures keep their
// aspect ratio and are centred.
void paintSheetCell(QPainter &p, const SheetCell &cell, const QRectF &r, const QString &text, double k,
                    double fontScale)
{
    if (qAlpha(cell.backColor) != 0)
        p.fillRect(r, QColor::fromRgba(cell.backColor));
    p.setFont(painterFont(cell.font, fontScale));
    p.setPen(QColor::fromRgba(cell.textColor));
    const double pad = 2 * k;
    const QRectF inner = r.adjusted(pad, 0, -pad, 0);
    switch (cell.cellType) {
    case CellFinanceHead:
    case CellFinanceAmount:
        painterFinance(p, cell, r, text, k);
        break;
    case CellBarCode:
        painterBarCode(p, r.adjusted(pad, pad, -pad, -pad), text, k);
        break;
    case CellPicture: {
        QImage img = QImage::fromData(cell.picture);
        if (!img.isNull()) {
            const QSizeF sz = QSizeF(img.size()).scaled(r.size(), Qt::KeepAspectRatio);
            p.drawImage(QRectF(r.center() - QPointF(sz.width() / 2, sz.height() / 2), sz), img);
        }
        break;
    }
    default: {
        if (text.isEmpty())
            break;
        int flags = 0;
        switch (cell.hAlign) {
        case 1: flags |= Qt::AlignLeft; break;
        case 2: flags |= Qt::AlignHCenter; break;
        case 3: flags |= Qt::AlignRight; break;
        default: flags |= painterLooksNumeric(text) ? Qt::AlignRight : Qt::AlignLeft; break;
        }
        flags |= cell.vAlign == 1 ? Qt::AlignTop : cell.vAlign == 3 ? Qt::AlignBottom : Qt::AlignVCenter;
        if (cell.wrap)
            flags |= Qt::TextWrapAnywhere;
        p.save();
        p.setClipRect(r, Qt::IntersectClip);
        p.drawText(inner, flags, text);
        p.restore();
        break;
    }
    }
    // A slash of 1 runs from top-left to bottom-right; any other non-zero value runs from
    // bottom-left to top-right.
    if (cell.slash) {
        p.setPen(QPen(QColor::fromRgba(cell.textColor), std::max(0.5, k)));
        if (cell.slash == 1)
            p.drawLine(r.topLeft(), r.bottomRight());
        else
            p.drawLine(r.bottomLeft(), r.topRight());
    }
}

// For a merged range tl and br are its corner cells, so the outer edges come from them; for a
// single cell both are that cell.
void paintCellBorders(QPainter &p, const SheetCell &tl, const SheetCell &br, const QRectF &rect, double k)
{
    painterEdge(p, tl.top, rect.topLeft(), rect.topRight(), k);
    painterEdge(p, tl.left, rect.topLeft(), rect.bottomLeft(), k);
    painterEdge(p, br.bottom, rect.bottomLeft(), rect.bottomRight(), k);
    painterEdge(p, br.right, rect.topRight(), rect.bottomRight(), k);
}

// Draws page `page` with its top-left at the printable area's corner; a page out of range draws
// nothing. kx and ky convert design pixels to device pixels at the layout scale, and k, the
// smaller of the two, sizes pens and padding.
void paintReportPage(QPainter &p, const FilledReport &rep, const PageLayout &lay, int page, double dpiX,
                     double dpiY)
{
    if (page < 0 || page >= int(lay.pages.size()))
        return;
    const ReportSheet &s = rep.sheet;
    const PageSlice &slice = lay.pages[size_t(page)];
    const double kx = devicePerDesign(dpiX) * lay.scale, ky = devicePerDesign(dpiY) * lay.scale;
    const double k = std::min(kx, ky);
    const QPointF origin(lay.printable.left() * devicePerDesign(dpiX), lay.printable.top() * devicePerDesign(dpiY));

    // colX[c] is the left edge of column c and colX[c + 1] its right edge, so the vector needs
    // colCount + 2 entries; entry 0 is unused.
    std::vector<double> colX(size_t(s.getColCount() + 2), origin.x());
    for (int c = 1; c <= s.getColCount(); ++c)
        colX[size_t(c + 1)] = colX[size_t(c)] + s.colWidth(c) * kx;
    // Holds only the rows on this page, which is how the merge pass below finds the visible part
    // of each range.
    std::unordered_map<int, std::pair<double, double>> rowY;   // sheet row -> top, bottom
    double y = origin.y();
    for (int r : slice.rows) {
        const double h = s.rowHeight(r) * ky;
        rowY[r] = {y, y + h};
        y += h;
    }

    // Merges on this page: the part of each range whose rows are on it; the first such row is its anchor.
    struct PageMerge { SheetRange range; int anchorRow; QRectF rect; };
    std::vector<PageMerge> merges;
    std::unordered_map<qint64, int> mergeAt;   // (row, col) -> index in merges
    // A range crossing a page break gets a rect over only its rows on this page. Its content still
    // comes from the range's top-left cell, so the text repeats on each page the range reaches.
    for (const SheetRange &m : s.merges()) {
        int first = 0, last = 0;
        for (int r = m.r1; r <= m.r2; ++r)
            if (rowY.count(r)) {
                if (!first)
                    first = r;
                last = r;
            }
        if (!first)
            continue;
        const QRectF rect(QPointF(colX[size_t(m.c1)], rowY[first].first),
                          QPointF(colX[size_t(m.c2 + 1)], rowY[last].second));
        merges.push_back(PageMerge{m, first, rect});
        // The packed key (row << 20 | col) stays unique only while columns are below 2^20.
        for (int r = first; r <= last; ++r)
            for (int c = m.c1; c <= m.c2; ++c)
                mergeAt[(qint64(r) << 20) | c] = int(merges.size() - 1);
    }

    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    for (int r : slice.rows) {
        const auto [top, bottom] = rowY[r];
        // Zero-height rows are skipped here and zero-width columns below, so hidden rows and
        // columns print nothing.
        if (bottom - top <= 0)
            continue;
        for (int c = 1; c <= s.getColCount(); ++c) {
            const auto it = mergeAt.find((qint64(r) << 20) | c);
            QRectF rect(QPointF(colX[size_t(c)], top), QPointF(colX[size_t(c + 1)], bottom));
            int cr = r, cc = c;
            const SheetCell *edges = &s.cell(r, c);
            if (it != mergeAt.end()) {
                const PageMerge &m = merges[size_t(it->second)];
                // A merge's cells other than its anchor lie inside the anchor's rect, so they are
                // skipped.
                if (r != m.anchorRow || c != m.range.c1)
                    continue;
                rect = m.rect;
                cr = m.range.r1;
                cc = m.range.c1;
            }
            if (rect.width() <= 0)
                continue;
            const SheetCell &cell = s.cell(cr, cc);
            const QString text = pageCellText(rep, lay, page, cr, cc);
            QRectF textRect = rect;
            // A text too long for its cell runs on over the empty cells beside it, as in a spreadsheet:
            // to the right of a left-aligned text, to the left of a right-aligned one, both ways from a
            // centred one. A wrapping cell whose lines would not fit its row's height is shown on one
            // line the same way, rather than as lines cut in half.
            bool oneLine = false;
            // Resolved the same way paintSheetCell resolves it: 1 is left, 3 is right, and
            // anything else spreads both ways.
            const int align = cell.hAlign != 0 ? cell.hAlign : painterLooksNumeric(text) ? 3 : 1;
            // A neighbour is free when it lies on the sheet, belongs to no merge and has empty
            // text in the filled sheet.
            const auto isFree = [&](int n) {
                return n >= 1 && n <= s.getColCount() && !mergeAt.count((qint64(r) << 20) | n)
                       && s.cell(r, n).text.isEmpty();
            };
            // Measured only where it can matter: a wrapping cell, or one with a free neighbour to run into.
            if (it == mergeAt.end() && cell.cellType == CellNormal && !text.isEmpty()
                && (cell.wrap || (align != 3 && isFree(c + 1)) || (align != 1 && isFree(c - 1)))) {
                p.setFont(painterFont(cell.font, lay.scale));
                const QFontMetricsF fm(p.font(), p.device());
                // The needed width includes the 2k padding on both sides.
                const double need = fm.horizontalAdvance(text) + 4 * k;
                // Non-wrapping text always runs on. Wrapping text runs on only when it is wider
                // than the cell and its wrapped lines are taller than the row, with half a pixel
                // of slack.
                oneLine = !cell.wrap
                          || (need > rect.width()
                              && fm.boundingRect(rect.adjusted(2 * k, 0, -2 * k, 0), Qt::TextWrapAnywhere, text).height()
                                     > rect.height() + 0.5);
                int right = c, left = c;
                // Example: a left-aligned text needing 150 in a 100-wide cell, with a free 80-wide
                // right neighbour, grows to 180 and stops. Right-aligned text grows left. Centred
                // text tries right, then left, each round until it is wide enough or blocked.
                while (oneLine && textRect.width() < need) {
                    const bool growRight = align != 3 && isFree(right + 1);
                    const bool growLeft = align != 1 && isFree(left - 1);
                    if (!growRight && !growLeft)
                        break;
                    if (growRight)
                        textRect.setRight(colX[size_t(++right + 1)]);
                    if (growLeft && textRect.width() < need)
                        textRect.setLeft(colX[size_t(--left)]);
                }
            }
            // When the text spreads or a wrapping cell is flattened, the background fills only the
            // cell's own rect. The text is then painted from a copy with no borders, background or
            // wrap into the wider rect. Borders are still drawn around the cell itself.
            if (textRect != rect || (oneLine && cell.wrap)) {
                SheetCell plain = cell;
                plain.left = plain.top = plain.right = plain.bottom = CellBorder{};
                plain.backColor = 0;
                plain.wrap = false;
                if (qAlpha(cell.backColor) != 0)
                    p.fillRect(rect, QColor::fromRgba(cell.backColor));
                paintSheetCell(p, plain, textRect, text, k, lay.scale);
            } else {
                paintSheetCell(p, cell, rect, text, k, lay.scale);
            }
            // Borders: the top-left cell's top and left, the bottom-right cell's bottom and right.
            const SheetCell *br = edges;
            if (it != mergeAt.end()) {
                const PageMerge &m = merges[size_t(it->second)];
                br = &s.cell(m.range.r2, m.range.c2);
                edges = &cell;
            }
            paintCellBorders(p, *edges, *br, rect, k);
        }
    }
    // Free pictures print on the first page, placed from the first printed row.
    if (page == 0) {
        // Picture positions are measured on the whole sheet, whose leading code rows never print,
        // so the height of those rows is subtracted from each picture's y.
        double codeH = 0;
        for (int r = 1; r <= s.getRowCount() && rep.rows[size_t(r - 1)].zone == ZoneCode; ++r)
            codeH += s.rowHeight(r);
        for (const SheetPicture &pic : s.pictures()) {
            const QImage img = QImage::fromData(pic.png);
            if (img.isNull())
                continue;
            p.drawImage(QRectF(origin.x() + pic.x * kx, origin.y() + (pic.y - codeH) * ky, pic.width * kx,
                               pic.height * ky),
                        img);
        }
    }
    p.restore();
}

namespace {

// The paper comes from the page setup's size code, falling back to A4 when Qt does not recognise
// it; orientation 1 is landscape. Margins are zero because paintReportPage offsets everything by
// the layout's printable rect itself.
QPageLayout painterPageLayout(const PageSetup &pg)
{
    QPageSize size(QPageSize::PageSizeId(pg.paper));
    if (!size.isValid())
        size = QPageSize(QPageSize::A4);
    return QPageLayout(size, pg.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

// Prints pages from..to, 1-based and inclusive, with 0 meaning the first or last page; `to` is
// clamped to the page count. From 2 to 5 on a three-page report prints indices 1 and 2. newPage
// runs between pages; if it fails, the painter is ended and false is returned. Otherwise the
// result of ending the painter is the result.
bool painterRun(QPaintDevice &device, const FilledReport &rep, const PageLayout &lay, int from, int to,
                const std::function<bool()> &newPage, QString *error)
{
    QPainter p;
    if (!p.begin(&device)) {
        if (error)
            *error = QStringLiteral("无法开始打印输出");
        return false;
    }
    const int first = from > 0 ? from - 1 : 0;
    const int last = to > 0 ? std::min(to, int(lay.pages.size())) - 1 : int(lay.pages.size()) - 1;
    for (int i = first; i <= last; ++i) {
        if (i > first && !newPage()) {
            if (error)
                *error = QStringLiteral("打印输出中断");
            p.end();
            return false;
        }
        paintReportPage(p, rep, lay, i, device.logicalDpiX(), device.logicalDpiY());
    }
    return p.end();
}

} // namespace

bool printReport(const FilledReport &rep, const PageLayout &lay, QPrinter &printer, QString *error, int fromPage,
                 int toPage)
{
    // Full-page mode puts the painter's origin at the paper corner, matching the zero margins.
    printer.setFullPage(true);
    printer.setPageLayout(painterPageLayout(rep.sheet.page()));
    if (!painterRun(printer, rep, lay, fromPage, toPage, [&printer] { return printer.newPage(); }, error)) {
        // When the printer itself reports an error state, a message naming the printer replaces
        // painterRun's.
        if (error && printer.printerState() == QPrinter::Error)
            *error = QStringLiteral("打印机【%1】无法打印").arg(printer.printerName());
        return false;
    }
    return true;
}

bool exportPdf(const FilledReport &rep, const PageLayout &lay, const QString &path, QString *error)
{
    // The PDF is rendered into memory, and the file save runs only after rendering succeeds, so a
    // failed render never touches path.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter pdf(&buffer);
        // 600 dots per inch, which paintReportPage receives as the device's logical DPI for
        // converting design pixels.
        pdf.setResolution(600);
        pdf.setCreator(QStringLiteral("Ledgerwyn"));
        pdf.setPageLayout(painterPageLayout(rep.sheet.page()));
        if (!painterRun(pdf, rep, lay, 0, 0, [&pdf] { return pdf.newPage(); }, error))
            return false;
    }
    // The writer has gone out of scope by here, so the buffer holds the whole document.
    const lw::FileSaveResult res = lw::saveFileWhole(path, buffer.data());
    if (!res) {
        if (error)
            *error = res.error;
        return false;
    }
    return true;
}

} // namespace lwprint
