/*
 * Builds a command panel whose one content widget, holding the function, related-function and
 * report lists, moves between tab pages as the tab changes. Init stores the page, fixed flag and
 * caption; Form_Load runs once and restores the remembered tab, drag mode, the page's lists and
 * the placement; Form_Unload runs once from closeEvent. Clicks reach the lists through viewport
 * event filters and itemClicked, then go to WinCmdMsg, which closes the panel on its close id or
 * hands the id to the shared dispatcher. Reports open through the registry's "mdlRpt.ShowReport"
 * opener instead.
 */
#include "shell/dlgCommand.h"

#include "core/Registry.h"
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSystemProgress.h"
#include "fields/mdlControlListView.h"
#include "shell/CommandList.h"
#include "shell/mdlNav.h"
#include "shell/mdlSystemPanel.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

// WinCmdMsg closes the panel on this id instead of dispatching it.
constexpr int kPanelCloseId = 57665;
// The lwId of the drag-mode menu entry, and the only id CmdBars_Execute acts on.
constexpr int kPanelDragId = 3;

// The pages the tab strip offers when a panel is not fixed to one: page number and tab caption.
struct PanelTab {
    int page;
    const char *caption;
};
// Tab index follows table order; each tab's data holds the page number that pageOfTab reads back.
constexpr PanelTab kPanelTabs[] = {
    {16, "物资管理"},
    {18, "物品管理"},
};

dlgCommand::Dispatcher &panelDispatcher()
{
    // One static dispatcher is shared by every panel; while it is empty, WinCmdMsg falls back to
    // mdlNav::WinCmdMsg.
    static dlgCommand::Dispatcher dispatcher;
    return dispatcher;
}

} // namespace

dlgCommand::dlgCommand(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("dlgCommand"));
    setWindowTitle(QStringLiteral("商品管理"));
    resize(860, 560);

    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("TabMain"));
    m_tabs->setDocumentMode(true);
    for (const PanelTab &t : kPanelTabs) {
        // Each tab gets only an empty zero-margin page; placeContent moves the single content
        // widget into it.
        auto *page = new QWidget(m_tabs);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(0, 0, 0, 0);
        const int index = m_tabs->addTab(page, QString::fromUtf8(t.caption));
        m_tabs->tabBar()->setTabData(index, t.page);
    }

    m_content = new QWidget(this);
    auto *grid = new QGridLayout(m_content);
    grid->setContentsMargins(6, 6, 6, 6);
    grid->setSpacing(6);

    m_lstNav = new CommandList(m_content);
    m_lstNav->setObjectName(QStringLiteral("lstNav"));
    m_lstNav->SetTag(QStringLiteral("ListViewPos"));
    m_lstNav->setIconSize(QSize(48, 48));
    m_lstNav->setGridSize(QSize(104, 84));

    m_lstRelFunc = new CommandList(m_content);
    m_lstRelFunc->setObjectName(QStringLiteral("lstRelFunc"));
    m_lstRelFunc->SetTag(QStringLiteral("ListRelViewPos"));
    m_lstRelFunc->setIconSize(QSize(32, 32));
    m_lstRelFunc->setGridSize(QSize(92, 66));
    m_lstRelFunc->setMinimumWidth(200);
    m_lstRelFunc->setMaximumWidth(220);

    m_lblRpt = new QLabel(QStringLiteral("相关报表"), m_content);
    m_lblRpt->setObjectName(QStringLiteral("lblRpt"));
    m_lstRpt = new CommandList(m_content);
    m_lstRpt->setObjectName(QStringLiteral("lstRpt"));
    m_lstRpt->setIconSize(QSize(24, 24));
    m_lstRpt->setGridSize(QSize(110, 56));
    m_lstRpt->setMovement(QListView::Static);
    m_lstRpt->setMaximumHeight(140);

    // The function list and the related list share row 0. The label and the report list span both
    // columns, and row 0 and column 0 take the extra space.
    grid->addWidget(m_lstNav, 0, 0);
    grid->addWidget(m_lstRelFunc, 0, 1);
    grid->addWidget(m_lblRpt, 1, 0, 1, 2);
    grid->addWidget(m_lstRpt, 2, 0, 1, 2);
    grid->setRowStretch(0, 1);
    grid->setColumnStretch(0, 1);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    // Places the content into the first tab before any switch, and seeds m_currentTab so the first
    // tab change has an old index.
    placeContent(m_tabs->currentIndex());
    m_currentTab = m_tabs->currentIndex();

    connect(m_lstNav, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { lstNav_ItemClick(item); });
    connect(m_lstRpt, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { lstRpt_ItemClick(item); });
    // Records the old index before overwriting it, and places the content before the lists load,
    // so loading happens in the page being shown.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        const int old = m_currentTab;
        m_currentTab = index;
        placeContent(index);
        TabMain_Switch(old, index);
    });
    // Mouse events on a list view arrive at its viewport, so the filter sits there; eventFilter
    // maps each viewport back to its list.
    for (CommandList *list : {m_lstNav, m_lstRelFunc, m_lstRpt})
        list->viewport()->installEventFilter(this);
}

