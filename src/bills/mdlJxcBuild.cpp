/*
 * Turns an existing bill, or the rows of a report grid, into a new saved bill and then hands it to
 * a bill editor. BuildRelOrder runs GenerateRelOrder, which picks a kind from the pair of types
 * with RelOrderKind and writes header and lines in one transaction. BuildLYCKOrder runs
 * IssueReportLines and then GenerateLYCKOrder. Both end in ShowGeneratedBill, which opens the
 * result through the opener stored by SetBillEditorOpener. That opener is the only state the
 * functions share, so it must be set before a result is shown.
 */
#include "bills/mdlJxcBuild.h"

#include "bills/BillTables.h"
#include "bills/clsOrder.h"
#include "bills/mdlJxcOrder.h"
#include "bills/mdlJxcStock.h"
#include "bills/mdlSystemOrderCode.h"
#include "core/SystemConv.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QDate>

#include <cmath>

namespace mdlJxc {

namespace {

// A function-local static holds the single opener. SetBillEditorOpener replaces it and
// ShowGeneratedBill calls it.
BillEditorOpener &buildOpener()
{
    static BillEditorOpener opener;
    return opener;
}

// These are the only source types that RelOrderKind accepts for kinds C, D and E.
bool buildIsSourceOfStock(int t)
{
    return t == 6 || t == 31 || t == 41 || t == 53 || t == 6003;
}

// Earlier bills of the target type generated from the source that may be replaced, and those that may not.
bool buildEarlier(Quarrydb11 &db, const QString &sourceCode, int targetType, QStringList &replaceable,
                  QStringList &kept, BillError *error)
{
    // Rows come back in ID order, so both lists keep the order in which the bills were made.
    auto rs = db.OpenRsParams(QStringLiteral("Select Code, CheckFlag, FlagF, FlagE From JXC_IOCK Where OldCode = ? And OrderType = ? "
                                             "Order By ID"),
                              {sourceCode, targetType});
    if (!rs)
        return billFailDb(error, db, QStringLiteral("查找以前生成的单据失败"));
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const QString code = rs->Fields(0).Text();
        // A FlagE of -1 drops the bill from both lists. Flags are read with leadingLongOrZero, so
        // an empty or non-numeric flag counts as 0.
        if (lwconv::leadingLongOrZero(rs->Fields(3).Text()) == -1)
            continue;
        // A flag of 1 in either CheckFlag or FlagF keeps the bill. For example, CheckFlag 0 with
        // FlagF 1 is kept, while both 0 makes it replaceable.
        if (lwconv::leadingLongOrZero(rs->Fields(1).Text()) == 1 || lwconv::leadingLongOrZero(rs->Fields(2).Text()) == 1)
            kept << code;
        else
            replaceable << code;
    }
    // Succeeds with no rows too, leaving both lists empty.
    return true;
}

} // namespace

// Gives 0 for any pair it does not list. Source 1 with target 31 gives 'B', source 6 with target
// 51 gives 'D', and source 6 with target 10 gives 0.
char RelOrderKind(int sourceType, int targetType)
{
    if (sourceType == 1 || sourceType == 2) {
        if (targetType == 1 || targetType == 6 || targetType == 10)
            return 'A';
        if (targetType == 31 || targetType == 41)
            return 'B';
        return 0;
    }
    if (buildIsSourceOfStock(sourceType)) {
        if (targetType == 33 || targetType == 42)
            return 'C';
        if (targetType == 51)
            return 'D';
        if (targetType == 1)
            return 'E';
    }
    return 0;
}

