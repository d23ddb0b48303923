// The record commands with a recording editor: the right each operation needs, the record they hand
// over, the refusals and the operation-log row; the main window's add-record commands and the command
// panels' opener as registered; the edit-right test of a record in approval.
#include "EditorEnv.h"

#include "core/Registry.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/RegisterRecordEditor.h"
#include "shell/Subsystems.h"
#include "shell/mdlNav.h"

#include <QObject>

namespace {

// Capture of the stubbed editor's calls: how many times it ran, a copy of the last opening it was
// handed, and the current row of its record set flattened to one string so that cases can compare
// a single value.
struct Recorded {
    int calls = 0;
    mdlRpt::EditorOpening last;
    QString rsRow; // "ID|Name" of the handed record set, "<empty>" for none
};

// The fixture holds two T_Card rows, a grid that mirrors them, and a stub editor runner. Each test
// steers the stub through ret and savedId and then reads rec to see what reached the editor.
class RecordCommands : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        // Row 1 has BillMan 'clerk' and row 2 has BillMan 'other', and both start with an empty
        // AuthStatus.
        ASSERT_TRUE(env.acct.exec(QStringLiteral(
            "Insert Into T_Card (ID, Code, Name, BillMan, AuthStatus) Values (1, 'A1', '甲', 'clerk', ''), (2, 'A2', '乙', 'other', '')")));
        // The lambda captures this, so it reads ret and savedId when it is called, after each case
        // has set them. A case therefore picks the saved record and the editor's result without
        // any window opening.
        mdlRpt::SetEditorRunnerForTests([this](mdlRpt::EditorOpening &o) {
            ++rec.calls;
            rec.last = o;
            // A null record set or one at EOF is recorded as "<empty>". The grid's second row, for
            // example, comes back as "2|乙".
            rec.rsRow = (o.rs && !o.rs->IsEOF()) ? o.rs->Text(QStringLiteral("ID")) + QStringLiteral("|") + o.rs->Text(QStringLiteral("Name"))
                                                 : QStringLiteral("<empty>");
            o.savedId = savedId;
            return ret;
        });
        // Row 0 is the fixed header. Rows 1 and 2 hold IDs 1 and 2 and codes A1 and A2, under the
        // column keys ID and Code.
        grid.setCols(3);
        grid.setRows(3);
        grid.setFixedRows(1);
        grid.setColKey(1, QStringLiteral("ID"));
        grid.setColKey(2, QStringLiteral("Code"));
        grid.setTextMatrix(1, 1, QStringLiteral("1"));
        grid.setTextMatrix(1, 2, QStringLiteral("A1"));
        grid.setTextMatrix(2, 1, QStringLiteral("2"));
        grid.setTextMatrix(2, 2, QStringLiteral("A2"));
        // The current row is 2, so an operation that takes its record from the grid gets ID 2.
        grid.setRow(2);
        // gAutoLog is global state, so it is forced to 1 for these tests and restored in TearDown
        // to keep the change from reaching other tests.
        savedAutoLog = gAutoLog;
        gAutoLog = 1;
    }
    void TearDown() override { gAutoLog = savedAutoLog; }
    // Only add and change rows ('增加', '修改') are counted, so comparing the count before and after a
    // call shows whether that call logged.
    int logRows() { return env.acct.value(QStringLiteral("Select Count(*) From Sys_Log Where Action In ('增加','修改')")).toInt(); }

    lwtest::EditorEnv env;
    lw::ui::FlexGrid grid;
    Recorded rec;
    int ret = 1;
    int savedId = 0;
    int savedAutoLog = 0;
};

