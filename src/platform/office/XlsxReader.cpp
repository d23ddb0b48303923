/*
 * Reads .xlsx packages with minizip, streaming each XML part through XrPartStream in 64 KiB pieces
 * so no part is inflated whole. XlsxReader::open follows the package relations to the workbook
 * part and its relations. From there it collects the sheet list, defined names, the 1904 date
 * flag, the shared strings, and which cellXfs styles show dates, zero-padded codes or custom shown
 * formats. readSheet must come after a successful open: it streams one sheet part, turns each cell
 * into a QVariant using that collected state, and hands whole rows to a sink while optionally
 * gathering layout into XlsxSheetLook. xlsxShownNumber renders a number under a format code, and
 * the .xls reader uses it too.
 */
#include "platform/office/XlsxReader.h"

#include <QDate>
#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QSet>
#include <QXmlStreamReader>

#include <unzip.h>

#include <cmath>

namespace lwoffice {

namespace {

// Each feed() inflates at most 1 << 16 = 65536 bytes of the current part.
constexpr int kXrChunk = 1 << 16;

QString xrNotWorkbook(const QString &path)
{
    return QStringLiteral("文件【%1】不是Excel工作簿(.xlsx)，或已加密、已损坏").arg(QDir::toNativeSeparators(path));
}

// One part of the package, inflated chunk by chunk into an XML reader.
class XrPartStream {
public:
    // The zip handle is borrowed. The destructor closes only the part this stream opened, never
    // the archive.
    XrPartStream(unzFile zip) : m_zip(zip) {}
    ~XrPartStream()
    {
        if (m_open)
            unzCloseCurrentFile(m_zip);
    }
    bool open(const QString &part)
    {
        // The final argument 2 asks minizip for a case-insensitive name match.
        if (unzLocateFile(m_zip, part.toUtf8().constData(), 2) != UNZ_OK)
            return false;
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return false;
        m_open = true;
        return true;
    }
    // The next token; more data is inflated when the reader runs dry.
    QXmlStreamReader::TokenType next()
    {
        for (;;) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            // An incremental QXmlStreamReader reports PrematureEndOfDocumentError when its buffer
            // runs out. The loop then inflates more and reads the same token again. Once the part
            // has ended, the error goes back to the caller as Invalid.
            if (t == QXmlStreamReader::Invalid && xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && !m_eof) {
                feed();
                continue;
            }
            return t;
        }
    }
    // True after a decompression error or any XML error. The callers check it only after their
    // read loop has ended.
    bool failed() const { return m_readError || (xml.hasError() && xml.error() != QXmlStreamReader::NoError); }
    QString reason() const { return m_readError ? QStringLiteral("压缩数据已损坏或不完整") : xml.errorString(); }
    QXmlStreamReader xml;

private:
    void feed()
    {
        QByteArray buf(kXrChunk, '\0');
        // unzReadCurrentFile returns the number of bytes inflated: negative on a zip error, 0 at
        // the end of the part.
        const int n = unzReadCurrentFile(m_zip, buf.data(), unsigned(buf.size()));
        if (n < 0) {
            m_readError = true;
            m_eof = true;
            xml.addData(QByteArray("\x01")); // makes the reader fail instead of waiting for more
            return;
        }
        if (n == 0) {
            m_eof = true;
            // Let the reader see the end: a document that stops short fails now.
            xml.addData(QByteArray());
            return;
        }
        buf.truncate(n);
        xml.addData(buf);
    }
    unzFile m_zip;
    bool m_open = false;
    bool m_eof = false;
    bool m_readError = false;
};

// Builtin number formats that show dates or times (the Chinese ones included).
bool xrBuiltinDateFormat(int id)
{
    // Checked against the numFmtId of each cellXfs record. Ids in these ranges count as dates even
    // when the styles part has no numFmt record for them.
    return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
}

// Looks for a date or time letter outside quotes, brackets and escaped characters, stopping at the
// first ';'. "[Red]0.00" gives false because "Red" is inside brackets, "0\"d\"" gives false
// because the d is quoted, and "yyyy/m/d" gives true at its first 'y'.
bool xrCustomDateFormat(const QString &code)
{
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar ch = code.at(i);
        if (ch == u'"') {
            quoted = !quoted;
            continue;
        }
        if (quoted)
            continue;
        if (ch == u'\\') {
            ++i;
            continue;
        }
        if (ch == u'[') {
            bracket = true;
            continue;
        }
        if (ch == u']') {
            bracket = false;
            continue;
        }
        if (bracket)
            continue;
        const QChar l = ch.toLower();
        if (l == u'y' || l == u'd' || l == u'h' || l == u's' || l == u'm')
            return true;
        if (ch == u';')
            break; // the positive section decides
    }
    return false;
}

QString xrDateText(double serial, bool date1904)
{
    const double days = std::floor(serial);
    const double frac = serial - days;
    const QDate base = date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30);
    // The day fraction is rounded to whole seconds, and a round-up to 86400 carries into the date.
    // For example, 2.9999999 gives secs 86400, time 00:00:00 and the date base + 3.
    const qint64 secs = qint64(std::llround(frac * 86400.0));
    const QTime time = QTime(0, 0).addSecs(int(secs % 86400));
    const QDate date = base.addDays(qint64(days) + secs / 86400);
    // In the 1900 system a value below 1 is a time alone, so 0.5 gives "12:00:00".
    if (!date1904 && serial < 1.0)
        return time.toString(QStringLiteral("HH:mm:ss"));
    if (secs % 86400 == 0)
        return date.toString(QStringLiteral("yyyy-MM-dd"));
    return date.toString(QStringLiteral("yyyy-MM-dd")) + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
}

