/*
 * Stores bill headers: it reads a type's definition row from the configuration database, adds or
 * updates a header row after checking its date and warehouses, and deletes or voids a bill
 * together with its lines. Every writing path opens a DbTransaction, runs its checks and
 * statements inside it, and ends in orderLogAndCommit, which writes the log row before the commit.
 * Any early return leaves the transaction uncommitted. Delete and void share orderChangeLines,
 * which reads what the stored lines touched before changing them and refreshes stock, source
 * bills, partner totals and member totals afterwards. UpdateCrmInfoByOrder recomputes a partner's
 * totals from all its stored bills, not from the one bill's amount.
 */
#include "bills/mdlJxcOrder.h"

#include "bills/BillTables.h"
#include "bills/clsOrder.h"
#include "bills/mdlJxcGuards.h"
#include "bills/mdlJxcLines.h"
#include "bills/mdlJxcStock.h"
#include "bills/mdlSystemOrderCode.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSystemDates.h"
#include "lists/mdlIndexTree.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "users/mdlJxcLog.h"

namespace mdlJxc {

namespace {

// How many times a new header is tried with a fresh code when another workstation took its code between
// the test and the insert.
constexpr int kOrderSaveAttempts = 20;

// Fails with a Connect error when no account database is open, so callers need only test for null.
Quarrydb11 *orderDb(BillError *error)
{
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen()) {
        billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
        return nullptr;
    }
    return db;
}

// The refusal of the bill's date, empty when it may be stored: a day within the days any record may name, or
// the day the stored row already holds (`stored`), so a bill kept from before stays editable. Every save of a
// header passes here: the editor's, a generated bill's, a settlement's, a stock count's.
QString orderDateRefusal(const clsOrder &order, const QString &stored)
{
    const QString text = order.BillDate.trimmed();
    if (text.isEmpty())
        return {}; // the header's writer dates it now
    // Text that does not parse as a date is refused before any day range is checked.
    const auto when = lwconv::dateFromText(text);
    if (!when || !when->isValid())
        return QStringLiteral("【日期】“%1”不是有效的日期，请按“年-月-日”修改后再保存！").arg(text);
    // Only the calendar day is compared, so a stored value with another time of day still counts
    // as unchanged.
    if (const auto before = lwconv::dateFromText(stored); before && before->date() == when->date())
        return {};
    // The allowed day range itself is decided by RecordDayRefusal, measured from today's date.
    return mdlSystem::RecordDayRefusal(QStringLiteral("日期"), when->date(), QDate::currentDate());
}

// The refusal of a warehouse the bill names, empty when it may be stored: one of the warehouse list (JXC_CK),
// not its root, which stands for every warehouse and holds no stock. Stock moved into a name nobody keeps
// would be stock in no warehouse that any list, right or stock-take shows. A warehouse the stored row
// already names (`stored`) stays, so a bill kept from before stays editable. Every save of a header passes
// here: the editor's, a generated bill's, a stock count's, a transfer's.
bool orderWarehouseRefusal(Quarrydb11 &db, const QString &caption, const QString &name, const QString &stored,
                           QString *why, BillError *error)
{
    // A blank name, or one equal to the stored name after trimming, is accepted without a query.
    const QString text = name.trimmed();
    if (text.isEmpty() || text == stored.trimmed())
        return true;
    auto rs = db.OpenRsParams(QStringLiteral("Select Count(*) From JXC_CK Where Name = ? And ")
                                  + mdlIndex::NotAllRecordsRootSql(QStringLiteral("JXC_CK")),
                              {text});
    // Returns false only for a failed query. A refused name still returns true, with the reason in
    // *why, so the caller can tell a database fault from a refusal.
    if (!rs)
        return billFailDb(error, db, QStringLiteral("读取仓库列表失败"));
    if (rs->IsEOF() || lwconv::leadingLongOrZero(rs->Fields(0).Text()) < 1)
        *why = QStringLiteral("【%1】“%2”不在仓库列表中，单据没有保存：请从列表中选择仓库，"
                              "或先把它加入仓库列表后再保存！")
                   .arg(caption, text);
    return true;
}

// The warehouses of the header, each checked against the list; false with the reason in `error`.
bool orderWarehousesKnown(Quarrydb11 &db, const clsOrder &order, const QString &storedIn, const QString &storedOut,
                          BillError *error)
{
    // Type 57 names its two warehouses with their own captions; every other type uses one caption
    // for both.
    const bool transfer = order.OrderType() == 57;
    QString why;
    // The out-warehouse is checked only when the in-warehouse was accepted, so at most one reason
    // is reported. The return line then turns that reason into an Other error and false.
    if (!orderWarehouseRefusal(db, transfer ? QStringLiteral("调入仓库") : QStringLiteral("仓库"), order.InCK, storedIn,
                               &why, error)
        || (why.isEmpty()
            && !orderWarehouseRefusal(db, transfer ? QStringLiteral("调出仓库") : QStringLiteral("仓库"), order.OutCK,
                                      storedOut, &why, error)))
        return false;
    return why.isEmpty() || billFail(error, DbError::Category::Other, why);
}

bool orderCodeTaken(Quarrydb11 &db, const QString &table, const QString &code, bool *taken, BillError *error)
{
    // Only the code is bound; the table name comes from GetOrderTableName and is spliced into the
    // SQL text.
    auto rs = db.OpenRsParams(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where Code = ?"), {code});
    // A failed query is an error; an empty result counts as not taken.
    if (!rs)
        return billFailDb(error, db, QStringLiteral("查询单据编号失败"));
    *taken = !rs->IsEOF() && lwconv::leadingNumber(rs->Fields(0).Text()) > 0;
    return true;
}

// The next free code of the type's own pattern, for a code found taken at save time.
QString orderNextFreeCode(const clsOrder &order, BillError *error)
{
    OrderInfo info;
    // A type without a definition row cannot make a new code, so the clash is reported to the user
    // as a Constraint error instead.
    if (!InitOrderInfo(order.OrderType(), info)) {
        billFail(error, DbError::Category::Constraint,
                 QStringLiteral("单据编号【%1】已被其他单据使用，请换一个编号").arg(order.Code));
        return QString();
    }
    // The replacement code follows the type's prefix and format and the bill's date.
    return mdlSystem::GetOrderCode(order.OrderType(), info.PreCode, info.Format, order.BillDate, error);
}

bool orderLogAndCommit(DbTransaction &tx, Quarrydb11 &db, const clsOrder &order, const QString &action,
                       BillError *error)
{
    // The log row is written before the commit, so it is part of the same unit of work.
    // AddLogInfo's result is not tested, so a log failure never stops the commit.
    AddLogInfo(order, action);
    if (!tx.commit())
        return billFailDb(error, db, QStringLiteral("保存失败，所做修改已撤消"));
    return true;
}

} // namespace

bool InitOrderInfo(int orderType, OrderInfo &info)
{
    // Definition rows come from the configuration database gDbSys, not the account database. When
    // gDbSys is closed, info is left untouched.
    if (!gDbSys || !gDbSys->IsOpen())
        return false;
    auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From OrderList Where ID = ?"), {orderType});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("InitOrderInfo"), QString(), gDbSys->GetLastError());
        return false;
    }
    // No row for the type returns false and leaves info as it was.
    if (rs->RecordCount() < 1)
        return false;
    // Reads a column as text into *out. A missing column returns false and leaves *out unchanged.
    auto text = [&](const char *name, QString *out) {
        const QString n = QLatin1String(name);
        if (!rs->HasField(n))
            return false;
        *out = rs->Fields(n).Text();
        return true;
    };
    // A missing column counts as success and keeps the target's value. Only present, non-numeric
    // text fails, after logging the column and its text.
    auto strictLong = [&](const char *name, int &target) {
        QString t;
        if (!text(name, &t))
            return true;
        const auto v = lwconv::strictLong(t);
        if (!v) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("InitOrderInfo"), QString(),
                                  QStringLiteral("%1 不是数字：%2").arg(QLatin1String(name), t));
            return false;
        }
        target = *v;
        return true;
    };
    QString t;
    // ChildGridType is read first, so a bad value there leaves every member as it was.
    if (!strictLong("ChildGridType", info.ChildGridType))
        return true;
    text("Caption", &info.Caption);
    if (!strictLong("SoftID", info.SoftID) || !strictLong("InOutType", info.InOutType))
        return true;
    // RelGridType is read leniently: text that is no number becomes 0 instead of stopping the
    // read.
    if (text("RelGridType", &t))
        info.RelGridType = lwconv::leadingLongOrZero(t);
    text("PreCode", &info.PreCode);
    text("RptFileName", &info.RptFileName);
    text("ParentPath", &info.ParentPath);
    text("Format", &info.Format);
    return true;
}