TEST_F(RecordCommands, RightsRecordAndLogOfEachOperation)
{
    // User 50 logs in as 'clerk' and user 51 as 'viewer'. With user 50, a case whose editor result
    // is 1 logs the Code of savedRecord: savedRecord 2 gives A2. An editor result of 2 logs
    // nothing and is handed straight back.
    struct Case {
        const char *name;
        int user;
        int oper;
        bool withGrid;
        int id;
        int editorRet;
        int savedRecord;
        int expectRet;
        bool refused;
        const char *record;   // what the editor got; nullptr: no editor
        const char *logCode;  // nullptr: no log row
        const char *logAction;
    } cases[] = {
        {"add needs operation 2", 51, 2, true, 0, 1, 1, 0, true, nullptr, nullptr, nullptr},
        {"change opens with operation 1", 51, 3, true, 0, 2, 0, 2, false, "2|乙", nullptr, nullptr},
        {"copy needs operation 2", 51, 8, true, 0, 1, 1, 0, true, nullptr, nullptr, nullptr},
        {"copy logs the new record as added", 50, 8, true, 0, 1, 1, 1, false, "2|乙", "A1", "增加"},
        {"add logs the saved record's code", 50, 2, true, 0, 1, 1, 1, false, "<empty>", "A1", "增加"},
        {"cancelled editor logs nothing", 50, 2, true, 0, 2, 0, 2, false, "<empty>", nullptr, nullptr},
        {"change of the grid's row", 50, 3, true, 0, 1, 2, 1, false, "2|乙", "A2", "修改"},
        {"record id wins over the grid", 50, 3, true, 1, 1, 1, 1, false, "1|甲", "A1", "修改"},
        {"change without a grid opens nothing", 50, 3, false, 0, 1, 0, 0, false, nullptr, nullptr, nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.loginAs(c.user, c.user == 50 ? QStringLiteral("clerk") : QStringLiteral("viewer")));
        // rec, ret and savedId outlive each loop pass, so they are reset before every case.
        rec = Recorded();
        ret = c.editorRet;
        savedId = c.savedRecord;
        const int logsBefore = logRows();
        // A case expected to be refused scripts one OK answer, and exactly one box must then
        // appear.
        lw::ScriptedMsgBox msg;
        if (c.refused)
            msg.answer(lw::vbOK);
        mdlRpt::AddEditArgs a;
        a.operType = c.oper;
        a.grid = c.withGrid ? &grid : nullptr;
        a.gridType = 9901;
        a.tableName = QStringLiteral("T_Card");
        a.msgId = 9901;
        a.id = c.id;
        // When the editor opens, the call returns the editor's result. It returns 0 when the call
        // is refused or nothing opens, as with a change that has neither a grid nor an id.
        EXPECT_EQ(mdlRpt::ObjectAddEdit(a), c.expectRet);
        EXPECT_EQ(msg.count(), c.refused ? 1 : 0);
        EXPECT_EQ(rec.calls, c.record ? 1 : 0);
        if (c.record) {
            EXPECT_EQ(rec.rsRow, QString::fromUtf8(c.record));
            EXPECT_EQ(rec.last.operType, c.oper);
            EXPECT_EQ(rec.last.msgId, 9901);
        }
        // In "record id wins over the grid", id 1 overrides grid row 2. The editor gets "1|甲",
        // savedRecord 1 leads to BillCode A1, and the action is '修改'.
        EXPECT_EQ(logRows() - logsBefore, c.logCode ? 1 : 0);
        if (c.logCode) {
            // Ordering by ID descending puts the newest matching log row first.
            EXPECT_EQ(env.acct.value(QStringLiteral("Select BillCode From Sys_Log Where Action In ('增加','修改') Order By ID Desc")),
                      QString::fromLatin1(c.logCode));
            EXPECT_EQ(env.acct.value(QStringLiteral("Select Action From Sys_Log Where Action In ('增加','修改') Order By ID Desc")),
                      QString::fromUtf8(c.logAction));
        }
    }
}

