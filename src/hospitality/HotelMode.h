#pragma once
// HotelOrderMode: the consumption mode of the bill editor. A bill editor opened through InitEx on a room, table or
// hand tag holds one; the editor asks it for the layout (InitUIEx), the loading of the operation chosen by the
// window's message id (LoadOrderEx), the OK and Save commands and the caption, instead of branching on the mode
// in its own files. The mode keeps the state of the consumption window: the working copy `mHotel`, the caller's
// object `mHotelOrg`, the object kind, the detail kind, the object's word and table, the follow-on and print
// options; it adds its own panels to the window (the side grid of objects, the follow-on and print boxes, the
// settlement boxes of a checkout).
//
// Saving goes through SaveConsumption (HotelModeSave.h): one unit of work per operation; a refused or failed save
// keeps the window open with what was typed, a conflict with another desk reloads the desk and says so.
// Threading: UI thread. Errors: shown in message boxes and logged ("dlgOrder", procedure name, context).
#include "hospitality/HotelEdition.h"
#include "hospitality/HotelLines.h"
#include "hospitality/HotelModeLoad.h"
#include "hospitality/HotelModeSave.h"
#include "platform/print/PrintTarget.h"
#include "hospitality/clsHotel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <array>
#include <functional>
#include <memory>

class dlgOrder;
class clsMtl;
class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QTreeWidgetItem;
class QWidget;
class Quarrydb11;
class Recordset;
namespace lw {
class KeyedTree;
}
namespace lw::ui {
class FlexGrid;
}

namespace mdlHotel {

class HotelSettleBoxes;

class HotelOrderMode : public QObject {
public:
    explicit HotelOrderMode(dlgOrder &form);
    ~HotelOrderMode() override;

    // The mode's part of InitEx: the working copy, the caller's object, the kind, the options reset.
    void InitEx(const clsHotel &cHotle, int lngModal);
    void SetKDModal(int lType) { mlngKDModal = lType; }

    // Layout and loading, run once when the window loads.
    void InitUIEx();
    bool LoadOrderEx();
    // The header fields <-> the working copy.
    bool SerialControls(bool bLoad);

    // The commands: OK (save, then close and chain) and Save; true when the bill was saved.
    bool OK();
    bool SaveOrderEx();

    // --- state (read by the window, the tests and the chain) ---
    clsHotel mHotel;
    clsHotel mHotelOrg;
    int mlngKDModal = 0;
    int mlngPropType = 1;
    int mlngShowByRoom = 0;
    int mlngPrintOrder = 0;
    int mlngFlagF = 0;
    int mlngModal = 0;
    QString mstrObjName;
    QString mstrObjTable;
    QString mstrTableName;  // the header table (a merge under the entertainment edition uses its own)
    HotelLoadPlan plan() const { return m_plan; }
    lw::ui::FlexGrid *grdLeft() const { return m_grdLeft; }
    QCheckBox *chkRelOper() const { return m_chkRelOper; }
    QCheckBox *chkPrintOrder() const { return m_chkPrintOrder; }
    QCheckBox *chkFkType(int index) const { return m_chkFkType.at(size_t(index)); }
    QLineEdit *txtGZMoney() const { return m_txtGZMoney; }
    // The result of the last save (tests read it).
    HotelSaveResult lastSave() const { return m_lastSave; }

    // --- the consumption lines: the line commands (HotelLines) over the window's line grid ---
    // What the line commands know of the bill.
    HotelLineBill LineBill() const;
    HotelLines &Lines();
    // A command of the line grid's menu that means something else in this mode: 11 refunds the current line,
    // 4 gives it free, 1057 stops its time billing (restarts it when the entry reads "重新计时"). False when
    // `id` is none of them: the window runs its own command.
    bool ExecuteLineCommand(int id, const QString &caption);
    // A technician or room picked in a record browser the window hosts (code, name, rotation place).
    bool InsertMtlEx(const QString &code, const QString &name, const QString &parm);
    // A double-click on a node of the tree beside the lines.
    bool TreeDblClick(QTreeWidgetItem *node);
    // Adds a copy of a consumption line as a new row, priced at its sale price; the totals follow.
    bool InsertLine(const clsMtl &line);
    // The bill's totals from its lines into the working copy and the header (paid amount and change too).
    void CalcOrderMtlPrice();
    // The line grid's edit events on a row that holds an object (opening, booking, merging): only the object's
    // editable cells may be changed, and only while the window edits objects; the edit is applied to the row's
    // record and the row shown again from it. False for a row without an object: the window's rules for lines run.
    bool BeforeEdit(int row, int col, bool *cancel);
    bool ValidateEdit(int row, int col, const QString &editText, bool *cancel);
    // Fills the guest of the working copy from a member's or customer's row (Code, Name, MemGrade, HomeAddress,
    // IDNumber, IDClass, Phone, Sex, YHAgio; columns the row lacks are passed over, a discount of 0 is 1) and
    // shows it in the header.
    void UpdateByPartnerRow(Recordset &rs);
    // The transfer buttons between the side grid and the line grid (index 0 ">>", 1 "<<"), by message id: opening
    // and booking add the tree's current node (">>") or give the selected lines back to the side grid ("<<");
    // adding consumption adds the tree's node (">>") or the selected side rows as lines ("<<"); merging copies the
    // selected objects into the line grid, the merged-group list moves them (">>"), and both give the selected
    // lines back ("<<"). Nothing in the other windows. A double-click on the side grid is ">>".
    void cmdSelect_Click(int index);
    QPushButton *cmdSelect(int index) const { return m_cmdSelect.at(size_t(index)); }
    // The live clock in the date label while the date picker is hidden (run by the window's timer).
    void TickClock();
    lw::KeyedTree *treeNavigate() const { return m_tree; }
    QLabel *lblDate() const { return m_lblDate; }
    // The window that receives a hosted browser's picks (the technicians' browser opened by the tree).
    QWidget *PickHost() const { return m_pickHost; }
    // Opens the technicians' browser over the window (replaced by the tests).
    std::function<void()> openTechnicians;

