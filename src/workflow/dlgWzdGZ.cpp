/*
 * Lists the wage sheets (GZ_GZZT) of the wage account set chosen in cmbZT (GZ_ZTB) and works in
 * two modes: mode 0 opens, adds and deletes sheets, and mode 1 closes and reopens months. A caller
 * runs Init, then Form_Load, then shows the dialog. Picking a set runs cmbZT_Click, which sets
 * mlngZTID and reloads the grid; adding, topping up and defaulting all read that ID. Opening a
 * sheet fills mlngGZZTID, mlngIsJZ, FileName and ModalResult 1, then hides the dialog. New sheets
 * and added staff get their GZ_GZDetail lines inside a transaction through InitGZZTInfo and
 * completeLines, and every failure is logged through wzdLog.
 */
#include "workflow/dlgWzdGZ.h"
#include "workflow/WageRules.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSystemDates.h"
#include "core/mdlToolBarImage.h"
#include "fields/dialogs/dlgInputDate.h"
#include "fields/mdlRptFieldKind.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridRows.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QGuiApplication>
#include <QDate>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

namespace {

// The shared dialog behind instance(). QPointer turns null once the dialog is destroyed, so the
// next call builds a new one.
QPointer<dlgWzdGZ> gWzdGZ;

// Settings key for the chosen account set. LoadComboListByTable reads it and Form_Unload writes
// the combo index under it.
const QString kSettingZT = QStringLiteral("dlgWzdGZcmbZT");

// Stores the key both as the object name, which the toolbar handler passes on to
// tbrTop_ButtonClick, and as a "Key" property.
QAction *wzdButton(QToolBar *bar, const char *key, const QString &caption)
{
    QAction *a = bar->addAction(caption);
    a->setObjectName(QString::fromLatin1(key));
    a->setProperty("Key", QString::fromLatin1(key));
    return a;
}

// The wage-line columns a new sheet never takes from the default sheet (upper case).
const QSet<QString> &wzdExcludedColumns()
{
    // A function-local static, built once on first use. InitGZZTInfo compares upper-cased column
    // names against it, so the entries are kept in upper case.
    static const QSet<QString> names = {
        QStringLiteral("SJ"), QStringLiteral("SUM"), QStringLiteral("GZYEAR"), QStringLiteral("GZDAYS"),
        QStringLiteral("QQDAYS"), QStringLiteral("GZMONTH"), QStringLiteral("GZYEARMONTH"), QStringLiteral("ZTID"),
        QStringLiteral("ISJZ"), QStringLiteral("ISDFT"), QStringLiteral("ID"), QStringLiteral("OBJID"),
        QStringLiteral("ORDERNO"), QStringLiteral("EMPID"), QStringLiteral("CURMONTXDAYS"), QStringLiteral("CURMONQJDAYS"),
        QStringLiteral("CQDAYS"), QStringLiteral("CURMONJBDAYS"), QStringLiteral("DAYGZ"), QStringLiteral("YFGZ"),
        QStringLiteral("FLAGF"), QStringLiteral("MARKF"), QStringLiteral("WORKYEARS"),
    };
    return names;
}

// Every log entry of this dialog goes under the form name "dlgWzdGZ". The procedure argument only
// labels where the failure happened.
void wzdLog(const QString &procedure, const QString &context, const QString &why)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgWzdGZ"), procedure, context, why);
}

// Sets the optional reason and returns false, so a caller can write "return wzdFail(why, text)" in
// one step.
bool wzdFail(QString *why, const QString &text)
{
    if (why)
        *why = text;
    return false;
}

} // namespace

