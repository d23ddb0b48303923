// The record browser's trees: the navigation tree and the group tree with its commands, the record type
// that follows a group, and the rows dragged from the list onto a group (with the window's event filter).
#include "records/frmDocument.h"
#include "records/frmDocumentPrivate.h"

#include "core/LogCategories.h"
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "grid/mdlGridEditList.h"
#include "grid/mdlGridSpecialCols.h"
#include "grid/mdlGridLoad.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeDrag.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/mdlDocServices.h"
#include "users/mdlSystemPerm.h"
#include "workflow/WageRules.h"

#include <QContextMenuEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QRegularExpression>

using lw::ui::FlexGrid;
using lwrecords::SqlCondition;
using lwrecords::browserrows::docRowId;

// ---- trees -----------------------------------------------------------------------------------------------

void frmDocument::LoadNavigate()
{
    if (m.mstrStrNavIndex.trimmed().isEmpty() || !mDbAdo)
        return;
    QString ids;
    // The setting must normalize to a non-empty id list; otherwise the status line reports the
    // setting and the tree keeps what it had.
    if (!mdlIndex::NormalizeIdList(m.mstrStrNavIndex, &ids) || ids.isEmpty()) {
        status(QStringLiteral("导航分类设置无效：") + m.mstrStrNavIndex);
        return;
    }
    // Rows come ordered by ParentID and then OrderNo, and each becomes a top-level node in that
    // order.
    const auto rs = mDbAdo->OpenRs(QStringLiteral("Select * From Pub_TypeList Where ID In (") + ids
                                   + QStringLiteral(")  Order By ParentID, OrderNo"));
    // A failed query is logged before the tree is cleared, so the old navigation stays in place.
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadNavigate"), ids, mDbAdo->GetLastError());
        return;
    }
    treeNavigate->removeAllNodes();
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int id = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")));
        const QString name = rs->Text(QStringLiteral("Name"));
        const QString code = rs->HasField(QStringLiteral("Code")) ? rs->Text(QStringLiteral("Code")) : QString();
        const QString source = rs->HasField(QStringLiteral("tblName")) ? rs->Text(QStringLiteral("tblName")).trimmed() : QString();
        // The key is the id followed by 'K'. For example, id 12 gives the key "12K".
        QTreeWidgetItem *node = treeNavigate->addNode(nullptr, QString::number(id) + QLatin1Char('K'), name, 1);
        if (!node)
            continue;
        // Without a tblName value, the children come from Pub_TypeDetail, matched on ObjID.
        if (source.isEmpty()) {
            mdlIndex::LoadIndexChild(treeNavigate, mDbAdo, QStringLiteral("Pub_TypeDetail"), QStringLiteral("ObjID"), node,
                                     false, QStringLiteral("Name"));
        } else {
            QString member;
            // Two sources have fixed statements. Any other plain table name gets all rows of that
            // table.
            if (source == QLatin1String("Equip_TypeX"))
                member = QStringLiteral("Select * from Equip_TypeX Where Data<>1 order by OrderNo");
            else if (source == QLatin1String("HTB Where SBIOType<>1")) {
                member = QStringLiteral("Select * from HTB Where SBIOType<>1");
                // If the group permission fails, the node stays in the tree without children and
                // without its code tag, because the loop continues past the tag.
                try {
                    const QString f = mdlSystem::GetGroupPermSql(QStringLiteral("HTB"), QStringLiteral("GroupID"), 82);
                    if (!f.isEmpty())
                        member += QStringLiteral(" and ") + f;
                } catch (const mdlSystem::GroupPermError &e) {
                    mdlFile::SaveErrorLog(this, QStringLiteral("LoadNavigate"), source, QString::fromUtf8(e.what()));
                    continue;
                }
            } else if (lwrecords::IsPlainName(source))
                member = QStringLiteral("Select * from ") + source;
            else {
                // A value source that is no table name is passed over and written down.
                mdlFile::SaveErrorLog(this, QStringLiteral("LoadNavigate"), name, QStringLiteral("值来源无效：") + source);
                continue;
            }
            mdlIndex::LoadIndexChild(treeNavigate, mDbAdo, member, QString(), node, false, QStringLiteral("Name"));
        }
        // treeNavigate_NodeClick reads this tag from the parent of the clicked child.
        lw::KeyedTree::setNodeTag(node, code);
    }
    mdlIndex::ExpandNode(treeNavigate);
}

