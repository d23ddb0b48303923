#pragma once
// DbError: the one exception type of the data layer, and the error record every connection keeps.
//
// Role: describes a failed database operation by a category that code and tests can branch on, the
//       engine's own error code, the SQL text as it was sent to the engine (after translation) and a
//       readable text (Chinese prefix + the engine's message) for logs and message boxes.
// Threading: a plain value; copy it freely.
// Error contract: `Quarrydb11::ExecSql` and `Quarrydb11::OpenRs` never throw; they keep a DbError that
//       `GetLastError` (text) and `LastError` (the record) return. Record-set operations (reading a field
//       that does not exist, assigning a value the column cannot hold, `Update` refused by the engine,
//       moving past the end) throw DbError, as the procedures that trap errors expect.
#include <QString>

#include <stdexcept>
#include <string>

class DbError : public std::exception {
public:
    enum class Category {
        None,          // no error (the state after a successful statement)
        Connect,       // the database cannot be reached or opened (missing file, server down, bad login)
        Syntax,        // the statement cannot be parsed (also an unterminated literal found by the translator)
        Constraint,    // a key, unique, not-null or check rule refused the change
        Busy,          // the database is locked by another connection and the wait ran out
        ReadOnly,      // the file or the record set cannot be written
        NotADatabase,  // the file exists but is not a database of the engine
        TooOld,        // the database's schema version is older than the program can use without upgrade
        TooNew,        // the database was written by a newer program
        MissingTable,  // a table or view named in the statement does not exist
        MissingField,  // a column or record-set field that does not exist
        Conversion,    // a value cannot be converted to the column's type (wrong type, too long)
        NoCurrentRow,  // a field was read or written at BOF/EOF, or a move went past the ends
        Conflict,      // a write-back matched no row: another user changed or deleted the record meanwhile
        Timeout,       // the statement ran past its timeout and was cancelled; nothing of it was kept
        DiskFull,      // out of disk space or another resource of the engine (SQLITE_FULL, SQLSTATE class 53)
        Cancelled,     // the statement was cancelled or the server is shutting down (SQLSTATE class 57)
        Unsupported,   // the statement uses a construct the layer cannot give the same meaning on every engine
        Other
    };

    DbError() = default;
    DbError(Category category, const QString &text, int engineCode = 0, const QString &sql = QString());

    Category category() const { return m_category; }
    int engineCode() const { return m_engineCode; }
    // The SQL as sent to the engine (empty when the failure was not a statement).
    QString sql() const { return m_sql; }
    QString text() const { return m_text; }
    // What the user is told: a Chinese sentence that says what happened and what to do, without the
    // engine's own wording (that stays in text(), for the error log). Unless one was given with
    // setUserText, it follows from the category.
    QString userText() const;
    void setUserText(const QString &text) { m_userText = text; }
    bool isError() const { return m_category != Category::None; }
    // A write whose end was cut off (the connection broke at its COMMIT) and of which the server could not
    // say whether it kept it: neither saved nor not saved as far as anyone knows.
    bool outcomeUnknown() const { return m_outcomeUnknown; }
    void setOutcomeUnknown(bool unknown = true) { m_outcomeUnknown = unknown; }
    // What a user reads of a save that failed: `notSaved` ("保存失败，本次录入未写入：") before the reason when
    // nothing was kept; the reason alone when it is not known whether it was, for that text says so and
    // how to find out before saving again.
    QString failedSaveText(const QString &notSaved) const;

    const char *what() const noexcept override { return m_what.c_str(); }

    // A short English name of a category ("syntax", "missingTable", ...) for logs and test output.
    static const char *categoryName(Category category);
    // The user's sentence of a category (see userText).
    static QString categoryText(Category category);

private:
    Category m_category = Category::None;
    int m_engineCode = 0;
    QString m_sql;
    QString m_text;
    QString m_userText;
    std::string m_what;
    bool m_outcomeUnknown = false;
};
