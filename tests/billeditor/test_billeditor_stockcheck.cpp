// The line check of the bill editor before a save: each goods line against the stock of the warehouse it
// enters or leaves (a receipt too, a transfer on both sides), the limit warnings and the pink of the lines
// beyond their limits, blank rows and quantities of 0 by bill type, and the progress shown meanwhile.
#include "BillEditorEnv.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "core/mdlAccountParm.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemProgress.h"
#include "goods/clsMtl.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

// Compared for equality with each cell's BackColor value, so a cell counts as pink only with
// exactly this packed value: 250 in the low byte, 139 in the next, 181 in the third.
constexpr quint32 kScPink = 250u + 139u * 256u + 181u * 65536u;

// Builds the column/value pairs of one goods line: the code, a name of 商品 followed by the code,
// the given amount and a fixed price of 10.
QList<QPair<QString, QString>> scLine(const QString &code, const QString &amount)
{
    return {{QStringLiteral("CLCode"), code}, {QStringLiteral("CLName"), QStringLiteral("商品") + code},
            {QStringLiteral("Amount"), amount}, {QStringLiteral("Price"), QStringLiteral("10")}};
}

// A saved receipt of `amount` G1 into `ck`.
void scReceipt(BillEditorEnv &env, const QString &ck, const QString &amount)
{
    // A failed save reports the text of the last message box; the single queued answer covers the
    // save's own message.
    auto d = env.open(31);
    ASSERT_TRUE(d);
    lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    lwtest::bedSetHeader(*d, QStringLiteral("InCK"), ck);
    lwtest::bedAddLine(*d, scLine(QStringLiteral("G1"), amount));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    ASSERT_TRUE(d->ProcSaveOrder(false)) << msg.last().text.toStdString();
}

bool scPink(dlgOrder &d, int line)
{
    const lw::ui::FlexGrid &g = *d.grdPage();
    const int r = g.fixedRows() + line;
    bool all = true;
    for (int c = g.fixedCols(); c < g.cols(); ++c)
        all = all && g.cell(lw::ui::FlexCellProp::BackColor, r, c).toUInt() == kScPink;
    return all;
}

// While alive, records each progress shown as "on <caption>" and each hide as "off"; the
// destructor puts back the hooks that were set before it.
struct ScProgress {
    QStringList events;
    mdlSystem::ProgressHooks old;
    ScProgress()
    {
        mdlSystem::ProgressHooks hooks;
        hooks.on = [this](const QString &caption) { events << QStringLiteral("on ") + caption; };
        hooks.off = [this] { events << QStringLiteral("off"); };
        old = mdlSystem::SetProgressHooks(hooks);
    }
    ~ScProgress() { mdlSystem::SetProgressHooks(old); }
};

} // namespace

