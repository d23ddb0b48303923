/*
 * Runs one-row and one-value queries on the account database, mostly on gDbAdo, and converts
 * quantities between units and currencies through gDicUnit and gDicMoney. Queries are built by
 * joining table, field and condition texts, with names quoted by SqlQuote; openOrThrow passes each
 * one the same 300 argument and lets failures throw. Logged helpers catch std::exception, write
 * the log and return a neutral value, while OpenRsByID and GetSumByWhere let errors reach the
 * caller. GetTextFromRs needs gGridLayoutLookup to be set before it is called.
 */
#include "core/mdlJxc.h"

#include "core/SystemConv.h"
#include "core/clsUnit.h"
#include "core/mdlFile.h"
#include "platform/db/SqlDialect.h"
#include "platform/db/SqlQuote.h"
#include "platform/db/SqliteFunctions.h"
#include "platform/db/ValueText.h"
#include "core/mdlAccountDb.h"

#include <stdexcept>

namespace mdlJxc {

// Empty until set; while it is empty, GetTextFromRs logs a failure and returns an invalid
// QVariant.
std::function<bool(int, QList<TextColumn> *)> gGridLayoutLookup;

namespace {

const QString kJxcSource = QStringLiteral("mdlJXC");

// The entry carries the source "mdlJXC" and an empty SQL text; only the exception's message is
// kept.
void logJxc(const QString &procedure, const std::exception &e)
{
    mdlFile::SaveErrorLog(kJxcSource, procedure, QString(), QString::fromUtf8(e.what()));
}

Quarrydb11 &accountDb()
{
    // Every helper that goes through here fails with DbError before any SQL is built when the
    // account database is not open; the logged helpers turn that into their neutral result.
    if (!gDbAdo)
        throw DbError(DbError::Category::Connect, QStringLiteral("账套数据库没有打开"));
    return *gDbAdo;
}

std::shared_ptr<Recordset> openOrThrow(Quarrydb11 &db, const QString &sql)
{
    // Every query of this file except GetNumBySql's goes through here.
    return db.OpenRsOrThrow(sql, 300);
}

// The #...# date literals of a text between single quotes; a '#' inside a text value stays.
QString dateLiteralsQuoted(const QString &sql)
{
    QString out;
    // The tokenizer tells date literals from text values, so a '#' inside a quoted text is copied
    // unchanged, while a date literal is written back between single quotes with the inner text
    // from unquoted().
    for (const SqlDialect::Token &t : SqlDialect::tokenize(sql)) {
        if (t.kind == SqlDialect::Token::Kind::DateLiteral)
            out += QLatin1Char('\'') + t.unquoted() + QLatin1Char('\'');
        else
            out += t.text;
    }
    return out;
}

clsUnit unitOrSelf(const clsUnitDic &dic, const QString &name)
{
    // Units are keyed by name plus "K". A name not in the dictionary counts as its own base with
    // factor 1, so GetUnitRate of two unknown names gives 1 when they are equal and 0 otherwise.
    if (const clsUnit *u = dic.Item(name + QLatin1Char('K')))
        return *u;
    clsUnit self;
    self.BaseUnit = name;
    self.dXS = 1.0;
    self.name = name;
    return self;
}

} // namespace

std::shared_ptr<Recordset> OpenRsByID(int id, std::shared_ptr<Quarrydb11> &db, const QString &table)
{
    if (!db)
        db = gDbAdo;
    if (!db)
        throw DbError(DbError::Category::Connect, QStringLiteral("账套数据库没有打开"));
    // The id is formatted by QString::number, so it needs no quoting; the table text goes in as
    // given.
    return openOrThrow(*db, QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=") + QString::number(id));
}

std::shared_ptr<Recordset> GetRsByName(const QString &name, const QString &table)
{
    try {
        return openOrThrow(accountDb(),
                           QStringLiteral("Select * From ") + table + QStringLiteral("  Where Name=") + SqlQuote::text(name));
    } catch (const std::exception &e) {
        logJxc(QStringLiteral("GetRsByName"), e);
        return nullptr;
    }
}

double GetSumByObjID(const std::shared_ptr<Quarrydb11> &, const QString &table, int objId, const QString &field,
                     QString &condition)
{
    try {
        condition = condition.trimmed();
        QString cond = condition;
        // Only the first three characters are compared, without case: "AND x=1" stays as it is,
        // while "x=1" becomes " and x=1".
        if (!cond.isEmpty() && cond.left(3).toLower() != QLatin1String("and"))
            cond = QStringLiteral(" and ") + cond;
        auto rs = openOrThrow(accountDb(), QStringLiteral("Select Sum(") + field + QStringLiteral(") From ") + table
                                               + QStringLiteral(" Where ObjID=") + QString::number(objId)
                                               + QLatin1Char(' ') + cond);
        double sum = 0;
        // A Null sum reads as a text with no leading number, so it becomes 0.
        if (rs->RecordCount() > 0)
            sum = lwconv::leadingNumber(rs->Fields(0).Text());
        rs->Close();
        return sum;
    } catch (const std::exception &e) {
        // Logged under the by-name helper's procedure name, as the system's log readers know it.
        logJxc(QStringLiteral("GetRsByName"), e);
        return 0;
    }
}

double GetSumByWhere(const std::shared_ptr<Quarrydb11> &, const QString &table, const QString &field, const QString &where)
{
    auto rs = openOrThrow(accountDb(), QStringLiteral("Select Sum(") + field + QStringLiteral(") From ") + table
                                           + QStringLiteral(" Where ") + where);
    // IsEOF rather than RecordCount decides the empty case here; a Null sum gives 0 as well.
    const double sum = rs->IsEOF() ? 0.0 : lwconv::leadingNumber(rs->Fields(0).Text());
    rs->Close();
    return sum;
}

double GetNumBySql(const std::shared_ptr<Quarrydb11> &db, QString &sql)
{
    try {
        // GetDbType 1 is the server case; the rewritten text is stored back into the caller's
        // variable before the query runs.
        if (gDbAdo && gDbAdo->GetDbType() == 1)
            sql = dateLiteralsQuoted(sql);
    } catch (const std::exception &e) {
        // the text goes to the server as it was written
        mdlFile::SaveErrorLog(kJxcSource, QStringLiteral("GetNumBySql"), sql, QString::fromUtf8(e.what()));
    }
    double result = 0;
    try {
        // A null db gives 0 with no log entry; unlike OpenRsByID, it is not replaced by gDbAdo.
        if (!db)
            return 0;
        // OpenRs is called directly, with its own arguments, and its result is checked for null
        // rather than relying on an exception.
        auto rs = db->OpenRs(sql, 2, 3, 3, 300);
        if (rs && rs->RecordCount() >= 1)
            result = lwconv::leadingNumber(rs->Fields(0).Text());
        if (rs)
            rs->Close();
    } catch (const std::exception &e) {
        // The log keeps the SQL text as it was sent, rewritten dates included.
        mdlFile::SaveErrorLog(kJxcSource, QStringLiteral("GetNumBySql"), sql, QString::fromUtf8(e.what()));
    }
    return result;
}

QVariant GetValueByNameEx(const QString &name, const QString &table, const QString &field)
{
    try {
        // Only the name is quoted; table and field go into the SQL as given.
        auto rs = openOrThrow(accountDb(),
                              QStringLiteral("Select * From ") + table + QStringLiteral("  Where Name=") + SqlQuote::text(name));
        QVariant v;
        // The field is read only when a row exists, so a missing row leaves v invalid, which the
        // caller can tell apart from an empty text.
        if (rs->RecordCount() > 0)
            v = rs->Fields(field).Text();
        rs->Close();
        return v;
    } catch (const std::exception &e) {
        logJxc(QStringLiteral("GetValueByNameEx"), e);
        return QVariant();
    }
}

QVariant GetValueByName(int id, const QString &table, const QString &field)
{
    try {
        auto rs = openOrThrow(accountDb(),
                              QStringLiteral("Select * From ") + table + QStringLiteral("  Where ID=") + QString::number(id));
        if (rs->RecordCount() > 0)
            return rs->Fields(field).Text();
        return QVariant();
    } catch (const std::exception &e) {
        logJxc(QStringLiteral("GetValueByName"), e);
        return QVariant();
    }
}

QVariant GetTextFromRsColumns(const QList<TextColumn> &columns, const std::shared_ptr<Recordset> &rs, int allCols)
{
    // Throws rather than returning Empty; GetTextFromRs catches it and logs it.
    if (!rs)
        throw DbError(DbError::Category::Other, QStringLiteral("没有记录集"));
    if (rs->RecordCount() < 1)
        return QVariant();
    QString text(QLatin1String(""));
    for (const TextColumn &col : columns) {
        // A column is kept when it is visible, or when allCols is 1; "groupname" is compared
        // without case and "Age" exactly.
        if (!(!col.Hidden || allCols == 1) || col.Key.toLower() == QLatin1String("groupname"))
            continue;
        if (col.Key == QLatin1String("Age"))
            continue;
        if (!rs->HasField(col.Key))
            continue;  // the set lacks that column: its line is left out
        Field f = rs->Fields(col.Key);
        QString value;
        // A Null date gives an empty value, but its caption line is still written.
        if (col.DataType == 7)
            value = f.IsNull() ? QString() : lwdb::accessFormat(f.Value(), QStringLiteral("YYYY-MM-DD"));
        else
            value = f.Text();
        // Every line ends in CR LF, the last one too: two columns give "A: 1\r\nB: 2\r\n".
        text += col.Caption + QStringLiteral(": ") + value + QStringLiteral("\r\n");
    }
    return text;
}

QVariant GetTextFromRs(int gridType, const std::shared_ptr<Recordset> &rs, int allCols)
{
    try {
        if (gridType == 0)
            throw std::runtime_error("");
        QList<TextColumn> columns;
        if (!gGridLayoutLookup || !gGridLayoutLookup(gridType, &columns))
            throw DbError(DbError::Category::Other, QStringLiteral("没有找到表格样式 %1").arg(gridType));
        return GetTextFromRsColumns(columns, rs, allCols);
    } catch (const std::exception &e) {
        // This entry is logged with an empty source, not "mdlJXC".
        mdlFile::SaveErrorLog(QString(), QStringLiteral("GetTextFromRs"), QString(), QString::fromUtf8(e.what()));
        return QVariant();
    }
}

QString GetDateInterval(const QVariant &word)
{
    const QString w = word.toString();
    if (w == QStringLiteral("年"))
        return QStringLiteral("yyyy");
    if (w == QStringLiteral("月"))
        return QStringLiteral("m");
    if (w == QStringLiteral("日"))
        return QStringLiteral("d");
    if (w == QStringLiteral("小时"))
        return QStringLiteral("h");
    return QString(QLatin1String(""));
}

double GetUnitRate(const QString &unit, const QString &target)
{
    // Both names are resolved through unitOrSelf. For a unit of factor 2 and a target of factor
    // 0.5 on the same base, the rate is 2 / 0.5 = 4.
    const clsUnit to = unitOrSelf(gDicUnit, target);
    const clsUnit from = unitOrSelf(gDicUnit, unit);
    // Units on different bases cannot be converted, and the caller gets 0 rather than an
    // exception.
    if (from.BaseUnit != to.BaseUnit)
        return 0;
    if (to.dXS == 0)
        throw std::domain_error("单位换算系数为 0：" + target.toStdString());
    return from.dXS / to.dXS;
}

double GetUnitBase(const QString &unit, QString &base)
{
    // Same look-up rule as unitOrSelf; the base goes to the out parameter and the factor is
    // returned.
    if (const clsUnit *u = gDicUnit.Item(unit + QLatin1Char('K'))) {
        base = u->BaseUnit;
        return u->dXS;
    }
    base = unit;
    return 1;
}

double GetMoneyBase(const QString &money, QString &base)
{
    // Same rule over gDicMoney: a currency not found is its own base with factor 1.
    if (const clsUnit *u = gDicMoney.Item(money + QLatin1Char('K'))) {
        base = u->BaseUnit;
        return u->dXS;
    }
    base = money;
    return 1;
}

double LeadingNumber(const QString &text)
{
    int i = 0;
    // Only these four characters are skipped before the text is handed to
    // lwdb::valuetext::leadingNumber.
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t') ||
                               text[i] == QLatin1Char('\r') || text[i] == QLatin1Char('\n')))
        ++i;
    // mid is skipped when nothing was trimmed, so the common case passes the text itself.
    return lwdb::valuetext::leadingNumber(i ? text.mid(i) : text);
}

} // namespace mdlJxc
