/*
 * Reads the connection settings in section DBSet of kvsys.ini into the global connection values
 * and runs the installation self-check. LoadDBSet reads each key with a default through
 * connDbSetText, parses DBType through ParseDBType and keeps a run that fell back to this
 * computer's own set on that set. RepairControls checks a fixed list of installation files plus
 * any extras, builds the message text and raises the RegTimes counter in kvsys.ini on every call.
 */
#include "startup/mdlSystemConn.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlString.h"
#include "core/SystemConv.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemEnv.h"
#include "startup/mdlSystemIni.h"

#include <QFile>
#include <QFileInfo>

namespace mdlSystem {

namespace {

const QString kConnDBSet = QStringLiteral("DBSet");

QString connDbSetText(const QString &key, const QString &dft)
{
    return lwconv::fieldText(gIniFile.ReadStringEx(kConnDBSet, key, dft));
}

// What is wrong with an installation file, or an empty text when it is there and readable.
QString connFileProblem(const QString &path)
{
    // Only presence, kind and whether the file opens for reading are checked; an empty file
    // passes.
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("文件丢失");
    if (info.isDir())
        return QStringLiteral("不是文件");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("无法读取");
    return {};
}

} // namespace

// Blank text counts as valid and gives 0; otherwise strictLong decides. Example: "" gives 0 with
// valid true, "abc" gives 0 with valid false.
int ParseDBType(const QString &text, bool *valid)
{
    if (text.trimmed().isEmpty()) {
        if (valid)
            *valid = true;
        return 0;
    }
    const auto v = lwconv::strictLong(text);
    if (valid)
        *valid = v.has_value();
    return v.value_or(0);
}

void LoadDBSet()
{
    // A run switched to this computer's own set because the server was away stays on that set: the
    // settings read again (after 系统选项) must not make it take the local file for the server's set.
    const bool fallback = !gSingleUserFallback.isEmpty();
    // In a fallback run gDBSource keeps its value.
    if (!fallback)
        gDBSource = connDbSetText(QStringLiteral("DBSource"), QStringLiteral("127.0.0.1"));
    const QString type = connDbSetText(QStringLiteral("DBType"), QStringLiteral("0"));
    bool valid = true;
    const int stored = ParseDBType(type, &valid);
    // In a fallback run the stored DBType is still parsed, and a bad one logged, but gDBType is
    // forced to 0.
    gDBType = fallback ? 0 : stored;
    if (!valid) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("LoadDBSet"), QStringLiteral("DBType"),
                              QStringLiteral("DBType=") + type + QStringLiteral(" 不是数字，按单机版(0)运行"));
    }
    gDBUser = connDbSetText(QStringLiteral("DBUser"), QStringLiteral("postgres"));
    // A missing DBPwd entry means an empty text is decoded.
    gDBPwd = mdlString::DecodePwd(connDbSetText(QStringLiteral("DBPwd"), QString()));
    // The default project name is the executable's name with _mgr appended.
    gDBProj = connDbSetText(QStringLiteral("DBProj"), mdlFile::AppExeName() + QStringLiteral("_mgr"));
}

RepairReport RepairControls(const QStringList &extraFiles)
{
    RepairReport report;

    QStringList files;
    // An extra name that is empty or already listed is skipped, so kvsys.ini and the two databases
    // are never checked twice.
    files << KvsysIniPath() << mdlFile::JoinPath(DataFolder(), QStringLiteral("kvcfg.sys"))
          << mdlFile::JoinPath(DataFolder(), QStringLiteral("kvtmp.sys"));
    for (const QString &f : extraFiles) {
        if (!f.isEmpty() && !files.contains(f))
            files << f;
    }
    for (const QString &f : files) {
        const QString problem = connFileProblem(f);
        if (!problem.isEmpty())
            report.problems << f + QStringLiteral("：") + problem;
    }

    QStringList lines;
    lines << QStringLiteral("系统正在初始化配置控件，请在配置完后再重新启动程序，在第一次运行程序时会出现该提示，以后将不会出现！");
    if (report.problems.isEmpty()) {
        lines << QStringLiteral(" 系统文件检查完毕，未发现丢失或无法读取的文件。");
    } else {
        lines << QStringLiteral(" 下列系统文件丢失或无法读取，请检查程序目录或重新安装软件：");
        for (const QString &p : report.problems)
            lines << QStringLiteral(" ") + p;
    }
    // The lines are joined with carriage returns.
    report.message = lines.join(QLatin1Char('\r'));

    // The counter grows on every repair and is never reset: only the first repair returns quietly.
    const int times = gIniFile.ReadInt(QStringLiteral("SysInfo"), QStringLiteral("RegTimes")) + 1;
    // Written before the report returns, so the count is stored even when the caller ends the
    // program at once.
    gIniFile.WriteString(QStringLiteral("SysInfo"), QStringLiteral("RegTimes"), QString::number(times));
    report.regTimes = times;
    if (times > 1) {
        report.repeated = true;
        report.repeatedMessage = QStringLiteral("系统检测到您的操作系统是[") + GetWinVerName()
            + QStringLiteral("],如果反复出现该提示，请确认当前用户对程序目录及其中的 kvsys.ini、Data 目录有读写权限，")
            + QLatin1Char('\r') + QStringLiteral("修改权限之后再运行软件！");
    }
    return report;
}

} // namespace mdlSystem
