#include "exchange/ImpWriter.h"

#include "core/SystemConv.h"
#include "core/mdlString.h"
#include "fields/mdlRptFieldKind.h"
#include "goods/GoodsStore.h"
#include "lists/mdlSystemColumnLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/RecordListSql.h"
#include "records/editor/CardRules.h"
#include "records/editor/EditorCodes.h"
#include "users/mdlUserAdmin.h"
#include "workflow/WageRules.h"

#include <QHash>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>

#include <cmath>

namespace lwexchange {

namespace {

Q_LOGGING_CATEGORY(lcImport, "lw.exchange")

struct TableShape {
    QStringList names;       // as the table spells them
    QList<int> kinds;        // GetFieldKind of each
    QList<int> sizes;        // n of VARCHAR(n), 0 when unlimited
    int indexOf(const QString &name) const
    {
        for (int i = 0; i < names.size(); ++i)
            if (names.at(i).compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }
};

bool readShape(Quarrydb11 &db, const QString &table, TableShape *shape, QString *why)
{
    if (!lwrecords::IsPlainName(table)) {
        *why = QStringLiteral("目标表名称不可用【%1】").arg(table);
        return false;
    }
    auto rs = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=-1"));
    if (!rs) {
        *why = QStringLiteral("无法打开目标表【%1】：%2").arg(table, db.GetLastError());
        return false;
    }
    for (int i = 0; i < rs->FieldCount(); ++i) {
        shape->names.append(rs->Fields(i).Name());
        shape->kinds.append(mdlRpt::GetFieldKind(rs->Fields(i).Type()));
        shape->sizes.append(rs->Fields(i).DefinedSize());
    }
    return true;
}

// The data column keyed with a field's name (keys compared without case), -1 when none.
int columnOf(const lw::ui::FlexGrid *grid, const QString &key)
{
    for (int c = grid->fixedCols(); c < grid->cols(); ++c)
        if (grid->colKey(c).compare(key, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

// Code (or any column) -> first ID, read once.
bool loadValues(Quarrydb11 &db, const QString &table, const QString &column, QHash<QString, qint64> *out, QString *why,
                const QString &where = QString(), const QVariantList &params = {})
{
    const QString sql = QStringLiteral("Select ID, ") + column + QStringLiteral(" From ") + table + where;
    auto rs = params.isEmpty() ? db.OpenRs(sql) : db.OpenRsParams(sql, params);
    if (!rs) {
        *why = QStringLiteral("无法读取表【%1】：%2").arg(table, db.GetLastError());
        return false;
    }
    while (!rs->IsEOF()) {
        const QString v = rs->Fields(1).Text();
        if (!out->contains(v))
            out->insert(v, rs->Fields(0).Value().toLongLong());
        rs->MoveNext();
    }
    return true;
}

QString questionText(const QString &cell)
{
    QString t = cell.trimmed();
    t.remove(u'\r');
    t.remove(u'\n');
    return t;
}

bool isConstraint(const Quarrydb11 &db)
{
    return db.LastError().category() == DbError::Category::Constraint;
}

QString rowFailure(int gridRow, const Quarrydb11 &db)
{
    const DbError &e = db.LastError();
    if (e.category() == DbError::Category::DiskFull)
        return QStringLiteral("第%1行无法写入：磁盘空间不足，没有导入任何记录。").arg(gridRow - 1);
    return QStringLiteral("第%1行无法写入：%2\r没有导入任何记录。").arg(gridRow - 1).arg(db.GetLastError());
}

// One insert with its values; columns in `cols`. A possible duplicate runs under a savepoint so that a
// refusal can be retried with a suffix; anything else spoils the run.
struct Inserter {
    Quarrydb11 &db;
    QString table;
    QStringList cols;
    QString sql;
    Inserter(Quarrydb11 &d, const QString &t, const QStringList &c) : db(d), table(t), cols(c)
    {
        QStringList marks;
        for (qsizetype i = 0; i < c.size(); ++i)
            marks.append(QStringLiteral("?"));
        sql = QStringLiteral("Insert Into ") + t + QStringLiteral(" (") + c.join(u',') + QStringLiteral(") Values (")
              + marks.join(u',') + u')';
    }
};

} // namespace

QString ImportResult::Summary() const
{
    if (!ok)
        return error;
    // Nothing written is never told as a success.
    QString text = imported + merged > 0 ? QStringLiteral("已成功导入%1条记录！").arg(imported + merged)
                                         : QStringLiteral("没有导入任何记录！");
    if (merged > 0)
        text += QStringLiteral("\r其中%1条合并到编码相同的记录。").arg(merged);
    if (suffixed > 0)
        text += QStringLiteral("\r%1条记录的编码或名称重复，已自动加上后缀字母。").arg(suffixed);
    if (declined > 0)
        text += QStringLiteral("\r%1条记录未导入（编码或名称已存在）。").arg(declined);
    if (notFound > 0)
        text += QStringLiteral("\r%1条记录的编码在系统中不存在，未合并。").arg(notFound);
    if (noGroup > 0)
        text += QStringLiteral("\r%1条记录的分组名称在系统中不存在，分组为空。").arg(noGroup);
    if (refused > 0)
        text += QStringLiteral(
                    "\r%1条记录的必填内容为空或不能读取、数值超出资产卡片允许的范围或内容超过字段长度，未导入。")
                    .arg(refused);
    if (!missingColumns.isEmpty())
        text += QStringLiteral("\r文件中没有必填的%1列。").arg(QStringLiteral("【") + missingColumns.join(QStringLiteral("】【")) + QStringLiteral("】"));
    if (!refusedUsers.isEmpty()) {
        text += QStringLiteral("\r%1条记录的用户名或权限组不能使用，未导入：\r").arg(refusedUsers.size())
            + refusedUsers.mid(0, 10).join(u'\r');
        if (refusedUsers.size() > 10)
            text += QStringLiteral("\r……");
    }
    if (refusedEmptyDate > 0)
        text += QStringLiteral("\r其中%1条记录的日期为空：勾选“日期为空时默认为当前日期”后可按当前日期导入。").arg(refusedEmptyDate);
    if (emptyRows > 0)
        text += QStringLiteral("\r%1个空行已跳过。").arg(emptyRows);
    if (!unknownOwners.isEmpty()) {
        QStringList shown = unknownOwners.mid(0, 10);
        text += QStringLiteral("\r%1条记录的所属编码在系统中不存在，未导入：").arg(unknownOwners.size()) + shown.join(u',');
        if (unknownOwners.size() > 10)
            text += QStringLiteral("…");
    }
    return text;
}

std::optional<QDateTime> ParseDateText(const QString &text)
{
    // The common form (2024-1-31, 2024/01/31) without the expression: a long column of dates is read
    // many times faster.
    if (text.size() >= 8 && text.size() <= 10) {
        int part[3] = {0, 0, 0};
        int k = 0, digits = 0;
        QChar sep;
        bool plain = true;
        for (QChar ch : text) {
            if (ch.isDigit() && ch.unicode() < 128) {
                part[k] = part[k] * 10 + (ch.unicode() - '0');
                ++digits;
            } else if ((ch == u'-' || ch == u'/' || ch == u'.') && k < 2 && digits > 0 && (sep.isNull() || ch == sep)) {
                sep = ch;
                ++k;
                digits = 0;
            } else {
                plain = false;
                break;
            }
        }
        if (plain && k == 2 && digits > 0 && text.indexOf(sep) == 4) {
            const QDate d(part[0], part[1], part[2]);
            if (!d.isValid())
                return std::nullopt;
            return QDateTime(d, QTime(0, 0));
        }
    }
    static const QRegularExpression re(
        QStringLiteral("^\\s*(\\d{4})\\s*[-/.年]\\s*(\\d{1,2})\\s*[-/.月]\\s*(\\d{1,2})\\s*日?"
                       "(?:[ T]+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2})(?:\\.\\d+)?)?)?\\s*$"));
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!d.isValid())
        return std::nullopt;
    QTime t(0, 0);
    if (!m.captured(4).isEmpty()) {
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!t.isValid())
            return std::nullopt;
    }
    return QDateTime(d, t);
}

namespace {

// A text as a user's file writes it, in half-width characters ("１２３" "123", "￥" "¥", "，" ",").
QString iwHalfWidth(const QString &text)
{
    return text.normalized(QString::NormalizationForm_KC).trimmed();
}

std::optional<double> iwNumber(const QString &raw, bool percentField)
{
    QString t = iwHalfWidth(raw);
    if (t.isEmpty())
        return std::nullopt;
    bool negative = false;
    if (t.size() > 2 && t.front() == u'(' && t.back() == u')') {
        negative = true; // accounting brackets
        t = t.mid(1, t.size() - 2).trimmed();
    }
    bool percent = false;
    if (t.endsWith(u'%')) {
        percent = true;
        t = t.chopped(1).trimmed();
    }
    if (t.endsWith(QChar(0x5143))) // 元
        t = t.chopped(1).trimmed();
    QString sign;
    const auto takeSign = [&t, &sign] {
        if (sign.isEmpty() && !t.isEmpty() && (t.front() == u'-' || t.front() == u'+')) {
            sign = t.left(1);
            t = t.mid(1).trimmed();
        }
    };
    takeSign();
    static const QString currency = QString::fromUtf16(u"\u00A5$\u20AC\u00A3");
    if (!t.isEmpty() && currency.contains(t.front()))
        t = t.mid(1).trimmed();
    takeSign();
    if (t.isEmpty() || t.front() == u'-' || t.front() == u'+')
        return std::nullopt;
    const auto v = lwconv::strictDecimal(t);
    if (!v || !std::isfinite(*v))
        return std::nullopt;
    double d = *v;
    if (sign == QLatin1String("-"))
        d = -d;
    if (negative)
        d = -d;
    if (percent && !percentField)
        d /= 100.0;
    return d;
}

std::optional<QDateTime> iwDate(const QString &raw)
{
    if (auto d = ParseDateText(raw.trimmed())) // the usual cell, without the normalisation
        return d;
    const QString t = iwHalfWidth(raw);
    if (t.isEmpty())
        return std::nullopt;
    if (auto d = ParseDateText(t))
        return d;
    // The forms the date fields accept ("20240131", "3/15/2024" month first); a year before 1000 is a
    // two-digit year read wrongly, not a date.
    if (const auto d = lwconv::dateFromText(t); d && d->isValid() && d->date().year() >= 1000)
        return QDateTime(d->date(), d->time());
    // Day first where the first part cannot be a month ("15/03/2026", as many sheets write it).
    static const QRegularExpression dayFirst(
        QStringLiteral("^(\\d{1,2})[-/.](\\d{1,2})[-/.](\\d{4})(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = dayFirst.match(t);
    if (!m.hasMatch() || m.captured(1).toInt() <= 12)
        return std::nullopt;
    const QDate day(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!day.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (!m.captured(4).isEmpty()) {
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(day, time);
}

} // namespace

bool IsSheetErrorValue(const QString &text)
{
    static const QStringList errors = {QStringLiteral("#N/A"),   QStringLiteral("#DIV/0!"), QStringLiteral("#VALUE!"),
                                       QStringLiteral("#REF!"),  QStringLiteral("#NAME?"),  QStringLiteral("#NUM!"),
                                       QStringLiteral("#NULL!"), QStringLiteral("#SPILL!"), QStringLiteral("#CALC!"),
                                       QStringLiteral("#GETTING_DATA")};
    const QString t = text.trimmed();
    return t.startsWith(u'#') && errors.contains(t, Qt::CaseInsensitive);
}

bool IsPercentField(const QString &field)
{
    return field.compare(QLatin1String("JRate"), Qt::CaseInsensitive) == 0
        || field.compare(QLatin1String("Cess"), Qt::CaseInsensitive) == 0;
}

CellReading ReadCell(const QString &raw, int kind, bool forRecords, bool defaultDate, bool percentField)
{
    const QString text = forRecords ? raw.trimmed() : raw;
    // A formula that failed in the sheet holds no value: never stored as the text of its error.
    if (IsSheetErrorValue(text))
        return {kind == mdlRpt::kFieldKindNumeric && !forRecords ? QVariant(0.0)
                    : kind == mdlRpt::kFieldKindDate && !forRecords ? QVariant(QDate::currentDate())
                    : kind == mdlRpt::kFieldKindOther && !forRecords ? QVariant(QString())
                                                                       : QVariant(),
                false};
    switch (kind) {
    case mdlRpt::kFieldKindNumeric:
        if (text.trimmed().isEmpty())
            return {forRecords ? QVariant() : QVariant(0.0), true};
        {
            bool ok = false;
            const double v = text.toDouble(&ok); // a plain number, the usual cell
            if (ok && std::isfinite(v))
                return {v, true};
        }
        if (const auto v = iwNumber(text, percentField))
            return {*v, true};
        // What the conversion gives anyway: the leading number ("12.5kg" 12.5, "abc" 0).
        return {lwconv::leadingNumber(text.trimmed()), false};
    case mdlRpt::kFieldKindDate: {
        // The default date stands in for an empty cell only: a text that is no date is the user's mistake
        // (listed before writing), never silently today.
        if (text.trimmed().isEmpty())
            return {defaultDate || !forRecords ? QVariant(QDate::currentDate()) : QVariant(), true};
        if (const auto d = iwDate(text))
            return {d->time() == QTime(0, 0) ? QVariant(d->date()) : QVariant(*d), true};
        return {forRecords ? QVariant() : QVariant(QDate::currentDate()), false};
    }
    case mdlRpt::kFieldKindBoolean: {
        const QString t = text.trimmed();
        return {mdlRpt::StrToBool(t), t.isEmpty() || lwconv::boolOf(t).has_value()};
    }
    default:
        return {text, true};
    }
}

QVariant ConvertCell(const QString &raw, int kind, bool forRecords, bool defaultDate)
{
    return ReadCell(raw, kind, forRecords, defaultDate).value;
}

QList<int> RowsToImport(const lw::ui::FlexGrid *grid, bool allRows)
{
    QList<int> rows;
    if (!grid)
        return rows;
    if (allRows) {
        for (int r = 2; r < grid->rows(); ++r)
            rows.append(r);
        return rows;
    }
    for (int i = 0; i < grid->selectedRows(); ++i)
        if (grid->selectedRow(i) >= 2)
            rows.append(grid->selectedRow(i));
    return rows;
}

namespace {

// What both writers share: the table, its fields and the columns mapped to them, and the codes and names
// the table holds (with those the run adds), each with its first ID.
struct RunSetup {
    TableShape shape;
    QList<int> mappedCol;     // per field: the grid column keyed with it, -1
    int codeField = -1, nameField = -1;
    int codeCol = -1, nameCol = -1;
    QHash<QString, qint64> codes;
    QHash<QString, qint64> names;
    // The same without regard to letter case: a column that ignores case (citext on a server, NOCASE in a
    // file) refuses "abc" beside "ABC", so such a row is written where a refusal can take the suffix.
    QSet<QString> codesFolded;
    QSet<QString> namesFolded;
    bool uniqueName = false; // names repeat no more than codes do
    // The suffix ("_B", "_C" …) a new row's code and name take so that neither repeats a stored one or one
    // of an earlier row, letter case ignored; empty when the row repeats nothing. Empty values repeat
    // nothing (a row without a code is no duplicate).
    QString suffixFor(const QString &code, const QString &name) const
    {
        const auto taken = [this](const QString &c, const QString &n) {
            return (codeField >= 0 && !c.isEmpty() && codesFolded.contains(c.toCaseFolded()))
                   || (uniqueName && nameField >= 0 && !n.isEmpty() && namesFolded.contains(n.toCaseFolded()));
        };
        if (!taken(code, name))
            return QString();
        for (char letter = 'B'; letter <= 'Z'; ++letter) {
            const QString suffix = QStringLiteral("_") + QChar::fromLatin1(letter);
            if (!taken(code.isEmpty() ? code : code + suffix, name.isEmpty() ? name : name + suffix))
                return suffix;
        }
        return QStringLiteral("_Z");
    }
    void noteFolded(const QString &code, const QString &name)
    {
        if (codeField >= 0)
            codesFolded.insert(code.toCaseFolded());
        if (nameField >= 0)
            namesFolded.insert(name.toCaseFolded());
    }
    bool mayClash(const QString &code, const QString &name) const
    {
        return (codeField >= 0 && codesFolded.contains(code.toCaseFolded()))
               || (nameField >= 0 && namesFolded.contains(name.toCaseFolded()));
    }
};

bool setupRun(Quarrydb11 &db, const lw::ui::FlexGrid *grid, const QString &table, RunSetup *s, QString *why)
{
    if (!readShape(db, table, &s->shape, why))
        return false;
    for (int f = 0; f < s->shape.names.size(); ++f)
        s->mappedCol.append(columnOf(grid, s->shape.names.at(f)));
    s->codeField = s->shape.indexOf(QStringLiteral("Code"));
    s->nameField = s->shape.indexOf(QStringLiteral("Name"));
    s->codeCol = columnOf(grid, QStringLiteral("Code"));
    s->nameCol = columnOf(grid, QStringLiteral("Name"));
    return true;
}

// The codes and names the table holds, read once per run; with `listId` set (a code list shown as a tree,
// whose table holds the entries of every list) only those of that list.
bool loadExisting(Quarrydb11 &db, const QString &table, RunSetup *s, QString *why, std::optional<int> listId = std::nullopt)
{
    QString where;
    QVariantList params;
    if (listId && s->shape.indexOf(QStringLiteral("ObjID")) >= 0) {
        where = QStringLiteral(" Where ObjID=?");
        params = {*listId};
    }
    if (s->codeField >= 0 && !loadValues(db, table, s->shape.names.at(s->codeField), &s->codes, why, where, params))
        return false;
    if (s->nameField >= 0 && !loadValues(db, table, s->shape.names.at(s->nameField), &s->names, why, where, params))
        return false;
    for (auto it = s->codes.cbegin(); it != s->codes.cend(); ++it)
        s->codesFolded.insert(it.key().trimmed().toCaseFolded());
    for (auto it = s->names.cbegin(); it != s->names.cend(); ++it)
        s->namesFolded.insert(it.key().trimmed().toCaseFolded());
    return true;
}

// Writes one prepared row; with `mayDuplicate` under a savepoint, retrying with the next suffix after code
// and name when a unique rule refuses it. `firstLetter` 'A' writes the values as they are, 'B' … with that
// suffix already; `values` ends as written. Returns false when the run must end (`why` set).
bool writeRow(Quarrydb11 &db, const Inserter &ins, QVariantList &values, int codeAt, int nameAt, bool mayDuplicate,
              char firstLetter, int gridRow, int *suffixed, QString *why)
{
    const QVariantList original = values;
    const auto applySuffix = [&](char letter) {
        const QString suffix = QStringLiteral("_") + QChar::fromLatin1(letter);
        if (codeAt >= 0)
            values[codeAt] = original.at(codeAt).toString() + suffix;
        if (nameAt >= 0)
            values[nameAt] = original.at(nameAt).toString() + suffix;
    };
    if (!mayDuplicate) {
        if (firstLetter > 'A')
            applySuffix(firstLetter);
        if (db.ExecParams(ins.sql, values)) {
            if (firstLetter > 'A')
                ++*suffixed;
            return true;
        }
        *why = rowFailure(gridRow, db);
        return false;
    }
    for (char letter = firstLetter; letter <= 'Z'; ++letter) {
        if (letter > 'A')
            applySuffix(letter);
        if (!db.BeginTrans()) {
            *why = rowFailure(gridRow, db);
            return false;
        }
        if (db.ExecParams(ins.sql, values)) {
            db.CommitTrans();
            if (letter > 'A')
                ++*suffixed;
            return true;
        }
        const bool constraint = isConstraint(db);
        const QString failure = rowFailure(gridRow, db);
        db.RollbackTrans();
        if (!constraint || (codeAt < 0 && nameAt < 0)) {
            *why = failure;
            return false;
        }
    }
    *why = rowFailure(gridRow, db);
    return false;
}

// The writing of one run: its transaction, the ids reserved for its rows and the prepared insert. Rows go
// in one by one; nothing is kept unless commit() succeeds.
class RunWriter {
public:
    // `reserveIds` false (a merge): no ids are reserved. ok() false when the run cannot start (res.error).
    RunWriter(Quarrydb11 &db, const QString &table, const QStringList &cols, int rows, bool reserveIds, ImportResult &res)
        : m_db(db), m_tx(db), m_ins(db, table, cols), m_res(res)
    {
        if (!m_tx.ok()) {
            res.error = QStringLiteral("无法开始导入：") + db.GetLastError();
            return;
        }
        if (reserveIds) {
            m_nextId = db.NextId(table, QStringLiteral("ID"), rows);
            if (m_nextId <= 0) {
                res.error = QStringLiteral("无法取得新记录的编号：") + db.GetLastError();
                return;
            }
        }
        res.firstId = m_nextId;
        m_ok = true;
    }
    bool ok() const { return m_ok; }
    // The id of the next new row.
    qint64 nextId() const { return m_nextId; }
    // Inserts one row (a possible duplicate under a savepoint, see writeRow); its code and name then count
    // as existing for the rows after it. False when the run must end (res.error set).
    bool insert(QVariantList values, int codeAt, int nameAt, bool mayDuplicate, int gridRow, RunSetup &s,
                const QString &suffix = QString())
    {
        const char first = suffix.size() == 2 ? char(suffix.at(1).toLatin1()) : 'A';
        if (!writeRow(m_db, m_ins, values, codeAt, nameAt, mayDuplicate, first, gridRow, &m_res.suffixed, &m_res.error))
            return false;
        // What was stored (with its suffix) counts as existing for the rows after it.
        if (codeAt >= 0)
            s.codes.insert(values.at(codeAt).toString(), m_nextId);
        if (nameAt >= 0)
            s.names.insert(values.at(nameAt).toString(), m_nextId);
        s.noteFolded(codeAt >= 0 ? values.at(codeAt).toString() : QString(), nameAt >= 0 ? values.at(nameAt).toString() : QString());
        ++m_nextId;
        ++m_res.imported;
        return true;
    }
    // Keeps what was written; a failed commit keeps nothing and says so (a full disk by its name).
    bool commit()
    {
        if (m_tx.commit())
            return true;
        m_res.error = m_db.LastError().category() == DbError::Category::DiskFull
                          ? QStringLiteral("导入未能完成：磁盘空间不足，没有导入任何记录。")
                          : QStringLiteral("导入未能完成：%1\r没有导入任何记录。").arg(m_db.GetLastError());
        m_res.imported = m_res.merged = m_res.suffixed = 0;
        return false;
    }

private:
    Quarrydb11 &m_db;
    DbTransaction m_tx;
    Inserter m_ins;
    ImportResult &m_res;
    qint64 m_nextId = 0;
    bool m_ok = false;
};

} // namespace

namespace {

// A row with no value in any mapped column is no record (an empty line inside a sheet).
bool iwRowEmpty(const lw::ui::FlexGrid *grid, int r)
{
    for (int c = grid->fixedCols(); c < grid->cols(); ++c)
        if (!grid->colKey(c).isEmpty() && !grid->textMatrix(r, c).trimmed().isEmpty())
            return false;
    return true;
}

QString iwKindWord(int kind)
{
    switch (kind) {
    case mdlRpt::kFieldKindNumeric:
        return QStringLiteral("数字");
    case mdlRpt::kFieldKindDate:
        return QStringLiteral("有效的日期");
    case mdlRpt::kFieldKindBoolean:
        return QStringLiteral("是否值（True/False）");
    default:
        return QStringLiteral("文本");
    }
}

// The card rules (CardRules, as the card form's save holds them) over a row of asset cards: the figures
// its cells give, with the original value the run derives from quantity and price where the row gives none.
// A cell that cannot be read is listed as such and not judged here. Empty when the row keeps the rules or
// the table holds no asset cards.
QString iwCardRefusal(const lw::ui::FlexGrid *grid, int r, const TableShape &shape, bool merge)
{
    if (shape.indexOf(QStringLiteral("OriginValue")) < 0 || shape.indexOf(QStringLiteral("UseYears")) < 0
        || shape.indexOf(QStringLiteral("BeginDate")) < 0)
        return QString();
    struct Cell {
        int col = -1;
        QString text;
        std::optional<double> number;
        std::optional<QDate> date;
    };
    QHash<QString, Cell> cells;
    for (const char *n :
         {"AmountDJ", "Amount", "Price", "OriginValue", "JRate", "EndValue", "UseYears", "BeginDate", "BuyDate"}) {
        Cell cell;
        const QString name = QString::fromLatin1(n);
        const int f = shape.indexOf(name);
        cell.col = f >= 0 ? columnOf(grid, shape.names.at(f)) : -1;
        if (cell.col >= 0)
            cell.text = grid->textMatrix(r, cell.col).trimmed();
        if (!cell.text.isEmpty() && !IsSheetErrorValue(cell.text)) {
            const CellReading read = ReadCell(cell.text, shape.kinds.at(f), true, false, IsPercentField(name));
            if (read.readable && shape.kinds.at(f) == mdlRpt::kFieldKindNumeric)
                cell.number = read.value.toDouble();
            else if (read.readable && shape.kinds.at(f) == mdlRpt::kFieldKindDate && read.value.isValid())
                cell.date = read.value.toDate();
        }
        cells.insert(name, cell);
    }
    lweditor::CardFigures card;
    const QString quantityField = cells.value(QStringLiteral("AmountDJ")).number ? QStringLiteral("AmountDJ")
                                                                                 : QStringLiteral("Amount");
    card.quantity = cells.value(quantityField).number;
    card.price = cells.value(QStringLiteral("Price")).number;
    card.origin = cells.value(QStringLiteral("OriginValue")).number;
    card.rate = cells.value(QStringLiteral("JRate")).number;
    card.residual = cells.value(QStringLiteral("EndValue")).number;
    card.originForResidual = card.origin;
    if (!card.originForResidual && card.quantity && card.price)
        card.originForResidual = *card.quantity * *card.price;
    if (!card.originForResidual && !merge)
        card.originForResidual = 0.0; // a new card without them starts at 0, as the form's does
    card.years = cells.value(QStringLiteral("UseYears")).number;
    card.begin = cells.value(QStringLiteral("BeginDate")).date;
    // A row without a purchase date gets one no later than its start date (WriteRecords).
    card.buy = cells.value(QStringLiteral("BuyDate")).date;
    const auto breach = lweditor::CardFiguresBreach(card, QDate::currentDate());
    if (!breach)
        return QString();
    const QString field = breach->field == QLatin1String("AmountDJ") ? quantityField : breach->field;
    const Cell cell = cells.value(field);
    if (cell.col < 0)
        return QStringLiteral("第%1行【%2】：“%3”%4，该行不导入")
            .arg(r - 1)
            .arg(breach->caption, breach->value, breach->rule);
    return QStringLiteral("第%1行第%2列【%3】：“%4”%5，该行不导入")
        .arg(r - 1)
        .arg(cell.col)
        .arg(grid->textMatrix(0, cell.col), cell.text, breach->rule);
}

bool iwGoodsTable(const QString &table)
{
    return table.compare(QLatin1String("Pub_CJB"), Qt::CaseInsensitive) == 0;
}

// Cards go into a real category and goods into a group of the goods tree: the group the dialog files new
// records in may not be the tree's root (CardCategoryProblem, as the card form's save checks it;
// GoodsGroupRefusal, as 增加 in the goods window checks it). Empty when the run may go on.
QString iwCategoryRefusal(Quarrydb11 &db, const ImportTarget &target, const ImportOptions &options)
{
    if (options.merge || options.autoGroup || options.treeMode)
        return QString();
    if (iwGoodsTable(target.table)) {
        const QString refused = lwgoods::GoodsGroupRefusal(db, target.groupId);
        if (refused.isEmpty())
            return refused;
        return refused + QStringLiteral("\r请在“请选择导入组”中选定一个商品分类后再导入，没有导入任何商品。");
    }
    if (target.table.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) != 0)
        return QString();
    bool failed = false;
    const QString problem = lweditor::CardCategoryProblem(db, target.groupId, &failed);
    if (problem.isEmpty() || failed)
        return problem;
    return problem + QStringLiteral("。请在“请选择导入组”中选定一个资产类别后再导入，没有导入任何记录。");
}

// A card filed by the name in its category cell (自动匹配分组) goes into the category of that name only: a
// name no category has, or the tree's root, would leave the card without the category the card form
// requires, so the row is listed and not written.
QString iwRowCategoryText(const lw::ui::FlexGrid *grid, int r, int groupCol)
{
    const QString text = grid->textMatrix(r, groupCol).trimmed();
    return QStringLiteral("第%1行第%2列【%3】：“%4”不是一个资产类别，资产卡片必须属于一个具体的资产类别，该行不导入")
        .arg(r - 1)
        .arg(groupCol)
        .arg(grid->textMatrix(0, groupCol), text);
}

bool iwCardTable(const QString &table)
{
    return table.compare(QLatin1String("EquipMent"), Qt::CaseInsensitive) == 0;
}

const QString kDefaultDateHint = QStringLiteral("（勾选“日期为空时默认为当前日期”可按当前日期导入）");

// Why the entry form would refuse the row: a required field left empty (a required date: also one whose
// text is no date; an empty one is today with `defaultDate`), or a text longer than its field. Empty when
// the row may be written; `emptyDate` tells that the default date would take the row.
QString iwRefusal(const lw::ui::FlexGrid *grid, int r, const TableShape &shape, const ImportTarget &target, bool forRecords,
                  bool defaultDate = false, bool *emptyDate = nullptr, bool merge = false)
{
    for (const auto &[field, caption] : target.required) {
        const int c = columnOf(grid, field);
        if (c < 0)
            continue;
        QString text = grid->textMatrix(r, c).trimmed();
        const int f = shape.indexOf(field);
        const bool date = f >= 0 && shape.kinds.at(f) == mdlRpt::kFieldKindDate;
        const bool number = f >= 0 && shape.kinds.at(f) == mdlRpt::kFieldKindNumeric;
        // A formula's error value is no value, and no empty cell either: a new record would take the default
        // date for it or be stored without the value the entry form requires. Merging, it keeps the record's.
        if (IsSheetErrorValue(text)) {
            if (merge)
                continue;
            return QStringLiteral("第%1行：%2“%3”是公式的错误值，不是%4，该行不导入")
                .arg(r - 1)
                .arg(caption, text, iwKindWord(f >= 0 ? shape.kinds.at(f) : mdlRpt::kFieldKindOther));
        }
        // Merging into a stored record, an empty cell keeps the record's value.
        if (text.isEmpty() && merge)
            continue;
        if (text.isEmpty() && date && forRecords) {
            if (defaultDate)
                continue;
            if (emptyDate)
                *emptyDate = true;
            return QStringLiteral("第%1行：%2不能为空，该行不导入").arg(r - 1).arg(caption) + kDefaultDateHint;
        }
        if (text.isEmpty())
            return QStringLiteral("第%1行：%2不能为空，该行不导入").arg(r - 1).arg(caption);
        if (date && forRecords && !ReadCell(text, mdlRpt::kFieldKindDate, true, false).readable)
            return QStringLiteral("第%1行：%2“%3”不是有效的日期，该行不导入").arg(r - 1).arg(caption, text);
        // A required number that cannot be read refuses its row as a date does: never stored as the number
        // it begins with (0 for "约100").
        if (number && forRecords
            && !ReadCell(text, mdlRpt::kFieldKindNumeric, true, false, IsPercentField(field)).readable)
            return QStringLiteral("第%1行：%2“%3”不是数字，该行不导入").arg(r - 1).arg(caption, text);
    }
    if (forRecords) {
        const QString card = iwCardRefusal(grid, r, shape, merge);
        if (!card.isEmpty())
            return card;
    }
    for (int c = grid->fixedCols(); c < grid->cols(); ++c) {
        const int f = grid->colKey(c).isEmpty() ? -1 : shape.indexOf(grid->colKey(c));
        if (f < 0 || shape.kinds.at(f) != mdlRpt::kFieldKindOther || shape.sizes.at(f) <= 0)
            continue;
        const QString text = forRecords ? grid->textMatrix(r, c).trimmed() : grid->textMatrix(r, c);
        if (text.size() > shape.sizes.at(f))
            return QStringLiteral("第%1行【%2】：“%3”超过%4个字符，该行不导入")
                .arg(r - 1)
                .arg(grid->textMatrix(0, c), text.left(20) + (text.size() > 20 ? QStringLiteral("…") : QString()))
                .arg(shape.sizes.at(f));
    }
    return QString();
}

// The required fields the file has no column for and the run cannot fill, by caption (records).
QStringList iwMissingRequired(const lw::ui::FlexGrid *grid, const TableShape &shape, const ImportTarget &target, bool defaultDate)
{
    static const QList<QPair<QString, QString>> partners = {{QStringLiteral("amount"), QStringLiteral("AmountDJ")},
                                                            {QStringLiteral("amountdj"), QStringLiteral("Amount")},
                                                            {QStringLiteral("zjmethod"), QStringLiteral("ZJType")}};
    QStringList out;
    for (const auto &[field, caption] : target.required) {
        const int f = shape.indexOf(field);
        const QString lower = field.toLower();
        if (f < 0 || columnOf(grid, field) >= 0 || lower == QLatin1String("id") || lower == QLatin1String("objid")
            || lower == QLatin1String("groupid") || lower == QLatin1String("groupname"))
            continue;
        bool filled = shape.kinds.at(f) == mdlRpt::kFieldKindDate && defaultDate;
        for (const auto &list : {target.defaults, target.emptyDefaults})
            for (const auto &[name, value] : list)
                filled = filled || (name.compare(field, Qt::CaseInsensitive) == 0 && !value.toString().trimmed().isEmpty());
        filled = filled || (!target.numberedField.isEmpty() && target.numberedField.compare(field, Qt::CaseInsensitive) == 0);
        for (const auto &[name, partner] : partners)
            filled = filled || (name == lower && columnOf(grid, partner) >= 0);
        if (!filled)
            out.append(caption.isEmpty() ? field : caption);
    }
    return out;
}

// The fields a record run fills itself: never read from a mapped cell as a plain value.
bool iwSetByRun(const QString &lower)
{
    return lower == QLatin1String("id") || lower == QLatin1String("objid") || lower == QLatin1String("groupid")
        || lower == QLatin1String("groupname");
}

} // namespace

bool IsUserTable(const QString &table)
{
    return table.compare(QLatin1String("Sys_Users"), Qt::CaseInsensitive) == 0;
}

QString UserRowRefusal(Quarrydb11 &db, const UserRowPlace &place, qint64 id, const QString &name,
                       QHash<QString, int> &fileUsers, bool *unread)
{
    if (unread)
        *unread = false;
    const QString where = place.column > 0
        ? QStringLiteral("第%1行第%2列【%3】").arg(place.line).arg(place.column).arg(place.caption)
        : QStringLiteral("第%1行").arg(place.line);
    if (const int earlier = name.isEmpty() ? -1 : fileUsers.value(name.toCaseFolded(), -1); earlier >= 0)
        return QStringLiteral("%1：“%2”——用户[%2]与第%3行重复，该行不导入").arg(where, name).arg(earlier);
    const QString why = mdlUserAdmin::UserNameRefusal(db, id, name, unread);
    if (why.isEmpty()) {
        fileUsers.insert(name.toCaseFolded(), place.line);
        return why;
    }
    if (place.column <= 0)
        return QStringLiteral("%1：没有【用户名】列，%2，该行不导入").arg(where, why);
    return QStringLiteral("%1：“%2”——%3，该行不导入")
        .arg(where, name.left(20) + (name.size() > 20 ? QStringLiteral("…") : QString()), why);
}

QString UserGroupRefusal(Quarrydb11 &db, const UserRowPlace &place, const QVariant &group, bool *unread)
{
    if (unread)
        *unread = false;
    const QString text = lwconv::fieldText(group).trimmed();
    if (text.isEmpty())
        return QString();
    const std::optional<double> number = lwconv::strictDecimal(text);
    if (!number || *number != std::trunc(*number))
        return QString();
    const QString why = mdlUserAdmin::PermGroupRefusal(db, qint64(*number), unread);
    if (why.isEmpty() || (unread && *unread))
        return why;
    const QString where = place.column > 0
        ? QStringLiteral("第%1行第%2列【%3】").arg(place.line).arg(place.column).arg(place.caption)
        : QStringLiteral("第%1行【%2】").arg(place.line).arg(place.caption);
    return QStringLiteral("%1：“%2”——%3，该行不导入").arg(where, text, why);
}

ImportCheck CheckRows(Quarrydb11 &db, const lw::ui::FlexGrid *grid, const QList<int> &rows, const ImportTarget &target,
                      bool forRecords, const ImportOptions &options, int maxLines)
{
    ImportCheck out;
    RunSetup s;
    if (!grid || !setupRun(db, grid, target.table, &s, &out.error))
        return out;
    const TableShape &shape = s.shape;
    if (forRecords) {
        out.error = iwCategoryRefusal(db, target, options);
        if (!out.error.isEmpty())
            return out;
    }
    // New records repeat no code (nor a unique name) of the list or of the rows before them.
    const bool duplicates = forRecords && !options.merge && (s.codeCol >= 0 || s.nameCol >= 0);
    s.uniqueName = target.uniqueName;
    if (duplicates
        && !loadExisting(db, target.table, &s, &out.error, options.treeMode ? std::optional<int>(target.groupId) : std::nullopt))
        return out;
    QHash<QString, int> fileCodes, fileNames; // folded value -> the grid row that brings it first
    const bool users = forRecords && IsUserTable(target.table);
    QHash<QString, int> fileUsers; // folded user name -> the line of the file that brings it
    const int permField = users ? s.shape.indexOf(QStringLiteral("PermID")) : -1;
    const int permCol = permField >= 0 ? s.mappedCol.at(permField) : -1;
    const auto add = [&out, maxLines](const QString &line) {
        ++out.problems;
        if (out.lines.size() < maxLines)
            out.lines.append(line);
        else if (out.lines.size() == maxLines)
            out.lines.append(QStringLiteral("……"));
    };
    // Cards filed by their category's name: the names of real categories, as the run reads them.
    const int cardGroupCol = forRecords && options.autoGroup && iwCardTable(target.table)
            && lwrecords::IsPlainName(target.ownerTable)
        ? columnOf(grid, QStringLiteral("GroupName"))
        : -1;
    QHash<QString, bool> categoryNamed; // the cell's text -> whether it names a real category
    const QStringList missing = forRecords && !options.merge ? iwMissingRequired(grid, shape, target, options.defaultDate) : QStringList();
    for (const QString &caption : missing)
        add(QStringLiteral("文件中没有【%1】列：%1不能为空，所有行都不导入").arg(caption));
    for (int r : rows) {
        if (iwRowEmpty(grid, r)) {
            ++out.emptyRows;
            continue;
        }
        for (int c = grid->fixedCols(); c < grid->cols(); ++c) {
            const QString text = grid->textMatrix(r, c);
            if (text.trimmed().isEmpty())
                continue;
            const QString key = grid->colKey(c);
            if (key.isEmpty()) {
                // A value beyond the titles (a ragged line of a text file) would be dropped without a word.
                if (grid->textMatrix(0, c).trimmed().isEmpty() && grid->textMatrix(1, c).trimmed().isEmpty())
                    add(QStringLiteral("第%1行第%2列：“%3”没有标题，不会导入").arg(r - 1).arg(c).arg(text.trimmed()));
                continue;
            }
            const int f = shape.indexOf(key);
            if (f < 0 || iwSetByRun(key.toLower()))
                continue;
            const CellReading cell = ReadCell(text, shape.kinds.at(f), forRecords, false, IsPercentField(key));
            if (IsSheetErrorValue(text))
                add(QStringLiteral("第%1行第%2列【%3】：“%4”是公式的错误值，该单元格不导入")
                        .arg(r - 1)
                        .arg(c)
                        .arg(grid->textMatrix(0, c), text.trimmed()));
            else if (!cell.readable)
                add(QStringLiteral("第%1行第%2列【%3】：“%4”不是%5")
                        .arg(r - 1)
                        .arg(c)
                        .arg(grid->textMatrix(0, c), text.trimmed(), iwKindWord(shape.kinds.at(f))));
        }
        const QString refusal = iwRefusal(grid, r, shape, target, forRecords, options.defaultDate, nullptr, options.merge);
        if (!refusal.isEmpty()) {
            add(refusal);
            continue;
        }
        if (users && permCol >= 0) {
            bool unread = false;
            const QString why = UserGroupRefusal(db, {r - 1, permCol, grid->textMatrix(0, permCol)},
                                                 grid->textMatrix(r, permCol), &unread);
            if (unread) {
                out.error = why;
                return out;
            }
            if (!why.isEmpty()) {
                add(why);
                continue;
            }
        }
        if (cardGroupCol > 0) {
            const QString name = grid->textMatrix(r, cardGroupCol);
            auto known = categoryNamed.constFind(name);
            if (known == categoryNamed.constEnd()) {
                auto rs = db.OpenRsParams(QStringLiteral("Select ID From ") + target.ownerTable
                                              + QStringLiteral(" Where Name=? Order By ID"),
                                          {name});
                bool failed = !rs;
                const bool real = rs && !rs->IsEOF()
                    && lweditor::CardCategoryProblem(db, rs->Fields(0).Value().toLongLong(), &failed).isEmpty();
                if (failed) {
                    out.error = QStringLiteral("无法读取资产类别：") + db.GetLastError();
                    return out;
                }
                known = categoryNamed.insert(name, real);
            }
            if (!*known) {
                add(iwRowCategoryText(grid, r, cardGroupCol));
                continue;
            }
        }
        if (users) {
            const QString name = s.nameCol >= 0 ? grid->textMatrix(r, s.nameCol).trimmed() : QString();
            qint64 id = 0;
            if (options.merge) {
                // A merged row changes the name of the user of its code; an empty cell keeps his name.
                const QString code = s.codeCol >= 0 ? grid->textMatrix(r, s.codeCol).trimmed() : QString();
                auto user = db.OpenRsParams(QStringLiteral("Select ID From Sys_Users Where Code=?"), {code});
                if (!user) {
                    out.error = QStringLiteral("无法读取已有的用户：") + db.GetLastError();
                    return out;
                }
                if (user->IsEOF() || name.isEmpty())
                    continue;
                id = user->Fields(0).Value().toLongLong();
            }
            bool unread = false;
            const QString why = UserRowRefusal(
                db, {r - 1, s.nameCol, s.nameCol >= 0 ? grid->textMatrix(0, s.nameCol) : QString()}, id, name,
                fileUsers, &unread);
            if (unread) {
                out.error = why;
                return out;
            }
            if (!why.isEmpty()) {
                add(why);
                continue;
            }
        }
        if (!duplicates)
            continue;
        const QString code = s.codeCol >= 0 && s.codeField >= 0 ? grid->textMatrix(r, s.codeCol).trimmed() : QString();
        const QString name = s.nameCol >= 0 && s.nameField >= 0 ? grid->textMatrix(r, s.nameCol).trimmed() : QString();
        const QString suffix = s.suffixFor(code, name);
        if (!suffix.isEmpty()) {
            const bool byCode = !code.isEmpty() && s.codesFolded.contains(code.toCaseFolded());
            const int col = byCode ? s.codeCol : s.nameCol;
            const QString value = byCode ? code : name;
            const int earlier = (byCode ? fileCodes : fileNames).value(value.toCaseFolded(), -1);
            const QString what = earlier >= 0 ? QStringLiteral("与第%1行重复").arg(earlier - 1) : QStringLiteral("已存在");
            QString line = QStringLiteral("第%1行【%2】：“%3”%4，将导入为“%5”")
                               .arg(r - 1)
                               .arg(grid->textMatrix(0, col), value, what, value + suffix);
            // The code and the name take the suffix together: the one that repeats nothing changes too,
            // and the user is told so before anything is written.
            const QString other = byCode ? name : code;
            if (!other.isEmpty())
                line += QStringLiteral("，【%1】“%2”同时导入为“%3”").arg(grid->textMatrix(0, byCode ? s.nameCol : s.codeCol), other, other + suffix);
            add(line);
        }
        const QString storedCode = code.isEmpty() ? code : code + suffix;
        const QString storedName = name.isEmpty() ? name : name + suffix;
        if (!storedCode.isEmpty() && !fileCodes.contains(storedCode.toCaseFolded()))
            fileCodes.insert(storedCode.toCaseFolded(), r);
        if (!storedName.isEmpty() && !fileNames.contains(storedName.toCaseFolded()))
            fileNames.insert(storedName.toCaseFolded(), r);
        s.noteFolded(storedCode, storedName);
    }
    return out;
}

namespace {

// The linked values of a new record, as the entry form keeps them: the quantity in both its fields, the
// sum and the original value from quantity and price, the residual value from the residual rate (or the
// rate from the residual value), the method's number from its name (or the name from the number), the
// group's name and the name's short code. Only fields the row left empty are filled.
class LinkedValues {
public:
    void setup(const TableShape &shape, const QList<int> &mappedCol, Quarrydb11 &db, const ImportTarget &target)
    {
        const bool asset = shape.indexOf(QStringLiteral("OriginValue")) >= 0;
        static const char *const assetFields[] = {"Amount", "AmountDJ", "SumP", "OriginValue", "EndValue", "JRate", "ZJType", "ZJMethod"};
        for (const char *n : assetFields) {
            const int f = shape.indexOf(QString::fromLatin1(n));
            if (f >= 0 && (asset || QLatin1String(n) == QLatin1String("SumP")))
                m_linkable.insert(QString::fromLatin1(n).toLower());
        }
        if (shape.indexOf(QStringLiteral("Amount")) < 0 || shape.indexOf(QStringLiteral("Price")) < 0)
            m_linkable.remove(QStringLiteral("sump"));
        if (shape.indexOf(QStringLiteral("SName")) >= 0 && shape.indexOf(QStringLiteral("Name")) >= 0) {
            m_linkable.insert(QStringLiteral("sname"));
            m_shortCodeSize = shape.sizes.at(shape.indexOf(QStringLiteral("SName")));
        }
        for (const QString &n : std::as_const(m_linkable)) {
            const int f = shape.indexOf(n);
            if (mappedCol.at(f) < 0)
                m_derived.insert(n);
        }
        if (shape.indexOf(QStringLiteral("GroupName")) >= 0 && shape.indexOf(QStringLiteral("GroupID")) >= 0) {
            m_derived.insert(QStringLiteral("groupname"));
            if (lwrecords::IsPlainName(target.ownerTable)) {
                auto rs = db.OpenRs(QStringLiteral("Select ID, Name From ") + target.ownerTable);
                while (rs && !rs->IsEOF()) {
                    m_groupNames.insert(rs->Fields(0).Value().toLongLong(), rs->Fields(1).Text());
                    rs->MoveNext();
                }
            }
        }
    }
    bool derived(const QString &lower) const { return m_derived.contains(lower); }
    // values: the row's values in the order of cols; unmapped: the fields no column gives. A linked field
    // whose cell the row left empty is filled as well. stored: for a row merged into a stored record, that
    // record's values in the order of cols; a linked field keeps its stored value unless a value the row
    // gives changes it, as when the user edits that value in the entry form (field names in lower case).
    void fill(const QStringList &cols, QVariantList &values, const QList<bool> &unmapped, const QString &groupText,
              const QHash<QString, QVariant> &stored = {}) const
    {
        const bool merging = !stored.isEmpty();
        QHash<QString, int> at;
        QList<bool> derivedAt = unmapped;
        for (int i = 0; i < cols.size(); ++i) {
            const QString lower = cols.at(i).toLower();
            at.insert(lower, i);
            const QVariant &v = values.at(i);
            if (m_linkable.contains(lower) && (!v.isValid() || v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty())))
                derivedAt[i] = true;
        }
        const auto given = [&](const char *n) -> std::optional<double> {
            const int i = at.value(QString::fromLatin1(n), -1);
            if (i < 0 || derivedAt.at(i) || values.at(i).isNull() || !values.at(i).isValid())
                return std::nullopt;
            return values.at(i).toDouble();
        };
        const auto givenText = [&](const char *n) -> QString {
            const int i = at.value(QString::fromLatin1(n), -1);
            return i < 0 || derivedAt.at(i) ? QString() : values.at(i).toString().trimmed();
        };
        // A value the row gives, else (merging) the stored record's.
        const auto knownNumber = [&](const char *n) -> std::optional<double> {
            if (const auto v = given(n))
                return v;
            const QVariant v = stored.value(QString::fromLatin1(n));
            if (!merging || !v.isValid() || v.isNull())
                return std::nullopt;
            bool ok = false;
            const double d = v.toDouble(&ok);
            return ok ? std::optional<double>(d) : std::nullopt;
        };
        const auto set = [&](const char *n, const QVariant &v) {
            const int i = at.value(QString::fromLatin1(n), -1);
            if (i >= 0 && derivedAt.at(i))
                values[i] = v;
        };
        if (merging) {
            for (int i = 0; i < values.size(); ++i)
                if (derivedAt.at(i))
                    values[i] = stored.value(cols.at(i).toLower());
        } else {
            // Numbers the row does not give keep the table's own start value, 0.
            for (const char *n : {"amount", "amountdj", "sump", "originvalue", "endvalue", "jrate", "zjtype"})
                set(n, 0.0);
        }
        // A stored card's quantity now (数量) is its registered quantity (登记数量) less what left it since
        // (changed, disposed of, split off): a quantity the row gives moves the other one by as much, so the
        // program's own list merged back leaves both as they were. A new record has both the same.
        double moved = 0;
        if (merging) {
            const QVariant registered = stored.value(QStringLiteral("amountdj"));
            const QVariant now = stored.value(QStringLiteral("amount"));
            if (registered.isValid() && !registered.isNull() && now.isValid() && !now.isNull())
                moved = registered.toDouble() - now.toDouble();
        }
        std::optional<double> qtyGiven = given("amount");
        std::optional<double> registeredGiven = given("amountdj");
        if (qtyGiven && !registeredGiven) {
            registeredGiven = *qtyGiven + moved;
            set("amountdj", *registeredGiven);
        } else if (registeredGiven && !qtyGiven) {
            qtyGiven = *registeredGiven - moved;
            set("amount", *qtyGiven);
        }
        std::optional<double> qty = qtyGiven;
        if (!qty)
            qty = knownNumber("amount");
        std::optional<double> registeredQty = registeredGiven;
        if (!registeredQty)
            registeredQty = knownNumber("amountdj");
        if (!registeredQty)
            registeredQty = qty;
        if (!qty)
            qty = registeredQty;
        const std::optional<double> price = knownNumber("price");
        std::optional<double> origin = given("originvalue"); // the original value as this row sets it
        if (qty && price && (!merging || qtyGiven || given("price"))) {
            set("sump", *qty * *price);
            if (!origin)
                origin = *registeredQty * *price;
        }
        if (!origin)
            origin = given("sump");
        if (origin)
            set("originvalue", *origin);
        const std::optional<double> originNow = origin ? origin : knownNumber("originvalue");
        const std::optional<double> rate = knownNumber("jrate");
        const std::optional<double> end = given("endvalue");
        if (!end && rate && originNow && (!merging || given("jrate") || origin))
            set("endvalue", *rate / 100.0 * *originNow);
        if (end && !given("jrate") && originNow && *originNow != 0)
            set("jrate", *end * 100.0 / *originNow);
        static const QList<QPair<QString, int>> methods = {
            {QStringLiteral("不计提折旧"), 0}, {QStringLiteral("平均年限法"), 1}, {QStringLiteral("年数总和法"), 2},
            {QStringLiteral("双倍余额法"), 3}, {QStringLiteral("双倍差额法"), 3}};
        const QString method = givenText("zjmethod");
        const std::optional<double> type = given("zjtype");
        if (!method.isEmpty()) {
            for (const auto &[name, number] : methods)
                if (name == method)
                    set("zjtype", number);
        } else if (type) {
            for (const auto &[name, number] : methods)
                if (number == int(*type)) {
                    set("zjmethod", name);
                    break;
                }
        }
        const QString name = givenText("name");
        if (!name.isEmpty())
            set("sname", mdlString::ShortCodeOf(name, m_shortCodeSize));
        const int g = at.value(QStringLiteral("groupid"), -1);
        const auto known = g >= 0 ? m_groupNames.constFind(values.at(g).toLongLong()) : m_groupNames.constEnd();
        if (known != m_groupNames.constEnd())
            set("groupname", *known);
        else if (!groupText.trimmed().isEmpty())
            set("groupname", groupText.trimmed());
    }

private:
    QSet<QString> m_linkable; // the linked fields the table has
    int m_shortCodeSize = 0;  // the short code's column, 0 when unlimited
    QSet<QString> m_derived;  // those no column gives
    QHash<qint64, QString> m_groupNames;
};

} // namespace

ImportResult WriteRecords(Quarrydb11 &db, const lw::ui::FlexGrid *grid, const QList<int> &rows, const ImportOptions &options,
                          const ImportTarget &target, const CalcParmDic *groups, const AskFn &ask, const TickFn &tick)
{
    ImportResult res;
    if (!grid || rows.isEmpty()) {
        res.ok = true;
        return res;
    }
    RunSetup s;
    if (!setupRun(db, grid, target.table, &s, &res.error))
        return res;
    if (options.treeMode && s.nameCol < 0) {
        res.error = QStringLiteral("还未选定主标识列Name列，请在第一行下拉地方选择哪一列作为主标志列！");
        return res;
    }
    if (options.merge && s.codeCol < 0) {
        res.error = QStringLiteral("还未选定主标识列 Code列，请在第一行下拉地方选择哪一列作为主标志列！");
        return res;
    }
    const int groupCol = columnOf(grid, QStringLiteral("GroupName"));
    if (options.autoGroup && groupCol < 0) {
        res.error = QStringLiteral("还未设置分组列，请设置对应的分组，请使用GroupName对应的中文字段！\r"
                                   "当勾选了【自动匹配分组】选项时候，必须设置分组列,如果没有勾选，请取消【自动匹配分组】的勾选！");
        return res;
    }
    res.error = iwCategoryRefusal(db, target, options);
    if (!res.error.isEmpty())
        return res;
    QHash<QString, qint64> groupByName;
    const bool cards = iwCardTable(target.table);
    if (options.autoGroup && groups) {
        for (const clsCalcParm &g : groups->Items()) {
            const qint64 id = qint64(lwconv::leadingNumber(g.Key));
            // The category tree's root is no category: a card naming it is refused with the unknown names.
            // Nor is the department tree's root a user's department: a user naming it is left without one.
            if (groupByName.contains(g.name) || (cards && !lweditor::CardCategoryProblem(db, id).isEmpty())
                || (IsUserTable(target.table) && !mdlUserAdmin::DepartmentRefusal(db, id).isEmpty()))
                continue;
            groupByName.insert(g.name, id);
        }
    }
    // A card is never written without its category (iwRowCategoryText); other records keep an empty group.
    const bool cardsByCategoryName = cards && options.autoGroup && groups && groupCol > 0;
    s.uniqueName = target.uniqueName;
    if (!loadExisting(db, target.table, &s, &res.error, options.treeMode ? std::optional<int>(target.groupId) : std::nullopt))
        return res;
    const bool users = IsUserTable(target.table);
    // A user's department is a real department or none: users imported while the list stands on the
    // department tree's root start without one, as the card form files them.
    qint64 recordGroup = target.groupId;
    if (users) {
        bool root = false;
        mdlUserAdmin::DepartmentRefusal(db, recordGroup, nullptr, &root);
        if (root)
            recordGroup = 0;
    }
    QHash<QString, int> fileUsers; // folded user name -> the line of the file that brings it
    const int userPermField = users ? s.shape.indexOf(QStringLiteral("PermID")) : -1;
    const int userPermCol = userPermField >= 0 ? s.mappedCol.at(userPermField) : -1;

    LinkedValues linked;
    linked.setup(s.shape, s.mappedCol, db, target);

    // The columns an insert writes, and where each value comes from.
    enum Source { Id, Group, GroupByName, Code, Name, Mapped, Derived, Default, Numbered, UserFolder };
    // The entry form's start values of fields without a column; today for a required date with the
    // default date.
    QHash<int, QVariant> startValues;
    for (const auto &[name, value] : target.defaults) {
        const int f = s.shape.indexOf(name);
        if (f >= 0 && s.mappedCol.at(f) < 0 && !value.toString().trimmed().isEmpty())
            startValues.insert(f, value);
    }
    // Start values a row also takes for an empty cell of its column.
    QHash<int, QVariant> emptyStart;
    for (const auto &[name, value] : target.emptyDefaults) {
        const int f = s.shape.indexOf(name);
        if (f < 0 || value.toString().trimmed().isEmpty())
            continue;
        emptyStart.insert(f, value);
        if (s.mappedCol.at(f) < 0)
            startValues.insert(f, value);
    }
    // The numbered code: the serials taken in the table and by the rows that give a code of their own.
    const int numberedField = options.merge || target.numberedField.isEmpty() || !lwrecords::IsPlainName(target.numberedField)
                                  ? -1
                                  : s.shape.indexOf(target.numberedField);
    const lweditor::CodePattern numberPattern = lweditor::ParseCodeFormat(QString(), target.numberedFormat, QDate::currentDate());
    int lastNumber = 0;
    if (numberedField >= 0) {
        const QString column = s.shape.names.at(numberedField);
        auto rs = db.OpenRsParams(QStringLiteral("Select %1 From %2 Where %1 Like ?").arg(column, target.table),
                                  {numberPattern.stem + QStringLiteral("%")});
        if (!rs) {
            res.error = QStringLiteral("无法读取已有的%1：%2").arg(lweditor::CodeColumnCaption(column), db.GetLastError());
            return res;
        }
        for (; !rs->IsEOF(); rs->MoveNext())
            lastNumber = std::max(lastNumber, lweditor::SerialOfCode(numberPattern, rs->Fields(0).Text().trimmed()));
        if (const int col = s.mappedCol.at(numberedField); col >= 0)
            for (int r : rows)
                lastNumber = std::max(lastNumber, lweditor::SerialOfCode(numberPattern, grid->textMatrix(r, col).trimmed()));
    }
    if (options.defaultDate)
        for (const auto &req : target.required) {
            const int f = s.shape.indexOf(req.first);
            if (f >= 0 && s.mappedCol.at(f) < 0 && s.shape.kinds.at(f) == mdlRpt::kFieldKindDate)
                startValues.insert(f, QDate::currentDate());
        }
    if (!options.merge)
        res.missingColumns = iwMissingRequired(grid, s.shape, target, options.defaultDate);
    QStringList cols;
    QList<QPair<Source, int>> plan; // source and field index
    int codeAt = -1, nameAt = -1;   // where code and name stand in a row's values
    for (int f = 0; f < s.shape.names.size(); ++f) {
        const QString lower = s.shape.names.at(f).toLower();
        if (lower == QLatin1String("id"))
            plan.append({Id, f});
        else if (lower == QLatin1String("objid"))
            plan.append({Group, f});
        else if (lower == QLatin1String("groupid"))
            plan.append({options.autoGroup && groupCol > 0 ? GroupByName : Group, f});
        else if (lower == QLatin1String("groupname") && !linked.derived(lower))
            continue; // the name sets GroupID instead
        else if (lower == QLatin1String("groupname"))
            plan.append({Derived, f}); // the name of the group the record goes into
        else if (users && !options.merge && lower == QLatin1String("parentid"))
            plan.append({UserFolder, f}); // filed as 增加用户 files a user: never a folder of his own
        else if (lower == QLatin1String("code") && s.codeCol >= 0)
            plan.append({Code, f});
        else if (lower == QLatin1String("name") && s.nameCol >= 0)
            plan.append({Name, f});
        else if (s.mappedCol.at(f) >= 0 && lower != QLatin1String("code") && lower != QLatin1String("name"))
            plan.append({Mapped, f});
        else if (startValues.contains(f) && !options.merge)
            plan.append({Default, f});
        else if (f == numberedField)
            plan.append({Numbered, f});
        else if (linked.derived(lower))
            plan.append({Derived, f});
        else
            continue;
        if (plan.last().first == Code)
            codeAt = int(plan.size()) - 1;
        else if (plan.last().first == Name)
            nameAt = int(plan.size()) - 1;
        cols.append(s.shape.names.at(f));
    }
    if (s.shape.indexOf(QStringLiteral("GroupID")) < 0 && s.shape.indexOf(QStringLiteral("GroupName")) >= 0) {
        // Nothing to set: a table with a group name but no group id keeps its default.
    }

    QList<bool> derivedAt;
    for (const auto &step : plan)
        derivedAt.append(step.first == Derived);

    // New wage lines go into the month chosen in the dialog, which must be open.
    if (!options.merge)
        if (const QString closed = lwwages::ClosedMonthRefusal(db, target.table, QList<qint64>(), {target.groupId});
            !closed.isEmpty()) {
            res.error = closed + QStringLiteral("\r没有导入任何记录。");
            return res;
        }
    RunWriter w(db, target.table, cols, int(rows.size()), !options.merge, res);
    if (!w.ok())
        return res;
    const bool wageLines = lwwages::IsWageLineTable(target.table);
    QList<qint64> written; // the ids of the rows added or merged
    int userFolder = 0; // the folder new users are filed under, looked up at the first
    int done = 0;
    for (int r : rows) {
        ++done;
        if (tick)
            tick(done, int(rows.size()));
        if (iwRowEmpty(grid, r)) {
            ++res.emptyRows;
            continue;
        }
        if (!res.missingColumns.isEmpty() && !options.merge) {
            ++res.refused;
            continue;
        }
        bool emptyDate = false;
        if (!iwRefusal(grid, r, s.shape, target, true, options.defaultDate, &emptyDate, options.merge).isEmpty()) {
            ++res.refused;
            if (emptyDate)
                ++res.refusedEmptyDate;
            continue;
        }
        if (cardsByCategoryName && !groupByName.contains(grid->textMatrix(r, groupCol))) {
            ++res.refused; // listed before the run (iwRowCategoryText)
            continue;
        }
        // Code and name trimmed, as the entry form saves them.
        QString codeText = s.codeCol >= 0 ? grid->textMatrix(r, s.codeCol).trimmed() : QString();
        QString nameText = s.nameCol >= 0 ? grid->textMatrix(r, s.nameCol).trimmed() : QString();
        for (QString *t : {&codeText, &nameText})
            if (IsSheetErrorValue(*t))
                t->clear();
        qint64 mergeId = 0;
        if (options.merge) {
            const auto it = s.codes.constFind(codeText);
            if (it == s.codes.constEnd()) {
                ++res.notFound;
                continue;
            }
            mergeId = *it;
            // A merged wage line stays in its month, which must be open: the whole run is refused.
            if (const QString closed = lwwages::ClosedMonthRefusal(db, target.table, QList<qint64>{mergeId});
                !closed.isEmpty()) {
                res.error = QStringLiteral("第%1行：%2\r没有导入任何记录。").arg(r - 1).arg(closed);
                return res;
            }
        }
        // A user's permission group is a real group, as 增加用户 keeps it.
        if (users && userPermCol >= 0) {
            bool unread = false;
            const QString why = UserGroupRefusal(db, {r - 1, userPermCol, grid->textMatrix(0, userPermCol)},
                                                 grid->textMatrix(r, userPermCol), &unread);
            if (unread) {
                res.error = QStringLiteral("第%1行：").arg(r - 1) + why;
                return res;
            }
            if (!why.isEmpty()) {
                res.refusedUsers.append(why);
                continue;
            }
        }
        // A user's name keeps the users' rule; the rows written before count as taken. A merged row with
        // an empty name cell keeps the user's name.
        QString userWas;
        if (users && (!options.merge || !nameText.isEmpty())) {
            bool unread = false;
            const QString why = UserRowRefusal(
                db, {r - 1, s.nameCol, s.nameCol >= 0 ? grid->textMatrix(0, s.nameCol) : QString()}, mergeId, nameText,
                fileUsers, &unread);
            if (unread) {
                res.error = QStringLiteral("第%1行：").arg(r - 1) + why;
                return res;
            }
            if (!why.isEmpty()) {
                res.refusedUsers.append(why);
                continue;
            }
            if (options.merge) {
                auto user = db.OpenRsParams(QStringLiteral("Select Name From Sys_Users Where ID=?"), {mergeId});
                if (!user) {
                    res.error = rowFailure(r, db);
                    return res;
                }
                userWas = user->IsEOF() ? QString() : user->Text(QStringLiteral("Name"));
            }
        }
        // Letter case ignored, as the lists compare codes; an earlier row of the file counts as well.
        const bool codeExists = s.codeCol >= 0 && !codeText.isEmpty() && s.codesFolded.contains(codeText.toCaseFolded());
        const bool nameExists = s.nameCol >= 0 && !nameText.isEmpty() && s.namesFolded.contains(nameText.toCaseFolded());
        if (options.checkName && nameExists && ask
            && !ask(QStringLiteral("已经存在记录[") + nameText + QStringLiteral("]是否继续导入！"))) {
            ++res.declined;
            continue;
        }
        if (options.checkCode && codeExists && ask
            && !ask(QStringLiteral("已经存在记录[") + questionText(codeText) + QStringLiteral("]是否继续导入！"))) {
            ++res.declined;
            continue;
        }
        QVariantList values;
        values.reserve(plan.size());
        for (const auto &[src, f] : plan) {
            switch (src) {
            case Id:
                values.append(options.merge ? QVariant(mergeId) : QVariant(w.nextId()));
                break;
            case Group:
                values.append(recordGroup);
                break;
            case GroupByName: {
                const QString g = grid->textMatrix(r, groupCol);
                const auto it = groupByName.constFind(g);
                if (it == groupByName.constEnd())
                    ++res.noGroup;
                values.append(it == groupByName.constEnd() ? 0 : *it);
                break;
            }
            case Code:
                values.append(codeText);
                break;
            case Name:
                values.append(nameText);
                break;
            case Mapped: {
                const QString cell = grid->textMatrix(r, s.mappedCol.at(f));
                if (!options.merge && cell.trimmed().isEmpty() && emptyStart.contains(f))
                    values.append(emptyStart.value(f));
                else if (f == numberedField && cell.trimmed().isEmpty())
                    values.append(lweditor::CodeText(numberPattern, ++lastNumber));
                else if (users && s.shape.names.at(f).compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0)
                    values.append(mdlString::PwdToStore(cell)); // as the login reads it
                else
                    values.append(ReadCell(cell, s.shape.kinds.at(f), true, options.defaultDate, IsPercentField(s.shape.names.at(f))).value);
                break;
            }
            case Numbered:
                values.append(lweditor::CodeText(numberPattern, ++lastNumber));
                break;
            case UserFolder:
                // The users' folder, made in this unit of work where the set has none yet.
                if (userFolder <= 0 && (userFolder = mdlUserAdmin::FileUnder(db, 0)) <= 0) {
                    res.error = QStringLiteral("第%1行：无法确定用户所在的分组：").arg(r - 1) + db.GetLastError();
                    return res;
                }
                values.append(userFolder);
                break;
            case Derived:
                values.append(QVariant());
                break;
            case Default:
                values.append(startValues.value(f));
                break;
            }
        }
        const QString groupText = groupCol >= 0 ? grid->textMatrix(r, groupCol) : QString();
        if (!options.merge) {
            linked.fill(cols, values, derivedAt, groupText);
            // The purchase date the run gives a card whose row has none (today) is no later than the card's
            // start date: a card is never started before it was bought.
            const auto at = [&cols](const QString &n) {
                for (int i = 0; i < cols.size(); ++i)
                    if (cols.at(i).compare(n, Qt::CaseInsensitive) == 0)
                        return i;
                return -1;
            };
            const int buyAt = at(QStringLiteral("BuyDate"));
            const int beginAt = at(QStringLiteral("BeginDate"));
            const int buyCol = s.mappedCol.value(s.shape.indexOf(QStringLiteral("BuyDate")), -1);
            if (buyAt >= 0 && beginAt >= 0 && (buyCol < 0 || grid->textMatrix(r, buyCol).trimmed().isEmpty())) {
                const QVariant begin = values.at(beginAt);
                const QDate start = begin.typeId() == QMetaType::QDateTime ? begin.toDateTime().date() : begin.toDate();
                const QVariant buy = values.at(buyAt);
                const QDate bought = buy.typeId() == QMetaType::QDateTime ? buy.toDateTime().date() : buy.toDate();
                if (start.isValid() && bought.isValid() && start < bought)
                    values[buyAt] = start;
            }
        }
        if (options.merge) {
            // The stored record's values: its linked values follow what the row changes.
            QHash<QString, QVariant> stored;
            auto old = db.OpenRsParams(QStringLiteral("Select * From ") + target.table + QStringLiteral(" Where ID=?"), {mergeId});
            if (!old) {
                res.error = rowFailure(r, db);
                return res;
            }
            for (int i = 0; !old->IsEOF() && i < old->FieldCount(); ++i)
                stored.insert(old->Fields(i).Name().toLower(), old->Fields(i).Value());
            // The record stays where it is filed: the group chosen in the dialog is where new records go,
            // and a merged row changes only what its cells give (a group column read with 自动匹配分组 does).
            for (int i = 0; i < plan.size(); ++i)
                if (plan.at(i).first == Group && stored.contains(cols.at(i).toLower()))
                    values[i] = stored.value(cols.at(i).toLower());
            linked.fill(cols, values, derivedAt, groupText, stored);
            // An empty cell changes nothing: the record keeps what it holds, as a field left alone in the
            // entry form keeps its value.
            for (int i = 0; i < plan.size(); ++i) {
                const auto &[src, f] = plan.at(i);
                const int col = src == Mapped ? s.mappedCol.at(f) : src == Name ? s.nameCol : -1;
                if (col < 0 || (src == Name && !nameText.isEmpty()))
                    continue;
                const QString cell = grid->textMatrix(r, col).trimmed();
                if ((cell.isEmpty() || IsSheetErrorValue(cell)) && (values.at(i).isNull() || !values.at(i).isValid()
                                                                     || values.at(i).toString().isEmpty()))
                    values[i] = stored.value(cols.at(i).toLower());
            }
            QStringList sets;
            QVariantList params;
            for (int i = 0; i < plan.size(); ++i) {
                if (plan.at(i).first == Id)
                    continue;
                sets.append(cols.at(i) + QStringLiteral("=?"));
                params.append(values.at(i));
            }
            params.append(mergeId);
            if (!sets.isEmpty()
                && !db.ExecParams(QStringLiteral("Update ") + target.table + QStringLiteral(" Set ") + sets.join(u',')
                                      + QStringLiteral(" Where ID=?"),
                                  params)) {
                res.error = rowFailure(r, db);
                return res;
            }
            // A user renamed by the file: his approvals follow him, as on every rename.
            if (QString why; users && !userWas.isEmpty() && !nameText.isEmpty() && userWas != nameText
                && !mdlUserAdmin::CarryRename(db, userWas, nameText, &why)) {
                res.error = QStringLiteral("第%1行：用户改名失败：").arg(r - 1) + why;
                return res;
            }
            ++res.merged;
            written << mergeId;
            continue;
        }
        const QString suffix = s.suffixFor(codeAt >= 0 ? codeText : QString(), nameAt >= 0 ? nameText : QString());
        const qint64 newId = w.nextId();
        if (!w.insert(values, codeAt, nameAt, !suffix.isEmpty() || s.mayClash(codeText, nameText), r, s, suffix))
            return res;
        written << newId;
    }
    // The wage lines written take their gross, deductions and net from their items, as the entry form saves them.
    if (wageLines && !lwwages::RecomputeWageLines(db, written, &res.error)) {
        res.error += QStringLiteral("\r没有导入任何记录。");
        res.imported = res.merged = res.suffixed = 0;
        return res;
    }
    if (!w.commit())
        return res;
    res.ok = true;
    qCInfo(lcImport) << "records" << target.table << res.imported << "added" << res.merged << "merged";
    return res;
}

ImportResult WritePropRows(Quarrydb11 &db, const lw::ui::FlexGrid *grid, const QList<int> &rows,
                           const ImportOptions &options, const ImportTarget &target, const AskFn &ask, const TickFn &tick)
{
    ImportResult res;
    if (!grid || rows.isEmpty()) {
        res.ok = true;
        return res;
    }
    RunSetup s;
    if (!setupRun(db, grid, target.table, &s, &res.error))
        return res;
    const int ownerCodeCol = columnOf(grid, QStringLiteral("ObjCode"));
    const int ownerNameCol = columnOf(grid, QStringLiteral("ObjName"));
    QHash<QString, qint64> owners;
    if (ownerCodeCol >= 0 && lwrecords::IsPlainName(target.ownerTable)
        && !loadValues(db, target.ownerTable, QStringLiteral("Code"), &owners, &res.error))
        return res;
    if (!loadExisting(db, target.table, &s, &res.error))
        return res;
    const bool iock = target.table == QLatin1String("JXC_IOCK");
    enum Source { Id, Owner, Group, Code, Name, Mapped, OwnerCode, OwnerName, Fixed, OrderNo };
    struct Step {
        Source src;
        int field;
        QVariant fixed;
    };
    QList<Step> plan;
    QStringList cols;
    int codeAt = -1, nameAt = -1; // where code and name stand in a row's values
    for (int f = 0; f < s.shape.names.size(); ++f) {
        const QString name = s.shape.names.at(f);
        const QString lower = name.toLower();
        Step st{Mapped, f, QVariant()};
        if (lower == QLatin1String("id"))
            st.src = Id;
        else if (lower == QLatin1String("objid"))
            st.src = Owner;
        else if (lower == QLatin1String("groupid"))
            st.src = Group;
        else if (lower == QLatin1String("code") && s.codeCol >= 0)
            st.src = Code;
        else if (lower == QLatin1String("name") && s.nameCol >= 0)
            st.src = Name;
        else if (s.mappedCol.at(f) >= 0 && lower != QLatin1String("code") && lower != QLatin1String("name"))
            st.src = Mapped; // a mapped column overrides the values set before the field loop
        else if (iock && lower == QLatin1String("customercode"))
            st.src = OwnerCode;
        else if (iock && lower == QLatin1String("customer"))
            st.src = OwnerName;
        else if (iock && lower == QLatin1String("inouttype"))
            st = {Fixed, f, -1};
        else if (iock && lower == QLatin1String("ordercaption"))
            st = {Fixed, f, QStringLiteral("会员消费")};
        else if (iock && lower == QLatin1String("ordertype"))
            st = {Fixed, f, 46};
        else if (!iock && lower == QLatin1String("orderno"))
            st.src = OrderNo;
        else
            continue;
        if (st.src == Code)
            codeAt = int(plan.size());
        else if (st.src == Name)
            nameAt = int(plan.size());
        plan.append(st);
        cols.append(name);
    }
    RunWriter w(db, target.table, cols, int(rows.size()), true, res);
    if (!w.ok())
        return res;
    int done = 0;
    for (int r : rows) {
        ++done;
        if (tick)
            tick(done, int(rows.size()));
        if (iwRowEmpty(grid, r)) {
            ++res.emptyRows;
            continue;
        }
        if (!iwRefusal(grid, r, s.shape, target, false).isEmpty()) {
            ++res.refused;
            continue;
        }
        const QString ownerCode = ownerCodeCol >= 0 ? grid->textMatrix(r, ownerCodeCol) : QString();
        const QString ownerName = ownerNameCol >= 0 ? grid->textMatrix(r, ownerNameCol) : QString();
        qint64 owner = target.parentId;
        if (!ownerCode.trimmed().isEmpty()) {
            // Only an empty owner code falls back to the owner the import was opened for.
            const auto it = owners.constFind(ownerCode);
            if (it == owners.constEnd() || *it < 1) {
                res.unknownOwners.append(ownerCode);
                continue;
            }
            owner = *it;
        }
        if (!res.ownerIds.contains(int(owner))) {
            res.ownerIds.append(int(owner));
            res.ownerCodes.append(ownerCode);
        }
        const QString codeText = s.codeCol >= 0 ? grid->textMatrix(r, s.codeCol) : QString();
        const QString nameText = s.nameCol >= 0 ? grid->textMatrix(r, s.nameCol) : QString();
        const bool codeExists = s.codeCol >= 0 && s.codes.contains(codeText);
        const bool nameExists = s.nameCol >= 0 && s.names.contains(nameText);
        if (options.checkName && nameExists && ask
            && !ask(QStringLiteral("已经存在记录") + nameText + QStringLiteral("是否继续导入！"))) {
            ++res.declined;
            continue;
        }
        if (options.checkCode && codeExists && ask
            && !ask(QStringLiteral("已经存在记录") + codeText + QStringLiteral("是否继续导入！"))) {
            ++res.declined;
            continue;
        }
        QVariantList values;
        values.reserve(plan.size());
        for (const Step &st : plan) {
            switch (st.src) {
            case Id:
            case OrderNo:
                values.append(w.nextId());
                break;
            case Owner:
                values.append(owner);
                break;
            case Group:
                values.append(target.groupId);
                break;
            case Code:
                values.append(codeText);
                break;
            case Name:
                values.append(nameText);
                break;
            case OwnerCode:
                values.append(ownerCode);
                break;
            case OwnerName:
                values.append(ownerName);
                break;
            case Fixed:
                values.append(st.fixed);
                break;
            case Mapped:
                values.append(ReadCell(grid->textMatrix(r, s.mappedCol.at(st.field)), s.shape.kinds.at(st.field), false,
                                       true, IsPercentField(s.shape.names.at(st.field)))
                                  .value);
                break;
            }
        }
        if (!w.insert(values, codeAt, nameAt, codeExists || nameExists || s.mayClash(codeText, nameText), r, s))
            return res;
    }
    if (!w.commit())
        return res;
    res.ok = true;
    qCInfo(lcImport) << "property rows" << target.table << res.imported;
    return res;
}

} // namespace lwexchange
