// Audit and execute, moving between the bills of the type, the commands by key and their states, and
// the hand-over of printing.
#include "bills/editor/dlgOrder.h"
#include "hospitality/HotelMode.h"

#include "bills/BillTables.h"
#include "bills/clsOrder.h"
#include "bills/mdlJxcBuild.h"
#include "bills/mdlJxcFee.h"
#include "bills/mdlJxcLines.h"
#include "bills/mdlJxcOperMenu.h"
#include "bills/mdlJxcOrder.h"
#include "core/Registry.h"
#include "goods/clsMtl.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSystemProgress.h"
#include "core/mdlSettings.h"
#include "reports/printing/mdlRpt.h"
#include "reports/printing/mdlRptOrder.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemStartup.h"
#include "users/mdlSystemPerm.h"

#include <QAction>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

namespace {

// The warehouse names of gUserCKList ('a','b'): the quotes are the list's, the names are bound values.
// A comma inside the quotes belongs to the name; '' inside them is one quote. The list "''" (the rights
// could not be read) names one empty warehouse, so that it limits the bills to none rather than to all.
QStringList statesWarehouses(const QString &list)
{
    QStringList names;
    QString name;
    bool quoted = false, inside = false;
    auto endName = [&] {
        if (quoted)
            names << name;
        else if (!name.trimmed().isEmpty())
            names << name.trimmed(); // an unquoted name (not what the program writes) as it stands
        name.clear();
        quoted = false;
    };
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QChar c = list.at(i);
        if (inside) {
            if (c != QLatin1Char('\'')) {
                name += c;
            } else if (i + 1 < list.size() && list.at(i + 1) == QLatin1Char('\'')) {
                name += c;
                ++i;
            } else {
                inside = false;
            }
        } else if (c == QLatin1Char('\'')) {
            if (!quoted)
                name.clear(); // spaces before the opening quote are not part of the name
            inside = quoted = true;
        } else if (c == QLatin1Char(',')) {
            endName();
        } else if (!quoted) {
            name += c;
        }
    }
    endName();
    return names;
}

// The bill type a generation key of the operation menu makes from the bill shown.
int statesGeneratedType(const QString &key)
{
    static const struct {
        const char *key;
        int type;
    } map[] = {{"buildcgrkd", 31}, {"buildxsckd", 41}, {"buildcgthd", 33}, {"buildxsthd", 42},
               {"buildcklld", 51}, {"buildscddtocgdd", 1}, {"BuildLLD", 51},
               {"buildcgdd", 1},   {"buildxsddtoscdd", 6}, {"buildsczld", 10}};
    for (const auto &m : map)
        if (key == QLatin1String(m.key))
            return m.type;
    return 0;
}

} // namespace

