// Every window of the program as it is built (and, where it builds controls later, as it loads), over a
// logged-in administrator, and every window the commands open over the demo account set: the second set of
// interface texts reaches a caption only through the control's name, so each label, check box, command
// button and frame that shows a text carries one. Controls of a window nested inside another one belong to
// that window, as the texts walk them.
#include "ShellEnv.h"
#include "UnnamedCaptions.h"

#include "bills/editor/dlgOrder.h"
#include "bills/finder/dlgFindOrder.h"
#include "bills/finder/dlgRelOrder.h"
#include "bills/lines/dlgImpBarCode.h"
#include "core/mdlAccountDb.h"
#include "core/mdlRegLan.h"
#include "core/mdlSettings.h"
#include "designers/dlgDBStyle.h"
#include "designers/dlgTypeSet.h"
#include "designers/dlgTypeSetEx.h"
#include "exchange/dlgExport.h"
#include "exchange/dlgImpData.h"
#include "exchange/dlgReCode.h"
#include "fields/dialogs/dlgAdvSql.h"
#include "fields/dialogs/dlgInput.h"
#include "fields/dialogs/dlgInputDB.h"
#include "fields/dialogs/dlgInputDate.h"
#include "fields/dialogs/dlgPropSet.h"
#include "fields/dialogs/dlgTree.h"
#include "fields/dialogs/popParms.h"
#include "goods/dlgPrice.h"
#include "goods/frmGoods.h"
#include "grid/dlgGridSet.h"
#include "grid/popBillCode.h"
#include "hospitality/dlgOrderMng.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "records/dialog/dlgCustomer.h"
#include "records/editor/dlgInputEx.h"
#include "records/frmDocument.h"
#include "reports/dlgSplit.h"
#include "reports/frmReport.h"
#include "reports/printing/dlgCellFormat.h"
#include "reports/printing/dlgSheetFieldWizard.h"
#include "reports/printing/dlgSheetFunction.h"
#include "reports/printing/dlgSheetQuery.h"
#include "reports/printing/frmPreview.h"
#include "platform/ui/ShellOpen.h"
#include "shell/CommandTable.h"
#include "shell/Subsystems.h"
#include "shell/dlgCommand.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/frmOption.h"
#include "shell/frmSplash.h"
#include "shell/mdlMain.h"
#include "startup/dlgBackRestore.h"
#include "startup/dlgDBClear.h"
#include "startup/dlgSysInfo.h"
#include "startup/dlgSysSet.h"
#include "startup/dlgWzdFile.h"
#include "startup/frmLoginDB.h"
#include "users/dlgPerm.h"
#include "users/dlgPwd.h"
#include "users/dlgSysLog.h"
#include "users/frmLogin.h"
#include "workflow/dlgImpSet.h"
#include "workflow/dlgWzdGZ.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGroupBox>
#include <QInputDialog>
#include <QLabel>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QSet>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>

namespace {

using lwtest::unnamedCaptions;

class CaptionNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.account().ok());
        lwshell::ResetRegistryForTests();
        env.login(2, QStringLiteral("Admin"));
    }
    lwtest::ShellEnv env;
    lwtest::OffscreenWindows windows;
};

