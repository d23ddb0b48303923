// The pop-up code pickers: what the list offers for a typed text, what choosing, leaving and a header
// row give back, the cost-price column, the placement rule and the code-table grid types.
#include "GridEnv.h"

#include "fields/mdlControlLists.h"
#include "grid/mdlGridPopup.h"
#include "grid/popBillCode.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include <functional>
#include <optional>
#include <vector>

namespace {

using lw::ui::FlexGrid;
using mdlGridEx::popBillCode;

// One scripted showing of the pop-up: what the list held, then what the user does.
struct PopupShowing {
    // The Code of every data row, top to bottom, as the list held them when the pop-up opened.
    QStringList codes;
    // Keys of the non-fixed columns that are not hidden; the cost-right test looks for CostPrice
    // among them.
    QStringList visibleKeys;
};

// Fixture with seven goods rows and two customers; each test swaps the pop-up's show hook for a
// script, so no dialog waits for a user.
class GridPopup : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        GridEnv::SetUp();
        // Only layout 4 has a CostPrice column, and 2013 is the grid type GetGridTypeByTable gives
        // for Pub_Customer below.
        addLayout(4, {"Code|编码|900|0|1|0|", "Name|名称|1500|0|2|0|", "CostPrice|成本价|900|0|3|0|"});
        addLayout(2013, {"Code|编码|900|0|1|0|", "Name|名称|1500|0|2|0|"});
        // Code, Name and sName for each goods row; the last three codes hold %, _ and ', so typed
        // text must be matched as written rather than as a pattern or an SQL quote.
        const char *goods[][3] = {
            {"A120", "螺丝", "LS"},  {"B001", "螺母12型", "LM"}, {"C777", "垫片", "DP12"},
            {"D500", "弹簧", "TH"},  {"E%1", "百分号件", "BFH"},  {"F_1", "下划线件", "XHX"},
            {"G'9", "引号件", "YH"},
        };
        int id = 1;
        // IDs run from 1 to 7, and every CostPrice is 5.
        for (const auto &g : goods)
            ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, sName, CostPrice) Values (?, ?, ?, ?, 5)"),
                                 {id++, QString::fromUtf8(g[0]), QString::fromUtf8(g[1]), QString::fromUtf8(g[2])}));
        ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_Customer (ID, Code, Name, SName, GroupID) Values "
                                            "(1, 'K01', '甲公司', 'JGS', 1), (2, 'K02', '乙公司', 'YGS', 2)")));
        // The show hook is global, so the one already in place is kept and put back in TearDown.
        saved = mdlGridEx::PopBillCodeShow();
    }
    void TearDown() override
    {
        // Putting the hook back stops a later test from calling a lambda that captured this
        // fixture after it is gone.
        mdlGridEx::PopBillCodeShow() = saved;
        GridEnv::TearDown();
    }
    // Each showing records the list and runs the next action (on the dialog) of the script.
    void script(std::vector<std::function<void(popBillCode &)>> actions)
    {
        // Clearing first means shown.size() counts only the showings of the call under test.
        shown.clear();
        // Runs instead of showing the dialog; by now the dialog has filled grdPage, so its rows
        // and columns can be read here.
        mdlGridEx::PopBillCodeShow() = [this, actions](popBillCode &dlg) {
            PopupShowing s;
            FlexGrid *g = dlg.grdPage;
            const int codeCol = g->colIndex(QStringLiteral("Code"));
            for (int r = g->fixedRows(); r < g->rows(); ++r)
                s.codes << g->textMatrix(r, codeCol);
            for (int c = g->fixedCols(); c < g->cols(); ++c)
                if (!g->colHidden(c))
                    s.visibleKeys << g->colKey(c);
            // Every showing must open on the first data row, whatever an earlier showing chose.
            EXPECT_EQ(g->row(), g->fixedRows()) << "the first data row is current";
            shown.append(s);
            // The index of this showing: the second showing runs the second action, and so on.
            const size_t i = shown.size() - 1;
            if (i < actions.size())
                actions[i](dlg);
            else
                dlg.KeyPress(27);
        };
    }
    // An action that makes a data row current, counted from 0 below the fixed rows, then presses
    // key code 13 on it.
    static std::function<void(popBillCode &)> pickRow(int dataRow)
    {
        return [dataRow](popBillCode &d) {
            d.grdPage->setRow(d.grdPage->fixedRows() + dataRow);
            d.KeyPress(13);
        };
    }

    // The show hook that was in place before SetUp.
    std::function<void(popBillCode &)> saved;
    // One entry per showing of the current call, in order.
    QList<PopupShowing> shown;
};

