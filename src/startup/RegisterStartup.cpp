#include "startup/RegisterStartup.h"

#include "core/Registry.h"
#include "startup/dlgBackRestore.h"
#include "startup/dlgDBClear.h"
#include "startup/dlgSysInfo.h"
#include "startup/dlgSysSet.h"
#include "startup/dlgWzdFile.h"
#include "startup/frmLoginDB.h"

#include <QApplication>

namespace mdlSystem {

namespace {

QWidget *startupOwnerOf(const lwcore::CommandRequest &request)
{
    if (request.activeChild)
        return request.activeChild->window();
    return QApplication::activeWindow();
}

} // namespace

void registerStartup()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    // The connection form offers the server page (edition and connection) beside its own boxes.
    frmLoginDB::SetServerPageOpener(&ShowServerPage);
    // The account-set wizard: ModalResult 2 when a set was opened and a user logged in.
    r.addDialog(QString::fromLatin1(lwcore::kDialogAccountWizard), [](QWidget *parent) {
        dlgWzdFile wizard(parent);
        wizard.Form_Load();
        if (wizard.ModalResult != 2)
            wizard.exec();
        wizard.Form_Unload();
        return wizard.ModalResult;
    });
    // 备份数据 and 恢复数据 of the open account set, modal: nothing else may use the set meanwhile.
    r.addCommand(1186, [](const lwcore::CommandRequest &request) {
        ShowBackRestore(0, 1, startupOwnerOf(request));
        return true;
    });
    r.addCommand(1187, [](const lwcore::CommandRequest &request) {
        ShowBackRestore(1, 1, startupOwnerOf(request), request.activeChild);
        return true;
    });
    // 清空数据 (the main window has checked operation 2 first).
    r.addCommand(1184, [](const lwcore::CommandRequest &request) {
        ShowDBClear(startupOwnerOf(request));
        return true;
    });
    // 系统选项: the one modeless settings dialog, on the page last shown.
    r.addCommand(1029, [](const lwcore::CommandRequest &request) {
        dlgSysSet::ShowSysSet(startupOwnerOf(request));
        return true;
    });
    // The command panels' 选项: the same dialog, on the page the panel names ("01K").
    r.addWindowOpener(QStringLiteral("dlgSysSet"), [](const lwcore::WindowRequest &request) {
        QString key;
        for (const lwcore::SetupCall &call : request.calls) {
            if (call.member == QLatin1String("Init"))
                key = call.args.value(0).toString();
        }
        dlgSysSet::ShowSysSet(QApplication::activeWindow(), key);
        return QString();
    });
    // 单位资料 from the menu: no command id of its own for the rights of adding and deleting rows.
    r.addCommand(1191, [](const lwcore::CommandRequest &request) {
        ShowSysInfo(startupOwnerOf(request), 0);
        return true;
    });
    // The command panels' dispatcher: the company dialog with its command id, backup and restore.
    r.addWindowOpener(QStringLiteral("dlgSysInfo"), [](const lwcore::WindowRequest &request) {
        int msgId = 0;
        for (const lwcore::SetupCall &call : request.calls) {
            if (call.member == QLatin1String("SetMsgID"))
                msgId = call.args.value(0).toInt();
        }
        QWidget *owner = QApplication::activeWindow();
        if (request.modal) {
            ShowSysInfo(owner, msgId);
            return QString();
        }
        auto *dlg = new dlgSysInfo(owner);
        dlg->Init(529);
        dlg->SetMsgID(msgId);
        if (!dlg->Form_Load()) {
            delete dlg;
            return QStringLiteral("refused: not an administrator");
        }
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->show();
        return QString();
    });
    r.addWindowOpener(QStringLiteral("mdlSystem.ShowBackRestore"), [](const lwcore::WindowRequest &request) {
        for (const lwcore::SetupCall &call : request.calls) {
            if (call.member == QLatin1String("ShowBackRestore"))
                ShowBackRestore(call.args.value(0).toInt(), request.modal ? 1 : call.args.value(1).toInt(),
                                QApplication::activeWindow());
        }
        return QString();
    });
}

} // namespace mdlSystem
