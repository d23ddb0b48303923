// The record editor's control events: header field clicks and their refusals, the lines grid's edit rules
// and pop-up menu, picked records and goods lines taken in as lines, and the automatic stock-take rows.
#include "EditorEnv.h"

#include "core/SystemConv.h"
#include "fields/ControlItem.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"
#include "bills/clsOrder.h"
#include "bills/mdlJxcBuild.h"
#include "ModalDriver.h"
#include "TempDataDir.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "fields/mdlControlPickers.h"
#include "records/dialog/mdlDocPickers.h"
#include "records/editor/EditorEvents.h"
#include "records/editor/dlgInputEx.h"

#include "core/mdlSettings.h"
#include "fields/dialogs/dlgInput.h"
#include "startup/mdlSystemParm.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTimer>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QSignalBlocker>

namespace {

// ObjectPickerFor maps a record type to a picker by range. Kind 2 covers 2001–2998, kind 3 covers
// 3001–3998 and kind 7 covers 7001–7998. Record type 4247 covers 4001–4999, and 5011 covers
// 5001–6999, where 6027 falls. Each listed bound outside these gives 0 for both; 4999 and 6999
// fall inside, while 2999, 3999 and 7999 do not.
TEST(EditorEventRules, ObjectPickerByRecordTypeRange)
{
    // In every case one of kind and recordType is 0, so a picker is named either by a kind or by a
    // record type.
    struct Case {
        int gridType;
        int kind;
        int recordType;
    } cases[] = {
        {2001, 2, 0}, {2998, 2, 0}, {3001, 3, 0}, {3998, 3, 0}, {4001, 0, 4247}, {4999, 0, 4247},
        {5001, 0, 5011}, {6027, 0, 5011}, {6999, 0, 5011}, {7001, 7, 0}, {7998, 7, 0},
        // the bounds belong to no range
        {2000, 0, 0}, {2999, 0, 0}, {3000, 0, 0}, {3999, 0, 0}, {4000, 0, 0}, {5000, 0, 0}, {7000, 0, 0}, {7999, 0, 0},
    };
    for (const Case &c : cases) {
        // The grid type alone labels a failing case.
        SCOPED_TRACE(c.gridType);
        const lweditor::ObjectPicker p = lweditor::ObjectPickerFor(c.gridType);
        EXPECT_EQ(p.kind, c.kind);
        EXPECT_EQ(p.recordType, c.recordType);
    }
}

// From the cases: 6091 locks no column. For 6027 with propType 6, AmountEx and memo are open while
// Code and Price are locked. For 6022, ZSCode is locked while notInCheck is 0 and open once it is
// 1, and JYCost is open. Code is locked with cancelIn true, while CLCode with cancelIn false is
// open. JYResult with cancelIn true is open, so cancelIn alone locks nothing.
TEST(EditorEventRules, WhichLineCellsOpen)
{
    struct Case {
        const char *name;
        int gridType, propType, notInCheck;
        const char *key;
        bool cancelIn, locked;
    } cases[] = {
        {"6091 opens every column", 6091, 6, 0, "Code", true, false},
        {"asset rows: quantity", 6027, 6, 0, "AmountEx", false, false},
        {"asset rows: memo", 6027, 6, 0, "memo", false, false},
        {"asset rows: code locked", 6027, 6, 0, "Code", false, true},
        {"asset rows: price locked", 6027, 6, 1, "Price", false, true},
        {"certificate while in inspection", 6022, 0, 0, "ZSCode", false, true},
        {"certificate after inspection", 6022, 0, 1, "ZSCode", true, false},
        {"cost after inspection", 6022, 0, 1, "JYCost", false, false},
        {"code as the grid proposed (locked)", 6022, 0, 1, "Code", true, true},
        {"code as the grid proposed (open)", 6022, 0, 1, "CLCode", false, false},
        {"any other column opens", 6022, 0, 0, "JYResult", true, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lweditor::LineCellLocked(c.gridType, c.propType, c.notInCheck, QString::fromLatin1(c.key), c.cancelIn), c.locked);
    }
}

TEST(EditorEventRules, PopupEntriesListNamesAndDateCells)
{
    // Reduces LinesPopupEntries to their IDs, in order.
    auto ids = [](int mode, int gridType) {
        QList<int> out;
        for (const auto &e : lweditor::LinesPopupEntries(mode, gridType))
            out << e.id;
        return out;
    };
    // Mode 0 on 5036 has a fourth entry, -4, that 6027 lacks; mode 1 gives the single entry 4.
    EXPECT_EQ(ids(0, 5036), (QList<int>{1124, 1126, 3, -4}));
    EXPECT_EQ(ids(0, 6027), (QList<int>{1124, 1126, 3}));
    EXPECT_EQ(ids(1, 5036), (QList<int>{4}));

    struct NameCase {
        const char *list, *name, *expect;
    } names[] = {
        {"", "张三", "张三"},
        {"张三丰", "张三", "张三丰,张三"}, // a part of a listed name is another user
        {"张三,李四", "李四", "张三,李四"},
        {"张三, 李四", " 李四 ", "张三,李四"},
        {"张三", "", "张三"},
    };
    // AppendListName adds the name after a comma unless its trimmed form is already a whole entry.
    // A listed name that only contains the new one is another entry, so the new one is appended.
    // Blanks around the name or after a comma are dropped, and an empty name leaves the list as it
    // was.
    for (const NameCase &c : names) {
        SCOPED_TRACE(c.list);
        EXPECT_EQ(lweditor::AppendListName(QString::fromUtf8(c.list), QString::fromUtf8(c.name)), QString::fromUtf8(c.expect));
    }

    // A fixed today keeps the expected dates independent of the clock.
    const QDate today(2026, 3, 1);
    struct DateCase {
        const char *cell;
        QDate expect;
    } dates[] = {
        {"2025-12-31", QDate(2025, 12, 31)},
        {"", QDate(2026, 2, 28)},
        {"2026-02-30", QDate(2026, 2, 28)},
        {"1901-01-01", today},
    };
    // LineDateStart keeps a valid date found in the cell. An empty cell and an impossible date
    // both give the day before today in these cases. The 1901 date gives today itself.
    for (const DateCase &c : dates) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(lweditor::LineDateStart(QString::fromLatin1(c.cell), today), c.expect);
    }

    // LinesPickerFor expectations: goods for 6003 (propType 6) and 5073 (0); assets for 6053, 5106
    // and 4051; employees for 4054 with propType 7; related records for 6022 with propType 0.
    struct PickCase {
        int gridType, propType;
        lweditor::LinesPicker expect;
    } picks[] = {
        {6003, 6, lweditor::LinesPicker::Goods},  {5073, 0, lweditor::LinesPicker::Goods},
        {6053, 6, lweditor::LinesPicker::Assets}, {5106, 0, lweditor::LinesPicker::Assets},
        {4051, 6, lweditor::LinesPicker::Assets}, {4054, 7, lweditor::LinesPicker::Employees},
        {6022, 0, lweditor::LinesPicker::Related},
    };
    for (const PickCase &c : picks) {
        SCOPED_TRACE(c.gridType);
        EXPECT_EQ(lweditor::LinesPickerFor(c.gridType, c.propType), c.expect);
    }
}

