// The consumption window as the desk opens it: opening a room with a deposit chains to adding consumption, the
// checkout frees the room; a payment short of the amount due keeps the window open with what was typed; a window
// whose object another desk checked out first says so and changes nothing.
#include "BuildPaths.h"
#include "BillEnv.h"
#include "PdfText.h"
#include "TempDataDir.h"

#include "bills/editor/dlgOrder.h"
#include "bills/lines/LineMenus.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "fields/ControlItem.h"
#include "goods/clsMtl.h"
#include "fields/ControlItems.h"
#include "hospitality/HotelBilling.h"
#include "hospitality/HotelMode.h"
#include "hospitality/dlgOrderMng.h"
#include "platform/db/Quarrydb11.h"
#include "users/mdlSystemPerm.h"
#include "platform/ui/ScriptedResponder.h"
#include "records/PickTargets.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

using lwtest::BillEnv;
using namespace mdlHotel;

namespace {

class HotelModeWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok()) << env.error().toStdString();
        const QStringList rows = {
            "Insert Into Hotel_Group (ID, ParentID, Code, Name, OrderNo) Values (2, 1, '01', '标准间', 1)",
            "Insert Into Hotel (ID, Code, Name, State, BillCode, ParentID, ParentCode, ObjID, OrderNo, GroupName, PriceDay, PriceHour, "
            "PriceYJ, IsHotel) Values (1, '101', '101', 0, '', 0, '', 2, 1, '标准间', 288, 40, 200, 1), "
            "(2, '102', '102', 0, '', 0, '', 2, 2, '标准间', 288, 40, 200, 1)",
        };
        for (const QString &sql : rows)
            ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
        // The consumption bill types as shipped (the account-set fixture starts without bill types).
        for (const char *row : {"2103, 2103, '客房消费单', 2101, 2105, 2113, 'Hotel_Group', 'Hotel', 'Hotel_BKKD', 'KF'",
                                "2105, 2105, '客房结账单', 2102, 2107, 2113, 'Hotel_Group', 'Hotel', 'Hotel_SFB', 'KJ'"}) {
            const QString sql = QStringLiteral("Insert Into OrderList (ID, OrderType, Caption, GridType, ChildGridType, RelGridType, TableGroup, "
                                               "TableGroupEx, TableName, PreCode, TableProp, Format, SoftID, IsHide, Rows, Cols, RowHeight, "
                                               "ColWidth, lblWidth, SpaceColWidth, SpaceRowHeight) Values (%1, 'Hotel_XFMX', "
                                               "'yyyymmdd-0000', 0, 0, 6, 4, 360, 2400, 1100, 400, 80)")
                                    .arg(QString::fromUtf8(row));
            ASSERT_TRUE(gDbSys->ExecSql(sql)) << gDbSys->GetLastError().toStdString();
        }
        savedSoftId = gSoftID;
        savedPerm = mdlSystem::gPermLoadState;
        savedStock = {gAllowZeroKC, gAutoCKTip, gDftCK};
        gSoftID = 35;
        // The stock options of a new account set: stock may go below zero, shortages are told, no default warehouse.
        gAllowZeroKC = 1;
        gAutoCKTip = 1;
        gDftCK.clear();
        gHotelJFSet = QStringList(kHotelJFCount, QString());
        gHotelJFSet[8] = QStringLiteral("20");
        RegisterHotelOrderMode();
        desk = new dlgOrderMng;
    }
    void TearDown() override
    {
        closeWindows();
        delete desk;
        SetHotelOrderOpener({});
        gSoftID = savedSoftId;
        mdlSystem::gPermLoadState = savedPerm;
        gAllowZeroKC = savedStock.allowZero;
        gAutoCKTip = savedStock.autoTip;
        gDftCK = savedStock.dftCK;
    }
    static QList<dlgOrder *> windows()
    {
        QList<dlgOrder *> all;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = dynamic_cast<dlgOrder *>(w); d && d->isVisible() && d->HotelMode())
                all << d;
        return all;
    }
    // Closes what a test left open, its changes discarded (closing a changed bill asks: tested on its own).
    static void closeWindows()
    {
        for (dlgOrder *d : windows())
            d->CloseConfirmed();
        QApplication::processEvents();
    }
    // Runs a desk command on an object and gives back the consumption window it opened.
    dlgOrder *command(const QString &code, int msgId)
    {
        desk->LoadMainRs();
        EXPECT_TRUE(desk->SelectCode(code));
        desk->RunCommand(msgId);
        QApplication::processEvents();
        const auto open = windows();
        EXPECT_EQ(open.size(), 1) << desk->statusText().toStdString();
        return open.value(0);
    }
    static void setField(dlgOrder *d, const char *field, const QString &text)
    {
        lwfields::ControlItem *item = d->CtrlItems()->GetItem(QString::fromLatin1(field));
        ASSERT_NE(item, nullptr) << field;
        item->SetText(text);
    }
    BillEnv env;
    dlgOrderMng *desk = nullptr;
    int savedSoftId = 0;
    mdlSystem::PermLoadState savedPerm = mdlSystem::PermLoadState::NotLoaded;
    struct {
        int allowZero = 0;
        int autoTip = 1;
        QString dftCK;
    } savedStock;
};

TEST_F(HotelModeWindow, OpenWithDepositChainsToConsumptionThenCheckout)
{
    dlgOrder *d = command(QStringLiteral("101"), 1162);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetPropType(), int(mdlBillEditor::PropHotel));
    EXPECT_TRUE(d->windowTitle().endsWith(QStringLiteral(" 【快捷键 F5增加消费 F7开始结账 F8确定 F9保存 F10打印】")))
        << d->windowTitle().toStdString();
    EXPECT_EQ(d->lblFlag()->text(), QStringLiteral("房间号：101"));
    const QString bill = d->txtCode()->text();
    EXPECT_FALSE(bill.isEmpty());
    setField(d, "Customer", QStringLiteral("O'Brien"));
    setField(d, "YJMoney", QStringLiteral("300"));
    // The follow-on box starts ticked.
    ASSERT_TRUE(d->HotelMode()->chkRelOper()->isVisibleTo(d));
    EXPECT_EQ(d->HotelMode()->chkRelOper()->text(), QStringLiteral("开单后立即增加消费"));
    EXPECT_TRUE(d->HotelMode()->chkRelOper()->isChecked());
    ASSERT_TRUE(d->ProcOK());
    QApplication::processEvents();
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, State, BillCode From Hotel Where Code='101'")),
              (QStringList{QStringLiteral("101|1|%1").arg(bill)}));
    EXPECT_EQ(env.rows(QStringLiteral("Select Customer, YJMoney, RZState From Hotel_BKKD Where BillCode=?"), {bill}),
              (QStringList{"O'Brien|300|正在消费"}));
    EXPECT_EQ(desk->tile(QStringLiteral("101"))->text().section(QLatin1Char('\n'), 1, 1), QStringLiteral("开单"));

    // The chain: the add-consumption window of the same bill.
    const auto chained = windows();
    ASSERT_EQ(chained.size(), 1);
    dlgOrder *add = chained.first();
    EXPECT_EQ(add->GetMsgID(), 1164);
    EXPECT_EQ(add->txtCode()->text(), bill);
    EXPECT_TRUE(add->Action(QStringLiteral("JZ"))->isVisible());
    // Confirmed as it stands: the bill row keeps its guest and its start.
    const QString begun = env.value(QStringLiteral("Select BeginDate From Hotel_BKKD Where BillCode=?"), {bill});
    const clsHotel &handed = add->HotelMode()->mHotelOrg;
    EXPECT_EQ(QStringList({handed.Code, handed.BillCode, QString::number(handed.State), add->HotelMode()->mstrObjTable}),
              env.rows(QStringLiteral("Select Code, BillCode, State, 'Hotel' From Hotel Where Code='101'")).value(0).split(QLatin1Char('|')));
    ASSERT_TRUE(add->ProcOK());
    QApplication::processEvents();
    EXPECT_EQ(env.rows(QStringLiteral("Select Customer, BeginDate From Hotel_BKKD Where BillCode=?"), {bill}),
              (QStringList{QStringLiteral("O'Brien|") + begun}));
    EXPECT_TRUE(windows().isEmpty());

    // Checkout: 0 consumed, 300 deposit: the guest is owed 300, the room goes to cleaning.
    dlgOrder *out = command(QStringLiteral("101"), 1166);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->HotelMode()->mlngShowByRoom, 1);
    EXPECT_EQ(out->HotelMode()->grdLeft()->rows() - out->HotelMode()->grdLeft()->fixedRows(), 1);
    EXPECT_TRUE(out->HotelMode()->chkFkType(0)->isVisibleTo(out));
    EXPECT_EQ(out->Action(QStringLiteral("OK"))->text(), QStringLiteral("结账"));
    ASSERT_TRUE(out->ProcOK());
    EXPECT_EQ(out->mRet, 1);
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, State, BillCode From Hotel Where Code='101'")), (QStringList{"101|3|"}));
    EXPECT_EQ(env.rows(QStringLiteral("Select RZState From Hotel_BKKD Where BillCode=?"), {bill}), (QStringList{"已经离店"}));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Hotel_SFB Where JSState='已结账'")), QStringLiteral("1"));
}