// Builds the toolbar with seven keyed actions, the account-set row and the sheet grid, then wires
// the grid. Form_Load later decides which actions are visible.
dlgWzdGZ::dlgWzdGZ(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgWzdGZ"));
    setWindowTitle(QStringLiteral("打开"));
    resize(760, 460);

    tbrTop = new QToolBar(this);
    tbrTop->setObjectName(QStringLiteral("tbrTop"));
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    wzdButton(tbrTop, "OK", QStringLiteral("打开"));
    wzdButton(tbrTop, "Cancel", QStringLiteral("取消"));
    wzdButton(tbrTop, "Add", QStringLiteral("新建"));
    wzdButton(tbrTop, "Delete", QStringLiteral("删除"));
    wzdButton(tbrTop, "Audit", QStringLiteral("结账"));
    wzdButton(tbrTop, "UnAudit", QStringLiteral("反结账"));
    // The month-end window is modeless and has no 取消: this is its way out.
    wzdButton(tbrTop, "Exit", QStringLiteral("退出"));

    cmbZT = new QComboBox(this);
    cmbZT->setObjectName(QStringLiteral("cmbZT"));
    cmbZT->setMinimumWidth(220);
    auto *row = new QHBoxLayout;
    auto *lblGZ = new QLabel(QStringLiteral("请选择工资帐套"), this);
    lblGZ->setObjectName(QStringLiteral("lblGZ"));
    row->addWidget(lblGZ);
    row->addWidget(cmbZT);
    row->addStretch(1);

    grdPage = new lw::ui::FlexGrid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));

    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(tbrTop);
    box->addLayout(row);
    box->addWidget(grdPage, 1);

    // The object name is the key set in wzdButton, so tbrTop_ButtonClick dispatches on "OK",
    // "Add", "Audit" and the other keys.
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction *a) { tbrTop_ButtonClick(a->objectName()); });
    // Every column except QQDays cancels its edit, which leaves full-days as the only editable
    // cell.
    connect(grdPage, &lw::ui::FlexGrid::beforeEdit, this, [this](int, int c, bool *cancel) {
        *cancel = grdPage->colKey(c) != QLatin1String("QQDays");
    });
    // ValidateQQDays already writes the value to GZ_GZZT. An edit it refuses, or a save that
    // fails, is cancelled and the cell keeps its old text.
    connect(grdPage, &lw::ui::FlexGrid::validateEdit, this, [this](int r, int, bool *cancel) {
        *cancel = !ValidateQQDays(r, grdPage->editText());
    });
    // A double click opens the sheet only in open mode. In month-end mode it does nothing.
    connect(grdPage, &lw::ui::FlexGrid::dblClick, this, [this] {
        if (m_mode == 0)
            ProcOpenFile();
    });
    // Button code 2 opens the menu from ShowPopupMenu(0). The chosen action's data is the command
    // ID for CmdBars_Execute. A new menu is built on each click, so each one is released
    // afterwards.
    connect(grdPage, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button != 2)
            return;
        QMenu *menu = ShowPopupMenu(0);
        if (QAction *chosen = menu->exec(QCursor::pos()))
            CmdBars_Execute(chosen->data().toInt());
        menu->deleteLater();
    });
    // addSheet gets year and month through this callable. It returns false when the date dialog is
    // not confirmed. Text with no leading number becomes 0, and a year of 0 fails the year check
    // in addSheet.
    askYearMonth = [this](int *year, int *month) {
        lwfields::dlgInputDate d(this);
        d.Init();
        d.exec();
        if (d.Modal != 1)
            return false;
        *year = lwconv::leadingLongOrZero(d.mlngYear);
        *month = lwconv::leadingLongOrZero(d.mlngMonth);
        return true;
    };
}

// Form_Unload is guarded by m_loaded, so settings already stored by closeEvent are not written a
// second time here.
dlgWzdGZ::~dlgWzdGZ()
{
    Form_Unload();
}

// Only the first call creates the dialog with owner as its parent. Later calls return the same
// dialog and ignore owner.
dlgWzdGZ *dlgWzdGZ::instance(QWidget *owner)
{
    if (!gWzdGZ)
        gWzdGZ = new dlgWzdGZ(owner);
    return gWzdGZ.data();
}

// Only "Init" is a known setup call, and its first argument is the mode. The last Init wins, and
// with no Init the mode is 0. Any other member records a failure text. With stopOnFailure the
// first such text is returned before anything is shown. Otherwise the dialog is still shown and
// the last failure text is returned.
QString dlgWzdGZ::OpenFromRequest(const lwcore::WindowRequest &request)
{
    dlgWzdGZ *d = instance(QApplication::activeWindow());
    QString failure;
    int mode = 0;
    for (const lwcore::SetupCall &call : request.calls) {
        if (call.member == QLatin1String("Init"))
            mode = call.args.value(0).toInt();
        else
            failure = call.member + QStringLiteral(": not a member of this window");
        if (!failure.isEmpty() && request.stopOnFailure)
            return failure;
    }
    // A showing in another mode starts from a fresh list.
    if (d->isVisible() && d->mode() != mode)
        d->Form_Unload();
    // Results are reset on every showing, so a cancelled showing never leaves an earlier sheet ID
    // behind.
    d->Init(mode);
    // A hidden dialog (for example one hidden by ProcOpenFile) is always reloaded. A visible,
    // loaded dialog in the same mode keeps its grid and selection.
    if (!d->isVisible() || !d->m_loaded)
        d->Form_Load();
    if (request.modal) {
        // exec returns when ProcOpenFile hides the dialog or when it is closed.
        d->exec();
    } else {
        d->setModal(false);
        d->show();
        // The off-screen platform (tests) cannot raise windows and says so.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
            d->raise();
            d->activateWindow();
        }
    }
    return failure;
}

// Uses its own dialog on the stack instead of the shared one, in mode 0. Returns the opened
// sheet's ID, or 0 when the user cancels or closes. The destructor stores the placement through
// Form_Unload.
int dlgWzdGZ::OpenMonth(QWidget *owner)
{
    dlgWzdGZ d(owner);
    d.Init(0);
    d.Form_Load();
    d.exec();
    return d.ModalResult == 1 ? d.mlngGZZTID : 0;
}

// Resets only the results. The grid, the chosen set and mlngZTID stay as they are until Form_Load
// or cmbZT_Click.
void dlgWzdGZ::Init(int mode)
{
    m_mode = mode;
    ModalResult = 0;
    FileName.clear();
    mlngGZZTID = 0;
    mlngIsJZ = 0;
}

