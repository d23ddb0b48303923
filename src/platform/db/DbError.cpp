#include "platform/db/DbError.h"

DbError::DbError(Category category, const QString &text, int engineCode, const QString &sql)
    : m_category(category), m_engineCode(engineCode), m_sql(sql), m_text(text), m_what(text.toStdString())
{
}

const char *DbError::categoryName(Category category)
{
    switch (category) {
    case Category::None: return "none";
    case Category::Connect: return "connect";
    case Category::Syntax: return "syntax";
    case Category::Constraint: return "constraint";
    case Category::Busy: return "busy";
    case Category::ReadOnly: return "readOnly";
    case Category::NotADatabase: return "notADatabase";
    case Category::TooOld: return "tooOld";
    case Category::TooNew: return "tooNew";
    case Category::MissingTable: return "missingTable";
    case Category::MissingField: return "missingField";
    case Category::Conversion: return "conversion";
    case Category::NoCurrentRow: return "noCurrentRow";
    case Category::Conflict: return "conflict";
    case Category::Timeout: return "timeout";
    case Category::DiskFull: return "diskFull";
    case Category::Cancelled: return "cancelled";
    case Category::Unsupported: return "unsupported";
    case Category::Other: return "other";
    }
    return "other";
}
