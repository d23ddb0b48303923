// Colour settings on the shipped colour table, search codes of record grids, pictures into binary
// fields, the converting copy and the module row at different feature levels.
#include "StartupEnv.h"

#include "core/mdlColor.h"
#include "core/mdlReg.h"
#include "core/mdlString.h"
#include "core/mdlSystemWeb.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "shell/mdlSoftParm.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemCfgDb.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemMerge.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

using lw::ui::FlexCellProp;
using lw::ui::FlexGrid;

// Covers colour settings on the shipped colour table, search codes built from record grids,
// pictures saved into binary fields, the converting copy routines, and the module row read at two
// feature levels. ColorFixture copies kvtmp.sys as the account database and points gDbAdo at it.
// It fills gColorFore and gColorBack with 1000 plus the index and 2000 plus the index, so the grid
// can show whether colours came from the arrays or from the table. It also writes an ini colour
// section, sends registry settings to kvcfg.ini, and gives the grid six keyed columns.
struct ColorFixture {
    lwtest::StartupEnv env;
    QString account;
    FlexGrid grid;

    ColorFixture()
    {
        account = env.copyData(QStringLiteral("kvtmp.sys"), QStringLiteral("work/LedgerwynData.sys"));
        gDbAdo = lwtest::StartupEnv::open(account);
        gSoftParmTableColor = QStringLiteral("Sys_Color");
        gSoftParmColorObjID = 35;
        // Index i holds item i - 1, as the later checks show: item 4 lives at index 5 and so gets
        // 1005 and 2005.
        for (int i = 0; i < kColorItems; ++i) {
            gColorFore[i] = 1000 + i;
            gColorBack[i] = 2000 + i;
        }
        // These are the colours that reset copies into items 0 to 10: fore 255 and back 65280.
        env.writeKvsys(QStringLiteral("[Color]\nForeColor=255\nBackColor=65280\n"));
        gIniFile.SpecifyIni(env.progFile(QStringLiteral("kvsys.ini")), true);
        mdlReg::InitRegKeys(QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn"), QStringLiteral("Postion"),
                            QStringLiteral("Setting"), QStringLiteral("WzdFile"), QStringLiteral("RecentFile"));
        // Registry settings such as ObjBackColor9 are kept in kvcfg.ini inside the temporary
        // folder.
        mdlReg::SetRegIniFile(env.progFile(QStringLiteral("kvcfg.ini")));
        grid.setCols(6);
        grid.setFixedRows(1);
        grid.setRows(1);
        // Column 0 is unkeyed, columns 1 and 2 hold the two texts, 3 and 4 are the fore and back
        // swatches, and 5 holds the ID.
        const char *keys[] = {"", "Name1", "Name2", "ForeColor", "BackColor", "ID"};
        for (int c = 0; c < 6; ++c)
            grid.setColKey(c, QString::fromLatin1(keys[c]));
    }
    QStringList q(const QString &sql) const { return lwtest::StartupEnv::query(account, sql); }
    // Returns the first row after the fixed rows whose row data equals id, or -1 when there is
    // none.
    int rowOfItem(int id) const
    {
        for (int r = grid.fixedRows(); r < grid.rows(); ++r) {
            if (int(grid.rowData(r).number()) == id)
                return r;
        }
        return -1;
    }
};

} // namespace

TEST(ColourSettings, LoadShowsTheArraysNotTheTable)
{
    ColorFixture f;
    mdlColor::LoadColorGrid(&f.grid);
    // Items -1 to 20 give 22 rows under the header.
    ASSERT_EQ(f.grid.rows(), 1 + 22);
    const int r = f.rowOfItem(4);
    ASSERT_GT(r, 0);
    EXPECT_EQ(f.grid.textMatrix(r, 1), QStringLiteral("单据记录"));
    EXPECT_EQ(f.grid.textMatrix(r, 2), QStringLiteral("审批未通过"));
    EXPECT_EQ(f.grid.rowOutlineLevel(r), 1);
    EXPECT_TRUE(f.grid.isSubtotal(r));
    // Item 4's text cells take fore 1005 and back 2005 from the arrays. The swatch in column 3
    // shows the fore colour as its back colour, and column 4 shows the back colour.
    EXPECT_EQ(f.grid.cell(FlexCellProp::ForeColor, r, 2).toUInt(), 1005u);
    EXPECT_EQ(f.grid.cell(FlexCellProp::BackColor, r, 1).toUInt(), 2005u);
    EXPECT_EQ(f.grid.cell(FlexCellProp::BackColor, r, 3).toUInt(), 1005u);
    EXPECT_EQ(f.grid.cell(FlexCellProp::BackColor, r, 4).toUInt(), 2005u);
}

