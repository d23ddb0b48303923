/*
 * Implements a client-side record set over a shared lwdb::RowSet. Field handles pass their reads
 * and writes to their Recordset, which maps field positions to visible RowSet columns and keeps a
 * raw row position, where -1 means BOF and -2 means EOF. Writes go through convertForColumn and
 * are held as Edit entries for the current row, and reads prefer those entries over the stored
 * values. Update sends the entries to the Engine (insertRow or updateRow) unless the set is
 * detached, then copies them into the RowSet; moves and AddNew call Update first. Deleted rows
 * stay in the RowSet marked deleted, so position arithmetic converts between raw indexes and
 * indexes among live rows.
 */
#include "platform/db/Recordset.h"

#include "platform/db/Engine.h"
#include "platform/db/RowSet.h"
#include "platform/db/SqliteFunctions.h"
#include "platform/db/ValueText.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Cat = DbError::Category;
namespace AdoType = lwdb::AdoType;

// Sentinel values of m_pos; every real row index is 0 or more, so a test of m_pos < 0 covers both
// ends.
constexpr int kPosBOF = -1;
constexpr int kPosEOF = -2;

// Marked noreturn so that convertForColumn's type branches can end in a throw without a following
// return.
[[noreturn]] void throwRsError(Cat cat, const QString &text)
{
    throw DbError(cat, text);
}

// Integer column codes: values written to them are rounded to whole numbers and range-checked.
bool rsIntegerType(int t)
{
    return t == AdoType::SmallInt || t == AdoType::Integer || t == AdoType::TinyInt || t == AdoType::UnsignedTinyInt
        || t == AdoType::BigInt;
}

// Real column codes: values are kept as double, with Currency and a declared NUMERIC/DECIMAL scale
// rounded.
bool rsRealType(int t)
{
    return t == AdoType::Single || t == AdoType::Double || t == AdoType::Currency || t == AdoType::Decimal
        || t == AdoType::Numeric;
}

bool rsDateType(int t)
{
    return t == AdoType::Date || t == AdoType::DbDate || t == AdoType::DbTime || t == AdoType::DbTimeStamp;
}

bool rsTextType(int t)
{
    return t == AdoType::VarChar || t == AdoType::VarWChar || t == AdoType::LongVarWChar;
}