TEST_F(HotelModeWindow, ShortPaymentKeepsTheWindowAndAConflictSaysSo)
{
    ASSERT_TRUE(env.exec(QStringLiteral("Update Hotel Set State=1, BillCode='B1' Where Code='102'")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, TotalPrice) Values (1, '102', 'B1', '正在消费', 0)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, Amount, OriginPrice, SumP) "
                                        "Values (1, 'B1', 1, '0601', '茶', 2, 50, 100)")));
    dlgOrder *out = command(QStringLiteral("102"), 1166);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->HotelMode()->mHotel.TotalPrice, 100);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        // A payment that is no number is named as typed, not read as 0.
        setField(out, "BKZFMoney", QStringLiteral("abc"));
        EXPECT_FALSE(out->ProcOK());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.calls().first().text, QStringLiteral("【实付金额】输入的“abc”不是数字，请重新输入！"));
    }
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        setField(out, "BKZFMoney", QStringLiteral("60"));
        EXPECT_FALSE(out->ProcOK());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.calls().first().text, QStringLiteral("付款金额不足!"));
    }
    EXPECT_TRUE(out->isVisible());
    EXPECT_EQ(out->mRet, 2);
    EXPECT_EQ(env.rows(QStringLiteral("Select State, BillCode From Hotel Where Code='102'")), (QStringList{"1|B1"}));

    // Another desk checks the room out meanwhile: this one is told and changes nothing.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Hotel Set State=3, BillCode='' Where Code='102'")));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        setField(out, "BKZFMoney", QStringLiteral("100"));
        EXPECT_FALSE(out->ProcOK());
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.calls().first().text, HotelConflictText(QStringLiteral("房间"), QStringLiteral("102")));
    }
    QApplication::processEvents();
    EXPECT_TRUE(windows().isEmpty());
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Hotel_SFB")), QStringLiteral("0"));
}

// Ticking 挂账 puts what is left to pay into the on-account box, which the checkout then saves; the box takes
// digits and "." only, and a key typed once the amount is above the total deletes instead.
TEST_F(HotelModeWindow, OnAccountTakesWhatIsLeftAndFiltersItsKeys)
{
    for (const QString &sql : {QStringLiteral("Update Hotel Set State=1, BillCode='B1' Where Code='102'"),
                               QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, TotalPrice, YJMoney) "
                                              "Values (1, '102', 'B1', '正在消费', 0, 30)"),
                               QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, Amount, OriginPrice, SumP) "
                                              "Values (1, 'B1', 1, '0601', '茶', 2, 50, 100)")})
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
    dlgOrder *out = command(QStringLiteral("102"), 1166);
    ASSERT_NE(out, nullptr);
    QLineEdit *gz = out->HotelMode()->txtGZMoney();
    out->HotelMode()->chkFkType(1)->setChecked(true);
    EXPECT_TRUE(gz->isVisibleTo(out));
    EXPECT_EQ(gz->text(), QStringLiteral("70"));  // 100 consumed less the deposit of 30

    const struct {
        const char *before;
        const char *typed;
        const char *after;
    } keys[] = {
        {"", "12a.5", "12.5"},     // letters are not taken
        {"", "150", "150"},        // up to an amount above the total
        {"150", "9", "15"},        // then any key deletes
        {"150", "x", "15"},
        {"7", "0", "70"},
    };
    for (const auto &k : keys) {
        SCOPED_TRACE(std::string(k.before) + " + " + k.typed);
        gz->setText(QString::fromUtf8(k.before));
        gz->setFocus();
        QTest::keyClicks(gz, QString::fromUtf8(k.typed));
        EXPECT_EQ(gz->text(), QString::fromUtf8(k.after));
    }
    // Editing keys are told apart by their key, not their text: Delete carries a text of its own on X11.
    const struct {
        const char *name;
        Qt::Key key;
        char16_t text;  // 0: none
        const char *after;  // "12" edited by the key, then "3" typed
    } editing[] = {
        {"Home", Qt::Key_Home, 0, "312"},
        {"End", Qt::Key_End, 0, "123"},
        {"Left", Qt::Key_Left, 0, "132"},
        {"Delete with the text X11 gives it", Qt::Key_Delete, 0x7f, "3"},
        {"Delete", Qt::Key_Delete, 0, "3"},
    };
    for (const auto &k : editing) {
        SCOPED_TRACE(k.name);
        gz->setText(QStringLiteral("12"));
        gz->setFocus();
        gz->setCursorPosition(k.key == Qt::Key_Delete ? 0 : 2);
        // Delete runs twice from the start: both digits go.
        for (int i = 0; i < (k.key == Qt::Key_Delete ? 2 : 1); ++i) {
            QKeyEvent press(QEvent::KeyPress, k.key, Qt::NoModifier, k.text ? QString(QChar(k.text)) : QString());
            QApplication::sendEvent(gz, &press);
        }
        QTest::keyClicks(gz, QStringLiteral("3"));
        EXPECT_EQ(gz->text(), QString::fromUtf8(k.after));
    }
    // Unticked the box empties; ticked again it holds what is left, and the checkout takes it as it stands.
    out->HotelMode()->chkFkType(1)->setChecked(false);
    EXPECT_EQ(gz->text(), QStringLiteral("0"));
    out->HotelMode()->chkFkType(1)->setChecked(true);
    EXPECT_EQ(gz->text(), QStringLiteral("70"));
    {
        lw::ScriptedMsgBox msg;
        ASSERT_TRUE(out->ProcOK()) << (msg.count() ? msg.last().text.toStdString() : std::string());
        EXPECT_EQ(msg.count(), 0);
    }
    EXPECT_EQ(env.rows(QStringLiteral("Select JSState From Hotel_SFB")), (QStringList{"挂账"}));
}

