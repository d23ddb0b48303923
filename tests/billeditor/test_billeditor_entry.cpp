// The entry strip under the bill editor's lines (the manual frame, batch numbers and storage positions,
// anti-counterfeit and package codes with their code rows, saved and read back with the bill) and the detail
// tool bar with the cell buttons and the operations on several lines.
#include "BillEditorEnv.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "bills/lines/BarCodes.h"
#include "bills/lines/dlgImpBarCode.h"
#include "core/mdlSettings.h"
#include "core/mdlReg.h"
#include "platform/os/RegistryStore.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlPickers.h"
#include "goods/clsMtl.h"
#include "grid/mdlGridPopup.h"
#include "platform/ui/DialogHub.h"
#include "records/dialog/mdlDocPickers.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolBar>

#include <gtest/gtest.h>

namespace {

using lwtest::BillEditorEnv;

// The global switch of the code rules, put back after each test.
struct AntiCodeMode {
    explicit AntiCodeMode(int mode) : saved(gAnitCodeMode) { gAnitCodeMode = mode; }
    ~AntiCodeMode() { gAnitCodeMode = saved; }
    int saved;
};

QStringList enCodeRows(dlgOrder &d)
{
    lw::ui::FlexGrid &g = *d.grdDetail();
    QStringList rows;
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        rows << g.textMatrix(r, g.colIndex(u"AntiCode")) + QLatin1Char('=') + g.textMatrix(r, g.colIndex(u"Amount"));
    return rows;
}

double enAmount(dlgOrder &d, int line)
{
    return lwtest::bedCell(d, line, QStringLiteral("Amount")).toDouble();
}

// "strip|codes": whether the entry strip and the code grid under the lines would show.
QString enPanes(dlgOrder &d)
{
    const QWidget *strip = d.findChild<QWidget *>(QStringLiteral("frameInputBox"));
    const auto shown = [&d](const QWidget *w) { return w && w->isVisibleTo(&d) ? QStringLiteral("1") : QStringLiteral("0"); };
    return shown(strip) + QLatin1Char('|') + shown(d.grdDetail());
}

// The editor's settings go to a file of the test while it lives.
struct EnOwnSettings {
    QTemporaryDir dir;
    int inIni = gRegInIni;
    QString setKey = gRegSetKey;
    EnOwnSettings()
    {
        gRegInIni = 0;
        gRegSetKey = QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn\\Setting");
        lw::RegistryStore::setFilePath(dir.filePath(QStringLiteral("registry.json")));
    }
    ~EnOwnSettings()
    {
        gRegInIni = inIni;
        gRegSetKey = setKey;
        lw::RegistryStore::setFilePath(QString());
    }
};

} // namespace

TEST(EntryStrip, TheAuxiliaryInputBoxShowsTheStripAndTheCodeGrid)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    EnOwnSettings settings;
    // The user's clicks on an open receipt.
    {
        auto d = env.open(31);
        ASSERT_TRUE(d);
        EXPECT_EQ(enPanes(*d), QStringLiteral("0|0"));
        const struct {
            const char *name;
            const char *box;
            const char *panes;
        } clicks[] = {
            {"codes with the lines, no strip: nothing to scan them into", "chkBarCodeMode", "0|0"},
            {"the strip on: the code grid waits for its own box", "chkShowFZInPut", "1|0"},
            {"codes off", "chkBarCodeMode", "1|0"},
            {"codes on with the strip", "chkBarCodeMode", "1|1"},
            {"the strip off", "chkShowFZInPut", "0|1"},
            {"codes clicked again without the strip", "chkBarCodeMode", "0|0"},
            {"the strip on again", "chkShowFZInPut", "1|0"},
        };
        for (const auto &c : clicks) {
            SCOPED_TRACE(c.name);
            d->OptionBox(QString::fromLatin1(c.box))->click();
            EXPECT_EQ(enPanes(*d), QString::fromLatin1(c.panes));
        }
    }
    // The stored choices lay the window out as it opens.
    const struct {
        const char *name;
        int typeId;
        int strip, codes;
        const char *panes;
    } openings[] = {
        {"neither", 31, 0, 0, "0|0"},
        {"the strip", 31, 1, 0, "1|0"},
        {"codes without the strip", 31, 0, 1, "0|0"},
        {"the strip and codes", 31, 1, 1, "1|1"},
        {"an issue with the strip", 41, 1, 0, "1|0"},
        {"a payment has no goods lines to enter", 71, 1, 1, "0|0"},
    };
    for (const auto &o : openings) {
        SCOPED_TRACE(o.name);
        mdlReg::SetRegSetting(QStringLiteral("dlgOrderShowTMInput%1").arg(o.typeId), o.strip);
        mdlReg::SetRegSetting(QStringLiteral("dlgOrderBarCodeMode%1").arg(o.typeId), o.codes);
        auto d = env.open(o.typeId);
        ASSERT_TRUE(d);
        EXPECT_EQ(enPanes(*d), QString::fromLatin1(o.panes));
    }
}

