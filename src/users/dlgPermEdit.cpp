// dlgPerm: what the administrator changes in the permission manager and how it reaches the database
// (ticking in bulk, saving, adding and deleting holders, templates, the tool bars and pop-up menus).
#include "users/dlgPerm.h"

#include "core/Registry.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemProgress.h"
#include "fields/dialogs/dlgInput.h"
#include "fields/dialogs/dlgInputDB.h"
#include "lists/mdlIndex.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeEdit.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlIndexTreeMove.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/clsPerm.h"
#include "users/dlgPwd.h"
#include "users/mdlJxcLog.h"
#include "users/mdlPermRules.h"
#include "users/mdlSystemPerm.h"
#include "users/mdlUserAdmin.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

#include <exception>
#include <optional>
#include <stdexcept>

namespace {

// Runs the statements in one transaction; false (rolled back) at the first that fails, with the reason.
bool permRunAll(Quarrydb11 &db, const QList<std::pair<QString, QVariantList>> &statements, QString *reason)
{
    // The transaction guard is opened before any statement runs; when it cannot begin, the
    // database's last error becomes the reason and nothing is executed.
    DbTransaction tx(db);
    if (!tx.ok()) {
        *reason = db.GetLastError();
        return false;
    }
    // Statements run in list order, each with its own positional parameters, so callers rely on
    // that order (the copy of rights deletes the target's rows before inserting the copies, else
    // the delete would remove the new rows too).
    for (const auto &[sql, params] : statements) {
        if (!db.ExecParams(sql, params)) {
            *reason = db.GetLastError();
            // At the first failing statement the reason is taken before the rollback, so the
            // rollback cannot replace it, and no later statement is run.
            tx.rollback();
            return false;
        }
    }
    // A failed commit also returns false with the reason; true comes back only when every
    // statement ran and the commit succeeded.
    if (!tx.commit()) {
        *reason = db.GetLastError();
        return false;
    }
    return true;
}

} // namespace

// ---- ticking ------------------------------------------------------------------------------------------

void dlgPerm::SelectPerm(const QString &mode)
{
    // Modes are compared in lower case, so "SelAll" and "selall" act alike; the mode as given is
    // what goes to the error log.
    const QString m = mode.toLower();
    lw::ui::FlexGrid *g = grdPage;
    try {
        // Only columns whose key gives a letter above zero count as check columns, so bulk ticking
        // skips the fixed columns and any column that is not a right.
        QList<int> checkCols;
        for (int c = g->fixedCols(); c < g->cols(); ++c)
            if (mdlPerm::LetterOfKey(g->colKey(c)) > 0)
                checkCols.append(c);
        // The row modes touch only the grid's current row; the whole-grid modes touch every row
        // below the fixed header.
        if (m == QLatin1String("selrow") || m == QLatin1String("unselrow")) {
            const int r = g->row();
            // A current row inside the fixed header means no command row is chosen: the warning is
            // shown and the return comes before the report tree is touched, so nothing changes.
            if (r < g->fixedRows()) {
                lw::MsgBox(QStringLiteral("请选定行！"), lw::vbExclamation);
                return;
            }
            // Cells hold the text "True" or "False", not booleans; the same spelling is written by
            // every mode so CellIsTrue and the save read them back alike.
            const QString v = m == QLatin1String("selrow") ? QStringLiteral("True") : QStringLiteral("False");
            for (int c : std::as_const(checkCols))
                g->setTextMatrix(r, c, v);
        } else if (m == QLatin1String("selall") || m == QLatin1String("unselall") || m == QLatin1String("unsel")) {
            for (int r = g->fixedRows(); r < g->rows(); ++r) {
                for (int c : std::as_const(checkCols)) {
                    // For "unsel" each cell is inverted from what CellIsTrue makes of it: a row
                    // reading True, False and empty becomes False, True, True.
                    bool v = m == QLatin1String("selall");
                    if (m == QLatin1String("unsel"))
                        v = !mdlPerm::CellIsTrue(g->textMatrix(r, c));
                    g->setTextMatrix(r, c, v ? QStringLiteral("True") : QStringLiteral("False"));
                }
            }
        }
        // The report tree gets the same mode string; m_settingChecks is raised around the bulk
        // tick and lowered right after, so code that reads the flag can tell these ticks from the
        // administrator's own.
        m_settingChecks = true;
        mdlIndex::SelectTree(treeRpt, m);
        m_settingChecks = false;
    } catch (const std::exception &e) {
        // The flag is lowered on the error path too, so a throw inside SelectTree cannot leave it
        // raised for later clicks.
        m_settingChecks = false;
        mdlFile::SaveErrorLog(this, QStringLiteral("SelectPerm"), mode, QString::fromUtf8(e.what()));
    }
}

// ---- saving -------------------------------------------------------------------------------------------

