/*
 * Lists the rows of the Sys_Info table in a FlexGrid and writes each edit of Name or Cont straight
 * to the database. It also adds, deletes and reorders rows. The toolbar actions and the
 * right-click menu both lead into tbrTop_ButtonClick, ProcAddInfo and ProcDelInfo, and each
 * successful add or delete reloads the whole grid through LoadSysInfo. LoadSysInfo keeps each
 * row's database ID in its row data, and later updates and deletes use that ID. Callers run Init,
 * SetMsgID and then Form_Load before exec, as ShowSysInfo does, and Form_Load first gives older
 * tables their OrderNo column. m_loaded makes Form_Unload save the window placement only once,
 * whichever of the close event and the destructor reaches it first.
 */
#include "startup/dlgSysInfo.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlIcons.h"
#include "core/mdlRegPos.h"
#include "core/mdlSystemProgress.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"
#include "exchange/mdlIO.h"

#include <QCloseEvent>
#include <QCursor>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace {

// Source name written into every error-log entry of this dialog.
const QString kSysInfoSource = QStringLiteral("dlgSysInfo");

// Normalises a code for comparison: blanks are trimmed and letters upper-cased, so " rgntype "
// matches "RGNTYPE".
QString sysInfoCode(const QString &code)
{
    return code.trimmed().toUpper();
}

} // namespace

dlgSysInfo::dlgSysInfo(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgSysInfo"));
    setWindowTitle(QStringLiteral("公司(单位)资料"));
    resize(760, 460);
    auto *root = new QVBoxLayout(this);
    tbrTop = new QToolBar(this);
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each entry holds an object name, a caption and an icon key. The icon key is also stored as
    // the action's "Key" property. Clicks pass the first field, which tbrTop_ButtonClick
    // lower-cases and matches.
    const char *const buttons[][3] = {{"refresh", "刷新", "Refresh"}, {"add", "增加", "Add"},   {"delete", "删除", "Delete"},
                                      {"export", "导出", "Export"},   {"first", "顶部", "Top"}, {"up", "向上", "Up"},
                                      {"down", "向下", "Down"},       {"last", "底部", "Bottom"}, {"exit", "退出", "Exit"}};
    for (const auto &b : buttons) {
        const QString key = QString::fromLatin1(b[0]);
        QAction *a = tbrTop->addAction(lwcore::IconForKey(QString::fromLatin1(b[2])), QString::fromUtf8(b[1]));
        a->setObjectName(key);
        a->setProperty("Key", QString::fromLatin1(b[2]));
        // key is captured by value, so each action reports its own name after the loop has ended.
        connect(a, &QAction::triggered, this, [this, key] { tbrTop_ButtonClick(key); });
    }
    root->addWidget(tbrTop);
    grdPage = new lw::ui::FlexGrid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    root->addWidget(grdPage, 1);
    // CanEdit is asked here before the editor opens, and again in grdPage_AfterEdit before
    // anything is written.
    connect(grdPage, &lw::ui::FlexGrid::beforeEdit, this, [this](int r, int c, bool *cancel) {
        if (!CanEdit(r, c))
            *cancel = true;
        // An empty combo list makes the cell edit as plain text instead of as a drop-down.
        grdPage->setComboList(QString());
    });
    connect(grdPage, &lw::ui::FlexGrid::afterEdit, this, [this](int r, int c) { grdPage_AfterEdit(r, c); });
    connect(grdPage, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            showPopupMenu();
    });
}

// Form_Unload returns at once when closeEvent already ran it or the load never finished, so the
// placement is saved at most once.
dlgSysInfo::~dlgSysInfo()
{
    Form_Unload();
}