TEST(EntryStrip, ManualFrameMakesALineAtTheTypedPrice)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    // The strip is there once the user asks for it ("辅助输入").
    d->OptionBox(QStringLiteral("chkShowFZInPut"))->click();
    d->optInputMode_Click(1);
    EXPECT_TRUE(d->txtCLCode()->parentWidget()->isVisibleTo(d.get()));
    EXPECT_FALSE(d->txtBarCode()->parentWidget()->isVisibleTo(d.get()));
    d->txtCLCode()->setText(QStringLiteral("G1"));
    ASSERT_TRUE(d->txtCLCode_Enter());
    EXPECT_FALSE(d->txtPrice()->text().isEmpty());  // the receipt's cost price is offered
    d->txtAmount()->setText(QStringLiteral("３")); // full-width, as a Chinese input method types it
    d->txtPrice()->setText(QStringLiteral("12.5元"));  // the leading number counts
    d->txtAmount_Enter();
    ASSERT_EQ(lwtest::bedLineCount(*d), 1);
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("CLCode")), QStringLiteral("G1"));
    EXPECT_DOUBLE_EQ(enAmount(*d, 0), 3);
    EXPECT_DOUBLE_EQ(lwtest::bedCell(*d, 0, QStringLiteral("Price")).toDouble(), 12.5);
    EXPECT_TRUE(d->txtCLCode()->text().isEmpty());  // ready for the next code
    EXPECT_DOUBLE_EQ(d->CurrentMtl()->Price() * d->CurrentMtl()->Amount(), 37.5);

    // The catalogue opened from the "..." button and left open does not swallow the next manual line.
    {
        const auto saved = mdlControl::Pickers().goods;
        mdlControl::Pickers().goods = [](QWidget *) { return true; };
        d->findChild<QPushButton *>(QStringLiteral("cmdBrow"))->click();
        mdlControl::Pickers().goods = saved;
    }
    d->txtCLCode()->setText(QStringLiteral("G2"));
    ASSERT_TRUE(d->txtCLCode_Enter());
    d->txtAmount()->setText(QStringLiteral("1"));
    d->txtPrice()->setText(QStringLiteral("7"));
    d->txtPrice_Enter();
    ASSERT_EQ(lwtest::bedLineCount(*d), 2) << env.logLines().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(lwtest::bedCell(*d, 1, QStringLiteral("CLCode")), QStringLiteral("G2"));
    EXPECT_DOUBLE_EQ(lwtest::bedCell(*d, 0, QStringLiteral("Price")).toDouble(), 12.5);  // the first line untouched

    // An unknown code with no list to pick from makes nothing.
    d->txtCLCode()->setText(QStringLiteral("NOSUCH"));
    EXPECT_FALSE(d->InsertMtlByInput());
    EXPECT_EQ(lwtest::bedLineCount(*d), 2);
    d->SetChanged(false);
}

