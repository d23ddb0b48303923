#include "shell/mdlNav.h"

#include "core/Registry.h"
#include "shell/dlgCommand.h"
#include "shell/frmMain.h"
#include "shell/mdlNavPane.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace mdlNav {

bool ShowCommandPanel(int page, const QString &title)
{
    frmMain *main = frmMain::instance();
    if (!main)
        return false;
    // Only the first open panel is compared: with its title the request brings it forward; any other
    // title opens a new panel beside it.
    if (QWidget *first = main->GetActiveFormByName(QStringLiteral("dlgCommand"))) {
        if (first->windowTitle() == title) {
            if (auto *sub = qobject_cast<QMdiSubWindow *>(first->parentWidget())) {
                if (sub->isMinimized())
                    sub->showNormal();
                main->Workspace()->setActiveSubWindow(sub);
            } else {
                first->show();
                first->raise();
                first->activateWindow();
            }
            return true;
        }
    }
    auto *panel = new dlgCommand;
    panel->Init(page, 1, title);
    panel->Form_Load();
    const QSize size = panel->size();
    QMdiSubWindow *sub = main->AddChildWindow(panel);
    if (sub && !sub->isMaximized())
        sub->resize(size + (sub->size() - sub->contentsRect().size()));
    return true;
}

void registerNav(lwcore::Registry &registry)
{
    for (int page : {16, 18})
        registry.addCommandPanel(page, [](int p, const QString &title) { return ShowCommandPanel(p, title); });
    registry.addNavigationPane([] { return CreateNavigationPane(); });
}

} // namespace mdlNav
