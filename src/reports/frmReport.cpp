// The report window: building the controls, opening and closing, the catalogue tree and the reading of one
// catalogue row into the window. The run, paging, chart and export are in frmReportRun.cpp.
#include "reports/frmReport.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemDates.h"
#include "core/mdlSystemProgress.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridPackage.h"
#include "grid/clsGridDisp.h"
#include "lists/mdlIndexTree.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/mdlRpt.h"

#include <QAction>
#include <QCheckBox>
#include <QChart>
#include <QChartView>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A single static name serves as the object name, as the prefix of every registry key of this
// window and as the source in its error logs, so all of them change together.
const QString &rptFormName()
{
    static const QString name = QStringLiteral("frmReport");
    return name;
}

// Reads the key made of the window's name and the stem as an int. For example, the stem UnitHB
// reads frmReportUnitHB, with dflt used when nothing is stored.
int rptSetting(const QString &stem, int dflt)
{
    return mdlReg::GetRegSetting(rptFormName() + stem, dflt).toInt();
}

QCheckBox *rptBox(const QString &caption, const char *name, QWidget *parent)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

// Closing does not delete the window. The same object is reopened through Init and Load, and Load
// uses isVisible() to tell a reopening from a refresh.
frmReport::frmReport(QWidget *owner) : QWidget(owner, Qt::Window)
{
    setObjectName(rptFormName());
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildUi();
}

frmReport::~frmReport() = default;