// One token of a number format: a literal, or a placeholder run (digits, a date or time part).
struct XrFmtToken {
    // Digits gathers a run of 0, #, ?, '.' and ','; Date gathers one repeated letter, such as
    // "yyyy", stored in lower case.
    enum Kind { Literal, Digits, Date } kind = Literal;
    QString text;
};

} // namespace

QString xlsxShownNumber(double v, const QString &code, bool date1904)
{
    // An empty result means there is no shown text, and callers then keep the number.
    if (!std::isfinite(v) || code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0
        || code == QLatin1String("@"))
        return {};
    // The section for the value's sign: the second for a negative number when there is one (shown without
    // its minus), else the first; a third (zero) or fourth (text) section is not needed for a shown code.
    QStringList sections;
    {
        QString cur;
        bool quoted = false;
        // Splits at ';' outside quotes. A backslash and the character after it stay together, so
        // "\;" remains inside its section.
        for (int i = 0; i < code.size(); ++i) {
            const QChar ch = code.at(i);
            if (ch == u'"')
                quoted = !quoted;
            if (ch == u'\\' && !quoted && i + 1 < code.size()) {
                cur += ch;
                cur += code.at(++i);
                continue;
            }
            if (ch == u';' && !quoted) {
                sections.append(cur);
                cur.clear();
                continue;
            }
            cur += ch;
        }
        sections.append(cur);
    }
    QString section = sections.first();
    bool minus = v < 0;
    // For example, "0;(0)" with -5 uses "(0)" and gives "(5)": that section shows the sign in its
    // own way, so the minus is dropped. An empty second section falls back to the first and keeps
    // the minus.
    if (v < 0 && sections.size() > 1 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        minus = false;
    }
    // Tokens: quoted texts, escaped characters, brackets (colours, locales, conditions) left out.
    std::vector<XrFmtToken> tokens;
    bool hasDigits = false, hasDate = false, percent = false;
    for (int i = 0; i < section.size(); ++i) {
        const QChar ch = section.at(i);
        const QChar l = ch.toLower();
        if (ch == u'"') {
            const qsizetype end = section.indexOf(u'"', i + 1);
            tokens.push_back({XrFmtToken::Literal, section.mid(i + 1, (end < 0 ? section.size() : end) - i - 1)});
            // An unclosed quote takes the rest of the section as literal text and ends the scan.
            i = end < 0 ? int(section.size()) : int(end);
        } else if (ch == u'\\' && i + 1 < section.size()) {
            tokens.push_back({XrFmtToken::Literal, section.mid(++i, 1)});
        } else if (ch == u'[') {
            const qsizetype end = section.indexOf(u']', i);
            if (end < 0)
                return {};
            // Bracketed parts such as colours, locale tags and conditions are dropped.
            // Elapsed-time counters give an empty result, and so does an unclosed '['.
            const QString inner = section.mid(i + 1, end - i - 1).toLower();
            if (inner == QLatin1String("h") || inner == QLatin1String("hh") || inner == QLatin1String("m")
                || inner == QLatin1String("mm") || inner == QLatin1String("s") || inner == QLatin1String("ss"))
                return {}; // elapsed time: not a shown code
            i = int(end);
        } else if (ch == u'_' || ch == u'*') {
            ++i; // a padding character: its width only
            if (ch == u'_')
                tokens.push_back({XrFmtToken::Literal, QStringLiteral(" ")});
        } else if (ch == u'0' || ch == u'#' || ch == u'?' || ch == u'.' || ch == u',') {
            // A '.' or ',' joins the current digit run. Outside a run it starts a new Digits run
            // unless a date letter came earlier, so the dots in "yyyy.mm.dd" stay literals.
            if (!tokens.empty() && tokens.back().kind == XrFmtToken::Digits)
                tokens.back().text += ch;
            else if (ch == u'.' || ch == u',')
                tokens.push_back({hasDate ? XrFmtToken::Literal : XrFmtToken::Digits, QString(ch)});
            else
                tokens.push_back({XrFmtToken::Digits, QString(ch)});
            hasDigits = hasDigits || ch == u'0' || ch == u'#' || ch == u'?';
        } else if (l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's') {
            // Repeats of the same letter extend one token, so "mmdd" becomes "mm" and "dd", while
            // "mdm" becomes three tokens.
            if (!tokens.empty() && tokens.back().kind == XrFmtToken::Date && tokens.back().text.at(0).toLower() == l)
                tokens.back().text += l;
            else
                tokens.push_back({XrFmtToken::Date, QString(l)});
            hasDate = true;
        } else if (l == u'e' && i + 1 < section.size() && (section.at(i + 1) == u'+' || section.at(i + 1) == u'-')) {
            return {}; // scientific: shown in general form
        } else if (ch == u'%') {
            percent = true;
            tokens.push_back({XrFmtToken::Literal, QStringLiteral("%")});
        } else if (l == u'a' && section.mid(i, 5).compare(QLatin1String("AM/PM"), Qt::CaseInsensitive) == 0) {
            return {}; // a twelve-hour clock: left to the plain date text
        } else if (ch == u'@') {
            return {};
        } else {
            tokens.push_back({XrFmtToken::Literal, QString(ch)});
        }
    }
    if (hasDate) {
        const double days = std::floor(v);
        const qint64 secs = qint64(std::llround((v - days) * 86400.0));
        const QDate date = (date1904 ? QDate(1904, 1, 1) : QDate(1899, 12, 30)).addDays(qint64(days) + secs / 86400);
        const QTime time = QTime(0, 0).addSecs(int(secs % 86400));
        // Negative values and dates out of QDate's range give no shown text.
        if (!date.isValid() || v < 0)
            return {};
        QString out;
        for (size_t k = 0; k < tokens.size(); ++k) {
            const XrFmtToken &t = tokens[k];
            if (t.kind != XrFmtToken::Date) {
                out += t.text;
                continue;
            }
            const QChar l = t.text.at(0);
            const int n = int(t.text.size());
            // "m" is the minute right after an hour or right before a second, else the month.
            bool minute = false;
            // Searches back for the nearest date token and, failing that, forward for one. In
            // "hh:mm" and "mm:ss" the m is a minute; in "yyyy-mm" it is a month.
            if (l == u'm') {
                for (size_t b = k; b-- > 0;)
                    if (tokens[b].kind == XrFmtToken::Date) {
                        minute = tokens[b].text.at(0) == u'h';
                        break;
                    }
                for (size_t a = k + 1; !minute && a < tokens.size(); ++a)
                    if (tokens[a].kind == XrFmtToken::Date) {
                        minute = tokens[a].text.at(0) == u's';
                        break;
                    }
            }
            const auto two = [](int x) { return QStringLiteral("%1").arg(x, 2, 10, QLatin1Char('0')); };
            // One or two y's give the year's last two digits, more give all of them. Month and day
            // names come from QLocale::c(), so they are always English.
            if (l == u'y')
                out += n <= 2 ? two(date.year() % 100) : QString::number(date.year());
            else if (l == u'm' && minute)
                out += n >= 2 ? two(time.minute()) : QString::number(time.minute());
            else if (l == u'm')
                out += n >= 4 ? QLocale::c().monthName(date.month())
                       : n == 3 ? QLocale::c().monthName(date.month(), QLocale::ShortFormat)
                       : n == 2 ? two(date.month()) : QString::number(date.month());
            else if (l == u'd')
                out += n >= 4 ? QLocale::c().dayName(date.dayOfWeek())
                       : n == 3 ? QLocale::c().dayName(date.dayOfWeek(), QLocale::ShortFormat)
                       : n == 2 ? two(date.day()) : QString::number(date.day());
            else if (l == u'h')
                out += n >= 2 ? two(time.hour()) : QString::number(time.hour());
            else if (l == u's')
                out += n >= 2 ? two(time.second()) : QString::number(time.second());
        }
        return out;
    }
    if (!hasDigits)
        return {};
    // Numbers: one run of placeholders ("0000", "#,##0.00"), with literals around it.
    int runs = 0;
    for (const XrFmtToken &t : tokens)
        runs += t.kind == XrFmtToken::Digits ? 1 : 0;
    // Exactly one digit run is supported: "0-0" has two runs and "\"A\"" has none, and both give
    // empty.
    if (runs != 1)
        return {};
    // Percent multiplies by 100 first, so 0.25 under "0%" gives "25%". The sign is handled by
    // `minus` below.
    double x = std::fabs(v) * (percent ? 100.0 : 1.0);
    QString out;
    for (const XrFmtToken &t : tokens) {
        if (t.kind != XrFmtToken::Digits) {
            out += t.text;
            continue;
        }
        QString pattern = t.text;
        // Trailing commas scale by thousands.
        while (pattern.endsWith(u',')) {
            pattern.chop(1);
            x /= 1000.0;
        }
        const qsizetype dot = pattern.indexOf(u'.');
        const QString whole = dot < 0 ? pattern : pattern.left(dot);
        const QString frac = dot < 0 ? QString() : pattern.mid(dot + 1);
        const int places = int(frac.count(u'0') + frac.count(u'#') + frac.count(u'?'));
        const int minWhole = int(whole.count(u'0'));
        const bool group = whole.contains(u',');
        // From 1e15 upward, a value with a fraction and no decimal places is left unformatted
        // rather than rounded to a whole number.
        if (x >= 1e15 && places == 0 && std::floor(x) != x)
            return {};
        QString digits = places > 0 ? QString::number(x, 'f', places) : QString::number(x, 'f', 0);
        QString intPart = digits, fracPart;
        if (places > 0) {
            intPart = digits.section(u'.', 0, 0);
            fracPart = digits.section(u'.', 1);
            // "#" places drop trailing zeros beyond the "0" ones.
            const int must = int(frac.count(u'0'));
            // For example, "0.0#" with 1.5 formats to "1.50"; must is 1, so the trailing zero is
            // dropped and the result is "1.5".
            while (fracPart.size() > must && fracPart.endsWith(u'0'))
                fracPart.chop(1);
        }
        // With no '0' before the point, a zero whole part disappears, so "#.00" with 0.5 gives
        // ".50".
        if (intPart == QLatin1String("0") && minWhole == 0)
            intPart.clear();
        while (intPart.size() < minWhole)
            intPart.prepend(u'0');
        // Commas go in every three digits from the right: "1234567" becomes "1234,567" and then
        // "1,234,567".
        if (group)
            for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
                intPart.insert(i, u',');
        out += intPart;
        // A point is written when the fraction has digits or the format demands them; a pattern
        // such as "0." with no places still keeps its point.
        if (!fracPart.isEmpty() || frac.contains(u'0'))
            out += u'.' + fracPart;
        else if (dot >= 0 && places == 0)
            out += u'.';
    }
    return (minus ? QStringLiteral("-") : QString()) + out;
}