dlgCommand::~dlgCommand() = default;

void dlgCommand::SetDispatcherForTests(Dispatcher dispatcher)
{
    // Replaces the dispatcher for every panel at once.
    panelDispatcher() = std::move(dispatcher);
}

void dlgCommand::Init(int page, int hideNav, const QString &caption)
{
    // Only stores the values; nothing is shown differently until Form_Load.
    mcurPage = page;
    mlngHideNav = hideNav;
    mstrCaption = caption;
    mbCanDrag = false;
}

void dlgCommand::Form_Load()
{
    if (m_loaded)
        return;
    m_loaded = true;
    if (!mstrCaption.isEmpty())
        setWindowTitle(mstrCaption);

    // The current tab: none, then the remembered one (a stored value that is not a tab number keeps none).
    const QString stored = lwconv::fieldText(mdlReg::GetRegSetting(QStringLiteral("CurTab"), -1));
    // A value that is not a whole number becomes -1. For example, with two tabs a stored "1"
    // selects the second tab, while "5" or "abc" leaves the tab as it is. A changed index emits
    // currentChanged.
    const int curTab = lwconv::strictLong(stored).value_or(-1);
    if (curTab >= 0 && curTab < m_tabs->count())
        m_tabs->setCurrentIndex(curTab);

    // A panel fixed to its page shows no tab strip.
    m_tabs->tabBar()->setVisible(mlngHideNav != 1);
    // Pushes the drag flag (off after Init) to the lists before they are filled.
    applyDragMode();
    // A fixed panel loads mcurPage directly. Otherwise the switch from -1 takes the page from the
    // current tab's data and skips the layout save.
    if (mlngHideNav == 1)
        loadPage();
    else
        TabMain_Switch(-1, m_tabs->currentIndex());
    mdlReg::LoadFormPos(this, true);
}

void dlgCommand::loadPage()
{
    mdlSystem::LoadListViewPos(m_lstNav, mcurPage);
    mdlSystem::LoadListViewPos(m_lstRelFunc, mcurPage);
    mdlSystem::LoadRptList(m_lstRpt, mcurPage);
}

bool dlgCommand::saveLayout()
{
    QString error;
    // The && stops after a failed first save, so the related list is not saved and error holds the
    // first failure.
    const bool ok = mdlSystem::SaveListViewPos(m_lstNav, mcurPage, &error)
                    && mdlSystem::SaveListViewPos(m_lstRelFunc, mcurPage, &error);
    if (!ok)
        mdlSystem::ShowStatusText(QStringLiteral("命令面板的图标位置未能保存：") + error);
    return ok;
}

void dlgCommand::Form_Unload()
{
    // closeEvent calls this on every close; the flags limit it to one run, and only after
    // Form_Load.
    if (!m_loaded || m_unloaded)
        return;
    m_unloaded = true;
    // Stored as text, which Form_Load reads back through strictLong.
    mdlReg::SetRegSetting(QStringLiteral("CurTab"), QString::number(m_tabs->currentIndex()));
    mdlReg::SaveFormPos(this);
    // Only a fixed panel in drag mode stores its layout here.
    if (mlngHideNav == 1 && mbCanDrag)
        saveLayout();
}

void dlgCommand::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QWidget::closeEvent(event);
}

void dlgCommand::WinCmdMsg(int iMsgID, const QVariant &wParam, const QVariant &lParam)
{
    if (iMsgID == kPanelCloseId) {
        // A panel hosted in a work-area sub-window closes that sub-window, otherwise itself; the
        // return keeps the id from reaching any dispatcher.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            sub->close();
        else
            close();
        return;
    }
    // A test dispatcher, when set, replaces the central one entirely.
    if (panelDispatcher())
        panelDispatcher()(iMsgID, wParam, lParam);
    else
        mdlNav::WinCmdMsg(iMsgID, wParam, lParam);
}

void dlgCommand::lstNav_ItemClick(QListWidgetItem *item)
{
    // In drag mode a click only moves an entry, so no command runs.
    if (!item || mbCanDrag)
        return;
    WinCmdMsg(CommandList::EntryCommandId(item));
}

void dlgCommand::lstRelFunc_MouseUp(Qt::MouseButton button, const QPoint &pos)
{
    // pos is in viewport coordinates, as eventFilter passes it, which is what itemAt expects.
    if (button != Qt::LeftButton || mbCanDrag)
        return;
    QListWidgetItem *item = m_lstRelFunc->itemAt(pos);
    if (!item)
        return;
    // Related entries also pass their tag as wParam.
    WinCmdMsg(CommandList::EntryCommandId(item), CommandList::EntryTag(item));
}