// Bool is left out on purpose: convertForColumn handles it first, mapping true to -1.
bool rsNumberVariant(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// The scale of NUMERIC(p,s) / DECIMAL(p,s); -1 when none is declared.
int declaredScale(const QString &decl)
{
    // Example: "NUMERIC(10,2)" has its comma at 10, mid gives "2)", the section before ')' gives
    // "2", so the scale is 2; "NUMERIC(10)" has no comma and gives -1.
    const int comma = int(decl.indexOf(QLatin1Char(',')));
    if (comma < 0)
        return -1;
    bool ok = false;
    const int s = decl.mid(comma + 1).section(QLatin1Char(')'), 0, 0).trimmed().toInt(&ok);
    return ok ? s : -1;
}

QString rsMismatchText(const lwdb::Column &col, const QVariant &v)
{
    return QStringLiteral("字段 %1 不能接受值“%2”：类型不匹配").arg(col.name, lwdb::valuetext::textOf(v));
}

// Converts a value for a column as the column's type requires; throws DbError(Conversion).
QVariant convertForColumn(const lwdb::Column &col, const QVariant &v)
{
    // A null (invalid) value passes unchanged for every column type.
    if (!v.isValid())
        return QVariant();
    const int t = col.adoType;
    if (rsIntegerType(t) || rsRealType(t)) {
        double d = 0;
        if (v.typeId() == QMetaType::Bool) {
            // A Yes/No value stored in a number column becomes -1 for true and 0 for false.
            d = v.toBool() ? -1 : 0;
        } else if (rsNumberVariant(v)) {
            // An integer variant written to an integer column is read as qint64, so a BigInt keeps
            // every digit instead of passing through a double, which is exact only up to 2^53.
            if (rsIntegerType(t) && v.typeId() != QMetaType::Double && v.typeId() != QMetaType::Float) {
                const qint64 i = v.toLongLong();
                d = double(i);
                if (t == AdoType::BigInt)
                    return QVariant(qlonglong(i));
            } else {
                d = v.toDouble();
            }
        } else if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray) {
            bool ok = false;
            // Text is trimmed before parsing, so " 12 " is accepted while "12abc" or "" throws
            // Conversion.
            d = v.toString().trimmed().toDouble(&ok);
            if (!ok)
                throwRsError(Cat::Conversion, rsMismatchText(col, v));
        } else {
            throwRsError(Cat::Conversion, rsMismatchText(col, v));
        }
        // Rejects NaN and infinity, which a double variant or a text such as "inf" can produce.
        if (!std::isfinite(d))
            throwRsError(Cat::Conversion, rsMismatchText(col, v));
        if (rsIntegerType(t)) {
            // Rounds to a whole number before the range check, so 127.4 fits TinyInt and 127.6
            // (rounded to 128) does not.
            const double r = lwdb::accessRound(d, 0);
            double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
            if (t == AdoType::SmallInt) {
                lo = -32768;
                hi = 32767;
            } else if (t == AdoType::UnsignedTinyInt) {
                lo = 0;
                hi = 255;
            } else if (t == AdoType::TinyInt) {
                lo = -128;
                hi = 127;
            } else if (t == AdoType::BigInt) {
                // Approximate bounds for doubles and texts; an integer variant already returned
                // exactly above.
                lo = -9.2e18;
                hi = 9.2e18;
            }
            if (r < lo || r > hi)
                throwRsError(Cat::Conversion, QStringLiteral("字段 %1 的值 %2 超出范围").arg(col.name, lwdb::valuetext::realText(d)));
            if (t == AdoType::BigInt)
                return QVariant(qlonglong(r));
            return QVariant(int(r));
        }
        if (t == AdoType::Currency)
            d = lwdb::accessRound(d, 4);
        else if (t == AdoType::Numeric || t == AdoType::Decimal) {
            const int scale = declaredScale(col.declaredType);
            if (scale >= 0)
                d = lwdb::accessRound(d, scale);
        }
        return QVariant(d);
    }
    if (rsDateType(t)) {
        // A date without a time stays a QDate; a time makes it a QDateTime.
        auto fromWallClock = [](const QDateTime &utc) {
            // The value is rebuilt from its date and time, so the stored QDateTime does not carry
            // the UTC spec used during parsing.
            return utc.time() == QTime(0, 0) ? QVariant(utc.date()) : QVariant(QDateTime(utc.date(), utc.time()));
        };
        if (v.typeId() == QMetaType::QDateTime) {
            if (!v.toDateTime().isValid())
                throwRsError(Cat::Conversion, rsMismatchText(col, v));
            return v;
        }
        if (v.typeId() == QMetaType::QDate) {
            if (!v.toDate().isValid())
                throwRsError(Cat::Conversion, rsMismatchText(col, v));
            return v;
        }
        if (v.typeId() == QMetaType::QString) {
            QDateTime dt;
            if (!lwdb::valuetext::parseDateText(v.toString(), &dt, Qt::UTC))
                throwRsError(Cat::Conversion, rsMismatchText(col, v));
            return fromWallClock(dt);
        }
        if (rsNumberVariant(v)) {
            const double serial = v.toDouble();
            // Numbers are day serials counted from 1899-12-30: serial 1.5 floors to 1, giving
            // 1899-12-31, and the 0.5 fraction adds 43200 seconds, so the result is 12:00 that
            // day.
            const QDate day = QDate(1899, 12, 30).addDays(qint64(std::floor(serial)));
            return fromWallClock(QDateTime(day, QTime(0, 0), Qt::UTC)
                                     .addSecs(qint64(std::llround((serial - std::floor(serial)) * 86400.0))));
        }
        throwRsError(Cat::Conversion, rsMismatchText(col, v));
    }
    if (t == AdoType::Boolean) {
        if (v.typeId() == QMetaType::Bool)
            return v;
        if (rsNumberVariant(v))
            return QVariant(v.toDouble() != 0.0);
        if (v.typeId() == QMetaType::QString) {
            const QString s = v.toString().trimmed();
            // Besides true/false in any case, the yes/no words in the literals are accepted; any
            // other text must parse as a number, where non-zero means true.
            if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QStringLiteral("是"))
                return QVariant(true);
            if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || s == QStringLiteral("否"))
                return QVariant(false);
            bool ok = false;
            const double d = s.toDouble(&ok);
            if (ok)
                return QVariant(d != 0.0);
        }
        throwRsError(Cat::Conversion, rsMismatchText(col, v));
    }
    if (rsTextType(t)) {
        // Bytes are decoded as UTF-8; other values use the same text form as Field::Text.
        QString s = v.typeId() == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : lwdb::valuetext::textOf(v);
        // The length is counted in QString units and definedSize 0 means unlimited: VARCHAR(5)
        // given "abcdef" throws, while a TEXT column without a size accepts any length.
        if (col.definedSize > 0 && s.size() > col.definedSize)
            throwRsError(Cat::Conversion, QStringLiteral("字段 %1 的值太长：最多 %2 个字符，给了 %3 个")
                                            .arg(col.name)
                                            .arg(col.definedSize)
                                            .arg(s.size()));
        return QVariant(s);
    }
    if (t == AdoType::LongVarBinary) {
        if (v.typeId() == QMetaType::QByteArray)
            return v;
        // A text written to a binary column is stored as its UTF-8 bytes.
        if (v.typeId() == QMetaType::QString)
            return QVariant(v.toString().toUtf8());
        throwRsError(Cat::Conversion, rsMismatchText(col, v));
    }
    // Columns of any other type code keep the value unconverted.
    return v;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Field