    // The print after confirming: an opening or addition prints its tickets (each goods group's lines to the
    // printer the group names, under the bill's header; the lines are then marked printed), a checkout its
    // statement through the checkout type's template to the default printer. False (the reason shown) when
    // something was not printed.
    bool PrintConsumption();
    // Where a ticket for a printer goes, and the statement (printer ""): the printer itself when unset; tests
    // write PDF files.
    std::function<lwprint::PrintTarget(const QString &printer)> ticketTarget;

    // The consumption lines in the line grid, in order.
    QList<std::shared_ptr<clsMtl>> GridLines() const;
    // Only the lines of that bill shown (all for an empty code).
    void UpdateGridShow(const QString &billCode);

    // The layout of the line grid while it lists objects (opening, booking, merging) instead of goods lines.
    static constexpr int kObjectGridType = 2114;

protected:
    // The key filter of the on-account amount: digits and "." only, and once the amount is above the bill's
    // total a key deletes instead of adding.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int msgId() const;
    void layoutObjectGrid();
    void buildPanels();
    void loadLeftOutline(const QString &headSql, const QVariantList &headParams, const QString &childTable);
    void appendLines(const QString &table, const QString &billCode);
    void prepareMoneyItems();
    void afterSettleBox();
    HotelSaveJob buildJob();
    void loadTree();
    void buildClock();
    void buildConsumptionBar();
    bool printTickets();
    bool printCheckout();
    void treeExpand(QTreeWidgetItem *node);

    dlgOrder &m_form;
    HotelLoadPlan m_plan;
    QPointer<QWidget> m_leftPanel;
    QPointer<QWidget> m_bottomPanel;
    lw::ui::FlexGrid *m_grdLeft = nullptr;
    QCheckBox *m_chkRelOper = nullptr;
    QCheckBox *m_chkPrintOrder = nullptr;
    QWidget *m_frameFkType = nullptr;
    std::array<QCheckBox *, 6> m_chkFkType{};
    std::array<QPushButton *, 2> m_cmdSelect{};
    QLineEdit *m_txtGZMoney = nullptr;
    std::unique_ptr<HotelSettleBoxes> m_boxes;
    bool m_inBoxes = false;
    HotelSaveResult m_lastSave;
    lw::KeyedTree *m_tree = nullptr;
    QLabel *m_lblDate = nullptr;
    QTimer *m_clock = nullptr;
    QWidget *m_pickHost = nullptr;
    std::unique_ptr<HotelFlexLineGrid> m_lineGrid;
    std::unique_ptr<HotelLines> m_lines;
    QList<QAction *> m_barActions;
};

// The desk's opener and the chain: opens the consumption window of `msgId` on the object with the bill type, as a
// window of the desk (modal flag 1). False with *why when the bill type cannot be read.
bool OpenHotelOrder(int msgId, int orderType, const clsHotel &object, QString *why);
// After an opening (1162) the add-consumption window, after an addition (1164) the checkout window.
bool ShowHotelOrder(int msgId, const clsHotel &hotel);
// Registers OpenHotelOrder as the desk's opener (done by the subsystem's registration).
void RegisterHotelOrderMode();

// Totals of an object's merged group (the in-use objects of `table` linked with it) into the record: the sum of the
// bills' totals and deposits from their open-bill rows; each bill recomputed first with `recalc`.
bool CalcHotels(Quarrydb11 &db, clsHotel &hotel, bool recalc, const QString &table = QStringLiteral("v_YL_SP"));
// Appends one row per record of the query (values bound) to an object grid: each record read, priced (UpdatePrice)
// and shown in its row, which holds it. False when the query failed (logged; the rows before stay).
bool LoadHotelInfo(lw::ui::FlexGrid &grid, Quarrydb11 &db, const QString &sql, const QVariantList &params = {});
// The minimum-spend steps of loading, where the edition runs them: adding consumption (1164) removes the bill's
// top-up line before the bill is totalled; an open checkout (1166, `hotel` holding its group's totals) whose total
// differs from the minimum spend removes an earlier top-up line and totals the group of `groupTable` again without
// it, then, when the total is below the minimum spend, writes the top-up line for the difference and totals the
// group again. Any other message changes nothing. False with *why when a step failed (logged).
bool HotelMinConsumeStep(Quarrydb11 &db, int msgId, const HotelEdition &ed, clsHotel &hotel, const QString &groupTable,
                         const QString &user, QString *why);
// The lines of a bill from a line table or the lines view, marked saved (the view's remark is the line's).
QList<std::shared_ptr<clsMtl>> LoadPropLines(Quarrydb11 &db, const QString &table, const QString &billCode, bool *ok = nullptr);

}  // namespace mdlHotel
