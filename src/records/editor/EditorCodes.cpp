/*
 * Builds record codes of the form stem plus zero-padded serial. ParseCodeFormat turns a prefix, a
 * number format and a date into the stem and the serial width. NextCode queries the table for
 * codes that start with that stem, keeps the highest serial SerialOfCode reads from them and
 * passes one more to CodeText. CodeIsTaken and CodeColumnCaption serve the duplicate check and its
 * message.
 */
#include "records/editor/EditorCodes.h"

#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

namespace lweditor {

CodePattern ParseCodeFormat(const QString &prefix, const QString &format, const QDate &date)
{
    CodePattern p;
    QString datePart;
    int zeros = 0;
    // Only the letters y, m and d, in either case, and the zeros count; any other character is
    // dropped. For example "YYMM-000" gives the date part "yyMM" and 3 digits.
    for (const QChar c : format) {
        const QChar l = c.toLower();
        if (l == u'y' || l == u'm' || l == u'd')
            datePart += (l == u'm') ? QChar(u'M') : l;
        else if (c == u'0')
            ++zeros;
    }
    p.stem = prefix + (datePart.isEmpty() ? QString() : date.toString(datePart));
    p.digits = zeros > 0 ? zeros : 4;
    return p;
}

int SerialOfCode(const CodePattern &pattern, const QString &code)
{
    // A code with another stem gives -1, which never raises NextCode's maximum, since that starts
    // at 0.
    if (!code.startsWith(pattern.stem, Qt::CaseInsensitive))
        return -1;
    const QString tail = code.mid(pattern.stem.size());
    // Nine digits at most keeps toInt inside int: 999999999 fits, while ten digits could pass
    // 2147483647.
    if (tail.isEmpty() || tail.size() > 9)
        return -1;
    // Only ASCII digits pass, so a sign, a space or a full-width digit in the tail gives -1.
    for (const QChar c : tail)
        if (c < u'0' || c > u'9')
            return -1;
    return tail.toInt();
}

QString CodeText(const CodePattern &pattern, int serial)
{
    // The serial is padded with zeros to the width but never cut. With stem "WX" and 4 digits,
    // serial 12 gives "WX0012" and serial 12345 gives "WX12345".
    return pattern.stem + QStringLiteral("%1").arg(serial, pattern.digits, 10, QChar(u'0'));
}

QString NextCode(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &column,
                 const QString &prefix, const QString &format, const QDate &date)
{
    const CodePattern p = ParseCodeFormat(prefix, format, date);
    int last = 0;
    if (db) {
        // Like with the stem followed by "%" only narrows the rows; SerialOfCode then drops codes
        // whose tail is not all digits.
        const QString sql = QStringLiteral("Select %1 From %2 Where %1 Like ?").arg(column, table);
        auto rs = db->OpenRsParams(sql, {p.stem + QStringLiteral("%")});
        if (!rs) {
            mdlFile::SaveErrorLog(QStringLiteral("dlgInputEx"), QStringLiteral("BuildAutoCode"), sql, db->GetLastError());
        } else {
            for (; !rs->IsEOF(); rs->MoveNext())
                last = std::max(last, SerialOfCode(p, rs->Fields(0).Text()));
        }
    }
    // With no matching rows, or no database, the serial is 1.
    return CodeText(p, last + 1);
}

std::optional<bool> CodeIsTaken(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &column,
                                const QString &code, int excludeId)
{
    if (!db)
        return std::nullopt;
    // The row with excludeId is left out, so a record saved with its own code is not counted
    // against itself. Any row returned means the code is taken.
    const QString sql = QStringLiteral("Select %1 From %2 Where %1=? And ID<>?").arg(column, table);
    auto rs = db->OpenRsParams(sql, {code, excludeId});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgInputEx"), QStringLiteral("CodeIsTaken"), sql, db->GetLastError());
        return std::nullopt;
    }
    return !rs->IsEOF();
}

QString CodeColumnCaption(const QString &column)
{
    const QString c = column.toLower();
    // The column is compared in lower case, so "BillCode" gets the same caption as "billcode".
    if (c == QLatin1String("code"))
        return QStringLiteral("编码");
    if (c == QLatin1String("billcode"))
        return QStringLiteral("单据号");
    if (c == QLatin1String("barcode"))
        return QStringLiteral("条码");
    return column;
}

} // namespace lweditor