QString Field::Name() const
{
    // Every Field getter first maps its field position to the RowSet column through column(),
    // which throws MissingField for a position out of range.
    return m_rs->rows().columns[std::size_t(m_rs->column(m_index))].name;
}

int Field::Type() const
{
    return m_rs->rows().columns[std::size_t(m_rs->column(m_index))].adoType;
}

int Field::DefinedSize() const
{
    return m_rs->rows().columns[std::size_t(m_rs->column(m_index))].definedSize;
}

qint64 Field::ActualSize() const
{
    // Size is asked of a real row only: BOF, EOF or a deleted row throws NoCurrentRow.
    m_rs->requireRow("ActualSize");
    const int col = m_rs->column(m_index);
    if (m_rs->m_editing) {
        // A pending edit is measured instead of the stored value, so the size matches what Value()
        // returns.
        if (const auto *e = m_rs->findEdit(col)) {
            const QVariant &v = e->value;
            if (!v.isValid())
                return 0;
            if (v.typeId() == QMetaType::QByteArray)
                return v.toByteArray().size();
            return lwdb::valuetext::textOf(v).toUtf8().size();
        }
    }
    return m_rs->rows().byteSize(m_rs->m_pos, col);
}

QVariant Field::Value() const
{
    return m_rs->fieldValue(m_index);
}

void Field::SetValue(const QVariant &value)
{
    m_rs->setFieldValue(m_index, value);
}

QString Field::Text() const
{
    return lwdb::valuetext::textOf(Value());
}

void Field::AppendChunk(const QByteArray &bytes)
{
    // append=true makes the first AppendChunk of an edit replace the value and later ones extend
    // it.
    m_rs->setFieldValue(m_index, QVariant(bytes), true);
}

QByteArray Field::GetChunk(qint64 length)
{
    const QVariant v = Value();
    // Not-null text values are read as their UTF-8 bytes.
    if (!v.isValid() || length <= 0)
        return QByteArray();
    const QByteArray all = v.typeId() == QMetaType::QByteArray ? v.toByteArray() : lwdb::valuetext::textOf(v).toUtf8();
    const int col = m_rs->column(m_index);
    // The offset is kept per column in the set, so every Field handle on that column shares it; it
    // is cleared by a move or AddNew.
    qint64 &offset = m_rs->m_chunkOffset[col];
    // Example: a 10-byte value read with GetChunk(4) gives 4, 4, then 2 bytes, and every call
    // after that gives an empty array.
    if (offset >= all.size())
        return QByteArray();
    const QByteArray part = all.mid(qsizetype(offset), qsizetype(length));
    offset += part.size();
    return part;
}

