/*
 * Builds and searches a tree of clsRpt nodes. Each node owns its children through unique_ptr and
 * keeps a parallel vector of collection keys, so every insertion and removal changes both vectors
 * at the same index. InitEx fills a level from RptList records and recurses into each record's
 * children; Init does the same from a folder on disk. Position and key look-ups stay on one level,
 * while FindItem, RemoveByFileName and GetTotalPageNumberEx walk the whole subtree depth first.
 */
#include "reports/printing/clsRpt.h"

#include "core/mdlFilePaths.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QDir>

void clsRpt::InitEx(Quarrydb11Tool &db, Recordset &rs)
{
    try {
        while (!rs.IsEOF()) {
            auto node = std::make_unique<clsRpt>();
            const qlonglong id = rs.Fields(QStringLiteral("ID")).Value().toLongLong();
            // Example: ID 15 gives the key "15K".
            node->Key = QString::number(id) + QLatin1Char('K');
            node->FileName = rs.Text(QStringLiteral("FileName"));
            node->RptType = rs.Fields(QStringLiteral("RptType")).Value().toInt();
            node->OrderNo = rs.Fields(QStringLiteral("OrderNo")).Value().toInt();
            clsRpt *stored = Add(std::move(node));
            // A refused node ends this level only; after a recursive call returns, the caller's
            // loop goes on with its next record.
            if (!stored)
                return;
            // The id is a number read from the table, never a text typed by a user.
            std::shared_ptr<Recordset> kids = db.OpenRs(
                QStringLiteral("Select * From RptList Where ParentID = %1 Order By OrderNo").arg(id), 3, 3, 300);
            if (kids && kids->RecordCount() > 0) {
                stored->IsFolder = true;
                // The child recordset is stepped to its end and back so the recursive call starts
                // at its first record.
                kids->MoveLast();
                kids->MoveFirst();
                stored->InitEx(db, *kids);
            }
            rs.MoveNext();
        }
    } catch (const std::exception &) {
        return;   // the nodes made so far stay, as the loader promises
    }
}

void clsRpt::Init(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return;
    // Files come before subfolders, each group sorted by name; a refused file ends the listing of
    // this folder.
    for (const QString &file : dir.entryList({QStringLiteral("*.tab")}, QDir::Files, QDir::Name)) {
        auto node = std::make_unique<clsRpt>();
        node->Key = file;
        node->FileName = file;
        if (!Add(std::move(node)))
            return;
    }
    for (const QString &sub : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        auto node = std::make_unique<clsRpt>();
        node->Key = sub;
        node->FileName = sub;
        node->IsFolder = true;
        clsRpt *stored = Add(std::move(node));
        if (!stored)
            return;
        // The subfolder's path is joined from the folder path passed in, so the recursion follows
        // the disk.
        stored->Init(mdlFile::JoinPath(folder, sub));
    }
}

clsRpt *clsRpt::Add(std::unique_ptr<clsRpt> node)
{
    if (!node)
        return nullptr;
    // A child with the same file name is removed first, so adding a file again moves it to the end
    // instead of failing on its key.
    for (size_t i = 0; i < m_children.size(); ++i)
        if (m_children[i]->FileName == node->FileName) {
            m_children.erase(m_children.begin() + qsizetype(i));
            m_keys.erase(m_keys.begin() + qsizetype(i));
            break;
        }
    // The key check runs after that removal, so it refuses only a key held by a child with a
    // different file name.
    if (IsExistEx(node->Key))
        return nullptr;
    node->Parent = this;
    m_keys.push_back(node->Key);
    m_children.push_back(std::move(node));
    return m_children.back().get();
}

clsRpt *clsRpt::AddNew(std::unique_ptr<clsRpt> node, int iBefore, int iAfter)
{
    if (!node)
        return nullptr;
    // The collection key gets a 'K' appended while the node's own Key stays as given; duplicates
    // are checked against these collection keys.
    const QString key = node->Key + QLatin1Char('K');
    if (std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end())
        return nullptr;
    size_t at = m_children.size();
    // Positions count from 1 and iBefore wins: with 3 children, iBefore 2 inserts at index 1,
    // iAfter 2 inserts at index 2, and values outside 1..3 append.
    if (iBefore >= 1 && iBefore <= Count())
        at = size_t(iBefore - 1);
    else if (iAfter >= 1 && iAfter <= Count())
        at = size_t(iAfter);
    m_keys.insert(m_keys.begin() + qsizetype(at), key);
    m_children.insert(m_children.begin() + qsizetype(at), std::move(node));
    return m_children[at].get();
}

int clsRpt::indexOf(const QVariant &indexOrKey) const
{
    // Only an int or long long is a position: QVariant(1) gives index 0, while QVariant("1") is
    // looked up as a key.
    if (indexOrKey.typeId() == QMetaType::Int || indexOrKey.typeId() == QMetaType::LongLong) {
        const int i = indexOrKey.toInt();
        return i >= 1 && i <= Count() ? i - 1 : -1;
    }
    const QString key = indexOrKey.toString();
    for (size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == key)
            return int(i);
    return -1;
}

clsRpt *clsRpt::Item(const QVariant &indexOrKey) const
{
    const int i = indexOf(indexOrKey);
    return i >= 0 ? m_children[size_t(i)].get() : nullptr;
}

clsRpt *clsRpt::FindItem(const QString &key) const
{
    for (const auto &child : m_children) {
        // Each child is checked before its subtree, so a match in an earlier branch wins over one
        // in a later branch.
        if (child->Key == key)
            return child.get();
        if (child->IsFolder)
            if (clsRpt *found = child->FindItem(key))
                return found;
    }
    return nullptr;
}

bool clsRpt::Remove(const QVariant &indexOrKey)
{
    const int i = indexOf(indexOrKey);
    if (i < 0)
        return false;
    // Removal works on this level only; grandchildren are not searched.
    m_children.erase(m_children.begin() + i);
    m_keys.erase(m_keys.begin() + i);
    return true;
}

bool clsRpt::RemoveByFileName(const QString &fileName)
{
    for (size_t i = 0; i < m_children.size(); ++i) {
        if (m_children[i]->FileName == fileName) {
            m_children.erase(m_children.begin() + qsizetype(i));
            m_keys.erase(m_keys.begin() + qsizetype(i));
            return true;
        }
        // Searches depth first and removes only the first match.
        if (m_children[i]->IsFolder && m_children[i]->RemoveByFileName(fileName))
            return true;
    }
    return false;
}

clsRpt *clsRpt::GetRptByFileName(const QString &fileName) const
{
    // Only direct children are compared.
    for (const auto &child : m_children)
        if (child->FileName == fileName)
            return child.get();
    return nullptr;
}

bool clsRpt::IsExistEx(const QString &key) const
{
    // Compares the children's Key fields, not the collection keys that AddNew stores.
    for (const auto &child : m_children)
        if (child->Key == key)
            return true;
    return false;
}

void clsRpt::GetTotalPageNumberEx(int &total) const
{
    for (const auto &child : m_children) {
        // Adds to total as given, so the caller starts it at 0; a folder adds its children's pages
        // but not its own PageNumber.
        if (child->IsFolder)
            child->GetTotalPageNumberEx(total);
        else
            total += child->PageNumber;
    }
}

QString clsRpt::GetFileName() const
{
    if (!Parent)
        return FileName;
    // Example: root "rpt" holding folder "sub" holding file "a.tab" gives JoinPath(JoinPath("rpt",
    // "sub"), "a.tab").
    return mdlFile::JoinPath(Parent->GetFileName(), FileName);
}
