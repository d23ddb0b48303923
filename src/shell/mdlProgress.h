#pragma once
// The main window's progress API for code that does not include the main window: each call goes to the
// running main window and does nothing when there is none (tests of lower layers, start-up before the
// main window exists). Same meaning as the frmMain members of the same names.
//
// Threading: UI thread. Errors: none.
#include <QString>

namespace mdlProgress {

void SetProgressOn(const QString &caption);
void SetProgressOff(const QString &caption = QString());
void SetProgressCaption(const QString &caption);
void SetProgressValue(int value);
void SetProgressStep(int step);
int GetProgressValue();
// Panel 1 of the status bar (a short note that stays until the next progress caption).
void ShowStatusText(const QString &text);
// "【<caption>】在此版本中尚未提供" and "【<caption>】需要先打开一个窗口": the same helpers as
// mdlSystem::ShowNotProvided and mdlSystem::ShowNeedsWindow (core/mdlSystemProgress.h), which code below the
// shell calls.
void ShowNotProvided(const QString &caption);
void ShowNeedsWindow(const QString &caption);

} // namespace mdlProgress
