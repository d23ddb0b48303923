// The consumption desk on an account set: tiles by group and state, the commands each state allows, the
// hand-over to the consumption window (and what the desk says while there is none), a second desk's change
// seen before a command runs; the billing page of the settings dialog refusing bad times and numbers.
#include "BillEnv.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlReg.h"
#include "hospitality/HotelBilling.h"
#include "hospitality/HotelChecks.h"
#include "hospitality/HotelJFPage.h"
#include "hospitality/RegisterHospitality.h"
#include "hospitality/dlgOrderMng.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QLabel>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

using lwtest::BillEnv;
using namespace mdlHotel;

namespace {

// Each test gets a fresh BillEnv with two room groups, one hand-tag group, three rooms in states
// 0, 1 and 3 plus K1 with IsHotel 0, one open bill B102 on room 102, and one hand tag S01; the
// desk is built only when a test calls open().
class HotelDesk : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A failed environment stops the test before any insert, and the message carries BillEnv's
        // own error text.
        ASSERT_TRUE(env.ok()) << env.error().toStdString();
        // O''Brien is the SQL way to store one quote inside a literal; the tile and tooltip must
        // later show O'Brien, so the quote survives the round trip.
        const QStringList rows = {
            "Insert Into Hotel_Group (ID, ParentID, Code, Name, OrderNo) Values (2, 1, '01', '标准间', 1)",
            "Insert Into Hotel_Group (ID, ParentID, Code, Name, OrderNo) Values (3, 1, '02', '套房', 2)",
            "Insert Into YL_SPGroup (ID, ParentID, Code, Name, OrderNo) Values (2, 1, '01', '男宾', 1)",
            "Insert Into Hotel (ID, Code, Name, State, BillCode, ObjID, OrderNo, GroupName, PriceDay, PriceHour, IsHotel) "
            "Values (1, '101', '101', 0, '', 2, 1, '标准间', 288, 40, 1)",
            "Insert Into Hotel (ID, Code, Name, State, BillCode, ObjID, OrderNo, GroupName, PriceDay, PriceHour, IsHotel) "
            "Values (2, '102', '102', 1, 'B102', 2, 2, '标准间', 288, 40, 1)",
            "Insert Into Hotel (ID, Code, Name, State, BillCode, ObjID, OrderNo, GroupName, PriceDay, PriceHour, IsHotel) "
            "Values (3, '201', '201', 3, '', 3, 1, '套房', 588, 80, 1)",
            "Insert Into Hotel (ID, Code, Name, State, BillCode, ObjID, OrderNo, GroupName, PriceDay, PriceHour, IsHotel) "
            "Values (4, 'K1', 'K1', 0, '', 3, 2, '套房', 100, 10, 0)",
            "Insert Into Hotel_BKKD (ID, Code, BillCode, Customer, BeginDate, YJMoney, TotalPrice, HourJF, RZState) "
            "Values (1, '102', 'B102', 'O''Brien', '2026-03-05 10:00:00', 200, 318, 0, '正在消费')",
            "Insert Into YL_SP (ID, Code, Name, State, BillCode, ObjID, OrderNo, GroupName) Values (1, 'S01', 'S01', 0, '', 2, 1, '男宾')",
        };
        // An ASSERT in SetUp returns at the first failing insert and gtest then skips the test
        // body; the message names the statement and the database's last error.
        for (const QString &sql : rows)
            ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
        // Clears any opener left by an earlier test, so the desk starts with no consumption
        // window; the status-text checks rely on this.
        SetHotelOrderOpener({});
    }
    void TearDown() override
    {
        // Cleared again so an opener lambda capturing a test's local list cannot outlive that
        // test.
        SetHotelOrderOpener({});
        // Deleting nullptr does nothing, so tests that never open a desk, or that set desk to
        // nullptr after it is gone, are fine here.
        delete desk;
    }
    // Called after SetUp's rows exist, because the tiles are checked straight after construction;
    // the pointer is kept for TearDown.
    dlgOrderMng *open()
    {
        desk = new dlgOrderMng;
        return desk;
    }
    BillEnv env;
    dlgOrderMng *desk = nullptr;
};