// A checkout paid from a member's card moves the card's balance with the checkout; a recount that fails takes the
// whole checkout back with it.
TEST_F(HotelModeWindow, CardCheckoutMovesTheBalanceOrNothing)
{
    const QString card = QStringLiteral("储值卡扣除");
    for (const QString &sql : {QStringLiteral("Update Hotel Set State=1, BillCode='B1' Where Code='102'"),
                               QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, TotalPrice) Values (1, '102', 'B1', '正在消费', 0)"),
                               QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, Amount, OriginPrice, SumP) "
                                              "Values (1, 'B1', 1, '0601', '茶', 2, 50, 100)"),
                               QStringLiteral("Insert Into Member (ID, Code, Name, UseFlag, TotalJE, TotalJF, TotalXF, TotalXFCZK) Values "
                                              "(7, 'M7', '李华', '可用', 500, 0, 0, 0)"),
                               QStringLiteral("Insert Into Mem_Pay (ID, ObjID, JFValue, JF) Values (1, 7, 500, 0)")})
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
    const auto checkout = [&](const QString &expectedMessage) {
        dlgOrder *out = command(QStringLiteral("102"), 1166);
        EXPECT_NE(out, nullptr);
        if (!out)
            return false;
        setField(out, "customercode", QStringLiteral("M7"));
        setField(out, "skmode", card);
        setField(out, "BKZFMoney", QStringLiteral("100"));
        lw::ScriptedMsgBox msg;
        if (!expectedMessage.isEmpty())
            msg.answer(lw::vbOK);
        const bool ok = out->ProcOK();
        EXPECT_EQ(msg.count(), expectedMessage.isEmpty() ? 0 : 1);
        if (msg.count() > 0) {
            EXPECT_TRUE(msg.calls().first().text.contains(expectedMessage)) << msg.calls().first().text.toStdString();
        }
        closeWindows();
        return ok;
    };

    // The card's history cannot be read: the checkout stands back, the room stays in use, the balance as it was.
    ASSERT_TRUE(env.exec(QStringLiteral("Alter Table Mem_Pay Rename To Mem_Pay_Away")));
    EXPECT_FALSE(checkout(QStringLiteral("会员卡余额没有更新")));
    EXPECT_EQ(env.rows(QStringLiteral("Select State, BillCode From Hotel Where Code='102'")), (QStringList{"1|B1"}));
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From Hotel_SFB")), QStringLiteral("0"));
    EXPECT_EQ(env.value(QStringLiteral("Select TotalJE From Member Where Code='M7'")), QStringLiteral("500"));

    ASSERT_TRUE(env.exec(QStringLiteral("Alter Table Mem_Pay_Away Rename To Mem_Pay")));
    EXPECT_TRUE(checkout(QString()));
    EXPECT_EQ(env.rows(QStringLiteral("Select State, BillCode From Hotel Where Code='102'")), (QStringList{"3|"}));
    EXPECT_EQ(env.rows(QStringLiteral("Select CustomerCode, SKMode, TotalPrice From Hotel_SFB")), (QStringList{"M7|" + card + "|100"}));
    EXPECT_EQ(env.rows(QStringLiteral("Select TotalJE, TotalXF, TotalXFCZK From Member Where Code='M7'")), (QStringList{"400|100|100"}));
}

// The line menu of an addition follows the current line, and its refund, gift and stop entries run the
// consumption commands: a refund marks the line and adds its negative copy, saved with the bill; stopping the
// time billing of a stored service line writes it at once and the entry then reads "重新计时".
TEST_F(HotelModeWindow, LineMenuRefundsAndStopsTheCurrentLine)
{
    for (const QString &sql : {QStringLiteral("Update Hotel Set State=1, BillCode='B1' Where Code='102'"),
                               QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, TotalPrice, Agio) Values (1, '102', 'B1', '正在消费', 0, 1)"),
                               QStringLiteral("Insert Into YL_JS (ID, Code, Name, JSState, OrderNo) Values (1, 'J1', '张敏', '忙', 1)"),
                               QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, Amount, OriginPrice, Price, CJPrice, Agio, SumP, "
                                              "MtlType, StopJS, TDFlag, IsRoom, CodeEx) Values "
                                              "(1, 'B1', 1, '0601', '茶', 2, 50, 50, 50, 1, 100, 0, 0, 0, 0, ''), "
                                              "(2, 'B1', 2, '0501', '足浴', 1, 98, 98, 98, 1, 98, 1, 0, 0, 0, 'J1')")})
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;  // no rights rows: everything allowed
    dlgOrder *add = command(QStringLiteral("102"), 1164);
    ASSERT_NE(add, nullptr);
    lw::ui::FlexGrid &g = *add->grdPage();
    ASSERT_EQ(g.rows() - g.fixedRows(), 2);
    const auto entry = [add](int id) -> std::optional<mdlBillLines::MenuItem> {
        for (const mdlBillLines::MenuItem &item : add->LinePopupItems())
            if (item.id == id)
                return item;
        return std::nullopt;
    };
    const auto ids = [add] {
        QList<int> all;
        for (const mdlBillLines::MenuItem &item : add->LinePopupItems())
            all << item.id;
        return all;
    };

    // On the tea: a stored goods line with an amount may be refunded; it is not timed.
    g.setRow(g.fixedRows());
    EXPECT_EQ(ids(), (QList<int>{1060, 11, 4, 1062, 1057, 31, 32, 1261}));
    ASSERT_TRUE(entry(11));
    EXPECT_TRUE(entry(11)->enabled);
    EXPECT_FALSE(entry(1062)->enabled);
    EXPECT_FALSE(entry(1057)->enabled);
    add->ExecuteLineCommand(11);
    ASSERT_EQ(g.rows() - g.fixedRows(), 3);
    const auto lines = add->HotelMode()->GridLines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0]->TDFlag, 1);
    EXPECT_EQ(lines[0]->Remark, QStringLiteral("已退单"));
    EXPECT_EQ(lines[1]->Amount(), -2);
    EXPECT_EQ(lines[1]->Remark, QStringLiteral("退单"));
    // The refunded line offers no second refund; a second one (here from the bar above the lines) is refused
    // with the reason.
    g.setRow(g.fixedRows());
    EXPECT_FALSE(entry(11)->enabled);
    QStringList bar;
    QAction *refund = nullptr;
    for (QAction *a : add->tbrRelOper()->actions())
        if (a->isVisible()) {
            bar << a->text();
            if (a->objectName() == QLatin1String("AddLike"))
                refund = a;
        }
    EXPECT_EQ(bar, (QStringList{"增加消费", "消费退单", "删除消费", "打印"}));
    ASSERT_NE(refund, nullptr);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        refund->trigger();
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.calls().first().text, QStringLiteral("消费退单不能重复退单！"));
    }
    EXPECT_EQ(add->HotelMode()->GridLines().size(), 3);

    // On the service: timed; stopping it is written at once and frees the technician.
    g.setRow(g.fixedRows() + 2);
    ASSERT_TRUE(entry(1057));
    EXPECT_TRUE(entry(1057)->enabled);
    EXPECT_EQ(entry(1057)->caption, QStringLiteral("停止计时"));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        msg.answer(lw::vbOK);
        add->ExecuteLineCommand(1057);
        ASSERT_EQ(msg.count(), 2);
        EXPECT_EQ(msg.calls().last().text, QStringLiteral("信息修改成功!"));
    }
    EXPECT_EQ(env.rows(QStringLiteral("Select StopJS From Hotel_XFMX Where ID=2")), (QStringList{"1"}));
    EXPECT_EQ(env.value(QStringLiteral("Select JSState From YL_JS Where Code='J1'")), QStringLiteral("闲"));
    EXPECT_EQ(entry(1057)->caption, QStringLiteral("重新计时"));
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        msg.answer(lw::vbOK);
        add->ExecuteLineCommand(1057);
        ASSERT_EQ(msg.count(), 2);
        EXPECT_EQ(msg.calls().first().text, QStringLiteral("重新计时后，30秒后将会计算消费时间，确定要重新计时吗？"));
    }
    EXPECT_EQ(env.rows(QStringLiteral("Select StopJS From Hotel_XFMX Where ID=2")), (QStringList{"0"}));

    // Saved with the bill: the marked tea and its refund line.
    add->mlngRelOper = 0;
    ASSERT_TRUE(add->ProcOK());
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, Amount, TDFlag, Remark From Hotel_XFMX Where CLCode='0601' Order By Amount")),
              (QStringList{"0601|-2|1|退单", "0601|2|1|已退单"}));
}

