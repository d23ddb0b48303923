#pragma once
// mdlSystem (lists part): the program-wide dictionaries filled when an account set is opened -- the
// drop-down list definitions (Pub_TypeList), units and currencies, member discount kinds and grades,
// the colour and size groups -- the member-grade rule, the id of a row by its code, and the one routine
// that fills every drop-down of the program by field key (LoadCmbList).
//
// Threading: UI thread (LoadCmbList fills widgets).
// Error contract: the loaders trap their errors (one error-log line each) and always come to an end with
// what they could read; a missing table leaves its dictionary empty. Values from the user (codes, keys)
// reach the database only as bound parameters.
#include "lists/CalcParmDic.h"
#include "startup/mdlSystemParm.h"

#include <QString>

#include <memory>

class QComboBox;
class Quarrydb11;
class Recordset;

extern CalcParmDic gDicTypeList;  // Pub_TypeList by lower-cased Code: name = TblName, Key = DataField
extern CalcParmDic gDicYHType;    // member discount kinds by ID + "K"
extern CalcParmDic gDicMemGrade;  // member grades by ID + "K", highest threshold first
extern CalcParmDic gDicColorGroup; // colour groups by "K" + ID
extern CalcParmDic gDicSizeGroup;  // size groups by "K" + ID
extern QString gStrColorGroupList; // "#id;name|#id;name" of the colour groups
extern QString gStrSizeGroupList;
extern QString gDftMoneyType;     // currency of new goods lines

namespace mdlSystem {

// Drop-down definitions from `db`, then InitSysParms.
void InitSysComboList(const std::shared_ptr<Quarrydb11> &db);
// Units and currencies, the system parameters, the default currency.
void InitSysParms();
// What the last parameter load reported (messages for the window that opened the account set).
const ParmLoadResult &LastParmLoadResult();
void InitYHType();
void InitMemGrade();
// Moves a member to the grade his spending has reached (strictly above its threshold); false when no
// grade applies or the update failed.
bool UpdateMemGrade(int memberId, double amount);
// The ID of the first row of `table` whose Code equals `code`; 0 when none.
int GetIDByCode(const QString &code, const QString &table);

// The colour ("Color") or size ("Size") groups with their members into gDicColor / gDicSize (bills/
// mdlJxcFZDic.h), the combo-list text, and the groups alone by "K" + ID into `dic`.
void InitFZGroupDic(const QString &name, CalcParmDic &dic, QString &listText);

// Fills a combo box with the entries of a field key (see the fixed lists, the master-data lists and the
// dictionary lists). `number` is the caller's number (grid type, in/out type).
void LoadCmbList(QComboBox *combo, const QString &fieldKey, bool clearFirst, int number = 0);

} // namespace mdlSystem

namespace lwlists {

// The shared pick-list key of a field name ("lrman" -> "empman", "indepartment" -> "department" ...);
// any other name comes back unchanged.
QString GetFieldListKey(const QString &fieldName);

// Appends one entry per row (text = the shown column, item data = the row's ID) and, with restore, selects
// the entry remembered under the settings key (or the form's and combo's names), the first when none.
// Rows only add; nothing is cleared. Failures are logged.
// The shared body of the two fillers: from the record set's current row to its end, one entry per row
// (text = the shown column, by name or, when no field has that name, by its position; item data = the
// row's ID or 0), then with restore the remembered entry. An empty settingsKey becomes the form's and
// combo's names, in the caller's variable too.
void FillComboByRs(QComboBox *combo, Recordset &rs, const QString &textField, QString &settingsKey, bool restore);
void LoadComboListBySql(QComboBox *combo, const std::shared_ptr<Quarrydb11> &db, const QString &sql,
                        const QString &shownColumn, const QString &settingsKey, bool restore);
void LoadComboListByTable(QComboBox *combo, const std::shared_ptr<Quarrydb11> &db, const QString &table,
                          const QString &shownColumn, const QString &settingsKey, bool restore);

// Appends the fixed entries of a dispatch key; returns false when the key has no fixed list. `thenDictionary`
// receives whether the dictionary look-up follows.
bool AddFixedList(QComboBox *combo, const QString &dispatchKey, int number, bool &thenDictionary);

} // namespace lwlists