// A movement record of the tests' own (type 9902, table T_Move) with an inspection state, the transfer and
// write-off check boxes and a department, for the editor's click rules.
class EditorEvents : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        // The check columns default to 0, so a new T_Move row starts with every box unchecked.
        ASSERT_TRUE(env.acct.exec(QStringLiteral(
            "Create Table T_Move (ID INTEGER PRIMARY KEY, Code VARCHAR(50), JYState VARCHAR(50), DBType INTEGER DEFAULT 0, "
            "CWFlag INTEGER DEFAULT 0, DelFlag INTEGER DEFAULT 0, DepartMent VARCHAR(50), BillMan VARCHAR(50), BillDate DATETIME)")));
        // Type 9902 on T_Move, laid out 4 rows by 2 columns, with MsgID 9901.
        ASSERT_TRUE(env.cfgExec(QStringLiteral(
            "Insert Into DBTblList (ID, Caption, tblName, TableGroup, AutoCode, MsgID, NeedAuth, Rows, Cols, RowHeight, ColWidth, "
            "lblWidth, SpaceColWidth, SpaceRowHeight) Values (9902, '移动', 'T_Move', '', 0, 9901, 0, 4, 2, 360, 2600, 1100, 200, 80)")));
        // Each field gives row, column, code and style. Code and DepartMent are text (0), JYState
        // a list (1), and DBType, CWFlag and DelFlag check boxes (3).
        const char *fields[][4] = {{"1", "1", "Code", "0"},    {"1", "2", "JYState", "1"}, {"2", "1", "DBType", "3"},
                                   {"2", "2", "CWFlag", "3"},  {"3", "1", "DelFlag", "3"}, {"3", "2", "DepartMent", "0"}};
        // id is incremented before use, so the first field gets 990201.
        int id = 990200;
        for (const auto &f : fields)
            ASSERT_TRUE(env.cfgExec(QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, Row, Col, RowCount, ColCount, Title, Field, "
                                                   "Code, Style, DataType, [NotNull]) Values (?, 9902, 9902, ?, ?, 1, 1, ?, ?, ?, ?, 0, 0)"),
                                    {++id, QString::fromLatin1(f[0]).toInt(), QString::fromLatin1(f[1]).toInt(), QString::fromLatin1(f[2]),
                                     QStringLiteral("@") + QString::fromLatin1(f[2]), QString::fromLatin1(f[2]),
                                     QString::fromLatin1(f[3]).toInt()}));
        // Assets 1 and 2 are in '一 部' with an inner blank, and 2 is scrapped. Asset 3 is in '二部',
        // 4 has an empty department and 5 has Null. The stock-take and picker tests rely on these
        // differences.
        ASSERT_TRUE(env.acct.exec(QStringLiteral(
            "Insert Into EquipMent (ID, Code, Name, BarCode, UseState, UseDepartMent, Amount, AmountKC, Price) Values "
            "(1, 'ZC01', '车床', 'B1', '完好', '一 部', 1, 1, 100), (2, 'ZC02', '铣床', 'B2', '已报废', '一 部', 3, 3, 200), "
            "(3, 'ZC03', '钻床', 'B3', '完好', '二部', 1, 1, 300), (4, 'ZC04', '刨床', 'B4', '完好', '', 1, 1, 50), "
            "(5, 'ZC05', '磨床', 'B5', '完好', Null, 1, 1, 50)")));
    }
    // Opens type gridType on the row of table with ID id; the default -1 matches no row, so the
    // form opens empty. EXPECT_TRUE stands in for ASSERT_TRUE because gtest's ASSERT macros can
    // only be used in functions returning void.
    std::unique_ptr<dlgInputEx> open(int operType, int gridType, const QString &table, int id = -1)
    {
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From %1 Where ID=%2").arg(table).arg(id));
        auto d = std::make_unique<dlgInputEx>();
        d->Init(operType, gridType, 0, nullptr, rs, QString(), nullptr, QString(), 0);
        EXPECT_TRUE(d->Open());
        return d;
    }
    // A lines grid with the columns `keys` and `rows` empty data rows.
    static void lines(dlgInputEx &d, const QStringList &keys, int rows)
    {
        // One fixed column plus one per key, and one fixed header row plus the data rows. Keys
        // start at column 1, so the first key is column 1.
        d.grdPage->setCols(int(keys.size()) + 1);
        d.grdPage->setFixedCols(1);
        d.grdPage->setRows(1 + rows);
        d.grdPage->setFixedRows(1);
        for (int c = 0; c < keys.size(); ++c)
            d.grdPage->setColKey(c + 1, keys[c]);
    }
    // Sets the box with its signals blocked, clears mbModified, then runs OnFieldClick once, so a
    // case sees only that single click's effect.
    static void click(dlgInputEx &d, const char *name, bool check)
    {
        lwfields::ControlItem *i = d.mCtrlItems->GetItem(QString::fromLatin1(name));
        ASSERT_NE(i, nullptr) << name;
        ASSERT_NE(i->chkBox(), nullptr) << name;
        {
            const QSignalBlocker quiet(i->chkBox());
            i->chkBox()->setChecked(check);
        }
        d.mbModified = false;
        d.OnFieldClick(i);
    }
    // Joins a column's cells with |, from the first data row down. A key the grid lacks gives an
    // empty text, because the loop condition fails at once on c < 0; a grid with no data rows also
    // gives an empty text.
    static QString column(const dlgInputEx &d, const char *key)
    {
        QStringList out;
        const int c = d.grdPage->colIndex(QString::fromLatin1(key));
        for (int r = d.grdPage->fixedRows(); c >= 0 && r < d.grdPage->rows(); ++r)
            out << d.grdPage->textMatrix(r, c);
        return out.join(QLatin1Char('|'));
    }

    lwtest::EditorEnv env;
};

// JYState drives mlngNotInCheck: 0 on open and for 在检, 1 for 合格 and for 不合格.
TEST_F(EditorEvents, InspectionStateOpensCertificateCells)
{
    auto d = open(2, 9902, QStringLiteral("T_Move"));
    EXPECT_EQ(d->mlngNotInCheck, 0); // a record opens locked
    lwfields::ControlItem *state = d->mCtrlItems->GetItem(QStringLiteral("JYState"));
    ASSERT_NE(state, nullptr);
    struct Case {
        const char *text;
        int notInCheck;
    } cases[] = {{"合格", 1}, {"在检", 0}, {"不合格", 1}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        state->SetText(QString::fromUtf8(c.text));
        // The click rule is run by hand after SetText. mbModified is never cleared between cases,
        // so each case only shows it stays set.
        d->OnFieldClick(state);
        EXPECT_EQ(d->mlngNotInCheck, c.notInCheck);
        EXPECT_TRUE(d->mbModified);
    }
}

