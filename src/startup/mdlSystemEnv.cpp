/*
 * Answers questions about the running system from Qt's system information and fills the font
 * choosers of dialogs. GetWinVer and GetWinVerName read the current version on Windows and pass it
 * into the version table of WinVerNumber and WinVerName as platform id 2; elsewhere they give 0
 * and the distribution's name. The combo fillers only append, so filling one combo twice doubles
 * its items.
 */
#include "startup/mdlSystemEnv.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QOperatingSystemVersion>
#include <QSysInfo>

namespace mdlSystem {

bool IsWow64()
{
#if defined(Q_OS_WIN)
    // Both must hold: an i386 build running on an x86_64 processor.
    return QSysInfo::buildCpuArchitecture() == QLatin1String("i386")
        && QSysInfo::currentCpuArchitecture() == QLatin1String("x86_64");
#else
    return false;
#endif
}

int WinVerNumber(int platformId, int major, int minor)
{
    Q_UNUSED(minor);
    // Platform 1 gives 1 whatever the versions; platform 2 gives its major, e.g. (2, 6, 1) -> 6;
    // `minor` never changes the result.
    if (platformId == 1)
        return 1;
    if (platformId == 2)
        return major;
    return 0;
}

QString WinVerName(int platformId, int major, int minor)
{
    if (platformId == 1) {
        switch (minor) {
        case 0: return QStringLiteral("Windows 95");
        case 10: return QStringLiteral("Windows 98");
        case 90: return QStringLiteral("Windows Mellinnium");
        default: return {};
        }
    }
    // Ids other than 1 and 2 give "Failed", while an unlisted version under id 1 or 2 gives an
    // empty name.
    if (platformId != 2)
        return QStringLiteral("Failed");
    switch (major) {
    case 3: return QStringLiteral("Windows NT 3.51");
    case 4: return QStringLiteral("Windows NT 4.0");
    case 5:
        switch (minor) {
        case 0: return QStringLiteral("Windows 2000");
        case 1: return QStringLiteral("Windows XP");
        case 2: return QStringLiteral("Windows 2003");
        default: return {};
        }
    case 6:
        switch (minor) {
        case 1: return QStringLiteral("Windows 7");
        case 2: return QStringLiteral("Windows 8");
        // Minor 0 and any minor other than 1 or 2 land here, so (2, 6, 3) also reads as "Windows
        // Vista".
        default: return QStringLiteral("Windows Vista");
        }
    default: return {};
    }
}

int GetWinVer()
{
#if defined(Q_OS_WIN)
    const auto v = QOperatingSystemVersion::current();
    // The id is always 2, so the 95-family entries of the table are never reached from here.
    return WinVerNumber(2, v.majorVersion(), v.minorVersion());
#else
    return 0;
#endif
}

QString GetWinVerName()
{
#if defined(Q_OS_WIN)
    const auto v = QOperatingSystemVersion::current();
    return WinVerName(2, v.majorVersion(), v.minorVersion());
#else
    const QString name = QSysInfo::prettyProductName();
    return name.isEmpty() ? QStringLiteral("Failed") : name;
#endif
}

void InitFontNameCmb(QComboBox *combo)
{
    if (!combo)
        return;
    const QStringList families = QFontDatabase::families();
    for (const QString &family : families)
        combo->addItem(family);
    // An editable combo shows the text even if no such family is installed; a plain one searches
    // for it, and findText's -1 leaves nothing selected.
    if (combo->isEditable()) {
        combo->setEditText(QStringLiteral("宋体"));
    } else {
        const int at = combo->findText(QStringLiteral("宋体"));
        combo->setCurrentIndex(at);
    }
}

void InitFontSizeCmb(QComboBox *combo)
{
    if (!combo)
        return;
    struct SizeName {
        const char16_t *name;
        int quarterPoints;
    };
    static const SizeName kNamed[] = {
        {u"初号", 168}, {u"小初", 144}, {u"一号", 105}, {u"小一", 96}, {u"二号", 87}, {u"小二", 72},
        {u"三号", 63}, {u"小三", 60}, {u"四号", 57}, {u"小四", 48}, {u"五号", 42}, {u"小五", 36},
        {u"六号", 30}, {u"小六", 27}, {u"8", 32}, {u"9", 36},
    };
    for (const SizeName &s : kNamed)
        combo->addItem(QString::fromUtf16(s.name), s.quarterPoints);
    // Fourteen sizes, 10 to 36 in steps of 2, each stored times four (12 -> 48).
    for (int pt = 10; pt <= 36; pt += 2)
        combo->addItem(QString::number(pt), pt * 4);
    // Index 11 is the twelfth named entry, "小五" with data 36.
    combo->setCurrentIndex(11);
}

} // namespace mdlSystem