TEST(EntryStrip, BatchNumbersAndStoragePositions)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, PiHao, Amount, IOType, EditFlag) "
                                        "Values (700, 'R0', 1, 'G1', '商品G1', '20240101', 5, 1, 0)")));
    AntiCodeMode mode(2);
    auto d = env.open(41);
    ASSERT_TRUE(d);
    struct Scan {
        const char *text;
        bool emptied;    // the box is emptied afterwards
        int lines;       // lines of the bill after the scan
        const char *pos; // the remembered storage position
    } scans[] = {
        {"A0102030405", true, 0, "A010203040"}, // a position keeps its first 10 characters
        {"20240101", true, 1, "A010203040"},    // a batch number makes its stock line
        {"20240101", false, 1, "A010203040"},   // on the bill already: nothing, the box keeps it
        {"123456789", true, 1, "A010203040"},   // a length that means nothing is ignored
        {"99999999", true, 1, "A010203040"},    // a batch nobody booked makes nothing
        {"B01020304", true, 1, "A010203040"},   // nine characters: ignored
        {"B010203040", true, 1, "B010203040"},  // ten: the new position
    };
    for (const Scan &s : scans) {
        SCOPED_TRACE(s.text);
        EXPECT_EQ(d->InsertMtlByCode(QString::fromLatin1(s.text)), s.emptied);
        EXPECT_EQ(lwtest::bedLineCount(*d), s.lines);
        EXPECT_EQ(d->PosCode(), QString::fromLatin1(s.pos));
    }
    ASSERT_EQ(lwtest::bedLineCount(*d), 1);
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("PiHao")), QStringLiteral("20240101"));
    EXPECT_EQ(d->CurrentMtl()->PosCode, QStringLiteral("A010203040"));
    d->SetChanged(false);
}

TEST(EntryStrip, AntiCounterfeitCodesOnAReceiptAreSavedWithTheBill)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_CJB Set BarCode = '6901234567890' Where Code = 'G1'")));
    AntiCodeMode mode(0);
    auto d = env.open(31);
    ASSERT_TRUE(d);
    d->OptionBox(QStringLiteral("chkBarCodeMode"))->setChecked(true);
    // No line yet: a code has no goods to count for.
    EXPECT_TRUE(d->InsertMtlByCode(QStringLiteral("AC000001")));
    EXPECT_TRUE(enCodeRows(*d).isEmpty());
    // The goods bar code makes the line (no units yet); each code adds its units once.
    EXPECT_TRUE(d->InsertMtlByCode(QStringLiteral("6901234567890")));
    ASSERT_EQ(lwtest::bedLineCount(*d), 1);
    EXPECT_DOUBLE_EQ(enAmount(*d, 0), 0);
    struct Scan {
        const char *code;
        double amount;
    } scans[] = {{"AC000001", 48}, {"AC0000022", 144}, {"AC00000301", 156}, {"AC000001", 156}, {"AC1", 156}};
    for (const Scan &s : scans) {
        SCOPED_TRACE(s.code);
        d->InsertMtlByCode(QString::fromLatin1(s.code));
        EXPECT_DOUBLE_EQ(enAmount(*d, 0), s.amount);
    }
    EXPECT_EQ(enCodeRows(*d), (QStringList{QStringLiteral("AC000001=48"), QStringLiteral("AC0000022=96"),
                                           QStringLiteral("AC00000301=12")}));
    lwtest::bedSetHeader(*d, QStringLiteral("Vender"), QStringLiteral("供应商甲"));
    lwtest::bedSetHeader(*d, QStringLiteral("InCK"), QStringLiteral("主仓"));
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    ASSERT_TRUE(d->ProcSaveOrder(false)) << msg.last().text.toStdString() << env.logLines().join(QLatin1Char('\n')).toStdString();
    const QString code = d->Order()->Code;
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJBAnti Where BillCode = ? And CLCode = 'G1'"), {code}).toInt(), 3);

    // Read back with the bill.
    auto again = env.open(31);
    ASSERT_TRUE(again);
    ASSERT_TRUE(again->FindOrder(3));
    EXPECT_EQ(enCodeRows(*again).size(), 3);
    EXPECT_TRUE(again->grdDetail()->isVisibleTo(again.get()));
    // Deleting the goods line takes its codes along: none is saved for a goods the bill no longer has.
    again->grdPage()->setRow(again->grdPage()->fixedRows());
    msg.answer(lw::vbYes);
    ASSERT_TRUE(again->ProcAddDelMtl(4));
    EXPECT_TRUE(enCodeRows(*again).isEmpty());
    again->SetChanged(false);

    // Codes that cannot be read are not deleted by the next save of the bill.
    ASSERT_TRUE(env.exec(QStringLiteral("Alter Table JXC_IOCKCJBAnti Rename To AntiAway")));
    auto unread = env.open(31);
    ASSERT_TRUE(unread);
    ASSERT_TRUE(unread->FindOrder(3));
    EXPECT_TRUE(enCodeRows(*unread).isEmpty());
    ASSERT_TRUE(env.exec(QStringLiteral("Alter Table AntiAway Rename To JXC_IOCKCJBAnti")));
    msg.answer(lw::vbOK);
    ASSERT_TRUE(unread->ProcSaveOrder(false)) << msg.last().text.toStdString();
    EXPECT_EQ(env.value(QStringLiteral("Select Count(*) From JXC_IOCKCJBAnti Where BillCode = ?"), {code}).toInt(), 3);
    unread->SetChanged(false);
}

