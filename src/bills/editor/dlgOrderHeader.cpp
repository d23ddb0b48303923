// The header of the bill editor: the run-time fields of the bill type, the bill object shown in them and
// in the fixed controls, the state labels and the lock, and the header checks before a save.
#include "bills/editor/dlgOrder.h"

#include "bills/BillNumbers.h"
#include "bills/BillStore.h"
#include "bills/clsOrder.h"
#include "bills/clsOrderControls.h"
#include "bills/mdlJxcOperMenu.h"
#include "bills/mdlJxcOrder.h"
#include "bills/mdlSystemOrderCode.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlSystemDates.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/FieldEditor.h"
#include "fields/TypedDateEntry.h"
#include "fields/mdlControlBuilders.h"
#include "fields/mdlControlLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemStartup.h"

#include <QAction>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cmath>

namespace {

// The date of a bill as the header shows it; an empty or unreadable date is today.
QDate orderHeaderDate(const QString &text)
{
    if (const auto d = lwconv::dateFromText(text))
        return d->date();
    return QDate::currentDate();
}

// Header fields that hold amounts or numbers: what is typed there must read as a number.
constexpr const char *kOrderNumberFields[] = {"TotalPrice", "TotalSumHK", "RealSFMoney", "YUSFK", "YHMoney", "Agio",
                                              "Cess",       "SSMoney",    "DJQMoney",    "QDMoney", "SKMoney", "BKZFMoney",
                                              "YSFMoney",   "YTMoney",    "TotalJF",     "JHQX"};

} // namespace

QString dlgOrder::HeaderCaption(const QString &field) const
{
    lwfields::ControlItem *label = mCtrlItems ? mCtrlItems->GetLableItem(field) : nullptr;
    QString caption = label ? label->Text() : QString();
    if (caption.isEmpty() && label)
        if (auto *l = qobject_cast<QLabel *>(label->mCtrl()))
            caption = l->text();
    if (caption.isEmpty())
        caption = field;
    caption.remove(QLatin1Char('*'));
    return caption;
}

bool dlgOrder::CheckNumberFields()
{
    if (!mCtrlItems)
        return true;
    for (const char *name : kOrderNumberFields) {
        lwfields::ControlItem *c = mCtrlItems->GetItem(QLatin1String(name));
        if (!c)
            continue;
        const QString text = c->Text().trimmed();
        const auto value = lwconv::strictDecimal(text);
        if (text.isEmpty() || (value && std::fabs(*value) < mdlJxc::kBillNumberLimit))
            continue;
        const QString caption = HeaderCaption(QLatin1String(name));
        // A number no money column holds ("1e308") is named as typed, like a text that is no number.
        lw::MsgBox(value ? mdlJxc::BillValueRefusal(QString(), caption, *value, text)
                         : QStringLiteral("【") + caption + QStringLiteral("】必须输入数字！"),
                   lw::vbExclamation);
        if (QWidget *w = c->mCtrl())
            w->setFocus();
        return false;
    }
    return true;
}

void dlgOrder::InitDynamicControl()
{
    if (mCtrlItems)
        mCtrlItems->Clear();
    if (!gDbSys || !gDbSys->IsOpen())
        return;
    auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From OrderListField Where ObjID = ? Order By Row, Col"), {mlngID});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("InitDynamicControl"), QString(), gDbSys->GetLastError());
        return;
    }
    if (rs->RecordCount() < 1)
        return;
    rs->MoveFirst();
    if (!mCtrlItems) {
        mCtrlItems = std::make_unique<lwfields::ControlItems>();
        mCtrlItems->setEventHandler([this](lwfields::FieldEvent &e) { onFieldEvent(e); });
    }
    mCtrlItems->SetForm(this, m_frameLine);
    mCtrlItems->SetRemarkTextBox(this, 3);
    mdlControl::InitControls(mCtrlItems.get(), rs.get(), QStringLiteral("单据类型 %1").arg(mlngID));
    watchHeaderTyping();
    // The frame takes the size of what was built, so the scroll area shows all of it.
    QRect bounds;
    for (QObject *o : m_frameLine->children())
        if (auto *w = qobject_cast<QWidget *>(o))
            bounds |= w->geometry();
    m_frameLine->resize(bounds.right() + 8, bounds.bottom() + 8);
}

