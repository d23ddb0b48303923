#pragma once
// frmReport: the report window. The catalogue of reports (AnlyList or AnlyListEx of the configuration
// database) as a tree; the conditions of the chosen report (a date range, a year with a month or quarter, up
// to six filter rows, display options); the run of a report into the result grid with subtotal and total
// rows, page by page where the report is paged; a pie chart where the report has one; export of the result.
// One shared, modeless window owned by the main window (mdlRpt::ShowReport and the reminder openers).
//
// The rules without widgets (condition text, statement completion, paging, the row's view) live in
// RptRules.h; this class gathers the window's state into them.
//
// Threading: UI thread only.
// Errors: a failing catalogue query or run is written to the error log (source "frmReport", the procedure)
// and, where the user started it, shown in a message box; the grid then keeps its former rows. Nothing
// throws out of an event handler.
#include "fields/IPickerHost.h"
#include "reports/RptRules.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QVariant>
#include <QSet>
#include <QWidget>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QDateTimeEdit;
class QFrame;
class QLabel;
class QLineEdit;
class QSpinBox;
class QPlainTextEdit;
class QSplitter;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidgetItem;
class Recordset;
class QChartView;
class QPrinter;
namespace lw {
class KeyedTree;
}
namespace lw::ui {
class FlexGrid;
}

class frmReport : public QWidget, public lwfields::IPickerHost {
    Q_OBJECT
public:
    explicit frmReport(QWidget *owner = nullptr);
    ~frmReport() override;

    // Set-up before the window is shown.
    void Init(int anlyType, const QString &tablName, const QString &rptIndex, bool showNav);
    void SetRemindFlag() { m_remindFlag = 1; }
    void SetClickSql() { m_clickSql = 1; }
    void SetParm(int showDebug) { m_showDebug = showDebug; }
    void SetCaption(const QString &caption) { m_rptCaption = caption; }
    // Builds the window for the state set by Init (tree, frames, the first report); called by the openers.
    void Load();

    // Reads catalogue row `id` into the window and sets the window up for it; false when there is no row.
    bool InitAnlyInfo(int id, bool showCondition);
    // Runs the current report; true when rows were loaded.
    bool LoadRsToGrid();
    // Page moves of a paged result: "First", "Pre", "Next", "Last".
    void MovePage(const QString &key);
    // The page size box's text; false (old size kept) for anything but 1..100,000.
    bool SetPageSizeText(const QString &text);
    // A date preset of the 查询 menu: sets the pickers of a date frame and runs the report; false when
    // nothing ran (a group is chosen, an unknown key, a run that failed).
    bool ApplyPreset(const QString &key);
    // The 设置 menu: the lead days of the current report (stored in its catalogue row) and the start of the
    // business day (stored in the settings); false with a message for a text that is not one.
    bool SetTipDaysText(const QString &text);
    bool SetDayTimeStartText(const QString &text);
    // The month of the conditions (the start picker's, or the year box with the month chosen) completed with
    // a log row for every user without one, then the report run again; the rows added, -1 after a failure.
    int InitUserOperFromMenu();
    // The result grid's command of the current report (see mdlRptRules::OwnCommandOfReport): false when the
    // report has no such command, the command refused its input or it is not provided in this version.
    bool RunOwnCommand(int id);
    // The orders of the last result's rows (column BillCode) get their executed quantities and completion
    // flags recomputed, then the report runs again. The number of orders recomputed; 0 for a report that is
    // no order-execution report or without a result; -1 after a failure (shown, logged; no rerun).
    int ReClacAmountExec();
    // The catalogue menu: 显示所有报表 switches the display of hidden reports (ticked in the tree); 隐藏选中报表
    // stores the ticks of the loaded reports in the window's catalogue table, only where a tick changed.
    // Returns the rows written.
    void ToggleShowHidden();
    int HideTickedReports();
    // The SQL text box (debug mode): an edited statement is tried on the account set first and stored in the
    // catalogue row only when it runs; the engine's error is shown otherwise. The run keeps the text loaded
    // with the row until the row is chosen again.
    bool StoreEditedSql(const QString &text);
    // The print of the result (0 preview, 1 template design): with the chart page in front the chart is
    // printed; otherwise the template file of the report is found and the print handed to the preview window.
    // Empty when handed over or printed, else what the user was told.
    QString ProcPrintPreview(int kind);
    // The template file of the current report; empty with the reason in *why when there is none.
    QString TemplatePath(QString *why = nullptr) const;
    // The print parameters and header row as the current state gives them.
    mdlRptRules::RptPrintInput printInput() const;
    // Opens the bill of the chosen result row in the bill window, in view mode; the bill window's own
    // subsystem fills the opener, until then the user is told that it is not provided. False when the row
    // names no bill.
    bool ProcSeeOrder();
    // Prints the chart page as a picture on `printer` (the default printer when nullptr); empty when printed,
    // else the reason.
    QString PrintChart(QPrinter *printer = nullptr);
    // Exports the result grid to `file` (.xlsx or .csv by its suffix); empty when written, else the reason.
    QString ExportTo(const QString &file);