// Called once from the constructor. It builds the catalogue tree on the left, and on the right the
// condition frame, the option boxes, the SQL box and the grid/chart tabs. Load and InitAnlyInfo
// later decide what is visible.
void frmReport::buildUi()
{
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(2, 2, 2, 2);
    m_tbrTop = new QToolBar(this);
    m_tbrTop->setObjectName(QStringLiteral("tbrTop"));
    main->addWidget(m_tbrTop);
    buildToolBar();

    m_split = new QSplitter(Qt::Horizontal, this);
    m_split->setObjectName(QStringLiteral("elcMain"));
    main->addWidget(m_split, 1);

    auto *left = new QWidget(m_split);
    auto *leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(0, 0, 0, 0);
    m_tree = new lw::KeyedTree(left);
    m_tree->setObjectName(QStringLiteral("treeGroup"));
    m_tree->setHeaderHidden(true);
    leftLay->addWidget(m_tree, 1);
    m_chkShowRemind = rptBox(QStringLiteral("启动时自动显示提醒内容"), "chkShowRemind", left);
    leftLay->addWidget(m_chkShowRemind);
    // Children are loaded when a node expands, not when the catalogue is first read.
    connect(m_tree, &lw::KeyedTree::nodeExpand, this, [this](QTreeWidgetItem *n) { expandNode(n); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *n, int) { nodeClicked(n); });
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_tree, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) { showCatalogueMenu(at); });

    auto *right = new QWidget(m_split);
    auto *rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(0, 0, 0, 0);

    // Condition area: one frame whose controls show by the report's condition kind.
    m_frameSql = new QFrame(right);
    m_frameSql->setObjectName(QStringLiteral("frameSql"));
    m_frameSql->setFrameShape(QFrame::StyledPanel);
    auto *cond = new QGridLayout(m_frameSql);
    m_lblStart = new QLabel(QStringLiteral("起始日期："), m_frameSql);
    m_lblStart->setObjectName(QStringLiteral("lblStart"));
    m_dtpStart = new QDateTimeEdit(m_frameSql);
    m_dtpStart->setCalendarPopup(true);
    m_lblEnd = new QLabel(QStringLiteral("终止日期："), m_frameSql);
    m_lblEnd->setObjectName(QStringLiteral("lblEnd"));
    m_dtpEnd = new QDateTimeEdit(m_frameSql);
    m_dtpEnd->setCalendarPopup(true);
    m_lblYear = new QLabel(QStringLiteral("年份："), m_frameSql);
    m_lblYear->setObjectName(QStringLiteral("lblYear"));
    m_txtYear = new QLineEdit(m_frameSql);
    m_txtYear->setMaximumWidth(70);
    // The year's up/down arrows: a step writes the year into the year box, and a whole year typed into the
    // box becomes the arrows' starting point, so the two never disagree.
    m_upDownYear = new QSpinBox(m_frameSql);
    m_upDownYear->setObjectName(QStringLiteral("UpDownYear"));
    // The arrows cover years 1 to 9999 and start at the current year.
    m_upDownYear->setRange(1, 9999);
    m_upDownYear->setValue(QDate::currentDate().year());
    m_upDownYear->setFixedWidth(22);
    connect(m_upDownYear, &QSpinBox::valueChanged, this, [this](int year) {
        // The blocker stops the text change from feeding back into the spin box, so one step
        // writes the year exactly once.
        const QSignalBlocker block(m_txtYear);
        m_txtYear->setText(QString::number(year));
    });
    connect(m_txtYear, &QLineEdit::textChanged, this, [this](const QString &text) {
        // Text that ParseYear rejects, such as a half-typed year, leaves the arrows where they
        // were.
        if (const std::optional<int> year = mdlRptRules::ParseYear(text)) {
            const QSignalBlocker block(m_upDownYear);
            m_upDownYear->setValue(*year);
        }
    });
    m_lblPeriod = new QLabel(QStringLiteral("时期："), m_frameSql);
    m_lblPeriod->setObjectName(QStringLiteral("lblPeriod"));
    m_cmbPeriod = new QComboBox(m_frameSql);
    cond->addWidget(m_lblStart, 0, 0);
    cond->addWidget(m_dtpStart, 0, 1);
    cond->addWidget(m_lblEnd, 0, 2);
    cond->addWidget(m_dtpEnd, 0, 3);
    cond->addWidget(m_lblYear, 0, 4);
    auto *yearLay = new QHBoxLayout;
    yearLay->setSpacing(0);
    yearLay->addWidget(m_txtYear);
    yearLay->addWidget(m_upDownYear);
    cond->addLayout(yearLay, 0, 5);
    cond->addWidget(m_lblPeriod, 0, 6);
    cond->addWidget(m_cmbPeriod, 0, 7);
    auto *lblRpt = new QLabel(QStringLiteral("报表模板："), m_frameSql);
    lblRpt->setObjectName(QStringLiteral("lblRpt"));
    cond->addWidget(lblRpt, 0, 8);
    m_cmbFile = new QComboBox(m_frameSql);
    m_cmbFile->setEditable(true);
    // Only an activated entry changes the template file; text that is typed but never activated
    // leaves m_rptFileName as it was.
    connect(m_cmbFile, &QComboBox::textActivated, this, [this](const QString &text) { m_rptFileName = text; });
    cond->addWidget(m_cmbFile, 0, 9);
    // Six condition fields sit in two rows of three, each made of a label, an editable combo and a
    // hidden "..." button. Field 4, for example, goes to row 1 + 4/3 = 2, with its label in column
    // (4%3)*2 = 2 and its combo in column 3.
    for (int i = 0; i < 6; ++i) {
        m_lblField[size_t(i)] = new QLabel(m_frameSql);
        m_cmbField[size_t(i)] = new QComboBox(m_frameSql);
        m_cmbField[size_t(i)]->setEditable(true);
        m_cmbField[size_t(i)]->setMinimumWidth(110);
        m_cmdField[size_t(i)] = new QToolButton(m_frameSql);
        m_cmdField[size_t(i)]->setText(QStringLiteral("..."));
        m_cmdField[size_t(i)]->setObjectName(QStringLiteral("cmdField%1").arg(i));
        m_cmdField[size_t(i)]->hide();
        connect(m_cmdField[size_t(i)], &QToolButton::clicked, this, [this, i] { cmdFieldClick(i); });
        // The filter on each combo's line edit lets eventFilter catch Enter for a typed-name
        // lookup.
        m_cmbField[size_t(i)]->lineEdit()->installEventFilter(this);
        auto *cell = new QHBoxLayout;
        cell->setSpacing(0);
        cell->addWidget(m_cmbField[size_t(i)], 1);
        cell->addWidget(m_cmdField[size_t(i)]);
        cond->addWidget(m_lblField[size_t(i)], 1 + i / 3, (i % 3) * 2);
        cond->addLayout(cell, 1 + i / 3, (i % 3) * 2 + 1);
    }
    rightLay->addWidget(m_frameSql);

    auto *opts = new QWidget(right);
    opts->setObjectName(QStringLiteral("frameShow"));
    auto *optLay = new QGridLayout(opts);
    optLay->setContentsMargins(2, 0, 2, 0);
    optLay->setVerticalSpacing(0);
    m_chkSqlLike = rptBox(QStringLiteral("模糊查询"), "chkSqlLike", opts);
    m_chkMegre = rptBox(QStringLiteral("自动合并相同内容"), "chkMegre", opts);
    m_chkShowXJ = rptBox(QStringLiteral("显示小计"), "chkShowXJ", opts);
    m_chkShowZJ = rptBox(QStringLiteral("显示总计"), "chkShowZJ", opts);
    m_chkShowZero = rptBox(QStringLiteral("本期发生额为0不显示"), "chkShowZero", opts);
    m_chkUnitHB = rptBox(QStringLiteral("单位合并汇总"), "chkUnitHB", opts);
    m_chkQMShowZero = rptBox(QStringLiteral("不显示期末数量为0的商品"), "chkQMShowZero", opts);
    m_chkShowSizeColor = rptBox(QStringLiteral("按颜色尺寸统计"), "chkShowSizeColor", opts);
    m_chkShowPiHao = rptBox(QStringLiteral("按批号统计"), "chkShowPiHao", opts);
    m_chkNotShowDel = rptBox(QStringLiteral("不显示已删除物料"), "chkNotShowDel", opts);
    m_chkShowUnExec = rptBox(QStringLiteral("仅显示未执行数量"), "chkShowUnExec", opts);
    m_chkHideBF = rptBox(QStringLiteral("不显示报废资产"), "chkHideBF", opts);
    for (QCheckBox *b : {m_chkSqlLike, m_chkMegre, m_chkShowXJ, m_chkShowZJ, m_chkShowZero, m_chkUnitHB,
                         m_chkQMShowZero, m_chkShowSizeColor, m_chkShowPiHao, m_chkNotShowDel, m_chkShowUnExec,
                         m_chkHideBF}) {
        // The layout starts empty, so the count before each add is the box's index. The 12 boxes
        // fill two rows of six; the seventh (n = 6) lands at row 1, column 0.
        const int n = optLay->count();
        optLay->addWidget(b, n / 6, n % 6);
    }
    // The column after the last box takes the spare width, so the boxes stay packed to the left.
    optLay->setColumnStretch(6, 1);
    rightLay->addWidget(opts);
    // toggled also fires on programmatic setChecked, so these int fields follow both the user and
    // the loading code.
    auto flag = [this](QCheckBox *box, int *field) {
        connect(box, &QCheckBox::toggled, this, [field](bool on) { *field = on ? 1 : 0; });
    };
    flag(m_chkSqlLike, &m_sqlLike);
    flag(m_chkMegre, &m_megre);
    flag(m_chkShowZero, &m_showZero);
    flag(m_chkUnitHB, &m_unitHB);
    flag(m_chkQMShowZero, &m_qmShowZero);
    flag(m_chkShowSizeColor, &m_showSizeColor);
    flag(m_chkShowPiHao, &m_showPiHao);
    flag(m_chkNotShowDel, &m_notShowDel);
    flag(m_chkShowUnExec, &m_showUnExec);
    // The subtotal and total options are stored in the catalogue row when the user changes them.
    auto storeFlag = [this](QCheckBox *box, const QString &column, int *field) {
        connect(box, &QCheckBox::clicked, this, [this, column, field](bool on) {
            *field = on ? 1 : 0;
            // No database, or m_anlyId still -1 while Load is choosing the report, means nothing
            // is written.
            if (!gDbSys || m_anlyId < 0)
                return;
            // m_tablName can only be AnlyList or AnlyListEx (see Init), and the value and the ID
            // go in as parameters. A failed update is logged with the report's ID and the option
            // stays changed in the window only.
            if (!gDbSys->ExecParams(QStringLiteral("Update ") + m_tablName + QStringLiteral(" Set ") + column
                                        + QStringLiteral("=? Where ID=?"),
                                    {*field, m_anlyId}))
                mdlFile::SaveErrorLog(rptFormName(), QStringLiteral("chk") + column + QStringLiteral("_Click"),
                                      QString::number(m_anlyId), gDbSys->GetLastError());
        });
    };
    storeFlag(m_chkShowXJ, QStringLiteral("ShowXJ"), &m_showXJ);
    storeFlag(m_chkShowZJ, QStringLiteral("ShowZJ"), &m_showZJ);

    m_txtSql = new QPlainTextEdit(right);
    m_txtSql->setObjectName(QStringLiteral("txtSql"));
    m_txtSql->setMaximumHeight(70);
    // The filter stores a changed SQL text when the box loses focus.
    m_txtSql->installEventFilter(this);
    rightLay->addWidget(m_txtSql);

    m_tabs = new QTabWidget(right);
    m_tabs->setObjectName(QStringLiteral("tabRpt"));
    auto *gridPage = new QWidget(m_tabs);
    auto *gridLay = new QVBoxLayout(gridPage);
    gridLay->setContentsMargins(0, 0, 0, 0);
    m_grid = new lw::ui::FlexGrid(gridPage);
    m_grid->setObjectName(QStringLiteral("grdPage"));
    gridLay->addWidget(m_grid, 1);
    connect(m_grid, &lw::ui::FlexGrid::dblClick, this, [this] { ProcSeeOrder(); });
    // The result grid's own commands.
    // Cells open their editor only where a user wants to copy a number or a name out of the result.
    m_grid->setEditable(2);
    // Only columns that IsCopyableColumn accepts open an editor; every other cell refuses editing.
    connect(m_grid, &lw::ui::FlexGrid::beforeEdit, this, [this](int, int c, bool *cancel) {
        if (!mdlRptRules::IsCopyableColumn(m_grid->colKey(c)))
            *cancel = true;
    });
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QWidget::customContextMenuRequested, this, [this](const QPoint &at) { showGridMenu(at); });
    m_pageBar = new QWidget(gridPage);
    auto *pageLay = new QHBoxLayout(m_pageBar);
    pageLay->setContentsMargins(2, 0, 2, 0);
    auto *tbrPage = new QToolBar(m_pageBar);
    tbrPage->setObjectName(QStringLiteral("tbrPage"));
    const struct {
        const char *key;
        const char *caption;
        const char *tip;
    } pageButtons[] = {{"First", "首页", "跳转到首项"}, {"Pre", "前页", "跳转到前项"},
                       {"Next", "后页", "跳转到下项"}, {"Last", "末页", "跳转到最后项"}};
    for (const auto &b : pageButtons) {
        QAction *a = tbrPage->addAction(QString::fromUtf8(b.caption));
        a->setToolTip(QString::fromUtf8(b.tip));
        a->setObjectName(QString::fromLatin1(b.key));
        const QString key = QString::fromLatin1(b.key);
        // Each page button passes its key to MovePage.
        connect(a, &QAction::triggered, this, [this, key] { MovePage(key); });
    }
    pageLay->addWidget(tbrPage);
    auto *lblPageSize = new QLabel(QStringLiteral("每页记录数"), m_pageBar);
    lblPageSize->setObjectName(QStringLiteral("lblPageSize"));
    pageLay->addWidget(lblPageSize);
    m_txtPageSize = new QLineEdit(m_pageBar);
    m_txtPageSize->setMaximumWidth(70);
    pageLay->addWidget(m_txtPageSize);
    connect(m_txtPageSize, &QLineEdit::editingFinished, this, [this] {
        // SetPageSizeText rejects text outside the stated range. The box then shows the page size
        // still in force, so the box and m_pageSize never disagree.
        if (!SetPageSizeText(m_txtPageSize->text())) {
            lw::MsgBox(QStringLiteral("每页记录数必须是 1 到 100000 之间的整数"), lw::vbExclamation);
            m_txtPageSize->setText(QString::number(m_pageSize));
        }
    });
    m_lblPageInfo = new QLabel(QStringLiteral("当前页"), m_pageBar);
    m_lblPageInfo->setObjectName(QStringLiteral("lblPageInfo"));
    pageLay->addWidget(m_lblPageInfo, 1);
    gridLay->addWidget(m_pageBar);
    m_tabs->addTab(gridPage, QStringLiteral("表格"));
    m_chartView = new QChartView(m_tabs);
    m_chartView->setObjectName(QStringLiteral("msChartRpt"));
    m_chartView->setRenderHint(QPainter::Antialiasing);
    m_tabs->addTab(m_chartView, QStringLiteral("图表"));
    rightLay->addWidget(m_tabs, 1);

    // Extra width goes to the report side. The 220/900 split is a default that Load may replace
    // with stored sizes.
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({220, 900});
    resize(1100, 680);
}

