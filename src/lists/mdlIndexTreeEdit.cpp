/*
 * Edits the groups of a keyed tree whose tag names the group table: adding a child, sibling or
 * root group, deleting, hiding and renaming. Each public entry checks the operation permission,
 * asks the user where needed, and writes the table first, inside one transaction where several
 * statements belong together. After the change is committed it writes a log row, and only then
 * changes the tree, so a failed write leaves the tree as the table is. Every failure inside is
 * thrown as an exception and ends in editFailed, which logs it and shows the cause.
 */
#include "lists/mdlIndexTreeEdit.h"

#include "core/mdlFile.h"
#include "fields/dialogs/dlgInputDB.h"
#include "lists/mdlIndex.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlSystemTypeDetail.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemPerm.h"

#include <QRegularExpression>

#include <stdexcept>

namespace mdlIndex {

namespace {

// Carries a message meant for the user; each public entry catches it, with any other
// std::exception, in editFailed.
struct TreeEditError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A group edit that fails is logged and told, naming the cause: the tree keeps showing what the table holds.
void editFailed(const char *procedure, const QString &action, const std::exception &e)
{
    const QString why = QString::fromUtf8(e.what());
    mdlFile::SaveErrorLog(QStringLiteral("mdlIndex"), QString::fromLatin1(procedure), QString(), why);
    lw::MsgBox(QStringLiteral("分组未能") + action + QStringLiteral("：") + why, lw::vbExclamation);
}

// The table name is pasted into SQL text, so it must be a plain identifier taken from the tree's
// tag; anything else throws before a statement is built.
QString editTable(lw::KeyedTree *tree)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString table = tree->treeTag().toString().trimmed();
    if (!re.match(table).hasMatch())
        throw TreeEditError("分组表名称无效");
    return table;
}

// Picks out real group nodes among a parent's children. For example "12K" matches, while a member
// node "12K345C" or a placeholder (key + CR + "T") does not.
bool isEditGroupKey(const QString &key)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+K$"));
    return re.match(key).hasMatch();
}

// The first selected item, else the current item; null when the tree has neither.
QTreeWidgetItem *editSelected(lw::KeyedTree *tree)
{
    const QList<QTreeWidgetItem *> sel = tree->selectedItems();
    return sel.isEmpty() ? tree->currentItem() : sel.first();
}

// Turns a failed statement into an exception, so the code after it, including the transaction's
// commit, is skipped.
void exec(Quarrydb11 &db, const QString &sql, const QVariantList &params)
{
    if (!db.ExecParams(sql, params))
        throw TreeEditError(db.GetLastError().toStdString());
}

// Asks code and name in the group dialog; false when the user did not confirm.
bool askCodeAndName(QWidget *owner, QString &code, QString &name)
{
    lwfields::dlgInputDB dlg(owner ? owner->window() : nullptr);
    dlg.Init(QStringLiteral("分组维护"), code, name);
    dlg.exec();
    // Only a dialog closed with Modal == 1 counts as confirmed; any other close leaves code and
    // name untouched.
    if (dlg.Modal != 1)
        return false;
    code = dlg.mstrCode;
    name = dlg.mstrName;
    return true;
}

