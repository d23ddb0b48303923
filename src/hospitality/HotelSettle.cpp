/*
 * Keeps the checkout's six settlement boxes and applies each change to the shared clsHotel working
 * copy. setBox stores the new value, runs handle for that box, then refresh. handle may call
 * setBox on other boxes, and each such call completes that box's handling and refresh before the
 * outer handling goes on. refresh recomputes whether 退押金 may be changed, lets the window redraw
 * through onRefresh, then caches the three money items. HotelOnAccountKey filters keys of the
 * on-account box, and IsCanJZ tests a stored-value card through the lookup and password callbacks.
 */
#include "hospitality/HotelSettle.h"

#include "core/SystemConv.h"
#include "core/mdlString.h"

namespace mdlHotel {

void HotelSettleBoxes::setBox(int index, bool ticked)
{
    // Returning when the value is unchanged is what ends the chains of boxes unticking each other:
    // ticking 挂账 calls setBox(BoxFree, false), which does nothing when 免费 is already clear.
    if (index < 0 || index > 5 || m_box[size_t(index)] == ticked)
        return;
    m_box[size_t(index)] = ticked;
    handle(index);
    refresh();
}

void HotelSettleBoxes::handle(int index)
{
    clsHotel &h = m_hotel;
    const bool on = m_box[size_t(index)];
    switch (index) {
    case BoxSign:
        if (on) {
            m_signingShown = true;
            // Signing clears 免费 and 退单 but leaves 挂账 as it is; each cleared box runs its own
            // handling and refresh here.
            setBox(BoxFree, false);
            setBox(BoxRefund, false);
            h.BKZFMoney = 0;
        } else {
            m_signingShown = false;
            h.JSState.clear();
        }
        break;
    case BoxOnAccount:
        if (on) {
            setBox(BoxFree, false);
            setBox(BoxRefund, false);
            h.JSState = QStringLiteral("挂账");
            h.BKZFMoney = 0;
            // The on-account amount is the total less deposit, signed amount and voucher money:
            // total 500, deposit 200, signed 0, voucher 50 gives "250", which setOnAccountText
            // turns into GZMoney before BKZFMoney is recomputed below.
            setOnAccountText(HotelNumText(h.TotalPrice - h.YJMoney - h.QDMoney - h.DJQMoney));
            m_onAccountShown = true;
            h.BKZFMoney = h.SSMoney();
        } else {
            // Unticking 挂账 also unticks 退押金, which resets mbTYJ to 0 through its own handling.
            setBox(BoxDepositBack, false);
            h.JSState.clear();
            setOnAccountText(QStringLiteral("0"));
            m_onAccountShown = false;
            h.BKZFMoney = h.SSMoney();
        }
        break;
    case BoxFree:
        if (on) {
            setBox(BoxOnAccount, false);
            setBox(BoxRefund, false);
            // The inner handling of 退押金 sets mbTYJ and BKZFMoney from SSMoney, and its refresh
            // runs before JSState is set, so 退押金 is disabled until the outer refresh; BKZFMoney =
            // 0 below then replaces the inner value.
            setBox(BoxDepositBack, true);
            h.JSState = QStringLiteral("免费");
            h.SKMode = QStringLiteral("免费");
            h.BKZFMoney = 0;
        } else {
            setBox(BoxDepositBack, false);
            h.JSState.clear();
        }
        break;
    case BoxRefund:
        if (on) {
            setBox(BoxOnAccount, false);
            setBox(BoxFree, false);
            setBox(BoxDepositBack, true);
            h.JSState = QStringLiteral("退单");
            h.BKZFMoney = 0;
        } else {
            setBox(BoxDepositBack, false);
            h.JSState.clear();
        }
        break;
    case BoxDepositBack:
        h.mbTYJ = on ? 1 : 0;
        h.BKZFMoney = h.SSMoney();
        break;
    case BoxInvoice:
        h.InvoiceFlag = on ? QStringLiteral("是") : QStringLiteral("否");
        break;
    default:
        break;
    }
}

void HotelSettleBoxes::refresh()
{
    // 退押金 can be changed only while one of 挂账, 免费 or 退单 has set a settlement state.
    m_depositBackEnabled = !m_hotel.JSState.isEmpty();
    // The window fills its header from the copy first; the money items are cached afterwards so
    // that values it writes back are not lost.
    if (onRefresh)
        onRefresh();
    m_itemSS = m_hotel.SSMoney();
    m_itemBKZF = m_hotel.BKZFMoney;
    m_itemZL = m_hotel.GetZLMoney();
}

void HotelSettleBoxes::setOnAccountText(const QString &text)
{
    // Setting the text the box already holds returns early, so the window echoing the value back
    // does not recompute.
    if (text == m_gzText)
        return;
    m_gzText = text;
    clsHotel &h = m_hotel;
    h.GZMoney = lwconv::leadingNumber(text);
    // Amount to collect and amount paid both become total less deposit less on-account: 500 − 200
    // − 250 = 50. The change is recomputed only while the deposit is being refunded.
    const double due = h.TotalPrice - h.YJMoney - h.GZMoney;
    m_itemBKZF = due;
    m_itemSS = due;
    if (h.mbTYJ != 0)
        m_itemZL = h.GetZLMoney();
}

bool HotelSettleBoxes::confirmSigning(
    const QString &user, const QString &password, const QString &amountText,
    const std::function<bool(const QString &, const QString &, QString *)> &verify, QString *why)
{
    // Without a verify callback any signer is accepted; when verify refuses, the panel stays shown
    // and the amounts are untouched.
    if (verify && !verify(user, password, why))
        return false;
    m_signingShown = false;
    m_hotel.QDMoney = lwconv::leadingNumber(amountText);
    m_itemSS = m_hotel.SSMoney();
    m_itemZL = m_hotel.GetZLMoney();
    return true;
}

// The test reads the text before the key is applied: with a total of 300 and "350" already typed,
// any key comes back as 8, Backspace; otherwise only digits, "." and Backspace pass, and
// everything else becomes 0.
int HotelOnAccountKey(const QString &currentText, int key, double totalPrice)
{
    if (lwconv::leadingNumber(currentText) > totalPrice)
        return 8;
    if (key == 8)
        return key;
    if ((key >= '0' && key <= '9') || key == '.')
        return key;
    return 0;
}

// Checks run in order: mode, empty code, query, existence, usable flag, balance, password; the
// first failure decides. With no lookup callback the default row has queryOk false, which gives a
// silent refusal.
HotelCardCheck IsCanJZ(const QString &cardCode, const QString &skMode, double totalPrice,
                       const std::function<HotelCardLookup(const QString &)> &lookup,
                       const HotelAskPassword &askPassword)
{
    if (skMode != QStringLiteral("储值卡扣除"))
        return {true, {}};
    if (cardCode.isEmpty())
        return {false, QStringLiteral("储值卡扣除时，卡号不能为空！")};
    const HotelCardLookup row = lookup ? lookup(cardCode) : HotelCardLookup{};
    if (!row.queryOk)
        return {false, {}};
    if (!row.found)
        return {false, QStringLiteral("编号") + cardCode + QStringLiteral("不存在，请重新输入!")};
    if (row.card.useFlag != QStringLiteral("可用"))
        return {false, QStringLiteral("卡片处于不可用状态，不能结账！")};
    const double balance = lwconv::leadingNumber(row.card.totalJE);
    // Only a total above the balance refuses: balance 100 with total 100 passes.
    if (totalPrice > balance)
        return {false, QStringLiteral("卡内余额为[") + HotelNumText(balance) + QStringLiteral("]<当前消费金额[") +
                           HotelNumText(totalPrice) + QStringLiteral("]")};
    // The password is asked only when the card stores one; a cancelled dialog or a missing
    // callback refuses without a message.
    if (!row.card.storedPwd.isEmpty()) {
        const std::optional<QString> typed = askPassword ? askPassword() : std::nullopt;
        if (!typed)
            return {false, {}};
        if (*typed != mdlString::DecodePwd(row.card.storedPwd))
            return {false, QStringLiteral("密码不正确，请重新输入,无法结账!")};
    }
    return {true, {}};
}

}  // namespace mdlHotel