// DBType is kept for one line but refused with one warning for two, leaving mbModified false.
// Unchecking is accepted even with two lines. DelFlag writes 已报废 into every line's UseState.
// CWFlag is accepted on a new record with no lines.
TEST_F(EditorEvents, CheckBoxRulesAndRefusals)
{
    struct Case {
        const char *name;
        const char *field;
        int lineRows;
        bool check;
        bool keptChecked;
        bool modified;
        int warnings;
    } cases[] = {
        {"transfer of one asset", "DBType", 1, true, true, true, 0},
        {"transfer of two assets refused", "DBType", 2, true, false, false, 1},
        {"unchecking a transfer", "DBType", 2, false, false, true, 0},
        {"scrapping marks every line", "DelFlag", 2, true, true, true, 0},
        {"write-off on a new record", "CWFlag", 0, true, true, true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox hub;
        // One OK answer per expected warning; the call count below fails on any extra message.
        for (int i = 0; i < c.warnings; ++i)
            hub.answer(lw::vbOK);
        auto d = open(2, 9902, QStringLiteral("T_Move"));
        lines(*d, {QStringLiteral("ObjID"), QStringLiteral("UseState")}, c.lineRows);
        click(*d, c.field, c.check);
        EXPECT_EQ(d->mCtrlItems->GetItem(QString::fromLatin1(c.field))->chkBox()->isChecked(), c.keptChecked);
        EXPECT_EQ(d->mbModified, c.modified);
        EXPECT_EQ(int(hub.calls().size()), c.warnings);
        // Only DelFlag cases look at the lines' UseState.
        if (QLatin1String(c.field) == QLatin1String("DelFlag")) {
            EXPECT_EQ(column(*d, "UseState"), QStringLiteral("已报废|已报废"));
        }
    }
}

// Unchecking CWFlag on a record stored with it set needs the execute right. User 51 sees the box
// snap back with one message and no modification. User 50 keeps it unchecked. Record 8, stored
// without the flag, takes the uncheck without any right.
TEST_F(EditorEvents, UndoingAWriteOffNeedsTheExecuteRight)
{
    // Record 7 stored with CWFlag 1, record 8 with 0.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into T_Move (ID, Code, CWFlag) Values (7, 'M7', 1), (8, 'M8', 0)")));
    struct Case {
        const char *name;
        int user;
        const char *login;
        int id;
        bool snappedBack;
    } cases[] = {
        {"browse-only user on a written-off record", 51, "viewer", 7, true},
        {"user with every right", 50, "clerk", 7, false},
        {"record saved without write-off", 51, "viewer", 8, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // loginAs switches the current user for this case.
        ASSERT_TRUE(env.acct.loginAs(c.user, QString::fromLatin1(c.login)));
        lw::ScriptedMsgBox hub;
        if (c.snappedBack)
            hub.answer(lw::vbOK);
        // Operation 3 with the row's ID opens stored record 7 or 8.
        auto d = open(3, 9902, QStringLiteral("T_Move"), c.id);
        click(*d, "CWFlag", false);
        EXPECT_EQ(d->mCtrlItems->GetItem(QStringLiteral("CWFlag"))->chkBox()->isChecked(), c.snappedBack);
        // Exactly when the box snaps back, the record is left unmodified.
        EXPECT_EQ(d->mbModified, !c.snappedBack);
        EXPECT_EQ(int(hub.calls().size()), c.snappedBack ? 1 : 0);
        if (c.snappedBack) {
            EXPECT_EQ(hub.calls().front().text, QStringLiteral("需要取得财务核销执行权限，才能反核销操作!"));
        }
    }
}

// AutoEquipPD fills the lines with the assets of the header's department. Blanks around the text
// are trimmed but blanks inside must match: "  一 部 " finds assets 1 and 2, while "一部" finds none.
// Scrapped asset 2 is included. An empty department finds asset 4 (empty text) but not asset 5
// (Null).
TEST_F(EditorEvents, AutomaticStockTakeTakesTheDepartmentsAssets)
{
    struct Case {
        const char *name;
        const char *department;
        const char *codes;
    } cases[] = {
        {"blanks around the text do not count; scrapped assets included", "  一 部 ", "ZC01|ZC02"},
        {"blanks inside must match", "一部", ""},
        {"an empty department: empty texts, not missing ones", "", "ZC04"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = open(2, 9902, QStringLiteral("T_Move"));
        lines(*d, {QStringLiteral("ObjID"), QStringLiteral("Code"), QStringLiteral("UseState")}, 1);
        // A placeholder "old" line that no case keeps, showing the lines are replaced rather than
        // added to.
        d->grdPage->setTextMatrix(1, 2, QStringLiteral("old"));
        d->mCtrlItems->GetItem(QStringLiteral("DepartMent"))->SetText(QString::fromUtf8(c.department));
        d->AutoEquipPD();
        EXPECT_EQ(column(*d, "Code"), QString::fromUtf8(c.codes));
        // ObjID is checked only where assets were found, in asset order 1|2.
        if (QString::fromUtf8(c.codes) == QStringLiteral("ZC01|ZC02")) {
            EXPECT_EQ(column(*d, "ObjID"), QStringLiteral("1|2"));
        }
    }
    // A type without a department field says so and leaves the lines as they were.
    lw::ScriptedMsgBox hub;
    hub.answer(lw::vbOK);
    // Type 9901 on T_Card has no DepartMent field, so AutoEquipPD refuses with one message and the
    // "old" line stays.
    auto card = open(2, 9901, QStringLiteral("T_Card"));
    lines(*card, {QStringLiteral("Code")}, 1);
    card->grdPage->setTextMatrix(1, 1, QStringLiteral("old"));
    card->AutoEquipPD();
    ASSERT_EQ(int(hub.calls().size()), 1);
    EXPECT_EQ(hub.calls().front().text, QStringLiteral("无部门设置字段，无法自动盘点！"));
    EXPECT_EQ(column(*card, "Code"), QStringLiteral("old"));
}

// Picked assets and goods are never listed twice, and the pop-up of an issue record has three
// entries.
TEST_F(EditorEvents, PickedRecordsAndGoodsLinesAreListedOnce)
{
    // Assets picked for an issue record: each once, the totals after each.
    auto issue = open(2, 6027, QStringLiteral("Equip_IOM"));
    // An empty current field makes SetControlText take the pick as a line rather than a header
    // value.
    issue->mstrCurField.clear();
    issue->SetControlText(QStringLiteral("ZC01"), QStringLiteral("车床"), 1);
    // ZC01 picked a second time adds nothing: ObjID ends as 1|3.
    issue->SetControlText(QStringLiteral("ZC01"), QStringLiteral("车床"), 1);
    issue->SetControlText(QStringLiteral("ZC03"), QStringLiteral("钻床"), 3);
    EXPECT_EQ(column(*issue, "ObjID"), QStringLiteral("1|3"));

    // Goods lines: an empty line once, a listed code never twice, quantity 0 shown as 1.
    auto repair = open(2, 6003, QStringLiteral("Equip_WX"));
    // The repair form must have a CLCode column for the goods steps.
    ASSERT_GE(repair->grdPage->colIndex(u"CLCode"), 0);
    repair->RunPopupCommand(1124);
    // Command 1124 run twice leaves one empty line, not two.
    repair->RunPopupCommand(1124);
    EXPECT_EQ(repair->grdPage->rows() - repair->grdPage->fixedRows(), 1);
    lwfields::PickedGoods g;
    g.code = QStringLiteral("P-01");
    g.name = QStringLiteral("轴承");
    g.originPrice = 12.5;
    // The first insert of P-01 succeeds; the second returns false because the code is already
    // listed.
    EXPECT_TRUE(repair->InsertMtl(g));
    EXPECT_FALSE(repair->InsertMtl(g));
    EXPECT_EQ(column(*repair, "CLCode"), QStringLiteral("P-01|")); // a pick goes in at the current row
    const int amount = repair->grdPage->colIndex(u"Amount");
    // Amount is checked only where the form has that column. g sets no quantity, and the line
    // shows 1.
    if (amount >= 0) {
        EXPECT_EQ(lwconv::leadingNumber(repair->grdPage->textMatrix(1, amount)), 1);
    }

    // The pop-up menu of a stock-take offers the automatic rows.
    EXPECT_EQ(issue->PopupEntries(0).size(), 3u);
}

TEST_F(EditorEvents, IssueRecordFilesOtherKindsThroughItsOwnButton)
{
    auto d = open(2, 6027, QStringLiteral("Equip_IOM"));
    EXPECT_EQ(d->cmdAddLike->text(), QStringLiteral("入库确定"));
    // isVisibleTo(d) judges visibility relative to the dialog, which is never shown here.
    EXPECT_FALSE(d->cmdAddLike->isVisibleTo(d.get()));
    lwfields::ControlItem *kind = d->mCtrlItems->GetItem(QStringLiteral("ZCIOType"));
    ASSERT_NE(kind, nullptr);
    struct Case {
        const char *text;
        bool button, ok;
    } cases[] = {{"归还", true, false}, {"出库", false, true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        kind->SetText(QString::fromUtf8(c.text));
        d->OnFieldClick(kind);
        EXPECT_EQ(d->cmdAddLike->isVisibleTo(d.get()), c.button);
        EXPECT_EQ(d->actOK->isEnabled(), c.ok);
    }
}

// InsertByBarCode looks the box's text up as a bar code, or as a goods code.
TEST_F(EditorEvents, GoodsBarCodesAndRelatedRows)
{
    // Pub_CJB is emptied, so only the two goods below can match.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Pub_CJB")));
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, BarCode) Values "
                                             "(901, 'P-01', '轴承', 10, 12, '690001'), (902, 'P-02', '皮带', 5, 6, '690002')")));
    auto d = open(2, 6003, QStringLiteral("Equip_WX"));
    // The repair form must have a goods lines page for the bar code entry to fill.
    ASSERT_TRUE(d->GoodsLinesPage());
    struct Case {
        const char *entry;
        const char *codes;   // CLCode column after the entry
        const char *amounts; // Amount column after the entry
        const char *boxAfter;
    } cases[] = {
        {"690001", "P-01", "1", ""},
        {"690001", "P-01", "2", ""},     // scanned again: one more
        {"P-02", "P-01|P-02", "2|1", ""}, // a goods code instead of a bar code
        {"nothing", "P-01|P-02", "2|1", "nothing"},
    };
    // The Amount column must exist, since every case reads it.
    const int amount = d->grdPage->colIndex(u"Amount");
    ASSERT_GE(amount, 0);
    // A matching entry adds a line, or one more to the listed line's Amount, and empties the box.
    // An entry matching nothing keeps its text in the box and leaves the lines as they were.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        d->txtBarCode->setText(QString::fromLatin1(c.entry));
        d->InsertByBarCode();
        EXPECT_EQ(column(*d, "CLCode"), QString::fromLatin1(c.codes));
        QStringList amounts;
        for (int r = d->grdPage->fixedRows(); r < d->grdPage->rows(); ++r)
            amounts << QString::number(lwconv::leadingNumber(d->grdPage->textMatrix(r, amount)));
        EXPECT_EQ(amounts.join(QLatin1Char('|')), QString::fromLatin1(c.amounts));
        EXPECT_EQ(d->txtBarCode->text(), QString::fromLatin1(c.boxAfter));
    }

    // Related rows: the selected rows last first, by column key, the source ID kept in RelID.
    lw::ui::FlexGrid src;
    src.setCols(4);
    src.setFixedCols(1);
    src.setRows(4);
    src.setFixedRows(1);
    const char *keys[] = {"ID", "ObjID", "Memo"};
    for (int c = 0; c < 3; ++c)
        src.setColKey(c + 1, QString::fromLatin1(keys[c]));
    for (int r = 1; r <= 3; ++r) {
        src.setTextMatrix(r, 1, QString::number(70 + r));
        src.setTextMatrix(r, 2, QString::number(r));
        src.setTextMatrix(r, 3, QStringLiteral("行%1").arg(r));
    }
    auto issue = open(2, 6027, QStringLiteral("Equip_IOM"));
    // The issue grid has ID, ObjID, RelID and Name but no Memo, and no data rows yet.
    lines(*issue, {QStringLiteral("ID"), QStringLiteral("ObjID"), QStringLiteral("RelID"), QStringLiteral("Name")}, 0);
    // Selection mode 3 with every data row selected.
    src.setSelectionMode(3);
    for (int r = 1; r <= 3; ++r)
        src.setIsSelected(r, true);
    lw::ScriptedMsgBox hub;
    // One OK for the count message InsertRelOrderInfo shows.
    hub.answer(lw::vbOK);
    EXPECT_TRUE(issue->InsertRelOrderInfo(&src));
    // Rows arrive last first (3|2|1) and columns are matched by key. The source ID lands in RelID
    // (73|72|71), and each new ID is 0. Name, which the source lacks, stays empty, and Memo has no
    // column to go to.
    EXPECT_EQ(column(*issue, "ObjID"), QStringLiteral("3|2|1"));
    EXPECT_EQ(column(*issue, "RelID"), QStringLiteral("73|72|71"));
    EXPECT_EQ(column(*issue, "ID"), QStringLiteral("0|0|0"));
    EXPECT_EQ(column(*issue, "Name"), QStringLiteral("||"));
    ASSERT_EQ(hub.count(), 1);
    // The message carries the number of rows taken in, here 3.
    EXPECT_EQ(hub.last().text, QStringLiteral("成功导入3条记录!"));
}