// mode 1 adds a child of the selected node, or of tree->nodeAt(1) when nothing is selected. Any
// other mode adds a sibling of the selected node. procedure names the error-log entry.
void addGroup(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int mode, const char *procedure)
{
    // When the permission check answers true, nothing is done and nothing is logged.
    if (!tree || mdlSystem::IsNotValidOperMsg(1034, 2))
        return;
    try {
        if (!db)
            throw TreeEditError("没有打开的帐套");
        const QString table = editTable(tree);
        // An empty tree gets its root group instead, without asking for a code or a name.
        if (tree->nodeCount() == 0) {
            IndexAddRoot(tree, db);
            return;
        }
        QTreeWidgetItem *selected = editSelected(tree);
        QTreeWidgetItem *parent = nullptr;
        if (mode == 1) {
            parent = selected ? selected : tree->nodeAt(1);
        } else {
            if (!selected)
                throw TreeEditError("没有选中分组");
            parent = selected->parent();
            // A top-level node has no parent to share, so it cannot get a sibling.
            if (!parent) {
                lw::MsgBox(QStringLiteral("该节点为根节点，不能增加同级节点！"), lw::vbExclamation);
                return;
            }
        }
        const int parentId = NodeID(parent);
        std::shared_ptr<Recordset> prs =
            db->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {parentId});
        if (!prs)
            throw TreeEditError(db->GetLastError().toStdString());
        // A parent row missing from the table ends the add silently.
        if (prs->IsEOF())
            return;
        // The new row's RelKey is the parent's RelKey + "," + new ID (parent "1,4", new ID 9 gives
        // "1,4,9"). The dialog opens with the parent's code filled in.
        const QString parentRelKey = prs->HasField(QStringLiteral("RelKey")) ? prs->Fields(QStringLiteral("RelKey")).Text() : QString();
        QString code = prs->HasField(QStringLiteral("Code")) ? prs->Fields(QStringLiteral("Code")).Text() : QString();
        QString name;
        if (!askCodeAndName(tree, code, name))
            return;
        name = name.trimmed();
        if (name.isEmpty()) {
            lw::MsgBox(QStringLiteral("分组名称不能为空！"), lw::vbExclamation);
            return;
        }
        // Names must be unique in the whole table, not only among siblings.
        std::shared_ptr<Recordset> dup =
            db->OpenRsParams(QStringLiteral("Select Count(*) From ") + table + QStringLiteral(" Where Name=?"), {name});
        if (!dup)
            throw TreeEditError(db->GetLastError().toStdString());
        if (dup->Fields(0).Value().toInt() > 0) {
            lw::MsgBox(QStringLiteral("分组[") + name + QStringLiteral("]已经存在，请重新输入！"), lw::vbExclamation);
            return;
        }

        int newId = 0;
        {
            DbTransaction tx(*db);
            if (!tx.ok())
                throw TreeEditError(db->GetLastError().toStdString());
            newId = GetNextID(db, table, QStringLiteral("ID"));
            if (newId <= 0)
                throw TreeEditError("未能取得新的分组编号");
            exec(*db, QStringLiteral("Insert Into ") + table + QStringLiteral(" (ID, ParentID, Code, Name, RelKey) Values (?, ?, ?, ?, ?)"),
                 {newId, parentId, code, name, parentRelKey + QLatin1Char(',') + QString::number(newId)});
            // The siblings in tree order, the new group last; below the top level they count from 0.
            QList<int> ids;
            // Only group children are numbered, so placeholder and member nodes are passed over.
            // Example: sibling IDs 5, 7, 8 and new ID 9 get OrderNo 0, 1, 2, 3.
            for (int i = 0; i < parent->childCount(); ++i) {
                if (isEditGroupKey(lw::KeyedTree::key(parent->child(i))))
                    ids << NodeID(parent->child(i));
            }
            ids << newId;
            int number = 0;
            for (int id : ids)
                exec(*db, QStringLiteral("Update ") + table + QStringLiteral(" Set OrderNo = ? Where ID = ?"), {number++, id});
            if (!tx.commit())
                throw TreeEditError(db->GetLastError().toStdString());
        }
        // Logged only after the commit, so a failed insert writes no log row.
        LogGroupEdit(table, name, mode == 1 ? QStringLiteral("增加子分组") : QStringLiteral("增加分组"));
        QTreeWidgetItem *node = tree->addNode(parent, GroupNodeKey(newId), name, 1, 2);
        if (node) {
            // The new node's level is its parent's + 1: under a level-2 group it is 3.
            lw::KeyedTree::setNodeTag(node, lw::KeyedTree::nodeTag(parent).toInt() + 1);
            tree->clearSelection();
            tree->selectNode(node);
        }
    } catch (const std::exception &e) {
        editFailed(procedure, QStringLiteral("增加"), e);
    }
}

