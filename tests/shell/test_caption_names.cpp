// Every window of the program as it is built, over a logged-in administrator: the second set of interface
// texts reaches a caption only through the control's name, so each label, check box, command button and
// frame that shows a text carries one. Controls of a window nested inside another one belong to that
// window, as the texts walk them.
#include "ShellEnv.h"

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
#include "shell/Subsystems.h"
#include "shell/dlgCommand.h"
#include "shell/frmAbout.h"
#include "shell/frmMain.h"
#include "shell/frmOption.h"
#include "shell/frmSplash.h"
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

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The window a control belongs to as the texts walk it: the nearest window (or MDI child) above it.
bool ownedBy(const QWidget *control, const QWidget *form)
{
    for (const QWidget *p = control->parentWidget(); p; p = p->parentWidget()) {
        if (p == form)
            return true;
        if (p->isWindow() || qobject_cast<const QMdiSubWindow *>(p))
            return false;
    }
    return false;
}

QString captionOf(const QWidget *w)
{
    if (auto *label = qobject_cast<const QLabel *>(w))
        return label->text();
    if (auto *frame = qobject_cast<const QGroupBox *>(w))
        return frame->title();
    if (qobject_cast<const QCheckBox *>(w) || qobject_cast<const QPushButton *>(w))
        return static_cast<const QAbstractButton *>(w)->text();
    return QString();
}

// "QLabel '编码' in frameSource" for every control with a caption and no name.
QStringList unnamedCaptions(QWidget &form)
{
    QStringList out;
    for (QWidget *w : form.findChildren<QWidget *>()) {
        if (!w->objectName().isEmpty() || !ownedBy(w, &form))
            continue;
        const bool button = qobject_cast<QCheckBox *>(w) || qobject_cast<QPushButton *>(w);
        const QString text = captionOf(w);
        if (text.isEmpty() && !button)
            continue;
        QString where;
        for (QWidget *p = w->parentWidget(); p && where.isEmpty(); p = p->parentWidget())
            where = p->objectName();
        out << QStringLiteral("%1 '%2' in %3").arg(QLatin1String(w->metaObject()->className()), text, where);
    }
    return out;
}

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
        {"dlgCellFormat", [] { return new lwreports::dlgCellFormat(lwreports::CellFormatPage::Number, {}); }},
        {"dlgCellShift", [] { return new lwreports::dlgCellShift(true); }},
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

} // namespace
