#include "platform/db/WriteBack.h"

namespace lwdb {

QString writeConflictText()
{
    return QStringLiteral("该记录已被其他用户修改，请刷新后重试");
}

DbError writeConflictError(const QString &table, const QString &sql)
{
    return DbError(DbError::Category::Conflict, writeConflictText() + QStringLiteral("（表 %1）").arg(table), 0, sql);
}

DbError statementTimeoutError(int ms, const QString &sql, int engineCode)
{
    const QString limit = ms % 1000 == 0 ? QStringLiteral("%1 秒").arg(ms / 1000) : QStringLiteral("%1 毫秒").arg(ms);
    return DbError(DbError::Category::Timeout, QStringLiteral("语句执行超时（超过 %1），已撤销").arg(limit), engineCode, sql);
}

std::vector<int> comparedColumns(const RowSet &rs, const std::vector<int> *changed)
{
    std::vector<int> out;
    auto isKey = [&rs](int c) {
        for (int k : rs.keyColumns)
            if (k == c)
                return true;
        return false;
    };
    if (changed) {
        out.reserve(changed->size());
        for (int c : *changed)
            if (!isKey(c) && rs.columns[std::size_t(c)].writable)
                out.push_back(c);
        return out;
    }
    for (int c = 0; c < rs.columnCount(); ++c) {
        const Column &col = rs.columns[std::size_t(c)];
        if (!col.writable || col.hidden || isKey(c) || col.adoType == AdoType::LongVarBinary)
            continue;
        // The same table column read twice is compared once.
        bool seen = false;
        for (int o : out)
            if (rs.columns[std::size_t(o)].origin.compare(col.origin, Qt::CaseInsensitive) == 0)
                seen = true;
        if (!seen)
            out.push_back(c);
    }
    return out;
}

void WorkLevels::began()
{
    m_names = QStringList{QString()};
    m_aborted = DbError();
}

bool WorkLevels::pop(const QString &name)
{
    for (qsizetype i = m_names.size() - 1; i >= 0; --i) {
        if (m_names[i] == name && !name.isEmpty()) {
            m_names.resize(i);
            if (m_names.isEmpty())
                m_aborted = DbError();
            return true;
        }
    }
    return false;
}

void WorkLevels::ended()
{
    m_names.clear();
    m_aborted = DbError();
}

void WorkLevels::abort(const DbError &why)
{
    if (!open())
        return;
    // The unit of work keeps the category of what ended it (a timeout, a full disk, ...); the cause leads the
    // text, so that a full disk is still named first.
    const QString text = why.category() == DbError::Category::Timeout
        ? QStringLiteral("事务中的语句执行超时，整个事务已撤销：") + why.text()
        : why.text() + QStringLiteral("（整个事务已撤销）");
    m_aborted = DbError(why.category(), text, why.engineCode(), why.sql());
    if (why.category() != DbError::Category::Timeout)
        m_aborted.setUserText(why.userText()); // the cause the user reads (which disk is full) stays
}

} // namespace lwdb
