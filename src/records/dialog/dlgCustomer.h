#pragma once
// dlgCustomer: the record browser as a dialog. It hosts the same browser core and view as the main
// window's record browser (frmDocument) inside a QDialog: modeless and owned by the main window when a menu,
// a command panel or the dispatcher opens a list; modal over its opener when a field button opens it as a
// picker. What differs from the window host is kept here as the dialog's own members:
//   - the window kind (QDialog, modal or modeless, owned; never an MDI child);
//   - the form name "dlgCustomer" in setting keys and pane names (the core's hostFormName);
//   - the object name "dlgCustomer", so the main window's look-up by name finds the shared instance;
//   - the opener (a non-owning pointer) that receives the picks through the picker interfaces;
//   - a group of the group tree may carry a record type of its own: clicking it switches the list to that
//     type, a group without one returns to the type the dialog opened with (the core's groupGridTypes);
//   - its tool bar: the row moves 顶部/向上/向下/底部 instead of the record steps, no 设置 and no 打印;
//   - its own placement per record type and opener (the window host keeps the MDI child's);
//   - the tab grid's sum row is read from the settings but not written back on closing;
//   - its list menu has no entries of particular products (the core's productMenuEntries).
// The public members keep the names openers call (Init, InitEx, the option setters, Show).
//
// Threading: UI thread only. Errors: a kind without its definition row still opens, empty, and names the
// missing row in the status bar; a set-up call the dialog does not know is reported to the opener's caller.
#include <QDialog>
#include <QPointer>
#include <QVariantList>

class clsMtl;
class clsOrder;
class frmDocument;

namespace lw::ui {
class FlexGrid;
}
namespace lwrecords {
struct BrowserState;
}

namespace lwcore {
struct SetupCall;
struct WindowRequest;
}

class dlgCustomer : public QDialog {
    Q_OBJECT
public:
    explicit dlgCustomer(QWidget *owner = nullptr);
    ~dlgCustomer() override;

    // The name every host of this dialog carries (settings, panes, the main window's look-up).
    static constexpr const char *kFormName = "dlgCustomer";

    // ---- set-up (before Show) --------------------------------------------------------------------------
    // A record kind of the product (module number); `opener` receives the picks (may be null).
    void Init(int softId, QWidget *opener = nullptr);
    // A definition row: `table` "DBTblList" for a definition id, empty for a TypeList row.
    void InitEx(int id, const QString &table, QWidget *opener = nullptr);
    void SetShowNav(bool v);
    void SetShowProp(bool v);
    void SetShowTree(int v);
    void SetMsgID(int v);
    void SetSqlCont(const QString &condition);
    void SetParm(const QString &caption);
    void SetLoadAll(int v);
    void SetBrowState(int v);
    void SetAuthState(int v);
    void SetAuthStateZH(int v);
    void SetPropID(int v);
    void SetMulInsert(int v);
    void SetHideToolBar(int v);
    void SetHideTreeGroup(int v);
    void SetNeedAuth(int v);

    void SetCaption(const QString &caption);
    void SetAuthAuthBatch(int v);
    // Accepted for openers that pass them; the dialog does not use the values.
    void SetGroupList(const QString &list);
    void SetShowToolBar(int v);

    // ---- the dialog's public members, as openers and other windows call them on the dialog ------------
    // (the browser core carries each one out; see frmDocument for what it does)
    QVariant InitDBTbl();
    QString GetTableGroup() const;
    int GetGridTye() const;
    QString GetTableName() const;
    QString GetTablePropList() const;
    int GetMsgID() const;
    int GetAuthState() const;
    int SoftID() const;
    void SetSoftID(int id);
    QString GetDetailInfo();
    void WinCmdMsg(int iMsgID, const QVariant &wParam = QVariant(), const QVariant &lParam = QVariant());
    void ProcAdvSearch(int lType);
    void ProcAuthZH(int operation, lw::ui::FlexGrid *grid);
    void GridAuthSel(lw::ui::FlexGrid *grid, const QString &key, int authState, int row);
    QVariant PropPropCopy();
    void UpdateUI();
    lw::ui::FlexGrid *GetActiveGrid() const;
    void grdPage_KeyDownEx(int keyCode, int shift);
    void ShowPopupMenu(int kind);
    QVariant LoadOrderToGridByRow(clsOrder &order, int operation);
    QVariant LoadOrderToGridByRow(const QVariant &order, int operation);
    bool InsertMtl(const clsMtl &line);
    QVariant InitTabProp(int id);
    QVariant InitTabPropEx(int masterId);
    void SetControlText(const QString &code, const QString &text, qint64 id);
    // Reloads the list with a WHERE condition (empty: the group chosen) and a row limit (0: all rows).
    bool LoadData(const QString &condition, int top);
    // Opens the bill of the grid's current row (operation 3 or 5) or a new bill of `orderType`.
    bool OpenOrderByRow(int operation, int orderType, lw::ui::FlexGrid *grid);
    // The dialog's state, its public variables among them (mCurGroupIndex, mcurPropPage, mlngElcState ...).
    lwrecords::BrowserState &state();

    // Applies one set-up call by its member name; false with the reason for a member it does not have.
    bool ApplyCall(const lwcore::SetupCall &call, QString *why);

    // Loads the list (once) and shows the dialog: modal returns after it closed (its result), modeless at once (0).
    int Show(bool modal);

    // The browser core's host inside the dialog (tests drive it).
    frmDocument *core() const { return m_core; }
    QWidget *opener() const { return m_opener; }
    bool isLoaded() const { return m_loaded; }

    // The one dialog the menus share: a new one replaces the one open (closed first).
    static dlgCustomer *NewShared(QWidget *owner);
    static dlgCustomer *Shared();

    // Carries out a dispatcher request on the shared or a new dialog (the registry's opener).
    static QString Open(const lwcore::WindowRequest &request);
    // The window that owns the dialogs: the main window, else the active window.
    static QWidget *MainOwner();

    // The key of the dialog's placement: the record type it opened with and its opener's name.
    QString PlacementSuffix() const;
    void done(int result) override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void Load();
    // The dialog's own tool-bar design: row moves instead of record steps, no settings or print button.
    void ApplyToolBarDesign();
    void SavePlacement();

    frmDocument *m_core = nullptr;
    QPointer<QWidget> m_opener;
    bool m_loaded = false;
    bool m_placementSaved = false;
};
