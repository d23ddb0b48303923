/*
 * Builds the modal login dialog and runs its logic. Form_Load fills the name list either from
 * Sys_Users of the open account set or from the names remembered in the settings, then restores
 * the last name, the save-password choice and that name's stored password. cmdOK_Click looks the
 * trimmed name up with a bound parameter and refuses unknown users and folder rows. It compares
 * the decoded stored password and, on success, fills the public result fields, marks the login
 * state, writes the remembered values in one call and accepts. Every remembered value is keyed
 * through SettingName, so each computer user has a separate set.
 */
#include "users/frmLogin.h"

#include "core/mdlDraw.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlString.h"
#include "core/SystemConv.h"
#include "lists/mdlSystemLists.h"
#include "platform/ui/DialogHub.h"
#include "core/mdlIcons.h"
#include "core/mdlSoftIdentity.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemStartup.h"
#include "users/mdlJxcLog.h"
#include "users/mdlSystemSession.h"
#include "users/mdlUserAdmin.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {
// Guarded pointer: it becomes null when the form is destroyed, for instance together with an owner
// it was reparented to, and instance() then builds a fresh form.
QPointer<frmLogin> gLoginForm;
}

frmLogin::frmLogin(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("登录"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setModal(true);

    auto *banner = new QLabel(this);
    banner->setObjectName(QStringLiteral("lblBanner"));
    banner->setPixmap(lwcore::IconForKey(QStringLiteral("CheckUser")).pixmap(40, 40));
    auto *title = new QLabel(mdlSoftParm::AppTitle(), this);
    title->setObjectName(QStringLiteral("lblTitle"));
    QFont titleFont = title->font();
    // The title is 1.4 times the default size, e.g. 9 pt becomes 12.6 pt.
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    titleFont.setBold(true);
    title->setFont(titleFont);
    auto *head = new QHBoxLayout;
    head->addWidget(banner);
    head->addWidget(title, 1);

    cmbUserID = new QComboBox(this);
    cmbUserID->setObjectName(QStringLiteral("cmbUserID"));
    cmbUserID->setEditable(true);
    // NoInsert: Enter in the name box does not add the typed name to the list; cmbUserID_Validate
    // adds it when editing finishes.
    cmbUserID->setInsertPolicy(QComboBox::NoInsert);
    cmbUserID->setMinimumWidth(280);
    txtPwd = new QLineEdit(this);
    txtPwd->setObjectName(QStringLiteral("txtPwd"));
    txtPwd->setEchoMode(QLineEdit::Password);
    lblBranch = new QLabel(QStringLiteral("分支机构："), this);
    lblBranch->setObjectName(QStringLiteral("lblBranch"));
    cmbBranch = new QComboBox(this);
    cmbBranch->setObjectName(QStringLiteral("cmbBranch"));
    cmbBranch->setEditable(true);
    chkIsSave = new QCheckBox(QStringLiteral("记住密码"), this);
    chkIsSave->setObjectName(QStringLiteral("chkIsSave"));
    chkLoadDB = new QCheckBox(QStringLiteral("从帐套中读用户名"), this);
    chkLoadDB->setObjectName(QStringLiteral("chkLoadDB"));
    lblNote = new QLabel(QStringLiteral("请输入用户名和密码，第一次登录用户名Admin，密码为空"), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    lblNote->setStyleSheet(QStringLiteral("color: #555;"));

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用户名："), cmbUserID);
    form->addRow(QStringLiteral("密　码："), txtPwd);
    form->labelForField(cmbUserID)->setObjectName(QStringLiteral("lblUserID"));
    form->labelForField(txtPwd)->setObjectName(QStringLiteral("lblPwd"));
    form->addRow(lblBranch, cmbBranch);
    auto *checks = new QHBoxLayout;
    checks->addWidget(chkIsSave);
    checks->addWidget(chkLoadDB);
    checks->addStretch(1);
    // The empty label keeps the two check boxes in the field column, under the inputs.
    form->addRow(QString(), checks);

    cmdOK = new QPushButton(QStringLiteral("确定(&Y)"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // Enter anywhere in the form presses OK; the other buttons are not auto-default, so focusing
    // them does not take Enter away from OK.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setAutoDefault(false);
    cmdHelp = new QPushButton(QStringLiteral("帮助(&H)"), this);
    cmdHelp->setObjectName(QStringLiteral("cmdHelp"));
    cmdHelp->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdCancel);
    buttons->addWidget(cmdHelp);

    auto *frame = new QVBoxLayout(this);
    frame->addLayout(head);
    frame->addSpacing(6);
    frame->addLayout(form);
    frame->addWidget(lblNote);
    frame->addSpacing(6);
    frame->addLayout(buttons);
    // The dialog is fixed to its layout's size hint, so it cannot be resized and shrinks around
    // the hidden branch row.
    frame->setSizeConstraint(QLayout::SetFixedSize);

    // The bool result of cmdOK_Click is dropped here; only direct callers read it.
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &frmLogin::cmdCancel_Click);
    // activated fires only when the user picks an entry, not when the code sets the edit text, so
    // a stored password is filled only on a real pick.
    connect(cmbUserID, qOverload<int>(&QComboBox::activated), this, &frmLogin::cmbUserID_Click);
    connect(chkLoadDB, &QCheckBox::clicked, this, &frmLogin::chkLoadDB_Click);
    connect(cmbUserID->lineEdit(), &QLineEdit::editingFinished, this, &frmLogin::cmbUserID_Validate);
}

frmLogin::~frmLogin() = default;

frmLogin &frmLogin::instance()
{
    // Created without a parent; ShowModal may later hang it under an owner.
    if (!gLoginForm)
        gLoginForm = new frmLogin(nullptr);
    return *gLoginForm;
}

QString frmLogin::SettingName(const QString &what)
{
    // The computer user's name is prefixed, e.g. "UserName" becomes "u1UserName" for computer user
    // "u1".
    return gComputerUser + what;
}

int frmLogin::ShowModal(QWidget *owner)
{
    // Passing the current flags keeps the form a dialog window over the owner; the one-argument
    // setParent would strip the window type and make it a child widget.
    if (owner && parentWidget() != owner)
        setParent(owner, windowFlags());
    Form_Load();
    // exec's result is not used: Form_Load reset Modal to 2, and only a successful cmdOK_Click
    // sets it to 1.
    exec();
    return Modal;
}

void frmLogin::loadNamesFromAccountSet()
{
    // Without an open connection, the list keeps what it had; after Form_Load's clear, that is
    // nothing.
    if (!gDbAdo || !gDbAdo->IsOpen())
        return;
    // Users an earlier build left at the top of the user tree are filed below the users' folder first,
    // so that they are offered and can log in.
    if (mdlUserAdmin::FileStrayUsers(gDbAdo) < 0)
        mdlFile::SaveErrorLog(this, QStringLiteral("Form_Load"), QStringLiteral("FileStrayUsers"), gDbAdo->GetLastError());
    // Folder rows of the user tree (ParentID 0) can never log in (cmdOK_Click refuses them): offer users only,
    // as every other user list of the system does.
    lwlists::LoadComboListBySql(cmbUserID, gDbAdo,
                                QStringLiteral("Select * From Sys_Users Where ParentID<>0 Order By OrderNo"),
                                QStringLiteral("Name"), QString(), true);
}

void frmLogin::loadRememberedNames()
{
    try {
        mdlReg::LoadListItems(this, cmbUserID);
    } catch (const std::exception &e) {
        // the list stays empty: the name can still be typed
        mdlFile::SaveErrorLog(this, QStringLiteral("Form_Load"), QStringLiteral("LoadListItems"),
                              QString::fromUtf8(e.what()));
    }
}

void frmLogin::Form_Load()
{
    // Direct calls to chkLoadDB_Click are ignored until loading has finished.
    m_ready = false;
    try {
        // The default 1 means a first run reads the names from the account set.
        chkLoadDB->setChecked(mdlReg::GetRegSetting(SettingName(QStringLiteral("chkLoadDB")), 1).toInt() == 1);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("Form_Load"), QStringLiteral("chkLoadDB"),
                              QString::fromUtf8(e.what()));
    }
    // The branch row is always hidden, yet its edit text, restored from the "Branch" setting,
    // still becomes gCurBranch on OK.
    lblBranch->hide();
    cmbBranch->hide();
    cmbUserID->clear();
    if (chkLoadDB->isChecked()) {
        loadNamesFromAccountSet();
        // When the account set offers no user at all, the column IsGroup (default 0) is added to
        // Sys_Users; the result of this statement is not checked.
        if (cmbUserID->count() == 0 && gDbAdo && gDbAdo->IsOpen())
            gDbAdo->ExecSql(QStringLiteral("alter table Sys_Users add IsGroup int Default(0)"));
    } else {
        loadRememberedNames();
    }
    cmbUserID->setEditText(mdlReg::GetRegSetting(SettingName(QStringLiteral("UserName")), QStringLiteral("Admin")).toString());
    chkIsSave->setChecked(mdlReg::GetRegSetting(SettingName(QStringLiteral("IsSave")), 1).toInt() == 1);
    cmbBranch->setEditText(mdlReg::GetRegSetting(SettingName(QStringLiteral("Branch")), QStringLiteral("总部")).toString());
    txtPwd->clear();
    if (chkIsSave->isChecked()) {
        const QString stored =
            mdlReg::GetRegSetting(SettingName(QStringLiteral("UserPwd")) + cmbUserID->currentText(), QString()).toString();
        txtPwd->setText(mdlString::DecodePwd(stored));
    }
    // The form stays at 2 (no user accepted) until OK succeeds.
    Modal = 2;
    mdlReg::LoadFormPos(this);
    m_ready = true;
}

void frmLogin::Form_Unload()
{
    try {
        // Runs on every way out (OK, Cancel, window close), so the list source is remembered even
        // when no one logs in.
        mdlReg::SetRegSetting(SettingName(QStringLiteral("chkLoadDB")), chkLoadDB->isChecked() ? 1 : 0);
        mdlReg::SaveFormPos(this);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("Form_Unload"), QStringLiteral("SaveFormPos"),
                              QString::fromUtf8(e.what()));
    }
}

