/*
 * Runs the account-set chooser: a grid of the DBList rows read through gDbMng, where toolbar
 * actions, a double click, the button-2 menu and the default tick open, create, import, rename or
 * delete a set. Form_Load must run after construction to lay out and fill the grid; members then
 * reach cells through CellOf and column keys rather than fixed indexes. Create, import and rename
 * write to the store (file or server database, from mdlAccountSets::MakeStore) and to DBList
 * before touching the grid, and a failed list update makes LoadDbList rebuild the grid from the
 * table. Opening a set rewrites gDBName, gDBSource and gDbAdo, which PreselectSet and deleteSet
 * read to find the open set.
 */
#include "startup/dlgWzdFile.h"
#include "users/mdlJxcLog.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlFilePaths.h"
#include "core/mdlIcons.h"
#include "core/mdlMachine.h"
#include "core/mdlRegPos.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "fields/dialogs/dlgInputDB.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridRows.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/dlgBackRestore.h"
#include "startup/frmLoginDB.h"
#include "startup/mdlAccountSets.h"
#include "startup/mdlServer.h"
#include "startup/mdlSystemAccountFile.h"
#include "startup/mdlSystemDb.h"
#include "users/AccountSession.h"
#include "users/frmLogin.h"
#include "users/mdlSystemPerm.h"

#include <QCloseEvent>
#include <QCursor>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace {

// Source name under which every error of this dialog is written to the error log.
const QString kWzdSource = QStringLiteral("dlgWzdFile");

// The columns of DBList, laid out this way when the configuration has no layout for the list.
// The set last opened through the list on this computer (the list pre-selects it).
const QString kLastSetSetting = QStringLiteral("dlgWzdFileLastSet");

// Each entry is {column key, header text}; Form_Load puts entry i in column i+1 because column 0
// is the fixed column, so the fifth entry, IsDft, lands in the last column.
const char *const kWzdColumns[][2] = {
    {"DBName", "帐套代码"}, {"ChineseName", "帐套名称"}, {"DBSource", "位置"}, {"CreateTime", "创建时间"}, {"IsDft", "默认"}};

// Default askAdmin: a modal name and password form. It returns false on Cancel or when the window
// is closed, leaving user and pwd untouched; on OK the name is trimmed but the password is kept
// exactly as typed.
bool wzdAskAdminDefault(QWidget *owner, QString &user, QString &pwd)
{
    // The dialog lives on the stack and every widget is parented to it, so all of them are
    // destroyed when the function returns.
    QDialog dlg(owner);
    dlg.setWindowTitle(QStringLiteral("删除帐套 - 管理员确认"));
    auto *form = new QFormLayout(&dlg);
    auto *name = new QLineEdit(&dlg);
    auto *password = new QLineEdit(&dlg);
    password->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户名："), name);
    form->addRow(QStringLiteral("密  码："), password);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确定"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    if (dlg.exec() != QDialog::Accepted)
        return false;
    user = name->text().trimmed();
    pwd = password->text();
    return true;
}

// Points gDbAdo at another connection for the checks of the permission module and puts it back.
class WzdAccountSwap {
public:
    // Scoped swap: the constructor keeps the current gDbAdo and installs other, and the destructor
    // puts the kept one back, including when a return leaves the scope early, as in checkAdmin.
    // Copying is deleted so the restore happens exactly once.
    explicit WzdAccountSwap(std::shared_ptr<Quarrydb11> other) : m_saved(gDbAdo) { gDbAdo = std::move(other); }
    ~WzdAccountSwap() { gDbAdo = m_saved; }
    WzdAccountSwap(const WzdAccountSwap &) = delete;
    WzdAccountSwap &operator=(const WzdAccountSwap &) = delete;

private:
    // Holding a shared_ptr keeps the replaced connection alive for as long as the swap lasts.
    std::shared_ptr<Quarrydb11> m_saved;
};

} // namespace

