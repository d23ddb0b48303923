#pragma once
// dlgFindOrder ("查找订单"): lists the bills of one bill type in a date range under the user's conditions
// and opens them in the bill editor. Opened for 1404 ("应收管理") it lists sales deliveries, for 1405
// ("应付管理") purchase receipts, with their unpaid amounts: the user ticks or types what is settled now and
// generates one receipt or payment bill per run of rows of one party.
//
// Opened for 1473 it is the project approval list: for one chosen project every document kind of the approval
// templates beside the document submitted for it; the approver records opinions and, once every required
// document says "同意", settles the project (HTB.WGState "完工").
//
// One shared modeless window (SharedFinder): every opener sets its mode with Init and SetMsgID before
// showing it; closing stores the user's choices and resets the mode. The members tests call are public and
// run without exec().
// Threading: UI thread. Errors: refusals through the dialog hub; failures logged ("dlgFindOrder",
//       procedure) and said to the user; nothing throws out of a member.
#include "bills/finder/FinderQuery.h"
#include "fields/IPickerHost.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QToolBar;
class QVBoxLayout;
class clsOrder;

namespace lw::ui {
class FlexGrid;
}
namespace lwfields {
class ControlItems;
struct FieldEvent;
} // namespace lwfields

class QPushButton;
class QSplitter;

class dlgFindOrder : public QDialog, public lwfields::IPickerHost {
public:
    explicit dlgFindOrder(QWidget *parent = nullptr);
    ~dlgFindOrder() override;

    // The one window of the program (created on first use, owned by the main window).
    static dlgFindOrder *SharedFinder(QWidget *owner = nullptr);
    static dlgFindOrder *existing();

    // The plain finder (and the settlement modes) on bill type `orderType`.
    void Init(const std::shared_ptr<clsOrder> &order, int orderType);
    void SetMsgID(int msgId) { mlngMsgID = msgId; }
    // The picking mode for a bill editor: earlier stock or sales lines of its type, handed to the editor
    // as goods lines (a double click one line, InsertSelMtl the selected ones).
    void InitEx(QWidget *editor, int orderType);
    int FindMode() const { return mlngFindMode; }
    // The selected lines (or the current one) to the editor; the number of lines it took.
    int InsertSelMtl(bool selectedOnly);
    int GetMsgID() const override { return mlngMsgID; }
    // Builds the controls for the mode set; run by the first show (tests call it directly).
    void LoadForm();

    // Lists the bills; false (with the reason shown) when nothing was loaded.
    bool LoadRsOrderToGrid();
    // The filter the controls describe.
    mdlBillFinder::FinderFilter CurrentFilter() const;
    // Unpaid amounts of the listed bills and the settlement columns cleared.
    void UpdateWSFMoney();
    // The settlement columns' edit rules.
    void grdPage_BeforeEdit(int row, int col, bool *cancel);
    void grdPage_ValidateEdit(int row, int col, bool *cancel);
    // An amount typed into the settlement column of a row as the edit does; false when it was refused and
    // the cell keeps its text.
    bool EnterSettleAmount(int row, const QString &text);
    // Ticks (or unticks) the settlement flag of a row as a click does.
    void SetSettleFlag(int row, bool on);
    // Generates the settlement bills of the marked rows; true when at least one was made.
    bool ProcBuildOrder();
    // Opens the bill of the current row in the bill editor.
    void ProcSeeOrder();
    void RunCommand(const QString &key);
    // "设置显示订单": (OrderList ID, hidden) for every bill type, stored in one unit of work; the type list
    // follows at the next opening. False (with the reason shown) when nothing was stored.
    bool SetOrderListHidden(const QList<QPair<qint64, bool>> &entries);
    // --- the bill type's query fields and print templates (bodies in dlgFindOrderQuery.cpp) ---
    // "设置过滤条件"/"隐藏过滤条件": shows or hides the type's query fields; their conditions apply only while
    // they are shown.
    void cmdSql_Click();
    bool ShowSql() const { return mbShowSql; }
    lwfields::ControlItems *CtrlItems() const { return mCtrlItems.get(); }
    QComboBox *cmbFile() const { return m_cmbFile; }
    bool SetMtl(lwfields::PickedGoods &goods) override;

    // --- project approval, pop-up menus and attachments (bodies in dlgFindOrderAuth.cpp) ---
    // The project approval mode (1473): the approval list of HT_Auth, laid out with 4089.
    void InitAuth();
    int ProjectMode() const { return mlngProjectMode; }
    qint64 ProjectID() const { return mlngHTID; }
    // A picker's choice: into the query field it was opened for; for "projname"/"htcode" the project is
    // read by its id and its approval list loaded.
    void SetControlText(const QString &code, const QString &text, qint64 id) override;
    // The contract list as the project picker.
    void cmdSelHT_Click();
    void cmdAuthTemp_Click();
    // The code-list editor (window opener "dlgTypeSet") on one list, or on every list with navigation.
    bool OpenCodeLists(const QString &listKey, bool showNav, bool modal, const QString &caption);
    // Settles the chosen project when every required document is approved; true when it was marked "完工".
    bool cmdAudid_Click();
    // Asks for the opinion on the current row's document and records it.
    bool ProcAuthRow();
    // Records `opinion` on the document of list row `row` (its record and its approval row, one unit of
    // work); false with the reason shown when the row has no submitted document or a statement fails.
    bool AuthRow(int row, const QString &opinion);
    // The entries (command id, caption) of the list's (kind 0) or the attachments' (kind 3) pop-up menu.
    QList<QPair<int, QString>> PopupEntries(int kind) const;
    void ShowPopupMenu(int kind);
    // A pop-up command; the others go to WinCmdMsg.
    void ExecPopup(int id);
    void WinCmdMsg(int id);
    // The attachments of bill `billId` in the attachment pane.
    bool LoadProp(qint64 billId);
    lw::ui::FlexGrid *grdProp() const { return m_grdProp; }
    int AttachGridType() const { return mlngGridTypeFJ; }