TEST_F(RecordCommands, AddChildOnlyUnderATopLevelRow)
{
    // Row 2 becomes a subtotal row at outline level 1, so adding a child under it must be refused
    // with the one-level message.
    grid.setIsSubtotal(2, true);
    grid.setRowOutlineLevel(2, 1);
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    mdlRpt::AddEditArgs a;
    a.operType = 2;
    a.grid = &grid;
    a.gridType = 9901;
    a.tableName = QStringLiteral("T_Card");
    a.addChild = 1;
    EXPECT_EQ(mdlRpt::ObjectAddEdit(a), 0);
    EXPECT_EQ(rec.calls, 0);
    EXPECT_TRUE(msg.last().text.startsWith(QStringLiteral("只能增加一个层次的子节点")));
    // Row 1 has no outline level set, so the same add now opens the editor.
    grid.setRow(1);
    EXPECT_EQ(mdlRpt::ObjectAddEdit(a), 1);
    // The new child's pid is the ID held in grid row 1.
    EXPECT_EQ(rec.last.pid, 1);
}

// The "新增" box of a main-window add command (新增设备出库/归还, 新增使用记录, 新增维修记录) governs the
// add: unticked, the command is refused with the rights warning and no editor opens.
TEST_F(RecordCommands, AnAddCommandObeysItsAddBox)
{
    // User 50 is given the rights string of each case before logging in. The strings used with
    // 1205, 1207 and 1208 are refused, and the second string for 1208 lets the add through.
    const lwcore::Registry &r = lwcore::Registry::instance();
    const struct {
        int id;
        const char *caption;
        const char *rights;
        bool refused;
    } cases[] = {
        {1205, "设备出库", "AXAAASASSS", true},
        {1205, "设备出入库", "AXAAASASSS", true},
        {1207, "设备试验", "AXAAASASSS", true},
        {1208, "维修管理", "AXAAASASSS", true},
        {1208, "维修管理", "AAXXXSXSSS", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " " + c.rights);
        env.acct.setPerm(50, mdlSystem::kHolderUser, c.id, QString::fromLatin1(c.rights));
        ASSERT_TRUE(env.acct.loginAs(50, QStringLiteral("clerk")));
        rec = Recorded();
        const lwcore::CommandHandler *h = r.command(c.id);
        ASSERT_NE(h, nullptr);
        lwcore::CommandRequest req;
        req.id = c.id;
        req.caption = QString::fromUtf8(c.caption);
        lw::ScriptedMsgBox msg;
        if (c.refused)
            msg.answer(lw::vbOK);
        // The handler returns false whether or not the add is refused, so the outcome shows only
        // in the editor calls and the message count.
        EXPECT_FALSE((*h)(req));
        EXPECT_EQ(rec.calls, c.refused ? 0 : 1);
        EXPECT_EQ(msg.count(), c.refused ? 1 : 0);
    }
}