TEST(ColourSettings, ItemOutsideTheArraysStopsTheLoad)
{
    ColorFixture f;
    // Item 2 becomes item 21, for which the arrays hold no slot.
    ASSERT_TRUE(f.env.makeDb(f.account, QStringLiteral("UPDATE Sys_Color SET ID=21 WHERE ID=2;")));
    mdlColor::LoadColorGrid(&f.grid);
    // Items -1, 0 and 1 come first; the bad row keeps its texts without colours; nothing after it.
    ASSERT_EQ(f.grid.rows(), 1 + 4);
    EXPECT_EQ(f.grid.textMatrix(4, 2), QStringLiteral("已执行"));
    EXPECT_EQ(f.grid.cell(FlexCellProp::BackColor, 4, 3).toUInt(), 0u);
    ASSERT_EQ(f.env.logLines().size(), 1);
    // The stopped load writes one log line.
    EXPECT_TRUE(f.env.logLines().first().contains(QStringLiteral("mdlColorInitSetting(ndParent)")));
}

TEST(ColourSettings, NoColourTableGivesAnEmptyGridAndSavesOnlyItemNine)
{
    ColorFixture f;
    // Object 0 selects no colour rows.
    gSoftParmColorObjID = 0;
    f.grid.setBackColor(12648447u);
    mdlColor::LoadColorGrid(&f.grid);
    EXPECT_EQ(f.grid.rows(), 1);
    mdlColor::SaveColorGrid(&f.grid);
    // Saving still writes the grid's back colour as ObjBackColor9.
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("ObjBackColor9"), 0).toString(), QStringLiteral("12648447"));
}

TEST(ColourSettings, ResetThenSaveWritesBlackTextAndKeepsTheBackColours)
{
    ColorFixture f;
    mdlColor::LoadColorGrid(&f.grid);
    mdlColor::ResetColorGrid(&f.grid);
    EXPECT_EQ(gColorFore[5], 255);
    EXPECT_EQ(gColorBack[11], 65280);
    EXPECT_EQ(gColorBack[12], 2012); // only items 0 to 10 are reset
    // Reset sets the grid's back colour to 0x80000005.
    EXPECT_EQ(f.grid.backColor(), 0x80000005u);
    mdlColor::SaveColorGrid(&f.grid);
    // After the save every row of object 35 has ForeColor 0, while item 4 keeps the back colour
    // 2005 that it had in the grid.
    EXPECT_EQ(f.q(QStringLiteral("select distinct ForeColor from Sys_Color where ObjID=35")), QStringList{QStringLiteral("0")});
    EXPECT_EQ(f.q(QStringLiteral("select BackColor from Sys_Color where ObjID=35 and ID=4")), QStringList{QStringLiteral("2005")});
    EXPECT_EQ(gColorFore[5], 0);
    EXPECT_EQ(gColorBack[5], 2005);
    // The setting stores the colour as a signed 32-bit number: 0x80000005 is 2147483653, and
    // 2147483653 - 4294967296 gives -2147483643.
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("ObjBackColor9"), 0).toString(), QStringLiteral("-2147483643"));
}

TEST(ColourSettings, AFailedRowWritesNothingAndKeepsTheArrays)
{
    ColorFixture f;
    mdlColor::LoadColorGrid(&f.grid);
    mdlColor::ResetColorGrid(&f.grid);
    const QStringList before = f.q(QStringLiteral("select ForeColor from Sys_Color where ObjID=35 order by KeyID"));
    const QString settingBefore = mdlReg::GetRegSetting(QStringLiteral("ObjBackColor9"), 0).toString();
    // A later row that cannot be written: the rows before it must not stay written either.
    ASSERT_TRUE(f.env.makeDb(f.account, QStringLiteral(
        "CREATE TRIGGER no_item_4 BEFORE UPDATE ON Sys_Color WHEN NEW.ID=4 BEGIN SELECT RAISE(ABORT, 'locked'); END;")));
    // A changed array value lets the test see whether the failed save overwrote the arrays.
    gColorFore[1] = 77;
    // The save returns false, and every row keeps its ForeColor, so all rows are written in one
    // transaction. The array value and the setting also stay as they were, and one log line names
    // SaveColorGrid.
    EXPECT_FALSE(mdlColor::SaveColorGrid(&f.grid));
    EXPECT_EQ(f.q(QStringLiteral("select ForeColor from Sys_Color where ObjID=35 order by KeyID")), before);
    EXPECT_EQ(gColorFore[1], 77);
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("ObjBackColor9"), 0).toString(), settingBefore);
    ASSERT_EQ(f.env.logLines().size(), 1);
    EXPECT_TRUE(f.env.logLines().first().contains(QStringLiteral("SaveColorGrid")));
}