// Formats 1.0 and calls the format a code when the result has a leading zero or any character
// other than digits, separators, signs, percent, space and parentheses. So "0000" (which gives
// "0001") and "\"ZC\"0" (which gives "ZC1") are codes, while "#,##0.00" (which gives "1.00") and
// "0%" (which gives "100%") are not. Date formats are excluded first.
bool xlsxFormatIsCode(const QString &code)
{
    if (xrCustomDateFormat(code))
        return false;
    const QString shown = xlsxShownNumber(1.0, code);
    if (shown.isEmpty())
        return false;
    if (shown.size() >= 2 && shown.startsWith(u'0'))
        return true;
    for (QChar ch : shown)
        if (!ch.isDigit() && ch != u',' && ch != u'.' && ch != u'%' && ch != u'-' && ch != u' ' && ch != u'(' && ch != u')')
            return true;
    return false;
}

bool xlsxFormatIsDate(const QString &code)
{
    return xrCustomDateFormat(code);
}

namespace {

// An optional leading '-' followed only by digits: "-123" passes, while "1.5" and "1e16" fail.
bool xrWholeDigits(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    for (int i = 0; i < t.size(); ++i)
        if (!t.at(i).isDigit() && !(i == 0 && t.at(i) == u'-'))
            return false;
    return true;
}

// A leading '/' is taken from the package root. Otherwise each part is added to the base, with
// ".." removing one level. For example, base "xl" and "worksheets/sheet1.xml" give
// "xl/worksheets/sheet1.xml".
QString xrResolve(const QString &base, const QString &target)
{
    if (target.startsWith(u'/'))
        return target.mid(1);
    QStringList parts = base.split(u'/', Qt::SkipEmptyParts);
    for (const QString &p : target.split(u'/', Qt::SkipEmptyParts)) {
        if (p == QLatin1String(".."))
            parts.removeLast();
        else if (p != QLatin1String("."))
            parts.append(p);
    }
    return parts.join(u'/');
}

bool xrRange(const QString &ref, XlsxMerge *m)
{
    const qsizetype colon = ref.indexOf(u':');
    if (colon < 0)
        return xlsxParseCellRef(ref, &m->r1, &m->c1) && xlsxParseCellRef(ref, &m->r2, &m->c2);
    return xlsxParseCellRef(ref.left(colon), &m->r1, &m->c1) && xlsxParseCellRef(ref.mid(colon + 1), &m->r2, &m->c2);
}

} // namespace