TEST(EntryStrip, AntiCounterfeitCodesOnAnIssueFindTheirReceipt)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    ASSERT_TRUE(env.exec(QStringLiteral("Update Pub_CJB Set BarCode = '6902' Where Code = 'G2'")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, CLName, BarCode, Amount, IOType, CusText1, EditFlag) "
                                        "Values (710, 'R9', 1, 'G2', '商品G2', '6902', 60, 1, '产地甲', 0)")));
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCKCJBAnti (ID, BillCode, CLCode, BarCode, AntiCode, Amount) "
                                        "Values (1, 'R9', 'G2', '6902', 'AC000009', 48), (2, 'R9', 'G2', '6902', 'AC000100', 12)")));
    AntiCodeMode mode(0);
    auto d = env.open(41);
    ASSERT_TRUE(d);
    d->OptionBox(QStringLiteral("chkBarCodeMode"))->setChecked(true);
    struct Scan {
        const char *code;
        int lines;
        double amount;
    } scans[] = {
        {"AC000009", 1, 48},    // the receipt's goods, 48 units
        {"AC000009", 1, 48},    // the same code again counts nothing
        {"AC00010001", 1, 60},  // ten characters: found without its last two, 12 more
        {"ZZ000009", 1, 60},    // recorded on no receipt: ignored
    };
    for (const Scan &s : scans) {
        SCOPED_TRACE(s.code);
        d->InsertMtlByCode(QString::fromLatin1(s.code));
        ASSERT_EQ(lwtest::bedLineCount(*d), s.lines);
        EXPECT_DOUBLE_EQ(enAmount(*d, 0), s.amount);
    }
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("CLCode")), QStringLiteral("G2"));
    EXPECT_EQ(d->CurrentMtl()->CusText1, QStringLiteral("产地甲"));
    EXPECT_EQ(enCodeRows(*d).size(), 2);
    d->SetChanged(false);
}

TEST(EntryStrip, PackageCodesOnAnIssueCountEachItemOnce)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    AntiCodeMode mode(1);
    auto d = env.open(41);
    ASSERT_TRUE(d);
    d->OptionBox(QStringLiteral("chkBarCodeMode"))->setChecked(true);
    clsMtl goods;
    goods.Code = QStringLiteral("G1");
    goods.name = QStringLiteral("商品G1");
    goods.SetAmount(1);
    ASSERT_TRUE(d->InsertMtl(goods, true));
    struct Scan {
        const char *code;
        double amount; // the line's amount: the units of its code rows
    } scans[] = {
        {"2100000001", 36},   // a case of 36
        {"2100000001", 36},   // the same case again
        {"212345678900", 48}, // a pack of 12
        {"212345678901", 48}, // an item of that pack: already counted
        {"212345678801", 49}, // an item of another pack counts one
        {"21000000", 97},     // eight characters, not starting with 8: 48 more
    };
    for (const Scan &s : scans) {
        SCOPED_TRACE(s.code);
        d->InsertMtlByCode(QString::fromLatin1(s.code));
        EXPECT_DOUBLE_EQ(enAmount(*d, 0), s.amount);
    }
    d->SetChanged(false);
}