void frmReport::buildToolBar()
{
    m_tbrTop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The drop-down part of a button stays light under the program's menu themes.
    m_tbrTop->setStyleSheet(QStringLiteral("QToolButton[popupMode=\"1\"] { padding-right: 16px; }"
                                           "QToolButton::menu-button { border: none; background: transparent; width: 14px; }"));
    // An empty tip falls back to the caption, as with the Print and Set buttons.
    auto button = [this](const QString &key, const QString &caption, const QString &tip,
                         const std::function<void()> &click) {
        auto *b = new QToolButton(m_tbrTop);
        b->setObjectName(key);
        b->setText(caption);
        b->setToolTip(tip.isEmpty() ? caption : tip);
        b->setAutoRaise(true);
        connect(b, &QToolButton::clicked, this, click);
        m_tbrTop->addWidget(b);
        return b;
    };
    // MenuButtonPopup splits the button: its main part runs the click, and its arrow opens the
    // menu.
    auto menuOf = [this](QToolButton *b) {
        auto *menu = new QMenu(b);
        b->setMenu(menu);
        b->setPopupMode(QToolButton::MenuButtonPopup);
        return menu;
    };
    QToolButton *find = button(QStringLiteral("Find"), QStringLiteral("查询"), QStringLiteral("查询"), [this] { runFromToolBar(); });
    QMenu *presets = menuOf(find);
    // One menu entry per day preset; each one calls ApplyPreset with the preset's key.
    for (const auto &[key, caption] : mdlSystem::DayPresets()) {
        QAction *a = presets->addAction(caption);
        a->setObjectName(key);
        const QString k = key;
        connect(a, &QAction::triggered, this, [this, k] { ApplyPreset(k); });
    }
    m_tbrTop->addSeparator();
    QToolButton *exp = button(QStringLiteral("Export"), QStringLiteral("导出"), QStringLiteral("导出到Excel"),
                              [this] { exportFromToolBar(); });
    // The layouts of every grid type into one package, as the catalogue's menu item of that caption does.
    menuOf(exp)->addAction(QStringLiteral("导出所有网格样式"), this, [] { mdlGridEx::GridDispImpExpAll(-1, QString()); });
    QToolButton *print = button(QStringLiteral("PrintPreview"), QStringLiteral("打印"), QString(),
                                [this] { ProcPrintPreview(0); });
    QMenu *printMenu = menuOf(print);
    // The main Print part calls ProcPrintPreview(0); the menu's report-settings entry calls it
    // with 1.
    printMenu->addAction(QStringLiteral("报表设置"), this, [this] { ProcPrintPreview(1); });
    printMenu->addAction(QStringLiteral("打印图表"), this, [this] { PrintChartFromMenu(); });
    // The main Set part opens the default templates for all reports; the menu entry opens them for
    // the current report only.
    QToolButton *set = button(QStringLiteral("Set"), QStringLiteral("设置"), QString(), [this] { OpenDefaultTemplates(false); });
    QMenu *setMenu = menuOf(set);
    setMenu->addAction(QStringLiteral("设置缺省报表"), this, [this] { OpenDefaultTemplates(true); });
    setMenu->addAction(QStringLiteral("设置提前提醒天数"), this, [this] {
        bool ok = false;
        const QString text = lw::InputBox(QStringLiteral("请输入相应提前提醒天数"), QStringLiteral("提醒设置"),
                                          QString::number(m_tipDays), &ok);
        // Cancelling the input box changes nothing; SetTipDaysText decides whether the typed text
        // is taken.
        if (ok)
            SetTipDaysText(text);
    });
    setMenu->addAction(QStringLiteral("设置班次时间"), this, [this] {
        bool ok = false;
        const QString text = lw::InputBox(QStringLiteral("请输入班次时间段 类似 02:00:00 这样！当班时间会自动 从当天的 "
                                                         "02:00:00 到 第二天的  01:59:59"),
                                          QStringLiteral("设置当班时间段"), m_dayTimeStart, &ok);
        // The shift start is handed to SetDayTimeStartText only when the user confirms. Load later
        // falls back to 00:00:00 if the stored value is not HH:mm:ss.
        if (ok)
            SetDayTimeStartText(text);
    });
    m_tbrTop->addSeparator();
    button(QStringLiteral("Exit"), QStringLiteral("退出"), QString(), [this] { close(); });
}

