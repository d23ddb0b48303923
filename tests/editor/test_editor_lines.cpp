// The lines of a record in the editor: line arithmetic per movement kind, the bar-code box, the lines
// stored with the record (strict cell values, refused as a whole), and the asset follow-ups of each
// record type on a small asset fixture.
#include "EditorEnv.h"

#include "fields/ControlItem.h"
#include "fields/FieldEditor.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/dialog/mdlDocPickers.h"
#include "records/editor/EditorLines.h"
#include "records/editor/dlgInputEx.h"
#include "reports/mdlRptPlans.h"
#include "reports/mdlRptStats.h"
#include "core/SystemConv.h"
#include "core/mdlReg.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFocusEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace {

// Saves a picture of the widget into the folder named by LW_SHOT_DIR, and only when that variable
// is set. Without it the call does nothing, so every test runs the same with or without pictures.
void shotOf(QWidget &w, const char *name)
{
    if (const char *dir = std::getenv("LW_SHOT_DIR")) {
        // A fixed size gives the pictures of different runs the same size. processEvents lets the
        // shown widget lay out and paint before grab() copies it.
        w.resize(820, 720);
        w.show();
        QApplication::processEvents();
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
        // The widget is hidden again so the steps after the picture find it as they left it.
        w.hide();
    }
}

// ComputeLine needs no database, so this is a plain test without the fixture. In all six cases
// diff is the first input less the second, sumP the second times the third, and sumPrice the first
// times the third: for "stock-take short", 8 against 10 at 5 gives -2, 50 and 40. Only in, out,
// sumP1 and sumP2 follow the kind. The shortfall of 2 goes out worth 2 * 5 = 10, the excess of 2
// comes in worth 10, and grid type 6026 gives no kind, leaving all four at 0.
TEST(LineArithmetic, QuantitiesAndValuesPerMovementKind)
{
    struct Case {
        const char *name;
        int gridType;
        double e, a, p;
        lweditor::LineQuantities expect;
    } cases[] = {
        {"stock-take short", 5036, 8, 10, 5, {-2, 0, 2, 50, 40, 0, 10}},
        {"stock-take over", 5036, 12, 10, 5, {2, 2, 0, 50, 60, 10, 0}},
        {"issue", 6027, 3, 4, 100, {-1, 0, 3, 400, 300, 0, 300}},
        {"return", 6073, 2, 2, 7.5, {0, 2, 0, 15, 15, 15, 0}},
        {"direct take into use", 6038, 3, 3, 2, {0, 3, 3, 6, 6, 6, 6}},
        {"no movement kind", 6026, 3, 1, 2, {2, 0, 0, 2, 6, 0, 0}},
    };
    for (const Case &c : cases) {
        // Names the failing case in the output, since all six run in one test.
        SCOPED_TRACE(c.name);
        // The grid type alone picks the movement kind. Each of the seven compared fields is
        // checked, so a kind that fills the wrong side fails.
        const lweditor::LineQuantities q = lweditor::ComputeLine(lweditor::MovementKind(c.gridType), c.e, c.a, c.p);
        EXPECT_DOUBLE_EQ(q.diff, c.expect.diff);
        EXPECT_DOUBLE_EQ(q.in, c.expect.in);
        EXPECT_DOUBLE_EQ(q.out, c.expect.out);
        EXPECT_DOUBLE_EQ(q.sumP, c.expect.sumP);
        EXPECT_DOUBLE_EQ(q.sumPrice, c.expect.sumPrice);
        EXPECT_DOUBLE_EQ(q.sumP1, c.expect.sumP1);
        EXPECT_DOUBLE_EQ(q.sumP2, c.expect.sumP2);
    }
}