namespace {

clsMtl enGoods(const char *code, double amount)
{
    clsMtl m;
    m.Code = QString::fromLatin1(code);
    m.name = QStringLiteral("商品") + m.Code;
    m.CostPrice = 10;
    m.SetAmount(amount);
    return m;
}

// The goods picker of the catalogue, counted instead of shown.
struct GoodsPickerProbe {
    GoodsPickerProbe() : saved(mdlControl::Pickers().goods)
    {
        mdlControl::Pickers().goods = [this](QWidget *) {
            ++opened;
            return true;
        };
    }
    ~GoodsPickerProbe() { mdlControl::Pickers().goods = saved; }
    std::function<bool(QWidget *)> saved;
    int opened = 0;
};

} // namespace

TEST(DetailToolBar, ButtonsAndMenusOnGoodsLines)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    GoodsPickerProbe picker;
    auto d = env.open(31);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->tbrProp());
    EXPECT_TRUE(d->tbrProp()->isVisibleTo(d.get()));
    ASSERT_TRUE(d->InsertMtl(enGoods("G1", 2), true));
    struct Click {
        const char *key;
        int lines;
        int pickerOpened;
    } clicks[] = {{"ADD", 2, 0}, {"delete", 1, 0}, {"Find", 1, 1}, {"edit", 1, 1}};
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbYes);  // the question before deleting
    for (const Click &c : clicks) {
        SCOPED_TRACE(c.key);
        d->grdPage()->setRow(d->grdPage()->rows() - 1);
        d->tbrProp_ButtonClick(QString::fromLatin1(c.key));
        EXPECT_EQ(lwtest::bedLineCount(*d), c.lines);
        EXPECT_EQ(picker.opened, c.pickerOpened);
    }
    // 导入卡号 opens the import window over the editor.
    d->tbrProp_ButtonMenuClick(QStringLiteral("ImpBarCode"));
    ASSERT_TRUE(d->ImpBarCodeWindow());
    EXPECT_TRUE(d->ImpBarCodeWindow()->isVisible());
    d->ImpBarCodeWindow()->close();
    d->SetChanged(false);
}

TEST(DetailToolBar, CellButtonsOfCodeAndPrice)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    GoodsPickerProbe picker;
    const mdlGridEx::PopEditorOpener savedPop = mdlGridEx::PopEditor();
    QString popAnswer;
    mdlGridEx::PopEditor() = [&popAnswer](const mdlGridEx::PopEditorRequest &) -> std::optional<QString> { return popAnswer; };
    dlgOrder::SetPriceRunnerForTests([](clsMtl &line) {
        line.UpdatePrice(20);
        return true;
    });
    auto d = env.open(31);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->InsertMtl(enGoods("G1", 2), true));
    lw::ui::FlexGrid &g = *d->grdPage();
    const int row = g.fixedRows();
    const int code = g.colIndex(u"CLCode");
    const int price = g.colIndex(u"Price");
    EXPECT_EQ(g.colComboList(code), QStringLiteral("..."));

    popAnswer = QStringLiteral("G2");
    d->grdPage_CellButtonClick(row, code);
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("CLCode")), QStringLiteral("G2"));
    EXPECT_DOUBLE_EQ(lwtest::bedCell(*d, 0, QStringLiteral("Amount")).toDouble(), 1);
    popAnswer = QStringLiteral("Find");
    d->grdPage_CellButtonClick(row, code);
    EXPECT_EQ(picker.opened, 1);
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("CLCode")), QStringLiteral("G2"));

    d->grdPage_CellButtonClick(row, price);
    EXPECT_DOUBLE_EQ(lwtest::bedCell(*d, 0, QStringLiteral("Price")).toDouble(), 20);
    EXPECT_DOUBLE_EQ(d->Order()->TotalPrice, 20);

    popAnswer = QString();
    d->grdPage_CellButtonClick(row, code);
    EXPECT_TRUE(lwtest::bedCell(*d, 0, QStringLiteral("CLCode")).isEmpty());  // the empty entry clears the row

    // A stored line's buttons do nothing.
    ASSERT_TRUE(d->InsertMtl(enGoods("G1", 3), true));
    g.rowData(g.rows() - 1).object<clsMtl>()->IsSaved = true;
    popAnswer = QStringLiteral("G2");
    d->grdPage_CellButtonClick(g.rows() - 1, code);
    EXPECT_EQ(lwtest::bedCell(*d, 1, QStringLiteral("CLCode")), QStringLiteral("G1"));
    dlgOrder::SetPriceRunnerForTests(nullptr);
    mdlGridEx::PopEditor() = savedPop;
    d->SetChanged(false);
}

