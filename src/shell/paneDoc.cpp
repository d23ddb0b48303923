/*
 * Builds the main window's navigation pane: a shortcut bar whose items are the groups of Groups(),
 * each tied to one of nine hidden trees that the bar shows for the selected group. Choosing a
 * group refills its tree from mdlNav::ModuleCommands and opens the module through
 * frmMain::OpenFile. ShowModuleGroup selects and fills a group without opening anything. A chosen
 * tree entry runs through mdlNav::RunNavCommand, and the expand button's menu changes the bar's
 * line count or selects a group the bar has no room for. m_lastChosen ties tree filling to the
 * double-click filter, so every refill resets it.
 */
#include "shell/paneDoc.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "shell/ShortcutBar.h"
#include "shell/frmMain.h"
#include "shell/mdlIcons.h"
#include "shell/mdlNavModules.h"
#include "shell/mdlNavPane.h"

#include <QApplication>
#include <QDateTime>

#include <QAction>
#include <QCursor>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <exception>
#include <memory>

namespace {

// Menu ids for one more and one fewer bar line. ExpandMenu_Execute tests them before treating an
// id as a module id, so they must stay apart from every group's module id (2 to 8 here).
constexpr int kPaneMoreId = 300;
constexpr int kPaneFewerId = 301;
// treeNavigate(index) answers for indices 0 to 8; the groups below only name trees 1 to 4.
constexpr int kPaneTreeCount = 9;
// Used as a module id, not a list position: 3 is the module id of the second group.
constexpr int kPaneFirstSelected = 3; // "会员管理"

} // namespace

const QList<paneDoc::Group> &paneDoc::Groups()
{
    // Built once on first call. Groups 2, 6, 7 and 8 all name tree 1, so filling that tree for one
    // of them replaces the entries of the others.
    static const QList<Group> groups = {
        {2, "客户管理", 1, "Customer"}, {3, "会员管理", 2, "Member"},   {4, "合同管理", 3, "HT"},
        {5, "资产管理", 4, "Equip"},    {6, "设备管理", 1, "SB"},       {7, "人事管理", 1, "Employee"},
        {8, "工资管理", 1, "GZ"},
    };
    return groups;
}

paneDoc::paneDoc(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("paneDoc"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_bar = new ShortcutBar(this);
    layout->addWidget(m_bar);
    // Each tree starts hidden; the shortcut bar decides which one is shown.
    for (int i = 0; i < kPaneTreeCount; ++i) {
        auto *tree = new QTreeWidget(this);
        tree->setObjectName(QStringLiteral("treeNavigate%1").arg(i));
        tree->header()->hide();
        tree->setRootIsDecorated(true);
        tree->hide();
        // A heading shows itself open while its entries are shown.
        connect(tree, &QTreeWidget::itemExpanded, this, [](QTreeWidgetItem *item) {
            if (item->childCount() > 0)
                item->setIcon(0, TreeIcons().at(1));
        });
        connect(tree, &QTreeWidget::itemCollapsed, this, [](QTreeWidgetItem *item) {
            if (item->childCount() > 0)
                item->setIcon(0, TreeIcons().at(0));
        });
        // A double click reports a click and then an activation on the same item;
        // treeNavigate_NodeChosen drops the second one by its timing.
        connect(tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) { treeNavigate_NodeChosen(item); });
        connect(tree, &QTreeWidget::itemActivated, this,
                [this](QTreeWidgetItem *item) { treeNavigate_NodeChosen(item); });
        m_trees.append(tree);
    }
    // Runs after every tree exists, because AddItem is handed m_trees entries. It also runs before
    // the selectedChanged connection below, so the initial selection never reaches
    // wndShortcutBar_SelectedChanged and opens no module.
    CreateShortcutBar();
    connect(m_bar, &ShortcutBar::selectedChanged, this, [this](int id) { wndShortcutBar_SelectedChanged(id); });
    connect(m_bar, &ShortcutBar::expandButtonClicked, this, [this] { wndShortcutBar_ExpandButtonDown(); });
}

QTreeWidget *paneDoc::treeNavigate(int index) const
{
    // An index outside 0..size-1 gives nullptr rather than an out-of-range access.
    return index >= 0 && index < m_trees.size() ? m_trees[index] : nullptr;
}

const QList<QIcon> &paneDoc::TreeIcons()
{
    // The order fixes the meaning of the indices used elsewhere: 0 heading, 1 opened heading, 2
    // list, 3 command.
    static const QList<QIcon> icons = {lwshell::IconForKey(QStringLiteral("Category")), lwshell::IconForKey(QStringLiteral("Open")),
                                       lwshell::IconForKey(QStringLiteral("Card")), lwshell::IconForKey(QStringLiteral("Exec"))};
    return icons;
}