bool GenerateRelOrder(const clsOrder &source, int targetType, QList<BillLine> lines, const QString &dateText,
                      GeneratedBill &out, BillError *error, const ConfirmReplace &confirmReplace)
{
    // Resetting out first means a failed call never leaves an earlier result in it.
    out = GeneratedBill();
    const char kind = RelOrderKind(source.OrderType(), targetType);
    if (!kind)
        return billFail(error, DbError::Category::Other, QString());
    if (kind == 'D' && source.FlagF == 1)
        return billFail(error, DbError::Category::Other, QStringLiteral("已经引用完毕，不能再生成领料出库单！"));
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    // Lines are checked before anything is written.
    for (int i = 0; i < lines.size(); ++i) {
        // Lines with no code and no name skip the number check, but they still go to SaveMtls. The
        // reported row is i + 1, counting blank lines.
        if (lines[i].Code.trimmed().isEmpty() && lines[i].Name.trimmed().isEmpty())
            continue;
        if (!std::isfinite(lines[i].Amount) || !std::isfinite(lines[i].Price))
            return billFail(error, DbError::Category::Conversion, QStringLiteral("第%1行的数量或单价不是数字").arg(i + 1));
    }
    // Kind D always makes type 51 and kind E always makes type 1; the other kinds keep the
    // requested type.
    const int newType = kind == 'D' ? 51 : kind == 'E' ? 1 : targetType;
    OrderInfo info;
    InitOrderInfo(newType, info);
    // Every write from here sits inside this transaction, and each early return leaves it
    // uncommitted.
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    if (kind == 'B' || kind == 'C') {
        QStringList replaceable, kept;
        if (!buildEarlier(*db, source.Code, newType, replaceable, kept, error))
            return false;
        // Earlier bills are deleted only when a callback is given and it answers yes. A null
        // callback keeps them all.
        if (!replaceable.isEmpty() && confirmReplace && confirmReplace(replaceable)) {
            for (const QString &code : replaceable) {
                clsOrder earlier;
                earlier.Code = code;
                std::shared_ptr<Recordset> rs;
                // Each earlier bill is loaded and then deleted. The first failure stops the whole
                // generation.
                if (!GetOrderInfo(earlier, newType, rs, error) || !DelOrder(earlier, error))
                    return false;
            }
            out.replaced = replaceable;
        }
        // A return takes back what its source delivered. Another full return beside one that stays (kept at
        // the question, or audited) would take the goods back twice and leave the stock below what it holds:
        // the user changes the return that stands, or enters a further one by hand.
        QStringList standing = kept;
        // When the user declines, the replaceable bills still stand. Only kind C refuses on
        // standing bills.
        if (out.replaced.isEmpty())
            standing << replaceable;
        if (kind == 'C' && !standing.isEmpty())
            return billFail(error, DbError::Category::Other,
                            QStringLiteral("【%1】已经生成了退货单：%2。\n再生成一张会把这些商品重复退回，本次没有生成新单据；"
                                           "如需调整退货数量，请修改上面的退货单，或手工新增退货单。")
                                .arg(source.Code, standing.join(QStringLiteral("，"))));
    }
    auto bill = source.Clone();
    const QString user = gCurUserName;
    // ID 0 makes the clone save as a new header rather than overwrite the source.
    bill->ID = 0;
    bill->SetOrderType(newType);
    bill->OrderCaption = info.Caption;
    bill->OldCode = source.Code;
    bill->BillMan = user;
    // Kinds C and D keep the source's EmpMan. Kind C also keeps the source's CheckFlag, so an
    // audited source gives an audited return.
    if (kind != 'C' && kind != 'D')
        bill->EmpMan = user;
    if (kind != 'C')
        bill->CheckFlag = 0;
    // A bill that starts unaudited has no auditor yet: the source's would show on it as if it were audited.
    if (bill->CheckFlag == 0) {
        bill->AuthMan.clear();
        bill->AuthDate.clear();
    }
    QString warehouse;
    // This is the posting sign for SaveMtls. It starts as the bill's own direction, and each kind
    // below may set it.
    int direction = bill->InOutType;
    switch (kind) {
    case 'A':
    case 'B':
        bill->Remark = source.OrderCaption + QLatin1Char('[') + source.Code + QStringLiteral("在") + source.BillDate
                       + QStringLiteral("]产生");
        // A receipt or delivery posts its lines to its own warehouse (stock is counted by the lines').
        if (kind == 'B')
            warehouse = PostingWarehouses(*bill).value(0);
        break;
    case 'C':
        // The return moves the warehouse to the other side and flips the direction. For example, a
        // source InOutType of 1 gives -1.
        if (newType == 33) {
            bill->OutCK = source.InCK;
            bill->InCK.clear();
            warehouse = bill->OutCK;
        } else {
            bill->InCK = source.OutCK;
            bill->OutCK.clear();
            warehouse = bill->InCK;
        }
        bill->InOutType = -source.InOutType;
        direction = bill->InOutType;
        bill->Remark = source.OrderCaption + QLatin1Char('[') + source.BillDate + QStringLiteral("]产生");
        break;
    case 'D':
        bill->OutCK = source.InCK;
        bill->InCK.clear();
        bill->InOutType = -1;
        direction = -1;
        warehouse = bill->OutCK;
        bill->Remark = source.OrderType() == 6003 ? QStringLiteral("由维修单[") + source.Code + QStringLiteral("]产生")
                                                  : QStringLiteral("直拨领用单由采购入库单[") + source.Code + QStringLiteral("]产生");
        break;
    case 'E':
        bill->OutCK = source.InCK;
        bill->InCK.clear();
        bill->InOutType = 1;
        direction = -1;
        warehouse = bill->OutCK;
        bill->Remark = QStringLiteral("生产订单[") + source.Code + QStringLiteral("]采购订单");
        break;
    default:
        break;
    }
    if (kind == 'D') {
        // A requisition issues the lines it is given, not what its source bill totals (a repair has no goods
        // total at all): its header carries the sum of those lines from the start.
        double total = 0;
        for (const BillLine &l : lines)
            total += l.SumP;
        // A negative gMoneyLen falls back to 2 decimal places. The discount is cleared so that it
        // is not taken off the summed lines.
        bill->TotalPrice = bill->TotalSumHK = lwconv::roundMoney(total, gMoneyLen < 0 ? 2 : gMoneyLen);
        bill->SetYHMoney(0);
    }
    // An empty code counts as failure. Nothing has been committed at this point.
    bill->Code = mdlSystem::GetOrderCode(newType, info.PreCode, info.Format, dateText, error);
    if (bill->Code.isEmpty() || !SaveNewOrder(*bill, error))
        return false;
    // Every line names its source bill and type, as a line taken from the source by hand does: a return names
    // them too, so that its delivery's or receipt's executed quantities count it, and give it back when the
    // return is deleted or voided.
    const bool withType = kind == 'A' || kind == 'B' || kind == 'C' || kind == 'D';
    for (BillLine &l : lines) {
        // ID -1 clears the source line IDs so that every line is saved as new.
        l.ID = -1;
        l.RelBillCode = source.Code;
        l.RelOrderType = withType ? source.OrderType() : 0;
    }
    // The flag goes to SaveMtls by reference. It is 1 here and 0 in GenerateLYCKOrder.
    int flag = 1;
    // The direction is reduced to -1 or 1, and 0 counts as 1.
    if (!SaveMtls(*bill, lines, direction < 0 ? -1 : 1, warehouse, flag, true, error)) {
        // The code in a refusal is the one the return would have had: nothing of it is stored.
        if (kind == 'C' && error && !error->text.isEmpty())
            error->text += QStringLiteral("\n本次没有生成退货单。");
        return false;
    }
    // Only kind E stamps today's date as XQDate, matched to the new bill's code.
    if (kind == 'E'
        && !db->ExecParams(QStringLiteral("Update JXC_OrderCJB Set XQDate = ? Where BillCode = ?"), {QDate::currentDate(), bill->Code}))
        return billFailDb(error, *db, QStringLiteral("更新需求日期失败"));
    if (!UpdateCrmInfoByOrder(*bill, error))
        return false;
    // out is filled only after commit, so a failure anywhere returns an empty GeneratedBill.
    if (!tx.commit())
        return billFailDb(error, *db, QStringLiteral("生成单据失败"));
    out.bill = bill;
    out.initType = newType;
    switch (kind) {
    case 'A':
    case 'B':
        out.message = QStringLiteral("已经成功生成[") + info.Caption + QStringLiteral("]，还有部分信息未完善，请继续完善并保存");
        out.openEditor = true;
        break;
    case 'C':
        out.openEditor = true;
        break;
    case 'D':
        // A kind D bill from source 31, 41 or 53 is saved but gets no message and does not open
        // the editor.
        if (source.OrderType() == 6 || source.OrderType() == 6003) {
            out.message = QStringLiteral("已经成功生成领料单，还有领料仓，领料部门，领料人等信息还未完善，请继续完善");
            out.openEditor = true;
            out.modal = true;
        }
        break;
    case 'E':
        out.message = QStringLiteral("已经成功生成采购订单，还有供应商信息未完善，请继续完善");
        out.openEditor = true;
        out.modal = true;
        break;
    default:
        break;
    }
    return true;
}

