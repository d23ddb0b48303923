// The 编辑 menu's Copy, Cut and Paste on the focused control of the active child window: a text box,
// a read-only text box (copies, takes no paste), a text edit, a grid's current cell and a grid without
// data rows, each driven through frmMain::ExecuteCommand and read back from the clipboard and the cells.
#include "ShellEnv.h"

#include "platform/ui/flexgrid/FlexGrid.h"
#include "shell/frmMain.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// These are the command numbers that frmMain::ExecuteCommand receives for 编辑's Copy, Cut and
// Paste.
constexpr int kEditCopy = 57634;
constexpr int kEditCut = 57635;
constexpr int kEditPaste = 57637;

class EditCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window is shown, logged in and given a child document before the five controls are
        // stacked in that document, because the edit commands act on the focused control of the
        // active child window.
        ASSERT_TRUE(env.account().ok());
        frmMain &w = env.main();
        w.resize(900, 700);
        w.show();
        env.login(2, QStringLiteral("Admin"));
        doc = env.openDoc();
        auto *layout = new QVBoxLayout(doc);
        text = new QLineEdit(doc);
        locked = new QLineEdit(doc);
        locked->setReadOnly(true);
        memo = new QPlainTextEdit(doc);
        grid = new lw::ui::FlexGrid(doc);
        // With one fixed header row, the grid has only rows 1 and 2 as data rows, holding 甲 at
        // cell (1,1) and 乙 at cell (2,2).
        grid->setCols(3);
        grid->setRows(3);
        grid->setFixedRows(1);
        grid->setEditable(1);
        grid->setTextMatrix(1, 1, QStringLiteral("甲"));
        grid->setTextMatrix(2, 2, QStringLiteral("乙"));
        // This grid's single row is its fixed row, so it has no data cell for a command to read or
        // write.
        empty = new lw::ui::FlexGrid(doc);
        empty->setCols(2);
        empty->setRows(1);
        empty->setFixedRows(1);
        for (QWidget *c : std::initializer_list<QWidget *>{text, locked, memo, grid, empty})
            layout->addWidget(c);
        // The main window is made active and pending events are handled, so that setFocus in the
        // cases can land on a control.
        QApplication::setActiveWindow(&w);
        QApplication::processEvents();
    }
    // The main window is hidden before it is destroyed, as the other window tests leave it.
    void TearDown() override { env.main().hide(); }
    void focus(QWidget *c)
    {
        // The check accepts the control itself or any widget inside it, so a control that passes
        // focus to an inner child still counts as focused.
        c->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        ASSERT_TRUE(c == QApplication::focusWidget() || c->isAncestorOf(QApplication::focusWidget()));
    }
    // Members are destroyed in reverse order, so env and its windows go before windows.
    lwtest::OffscreenWindows windows;
    lwtest::ShellEnv env;
    lwtest::FakeDoc *doc = nullptr;
    QLineEdit *text = nullptr;
    QLineEdit *locked = nullptr;
    QPlainTextEdit *memo = nullptr;
    lw::ui::FlexGrid *grid = nullptr;
    lw::ui::FlexGrid *empty = nullptr;
};

TEST_F(EditCommands, TextBoxesAndTextEdits)
{
    frmMain &w = env.main();
    QClipboard *clip = QApplication::clipboard();
    struct Case {
        const char *what;
        QWidget *control;
        int command;
        const char *clipboardBefore;
        const char *textAfter;
        const char *clipboardAfter;
    } cases[] = {
        {"copy from a text box", text, kEditCopy, "x", "abc", "abc"},
        {"cut from a text box", text, kEditCut, "x", "", "abc"},
        {"paste into a text box", text, kEditPaste, "新的", "新的", "新的"},
        {"several lines into one line", text, kEditPaste, "一\r\n二\n", "一 二", "一\r\n二\n"},
        {"copy from a read-only box", locked, kEditCopy, "x", "abc", "abc"},
        {"paste into a read-only box", locked, kEditPaste, "新的", "abc", "新的"},
        {"cut from a read-only box", locked, kEditCut, "x", "abc", "x"},
        {"paste into a text edit", memo, kEditPaste, "一\n二", "一\n二", "一\n二"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case resets all three texts to "abc" and selects them all, so a copy or cut takes
        // "abc" and a paste replaces the whole text.
        text->setText(QStringLiteral("abc"));
        locked->setText(QStringLiteral("abc"));
        memo->setPlainText(QStringLiteral("abc"));
        focus(c.control);
        // The cases only use line edits or memo, so the else branch is always the text edit.
        if (auto *line = qobject_cast<QLineEdit *>(c.control))
            line->selectAll();
        else
            memo->selectAll();
        // Seeding the clipboard with a different value makes a command that did nothing visible;
        // for example, the read-only cut leaves "x" there.
        clip->setText(QString::fromUtf8(c.clipboardBefore));
        w.ExecuteCommand(c.command);
        const QString after = qobject_cast<QLineEdit *>(c.control) ? qobject_cast<QLineEdit *>(c.control)->text()
                                                                   : memo->toPlainText();
        EXPECT_EQ(after, QString::fromUtf8(c.textAfter));
        EXPECT_EQ(clip->text(), QString::fromUtf8(c.clipboardAfter));
    }
}

TEST_F(EditCommands, GridCells)
{
    frmMain &w = env.main();
    QClipboard *clip = QApplication::clipboard();
    focus(grid);
    // Copy takes the current cell's text, 甲, and not a selection.
    grid->select(1, 1);
    clip->setText(QStringLiteral("x"));
    w.ExecuteCommand(kEditCopy);
    EXPECT_EQ(clip->text(), QStringLiteral("甲"));

    grid->select(2, 2);
    clip->setText(QStringLiteral("丙"));
    // Paste writes 丙 over 乙 in the current cell, keeps (2,2) as the current cell, and leaves no
    // cell editor open.
    w.ExecuteCommand(kEditPaste);
    EXPECT_EQ(grid->textMatrix(2, 2), QStringLiteral("丙"));
    EXPECT_EQ(grid->row(), 2);
    EXPECT_EQ(grid->col(), 2);
    EXPECT_FALSE(grid->isEditing());

    // A grid without data rows: copy empties the clipboard, paste changes nothing.
    focus(empty);
    clip->setText(QStringLiteral("留下"));
    w.ExecuteCommand(kEditCopy);
    EXPECT_EQ(clip->text(), QString());
    // The clipboard is refilled because the copy just emptied it; a paste that added a row would
    // make rows() 2.
    clip->setText(QStringLiteral("留下"));
    w.ExecuteCommand(kEditPaste);
    EXPECT_EQ(empty->rows(), 1);
}

} // namespace
