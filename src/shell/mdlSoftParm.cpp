#include "shell/mdlSoftParm.h"

#include <QCoreApplication>

int gSoftID = 35;
QString gSoftBrand;
QString gSoftCorpName;
QString gSoftCorpFolder;
QString gSoftParmCaption;
int gSoftNoBom = 1;
int gSoftEditionFlag = 1;

namespace mdlSoftParm {

namespace {
// Our edition name; the product's SoftParm row may replace it during start-up.
const char16_t kEditionName[] = u"固定资产管理系统";
}

void InitSoftIdentity()
{
    gSoftNoBom = 1;
    gSoftBrand = QStringLiteral("Korvane");
    gSoftCorpName = QStringLiteral("Korvane软件");
    gSoftCorpFolder = QStringLiteral("Korvane软件");
    gSoftParmCaption = QString::fromUtf16(kEditionName);
    gSoftEditionFlag = 1;
    gSoftID = 35;
    if (QCoreApplication::instance())
        QCoreApplication::setApplicationName(AppTitle());
}

QString AppTitle()
{
    return gSoftBrand + gSoftParmCaption;
}

} // namespace mdlSoftParm

namespace mdlSoftParm {

QString VersionText(int major, int minor, int revision)
{
    return QString::number(major) + QLatin1Char('.') + QString::number(minor) + QLatin1Char('.')
           + QString::number(revision);
}

} // namespace mdlSoftParm
