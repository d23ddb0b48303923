/*
 * Checks and keeps warehouse stock for goods lines: bill validation, per-warehouse and per-batch
 * stock texts, stock-take columns of a grid, the stored stock row of a warehouse and code, and
 * batch lists. Stock is always the sum of Amount*IOType over v_cjkc for a warehouse name and code,
 * built from kStockSumSql, and the same statement feeds stockSum and UpdateCKAmount. The warehouse
 * list gDicCK is shared and loaded lazily by InitCKInfo, keyed by warehouse name plus 'K'.
 * GetCKAmountInfo and GetMtlCKInfoText rely on that list, and ResetStockForTests drops it so the
 * next call reloads it. Line objects keep cached texts and batch lists, and the grid cells are
 * written back from them.
 */
#include "goods/mdlMtlStock.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlJxc.h"
#include "goods/clsMtl.h"
#include "lists/CalcParmDic.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QHash>
#include <QSet>

#include <optional>

namespace mdlMtl {

// Warehouses of the open account, keyed by name plus 'K'; null until InitCKInfo runs and again
// after ResetStockForTests.
std::shared_ptr<CalcParmDic> gDicCK;

namespace {

// Shared by stockSum and UpdateCKAmount, so the stock shown, the stock checked and the stock
// stored all come from one formula.
const QString kStockSumSql = QStringLiteral(
    "Select Sum(Amount*IOType) As SumAmount From v_cjkc Where CKName=? And CLCode=?");

// Numbers in messages and grid cells use the same field text as other stored values.
QString stockNum(double v)
{
    return lwconv::fieldText(QVariant(v));
}

void stockLog(const char *procedure, const QString &context, const QString &description)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlMtl"), QString::fromLatin1(procedure), context, description);
}

QString stockDbError()
{
    // Without an open account there is no database error to read, so a fixed message stands in for
    // it.
    return gDbAdo ? gDbAdo->GetLastError() : QStringLiteral("没有打开的账套");
}

// The stock of (ck, code); with a bill code, without that bill's lines. nullopt when the query failed.
std::optional<double> stockSum(const QString &ck, const QString &code, const QString *exceptBill)
{
    // A missing account is reported as a failed query (nullopt), not as zero stock.
    if (!gDbAdo)
        return std::nullopt;
    QString sql = kStockSumSql;
    QVariantList params{ck, code};
    // Leaving out the bill being edited keeps its stored lines from being counted twice when its
    // current lines are added on top.
    if (exceptBill) {
        sql += QStringLiteral(" And BillCode<>?");
        params << *exceptBill;
    }
    const auto rs = gDbAdo->OpenRsParams(sql, params);
    if (!rs)
        return std::nullopt;
    // No row counts as zero stock.
    return rs->IsEOF() ? 0.0 : mdlJxc::LeadingNumber(rs->Fields(0).Text());
}

struct StockLimits {
    double up = 0;
    double down = 0;
};

std::optional<StockLimits> stockLimits(const QString &ck, const QString &code)
{
    // Only the first row by ID is read. Duplicate rows for the pair are merged into that one by
    // UpdateCKAmount.
    const auto rs = gDbAdo ? gDbAdo->OpenRsParams(QStringLiteral("Select UpAmount, DownAmount From JXC_CKCJB "
                                                                 "Where CKName=? And CLCode=? Order By ID"),
                                                  {ck, code})
                           : nullptr;
    if (!rs)
        return std::nullopt;
    StockLimits l;
    // A pair with no stock row has both limits at 0. Only a failed or impossible query gives
    // nullopt.
    if (!rs->IsEOF()) {
        l.up = mdlJxc::LeadingNumber(rs->Fields(0).Text());
        l.down = mdlJxc::LeadingNumber(rs->Fields(1).Text());
    }
    return l;
}

QString stockRefusal(const clsMtl &m, const QString &ck, double before)
{
    // Shows the stock before this line and the stock it would leave. For example, 6 before and 8
    // going out reads as 6 and -2.
    return QStringLiteral("  商品[%1  %2]在仓库 [%3]中当前库存为 [ %4],将出现负库存%5小于零!")
               .arg(m.Code, m.name, ck, stockNum(before), stockNum(m.CurCkSumAmount)) +
           QStringLiteral("\n\n 因为您在系统选项中设置了不允许零库存出库,整张单据将无法保存，请您先增加该商品库存再做出库操作！"
                          "\n\n您可以在【工具】-【系统选项】中的【常规】设置中 【仓库选项设置】中设置 是否运行负库存出库！");
}

bool stockNeverRefused(int mtlType)
{
    // Lines of these item types are never refused for negative stock, but their warnings are still
    // collected.
    return mtlType == 1 || mtlType == 2 || mtlType == 6;
}

} // namespace

