#pragma once
// dlgBackRestore: backup and restore of the open account set ("备份恢复"). Single-user: the backup is an
// online copy of the open connection into "<file name><yyyyMMddHHmmss>.bak" in the chosen folder (the
// connection stays open); a restore checks the chosen backup and writes it over the closed account file
// through a temporary file. Network: the server operations of mdlServer (pg_dump / pg_restore), with the
// file on this computer. A successful restore ends the program, so that the next start opens the restored
// data; a restore that did not happen reopens the account set.
//
// ShowBackRestore opens the dialog (restore: after the question, with every window of the account set and
// then the account set closed, whichever command, menu or panel started it). The logic lives in members that tests call without exec().
//
// Threading: UI thread. Errors: nothing throws out of a member; failures are shown through the dialog hub
// and logged (source "dlgBackRestore").
#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class Quarrydb11;

class dlgBackRestore : public QDialog {
    Q_OBJECT
public:
    explicit dlgBackRestore(QWidget *parent = nullptr);
    ~dlgBackRestore() override;

    bool mblnSuccess = false;
    // How the program ends after a successful restore (default: the hook of mdlSystem below).
    std::function<void(int code)> endProgram;

    void Init(std::shared_ptr<Quarrydb11> db, int operType);
    void Form_Load();
    void Form_Unload();
    void LoadDBList();
    void cmbDB_Click();
    // Restore: lists the backups of the chosen set (see cmbBackups).
    void LoadBackupList();
    void cmbBrow_Click();
    void cmbBrowFilePath_Click();
    void cmdBrowFolder_Click();
    bool cmdBackup_Click();
    bool cmdRestore_Click();

    QComboBox *cmbDB = nullptr;
    QLineEdit *txtFileName = nullptr;
    QPushButton *cmbBrow = nullptr;
    QLabel *lblFolder = nullptr;
    // Restore: the backups of the set found in the backup folders, newest first; choosing one fills the
    // backup field (the newest is chosen when the window opens).
    QLabel *lblBackups = nullptr;
    QComboBox *cmbBackups = nullptr;
    // Restore: where the set as it was before the restore has been kept (empty before a restore).
    QString mstrKeptCopy;
    QComboBox *cmbFilePath = nullptr;
    QPushButton *cmbBrowFilePath = nullptr;
    QPushButton *cmdBrowFolder = nullptr;
    QRadioButton *optDbType0 = nullptr;
    QRadioButton *optDbType1 = nullptr;
    QLabel *lblMsg = nullptr;
    QPushButton *cmdBackup = nullptr;
    QPushButton *cmdRestore = nullptr;
    QPushButton *cmdClose = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    int dbKind() const;

    std::shared_ptr<Quarrydb11> m_db;
    int m_operType = 0;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_restored = false;
};

namespace mdlSystem {

// Ends the program after a restore; the shell puts mdlMain::EndProgram here (unset: the event loop ends).
void SetRestoreEndProgram(std::function<void(int code)> end);
void EndProgramAfterRestore(int code);

// Opens the dialog: restore 0 backs up, otherwise restores; modal 1 shows it modal, 0 modeless. A restore
// asks first, closes the active child window (activeChild: the content of the main window's active child)
// and the account set.
void ShowBackRestore(int restore, int modal, QWidget *owner = nullptr, QWidget *activeChild = nullptr);
// Closes the windows of the open account set before its connection is closed: every child window of every
// work area and every other visible, non-modal window except `keep` (the restore's owner) and the main window.
// False when a window stayed open (its own close question kept it); then nothing further is closed.
bool CloseAccountWindows(QWidget *keep);

} // namespace mdlSystem
