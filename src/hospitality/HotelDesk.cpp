/*
 * Reads the desk's objects and their open bills from gDbAdo, and holds the rules the desk applies
 * to them. LoadHotelDeskKind reads a kind's groups and objects, and reads the open bills in one
 * statement per bill table. It copies each object's bill into it with takeBill and sorts the
 * objects into their groups; ReadHotelBill does the same for a single object. The command list,
 * state rules, bill types and colours are fixed data asked by message number or state. The refresh
 * target and the order opener are single module-wide slots that are set and read through their
 * functions.
 */
#include "hospitality/HotelDesk.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "hospitality/HotelEdition.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QHash>

#include <exception>

namespace mdlHotel {

namespace {

// Not owned. SetHotelRefreshTarget overwrites it, and passing nullptr clears it.
IHotelRefresh *gRefreshTarget = nullptr;

HotelOrderOpener &openerSlot()
{
    // A function-local static built on first use, so registering the opener does not depend on the
    // order in which globals are constructed.
    static HotelOrderOpener opener;
    return opener;
}

// The guest and amounts of an object's open bill (or booking) go into the object's record; the object's own
// identity, state, group and prices stay.
void takeBill(clsHotel &object, const clsHotel &bill)
{
    object.Customer = bill.Customer;
    object.CustomerCode = bill.CustomerCode;
    object.Tel = bill.Tel;
    object.BeginDate = bill.BeginDate;
    object.EndDate = bill.EndDate;
    object.RemainTimes = bill.RemainTimes;
    object.YDLKDate = bill.YDLKDate;
    object.YZDays = bill.YZDays;
    object.HourJF = bill.HourJF;
    object.Price = bill.Price;
    object.Agio = bill.Agio;
    object.YJMoney = bill.YJMoney;
    object.TotalPrice = bill.TotalPrice;
    object.TotalSumHK = bill.TotalSumHK;
    object.JSState = bill.JSState;
    object.RZState = bill.RZState;
    object.Remark = bill.Remark;
    object.BillDate = bill.BillDate;
    object.FlagF = bill.FlagF;
    // The guest's data and the bill's own fields: a consumption window writes its working copy back into the
    // bill's row, so whatever it does not carry would be lost there.
    object.Sex = bill.Sex;
    object.CusType = bill.CusType;
    object.CusSource = bill.CusSource;
    object.CusArea = bill.CusArea;
    object.CusGrade = bill.CusGrade;
    object.CusAddress = bill.CusAddress;
    object.CorpName = bill.CorpName;
    object.CusCount = bill.CusCount;
    object.IDClass = bill.IDClass;
    object.IDNumber = bill.IDNumber;
    object.EmpMan = bill.EmpMan;
    object.SKMode = bill.SKMode;
    object.InAccount = bill.InAccount;
    object.OriginPrice = bill.OriginPrice;
    object.OrderCaption = bill.OrderCaption;
    object.BillMan = bill.BillMan;
    object.Custom1 = bill.Custom1;
    object.Custom2 = bill.Custom2;
    object.Custom3 = bill.Custom3;
    object.Custom4 = bill.Custom4;
}

bool readBill(clsHotel &object, QString *why)
{
    // Open bills (Hotel_BKKD) are looked up before bookings (Hotel_Order). The first table with a
    // row for the bill and object wins, and its lowest-ID row is taken.
    for (const char *table : {"Hotel_BKKD", "Hotel_Order"}) {
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From ") + QLatin1String(table) +
                                           QStringLiteral(" Where BillCode=? And Code=? Order By ID"),
                                       {object.BillCode, object.Code});
        if (!rs) {
            if (why)
                *why = gDbAdo->GetLastError();
            return false;
        }
        if (!rs->IsEOF()) {
            clsHotel bill;
            bill.Serial(true, *rs);
            takeBill(object, bill);
            return true;
        }
    }
    // Neither table has a row: the object keeps its own fields and the read still counts as done.
    return true;
}

// The open bill rows of every object of `table` that carries a bill (in use or booked), by bill and object code,
// read in one statement per bill table instead of one per object: the desk reads them on every refresh. The first
// row of a bill and object wins, as readBill takes it; a bill not in Hotel_BKKD is looked for among the bookings.
bool readBills(const QString &table, QHash<QString, clsHotel> &bills, QString *why)
{
    // The unit separator keeps apart keys that plain joining would merge: bill "A" with object
    // "BC" and bill "AB" with object "C" would both give "ABC".
    const auto key = [](const QString &billCode, const QString &code) { return billCode + QChar(0x1f) + code; };
    // Only objects in use or booked with a non-empty bill code join in, which matches the filter
    // the caller applies before it looks a bill up.
    for (const char *billTable : {"Hotel_BKKD", "Hotel_Order"}) {
        // Both table names are fixed names of this file, never user text.
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select B.* From ") + QLatin1String(billTable) + QStringLiteral(" As B Inner Join ") +
                                           table + QStringLiteral(" As O On O.BillCode=B.BillCode And O.Code=B.Code "
                                                                  "Where O.State In (?, ?) And O.BillCode<>'' Order By B.ID"),
                                       {HotelState::Open, HotelState::Reserved});
        if (!rs) {
            if (why)
                *why = gDbAdo->GetLastError();
            return false;
        }
        for (; !rs->IsEOF(); rs->MoveNext()) {
            clsHotel bill;
            bill.Serial(true, *rs);
            const QString k = key(bill.BillCode, bill.Code);
            // Hotel_BKKD is read first and rows come by ID, so an existing key is never replaced:
            // a bill in both tables keeps its Hotel_BKKD row, as readBill does.
            if (!bills.contains(k))
                bills.insert(k, bill);
        }
    }
    return true;
}

}  // namespace

