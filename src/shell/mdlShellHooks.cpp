#include "shell/mdlShellHooks.h"

#include <QHash>

namespace lwshell {

std::function<QWidget *(int softId)> gCreateDocument;
std::function<bool(int page, const QString &title)> gShowCommandPanel;
std::function<QWidget *()> gCreateNavigationPane;
std::function<int()> gShowAccountWizard;
std::function<bool(bool askLogin)> gConnectDBMng;
std::function<bool()> gEnsureManagerDatabase;
std::function<void(const QString &path)> gPrepareNewAccountFile;
std::function<void()> gLoadGridRowColours;
std::function<void()> gShowRemind;
std::function<bool()> gEquipAutoBF;

namespace {
QHash<int, CommandHandler> &handlers()
{
    static QHash<int, CommandHandler> h;
    return h;
}
} // namespace

void RegisterCommandHandler(int id, CommandHandler handler)
{
    if (handler)
        handlers().insert(id, std::move(handler));
    else
        handlers().remove(id);
}

CommandHandler FindCommandHandler(int id)
{
    return handlers().value(id);
}

void ClearCommandHandlers()
{
    handlers().clear();
}

} // namespace lwshell
