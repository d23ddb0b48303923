/*
 * Holds one database failure: its category, the engine's code, the statement, the engine's text
 * and a std::string copy of that text. categoryName gives a fixed ASCII tag per category. userText
 * gives the message for the user: a message set on the object if there is one, otherwise the
 * category's fixed text. failedSaveText combines that message with the caller's sentence saying
 * that nothing was saved.
 */
#include "platform/db/DbError.h"

// The std::string copy is made once here, with toStdString (UTF-8), and kept for the object's
// lifetime.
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
    // Reached only for a value outside the enumerators.
    return "other";
}

QString DbError::userText() const
{
    // A user text set on the object takes precedence over the category's fixed text.
    return m_userText.isEmpty() ? categoryText(m_category) : m_userText;
}

QString DbError::failedSaveText(const QString &notSaved) const
{
    const QString why = userText();
    // This happens only when no user text is set and the category has an empty text (None), so the
    // caller's sentence is followed by a fixed pointer to the error log.
    if (why.isEmpty())
        return notSaved + QStringLiteral("原因已记入错误日志。");
    // When the outcome is unknown, the sentence saying that nothing was saved is dropped and only
    // the reason is shown. For example, a Busy error with a known outcome gives notSaved followed
    // by the busy text.
    return m_outcomeUnknown ? why : notSaved + why;
}

QString DbError::categoryText(Category category)
{
    switch (category) {
    // None has no text, which is what triggers the fallback in failedSaveText.
    case Category::None: return QString();
    case Category::Connect: return QStringLiteral("无法连接数据库，或与数据库服务器的连接已断开。请检查网络和数据库服务器，稍后重试。");
    // Syntax and Unsupported share one text, as do MissingTable and MissingField below.
    case Category::Syntax:
    case Category::Unsupported: return QStringLiteral("数据库无法执行这项操作。请把错误日志交给系统管理员。");
    case Category::Constraint: return QStringLiteral("要保存的数据与已有的数据重复（如编码），或缺少必填的内容。请修改后重新保存。");
    case Category::Busy: return QStringLiteral("数据正被其他用户使用。请稍后重试。");
    case Category::ReadOnly: return QStringLiteral("数据库是只读的，或没有写入的权限。请联系系统管理员。");
    case Category::NotADatabase: return QStringLiteral("这个文件不是本系统的数据库。请选择正确的帐套。");
    case Category::TooOld: return QStringLiteral("帐套数据库的版本较旧，须先升级。");
    case Category::TooNew: return QStringLiteral("帐套数据库由较新版本的程序写入，请升级本程序。");
    case Category::MissingTable:
    case Category::MissingField: return QStringLiteral("帐套数据库缺少这项操作需要的表或字段。请升级帐套或联系系统管理员。");
    case Category::Conversion: return QStringLiteral("输入的数据与字段的类型或长度不符。请修改后重新保存。");
    case Category::NoCurrentRow: return QStringLiteral("没有当前记录。请刷新后重试。");
    case Category::Conflict: return QStringLiteral("这条记录已被其他用户修改或删除。请刷新后重试。");
    case Category::Timeout: return QStringLiteral("操作超时，已取消，没有保存任何内容。请稍后重试。");
    case Category::DiskFull: return QStringLiteral("磁盘空间或数据库服务器的资源不足。请联系系统管理员。");
    case Category::Cancelled: return QStringLiteral("操作被取消，或数据库服务器正在关闭。请稍后重试。");
    case Category::Other: return QStringLiteral("数据库操作失败。原因已记入错误日志。");
    }
    return QString();
}