bool ReadHotelBill(clsHotel &object, QString *why)
{
    // With no account open, no bill code, or a state other than in use or booked, there is nothing
    // to read and the call counts as success.
    if (!gDbAdo || object.BillCode.isEmpty() || (object.State != HotelState::Open && object.State != HotelState::Reserved))
        return true;
    return readBill(object, why);
}

QList<HotelDeskKind> HotelDeskKinds(int softId)
{
    // Product code 22 shows only its tables. Every other code shows rooms, then hand tags, with
    // isHotel 1 marking the room kind.
    if (softId == 22)
        return {{QStringLiteral("餐桌"), QStringLiteral("CY_Table"), QStringLiteral("CY_Group"), 0, {}}};
    return {{QStringLiteral("房间"), QStringLiteral("Hotel"), QStringLiteral("Hotel_Group"), 1, {}},
            {QStringLiteral("手牌"), QStringLiteral("YL_SP"), QStringLiteral("YL_SPGroup"), 0, {}}};
}

bool LoadHotelDeskKind(HotelDeskKind &kind, QString *why)
{
    // Cleared first and filled only after every row is read, so any failure leaves the kind with
    // no groups.
    kind.groups.clear();
    auto fail = [why, &kind](const QString &text) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QStringLiteral("LoadHotelDeskKind"), kind.table, text);
        if (why)
            *why = QStringLiteral("读取%1失败：%2").arg(kind.caption, text);
        return false;
    };
    if (!gDbAdo)
        return fail(QStringLiteral("没有打开帐套"));
    try {
        // The kinds are fixed names of this file, never user text.
        auto groups = gDbAdo->OpenRs(QStringLiteral("Select ID, Name From ") + kind.groupTable +
                                     QStringLiteral(" Order By OrderNo, ID"));
        if (!groups)
            return fail(gDbAdo->GetLastError());
        QList<HotelDeskGroup> list;
        for (; !groups->IsEOF(); groups->MoveNext())
            list.append({groups->Fields(0).Value().toInt(), groups->Fields(1).Text(), {}});
        // Only rows of the Hotel table with IsHotel 1 are rooms; other tables are read whole.
        const QString sql = kind.table == QLatin1String("Hotel")
                                ? QStringLiteral("Select * From Hotel Where IsHotel=1 Order By ObjID, OrderNo, Code")
                                : QStringLiteral("Select * From ") + kind.table + QStringLiteral(" Order By ObjID, OrderNo, Code");
        auto rs = gDbAdo->OpenRs(sql);
        if (!rs)
            return fail(gDbAdo->GetLastError());
        QHash<QString, clsHotel> bills;
        QString billWhy;
        // All bills are read before the objects, so the loop below only looks them up by key.
        if (!readBills(kind.table, bills, &billWhy))
            return fail(billWhy);
        HotelDeskGroup loose{0, QStringLiteral("未分组"), {}};
        for (; !rs->IsEOF(); rs->MoveNext()) {
            clsHotel h;
            h.Serial(true, *rs);
            // OrderNo comes from the row when the table has that column, and is 0 otherwise.
            h.OrderNo = rs->HasField(QStringLiteral("OrderNo")) ? rs->Fields(QStringLiteral("OrderNo")).Value().toInt() : 0;
            // Objects of the room kind are marked as rooms whatever their row says.
            if (kind.isHotel == 1)
                h.IsHotel = 1;
            if (!h.BillCode.isEmpty() && (h.State == HotelState::Open || h.State == HotelState::Reserved)) {
                // The key is built as in readBills. An object whose bill row is in neither table
                // keeps its own fields.
                const auto bill = bills.constFind(h.BillCode + QChar(0x1f) + h.Code);
                if (bill != bills.constEnd())
                    takeBill(h, *bill);
            }
            // Runs after takeBill, so it sees the bill's fields.
            h.UpdatePrice();
            bool placed = false;
            for (HotelDeskGroup &g : list) {
                // An object goes to the first group whose id matches its ObjID. One whose group is
                // not in the group table goes to the ungrouped list, which is appended last.
                if (g.id == h.ObjID) {
                    g.objects.append(h);
                    placed = true;
                    break;
                }
            }
            if (!placed)
                loose.objects.append(h);
        }
        for (const HotelDeskGroup &g : list) {
            if (!g.objects.isEmpty())
                kind.groups.append(g);
        }
        if (!loose.objects.isEmpty())
            kind.groups.append(loose);
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
    return true;
}