// Clicking the current group again does nothing. ShowGroup and DropRowsOnGroup set mCurGroupIndex
// to -1 before calling here, which forces a reload.
void frmDocument::treeGroup_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const int id = mdlIndex::NodeIdOfKey(lw::KeyedTree::key(node));
    if (id == m.mCurGroupIndex)
        return;
    m.mCurGroupIndex = id;
    // The groups below the node count too, also those not opened yet: load them first (one statement per
    // level that has sub-groups), leaving the tree opened as the user left it.
    QList<QTreeWidgetItem *> pending{node};
    // The walk is breadth-first. Children are queued only after their parent has been filled in,
    // so newly loaded sub-groups are walked too.
    while (!pending.isEmpty()) {
        QTreeWidgetItem *n = pending.takeFirst();
        // A single child carrying the placeholder key marks a node that is not loaded yet.
        // Expanding it fills it in. A node that was closed is closed again, except the clicked
        // node, which stays open.
        if (n->childCount() == 1 && lw::KeyedTree::key(n->child(0)) == mdlIndex::GetTmpNodeKey(lw::KeyedTree::key(n))) {
            const bool wasOpen = n->isExpanded();
            treeGroup->setNodeExpanded(n, true);
            if (!wasOpen && n != node)
                treeGroup->setNodeExpanded(n, false);
        }
        for (int i = 0; i < n->childCount(); ++i)
            pending << n->child(i);
    }
    // The list is filtered by the ids of the node and all its sub-groups. The all-records root
    // clears the filter, so the list shows every record.
    m.mstrNodeIndexs = mdlIndex::GetNodeChildIndexS(node);
    if (mdlIndex::IsAllRecordsRoot(node))
        m.mstrNodeIndexs.clear();
    if (m.groupGridTypes)
        ChangeGridTypeByGroup(id);
    LoadRecordList(SqlCondition(), 0);
}

// Returns false when navigation or the group tree is off, when there is no group table, when the
// permission filter fails, or when the group is not in the reloaded tree.
bool frmDocument::ShowGroup(int groupId)
{
    if (!m.mbShowNav || m.mstrTableGroup.isEmpty() || m.mlngHideTreeGroup == 1)
        return false;
    bool failed = false;
    // If the permission condition cannot be built, nothing is shown, rather than an unfiltered
    // tree.
    QString filter = groupPermCondition(QStringLiteral("ID"), 1, &failed);
    if (failed)
        return false;
    bool showCode = false;
    mdlIndex::LoadIndex(treeGroup, mDbAdo, nullptr, 0, showCode, QString(), filter);
    mdlIndex::ExpandNode(treeGroup);
    QTreeWidgetItem *node = treeGroup->node(mdlIndex::GroupNodeKey(groupId));
    if (!node)
        return false;
    treeGroup->selectNode(node);
    // Setting -1 gets past treeGroup_NodeClick's same-group check, so the list is reloaded.
    m.mCurGroupIndex = -1;
    treeGroup_NodeClick(node);
    return true;
}