// Adding consumption: the goods tree lists the goods groups; a dish double-clicked becomes a line at its sale
// price, a service opens the technicians' browser and the technician picked there serves it (the header's remark
// names him), a busy one is refused; the clock runs in the date label. Saved with the bill.
TEST_F(HotelModeWindow, GoodsTreeAndTechnicianAddConsumption)
{
    for (const QString &sql : {QStringLiteral("Update Hotel Set State=1, BillCode='B1' Where Code='102'"),
                               QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, TotalPrice, Agio) Values (1, '102', 'B1', '正在消费', 0, 1)"),
                               QStringLiteral("Insert Into YL_JS (ID, Code, Name, JSState, OrderNo) Values (1, 'J1', '张敏', '闲', 1), (2, 'J2', '刘洋', '忙', 2)"),
                               QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (901, 0, 'G9', '餐饮服务', 1)"),
                               QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, SalePrice, CostPrice, MtlType, Unit) Values "
                                              "(9001, '0601', '茶', 901, 50, 12, 0, '壶'), (9002, '0501', '足浴', 901, 98, 20, 1, '钟')")})
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
    dlgOrder *add = command(QStringLiteral("102"), 1164);
    ASSERT_NE(add, nullptr);
    HotelOrderMode &mode = *add->HotelMode();
    EXPECT_FALSE(add->dtpDate()->isVisibleTo(add));
    ASSERT_NE(mode.lblDate(), nullptr);
    EXPECT_TRUE(mode.lblDate()->text().startsWith(QStringLiteral("时间:\n"))) << mode.lblDate()->text().toStdString();

    lw::KeyedTree *tree = mode.treeNavigate();
    ASSERT_NE(tree, nullptr);
    EXPECT_TRUE(tree->isVisibleTo(add));
    QTreeWidgetItem *group = tree->node(QStringLiteral("901K"));
    ASSERT_NE(group, nullptr);
    tree->setNodeExpanded(group, true);
    QTreeWidgetItem *tea = tree->node(QStringLiteral("901K9001C"));
    QTreeWidgetItem *foot = tree->node(QStringLiteral("901K9002C"));
    ASSERT_NE(tea, nullptr);
    ASSERT_NE(foot, nullptr);
    EXPECT_EQ(tea->text(0), QStringLiteral("0601|茶[50]"));

    // A group node adds nothing; the dish adds one line at its sale price.
    EXPECT_FALSE(mode.TreeDblClick(group));
    ASSERT_TRUE(mode.TreeDblClick(tea));
    auto lines = mode.GridLines();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0]->Code, QStringLiteral("0601"));
    EXPECT_EQ(lines[0]->Amount(), 1);
    EXPECT_EQ(lines[0]->SumP(), 50);
    EXPECT_EQ(mode.mHotel.TotalPrice, 50);

    // The service: the browser opens; a busy technician is refused, an idle one serves.
    int browsers = 0;
    mode.openTechnicians = [&browsers] { ++browsers; };
    ASSERT_TRUE(mode.TreeDblClick(foot));
    EXPECT_EQ(browsers, 1);
    EXPECT_EQ(mode.GridLines().size(), 1);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(add->InsertMtlEx(QStringLiteral("J2"), QStringLiteral("刘洋"), QStringLiteral("2")));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.calls().first().text, QStringLiteral("只有处于闲状态的技师才能够上钟！"));
    }
    // The browser hands its pick to the window it was opened for.
    auto *host = dynamic_cast<lwrecords::IInsertMtl *>(mode.PickHost());
    ASSERT_NE(host, nullptr);
    ASSERT_TRUE(host->InsertMtlEx(QStringLiteral("J1"), QStringLiteral("张敏"), QStringLiteral("1")));
    lines = mode.GridLines();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1]->Code, QStringLiteral("0501"));
    EXPECT_EQ(lines[1]->CodeEx, QStringLiteral("J1"));
    EXPECT_EQ(lines[1]->CusText2, QStringLiteral("张敏"));
    EXPECT_TRUE(mode.mHotel.Remark.startsWith(QStringLiteral("技师:J1预离:"))) << mode.mHotel.Remark.toStdString();
    EXPECT_EQ(mode.mHotel.TotalPrice, 148);

    add->mlngRelOper = 0;
    ASSERT_TRUE(add->ProcOK());
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, Amount, SumP, CodeEx From Hotel_XFMX Where BillCode='B1' Order By CLCode")),
              (QStringList{"0501|1|98|J1", "0601|1|50|"}));
}

// Confirming an addition with its print box ticked prints the bill's tickets: each goods group's lines to the
// printer the group names, under the bill's header; the lines then count as printed.
TEST_F(HotelModeWindow, ConfirmedAdditionPrintsItsTickets)
{
    for (const QString &sql : {QStringLiteral("Update Hotel Set State=1, BillCode='B1' Where Code='102'"),
                               QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, TotalPrice, Agio, Customer) Values "
                                              "(1, '102', 'B1', '正在消费', 0, 1, 'O''Brien')"),
                               QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo, DftPrint) Values "
                                              "(901, 0, 'G9', '餐饮菜品', 1, 'PDF-厨房'), (902, 0, 'G8', '酒水', 2, 'PDF-吧台')"),
                               QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, SalePrice, MtlType) Values "
                                              "(9001, '0601', '宫保鸡丁', 901, 38, 0), (9002, '0701', '啤酒', 902, 8, 0)"),
                               QStringLiteral("Update OrderList Set ParentPath='客房消费', RptFileName='客房消费单' Where ID=2103")})
        ASSERT_TRUE(env.exec(sql) || gDbSys->ExecSql(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;  // no rights rows: everything allowed
    const QString savedRpt = gDftPathRpt;
    gDftPathRpt = lwtest::sourceDir() + QStringLiteral("/data/report");
    lwtest::TempDataDir dir;
    QHash<QString, QString> files;

    dlgOrder *add = command(QStringLiteral("102"), 1164);
    ASSERT_NE(add, nullptr);
    HotelOrderMode &mode = *add->HotelMode();
    mode.ticketTarget = [&dir, &files](const QString &printer) {
        files[printer] = dir.file(printer + QStringLiteral(".pdf"));
        return lwprint::PrintTarget{QString(), files[printer]};
    };
    mode.treeNavigate()->setNodeExpanded(mode.treeNavigate()->node(QStringLiteral("901K")), true);
    mode.treeNavigate()->setNodeExpanded(mode.treeNavigate()->node(QStringLiteral("902K")), true);
    ASSERT_TRUE(mode.TreeDblClick(mode.treeNavigate()->node(QStringLiteral("901K9001C"))));
    ASSERT_TRUE(mode.TreeDblClick(mode.treeNavigate()->node(QStringLiteral("902K9002C"))));
    mode.mlngPrintOrder = 1;
    add->mlngRelOper = 0;
    ASSERT_TRUE(add->ProcOK());
    gDftPathRpt = savedRpt;

    ASSERT_EQ(QStringList(files.keys()).size(), 2);
    const QString kitchen = lwtest::popplerOutput(QStringLiteral("pdftotext"), {files.value(QStringLiteral("PDF-厨房")), QStringLiteral("-")});
    const QString bar = lwtest::popplerOutput(QStringLiteral("pdftotext"), {files.value(QStringLiteral("PDF-吧台")), QStringLiteral("-")});
    EXPECT_TRUE(kitchen.contains(QStringLiteral("宫保鸡丁")) && !kitchen.contains(QStringLiteral("啤酒"))) << kitchen.toStdString();
    EXPECT_TRUE(bar.contains(QStringLiteral("啤酒")) && !bar.contains(QStringLiteral("宫保鸡丁"))) << bar.toStdString();
    EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, PrintFlag From Hotel_XFMX Where BillCode='B1' Order By CLCode")),
              (QStringList{"0601|1", "0701|1"}));
}

