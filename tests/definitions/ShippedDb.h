#pragma once
// Read-only access to the databases as the build generated them (lwtest::dataDir(), not the installed copies the
// program changes; each opened as a private copy) for the definition tests:
// a thin sqlite3 wrapper (no system code), plus the object look-up across the account, configuration
// and manager databases that definition rows point into.
#include <QHash>
#include <QTemporaryDir>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <string>

struct sqlite3;

namespace lwtest {

class ShippedDb {
public:
    enum Mode { ReadOnly, Writable };
    explicit ShippedDb(const QString &path, Mode mode = ReadOnly);
    ~ShippedDb();
    ShippedDb(const ShippedDb &) = delete;
    ShippedDb &operator=(const ShippedDb &) = delete;

    bool isOpen() const { return m_db != nullptr; }
    QString error() const { return m_error; }
    QString path() const { return m_path; } // the file named, not the private copy a ReadOnly database reads

    // All rows of a query, each as a list of values (NULL = invalid QVariant). A query that does not prepare or
    // fails while stepping records error() and fails the running test (as does a query on a closed database).
    QList<QVariantList> rows(const QString &sql) const;
    QVariant value(const QString &sql) const;
    bool exec(const QString &sql); // Writable only; several statements allowed

    QStringList tables() const; // the database's tables, SQLite's own (sqlite_sequence) left out
    QStringList views() const;
    bool hasObject(const QString &name) const; // table or view, any letter case
    QString objectName(const QString &name) const; // spelling in the file, empty when absent
    QStringList columns(const QString &object) const; // in order, empty when absent
    bool hasColumn(const QString &object, const QString &column) const;
    QStringList keyColumns(const QString &table) const;

private:
    std::unique_ptr<QTemporaryDir> m_copyDir; // ReadOnly: the private copy
    sqlite3 *m_db = nullptr;
    QString m_path;
    mutable QString m_error;
    mutable QHash<QString, QStringList> m_columnCache;
};

// A text for a test's failure message.
inline std::string s(const QString &q) { return q.toStdString(); }

// The generated file of a database of data/databases.txt (by folder name).
QString shippedFile(const QString &folder);

} // namespace lwtest
