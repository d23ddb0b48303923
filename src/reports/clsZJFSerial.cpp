// The calculator's record-set side: loading an asset row (a card, a depreciation line or a report row)
// and writing the results back into the row's columns.
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "platform/db/Recordset.h"
#include "reports/clsZJF.h"

void clsZJF::Serial(bool load, Recordset &rs, QString *why)
{
    if (!load) {
        const std::pair<const char *, QVariant> out[] = {
            {"SYYears", SYYears}, {"SYMonths", SYMonths}, {"CurMonthZJVal", CurMonthZJVal},
            {"CurVal", CurVal},   {"LjZjVal", LjZjVal},   {"CurYearZJVal", CurYearZJVal},
        };
        for (const auto &[name, value] : out) {
            const QString column = QString::fromLatin1(name);
            if (!rs.HasField(column))
                continue;
            try {
                rs.Fields(column).SetValue(value);
            } catch (const std::exception &e) {
                // A column the record set cannot change is skipped; the others are still written.
                mdlFile::SaveErrorLog(QStringLiteral("clsZJF"), QStringLiteral("Serial"), column,
                                      QString::fromUtf8(e.what()));
            }
        }
        return;
    }
    // Each column stands by itself: one that is missing or unreadable leaves its field as it was.
    const auto text = [&rs](const char *name) -> std::optional<QString> {
        const QString column = QString::fromLatin1(name);
        if (!rs.HasField(column))
            return std::nullopt;
        return lwconv::fieldText(rs.Fields(column).Value());
    };
    if (const auto t = text("ID"))
        ID = lwconv::roundHalfEven(lwconv::leadingNumber(*t));
    if (const auto t = text("ZJType"))
        lwconv::assignWhole(ZJType, *t);
    if (const auto t = text("ZJMethod"))
        ZJMethod = *t;
    if (const auto t = text("UseYears"))
        UseYears = lwconv::leadingNumber(*t);
    if (const auto t = text("DelFlag"))
        if (const auto b = lwconv::boolOf(*t))
            DelFlag = *b;
    if (const auto t = text("BeginDate"))
        BeginDate = *t;
    if (const auto t = text("DelDate"))
        DelDate = *t;
    if (const auto t = text("OriginValue"))
        if (const auto v = lwconv::strictNumber(*t))
            OriginValue = *v;
    if (const auto t = text("EndValue"))
        EndValue = lwconv::leadingNumber(*t);
    if (const auto t = text("JRate"))
        JRate = lwconv::leadingNumber(*t);
    Calc(why);
}