TEST(BillStockCheck, EachLineAgainstTheWarehouseItEntersOrLeaves)
{
    // The start of the refusal for the case issuing 6 from a stock of 5: 5 − 6 gives the −1 in the
    // text.
    const QString refusalHead = QStringLiteral("  商品[G1  商品G1]在仓库 [主仓]中当前库存为 [ 5],将出现负库存-1小于零!");
    // Worked numbers from the starting stock of 5 in 主仓: a receipt of 12 gives 17, 7 over the
    // limit 10; a transfer of 4 gives 分仓 4, 1 over its limit 3, and leaves 主仓 1, under its lower
    // limit 2, as does an issue of 4.
    struct Case {
        const char *name;
        int type;
        const char *outCK, *inCK;  // header warehouses ("" none)
        const char *amount;
        const char *limitCK;       // the warehouse with limits on G1
        double up, down;
        bool saved;
        const char *warning;       // the limit warning before the save's own message ("" none)
        bool refused;              // the negative-stock refusal
        bool pink;
    } cases[] = {
        {"receipt over the upper limit", 31, "", "主仓", "12", "主仓", 10, 0, true,
         "商品[G1]在仓库 [主仓]中上限是10新库存将超过7", false, true},
        {"receipt inside the limits", 31, "", "主仓", "3", "主仓", 10, 0, true, "", false, false},
        {"transfer over the receiving warehouse's upper limit", 57, "主仓", "分仓", "4", "分仓", 3, 0, true,
         "商品[G1]在仓库 [分仓]中上限是3新库存将超过1", false, true},
        {"transfer below the issuing warehouse's lower limit", 57, "主仓", "分仓", "4", "主仓", 0, 2, true,
         "商品[G1]在仓库 [主仓]中下限是2新库存量1", false, true},
        {"transfer beyond the issuing warehouse's stock", 57, "主仓", "分仓", "6", "分仓", 100, 0, false, "", true, false},
        {"issue below the lower limit", 41, "主仓", "", "4", "主仓", 0, 2, true, "商品[G1]在仓库 [主仓]中下限是2新库存量1", false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BillEditorEnv env;
        ASSERT_TRUE(env.ok()) << env.error().toStdString();
        // With these two settings the table expects the negative-stock refusal and the limit
        // warnings.
        gAllowZeroKC = 0;
        gAutoCKTip = 1;
        scReceipt(env, QStringLiteral("主仓"), QStringLiteral("5"));
        // Any limit row of G1 in the case's warehouse is removed first, so the one inserted next,
        // with Amount 0, is the only one for that warehouse.
        ASSERT_TRUE(env.exec(QStringLiteral("Delete From JXC_CKCJB Where CKName = ? And CLCode = 'G1'"), {QString::fromUtf8(c.limitCK)}));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode, Amount, UpAmount, DownAmount) Values (901, ?, 'G1', 0, ?, ?)"),
                             {QString::fromUtf8(c.limitCK), c.up, c.down}));
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        lwtest::bedSetHeader(*d, QStringLiteral("Customer"), QStringLiteral("客户乙"));
        // An empty warehouse string leaves that header field untouched.
        if (*c.outCK) {
            ASSERT_TRUE(lwtest::bedSetHeader(*d, QStringLiteral("OutCK"), QString::fromUtf8(c.outCK)));
        }
        if (*c.inCK) {
            ASSERT_TRUE(lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QString::fromUtf8(c.inCK)));
        }
        if (c.type == 31)
            lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
        lwtest::bedAddLine(*d, scLine(QStringLiteral("G1"), QString::fromLatin1(c.amount)));
        // Created just before the save, so only the events of the save are recorded.
        ScProgress progress;
        lw::ScriptedMsgBox msg;
        // One answer is queued per expected box: the limit warning first when there is one, then
        // the save's own message or the refusal.
        if (*c.warning)
            msg.answer(lw::vbOK);
        msg.answer(lw::vbOK);
        EXPECT_EQ(d->ProcSaveOrder(false), c.saved);
        QStringList texts;
        for (const auto &call : msg.calls())
            texts << call.text;
        // A limit warning makes two boxes, otherwise one; the joined texts appear in the failure
        // output.
        ASSERT_EQ(texts.size(), *c.warning ? 2 : 1) << texts.join(QLatin1Char('|')).toStdString();
        if (*c.warning) {
            EXPECT_EQ(texts.first(), QString::fromUtf8(c.warning));
            EXPECT_EQ(msg.calls().first().icon, lw::vbExclamation);
        }
        if (c.refused) {
            EXPECT_TRUE(texts.last().startsWith(refusalHead)) << texts.last().toStdString();
        }
        if (c.saved) {
            EXPECT_EQ(msg.last().icon, lw::vbInformation);
        }
        // The saved bill is shown again with the line beyond its limits in pink.
        EXPECT_EQ(scPink(*d, 0), c.pink);
        // KCFlag is expected to be set exactly when the line is pink; a row holding no clsMtl
        // skips this check.
        if (const auto line = d->grdPage()->rowData(d->grdPage()->fixedRows()).object<clsMtl>()) {
            EXPECT_EQ(line->KCFlag != 0, c.pink);
        }
        // The check's progress is on first and off again before the save's own.
        EXPECT_EQ(progress.events.mid(0, 2), (QStringList{QStringLiteral("on 开始检验数据！"), QStringLiteral("off")}));
        d->SetChanged(false);
    }
}

