#include "shell/mdlShellHooks.h"

#include <QHash>

namespace lwshell {

std::function<QWidget *(int softId)> gCreateDocument;
std::function<bool(int page, const QString &title)> gShowCommandPanel;
std::function<QWidget *()> gCreateNavigationPane;
std::function<int()> gShowAccountWizard;
std::function<void()> gLoadGridRowColours;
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
