/*
 * Builds two windows for the database connection settings and a dialog that hosts one of them on
 * its own. frmLoginDB holds server, user, password and database boxes, filled on first show from
 * what Init or InitEx gave. Test goes through showServerTest; Apply and OK write the boxes through
 * storeConnection into section DBSet and then read the connection settings back. A key that could
 * not be written is logged and told through tellConnectionNotStored. dlgSysSetVersionPage reuses
 * the same helpers for its connection frame and keeps its upgrade fields as parameters, while
 * dlgServerSet shows that page without the upgrade frame and writes DBType after it. A static
 * opener, set before a frmLoginDB is built, decides whether the form offers a button leading to
 * dlgServerSet.
 */
#include "startup/frmLoginDB.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/clsIniFile.h"
#include "core/mdlFile.h"
#include "core/mdlRegPos.h"
#include "core/mdlString.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "core/mdlSoftIdentity.h"
#include "startup/mdlServer.h"
#include "startup/mdlSystemConn.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemParm.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Section of the settings file shared by the four connection keys and, in dlgServerSet, by DBType.
const QString kDBSet = QStringLiteral("DBSet");

// The server and database are checked and the result is told the way both windows tell it.
// `successText` is the message for a server with the project database.
void showServerTest(const QString &server, const QString &user, const QString &password, const QString &dbTyped,
                    const QString &successText)
{
    // Only the database name is trimmed for the test, and the not-found message below quotes it as
    // typed; callers trim the user name but pass server and password unchanged.
    const mdlServer::TestResult r = mdlServer::TestServer(server, user, password, dbTyped.trimmed());
    const QString title = mdlSoftParm::AppTitle();
    // Three outcomes: no connection, connected with the database present, or connected without it.
    if (!r.connected) {
        // The log gets the server and the technical error text, while the user sees the shorter
        // reason; the password is not among the logged values.
        mdlFile::SaveErrorLog(QStringLiteral("frmLoginDB"), QStringLiteral("TestServer"), server, r.error);
        lw::MsgBox(QStringLiteral("连接服务器错误，请确定PostgreSQL服务器是否开启以及网络连接是否正确!\n原因：") + r.reason,
                   lw::vbExclamation, title);
    } else if (r.dbExists) {
        lw::MsgBox(successText, lw::vbInformation, title);
    } else {
        lw::MsgBox(QStringLiteral("连接服务器成功，但是数据库") + dbTyped + QStringLiteral("并不存在，建议先创建数据库！"),
                   lw::vbInformation, title);
    }
}

// Section DBSet from the texts (trimmed, the password encoded), then the connection settings again.
// The settings file's error text of the first key that could not be written (the file keeps its old value
// for it); empty when all four were written.
QString storeConnection(const QString &server, const QString &user, const QString &password, const QString &project)
{
    // Keeps only the first failing key, because the isEmpty check stops later failures from
    // overwriting it.
    QString failure;
    auto write = [&failure](const QString &key, const QString &value) {
        // Every key is attempted even after an earlier one failed, so each key that can be written
        // is stored.
        if (!gIniFile.WriteString(kDBSet, key, value) && failure.isEmpty())
            failure = key + QLatin1Char(' ') + gIniFile.ErrorMsg;
    };
    write(QStringLiteral("DBSource"), server.trimmed());
    write(QStringLiteral("DBUser"), user.trimmed());
    // Only the password is encoded, after trimming; leading or trailing spaces in a password are
    // therefore never stored.
    write(QStringLiteral("DBPwd"), mdlString::EncodePwd(password.trimmed()));
    write(QStringLiteral("DBProj"), project.trimmed());
    // The settings are read back after all four writes, whether or not any of them failed.
    mdlSystem::LoadDBSet();
    return failure;
}