TEST_F(HotelDesk, TilesShowEveryObjectByGroupAndState)
{
    open();
    // An empty status after loading means the desk raised no complaint.
    EXPECT_TRUE(desk->statusText().isEmpty()) << desk->statusText().toStdString();
    auto *tabs = desk->findChild<QTabWidget *>(QStringLiteral("tabKinds"));
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    // The room tab counts 101, 102 and 201; K1 has IsHotel 0 and gets no tile at all, which the
    // next check confirms.
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("房间（3）"));  // K1 is no hotel room
    // The hand-tag tab holds only S01 from YL_SP.
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("手牌（1）"));
    EXPECT_EQ(desk->tile(QStringLiteral("K1")), nullptr);
    QToolButton *open = desk->tile(QStringLiteral("102"));
    ASSERT_NE(open, nullptr);
    // The open room's tile stacks code, state word, group, the guest from bill B102 and its
    // billing word; the apostrophe comes back single.
    EXPECT_EQ(open->text(), QStringLiteral("102\n开单\n标准间\nO'Brien\n全天房"));
    EXPECT_TRUE(open->toolTip().contains(QStringLiteral("宾客姓名:O'Brien"))) << open->toolTip().toStdString();
    EXPECT_TRUE(open->toolTip().contains(QStringLiteral("已交押金:200")));
    // The colour is looked up through HotelStateColor and searched by name in the style sheet, so
    // the check follows that function instead of a fixed colour.
    EXPECT_TRUE(open->styleSheet().contains(HotelStateColor(1).name()));
    EXPECT_TRUE(desk->tile(QStringLiteral("201"))->styleSheet().contains(HotelStateColor(3).name()));
    // An available room has no bill, so its tile stops after the group name.
    EXPECT_EQ(desk->tile(QStringLiteral("101"))->text(), QStringLiteral("101\n可供\n标准间"));

    // The legend counts the kind on show: the rooms, then the hand tags.
    auto *legend = desk->findChild<QLabel *>(QStringLiteral("lblLegend"));
    ASSERT_NE(legend, nullptr);
    // Per tab, the entries the legend must contain: rooms count 101 available, 102 open, 201 in
    // cleaning; the hand-tag legend has no 预订 entry.
    const struct {
        int tab;
        QStringList counts;
    } legends[] = {
        {0, {"可供 1", "开单 1", "预订 0", "清洁 1"}},
        {1, {"可供 1", "开单 0", "清洁 0"}},
    };
    for (const auto &l : legends) {
        // The legend is read after each switch, so switching tabs must rewrite it for the kind on
        // show.
        tabs->setCurrentIndex(l.tab);
        for (const QString &c : l.counts)
            EXPECT_TRUE(legend->text().contains(c)) << l.tab << ' ' << c.toStdString() << ' ' << legend->text().toStdString();
    }
}

TEST_F(HotelDesk, CommandsFollowTheChosenObject)
{
    open();
    // With nothing chosen, 1162 is off while 1194 is already on; 1194 stays on in every case
    // below.
    EXPECT_FALSE(desk->commandButton(1162)->isEnabled());
    EXPECT_TRUE(desk->commandButton(1194)->isEnabled());
    // Each object lists exactly the commands that must be on; every command of HotelDeskCommands()
    // is checked both ways, so an extra enabled button fails too.
    const struct {
        const char *code;
        QList<int> enabled;
    } cases[] = {
        {"101", {1162, 1163, 1180, 1194}},
        {"102", {1164, 1165, 1166, 1167, 1168, 1171, 1173, 1194}},
        {"201", {1194}},
        {"S01", {1162, 1163, 1180, 1194}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.code);
        // SelectCode reaches both tabs: S01 is a hand tag, the others are rooms.
        ASSERT_TRUE(desk->SelectCode(QString::fromUtf8(c.code)));
        for (const HotelDeskCommand &cmd : HotelDeskCommands())
            EXPECT_EQ(desk->commandButton(cmd.msgId)->isEnabled(), c.enabled.contains(cmd.msgId)) << cmd.msgId;
    }
}

TEST_F(HotelDesk, ACommandHandsTheStoredObjectToTheConsumptionWindow)
{
    open();
    ASSERT_TRUE(desk->SelectCode(QStringLiteral("101")));
    // No opener is installed, so the desk reports in its status and opens nothing.
    desk->RunCommand(1162);
    EXPECT_EQ(desk->statusText(), QStringLiteral("【开单】的消费单窗口还没有提供"));

    QList<HotelOpenRequest> seen;
    // The opener records every request and reports success; the message pointer is left alone.
    SetHotelOrderOpener([&seen](const HotelOpenRequest &r, QString *) {
        seen << r;
        return true;
    });
    desk->RunCommand(1162);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen[0].msgId, 1162);
    // The order type follows the object's kind: the room 101 gives 2103, the hand tag S01 gives
    // 2603 below.
    EXPECT_EQ(seen[0].orderType, 2103);
    // The request carries the stored row itself, with its IsHotel flag and day price.
    EXPECT_EQ(seen[0].object.Code, QStringLiteral("101"));
    EXPECT_EQ(seen[0].object.IsHotel, 1);
    EXPECT_DOUBLE_EQ(seen[0].object.PriceDay, 288);

    ASSERT_TRUE(desk->SelectCode(QStringLiteral("S01")));
    desk->RunCommand(1162);
    ASSERT_EQ(seen.size(), 2);
    EXPECT_EQ(seen[1].orderType, 2603);

    // A command the state refuses says why and opens nothing.
    desk->RunCommand(1166);
    // The refused 1166 on an available tag adds no request.
    EXPECT_EQ(seen.size(), 2);
    EXPECT_EQ(desk->statusText(), QStringLiteral("【结账】只能用于“开单”状态，S01当前是“可供”"));
}

