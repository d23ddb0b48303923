// Saving a bill and the bill commands new, modify, delete and void. Every change goes to the bill store
// as one unit of work on a copy of the bill object: the window's object takes the result only when the
// unit committed, so a refusal or failure leaves both the database and the window as they were.
#include "bills/editor/dlgOrder.h"
#include "hospitality/HotelMode.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcBuild.h"
#include "bills/mdlJxcFee.h"
#include "bills/mdlJxcGuards.h"
#include "bills/mdlJxcLines.h"
#include "bills/mdlJxcOrder.h"
#include "core/SystemConv.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "goods/clsMtl.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlRules.h"
#include "fields/mdlRptFieldKind.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QCursor>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>

#include <optional>
#include <utility>

namespace {

// What the user reads when a save failed: the store's reason already says what failed ("保存单据失败：…"),
// so "保存失败" stands before a reason only when it does not.
QString SaveFailureMessage(const QString &failure)
{
    if (failure.isEmpty())
        return QStringLiteral("保存失败，单据未保存。");
    if (failure.startsWith(QStringLiteral("保存")))
        return failure;
    return QStringLiteral("保存失败：") + failure;
}

// The hourglass for the length of a save.
class SaveWaitCursor {
public:
    SaveWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~SaveWaitCursor() { QApplication::restoreOverrideCursor(); }
    SaveWaitCursor(const SaveWaitCursor &) = delete;
    SaveWaitCursor &operator=(const SaveWaitCursor &) = delete;
};

// Columns the line store sets itself: the row writer leaves them alone.
bool saveStoreOwnsColumn(const QString &key)
{
    static const char *const own[] = {"ID", "BillCode", "OrderNo", "PreID", "IOType", "CKName", "CostPrice", "AmountExec", "EditFlag"};
    for (const char *o : own)
        if (key.compare(QLatin1String(o), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// ADO type codes of number columns.
bool saveIsNumberType(int t)
{
    return t == 2 || t == 3 || t == 4 || t == 5 || t == 6 || t == 11 || t == 14 || t == 16 || t == 17 || t == 20
           || t == 131 || t == 139;
}

QString saveCell(const lw::ui::FlexGrid &g, int r, const char *key)
{
    const int c = g.colIndex(QString::fromLatin1(key));
    return c < 0 ? QString() : g.textMatrix(r, c).trimmed();
}

// The goods lines of the grid for the line store; each writes the grid's other columns by name.
// `provisional`: the unique codes ProcAutoPiHao showed (line id -> code); a line still showing its code is
// numbered by the save.
// `gridColumns`: every row is written from the grid's columns, whatever line object it carries (the
// stock-take bill stores what its grid shows, the new price included).
QList<mdlJxc::BillLine> saveGoodsLines(const lw::ui::FlexGrid &g, bool withWriter,
                                       const QHash<int, QString> &provisional = {}, bool gridColumns = false)
{
    QList<mdlJxc::BillLine> lines;
    const int priceNewCol = g.colIndex(u"PriceNew");
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        mdlJxc::BillLine l;
        const auto stored = g.rowData(r).object<clsMtl>();
        l.ID = stored && stored->ID > 0 ? stored->ID : -1;
        l.OrderNo = r - g.fixedRows() + 1;
        if (priceNewCol >= 0) {
            // An empty new price leaves the goods' sale price as it is.
            if (const auto price = lwconv::strictNumber(g.textMatrix(r, priceNewCol).trimmed()))
                l.PriceNew = *price;
        }
        if (stored && !gridColumns) {
            // The row's goods line is the line: its own writer stores every column it knows.
            l.Code = stored->Code;
            l.Name = stored->name;
            l.Unit = stored->Unit;
            l.Amount = stored->Amount();
            l.Price = stored->Price();
            l.SumP = stored->SumP();
            l.PiHao = stored->PiHao;
            const auto shown = provisional.constFind(stored->ID);
            l.AutoCode = shown != provisional.cend() && !stored->PiHao.isEmpty() && *shown == stored->PiHao;
            l.Remark = stored->Remark;
            l.RelBillCode = stored->RelBillCode;
            l.RelOrderType = stored->RelOrderType;
            if (withWriter)
                l.serial = [stored](Recordset &rs) { stored->Serial(false, rs); };
            lines << l;
            continue;
        }
        l.Code = saveCell(g, r, "CLCode");
        l.Name = saveCell(g, r, "CLName");
        l.Unit = saveCell(g, r, "Unit");
        l.Amount = lwconv::leadingNumber(saveCell(g, r, "Amount"));
        l.Price = lwconv::leadingNumber(saveCell(g, r, "Price"));
        l.SumP = lwconv::leadingNumber(saveCell(g, r, "SumP"));
        l.PiHao = saveCell(g, r, "PiHao");
        l.Remark = saveCell(g, r, "Remark");
        l.RelBillCode = saveCell(g, r, "RelBillCode");
        l.RelOrderType = lwconv::leadingLongOrZero(saveCell(g, r, "RelOrderType"));
        if (!withWriter) {
            lines << l;
            continue;
        }
        const lw::ui::FlexGrid *grid = &g;
        const mdlJxc::BillLine fields = l;
        l.serial = [grid, r, fields](Recordset &rs) {
            auto set = [&rs](const QString &name, const QVariant &v) {
                if (rs.HasField(name))
                    rs.Fields(name).SetValue(v);
            };
            for (int c = grid->fixedCols(); c < grid->cols(); ++c) {
                const QString key = grid->colKey(c);
                if (key.isEmpty() || saveStoreOwnsColumn(key) || !rs.HasField(key))
                    continue;
                const QString text = grid->textMatrix(r, c).trimmed();
                const int type = rs.Fields(key).Type();
                if (saveIsNumberType(type))
                    set(key, lwconv::leadingNumber(text));
                else if (mdlRpt::IsDateType(type)) {
                    const auto d = lwconv::dateFromText(text);
                    set(key, d ? QVariant(*d) : QVariant());
                } else
                    set(key, text);
            }
            // The goods line's own fields, whatever the grid shows.
            set(QStringLiteral("CLCode"), fields.Code);
            set(QStringLiteral("CLName"), fields.Name);
            set(QStringLiteral("Unit"), fields.Unit);
            set(QStringLiteral("Amount"), fields.Amount);
            set(QStringLiteral("Price"), fields.Price);
            set(QStringLiteral("SumP"), fields.SumP);
            set(QStringLiteral("PiHao"), fields.PiHao.isEmpty() ? QVariant() : QVariant(fields.PiHao));
            set(QStringLiteral("Remark"), fields.Remark);
        };
        lines << l;
    }
    return lines;
}

bool saveDataRows(const lw::ui::FlexGrid &g)
{
    return g.rows() > g.fixedRows();
}

} // namespace

QList<mdlJxc::BillLine> dlgOrder::GridGoodsLines(bool withWriter) const
{
    return saveGoodsLines(*m_grdPage, withWriter);
}

bool dlgOrder::hasStoredBill() const
{
    return mcOrder && mcOrder->ID > 0;
}

bool dlgOrder::voucherBalanced()
{
    const lw::ui::FlexGrid &g = *m_grdPage;
    const int dc = g.colIndex(u"DebitMoney");
    const int cc = g.colIndex(u"CreditMoney");
    const double debit = dc < 0 ? 0 : g.columnSum(dc);
    const double credit = cc < 0 ? 0 : g.columnSum(cc);
    return mdlBillEditor::SameMoney(debit, credit, gMoneyLen);
}

bool dlgOrder::numberVoucher(Quarrydb11 &db, const clsOrder &order, mdlJxc::BillError &error)
{
    // A new voucher takes the next number of its month, inside the save's unit of work so two users never
    // share one.
    const auto date = lwconv::dateFromText(order.BillDate);
    const QDate day = date ? date->date() : QDate::currentDate();
    const QDate first(day.year(), day.month(), 1);
    const auto rs = db.OpenRsParams(QStringLiteral("Select Max(CertOrderNo) As LastNo From ") + m_type.TableName
                                        + QStringLiteral(" Where BillDate >= ? And BillDate < ? And Code <> ?"),
                                    {QDateTime(first, QTime(0, 0)), QDateTime(first.addMonths(1), QTime(0, 0)), order.Code});
    if (!rs)
        return mdlJxc::billFailDb(&error, db, QStringLiteral("凭证号未能取得"));
    const int next = int(lwconv::leadingLongOrZero(rs->IsEOF() ? QString() : rs->Text(QStringLiteral("LastNo")))) + 1;
    if (!db.ExecParams(QStringLiteral("Update ") + m_type.TableName + QStringLiteral(" Set CertOrderNo=?, CertNo=? Where Code=?"),
                       {next, next, order.Code}))
        return mdlJxc::billFailDb(&error, db, QStringLiteral("凭证号未能写入"));
    return true;
}

bool dlgOrder::saveUnit(clsOrder &order, bool isNew, QString &failure)
{
    mdlJxc::BillError error;
    bool ok = false;
    const bool hasLines = m_type.ChildGridType != 0 && !m_type.TablePropName.isEmpty();
    // Later stock bills under moving-average costing: the header alone (CheckNextOrderGuard).
    const bool headerOnly = std::exchange(m_saveHeaderOnly, false);
    if (hasLines && m_type.PropType == mdlBillEditor::PropGoods && !headerOnly) {
        QList<mdlJxc::BillLine> lines = saveGoodsLines(*m_grdPage, true, m_provisionalCodes, m_type.OrderType == 54);
        if (m_type.OrderType == 58)
            lines.prepend(m_assemblyItem);
        // Scanned anti-counterfeit and package codes are stored with the lines, and a receipt's automatic
        // requisition is made from them, in one unit of work.
        const bool codes = m_grdDetail && !m_codeRowsUnread && (m_grdDetail->rows() > m_grdDetail->fixedRows() || !isNew) && m_type.InOutType != 0;
        // Goods that come in for a department (a receipt, or stock found over the book) go on to it.
        const bool requisition = (m_type.OrderType == 31 || m_type.OrderType == 53) && gAutoBuildLLD == 1
                                 && !order.InDepartMent.trimmed().isEmpty();
        Quarrydb11 *db = codes || requisition ? mdlJxc::billDb() : nullptr;
        std::optional<DbTransaction> outer;
        if (db)
            outer.emplace(*db);
        if (outer && !outer->ok()) {
            // Without the outer unit the bill would commit on its own and its codes could be lost.
            ok = mdlJxc::billFailDb(&error, *db, QStringLiteral("保存失败，单据未保存"));
        } else {
            ok = mdlJxc::SaveGoodsBill(order, lines, isNew, &error, m_grdPage->colIndex(u"Amount") >= 0);
        }
        if (ok && codes)
            ok = mdlJxc::SaveDetail(*m_grdDetail, order, &error);
        if (ok && requisition)
            ok = buildRequisition(*db, order, error);
        if (outer) {
            if (ok && !outer->commit())
                ok = mdlJxc::billFailDb(&error, *db, QStringLiteral("保存失败，单据未保存"));
            if (!ok)
                outer->rollback();
        }
    } else {
        Quarrydb11 *db = mdlJxc::billDb();
        if (!db) {
            failure = SaveFailureMessage(QStringLiteral("没有打开的账套"));
            return false;
        }
        if (hasLines && m_type.PropType == mdlBillEditor::PropVoucher) {
            // A voucher's amount is its debit side (equal to its credit side once balanced).
            const int debit = m_grdPage->colIndex(u"DebitMoney");
            if (debit >= 0)
                order.TotalPrice = lwconv::roundMoney(m_grdPage->columnSum(debit), gMoneyLen < 0 ? 2 : gMoneyLen);
        }
        DbTransaction tx(*db);
        ok = tx.ok() && mdlJxc::AddEditOrder(order, isNew ? 2 : 3, &error);
        if (ok && hasLines && m_type.PropType == mdlBillEditor::PropFee)
            ok = mdlJxc::SaveFee(order.Code, *m_grdPage, m_type.OrderType, m_type.TablePropName, &error);
        else if (ok && hasLines && m_type.PropType == mdlBillEditor::PropVoucher)
            ok = mdlJxc::SaveCWDetail(order.Code, *m_grdPage, m_type.OrderType, m_type.TablePropName, &error);
        if (ok && isNew && m_type.OrderType == 5101)
            ok = numberVoucher(*db, order, error);
        ok = ok && mdlJxc::UpdateCrmInfoByOrder(order, &error);
        if (ok && !tx.commit())
            ok = mdlJxc::billFailDb(&error, *db, QStringLiteral("保存失败，单据未保存"));
        if (!ok)
            tx.rollback();
    }
    if (!ok) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcSaveOrder"), QStringLiteral("cOrder"), error.text);
        // A bill that may have been stored is not called "not saved": its text says how to find out.
        failure = error.outcomeUnknown ? error.text : SaveFailureMessage(error.text);
    }
    return ok;
}

bool dlgOrder::buildRequisition(Quarrydb11 &db, const clsOrder &order, mdlJxc::BillError &error)
{
    // One requisition per receipt: saving the receipt again does not issue its goods a second time.
    const auto earlier = db.OpenRsParams(QStringLiteral("Select Count(*) From JXC_IOCK Where OrderType = 51 And OldCode = ?"),
                                         {order.Code});
    if (!earlier)
        return mdlJxc::billFailDb(&error, db, QStringLiteral("已生成的领用单未能查询"));
    if (!earlier->IsEOF() && earlier->Fields(0).Value().toLongLong() > 0)
        return true;
    mdlJxc::GeneratedBill generated;
    if (!mdlJxc::GenerateRelOrder(order, 51, GeneratedLines(), m_dtpDate->date().toString(QStringLiteral("yyyy-MM-dd")),
                                  generated, &error)) {
        if (error.text.isEmpty())
            error.text = QStringLiteral("无法生成领料单");
        return false;
    }
    m_builtRequisition = generated.bill ? generated.bill->Code : QString();
    return true;
}

bool dlgOrder::checkStockTakeWarehouse(const clsOrder &order)
{
    // A stock-take counts one warehouse: a line of another warehouse would be stored under the bill's.
    lw::ui::FlexGrid &g = *m_grdPage;
    const int ckCol = g.colIndex(u"CKName");
    if (ckCol < 0)
        return true;
    const QString own = order.InCK.trimmed();
    for (int r = g.fixedRows(); r < g.rows(); ++r) {
        const QString ck = g.textMatrix(r, ckCol).trimmed();
        const QString code = saveCell(g, r, "CLCode");
        if (ck.isEmpty() || ck == own || (code.isEmpty() && saveCell(g, r, "CLName").isEmpty()))
            continue;
        lw::MsgBox(QStringLiteral("第%1行商品【%2】属于仓库【%3】，不是本单的仓库【%4】，无法保存！")
                       .arg(r - g.fixedRows() + 1)
                       .arg(code, ck, own),
                   lw::vbExclamation);
        g.setRow(r);
        return false;
    }
    return true;
}

bool dlgOrder::ProcSaveOrder(bool bAddNew)
{
    // F9 and the tool bar leave a cell being typed in open: what the user typed there is part of the bill,
    // so it goes through the cell's checks into its line before anything is read; refused, the save stops
    // with the cell open for correcting.
    if (m_grdPage && !m_grdPage->finishEdit())
        return false;
    if (m_hotelMode) {
        // The consumption bill is saved by its mode; a saved bill is the caller's result.
        if (!m_hotelMode->SaveOrderEx())
            return false;
        mRet = 1;
        return true;
    }
    if (!mcOrder)
        return false;
    if (mcOrder->CheckFlag == 1) {
        lw::MsgBox(QStringLiteral("单据已经审核过，不能修改!"), lw::vbInformation);
        return false;
    }
    if (mcOrder->FlagE == -1) {
        lw::MsgBox(QStringLiteral("单据已经作废，不能修改!"), lw::vbExclamation);
        return false;
    }
    SaveWaitCursor wait;
    clsOrder work = *mcOrder;
    if (!SaveUIToOrder(work))
        return false;
    // A payment or receipt settled against no bill (an advance; a fresh set has no bill to settle) is its
    // header amount alone.
    const bool unsettledMoney = (m_type.OrderType == 71 || m_type.OrderType == 81) && work.TotalPrice != 0;
    if (m_type.ChildGridType > 0 && !unsettledMoney && !saveDataRows(*m_grdPage)) {
        lw::MsgBox(QStringLiteral("单据没有数据，将无法保存！"), lw::vbExclamation);
        return false;
    }
    // Numbers no column holds are named before the stock checks read them.
    if (!checkBillNumbers(work))
        return false;
    if (m_type.PropType == mdlBillEditor::PropGoods && m_type.ChildGridType > 0 && !IsValidMtl(work))
        return false;
    if (m_type.OrderType == 58 && !SerailMtl(false))
        return false;
    if (m_type.OrderType == 54 && !checkStockTakeWarehouse(work))
        return false;
    if (m_type.PropType == mdlBillEditor::PropVoucher && !voucherBalanced()) {
        lw::MsgBox(QStringLiteral("借贷不平衡，请重新输入借方或者贷方金额！"), lw::vbExclamation);
        return false;
    }
    if (!checkAccounts())
        return false;
    // A header field marked required (a department, a supplier...) must hold a value; the check names it.
    if (!mdlControl::IsValidData(mCtrlItems.get()))
        return false;
    const bool isNew = work.ID <= 0;
    if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, isNew ? 2 : 3))
        return false;
    if (!isNew) {
        QString text;
        if (mdlJxc::IsHasYY(work, text)) {
            lw::MsgBox(QStringLiteral("该单据已被引用，无法修改或删除！\r") + text, lw::vbExclamation);
            return false;
        }
        if (work.FlagE > 0) {
            lw::MsgBox(QStringLiteral("该单据已经执行，无法修改或删除，请先点击【操作】-【反执行】！"), lw::vbExclamation);
            return false;
        }
        if (!CheckNextOrderGuard(work, m_saveHeaderOnly))
            return false;
    } else {
        m_saveHeaderOnly = false;
    }
    work.OperType = isNew ? 2 : 3;
    const QString typedCode = work.Code;
    QString failure;
    m_builtRequisition.clear();
    if (!saveUnit(work, isNew, failure)) {
        lw::MsgBox(failure, lw::vbExclamation);
        return false;
    }
    // The unit committed: the window's bill is now the stored one.
    std::shared_ptr<Recordset> rs;
    auto stored = std::make_shared<clsOrder>();
    stored->Code = work.Code;
    stored->SetOrderType(m_type.OrderType);
    if (!mdlJxc::GetOrderInfo(*stored, m_type.OrderType, rs))
        *stored = work;
    mbSaved = true;
    mbChanged = false;
    mlngOperType = 3;
    LoadUIFromOrder(stored);
    ShowStockFlags();
    QString done = isNew ? QStringLiteral("已经成功保存到数据库中!") : QStringLiteral("保存或修改单据成功！");
    if (work.Code != typedCode)
        done += QStringLiteral("\r单据号【%1】已被使用，本单据保存为【%2】。").arg(typedCode, work.Code);
    if (!m_builtRequisition.isEmpty())
        done += QStringLiteral("\r已自动生成领料单【%1】。").arg(m_builtRequisition);
    lw::MsgBox(done, lw::vbInformation);
    refreshOpener(isNew ? 2 : 3);
    if (bAddNew)
        ProcOrder(2, true);
    return true;
}