// The title follows the mode. A failing InitGrid is logged and loading goes on. Mode 0 shows OK,
// Cancel, Add and Delete. Mode 1 shows Audit, UnAudit and Exit. Any other mode hides every action.
void dlgWzdGZ::Form_Load()
{
    setWindowTitle(m_mode == 1 ? QStringLiteral("月末处理") : QStringLiteral("打开"));
    try {
        mdlGridEx::InitGrid(grdPage, kGridType, true, 0);
        grdPage->setEditable(1);
        grdPage->setSelectionMode(1);
    } catch (const std::exception &e) {
        wzdLog(QStringLiteral("Form_Load"), QStringLiteral("InitGrid"), QString::fromUtf8(e.what()));
    }
    mdlReg::LoadFormPos(this);
    for (QAction *a : tbrTop->actions()) {
        const QString key = a->objectName();
        const bool openMode = key == QLatin1String("OK") || key == QLatin1String("Cancel") || key == QLatin1String("Add")
            || key == QLatin1String("Delete");
        a->setVisible(m_mode == 0 ? openMode : m_mode == 1 && !openMode);
    }
    mdlSystem::InitToolBarImage(tbrTop);
    // Drops the old combo connection first. Otherwise clearing and refilling would call
    // cmbZT_Click for each index change, and every reload would add another connection.
    disconnect(cmbZT, nullptr, this, nullptr);
    cmbZT->clear();
    lwlists::LoadComboListByTable(cmbZT, gDbAdo, QStringLiteral("GZ_ZTB"), QStringLiteral("Name"), kSettingZT, true);
    connect(cmbZT, &QComboBox::currentIndexChanged, this, [this] { cmbZT_Click(); });
    // Called once by hand because the connection was not yet in place while the list and the saved
    // choice were restored.
    cmbZT_Click();
    m_loaded = true;
}

// Clears m_loaded before storing, so the second of closeEvent and the destructor does nothing. The
// combo index, not the set's ID, is what gets stored.
void dlgWzdGZ::Form_Unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    try {
        mdlGridEx::SaveGridColWidth(grdPage, kGridType);
    } catch (const std::exception &e) {
        wzdLog(QStringLiteral("Form_Unload"), QStringLiteral("SaveGridColWidth"), QString::fromUtf8(e.what()));
    }
    mdlReg::SaveFormPos(this);
    mdlReg::SetRegSetting(kSettingZT, cmbZT->currentIndex());
}

// Settings are stored before the base class handles the close. hide() in ProcOpenFile does not
// pass through here.
void dlgWzdGZ::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

// The set ID comes from the item data and is 0 when nothing is chosen. The grid is cut back to its
// fixed rows first, so a missing set or a failed read leaves it empty. Sheets arrive ordered by
// year, month and ID, so the last row selected is the latest month.
void dlgWzdGZ::cmbZT_Click()
{
    mlngZTID = cmbZT->currentIndex() < 0 ? 0 : cmbZT->currentData().toInt();
    grdPage->setRows(grdPage->fixedRows());
    if (!gDbAdo || mlngZTID <= 0)
        return;
    const QString sql = QStringLiteral("Select * From GZ_GZZT Where ZTID=? Order By GZYear, GZMonth, ID");
    const auto rs = gDbAdo->OpenRsParams(sql, {mlngZTID});
    if (!rs) {
        wzdLog(QStringLiteral("Form_Load"), sql, gDbAdo->GetLastError());
        return;
    }
    mdlGridEx::LoadGridByRs(grdPage, rs, true, 0, false);
    if (grdPage->rows() > grdPage->fixedRows())
        grdPage->setRow(grdPage->rows() - 1);
}

// Returns 0 when the current row is a header or out of range, or when there is no ID column.
// Callers treat 0 as "no sheet chosen".
int dlgWzdGZ::currentSheetId() const
{
    const int r = grdPage->row();
    const int c = grdPage->colIndex(u"ID");
    if (r < grdPage->fixedRows() || r >= grdPage->rows() || c < 0)
        return 0;
    return lwconv::leadingLongOrZero(grdPage->textMatrix(r, c));
}

// Reloads the list, then moves to and scrolls to the row whose ID matches. When no row matches,
// the selection stays on the last row chosen by cmbZT_Click.
void dlgWzdGZ::reloadKeepingSheet(int sheetId)
{
    cmbZT_Click();
    const int c = grdPage->colIndex(u"ID");
    for (int r = grdPage->fixedRows(); c >= 0 && r < grdPage->rows(); ++r)
        if (lwconv::leadingLongOrZero(grdPage->textMatrix(r, c)) == sheetId) {
            grdPage->setRow(r);
            grdPage->showCell(r, c);
            return;
        }
}

