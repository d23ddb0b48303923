#pragma once
// frmDocument: the record browser window, a child window of the main window that lists the records of one
// record type (assets, contracts, customers, staff ...) with its sum row, narrowed by the group tree, the
// navigation tree and the search bar, with the current record's property tabs below the list. The state
// and its binding, the statements and the command table are the browser core (records/browser); this
// window is its host: it builds the controls, reads them into the core's builders, runs the statements
// and carries the commands out.
//
// Public members keep the order and names the other windows call (Init, InitEx, the option setters,
// WinCmdMsg, ...). The main window reaches the browser through DocWindow.
//
// Threading: UI thread only. Errors: a failing load is logged and named in the status bar, the list keeps
// what it showed; commands check the user's rights first and show the permission warning through the
// dialog hub; commands whose subsystem is not in this version show "【<caption>】在此版本中尚未提供".
#include "core/DocWindow.h"
#include "fields/IPickerHost.h"
#include "fields/clsProp.h"
#include "records/PickTargets.h"
#include "records/browser/BrowserCommands.h"
#include "records/browser/BrowserState.h"
#include "records/browser/DatePresets.h"
#include "records/browser/PhotoStore.h"
#include "records/browser/PictureViews.h"
#include "records/browser/RecordListSql.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QShortcut;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTabWidget;
class QTextBrowser;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class Quarrydb11;
class Recordset;

namespace lw {
class KeyedTree;
namespace ui {
class FlexGrid;
}
}