bool dlgPerm::SavePermission()
{
    QTreeWidgetItem *node = treeUser->currentItem();
    // The save goes only to the holder on show: the selected node must carry m_holder and the
    // number must be 1 or more, so after a deletion (m_holder -1) nothing can be saved.
    if (!node || mdlIndex::NodeID(node) != m_holder || m_holder < 1) {
        lw::MsgBox(QStringLiteral("请选定要保存的用户！"), lw::vbExclamation);
        return false;
    }
    const int h = m_holder;
    // In user mode holderOfNode gives the holder whose rights the node shows; when it differs from
    // the node's own number the user takes a template's rights, and the administrator is sent to
    // the template instead of writing rows for this user.
    if (!m_groupMode) {
        const int holder = holderOfNode(node, false);
        if (holder != h) {
            int tempFlag = 0;
            QString templateName;
            // GetPermHolderID fills the flag and the template name; only the name is used,
            // appended to the caption and named in the warning.
            mdlSystem::GetPermHolderID(h, tempFlag, templateName);
            setWindowTitle(windowTitle() + QStringLiteral("-[") + templateName + QLatin1Char(']'));
            lw::MsgBox(QStringLiteral("用户[") + node->text(0) + QStringLiteral("]是取了权限模板[") + templateName
                           + QStringLiteral("]的权限设置，请对[") + templateName
                           + QStringLiteral("]进行权限设置，会自动更改该用户的权限！\n"
                                            "您也可以去右键选择权限模板选择空模板，不启用权限模板,为该用户单独设置权限！"),
                       lw::vbExclamation);
            return false;
        }
    }
    // Without a database nothing is written and no message is shown.
    if (!gDbAdo)
        return false;
    // The holder kind keeps user rows apart from group rows in Sys_Permission; every statement
    // below writes or filters on it.
    const int kind = holderKind();
    lw::ui::FlexGrid *g = grdPage;
    // Each command row's permission object is paired with its new text; the objects are only
    // updated after the commit, so a failed save leaves memory matching the database.
    struct Pending {
        std::shared_ptr<clsPerm> perm;
        QString text;
    };
    QList<Pending> pending;
    QString reason;
    try {
        // Rows start at kPermFirstCommandRow and rows without a clsPerm object are skipped, so
        // only command rows produce a right.
        for (int r = mdlPerm::kPermFirstCommandRow; r < g->rows(); ++r) {
            std::shared_ptr<clsPerm> perm = g->rowData(r).object<clsPerm>();
            if (!perm)
                continue;
            QHash<int, QString> cells;
            for (int c = g->fixedCols(); c < g->cols(); ++c) {
                const int letter = mdlPerm::LetterOfKey(g->colKey(c));
                if (letter == 0)
                    continue;
                // An empty check cell is written back as "False" before it is read, so the grid on
                // screen and the stored string agree after the save.
                if (g->textMatrix(r, c).isEmpty())
                    g->setTextMatrix(r, c, QStringLiteral("False"));
                cells.insert(letter, g->textMatrix(r, c));
            }
            // BuildPermString gets the letter-to-cell map together with the row's current
            // PermString; the result is kept as pending text, not yet stored.
            pending.append({perm, mdlPerm::BuildPermString(cells, perm->PermString)});
        }
        QList<int> ticked;
        // The report tree is walked by position from 1 to nodeCount; a node counts only when it is
        // ticked and its key equals the group-node key built from its own id.
        for (int pos = 1; pos <= treeRpt->nodeCount(); ++pos) {
            QTreeWidgetItem *n = treeRpt->nodeAt(pos);
            const int id = mdlIndex::NodeID(n);
            if (lw::KeyedTree::isChecked(n) && lw::KeyedTree::key(n) == mdlIndex::GroupNodeKey(id))
                ticked.append(id);
        }
        const QString reportRights = mdlPerm::ReportRightsString(ticked);

        // One transaction carries every row of this save; any throw below leaves through the catch
        // without reaching the commit, so nothing is committed.
        DbTransaction tx(*gDbAdo);
        if (!tx.ok())
            throw std::runtime_error(gDbAdo->GetLastError().toStdString());
        // Inserts or updates one row on the holder's unique key.
        auto write = [&](int roleId, const QString &text, int isRpt) {
            // The update comes first, matched on holder kind, holder number and RoleID;
            // RowsAffected above zero means the row existed and the insert is skipped.
            if (!gDbAdo->ExecParams(QStringLiteral("Update Sys_Permission Set PermString=?, IsRpt=? "
                                                   "Where HolderKind=? And UserID=? And RoleID=?"),
                                    {text, isRpt, kind, h, roleId}))
                throw std::runtime_error(gDbAdo->GetLastError().toStdString());
            if (gDbAdo->RowsAffected() > 0)
                return;
            bool ok = false;
            // In permission-group mode the row's ID is taken from GetNextID and written
            // explicitly, and an ID of zero or less counts as failure; in user mode the insert
            // leaves ID out.
            if (m_groupMode) {
                const int id = mdlIndex::GetNextID(gDbAdo, QStringLiteral("Sys_Permission"));
                ok = id > 0
                     && gDbAdo->ExecParams(QStringLiteral("Insert Into Sys_Permission (ID, UserID, RoleID, PermString, IsRpt, "
                                                          "PermID, HolderKind) Values (?, ?, ?, ?, ?, ?, ?)"),
                                           {id, h, roleId, text, isRpt, h, kind});
            } else {
                ok = gDbAdo->ExecParams(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, "
                                                       "PermID, HolderKind) Values (?, ?, ?, ?, ?, ?)"),
                                        {h, roleId, text, isRpt, h, kind});
            }
            // Any failed write throws, which ends the whole save in the catch with the reason from
            // the database.
            if (!ok)
                throw std::runtime_error(gDbAdo->GetLastError().toStdString());
        };
        for (const Pending &p : std::as_const(pending))
            write(lwconv::leadingLongOrZero(p.perm->RoleID), p.text, 0);
        // Report rights are one extra row for this holder, with RoleID gSoftID plus
        // kReportRightsBase and IsRpt 1, written after the command rows in the same transaction.
        write(gSoftID + mdlSystem::kReportRightsBase, reportRights, 1);
        // Every row of this holder and kind, including rows this save did not touch, gets PermID
        // set to its UserID before the commit.
        if (!gDbAdo->ExecParams(QStringLiteral("Update Sys_Permission Set PermID=UserID Where UserID=? And HolderKind=?"),
                                {h, kind}))
            throw std::runtime_error(gDbAdo->GetLastError().toStdString());
        if (!tx.commit())
            throw std::runtime_error(gDbAdo->GetLastError().toStdString());
    } catch (const std::exception &e) {
        // The reason is logged with the holder's number and shown; the return is false and the
        // pending texts are dropped, so the objects keep their old strings.
        reason = QString::fromUtf8(e.what());
        mdlFile::SaveErrorLog(this, QStringLiteral("SavePermission"), QString::number(h), reason);
        lw::MsgBox(QStringLiteral("保存失败，权限没有改动：") + reason, lw::vbExclamation);
        return false;
    }
    // Only now, after the commit, do the in-memory permission objects take the saved strings.
    for (const Pending &p : std::as_const(pending))
        p.perm->PermString = p.text;
    mdlJxc::AddLogInfoEx(node->text(0), QStringLiteral("用户设置"), m_groupMode ? QStringLiteral("保存权限组权限") : QStringLiteral("保存用户权限"), true);
    lw::MsgBox(QStringLiteral("已经成功保存！"), lw::vbInformation);
    // The rights of the logged-in user are rebuilt after the success message, so a change to his
    // own holder applies at once.
    mdlSystem::LoadUserPermAll();
    return true;
}