    // --- printing (bodies in dlgFindOrderPrint.cpp) ---
    // The template of the listed bill type: <report folder>/<folder>/<template>.tab.
    QString PrintTemplatePath() const;
    // The list of the bills as listed, through the template, in the preview (view 0) or its designer.
    bool ProcPrintPreview(int viewType);
    // kind 0: the lines of the selected bills (every row when selectAll is 1) through a grouped template;
    // kind 1: the template opened for setting up. True when the preview was shown.
    bool PrintOrderList(lw::ui::FlexGrid *grid, int selectAll, int kind);

    lw::ui::FlexGrid *grdPage() const { return m_grdPage; }
    lw::ui::FlexGrid *grdSum() const { return m_grdSum; }
    QDateTimeEdit *dtpStart() const { return m_dtpStart; }
    QDateTimeEdit *dtpEnd() const { return m_dtpEnd; }
    QComboBox *cmbType() const { return m_cmbType; }
    QComboBox *cmbAudit() const { return m_cmbAudit; }
    QComboBox *cmbUserID() const { return m_cmbUserID; }
    QLineEdit *txtCode() const { return m_txtCode; }
    QCheckBox *chkShowWSF() const { return m_chkShowWSF; }
    QCheckBox *chkShowDel() const { return m_chkShowDel; }
    QAction *Action(const QString &key) const;
    int OrderType() const { return mlngOrderType; }
    QString LastSql() const { return mstrSql; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void buildControls();
    void loadOrderList();
    int orderGridType(int orderType);
    void layoutGrids();
    // The total row under the list.
    void calcTotals();
    void saveAndReset();
    void settleFlagRule(int row, bool on, bool *cancel);
    // The settlement amount typed into a row: the text the cell takes, or false (refused, edit stays).
    bool settleAmountRule(int row, const QString &typed, QString *text);
    bool settlementMode() const { return mlngMsgID == 1404 || mlngMsgID == 1405; }
    void buildProjectFrame(QVBoxLayout *root);
    void InitDynamicControl();
    void onFieldEvent(lwfields::FieldEvent &e);
    void typeChosen();
    void applyProjectMode();
    bool loadAuthList();
    void openAttachPane();
    // 上传附件 (1124), 修改附件 (1125), 删除附件 (1126) and 查看附件 (1131) of the current bill's attachments.
    void attachCommand(int id);
    // The ID of the bill on the current list row (0: none).
    qint64 currentBillID() const;

    std::shared_ptr<clsOrder> mOrder;
    QPointer<QWidget> mfrmParent;
    int mlngOrderType = 0;
    int mlngGridType = 0;
    int mlngMsgID = 0;
    int mlngFindMode = 0;
    int mlngProjectMode = 0;
    int mlngGridTypeFJ = 517;
    qint64 mlngHTID = 0;
    QString mstrHTCode;
    QString mstrHTName;
    QString mstrGCType;
    QString mstrCtrlCode;
    bool mbShowSql = false;
    std::unique_ptr<lwfields::ControlItems> mCtrlItems;
    QString mstrTableName;
    QString mstrParentPath;
    QString mstrRptFileName;
    QString mstrSql;
    QVariantList m_sqlParams;  // the bound values of mstrSql
    bool m_built = false;
    bool m_loaded = false;

    QToolBar *m_tbrTop = nullptr;
    QDateTimeEdit *m_dtpStart = nullptr;
    QDateTimeEdit *m_dtpEnd = nullptr;
    QLabel *m_lblType = nullptr;
    QComboBox *m_cmbType = nullptr;
    QComboBox *m_cmbAudit = nullptr;
    QComboBox *m_cmbUserID = nullptr;
    QLineEdit *m_txtCode = nullptr;
    QCheckBox *m_chkShowWSF = nullptr;
    QCheckBox *m_chkShowDel = nullptr;
    lw::ui::FlexGrid *m_grdPage = nullptr;
    lw::ui::FlexGrid *m_grdSum = nullptr;
    QWidget *m_frameSql = nullptr;
    QWidget *m_frameLine = nullptr;
    QPushButton *m_cmdSql = nullptr;
    QComboBox *m_cmbFile = nullptr;
    QWidget *m_frameHT = nullptr;
    QLabel *m_lblHTCode = nullptr;
    QLabel *m_lblGCType = nullptr;
    QLineEdit *m_txtHTName = nullptr;
    QSplitter *m_elcMain = nullptr;
    QToolBar *m_tbrPropEx = nullptr;
    lw::ui::FlexGrid *m_grdProp = nullptr;
};

namespace mdlBillFinder {
// The dispatcher's opener "dlgFindOrder" (the finder commands of the menus and panels).
void registerBillFinder();
}
