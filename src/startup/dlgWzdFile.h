#pragma once
// dlgWzdFile: the account-set wizard ("帐套选择"). Lists the sets of DBList (gDbMng), opens one (connects
// gDbAdo and logs a user in: ModalResult 2), creates, imports, renames and deletes sets and marks the
// default one, on SQLite files or PostgreSQL databases (mdlAccountSets holds the rules per mode). An empty
// list on loading offers to create the first set.
//
// The logic lives in members that tests call without exec(); the questions that are windows of their own
// (code and name, the login, the administrator's confirmation of a deletion, the backup offer) go through
// the replaceable functions below, which default to the program's dialogs.
//
// Threading: UI thread. Errors: nothing throws out of a member; failures are shown through the dialog hub
// and logged (source "dlgWzdFile").
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QToolBar;
class Quarrydb11;
namespace lw::ui {
class FlexGrid;
}
namespace mdlAccountSets {
class AccountSetStore;
}

class dlgWzdFile : public QDialog {
    Q_OBJECT
public:
    explicit dlgWzdFile(QWidget *parent = nullptr);
    ~dlgWzdFile() override;

    int ModalResult = 0;

    // Asks for a set's code and name (dlgInputDB); false when cancelled.
    std::function<bool(const QString &caption, QString &code, QString &name)> askCodeName;
    // The login into the set just connected (frmLogin); false when cancelled.
    std::function<bool(QString &user, QString &pwd, int &userId)> askLogin;
    // The name and password of an administrator of a set to be deleted; false when cancelled.
    std::function<bool(QString &user, QString &pwd)> askAdmin;
    // Offers a backup of the set to be deleted, open on `db`.
    std::function<void(const std::shared_ptr<Quarrydb11> &db)> offerBackup;

    // Loads the layout and the list; with firstRun, an empty list asks to create the first set.
    void Form_Load(bool firstRun = true);
    void Form_Unload();
    void LoadDbList();
    bool ProcOpenFile();
    void ProcReName();
    // 2 creates a set, 4 deletes the selected one.
    void ProcAddDelFile(int operation);
    void ProcImportDB();
    // The default tick of a row was edited.
    void grdPage_AfterEdit(int row, int col);
    void tbrTop_ButtonClick(const QString &key);

    lw::ui::FlexGrid *grdPage = nullptr;
    QToolBar *tbrTop = nullptr;
    QAction *actSet = nullptr;

    // The set's code and name in the list (tests).
    QString CellOf(int row, const QString &key) const;
    // Makes the current row the set open now, the one last opened here, the default or the only one.
    void PreselectSet();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void showPopupMenu();
    bool askCodeChecked(const QString &caption, QString &code, QString &name);
    QString proposeCode(mdlAccountSets::AccountSetStore &store, const QString &chosenFile = QString());
    bool registerRow(const QString &code, const QString &name, const QString &source);
    void createSet();
    void deleteSet();
    bool serverMachineRefuses(bool forDelete);
    bool checkAdmin(const std::shared_ptr<Quarrydb11> &db);
    // Takes the row of a set whose file or database is gone from the grid and the list.
    void removeListRow(int row, const QString &code);

    int m_gridType = 0;
    QString m_tblCaption = QStringLiteral("帐套");
    bool m_unloaded = false;
};
