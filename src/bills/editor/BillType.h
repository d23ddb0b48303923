#pragma once
// The bill type as the bill editor sees it: its OrderList row read once (through the bill store's
// InitOrderInfo plus the columns the store does not keep), the header and line tables of its order type
// and the kind of lines it carries; and the pure rules the editor applies by order type.
// Threading: UI thread (reads the configuration database). Errors: ReadBillType returns false with a
//       Chinese reason when the id has no row or the row cannot be read; nothing throws.
#include <QString>

namespace mdlBillEditor {

// The kind of detail lines an order type carries.
enum PropKind : int { PropNone = 0, PropGoods = 1, PropFee = 2, PropHotel = 3, PropVoucher = 4 };

struct BillType {
    int ID = 0;             // OrderList.ID
    int OrderType = 0;
    int GridType = 0;
    int ChildGridType = 0;  // layout of the line grid; 0: the type has no lines
    QString Caption;
    int BusinessType = 0;
    int InOutType = 0;      // 1 in, -1 out, 0 neither or both
    int RelGridType = 0;
    QString PreCode;
    QString Format;
    QString ParentPath;
    QString RptFileName;
    QString TableName;      // header table of the order type
    QString TablePropName;  // line table of the order type (empty: none)
    QString TableGroup;     // consumption bill types: the group table of the objects' tree
    QString TableGroupEx;   // consumption bill types: the table the objects are read from
    int PropType = PropNone;
};

// 1 below 60 and 4701..5099, 2 for 61..4699, 4 above 5100, 0 for 60, 4700 and 5100.
int GetPropType(int orderType);
// Reads the row of OrderList with that id; false (and `why`) when there is none.
bool ReadBillType(int id, BillType &type, QString *why = nullptr);

// Money compared as the user sees it: both sides rounded to `digits` decimals (gMoneyLen).
bool SameMoney(double a, double b, int digits);

} // namespace mdlBillEditor