TEST_F(GridPopup, TypedTextIsMatchedLiterallyInCodeNameAndShortName)
{
    struct Case {
        const char *typed;
        QStringList codes;
    } cases[] = {
        {"12", {"A120", "B001", "C777"}}, // code, name, short name; ordered by code
        {"%", {"E%1"}},
        {"_", {"F_1"}},
        {"'", {"G'9"}},
        {"a1", {"A120"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        // An empty script leaves each showing with key 27, so no row is chosen and the call gives
        // false.
        script({});
        FlexGrid cell;
        QString code = QString::fromUtf8(c.typed);
        EXPECT_FALSE(mdlGridEx::ShowPopCodeList(&cell, code, QStringLiteral("prev")));
        ASSERT_EQ(shown.size(), 1);
        // For "12", A120 matches by code, B001 by the name 螺母12型 and C777 by the short name DP12;
        // "a1" finds A120, so case does not matter.
        EXPECT_EQ(shown[0].codes, c.codes);
        // Leaving the list gives back the previous text passed as the third argument, not the
        // typed text.
        EXPECT_EQ(code, QStringLiteral("prev")) << "left without a choice: the previous text";
    }
}

TEST_F(GridPopup, ChoosingLeavingAndHeaderRows)
{
    // Sends a real Escape event to the grid, which covers the grid's own key handling rather than
    // a direct KeyPress call.
    auto escByKeyEvent = [](popBillCode &d) {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(d.grdPage, &esc);
    };
    // Row 0 is the header, so Enter there chooses nothing and the list is shown again; the case
    // therefore scripts a second action.
    auto enterOnHeader = [](popBillCode &d) {
        d.grdPage->setRow(0);
        d.KeyPress(13);
    };
    // Double click on data row 2, which is C777 in the "12" list.
    auto dblClick = [](popBillCode &d) {
        d.grdPage->setRow(d.grdPage->fixedRows() + 2);
        d.grdPage_DblClick();
    };
    // Mouse down on data row 1 (B001) with IsDblClick set as given; the press chooses only when
    // double-click mode is off.
    auto press = [](bool dblClickMode) {
        return [dblClickMode](popBillCode &d) {
            d.IsDblClick = dblClickMode;
            d.grdPage->setRow(d.grdPage->fixedRows() + 1);
            d.grdPage_MouseDown(1);
        };
    };
    struct Case {
        const char *what;
        const char *typed;
        std::vector<std::function<void(popBillCode &)>> actions;
        bool result;
        const char *code;
        int showings;
    } cases[] = {
        {"enter on the second row", "12", {pickRow(1)}, true, "B001", 1},
        {"double click", "12", {dblClick}, true, "C777", 1},
        {"esc through the list's keys", "12", {escByKeyEvent}, false, "prev", 1},
        {"enter on the header row shows the list again", "12", {enterOnHeader, pickRow(0)}, true, "A120", 2},
        {"nothing matches: no pop-up, typed text kept", "zzz", {}, false, "zzz", 0},
        {"a single press chooses when double click is off", "12", {press(false)}, true, "B001", 1},
        {"a single press does not choose in double-click mode", "12", {press(true)}, false, "prev", 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script(c.actions);
        QLineEdit box;
        QString code = QString::fromUtf8(c.typed);
        // The result is true only when a row was chosen, and code then holds that row's Code.
        EXPECT_EQ(mdlGridEx::ShowPopCodeListByTextBox(&box, code, QStringLiteral("prev")), c.result);
        // With no match the typed text is kept ("zzz"), while leaving an open list gives back
        // "prev".
        EXPECT_EQ(code, QString::fromUtf8(c.code));
        EXPECT_EQ(shown.size(), c.showings);
    }
}

TEST_F(GridPopup, CostPriceColumnFollowsTheOneCostRight)
{
    // User 3 gets a new right in each case and logs in again, so each showing reads the right just
    // set.
    env.addUser(3, QStringLiteral("clerk"), QString());
    struct Case {
        const char *right; // PermString of 1245
        bool costShown;
    } cases[] = {
        {"AAAAAAAAAA", true},
        {"AAAAANAAAA", false},
        {"AAAANAAAAA", true}, // operation 5 alone does not rule cost prices
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.right);
        // Only the sixth character matters here: N there hides the column, while N in the fifth
        // leaves it shown.
        env.setPerm(3, mdlSystem::kHolderUser, 1245, QString::fromLatin1(c.right));
        ASSERT_TRUE(env.loginAs(3, QStringLiteral("clerk")));
        script({});
        FlexGrid cell;
        // "A1" matches only A120, so one showing is enough.
        QString code = QStringLiteral("A1");
        mdlGridEx::ShowPopCodeList(&cell, code, QString());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].visibleKeys.contains(QStringLiteral("CostPrice")), c.costShown);
    }
}