bool dlgOrder::ProcAudit()
{
    if (!mcOrder)
        return false;
    const int lAudit = mcOrder->CheckFlag == 1 ? 0 : 1;
    if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 5))
        return false;
    if (mcOrder->FlagE == -1) {
        lw::MsgBox(lAudit ? QStringLiteral("单据已经作废，不能审核！") : QStringLiteral("单据已经作废，不能反审核！"), lw::vbExclamation);
        return false;
    }
    if (!hasStoredBill()) {
        lw::MsgBox(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), lw::vbExclamation);
        return false;
    }
    if (lAudit == 1 && mbChanged) {
        // An audit locks the bill: what is on the screen is saved first, or nothing is audited.
        if (lw::MsgBox(QStringLiteral("单据已经改变，是否保存当前单据?"), lw::vbQuestion | lw::vbYesNo) != lw::vbYes)
            return false;
        if (!ProcSaveOrder(false))
            return false;
    }
    if (lAudit == 0 && gAuditSame == 1 && mcOrder->AuthMan != gCurUserName) {
        lw::MsgBox(QStringLiteral("系统设置了单据审核和反审核必须是同一个人！该单据被[") + mcOrder->AuthMan
                       + QStringLiteral("]审核，请联系[") + mcOrder->AuthMan + QStringLiteral("反审]"),
                   lw::vbInformation);
        return false;
    }
    if (lAudit == 1 && (m_type.OrderType == 33 || m_type.OrderType == 42)) {
        // The store refuses to audit a return its source bills no longer cover; the window says why.
        mdlJxc::BillError refusal;
        Quarrydb11 *db = mdlJxc::billDb();
        if (db && !mdlJxc::CheckReturnQuantities(*db, mcOrder->Code, &refusal)) {
            lw::MsgBox(QStringLiteral("单据不能审核：") + refusal.text, lw::vbExclamation);
            return false;
        }
    }
    clsOrder work = *mcOrder;
    work.CheckFlag = lAudit;
    work.AuthDate = lAudit ? QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
    work.AuthMan = lAudit ? gCurUserName : QString();
    mdlJxc::BillError error;
    if (!mdlJxc::SaveEditOrder(work, &error)) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcAudit"), QStringLiteral("cOrder"), error.text);
        lw::MsgBox(QStringLiteral("无法完成此操作"), lw::vbExclamation);
        return false;  // the window keeps the bill's previous state
    }
    *mcOrder = work;
    mbChanged = false;
    LoadUIFromOrder(mcOrder);
    if (lAudit == 1) {
        if (m_type.OrderType >= 10) {
            lw::MsgBox(QStringLiteral("单据审核成功！"), lw::vbInformation);
        } else if (mcOrder->YUSFK > 0) {
            mdlJxc::BillError advance;
            if (mdlJxc::BuildYSFKOrder(*mcOrder, m_dtpDate->date().toString(QStringLiteral("yyyy-MM-dd")), &advance))
                lw::MsgBox(mdlJxc::AdvanceBillMessage(), lw::vbExclamation);
            else if (advance.isError())
                mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcAudit"), QStringLiteral("cOrder"), advance.text);
        }
    } else {
        lw::MsgBox(QStringLiteral("单据反审核成功！"), lw::vbInformation);
    }
    return true;
}

bool dlgOrder::ProcExecute()
{
    return mcOrder && ProcExec(mcOrder->FlagE > 0 ? 0 : 1);
}

bool dlgOrder::ProcExec(int lExec)
{
    if (!mcOrder)
        return false;
    if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 6))
        return false;
    if (lExec == 1 && mcOrder->FlagE == 1) {
        lw::MsgBox(QStringLiteral("已经执行不能再执行！"), lw::vbExclamation);
        return false;
    }
    // A voided bill keeps its void mark: executing or unexecuting it would bring it back.
    if (mcOrder->FlagE == -1) {
        lw::MsgBox(QStringLiteral("单据已经作废，不能执行！"), lw::vbExclamation);
        return false;
    }
    if (!hasStoredBill()) {
        lw::MsgBox(QStringLiteral("当前单据还未保存到数据库中，或者还未选择单据！请先保存当前单据或重新选择单据！"), lw::vbExclamation);
        return false;
    }
    if (lExec == 1 && mbChanged && !m_locked) {
        if (lw::MsgBox(QStringLiteral("单据已经改变，是否保存当前单据?"), lw::vbQuestion | lw::vbYesNo) != lw::vbYes)
            return false;
        if (!ProcSaveOrder(false))
            return false;
    }
    clsOrder work = *mcOrder;
    work.FlagE = lExec;
    mdlJxc::BillError error;
    if (!mdlJxc::SaveEditOrder(work, &error)) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcExec"), QStringLiteral("cOrder"), error.text);
        lw::MsgBox(QStringLiteral("无法完成此操作"), lw::vbExclamation);
        return false;
    }
    const bool wasLocked = m_locked;
    *mcOrder = work;
    mbChanged = false;
    LoadUIFromOrder(mcOrder);
    // Executing locks the bill; unexecuting leaves the window's lock as it was.
    if (lExec == 1 || wasLocked)
        LockOrder(true);
    lw::MsgBox(lExec ? QStringLiteral("单据执行成功！") : QStringLiteral("单据反执行成功！"), lw::vbInformation);
    return true;
}

