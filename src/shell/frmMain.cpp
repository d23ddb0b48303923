#include "shell/frmMain.h"

#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "platform/ui/PaneWidths.h"
#include "platform/ui/DialogHub.h"
#include "shell/DocWindow.h"
#include "shell/mdlMain.h"
#include "shell/mdlProgress.h"
#include "core/Registry.h"
#include "shell/mdlShellTools.h"
#include "shell/mdlSkin.h"
#include "users/AccountSession.h"
#include "shell/mdlSoftParm.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "core/mdlSystemProgress.h"
#include "startup/mdlSystemSetting.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlSystemSession.h"

#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QDockWidget>
#include <QHelpEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QPainter>
#include <QProgressBar>
#include <QStatusBar>
#include <QTimer>
#include <QStyle>
#include <QToolBar>
#include <QToolTip>
#include <QWindow>

#include <exception>

namespace {

frmMain *gMainWindow = nullptr;

// A status-bar panel that gives way when the window is narrow: it asks for the width of its whole text
// but shrinks down to a small minimum, and then draws the text shortened with "…" (a path in the middle,
// so that the file name stays readable), never over its neighbour. text() keeps the whole text, and the
// tool tip shows it while it is shortened (unless the panel has a tool tip of its own).
class MainStatusPanel : public QLabel {
public:
    // minimum: the narrowest width the panel gives way to (-1: never narrower than its whole text);
    // preferred: the most it asks for, however long its text (-1: the whole text). A panel that takes
    // the room (the note of panel 1) claims all the width its neighbours can give up, so that the others
    // shorten first and the note is cut only when nothing else is left.
    MainStatusPanel(QWidget *parent, int minimum, int preferred, Qt::TextElideMode mode, bool takesTheRoom = false)
        : QLabel(parent), m_minimum(minimum), m_preferred(preferred), m_mode(mode), m_takesTheRoom(takesTheRoom)
    {
        if (m_takesTheRoom && parent)
            parent->installEventFilter(this);
    }
    QSize sizeHint() const override
    {
        QSize size = QLabel::sizeHint();
        if (m_preferred >= 0)
            size.setWidth(qMin(m_preferred, size.width()));
        return size;
    }
    QSize minimumSizeHint() const override
    {
        QSize size = QLabel::minimumSizeHint();
        if (m_minimum < 0)
            return size;
        int width = m_minimum;
        if (m_takesTheRoom)
            width = qMax(width, roomLeftByNeighbours());
        size.setWidth(qMin(width, sizeHint().width()));
        return size;
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QFrame::paintEvent(event);
        QPainter painter(this);
        const QRect area = contentsRect();
        style()->drawItemText(&painter, area, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(), shownText(),
                              foregroundRole());
    }
    bool event(QEvent *event) override
    {
        if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
            if (shownText() != text())
                QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), text(), this);
            else
                QToolTip::hideText();
            return true;
        }
        return QLabel::event(event);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The room changes with the bar's width.
        if (watched == parentWidget() && event->type() == QEvent::Resize)
            updateGeometry();
        return QLabel::eventFilter(watched, event);
    }

private:
    QString shownText() const { return fontMetrics().elidedText(text(), m_mode, contentsRect().width()); }

    // The width of the bar less the narrowest its other panels can be, their gaps and the size grip.
    int roomLeftByNeighbours() const
    {
        const QWidget *bar = parentWidget();
        if (!bar)
            return 0;
        int taken = 40; // the bar's margins and its size grip
        for (const QWidget *other : bar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            if (other == this || !other->isVisibleTo(bar) || !dynamic_cast<const MainStatusPanel *>(other))
                continue;
            const int least = other->minimumWidth() > 0 ? other->minimumWidth() : other->minimumSizeHint().width();
            taken += least + 12; // and the gap before it
        }
        return bar->width() - taken;
    }

    int m_minimum;
    int m_preferred;
    Qt::TextElideMode m_mode;
    bool m_takesTheRoom;
};