TEST(RecordGrids, SearchCodesForEveryRowWithANumericId)
{
    lwtest::StartupEnv env;
    const QString account = env.progFile(QStringLiteral("a.sys"));
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(account, QStringLiteral(
        "CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, SName TEXT);"
        "INSERT INTO T VALUES (1, '固定资产', NULL), (2, '电脑', NULL), (3, '其他', 'keep');")));
    gDbAdo = lwtest::StartupEnv::open(account);
    FlexGrid grid;
    grid.setCols(4);
    grid.setFixedRows(1);
    grid.setRows(1);
    grid.setColKey(1, QStringLiteral("ID"));
    grid.setColKey(2, QStringLiteral("Name"));
    grid.setColKey(3, QStringLiteral("SName"));
    lw::ScriptedMsgBox msg;
    // A grid with only the header row gives an empty result and shows no message.
    EXPECT_TRUE(mdlSystem::GridBuildSName(&grid, QStringLiteral("T")).isEmpty()); // only the header row
    EXPECT_EQ(msg.count(), 0);

    // The row with ID x is skipped without being counted as passed over, so the result is the bare
    // success text.
    const char *rows[][2] = {{"1", "固定资产"}, {"x", "其他"}, {"2", "电脑"}};
    for (const auto &row : rows) {
        grid.addItem(QString());
        grid.setTextMatrix(grid.rows() - 1, 1, QString::fromUtf8(row[0]));
        grid.setTextMatrix(grid.rows() - 1, 2, QString::fromUtf8(row[1]));
    }
    msg.answer(lw::vbOK);
    EXPECT_EQ(mdlSystem::GridBuildSName(&grid, QStringLiteral("T")), QStringLiteral("拼音码生成成功！"));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, QStringLiteral("拼音码生成成功！"));
    EXPECT_EQ(msg.last().icon, lw::vbInformation);
    const QString code1 = mdlString::GetPyCode(QStringLiteral("固定资产"));
    EXPECT_EQ(grid.textMatrix(1, 3), code1);
    // Only rows in the grid get a code. Table row 3 keeps its 'keep' value.
    EXPECT_EQ(lwtest::StartupEnv::query(account, QStringLiteral("select ifnull(SName,'') from T order by ID")),
              (QStringList{code1, mdlString::GetPyCode(QStringLiteral("电脑")), QStringLiteral("keep")}));
}

