// PostgresEngine: the WHERE of a record set's write-back (the key and the original values it compares).
// Kept apart from PostgresEngine.cpp, which holds the rest of the engine.
#include "platform/db/pg/PostgresEngine.h"

namespace lwdb {

std::vector<char> PostgresEngine::compareShape(const RowSet &rs, int row, const std::vector<int> &compared)
{
    std::vector<char> shape;
    shape.reserve(compared.size());
    for (int c : compared) {
        const int t = rs.columns[std::size_t(c)].adoType;
        switch (rs.kind(row, c)) {
        case RowSet::CellKind::Null:
            shape.push_back('n');
            break;
        case RowSet::CellKind::Real:
            shape.push_back('r');
            break;
        case RowSet::CellKind::Text:
            shape.push_back(t == AdoType::Date || t == AdoType::DbDate || t == AdoType::DbTime || t == AdoType::DbTimeStamp
                                ? 'd'
                                : 'v');
            break;
        default:
            shape.push_back('v');
            break;
        }
    }
    return shape;
}

QString PostgresEngine::whereUnchangedText(const RowSet &rs, const std::vector<int> &compared,
                                           const std::vector<char> &shape, int firstParam) const
{
    QString where = whereKey(rs, firstParam);
    int n = firstParam + int(rs.keyColumns.size());
    auto mark = [&n]() {
        return QLatin1Char('$') + QString::number(n++);
    };
    for (std::size_t i = 0; i < compared.size(); ++i) {
        const QString name = m_conn.quoteIdentifier(rs.columns[std::size_t(compared[i])].origin);
        where += QStringLiteral(" AND ");
        switch (shape[i]) {
        case 'n':
            where += name + QStringLiteral(" IS NULL");
            break;
        case 'r': {
            // Read through a double: a numeric compares as the double it was read as (its nearest), a
            // real as itself (the bound text turns into the same real).
            const QString asColumn = mark();
            where += QStringLiteral("(%1 = %2 OR %1::float8 = %3::float8)").arg(name, asColumn, mark());
            break;
        }
        case 'd':
            // Date-times count to the second, as the program writes and the record set keeps them (a value
            // read with a fraction keeps its milliseconds only, one written back loses it).
            where += QStringLiteral("date_trunc('second', %1) = date_trunc('second', %2::timestamp)").arg(name, mark());
            break;
        default:
            where += name + QStringLiteral(" = ") + mark();
            break;
        }
    }
    return where;
}

void PostgresEngine::appendWhereValues(const RowSet &rs, int row, const std::vector<int> &compared,
                                       const std::vector<char> &shape, QVariantList *params)
{
    for (int k : rs.keyColumns)
        params->append(rs.rawValue(row, k));
    for (std::size_t i = 0; i < compared.size(); ++i) {
        if (shape[i] == 'n')
            continue;
        const QVariant original = rs.rawValue(row, compared[i]);
        params->append(original);
        if (shape[i] == 'r')
            params->append(original);
    }
}

} // namespace lwdb