bool dlgSysInfo::Form_Load()
{
    // Both rights are required. If either is missing, the refusal is shown and the method returns
    // false before any position, grid or database work, and m_loaded stays false.
    if (mdlSystem::IsNotValidOper(1073, 1) || mdlSystem::IsNotValidOper(1249, 1)) {
        lw::MsgBox(mdlSystem::RefusalText(QStringLiteral("您没有权限执行此项操作，只有管理员才有此权限！"),
                                          QStringLiteral("在【文件】-【用户设置】可以设置权限！")),
                   lw::vbExclamation);
        return false;
    }
    try {
        mdlReg::LoadFormPos(this);
        // Runs before the grid is filled, because the query in LoadSysInfo sorts by OrderNo.
        mdlSystem::EnsureSysInfoOrderColumn();
        grdPage->setTag(QStringLiteral("Sys_Info"));
        mdlGridEx::InitGrid(grdPage, m_gridType, true, 0);
        // With no message ID (0, the menu case) the grid is editable. With one, the user also
        // needs right 3 on that ID, or the whole grid becomes read-only, and CanEdit then refuses
        // every cell.
        const bool mayEdit = !(m_msgId > 0 && mdlSystem::IsNotValidOper(m_msgId, 3));
        grdPage->setEditable(mayEdit ? 1 : 0);
        LoadSysInfo();
        setWindowTitle(QStringLiteral("公司(单位)资料"));
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kSysInfoSource, QStringLiteral("Form_Load"), QString(), QString::fromUtf8(e.what()));
    }
    // Set even when the block above threw, so a window that was shown still saves its placement on
    // close.
    m_loaded = true;
    return true;
}

void dlgSysInfo::LoadSysInfo()
{
    try {
        // The grid is cut to its header rows first, so a missing or closed connection leaves it
        // empty and not stale.
        grdPage->setRows(grdPage->fixedRows());
        if (!gDbAdo || !gDbAdo->IsOpen())
            return;
        mdlGridEx::LoadGridBySQL(grdPage, gDbAdo, QStringLiteral("Select * From Sys_Info Order By OrderNo, ID"), true, 0, true);
        const int idCol = grdPage->colIndex(QStringLiteral("ID"));
        const int codeCol = grdPage->colIndex(QStringLiteral("Code"));
        const int contCol = grdPage->colIndex(QStringLiteral("Cont"));
        // For each data row, the ID becomes the row data, which is the key for later updates and
        // deletes. The fixed column shows a running number: with one fixed row, grid row 1 shows
        // 1.
        for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
            if (idCol >= 0)
                grdPage->setRowData(r, lw::ui::FlexRowData::fromNumber(grdPage->valueMatrix(r, idCol)));
            if (grdPage->fixedCols() > 0)
                grdPage->setTextMatrix(r, 0, QString::number(r - grdPage->fixedRows() + 1));
            if (codeCol >= 0 && contCol >= 0) {
                const QString code = sysInfoCode(grdPage->textMatrix(r, codeCol));
                // These two keep values that are not for the eye.
                if (code == QLatin1String("RGNTYPE") || code == QLatin1String("PROJTYPE"))
                    grdPage->setTextMatrix(r, contCol, QString());
            }
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kSysInfoSource, QStringLiteral("LoadSysInfo"), QString(), QString::fromUtf8(e.what()));
    }
}

// True only for data rows of an editable grid, and then only in the Name column, or in the Cont
// column of a row whose code is not ZYLB, RGNTYPE or PROJTYPE. Every other column is refused.
bool dlgSysInfo::CanEdit(int row, int col) const
{
    if (grdPage->editable() == 0 || row < grdPage->fixedRows())
        return false;
    const QString key = grdPage->colKey(col);
    if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0)
        return true;
    if (key.compare(QLatin1String("Cont"), Qt::CaseInsensitive) != 0)
        return false; // the id, the code and the built-in flag are not the user's to change
    // Example: a row with code "projtype" normalises to "PROJTYPE", so its Cont cell is locked
    // while its Name cell still edits.
    const QString code = sysInfoCode(grdPage->textMatrix(row, grdPage->colIndex(QStringLiteral("Code"))));
    return code != QLatin1String("ZYLB") && code != QLatin1String("RGNTYPE") && code != QLatin1String("PROJTYPE");
}