// A checkout with its print box ticked prints the checkout statement: the guest, the consumption lines and what
// was paid, through the checkout type's template.
TEST_F(HotelModeWindow, CheckoutPrintsItsStatement)
{
    for (const QString &sql : {QStringLiteral("Update Hotel Set State=1, BillCode='B1' Where Code='102'"),
                               QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, TotalPrice, Customer) Values "
                                              "(1, '102', 'B1', '正在消费', 0, 'O''Brien')"),
                               QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, Amount, OriginPrice, Price, CJPrice, Agio, SumP) "
                                              "Values (1, 'B1', 1, '0601', '宫保鸡丁', 2, 50, 50, 50, 1, 100)")})
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
    ASSERT_TRUE(gDbSys->ExecSql(QStringLiteral("Update OrderList Set ParentPath='客房结账', RptFileName='客房结账单' Where ID=2105")));
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;  // no rights rows: everything allowed
    const QString savedRpt = gDftPathRpt;
    gDftPathRpt = lwtest::sourceDir() + QStringLiteral("/data/report");
    lwtest::TempDataDir dir;
    QStringList targets;
    const QString pdf = dir.file(QStringLiteral("statement.pdf"));

    dlgOrder *out = command(QStringLiteral("102"), 1166);
    ASSERT_NE(out, nullptr);
    out->HotelMode()->ticketTarget = [&targets, &pdf](const QString &printer) {
        targets << printer;
        return lwprint::PrintTarget{QString(), pdf};
    };
    out->HotelMode()->chkRelOper()->setChecked(true);
    setField(out, "BKZFMoney", QStringLiteral("100"));
    const bool ok = out->ProcOK();
    gDftPathRpt = savedRpt;
    ASSERT_TRUE(ok);
    EXPECT_EQ(targets, QStringList{QString()});
    const QString text = lwtest::popplerOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("宫保鸡丁")) && text.contains(QStringLiteral("O'Brien"))) << text.toStdString();
    EXPECT_EQ(env.rows(QStringLiteral("Select State From Hotel Where Code='102'")), (QStringList{"3"}));
}

// Without a printer the checkout offers to keep its statement as a PDF file before the window closes: 是 and a
// file name write it, 否 or a cancelled file dialog write nothing; the checkout is saved either way.
TEST_F(HotelModeWindow, CheckoutWithoutAPrinterOffersAPdf)
{
    ASSERT_TRUE(gDbSys->ExecSql(QStringLiteral("Update OrderList Set ParentPath='客房结账', RptFileName='客房结账单' Where ID=2105")));
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;  // no rights rows: everything allowed
    const QString savedRpt = gDftPathRpt;
    gDftPathRpt = lwtest::sourceDir() + QStringLiteral("/data/report");
    const struct {
        const char *name;
        int answer;
        bool chooseFile; // false: the file dialog is cancelled (only asked after 是)
        bool written;
    } cases[] = {{"saved as PDF", lw::vbYes, true, true}, {"declined", lw::vbNo, false, false},
                 {"file dialog cancelled", lw::vbYes, false, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString &sql : {QStringLiteral("Delete From Hotel_BKKD"), QStringLiteral("Delete From Hotel_XFMX"),
                                   QStringLiteral("Update Hotel Set State=1, BillCode='B1' Where Code='102'"),
                                   QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, TotalPrice, Customer) Values "
                                                  "(1, '102', 'B1', '正在消费', 0, 'O''Brien')"),
                                   QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, Amount, OriginPrice, "
                                                  "Price, CJPrice, Agio, SumP) Values (1, 'B1', 1, '0601', '宫保鸡丁', 2, 50, 50, 50, 1, 100)")})
            ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
        lwtest::TempDataDir dir;
        const QString pdf = dir.file(QStringLiteral("结账单.pdf"));
        dlgOrder *out = command(QStringLiteral("102"), 1166);
        ASSERT_NE(out, nullptr);
        // A printer no machine has: the print fails as it does without any printer.
        out->HotelMode()->ticketTarget = [](const QString &) { return lwprint::PrintTarget{QStringLiteral("没有这台打印机-h63"), QString()}; };
        out->HotelMode()->chkRelOper()->setChecked(true);
        setField(out, "BKZFMoney", QStringLiteral("100"));
        lw::ScriptedMsgBox msg;
        msg.answer(c.answer);
        if (c.answer == lw::vbYes) {
            if (c.chooseFile)
                msg.answerFile(pdf);
            else
                msg.cancelFile();
        }
        if (c.written)
            msg.answer(lw::vbOK); // the path written
        ASSERT_TRUE(out->ProcOK());
        ASSERT_GE(msg.count(), 1);
        EXPECT_TRUE(msg.calls().at(0).text.startsWith(QStringLiteral("结账单没有打印：")));
        EXPECT_TRUE(msg.calls().at(0).text.endsWith(QStringLiteral("要把结账单保存为PDF文件吗？")));
        EXPECT_EQ(QFileInfo::exists(pdf), c.written);
        if (c.written) {
            const QString text = lwtest::popplerOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
            EXPECT_TRUE(text.contains(QStringLiteral("宫保鸡丁")) && text.contains(QStringLiteral("O'Brien"))) << text.toStdString();
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("结账单已保存为PDF文件")));
        }
        EXPECT_EQ(env.rows(QStringLiteral("Select State From Hotel Where Code='102'")), (QStringList{"3"}));
    }
    gDftPathRpt = savedRpt;
}

// A grid of object rows: the keys in any case, one hidden, one the row table does not know.
void objectGrid(lw::ui::FlexGrid &g)
{
    const QStringList keys = {"Code", "agio", "SKMode", "TotalSumHK", "RateType", "AmountBed", "CLName", "Price"};
    g.setCols(int(keys.size()) + 1);
    g.setFixedCols(1);
    g.setFixedRows(1);
    g.setRows(2);
    for (int i = 0; i < keys.size(); ++i)
        g.setColKey(i + 1, keys[i]);
    g.setColHidden(g.colIndex(u"Price"), true);
}

QStringList rowTexts(const lw::ui::FlexGrid &g, int row)
{
    QStringList t;
    for (int c = g.fixedCols(); c < g.cols(); ++c)
        t << g.textMatrix(row, c);
    return t;
}