// ---------------------------------------------------------------------------------------------
// Recordset

Recordset::Recordset(std::shared_ptr<lwdb::RowSet> rows, std::weak_ptr<lwdb::Engine> engine, const QString &sql)
    : m_rows(std::move(rows)), m_engine(std::move(engine)), m_sql(sql)
{
    // Starts on the first non-deleted row, or at EOF when the set is empty or has no rows.
    m_pos = m_rows && m_rows->liveRowCount() > 0 ? nextLive(0) : kPosEOF;
}

Recordset::~Recordset() = default;

lwdb::RowSet &Recordset::rows() const
{
    // m_rows is null only after Close, so every method that calls rows() fails with Other once the
    // set is closed.
    if (!m_rows)
        throwRsError(Cat::Other, QStringLiteral("记录集已关闭"));
    return *m_rows;
}

int Recordset::column(int fieldIndex) const
{
    // visibleColumns maps field positions to RowSet column indexes; the two need not be equal.
    const auto &visible = rows().visibleColumns();
    if (fieldIndex < 0 || fieldIndex >= int(visible.size()))
        throwRsError(Cat::MissingField, QStringLiteral("字段序号 %1 不存在（共 %2 个字段）").arg(fieldIndex).arg(visible.size()));
    return visible[std::size_t(fieldIndex)];
}

int Recordset::FieldCount() const
{
    return m_rows ? int(m_rows->visibleColumns().size()) : 0;
}

Field Recordset::Fields(int index)
{
    // Called only for its range check; the Field keeps the position, not the column.
    column(index);
    return Field(this, index);
}

Field Recordset::Fields(const QString &name)
{
    // The index findColumn returns is used as the field position, just as Fields(int) uses it.
    const int i = rows().findColumn(name);
    if (i < 0)
        throwRsError(Cat::MissingField, QStringLiteral("记录集中没有字段 %1").arg(name));
    return Field(this, i);
}

bool Recordset::HasField(const QString &name) const
{
    return m_rows && m_rows->findColumn(name) >= 0;
}

void Recordset::requireRow(const char *what) const
{
    const lwdb::RowSet &r = rows();
    // Negative positions are the BOF and EOF sentinels; a position past rowCount is also rejected.
    if (m_pos < 0 || m_pos >= r.rowCount())
        throwRsError(Cat::NoCurrentRow, QStringLiteral("没有当前记录（已到记录集的开头或末尾）：%1").arg(QString::fromUtf8(what)));
    // A row deleted with Delete stays current until the next move, but it can no longer be read or
    // written.
    if (r.isDeleted(m_pos))
        throwRsError(Cat::NoCurrentRow, QStringLiteral("当前记录已被删除：%1").arg(QLatin1String(what)));
}

QVariant Recordset::fieldValue(int fieldIndex) const
{
    const int col = column(fieldIndex);
    requireRow("读取字段");
    // Pending values of the current edit win over the RowSet, so a read after SetValue sees the
    // new value before Update.
    if (m_editing) {
        if (const Edit *e = findEdit(col))
            return e->value;
    }
    return m_rows->value(m_pos, col);
}

const std::vector<int> &Recordset::checkedReadOf(const std::vector<int> &fields) const
{
    const auto &visible = rows().visibleColumns();
    // column() is reached only for a position out of range, to throw the same MissingField error
    // as Fields(int).
    for (const int f : fields)
        if (f < 0 || f >= int(visible.size()))
            column(f); // throws the missing field's error
    // An empty list needs no current row, so it reads nothing and does not throw even at EOF.
    if (!fields.empty())
        requireRow("读取字段");
    return visible;
}

void Recordset::ReadValues(const std::vector<int> &fields, QVariant *out) const
{
    const auto &visible = checkedReadOf(fields);
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const int col = visible[std::size_t(fields[k])];
        // Assigned from the row set's value by moving it: a conditional with the edit's value would copy it.
        if (const Edit *e = m_editing ? findEdit(col) : nullptr)
            out[k] = e->value;
        else
            out[k] = m_rows->value(m_pos, col);
    }
}

