/*
 * Reads and writes per-holder group rights and turns them into filters for the current user. A
 * right is one Sys_Permission row found by holder id, holder kind and a role id (group base plus a
 * product id or gSoftID, built by roleOf), and its PermString lists group ids as "|4|9|".
 * GetGroupPermString reads the row. GetGroupPermIDList turns it into "all", "" or a comma list.
 * GetGroupPermSql builds an SQL condition from that list, and InitUserCKList applies it to
 * warehouses. LoadUserGroupPerm ticks a group tree from a stored row, and SaveUserGroupPerm writes
 * the ticks back and reloads the right.
 */
#include "lists/mdlSystemGroupPerm.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSoftIdentity.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "users/mdlSystemPerm.h"

#include <QRegularExpression>

namespace {

// Module name written in every error-log line of this file.
const QString kGroupPermModule = QStringLiteral("mdlIndex");

// Throws instead of returning null, so each caller of a rights read either gets rows or unwinds.
// The filters therefore stop with an error instead of coming out empty, which would mean no limit.
std::shared_ptr<Recordset> groupPermRead(const QString &sql, const QVariantList &params)
{
    if (!gDbAdo)
        throw mdlSystem::GroupPermError("no account set is open");
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(sql, params);
    if (!rs)
        throw mdlSystem::GroupPermError(gDbAdo->GetLastError().toStdString());
    return rs;
}

// The qualified pattern allows at most one dot: "ID" and "t.ID" pass, while "a.b.c", "ID;x" and
// "1ID" fail.
bool isGroupPermIdentifier(const QString &name, bool allowQualified)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    static const QRegularExpression qualified(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*(\\.[A-Za-z_][A-Za-z0-9_]*)?$"));
    return (allowQualified ? qualified : plain).match(name).hasMatch();
}

// The numbers of a stored "|4|9|" string, joined by commas; stray entries are passed over and logged.
QString idsOfPermString(const QString &stored)
{
    // Parts are trimmed and printed again as numbers: "|4|x| 09|" gives "4,9" and logs "x". Only
    // digits and commas reach the result, and a string with no numbers gives "".
    QStringList ids;
    QStringList stray;
    for (const QString &part : stored.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids << QString::number(id);
        else
            stray << part;
    }
    if (!stray.isEmpty())
        mdlFile::SaveErrorLog(kGroupPermModule, QStringLiteral("GetGroupPermIDList"), stored,
                              QStringLiteral("stray text in a group right passed over: ") + stray.join(QLatin1Char('|')));
    return ids.join(QLatin1Char(','));
}

int roleOf(int groupBase, int productId)
{
    // With a base of 1000, product 0 with gSoftID 7 gives role 1007, and product 82 gives 1082.
    return groupBase + (productId != 0 ? productId : gSoftID);
}

QTreeWidgetItem *holderNode(lw::KeyedTree *userTree)
{
    // Returns the first selected item, or null when there is no tree or nothing is selected.
    if (!userTree)
        return nullptr;
    const QList<QTreeWidgetItem *> selected = userTree->selectedItems();
    return selected.isEmpty() ? nullptr : selected.first();
}

} // namespace