TEST_F(CaptionNames, EveryWindowNamesEachControlThatShowsACaption)
{
    struct Case {
        const char *name;
        std::function<QWidget *()> make;
    } cases[] = {
        {"dlgInputDB", [] {
             auto *d = new lwfields::dlgInputDB;
             d->Init(QStringLiteral("分组维护"), QStringLiteral("01"), QStringLiteral("办公设备"));
             return d;
         }},
        {"dlgInputDate", [] { auto *d = new lwfields::dlgInputDate; d->Init(); return d; }},
        {"dlgInput", [] { return new lwfields::dlgInput; }},
        {"dlgAdvSql", [] { return new lwfields::dlgAdvSql; }},
        {"dlgPropSet", [] { return new lwfields::dlgPropSet; }},
        {"dlgTree", [] { return new lwfields::dlgTree; }},
        {"popParms", [] { return new lwfields::popParms; }},
        {"dlgPrice", [] { return new mdlMtl::dlgPrice; }},
        {"frmGoods", [] { return new frmGoods; }},
        {"dlgGridSet", [] { return new dlgGridSet; }},
        {"popBillCode", [] { return new mdlGridEx::popBillCode; }},
        {"dlgSplit", [] { return new dlgSplit; }},
        {"frmReport", [] { return new frmReport; }},
        {"frmPreview", [] { return new frmPreview; }},
        {"dlgSheetQuery", [] { return new lwreports::dlgSheetQuery(gDbAdo, QStringLiteral("Select ID, Name From Pub_User")); }},
        {"dlgSheetFieldWizard", [] {
             return new lwreports::dlgSheetFieldWizard({QStringLiteral("Qty")}, {QStringLiteral("Code")});
         }},
        {"dlgCellFormat number", [] { return new lwreports::dlgCellFormat(lwreports::CellFormatPage::Number, {}); }},
        {"dlgCellFormat font", [] { return new lwreports::dlgCellFormat(lwreports::CellFormatPage::Font, {}); }},
        {"dlgCellFormat time", [] { return new lwreports::dlgCellFormat(lwreports::CellFormatPage::Time, {}); }},
        {"dlgCellFormat bar code", [] { return new lwreports::dlgCellFormat(lwreports::CellFormatPage::BarCode, {}); }},
        {"dlgCellShift insert", [] { return new lwreports::dlgCellShift(true); }},
        {"dlgCellShift delete", [] { return new lwreports::dlgCellShift(false); }},
        {"dlgSheetFunction", [] { return new lwreports::dlgSheetFunction(2, 3); }},
        {"dlgCommand", [] { return new dlgCommand; }},
        {"frmAbout", [] { return new frmAbout; }},
        {"frmOption", [] { return new frmOption; }},
        {"frmSplash", [] { return new frmSplash; }},
        {"dlgBackRestore", [] { return new dlgBackRestore; }},
        {"dlgDBClear", [] { return new dlgDBClear; }},
        {"dlgSysInfo", [] { return new dlgSysInfo; }},
        {"dlgSysSet", [] { return new dlgSysSet; }},
        {"dlgWzdFile", [] { return new dlgWzdFile; }},
        {"frmLoginDB", [] { return new frmLoginDB; }},
        {"dlgServerSet", [] { return new dlgServerSet; }},
        {"dlgSysSetVersionPage", [] { return new dlgSysSetVersionPage; }},
        {"dlgPwd", [] { return new dlgPwd; }},
        {"dlgAddUser", [] { return new dlgAddUser; }},
        {"frmLogin", [] { return new frmLogin; }},
        {"dlgPerm", [] { return new dlgPerm; }},
        {"dlgSysLog", [] { return new dlgSysLog; }},
        {"dlgImpSet", [] { return new dlgImpSet; }},
        {"dlgWzdGZ", [] { return new dlgWzdGZ; }},
        {"dlgExport", [] { return new dlgExport; }},
        {"dlgImpData", [] { return new dlgImpData; }},
        {"dlgReCode", [] { return new dlgReCode; }},
        {"dlgDBStyle", [] { return new dlgDBStyle; }},
        {"dlgTypeSet", [] { return new dlgTypeSet; }},
        {"dlgTypeSetEx", [] { return new dlgTypeSetEx; }},
        {"frmDocument", [] { return new frmDocument; }},
        {"dlgCustomer", [] { return new dlgCustomer; }},
        {"dlgInputEx", [] { return new dlgInputEx; }},
        {"dlgOrder", [] { return new dlgOrder; }},
        {"dlgFindOrder", [] { return new dlgFindOrder; }},
        // The finder builds its controls when it loads; the project mode shows a frame of its own.
        {"dlgFindOrder loaded", [] {
             auto *f = new dlgFindOrder;
             f->LoadForm();
             return f;
         }},
        {"dlgFindOrder projects", [] {
             auto *f = new dlgFindOrder;
             f->InitAuth();
             f->SetMsgID(1473);
             f->LoadForm();
             return f;
         }},
        {"dlgRelOrder", [] { return new dlgRelOrder; }},
        {"dlgOrderMng", [] { return new mdlHotel::dlgOrderMng; }},
    };
    lw::ScriptedMsgBox msg;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w(c.make());
        EXPECT_EQ(unnamedCaptions(*w).join(QStringLiteral("; ")).toStdString(), "");
    }
    // The main window and the bar-code import of a bill editor are built over windows of their own.
    EXPECT_EQ(unnamedCaptions(env.main()).join(QStringLiteral("; ")).toStdString(), "");
    dlgOrder editor;
    dlgImpBarCode barCodes(&editor);
    EXPECT_EQ(unnamedCaptions(barCodes).join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_EQ(msg.count(), 0);
}

// The windows Qt builds itself (message boxes, file, colour, font and input dialogs, progress windows):
// their buttons and labels are Qt's own, no window of ours registers them with the texts.
bool builtByQt(const QWidget *w)
{
    return qobject_cast<const QMessageBox *>(w) || qobject_cast<const QFileDialog *>(w)
           || qobject_cast<const QColorDialog *>(w) || qobject_cast<const QFontDialog *>(w)
           || qobject_cast<const QInputDialog *>(w) || qobject_cast<const QProgressDialog *>(w);
}