bool AddLogInfo(const clsOrder &order, const QString &action)
{
    Quarrydb11 *db = billDb();
    if (!db)
        return false;
    // Under a savepoint of its own: a row that cannot be written must not spoil the bill's unit of work.
    DbTransaction sp(*db);
    if (!sp.ok())
        return false;
    if (!AddLogInfoEx(*db, order.Code, order.OrderCaption, action, false)) {
        sp.rollback();
        return false;
    }
    return sp.commit();
}

bool AddEditOrder(clsOrder &order, int mode, BillError *error)
{
    Quarrydb11 *db = orderDb(error);
    if (!db)
        return false;
    // The bill type decides the header table. A type with no table fails before any transaction is
    // opened.
    const QString table = GetOrderTableName(order.OrderType());
    if (table.isEmpty())
        return billFail(error, DbError::Category::Other, QStringLiteral("单据类型%1没有单据表").arg(order.OrderType()));
    if (order.Code.trimmed().isEmpty())
        return billFail(error, DbError::Category::Other, QStringLiteral("单据编号不能为空"));
    // Everything from here to orderLogAndCommit is one unit of work, and each early return leaves
    // it uncommitted.
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    std::shared_ptr<Recordset> rs;
    QString action;
    // formerOwner, formerCode and auditing keep what the stored row held before Serial overwrites
    // it. They are used by the member-card update and the return check after the save.
    int formerOwner = 0;
    QString formerCode;
    bool auditing = false;
    try {
        if (mode == 2) {
            action = QStringLiteral("增加操作");
            // A new bill has no stored date, so the full day range applies.
            if (const QString why = orderDateRefusal(order, QString()); !why.isEmpty())
                return billFail(error, DbError::Category::Other, why);
            if (!orderWarehousesKnown(*db, order, QString(), QString(), error))
                return false;
            // Example: code A is free at the test, but another workstation inserts A before our
            // Update. Update throws a Constraint error and the savepoint is rolled back; the next
            // pass then finds A taken and switches to the next free code. After kOrderSaveAttempts
            // failed inserts, the error is rethrown to the outer catch.
            for (int attempt = 0;; ++attempt) {
                bool taken = false;
                if (!orderCodeTaken(*db, table, order.Code, &taken, error))
                    return false;
                if (taken) {
                    const QString next = orderNextFreeCode(order, error);
                    if (next.isEmpty())
                        return false;
                    order.Code = next;
                }
                // Each insert attempt has its own savepoint, so a rejected insert is undone
                // without losing the outer transaction.
                DbTransaction sp(*db);
                if (!sp.ok())
                    return billFailDb(error, *db, QStringLiteral("开始事务失败"));
                // Where 1=2 opens the table's columns with no rows, ready for AddNew.
                rs = db->OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=2"));
                if (!rs)
                    return billFailDb(error, *db, QStringLiteral("打开单据表失败"));
                // The key comes from NextId inside the transaction; zero or a negative value is
                // treated as failure.
                const qint64 id = db->NextId(table);
                if (id <= 0)
                    return billFailDb(error, *db, QStringLiteral("取得单据序号失败"));
                rs->AddNew();
                rs->Fields(QStringLiteral("ID")).SetValue(id);
                // Serial(false, ...) writes the order's fields into the record; GetOrderInfo uses
                // Serial(true, ...) to read them back.
                order.Serial(false, *rs);
                try {
                    rs->Update();
                } catch (const DbError &e) {
                    // Only a Constraint error is retried, and only while attempts remain; any
                    // other error goes to the outer catch.
                    if (e.category() != DbError::Category::Constraint || attempt + 1 >= kOrderSaveAttempts)
                        throw;
                    // Another workstation stored this code after our test: take the next one.
                    mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("AddEditOrder"), order.Code, e.text());
                    // The pending new row is discarded before the savepoint is rolled back.
                    rs->CancelUpdate();
                    sp.rollback();
                    continue;
                }
                if (!sp.commit())
                    return billFailDb(error, *db, QStringLiteral("保存单据失败"));
                break;
            }
        } else {
            action = QStringLiteral("修改操作");
            // An edit finds its row by code alone, not by ID.
            rs = db->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where Code = ?"), {order.Code});
            if (!rs)
                return billFailDb(error, *db, QStringLiteral("打开单据失败"));
            // No row means the bill was deleted elsewhere, which is reported as a Conflict.
            if (rs->RecordCount() < 1)
                return billFail(error, DbError::Category::Conflict,
                                QStringLiteral("单据【%1】不存在，可能已被删除").arg(order.Code));
            rs->MoveFirst();
            if (const QString why = orderDateRefusal(order,
                                                     rs->HasField(QStringLiteral("BillDate"))
                                                         ? rs->Fields(QStringLiteral("BillDate")).Text()
                                                         : QString());
                !why.isEmpty())
                return billFail(error, DbError::Category::Other, why);
            auto stored = [&rs](const char *column) {
                const QString name = QString::fromLatin1(column);
                return rs->HasField(name) ? rs->Fields(name).Text() : QString();
            };
            if (!orderWarehousesKnown(*db, order, stored("InCK"), stored("OutCK"), error))
                return false;
            // These stored values are read before Serial overwrites the row, and are handed to
            // UpdateMemberOfBill together with the new order.
            if (rs->HasField(QStringLiteral("ObjID")))
                formerOwner = int(lwconv::leadingLongOrZero(rs->Fields(QStringLiteral("ObjID")).Text()));
            if (rs->HasField(QStringLiteral("CustomerCode")))
                formerCode = rs->Fields(QStringLiteral("CustomerCode")).Text();
            // auditing is true only when CheckFlag changes from a value other than 1 to 1. Saving
            // a bill that is already audited does not recheck its return quantities.
            if (rs->HasField(QStringLiteral("CheckFlag")))
                auditing = order.CheckFlag == 1
                    && lwconv::leadingLongOrZero(rs->Fields(QStringLiteral("CheckFlag")).Text()) != 1;
            order.Serial(false, *rs);
            rs->Update();
        }
        // The ID is read back from the record in both modes, so an edit also leaves order.ID set
        // to the stored key.
        order.ID = lwconv::leadingLongOrZero(rs->Fields(QStringLiteral("ID")).Text());
    } catch (const DbError &e) {
        // Any DbError from either branch, including a rethrown insert clash, is logged with the
        // record's SQL. It is then returned in the error's own category.
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("AddEditOrder"),
                              order.Code + QStringLiteral("SQL:") + (rs ? rs->Source() : QString()), e.text());
        return billFail(error, e.category(), QStringLiteral("保存单据【%1】失败：%2").arg(order.Code, e.userText()));
    }
    // An audit holds a return to its source bills once more: one stored while they said otherwise is not
    // audited.
    if (auditing && !CheckReturnQuantities(*db, order.Code, error))
        return false;
    // A member card's totals follow its bills' headers, in the same unit of work.
    if (!UpdateMemberOfBill(order, formerOwner, formerCode, error))
        return false;
    return orderLogAndCommit(tx, *db, order, action, error);
}