// ---- holders ------------------------------------------------------------------------------------------

void dlgPerm::ProcUserAdd(lw::KeyedTree *tree, int placement)
{
    // Without a tree there is nothing to add to and no message is shown.
    if (!tree)
        return;
    QTreeWidgetItem *node = tree->currentItem();
    if (!node) {
        lw::MsgBox(QStringLiteral("请选定要增加的节点！"), lw::vbExclamation);
        return;
    }
    try {
        dlgAddUser &d = dlgAddUser::instance();
        // Placement 1 adds at top level: the add dialog is given 0 instead of the selected node's
        // number.
        d.Init(placement == 1 ? 0 : mdlIndex::NodeID(node));
        // The dialog's owner is the active window, or this window when none is active; any result
        // other than 1 is a cancel and the tree stays as it was.
        if (d.ShowModal(QApplication::activeWindow() ? QApplication::activeWindow() : this) != 1)
            return;
        const QString key = mdlIndex::GroupNodeKey(d.mlngUserID);
        // A user whose key is already in the tree is not added a second time.
        if (tree->containsKey(key))
            return;
        // The node goes where the user was filed: below the folder he hangs under.
        QTreeWidgetItem *parentNode = tree->node(mdlIndex::GroupNodeKey(d.mlngParentID));
        // When the folder the user was filed under has no node in the tree, placement 1 puts him
        // at the root and any other placement under the selected node.
        if (!parentNode)
            parentNode = placement == 1 ? nullptr : node;
        QTreeWidgetItem *added = tree->addNode(parentNode, key, d.mstrUserName, 1, 2);
        // The tag holds the node's level, one more than its parent's, or 1 at the root; UserDel
        // reads this tag and refuses level 0.
        if (added)
            lw::KeyedTree::setNodeTag(added, (parentNode ? lw::KeyedTree::nodeTag(parentNode).toInt() : 0) + 1);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcUserAdd"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgPerm::ProcGroupUserAdd()
{
    // The selected node is taken as the permission group the new user will belong to.
    QTreeWidgetItem *node = treeUser->currentItem();
    if (!node) {
        lw::MsgBox(QStringLiteral("请选定新用户所属的权限组！"), lw::vbExclamation);
        return;
    }
    try {
        const int group = mdlIndex::NodeID(node);
        // Asked before the name is typed: the tree's root is no group a user can belong to.
        if (const QString refusal = mdlUserAdmin::PermGroupRefusal(gDbAdo, group); !refusal.isEmpty()) {
            lw::MsgBox(QStringLiteral("不能增加用户：") + refusal, lw::vbExclamation);
            return;
        }
        dlgAddUser &d = dlgAddUser::instance();
        // The add dialog is given 0 as its first argument and the group's number as the second.
        d.Init(0, group);
        if (d.ShowModal(QApplication::activeWindow() ? QApplication::activeWindow() : this) != 1)
            return;
        // Nothing is added to the tree here, since in this mode the tree lists permission groups;
        // the message tells where the user's rights come from.
        lw::MsgBox(QStringLiteral("已经增加用户[") + d.mstrUserName + QStringLiteral("]，其权限取自权限组[") + node->text(0)
                       + QStringLiteral("]。部门等资料可以在【用户设置】中修改。"),
                   lw::vbInformation);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcUserAdd"), QString(), QString::fromUtf8(e.what()));
    }
}

bool dlgPerm::UserDel(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &memberTable, bool allow)
{
    // Without a tree or a database the call returns false with no message.
    if (!tree || !db)
        return false;
    QTreeWidgetItem *node = tree->currentItem();
    if (!node)
        return false;
    // The node tag is its level: a level-0 node, a node that still has children, or a call with
    // allow false all get the same refusal.
    const int level = lw::KeyedTree::nodeTag(node).toInt();
    if (level == 0 || node->childCount() > 0 || !allow) {
        lw::MsgBox(QStringLiteral("不能删除管理员分组,请先删除该分组的用户!\n\n"), lw::vbExclamation);
        return false;
    }
    // A holder whose shown name is exactly "Admin" (case-sensitive) is never deleted.
    if (node->text(0) == QLatin1String("Admin")) {
        lw::MsgBox(QStringLiteral("系统管理员不能删除!\n\n"), lw::vbExclamation);
        return false;
    }
    // The table name comes from the tree's tag and is pasted into SQL only after matching
    // Sys_PermGroup or Sys_Users case-insensitively; any other tag is logged and refused.
    const QString table = tree->treeTag().toString();
    const int id = mdlIndex::NodeID(node);
    const bool group = table.compare(QLatin1String("Sys_PermGroup"), Qt::CaseInsensitive) == 0;
    if (!group && table.compare(QLatin1String("Sys_Users"), Qt::CaseInsensitive) != 0) {
        mdlFile::SaveErrorLog(this, QStringLiteral("UserDel"), table, QStringLiteral("not a holder table"));
        return false;
    }
    // Deleting a holder changes the rights of everyone who takes his rights from it: they are named with
    // what they fall back to before the administrator answers.
    QString unread;
    // An empty question means the dependants could not be read; the reason comes back in unread
    // and nothing is deleted.
    const QString question = mdlUserAdmin::DeleteHolderQuestion(db, group, id, node->text(0), &unread);
    if (question.isEmpty()) {
        mdlFile::SaveErrorLog(this, QStringLiteral("UserDel"), QString::number(id), unread);
        lw::MsgBox(QStringLiteral("无法读取哪些用户的权限取自[") + node->text(0) + QStringLiteral("]，没有删除：")
                       + unread,
                   lw::vbExclamation);
        return false;
    }
    // Only an OK answer goes on to the deletion.
    if (lw::MsgBox(question, lw::vbOKCancel | lw::vbQuestion) != lw::vbOK)
        return false;
    // The holder goes with his rights and every reference to him, so a later holder with the same number
    // inherits nothing.
    QList<std::pair<QString, QVariantList>> statements = {
        {QStringLiteral("Delete From ") + table + QStringLiteral(" Where ID=?"), {id}},
        {QStringLiteral("Delete From Sys_Permission Where UserID=? And HolderKind=?"),
         {id, group ? mdlSystem::kHolderGroup : mdlSystem::kHolderUser}},
        {group ? QStringLiteral("Update Sys_Users Set PermID=0 Where PermID=?")
               : QStringLiteral("Update Sys_Users Set UserAuthID=0 Where UserAuthID=?"),
         {id}},
    };
    // A member table is optional; it is pasted into SQL only after IsPlainName accepts it, and
    // members of the deleted holder are moved to GroupID 1.
    if (!memberTable.isEmpty()) {
        if (!mdlPerm::IsPlainName(memberTable)) {
            mdlFile::SaveErrorLog(this, QStringLiteral("UserDel"), memberTable, QStringLiteral("not a table name"));
            return false;
        }
        statements.append({QStringLiteral("Update ") + memberTable + QStringLiteral(" Set GroupID=1 Where GroupID=?"), {id}});
    }
    QString reason;
    // All statements run in one transaction; on failure nothing is changed and the node stays in
    // the tree.
    if (!permRunAll(*db, statements, &reason)) {
        mdlFile::SaveErrorLog(this, QStringLiteral("UserDel"), QString::number(id), reason);
        lw::MsgBox(QStringLiteral("删除失败，数据没有改动：") + reason, lw::vbExclamation);
        return false;
    }
    mdlJxc::AddLogInfoEx(node->text(0), QStringLiteral("用户设置"), group ? QStringLiteral("删除权限组") : QStringLiteral("删除用户"), true);
    // The node leaves the tree only after the commit, and its text has already been used for the
    // log entry.
    tree->removeNode(node);
    // The grid is cleared only when the deleted holder is the one on show in the holder tree.
    if (tree == treeUser && id == m_holder) {
        // The rights of a holder that no longer exists are not left on show (a save would bring them back).
        m_holder = -1;
        m_holderName.clear();
        resetGrid();
        setWindowTitle(QStringLiteral("用户权限设置"));
    }
    return true;
}

void dlgPerm::RenameHolder()
{
    QTreeWidgetItem *node = treeUser->currentItem();
    // Only a tree tagged Sys_Users can hold users; any other tree is renamed as groups.
    const bool usersTree = treeUser->treeTag().toString().compare(QLatin1String("Sys_Users"), Qt::CaseInsensitive) == 0;
    std::shared_ptr<Recordset> rs;
    // The record is read only when a node is selected in the user tree and a database is open;
    // otherwise rs stays empty.
    if (node && usersTree && gDbAdo)
        rs = gDbAdo->OpenRsParams(QStringLiteral("Select Code, Name, ParentID From Sys_Users Where ID=?"), {mdlIndex::NodeID(node)});
    // A folder of the user tree and a permission group are groups.
    if (!rs || rs->IsEOF() || lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ParentID"))) == 0) {
        // A missing record, a failed read or a ParentID of 0 sends the node to the group rename.
        mdlIndex::IndexReName(treeUser, gDbAdo, QString());
        return;
    }
    // A true answer from the operation check stops the rename before any name is asked for.
    if (mdlSystem::IsNotValidOperMsg(1034, 3))
        return;
    const int id = mdlIndex::NodeID(node);
    const QString oldName = rs->Text(QStringLiteral("Name"));
    lwfields::dlgInputDB dlg(this);
    dlg.Init(QStringLiteral("用户维护"), rs->Text(QStringLiteral("Code")), oldName);
    // The name box is limited to the length UserNameMax reads for the database.
    dlg.txtName->setMaxLength(mdlUserAdmin::UserNameMax(gDbAdo));
    dlg.exec();
    // Anything but a confirmed dialog, or a name that is blank after trimming, leaves everything
    // unchanged.
    if (dlg.Modal != 1 || dlg.mstrName.trimmed().isEmpty())
        return;
    const QString name = dlg.mstrName.trimmed();
    QString why;
    // RenameUser gets the code as typed and the trimmed name; on failure the reason is logged and
    // shown, and the tree and caption keep the old name.
    if (!mdlUserAdmin::RenameUser(gDbAdo, id, dlg.mstrCode, name, &why)) {
        mdlFile::SaveErrorLog(this, QStringLiteral("RenameHolder"), QString::number(id), why);
        lw::MsgBox(QStringLiteral("用户[") + oldName + QStringLiteral("]未能重命名，数据没有改动：") + why, lw::vbExclamation);
        return;
    }
    // The tree shows the new name only after the rename succeeded.
    node->setText(0, name);
    // When the renamed user is the holder on show, the stored name and the caption follow.
    if (id == m_holder) {
        m_holderName = name;
        setWindowTitle(baseCaption());
    }
    // The administrator renamed himself: the program goes on under the new name (the approval lists and
    // the rights look him up by it).
    if (id == gCurUserID)
        gCurUserName = name;
}

bool dlgPerm::checkHolderForTemplate(QTreeWidgetItem *&node, QTreeWidgetItem *&parent)
{
    // Both outputs are references; on a false return node may already be set while parent is not,
    // so callers start both at nullptr and stop on false.
    node = treeUser->currentItem();
    if (!node) {
        lw::MsgBox(QStringLiteral("请选定要保存的用户！"), lw::vbExclamation);
        return false;
    }
    // A node with children is a folder, not a user, and is refused.
    if (node->childCount() > 0) {
        lw::MsgBox(QStringLiteral("请选定要授权的用户"), lw::vbExclamation);
        return false;
    }
    parent = node->parent();
    // A top-level node has no parent to take rights or a template from, so it is refused.
    if (!parent) {
        lw::MsgBox(QStringLiteral("该选择没有组"), lw::vbExclamation);
        return false;
    }
    return true;
}

void dlgPerm::ProcPermCopyPaste()
{
    QTreeWidgetItem *node = nullptr;
    QTreeWidgetItem *parent = nullptr;
    if (!checkHolderForTemplate(node, parent) || !gDbAdo)
        return;
    // Rights go from the parent node's number to the selected node's number, both of the current
    // holder kind.
    const int to = mdlIndex::NodeID(node);
    const int from = mdlIndex::NodeID(parent);
    const int kind = holderKind();
    // The copy replaces every right of the user: he is asked first, with what is replaced.
    // A count that cannot be read is no "never set": the question would tell the administrator wrong.
    auto rightsCount = [kind](int holder) -> std::optional<int> {
        // A failed query gives no value; an empty result gives 0; otherwise the count is the
        // leading number of the first field.
        std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(
            QStringLiteral("Select Count(*) From Sys_Permission Where UserID=? And HolderKind=?"), {holder, kind});
        if (!rs)
            return std::nullopt;
        return rs->IsEOF() ? 0 : lwconv::leadingLongOrZero(rs->Fields(0).Text());
    };
    const std::optional<int> ownRights = rightsCount(to);
    // The source is counted only when the target's count was read, so one empty check covers both
    // failures.
    const std::optional<int> copiedRights = ownRights ? rightsCount(from) : std::nullopt;
    const QString user = node->text(0);
    const QString source = parent->text(0);
    if (!copiedRights) {
        // The reason shown is the database's last error from the failed count.
        const QString why = gDbAdo->GetLastError();
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcPermCopyPaste"), QString::number(to), why);
        lw::MsgBox(QStringLiteral("无法读取[") + user + QStringLiteral("]和[") + source
                       + QStringLiteral("]的权限，没有复制：") + why,
                   lw::vbExclamation);
        return;
    }
    const int own = *ownRights;
    const int copied = *copiedRights;
    QString question = QStringLiteral("确实要用上级[") + source + QStringLiteral("]的权限替换用户[") + user + QStringLiteral("]的权限吗？\n\n");
    // With 5 own rows and 0 source rows the question says the user's 5 rights will be deleted and
    // that the source has none, so each command falls back to its default.
    question += own > 0 ? QStringLiteral("用户[%1]本人设置的%2项权限将被删除").arg(user).arg(own)
                        : QStringLiteral("用户[%1]本人还没有设置过权限").arg(user);
    question += copied > 0 ? QStringLiteral("，改为[%1]的%2项权限。").arg(source).arg(copied)
                           : QStringLiteral("，[%1]没有设置过权限，复制后各功能取默认权限。").arg(source);
    if (lw::MsgBox(question, lw::vbOKCancel | lw::vbQuestion) != lw::vbOK)
        return;
    QString reason;
    // Delete and copy run in one transaction; the copies take the target as UserID and PermID and
    // keep RoleID, PermString, IsRpt and HolderKind of the source rows of the same kind.
    const bool ok = permRunAll(
        *gDbAdo,
        {{QStringLiteral("Delete From Sys_Permission Where UserID=? And HolderKind=?"), {to, kind}},
         {QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, IsRpt, PermID, HolderKind) "
                         "Select ?, RoleID, PermString, IsRpt, ?, HolderKind From Sys_Permission "
                         "Where UserID=? And HolderKind=?"),
          {to, to, from, kind}}},
        &reason);
    if (!ok) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcPermCopyPaste"), QString::number(to), reason);
        lw::MsgBox(QStringLiteral("复制权限失败，数据没有改动：") + reason, lw::vbExclamation);
        return;
    }
    mdlJxc::AddLogInfoEx(node->text(0), QStringLiteral("用户设置"), QStringLiteral("复制上级权限"), true);
    lw::MsgBox(QStringLiteral("已经成功复制了权限！"), lw::vbInformation);
    // Rights are rebuilt and the grid reloaded so the copied rights show at once.
    mdlSystem::LoadUserPermAll();
    reloadGrid();
}

