#pragma once
// dlgOrder: the one editor window of every bill type of OrderList. An opener makes a fresh window, calls
// Init (bill object or none, OrderList id, modal flag, owner object id, message) and the setters, then
// shows it; showing runs the load (LoadForm): tool bar, header fields from the type's OrderListField rows,
// line grid and total row, and the bill (a new numbered one, or the stored bill of the object's code).
// The commands (save, new, modify, delete, void, audit, moving between bills, print) are members that
// tests call without exec(); the tool bar and the keys reach them by key (RunCommand), never by caption.
//
// Saving is one routine for every caller: the header checks, the line checks, then one unit of work in the
// bill store (header inserted or updated by ID, lines, stock, source bills, partner totals); the result
// is the real outcome, and on any refusal or failure the database keeps the bill as it was and the window
// keeps the input.
// Threading: UI thread only. Errors: shown to the user through the dialog hub (Chinese texts) and written
//       to the error log ("dlgOrder", procedure, "cOrder"); nothing throws out of a member.
#include "bills/editor/BillType.h"
#include "bills/lines/LineMenus.h"
#include "bills/mdlJxcLines.h"
#include "fields/IPickerHost.h"
#include "records/PickTargets.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

class clsHotel;
class clsMtl;
class dlgImpBarCode;
class clsOrder;
class QAction;
class QBoxLayout;
class QCheckBox;
class QComboBox;
class Recordset;
class QDateEdit;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPoint;
class QSplitter;
class Quarrydb11;
class QToolBar;
class Recordset;

namespace lw::ui {
class FlexGrid;
}
namespace mdlHotel {
class HotelOrderMode;
}
namespace lwfields {
class ControlItem;
class ControlItems;
struct FieldEvent;
}