// The first call saves the window's own type; 0 in mlngGridTypeOrg means it is not saved yet.
// Returns false only when a group without a type finds the original type already in use. A group
// type equal to the current one still rebuilds both grids.
bool frmDocument::ChangeGridTypeByGroup(int groupId)
{
    if (m.mlngGridTypeOrg == 0)
        m.mlngGridTypeOrg = m.mlngGridType;
    // An unreadable group row counts as a group without a record type of its own (the service logs why).
    const int own = mdlSystem::GetGridTypeByID(m.mstrTableGroup, groupId).toInt();
    if (own < 1) {
        if (m.mlngGridType == m.mlngGridTypeOrg)
            return false;
        m.mlngGridType = m.mlngGridTypeOrg;
    } else {
        m.mlngGridType = own;
    }
    // The search fields and both grids are rebuilt for the new type. The totals grid is reset to a
    // single non-fixed row for its sums.
    loadSearchFields();
    mdlGridEx::InitGrid(grdPage, m.mlngGridType, true, m.mlngMsgID);
    mdlGridEx::InitGrid(grdSum, m.mlngGridType, false, m.mlngMsgID);
    grdSum->setFixedRows(0);
    grdSum->setRows(1);
    mdlGridEx::InitGridComboList(grdPage, m.mlngGridType, false);
    mdlGridEx::GridShowPermGroupNames(grdPage, m.mstrTableName, mDbAdo ? mDbAdo.get() : gDbAdo.get());
    return true;
}

// Fills the expanded node with the same permission filter that ShowGroup uses. If the filter
// fails, the node stays unloaded.
void frmDocument::treeGroup_Expand(QTreeWidgetItem *node)
{
    bool failed = false;
    QString filter = groupPermCondition(QStringLiteral("ID"), 1, &failed);
    if (failed)
        return;
    bool showCode = false;
    mdlIndex::LoadIndex(treeGroup, mDbAdo, node, 0, showCode, QString(), filter);
}

void frmDocument::treeNavigate_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString key = lw::KeyedTree::key(node);
    // The code is the parent's tag set by LoadNavigate, so top-level nodes get an empty code.
    const QString code = node->parent() ? lw::KeyedTree::nodeTag(node->parent()).toString() : QString();
    const SqlCondition c = lwrecords::NavigateCondition(m, key, code, node->text(0));
    // An empty condition changes nothing, not even the status caption.
    if (c.isEmpty())
        return;
    m.mstrAuthStatus = node->text(0);
    UpdateUI();
    LoadRecordList(c, 0);
}

// Keys are compared in lower case, and unknown keys are ignored.
void frmDocument::tbrGroup_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    if (k == QLatin1String("groupadd"))
        WinCmdMsg(1035);
    else if (k == QLatin1String("groupaddchild"))
        WinCmdMsg(1036);
    else if (k == QLatin1String("groupedit"))
        WinCmdMsg(1038);
    else if (k == QLatin1String("groupdel"))
        WinCmdMsg(1037);
}

// An empty result means the drop is allowed. The checks run in order: no node, the "0K" key, the
// current group, and the all-records root.
QString frmDocument::dropRefusal(QTreeWidgetItem *node) const
{
    if (!node)
        return QStringLiteral("请把记录拖到一个分组上");
    if (lw::KeyedTree::key(node) == QLatin1String("0K"))
        return QStringLiteral("不能把记录移到该分组");
    if (node == treeGroup->currentItem())
        return QStringLiteral("记录已在当前分组【") + node->text(0) + QStringLiteral("】中，请拖到另一个分组");
    if (mdlIndex::IsAllRecordsRoot(node))
        return QStringLiteral("【") + node->text(0) + QStringLiteral("】包含全部记录，不能把记录移到该分组");
    return QString();
}

// Returns true only for a move. The all-records root is refused even when IndexDragOver allows it,
// and a refused position clears the highlight.
bool frmDocument::GroupDragOver(const QPoint &at)
{
    // The rule reads the drag source: here always this window's list (its drags name it when they start).
    mdlIndex::gDragSource = grdPage;
    int effect = mdlIndex::kDropEffectNone;
    mdlIndex::IndexDragOver(treeGroup, float(at.x()), float(at.y()), effect);
    if (effect == mdlIndex::kDropEffectMove && mdlIndex::gDragSource == grdPage
        && mdlIndex::IsAllRecordsRoot(treeGroup->itemAt(at)))
        effect = mdlIndex::kDropEffectNone;
    if (effect != mdlIndex::kDropEffectMove)
        treeGroup->setDropHighlight(nullptr);
    return effect == mdlIndex::kDropEffectMove;
}

