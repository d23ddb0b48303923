/*
 * Opens the help manual that sits beside the program with the desktop's viewer, and toggles the
 * account set's SysLock parameter after asking the user. ProcSysLock and SysLockKeepsUserOut both
 * read the flag through GetParmValue, with "0" as the default, and parse it with strictLong. Only
 * ProcSysLock writes the flag, through SetParmValue. Every message box goes through
 * helpLockMessage, so the program title is always its caption.
 */
#include "shell/mdlSystemHelp.h"

#include "core/SystemConv.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSoftIdentity.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "startup/mdlSystemParm.h"
#include "users/mdlSystemPerm.h"

#include <QDir>
#include <QFileInfo>

namespace mdlSystem {

namespace {

// A function-local static, built on the first call. The same text names the parameter for the
// read, the write, the cache entry and the error log.
const QString &sysLockCode()
{
    static const QString code = QStringLiteral("SysLock");
    return code;
}

int helpLockMessage(const QString &text, int flags)
{
    // Returns the button the user pressed, which ProcSysLock compares with vbOK.
    return lw::MsgBox(text, flags, mdlSoftParm::AppTitle());
}

} // namespace

QString HelpFilePath()
{
    return QDir(mdlFile::AppPath()).filePath(mdlSoftParm::AppTitle() + QStringLiteral("软件操作手册.html"));
}

bool ShowHelpFile(QWidget *owner)
{
    Q_UNUSED(owner) // the desktop's viewer has no owner window
    const QString file = HelpFilePath();
    // isFile is false both for a missing path and for a folder of that name.
    const QFileInfo info(file);
    if (!info.isFile()) {
        helpLockMessage(QStringLiteral("无法显示帮助文件[%1]，该工程没有相关联的帮助。").arg(QDir::toNativeSeparators(file)),
                       lw::vbInformation);
        return false;
    }
    if (!lw::shellOpen(file)) {
        helpLockMessage(QStringLiteral("无法打开帮助文件[%1]：桌面上没有能显示它的程序。").arg(QDir::toNativeSeparators(file)),
                       lw::vbInformation);
        return false;
    }
    return true;
}

SysLockOutcome ProcSysLock()
{
    // A parameter that is not set reads as "0", which means unlocked.
    const QString raw = GetParmValue(sysLockCode(), QStringLiteral("0"));
    int value = 0;
    if (const auto number = lwconv::strictLong(raw)) {
        value = *number;
    } else {
        // A damaged flag must not keep the account set locked for good: it counts as unlocked, so the
        // user is offered to lock, which writes a clean value.
        helpLockMessage(QStringLiteral("系统锁定标志[%1]不是数字，按未锁定处理。").arg(raw), lw::vbExclamation);
    }

    // Any positive number locks: "2" counts like "1", while "0" and "-1" count as unlocked.
    const bool locked = value > 0;
    const QString question = locked ? QStringLiteral("当前系统已经锁定，是否确定解锁？")
                                    : QStringLiteral("是否确定锁定系统？\n锁定之后，将只有具有系统锁定功能的人进入帐套哦，"
                                                     "其他用户均无法进入帐套操作？");
    if (helpLockMessage(question, lw::vbOKCancel | lw::vbQuestion) != lw::vbOK)
        return SysLockOutcome::Cancelled;

    // Writes the opposite of the state that was read: a locked set gets "0" and an unlocked one
    // gets "1".
    if (!SetParmValue(sysLockCode(), locked ? QStringLiteral("0") : QStringLiteral("1"))) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ProcSysLock"), sysLockCode(),
                              QStringLiteral("the lock flag could not be written"));
        // The cache keeps what the account set still holds, so the next call asks the right question.
        gDicParmSet.insert(sysLockCode(), raw);
        helpLockMessage(locked ? QStringLiteral("无法保存系统锁定标志，系统仍处于锁定状态。")
                              : QStringLiteral("无法保存系统锁定标志，系统未锁定。"),
                       lw::vbExclamation);
        return SysLockOutcome::WriteFailed;
    }
    helpLockMessage(locked ? QStringLiteral("系统已解锁！") : QStringLiteral("系统已锁定！"), lw::vbInformation);
    // The outcome names the new state, so a set that was locked is reported as Unlocked.
    return locked ? SysLockOutcome::Unlocked : SysLockOutcome::Locked;
}

bool SysLockKeepsUserOut()
{
    // Reads the flag the same way as ProcSysLock, but silently: a value that is not a number
    // returns false with no message.
    const auto value = lwconv::strictLong(GetParmValue(sysLockCode(), QStringLiteral("0")));
    if (!value || *value <= 0)
        return false;
    // Administrators always pass. For anyone else, the result of IsNotValidOper(1906, 1) decides
    // whether the user is kept out.
    return !IsAdministrator() && IsNotValidOper(1906, 1);
}

QString SysLockRefusalText()
{
    return QStringLiteral("系统已锁定，只有管理员和具有系统锁定权限的用户可以进入帐套！");
}

} // namespace mdlSystem