bool isUserInput(QEvent::Type t)
{
    switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TabletPress:
        return true;
    default:
        return false;
    }
}

} // namespace

DocWindow *AsDocWindow(QWidget *w)
{
    if (!w || w->objectName() != QLatin1String("frmDocument"))
        return nullptr;
    return dynamic_cast<DocWindow *>(w);
}

frmMain::frmMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmMain"));
    gMainWindow = this;
    m_mdi = new QMdiArea(this);
    m_mdi->setObjectName(QStringLiteral("Workspace"));
    m_mdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdi->setBackground(QColor(0xD9, 0xE3, 0xEE));
    setCentralWidget(m_mdi);
    connect(m_mdi, &QMdiArea::subWindowActivated, this, [this] {
        UpdateCommandBars();
        // The navigation pane shows the group of the list in front, however the list was opened; a list
        // that has just been made knows its module once its window has been set up.
        QTimer::singleShot(0, this, [this] {
            const DocWindow *doc = m_mdi ? AsDocWindow(ActiveChild()) : nullptr;
            if (doc && m_navPane && m_navPane->widget())
                QMetaObject::invokeMethod(m_navPane->widget(), "ShowModuleGroup", Q_ARG(int, doc->SoftID()));
        });
    });

    m_timUpdate = new QTimer(this);
    m_timUpdate->setObjectName(QStringLiteral("timUpdate"));
    m_timUpdate->setInterval(60000);
    connect(m_timUpdate, &QTimer::timeout, this, &frmMain::timUpdate_Timer);
    m_timDog = new QTimer(this);
    m_timDog->setObjectName(QStringLiteral("timDog"));
    m_timDog->setInterval(60000);
    connect(m_timDog, &QTimer::timeout, this, &frmMain::timDog_Timer);

    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance(thread())) {
        // The event loop waits for new events only when no job is running: a job that forgot to turn its
        // progress off has ended by then, so the window takes input again.
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] {
            if (m_busy)
                setBusy(false);
        });
    }

    mdlSystem::ProgressHooks hooks;
    hooks.on = [](const QString &caption) {
        if (gMainWindow)
            gMainWindow->SetProgressOn(caption);
    };
    hooks.value = [](int percent) {
        if (gMainWindow)
            gMainWindow->SetProgressValue(percent);
    };
    hooks.off = [] {
        if (gMainWindow)
            gMainWindow->SetProgressOff();
    };
    hooks.status = [](const QString &text) {
        if (gMainWindow)
            gMainWindow->ShowStatusText(text);
    };
    hooks.clearStatus = [](const QString &text) {
        if (gMainWindow)
            gMainWindow->ClearStatusText(text);
    };
    mdlSystem::SetProgressHooks(hooks);
}

frmMain::~frmMain()
{
    // The work area closes its child windows while the window is being torn down; their activation
    // signals must no longer reach command bars and a status bar that are going.
    if (m_mdi)
        m_mdi->disconnect(this);
    if (m_busy)
        qApp->removeEventFilter(this);
    if (gMainWindow == this) {
        gMainWindow = nullptr;
        mdlSystem::SetProgressHooks(mdlSystem::ProgressHooks());
    }
}

frmMain *frmMain::instance()
{
    return gMainWindow;
}

// ---- load ---------------------------------------------------------------------------------------------

