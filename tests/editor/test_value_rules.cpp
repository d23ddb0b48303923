// The linked asset values (quantity, price, original value, residual rate and value) with their worked
// numbers, and the numbering of new records' codes.
#include "records/editor/EditorCodes.h"
#include "reports/ZJFFields.h"
#include "reports/clsZJF.h"

#include <QMap>

#include <gtest/gtest.h>

namespace {

class MapFields : public IZJFFields {
public:
    QMap<QString, QString> values;
    bool HasField(const QString &name) const override { return values.contains(name); }
    QString FieldText(const QString &name) const override { return values.value(name); }
    void SetFieldText(const QString &name, const QString &text) override { values[name] = text; }
};

TEST(AssetValues, SettersKeepTheLinkedValuesConsistent)
{
    enum Setter { Origin, End, Rate, Qty, Price };
    struct Case {
        const char *name;
        QMap<QString, QString> form;
        Setter setter;
        double value;
        QMap<QString, QString> expect;
    } cases[] = {
        {"quantity then price give cost and residual",
         {{"Amount", "3"}, {"Price", "0"}, {"OriginValue", "0"}, {"JRate", "4"}, {"EndValue", "0"}},
         Price, 1200, {{"OriginValue", "3600"}, {"EndValue", "144"}}},
        {"price then quantity", {{"Amount", "0"}, {"Price", "1200"}, {"JRate", "4"}, {"OriginValue", "0"}, {"EndValue", "0"}},
         Qty, 3, {{"OriginValue", "3600"}, {"EndValue", "144"}}},
        {"cost and rate give residual", {{"OriginValue", "0"}, {"JRate", "5"}, {"EndValue", "0"}}, Origin, 10000,
         {{"EndValue", "500"}}},
        {"residual gives rate", {{"OriginValue", "10000"}, {"JRate", "5"}, {"EndValue", "500"}}, End, 800,
         {{"JRate", "8"}}},
        {"residual with no cost keeps the rate", {{"OriginValue", "0"}, {"JRate", "5"}, {"EndValue", "0"}}, End, 800,
         {{"JRate", "5"}, {"EndValue", "800"}}},
        {"rate gives residual", {{"OriginValue", "3600"}, {"JRate", "0"}, {"EndValue", "0"}}, Rate, 4,
         {{"EndValue", "144"}}},
        {"no rate field: residual becomes 0", {{"Amount", "2"}, {"Price", "0"}, {"OriginValue", "9"}, {"EndValue", "7"}},
         Price, 50, {{"OriginValue", "100"}, {"EndValue", "0"}}},
        {"text that is no number reads as 0", {{"Amount", "abc"}, {"Price", "0"}, {"OriginValue", "5"}}, Price, 10,
         {{"OriginValue", "0"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        MapFields f;
        f.values = c.form;
        clsZJF z;
        z.SerialControls(f, false);
        switch (c.setter) {
        case Origin: z.SetOriginValue(c.value); break;
        case End: z.SetEndValue(c.value); break;
        case Rate: z.SetJRate(c.value); break;
        case Qty: z.SetAmount(c.value); break;
        case Price: z.SetPrice(c.value); break;
        }
        z.SerialControls(f, true);
        for (auto it = c.expect.begin(); it != c.expect.end(); ++it)
            EXPECT_EQ(f.values.value(it.key()), it.value()) << it.key().toStdString();
        // Fields the form lacks are never added.
        for (auto it = f.values.begin(); it != f.values.end(); ++it)
            EXPECT_TRUE(c.form.contains(it.key())) << it.key().toStdString();
    }
}

TEST(RecordCodes, FormatPrefixDateAndSerial)
{
    const QDate d(2026, 3, 9);
    struct Case {
        const char *prefix, *format, *existing, *expect;
    } cases[] = {
        {"ZC", "yyyymm0000", "", "ZC2026030001"},
        {"ZC", "yyyymm0000", "ZC2026030041", "ZC2026030042"},
        {"ZC", "yyyymm0000", "ZC202603004x", "ZC2026030001"},   // not a serial of this stem
        {"ZC", "yyyymm0000", "ZC2026020099", "ZC2026030001"},   // another month starts again
        {"WX", "yyyymmdd000", "WX20260309007", "WX20260309008"},
        {"", "00000000", "00000123", "00000124"},
        {"A", "", "A0009", "A0010"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expect);
        const lweditor::CodePattern p = lweditor::ParseCodeFormat(QString::fromLatin1(c.prefix), QString::fromLatin1(c.format), d);
        const int last = std::max(0, lweditor::SerialOfCode(p, QString::fromLatin1(c.existing)));
        EXPECT_EQ(lweditor::CodeText(p, last + 1), QString::fromLatin1(c.expect));
    }
}

} // namespace
