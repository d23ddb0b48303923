// The interface texts against an offscreen form with every item kind: the switches that gate the two
// passes, the rows the record pass makes (once), the default titles, the first row that wins, the marks
// of the debug mode, and quotes in codes and keys.
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "core/mdlRegLan.h"
#include "core/mdlSettings.h"
#include "bills/finder/dlgFindOrder.h"
#include "exchange/dlgImpData.h"
#include "exchange/dlgReCode.h"
#include "hospitality/RegisterHospitality.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/printing/dlgCellFormat.h"
#include "startup/dlgSysSet.h"

#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QToolBar>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

class InterfaceTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = m_dir.copyFromBuildData(QStringLiteral("bmLan.sys"));
        gDbLan = std::make_shared<Quarrydb11>();
        gDbLan->SetDbType(0);
        gDbLan->SetDataSource(path);
        ASSERT_TRUE(gDbLan->OpenDb()) << gDbLan->GetLastError().toStdString();
    }
    void TearDown() override
    {
        gDbLan.reset();
        switches(0, 0, 0);
    }
    static void switches(int kind, int debug, int mul)
    {
        gLanKind = kind;
        gLanDebug = debug;
        gLanMul = mul;
    }
    QString rows(const QString &sql)
    {
        QStringList out;
        auto rs = gDbLan->OpenRsParams(sql, {});
        while (rs && !rs->IsEOF()) {
            QStringList cells;
            for (int i = 0; i < rs->FieldCount(); ++i)
                cells << rs->Fields(i).Value().toString();
            out << cells.join(QLatin1Char('|'));
            rs->MoveNext();
        }
        return out.join(QLatin1Char('\n'));
    }
    int count(const char *table) { return rows(QStringLiteral("Select Count(*) From %1").arg(QLatin1String(table))).toInt(); }
    void exec(const QString &sql, const QVariantList &params = {}) { ASSERT_TRUE(gDbLan->ExecParams(sql, params)); }

    lwtest::TempDataDir m_dir;
};

// A form with a label, a check box, a button, a frame, a control array (two labels of one name), a control
// without a name and an edit box (neither has a text item).
struct SampleForm {
    QWidget form;
    QLabel *code, *arrayA, *arrayB, *unnamed;
    QCheckBox *check;
    QPushButton *ok;
    QGroupBox *frame;
    SampleForm()
    {
        form.setObjectName(QStringLiteral("frmMain"));
        form.setWindowTitle(QStringLiteral("主窗口"));
        auto *layout = new QVBoxLayout(&form);
        code = new QLabel(QStringLiteral("编码"), &form);
        code->setObjectName(QStringLiteral("lblCode"));
        check = new QCheckBox(QStringLiteral("审核"), &form);
        check->setObjectName(QStringLiteral("chkAudit"));
        ok = new QPushButton(QStringLiteral("确定"), &form);
        ok->setObjectName(QStringLiteral("cmdOK"));
        frame = new QGroupBox(QStringLiteral("条件"), &form);
        frame->setObjectName(QStringLiteral("lblframeParentCond"));
        arrayA = new QLabel(QStringLiteral("甲"), frame);
        arrayA->setObjectName(QStringLiteral("lblPart"));
        arrayB = new QLabel(QStringLiteral("乙"), frame);
        arrayB->setObjectName(QStringLiteral("lblPart"));
        unnamed = new QLabel(QStringLiteral("无名"), &form);
        for (QWidget *w : {static_cast<QWidget *>(code), static_cast<QWidget *>(check), static_cast<QWidget *>(ok),
                           static_cast<QWidget *>(frame), static_cast<QWidget *>(unnamed)})
            layout->addWidget(w);
    }
};