// An empty name means the groups have no member table. A non-empty name must be a plain
// identifier, as it goes into SQL text.
QString memberTableName(const QString &memberTable)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString t = memberTable.trimmed();
    if (!t.isEmpty() && !re.match(t).hasMatch())
        throw TreeEditError("分组所属的表名称无效");
    return t;
}

int nodeLevelTag(const QTreeWidgetItem *node)
{
    return lw::KeyedTree::nodeTag(node).toInt();
}

// Renames a group (and, with a member table, the GroupName copies of its old name) in one transaction.
void writeRename(Quarrydb11 &db, const QString &table, const QString &member, int id, const QString &oldName,
                 const QString &name, const QString *code)
{
    DbTransaction tx(db);
    if (!tx.ok())
        throw TreeEditError(db.GetLastError().toStdString());
    exec(db, QStringLiteral("Update ") + table + QStringLiteral(" Set Name = ? Where ID = ?"), {name, id});
    // A null code leaves the Code column as it is.
    if (code)
        exec(db, QStringLiteral("Update ") + table + QStringLiteral(" Set Code = ? Where ID = ?"), {*code, id});
    // Member rows are matched by the old name text, so every row whose GroupName equals it is
    // changed.
    if (!member.isEmpty())
        exec(db, QStringLiteral("Update ") + member + QStringLiteral(" Set GroupName = ? Where GroupName = ?"), {name, oldName});
    if (!tx.commit())
        throw TreeEditError(db.GetLastError().toStdString());
}

} // namespace

// The action is followed by the table name in full-width brackets, e.g. action "删除分组" on table Grp
// gives "删除分组（Grp）".
void LogGroupEdit(const QString &table, const QString &groupName, const QString &action)
{
    // The edit is committed; a log row that cannot be written is in the error log and takes nothing back.
    mdlJxc::AddLogInfoEx(groupName, QStringLiteral("分组维护"), action + QStringLiteral("（") + table + QStringLiteral("）"),
                         false);
}

void IndexAdd(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int mode)
{
    addGroup(tree, db, mode, "IndexAdd");
}

void IndexAddEx(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int mode)
{
    addGroup(tree, db, mode, "IndexAddEx");
}

// Inserts a top-level row with ParentID 0, an empty code and the fixed root name; ObjID is written
// only when ownerId is given. The node gets tag 0. Returns false when tree or db is missing, or
// when any step fails (the failure is shown).
bool IndexAddRoot(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, std::optional<qint64> ownerId)
{
    if (!tree || !db)
        return false;
    try {
        const QString table = editTable(tree);
        int id = 0;
        {
            DbTransaction tx(*db);
            if (!tx.ok())
                throw TreeEditError(db->GetLastError().toStdString());
            id = GetNextID(db, table, QStringLiteral("ID"));
            if (id <= 0)
                throw TreeEditError("未能取得新的分组编号");
            if (ownerId)
                exec(*db,
                     QStringLiteral("Insert Into ") + table
                         + QStringLiteral(" (ID, ParentID, Code, Name, ObjID) Values (?, 0, '', ?, ?)"),
                     {id, QString::fromUtf16(mdlSystem::kTreeRootName), *ownerId});
            else
                exec(*db, QStringLiteral("Insert Into ") + table
                              + QStringLiteral(" (ID, ParentID, Code, Name) Values (?, 0, '', ?)"),
                     {id, QString::fromUtf16(mdlSystem::kTreeRootName)});
            if (!tx.commit())
                throw TreeEditError(db->GetLastError().toStdString());
        }
        QTreeWidgetItem *node = tree->addNode(nullptr, GroupNodeKey(id), QString::fromUtf16(mdlSystem::kTreeRootName), 1, 2);
        lw::KeyedTree::setNodeTag(node, 0);
        return true;
    } catch (const std::exception &e) {
        editFailed("IndexAddRoot", QStringLiteral("增加"), e);
        return false;
    }
}