TEST(DetailToolBar, GoodsFromTheCatalogueFillTheEmptyRowOnce)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    lw::ui::FlexGrid &g = *d->grdPage();
    // The user adds an empty row and opens the catalogue from its code button.
    d->tbrProp_ButtonClick(QStringLiteral("add"));
    ASSERT_EQ(lwtest::bedLineCount(*d), 1);
    g.setRow(g.fixedRows());
    const struct {
        const char *name;
        const char *code;
        QStringList codes; // the goods codes of the lines afterwards
    } cases[] = {
        {"the empty row takes the goods, one unit", "G1", {QStringLiteral("G1")}},
        {"the same goods again adds nothing", "G1", {QStringLiteral("G1")}},
        {"other goods go after the current row", "G2", {QStringLiteral("G1"), QStringLiteral("G2")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(mdlDoc::DeliverGoods(d.get(), QString::fromLatin1(c.code)));
        QStringList codes;
        for (int i = 0; i < lwtest::bedLineCount(*d); ++i) {
            codes << lwtest::bedCell(*d, i, QStringLiteral("CLCode"));
            EXPECT_EQ(lwtest::bedCell(*d, i, QStringLiteral("Amount")), QStringLiteral("1"));
        }
        EXPECT_EQ(codes, c.codes);
    }
    EXPECT_DOUBLE_EQ(d->Order()->TotalPrice, 30); // one of each at their cost prices 10 and 20
    d->SetChanged(false);
}

TEST(DetailToolBar, UniqueCodesGoPastARowWithoutGoods)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(31);
    ASSERT_TRUE(d);
    for (const char *code : {"G1", "G2", "G3"})
        ASSERT_TRUE(d->InsertMtl(enGoods(code, 1), true));
    // The middle row loses its goods line, as a row being typed has none yet: the rows after it still get codes.
    lw::ui::FlexGrid &g = *d->grdPage();
    g.setRowData(g.fixedRows() + 1, lw::ui::FlexRowData());
    d->ExecuteLineCommand(15);
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("PiHao")), QStringLiteral("00000001"));
    EXPECT_EQ(lwtest::bedCell(*d, 2, QStringLiteral("PiHao")), QStringLiteral("00000002"));
    d->SetChanged(false);
}

TEST(DetailToolBar, UniqueCodesFollowTheLargestNumberOfOtherBills)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into JXC_IOCK (ID, Code, OrderType, BillDate) Values (900, 'OTHER', 31, '2026-01-05')")));
    const QString line = QStringLiteral("Insert Into JXC_IOCKCJB (ID, BillCode, OrderNo, CLCode, PiHao, Amount, IOType, EditFlag) "
                                        "Values (?, 'OTHER', 1, 'G1', ?, 1, 1, 0)");
    ASSERT_TRUE(env.exec(line, {901, QStringLiteral("00000041")}));
    ASSERT_TRUE(env.exec(line, {902, QStringLiteral("ZZ-9")}));  // no number: not counted
    ASSERT_TRUE(env.exec(line, {903, QStringLiteral("00000007")}));
    auto d = env.open(31);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->InsertMtl(enGoods("G1", 1), true));
    ASSERT_TRUE(d->InsertMtl(enGoods("G2", 1), true));
    d->ExecuteLineCommand(15);
    EXPECT_EQ(lwtest::bedCell(*d, 0, QStringLiteral("PiHao")), QStringLiteral("00000042"));
    EXPECT_EQ(lwtest::bedCell(*d, 1, QStringLiteral("PiHao")), QStringLiteral("00000043"));

    // Pure rule: numbers only, eight digits or more.
    const QStringList texts{QStringLiteral("12"), QStringLiteral("x1"), QString(), QStringLiteral("123456789")};
    int i = 0;
    EXPECT_EQ(mdlBillLines::LargestNumericCode([&]() -> std::optional<QString> {
                  return i < texts.size() ? std::optional<QString>(texts.at(i++)) : std::nullopt;
              }),
              123456789);
    EXPECT_EQ(mdlBillLines::UniqueCodeText(123456789), QStringLiteral("123456789"));
    d->SetChanged(false);
}

