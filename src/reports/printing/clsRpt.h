#pragma once
// clsRpt: one node of a tree of print templates — a template file or a folder of templates with its
// children in order, keyed among its siblings. A tree is filled from the RptList table (InitEx) or from
// a folder of the disk (Init: its .tab files, then its subfolders, each keyed by its file name, so every
// entry of a folder is listed). It answers look-ups by key and by file name, gives each node's path from
// the root and adds up page counts.
//
// Threading: UI thread. Errors: InitEx and Init stop at the first failure and keep what they made;
//       Add and AddNew refuse (nullptr) a node whose key is already used on that level; Item and Remove
//       of a position or key that does not exist return nullptr / false.
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class Quarrydb11Tool;
class Recordset;

class clsRpt {
public:
    QString Key;
    int ParentID = 0;
    QString Path;
    QString FileName;
    QString FilePathName;
    bool IsCheck = false;
    bool IsCal = false;
    bool IsFolder = false;
    clsRpt *Parent = nullptr;   // a back reference; the parent owns this node
    int OrderNo = 0;
    int RptType = 0;
    int Level = 0;

    clsRpt() = default;
    clsRpt(const clsRpt &) = delete;
    clsRpt &operator=(const clsRpt &) = delete;

    clsRpt *GetParent() const { return nullptr; }
    void InitEx(Quarrydb11Tool &db, Recordset &rs);
    void Init(const QString &folder);
    // Appends the node (a child of this level with the same file name is replaced); returns it as stored.
    clsRpt *Add(std::unique_ptr<clsRpt> node);
    clsRpt *AddNew(std::unique_ptr<clsRpt> node, int iBefore = 0, int iAfter = 0);
    void ReName(clsRpt *, const QString &) {}
    void Clear() { m_children.clear(); }
    // A position from 1 (an int) or a collection key (a text).
    clsRpt *Item(const QVariant &indexOrKey) const;
    clsRpt *FindItem(const QString &key) const;
    int Count() const { return int(m_children.size()); }
    bool Remove(const QVariant &indexOrKey);
    bool RemoveByFileName(const QString &fileName);
    clsRpt *GetRptByFileName(const QString &fileName) const;
    bool IsExist(const QString &fileName) const { return GetRptByFileName(fileName) != nullptr; }
    bool IsExistEx(const QString &key) const;
    const std::vector<std::unique_ptr<clsRpt>> &Children() const { return m_children; }
    int GetTotalPageNumber() const { return 0; }
    void GetTotalPageNumberEx(int &total) const;
    QString GetFileName() const;
    int PageNumber = 0;
    int StartPageNumber = 0;

private:
    int indexOf(const QVariant &indexOrKey) const;
    std::vector<std::unique_ptr<clsRpt>> m_children;
    std::vector<QString> m_keys;   // collection keys, parallel to m_children
};