// Moves are handled in order, and each (warehouse, code) pair is read from the database only once.
// Example: 10 in stock without this bill, then two outgoing moves of 4 and 8 (sign -1). The first
// leaves 6, the second leaves -2, and the second is refused when gAllowZeroKC is 0. ok is set only
// after every move passes, so an error or refusal returns with the warnings gathered so far.
MtlStockVerdict IsValidMtlLines(const QList<MtlStockMove> &moves)
{
    MtlStockVerdict v;
    // Per (warehouse, code): the stock without this bill and the bill's lines counted so far.
    struct Pair {
        double before = 0;
        double bill = 0;
        StockLimits limits;
    };
    QHash<QString, Pair> pairs;
    for (const MtlStockMove &mv : moves) {
        // Moves without a line are skipped and never open a pair.
        if (!mv.line)
            continue;
        clsMtl &m = *mv.line;
        // A NUL separator keeps, for example, warehouse "A1"+code "B" apart from warehouse
        // "A"+code "1B".
        const QString key = mv.ck + QChar(0) + m.Code;
        auto it = pairs.find(key);
        if (it == pairs.end()) {
            // The bill excluded is that of the first line seen for the pair. The limits are read
            // only once the stock query worked.
            const std::optional<double> before = stockSum(mv.ck, m.Code, &m.BillCode);
            const std::optional<StockLimits> limits = before ? stockLimits(mv.ck, m.Code) : std::nullopt;
            if (!before || !limits) {
                v.error = QStringLiteral("无法读取商品[%1]在仓库 [%2]中的库存：%3").arg(m.Code, mv.ck, stockDbError());
                stockLog("IsValidMtlEx", m.Code, v.error);
                return v;
            }
            it = pairs.insert(key, Pair{*before, 0, *limits});
        }
        // Stock before this move includes the earlier moves of the same pair in this bill. The
        // refusal text reports this value.
        const double before = it->before + it->bill;
        it->bill += mv.sign * m.Amount();
        // The line leaves with the running stock and the pair's limits, which GetWarnMsg reads on
        // the next line.
        m.CurCkSumAmount = it->before + it->bill;
        m.UpAmount = it->limits.up;
        m.DownAmount = it->limits.down;
        const QString warning = m.GetWarnMsg(mv.ck);
        // The warning is built before the refusal check, but it is added only when the move is not
        // refused.
        if (!stockNeverRefused(m.MtlType) && gAllowZeroKC == 0 && m.CurCkSumAmount < 0) {
            v.refusal = stockRefusal(m, mv.ck, before);
            return v;
        }
        if (!warning.isEmpty())
            v.warnings << warning;
    }
    v.ok = true;
    return v;
}

MtlStockVerdict IsValidMtlEx(const QString &ck, clsMtl &line, int sign)
{
    // The caller's line object is the one filled in.
    return IsValidMtlLines({MtlStockMove{ck, std::shared_ptr<clsMtl>(&line, [](clsMtl *) {}), sign}});
}

