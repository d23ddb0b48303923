#pragma once
// The settlement of a checkout without its window: the six settlement boxes (签单, 挂账, 免费, 退单, 退押金,
// 开发票) with what each does to the working copy, the signing panel, the on-account amount and its key filter,
// and the stored-value card test `IsCanJZ`. The checkout window shows this state and forwards its clicks.
//
// Boxes 1 to 3 are exclusive (ticking one unticks the other two); ticking 免费 or 退单 ticks 退押金 too;
// 退押金 can be changed only while a settlement state is set. Changing a box from inside the handling of
// another runs that box's handling completely (steps and refresh) before going on; setting the value a box
// already has runs nothing.
// Threading: UI thread (the callbacks run synchronously). Errors: refusals come back as messages.
#include "hospitality/clsHotel.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace mdlHotel {

enum SettleBox { BoxSign = 0, BoxOnAccount = 1, BoxFree = 2, BoxRefund = 3, BoxDepositBack = 4, BoxInvoice = 5 };

class HotelSettleBoxes {
public:
    explicit HotelSettleBoxes(clsHotel &hotel) : m_hotel(hotel) {}

    // Called after every box handling, once the working copy holds the new values: the window fills its
    // header controls from the copy (keeping Custom1..4) before the money items are set.
    std::function<void()> onRefresh;

    bool box(int index) const { return m_box.at(size_t(index)); }
    bool boxEnabled(int index) const { return index != BoxDepositBack || m_depositBackEnabled; }
    void setBox(int index, bool ticked);

    bool signingShown() const { return m_signingShown; }
    bool onAccountShown() const { return m_onAccountShown; }
    QString onAccountText() const { return m_gzText; }
    // The text of the on-account box changed (typed or set).
    void setOnAccountText(const QString &text);

    // The money items of the header: amount to collect, amount paid, change (as last computed).
    double itemSSMoney() const { return m_itemSS; }
    double itemBKZFMoney() const { return m_itemBKZF; }
    double itemZLMoney() const { return m_itemZL; }

    // The signing panel's OK: the signer (empty = the user logged in) and password are checked first by
    // `verify`; on success the panel closes and the signed amount is taken. False with *why when refused.
    bool confirmSigning(const QString &user, const QString &password, const QString &amountText,
                        const std::function<bool(const QString &user, const QString &password, QString *why)> &verify,
                        QString *why);
    void cancelSigning() { m_signingShown = false; }

private:
    void handle(int index);
    void refresh();

    clsHotel &m_hotel;
    std::array<bool, 6> m_box{};
    bool m_depositBackEnabled = false;
    bool m_signingShown = false;
    bool m_onAccountShown = false;
    QString m_gzText = QStringLiteral("0");
    double m_itemSS = 0;
    double m_itemBKZF = 0;
    double m_itemZL = 0;
};

// The key filter of the on-account box: the key to pass on (8 = Backspace replaces any key once the amount
// already exceeds the bill; 0 = discarded). Digits, "." and Backspace pass.
int HotelOnAccountKey(const QString &currentText, int key, double totalPrice);

// The member card row the card test reads.
struct HotelCard {
    QString useFlag;   // "可用" when the card may be used
    QString totalJE;   // stored value left, as text
    QString storedPwd; // the password in its stored (encoded) form
};

// Outcome of asking for the card password: the typed text, or nullopt when the dialog was cancelled.
using HotelAskPassword = std::function<std::optional<QString>()>;
// The card's row by code: nullopt when the query failed, a row-less answer as `found` false.
struct HotelCardLookup {
    bool queryOk = false;
    bool found = false;
    HotelCard card;
};

struct HotelCardCheck {
    bool ok = false;
    QString message;  // the warning to show; empty for a silent refusal (query failed, dialog cancelled)
};

// The stored-value card test of a checkout. Any settlement mode other than "储值卡扣除" passes unread. The
// password is compared with the stored one decoded (cards store it encoded).
HotelCardCheck IsCanJZ(const QString &cardCode, const QString &skMode, double totalPrice,
                       const std::function<HotelCardLookup(const QString &code)> &lookup,
                       const HotelAskPassword &askPassword);

}  // namespace mdlHotel