// The cases show how ParseBarCodeEntries reads the box. Text is split into lines, and each line
// into a code and an optional amount after a comma. An empty box still yields one entry with an
// empty code, a line without a comma gets amount 1, and a trailing line break adds no entry. An
// amount that does not read as a number, including an empty one after the comma, fails with its
// 1-based line in badLine; the entries of earlier lines stay, so the bad second line leaves "A:1".
TEST(BarCodeBox, LinesCodesAndQuantities)
{
    struct Case {
        const char *text;
        bool ok;
        int badLine;
        const char *entries; // "code:amount;..."
    } cases[] = {
        {"", true, 0, ":1"},
        {"6900000001", true, 0, "6900000001:1"},
        {"6900000001,3", true, 0, "6900000001:3"},
        {"A\r\nB,2.5\r\n", true, 0, "A:1;B:2.5"},
        {"A,abc", false, 1, ""},
        {"A\r\nB,1x\r\nC", false, 2, "A:1"},
        {"A,", false, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<lweditor::BarCodeEntry> out;
        // bad starts at 0, so a successful parse must leave it at 0 whether or not the parser
        // writes it.
        int bad = 0;
        EXPECT_EQ(lweditor::ParseBarCodeEntries(QString::fromLatin1(c.text), out, &bad), c.ok);
        EXPECT_EQ(bad, c.badLine);
        QStringList got;
        for (const auto &e : out)
            got << e.code + QLatin1Char(':') + lweditor::NumberText(e.amount);
        EXPECT_EQ(got.join(QLatin1Char(';')), QString::fromLatin1(c.entries));
    }
}

// Every test of this fixture starts from three asset cards, ids 1 to 3, with bar codes B1 to B3.
// Card 2 holds 3 units in state 待报废; the others hold one unit each in good order, all in the same
// department and group. SetUp also installs a quantity-recalculation hook that only appends
// "asset/gridType" to recalculated and reports success, so a test can see which assets a save
// handed on.
class EditorLines : public ::testing::Test {
protected:
    void SetUp() override
    {
        // ASSERT in SetUp stops the test before its body when the environment or the insert fails.
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(env.acct.exec(QStringLiteral(
            "Insert Into EquipMent (ID, Code, Name, BarCode, UseState, BGMan, UseDepartMent, Amount, AmountKC, Price, GroupID) Values "
            "(1, 'ZC01', '车床', 'B1', '完好', '张三', '一部', 1, 1, 100, 5), "
            "(2, 'ZC02', '铣床', 'B2', '待报废', '李四', '一部', 3, 3, 200, 5), "
            "(3, 'ZC03', '钻床', 'B3', '完好', '赵六', '一部', 1, 1, 300, 5)")));
        mdlRpt::SetAssetQuantityRecalc([this](int asset, int gridType, QString *) {
            recalculated << QStringLiteral("%1/%2").arg(asset).arg(gridType);
            return true;
        });
    }
    // firstRow joins the first row's columns with '|', as expectations such as "完好|完成" show. cols
    // is pasted into the statement text and only ever receives the literal column lists written in
    // these tests.
    QString asset(int id, const char *cols)
    {
        return env.acct.firstRow(QStringLiteral("Select %1 From EquipMent Where ID=?").arg(QString::fromLatin1(cols)), {id});
    }
    // An editor of a shipped record type, opened to add, its lines grid given the columns `keys`.
    std::unique_ptr<dlgInputEx> editor(int gridType, const QString &table, const QStringList &keys = {})
    {
        // ID= -1 matches no row, so the editor starts on an empty recordset, as for a new record.
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From %1 Where ID= -1 Order By ID").arg(table));
        auto d = std::make_unique<dlgInputEx>();
        // No parent recordset or detail text is given here, so the tests that need the record's
        // asset set mlngObjID themselves.
        d->Init(2, gridType, 0, nullptr, rs, QString(), nullptr, QString(), 0);
        d->Open();
        // With keys, the shipped layout is replaced: column 0 and row 0 become the fixed header,
        // one keyed column per key follows, and no data row remains. addLine then fills exactly
        // these columns in the order of keys.
        if (!keys.isEmpty()) {
            d->grdPage->setCols(int(keys.size()) + 1);
            d->grdPage->setFixedCols(1);
            d->grdPage->setRows(1);
            d->grdPage->setFixedRows(1);
            for (int c = 0; c < keys.size(); ++c)
                d->grdPage->setColKey(c + 1, keys[c]);
        }
        return d;
    }
    void addLine(dlgInputEx &d, const QStringList &cells)
    {
        // The new row goes after the last one, so lines keep the order they are added in. Cells
        // start at column 1, past the fixed column, and columns beyond the given cells stay empty.
        const int r = d.grdPage->rows();
        d.grdPage->setRows(r + 1);
        for (int c = 0; c < cells.size(); ++c)
            d.grdPage->setTextMatrix(r, c + 1, cells[c]);
    }
    void setText(dlgInputEx &d, const char *name, const QString &text)
    {
        // An ASSERT in this helper only returns from the helper. The test goes on but is marked
        // failed, and the message names the missing field.
        lwfields::ControlItem *i = d.mCtrlItems->GetItem(QString::fromLatin1(name));
        ASSERT_NE(i, nullptr) << name;
        i->SetText(text);
    }

    lwtest::EditorEnv env;
    // Collects every hook call made during one test, in call order.
    QStringList recalculated;
};

// The first block opens the record as from an asset's page, with card 1 as parent and its code and
// name as the detail text. The loop then uses editors without a parent and gives the asset through
// mlngObjID. The inspection part gives its lines grid keys of its own.
TEST_F(EditorLines, MaintenanceAndInspectionStateOfTheAsset)
{
    struct Case {
        const char *name;
        int asset;
        const char *state;
        const char *expect; // UseState|WXState
    } cases[] = {
        {"in repair: good order becomes being repaired", 1, "在修", "正在维修或检验|在修"},
        {"in repair: another state is kept", 2, "在修", "待报废|在修"},
        {"finished: back in good order", 2, "完成", "完好|完成"},
    };
    {
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_WX Where ID= -1 Order By ID"));
        auto parent = gDbAdo->OpenRs(QStringLiteral("Select * From EquipMent Where ID=1"));
        dlgInputEx d;
        d.Init(2, 6003, 1, nullptr, rs, QStringLiteral("ZC01 车床"), parent, QStringLiteral("EquipMent"), 0);
        ASSERT_TRUE(d.Open());
        setText(d, "WXState", QStringLiteral("在修"));
        // isVisibleTo is used because the dialog is never shown: it asks whether the detail box
        // would be visible once the dialog is.
        EXPECT_TRUE(d.txtDetail->isVisibleTo(&d));
        EXPECT_EQ(d.txtDetail->text(), QStringLiteral("ZC01 车床"));
        EXPECT_TRUE(d.grdPage->colIndex(u"CLCode") >= 0); // its goods lines
        // A spare part comes in through the bar-code box by its goods code.
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, CostPrice, SalePrice) Values (9801, 'PJ-01', '主轴轴承', 80, 95)")));
        d.txtBarCode->setText(QStringLiteral("PJ-01"));
        d.InsertByBarCode();
        // fixedRows() is the first data row. The new line takes its name from the goods row just
        // inserted.
        EXPECT_EQ(d.grdPage->textMatrix(d.grdPage->fixedRows(), d.grdPage->colIndex(u"CLName")), QStringLiteral("主轴轴承"));
        shotOf(d, "editor-maintenance.png");
    }
    // Each case writes the record's state onto a card through CalcProp. 在修 turns a card in good
    // order into 正在维修或检验 but keeps card 2's 待报废, and 完成 gives 完好 back. WXState receives the
    // record's state in all three. The cases share card 2, so the third starts from the 在修 the
    // second left on it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = editor(6003, QStringLiteral("Equip_WX"));
        // Without a parent, the asset comes only from this id.
        d->mlngObjID = c.asset;
        setText(*d, "WXState", QString::fromUtf8(c.state));
        QString why;
        // On failure CalcProp leaves its reason in why, which the assertion prints.
        ASSERT_TRUE(d->CalcProp(&why)) << why.toStdString();
        EXPECT_EQ(asset(c.asset, "UseState, WXState"), QString::fromUtf8(c.expect));
    }
    // Inspection: each inspected asset gets the record's state and its line's certificate and result, texts
    // stored as typed.
    auto d = editor(6022, QStringLiteral("Equip_JYJLM"), {QStringLiteral("ObjID"), QStringLiteral("ZSCode"), QStringLiteral("JYResult")});
    // The certificate text holds a quote and a '#', and card 3 must show it unchanged. The card
    // also takes the record's state and the line's result, with UseState 正在维修或检验.
    setText(*d, "JYState", QStringLiteral("在检"));
    addLine(*d, {QStringLiteral("3"), QStringLiteral("Z#1'x"), QStringLiteral("合格")});
    QString why;
    ASSERT_TRUE(d->CalcProp(&why)) << why.toStdString();
    EXPECT_EQ(asset(3, "UseState, JYState, JYZSCode, JYResult"), QStringLiteral("正在维修或检验|在检|Z#1'x|合格"));
}

TEST_F(EditorLines, TransferWithAndWithoutANewKeeper)
{
    struct Case {
        const char *name;
        const char *state;
        bool keeperField;
        const char *expect1; // BGMan|UseDepartMent|DBState of asset 1
    } cases[] = {
        {"completed", "已完成", true, "王五|二部|已完成"},
        {"completed, screen without a new keeper: the keeper is cleared", "已完成", false, "|二部|已完成"},
        {"not completed: only the state", "进行中", true, "张三|一部|进行中"},
    };
    // Card 1 is reset before each case. The record names department 二部 and a new keeper. Only 已完成
    // moves both onto the card. When the screen has no new-keeper field, a completed transfer
    // leaves the keeper empty. Any other state is copied alone.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Update EquipMent Set BGMan='张三', UseDepartMent='一部', DBState='' Where ID=1")));
        auto d = editor(6053, QStringLiteral("Equip_DBM"), {QStringLiteral("ObjID")});
        setText(*d, "NewDepartMent", QStringLiteral("二部"));
        setText(*d, "NewBGMan", QStringLiteral("王五"));
        setText(*d, "DBState", QString::fromUtf8(c.state));
        if (!c.keeperField) {
            // Removing the item by its Key takes the field off the screen, as on a layout without
            // a new-keeper box.
            ASSERT_TRUE(d->mCtrlItems->Remove(d->mCtrlItems->GetItem(QStringLiteral("NewBGMan"))->Key));
        }
        addLine(*d, {QStringLiteral("1")});
        // The line "x" holds no asset id. CalcProp must still succeed, and card 3, on no line,
        // keeps its keeper, department and empty state.
        addLine(*d, {QStringLiteral("x")}); // names no asset: passed over
        QString why;
        ASSERT_TRUE(d->CalcProp(&why)) << why.toStdString();
        EXPECT_EQ(asset(1, "BGMan, UseDepartMent, DBState"), QString::fromUtf8(c.expect1));
        EXPECT_EQ(asset(3, "BGMan, UseDepartMent, DBState"), QStringLiteral("赵六|一部|")); // not listed
    }
}

