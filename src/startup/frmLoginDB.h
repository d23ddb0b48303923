#pragma once
// frmLoginDB: the server connection dialog of network mode (server, login, password, project database),
// with a test against the server and Apply/OK storing the entries as the connection settings (section
// DBSet of kvsys.ini, the password in the reversible encoding); and dlgSysSetVersionPage, the
// "版本设置" page of the settings dialog: single-user or network edition, the server connection with its
// test, and the software-upgrade parameters.
// Neither window touches an open connection: new settings take effect at the next start.
//
// Threading: UI thread. Errors: the test, Apply and loading pass over failures (a failed INI write is
// not reported); only the test's messages are shown. The password is never written to the log.
#include <QDialog>
#include <QWidget>

#include <functional>

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Quarrydb11;

class frmLoginDB : public QDialog {
    Q_OBJECT
public:
    explicit frmLoginDB(QWidget *parent = nullptr);

    // 1 after OK, 2 after Cancel; 0 for a new dialog closed otherwise.
    int Modal = 0;

    // The fields shown when the window loads: from a data-access object, or given directly.
    void Init(const Quarrydb11 &db);
    void InitEx(const QString &server, const QString &user, const QString &password, const QString &dbName);
    // Fills the boxes and restores the placement (done once, when the window is first shown).
    void Form_Load();

    // Why the form appears, shown above the settings (the start-up in network mode says
    // "网络版：请设置数据库服务器" and, after a failed attempt, the reason); empty hides it.
    void SetReason(const QString &text);
    // The settings dialog's server page, once a page of it provides one: the form then offers a button
    // that opens it. Empty (the default): no such button.
    static void SetServerPageOpener(std::function<void(QWidget *owner)> opener);

    void cmdTest_Click();
    void cmdApply_Click();
    void cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit *txtServer = nullptr;
    QLineEdit *txtUserName = nullptr;
    QLineEdit *txtPwd = nullptr;
    QLineEdit *txtDBName = nullptr;
    QLabel *lblMsg = nullptr;
    QLabel *lblReason = nullptr;
    QPushButton *cmdServerPage = nullptr;
    QPushButton *cmdTest = nullptr;
    QPushButton *cmdApply = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QString mstrServer;
    QString mstrUser;
    QString mstrPwd;
    QString mstrDBName;
    bool m_loaded = false;
};

class dlgSysSetVersionPage : public QWidget {
    Q_OBJECT
public:
    explicit dlgSysSetVersionPage(QWidget *parent = nullptr);

    // Shows the stored settings: the edition of gDBType, DBSource as kvsys.ini holds it now, gDBProj,
    // gDBUser, gDBPwd and the four upgrade parameters.
    void LoadSettings();
    // The first step of the settings dialog's Apply: the connection texts (trimmed, the password
    // encoded) into section DBSet, then the connection settings read again.
    void SaveDBSetting();
    // The edition chosen (0 single-user, 1 network): the settings dialog writes it as DBType later in Apply.
    int SelectedDBType() const;
    // The upgrade parameters, in the order SoftVerDB, SoftVerPath, SoftVerUser, SoftVerPwd (the version as
    // the leading number of its text). False when one of them could not be stored in the account set
    // (written to the error log; the dialog decides what to tell).
    bool SaveParmSetting();

    void optDBType_Click(int index);
    void cmdTestConn_Click();

    QRadioButton *optDBType0 = nullptr;
    QRadioButton *optDBType1 = nullptr;
    QGroupBox *fraConn = nullptr;
    QLineEdit *txtDBSource = nullptr;
    QLineEdit *txtDBProj = nullptr;
    QLineEdit *txtDBUser = nullptr;
    QLineEdit *txtDBPwd = nullptr;
    QPushButton *cmdTestConn = nullptr;
    QLineEdit *txtSoftVerDB = nullptr;
    QLineEdit *txtSoftVerPath = nullptr;
    QLineEdit *txtSoftVerUser = nullptr;
    QLineEdit *txtSoftVerPwd = nullptr;
    QGroupBox *fraUpgrade = nullptr;
};

// 服务器设置: the settings dialog's version and connection page on its own, which the connection form
// offers (the settings dialog itself needs an open account set and a logged-in administrator, which the
// form, shown at start-up, has not): the edition and the server connection with its test. The upgrade
// parameters belong to an account set and are left to the settings dialog. 确定 stores the connection
// and the edition in section DBSet as the settings dialog's Apply does (the edition takes effect at the
// next start); 取消 stores nothing.
class dlgServerSet : public QDialog {
    Q_OBJECT
public:
    explicit dlgServerSet(QWidget *parent = nullptr);

    // Stores the page and closes; false (the dialog stays open) when the edition could not be written.
    bool cmdOK_Click();

    bool Saved = false;
    dlgSysSetVersionPage *page = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdCancel = nullptr;
};

namespace mdlSystem {
// The connection form's server page (frmLoginDB::SetServerPageOpener): dlgServerSet, modal.
void ShowServerPage(QWidget *owner);
} // namespace mdlSystem
