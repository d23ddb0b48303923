#pragma once
// The record editor: the entry form for one record of any record type defined in the configuration
// (DBTblList, DBTblField). The caller makes one, calls Init and the setters, and either shows it modally
// (Open runs at the first show) or, in tests, calls Open, sets fields and calls ProcSave without exec().
// mRet is 1 once a save succeeded, 2 otherwise.
//
// Opening builds the fields from the type's definitions, loads the record (new-record defaults for an
// add, decoded password for a modify, a copy's resets for add-copy) and sets the tool bar by mode.
// Saving runs the checks first and stops at the first that fails (audited, right, view only, required
// field, edit right, passwords, group, duplicates, receipts, existing code); then the record, the roll-ups
// and the follow-ups are written as one unit of work: any failure rolls the whole unit back, says so,
// keeps the input in the form and leaves mRet as it was.
//
// Threading: UI thread only. Errors: messages go through the dialog hub (lw::MsgBox), failures to the
// error log under the editor's name; nothing throws out of a public member.
#include "fields/ControlItems.h"
#include "fields/IPickerHost.h"
#include "records/PickTargets.h"
#include "platform/db/DbError.h"
#include "records/editor/EditorEvents.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QString>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <memory>
#include <optional>

class Quarrydb11;
class clsMtl;
namespace mdlJxc {
struct GeneratedBill;
}
class Recordset;
namespace lw::ui {
class FlexGrid;
}