void dlgPerm::ProcPermTemplate(int flag)
{
    QTreeWidgetItem *node = nullptr;
    QTreeWidgetItem *parent = nullptr;
    // The flag is written for m_holder, the holder on show, and only when the selected node passes
    // the template checks and that number is 1 or more.
    if (!checkHolderForTemplate(node, parent) || !gDbAdo || m_holder < 1)
        return;
    // Flag 1 marks the holder as a template and 0 clears it; the log text and the message are
    // picked by whether the flag is 1.
    if (!gDbAdo->ExecParams(QStringLiteral("Update Sys_Users Set IsTemp=? Where ID=?"), {flag, m_holder})) {
        const QString reason = gDbAdo->GetLastError();
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcPermTemplate"), QString::number(m_holder), reason);
        lw::MsgBox(QStringLiteral("设置权限模板失败：") + reason, lw::vbExclamation);
        return;
    }
    mdlJxc::AddLogInfoEx(node->text(0), QStringLiteral("用户设置"), flag == 1 ? QStringLiteral("设为权限模板") : QStringLiteral("取消权限模板"),
                         true);
    lw::MsgBox(flag == 1 ? QStringLiteral("已经成功设置权限模板,其他用户可以选择该用户作为权限模板！")
                         : QStringLiteral("已经取消设置权限模板,其他用户将不能再选择该用户作为权限模板！"),
               lw::vbInformation);
    mdlSystem::LoadUserPermAll();
    // Rights are rebuilt and the grid reloaded after the change.
    reloadGrid();
}

