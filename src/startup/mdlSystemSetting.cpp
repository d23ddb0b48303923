/*
 * Fills the program-wide setting values from the settings store and makes sure the default folders
 * exist. Each value comes through sysSettingText, which turns a read failure into an error-log
 * line and the default's text. That text is then either converted to a number or stored as a
 * string. Folders are created one level at a time, so a folder whose parent is missing is passed
 * over. The default work folder sits under the default company folder, which is created first, and
 * both printer settings default to DefaultPrinterName.
 */
#include "startup/mdlSystemSetting.h"

#include "reports/printing/clsPrint.h"

#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/mdlSoftIdentity.h"
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "startup/mdlSystemEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>


namespace mdlSystem {

namespace {

// The stored text of a setting, or the default as text.
QString sysSettingText(const QString &name, const QVariant &dft)
{
    // Only std::exception is caught; on it the default is returned as text, so a default of 10
    // gives "10".
    try {
        return lwconv::fieldText(mdlReg::GetRegSetting(name, dft));
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadSysSetting"), name,
                              QString::fromUtf8(e.what()));
        return dft.toString();
    }
}

void sysReadWhole(int &target, const QString &name, const QVariant &dft)
{
    lwconv::assignWhole(target, sysSettingText(name, dft));
}

void sysReadNumber(int &target, const QString &name, const QVariant &dft)
{
    // The result of lwconv::leadingLong is assigned outright, whereas sysReadWhole leaves the
    // assignment to lwconv::assignWhole.
    target = lwconv::leadingLong(sysSettingText(name, dft));
}

bool sysFolderExists(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

// The platform's create-folder service makes one level only: a missing parent makes it fail.
void sysCreateOneLevel(const QString &path)
{
    if (path.isEmpty() || sysFolderExists(path))
        return;
    const QFileInfo info(path);
    // A parent that is not a folder stops here without a report, so a stored work folder two
    // levels below a missing folder is not made.
    if (!QFileInfo(info.absolutePath()).isDir())
        return;
    QDir().mkdir(path);
}

} // namespace

QString DefaultPrinterName()
{
    // Without a GUI application the print system answers no default printer (empty).
    return clsPrint::Instance().GetDftPrintName();
}

void LoadSysSetting()
{
    // The reminder keys carry the product number, so with gSoftID 3 the first key is
    // RemindMinutes3; the keys from ShowSysIcon on carry no number.
    const QString sid = QString::number(gSoftID);

    // 1. Reminders, keys, skin.
    sysReadWhole(gRemindMinutes, QStringLiteral("RemindMinutes") + sid, 10);
    sysReadWhole(gShowRemind, QStringLiteral("ShowRemind") + sid, 0);
    sysReadWhole(gShowRemindMinutesFlag, QStringLiteral("ShowRemindMinutesFlag") + sid, 0);
    sysReadWhole(gShowSysIcon, QStringLiteral("ShowSysIcon"), 1);
    sysReadWhole(gKeyDownAppend, QStringLiteral("KeyDownAppend"), 0);
    sysReadWhole(gKeyEnter, QStringLiteral("KeyEnter"), 0);
    // Skins draw on every platform Qt runs on: no source is ruled out by the system's word size.
    sysReadWhole(gSkinType, QStringLiteral("SkinType"), 0);
    sysReadWhole(gSkinFile, QStringLiteral("SkinFile"), 1);
    gSkinColor = sysSettingText(QStringLiteral("SkinColor"), QStringLiteral("Blue"));
    gSkinFontSize = sysSettingText(QStringLiteral("SkinFontSize"), QStringLiteral("NormalSize"));
    gSysFontSize = sysSettingText(QStringLiteral("SysFontSize"), QStringLiteral("NormalSize"));
    sysReadWhole(gSkinSaveToolBar, QStringLiteral("SkinSaveToolBar"), QStringLiteral("0"));
    sysReadWhole(gVisualTheme, QStringLiteral("VisualTheme"), 2);
    sysReadWhole(gShowIconSize, QStringLiteral("ShowIconSize"), 1);

    // 2. Folders. The company and work folders sit below the drive root (the user's home folder).
    const QString drive = mdlFile::DriveRoot();
    const QString corpDefault = mdlFile::JoinPath(drive, gSoftCorpName);
    const QString title = mdlSoftParm::AppTitle();
    const QString corp = sysSettingText(QStringLiteral("DftPathCorp"), corpDefault);
    // When the stored company folder is missing, the work folder from the previous load (what
    // gDftPathWork still holds) is written back to the store if it exists, before the store is
    // read again below.
    if (!sysFolderExists(corp)) {
        sysCreateOneLevel(corp);
        // The company folder was gone: keep the work folder the user moved to.
        if (sysFolderExists(gDftPathWork))
            mdlReg::SetRegSetting(QStringLiteral("DftPathWork"), gDftPathWork);
    }
    // The default company folder is made even when the stored one differs, because the default
    // work folder below sits under it.
    sysCreateOneLevel(corpDefault);

    // The default work folder is the program title under the default company folder, not under the
    // stored DftPathCorp.
    gDftPathWork = sysSettingText(QStringLiteral("DftPathWork"), mdlFile::JoinPath(corpDefault, title));
    sysCreateOneLevel(gDftPathWork);
    sysCreateOneLevel(mdlFile::JoinPath(gDftPathWork, QStringLiteral("Data")));

    gDftPathPhoto = sysSettingText(QStringLiteral("DftPathPhoto"), mdlFile::JoinPath(gDftPathWork, QStringLiteral("Image")));
    sysCreateOneLevel(gDftPathPhoto);
    gDftPathMtl = sysSettingText(QStringLiteral("DftPathMtl"), mdlFile::JoinPath(gDftPathWork, QStringLiteral("Price")));
    sysCreateOneLevel(gDftPathMtl);
    gDftPathOutput = sysSettingText(QStringLiteral("DftPathOutput"), mdlFile::JoinPath(gDftPathWork, QStringLiteral("Output")));
    sysCreateOneLevel(gDftPathOutput);
    gDftPathBackup = sysSettingText(QStringLiteral("DftPathBackup"), mdlFile::JoinPath(gDftPathWork, QStringLiteral("Backup")));
    sysCreateOneLevel(gDftPathBackup);

    // The Log folder under the program folder is made whatever DftPathLog holds; the stored log
    // and report folders are never created here.
    const QString logFolder = mdlFile::JoinPath(mdlFile::AppPath(), QStringLiteral("Log"));
    sysCreateOneLevel(logFolder);
    gDftPathLog = sysSettingText(QStringLiteral("DftPathLog"), logFolder);
    gDftPathRpt = sysSettingText(QStringLiteral("DftPathRpt"), mdlFile::JoinPath(mdlFile::AppPath(), QStringLiteral("Report")));

    // 3. Reports and printing.
    sysReadWhole(gShowHideRpt, QStringLiteral("ShowHideRpt"), 0);
    sysReadWhole(gPrintByType, QStringLiteral("PrintByType"), 0);
    sysReadWhole(gPrintAfter, QStringLiteral("PrintAfter"), 0);
    // Read once and used as the default of both printer settings; it is empty when there is no GUI
    // application.
    const QString printer = DefaultPrinterName();
    gPrinterDftNamePre = sysSettingText(QStringLiteral("PrinterDftNamePre"), printer);
    gPrinterDftNameAfter = sysSettingText(QStringLiteral("PrinterDftNameAfter"), printer);

    // 4. Operation log, stock and prices.
    sysReadNumber(gAutoLog, QStringLiteral("AutoLog"), 1);
    gDftCK = sysSettingText(QStringLiteral("DftCK"), QString());
    gCurDept = sysSettingText(QStringLiteral("CurDept"), QString());
    sysReadWhole(gAutoCKTip, QStringLiteral("AutoCKTip"), 1);
    sysReadNumber(gAutoCalcCMtlAmount, QStringLiteral("AutoCalcCMtlAmount"), 0);
    sysReadNumber(gDftPriceType, QStringLiteral("DftPriceType"), 0);
    sysReadNumber(gUseFZUnit, QStringLiteral("UseFZUnit"), 0);

    // 5. Pictures.
    sysReadWhole(gImgBrowMode, QStringLiteral("ImgBrowMode"), QStringLiteral("1"));
}

} // namespace mdlSystem
