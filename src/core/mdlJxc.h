#pragma once
// mdlJxc (record-set helpers): single rows and single values of the account database in one call.
//
// Role: open the record set of one row by id or by name, read a sum, a number or one field of one row,
//       render a row as "caption: value" lines by a grid layout, map a Chinese time-unit word to a date
//       interval code, and convert between units and between currencies (gDicUnit, gDicMoney).
//       Every query runs on gDbAdo unless a helper is given its own database object. Texts go into the
//       SQL exactly as given (table and field names, conditions); the name and value arguments of the
//       by-name helpers are quoted by SqlQuote, so a quote inside a name is looked up, not executed.
//       "Empty" of the system is an invalid QVariant here; the empty text is QString("").
// Threading: UI thread only.
// Error contract: per helper, as noted: "not trapped" helpers let DbError (or std::exception) reach the
//       caller; "logged" helpers write mdlFile::SaveErrorLog("mdlJXC", procedure, "", description) and
//       return the value shown; GetNumBySql skips every failure.
#include "platform/db/Quarrydb11.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

namespace mdlJxc {

// The leading number of a text as the goods lines and bills read stored texts: blanks, tabs, carriage
// returns and line feeds before it skipped, an optional sign, digits with one decimal point and an optional
// E exponent; 0 when the text does not begin with a number ("12abc" -> 12, "abc" -> 0). Unlike the system's
// Val (lwconv::leadingNumber) it reads no "&H"/"&O" and stops at an inner blank.
double LeadingNumber(const QString &text);

// "Select * From <table> Where ID=<id>" on `db`; an empty `db` is replaced by gDbAdo (and the caller's
// variable then holds gDbAdo too). An empty record set when no row has that id. Not trapped: a failed
// query throws DbError.
std::shared_ptr<Recordset> OpenRsByID(int id, std::shared_ptr<Quarrydb11> &db, const QString &table);
// "Select * From <table>  Where Name=<name quoted>" on gDbAdo; an empty set when missing; a failure is
// logged ("GetRsByName") and gives null.
std::shared_ptr<Recordset> GetRsByName(const QString &name, const QString &table);
// Sum(field) of the rows of `objId`, and of `condition` when given ("and" put in front unless it begins
// with it; the caller's condition is trimmed). 0 for no rows or Null; failures logged ("GetRsByName"), 0.
double GetSumByObjID(const std::shared_ptr<Quarrydb11> &db, const QString &table, int objId, const QString &field,
                     QString &condition);
// Sum(field) of the rows matching `where`; 0 for Null. Not trapped.
double GetSumByWhere(const std::shared_ptr<Quarrydb11> &db, const QString &table, const QString &field,
                     const QString &where);
// The number in the first column of the first row of `sql` on `db`; 0 on no row or any failure. When the
// account database is on the server, the #...# dates of the text become '...' (the caller's text too);
// text values that contain "#" are left intact.
double GetNumBySql(const std::shared_ptr<Quarrydb11> &db, QString &sql);
// The text of `field` of the row named `name` / with id `id`: Empty (invalid QVariant) when there is no
// such row, "" when the field is Null. Failures logged ("GetValueByNameEx" / "GetValueByName"), Empty.
QVariant GetValueByNameEx(const QString &name, const QString &table, const QString &field);
QVariant GetValueByName(int id, const QString &table, const QString &field);

// A column of a grid layout as GetTextFromRs reads it.
struct TextColumn {
    QString Key;
    QString Caption;
    int DataType = 0;   // 7 = date
    bool Hidden = false;
};
// The grid-layout look-up GetTextFromRs uses (the grid-definition cache sets it): the columns of a grid
// type in layout order, loading them when the cache has none; false when the grid type is unknown.
extern std::function<bool(int gridType, QList<TextColumn> *columns)> gGridLayoutLookup;
// The current row as lines "<Caption>: <value>\r\n" for every column of the layout, the last one included
// (hidden ones only when allCols is 1; "groupname" and "Age" left out; dates as yyyy-MM-dd; a column the
// set lacks is skipped).
// Empty for a set without rows; for grid type 0, an unknown grid type or no record set the failure is
// logged ("GetTextFromRs") and the result is Empty.
QVariant GetTextFromRs(int gridType, const std::shared_ptr<Recordset> &rs, int allCols);
// The same over a given column list (the rendering rules alone).
QVariant GetTextFromRsColumns(const QList<TextColumn> &columns, const std::shared_ptr<Recordset> &rs, int allCols);

// "年" -> "yyyy", "月" -> "m", "日" -> "d", "小时" -> "h"; anything else -> "".
QString GetDateInterval(const QVariant &word);
// Factor turning a quantity in `unit` into `target`: 0 when their base units differ. Throws
// std::domain_error when the target's factor is 0.
double GetUnitRate(const QString &unit, const QString &target);
// Factor of `unit` to its base (out); 1 and the unit itself when it is not in gDicUnit.
double GetUnitBase(const QString &unit, QString &base);
// The same for currencies (gDicMoney).
double GetMoneyBase(const QString &money, QString &base);

} // namespace mdlJxc