void dlgPerm::ProcPermTemplateChoose()
{
    QTreeWidgetItem *node = nullptr;
    QTreeWidgetItem *parent = nullptr;
    if (!checkHolderForTemplate(node, parent) || !gDbAdo || m_holder < 1)
        return;
    lwfields::dlgInput dlg(this);
    dlg.Init(22);
    dlg.exec();
    // A dialog result of 2 leaves without writing anything.
    if (dlg.mRet == 2)
        return;
    // With no item chosen the template number written is 0, the same value UserDel writes when a
    // template is deleted, so the user keeps his own rights.
    const qint64 templateId = dlg.cmbEdit->currentIndex() < 0 ? 0 : dlg.EditItemId();
    // UserAuthID of the holder on show is set to the chosen template; a failure is logged and
    // shown and nothing else changes.
    if (!gDbAdo->ExecParams(QStringLiteral("Update Sys_Users Set UserAuthID=? Where ID=?"), {templateId, m_holder})) {
        const QString reason = gDbAdo->GetLastError();
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcPermTemplate"), QString::number(m_holder), reason);
        lw::MsgBox(QStringLiteral("选择权限模板失败：") + reason, lw::vbExclamation);
        return;
    }
    mdlJxc::AddLogInfoEx(node->text(0), QStringLiteral("用户设置"), QStringLiteral("选择权限模板"), true);
    mdlSystem::LoadUserPermAll();
    reloadGrid();
}