// Must come before Load. It records which report to open, the catalogue table, the index root and
// whether the catalogue pane shows, and it resets the per-opening modes.
void frmReport::Init(int anlyType, const QString &tablName, const QString &rptIndex, bool showNav)
{
    m_anlyId = anlyType;
    // Any case of AnlyListEx becomes exactly AnlyListEx, and every other value, empty included,
    // becomes AnlyList. This keeps the table name that is concatenated into SQL to one of two
    // names.
    m_tablName = tablName.compare(QLatin1String("AnlyListEx"), Qt::CaseInsensitive) == 0 ? QStringLiteral("AnlyListEx")
                                                                                        : QStringLiteral("AnlyList");
    m_rptIndex = rptIndex;
    m_showNav = showNav;
    m_showDebug = 0;
    m_rptCaption = QStringLiteral("报表统计");
    m_remindFlag = 0;
    m_clickSql = 0; // an opening without the run-on-click call does not inherit it from an earlier one
    m_gridType = 0;
}

// Runs in this order: clear a closed window's old result, read stored options, hide every optional
// control, set the frame date defaults, build the catalogue, open the requested report, then place
// the window.
void frmReport::Load()
{
    setWindowTitle(m_rptCaption);
    // A window the user closed opens again as a new one: no result of the report it showed before.
    if (!isVisible()) {
        m_rsRpt.reset();
        m_printSql.clear();
        m_grid->setRows(m_grid->fixedRows());
        m_grid->setCols(m_grid->fixedCols());
        QChart *old = m_chartView->chart();
        // The new chart is installed before the old one is deleted, so the view never holds a
        // deleted chart.
        m_chartView->setChart(new QChart());
        delete old;
    }
    m_dayTimeStart = mdlReg::GetRegSetting(QStringLiteral("DayTimeStart"), QStringLiteral("00:00:00")).toString();
    // A stored shift start that is not a valid HH:mm:ss, such as 25:00:00, falls back to midnight.
    if (!QTime::fromString(m_dayTimeStart, QStringLiteral("HH:mm:ss")).isValid())
        m_dayTimeStart = QStringLiteral("00:00:00");
    m_chkShowRemind->setVisible(m_remindFlag == 1);
    m_chkShowRemind->setChecked(
        mdlReg::GetRegSetting(QStringLiteral("ShowRemind") + QString::number(gSoftID), 0).toInt() == 1);
    // Only the field is set here; InitAnlyInfo checks the box from it once a report is loaded.
    m_showZero = rptSetting(QStringLiteral("ShowZero"), 0);
    m_chkQMShowZero->setChecked(rptSetting(QStringLiteral("QMShowZero"), 0) == 1);
    m_chkUnitHB->setChecked(rptSetting(QStringLiteral("UnitHB"), 0) == 1);
    m_chkShowSizeColor->setChecked(rptSetting(QStringLiteral("ShowSizeColor"), 0) == 1);
    m_chkShowPiHao->setChecked(rptSetting(QStringLiteral("ShowPiHao"), 0) == 1);
    // Fuzzy search is the one option that defaults to on.
    m_chkSqlLike->setChecked(rptSetting(QStringLiteral("SqlLike"), 1) == 1);
    m_chkNotShowDel->setChecked(rptSetting(QStringLiteral("NotShowDel"), 0) == 1);
    // A stored page size that ParsePageSize rejects becomes 600, and the box shows the value
    // actually used.
    const std::optional<int> size = mdlRptRules::ParsePageSize(
        mdlReg::GetRegSetting(rptFormName() + QStringLiteral("PageSize"), 600).toString());
    m_pageSize = size.value_or(600);
    m_txtPageSize->setText(QString::number(m_pageSize));
    m_showHideRpt = mdlReg::GetRegSetting(QStringLiteral("ShowHideRpt"), 0).toInt();
    m_tree->setCheckBoxes(false);
    m_hiddenShown.clear();
    setPagingBarShown(false);
    // Everything optional is hidden here; InitAnlyInfo and initSqlFields show what the chosen
    // report needs.
    for (int i = 0; i < 6; ++i) {
        m_lblField[size_t(i)]->hide();
        m_cmbField[size_t(i)]->hide();
    }
    for (QCheckBox *b : {m_chkUnitHB, m_chkShowZero, m_chkQMShowZero, m_chkShowUnExec, m_chkShowSizeColor,
                         m_chkShowPiHao, m_chkShowXJ, m_chkShowZJ, m_chkNotShowDel, m_chkHideBF})
        b->hide();
    m_txtSql->setVisible(m_showDebug == 1);
    // Frame defaults: the last 30 days up to the end of today, the current year.
    const QTime t = QTime::fromString(m_dayTimeStart, QStringLiteral("HH:mm:ss"));
    const QDate today = QDate::currentDate();
    // The day ends one second before tomorrow's shift start. With a 02:00:00 start on day D, it
    // ends at D+1 01:59:59.
    const QDateTime endOfToday = QDateTime(today.addDays(1), t).addSecs(-1);
    // Frame 0 spans the last 30 days (from 2000-01-01 00:00:01 when gSoftID is 95). Frame 2 is
    // today's shift, frame 3 is today at midnight at both ends, and frame 4 runs from 1900-01-01
    // to today. Frames not listed keep the dates they already held.
    m_frameDates[0] = {gSoftID == 95 ? QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1)) : QDateTime(today.addDays(-30), t),
                       endOfToday};
    m_frameDates[2] = {QDateTime(today, t), endOfToday};
    m_frameDates[3] = {QDateTime(today, QTime(0, 0)), QDateTime(today, QTime(0, 0))};
    m_frameDates[4] = {QDateTime(QDate(1900, 1, 1), QTime(0, 0)), QDateTime(today, QTime(0, 0))};
    // -1 matches no frame, so the first showFrame call loads that frame's dates into the pickers.
    m_curFrame = -1;
    m_txtYear->setText(QString::number(today.year()));
    m_tree->setVisible(true);
    m_split->widget(0)->setVisible(m_showNav);
    loadTree();
    const int first = m_anlyId;
    // -1 marks that no report is loaded, so the option boxes skip their catalogue writes until
    // InitAnlyInfo sets the real ID.
    m_anlyId = -1;
    // A report the catalogue does not hold leaves the user the catalogue to choose from, never an empty window.
    if (!InitAnlyInfo(first, true) && !m_showNav)
        m_split->widget(0)->setVisible(true);
    if (first > 0) {
        if (QTreeWidgetItem *node = m_tree->node(mdlIndex::GroupNodeKey(first))) {
            m_tree->setCurrentItem(node);
            // In reminder mode the requested report runs at once, but only when its node's tag is
            // greater than 1.
            if (m_remindFlag == 1 && lw::KeyedTree::nodeTag(node).toInt() > 1)
                LoadRsToGrid();
        }
    }
    if (!isVisible() && parentWidget()) {
        const QRect owner = parentWidget()->geometry();
        // On the first show the window is centred on its owner. qMax keeps the offset from going
        // negative when the window is larger than the owner.
        move(owner.x() + qMax(0, (owner.width() - width()) / 2), owner.y() + qMax(0, (owner.height() - height()) / 2));
    }
    // Placements are stored separately for reminder and normal openings.
    mdlReg::LoadFormPosEx(this, rptFormName() + QString::number(m_remindFlag));
    // A placement stored on a larger screen (or a window dragged past its edge) is brought back onto this one.
    if (const QScreen *scr = parentWidget() ? parentWidget()->screen() : screen()) {
        const QRect avail = scr->availableGeometry();
        const QSize sz(qMin(width(), avail.width()), qMin(height(), avail.height()));
        resize(sz);
        // The window is first shrunk to the available area and then moved inside it. For example,
        // with a 1920-wide area at x = 0 and a 1100-wide window at x = 1500, x is bounded to
        // 0..820 and becomes 820.
        move(qBound(avail.left(), x(), avail.right() - sz.width() + 1), qBound(avail.top(), y(), avail.bottom() - sz.height() + 1));
    }
    const QList<int> sizes = {mdlReg::GetRegSetting(rptFormName() + QStringLiteral("elcMain0"), 220).toInt(),
                              mdlReg::GetRegSetting(rptFormName() + QStringLiteral("elcMain1"), 900).toInt()};
    // Stored splitter sizes apply only when the catalogue shows and the left pane was wider than
    // 20, so a collapsed pane is not restored.
    if (m_showNav && sizes.at(0) > 20)
        m_split->setSizes(sizes);
}

