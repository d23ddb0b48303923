#pragma once
// The statements of the related-bill picker as pure functions: which open source bills a bill type may
// take over (header table, conditions, the bill type listed, the table and layout of their lines), the
// lines of one listed bill, and the search bar's conditions (date range, condition rows, bill maker).
// Every value the user typed or chose is bound; only table and column names of the definitions and
// fixed fragments are joined into the text, and a name that is not a plain identifier is refused.
//
// Threading: any. Errors: none thrown; a source that cannot be listed says so through `known`/`ok`.
#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace mdlRelOrder {

struct Bound {
    QString sql;
    QVariantList params;
};

// The source a calling bill type lists, before the statement is built.
struct Source {
    bool known = false;     // false: the calling bill type has no related bills
    QString table;          // header table (or, for the sales-order lines, the line table JXC_OrderCJB)
    QString condition;      // " Vender=? And (OrderType=5)" ...: the pieces of the source rule
    QVariantList params;
    int listedType = 0;     // the bill type the listing holds
    int relOrderType = 0;   // the related type the picker keeps afterwards (71 lists receipts: 31)
};
Source SourceFor(int orderType, int relOrderType, const QString &vender, const QString &customer);

struct ListInput {
    int orderType = 0;      // -1: record mode
    int relOrderType = 0;
    QString vender;
    QString customer;
    QString recordTable;    // record mode: the table or view given by the record editor
    Bound search;           // the search bar's conditions (each beginning with " And "), may be empty
    bool auditedOnly = false; // the YYCheck parameter: bills audited
    int dbVer = 0;
    QString billMan;        // the bill-maker box
};

struct Listing {
    bool ok = false;        // false: no rule for the calling bill type (or an unusable record table)
    Bound statement;
    QString table;          // the header table listed
    QString lineTable;      // empty: the listing has no lines
    int lineLayout = 0;     // 120 goods lines, 37 payment-request lines, 0 none
    int listedType = 0;
    int relOrderType = 0;
};
Listing BuildList(const ListInput &in);

// The lines of the listed bill `code` in `lineTable` (layout 37: request lines, otherwise goods lines with
// their open quantity UnAmountExec).
Bound LinesOf(const QString &lineTable, int lineLayout, const QString &code);

// One condition row of the search bar, as the user left it.
struct FieldRow {
    QString key;            // the column it filters
    QString text;           // the combo box's text
    bool numeric = false;   // the list column is a Long or Double
    bool boolean = false;
    bool hasItem = false;   // an entry of the list is chosen
    QVariant itemData;      // its item data
};
struct SearchInput {
    QString dateField;      // empty: no condition at all
    QDate start;
    QDate end;              // both days inclusive
    QList<FieldRow> rows;
    bool like = false;      // "模糊查询"
    bool barCodeRange = false;   // AutoCalcCMtlAmount 1: a bar code matches the CusText1..CusText2 range
    // The department rule: the user may see every department, else only `ownDept` (empty: any).
    bool allDepartments = true;
    QString ownDept;
};
// The conditions; `deptRefused` is set when a department other than the user's own was asked for and the
// user's own was used instead.
Bound SearchConditions(const SearchInput &in, bool *deptRefused = nullptr);

// Bill types whose editor references other bills.
bool IsExistRelOrder(int orderType);

} // namespace mdlRelOrder