void dlgOrder::watchHeaderTyping()
{
    // Typing into a multi-line box (备注) raises no field event, yet it changes the bill as any other header
    // field does: without it a bill holding only a typed remark closed without the save question and lost the
    // text. The boxes of the window are kept over a rebuilt header, so each is watched once.
    const auto changed = [this] {
        if (mbLoaded)
            mbChanged = true;
    };
    const char *watched = "lwBillTypingWatched";
    for (int i = 1; mCtrlItems && i <= mCtrlItems->Count(); ++i) {
        lwfields::ControlItem *item = mCtrlItems->Item(i);
        if (!item || !item->mCtrl() || item->mCtrl()->property(watched).toBool())
            continue;
        if (QPlainTextEdit *box = item->txtBoxMul()) {
            box->setProperty(watched, true);
            connect(box, &QPlainTextEdit::textChanged, this, changed);
        }
    }
}

void dlgOrder::onFieldEvent(lwfields::FieldEvent &e)
{
    using K = lwfields::FieldEventKind;
    // A drop-down gets its list when it is first entered, also while the window loads.
    if (e.kind == K::GotFocus && e.item) {
        mdlControl::CtrlItems_GotFocus(mCtrlItems.get(), e.item, 0);
        return;
    }
    if (!mbLoaded)
        return;
    switch (e.kind) {
    case K::Change:
        mbChanged = true;
        break;
    case K::KeyPress:
        // Enter completes the field; drop-downs raise no key-down, so the typed key is the one to read.
        if (e.item)
            HeaderKeyPress(e.item, e.keyAscii);
        break;
    case K::Click:
        HeaderClick(e.item);
        break;
    case K::UpClick:
        HeaderSpin(e.item, 1);
        break;
    case K::DownClick:
        HeaderSpin(e.item, -1);
        break;
    default:
        break;
    }
}

void dlgOrder::LockOrder(bool lock)
{
    if (mlSeeMode == 1)
        lock = true;
    m_locked = lock;
    if (mCtrlItems && mCtrlItems->Count() > 0) {
        if (!lock)
            mCtrlItems->EnalbleAll(true);
        mCtrlItems->LockAll(lock);
    }
    m_txtCode->setReadOnly(lock);
    m_dtpDate->setReadOnly(lock);
    m_grdPage->setEditable(lock ? 0 : 2);
}

QString dlgOrder::FlagText() const
{
    return m_lblFlag->text();
}

void dlgOrder::showState()
{
    const clsOrder &o = *mcOrder;
    m_lblFlag->setStyleSheet(QString());
    LockOrder(false);
    if (o.CheckFlag == 1) {
        m_lblFlag->setText(QStringLiteral("已审核"));
        LockOrder(true);
    } else {
        m_lblFlag->setText(QStringLiteral("未审核"));
        m_lblFlag->setVisible(m_type.OrderType != 46);
        m_txtAuthDate->clear();
    }
    if (QAction *audit = Action(QStringLiteral("Audit")))
        audit->setText(o.CheckFlag != 0 ? gUnAuditCaption : gAuditCaption);
    m_lblSFK->hide();
    if (o.FlagE == -1) {
        m_lblFlag->setText(QStringLiteral("作废"));
        m_lblFlag->setStyleSheet(QStringLiteral("color: #ff0000;"));
        LockOrder(true);
    } else if (o.FlagE > 0) {
        m_lblFlag->setText(m_lblFlag->text() + QStringLiteral("[已执行]"));
        if (m_type.OrderType == 9 && o.AuthStatus == QStringLiteral("办理审结"))
            LockOrder(true);
        if (m_type.OrderType == 31 || m_type.OrderType == 41) {
            const double open = o.WSFMoney();
            m_lblSFK->show();
            if (open != 0) {
                m_lblSFK->setText(QStringLiteral("未收付款：") + QString::number(lwconv::roundMoney(open, 2), 'f', 2));
                m_lblSFK->setStyleSheet(QStringLiteral("color: #ff0000;"));
            } else {
                m_lblSFK->setText(QStringLiteral("无欠款"));
                m_lblSFK->setStyleSheet(QString());
            }
        }
    }
    m_lblFlagF->setText(o.FlagF == 1 ? QStringLiteral("已被引用") : QStringLiteral("未引用"));
    UpdateCommandStates();
}