namespace mdlSystem {

QString GetGroupPermString(int holderId, int roleId, int holderKind)
{
    std::shared_ptr<Recordset> rs = groupPermRead(
        QStringLiteral("Select PermString From Sys_Permission Where UserID=? And HolderKind=? And RoleID=?"),
        {holderId, holderKind, roleId});
    // No row, a null PermString or an empty one all come back as "all".
    if (rs->IsEOF())
        return QStringLiteral("all");
    const QVariant v = rs->Fields(0).Value();
    const QString s = v.isValid() && !v.isNull() ? v.toString() : QString();
    return s.isEmpty() ? QStringLiteral("all") : s;
}

QString GetGroupPermIDList(int groupBase, int productId)
{
    // Base 0 returns "" before any read, so no filter is built.
    if (groupBase == 0)
        return QString();
    const QString s = GetGroupPermString(gCurPermGroupID, roleOf(groupBase, productId), gCurPermHolderKind);
    // "all" is passed through as it is. Any other string becomes its number list, which is "" for
    // a stored "|".
    if (s == QLatin1String("all"))
        return s;
    return idsOfPermString(s);
}

QString GetGroupPermSql(const QString &table, const QString &field, int productId, int commandId, int ancestors)
{
    Q_UNUSED(commandId);
    // The field is checked before anything is read, because it is pasted into the condition text;
    // anything but a column name throws.
    if (!isGroupPermIdentifier(field.trimmed(), true))
        throw GroupPermError("not a column name: \"" + field.toStdString() + "\"");
    const QString f = field.trimmed();
    const QString ids = GetGroupPermIDList(GetGroupPermBaseID(table), productId);
    QString result;
    // "0" is always added to the list: ids "4,9" on field "t.ID" give "t.ID In (4,9,0)". "all" or
    // an empty list leaves the result empty, which means no limit.
    if (!ids.isEmpty() && ids != QLatin1String("all"))
        result = f + QStringLiteral(" In (") + ids + QStringLiteral(",0)");

    const QString lower = table.trimmed().toLower();
    // The department rule applies only to the two department tables (compared in lower case), only
    // when the group rights set no condition, and only when IsNotValidOper(1811, 5) holds.
    if ((lower == QLatin1String("v_equipmentex") || lower == QLatin1String("sys_ugroup")) && result.isEmpty()
        && IsNotValidOper(1811, 5)) {
        // The department name is a bound value. The table text can only be one of the two names
        // matched above, in some letter case.
        std::shared_ptr<Recordset> rs = groupPermRead(QStringLiteral("select ID from ") + table.trimmed()
                                                          + QStringLiteral(" Where Name = ?"),
                                                      {gCurUserDept});
        // When no row has the user's department name the result stays empty and nothing is
        // limited.
        if (!rs->IsEOF()) {
            const int d = rs->Fields(0).Value().toInt();
            QString list = QString::number(d);
            // With ancestors 1, GetParentIDList's ids go in front: department 12 with the chain
            // "3,7" gives "ID In (3,7,12,0)". An empty chain leaves just "12,0".
            if (ancestors == 1) {
                const QString chain = mdlIndex::GetParentIDList(gDbAdo, d, table.trimmed());
                if (!chain.isEmpty())
                    list = chain + QLatin1Char(',') + list;
            }
            result = f + QStringLiteral(" In (") + list + QStringLiteral(",0)");
        }
    }
    return result;
}

void InitUserCKList()
{
    const QString f = GetGroupPermSql(QStringLiteral("JXC_CK"), QStringLiteral("ID"));
    // An empty filter means every warehouse, shown as an empty gUserCKList. A GroupPermError from
    // the filter is not caught here and reaches the caller.
    if (f.isEmpty()) {
        gUserCKList.clear();
        return;
    }
    std::shared_ptr<Recordset> rs = groupPermRead(QStringLiteral("Select Name From JXC_CK where ") + f
                                                      + QStringLiteral("  Order By OrderNo"),
                                                  {});
    QStringList names;
    // Each name is quoted through SqlQuote::text and the names are joined with commas, ready to
    // sit inside an SQL In list.
    for (; !rs->IsEOF(); rs->MoveNext())
        names << SqlQuote::text(rs->Fields(0).Text());
    gUserCKList = names.join(QLatin1Char(','));
}

} // namespace mdlSystem

