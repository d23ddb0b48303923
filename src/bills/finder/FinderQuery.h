#pragma once
// The statements of the bill finder and the grouping of its settlements, as pure functions: the list of
// one bill type in a date range under the finder's conditions (audit state, bill maker, code, unpaid only,
// voided or valid, the type's own query fields), always with bound values; the unpaid amount of a listed
// bill; and which marked rows make one settlement bill.
//
// Threading: any. Errors: none; a condition that cannot be read (a number field holding no number) adds
// nothing rather than something wrong.
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>

namespace mdlBillFinder {

// One field of the type's query panel, as the user left it.
struct FinderField {
    QString name;         // the column it filters
    int controlType = 0;  // 0 text box, 1 combo box, 2 date, 4 button
    QString text;
    bool hasSelection = false;
    QVariant itemData;    // of the chosen combo entry
};

struct FinderFilter {
    QString table;            // header table or view
    int orderType = 0;
    QDateTime start;          // inclusive
    QDateTime end;            // inclusive
    bool startHasTime = false;// false: the whole start day
    bool endHasTime = false;  // false: the whole end day
    int auditIndex = 0;       // 0 all, 1 audited, 2 not audited
    QString billMan;          // empty or "所有": no condition
    QString code;
    bool unpaidOnly = false;  // applies to JXC_IOCK only
    bool showVoided = false;  // true: only voided bills; false: only valid ones
    bool settlementOrder = false;
    bool showSql = false;     // the query panel is shown: its fields apply
    QList<FinderField> fields;
};

struct BoundSql {
    QString sql;
    QVariantList params;
};

// True for the query fields compared with "=" (kinds and rates), false for those matched as a part.
bool IsExactMatchField(const QString &fieldName);

// The conditions of the finder, each beginning with " And ", with their bound values appended to `params`.
QString FinderConditions(const FinderFilter &f, QVariantList &params);

// The whole list statement.
BoundSql BuildFinderSql(const FinderFilter &f);

// The unpaid amount of a bill: total less advance, settled and returned.
double UnpaidAmount(double totalPrice, double advance, double settled, double returned);

// One row of the settlement list as the generation reads it.
struct SettleRow {
    QString party;
    QString partyCode;
    QString code;      // the source bill
    QString billDate;  // the source bill's date
    double totalPrice = 0;
    double settled = 0; // YSFMoney
    double unpaid = 0;  // WSFMoney
    double amount = 0;  // BCSFMoney: settled now
};

// A run of consecutive marked rows of one party (rows settling nothing do not break a run).
struct SettleGroup {
    QString party;
    QString partyCode;
    QString firstCode;
    QList<int> rows;  // indexes into the input
    double total = 0;
};
QList<SettleGroup> GroupSettlements(const QList<SettleRow> &rows, double *grandTotal = nullptr);

// The list print's date range as the template reads it: a bare start date runs from " 00:00:00", a start
// text of 12 characters or more stays as it is; the end is always the end of its day.
QString PrintStartText(const QString &startText);
QString PrintEndText(const QDate &end);

// The lines of the chosen bills for the overlay print: the codes bound, each once, in the order chosen.
BoundSql OverlayLinesSql(const QStringList &codes);

} // namespace mdlBillFinder