void paneDoc::CreateShortcutBar()
{
    // A second call finds items already on the bar and adds nothing, so groups are never listed
    // twice.
    if (m_bar->ItemCount() > 0)
        return;
    // A client tree serves several groups: the bar shows it for whichever of them is selected.
    for (const Group &g : Groups())
        m_bar->AddItem(g.moduleId, QString::fromUtf8(g.caption), m_trees[g.treeIndex], QString::fromLatin1(g.iconKey));
    m_bar->SelectItem(kPaneFirstSelected, false);
    // Fills tree 2, the tree of module 3, so the first group shown already lists its commands.
    FillModuleTree(kPaneFirstSelected);
    m_bar->SetExpandedLinesCount(ShortcutBar::kMaxLines);
    // The pane is painted with the window colour it inherits, the one the command bars' theme and the
    // skin set for the whole program, so it follows a theme chosen later too.
    setAutoFillBackground(true);
}

// Every id, wParam and lParam is ignored.
void paneDoc::WinCmdMsg(int iMsgID, const QVariant &wParam, const QVariant &lParam)
{
    Q_UNUSED(iMsgID)
    Q_UNUSED(wParam)
    Q_UNUSED(lParam)
}

namespace {

// Each tree item carries the command id and route in these roles, so treeNavigate_NodeChosen can
// rebuild the command from the item alone.
constexpr int kNavIdRole = Qt::UserRole;
constexpr int kNavRouteRole = Qt::UserRole + 1;

// Recursive: a null parent puts entries at the top level of tree, otherwise under parent. Folder
// children are added by the nested call.
void paneAddCommands(QTreeWidget *tree, QTreeWidgetItem *parent, const QList<mdlNav::NavCommand> &commands)
{
    for (const mdlNav::NavCommand &c : commands) {
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, c.caption);
        item->setData(0, kNavIdRole, c.id);
        item->setData(0, kNavRouteRole, int(c.route));
        if (c.route == mdlNav::NavRoute::Folder) {
            // A folder with children shows the opened icon because it is expanded at the end of
            // this loop; an empty folder shows the closed one.
            item->setIcon(0, paneDoc::TreeIcons().at(c.children.isEmpty() ? 0 : 1));
        } else {
            // A command shows its own picture where it has one, a list or a plain command otherwise.
            QIcon icon = c.route == mdlNav::NavRoute::Module ? QIcon() : lwshell::CommandIcon(c.id);
            if (icon.isNull())
                icon = paneDoc::TreeIcons().at(c.route == mdlNav::NavRoute::Module ? 2 : 3);
            item->setIcon(0, icon);
        }
        if (c.route == mdlNav::NavRoute::Folder) {
            QFont bold = item->font(0);
            bold.setBold(true);
            item->setFont(0, bold);
            paneAddCommands(tree, item, c.children);
            // Expanded only after its children exist, so headings come up open with their whole
            // subtree filled.
            item->setExpanded(true);
        }
    }
}

} // namespace

QTreeWidget *paneDoc::FillModuleTree(int moduleId)
{
    QTreeWidget *tree = nullptr;
    // Module ids are distinct in Groups(), so at most one group matches; an unknown id leaves tree
    // null and nothing is cleared.
    for (const Group &g : Groups()) {
        if (g.moduleId == moduleId)
            tree = treeNavigate(g.treeIndex);
    }
    if (!tree)
        return nullptr;
    // clear() deletes the items, so a kept pointer could match a new item allocated at the same
    // address and drop its first click as a double-click half.
    m_lastChosen = nullptr;
    tree->clear();
    paneAddCommands(tree, nullptr, mdlNav::ModuleCommands(moduleId));
    return tree;
}

void paneDoc::treeNavigate_NodeChosen(QTreeWidgetItem *item)
{
    if (!item)
        return;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    // Example: a click on an item at 1000 ms and its activation at 1200 ms with a 400 ms interval
    // give 200 < 400, so the activation is dropped. A different item, or a gap of at least the
    // interval, runs again.
    if (item == m_lastChosen && now - m_lastChosenAt < QApplication::doubleClickInterval())
        return;
    m_lastChosen = item;
    m_lastChosenAt = now;
    // Only id, caption and route are restored; children are not needed to run a command.
    mdlNav::NavCommand c;
    c.id = item->data(0, kNavIdRole).toInt();
    c.caption = item->text(0);
    c.route = mdlNav::NavRoute(item->data(0, kNavRouteRole).toInt());
    // A heading opens and closes by its arrow or a double click, as any tree's.
    if (c.route == mdlNav::NavRoute::Folder)
        return;
    // A thrown failure is logged under this pane with the entry's caption and does not leave the
    // slot.
    try {
        mdlNav::RunNavCommand(c);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("treeNavigate_NodeClick"), c.caption, QString::fromUtf8(e.what()));
    }
}

