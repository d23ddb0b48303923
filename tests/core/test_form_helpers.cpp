/*
 * Checks three widget helpers against real Qt widgets. AddToComboBoxList keeps a short list of
 * recent entries in a combo box. ClearFormInput empties the text inputs of a window and sets its
 * date boxes to today, while leaving grid cell editors alone. EditCut moves a selection, or the
 * current grid cell, to the system clipboard. Before each cut the clipboard is set to "keep", so
 * that a clipboard left alone can be told from one that was emptied. The clipboard is the
 * application's real one, so these tests need a GUI application object.
 */
#include "core/mdlDraw.h"
#include "core/mdlFile.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include "TempDataDir.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

QStringList comboItems(const QComboBox &c)
{
    QStringList out;
    for (int i = 0; i < c.count(); ++i)
        out.append(c.itemText(i));
    return out;
}

// Builds prefix1 to prefixN, e.g. numbered("e", 3) gives e1, e2, e3.
QStringList numbered(const char *prefix, int n)
{
    QStringList out;
    for (int i = 1; i <= n; ++i)
        out.append(QString::fromUtf8(prefix) + QString::number(i));
    return out;
}

} // namespace

TEST(mdlDraw, RecentEntriesOfAComboBox)
{
    struct Case {
        const char *name;
        QStringList before;
        const char *text;
        int expectedIndex;
        QStringList after;
    };
    // A match is found without regard to case; it returns its index and leaves the list unchanged.
    // A new text goes to index 0, and at most one entry is dropped, the one pushed to index 8. So
    // a list of 12 loses only e8, and stays at 12 entries.
    const Case cases[] = {
        {"an entry that differs only in case is found and left in place", {"x", "y", "ABC"}, "abc", 2, {"x", "y", "ABC"}},
        {"a new text goes first", {"x", "y"}, "z", 0, {"z", "x", "y"}},
        {"an empty list", {}, "z", 0, {"z"}},
        {"a ninth entry pushes out the eighth", numbered("e", 8), "new", 0,
         QStringList{"new"} + numbered("e", 7)},
        {"one entry at most goes per call", numbered("e", 12), "new", 0,
         QStringList{"new"} + numbered("e", 7) + QStringList{"e9", "e10", "e11", "e12"}},
        {"Chinese text", {"资产"}, "资产", 0, {"资产"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QComboBox combo;
        combo.addItems(c.before);
        EXPECT_EQ(mdlDraw::AddToComboBoxList(&combo, QString::fromUtf8(c.text)), c.expectedIndex);
        EXPECT_EQ(comboItems(combo), c.after);
    }
}

TEST(mdlDraw, AComboBoxThatIsNotThereIsLogged)
{
    lwtest::TempDataDir dir;
    // The error log only writes when a Log folder exists, so one is made in the temporary
    // directory.
    QDir(dir.path()).mkpath(QStringLiteral("Log"));
    mdlFile::SetErrorLogProgramFolder(dir.path());
    // A null combo box gives -1 and a log line naming the helper.
    EXPECT_EQ(mdlDraw::AddToComboBoxList(nullptr, QStringLiteral("x")), -1);
    // The folder is cleared before the file is read, so the setting does not outlive this test;
    // the file path comes from dir and still works.
    mdlFile::SetErrorLogProgramFolder(QString());
    EXPECT_TRUE(lwtest::readText(dir.file(QStringLiteral("Log/ErrorOper.log"))).contains(QStringLiteral("mdlPublicAddToComboBoxList()")));
}

TEST(mdlDraw, ClearingAWindowEmptiesTextBoxesAndSetsDatesToNow)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *text = new QLineEdit(QStringLiteral("abc"));
    auto *locked = new QLineEdit(QStringLiteral("locked"));
    locked->setReadOnly(true);
    auto *memo = new QPlainTextEdit(QStringLiteral("line 1\nline 2"));
    auto *combo = new QComboBox;
    combo->setEditable(true);
    combo->addItems({QStringLiteral("A"), QStringLiteral("B")});
    combo->setCurrentIndex(1);
    auto *check = new QCheckBox;
    check->setChecked(true);
    auto *spin = new QSpinBox;
    spin->setValue(42);
    auto *date = new QDateEdit(QDate(2001, 1, 1));
    auto *rich = new QTextEdit(QStringLiteral("rich"));
    // The layout makes every widget a child of the form, which owns and deletes them.
    for (QWidget *w : std::initializer_list<QWidget *>{text, locked, memo, combo, check, spin, date, rich})
        layout->addWidget(w);

    mdlDraw::ClearFormInput(&form);

    // Line edits are emptied even when read-only, and so are plain text boxes. Combo boxes, check
    // boxes, spin boxes and rich text boxes keep their values, and date boxes are set to today.
    EXPECT_TRUE(text->text().isEmpty());
    EXPECT_TRUE(locked->text().isEmpty());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(combo->currentText(), QStringLiteral("B"));
    EXPECT_TRUE(check->isChecked());
    EXPECT_EQ(spin->value(), 42);
    EXPECT_EQ(date->date(), QDate::currentDate());
    EXPECT_EQ(rich->toPlainText(), QStringLiteral("rich"));
}

TEST(mdlDraw, ClearingAWindowLeavesTheCellEditorsOfItsGrids)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    auto *text = new QLineEdit(QStringLiteral("abc"));
    auto *table = new QTableWidget(2, 2);
    table->setItem(1, 1, new QTableWidgetItem(QStringLiteral("cell")));
    auto *flex = new lw::ui::FlexGrid;
    flex->setCols(2);
    flex->setRows(2);
    flex->setFixedRows(1);
    flex->setEditable(1);
    layout->addWidget(text);
    layout->addWidget(table);
    layout->addWidget(flex);
    // The form is shown before editing starts, and the editors are then looked up as children.
    form.show();
    table->setCurrentCell(1, 1);
    table->editItem(table->item(1, 1));
    // The table's open cell editor is a QLineEdit inside its viewport; ASSERT ends the test if
    // none opened, as the checks below would mean nothing.
    QLineEdit *tableEditor = table->viewport()->findChild<QLineEdit *>();
    ASSERT_NE(tableEditor, nullptr);
    flex->setRow(1);
    flex->setCol(1);
    flex->setEditText(QStringLiteral("typed"));
    ASSERT_TRUE(flex->isEditing());

    mdlDraw::ClearFormInput(&form);

    EXPECT_TRUE(text->text().isEmpty());
    // The table's editor and the FlexGrid's edit text keep their contents although the plain line
    // edit was emptied.
    EXPECT_EQ(tableEditor->text(), QStringLiteral("cell"));
    EXPECT_EQ(flex->editText(), QStringLiteral("typed"));
}

