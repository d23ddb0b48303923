#include "hospitality/HotelModeSave.h"

#include "bills/BillNumbers.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "goods/clsMtl.h"
#include "hospitality/HotelDesk.h"
#include "hospitality/HotelEdition.h"
#include "hospitality/HotelEntryChecks.h"
#include "hospitality/HotelStore.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <exception>

namespace mdlHotel {

// Named, not anonymous: the sources are compiled in unity batches beside files with helpers of the same names.
namespace modesave {

const QString kInUse = QStringLiteral("正在消费");
const QString kLeft = QStringLiteral("已经离店");
const QString kSettled = QStringLiteral("已结账");
const QString kOnAccount = QStringLiteral("挂账");
const QString kRefund = QStringLiteral("退单");
const QString kFree = QStringLiteral("免费");

struct StepFailed {
    QString why;
};
struct StepConflict {
    QString why;
};

void check(bool ok, Quarrydb11 &db)
{
    if (!ok)
        throw StepFailed{db.GetLastError()};
}

// A statement that must change at least one row: none changed means another desk got there first.
void checkChanged(Quarrydb11 &db, const QString &sql, const QVariantList &params, const QString &conflict)
{
    check(db.ExecParams(sql, params), db);
    if (db.RowsAffected() <= 0)
        throw StepConflict{conflict};
}

double cellNumber(const QString &text, const char *column, int row)
{
    const auto v = lwconv::strictNumber(text);
    if (!v)
        throw StepFailed{QStringLiteral("第%1行的%2“%3”不是数字").arg(row).arg(QString::fromLatin1(column), text)};
    return *v;
}

bool cellBool(const QString &text, int row)
{
    const auto v = lwconv::boolOf(text);
    if (!v)
        throw StepFailed{QStringLiteral("第%1行的计时“%2”既不是真也不是假").arg(row).arg(text)};
    return *v;
}

QString nowText(const HotelSaveJob &job)
{
    return lwconv::dateText(job.now);
}

qint64 reserveIds(Quarrydb11 &db, const QString &table, int count)
{
    const qint64 id = db.NextId(table, QString(), count);
    if (id <= 0)
        throw StepFailed{db.GetLastError()};
    return id;
}

// Writes the record into a new row of the open record set, with the reserved id.
void addRow(Recordset &rs, clsHotel &record, qint64 id, const HotelSaveJob &job)
{
    rs.AddNew();
    record.Serial(false, rs, job.now);
    rs.Fields(QStringLiteral("ID")).SetValue(id);
    rs.Update();
}

// Rewrites the open bill's header row(s) from the working copy, each keeping its own ID.
void rewriteOpenBillRows(Quarrydb11 &db, HotelSaveJob &job, bool firstOnly)
{
    auto rs = db.OpenRsParams(QStringLiteral("Select * From Hotel_BKKD Where BillCode=?"), {job.hotel.BillCode});
    check(bool(rs), db);
    if (rs->IsEOF())
        return;
    const int id = lwconv::leadingLongOrZero(rs->Fields(QStringLiteral("ID")).Text());
    job.hotel.Serial(false, *rs, job.now);
    rs->Fields(QStringLiteral("ID")).SetValue(id);
    rs->Update();
    (void)firstOnly;
}

// The object the window was opened on still carries the bill the desk read: checked by a write, so a
// concurrent desk waits for this unit of work and then finds the row changed.
void holdObject(Quarrydb11 &db, const HotelSaveJob &job)
{
    // Open: the working copy handed on by an opening still carries the state it was opened from.
    checkChanged(db,
                 QStringLiteral("Update ") + job.t.objTable + QStringLiteral(" Set BillCode=BillCode Where Code=? And BillCode=? And State=?"),
                 {job.org.Code, job.org.BillCode, HotelState::Open}, HotelConflictText(job.objName, job.org.Code));
}

void recordDeposit(Quarrydb11 &db, clsHotel &receipt, const QString &relBillCode, const HotelSaveJob &job)
{
    QString why;
    if (!HotelAddYJ(db, receipt, relBillCode, &why, job.now))
        throw StepFailed{why};
}

void recalc(Quarrydb11 &db, const QString &billCode)
{
    QString why;
    if (!CalcHotel(db, billCode, nullptr, &why))
        throw StepFailed{why};
}

void saveLines(Quarrydb11 &db, HotelSaveJob &job)
{
    QString why;
    // Room-time lines bill the rooms the room picker lists: the entertainment rooms of that edition, else the hotel rooms.
    const QString roomTable = job.softId == 24 ? QStringLiteral("YL_Hotel") : QStringLiteral("Hotel");
    if (!SaveXFMX(db, job.lines, job.hotel, &why, roomTable))
        throw StepFailed{why};
}

// The room-fee line of an object (opening under the editions that bill room time as a line, room change).
void addRoomFeeLine(Recordset &rs, qint64 id, const QString &code, const QString &name, const clsHotel &r,
                    const HotelSaveJob &job, bool withRateType)
{
    clsMtl m;
    m.ID = int(id);
    m.Code = code;
    m.name = name;
    m.BillCode = r.BillCode;
    m.GroupName = r.GroupName;
    if (withRateType)
        m.RateType = r.RateType;
    m.SetAmount(0);
    m.SetAgio(r.Agio == 0 ? 1 : r.Agio);
    m.BillMan = job.user;
    m.IsRoom = 1;
    m.MtlType = 6;
    m.SetOriginPrice(r.OriginPrice);
    m.SetCJPrice(r.Price);
    if (withRateType)
        m.SetAgio(r.Agio);
    rs.AddNew();
    const QStringList refused = m.Serial(false, rs);
    if (!refused.isEmpty())
        throw StepFailed{QStringLiteral("房间费的%1不能保存").arg(refused.join(QStringLiteral("、")))};
    rs.Update();
}

// ---- the checks (nothing written yet) ----

HotelSaveResult refuse(const QString &message = QString())
{
    return {HotelSaveOutcome::Refused, message};
}

bool ask(const HotelSaveJob &job, const QString &question)
{
    return job.ask && job.ask(question);
}

std::optional<HotelSaveResult> checkOperation(HotelSaveJob &job)
{
    clsHotel &h = job.hotel;
    const HotelEdition &ed = HotelEditionFor(job.softId);
    switch (job.msgId) {
    case 1162:
        if (job.softId == 21 || job.kdModal != 0)
            h.IsHotel = 1;
        h.FlagF = 2;
        h.RZState = kInUse;
        if (HotelApplies(ed.relOperFromBox, job.kdModal) || job.relOperBoxShown)
            job.relOper = job.relOperBox;
        break;
    case 1164:
        if (job.validLines && !job.validLines(job.lines))
            return refuse();
        break;
    case 1165:
        if (h.YJMoney == 0)
            h.YJMoney = h.TotalPrice;
        break;
    case 1166: {
        h.EndDate = nowText(job);
        job.relOper = job.relOperBox;
        if (h.TotalPrice < h.MinConsume
            && !ask(job, QStringLiteral("当前消费小于最低消费[") + HotelNumText(h.MinConsume) + QStringLiteral("]，是否确定结账？")))
            return refuse();
        if ((h.JSState == kRefund || h.JSState == kFree) && h.Remark.isEmpty())
            return refuse(QStringLiteral("请在备注处输入免费或退单的原因!"));
        if (h.JSState != kOnAccount && h.JSState != kRefund && h.JSState != kFree) {
            if ((h.JSState == kSettled || h.JSState.isEmpty()) && h.SKMode.isEmpty())
                h.SKMode = QStringLiteral("现金");
        } else if (h.JSState != kOnAccount) {
            h.SKMode = h.JSState;
        }
        if (h.JSState == kOnAccount && mdlJxc::ReadBillNumber(job.gzText).value <= 0)
            return refuse(QStringLiteral("挂账金额必须大于0，否则没必要挂账操作!"));
        // The on-account amount is already left out of the amount to collect: checked once.
        if (HotelPaymentShort(h))
            return refuse(QStringLiteral("付款金额不足!"));
        if (job.cardCheck) {
            const HotelCardCheck card = job.cardCheck(h);
            if (!card.ok)
                return refuse(card.message);
        }
        break;
    }
    case 1167:
        if (!ask(job, QStringLiteral("合并账单后，主单将负责支付所有子单的消费款项！")))
            return refuse();
        if (h.Code != job.org.Code) {
            // The main object as the checkout will read it: its row among the objects, in use with an open bill.
            // (A bill row found by the code alone could be any earlier guest's settled bill.)
            const auto main = job.lookup ? job.lookup(h.Code, job.t.tableGroupEx) : std::nullopt;
            if (!main || main->State != HotelState::Open || main->BillCode.isEmpty())
                return refuse(job.objName + QStringLiteral("号") + h.Code + QStringLiteral(" 没有可合并的账单，请重新选择！"));
            h = *main;
        }
        break;
    case 1171: {
        const double typedPrice = h.Price;
        const QString typed = h.Code;
        if (typed == job.org.Code)
            return refuse(QStringLiteral("新") + job.objName + QStringLiteral("号跟原") + job.objName + QStringLiteral("号相同！"));
        const auto found = job.lookup ? job.lookup(typed, job.t.tableGroupEx) : std::nullopt;
        if (!found || found->GroupName.isEmpty())
            return refuse(job.objName + QStringLiteral("号") + typed + QStringLiteral(" 不存在，请重新输入！"));
        h = *found;
        if (h.State != HotelState::Available)
            return refuse(QStringLiteral("新") + job.objName + QStringLiteral("是非可供状态，请选择可供的") + job.objName + QStringLiteral("！"));
        QString question;
        if (ed.detailedRoomChange && h.GroupName == job.org.GroupName) {
            question = QStringLiteral("新") + job.objName + QStringLiteral("跟原") + job.objName + QStringLiteral("号类型相同，房价相同，确认要换房吗？");
        } else if (ed.detailedRoomChange) {
            h.Price = typedPrice != 0 ? typedPrice : h.PriceDay;
            question = QStringLiteral("原房间号：") + job.org.Code + QStringLiteral(" 类型：") + job.org.GroupName + QStringLiteral(" 房价：") +
                       HotelNumText(job.org.Price) + QStringLiteral("\r") + QStringLiteral("新房间号：") + h.Code + QStringLiteral(" 类型：") +
                       h.GroupName + QStringLiteral(" 房价：") + HotelNumText(h.Price) + QStringLiteral("\r") + QStringLiteral("确认要换房吗？");
        } else {
            question = QStringLiteral("确认要换") + job.objName + QStringLiteral("吗？");
        }
        if (!ask(job, question))
            return refuse();
        break;
    }
    case 1180:
        if (h.GetZLMoney() < 0)
            return refuse(QStringLiteral("付款金额不足!"));
        break;
    case 1194:
        h.OrderCaption = QStringLiteral("费用开支");
        break;
    default:
        break;
    }
    return std::nullopt;
}

// ---- the writes (inside the unit of work) ----

void writeOpening(Quarrydb11 &db, HotelSaveJob &job)
{
    clsHotel &h = job.hotel;
    const HotelEdition &ed = HotelEditionFor(job.softId);
    h.ParentCode = h.Code;
    clsHotel r = h.Clone();
    const qint64 firstId = job.objects.isEmpty() ? 0 : reserveIds(db, job.t.tableName, int(job.objects.size()));
    const bool feeLines = HotelApplies(ed.roomFeeLine, job.kdModal);
    const qint64 firstLineId = feeLines && !job.objects.isEmpty() ? reserveIds(db, job.t.tableProp, int(job.objects.size())) : 0;
    auto head = db.OpenRs(QStringLiteral("Select * From ") + job.t.tableName + QStringLiteral(" Where 1=-1"));
    check(bool(head), db);
    bool depositDue = false;
    std::shared_ptr<Recordset> props;
    if (feeLines) {
        props = db.OpenRs(QStringLiteral("Select * From ") + job.t.tableProp + QStringLiteral(" Where 1=-1"));
        check(bool(props), db);
    }
    for (int i = 0; i < job.objects.size(); ++i) {
        const HotelGridObject &o = job.objects[i];
        r.Code = o.code;
        if (o.hasName)
            r.name = o.name;
        r.Agio = cellNumber(o.agio, "折扣", i + 1);
        r.OriginPrice = cellNumber(o.originPrice, "原价", i + 1);
        r.Price = cellNumber(o.price, "单价", i + 1);
        const bool hourly = cellBool(o.hourJF, i + 1);
        r.HourJF = hourly ? 1 : 0;
        r.BillMan = job.user;
        r.RZState = kInUse;
        r.BillDate = nowText(job);
        r.BeginDate = nowText(job);
        r.OrderCaption = QStringLiteral("消费");
        if (o.hasRateType)
            r.RateType = lwconv::roundHalfEven(lwconv::leadingNumber(o.rateType));
        if (i == 0) {
            // An earlier save of this opening is replaced, not added to.
            check(db.ExecParams(QStringLiteral("Delete From ") + job.t.tableName + QStringLiteral(" Where BillCode=?"), {r.BillCode}), db);
            check(db.ExecParams(QStringLiteral("Delete From ") + job.t.tableProp + QStringLiteral(" Where BillCode=?"), {r.BillCode}), db);
        }
        r.ID = int(firstId + i);
        check(db.ExecParams(QStringLiteral("Delete From Hotel_Order Where Code=? And BillCode=?"), {r.Code, job.org.BillCode}), db);
        r.YJMoney = 0;
        if (feeLines)
            addRoomFeeLine(*props, firstLineId + i, o.code, hourly ? QStringLiteral("钟点房") : QStringLiteral("主房间费"), r, job, true);
        r.EndDate.clear();
        addRow(*head, r, r.ID, job);
        // Opened only when no other desk opened it on another bill since it was read.
        checkChanged(db,
                     QStringLiteral("Update ") + job.t.objTable +
                         QStringLiteral(" Set ParentID=0, BillCode=?, State=1 Where Code=? And (State<>1 Or BillCode=? Or BillCode Is Null)"),
                     {r.BillCode, r.Code, r.BillCode}, HotelConflictText(job.objName, r.Code));
        if (r.Code == job.org.Code) {
            check(db.ExecParams(QStringLiteral("Update ") + job.t.objTable + QStringLiteral(" Set ParentCode='', ParentID=0 Where Code=?"), {r.Code}),
                  db);
            depositDue = h.YJMoney > 0;
        } else {
            check(db.ExecParams(QStringLiteral("Update ") + job.t.objTable + QStringLiteral(" Set ParentCode=?, ParentID=? Where Code=?"),
                                {h.Code, h.ID, r.Code}),
                  db);
        }
        recalc(db, r.BillCode);
    }
    // The working copy goes on (to adding consumption) as the bill now stands.
    h.State = HotelState::Open;
    h.RZState = r.RZState;
    h.BeginDate = r.BeginDate;
    h.BillDate = r.BillDate;
    h.FlagF = r.FlagF;
    // The deposit once every row of the bill is written, so all of them carry its total.
    if (depositDue) {
        clsHotel receipt = h;
        receipt.BillCode = r.BillCode;
        recordDeposit(db, receipt, r.BillCode, job);
        h.YJMoney = receipt.YJMoney;
    }
}

void writeBooking(Quarrydb11 &db, HotelSaveJob &job)
{
    clsHotel r = job.hotel.Clone();
    const qint64 firstId = job.objects.isEmpty() ? 0 : reserveIds(db, job.t.tableName, int(job.objects.size()));
    auto head = db.OpenRs(QStringLiteral("Select * From ") + job.t.tableName + QStringLiteral(" Where 1=-1"));
    check(bool(head), db);
    for (int i = 0; i < job.objects.size(); ++i) {
        const HotelGridObject &o = job.objects[i];
        r.Code = o.code;
        if (o.hasName)
            r.name = o.name;
        r.GroupName = o.groupName;
        r.BillMan = job.user;
        if (r.FlagF != 3) {
            // Each object of a booking gets a number of its own.
            r.BillCode = job.newBillCode ? job.newBillCode(job.t, job.orderCodeDate) : QString();
            if (r.BillCode.isEmpty())
                throw StepFailed{QStringLiteral("没有取得新的单号")};
        }
        check(db.ExecParams(QStringLiteral("Delete From ") + job.t.tableName + QStringLiteral(" Where Code=? And ID=?"), {r.Code, job.org.ID}), db);
        // Only an available object becomes booked.
        check(db.ExecParams(QStringLiteral("Update ") + job.t.objTable + QStringLiteral(" Set BillCode=?, State=2 Where Code=? And State=0"),
                            {r.BillCode, r.Code}),
              db);
        addRow(*head, r, firstId + i, job);
    }
    job.hotel.BillCode = r.BillCode;
}

void writeCheckout(Quarrydb11 &db, HotelSaveJob &job)
{
    clsHotel &h = job.hotel;
    const clsHotel &org = job.org;
    const QString now = nowText(job);
    check(db.ExecParams(QStringLiteral("Delete From ") + job.t.tableName + QStringLiteral(" Where BillCode=?"), {h.BillCode}), db);
    auto rs = db.OpenRs(QStringLiteral("Select * From ") + job.t.tableName + QStringLiteral(" Where 1=-1"));
    check(bool(rs), db);
    h.ID = int(reserveIds(db, job.t.tableName, 1));
    if (h.mbTYJ != 0 && h.GZMoney != 0 && h.YJMoney > 0) {
        h.YJMoney = -h.YJMoney;
        recordDeposit(db, h, org.BillCode, job);
    }
    if (h.JSState.isEmpty())
        h.JSState = kSettled;
    if (org.JSState == kOnAccount)
        h.JSState = kSettled;
    if (!job.hasSKModeItem)
        h.SKMode.clear();
    if (org.YJMoney == 0)
        check(db.ExecParams(QStringLiteral("Delete From ") + job.t.tableName + QStringLiteral(" Where BillCode=?"), {org.BillCode}), db);
    h.BillMan = job.user;
    h.BillDate = job.flagF == 3 ? org.BillDate : now;
    addRow(*rs, h, h.ID, job);

    const int cleaning = lwconv::roundHalfEven(lwconv::leadingNumber(job.cleaningMinutes));
    int freed = cleaning > 0 ? HotelState::Cleaning : HotelState::Available;
    if (job.t.objTable.toUpper() == QLatin1String("YL_SP"))
        freed = HotelState::Available;
    // An on-account bill paid later had its objects freed by its first checkout; they may carry other bills now.
    const bool freeObjects = job.flagF != 3 && org.JSState != kOnAccount;
    for (const HotelLeftRow &row : job.left) {
        if (freeObjects) {
            // Freed only when it still carries the bill this desk read: the second of two checkouts stops here.
            checkChanged(db,
                         QStringLiteral("Update ") + job.t.objTable +
                             QStringLiteral(" Set ParentID=0, ParentCode='', BillCode='', State=? Where Code=? And BillCode=?"),
                         {freed, row.code, row.billCode}, HotelConflictText(job.objName, row.code));
        }
        check(db.ExecParams(QStringLiteral("Update Hotel_BKKD Set RZState=?, CustomerCode=?, Customer=?, RelBillCode=?, EndDate=? "
                                           "Where BillCode=?"),
                            {kLeft, h.CustomerCode, h.Customer, h.BillCode, now, row.billCode}),
              db);
        if (h.JSState == kRefund)
            check(db.ExecParams(QStringLiteral("Delete From Hotel_XFMX Where BillCode=?"), {org.BillCode}), db);
    }
    if (org.JSState == kOnAccount) {
        // The earlier on-account row is settled once: a second desk paying it finds it settled.
        checkChanged(db,
                     QStringLiteral("Update ") + job.t.tableName + QStringLiteral(" Set JSState=?, SKMode=? Where BillCode=? And JSState=?"),
                     {kSettled, h.SKMode, org.BillCode, kOnAccount}, HotelConflictText(job.objName, org.Code));
    }
    for (clsMtl *line : job.lines) {
        if (line->IsSaved)
            continue;
        check(db.ExecParams(QStringLiteral("Update ") + job.t.tableProp +
                                QStringLiteral(" Set StopJS=1, Amount=?, Agio=?, OriginPrice=?, CJPrice=?, Price=?, SumP=? "
                                               "Where ID=? And CLCode=? And BillCode=?"),
                            {line->Amount(), line->Agio(), line->OriginPrice(), line->CJPrice(), line->Price(), line->SumP(), line->ID,
                             line->Code, line->BillCode}),
              db);
    }
    if (org.JSState.isEmpty() && !h.CustomerCode.isEmpty() && job.memberTotals) {
        QString why;
        if (!job.memberTotals(db, QStringLiteral("jxc_iock"), h.CustomerCode, &why))
            throw StepFailed{why};
    }
}

// The link of a merge lives where the checkout and the object map read it: the object's own row (its main
// object's ID and code). The header rows of the object's open bill carry the same link; earlier guests' bills of
// the same object are left as they were settled.
void writeMerge(Quarrydb11 &db, HotelSaveJob &job, bool leave)
{
    for (const HotelGridObject &o : job.objects) {
        const bool unlink = leave || job.hotel.Code == o.code;
        const QVariant parentId = unlink ? QVariant(0) : QVariant(job.hotel.ID);
        const QString parentCode = unlink ? QString() : job.hotel.Code;
        auto row = db.OpenRsParams(QStringLiteral("Select BillCode From ") + job.t.objTable + QStringLiteral(" Where Code=?"), {o.code});
        check(bool(row), db);
        const QString bill = row->IsEOF() ? QString() : row->Fields(QStringLiteral("BillCode")).Value().toString();
        row.reset();
        if (job.t.objTable.compare(job.t.tableName, Qt::CaseInsensitive) != 0)
            check(db.ExecParams(QStringLiteral("Update ") + job.t.objTable + QStringLiteral(" Set ParentID=?, ParentCode=? Where Code=?"),
                                {parentId, parentCode, o.code}),
                  db);
        if (!bill.isEmpty())
            check(db.ExecParams(QStringLiteral("Update ") + job.t.tableName + QStringLiteral(" Set ParentID=?, ParentCode=? Where Code=? And BillCode=?"),
                                {parentId, parentCode, o.code, bill}),
                  db);
    }
}

void writeRoomChange(Quarrydb11 &db, HotelSaveJob &job)
{
    clsHotel &h = job.hotel;
    const clsHotel &org = job.org;
    const QString conflictNew = HotelConflictText(job.objName, h.Code);
    const QString conflictOld = HotelConflictText(job.objName, org.Code);
    // The new object must still be available and the old one still carry the bill.
    // The merge link moves whole (ID and code): an available room keeps no link to its former main room.
    checkChanged(db,
                 QStringLiteral("Update ") + job.t.objTable + QStringLiteral(" Set BillCode=?, State=1, ParentID=?, ParentCode=? Where ID=? And State=0"),
                 {org.BillCode, org.ParentID, org.ParentCode, h.ID}, conflictNew);
    checkChanged(db,
                 QStringLiteral("Update ") + job.t.objTable +
                     QStringLiteral(" Set BillCode='', State=0, ParentID=0, ParentCode='' Where ID=? And BillCode=?"),
                 {org.ID, org.BillCode}, conflictOld);
    check(db.ExecParams(QStringLiteral("Update ") + job.t.tableProp + QStringLiteral(" Set StopJS=1 Where BillCode=?"), {org.BillCode}), db);
    check(db.ExecParams(QStringLiteral("Update ") + job.t.objTable + QStringLiteral(" Set ParentID=?, ParentCode=? Where ParentID=?"),
                        {h.ID, h.Code, org.ID}),
          db);
    if (h.GroupName == org.GroupName) {
        // Only the changed room's row: rooms opened together share the bill number.
        check(db.ExecParams(QStringLiteral("Update ") + job.t.tableName + QStringLiteral(" Set Code=? Where BillCode=? And Code=?"),
                            {h.Code, org.BillCode, org.Code}),
              db);
        check(db.ExecParams(QStringLiteral("Update ") + job.t.tableProp + QStringLiteral(" Set CLCode=? Where BillCode=? And CLCode=?"),
                            {h.Code, org.BillCode, org.Code}),
              db);
        h.BillCode = org.BillCode;
        return;
    }
    if (ask(job, QStringLiteral("您已经选择了不同类型的房间，是否删除原房间的开房及消费信息？")))
        check(db.ExecParams(QStringLiteral("Delete From ") + job.t.tableProp + QStringLiteral(" Where BillCode=? And CLCode=?"),
                            {org.BillCode, org.Code}),
              db);
    check(db.ExecParams(QStringLiteral("Update ") + job.t.tableName + QStringLiteral(" Set Code=?, BeginDate=? Where BillCode=? And Code=?"),
                        {h.Code, nowText(job), org.BillCode, org.Code}),
          db);
    h.BillCode = org.BillCode;
    auto rs = db.OpenRs(QStringLiteral("Select * From ") + job.t.tableProp + QStringLiteral(" Where 1=-1"));
    check(bool(rs), db);
    addRoomFeeLine(*rs, reserveIds(db, job.t.tableProp, 1), h.Code, QStringLiteral("房间费"), h, job, false);
}

void writeQuick(Quarrydb11 &db, HotelSaveJob &job)
{
    clsHotel &h = job.hotel;
    h.BillMan = job.user;
    h.BillDate = nowText(job);
    auto open = db.OpenRs(QStringLiteral("Select * From Hotel_BKKD Where 1=-1"));
    check(bool(open), db);
    h.ID = int(reserveIds(db, QStringLiteral("Hotel_BKKD"), 1));
    addRow(*open, h, h.ID, job);
    saveLines(db, job);
    auto settle = db.OpenRs(QStringLiteral("Select * From Hotel_SFB Where 1=-1"));
    check(bool(settle), db);
    h.ID = int(reserveIds(db, QStringLiteral("Hotel_SFB"), 1));
    if (h.mbTYJ != 0)
        h.YJMoney = 0;
    if (h.JSState.isEmpty())
        h.JSState = kSettled;
    if (job.org.JSState == kOnAccount)
        h.JSState = kSettled;
    check(db.ExecParams(QStringLiteral("Delete From Hotel_SFB Where BillCode=?"), {h.BillCode}), db);
    addRow(*settle, h, h.ID, job);
}

void writeExpense(Quarrydb11 &db, HotelSaveJob &job)
{
    clsHotel &h = job.hotel;
    // Saved again, the expense bill replaces its row instead of adding one more.
    check(db.ExecParams(QStringLiteral("Delete From Hotel_SFB Where BillCode=?"), {h.BillCode}), db);
    auto rs = db.OpenRs(QStringLiteral("Select * From Hotel_SFB Where 1=-1"));
    check(bool(rs), db);
    addRow(*rs, h, reserveIds(db, QStringLiteral("Hotel_SFB"), 1), job);
    if (job.saveFee) {
        QString why;
        if (!job.saveFee(db, h.BillCode, &why))
            throw StepFailed{why};
    }
}

void writeOperation(Quarrydb11 &db, HotelSaveJob &job)
{
    switch (job.msgId) {
    case 1162:
        writeOpening(db, job);
        break;
    case 1163:
        writeBooking(db, job);
        break;
    case 1164:
        holdObject(db, job);
        rewriteOpenBillRows(db, job, true);
        saveLines(db, job);
        break;
    case 1165: {
        holdObject(db, job);
        recordDeposit(db, job.hotel, job.org.BillCode, job);
        break;
    }
    case 1166:
        writeCheckout(db, job);
        break;
    case 1167:
        writeMerge(db, job, false);
        break;
    case 1168:
        writeMerge(db, job, true);
        break;
    case 1171:
        writeRoomChange(db, job);
        break;
    case 1173:
        holdObject(db, job);
        rewriteOpenBillRows(db, job, true);
        break;
    case 1180:
        writeQuick(db, job);
        break;
    case 1194:
        writeExpense(db, job);
        break;
    default:
        break;
    }
}

}  // namespace modesave

QString HotelConflictText(const QString &objName, const QString &code)
{
    return QStringLiteral("另一个操作台已经修改了") + objName + code + QStringLiteral("，没有保存。已重新读取，请再操作。");
}

HotelSaveResult SaveConsumption(Quarrydb11 &db, HotelSaveJob &job)
{
    if (!job.now.isValid())
        job.now = QDateTime::currentDateTime();
    // Values the columns or the business cannot hold are refused, naming the field, before anything is asked.
    // The lines first: the header's totals are made from them and would be refused in their place.
    QString entryWhy = HotelLinesRefusal(job.msgId, job.lines);
    if (entryWhy.isEmpty())
        entryWhy = HotelTypedNumberRefusal(job.typedNumbers, job.caption);
    if (entryWhy.isEmpty())
        entryWhy = HotelEntryRefusal(job.msgId, job.hotel, job.lines, job.gzText);
    if (entryWhy.isEmpty() && !job.t.tableName.isEmpty()) {
        if (auto shape = db.OpenRs(QStringLiteral("Select * From ") + job.t.tableName + QStringLiteral(" Where 1=-1")))
            entryWhy = HotelTextLengthRefusal(job.hotel, *shape, job.caption);
    }
    if (!entryWhy.isEmpty())
        return {HotelSaveOutcome::Refused, entryWhy};
    if (auto refused = modesave::checkOperation(job))
        return *refused;

    // The working copy and the lines as they were, for a unit of work that does not stand.
    const clsHotel before = job.hotel;
    QList<bool> savedFlags;
    for (const clsMtl *line : job.lines)
        savedFlags << line->IsSaved;
    auto restore = [&] {
        job.hotel = before;
        for (int i = 0; i < job.lines.size(); ++i)
            job.lines[i]->IsSaved = savedFlags[i];
    };
    const auto fail = [&](HotelSaveOutcome outcome, const QString &why) {
        restore();
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("SaveOrderEx"), QStringLiteral("MSGID=%1").arg(job.msgId), why);
        if (outcome == HotelSaveOutcome::Conflict)
            return HotelSaveResult{outcome, why};
        return HotelSaveResult{outcome, QStringLiteral("消费单没有保存：") + why};
    };
    DbTransaction tx(db);
    try {
        if (!tx.ok())
            throw modesave::StepFailed{db.GetLastError()};
        modesave::writeOperation(db, job);
        if (!tx.commit())
            throw modesave::StepFailed{db.GetLastError()};
        return {HotelSaveOutcome::Saved, QString()};
    } catch (const modesave::StepConflict &e) {
        tx.rollback();
        return fail(HotelSaveOutcome::Conflict, e.why);
    } catch (const modesave::StepFailed &e) {
        tx.rollback();
        return fail(HotelSaveOutcome::Failed, e.why);
    } catch (const std::exception &e) {
        tx.rollback();
        return fail(HotelSaveOutcome::Failed, QString::fromUtf8(e.what()));
    }
}

}  // namespace mdlHotel