// Counts the set's staff and the sheet's lines, joined to RS_Employee so rows of vanished
// employees do not count. It reads the sheet, offers to top up missing staff, then publishes the
// results and hides. The lines query runs only when the staff query succeeded, which tells the log
// which statement failed.
bool dlgWzdGZ::ProcOpenFile()
{
    const int sheetId = currentSheetId();
    if (sheetId <= 0) {
        lw::MsgBox(QStringLiteral("请选定要打开的帐套！"), lw::vbExclamation);
        return false;
    }
    if (!gDbAdo)
        return false;
    const int r = grdPage->row();
    const int jzCol = grdPage->colIndex(u"IsJZ");
    const int nameCol = grdPage->colIndex(u"Name");
    // Stray lines of no sheet go first.
    if (!gDbAdo->ExecParams(QStringLiteral("Delete From GZ_GZDetail Where ID=?"), {0}))
        wzdLog(QStringLiteral("ProcOpenFile"), QStringLiteral("Delete From GZ_GZDetail Where ID=0"), gDbAdo->GetLastError());
    const QString staffSql = QStringLiteral("Select Count(*) From RS_Employee Inner Join GZ_ZTRYB On RS_Employee.ID=GZ_ZTRYB.EmpID "
                                            "Where GZ_ZTRYB.ZTID=?");
    const QString linesSql = QStringLiteral("Select Count(*) From RS_Employee Inner Join GZ_GZDetail On RS_Employee.ID=GZ_GZDetail.EmpID "
                                            "Where GZ_GZDetail.ObjID=?");
    const auto staff = gDbAdo->OpenRsParams(staffSql, {mlngZTID});
    const auto lines = staff ? gDbAdo->OpenRsParams(linesSql, {sheetId}) : nullptr;
    if (!staff || !lines) {
        const QString why = gDbAdo->GetLastError();
        wzdLog(QStringLiteral("ProcOpenFile"), staff ? linesSql : staffSql, why);
        lw::MsgBox(QStringLiteral("工资表未能打开：") + why, lw::vbExclamation);
        return false;
    }
    const int staffCount = lwconv::leadingLongOrZero(staff->Fields(0).Text());
    const int lineCount = lwconv::leadingLongOrZero(lines->Fields(0).Text());
    // A closed month opens as it is: it takes no staff until it is reopened.
    QString readWhy;
    // A failed read with no reason text is taken to mean the sheet row no longer exists.
    const std::optional<lwwages::WageSheet> sheet = lwwages::ReadWageSheet(*gDbAdo, sheetId, &readWhy);
    if (!sheet) {
        lw::MsgBox(QStringLiteral("工资表未能打开：")
                       + (readWhy.isEmpty() ? QStringLiteral("工资表已被删除") : readWhy),
                   lw::vbExclamation);
        return false;
    }
    // With 12 staff and 10 lines on an open sheet, the user is asked about adding the missing 2.
    // Answering No still opens the sheet. A closed sheet is never topped up.
    if (lineCount < staffCount && !sheet->closed
        && lw::MsgBox(QStringLiteral("帐套的员工数[%1]大于工资表的员工数[%2]，是否把那些员工加入到工资表中？")
                          .arg(staffCount)
                          .arg(lineCount),
                      lw::vbYesNo | lw::vbQuestion)
            == lw::vbYes) {
        QString why;
        if (!topUpStaff(sheetId, mlngZTID, staffCount - lineCount, &why)) {
            lw::MsgBox(QStringLiteral("员工未能加入工资表：") + why, lw::vbExclamation);
            return false;
        }
    }
    // Name and close state come from the row captured before the message boxes. hide() rather than
    // close() ends exec while the results stay readable for the caller.
    mlngGZZTID = sheetId;
    mlngIsJZ = jzCol < 0 ? 0 : lwconv::leadingLongOrZero(grdPage->textMatrix(r, jzCol));
    FileName = nameCol < 0 ? QString() : grdPage->textMatrix(r, nameCol);
    ModalResult = 1;
    hide();
    return true;
}

// Picks, in GZ_ZTRYB order, the set's staff who have no line in the sheet. The missing count is
// not used. A block of IDs is reserved in one call, so line i gets first+i. completeLines then
// fills only lines with ID >= first. Any failure skips the commit, and last names the statement to
// log.
bool dlgWzdGZ::topUpStaff(int sheetId, int setId, int missing, QString *why)
{
    Q_UNUSED(missing)
    const QString pick = QStringLiteral("Select Z.EmpID From GZ_ZTRYB As Z Where Z.ZTID=? And Not Exists "
                                        "(Select G.ID From GZ_GZDetail As G Where G.ObjID=? And G.EmpID=Z.EmpID) Order By Z.ID");
    const QString insert = QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID) Values (?, ?, ?)");
    QString last = pick;
    bool ok = false;
    {
        DbTransaction tx(*gDbAdo);
        const auto rs = tx.ok() ? gDbAdo->OpenRsParams(pick, {setId, sheetId}) : nullptr;
        QList<int> emps;
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            emps << lwconv::leadingLongOrZero(rs->Fields(0).Text());
        ok = bool(rs);
        if (ok && !emps.isEmpty()) {
            last = insert;
            const qint64 first = gDbAdo->NextId(QStringLiteral("GZ_GZDetail"), QStringLiteral("ID"), int(emps.size()));
            ok = first > 0;
            for (int i = 0; ok && i < emps.size(); ++i)
                ok = gDbAdo->ExecParams(insert, {first + i, sheetId, emps[i]});
            ok = ok && completeLines(sheetId, setId, first, &last);
        }
        ok = ok && tx.commit();
    }
    if (!ok) {
        const QString reason = gDbAdo->GetLastError();
        wzdLog(QStringLiteral("ProcOpenFile"), last, reason);
        return wzdFail(why, reason);
    }
    return true;
}

// Operation 2 adds a sheet and 4 deletes the chosen sheets. Any other code does nothing and
// returns false. Exceptions are logged and also return false.
bool dlgWzdGZ::ProcAddDelSheet(int operation)
{
    try {
        if (operation == 2)
            return addSheet();
        if (operation == 4)
            return deleteSheets();
    } catch (const std::exception &e) {
        wzdLog(QStringLiteral("ProcOpenFile"), QString::number(operation), QString::fromUtf8(e.what()));
    }
    return false;
}