// The transfer's state is chosen from the shipped list of transfer states: one of its entries must be the word
// the save compares to hand the assets over ("已完成"), else no transfer the user records ever moves an asset.
TEST_F(EditorLines, TheShippedTransferStatesOfferTheOneThatMovesTheAssets)
{
    // This first editor only reads the offered list. It is released before the loop so its dialog
    // does not stay open beside the ones the cases create.
    auto probe = editor(6053, QStringLiteral("Equip_DBM"), {QStringLiteral("ObjID")});
    lwfields::ControlItem *stateItem = probe->mCtrlItems->GetItem(QStringLiteral("DBState"));
    ASSERT_TRUE(stateItem && stateItem->cmbBox()) << "the shipped transfer screen chooses its state from a list";
    // The box fills its list when it takes the focus, as when the user clicks or tabs into it.
    const auto focus = [](QComboBox *box) {
        QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
        QApplication::sendEvent(box, &in);
    };
    focus(stateItem->cmbBox());
    QStringList offered;
    // Blank and whitespace-only entries are left out, so only real states are tried.
    for (int i = 0; i < stateItem->cmbBox()->count(); ++i)
        if (!stateItem->cmbBox()->itemText(i).trimmed().isEmpty())
            offered << stateItem->cmbBox()->itemText(i).trimmed();
    probe.reset();
    EXPECT_TRUE(offered.contains(QStringLiteral("已完成"))) << offered.join(QLatin1Char(',')).toStdString();
    QStringList moving;
    // Each offered state is saved by a fresh editor on a reset card 1. A state counts as moving
    // when the card's department reads 二部 afterwards.
    for (const QString &state : offered) {
        SCOPED_TRACE(state.toStdString());
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Update EquipMent Set BGMan='张三', UseDepartMent='一部', DBState='' Where ID=1")));
        auto d = editor(6053, QStringLiteral("Equip_DBM"), {QStringLiteral("ObjID")});
        setText(*d, "NewDepartMent", QStringLiteral("二部"));
        setText(*d, "NewBGMan", QStringLiteral("王五"));
        QComboBox *box = d->mCtrlItems->GetItem(QStringLiteral("DBState"))->cmbBox();
        focus(box);
        // The state is chosen by its index in the filled list rather than typed, so the save reads
        // the list's own text.
        box->setCurrentIndex(box->findText(state));  // picked from the list, as the user does
        addLine(*d, {QStringLiteral("1")});
        QString why;
        ASSERT_TRUE(d->CalcProp(&why)) << why.toStdString();
        if (asset(1, "UseDepartMent") == QStringLiteral("二部"))
            moving << state;
    }
    // Exactly one offered state may move the assets, and it must be 已完成. The failure prints the
    // whole offered list.
    EXPECT_EQ(moving, QStringList{QStringLiteral("已完成")}) << offered.join(QLatin1Char(',')).toStdString();
}

TEST_F(EditorLines, ScrappingWithTheRemovalQuestion)
{
    // One scrapping row of card 1 exists for all cases. Both it and the card are reset at the
    // start of each case.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_BF (ID, ObjID, Code) Values (1, 1, 'ZC01')")));
    // The '@' in the expectations is replaced by this yyyy-MM-dd text, the day the save stamps.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    struct Case {
        const char *name;
        bool remove;
        int answer;         // 0: not asked
        const char *card;   // DelReason|UseState|DelDate of the card, "<no row>" when removed
        const char *copy;   // the same of its scrapping row
    } cases[] = {
        {"no removal: card and scrapping row marked", false, 0, "老化|待报废|@", "老化|待报废|@"},
        {"removal cancelled: card and scrapping row as they were", true, lw::vbCancel, "|完好|", "||"},
        {"removal: the card goes, its scrapping row keeps it", true, lw::vbOK, "<no row>", "老化|待报废|@"},
    };
    // With the removal box unchecked no question is asked, and both rows get reason 老化, state 待报废
    // and today's date. With it checked one question is shown. Cancel leaves both rows as reset,
    // and OK deletes the card while its scrapping row keeps the marks.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a card in good order and an unmarked scrapping row.
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Update EquipMent Set DelReason='', UseState='完好', DelDate=Null Where ID=1")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Update Equip_BF Set DelReason='', UseState='', DelDate=Null Where ObjID=1")));
        auto d = editor(6074, QStringLiteral("Equip_BFM"), {QStringLiteral("ObjID"), QStringLiteral("Code"), QStringLiteral("UseState"),
                                                            QStringLiteral("DelReason")});
        ASSERT_NE(d->mCtrlItems->GetItem(QStringLiteral("DelFlag")), nullptr) << "the shipped screen's removal box";
        d->mCtrlItems->GetItem(QStringLiteral("DelFlag"))->chkBox()->setChecked(c.remove);
        addLine(*d, {QStringLiteral("1"), QStringLiteral("ZC01"), QStringLiteral("完好"), QStringLiteral("老化")});
        // The scripted answers take the place of the user's clicks, and msg.count() tells how many
        // boxes were shown.
        lw::ScriptedMsgBox msg;
        if (c.answer)
            msg.answer(c.answer);
        QString why;
        ASSERT_TRUE(d->CalcProp(&why)) << why.toStdString();
        // Exactly one question when an answer was scripted, none otherwise.
        EXPECT_EQ(msg.count(), c.answer ? 1 : 0);
        // Coalesce turns NULL into an empty field and substr keeps only the day of DelDate. A
        // cleared date thus compares as empty, and a stamped one as the bare day.
        const QString cols = QStringLiteral("Coalesce(DelReason, ''), Coalesce(UseState, ''), Coalesce(substr(DelDate, 1, 10), '')");
        EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select %1 From Equip_BF Where ObjID=1").arg(cols)),
                  QString::fromUtf8(c.copy).replace(QLatin1Char('@'), today));
        // The card is read with the same column list. cols is ASCII, so toLatin1 keeps it as it
        // is. The deleted card of the third case reads "<no row>".
        EXPECT_EQ(asset(1, cols.toLatin1().constData()), QString::fromUtf8(c.card).replace(QLatin1Char('@'), today));
    }
}

TEST_F(EditorLines, IssueRecordTakesAssetsByBarCodeAndSavesAsOneUnit)
{
    lw::ScriptedMsgBox msg;
    // No keys are given, so the shipped issue layout with its own ObjID and AmountEx columns is
    // used.
    auto d = editor(6027, QStringLiteral("Equip_IOM"));
    ASSERT_TRUE(d->grdPage->colIndex(u"ObjID") >= 0) << "the shipped lines layout";
    setText(*d, "DepartMent", QStringLiteral("一部"));
    setText(*d, "EmpMan", QStringLiteral("张三"));
    setText(*d, "ZCIOType", QStringLiteral("出库"));
    // No line yet: refused with the asset message.
    msg.answer(lw::vbOK);
    EXPECT_FALSE(d->ProcSave(false));
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("还未引用资产")));
    // Bar codes: an asset once, a second scan sets its quantity; a code of no asset adds nothing.
    d->txtBarCode->setText(QStringLiteral("B1\r\nB2,2\r\nNOPE\r\nB2,3"));
    ASSERT_TRUE(d->InsertSBByBarCode());
    EXPECT_TRUE(d->txtBarCode->text().isEmpty());
    ASSERT_EQ(d->grdPage->rows() - d->grdPage->fixedRows(), 2);
    const int objCol = d->grdPage->colIndex(u"ObjID"), exCol = d->grdPage->colIndex(u"AmountEx");
    QStringList lines;
    for (int r = d->grdPage->fixedRows(); r < d->grdPage->rows(); ++r)
        lines << d->grdPage->textMatrix(r, objCol) + QLatin1Char(':') + d->grdPage->textMatrix(r, exCol);
    // Sorting keeps the check independent of the order the grid holds its lines in.
    lines.sort();
    EXPECT_EQ(lines.join(QLatin1Char(',')), QStringLiteral("1:1,2:3"));
    shotOf(*d, "editor-issue-two-assets.png");
    // An unreadable quantity keeps the box's text and the lines before it.
    msg.answer(lw::vbOK);
    d->txtBarCode->setText(QStringLiteral("B3,x"));
    EXPECT_FALSE(d->InsertSBByBarCode());
    EXPECT_EQ(d->txtBarCode->text(), QStringLiteral("B3,x"));
    // A cell that is no number refuses the whole save: neither the record nor a line is written.
    const int bad = d->grdPage->fixedRows();
    const QString kept = d->grdPage->textMatrix(bad, exCol);
    // "1,2,3" is refused as a whole rather than read as its leading 1. The save shows 不是有效的数字, and
    // because nothing is written, no recalculation reaches the hook either.
    d->grdPage->setTextMatrix(bad, exCol, QStringLiteral("1,2,3"));
    msg.answer(lw::vbOK);
    EXPECT_FALSE(d->ProcSave(false));
    EXPECT_TRUE(msg.last().text.contains(QStringLiteral("不是有效的数字"))) << msg.last().text.toStdString();
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From Equip_IOM")), QStringLiteral("0"));
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From Equip_IOD")), QStringLiteral("0"));
    EXPECT_TRUE(recalculated.isEmpty());
    // With the old quantity back, the same editor saves: one header and its lines under mlngID,
    // with AmountEx stored as reals 1.0 and 3.0.
    d->grdPage->setTextMatrix(bad, exCol, kept);
    ASSERT_TRUE(d->ProcSave(false)) << msg.last().text.toStdString();
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From Equip_IOM")), QStringLiteral("1"));
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Group_Concat(ObjID || ':' || AmountEx) From (Select * From Equip_IOD Where PID=? Order By ObjID)"),
                             {d->mlngID}),
              QStringLiteral("1:1.0,2:3.0"));
    recalculated.sort();
    // Only the successful save reaches the hook, with grid type 0. There is one entry per asset,
    // although card 2 was scanned twice.
    EXPECT_EQ(recalculated.join(QLatin1Char(',')), QStringLiteral("1/0,2/0")); // each asset once
}

} // namespace