void Recordset::ReadTypedValues(const std::vector<int> &fields, lwdb::TypedCell *out) const
{
    const auto &visible = checkedReadOf(fields);
    for (std::size_t k = 0; k < fields.size(); ++k) {
        const int col = visible[std::size_t(fields[k])];
        if (const Edit *e = m_editing ? findEdit(col) : nullptr) {
            // A pending value has no typed form, so it is passed as the QVariant of Kind::Other.
            out[k].kind = lwdb::TypedCell::Kind::Other;
            out[k].other = e->value;
        } else {
            m_rows->readTyped(m_pos, col, out[k]);
        }
    }
}

const Recordset::Edit *Recordset::findEdit(int col) const
{
    // A linear scan: an edit holds at most one entry per column.
    for (const Edit &e : m_edits)
        if (e.col == col)
            return &e;
    return nullptr;
}

void Recordset::beginEdit()
{
    // Opening an edit that is already open keeps its entries and its adding flag, so fields
    // assigned after AddNew stay part of the insert.
    if (!m_editing) {
        m_editing = true;
        m_adding = false;
        m_edits.clear();
    }
}

void Recordset::setFieldValue(int fieldIndex, const QVariant &value, bool append)
{
    const int col = column(fieldIndex);
    requireRow("写入字段");
    lwdb::RowSet &r = *m_rows;
    const lwdb::Column &c = r.columns[std::size_t(col)];
    // A detached set skips every write-back check, since its changes stay in memory.
    if (!r.detached) {
        if (r.writeTable.isEmpty())
            throwRsError(Cat::ReadOnly, QStringLiteral("记录集不能修改：%1").arg(r.readOnlyReason));
        if (!c.writable)
            throwRsError(Cat::ReadOnly, QStringLiteral("字段 %1 不能修改（不是表 %2 的字段）").arg(c.name, r.writeTable));
        // A new row may be inserted without key columns; changing an existing row needs them to
        // find it in the table.
        if (!m_adding && r.keyColumns.empty())
            throwRsError(Cat::ReadOnly, QStringLiteral("记录集不能修改：%1").arg(r.readOnlyReason));
    }
    QVariant v = value;
    if (append) {
        // Type code 0 passes this check along with binary and text columns.
        if (c.adoType != AdoType::LongVarBinary && !rsTextType(c.adoType) && c.adoType != 0)
            throwRsError(Cat::Conversion, QStringLiteral("字段 %1 不是二进制或备注字段，不能追加数据").arg(c.name));
        const Edit *e = m_editing ? findEdit(col) : nullptr;
        // The value is extended only when the previous write of this column in the same edit was
        // itself an AppendChunk; otherwise the chunk replaces the value. Example:
        // AppendChunk("ab") then AppendChunk("cd") gives "abcd".
        if (e && e->chunk) {
            const QVariant old = e->value;
            if (c.adoType == AdoType::LongVarBinary)
                v = QVariant(old.toByteArray() + value.toByteArray());
            else
                v = QVariant(old.toString() + QString::fromUtf8(value.toByteArray()));
        } else if (rsTextType(c.adoType)) {
            v = QVariant(QString::fromUtf8(value.toByteArray()));
        }
    }
    // Type code 0 keeps the value as given; every other type goes through convertForColumn, which
    // throws before any edit entry is made.
    const QVariant converted = c.adoType == 0 ? v : convertForColumn(c, v);
    // The edit is opened only after conversion succeeds, so a rejected value leaves no edit
    // behind.
    beginEdit();
    for (Edit &e : m_edits) {
        if (e.col == col) {
            e.value = converted;
            // A plain SetValue clears the chunk flag, so a later AppendChunk starts over with its
            // own bytes.
            e.chunk = append;
            return;
        }
    }
    m_edits.push_back({col, converted, append});
}

// A set whose rows were all deleted stays on its deleted row until the next move, as ADO does.
bool Recordset::IsEOF() const
{
    return !m_rows || m_pos == kPosEOF || (m_pos < 0 && m_rows->liveRowCount() == 0);
}

bool Recordset::IsBOF() const
{
    return !m_rows || m_pos == kPosBOF || (m_pos < 0 && m_rows->liveRowCount() == 0);
}

