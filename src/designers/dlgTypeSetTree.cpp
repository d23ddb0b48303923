// The code-list editor in tree form: switching a list between grid and tree form, the entry tree's add
// through the record editor, and the tree commands routed to the shared group-tree procedures.
#include "designers/dlgTypeSet.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "lists/mdlIndexTreeEdit.h"
#include "lists/mdlIndexTreeMove.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "records/editor/dlgInputEx.h"
#include "users/mdlSystemPerm.h"

#include <QStringList>

#include <exception>

namespace {

// The tree columns an older account set may lack.
struct TypeSetTreeColumn {
    const char *table;
    const char *column;
};
constexpr TypeSetTreeColumn kTypeSetTreeColumns[] = {{"Pub_TypeList", "IsTree"}, {"Pub_TypeDetail", "ParentID"}};

bool typeSetHasColumn(Quarrydb11 &db, const QString &table, const QString &column)
{
    // A query of no rows tells the columns without reading the table.
    const auto rs = db.OpenRs(QStringLiteral("Select * From %1 Where 1=0").arg(table));
    if (!rs)
        return false;
    for (int i = 0; i < rs->FieldCount(); ++i)
        if (rs->Fields(i).Name().compare(column, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

} // namespace

void dlgTypeSet::LoadTreeMode(int id)
{
    if (mDbAdo) {
        const auto rs = mDbAdo->OpenRsParams(QStringLiteral("Select IsTree From Pub_TypeList Where ID=?"), {id});
        if (!rs)
            mlngGridShowTree = 0; // no such column: grid form
        else if (rs->IsEOF())
            return;
        else
            mlngGridShowTree = rs->Fields(0).Value().toInt();
    }
    treeRight->removeAllNodes();
    applyButtons();
}

bool dlgTypeSet::ProcSetTree(int nTree)
{
    QString sql;
    try {
        if (!gDbAdo)
            return false;
        // An older account set lacks the columns: add only what is missing, keep every existing ParentID,
        // all in one unit; then store the form of this list.
        if (!gDbAdo->BeginTrans()) {
            lw::MsgBox(QStringLiteral("设置失败：") + gDbAdo->GetLastError(), lw::vbExclamation);
            return false;
        }
        bool ok = true;
        for (const TypeSetTreeColumn &tc : kTypeSetTreeColumns) {
            const QString table = QString::fromLatin1(tc.table);
            const QString column = QString::fromLatin1(tc.column);
            if (typeSetHasColumn(*gDbAdo, table, column))
                continue;
            sql = QStringLiteral("Alter Table %1 Add %2 int default 0").arg(table, column);
            ok = ok && gDbAdo->ExecSql(sql);
        }
        sql = QStringLiteral("Update Pub_TypeList Set IsTree=? Where ID=?");
        ok = ok && gDbAdo->ExecParams(sql, {nTree, listId()});
        if (ok && gDbAdo->CommitTrans()) {
            SetGridShowTree(nTree);
            return true;
        }
        const QString why = gDbAdo->GetLastError();
        gDbAdo->RollbackTrans();
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcSetTree"), sql, why);
        lw::MsgBox(QStringLiteral("设置失败：") + why, lw::vbExclamation);
    } catch (const std::exception &e) {
        if (gDbAdo && gDbAdo->TransLevel() > 0)
            gDbAdo->RollbackTrans();
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcSetTree"), sql, QString::fromUtf8(e.what()));
    }
    return false;
}

void dlgTypeSet::ProcTypeTree(int nType, int lAddType)
{
    try {
        if (mdlSystem::IsNotValidOperMsg(1182, nType))
            return;
        // The entries are their own tree: there are no member records to move to another group, so no
        // member table is named (the entries table has no GroupID, and naming it made every delete fail).
        if (nType == 2)
            IndexAddDlg(treeRight, mDbAdo, lAddType);
        else if (nType == 4)
            // The entry tree's own delete: the grid is hidden in tree form and may hold another list's rows.
            mdlIndex::IndexDel(treeRight, mDbAdo, QString(), true, true);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcTypeTree"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgTypeSet::IndexAddDlg(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int lAddType)
{
    try {
        if (!tree || !db)
            return;
        const QString table = tree->treeTag().toString();
        if (tree->nodeCount() == 0) {
            // The root belongs to the list like every entry: the list shows only its own rows, and a root
            // without the list's id would hide itself and everything added under it at the next opening. Its
            // owner is written with the row itself, so that no failure can leave a root without one.
            const bool owned = dlgTypeSetRules::IsPlainIdentifier(table) && typeSetHasColumn(*db, table, QStringLiteral("ObjID"));
            mdlIndex::IndexAddRoot(tree, db, owned ? std::optional<qint64>(listId()) : std::nullopt);
            return;
        }
        QTreeWidgetItem *selected = tree->currentItem();
        if (!selected)
            return;
        if (!dlgTypeSetRules::IsPlainIdentifier(table))
            return;
        const int selectedId = dlgTypeSetRules::ListIdOfKey(lw::KeyedTree::key(selected));
        const auto rs = db->OpenRsParams(QStringLiteral("Select * From %1 Where ID=?").arg(table), {selectedId});
        if (!rs || rs->IsEOF())
            return;
        const int parentId = lAddType == 1 ? rs->Fields(QStringLiteral("ID")).Value().toInt()
                                           : rs->Fields(QStringLiteral("ParentID")).Value().toInt();
        dlgInputEx editor(this);
        editor.SetDbAdo(db);
        if (!editor.InitEx(2, mlngGridType, parentId, tree, rs, 0))
            return;
        editor.exec();
        if (editor.mRet != 1 || !editor.mAdoRs || editor.mAdoRs->IsEOF())
            return;
        const qint64 newId = editor.mAdoRs->Fields(QStringLiteral("ID")).Value().toLongLong();
        const QString code = editor.mAdoRs->Fields(QStringLiteral("Code")).Text();
        const QString name = editor.mAdoRs->Fields(QStringLiteral("Name")).Text();
        // The new row's place and owner, in one unit.
        if (!db->BeginTrans())
            return;
        bool ok = db->ExecParams(QStringLiteral("Update %1 Set ParentID=? Where ID=?").arg(table), {parentId, newId});
        if (ok && typeSetHasColumn(*db, table, QStringLiteral("ObjID")))
            ok = db->ExecParams(QStringLiteral("Update %1 Set ObjID=? Where ID=?").arg(table), {listId(), newId});
        if (!ok || !db->CommitTrans()) {
            const QString why = db->GetLastError();
            db->RollbackTrans();
            mdlFile::SaveErrorLog(this, QStringLiteral("IndexAddDlg"), QString(), why);
            lw::MsgBox(QStringLiteral("保存失败：") + why, lw::vbExclamation);
            return;
        }
        const QString key = QString::number(newId) + QLatin1Char('K');
        const QString text = code + QLatin1Char('|') + name;
        QTreeWidgetItem *node = lAddType == 1
                                    ? tree->addNode(selected, lw::KeyedTree::Relation::LastChild, key, text, 1, 2)
                                    : tree->addNode(selected, lw::KeyedTree::Relation::After, key, text, 1, 2);
        const int depth = lw::KeyedTree::nodeTag(selected).toInt();
        lw::KeyedTree::setNodeTag(node, lAddType == 1 ? depth + 1 : depth);
        tree->setCurrentItem(node);
        mdlIndex::IndexRefreshOrderNo(tree, node, db);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("IndexAddDlg"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgTypeSet::IndexEdit(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &strTblChild)
{
    // An entry of the tree is renamed with its code and name.
    mdlIndex::IndexReName(tree, db, strTblChild);
}
