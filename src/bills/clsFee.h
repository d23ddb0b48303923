#pragma once
// clsFee: one fee or settlement line of a receipt, payment or fee bill (JXC_SFDetail, JXC_SQDetail), and
// its row mapping. A settlement line names the bill it settles (code, date, type, total, open amount) and
// the amount settled now; a plain fee line carries a fee type and name.
// Serial moves the members to and from the current row by lower-cased column name; other columns are
// left alone. An empty RelBillDate stays empty (a NULL column), never a made-up date.
// Threading: plain data, UI thread. Errors: Serial lets a refused value (DbError) reach the caller, which
//       logs it and rolls its unit of work back.
#include <QString>

class Recordset;

class clsFee {
public:
    int ID = 0;
    QString BillCode;
    QString RelBillCode;
    QString RelBillDate;
    double RelTotalPrice = 0;
    int RelOrderType = 0;
    double YSFMoney = 0;
    double WSFMoney = 0;
    double YTMoney = 0;
    double BCSFMoney = 0;
    double BCJHMoney = 0;
    QString Remark;
    QString Memos;
    QString FeeType;
    QString FeeName;

    void Serial(bool bLoad, Recordset &rs);
};