void frmMain::MDIForm_Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    // The stored skin and menu theme, before the menus are built.
    mdlSkin::LoadSkin(this);
    // Placement: 1000, 1000, 10000 x 7000 twips, maximized, unless a placement is stored.
    setGeometry(1000 * 96 / 1440, 1000 * 96 / 1440, 10000 * 96 / 1440, 7000 * 96 / 1440);
    setWindowState(windowState() | Qt::WindowMaximized);
    mdlReg::LoadFormPos(this, false, 1000, 1000, 10000, 7000, 2);

    // F3 goes to the active record browser (its search box).
    auto *f3 = new QAction(this);
    f3->setObjectName(QStringLiteral("keyF3"));
    f3->setShortcut(QKeySequence(Qt::Key_F3));
    f3->setShortcutContext(Qt::WindowShortcut);
    f3->setProperty("lwId", 65532);
    addAction(f3);
    connect(f3, &QAction::triggered, this, [this, f3] { CmdBars_Execute(f3); });

    // Docking pane 2: the navigation bar, when the program has one.
    m_navPane = new QDockWidget(QStringLiteral("导航"), this);
    m_navPane->setObjectName(QStringLiteral("Pane2"));
    m_navPane->setFeatures(QDockWidget::DockWidgetMovable | QDockWidget::DockWidgetClosable);
    addDockWidget(Qt::LeftDockWidgetArea, m_navPane);
    if (const lwcore::PaneFactory pane = lwcore::Registry::instance().navigationPane()) {
        if (QWidget *content = pane())
            m_navPane->setWidget(content);
        else
            mdlFile::SaveErrorLog(this, QStringLiteral("MDIForm_Load"), QStringLiteral("navigation pane"),
                                  QStringLiteral("the registered factory made no pane"));
    }
    m_navPane->setVisible(m_navPane->widget() != nullptr);
    if (const QScreen *screen = this->screen())
        resizeDocks({m_navPane}, {lw::ui::NavPaneDefaultWidth(screen->availableGeometry().width())}, Qt::Horizontal);

    setWindowTitle(mdlSoftParm::AppTitle());
    setWindowIcon(QIcon(QStringLiteral(":/icons/Equip.svg")));

    buildMenuBar();
    InitMenuTheme();
    buildToolBar();
    int size = gShowIconSize;
    InitToolBarTherme(size);
    buildStatusBar();

    SetPanelText(2, lwshell::SupportContactText());
    SetPanelText(5, QStringLiteral("当前用户：") + gCurUserName);

    m_timDog->start();
    UpdateCommandAvailability();
    UpdateCommandBars();
}

