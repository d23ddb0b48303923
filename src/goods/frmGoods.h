#pragma once
// frmGoods: the goods catalogue of the open account set. The goods groups as a tree on the left, the goods
// of the chosen group in a grid (grid type 4) with a search bar above it, the stock (per warehouse or per
// batch), price list and bill of materials of the current item on tabs below it. One window serves as the
// catalogue (command 1245, modeless), as a goods picker of another window (Init with 1 and a host: a
// double-click or "插入商品" hands the goods over through mdlDoc::DeliverGoods), and as the component picker
// of another catalogue's bill of materials (InsertMtlBom).
//
// The statements are GoodsSql.h (pure, bound values) and the writes GoodsStore.h (one unit of work each);
// this window builds the controls, reads them into those builders and carries the commands out. Files:
// frmGoods.cpp (window, tree, goods list, search bar, picker hand-over), frmGoodsCommands.cpp (tool bar,
// pop-up menus and the goods commands, audit and propagation, the exchange file), frmGoodsProps.cpp (property
// tabs, pictures, bill of materials, printing).
//
// Threading: UI thread only. Errors: failures are written to the error log (source "frmGoods") and told to
// the user in a message box or the status line; nothing half-written stays in the database.
#include "fields/IPickerHost.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QToolBar;
class QTreeWidgetItem;
class QWidget;
class Quarrydb11;
class Recordset;
class clsMtl;

namespace lw {
class KeyedTree;
namespace ui {
class FlexGrid;
}
}

class frmGoods : public QWidget, public lwfields::IPickerHost {
    Q_OBJECT
public:
    explicit frmGoods(QWidget *parent = nullptr);
    ~frmGoods() override;

    static constexpr const char *kFormName = "frmGoods";
    // The shared catalogue window (made on first use, owned by the main window).
    static frmGoods *Shared(QWidget *owner);

    // ---- public members in the order other windows call them
    int mCurGroupIndex = 0;
    QString mstrNodeIndexs;
    // lngType 0 catalogue, 1 picker; frmParent the picker's host (none in window mode); cMtl a goods to find.
    void Init(int lngType, QWidget *frmParent, const std::shared_ptr<clsMtl> &cMtl);
    void SetMsgID(int id) { mlngMsgID = id; }
    int GetMsgID() const override { return mlngMsgID; }
    void SetSCBOM() { mbSCBOM = 1; }
    void SetEditTextBox() { mbEditTextBox = 1; }
    // Selects the group and row of the goods' code; no message unless asked.
    bool FindPos(const clsMtl &goods, const QString &colKey, bool showFindMsg);
    // Edits the current goods item (movement guard, record editor, then propagation).
    void ProcEditMtl();
    // Adds the goods to the catalogue and the grid; false (with the message) when its code exists.
    bool InsertMtl(clsMtl &goods);
    // A component picked in a picker whose host is this window: a new BOM line.
    bool InsertMtlBom(clsMtl &goods);
    // Synchronises names and models (strField empty) or units ("Unit") of the selected goods into all their
    // bill lines, in one unit of work.
    bool UpdateMtlIO(const QString &strField);
    // Writes what this window changes of a goods object into its row: the maker (BillMan, BillDate) when the
    // row has none yet; other columns, changed meanwhile by other windows, are left alone.
    bool UpdateMtl(const clsMtl &goods);
    // The component pick of a BOM row's code cell: the code pop-up, "Find" opens a second catalogue.
    void BomPickComponent(int row);
    // Audit (1) or un-audit (0) of the current goods.
    void ProcAudit(int n);
    void SetControlText(const QString &, const QString &, qint64) override {}

    // ---- loading and the tree
    void Form_Load();
    bool LoadMainRSToGrid(const QString &sqlCond, const QVariantList &params = {});
    // The 成本金额 column of the loaded rows: the cost amount of each item's stock, which the catalogue row
    // itself does not hold.
    void showStockCost(const QStringList &userCKNames);
    void treeGroup_NodeClick(QTreeWidgetItem *node);
    bool FindGridRow(lw::ui::FlexGrid *grid, const QString &colKey, const QString &value);
    void ShowGoodsPicker(lw::ui::FlexGrid *grid);
    // The search bar ("查询" and Enter); a refused entry is told and the list stays.
    bool SearchByBar();
    void ProcAdvSearch();
    void cmbField_Click();
    // A heading click: the list read again in that column's order (sorting runs in SQL).
    bool SortByHeading(int col);
    // Moves the goods rows into group `node` (one unit of work); refused on the root and on group 0.
    bool DropRowsOnGroup(const QList<int> &rows, QTreeWidgetItem *node);

    // ---- commands
    void ShowPopupMenu(int mode);
    void ProcCommand(int id);
    void tbrTop_ButtonClick(const QString &key);
    void tbrGroup_ButtonClick(const QString &key);
    void grdPage_DblClick();
    void ProcDelMtlInfo();
    void ProcInsertMtl();
    void ProcReplaceMtl();
    void ProcFindSame(const QString &field);
    void ProcSetDefaultPrice();
    void ProcRecalcStock();
    void ProcAddDelMtl(int kind);
    // Saves an edited goods-grid cell (conflict detection); false restores the cell.
    bool grdPage_ValidateEdit(int row, int col, const QString &editText);