// A connection setting that could not be stored is written down and told: the user believes it saved.
void tellConnectionNotStored(const QObject *window, const QString &procedure, const QString &description)
{
    // The log records the settings file path with the key and error text (or an exception
    // message), and the message box names the same path.
    mdlFile::SaveErrorLog(window, procedure, gIniFile.FilePath(), description);
    lw::MsgBox(QStringLiteral("数据库连接设置未能保存：") + gIniFile.FilePath() + QStringLiteral(" 无法写入！"),
               lw::vbExclamation, mdlSoftParm::AppTitle());
}

} // namespace

// ---- frmLoginDB ----

namespace {

// A function-local static, so it exists before any dialog does and is shared by every frmLoginDB;
// the constructor reads it only once, so a change affects only dialogs built later.
std::function<void(QWidget *)> &serverPageOpener()
{
    static std::function<void(QWidget *)> opener;
    return opener;
}

} // namespace

// Builds the widgets only; the boxes stay empty until the first show runs Form_Load.
frmLoginDB::frmLoginDB(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLoginDB"));
    setWindowTitle(QStringLiteral("数据库连接设置"));
    auto *frame = new QGroupBox(QStringLiteral("数据库连接设置"), this);
    frame->setObjectName(QStringLiteral("frameConn"));
    auto *form = new QFormLayout(frame);
    txtServer = new QLineEdit(frame);
    txtServer->setPlaceholderText(QStringLiteral("主机名或IP地址[:端口]，如 192.168.1.10:5432"));
    txtUserName = new QLineEdit(frame);
    txtPwd = new QLineEdit(frame);
    txtPwd->setEchoMode(QLineEdit::Password);
    txtDBName = new QLineEdit(frame);
    form->addRow(QStringLiteral("数据库服务器:"), txtServer);
    form->addRow(QStringLiteral("用户名："), txtUserName);
    form->addRow(QStringLiteral("密码："), txtPwd);
    form->addRow(QStringLiteral("数据库："), txtDBName);
    // Labels created by addRow get object names so they can be found by name like the other
    // controls.
    form->labelForField(txtServer)->setObjectName(QStringLiteral("lblServer"));
    form->labelForField(txtUserName)->setObjectName(QStringLiteral("lblUserName"));
    form->labelForField(txtPwd)->setObjectName(QStringLiteral("lblPwd"));
    form->labelForField(txtDBName)->setObjectName(QStringLiteral("lblDBName"));
    auto *note = new QLabel(QStringLiteral("数据库是缺省的工程项目库名称，建议不要随便修改，按缺省即可"), frame);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    form->addRow(QString(), note);
    lblMsg = new QLabel(QStringLiteral("说明：数据库服务器填写那台安装PostgreSQL的机器的机器名称 或者IP地址 "
                                       "用户名和密码填写登陆那台安装PostgreSQL机器登陆 PostgreSQL的用户名及密码    "),
                        this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    cmdTest = new QPushButton(QStringLiteral("测试连接"), this);
    cmdTest->setObjectName(QStringLiteral("cmdTest"));
    cmdApply = new QPushButton(QStringLiteral("应用(&A)"), this);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdOK = new QPushButton(QStringLiteral("确  定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取  消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // OK is the default button, so Enter in a box runs cmdOK_Click and stores the settings.
    cmdOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(cmdTest);
    buttons->addStretch();
    buttons->addWidget(cmdApply);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    lblReason = new QLabel(this);
    lblReason->setObjectName(QStringLiteral("lblReason"));
    lblReason->setWordWrap(true);
    lblReason->setStyleSheet(QStringLiteral("font-weight: bold; color: #a04000;"));
    // Hidden until SetReason gives non-empty text.
    lblReason->hide();
    if (serverPageOpener()) {
        cmdServerPage = new QPushButton(QStringLiteral("服务器设置页(&S)..."), this);
        cmdServerPage->setObjectName(QStringLiteral("cmdServerPage"));
        // Index 1 places it right after Test and before the stretch, on the left with Test.
        buttons->insertWidget(1, cmdServerPage);
        connect(cmdServerPage, &QPushButton::clicked, this, [this] {
            // Snapshot of the four connection globals taken before the modal page runs, used
            // afterwards to tell which ones it changed.
            const QStringList before{gDBSource, gDBUser, gDBPwd, gDBProj};
            serverPageOpener()(this);
            // What the page stored is what this form goes on with; boxes the page did not change keep
            // what was typed.
            const QStringList after{gDBSource, gDBUser, gDBPwd, gDBProj};
            // Same order as before and after: server, user, password, database.
            QLineEdit *boxes[] = {txtServer, txtUserName, txtPwd, txtDBName};
            for (int i = 0; i < 4; ++i) {
                // The first three boxes take any changed value. The database box takes it only
                // while it still shows the old value. Example: gDBProj goes from A to B; a box
                // showing A becomes B, but a box showing C keeps C.
                if (after[i] != before[i] && (i < 3 || boxes[i]->text().trimmed() == before[i]))
                    boxes[i]->setText(after[i]);
            }
        });
    }
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(lblReason);
    layout->addWidget(frame);
    layout->addWidget(lblMsg);
    layout->addLayout(buttons);
    connect(cmdTest, &QPushButton::clicked, this, &frmLoginDB::cmdTest_Click);
    connect(cmdApply, &QPushButton::clicked, this, &frmLoginDB::cmdApply_Click);
    connect(cmdOK, &QPushButton::clicked, this, &frmLoginDB::cmdOK_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmLoginDB::cmdCancel_Click);
}

// Replaces the shared opener; an empty function leaves dialogs built afterwards without the
// button.
void frmLoginDB::SetServerPageOpener(std::function<void(QWidget *owner)> opener)
{
    serverPageOpener() = std::move(opener);
}

// Empty text hides the label so no blank line shows above the frame.
void frmLoginDB::SetReason(const QString &text)
{
    lblReason->setText(text);
    lblReason->setVisible(!text.isEmpty());
}

// Copies the four values only; they reach the boxes in Form_Load, so Init must be called before
// the first show.
void frmLoginDB::Init(const Quarrydb11 &db)
{
    mstrServer = db.GetDataSource();
    mstrUser = db.GetUserID();
    mstrPwd = db.GetPassword();
    mstrDBName = db.GetDbName();
}

// Same as Init without a data-access object; the values are kept untrimmed until Apply trims them.
void frmLoginDB::InitEx(const QString &server, const QString &user, const QString &password, const QString &dbName)
{
    mstrServer = server;
    mstrUser = user;
    mstrPwd = password;
    mstrDBName = dbName;
}

void frmLoginDB::Form_Load()
{
    // Set before anything can throw, so a later show never refills the boxes and never overwrites
    // what the user typed.
    m_loaded = true;
    txtServer->setText(mstrServer);
    txtUserName->setText(mstrUser);
    txtPwd->setText(mstrPwd);
    txtDBName->setText(mstrDBName);
    try {
        // Restores the stored window placement after the boxes are filled.
        mdlReg::LoadFormPos(this);
    } catch (const std::exception &e) {
        // The placement is a convenience: the window opens where it is.
        mdlFile::SaveErrorLog(this, QStringLiteral("Form_Load"), QStringLiteral("LoadFormPos"),
                              QString::fromUtf8(e.what()));
    }
}

void frmLoginDB::showEvent(QShowEvent *event)
{
    // A hidden dialog shown again keeps what its boxes hold.
    if (!m_loaded)
        Form_Load();
    // The base handler runs after the boxes are filled.
    QDialog::showEvent(event);
}

void frmLoginDB::cmdTest_Click()
{
    try {
        // The success text here is the short one; the version page adds the restart notice to its
        // own.
        showServerTest(txtServer->text(), txtUserName->text().trimmed(), txtPwd->text(), txtDBName->text(),
                       QStringLiteral("连接服务器和数据库成功!"));
    } catch (const std::exception &e) {
        // The test writes nothing; a failure inside it is passed over.
        mdlFile::SaveErrorLog(this, QStringLiteral("cmdTest_Click"), txtServer->text(), QString::fromUtf8(e.what()));
    }
}

void frmLoginDB::cmdApply_Click()
{
    try {
        // A failed key comes back as text; an exception is caught below and told in the same way.
        const QString failure =
            storeConnection(txtServer->text(), txtUserName->text(), txtPwd->text(), txtDBName->text());
        if (!failure.isEmpty())
            tellConnectionNotStored(this, QStringLiteral("cmdApply_Click"), failure);
    } catch (const std::exception &e) {
        // Apply passes over its failures (a file that cannot be written keeps the old values).
        tellConnectionNotStored(this, QStringLiteral("cmdApply_Click"), QString::fromUtf8(e.what()));
    }
}

void frmLoginDB::cmdOK_Click()
{
    // OK always ends Accepted, after Apply has stored the settings or reported why it could not;
    // Modal records which button closed the dialog.
    Modal = 1;
    cmdApply_Click();
    done(QDialog::Accepted);
}

void frmLoginDB::cmdCancel_Click()
{
    // Cancel stores nothing, and the rejected result leaves the boxes' contents unused.
    Modal = 2;
    done(QDialog::Rejected);
}

// ---- dlgSysSetVersionPage ----

dlgSysSetVersionPage::dlgSysSetVersionPage(QWidget *parent) : QWidget(parent)
{
    // Object names on the page let its controls be found by name.
    setObjectName(QStringLiteral("dlgSysSetVersionPage"));
    // Each caption has its control name, so that the interface texts reach it (a form row's own label has none).
    const auto label = [](const char *name, const QString &caption, QWidget *parent) {
        auto *l = new QLabel(caption, parent);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    auto *kind = new QGroupBox(QStringLiteral("版本"), this);
    kind->setObjectName(QStringLiteral("fraDBType"));
    optDBType0 = new QRadioButton(QStringLiteral("单机版(SQLite)"), kind);
    // Both buttons share the object name optDBType, so code tells them apart only through the two
    // pointers; as radio buttons with the same parent they are mutually exclusive.
    optDBType0->setObjectName(QStringLiteral("optDBType"));
    optDBType1 = new QRadioButton(QStringLiteral("网络版(PostgreSQL)"), kind);
    optDBType1->setObjectName(QStringLiteral("optDBType"));
    auto *kindLayout = new QHBoxLayout(kind);
    kindLayout->addWidget(optDBType0);
    kindLayout->addWidget(optDBType1);
    kindLayout->addStretch();

    // Shown only while network is chosen; LoadSettings and optDBType_Click set its visibility.
    fraConn = new QGroupBox(QStringLiteral("连接设置"), this);
    fraConn->setObjectName(QStringLiteral("fraConn"));
    auto *conn = new QFormLayout(fraConn);
    txtDBSource = new QLineEdit(fraConn);
    txtDBProj = new QLineEdit(fraConn);
    txtDBUser = new QLineEdit(fraConn);
    txtDBPwd = new QLineEdit(fraConn);
    txtDBPwd->setEchoMode(QLineEdit::Password);
    // The server is a host name or address, with the port after a colon when it is not 5432.
    txtDBSource->setPlaceholderText(QStringLiteral("主机名或IP地址[:端口]，如 192.168.1.10:5432"));
    txtDBSource->setToolTip(QStringLiteral("PostgreSQL 服务器：主机名或IP地址，端口不是 5432 时写在冒号后，如 192.168.1.10:5433"));
    cmdTestConn = new QPushButton(QStringLiteral("测试连接"), fraConn);
    cmdTestConn->setObjectName(QStringLiteral("cmdTestConn"));
    conn->addRow(label("lblDBSource", QStringLiteral("数据库服务器:"), fraConn), txtDBSource);
    conn->addRow(label("lblDBProj", QStringLiteral("项目库:"), fraConn), txtDBProj);
    conn->addRow(label("lblDBUser", QStringLiteral("用户名："), fraConn), txtDBUser);
    conn->addRow(label("lblDBPwd", QStringLiteral("密码："), fraConn), txtDBPwd);
    conn->addRow(QString(), cmdTestConn);

    // Kept as a member so dlgServerSet can hide the upgrade part.
    auto *upgrade = fraUpgrade = new QGroupBox(QStringLiteral("软件升级存放目录"), this);
    fraUpgrade->setObjectName(QStringLiteral("fraUpgrade"));
    auto *up = new QFormLayout(upgrade);
    txtSoftVerDB = new QLineEdit(upgrade);
    txtSoftVerPath = new QLineEdit(upgrade);
    txtSoftVerUser = new QLineEdit(upgrade);
    txtSoftVerPwd = new QLineEdit(upgrade);
    up->addRow(label("lblSoftVerDB", QStringLiteral("数据库中软件版本号"), upgrade), txtSoftVerDB);
    up->addRow(label("lblSoftVerPath", QStringLiteral("升级软件存放目录"), upgrade), txtSoftVerPath);
    up->addRow(label("lblSoftVerUser", QStringLiteral("用户名："), upgrade), txtSoftVerUser);
    up->addRow(label("lblSoftVerPwd", QStringLiteral("密码："), upgrade), txtSoftVerPwd);

    auto *restartNote = new QLabel(QStringLiteral("单机版和网络版之间的切换、连接设置，重新启动程序后生效。"), this);
    restartNote->setObjectName(QStringLiteral("lblRestartNote"));
    restartNote->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(kind);
    layout->addWidget(restartNote);
    layout->addWidget(fraConn);
    layout->addWidget(upgrade);
    layout->addStretch();

    // clicked fires on user clicks only, not on setChecked, so LoadSettings sets the frame's
    // visibility itself.
    connect(optDBType0, &QRadioButton::clicked, this, [this] { optDBType_Click(0); });
    connect(optDBType1, &QRadioButton::clicked, this, [this] { optDBType_Click(1); });
    connect(cmdTestConn, &QPushButton::clicked, this, &dlgSysSetVersionPage::cmdTestConn_Click);
}

void dlgSysSetVersionPage::LoadSettings()
{
    // A run on this computer's own set while the server is away keeps network mode as the setting.
    (gDBType == 1 || !gSingleUserFallback.isEmpty() ? optDBType1 : optDBType0)->setChecked(true);
    txtDBSource->setText(gIniFile.ReadStringEx(kDBSet, QStringLiteral("DBSource"), QStringLiteral("127.0.0.1")).toString());
    txtDBProj->setText(gDBProj);
    txtDBUser->setText(gDBUser);
    txtDBPwd->setText(gDBPwd);
    txtSoftVerDB->setText(QString::number(gSoftVerDB));
    txtSoftVerPath->setText(gSoftVerPath);
    txtSoftVerUser->setText(gSoftVerUser);
    txtSoftVerPwd->setText(gSoftVerPwd);
    // The connection frame is hidden for single-user mode.
    fraConn->setVisible(!optDBType0->isChecked());
}

void dlgSysSetVersionPage::optDBType_Click(int index)
{
    (index == 1 ? optDBType1 : optDBType0)->setChecked(true);
    // Visibility follows the checked button: index 0 hides the connection frame and 1 shows it.
    fraConn->setVisible(optDBType1->isChecked());
}

int dlgSysSetVersionPage::SelectedDBType() const
{
    // Any state other than the network button checked counts as single-user (0), including neither
    // button checked.
    return optDBType1->isChecked() ? 1 : 0;
}

void dlgSysSetVersionPage::SaveDBSetting()
{
    try {
        const QString failure =
            storeConnection(txtDBSource->text(), txtDBUser->text(), txtDBPwd->text(), txtDBProj->text());
        if (!failure.isEmpty())
            tellConnectionNotStored(this, QStringLiteral("SaveDBSetting"), failure);
    } catch (const std::exception &e) {
        // Writing the connection settings never stops Apply.
        tellConnectionNotStored(this, QStringLiteral("SaveDBSetting"), QString::fromUtf8(e.what()));
    }
}

bool dlgSysSetVersionPage::SaveParmSetting()
{
    // Only the leading number of the text is kept; it is stored with up to 15 significant digits
    // in 'g' format, so 3.2 is stored as "3.2".
    const double version = lwconv::leadingNumber(txtSoftVerDB->text());
    // Each write is called before the && test, so a failure does not skip the rest; the result is
    // false if any write failed.
    bool stored = mdlSystem::SetParmValue(QStringLiteral("SoftVerDB"), QString::number(version, 'g', 15));
    stored = mdlSystem::SetParmValue(QStringLiteral("SoftVerPath"), txtSoftVerPath->text()) && stored;
    stored = mdlSystem::SetParmValue(QStringLiteral("SoftVerUser"), txtSoftVerUser->text()) && stored;
    stored = mdlSystem::SetParmValue(QStringLiteral("SoftVerPwd"), txtSoftVerPwd->text()) && stored;
    return stored;
}

void dlgSysSetVersionPage::cmdTestConn_Click()
{
    try {
        // Server and password are passed as typed, the user name trimmed; the database name is
        // trimmed inside showServerTest.
        showServerTest(txtDBSource->text(), txtDBUser->text().trimmed(), txtDBPwd->text(), txtDBProj->text(),
                       QStringLiteral("连接服务器和数据库成功!如果要应用新的连接设置，则必须重新启动程序！"));
    } catch (const std::exception &e) {
        // A pending error is cleared; the test writes nothing.
        mdlFile::SaveErrorLog(this, QStringLiteral("cmdTestConn_Click"), txtDBSource->text(),
                              QString::fromUtf8(e.what()));
    }
}

// ---- dlgServerSet ----

dlgServerSet::dlgServerSet(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgServerSet"));
    setWindowTitle(QStringLiteral("服务器设置"));
    page = new dlgSysSetVersionPage(this);
    // The upgrade fields are hidden, and this dialog never calls SaveParmSetting.
    page->fraUpgrade->hide();
    auto *note = new QLabel(QStringLiteral("版本和连接设置在重新启动程序后生效；软件升级目录在【工具】-【系统选项】的“高级选项 → 版本设置”中设置。"), this);
    note->setObjectName(QStringLiteral("lblNote"));
    note->setWordWrap(true);
    cmdOK = new QPushButton(QStringLiteral("确  定"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdCancel = new QPushButton(QStringLiteral("取  消"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdOK->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(page);
    layout->addWidget(note);
    layout->addLayout(buttons);
    // The lambda drops cmdOK_Click's result; on false the dialog simply stays open.
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    // Cancel leaves Saved false and writes nothing.
    connect(cmdCancel, &QPushButton::clicked, this, [this] { reject(); });
    // Loaded at construction, so the page shows the stored values before exec.
    page->LoadSettings();
}

bool dlgServerSet::cmdOK_Click()
{
    // The order of the settings dialog's Apply: the connection texts (read back at once), then the edition.
    page->SaveDBSetting();
    // The choice is compared below with gDBType, the edition running now.
    const int kind = page->SelectedDBType();
    // If DBType cannot be written, the dialog stays open and Saved stays false, but the connection
    // keys SaveDBSetting wrote remain stored.
    if (!gIniFile.WriteString(kDBSet, QStringLiteral("DBType"), QString::number(kind))) {
        tellConnectionNotStored(this, QStringLiteral("cmdOK_Click"), QStringLiteral("DBType ") + gIniFile.ErrorMsg);
        return false;
    }
    Saved = true;
    // The notice appears only when the chosen edition differs from the one running.
    if (kind != gDBType)
        lw::MsgBox(kind == 0 ? QStringLiteral("已改为单机版，重新启动程序后生效。")
                             : QStringLiteral("已改为网络版，重新启动程序后生效。"),
                   lw::vbInformation, mdlSoftParm::AppTitle());
    accept();
    return true;
}

namespace mdlSystem {

void ShowServerPage(QWidget *owner)
{
    try {
        // A stack dialog for the modal run; an exception is logged and nothing is shown to the
        // user.
        dlgServerSet dlg(owner);
        dlg.exec();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowServerPage"), QString(),
                              QString::fromUtf8(e.what()));
    }
}

} // namespace mdlSystem