bool paneDoc::ShowModuleGroup(int moduleId)
{
    // A module without a group of its own that shows a group's list (the product's own module shows the
    // asset list) belongs to that group.
    if (moduleId != 0 && m_bar->ItemCaption(moduleId).isEmpty() && gDbSys) {
        if (const auto rs = gDbSys->OpenRsParams(
                QStringLiteral("Select SoftID From SoftParm Where GridType<>0 And GridType="
                               "(Select GridType From SoftParm Where SoftID=?) Order By SoftID"),
                {moduleId})) {
            for (; !rs->IsEOF(); rs->MoveNext()) {
                if (const int id = rs->Fields(0).Value().toInt(); !m_bar->ItemCaption(id).isEmpty()) {
                    moduleId = id;
                    break;
                }
            }
        }
    }
    // Zero, or an id still without a bar item, changes nothing and reports false.
    if (moduleId == 0 || m_bar->ItemCaption(moduleId).isEmpty())
        return false;
    // The tree is refilled only when the selection moves; SelectItem with false does not open the
    // module.
    if (m_bar->SelectedItem() != moduleId) {
        m_bar->SelectItem(moduleId, false);
        FillModuleTree(moduleId);
    }
    return true;
}

void paneDoc::wndShortcutBar_SelectedChanged(int moduleId)
{
    const QString caption = m_bar->ItemCaption(moduleId);
    // The tree is filled before the module opens, so it already shows the group's commands even
    // when opening fails or throws.
    FillModuleTree(moduleId);
    try {
        frmMain *main = frmMain::instance();
        // Without a main window only the tree changes.
        if (!main)
            return;
        int softId = moduleId;
        bool ok = false;
        // softId and ok are passed by reference; whatever OpenFile leaves in them is not read
        // here.
        main->OpenFile(softId, ok);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("wndShortcutBar_SelectedChanged"), caption,
                              QString::fromUtf8(e.what()));
    }
}

QMenu *paneDoc::BuildExpandMenu()
{
    // Parented to the pane, but the caller owns it and must delete it;
    // wndShortcutBar_ExpandButtonDown does this through unique_ptr.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Popup"));
    const int lines = m_bar->ExpandedLinesCount();
    QAction *more = menu->addAction(QStringLiteral("显示更多按钮"));
    more->setProperty("lwId", kPaneMoreId);
    // At the bar's maximum or minimum line count the matching entry is disabled, so
    // ExpandMenu_Execute never receives a step past either bound from this menu.
    more->setEnabled(lines != ShortcutBar::kMaxLines);
    QAction *fewer = menu->addAction(QStringLiteral("显示更少按钮"));
    fewer->setProperty("lwId", kPaneFewerId);
    fewer->setEnabled(lines != ShortcutBar::kMinLines);
    bool first = true;
    for (int id : m_bar->HiddenItemIds()) {
        // The separator goes in only before the first hidden group, so a bar with nothing hidden
        // shows the two line entries alone.
        if (first)
            menu->addSeparator();
        first = false;
        QAction *group = menu->addAction(m_bar->ItemCaption(id));
        group->setProperty("lwId", id);
    }
    return menu;
}

void paneDoc::wndShortcutBar_ExpandButtonDown()
{
    std::unique_ptr<QMenu> menu(BuildExpandMenu());
    const QWidget *button = m_bar->ExpandButton();
    // The menu opens under the button's bottom-left corner, or at the cursor when the bar has no
    // expand button.
    const QPoint at = button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos();
    QAction *chosen = menu->exec(at);
    // A cancelled menu returns no action and maps to 0, which ExpandMenu_Execute ignores.
    ExpandMenu_Execute(chosen ? chosen->property("lwId").toInt() : 0);
}

void paneDoc::ExpandMenu_Execute(int id)
{
    if (id == 0)
        return;
    if (id == kPaneMoreId) {
        m_bar->SetExpandedLinesCount(m_bar->ExpandedLinesCount() + 1);
        return;
    }
    if (id == kPaneFewerId) {
        m_bar->SetExpandedLinesCount(m_bar->ExpandedLinesCount() - 1);
        return;
    }
    // Called with SelectItem's default second argument, unlike the calls that pass false when
    // building the bar and in ShowModuleGroup.
    m_bar->SelectItem(id);
}

namespace mdlNav {

QWidget *CreateNavigationPane()
{
    // The pane is created without a parent; the caller takes ownership, for example by docking it.
    return new paneDoc;
}

} // namespace mdlNav
