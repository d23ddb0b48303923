// Splitter panes kept in RegPostion: no stored row keeps the pane, a collapsed state collapses it, a
// collapsed pane stores its state but keeps the size it reopens with, a name with an apostrophe works.
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "fields/mdlControlPanes.h"
#include "platform/db/Quarrydb11.h"

#include <QLabel>
#include <QSplitter>

#include <gtest/gtest.h>

namespace {

class SplitterPanes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(env.exec(QStringLiteral("Create Table RegPostion (Name VARCHAR(150) PRIMARY KEY, State INTEGER, "
                                            "[Left] INTEGER, Top INTEGER, Width INTEGER, Height INTEGER)")));
        saved = gDbSys;
        gDbSys = gDbAdo;
        splitter.setOrientation(Qt::Vertical);
        splitter.addWidget(new QLabel(QStringLiteral("上")));
        splitter.addWidget(new QLabel(QStringLiteral("下")));
        splitter.resize(300, 400);
        splitter.setSizes({200, 200});
    }
    void TearDown() override { gDbSys = saved; }
    lwtest::AccountEnv env;
    std::shared_ptr<Quarrydb11> saved;
    QSplitter splitter;
};

TEST_F(SplitterPanes, StoreAndRestore)
{
    const QString name = QStringLiteral("frmDocument'splMain6001");
    const int before = splitter.sizes()[1];
    EXPECT_EQ(mdlControl::RegLoadSaveElasticPos(name, &splitter, 4, 1), 1);
    EXPECT_EQ(splitter.sizes()[1], before);

    splitter.setSizes({250, 150});
    const int open = splitter.sizes()[1];
    ASSERT_GT(open, 100);
    ASSERT_TRUE(mdlControl::RegSaveElasticPos(name, &splitter, 4, 1, 1));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select State, Height, Width From RegPostion")),
              QStringLiteral("1|%1|").arg(open));
    // Collapsed: the state is stored, the size it reopens with is kept.
    splitter.setSizes({400, 0});
    ASSERT_TRUE(mdlControl::RegSaveElasticPos(name, &splitter, 4, 1, 0));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select State, Height From RegPostion")), QStringLiteral("0|%1").arg(open));
    splitter.setSizes({200, 200});
    EXPECT_EQ(mdlControl::RegLoadSaveElasticPos(name, &splitter, 4, 1), 0);
    EXPECT_EQ(splitter.sizes()[1], 0);
    ASSERT_TRUE(env.exec(QStringLiteral("Update RegPostion Set State = 1")));
    EXPECT_EQ(mdlControl::RegLoadSaveElasticPos(name, &splitter, 4, 1), 1);
    EXPECT_EQ(splitter.sizes()[1], open);
    // Width for any other orientation code; one row per name.
    splitter.setHandleWidth(0);
    splitter.setSizes({379, 21});
    const int small = splitter.sizes()[1];
    ASSERT_GT(small, 20);
    ASSERT_TRUE(mdlControl::RegSaveElasticPos(name, &splitter, 5, 1, 1));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Count(*), Max(Width) From RegPostion")),
              QStringLiteral("1|%1").arg(small));
}

// One entry holds a height for one pane and a width for another: each size stays with its own pane, and a size
// the entry never stored leaves its pane as it is.
TEST_F(SplitterPanes, AHeightAndAWidthShareOneEntry)
{
    const QString name = QStringLiteral("dlgOrderelcGrid31");
    QSplitter across(Qt::Horizontal);
    across.addWidget(new QLabel(QStringLiteral("左")));
    across.addWidget(new QLabel(QStringLiteral("右")));
    across.setHandleWidth(0);
    across.resize(400, 100);
    across.setSizes({250, 150});
    splitter.setSizes({300, 100});
    const int height = splitter.sizes()[1];
    ASSERT_TRUE(mdlControl::RegSaveElasticPos(name, &splitter, 4, 1, 1));
    // No width stored yet: the side pane keeps its size.
    const int width = across.sizes()[1];
    EXPECT_EQ(mdlControl::RegLoadSaveElasticPos(name, &across, 5, 1), 1);
    EXPECT_EQ(across.sizes()[1], width);
    across.setSizes({300, 100});
    const int narrow = across.sizes()[1];
    ASSERT_TRUE(mdlControl::RegSaveElasticPos(name, &across, 5, 1, 1));
    EXPECT_EQ(env.firstRow(QStringLiteral("Select Count(*), Height, Width From RegPostion")),
              QStringLiteral("1|%1|%2").arg(height).arg(narrow));
    splitter.setSizes({200, 200});
    across.setSizes({200, 200});
    mdlControl::RegLoadSaveElasticPos(name, &splitter, 4, 1);
    mdlControl::RegLoadSaveElasticPos(name, &across, 5, 1);
    EXPECT_EQ(splitter.sizes()[1], height);
    EXPECT_EQ(across.sizes()[1], narrow);
}

} // namespace

#include "fields/mdlControlListView.h"

#include <QListWidget>

namespace {

TEST(ListViews, DragStyleAndHoverPointer)
{
    QListWidget list;
    list.addItem(QStringLiteral("资产卡片"));
    list.resize(200, 200);
    struct Case {
        bool canDrag;
        QAbstractItemView::DragDropMode mode;
    } cases[] = {{false, QAbstractItemView::NoDragDrop}, {true, QAbstractItemView::InternalMove}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.canDrag);
        mdlControl::SetListViewStyle(&list, c.canDrag);
        EXPECT_EQ(list.dragEnabled(), c.canDrag);
        EXPECT_EQ(list.dragDropMode(), c.mode);
    }
    const QPoint onItem = list.visualItemRect(list.item(0)).center();
    mdlControl::ProcListViewHover(&list, onItem);
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::PointingHandCursor);
    mdlControl::ProcListViewHover(&list, QPoint(190, 190));
    EXPECT_EQ(list.viewport()->cursor().shape(), Qt::ArrowCursor);
}

} // namespace
