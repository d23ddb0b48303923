// Select All of the main window (编辑 → 全选, Ctrl+A) on a grid of the active child window: the grid selects
// every data cell; a text box keeps its whole-text selection.
#include "../shell/ShellEnv.h"

#include "hospitality/mdlHotelGrid.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "shell/CommandTable.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTableView>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using lw::ui::FlexGrid;

TEST(GridSelectAll, MainWindowCommandSelectsTheFocusedGrid)
{
    lwtest::ShellEnv env;
    frmMain &w = env.main();
    env.login(2, QStringLiteral("Admin"));
    lwtest::FakeDoc *doc = env.openDoc();
    auto *layout = new QVBoxLayout(doc);
    auto *grid = new FlexGrid(doc);
    auto *edit = new QLineEdit(doc);
    layout->addWidget(grid);
    layout->addWidget(edit);
    grid->setCols(4);
    grid->setRows(6);
    grid->setFixedRows(1);
    grid->setSelectionMode(0);
    edit->setText(QStringLiteral("文本"));
    w.show();
    doc->show();
    QApplication::processEvents();

    struct Case {
        const char *what;
        bool focusGrid;
        bool allowBig;
        int rowSel, colSel;
        bool textSelected;
    } cases[] = {
        {"grid", true, true, 5, 3, false},
        {"grid without big selection", true, false, 1, 1, false},
        {"text box", false, true, 1, 1, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        grid->setAllowBigSelection(c.allowBig);
        grid->select(1, 1);
        edit->deselect();
        if (c.focusGrid)
            grid->view()->setFocus();
        else
            edit->setFocus();
        QApplication::processEvents();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        w.ExecuteCommand(lwshell::kCmdSelectAll);
        EXPECT_EQ(grid->row(), 1);
        EXPECT_EQ(grid->rowSel(), c.rowSel);
        EXPECT_EQ(grid->colSel(), c.colSel);
        EXPECT_EQ(edit->hasSelectedText(), c.textSelected);
    }
    // The main window is torn down as the program does it: child windows closed first, then hidden.
    w.Workspace()->closeAllSubWindows();
    QApplication::processEvents();
    w.hide();
}

TEST(GridSelectAll, ControlsByKind)
{
    FlexGrid empty;
    empty.setCols(3);
    empty.setRows(1);
    empty.setFixedRows(1);
    mdlHotel::ProcCtrlSelectAll(&empty); // no data rows: nothing, no error
    EXPECT_EQ(empty.rowSel(), empty.row());
    FlexGrid g;
    g.setCols(3);
    g.setRows(4);
    g.setFixedRows(1);
    g.setAllowSelection(false);
    g.select(2, 1);
    mdlHotel::ProcCtrlSelectAll(g.view());
    EXPECT_EQ(g.rowSel(), 2);
    g.setAllowSelection(true);
    mdlHotel::ProcCtrlSelectAll(g.view());
    EXPECT_EQ(g.row(), 1);
    EXPECT_EQ(g.rowSel(), 3);
    EXPECT_EQ(g.colSel(), 2);
    mdlHotel::ProcCtrlSelectAll(nullptr);
}

} // namespace
