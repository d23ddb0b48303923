#pragma once
// dlgTree ("树形选择"): picks one group of a group table (rows linked by ParentID) for a field of the calling
// window. The tree is loaded level by level and shows only the groups the current user may see (their
// ancestors included, so that they can be reached), unless the all-groups flag is 1. A choice is handed to
// the caller's SetControlText (empty code, the group's name, its ID) while the dialog is open; then it closes.
// A group shown only as the ancestor of visible groups is refused with a message and the dialog stays open.
// The placement is kept per command id (entry "dlgTreedlgTree" + id).
// Calling order: create -> Init -> SetAllRight -> show modally (mdlDoc::ShowTreeSel does all of it).
// Threading: UI thread only. Errors: loading and choosing go on past a failing step (the failure is in the
// error log); a caller that is no picker host loses the choice and the dialog still closes; a failing
// toolbar click is logged and abandoned.
#include <QDialog>
#include <QString>

#include <memory>

class Quarrydb11;
class QToolBar;
class QTreeWidgetItem;

namespace lw {
class KeyedTree;
}

namespace lwfields {

class dlgTree : public QDialog {
    Q_OBJECT
public:
    explicit dlgTree(QWidget *parent = nullptr);

    // The text argument is accepted for the callers' sake and not used.
    void Init(const std::shared_ptr<Quarrydb11> &db, QWidget *caller, const QString &table, int msgId, qint64 id,
              const QString &text = QString());
    void SetAllRight(int allRights);

    // Fills the top level, preselects the group of Init and restores the placement; runs once, on first show,
    // which then also opens a lone top node.
    void Form_Load();
    // Hands the selected group to the caller and closes; false (and a message) when the user may not take it.
    bool Choose();
    // Button keys, compared without regard to case: "sel" chooses, "exit" closes without a choice.
    void tbrGroup_ButtonClick(const QString &key);

    // The group of Init, and after a choice the chosen one.
    qint64 GroupID() const { return m_groupId; }
    QString PlacementSuffix() const;

    lw::KeyedTree *treeGroup = nullptr;
    QToolBar *tbrGroup = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString visibilityCondition(int ancestors) const;
    void treeGroup_Expand(QTreeWidgetItem *node);

    std::shared_ptr<Quarrydb11> m_db;
    QWidget *m_caller = nullptr;
    QString m_table;
    qint64 m_groupId = 0;
    int m_msgId = 0;
    QString m_condition;
    int m_allRights = 0;
    bool m_loaded = false;
    bool m_closed = false;
};

// True when the condition lists no group, or lists `id` as a whole number (the closing 0 of "ID In (3,12,0)"
// is no group).
bool ConditionAllowsGroup(const QString &condition, qint64 id);

} // namespace lwfields

namespace mdlDoc {

// Opens dlgTree modally over the caller's window on the open account set with these values; the choice
// reaches the caller through its SetControlText. True when the dialog could be shown.
bool ShowTreeSel(QWidget *caller, int msgId, qint64 id, const QString &table, int allRights);

} // namespace mdlDoc