TEST(RecordGrids, SearchCodesThatCannotBeWrittenAreNotReportedAsDone)
{
    lwtest::StartupEnv env;
    const QString account = env.progFile(QStringLiteral("a.sys"));
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(account, QStringLiteral(
        "CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, SName TEXT);"
        "INSERT INTO T VALUES (1, '固定资产', 'a'), (2, '电脑', 'b');"
        "CREATE TRIGGER no_2 BEFORE UPDATE ON T WHEN NEW.ID=2 BEGIN SELECT RAISE(ABORT, 'locked'); END;")));
    gDbAdo = lwtest::StartupEnv::open(account);
    FlexGrid grid;
    grid.setCols(4);
    grid.setFixedRows(1);
    grid.setRows(1);
    grid.setColKey(1, QStringLiteral("ID"));
    grid.setColKey(2, QStringLiteral("Name"));
    grid.setColKey(3, QStringLiteral("SName"));
    const char *rows[][2] = {{"1", "固定资产"}, {"2", "电脑"}};
    for (const auto &row : rows) {
        grid.addItem(QString());
        grid.setTextMatrix(grid.rows() - 1, 1, QString::fromUtf8(row[0]));
        grid.setTextMatrix(grid.rows() - 1, 2, QString::fromUtf8(row[1]));
    }
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    EXPECT_TRUE(mdlSystem::GridBuildSName(&grid, QStringLiteral("T")).startsWith(QStringLiteral("拼音码生成失败！")));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().icon, lw::vbExclamation);
    // Nothing half-converted: the first row keeps its old code in the table and in the grid.
    EXPECT_EQ(lwtest::StartupEnv::query(account, QStringLiteral("select SName from T order by ID")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_TRUE(grid.textMatrix(1, 3).isEmpty());
    EXPECT_EQ(env.logLines().size(), 1);
}

TEST(RecordGrids, SearchCodeRowsPassedOverAreToldWithTheResult)
{
    lwtest::StartupEnv env;
    const QString account = env.progFile(QStringLiteral("a.sys"));
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(account, QStringLiteral(
        "CREATE TABLE T (ID INTEGER PRIMARY KEY, Name TEXT, SName TEXT);"
        "INSERT INTO T VALUES (1, '固定资产', 'a'), (2, '电脑', 'b');")));
    gDbAdo = lwtest::StartupEnv::open(account);
    FlexGrid grid;
    grid.setCols(3);
    grid.setFixedRows(1);
    grid.setRows(1);
    grid.setColKey(1, QStringLiteral("ID"));
    // Without a column keyed Name, both rows are passed over.
    grid.setColKey(2, QStringLiteral("Title")); // no column keyed Name: no row can be read
    for (const char *id : {"1", "2"}) {
        grid.addItem(QString());
        grid.setTextMatrix(grid.rows() - 1, 1, QString::fromUtf8(id));
    }
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    const QString result = mdlSystem::GridBuildSName(&grid, QStringLiteral("T"));
    EXPECT_TRUE(result.startsWith(QStringLiteral("拼音码生成成功！"))) << result.toStdString();
    // The success text is followed by the count of rows passed over. The message uses the
    // exclamation icon, the table is unchanged, and there is one log line per row.
    EXPECT_TRUE(result.contains(QStringLiteral("2 行未能生成"))) << result.toStdString();
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, result);
    EXPECT_EQ(msg.last().icon, lw::vbExclamation);
    EXPECT_EQ(lwtest::StartupEnv::query(account, QStringLiteral("select SName from T order by ID")),
              (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
    EXPECT_EQ(env.logLines().size(), 2);
}

TEST(Pictures, FileBytesGoIntoTheFieldInChunks)
{
    lwtest::StartupEnv env;
    const QString db = env.progFile(QStringLiteral("p.sys"));
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(db, QStringLiteral("CREATE TABLE P (ID INTEGER PRIMARY KEY, Pic BLOB);")));
    auto conn = lwtest::StartupEnv::open(db);
    // The sizes lie on both sides of 2048, plus a single byte. Each byte is i * 7 cut to a char.
    for (int size : {2500, 2048, 1}) {
        SCOPED_TRACE(size);
        QByteArray bytes(size, '\0');
        for (int i = 0; i < size; ++i)
            bytes[i] = char(i * 7);
        const QString file = env.progFile(QStringLiteral("pic.bin"));
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
        f.close();
        // The condition 1=-1 opens an empty recordset, ready for AddNew.
        auto rs = conn->OpenRs(QStringLiteral("Select * From P Where 1=-1"));
        ASSERT_TRUE(rs);
        rs->AddNew();
        Field pic = rs->Fields(QStringLiteral("Pic"));
        EXPECT_TRUE(mdlSystem::SavePicToField(pic, file));
        rs->Update();
        // Ordering by ID descending reads back the row just added.
        auto back = conn->OpenRs(QStringLiteral("Select * From P Order By ID Desc"));
        EXPECT_EQ(back->Fields(QStringLiteral("Pic")).Value().toByteArray(), bytes);
    }

    // An empty file: the message is shown, and true; a missing file: false, no message.
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    const QString empty = env.progFile(QStringLiteral("empty.bin"));
    QFile(empty).open(QIODevice::WriteOnly);
    auto rs = conn->OpenRs(QStringLiteral("Select * From P Where 1=-1"));
    rs->AddNew();
    Field pic = rs->Fields(QStringLiteral("Pic"));
    QString message;
    EXPECT_TRUE(mdlSystem::SavePicToField(pic, empty, &message));
    EXPECT_EQ(message, empty + QStringLiteral(" 无 内 容 或 不 存 在 !"));
    ASSERT_EQ(msg.count(), 1);
    EXPECT_EQ(msg.last().text, message);
    // A missing file returns false and shows no further message.
    EXPECT_FALSE(mdlSystem::SavePicToField(pic, env.progFile(QStringLiteral("none.bin"))));
    EXPECT_EQ(msg.count(), 1);
    // The added row is dropped.
    rs->CancelUpdate();
}

