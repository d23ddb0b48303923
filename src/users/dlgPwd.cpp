/*
 * Builds two modal dialogs, one that changes the stored password of a named user and one that adds
 * a user below a folder of the user tree. Each has one instance for the whole run. A caller sets
 * it up with Init, then ShowModal gives it an owner, resets the fields in Form_Load and runs exec.
 * cmdOK_Click does the checks and the database write, and sets ModalResult to 1 and accepts only
 * after a successful write. Passwords pass through mdlString's encode and decode on their way to
 * and from the user table.
 */
#include "users/dlgPwd.h"

#include "core/mdlFile.h"
#include "core/mdlRegPos.h"
#include "core/mdlString.h"
#include "platform/ui/DialogHub.h"
#include "startup/mdlSystemDb.h"
#include "users/mdlJxcLog.h"
#include "users/mdlUserAdmin.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

// Guarded pointers turn null when their dialog is destroyed, so instance() builds a new one
// instead of returning a dangling reference.
QPointer<dlgPwd> gPwdDialog;
QPointer<dlgAddUser> gAddUserDialog;

// Makes one masked line edit for a password row; its object name comes from the Latin-1 key so the
// box can be found by name.
QLineEdit *pwdPasswordBox(QWidget *parent, const char *name)
{
    auto *box = new QLineEdit(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setEchoMode(QLineEdit::Password);
    box->setMinimumWidth(180);
    return box;
}

// Fills the caller's button members through the reference parameters and returns a row that pushes
// both buttons right behind a stretch. OK is the default button, so Enter in a field clicks it;
// Cancel is not auto-default, so focusing it does not take that role.
QHBoxLayout *pwdOkCancel(QWidget *parent, QPushButton *&ok, QPushButton *&cancel)
{
    ok = new QPushButton(QStringLiteral("确定"), parent);
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("取消"), parent);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    cancel->setAutoDefault(false);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// Moves a shared dialog under whichever window opens it this time. The current window flags are
// passed back because setParent would otherwise drop them. A null owner leaves the parent
// unchanged.
void pwdReparent(QDialog *dialog, QWidget *owner)
{
    if (owner && dialog->parentWidget() != owner)
        dialog->setParent(owner, dialog->windowFlags());
}

} // namespace

// ---- dlgPwd -------------------------------------------------------------------------------------------

dlgPwd::dlgPwd(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgPwd"));
    setWindowTitle(QStringLiteral("修改密码"));
    setModal(true);
    txtPwdOld = pwdPasswordBox(this, "txtPwdOld");
    txtPwdNew = pwdPasswordBox(this, "txtPwdNew");
    txtPwdCheck = pwdPasswordBox(this, "txtPwdCheck");
    lblNote = new QLabel(QStringLiteral("原密码为当前用户登陆密码，如果输入的新密码为空，则表示取消密码"), this);
    lblNote->setObjectName(QStringLiteral("lblNote"));
    lblNote->setWordWrap(true);
    lblNote2 = new QLabel(QStringLiteral("对于具有用户设置管理员权限的无需输入原密码"), this);
    lblNote2->setObjectName(QStringLiteral("lblNote2"));
    lblNote2->setWordWrap(true);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("原  密  码"), txtPwdOld);
    form->addRow(QStringLiteral("新  密  码"), txtPwdNew);
    form->addRow(QStringLiteral("确认新密码"), txtPwdCheck);
    // labelForField only finds a label once addRow has created it, so the label names are set
    // after all rows exist.
    form->labelForField(txtPwdOld)->setObjectName(QStringLiteral("lblPwdOld"));
    form->labelForField(txtPwdNew)->setObjectName(QStringLiteral("lblPwdNew"));
    form->labelForField(txtPwdCheck)->setObjectName(QStringLiteral("lblPwdCheck"));
    auto *frame = new QVBoxLayout(this);
    frame->addLayout(form);
    frame->addWidget(lblNote);
    frame->addWidget(lblNote2);
    frame->addLayout(pwdOkCancel(this, cmdOK, cmdCancel));
    // With a fixed size constraint the dialog takes the size its contents ask for and cannot be
    // resized.
    frame->setSizeConstraint(QLayout::SetFixedSize);
    // cmdOK_Click returns a bool that the clicked signal has no use for, so it is wrapped in a
    // lambda; cmdCancel_Click returns void and connects directly.
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &dlgPwd::cmdCancel_Click);
}

// Creates the single dialog lazily with no parent; ShowModal gives it an owner later.
dlgPwd &dlgPwd::instance()
{
    if (!gPwdDialog)
        gPwdDialog = new dlgPwd(nullptr);
    return *gPwdDialog;
}

// Only stores the connection, the user whose password changes and the permission type; nothing is
// read or shown until Form_Load.
void dlgPwd::Init(const std::shared_ptr<Quarrydb11> &db, const QString &userName, int permType)
{
    mDbAdo = db;
    mstrUserName = userName;
    mlngPermType = permType;
}