bool SaveNewOrder(clsOrder &order, BillError *error)
{
    // Mode 2 takes the insert path. SaveEditOrder passes 3, which AddEditOrder treats like any
    // mode other than 2.
    return AddEditOrder(order, 2, error);
}

bool SaveEditOrder(clsOrder &order, BillError *error)
{
    return AddEditOrder(order, 3, error);
}

bool IsExistOrder(const clsOrder &order, BillError *error)
{
    // An empty code is never looked up. Database and table failures also return false, so false
    // alone does not show that the code is free.
    if (order.Code.isEmpty())
        return false;
    Quarrydb11 *db = orderDb(error);
    const QString table = GetOrderTableName(order.OrderType());
    if (!db || table.isEmpty())
        return false;
    bool taken = false;
    if (!orderCodeTaken(*db, table, order.Code, &taken, error)) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("IsExistOrder"), order.Code, db->GetLastError());
        return false;
    }
    return taken;
}

bool GetOrderInfo(clsOrder &order, int orderType, std::shared_ptr<Recordset> &rs, BillError *error)
{
    Quarrydb11 *db = orderDb(error);
    const QString table = GetOrderTableName(orderType);
    if (!db)
        return false;
    if (table.isEmpty())
        return billFail(error, DbError::Category::Other, QStringLiteral("单据类型%1没有单据表").arg(orderType));
    // Both type and code are matched, since one header table can hold rows of several types.
    rs = db->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where OrderType = ? And Code = ?"),
                          {orderType, order.Code});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("GetOrderInfo"), QString(), db->GetLastError());
        return billFailDb(error, *db, QStringLiteral("读取单据失败"));
    }
    // No row returns false without setting an error, unlike a failed query.
    if (rs->RecordCount() < 1)
        return false;
    rs->MoveFirst();
    order.Serial(true, *rs);
    return true;
}