TEST(CopyRoutines, ConvertingCopyByColumnKind)
{
    lwtest::StartupEnv env;
    const QString db = env.progFile(QStringLiteral("c.sys"));
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(db, QStringLiteral(
        "CREATE TABLE S (ID INTEGER PRIMARY KEY, N REAL, D DATETIME, B YESNO, T TEXT);"
        "CREATE TABLE D (ID INTEGER PRIMARY KEY, N REAL, D DATETIME, B YESNO, T TEXT);"
        "INSERT INTO S VALUES (5, '', 'no date', 'True', 'x'), (6, '2.5kg', '2024-03-07', '', 'y');")));
    auto conn = lwtest::StartupEnv::open(db);
    auto src = conn->OpenRs(QStringLiteral("Select * From S Order By ID"));
    ASSERT_TRUE(src);
    auto dst = conn->OpenRs(QStringLiteral("Select * From D Where 1=-1"));
    ASSERT_TRUE(dst);
    int next = 40;
    // Each copied row gets the next ID, starting from next, so IDs 40 and 41 are used and next
    // ends at 42. The call returns the row count, 2.
    EXPECT_EQ(mdlSystem::CopyRsDataNoID(*src, *dst, next), 2);
    EXPECT_EQ(next, 42);
    EXPECT_EQ(lwtest::StartupEnv::query(
                  db, QStringLiteral("select ID || ':' || ifnull(N,'null') || ':' || ifnull(D,'null') || ':' || B || ':' || T "
                                     "from D order by ID")),
              (QStringList{QStringLiteral("40:null:null:-1:x"), QStringLiteral("41:2.5:2024-03-07:0:y")}));

    EXPECT_EQ(mdlSystem::FieldKind(131), 1);
    EXPECT_EQ(mdlSystem::FieldKind(135), 2);
    EXPECT_EQ(mdlSystem::FieldKind(11), 3);
    EXPECT_EQ(mdlSystem::FieldKind(202), 0);
    // 'True' and '-1' read as true, while any other text and an empty string read as false.
    EXPECT_TRUE(mdlSystem::TextToBool(QStringLiteral("True")));
    EXPECT_TRUE(mdlSystem::TextToBool(QStringLiteral("-1")));
    EXPECT_FALSE(mdlSystem::TextToBool(QStringLiteral("abc")));
    EXPECT_FALSE(mdlSystem::TextToBool(QString()));
}

TEST(CopyRoutines, ARowTheTargetRefusesIsPassedOverAndWrittenDown)
{
    lwtest::StartupEnv env;
    const QString db = env.progFile(QStringLiteral("c.sys"));
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(db, QStringLiteral(
        "CREATE TABLE S (ID INTEGER PRIMARY KEY, T TEXT);"
        "CREATE TABLE D (ID INTEGER PRIMARY KEY, T TEXT);"
        "CREATE TRIGGER DRefuses BEFORE INSERT ON D WHEN NEW.T = 'bad' BEGIN SELECT RAISE(ABORT, 'refused'); END;"
        "INSERT INTO S VALUES (1, 'a'), (2, 'bad'), (3, 'c');")));
    auto conn = lwtest::StartupEnv::open(db);
    auto src = conn->OpenRs(QStringLiteral("Select * From S Order By ID"));
    auto dst = conn->OpenRs(QStringLiteral("Select * From D Where 1=-1"));
    ASSERT_TRUE(src && dst);
    // The refused row is skipped, the other two are copied and counted, and one log line names row
    // 2 with the error text.
    EXPECT_EQ(mdlSystem::CopyRsData(*src, *dst, QString()), 2);
    EXPECT_EQ(lwtest::StartupEnv::query(db, QStringLiteral("select T from D order by ID")),
              (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    const QStringList log = env.logLines();
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().contains(QStringLiteral("mdlSystemCopyRsData(行 2)"))) << log.first().toStdString();
    EXPECT_TRUE(log.first().contains(QStringLiteral("refused"))) << log.first().toStdString();
}

TEST(ModuleDefinition, FeatureLevelDecidesTheLastThreeColumns)
{
    for (int level : {2, 3}) {
        SCOPED_TRACE(level);
        lwtest::StartupEnv env;
        const QString cfg = env.copyData(QStringLiteral("kvcfg.sys"));
        // A NULL GridType lets the test see how a null number is read.
        ASSERT_TRUE(lwtest::StartupEnv::makeDb(cfg, QStringLiteral("UPDATE SoftParm SET GridType=NULL WHERE SoftID=35;")));
        gDbSys = lwtest::StartupEnv::open(cfg);
        gSysVer = level;
        // The lists are cleared before each call so that any entries come from InitSoftParm alone.
        gSoftParmDBIDIndex.clear();
        gSoftParmCheckList.clear();
        gSoftParmGridType = 7;
        ASSERT_TRUE(mdlSoftParm::InitSoftParm().ok);
        EXPECT_EQ(gSoftParmGridType, 0); // a null number reads 0
        EXPECT_EQ(gSoftParmTableName, QStringLiteral("EquipMent"));
        // The check list and the DBID index are filled only at level 3.
        EXPECT_EQ(gSoftParmCheckList.isEmpty(), level < 3);
        EXPECT_EQ(gSoftParmDBIDIndex.isEmpty(), level < 3);
    }
}

