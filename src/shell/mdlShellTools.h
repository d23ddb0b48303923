#pragma once
// The main window's commands that hand work to another program on this machine: the calculator and the
// text editor of the Tools menu, and the web and mail addresses of the Help menu. Each returns what the
// status bar should say when nothing could be started, so that such a command is never silent.
// Also the support contact text shared by the status bar and the about box.
//
// Threading: UI thread. Errors: nothing throws; an empty text means the program was started or the
// address handed to the desktop (whatever the desktop then does with it is out of our sight).
#include <QString>
#include <QStringList>

namespace lwshell {

// The programs looked for, in order, by 计算器 and 记事本.
QStringList CalculatorPrograms();
QStringList TextEditorPrograms();

// Starts the first of the programs found on the search path. Empty when one started; otherwise
// "【caption】..." naming every program looked for (none found) or the one that would not start.
QString StartFirstProgram(const QString &caption, const QStringList &programs);

// Opens a web address (or, with "mailto:", a new mail) with the desktop's program. Empty when it was handed
// over; otherwise "【caption】..." saying that no address is set, or that no browser (mail program) could
// be started for it.
QString OpenAddress(const QString &caption, const QString &address);

// The support contact as the status bar and the about box both show it, from the same settings of
// kvsys.ini: "技术支持电话：" + Mobile, then " QQ:" + QQ when QQ is set.
QString SupportContactText();
// The about box's line: the support contact above, then " 座机：" + TelePhone when that is set and is
// another number, so that one label never names two different numbers.
QString AboutContactText();

} // namespace lwshell