TEST(mdlDraw, CutOnTextBoxes)
{
    QClipboard *cb = QGuiApplication::clipboard();
    struct Case {
        const char *name;
        bool readOnly;
        int selStart, selLength;
        const char *textAfter;
        const char *clipboardAfter;
    };
    // A selection is cut. A cut with no selection still empties the clipboard. A read-only box
    // changes neither its text nor the clipboard.
    const Case cases[] = {
        {"the selection moves to the clipboard", false, 6, 5, "hello ", "world"},
        {"without a selection the clipboard is emptied", false, 0, 0, "hello world", ""},
        {"a locked text box is left alone", true, 6, 5, "hello world", "keep"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        cb->setText(QStringLiteral("keep"));
        QLineEdit edit(QStringLiteral("hello world"));
        edit.setReadOnly(c.readOnly);
        edit.setSelection(c.selStart, c.selLength);
        mdlDraw::EditCut(&edit);
        EXPECT_EQ(edit.text(), QString::fromUtf8(c.textAfter));
        EXPECT_EQ(cb->text(), QString::fromUtf8(c.clipboardAfter));
    }

    cb->setText(QStringLiteral("keep"));
    // A rich text box cuts its cursor's selection, here the first five characters.
    QTextEdit rich(QStringLiteral("first second"));
    QTextCursor cur = rich.textCursor();
    cur.setPosition(0);
    cur.setPosition(5, QTextCursor::KeepAnchor);
    rich.setTextCursor(cur);
    mdlDraw::EditCut(&rich);
    EXPECT_EQ(rich.toPlainText(), QStringLiteral(" second"));
    EXPECT_EQ(cb->text(), QStringLiteral("first"));

    cb->setText(QStringLiteral("keep"));
    // A widget that has no text to cut leaves the clipboard as it was.
    QCheckBox other(QStringLiteral("x"));
    mdlDraw::EditCut(&other);
    EXPECT_EQ(cb->text(), QStringLiteral("keep"));
}

TEST(mdlDraw, CutOnAGrid)
{
    QClipboard *cb = QGuiApplication::clipboard();
    {
        SCOPED_TRACE("the current cell's text moves to the clipboard");
        QTableWidget grid(2, 2);
        grid.setItem(1, 1, new QTableWidgetItem(QStringLiteral("资产")));
        grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("other")));
        grid.setCurrentCell(1, 1);
        cb->setText(QStringLiteral("keep"));
        mdlDraw::EditCut(&grid);
        EXPECT_EQ(cb->text(), QStringLiteral("资产"));
        EXPECT_EQ(grid.item(1, 1)->text(), QString());
        // Only the current cell is emptied, and the current cell does not move.
        EXPECT_EQ(grid.item(0, 0)->text(), QStringLiteral("other"));
        EXPECT_EQ(grid.currentRow(), 1);
        EXPECT_EQ(grid.currentColumn(), 1);
    }
    {
        SCOPED_TRACE("a grid with only fixed rows only empties the clipboard");
        QTableWidget grid(1, 2);
        // With only fixed rows, taken from the FixedRows property, there is no data cell to cut;
        // the clipboard is emptied, and the header keeps its text.
        grid.setProperty("FixedRows", 1);
        grid.setItem(0, 0, new QTableWidgetItem(QStringLiteral("header")));
        grid.setCurrentCell(0, 0);
        cb->setText(QStringLiteral("keep"));
        mdlDraw::EditCut(&grid);
        EXPECT_EQ(cb->text(), QString());
        EXPECT_EQ(grid.item(0, 0)->text(), QStringLiteral("header"));
    }
    {
        // While a cell editor is open, only the editor's selected text is cut, not the whole cell.
        SCOPED_TRACE("while a cell is edited the editor's selection is cut");
        QTableWidget grid(2, 2);
        grid.setItem(0, 1, new QTableWidgetItem(QStringLiteral("abcdef")));
        grid.show();
        grid.setCurrentCell(0, 1);
        grid.editItem(grid.item(0, 1));
        QLineEdit *editor = grid.viewport()->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->setSelection(0, 3);
        cb->setText(QStringLiteral("keep"));
        mdlDraw::EditCut(&grid);
        EXPECT_EQ(cb->text(), QStringLiteral("abc"));
        EXPECT_EQ(editor->text(), QStringLiteral("def"));
    }
}