bool dlgOrder::ProcExecF(int lExecF)
{
    if (!mcOrder)
        return false;
    if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 6))
        return false;
    if (lExecF == 1 && mcOrder->FlagF == 1) {
        lw::MsgBox(QStringLiteral("已经引用不能再引用！"), lw::vbExclamation);
        return false;
    }
    if (mcOrder->FlagE == -1) {
        lw::MsgBox(QStringLiteral("单据已经作废，不能引用！"), lw::vbExclamation);
        return false;
    }
    if (!hasStoredBill()) {
        lw::MsgBox(QStringLiteral("当前单据还未保存到数据库中，或者还未选择单据！请先保存当前单据或重新选择单据！"), lw::vbExclamation);
        return false;
    }
    if (lExecF == 1 && mbChanged && !m_locked) {
        if (lw::MsgBox(QStringLiteral("单据已经改变，是否保存当前单据?"), lw::vbQuestion | lw::vbYesNo) != lw::vbYes)
            return false;
        if (!ProcSaveOrder(false))
            return false;
    }
    clsOrder work = *mcOrder;
    work.FlagF = lExecF;
    mdlJxc::BillError error;
    if (!mdlJxc::SaveEditOrder(work, &error)) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcAudit"), QStringLiteral("cOrder"), error.text);
        lw::MsgBox(QStringLiteral("无法完成此操作"), lw::vbExclamation);
        return false;  // flag, label and lock stay as they were
    }
    mcOrder->FlagF = lExecF;
    if (lExecF == 1) {
        LockOrder(true);
        m_lblFlagF->setText(QStringLiteral("已被引用"));
        lw::MsgBox(QStringLiteral("单据引用成功！"), lw::vbInformation);
    } else {
        m_lblFlagF->setText(QStringLiteral("未引用"));
        lw::MsgBox(QStringLiteral("单据反引用成功！"), lw::vbInformation);
    }
    UpdateCommandStates();
    return true;
}

bool dlgOrder::ProcFinishWork(int flag)
{
    if (!mcOrder || !hasStoredBill())
        return false;
    if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, 6))
        return false;
    if (flag == 1 && mcOrder->CheckFlag != 1) {
        lw::MsgBox(QStringLiteral("还未审核不能做完工处理！"), lw::vbExclamation);
        return false;
    }
    Quarrydb11 *db = mdlJxc::billDb();
    if (!db)
        return false;
    if (!db->ExecParams(QStringLiteral("Update ") + m_type.TableName + QStringLiteral(" Set FlagFinish = ? Where ID = ?"),
                        {flag, mcOrder->ID})) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcFinishWork"), QStringLiteral("cOrder"), db->GetLastError());
        lw::MsgBox(QStringLiteral("无法完成此操作"), lw::vbExclamation);
        return false;
    }
    m_flagFinish = flag;
    mdlJxc::UpdateOperMenu(m_tbrTop, m_type.OrderType, *mcOrder, flag);
    if (QAction *oper = Action(QStringLiteral("Oper")))
        oper->setVisible(true);
    return true;
}

void dlgOrder::RunMenuCommand(const QString &key)
{
    if (!m_formLoaded || !m_initialised)
        return;
    const QString k = key.toLower();
    if (k == QLatin1String("exec") || k == QLatin1String("unexec"))
        ProcExec(k == QLatin1String("exec") ? 1 : 0);
    else if (k == QLatin1String("execf") || k == QLatin1String("unexecf"))
        ProcExecF(k == QLatin1String("execf") ? 1 : 0);
    else if (k == QLatin1String("finishwork") || k == QLatin1String("unfinishwork"))
        ProcFinishWork(k == QLatin1String("finishwork") ? 1 : 0);
    else if (k == QLatin1String("auth"))
        ProcAuth(2);
    else {
        RunCommand(key);
        return;
    }
    UpdateCommandStates();
}