void dlgOrder::LoadUIFromOrder(const std::shared_ptr<clsOrder> &order)
{
    if (!order)
        return;
    const bool wasLoaded = mbLoaded;
    mbLoaded = false;  // the field events of the filling are not the user's changes
    mcOrder = order;
    clsOrder &o = *mcOrder;
    mlngBillID = o.ID;
    if (!lwconv::dateFromText(o.BillDate))
        o.BillDate = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    m_txtCode->setText(o.Code);
    m_txtBillMan->setText(o.BillMan);
    m_txtBillDate->setText(o.BillDate);
    m_txtAuthMan->setText(o.AuthMan);
    m_txtAuthDate->setText(o.AuthDate);
    m_dtpDate->setDate(orderHeaderDate(o.BillDate));
    showState();
    mcOrderOld = o.Clone();
    mdlJxc::SerilaControlOrder(mCtrlItems.get(), mcOrder.get());
    // A header field of the number shows the number of the fixed box, which is the one edited.
    if (lwfields::ControlItem *code = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("Code")) : nullptr) {
        code->SetText(o.Code);
        code->SetEnabled(false);
    }
    LoadProp();
    SerailMtl(true);
    LoadAuthOpinions();
    if (m_type.OrderType >= 4701 && m_type.OrderType <= 4704)
        showFinishState();
    mbLoaded = wasLoaded;
}

void dlgOrder::startNewBill()
{
    auto order = std::make_shared<clsOrder>();
    order->SetOrderType(m_type.OrderType);
    order->OperType = 2;
    mlngOperType = 2;
    mdlJxc::BillError error;
    order->Code = mdlSystem::GetOrderCode(m_type.OrderType, m_type.PreCode, m_type.Format, QString(), &error);
    order->BillMan = gCurUserName;
    order->EmpMan = gCurUserName;
    order->Branch = gCurBranch;
    order->BillDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    order->InOutType = m_type.InOutType;
    if (mCtrlItems)
        mCtrlItems->ClearText();
    mcOrder = order;
    LoadUIFromOrder(mcOrder);
    m_lblFlag->setText(QStringLiteral("未审核"));
    clearLines();
    mbChanged = false;
}

bool dlgOrder::SaveUIToOrder(clsOrder &o)
{
    o.SetOrderType(m_type.OrderType);
    o.InOutType = m_type.InOutType;
    const QString code = m_txtCode->text().trimmed();
    if (code.isEmpty()) {
        lw::MsgBox(QStringLiteral("单据号为空无法保存，可能是因为网络不畅通导致！"), lw::vbOKOnly);
        return false;
    }
    o.Code = code;
    // A date still being typed in the date box is read (or refused) before the bill takes the box's date.
    if (!lwfields::CommitTypedDate(m_dtpDate)) {
        m_dtpDate->setFocus();
        return false;
    }
    if (o.ID == 0)
        o.BillDate = m_dtpDate->date().toString(QStringLiteral("yyyy-MM-dd"));
    o.ObjID = mlngObjID;
    // An empty or non-positive discount means no discount.
    if (!(o.Agio > 0))
        o.Agio = 1;
    if (o.BillMan.isEmpty())
        o.BillMan = gCurUserName;
    if (o.Branch.isEmpty())
        o.Branch = gCurBranch;
    o.OrderCaption = m_type.Caption;
    if (o.AuthStatus.isEmpty())
        o.AuthStatus = QStringLiteral("未提交/未通过");
    if (!CheckNumberFields())
        return false;
    bool ok = true;
    if (mCtrlItems && mCtrlItems->Count() > 0) {
        ok = mdlJxc::SaveControlsOrder(mCtrlItems.get(), &o);
        // The fixed number box is the one the user edits; a header field of the same name only shows it.
        o.Code = code;
        if (o.ID == 0)
            o.BillDate = m_dtpDate->date().toString(QStringLiteral("yyyy-MM-dd"));
        if (ok && !takeTypedBillDate(o))
            return false;
        if (!(o.Agio > 0))
            o.Agio = 1;
    }
    if (!ok || !checkBillDate(o))
        return false;
    const bool amountField = mCtrlItems && mCtrlItems->GetItem(QStringLiteral("RealSFMoney"));
    // The amount the user typed in the header (收款金额 / 付款金额), before the totals are recomputed.
    const double enteredAmount = amountField ? o.RealSFMoney : 0;
    if (mcOrder && (m_type.PropType == mdlBillEditor::PropGoods || m_type.PropType == mdlBillEditor::PropFee)
        && m_type.ChildGridType != 0) {
        if (m_type.PropType == mdlBillEditor::PropGoods)
            CalcOrderMtlPrice();
        else
            CalcOrderFeePrice();
        o.TotalPrice = mcOrder->TotalPrice;
        o.TotalSumHK = mcOrder->TotalSumHK;
        if (m_type.PropType == mdlBillEditor::PropFee)
            o.RealSFMoney = mcOrder->RealSFMoney;
    }
    // A payment or receipt settled against no bill line (a fresh set has none to settle) has the typed
    // amount as its total; recomputing it from the empty lines would make every such bill "zero".
    if (amountField && m_type.PropType == mdlBillEditor::PropFee && o.TotalPrice == 0 && o.TotalSumHK == 0
        && enteredAmount != 0) {
        o.TotalPrice = enteredAmount / o.Agio;
        o.TotalSumHK = o.TotalPrice;
    }
    if (amountField)
        o.RealSFMoney = o.TotalPrice * o.Agio;
    if (o.TotalPrice == 0) {
        if (m_type.OrderType == 71) {
            lw::MsgBox(QStringLiteral("付款金额不能为零！"), lw::vbExclamation);
            return false;
        }
        if (m_type.OrderType == 81) {
            lw::MsgBox(QStringLiteral("收款金额不能为零！"), lw::vbExclamation);
            return false;
        }
    }
    return true;
}

