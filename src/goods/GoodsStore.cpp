/*
 * Carries out the goods window's database work on a Quarrydb11 connection: deleting goods,
 * carrying an edited code or name into BOMs, bills and stock rows, audit and maker stamps, stock
 * limits, price, batch and grid cells, BOMs, group moves, and reading an item's stock tab. Changes
 * of several steps run inside a DbTransaction, so a return before commit leaves the database as it
 * was. Failures are logged through mdlFile::SaveErrorLog and come back as a GoodsResult with a
 * user message and a conflict flag. The second half exports and imports the goods exchange file,
 * copying tables column by column through copyRows, or through an attached database when the
 * target is a file account set.
 */
#include "goods/GoodsStore.h"

#include "core/LogCategories.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/SystemConv.h"
#include "goods/clsMtl.h"
#include "goods/GoodsExchange.h"
#include "goods/GoodsSql.h"
#include "goods/mdlDrawPictures.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtlStock.h"
#include "lists/mdlIndexTree.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteEngine.h"
#include "platform/db/SqlQuote.h"
#include "platform/os/FileSave.h"
#include "users/mdlJxcLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QSet>

#include <functional>
#include <memory>

namespace lwgoods {

namespace {

const QString kSource = QStringLiteral("frmGoods");

// Builds the failure from the connection's last error: a Conflict category gives the refresh
// notice, any other appends the error text to `message`; the raw error is logged under frmGoods in
// every case.
GoodsResult dbFailure(Quarrydb11 &db, const QString &proc, const QString &context, const QString &message)
{
    GoodsResult r;
    r.error = db.GetLastError();
    r.conflict = db.LastError().category() == DbError::Category::Conflict;
    r.message = r.conflict ? QStringLiteral("该记录已被其他用户修改，请刷新后重试") : message + QStringLiteral("：") + r.error;
    mdlFile::SaveErrorLog(kSource, proc, context, r.error);
    return r;
}

// Stock and order lines of a code: "<n> 条出入库明细" etc.
int countOf(Quarrydb11 &db, const QString &sql, const QVariantList &params, bool *failed)
{
    // The first column of the first row read as a number; an empty result counts 0, and a failed
    // query sets *failed (never clears it) and also counts 0, so callers must test the flag.
    const auto rs = db.OpenRsParams(sql, params);
    if (!rs) {
        if (failed)
            *failed = true;
        return 0;
    }
    return rs->IsEOF() ? 0 : int(lwconv::leadingNumber(rs->Fields(0).Text()));
}

} // namespace

GoodsIdentity IdentityOf(const clsMtl &line)
{
    return {line.Code, line.name, line.XHType, line.CodeEx, line.Unit, line.BarCode, line.PinPai, line.Color};
}

bool GoodsHasMovements(Quarrydb11 &db, const QString &code, bool *failed)
{
    // Short-circuits: order lines are counted only when no stock movement exists, and a failed
    // query shows only through *failed, the result then being false.
    return countOf(db, QStringLiteral("Select Count(*) From JXC_IOCKCJB Where CLCode=?"), {code}, failed) > 0
           || countOf(db, QStringLiteral("Select Count(*) From JXC_OrderCJB Where CLCode=?"), {code}, failed) > 0;
}

// All three counts always run and the reasons are joined with a full-width comma; a BOM line
// counts only where the code is a component of another item, since the item's own BOM (ParentCode
// equal to its code) is deleted with it.
QString GoodsUseReason(Quarrydb11 &db, const QString &code, bool *failed)
{
    QStringList why;
    if (const int n = countOf(db, QStringLiteral("Select Count(*) From JXC_IOCKCJB Where CLCode=?"), {code}, failed); n > 0)
        why << QStringLiteral("有%1条出入库明细").arg(n);
    if (const int n = countOf(db, QStringLiteral("Select Count(*) From JXC_OrderCJB Where CLCode=?"), {code}, failed); n > 0)
        why << QStringLiteral("有%1条订单明细").arg(n);
    if (const int n = countOf(db, QStringLiteral("Select Count(*) From SC_BOM Where Code=? And ParentCode<>?"), {code, code}, failed);
        n > 0)
        why << QStringLiteral("是%1个物料清单的组件").arg(n);
    return why.join(QStringLiteral("，"));
}

GoodsDeleteResult DeleteGoods(Quarrydb11 &db, const QList<qint64> &ids)
{
    GoodsDeleteResult r;
    QList<qint64> todo;
    // Ids of zero or below and repeats are dropped; an empty list succeeds without opening a
    // transaction.
    for (qint64 id : ids)
        if (id > 0 && !todo.contains(id))
            todo << id;
    if (todo.isEmpty()) {
        r.ok = true;
        return r;
    }
    // Every delete of this call shares one transaction: a failure returns before commit, and
    // nothing deleted in this call stays.
    DbTransaction tx(db);
    if (!tx.ok()) {
        r.error = db.GetLastError();
        return r;
    }
    for (qint64 id : todo) {
        const auto rs = db.OpenRsParams(QStringLiteral("Select Code, Name From Pub_CJB Where ID=?"), {id});
        if (!rs) {
            r.error = db.GetLastError();
            mdlFile::SaveErrorLog(kSource, QStringLiteral("ProcDelMtlInfo"), QString::number(id), r.error);
            return r;
        }
        // An id without a row is counted neither as deleted nor as refused.
        if (rs->IsEOF())
            continue; // gone already
        const QString code = rs->Fields(0).Text();
        const QString name = rs->Fields(1).Text();
        bool failed = false;
        // An item without a code skips the usage check and the code-keyed deletes; only its
        // pictures and its own row go.
        const QString why = code.isEmpty() ? QString() : GoodsUseReason(db, code, &failed);
        if (failed) {
            r.error = db.GetLastError();
            mdlFile::SaveErrorLog(kSource, QStringLiteral("ProcDelMtlInfo"), code, r.error);
            return r;
        }
        // A used item is refused as "code name：reasons" and the loop goes on, so one call can
        // delete some items and refuse others.
        if (!why.isEmpty()) {
            r.refused << code + QLatin1Char(' ') + name + QStringLiteral("：") + why;
            continue;
        }
        // Dependent rows first: pictures by ObjID, then price list, own BOM, stock rows and batch
        // rows by code, and the goods row last; each && stops at the first failed statement.
        bool ok = db.ExecParams(QStringLiteral("Delete From Pub_CJImg Where ObjID=?"), {id});
        if (ok && !code.isEmpty()) {
            ok = db.ExecParams(QStringLiteral("Delete From Pub_CJPrice Where Code=?"), {code})
                 && db.ExecParams(QStringLiteral("Delete From SC_BOM Where ParentCode=?"), {code})
                 && db.ExecParams(QStringLiteral("Delete From JXC_CKCJB Where CLCode=?"), {code})
                 && db.ExecParams(QStringLiteral("Delete From JXC_CKCJBPH Where CLCode=?"), {code});
        }
        ok = ok && db.ExecParams(QStringLiteral("Delete From Pub_CJB Where ID=?"), {id});
        if (!ok) {
            r.error = db.GetLastError();
            mdlFile::SaveErrorLog(kSource, QStringLiteral("ProcDelMtlInfo"), code, r.error);
            return r; // rolled back: nothing of this delete stays
        }
        r.deleted << id;
    }
    if (!tx.commit()) {
        r.error = db.GetLastError();
        // A failed commit empties `deleted` so the caller removes no grid rows.
        r.deleted.clear();
        mdlFile::SaveErrorLog(kSource, QStringLiteral("ProcDelMtlInfo"), QStringLiteral("commit"), r.error);
        return r;
    }
    r.ok = true;
    return r;
}

// Order of work: BOM component lines, then with a new code the item's own BOM and price list, then
// with movements the bill lines' names and the open bills' codes, then the stock rows, batch rows,
// recount, cleanup and log; one transaction covers it all, and any failure returns the message
// that everything was withdrawn.
GoodsResult PropagateGoodsEdit(Quarrydb11 &db, const QString &oldCode, const GoodsIdentity &now, bool hasMovements)
{
    const QString proc = QStringLiteral("ProcEditMtl");
    const QString fail = QStringLiteral("商品资料的变更未能带入单据明细，已全部撤回");
    if (oldCode.isEmpty() || now.code.isEmpty()) {
        GoodsResult r;
        r.message = QStringLiteral("商品编码不能为空！");
        return r;
    }
    const bool codeChanged = oldCode != now.code;
    DbTransaction tx(db);
    if (!tx.ok())
        return dbFailure(db, proc, oldCode, fail);
    // The bills of materials that use the goods as a component.
    if (!db.ExecParams(QStringLiteral("Update SC_BOM Set Code=?, Name=?, XHType=?, CodeEx=?, Unit=?, BarCode=? Where Code=?"),
                       {now.code, now.name, now.xhType, now.codeEx, now.unit, now.barCode, oldCode}))
        return dbFailure(db, proc, QStringLiteral("SC_BOM"), fail);
    if (codeChanged) {
        // The item's own bill of materials and price list go with it.
        if (!db.ExecParams(QStringLiteral("Update SC_BOM Set ParentCode=? Where ParentCode=?"), {now.code, oldCode})
            || !db.ExecParams(QStringLiteral("Update Pub_CJPrice Set Code=? Where Code=?"), {now.code, oldCode}))
            return dbFailure(db, proc, QStringLiteral("SC_BOM/Pub_CJPrice"), fail);
    }
    QSet<QString> warehouses;
    if (hasMovements) {
        // Names change in every bill line, closed or open; codes change below only in lines of
        // open bills.
        if (!db.ExecParams(QStringLiteral("Update JXC_IOCKCJB Set CLName=?, XHType=?, CodeEx=?, PinPai=?, Color=? Where CLCode=?"),
                           {now.name, now.xhType, now.codeEx, now.pinPai, now.color, oldCode})
            || !db.ExecParams(QStringLiteral("Update JXC_OrderCJB Set CLName=?, XHType=?, CodeEx=?, PinPai=?, Color=? Where CLCode=?"),
                              {now.name, now.xhType, now.codeEx, now.pinPai, now.color, oldCode}))
            return dbFailure(db, proc, QStringLiteral("names"), fail);
        if (codeChanged) {
            // The warehouses whose stock moves with the code: those of the open lines.
            const auto ck = db.OpenRsParams(QStringLiteral("Select Distinct CKName From JXC_IOCKCJB Where CLCode=?"), {oldCode});
            if (!ck)
                return dbFailure(db, proc, QStringLiteral("warehouses"), fail);
            for (; !ck->IsEOF(); ck->MoveNext())
                warehouses.insert(ck->Fields(0).Text());
            // Only lines whose bill has FlagE null or other than 1 take the new code; lines of
            // bills with FlagE 1 keep the old code, which is why both codes are recounted below.
            if (!db.ExecParams(QStringLiteral("Update JXC_OrderCJB Set CLCode=? Where CLCode=? And ID In (Select ID From v_cjdd Where FlagE Is Null Or FlagE<>1)"),
                               {now.code, oldCode})
                || !db.ExecParams(QStringLiteral("Update JXC_IOCKCJB Set CLCode=? Where CLCode=? And ID In (Select ID From v_cjio Where FlagE Is Null Or FlagE<>1)"),
                                  {now.code, oldCode}))
                return dbFailure(db, proc, QStringLiteral("codes"), fail);
        }
    }
    if (codeChanged) {
        // Stock rows: renamed, or merged into a row the new code has in that warehouse (its limits stay,
        // the old row's limits fill the ones it lacks); then both codes are recounted from the movements.
        const auto rows = db.OpenRsParams(QStringLiteral("Select ID, CKName, UpAmount, DownAmount From JXC_CKCJB Where CLCode=?"), {oldCode});
        if (!rows)
            return dbFailure(db, proc, QStringLiteral("JXC_CKCJB"), fail);
        for (; !rows->IsEOF(); rows->MoveNext()) {
            const qint64 id = rows->Fields(0).Value().toLongLong();
            const QString ckName = rows->Fields(1).Text();
            // Warehouses of stock rows join those of the movement lines, so each one touched is
            // recounted.
            warehouses.insert(ckName);
            const auto other = db.OpenRsParams(QStringLiteral("Select ID, UpAmount, DownAmount From JXC_CKCJB Where CLCode=? And CKName=?"),
                                               {now.code, ckName});
            if (!other)
                return dbFailure(db, proc, ckName, fail);
            bool ok = true;
            if (other->IsEOF()) {
                ok = db.ExecParams(QStringLiteral("Update JXC_CKCJB Set CLCode=? Where ID=?"), {now.code, id});
            } else {
                const qint64 keep = other->Fields(0).Value().toLongLong();
                const double up = lwconv::leadingNumber(other->Fields(1).Text());
                const double down = lwconv::leadingNumber(other->Fields(2).Text());
                ok = db.ExecParams(QStringLiteral("Update JXC_CKCJB Set UpAmount=?, DownAmount=? Where ID=?"),
                                   {up != 0 ? up : lwconv::leadingNumber(rows->Fields(2).Text()),
                                    down != 0 ? down : lwconv::leadingNumber(rows->Fields(3).Text()), keep})
                     && db.ExecParams(QStringLiteral("Delete From JXC_CKCJB Where ID=?"), {id});
            }
            if (!ok)
                return dbFailure(db, proc, ckName, fail);
        }
        if (!db.ExecParams(QStringLiteral("Update JXC_CKCJBPH Set CLCode=? Where CLCode=?"), {now.code, oldCode}))
            return dbFailure(db, proc, QStringLiteral("JXC_CKCJBPH"), fail);
        // The recount reads the account set's movements: only when the window works on the account set.
        if (&db == gDbAdo.get()) {
            for (const QString &ck : std::as_const(warehouses)) {
                // Both codes per warehouse: the old one for lines of closed bills that kept it,
                // the new one for the stock and lines that moved.
                for (const QString &c : {oldCode, now.code}) {
                    clsMtl line;
                    line.Code = c;
                    QString why;
                    if (!mdlMtl::UpdateCKAmount(ck, line, &why)) {
                        GoodsResult r;
                        r.error = why;
                        r.message = fail + QStringLiteral("：") + why;
                        mdlFile::SaveErrorLog(kSource, proc, ck + QLatin1Char('/') + c, why);
                        return r;
                    }
                }
            }
            // A code that has no movement left keeps no empty stock row.
            if (!db.ExecParams(QStringLiteral("Delete From JXC_CKCJB Where CLCode=? And Amount=0 And UpAmount=0 And DownAmount=0 "
                                              "And CLCode Not In (Select CLCode From JXC_IOCKCJB Where CLCode=?)"),
                               {oldCode, oldCode}))
                return dbFailure(db, proc, QStringLiteral("cleanup"), fail);
        }
        // A log entry is written through the same connection before commit, only when bills
        // referred to the goods.
        if (hasMovements)
            mdlJxc::AddLogInfoEx(db, oldCode, QStringLiteral("商品资料"), QStringLiteral("变更为 ") + now.code, false);
    }
    if (!tx.commit())
        return dbFailure(db, proc, QStringLiteral("commit"), fail);
    GoodsResult r;
    r.ok = true;
    return r;
}

// The stored CheckFlag, read as a whole number, must equal expectedFlag, else a conflict is
// reported with nothing written; the write goes through the recordset, whose errors arrive as
// DbError, and an empty authDate stores null.
GoodsResult SetGoodsAudit(Quarrydb11 &db, qint64 id, int expectedFlag, int flag, const QString &authMan,
                          const QString &authDate)
{
    const QString proc = QStringLiteral("UpdateMtl");
    const auto rs = db.OpenRsParams(QStringLiteral("Select ID, CheckFlag, AuthMan, AuthDate From Pub_CJB Where ID=?"), {id});
    if (!rs)
        return dbFailure(db, proc, QStringLiteral("cOrder"), QStringLiteral("无法完成此操作"));
    GoodsResult r;
    if (rs->IsEOF()) {
        r.message = QStringLiteral("该商品已被删除，无法完成此操作");
        return r;
    }
    if (int(lwconv::leadingNumber(rs->Fields(1).Text())) != expectedFlag) {
        r.conflict = true;
        r.message = QStringLiteral("该记录已被其他用户修改，请刷新后重试");
        return r;
    }
    try {
        rs->Fields(QStringLiteral("CheckFlag")).SetValue(flag);
        rs->Fields(QStringLiteral("AuthMan")).SetValue(authMan);
        rs->Fields(QStringLiteral("AuthDate")).SetValue(authDate.isEmpty() ? QVariant() : QVariant(authDate));
        rs->Update();
    } catch (const DbError &e) {
        r.conflict = e.category() == DbError::Category::Conflict;
        r.error = e.text();
        r.message = r.conflict ? e.text() : QStringLiteral("无法完成此操作：") + e.text();
        mdlFile::SaveErrorLog(kSource, proc, QStringLiteral("cOrder"), e.text());
        return r;
    }
    r.ok = true;
    return r;
}

GoodsResult SetGoodsMaker(Quarrydb11 &db, qint64 id, const QString &billMan, const QString &billDate)
{
    GoodsResult r;
    // The maker is stamped only when none is recorded; a row that has one, or a missing row,
    // matches nothing and the call still succeeds.
    if (!db.ExecParams(QStringLiteral("Update Pub_CJB Set BillMan=?, BillDate=? Where ID=? And (BillMan Is Null Or BillMan='')"),
                       {billMan, billDate, id}))
        return dbFailure(db, QStringLiteral("UpdateMtl"), QStringLiteral("cOrder"), QStringLiteral("无法完成此操作"));
    r.ok = true;
    return r;
}

bool ReadStockTab(Quarrydb11 &db, const QString &code, const QString &warehouseFilter, std::vector<StockTabRow> &rows,
                  QString *error)
{
    rows.clear();
    const QString filter = warehouseFilter.trimmed();
    // The warehouses are the rows a bill may name: every row of the list but its root, which stands for every
    // warehouse and holds no stock. A row that holds others may hold stock all the same, as a bill can post to it;
    // a root left without warehouses is still no warehouse.
    const QString listed = QStringLiteral(" ")
        + mdlIndex::NotAllRecordsRootSql(QStringLiteral("JXC_CK"), QStringLiteral("K"));
    // The optional filter follows the alias "K.", so it must begin with a JXC_CK column.
    const QString where = QStringLiteral(" Where") + listed
        + (filter.isEmpty() ? QString() : QStringLiteral(" And K.") + filter);
    // The left join yields one row per listed warehouse, with null stock columns where the item
    // has no stock row there.
    const QString select = QStringLiteral("Select K.Name, S.ID, S.Amount, S.UpAmount, S.DownAmount From JXC_CK AS K "
                                          "Left Join JXC_CKCJB AS S On S.CKName = K.Name And S.CLCode = ?")
                           + where + QStringLiteral(" Order By K.OrderNo, K.ID");
    const auto failed = [&] {
        const QString why = db.GetLastError();
        if (error)
            *error = why;
        mdlFile::SaveErrorLog(kSource, QStringLiteral("LoadProp"), code, why);
        return false;
    };
    // One joined query when the item has its stock rows; the missing ones are made first otherwise.
    std::shared_ptr<Recordset> rs = db.OpenRsParams(select, {code});
    if (!rs)
        return failed();
    // Stops at the first warehouse whose stock ID is null, that is, one without a stock row.
    bool complete = true;
    for (; complete && !rs->IsEOF(); rs->MoveNext())
        complete = rs->Fields(1).Value().isValid();
    // Missing rows are inserted and the query reopened inside one transaction; a failed insert,
    // reopen or commit returns the error, and no rows stay.
    if (!complete) {
        DbTransaction tx(db);
        // The missing stock rows, one per visible warehouse, in one statement with ids after the largest.
        const qint64 next = tx.ok() ? db.NextId(QStringLiteral("JXC_CKCJB")) : 0;
        const bool ok = next > 0
                        && db.ExecParams(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) "
                                                        "Select ? + (Select Count(*) From JXC_CK AS K2 Where K2.ID < K.ID), K.Name, ?, 0, 0, 0 "
                                                        "From JXC_CK AS K")
                                             + where + QStringLiteral(" And Not Exists (Select 1 From JXC_CKCJB AS S0 Where S0.CKName = K.Name And S0.CLCode = ?)"),
                                         {next, code, code});
        rs = ok ? db.OpenRsParams(select, {code}) : nullptr;
        if (!rs || !tx.commit())
            return failed();
    }
    // MoveFirst is needed because the completeness scan may have run the cursor to the end.
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        StockTabRow row;
        row.ckName = rs->Fields(0).Text();
        row.stockId = rs->Fields(1).Value().toLongLong();
        row.amount = lwconv::leadingNumber(rs->Fields(2).Text());
        row.upAmount = lwconv::leadingNumber(rs->Fields(3).Text());
        row.downAmount = lwconv::leadingNumber(rs->Fields(4).Text());
        rows.push_back(row);
    }
    return true;
}

