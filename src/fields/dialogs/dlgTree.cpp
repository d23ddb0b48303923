/*
 * Lets the user pick one group from a tree and hands it to the calling window. Init and
 * SetAllRight only store values. The first show loads the top level through mdlIndex, preselects
 * the group given to Init and restores the placement; each later expansion loads that node's
 * children after reading the visibility condition anew. Choose checks the selected group against
 * the condition without ancestors before delivering it, and done stores the placement once.
 * ShowTreeSel runs this whole sequence modally.
 */
#include "fields/dialogs/dlgTree.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlIcons.h"
#include "core/mdlRegPos.h"
#include "fields/IPickerHost.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"

#include <QAction>
#include <QToolBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <exception>

namespace lwfields {

namespace {

// Adds a tool-bar action that carries its key in the "Key" property; the icon is set only when one
// exists for that key.
QAction *addTreeSelButton(QToolBar *bar, const QString &text, const QString &key)
{
    QAction *a = bar->addAction(text);
    a->setProperty("Key", key);
    // The shared picture of the key, as every tool bar gets it.
    const QIcon icon = lwcore::IconForKey(key);
    if (!icon.isNull())
        a->setIcon(icon);
    return a;
}

} // namespace

bool ConditionAllowsGroup(const QString &condition, qint64 id)
{
    // An empty condition means no restriction; visibilityCondition returns one for full rights.
    if (condition.trimmed().isEmpty())
        return true;
    // Only the list inside the parentheses names groups; the closing 0 stands for "no group" and never
    // makes a group visible.
    const int open = condition.indexOf(QLatin1Char('('));
    const int close = condition.lastIndexOf(QLatin1Char(')'));
    // A condition without a parenthesised list allows nothing.
    if (open < 0 || close <= open)
        return false;
    // Example: "ID In (3,12,0)" gives the items 3, 12 and 0. Id 12 is allowed and id 0 is not, and
    // an item that is no whole number is skipped.
    const QStringList items = condition.mid(open + 1, close - open - 1).split(QLatin1Char(','));
    for (const QString &item : items) {
        bool ok = false;
        const qint64 n = item.trimmed().toLongLong(&ok);
        if (ok && n != 0 && n == id)
            return true;
    }
    return false;
}

dlgTree::dlgTree(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgTree"));
    setWindowTitle(QStringLiteral("树形选择"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    tbrGroup = new QToolBar(this);
    tbrGroup->setObjectName(QStringLiteral("tbrGroup"));
    tbrGroup->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    QAction *sel = addTreeSelButton(tbrGroup, QStringLiteral("选择"), QStringLiteral("Sel"));
    QAction *exit = addTreeSelButton(tbrGroup, QStringLiteral("退出"), QStringLiteral("Exit"));
    treeGroup = new lw::KeyedTree(this);
    treeGroup->setObjectName(QStringLiteral("treeGroup"));
    treeGroup->setHeaderHidden(true);
    layout->addWidget(tbrGroup);
    layout->addWidget(treeGroup, 1);
    resize(mdlReg::TwipsToPixels(this, 4500), mdlReg::TwipsToPixels(this, 6000));
    connect(sel, &QAction::triggered, this, [this] { tbrGroup_ButtonClick(QStringLiteral("Sel")); });
    connect(exit, &QAction::triggered, this, [this] { tbrGroup_ButtonClick(QStringLiteral("Exit")); });
    // Children are loaded only when a node is opened.
    connect(treeGroup, &lw::KeyedTree::nodeExpand, this, &dlgTree::treeGroup_Expand);
    // A double click chooses, just like the Sel button.
    connect(treeGroup, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *, int) { Choose(); });
}

void dlgTree::Init(const std::shared_ptr<Quarrydb11> &db, QWidget *caller, const QString &table, int msgId, qint64 id,
                   const QString &)
{
    m_db = db;
    m_caller = caller;
    m_table = table;
    m_msgId = msgId;
    m_groupId = id;
}

void dlgTree::SetAllRight(int allRights)
{
    m_allRights = allRights;
}

QString dlgTree::PlacementSuffix() const
{
    // Example: command id 42 gives "dlgTree42".
    return QStringLiteral("dlgTree") + QString::number(m_msgId);
}

QString dlgTree::visibilityCondition(int ancestors) const
{
    // Full rights give no condition, so loading and choosing are unrestricted.
    if (m_allRights == 1)
        return QString();
    // The last argument is 1 when the tree is loaded, so ancestors of visible groups show too, and
    // 0 when choosing, so only the groups themselves pass.
    return mdlSystem::GetGroupPermSql(m_table, QStringLiteral("ID"), 0, m_msgId, ancestors);
}

void dlgTree::showEvent(QShowEvent *event)
{
    if (!m_loaded) {
        Form_Load();
        // A lone top node (the "所有" root of a group table) opens as the user first sees the tree, so its
        // groups show at once instead of a single line that must be opened first.
        if (treeGroup->topLevelItemCount() == 1 && !treeGroup->topLevelItem(0)->isExpanded())
            treeGroup->setNodeExpanded(treeGroup->topLevelItem(0), true);
    }
    QDialog::showEvent(event);
}

void dlgTree::Form_Load()
{
    if (m_loaded)
        return;
    // Set before loading, so a failed load is not retried on a later show.
    m_loaded = true;
    treeGroup->setTreeTag(m_table);
    // Without a readable right the tree stays empty: showing every group by mistake would be worse.
    bool rightsRead = true;
    try {
        m_condition = visibilityCondition(1);
    } catch (const std::exception &e) {
        rightsRead = false;
        mdlFile::SaveErrorLog(this, QStringLiteral("Form_Load"), m_table, QString::fromUtf8(e.what()));
    }
    if (rightsRead && m_db) {
        bool showCode = false;
        QString condition = m_condition;
        // With a null node this loads the first level; deeper levels come later through
        // treeGroup_Expand.
        mdlIndex::LoadIndex(treeGroup, m_db, nullptr, 0, showCode, QString(), condition);
    }
    // A group that cannot be shown leaves nothing selected, not the ancestor opened on the way to it.
    if (!(rightsRead && m_db && m_groupId > 0 && mdlIndex::FindNodeByDB(m_db, treeGroup, int(m_groupId), m_condition, 0)))
        treeGroup->clearSelection();
    mdlReg::LoadFormPosEx(this, PlacementSuffix());
}

void dlgTree::treeGroup_Expand(QTreeWidgetItem *node)
{
    if (!m_db || !node)
        return;
    QString condition;
    try {
        condition = visibilityCondition(1);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("treeGroup_Expand"), m_table, QString::fromUtf8(e.what()));
        return;
    }
    bool showCode = false;
    mdlIndex::LoadIndex(treeGroup, m_db, node, 0, showCode, QString(), condition);
}

bool dlgTree::Choose()
{
    const QList<QTreeWidgetItem *> selected = treeGroup->selectedItems();
    QTreeWidgetItem *node = selected.isEmpty() ? nullptr : selected.first();
    // With nothing selected the id is 0, which ConditionAllowsGroup never allows under a non-empty
    // condition, so the user gets the refusal message; with full rights, an id of 0 and an empty
    // name are delivered.
    const qint64 id = node ? mdlIndex::NodeID(node) : 0;
    const QString name = node ? node->text(0) : QString();
    if (m_allRights != 1) {
        QString condition;
        try {
            condition = visibilityCondition(0);
        } catch (const std::exception &e) {
            // An unreadable right gives nothing away: the choice is refused and the dialog stays open.
            mdlFile::SaveErrorLog(this, QStringLiteral("treeGroup_DblClick"), m_table, QString::fromUtf8(e.what()));
            return false;
        }
        if (!ConditionAllowsGroup(condition, id)) {
            lw::MsgBox(QStringLiteral("用户无法操作分组[") + name + QStringLiteral("],请选择该分组子节点，重试！"),
                       lw::vbExclamation);
            return false;
        }
    }
    // Stored before delivery so GroupID reports the chosen group once the dialog has closed.
    m_groupId = id;
    // The code argument stays empty; the caller receives the name and the id as text.
    DeliverChoice(m_caller, QString(), name, QString::number(id));
    done(QDialog::Accepted);
    return true;
}

void dlgTree::tbrGroup_ButtonClick(const QString &key)
{
    try {
        const QString k = key.toLower();
        if (k == QLatin1String("sel"))
            Choose();
        else if (k == QLatin1String("exit"))
            done(QDialog::Rejected);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("tbrGroup_ButtonClick"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgTree::done(int result)
{
    // The flag keeps a repeated call from storing the placement a second time.
    if (!m_closed) {
        m_closed = true;
        mdlReg::SaveFormPosEx(this, PlacementSuffix());
    }
    QDialog::done(result);
}

} // namespace lwfields

namespace mdlDoc {

bool ShowTreeSel(QWidget *caller, int msgId, qint64 id, const QString &table, int allRights)
{
    lwfields::dlgTree dlg(caller ? caller->window() : nullptr);
    dlg.Init(gDbAdo, caller, table, msgId, id);
    dlg.SetAllRight(allRights);
    // The choice reaches the caller inside Choose, so the result of exec is not needed; true is
    // returned whenever the dialog ran.
    dlg.exec();
    return true;
}

} // namespace mdlDoc