// Builds the toolbar and grid, wires their signals and installs the default hooks; no data is
// loaded until Form_Load is called.
dlgWzdFile::dlgWzdFile(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgWzdFile"));
    setWindowTitle(QStringLiteral("帐套选择"));
    resize(900, 420);
    auto *root = new QVBoxLayout(this);
    tbrTop = new QToolBar(this);
    tbrTop->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each row is {key, caption, icon key}. The key becomes the action's object name and its "Key"
    // property, and it is the value passed to tbrTop_ButtonClick.
    const char *const buttons[][3] = {{"OK", "确定", "OK"},         {"Cancel", "取消", "Cancel"}, {"Add", "增加", "AddNew"},
                                      {"Delete", "删除", "Delete"}, {"Import", "导入", "Import"}, {"Set", "设置", "Set"}};
    for (const auto &b : buttons) {
        const QString key = QString::fromLatin1(b[0]);
        QAction *a = tbrTop->addAction(lwcore::IconForKey(QString::fromLatin1(b[2])), QString::fromUtf8(b[1]));
        a->setObjectName(key);
        a->setProperty("Key", key);
        // key is captured by value, so each action passes its own key.
        connect(a, &QAction::triggered, this, [this, key] { tbrTop_ButtonClick(key); });
        // actSet is kept so Form_Load can hide the Set action when gDBType is 0.
        if (key == QLatin1String("Set"))
            actSet = a;
    }
    root->addWidget(tbrTop);
    grdPage = new lw::ui::FlexGrid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    root->addWidget(grdPage, 1);

    // Cancels editing in every column except IsDft (compared case-insensitively), so the default
    // tick is the only cell that can be changed in place.
    connect(grdPage, &lw::ui::FlexGrid::beforeEdit, this, [this](int, int c, bool *cancel) {
        if (grdPage->colKey(c).compare(QLatin1String("IsDft"), Qt::CaseInsensitive) != 0)
            *cancel = true;
    });
    connect(grdPage, &lw::ui::FlexGrid::afterEdit, this, [this](int r, int c) { grdPage_AfterEdit(r, c); });
    connect(grdPage, &lw::ui::FlexGrid::dblClick, this, [this] { ProcOpenFile(); });
    // Only mouse button code 2 opens the rename menu; other buttons do nothing here.
    connect(grdPage, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            showPopupMenu();
    });

    // Default askCodeName: code and name pre-fill dlgInputDB and are overwritten only when its
    // Modal is 1; any other result counts as cancelled.
    askCodeName = [this](const QString &caption, QString &code, QString &name) {
        lwfields::dlgInputDB dlg(this);
        dlg.Init(caption, code, name);
        dlg.exec();
        if (dlg.Modal != 1)
            return false;
        code = dlg.mstrCode;
        name = dlg.mstrName;
        return true;
    };
    // Default askLogin: shows the shared frmLogin over the parent window, or over this dialog when
    // there is none. A login ID that is not a number becomes 0 through toInt.
    askLogin = [this](QString &user, QString &pwd, int &userId) {
        frmLogin &login = frmLogin::instance();
        login.ShowModal(parentWidget() ? parentWidget() : this);
        if (login.Modal != 1)
            return false;
        user = login.mstrUserName;
        pwd = login.mstrUserPwd;
        userId = login.mlngLoginID.toInt();
        return true;
    };
    askAdmin = [this](QString &user, QString &pwd) { return wzdAskAdminDefault(this, user, pwd); };
    // Default offerBackup: opens dlgBackRestore on the connection of the set being deleted. Its
    // result is not read, so the deletion goes on whether or not a backup was made.
    offerBackup = [this](const std::shared_ptr<Quarrydb11> &db) {
        dlgBackRestore dlg(this);
        dlg.Init(db, 0);
        dlg.Form_Load();
        dlg.exec();
    };
}

dlgWzdFile::~dlgWzdFile() = default;

// Finds the column by key and returns an empty string when the key is unknown, the row is a fixed
// row or the row lies past the last one, so callers may pass any row.
QString dlgWzdFile::CellOf(int row, const QString &key) const
{
    const int c = grdPage->colIndex(key);
    if (c < 0 || row < grdPage->fixedRows() || row >= grdPage->rows())
        return {};
    return grdPage->textMatrix(row, c);
}

// Reads the GridList row whose tblName is "wzdFile" from gDbSys. When that row exists, its caption
// titles the window and its GridType lays out the grid. Exceptions are logged, not rethrown.
void dlgWzdFile::Form_Load(bool firstRun)
{
    try {
        mdlReg::LoadFormPos(this);
        if (gDbSys && gDbSys->IsOpen()) {
            std::shared_ptr<Recordset> rs =
                gDbSys->OpenRsParams(QStringLiteral("Select * From GridList Where tblName=?"), {QStringLiteral("wzdFile")});
            if (rs && !rs->IsEOF()) {
                m_tblCaption = rs->Text(QStringLiteral("ChineseName"));
                setWindowTitle(m_tblCaption + QStringLiteral("选择"));
                m_gridType = rs->Value(QStringLiteral("GridType")).toInt();
                mdlGridEx::InitGrid(grdPage, m_gridType, true, 0);
            }
        }
        // m_gridType stays 0 when gDbSys is closed, the row is missing or GridType is 0. Example:
        // five column entries give 6 columns, with header row 0 and keys in columns 1 to 5.
        if (m_gridType == 0) {
            grdPage->setFixedRows(1);
            grdPage->setFixedCols(1);
            grdPage->setCols(1 + int(std::size(kWzdColumns)));
            grdPage->setRows(1);
            for (int i = 0; i < int(std::size(kWzdColumns)); ++i) {
                grdPage->setColKey(i + 1, QString::fromLatin1(kWzdColumns[i][0]));
                grdPage->setTextMatrix(0, i + 1, QString::fromUtf8(kWzdColumns[i][1]));
            }
            // int(std::size(kWzdColumns)) is 5, the index of the IsDft column.
            grdPage->setColDataType(int(std::size(kWzdColumns)), 11);
        }
        // The whole grid is editable, but the beforeEdit handler narrows this to the IsDft column.
        grdPage->setEditable(1);
        grdPage->setSelectionMode(1);
        // The list must be loaded before PreselectSet, because that method searches the loaded
        // rows.
        LoadDbList();
        PreselectSet();
        // The Set action, which opens frmLoginDB on gDbMng, is shown only when gDBType is not 0.
        if (actSet)
            actSet->setVisible(gDBType != 0);
        // Only with firstRun and no data rows; confirming runs ProcAddDelFile(2), which is
        // createSet.
        if (firstRun && grdPage->rows() == grdPage->fixedRows()) {
            const int answer = lw::MsgBox(QStringLiteral("系统检测到您可能是第一次运行，还未创建帐套数据！单击确定将自动创建一个新的帐套！"),
                                          lw::vbOKCancel | lw::vbQuestion);
            if (answer == lw::vbOK)
                ProcAddDelFile(2);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kWzdSource, QStringLiteral("Form_Load"), QString(), QString::fromUtf8(e.what()));
    }
}

