#pragma once
// dlgPwd: sets a user's password ("修改密码" + name). The user's own change asks for the old password;
// the administrator's use (permission type not 0) does not. An empty new password cancels the password.
// dlgAddUser: adds a user with a login name and a password below a folder of the user tree ("增加用户").
//
// One instance of each serves the run. Their logic lives in cmdOK_Click / cmdCancel_Click, which tests
// call without showing the dialog.
//
// Threading: UI thread. Errors: refusals are messages through the dialog hub; a write that fails is
// reported as a failure (never as success) and logged; nothing throws.
#include <QDialog>
#include <QString>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;
class Quarrydb11;

class dlgPwd : public QDialog {
    Q_OBJECT
public:
    explicit dlgPwd(QWidget *parent = nullptr);
    static dlgPwd &instance();

    int ModalResult = 2;
    std::shared_ptr<Quarrydb11> mDbAdo;
    QString mstrUserName;
    QString mstrPwd;
    int mlngPermType = 0;

    void Init(const std::shared_ptr<Quarrydb11> &db, const QString &userName, int permType);
    void Form_Load();
    int ShowModal(QWidget *owner);
    bool cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit *txtPwdOld = nullptr;
    QLineEdit *txtPwdNew = nullptr;
    QLineEdit *txtPwdCheck = nullptr;
    QLabel *lblNote = nullptr;
    QLabel *lblNote2 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

class dlgAddUser : public QDialog {
    Q_OBJECT
public:
    explicit dlgAddUser(QWidget *parent = nullptr);
    static dlgAddUser &instance();

    int ModalResult = 2;
    QString mstrUserName;
    int mlngUserID = 0;
    // The folder the new user was filed under (never 0: a top-level row is a folder, not a user).
    int mlngParentID = 0;

    // `permId`: the permission group the new user takes his rights from (0 none).
    void Init(int parentId, int permId = 0);
    void Form_Load();
    int ShowModal(QWidget *owner);
    bool cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPwdNew = nullptr;
    QLineEdit *txtPwdCheck = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

private:
    int m_parentId = 0;
    int m_permId = 0;
};