void frmLogin::cmbUserID_Click(int index)
{
    // A negative index means nothing was picked; without "记住密码" the password box is left
    // untouched.
    if (!chkIsSave->isChecked() || index < 0)
        return;
    const QString name = cmbUserID->itemText(index);
    const QString stored = mdlReg::GetRegSetting(SettingName(QStringLiteral("UserPwd")) + name, QString()).toString();
    txtPwd->setText(mdlString::DecodePwd(stored));
}

void frmLogin::cmbUserID_Validate()
{
    const QString text = cmbUserID->currentText();
    if (text.isEmpty())
        return;
    mdlDraw::AddToComboBoxList(cmbUserID, text);
    // The typed text is put back into the edit field after the list has been updated.
    cmbUserID->setEditText(text);
}

void frmLogin::chkLoadDB_Click()
{
    if (!m_ready)
        return;
    if (chkLoadDB->isChecked()) {
        // A wait cursor object is held while the account set is queried.
        lw::WaitCursor wait;
        loadNamesFromAccountSet();
    } else {
        cmbUserID->clear();
        loadRememberedNames();
    }
    // Whatever list was loaded, the last remembered name returns to the edit field; the password
    // box is not reloaded.
    cmbUserID->setEditText(mdlReg::GetRegSetting(SettingName(QStringLiteral("UserName")), QStringLiteral("Admin")).toString());
}