// Guarded by m_unloaded, so Cancel followed by a close event saves only once. After the first call
// it never saves again for this object. Column widths are saved only for a grid type read from
// GridList.
void dlgWzdFile::Form_Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    try {
        mdlReg::SaveFormPos(this);
        if (m_gridType != 0)
            mdlGridEx::SaveGridColWidth(grdPage, m_gridType);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kWzdSource, QStringLiteral("Form_Unload"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgWzdFile::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

// Cutting the grid to its fixed rows first means a closed or missing gDbMng, or a failed load,
// leaves an empty list rather than stale rows.
void dlgWzdFile::LoadDbList()
{
    try {
        grdPage->setRows(grdPage->fixedRows());
        if (gDbMng && gDbMng->IsOpen())
            mdlGridEx::LoadGridBySQL(grdPage, gDbMng, QStringLiteral("Select * From DBList"), true, 0, true);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kWzdSource, QStringLiteral("LoadDbList"), QString(), QString::fromUtf8(e.what()));
    }
}

// In file mode (gDBType 0) the open set is matched by comparing absolute paths of DBSource cells
// with gDbAdo's data source; otherwise it is matched by DBName against gDbAdo's database name.
// Example: three rows, none open, no stored setting, row 2 holding IsDft "-1", so row 2 is chosen.
void dlgWzdFile::PreselectSet()
{
    const int first = grdPage->fixedRows();
    const int last = grdPage->rows() - 1;
    if (last < first)
        return;
    // Matches the trimmed code against DBName case-insensitively and returns the first matching
    // row; a blank code gives -1 without scanning.
    auto rowOf = [&](const QString &code) {
        if (code.trimmed().isEmpty())
            return -1;
        for (int r = first; r <= last; ++r)
            if (CellOf(r, QStringLiteral("DBName")).compare(code.trimmed(), Qt::CaseInsensitive) == 0)
                return r;
        return -1;
    };
    // The set open now, else the one opened last on this computer, else the default, else the only one.
    int row = -1;
    if (gDbAdo && gDbAdo->IsOpen()) {
        if (gDBType == 0) {
            const QString open = QFileInfo(gDbAdo->GetDataSource()).absoluteFilePath();
            // The row < 0 condition stops the scan at the first matching path.
            for (int r = first; row < 0 && r <= last; ++r)
                if (QFileInfo(CellOf(r, QStringLiteral("DBSource"))).absoluteFilePath() == open)
                    row = r;
        } else {
            row = rowOf(gDbAdo->GetDbName());
        }
    }
    if (row < 0)
        row = rowOf(mdlReg::GetRegSetting(kLastSetSetting, QString()).toString());
    // A default cell counts as ticked when it is "1", "-1" or "true" in any case; the first such
    // row wins.
    for (int r = first; row < 0 && r <= last; ++r) {
        const QString dft = CellOf(r, QStringLiteral("IsDft")).trimmed();
        if (dft == QLatin1String("1") || dft == QLatin1String("-1") || dft.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
            row = r;
    }
    // first == last means there is exactly one data row.
    if (row < 0 && first == last)
        row = first;
    if (row < 0)
        return;
    grdPage->setRow(row);
    // Scrolls to the row, keeping the current column but never a fixed column.
    grdPage->showCell(row, std::max(grdPage->col(), grdPage->fixedCols()));
}

// Returns true only when the set is connected and a user has logged in. Exists-checks come first:
// the file in file mode, the database through mdlServer in server mode. The globals are rewritten
// before connecting, so from that point a failure leaves gDBName and gDBSource on the chosen set.
bool dlgWzdFile::ProcOpenFile()
{
    const int row = grdPage->row();
    if (row < grdPage->fixedRows() || row >= grdPage->rows()) {
        lw::MsgBox(QStringLiteral("请选定要打开的帐套！"), lw::vbExclamation);
        return false;
    }
    try {
        const QString code = CellOf(row, QStringLiteral("DBName"));
        const QString source = CellOf(row, QStringLiteral("DBSource"));
        const QString name = CellOf(row, QStringLiteral("ChineseName"));
        QString dbSource = gDBSource;
        QString dbName = code;
        if (gDBType == 0) {
            // When gRunInfo is 1 the template file is opened instead of the row's source; in
            // server mode the same value switches dbName to mdlServer::kTemplateDbName.
            dbSource = gRunInfo == 1 ? mdlAccountSets::TemplateFilePath() : source;
            if (!QFileInfo::exists(dbSource)) {
                lw::MsgBox(QStringLiteral("文件") + dbSource
                               + QStringLiteral("不存在！可能是由于您没有删掉原来旧的帐套，请删掉这个不存在的帐套后新建一个帐套！"),
                           lw::vbExclamation);
                return false;
            }
            const mdlSystem::AccountFileCheck check = mdlSystem::CheckAccountFile(dbSource);
            if (!check) {
                lw::MsgBox(check.message, lw::vbExclamation);
                return false;
            }
        } else {
            if (!mdlServer::IsExistDb(code)) {
                lw::MsgBox(QStringLiteral("数据库") + code
                               + QStringLiteral("并不存在！请联系您的系统管理员删掉这个并不存在的帐套，然后在安装PostgreSQL服务器所在的机器上新建一个帐套！"),
                           lw::vbExclamation);
                return false;
            }
            if (gRunInfo == 1)
                dbName = QString::fromLatin1(mdlServer::kTemplateDbName);
        }
        // The user of the set that is left ends his session there first.
        if (gDbAdo && gDbAdo->IsOpen() && gCurUserID != 0)
            mdlSystem::AccountSession::EndSessionRow();
        gDBChineseName = name;
        gDBName = dbName;
        gDBSource = dbSource;
        // Only in file mode is the password cleared before connecting; server mode keeps gDBPwd.
        if (gDBType == 0)
            gDBPwd.clear();
        // DBAdoConnect connects gDbAdo from the globals just set; the pointer and its open state
        // are checked again afterwards.
        if (!mdlSystem::DBAdoConnect(gDbAdo) || !gDbAdo || !gDbAdo->IsOpen()) {
            lw::MsgBox(QStringLiteral("连接数据库 ") + gDBSource + QStringLiteral(" 失败！"), lw::vbExclamation);
            return false;
        }
        QString user, pwd;
        int userId = 0;
        // A missing askLogin hook counts as a cancelled login.
        if (!askLogin || !askLogin(user, pwd, userId))
            return false; // the window stays; gDbAdo stays on the chosen set
        mdlSystem::AccountSession::LogIn(user, pwd, userId);
        // The code is stored only after a successful login, and PreselectSet reads it back through
        // rowOf.
        mdlReg::SetRegSetting(kLastSetSetting, code);
        // ModalResult 2 is the success signal. The dialog is only hidden here; the OK button goes
        // on to accept(), while a double click leaves it hidden.
        ModalResult = 2;
        hide();
        return true;
    } catch (const std::exception &e) {
        // gDBSource may already hold the chosen set's source when this message is built.
        lw::MsgBox(QStringLiteral("打开文件 ") + gDBSource + QStringLiteral(" 失败！") + QString::fromUtf8(e.what()),
                   lw::vbExclamation);
        mdlFile::SaveErrorLog(kWzdSource, QStringLiteral("ProcOpenFile"), QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

// A cancelled or blank input changes nothing. The grid cell is updated only after RenameListRow
// returns an empty text, which means success.
void dlgWzdFile::ProcReName()
{
    const int row = grdPage->row();
    if (row < grdPage->fixedRows() || row >= grdPage->rows()) {
        lw::MsgBox(QStringLiteral("还未选择帐套，请选定要修改的帐套！"), lw::vbExclamation);
        return;
    }
    bool ok = false;
    const QString name = lw::InputBox(QStringLiteral("请输入新的帐套名称"), QString(), QString(), &ok).trimmed();
    if (!ok || name.isEmpty())
        return;
    const QString why = mdlAccountSets::RenameListRow(*gDbMng, CellOf(row, QStringLiteral("DBName")), name);
    if (!why.isEmpty()) {
        lw::MsgBox(QStringLiteral("修改帐套名称失败：") + why, lw::vbExclamation);
        return;
    }
    grdPage->setTextMatrix(row, grdPage->colIndex(QStringLiteral("ChineseName")), name);
}

// Only the IsDft column is handled, and only while gDbMng exists; a nonzero value counts as
// ticked. A failure reloads the list so the grid shows what is stored. After a successful tick
// every other row is unticked in the grid; unticking leaves the other rows as they are.
void dlgWzdFile::grdPage_AfterEdit(int row, int col)
{
    if (grdPage->colKey(col).compare(QLatin1String("IsDft"), Qt::CaseInsensitive) != 0 || !gDbMng)
        return;
    const bool ticked = grdPage->valueMatrix(row, col) != 0;
    const QString why = mdlAccountSets::SetDefaultRow(*gDbMng, CellOf(row, QStringLiteral("DBName")), ticked);
    if (!why.isEmpty()) {
        lw::MsgBox(QStringLiteral("设置默认帐套失败：") + why, lw::vbExclamation);
        LoadDbList();
        return;
    }
    if (ticked) {
        for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
            if (r != row)
                grdPage->setCellValue(r, col, false);
        }
    }
}

// exec returns null when the menu is dismissed, so nothing happens then.
void dlgWzdFile::showPopupMenu()
{
    QMenu menu(this);
    QAction *rename = menu.addAction(QStringLiteral("修改名称"));
    if (menu.exec(QCursor::pos()) == rename)
        ProcReName();
}

// Keys are compared in lower case, and an unknown key does nothing. Set runs only while gDbMng
// exists. Exceptions from any action are logged with the key.
void dlgWzdFile::tbrTop_ButtonClick(const QString &key)
{
    const QString k = key.toLower();
    try {
        if (k == QLatin1String("ok")) {
            if (ProcOpenFile())
                accept();
        } else if (k == QLatin1String("add")) {
            ProcAddDelFile(2);
        } else if (k == QLatin1String("delete")) {
            ProcAddDelFile(4);
        } else if (k == QLatin1String("import")) {
            ProcImportDB();
        } else if (k == QLatin1String("cancel")) {
            Form_Unload();
            reject();
        } else if (k == QLatin1String("set") && gDbMng) {
            frmLoginDB dlg(this);
            dlg.Init(*gDbMng);
            dlg.exec();
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kWzdSource, QStringLiteral("tbrTop_ButtonClick"), key, QString::fromUtf8(e.what()));
    }
}

// ---- creating, importing, deleting ---------------------------------------------------------------------

bool dlgWzdFile::askCodeChecked(const QString &caption, QString &code, QString &name)
{
    // Loops until the user cancels or enters a valid code. The values are trimmed and shown again
    // after each refusal. An empty code returns true, so callers treat code.isEmpty() as giving
    // up.
    for (;;) {
        if (!askCodeName || !askCodeName(caption, code, name))
            return false;
        code = code.trimmed();
        name = name.trimmed();
        if (code.isEmpty() || mdlAccountSets::IsValidSetCode(code))
            return true;
        lw::MsgBox(mdlAccountSets::SetCodeRefusalText(), lw::vbExclamation);
    }
}

// Hands ProposeSetCode the executable's name, a test for codes already in DBList, a test for codes
// the store holds, and the stop test. The stop test stays empty unless the store is a file store
// and a file was chosen; it then matches a code whose path is that file.
QString dlgWzdFile::proposeCode(mdlAccountSets::AccountSetStore &store, const QString &chosenFile)
{
    // dynamic_cast yields null for any store that is not a FileSetStore.
    auto *files = dynamic_cast<mdlAccountSets::FileSetStore *>(&store);
    mdlAccountSets::CodeTest stop;
    if (files && !chosenFile.isEmpty()) {
        const QString chosen = QFileInfo(chosenFile).absoluteFilePath();
        stop = [files, chosen](const QString &code) { return QFileInfo(files->pathOf(code)).absoluteFilePath() == chosen; };
    }
    return mdlAccountSets::ProposeSetCode(
        mdlFile::AppExeName(), [](const QString &code) { return gDbMng && mdlAccountSets::ListHasCode(*gDbMng, code); },
        [&store](const QString &code) { return store.exists(code); }, stop);
}

// Writes the DBList row first; on failure it shows and logs the reason, returns false and leaves
// the grid untouched. On success it adds a grid row with name, code, source and creation time, but
// no default tick.
bool dlgWzdFile::registerRow(const QString &code, const QString &name, const QString &source)
{
    mdlAccountSets::ListRow row;
    row.code = code;
    row.name = name;
    row.source = source;
    row.created = QDateTime::currentDateTime();
    const QString why = gDbMng ? mdlAccountSets::AddListRow(*gDbMng, row) : QStringLiteral("帐套列表未打开");
    if (!why.isEmpty()) {
        lw::MsgBox(QStringLiteral("帐套") + code + QStringLiteral("未能加入帐套列表：") + why, lw::vbExclamation);
        mdlFile::SaveErrorLog(kWzdSource, QStringLiteral("ProcAddDelFile"), code, why);
        return false;
    }
    const int r = mdlGridEx::GridAddRow(grdPage, true);
    if (r > 0) {
        grdPage->setTextMatrix(r, grdPage->colIndex(QStringLiteral("ChineseName")), name);
        grdPage->setTextMatrix(r, grdPage->colIndex(QStringLiteral("DBName")), code);
        grdPage->setTextMatrix(r, grdPage->colIndex(QStringLiteral("DBSource")), source);
        grdPage->setTextMatrix(r, grdPage->colIndex(QStringLiteral("CreateTime")),
                               row.created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    return true;
}

bool dlgWzdFile::serverMachineRefuses(bool forDelete)
{
    // The server may be written "host:port"; a socket folder ("/run/postgresql") is this machine.
    QString host = gDBSource.trimmed();
    const int colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && host.indexOf(QLatin1Char(':')) == colon) {
        bool isPort = false;
        host.mid(colon + 1).toInt(&isPort);
        if (isPort)
            host = host.left(colon);
    }
    const QString address = host.startsWith(QLatin1Char('/')) ? QStringLiteral("127.0.0.1")
                                                              : mdlMachine::GetLocalIP(host).trimmed();
    const bool local = address == QLatin1String("127.0.0.1") || address == gComputerIP;
    // An empty lookup result lets a creation through but refuses a deletion.
    if (local || (!forDelete && address.isEmpty()))
        return false;
    if (forDelete) {
        lw::MsgBox(QStringLiteral("只能在安装PostgreSQL的机器上删除帐套，在删除帐套前，请先备份该帐套，然后再删除该帐套\r服务器IP [")
                       + address + QStringLiteral("],本机IP[") + gComputerIP + QStringLiteral("],请到服务器上去执行删除帐套操作！"),
                   lw::vbExclamation);
    } else {
        lw::MsgBox(QStringLiteral("只能在安装PostgreSQL的机器上创建帐套，不能在客户端机器创建帐套！\r服务器IP [") + address
                       + QStringLiteral("],本机IP[") + gComputerIP + QStringLiteral("],请到服务器上去执行创建帐套操作！"),
                   lw::vbExclamation);
    }
    return true;
}

// Operation 2 creates and 4 deletes; any other value does nothing. Exceptions are logged, not
// shown.
void dlgWzdFile::ProcAddDelFile(int operation)
{
    lw::WaitCursor wait;
    wait.restore();
    try {
        if (operation == 2)
            createSet();
        else if (operation == 4)
            deleteSet();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kWzdSource, QStringLiteral("ProcAddDelFile"), QString(), QString::fromUtf8(e.what()));
    }
}

namespace {

// A new set is written to the log of the set that is open (who made it and when); at the first start no set
// is open yet and nothing is written.
void logSetCreated(const QString &code)
{
    if (gDbAdo && gDbAdo->IsOpen())
        mdlJxc::AddLogInfoEx(*gDbAdo, code, QStringLiteral("新建帐套"), QStringLiteral("增加"), true);
}

} // namespace

// Refuses when the file store's template is missing, or when the server store's server is another
// machine. It proposes a code, with gRunInfo 1 switching it to "bm_tmpdata" while that database is
// absent, then asks for the code and name. A file set is refused if its target path exists or its
// code is listed. A server set is refused only if the code is listed; a database that already
// exists may simply be added to the list.
void dlgWzdFile::createSet()
{
    std::unique_ptr<mdlAccountSets::AccountSetStore> store = mdlAccountSets::MakeStore();
    if (store->kind() == 0 && !QFileInfo::exists(store->templatePath())) {
        lw::MsgBox(QStringLiteral("模板文件[") + store->templatePath()
                       + QStringLiteral("]不存在!请确认该文件是否存在，或者从其他地方拷贝一个相同的文件到对应的目录之后再运行！"),
                   lw::vbExclamation);
        return;
    }
    if (store->kind() == 1 && serverMachineRefuses(false))
        return;
    QString code = proposeCode(*store);
    if (store->kind() == 1 && gRunInfo == 1 && !store->exists(QStringLiteral("bm_tmpdata")))
        code = QStringLiteral("bm_tmpdata");
    QString name;
    // An empty code after trimming is treated as cancelled.
    if (!askCodeChecked(m_tblCaption + QStringLiteral("新建"), code, name) || code.isEmpty())
        return;
    if (store->kind() == 0) {
        // kind() 0 is taken to mean a FileSetStore here, as the dynamic_cast in proposeCode also
        // expects.
        auto *files = static_cast<mdlAccountSets::FileSetStore *>(store.get());
        const QString target = files->pathOf(code);
        // Both the target file and DBList are checked; gDbMng must be set at this point.
        if (QFileInfo::exists(target) || mdlAccountSets::ListHasCode(*gDbMng, code)) {
            lw::MsgBox(QStringLiteral("帐套") + QDir::toNativeSeparators(target) + QStringLiteral(" 已经存在,请核对后重新输入!"),
                       lw::vbExclamation);
            return;
        }
        lw::WaitCursor busy;
        // create returns an empty text on success and a reason otherwise.
        const QString why = store->create(code);
        busy.restore();
        if (!why.isEmpty()) {
            lw::MsgBox(QStringLiteral("帐套") + code + QStringLiteral("未成功增加!错误原因:") + why, lw::vbExclamation);
            return;
        }
        logSetCreated(code);
        // The created file stays even if registering fails; registerRow reports that failure
        // itself.
        registerRow(code, name, store->sourceOf(code));
        return;
    }
    if (mdlAccountSets::ListHasCode(*gDbMng, code)) {
        lw::MsgBox(QStringLiteral("帐套") + code + QStringLiteral(" 已经存在,请核对后重新输入!"), lw::vbExclamation);
        return;
    }
    // An existing server database is never created again; Yes only adds it to DBList.
    if (store->exists(code)) {
        const int answer = lw::MsgBox(QStringLiteral("数据库中已经存在帐套[") + code + QStringLiteral("],是否添加到帐套列表！"),
                                      lw::vbYesNo | lw::vbQuestion);
        if (answer == lw::vbYes)
            registerRow(code, name, store->sourceOf(code));
        return;
    }
    lw::WaitCursor busy;
    const QString why = store->create(code);
    busy.restore();
    if (!why.isEmpty()) {
        lw::MsgBox(QStringLiteral("帐套") + code + QStringLiteral("未成功增加!错误原因:") + why, lw::vbInformation);
        return;
    }
    logSetCreated(code);
    // The message names what the new set holds, so that nobody looks in it for what it does not have.
    lw::MsgBox(mdlAccountSets::NewServerSetMessage(code), lw::vbInformation);
    registerRow(code, name, store->sourceOf(code));
}

// The open-file filter is "sys" for the file store and "bak" for the server store. The file store
// checks the chosen file and takes the proposed code without asking, so its name is registered
// empty. The server store asks for a code and refuses one the server already has. Both refuse a
// code already in DBList.
void dlgWzdFile::ProcImportDB()
{
    try {
        std::unique_ptr<mdlAccountSets::AccountSetStore> store = mdlAccountSets::MakeStore();
        QString kind = store->kind() == 0 ? QStringLiteral("sys") : QStringLiteral("bak");
        const QString file = mdlFile::ShowOpenFileDlg(QString(), kind);
        if (file.isEmpty())
            return;
        if (store->kind() == 0) {
            const QString why = mdlAccountSets::CheckSetFile(file);
            if (!why.isEmpty()) {
                lw::MsgBox(why, lw::vbExclamation);
                return;
            }
        }
        QString code = proposeCode(*store, file);
        QString name;
        if (store->kind() == 1) {
            if (!askCodeChecked(m_tblCaption + QStringLiteral("导入"), code, name) || code.isEmpty())
                return;
            if (store->exists(code)) {
                lw::MsgBox(QStringLiteral("帐套") + code + QStringLiteral(" 已经存在,请核对后重新输入!"), lw::vbExclamation);
                return;
            }
        }
        if (mdlAccountSets::ListHasCode(*gDbMng, code)) {
            lw::MsgBox(QStringLiteral("帐套") + code + QStringLiteral(" 已经存在,请核对后重新输入!"), lw::vbExclamation);
            return;
        }
        lw::WaitCursor busy;
        const QString why = store->importFrom(file, code);
        busy.restore();
        if (!why.isEmpty()) {
            if (store->kind() == 1)
                lw::MsgBox(QStringLiteral("数据库导入失败 请确认PostgreSQL服务器已经开启，并且备份文件有效！\n") + why,
                           lw::vbExclamation);
            else
                lw::MsgBox(why, lw::vbExclamation);
            mdlFile::SaveErrorLog(kWzdSource, QStringLiteral("ProcImportDB"), file, why);
            return;
        }
        registerRow(code, name, store->sourceOf(code));
    } catch (const std::exception &e) {
        lw::MsgBox(QStringLiteral("导入数据库失败 失败原因[") + QString::fromUtf8(e.what()) + QStringLiteral("]"),
                   lw::vbExclamation);
        mdlFile::SaveErrorLog(kWzdSource, QStringLiteral("ProcImportDB"), QString(), QString::fromUtf8(e.what()));
    }
}

// Both permission checks run against the set being deleted, under a WzdAccountSwap. A false return
// from CheckUserPwd ends the check at once, and the swap's destructor still restores gDbAdo. Both
// flags must be granted.
bool dlgWzdFile::checkAdmin(const std::shared_ptr<Quarrydb11> &db)
{
    QString user, pwd;
    if (!askAdmin || !askAdmin(user, pwd))
        return false;
    bool mayUsers = false;
    bool mayPerms = false;
    {
        // The checks read the set being deleted; the open set and the current user stay as they are.
        WzdAccountSwap swap(db);
        if (!mdlSystem::CheckUserPwd(user, pwd, 1073, 1, mayUsers))
            return false;
        if (!mdlSystem::CheckUserPwd(user, pwd, 1249, 1, mayPerms))
            return false;
    }
    if (mayUsers && mayPerms)
        return true;
    lw::MsgBox(QStringLiteral("用户") + user
                   + QStringLiteral("没有对该操作的权限，需要具有管理员权限的才能删除帐套！\r\r管理员可以 单击 【文件】再选择【用户设置】进行操作授权！"),
               lw::vbExclamation);
    return false;
}

// The grid row goes first, then the DBList row. If the list delete fails, the grid is reloaded so
// the row shows again. No file or database is touched.
void dlgWzdFile::removeListRow(int row, const QString &code)
{
    grdPage->removeItem(row);
    const QString why = mdlAccountSets::DeleteListRow(*gDbMng, code);
    if (!why.isEmpty()) {
        lw::MsgBox(QStringLiteral("帐套") + code + QStringLiteral("未能从帐套列表删除：") + why, lw::vbExclamation);
        LoadDbList();
    }
}

// In file mode the source is the row's DBSource; in server mode it is the server gDBSource. The
// order is: server-machine check, missing-set shortcut, a private connection, backup offer,
// confirmation, administrator check, grid removal, closing the set if open, removal from the
// store, then the DBList row.
void dlgWzdFile::deleteSet()
{
    const int row = grdPage->row();
    if (row < grdPage->fixedRows() || row >= grdPage->rows()) {
        lw::MsgBox(QStringLiteral("请选定要删除的帐套！"), lw::vbExclamation);
        return;
    }
    const QString code = CellOf(row, QStringLiteral("DBName"));
    std::unique_ptr<mdlAccountSets::AccountSetStore> store = mdlAccountSets::MakeStore();
    const QString source = store->kind() == 0 ? CellOf(row, QStringLiteral("DBSource")) : gDBSource;
    if (store->kind() == 1 && serverMachineRefuses(true))
        return;

    // A set whose file or database is gone (deleted or moved by hand) has nothing left to back up, check or
    // delete: only its row remains, and one question takes it from the list.
    const bool gone = store->kind() == 0 ? !QFileInfo::exists(source) : !store->exists(code);
    if (gone) {
        const QString what = store->kind() == 0 ? QStringLiteral("文件“%1”").arg(QDir::toNativeSeparators(source))
                                                : QStringLiteral("数据库“%1”").arg(code);
        const int answer = lw::MsgBox(QStringLiteral("帐套【%1】的%2已不存在（可能已被删除或移走）。\n"
                                                     "要把它从帐套列表中删除吗？不会删除任何文件或数据库。")
                                          .arg(code, what),
                                      lw::vbYesNo | lw::vbQuestion);
        if (answer == lw::vbYes)
            removeListRow(row, code);
        return;
    }
    // The set is checked on a connection of its own.
    auto db = std::make_shared<Quarrydb11>();
    db->SetDbType(store->kind());
    db->SetDataSource(source);
    bool connected = false;
    if (store->kind() == 0) {
        connected = QFileInfo::exists(source) && mdlSystem::CheckAccountFile(source) && db->OpenDb();
    } else {
        db->SetDbName(code);
        db->SetUserID(gDBUser);
        db->SetPassword(gDBPwd);
        connected = store->exists(code) && mdlServer::ConnectAccountDb(*db);
    }
    if (!connected) {
        lw::MsgBox(QStringLiteral("连接数据库服务器 ") + source + QStringLiteral(" 失败,无法删除！"), lw::vbExclamation);
        return;
    }
    lw::MsgBox(store->kind() == 1
                   ? QStringLiteral("只能在安装PostgreSQL的机器上删除帐套，在删除帐套前，请先备份该帐套，然后再删除该帐套，点击确定开始备份帐套")
                   : QStringLiteral("在删除帐套前，请先备份该帐套，然后再删除该帐套，点击确定开始备份帐套"),
               lw::vbExclamation);
    if (offerBackup)
        offerBackup(db);
    const int answer = lw::MsgBox(
        QStringLiteral("删除帐套需要有该帐套管理员权限才可以删除,如果选择是将会弹出登录对话确认框确认您是否有删除权限！确信要删除帐套吗？"),
        lw::vbYesNo | lw::vbQuestion);
    if (answer != lw::vbYes)
        return;
    if (!checkAdmin(db))
        return;
    // The private connection is closed before removal so that it does not hold the file or
    // database.
    db->CloseDb();
    db.reset();

    // Selecting exactly this row makes it the one GridDelSelRows acts on; a false result stops the
    // deletion.
    grdPage->setRow(row);
    grdPage->setRowSel(row);
    if (!mdlGridEx::GridDelSelRows(grdPage, QString(), 0))
        return;
    // Deleting the open set closes it first: its file or database must not be held open.
    const bool isOpenSet = gDbAdo && gDbAdo->IsOpen()
        && (store->kind() == 0 ? QFileInfo(gDbAdo->GetDataSource()).absoluteFilePath() == QFileInfo(source).absoluteFilePath()
                               : gDbAdo->GetDbName().compare(code, Qt::CaseInsensitive) == 0);
    if (isOpenSet) {
        mdlSystem::AccountSession::EndSessionRow();
        gDbAdo->CloseDb();
    }
    lw::WaitCursor busy;
    // A file set goes where its row says it lies (the work folder may have moved since it was made).
    const QString removed = store->kind() == 0 ? mdlAccountSets::FileSetStore::removeFile(source) : store->remove(code);
    busy.restore();
    if (!removed.isEmpty()) {
        lw::MsgBox(QStringLiteral("删除帐套") + code + QStringLiteral("失败：") + removed, lw::vbExclamation);
        mdlFile::SaveErrorLog(kWzdSource, QStringLiteral("ProcAddDelFile"), code, removed);
        // The reload rebuilds the grid from DBList, which still holds the row.
        LoadDbList();
        return;
    }
    // The DBList row is deleted only after the file or database was removed; if that delete fails,
    // the reload shows the row again.
    const QString why = mdlAccountSets::DeleteListRow(*gDbMng, code);
    if (!why.isEmpty()) {
        lw::MsgBox(QStringLiteral("帐套") + code + QStringLiteral("已删除，但未能从帐套列表删除：") + why, lw::vbExclamation);
        mdlFile::SaveErrorLog(kWzdSource, QStringLiteral("ProcAddDelFile"), code, why);
        LoadDbList();
    }
}