namespace {

// Delete and void share their frame: the bill's stored lines are read before the change, and the stock,
// costs, source bills and partner totals they touched are brought up to date after it, in one unit of work.
bool orderChangeLines(clsOrder &order, const QString &procedure, const QString &action, BillError *error,
                      const std::function<bool(Quarrydb11 &, const QString &, const QString &)> &change)
{
    Quarrydb11 *db = orderDb(error);
    if (!db)
        return false;
    const QString table = GetOrderTableName(order.OrderType());
    if (table.isEmpty())
        return billFail(error, DbError::Category::Other, QStringLiteral("单据类型%1没有单据表").arg(order.OrderType()));
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    // Touches, sources, transfer shares and owner are read from the stored rows before change
    // runs, because after a delete those rows are gone.
    StockTouches touches;
    RelatedSources sources;
    // A transfer taken out takes its value back out of the warehouses with its goods.
    TransferShares transferred;
    int owner = 0;
    QString ownerCode;
    // The steps run in this order and stop at the first failure: collect, change, post stock, keep
    // the transfer value (with an empty second argument), then update source bills, partner totals
    // and member totals.
    if (!CollectStoredTouches(order, touches, error) || !CollectStoredSources(order, sources, error)
        || (order.OrderType() == 57 && !ReadTransferShares(*db, order.Code, transferred, error))
        || !ReadBillOwner(order, &owner, &ownerCode, error)
        || !change(*db, table, GetOrderPropTableName(order.OrderType())) || !PostStock(touches, error)
        || !KeepTransferValue(*db, transferred, {}, error) || !UpdateRelatedSources(order, sources, error)
        || !UpdateCrmInfoByOrder(order, error) || !UpdateMemberOfBill(order, owner, ownerCode, error)) {
        // The failure is logged only when the caller passed an error to hold its text.
        if (error)
            mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), procedure, order.Code, error->text);
        return false;
    }
    return orderLogAndCommit(tx, *db, order, action, error);
}

} // namespace