int Recordset::RecordCount() const
{
    return m_rows ? m_rows->liveRowCount() : 0;
}

int Recordset::nextLive(int from) const
{
    // Deleted rows are skipped; a start below 0 (such as BOF) is raised to 0.
    const int n = m_rows->rowCount();
    for (int i = std::max(from, 0); i < n; ++i)
        if (!m_rows->isDeleted(i))
            return i;
    return kPosEOF;
}

int Recordset::prevLive(int from) const
{
    // A start past the last row is lowered to it.
    for (int i = std::min(from, m_rows->rowCount() - 1); i >= 0; --i)
        if (!m_rows->isDeleted(i))
            return i;
    return kPosBOF;
}

// The count of live rows before rawRow; for a deleted row this equals the live index of the next
// live row.
int Recordset::liveIndex(int rawRow) const
{
    if (m_rows->deletedCount() == 0)
        return rawRow;
    int k = 0;
    for (int i = 0; i < rawRow; ++i)
        if (!m_rows->isDeleted(i))
            ++k;
    return k;
}

// The inverse of liveIndex; without deletions the raw and live indexes are the same.
int Recordset::rawOfLive(int liveIdx) const
{
    if (m_rows->deletedCount() == 0)
        return liveIdx < m_rows->rowCount() ? liveIdx : kPosEOF;
    int k = 0;
    for (int i = 0; i < m_rows->rowCount(); ++i) {
        if (m_rows->isDeleted(i))
            continue;
        if (k == liveIdx)
            return i;
        ++k;
    }
    return kPosEOF;
}

void Recordset::finishEditBeforeMove()
{
    // Fails on a closed set before anything else happens.
    rows();
    // Update may throw, and the caller's position change comes after this call, so a failed write
    // leaves the set on the edited row with the edit still pending.
    if (m_editing)
        Update();
    m_chunkOffset.clear();
}

void Recordset::MoveFirst()
{
    finishEditBeforeMove();
    m_pos = m_rows->liveRowCount() > 0 ? nextLive(0) : kPosEOF;
}

void Recordset::MoveLast()
{
    finishEditBeforeMove();
    m_pos = m_rows->liveRowCount() > 0 ? prevLive(m_rows->rowCount() - 1) : kPosEOF;
}

void Recordset::MoveNext()
{
    if (IsEOF())
        throwRsError(Cat::NoCurrentRow, QStringLiteral("已到记录集末尾，不能再向后移动"));
    finishEditBeforeMove();
    // From BOF the first live row is next; from a deleted current row the search starts after it.
    m_pos = m_pos == kPosBOF ? nextLive(0) : nextLive(m_pos + 1);
}

void Recordset::MovePrevious()
{
    if (IsBOF())
        throwRsError(Cat::NoCurrentRow, QStringLiteral("已到记录集开头，不能再向前移动"));
    finishEditBeforeMove();
    // From EOF the last live row comes back.
    m_pos = m_pos == kPosEOF ? prevLive(m_rows->rowCount() - 1) : prevLive(m_pos - 1);
}

void Recordset::Move(int count)
{
    if (count == 0) {
        // Move(0) only checks that the set is open.
        rows();
        return;
    }
    if (count > 0 && IsEOF())
        throwRsError(Cat::NoCurrentRow, QStringLiteral("已到记录集末尾，不能再向后移动"));
    if (count < 0 && IsBOF())
        throwRsError(Cat::NoCurrentRow, QStringLiteral("已到记录集开头，不能再向前移动"));
    finishEditBeforeMove();
    const int live = m_rows->liveRowCount();
    int idx;
    if (m_pos == kPosBOF)
        idx = -1;
    else if (m_pos == kPosEOF)
        idx = live;
    else if (m_rows->isDeleted(m_pos))
        idx = liveIndex(m_pos) - (count > 0 ? 1 : 0);  // a deleted row sits between its neighbours
    else
        idx = liveIndex(m_pos);
    // Computed in 64 bits so that a large count cannot overflow; a target past either end stops at
    // EOF or BOF.
    const qint64 target = qint64(idx) + count;
    if (target >= live)
        m_pos = kPosEOF;
    else if (target < 0)
        m_pos = kPosBOF;
    else
        m_pos = rawOfLive(int(target));
}