const QList<HotelDeskCommand> &HotelDeskCommands()
{
    // Kept in the order the desk shows them. HotelDeskCaption searches this list, so a message
    // number missing here is not a desk command.
    static const QList<HotelDeskCommand> commands = {
        {1162, u"开单"},     {1163, u"预订"},     {1164, u"增加消费"}, {1165, u"交押金"},
        {1166, u"结账"},     {1167, u"并单"},     {1168, u"并单查询"}, {1171, u"换房"},
        {1173, u"修改单据"}, {1180, u"快速消费"}, {1194, u"费用开支"},
    };
    return commands;
}

QString HotelDeskCaption(int msgId)
{
    for (const HotelDeskCommand &c : HotelDeskCommands()) {
        if (c.msgId == msgId)
            return QString::fromUtf16(c.caption);
    }
    return {};
}

namespace {

// The states each command accepts; an empty list: the command needs no object.
QList<int> statesFor(int msgId)
{
    using namespace HotelState;
    // 1162 and 1163 take free or booked objects, 1180 takes only free ones, and the bill commands
    // take only objects in use. 1194 is not listed, so it runs without an object.
    switch (msgId) {
    case 1162:
    case 1163:
        return {Available, Reserved};
    case 1180:
        return {Available};
    case 1164:
    case 1165:
    case 1166:
    case 1167:
    case 1168:
    case 1171:
    case 1173:
        return {Open};
    default:
        return {};
    }
}

QString stateWords(const QList<int> &states)
{
    QStringList words;
    for (int s : states) {
        clsHotel h;
        h.State = s;
        // Each state is named through a temporary clsHotel's GetStrState and quoted, and several
        // names are joined with "或".
        words << QStringLiteral("“") + h.GetStrState() + QStringLiteral("”");
    }
    return words.join(QStringLiteral("或"));
}

}  // namespace

bool HotelCommandAllowed(int msgId, const clsHotel *object)
{
    return HotelCommandRefusal(msgId, object).isEmpty();
}

