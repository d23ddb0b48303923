#include "reports/clsZJF.h"

#include "core/SystemConv.h"
#include "reports/ZJFFields.h"

namespace {

// Plain decimal text of a value, unrounded (the form shows what the calculator holds).
QString zjfNumberText(double v)
{
    if (v == 0)
        return QStringLiteral("0");
    return QString::number(v, 'g', 15);
}

} // namespace

void clsZJF::SerialControls(IZJFFields &fields, bool toFields)
{
    struct Link {
        const char *name;
        double clsZJF::*member;
    };
    static const Link links[] = {
        {"OriginValue", &clsZJF::OriginValue}, {"EndValue", &clsZJF::EndValue}, {"JRate", &clsZJF::JRate},
        {"Amount", &clsZJF::Amount},           {"Price", &clsZJF::Price},
    };
    for (const Link &l : links) {
        const QString name = QString::fromLatin1(l.name);
        if (!fields.HasField(name))
            continue;
        if (toFields)
            fields.SetFieldText(name, zjfNumberText(this->*l.member));
        else
            this->*l.member = lwconv::leadingNumber(fields.FieldText(name));
    }
}

void clsZJF::SetOriginValue(double value)
{
    OriginValue = value;
    if (OriginValue != 0)
        EndValue = OriginValue * JRate / 100;
}

void clsZJF::SetEndValue(double value)
{
    EndValue = value;
    if (OriginValue != 0)
        JRate = EndValue * 100 / OriginValue;
}

void clsZJF::SetJRate(double value)
{
    JRate = value;
    EndValue = JRate / 100 * OriginValue;
}

void clsZJF::SetAmount(double value)
{
    Amount = value;
    OriginValue = Amount * Price;
    EndValue = JRate / 100 * OriginValue;
}

void clsZJF::SetPrice(double value)
{
    Price = value;
    OriginValue = Price * Amount;
    EndValue = JRate / 100 * OriginValue;
}