// Paste into the remarks box follows the modify right. With it, Ctrl+V and Shift+Insert each paste
// once, giving 原文 followed by two pastes. Without it, the text stays 原文.
TEST_F(EditorEvents, RemarksTakeNoPasteWithoutTheModifyRight)
{
    struct Case {
        const char *name;
        int user;
        const char *login;
        bool pasted;
    } cases[] = {{"browse-only user", 51, "viewer", false}, {"user with every right", 50, "clerk", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.loginAs(c.user, QString::fromLatin1(c.login)));
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_WX Where ID= -1"));
        dlgInputEx d;
        d.Init(2, 6003, 0, nullptr, rs, QString(), nullptr, QString(), 218038);
        ASSERT_TRUE(d.Open());
        QPlainTextEdit *box = nullptr;
        // The first item with a multi-line text box is the remarks box the test uses.
        for (int i = 1; i <= d.mCtrlItems->Count() && !box; ++i)
            box = d.mCtrlItems->Item(i)->txtBoxMul();
        ASSERT_NE(box, nullptr);
        QApplication::clipboard()->setText(QStringLiteral("粘贴"));
        box->setPlainText(QStringLiteral("原文"));
        // The cursor goes to the end, so each paste appends.
        box->moveCursor(QTextCursor::End);
        QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Insert, Qt::ShiftModifier);
        // When the clipboard did not keep the text, there is nothing to paste on this platform and
        // the test is skipped.
        if (QApplication::clipboard()->text() != QStringLiteral("粘贴"))
            GTEST_SKIP() << "no clipboard on this platform";
        EXPECT_EQ(box->toPlainText(), c.pasted ? QStringLiteral("原文粘贴粘贴") : QStringLiteral("原文"));
        // With Qt::CustomContextMenu, QPlainTextEdit shows no standard menu of its own on a right
        // click.
        EXPECT_EQ(box->contextMenuPolicy(), Qt::CustomContextMenu);
    }
}