GoodsResult SaveStockLimit(Quarrydb11 &db, const QStringList &codes, const QString &ckName, const QString &key,
                           const QString &text, double *stored)
{
    GoodsResult r;
    const QString k = key.trimmed();
    // Only the two limit columns may change; the key is matched in any case, and the column
    // written is the fixed spelling, never the caller's text.
    if (k.compare(QLatin1String("UpAmount"), Qt::CaseInsensitive) != 0
        && k.compare(QLatin1String("DownAmount"), Qt::CaseInsensitive) != 0) {
        r.message = QStringLiteral("只能修改库存上限和库存下限");
        return r;
    }
    // Empty text stores 0; text that is no number, or a number below 0, is refused before anything
    // is written.
    const std::optional<double> v = lwconv::typedDecimal(text.trimmed().isEmpty() ? QStringLiteral("0") : text);
    if (!v) {
        r.message = QStringLiteral("库存限量必须是数字：") + text;
        return r;
    }
    if (*v < 0) {
        r.message = QStringLiteral("库存限量不能小于0：") + text;
        return r;
    }
    // For each non-empty code a missing stock row is created with zero amounts, then the limit is
    // set; after the first failure the remaining codes are skipped and the transaction is not
    // committed.
    DbTransaction tx(db);
    bool ok = tx.ok();
    for (const QString &code : codes) {
        if (!ok || code.isEmpty())
            continue;
        const auto rs = db.OpenRsParams(QStringLiteral("Select ID From JXC_CKCJB Where CKName=? And CLCode=?"), {ckName, code});
        ok = rs != nullptr;
        if (ok && rs->IsEOF()) {
            const qint64 id = db.NextId(QStringLiteral("JXC_CKCJB"));
            ok = id > 0
                 && db.ExecParams(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) Values (?, ?, ?, 0, 0, 0)"),
                                  {id, ckName, code});
        }
        ok = ok && db.ExecParams(QStringLiteral("Update JXC_CKCJB Set ") + (k.compare(QLatin1String("UpAmount"), Qt::CaseInsensitive) == 0
                                                                              ? QStringLiteral("UpAmount")
                                                                              : QStringLiteral("DownAmount"))
                                     + QStringLiteral("=? Where CKName=? And CLCode=?"),
                                 {*v, ckName, code});
    }
    if (!ok || !tx.commit())
        return dbFailure(db, QStringLiteral("grdProp_ValidateEdit"), ckName, QStringLiteral("库存限量未能保存"));
    if (stored)
        *stored = *v;
    r.ok = true;
    return r;
}

