// Temporary bodies so that the interface builds while the engine is written.
#include "platform/db/Engine.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/RowSet.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqlQuote.h"

namespace lwdb {
Engine::~Engine() = default;
// Accepts a kind and a factory and records neither, so createEngine has nothing to choose from.
void registerEngineFactory(int, EngineFactory) {}
// Returns null for every kind, and createSqliteEngine does the same, so callers receive no engine.
std::unique_ptr<Engine> createEngine(int) { return nullptr; }
std::unique_ptr<Engine> createSqliteEngine() { return nullptr; }
} // namespace lwdb

namespace SqlDialect {
DialectRules::~DialectRules() = default;
// Formats with QDateTime::toString's default format and ignores the bool argument.
QString DialectRules::dateLiteral(const QDateTime &v, bool) const { return v.toString(); }
// Gives -1 for true and 0 for false, the same values RowSet::setValue stores for a bool.
QString DialectRules::booleanLiteral(bool v) const { return v ? QStringLiteral("-1") : QStringLiteral("0"); }
// This name helper and the quoting, parameter and clause helpers after it return their text
// argument unchanged, with no brackets or quotes added.
QString DialectRules::bracketedName(const QString &n) const { return n; }
QString DialectRules::doubleQuoted(const QString &t) const { return t; }
QString DialectRules::parameter(int, const QString &w) const { return w; }
QString DialectRules::modulo(const QString &l, const QString &r) const { return l + r; }
QString DialectRules::intDivide(const QString &l, const QString &r) const { return l + r; }
QString DialectRules::functionCall(const QString &n, const QStringList &) const { return n; }
QString DialectRules::limitClause(const QString &c) const { return c; }
QString DialectRules::selectInto(const QString &, const QString &) const { return {}; }
// Both translation entry points return a default-constructed result whatever the SQL.
Translation translate(const QString &, const DialectRules &) { return {}; }
QString translateText(const QString &, const DialectRules &) { return {}; }
QString toServerText(const QString &s) { return s; }
} // namespace SqlDialect

Quarrydb11::Quarrydb11() = default;
Quarrydb11::~Quarrydb11() = default;
// The setters only record the connection settings in members; GetConnectString still returns an
// empty string.
void Quarrydb11::SetDbType(int k) { m_kind = k; }
void Quarrydb11::SetDataSource(const QString &s) { m_source = s; }
void Quarrydb11::SetDbName(const QString &s) { m_dbName = s; }
void Quarrydb11::SetUserID(const QString &s) { m_user = s; }
void Quarrydb11::SetPassword(const QString &s) { m_password = s; }
QString Quarrydb11::GetConnectString() const { return {}; }
// OpenDb and IsOpen both report false, so a caller checking either treats the database as closed.
bool Quarrydb11::OpenDb() { return false; }
void Quarrydb11::CloseDb() {}
bool Quarrydb11::IsOpen() const { return false; }
// Returns null for any SQL and options; OpenRsParams and Quarrydb11Tool::OpenRs do the same.
std::shared_ptr<Recordset> Quarrydb11::OpenRs(const QString &, int, int, int, int) { return nullptr; }
bool Quarrydb11::ExecSql(const QString &, int) { return false; }
// Does nothing, so no exception leaves it.
void Quarrydb11::ExecSqlOrThrow(const QString &, int) {}
std::shared_ptr<Recordset> Quarrydb11::OpenRsParams(const QString &, const QVariantList &) { return nullptr; }
bool Quarrydb11::ExecParams(const QString &, const QVariantList &) { return false; }
QString Quarrydb11::TranslateSql(const QString &s) const { return s; }
bool Quarrydb11::ClearTable(const QString &, int) { return false; }
bool Quarrydb11::IsExistTable(const QString &) { return false; }
bool Quarrydb11::IsExistTableEx(const QString &) { return false; }
bool Quarrydb11::IsExistView(const QString &) { return false; }
bool Quarrydb11::IsExistDb(const QString &) { return false; }
// BeginTrans, CommitTrans and RollbackTrans all report false.
bool Quarrydb11::BeginTrans() { return false; }
bool Quarrydb11::CommitTrans() { return false; }
bool Quarrydb11::RollbackTrans() { return false; }