bool dlgOrder::takeTypedBillDate(clsOrder &o)
{
    lwfields::ControlItem *field = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("BillDate")) : nullptr;
    if (!field)
        return true;
    const QString typed = field->Text().trimmed();
    const auto when = lwconv::dateFromText(typed);
    // The picker's empty box reads as its "no date" day: the bill keeps its own date then. An earlier day typed
    // is a day like any other, and the bounds of a bill's day refuse it.
    if (typed.isEmpty() || (when && when->date() == QDate(1901, 1, 1)))
        return true;
    if (!when || !when->isValid()) {
        lw::MsgBox(QStringLiteral("日期“%1”不是有效的日期，请按“年-月-日”输入，例如 %2。单据没有保存。")
                       .arg(typed, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))),
                   lw::vbExclamation);
        field->SetFocus();
        return false;
    }
    // Only a day the user changed here replaces the bill's date: the field showed the bill's date when the
    // bill was shown, and the fixed date box may have been changed instead.
    const auto shown = lwconv::dateFromText(mcOrderOld ? mcOrderOld->BillDate : o.BillDate);
    if (shown && shown->date() == when->date())
        return true;
    o.BillDate = when->date().toString(QStringLiteral("yyyy-MM-dd"));
    m_dtpDate->setDate(when->date());
    return true;
}

bool dlgOrder::checkBillDate(const clsOrder &o)
{
    // The store refuses such a day on every path; here the box that holds it gets the focus. A day the
    // stored bill already has is not asked about again.
    const auto when = lwconv::dateFromText(o.BillDate);
    if (!when)
        return true;
    const auto shown = mcOrderOld && o.ID != 0 ? lwconv::dateFromText(mcOrderOld->BillDate) : std::nullopt;
    if (shown && shown->date() == when->date())
        return true;
    const QString why = mdlSystem::RecordDayRefusal(QStringLiteral("日期"), when->date(), QDate::currentDate());
    if (why.isEmpty())
        return true;
    lw::MsgBox(why, lw::vbExclamation);
    lwfields::ControlItem *field = mCtrlItems ? mCtrlItems->GetItem(QStringLiteral("BillDate")) : nullptr;
    if (field && field->Text().trimmed().startsWith(when->date().toString(QStringLiteral("yyyy-MM-dd"))))
        field->SetFocus();
    else
        m_dtpDate->setFocus();
    return false;
}

void dlgOrder::showFinishState()
{
    // Production bills: the completion entries of the operation menu follow the stored mark.
    m_flagFinish = 0;
    if (mcOrder->ID > 0)
        if (Quarrydb11 *db = mdlJxc::billDb())
            if (auto rs = db->OpenRsParams(QStringLiteral("Select FlagFinish From ") + m_type.TableName + QStringLiteral(" Where ID = ?"),
                                           {mcOrder->ID});
                rs && rs->RecordCount() > 0) {
                rs->MoveFirst();
                m_flagFinish = rs->Value(QStringLiteral("FlagFinish")).toInt();
            }
    mdlJxc::UpdateOperMenu(m_tbrTop, m_type.OrderType, *mcOrder, m_flagFinish);
}