// Number boxes of a record form take only number characters; a keyboard in full-width mode types them
// full-width, and they arrive in their plain form instead of being dropped, so the cost is not saved as 0.
TEST_F(EditorEvents, NumberBoxesTakeFullWidthDigitsTyped)
{
    struct Case {
        const char *name;
        const char *typed;
        const char *shown;
    } cases[] = {
        {"full-width digits and point", "１２．５", "12.5"},
        {"plain digits", "12.5", "12.5"},
        {"letters and the full-width comma stay out", "１ａ，２", "12"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_WX Where ID= -1"));
        dlgInputEx d;
        d.Init(2, 6003, 0, nullptr, rs, QString(), nullptr, QString(), 218038);
        ASSERT_TRUE(d.Open());
        QLineEdit *box = nullptr;
        for (int i = 1; i <= d.mCtrlItems->Count() && !box; ++i) {
            lwfields::ControlItem *item = d.mCtrlItems->Item(i);
            // The first item with ControlType 0, DateType 1 and an editable line edit is the
            // number box typed into.
            if (item->ControlType == 0 && item->DateType == 1 && item->txtBox() && !item->txtBox()->isReadOnly())
                box = item->txtBox();
        }
        ASSERT_NE(box, nullptr) << "the repair form has its cost boxes";
        // Emptied and focused before typing, so the text afterwards is only what the key events
        // produced.
        box->clear();
        box->setFocus();
        // Key presses carrying the characters, as a keyboard sends them (QTest's own helper takes ASCII only).
        for (const QChar ch : QString::fromUtf8(c.typed)) {
            // Key_unknown carrying the character as its text, one press per character.
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
            QApplication::sendEvent(box, &press);
        }
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
    }
}

// The remark menu follows the modify right. The full user gets every entry, with 重做 disabled. The
// browse-only user gets 复制 alone, so triggering 剪切 does nothing.
TEST_F(EditorEvents, RemarkMenuByTheModifyRight)
{
    // Entry texts joined by |, separators skipped, a disabled entry marked with a trailing "-".
    auto entries = [](QMenu &menu) {
        QStringList out;
        for (QAction *a : menu.actions())
            if (!a->isSeparator())
                out << a->text() + (a->isEnabled() ? QString() : QStringLiteral("-"));
        return out.join(QLatin1Char('|'));
    };
    // Triggers each action whose text is the caption; with no such entry, nothing happens.
    auto trigger = [](QMenu &menu, const QString &caption) {
        for (QAction *a : menu.actions())
            if (a->text() == caption)
                a->trigger();
    };
    struct Case {
        const char *name;
        int user;
        const char *login;
        const char *menu;
        const char *afterCut;
    } cases[] = {
        {"user with every right", 50, "clerk", "撤销|重做-|剪切|复制|粘贴|删除|全选", "文"},
        {"browse-only user copies only", 51, "viewer", "复制", "原文"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.loginAs(c.user, QString::fromLatin1(c.login)));
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_WX Where ID= -1"));
        dlgInputEx d;
        d.Init(2, 6003, 0, nullptr, rs, QString(), nullptr, QString(), 218038);
        ASSERT_TRUE(d.Open());
        QPlainTextEdit *box = nullptr;
        for (int i = 1; i <= d.mCtrlItems->Count() && !box; ++i)
            box = d.mCtrlItems->Item(i)->txtBoxMul();
        ASSERT_NE(box, nullptr);
        QApplication::clipboard()->setText(QStringLiteral("粘贴"));
        box->setPlainText(QStringLiteral("原文"));
        // The first character is selected and replaced by itself. The text is unchanged, but an
        // undo step now exists while redo has none.
        QTextCursor cur = box->textCursor();
        cur.setPosition(0);
        cur.setPosition(1, QTextCursor::KeepAnchor);
        box->setTextCursor(cur);
        box->insertPlainText(QStringLiteral("原")); // a typed change: undo is offered
        // The first character is selected again, ready for the cut.
        cur.setPosition(0);
        cur.setPosition(1, QTextCursor::KeepAnchor);
        box->setTextCursor(cur);
        const std::unique_ptr<QMenu> menu = d.RemarkMenu(box);
        if (QApplication::clipboard()->text() != QStringLiteral("粘贴"))
            GTEST_SKIP() << "no clipboard on this platform";
        EXPECT_EQ(entries(*menu), QString::fromUtf8(c.menu));
        // Cut on the full menu removes the selected first character, leaving 文. The browse-only
        // menu has no 剪切, so 原文 stays.
        trigger(*menu, QStringLiteral("剪切"));
        EXPECT_EQ(box->toPlainText(), QString::fromUtf8(c.afterCut));
    }
}

// ProcPropButton("Sel") on the objid field opens one picker for the record type. For a transfer,
// its condition names the department the assets leave, with the apostrophe doubled.
TEST_F(EditorEvents, LinePickersOpenTheListOfTheRecordType)
{
    // The picker's set-up calls as text, instead of opening it.
    QStringList opened;
    // Records each opened picker as its set-up calls written member(args), joined by blanks.
    mdlDoc::SetPickerRunnerForTests([&opened](const QList<lwcore::SetupCall> &calls, QWidget *) {
        QStringList parts;
        for (const lwcore::SetupCall &call : calls) {
            QStringList args;
            for (const QVariant &a : call.args)
                args << a.toString();
            parts << call.member + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
        }
        opened << parts.join(QLatin1Char(' '));
    });
    struct Case {
        const char *name;
        int gridType;
        const char *table;
        const char *oldDepartment; // nullptr: the field is left as it is
        const char *expectPart;    // a text the set-up calls contain
    } cases[] = {
        {"transfer: the assets of the department they leave, quoted", 6053, "Equip_DBM", "一'部", "UseDepartMent='一''部'"},
        {"issue: every asset", 6027, "Equip_IOM", nullptr, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        auto d = open(2, c.gridType, QString::fromLatin1(c.table));
        if (c.oldDepartment)
            d->mCtrlItems->GetItem(QStringLiteral("OldDepartMent"))->SetText(QString::fromUtf8(c.oldDepartment));
        // objid as the current field makes Sel open the object picker.
        d->mstrCurField = QStringLiteral("objid");
        d->ProcPropButton(QStringLiteral("Sel"));
        EXPECT_TRUE(d->mstrCurField.isEmpty()); // what the picker hands back becomes lines
        ASSERT_EQ(opened.size(), 1);
        EXPECT_TRUE(opened.front().contains(QString::fromUtf8(c.expectPart))) << opened.front().toStdString();
    }
    // An empty function takes the recording runner out for later tests.
    mdlDoc::SetPickerRunnerForTests({});
}

// Printing: the template path, the company and parent parameters (the first source of a key wins), the
// settlement template's finished-project test, the record sets, and the column lists of the design menu.
class EditorPrint : public EditorEvents {
protected:
    // gDftPathRpt points at a temporary folder and is put back in TearDown. Sys_Info holds the
    // company parameters: ABC with a value and Tel with Null.
    void SetUp() override
    {
        EditorEvents::SetUp();
        savedRpt = gDftPathRpt;
        gDftPathRpt = rptDir.path();
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Sys_Info")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Sys_Info (ID, Code, Name, Cont) Values (1, 'ABC', '甲', '公司值'), (2, 'Tel', '电话', Null)")));
    }
    void TearDown() override { gDftPathRpt = savedRpt; }
    // Creates folder/base.tab under the temporary report folder, with the content {}.
    void makeTemplate(const QString &folder, const QString &base)
    {
        QDir(rptDir.path()).mkpath(folder);
        QFile f(QDir(rptDir.path()).filePath(folder + QStringLiteral("/") + base + QStringLiteral(".tab")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("{}");
    }
    lwtest::TempDataDir rptDir;
    QString savedRpt;
};

TEST_F(EditorPrint, TemplateParametersAndRecordSets)
{
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into T_Move (ID, Code, DepartMent) Values (7, 'M7', '一部')")));
    auto d = open(3, 9902, QStringLiteral("T_Move"), 7);
    // The expected path is the report folder, then mstrParentPath, then the file name of
    // mstrRptFileName; the 旧目录 folder part is dropped. fromNativeSeparators lets the compare hold
    // with either separator.
    d->mstrParentPath = QStringLiteral("移动");
    d->mstrRptFileName = QStringLiteral("旧目录\\移动单.tab");
    EXPECT_EQ(QDir::fromNativeSeparators(d->PrintTemplatePath()), QDir(rptDir.path()).filePath(QStringLiteral("移动/移动单.tab")));
    {
        // No template: the message names the whole path and nothing is prepared.
        lw::ScriptedMsgBox hub;
        hub.answer(lw::vbOK);
        dlgInputEx::PrintJob job;
        // With no template file, PreparePrint returns false and shows one message naming the file.
        EXPECT_FALSE(d->PreparePrint(0, job));
        ASSERT_EQ(hub.count(), 1);
        EXPECT_TRUE(hub.last().text.startsWith(QStringLiteral("报表文件[")));
        EXPECT_TRUE(hub.last().text.contains(QStringLiteral("移动单.tab")));
        EXPECT_TRUE(hub.last().text.endsWith(QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！")));
    }
    makeTemplate(QStringLiteral("移动"), QStringLiteral("移动单"));
    // A parent row whose column is named like a company code: the company's value stays, printing goes on.
    d->mRsParent = gDbAdo->OpenRs(QStringLiteral("Select 'X' As abc, '一部' As UseDepartMent"));
    dlgInputEx::PrintJob job;
    ASSERT_TRUE(d->PreparePrint(0, job));
    // Parameter keys are l_ followed by the lowercased code.
    EXPECT_EQ(job.parms->value(QStringLiteral("l_abc")), QStringLiteral("公司值"));
    // Tel's Null value gives a parameter that exists with an empty text, so the "missing" default
    // is not returned.
    EXPECT_EQ(job.parms->value(QStringLiteral("l_tel"), QStringLiteral("missing")), QString());
    EXPECT_FALSE(job.parms->contains(QStringLiteral("l_usedepartment"))); // a type without lines takes no parent columns
    ASSERT_TRUE(job.main && job.detail);
    // job.main is the record being printed, here M7.
    EXPECT_EQ(job.main->Text(QStringLiteral("Code")), QStringLiteral("M7"));

    // A type with lines: the parent's columns, the lines as the detail rows.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_IOM (ID, Code, ZCIOType) Values (5, 'SC5', '出库')")));
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID, AmountEx) Values (51, 5, 1, 1), (52, 5, 3, 1)")));
    auto issue = open(3, 6027, QStringLiteral("Equip_IOM"), 5);
    issue->mstrRptFileName = QStringLiteral("出库单.tab");
    // The template goes into the issue type's own parent path.
    makeTemplate(issue->mstrParentPath, QStringLiteral("出库单"));
    issue->mRsParent = gDbAdo->OpenRs(QStringLiteral("Select 'X' As abc, '一部' As UseDepartMent"));
    // The same job is filled a second time.
    ASSERT_TRUE(issue->PreparePrint(0, job));
    EXPECT_EQ(job.parms->value(QStringLiteral("l_usedepartment")), QStringLiteral("一部"));
    EXPECT_EQ(job.parms->value(QStringLiteral("l_abc")), QStringLiteral("公司值"));
    ASSERT_TRUE(job.detail);
    // Two detail rows, one per line of issue 5.
    EXPECT_EQ(job.detail->RecordCount(), 2);
}

// The settlement template prints only a project whose WGState is 完工. A preview (mode 0) of an
// unfinished project is refused with one message; mode 1 goes on.
TEST_F(EditorPrint, SettlementPrintsOnlyAFinishedProject)
{
    // WGState is added to T_Move for this test.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Alter Table T_Move Add Column WGState VARCHAR(20)")));
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into T_Move (ID, Code, WGState) Values (7, 'M7', '在建'), (8, 'M8', '完工')")));
    struct Case {
        const char *name;
        int id, mode;
        bool prints;
    } cases[] = {
        {"unfinished, preview refused", 7, 0, false},
        {"unfinished, template design allowed", 7, 1, true},
        {"finished", 8, 0, true},
    };
    // The template exists for every case, so a refusal comes from WGState and not from an absent
    // file.
    makeTemplate(QStringLiteral("结算"), QStringLiteral("工程项目财务结算单"));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox hub;
        if (!c.prints)
            hub.answer(lw::vbOK);
        auto d = open(3, 9902, QStringLiteral("T_Move"), c.id);
        d->mstrParentPath = QStringLiteral("结算");
        d->mstrRptFileName = QStringLiteral("工程项目财务结算单.tab");
        dlgInputEx::PrintJob job;
        EXPECT_EQ(d->PreparePrint(c.mode, job), c.prints);
        EXPECT_EQ(hub.count(), c.prints ? 0 : 1);
    }
}

// Choosing column lists needs the right. User 51 is refused with one message. User 50, given
// rights on message IDs 1073 and 1249, gets the dialog.
TEST_F(EditorPrint, ColumnListsChosenByAnAdministratorOnly)
{
    auto d = open(2, 9901, QStringLiteral("T_Card"));
    {
        ASSERT_TRUE(env.acct.loginAs(51, QStringLiteral("viewer")));
        lw::ScriptedMsgBox hub;
        hub.answer(lw::vbOK);
        // Kind 19 is refused for the browse-only user before any dialog opens.
        EXPECT_FALSE(d->ChooseFieldList(19));
        ASSERT_EQ(hub.count(), 1);
        EXPECT_TRUE(hub.last().text.contains(QStringLiteral("没有对该操作的权限")));
        EXPECT_FALSE(hub.last().text.contains(QStringLiteral("用户设置"))); // he cannot open it
    }
    for (int msg : {1073, 1249})
        env.acct.setPerm(50, mdlSystem::kHolderUser, msg, QStringLiteral("AAAAAAAAAA"));
    ASSERT_TRUE(env.acct.loginAs(50, QStringLiteral("clerk")));
    // The dialog answers itself: Code and Name ticked, then OK (or Cancel).
    auto choose = [&d](int kind, bool ok) {
        bool chosen = false;
        // driveModal runs the call and hands modal windows to the second function. The function
        // answers only a dlgInput and returns true once it has. acted must end true and forced
        // false.
        const lwtest::ModalRun run = lwtest::driveModal([&] { chosen = d->ChooseFieldList(kind); }, [ok](QWidget *w) {
            auto *dlg = qobject_cast<lwfields::dlgInput *>(w);
            if (!dlg)
                return false;
            for (int i = 0; i < dlg->lstBox->count(); ++i) {
                // Each item's text starts with the key before the first |; only Code and Name are
                // ticked.
                const QString key = dlg->lstBox->item(i)->text().section(QLatin1Char('|'), 0, 0);
                dlg->lstBox->item(i)->setCheckState(key == QLatin1String("Code") || key == QLatin1String("Name") ? Qt::Checked : Qt::Unchecked);
            }
            ok ? dlg->cmdOK_Click() : dlg->cmdCancel_Click();
            return true;
        });
        EXPECT_TRUE(run.acted);
        EXPECT_FALSE(run.forced);
        return chosen;
    };
    // GridDisp lists Code, Name and Amount for type 9901, the entries the dialog offers.
    ASSERT_TRUE(env.cfgExec(QStringLiteral("Insert Into GridDisp (GridType, [Key], Caption, OrderNo) Values (9901, 'Code', '编号', 1), "
                                           "(9901, 'Name', '名称', 2), (9901, 'Amount', '数量', 3)")));
    // OK on kind 15 stores Code|Name| both in mstrFieldList and in the parameter fieldlistT_Card,
    // named after the table.
    ASSERT_TRUE(choose(15, true));
    EXPECT_EQ(d->mstrFieldList, QStringLiteral("Code|Name|"));
    EXPECT_EQ(mdlSystem::GetParmValue(QStringLiteral("fieldlistT_Card"), QString()), QStringLiteral("Code|Name|"));
    // A strict list Amount| is put in the member and in the parameter fieldstrict9901, named after
    // the type.
    d->mstrFieldStrict = QStringLiteral("Amount|");
    ASSERT_TRUE(mdlSystem::SetParmValue(QStringLiteral("fieldstrict9901"), QStringLiteral("Amount|")));
    // Cancel on kind 20 returns false and leaves both the member and the parameter as they were.
    EXPECT_FALSE(choose(20, false));
    EXPECT_EQ(d->mstrFieldStrict, QStringLiteral("Amount|"));
    EXPECT_EQ(mdlSystem::GetParmValue(QStringLiteral("fieldstrict9901"), QString()), QStringLiteral("Amount|"));
}

// Return in the bar code box inserts the goods and presses no button: the select button's picker
// is not called, and the form stays open.
TEST_F(EditorEvents, EnterInTheBarCodeBoxPressesNoButtonOfTheForm)
{
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Pub_CJB")));
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, BarCode) Values "
                                             "(901, 'P-01', '轴承', 10, 12, '690001')")));
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_WX Where ID= -1"));
    dlgInputEx d;
    // Opened from an asset list: the object button "选择设备" is on the form.
    d.Init(2, 6003, -1, nullptr, rs, QStringLiteral("车床"), nullptr, QStringLiteral("EquipMent"), 0);
    ASSERT_TRUE(d.Open());
    ASSERT_TRUE(d.cmdSelObj->isVisibleTo(&d));
    int picked = 0;
    // masterRecord is replaced by a counter and put back right after the key press.
    auto saved = mdlControl::Pickers().masterRecord;
    mdlControl::Pickers().masterRecord = [&picked](QWidget *, const QString &, const QString &) {
        ++picked;
        return true;
    };
    // The dialog is shown, so Return reaches the focused box as a real key event.
    d.show();
    d.txtBarCode->setFocus();
    d.txtBarCode->setText(QStringLiteral("690001"));
    QTest::keyClick(d.txtBarCode, Qt::Key_Return);
    mdlControl::Pickers().masterRecord = saved;
    EXPECT_EQ(picked, 0);
    // P-01 found by its bar code, as one line.
    EXPECT_EQ(column(d, "CLCode"), QStringLiteral("P-01"));
    EXPECT_TRUE(d.isVisible());
    d.CancelEdit();
}