// A record in a grid row: filled by column key (hidden columns too, unknown keys and an empty payment mode leave their
// cells), the row holding the record itself; read back by key, a strict number that is none stopping the reading.
TEST_F(HotelModeWindow, RecordInAGridRow)
{
    lw::ui::FlexGrid g;
    objectGrid(g);
    g.setTextMatrix(1, g.colIndex(u"SKMode"), QStringLiteral("现金"));
    g.setTextMatrix(1, g.colIndex(u"CLName"), QStringLiteral("旧"));
    auto record = std::make_shared<clsHotel>();
    record->Code = QStringLiteral("101");
    record->Agio = 0;
    record->TotalSumHK = 12.125;
    record->RateType = 2;
    record->AmountBed = 1;
    record->Price = 188;
    record->SerialGridRow(true, g, 1);
    EXPECT_EQ(rowTexts(g, 1), (QStringList{"101", "1", "现金", "12.12", "2", "1", "旧", "188"}));
    EXPECT_EQ(g.rowData(1).object<clsHotel>(), record);  // the record itself, not a copy

    // A record no shared pointer holds: the row keeps a copy.
    clsHotel plain;
    plain.Code = QStringLiteral("102");
    plain.SerialGridRow(true, g, 1);
    ASSERT_NE(g.rowData(1).object<clsHotel>(), nullptr);
    EXPECT_EQ(g.rowData(1).object<clsHotel>()->Code, QStringLiteral("102"));
    EXPECT_NE(g.rowData(1).object<clsHotel>().get(), &plain);

    // Reading back: the columns before a refused strict number are read, the rest not; the row's object stays.
    g.setRowData(1, lw::ui::FlexRowData::fromObject(record));
    g.setTextMatrix(1, g.colIndex(u"Code"), QStringLiteral("103"));
    g.setTextMatrix(1, g.colIndex(u"RateType"), QStringLiteral("3"));
    g.setTextMatrix(1, g.colIndex(u"AmountBed"), QStringLiteral("两张"));
    g.setTextMatrix(1, g.colIndex(u"Price"), QStringLiteral("99"));
    clsHotel back;
    back.AmountBed = 5;
    EXPECT_THROW(back.SerialGridRow(false, g, 1), std::invalid_argument);
    EXPECT_EQ(back.Code, QStringLiteral("103"));
    EXPECT_EQ(back.RateType, 3);
    EXPECT_EQ(back.AmountBed, 5);
    EXPECT_EQ(back.Price, 0);
    EXPECT_EQ(g.rowData(1).object<clsHotel>(), record);
    g.setTextMatrix(1, g.colIndex(u"AmountBed"), QStringLiteral("2"));
    EXPECT_NO_THROW(back.SerialGridRow(false, g, 1));
    EXPECT_EQ(back.AmountBed, 2);
    EXPECT_EQ(back.Price, 99);

    // The object rows of a query: one per record, priced, each holding its record; the code is a bound value.
    lw::ui::FlexGrid objects;
    objectGrid(objects);
    objects.setRows(1);
    ASSERT_TRUE(env.exec(QStringLiteral("Update Hotel Set Code='1''01' Where Code='101'")));
    EXPECT_TRUE(LoadHotelInfo(objects, *gDbAdo, QStringLiteral("Select * From Hotel Where Code=? Or Code=? Order By Code"),
                              {QStringLiteral("1'01"), QStringLiteral("102")}));
    ASSERT_EQ(objects.rows(), 3);
    EXPECT_EQ(rowTexts(objects, 1).value(0), QStringLiteral("1'01"));
    EXPECT_EQ(rowTexts(objects, 1).value(7), QStringLiteral("288"));  // priced by the day
    ASSERT_NE(objects.rowData(2).object<clsHotel>(), nullptr);
    EXPECT_EQ(objects.rowData(2).object<clsHotel>()->Code, QStringLiteral("102"));
    EXPECT_FALSE(LoadHotelInfo(objects, *gDbAdo, QStringLiteral("Select * From NoSuchTable Where Code=?"), {QStringLiteral("x")}));
    EXPECT_EQ(objects.rows(), 3);
}

// Merging: the window lists the other objects in use; ">>" (or a double-click) takes the selected ones into the
// objects to merge, "<<" gives them back, and the merge links what is there. The merged-group list offers only
// ">>", which takes merged objects out of their group; its confirmation unmerges them. A checkout shows neither.
TEST_F(HotelModeWindow, TransferButtonsMergeAndUnmerge)
{
    for (const QString &sql : {QStringLiteral("Update Hotel Set State=1, BillCode='B1' Where Code='101'"),
                               QStringLiteral("Update Hotel Set State=1, BillCode='B2' Where Code='102'"),
                               QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, TotalPrice) Values "
                                              "(1, '101', 'B1', '正在消费', 0), (2, '102', 'B2', '正在消费', 0)")})
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
    dlgOrder *merge = command(QStringLiteral("101"), 1167);
    ASSERT_NE(merge, nullptr);
    HotelOrderMode &mode = *merge->HotelMode();
    lw::ui::FlexGrid &left = *mode.grdLeft();
    lw::ui::FlexGrid &page = *merge->grdPage();
    EXPECT_TRUE(mode.cmdSelect(0)->isVisibleTo(merge));
    EXPECT_TRUE(mode.cmdSelect(1)->isVisibleTo(merge));
    ASSERT_EQ(left.rows() - left.fixedRows(), 1);
    const int code = page.colIndex(u"Code");
    ASSERT_GT(code, 0);  // the line grid lists objects
    ASSERT_EQ(page.rows() - page.fixedRows(), 1);
    EXPECT_EQ(page.textMatrix(page.fixedRows(), code), QStringLiteral("101"));

    const int room102 = left.fixedRows();
    const auto pick = [](lw::ui::FlexGrid &g, int row) {
        g.setRow(row);
        for (int r = g.fixedRows(); r < g.rows(); ++r)
            g.setIsSelected(r, r == row);
    };
    pick(left, room102);
    mode.cmdSelect_Click(0);
    ASSERT_EQ(page.rows() - page.fixedRows(), 2);
    const int added = page.rows() - 1;
    EXPECT_EQ(page.textMatrix(added, code), QStringLiteral("102"));
    ASSERT_NE(page.rowData(added).object<clsHotel>(), nullptr);  // the object came with its row
    EXPECT_EQ(page.rowData(added).object<clsHotel>()->BillCode, QStringLiteral("B2"));
    // Shown from its record in every column of the line grid, the side grid's missing ones too.
    EXPECT_EQ(lwconv::leadingNumber(page.textMatrix(added, page.colIndex(u"Agio"))), 1);
    EXPECT_TRUE(left.rowHidden(room102));

    pick(page, added);
    mode.cmdSelect_Click(1);
    EXPECT_EQ(page.rows() - page.fixedRows(), 1);
    EXPECT_FALSE(left.rowHidden(room102));

    // A double-click is ">>"; the merge links 102 to 101.
    pick(left, room102);
    emit left.dblClick();
    ASSERT_EQ(page.rows() - page.fixedRows(), 2);
    merge->mlngRelOper = 0;
    setField(merge, "Code", QStringLiteral("101"));  // the main bill stays 101's
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbYes);
        ASSERT_TRUE(merge->ProcOK());
    }
    QApplication::processEvents();
    // The merge links are written to the bills' rows.
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, ParentID, ParentCode From Hotel_BKKD Order By Code")),
              (QStringList{"101|0|", "102|1|101"}));

    // The merged-group list, opened on 102: the group of 101 with 102 and 103 below it (the objects' own links).
    for (const QString &sql : {QStringLiteral("Insert Into Hotel (ID, Code, Name, State, BillCode, ParentID, ParentCode, ObjID, OrderNo, GroupName, "
                                              "PriceDay, PriceHour, PriceYJ, IsHotel) Values (3, '103', '103', 1, 'B3', 1, '101', 2, 3, '标准间', "
                                              "288, 40, 200, 1)"),
                               QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, TotalPrice, ParentID, ParentCode) Values "
                                              "(3, '103', 'B3', '正在消费', 0, 1, '101')"),
                               QStringLiteral("Update Hotel Set ParentID=1, ParentCode='101' Where Code='102'")})
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
    dlgOrder *list = command(QStringLiteral("102"), 1168);
    ASSERT_NE(list, nullptr);
    HotelOrderMode &listMode = *list->HotelMode();
    EXPECT_TRUE(listMode.cmdSelect(0)->isVisibleTo(list));
    EXPECT_FALSE(listMode.cmdSelect(1)->isVisibleTo(list));
    lw::ui::FlexGrid &groups = *listMode.grdLeft();
    lw::ui::FlexGrid &out = *list->grdPage();
    ASSERT_EQ(groups.rows() - groups.fixedRows(), 3);
    const int head = groups.fixedRows();
    // A main object with merged objects is not taken; a merged one leaves the list.
    pick(groups, head);
    listMode.cmdSelect_Click(0);
    EXPECT_EQ(out.rows() - out.fixedRows(), 1);
    EXPECT_EQ(groups.rows() - groups.fixedRows(), 3);
    pick(groups, head + 2);
    listMode.cmdSelect_Click(0);
    ASSERT_EQ(out.rows() - out.fixedRows(), 2);
    EXPECT_EQ(out.textMatrix(out.rows() - 1, out.colIndex(u"Code")), QStringLiteral("103"));
    EXPECT_EQ(groups.rows() - groups.fixedRows(), 2);
    list->mlngRelOper = 0;
    ASSERT_TRUE(list->ProcOK());
    QApplication::processEvents();
    EXPECT_EQ(env.rows(QStringLiteral("Select Code, ParentID, ParentCode From Hotel_BKKD Order By Code")),
              (QStringList{"101|0|", "102|0|", "103|0|"}));

    dlgOrder *checkout = command(QStringLiteral("102"), 1166);
    ASSERT_NE(checkout, nullptr);
    EXPECT_FALSE(checkout->HotelMode()->cmdSelect(0)->isVisibleTo(checkout));
    EXPECT_FALSE(checkout->HotelMode()->cmdSelect(1)->isVisibleTo(checkout));
}