QString wholeNumberText(double v)
{
    // Up to 2^53, every whole double converts exactly through qint64. Above that, the shortest
    // round-trip digits are written, so 1e17 gives "100000000000000000". A fraction, a non-finite
    // value or a value of 9.2e18 or more gives empty.
    if (!std::isfinite(v) || v != std::floor(v) || std::fabs(v) >= 9.2e18)
        return QString();
    if (std::fabs(v) <= 9007199254740992.0)
        return QString::number(qint64(v));
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}

QString xlsxNumberText(double v)
{
    // Whole numbers below 1e15 are written as integers. Anything else uses 15 significant digits,
    // so 1e15 gives "1e+15" and 0.1 + 0.2 gives "0.3".
    if (v == std::floor(v) && std::fabs(v) < 1e15)
        return QString::number(qint64(v));
    return QString::number(v, 'g', 15);
}

struct XlsxReader::Impl {
    unzFile zip = nullptr;
    QString path;
    // Shared strings in the order of their si records; a cell of type "s" stores an index into
    // this list.
    QStringList strings;
    QSet<int> dateStyles;   // indexes into cellXfs that show dates
    QHash<int, int> padStyles; // indexes into cellXfs that show whole numbers with leading zeros ("00000"): the width
    QHash<int, QString> shownStyles; // indexes into cellXfs whose custom format shows a code or a date: the format
    // Taken from workbookPr. It moves the date base from 1899-12-30 to 1904-01-01 both for date
    // text and for shown formats.
    bool date1904 = false;
    ~Impl()
    {
        if (zip)
            unzClose(zip);
    }
};

XlsxReader::XlsxReader() = default;
XlsxReader::~XlsxReader() = default;

void XlsxReader::close()
{
    d.reset();
    m_sheets.clear();
    m_names.clear();
}

