#include "hospitality/HotelEntryChecks.h"

#include "core/SystemConv.h"
#include "goods/clsMtl.h"
#include "hospitality/clsHotel.h"
#include "platform/db/Recordset.h"

#include <cmath>

namespace mdlHotel {

namespace entrychecks {

bool opensStay(int msgId)
{
    return msgId == 1162 || msgId == 1163 || msgId == 1173; // opening, booking, changing the guest's details
}

bool carriesLines(int msgId)
{
    return msgId == 1164 || msgId == 1166 || msgId == 1180; // adding consumption, checkout, quick consumption
}

QString moneyText(double v)
{
    return QString::number(v, 'g', 17);
}

// An amount the money column holds; `mayBeNegative` false also refuses what is below 0.
QString moneyRefusal(const QString &caption, double v, bool mayBeNegative)
{
    if (!std::isfinite(v) || std::fabs(v) >= kHotelMoneyLimit)
        return QStringLiteral("【%1】%2 超出了金额能保存的范围（绝对值小于 1000000000000000），请重新输入！").arg(caption, moneyText(v));
    if (!mayBeNegative && v < 0)
        return QStringLiteral("【%1】不能小于0，输入了 %2，请重新输入！").arg(caption, moneyText(v));
    return {};
}

QString lineRefusal(int row, const clsMtl &line)
{
    // A refund line carries the refunded quantity as a negative one; any other line counts what was consumed.
    const bool refund = line.Remark == QStringLiteral("退单");
    const QString who = QStringLiteral("第%1行（%2）").arg(row).arg(line.name.isEmpty() ? line.Code : line.name);
    const double amount = line.Amount();
    const double price = line.Price();
    if (!std::isfinite(amount) || std::fabs(amount) >= kHotelMoneyLimit)
        return who + QStringLiteral("的【数量】%1 超出了能保存的范围，请重新输入！").arg(moneyText(amount));
    if (amount < 0 && !refund)
        return who + QStringLiteral("的【数量】不能小于0，输入了 %1；退回请用“消费退单”！").arg(moneyText(amount));
    if (!std::isfinite(price) || std::fabs(price) >= kHotelMoneyLimit)
        return who + QStringLiteral("的【单价】%1 超出了金额能保存的范围，请重新输入！").arg(moneyText(price));
    if (price < 0)
        return who + QStringLiteral("的【单价】不能小于0，输入了 %1，请重新输入！").arg(moneyText(price));
    if (std::fabs(amount * price) >= kHotelMoneyLimit || std::fabs(amount * line.OriginPrice()) >= kHotelMoneyLimit)
        return who + QStringLiteral("的金额（数量×单价）超出了金额能保存的范围，请重新输入！");
    return {};
}

}  // namespace entrychecks

QString HotelEntryRefusal(int msgId, const clsHotel &h, const QList<clsMtl *> &lines, const QString &gzText)
{
    using namespace entrychecks;
    if (opensStay(msgId)) {
        if (h.CusCount < 1)
            return QStringLiteral("【人数】至少为1，输入了 %1，请重新输入！").arg(h.CusCount);
        if (h.YZDays < 0 || h.YZDays > kHotelMaxStayDays)
            return QStringLiteral("【预住天数】必须在 0 到 %1 之间，输入了 %2，请重新输入！").arg(kHotelMaxStayDays).arg(h.YZDays);
    }
    const struct {
        const char16_t *caption;
        double value;
        bool mayBeNegative;
    } amounts[] = {
        {u"单价", h.Price, false},        {u"原价", h.OriginPrice, false}, {u"押金", h.YJMoney, false},
        {u"收款金额", h.SKMoney, false},  {u"代金券", h.DJQMoney, false},  {u"签单金额", h.QDMoney, false},
        // What is paid now follows what is left to pay: below 0 when the deposit exceeds the bill (handed back).
        {u"卡支付", h.BKZFMoney, true},   {u"最低消费", h.MinConsume, false}, {u"消费金额", h.TotalSumHK, true},
        {u"应收金额", h.TotalPrice, true},
    };
    for (const auto &a : amounts) {
        const QString why = moneyRefusal(QString::fromUtf16(a.caption), a.value, a.mayBeNegative);
        if (!why.isEmpty())
            return why;
    }
    if (carriesLines(msgId)) {
        int row = 0;
        for (const clsMtl *line : lines) {
            ++row;
            if (!line)
                continue;
            const QString why = lineRefusal(row, *line);
            if (!why.isEmpty())
                return why;
        }
    }
    if (msgId == 1166 && h.JSState == QStringLiteral("挂账")) {
        const double gz = lwconv::leadingNumber(gzText);
        const QString why = moneyRefusal(QStringLiteral("挂账金额"), gz, true);
        if (!why.isEmpty())
            return why;
        // More on account than the bill leaves to pay would turn the settlement's own figures negative.
        const double owed = h.TotalPrice - (h.mbTYJ == 1 ? 0.0 : h.YJMoney) - h.QDMoney - h.DJQMoney;
        if (gz > owed + 0.005)
            return QStringLiteral("【挂账金额】%1 超过了应付的 %2，请重新输入！").arg(HotelNumText(gz), HotelNumText(owed));
    }
    return {};
}

QString HotelTextLengthRefusal(const clsHotel &h, Recordset &rs, const std::function<QString(const QString &column)> &caption)
{
    const int count = rs.FieldCount();
    for (int i = 0; i < count; ++i) {
        Field f = rs.Fields(i);
        const int size = f.DefinedSize();
        if (size <= 0)
            continue;
        const HotelColumn *c = FindHotelColumn(f.Name().toLower());
        if (!c || (c->move != HotelMove::Both && c->move != HotelMove::Write))
            continue;
        const auto member = std::get_if<QString clsHotel::*>(&c->member);
        if (!member)
            continue;
        const QString &text = h.*(*member);
        if (text.size() <= size)
            continue;
        QString name = caption ? caption(f.Name()) : QString();
        if (name.isEmpty())
            name = f.Name();
        return QStringLiteral("【%1】最多 %2 个字符，输入了 %3 个，请缩短后再保存！").arg(name).arg(size).arg(text.size());
    }
    return {};
}

}  // namespace mdlHotel