bool frmDocument::DropRowsOnGroup(FlexGrid *sourceGrid, const QList<int> &rows, QTreeWidgetItem *node)
{
    qCDebug(lcRecords) << "rows dropped on group" << (node ? lw::KeyedTree::key(node) : QString()) << "rows" << rows.size()
                       << "top-level groups" << treeGroup->topLevelItemCount();
    if (!sourceGrid || sourceGrid != grdPage || !node || rows.isEmpty())
        return false;
    // The order of checks is: closed wage months, drop refusal, modify right, group permission,
    // and valid ids. Only then are records updated and the list reloaded.
    if (lwwages::IsWageLineTable(m.mstrTableName) && mDbAdo) {
        // Wage lines move between months: neither the month they leave nor the one they join may be closed,
        // which is told before anything else stops the move.
        QList<int> lineIds;
        for (int r : rows)
            if (const int id = docRowId(sourceGrid, r); id > 0)
                lineIds << id;
        // The target group's id serves as the month the lines join.
        const int month = mdlIndex::NodeIdOfKey(lw::KeyedTree::key(node));
        if (const QString closed = lwwages::ClosedMonthRefusal(*mDbAdo, m.mstrTableName, lineIds, {month});
            !closed.isEmpty()) {
            lw::MsgBox(closed, lw::vbExclamation);
            return false;
        }
    }
    if (const QString why = dropRefusal(node); !why.isEmpty()) {
        status(why);
        return false;
    }
    // Regrouping changes records: the user needs the modify right of the window's command.
    if (mdlSystem::IsNotValidOperMsg(m.mlngMsgID != 0 ? m.mlngMsgID : 1133, 3))
        return false;
    const int target = mdlIndex::NodeIdOfKey(lw::KeyedTree::key(node));
    QString allowed;
    try {
        // An exception from the permission service is logged and stops the move.
        allowed = mdlSystem::GetGroupPermSql(m.mstrTableGroup, QStringLiteral("ID"), 0, m.mlngMsgID);
    } catch (const mdlSystem::GroupPermError &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("DropRowsOnGroup"), m.mstrTableGroup, QString::fromUtf8(e.what()));
        return false;
    }
    // An empty condition means every group is allowed. For "ID In (4,9,0)", the brackets sit at 6
    // and 12, so mid(7, 5) gives "4,9,0". A target of 9 is then found.
    if (!allowed.isEmpty()) {
        // "ID In (4,9,0)": the target must be one of the listed groups.
        const int open = allowed.indexOf(QLatin1Char('('));
        const int close = allowed.lastIndexOf(QLatin1Char(')'));
        const QStringList ids = allowed.mid(open + 1, close - open - 1).split(QLatin1Char(','));
        bool found = false;
        for (const QString &i : ids)
            found = found || i.trimmed().toInt() == target;
        if (!found) {
            lw::MsgBox(QStringLiteral("您没有该分组的权限，不能把记录移到该分组！"), lw::vbExclamation);
            return false;
        }
    }
    // Ids are deduplicated and non-positive ids dropped, so two rows of one record update it once.
    QList<int> ids;
    for (int r : rows) {
        const int id = docRowId(sourceGrid, r);
        if (id > 0 && !ids.contains(id))
            ids << id;
    }
    if (ids.isEmpty())
        return false;
    // Both names go into the statement text, so each must be a plain name or the move stops.
    const QString field = m.mstrTGField.isEmpty() ? QStringLiteral("GroupID") : m.mstrTGField;
    if (!lwrecords::IsPlainName(field) || !lwrecords::IsPlainName(m.mstrTableName))
        return false;
    {
        // One statement per record, all in one unit of work: a refused row leaves every record where it was.
        const QString sql = QStringLiteral("Update ") + m.mstrTableName + QStringLiteral(" Set ") + field
                            + QStringLiteral(" = ? Where ID = ?");
        DbTransaction tx(*mDbAdo);
        int failedId = 0;
        // ok starts as the transaction's state, so a transaction that failed to begin runs no
        // statement. The loop stops at the first failing record and keeps its id for the log.
        bool ok = tx.ok();
        for (int i = 0; ok && i < ids.size(); ++i) {
            ok = mDbAdo->ExecParams(sql, {target, ids.at(i)});
            if (!ok)
                failedId = ids.at(i);
        }
        if (!ok || !tx.commit()) {
            mdlFile::SaveErrorLog(this, QStringLiteral("DropRowsOnGroup"),
                                  QStringLiteral("%1 records to group %2, failed at ID %3").arg(ids.size()).arg(target).arg(failedId),
                                  mDbAdo->GetLastError());
            status(QStringLiteral("记录未能移到该分组，没有记录被移动，原因已记入错误日志"));
            return false;
        }
    }
    // Selecting the target group and forcing its reload shows the moved records in their new
    // place.
    treeGroup->selectNode(node);
    m.mCurGroupIndex = -1;
    treeGroup_NodeClick(node);
    status(QStringLiteral("已把 %1 条记录移到分组【%2】").arg(ids.size()).arg(node->text(0)));
    return true;
}