bool dlgSysInfo::grdPage_AfterEdit(int row, int col)
{
    // The progress display is switched off before the checks, so this happens even when the edit
    // is refused.
    mdlSystem::ProgressOff();
    const QString key = grdPage->colKey(col);
    if (!CanEdit(row, col) || !gDbAdo)
        return false;
    // Only the literal names Name and Cont are ever joined into the statement. The cell text and
    // the ID are passed as bound parameters.
    const QString field = key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 ? QStringLiteral("Name") : QStringLiteral("Cont");
    // The ID comes from the row data set by LoadSysInfo, not from the visible ID cell.
    const qint64 id = qint64(grdPage->rowData(row).number());
    if (!gDbAdo->ExecParams(QStringLiteral("Update Sys_Info Set ") + field + QStringLiteral("=? Where ID=?"),
                            {grdPage->textMatrix(row, col), id})) {
        lw::MsgBox(QStringLiteral("保存失败：") + gDbAdo->GetLastError(), lw::vbExclamation);
        mdlFile::SaveErrorLog(kSysInfoSource, QStringLiteral("grdPage_ValidateEdit"), QString::number(id), gDbAdo->GetLastError());
        return false;
    }
    return true;
}

void dlgSysInfo::ProcAddInfo()
{
    // Right 2 on the message ID controls adding. With no message ID this right is not asked.
    if (m_msgId > 0 && mdlSystem::IsNotValidOperMsg(m_msgId, 2))
        return;
    if (!gDbAdo)
        return;
    bool ok = false;
    const QString code = lw::InputBox(QStringLiteral("请输入参数代码"), QStringLiteral("增加参数"), QString(), &ok).trimmed();
    if (!ok || code.isEmpty())
        return;
    std::shared_ptr<Recordset> rs =
        gDbAdo->OpenRsParams(QStringLiteral("Select ID From Sys_Info Where Upper(Code)=Upper(?)"), {code});
    if (rs && !rs->IsEOF()) {
        lw::MsgBox(QStringLiteral("参数代码[") + code + QStringLiteral("]已经存在，请重新输入！"), lw::vbExclamation);
        return;
    }
    const qint64 id = gDbAdo->NextId(QStringLiteral("Sys_Info"), QStringLiteral("ID"));
    std::shared_ptr<Recordset> last = gDbAdo->OpenRs(QStringLiteral("Select Max(OrderNo) As M From Sys_Info"));
    // The new row goes to the end: if the largest OrderNo is 7, the new row gets 8. If no record
    // comes back, it gets 1.
    const int order = last && !last->IsEOF() ? last->Value(QStringLiteral("M")).toInt() + 1 : 1;
    // The code doubles as the first name. Cont starts empty and IsOrg is 0, so the row can be
    // deleted later.
    if (!gDbAdo->ExecParams(QStringLiteral("Insert Into Sys_Info (ID, Code, Name, Cont, IsOrg, OrderNo) Values (?, ?, ?, '', 0, ?)"),
                            {id, code, code, order})) {
        lw::MsgBox(QStringLiteral("增加参数失败：") + gDbAdo->GetLastError(), lw::vbExclamation);
        return;
    }
    LoadSysInfo();
}

void dlgSysInfo::ProcDelInfo()
{
    if (m_msgId > 0 && mdlSystem::IsNotValidOperMsg(m_msgId, 4))
        return;
    // The current grid row is the one deleted. A header row or an out-of-range row does nothing.
    const int row = grdPage->row();
    if (!gDbAdo || row < grdPage->fixedRows() || row >= grdPage->rows())
        return;
    const int orgCol = grdPage->colIndex(QStringLiteral("IsOrg"));
    // Rows flagged IsOrg in the grid are refused here. The Where clause below repeats the test
    // against the stored row.
    if (orgCol >= 0 && grdPage->valueMatrix(row, orgCol) != 0) {
        lw::MsgBox(QStringLiteral("系统内置的参数不能删除！"), lw::vbExclamation);
        return;
    }
    const QString code = grdPage->textMatrix(row, grdPage->colIndex(QStringLiteral("Code")));
    if (lw::MsgBox(QStringLiteral("确实要删除参数[") + code + QStringLiteral("]吗？"), lw::vbYesNo | lw::vbQuestion) != lw::vbYes)
        return;
    if (!gDbAdo->ExecParams(QStringLiteral("Delete From Sys_Info Where ID=? And (IsOrg Is Null Or IsOrg=0)"),
                            {qint64(grdPage->rowData(row).number())})) {
        lw::MsgBox(QStringLiteral("删除参数失败：") + gDbAdo->GetLastError(), lw::vbExclamation);
        return;
    }
    LoadSysInfo();
}