bool DelOrder(clsOrder &order, BillError *error)
{
    return orderChangeLines(order, QStringLiteral("DelOrder"), QStringLiteral("删除操作"), error,
                            [&](Quarrydb11 &db, const QString &table, const QString &lines) {
        // With a known ID, both ID and code must match; without one, the code alone selects the
        // row.
        const bool byId = order.ID > 0;
        if (!db.ExecParams(QStringLiteral("Delete From ") + table
                               + (byId ? QStringLiteral(" Where ID = ? And Code = ?") : QStringLiteral(" Where Code = ?")),
                           byId ? QVariantList{order.ID, order.Code} : QVariantList{order.Code}))
            return billFailDb(error, db, QStringLiteral("删除单据失败"));
        // Zero rows means the bill is no longer stored. The Conflict return leaves the transaction
        // uncommitted, so the earlier steps of the frame are not kept.
        if (db.RowsAffected() == 0)
            return billFail(error, DbError::Category::Conflict,
                            QStringLiteral("单据【%1】不存在，可能已被删除").arg(order.Code));
        // A type with no line table skips the line delete. Review opinions in JXC_OrderAuth are
        // deleted for every type.
        if (!lines.isEmpty()
            && !db.ExecParams(QStringLiteral("Delete From ") + lines + QStringLiteral(" Where BillCode = ?"), {order.Code}))
            return billFailDb(error, db, QStringLiteral("删除单据明细失败"));
        if (!db.ExecParams(QStringLiteral("Delete From JXC_OrderAuth Where BillCode = ?"), {order.Code}))
            return billFailDb(error, db, QStringLiteral("删除审核意见失败"));
        return true;
    });
}

