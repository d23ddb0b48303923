#include "records/browser/ToolBarEnd.h"

#include <QAction>
#include <QBoxLayout>
#include <QToolBar>
#include <QToolButton>

namespace lwrecords {

QToolButton *KeepToolBarActionInSight(QToolBar *bar, QAction *action)
{
    QWidget *host = bar ? bar->parentWidget() : nullptr;
    auto *box = host ? qobject_cast<QBoxLayout *>(host->layout()) : nullptr;
    const int at = box ? box->indexOf(bar) : -1;
    if (at < 0 || !action)
        return nullptr;
    box->removeWidget(bar);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    box->insertLayout(at, row);
    row->addWidget(bar, 1);
    auto *end = new QToolButton(host);
    end->setObjectName(bar->objectName() + QStringLiteral("End"));
    end->setAutoRaise(true);
    end->setToolButtonStyle(bar->toolButtonStyle());
    end->setIconSize(bar->iconSize());
    // The same action: a click triggers it, and so the bar's own handler, as a click on the bar would.
    end->setDefaultAction(action);
    row->addWidget(end);
    if (QWidget *own = bar->widgetForAction(action))
        own->setMaximumWidth(0);
    // In sight exactly when the bar is shown and the command is not hidden.
    const auto follow = [bar, action, end] { end->setVisible(!bar->isHidden() && action->isVisible()); };
    QObject::connect(bar, &QToolBar::visibilityChanged, end, follow);
    QObject::connect(action, &QAction::changed, end, follow);
    QObject::connect(bar, &QToolBar::iconSizeChanged, end, &QToolButton::setIconSize);
    QObject::connect(bar, &QToolBar::toolButtonStyleChanged, end, &QToolButton::setToolButtonStyle);
    follow();
    return end;
}

} // namespace lwrecords
