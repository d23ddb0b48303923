/*
 * Keeps the eleven hotel billing settings. A fixed table gives each element its default, caption
 * and kind, and HotelJFCheck validates a text by that kind. LoadHotelJFSet reads each stored
 * setting and falls back to the default when the setting is missing or fails the check. Other code
 * reads the loaded texts through gHotelJFSet, so HotelCleaningMinutes sees only empty texts until
 * LoadHotelJFSet has run.
 */
#include "hospitality/HotelBilling.h"

#include "core/SystemConv.h"
#include "core/mdlReg.h"

#include <QRegularExpression>

namespace mdlHotel {

QStringList gHotelJFSet = QStringList(kHotelJFCount, QString());

namespace {

enum class Kind { Time, Minutes, Hours, Free };

struct Element {
    const char *dft;
    const char *caption;
    Kind kind;
};

// Indexed by element number. The kind picks the rule HotelJFCheck applies, and the two Free rows
// accept any text.
const Element kElements[kHotelJFCount] = {
    {"06:00", "凌晨几点后入住算新一天", Kind::Time},
    {"12:00", "几点后退房加收半天", Kind::Time},
    {"18:00", "几点后退房加收全天", Kind::Time},
    {"30", "以上时间的宽限分钟", Kind::Minutes},
    {"1", "钟点房最少计费小时", Kind::Hours},
    {"5", "钟点房超过几小时算全天", Kind::Hours},
    {"00:00", "钟点房几点后算全天", Kind::Time},
    {"5", "钟点计费的宽限分钟", Kind::Minutes},
    {"20", "退房后清洁分钟", Kind::Minutes},
    {"", "", Kind::Free},
    {"", "", Kind::Free},
};

}  // namespace

QString HotelJFDefault(int index)
{
    return index >= 0 && index < kHotelJFCount ? QString::fromUtf8(kElements[index].dft) : QString();
}

QString HotelJFCaption(int index)
{
    return index >= 0 && index < kHotelJFCount ? QString::fromUtf8(kElements[index].caption) : QString();
}

QString HotelJFSettingName(int index)
{
    return QStringLiteral("HotelJFSet") + QString::number(index);
}

std::optional<QString> HotelJFCheck(int index, const QString &text)
{
    if (index < 0 || index >= kHotelJFCount)
        return QStringLiteral("没有第%1项计费设置").arg(index);
    const QString t = text.trimmed();
    const QString name = QStringLiteral("【") + HotelJFCaption(index) + QStringLiteral("】");
    switch (kElements[index].kind) {
    case Kind::Time: {
        // Hours take one or two digits and minutes exactly two: "7:05" and "23:59" pass, while
        // "7:5" and "24:00" fail.
        static const QRegularExpression re(QStringLiteral("^([01]?[0-9]|2[0-3]):([0-5][0-9])$"));
        if (!re.match(t).hasMatch())
            return name + QStringLiteral("必须是 00:00 到 23:59 之间的时间（时:分），“") + text + QStringLiteral("”不是有效的时间！");
        return std::nullopt;
    }
    case Kind::Minutes:
    case Kind::Hours: {
        // Up to five digits with no sign, so "-1" and "100000" both fail.
        static const QRegularExpression re(QStringLiteral("^[0-9]{1,5}$"));
        if (!re.match(t).hasMatch())
            return name + QStringLiteral("必须是不小于0的整数，“") + text + QStringLiteral("”不是有效的数字！");
        return std::nullopt;
    }
    case Kind::Free:
        return std::nullopt;
    }
    return std::nullopt;
}

void LoadHotelJFSet()
{
    QStringList list;
    for (int i = 0; i < kHotelJFCount; ++i) {
        QString v = mdlReg::GetRegSetting(HotelJFSettingName(i), HotelJFDefault(i)).toString().trimmed();
        // The stored text is trimmed before the check, so surrounding spaces alone never cause a
        // fallback to the default.
        if (HotelJFCheck(i, v))
            v = HotelJFDefault(i);
        list << v;
    }
    gHotelJFSet = list;
}

int HotelCleaningMinutes()
{
    return lwconv::leadingLongOrZero(gHotelJFSet.value(8));
}

}  // namespace mdlHotel