void frmReport::loadTree()
{
    // The tree is emptied and tagged with the current catalogue table before the index is loaded
    // into it.
    m_tree->removeAllNodes();
    m_tree->setTreeTag(m_tablName);
    if (!gDbSys)
        return;
    bool showCode = false;
    QString condition = m_remindFlag == 1 ? QStringLiteral("And IsTip=1") : QString();
    mdlIndex::LoadIndex(m_tree, gDbSys, nullptr, 0, showCode, m_rptIndex, condition);
    // The first two levels open; each expansion loads that node's children once.
    for (int pass = 0; pass < 2; ++pass) {
        QList<QTreeWidgetItem *> nodes;
        for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
            nodes << *it;
        for (QTreeWidgetItem *n : nodes) {
            if (n->childCount() > 0 && !n->isExpanded())
                m_tree->setNodeExpanded(n, true);
        }
    }
    // Reminder nodes are marked only in run-on-click mode.
    if (m_clickSql == 1)
        mdlRpt::MarkTipNodes(m_tree);
    mdlReg::InitFormLan(m_tree, QStringLiteral("AnlyList"), QStringLiteral("报表"));
}

void frmReport::expandNode(QTreeWidgetItem *node)
{
    if (!gDbSys || !node)
        return;
    QString condition = m_remindFlag == 1 ? QStringLiteral("And IsTip=1") : QString();
    // Reports flagged hidden are left out of expanded nodes unless the ShowHideRpt setting is
    // nonzero.
    if (m_showHideRpt == 0)
        condition += QStringLiteral(" And IsHide=0");
    bool showCode = false;
    mdlIndex::LoadIndex(m_tree, gDbSys, node, mdlIndex::NodeID(node), showCode, QString(), condition);
}