TEST_F(GridPopup, CodeTablePickerKeepsTheConditionAndGivesTheName)
{
    struct Case {
        const char *what;
        const char *condition;
        std::vector<std::function<void(popBillCode &)>> actions;
        bool result;
        const char *code;
        const char *name;
        QStringList listed;
    } cases[] = {
        {"chosen row gives code and name", "GroupID=2", {pickRow(0)}, true, "K02", "乙公司", {"K02"}},
        {"no condition lists every match", "", {pickRow(0)}, true, "K01", "甲公司", {"K01", "K02"}},
        {"left: code gets the name argument", " 1=1", {}, false, "旧名", "旧名", {"K01", "K02"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        script(c.actions);
        QLineEdit box;
        // "K0" matches both customers, and the condition narrows that list.
        QString code = QStringLiteral("K0");
        QString name = QStringLiteral("旧名");
        // Pub_Customer is the table queried; name receives the chosen row's Name.
        EXPECT_EQ(mdlGridEx::ShowPopCodeListByTextBoxEx(&box, code, QStringLiteral("Pub_Customer"), name,
                                                        QString::fromLatin1(c.condition)),
                  c.result);
        // When the list is left, code is set to the incoming name (旧名), and name itself stays
        // unchanged.
        EXPECT_EQ(code, QString::fromUtf8(c.code));
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown[0].codes, c.listed);
    }
}

TEST_F(GridPopup, FailingQueryIsLoggedAndGivesFalse)
{
    script({});
    QLineEdit box;
    QString code = QStringLiteral("K0");
    QString name;
    const int before = env.logLines().size();
    // The query on a missing table fails before any list is shown, so the hook never runs.
    EXPECT_FALSE(mdlGridEx::ShowPopCodeListByTextBoxEx(&box, code, QStringLiteral("No_Such_Table"), name,
                                                       QStringLiteral("1=1")));
    EXPECT_TRUE(shown.isEmpty());
    const QStringList log = env.logLines();
    // Exactly one log line is added, and it names the function that ran the query.
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_TRUE(log.last().contains(QStringLiteral("ShowPopCodeListByTextBox")));
}

TEST_F(GridPopup, FieldOpenerPicksThroughTheCodeTableList)
{
    // The opener registerGrid installs for entry fields.
    const mdlControl::PopCodeListOpener &open = mdlControl::PopCodeList();
    // The opener is empty when nothing is registered, and the test needs one to exist.
    ASSERT_TRUE(open);
    script({pickRow(1)});
    QString name, code;
    // After the owner come a title, the table and the condition, then name and code as outputs;
    // pickRow(1) picks the second customer, K02.
    EXPECT_TRUE(open(nullptr, QStringLiteral("公司"), QStringLiteral("Pub_Customer"), QStringLiteral(" 1=1"), name, code));
    EXPECT_EQ(code, QStringLiteral("K02"));
    EXPECT_EQ(name, QStringLiteral("乙公司"));
}

TEST(GridPopupPlacement, BelowAboveAndGridTypes)
{
    struct Case {
        const char *what;
        int top, bottom, height, screenBottom, minTop, expected;
    } cases[] = {
        {"fits below", 100, 120, 200, 800, 50, 120},
        {"exactly fits below", 580, 600, 200, 800, 50, 600},
        {"near the bottom: above", 700, 720, 200, 800, 50, 500},
        {"top rows: above would leave the grid, below after all", 200, 220, 600, 800, 50, 220},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // "Near the bottom": 720 + 200 = 920 passes 800, so the list goes above at 700 - 200 =
        // 500. "Top rows": above would be 200 - 600 = -400, under minTop 50, so it stays below at
        // 220. "Exactly fits": 600 + 200 = 800 still counts as fitting.
        EXPECT_EQ(mdlGridEx::PopupTop(c.top, c.bottom, c.height, c.screenBottom, c.minTop), c.expected);
    }
    struct TypeCase {
        const char *table;
        int gridType;
    } types[] = {
        {"Pub_Customer", 2013}, {"PUB_CUSTOMER", 2013}, {"member", 3001}, {"pub_vender", 1001},
        {"Pub_TypeDetail", 12}, {"RS_Employee", 7001},  {"JXC_CK", 0},    {"", 0},
    };
    for (const TypeCase &t : types) {
        SCOPED_TRACE(t.table);
        // Table names match whatever their case; a name with no grid type, or an empty one, gives
        // 0.
        EXPECT_EQ(mdlGridEx::GetGridTypeByTable(QString::fromLatin1(t.table)).toInt(), t.gridType);
    }
}

} // namespace