bool IssueReportLines(const lw::ui::FlexGrid &grid, QList<BillLine> &lines, BillError *error)
{
    lines.clear();
    // Tries the first column key and, if it is missing, the alternative, so that both naming
    // schemes of the report work.
    auto col = [&](const char *a, const char *b = nullptr) {
        int c = grid.colIndex(QString::fromLatin1(a));
        if (c < 0 && b)
            c = grid.colIndex(QString::fromLatin1(b));
        return c;
    };
    const int cCode = col("Code", "CLCode"), cName = col("Name", "CLName"), cUnit = col("Unit"), cAmount = col("SumAmount"),
              cPrice = col("AvgPrice");
    // Code, name and unit may be missing, but amount and price are required.
    if (cAmount < 0 || cPrice < 0)
        return billFail(error, DbError::Category::MissingField, QStringLiteral("报表没有数量(SumAmount)或均价(AvgPrice)列"));
    for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
        BillLine l;
        l.Code = cCode >= 0 ? grid.textMatrix(r, cCode).trimmed() : QString();
        l.Name = cName >= 0 ? grid.textMatrix(r, cName).trimmed() : QString();
        l.Unit = cUnit >= 0 ? grid.textMatrix(r, cUnit).trimmed() : QString();
        if (l.Code.isEmpty() && l.Name.isEmpty())
            continue;
        // strictDecimal gives an empty optional for bad text, and one bad row fails the whole
        // read. The reported row number counts from the first data row as 1.
        const auto amount = lwconv::strictDecimal(grid.textMatrix(r, cAmount));
        const auto price = lwconv::strictDecimal(grid.textMatrix(r, cPrice));
        if (!amount || !price)
            return billFail(error, DbError::Category::Conversion,
                            QStringLiteral("第%1行的数量或均价不是数字").arg(r - grid.fixedRows() + 1));
        l.Amount = *amount;
        l.CostPrice = *price;
        l.Price = *price;
        // Both prices take the report's average. For example, 3 at 2.5 gives a SumP of 7.5.
        l.SumP = l.Amount * l.Price;
        lines << l;
    }
    return true;
}