TEST_F(InterfaceTexts, TheSwitchesGateBothPasses)
{
    struct Case {
        const char *name;
        int kind, debug, mul;
        int listRows;     // FrmList rows after the opening
        const char *title; // the form's caption after it
    } cases[] = {
        {"all off", 0, 0, 0, 0, "主窗口"},
        {"LanKind 0, the others on", 0, 1, 1, 0, "主窗口"},
        {"apply only, never recorded", 1, 0, 1, 0, "主窗口"},
        {"record only", 1, 1, 0, 1, "主窗口"},
        {"record and apply: the default titles at once", 1, 1, 1, 1, "Main"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        exec(QStringLiteral("Delete From FrmList"));
        exec(QStringLiteral("Delete From FrmDetail"));
        switches(c.kind, c.debug, c.mul);
        SampleForm f;
        mdlReg::RunFormLan(&f.form, QStringLiteral("frmMain"), f.form.windowTitle());
        EXPECT_EQ(count("FrmList"), c.listRows);
        EXPECT_EQ(f.form.windowTitle(), QString::fromUtf8(c.title));
    }
}

TEST_F(InterfaceTexts, TheRecordPassMakesEachRowOnceWithItsDefaultTitle)
{
    switches(1, 1, 0);
    for (int opening = 0; opening < 2; ++opening) {
        SampleForm f;
        mdlReg::RunFormLan(&f.form, QStringLiteral("frmMain"), QStringLiteral("主窗口"));
    }
    EXPECT_EQ(rows(QStringLiteral("Select ID, OrderNo, Code, Name From FrmList")).toStdString(), "1|1|frmMain|主窗口");
    EXPECT_EQ(rows(QStringLiteral("Select ObjID, Code, Name, Caption, Title From FrmDetail Order By ID")).toStdString(),
              "1|frmMain|主窗口|主窗口|Main\n"
              "1|lblCode|编码|编码|Code\n"
              "1|chkAudit|审核|审核|Audit\n"
              "1|cmdOK|确定|确定|OK\n"
              "1|lblframeParentCond|条件|条件|Cond\n"
              "1|lblPart|甲|甲|Part");
}

TEST_F(InterfaceTexts, TheApplyPassShowsTheStoredTitles)
{
    exec(QStringLiteral("Insert Into FrmList (ID, OrderNo, Code, Name) Values (4, 4, 'frmMain', 'x')"));
    exec(QStringLiteral("Insert Into FrmDetail (ID, ObjID, Code, Title) Values (1, 4, 'lblCode', '代码'), "
                        "(2, 4, 'lblPart', '部件'), (3, 4, 'cmdOK', NULL), (4, 4, 'lblCode', '后一行'), "
                        "(5, 4, 'chkAudit', '')"));
    switches(1, 0, 1);
    SampleForm f;
    mdlReg::RunFormLan(&f.form, QStringLiteral("frmMain"), QString());
    EXPECT_EQ(f.code->text(), QStringLiteral("代码"));  // the first of two rows with the code wins
    EXPECT_EQ(f.arrayA->text(), QStringLiteral("部件")); // a control array shares its row
    EXPECT_EQ(f.arrayB->text(), QStringLiteral("部件"));
    EXPECT_EQ(f.ok->text(), QString());                 // a null Title shows an empty text
    EXPECT_EQ(f.check->text(), QString());
    EXPECT_EQ(f.frame->title(), QStringLiteral("条件")); // no row: the designed text stays
    EXPECT_EQ(f.form.windowTitle(), QStringLiteral("主窗口"));
    EXPECT_EQ(count("FrmDetail"), 5); // the apply pass writes nothing
}

TEST_F(InterfaceTexts, ControlKindsTheirKeysAndTheDebugMarks)
{
    switches(1, 1, 1);
    // command bars: a menu bar with a pop-up, and its second control at position 3
    QMenuBar menuBar;
    QMenu *file = menuBar.addMenu(QStringLiteral("文件"));
    menuBar.actions().first()->setProperty("lwId", 1001);
    QAction *open = file->addAction(QStringLiteral("打开"));
    open->setProperty("lwId", 1002);
    QAction *sep = menuBar.addSeparator();
    Q_UNUSED(sep);
    QAction *help = menuBar.addAction(QStringLiteral("帮助"));
    help->setProperty("lwId", 1078);
    QAction *extra = menuBar.addAction(QStringLiteral("新建"));
    extra->setProperty("lwId", 1078);
    mdlReg::RunFormLan(&menuBar, QStringLiteral("CommandBars"), QStringLiteral("菜单"));
    EXPECT_EQ(rows(QStringLiteral("Select Code, Title From FrmDetail Order By ID")).toStdString(),
              "10011|10011文件\n1002|1002打开\n10782|10782帮助\n10783|10783新建");
    EXPECT_EQ(extra->text(), QStringLiteral("10783新建[10783]"));
    EXPECT_EQ(open->text(), QStringLiteral("1002打开")); // pop-up entries carry no mark

    // a keyed tool bar: a separator and a keyless button are passed over; a drop-down's entries first
    QToolBar bar;
    QAction *add = bar.addAction(QStringLiteral("增加"));
    add->setProperty("Key", QStringLiteral("Add"));
    bar.addSeparator();
    bar.addAction(QStringLiteral("无键"));
    QAction *print = bar.addAction(QStringLiteral("打印"));
    print->setProperty("Key", QStringLiteral("Print"));
    auto *menu = new QMenu(&bar);
    QAction *direct = menu->addAction(QStringLiteral("直接打印"));
    direct->setProperty("Key", QStringLiteral("Direct"));
    print->setMenu(menu);
    mdlReg::RunFormLan(&bar, QStringLiteral("ToolBar"), QStringLiteral("ToolBar"));
    EXPECT_EQ(rows(QStringLiteral("Select Code, Name, Title From FrmDetail Where ObjID=2 Order By ID")).toStdString(),
              "Add|增加|Add\nPrintDirect|直接打印|PrintDirect\nPrint|打印|Print");
    EXPECT_EQ(add->text(), QStringLiteral("Add"));

    // a grid: the first non-fixed column on, both header rows of two fixed rows
    lw::ui::FlexGrid grid;
    grid.setRows(3);
    grid.setCols(3);
    grid.setFixedRows(2);
    grid.setColKey(1, QStringLiteral("Code"));
    grid.setColKey(2, QStringLiteral("Name"));
    grid.setTextMatrix(1, 1, QStringLiteral("编码"));
    mdlReg::RunFormLan(&grid, QStringLiteral("grdList4"), QStringLiteral("网格设置4"));
    EXPECT_EQ(grid.textMatrix(0, 1), QStringLiteral("Code"));
    EXPECT_EQ(grid.textMatrix(1, 1), QStringLiteral("Code"));
    EXPECT_EQ(grid.textMatrix(1, 2), QStringLiteral("Name"));

    // a tree and a list: the mark of the target's id; a tab bar: key by tab data or index
    lw::KeyedTree tree;
    tree.addNode(nullptr, QStringLiteral("R1"), QStringLiteral("报表"));
    mdlReg::RunFormLan(&tree, QStringLiteral("AnlyList"), QStringLiteral("报表"));
    EXPECT_EQ(tree.nodeAt(1)->text(0), QStringLiteral("R1[4]"));
    QListWidget list;
    auto *item = new QListWidgetItem(QStringLiteral("资产卡片"), &list);
    item->setData(mdlReg::kLanItemKeyRole, QStringLiteral("K5001"));
    new QListWidgetItem(QStringLiteral("无键"), &list);
    mdlReg::RunFormLan(&list, QStringLiteral("lstView1"), QStringLiteral("列表设置1"));
    EXPECT_EQ(item->text(), QStringLiteral("K5001|资产卡片[5]"));
    QTabBar tabs;
    tabs.addTab(QStringLiteral("基本"));
    tabs.addTab(QStringLiteral("附件"));
    tabs.setTabData(1, 7);
    mdlReg::RunFormLan(&tabs, QStringLiteral("TabProp"), QStringLiteral("页"));
    EXPECT_EQ(tabs.tabText(0), QStringLiteral("0K_基本[6]"));
    EXPECT_EQ(tabs.tabText(1), QStringLiteral("7K_附件[6]"));
    EXPECT_EQ(count("FrmDetail"), 4 + 3 + 2 + 1 + 1 + 2);
}

TEST_F(InterfaceTexts, QuotesInCodesAndKeysAreTextsLikeOthers)
{
    switches(1, 1, 1);
    QWidget form;
    form.setObjectName(QStringLiteral("frmO'Brien"));
    form.setWindowTitle(QStringLiteral("表'单"));
    auto *label = new QLabel(QStringLiteral("标'签"), &form);
    label->setObjectName(QStringLiteral("lblIt's"));
    mdlReg::RunFormLan(&form, QStringLiteral("frmO'Brien"), form.windowTitle());
    EXPECT_EQ(rows(QStringLiteral("Select Code From FrmList")).toStdString(), "frmO'Brien");
    EXPECT_EQ(label->text(), QStringLiteral("It's"));
    EXPECT_EQ(form.windowTitle(), QStringLiteral("O'Brien"));
}

// A second text set reaches every caption of the settings dialog, the import dialog, the bill finder (its
// query area and its project frame) and the cell-format dialog: each label, check box, button and frame that
// shows a text is recorded under its control name and then shows the text stored for it. Two controls share
// a name only when they share their caption too (a control array): one row would show both. (Option
// buttons are not items of a form.)
TEST_F(InterfaceTexts, EveryCaptionOfTheSettingsAndImportDialogsTakesTheTextSet)
{
    const auto captioned = [](QWidget *form) {
        QList<QWidget *> out;
        for (QWidget *w : form->findChildren<QWidget *>()) {
            if (qobject_cast<QRadioButton *>(w))
                continue;
            if (auto *label = qobject_cast<QLabel *>(w); label && !label->text().isEmpty())
                out << w;
            else if (auto *button = qobject_cast<QAbstractButton *>(w); button && !button->text().isEmpty()
                                                                         && (qobject_cast<QCheckBox *>(w) || qobject_cast<QPushButton *>(w)))
                out << w;
            else if (auto *frame = qobject_cast<QGroupBox *>(w); frame && !frame->title().isEmpty())
                out << w;
        }
        return out;
    };
    const auto caption = [](QWidget *w) {
        if (auto *label = qobject_cast<QLabel *>(w))
            return label->text();
        if (auto *frame = qobject_cast<QGroupBox *>(w))
            return frame->title();
        return static_cast<QAbstractButton *>(w)->text();
    };
    mdlHotel::registerHospitality(); // the billing page the hospitality subsystem adds to the dialog
    dlgSysSet settings;
    dlgImpData import;
    dlgFindOrder finder;
    finder.InitAuth();
    finder.LoadForm();
    lwreports::dlgCellFormat font(lwreports::CellFormatPage::Font, {});
    lwreports::dlgCellFormat number(lwreports::CellFormatPage::Number, {});
    const struct Case {
        QWidget *form;
        const char *code;
        int atLeast; // captions the dialog shows
        QStringList mustHave;
    } cases[] = {
        {&settings, "dlgSysSet", 60,
         {"fraBill", "chkNeedAudit", "chkAutoCKTip", "lblAmountLen", "lblCess", "fraPath", "chkUseServerShare",
          "lblFontSize", "cmdResetColor", "fraKeyEnter", "lblZDDays", "lblRemindMinutes", "chkAutoCKTip2", "cmdApply",
          "lblDBSource", "cmdTestConn", "chkPrintByType", "lblJF0", "lblJFNote"}},
        {&import, "dlgImpData", 14,
         {"chkAutoGroup", "chkCheck", "chkCheckName", "chkCodeAuto", "chkDftDate", "chkImpCol", "chkImpRowPos",
          "lblGroup", "lblFile", "lblSheet", "lblRang", "cmdBrowEx", "fraSource"}},
        {&finder, "dlgFindOrder", 12,
         {"lblStart", "lblEnd", "lblType", "lblAudit", "lblUserID", "lblOrderCode", "lblFile", "frameSql",
          "lblHTCodeCaption", "lblHTNameCaption", "lblGCTypeCaption", "cmdSelHT"}},
        {&font, "dlgCellFormat", 8, {"chkBold", "chkItalic", "chkUnderline", "lblFontName", "lblFontSize", "lblFontStyle", "lblSampleCaption"}},
        {&number, "dlgCellFormat", 4, {"lblDecimals", "lblSampleCaption", "lblSample"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        exec(QStringLiteral("Delete From FrmList"));
        exec(QStringLiteral("Delete From FrmDetail"));
        const QList<QWidget *> items = captioned(c.form);
        EXPECT_GE(items.size(), c.atLeast);
        QHash<QString, QString> designed;
        for (QWidget *w : items) {
            const auto it = designed.constFind(w->objectName());
            if (it != designed.constEnd()) {
                EXPECT_EQ(it.value(), caption(w)) << w->objectName().toStdString() << " names two captions";
            }
            designed.insert(w->objectName(), caption(w));
        }
        switches(1, 1, 0);
        mdlReg::RunFormLan(c.form, QString::fromLatin1(c.code), c.form->windowTitle());
        exec(QStringLiteral("Update FrmDetail Set Title='<' || Code || '>'"));
        switches(1, 0, 1);
        mdlReg::RunFormLan(c.form, QString::fromLatin1(c.code), c.form->windowTitle());
        QStringList names;
        for (QWidget *w : items) {
            SCOPED_TRACE(caption(w).toStdString());
            EXPECT_FALSE(w->objectName().isEmpty());
            EXPECT_EQ(caption(w), QLatin1Char('<') + w->objectName() + QLatin1Char('>'));
            names << w->objectName();
        }
        for (const QString &name : c.mustHave)
            EXPECT_TRUE(names.contains(name)) << name.toStdString();
        EXPECT_EQ(c.form->windowTitle(), QLatin1Char('<') + QString::fromLatin1(c.code) + QLatin1Char('>'));
    }
}

// The re-coding dialog as the user opens it: the texts stored for its check boxes (one of them a pair
// that shares its name), its labels and a frame are what the open dialog shows.
TEST_F(InterfaceTexts, TheReCodeDialogShowsTheStoredTexts)
{
    exec(QStringLiteral("Insert Into FrmList (ID, OrderNo, Code, Name) Values (3, 3, 'dlgReCode', '重新编码')"));
    exec(QStringLiteral("Insert Into FrmDetail (ID, ObjID, Code, Title) Values (1, 3, 'chkReCodeNull', 'Empty codes only'), "
                        "(2, 3, 'chkAddTpye', '+ID'), (3, 3, 'lblAddID', 'for goods codes'), (4, 3, 'frameRule', 'Rules'), "
                        "(5, 3, 'cmdOK', 'OK')"));
    switches(1, 0, 1);
    dlgReCode d;
    mdlReg::RunFormLan(&d, QStringLiteral("dlgReCode"), d.windowTitle());
    d.show();
    const auto text = [&d](const char *name) {
        QStringList out;
        for (QWidget *w : d.findChildren<QWidget *>(QString::fromLatin1(name))) {
            EXPECT_TRUE(w->isVisible()) << name;
            if (auto *label = qobject_cast<QLabel *>(w))
                out << label->text();
            else if (auto *frame = qobject_cast<QGroupBox *>(w))
                out << frame->title();
            else if (auto *button = qobject_cast<QAbstractButton *>(w))
                out << button->text();
        }
        return out.join(QLatin1Char('|')).toStdString();
    };
    const struct {
        const char *name;
        const char *shown;
    } cases[] = {
        {"chkReCodeNull", "Empty codes only"},
        {"chkAddTpye", "+ID|+ID"},
        {"lblAddID", "for goods codes|for goods codes"},
        {"frameRule", "Rules"},
        {"cmdOK", "OK"},
        {"chkStartNo", "应用起始编号"}, // no row: the designed text stays
    };
    for (const auto &c : cases)
        EXPECT_EQ(text(c.name), c.shown) << c.name;
}

TEST_F(InterfaceTexts, NoDatabaseNothingHappens)
{
    gDbLan.reset();
    switches(1, 1, 1);
    SampleForm f;
    mdlReg::RunFormLan(&f.form, QStringLiteral("frmMain"), QString());
    EXPECT_EQ(f.form.windowTitle(), QStringLiteral("主窗口"));
    EXPECT_EQ(mdlReg::LoadLanDic(1).size(), 0);
}

} // namespace