class frmDocument : public QWidget,
                    public DocWindow,
                    public lwfields::IPickerHost,
                    public lwrecords::IInsertMtl,
                    public lwrecords::ILoadOrderToGridByRow {
    Q_OBJECT
public:
    explicit frmDocument(QWidget *parent = nullptr);
    ~frmDocument() override;

    // Creates a browser for a module, binds it (Init) and loads it; the window has no parent yet (the
    // main window places it). A module without its definition row still opens, empty, and the status bar
    // names what is missing.
    static frmDocument *Open(int softId);

    // ---- binding and options ----------------------------------------------------------------------
    void Init(int softId, const QString &parentForm = QString());
    // Binding with the caller's window (a picker): its name keys the options, the window gets the picks.
    void Init(int softId, QWidget *parentForm);
    void InitEx(int id, QString &table, const QString &parentForm = QString());
    void SetCaption(const QString &caption);
    QVariant InitDBTbl();
    QString GetTableGroup() const { return m.mstrTableGroup; }
    // The group the next record goes into (-1 while none is chosen) and the definition table ("OrderList"
    // for a window that lists bills): what the record commands hand to the record editor.
    int GetCurGroupIndex() const { return m.mCurGroupIndex; }
    QString GetListTable() const { return m.mstrListTable; }
    int GetGridTye() const { return m.mlngGridType; }
    // The ID of the list's current row, 0 when none.
    int CurrentRecordId() const { return currentRecordId(); }
    QString GetTableName() const { return m.mstrTableName; }
    QString GetTablePropList() const;
    void SetSqlCont(const QString &condition) { m.mstrSqlCont = condition; }
    void SetGroupList(const QString &list) { m.mstrGroupList = list; }
    void SetAuthState(int v) { m.mlngAuthState = v; }
    void SetAuthStateZH(int v) { m.mlngAuthStateZH = v; }
    void SetAuthAuthBatch(int v) { m.mlngAuthBatch = v; }
    void SetBrowState(int v) { m.mlngBrowState = v; }
    void SetNeedAuth(int v) { m.mlngNeedAuth = v; }
    void SetHideToolBar(int v) { m.mlngHideToolBar = v; }
    void SetHideTreeGroup(int v) { m.mlngHideTreeGroup = v; }
    void SetShowSelObj(int v) { m.mlngShowSelObj = v; }
    QVariant GetShowSelObj() const { return m.mlngShowSelObj; }
    void SetPropID(int v) { m.mlngPropID = v; }
    void SetShowToolBar(int v) { m.mlngShowToolBar = v; }
    void SetMsgID(int v) { m.mlngMsgID = v; }
    int GetMsgID() const override { return m.mlngMsgID; }
    int GetAuthState() const override { return m.mlngAuthState; }
    void SetShowProp(bool v) { m.mbShowProp = v; }
    void SetShowNav(bool v) { m.mbShowNav = v; }
    void SetShowTree(int v) { m.mlngShowTree = v; }
    void SetParm(const QString &caption) { SetCaption(caption); }
    void SetLoadAll(int v) { m.mlngLoadAll = v; }
    void SetMulInsert(int v) { m.mlngMulInsert = v; }
    // The window that receives the picks of a picker bound by InitEx (Init takes it directly).
    void SetPickerOpener(QWidget *opener) { m_parentForm = opener; }
    void WinCmdMsg(int iMsgID, const QVariant &wParam = QVariant(), const QVariant &lParam = QVariant()) override;
    void ProcAdvSearch(int lType);
    QString GetDetailInfo();
    void SetSoftID(int id) { m.mlngSoftID = id; }
    int SoftID() const override { return m.mlngSoftID; }
    lw::ui::FlexGrid *GetActiveGrid() const;
    // The approval controls after a navigation choice (approval lists only).
    void UpdateUI();
    // The list's key codes as the grid reports them (the system's key numbers, not Qt's): Insert and Down.
    static constexpr int kKeyInsert = 45;
    static constexpr int kKeyDown = 40;
    void grdPage_KeyDownEx(int keyCode, int shift);
    void ShowPopupMenu(int kind);
    // Carries out an entry chosen in one of the context menus.
    void RunPopupCommand(int id, const QString &caption);
    QVariant InitTabProp(int id);
    // Hands the picked rows (mode 0) or the chosen group (mode 1) to the calling window.
    void ProcSelObj(int mode);
    // Asks for and checks the password of the current member's card.
    bool CheckMemberCardPwd();
    void grdPage_DblClick();
    // The list's current row moved: the new row's record becomes the current one (0 for a row without an
    // ID) and the shown property tab follows it; a move within the row changes nothing.
    void grdPage_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol);
    // A mouse button pressed on the list (1 left, 2 right): the right one opens the list's menu (the
    // picker's in a picker), another one over the mark column toggles the mark of the selected rows.
    void grdPage_MouseDown(int button, int shift, int x, int y);
    // Opens the record of the grid's current row in a combined approval list: its ID in "ObjID", its record
    // type in "DBID" (table and owning table from DBTblList); no right is tested.
    void ProcAuthZH(int operation, lw::ui::FlexGrid *grid);
    // The tab commands: add (2), edit (3) and delete (4) rows of the current tab.
    void ProcProp(int operation);
    // "执行此计划" on a maintenance or inspection plan tab: the record editor on a new repair or inspection
    // of the current asset, linked to the plan row; after a save the list row and the tab are read again.
    // False when nothing was saved.
    bool ProcExecPlan();
    // Copies the rows selected in the tab grid to the other records selected in the list.
    QVariant PropPropCopy();
    // Mail to the addresses of the selected rows (mode 1) or of the chosen group's records (mode 0).
    void SendEmail(int mode);
    // Scraps the current asset: its scrapping data in the record editor, then its copy filed.
    void ProcEquipBF();
    QStringList EmailAddresses(int mode) const;
    QVariant InitTabPropEx(int masterId);
    void InitTabPropEx() override { InitTabPropEx(0); }
    void SetControlText(const QString &code, const QString &text, qint64 id) override;

    // ---- rows handed over by other windows ----------------------------------------------------------
    // A goods line picked for the shown goods tab: stored for the current record (its row with that code is
    // updated, a missing one added) and shown below the tab grid's current row; a code already listed adds
    // nothing. A picked code is completed from the goods catalogue first. False when nothing was added.
    bool InsertMtl(const clsMtl &line) override;
    bool InsertMtl(lwfields::PickedGoods &goods) override;
    bool InsertMtlEx(const QString &code, const QString &name, const QString &orderNo) override;
    // A bill saved by the bill editor: on a shown bill tab a new bill (operation 2) becomes a new row at the
    // tab grid's current position (not when it was made for another record), a changed one rewrites the row
    // that lists it; then the current record follows (RefreshAfterPropChange).
    QVariant LoadOrderToGridByRow(clsOrder &order, int operation) override;
    // The same with the bill as a map of ID, Code and OrderType.
    QVariant LoadOrderToGridByRow(const QVariant &order, int operation) override;
    // After a change in a property tab: the roll-ups of `tabTable` for the current record, the partner
    // totals of a stock bill, then the current record read again into mAdoRs and its list row rewritten.
    void RefreshAfterPropChange(const QString &tabTable, const clsOrder *order = nullptr);
    // After the record editor saved from this list (it rewrote the current row, or appended the rows of the
    // records it added to the `rowsBefore` the list had): rows numbered, the heading order kept, the sum row
    // recomputed, and the detail pane on the record saved (the last one added, which becomes current).
    void AfterRecordSaved(int rowsBefore);
    // Re-reads the listed records of `table` where this list shows them (a row whose record is gone leaves
    // the list), then the totals and, for the current record, its detail pane.
    void RefreshRows(const QString &table, const QList<int> &ids);
    // The same in every open record list of the main window.
    static void RefreshRowsEverywhere(const QString &table, const QList<int> &ids);
    // Every open record list whose table is one of `tables` is read again as its refresh command reads it
    // (after tables were emptied behind the lists' back); a list left without a current record no longer
    // shows the details, rows or photo of a record that is gone.
    static void ReloadListsEverywhere(const QStringList &tables);
    // Empties the detail pane (the detail texts, the tab's grids and the photo box) and forgets the record
    // it was read from.
    void ClearShownRecord();
    // Opens the bill of the tab grid's first selected row (its ID and Code, the bill type `orderType`) in the
    // bill editor, without waiting, after the open right of that bill type; an open bill editor is closed
    // first (through its own save question). False when nothing was opened.
    bool ProcSeeOrder(int orderType);
    // Opens the goods catalogue as a picker for this window; its choices come back through InsertMtl.
    // The add command of a goods tab (a tab grid with a "CLCode" column) runs it.
    void ProcSelMtl();
    // "查看" on a bill tab: the bill of the selected row through ProcSeeOrder. False when the shown tab lists
    // no bills (the command then means the row's attachment).
    bool SeeTabBill();
    // A bill of a bill list in the bill editor (modal): operation 3 (view or edit) and 5 (approve) open the
    // bill of the grid's current row, any other operation a new bill of type `orderType`; the open right of
    // the bill type first. False when nothing was opened.
    bool OpenOrderEditor(int operation, int orderType, lw::ui::FlexGrid *grid);
    // Adds (2) or edits (3) a bill of the shown bill tab for the current record in the bill editor.
    bool PropBillEdit(const lwfields::clsProp &tab, int operation);

    // ---- loading -----------------------------------------------------------------------------------
    // The set-up of a bound window (controls, options, trees, first list). Runs once.
    void Form_Load();
    // Fills the list (see records/browser/RecordListSql.h); true when the load ran to its end.
    bool LoadRecordList(const lwrecords::SqlCondition &condition, int top = 0);
    // A click on the list's heading `col` (what the grid raises before it sorts): a list that holds all its
    // rows is sorted in the grid; a list that holds only the first rows of its records (a row limit reached)
    // is read again in that column's order. The same heading again turns the order. Nothing happens while the
    // list loads; a column the list's source does not have (a computed one) sorts the rows shown. The current
    // record stays current. False when nothing was sorted.
    bool SortByHeading(int col);
    // The heading the list is sorted by (its key; empty: the saved order of the grid type) and its direction.
    QString HeadingSortKey() const { return m_sortKey; }
    bool HeadingSortAscending() const { return m_sortAscending; }
    // True when the last load may have left records out (it stopped at its row limit).
    bool ListIsPartial() const { return m_listPartial; }
    // The last refresh failed: the rows shown are those of an earlier load (the caption says so).
    bool ListIsStale() const { return m_listStale; }
    // The search bar's condition, then the list; a refused entry is told and the list stays.
    bool SearchByBar();
    void LoadNavigate();
    // The assets issued to a project (the list of the project picker's choice).
    bool LoadProjectAssets(const QString &projectName);
    void treeGroup_NodeClick(QTreeWidgetItem *node);
    // The wage list's "工资月份": the payroll wizard's open mode, where months are started, deleted and
    // opened; the month opened is then listed (ShowGroup). Told why not where the command is missing.
    void OpenWageMonth();
    // Reads the group tree again and lists the group `groupId` (a month just started shows up); false when
    // the tree holds no such group.
    bool ShowGroup(int groupId);
    // With groupGridTypes on: the group's own record type (or back to the opening one) for the search
    // fields, the list's columns, its sum row and drop-down lists; the rows are the caller's to load. True
    // when the layout was rebuilt.
    bool ChangeGridTypeByGroup(int groupId);
    void treeNavigate_NodeClick(QTreeWidgetItem *node);
    // Moves the list rows of `sourceGrid` (their IDs, read from the rows) into the group `node`, all of
    // them in one unit of work (a failure moves none). Refused where a drag may not be dropped (below).
    bool DropRowsOnGroup(lw::ui::FlexGrid *sourceGrid, const QList<int> &rows, QTreeWidgetItem *node);
    // Whether rows of the list dragged to `at` (viewport position of the group tree) may be dropped there:
    // the group tree's drag-over rule with the list as the drag source (not on empty space, the selected
    // group, group 0, nor from the header rows), and never on the single root that stands for every record
    // (its list is all records, so a move there would only take the records out of their groups). Sets the
    // tree's drop highlight accordingly.
    bool GroupDragOver(const QPoint &at);
    void LoadProp(int tabIndex, int recordId, bool display);
    // The child rows of a row of the tab grid (tabs with a child grid).
    void LoadChildRows(int row);
    // The picture tab: lists the record's pictures and attachments in its three views (thumbnails, gallery,
    // list grid, by the browse mode gImgBrowMode); adds chosen files (operation 2), renames (3) and removes
    // (4) the pictures selected in the shown view.
    void LoadPictures(const lwfields::clsProp &tab, int recordId, bool display);
    void PropPictures(const lwfields::clsProp &tab, int operation);
    // The view strip of the picture tab: the new view becomes the browse mode (kept in the settings); the
    // gallery is written again when it is chosen.
    void TabPropPic_Switch(int newTab);
    // The "查看" menu of the tab tool bar: "FindHttp" (gallery, mode 1) and "FindGrid" (list grid, mode 3).
    void tbrPropEx_ButtonMenuClick(const QString &key);
    // Opens the picture selected in the thumbnail list with the desktop's program (a gone file is told).
    void lstProp_DblClick();
    // Opens the picture `id` of the shown picture tab with the desktop's program; false when it is not listed.
    bool OpenPicture(int id);
    // "查看" (1131) on a picture tab: the selected picture of the shown view. False when the tab is no picture tab.
    bool OpenTabPicture();
    // The photo tool bar, by exact key: "Open" chooses the current record's photo, "Preview" opens it (in
    // list mode: the picture grid's current file). Nothing while the list has no current record.
    void tbrProp_ButtonClick(const QString &key);
    // Shows the photo of `recordId` (nothing for 0 or a record type without a photo table).
    void LoadPhoto(int recordId);
    // Whether this record type keeps photos (its table has a photo table); the photo box shows then.
    bool HasPhotoBox() const { return m_hasPhotoTable; }
    // The path of the photo shown (the photo box's tag), empty when none.
    QString PhotoPath() const { return m_photo.filePath; }
    // The stock tip over the tab grid when a goods name cell is selected (hidden in other columns).
    void grdProp_SelChange(int row, int col);
    // Writes the remark box into the current record; false when there is none or it failed.
    bool SaveRemark();
    // The property tab's 导入: rows of the shown tab for the current record (owners by their code).
    void ImportPropRows();
    // The screen designer on a record type (the list's own, or a property tab's).
    void OpenScreenDesigner(int gridType);
    // The entry-screen type of the current group (0) or of the chosen groups (1), chosen in the designer.
    void GroupdSetGridType(int mode);
    // Writes the options, widths and pane sizes (the window's unload).
    void Form_Unload();

    // ---- state and controls (also for tests) -------------------------------------------------------
    lwrecords::BrowserState &state() { return m; }
    const lwrecords::BrowserState &state() const { return m; }
    lw::ui::FlexGrid *grdPage = nullptr;
    lw::ui::FlexGrid *grdSum = nullptr;
    lw::ui::FlexGrid *grdProp = nullptr;
    lw::ui::FlexGrid *grdPropSum = nullptr;
    lw::ui::FlexGrid *grdPropEx = nullptr;
    lw::ui::FlexGrid *grdPropPic = nullptr; // the picture tab's list grid ("列表模式")
    QTabBar *TabPropPic = nullptr;          // the picture tab's views: 传统模式, 预览模式, 列表模式
    QStackedWidget *picViews = nullptr;
    QListWidget *lstProp = nullptr;         // thumbnails ("传统模式")
    QTextBrowser *WebBrowser1 = nullptr;    // the gallery page ("预览模式")
    QWidget *framePhoto = nullptr;          // the photo box with its tool bar
    QLabel *picPhoto = nullptr;
    QToolBar *tbrProp = nullptr;
    QLabel *lblTip = nullptr;               // the stock tip over the tab grid
    QSplitter *elcGrid = nullptr;
    lw::KeyedTree *treeGroup = nullptr;
    lw::KeyedTree *treeNavigate = nullptr;
    QComboBox *cmbField = nullptr;
    QComboBox *cmbValue = nullptr;
    QComboBox *cmbFile = nullptr;
    QLineEdit *txtValue = nullptr;
    QPushButton *cmdReadCard = nullptr; // "读取卡号": hidden, no card reader in this version
    QDateEdit *dtpStart = nullptr;
    QDateEdit *dtpEnd = nullptr;
    QCheckBox *chkShowSum = nullptr;
    QCheckBox *chkShowSelGroup = nullptr;
    QCheckBox *chkSelType = nullptr;
    QCheckBox *chkSqlUnion = nullptr;
    QCheckBox *chkShowPropSum = nullptr; // the sum row of a grid tab
    QTabBar *TabPropM = nullptr;
    QTabBar *TabPropEx = nullptr;
    QStackedWidget *TabProp = nullptr;
    QPlainTextEdit *rtfProp = nullptr;
    QPlainTextEdit *txtDetail = nullptr;
    QPlainTextEdit *txtDetailEx = nullptr;
    QSplitter *elcMain = nullptr;
    QSplitter *elcRight = nullptr;
    QSplitter *elcLeft = nullptr;
    QToolBar *tbrTop = nullptr;
    QToolBar *tbrGroup = nullptr;
    QToolBar *tbrFind = nullptr;
    QToolBar *tbrPropEx = nullptr;
    QToolBar *tbrTab = nullptr; // beside the tab strip: the tab settings (1150)
    // The property-tab tool bar, by key (any letter case).
    void tbrPropEx_ButtonClick(const QString &key);
    // The search button (its drop-down holds the date-range presets).
    QToolButton *findButton() const;
    // A top tool-bar button and a drop-down entry, by key (any letter case).
    void tbrTop_ButtonClick(const QString &key);
    void tbrTop_ButtonMenuClick(const QString &key);
    QList<lwfields::clsProp> mColProp;
    QList<lwfields::clsProp> mColPropM;
    std::shared_ptr<Recordset> mAdoRs;
    // Statements of the property tabs run since the window opened (the row-change pause is tested on it).
    int propLoadCount() const { return m_propLoads; }
    // The pause between a row change and the tab load, in ms.
    static constexpr int kRowChangePauseMs = 150;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Why rows may not be dropped on the group `node`; empty when they may.
    QString dropRefusal(QTreeWidgetItem *node) const;
    void buildControls();
    void buildToolBars();
    // An asset list (not a picker) gets the drop-down "资产业务" (key "ZCYW") on its top tool bar: 资产清理,
    // then the asset records and the depreciation of its context menu's submenu. Added once.
    void addAssetBusinessButton();
    // The wage list (not a picker) gets "工资月份" (key "GZMonth") on its top tool bar. Added once.
    void addWageMonthButton();
    void InitDisp();
    void loadSearchFields();
    void cmbField_Click();
    void applyPanes();
    void LoadDftRptList();
    void tbrGroup_ButtonClick(const QString &key);
    void treeGroup_Expand(QTreeWidgetItem *node);
    void onRowChanged(int newRow);
    void loadPendingProp();
    void TabPropEx_Switch(int newTab);
    void TabPropM_Switch(int index);
    void LoadPropToolBar(const lwfields::clsProp &p);
    void ObjectAddDel(int mode);
    void cardLostOrFound(bool lost);
    // "资产拆分": the current asset card in the split dialog; refused for a card of fewer than two units and
    // for a scrapped one. The list is read again after a split.
    void ProcEquipSplit();
    // The column-layout editor of a grid of this window: modeless (its own window, left open) or modal.
    void showColumnDialog(lw::ui::FlexGrid *grid, int gridType, int mode, bool modal);
    void ShowSameRows(const QString &field);
    void LoadSameRowsToGrid(const QString &field);
    void togglePropPane();
    void runCommand(const lwrecords::BrowserCommand &row);
    void runLanded(const lwrecords::BrowserCommand &row);
    QString groupPermCondition(const QString &field, int ancestors, bool *failed);
    QString settingKey(const QString &a, const QString &b = QString()) const;
    // The window whose position and size are kept: the workspace frame around the browser, or the browser
    // itself when it is a window of its own; nullptr while it is neither.
    QWidget *placementFrame() const;
    QString placementSuffix() const;
    int currentRecordId() const;
    void status(const QString &text);
    // A refresh that failed keeps the rows shown: the user is told why, and the caption says they are old.
    void markListStale(const QString &why, bool outage = false);
    void clearListStale();

    void showPhotoImage();
    QList<int> selectedPictureIds(bool currentOnly) const;
    lwrecords::BrowserState m;
    std::shared_ptr<Quarrydb11> mDbAdo;
    bool m_hasPhotoTable = false;
    int m_photoRecord = -1;
    lwrecords::StoredPhoto m_photo;
    QImage m_photoImage;
    QList<lwrecords::PictureRow> m_pictures; // the rows the picture views show
    QPointer<QWidget> m_parentForm;
    QTimer *m_rowTimer = nullptr;
    QShortcut *m_f3 = nullptr;
    int m_pendingRecord = -1;
    int m_propLoads = 0;
    bool m_unloaded = false;
    bool m_panesApplied = false;
    std::optional<lwrecords::DateRange> m_presetRange; // the last date preset chosen
    bool m_loadingList = false;
    // The last load: its condition and row limit, and whether the limit was reached.
    lwrecords::SqlCondition m_listCondition;
    int m_listTop = 0;
    bool m_listPartial = false;
    bool m_listStale = false;
    QString m_titleBeforeStale;
    QDateTime m_listLoadedAt;
    // The heading sort the user chose (kept over reloads until the layout changes).
    QString m_sortKey;
    bool m_sortAscending = true;
    void grdPage_BeforeSort(int col, int order, bool *cancel);
    // After the rows were ordered: row numbers, the sort mark, the current record kept (or the first row).
    void afterHeadingSort(int keepId);
    // The sum row, computed when it is shown.
    void refreshSumRow();
    // The columns the list reads: those of its source that its grid lays out (listColumns).
    QStringList listColumns();
    QString m_listSource;
    const Quarrydb11 *m_listSourceDb = nullptr;
    QStringList m_listSourceColumns;
};