GoodsResult SavePriceCell(Quarrydb11 &db, qint64 id, const QString &key, int dataType, const QString &text, QString *shown)
{
    GoodsResult r;
    // The key enters the SQL text, hence the name check; the row is written by ID with no check
    // against what the grid showed.
    if (!SqlQuote::isPlainName(key) || id <= 0) {
        r.message = QStringLiteral("该价格行不能保存");
        return r;
    }
    QVariant value;
    QString show = text;
    // Types 3, 5 and 6 are numbers (3 rounded to a whole number, stored as an integer); type 7 is
    // a date, with empty text storing null; any other type stores the text.
    if (dataType == 3 || dataType == 5 || dataType == 6) {
        const std::optional<double> v = lwconv::typedDecimal(text.trimmed().isEmpty() ? QStringLiteral("0") : text);
        if (!v) {
            r.message = QStringLiteral("请输入数字：") + text;
            return r;
        }
        value = dataType == 3 ? QVariant(qint64(lwconv::roundHalfEven(*v))) : QVariant(*v);
        show = SqlQuote::number(dataType == 3 ? double(lwconv::roundHalfEven(*v)) : *v);
    } else if (dataType == 7) {
        const std::optional<QDateTime> d = lwconv::dateFromText(text);
        if (!d && !text.trimmed().isEmpty()) {
            r.message = QStringLiteral("请输入日期：") + text;
            return r;
        }
        value = d ? QVariant(*d) : QVariant();
    } else {
        value = text;
    }
    if (!db.ExecParams(QStringLiteral("Update Pub_CJPrice Set ") + key + QStringLiteral("=? Where ID=?"), {value, id}))
        return dbFailure(db, QStringLiteral("grdProp_ValidateEdit"), key, QStringLiteral("价格未能保存"));
    if (shown)
        *shown = show;
    r.ok = true;
    return r;
}