bool XlsxReader::open(const QString &path, QString *error)
{
    // Opening again discards the previous archive, sheet list and names first.
    close();
    auto fail = [error, this](const QString &why) {
        if (error)
            *error = why;
        d.reset();
        m_sheets.clear();
        m_names.clear();
        return false;
    };
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("文件不存在【%1】").arg(QDir::toNativeSeparators(path)));
    d = std::make_unique<Impl>();
    d->path = path;
    // A null handle means the file is not a zip archive, which is reported like any other
    // non-workbook.
    d->zip = unzOpen64(QFile::encodeName(path).constData());
    if (!d->zip)
        return fail(xrNotWorkbook(path));

    // The workbook part: its name from the package relations (usually xl/workbook.xml).
    QString workbookPart = QStringLiteral("xl/workbook.xml");
    {
        XrPartStream rels(d->zip);
        // A missing package relations part is not an error; the default workbook part name is
        // kept.
        if (rels.open(QStringLiteral("_rels/.rels"))) {
            while (!rels.xml.atEnd()) {
                if (rels.next() != QXmlStreamReader::StartElement)
                    continue;
                if (rels.xml.name() == QLatin1String("Relationship")
                    && rels.xml.attributes().value(QLatin1String("Type")).endsWith(QLatin1String("/officeDocument")))
                    workbookPart = xrResolve(QString(), rels.xml.attributes().value(QLatin1String("Target")).toString());
            }
        }
    }
    // "xl/workbook.xml" gives the directory "xl" and the relations part
    // "xl/_rels/workbook.xml.rels".
    const QString workbookDir = workbookPart.contains(u'/') ? workbookPart.left(workbookPart.lastIndexOf(u'/')) : QString();
    const QString relsPart = (workbookDir.isEmpty() ? QString() : workbookDir + u'/') + QStringLiteral("_rels/")
                             + workbookPart.mid(workbookPart.lastIndexOf(u'/') + 1) + QStringLiteral(".rels");
    QHash<QString, QString> targets;
    QString sharedPart, stylesPart;
    {
        XrPartStream rels(d->zip);
        // Without the workbook's relations no sheet part can be found, so open fails.
        if (!rels.open(relsPart))
            return fail(xrNotWorkbook(path));
        while (!rels.xml.atEnd()) {
            if (rels.next() != QXmlStreamReader::StartElement || rels.xml.name() != QLatin1String("Relationship"))
                continue;
            const auto a = rels.xml.attributes();
            const QString target = xrResolve(workbookDir, a.value(QLatin1String("Target")).toString());
            // Keyed by relationship Id so that each sheet record can look up its part.
            targets.insert(a.value(QLatin1String("Id")).toString(), target);
            const QStringView type = a.value(QLatin1String("Type"));
            if (type.endsWith(QLatin1String("/sharedStrings")))
                sharedPart = target;
            else if (type.endsWith(QLatin1String("/styles")))
                stylesPart = target;
        }
        if (rels.failed())
            return fail(xrNotWorkbook(path));
    }
    {
        XrPartStream wb(d->zip);
        if (!wb.open(workbookPart))
            return fail(xrNotWorkbook(path));
        while (!wb.xml.atEnd()) {
            if (wb.next() != QXmlStreamReader::StartElement)
                continue;
            const auto a = wb.xml.attributes();
            if (wb.xml.name() == QLatin1String("sheet")) {
                XlsxSheetRef s;
                s.name = a.value(QLatin1String("name")).toString();
                QString id;
                // Compares local names, so the relationship id is found whatever prefix its
                // namespace uses.
                for (const QXmlStreamAttribute &attr : a)
                    if (attr.name() == QLatin1String("id"))
                        id = attr.value().toString();
                s.part = targets.value(id);
                // Any state other than "visible", such as "hidden" or "veryHidden", marks the
                // sheet hidden. No state at all means visible.
                s.hidden = !a.value(QLatin1String("state")).isEmpty() && a.value(QLatin1String("state")) != QLatin1String("visible");
                m_sheets.push_back(s);
            } else if (wb.xml.name() == QLatin1String("workbookPr")) {
                const QStringView v = a.value(QLatin1String("date1904"));
                d->date1904 = v == QLatin1String("1") || v == QLatin1String("true");
            } else if (wb.xml.name() == QLatin1String("definedName")) {
                XlsxDefinedName n;
                n.name = a.value(QLatin1String("name")).toString();
                // localSheetId ties the name to one sheet; without it the name is workbook-wide
                // (-1), the form resolveXlsxRange expects.
                n.sheet = a.hasAttribute(QLatin1String("localSheetId")) ? a.value(QLatin1String("localSheetId")).toInt() : -1;
                QString text;
                // Collects the name's text up to its end tag or a parse error. That text is the
                // reference resolveXlsxRange later parses.
                while (!wb.xml.atEnd()) {
                    const auto t = wb.next();
                    if (t == QXmlStreamReader::Characters)
                        text += wb.xml.text();
                    else if (t == QXmlStreamReader::EndElement || t == QXmlStreamReader::Invalid)
                        break;
                }
                n.ref = text;
                // Names beginning with "_xlnm." are left out of the list.
                if (!n.name.startsWith(QLatin1String("_xlnm.")))
                    m_names.push_back(n);
            }
        }
        if (wb.failed())
            return fail(xrNotWorkbook(path) + QStringLiteral("：") + wb.reason());
    }
    if (!sharedPart.isEmpty()) {
        XrPartStream ss(d->zip);
        if (ss.open(sharedPart)) {
            QString current;
            // Phonetic runs (rPh) carry t elements of their own. Counting their depth keeps that
            // reading text out of the string.
            int depthPhonetic = 0;
            bool inT = false;
            while (!ss.xml.atEnd()) {
                const auto t = ss.next();
                if (t == QXmlStreamReader::StartElement) {
                    const QStringView n = ss.xml.name();
                    if (n == QLatin1String("si"))
                        current.clear();
                    else if (n == QLatin1String("rPh"))
                        ++depthPhonetic;
                    else if (n == QLatin1String("t"))
                        inT = depthPhonetic == 0;
                } else if (t == QXmlStreamReader::EndElement) {
                    const QStringView n = ss.xml.name();
                    // Each si appends exactly one entry, even an empty one, so list positions
                    // match the indexes cells store.
                    if (n == QLatin1String("si"))
                        d->strings.append(xlsxUnescapeText(current));
                    else if (n == QLatin1String("rPh"))
                        --depthPhonetic;
                    else if (n == QLatin1String("t"))
                        inT = false;
                } else if (t == QXmlStreamReader::Characters && inT) {
                    current += ss.xml.text();
                } else if (t == QXmlStreamReader::Invalid) {
                    break;
                }
            }
            // A broken shared-strings part fails open, whereas errors in the styles part below
            // only leave fewer styles known.
            if (ss.failed())
                return fail(xrNotWorkbook(path) + QStringLiteral("：") + ss.reason());
        }
    }
    if (!stylesPart.isEmpty()) {
        XrPartStream st(d->zip);
        if (st.open(stylesPart)) {
            QSet<int> customDates;
            QHash<int, int> customPads;
            QHash<int, QString> customShown;
            bool inXfs = false;
            // Counts only xf records inside cellXfs, so each index matches the s attribute of
            // cells; xf records in other lists are skipped.
            int xf = 0;
            while (!st.xml.atEnd()) {
                const auto t = st.next();
                if (t == QXmlStreamReader::StartElement) {
                    const QStringView n = st.xml.name();
                    const auto a = st.xml.attributes();
                    if (n == QLatin1String("numFmt")) {
                        const QString code = a.value(QLatin1String("formatCode")).toString();
                        // Relies on numFmt records coming before cellXfs, as the schema orders
                        // them, so these maps are complete when the xf records arrive.
                        if (xrCustomDateFormat(code) || xlsxFormatIsCode(code))
                            customShown.insert(a.value(QLatin1String("numFmtId")).toInt(), code);
                        if (xrCustomDateFormat(code))
                            customDates.insert(a.value(QLatin1String("numFmtId")).toInt());
                        else if (code.size() >= 2 && code.count(u'0') == code.size())
                            customPads.insert(a.value(QLatin1String("numFmtId")).toInt(), int(code.size()));
                    } else if (n == QLatin1String("cellXfs")) {
                        inXfs = true;
                    } else if (n == QLatin1String("xf") && inXfs) {
                        const int id = a.value(QLatin1String("numFmtId")).toInt();
                        if (customShown.contains(id))
                            d->shownStyles.insert(xf, customShown.value(id));
                        // A date format wins over padding, so one style never lands in both
                        // dateStyles and padStyles.
                        if (xrBuiltinDateFormat(id) || customDates.contains(id))
                            d->dateStyles.insert(xf);
                        else if (customPads.contains(id))
                            d->padStyles.insert(xf, customPads.value(id));
                        ++xf;
                    }
                } else if (t == QXmlStreamReader::EndElement && st.xml.name() == QLatin1String("cellXfs")) {
                    inXfs = false;
                } else if (t == QXmlStreamReader::Invalid) {
                    break;
                }
            }
        }
    }
    return true;
}