class dlgOrder : public QDialog,
                 public lwfields::IPickerHost,
                 public lwrecords::IGoodsLineTarget,
                 public lwrecords::IRelOrderTarget {
public:
    explicit dlgOrder(QWidget *parent = nullptr);
    ~dlgOrder() override;

    // --- opening ---
    // Prepares the window for the bill type `lngID`; false (with the message shown) when the type has no
    // definition: such a window must not be shown.
    bool Init(std::shared_ptr<clsOrder> cOrder, int lngID, int lngModal, int lngObjID, const QString &strMsg);
    void SetMsgID(int id) { mlngMsgID = id; }
    int GetMsgID() const override { return mlngMsgID; }
    void SetSeeMode(int mode) { mlSeeMode = mode; }
    void SetNeedAuth(int needAuth) { mlNeedAuth = needAuth; }
    void SetParentForm(QWidget *parentForm) { mfrmParent = parentForm; }
    void SetModal() { mlngModal = 1; }
    // Builds the window and shows the bill; run once by the first show (tests call it directly).
    bool LoadForm();

    // --- consumption mode: opened on a room, table or hand tag instead of a bill (body in dlgOrderHotel.cpp) ---
    // Prepares the window for the consumption bill type `lngOrderType` (an OrderList row ID) on the object; the
    // window then holds the mode object, which lays out, loads, saves and confirms. The caller's object is copied.
    void InitEx(const clsHotel &cHotle, int lngOrderType, int lngModal, int lngObjID, const QString &strMsg);
    void SetKDModal(int lType);
    // A technician or room picked in a record browser the window hosts (code, name, rotation place): a
    // service or room-fee line of the kind the tree chose last; nothing outside consumption mode.
    bool InsertMtlEx(const QString &code, const QString &name, const QString &parm);
    mdlHotel::HotelOrderMode *HotelMode() const { return m_hotelMode.get(); }
    // The kind of detail lines (PropHotel in consumption mode).
    int GetPropType() const { return m_type.PropType; }
    // What the mode uses of the window.
    QLabel *lblFlag() const { return m_lblFlag; }
    QToolBar *tbrTop() const { return m_tbrTop; }
    QLineEdit *txtBillMan() const { return m_txtBillMan; }
    QLineEdit *txtBillDate() const { return m_txtBillDate; }
    void SetAuthFieldsVisible(bool visible);
    // Puts the mode's panels beside (left) and under (bottom) the lines; either may be null.
    void InsertModePanels(QWidget *left, QWidget *bottom);
    int ModalFlag() const { return mlngModal; }
    void SetSaved(bool saved) { mbSaved = saved; }
    // Closes the window after a confirmed consumption bill (nothing is asked).
    void CloseConfirmed();
    bool IsInitialised() const { return m_initialised; }

    // --- header and bill object ---
    void InitDynamicControl();
    void LoadUIFromOrder(const std::shared_ptr<clsOrder> &order);
    void LockOrder(bool lock);
    // Moves the header into the bill object and runs the header checks; true when it may be saved.
    bool SaveUIToOrder(clsOrder &order);
    // Letters in a money or number field of the header: the field's message, the focus on it, false.
    bool CheckNumberFields();

    // A key typed into a header field: the discount field refuses a user without the modify right, and
    // Enter completes the field (partners, employees, goods and quantities of a bill of materials, tax
    // rate, discount and money fields) and moves on. `keyAscii` 0 afterwards: the key is not typed.
    void HeaderKeyPress(lwfields::ControlItem *item, int &keyAscii);
    // Enter in the header field `field`; true when the field was completed and the focus moves on.
    bool HeaderEnter(const QString &field);
    // The member card of that code fills the bill's partner and discount; false (with the message
    // shown when no card has the code) when there is none.
    bool UpdateByCustomerCode(const QString &sCusCode);
    // The bill's partner and discount from a member card or customer row (positioned on its row).
    void UpdateCtrlByRs(Recordset &rs);
    // The header's contact fields from the bill's vendor (or customer) row; false when there is none.
    bool FillFromPartner(bool vendor);

    // --- header field events ---
    // A choice in a header drop-down, a click on a check box or on a field's button: the bill object,
    // the other header fields and the lines follow; nothing happens while the window loads.
    void HeaderClick(lwfields::ControlItem *item);
    // A spinner beside a header field: its number moves by `delta`.
    void HeaderSpin(lwfields::ControlItem *item, int delta);
    // A picker opened by a header field's button hands back its chosen row (code, name, id).
    void SetControlText(const QString &code, const QString &text, qint64 id) override;
    // The key of the header field whose picker was opened last.
    QString SelCtrlKey() const { return mstrSelCtrlKey; }
    // A warehouse was chosen on a bill whose number is already stored.
    bool IsCKChanged() const { return mbCKChanged; }

    // --- lines ---
    void LoadProp();
    // The warehouse column of the goods lines: the header's warehouse, into which the save posts every line
    // (the column is for reading; the header chooses); a stored line's own while the header has none.
    void ShowLineWarehouses();
    QString LineWarehouse() const;
    // Line and bill totals after a change of the cell keyed `key` in `row` (empty key: every line).
    void UpdateAllMtl(int row, const QString &key);
    // The total of the lines into the bill object (TotalPrice and the undiscounted total).
    void CalcOrderMtlPrice();
    // Fee-bill totals; `key` names the header total the user changed ("totalprice", "yhmoney", "agio"),
    // empty after a change of the lines.
    void CalcOrderFeePrice(const QString &key = QString());
    // One header value on every goods line: "Agio" (discount, for discountable goods), "Cess" (tax rate)
    // or "Amount" (a factor on the quantity); nothing when the line grid lacks the column.
    void UpdateGridByKey(const QString &key, double value);
    // The line's discount from the discount list of the bill's grade (`list`, group:factor;...): the
    // factor of the line's goods group when the list names it, else `factor`.
    void UpdateMtlAgio(clsMtl &line, double factor, const QString &list);
    // True when the goods lines may be saved (codes, quantities); shows the first refusal.
    bool IsValidMtl(const clsOrder &order);
    // The checks themselves (IsValidMtl lets them only inform under the setting AutoCKTip 0): blank rows
    // removed, codes and quantities, then each line against the stock of the warehouse it enters or leaves
    // (a transfer: both); a line beyond its warehouse's stock limits is shown pink.
    bool checkMtlLines(const clsOrder &order);
    // The pink of the lines the last check found beyond their limits, put back on the reloaded saved bill.
    void ShowStockFlags();
    // Assembly bills: the item named in the header as a line of the bill (false, with the message shown,
    // when it cannot be stored), and the stored item shown in the header again.
    bool AssemblyItem(mdlJxc::BillLine &item);
    void LoadAssemblyItem();
    // The assembly bill's item: `bLoad` shows the stored item in the header (the load), otherwise the item
    // named in the header becomes the marked line the save stores first (false, with the message shown,
    // when it cannot). Other bill types: nothing, true.
    bool SerailMtl(bool bLoad);
    // The goods lines of the grid for the bill store (with the row writer of the grid's other columns).
    QList<mdlJxc::BillLine> GridGoodsLines(bool withWriter) const;
    // The goods lines handed to a generated bill (receipt from an order and the like).
    QList<mdlJxc::BillLine> GeneratedLines() const;

    // --- line operations, cell rules, pop-up menu and entry strip (bodies in src/bills/lines/) ---
    bool InsertMtl(const clsMtl &tMtl, bool bAddRow = false) override;
    bool ReplaceMtl(const clsMtl &tMtl) override;
    void SetMtl(const clsMtl &tMtl) override;
    // 2 adds an empty line, 4 (and 9) deletes the selected lines; true when the grid changed.
    bool ProcAddDelMtl(int op);
    bool ProcAddDelFee(int op);
    // The grid's edit events for every detail kind (tests call them as the grid does).
    void grdPage_BeforeEdit(int row, int col, bool *cancel);
    void grdPage_ValidateEdit(int row, int col, bool *cancel);
    // The kind of the line grid's rows for the edit rules (a consumption window's goods lines count as goods).
    int lineKind() const;
    void grdPage_KeyDownEx(int keyCode, int shift);
    // The menu a right click on the line grid opens, and a command of it (or of the keys) by id.
    QList<mdlBillLines::MenuItem> LinePopupItems() const;
    void ShowPopupMenu(const QPoint &globalPos);
    void ExecuteLineCommand(int id);
    // Layout number of the lower grid: 92 (review opinions) for bill type 9, else 90 (scanned codes).
    int DetailGridType() const { return m_type.OrderType == 9 ? 92 : 90; }
    // The menu a right click on the lower grid opens (kind 8 for the code layout, 10 otherwise).
    QList<mdlBillLines::MenuItem> DetailPopupItems() const;
    void ShowDetailPopupMenu(const QPoint &globalPos);
    // Enter in the line grid: the walk of the user's Enter setting; a walk past the last line adds a
    // new line first, as the line commands make it.
    void grdPage_KeyEnter();
    // "计算当前库存": the book stock of every line read again for the warehouse in the header;
    // false when the bill has no warehouse field, none is chosen, or a line could not be read.
    bool ProcCalcCurrentStock();
    // 自动盘点 (33): the lines replaced by the book stock of the bill's warehouse (InCK), counted = book.
    bool ProcAutoStockTake();
    // A column of the line grid resized by the user: the total row takes the same width.
    void grdPage_AfterUserResize(int row, int col);
    // The tip beside the selected cell: the stock of the line's goods on its name, the remark's full
    // text on the remark; hidden on any other column.
    void grdPage_AfterSelChange(int row, int col);
    // True when the goods lines in the grid differ from the stored ones: a line edited or added since the
    // bill was read, or a stored line removed (or the stored count could not be read).
    bool GoodsLinesChanged() const;
    // The moving-average guard of a changed stored bill: when later stock bills exist, changed lines
    // refuse the save (false, the reason shown) and unchanged lines save the header alone (`headerOnly`).
    bool CheckNextOrderGuard(const clsOrder &work, bool &headerOnly);
    QLabel *lblTip() const { return m_lblTip; }
    // Enter in the bar-code box: one code, or a list of codes with amounts; false (nothing made) when a
    // pasted amount is no number. False also when the goods of some codes could not be looked up (the
    // server away even after one more try on a new connection): the others are made, those codes stay in
    // the box and a message names them.
    bool InsertMtlByCode(const QString &text);
    // One code; false only when its look-up failed (a code no goods has is passed over: true).
    bool InsertMtlByCodeOne(const QString &code, double amount);
    // The goods line the last pick or scan made or found.
    std::shared_ptr<clsMtl> CurrentMtl() const { return mMtl; }

    // --- the entry strip under the lines (bodies in src/bills/lines/dlgOrderEntry.cpp) ---
    // 0 bar-code scanning, 1 manual entry: shows that frame, remembered per bill type.
    void optInputMode_Click(int index);
    int InputMode() const { return mlngInputMode; }
    // Enter in the manual boxes: the goods code looked up (true when found), the amount and the price.
    bool txtCLCode_Enter();
    void txtAmount_Enter();
    void txtPrice_Enter();
    // A line from the manual boxes; false when no goods was found (nothing made).
    bool InsertMtlByInput();
    // Batch-number mode: a batch number makes its stock line, a position code is remembered; false when the
    // batch is on the bill already (the box keeps it).
    bool InsertMtlByPiHao(const QString &text);
    // Anti-counterfeit codes mixed with goods bar codes, and package codes, into the code grid.
    void InsertMtlByAntiCode(const QString &code);
    void InsertMtlByAntiCodeEx(const QString &code);
    QString PosCode() const { return mstrPosCode; }
    lw::ui::FlexGrid *grdDetail() const { return m_grdDetail; }
    QLineEdit *txtBarCode() const { return m_txtBarCode; }
    QLineEdit *txtCLCode() const { return m_txtCLCode; }
    QLineEdit *txtAmount() const { return m_txtAmount; }
    QLineEdit *txtPrice() const { return m_txtPrice; }
    // An id for a line not stored yet: below zero, never the same twice while the program runs.
    static int NextTempLineId();

    // --- detail tool bar, cell buttons and batch operations (bodies in src/bills/lines/dlgOrderButtons.cpp) ---
    // A button of the tool bar above the lines by key ("add", "delete", "find", "excel", "import"), and an
    // entry of its drop-down menus ("impprice", "expprice", "impbarcode"), in any letter case.
    void tbrProp_ButtonClick(const QString &key);
    void tbrProp_ButtonMenuClick(const QString &key);
    QToolBar *tbrProp() const { return m_tbrProp; }
    // The button of a goods cell: the goods pop-up on the code, the price dialog on a price.
    void grdPage_CellButtonClick(int row, int col);
    // The goods catalogue as a picker; its choices come back through InsertMtl.
    void ProcFindMtl();
    // Numbers the unique code of every line after the largest numeric code of the type's other bills. The
    // numbers shown are provisional: the save gives those lines the final ones inside its unit of work.
    bool ProcAutoPiHao();
    // The discount asked from the user on the selected lines ("Agio" only); true when the lines changed.
    bool ProcBacthEdit(const QString &field);
    // The goods IDs of the current line (kind 0) or of every line (kind 1), comma-separated, in line
    // order; codes not in the goods table are left out. Shown in the status bar.
    QString ProcSeeImg(int kind);
    // The colours of the line's colour group offered in a list, the line's own preselected; true when the
    // user chose one (the line's Color and ColorID then hold it). A line without a colour group, or a
    // group without colours, says so and changes nothing.
    bool ProcSelColor(clsMtl &line);
    // The colour list of a group: (name, colour ID) in the group's order, and the index of `colorId`
    // in it (0 when absent).
    static QList<QPair<QString, int>> ColorChoices(int colorGroupId, int colorId, int *preselect);
    // Tests stand in for the colour list: the runner gets the choices and the preselected index and
    // returns the chosen index, or -1 for Cancel.
    using ColorRunner = std::function<int(const QList<QPair<QString, int>> &choices, int preselect)>;
    static void SetColorRunnerForTests(ColorRunner runner);
    // Tests stand in for the price dialog: the runner edits the line's copy, true for OK.
    using PriceRunner = std::function<bool(clsMtl &line)>;
    static void SetPriceRunnerForTests(PriceRunner runner);

    // --- lines taken over from referenced bills (bodies in src/bills/lines/dlgOrderRelated.cpp) ---
    // The picker's selected bills: goods bills take their open lines, settlement bills one line per bill.
    bool InsertRelOrderInfo(lw::ui::FlexGrid *grdSrc) override;
    // The open goods lines of a source bill, or one of them (goods code and line id); false after a refusal.
    bool InsertMtlByRelOrder(const QString &billCode, int orderType, const QString &goodsCode = QString(),
                             qint64 lineId = 0) override;
    // One settlement line for the source bill with its unpaid amount.
    bool InsertFeeByRelOrder(const QString &billCode, int orderType);
    // The settlement lines of payment requests that name the bill.
    bool InsertFeeBySQD(const QString &billCode, int orderType) override;
    // The bill type takes over other bills.
    bool IsExistRelOrder() const;
    // Opens the related-bill picker for the related type (0: the type's own source).
    void ProcRelOrder(int relOrderType);
    // A button or menu entry of the related-bill tool bar, by key (any letter case).
    void tbrRelOper_Click(const QString &key);
    QToolBar *tbrRelOper() const { return m_tbrRelOper; }

    // --- scanned code lists (bodies in src/bills/lines/dlgOrderScan.cpp) ---
    // The import dialog in its bar-code mode.
    void ProcImpBarCodeList();
    // One goods line per selected row of the import's preview grid (its BarCode column); the refused codes
    // go to a scan log in the log folder. The number of lines made.
    int GridImpMtlByBarCode(lw::ui::FlexGrid *src);
    QString LastScanLog() const { return m_lastScanLog; }
    // The import window of the last ProcImpBarCodeList (null before).
    dlgImpBarCode *ImpBarCodeWindow() const;

    // --- saving and the bill commands ---
    bool ProcSaveOrder(bool bAddNew);
    // Mode 2 new, 3 modify, 4 delete, 9 void; true when the command ran to its end.
    bool ProcOrder(int lngMode, bool bCheck);

    // --- state commands ---
    // Audit (CheckFlag 0 -> 1) or unaudit by the bill's state; true when done.
    bool ProcAudit();
    // Execute (FlagE 0 -> 1) or unexecute by the bill's state; true when done.
    bool ProcExecute();
    // Execute (1) or unexecute (0); true when the header row took the new flag.
    bool ProcExec(int lExec);
    // Mark the bill referenced to completion (1) or clear the mark (0); true when stored.
    bool ProcExecF(int lExecF);
    // Production bills: mark the work completed (1) or not (0); an unaudited bill is refused.
    bool ProcFinishWork(int flag);
    int FlagFinish() const { return m_flagFinish; }

    // --- review opinions and approval ---
    // One review opinion on the bill (JXC_OrderAuth row), as the review list shows it.
    struct AuthOpinion {
        int ID = 0;
        QString AuthMan;
        QString AuthDate;
        QString AuthCont;
    };
    // The opinions on the bill shown, oldest first; read when a bill is shown and kept in step by ProcAuth.
    const QList<AuthOpinion> &AuthOpinions() const { return m_authOpinions; }
    // Reads the opinions of the bill shown (none for a bill not stored); false when the read failed.
    bool LoadAuthOpinions();
    // Mode 2 adds an opinion asked from the user; any other mode rewrites the user's own opinion at `row`
    // of AuthOpinions(). The list changes only after the database took the change; true when it did.
    bool ProcAuth(int lMode, int row = -1);
    // Hands the bill to the approval workflow: opened normally, the user chooses the flow to submit it to;
    // opened for an approval step, the user's decision. True when the workflow recorded it (the window
    // then closes).
    bool SaveAuthInfo();
    // The hand-over once the flow (submission) or the decision (approval step) is known: a new or changed
    // bill is saved first; the refusals and failures are shown and leave the bill as it was.
    bool SaveAuthStep(int flowId, const QString &decision);

    // --- attachments: the picture pane beside the lines (rows of the header table + "FJ") ---
    // The pane's switch per bill type: 0 for every type, so the pane stays collapsed and is not filled.
    static int ShowFJ(int orderType);
    int ShowFJSwitch() const { return mlShowFJ; }
    void SetShowFJ(int on);
    QString AttachTable() const;
    // Fills the pane with the attachments of the bill shown (mlngBillID), in the order they were added;
    // false when the read failed, which the user is told (with its cause) and the pane is left empty.
    bool LoadAttachments();
    // Tests stand in for the icon made from each attached file (a broken file can make it fail).
    using AttachIconMaker = std::function<QIcon(const QString &path)>;
    static void SetAttachIconMakerForTests(AttachIconMaker maker);
    // The pane's tool bar by key in any case: "add" (files chosen and named, for a stored bill only),
    // "edit"/"find" (open the selected file), "rename", "delete" (after the question); "export" and
    // "design" do nothing. True when the attachment table changed.
    bool tbrPropEx_ButtonClick(const QString &key);
    // Opens the selected attachment with the desktop's program for its kind.
    void lstProp_DblClick();
    // The ID of the selected attachment row (0: none), with its file path and shown name.
    int SelectedAttachment(QString *path = nullptr, QString *name = nullptr) const;
    QListWidget *lstProp() const { return m_lstProp; }
    int BillID() const { return mlngBillID; }

    // --- editor options: remembered per bill type, read back when the window opens ---
    struct EditorOptions {
        int PrintDirect = 0;  // the print command goes straight to the printer
        int PrintGroup = 0;   // print grouped by goods category
        int MergeCode = 0;    // lines of one goods code print as one
        int PrintOrder = 0;   // print after OK
        int BarCodeMode = 0;  // anti-counterfeit codes scanned with the lines
        int ShowTMInput = 0;  // the line-entry strip above the lines
        int ShowCode = 1;     // codes shown in the pickers
        QString BarCodeSep = QStringLiteral("Tab键");  // bar code / quantity separator, one for all types
    };
    const EditorOptions &Options() const { return m_options; }
    // Restores the boxes and the values from the settings of the bill type (defaults when none).
    void LoadOptions();
    // Stores the values under the bill type; run when the window closes.
    void SaveOptions() const;
    QCheckBox *OptionBox(const QString &name) const;
    // The code grid under the lines is wanted: codes are scanned through the entry strip ("带防伪码混合输入"
    // with "辅助输入"), or the bill holds codes.
    bool CodeGridWanted() const;
    QComboBox *cmbSep() const { return m_cmbSep; }

    // --- moving between bills: 0 first, 1 previous, 2 next, 3 last; true when a bill was loaded ---
    bool FindOrder(int lDirect);
    // The statement and its bound values of a move (empty text: no query).
    struct FindQuery {
        QString sql;
        QVariantList params;
    };
    FindQuery FindOrderQuery(int lDirect) const;

    // --- commands by key ---
    void RunCommand(const QString &key);
    // OK: a changed bill is saved (and handed to the list that opened the editor), then the window closes
    // with mRet 1; false (the window stays open with the bill) when the save failed.
    bool ProcOK();
    // An entry of the "Oper" menu, by its key in any letter case.
    void RunMenuCommand(const QString &key);
    // Recomputes which commands are offered and enabled for the bill's state.
    void UpdateCommandStates();
    // Which commands the window offers for the way it was opened (modal, see mode, with or without a bill,
    // the void-not-delete setting); decided once while the window loads.
    void SetToolBarByMode(bool hasBill);
    // True when the delete button voids the bill (the account's void-not-delete setting).
    bool DeleteVoids() const;
    // The Delete button's caption after the account's delete-or-void setting.
    void syncDeleteCaption();
    QAction *Action(const QString &key) const;
    // The print template chosen for the bill type (the template combo, else the type's own).
    QString TemplatePath() const;

    // --- printing (bodies in dlgOrderPrint.cpp) ---
    // Kind 0 prints (`direct` 1: straight to the printer, else the preview), 1 opens the template in the
    // designer, 2 exports the filled template to an Excel file asked for. `merge` 1 prints the lines of one
    // goods and price as one; `newLines` 1 only the lines not printed yet. Kind 0 applies the print rules:
    // a bill printed once prints again only for a user with the reprint right (with PrintOne), and the
    // print marks the bill executed (with PrintExec). True when the preview window was given the job.
    bool ProcPrintPreview(int kind, int direct, int merge, int newLines);
    // The size matrix of the goods grid, written to the size print table and read back as print lines
    // (null after a failure, which is logged).
    std::shared_ptr<Recordset> GetSubRsEx();
    // What the last print built (tests and the walk read it).
    struct PrintRun {
        int kind = -1;
        int direct = 0;
        QString headerSql, lineSql, templatePath, excelFile;
        std::shared_ptr<Recordset> header, lines;
        QHash<QString, QString> parms;
        bool shown = false;
    };
    const PrintRun &LastPrint() const { return m_lastPrint; }
    // The print and tool entries by key: "Print"/"PrintPreview", "Preview", "printdirect", "printset",
    // "Excel"/"Export", "Set", "Design", "styleimp"/"styleexp", "Edit"; false for any other key.
    bool RunPrintToolCommand(const QString &key);
    // "Set": the dictionary editor, for a user with the rights 1246, 1073 and 1249.
    bool ProcSetDictionary();
    // "Design": the bill-type designer; the type is read again when it closes.
    bool ProcDesign();
    // The template combo filled with the type's templates (OrderDftRpt).
    void LoadTemplateCombo();
    QComboBox *cmbFile() const { return m_cmbFile; }
    QCheckBox *chkPrintCM() const { return m_chkPrintCM; }

    // --- pane sizes, kept per bill type in the placement table ---
    // "elcRight": the height of the header fields above the lines; "elcGrid": the height of the code grid
    // under the lines and the width of the attachment pane beside them. Restored once the window is laid
    // out (and whenever the code grid or the attachment pane appears), stored when it closes.
    QString PaneEntryName(const QString &keyWord) const;
    void RestorePaneSizes();
    void StorePaneSizes();
    QSplitter *elcMain() const { return m_elcMain; }
    QSplitter *elcGrid() const { return m_elcGrid; }
    QSplitter *elcPic() const { return m_elcPic; }

    // --- what tests and openers read ---
    std::shared_ptr<clsOrder> Order() const { return mcOrder; }
    const mdlBillEditor::BillType &Type() const { return m_type; }
    lw::ui::FlexGrid *grdPage() const { return m_grdPage; }
    lw::ui::FlexGrid *grdSum() const { return m_grdSum; }
    lwfields::ControlItems *CtrlItems() const { return mCtrlItems.get(); }
    QLineEdit *txtCode() const { return m_txtCode; }
    QDateEdit *dtpDate() const { return m_dtpDate; }
    QString FlagText() const;
    bool IsChanged() const { return mbChanged; }
    void SetChanged(bool changed) { mbChanged = changed; }
    bool IsLocked() const { return m_locked; }
    bool IsSaved() const { return mbSaved; }
    int mRet = 2;
    // 1 after "JZ" (settle and close): the opener goes on with the bill's follow-up work.
    int mlngRelOper = 0;

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildLayout();
    void installLineGrid();
    void showLineStrip();
    // The entry strip under the lines follows the option "辅助输入" (goods lines only).
    void showEntryStrip();
    bool lineStateRefused() const;
    void afterLinesChanged();
    void buildToolBar();
    QWidget *buildAttachPane();
    void buildOptionBar(QBoxLayout *root);
    QString OptionSettingName(const QString &keyWord) const;
    void layoutGrids();
    void clearLines();
    void showState();
    void showFinishState();
    void onFieldEvent(lwfields::FieldEvent &event);
    void watchHeaderTyping();
    void onGridEdited(int row, int col);
    void startNewBill();
    bool hasStoredBill() const;
    // One unit of work of the save; false with `failure`, the message the user reads.
    bool saveUnit(clsOrder &order, bool isNew, QString &failure);
    // The requisition a purchase receipt makes of its goods (inside the save's unit of work).
    bool buildRequisition(Quarrydb11 &db, const clsOrder &order, mdlJxc::BillError &error);
    // False, with the message shown, when a stock-take line belongs to another warehouse.
    bool checkStockTakeWarehouse(const clsOrder &order);
    // The date typed in the header's 日期 field into the bill; false (with the reason shown) for a text that is no date.
    bool takeTypedBillDate(clsOrder &o);
    // False (with the reason shown and the date box focused) for a bill day outside the days a record may name.
    bool checkBillDate(const clsOrder &o);
    // False, with the message shown, when a number field of the header or a line is no number its column
    // stores.
    bool checkBillNumbers(const clsOrder &order);
    // False, with the message shown, when a money account of the header is not one of the accounts list.
    bool checkAccounts();
    // The caption of a header field as its label shows it (without the required mark); the field's code
    // when it has no label.
    QString HeaderCaption(const QString &field) const;
    QString m_builtRequisition;  // the requisition the last save made; empty: none
    // Per data row of the last line check: the goods code and its stock-limit flag (KCFlag).
    QList<std::pair<QString, int>> m_stockFlags;
    // Enter in the header: one step per key; a pick list it opened is still open while this is set.
    bool m_headerEnterBusy = false;
    bool m_lastEnterDone = false;  // the last Enter completed its field
    int headerEnter(lwfields::ControlItem *item);
    int headerPartnerEnter(lwfields::ControlItem *item, bool vendor);
    int headerBomQuantity(lwfields::ControlItem *item);
    int headerBomGoods(lwfields::ControlItem *item);
    void headerMoveOn(lwfields::ControlItem *item);
    // The goods item of a bill of materials (its code and the quantity typed last).
    std::shared_ptr<clsMtl> m_bomItem;
    bool numberVoucher(Quarrydb11 &db, const clsOrder &order, mdlJxc::BillError &error);
    bool voucherBalanced();
    void buildPrintMenus();
    void buildTemplateCombo(QBoxLayout *row);
    // Hands the saved bill to the opening window (operation 2: a new bill, 3: a changed one).
    void refreshOpener(int operation = 3);
    bool askSaveChanged(const QString &question);
    bool queryClose();
    void finishClose();

    mdlBillEditor::BillType m_type;
    std::unique_ptr<mdlHotel::HotelOrderMode> m_hotelMode;
    std::shared_ptr<clsOrder> mcOrder;
    std::shared_ptr<clsOrder> mcOrderOld;
    std::unique_ptr<lwfields::ControlItems> mCtrlItems;
    QPointer<QWidget> mfrmParent;
    QString mstrMsg;
    QString mstrSelCtrlKey;
    bool mbCKChanged = false;
    int m_flagFinish = 0;
    mdlJxc::BillLine m_assemblyItem;
    // Unique codes given by ProcAutoPiHao and not saved yet: line id -> the code shown. A line whose code
    // still reads so is renumbered by the save; a code the user typed over it is kept.
    QHash<int, QString> m_provisionalCodes;
    int mlngID = 0;
    int mlngObjID = 0;
    int mlngModal = 0;
    int mlngMsgID = 0;
    int mlNeedAuth = 0;
    int mlAuthMode = 0;
    int mlSeeMode = 0;
    int mlngOperType = 2;
    bool mbChanged = false;
    bool mbSaved = false;
    bool mbLoaded = false;
    bool m_locked = false;
    bool m_initialised = false;
    bool m_formLoaded = false;
    bool m_inTotals = false;
    bool m_closed = false;

    QToolBar *m_tbrTop = nullptr;
    QLabel *m_lblOrderName = nullptr;
    QLabel *m_lblTip = nullptr; // the stock or remark tip beside a line cell
    bool m_saveHeaderOnly = false; // the next save writes the header alone
    QLabel *m_lblFlag = nullptr;
    QLabel *m_lblFlagF = nullptr;
    QLabel *m_lblSFK = nullptr;
    QLineEdit *m_txtCode = nullptr;
    QDateEdit *m_dtpDate = nullptr;
    QLineEdit *m_txtBillMan = nullptr;
    QLineEdit *m_txtBillDate = nullptr;
    QLineEdit *m_txtAuthMan = nullptr;
    QLineEdit *m_txtAuthDate = nullptr;
    QWidget *m_frameLine = nullptr;
    // The header fields over the line area (elcMain), the lines over the code grid (elcGrid), the lines
    // beside the attachments (elcPic); the layout that holds the line grid and its tool bars.
    QSplitter *m_elcMain = nullptr;
    QSplitter *m_elcGrid = nullptr;
    QSplitter *m_elcPic = nullptr;
    QBoxLayout *m_linesBox = nullptr;
    bool m_panesRestored = false;
    bool m_detailLaidOut = false;  // the code grid was laid out from its layout (90)
    void restorePane(QWidget *pane);
    bool eventFilter(QObject *watched, QEvent *event) override;
    QPlainTextEdit *m_txtRemark[3] = {nullptr, nullptr, nullptr};
    lw::ui::FlexGrid *m_grdPage = nullptr;
    lw::ui::FlexGrid *m_grdSum = nullptr;
    QList<AuthOpinion> m_authOpinions;
    EditorOptions m_options;
    QComboBox *m_cmbSep = nullptr;
    // Printing: the template chosen, the size print box, the group option read at each print, the
    // parameters and the data of the last print.
    QComboBox *m_cmbFile = nullptr;
    QCheckBox *m_chkPrintCM = nullptr;
    QString mstrRptFileName;
    int mlPrintGroup = 0;
    QHash<QString, QString> mdicRptParms;
    PrintRun m_lastPrint;
    QString m_lastSizeSql;
    // Lines: the current goods, the goods-picker mode of the entry strip, a cell rule already applied.
    std::shared_ptr<clsMtl> mMtl;
    int mlngBrowMode = 0;
    bool m_lineRuleApplied = false;
    QLineEdit *m_txtBarCode = nullptr;
    // The entry strip: its two frames, the manual boxes, the code grid of anti-counterfeit and package codes.
    int mlngInputMode = 0;
    QString mstrPosCode;
    QWidget *m_frameInput[2] = {nullptr, nullptr};
    QLineEdit *m_txtCLCode = nullptr;
    QLineEdit *m_txtCLName = nullptr;
    QComboBox *m_cmbUnit = nullptr;
    QLineEdit *m_txtAmount = nullptr;
    QLineEdit *m_txtPrice = nullptr;
    lw::ui::FlexGrid *m_grdDetail = nullptr;
    // The stored scanned codes of the bill could not be read: the save leaves them as they are.
    bool m_codeRowsUnread = false;
    QToolBar *m_tbrProp = nullptr;
    void buildPropToolBar();
    void showPropToolBar();
    bool goodsToolKind() const;
    void buildEntryStrip();
    void loadCodeRows();
    // Drops the scanned-code rows whose goods no longer stand on any line (after lines were deleted).
    void dropOrphanCodeRows();
    void addCodeRow(const clsMtl &line, const QString &code, double units);
    bool codeRowHolds(const QString &code) const;
    // A goods bar code among the codes: its line (found, or added at amount 0) becomes the one they count for.
    void takeGoodsBarCode(const QString &code);
    // An anti-counterfeit or package code counted on the goods line under the cursor (`units` pieces).
    void countCodeOnCurrentLine(const QString &code, int units);
    double codeRowUnits(const QString &goodsCode) const;
    // Attachments: the pane's switch, the stored bill whose files it lists, its widgets.
    int mlShowFJ = 0;
    int mlngBillID = 0;
    QWidget *m_framePic = nullptr;
    QToolBar *m_tbrPropEx = nullptr;
    QListWidget *m_lstProp = nullptr;
    QToolBar *m_tbrRelOper = nullptr;
    QString m_lastScanLog;
    QPointer<dlgImpBarCode> m_impBarCode;
    void buildRelOper();
    void showRelOper();
};
