/*
 * Builds a modeless log viewer window with a tool bar, a filter of date range and row count, and a
 * grid, and keeps at most one alive through a guarded pointer. Open creates the window, Init picks
 * the grid type and table, and Form_Load restores the row limit, the default range, the grid
 * layout and the position before the first query. Tool bar actions reach tbrTop_ButtonClick by
 * object name and context-menu entries reach CmdBars_Execute by numeric id. Both routes end in
 * deleteRows and exportRows, which check permission first. Form_Unload saves the position and the
 * row limit once, from closeEvent or from the destructor.
 */
#include "users/dlgSysLog.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSession.h"
#include "core/mdlSystemProgress.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridRows.h"
#include "platform/db/Engine.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/SqlDialect.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/dlgPerm.h"
#include "users/mdlJxcLog.h"
#include "users/mdlPermRules.h"
#include "exchange/mdlIO.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace {

// Turns null once the window is deleted on close, so the next Open builds a fresh viewer.
QPointer<dlgSysLog> gSysLogWindow;

// The action's object name is the key that tbrTop_ButtonClick matches, so these keys and the
// handler's strings must agree.
QAction *sysLogButton(QToolBar *bar, const char *key, const QString &caption, const QString &tip = QString())
{
    QAction *a = bar->addAction(caption);
    a->setObjectName(QString::fromLatin1(key));
    if (!tip.isEmpty())
        a->setToolTip(tip);
    return a;
}

} // namespace

dlgSysLog::dlgSysLog(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("dlgSysLog"));
    setWindowTitle(QStringLiteral("系统日志"));
    // The window is destroyed when closed, which runs the destructor and clears gSysLogWindow.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(960, 560);

    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextOnly);
    sysLogButton(tbrTop, "Refresh", QStringLiteral("刷新"));
    sysLogButton(tbrTop, "Delete", QStringLiteral("删除"));
    sysLogButton(tbrTop, "Export", QStringLiteral("导出"), QStringLiteral("导出到Excel"));
    tbrTop->addSeparator();
    sysLogButton(tbrTop, "Exit", QStringLiteral("退出"));

    auto *frame = new QGroupBox(QStringLiteral("查询条件"), this);
    frame->setObjectName(QStringLiteral("frameCond"));
    auto *conditions = new QHBoxLayout(frame);
    dtpStart = new QDateTimeEdit(frame);
    dtpStart->setObjectName(QStringLiteral("dtpStart"));
    dtpStart->setCalendarPopup(true);
    dtpStart->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    dtpEnd = new QDateTimeEdit(frame);
    dtpEnd->setObjectName(QStringLiteral("dtpEnd"));
    dtpEnd->setCalendarPopup(true);
    dtpEnd->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    cmbRsCount = new QComboBox(frame);
    cmbRsCount->setObjectName(QStringLiteral("cmbRsCount"));
    // Editable so any number can be typed, while NoInsert keeps typed values out of the list; the
    // text always goes through ParseRowLimit when read.
    cmbRsCount->setEditable(true);
    cmbRsCount->setInsertPolicy(QComboBox::NoInsert);
    cmbRsCount->setMinimumWidth(80);
    auto *lblStart = new QLabel(QStringLiteral("起始日期："), frame);
    lblStart->setObjectName(QStringLiteral("lblStart"));
    conditions->addWidget(lblStart);
    conditions->addWidget(dtpStart);
    conditions->addSpacing(12);
    auto *lblEnd = new QLabel(QStringLiteral("终止日期："), frame);
    lblEnd->setObjectName(QStringLiteral("lblEnd"));
    conditions->addWidget(lblEnd);
    conditions->addWidget(dtpEnd);
    conditions->addSpacing(12);
    auto *lblCount = new QLabel(QStringLiteral("显示条数"), frame);
    lblCount->setObjectName(QStringLiteral("lblCount"));
    conditions->addWidget(lblCount);
    conditions->addWidget(cmbRsCount);
    conditions->addStretch(1);

    grdPage = new lw::ui::FlexGrid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(tbrTop);
    box->addWidget(frame);
    box->addWidget(grdPage, 1);

    // All tool bar actions go through one slot that dispatches on the action's object name.
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction *a) { tbrTop_ButtonClick(a->objectName()); });
    // Only button 2 opens the context menu. The menu is built anew on each click and released with
    // deleteLater after exec returns.
    connect(grdPage, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button != 2)
            return;
        QMenu *menu = BuildPopupMenu();
        menu->exec(QCursor::pos());
        menu->deleteLater();
    });
}

