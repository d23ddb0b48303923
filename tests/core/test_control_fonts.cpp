/*
 * Tests mdlReg::LoadCtrlFont, which sets the font size of a window's controls from a named size
 * choice, and mdlReg::KindOfTarget, which sorts a target into the kinds that choice tells apart.
 * SampleForm builds a window with one control of each kind, some nested in a frame or on a tab
 * page, and the tests compare point sizes before and after the call. MiddleSize and LargeSize give
 * 11 and 13 points, while other choices leave the designed sizes. The one-argument form takes its
 * choice from gSysFontSize at the time of the call.
 */
#include "core/mdlReg.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/mdlSystemSetting.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A window with one control of every kind the font choice tells apart.
struct SampleForm {
    // The form owns every widget through its layouts and every action through its menus, so the
    // raw pointers stay valid as long as the SampleForm and are never deleted by hand.
    QWidget form;
    QLabel *label, *labelInFrame, *labelOnTab;
    QGroupBox *frame;
    QLineEdit *text, *textInFrame, *textOnTab;
    QCheckBox *check;
    QRadioButton *option;
    QPushButton *button;
    QTreeWidget *tree;
    QTableWidget *grid;
    lw::ui::FlexGrid *flexGrid;
    QListWidget *list;
    QTabWidget *tabs;
    QToolBar *toolBar;
    QMenuBar *menuBar;
    QAction *menuEntry, *subMenuEntry, *subEntry;

    SampleForm()
    {
        form.setObjectName(QStringLiteral("frmSample"));
        auto *layout = new QVBoxLayout(&form);
        menuBar = new QMenuBar;
        QMenu *file = menuBar->addMenu(QStringLiteral("文件"));
        menuEntry = file->addAction(QStringLiteral("打开"));
        QMenu *sub = file->addMenu(QStringLiteral("最近"));
        // The action that opens the sub-menu sits on the first level; subEntry is an entry one
        // level below it.
        subMenuEntry = sub->menuAction();
        subEntry = sub->addAction(QStringLiteral("一"));
        layout->setMenuBar(menuBar);
        toolBar = new QToolBar;
        toolBar->addAction(QStringLiteral("新增"));
        layout->addWidget(toolBar);
        label = new QLabel(QStringLiteral("编码"));
        text = new QLineEdit;
        frame = new QGroupBox(QStringLiteral("基本"));
        auto *frameLayout = new QVBoxLayout(frame);
        labelInFrame = new QLabel(QStringLiteral("名称"));
        textInFrame = new QLineEdit;
        frameLayout->addWidget(labelInFrame);
        frameLayout->addWidget(textInFrame);
        check = new QCheckBox(QStringLiteral("停用"));
        option = new QRadioButton(QStringLiteral("是"));
        button = new QPushButton(QStringLiteral("确定"));
        tree = new QTreeWidget;
        grid = new QTableWidget(2, 2);
        flexGrid = new lw::ui::FlexGrid;
        list = new QListWidget;
        tabs = new QTabWidget;
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        labelOnTab = new QLabel(QStringLiteral("备注"));
        textOnTab = new QLineEdit;
        pageLayout->addWidget(labelOnTab);
        pageLayout->addWidget(textOnTab);
        tabs->addTab(page, QStringLiteral("属性"));
        // Everything else sits directly on the form; the frame and the tab page each hold a label
        // and a text box, so nested controls are covered too.
        for (QWidget *w : std::initializer_list<QWidget *>{label, text, frame, check, option, button, tree, grid, flexGrid, list, tabs})
            layout->addWidget(w);
    }
};

} // namespace