// An edit of a cell of the line grid as the grid runs it: BeforeEdit, the typed text, ValidateEdit, the cell.
bool editCell(dlgOrder &d, int row, const char *key, const QString &text)
{
    lw::ui::FlexGrid &g = *d.grdPage();
    const int c = g.colIndex(QString::fromLatin1(key));
    if (c < 0 || row >= g.rows())
        return false;
    bool cancel = false;
    d.grdPage_BeforeEdit(row, c, &cancel);
    if (cancel)
        return false;
    g.setRow(row);
    g.setCol(c);
    g.setEditText(text);
    d.grdPage_ValidateEdit(row, c, &cancel);
    if (cancel)
        return false;
    g.setTextMatrix(row, c, g.editText());
    return true;
}


// Adding consumption: a changed quantity and a deleted line total the bill again into the room's record; a member
// chosen fills the guest. Opening: only the object's prices may be changed, and a changed price shows its discount.
TEST_F(HotelModeWindow, EditsTotalTheRoomAndFillTheGuest)
{
    for (const QString &sql : {QStringLiteral("Update Hotel Set State=1, BillCode='B1' Where Code='102'"),
                               QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, TotalPrice, Agio) Values (1, '102', 'B1', '正在消费', 0, 1)"),
                               QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, Amount, OriginPrice, Price, CJPrice, Agio, SumP, "
                                              "MtlType, IsRoom) Values (1, 'B1', 1, '0601', '茶', 2, 50, 50, 50, 1, 100, 0, 0)"),
                               QStringLiteral("Insert Into Member (ID, Code, Name, MemGrade, HomeAddress, IDNumber, IDClass, Phone, Sex, YHAgio, UseFlag) "
                                              "Values (7, 'M7', 'O''Brien', '金卡', '上海', '3101', '身份证', '139', '男', 0, '可用')")})
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;  // no rights rows: everything allowed
    dlgOrder *add = command(QStringLiteral("102"), 1164);
    ASSERT_NE(add, nullptr);
    HotelOrderMode &mode = *add->HotelMode();
    lw::ui::FlexGrid &g = *add->grdPage();
    EXPECT_EQ(mode.mHotel.TotalPrice, 100);
    ASSERT_TRUE(editCell(*add, g.fixedRows(), "Amount", QStringLiteral("3")));
    EXPECT_EQ(mode.GridLines().value(0)->Amount(), 3);
    EXPECT_EQ(mode.mHotel.TotalPrice, 150);
    EXPECT_EQ(mode.mHotel.TotalSumHK, 150);

    clsMtl extra;
    extra.Code = QStringLiteral("0602");
    extra.name = QStringLiteral("咖啡");
    extra.SetAgio(1);
    extra.SetOriginPrice(30);
    extra.SetAmount(1);
    ASSERT_TRUE(mode.InsertLine(extra));
    add->CalcOrderMtlPrice();
    EXPECT_EQ(mode.mHotel.TotalPrice, 180);
    g.setRow(g.rows() - 1);
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        g.setIsSelected(r, r == g.rows() - 1);
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbYes);
        ASSERT_TRUE(add->ProcAddDelMtl(4));
    }
    EXPECT_EQ(mode.GridLines().size(), 1);
    EXPECT_EQ(mode.mHotel.TotalPrice, 150);

    ASSERT_TRUE(add->UpdateByCustomerCode(QStringLiteral("M7")));
    const clsHotel &h = mode.mHotel;
    EXPECT_EQ(QStringList({h.CustomerCode, h.Customer, h.CusGrade, h.CusAddress, h.IDNumber, h.IDClass, h.Tel, h.Sex}),
              (QStringList{"M7", "O'Brien", "金卡", "上海", "3101", "身份证", "139", "男"}));
    EXPECT_EQ(h.Agio, 1);  // a member without a discount gives none
    if (lwfields::ControlItem *customer = add->CtrlItems()->GetItem(QStringLiteral("Customer"))) {
        EXPECT_EQ(customer->Text(), QStringLiteral("O'Brien"));
    }
    closeWindows();

    // Opening: the object's row, its price editable, its code not.
    ASSERT_TRUE(env.exec(QStringLiteral("Update Hotel Set State=0, BillCode='' Where Code='101'")));
    dlgOrder *open = command(QStringLiteral("101"), 1162);
    ASSERT_NE(open, nullptr);
    lw::ui::FlexGrid &objects = *open->grdPage();
    const int row = objects.fixedRows();
    ASSERT_EQ(objects.rows() - row, 1);
    const auto object = objects.rowData(row).object<clsHotel>();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(object->Price, 288);
    EXPECT_FALSE(editCell(*open, row, "Code", QStringLiteral("999")));
    ASSERT_TRUE(editCell(*open, row, "Price", QStringLiteral("216")));
    EXPECT_EQ(objects.rowData(row).object<clsHotel>(), object);
    EXPECT_DOUBLE_EQ(object->Agio, 0.75);
    EXPECT_EQ(objects.textMatrix(row, objects.colIndex(u"Agio")), QStringLiteral("0.75"));
    EXPECT_TRUE(open->IsChanged());
    ASSERT_TRUE(editCell(*open, row, "HourJF", QStringLiteral("1")));
    EXPECT_EQ(object->Price, 30);  // 40 by the hour at 0.75
    EXPECT_EQ(lwconv::leadingNumber(objects.textMatrix(row, objects.colIndex(u"Price"))), 30);
}

}  // namespace