dlgOrder::FindQuery dlgOrder::FindOrderQuery(int lDirect) const
{
    FindQuery q;
    const QString t = m_type.TableName;
    const int n = m_type.OrderType;
    // The bills the user may see: those of his warehouses, else (with OnlySeeMe) his own.
    QString f;
    QVariantList fp;
    const QStringList warehouses = statesWarehouses(gUserCKList);
    if (!warehouses.isEmpty() && t == QLatin1String("JXC_IOCK")) {
        QStringList marks;
        for (int i = 0; i < warehouses.size(); ++i)
            marks << QStringLiteral("?");
        const QString in = marks.join(QLatin1Char(','));
        f = QStringLiteral(" And (InCK In (") + in + QStringLiteral(") Or OutCK In (") + in + QStringLiteral("))");
        for (const QString &w : warehouses)
            fp << w;
        for (const QString &w : warehouses)
            fp << w;
    } else if (gOnlySeeMe == 1 && (mlngMsgID <= 0 || mdlSystem::IsNotValidOper(mlngMsgID, 5))) {
        f = QStringLiteral(" And BillMan = ?");
        fp << gCurUserName;
    }
    const qint64 x = mcOrder ? mcOrder->ID : 0;
    auto firstOrLast = [&](const char *fn) {
        q.sql = QStringLiteral("Select * From ") + t + QStringLiteral(" Where OrderType = ? And ID = (Select ")
                + QLatin1String(fn) + QStringLiteral("(ID) From ") + t + QStringLiteral(" Where OrderType = ?") + f
                + QStringLiteral(")");
        q.params = QVariantList{n, n} + fp;
    };
    switch (lDirect) {
    case 0:
        firstOrLast("Min");
        break;
    case 1:
        if (x > 0) {
            q.sql = QStringLiteral("Select Top 1 * From ") + t + QStringLiteral(" Where OrderType = ? And ID < ?") + f
                    + QStringLiteral(" Order By ID Desc");
            q.params = QVariantList{n, x} + fp;
        } else {
            firstOrLast("Max");
        }
        break;
    case 2:
        if (!mcOrder) {
            q.sql = QStringLiteral("Select Top 1 * From ") + t + QStringLiteral(" Where OrderType = ?") + f
                    + QStringLiteral(" And ID > 0 Order By ID");
            q.params = QVariantList{n} + fp;
        } else if (x > 0) {
            q.sql = QStringLiteral("Select Top 1 * From ") + t + QStringLiteral(" Where OrderType = ? And ID > ?") + f
                    + QStringLiteral(" Order By ID");
            q.params = QVariantList{n, x} + fp;
        }
        break;
    case 3:
        firstOrLast("Max");
        break;
    default:
        break;
    }
    return q;
}

bool dlgOrder::FindOrder(int lDirect)
{
    if (mcOrder && mcOrder->CheckFlag == 0 && mbChanged && !m_locked) {
        if (lw::MsgBox(QStringLiteral("单据已经改变，是否保存新单据?"), lw::vbQuestion | lw::vbYesNo) == lw::vbYes
            && !ProcSaveOrder(false))
            return false;  // stay on the bill that could not be saved
    }
    const FindQuery q = FindOrderQuery(lDirect);
    if (q.sql.isEmpty())
        return false;
    Quarrydb11 *db = mdlJxc::billDb();
    if (!db)
        return false;
    auto rs = db->OpenRsParams(q.sql, q.params);
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("FindOrder"), QStringLiteral("cOrder"), db->GetLastError());
        return false;
    }
    if (rs->RecordCount() < 1) {
        lw::MsgBox(lDirect == 1   ? QStringLiteral("已经是最前项了")
                   : lDirect == 2 ? QStringLiteral("已经是最后项了")
                                  : QStringLiteral("数据库中不存在记录！"),
                   lw::vbExclamation);
        return false;
    }
    rs->MoveFirst();
    auto order = std::make_shared<clsOrder>();
    order->Code = rs->Fields(QStringLiteral("Code")).Text();
    order->SetOrderType(m_type.OrderType);
    order->InOutType = m_type.InOutType;
    // The row found is the header: one statement per move.
    order->Serial(true, *rs);
    order->SetOrderType(m_type.OrderType);
    order->OperType = 3;
    mlngOperType = 3;
    LoadUIFromOrder(order);
    mbChanged = false;
    return true;
}