// Needs a chosen set and a confirmed year and month, and refuses a month the set already has. For
// month 7 of year Y, the name is "Y年7月", the Code "Y07" (the month is padded to two digits) and
// the OrderNo Y*100+7. The insert and InitGZZTInfo share one transaction. On success a grid row is
// appended instead of reloading the list.
bool dlgWzdGZ::addSheet()
{
    if (!gDbAdo)
        return false;
    if (mlngZTID <= 0) {
        lw::MsgBox(QStringLiteral("请先选择工资帐套！"), lw::vbExclamation);
        return false;
    }
    int year = 0, month = 0;
    if (!askYearMonth || !askYearMonth(&year, &month))
        return false;
    const int days = mdlSystem::GetDaysOfMonth(year, month);
    if (year < 1 || days == 0) {
        lw::MsgBox(QStringLiteral("年份或月份不正确，请重新输入!"), lw::vbExclamation);
        return false;
    }
    const QString name = QString::number(year) + QStringLiteral("年") + QString::number(month) + QStringLiteral("月");
    const QString existsSql = QStringLiteral("Select Count(*) From GZ_GZZT Where ZTID=? And GZYear=? And GZMonth=?");
    const auto exists = gDbAdo->OpenRsParams(existsSql, {mlngZTID, year, month});
    if (!exists) {
        wzdLog(QStringLiteral("ProcOpenFile"), existsSql, gDbAdo->GetLastError());
        lw::MsgBox(QStringLiteral("工资帐套未能建立：") + gDbAdo->GetLastError(), lw::vbExclamation);
        return false;
    }
    if (lwconv::leadingLongOrZero(exists->Fields(0).Text()) > 0) {
        lw::MsgBox(QStringLiteral("帐套") + name + QStringLiteral(" 已经存在,请重新输入!"), lw::vbExclamation);
        return false;
    }
    // The wage list shows the sheets as its group tree, in month order, so a sheet carries a group's columns too.
    const QString insert = QStringLiteral("Insert Into GZ_GZZT (ID, ZTID, Name, GZDate, GZYear, GZMonth, GZDays, ParentID, Code, OrderNo) "
                                          "Values (?, ?, ?, ?, ?, ?, ?, 0, ?, ?)");
    const QDate today = QDate::currentDate();
    qint64 id = 0;
    QString why;
    bool ok = false;
    {
        DbTransaction tx(*gDbAdo);
        if (tx.ok()) {
            id = gDbAdo->NextId(QStringLiteral("GZ_GZZT"));
            ok = id > 0 && gDbAdo->ExecParams(insert, {id, mlngZTID, name, today, year, month, days,
                                                         QStringLiteral("%1%2").arg(year).arg(month, 2, 10, QLatin1Char('0')),
                                                         year * 100 + month});
            // Takes the reason right away, because InitGZZTInfo and the commit below are skipped
            // once ok is false.
            if (!ok)
                why = gDbAdo->GetLastError();
            ok = ok && InitGZZTInfo(int(id), mlngZTID, &why);
            ok = ok && tx.commit();
        }
        // A failed commit, or a transaction that never started, leaves why empty, so the
        // database's last error is used.
        if (!ok && why.isEmpty())
            why = gDbAdo->GetLastError();
    }
    if (!ok) {
        wzdLog(QStringLiteral("ProcOpenFile"), insert, why);
        lw::MsgBox(QStringLiteral("工资帐套未能建立：") + why, lw::vbExclamation);
        return false;
    }
    const int r = mdlGridEx::GridAddRow(grdPage, true);
    // Fills only the columns the grid really has. A missing column is skipped quietly.
    const auto put = [this, r](const char16_t *key, const QVariant &value) {
        const int c = grdPage->colIndex(QStringView(key));
        if (c >= 0)
            grdPage->setCellValue(r, c, value);
    };
    put(u"ID", id);
    put(u"ZTID", mlngZTID);
    put(u"Name", name);
    put(u"GZDate", today);
    put(u"GZYear", year);
    put(u"GZMonth", month);
    put(u"GZDays", days);
    return true;
}

