#include "shell/mdlNav.h"

#include "core/mdlSystemProgress.h"

namespace mdlNav {

void WinCmdMsg(int iMsgID, const QVariant &wParam, const QVariant &lParam)
{
    Q_UNUSED(wParam);
    Q_UNUSED(lParam);
    mdlSystem::ShowNotProvided(QString::number(iMsgID));
}

} // namespace mdlNav
