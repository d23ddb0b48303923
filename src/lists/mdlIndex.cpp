#include "lists/mdlIndex.h"

#include "platform/db/SqlQuote.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"

#include <QDate>

#include <exception>

int gCWYear = 0;
int gCWMonth = 0;

namespace mdlIndex {

namespace {

// The first column of the first row of an aggregate query, by the leading-number rule; `fallback` when
// there is no record set or no row; `overflow` when the value does not fit.
int aggregateValue(const char *procedure, const std::shared_ptr<Quarrydb11> &db, const QString &sql, int fallback,
                   int add)
{
    if (!db)
        return fallback;
    try {
        std::shared_ptr<Recordset> rs = db->OpenRs(sql);
        if (!rs || rs->RecordCount() < 1)
            return fallback;
        const double v = lwconv::leadingNumber(rs->Fields(0).Text()) + add;
        rs->Close();
        return lwconv::toLong(v).value_or(0);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIndex"), QLatin1String(procedure), sql, QString::fromUtf8(e.what()));
        return 0;
    }
}

QString columnOrId(const QString &field)
{
    return field.isEmpty() ? QStringLiteral("ID") : field;
}

// A table text that is one plain table name (the callers' case), not a name with a condition after it.
bool indexIsPlainTableName(const QString &table)
{
    return SqlQuote::isPlainName(table.trimmed());
}

} // namespace

int GetNextID(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &field)
{
    // The database's own allocator: on a server, users who save at the same moment never share an id.
    // A table text with a condition, or a failure, takes the one aggregate query, which gives the
    // documented results (1 when nothing can be read, 0 when the next number does not fit).
    if (db && indexIsPlainTableName(table)) {
        const qint64 id = db->NextId(table.trimmed(), columnOrId(field));
        if (db->GetLastError().isEmpty())
            return id >= -2147483648LL && id <= 2147483647LL ? int(id) : 0;
    }
    const QString sql =
        QStringLiteral("select max(") + columnOrId(field) + QStringLiteral(") from ") + table + QLatin1Char(' ');
    return aggregateValue("GetNextID", db, sql, 1, 1);
}

int GetMaxID(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &field)
{
    const QString sql =
        QStringLiteral("select max(") + columnOrId(field) + QStringLiteral(") from ") + table + QLatin1Char(' ');
    return aggregateValue("GetMaxID", db, sql, 0, 0);
}

int GetMinID(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &field)
{
    const QString sql =
        QStringLiteral("select Min(") + columnOrId(field) + QStringLiteral(") from ") + table + QLatin1Char(' ');
    return aggregateValue("GetMinID", db, sql, 0, 0);
}

int GetNextIDByMonth(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &field)
{
    // No accounting period set: the month of today, so vouchers are numbered per month from the start.
    const QDate today = QDate::currentDate();
    const int year = gCWYear != 0 ? gCWYear : today.year();
    const int month = gCWMonth != 0 ? gCWMonth : today.month();
    const QString sql = QStringLiteral("Select max(") + columnOrId(field) + QStringLiteral(") from ") + table
                        + QStringLiteral(" Where Year(BillDate)=") + QString::number(year)
                        + QStringLiteral(" And Month(BillDate)=") + QString::number(month);
    return aggregateValue("GetNextIDByMonth", db, sql, 1, 1);
}

bool IsExistRsField(const std::shared_ptr<Recordset> &rs, const QString &field)
{
    if (!rs)
        return false;
    try {
        const QString wanted = field.toLower();
        for (int i = 0; i < rs->FieldCount(); ++i) {
            if (rs->Fields(i).Name().toLower() == wanted)
                return true;
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIndex"), QStringLiteral("IsExistRsField"), field,
                              QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace mdlIndex
