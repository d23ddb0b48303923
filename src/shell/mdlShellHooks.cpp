#include "shell/mdlShellHooks.h"

#include "core/mdlColor.h"

#include <QHash>

namespace lwshell {

std::function<QWidget *(int softId)> gCreateDocument;
std::function<bool(int page, const QString &title)> gShowCommandPanel;
std::function<QWidget *()> gCreateNavigationPane;
std::function<int()> gShowAccountWizard;
// The grid row colours come from the account set being opened; the grid issue may replace the loader.
std::function<void()> gLoadGridRowColours = [] { mdlJxc::InitGridColorDispFromDB(); };
std::function<void()> gShowRemind;
std::function<bool()> gEquipAutoBF;

namespace {
QHash<int, CommandHandler> &shellCommandHandlers()
{
    static QHash<int, CommandHandler> h;
    return h;
}
} // namespace

void RegisterCommandHandler(int id, CommandHandler handler)
{
    if (handler)
        shellCommandHandlers().insert(id, std::move(handler));
    else
        shellCommandHandlers().remove(id);
}

CommandHandler FindCommandHandler(int id)
{
    return shellCommandHandlers().value(id);
}

void ClearCommandHandlers()
{
    shellCommandHandlers().clear();
}

} // namespace lwshell
