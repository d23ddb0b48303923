/*
 * Holds the consumption-line commands of a room or table bill and the technicians' table writes
 * they rely on. HotelFlexLineGrid adapts a FlexGrid and the window's callbacks to HotelLineGrid,
 * and HotelLines works only through that interface, the HotelLineAsk callbacks and the database.
 * TreeDblClick either inserts a goods line at once or remembers an insert kind and a template
 * item. InsertMtlEx uses that kind and template when a browser pick arrives, so the two calls must
 * come in that order. Refunds and gifts share checkedLine's refusals. ProcEditStopJS writes StopJS
 * inside a transaction and updates the grid only after the commit.
 */
#include "hospitality/HotelLines.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "fields/dialogs/dlgInput.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridTotals.h"
#include "hospitality/HotelDesk.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>

#include <exception>

namespace mdlHotel {

namespace {

// The state text that IsTechnicianIdle compares against and SetJSIdle writes.
const QString kIdle = QStringLiteral("闲");

// Falls back to the global connection when none was given. The result can still be null, so
// ProcEditStopJS and InsertMtlEx test it before use.
Quarrydb11 *dbOr(Quarrydb11 *db)
{
    return db ? db : gDbAdo.get();
}

// An unset callback drops the message, in line with HotelLineAsk's rule that unset members act as
// a cancelling user.
void say(const std::function<void(const QString &)> &f, const QString &text)
{
    if (f)
        f(text);
}

// Logs under source "mdlHotel" and copies the text into why when a pointer is given. It always
// returns false, so callers can return its result directly.
bool logged(const char *procedure, const QString &text, QString *why)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QString::fromLatin1(procedure), QString(), text);
    if (why)
        *why = text;
    return false;
}

}  // namespace

HotelFlexLineGrid::HotelFlexLineGrid(lw::ui::FlexGrid &page, lw::ui::FlexGrid *sum, std::function<bool(const clsMtl &)> insertLine,
                                     std::function<void()> billTotals, std::function<void(const clsHotel &)> addObject)
    : m_page(page), m_sum(sum), m_insert(std::move(insertLine)), m_billTotals(std::move(billTotals)), m_addObject(std::move(addObject))
{
}

int HotelFlexLineGrid::fixedRows() const
{
    return m_page.fixedRows();
}

int HotelFlexLineGrid::rows() const
{
    return m_page.rows();
}

int HotelFlexLineGrid::currentRow() const
{
    return m_page.row();
}

std::shared_ptr<clsMtl> HotelFlexLineGrid::lineAt(int row) const
{
    // Caption rows and rows past the end give null, so callers need not check bounds themselves.
    if (row < m_page.fixedRows() || row >= m_page.rows())
        return nullptr;
    return m_page.rowData(row).object<clsMtl>();
}

void HotelFlexLineGrid::writeLine(int row, const std::shared_ptr<clsMtl> &line)
{
    if (row < m_page.fixedRows() || row >= m_page.rows())
        return;
    // The row object is attached first, then UpdateMtlToGrid writes the line's cells.
    m_page.setRowData(row, lw::ui::FlexRowData::fromObject(line));
    mdlMtl::UpdateMtlToGrid(m_page, line, row, true);
}

int HotelFlexLineGrid::addRowAfter(int row)
{
    // Makes `row` the grid's current row before GridAddRow runs. The index GridAddRow returns is
    // passed straight back.
    m_page.setRow(row);
    return mdlGridEx::GridAddRow(&m_page, true);
}

void HotelFlexLineGrid::renumberRows()
{
    mdlGridEx::RefreshGridRowNo(&m_page);
}

void HotelFlexLineGrid::recalcTotalRow()
{
    if (m_sum)
        mdlGridEx::GridCalcSum(&m_page, m_sum);
}

void HotelFlexLineGrid::recalcBillTotals()
{
    if (m_billTotals)
        m_billTotals();
}

bool HotelFlexLineGrid::insertLine(const clsMtl &line)
{
    return m_insert && m_insert(line);
}

void HotelFlexLineGrid::clearSelection(int row)
{
    if (row >= 0 && row < m_page.rows())
        m_page.setIsSelected(row, false);
}

int HotelFlexLineGrid::findObjectRow(const QString &code) const
{
    // Without a "Code" column no row can match. The scan starts at row 1 whatever fixedRows is, so
    // row 0 is never compared.
    const int col = m_page.colIndex(u"Code");
    if (col < 0)
        return -1;
    for (int r = 1; r < m_page.rows(); ++r)
        if (m_page.textMatrix(r, col) == code)
            return r;
    return -1;
}