namespace {

TEST_F(GridPopup, ValuePopupOverTheKeyedCell)
{
    // PopEditor is a global hook too, so it is saved here and put back after the cases.
    const mdlGridEx::PopEditorOpener savedEditor = mdlGridEx::PopEditor();
    FlexGrid g;
    g.setCols(3);
    g.setRows(3);
    g.setFixedRows(1);
    g.setColKey(1, QStringLiteral("Name"));
    g.setColKey(2, QStringLiteral("CLCode"));
    g.setRow(1);
    struct Case {
        const char *what;
        const char *key;
        std::optional<QString> answer;
        bool result;
        const char *value;
        bool asked;
    } cases[] = {
        {"confirmed", "clcode", QStringLiteral("B001"), true, "B001", true},
        {"cancelled", "CLCode", std::nullopt, false, "old", true},
        {"unknown column: logged", "NoSuch", QStringLiteral("x"), false, "old", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        bool asked = false;
        mdlGridEx::PopEditor() = [&](const mdlGridEx::PopEditorRequest &r) {
            asked = true;
            // The column whose key matches, ignoring case ("clcode" against CLCode), is made
            // current before the editor is asked.
            EXPECT_EQ(r.grid->col(), 2);
            EXPECT_EQ(r.title, QStringLiteral("请选择商品"));
            EXPECT_EQ(r.value, QStringLiteral("old"));
            EXPECT_EQ(r.editorType, 2);
            // nullopt stands for a cancel: value stays "old" and the call gives false.
            return c.answer;
        };
        const int logBefore = env.logLines().size();
        QString value = QStringLiteral("old");
        EXPECT_EQ(mdlGridEx::ShowPopEditor(&g, QString::fromLatin1(c.key), QStringLiteral("请选择商品"), value, 2),
                  c.result);
        EXPECT_EQ(value, QString::fromLatin1(c.value));
        EXPECT_EQ(asked, c.asked);
        // Only the unknown key writes to the log, and in that case the editor is never asked.
        EXPECT_EQ(env.logLines().size(), logBefore + (c.asked ? 0 : 1));
    }
    mdlGridEx::PopEditor() = savedEditor;
}

} // namespace
