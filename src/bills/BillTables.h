#pragma once
// The header and line tables of a bill type: the type number alone decides, never the configuration.
// Kept free of every other header of the program so that the definitions tests (built without the system
// library) check the shipped rows with the same rule.
// Threading: pure functions, any thread. Errors: none; a type without tables gives the empty text.
#include <QString>

namespace mdlJxc {

// The header table of a bill type; empty for 20 and 60.
inline QString GetOrderTableName(int orderType)
{
    if (orderType < 20)
        return QStringLiteral("JXC_Order");
    if (orderType > 20 && orderType < 60)
        return QStringLiteral("JXC_IOCK");
    if (orderType > 60) {
        switch (orderType) {
        case 101: return QStringLiteral("JXC_SQD");
        case 4701: return QStringLiteral("SC_JHD");
        case 4702: return QStringLiteral("SC_JGD");
        case 4703: return QStringLiteral("SC_FYD");
        case 4704: return QStringLiteral("SC_YSD");
        case 5101: return QStringLiteral("CW_Cert");
        default: return QStringLiteral("JXC_SFB");
        }
    }
    return QString();
}

// The line table of a bill type; empty for 20, 60 and the production plan 4701, which has no lines.
inline QString GetOrderPropTableName(int orderType)
{
    if (orderType < 20)
        return QStringLiteral("JXC_OrderCJB");
    if (orderType > 20 && orderType < 60)
        return QStringLiteral("JXC_IOCKCJB");
    if (orderType > 60) {
        switch (orderType) {
        case 101: return QStringLiteral("JXC_SQDetail");
        case 4701: return QString();
        case 4702: return QStringLiteral("SC_JGDetail");
        case 4703: return QStringLiteral("SC_FYDetail");
        case 4704: return QStringLiteral("SC_YSDetail");
        case 5101: return QStringLiteral("CW_CertDetail");
        default: return QStringLiteral("JXC_SFDetail");
        }
    }
    return QString();
}

} // namespace mdlJxc
