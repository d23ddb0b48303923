#pragma once
// dlgTypeSetEx ("类型设置"): the type-driven group and detail editor. One TypeList row of the configuration
// database names a group table and a detail table whose rows belong to a group through ObjID; the window
// shows the groups as a tree (tree mode, a ParentID tree) or as an editable grid (grid mode) and the
// detail rows of the current group in an editable grid. It keeps hand tags (261), approval flows (79),
// wage account sets with their salary items (21), bank payout settings (27) and region categories (30).
//
// Every accepted cell edit is stored at once as one statement with bound values and the value the cell
// showed in its condition: a refused write or one that meets another user's change is shown and the cell
// gets its stored text back. Adds, deletes, moves and renumbering go through the shared grid and
// group-tree procedures (each one transaction); the generation of salary items is one transaction.
// The tool bar and the pop-up menus run the same guarded procedures (rights, rows in use, protected items).
//
// One window per definition: opening a definition whose window is open brings that window forward, so the
// rows shown and the tables written always belong to one definition.
// Threading: UI thread only. Errors: nothing throws out of a member; failures are logged under the
// handler's name and shown where the user acted.
#include "designers/dlgTypeSetExRules.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QEventLoop;
class QLabel;
class QMenu;
class QSplitter;
class QToolBar;
class QTreeWidgetItem;
class Quarrydb11;

namespace lw {
class KeyedTree;
}
namespace lw::ui {
class FlexGrid;
}

class dlgTypeSetEx : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kFormName = "dlgTypeSetEx";

    explicit dlgTypeSetEx(QWidget *parent = nullptr);
    ~dlgTypeSetEx() override;

    // The open window of a TypeList row, or nullptr.
    static dlgTypeSetEx *openFor(int typeId);

    // Reads the definition; false (nothing changed) when the row does not exist. db: the tables' database
    // (nullptr: the account set).
    bool Init(int typeId, const std::shared_ptr<Quarrydb11> &db, int showType);
    void SetParm(int showType) { m_showType = showType; }
    void SetMsgID(int msgId) { mlngMsgID = msgId; }

    bool Form_Load();
    void Form_Unload();
    // Modeless (owner: the main window) or modal.
    void ShowWindow(bool modal);

    // --- groups
    void ChooseGroup(int groupId);
    void LoadGridInfo(int groupId, bool ordered);
    void grdLeft_ValidateEdit(int row, int col, bool *cancel);
    void tbrGroup_ButtonClick(const QString &key);
    bool AddGroup();
    bool DeleteGroups();

    // --- details
    void grdPage_BeforeEdit(int row, int col, bool *cancel);
    void grdPage_ValidateEdit(int row, int col, bool *cancel);
    void tbrTop_ButtonClick(const QString &key);
    bool AddDetail();
    bool DeleteDetails();
    bool AutoFillGrid();

    // The pop-up menus' commands (detail 1, 3, 4, 5; group 11, 12, 14).
    void PopupCommand(int id);
    QMenu *BuildPopupMenu(int kind);

    const dlgTypeSetExRules::Definition &definition() const { return m_def; }
    bool isTreeMode() const { return m_showType != 0; }

    int ModalResult = 0;
    bool mbChange = false;
    std::shared_ptr<Quarrydb11> mDbAdo;
    int mlngCurTypeID = 0;
    QString mstrTypeKey;
    int mlngMsgID = 0;

    lw::KeyedTree *treeGroup = nullptr;
    lw::ui::FlexGrid *grdLeft = nullptr;
    lw::ui::FlexGrid *grdPage = nullptr;
    QToolBar *tbrGroup = nullptr;
    QToolBar *tbrTop = nullptr;
    QSplitter *elcMain = nullptr;
    QLabel *lblMsg = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QToolBar *makeToolBar(const char *name, const QList<QPair<const char *, const char *>> &buttons);
    void setButtonVisible(QToolBar *bar, const char *key, bool visible);
    void setDetailLists();
    bool writeCell(lw::ui::FlexGrid *grid, const char *handler, const dlgTypeSetRules::CellWrite &w);
    void restoreLater(lw::ui::FlexGrid *grid, int row, int col, const QString &text);
    void showPopup(int kind);
    QString paneName(const char *suffix) const;
    int groupIdOfRow(int row) const;
    // Details that are numbered steps (a StepNo column) are added numbered, after the last of their group.
    bool hasStepNumbers() const;
    bool addStep();

    dlgTypeSetExRules::Definition m_def;
    QList<QPair<QString, QString>> m_items; // salary item keys and names (GridTypeCmb)
    QString m_itemKeys;                     // "|key|key..." or empty
    int m_showType = 0;
    bool m_loaded = false;
    QEventLoop *m_modalLoop = nullptr;
    struct PendingRestore {
        QPointer<lw::ui::FlexGrid> grid;
        int row = -1;
        int col = -1;
        QString text;
    } m_restore;
};