// Form_Unload checks m_loaded, so after closeEvent has already run it, the call here does nothing.
dlgSysLog::~dlgSysLog()
{
    Form_Unload();
}

dlgSysLog *dlgSysLog::current()
{
    return gSysLogWindow.data();
}

// A second call neither rebuilds nor re-queries: it brings the existing window forward and ignores
// the gridType argument.
dlgSysLog *dlgSysLog::Open(QWidget *owner, int gridType)
{
    if (gSysLogWindow) {
        mdlPerm::BringForward(gSysLogWindow);
        return gSysLogWindow;
    }
    auto *w = new dlgSysLog(owner);
    // Stored before Init and Form_Load, so current() already returns this window while it loads.
    gSysLogWindow = w;
    w->Init(gridType);
    w->Form_Load();
    w->show();
    return w;
}

void dlgSysLog::Init(int gridType)
{
    m_gridType = gridType;
    // The table is fixed; deleteRows removes rows from it.
    m_table = QStringLiteral("Sys_Log");
}

void dlgSysLog::Form_Load()
{
    // Set first, so Form_Unload saves the settings of any window that has started loading.
    m_loaded = true;
    // The saved limit falls back to 500 when the setting is missing and is normalised by
    // ParseRowLimit before it is shown.
    const int limit = mdlPerm::ParseRowLimit(mdlReg::GetRegSetting(QStringLiteral("SysLogRsCount"), 500).toString());
    cmbRsCount->setEditText(QString::number(limit));
    const mdlPerm::LogRange range = mdlPerm::DefaultLogRange(QDate::currentDate());
    dtpStart->setDateTime(range.from);
    dtpEnd->setDateTime(range.to);
    mdlGridEx::InitGrid(grdPage, m_gridType, true, 0);
    grdPage->setSelectionMode(int(lw::ui::FlexSelectionMode::ListBox));
    mdlReg::LoadFormPos(this);
    LoadSysLog();
}

void dlgSysLog::Form_Unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    mdlReg::SaveFormPos(this);
    mdlReg::SetRegSetting(QStringLiteral("SysLogRsCount"), mdlPerm::ParseRowLimit(cmbRsCount->currentText()));
}

void dlgSysLog::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QWidget::closeEvent(event);
}

bool dlgSysLog::LoadSysLog()
{
    const QDateTime from = dtpStart->dateTime();
    const QDateTime to = dtpEnd->dateTime();
    // A start later than the end is refused before any query, and the grid keeps its current rows.
    if (from > to) {
        lw::MsgBox(QStringLiteral("起始日期不能晚于终止日期！"), lw::vbExclamation);
        return false;
    }
    const int limit = mdlPerm::ParseRowLimit(cmbRsCount->currentText());
    // With no open database the load returns false without a message.
    if (!gDbAdo || !gDbAdo->IsOpen())
        return false;
    const lwdb::Engine *engine = gDbAdo->engine();
    // The limit clause comes from the engine's dialect; when there is no engine, SysLogSql gets an
    // empty clause and only the number.
    const QString sql =
        mdlPerm::SysLogSql(limit, engine ? engine->dialect().limitClause(QString::number(limit)) : QString());
    // The start and end are bound as date-time parameters.
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(sql, {from, to});
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadSysLog"), sql, gDbAdo->GetLastError());
        // On failure the grid is cut back to its fixed header rows, so old rows do not appear to
        // belong to the new range.
        grdPage->setRows(grdPage->fixedRows());
        return false;
    }
    mdlGridEx::LoadGridByRs(grdPage, rs, true, 0, false);
    // The count leaves out the fixed rows: 503 rows with 3 fixed shows 500.
    mdlSystem::ShowStatusText(QStringLiteral("系统日志：列出 %1 条记录").arg(grdPage->rows() - grdPage->fixedRows()));
    return true;
}