bool frmLogin::cmdOK_Click()
{
    const QString typedName = cmbUserID->currentText();
    // The trimmed name is used for the lookup and the results; the untrimmed typedName is used for
    // the remembered keys, e.g. " Admin " is checked as "Admin" but remembered as " Admin ".
    const QString name = typedName.trimmed();
    // The password is trimmed before the comparison, and so is the raw stored text before it is
    // decoded.
    const QString pwd = txtPwd->text().trimmed();
    const QString sql = QStringLiteral("Select * From Sys_Users Where Name =?");
    try {
        std::shared_ptr<Recordset> rs;
        // With no open connection rs stays empty and the database message below is shown.
        if (gDbAdo && gDbAdo->IsOpen())
            rs = gDbAdo->OpenRsParams(sql, {name});
        if (!rs) {
            lw::MsgBox(QStringLiteral("目标数据库") + gDBSource + QStringLiteral("不可能不是一个正确的数据库！请连写管理员！"),
                       lw::vbExclamation);
            return false;
        }
        // A folder row of the user tree is no user: it cannot log in.
        const bool folder = !rs->IsEOF() && rs->HasField(QStringLiteral("ParentID"))
                            && lwconv::leadingNumber(rs->Text(QStringLiteral("ParentID"))) == 0.0;
        // A folder row is one whose ParentID has a leading number of 0; a row without a ParentID
        // field counts as a user.
        if (rs->IsEOF() || folder) {
            // Failed attempts are forced into Sys_Log even when the operation log is off; BillCode
            // carries the attempted name.
            mdlJxc::AddLogInfoEx(name, QStringLiteral("登陆"), QStringLiteral("登录失败：用户不存在"), true);
            lw::MsgBox(QStringLiteral("用户") + name + QStringLiteral("不存在！请重新输入"), lw::vbExclamation);
            return false;
        }
        const QString stored = mdlString::DecodePwd(rs->Text(QStringLiteral("Pwd")).trimmed());
        if (stored != pwd) {
            mdlJxc::AddLogInfoEx(name, QStringLiteral("登陆"), QStringLiteral("登录失败：密码错误"), true);
            // A wrong password gets wording that also covers an unknown user.
            lw::MsgBox(QStringLiteral("用户") + name + QStringLiteral("不存在或者密码错误！请重新输入"), lw::vbExclamation);
            return false;
        }
        // An ID without a leading number gives 0, so mlngLoginID becomes "0".
        const int id = lwconv::leadingLongOrZero(rs->Text(QStringLiteral("ID")));
        mstrUserName = name;
        mstrUserPwd = stored;
        mlngLoginID = QString::number(id);
        gCurBranch = cmbBranch->currentText().trimmed();
        Modal = 1;
        mdlSystem::UpdateLoginState(name, 1);
        // What the form remembers goes in one write: a full disk keeps the file as it was, never the new
        // user's name with the old user's password.
        mdlReg::StoreRegSettings({{SettingName(QStringLiteral("UserName")), typedName},
                                  {SettingName(QStringLiteral("IsSave")), chkIsSave->isChecked() ? 1 : 0},
                                  {SettingName(QStringLiteral("UserPwd")) + typedName,
                                   chkIsSave->isChecked() ? mdlString::EncodePwd(txtPwd->text()) : QString()},
                                  {SettingName(QStringLiteral("chkLoadDB")), chkLoadDB->isChecked() ? 1 : 0}});
        // Form_Unload then writes chkLoadDB again, together with the form position, after the
        // single combined write.
        Form_Unload();
        // accept ends exec with Modal already set to 1.
        accept();
        return true;
    } catch (const std::exception &e) {
        // The failure is logged with the SQL text; the form stays open and the public fields keep
        // their previous values.
        mdlFile::SaveErrorLog(this, QStringLiteral("cmdOK_Click"), sql, QString::fromUtf8(e.what()));
        return false;
    }
}

void frmLogin::cmdCancel_Click()
{
    Modal = 2;
    // Cancel saves the list source and the position, just as OK does.
    Form_Unload();
    reject();
}

void frmLogin::closeEvent(QCloseEvent *event)
{
    // Closing through the title bar saves the same settings but leaves Modal as it is, which is 2
    // unless OK already succeeded.
    Form_Unload();
    QDialog::closeEvent(event);
}

void frmLogin::keyPressEvent(QKeyEvent *event)
{
    // Esc belongs to the help button, which has no action: it does not close the form.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event stops QDialog's own Esc handling, which would reject the dialog
        // without Form_Unload.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