void dlgSysInfo::tbrTop_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    try {
        if (k == QLatin1String("refresh")) {
            LoadSysInfo();
        } else if (k == QLatin1String("add")) {
            ProcAddInfo();
        } else if (k == QLatin1String("delete")) {
            ProcDelInfo();
        } else if (k == QLatin1String("excel") || k == QLatin1String("export")) {
            mdlIO::ProcExport(this, grdPage, windowTitle());
        } else if (k == QLatin1String("first") || k == QLatin1String("up") || k == QLatin1String("down")
                   || k == QLatin1String("last")) {
            // Maps the key to the move type ProcGridMove takes: first gives 4, up 2, down 3 and
            // last 5.
            const int type = k == QLatin1String("first") ? 4 : k == QLatin1String("up") ? 2 : k == QLatin1String("down") ? 3 : 5;
            mdlGridEx::ProcGridMove(grdPage, type, true, gDbAdo, QStringLiteral("Sys_Info"));
        } else if (k == QLatin1String("exit")) {
            close();
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kSysInfoSource, QStringLiteral("tbrTop_ButtonClick"), key, QString::fromUtf8(e.what()));
    }
}

void dlgSysInfo::showPopupMenu()
{
    QMenu menu(this);
    QAction *add = menu.addAction(QStringLiteral("增加参数"));
    QAction *del = menu.addAction(QStringLiteral("删除参数"));
    QAction *exp = menu.addAction(QStringLiteral("导出信息"));
    // exec blocks until the menu closes. A click outside returns null, which matches none of the
    // three actions.
    QAction *chosen = menu.exec(QCursor::pos());
    if (chosen == add)
        ProcAddInfo();
    else if (chosen == del)
        ProcDelInfo();
    else if (chosen == exp)
        tbrTop_ButtonClick(QStringLiteral("export"));
}

// Clears the flag before saving, so the second caller (closeEvent, then the destructor) returns at
// once.
void dlgSysInfo::Form_Unload()
{
    if (!m_loaded)
        return;
    m_loaded = false;
    mdlReg::SaveFormPos(this);
}

void dlgSysInfo::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

namespace mdlSystem {

// True when OrderNo exists or was added. False when there is no open connection, when the probe
// fails, or when the alter, the update or the commit fails; the last three cases are logged.
bool EnsureSysInfoOrderColumn()
{
    if (!gDbAdo || !gDbAdo->IsOpen())
        return false;
    // Where 1=0 returns no rows, only the field list that HasField checks.
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRs(QStringLiteral("Select * From Sys_Info Where 1=0"));
    if (!rs)
        return false;
    if (rs->HasField(QStringLiteral("OrderNo")))
        return true;
    rs->Close();
    // One unit: the column and the order the rows had (by ID), so the dialog shows them as before.
    DbTransaction tx(*gDbAdo);
    // The update runs only if the alter succeeded. OrderNo=ID keeps the former order: IDs 3, 5 and
    // 9 get OrderNo 3, 5 and 9.
    const bool ok = gDbAdo->ExecSql(QStringLiteral("Alter Table Sys_Info Add OrderNo INTEGER"))
                    && gDbAdo->ExecSql(QStringLiteral("Update Sys_Info Set OrderNo=ID"));
    // The error text is taken before the commit. A failed statement logs this text, and a failed
    // commit logs the later one.
    const QString error = gDbAdo->GetLastError();
    if (!ok || !tx.commit()) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("EnsureSysInfoOrderColumn"), QString(),
                              ok ? gDbAdo->GetLastError() : error);
        return false;
    }
    return true;
}

void ShowSysInfo(QWidget *owner, int msgId)
{
    // The dialog lives on the stack for the length of exec, and its destructor runs Form_Unload.
    dlgSysInfo dlg(owner);
    dlg.Init(529);
    dlg.SetMsgID(msgId);
    // A refused load has already told the user, so nothing more is shown.
    if (!dlg.Form_Load())
        return;
    dlg.exec();
}

} // namespace mdlSystem