bool InitCKInfo()
{
    // The dictionary object is kept and emptied, so holders of gDicCK see the reload.
    if (!gDicCK)
        gDicCK = std::make_shared<CalcParmDic>();
    gDicCK->Clear();
    const auto rs = gDbAdo ? gDbAdo->OpenRs(QStringLiteral("Select Code, Name From JXC_CK Order By OrderNo"))
                           : nullptr;
    // On failure the list is left empty and the failure is logged. Callers that load lazily will
    // try again next time.
    if (!rs) {
        stockLog("InitCKInfo", QString(), stockDbError());
        return false;
    }
    for (; !rs->IsEOF(); rs->MoveNext()) {
        clsCalcParm p;
        p.Code = rs->Fields(0).Text();
        p.name = rs->Fields(1).Text();
        // The key form, name plus 'K', is the one GetCKAmountInfo looks up with the warehouse
        // names of stock rows.
        p.Key = p.name + QLatin1Char('K');
        gDicCK->Add(p.Key, p);
    }
    return true;
}

QString GetCKAmountInfo(clsMtl &line, bool refresh, int kind)
{
    const bool batches = kind == 1;
    // kind 1 reads batches into CKPHAmountInfo, and any other kind reads plain stock into
    // CKAmountInfo. Each has its own cache.
    QString &cache = batches ? line.CKPHAmountInfo : line.CKAmountInfo;
    // An empty cache always reloads, even without refresh.
    if (!refresh && !cache.isEmpty())
        return cache;
    if (!gDicCK || gDicCK->Count() == 0)
        InitCKInfo();
    // The heading is "code|name" plus CRLF, followed by one line per warehouse (and batch) with
    // non-zero stock.
    QString text = line.Code + QLatin1Char('|') + line.name + QStringLiteral("\r\n");
    // Only the warehouses of the list count; with none, no stock row does.
    if (gDicCK && gDicCK->Count() > 0) {
        const QString sql = batches ? QStringLiteral("Select CKName, PiHao, Amount From JXC_CKCJBPH Where CLCode=?")
                                    : QStringLiteral("Select CKName, Amount From JXC_CKCJB Where CLCode=?");
        const auto rs = gDbAdo ? gDbAdo->OpenRsParams(sql, {line.Code}) : nullptr;
        // A failed query returns just the heading and leaves the cache untouched, so the next call
        // tries again.
        if (!rs) {
            stockLog("GetCKAmountInfo", line.Code, stockDbError());
            return text;
        }
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QString ck = rs->Fields(0).Text();
            const int amountCol = batches ? 2 : 1;
            // Rows of warehouses missing from gDicCK, and rows with zero stock, are left out of
            // the text.
            if (!gDicCK->Exists(ck + QLatin1Char('K')) ||
                mdlJxc::LeadingNumber(rs->Fields(amountCol).Text()) == 0)
                continue;
            text += QStringLiteral("仓库:") + ck;
            if (batches)
                text += QStringLiteral("|批号:") + rs->Fields(1).Text();
            text += QStringLiteral("|当前库存：") + rs->Fields(amountCol).Text() + QStringLiteral("\r\n");
        }
    }
    cache = text;
    return text;
}

QString GetMtlCKInfoText(clsMtl &line, bool refresh)
{
    // Only the warehouse text is reloaded here. The batch text is whatever GetCKAmountInfo cached
    // earlier.
    line.CKAmountInfo = GetCKAmountInfo(line, refresh, 0);
    const QString heading = line.Code + QLatin1Char('|') + line.name + QStringLiteral("\r\n");
    const QString batches = line.CKPHAmountInfo.trimmed();
    // The batch text is used only when it holds more than the heading line. Otherwise the plain
    // warehouse text is shown.
    if (!batches.isEmpty() && batches != heading && batches != heading.trimmed())
        return line.CKPHAmountInfo;
    return line.CKAmountInfo;
}