GoodsResult SaveBatchDate(Quarrydb11 &db, qint64 id, const QString &key, const QDateTime &value)
{
    GoodsResult r;
    const QString k = key.toLower();
    // Only the three batch date columns, compared in lower case; the key is written as given, and
    // the check allows no other name.
    if (id <= 0 || (k != QLatin1String("begindate") && k != QLatin1String("builddate") && k != QLatin1String("enddate"))) {
        r.message = QStringLiteral("该列不能修改");
        return r;
    }
    if (!db.ExecParams(QStringLiteral("Update JXC_CKCJBPH Set ") + key + QStringLiteral("=? Where ID=?"), {value, id}))
        return dbFailure(db, QStringLiteral("dtPick_Change"), key, QStringLiteral("日期未能保存"));
    r.ok = true;
    return r;
}

GoodsResult SaveBom(Quarrydb11 &db, const QString &parentCode, const std::vector<std::shared_ptr<clsMtl>> &lines)
{
    GoodsResult r;
    // Every check runs before anything is written: each line needs a code, none may equal the
    // parent, and codes must be unique ignoring case ("a01" and "A01" clash).
    if (parentCode.isEmpty()) {
        r.message = QStringLiteral("表格上方还未选择货品！");
        return r;
    }
    QSet<QString> seen;
    for (const auto &l : lines) {
        if (!l || l->Code.trimmed().isEmpty()) {
            r.message = QStringLiteral("物料清单中有未选择商品的行，请选择商品或删除该行！");
            return r;
        }
        if (l->Code == parentCode) {
            r.message = QStringLiteral("编码【") + l->Code + QStringLiteral("】 跟主编码相同，请重新选择!");
            return r;
        }
        if (seen.contains(l->Code.toLower())) {
            r.message = QStringLiteral("编码【") + l->Code + QStringLiteral("】 已经存在！请重新输入!");
            return r;
        }
        seen.insert(l->Code.toLower());
    }
    const QString proc = QStringLiteral("SaveBOM");
    const QString fail = QStringLiteral("物料清单未能保存，已保存的清单没有改变");
    DbTransaction tx(db);
    // The old lines are deleted, then a recordset is opened on the now-empty selection so AddNew
    // gets the table's columns for the new rows.
    if (!tx.ok() || !db.ExecParams(QStringLiteral("Delete From SC_BOM Where ParentCode=?"), {parentCode}))
        return dbFailure(db, proc, parentCode, fail);
    const auto rs = db.OpenRsParams(QStringLiteral("Select * From SC_BOM Where ParentCode=?"), {parentCode});
    if (!rs)
        return dbFailure(db, proc, parentCode, fail);
    int orderNo = 0;
    for (const auto &l : lines) {
        // Each line takes a fresh id from NextId and OrderNo 1, 2, 3 in list order, and its
        // ParentCode is overwritten with the parent.
        const qint64 id = db.NextId(QStringLiteral("SC_BOM"));
        if (id <= 0)
            return dbFailure(db, proc, parentCode, fail);
        clsMtl copy = *l;
        copy.ID = int(id);
        copy.ParentCode = parentCode;
        copy.OrderNo = ++orderNo;
        try {
            rs->AddNew();
            // Serial writes the line into the new row and returns the columns it could not set;
            // any such column is raised as a Conversion error and the whole BOM is withdrawn.
            const QStringList refused = copy.Serial(false, *rs);
            if (!refused.isEmpty())
                throw DbError(DbError::Category::Conversion, QStringLiteral("列值无效：") + refused.join(QLatin1Char(',')));
            rs->Update();
        } catch (const DbError &e) {
            r.error = e.text();
            r.message = fail + QStringLiteral("：") + e.text();
            mdlFile::SaveErrorLog(kSource, proc, copy.Code, e.text());
            return r;
        }
    }
    if (!tx.commit())
        return dbFailure(db, proc, QStringLiteral("commit"), fail);
    r.ok = true;
    return r;
}

