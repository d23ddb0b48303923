#pragma once
// frmLogin: the modal login form ("登录"). It checks a login name and password against Sys_Users of the
// open account set (gDbAdo), marks the session open, remembers the last name and, on request, the password
// for this computer user, and hands the accepted user back in public fields.
//
// One instance serves the whole run (instance()); a later showing starts with the public fields the
// previous one left, and Modal is reset to 2 at every load.
//
// The logic lives in the members named after the form's events (Form_Load, cmdOK_Click ...), which tests
// call without showing the form.
//
// Threading: UI thread. Errors: refusals are warnings through the dialog hub and leave the form open;
// database errors during OK are logged and leave the form open; nothing throws.
#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget *parent = nullptr);
    ~frmLogin() override;

    // The run's one login form (created on first use).
    static frmLogin &instance();

    // Public results: 1 when a user was accepted during this showing, else 2.
    int Modal = 2;
    QString mlngLoginID;  // the user's ID as decimal text
    QString mstrUserName; // the accepted name, trimmed
    QString mstrUserPwd;  // the accepted password, plain

    // Loads and shows the form modal over the owner; returns Modal.
    int ShowModal(QWidget *owner);

    // Event members.
    void Form_Load();
    void Form_Unload();
    void cmbUserID_Click(int index);
    void cmbUserID_Validate();
    void chkLoadDB_Click();
    // True when the login was accepted (the form then closes).
    bool cmdOK_Click();
    void cmdCancel_Click();

    // Controls (for tests and callers that fill them).
    QComboBox *cmbUserID = nullptr;
    QLineEdit *txtPwd = nullptr;
    QCheckBox *chkIsSave = nullptr;
    QCheckBox *chkLoadDB = nullptr;
    QComboBox *cmbBranch = nullptr;
    QLabel *lblBranch = nullptr;
    QLabel *lblNote = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
    QPushButton *cmdHelp = nullptr;

    // The settings name of one remembered value for this computer user.
    static QString SettingName(const QString &what);

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void loadNamesFromAccountSet();
    void loadRememberedNames();

    bool m_ready = false;
};
