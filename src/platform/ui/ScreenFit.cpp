#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace lw::ui {

namespace {

// Set on a window once it has been shown: from then on the margins the window system reports are its
// real ones, even when they are none (a screen without a window manager).
constexpr char kShownProperty[] = "lwScreenFitShown";

bool isWorkspaceChild(const QWidget *w)
{
    return qobject_cast<const QMdiSubWindow *>(w) != nullptr;
}

// Windows the fit is for: top-level windows and dialogs, and workspace children. Menus, tool tips,
// drop-down lists and splash screens place themselves.
bool isFittedWindow(const QWidget *w)
{
    if (isWorkspaceChild(w))
        return true;
    if (!w->isWindow())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Dialog || type == Qt::Sheet || type == Qt::Tool;
}

bool platformDecorates()
{
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal") && name != QLatin1String("vnc")
           && name != QLatin1String("linuxfb") && name != QLatin1String("eglfs");
}

// Lowers an explicit minimum that is larger than the room the window has, so that the window can be
// given that room. Nothing changes for a window whose minimum fits.
void lowerMinimumTo(QWidget *window, const QSize &room)
{
    const QSize minimum = window->minimumSize();
    if (minimum.width() <= room.width() && minimum.height() <= room.height())
        return;
    window->setMinimumSize(std::min(minimum.width(), room.width()), std::min(minimum.height(), room.height()));
}

class ScreenFitFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto *w = static_cast<QWidget *>(watched);
        if (!isFittedWindow(w))
            return false;
        // Now, before the window system shows it (and before a dialog centres itself over its owner,
        // which then centres the smaller size) ...
        FitWindow(w);
        // ... and once more when the window's own show handling (a placement restored, rows laid out) and
        // the window system's frame are known.
        QPointer<QWidget> guard(w);
        QTimer::singleShot(0, w, [guard] {
            if (!guard || !guard->isVisible())
                return;
            guard->setProperty(kShownProperty, true);
            FitWindow(guard);
        });
        return false;
    }
};

} // namespace

QRect FitClientGeometry(const QRect &client, const QMargins &frame, const QRect &available)
{
    if (!available.isValid() || !client.isValid())
        return client;
    const int roomWidth = std::max(1, available.width() - frame.left() - frame.right());
    const int roomHeight = std::max(1, available.height() - frame.top() - frame.bottom());
    QRect r(client.topLeft(), QSize(std::min(client.width(), roomWidth), std::min(client.height(), roomHeight)));
    const QRect outer = r.marginsAdded(frame);
    int dx = 0;
    int dy = 0;
    if (outer.right() > available.right())
        dx = available.right() - outer.right();
    if (outer.left() + dx < available.left())
        dx = available.left() - outer.left();
    if (outer.bottom() > available.bottom())
        dy = available.bottom() - outer.bottom();
    if (outer.top() + dy < available.top())
        dy = available.top() - outer.top();
    return r.translated(dx, dy);
}

QRect FitArea(const QWidget *window)
{
    if (!window)
        return {};
    if (const auto *sub = qobject_cast<const QMdiSubWindow *>(window)) {
        // The child lives in the workspace's viewport: its geometry is in the viewport's coordinates.
        if (const QMdiArea *area = sub->mdiArea())
            return area->viewport()->rect();
        return {};
    }
    if (!window->isWindow())
        return {};
    const QScreen *screen = window->screen();
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QMargins FitFrameMargins(const QWidget *window)
{
    if (!window || !window->isWindow() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    if (const QWindow *handle = window->windowHandle()) {
        const QMargins reported = handle->frameMargins();
        if (!reported.isNull() || window->property(kShownProperty).toBool())
            return reported;
    }
    if (!platformDecorates())
        return {};
    // Not shown yet: the window system has not said. A title bar as the style draws one and thin borders
    // come close to what window managers add.
    const int title = std::max(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), 24);
    const int border = 4;
    return QMargins(border, title + border, border, border);
}

bool FitWindow(QWidget *window)
{
    if (!window)
        return false;
    const QRect area = FitArea(window);
    if (!area.isValid())
        return false;
    const QMargins frame = FitFrameMargins(window);
    const QSize room(std::max(1, area.width() - frame.left() - frame.right()),
                     std::max(1, area.height() - frame.top() - frame.bottom()));
    const Qt::WindowStates state = window->windowState();
    if (state & (Qt::WindowMinimized | Qt::WindowFullScreen))
        return false;
    // A maximized window takes the area itself, unless its minimum is larger.
    lowerMinimumTo(window, room);
    auto *sub = qobject_cast<QMdiSubWindow *>(window);
    if (sub && sub->widget()) {
        // The child's content (its layout's minimum) must fit the child's frame.
        const QSize border = sub->size() - sub->widget()->size();
        lowerMinimumTo(sub->widget(), (room - border).expandedTo(QSize(1, 1)));
    }
    if (state & Qt::WindowMaximized) {
        // The workspace sized a maximized child before its minimum came down; the window system sizes a
        // maximized window itself.
        if (sub && sub->geometry() != area) {
            sub->setGeometry(area);
            return true;
        }
        return false;
    }
    const QRect before = window->geometry();
    QRect client = before;
    // A window the window system has not framed yet has its frame where its position says (a window's
    // position is that of its frame): its client area will come below the title bar.
    if (window->isWindow() && window->frameGeometry() == before)
        client.translate(frame.left(), frame.top());
    const QRect fitted = FitClientGeometry(client, frame, area);
    if (fitted == client)
        return false;
    // A top-level window not yet placed is placed by Qt and the window system when it is shown (a dialog
    // centred over its owner, inside the screen): only its size is the fit's.
    const bool placed = isWorkspaceChild(window) || window->testAttribute(Qt::WA_Moved)
                        || window->property(kShownProperty).toBool();
    if (fitted.size() != before.size())
        window->resize(fitted.size());
    if (placed && fitted.topLeft() != client.topLeft())
        // A window's position is that of its frame; a workspace child's frame is part of it.
        window->move(fitted.topLeft() - QPoint(frame.left(), frame.top()));
    return window->geometry() != before;
}

void InstallScreenFit(QApplication *app)
{
    // Found by its name: the filter has no meta-object of its own to be found by type.
    static const QString name = QStringLiteral("lwScreenFit");
    if (!app || app->findChild<QObject *>(name, Qt::FindDirectChildrenOnly))
        return;
    auto *filter = new ScreenFitFilter(app);
    filter->setObjectName(name);
    app->installEventFilter(filter);
}

} // namespace lw::ui