void dlgSysLog::deleteRows(bool fromMenu)
{
    // Menu and tool bar deletes count as separate actions for the permission check and the refusal
    // text, but they do the same work.
    const mdlPerm::LogAction action = fromMenu ? mdlPerm::LogAction::MenuDelete : mdlPerm::LogAction::ToolbarDelete;
    if (!mdlPerm::LogActionAllowed(action)) {
        lw::MsgBox(mdlPerm::LogRefusalText(action, gCurUserName), lw::vbExclamation);
        return;
    }
    // The row counts before and after GridDelFromDB give the number deleted: 120 listed and 115
    // left means 5, and the log row says 5.
    const int listed = grdPage->rows();
    mdlGridEx::GridDelFromDB(grdPage, gDbAdo, m_table, false, false, 0);
    // Rows taken out of the log leave a row of their own: who deleted how many, and when (the row's time).
    // Written whatever the AutoLog setting: the log must not lose rows unseen.
    const int deleted = listed - grdPage->rows();
    // Nothing is logged when the grid lost no rows.
    if (deleted > 0)
        mdlJxc::AddLogInfoEx(QStringLiteral("系统日志"), QStringLiteral("系统日志"), QStringLiteral("删除日志：%1条").arg(deleted), true);
}

void dlgSysLog::exportRows(bool fromMenu)
{
    const mdlPerm::LogAction action = fromMenu ? mdlPerm::LogAction::MenuExport : mdlPerm::LogAction::ToolbarExport;
    if (!mdlPerm::LogActionAllowed(action)) {
        lw::MsgBox(mdlPerm::LogRefusalText(action, gCurUserName), lw::vbExclamation);
        return;
    }
    mdlIO::ProcExport(this, grdPage, windowTitle());
}

void dlgSysLog::tbrTop_ButtonClick(const QString &key)
{
    // Keys are compared in lower case, so the constructor's names Refresh, Delete, Export and Exit
    // match; excel is also taken as export, and unknown keys do nothing.
    const QString k = key.toLower();
    try {
        if (k == QLatin1String("refresh"))
            LoadSysLog();
        else if (k == QLatin1String("delete"))
            deleteRows(false);
        else if (k == QLatin1String("export") || k == QLatin1String("excel"))
            exportRows(false);
        else if (k == QLatin1String("exit"))
            close();
    } catch (const std::exception &e) {
        // Errors only go to the error log; no message is shown.
        mdlFile::SaveErrorLog(this, QStringLiteral("tbrTop_ButtonClick"), key, QString::fromUtf8(e.what()));
    }
}

QMenu *dlgSysLog::BuildPopupMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Popup"));
    // Each entry's id is stored as action data and also captured by its lambda; the captured copy
    // is what CmdBars_Execute receives.
    const QList<std::pair<int, QString>> entries = {
        {1, QStringLiteral("删除日志")}, {2, QStringLiteral("导出日志")}, {3, QStringLiteral("显示隐藏列")}};
    for (const auto &[id, caption] : entries) {
        QAction *a = menu->addAction(caption);
        a->setData(id);
        // id = id copies the structured binding into the lambda, because before C++20 a lambda
        // cannot capture a structured binding directly.
        connect(a, &QAction::triggered, this, [this, id = id] { CmdBars_Execute(id); });
    }
    return menu;
}

void dlgSysLog::CmdBars_Execute(int id)
{
    try {
        // Ids other than 1 to 3 do nothing; column settings open modeless for the same grid and
        // grid type.
        if (id == 1)
            deleteRows(true);
        else if (id == 2)
            exportRows(true);
        else if (id == 3)
            dlgGridSet::ShowModeless(grdPage, m_gridType);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("CmdBars_Execute"), QString::number(id), QString::fromUtf8(e.what()));
    }
}