TEST(DetailToolBar, BatchDiscountOnTheSelectedLines)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    auto d = env.open(41);
    ASSERT_TRUE(d);
    ASSERT_TRUE(d->InsertMtl(enGoods("G1", 1), true));
    ASSERT_TRUE(d->InsertMtl(enGoods("G2", 1), true));
    lw::ui::FlexGrid &g = *d->grdPage();
    lw::ScriptedMsgBox msg;
    for (int r = g.fixedRows(); r < g.rows(); ++r)
        g.setIsSelected(r, false);
    msg.answer(lw::vbOK);
    EXPECT_FALSE(d->ProcBacthEdit(QStringLiteral("Agio")));
    EXPECT_EQ(msg.last().text, QStringLiteral("请选择要打折的数据行！"));
    g.setIsSelected(g.fixedRows() + 1, true);
    struct Answer {
        const char *text;
        bool changed;
        double agio; // of the second line afterwards
    } answers[] = {{"0", false, 1}, {"八折", false, 1}, {"0.8", true, 0.8}};
    for (const Answer &a : answers) {
        SCOPED_TRACE(a.text);
        msg.answerInput(QString::fromUtf8(a.text));
        EXPECT_EQ(d->ProcBacthEdit(QStringLiteral("Agio")), a.changed);
        EXPECT_DOUBLE_EQ(g.rowData(g.fixedRows() + 1).object<clsMtl>()->Agio(), a.agio);
        EXPECT_DOUBLE_EQ(g.rowData(g.fixedRows()).object<clsMtl>()->Agio(), 1);
    }
    d->SetChanged(false);
}

namespace {

// A required caption ends in "*" and stays readable beside its box: the shipped headers of the payment and
// receipt bills (four-character captions such as 收款账户 and 收款金额) show every caption up to its mark
// to the left of the field's box, which covers the caption's last part of the layout.
TEST(BillEntry, RequiredMarksAreNotHiddenByTheirBoxes)
{
    BillEditorEnv env;
    ASSERT_TRUE(env.ok()) << env.error().toStdString();
    for (const int type : {81, 71}) {
        SCOPED_TRACE(type);
        auto d = env.open(type);
        ASSERT_TRUE(d);
        lwfields::ControlItems *panel = d->CtrlItems();
        ASSERT_NE(panel, nullptr);
        int required = 0;
        for (const auto &caption : panel->captionItems()) {
            auto *label = qobject_cast<QLabel *>(caption->mCtrl());
            if (!label || !label->text().endsWith(QLatin1Char('*')))
                continue;
            ++required;
            SCOPED_TRACE(label->text().toStdString());
            QWidget *box = nullptr;
            for (int i = 1; i <= panel->Count() && !box; ++i)
                if (panel->Item(i)->FieldName.compare(caption->FieldName, Qt::CaseInsensitive) == 0)
                    box = panel->Item(i)->mCtrl();
            ASSERT_NE(box, nullptr);
            EXPECT_GE(label->x(), 0);
            EXPECT_LE(label->x() + label->fontMetrics().horizontalAdvance(label->text()), box->x());
        }
        EXPECT_GE(required, 3);
        d->SetChanged(false);
    }
}

} // namespace