    // The pop-up menus' commands: the catalogue tree's (groups added, deleted, renamed and moved through the
    // group-tree editor on the window's catalogue table; hidden reports; the layouts of all grid types) and
    // the result grid's (column layout and sort order, layout file, the report's own command, the attached
    // file). False for an id the menu does not offer now.
    bool RunCatalogueCommand(int id);
    bool RunGridCommand(int id);
    // Carries out the plan of the current result row (15 maintenance, 16 inspection): the record editor adds
    // a maintenance or inspection record of the row's asset. False with a warning when no row is chosen or
    // the row names no asset.
    bool ExecPlanOfRow(const QString &planTable);

    // Filter rows: the picker of row i ("..."); the look-up of a name typed into a customer or supplier row
    // (Enter): true when the key was taken. Picker call-backs put the choice into the row of the picker.
    void cmdFieldClick(int i);
    bool LookUpTypedName(int i);
    void SetControlText(const QString &code, const QString &text, qint64 id) override;
    int GetMsgID() const override { return 0; }
    bool SetMtl(lwfields::PickedGoods &goods) override;
    QToolButton *filterButton(int i) const { return m_cmdField.at(size_t(i)); }
    QString pickField() const { return m_pickField; }

    // The type editor of the reports' default print templates (type 28), on the current report's node with
    // currentReport; until the designers provide it the user is told so. True when it opened.
    bool OpenDefaultTemplates(bool currentReport);

    // The window's state for tests and the openers.
    int anlyId() const { return m_anlyId; }
    int gridType() const { return m_gridType; }
    QString tablName() const { return m_tablName; }
    int curPage() const { return m_curPage; }
    int pageCount() const { return m_pageCount; }
    int pageSize() const { return m_pageSize; }
    bool paged() const { return m_paged != 0; }
    QString pageLabel() const;
    QString lastSql() const { return m_lastSql; }
    const std::shared_ptr<Recordset> &result() const { return m_rsRpt; }
    lw::ui::FlexGrid *grid() const { return m_grid; }
    lw::KeyedTree *tree() const { return m_tree; }
    QChartView *chartView() const { return m_chartView; }
    QTabWidget *resultTabs() const { return m_tabs; }
    // The condition input as the controls hold it now.
    mdlRptRules::RptCondInput conditionInput() const;
    // The controls of the condition frame (tests set them).
    QDateTimeEdit *startPicker() const { return m_dtpStart; }
    QDateTimeEdit *endPicker() const { return m_dtpEnd; }
    QLineEdit *yearBox() const { return m_txtYear; }
    QSpinBox *yearSpinner() const { return m_upDownYear; }
    QComboBox *periodCombo() const { return m_cmbPeriod; }
    QComboBox *filterCombo(int i) const { return m_cmbField.at(size_t(i)); }
    QCheckBox *subtotalBox() const { return m_chkShowXJ; }
    QCheckBox *totalBox() const { return m_chkShowZJ; }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildUi();
    void buildToolBar();
    void loadTree();
    void expandNode(QTreeWidgetItem *node);
    void nodeClicked(QTreeWidgetItem *node);
    void showFrame(int frame);
    void setPeriodItems(int frame);
    void initSqlFields();
    void loadChart();
    void fillFilterLists();
    void saveState();
    void runFromToolBar();
    void PrintChartFromMenu();
    void showCatalogueMenu(const QPoint &at);
    void showGridMenu(const QPoint &at);
    bool reportNodeChosen(bool onlyWhenTreeShown) const;
    void exportFromToolBar();
    void setPagingBarShown(bool shown);
    void loadPage();
    // Opens a report's statement into the result and shows it, all at once or its first page.
    bool openAndShow(const QString &sql);
    // The fields of a result the window reads: its grid's column keys and its filter rows' keys.
    QStringList resultFields() const;
    QString groupFilterOf(const QString &table) const;
    // The rows of a filter row's group table, for the sub-groups of a chosen group; empty when the table
    // cannot be read.
    struct GroupRows {
        QList<std::pair<qint64, qint64>> idParent;
        QHash<qint64, QString> names;
    };
    GroupRows groupRowsOf(const QString &groupTable) const;