// A level-1 node needs rootFlag to be deleted. Level-0 nodes, nodes with any child (a placeholder
// or member leaf counts too), and calls with deleteFlag false are refused.
void IndexDel(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &memberTable, bool deleteFlag,
              bool rootFlag)
{
    if (!tree || mdlSystem::IsNotValidOperMsg(1034, 4))
        return;
    try {
        QTreeWidgetItem *node = editSelected(tree);
        if (!node)
            return;
        if (nodeLevelTag(node) == 1 && !rootFlag) {
            lw::MsgBox(QStringLiteral("根目录不能删除！"), lw::vbExclamation);
            return;
        }
        if (nodeLevelTag(node) == 0 || node->childCount() > 0 || !deleteFlag) {
            lw::MsgBox(QStringLiteral("不能删除此目录,请先删除该目录的子目录!\n\n"), lw::vbExclamation);
            return;
        }
        if (lw::MsgBox(QStringLiteral("确实要删除分组：\n\n") + node->text(0)
                           + QStringLiteral("吗？删除后该分组所属的信息将会转移到所有分组下！"),
                       lw::vbOKCancel | lw::vbQuestion)
            != lw::vbOK)
            return;
        if (!db)
            throw TreeEditError("没有打开的帐套");
        const QString table = editTable(tree);
        const QString member = memberTableName(memberTable);
        const int id = NodeID(node);
        {
            // The records move to group 0 first, so no record is left pointing at a group that is gone.
            DbTransaction tx(*db);
            if (!tx.ok())
                throw TreeEditError(db->GetLastError().toStdString());
            if (!member.isEmpty())
                exec(*db, QStringLiteral("Update ") + member + QStringLiteral(" Set GroupID=0 Where GroupID = ?"), {id});
            exec(*db, QStringLiteral("Delete From ") + table + QStringLiteral(" Where ID = ?"), {id});
            if (!tx.commit())
                throw TreeEditError(db->GetLastError().toStdString());
        }
        // The node text is read for the log before the node is removed from the tree.
        LogGroupEdit(table, node->text(0), QStringLiteral("删除分组"));
        tree->removeNode(node);
    } catch (const std::exception &e) {
        editFailed("IndexDel", QStringLiteral("删除"), e);
    }
}

// flag 1 writes IsHide = 1 and takes the node out of the tree. Any other flag writes that value
// and keeps the node. It is a single statement, so no transaction is opened.
void IndexHide(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &memberTable, int flag)
{
    Q_UNUSED(memberTable);
    if (!tree || mdlSystem::IsNotValidOperMsg(1034, 4))
        return;
    try {
        QTreeWidgetItem *node = editSelected(tree);
        if (!node)
            return;
        // The checks match IndexDel, except that no flag allows a level-1 node.
        if (nodeLevelTag(node) == 1) {
            lw::MsgBox(QStringLiteral("根目录不能隐藏！"), lw::vbExclamation);
            return;
        }
        if (nodeLevelTag(node) == 0 || node->childCount() > 0) {
            lw::MsgBox(QStringLiteral("不能隐藏此目录,请先删隐藏该目录的子目录!\n\n"), lw::vbExclamation);
            return;
        }
        if (lw::MsgBox(QStringLiteral("确实要隐藏分组：\n\n") + node->text(0)
                           + QStringLiteral("吗？隐藏后该分组所属的信息将会转移到所有分组下！"),
                       lw::vbOKCancel | lw::vbQuestion)
            != lw::vbOK)
            return;
        if (!db)
            throw TreeEditError("没有打开的帐套");
        const QString table = editTable(tree);
        if (!db->ExecParams(QStringLiteral("Update ") + table + QStringLiteral(" Set IsHide = ? Where ID = ?"), {flag, NodeID(node)}))
            throw TreeEditError(db->GetLastError().toStdString());
        LogGroupEdit(table, node->text(0), flag == 1 ? QStringLiteral("隐藏分组") : QStringLiteral("显示分组"));
        if (flag == 1)
            tree->removeNode(node);
    } catch (const std::exception &e) {
        editFailed("IndexHide", flag == 1 ? QStringLiteral("隐藏") : QStringLiteral("显示"), e);
    }
}