// The ids of the designed menus that only hold other controls (never run as commands).
void menuHolders(const QList<lwshell::ControlDef> &items, QSet<int> &out)
{
    for (const lwshell::ControlDef &c : items) {
        if (c.kind != lwshell::ControlKind::Button && c.id > 0)
            out.insert(c.id);
        menuHolders(c.items, out);
    }
}

// The windows as the commands of the program open them over the demo account set, loaded the way the user
// sees them: every window each command shows (modal, MDI child or a window of its own) is looked at while
// it is up, so controls a window adds while it loads its data are looked at too.
TEST(CaptionNamesOfOpenedWindows, EveryWindowACommandOpensNamesEachControlThatShowsACaption)
{
    lwtest::ShellEnv env(QStringLiteral("kvdemo.sys"));
    ASSERT_TRUE(env.account().ok());
    lwshell::ResetRegistryForTests();
    env.login(2, QStringLiteral("Admin"));
    lwtest::OffscreenWindows windows;
    frmMain &w = env.main();
    const QString data = env.account().path(QStringLiteral("Prog/Data"));
    QDir().mkpath(data);
    ASSERT_TRUE(QFile::copy(env.account().accountPath(), data + QStringLiteral("/kvtmp.sys")));
    gDftPathWork = env.account().path(QStringLiteral("work"));
    QDir().mkpath(gDftPathWork);
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", env.account().path(QStringLiteral("no-programs")).toLocal8Bit());

    QMap<QString, QStringList> found; // window -> its unnamed captions
    std::set<const QWidget *> looked;
    const auto look = [&found, &looked](QWidget *form) {
        if (!form || builtByQt(form) || !looked.insert(form).second)
            return;
        const QString name = QLatin1String(form->metaObject()->className()) + QLatin1Char(' ') + form->objectName();
        QStringList &list = found[name];
        for (const QString &entry : unnamedCaptions(*form))
            if (!list.contains(entry))
                list << entry;
    };
    // Modal windows are looked at as soon as they show, then closed.
    QTimer closer;
    closer.setInterval(5);
    QObject::connect(&closer, &QTimer::timeout, [&look] {
        if (QPointer<QWidget> modal = QApplication::activeModalWidget()) {
            if (!modal->isVisible())
                return;
            look(modal);
            modal->close();
            if (modal && modal->isVisible())
                modal->hide(); // one that refuses to close must not keep the command waiting
        }
    });
    closer.start();

    QSet<int> holders;
    menuHolders(lwshell::designedMenuBar(), holders);
    for (const lwshell::CommandDef &def : lwshell::commandTable()) {
        if (holders.contains(def.id))
            continue;
        SCOPED_TRACE(def.id);
        for (QMdiSubWindow *sub : w.Workspace()->subWindowList())
            delete sub;
        if (QWidget *report = w.GetActiveFormByName(QStringLiteral("frmReport")))
            report->close();
        mdlMain::ResetEndRequested();
        env.login(2, QStringLiteral("Admin"));
        lw::ScriptedMsgBox msg([](const QString &) {});
        looked.clear(); // a window shown again by another command may show other controls
        w.ExecuteCommand(def.id);
        for (QMdiSubWindow *sub : w.Workspace()->subWindowList())
            look(sub->widget());
        for (QWidget *top : QApplication::topLevelWidgets())
            if (top != &w && top->isVisible() && !top->isModal())
                look(top);
    }
    closer.stop();
    qputenv("PATH", path);
    mdlMain::ResetEndRequested();

    // Texts that are data rather than captions: the names the user keeps in his lists, which a second set of
    // interface texts is not meant to replace.
    const struct {
        const char *window;
        const char *control;
    } dataTexts[] = {
        {"dlgOrderMng", "QGroupBox"}, // one frame per room group, titled with the group's name from the room list
    };
    QStringList unnamed;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        QStringList entries = it.value();
        for (const auto &d : dataTexts)
            if (it.key().endsWith(QLatin1Char(' ') + QLatin1String(d.window)))
                entries.removeIf([&d](const QString &e) { return e.startsWith(QLatin1String(d.control) + QLatin1String(" '")); });
        if (!entries.isEmpty())
            unnamed << it.key() + QStringLiteral(": ") + entries.join(QStringLiteral("; "));
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char('\n')).toStdString();
    // The sweep reached the windows it is meant to look at.
    QStringList seen = found.keys();
    for (const char *form : {"frmDocument", "dlgBackRestore", "dlgSysSet", "frmReport"}) {
        const bool reached = std::any_of(seen.cbegin(), seen.cend(), [form](const QString &k) {
            return k.endsWith(QLatin1Char(' ') + QLatin1String(form));
        });
        EXPECT_TRUE(reached) << form << " not reached; seen: " << seen.join(QStringLiteral(", ")).toStdString();
    }
}

} // namespace