QString GoodsGroupRefusal(Quarrydb11 &db, qint64 groupId)
{
    // An empty result means the group may hold goods; an id of 0 or below, or a group whose
    // ParentID is 0, is refused, while an id with no row gives no refusal.
    if (groupId <= 0)
        return QStringLiteral("还没有选定商品分类：请先在左侧选择商品所属的分类！");
    const auto rs = db.OpenRsParams(QStringLiteral("Select ParentID, Name From Pub_CJGroup Where ID=?"), {groupId});
    if (!rs) {
        const QString why = db.GetLastError();
        mdlFile::SaveErrorLog(kSource, QStringLiteral("GoodsGroupRefusal"), QString::number(groupId), why);
        return QStringLiteral("商品分类未能读取，商品没有保存：%1").arg(why);
    }
    if (rs->IsEOF() || lwconv::leadingLongOrZero(rs->Fields(QStringLiteral("ParentID")).Text()) != 0)
        return {};
    return QStringLiteral("【%1】是商品分类树的根，包含全部分类，不是商品分类：请先在左侧选择商品所属的分类！")
        .arg(rs->Fields(QStringLiteral("Name")).Text());
}

GoodsResult MoveGoodsToGroup(Quarrydb11 &db, const QString &table, const QList<qint64> &ids, int groupId)
{
    GoodsResult r;
    // The table name enters the SQL text, hence the name check; the group is checked before
    // anything is written.
    if (!SqlQuote::isPlainName(table) || ids.isEmpty()) {
        r.message = QStringLiteral("没有可移动的商品");
        return r;
    }
    r.message = GoodsGroupRefusal(db, groupId);
    if (!r.message.isEmpty())
        return r;
    DbTransaction tx(db);
    bool ok = tx.ok();
    // Every id moves in one transaction; after a failed update the remaining ids are skipped and
    // nothing is committed.
    for (qint64 id : ids)
        ok = ok && db.ExecParams(QStringLiteral("Update ") + table + QStringLiteral(" Set GroupID=? Where ID=?"), {groupId, id});
    if (!ok || !tx.commit())
        return dbFailure(db, QStringLiteral("treeGroup_DragDrop"), QString::number(groupId), QStringLiteral("商品未能移到该分组，没有商品被移动"));
    r.ok = true;
    return r;
}

GoodsResult SaveGoodsCell(Quarrydb11 &db, const QString &table, qint64 id, const QString &key, int dataType,
                          const QString &shownBefore, const QString &editText, const QVariant &listValue, QString *shown)
{
    GoodsResult r;
    // BuildCellSave checks the names and converts the value; only its first parameter is used
    // below, and the write goes through the recordset opened here, not through save.sql.
    const GoodsCellSave save = BuildCellSave(table, key, dataType, id, editText, listValue);
    if (!save.ok) {
        r.message = QStringLiteral("该单元格不能保存");
        r.error = save.error;
        return r;
    }
    // The row as the grid showed it: another user's change since then is a conflict.
    const auto rs = db.OpenRsParams(QStringLiteral("Select ID, ") + key + QStringLiteral(" From ") + table + QStringLiteral(" Where ID=?"), {id});
    if (!rs)
        return dbFailure(db, QStringLiteral("grdPage_ValidateEdit"), key, QStringLiteral("未能保存"));
    if (rs->IsEOF()) {
        r.conflict = true;
        r.message = QStringLiteral("该记录已被其他用户删除，请刷新后重试");
        return r;
    }
    const QString stored = rs->Fields(1).Text();
    bool same = stored == shownBefore;
    // Numeric and boolean cells also match when the leading numbers agree, as with stored "12.0"
    // and shown "12".
    if (!same && (dataType == 3 || dataType == 5 || dataType == 11))
        same = lwconv::leadingNumber(stored) == lwconv::leadingNumber(shownBefore);
    if (!same) {
        r.conflict = true;
        r.message = QStringLiteral("该记录已被其他用户修改，请刷新后重试");
        return r;
    }
    try {
        rs->Fields(1).SetValue(save.params.value(0));
        rs->Update();
    } catch (const DbError &e) {
        r.conflict = e.category() == DbError::Category::Conflict;
        r.error = e.text();
        r.message = r.conflict ? e.text() : QStringLiteral("未能保存：") + e.text();
        mdlFile::SaveErrorLog(kSource, QStringLiteral("grdPage_ValidateEdit"), key, e.text());
        return r;
    }
    if (shown)
        *shown = save.shownText;
    r.ok = true;
    return r;
}

} // namespace lwgoods