void frmReport::nodeClicked(QTreeWidgetItem *node)
{
    // Only leaf nodes are reports; a node with children does nothing on click.
    if (!node || node->childCount() > 0)
        return;
    const int id = mdlIndex::NodeID(node);
    if (id == m_anlyId)
        return;
    // Before switching, the grid's column widths and the old report's template choice are saved
    // under the old IDs, while m_gridType and m_anlyId still hold them.
    mdlGridEx::SaveGridColWidth(m_grid, m_gridType);
    if (m_anlyId > 0)
        mdlReg::SetRegSetting(rptFormName() + QStringLiteral("cmbFile") + QString::number(m_anlyId),
                              m_cmbFile->currentIndex());
    InitAnlyInfo(id, true);
    // In reminder or run-on-click mode the chosen report runs straight away.
    if (m_remindFlag == 1 || m_clickSql == 1)
        LoadRsToGrid();
}

void frmReport::showFrame(int frame)
{
    m_frameSql->setVisible(true);
    if (frame != m_curFrame) {
        // The dates of the frame being left are kept and the new frame's are restored, so each
        // frame keeps its own range as the user moves between reports.
        if (mdlRptRules::FrameHasDates(m_curFrame))
            m_frameDates[size_t(m_curFrame)] = {m_dtpStart->dateTime(), m_dtpEnd->dateTime()};
        if (mdlRptRules::FrameHasDates(frame)) {
            m_dtpStart->setDateTime(m_frameDates[size_t(frame)].first);
            m_dtpEnd->setDateTime(m_frameDates[size_t(frame)].second);
        }
        m_curFrame = frame;
    }
    const bool dates = mdlRptRules::FrameHasDates(frame);
    // Frames 1, 5 and 6 show the year; frames 1 and 6 also show the period.
    const bool year = frame == 1 || frame == 5 || frame == 6;
    const bool period = frame == 1 || frame == 6;
    m_lblStart->setVisible(dates);
    m_dtpStart->setVisible(dates);
    m_lblEnd->setVisible(dates);
    m_dtpEnd->setVisible(dates);
    m_lblYear->setVisible(year);
    m_txtYear->setVisible(year);
    m_upDownYear->setVisible(year);
    m_lblPeriod->setVisible(period);
    m_cmbPeriod->setVisible(period);
    // Frame 3 picks months only; every other frame shows date and time to the second.
    const QString fmt = frame == 3 ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd HH:mm:ss");
    m_dtpStart->setDisplayFormat(fmt);
    m_dtpEnd->setDisplayFormat(fmt);
    if (period)
        setPeriodItems(frame);
}