// A repair added for an asset stores that asset. With parent 3 it stores 3 and its name. An asset
// picked instead is stored in its place. Opened with -1 and nothing picked, it stores 0 and an
// empty name.
TEST_F(EditorEvents, ARecordAddedForAnAssetKeepsItsAsset)
{
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Pub_CJB")));
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice, BarCode) Values "
                                             "(901, 'P-01', '轴承', 10, 12, '690001')")));
    // The case that picks 1 passes the text 刨床 yet expects 车床: the stored name comes from asset
    // 1's record, not from the text passed to SetControlText.
    struct Case {
        const char *name;
        int parent;
        int picked; // 0: nothing chosen with the select button
        int stored;
        const char *storedName; // the locked asset name follows the asset
    } cases[] = {
        {"added from the asset's tab", 3, 0, 3, "钻床"},
        {"another asset chosen", 3, 4, 4, "刨床"},
        {"opened to choose, nothing chosen", -1, 0, 0, ""},
        {"opened to choose, an asset chosen", -1, 1, 1, "车床"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Equip_WX is emptied, so firstRow reads only this case's row.
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Equip_WX")));
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_WX Where ID= -1 Order By ID"));
        dlgInputEx d;
        // The parent ID and the name 钻床, as an asset's tab passes them.
        d.Init(2, 6003, c.parent, nullptr, rs, QStringLiteral("钻床"), nullptr, QStringLiteral("EquipMent"), 0);
        ASSERT_TRUE(d.Open());
        if (c.picked > 0) {
            // objid as the current field makes SetControlText set the record's asset.
            d.mstrCurField = QStringLiteral("objid");
            d.SetControlText(QString(), QStringLiteral("刨床"), c.picked);
        }
        d.mCtrlItems->GetItem(QStringLiteral("WXState"))->SetText(QStringLiteral("在修"));
        // P-01 typed as a goods code adds a spare-part line.
        d.txtBarCode->setText(QStringLiteral("P-01"));
        d.InsertByBarCode();
        // The spare part leaves the parts store through a requisition, announced and opened after the save.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        QList<int> opened;
        // The opener records the bill type instead of opening an editor; it is reset right after
        // the save.
        mdlJxc::SetBillEditorOpener([&opened](const std::shared_ptr<clsOrder> &, int type, int, bool) { opened << type; });
        ASSERT_TRUE(d.ProcSave(false));
        mdlJxc::SetBillEditorOpener({});
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("领料单"))) << msg.last().text.toStdString();
        // Exactly one bill editor opened, of type 51.
        EXPECT_EQ(opened, QList<int>{51});
        EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select ObjID From Equip_WX")), QString::number(c.stored));
        EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select Name From Equip_WX")), QString::fromUtf8(c.storedName));
    }
}

} // namespace