// Refuses a closed sheet. It then deletes the sheet's lines and inserts one line per set member in
// GZ_ZTRYB order with a reserved ID block. When the set has a default sheet other than this one
// (the lowest ID if several), each employee's numeric amounts are copied from his line there. With
// no staff, only the delete is committed.
bool dlgWzdGZ::InitGZZTInfo(int sheetId, int setId, QString *why)
{
    if (!gDbAdo)
        return wzdFail(why, QStringLiteral("没有打开的帐套"));
    // A closed month keeps its lines.
    if (const QString closed = lwwages::ClosedMonthRefusal(*gDbAdo, QLatin1String(lwwages::kWageLineTable),
                                                           QList<int>(), {sheetId});
        !closed.isEmpty())
        return wzdFail(why, closed);
    const QString staffSql = QStringLiteral("Select EmpID From GZ_ZTRYB Where ZTID=? Order By ID");
    const QString insert = QStringLiteral("Insert Into GZ_GZDetail (ID, ObjID, EmpID) Values (?, ?, ?)");
    const QString dftSql = QStringLiteral("Select ID From GZ_GZZT Where ZTID=? And IsDft=1 And ID<>? Order By ID");
    QString last = QStringLiteral("Delete From GZ_GZDetail Where ObjID=?");
    bool ok = false;
    {
        DbTransaction tx(*gDbAdo);
        ok = tx.ok() && gDbAdo->ExecParams(last, {sheetId});
        QList<int> emps;
        if (ok) {
            last = staffSql;
            const auto rs = gDbAdo->OpenRsParams(staffSql, {setId});
            ok = bool(rs);
            for (; rs && !rs->IsEOF(); rs->MoveNext())
                emps << lwconv::leadingLongOrZero(rs->Fields(0).Text());
        }
        qint64 first = 0;
        if (ok && !emps.isEmpty()) {
            last = insert;
            first = gDbAdo->NextId(QStringLiteral("GZ_GZDetail"), QStringLiteral("ID"), int(emps.size()));
            ok = first > 0;
            for (int i = 0; ok && i < emps.size(); ++i)
                ok = gDbAdo->ExecParams(insert, {first + i, sheetId, emps[i]});
        }
        int dft = 0;
        if (ok && !emps.isEmpty()) {
            last = dftSql;
            const auto rs = gDbAdo->OpenRsParams(dftSql, {setId, sheetId});
            ok = bool(rs);
            if (rs && !rs->IsEOF())
                dft = lwconv::leadingLongOrZero(rs->Fields(0).Text());
        }
        if (ok && dft > 0) {
            // Each employee's new line takes the fixed amounts of his line in the default sheet, in one
            // statement over the numeric columns of the wage lines.
            last = QStringLiteral("Select * From GZ_GZDetail Where ID=-1");
            // The query is used only for its field list. No line is expected to have ID -1.
            const auto shape = gDbAdo->OpenRs(last);
            ok = bool(shape);
            QStringList sets;
            for (int c = 0; shape && c < shape->FieldCount(); ++c) {
                const QString column = shape->Fields(c).Name();
                // Only fields of kind 1 are copied, minus the excluded columns. Nz turns an empty
                // amount in the default sheet into 0. Employees with no line in the default sheet
                // keep the values their insert left.
                if (mdlRpt::GetFieldKind(shape->Fields(c).Type()) == 1 && !wzdExcludedColumns().contains(column.toUpper()))
                    sets << QStringLiteral("N.%1=Nz(D.%1,0)").arg(column);
            }
            if (ok && !sets.isEmpty()) {
                last = QStringLiteral("Update GZ_GZDetail AS N Inner Join GZ_GZDetail AS D On D.EmpID=N.EmpID Set ")
                    + sets.join(QStringLiteral(", ")) + QStringLiteral(" Where N.ObjID=? And D.ObjID=?");
                ok = gDbAdo->ExecParams(last, {sheetId, dft});
            }
        }
        ok = ok && (emps.isEmpty() || completeLines(sheetId, setId, first, &last));
        ok = ok && tx.commit();
    }
    if (!ok) {
        const QString reason = gDbAdo->GetLastError();
        wzdLog(QStringLiteral("InitGZZTInfo"), last, reason);
        return wzdFail(why, reason);
    }
    return true;
}

// Finishes lines of the sheet with ID >= fromId. It copies the sheet's set, date, year, month,
// year*100+month, days and full days onto them and clears IsJZ and IsDft. When the sheet row is
// missing, that step is skipped. It then adds employee details and stores the gross, deduction and
// net totals. On failure *last names the failing step.
bool dlgWzdGZ::completeLines(int sheetId, int setId, qint64 fromId, QString *last)
{
    *last = QStringLiteral("Select GZDate, GZYear, GZMonth, GZDays, QQDays From GZ_GZZT Where ID=?");
    const auto sheet = gDbAdo->OpenRsParams(*last, {sheetId});
    if (!sheet)
        return false;
    if (!sheet->IsEOF()) {
        const int year = lwconv::leadingLongOrZero(sheet->Fields(1).Text());
        const int month = lwconv::leadingLongOrZero(sheet->Fields(2).Text());
        *last = QStringLiteral(
            "Update GZ_GZDetail Set ZTID=?, GZDate=?, GZYear=?, GZMonth=?, GZYearMonth=?, GZDays=?, QQDays=?, "
            "IsJZ=0, IsDft=0 Where ObjID=? And ID>=?");
        if (!gDbAdo->ExecParams(*last,
                                {setId, sheet->Fields(0).Value(), year, month, year * 100 + month,
                                 sheet->Fields(3).Value(), sheet->Fields(4).Value(), sheetId, fromId}))
            return false;
    }
    // The list shows each line under its employee's code, name and department as they are when the month starts.
    const auto employee = [](const char *column) {
        return QStringLiteral("(Select E.%1 From RS_Employee As E Where E.ID=GZ_GZDetail.EmpID)")
            .arg(QLatin1String(column));
    };
    *last = QStringLiteral("Update GZ_GZDetail Set EmpCode=%1, EmpMan=%2, Department=%3 Where ObjID=? And ID>=?")
                .arg(employee("Code"), employee("Name"), employee("DepartMent"));
    if (!gDbAdo->ExecParams(*last, {sheetId, fromId}))
        return false;
    QString why;
    // Totals follow the set's wage items. A failure here leaves *last at the employee update.
    const auto items = lwwages::ReadWageItems(*gDbAdo, setId, &why);
    if (!items)
        return false;
    *last = QStringLiteral("Select * From GZ_GZDetail Where ObjID=? And ID>=?");
    const auto lines = gDbAdo->OpenRsParams(*last, {sheetId, fromId});
    if (!lines)
        return false;
    QList<QVariantList> totals;
    for (; !lines->IsEOF(); lines->MoveNext()) {
        // An item code with no matching field, or text with no leading number, counts as 0.
        const lwwages::WageTotals t = lwwages::ComputeWageTotals(*items, [&lines](const QString &code) {
            return lines->HasField(code) ? lwconv::leadingNumber(lines->Value(code).toString()) : 0.0;
        });
        // All lines are read and their totals kept before any update runs. Gross goes to YFGZ,
        // deductions to Sum and net to SJ, keyed by line ID.
        totals.append({t.gross, t.deductions, t.net, lines->Value(QStringLiteral("ID"))});
    }
    *last = QStringLiteral("Update GZ_GZDetail Set YFGZ=?, Sum=?, SJ=? Where ID=?");
    for (const QVariantList &t : std::as_const(totals))
        if (!gDbAdo->ExecParams(*last, t))
            return false;
    return true;
}