bool dlgOrder::ProcOrder(int lngMode, bool bCheck)
{
    Q_UNUSED(bCheck)
    if (lngMode != 2 && lngMode != 3 && lngMode != 4 && lngMode != 9)
        return false;
    if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, lngMode == 9 ? 4 : lngMode))
        return false;
    switch (lngMode) {
    case 2: {
        if (mcOrder && !mcOrder->Code.isEmpty() && !hasStoredBill() && !mbChanged)
            return false;  // the new bill on the screen is still empty
        if (mbChanged && mcOrder && mcOrder->CheckFlag == 0 && !m_locked) {
            if (lw::MsgBox(QStringLiteral("单据已经改变，是否保存当前单据?"), lw::vbQuestion | lw::vbYesNo) == lw::vbYes
                && !ProcSaveOrder(false))
                return false;  // stay on the bill that could not be saved
        }
        startNewBill();
        UpdateCommandStates();
        return true;
    }
    case 3:
        if (!mcOrder) {
            lw::MsgBox(QStringLiteral("还未选定单据修改，请先选择！"), lw::vbExclamation);
            return false;
        }
        return ProcSaveOrder(false);
    case 4: {
        if (!mcOrder) {
            lw::MsgBox(QStringLiteral("还未选定单据删除，请先选择！"), lw::vbExclamation);
            return false;
        }
        if (!hasStoredBill()) {
            lw::MsgBox(QStringLiteral("单据还未增加到数据库，无法删除！"), lw::vbExclamation);
            return false;
        }
        QString text;
        if (mdlJxc::IsHasYY(*mcOrder, text)) {
            lw::MsgBox(QStringLiteral("该单据已被引用，无法修改或删除！\r") + text, lw::vbExclamation);
            return false;
        }
        if (mcOrder->CheckFlag == 1) {
            lw::MsgBox(QStringLiteral("该单据已被审核，无法修改或删除，请先反审！"), lw::vbExclamation);
            return false;
        }
        if (mcOrder->FlagE > 0) {
            lw::MsgBox(QStringLiteral("该单据已经执行，无法修改或删除，请先反执行！"), lw::vbExclamation);
            return false;
        }
        if (lw::MsgBox(QStringLiteral("确实要删除单据【编号=") + mcOrder->Code + QStringLiteral("】的单据吗？"),
                       lw::vbQuestion | lw::vbYesNo) != lw::vbYes)
            return false;
        clsOrder work = *mcOrder;
        work.OperType = 4;
        mdlJxc::BillError error;
        if (!mdlJxc::DelOrder(work, &error)) {
            mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcOrder"), QStringLiteral("cOrder"), error.text);
            lw::MsgBox(QStringLiteral("删除单据失败") + error.text, lw::vbExclamation);
            return false;
        }
        mbChanged = false;
        if (mCtrlItems)
            mCtrlItems->ClearText();
        clearLines();
        mcOrder.reset();
        m_txtCode->clear();
        // The editor goes on with the first bill of the type, or stays empty when none is left.
        if (!FindOrder(2))
            UpdateCommandStates();
        return true;
    }
    case 9: {
        if (!mcOrder) {
            lw::MsgBox(QStringLiteral("还未选定单据修改，请先选择！"), lw::vbExclamation);
            return false;
        }
        if (!hasStoredBill()) {
            lw::MsgBox(QStringLiteral("单据还未增加到数据库，无法作废！"), lw::vbExclamation);
            return false;
        }
        if (mcOrder->FlagE == -1) {
            lw::MsgBox(QStringLiteral("单据已经作废！"), lw::vbExclamation);
            return false;
        }
        QString text;
        if (mdlJxc::IsHasYY(*mcOrder, text)) {
            lw::MsgBox(QStringLiteral("该单据已被引用，无法作废！\r") + text, lw::vbExclamation);
            return false;
        }
        if (lw::MsgBox(QStringLiteral("单据作废后将无法恢复，确实要作废单据【编号=") + mcOrder->Code + QStringLiteral("】的单据吗？"),
                       lw::vbQuestion | lw::vbYesNo) != lw::vbYes)
            return false;
        clsOrder work = *mcOrder;
        work.OperType = 9;
        mdlJxc::BillError error;
        if (!mdlJxc::CancelOrder(work, &error)) {
            mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcOrder"), QStringLiteral("cOrder"), error.text);
            lw::MsgBox(QStringLiteral("作废单据失败") + error.text, lw::vbExclamation);
            return false;
        }
        mcOrder->FlagE = -1;
        mcOrder->OperType = 9;
        mbChanged = false;
        LoadUIFromOrder(mcOrder);
        return true;
    }
    default:
        return false;
    }
}