void HotelFlexLineGrid::addObjectRow(const clsHotel &object)
{
    if (m_addObject)
        m_addObject(object);
}

// Each callback below wraps a message box or dialog of the window. Only openTechnicians and
// showHeader are left unset.
HotelLineAsk HotelLineAskDefaults()
{
    HotelLineAsk a;
    a.warn = [](const QString &text) { lw::MsgBox(text, lw::vbExclamation); };
    a.inform = [](const QString &text) { lw::MsgBox(text, lw::vbInformation); };
    a.confirm = [](const QString &q) { return lw::MsgBox(q, lw::vbOKCancel | lw::vbQuestion) == lw::vbOK; };
    a.reason = [](const QString &prompt, const QString &preset) -> std::optional<QString> {
        bool ok = false;
        const QString text = lw::InputBox(prompt, QString(), preset, &ok);
        // Cancel gives nullopt. An empty text confirmed with OK still counts as a reason.
        if (!ok)
            return std::nullopt;
        return text;
    };
    a.giftSigner = []() -> std::optional<HotelLineAsk::Signer> {
        lwfields::dlgInput d(QApplication::activeWindow());
        d.Init(11, gCurUserName);
        d.exec();
        // Any mRet other than 1 counts as cancelled. The chosen user is trimmed and the password
        // is kept exactly as typed.
        if (d.mRet != 1)
            return std::nullopt;
        return HotelLineAsk::Signer{d.cmbField->currentText().trimmed(), d.txtEdit->text()};
    };
    a.giftAllowed = [](const HotelLineAsk::Signer &s) {
        bool allowed = false;
        // The call must succeed and also report the right as granted. A failed call refuses even
        // when `allowed` was set.
        return mdlSystem::CheckUserPwd(s.user, s.password, 1073, 1, allowed) && allowed;
    };
    a.rateType = []() -> std::optional<int> {
        lwfields::dlgInput d(QApplication::activeWindow());
        d.Init(4);
        d.exec();
        if (d.mRet != 1)
            return std::nullopt;
        return int(d.EditItemId());
    };
    // IsNotValidOperMsg answers true for a forbidden operation, hence the negation.
    a.mayOperate = [](int msgId, int op) { return !mdlSystem::IsNotValidOperMsg(msgId, op); };
    return a;
}

std::optional<QString> HotelTreeNodeCode(const QString &key, const QString &text, const QString &tag)
{
    // Only member nodes have keys ending in 'C'. For example, text "A01|Suite" gives "A01", and
    // text "A01" with tag "X" gives "X".
    if (!key.endsWith(QLatin1Char('C')))
        return std::nullopt;
    const int bar = text.indexOf(QLatin1Char('|'));
    return bar >= 0 ? text.left(bar) : tag;
}

QString HotelClockText(const QDateTime &now)
{
    return QStringLiteral("时间:") + QLatin1Char('\n') + lwconv::dateText(now);
}

bool UpdateJSRota(Quarrydb11 &db, const QString &code, int position, const QString &mode, QString *why)
{
    // For example, with five technicians and the serving one at place 2, rows 3, 4 and 5 move to
    // 2, 3 and 4. He then gets the count, 5, as his new place. Any mode other than "轮单" returns
    // true without touching the database.
    if (mode != QStringLiteral("轮单"))
        return true;
    auto count = db.OpenRs(QStringLiteral("Select Count(*) From YL_JS"));
    if (!count)
        return logged("UpdateJSRota", db.GetLastError(), why);
    // An empty result gives 0.
    const int n = count->IsEOF() ? 0 : lwconv::leadingLongOrZero(count->Fields(0).Text());
    if (!db.ExecParams(QStringLiteral("Update YL_JS Set OrderNo=OrderNo-1 Where OrderNo>?"), {position})
        || !db.ExecParams(QStringLiteral("Update YL_JS Set OrderNo=? Where Code=?"), {n, code}))
        return logged("UpdateJSRota", db.GetLastError(), why);
    return true;
}

bool SetJSIdle(Quarrydb11 &db, const QString &code, QString *why)
{
    // The JSState condition changes only busy rows. An idle or unknown technician still counts as
    // success, with no row changed.
    if (!db.ExecParams(QStringLiteral("Update YL_JS Set JSState=? Where Code=? And JSState=?"),
                       {kIdle, code, QStringLiteral("忙")}))
        return logged("SetJSIdle", db.GetLastError(), why);
    return true;
}