namespace {

// The boundaries: one day overdue is 2, due today 3, tomorrow 4, 2 up to 30 days 5, and 31 days on
// 6.
TEST(PlanStates, ByDaysLeft)
{
    const struct {
        qint64 days;
        int state;
    } cases[] = {{-1, 2}, {0, 3}, {1, 4}, {2, 5}, {30, 5}, {31, 6}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.days);
        EXPECT_EQ(mdlRpt::PlanStateByDays(c.days), c.state);
    }
}

// Each case leaves only plan 7 of card 1, last done 2024-01-01 and due 2024-02-01, and records it
// done on the case's date. A date plan (kind 0) in state 5 moves DateL to that date and DateN on
// by its period, held at the month's last day: 2025-01-31 plus a month is 2025-02-28, and
// 2024-02-29 plus a year is 2025-02-28. Thirty hours from 08:00 give 14:00 the next day. State 0
// and kind 1 keep the inserted dates.
TEST_F(EditorLines, PlansMoveOnAcrossMonthEnds)
{
    struct Case {
        const char *name;
        int kind, state;
        double period;
        const char *unit;
        const char *done;
        const char *expect; // DateL|DateN after
    } cases[] = {
        {"a month from the 31st", 0, 5, 1, "月", "2025-01-31", "2025-01-31 00:00:00|2025-02-28 00:00:00"},
        {"a year from the 29th of February", 0, 5, 1, "年", "2024-02-29", "2024-02-29 00:00:00|2025-02-28 00:00:00"},
        {"ten days", 0, 5, 10, "日", "2025-12-25", "2025-12-25 00:00:00|2026-01-04 00:00:00"},
        {"hours move the time", 0, 5, 30, "小时", "2025-03-01 08:00:00", "2025-03-01 08:00:00|2025-03-02 14:00:00"},
        {"an ended plan is not moved", 0, 0, 1, "月", "2025-01-31", "2024-01-01 00:00:00|2024-02-01 00:00:00"},
        {"a running-time plan keeps its dates", 1, 5, 100, "小时", "2025-01-31", "2024-01-01 00:00:00|2024-02-01 00:00:00"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Equip_WXJH")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_WXJH (ID, ObjID, JHType, JHState, Period, PeriodUnit, DateL, DateN) "
                                                 "Values (7, 1, ?, ?, ?, ?, '2024-01-01 00:00:00', '2024-02-01 00:00:00')"),
                                  {c.kind, c.state, c.period, QString::fromUtf8(c.unit)}));
        QString why;
        // dateFromText gives an optional. The literal dates of the cases all parse, so it is
        // dereferenced directly.
        ASSERT_TRUE(mdlRpt::UpdatJHAllByID(QStringLiteral("Equip_WXJH"), *lwconv::dateFromText(QString::fromLatin1(c.done)), 7, &why))
            << why.toStdString();
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select DateL, DateN From Equip_WXJH Where ID=7"));
        ASSERT_TRUE(rs && !rs->IsEOF());
        auto when = [&rs](const char *col) {
            const auto d = lwconv::dateFromText(rs->Text(QString::fromLatin1(col)));
            return d ? d->toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QStringLiteral("<none>");
        };
        EXPECT_EQ(when("DateL") + QLatin1Char('|') + when("DateN"), QString::fromUtf8(c.expect));
    }
    // A maintenance record that carried the plan out moves it on from its end date; one of no plan moves none.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Update Equip_WXJH Set JHType=0, JHState=5, Period=1, PeriodUnit='月', DateN='2024-02-01'")));
    // Plan 0 links the record to no plan and must leave DateN at 2024-02-01. Plan 7 is moved on
    // from the record's end date 2025-01-31 to 2025-02-28, the same month-end hold as in the
    // cases.
    for (int plan : {0, 7}) {
        SCOPED_TRACE(plan);
        auto d = editor(6003, QStringLiteral("Equip_WX"));
        d->mlngObjID = 1;
        d->SetRelID(plan);
        setText(*d, "WXState", QStringLiteral("完成"));
        d->mCtrlItems->GetItem(QStringLiteral("WXEndDate"))->SetValue(QDate(2025, 1, 31));
        QString why;
        ASSERT_TRUE(d->CalcProp(&why)) << why.toStdString();
        EXPECT_EQ(env.acct.value(QStringLiteral("Select substr(DateN, 1, 10) From Equip_WXJH Where ID=7")),
                  plan ? QStringLiteral("2025-02-28") : QStringLiteral("2024-02-01"));
    }
}

// Plan 4 of card 3 repeats every 6 months. The record's date 2025-08-31 becomes the card's last
// inspection, and six months on, held at February's end, gives 2026-02-28 as the next one. The
// period is written as number and unit together, "6月", and the card reads 完好 afterwards.
TEST_F(EditorLines, InspectionCopiesThePlanDatesOntoTheAsset)
{
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_JYJH (ID, ObjID, JHType, JHState, Period, PeriodUnit, DateL, DateN) "
                                             "Values (4, 3, 0, 5, 6, '月', '2024-01-01', '2024-07-01')")));
    auto d = editor(6022, QStringLiteral("Equip_JYJLM"), {QStringLiteral("ObjID"), QStringLiteral("RelID"), QStringLiteral("ZSCode"),
                                                          QStringLiteral("JYResult")});
    setText(*d, "JYState", QStringLiteral("合格"));
    setText(*d, "JYDate", QStringLiteral("2025-08-31"));
    // The RelID cell ties this line to plan 4.
    addLine(*d, {QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("Z9"), QStringLiteral("合格")});
    QString why;
    ASSERT_TRUE(d->CalcProp(&why)) << why.toStdString();
    EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select substr(JYDateL, 1, 10), substr(JYDateN, 1, 10), JYPeriod, UseState "
                                               "From EquipMent Where ID=3")),
              QStringLiteral("2025-08-31|2026-02-28|6月|完好"));
}

} // namespace

