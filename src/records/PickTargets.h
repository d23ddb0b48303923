#pragma once
// What a window that opens record pickers offers them beyond lwfields::IPickerHost: goods lines handed over
// (InsertMtl, InsertMtlEx), a bill handed over by the bill editor (LoadOrderToGridByRow) and a group chosen
// in a picker's group tree (SetSelGroup). A window implements the interfaces it answers; a picker finds
// them on its opener by dynamic_cast, so one include gives a window every picker call-back. Openers pass a
// non-owning pointer; nothing is looked up by name.
//
// Threading: UI thread only. Errors: a call-back that cannot take the value returns false (or nothing) and
// leaves its window as it was.
#include "fields/IPickerHost.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>

class clsMtl;
class clsOrder;

namespace lw::ui {
class FlexGrid;
}

namespace lwrecords {

// Goods lines and simple rows (technicians, rooms) picked from a list.
class IInsertMtl {
public:
    virtual ~IInsertMtl() = default;
    virtual bool InsertMtl(lwfields::PickedGoods &goods) = 0;
    // A whole goods line (its prices and units as the picker made it); the picker's line is not changed.
    virtual bool InsertMtl(const clsMtl &line)
    {
        Q_UNUSED(line)
        return false;
    }
    // A picked row of a list of technicians or rooms: its code, name and order number (empty when none).
    virtual bool InsertMtlEx(const QString &code, const QString &name, const QString &orderNo) = 0;
};

// A bill handed over by the bill editor, with the command that asked for it.
class ILoadOrderToGridByRow {
public:
    virtual ~ILoadOrderToGridByRow() = default;
    virtual QVariant LoadOrderToGridByRow(const QVariant &order, int commandId) = 0;
    // The saved bill itself (operation 2: a new bill); the window may reload it from the stored header.
    virtual QVariant LoadOrderToGridByRow(clsOrder &order, int operation)
    {
        Q_UNUSED(order)
        Q_UNUSED(operation)
        return QVariant();
    }
};

// A group chosen in a picker's group tree: its id, its text and the group table.
class ISetSelGroup {
public:
    virtual ~ISetSelGroup() = default;
    virtual void SetSelGroup(int groupId, const QString &text, const QString &groupTable) = 0;
};

// Goods lines handed to the bill editor by the goods pickers and the bill finder's picking mode: a copy of
// the goods becomes a new line (InsertMtl), replaces the goods of the current line (ReplaceMtl) or goes
// into the quick-entry boxes or the header's goods fields (SetMtl).
class IGoodsLineTarget {
public:
    virtual ~IGoodsLineTarget() = default;
    // Without bAddRow the line goes to the current row and a goods already on a line is not added again.
    virtual bool InsertMtl(const clsMtl &goods, bool bAddRow = false) = 0;
    virtual bool ReplaceMtl(const clsMtl &goods) = 0;
    virtual void SetMtl(const clsMtl &goods) = 0;
};

// Bills and lines handed back by the related-bill picker: whole bills as the picker's list with its
// selected rows (InsertRelOrderInfo), the open goods lines of one bill or one line of it
// (InsertMtlByRelOrder: an empty goods code and line id 0 take the whole bill), and the bill a payment
// request line names (InsertFeeBySQD). A refusal is the window's own message; the picker goes on.
class IRelOrderTarget {
public:
    virtual ~IRelOrderTarget() = default;
    virtual bool InsertRelOrderInfo(lw::ui::FlexGrid *grdSrc) = 0;
    virtual bool InsertMtlByRelOrder(const QString &billCode, int orderType, const QString &goodsCode = QString(),
                                     qint64 lineId = 0)
    {
        Q_UNUSED(billCode)
        Q_UNUSED(orderType)
        Q_UNUSED(goodsCode)
        Q_UNUSED(lineId)
        return false;
    }
    virtual bool InsertFeeBySQD(const QString &billCode, int orderType)
    {
        Q_UNUSED(billCode)
        Q_UNUSED(orderType)
        return false;
    }
};

} // namespace lwrecords