bool IsTechnicianIdle(Quarrydb11 &db, const QString &code)
{
    auto rs = db.OpenRsParams(QStringLiteral("Select JSState From YL_JS Where Code=?"), {code});
    if (!rs) {
        logged("IsTechnicianIdle", db.GetLastError(), nullptr);
        return false;
    }
    // A missing row counts as not idle, and spaces around the stored state are ignored. A failed
    // read is logged and answers false.
    return !rs->IsEOF() && rs->Fields(0).Text().trimmed() == kIdle;
}

HotelLines::HotelLines(HotelLineGrid &grid, HotelLineAsk ask, Quarrydb11 *db)
    : m_grid(grid), m_ask(std::move(ask)), m_db(db)
{
    // Both readers are public members, so a caller can replace them after construction.
    readGoods = [](const QString &code, int businessType) {
        return mdlMtl::GetMtlFromDBByCode(code, businessType, QString(), QStringLiteral("Code"));
    };
    readObject = [](const QString &code, const QString &table) { return GetHotelByCode(code, table); };
}

bool HotelLines::TreeDblClick(const HotelLineBill &bill, const QString &key, const QString &text, const QString &tag)
{
    const auto code = HotelTreeNodeCode(key, text, tag);
    if (!code)
        return false;
    // propType 1 picks goods, 3 picks objects, and any other type adds nothing.
    if (bill.propType == 1) {
        std::shared_ptr<clsMtl> item = readGoods ? readGoods(*code, bill.businessType) : nullptr;
        // An item read back with an empty code is treated as not found.
        if (!item || item->Code.isEmpty())
            return false;
        // A technician's service is added only once a technician is picked, so here only the kind
        // and a copy of the item are remembered. The call returns true although no line exists
        // yet.
        if (item->MtlType == 1) {
            m_insertKind = QStringLiteral("js");
            m_template = item->Clone();
            if (m_ask.openTechnicians)
                m_ask.openTechnicians();
            return true;
        }
        if (item->MtlType == 2) {
            // Rooms picked afterwards in a room browser the window hosts become room-fee lines.
            m_insertKind = QStringLiteral("fj");
            m_template = item->Clone();
            return true;
        }
        // Plain goods go in at once with quantity 1, followed by both the total row and the bill
        // totals.
        item->SetAmount(1);
        if (!m_grid.insertLine(*item))
            return false;
        m_grid.recalcTotalRow();
        m_grid.recalcBillTotals();
        return true;
    }
    if (bill.propType == 3) {
        std::optional<clsHotel> object = readObject ? readObject(*code, bill.objectTable) : std::nullopt;
        if (!object)
            return false;
        // The object is priced before the duplicate check, and only rows above 0 count as already
        // chosen.
        object->UpdatePrice();
        if (m_grid.findObjectRow(object->Code) > 0) {
            say(m_ask.warn, QStringLiteral("该") + bill.objectWord + QStringLiteral("已经选择！"));
            return false;
        }
        m_grid.addObjectRow(*object);
        return true;
    }
    return false;
}