// Sets the line's book stock and counted stock and takes their difference as the line amount.
// Example: book 12 and counted 10 gives an amount of -2. A counted value of 0 is replaced by the
// book value, which gives an amount of 0.
bool UpdateCKKC(lw::ui::FlexGrid &grid, const QString &ck, clsMtl &line, int row, const QString &billCode)
{
    try {
        // With a bill code, that bill's stored lines are left out of the book stock.
        const std::optional<double> book = stockSum(ck, line.Code, billCode.isEmpty() ? nullptr : &billCode);
        if (!book) {
            stockLog("UpdateCKKC", line.Code, stockDbError());
            return false;
        }
        // QMAmount is refreshed only when the grid has that column. Otherwise the difference uses
        // the line's earlier QMAmount.
        if (const int c = grid.colIndex(u"QMAmount"); c > 0) {
            line.QMAmount = *book;
            grid.setTextMatrix(row, c, stockNum(*book));
        }
        if (line.PDAmount == 0)
            line.PDAmount = *book;
        if (const int c = grid.colIndex(u"PDAmount"); c > 0)
            grid.setTextMatrix(row, c, stockNum(line.PDAmount));
        line.SetAmount(line.PDAmount - line.QMAmount);
        if (const int c = grid.colIndex(u"Amount"); c > 0)
            grid.setTextMatrix(row, c, stockNum(line.Amount()));
        return true;
    } catch (const std::exception &e) {
        stockLog("UpdateCKKC", line.Code, QString::fromUtf8(e.what()));
        return false;
    }
}

bool UpdateCKKCAll(lw::ui::FlexGrid &grid, const QString &ck, const QString &billCode)
{
    bool all = true;
    // Rows without a line object are skipped.
    for (int r = grid.fixedRows(); r < grid.rows(); ++r)
        if (const auto line = grid.rowData(r).object<clsMtl>())
            all = UpdateCKKC(grid, ck, *line, r, billCode) && all;
    return all;
}

// Rewrites the single JXC_CKCJB row of a warehouse and code with the given stock, or with the
// computed stock when knownStock is null. The warehouse name is trimmed for both the sum and the
// row. *stock receives the amount as soon as it is known, even if a later step fails.
bool UpdateCKAmount(Quarrydb11 &db, const QString &ck, const QString &code, QString *error, double *stock,
                    const double *knownStock)
{
    const QString w = ck.trimmed();
    const auto fail = [&db, error] {
        if (error)
            *error = db.GetLastError().isEmpty() ? QStringLiteral("没有打开的账套") : db.GetLastError();
        return false;
    };
    if (!db.IsOpen())
        return fail();
    double amount = 0;
    if (knownStock) {
        amount = *knownStock;
    } else {
        const auto sum = db.OpenRsParams(kStockSumSql, {w, code});
        if (!sum)
            return fail();
        amount = sum->IsEOF() ? 0.0 : mdlJxc::LeadingNumber(sum->Fields(0).Text());
    }
    if (stock)
        *stock = amount;
    // The rows of the pair in one unit: a half-cleaned pair never stays behind.
    DbTransaction tx(db);
    if (!tx.ok())
        return fail();
    // At most two passes: the first may lose an insert race, and the second then finds the other
    // workstation's row and updates it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const auto rows = db.OpenRsParams(QStringLiteral("Select ID From JXC_CKCJB Where CKName=? And CLCode=? Order By ID"),
                                          {w, code});
        if (!rows)
            return fail();
        if (!rows->IsEOF()) {
            // Duplicates from before the unique index: the first row stays, with its limits.
            const qint64 first = rows->Fields(0).Value().toLongLong();
            // The extra rows are deleted only when there is more than one, and the earliest ID is
            // always the row that stays.
            if (rows->RecordCount() > 1
                && !db.ExecParams(QStringLiteral("Delete From JXC_CKCJB Where CKName=? And CLCode=? And ID<>?"), {w, code, first}))
                return fail();
            if (!db.ExecParams(QStringLiteral("Update JXC_CKCJB Set GG='1', Amount=? Where ID=?"), {amount, first}))
                return fail();
            return tx.commit() || fail();
        }
        const qint64 id = db.NextId(QStringLiteral("JXC_CKCJB"));
        if (id <= 0)
            return fail();
        // The insert runs in an inner transaction, so a constraint failure can be rolled back
        // without losing the outer one.
        DbTransaction sp(db);
        if (!sp.ok())
            return fail();
        // The inner transaction and then the outer one must both commit for success.
        if (db.ExecParams(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, GG) Values (?, ?, ?, ?, '1')"),
                          {id, w, code, amount}))
            return (sp.commit() && tx.commit()) || fail();
        // Another workstation added the pair's row at the same moment: its row is the one updated.
        if (db.LastError().category() != DbError::Category::Constraint)
            return fail();
        sp.rollback();
    }
    // Reached only when the insert hit a constraint twice.
    return fail();
}