// Makes a type 51 issue bill with no source bill and no question about earlier bills.
bool GenerateLYCKOrder(QList<BillLine> lines, GeneratedBill &out, BillError *error)
{
    out = GeneratedBill();
    Quarrydb11 *db = billDb();
    if (!db || !db->IsOpen())
        return billFail(error, DbError::Category::Connect, QStringLiteral("没有打开的账套"));
    OrderInfo info;
    InitOrderInfo(51, info);
    auto bill = std::make_shared<clsOrder>();
    bill->InOutType = -1;
    bill->SetOrderType(51);
    bill->OrderCaption = info.Caption;
    bill->Remark = QStringLiteral("由货品领用产生");
    bill->BillMan = gCurUserName;
    DbTransaction tx(*db);
    if (!tx.ok())
        return billFailDb(error, *db, QStringLiteral("开始事务失败"));
    bill->Code = mdlSystem::GetOrderCode(51, info.PreCode, info.Format, QString(), error);
    if (bill->Code.isEmpty() || !SaveNewOrder(*bill, error))
        return false;
    int flag = 0;
    // The warehouse passed is whatever OutCK the new order holds, because nothing here sets it.
    if (!SaveMtls(*bill, lines, -1, bill->OutCK, flag, true, error))
        return false;
    if (!tx.commit())
        return billFailDb(error, *db, QStringLiteral("生成领用单失败"));
    out.bill = bill;
    out.openEditor = true;
    out.initType = 2451;
    // Both initType and msgId are 2451, while GenerateRelOrder leaves msgId at its default.
    out.msgId = 2451;
    return true;
}

void SetBillEditorOpener(BillEditorOpener opener)
{
    buildOpener() = std::move(opener);
}

void ShowGeneratedBill(const GeneratedBill &generated)
{
    // The message is shown even when the editor does not open.
    if (!generated.message.isEmpty())
        lw::MsgBox(generated.message, lw::vbExclamation);
    if (!generated.openEditor || !generated.bill)
        return;
    // With no opener registered, the bill stays saved and only its code goes to the error log.
    if (buildOpener())
        buildOpener()(generated.bill, generated.initType, generated.msgId, generated.modal);
    else
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("BuildRelOrder"), generated.bill->Code,
                              QStringLiteral("没有单据编辑窗口可以打开新单据"));
}

namespace {

// Passed as confirmReplace. Yes deletes every bill listed, not a chosen few.
bool buildAskReplace(const QStringList &codes)
{
    return lw::AskYesNo(QStringLiteral("以前已经由本单生成了以下单据：\n") + codes.join(QStringLiteral("，"))
                        + QStringLiteral("\n是否删除这些单据（已审核或已完成的单据不会被删除）并重新生成？"));
}

void buildShowFailure(const BillError &e)
{
    if (!e.text.isEmpty())
        lw::MsgBox(e.text, lw::vbExclamation);
}

} // namespace

void BuildRelOrder(const clsOrder &source, int targetType, const QList<BillLine> &lines, const QString &dateText)
{
    GeneratedBill generated;
    BillError e;
    if (!GenerateRelOrder(source, targetType, lines, dateText, generated, &e, buildAskReplace)) {
        // Failures with empty text, such as an unsupported pair, are neither logged nor shown.
        if (!e.text.isEmpty())
            mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("BuildRelOrder"), source.Code, e.text);
        buildShowFailure(e);
        return;
    }
    ShowGeneratedBill(generated);
}

void BuildLYCKOrder(const lw::ui::FlexGrid &reportGrid)
{
    QList<BillLine> lines;
    GeneratedBill generated;
    BillError e;
    // GenerateLYCKOrder runs only if the report was read. Unlike BuildRelOrder, every failure is
    // logged here, even one with no text.
    if (!IssueReportLines(reportGrid, lines, &e) || !GenerateLYCKOrder(lines, generated, &e)) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlJXC"), QStringLiteral("BuildLYCKOrder"), QString(), e.text);
        buildShowFailure(e);
        return;
    }
    ShowGeneratedBill(generated);
}

} // namespace mdlJxc