// Needs a current sheet. When nothing is selected, the current row is marked. Closed months are
// refused before ShowDelMsg asks and returns the rows to delete. Rows without a positive ID are
// skipped.
bool dlgWzdGZ::deleteSheets()
{
    if (!gDbAdo)
        return false;
    if (currentSheetId() <= 0) {
        lw::MsgBox(QStringLiteral("请选定要删除的帐套！"), lw::vbExclamation);
        return false;
    }
    // The current row counts as chosen when nothing else is.
    if (grdPage->selectedRows() == 0)
        grdPage->setIsSelected(grdPage->row(), true);
    const int idCol = grdPage->colIndex(u"ID");
    // A closed month is told before the question (the unit of work below checks again).
    QList<int> chosen;
    for (int i = 0; i < grdPage->selectedRows(); ++i)
        chosen << lwconv::leadingLongOrZero(grdPage->textMatrix(grdPage->selectedRow(i), idCol));
    if (const QString closed = lwwages::ClosedMonthRefusal(*gDbAdo, QLatin1String(lwwages::kWageLineTable),
                                                           QList<int>(), chosen);
        !closed.isEmpty()) {
        lw::MsgBox(closed, lw::vbExclamation);
        return false;
    }
    QString caption;
    QList<int> rows;
    if (!mdlGridEx::ShowDelMsg(grdPage, caption, 0, rows))
        return false;
    QList<int> ids;
    for (int r : rows)
        if (const int id = lwconv::leadingLongOrZero(grdPage->textMatrix(r, idCol)); id > 0)
            ids << id;
    const QString lines = QStringLiteral("Delete From GZ_GZDetail Where ObjID=?");
    const QString sheets = QStringLiteral("Delete From GZ_GZZT Where ID=?");
    bool ok = false;
    {
        // Each sheet loses its lines and then its own row. A failure at any step skips the commit.
        DbTransaction tx(*gDbAdo);
        ok = tx.ok();
        // A closed month and its lines stay: nothing of the chosen sheets is deleted.
        if (const QString closed = ok
                ? lwwages::ClosedMonthRefusal(*gDbAdo, QLatin1String(lwwages::kWageLineTable), QList<int>(), ids)
                : QString();
            !closed.isEmpty()) {
            tx.rollback();
            lw::MsgBox(closed, lw::vbExclamation);
            return false;
        }
        for (int i = 0; ok && i < ids.size(); ++i)
            ok = gDbAdo->ExecParams(lines, {ids[i]}) && gDbAdo->ExecParams(sheets, {ids[i]});
        ok = ok && tx.commit();
    }
    if (!ok) {
        const QString why = gDbAdo->GetLastError();
        wzdLog(QStringLiteral("ProcOpenFile"), sheets, why);
        lw::MsgBox(QStringLiteral("工资帐套未能删除：") + why, lw::vbExclamation);
        return false;
    }
    // Rows are removed from the highest index down. With rows 2 and 5, removing 5 first leaves row
    // 2 where it was.
    std::sort(rows.begin(), rows.end(), std::greater<int>());
    for (int r : rows)
        grdPage->removeItem(r);
    return true;
}

// Returns whether the edit may stand. Unchanged text (after trimming) passes without a write.
// Otherwise the sheet is read again, a closed sheet is refused, and FullDaysRefusal checks the
// text against the sheet's days. Empty text stores null and any other text its integer.
bool dlgWzdGZ::ValidateQQDays(int row, const QString &text)
{
    const int c = grdPage->colIndex(u"QQDays");
    const int idCol = grdPage->colIndex(u"ID");
    // A missing column, a header row or no database refuses the edit, which cancels it.
    if (c < 0 || idCol < 0 || row < grdPage->fixedRows() || !gDbAdo)
        return false;
    const QString typed = text.trimmed();
    if (typed == grdPage->textMatrix(row, c).trimmed())
        return true;
    const int id = lwconv::leadingLongOrZero(grdPage->textMatrix(row, idCol));
    // The sheet as stored now: another desk may have closed it since the list was read.
    QString readWhy;
    const std::optional<lwwages::WageSheet> sheet = lwwages::ReadWageSheet(*gDbAdo, id, &readWhy);
    if (!sheet) {
        lw::MsgBox(QStringLiteral("全勤天数未能保存：") + (readWhy.isEmpty() ? QStringLiteral("工资表已被删除") : readWhy), lw::vbExclamation);
        return false;
    }
    if (sheet->closed) {
        lw::MsgBox(lwwages::ClosedSheetText(*sheet), lw::vbExclamation);
        return false;
    }
    if (const QString why = lwwages::FullDaysRefusal(typed, sheet->days); !why.isEmpty()) {
        lw::MsgBox(why, lw::vbExclamation);
        return false;
    }
    const int days = typed.toInt();
    const QString sql = QStringLiteral("Update GZ_GZZT Set QQDays=? Where ID=?");
    if (!gDbAdo->ExecParams(sql, {typed.isEmpty() ? QVariant() : QVariant(days), id})) {
        const QString why = gDbAdo->GetLastError();
        wzdLog(QStringLiteral("grdPage_ValidateEdit"), sql, why);
        lw::MsgBox(QStringLiteral("全勤天数未能保存：") + why, lw::vbExclamation);
        return false;
    }
    return true;
}