bool UpdateCKAmount(const QString &ck, clsMtl &line, QString *error)
{
    if (!gDbAdo) {
        if (error)
            *error = QStringLiteral("没有打开的账套");
        return false;
    }
    // The stock written is also stored in the line's CurCkSumAmount.
    return UpdateCKAmount(*gDbAdo, ck, line.Code, error, &line.CurCkSumAmount);
}

// Loads the batches of the line's code that have stock, the earliest by BeginDate first. It offers
// them as the grid column's list and puts the first batch, its CusText1 and its amount on the row.
// The warehouse filter is used only when ck is not blank.
bool UpdatePHByMtl(lw::ui::FlexGrid &grid, const QString &ck, clsMtl &line, int row, int orderType)
{
    try {
        const int phCol = grid.colIndex(u"PiHao");
        if (line.mColPiHao) { // loaded before: the list is offered again, the line keeps its batch
            if (phCol >= 0)
                grid.setColComboList(phCol, line.PiHaoList);
            return true;
        }
        // Order types 31 and 53 load no batch list.
        if (orderType == 31 || orderType == 53)
            return true;
        const QString w = ck.trimmed();
        QString sql = QStringLiteral("Select PiHao, Amount, CusText1 From JXC_CKCJBPH Where CLCode=?");
        QVariantList params{line.Code};
        if (!w.isEmpty()) {
            sql += QStringLiteral(" And CKName=?");
            params << w;
        }
        sql += QStringLiteral(" And Amount>0 Order By BeginDate, ID");
        const auto rs = gDbAdo ? gDbAdo->OpenRsParams(sql, params) : nullptr;
        if (!rs) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("UpdatePHByMtl"), QStringLiteral("cOrder"),
                                  stockDbError());
            return false;
        }
        // No batch with stock leaves the line without a list, so the next call queries again.
        if (rs->IsEOF())
            return true;
        // The first row's values are read before the loop moves the cursor past them.
        const QString firstBatch = rs->Fields(0).Text();
        // The amount is converted to a whole number. When the conversion fails, the row's amount
        // is left as it was.
        const std::optional<int> firstAmount = lwconv::toLong(mdlJxc::LeadingNumber(rs->Fields(1).Text()));
        const QString firstText = rs->Fields(2).Text();
        line.mColPiHao = std::make_shared<CalcParmDic>();
        for (; !rs->IsEOF(); rs->MoveNext()) {
            clsCalcParm p;
            const QString batch = rs->Fields(0).Text();
            p.Key = batch + QLatin1Char('K');
            p.Value = mdlJxc::LeadingNumber(rs->Fields(1).Text());
            // name keeps CusText1 as number text. Value keeps the batch's stock.
            p.name = lwconv::fieldText(QVariant(mdlJxc::LeadingNumber(rs->Fields(2).Text())));
            // The same batch number in two warehouses is offered once.
            if (line.mColPiHao->Add(p.Key, p))
                line.PiHaoList += QLatin1Char('|') + batch;
        }
        // The line's batch is set even when the grid has no batch column.
        line.PiHao = firstBatch;
        if (phCol < 0)
            return true;
        grid.setColComboList(phCol, line.PiHaoList);
        grid.setTextMatrix(row, phCol, firstBatch);
        if (const int c = grid.colIndex(u"CusText1"); c > 0) {
            grid.setTextMatrix(row, c, firstText);
            line.CusText1 = firstText;
        }
        if (const int c = grid.colIndex(u"Amount"); c > 0 && firstAmount) {
            grid.setTextMatrix(row, c, QString::number(*firstAmount));
            line.SetAmount(*firstAmount);
        }
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("UpdatePHByMtl"), QStringLiteral("cOrder"),
                              QString::fromUtf8(e.what()));
        return false;
    }
}

void ResetStockForTests()
{
    // With the list gone, the next GetCKAmountInfo reloads the warehouses through InitCKInfo.
    gDicCK.reset();
}

} // namespace mdlMtl