// The stock is 5 and the issue takes all 5. If the second save counted the saved issue's own 5
// along with its line, 主仓 would reach −5 and the save would be refused; both saves are expected to
// succeed.
TEST(BillStockCheck, ASavedIssueIsCheckedWithoutItsOwnLines)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    gAllowZeroKC = 0;
    gAutoCKTip = 1;
    scReceipt(env, QStringLiteral("主仓"), QStringLiteral("5"));
    auto d = env.open(41);
    ASSERT_TRUE(d);
    lwtest::bedSetHeader(*d, QStringLiteral("Customer"), QStringLiteral("客户乙"));
    lwtest::bedSetHeader(*d, QStringLiteral("OutCK"), QStringLiteral("主仓"));
    lwtest::bedAddLine(*d, scLine(QStringLiteral("G1"), QStringLiteral("5")));
    struct Step {
        const char *name;
        const char *remark;
    } steps[] = {{"the new issue takes the whole stock", ""}, {"saved again after a change of its remark", "改备注"}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        if (*s.remark) {
            lwtest::bedSetHeader(*d, QStringLiteral("Remark"), QString::fromUtf8(s.remark));
            d->SetChanged(true);
        }
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_TRUE(d->ProcSaveOrder(false)) << msg.last().text.toStdString();
        EXPECT_EQ(msg.last().icon, lw::vbInformation);
    }
    // The stored remark shows that the second save reached the database.
    EXPECT_EQ(env.value(QStringLiteral("Select Remark From JXC_IOCK Where OrderType = 41")), QStringLiteral("改备注"));
}

TEST(BillStockCheck, BlankRowsAndQuantitiesOfZeroByBillType)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    // No stock is received in this test; with gAllowZeroKC at 1 the cases expect only the
    // quantity-of-0 refusal.
    gAllowZeroKC = 1;
    gAutoCKTip = 1;
    struct Case {
        const char *name;
        int type;
        const char *refusal;  // "" : the lines pass the check
        int linesLeft;        // after the check: blank rows are gone
    } cases[] = {
        {"receipt: a line of 0 is refused", 31, "商品[G2]数量为0,请输入数量或者删除！", 2},
        {"issue: a line of 0 is refused", 41, "商品[G2]数量为0,请输入数量或者删除！", 2},
        {"purchase order: not a stock bill", 1, "", 2},
        {"assembly bill: checked by its own rules", 58, "", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = env.open(c.type);
        ASSERT_TRUE(d);
        // Both warehouse fields are set unchecked, whichever of them the bill type has.
        lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
        lwtest::bedSetHeader(*d, QStringLiteral("OutCK"), QStringLiteral("主仓"));
        // Three rows: G1 of 2, a blank row, G2 of 0. After the check the blank row is gone,
        // leaving two lines with G2 at index 1.
        lwtest::bedAddLine(*d, scLine(QStringLiteral("G1"), QStringLiteral("2")));
        lwtest::bedAddLine(*d, {});
        lwtest::bedAddLine(*d, scLine(QStringLiteral("G2"), QStringLiteral("0")));
        lw::ScriptedMsgBox msg;
        if (*c.refusal)
            msg.answer(lw::vbOK);
        // IsValidMtl is expected to return false exactly when a refusal is expected; for types 1
        // and 58 no message box appears.
        EXPECT_EQ(d->IsValidMtl(*d->Order()), !*c.refusal);
        ASSERT_EQ(msg.count(), *c.refusal ? 1 : 0);
        if (*c.refusal) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.refusal));
            EXPECT_EQ(msg.last().icon, lw::vbExclamation);
            // The refused line is the current one.
            EXPECT_EQ(d->grdPage()->row(), d->grdPage()->fixedRows() + 1);
        }
        EXPECT_EQ(lwtest::bedLineCount(*d), c.linesLeft);
        // In every case, refused or not, the blank row has been removed by the check.
        EXPECT_EQ(lwtest::bedCell(*d, 1, QStringLiteral("CLCode")), QStringLiteral("G2"));
        d->SetChanged(false);
    }
}