bool XlsxReader::readSheet(int index, const RowSink &sink, XlsxSheetLook *look, QString *error)
{
    auto fail = [error](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // readSheet needs a successful open, because d holds the archive.
    if (!d)
        return fail(QStringLiteral("工作簿没有打开"));
    if (index < 0 || index >= int(m_sheets.size()))
        return fail(QStringLiteral("Excel文件【%1】中没有第%2个工作表").arg(QDir::toNativeSeparators(d->path)).arg(index + 1));
    XrPartStream ps(d->zip);
    if (!ps.open(m_sheets[size_t(index)].part))
        return fail(xrNotWorkbook(d->path));
    if (look)
        *look = XlsxSheetLook();
    QXmlStreamReader &x = ps.xml;
    QVariantList values;
    int rowIndex = -1;
    int nextRow = 0;
    bool inRow = false;
    // The cell being read.
    int cellCol = -1;
    int nextCol = 0;
    QString cellType;
    int cellStyle = -1;
    QString cellText;
    bool inValue = false;   // <v> or <t> of an inline string
    bool hasValue = false;
    int phonetic = 0;
    bool inColBreaks = false;
    bool stop = false;
    while (!x.atEnd() && !stop) {
        const auto t = ps.next();
        if (t == QXmlStreamReader::StartElement) {
            const QStringView n = x.name();
            const auto a = x.attributes();
            if (n == QLatin1String("c")) {
                const QStringView r = a.value(QLatin1String("r"));
                int rr = 0, cc = -1;
                // A cell without a readable r follows the previous cell of the row, so the first
                // such cell takes column 0.
                if (!r.isEmpty() && xlsxParseCellRef(r.toString(), &rr, &cc))
                    cellCol = cc;
                else
                    cellCol = nextCol;
                nextCol = cellCol + 1;
                cellType = a.value(QLatin1String("t")).toString();
                cellStyle = a.hasAttribute(QLatin1String("s")) ? a.value(QLatin1String("s")).toInt() : -1;
                cellText.clear();
                hasValue = false;
            } else if (n == QLatin1String("v")) {
                inValue = true;
                hasValue = true;
            } else if (n == QLatin1String("t")) {
                // Text inside a phonetic run marks the cell as having a value but adds nothing to
                // its text.
                inValue = phonetic == 0;
                hasValue = true;
            } else if (n == QLatin1String("rPh")) {
                ++phonetic;
            } else if (n == QLatin1String("row")) {
                inRow = true;
                const QStringView r = a.value(QLatin1String("r"));
                // A row without r, or with r below 1, follows the previous row. nextCol and values
                // restart for each row.
                rowIndex = r.isEmpty() ? nextRow : r.toInt() - 1;
                if (rowIndex < 0)
                    rowIndex = nextRow;
                nextRow = rowIndex + 1;
                nextCol = 0;
                values.clear();
                if (look) {
                    const QStringView h = a.value(QLatin1String("hidden"));
                    if (h == QLatin1String("1") || h == QLatin1String("true"))
                        look->hiddenRows.push_back(rowIndex);
                    const QStringView ht = a.value(QLatin1String("ht"));
                    const QStringView custom = a.value(QLatin1String("customHeight"));
                    if (!ht.isEmpty() && (custom == QLatin1String("1") || custom == QLatin1String("true"))) {
                        if (look->rowHeightsPx.size() <= size_t(rowIndex))
                            look->rowHeightsPx.resize(size_t(rowIndex) + 1, 0);
                        // The height is stored divided by 0.75, so 15 gives 20.
                        look->rowHeightsPx[size_t(rowIndex)] = ht.toDouble() / 0.75;
                    }
                }
            } else if (n == QLatin1String("col") && look) {
                const int mn = a.value(QLatin1String("min")).toInt();
                const int mx = std::min(a.value(QLatin1String("max")).toInt(), 16384);
                const double w = a.value(QLatin1String("width")).toDouble();
                // Spans reaching past column 1024, such as a whole-sheet span clipped to 16384,
                // are ignored. A width of 8.43 gives 59.01.
                if (mn >= 1 && mx >= mn && w > 0 && mx <= 1024) {
                    if (look->colWidthsPx.size() < size_t(mx))
                        look->colWidthsPx.resize(size_t(mx), 0);
                    for (int c = mn; c <= mx; ++c)
                        look->colWidthsPx[size_t(c - 1)] = w * 7.0; // the stored width holds the padding
                }
            } else if (n == QLatin1String("rowBreaks") || n == QLatin1String("colBreaks")) {
                // brk records take the list of their enclosing rowBreaks or colBreaks; ids of 0 or
                // less are ignored.
                inColBreaks = n == QLatin1String("colBreaks");
            } else if (n == QLatin1String("brk") && look) {
                bool ok = false;
                const int at = a.value(QLatin1String("id")).toInt(&ok);
                if (ok && at > 0)
                    (inColBreaks ? look->colPageBreaks : look->pageBreaks).push_back(at);
            } else if (n == QLatin1String("pageMargins") && look) {
                // A missing, unreadable or negative attribute keeps the margin's current value.
                auto margin = [&a](const char *name, double dflt) {
                    bool ok = false;
                    const double v = a.value(QLatin1String(name)).toDouble(&ok);
                    return ok && v >= 0 ? v : dflt;
                };
                look->hasMargins = true;
                look->marginLeft = margin("left", look->marginLeft);
                look->marginRight = margin("right", look->marginRight);
                look->marginTop = margin("top", look->marginTop);
                look->marginBottom = margin("bottom", look->marginBottom);
                look->headerMargin = margin("header", look->headerMargin);
                look->footerMargin = margin("footer", look->footerMargin);
            } else if (n == QLatin1String("mergeCell") && look) {
                XlsxMerge m;
                if (xrRange(a.value(QLatin1String("ref")).toString(), &m))
                    look->merges.push_back(m);
            }
        } else if (t == QXmlStreamReader::Characters) {
            if (inValue)
                cellText += x.text();
        } else if (t == QXmlStreamReader::EndElement) {
            const QStringView n = x.name();
            if (n == QLatin1String("v") || n == QLatin1String("t")) {
                inValue = false;
            } else if (n == QLatin1String("rPh")) {
                --phonetic;
            } else if (n == QLatin1String("c")) {
                // A cell without v or t gives no value, and the loop simply moves on to the next
                // token.
                if (!hasValue || cellCol < 0)
                    continue;
                QVariant v;
                if (cellType == QLatin1String("s")) {
                    const int i = cellText.toInt();
                    if (i >= 0 && i < d->strings.size())
                        v = d->strings.at(i);
                } else if (cellType == QLatin1String("inlineStr") || cellType == QLatin1String("str")
                           || cellType == QLatin1String("e")) {
                    v = xlsxUnescapeText(cellText);
                } else if (cellType == QLatin1String("b")) {
                    v = cellText.trimmed() == QLatin1String("1") ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                } else {
                    bool ok = false;
                    const double num = cellText.toDouble(&ok);
                    // Tried in this order: the text of a custom shown format; a whole number of 15
                    // or more digits kept as written; date text; zero-padded code; plain number;
                    // raw text. The first two apply only when m_shownText is set.
                    const QString shown = ok && m_shownText && d->shownStyles.contains(cellStyle)
                        ? xlsxShownNumber(num, d->shownStyles.value(cellStyle), d->date1904)
                        : QString();
                    if (!shown.isEmpty())
                        v = shown;
                    else if (ok && m_shownText && std::fabs(num) >= 1e15 && xrWholeDigits(cellText))
                        // Written by a program that keeps every digit (an 18-digit serial, an id number).
                        v = cellText.trimmed();
                    else if (ok && d->dateStyles.contains(cellStyle))
                        v = xrDateText(num, d->date1904);
                    else if (ok && d->padStyles.contains(cellStyle) && num >= 0 && num < 1e15 && num == std::floor(num))
                        // A code shown "00123" is the text "00123", not the number 123.
                        v = QStringLiteral("%1").arg(qint64(num), d->padStyles.value(cellStyle), 10, QLatin1Char('0'));
                    else if (ok)
                        v = num;
                    else if (!cellText.isEmpty())
                        v = cellText;
                }
                // Empty strings count as empty cells and are never handed to the sink.
                if (!v.isValid() || (v.typeId() == QMetaType::QString && v.toString().isEmpty()))
                    continue;
                // Invalid entries fill the gap so that each list index is the column. A later cell
                // at a column already filled overwrites it.
                while (values.size() < cellCol)
                    values.append(QVariant());
                if (values.size() == cellCol)
                    values.append(v);
                else
                    values[cellCol] = v;
            } else if (n == QLatin1String("row")) {
                inRow = false;
                // Rows with no values neither reach the sink nor grow the rows and cols of look.
                if (!values.isEmpty()) {
                    if (look) {
                        look->rows = std::max(look->rows, rowIndex + 1);
                        look->cols = std::max(look->cols, int(values.size()));
                    }
                    // A sink returning false ends the read early and still returns true.
                    if (sink && !sink(rowIndex, values))
                        stop = true;
                }
            }
        } else if (t == QXmlStreamReader::Invalid) {
            break;
        }
    }
    Q_UNUSED(inRow)
    if (look) {
        // Columns between two set ones keep Excel's default width (8.43 characters).
        for (double &w : look->colWidthsPx)
            if (w <= 0)
                w = 64;
    }
    // After a stop on request, the unread rest of the part is not checked for errors.
    if (!stop && ps.failed())
        return fail(xrNotWorkbook(d->path) + QStringLiteral("：") + ps.reason());
    return true;
}

bool listXlsxSheets(const QString &path, QStringList *names, QString *error)
{
    XlsxReader r;
    if (!r.open(path, error))
        return false;
    if (names) {
        names->clear();
        for (const XlsxSheetRef &s : r.sheets())
            names->append(s.name);
    }
    return true;
}

bool readXlsxSheetTexts(const QString &path, int sheet, QList<QStringList> *rows, QString *error)
{
    XlsxReader r;
    if (!r.open(path, error))
        return false;
    QList<QStringList> out;
    const bool ok = r.readSheet(
        sheet,
        [&out](int row, const QVariantList &values) {
            // Empty rows fill the gaps, so each list index is the row; a first row at index 3 gets
            // three empty lists before it.
            while (out.size() < row)
                out.append(QStringList());
            QStringList line;
            line.reserve(values.size());
            for (const QVariant &v : values)
                line.append(v.typeId() == QMetaType::Double ? xlsxNumberText(v.toDouble()) : v.toString());
            out.append(line);
            return true;
        },
        nullptr, error);
    if (ok && rows)
        *rows = std::move(out);
    return ok;
}

bool readXlsxBook(const QString &path, XlsxBook *book, QString *error)
{
    XlsxReader r;
    if (!r.open(path, error))
        return false;
    XlsxBook out;
    for (int i = 0; i < int(r.sheets().size()); ++i) {
        XlsxSheet sheet;
        sheet.name = r.sheets()[size_t(i)].name;
        XlsxSheetLook look;
        if (!r.readSheet(
                i,
                [&sheet](int row, const QVariantList &values) {
                    // Only non-empty cells are kept, each with style -1.
                    for (int c = 0; c < values.size(); ++c)
                        if (values.at(c).isValid())
                            sheet.cells.push_back({row, c, values.at(c), -1});
                    return true;
                },
                &look, error))
            return false;
        sheet.merges = look.merges;
        sheet.colWidthsPx = look.colWidthsPx;
        sheet.rowHeightsPx = look.rowHeightsPx;
        sheet.hiddenRows = look.hiddenRows;
        sheet.pageBreaks = look.pageBreaks;
        sheet.colPageBreaks = look.colPageBreaks;
        if (look.hasMargins) {
            sheet.marginLeft = look.marginLeft;
            sheet.marginRight = look.marginRight;
            sheet.marginTop = look.marginTop;
            sheet.marginBottom = look.marginBottom;
            sheet.headerMargin = look.headerMargin;
            sheet.footerMargin = look.footerMargin;
        }
        out.sheets.push_back(std::move(sheet));
    }
    // The defined names from open are copied once, after every sheet has been read.
    out.names = r.names();
    if (book)
        *book = std::move(out);
    return true;
}

} // namespace lwoffice