TEST_F(HotelDesk, AChangeByAnotherDeskIsReadBeforeTheCommand)
{
    open();
    QList<HotelOpenRequest> seen;
    SetHotelOrderOpener([&seen](const HotelOpenRequest &r, QString *) {
        seen << r;
        return true;
    });
    ASSERT_TRUE(desk->SelectCode(QStringLiteral("101")));
    // A second desk is played by writing straight to the table after selection, so the desk's copy
    // of room 101 is stale.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Hotel Set State=1, BillCode='OTHER' Where Code='101'")));
    // The desk rereads the row before the command, finds it changed, opens nothing and reloads.
    desk->RunCommand(1162);
    EXPECT_TRUE(seen.isEmpty());
    EXPECT_EQ(desk->statusText(), QStringLiteral("房间 101 已被其他操作员修改，已重新读取，请再选择命令。"));
    EXPECT_TRUE(desk->tile(QStringLiteral("101"))->text().contains(QStringLiteral("开单")));
    // After the reload the commands follow the new open state, so 1166 is now on.
    EXPECT_TRUE(desk->commandButton(1166)->isEnabled());
}

TEST_F(HotelDesk, RefreshTargetWhileOpen)
{
    // With no desk alive there is no refresh target.
    EXPECT_EQ(HotelRefreshTarget(), nullptr);
    open();
    // The open desk registers itself as the refresh target for as long as it lives.
    EXPECT_EQ(HotelRefreshTarget(), static_cast<IHotelRefresh *>(desk));
    ASSERT_TRUE(env.exec(QStringLiteral("Update Hotel Set State=3, BillCode='' Where Code='102'")));
    // Refreshing through the interface, as other code does after a write, must pick up the table
    // change.
    HotelRefreshTarget()->LoadGridGroup();
    EXPECT_EQ(desk->tile(QStringLiteral("102"))->text(), QStringLiteral("102\n清洁\n标准间"));
    // Destroying the desk must unregister it; desk is reset so TearDown does not delete it twice.
    delete desk;
    desk = nullptr;
    EXPECT_EQ(HotelRefreshTarget(), nullptr);
}

// Command 1712 from a tool bar and the dispatcher's window request both open the one desk.
TEST_F(HotelDesk, Command1712AndTheWindowRequestOpenTheDesk)
{
    // The registry is process-wide, so it is cleared before and after to keep registrations from
    // leaking into other tests.
    lwcore::Registry &r = lwcore::Registry::instance();
    r.clear();
    registerHospitality();
    ASSERT_NE(r.command(1712), nullptr);
    // OpenInstance gives the single open desk, or nullptr when none is open.
    EXPECT_EQ(dlgOrderMng::OpenInstance(), nullptr);
    lwcore::CommandRequest request;
    request.id = 1712;
    // Running the command creates and shows the desk; it is taken into desk so TearDown deletes it
    // if a later check fails.
    EXPECT_TRUE((*r.command(1712))(request));
    desk = dlgOrderMng::OpenInstance();
    ASSERT_NE(desk, nullptr);
    EXPECT_TRUE(desk->isVisible());
    const lwcore::WindowOpener opener = r.windowOpener(QStringLiteral("dlgOrderMng"));
    ASSERT_TRUE(opener);
    lwcore::WindowRequest w;
    w.id = 1712;
    w.target = QStringLiteral("dlgOrderMng");
    // An empty string from the opener means success, and the second request reuses the same desk.
    EXPECT_EQ(opener(w), QString());
    EXPECT_EQ(dlgOrderMng::OpenInstance(), desk);
    // problems collects registration complaints; any are printed one per line.
    EXPECT_TRUE(r.problems().isEmpty()) << r.problems().join(QLatin1Char('\n')).toStdString();
    r.clear();
    // Its own 退出 closes it; the next command opens a new one.
    auto *quit = desk->findChild<QToolButton *>(QStringLiteral("cmdExit"));
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(quit->text(), QStringLiteral("退出"));
    quit->click();
    EXPECT_FALSE(desk->isVisible());
    // No event loop runs here, so deferred deletions are delivered by hand; only then does
    // OpenInstance return nullptr.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(dlgOrderMng::OpenInstance(), nullptr);
    // The desk is already deleted, so the pointer is cleared before TearDown.
    desk = nullptr;
}