namespace {

// Both records stamped late on 31 January count for January, so yzhours for January is 8 + 4.5 =
// 12.5 and February has only the 2 hours of 1 February. The repair from 30 to 31 January gives
// January 2 days of xclydays. ljyzhours for January is 14.5, the sum 8 + 4.5 + 2 of all three
// records.
TEST_F(EditorLines, MonthlyFiguresCountRecordsStampedLateOnTheLastDay)
{
    // Running records of asset 1: two late on 31 January, one on 1 February.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_YX (ID, ObjID, Period, DateL, DateN) Values "
                                             "(1, 1, 8, '2025-01-31 23:30:00', '2025-01-31 23:30:00'), "
                                             "(2, 1, 4.5, '2025-01-31 18:00:00', '2025-01-31 18:00:00'), "
                                             "(3, 1, 2, '2025-02-01 00:00:00', '2025-02-01 00:00:00')")));
    // A repair from 30 January to the afternoon of 31 January, and routine maintenance (not counted).
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, WXType, WXDate, WXEndDate) Values "
                                             "(1, 1, '维修', '2025-01-30 09:00:00', '2025-01-31 16:00:00'), "
                                             "(2, 1, '保养', '2025-01-10', '2025-01-12')")));
    // The key is matched in either case, as XCLYDays for February shows next to xclydays for
    // January.
    struct Case {
        const char *key;
        int month;
        double value;
    } cases[] = {
        {"yzhours", 1, 12.5}, {"yzhours", 2, 2}, {"xclydays", 1, 2}, {"XCLYDays", 2, 1}, {"whdays", 1, 20}, {"ljyzhours", 1, 14.5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1/%2").arg(QString::fromLatin1(c.key)).arg(c.month).toStdString());
        QString why;
        // An empty optional means failure, with the reason in why. Each call also stores its
        // figure in the rows read after the loop.
        const std::optional<double> v = mdlRpt::CalcEquipTJ(QString::fromLatin1(c.key), 1, 2025, c.month, 0, &why);
        ASSERT_TRUE(v) << why.toStdString();
        EXPECT_DOUBLE_EQ(*v, c.value);
    }
    // Stored with the month's row, its quarter and its year.
    EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select YZHours, XCLYDays, WHDays, ZDDays, TJSeason, TJDate From Equip_TJD Where ObjID=1 And TJMonth=1")),
              QStringLiteral("12.5|2|20|22|1|2025-01-01"));
    // The quarter row adds its months: 12.5 + 2 = 14.5 hours, split by month into YZHours1 and
    // YZHours2, and 2 + 1 = 3 days of XCLYDays.
    EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select YZHours, YZHours1, YZHours2, XCLYDays, WHDays1 From Equip_TJS Where ObjID=1 And TJSeason=1")),
              QStringLiteral("14.5|12.5|2|3|20"));
    EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select YZHours, YZHours1 From Equip_TJY Where ObjID=1 And TJYear=2025")),
              QStringLiteral("14|14.5")); // the year's total rounded, halves to even
    // Only January and February were computed, so card 1 has exactly two month rows.
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From Equip_TJD Where ObjID=1")), QStringLiteral("2"));
    // Only the figures' names reach a statement.
    QString why;
    // A key carrying statement text is refused with a reason, and card 1 still reads ZC01
    // afterwards.
    EXPECT_FALSE(mdlRpt::CalcEquipTJ(QStringLiteral("WHDays=0; Drop Table EquipMent; --"), 1, 2025, 1, 0, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(asset(1, "Code"), QStringLiteral("ZC01"));
}

} // namespace

namespace {

// The cases run in order on the same five records without a reset, so each expectation starts from
// the marks the case before left.
TEST_F(EditorLines, RoutineMaintenanceMarksTheRunningRecordsOfItsDay)
{
    // Record 2 is in the last minute of 5 March and record 3 at the very start of 6 March. Record
    // 4 carries an earlier mark WX9, and record 5 belongs to card 2.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_YX (ID, ObjID, DateL, BY1, BY2) Values "
                                             "(1, 1, '2025-03-05 08:00:00', '', ''), (2, 1, '2025-03-05 23:59:30', '', ''), "
                                             "(3, 1, '2025-03-06 00:00:00', '', ''), (4, 1, '2025-03-01 10:00:00', 'WX9', ''), "
                                             "(5, 2, '2025-03-05 09:00:00', '', '')")));
    // Mode 1 reads this maintenance record: bill WX7 of kind 二保 on 6 March.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, BillCode, BYType, WXDate) Values (1, 1, 'WX7', '二保', '2025-03-06 10:00:00')")));
    struct Case {
        const char *name;
        int mode;
        const char *bill, *kind, *day;
        const char *expect; // BY1/BY2 of records 1..5
    } cases[] = {
        {"first level on its day, earlier mark of the bill cleared", 0, "WX9", "一保", "2025-03-05", "WX9/,WX9/,/,/,/"},
        {"any other kind only clears", 0, "WX9", "", "2025-03-05", "/,/,/,/,/"},
        {"from the asset's maintenance record of the day", 1, "", "", "2025-03-06", "/,/,/WX7,/,/"},
    };
    // Mode 0 with kind 一保 writes the bill into BY1 of card 1's records of 5 March, records 1 and 2
    // but not the midnight record 3, after clearing the bill's earlier mark on record 4. Another
    // kind only clears. Mode 1 takes the bill of the card's maintenance record of the day, WX7,
    // into BY2 of record 3. Record 5 of card 2 is never marked.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        ASSERT_TRUE(mdlRpt::UpdateEquipYXBY(c.mode, 1, QString::fromLatin1(c.bill), QString::fromUtf8(c.kind),
                                            QDate::fromString(QString::fromLatin1(c.day), Qt::ISODate), &why))
            << why.toStdString();
        // Empty marks concatenate to "/", so "WX9/" is a BY1 mark and "/WX7" a BY2 mark.
        EXPECT_EQ(env.acct.value(QStringLiteral("Select Group_Concat(BY1 || '/' || BY2) From (Select * From Equip_YX Order By ID)")),
                  QString::fromLatin1(c.expect));
    }
}

} // namespace