// ---- tool bars and pop-up menus -----------------------------------------------------------------------

void dlgPerm::tbrTop_ButtonClick(const QString &key)
{
    // Button keys are compared in lower case.
    const QString k = key.toLower();
    try {
        // In permission-group mode the new user joins the selected group; in user mode he is added
        // under the selected node.
        if (k == QLatin1String("adduser")) {
            if (m_groupMode)
                ProcGroupUserAdd();
            else
                ProcUserAdd(treeUser, 0);
        } else if (k == QLatin1String("addperm")) {
            // The new entry is added with IndexAdd at level 0.
            mdlIndex::IndexAdd(treeUser, gDbAdo, 0);
        } else if (k == QLatin1String("delperm") || k == QLatin1String("deluser")) {
            // A permission group goes the same way as a user: its rights rows and the users' references
            // to it go with it.
            UserDel(treeUser, gDbAdo, QString(), true);
        } else if (k == QLatin1String("editpwd")) {
            QTreeWidgetItem *node = treeUser->currentItem();
            if (!node) {
                lw::MsgBox(QStringLiteral("请选择用户 ！"), lw::vbExclamation);
                return;
            }
            dlgPwd &d = dlgPwd::instance();
            // The password dialog is given the selected node's shown name and 1, and is shown
            // modal.
            d.Init(gDbAdo, node->text(0), 1);
            d.ShowModal(this);
        } else if (k == QLatin1String("userset")) {
            // The users as records (record type 534), in the record browser dialog once its subsystem has
            // registered it; until then the status bar says it is not there.
            const lwcore::WindowOpener open = lwcore::Registry::instance().windowOpener(QStringLiteral("dlgCustomer"));
            if (!open) {
                mdlSystem::ShowNotProvided(QStringLiteral("用户设置"));
                return;
            }
            lwcore::WindowRequest request;
            request.id = 534;
            request.caption = QStringLiteral("用户设置");
            request.target = QStringLiteral("dlgCustomer");
            request.modal = true;
            request.stopOnFailure = true;
            // The calls run in the order listed on the opened window, and stopOnFailure is set.
            request.calls = {{QStringLiteral("InitEx"), {534, QStringLiteral("DBTblList"), QVariant()}},
                             {QStringLiteral("SetShowProp"), {false}},
                             {QStringLiteral("SetShowNav"), {true}}};
            // A non-empty failure text from the opener is only logged.
            const QString failure = open(request);
            if (!failure.isEmpty())
                mdlFile::SaveErrorLog(this, QStringLiteral("tbrTop_ButtonClick"), key, failure);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("tbrTop_ButtonClick"), key, QString::fromUtf8(e.what()));
    }
}