namespace {

// A contract or project picked for a field fills its related fields from the picked row.
TEST_F(EditorEvents, APickedContractOrProjectFillsItsFields)
{
    // T_Pay has the contract fields HTCode, ProjName and Custom1, and the project fields XMName,
    // HTCust1 and XMVal1.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Create Table T_Pay (ID INTEGER PRIMARY KEY, Code VARCHAR(50), HTCode VARCHAR(50), "
                                             "ProjName VARCHAR(100), Custom1 VARCHAR(50), XMName VARCHAR(100), HTCust1 VARCHAR(50), "
                                             "XMVal1 VARCHAR(50))")));
    ASSERT_TRUE(env.cfgExec(QStringLiteral(
        "Insert Into DBTblList (ID, Caption, tblName, TableGroup, AutoCode, MsgID, NeedAuth, Rows, Cols, RowHeight, ColWidth, "
        "lblWidth, SpaceColWidth, SpaceRowHeight) Values (9903, '付款', 'T_Pay', '', 0, 9901, 0, 4, 2, 360, 2600, 1100, 200, 80)")));
    // Laid out two per row: field i goes to row 1 + i/2, column 1 + i%2, so XMName (i = 4) lands
    // on row 3, column 1.
    const char *fields[] = {"Code", "HTCode", "ProjName", "Custom1", "XMName", "HTCust1", "XMVal1"};
    int id = 990300;
    for (int i = 0; i < int(std::size(fields)); ++i)
        ASSERT_TRUE(env.cfgExec(QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, Row, Col, RowCount, ColCount, Title, Field, "
                                               "Code, Style, DataType, [NotNull]) Values (?, 9903, 9903, ?, ?, 1, 1, ?, ?, ?, 0, 0, 0)"),
                                {++id, 1 + i / 2, 1 + i % 2, QString::fromLatin1(fields[i]),
                                 QStringLiteral("@") + QString::fromLatin1(fields[i]), QString::fromLatin1(fields[i])}));
    // An apostrophe in a name is a value like any other.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into HTB (ID, Code, Name, Custom1) Values (71, 'HT-1', 'O''Neil 工程', '甲方'), "
                                             "(72, 'HT-2', '二号工程', Null)")));
    // Project 81, with an apostrophe in its name.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into HT_XMB (ID, Name, HTCust1, XMVal1) Values (81, '项目''一', '客一', '一')")));
    const struct {
        const char *what;
        const char *field; // the field whose picker was open
        qint64 picked;
        const char *htcode, *projname, *custom1, *xmname, *htcust1;
        int objId; // the record's object afterwards
    } cases[] = {
        {"a contract picked for the contract number", "HTCode", 71, "HT-1", "O'Neil 工程", "甲方", "", "", 71},
        {"a contract picked for the project name", "ProjName", 72, "HT-2", "二号工程", "", "", "", 72},
        {"a project", "XMName", 81, "", "", "", "项目'一", "客一", 0},
        {"a contract that is gone: nothing changes", "HTCode", 404, "", "", "", "", "", 0},
        {"a project that is gone: nothing changes", "XMName", 404, "", "", "", "", "", 0},
    };
    // A contract picked on HTCode or ProjName fills HTCode, ProjName and Custom1, and sets
    // mlngObjID to the contract's ID. Contract 72's Null Custom1 shows empty. A project fills
    // XMName and HTCust1 and leaves mlngObjID 0. ID 404, found in neither table, changes nothing.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        auto d = open(2, 9903, QStringLiteral("T_Pay"));
        auto text = [&d](const char *f) { return d->mCtrlItems->GetItem(QString::fromLatin1(f))->Text(); };
        d->mstrCurField = QString::fromLatin1(c.field);
        // "picked code" and "picked text" appear in no expected value; the fields are read from
        // HTB or HT_XMB by the ID.
        d->SetControlText(QStringLiteral("picked code"), QStringLiteral("picked text"), c.picked);
        EXPECT_EQ(text("HTCode"), QString::fromUtf8(c.htcode));
        EXPECT_EQ(text("ProjName"), QString::fromUtf8(c.projname));
        EXPECT_EQ(text("Custom1"), QString::fromUtf8(c.custom1));
        EXPECT_EQ(text("XMName"), QString::fromUtf8(c.xmname));
        EXPECT_EQ(text("HTCust1"), QString::fromUtf8(c.htcust1));
        EXPECT_EQ(d->mlngObjID, c.objId);
        // Each case's form is cancelled before the next opens.
        d->CancelEdit();
    }
}

} // namespace