// Level-0 nodes are not renamed. The dialog opens with the stored code and name. A name that is
// empty after trimming ends without a change and without a message.
void IndexReName(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &memberTable)
{
    if (!tree || mdlSystem::IsNotValidOperMsg(1034, 3))
        return;
    try {
        QTreeWidgetItem *node = editSelected(tree);
        if (!node)
            throw TreeEditError("没有选中分组");
        if (nodeLevelTag(node) == 0)
            return;
        if (!db)
            throw TreeEditError("没有打开的帐套");
        const QString table = editTable(tree);
        const QString member = memberTableName(memberTable);
        const int id = NodeID(node);
        std::shared_ptr<Recordset> rs = db->OpenRsParams(QStringLiteral("Select * From ") + table + QStringLiteral(" Where ID=?"), {id});
        if (!rs)
            throw TreeEditError(db->GetLastError().toStdString());
        if (rs->IsEOF())
            return;
        QString code = rs->HasField(QStringLiteral("Code")) ? rs->Fields(QStringLiteral("Code")).Text() : QString();
        const QString oldName = rs->Fields(QStringLiteral("Name")).Text();
        QString name = oldName;
        if (!askCodeAndName(tree, code, name))
            return;
        name = name.trimmed();
        if (name.isEmpty())
            return;
        // Name, code and member copies change together; the tree text is set only after that
        // succeeds.
        writeRename(*db, table, member, id, oldName, name, &code);
        LogGroupEdit(table, name, QStringLiteral("重命名分组：") + oldName);
        node->setText(0, name);
    } catch (const std::exception &e) {
        editFailed("IndexReName", QStringLiteral("重命名"), e);
    }
}

// The node text may start with a prefix up to and including its first dot ("03.钢管" gives "03." and
// "钢管"). Only the part after it is asked for and stored, and the prefix is put back in front of
// the new name.
void IndexReNameEx(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &memberTable)
{
    if (!tree || mdlSystem::IsNotValidOperMsg(1034, 3))
        return;
    try {
        QTreeWidgetItem *node = editSelected(tree);
        if (!node)
            throw TreeEditError("没有选中分组");
        if (nodeLevelTag(node) == 0)
            return;
        const QString text = node->text(0);
        const int dot = int(text.indexOf(QLatin1Char('.')));
        QString prefix = dot >= 0 ? text.left(dot + 1) : QString();
        QString oldName = dot >= 0 ? text.mid(dot + 1) : text;
        // A tree that shows the names alone ("1.5寸管") has no prefix: the dot belongs to the stored name,
        // which must not lose its start.
        if (!prefix.isEmpty() && db) {
            // If the stored Name equals the whole node text, the dot belongs to the name itself.
            const auto rs = db->OpenRsParams(QStringLiteral("Select Name From ") + editTable(tree) + QStringLiteral(" Where ID=?"),
                                             {NodeID(node)});
            if (rs && !rs->IsEOF() && rs->Text(QStringLiteral("Name")) == text) {
                prefix.clear();
                oldName = text;
            }
        }
        // An empty answer ends the rename with nothing written. The answer is not trimmed here,
        // unlike in IndexReName.
        const QString name = lw::InputBox(QStringLiteral("请输入目录 [") + oldName + QStringLiteral("] 的新名称："), QString(), oldName);
        if (name.isEmpty())
            return;
        if (!db)
            throw TreeEditError("没有打开的帐套");
        const QString table = editTable(tree);
        // No code is passed, so the Code column stays as it is.
        writeRename(*db, table, memberTableName(memberTable), NodeID(node), oldName, name, nullptr);
        LogGroupEdit(table, name, QStringLiteral("重命名分组：") + oldName);
        node->setText(0, prefix + name);
    } catch (const std::exception &e) {
        editFailed("IndexReNameEx", QStringLiteral("重命名"), e);
    }
}

} // namespace mdlIndex