void dlgOrder::refreshOpener(int operation)
{
    // The window that opened the editor for one of its tabs takes each saved bill back at once, so its tab,
    // its record's totals and its list row follow while the editor stays open. It gets a copy: the stored
    // header it may read into the bill must not change the bill this window shows.
    auto *target = dynamic_cast<lwrecords::ILoadOrderToGridByRow *>(mfrmParent.data());
    if (!target || !mcOrder)
        return;
    clsOrder saved = *mcOrder;
    target->LoadOrderToGridByRow(saved, operation);
}

void dlgOrder::RunCommand(const QString &key)
{
    if (!m_formLoaded || !m_initialised)
        return;
    if (RunPrintToolCommand(key)) {
        UpdateCommandStates();
        return;
    }
    if (key == QLatin1String("Add"))
        ProcOrder(2, true);
    else if (key == QLatin1String("Save")) {
        if (ProcSaveOrder(false))
            mRet = 1;
    } else if (key == QLatin1String("SaveAdd"))
        ProcSaveOrder(true);
    else if (key == QLatin1String("Delete")) {
        syncDeleteCaption();
        ProcOrder(DeleteVoids() ? 9 : 4, true);
    }
    else if (key == QLatin1String("Void"))
        ProcOrder(9, true);
    else if (key == QLatin1String("Audit"))
        ProcAudit();
    else if (key == QLatin1String("Exec"))
        ProcExecute();
    else if (key == QLatin1String("auth"))
        ProcAuth(2);
    else if (key == QLatin1String("Auth"))
        SaveAuthInfo();
    else if (key == QLatin1String("First"))
        FindOrder(0);
    else if (key == QLatin1String("Pre"))
        FindOrder(1);
    else if (key == QLatin1String("Next"))
        FindOrder(2);
    else if (key == QLatin1String("Last"))
        FindOrder(3);
    else if (key == QLatin1String("OK")) {
        if (ProcOK())
            return;
    } else if (key == QLatin1String("JZ")) {
        // Settle and close: the caller goes on with the follow-up work the flag asks for.
        mlngRelOper = 1;
        if (ProcOK())
            return;
    } else if (key == QLatin1String("Close"))
        reject();
    else if (const int target = statesGeneratedType(key)) {
        if (!mcOrder || !hasStoredBill()) {
            lw::MsgBox(QStringLiteral("还未选择单据！请选择单据！或先保存当前单据！"), lw::vbExclamation);
            return;
        }
        if (mcOrder->FlagE == -1) {
            lw::MsgBox(QStringLiteral("单据已经作废，不能生成单据！"), lw::vbExclamation);
            return;
        }
        mdlJxc::BuildRelOrder(*mcOrder, target, GeneratedLines(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    } else {
        mdlSystem::ShowNotProvided(Action(key) ? Action(key)->text() : key);
    }
    UpdateCommandStates();
}

bool dlgOrder::ProcOK()
{
    if (!m_formLoaded || !m_initialised || m_closed)
        return false;
    if (m_hotelMode)
        return m_hotelMode->OK();
    // OK keeps what is on the screen: a changed bill is saved (which hands it to the list that opened the
    // editor), and the window closes only then; a failed save keeps the window open with the bill.
    if (mbChanged && !m_locked && mcOrder && mcOrder->CheckFlag == 0 && mlSeeMode == 0 && !ProcSaveOrder(false))
        return false;
    mRet = 1;
    mbChanged = false;
    if (m_options.PrintOrder == 1 && hasStoredBill())
        ProcPrintPreview(0, m_options.PrintDirect, m_options.MergeCode, 0);
    finishClose();
    accept();
    return true;
}

QList<mdlJxc::BillLine> dlgOrder::GeneratedLines() const
{
    // A generated bill's lines keep the source lines' list price, discount, tax rate and model, not only the
    // final price: a receipt whose lines had no discount or list price would price them at 0 when reopened.
    QList<mdlJxc::BillLine> lines = GridGoodsLines(false);
    const lw::ui::FlexGrid &g = *m_grdPage;
    for (int i = 0; i < lines.size(); ++i) {
        const auto line = g.rowData(g.fixedRows() + i).object<clsMtl>();
        if (!line)
            continue;
        lines[i].serial = mdlJxc::PricedLineSerial(
            lines[i], {line->XHType, line->BarCode, line->OriginPrice(), line->Agio(), line->CJPrice(), line->Cess});
    }
    return lines;
}

bool dlgOrder::DeleteVoids() const
{
    // The account's setting as it stands now: it may have been saved while this window was open.
    return gDelState == 1;
}

void dlgOrder::syncDeleteCaption()
{
    // The account either deletes bills or only voids them: one button, never both.
    if (QAction *del = Action(QStringLiteral("Delete")))
        del->setText(DeleteVoids() ? QStringLiteral("作废") : QStringLiteral("删除"));
}

void dlgOrder::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Back from the settings window: the button says what it now does.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        syncDeleteCaption();
}

void dlgOrder::SetToolBarByMode(bool hasBill)
{
    const bool modal = mlngModal == 1;
    const bool see = mlSeeMode == 1;
    const bool hotel = bool(m_hotelMode);  // a consumption window: its mode shows settling where it applies
    auto enable = [this](const char *key, bool on) {
        if (QAction *a = Action(QLatin1String(key)))
            a->setEnabled(on);
    };
    auto show = [this](const char *key, bool on) {
        if (QAction *a = Action(QLatin1String(key)))
            a->setVisible(on);
    };
    enable("Oper", hasBill);
    show("Oper", !hotel);
    enable("Delete", hasBill);
    show("Delete", !modal && !see);
    syncDeleteCaption();
    show("Void", false);
    for (const char *key : {"Edit", "Excel", "PrintPreview"})
        enable(key, hasBill);
    show("Audit", !hotel);
    for (const char *key : {"First", "Pre", "Next", "Last", "Save", "Add"})
        show(key, !modal && !see);
    show("OK", modal && !see);
    // Settling belongs to the consumption bills, which this window does not hold.
    show("JZ", hotel);
    // "保存新增" stands on the second bar, which a modal window does not show.
    show("SaveAdd", !modal);
}

void dlgOrder::UpdateCommandStates()
{
    const bool have = bool(mcOrder);
    const bool stored = hasStoredBill();
    const bool isVoid = have && mcOrder->FlagE == -1;
    const bool audited = have && mcOrder->CheckFlag == 1;
    const bool executed = have && mcOrder->FlagE > 0;
    const bool view = mlSeeMode != 0;
    auto set = [this](const char *key, bool enabled) {
        if (QAction *a = Action(QLatin1String(key)))
            a->setEnabled(enabled);
    };
    set("Add", !view);
    set("Save", !view && have && !audited && !isVoid);
    set("SaveAdd", !view && have && !audited && !isVoid);
    // A delete button that voids follows the void rules: an audited or executed bill may be voided.
    if (DeleteVoids())
        set("Delete", !view && stored && !isVoid);
    else
        set("Delete", !view && stored && !audited && !executed && !isVoid);
    set("Void", !view && stored && !isVoid);
    set("Audit", !view && stored && !isVoid);
    set("Exec", !view && stored && !isVoid);
    set("Oper", stored && !isVoid);
    for (const char *key : {"Edit", "Excel", "PrintPreview"})
        set(key, have);
    if (QAction *audit = Action(QStringLiteral("Audit")))
        audit->setText(audited ? gUnAuditCaption : gAuditCaption);
    if (QAction *exec = Action(QStringLiteral("Exec")))
        exec->setText(executed ? QStringLiteral("反执行") : QStringLiteral("执行"));
}
