// Total grids kept in step with their master, grid files, the clipboard and sizing columns to their contents.
#include "FlexTestUtil.h"

#include "TempDataDir.h"

#include "platform/ui/flexgrid/FlexCsv.h"

#include <QClipboard>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStringEncoder>

#include <gtest/gtest.h>

using namespace lw::ui;

namespace {

const QStringList kFooterKeys = {"Code", "Name", "Amount", "Price", "Memo", "Extra1", "Extra2", "Extra3"};

struct FooterFixture {
    std::unique_ptr<FlexGrid> master = flextest::makeGrid(kFooterKeys, 40);
    FlexGrid *footer = nullptr;
    FooterFixture()
    {
        auto sum = flextest::makeGrid(kFooterKeys, 1, 0); // no header rows: one total row
        footer = sum.release();
        for (int c = 1; c < master->cols(); ++c)
            master->setColWidth(c, 1500);
        lwtest::AllowQtWarnings offscreenHints;
        master->attachFooter(footer);
        flextest::showGrid(*master, QSize(500, 300));
        QApplication::processEvents();
    }
};

} // namespace

TEST(FlexFooter, TheTotalGridFollowsItsMaster)
{
    FooterFixture f;
    FlexGrid &m = *f.master;
    FlexGrid &s = *f.footer;
    EXPECT_EQ(s.colWidth(3), 1500);
    EXPECT_EQ(s.editable(), 0);
    // widths, the row-number column and hidden columns
    m.setColWidth(2, 2400);
    m.setColWidth(0, 500);
    m.setColHidden(4, true);
    QApplication::processEvents();
    EXPECT_EQ(s.colWidth(2), 2400);
    EXPECT_EQ(s.colWidth(0), 500);
    EXPECT_TRUE(s.colHidden(4));
    // the footer's horizontal bar drives the master: the master shows only its vertical bar
    EXPECT_EQ(m.view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    ASSERT_GT(s.view()->horizontalScrollBar()->maximum(), 0);
    s.view()->horizontalScrollBar()->setValue(3);
    QApplication::processEvents();
    EXPECT_EQ(m.leftCol(), s.leftCol());
    EXPECT_GT(m.leftCol(), 1);
    // a scroll of the master by code moves the footer too
    m.setLeftCol(1);
    QApplication::processEvents();
    EXPECT_EQ(s.leftCol(), 1);
    // the columns line up on screen
    EXPECT_EQ(m.cellRect(1, 3).left(), s.mapTo(&m, s.cellRect(0, 3).topLeft()).x());
}

TEST(FlexFooter, OnlyColumnsOfTheSameKeyAreMirrored)
{
    FooterFixture f;
    FlexGrid &m = *f.master;
    FlexGrid &s = *f.footer;
    // the master is re-laid out first; its moved column must not pass its width to another footer column
    m.setColPosition(1, 3);
    m.setColWidth(3, 3000);
    QApplication::processEvents();
    EXPECT_EQ(s.colWidth(3), 1500);
    // once the footer is laid out the same way, they agree again
    s.setColPosition(1, 3);
    m.setColWidth(3, 3100);
    QApplication::processEvents();
    EXPECT_EQ(s.colWidth(3), 3100);
    EXPECT_EQ(s.colKey(3), m.colKey(3));
}

TEST(FlexFooter, HidingTheTotalGridGivesTheMasterItsOwnBar)
{
    FooterFixture f;
    {
        lwtest::AllowQtWarnings offscreenHints;
        f.footer->hide();
        QApplication::processEvents();
    }
    EXPECT_EQ(f.master->view()->horizontalScrollBarPolicy(), Qt::ScrollBarAsNeeded);
    {
        lwtest::AllowQtWarnings offscreenHints;
        f.footer->show();
        QApplication::processEvents();
    }
    EXPECT_EQ(f.master->view()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

namespace {
struct CodecSpy {
    QList<QVariantList> written;
    QString writtenFile;
    QList<QStringList> toRead;
    CodecSpy()
    {
        FlexWorkbookCodec codec;
        codec.write = [this](const QString &file, const QList<QVariantList> &cells) {
            writtenFile = file;
            written = cells;
        };
        codec.read = [this](const QString &file, int) {
            if (!QFile::exists(file))
                throw FlexIoError("missing");
            return toRead;
        };
        FlexGrid::setWorkbookCodec(codec);
    }
    ~CodecSpy() { FlexGrid::setWorkbookCodec({}); }
};

std::unique_ptr<FlexGrid> exportGrid()
{
    auto g = flextest::makeGrid({"Code", "Name", "Kind", "Amount", "Secret"}, 4);
    g->setTextMatrix(0, 0, QStringLiteral("#"));
    g->setColComboList(3, QStringLiteral("#1;已审核|#0;未审核"));
    g->setColDataType(4, FlexType::Double);
    const char16_t *rows[4][6] = {{u"1", u"C1", u"A,1", u"1", u"12.5", u"s"},
                                  {u"2", u"C2", u"say \"hi\"", u"0", u"1,234.50", u"s"},
                                  {u"3", u"C3", u"两行\r\n文字", u"", u"", u"s"},
                                  {u"4", u"C4", u"hidden row", u"1", u"7", u"s"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c)
            g->setTextMatrix(r + 1, c, QString::fromUtf16(rows[r][c]));
    g->setColHidden(5, true);
    g->setRowHidden(4, true);
    return g;
}
} // namespace

TEST(FlexFiles, CsvHoldsTheVisibleCellsWithLabelsAndQuotes)
{
    lwtest::TempDataDir dir;
    auto g = exportGrid();
    g->saveGrid(dir.file(QStringLiteral("out.csv")), FlexFileKind::Csv, true);
    QFile f(dir.file(QStringLiteral("out.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_EQ(QString::fromUtf8(bytes.mid(3)),
              QStringLiteral("#,Code,Name,Kind,Amount\r\n"
                             "1,C1,\"A,1\",已审核,12.5\r\n"
                             "2,C2,\"say \"\"hi\"\"\",未审核,\"1,234.50\"\r\n"
                             "3,C3,\"两行\r\n文字\",,\r\n"));
    // without the fixed cells, and read back by the grid's own loader
    g->saveGrid(dir.file(QStringLiteral("data.csv")), FlexFileKind::Csv, false);
    auto back = std::make_unique<FlexGrid>();
    back->loadGrid(dir.file(QStringLiteral("data.csv")), FlexFileKind::Csv);
    EXPECT_EQ(back->fixedRows(), 1);
    EXPECT_EQ(back->fixedCols(), 0);
    EXPECT_EQ(back->rows(), 3);
    EXPECT_EQ(back->cols(), 4);
    EXPECT_EQ(back->textMatrix(0, 0), QStringLiteral("C1")); // the first line is the header row
    EXPECT_EQ(back->textMatrix(0, 1), QStringLiteral("A,1"));
    EXPECT_EQ(back->textMatrix(1, 1), QStringLiteral("say \"hi\""));
    EXPECT_EQ(back->textMatrix(2, 1), QStringLiteral("两行\r\n文字"));
    EXPECT_EQ(back->textMatrix(1, 3), QStringLiteral("1,234.50"));
}

TEST(FlexFiles, NumbersUnderANumericFormatGoOutAsTheGridShowsThem)
{
    // A money column (the calculation's full digits behind the cents), a column without a format.
    auto g = flextest::makeGrid({"Money", "Plain"}, 2);
    g->setColDataType(1, FlexType::Double);
    g->setColFormat(1, QStringLiteral("#,##0.00"));
    g->setTextMatrix(1, 1, QStringLiteral("15280.4935185185"));
    g->setTextMatrix(1, 2, QStringLiteral("15280.4935185185"));
    g->setTextMatrix(2, 1, QStringLiteral("abc"));
    g->setTextMatrix(2, 2, QStringLiteral("-2.675"));
    EXPECT_EQ(g->textMatrix(1, 1), QStringLiteral("15280.4935185185")); // the cell keeps its value
    lwtest::TempDataDir dir;
    CodecSpy spy;
    g->saveGrid(dir.file(QStringLiteral("out.xlsx")), FlexFileKind::Excel, false);
    ASSERT_EQ(spy.written.size(), 2);
    EXPECT_EQ(spy.written[0][0].metaType().id(), QMetaType::Double);
    EXPECT_DOUBLE_EQ(spy.written[0][0].toDouble(), 15280.49);
    EXPECT_DOUBLE_EQ(spy.written[0][1].toDouble(), 15280.4935185185);
    EXPECT_EQ(spy.written[1][0].toString(), QStringLiteral("abc"));
    g->saveGrid(dir.file(QStringLiteral("out.csv")), FlexFileKind::Csv, false);
    QFile f(dir.file(QStringLiteral("out.csv")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll().mid(3));
    EXPECT_TRUE(text.contains(QStringLiteral("15280.49,15280.4935185185\r\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("abc,-2.675\r\n"))) << text.toStdString();
}

// The one reader of comma-separated text (the grid's loader and the import preview): records split at any
// line break outside quotes, quoted fields keep commas, doubled quotes and line breaks, plain lines are split
// the same way as quoted ones.
TEST(FlexFiles, CommaSeparatedTextIsSplitIntoRecordsAndFields)
{
    const struct {
        const char *what;
        const char *text;
        QList<QStringList> rows;
    } cases[] = {
        {"empty text", "", {}},
        {"one line without a break", "a,b", {{"a", "b"}}},
        {"a final break adds no record", "a,b\n", {{"a", "b"}}},
        {"CR LF, LF and a lone CR", "a\r\nb\nc\rd", {{"a"}, {"b"}, {"c"}, {"d"}}},
        {"an empty line is one empty field", "a\n\nb\n", {{"a"}, {""}, {"b"}}},
        {"empty fields", ",x,", {{"", "x", ""}}},
        {"quoted comma and quote", "\"a,b\",\"say \"\"hi\"\"\"\n", {{"a,b", "say \"hi\""}}},
        {"a line break inside quotes", "\"one\r\ntwo\",3\n4,5", {{"one\r\ntwo", "3"}, {"4", "5"}}},
        {"a quote inside an unquoted field stays", "ab\"c,d", {{"ab\"c", "d"}}},
        {"Chinese text", "编码,名称\r\n001,螺丝\r\n", {{"编码", "名称"}, {"001", "螺丝"}}},
        {"only a quoted empty field", "\"\"", {{""}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lw::ui::flexParseCsv(QString::fromUtf8(c.text)), c.rows);
    }
}

TEST(FlexFiles, CsvFromChineseSpreadsheetsIsReadInTheirCodePage)
{
    lwtest::TempDataDir dir;
    QStringEncoder gbk("GB18030");
    ASSERT_TRUE(gbk.isValid());
    QFile f(dir.file(QStringLiteral("gbk.csv")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(gbk(QStringLiteral("编码,名称\n001,螺丝\n")));
    f.close();
    FlexGrid g;
    g.loadGrid(dir.file(QStringLiteral("gbk.csv")), FlexFileKind::Csv);
    EXPECT_EQ(g.textMatrix(0, 1), QStringLiteral("名称"));
    EXPECT_EQ(g.textMatrix(1, 1), QStringLiteral("螺丝"));
    EXPECT_EQ(g.textMatrix(1, 0), QStringLiteral("001"));
}

TEST(FlexFiles, WorkbooksGoThroughTheInstalledCodec)
{
    lwtest::TempDataDir dir;
    auto g = exportGrid();
    {
        FlexGrid other;
        EXPECT_THROW(other.saveGrid(dir.file(QStringLiteral("x.xlsx")), FlexFileKind::Excel), FlexIoError);
    }
    CodecSpy spy;
    g->saveGrid(dir.file(QStringLiteral("out.xlsx")), FlexFileKind::Excel, true);
    ASSERT_EQ(spy.written.size(), 4);
    EXPECT_EQ(spy.written[0], (QVariantList{"#", "Code", "Name", "Kind", "Amount"}));
    EXPECT_EQ(spy.written[1][4].metaType().id(), QMetaType::Double); // numbers stay numbers
    EXPECT_EQ(spy.written[1][4].toDouble(), 12.5);
    EXPECT_EQ(spy.written[1][3].toString(), QStringLiteral("已审核")); // labels for translated lists
    EXPECT_EQ(spy.written[1][0].metaType().id(), QMetaType::Double); // a number in a column of no type
    EXPECT_EQ(spy.written[2][4].toString(), QStringLiteral("1,234.50")); // not wholly a number: text
    EXPECT_FALSE(spy.written[3][4].isValid());                          // an empty cell

    // reading: row 0 stays an empty header, the sheet's first row is grid row 1, column A is column 0
    const QString book = dir.writeText(QStringLiteral("in.xlsx"), QStringLiteral("stand-in"));
    spy.toRead = {{"编码", "名称"}, {"001", "螺丝"}, {"002"}};
    FlexGrid in;
    in.loadGrid(book, FlexFileKind::Excel, 0);
    EXPECT_EQ(in.rows(), 4);
    EXPECT_EQ(in.cols(), 2);
    EXPECT_EQ(in.fixedRows(), 1);
    EXPECT_EQ(in.fixedCols(), 0);
    EXPECT_EQ(in.textMatrix(0, 0), QString());
    EXPECT_EQ(in.textMatrix(1, 0), QStringLiteral("编码"));
    EXPECT_EQ(in.textMatrix(2, 1), QStringLiteral("螺丝"));
    EXPECT_EQ(in.textMatrix(3, 1), QString());
    // an unreadable file is an error of its own kind, and the grid keeps what it had
    EXPECT_THROW(in.loadGrid(dir.file(QStringLiteral("missing.xlsx")), FlexFileKind::Excel), FlexIoError);
    EXPECT_THROW(in.loadGrid(dir.file(QStringLiteral("missing.csv")), FlexFileKind::Csv), FlexIoError);
    EXPECT_EQ(in.textMatrix(2, 1), QStringLiteral("螺丝"));
}

TEST(FlexFiles, AWriteToAFolderThatDoesNotExistFails)
{
    auto g = exportGrid();
    EXPECT_THROW(g->saveGrid(QStringLiteral("/nonexistent-folder/x/out.csv"), FlexFileKind::Csv), FlexIoError);
}

TEST(FlexClipboard, CopyCutAndPasteWithTheEditorClosedAndOpen)
{
    auto g = flextest::makeGrid({"Code", "Name"}, 3);
    g->setEditable(1);
    flextest::showGrid(*g);
    QStringList validated;
    QObject::connect(g.get(), &FlexGrid::validateEdit,
                     [&](int r, int c, bool *) { validated << QStringLiteral("%1,%2:%3").arg(r).arg(c).arg(g->editText()); });
    g->setTextMatrix(1, 1, QStringLiteral("abc"));
    g->setTextMatrix(2, 1, QStringLiteral("def"));
    // copy the current cell, then a range of two rows
    g->select(1, 1);
    g->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
    g->select(1, 1, 2, 2);
    g->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("abc\t\ndef\t\n"));
    // paste with the editor closed goes through validation
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    g->select(3, 2);
    g->paste();
    EXPECT_EQ(g->textMatrix(3, 2), QStringLiteral("pasted"));
    // cut takes the text and clears the cell through validation
    g->select(2, 1);
    g->cut();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("def"));
    EXPECT_EQ(g->textMatrix(2, 1), QString());
    EXPECT_EQ(validated, (QStringList{"3,2:pasted", "2,1:"}));
    // with the editor open, the clipboard works on the editor's text
    g->select(1, 2);
    g->editCell();
    auto *line = qobject_cast<QLineEdit *>(g->editor());
    ASSERT_NE(line, nullptr);
    line->setText(QStringLiteral("xyz"));
    line->selectAll();
    g->copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("xyz"));
    QGuiApplication::clipboard()->setText(QStringLiteral("Q"));
    line->setCursorPosition(3);
    g->paste();
    EXPECT_EQ(line->text(), QStringLiteral("xyzQ"));
    EXPECT_TRUE(g->isEditing());
}

TEST(FlexLayout, AutoSizeFitsTheLongestText)
{
    auto g = flextest::makeGrid({"Code", "Name"}, 3);
    flextest::showGrid(*g);
    const QString longText = QStringLiteral("一个很长很长的商品名称 with words");
    g->setTextMatrix(2, 2, longText);
    g->setColWidth(2, 300);
    g->autoSize(1, 2);
    const int textPx = QFontMetrics(g->view()->font()).horizontalAdvance(longText);
    EXPECT_GE(g->colWidth(2), FlexTwips::fromPixelsX(textPx));
    EXPECT_LT(g->colWidth(1), g->colWidth(2));
}