void dlgPwd::Form_Load()
{
    setWindowTitle(QStringLiteral("修改密码") + mstrUserName);
    // Permission type 0 is a user changing their own password, so the old-password box is enabled
    // and checked in cmdOK_Click. Type 1 also shows the administrator note. Any other nonzero type
    // disables the box without showing that note.
    lblNote2->setVisible(mlngPermType == 1);
    txtPwdOld->setEnabled(mlngPermType == 0);
    // The one instance is reused, so every showing clears the boxes to drop the previous user's
    // passwords.
    txtPwdOld->clear();
    txtPwdNew->clear();
    txtPwdCheck->clear();
}

int dlgPwd::ShowModal(QWidget *owner)
{
    pwdReparent(this, owner);
    Form_Load();
    // The result comes from ModalResult, which only cmdOK_Click sets, not from exec's return
    // value.
    exec();
    return ModalResult;
}

bool dlgPwd::cmdOK_Click()
{
    // Each refusal returns false and leaves the dialog open, so the user can correct the input and
    // press OK again.
    if (!mDbAdo || !mDbAdo->IsOpen()) {
        lw::MsgBox(QStringLiteral("修改密码失败：没有打开的帐套！"), lw::vbExclamation);
        return false;
    }
    try {
        // The user name is bound as a parameter instead of being written into the SQL text.
        std::shared_ptr<Recordset> rs =
            mDbAdo->OpenRsParams(QStringLiteral("Select * From Sys_Users Where Name =?"), {mstrUserName});
        if (!rs || rs->IsEOF()) {
            lw::MsgBox(QStringLiteral("用户") + mstrUserName + QStringLiteral("不存在！"), lw::vbExclamation);
            return false;
        }
        // The stored password is decoded so it can be compared with typed text; the same member
        // then holds the encoded new value below.
        mstrPwd = mdlString::DecodePwd(rs->Text(QStringLiteral("Pwd")));
        rs->Close();
        // Typed text is trimmed before comparing, so spaces around the old password are ignored.
        // For a nonzero permission type this check is skipped.
        if (mlngPermType == 0 && mstrPwd != txtPwdOld->text().trimmed()) {
            lw::MsgBox(QStringLiteral("原密码不正确！"), lw::vbExclamation);
            return false;
        }
        // An empty new password with an empty confirmation passes this check, and the empty text
        // is then encoded and stored.
        if (txtPwdNew->text().trimmed() != txtPwdCheck->text().trimmed()) {
            lw::MsgBox(QStringLiteral("校验密码必须和新密码一致！"), lw::vbExclamation);
            txtPwdCheck->setFocus();
            return false;
        }
        mstrPwd = mdlString::EncodePwd(txtPwdNew->text().trimmed());
        const bool ok = mDbAdo->ExecParams(QStringLiteral("Update Sys_Users Set Pwd=? Where Name =?"),
                                           {mstrPwd, mstrUserName});
        // An update that runs but matches no row counts as a failure too, for example when the
        // user was removed after the select. The driver's last error text is logged and shown.
        if (!ok || mDbAdo->RowsAffected() < 1) {
            const QString why = mDbAdo->GetLastError();
            mdlFile::SaveErrorLog(this, QStringLiteral("cmdOK_Click"), mstrUserName, why);
            lw::MsgBox(QStringLiteral("修改密码失败！") + why, lw::vbExclamation);
            return false;
        }
        // Set before accept, so ShowModal reads 1 once exec returns.
        ModalResult = 1;
        mdlJxc::AddLogInfoEx(mstrUserName, QStringLiteral("用户设置"), QStringLiteral("修改密码"), true);
        accept();
        // The success message comes after accept, so the dialog is already hidden when it appears.
        lw::MsgBox(QStringLiteral("修改密码成功！"), lw::vbInformation);
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("cmdOK_Click"), mstrUserName, QString::fromUtf8(e.what()));
        lw::MsgBox(QStringLiteral("修改密码失败！") + QString::fromUtf8(e.what()), lw::vbExclamation);
        return false;
    }
}

void dlgPwd::cmdCancel_Click()
{
    // Closes through reject and leaves ModalResult as it is.
    reject();
}

// ---- dlgAddUser ---------------------------------------------------------------------------------------

