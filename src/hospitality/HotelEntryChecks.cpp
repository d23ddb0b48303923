#include "hospitality/HotelEntryChecks.h"

#include "bills/BillNumbers.h"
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

// The header's number boxes: their kind and the name the desk gives them when the form has none.
enum class NumberKind { Money, Whole, StayDays };
struct NumberColumn {
    const char *column;
    NumberKind kind;
    const char16_t *caption;
};
constexpr NumberColumn kNumberColumns[] = {
    {"yzdays", NumberKind::StayDays, u"预住天数"},   {"xzdays", NumberKind::StayDays, u"续住天数"},
    {"cuscount", NumberKind::Whole, u"人数"},        {"canhourjf", NumberKind::Whole, u"可按小时计费"},
    {"hourjf", NumberKind::Whole, u"按小时计费"},    {"autocancel", NumberKind::Whole, u"自动取消"},
    {"price", NumberKind::Money, u"单价"},           {"agio", NumberKind::Money, u"折扣"},
    {"yjmoney", NumberKind::Money, u"押金"},         {"skmoney", NumberKind::Money, u"收款金额"},
    {"totalprice", NumberKind::Money, u"应收金额"},  {"djqmoney", NumberKind::Money, u"代金券"},
    {"bkzfmoney", NumberKind::Money, u"卡支付"},     {"qdmoney", NumberKind::Money, u"签单金额"},
    {"minconsume", NumberKind::Money, u"最低消费"},  {"maxmans", NumberKind::Money, u"最多人数"},
    {"totalsumhk", NumberKind::Money, u"消费金额"},
};

const NumberColumn *numberColumn(const QString &column)
{
    const QString k = column.toLower();
    for (const NumberColumn &c : kNumberColumns)
        if (k == QLatin1String(c.column))
            return &c;
    return nullptr;
}

}  // namespace entrychecks

bool HotelIsNumberColumn(const QString &column)
{
    return entrychecks::numberColumn(column) != nullptr;
}

QString HotelTypedNumberRefusal(const QList<HotelTypedNumber> &typed, const std::function<QString(const QString &column)> &caption)
{
    using namespace entrychecks;
    for (const HotelTypedNumber &t : typed) {
        const NumberColumn *c = numberColumn(t.column);
        if (!c)
            continue;
        QString name = caption ? caption(t.column) : QString();
        if (name.isEmpty())
            name = QString::fromUtf16(c->caption);
        const QString text = t.text.trimmed();
        const mdlJxc::BillNumberText n = mdlJxc::ReadBillNumber(text);
        if (!n.isNumber)
            return QStringLiteral("【%1】输入的“%2”不是数字，请重新输入！").arg(name, text);
        switch (c->kind) {
        case NumberKind::StayDays:
            if (!(n.value >= 0 && n.value <= kHotelMaxStayDays))
                return QStringLiteral("【%1】必须在 0 到 %2 之间，输入了 %3，请重新输入！").arg(name).arg(kHotelMaxStayDays).arg(text);
            break;
        case NumberKind::Whole:
            if (!(std::fabs(n.value) < mdlJxc::kBillWholeLimit))
                return QStringLiteral("【%1】%2 超出了能保存的范围，请重新输入！").arg(name, text);
            break;
        case NumberKind::Money:
            if (!(std::fabs(n.value) < kHotelMoneyLimit))
                return QStringLiteral("【%1】%2 超出了金额能保存的范围（绝对值小于 1000000000000000），请重新输入！").arg(name, text);
            break;
        }
    }
    return {};
}

QString HotelLinesRefusal(int msgId, const QList<clsMtl *> &lines)
{
    using namespace entrychecks;
    if (!carriesLines(msgId))
        return {};
    int row = 0;
    for (const clsMtl *line : lines) {
        ++row;
        if (!line)
            continue;
        const QString why = lineRefusal(row, *line);
        if (!why.isEmpty())
            return why;
    }
    return {};
}

QString HotelEntryRefusal(int msgId, const clsHotel &h, const QList<clsMtl *> &lines, const QString &gzText)
{
    using namespace entrychecks;
    if (opensStay(msgId)) {
        if (h.CusCount < 1)
            return QStringLiteral("【人数】至少为1，输入了 %1，请重新输入！").arg(h.CusCount);
        if (h.YZDays < 0 || h.YZDays > kHotelMaxStayDays)
            return QStringLiteral("【预住天数】必须在 0 到 %1 之间，输入了 %2，请重新输入！").arg(kHotelMaxStayDays).arg(h.YZDays);
    }
    // The header's totals are made from the lines: a line that no column holds is named first.
    if (const QString why = HotelLinesRefusal(msgId, lines); !why.isEmpty())
        return why;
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
    if (msgId == 1166 && h.JSState == QStringLiteral("挂账")) {
        // What is refused is named as it stands in the box, not as a number read from its start.
        const mdlJxc::BillNumberText typed = mdlJxc::ReadBillNumber(gzText);
        if (!typed.isNumber)
            return QStringLiteral("【挂账金额】输入的“%1”不是数字，请重新输入！").arg(gzText.trimmed());
        const double gz = typed.value;
        if (!std::isfinite(gz) || std::fabs(gz) >= kHotelMoneyLimit)
            return QStringLiteral("【挂账金额】%1 超出了金额能保存的范围（绝对值小于 1000000000000000），请重新输入！").arg(gzText.trimmed());
        // More on account than the bill leaves to pay would turn the settlement's own figures negative. Nothing
        // on account (an empty box where the deposit covers the bill) exceeds nothing: the save asks for an
        // amount above 0 instead of naming an empty text.
        const double owed = h.TotalPrice - (h.mbTYJ == 1 ? 0.0 : h.YJMoney) - h.QDMoney - h.DJQMoney;
        if (gz > 0 && gz > owed + 0.005)
            return QStringLiteral("【挂账金额】%1 超过了应付的 %2，请重新输入！").arg(gzText.trimmed(), HotelNumText(owed));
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