TEST(mdlDraw, CutOnTheSystemsGrid)
{
    QClipboard *cb = QGuiApplication::clipboard();
    struct Case {
        const char *name;
        int rows;
        bool passInnerWidget;
        const char *clipboardAfter;
        const char *cellAfter;
    };
    // The header row keeps its text in every case. In the one-row grid there is no data cell, so
    // the clipboard is only emptied.
    const Case cases[] = {
        {"the current cell's text moves to the clipboard", 3, false, "资产", ""},
        {"also when the focus is on the grid's inside", 3, true, "资产", ""},
        {"a grid with only its header row only empties the clipboard", 1, false, "", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ui::FlexGrid grid;
        grid.setCols(2);
        grid.setRows(c.rows);
        grid.setFixedRows(1);
        grid.setEditable(1);
        grid.setTextMatrix(0, 1, QStringLiteral("名称"));
        if (c.rows > 1) {
            grid.setTextMatrix(1, 1, QStringLiteral("资产"));
            grid.setRow(1);
        }
        grid.setCol(1);
        cb->setText(QStringLiteral("keep"));
        QWidget *target = &grid;
        if (c.passInnerWidget) {
            // Any child widget of the grid is passed, to show that EditCut still acts on the grid
            // that holds it.
            const auto inner = grid.findChildren<QWidget *>();
            ASSERT_FALSE(inner.isEmpty());
            target = inner.first();
        }
        mdlDraw::EditCut(target);
        EXPECT_EQ(cb->text(), QString::fromUtf8(c.clipboardAfter));
        EXPECT_EQ(grid.textMatrix(0, 1), QStringLiteral("名称"));
        // A null cellAfter marks the one-row grid, which has no row 1 to check.
        if (c.cellAfter) {
            EXPECT_EQ(grid.textMatrix(1, 1), QString::fromUtf8(c.cellAfter));
            EXPECT_EQ(grid.row(), 1);
            EXPECT_EQ(grid.col(), 1);
            // After the cut the grid is not left in edit mode.
            EXPECT_FALSE(grid.isEditing());
        }
    }
}
