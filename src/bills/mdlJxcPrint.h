#pragma once
// mdlJxc (bill print data): the header record set, the line statement and the report parameters a
// printed bill is filled from. The print path itself (template, preview, printer) is the bill editor's.
//
// Outside consumption mode the header comes from the bill type's header table (with the display texts
// of its receipt, payment and refund kinds, a kind without a text row giving an empty text rather than
// no header); in consumption mode from the room or table bills of the hospitality windows, which hand
// their objects and grid columns in a PrintContext (the hospitality subsystem fills it; it is empty
// elsewhere). The lines: goods lines with their goods group, merged per goods and price, ordered by
// group, or only the consumption lines not printed yet. Parameters: "v_"/"c_" + column of the supplier/
// customer row, "l_" + company item, and for assembly bills (58) "zz_" + column of the assembled product.
// Bill codes and names are bound, never pasted into the statements.
// Threading: UI thread. Errors: OpenPrintHeader gives null (the reason in the connection); BuildRptParm
//       logs a failing step ("BuildRptParm") and goes on, a key met twice is kept once.
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

class clsOrder;
class Recordset;

namespace mdlJxc {

// What the consumption windows hand over of their room or table object (and of the chosen bill).
struct PrintRoom {
    QString Code;
    QString BillCode;
    int FlagF = 0;
    QString BeginDate;
    double GZMoney = 0, YJMoney = 0, BKZFMoney = 0, DJQMoney = 0, TotalSumHK = 0, TotalPrice = 0, YHMoney = 0,
           SSMoney = 0, ZLMoney = 0;
    QString ChildCodeList;
};

struct PrintContext {
    int msgId = 0;                 // 1164 room or table bill, 1165 deposit, 1166 checkout
    bool saved = false;
    bool consumption = false;
    const PrintRoom *room = nullptr;
    const PrintRoom *chosen = nullptr;
    QStringList leftBillCodes;     // the BillCode cells of the window's bill list
    QStringList pageCodes;         // the Code cells of the window's line grid
};

struct PrintStatement {
    QString sql;
    QVariantList params;
};

PrintStatement GetPrintOrderSql(const PrintContext &ctx, const clsOrder &order, const QString &headerTable, int orderType);
std::shared_ptr<Recordset> OpenPrintHeader(const PrintContext &ctx, const clsOrder &order, const QString &headerTable,
                                           int orderType);
PrintStatement GetPrintPropSql(const PrintContext &ctx, const clsOrder &order, int orderType, const QString &lineTable,
                               int merge, int unprintedOnly, int group);
std::shared_ptr<Recordset> OpenPrintStatement(const PrintStatement &statement);

void BuildRptParm(QHash<QString, QString> &parms, const clsOrder &order, int orderType, const QString &lineTable);

} // namespace mdlJxc