void dlgCommand::lstRpt_ItemClick(QListWidgetItem *item)
{
    if (!item)
        return;
    const int id = CommandList::EntryCommandId(item);
    lwcore::WindowRequest request;
    request.caption = item->text();
    request.target = QStringLiteral("mdlRpt.ShowReport");
    // A single setup call: ShowReport with the report id and false.
    request.calls << lwcore::SetupCall{QStringLiteral("ShowReport"), {id, false}};
    const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(request.target);
    if (!opener) {
        mdlSystem::ShowNotProvided(request.caption);
        return;
    }
    // An empty string means success. A failure is logged with the id, for example "report 12".
    const QString failure = opener(request);
    if (!failure.isEmpty())
        mdlFile::SaveErrorLog(this, QStringLiteral("lstRpt_ItemClick"), QStringLiteral("report ") + QString::number(id),
                              failure);
}

QMenu *dlgCommand::BuildDragMenu()
{
    // The menu is rebuilt on every call, so its check mark matches the current drag mode.
    // ShowDragMenu deletes it after exec.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Popup"));
    QAction *drag = menu->addAction(QStringLiteral("设置拖动"));
    drag->setProperty("lwId", kPanelDragId);
    drag->setCheckable(true);
    drag->setChecked(mbCanDrag);
    return menu;
}

void dlgCommand::ShowDragMenu(const QPoint &globalPos)
{
    // Failures while building, showing or executing are logged and stop here, never leaving the
    // event handler.
    try {
        std::unique_ptr<QMenu> menu(BuildDragMenu());
        QAction *chosen = menu->exec(globalPos);
        // exec returns null when the menu is dismissed.
        if (chosen)
            CmdBars_Execute(chosen->property("lwId").toInt());
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlPublic"), QStringLiteral("ShowPopupMenu"), QString(),
                              QString::fromUtf8(e.what()));
    }
}

void dlgCommand::CmdBars_Execute(int id)
{
    if (id != kPanelDragId)
        return;
    // Only the two function lists switch mode; the report list never becomes draggable.
    mbCanDrag = !mbCanDrag;
    applyDragMode();
}

void dlgCommand::applyDragMode()
{
    m_lstNav->SetCanDrag(mbCanDrag);
    m_lstRelFunc->SetCanDrag(mbCanDrag);
}

int dlgCommand::pageOfTab(int tabIndex) const
{
    // An index outside the tabs gives page 0.
    if (tabIndex < 0 || tabIndex >= m_tabs->count())
        return 0;
    return m_tabs->tabBar()->tabData(tabIndex).toInt();
}

void dlgCommand::TabMain_Switch(int oldIndex, int newIndex)
{
    // Nothing happens for the same tab, for no tab, or on a fixed panel.
    if (newIndex == oldIndex || newIndex == -1 || mlngHideNav == 1)
        return;
    // mcurPage still holds the old page here, so its layout is the one saved; an old index of -1
    // means first load, with nothing to save.
    if (oldIndex != -1 && mbCanDrag)
        saveLayout();
    mcurPage = pageOfTab(newIndex);
    mdlSystem::LoadRptList(m_lstRpt, mcurPage);
    mdlSystem::LoadListViewPos(m_lstNav, mcurPage);
    mdlSystem::LoadListViewPos(m_lstRelFunc, mcurPage);
}

void dlgCommand::placeContent(int tabIndex)
{
    // A negative index falls back to tab 0. The method returns if the content is already in that
    // page or the page does not exist.
    QWidget *page = m_tabs->widget(tabIndex < 0 ? 0 : tabIndex);
    if (!page || m_content->parentWidget() == page)
        return;
    // addWidget reparents the content into the page, and reparenting hides a widget, hence the
    // show.
    page->layout()->addWidget(m_content);
    m_content->show();
}

bool dlgCommand::eventFilter(QObject *watched, QEvent *event)
{
    CommandList *list = nullptr;
    for (CommandList *l : {m_lstNav, m_lstRelFunc, m_lstRpt}) {
        if (watched == l->viewport())
            list = l;
    }
    if (!list)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseMove:
        // Hover runs on every move over any of the three lists, and the event still reaches the
        // list.
        mdlControl::ProcListViewHover(list, static_cast<QMouseEvent *>(event)->position().toPoint());
        break;
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        // A right press on the function list opens the drag menu and is consumed, so the list does
        // not act on it.
        if (list == m_lstNav && me->button() == Qt::RightButton) {
            ShowDragMenu(me->globalPosition().toPoint());
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        // The release reaches lstRelFunc_MouseUp and then still goes on to the list.
        if (list == m_lstRelFunc) {
            auto *me = static_cast<QMouseEvent *>(event);
            lstRelFunc_MouseUp(me->button(), me->position().toPoint());
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