TEST(HotelBillingPage, BadTextsAreRefusedAndValidOnesStored)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Settings go to an ini file in a temporary directory, so the test leaves no settings behind.
    mdlReg::InitRegKeys(QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn"), QStringLiteral("Postion"), QStringLiteral("Setting"),
                        QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
    mdlReg::SetRegIniFile(dir.filePath(QStringLiteral("kvcfg.ini")));
    // Index 8 is stored as 15 before loading; HotelCleaningMinutes is shown below to read that
    // same setting.
    mdlReg::SetRegSetting(HotelJFSettingName(8), QStringLiteral("15"));
    QWidget parent;
    HotelJFPage page(&parent);
    QString why;
    // load fills every text; an unset entry shows its default, as index 0 with 06:00.
    ASSERT_TRUE(page.load(&why));
    EXPECT_EQ(page.txtJF(0)->text(), QStringLiteral("06:00"));  // unset: the default
    EXPECT_EQ(page.txtJF(8)->text(), QStringLiteral("15"));
    EXPECT_EQ(HotelCleaningMinutes(), 15);

    // A refused text is put back to the value held before: 25:00 returns to 06:00, abc at index 3
    // to 30, empty at index 6 to 00:00; 0 at index 8 is accepted.
    const struct {
        int index;
        const char *text;
        bool ok;
        const char *after;
    } cases[] = {
        {0, "25:00", false, "06:00"}, {1, "13:30", true, "13:30"}, {3, "abc", false, "30"}, {8, "0", true, "0"},
        {6, "", false, "00:00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // The scripted box records messages; a refusal must raise exactly one, answered with OK.
        lw::ScriptedMsgBox msg;
        if (!c.ok)
            msg.answer(lw::vbOK);
        page.txtJF(c.index)->setText(QString::fromUtf8(c.text));
        // checkBox validates one index; on refusal it warns with the bad text and the exclamation
        // icon.
        EXPECT_EQ(page.checkBox(c.index), c.ok);
        EXPECT_EQ(msg.count(), c.ok ? 0 : 1);
        if (!c.ok) {
            EXPECT_TRUE(msg.last().text.contains(QString::fromUtf8(c.text))) << msg.last().text.toStdString();
            EXPECT_EQ(msg.last().icon, lw::vbExclamation);
        }
        EXPECT_EQ(page.txtJF(c.index)->text(), QString::fromUtf8(c.after));
    }
    // A bad text typed but not yet checked is neither stored nor accepted by the save.
    page.txtJF(2)->setText(QStringLiteral("abc"));
    QList<QPair<QString, QVariant>> settings;
    // collectSettings gives nine pairs, one per index, from accepted values: index 2 still gives
    // 18:00, not abc.
    page.collectSettings(settings);
    ASSERT_EQ(settings.size(), 9);
    EXPECT_EQ(settings[2].second.toString(), QStringLiteral("18:00"));
    EXPECT_EQ(settings[1].second.toString(), QStringLiteral("13:30"));
    // saveParms checks the texts itself and refuses, naming abc.
    EXPECT_FALSE(page.saveParms(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("abc")));
    page.txtJF(2)->setText(QStringLiteral("19:00"));
    // The collected pairs are written to the settings before the second save, which then succeeds
    // and leaves the accepted values in gHotelJFSet.
    for (const auto &s : settings)
        mdlReg::SetRegSetting(s.first, s.second);
    EXPECT_TRUE(page.saveParms(&why));
    EXPECT_EQ(gHotelJFSet.value(1), QStringLiteral("13:30"));
    EXPECT_EQ(gHotelJFSet.value(8), QStringLiteral("0"));
}

// A signer who is no user (or gives a wrong password) is refused with the login's warning.
TEST(HotelSigner, ASignerMustBeAUserWithHisPassword)
{
    BillEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    lw::ScriptedMsgBox msg;
    // VerifySigner raises one warning, answered with OK; why holds the same text with the signer's
    // name.
    msg.answer(lw::vbOK);
    QString why;
    EXPECT_FALSE(VerifySigner(QStringLiteral("nobody"), QStringLiteral("x"), &why));
    EXPECT_EQ(msg.count(), 1);
    EXPECT_EQ(why, QStringLiteral("签单人nobody的用户名或密码不正确"));
}

}  // namespace