namespace {

// The four numbers after the value appear in the messages as registered 10, in 7, out 5 and stock
// 2, and each limit follows from them. An in record allows 10 - 7 = 3, a direct take into use 10 -
// 5 = 5, and an out record the stock of 2. A value at its limit is accepted, one above it returns
// the warning naming the limit, and an empty kind is never checked.
TEST(LineQuantityLimits, WarningsNameTheLimit)
{
    struct Case {
        const char *kind;
        double v;
        const char *warning; // empty: accepted
    } cases[] = {
        {"入库", 3, ""},
        {"入库", 4, "已入库7本次入库不能大于 (3)"},
        {"直接领用", 6, "资产登记是10已经出库 5,本次直接领用不能大于 (5)"},
        {"直接领用", 5, ""},
        {"出库", 2, ""},
        {"出库", 2.5, "库存只有2本次出库不能大于 (2)"},
        {"", 99, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(lweditor::CheckLineQuantity(QString::fromUtf8(c.kind), c.v, 10, 7, 5, 2), QString::fromUtf8(c.warning));
    }
}

// Card 2 holds 3 in stock. Scanning B2 alone proposes 3, "B2,4" is refused with the stock warning
// and leaves the line at 3, and "B2,2" then sets it to 2.
TEST_F(EditorLines, ScannedQuantityAboveTheStockIsRefused)
{
    lw::ScriptedMsgBox msg;
    auto d = editor(6027, QStringLiteral("Equip_IOM"));
    setText(*d, "ZCIOType", QStringLiteral("出库"));
    d->txtBarCode->setText(QStringLiteral("B2"));
    ASSERT_TRUE(d->InsertSBByBarCode());
    const int ex = d->grdPage->colIndex(u"AmountEx"), r = d->grdPage->fixedRows();
    EXPECT_EQ(d->grdPage->textMatrix(r, ex), QStringLiteral("3")); // the stock proposed
    msg.answer(lw::vbOK);
    d->txtBarCode->setText(QStringLiteral("B2,4"));
    // The return value is not asserted here. The message and the unchanged cell show the refusal.
    d->InsertSBByBarCode();
    EXPECT_EQ(msg.last().text, QStringLiteral("库存只有3本次出库不能大于 (3)"));
    EXPECT_EQ(d->grdPage->textMatrix(r, ex), QStringLiteral("3"));
    d->txtBarCode->setText(QStringLiteral("B2,2"));
    ASSERT_TRUE(d->InsertSBByBarCode());
    EXPECT_EQ(d->grdPage->textMatrix(r, ex), QStringLiteral("2"));
}

TEST_F(EditorLines, ReturnLinesWithoutAStateKeepTheAssetsState)
{
    // Both assets were issued (a return needs an issue).
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_IOM (ID, Code, ZCIOType) Values (90, 'SC90', '出库')")));
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_IOD (ID, PID, ObjID, AmountEx) Values (91, 90, 1, 1), (92, 90, 2, 1)")));
    auto d = editor(6073, QStringLiteral("Equip_IOM"), {QStringLiteral("ObjID"), QStringLiteral("IOState")});
    addLine(*d, {QStringLiteral("1"), QStringLiteral("损坏")});
    addLine(*d, {QStringLiteral("2"), QString()});
    QString why;
    ASSERT_TRUE(d->CalcProp(&why)) << why.toStdString();
    EXPECT_EQ(asset(1, "UseState, ProjName, Address"), QStringLiteral("损坏|基地|基地"));
    EXPECT_EQ(asset(2, "UseState, ProjName, Address"), QStringLiteral("待报废|基地|基地"));
}

} // namespace

namespace {

TEST_F(EditorLines, AFailingAssetFollowUpRollsBackTheRecordAndItsLines)
{
    // This hook writes a reason for every asset but reports failure only for asset 2. The save
    // then shows 保存失败，本次录入未写入： followed by that reason, stores no header and no line, and sets
    // mRet to 2. Both lines stay in the grid for another try. The next fixture test's SetUp
    // installs the recording hook again.
    mdlRpt::SetAssetQuantityRecalc([](int asset, int, QString *why) {
        *why = QStringLiteral("资产%1数量重算失败").arg(asset);
        return asset != 2;
    });
    lw::ScriptedMsgBox msg;
    auto d = editor(6027, QStringLiteral("Equip_IOM"));
    setText(*d, "DepartMent", QStringLiteral("一部"));
    setText(*d, "EmpMan", QStringLiteral("张三"));
    setText(*d, "ZCIOType", QStringLiteral("出库"));
    d->txtBarCode->setText(QStringLiteral("B1\r\nB2"));
    // Both cards are taken from the box as in the issue test, with one unit each.
    ASSERT_TRUE(d->InsertSBByBarCode());
    msg.answer(lw::vbOK);
    EXPECT_FALSE(d->ProcSave(false));
    EXPECT_EQ(msg.last().text, QStringLiteral("保存失败，本次录入未写入：资产2数量重算失败"));
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From Equip_IOM")), QStringLiteral("0"));
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From Equip_IOD")), QStringLiteral("0"));
    EXPECT_EQ(d->mRet, 2);
    EXPECT_EQ(d->grdPage->rows() - d->grdPage->fixedRows(), 2); // the input stays
}

} // namespace

namespace {

TEST_F(EditorLines, PickerChoicesReachTheirField)
{
    auto d = editor(6003, QStringLiteral("Equip_WX"));
    // The editor gains a text field AuthManList for the cases. mstrCurField names the field a
    // picker's choice goes to.
    d->mCtrlItems->AddCtrl(lwfields::kKindText, QStringLiteral("AuthManList"), QStringLiteral("审核人"), 0, 0, 1000, 300);
    // The cases run in order on the same field. A list field collects names separated by commas
    // and adds a name that is part of one already listed. It leaves the list unchanged for a name
    // listed as a whole. ReqMan just takes the text.
    struct Case {
        const char *field;
        const char *code, *text;
        qint64 id;
        const char *expect; // text of the field afterwards
    } cases[] = {
        {"AuthManList", "", "张三丰", 0, "张三丰"},
        {"AuthManList", "", "张三", 0, "张三丰,张三"}, // a shorter name inside a listed one is still added
        {"AuthManList", "", "张三", 0, "张三丰,张三"}, // never twice
        {"ReqMan", "", "李四", 0, "李四"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        d->mstrCurField = QString::fromLatin1(c.field);
        d->SetControlText(QString::fromLatin1(c.code), QString::fromUtf8(c.text), c.id);
        EXPECT_EQ(d->mCtrlItems->GetItem(QString::fromLatin1(c.field))->Text(), QString::fromUtf8(c.expect));
    }
    // The record's object: its id, its row and its details.
    d->mstrCurField = QStringLiteral("objid");
    d->SetControlText(QStringLiteral("ZC03"), QStringLiteral("钻床"), 3);
    EXPECT_EQ(d->mlngObjID, 3);
    EXPECT_EQ(d->txtDetail->property("Tag").toString(), QStringLiteral("3"));
    EXPECT_EQ(d->txtDetail->text(), QStringLiteral("ZC03 钻床"));
    ASSERT_TRUE(d->mRsParent && !d->mRsParent->IsEOF());
    EXPECT_EQ(d->mRsParent->Text(QStringLiteral("Code")), QStringLiteral("ZC03"));
    // No field: the chosen asset becomes a line (once).
    auto issue = editor(6027, QStringLiteral("Equip_IOM"));
    // With no current field the choice adds the asset as a line. The second identical choice adds
    // none.
    issue->mstrCurField.clear();
    issue->SetControlText(QStringLiteral("ZC01"), QStringLiteral("车床"), 1);
    issue->SetControlText(QStringLiteral("ZC01"), QStringLiteral("车床"), 1);
    EXPECT_EQ(issue->grdPage->rows() - issue->grdPage->fixedRows(), 1);
}

} // namespace

namespace {

// The lines page's print button prints
// the grid's selected records as the voucher of the editor's kind (checks first, nothing written on a stop).
TEST_F(EditorLines, ThePrintButtonOfTheLinesPrintsTheSelectionAsAVoucher)
{
    // The global permission state is saved here and put back after the cases.
    const auto savedPerm = mdlSystem::gPermLoadState;
    mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;   // no rights row: printing is allowed
    lw::ScriptedMsgBox msg;
    auto d = editor(6027, QStringLiteral("Equip_IOM"), {QStringLiteral("ID"), QStringLiteral("AuthStatus")});
    auto *print = d->findChild<QToolButton *>(QStringLiteral("Print"));
    ASSERT_NE(print, nullptr);
    addLine(*d, {QStringLiteral("1"), QStringLiteral("办理审结")});
    addLine(*d, {QStringLiteral("2"), QStringLiteral("审批中")});
    d->grdPage->setRow(1);
    d->grdPage->setRowSel(2);
    struct Case {
        int kind;
        std::vector<int> answers;   // the confirmation, then the message that stops
        const char *stop;
    };
    const Case cases[] = {
        {5102, {lw::vbOK, lw::vbOK}, "还未通过最后审批，暂时不能打印！"},
        {5102, {lw::vbCancel}, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        // The voucher kind is set directly, so both cases print as kind 5102.
        d->mlngGridTypeC = c.kind;
        const int before = msg.count();
        for (int a : c.answers)
            msg.answer(a);
        print->click();
        // Counting from before the click checks that exactly the scripted boxes were shown, no
        // more and no fewer.
        ASSERT_EQ(msg.count(), before + int(c.answers.size()));
        if (c.stop) {
            EXPECT_EQ(msg.last().text, QString::fromUtf8(c.stop));
        }
        EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From Equip_LSM")), QStringLiteral("0"));
    }
    mdlSystem::gPermLoadState = savedPerm;
}

// The template list of the editor offers the type's template rows; a choice is remembered per type, so the
// device's accessory voucher comes back the next time its editor opens.
TEST_F(EditorLines, TheTemplateListOffersTheTypesTemplatesAndKeepsTheChoice)
{
    // The remembered choice of type 6002 is reset before and after the test, so no earlier run
    // affects this one and this one leaves no choice behind.
    mdlReg::SetRegSetting(QStringLiteral("dlgInputExcmbFile6002"), -1);
    auto d = editor(6002, QStringLiteral("EquipMent"));
    auto *files = d->findChild<QComboBox *>(QStringLiteral("cmbFile"));
    ASSERT_NE(files, nullptr);
    QStringList items;
    for (int i = 0; i < files->count(); ++i)
        items << files->itemText(i);
    EXPECT_EQ(items, (QStringList{QStringLiteral("设备"), QStringLiteral("附属资产凭证")}));
    EXPECT_EQ(d->mstrRptFileName, QStringLiteral("设备"));
    EXPECT_EQ(d->mlngGridTypeC, 6094);   // the device lists its accessories, printed as vouchers of their own kind
    files->setCurrentIndex(1);
    // setCurrentIndex emits neither activated nor textActivated, Qt's signals for a user's pick,
    // so both are emitted here as a click would emit them.
    emit files->activated(1);
    emit files->textActivated(files->itemText(1));
    EXPECT_EQ(d->mstrRptFileName, QStringLiteral("附属资产凭证"));
    // The first editor is closed before the reopen, so the second one reads the choice the first
    // stored.
    d.reset();
    auto again = editor(6002, QStringLiteral("EquipMent"));
    EXPECT_EQ(again->mstrRptFileName, QStringLiteral("附属资产凭证"));
    // A type without template rows keeps its own template as the only entry.
    auto other = editor(6027, QStringLiteral("Equip_IOM"));
    auto *otherFiles = other->findChild<QComboBox *>(QStringLiteral("cmbFile"));
    ASSERT_NE(otherFiles, nullptr);
    // A type without template rows shows its own template name as the current entry.
    EXPECT_EQ(otherFiles->currentText(), other->mstrRptFileName);
    mdlReg::SetRegSetting(QStringLiteral("dlgInputExcmbFile6002"), -1);
}

} // namespace

namespace {

// An issue as the user enters it: the bar code "code,quantity" puts that quantity on the line (or, above the
// stock, adds nothing); a line of no quantity, or one the stock does not cover (any more), stops the save
// with a message naming it, so neither the line is stored nor its card moved.
TEST_F(EditorLines, AnIssueLineOfNoQuantityIsNeverSaved)
{
    // Card 4 holds 5 of its 30 units in stock. Card 5 came in 2 and went out 2, leaving 0.
    ASSERT_TRUE(env.acct.exec(QStringLiteral(
        "Insert Into EquipMent (ID, Code, Name, BarCode, UseState, UseDepartMent, Address, Amount, AmountIn, AmountOut, AmountKC, Price) "
        "Values (4, 'ZC04', '灭火器', '6900000223', '完好', '后勤部', '仓库', 30, 30, 0, 5, 180), "
        "(5, 'ZC05', '梯子', '6900000224', '完好', '后勤部', '仓库', 2, 2, 2, 0, 90)")));
    struct Case {
        const char *name;
        const char *box;       // the bar-code entry
        bool taken;            // the box accepted it (and was emptied)
        const char *cell;      // typed into the line's quantity afterwards (nullptr: left)
        bool stillOpen;        // the typed quantity is still in the cell's editor when the user saves
        const char *meanwhile; // run before the save (nullptr: nothing)
        const char *message;   // what the save (or the entry) says; empty: saved without a message
        const char *lines;     // the stored lines "ObjID:AmountEx"
        const char *card;      // UseState|Address of the card afterwards
    } cases[] = {
        {"code and quantity: the line takes the quantity", "6900000223,3", true, nullptr, false, nullptr, "", "4:3.0", "出库|一部"},
        {"a quantity above the stock adds no line", "6900000223,6", false, nullptr, false, nullptr, "库存只有5本次出库不能大于 (5)", "", "完好|仓库"},
        {"a line left at 0", "6900000223", true, "0", false, nullptr, "明细第1行【ZC04 灭火器】的数量为0，不能保存", "", "完好|仓库"},
        {"a card without stock is proposed 0 and not saved", "6900000224", true, nullptr, false, nullptr, "明细第1行【ZC05 梯子】的数量为0", "",
         "完好|仓库"},
        {"the stock fell below the line before the save", "6900000223,3", true, nullptr, false, "Update EquipMent Set AmountKC=2 Where ID=4",
         "明细第1行【ZC04 灭火器】库存只有2本次出库不能大于 (2)，不能保存", "", "完好|仓库"},
        {"saved while a refused quantity is still typed in the cell", "6900000223,3", true, "50", true, nullptr,
         "库存只有5本次出库不能大于 (5)", "", "完好|仓库"},
    };
    // Each case clears both issue tables and puts card 4 back in the warehouse, in good order,
    // with 5 in stock.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Equip_IOD")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Equip_IOM")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Update EquipMent Set UseState='完好', Address='仓库', AmountKC=5 Where ID=4")));
        lw::ScriptedMsgBox msg;
        auto d = editor(6027, QStringLiteral("Equip_IOM"));
        setText(*d, "DepartMent", QStringLiteral("一部"));
        setText(*d, "EmpMan", QStringLiteral("张三"));
        setText(*d, "ZCIOType", QStringLiteral("出库"));
        // When the box is expected to refuse the entry, its warning needs an answer before the
        // call.
        if (!c.taken)
            msg.answer(lw::vbOK);
        d->txtBarCode->setText(QString::fromUtf8(c.box));
        EXPECT_EQ(d->InsertSBByBarCode(), c.taken);
        EXPECT_EQ(d->txtBarCode->text().isEmpty(), c.taken);
        const int ex = d->grdPage->colIndex(u"AmountEx");
        // With stillOpen the quantity is typed into the cell's open editor and left there, so the
        // save has to take the editor's text rather than the stored cell. Otherwise the quantity
        // is written straight into the cell.
        if (c.cell && c.stillOpen) {
            d->grdPage->select(d->grdPage->fixedRows(), ex);
            d->grdPage->editCell();
            ASSERT_TRUE(d->grdPage->isEditing());
            d->grdPage->setEditText(QString::fromUtf8(c.cell));
        } else if (c.cell) {
            d->grdPage->setTextMatrix(d->grdPage->fixedRows(), ex, QString::fromUtf8(c.cell));
        }
        // This runs between entry and save, so the save checks the stock as it is then, not as it
        // was proposed.
        if (c.meanwhile) {
            ASSERT_TRUE(env.acct.exec(QString::fromUtf8(c.meanwhile)));
        }
        if (c.taken) {
            ASSERT_EQ(d->grdPage->rows() - d->grdPage->fixedRows(), 1);
            // A case saves only when it expects no message. A refused save shows one box, answered
            // OK.
            const bool saves = !*c.message;
            if (!saves)
                msg.answer(lw::vbOK);
            EXPECT_EQ(d->ProcSave(false), saves) << (msg.count() ? msg.last().text.toStdString() : std::string());
        } else {
            // A refused entry leaves the grid without a data row.
            EXPECT_EQ(d->grdPage->rows(), d->grdPage->fixedRows());
        }
        if (*c.message) {
            ASSERT_GT(msg.count(), 0);
            // startsWith is used because a text may go on past the part the case names.
            EXPECT_TRUE(msg.last().text.startsWith(QString::fromUtf8(c.message))) << msg.last().text.toStdString();
        } else {
            EXPECT_EQ(msg.count(), 0) << (msg.count() ? msg.last().text.toStdString() : std::string());
        }
        // A header is stored exactly when a line is. A successful save also moves card 4 to 出库 at
        // the issuing department 一部.
        EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From Equip_IOM")), QString::number(*c.lines ? 1 : 0));
        EXPECT_EQ(env.acct.value(QStringLiteral("Select Coalesce(Group_Concat(ObjID || ':' || AmountEx), '') From Equip_IOD")),
                  QString::fromUtf8(c.lines));
        EXPECT_EQ(asset(4, "UseState, Address"), QString::fromUtf8(c.card));
    }
}

// A card registered whole and never moved through an in or out record has no stock by those records: an issue
// (and a project issue) of it proposes the card's quantity, and the save takes it out; a card that came in and
// went out again has nothing left to propose.
TEST_F(EditorLines, AnIssueOfACardNeverMovedProposesItsQuantity)
{
    // Card 6 has 3 registered and nothing in, out or in stock. Card 7 came in 3 and went out 3.
    ASSERT_TRUE(env.acct.exec(QStringLiteral(
        "Insert Into EquipMent (ID, Code, Name, BarCode, UseState, UseDepartMent, Address, Amount, AmountIn, AmountOut, AmountKC, Price) "
        "Values (6, 'ZC06', '叉车', '6900000226', '完好', '后勤部', '仓库', 3, 0, 0, 0, 500), "
        "(7, 'ZC07', '推车', '6900000227', '完好', '后勤部', '仓库', 3, 3, 3, 0, 50)")));
    const struct {
        const char *name;
        int gridType;
        const char *box;
        const char *proposed;  // the quantity on the line
        bool saved;
        const char *lines;     // the stored lines "ObjID:AmountEx"
    } cases[] = {
        {"issue of a card never moved", 6027, "6900000226", "3", true, "6:3.0"},
        {"project issue of a card never moved", 6038, "6900000226", "3", true, "6:3.0"},
        {"a card that came in and went out has none left", 6027, "6900000227", "0", false, ""},
    };
    // Card 6 is proposed its registered 3 in the issue and in the project issue alike, and the
    // save stores 3. Card 7 is proposed 0, and its save is refused after one box.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Equip_IOD")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Equip_IOM")));
        lw::ScriptedMsgBox msg;
        auto d = editor(c.gridType, QStringLiteral("Equip_IOM"));
        setText(*d, "DepartMent", QStringLiteral("一部"));
        setText(*d, "EmpMan", QStringLiteral("张三"));
        setText(*d, "ZCIOType", QStringLiteral("出库"));
        d->txtBarCode->setText(QString::fromLatin1(c.box));
        ASSERT_TRUE(d->InsertSBByBarCode());
        ASSERT_EQ(d->grdPage->rows() - d->grdPage->fixedRows(), 1);
        EXPECT_EQ(d->grdPage->textMatrix(d->grdPage->fixedRows(), d->grdPage->colIndex(u"AmountEx")), QString::fromLatin1(c.proposed));
        if (!c.saved)
            msg.answer(lw::vbOK);
        EXPECT_EQ(d->ProcSave(false), c.saved) << (msg.count() ? msg.last().text.toStdString() : std::string());
        EXPECT_EQ(env.acct.value(QStringLiteral("Select Coalesce(Group_Concat(ObjID || ':' || AmountEx), '') From Equip_IOD")),
                  QString::fromLatin1(c.lines));
    }
}

// A transfer takes its assets from the asset picker ("引用", and "插入" opens it too: its lines cannot be
// typed), stores each line's asset code, name and quantity, shows them again when reopened, and the asset
// lists the transfer on its tab of transfers.
TEST_F(EditorLines, ATransferStoresCompleteLinesAndShowsOnTheAssetsTab)
{
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Update EquipMent Set UseDepartMent='一部', DBState='' Where ID In (1, 2)")));
    QStringList opened;
    // The picker runner is replaced so that opening the picker only records the member names of
    // its setup calls, joined by spaces, instead of running a picker.
    mdlDoc::SetPickerRunnerForTests([&opened](const QList<lwcore::SetupCall> &calls, QWidget *) {
        QStringList parts;
        for (const lwcore::SetupCall &call : calls)
            parts << call.member;
        opened << parts.join(QLatin1Char(' '));
    });
    lw::ScriptedMsgBox msg;
    auto d = editor(6053, QStringLiteral("Equip_DBM"));
    // The Sel button of the property toolbar is the lines' picker, which must be shown for a
    // transfer.
    QToolButton *sel = d->tbrProp->findChild<QToolButton *>(QStringLiteral("Sel"));
    ASSERT_NE(sel, nullptr);
    EXPECT_FALSE(sel->isHidden()) << "the transfer's lines have their picker";
    // The popup command run here must open the picker exactly once and add no row, since a
    // transfer's lines cannot be typed.
    d->RunPopupCommand(1124);
    EXPECT_EQ(opened.size(), 1) << "插入 opens the asset picker";
    EXPECT_EQ(d->grdPage->rows(), d->grdPage->fixedRows()) << "and adds no empty row";
    mdlDoc::SetPickerRunnerForTests({});
    setText(*d, "NewDepartMent", QStringLiteral("二部"));
    setText(*d, "NewBGMan", QStringLiteral("王五"));
    setText(*d, "DBState", QStringLiteral("已完成"));
    // What the picker hands back, as it does for each chosen asset.
    d->mstrCurField.clear();
    d->SetControlText(QStringLiteral("ZC01"), QStringLiteral("车床"), 1);
    d->SetControlText(QStringLiteral("ZC02"), QStringLiteral("铣床"), 2);
    ASSERT_EQ(d->grdPage->rows() - d->grdPage->fixedRows(), 2);
    ASSERT_TRUE(d->ProcSave(false)) << (msg.count() ? msg.last().text.toStdString() : std::string());
    const QString id = QString::number(d->mlngID);
    // Each line stores the card's code, its name and its quantity, so card 2's 3 units give
    // AmountEx 3.0.
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Group_Concat(ObjID || ':' || Code || ':' || Name || ':' || AmountEx) From "
                                            "(Select * From Equip_DBD Where PID=? Order By ObjID)"),
                             {d->mlngID}),
              QStringLiteral("1:ZC01:车床:1.0,2:ZC02:铣床:3.0"));
    // The completed transfer moved card 1 to 二部 with the record's state.
    EXPECT_EQ(asset(1, "UseDepartMent, DBState"), QStringLiteral("二部|已完成"));
    // Reopened: the lines show their assets.
    {
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From Equip_DBM Where ID=?"), {d->mlngID});
        dlgInputEx again;
        // The saved row is opened again. Each shown line's ObjCode and ObjName are read, sorted,
        // and compared.
        again.Init(3, 6053, 0, nullptr, rs, QString(), nullptr, QString(), 0);
        again.Open();
        QStringList shown;
        for (int r = again.grdPage->fixedRows(); r < again.grdPage->rows(); ++r)
            shown << again.grdPage->textMatrix(r, again.grdPage->colIndex(u"ObjCode")) + QLatin1Char(' ')
                         + again.grdPage->textMatrix(r, again.grdPage->colIndex(u"ObjName"));
        shown.sort();
        EXPECT_EQ(shown.join(QLatin1Char(',')), QStringLiteral("ZC01 车床,ZC02 铣床"));
    }
    // The asset browser's tab of transfers, as shipped, lists the transfer of the asset.
    auto def = env.cfg->OpenRs(QStringLiteral("Select TableName, ViewName, GridType From TabPropInfo Where SoftID=35 And TabCaption='调拨记录'"));
    ASSERT_TRUE(def && !def->IsEOF()) << "the asset's tabs have one of its transfers";
    // Read as the browser's tab reads its rows: from the tab's view, else its table, by the asset.
    const QString source = def->Text(QStringLiteral("ViewName")).isEmpty() ? def->Text(QStringLiteral("TableName"))
                                                                           : def->Text(QStringLiteral("ViewName"));
    auto rows = gDbAdo->OpenRsParams(QStringLiteral("Select * From %1 Where ObjID=?").arg(source), {1});
    ASSERT_TRUE(rows && !rows->IsEOF()) << gDbAdo->GetLastError().toStdString();
    const QString bill = env.acct.value(QStringLiteral("Select Code From Equip_DBM Where ID=?"), {d->mlngID});
    EXPECT_FALSE(bill.isEmpty());
    // AmountEx passes through leadingNumber and NumberText, so a stored 1.0 compares as "1".
    // BillCode must equal the saved record's own Code.
    EXPECT_EQ(QStringList({rows->Text(QStringLiteral("BillCode")), rows->Text(QStringLiteral("NewDepartMent")),
                           rows->Text(QStringLiteral("DBState")), lweditor::NumberText(lwconv::leadingNumber(rows->Text(QStringLiteral("AmountEx"))))})
                  .join(QLatin1Char('|')),
              bill + QStringLiteral("|二部|已完成|1"));
    // PID links the tab's row to the saved transfer.
    EXPECT_EQ(rows->Text(QStringLiteral("PID")), id);
    // The tab's columns are the layout's.
    for (const char *key : {"BillCode", "BillDate", "OldDepartMent", "NewDepartMent", "NewBGMan", "DBState", "AmountEx"})
        EXPECT_EQ(env.cfg->OpenRsParams(QStringLiteral("Select Count(*) From GridDisp Where GridType=? And Key=?"),
                                        {def->Text(QStringLiteral("GridType")).toInt(), QString::fromLatin1(key)})
                      ->Fields(0)
                      .Text(),
                  QStringLiteral("1"))
            << key;
}

} // namespace