bool CancelOrder(clsOrder &order, BillError *error)
{
    // Set on the in-memory order before the frame runs, and left at -1 whatever the outcome.
    order.FlagE = -1;
    return orderChangeLines(order, QStringLiteral("CancelOrder"), QStringLiteral("作废操作"), error,
                            [&](Quarrydb11 &db, const QString &table, const QString &lines) {
        const bool byId = order.ID > 0;
        if (!db.ExecParams(QStringLiteral("Update ") + table
                               + (byId ? QStringLiteral(" Set FlagE = -1 Where ID = ? And Code = ?")
                                       : QStringLiteral(" Set FlagE = -1 Where Code = ?")),
                           byId ? QVariantList{order.ID, order.Code} : QVariantList{order.Code}))
            return billFailDb(error, db, QStringLiteral("作废单据失败"));
        if (db.RowsAffected() == 0)
            return billFail(error, DbError::Category::Conflict,
                            QStringLiteral("单据【%1】不存在，可能已被删除").arg(order.Code));
        // Voided lines keep their rows and are marked EditFlag -1.
        if (!lines.isEmpty()
            && !db.ExecParams(QStringLiteral("Update ") + lines + QStringLiteral(" Set EditFlag = -1 Where BillCode = ?"),
                              {order.Code}))
            return billFailDb(error, db, QStringLiteral("作废单据明细失败"));
        return true;
    });
}

bool UpdateCrmInfoByOrder(const clsOrder &order, BillError *error)
{
    const int type = order.OrderType();
    // Only these supplier and customer types are handled; any other type returns true with nothing
    // changed.
    const bool supplier = type == 31 || type == 33 || type == 71;
    const bool customer = type == 41 || type == 42 || type == 48 || type == 81;
    if (!supplier && !customer)
        return true;
    Quarrydb11 *db = orderDb(error);
    if (!db)
        return false;
    // The partner is matched by its code and by the name column of its own side.
    const QString name = supplier ? order.Vender : order.Customer;
    // A bill without a partner has no partner totals to refresh.
    if (order.CustomerCode.isEmpty() && name.isEmpty())
        return true;
    const QString nameColumn = supplier ? QStringLiteral("Vender") : QStringLiteral("Customer");
    const QString stockTypes = supplier ? QStringLiteral("(OrderType = 31 Or OrderType = 33)")
                                        : QStringLiteral("(OrderType = 41 Or OrderType = 48 Or OrderType = 42)");
    const QString settleType = supplier ? QStringLiteral("OrderType = 71") : QStringLiteral("OrderType = 81");
    QString partner = QStringLiteral(" And CustomerCode = ? And ") + nameColumn + QStringLiteral(" = ?");
    // From database version 11 on, voided bills (FlagE -1) are left out of both sums.
    if (gDBVer > 10)
        partner += QStringLiteral(" And FlagE > -1");
    // Runs one sum with the partner's code and name bound; an empty result reads as 0.
    auto sumOf = [&](const QString &sql, double *out) {
        auto rs = db->OpenRsParams(sql, {order.CustomerCode, name});
        if (!rs)
            return billFailDb(error, *db, QStringLiteral("计算往来金额失败"));
        *out = rs->IsEOF() ? 0 : lwconv::leadingNumber(rs->Fields(0).Text());
        return true;
    };
    double turnover = 0, settled = 0;
    // Turnover sums each stock bill's total times its InOutType, so bills of opposite direction
    // cancel. The settled amount sums the settlement table JXC_SFB.
    if (!sumOf(QStringLiteral("Select Sum(TotalPrice*InOutType) From JXC_IOCK Where ") + stockTypes + partner, &turnover)
        || !sumOf(QStringLiteral("Select Sum(TotalPrice) From JXC_SFB Where ") + settleType + partner, &settled)) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("UpdateCrmInfoByOrder"), order.Code,
                              error ? error->text : db->GetLastError());
        return false;
    }
    // For customers the sign is flipped: a sum of -800 becomes a turnover of 800.
    if (customer)
        turnover = -turnover;
    const QString table = supplier ? QStringLiteral("Pub_Vender") : QStringLiteral("Pub_Customer");
    // The open amount is turnover minus settled: a turnover of 800 and 300 settled store 500 as
    // TotalWSFMoney.
    if (!db->ExecParams(QStringLiteral("Update ") + table
                            + QStringLiteral(" Set TotalJE = ?, TotalYSFMoney = ?, TotalWSFMoney = ? Where Code = ? And Name = ?"),
                        {turnover, settled, turnover - settled, order.CustomerCode, name})) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("UpdateCrmInfoByOrder"), order.Code,
                              db->GetLastError());
        return billFailDb(error, *db, QStringLiteral("更新往来金额失败"));
    }
    return true;
}

} // namespace mdlJxc
