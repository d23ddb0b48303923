/*
 * Builds the column list texts and name dictionaries that grid cells and the import read.
 * LoadGridDispToDic reads one grid type's GridDisp rows from the configuration database (gDbSys)
 * in OrderNo order, adding "|" plus the chosen field for each row to the text and a Key -> Caption
 * item to the dictionary. GetCalcParmKey runs the other way and finds a key from a caption.
 * LoadTableToDic reads a code table of the account database (gDbAdo) into "<ID>K" -> Name items.
 * All three read fields through columnListValue and log failures instead of throwing.
 */
#include "lists/mdlSystemColumnLists.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QRegularExpression>

namespace mdlSystem {

namespace {

// Returns empty text for a field the row set lacks and for an invalid or null value, so an absent
// column reads as empty instead of failing. Any other value comes back as the field's text.
QString columnListValue(Recordset &rs, const QString &field)
{
    if (!rs.HasField(field))
        return QString();
    const QVariant v = rs.Value(field);
    return v.isValid() && !v.isNull() ? rs.Fields(field).Text() : QString();
}

} // namespace

QString LoadGridDispToDic(int gridType, CalcParmDic &dic, const QString &field)
{
    QString text;
    try {
        // With no configuration database the dictionary is left as it was and the caller gets the
        // empty list "|".
        if (!gDbSys)
            return QStringLiteral("|");
        std::shared_ptr<Recordset> rs = gDbSys->OpenRsParams(
            QStringLiteral("Select * From GridDisp Where GridType = ? Order By OrderNo"), {gridType});
        if (!rs) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadGridDispToDic"),
                                  QString::number(gridType), gDbSys->GetLastError());
            return QStringLiteral("|");
        }
        // Every row adds "|" and its value, empty values included, so entries stay aligned with
        // rows: the values A, null and C give "|A||C".
        for (; !rs->IsEOF(); rs->MoveNext()) {
            text += QLatin1Char('|') + columnListValue(*rs, field);
            const QString key = columnListValue(*rs, QStringLiteral("Key"));
            const QString caption = columnListValue(*rs, QStringLiteral("Caption"));
            // A row that lacks Key or Caption still counts in the list text but adds no item. A
            // key that is already present keeps its first caption.
            if (!key.isEmpty() && !caption.isEmpty() && !dic.Exists(key)) {
                clsCalcParm item;
                item.Key = key;
                item.name = caption;
                dic.Add(key, item);
            }
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadGridDispToDic"), QString::number(gridType),
                              QString::fromUtf8(e.what()));
    }
    // Only an exception thrown before the first row leaves the text empty. It is then turned into
    // "|", so callers always see the leading separator.
    if (!text.startsWith(QLatin1Char('|')))
        text.prepend(QLatin1Char('|'));
    return text;
}

QString GetCalcParmKey(const CalcParmDic &dic, const QVariant &caption)
{
    // An invalid, null or empty caption returns empty at once. Otherwise items are searched in
    // order, and the first whose name matches exactly, case included, gives the key. Of two items
    // with the same name, the earlier key wins.
    const QString c = caption.isValid() && !caption.isNull() ? caption.toString() : QString();
    if (c.isEmpty())
        return QString();
    for (const clsCalcParm &item : dic.Items()) {
        if (item.name == c)
            return item.Key;
    }
    return QString();
}

QString LoadTableToDic(const QVariant &table, CalcParmDic &dic)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString t = table.toString().trimmed();
    try {
        if (!gDbAdo)
            return QString();
        // Only a plain identifier is pasted into the statement text. A name such as "Pub Dept" or
        // "a;b" is logged as not a table name and nothing is read.
        if (!plainName.match(t).hasMatch()) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadTableToDic"), t, QStringLiteral("not a table name"));
            return QString();
        }
        std::shared_ptr<Recordset> rs = gDbAdo->OpenRs(QStringLiteral("Select * From ") + t + QStringLiteral("  Order By OrderNo"));
        if (!rs) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadTableToDic"), t, gDbAdo->GetLastError());
            return QString();
        }
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QString id = columnListValue(*rs, QStringLiteral("ID"));
            if (id.isEmpty())
                continue;
            // An ID of 12 gives the key "12K". Rows with no ID are passed over, and a repeated key
            // keeps its first name.
            const QString key = id + QLatin1Char('K');
            if (dic.Exists(key))
                continue;
            clsCalcParm item;
            item.Key = key;
            item.name = columnListValue(*rs, QStringLiteral("Name"));
            dic.Add(key, item);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadTableToDic"), t, QString::fromUtf8(e.what()));
    }
    // The result is empty on every path; the dictionary is the only output.
    return QString();
}

} // namespace mdlSystem