bool HotelLines::InsertMtlEx(const QString &code, const QString &name, const QString &parm, clsHotel &hotel)
{
    // The kind and template stay set after a pick, so each later pick adds another line from the
    // same template.
    const QString kind = m_insertKind.toLower();
    if (kind == QStringLiteral("js")) {
        // A technician who is serving is not offered twice: neither one the technicians' table says is busy
        // (the browser's list may be older than the table) nor one already serving on a running line here.
        Quarrydb11 *db = dbOr(m_db);
        // A missing database counts as busy. The loop stops at the first running line.
        bool busy = !db || !IsTechnicianIdle(*db, code);
        for (int r = m_grid.fixedRows(); !busy && r < m_grid.rows(); ++r) {
            const auto l = m_grid.lineAt(r);
            // A running line is a technician line for this code that is not stopped, not refunded
            // and has a positive quantity. A refund copy, whose quantity is negative, never
            // counts.
            busy = l && l->MtlType == 1 && l->CodeEx == code && l->StopJS == 0 && l->TDFlag == 0 && l->Amount() > 0;
        }
        if (busy) {
            say(m_ask.warn, QStringLiteral("只有处于闲状态的技师才能够上钟！"));
            return false;
        }
        // Without a template the line starts from an empty item.
        auto line = m_template ? m_template->Clone() : std::make_shared<clsMtl>();
        line->SetAmount(1);
        line->CodeEx = code;
        line->OrderNo = lwconv::leadingLongOrZero(parm);
        line->CusText2 = name;
        if (!m_grid.insertLine(*line))
            return false;
        m_grid.recalcTotalRow();
        m_grid.recalcBillTotals();
        // XQDate comes from the local line, which holds the template's value, not from the copy
        // the grid priced. An unreadable date leaves the time in the remark empty.
        const auto until = lwconv::dateFromText(line->XQDate);
        hotel.Remark = QStringLiteral("技师:") + line->CodeEx + QStringLiteral("预离:")
                       + (until ? until->toString(QStringLiteral("HH:mm")) : QString());
        if (m_ask.showHeader)
            m_ask.showHeader(QStringLiteral("Remark"), hotel.Remark);
        hotel.YDLKDate = line->XQDate;
        if (m_ask.showHeader)
            m_ask.showHeader(QStringLiteral("YDLKDate"), hotel.YDLKDate);
        return true;
    }
    if (kind == QStringLiteral("fj")) {
        // A room pick with no template, for example one made before any room-fee item was chosen,
        // adds nothing.
        if (!m_template)
            return false;
        // The billing method comes first: a cancelled choice adds nothing.
        const std::optional<int> rate = m_ask.rateType ? m_ask.rateType() : std::nullopt;
        if (!rate)
            return false;
        auto line = m_template->Clone();
        line->SetAmount(1);
        // The picked room's code replaces the item's code, and the line is fixed as a room line
        // billed by the hour.
        line->Code = code;
        line->name = QStringLiteral("房间费");
        line->IsRoom = 1;
        line->MtlType = 2;
        line->HourJF = 1;
        line->RateType = *rate;
        if (!m_grid.insertLine(*line))
            return false;
        m_grid.recalcTotalRow();
        m_grid.recalcBillTotals();
        return true;
    }
    return false;
}

int HotelLines::checkedLine(const HotelLineBill &bill, const QString &noRow, const QString &ownRoom,
                            const QString &refunded, std::shared_ptr<clsMtl> &line)
{
    const int row = m_grid.currentRow();
    // A caption row, a row past the end or a row without an object all get the noRow warning.
    line = row >= m_grid.fixedRows() && row < m_grid.rows() ? m_grid.lineAt(row) : nullptr;
    if (!line) {
        say(m_ask.warn, noRow);
        return -1;
    }
    const QString own = bill.objectCode;
    QString refusal;
    // The bill's own room is checked first. For example, a line with quantity -1 (a refund copy)
    // or one already marked TDFlag 1 gets the `refunded` text.
    if (line->IsRoom != 0 && line->Code == own)
        refusal = ownRoom;
    else if (line->Amount() < 0 || line->TDFlag == 1)
        refusal = refunded;
    if (!refusal.isEmpty()) {
        say(m_ask.warn, refusal);
        // A refused row also loses its selection.
        m_grid.clearSelection(row);
        return -1;
    }
    return row;
}

