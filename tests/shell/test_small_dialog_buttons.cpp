// Every small dialog of the program as a user opens it: each push button it shows is at least as wide as
// the style asks for its caption, so no caption is cut off ("确定(Y" for "确定(Y)"). The dialogs are built
// as the program builds them, over a logged-in administrator, and laid out before they are measured.
#include "BuildPaths.h"
#include "ShellEnv.h"

#include "designers/dlgDBStyle.h"
#include "exchange/dlgExport.h"
#include "exchange/dlgImpData.h"
#include "exchange/dlgReCode.h"
#include "fields/dialogs/dlgAdvSql.h"
#include "fields/dialogs/dlgInput.h"
#include "fields/dialogs/dlgInputDB.h"
#include "fields/dialogs/dlgInputDate.h"
#include "fields/dialogs/dlgPropSet.h"
#include "fields/dialogs/dlgTree.h"
#include "goods/dlgPrice.h"
#include "grid/dlgGridSet.h"
#include "reports/dlgSplit.h"
#include "shell/dlgCommand.h"
#include "platform/ui/ScriptedResponder.h"
#include "shell/mdlSkin.h"
#include "shell/Subsystems.h"
#include "shell/frmAbout.h"
#include "startup/dlgBackRestore.h"
#include "startup/dlgDBClear.h"
#include "startup/dlgSysInfo.h"
#include "startup/dlgSysSet.h"
#include "startup/dlgWzdFile.h"
#include "startup/frmLoginDB.h"
#include "users/dlgPwd.h"
#include "users/frmLogin.h"
#include "workflow/dlgImpSet.h"

#include <QApplication>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

// The width a button's caption needs as its size hint counts it (text, the style's margin and frame, the
// default button's ring), leaving out only the least width some styles give every button: a "..." button
// may be narrower than that and still show its caption whole.
int captionNeed(const QPushButton &b)
{
    QStyleOptionButton opt;
    opt.initFrom(&b);
    opt.features = b.isDefault() || b.autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
    const QStyle *st = b.style();
    int w = b.fontMetrics().size(Qt::TextShowMnemonic, b.text()).width();
    if (!b.icon().isNull())
        w += b.iconSize().width() + 4;
    w += st->pixelMetric(QStyle::PM_ButtonMargin, &opt, &b) + 2 * st->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, &b);
    if (opt.features & QStyleOptionButton::AutoDefaultButton)
        w += 2 * st->pixelMetric(QStyle::PM_ButtonDefaultIndicator, &opt, &b);
    return std::min(w, b.sizeHint().width());
}

// The shown push buttons of a window whose caption does not fit: "name 'caption' 63<80".
QStringList clippedButtons(QWidget &w)
{
    QStringList out;
    for (QPushButton *b : w.findChildren<QPushButton *>()) {
        if (!b->isVisibleTo(&w) || b->text().isEmpty())
            continue;
        // A skin's style sheet gives buttons its own padding, and the size hint counts it.
        const int need = qApp->styleSheet().isEmpty() ? captionNeed(*b) : b->sizeHint().width();
        if (b->width() < need)
            out << QStringLiteral("%1 '%2' %3<%4").arg(b->objectName(), b->text()).arg(b->width()).arg(need);
    }
    return out;
}

class SmallDialogButtons : public ::testing::Test {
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

TEST_F(SmallDialogButtons, EveryButtonHoldsItsWholeCaption)
{
    struct Case {
        const char *name;
        std::function<QWidget *()> make;
    } cases[] = {
        {"分组维护 / 帐套新建 (dlgInputDB)", [] {
             auto *d = new lwfields::dlgInputDB;
             d->Init(QStringLiteral("分组维护"), QStringLiteral("01"), QStringLiteral("办公设备"));
             return d;
         }},
        {"dlgInputDate", [] { auto *d = new lwfields::dlgInputDate; d->Init(); return d; }},
        {"dlgInput", [] { return new lwfields::dlgInput; }},
        {"dlgAdvSql", [] { return new lwfields::dlgAdvSql; }},
        {"dlgPropSet", [] { return new lwfields::dlgPropSet; }},
        {"dlgTree", [] { return new lwfields::dlgTree; }},
        {"dlgPrice", [] { return new mdlMtl::dlgPrice; }},
        {"dlgGridSet", [] { return new dlgGridSet; }},
        {"dlgSplit", [] { return new dlgSplit; }},
        {"dlgCommand", [] { return new dlgCommand; }},
        {"frmAbout", [] { return new frmAbout; }},
        {"dlgBackRestore", [] { return new dlgBackRestore; }},
        {"dlgDBClear", [] { return new dlgDBClear; }},
        {"dlgSysInfo", [] { return new dlgSysInfo; }},
        {"dlgSysSet", [] { return new dlgSysSet; }},
        {"dlgWzdFile", [] { return new dlgWzdFile; }},
        {"frmLoginDB", [] { return new frmLoginDB; }},
        {"dlgPwd", [] { return new dlgPwd; }},
        {"frmLogin", [] { return new frmLogin; }},
        {"dlgImpSet", [] { return new dlgImpSet; }},
        {"dlgExport", [] { return new dlgExport; }},
        {"dlgImpData", [] { return new dlgImpData; }},
        {"dlgReCode", [] { return new dlgReCode; }},
        {"dlgDBStyle", [] { return new dlgDBStyle; }},
    };
    // Without a skin and with each shipped skin's looks (their style sheets pad the buttons, the large
    // variants have a larger font).
    const QString skins = lwtest::sourceDir() + QStringLiteral("/data/skin");
    const QList<QPair<QString, QString>> looks = {
        {QString(), QString()},
        {QStringLiteral("Lakeside"), QStringLiteral("BlueNormal")},
        {QStringLiteral("Lakeside"), QStringLiteral("SilverLarge")},
        {QStringLiteral("Graphite"), QStringLiteral("GrayLarge")},
    };
    mdlSkin::SkinFramework &fw = mdlSkin::SkinFramework::instance();
    lw::ScriptedMsgBox msg;
    for (const auto &[skin, variant] : looks) {
        SCOPED_TRACE((skin + QLatin1Char(' ') + variant).toStdString());
        if (skin.isEmpty())
            fw.ResetForTests();
        else
            ASSERT_TRUE(fw.LoadSkin(skins + QLatin1Char('/') + skin, variant));
        for (const Case &c : cases) {
            SCOPED_TRACE(c.name);
            std::unique_ptr<QWidget> w(c.make());
            w->show();
            QApplication::processEvents();
            EXPECT_EQ(clippedButtons(*w).join(QStringLiteral("; ")).toStdString(), "");
            w->hide();
        }
    }
    fw.ResetForTests();
    EXPECT_EQ(msg.count(), 0);
}

} // namespace