void frmMain::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("sbStatusBar"));
    bar->setSizeGripEnabled(true);
    m_panels.clear();
    for (int i = 1; i <= 7; ++i) {
        // The texts that can be long give way (the account file's path in its middle); the edition and
        // the clock never do. The note of panel 1 keeps the most room: the support text and the path ask
        // for a bounded width, so that at 1024 pixels the note is still read.
        auto *label = [&]() -> MainStatusPanel * {
            switch (i) {
            case 1:
                return new MainStatusPanel(bar, 200, -1, Qt::ElideRight, true);
            case 2:
                return new MainStatusPanel(bar, 80, 320, Qt::ElideRight);
            case 4:
                return new MainStatusPanel(bar, 80, 240, Qt::ElideMiddle);
            case 5:
                return new MainStatusPanel(bar, 80, -1, Qt::ElideRight);
            default:
                return new MainStatusPanel(bar, -1, -1, Qt::ElideRight);
            }
        }();
        label->setObjectName(QStringLiteral("Panel%1").arg(i));
        label->setContentsMargins(6, 0, 6, 0);
        if (i > 1)
            label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        m_panels.append(label);
        if (i == 1)
            bar->addWidget(label, 1);
        else
            bar->addPermanentWidget(label, 0);
    }
    m_panels[0]->setText(QStringLiteral("就绪..."));
    m_panels[2]->setMinimumWidth(60);
    m_panels[4]->setMinimumWidth(120);

    m_progress = new QProgressBar(bar);
    m_progress->setObjectName(QStringLiteral("pgbProgress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(true);
    m_progress->hide();
    bar->installEventFilter(this);

    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    auto tick = [this] {
        const QDateTime now = QDateTime::currentDateTime();
        m_panels[5]->setText(now.date().toString(QStringLiteral("yyyy-MM-dd")));
        m_panels[6]->setText(now.time().toString(QStringLiteral("HH:mm:ss")));
    };
    connect(m_clock, &QTimer::timeout, this, tick);
    tick();
    m_clock->start();
}

QString frmMain::PanelText(int panel) const
{
    if (panel < 1 || panel > m_panels.size())
        return QString();
    return m_panels[panel - 1]->text();
}

void frmMain::SetPanelText(int panel, const QString &text)
{
    if (panel < 1 || panel > m_panels.size())
        return;
    QLabel *label = m_panels[panel - 1];
    // Each panel asks for the width of its text and gives way when the bar is too narrow (MainStatusPanel).
    label->setText(text);
}

void frmMain::ShowStatusText(const QString &text)
{
    SetPanelText(1, text);
    m_statusNote = text;
    // A job that turns its progress off afterwards empties panel 1: the note comes back once it has
    // (unless it was taken back meanwhile).
    QTimer::singleShot(0, this, [this, text] {
        if (PanelText(1).isEmpty() && !IsProgressVisible() && m_statusNote == text)
            SetPanelText(1, text);
    });
}

void frmMain::ClearStatusText(const QString &text)
{
    if (m_statusNote == text)
        m_statusNote.clear();
    if (PanelText(1) == text)
        SetPanelText(1, QString());
}

bool frmMain::IsStatusBarVisible() const
{
    return statusBar()->isVisible() || (!isVisible() && !statusBar()->isHidden());
}

// ---- progress ---------------------------------------------------------------------------------------

void frmMain::placeProgressBar()
{
    if (!m_progress || m_panels.size() < 2)
        return;
    const QRect panel = m_panels[1]->geometry();
    m_progress->setGeometry(panel.left(), 1, qMax(panel.width(), 80), statusBar()->height() - 2);
    m_progress->raise();
}

void frmMain::SetProgressOn(const QString &caption)
{
    if (m_panels.isEmpty())
        return;
    SetPanelText(1, caption);
    statusBar()->show();
    placeProgressBar();
    m_progress->setValue(0);
    m_progress->show();
    setBusy(true);
    QCoreApplication::processEvents();
}

void frmMain::SetProgressOff(const QString &caption)
{
    Q_UNUSED(caption)
    if (m_panels.isEmpty())
        return;
    // The job's caption goes; a note given before it (a setting the disk had no room for) comes back.
    SetPanelText(1, m_statusNote);
    m_progress->hide();
    setBusy(false);
}

void frmMain::SetProgressCaption(const QString &caption)
{
    // The caption is shown only by SetProgressOn.
    Q_UNUSED(caption)
}

void frmMain::SetProgressValue(int value)
{
    if (!m_progress)
        return;
    if (value > 99)
        value = 100;
    if (value < 0)
        return; // the bar refuses it
    m_progress->setValue(value);
    if (m_progress->isVisibleTo(statusBar()))
        setBusy(true);
}

void frmMain::SetProgressStep(int step)
{
    if (!m_progress)
        return;
    const int sum = m_progress->value() + step;
    if (sum >= 100)
        m_progress->setValue(100);
    else if (sum >= 0)
        m_progress->setValue(sum);
    if (m_progress->isVisibleTo(statusBar()))
        setBusy(true);
}

int frmMain::GetProgressValue() const
{
    return m_progress ? m_progress->value() : 0;
}

bool frmMain::IsProgressVisible() const
{
    return m_progress && m_progress->isVisibleTo(statusBar());
}

QString frmMain::PauseProgressForUser()
{
    if (!IsProgressVisible())
        return QString();
    QString caption = PanelText(1);
    if (caption.isNull())
        caption = QStringLiteral("");
    SetProgressOff();
    return caption;
}

void frmMain::ResumeProgress(const QString &caption)
{
    if (!caption.isNull())
        SetProgressOn(caption);
}

void frmMain::setBusy(bool on)
{
    if (on == m_busy)
        return;
    m_busy = on;
    if (on) {
        qApp->installEventFilter(this);
    } else {
        qApp->removeEventFilter(this);
        if (m_updateTickPending || m_dogTickPending)
            QTimer::singleShot(0, this, &frmMain::runDeferredTicks);
    }
}

void frmMain::runDeferredTicks()
{
    if (m_busy)
        return;
    if (m_dogTickPending) {
        m_dogTickPending = false;
        timDog_Timer();
    }
    if (m_updateTickPending) {
        m_updateTickPending = false;
        timUpdate_Timer();
    }
}

bool frmMain::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == statusBar() && event->type() == QEvent::Resize && IsProgressVisible())
        placeProgressBar();
    if (m_busy && isUserInput(event->type())) {
        // Input for this window (not for a dialog a job may show) waits until the job has ended.
        if (watched->isWidgetType()) {
            auto *w = static_cast<QWidget *>(watched);
            if (w->window() == this)
                return true;
        } else if (watched == windowHandle()) {
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// ---- look-ups -----------------------------------------------------------------------------------------

QWidget *frmMain::ActiveChild() const
{
    QMdiSubWindow *sub = m_mdi->activeSubWindow();
    if (!sub)
        sub = m_mdi->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

QMdiSubWindow *frmMain::AddChildWindow(QWidget *content)
{
    QMdiSubWindow *sub = m_mdi->addSubWindow(content);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    content->setAttribute(Qt::WA_DeleteOnClose);
    sub->show();
    ActivateChild(sub);
    UpdateCommandBars();
    return sub;
}

void frmMain::ActivateChild(QMdiSubWindow *sub)
{
    if (!sub)
        return;
    if (sub->isMinimized())
        sub->showNormal();
    m_mdi->setActiveSubWindow(sub);
    sub->raise();
    // The focus left in the window that was active (its grid, say) would make that window active again as
    // soon as the main window is activated: the focus goes into the window brought forward (the sub-window
    // passes it on to its content's own focus widget).
    const auto inside = [sub](const QWidget *w) { return w && (w == sub || sub->isAncestorOf(w)); };
    if (!inside(focusWidget())) {
        QWidget *inner = sub->widget() ? sub->widget()->focusWidget() : nullptr;
        if (inner && inner->isVisible() && inner->isEnabled())
            inner->setFocus(Qt::OtherFocusReason);
        if (!inside(focusWidget()))
            sub->setFocus(Qt::OtherFocusReason);
    }
}

DocWindow *frmMain::GetActiveDoc() const
{
    return AsDocWindow(ActiveChild());
}

DocWindow *frmMain::GetActiveDocEx(int softId, int msgId, int authState) const
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        DocWindow *doc = AsDocWindow(sub->widget());
        if (!doc)
            continue;
        if (doc->SoftID() == softId)
            return doc;
        if (msgId != 0 && doc->GetMsgID() == msgId && doc->GetAuthState() == authState)
            return doc;
    }
    return nullptr;
}

QWidget *frmMain::GetActiveFormByName(const QString &name) const
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->widget() && sub->widget()->objectName() == name)
            return sub->widget();
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == name)
            return w;
    }
    return nullptr;
}