dlgAddUser::dlgAddUser(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgAddUser"));
    setWindowTitle(QStringLiteral("增加用户"));
    setModal(true);
    txtUserName = new QLineEdit(this);
    txtUserName->setObjectName(QStringLiteral("txtUserName"));
    txtPwdNew = pwdPasswordBox(this, "txtPwdNew");
    txtPwdCheck = pwdPasswordBox(this, "txtPwdCheck");
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("用 户 名"), txtUserName);
    form->addRow(QStringLiteral("密    码"), txtPwdNew);
    form->addRow(QStringLiteral("确认密码"), txtPwdCheck);
    form->labelForField(txtUserName)->setObjectName(QStringLiteral("lblUserName"));
    form->labelForField(txtPwdNew)->setObjectName(QStringLiteral("lblPwdNew"));
    form->labelForField(txtPwdCheck)->setObjectName(QStringLiteral("lblPwdCheck"));
    auto *frame = new QVBoxLayout(this);
    frame->addLayout(form);
    frame->addLayout(pwdOkCancel(this, cmdOK, cmdCancel));
    frame->setSizeConstraint(QLayout::SetFixedSize);
    connect(cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cmdCancel, &QPushButton::clicked, this, &dlgAddUser::cmdCancel_Click);
}

// The same lazy single instance as dlgPwd's, held in its own guarded pointer.
dlgAddUser &dlgAddUser::instance()
{
    if (!gAddUserDialog)
        gAddUserDialog = new dlgAddUser(nullptr);
    return *gAddUserDialog;
}

// Both values are only stored here and go to mdlUserAdmin::AddUser when OK is pressed.
void dlgAddUser::Init(int parentId, int permId)
{
    m_parentId = parentId;
    m_permId = permId;
}

void dlgAddUser::Form_Load()
{
    // Resets the result to 2 on every showing, so cancelling after an earlier successful add does
    // not report 1.
    ModalResult = 2;
    txtUserName->clear();
    // The name box stops accepting characters at the length mdlUserAdmin reports for the open
    // database.
    txtUserName->setMaxLength(mdlUserAdmin::UserNameMax(gDbAdo));
    txtPwdNew->clear();
    txtPwdCheck->clear();
    // Restores the saved position; ShowModal saves it again after exec, however the dialog was
    // closed.
    mdlReg::LoadFormPos(this);
}

int dlgAddUser::ShowModal(QWidget *owner)
{
    pwdReparent(this, owner);
    Form_Load();
    exec();
    mdlReg::SaveFormPos(this);
    return ModalResult;
}

bool dlgAddUser::cmdOK_Click()
{
    // The trimmed name is the one that is checked, stored, logged and handed back in mstrUserName.
    const QString name = txtUserName->text().trimmed();
    if (name.isEmpty()) {
        lw::MsgBox(QStringLiteral("用户名不能为空，请输入用户名！"), lw::vbExclamation);
        txtUserName->setFocus();
        return false;
    }
    // The name is checked before the database, so an empty name is refused even when no database
    // is open.
    if (!gDbAdo || !gDbAdo->IsOpen()) {
        lw::MsgBox(QStringLiteral("增加用户失败：没有打开的帐套！"), lw::vbExclamation);
        return false;
    }
    try {
        // The trimmed passwords are written back into the boxes, so the comparison and the encoded
        // value both use trimmed text, and a retry shows exactly what was compared.
        txtPwdCheck->setText(txtPwdCheck->text().trimmed());
        txtPwdNew->setText(txtPwdNew->text().trimmed());
        if (txtPwdCheck->text() != txtPwdNew->text()) {
            lw::MsgBox(QStringLiteral("校验密码必须和新密码一致！"), lw::vbInformation);
            txtPwdCheck->setFocus();
            return false;
        }
        // The name's rule, the folder and the user in one unit: a row at the top of the user tree is a
        // folder, which nobody can log in as, so the user is filed below the folder asked for, or below
        // the top folder.
        QString why;
        int parent = 0;
        // Returns the new user's id, or 0 or less on failure with the reason in why; the folder
        // the user was filed under comes back through parent.
        const int id = mdlUserAdmin::AddUser(gDbAdo, m_parentId, name, mdlString::EncodePwd(txtPwdNew->text()),
                                             m_permId, &parent, &why);
        if (id <= 0) {
            // Only the first 100 characters of the name go into the error log.
            mdlFile::SaveErrorLog(this, QStringLiteral("cmdOK_Click"), name.left(100), why);
            lw::MsgBox(QStringLiteral("增加用户失败！") + why, lw::vbExclamation);
            txtUserName->setFocus();
            return false;
        }
        // These results are set only on success, so a caller reads them after ShowModal returns 1.
        mstrUserName = name;
        mlngUserID = id;
        mlngParentID = parent;
        mdlJxc::AddLogInfoEx(name, QStringLiteral("用户设置"), QStringLiteral("增加用户"), true);
        ModalResult = 1;
        accept();
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("cmdOK_Click"), name, QString::fromUtf8(e.what()));
        lw::MsgBox(QStringLiteral("增加用户失败！") + QString::fromUtf8(e.what()), lw::vbExclamation);
        return false;
    }
}

void dlgAddUser::cmdCancel_Click()
{
    // Sets 2 explicitly, the same value Form_Load starts from.
    ModalResult = 2;
    reject();
}