QString HotelCommandRefusal(int msgId, const clsHotel *object)
{
    const QString caption = QStringLiteral("【") + HotelDeskCaption(msgId) + QStringLiteral("】");
    // The checks run in this order: unknown message, command needing no object, missing object,
    // wrong state, and for 1167 an object already merged into another bill. The first that fails
    // gives the text.
    if (HotelDeskCaption(msgId).isEmpty())
        return QStringLiteral("命令%1不是消费台的命令").arg(msgId);
    const QList<int> states = statesFor(msgId);
    if (states.isEmpty())
        return {};
    if (!object)
        return caption + QStringLiteral("需要先选择一个房间或手牌");
    // For example, 1166 on a free room gives the caption, the accepted state name from stateWords,
    // the room's code and its current state name.
    if (!states.contains(object->State))
        return caption + QStringLiteral("只能用于") + stateWords(states) + QStringLiteral("状态，") + object->Code +
               QStringLiteral("当前是“") + object->GetStrState() + QStringLiteral("”");
    // A non-empty ParentCode means the object has already been merged into another object's bill,
    // so merging it again is refused.
    if (msgId == 1167 && !object->ParentCode.isEmpty())
        return caption + object->Code + QStringLiteral("已并入") + object->ParentCode + QStringLiteral("的账单");
    return {};
}

int HotelDeskOrderType(int msgId, int isHotel, int softId)
{
    // Checkout uses the checkout bill type, and a room change of a room uses 2110. Every other
    // command, opening and booking included, uses the add-consumption type: 1162 for a table under
    // code 22 gives 2203.
    if (msgId == 1166)
        return GetHotelOrderListID(1166, isHotel, softId);
    if (msgId == 1171 && isHotel != 0)
        return 2110;
    return GetHotelOrderListID(1164, isHotel, softId);
}

QColor HotelStateColor(int state)
{
    switch (state) {
    case HotelState::Available:
        return QColor(0x9C, 0xE0, 0x9C);
    case HotelState::Open:
        return QColor(0xF2, 0x8C, 0x7E);
    case HotelState::Reserved:
        return QColor(0x8F, 0xB8, 0xEE);
    case HotelState::Cleaning:
        return QColor(0xF5, 0xDC, 0x6E);
    case HotelState::Repair:
        return QColor(0xB8, 0xB8, 0xB8);
    case HotelState::Held:
        return QColor(0xC9, 0xA6, 0xE8);
    case HotelState::OutOfUse:
        return QColor(0x80, 0x80, 0x80);
    default:
        return QColor(Qt::white);
    }
}

IHotelRefresh *HotelRefreshTarget()
{
    return gRefreshTarget;
}

void SetHotelRefreshTarget(IHotelRefresh *target)
{
    gRefreshTarget = target;
}

void SetHotelOrderOpener(HotelOrderOpener opener)
{
    openerSlot() = std::move(opener);
}

const HotelOrderOpener &HotelOrderOpenerFn()
{
    return openerSlot();
}

std::optional<clsHotel> GetHotelByCode(const QString &code, const QString &table, const QString &keyField)
{
    // A table text containing "select" is taken as a query to extend with "And key=?", so it has
    // to carry a Where clause already. Otherwise a plain "Select * From table Where key=?" is
    // built.
    if (!gDbAdo)
        return std::nullopt;
    // The table (or query) and the key field are the caller's fixed names; the code is bound.
    const QString sql = table.toLower().contains(QLatin1String("select"))
                            ? table + QStringLiteral(" And ") + keyField + QStringLiteral("=?")
                            : QStringLiteral("Select * From ") + table + QStringLiteral(" Where ") + keyField + QStringLiteral("=?");
    try {
        auto rs = gDbAdo->OpenRsParams(sql, {code});
        if (!rs) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QStringLiteral("GetHotelByCode"), QString(), gDbAdo->GetLastError());
            return std::nullopt;
        }
        // No row is reported as nullopt, the same as a failed read; only the failed read is
        // logged.
        if (rs->IsEOF())
            return std::nullopt;
        clsHotel h;
        h.Code = code;
        h.Serial(true, *rs);
        return h;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QStringLiteral("GetHotelByCode"), QString(), QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

}  // namespace mdlHotel