// ---------------------------------------------------------------- goods exchange file (GoodsExchange.h)

Q_LOGGING_CATEGORY(lcGoodsExchange, "lw.goods.exchange")

namespace lwgoods {

namespace {

const QString kImg = QStringLiteral("Pub_CJImg");

QString shown(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The exchange file opened for one operation, closed when the handle goes.
struct MtlFile {
    // Type 0 with the file path as data source; ImportGoodsFile treats type 0 as the file engine
    // and any other type as a server.
    Quarrydb11 db;
    ~MtlFile() { db.CloseDb(); }
    bool open(const QString &path, QString *why)
    {
        db.SetDbType(0);
        db.SetDataSource(path);
        if (db.OpenDb())
            return true;
        *why = QStringLiteral("无法打开商品交换文件【%1】：%2").arg(shown(path), db.GetLastError());
        return false;
    }
};

QStringList columnsOf(Quarrydb11 &db, const QString &table, QString *why)
{
    // A condition that matches no row yields the field list without reading data; a failed query
    // returns an empty list with the reason set.
    const auto rs = db.OpenRs(QStringLiteral("Select * From ") + table + QStringLiteral(" Where 1=0"));
    if (!rs) {
        *why = db.GetLastError();
        return {};
    }
    QStringList names;
    for (int i = 0; i < rs->FieldCount(); ++i)
        names << rs->Fields(i).Name();
    return names;
}

// Changes the values of one row before it is written (columns in `cols` order); false with the reason.
using RowHook = std::function<bool(const QStringList &cols, QVariantList &values, QString *why)>;

// Appends every row of `table` of `from` to the same table of `to`, the columns both have, bound.
bool copyRows(Quarrydb11 &from, Quarrydb11 &to, const QString &table, int *count, QString *why, const RowHook &hook = {})
{
    // The target's columns set the order and the source's are matched in any case; columns only
    // one side has are left out: target (ID, Code, Name, Memo) and source (id, code, name) copy
    // ID, Code and Name.
    const QStringList targetCols = columnsOf(to, table, why);
    if (targetCols.isEmpty())
        return false;
    const auto rs = from.OpenRs(QStringLiteral("Select * From ") + table);
    if (!rs) {
        *why = from.GetLastError();
        return false;
    }
    QHash<QString, int> sourceIndex;
    for (int i = 0; i < rs->FieldCount(); ++i)
        sourceIndex.insert(rs->Fields(i).Name().toLower(), i);
    QStringList cols;
    QList<int> from_;
    for (const QString &c : targetCols) {
        const auto it = sourceIndex.constFind(c.toLower());
        if (it == sourceIndex.constEnd())
            continue;
        cols << c;
        from_ << *it;
    }
    if (cols.isEmpty()) {
        *why = QStringLiteral("表 %1 没有可以复制的列").arg(table);
        return false;
    }
    QStringList marks;
    for (int i = 0; i < cols.size(); ++i)
        marks << QStringLiteral("?");
    const QString insert = QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", "))
                           + QStringLiteral(") Values (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
    int n = 0;
    QVariantList values;
    // One bound insert per row after the hook has had its say; the first refused row stops the
    // copy, and `count` is set only when every row was written.
    for (; !rs->IsEOF(); rs->MoveNext()) {
        values.clear();
        for (int i : from_)
            values << rs->Fields(i).Value();
        if (hook && !hook(cols, values, why))
            return false;
        if (!to.ExecParams(insert, values)) {
            *why = QStringLiteral("表 %1 的第 %2 行无法写入：%3").arg(table).arg(n + 1).arg(to.GetLastError());
            return false;
        }
        ++n;
    }
    if (count)
        *count = n;
    return true;
}

// The exchange file attached to a file account set's own connection: the tables are then copied by one
// INSERT ... SELECT each inside the import's unit of work. Detached again when the handle goes.
struct AttachedMtl {
    Quarrydb11 &db;
    bool ok = false;
    AttachedMtl(Quarrydb11 &target, const QString &path) : db(target)
    {
        // SQLite refuses to attach inside a transaction; a caller's open unit of work keeps the row copy.
        if (target.GetDbType() != 0 || target.TransLevel() > 0)
            return;
        // The path is bound, so quotes in it need no escaping.
        ok = target.ExecParams(QStringLiteral("Attach Database ? As lwmtl"), {path});
        if (ok) {
            // The statements of the system's dialect must reach the attached tables as written.
            const auto probe = target.OpenRs(QStringLiteral("Select Count(*) From lwmtl.Pub_CJB"));
            ok = probe != nullptr;
            if (!ok)
                target.ExecSql(QStringLiteral("Detach Database lwmtl"));
        }
    }
    ~AttachedMtl()
    {
        if (ok)
            db.ExecSql(QStringLiteral("Detach Database lwmtl"));
    }
};

// Copies `table` from the attached file by one INSERT ... SELECT of the columns both have.
bool copyAttached(Quarrydb11 &from, Quarrydb11 &to, const QString &table, int *count, QString *why)
{
    const QStringList targetCols = columnsOf(to, table, why);
    const QStringList sourceCols = columnsOf(from, table, why);
    QStringList cols;
    // Case-insensitive match in the target's order; the source's spelling is not used, since the
    // same names are written on both sides of INSERT ... SELECT.
    for (const QString &c : targetCols)
        for (const QString &f : sourceCols)
            if (c.compare(f, Qt::CaseInsensitive) == 0)
                cols << c;
    if (cols.isEmpty()) {
        if (why && why->isEmpty())
            *why = QStringLiteral("表 %1 没有可以复制的列").arg(table);
        return false;
    }
    const QString list = cols.join(QStringLiteral(", "));
    if (!to.ExecSql(QStringLiteral("Insert Into ") + table + QStringLiteral(" (") + list + QStringLiteral(") Select ") + list
                    + QStringLiteral(" From lwmtl.") + table)) {
        *why = QStringLiteral("表 %1 无法写入：%2").arg(table, to.GetLastError());
        return false;
    }
    // The count is the number of rows the single statement inserted.
    if (count)
        *count = int(to.RowsAffected());
    return true;
}

bool clear(Quarrydb11 &db, const QString &table, QString *why)
{
    if (db.ExecSql(QStringLiteral("Delete From ") + table))
        return true;
    *why = QStringLiteral("表 %1 无法清空：%2").arg(table, db.GetLastError());
    return false;
}

bool ensurePictureTable(Quarrydb11 &file, QString *why)
{
    // A file whose template lacks the picture table gets one, with ContB for the bytes, so export
    // can always write pictures.
    if (file.IsExistTable(kImg))
        return true;
    if (file.ExecSql(QStringLiteral("Create Table Pub_CJImg (ID INTEGER PRIMARY KEY, ObjID INTEGER, GroupID INTEGER, OrderNo INTEGER, "
                                    "FileName VARCHAR(100), FilePath VARCHAR(255), RelPath VARCHAR(255), FileExt VARCHAR(10), "
                                    "FileLength INTEGER, FileDate DATETIME, Cont TEXT, NoteF TEXT, EmpMan VARCHAR(50), Remark TEXT, "
                                    "IsSys INTEGER DEFAULT 0, ContB BLOB)")))
        return true;
    *why = QStringLiteral("无法在商品交换文件中建立图片表：") + file.GetLastError();
    return false;
}

int indexOf(const QStringList &cols, const char *name)
{
    // Position of a column in any case, or -1 when absent; the hooks then leave the row as it is.
    for (int i = 0; i < cols.size(); ++i)
        if (cols[i].compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QString cleanPath(const QString &p)
{
    QString s = p;
    // Backslashes become slashes before QDir::cleanPath, so stored Windows paths compare and
    // resolve the same everywhere.
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QDir::cleanPath(s);
}

} // namespace

QStringList MtlCatalogueTables()
{
    // The picture table is not among them: a file without pictures still counts as a catalogue.
    return {QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), QStringLiteral("SC_BOM")};
}

QString CheckMtlFile(const QString &path, const QStringList &tables)
{
    const QFileInfo info(path);
    // Checks run from cheap to costly: existence, non-empty size, not the account set in use, the
    // SQLite header, and only then an open with the required tables.
    if (path.isEmpty() || !info.isFile())
        return QStringLiteral("商品交换文件【%1】不存在！").arg(shown(path));
    if (info.size() == 0)
        return QStringLiteral("商品交换文件【%1】是空文件，无法使用！").arg(shown(path));
    // The account set in use is no exchange file, and its header is not read outside SQLite: closing a
    // descriptor of it would drop the program's locks on it (see lwdb::isOpenDatabaseFile).
    if (lwdb::isOpenDatabaseFile(path))
        return QStringLiteral("【%1】是正在使用的数据库文件，不是商品交换文件！").arg(shown(path));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("商品交换文件【%1】无法读取：%2").arg(shown(path), f.errorString());
    // The first 16 bytes must be the SQLite header; a file shorter than that fails here too.
    if (f.read(16) != QByteArray("SQLite format 3\0", 16))
        return QStringLiteral("【%1】不是商品交换文件：文件已损坏，或者是其他程序的文件！").arg(shown(path));
    f.close();
    MtlFile file;
    QString why;
    if (!file.open(path, &why))
        return why;
    for (const QString &t : tables)
        if (!file.db.IsExistTable(t))
            return QStringLiteral("【%1】不是商品交换文件：缺少表 %2！").arg(shown(path), t);
    return QString();
}

bool ExportGoodsFile(Quarrydb11 &source, const QString &path, MtlCounts *counts, QString *why)
{
    QString reason;
    auto fail = [&](const QString &text) {
        qCInfo(lcGoodsExchange) << "export" << path << text;
        if (why)
            *why = text;
        return false;
    };
    if (path.isEmpty())
        return fail(QStringLiteral("没有指定商品交换文件"));
    // Only a file account set can have the exchange file open; the two paths are compared in
    // absolute, cleaned form.
    if (source.GetDbType() == 0 && cleanPath(QFileInfo(source.GetDataSource()).absoluteFilePath()) == cleanPath(QFileInfo(path).absoluteFilePath()))
        return fail(QStringLiteral("不能导出到当前打开的商品交换文件【%1】").arg(shown(path)));
    const bool existing = QFileInfo::exists(path);
    // A new file is built beside its name and takes the name only when it is complete.
    const QString target = existing ? path : path + QStringLiteral(".building");
    if (existing) {
        const QString bad = CheckMtlFile(path, MtlCatalogueTables());
        if (!bad.isEmpty())
            return fail(bad);
    } else {
        if (!QFileInfo::exists(mdlMtl::MtlTemplatePath()))
            return fail(QStringLiteral("商品交换文件的模板【%1】不存在").arg(shown(mdlMtl::MtlTemplatePath())));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::remove(target);
        if (!QFile::copy(mdlMtl::MtlTemplatePath(), target))
            return fail(QStringLiteral("无法由模板【%1】建立商品交换文件【%2】").arg(shown(mdlMtl::MtlTemplatePath()), shown(path)));
        // The owner-write bit is added so the copy can be opened for writing whatever permissions
        // it came with.
        QFile(target).setPermissions(QFile(target).permissions() | QFileDevice::WriteOwner);
    }
    MtlCounts n;
    bool ok = false;
    {
        // The inner block closes the file through MtlFile's destructor before the rename below.
        MtlFile file;
        if (file.open(target, &reason) && ensurePictureTable(file.db, &reason)) {
            try {
                DbTransaction tx(file.db);
                ok = tx.ok();
                if (!ok)
                    reason = file.db.GetLastError();
                // The four tables are emptied and refilled; the price list is never among them.
                for (const QString &t : {QStringLiteral("Pub_CJGroup"), QStringLiteral("Pub_CJB"), QStringLiteral("SC_BOM"), kImg})
                    ok = ok && clear(file.db, t, &reason);
                ok = ok && copyRows(source, file.db, QStringLiteral("Pub_CJGroup"), &n.groups, &reason);
                ok = ok && copyRows(source, file.db, QStringLiteral("Pub_CJB"), &n.goods, &reason);
                ok = ok && copyRows(source, file.db, QStringLiteral("SC_BOM"), &n.bomLines, &reason);
                // Pictures travel with their bytes: those a file account set keeps only on disk are read in.
                if (ok && source.IsExistTable(kImg))
                    ok = copyRows(source, file.db, kImg, &n.pictures, &reason, [](const QStringList &cols, QVariantList &values, QString *) {
                        // A row that already carries bytes keeps them; otherwise the file at the
                        // resolved FilePath is read in, and a file that cannot be opened leaves
                        // the bytes empty without failing the export.
                        const int bytes = indexOf(cols, "ContB");
                        const int pathCol = indexOf(cols, "FilePath");
                        if (bytes < 0 || pathCol < 0 || !values[bytes].toByteArray().isEmpty())
                            return true;
                        QFile f(cleanPath(mdlDraw::ResolveAttachmentPath(values[pathCol].toString())));
                        if (f.open(QIODevice::ReadOnly))
                            values[bytes] = f.readAll();
                        return true;
                    });
                if (ok && !tx.commit()) {
                    reason = file.db.GetLastError();
                    ok = false;
                }
            } catch (const DbError &e) {
                reason = e.text();
                ok = false;
            }
        }
    }
    if (!existing) {
        // If something now stands at `path` it is not overwritten: the export fails and the
        // building file is removed.
        if (ok && (QFile::exists(path) || !QFile::rename(target, path))) {
            reason = QStringLiteral("无法写入商品交换文件【%1】").arg(shown(path));
            ok = false;
        }
        if (!ok)
            QFile::remove(target);
    }
    if (!ok)
        return fail(QStringLiteral("导出商品库失败：") + reason);
    if (counts)
        *counts = n;
    return true;
}

int MtlGoodsCount(const QString &path, QString *why)
{
    // Opened without CheckMtlFile; a missing goods table also gives -1, with the connection's
    // error as reason.
    MtlFile file;
    QString reason;
    if (!file.open(path, &reason)) {
        if (why)
            *why = reason;
        return -1;
    }
    const auto rs = file.db.OpenRs(QStringLiteral("Select Count(*) As N From Pub_CJB"));
    if (!rs || rs->IsEOF()) {
        if (why)
            *why = file.db.GetLastError();
        return -1;
    }
    return rs->Value(QStringLiteral("N")).toInt();
}

bool ImportGoodsFile(Quarrydb11 &target, const QString &path, const QString &pictureFolder, MtlCounts *counts, QString *why)
{
    QString reason;
    auto fail = [&](const QString &text) {
        qCInfo(lcGoodsExchange) << "import" << path << text;
        if (why)
            *why = text;
        return false;
    };
    const QString bad = CheckMtlFile(path, MtlCatalogueTables());
    if (!bad.isEmpty())
        return fail(bad);
    MtlFile file;
    if (!file.open(path, &reason))
        return fail(reason);
    // Pictures are replaced only when both sides have the table.
    const bool withPictures = file.db.IsExistTable(kImg) && target.IsExistTable(kImg);
    // A server target keeps picture bytes in ContB; a file account set keeps only the written
    // file's path.
    const bool server = target.GetDbType() != 0;
    QStringList written; // picture files made for this import, removed again when it fails
    MtlCounts n;
    bool ok = false;
    try {
        // Made before the transaction, since attaching is refused inside one, and so destroyed
        // after it, detaching once the transaction has ended.
        const AttachedMtl attached(target, path);
        const auto copy = [&](const QString &table, int *count) {
            return attached.ok ? copyAttached(file.db, target, table, count, &reason)
                               : copyRows(file.db, target, table, count, &reason);
        };
        DbTransaction tx(target);
        ok = tx.ok();
        if (!ok)
            reason = target.GetLastError();
        // Only groups, goods and BOM lines are emptied; price lists and stock rows of the target
        // stay as they are.
        for (const QString &t : MtlCatalogueTables())
            ok = ok && clear(target, t, &reason);
        ok = ok && copy(QStringLiteral("Pub_CJGroup"), &n.groups);
        ok = ok && copy(QStringLiteral("Pub_CJB"), &n.goods);
        ok = ok && copy(QStringLiteral("SC_BOM"), &n.bomLines);
        if (ok && withPictures) {
            ok = clear(target, kImg, &reason);
            // With an empty picture folder no file is written: rows keep the exchange file's
            // FilePath, and a file account set still drops the bytes.
            if (ok && !pictureFolder.isEmpty() && !QDir().mkpath(pictureFolder)) {
                reason = QStringLiteral("图片文件夹【%1】无法建立").arg(shown(pictureFolder));
                ok = false;
            }
            ok = ok && copyRows(file.db, target, kImg, &n.pictures, &reason,
                                [&](const QStringList &cols, QVariantList &values, QString *rowWhy) {
                                    const int bytesCol = indexOf(cols, "ContB");
                                    const int pathCol = indexOf(cols, "FilePath");
                                    if (bytesCol < 0 || pathCol < 0)
                                        return true;
                                    const QByteArray bytes = values[bytesCol].toByteArray();
                                    if (!bytes.isEmpty() && !pictureFolder.isEmpty()) {
                                        QString name = QFileInfo(cleanPath(values[pathCol].toString())).fileName();
                                        if (name.isEmpty())
                                            name = QStringLiteral("picture");
                                        // The file's own name in the picture folder, or the next free one.
                                        const QString dest = mdlDraw::FreeTargetPath(pictureFolder, QStringLiteral("/mtl/") + name);
                                        // Each written file is recorded before its path is stored,
                                        // so a later failure can remove it.
                                        const lw::FileSaveResult saved = lw::saveFileWhole(dest, bytes);
                                        if (!saved) {
                                            *rowWhy = QStringLiteral("图片文件【%1】无法写入：%2").arg(shown(dest), saved.error);
                                            return false;
                                        }
                                        written << dest;
                                        // FilePath now names the written file, in native
                                        // separators.
                                        values[pathCol] = shown(dest);
                                    }
                                    if (!server)
                                        values[bytesCol] = QVariant(); // a file account set keeps the path only
                                    return true;
                                });
        } else if (ok && target.IsExistTable(kImg)) {
            // A file without pictures: pictures of goods that are gone go with them.
            if (!target.ExecSql(QStringLiteral("Delete From Pub_CJImg Where ObjID Not In (Select ID From Pub_CJB)"))) {
                reason = target.GetLastError();
                ok = false;
            }
        }
        if (ok && !tx.commit()) {
            reason = target.GetLastError();
            ok = false;
        }
    } catch (const DbError &e) {
        reason = e.text();
        ok = false;
    }
    // The transaction has already rolled the database back; here the picture files written for it
    // are removed.
    if (!ok) {
        for (const QString &f : written)
            QFile::remove(f);
        return fail(QStringLiteral("导入商品库失败，商品资料未改动：") + reason);
    }
    if (counts)
        *counts = n;
    return true;
}

} // namespace lwgoods