TEST(ColourSettings, PickingAColourPaintsTheRowAndItsSwatch)
{
    ColorFixture f;
    mdlColor::LoadColorGrid(&f.grid);
    const int r = f.rowOfItem(4);
    ASSERT_GT(r, 0);
    const uint fore = f.grid.cell(FlexCellProp::ForeColor, r, 1).toUInt();
    const uint back = f.grid.cell(FlexCellProp::BackColor, r, 1).toUInt();
    struct Case {
        const char *what;
        int col;
        bool cancel;
        const char *title;
        uint foreAfter, backAfter;  // of the two text cells
    };
    // Blue is red 0, green 0, blue 255. Packed as BGR that gives 0xFF0000.
    const QColor blue(0, 0, 255);
    const uint blueValue = 0xFF0000u;  // the system's BGR order
    const Case cases[] = {
        {"cancelled", 3, true, "字体颜色", fore, back},
        {"fore colour", 3, false, "字体颜色", blueValue, back},
        {"back colour", 4, false, "背景颜色", blueValue, blueValue},
    };
    // The cases run in order on the same row, so the back-colour case sees the blue fore colour
    // set by the case before it.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const uint swatchBefore = f.grid.cell(FlexCellProp::BackColor, r, c.col).toUInt();
        lw::ScriptedMsgBox msg;
        if (c.cancel)
            msg.cancelColor();
        else
            msg.answerColor(blue);
        qint32 out = 42;
        // out keeps 42 when the dialog is cancelled. Otherwise it receives the picked colour as
        // BGR.
        mdlColor::PickCellColor(&f.grid, r, c.col, out);
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().title, QString::fromUtf8(c.title));
        // The dialog starts at the swatch's colour.
        EXPECT_EQ(msg.last().request.initialColor,
                  QColor(int(swatchBefore & 0xFF), int((swatchBefore >> 8) & 0xFF), int((swatchBefore >> 16) & 0xFF)));
        EXPECT_EQ(out, c.cancel ? 42 : qint32(blueValue));
        // A picked colour paints the swatch. Picking in column 3 sets the fore colour of the two
        // text cells, and picking in column 4 sets their back colour.
        EXPECT_EQ(f.grid.cell(FlexCellProp::BackColor, r, c.col).toUInt(), c.cancel ? swatchBefore : blueValue);
        for (int col : {1, 2}) {
            EXPECT_EQ(f.grid.cell(FlexCellProp::ForeColor, r, col).toUInt(), c.foreAfter);
            EXPECT_EQ(f.grid.cell(FlexCellProp::BackColor, r, col).toUInt(), c.backAfter);
        }
    }
}

TEST(ColourSettings, ArraysFromTheTableWhenASetOpens)
{
    ColorFixture f;
    for (int i = 0; i < kColorItems; ++i)
        gColorFore[i] = gColorBack[i] = 7;
    // Reading the table replaces every array value.
    mdlJxc::InitGridColorDispFromDB();
    EXPECT_EQ(gColorFore[0], qint32(0x80000008u)); // item -1
    EXPECT_EQ(gColorFore[5], 255);                 // item 4
    EXPECT_EQ(gColorBack[11], 12648447);           // item 10
    // Item 9's back colour comes from the ObjBackColor9 setting. Here it is the default,
    // 0x80000005.
    EXPECT_EQ(gColorBack[10], qint32(0x80000005u)); // item 9: the setting's default
    EXPECT_EQ(gColorFore[21], qint32(0x80000008u)); // item 20
    // A value written with the &H prefix is read as hex, so &H00FF00 gives 0x00FF00.
    mdlReg::SetRegSetting(QStringLiteral("ObjBackColor9"), QStringLiteral("&H00FF00"));
    mdlJxc::InitGridColorDispFromDB();
    EXPECT_EQ(gColorBack[10], 0x00FF00);
}