void frmReport::setPeriodItems(int frame)
{
    m_cmbPeriod->clear();
    // Frame 1 lists 12 months and frame 6 lists 4 quarters, each item's data being its number.
    const int n = frame == 1 ? 12 : 4;
    const QString unit = frame == 1 ? QStringLiteral("月") : QStringLiteral("季度");
    for (int i = 1; i <= n; ++i)
        m_cmbPeriod->addItem(QString::number(i) + unit, i);
    // No period is preselected, so the user has to choose one.
    m_cmbPeriod->setCurrentIndex(-1);
}

// Loads one catalogue row into the window's fields and controls and returns false when the row
// cannot be read. Only a failed query is logged; an ID with no row is not.
bool frmReport::InitAnlyInfo(int id, bool showCondition)
{
    if (!gDbSys)
        return false;
    const auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From ") + m_tablName + QStringLiteral(" Where ID=?"),
                                         {id});
    if (!rs || rs->IsEOF()) {
        if (!rs)
            mdlFile::SaveErrorLog(rptFormName(), QStringLiteral("InitAnlyInfo"), QString::number(id),
                                  gDbSys->GetLastError());
        m_tabs->setCurrentIndex(0);
        m_tabs->tabBar()->hide();
        m_frameSql->hide();
        return false;
    }
    // A column missing from the row keeps the field's previous value, so num and text never clear
    // a setting.
    auto num = [&rs](const char *name, int dflt) {
        const QString n = QString::fromLatin1(name);
        return rs->HasField(n) ? rs->Fields(n).Value().toInt() : dflt;
    };
    auto text = [&rs](const char *name, const QString &dflt) {
        const QString n = QString::fromLatin1(name);
        return rs->HasField(n) ? rs->Fields(n).Text() : dflt;
    };
    m_anlyId = num("ID", id);
    m_gridType = num("GridType", m_gridType);
    m_sqlQuery = text("SqlQuery", m_sqlQuery);
    m_sqlConType = num("SqlConType", m_sqlConType);
    m_rptFileName = text("RptFileName", m_rptFileName);
    m_tblName = text("TblName", m_tblName);
    m_dateCode = text("DateCode", m_dateCode);
    m_anlyName = text("Name", m_anlyName);
    m_buildType = num("BuildType", m_buildType);
    m_isTip = num("IsTip", m_isTip);
    m_groupCode = text("GroupCode", m_groupCode);
    m_chartType = num("ChartType", m_chartType);
    m_showXJ = num("ShowXJ", m_showXJ);
    m_showZJ = num("ShowZJ", m_showZJ);
    m_tipDays = num("TipDays", m_tipDays);

    // ViewOfRow decides the frame, the visible option boxes, chart and paging from the row, and
    // may adjust the reminder days.
    const mdlRptRules::RptRowView view =
        mdlRptRules::ViewOfRow(m_anlyId, m_sqlConType, m_chartType, m_isTip == 1, m_tipDays);
    m_tipDays = view.tipDays;
    {
        // The blockers keep the loading of these two boxes from signalling any change.
        const QSignalBlocker b1(m_chkShowXJ), b2(m_chkShowZJ);
        m_chkShowXJ->setChecked(m_showXJ != 0);
        m_chkShowZJ->setChecked(m_showZJ != 0);
    }
    m_chkShowZero->setChecked(m_showZero != 0);
    // The stored reports show their subtotal and total boxes, so the user can switch them per report.
    const bool stored = m_buildType != 1;
    m_chkUnitHB->setVisible(view.unitHB);
    m_chkShowZero->setVisible(view.showZero);
    m_chkQMShowZero->setVisible(view.qmShowZero);
    m_chkShowUnExec->setVisible(view.showUnExec);
    m_chkShowSizeColor->setVisible(view.showSizeColor);
    // The batch option is always hidden and reset to 0 here.
    m_chkShowPiHao->setVisible(false);
    m_showPiHao = 0;
    m_chkShowXJ->setVisible(view.showXJ || stored);
    m_chkShowZJ->setVisible(view.showZJ || stored);
    m_chkNotShowDel->setVisible(view.notShowDel);
    m_chkHideBF->setVisible(view.hideBF);
    setPagingBarShown(false);
    m_paged = view.paged ? 1 : 0;
    const QTime t = QTime::fromString(m_dayTimeStart, QStringLiteral("HH:mm:ss"));
    if (!m_showNav)
        setWindowTitle(m_anlyName);

    // Print templates: the report's own, then its stored list; the choice is remembered per report.
    m_cmbFile->clear();
    if (const auto files = gDbSys->OpenRsParams(
            QStringLiteral("Select ID, FileName From AnlyDftRptFile Where ObjID=? Order By OrderNo"), {m_anlyId})) {
        for (files->MoveFirst(); !files->IsEOF(); files->MoveNext())
            m_cmbFile->addItem(files->Fields(QStringLiteral("FileName")).Text(), files->Fields(QStringLiteral("ID")).Value());
    }
    // The remembered index is bounded to the list. For example, a stored 5 with three templates
    // selects index 2.
    if (m_cmbFile->count() > 0) {
        const int stored = mdlReg::GetRegSetting(rptFormName() + QStringLiteral("cmbFile") + QString::number(m_anlyId), 0)
                               .toInt();
        m_cmbFile->setCurrentIndex(qBound(0, stored, m_cmbFile->count() - 1));
    } else {
        m_cmbFile->setEditText(m_rptFileName.isEmpty() ? QStringLiteral("默认报表") : m_rptFileName);
    }
    // When the row gives no file name, the current template text is used.
    if (m_rptFileName.isEmpty())
        m_rptFileName = m_cmbFile->currentText();

    // With showCondition false the condition frame is left as it was.
    if (showCondition) {
        if (view.frame >= 0)
            showFrame(view.frame);
        else
            m_frameSql->hide();
    }
    // Month-start defaults run from the first of this month to tomorrow, both at the shift start.
    if (view.monthStartDefaults) {
        const QDate today = QDate::currentDate();
        m_dtpStart->setDateTime(QDateTime(QDate(today.year(), today.month(), 1), t));
        m_dtpEnd->setDateTime(QDateTime(today.addDays(1), t));
    }
    if (!view.chart) {
        m_tabs->setCurrentIndex(0);
        m_tabs->tabBar()->hide();
    } else {
        m_tabs->tabBar()->show();
    }
    // This comes after the month defaults, so when both apply the current time wins.
    if (view.datesNow) {
        const QDateTime now = QDateTime::currentDateTime();
        m_dtpStart->setDateTime(now);
        m_dtpEnd->setDateTime(now);
    }
    // The grid takes the report's grid type before the SQL box and the condition fields are
    // filled.
    mdlGridEx::InitGrid(m_grid, m_gridType, true, 0);
    m_txtSql->setPlainText(m_sqlQuery);
    initSqlFields();
    return true;
}

