#pragma once
// dlgRelOrder ("相关订单"): the open source bills a bill being entered may take over, with the lines of the
// bill under the cursor, or (record mode) the rows of the table a record editor names. The user picks
// bills or lines and hands them back to the opener through lwrecords::IRelOrderTarget; the opener does
// the taking over and its own refusals, and the picker stays open until the user closes it.
//
// One shared modal window (SharedPicker): an opener calls Init + SetRelOrderType (bill editor) or InitRel
// (record editor), then ShowPicker. The members tests call are public and run without exec().
// Threading: UI thread. Errors: a failing step is logged ("dlgRelOrder", procedure) and the next one
//       runs; a statement the database refuses leaves the list empty and is named in the status line.
#include "bills/finder/RelOrderQuery.h"

#include <QDialog>
#include <QPointer>

#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QPushButton;
class QSplitter;
class QToolBar;

namespace lw::ui {
class FlexGrid;
}

class dlgRelOrder : public QDialog {
public:
    explicit dlgRelOrder(QWidget *parent = nullptr);
    ~dlgRelOrder() override;

    static dlgRelOrder *SharedPicker(QWidget *owner = nullptr);
    // Shows the shared picker modally over the main window (tests install a stand-in).
    static void ShowPicker(dlgRelOrder *picker);
    static void SetShowerForTests(std::function<void(dlgRelOrder &)> shower);

    void Init(const QString &vender, const QString &customer, int orderType, int relGridType, QWidget *parentForm);
    void InitEx(int orderType, int relOrderType, int relGridType, QWidget *parentForm);
    void InitRel(const QString &table, const QString &dateField, int relGridType, QWidget *parentForm);
    void SetRelOrderType(int relOrderType)
    {
        mlngRelOrderType = relOrderType;
        mlngListedType = relOrderType;
    }

    // Builds the condition rows, restores the window, lists with no condition; run by each showing.
    void LoadForm();
    // Lists the source bills under `search` (the search bar's conditions); false when nothing was listed.
    bool LoadRelOrderList(const mdlRelOrder::Bound &search = {});
    // The lines of the bill under the cursor.
    void LoadProp();
    // The search bar's conditions (dates, condition rows).
    mdlRelOrder::Bound GetSqlCond();
    // Handing back: the selected bills in one call, the selected bills one by one, the selected lines.
    void ProcInsert();
    void ProcInsertRelOrder();
    void ProcInsertMtl();
    // Tool bar keys "Insert", "Find", "Close"; pop-up command ids 1 to 4.
    void RunCommand(const QString &key);
    void ExecuteMenu(int id);
    // The pop-up items of the bill list (false) or the line list (true): id and caption.
    static QList<QPair<int, QString>> PopupItems(bool lines);

    lw::ui::FlexGrid *grdPage() const { return m_grdPage; }
    lw::ui::FlexGrid *grdProp() const { return m_grdProp; }
    QDateEdit *dtpStart() const { return m_dtpStart; }
    QDateEdit *dtpEnd() const { return m_dtpEnd; }
    QComboBox *cmbUserID() const { return m_cmbUserID; }
    QComboBox *cmbField(int i) const { return (i >= 0 && i < 6) ? m_cmbField[i] : nullptr; }
    QCheckBox *chkSqlLike() const { return m_chkSqlLike; }
    // The source type asked for (what every search lists) and the type of the bills listed now (what a
    // handed-back line carries); they differ where a source rule lists another type than it was asked for.
    int RelOrderType() const { return mlngRelOrderType; }
    int ListedType() const { return mlngListedType; }
    int PropGridType() const { return mlngPropGridType; }
    QString TableName() const { return mstrTableName; }
    QString TableProp() const { return mstrTableProp; }
    QString LastSql() const { return m_lastSql; }

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void buildControls();
    void InitSqlFields(int gridType);
    void collapseLines(bool collapse);
    void showPopup(bool lines);
    void saveAndUnload();
    QString groupTableFor(const QString &caption, QString current) const;

    QPointer<QWidget> mfrmParent;
    QString mstrVender;
    QString mstrCustomer;
    int mlngOrderType = 0;
    int mlngRelOrderType = 0;
    int mlngListedType = 0;
    int mlngRelGridType = 0;
    QString mstrTableName;
    QString mstrDateField;
    QString mstrTableProp;
    int mlngPropGridType = 0;
    int mbSqlLike = 0;
    QString m_lastSql;
    bool m_built = false;

    QToolBar *m_tbrPropEx = nullptr;
    QSplitter *m_elcMain = nullptr;
    lw::ui::FlexGrid *m_grdPage = nullptr;
    lw::ui::FlexGrid *m_grdProp = nullptr;
    QLabel *m_lblField[6] = {};
    QComboBox *m_cmbField[6] = {};
    QPushButton *m_cmdField[6] = {};
    QCheckBox *m_chkSqlLike = nullptr;
    QDateEdit *m_dtpStart = nullptr;
    QDateEdit *m_dtpEnd = nullptr;
    QComboBox *m_cmbUserID = nullptr;
    QLabel *m_lblStatus = nullptr;
};