namespace {

// Closing an addition with lines not yet saved asks, as any changed bill does: No closes and keeps nothing, Yes
// saves and leaves the window open, after which closing asks no more.
TEST_F(HotelModeWindow, ClosingAChangedAdditionAsks)
{
    for (const QString &sql : {QStringLiteral("Update Hotel Set State=1, BillCode='B1' Where Code='102'"),
                               QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, TotalPrice, Agio) Values (1, '102', 'B1', '正在消费', 0, 1)"),
                               QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (901, 0, 'G9', '餐饮服务', 1)"),
                               QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, SalePrice, CostPrice, MtlType, Unit) Values "
                                              "(9001, '0601', '茶', 901, 50, 12, 0, '壶')")})
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
    const auto addTea = [this] {
        dlgOrder *add = command(QStringLiteral("102"), 1164);
        if (!add)
            return add;
        lw::KeyedTree *tree = add->HotelMode()->treeNavigate();
        QTreeWidgetItem *group = tree ? tree->node(QStringLiteral("901K")) : nullptr;
        if (group)
            tree->setNodeExpanded(group, true);
        QTreeWidgetItem *tea = tree ? tree->node(QStringLiteral("901K9001C")) : nullptr;
        EXPECT_TRUE(tea && add->HotelMode()->TreeDblClick(tea));
        return add;
    };
    const QString question = QStringLiteral("单据已经改变，是否保存当前单据?");
    const auto lines = [this] { return env.value(QStringLiteral("Select Count(*) From Hotel_XFMX Where BillCode='B1'")); };

    {
        dlgOrder *add = addTea();
        ASSERT_NE(add, nullptr);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbNo);
        add->close();
        QApplication::processEvents();
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.calls().first().text, question);
        EXPECT_TRUE(windows().isEmpty());
        EXPECT_EQ(lines(), QStringLiteral("0"));
    }
    {
        dlgOrder *add = addTea();
        ASSERT_NE(add, nullptr);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbYes);
        add->close();
        QApplication::processEvents();
        EXPECT_EQ(msg.count(), 1);
        EXPECT_EQ(windows().size(), 1);
        EXPECT_EQ(lines(), QStringLiteral("1"));
        add->close();
        QApplication::processEvents();
        EXPECT_EQ(msg.count(), 1);
        EXPECT_TRUE(windows().isEmpty());
    }
}

}  // namespace

namespace {

// Saving added consumption checks its lines as a bill's are checked: a new line of no quantity, or one the
// default warehouse's stock refuses, stops the save with the bill editor's message and nothing is written; a
// line beyond the warehouse's lower limit is told, saved and shown pink; a stored line at 0 (a room's fee line
// waiting for its time) is not the user's input and passes.
TEST_F(HotelModeWindow, AddedConsumptionPassesTheLineChecks)
{
    for (const QString &sql : {QStringLiteral("Update Hotel Set State=1, BillCode='B1' Where Code='102'"),
                               QStringLiteral("Insert Into Hotel_BKKD (ID, Code, BillCode, RZState, TotalPrice, Agio) Values (1, '102', 'B1', '正在消费', 0, 1)"),
                               QStringLiteral("Insert Into Hotel_XFMX (ID, BillCode, OrderNo, CLCode, CLName, Amount, OriginPrice, Price, CJPrice, Agio, SumP, "
                                              "MtlType, IsRoom) Values (1, 'B1', 1, '102', '房间费', 0, 288, 288, 288, 1, 0, 6, 1)"),
                               QStringLiteral("Insert Into Pub_CJGroup (ID, ParentID, Code, Name, OrderNo) Values (901, 0, 'G9', '酒水', 1)"),
                               QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, GroupID, SalePrice, CostPrice, MtlType, Unit) Values "
                                              "(9001, '0701', '啤酒', 901, 8, 3, 0, '瓶')"),
                               // Five bottles came into the bar; below two is short.
                               QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, InCK, FlagE, InOutType) Values (5, 'RK1', 31, '吧台', 0, 1)"),
                               QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CKName, CLCode, CLName, IOType, Amount) Values "
                                              "(5, 'RK1', 1, '吧台', '0701', '啤酒', 1, 5)"),
                               QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) Values (5, '吧台', '0701', 5, 0, 2)")})
        ASSERT_TRUE(env.exec(sql)) << sql.toStdString() << ' ' << gDbAdo->GetLastError().toStdString();
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;  // no rights rows: everything allowed
    gDftCK = QStringLiteral("吧台");
    const QString shortage = QStringLiteral("商品[0701]在仓库 [吧台]中下限是2新库存量");
    const QString negative = QStringLiteral("  商品[0701  啤酒]在仓库 [吧台]中当前库存为 [ 5],将出现负库存-1小于零!");
    const struct {
        const char *name;
        QString amount;
        int allowZero;
        int autoTip;
        QString message;  // the one message shown (its beginning); empty: none
        bool saved;
        bool pink;        // the line is shown beyond its warehouse's limits
    } cases[] = {
        {"no quantity", QStringLiteral("0"), 1, 1, QStringLiteral("商品[0701]数量为0,请输入数量或者删除！"), false, false},
        {"more than the stock", QStringLiteral("6"), 0, 1, negative, false, true},
        {"stock below zero only told", QStringLiteral("6"), 0, 0, negative, true, true},
        {"below the lower limit", QStringLiteral("4"), 0, 1, shortage, true, true},
        {"within the limits", QStringLiteral("2"), 0, 1, QString(), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From Hotel_XFMX Where ID<>1")));
        gAllowZeroKC = c.allowZero;
        gAutoCKTip = c.autoTip;
        dlgOrder *add = command(QStringLiteral("102"), 1164);
        ASSERT_NE(add, nullptr);
        HotelOrderMode &mode = *add->HotelMode();
        lw::KeyedTree *tree = mode.treeNavigate();
        tree->setNodeExpanded(tree->node(QStringLiteral("901K")), true);
        ASSERT_TRUE(mode.TreeDblClick(tree->node(QStringLiteral("901K9001C"))));
        lw::ui::FlexGrid &g = *add->grdPage();
        const int row = g.rows() - 1;
        ASSERT_TRUE(editCell(*add, row, "Amount", c.amount));
        {
            lw::ScriptedMsgBox msg;
            if (!c.message.isEmpty())
                msg.answer(lw::vbOK);
            EXPECT_EQ(add->ProcSaveOrder(false), c.saved);
            if (c.message.isEmpty()) {
                EXPECT_EQ(msg.count(), 0);
            } else {
                ASSERT_GE(msg.count(), 1);
                EXPECT_TRUE(msg.calls().first().text.startsWith(c.message)) << msg.calls().first().text.toStdString();
            }
        }
        const QStringList stored = c.saved ? QStringList{"102|0", "0701|" + c.amount} : QStringList{"102|0"};
        EXPECT_EQ(env.rows(QStringLiteral("Select CLCode, Amount From Hotel_XFMX Where BillCode='B1' Order By ID")), stored);
        EXPECT_EQ(windows().size(), 1);
        constexpr qint64 kPink = 250 + 139 * 256 + 181 * 65536;
        EXPECT_EQ(g.cell(lw::ui::FlexCellProp::BackColor, row, g.colIndex(u"Amount")).toLongLong() == kPink, c.pink);
        closeWindows();
    }
}

}  // namespace
