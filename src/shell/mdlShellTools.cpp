/*
 * Starts helper programs and opens addresses for the main window's Tools and Help commands, and
 * builds the support contact text. StartFirstProgram tries a fixed list of program names in order,
 * and OpenAddress hands a trimmed address to mdlSystem::GoWebURL. Both return an empty string on
 * success or a bracketed message for the status bar.
 */
#include "shell/mdlShellTools.h"

#include "core/mdlSystemWeb.h"
#include "startup/mdlSystemIni.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

namespace lwshell {

QStringList CalculatorPrograms()
{
    return {QStringLiteral("gnome-calculator"), QStringLiteral("kcalc"), QStringLiteral("galculator"),
            QStringLiteral("mate-calc"), QStringLiteral("xcalc"), QStringLiteral("calc.exe")};
}

QStringList TextEditorPrograms()
{
    return {QStringLiteral("gedit"),  QStringLiteral("gnome-text-editor"), QStringLiteral("mousepad"),
            QStringLiteral("kate"),   QStringLiteral("kwrite"),            QStringLiteral("pluma"),
            QStringLiteral("xed"),    QStringLiteral("notepad.exe")};
}

// Names not found on the search path are skipped, and the first program that starts ends the loop.
// Example: if kcalc is found but fails and galculator starts, the result is empty. If only kcalc
// exists and it fails, the message names kcalc's full path, since only the first failure is kept.
QString StartFirstProgram(const QString &caption, const QStringList &programs)
{
    const QString head = QStringLiteral("【") + caption + QStringLiteral("】");
    QString firstFailed;
    for (const QString &program : programs) {
        const QString path = QStandardPaths::findExecutable(program);
        if (path.isEmpty())
            continue;
        if (QProcess::startDetached(path, {}))
            return {};
        if (firstFailed.isEmpty())
            firstFailed = path;
    }
    if (!firstFailed.isEmpty())
        return head + QStringLiteral("无法启动 ") + QDir::toNativeSeparators(firstFailed);
    return head + QStringLiteral("本机没有找到可用的程序（已查找 ") + programs.join(QStringLiteral("、"))
           + QStringLiteral("），请安装其中一个");
}

QString OpenAddress(const QString &caption, const QString &address)
{
    const QString head = QStringLiteral("【") + caption + QStringLiteral("】");
    QString target = address.trimmed();
    const bool mail = target.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive);
    // Seven is the length of "mailto:", so the prefix alone counts as no address.
    if (target.isEmpty() || (mail && target.size() == 7))
        return head + QStringLiteral("没有设置地址");
    if (mdlSystem::GoWebURL(target))
        return {};
    return head + QStringLiteral("无法打开 ") + target
           + (mail ? QStringLiteral("：本机没有可以启动的邮件程序") : QStringLiteral("：本机没有可以启动的浏览器"));
}

QString SupportContactText()
{
    QString text = QStringLiteral("技术支持电话：") + gMobile;
    if (!gQQ.isEmpty())
        text += QStringLiteral(" QQ:") + gQQ;
    return text;
}

QString AboutContactText()
{
    QString text = SupportContactText();
    const QString phone = gTelePhone.trimmed();
    if (!phone.isEmpty() && phone != gMobile.trimmed())
        text += QStringLiteral(" 座机：") + phone;
    return text;
}

} // namespace lwshell