void dlgPerm::tblSel_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    try {
        // In group-set mode the check buttons and save act on the group tree alone; otherwise they
        // act on the grid and the report tree.
        const bool groupSet = m_groupSet == 1;
        if (k == QLatin1String("selall") || k == QLatin1String("unselall") || k == QLatin1String("unsel")) {
            if (groupSet) {
                m_settingChecks = true;
                mdlIndex::SelectTree(treeRpt, k);
                m_settingChecks = false;
            } else {
                SelectPerm(k);
            }
        } else if (k == QLatin1String("save")) {
            if (groupSet) {
                int holder = m_holder;
                // A copy of m_holder is passed, so whatever the call does with its holder argument
                // leaves m_holder as it was.
                mdlIndex::SaveUserGroupPerm(treeUser, treeRpt, m_groupBase, holder, holderKind());
            } else {
                SavePermission();
            }
        } else if (k == QLatin1String("exit")) {
            // Closing goes through closeEvent and done, as the window's own close would.
            close();
        }
    } catch (const std::exception &e) {
        // The flag is lowered on any error so a throw during the bulk tick does not leave it
        // raised.
        m_settingChecks = false;
        mdlFile::SaveErrorLog(this, QStringLiteral("tblSel_ButtonClick"), key, QString::fromUtf8(e.what()));
    }
}