    // ---- property tabs
    void LoadProp(int tab, const std::shared_ptr<clsMtl> &goods);
    void TabProp_Switch(int newTab);
    bool grdProp_ValidateEdit(int index, int row, int col, const QString &editText);
    void tbrProp_ButtonClick(const QString &key);
    bool SaveBOM();
    void ProcPrintPreview(int viewType, int direct);
    // True when the BOM grid holds edits not yet saved (lines an import has added count too).
    bool BomDirty() const;
    // Asks before unsaved BOM edits are dropped; false when the user keeps them (the move is refused).
    bool ConfirmDropBom();
    // The pictures of goods `id` (Pub_CJImg, ObjID = the goods ID) into lstProp.
    void LoadPictures(qint64 id);
    // The picture tool bar: "add", "rename", "delete", "edit"/"find" (open the selected picture).
    void tbrPropEx_ButtonClick(const QString &key);
    void lstProp_DblClick();
    // The goods exchange file (.mtl): open it in the window, export the catalogue into one, import one.
    bool ProcOpenDBFile();
    bool ProcSaveDBFile();
    bool ProcImpMtlFile();
    // The goods of a goods-grid row: its row data, else a line read from the cells.
    std::shared_ptr<clsMtl> RowMtl(int row) const;

    // ---- state and controls (also for tests)
    int mlngGridType = 4;
    int mlngType = 0;
    QPointer<QWidget> mfrmParent;
    int mlngCurTab = 0;
    std::shared_ptr<clsMtl> mcMtl;
    std::shared_ptr<clsMtl> mcPropMtl;
    QString mstrTableName = QStringLiteral("Pub_CJB");
    QString mstrTableGroup = QStringLiteral("Pub_CJGroup");
    QString mstrViewName = QStringLiteral("v_Pub_CJB");
    std::shared_ptr<Quarrydb11> mDbAdo;
    int mbEditTextBox = 0;
    std::shared_ptr<Recordset> mAdoRs;
    int mlngSqlKind = 1;
    int mlngPropObjID = 0;
    int mbSCBOM = 0;
    int mlngMsgID = 0;
    int mbShowCode = 1;
    int mbExpandAll = 0;
    QString mstrGroupIDs;
    int mbShowCK = 0;
    int mbShowPiHao = 0;
    QString mstrRptGroup;
    QString mstrRptName;
    int mlngPropGridType = 0;

    lw::KeyedTree *treeGroup = nullptr;
    lw::ui::FlexGrid *grdPage = nullptr;
    lw::ui::FlexGrid *grdProp[3] = {nullptr, nullptr, nullptr};
    QTabBar *TabProp = nullptr;
    QStackedWidget *propPages = nullptr;
    QToolBar *tbrTop = nullptr;
    QToolBar *tbrFind = nullptr;
    QToolBar *tbrGroup = nullptr;
    QToolBar *tbrProp = nullptr;
    QCheckBox *chkShowCK = nullptr;
    QCheckBox *chkShowPiHao = nullptr;
    QComboBox *cmbField = nullptr;
    QComboBox *cmbValue = nullptr;
    QLineEdit *txtValue = nullptr;
    QDateEdit *dtpStart = nullptr;
    QDateEdit *dtpEnd = nullptr;
    QWidget *frameDate = nullptr;
    QWidget *frameValue = nullptr;
    QLabel *lblFlag = nullptr;
    QLineEdit *txtBillMan = nullptr;
    QLineEdit *txtBillDate = nullptr;
    QLineEdit *txtAuthMan = nullptr;
    QLineEdit *txtAuthDate = nullptr;
    QLabel *lblStatus = nullptr;
    QSplitter *elcMain = nullptr;
    QSplitter *elcRight = nullptr;
    QSplitter *elcProp = nullptr;
    QListWidget *lstProp = nullptr;
    QToolBar *tbrPropEx = nullptr;
    // The exchange file the window shows instead of the account set (empty: the account set).
    QString mstrMtlFile;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void buildToolBars();
    void treeGroup_Expand(QTreeWidgetItem *node);
    void grdPage_AfterRowColChange(int oldRow, int newRow);
    void Form_Unload();
    void status(const QString &text);
    QString settingKey(const QString &word) const;
    QStringList listColumns() const;
    QStringList selectedCodes() const;
    int currentGoodsRow() const;
    void handOver(int row, bool setOrigin);
    void showBomState();
    void loadPropTab(int tab, const std::shared_ptr<clsMtl> &goods);
    void saveSplitters();
    void restoreSplitters();

    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_bomDirty = false;
    // The BOM grid's row count when an import into it was started (-1: none since the lines were loaded):
    // the import dialog adds its lines later, on its own, so a changed count marks the BOM edited.
    int m_bomRowsAtImport = -1;
    bool m_switchingTab = false;
    // The remembered splitter sizes wait for the window's first layout.
    bool m_splittersPending = false;
    int m_lastRow = -1;
    QString m_sortKey;
    bool m_sortAscending = true;
    // The last list load, read again after a heading click.
    QString m_lastCond;
    QVariantList m_lastParams;
};