QWidget *frmMain::GetActiveFrmIO(int msgId, int authState) const
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        QWidget *w = sub->widget();
        if (!w || w->objectName() != QLatin1String("frmIO"))
            continue;
        if (auto *doc = dynamic_cast<DocWindow *>(w)) {
            if (doc->GetMsgID() == msgId && doc->GetAuthState() == authState)
                return w;
        }
    }
    return nullptr;
}

void frmMain::UnloadAllFroms()
{
    for (QMdiSubWindow *sub : m_mdi->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->widget() && sub->widget()->objectName() == QLatin1String("paneTree"))
            continue;
        sub->close();
    }
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w == this || !w->isVisible() || w->objectName() == QLatin1String("paneTree"))
            continue;
        if (w->inherits("QMenu"))
            continue;
        w->close();
    }
}

void frmMain::UnloadDlg(const QString &name)
{
    if (name != QLatin1String("dlgOrder"))
        return;
    if (QWidget *w = GetActiveFormByName(name)) {
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget()))
            sub->close();
        else
            w->close();
    }
}

// ---- docking pane, tips, workspace ----------------------------------------------------------------------

bool frmMain::ShowHideWork(const QString &caption)
{
    // No workbench window is part of this version: nothing is shown or hidden.
    Q_UNUSED(caption)
    return false;
}