namespace mdlIndex {

void LoadUserGroupPerm(lw::KeyedTree *userTree, lw::KeyedTree *groupTree, int groupBase, int &holderId,
                       int holderKind, int productId)
{
    try {
        QTreeWidgetItem *n = holderNode(userTree);
        // Stops before touching any tick when no holder is selected, when the selected node is a
        // folder (it has children), or when there is no group tree.
        if (!n || n->childCount() > 0 || !groupTree)
            return;
        // holderId is both read and written: a value below 1 is replaced by the selected node's
        // id, and the caller sees that value.
        if (holderId < 1)
            holderId = NodeID(n);
        // Every tick is cleared first, so the last holder's groups never stay ticked. With no
        // stored row the tree is left with nothing ticked.
        SelectTree(groupTree, QStringLiteral("unselall"));
        std::shared_ptr<Recordset> rs = groupPermRead(
            QStringLiteral("Select PermString From Sys_Permission Where UserID=? And HolderKind=? And RoleID=?"),
            {holderId, holderKind, roleOf(groupBase, productId)});
        if (rs->IsEOF())
            return;
        const QString s = rs->Fields(0).Text();
        // Tree positions run from 1 to nodeCount, and every node is set to ticked or unticked.
        for (int pos = 1; pos <= groupTree->nodeCount(); ++pos) {
            QTreeWidgetItem *node = groupTree->nodeAt(pos);
            // The id is searched with a "|" on each side, so the stored "|14|" does not tick group
            // 4.
            groupTree->setChecked(node, s.contains(QLatin1Char('|') + QString::number(NodeID(node)) + QLatin1Char('|')));
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kGroupPermModule, QStringLiteral("LoadUserGroupPerm"), QString(), QString::fromUtf8(e.what()));
    }
}

void SaveUserGroupPerm(lw::KeyedTree *userTree, lw::KeyedTree *groupTree, int groupBase, int &holderId,
                       int holderKind, int productId)
{
    try {
        QTreeWidgetItem *n = holderNode(userTree);
        if (!n) {
            lw::MsgBox(QStringLiteral("请选定要保存的用户！"), lw::vbExclamation);
            return;
        }
        if (n->childCount() > 0) {
            lw::MsgBox(QStringLiteral("请选定要授权的用户"), lw::vbExclamation);
            return;
        }
        // After the two warnings, a missing tree or database returns without a message.
        if (!groupTree || !gDbAdo)
            return;
        if (holderId < 1)
            holderId = NodeID(n);
        // Ticked groups 4 and 9 give "|4|9|". With none ticked the string is "|", which the
        // filters read as every group.
        QString s;
        for (int pos = 1; pos <= groupTree->nodeCount(); ++pos) {
            QTreeWidgetItem *node = groupTree->nodeAt(pos);
            if (lw::KeyedTree::isChecked(node))
                s += QLatin1Char('|') + QString::number(NodeID(node));
        }
        s += QLatin1Char('|');
        const int roleId = roleOf(groupBase, productId);
        {
            DbTransaction tx(*gDbAdo);
            if (!tx.ok())
                throw mdlSystem::GroupPermError(gDbAdo->GetLastError().toStdString());
            // The update runs first, and an insert follows only when it changed no row. A refused
            // statement or commit throws out of this scope before the commit, so the message and
            // the reload are skipped.
            if (!gDbAdo->ExecParams(QStringLiteral("Update Sys_Permission Set PermString=? Where UserID=? And HolderKind=? And RoleID=?"),
                                    {s, holderId, holderKind, roleId}))
                throw mdlSystem::GroupPermError(gDbAdo->GetLastError().toStdString());
            if (gDbAdo->RowsAffected() == 0
                && !gDbAdo->ExecParams(QStringLiteral("Insert Into Sys_Permission (UserID, RoleID, PermString, HolderKind) Values (?, ?, ?, ?)"),
                                       {holderId, roleId, s, holderKind}))
                throw mdlSystem::GroupPermError(gDbAdo->GetLastError().toStdString());
            if (!tx.commit())
                throw mdlSystem::GroupPermError(gDbAdo->GetLastError().toStdString());
        }
        lw::MsgBox(QStringLiteral("已经成功保存！"), lw::vbInformation);
        // Reloads the holder's rights for this group base, so the saved change applies at once.
        mdlSystem::InitUserPermByRole(groupBase, holderId);
    } catch (const std::exception &e) {
        // Any error, including a refused transaction, ends here as one log line and the user sees
        // no message.
        mdlFile::SaveErrorLog(kGroupPermModule, QStringLiteral("SaveUserGroupPerm"), QString(), QString::fromUtf8(e.what()));
    }
}

} // namespace mdlIndex
