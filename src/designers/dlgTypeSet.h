#pragma once
// dlgTypeSet ("类别维护"): the code-list editor. A navigation tree of the list types (Pub_TypeList) beside
// the entries of the chosen list, edited in place in a grid (grid form) or kept as a tree through ParentID
// (tree form, Pub_TypeList.IsTree = 1). The caller chooses the use through the public members before the
// window is shown: the editor of every list (empty key, navigation shown), the editor of one list (its key,
// navigation hidden, SetMsgID), the picker of one entry (SetParentInfo, shown modal), the chooser of list
// types (SetParm) and the type-driven editor (InitEx with a TypeList row).
//
// Every accepted cell edit is stored at once as one statement with bound values; adds, deletes and moves
// go through the shared grid and group-tree procedures, each one transaction. A write the database refuses
// is shown and the cell gets its stored value back.
//
// The window exists at most once (current()); opening it again re-initialises the open one.
// Threading: UI thread only. Errors: nothing throws out of a member; a handler's failure is written to the
// error log under the handler's name and the window goes on.
#include "designers/dlgTypeSetRules.h"

#include <QList>
#include <QRect>
#include <QString>
#include <QWidget>

#include <memory>

class QAction;
class QEventLoop;
class QMenu;
class QSplitter;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class Quarrydb11;

namespace lw {
class KeyedTree;
}
namespace lw::ui {
class FlexGrid;
}

class dlgTypeSet : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *kFormName = "dlgTypeSet";

    explicit dlgTypeSet(QWidget *parent = nullptr);
    ~dlgTypeSet() override;

    // The open window, or nullptr; instance() creates it (owned by `owner`) when none is open.
    static dlgTypeSet *current();
    static dlgTypeSet &instance(QWidget *owner = nullptr);

    // --- public members, as the callers use them
    void Init(const QString &strKey, const std::shared_ptr<Quarrydb11> &db, const QString &strTableName, bool bShowNav);
    void SetMsgID(int lMsgID) { mlngMsgID = lMsgID; }
    void SetParm(bool bShowCheck, const QString &strNavIndex);
    void SetReadMode() { mlngReadMode = 1; }
    void SetGridShowTree(int lGridShowTree) { mlngGridShowTree = lGridShowTree; }
    int GetGridShowTree() const { return mlngGridShowTree; }
    void InitEx(int lTypeID, const QString &strCu);
    void SetParentInfo(QWidget *frmParent);
    void WinCmdMsg(int iMsgID);
    bool IsNotCanDel(lw::ui::FlexGrid *grid, int lCurTypeID);
    void IndexAddDlg(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, int lAddType);
    void IndexEdit(lw::KeyedTree *tree, const std::shared_ptr<Quarrydb11> &db, const QString &strTblChild);

    // Loads the window (rights, navigation, the list to show); false when the rights refused it (the
    // window then closes itself).
    bool Form_Load();
    void Form_Unload();
    // Shows it modeless (owner: the main window) or modal; modal returns ModalResult once the window is
    // hidden or closed, 2 when it was destroyed meanwhile (the caller must not touch it then).
    int ShowWindow(bool modal);

    // A list chosen on the navigation tree (or by code).
    void ChooseList(QTreeWidgetItem *node);
    void tbrTop_ButtonClick(const QString &key);

    // --- grid form
    void ProcType(int nType);
    void grdPage_BeforeEdit(int row, int col, bool *cancel);
    void grdPage_ValidateEdit(int row, int col, bool *cancel);
    void grdPage_AfterEdit(int row, int col);
    void grdPage_CellButtonClick(int row, int col);
    void ProcGridMove(int moveType);

    // --- tree form
    // True when the list's form is stored (the columns an older account set lacks added with it).
    bool ProcSetTree(int nTree);
    void ProcTypeTree(int nType, int lAddType);
    void LoadTreeMode(int id);

    QMenu *BuildPopupMenu(int kind);

    int ModalResult = 2;
    std::shared_ptr<Quarrydb11> mDbAdo;
    QString mstrNavIndex;
    int mlngMsgID = 0;

    // State, read by the tests.
    QString tableName() const { return mstrTableName; }
    QString objID() const { return mstrObjID; }
    int gridType() const { return mlngGridType; }
    int listId() const { return dlgTypeSetRules::ListIdOfKey(mstrObjID); }
    bool isPicker() const { return mlngIsPicker == 1; }
    // The picker's caller (SetParentInfo), which takes the chosen entry.
    QWidget *parentInfo() const { return mfrmParent; }

    lw::KeyedTree *treeNavigate = nullptr;
    lw::KeyedTree *treeRight = nullptr;
    lw::ui::FlexGrid *grdPage = nullptr;
    QToolBar *tbrTop = nullptr;
    QSplitter *elcMain = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void buildToolBar();
    QAction *button(const QString &key) const;
    void applyButtons();
    void LoadTypeInfo(int id);
    void loadEntries(int id);
    void setListColumns();
    void paintColourCells();
    bool writeCell(int row, int col, const dlgTypeSetRules::CellWrite &w);
    void showPopup(int kind);
    void loadNavigation();
    bool isTypeDriven() const { return mlngInitMode == 1; }

    QString mstrTableName;
    QString mstrTableGroup = QStringLiteral("Pub_TypeList");
    int mlngGridType = 0;
    QString mstrTypeName;
    QString mstrObjID;
    bool mbShowNav = false;
    bool mbColWidthChanged = false;
    int mlngInitMode = 0;
    int mlngRptMode = 0;
    bool mbShowCheck = false;
    QWidget *mfrmParent = nullptr;
    int mlngIsPicker = 0;
    int mlngGridShowTree = 0;
    int mlngShowCode = 1;
    int mlngReadMode = 0;
    bool m_loaded = false;
    // The placement as it was restored: closing stores it again only when it changed or was never stored
    // (each stored value is written through to the settings file).
    struct Placement {
        QString suffix;
        QRect geometry;
        Qt::WindowStates state;
        bool stored = false;
    } m_placement;
    bool m_gridEditable = true;
    QToolButton *m_addButton = nullptr;
    QMenu *m_addMenu = nullptr;
    QEventLoop *m_modalLoop = nullptr;
    // A refused cell write: the cell gets its stored text back once the edit has ended.
    struct PendingRestore {
        int row = -1;
        int col = -1;
        QString text;
        bool pending = false;
    } m_restore;
    // Rows made by 增加 in this window (their IDs): one still empty is asked about before the window closes.
    QList<qint64> m_addedIds;

public:
    // Asks about rows made by 增加 and left without code and name: 是 deletes them, 否 keeps them, 取消
    // stays. False when the user chose to stay.
    bool AskEmptyNewRows();
};