void frmMain::LoadTip()
{
}

void frmMain::HideTip()
{
    if (m_tipPane)
        m_tipPane->close();
}

void frmMain::SetWorkSpaceClose()
{
    // Child windows are not shown as closable tabs here: nothing to adjust.
}

// ---- timers -------------------------------------------------------------------------------------------

bool frmMain::IsUpdateTimerActive() const
{
    return m_timUpdate->isActive();
}

void frmMain::StartUpdateTimer()
{
    if (!m_timUpdate->isActive())
        m_timUpdate->start();
}

void frmMain::timDog_Timer()
{
    if (m_busy) {
        m_dogTickPending = true;
        return;
    }
    try {
        if (!m_loggedIn || gDBType == 0)
            return;
        if (!mdlSystem::CheckLoginSession(QString(), QString())) {
            mdlSystem::AccountSession::EndSessionRow();
            EndAtOnce();
        }
    } catch (const std::exception &e) {
        // A tick that fails is passed over, but written down; the next one tries again.
        mdlFile::SaveErrorLog(this, QStringLiteral("timDog_Timer"), QStringLiteral("session check"),
                              QString::fromUtf8(e.what()));
    }
}

// ---- closing ------------------------------------------------------------------------------------------

bool frmMain::MDIForm_QueryUnload()
{
    const int answer = lw::MsgBox(QStringLiteral("确定要退出系统吗？"), lw::vbQuestion | lw::vbOKCancel);
    if (answer != lw::vbOK)
        return false;
    if (m_loggedIn)
        mdlSystem::AccountSession::LogOff();
    return true;
}

void frmMain::MDIForm_Unload()
{
    try {
        m_timUpdate->stop();
        m_timDog->stop();
        for (QMdiSubWindow *sub : m_mdi->subWindowList())
            sub->close();
        mdlReg::SaveFormPos(this);
        SaveToolBarLayout();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("MDIForm_Unload"), QStringLiteral("placement and tool bar"),
                              QString::fromUtf8(e.what()));
    }
}

void frmMain::closeEvent(QCloseEvent *event)
{
    if (m_closing) {
        event->accept();
        return;
    }
    if (m_busy) {
        event->ignore();
        return;
    }
    if (!m_closeConfirmed && !MDIForm_QueryUnload()) {
        event->ignore();
        return;
    }
    m_closing = true;
    MDIForm_Unload();
    event->accept();
    mdlMain::EndProgram(0);
}

void frmMain::EndAtOnce()
{
    m_timUpdate->stop();
    m_timDog->stop();
    mdlMain::EndProgram(0);
}

// ---- the facade for code without the main window ----------------------------------------------------------

namespace mdlProgress {

void SetProgressOn(const QString &caption)
{
    if (frmMain *w = frmMain::instance())
        w->SetProgressOn(caption);
}

void SetProgressOff(const QString &caption)
{
    if (frmMain *w = frmMain::instance())
        w->SetProgressOff(caption);
}

void SetProgressCaption(const QString &caption)
{
    if (frmMain *w = frmMain::instance())
        w->SetProgressCaption(caption);
}

void SetProgressValue(int value)
{
    if (frmMain *w = frmMain::instance())
        w->SetProgressValue(value);
}

void SetProgressStep(int step)
{
    if (frmMain *w = frmMain::instance())
        w->SetProgressStep(step);
}

int GetProgressValue()
{
    frmMain *w = frmMain::instance();
    return w ? w->GetProgressValue() : 0;
}

void ShowStatusText(const QString &text)
{
    if (frmMain *w = frmMain::instance())
        w->ShowStatusText(text);
}

void ShowNotProvided(const QString &caption)
{
    mdlSystem::ShowNotProvided(caption);
}

void ShowNeedsWindow(const QString &caption)
{
    mdlSystem::ShowNeedsWindow(caption);
}

} // namespace mdlProgress
