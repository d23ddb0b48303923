#include "shell/mdlNav.h"

namespace mdlNav {

bool ShowCommandPanel(int page, const QString &title)
{
    Q_UNUSED(page);
    Q_UNUSED(title);
    return false;
}

} // namespace mdlNav
