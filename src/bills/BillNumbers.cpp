#include "bills/BillNumbers.h"

#include "core/SystemConv.h"

#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace mdlJxc {

BillNumberText ReadBillNumber(const QString &text)
{
    // The minus sign of a Chinese input method or a pasted text reads as the plain one.
    const QString t = lwconv::halfWidth(text).replace(QChar(0x2212), QLatin1Char('-')).trimmed();
    if (t.isEmpty())
        return {true, 0};
    // What a grid shows for a value that is no finite number; the reader below refuses these texts.
    static const QRegularExpression special(QStringLiteral(R"(^[+-]?(inf|infinity|nan)$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    if (special.match(t).hasMatch())
        return {true, std::numeric_limits<double>::infinity()};
    if (const auto v = lwconv::strictDecimal(t))
        return {true, *v};
    // A number too large for a double ("1e400") is still a number the user typed.
    static const QRegularExpression huge(QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)[eE][+-]?\d+$)"));
    if (huge.match(t).hasMatch())
        return {true, std::numeric_limits<double>::infinity()};
    return {false, 0};
}

QString BillNumberRefusal(const QString &where, const QString &caption, const QString &text, double limit)
{
    const BillNumberText n = ReadBillNumber(text);
    if (!n.isNumber)
        return QStringLiteral("%1【%2】输入的“%3”不是数字，请重新输入！").arg(where, caption, text.trimmed());
    return BillValueRefusal(where, caption, n.value, text.trimmed(), limit);
}

QString BillValueRefusal(const QString &where, const QString &caption, double value, const QString &shown, double limit)
{
    if (std::isfinite(value) && std::fabs(value) < limit)
        return {};
    return QStringLiteral("%1【%2】%3 超出了能保存的范围（绝对值小于 %4），请重新输入！")
        .arg(where, caption, shown, QString::number(limit, 'f', 0));
}

} // namespace mdlJxc
