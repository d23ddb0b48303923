// The edit cycle of the grid: the order of its events, refusals, rewritten edit texts, check cells, lists,
// button cells, the date editor and the keys that end an edit.
#include "FlexTestUtil.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace lw::ui;
using flextest::EventLog;

namespace {

// Drives a FlexGrid through its edit cycle with simulated keys, mouse clicks, input-method events
// and direct calls. Each test checks three things: the events an EventLog recorded, the text
// stored in the cell, and whether an editor is still open. Every test or case builds a fresh
// EditFixture, so no state carries over between them. Handlers set on the log or connected to grid
// signals refuse steps through their cancel flag or rewrite the edit text, and the assertions fix
// which later events still follow. Keys always go to whichever widget holds the focus, so a key
// that opens an editor sends its release, and any later characters, to that editor.
const QStringList kEditEvents = {QStringLiteral("BeforeEdit"), QStringLiteral("StartEdit"),
                                 QStringLiteral("ValidateEdit"), QStringLiteral("AfterEdit"),
                                 QStringLiteral("ComboCloseUp"), QStringLiteral("CellButtonClick"),
                                 QStringLiteral("KeyUp 13")};

// Falls back to the grid's view when nothing has the focus, so the first key still reaches the
// grid.
QWidget *focusTarget(FlexGrid &g)
{
    if (QWidget *f = QApplication::focusWidget())
        return f;
    return g.view();
}

void typeText(FlexGrid &g, const QString &text)
{
    // The focus target is looked up again for each character: the first character may open an
    // editor, and the rest must go into it rather than to the view.
    for (QChar ch : text)
        QTest::keyClicks(focusTarget(g), QString(ch));
}

// Press and release go to whichever widget has the focus at that moment, as on a real keyboard.
void pressKey(FlexGrid &g, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QTest::keyPress(focusTarget(g), key, mods);
    // Letting the press settle first means the release goes to the new focus holder. After Return
    // closes the editor, the release lands on the grid and is logged as "KeyUp 13,0" after
    // AfterEdit.
    QApplication::processEvents();
    QTest::keyRelease(focusTarget(g), key, mods);
    QApplication::processEvents();
}

// Keys: Code, Name, Ok (check), Day (date), Kind (translated list), Unit (pick-only list), Memo (editable list)
struct EditFixture {
    // The fixture fills data rows 1 to 3. The event strings name cells as row,column, with Code at
    // 1, Name at 2, Ok at 3 and Kind at 5.
    std::unique_ptr<FlexGrid> g = flextest::makeGrid(
        {"Code", "Name", "Ok", "Day", "Kind", "Unit", "Memo"}, 3);
    // Column indexes are looked up by key, so the tests need not hard-code positions.
    int code, name, ok, day, kind, unit, memo;
    EditFixture()
    {
        code = g->colIndex(u"Code");
        name = g->colIndex(u"Name");
        ok = g->colIndex(u"Ok");
        day = g->colIndex(u"Day");
        kind = g->colIndex(u"Kind");
        unit = g->colIndex(u"Unit");
        memo = g->colIndex(u"Memo");
        g->setColDataType(ok, FlexType::Boolean);
        g->setColDataType(day, FlexType::Date);
        // Entries of the form "#value;label" make the cell store the value while the editor shows
        // the label. Picking index 2 stores "5" and the edit text is "数字型", and a stored "8"
        // displays as "字符串".
        g->setColComboList(kind, QStringLiteral("#0;自动型|#8;字符串|#5;数字型"));
        // A plain list whose combo is not editable, as APickOnlyListRefusesFreeText asserts.
        g->setColComboList(unit, QStringLiteral("个|箱"));
        // Unlike Unit's list, this combo accepts free text. Choosing index 2 yields "      编辑..."
        // with its spaces kept, so the leading bar adds no empty entry.
        g->setColComboList(memo, QStringLiteral("|男|女|      编辑...|"));
        for (int r = 1; r <= 3; ++r) {
            g->setTextMatrix(r, code, QStringLiteral("C%1").arg(r));
            g->setTextMatrix(r, name, QStringLiteral("name%1").arg(r));
            // Every row starts unchecked. The first test re-reads row 1's Ok cell whenever no
            // editor remains, to catch a stray toggle.
            g->setTextMatrix(r, ok, QStringLiteral("False"));
            // Row r gets 2024-03-0r; the Esc check in the date test expects row 2's "2024-03-02"
            // back.
            g->setTextMatrix(r, day, QStringLiteral("2024-03-0%1").arg(r));
            g->setTextMatrix(r, kind, QStringLiteral("8"));
            g->setTextMatrix(r, unit, QStringLiteral("个"));
        }
        // The case that sets 0 instead expects no edit event at all.
        g->setEditable(1);
        flextest::showGrid(*g, QSize(900, 300));
    }
};

} // namespace