Quarrydb11Tool::Quarrydb11Tool() = default;
Quarrydb11Tool::~Quarrydb11Tool() = default;
std::shared_ptr<Recordset> Quarrydb11Tool::OpenRs(const QString &, int, int, int) { return nullptr; }
bool Quarrydb11Tool::CompactDb(const QString &, bool) { return false; }

// Keeps the database it was made for; commit reports false and rollback does nothing.
DbTransaction::DbTransaction(Quarrydb11 &db) : m_db(db) {}
DbTransaction::~DbTransaction() = default;
bool DbTransaction::commit() { return false; }
void DbTransaction::rollback() {}

// Shares the RowSet with any other holder and keeps the engine only through a weak_ptr, so a
// record set does not keep its engine alive.
Recordset::Recordset(std::shared_ptr<lwdb::RowSet> rows, std::weak_ptr<lwdb::Engine> engine, const QString &sql)
    : m_rows(std::move(rows)), m_engine(std::move(engine)), m_sql(sql) {}
Recordset::~Recordset() = default;
// With FieldCount and RecordCount at 0 and IsEOF true, a loop of the form while (!IsEOF()) runs no
// times.
int Recordset::FieldCount() const { return 0; }
Field Recordset::Fields(int i) { return Field(this, i); }
// Any name maps to field 0.
Field Recordset::Fields(const QString &) { return Field(this, 0); }
bool Recordset::HasField(const QString &) const { return false; }
bool Recordset::IsEOF() const { return true; }
bool Recordset::IsBOF() const { return true; }
int Recordset::RecordCount() const { return 0; }
void Recordset::MoveFirst() {}
void Recordset::MoveLast() {}
void Recordset::MoveNext() {}
void Recordset::MovePrevious() {}
void Recordset::Move(int) {}
// Position and page both read -1, and PageCount reads 0.
int Recordset::AbsolutePosition() const { return -1; }
void Recordset::SetAbsolutePosition(int) {}
void Recordset::SetPageSize(int s) { m_pageSize = s; }
int Recordset::PageCount() const { return 0; }
int Recordset::AbsolutePage() const { return -1; }
void Recordset::SetAbsolutePage(int) {}
void Recordset::AddNew() {}
void Recordset::Update() {}
void Recordset::CancelUpdate() {}
void Recordset::Delete() {}
bool Recordset::CanUpdate() const { return false; }
QString Recordset::ReadOnlyReason() const { return {}; }
std::shared_ptr<Recordset> Recordset::Clone() { return nullptr; }
void Recordset::Detach() {}
bool Recordset::IsDetached() const { return false; }
// Drops this record set's share of the RowSet. When the last share goes, ~RowSet returns its
// blocks to the pool of the closing thread.
void Recordset::Close() { m_rows.reset(); }

// The Field accessors return empty or zero values, and SetValue and AppendChunk discard their
// input.
QString Field::Name() const { return {}; }
int Field::Type() const { return 0; }
int Field::DefinedSize() const { return 0; }
qint64 Field::ActualSize() const { return 0; }
QVariant Field::Value() const { return {}; }
void Field::SetValue(const QVariant &) {}
QString Field::Text() const { return {}; }
void Field::AppendChunk(const QByteArray &) {}
QByteArray Field::GetChunk(qint64) { return {}; }

namespace SqlQuote {
// text and likeContains return the string unquoted; the date, number, boolean and value forms
// return an empty string.
QString text(const QString &s) { return s; }
QString likeContains(const QString &s) { return s; }
QString date(const QDate &, Target) { return {}; }
QString dateTime(const QDateTime &, Target) { return {}; }
QString number(double) { return {}; }
QString number(qint64) { return {}; }
QString boolean(bool) { return {}; }
QString value(const QVariant &, Target) { return {}; }
} // namespace SqlQuote