TEST(ControlFonts, TheChoiceEnlargesCaptionsGridsTreesListsTabsAndMenus)
{
    struct Case {
        const char *choice;
        int size; // 0 = nothing changes
    };
    // Only the middle and large choices change anything; HugeSize and an empty choice are both
    // left alone.
    const Case cases[] = {{"NormalSize", 0}, {"MiddleSize", 11}, {"LargeSize", 13}, {"HugeSize", 0}, {"", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        SampleForm f;
        const int designed = f.text->font().pointSize();
        ASSERT_GT(designed, 0);
        // The designed size must differ from 11 and 13, or a changed size could not be told from
        // an unchanged one.
        ASSERT_NE(designed, 11);
        ASSERT_NE(designed, 13);
        mdlReg::LoadCtrlFont(&f.form, QString::fromUtf8(c.choice));
        const int want = c.size ? c.size : designed;
        // The system's grid takes the size as its own font size, which its cells are drawn with.
        EXPECT_EQ(f.flexGrid->fontSize(), double(want));

        // The tab strip itself is checked through tabBar(), apart from the pages it holds.
        for (QWidget *w : std::initializer_list<QWidget *>{f.label, f.labelInFrame, f.labelOnTab, f.frame, f.check,
                                                           f.option, f.button, f.tree, f.grid, f.list, f.tabs->tabBar()}) {
            SCOPED_TRACE(w->metaObject()->className());
            EXPECT_EQ(w->font().pointSize(), want);
        }
        // The menu bar's pop-ups and their own entries, one level deep.
        for (QAction *a : {f.menuEntry, f.subMenuEntry}) {
            SCOPED_TRACE(a->text().toStdString());
            EXPECT_EQ(a->font().pointSize(), want);
        }
        // Text boxes -- beside a label, inside the frame, on a tab page --, the tool bar, the entries
        // of pop-ups below the first level and the window itself keep their designed size.
        int idx = 0;
        // Counted rather than named, so a failure reports the position in this list.
        for (QWidget *w : std::initializer_list<QWidget *>{f.text, f.textInFrame, f.textOnTab, f.toolBar, &f.form}) {
            SCOPED_TRACE(idx++);
            EXPECT_EQ(w->font().pointSize(), designed);
        }
        EXPECT_EQ(f.subEntry->font().pointSize(), designed);
    }
}

// Passed alone, a control is handled by its own kind: the tree grows to 13 while the tool bar
// keeps its size, and a null target is ignored without a crash.
TEST(ControlFonts, ASingleControlIsHandledByItsKind)
{
    QTreeWidget tree;
    QToolBar bar;
    const int designed = bar.font().pointSize();
    mdlReg::LoadCtrlFont(&tree, QStringLiteral("LargeSize"));
    mdlReg::LoadCtrlFont(&bar, QStringLiteral("LargeSize"));
    EXPECT_EQ(tree.font().pointSize(), 13);
    EXPECT_EQ(bar.font().pointSize(), designed);
    mdlReg::LoadCtrlFont(nullptr, QStringLiteral("LargeSize"));
}

TEST(ControlFonts, WindowsLoadedAfterAChangeOfTheChoiceFollowIt)
{
    // gSysFontSize is shared, so it is saved and put back before any check, leaving other tests
    // the choice they had.
    const QString saved = gSysFontSize;
    gSysFontSize = QStringLiteral("NormalSize");
    SampleForm before;
    const int designed = before.label->font().pointSize();
    // The one-argument call reads the choice at that moment; changing it afterwards does not reach
    // a window already loaded.
    mdlReg::LoadCtrlFont(&before.form);
    gSysFontSize = QStringLiteral("LargeSize");
    SampleForm after;
    mdlReg::LoadCtrlFont(&after.form);
    gSysFontSize = saved;
    EXPECT_EQ(before.label->font().pointSize(), designed);
    EXPECT_EQ(after.label->font().pointSize(), 13);
}

// A plain widget is a Form only as the top target and Other below it; grids and trees keep their
// kind whether top or not, and a line edit, a bare QObject or null are Other.
TEST(ControlFonts, KindsOfTargets)
{
    QWidget window;
    QMenuBar menuBar;
    QTableWidget grid;
    lw::ui::FlexGrid flexGrid;
    QTreeWidget tree;
    QToolBar toolBar;
    QListWidget list;
    QTabWidget tabs;
    QLineEdit text;
    QObject plain;
    struct Case {
        const QObject *target;
        bool top;
        mdlReg::CtrlKind kind;
    };
    const Case cases[] = {
        {&window, true, mdlReg::CtrlKind::Form},        {&window, false, mdlReg::CtrlKind::Other},
        {&tree, true, mdlReg::CtrlKind::Tree},
        {&menuBar, false, mdlReg::CtrlKind::CommandBars}, {&grid, false, mdlReg::CtrlKind::Grid},
        {&flexGrid, false, mdlReg::CtrlKind::Grid},     {&flexGrid, true, mdlReg::CtrlKind::Grid},
        {&tree, false, mdlReg::CtrlKind::Tree},         {&toolBar, false, mdlReg::CtrlKind::ToolBar},
        {&list, false, mdlReg::CtrlKind::ListView},     {&tabs, false, mdlReg::CtrlKind::TabStrip},
        {&text, false, mdlReg::CtrlKind::Other},        {&plain, true, mdlReg::CtrlKind::Other},
        {nullptr, true, mdlReg::CtrlKind::Other},
    };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(i++);
        EXPECT_EQ(mdlReg::KindOfTarget(c.target, c.top), c.kind);
    }
}