bool HotelLines::ProcTDMtl(const HotelLineBill &bill)
{
    try {
        // Operation 2 of the window's command is checked before anything is read; an unset check
        // refuses.
        if (!m_ask.mayOperate || !m_ask.mayOperate(bill.msgId, 2))
            return false;
        std::shared_ptr<clsMtl> line;
        const int row = checkedLine(bill, QStringLiteral("请选择消费退单商品！"), QStringLiteral("已经开单的房间不能删除也不能退单！"),
                                    QStringLiteral("消费退单不能重复退单！"), line);
        if (row < 0)
            return false;
        // The bill's own room was already refused by checkedLine, so only another room of the bill
        // reaches this branch.
        if (line->IsRoom != 0) {
            // Another room of the bill: its time billing stops for the reason the user gives.
            const std::optional<QString> reason = m_ask.reason
                                                      ? m_ask.reason(QStringLiteral("请输入退房原因！"), QStringLiteral("更换房间"))
                                                      : std::nullopt;
            line->StopJS = 1;
            line->Remark = reason.value_or(QString());
        }
        line->TDFlag = 1;
        line->Remark = QStringLiteral("已退单");
        // A technician's line stops its time billing as well.
        if (line->MtlType == 1)
            line->StopJS = 1;
        // The original row is written before it is cloned, so the copy carries TDFlag 1 and any
        // StopJS set above.
        m_grid.writeLine(row, line);
        auto refund = line->Clone();
        refund->Remark = QStringLiteral("退单");
        // A header discount of 0 becomes 1.0. For example, 0.9 prices the refund at 0.9 and 0
        // prices it at full price.
        refund->SetAgio(bill.orderAgio != 0 ? bill.orderAgio : 1.0);
        // For example, a line of quantity 2 gets a copy of quantity -2 in the new row under it.
        refund->SetAmount(-line->Amount());
        const int added = m_grid.addRowAfter(row);
        m_grid.writeLine(added, refund);
        m_grid.renumberRows();
        // Only the total row grid is recomputed here; the bill totals are not.
        m_grid.recalcTotalRow();
        return true;
    } catch (const std::exception &e) {
        // Any exception is logged under "dlgOrder" and the command answers false.
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcAddDelMtl"), QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

bool HotelLines::ProcZDMtl(const HotelLineBill &bill)
{
    try {
        std::shared_ptr<clsMtl> line;
        const int row = checkedLine(bill, QStringLiteral("请选择消费赠单商品！"), QStringLiteral("已经开单的房间不能删除也不能赠单！"),
                                    QStringLiteral("消费退单不能再赠单！"), line);
        if (row < 0)
            return false;
        // The signer is asked only after the line checks pass. A cancelled dialog or a refused
        // right leaves the line unchanged.
        const std::optional<HotelLineAsk::Signer> signer = m_ask.giftSigner ? m_ask.giftSigner() : std::nullopt;
        if (!signer || !m_ask.giftAllowed || !m_ask.giftAllowed(*signer))
            return false;
        if (line->IsRoom != 0) {
            const std::optional<QString> reason =
                m_ask.reason ? m_ask.reason(QStringLiteral("请输入赠单原因！"), QStringLiteral("更换")) : std::nullopt;
            line->StopJS = 1;
            line->Remark = reason.value_or(QString());
        }
        // The price becomes 0, and IsSaved is cleared so that the next save writes the line again.
        line->SetCJPrice(0);
        line->IsSaved = false;
        line->Remark = QStringLiteral("赠");
        m_grid.writeLine(row, line);
        m_grid.renumberRows();
        m_grid.recalcBillTotals();
        m_grid.recalcTotalRow();
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcAddDelMtl"), QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

bool HotelLines::ProcEditStopJS(int stop)
{
    const int row = m_grid.currentRow();
    if (row < m_grid.fixedRows() || row >= m_grid.rows())
        return false;
    const auto line = m_grid.lineAt(row);
    if (!line)
        return false;
    // The update finds the line by its stored ID, so an unsaved line has nothing to update.
    if (!line->IsSaved) {
        say(m_ask.warn, QStringLiteral("还未保存，不能停止计费！"));
        return false;
    }
    const QString question = stop == 1 ? QStringLiteral("停止计时后，将不再自动计算消费时间，确定要停止吗？")
                                       : QStringLiteral("重新计时后，30秒后将会计算消费时间，确定要重新计时吗？");
    // The question comes before the type test, so a line of another type is confirmed and then
    // silently refused.
    if (!m_ask.confirm || !m_ask.confirm(question))
        return false;
    // Only lines of type 1, 2 or 6 are time-billed here.
    if (line->MtlType != 1 && line->MtlType != 2 && line->MtlType != 6)
        return false;
    if (!dbOr(m_db))
        return false;
    Quarrydb11 &db = *dbOr(m_db);
    QString why;
    {
        DbTransaction tx(db);
        bool ok = tx.ok() && db.ExecParams(QStringLiteral("Update Hotel_XFMX Set StopJS=? Where ID=?"), {stop, line->ID});
        // The bill's lines were saved again elsewhere since this window loaded them: the line is no longer there.
        if (ok && db.RowsAffected() == 0) {
            why = QStringLiteral("这条消费明细已被其他操作修改，请重新打开单据");
            ok = false;
        }
        // The technician is set idle on both stop and restart.
        if (ok && line->MtlType == 1)
            ok = SetJSIdle(db, line->CodeEx, &why);
        if (ok)
            ok = tx.commit();
        if (!ok) {
            // A specific reason set above is kept; otherwise the database's last error is used.
            if (why.isEmpty())
                why = db.GetLastError();
            tx.rollback();
        }
    }
    if (!why.isEmpty()) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QStringLiteral("ProcEditStopJS"), QString(), why);
        say(m_ask.warn, QStringLiteral("计费状态没有保存：") + why);
        return false;
    }
    // The grid's line changes only after the transaction has committed.
    line->StopJS = stop;
    m_grid.writeLine(row, line);
    say(m_ask.inform, QStringLiteral("信息修改成功!"));
    return true;
}

}  // namespace mdlHotel
