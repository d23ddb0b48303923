#include "shell/mdlNav.h"

#include "core/Registry.h"
#include "shell/dlgCommand.h"
#include "shell/frmMain.h"
#include "shell/mdlNavModules.h"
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
                main->ActivateChild(sub);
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
    if (sub && !sub->isMaximized()) {
        // The panel's stored size, but never wider or taller than the work area it opens in.
        QSize wanted = size + (sub->size() - sub->contentsRect().size());
        if (const QWidget *area = sub->parentWidget(); area && area->width() > 0 && area->height() > 0)
            wanted = wanted.boundedTo(area->size());
        sub->resize(wanted);
        if (sub->x() + sub->width() > sub->parentWidget()->width() || sub->y() + sub->height() > sub->parentWidget()->height())
            sub->move(0, 0);
    }
    return true;
}

void registerNav(lwcore::Registry &registry)
{
    for (int page : {16, 18})
        registry.addCommandPanel(page, [](int p, const QString &title) { return ShowCommandPanel(p, title); });
    registry.addNavigationPane([] { return CreateNavigationPane(); });
    RegisterAssetCommands(registry);
}

} // namespace mdlNav