bool frmDocument::eventFilter(QObject *watched, QEvent *event)
{
    // The remark is saved when the editor loses focus with unsaved changes.
    if (watched == rtfProp && event->type() == QEvent::FocusOut && rtfProp->document()->isModified())
        SaveRemark();
    if (watched == grdPage && event->type() == QEvent::ContextMenu) {
        // A right click has shown the menu already (grdPage_MouseDown); the menu key shows it here.
        if (static_cast<QContextMenuEvent *>(event)->reason() != QContextMenuEvent::Mouse)
            ShowPopupMenu(1);
        // The event is consumed in both cases, so no default menu appears.
        return true;
    }
    if (watched == picPhoto && event->type() == QEvent::Resize)
        showPhotoImage();
    if (watched == treeGroup->viewport()) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            auto *e = static_cast<QDragMoveEvent *>(event);
            // Only drags from this window's list are handled here. Other drags pass to the default
            // handling.
            if (FlexGrid::dragSourceOf(e) == grdPage) {
                const bool allowed = GroupDragOver(e->position().toPoint());
                // The enter is taken in any case, so that the tree keeps hearing where the pointer goes.
                e->setDropAction(allowed ? Qt::MoveAction : Qt::IgnoreAction);
                if (allowed || event->type() == QEvent::DragEnter)
                    e->accept();
                else
                    e->ignore();
                return true;
            }
        } else if (event->type() == QEvent::DragLeave) {
            treeGroup->setDropHighlight(nullptr);
        } else if (event->type() == QEvent::Drop) {
            auto *e = static_cast<QDropEvent *>(event);
            FlexGrid *source = FlexGrid::dragSourceOf(e);
            QTreeWidgetItem *node = treeGroup->itemAt(e->position().toPoint());
            treeGroup->setDropHighlight(nullptr);
            if (source == grdPage && node) {
                QList<int> rows;
                // Any run of non-digits separates the row numbers. For example, "3,7;12" gives 3,
                // 7 and 12.
                for (const QString &r : QString::fromUtf8(e->mimeData()->data(QString::fromLatin1(FlexGrid::kRowsMimeType)))
                                            .split(QRegularExpression(QStringLiteral("[^0-9]+")), Qt::SkipEmptyParts))
                    rows << r.toInt();
                e->setDropAction(Qt::IgnoreAction); // the source removes nothing
                e->accept();
                // The event counts as handled whether or not the move succeeds.
                DropRowsOnGroup(source, rows, node);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