// Audit passes 1 and UnAudit passes 0, with no question asked. The grid cell changes only after
// the database update succeeds.
bool dlgWzdGZ::SetMonthClosed(int closed)
{
    const int id = currentSheetId();
    if (id <= 0) {
        lw::MsgBox(QStringLiteral("请选定要处理的帐套！"), lw::vbExclamation);
        return false;
    }
    const QString sql = QStringLiteral("Update GZ_GZZT Set IsJZ=? Where ID=?");
    if (!gDbAdo || !gDbAdo->ExecParams(sql, {closed, id})) {
        const QString why = gDbAdo ? gDbAdo->GetLastError() : QString();
        wzdLog(QStringLiteral("tbrTop_ButtonClick"), sql, why);
        lw::MsgBox((closed ? QStringLiteral("结账未能完成：") : QStringLiteral("反结账未能完成：")) + why, lw::vbExclamation);
        return false;
    }
    const int c = grdPage->colIndex(u"IsJZ");
    if (c >= 0)
        grdPage->setCellValue(grdPage->row(), c, closed);
    return true;
}

// Making a sheet the default first clears every default flag in the chosen set, in the same
// transaction, so this path leaves at most one default per set. Clearing only unmarks this sheet.
// The reload shows the new flags and keeps the selection on this sheet.
bool dlgWzdGZ::SetDefaultSheet(bool isDefault)
{
    const int id = currentSheetId();
    if (id <= 0) {
        lw::MsgBox(QStringLiteral("请选定要处理的帐套！"), lw::vbExclamation);
        return false;
    }
    if (!gDbAdo)
        return false;
    const QString clearAll = QStringLiteral("Update GZ_GZZT Set IsDft=0 Where ZTID=? And IsDft=1");
    const QString mark = QStringLiteral("Update GZ_GZZT Set IsDft=? Where ID=?");
    bool ok = false;
    {
        DbTransaction tx(*gDbAdo);
        ok = tx.ok() && (!isDefault || gDbAdo->ExecParams(clearAll, {mlngZTID}))
            && gDbAdo->ExecParams(mark, {isDefault ? 1 : 0, id});
        ok = ok && tx.commit();
    }
    if (!ok) {
        const QString why = gDbAdo->GetLastError();
        wzdLog(QStringLiteral("ShowPopupMenu"), mark, why);
        lw::MsgBox(QStringLiteral("缺省帐套未能设置：") + why, lw::vbExclamation);
        return false;
    }
    reloadKeepingSheet(id);
    return true;
}

void dlgWzdGZ::tbrTop_ButtonClick(const QString &key)
{
    // Keys are compared in lower case, and "del" is accepted as well as "delete". Unknown keys do
    // nothing.
    const QString k = key.toLower();
    try {
        if (k == QLatin1String("ok"))
            ProcOpenFile();
        else if (k == QLatin1String("cancel") || k == QLatin1String("exit"))
            close();
        else if (k == QLatin1String("add"))
            ProcAddDelSheet(2);
        else if (k == QLatin1String("delete") || k == QLatin1String("del"))
            ProcAddDelSheet(4);
        else if (k == QLatin1String("audit"))
            SetMonthClosed(1);
        else if (k == QLatin1String("unaudit"))
            SetMonthClosed(0);
    } catch (const std::exception &e) {
        wzdLog(QStringLiteral("tbrTop_ButtonClick"), key, QString::fromUtf8(e.what()));
    }
}

// Only kind 0 gets items. Any other kind returns an empty menu. The menu is parented to the
// dialog, and the caller releases it. The data values 1 to 3 are the command IDs for
// CmdBars_Execute.
QMenu *dlgWzdGZ::ShowPopupMenu(int kind)
{
    auto *menu = new QMenu(this);
    if (kind == 0) {
        menu->addAction(QStringLiteral("显示隐藏列"))->setData(1);
        menu->addAction(QStringLiteral("设置为缺省帐套"))->setData(2);
        menu->addAction(QStringLiteral("取消缺省帐套"))->setData(3);
    }
    return menu;
}

// Command 1 opens the column settings for this grid type. 2 makes the current sheet the default
// and 3 clears its default flag. Other IDs do nothing. Exceptions are logged under the labels
// "mdlPublic" and "ShowPopupMenu".
void dlgWzdGZ::CmdBars_Execute(int id)
{
    try {
        if (id == 1) {
            dlgGridSet d(QApplication::activeWindow());
            d.Init(grdPage, kGridType, 0, nullptr);
            d.exec();
        } else if (id == 2 || id == 3) {
            SetDefaultSheet(id == 2);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlPublic"), QStringLiteral("ShowPopupMenu"), QString::number(id),
                              QString::fromUtf8(e.what()));
    }
}