int Recordset::AbsolutePosition() const
{
    if (!m_rows || m_rows->liveRowCount() == 0)
        return -1;
    if (m_pos == kPosBOF)
        return -2;
    if (m_pos == kPosEOF)
        return -3;
    // A deleted current row reports the position of the live row that follows it.
    return liveIndex(m_pos) + 1;
}

void Recordset::SetAbsolutePosition(int position)
{
    rows();
    if (position < 1 || position > RecordCount())
        throwRsError(Cat::NoCurrentRow, QStringLiteral("记录位置 %1 超出范围（共 %2 条记录）").arg(position).arg(RecordCount()));
    finishEditBeforeMove();
    // Positions are 1-based among live rows; deleted rows are not counted.
    m_pos = rawOfLive(position - 1);
}

void Recordset::SetPageSize(int size)
{
    if (size < 1)
        throwRsError(Cat::Other, QStringLiteral("每页记录数必须大于 0"));
    m_pageSize = size;
}

int Recordset::PageCount() const
{
    const int n = RecordCount();
    // Rounds up: 25 rows in pages of 10 make 3 pages.
    return n == 0 ? 0 : (n + m_pageSize - 1) / m_pageSize;
}

int Recordset::AbsolutePage() const
{
    const int p = AbsolutePosition();
    if (p < 0)
        return p;
    // Example: position 21 with page size 10 is page 3; negative positions pass through unchanged.
    return (p - 1) / m_pageSize + 1;
}

void Recordset::SetAbsolutePage(int page)
{
    rows();
    if (page < 1 || page > PageCount())
        throwRsError(Cat::NoCurrentRow, QStringLiteral("页号 %1 超出范围（共 %2 页）").arg(page).arg(PageCount()));
    // Page 3 of size 10 moves to position 21.
    SetAbsolutePosition((page - 1) * m_pageSize + 1);
}

bool Recordset::CanUpdate() const
{
    // The engine must also still exist; a set whose connection object is gone reports false.
    return m_rows && !m_rows->detached && !m_rows->writeTable.isEmpty() && !m_rows->keyColumns.empty()
        && !m_engine.expired();
}

QString Recordset::ReadOnlyReason() const
{
    if (!m_rows || m_rows->detached)
        return QString();
    // The closed-connection reason applies only to a set that had a write table.
    if (m_engine.expired() && !m_rows->writeTable.isEmpty())
        return QStringLiteral("数据库连接已关闭");
    return m_rows->readOnlyReason;
}

void Recordset::AddNew()
{
    lwdb::RowSet &r = rows();
    // Only the write table is required here; key columns are not needed to insert.
    if (!r.detached && r.writeTable.isEmpty())
        throwRsError(Cat::ReadOnly, QStringLiteral("记录集不能添加记录：%1").arg(r.readOnlyReason));
    // A pending edit is written first; if that throws, no row is appended.
    if (m_editing)
        Update();
    m_posBeforeAdd = m_pos;
    // The new row gets a raw index in the shared RowSet, so clones see it as well.
    m_pos = r.appendRow();
    m_editing = true;
    m_adding = true;
    m_edits.clear();
    m_chunkOffset.clear();
}