    // state
    int m_anlyId = -1;
    QString m_tablName = QStringLiteral("AnlyList");
    QString m_rptIndex;
    bool m_showNav = true;
    int m_showDebug = 0;
    QString m_rptCaption = QStringLiteral("报表统计");
    int m_remindFlag = 0;
    int m_clickSql = 0;
    int m_gridType = 0;
    QString m_rptFileName, m_sqlQuery, m_dateCode, m_groupCode, m_anlyName, m_tblName;
    int m_sqlConType = -1, m_buildType = 0, m_isTip = 0, m_showXJ = 0, m_showZJ = 0, m_tipDays = 30;
    int m_chartType = 0;
    int m_paged = 0;
    int m_pageSize = 600, m_curPage = 1, m_pageCount = 0;
    int m_showZero = 0, m_qmShowZero = 0, m_unitHB = 0, m_showSizeColor = 0, m_showPiHao = 0, m_notShowDel = 0,
        m_megre = 0, m_sqlLike = 1, m_showUnExec = 0, m_showHideRpt = 0;
    QString m_dayTimeStart = QStringLiteral("00:00:00");
    // The pickers' values of each condition frame, kept while another frame is shown.
    std::array<std::pair<QDateTime, QDateTime>, 7> m_frameDates{};
    int m_curFrame = -1;
    QHash<QString, QVariant> m_printValues; // print values an analysis left for the templates
    QSet<int> m_hiddenShown; // the hidden reports ticked when they were shown
    std::shared_ptr<Recordset> m_rsRpt;
    // The statement of m_rsRpt's whole result when the analysis left fields the window does not read out of
    // it (a print opens it), else empty.
    QString m_printSql;
    QString m_lastSql;

    // controls
    QSplitter *m_split = nullptr;
    lw::KeyedTree *m_tree = nullptr;
    QCheckBox *m_chkShowRemind = nullptr;
    QToolBar *m_tbrTop = nullptr;
    QFrame *m_frameSql = nullptr;
    QLabel *m_lblStart = nullptr, *m_lblEnd = nullptr, *m_lblYear = nullptr, *m_lblPeriod = nullptr;
    QDateTimeEdit *m_dtpStart = nullptr, *m_dtpEnd = nullptr;
    QLineEdit *m_txtYear = nullptr;
    QSpinBox *m_upDownYear = nullptr;
    QComboBox *m_cmbPeriod = nullptr;
    QComboBox *m_cmbFile = nullptr;
    std::array<QLabel *, 6> m_lblField{};
    std::array<QComboBox *, 6> m_cmbField{};
    std::array<QToolButton *, 6> m_cmdField{};
    QString m_pickField; // the filter row whose picker was opened last (its column key)
    std::array<int, 6> m_fieldType{};
    QCheckBox *m_chkSqlLike = nullptr, *m_chkMegre = nullptr, *m_chkNotShowDel = nullptr,
              *m_chkQMShowZero = nullptr, *m_chkShowPiHao = nullptr, *m_chkShowSizeColor = nullptr,
              *m_chkShowUnExec = nullptr, *m_chkShowXJ = nullptr, *m_chkShowZero = nullptr,
              *m_chkShowZJ = nullptr, *m_chkUnitHB = nullptr, *m_chkHideBF = nullptr;
    QPlainTextEdit *m_txtSql = nullptr;
    QTabWidget *m_tabs = nullptr;
    lw::ui::FlexGrid *m_grid = nullptr;
    QWidget *m_pageBar = nullptr;
    QLineEdit *m_txtPageSize = nullptr;
    QLabel *m_lblPageInfo = nullptr;
    QChartView *m_chartView = nullptr;
};
