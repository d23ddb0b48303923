/*
 * Backs up or restores the open account set, either an SQLite file or a PostgreSQL database.
 * ShowBackRestore checks that a set is open and, for a restore, closes every other window and a
 * file set's connection. It then calls Init and Form_Load. Form_Load shows the rows of the chosen
 * operation and, through LoadDBList and cmbDB_Click, fills the proposed file name or the list of
 * backups. The backup and restore buttons do the work; a restore that succeeds ends the program,
 * and Form_Unload reopens the set when no restore happened. m_loaded, m_unloaded and m_restored
 * order these steps.
 */
#include "startup/dlgBackRestore.h"

#include "core/mdlAccountDb.h"
#include "core/mdlDraw.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemProgress.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "startup/mdlAccountSets.h"
#include "startup/mdlServer.h"
#include "users/mdlJxcLog.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QThread>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kBackRestoreSource = QStringLiteral("dlgBackRestore");

// Function-local static so it exists before first use; while it is empty, EndProgramAfterRestore
// falls back to QCoreApplication::exit.
std::function<void(int)> &backRestoreEndHook()
{
    static std::function<void(int)> hook;
    return hook;
}

} // namespace

dlgBackRestore::dlgBackRestore(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgBackRestore"));
    setWindowTitle(QStringLiteral("备份恢复"));
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    auto *lblDB = new QLabel(QStringLiteral("数据库："), this);
    lblDB->setObjectName(QStringLiteral("lblDB"));
    grid->addWidget(lblDB, 0, 0);
    cmbDB = new QComboBox(this);
    cmbDB->setObjectName(QStringLiteral("cmbDB"));
    cmbDB->setMinimumWidth(380);
    grid->addWidget(cmbDB, 0, 1, 1, 2);
    auto *lblBackDB = new QLabel(QStringLiteral("备份库："), this);
    lblBackDB->setObjectName(QStringLiteral("lblBackDB"));
    grid->addWidget(lblBackDB, 1, 0);
    txtFileName = new QLineEdit(this);
    grid->addWidget(txtFileName, 1, 1);
    cmbBrow = new QPushButton(QStringLiteral("..."), this);
    cmbBrow->setObjectName(QStringLiteral("cmbBrow"));
    cmbBrow->setFixedWidth(32);
    grid->addWidget(cmbBrow, 1, 2);
    lblFolder = new QLabel(QStringLiteral("文件夹："), this);
    lblFolder->setObjectName(QStringLiteral("lblFolder"));
    grid->addWidget(lblFolder, 2, 0);
    cmbFilePath = new QComboBox(this);
    cmbFilePath->setObjectName(QStringLiteral("cmbFilePath")); // the remembered folders are kept under this name
    cmbFilePath->setEditable(true);
    grid->addWidget(cmbFilePath, 2, 1);
    cmbBrowFilePath = new QPushButton(QStringLiteral("..."), this);
    cmbBrowFilePath->setObjectName(QStringLiteral("cmbBrowFilePath"));
    cmbBrowFilePath->setFixedWidth(32);
    grid->addWidget(cmbBrowFilePath, 2, 2);
    cmdBrowFolder = new QPushButton(QStringLiteral("打开"), this);
    cmdBrowFolder->setObjectName(QStringLiteral("cmdBrowFolder"));
    grid->addWidget(cmdBrowFolder, 2, 3);
    lblBackups = new QLabel(QStringLiteral("已有备份："), this);
    lblBackups->setObjectName(QStringLiteral("lblBackups"));
    grid->addWidget(lblBackups, 3, 0);
    cmbBackups = new QComboBox(this);
    cmbBackups->setObjectName(QStringLiteral("cmbBackups"));
    grid->addWidget(cmbBackups, 3, 1, 1, 2);
    root->addLayout(grid);

    auto *frame = new QGroupBox(QStringLiteral("数据库类别："), this);
    frame->setObjectName(QStringLiteral("frameDBType"));
    auto *kinds = new QHBoxLayout(frame);
    optDbType0 = new QRadioButton(QStringLiteral("&1.单机版(SQLite)"), frame);
    optDbType1 = new QRadioButton(QStringLiteral("&2.网络版(PostgreSQL)"), frame);
    kinds->addWidget(optDbType0);
    kinds->addWidget(optDbType1);
    // The kind is shown, not chosen: the open set decides it.
    frame->setAttribute(Qt::WA_TransparentForMouseEvents);
    frame->setFocusPolicy(Qt::NoFocus);
    optDbType0->setFocusPolicy(Qt::NoFocus);
    optDbType1->setFocusPolicy(Qt::NoFocus);
    root->addWidget(frame);
    lblMsg = new QLabel(QStringLiteral("注意：网络版的备份文件写在本机上，恢复时从本机选择备份文件"), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);
    root->addWidget(lblMsg);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    cmdBackup = new QPushButton(QStringLiteral("备份(&B)"), this);
    cmdBackup->setObjectName(QStringLiteral("cmdBackup"));
    cmdRestore = new QPushButton(QStringLiteral("恢复(&R)"), this);
    cmdRestore->setObjectName(QStringLiteral("cmdRestore"));
    cmdClose = new QPushButton(QStringLiteral("关闭(&C)"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    buttons->addWidget(cmdBackup);
    buttons->addWidget(cmdRestore);
    buttons->addWidget(cmdClose);
    root->addLayout(buttons);
    // The window is as large as its contents; hidden rows of one operation leave no gap.
    root->setSizeConstraint(QLayout::SetFixedSize);

    // activated fires only on a user's choice, not on setCurrentIndex; that is why LoadDBList
    // calls cmbDB_Click itself.
    connect(cmbDB, &QComboBox::activated, this, [this](int) { cmbDB_Click(); });
    // Each backup item keeps its full path as item data; the placeholder has none and yields an
    // empty name.
    connect(cmbBackups, &QComboBox::activated, this, [this](int i) {
        txtFileName->setText(QDir::toNativeSeparators(cmbBackups->itemData(i).toString()));
    });
    connect(cmbBrow, &QPushButton::clicked, this, [this] { cmbBrow_Click(); });
    connect(cmbBrowFilePath, &QPushButton::clicked, this, [this] { cmbBrowFilePath_Click(); });
    connect(cmdBrowFolder, &QPushButton::clicked, this, [this] { cmdBrowFolder_Click(); });
    connect(cmdBackup, &QPushButton::clicked, this, [this] { cmdBackup_Click(); });
    connect(cmdRestore, &QPushButton::clicked, this, [this] { cmdRestore_Click(); });
    connect(cmdClose, &QPushButton::clicked, this, [this] { close(); });
}

dlgBackRestore::~dlgBackRestore()
{
    // Form_Unload guards itself with m_unloaded, so a close followed by destruction saves only
    // once. A dialog ended without closeEvent still saves and reopens the set here.
    Form_Unload();
}

void dlgBackRestore::Init(std::shared_ptr<Quarrydb11> db, int operType)
{
    // The dialog shares ownership of the connection object, keeping it alive while open. An
    // operType of 0 means backup; any other value means restore.
    m_db = std::move(db);
    m_operType = operType;
}

int dlgBackRestore::dbKind() const
{
    // 0 is a set file and any other value a server database; a dialog without a set counts as 0.
    return m_db ? m_db->GetDbType() : 0;
}

void dlgBackRestore::Form_Load()
{
    try {
        (dbKind() != 0 ? optDbType1 : optDbType0)->setChecked(true);
        mdlReg::LoadFormPos(this);
        mdlReg::LoadListItems(this, cmbFilePath);
        if (cmbFilePath->count() > 0) {
            const int index = mdlReg::GetRegSetting(QStringLiteral("BackFilePathIndex"), 0).toInt();
            // A stored index past the list is clamped: index 5 with three folders selects index 2.
            cmbFilePath->setCurrentIndex(qBound(0, index, cmbFilePath->count() - 1));
        }
        if (cmbFilePath->currentText().isEmpty()) {
            // With no remembered folder, the default backup folder is offered.
            mdlDraw::AddToComboBoxList(cmbFilePath, gDftPathBackup);
            cmbFilePath->setCurrentIndex(0);
        }
        const bool restore = m_operType != 0;
        cmdBackup->setVisible(!restore);
        lblFolder->setVisible(!restore);
        cmbFilePath->setVisible(!restore);
        cmbBrowFilePath->setVisible(!restore);
        cmdBrowFolder->setVisible(!restore);
        cmdRestore->setVisible(restore);
        cmbBrow->setVisible(restore);
        lblBackups->setVisible(restore);
        cmbBackups->setVisible(restore);
        // Set before LoadDBList, which returns early without it; an exception before this point
        // also keeps Form_Unload from saving or reopening.
        m_loaded = true;
        LoadDBList();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kBackRestoreSource, QStringLiteral("Form_Load"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgBackRestore::LoadDBList()
{
    if (!m_loaded || !m_db)
        return;
    cmbDB->clear();
    if (dbKind() == 0) {
        // A file set offers only its own file; the server lists every database and selects the
        // set's one, matched without regard to case.
        cmbDB->addItem(QDir::toNativeSeparators(m_db->GetDataSource()));
        cmbDB->setCurrentIndex(0);
    } else {
        QString error;
        cmbDB->addItems(mdlServer::ListDatabases(&error));
        if (!error.isEmpty())
            mdlFile::SaveErrorLog(kBackRestoreSource, QStringLiteral("LoadDBList"), QString(), error);
        const int i = cmbDB->findText(m_db->GetDbName(), Qt::MatchFixedString);
        if (i >= 0)
            cmbDB->setCurrentIndex(i);
    }
    cmbDB_Click();
}

void dlgBackRestore::cmbDB_Click()
{
    // Restore lists backups of the selected set; backup proposes a file name built from the set
    // and the current time.
    if (m_operType != 0)
        LoadBackupList();
    else
        txtFileName->setText(mdlAccountSets::BackupFileName(QDir::fromNativeSeparators(cmbDB->currentText()),
                                                            QDateTime::currentDateTime()));
}

void dlgBackRestore::LoadBackupList()
{
    cmbBackups->clear();
    txtFileName->clear();
    // Where backups are made: the backup folder and the folders the backup window remembers.
    QStringList folders{gDftPathBackup};
    for (int i = 0; i < cmbFilePath->count(); ++i)
        folders << cmbFilePath->itemText(i);
    const QString set = QDir::fromNativeSeparators(cmbDB->currentText());
    const QStringList backups = mdlAccountSets::ListBackups(set, folders);
    const QString stem = QFileInfo(set).fileName();
    for (const QString &path : backups) {
        const QString name = QFileInfo(path).fileName();
        // The 14 characters after the set's file name are read as yyyyMMddHHmmss; a name in
        // another form gives an invalid time, which shows as empty text before the path.
        const QDateTime at = QDateTime::fromString(name.mid(stem.size(), 14), QStringLiteral("yyyyMMddHHmmss"));
        cmbBackups->addItem(at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral("  ")
                                + QDir::toNativeSeparators(path),
                            path);
    }
    // The placeholder item is disabled and the file name stays empty until "..." picks a file.
    if (backups.isEmpty()) {
        cmbBackups->addItem(QStringLiteral("（备份文件夹中没有该帐套的备份，请单击“...”选择备份文件）"));
        cmbBackups->setEnabled(false);
        return;
    }
    cmbBackups->setEnabled(true);
    cmbBackups->setCurrentIndex(0);
    txtFileName->setText(QDir::toNativeSeparators(backups.first()));
}

void dlgBackRestore::cmbBrow_Click()
{
    QString kind = QStringLiteral("bak");
    txtFileName->setText(mdlFile::ShowOpenFileDlg(QStringLiteral("选择恢复库"), kind));
}

void dlgBackRestore::cmbBrowFilePath_Click()
{
    const QString folder = mdlFile::BrowseFolder(QStringLiteral("浏览其他文件夹："));
    if (folder.isEmpty())
        return;
    // When AddToComboBoxList reports no index, the folder is looked up by its text instead.
    const int i = mdlDraw::AddToComboBoxList(cmbFilePath, folder);
    cmbFilePath->setCurrentIndex(i >= 0 ? i : cmbFilePath->findText(folder));
}

void dlgBackRestore::cmdBrowFolder_Click()
{
    lw::shellOpen(cmbFilePath->currentText());
}

// True only after a backup was written and reported; every refusal shows a message and returns
// false.
bool dlgBackRestore::cmdBackup_Click()
{
    try {
        if (!m_db)
            return false;
        const QString folder = cmbFilePath->currentText().trimmed();
        const QString name = txtFileName->text().trimmed();
        if (folder.isEmpty() || name.isEmpty()) {
            lw::MsgBox(QStringLiteral("请选择备份文件夹和备份文件名！"), lw::vbExclamation);
            return false;
        }
        // The name is a file name in the chosen folder: a path in it ("../../x.bak", "C:\\x.bak") would write
        // somewhere the user did not choose.
        if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char(':'))
            || name == QLatin1String(".") || name == QLatin1String("..")) {
            lw::MsgBox(QStringLiteral("备份文件名【%1】不能含有路径或 / \\ : 等字符，请只输入文件名，备份的位置在【文件夹】中选择！")
                           .arg(name),
                       lw::vbExclamation);
            return false;
        }
        // A missing folder is created with all its parents; the backup stops only when that fails.
        if (!QFileInfo(folder).isDir() && !mdlFile::CreateFolderTree(folder)) {
            lw::MsgBox(QStringLiteral("文件夹【") + folder + QStringLiteral("】无法建立，请重新选择！"), lw::vbExclamation);
            return false;
        }
        const QString target = mdlFile::JoinPath(folder, name);
        // Server sets are dumped by DBBackupDatabase to target on this computer; no overwrite
        // question is asked on this path.
        if (dbKind() != 0) {
            lw::WaitCursor wait;
            const QString dbName = m_db->GetDbName();
            const QString why = mdlSystem::DBBackupDatabase(target, dbName, m_db);
            wait.restore();
            mblnSuccess = why.isEmpty();
            if (!mblnSuccess) {
                lw::MsgBox(QStringLiteral("数据库备份失败！\n") + why, lw::vbCritical);
                return false;
            }
            // Success is logged in the set's own log under the file name typed by the user.
            mdlJxc::AddLogInfoEx(*m_db, name, QStringLiteral("备份数据"), QStringLiteral("备份"), true);
            lw::MsgBox(QStringLiteral("数据库") + dbName + QStringLiteral("备份成功！\n备份文件：")
                           + QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()),
                       lw::vbInformation, mdlSoftParm::AppTitle());
            return true;
        }
        // A file set is copied through its connection, so a closed one is opened first.
        if (!m_db->IsOpen() && !m_db->OpenDb()) {
            lw::MsgBox(QStringLiteral("所选择的库不存在，请重新选择！"), lw::vbCritical);
            return false;
        }
        if (QFileInfo::exists(target)) {
            const int answer = lw::MsgBox(QStringLiteral("文件[") + QDir::toNativeSeparators(target) + QStringLiteral("] 已经存在，确实要覆盖吗？"),
                                          lw::vbYesNo | lw::vbQuestion);
            if (answer != lw::vbYes)
                return false;
        }
        lw::WaitCursor wait;
        // The copy reports percentages to the shared progress display.
        const QString why = mdlAccountSets::BackupOpenSet(*m_db, target, [](int percent) {
            mdlSystem::ProgressValue(percent);
        });
        wait.restore();
        if (!why.isEmpty()) {
            lw::MsgBox(QStringLiteral("数据库备份失败！\n") + why, lw::vbCritical);
            return false;
        }
        mblnSuccess = true;
        // Who backed the set up and when goes into the set's own log (the backup itself stays as it was made).
        mdlJxc::AddLogInfoEx(*m_db, name, QStringLiteral("备份数据"), QStringLiteral("备份"), true);
        lw::MsgBox(QStringLiteral("数据库备份成功！\n备份文件：") + QDir::toNativeSeparators(QFileInfo(target).absoluteFilePath()),
                   lw::vbInformation, mdlSoftParm::AppTitle());
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kBackRestoreSource, QStringLiteral("cmdBackup_Click"), QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

bool dlgBackRestore::cmdRestore_Click()
{
    if (!m_db)
        return false;
    const QString file = txtFileName->text().trimmed();
    // Taken before any close, so the error message in the catch can still name the file.
    const QString accountFile = dbKind() == 0 ? m_db->GetDataSource() : QString();
    try {
        if (dbKind() != 0) {
            // This copy's own connection to the set goes only when the restore starts; a restore that
            // does not happen (否 at a question, a file refused, a failure) leaves it connected, as it was.
            const auto keepConnected = qScopeGuard([this] {
                if (!m_restored && m_db && !m_db->IsOpen())
                    m_db->OpenDb();
            });
            const QString dbName = cmbDB->currentText();
            if (file.isEmpty() || !QFileInfo::exists(file)) {
                lw::MsgBox(QStringLiteral("文件【") + file + QStringLiteral("】不存在，请重新选择！"), lw::vbExclamation);
                return false;
            }
            // A file that cannot or should not go into this set is named before anyone is disturbed.
            const mdlServer::RestoreCheck check = mdlServer::CheckRestoreFile(file, dbName);
            // A refusal is shown and logged, and ends the restore before anyone else is disturbed.
            if (!check.refusal.isEmpty()) {
                lw::MsgBox(check.refusal, lw::vbExclamation);
                mdlFile::SaveErrorLog(kBackRestoreSource, QStringLiteral("cmdRestore_Click"), file, check.refusal);
                return false;
            }
            if (!check.question.isEmpty() && !lw::AskYesNo(check.question, QString(), true))
                return false;
            // Who else works on the set is told before anything is ended.
            const std::shared_ptr<Quarrydb11> own =
                lwpg::serverDatabaseName(m_db->GetDbName()) == lwpg::serverDatabaseName(dbName) ? m_db : nullptr;
            QString readError;
            const QStringList others = mdlServer::OtherSessions(dbName, own, &readError);
            // A failure to read other sessions is logged, and the restore goes on as if there were
            // none.
            if (!readError.isEmpty())
                mdlFile::SaveErrorLog(kBackRestoreSource, QStringLiteral("OtherSessions"), dbName, readError);
            if (!others.isEmpty() && !lw::AskYesNo(mdlServer::RestoreQuestion(dbName, others), QString(), true))
                return false;
            // The other copies are told now, before their users type more, and get a moment to show it
            // before the restore ends their connections.
            if (own)
                own->CloseDb();
            mdlServer::AnnounceRestore(dbName, QStringLiteral("用户 %1（计算机 %2）").arg(gCurUserName, gComputerName));
            if (!others.isEmpty())
                QThread::msleep(800);
            lw::WaitCursor wait;
            const QString why = mdlSystem::DBRestoreDatabase(file, dbName);
            wait.restore();
            mblnSuccess = why.isEmpty();
            if (!mblnSuccess) {
                lw::MsgBox(QStringLiteral("数据库恢复失败 请确认PostgreSQL服务器已经开启，并且备份文件有效！\n") + why, lw::vbExclamation);
                return false;
            }
        } else {
            if (file.isEmpty()) {
                lw::MsgBox(QStringLiteral("请选需要恢复的库！"), lw::vbExclamation);
                return false;
            }
            // The file connection closes before RestoreSetFile replaces the file.
            m_db->CloseDb();
            lw::WaitCursor wait;
            // The set's current file is kept as a copy in the backup folder, or next to the set
            // when no backup folder is set; mstrKeptCopy receives its path.
            const QString keepIn = gDftPathBackup.isEmpty() ? QFileInfo(accountFile).absolutePath() : gDftPathBackup;
            const QString why = mdlAccountSets::RestoreSetFile(QDir::fromNativeSeparators(file), accountFile, keepIn, &mstrKeptCopy);
            wait.restore();
            if (!why.isEmpty()) {
                mblnSuccess = false;
                lw::MsgBox(why, lw::vbExclamation);
                mdlFile::SaveErrorLog(kBackRestoreSource, QStringLiteral("cmdRestore_Click"), file, why);
                return false;
            }
            mblnSuccess = true;
            // The restored set's log says who restored it, from which backup and when.
            Quarrydb11 restored;
            restored.SetDbType(0);
            restored.SetDataSource(accountFile);
            if (restored.OpenDb()) {
                mdlJxc::AddLogInfoEx(restored, QFileInfo(file).fileName(), QStringLiteral("恢复数据"), QStringLiteral("恢复"), true);
                restored.CloseDb();
            }
        }
        // Tells Form_Unload not to reopen the set.
        m_restored = true;
        const QString shown = dbKind() != 0 ? cmbDB->currentText() : cmbDB->currentText();
        // The kept copy is named only when RestoreSetFile reported one.
        lw::MsgBox((mstrKeptCopy.isEmpty() ? QString()
                                           : QStringLiteral("恢复前的帐套已保存为：") + QDir::toNativeSeparators(mstrKeptCopy)
                                                 + QStringLiteral("\n"))
                       + QStringLiteral("数据库") + shown + QStringLiteral("恢复成功！请重新启动系统 使恢复的数据生效！"),
                   lw::vbInformation, mdlSoftParm::AppTitle());
        // close() runs closeEvent and Form_Unload before the program is ended.
        close();
        // A per-dialog endProgram takes precedence over the global hook.
        if (endProgram)
            endProgram(0);
        else
            mdlSystem::EndProgramAfterRestore(0);
        return true;
    } catch (const std::exception &e) {
        mblnSuccess = false;
        // Any exception is reported as the set being in use and is logged without a procedure
        // name.
        lw::MsgBox(QStringLiteral("当前库[") + accountFile + QStringLiteral("]正在使用，无法恢复，！") + QString::fromUtf8(e.what()),
                   lw::vbExclamation);
        mdlFile::SaveErrorLog(kBackRestoreSource, QString(), QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

void dlgBackRestore::Form_Unload()
{
    // Runs at most once, and only after Form_Load reached m_loaded.
    if (m_unloaded || !m_loaded)
        return;
    m_unloaded = true;
    try {
        mdlReg::SaveListItems(this, cmbFilePath);
        mdlReg::SetRegSetting(QStringLiteral("BackFilePathIndex"), cmbFilePath->currentIndex());
        mdlReg::SaveFormPos(this);
        // A restore that did not happen leaves the account set as it was: open.
        if (m_operType != 0 && !m_restored && m_db && !m_db->IsOpen())
            m_db->OpenDb();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kBackRestoreSource, QStringLiteral("Form_Unload"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgBackRestore::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QDialog::closeEvent(event);
}

namespace mdlSystem {

void SetRestoreEndProgram(std::function<void(int code)> end)
{
    // Replacing the hook with an empty function brings back QCoreApplication::exit.
    backRestoreEndHook() = std::move(end);
}

void EndProgramAfterRestore(int code)
{
    if (backRestoreEndHook())
        backRestoreEndHook()(code);
    else
        QCoreApplication::exit(code);
}

bool CloseAccountWindows(QWidget *keep)
{
    // Every child window of a work area (record lists, editors, bills) and every other window left open
    // beside the main window (the log viewer, the report window), whichever command started the restore:
    // none of them may go on reading the connection the restore closes.
    const QList<QWidget *> tops = QApplication::topLevelWidgets();
    for (QWidget *top : tops) {
        // Stops at the first sub-window that refuses to close; windows already closed stay closed.
        // The emptiness check also catches a sub-window that accepted the close but stayed.
        for (QMdiArea *area : top->findChildren<QMdiArea *>()) {
            for (QMdiSubWindow *sub : area->subWindowList()) {
                if (!sub->close())
                    return false; // kept by its owner (a record not saved and kept)
            }
            if (!area->subWindowList().isEmpty())
                return false;
        }
    }
    // The list is read again because closing sub-windows can change the top-level windows.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        // Hidden, modal and work-area windows are skipped, as are keep and any window that
        // contains keep, so the restore's owner survives.
        if (!top->isVisible() || top == keep || top->isModal() || !top->findChildren<QMdiArea *>().isEmpty())
            continue;
        const Qt::WindowType kind = top->windowType();
        if (kind != Qt::Window && kind != Qt::Dialog)
            continue;
        if (keep && top->isAncestorOf(keep))
            continue;
        if (!top->close())
            return false;
    }
    return true;
}

void ShowBackRestore(int restore, int modal, QWidget *owner, QWidget *activeChild)
{
    Q_UNUSED(activeChild) // every window closes, not only the active one
    try {
        // Without an open set, nothing is shown.
        if (!gDbAdo) {
            lw::MsgBox(QStringLiteral("当前没有打开的帐套，无法备份或恢复！"), lw::vbExclamation);
            return;
        }
        if (restore != 0) {
            const int answer = lw::MsgBox(QStringLiteral("恢复必须关掉当前窗口,是否继续恢复？"), lw::vbYesNo | lw::vbQuestion);
            if (answer != lw::vbYes)
                return;
            // owner is passed as the window to keep.
            if (!CloseAccountWindows(owner)) {
                lw::MsgBox(QStringLiteral("有窗口没有关闭，没有恢复。请先保存或关闭打开的窗口，再恢复数据。"), lw::vbExclamation);
                return;
            }
            // A set file is closed for the restore; a restore that does not happen opens it again
            // (Form_Unload). A set on the server stays connected until the restore really starts, after
            // its last question: 否 there changes nothing.
            if (gDbAdo->GetDbType() == 0)
                gDbAdo->CloseDb();
        }
        auto *dlg = new dlgBackRestore(owner);
        // The dialog shares gDbAdo; a non-zero restore argument maps to operation 1.
        dlg->Init(gDbAdo, restore != 0 ? 1 : 0);
        dlg->Form_Load();
        // A modal dialog is deleted right after exec. A modeless one deletes itself when closed,
        // and its destructor's Form_Unload changes nothing after closeEvent has run it.
        if (modal != 0) {
            dlg->exec();
            delete dlg;
        } else {
            dlg->setAttribute(Qt::WA_DeleteOnClose);
            dlg->show();
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("ShowBackRestore"), QString(), QString::fromUtf8(e.what()));
    }
}

} // namespace mdlSystem
