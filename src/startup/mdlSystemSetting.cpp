#include "startup/mdlSystemSetting.h"

#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "shell/mdlSoftParm.h"
#include "startup/StartupConv.h"
#include "startup/mdlSystemEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPrinterInfo>

int gRemindMinutes = 0;
int gShowRemind = 0;
int gShowRemindMinutesFlag = 0;
int gShowSysIcon = 0;
int gKeyDownAppend = 0;
int gKeyEnter = 0;
int gSkinType = 0;
int gSkinFile = 0;
QString gSkinColor;
QString gSkinFontSize;
QString gSysFontSize;
int gSkinSaveToolBar = 0;
int gVisualTheme = 0;
int gShowIconSize = 0;
QString gDftPathWork;
QString gDftPathPhoto;
QString gDftPathMtl;
QString gDftPathOutput;
QString gDftPathBackup;
QString gDftPathLog;
QString gDftPathRpt;
int gShowHideRpt = 0;
int gPrintByType = 0;
int gPrintAfter = 0;
QString gPrinterDftNamePre;
QString gPrinterDftNameAfter;
int gAutoLog = 0;
QString gDftCK;
QString gCurDept;
int gAutoCKTip = 0;
int gAutoCalcCMtlAmount = 0;
int gDftPriceType = 0;
int gUseFZUnit = 0;
int gImgBrowMode = 0;

namespace mdlSystem {

namespace {

// The stored text of a setting, or the default as text.
QString settingText(const QString &name, const QVariant &dft)
{
    try {
        return lwconv::fieldText(mdlReg::GetRegSetting(name, dft));
    } catch (const std::exception &) {
        return dft.toString();
    }
}

void readWhole(int &target, const QString &name, const QVariant &dft)
{
    lwconv::assignWhole(target, settingText(name, dft));
}

void readNumber(int &target, const QString &name, const QVariant &dft)
{
    target = lwconv::leadingLong(settingText(name, dft));
}

bool folderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The platform's create-folder service makes one level only: a missing parent makes it fail.
void createOneLevel(const QString &path)
{
    if (path.isEmpty() || folderExists(path))
        return;
    const QFileInfo info(path);
    if (!QFileInfo(info.absolutePath()).isDir())
        return;
    QDir().mkdir(path);
}

} // namespace

QString DefaultPrinterName()
{
    // Asking the print system needs a GUI application; without one there is no default printer.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    return QPrinterInfo::defaultPrinterName();
}

void LoadSysSetting()
{
    const QString sid = QString::number(gSoftID);

    // 1. Reminders, keys, skin.
    readWhole(gRemindMinutes, QStringLiteral("RemindMinutes") + sid, 10);
    readWhole(gShowRemind, QStringLiteral("ShowRemind") + sid, 0);
    readWhole(gShowRemindMinutesFlag, QStringLiteral("ShowRemindMinutesFlag") + sid, 0);
    readWhole(gShowSysIcon, QStringLiteral("ShowSysIcon"), 1);
    readWhole(gKeyDownAppend, QStringLiteral("KeyDownAppend"), 0);
    readWhole(gKeyEnter, QStringLiteral("KeyEnter"), 0);
    readWhole(gSkinType, QStringLiteral("SkinType"), IsWow64() ? 2 : 0);
    readWhole(gSkinFile, QStringLiteral("SkinFile"), 1);
    gSkinColor = settingText(QStringLiteral("SkinColor"), QStringLiteral("Blue"));
    gSkinFontSize = settingText(QStringLiteral("SkinFontSize"), QStringLiteral("NormalSize"));
    gSysFontSize = settingText(QStringLiteral("SysFontSize"), QStringLiteral("NormalSize"));
    readWhole(gSkinSaveToolBar, QStringLiteral("SkinSaveToolBar"), QStringLiteral("0"));
    readWhole(gVisualTheme, QStringLiteral("VisualTheme"), 2);
    readWhole(gShowIconSize, QStringLiteral("ShowIconSize"), 1);

    // 2. Folders. The company and work folders sit below the drive root (the user's home folder).
    const QString drive = mdlFile::DriveRoot();
    const QString corpDefault = mdlFile::JoinPath(drive, gSoftCorpName);
    const QString title = mdlSoftParm::AppTitle();
    const QString corp = settingText(QStringLiteral("DftPathCorp"), corpDefault);
    if (!folderExists(corp)) {
        createOneLevel(corp);
        // The company folder was gone: keep the work folder the user moved to.
        if (folderExists(gDftPathWork))
            mdlReg::SetRegSetting(QStringLiteral("DftPathWork"), gDftPathWork);
    }
    createOneLevel(corpDefault);

    gDftPathWork = settingText(QStringLiteral("DftPathWork"), mdlFile::JoinPath(corpDefault, title));
    createOneLevel(gDftPathWork);
    createOneLevel(mdlFile::JoinPath(gDftPathWork, QStringLiteral("Data")));

    gDftPathPhoto = settingText(QStringLiteral("DftPathPhoto"), mdlFile::JoinPath(gDftPathWork, QStringLiteral("Image")));
    createOneLevel(gDftPathPhoto);
    gDftPathMtl = settingText(QStringLiteral("DftPathMtl"), mdlFile::JoinPath(gDftPathWork, QStringLiteral("Price")));
    createOneLevel(gDftPathMtl);
    gDftPathOutput = settingText(QStringLiteral("DftPathOutput"), mdlFile::JoinPath(gDftPathWork, QStringLiteral("Output")));
    createOneLevel(gDftPathOutput);
    gDftPathBackup = settingText(QStringLiteral("DftPathBackup"), mdlFile::JoinPath(gDftPathWork, QStringLiteral("Backup")));
    createOneLevel(gDftPathBackup);

    const QString logFolder = mdlFile::JoinPath(mdlFile::AppPath(), QStringLiteral("Log"));
    createOneLevel(logFolder);
    gDftPathLog = settingText(QStringLiteral("DftPathLog"), logFolder);
    gDftPathRpt = settingText(QStringLiteral("DftPathRpt"), mdlFile::JoinPath(mdlFile::AppPath(), QStringLiteral("Report")));

    // 3. Reports and printing.
    readWhole(gShowHideRpt, QStringLiteral("ShowHideRpt"), 0);
    readWhole(gPrintByType, QStringLiteral("PrintByType"), 0);
    readWhole(gPrintAfter, QStringLiteral("PrintAfter"), 0);
    const QString printer = DefaultPrinterName();
    gPrinterDftNamePre = settingText(QStringLiteral("PrinterDftNamePre"), printer);
    gPrinterDftNameAfter = settingText(QStringLiteral("PrinterDftNameAfter"), printer);

    // 4. Operation log, stock and prices.
    readNumber(gAutoLog, QStringLiteral("AutoLog"), 1);
    gDftCK = settingText(QStringLiteral("DftCK"), QString());
    gCurDept = settingText(QStringLiteral("CurDept"), QString());
    readWhole(gAutoCKTip, QStringLiteral("AutoCKTip"), 1);
    readNumber(gAutoCalcCMtlAmount, QStringLiteral("AutoCalcCMtlAmount"), 0);
    readNumber(gDftPriceType, QStringLiteral("DftPriceType"), 0);
    readNumber(gUseFZUnit, QStringLiteral("UseFZUnit"), 0);

    // 5. Pictures.
    readWhole(gImgBrowMode, QStringLiteral("ImgBrowMode"), QStringLiteral("1"));
}

} // namespace mdlSystem