// Called on every close. It saves placement, splitter sizes (only when the catalogue shows),
// column widths, the option boxes and page size, and, when a report is loaded, its ID and template
// choice.
void frmReport::saveState()
{
    mdlReg::SaveFormPosEx(this, rptFormName() + QString::number(m_remindFlag));
    if (m_showNav) {
        const QList<int> sizes = m_split->sizes();
        if (sizes.size() == 2) {
            mdlReg::SetRegSetting(rptFormName() + QStringLiteral("elcMain0"), sizes.at(0));
            mdlReg::SetRegSetting(rptFormName() + QStringLiteral("elcMain1"), sizes.at(1));
        }
    }
    mdlGridEx::SaveGridColWidth(m_grid, m_gridType);
    if (m_remindFlag == 1)
        mdlReg::SetRegSetting(QStringLiteral("ShowRemind") + QString::number(gSoftID), m_chkShowRemind->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(rptFormName() + QStringLiteral("ShowZero"), m_chkShowZero->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(rptFormName() + QStringLiteral("QMShowZero"), m_chkQMShowZero->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(rptFormName() + QStringLiteral("UnitHB"), m_chkUnitHB->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(rptFormName() + QStringLiteral("ShowSizeColor"), m_chkShowSizeColor->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(rptFormName() + QStringLiteral("ShowPiHao"), m_chkShowPiHao->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(rptFormName() + QStringLiteral("SqlLike"), m_chkSqlLike->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(rptFormName() + QStringLiteral("NotShowDel"), m_chkNotShowDel->isChecked() ? 1 : 0);
    mdlReg::SetRegSetting(rptFormName() + QStringLiteral("PageSize"), m_pageSize);
    if (m_anlyId > 0) {
        mdlReg::SetRegSetting(QStringLiteral("TipAnlyType"), m_anlyId);
        mdlReg::SetRegSetting(rptFormName() + QStringLiteral("cmbFile") + QString::number(m_anlyId),
                              m_cmbFile->currentIndex());
    }
}

bool frmReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            for (int i = 0; i < 6; ++i) {
                // Enter in a field's line edit is consumed only when LookUpTypedName handles it;
                // otherwise the key goes on as normal.
                if (watched == m_cmbField[size_t(i)]->lineEdit() && LookUpTypedName(i))
                    return true;
            }
        }
    }
    if (watched == m_txtSql && event->type() == QEvent::FocusOut && m_txtSql->document()->isModified()) {
        // The modified flag is cleared before storing, so each edit is stored once, not on every
        // later focus-out.
        m_txtSql->document()->setModified(false);
        StoreEditedSql(m_txtSql->toPlainText());
    }
    return QWidget::eventFilter(watched, event);
}

void frmReport::closeEvent(QCloseEvent *event)
{
    // State is saved before the base close handling runs.
    saveState();
    QWidget::closeEvent(event);
}

bool frmReport::OpenDefaultTemplates(bool currentReport)
{
    // The type editor of the designers keeps the reports' default print templates (type 28).
    const QString target = QStringLiteral("dlgTypeSet");
    const QString caption = QStringLiteral("设置缺省报表");
    const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(target);
    // When no opener is registered for the type editor, the user is told it is not provided and
    // false is returned.
    if (!opener) {
        mdlSystem::ShowNotProvided(caption);
        return false;
    }
    lwcore::WindowRequest request;
    request.caption = caption;
    request.target = target;
    request.modal = false;
    request.stopOnFailure = true;
    // For the current report the argument is its ID followed by K (report 37 gives 37K); otherwise
    // it is empty.
    request.calls << lwcore::SetupCall{QStringLiteral("InitEx"),
                                       {28, currentReport && m_anlyId > 0 ? QString::number(m_anlyId) + QLatin1Char('K')
                                                                          : QString()}};
    const QString why = opener(request);
    // A non-empty result is a failure reason; it is logged under the toolbar handler's name and
    // false is returned.
    if (!why.isEmpty()) {
        mdlFile::SaveErrorLog(rptFormName(), QStringLiteral("tbrTop_ButtonClick"), caption, why);
        return false;
    }
    return true;
}