void Recordset::Update()
{
    lwdb::RowSet &r = rows();
    if (!m_editing)
        return;
    // Buffers of the set, kept between rows: a loop of edits allocates nothing here.
    std::vector<int> &cols = m_writeCols;
    QVariantList &values = m_writeValues;
    cols.clear();
    values.clear();
    for (const Edit &e : m_edits) {
        cols.push_back(e.col);
        values << e.value;
    }
    if (!r.detached) {
        std::shared_ptr<lwdb::Engine> engine = m_engine.lock();
        // The weak engine reference must still lock and be open; otherwise the edit stays pending.
        if (!engine || !engine->isOpen())
            throwRsError(Cat::Connect, QStringLiteral("数据库连接已关闭，记录不能保存"));
        DbError err;
        if (m_adding) {
            QVariantList stored;
            if (!engine->insertRow(r, cols, values, &stored, &err))
                throw err;
            // What was assigned is what was stored; the other columns (the new key, defaults) come back
            // from the engine.
            for (std::size_t k = 0; k < cols.size(); ++k)
                r.setValue(m_pos, cols[k], values[qsizetype(k)]);
            // Stored values are copied only when the engine returned one for every column, and
            // only for columns not assigned in this edit.
            if (stored.size() == r.columnCount()) {
                for (int c = 0; c < r.columnCount(); ++c)
                    if (std::find(cols.begin(), cols.end(), c) == cols.end())
                        r.setValue(m_pos, c, stored[c]);
            }
        } else if (!cols.empty()) {
            if (!engine->updateRow(r, m_pos, cols, values, &err))
                throw err;
            for (std::size_t k = 0; k < cols.size(); ++k)
                r.setValue(m_pos, cols[k], values[qsizetype(k)]);
        }
    } else {
        // Detached sets change only the rows in memory.
        for (std::size_t k = 0; k < cols.size(); ++k)
            r.setValue(m_pos, cols[k], values[qsizetype(k)]);
    }
    // Reached only after a successful write, so the edit ends only when its values are stored.
    m_editing = false;
    m_adding = false;
    m_edits.clear();
}

void Recordset::CancelUpdate()
{
    lwdb::RowSet &r = rows();
    if (!m_editing)
        return;
    if (m_adding) {
        // The appended row never existed: drop it and go back where AddNew came from.
        r.markDeleted(m_pos);
        // m_posBeforeAdd may be BOF or EOF, and those are kept as they are.
        m_pos = m_posBeforeAdd;
        // When the earlier row has been deleted meanwhile, the next live row takes its place.
        if (m_pos >= 0 && (m_pos >= r.rowCount() || r.isDeleted(m_pos)))
            m_pos = nextLive(m_pos);
        // An insert cancelled on a set without other rows leaves it at EOF.
        if (r.liveRowCount() == 0)
            m_pos = kPosEOF;
    }
    m_editing = false;
    m_adding = false;
    m_edits.clear();
}

void Recordset::Delete()
{
    lwdb::RowSet &r = rows();
    // Deleting a row that is still being added only drops it, since nothing reached the table.
    if (m_editing && m_adding) {
        CancelUpdate();
        return;
    }
    requireRow("删除记录");
    if (!r.detached) {
        if (r.writeTable.isEmpty() || r.keyColumns.empty())
            throwRsError(Cat::ReadOnly, QStringLiteral("记录集不能删除记录：%1").arg(r.readOnlyReason));
        std::shared_ptr<lwdb::Engine> engine = m_engine.lock();
        if (!engine || !engine->isOpen())
            throwRsError(Cat::Connect, QStringLiteral("数据库连接已关闭，记录不能删除"));
        DbError err;
        // The row is marked deleted only after the engine succeeds; on failure it stays current
        // and unchanged.
        if (!engine->deleteRow(r, m_pos, &err))
            throw err;
    }
    // A pending edit of the deleted row is dropped, not written; the position stays on the row
    // until the next move.
    m_editing = false;
    m_edits.clear();
    r.markDeleted(m_pos);
}

std::shared_ptr<Recordset> Recordset::Clone()
{
    rows();
    // The clone shares the RowSet but starts on the first live row with no edit of its own; only
    // the page size is copied.
    auto c = std::make_shared<Recordset>(m_rows, m_engine, m_sql);
    c->m_pageSize = m_pageSize;
    return c;
}

void Recordset::Detach()
{
    // The flag is on the shared RowSet, so clones of this set become detached as well; only this
    // set drops its engine reference.
    rows().detached = true;
    m_engine.reset();
}

bool Recordset::IsDetached() const
{
    return m_rows && m_rows->detached;
}

void Recordset::Close()
{
    // An unfinished edit is dropped without being written.
    m_editing = false;
    m_adding = false;
    m_edits.clear();
    m_chunkOffset.clear();
    // Releasing m_rows makes every later rows() call throw and every getter that checks m_rows
    // report a closed, empty set.
    m_rows.reset();
    m_engine.reset();
    m_pos = kPosEOF;
}