class dlgInputEx : public QDialog,
                   public lwfields::IPickerHost,
                   public lwrecords::IInsertMtl,
                   public lwrecords::IRelOrderTarget,
                   public lwrecords::ISetSelGroup {
    Q_OBJECT
public:
    explicit dlgInputEx(QWidget *parent = nullptr);
    ~dlgInputEx() override;

    // ---- result and the record type (public variables) ----
    int mRet = 2;
    int mlngGridTypeG = 0;
    int mlngGridType = 0;
    int mlngGridTypeC = 0;
    QString mstrTableSub;
    QString mstrTableSubView;
    QString mstrTableRel;
    std::shared_ptr<Recordset> mAdoRs;
    int mlngSoftID = 0;
    QString mstrFileName;

    void Init(int lngOperType, int lngGridType, int lParentID, lw::ui::FlexGrid *grid,
              const std::shared_ptr<Recordset> &rs, const QString &strObjDetail,
              const std::shared_ptr<Recordset> &rsParent, const QString &tableGroup, int lMsgID);
    void SetAddToState() { mlngAddToState = 1; }
    void SetNeedAuth(int v) { mlngNeedAuth = v; }
    void SetShowSelObj(int v) { mlngShowSelObj = v; }
    void SetSub(const QString &tableSub, int gridTypeC, const QString &tableRel, const QString &dateCode, bool showNav);
    void SetPID(int v) { mlngPID = v; }
    void SetRelID(int v) { mlngRelID = v; }
    // The record's object (a contract chosen in a contract field also sets it, through the fill-in).
    Q_INVOKABLE void SetObjID(qint64 v) { mlngObjID = int(v); }
    int GetMsgID() const override { return mlngMsgID; }
    QString GetRelPath() const override;
    void setFileName(const QString &name) override { mstrFileName = name; }
    // A picker's choice for the field whose picker is open (mstrCurField): the object of the record, a
    // group, a user added to a user list (whole names, never twice), an employee with his department, or
    // the plain text; with no field the chosen asset becomes a line.
    void SetControlText(const QString &code, const QString &text, qint64 id) override;
    // A group chosen in a picker's group tree for the field whose picker is open: a department by its name
    // in the group table, a user-list field gets the name added (once), any other field the group's text.
    void SetSelGroup(int groupId, const QString &text, const QString &groupTable) override;
    // Reads the row `id` of `table` into `rs` when it is empty; nothing else (kept for callers of old).
    QVariant UpdateObjectState(const QString &table, int id, std::shared_ptr<Recordset> &rs);
    QString mstrCurField;
    // Goods chosen in the goods catalogue: their code and name into the goods fields the form has.
    bool SetMtl(lwfields::PickedGoods &goods) override;
    // The opening of the dictionary editor: its tree view instead of a list grid (a dictionary of grid type 12
    // names its table in the tree's tag), no group table, object text, parent row or record-type presets.
    // False, with nothing but the arguments taken, when `rs` is no record set.
    bool InitEx(int lngOperType, int lngGridType, int lParentID, QTreeWidget *trvView,
                const std::shared_ptr<Recordset> &rs, int lMsgID);
    void SetDbAdo(const std::shared_ptr<Quarrydb11> &db) { mDbAdo = db; }
    void SetCaptionFlag(const QString &flag) { mstrCaptionFlag = flag; }
    bool IsHasStartFlow();
    // Runs the opening sequence once (the first show calls it); false when the editor closed itself.
    bool Open();
    bool IsValidCrm(lwfields::ControlItems *items, const QString &strTableName, int lForce);

    // The save sequence; true when saved or nothing had to be saved.
    bool ProcSave(bool bHide);
    void CancelEdit();
    // "复制增加": the shown record becomes a new one with the same contents and fresh codes; the next
    // save adds it and leaves the record it came from as it was.
    void AddLike();

    // Audit (1) or un-audit (0), execute (1) or un-execute (0) the stored row. The state, the labels, the
    // button captions and the log change only after the update succeeded, from the state read back.
    void ProcAudit(int lngAudit);
    void ProcExec(int lngExec);

    // ---- the lower area and the approval page ----
    // Shows the lower area with the lines and approval tabs the record type uses, at its stored height.
    void ApplyLowerArea();
    // The header as tall as its fields, the tabs below the rest, or the height the user left.
    void ApplyLowerHeight();
    // Fills the approval page: the record's status and step, the flows open to its submitter, the steps
    // of the flow and the record's history, and what may be done at this step.
    void LoadAuthInfo();
    // The steps of the chosen flow (mlngFlowID) into `grid`.
    void LoadAuthStep(lw::ui::FlexGrid *grid);
    // "提交": checks the decision (approval) or the flow (submission), saves the record and hands it to the
    // approval workflow; false when refused, not saved or not handed over.
    bool SaveAuthInfo();
    // The history grid: user-list cells ("authmanlist", "uselist", "uselistperm") edit through a "..."
    // button; the button of an "authmanlist" cell opens the employee picker, whose names are added to the
    // cell's list, each once.
    void grdAuth_BeforeEdit(int row, int col, bool *cancel);
    void grdAuth_CellButtonClick(int row, int col);

    // ---- lines of the record (sub-record page) ----
    // Fills the lines grid with the stored lines of the record.
    void LoadProp();
    // The asset code and name cells (ObjCode, ObjName) of the loaded lines, from their assets.
    void FillLineAssetNames();
    // Replaces the stored lines of the record by the grid's rows; false (with *why) on a cell that is no
    // valid value of its column or a database failure. Runs inside the save's unit of work.
    bool SaveProp(QString *why);
    // Removes the selected lines (the current one when none is selected) from the grid; the save then
    // stores the grid, so a removed stored line goes with the save and only lines of this record.
    void DelProp();
    bool CalcEquipAmount(int row);
    void CalcGridTotal();
    // Adds the asset at the record set's current row as a line (never twice) and proposes its quantity.
    bool InsertSBByRs(Recordset &rs, double &amount);
    // This time's quantity of a line checked against the asset's quantities for the header's movement
    // kind; false after the warning when it is too large.
    bool CheckLineAmount(int row, double v);
    // The warning of the header's movement kind (ZCIOType) for quantity v of line `row`, empty when the
    // asset can give it; *readFailed when the asset's quantities could not be read (logged).
    QString KindQuantityWarning(int row, double v, bool *readFailed);
    // Before the save: every asset line names its asset and has a quantity above 0 that its movement kind
    // accepts; false after a message naming the first line that does not.
    bool CheckAssetLines();
    // Record type 5106: an accepted disposal of a stored line written at once, with the asset's quantities.
    bool StoreDisposalAmount(int row, double v);
    // One asset by bar code (or code) with this time's quantity; `given`: the quantity was typed, so it is
    // the line's (checked), else the record type proposes one. False when the quantity was refused.
    // *lookupFailed (when given): the asset could not be looked up, even once more on a new connection.
    bool InsertSBBarCodeEx(const QString &barCode, double &amount, bool given = false, bool *lookupFailed = nullptr);
    // The bar-code box: one asset per line, "code" or "code,quantity"; false when a quantity is no number,
    // and when some assets could not be looked up (those entries stay in the box, a message names them).
    bool InsertSBByBarCode();
    // What the asset follow-ups must know before the save's unit of work begins, asked of the user outside
    // it: whether a scrapping removes its assets from the asset table. False (after the message) when the
    // record cannot be saved as it stands, such as a scrapping without a line. Also notes an asset card's
    // department, keeper and place before an edit, for its change record.
    bool PrepareFollowUps();
    // The asset follow-ups of the record type, inside the save's unit of work; false (with *why) on failure:
    // the caller rolls the record back with them.
    bool CalcProp(QString *why);
    // The asset cards a save of this record may have changed (its own card, its asset, the assets of its lines).
    QList<int> TouchedAssets() const;
    // After the commit: the requisition a maintenance record generated is shown (message, bill editor).
    void ShowFollowUpResults();

    // ---- control events ----
    // A choice, check box or button click in a header field: the editor's own rules, then the shared ones.
    // A refused click (a transfer of several assets between departments, undoing a write-off without the
    // execute right) puts the box back and leaves the record unmodified.
    void OnFieldClick(lwfields::ControlItem *item);
    // A field gets the focus: the group list (the groups the user may see) and the contract's payment
    // plans are loaded once; other lists by the shared list loading.
    void OnFieldGotFocus(lwfields::ControlItem *item);
    // The lines grid's pop-up menu (mode 0; mode 1 is the approval grid's) and its commands by id: 1124
    // insert an empty line, 1126 delete, 3 column layout, -4 the automatic stock-take.
    std::vector<lweditor::PopupEntry> PopupEntries(int mode) const;
    void ShowPopupMenu(int mode);
    // The right-click menu of a remark box: the edit commands for a user with the modify right, copying
    // only for any other user.
    std::unique_ptr<QMenu> RemarkMenu(QPlainTextEdit *box) const;
    void RunPopupCommand(int id);
    // The lines become every asset of the header's department (the grid only; the save stores them).
    void AutoEquipPD();
    // A record picked for the lines: added from the related table unless its code is listed.
    void InsertSBByID(const QString &code, const QString &name, qint64 id);
    // A user picked for a user-list cell of the current line (target 1), the next approvers (2) or a history
    // cell (3), as a whole name, never twice.
    void AppendSelUser(int target, const QString &code, const QString &name);
    // The lines page's tool bar by button key (Add, Sel, Delete, Export/Excel, Print; others nothing).
    void ProcPropButton(const QString &key);
    // The condition of the asset picker of the lines (" ID <>..." for a disposal, the source department of a
    // transfer as a quoted text); empty: all assets.
    QString LinesAssetCondition() const;
    // The condition of the asset picker of the record's own asset (选择设备): scrapped cards left out where the
    // record type needs a card in service; empty: all assets.
    QString ObjectAssetCondition() const;
    // A goods line into the lines grid (the editor keeps its own copy), unless its code is listed.
    bool InsertMtl(const std::shared_ptr<clsMtl> &line, bool bAddRow);
    bool InsertMtl(lwfields::PickedGoods &goods) override;
    bool InsertMtlEx(const QString &code, const QString &name, const QString &orderNo) override;
    // ---- printing and the design menu ----
    // The template of the record type: <report folder>/<type folder>/<base of the template file>.tab.
    QString PrintTemplatePath() const;
    struct PrintJob {
        QString path;
        std::shared_ptr<Recordset> main, detail;
        std::shared_ptr<QHash<QString, QString>> parms; // "l_" + lower-cased name -> text; first source wins
    };
    // What a print fills in: false (after its message) without the print right, without the template or,
    // for the project settlement, before the project is finished (mode 0 only).
    bool PreparePrint(int lngPrintMode, PrintJob &job);
    // mode 0 preview (lngDirectPrint: print at once), 1 template designer, 2 export to a workbook.
    void ProcPrintPreview(int lngPrintMode, int lngDirectPrint);
    // The print button: a changed or new record is saved first, then previewed.
    void ProcPrint();
    void ProcDesign();
    // The drop-down entries of the print and design buttons, by key (any letter case).
    void ProcTopMenu(const QString &entryKey);
    // Lets an administrator choose the duplicate-check (mode 15), confidential (19) or strictly controlled
    // (20) columns; stored as "Key|Key|". False when refused or cancelled.
    bool ChooseFieldList(int mode);
    std::shared_ptr<QHash<QString, QString>> mDicRptParm;

    // The bar-code box by page: goods pages take a goods bar code or code (a listed one counts one more),
    // asset pages the asset entries of InsertSBByBarCode.
    bool GoodsLinesPage() const;
    void InsertByBarCode();
    bool InsertMtlByCode();
    // Rows taken from the related-record picker's grid (the selected rows, last first) by column key; a new
    // line keeps the source row's ID in RelID. The header totals follow.
    bool InsertRelOrderInfo(lw::ui::FlexGrid *grdSrc) override;

    int mlngGroupID = 0;
    int mlngNotInCheck = 0;   // 1 once the inspection state left "在检": certificate and cost cells open
    int mlngUserSelTarget = 0;
    int mlngPickRow = -1, mlngPickCol = -1;

    // ---- state of the open record (read by the save, the rules and tests) ----
    int mlngOperType = 0;
    int mlngObjID = 0;
    int mlngMsgID = 0;
    int mlngPID = 0;
    int mlngRelID = 0;
    int mlngNeedAuth = 0;
    int mlngShowSelObj = 0;
    int mlngShowSelObjEx = 0;
    int mlngAddToState = 0;
    bool mbShowNav = true;
    bool mbEnableEvent = false;
    bool mbModified = false;
    bool mbSaved = false;
    bool mbCancelled = false;
    int mlngAuthMode = 0;
    int mlngFlowID = 0;
    // The record's approval state and submitter as the panel was filled: a decision on a record another
    // user has moved on since is refused (and the panel reloaded).
    bool m_authSeenKnown = false;
    int m_authSeenStep = 0;
    QString m_authSeenStatus;
    QString m_authSubmitter;
    int m_authPickRow = -1; // the history cell the employee picker fills (target 3)
    int m_authPickCol = -1;
    QString mstrTableGroup;
    // The scrapping entry points mstrTableGroup at the cards for its picker; the record's own group table
    // (the one GroupName is looked up in) is kept here while it does.
    std::optional<QString> m_ownGroupTable;
    QString mstrObjDetail;
    std::shared_ptr<Recordset> mRsParent;
    QPointer<lw::ui::FlexGrid> mGrdParent;
    QPointer<QTreeWidget> mTrvView; // the dictionary editor's tree (InitEx)
    bool mbOpenedEx = false;
    std::shared_ptr<Quarrydb11> mDbAdo;
    QString mstrCaptionFlag;
    QString mstrCaption, mstrTableName, mstrParentPath, mstrRptFileName, mstrRelField = QStringLiteral("PID");
    bool mbAutoCode = false;
    QString mstrPreCode, mstrFormat, mstrDateField, mstrDateCode, mstrTableView, mstrTGField;
    int mlngPropType = 0;
    int mlngShowExec = 0;
    QString mstrCheckCode = QStringLiteral("1");
    QString mstrFieldList, mstrFieldCrypt, mstrFieldStrict;
    int mlngID = 0;
    int mlngCheckFlag = 0;
    int mlngFlagE = 0;
    QString mstrOwnerName;
    bool mbHasDefinitions = false;
    std::unique_ptr<lwfields::ControlItems> mCtrlItems;

    // ---- controls ----
    QToolBar *tbrTop = nullptr;
    QAction *actOK = nullptr;
    QAction *actCancel = nullptr;
    QAction *actAudit = nullptr;
    QAction *actExec = nullptr;
    QAction *actPrint = nullptr;
    QAction *actDesign = nullptr;
    QLabel *lblFlag = nullptr;
    QLabel *lblExec = nullptr;
    QLineEdit *txtDetail = nullptr;
    QPushButton *cmdSelObj = nullptr;
    QPushButton *cmdAddLike = nullptr;
    QCheckBox *chkAddType = nullptr;
    QCheckBox *chkCheckCode = nullptr;
    QComboBox *cmbFile = nullptr;
    QScrollArea *scrFields = nullptr;
    QWidget *frameParent = nullptr;
    lw::ui::FlexGrid *grdPage = nullptr;
    QLabel *lblTXM = nullptr;
    QLineEdit *txtBarCode = nullptr;
    QWidget *pageBox = nullptr;
    QWidget *tbrProp = nullptr; // the lines page's buttons, by key: Add, Sel, Delete, Export, Print
    QAction *actSubmit = nullptr;
    QSplitter *elcTop = nullptr;   // the header above, the tabs below
    QTabWidget *TabProp = nullptr; // tab 0 the lines, tab 1 the approval page
    QWidget *pageAuth = nullptr;
    QGroupBox *frameAuth = nullptr;
    QComboBox *cmbFlow = nullptr;
    QComboBox *cmbAuthResult = nullptr;
    QLineEdit *cmbAuthNote = nullptr;
    QLineEdit *txtAuthManList = nullptr;
    QLineEdit *txtNextAuthManList = nullptr;
    QPushButton *cmdSelAuth = nullptr;
    lw::ui::FlexGrid *grdAuth = nullptr;
    lw::ui::FlexGrid *grdAuthStep = nullptr;
    QLabel *lblFlow = nullptr, *lblFlowInfo = nullptr, *lblAuthed = nullptr, *lblAuthStatus = nullptr, *lblStepNo = nullptr,
           *lblAuthManList = nullptr, *lblAuthManListNext = nullptr, *lblAuthResult = nullptr, *lblAuthsug = nullptr,
           *lblAuthing = nullptr;


protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void reject() override;

private:
    // The template combo: the type's template rows, the last choice or the type's own template selected.
    void LoadRptFileList();
    void buildForm();
    void initLinesPage();
    void buildLowerArea(QWidget *header);
    void buildAuthPage();
    void EnsureAuthPage();
    void SaveLowerArea();
    QString LowerAreaName() const;
    void initLinesEvents();
    void initLineButtons();
    void initRemarkBoxes();
    void onComboClick(lwfields::ControlItem *item, const QString &n);
    void onCheckClick(lwfields::ControlItem *item, const QString &n);
    void onButtonClick(lwfields::ControlItem *item, const QString &n);
    bool execFollowUp(const QString &sql, const QVariantList &params, QString *why);
    // The line assets that no longer exist (another user deleted them meanwhile); false when they could
    // not be read.
    bool missingAssets(const QList<int> &assets, QStringList &missing, QString *why);
    bool followUpIssue(const QList<int> &assets, QString *why);
    bool followUpReturn(const QList<int> &assets, QString *why);
    bool followUpTransfer(const QList<int> &assets, QString *why);
    bool followUpScrapping(QString *why);
    bool followUpRequisition(QString *why);
    bool followUpCardChange(QString *why);
    // -1: not asked yet; 0: keep the assets; 1: remove them; 2: removal asked and cancelled.
    int m_scrapRemoval = -1;
    // The card's UseDepartMent, DepartMent, BGMan and Address before an edit (empty: not noted).
    QStringList m_cardBefore;
    std::shared_ptr<mdlJxc::GeneratedBill> m_requisition; // the generated requisition, shown after the commit
    void InitDynamicControl();
    void InitFormMode();
    void SetCtrlLockState();
    bool SerialControls(bool bLoad);
    void LoadSpecialControl();
    void LoadPwdControl();
    // A new record that starts from another record's values (类似, 复制增加, the next of a continuous add)
    // starts without that record's password.
    void ClearCopiedPassword();
    bool PreLoadSerialControl();
    // The scrapping entry of the asset browser (record type 5010): the proposed date and, inside the save's
    // unit of work, the card marked scrapped with its copy filed.
    static constexpr int kScrapEntryType = 5010;
    void PresetScrapping();
    bool ScrapAssetCard(QString *why);
    // The cause of a failed statement as the user reads it (Chinese, from its category); the engine's own
    // wording ("database is locked", the server's English) goes to the error log under `proc`/`context`.
    QString dbCause(const Quarrydb11 &conn, const QString &proc, const QString &context) const;
    // A scrapping opened to add (from the scrapped assets' list) names its card with the asset picker
    // ("选择设备"); the picked card is then scrapped as from the card itself. A card never scrapped
    // before is a new scrapping (its title says so).
    bool m_scrapPickedCard = false;
    void PrepareScrapEntry();
    bool ScrapEntryIsNew() const;
    void TakeScrapCard(int id);
    // A repair (6003): the end date follows the state (none until the repair is finished).
    void ApplyRepairState();
    // What the record type's own rules refuse or complete before the save's unit of work.
    bool PrepareEntryRules();
    // An asset card's category: the one the save would store (0 none), and the check that it is a real
    // category, not the tree's root (the rule an import of cards keeps too).
    int CardCategoryToSave() const;
    bool CheckCardCategory();
    // The asset name of a movement record: its box is locked on the entry form, so it shows the name of the
    // chosen asset (mRsParent) whenever the asset is set.
    void ShowObjectName();
    void SaveSpecialField(Recordset &rs);
    // A wage line: false, with the message shown, when its month is closed or its days of full attendance
    // exceed the days of its month; its computed figures are set from its items on the row being written.
    bool IsWageLine() const;
    bool CheckWageLine();
    void ApplyWageTotals(Recordset &rs);
    // The gross, deductions and net the form shows, from the items as they stand on the form (an item
    // the form does not show counts with its stored value): they follow each typed item before the save.
    void ShowWageTotals(const QString &changedField);
    bool CheckEditRight();
    QString BuildAutoCode();
    // --- the codes of a new record and a save that meets another user's change ---
    // The codes the form proposed (column -> text) are provisional: two users may be shown the same one.
    // A proposal left as it was is replaced inside the save's unit of work by the next free code, taken
    // under a lock held to the commit (TakeFreeCodes). A code the user typed that is taken already is
    // refused before the unit of work with one question (ConfirmTypedCodes).
    QHash<QString, QString> m_proposedCodes;
    bool ConfirmTypedCodes();
    bool TakeFreeCodes(QString *why);
    bool isProposedCode(const QString &column) const;
    // A write refused because another user changed or deleted the record: names it, offers 刷新 (read
    // the record again, the typed values stay in the form for a second save) or 取消 (nothing runs).
    void AskAfterConflict();
    // The form's fields whose stored value (`now`) differs from the one the form was opened with, as
    // "caption：was → is" lines.
    QStringList OtherUsersChanges(Recordset &now);
    QStringList m_renumbered; // the save's own renumbering of proposed codes, told after the commit
    DbError m_saveError; // why the form's write of the last save failed
    // Re-reads the saved row into the caller's grid: a new row of it, or its current row.
    void SaveData(bool newRow);
    void CalcEquipValue(lwfields::ControlItem *item);
    double runHours(int excludeId);
    void onFieldEvent(lwfields::FieldEvent &event);
    std::shared_ptr<Quarrydb11> db() const;
    lwfields::ControlItem *field(const QString &name) const;
    void setFieldText(const QString &name, const QString &text);

    bool m_opened = false;
    bool m_openResult = false;
    bool m_savedOnce = false;   // a save succeeded in this window (continuous add keeps mRet 1)
    bool m_pwdLoadedPlain = false;
    bool m_remarkGuard = false; // the user may not modify: remark boxes take no paste
    int m_ruleDepth = 0;
    QString m_loadedPwdStored; // the stored password form as loaded, to leave it unchanged when untouched
};