TEST_F(RecordCommands, MainWindowCommandsAndThePanelOpenerReachTheEditor)
{
    // Each main-window command opens an add (operType 2) with no record, with its own grid type
    // and message id. The same id, 1205, gives different grid types depending on the caption.
    const lwcore::Registry &r = lwcore::Registry::instance();
    struct Case {
        int id;
        const char *caption;
        int gridType;
        int msgId;
        int parent;
    } cases[] = {
        {1205, "设备出库", 6027, 217338, 0},
        {1205, "设备出入库", 6073, 221338, 0},
        {1207, "设备试验", 6026, 218138, 0},
        {1208, "维修管理", 6003, 218038, -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        rec = Recorded();
        const lwcore::CommandHandler *h = r.command(c.id);
        ASSERT_NE(h, nullptr);
        lwcore::CommandRequest req;
        req.id = c.id;
        req.caption = QString::fromUtf8(c.caption);
        EXPECT_FALSE((*h)(req)); // passed on
        ASSERT_EQ(rec.calls, 1);
        EXPECT_EQ(rec.last.operType, 2);
        EXPECT_EQ(rec.last.gridType, c.gridType);
        EXPECT_EQ(rec.last.msgId, c.msgId);
        // 维修管理 expects a parentId of -1, and the other commands expect 0.
        EXPECT_EQ(rec.last.parentId, c.parent);
        EXPECT_EQ(rec.rsRow, QStringLiteral("<empty>"));
    }
    // The command panels' add entry: the call the dispatcher makes.
    const lwcore::WindowOpener opener = r.windowOpener(QStringLiteral("mdlRpt.ObjectAddEdit"));
    ASSERT_TRUE(opener);
    rec = Recorded();
    lwcore::WindowRequest w;
    w.id = 1804;
    w.caption = QStringLiteral("设备出库");
    w.target = QStringLiteral("mdlRpt.ObjectAddEdit");
    // The setup arguments are positional: operType 2 comes first, grid type 6027 is fourth and
    // table Equip_IOM is fifth.
    w.calls << lwcore::SetupCall{QStringLiteral("ObjectAddEdit"),
                                 {2, 0, QVariant(), 6027, QStringLiteral("Equip_IOM"), QString(), QVariant(), QString(), 0, QVariant(), 0, 0, 0, 0}};
    // An empty string is the opener's result when the call succeeds.
    EXPECT_EQ(opener(w), QString());
    ASSERT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.last.gridType, 6027);
    // Page 18's "设备出库" through the central dispatcher.
    rec = Recorded();
    // Dispatching window 1804 must reach the editor with the same grid type and operation as the
    // direct opener call.
    mdlNav::WinCmdMsg(1804);
    ASSERT_EQ(rec.calls, 1);
    EXPECT_EQ(rec.last.gridType, 6027);
    EXPECT_EQ(rec.last.operType, 2);
    // A grid handed as an object names the record to change.
    rec = Recorded();
    // Here the grid is passed as a QObject in third place with operType 3, so the record comes
    // from the grid's current row, which is ID 2.
    w.calls = {lwcore::SetupCall{QStringLiteral("ObjectAddEdit"),
                                 {3, 0, QVariant::fromValue<QObject *>(&grid), 9901, QStringLiteral("T_Card"), QString(), QVariant(),
                                  QString(), 0, QVariant(), 0, 0, 0, 0}}};
    EXPECT_EQ(opener(w), QString());
    EXPECT_EQ(rec.rsRow, QStringLiteral("2|乙"));
    // A table name that is no plain name never reaches a statement.
    rec = Recorded();
    mdlRpt::AddEditArgs bad;
    bad.operType = 2;
    bad.gridType = 9901;
    // The table name carries a statement separator. The call returns 0 and the editor is never
    // called.
    bad.tableName = QStringLiteral("T_Card; Drop Table T_Card");
    EXPECT_EQ(mdlRpt::ObjectAddEdit(bad), 0);
    EXPECT_EQ(rec.calls, 0);
}

TEST_F(RecordCommands, EditRightOfARecordInApproval)
{
    // After these statements, row 2 has AuthResult '通过', row 3 has '未通过', and row 1 has no value.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Alter Table T_Card Add Column AuthResult VARCHAR(20)")));
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Update T_Card Set AuthResult = '通过' Where ID = 2")));
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into T_Card (ID, Code, Name, AuthResult) Values (3, 'A3', '丙', '未通过')")));
    // User 52 logs in as 'keeper' and is refused on row 2 with a message starting with that row's
    // Name. That user may edit row 3. User 50 may edit row 2, and the missing ID 99 is refused
    // with the read message.
    struct Case {
        const char *name;
        int user;
        int id;
        bool allowed;
        const char *message; // prefix, empty: none
    } cases[] = {
        {"no approval right, submitted record", 52, 2, false, "乙已提交审核"},
        {"no approval right, sent back record", 52, 3, true, ""},
        {"approval right", 50, 2, true, ""},
        {"record that cannot be read", 50, 99, false, "记录无法读取"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.loginAs(c.user, c.user == 50 ? QStringLiteral("clerk") : QStringLiteral("keeper")));
        lw::ScriptedMsgBox msg;
        // An empty message means no box is expected. Only the first character is tested.
        if (*c.message)
            msg.answer(lw::vbOK);
        EXPECT_EQ(mdlRpt::IsCanEditObject(9901, c.id, QStringLiteral("T_Card")), c.allowed);
        ASSERT_EQ(msg.count(), *c.message ? 1 : 0);
        if (*c.message) {
            EXPECT_TRUE(msg.last().text.startsWith(QString::fromUtf8(c.message))) << msg.last().text.toStdString();
        }
    }
}

} // namespace
