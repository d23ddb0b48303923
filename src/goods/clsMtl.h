#pragma once
// clsMtl: one goods line of a bill or record grid, carried in the grid row's RowData. Only the members the
// grid procedures use so far: the record's id, its owner and display order, the goods code, name and unit,
// amount, price, remark and expiry date. The goods-lines subsystem extends it.
// Threading: plain data, UI thread. Errors: none.
#include <QString>
#include <QtGlobal>

class clsMtl {
public:
    qint64 ID = 0;
    qint64 ObjID = 0;
    int OrderNo = 0;
    QString Code;
    QString Name;
    QString Unit;
    double Amount = 0;
    double Price = 0;
    QString Remark;
    QString XQDate; // expiry date as text (empty: none)

    // Sets the line's unit price.
    void UpdatePrice(double price) { Price = price; }
};
