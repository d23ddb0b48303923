/*
 * Widget-free control decisions of the record editor, each made only from a record type number, a
 * property type, a column key or cell text. No function keeps state, so the host may call them in
 * any order and as often as it needs.
 */
#include "records/editor/EditorEvents.h"

#include "core/SystemConv.h"

#include <QStringList>

namespace lweditor {

ObjectPicker ObjectPickerFor(int gridType)
{
    // Every bound is exclusive, so values such as 3000, 4000, 5000 or 7000 get no picker. The 4000
    // range runs up to 5000 and the next range starts above 5000.
    if (gridType > 2000 && gridType < 2999)
        return {2, 0};
    if (gridType > 3000 && gridType < 3999)
        return {3, 0};
    if (gridType > 4000 && gridType < 5000)
        return {0, 4247};
    if (gridType > 5000 && gridType < 7000)
        return {0, 5011};
    if (gridType > 7000 && gridType < 7999)
        return {7, 0};
    return {};
}

bool LineCellLocked(int gridType, int propType, int notInCheck, const QString &colKey, bool cancelIn)
{
    // In type 6091 every cell can be edited, whatever the other arguments are.
    if (gridType == 6091)
        return false;
    const QString k = colKey.toLower();
    // Property type 6 is tested before the lists below, so "code" is locked there even when
    // cancelIn is false.
    if (propType == 6) {
        static const QStringList open{QStringLiteral("amountex"), QStringLiteral("isstate"), QStringLiteral("memo"),
                                      QStringLiteral("delreason"), QStringLiteral("bjmoney")};
        return !open.contains(k);
    }
    static const QStringList asProposed{QStringLiteral("code"),   QStringLiteral("name"),        QStringLiteral("stepno"),
                                        QStringLiteral("clcode"), QStringLiteral("clname"),      QStringLiteral("xhtype"),
                                        QStringLiteral("authmanlist"), QStringLiteral("userlistsee")};
    if (asProposed.contains(k))
        return cancelIn;
    // These two columns can be edited only while notInCheck is not 0.
    if (k == QLatin1String("zscode") || k == QLatin1String("jycost"))
        return notInCheck == 0;
    return false;
}

std::vector<PopupEntry> LinesPopupEntries(int mode, int gridType)
{
    // Any mode other than 1 gets the lines-grid menu.
    if (mode == 1)
        return {{QStringLiteral("显示隐藏列"), 4}};
    std::vector<PopupEntry> entries{{QStringLiteral("插入"), 1124}, {QStringLiteral("删除"), 1126}, {QStringLiteral("显示隐藏列"), 3}};
    // The entry with id -4 is added only for type 5036.
    if (gridType == 5036)
        entries.push_back({QStringLiteral("自动盘点资产"), -4});
    return entries;
}

LinesPicker LinesPickerFor(int gridType, int propType)
{
    switch (gridType) {
    case 5003:
    case 5073:
    case 6003:
        return LinesPicker::Goods;
    case 5106:
    case 6026:
    case 6027:
    case 6038:
    case 6053:
    case 6073:
    case 6074:
        return LinesPicker::Assets;
    default:
        break;
    }
    // The record types listed above win over propType. For example 5003 with propType 7 still
    // picks Goods.
    if (propType == 6)
        return LinesPicker::Assets;
    if (propType == 7)
        return LinesPicker::Employees;
    return LinesPicker::Related;
}

QString AppendListName(const QString &list, const QString &name)
{
    const QString n = name.trimmed();
    // The list is always rebuilt from trimmed, non-empty names, so " a, ,b" comes back as "a,b"
    // even when no name is added.
    QStringList names = list.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (QString &s : names)
        s = s.trimmed();
    if (n.isEmpty() || names.contains(n))
        return names.join(QLatin1Char(','));
    names << n;
    return names.join(QLatin1Char(','));
}

QDate LineDateStart(const QString &cellText, const QDate &today)
{
    const std::optional<QDateTime> d = lwconv::dateFromText(cellText.trimmed());
    // Text that gives no valid date falls back to the day before today.
    QDate start = d && d->date().isValid() ? d->date() : today.addDays(-1);
    if (start == QDate(1901, 1, 1))
        start = today;
    return start;
}

} // namespace lweditor