TEST(FlexEdit, TheEditCycleRaisesItsEventsInOrder)
{
    // One scenario of the cycle. setup runs after the EventLog exists so that it can attach
    // handlers to it; a null setup is skipped.
    struct Case {
        const char *name;
        std::function<void(EditFixture &, EventLog &)> setup;
        std::function<void(EditFixture &)> act;
        QStringList events;     // edit events, in order
        QString cell;           // the Name cell of row 1 afterwards
        // When false, the loop also checks that row 1's Ok cell is still "False".
        bool editorOpen;
    } cases[] = {
        {"typing then Enter",
         nullptr,
         [](EditFixture &f) {
             // There is no editCell call: typing on the selected Name cell opens the editor
             // itself, as BeforeEdit and StartEdit lead the expected list.
             typeText(*f.g, QStringLiteral("ab"));
             pressKey(*f.g, Qt::Key_Return);
         },
         {"BeforeEdit 1,2", "StartEdit 1,2", "ValidateEdit 1,2", "AfterEdit 1,2", "KeyUp 13,0"},
         QStringLiteral("ab"), false},
        {"BeforeEdit cancel opens nothing",
         [](EditFixture &, EventLog &log) { log.onBeforeEdit = [](int, int, bool *cancel) { *cancel = true; }; },
         [](EditFixture &f) {
             // Both editCell and the typed 'x' ask to edit, and each refusal logs one BeforeEdit
             // with no StartEdit, hence two entries.
             f.g->editCell();
             typeText(*f.g, QStringLiteral("x"));
         },
         {"BeforeEdit 1,2", "BeforeEdit 1,2"}, QStringLiteral("name1"), false},
        {"StartEdit cancel opens no editor",
         [](EditFixture &, EventLog &log) { log.onStartEdit = [](int, int, bool *cancel) { *cancel = true; }; },
         [](EditFixture &f) { f.g->editCell(); },
         {"BeforeEdit 1,2", "StartEdit 1,2"}, QStringLiteral("name1"), false},
        {"ValidateEdit cancel keeps the editor with the typed text",
         [](EditFixture &, EventLog &log) { log.onValidateEdit = [](int, int, bool *cancel) { *cancel = true; }; },
         [](EditFixture &f) {
             typeText(*f.g, QStringLiteral("zz"));
             pressKey(*f.g, Qt::Key_Return);
             // The refused commit leaves the typed text in the still-open editor, while the cell
             // keeps name1.
             EXPECT_EQ(f.g->editText(), QStringLiteral("zz"));
         },
         {"BeforeEdit 1,2", "StartEdit 1,2", "ValidateEdit 1,2"}, QStringLiteral("name1"), true},
        {"a rewritten edit text is what the cell takes",
         [](EditFixture &f, EventLog &log) {
             FlexGrid *g = f.g.get();
             // The handler sees the typed "1.50" and replaces it. The cell ends with "1.5", so the
             // cell takes the edit text as it stands after validation, not as it was typed.
             log.onValidateEdit = [g](int, int, bool *) {
                 EXPECT_EQ(g->editText(), QStringLiteral("1.50"));
                 g->setEditText(QStringLiteral("1.5"));
             };
         },
         [](EditFixture &f) {
             typeText(*f.g, QStringLiteral("1.50"));
             // Tab commits like Return, but no "KeyUp 13" entry follows, since only Return's
             // key-up is kept.
             pressKey(*f.g, Qt::Key_Tab);
         },
         {"BeforeEdit 1,2", "StartEdit 1,2", "ValidateEdit 1,2", "AfterEdit 1,2"}, QStringLiteral("1.5"), false},
        {"Esc raises neither validation nor after-edit",
         nullptr,
         [](EditFixture &f) {
             typeText(*f.g, QStringLiteral("zz"));
             // Esc discards the typed "zz": no ValidateEdit, no AfterEdit, and name1 stays.
             pressKey(*f.g, Qt::Key_Escape);
         },
         {"BeforeEdit 1,2", "StartEdit 1,2"}, QStringLiteral("name1"), false},
        {"validation runs even when the text did not change",
         nullptr,
         [](EditFixture &f) {
             f.g->editCell();
             // Processing events before Return lets the new editor take the focus, so Return
             // reaches it and validation runs on unchanged text.
             QApplication::processEvents();
             pressKey(*f.g, Qt::Key_Return);
         },
         {"BeforeEdit 1,2", "StartEdit 1,2", "ValidateEdit 1,2", "AfterEdit 1,2", "KeyUp 13,0"},
         QStringLiteral("name1"), false},
        {"EditCell then an empty edit text clears through validation",
         nullptr,
         [](EditFixture &f) {
             f.g->editCell();
             // An empty edit text is committed like any other, leaving the cell empty rather than
             // restoring name1.
             f.g->setEditText(QString());
             pressKey(*f.g, Qt::Key_Return);
         },
         {"BeforeEdit 1,2", "StartEdit 1,2", "ValidateEdit 1,2", "AfterEdit 1,2", "KeyUp 13,0"}, QString(), false},
        {"an edit text set with no editor open opens one first",
         nullptr,
         [](EditFixture &f) {
             // With no editor open, setEditText raises BeforeEdit and StartEdit and opens one
             // before taking the text.
             f.g->setEditText(QStringLiteral("pasted"));
             EXPECT_TRUE(f.g->isEditing());
             f.g->select(f.g->row(), f.g->col()); // selecting the cell again ends the edit
         },
         {"BeforeEdit 1,2", "StartEdit 1,2", "ValidateEdit 1,2", "AfterEdit 1,2"}, QStringLiteral("pasted"), false},
        {"a click on another cell commits",
         nullptr,
         [](EditFixture &f) {
             typeText(*f.g, QStringLiteral("q"));
             // Clicking row 2's Code cell validates and commits before the cursor moves.
             flextest::clickCell(*f.g, 2, f.code);
         },
         {"BeforeEdit 1,2", "StartEdit 1,2", "ValidateEdit 1,2", "AfterEdit 1,2"}, QStringLiteral("q"), false},
        {"a refused commit keeps the cursor where it was",
         [](EditFixture &, EventLog &log) { log.onValidateEdit = [](int, int, bool *cancel) { *cancel = true; }; },
         [](EditFixture &f) {
             typeText(*f.g, QStringLiteral("q"));
             flextest::clickCell(*f.g, 2, f.code);
             // With validation refused, the click does not move the cursor off row 1 and the
             // editor stays open.
             EXPECT_EQ(f.g->row(), 1);
         },
         {"BeforeEdit 1,2", "StartEdit 1,2", "ValidateEdit 1,2"}, QStringLiteral("name1"), true},
        {"no editing while the grid is not editable",
         [](EditFixture &f, EventLog &) { f.g->setEditable(0); },
         [](EditFixture &f) {
             // editCell, typing, F2 and a click on the check cell are each a way in. With editing
             // off, none of them logs an event, and Ok stays "False".
             f.g->editCell();
             typeText(*f.g, QStringLiteral("x"));
             pressKey(*f.g, Qt::Key_F2);
             flextest::clickCell(*f.g, 1, f.ok);
         },
         {}, QStringLiteral("name1"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditFixture f;
        // The log is created after selecting, so whatever selecting raises stays out of the
        // expected lists.
        f.g->select(1, f.name);
        EventLog log(*f.g);
        if (c.setup)
            c.setup(f, log);
        c.act(f);
        QApplication::processEvents();
        // The log is filtered to kEditEvents. Its "KeyUp 13" entry keeps only Return's key-up,
        // logged as "KeyUp 13,0".
        EXPECT_EQ(log.only(kEditEvents), c.events);
        EXPECT_EQ(f.g->textMatrix(1, f.name), c.cell);
        EXPECT_EQ(f.g->isEditing(), c.editorOpen);
        if (!c.editorOpen) {
            EXPECT_EQ(f.g->textMatrix(1, f.ok), QStringLiteral("False"));
        }
    }
}

TEST(FlexEdit, CheckCellsToggleThroughValidation)
{
    EditFixture f;
    EventLog log(*f.g);
    QStringList seen;
    log.onValidateEdit = [&](int, int, bool *) { seen << f.g->editText(); };
    // A click toggles the check cell without opening an editor: the events skip StartEdit.
    // Validation sees the new value "True" as the edit text.
    flextest::clickCell(*f.g, 2, f.ok);
    QApplication::processEvents();
    EXPECT_EQ(f.g->textMatrix(2, f.ok), QStringLiteral("True"));
    // Space on the current check cell toggles it back through the same BeforeEdit, ValidateEdit,
    // AfterEdit sequence.
    pressKey(*f.g, Qt::Key_Space);
    EXPECT_EQ(f.g->textMatrix(2, f.ok), QStringLiteral("False"));
    EXPECT_EQ(seen, (QStringList{QStringLiteral("True"), QStringLiteral("False")}));
    EXPECT_EQ(log.only({QStringLiteral("BeforeEdit"), QStringLiteral("StartEdit"), QStringLiteral("ValidateEdit"),
                        QStringLiteral("AfterEdit")}),
              (QStringList{"BeforeEdit 2,3", "ValidateEdit 2,3", "AfterEdit 2,3", "BeforeEdit 2,3",
                           "ValidateEdit 2,3", "AfterEdit 2,3"}));
    EXPECT_FALSE(f.g->isEditing());

    // a refused toggle leaves the cell; a rewritten one stores the rewrite
    log.onValidateEdit = [](int, int, bool *cancel) { *cancel = true; };
    // The refused toggle from False to True leaves "False" stored.
    pressKey(*f.g, Qt::Key_Space);
    EXPECT_EQ(f.g->textMatrix(2, f.ok), QStringLiteral("False"));
    // Space proposes "True", the handler rewrites it to "False", and the rewrite is what gets
    // stored.
    log.onValidateEdit = [&](int, int, bool *) { f.g->setEditText(QStringLiteral("False")); };
    pressKey(*f.g, Qt::Key_Space);
    EXPECT_EQ(f.g->textMatrix(2, f.ok), QStringLiteral("False"));
}

TEST(FlexEdit, AModalDialogInsideValidationCommitsExactlyOnce)
{
    EditFixture f;
    f.g->select(1, f.name);
    EventLog log(*f.g);
    // The dialog runs a nested event loop inside validation, and the editor loses the focus during
    // it. The test demands exactly one ValidateEdit and one AfterEdit all the same.
    log.onValidateEdit = [&](int, int, bool *) {
        QDialog dialog(f.g.get());
        // The timer accepts the dialog after 20 ms so exec returns. The 50 ms wait below covers
        // it.
        QTimer::singleShot(20, &dialog, &QDialog::accept);
        dialog.exec(); // the editor loses the focus meanwhile
    };
    typeText(*f.g, QStringLiteral("m"));
    pressKey(*f.g, Qt::Key_Return);
    QTest::qWait(50);
    EXPECT_EQ(log.only({QStringLiteral("ValidateEdit"), QStringLiteral("AfterEdit")}),
              (QStringList{"ValidateEdit 1,2", "AfterEdit 1,2"}));
    EXPECT_EQ(f.g->textMatrix(1, f.name), QStringLiteral("m"));
    EXPECT_FALSE(f.g->isEditing());
}

TEST(FlexEdit, ValidationMayRewriteTheWholeRowAndItsData)
{
    EditFixture f;
    f.g->select(2, f.code);
    EventLog log(*f.g);
    auto fresh = std::make_shared<QString>(QStringLiteral("new line"));
    // The handler overwrites every cell of the row from column 1, including the Code cell being
    // edited, then sets the edit text. Code ends as "G001", not "r1" or "g1", so the edit text is
    // written over the handler's writes; Name keeps "r2".
    log.onValidateEdit = [&](int r, int, bool *) {
        // a goods code replaces the line: every cell and the row's object
        for (int c = 1; c < f.g->cols(); ++c)
            f.g->setTextMatrix(r, c, QStringLiteral("r%1").arg(c));
        // The stored row object is later compared by pointer with fresh, so the row must hold this
        // very object.
        f.g->setRowData(r, FlexRowData::fromObject(fresh));
        f.g->setEditText(QStringLiteral("G001"));
    };
    typeText(*f.g, QStringLiteral("g1"));
    pressKey(*f.g, Qt::Key_Return);
    EXPECT_EQ(f.g->textMatrix(2, f.code), QStringLiteral("G001"));
    EXPECT_EQ(f.g->textMatrix(2, f.name), QStringLiteral("r2"));
    EXPECT_EQ(f.g->rowData(2).object<QString>(), fresh);
    // A single AfterEdit for the Code cell, column 1, despite the row-wide writes.
    EXPECT_EQ(log.only({QStringLiteral("AfterEdit")}), QStringList{"AfterEdit 2,1"});
}

TEST(FlexEdit, ListsStoreTheValueAndReportTheChosenEntry)
{
    struct Case {
        const char *name;
        const char *key;
        std::function<void(QComboBox *)> choose;
        QString cell;       // stored afterwards
        QString editText;   // seen by ValidateEdit
        // -1 when the text matches no entry, as in the free-text case.
        int comboIndex;
        // The "#value" of a translated entry; the plain lists give 0.
        qint64 comboData;
    } cases[] = {
        {"translated pick", "Kind", [](QComboBox *cb) { cb->setCurrentIndex(2); }, QStringLiteral("5"),
         QStringLiteral("数字型"), 2, 5},
        {"plain pick", "Unit", [](QComboBox *cb) { cb->setCurrentIndex(1); }, QStringLiteral("箱"),
         QStringLiteral("箱"), 1, 0},
        {"free text in an editable list", "Memo", [](QComboBox *cb) { cb->setEditText(QStringLiteral("其他")); },
         QStringLiteral("其他"), QStringLiteral("其他"), -1, 0},
        {"the edit entry is an ordinary entry", "Memo", [](QComboBox *cb) { cb->setCurrentIndex(2); },
         QStringLiteral("      编辑..."), QStringLiteral("      编辑..."), 2, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditFixture f;
        const int col = f.g->colIndex(QString::fromLatin1(c.key));
        f.g->select(1, col);
        EventLog log(*f.g);
        QString seenText;
        // The -9 start values show whether the handler ran at all.
        int seenIndex = -9;
        qint64 seenData = -9;
        log.onValidateEdit = [&](int, int, bool *) {
            seenText = f.g->editText();
            seenIndex = f.g->comboIndex();
            seenData = f.g->comboData();
        };
        f.g->editCell();
        // List columns open a QComboBox as their editor; the choice is made on it directly.
        auto *combo = qobject_cast<QComboBox *>(f.g->editor());
        ASSERT_NE(combo, nullptr);
        c.choose(combo);
        // Moving to row 2 in the same column ends the edit and commits it.
        f.g->select(2, col); // leaving the cell commits
        QApplication::processEvents();
        EXPECT_EQ(f.g->textMatrix(1, col), c.cell);
        EXPECT_EQ(seenText, c.editText);
        EXPECT_EQ(seenIndex, c.comboIndex);
        EXPECT_EQ(seenData, c.comboData);
    }
}

TEST(FlexEdit, APickOnlyListRefusesFreeText)
{
    EditFixture f;
    f.g->select(1, f.unit);
    f.g->editCell();
    auto *combo = qobject_cast<QComboBox *>(f.g->editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_FALSE(combo->isEditable());
    // "吨" is no entry of a pick-only list. The commit then stores an empty cell, neither the old
    // "个" nor the text that was set.
    f.g->setEditText(QStringLiteral("吨")); // not an entry: nothing it can show
    f.g->select(2, f.unit);
    EXPECT_EQ(f.g->textMatrix(1, f.unit), QString());
    // the shown label of a stored value
    EXPECT_EQ(f.g->displayText(2, f.kind), QStringLiteral("字符串"));
}

TEST(FlexEdit, ACloseUpWithFinishCommitsAtOnce)
{
    EditFixture f;
    f.g->select(1, f.kind);
    EventLog log(*f.g);
    // Setting finish makes closing the list commit at once, without leaving the cell.
    log.onComboCloseUp = [](int, int, bool *finish) { *finish = true; };
    f.g->editCell();
    auto *combo = qobject_cast<QComboBox *>(f.g->editor());
    ASSERT_NE(combo, nullptr);
    {
        lwtest::AllowQtWarnings offscreenPopup; // the offscreen platform cannot raise or grab
        combo->showPopup();
        QApplication::processEvents();
        // Index 0 is "#0;自动型", so the cell must store "0".
        combo->setCurrentIndex(0);
        combo->hidePopup();
        QApplication::processEvents();
    }
    EXPECT_FALSE(f.g->isEditing());
    EXPECT_EQ(f.g->textMatrix(1, f.kind), QStringLiteral("0"));
    // ComboDropDown is added to the filter here, though not in kEditEvents, to place the drop-down
    // before the close-up.
    EXPECT_EQ(log.only({QStringLiteral("ComboDropDown"), QStringLiteral("ComboCloseUp"),
                        QStringLiteral("ValidateEdit"), QStringLiteral("AfterEdit")}),
              (QStringList{"ComboDropDown 1,5", "ComboCloseUp 1,5", "ValidateEdit 1,5", "AfterEdit 1,5"}));
}

TEST(FlexEdit, APerEditListOverridesTheColumnForThatEditOnly)
{
    EditFixture f;
    EventLog log(*f.g);
    // The list is set only while row 1's edit is starting, so Name opens a combo for that edit
    // alone.
    log.onBeforeEdit = [&](int r, int, bool *) {
        if (r == 1)
            f.g->setComboList(QStringLiteral("甲|乙"));
    };
    f.g->select(1, f.name);
    f.g->editCell();
    EXPECT_NE(qobject_cast<QComboBox *>(f.g->editor()), nullptr);
    f.g->select(2, f.name);
    f.g->editCell();
    // Row 2 gets the column's usual line edit, and comboList() reads empty, so the per-edit list
    // did not persist.
    EXPECT_NE(qobject_cast<QLineEdit *>(f.g->editor()), nullptr);
    EXPECT_EQ(f.g->comboList(), QString());
}

TEST(FlexEdit, ButtonCellsRaiseTheirClickAndTheHandlerWritesTheCell)
{
    EditFixture f;
    // With this list, a click near the cell's right edge raises cellButtonClick, as the
    // expectations show.
    f.g->setColComboList(f.name, QStringLiteral("..."));
    EventLog log(*f.g);
    // The handler writes the cell directly, without going through the edit events.
    QObject::connect(f.g.get(), &FlexGrid::cellButtonClick,
                     [&](int r, int c) { f.g->setTextMatrix(r, c, QStringLiteral("picked")); });
    f.g->select(1, f.name); // the cell becomes current: BeforeEdit decides whether its button shows
    QApplication::processEvents();
    const QRect rect = f.g->cellRect(1, f.name);
    // The click lands 3 pixels inside the right edge at mid height. cellRect is in grid
    // coordinates, so the point is mapped into the viewport.
    QTest::mouseClick(f.g->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      f.g->view()->viewport()->mapFrom(f.g.get(), QPoint(rect.right() - 3, rect.center().y())));
    QApplication::processEvents();
    EXPECT_EQ(f.g->textMatrix(1, f.name), QStringLiteral("picked"));
    EXPECT_EQ(log.only({QStringLiteral("BeforeEdit"), QStringLiteral("CellButtonClick")}),
              (QStringList{"BeforeEdit 1,2", "BeforeEdit 1,2", "CellButtonClick 1,2"}));

    // a refusal in BeforeEdit: no button, a click is a plain click
    log.events.clear();
    // Refusing BeforeEdit shows no button, so the same click raises no CellButtonClick.
    log.onBeforeEdit = [](int, int, bool *cancel) { *cancel = true; };
    f.g->select(2, f.name);
    const QRect rect2 = f.g->cellRect(2, f.name);
    QTest::mouseClick(f.g->view()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      f.g->view()->viewport()->mapFrom(f.g.get(), QPoint(rect2.right() - 3, rect2.center().y())));
    EXPECT_EQ(log.only({QStringLiteral("CellButtonClick")}), QStringList());
}

TEST(FlexEdit, DateCellsUseTheDateEditorWithTheInitHook)
{
    struct Case {
        const char *name;
        QString cell;
        std::function<void(QDate *)> hook;
        QDate expected;
    } cases[] = {
        {"the cell's date", QStringLiteral("2024-03-05"), nullptr, QDate(2024, 3, 5)},
        {"a hook's default for an empty cell", QString(),
         [](QDate *v) { *v = QDate::currentDate().addDays(-1); }, QDate::currentDate().addDays(-1)},
        {"the empty date becomes today", QStringLiteral("1901-01-01"), nullptr, QDate::currentDate()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EditFixture f;
        f.g->setTextMatrix(1, f.day, c.cell);
        if (c.hook)
            QObject::connect(f.g.get(), &FlexGrid::dateEditInit, [&](int, int, QDate *v) {
                if (f.g->textMatrix(1, f.day).isEmpty())
                    c.hook(v);
            });
        f.g->select(1, f.day);
        f.g->editCell();
        auto *editor = qobject_cast<QDateEdit *>(f.g->editor());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->date(), c.expected);
        pressKey(*f.g, Qt::Key_Return);
        // The date is stored as an ISO string, for example QDate(2024, 3, 5) becomes "2024-03-05".
        EXPECT_EQ(f.g->textMatrix(1, f.day), c.expected.toString(Qt::ISODate));
    }
    // Esc restores
    EditFixture f;
    f.g->select(2, f.day);
    f.g->editCell();
    // After the editor's date is changed, Esc must leave row 2's original value in place.
    qobject_cast<QDateEdit *>(f.g->editor())->setDate(QDate(2000, 1, 1));
    pressKey(*f.g, Qt::Key_Escape);
    EXPECT_EQ(f.g->textMatrix(2, f.day), QStringLiteral("2024-03-02"));
}

TEST(FlexEdit, TabAndArrowsCommitAndMove)
{
    EditFixture f;
    f.g->select(1, f.code);
    typeText(*f.g, QStringLiteral("t"));
    // Tab commits "t" into Code and moves to Name, where typing opens a new edit.
    pressKey(*f.g, Qt::Key_Tab);
    EXPECT_EQ(f.g->textMatrix(1, f.code), QStringLiteral("t"));
    EXPECT_EQ(f.g->col(), f.name);
    typeText(*f.g, QStringLiteral("d"));
    // Down commits "d" and moves to row 2 without reopening an editor there.
    pressKey(*f.g, Qt::Key_Down);
    EXPECT_EQ(f.g->textMatrix(1, f.name), QStringLiteral("d"));
    EXPECT_EQ(f.g->row(), 2);
    EXPECT_FALSE(f.g->isEditing());
}

TEST(FlexEdit, TheFooterAndLockedGridsNeverEdit)
{
    EditFixture f;
    auto footer = flextest::makeGrid({"Code", "Name", "Ok", "Day", "Kind", "Unit", "Memo"}, 1, 0);
    // Releasing the pointer keeps unique_ptr from deleting the grid a second time.
    FlexGrid *sum = footer.release(); // the master owns it once attached
    {
        lwtest::AllowQtWarnings offscreenHints;
        f.g->attachFooter(sum);
        QApplication::processEvents();
    }
    // Even once made editable, the footer refuses: editCell leaves no editor and no BeforeEdit.
    sum->setEditable(1);
    EventLog log(*sum);
    sum->select(0, 2);
    sum->editCell();
    EXPECT_FALSE(sum->isEditing());
    EXPECT_EQ(log.only({QStringLiteral("BeforeEdit")}), QStringList());
}

TEST(FlexEdit, LeavingTheGridCommitsTheEdit)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new FlexGrid(&window);
    auto *other = new QLineEdit(&window);
    layout->addWidget(grid);
    layout->addWidget(other);
    grid->setCols(3);
    grid->setRows(3);
    grid->setEditable(1);
    window.resize(400, 300);
    {
        lwtest::AllowQtWarnings offscreenHints;
        window.show();
        window.activateWindow();
        // The window must be active so that moving the focus elsewhere really takes it from the
        // editor.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    EventLog log(*grid);
    grid->select(1, 1);
    grid->editCell();
    ASSERT_TRUE(grid->isEditing());
    qobject_cast<QLineEdit *>(grid->editor())->setText(QStringLiteral("typed"));
    // Giving the focus to the other box commits the typed text; the wait lets that handling run
    // before the checks.
    other->setFocus(Qt::MouseFocusReason);
    QTest::qWait(20);
    EXPECT_FALSE(grid->isEditing());
    EXPECT_EQ(grid->textMatrix(1, 1), QStringLiteral("typed"));
    EXPECT_EQ(log.only({QStringLiteral("ValidateEdit"), QStringLiteral("AfterEdit")}),
              (QStringList{"ValidateEdit 1,1", "AfterEdit 1,1"}));
}

// The main window's edit commands find the grid behind the focused control: the grid, its view or its
// open cell editor; never a grid of another window or a control outside any grid.
TEST(FlexEdit, TheGridAControlBelongsTo)
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *grid = new FlexGrid(&window);
    auto *beside = new QLineEdit(&window);
    layout->addWidget(grid);
    layout->addWidget(beside);
    grid->setCols(2);
    grid->setRows(3);
    grid->setEditable(2);
    window.show();
    grid->select(1, 1);
    grid->editCell();
    QApplication::processEvents();
    ASSERT_NE(grid->editor(), nullptr);

    // A QDialog with a parent is still a window of its own, so its box must not resolve to the
    // grid.
    QDialog inner(&window);  // a window of its own inside the grid's window
    auto *innerEdit = new QLineEdit(&inner);

    struct Case {
        const char *what;
        QWidget *control;
        FlexGrid *expected;
    } cases[] = {
        {"the grid", grid, grid},
        {"its view", grid->view(), grid},
        {"its cell editor", grid->editor(), grid},
        {"a box beside it", beside, nullptr},
        {"a box in another window", innerEdit, nullptr},
        {"no control", nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The lookup must accept nullptr and return nullptr for it.
        EXPECT_EQ(FlexGrid::owning(c.control), c.expected);
    }
}

namespace {

// One key press as the keyboard sends it: the key of the character (its code for other scripts) and its text.
void sendCharKey(FlexGrid &g, QChar ch)
{
    // Qt's key codes for Latin letters equal the upper-case character, so 'q' gives Qt::Key_Q;
    // other scripts use their code point. The text keeps the typed case.
    const auto key = Qt::Key(ch.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(focusTarget(g), &press);
    QApplication::processEvents();
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(focusTarget(g), &release);
    QApplication::processEvents();
}

void sendInputMethod(FlexGrid &g, const QString &preedit, const QString &commit)
{
    // A preedit string with no attributes; an empty commit leaves the event as composition only.
    QInputMethodEvent ev(preedit, {});
    if (!commit.isEmpty())
        ev.setCommitString(commit);
    QApplication::sendEvent(focusTarget(g), &ev);
    QApplication::processEvents();
}

} // namespace

TEST(FlexEdit, AnyPrintableKeyStartsTheEditAndKeepsItsCharacter)
{
    const struct {
        const char *typed;
    } cases[] = {
        {"张三abc"}, {"%_[x]"}, {"'A01"}, {"\"q\""}, {"(1)"}, {"#7"}, {"abc"}, {"1.5"}, {"-3"}, {" x"},
    };
    for (const auto &c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        SCOPED_TRACE(c.typed);
        EditFixture f;
        f.g->select(2, f.name);
        ASSERT_FALSE(f.g->isEditing());
        // Each character, CJK, quotes, brackets or a leading space, must land in the cell. The
        // first one opens the editor and must not be lost.
        for (QChar ch : typed)
            sendCharKey(*f.g, ch);
        EXPECT_TRUE(f.g->isEditing());
        pressKey(*f.g, Qt::Key_Return);
        EXPECT_EQ(f.g->textMatrix(2, f.name), typed);
    }
}

TEST(FlexEdit, AKeyTheHandlerTakesStillOpensNoEditor)
{
    EditFixture f;
    // sendCharKey of 'q' sends Qt::Key_Q, which equals 'Q'. Zeroing the code swallows the key, so
    // no editor opens although the event's text is "q".
    QObject::connect(f.g.get(), &FlexGrid::keyDown, [](int *code, int) {
        if (*code == 'Q')
            *code = 0;
    });
    f.g->select(1, f.name);
    sendCharKey(*f.g, QLatin1Char('q'));
    EXPECT_FALSE(f.g->isEditing());
    EXPECT_EQ(f.g->textMatrix(1, f.name), QStringLiteral("name1"));
}

TEST(FlexEdit, AnInputMethodCommitStartsTheEditWithTheCommittedText)
{
    const struct {
        const char *name;
        int row;
        bool lockedCell;
        const char *commits[2];
        const char *stored;
    } cases[] = {
        {"one commit", 1, false, {"张三", nullptr}, "张三"},
        {"two commits, the second into the open editor", 2, false, {"张", "三丰"}, "张三丰"},
        {"punctuation from the input method", 3, false, {"（％）", nullptr}, "（％）"},
        {"a cell the grid may not edit stays as it was", 1, true, {"张三", nullptr}, "name1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EditFixture f;
        if (c.lockedCell)
            QObject::connect(f.g.get(), &FlexGrid::beforeEdit, [](int, int, bool *cancel) { *cancel = true; });
        f.g->select(c.row, f.name);
        // the composition alone opens nothing: the input method shows it
        sendInputMethod(*f.g, QStringLiteral("zhang"), QString());
        EXPECT_FALSE(f.g->isEditing());
        for (const char *commit : c.commits)
            if (commit)
                sendInputMethod(*f.g, QString(), QString::fromUtf8(commit));
        // A refused BeforeEdit keeps the commit from opening an editor, and the cell keeps name1.
        EXPECT_EQ(f.g->isEditing(), !c.lockedCell);
        if (f.g->isEditing())
            pressKey(*f.g, Qt::Key_Return);
        EXPECT_EQ(f.g->textMatrix(c.row, f.name), QString::fromUtf8(c.stored));
    }
}