QMenu *dlgPerm::BuildPopupMenu(int kind)
{
    // The menu is parented to this window, so it is freed with it; the caller shows it.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Popup"));
    // Each entry carries its id in its data and runs CmdBars_Execute with that id when triggered.
    auto add = [this, menu](int id, const QString &caption) {
        QAction *a = menu->addAction(caption);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { CmdBars_Execute(id); });
    };
    try {
        if (kind == 0) {
            add(1035, QStringLiteral("增加分组"));
            // Entry 1036 keeps its id in both modes; only the caption changes, and CmdBars_Execute
            // picks the action by mode.
            add(1036, m_groupMode ? QStringLiteral("增加角色组") : QStringLiteral("增加用户"));
            add(1037, QStringLiteral("删除"));
            add(1038, QStringLiteral("重命名"));
            add(1041, QStringLiteral("上移"));
            add(1042, QStringLiteral("下移"));
            // The copy and template entries exist only in user mode.
            if (!m_groupMode) {
                menu->addSeparator();
                add(11, QStringLiteral("复制上级权限"));
                add(12, QStringLiteral("设为权限模板"));
                add(13, QStringLiteral("取消权限模板"));
                add(14, QStringLiteral("选择权限模板"));
            }
        } else {
            add(5, QStringLiteral("全选"));
            add(6, QStringLiteral("全清"));
            add(7, QStringLiteral("选中选定行"));
            add(8, QStringLiteral("全清选定行"));
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ShowPopupMenu"), QString::number(kind), QString::fromUtf8(e.what()));
    }
    return menu;
}

void dlgPerm::CmdBars_Execute(int id)
{
    try {
        switch (id) {
        case 1035:
            // In permission-group mode 1035 adds a group at level 0; in user mode it adds a user
            // at top level (placement 1).
            if (m_groupMode)
                mdlIndex::IndexAdd(treeUser, gDbAdo, 0);
            else
                ProcUserAdd(treeUser, 1);
            break;
        case 1036:
            // In permission-group mode 1036 adds with IndexAdd at level 1; in user mode it adds a
            // user under the selected node.
            if (m_groupMode)
                mdlIndex::IndexAdd(treeUser, gDbAdo, 1);
            else
                ProcUserAdd(treeUser, 0);
            break;
        case 1037:
            UserDel(treeUser, gDbAdo, QString(), true);
            break;
        case 1038:
            RenameHolder();
            break;
        case 1041:
            // IndexMove takes 0 to move the node up and 1 to move it down.
            mdlIndex::IndexMove(treeUser, gDbAdo, 0);
            break;
        case 1042:
            mdlIndex::IndexMove(treeUser, gDbAdo, 1);
            break;
        // Entries 5 to 8 map to the grid modes of SelectPerm.
        case 5:
            SelectPerm(QStringLiteral("selall"));
            break;
        case 6:
            SelectPerm(QStringLiteral("unselall"));
            break;
        case 7:
            SelectPerm(QStringLiteral("selrow"));
            break;
        case 8:
            SelectPerm(QStringLiteral("unselrow"));
            break;
        case 11:
            ProcPermCopyPaste();
            break;
        case 12:
            ProcPermTemplate(1);
            break;
        case 13:
            ProcPermTemplate(0);
            break;
        case 14:
            ProcPermTemplateChoose();
            break;
        // Unknown ids do nothing.
        default:
            break;
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("CmdBars_Execute"), QString::number(id), QString::fromUtf8(e.what()));
    }
}
