#include "lists/mdlIndexTreeEdit.h"

#include "core/mdlFile.h"
#include "fields/dialogs/dlgInputDB.h"
#include "lists/mdlIndex.h"
#include "lists/mdlIndexTree.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "users/mdlSystemPerm.h"

#include <QRegularExpression>

#include <stdexcept>

namespace mdlIndex {

namespace {

struct TreeEditError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString editTable(lw::KeyedTree *tree)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString table = tree->treeTag().toString().trimmed();
    if (!re.match(table).hasMatch())
        throw TreeEditError("the tree's tag is not a table name");
    return table;
}

bool isEditGroupKey(const QString &key)
{
    static const QRegularExpression re(QStringLiteral("^[0-9]+K$"));
    return re.match(key).hasMatch();
}

QTreeWidgetItem *editSelected(lw::KeyedTree *tree)
{
    const QList<QTreeWidgetItem *> sel = tree->selectedItems();
    return sel.isEmpty() ? tree->currentItem() : sel.first();
}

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
    if (dlg.Modal != 1)
        return false;
    code = dlg.mstrCode;
    name = dlg.mstrName;
    return true;
}

void addGroup(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int mode, const char *procedure)
{
    if (!tree || mdlSystem::IsNotValidOperMsg(1034, 2))
        return;
    try {
        if (!db)
            throw TreeEditError("no database");
        const QString table = editTable(tree);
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
                throw TreeEditError("no group is selected");
            parent = selected->parent();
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
        if (prs->IsEOF())
            return;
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
                throw TreeEditError("no next id");
            exec(*db, QStringLiteral("Insert Into ") + table + QStringLiteral(" (ID, ParentID, Code, Name, RelKey) Values (?, ?, ?, ?, ?)"),
                 {newId, parentId, code, name, parentRelKey + QLatin1Char(',') + QString::number(newId)});
            // The siblings in tree order, the new group last; below the top level they count from 0.
            QList<int> ids;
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
        QTreeWidgetItem *node = tree->addNode(parent, GroupNodeKey(newId), name, 1, 2);
        if (node) {
            lw::KeyedTree::setNodeTag(node, lw::KeyedTree::nodeTag(parent).toInt() + 1);
            tree->clearSelection();
            tree->selectNode(node);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIndex"), QString::fromLatin1(procedure), QString(), QString::fromUtf8(e.what()));
    }
}

} // namespace

void IndexAdd(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int mode)
{
    addGroup(tree, db, mode, "IndexAdd");
}

void IndexAddEx(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int mode)
{
    addGroup(tree, db, mode, "IndexAddEx");
}

bool IndexAddRoot(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db)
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
                throw TreeEditError("no next id");
            exec(*db, QStringLiteral("Insert Into ") + table + QStringLiteral(" (ID, ParentID, Code, Name) Values (?, 0, '', ?)"),
                 {id, QStringLiteral("所有")});
            if (!tx.commit())
                throw TreeEditError(db->GetLastError().toStdString());
        }
        QTreeWidgetItem *node = tree->addNode(nullptr, GroupNodeKey(id), QStringLiteral("所有"), 1, 2);
        lw::KeyedTree::setNodeTag(node, 0);
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIndex"), QStringLiteral("IndexAddRoot"), QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace mdlIndex
