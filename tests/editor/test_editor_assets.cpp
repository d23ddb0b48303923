// The record editor on asset records: the scrapping entry of the asset browser (dates proposed and typed,
// the card marked and its copy filed in one unit of work), the disposal limits of record type 5106, the
// starting values of a change of an asset taken from its card, and the check boxes of transfers and
// scrappings.
#include "AssetEntryScenarios.h"
#include "EditorEnv.h"

#include "fields/mdlControlLists.h"
#include "records/dialog/mdlDocPickers.h"
#include "records/editor/EditorLines.h"
#include "users/mdlSystemSession.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>

#include <tuple>

namespace {

// Table cases for lweditor::CheckDisposalQuantity, which returns an empty text to accept v or the
// warning to show. The expected limits work out as out − cz − hb for the kind 入库 (8 − 2 − 3 = 3,
// so 3 passes while 4 and 3.5 fail). For 直接领用 or no kind they work out as dj − cz − hb (5 − 2 − 3
// = 0 refuses 1; 2 − 0 − 0 = 2 refuses 2.5).
TEST(DisposalQuantity, LimitsByTheAssetsKind)
{
    // Each case holds a trace name, the kind text, the five numbers in argument order, and the
    // exact warning. The warning is compared whole, so its wording and the limit in brackets both
    // count.
    struct Case {
        const char *name;
        const char *kind;
        // Doubles, so a fractional value such as 3.5 reaches the check unrounded and is refused
        // like a whole excess.
        double v, out, dj, cz, hb;
        const char *warning; // empty: accepted
    } cases[] = {
        {"issued: up to the limit", "入库", 3, 8, 10, 2, 3, ""},
        {"issued: one above", "入库", 4, 8, 10, 2, 3, "该资产出库[8]已处置[2]已验收[3]本次处置数量不能大于 (3)"},
        {"issued: a fraction above", "入库", 3.5, 8, 10, 2, 3, "该资产出库[8]已处置[2]已验收[3]本次处置数量不能大于 (3)"},
        {"direct: up to the limit", "直接领用", 5, 0, 5, 0, 0, ""},
        {"direct: nothing left", "直接领用", 1, 0, 5, 2, 3, "该资产登记[5]已处置[2]已验收[3]本次处置数量不能大于 (0)"},
        {"no kind: by what is registered", "", 2.5, 0, 2, 0, 0, "该资产登记[2]已处置[0]已验收[0]本次处置数量不能大于 (2)"},
        {"zero is always accepted", "入库", 0, 0, 0, 0, 0, ""},
    };
    // All cases share one EXPECT, so SCOPED_TRACE labels any failure with the case name.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Kind and warning are UTF-8 literals and go through fromUtf8. An accepted case expects an
        // empty text, and QString compares a null and an empty text as equal, so either kind of
        // return passes.
        EXPECT_EQ(lweditor::CheckDisposalQuantity(QString::fromUtf8(c.kind), c.v, c.out, c.dj, c.cz, c.hb), QString::fromUtf8(c.warning));
    }
}

// Fixture for the asset record tests: one EditorEnv per test, a helper that registers a record
// type of the test's own, and a helper that reads a header field's text.
class AssetEntry : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test needs the environment; an ASSERT in SetUp stops the test before its body
        // runs.
        ASSERT_TRUE(env.ok());
        // Resets the roll-up state kept by mdlRpt, so one test's roll-ups do not reach the next.
        mdlRpt::ResetRollUpsForTests();
    }
    // A record type of the tests' own on table `table`: each field a (code, style) pair, one per row.
    void defineType(int type, const QString &table, const QList<std::pair<const char *, int>> &fields)
    {
        // The type's row in DBTblList: ID is the type number and tblName the given table. Rows is
        // 6, enough for the six fields T_DB registers one per row.
        ASSERT_TRUE(env.cfgExec(QStringLiteral(
            "Insert Into DBTblList (ID, Caption, tblName, TableGroup, AutoCode, MsgID, NeedAuth, Rows, Cols, RowHeight, ColWidth, "
            "lblWidth, SpaceColWidth, SpaceRowHeight) Values (?, '测试', ?, '', 0, 0, 0, 6, 2, 360, 2600, 1100, 200, 80)"),
                                {type, table}));
        // The counter goes up before each insert, so the first field lands on row 1.
        int row = 0;
        for (const auto &[code, style] : fields) {
            ++row;
            // One DBTblField row per field, always in column 1. Its ID is type*100+row: for 5008,
            // OldDepartMent gets 500801 and BillDate 500805. GridType and ObjID are the type,
            // Field is the code with a leading "@", and Title and Code are the code itself.
            ASSERT_TRUE(env.cfgExec(QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, Row, Col, RowCount, ColCount, Title, "
                                                   "Field, Code, Style, DataType, [NotNull]) Values (?, ?, ?, ?, 1, 1, 1, ?, ?, ?, ?, 0, 0)"),
                                    {type * 100 + row, type, type, row, QString::fromLatin1(code),
                                     QStringLiteral("@") + QString::fromLatin1(code), QString::fromLatin1(code), style}));
        }
    }
    // Reads a header field's shown text by its code. A code the form lacks gives "<no field>", so
    // a case can expect a field's absence rather than an empty value.
    QString text(dlgInputEx &d, const char *name)
    {
        lwfields::ControlItem *i = d.mCtrlItems->GetItem(QString::fromLatin1(name));
        return i ? i->Text() : QStringLiteral("<no field>");
    }

    lwtest::EditorEnv env;
};

// The steps are in lwtest::ScrapEntryScenario; this fixture supplies the environment and the reset
// roll-ups.
TEST_F(AssetEntry, ScrappingFromTheBrowser)
{
    lwtest::ScrapEntryScenario();
}

// The refusal inside a full editor session is scripted in lwtest::DisposalLimitScenario.
TEST_F(AssetEntry, DisposalAboveWhatTheAssetHoldsIsRefused)
{
    lwtest::DisposalLimitScenario();
}

// Opening a change record for card 11 fills its Old* fields from the card. Without the card those
// fields stay empty. A new record's date starts at today either way.
TEST_F(AssetEntry, AChangeOfAnAssetStartsFromItsCard)
{
    // T_Chg is the test's own change table: four Old* text columns, ObjID and a BillDate.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Create Table T_Chg (ID INTEGER PRIMARY KEY, ObjID INTEGER, OldDepartMent VARCHAR(50), "
                                             "OldEmpMan VARCHAR(50), OldAddress VARCHAR(50), OldTeam VARCHAR(50), BillDate DATETIME)")));
    // Type 5008 on T_Chg. The four Old* fields are text (style 0); BillDate has style 2, and the
    // loop reads its Value() as a date.
    defineType(5008, QStringLiteral("T_Chg"), {{"OldDepartMent", 0}, {"OldEmpMan", 0}, {"OldAddress", 0}, {"OldTeam", 0}, {"BillDate", 2}});
    // Card 11 has a value in each column the change copies: UseDepartMent, BGMan, Address and
    // UseTeam.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, UseDepartMent, BGMan, Address, UseTeam) "
                                             "Values (11, 0, 'ZC11', '车床', '一部', '张三', '一号库', '甲班')")));
    // The card record handed to Init; the ASSERT makes sure row 11 exists before any case uses it.
    auto card = gDbAdo->OpenRs(QStringLiteral("Select * From EquipMent Where ID=11"));
    ASSERT_TRUE(card && !card->IsEOF());
    struct Case {
        const char *name;
        int type;
        const char *table;
        // Decides whether Init receives the card recordset or nullptr.
        bool withCard;
        // Pairs of field code and expected text.
        std::vector<std::pair<const char *, const char *>> expect;
    } cases[] = {
        {"transfer record: every old value", 5008, "T_Chg", true,
         {{"OldDepartMent", "一部"}, {"OldEmpMan", "张三"}, {"OldAddress", "一号库"}, {"OldTeam", "甲班"}}},
        {"transfer record without a card: left empty", 5008, "T_Chg", false,
         {{"OldDepartMent", ""}, {"OldEmpMan", ""}, {"OldAddress", ""}, {"OldTeam", ""}}},
        {"the card's change tab: the old using department", 5107, "Equip_ZCBG", true, {{"OldUseDepartMent", "一部"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A hub per case, so messages of one case are not counted in the next.
        lw::ScriptedMsgBox hub;
        // ID -1 matches no row, so the editor gets the table's columns with no record. With
        // operation 2, the form opens as a new record.
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From %1 Where ID= -1 Order By ID").arg(QString::fromLatin1(c.table)));
        auto d = std::make_unique<dlgInputEx>();
        // 11 is the card's ID, passed with the card recordset (or nullptr) and the parent table
        // name EquipMent.
        d->Init(2, c.type, 11, nullptr, rs, QString(), c.withCard ? card : nullptr, QStringLiteral("EquipMent"), 0);
        ASSERT_TRUE(d->Open());
        // Each expected field in turn; streaming the field code labels a failing pair.
        for (const auto &[field, value] : c.expect)
            EXPECT_EQ(text(*d, field), QString::fromUtf8(value)) << field;
        // Dates of a new record start today.
        EXPECT_EQ(d->mCtrlItems->GetItem(QStringLiteral("BillDate"))->Value().toDate(), QDate::currentDate());
    }
    // Saved, the change keeps where the asset was.
    lw::ScriptedMsgBox hub;
    // A new record of type 5107 on Equip_ZCBG, this time saved.
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_ZCBG Where ID= -1 Order By ID"));
    auto d = std::make_unique<dlgInputEx>();
    d->Init(2, 5107, 11, nullptr, rs, QString(), card, QStringLiteral("EquipMent"), 0);
    ASSERT_TRUE(d->Open());
    // Only LYType is set by hand; OldUseDepartMent keeps the value the card gave it.
    d->mCtrlItems->GetItem(QStringLiteral("LYType"))->SetText(QStringLiteral("调拨"));
    // ProcSave(false) returns false when the save is refused; the last message shown is then
    // printed with the failure.
    ASSERT_TRUE(d->ProcSave(false)) << (hub.count() ? hub.last().text.toStdString() : std::string());
    // Read back from the table: the stored row for card 11 holds the card's department, so the
    // starting value is saved, not only shown.
    EXPECT_EQ(lwtest::scenarioValue(QStringLiteral("Select OldUseDepartMent From Equip_ZCBG Where ObjID=11")), QStringLiteral("一部"));
}

// A new asset card or detail starts with the department and keeper from the user's group. The
// department comes from the employee record when one names another department. The expected keeper
// is zzr, the one group-4 user with AuthGrade 1 in these rows. A user with GroupID 0 gets both
// fields empty.
TEST_F(AssetEntry, ANewAssetStartsWithTheUsersGroupDepartmentAndLeader)
{
    // 设备部 (group 4): a clerk, and 赵主任 who may approve and so leads it; 孙会计's employee record names 财务部.
    ASSERT_TRUE(env.acct.exec(QStringLiteral(
        "Insert Into Sys_Users (ID, Code, Name, UserName, Pwd, ParentID, OrderNo, GroupID, PermID, UserAuthID, IsTemp, AuthGrade) Values "
        "(60, 'wg', 'wg', '王工', '', 1, 60, 4, 0, 0, 0, 0), (61, 'zzr', 'zzr', '赵主任', '', 1, 61, 4, 0, 0, 0, 1), "
        "(63, 'skj', 'skj', '孙会计', '', 1, 63, 4, 0, 0, 0, 0), (64, 'ls', 'ls', '临时', '', 1, 64, 0, 0, 0, 0, 0)")));
    // RS_Employee's Name is 'skj', the same text as the Code and Name of user 63.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into RS_Employee (ID, Name, NewDepartMent) Values (1, 'skj', '财务部')")));
    struct Case {
        const char *name;
        const char *user;
        int type;
        const char *table;
        const char *useDept, *keeper; // "<no field>" where the shipped form has none
    } cases[] = {
        {"asset card", "wg", 5101, "EquipMent", "设备部", "zzr"},
        {"asset card, the employee record's department", "skj", 5101, "EquipMent", "财务部", "zzr"},
        {"asset card, a user without a group", "ls", 5101, "EquipMent", "", ""},
        {"asset detail", "wg", 5106, "Equip_FS", "设备部", "<no field>"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The current user is switched before each form opens, so its starting values are that
        // user's.
        mdlSystem::InitCurUserInfo(QString::fromLatin1(c.user)); // the login's look-up of the user
        lw::ScriptedMsgBox hub;
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From %1 Where ID= -1 Order By ID").arg(QString::fromLatin1(c.table)));
        auto d = std::make_unique<dlgInputEx>();
        // Parent 0 and neither a card nor a parent table, so the starting values can come only
        // from the current user.
        d->Init(2, c.type, 0, nullptr, rs, QString(), nullptr, QString(), 0);
        ASSERT_TRUE(d->Open());
        // The asset detail type 5106 has no BGMan field, so text() gives "<no field>" there.
        EXPECT_EQ(text(*d, "UseDepartMent"), QString::fromUtf8(c.useDept));
        EXPECT_EQ(text(*d, "BGMan"), QString::fromUtf8(c.keeper));
    }
    // A card form given a group box and a department: the user's group is chosen whatever group the list
    // had open, and the department is the group's name even where the employee record names another.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_Group (ID, ParentID, Code, Name) Values (4, 1, '04', '机床'), (5, 1, '05', '车辆')")));
    // Adds a GroupID combo (style 1) and a DepartMent text box (style 0) to type 5101. They go in
    // column 2, rows 30 and 31, with IDs 990030 and 990031.
    for (const auto &[row, code, style] : {std::tuple{30, "GroupID", 1}, std::tuple{31, "DepartMent", 0}})
        ASSERT_TRUE(env.cfgExec(QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, Row, Col, RowCount, ColCount, Title, Field, Code, "
                                               "Style, DataType, [NotNull]) Values (?, 5101, 5101, ?, 2, 1, 1, ?, ?, ?, ?, 0, 0)"),
                                {990000 + row, row, QString::fromLatin1(code), QStringLiteral("@") + QString::fromLatin1(code),
                                 QString::fromLatin1(code), style}));
    // User skj, whose employee record names a department other than the group's.
    mdlSystem::InitCurUserInfo(QStringLiteral("skj"));
    lw::ScriptedMsgBox hub;
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From EquipMent Where ID= -1 Order By ID"));
    auto d = std::make_unique<dlgInputEx>();
    // Parent 5 under Equip_Group stands for the list having group 5 open. The combo must still
    // come up on the user's group 4.
    d->Init(2, 5101, 5, nullptr, rs, QString(), nullptr, QStringLiteral("Equip_Group"), 0);
    ASSERT_TRUE(d->Open());
    lwfields::ControlItem *group = d->mCtrlItems->GetItem(QStringLiteral("GroupID"));
    ASSERT_TRUE(group && group->cmbBox());
    // The item data is the group's ID (4) and the shown text is that group's Name.
    EXPECT_EQ(group->cmbBox()->currentData().toInt(), 4);
    EXPECT_EQ(group->Text(), QStringLiteral("机床"));
    // DepartMent takes the group's name, while UseDepartMent still takes the employee record's
    // department.
    EXPECT_EQ(text(*d, "DepartMent"), QStringLiteral("设备部"));
    EXPECT_EQ(text(*d, "UseDepartMent"), QStringLiteral("财务部"));
    EXPECT_EQ(text(*d, "BGMan"), QStringLiteral("zzr"));
}

// The shipped card form on a stored card: what the user typed into one box, then the save.
class CardEntry : public AssetEntry {
protected:
    void SetUp() override
    {
        AssetEntry::SetUp();
        // gDBVer is a global. Its value is kept before lwtest::CardFormSetUp runs and put back in
        // TearDown, so later tests see it unchanged.
        savedVer = gDBVer;
        lwtest::CardFormSetUp();
    }
    void TearDown() override { gDBVer = savedVer; }
    int savedVer = 0;
};

// Scripted in lwtest::CardDepartmentScenario on the card form CardFormSetUp prepared.
TEST_F(CardEntry, ADepartmentIsOneOfTheListsDepartments)
{
    lwtest::CardDepartmentScenario();
}

// Scripted in lwtest::CardValueScenario on the prepared card form.
TEST_F(CardEntry, ValuesTheDepreciationCannotWorkWithAreRefused)
{
    lwtest::CardValueScenario();
}

// Scripted in lwtest::NewCardValueScenario for a card not yet stored.
TEST_F(CardEntry, ANewCardIsHeldToEveryValueRule)
{
    lwtest::NewCardValueScenario();
}

TEST_F(CardEntry, ANewCardIsFiledInARealCategory)
{
    // Cases with a category box: the shipped form given one, as the card type of the asset list has.
    lwtest::NewCardCategoryScenario();
}

// Scripted in lwtest::CardScrappedMeanwhileScenario on the prepared card form.
TEST_F(CardEntry, ACardScrappedWhileItsFormWasOpenIsNotChanged)
{
    lwtest::CardScrappedMeanwhileScenario();
}

// Runs on the plain AssetEntry fixture, without CardEntry's card form set-up.
TEST_F(AssetEntry, AScrappedCardTakesPartInNoMovement)
{
    lwtest::ScrappedCardMovementScenario();
}

// The asset picker of a record's own card (选择设备) leaves scrapped cards out where the record needs a card in
// service: a repair, and a movement opened to add.
TEST_F(AssetEntry, TheOwnCardPickerOfARepairOrAMovementListsNoScrappedCard)
{
    // Card 61 is in service with DelFlag 0, card 62 is scrapped with DelFlag 1, and card 63 has
    // DelFlag Null. The expected list ZC61,ZC63 means a Null DelFlag counts as not scrapped.
    ASSERT_TRUE(
        env.acct.exec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, UseState, DelFlag) Values "
                                     "(61, 0, 'ZC61', '车床', '完好', 0), (62, 0, 'ZC62', '铣床', '已报废', 1), "
                                     "(63, 0, 'ZC63', '钻床', '完好', Null)")));
    // Pickers are registered before the runner is swapped for the recording one.
    mdlDoc::RegisterPickers();
    QStringList conditions;
    // The runner stands in for the picker window. It records each SetSqlCont argument, the
    // condition the picker would list by.
    mdlDoc::SetPickerRunnerForTests([&conditions](const QList<lwcore::SetupCall> &calls, QWidget *) {
        for (const lwcore::SetupCall &call : calls)
            if (call.member == QLatin1String("SetSqlCont"))
                conditions << call.args.value(0).toString();
    });
    const struct {
        const char *name;
        int type;
        const char *table;
        const char *listed;
    } cases[] = {
        {"repair", 6003, "Equip_WX", "ZC61,ZC63"},
        {"issue", 6027, "Equip_IOM", "ZC61,ZC63"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        conditions.clear();
        dlgInputEx d;
        // Parent -1 with EquipMent as the parent table opens the record with its own select
        // button.
        d.Init(2, c.type, -1, nullptr,
               gDbAdo->OpenRs(QStringLiteral("Select * From %1 Where ID= -1").arg(QLatin1String(c.table))), QString(),
               nullptr, QStringLiteral("EquipMent"), 0);
        ASSERT_TRUE(d.Open());
        ASSERT_TRUE(d.cmdSelObj->isVisibleTo(&d));
        EXPECT_EQ(d.cmdSelObj->text(), QStringLiteral("选择设备"));
        // One click must reach the runner exactly once, which the ASSERT_EQ below checks.
        d.cmdSelObj->click();
        ASSERT_EQ(conditions.size(), 1) << "选择设备 opens the asset picker once";
        // An empty condition lists everything; it becomes 1=1 so the SQL below stays valid.
        const QString cond = conditions.first().trimmed().isEmpty() ? QStringLiteral("1=1") : conditions.first();
        // The recorded condition is run against the three cards. Group_Concat over the
        // Code-ordered subquery gives the listed codes, e.g. ZC61,ZC63 with ZC62 filtered out.
        EXPECT_EQ(
            env.acct.value(
                QStringLiteral("Select Group_Concat(Code) From (Select Code From EquipMent Where ID In (61, 62, 63) "
                               "And (%1) Order By Code)")
                    .arg(cond)),
            QString::fromLatin1(c.listed));
        d.CancelEdit();
    }
    // An empty function takes the recording runner out again for later tests.
    mdlDoc::SetPickerRunnerForTests({});
}

TEST_F(AssetEntry, TransferAndScrappingCheckBoxes)
{
    // The check columns default to 0, so a new record starts with every box unchecked.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Create Table T_DB (ID INTEGER PRIMARY KEY, DBType INTEGER DEFAULT 0, DBType1 INTEGER DEFAULT 0, "
                                             "DelFlag INTEGER DEFAULT 0, GroupID INTEGER, OldDepartMent VARCHAR(50), NewDepartMent VARCHAR(50))")));
    // Style 3 for the three check boxes, 1 for the GroupID combo, 0 for the two department texts.
    defineType(9903, QStringLiteral("T_DB"),
               {{"DBType", 3}, {"DBType1", 3}, {"DelFlag", 3}, {"GroupID", 1}, {"OldDepartMent", 0}, {"NewDepartMent", 0}});
    // DBType is kept for one line; for two lines it is unchecked again with one message and
    // mbModified false. DBType1 disables the group list and clears its selection. Unchecking
    // DBType1, after an OK to its question, puts NewDepartMent back to OldDepartMent. DelFlag
    // writes 已报废 into every line's UseState; unchecking it leaves the lines as they were.
    struct Case {
        const char *name;
        const char *box;
        bool check;
        int lineRows;
        bool keptChecked;
        bool modified;
        const char *message;   // empty: none
        const char *newDept;   // NewDepartMent afterwards
        bool groupEnabled;     // the group list afterwards
        const char *useStates; // UseState of the lines afterwards
    } cases[] = {
        {"transfer between departments of one asset", "DBType", true, 1, true, true, "", "二部", true, "完好"},
        {"transfer between departments of two assets", "DBType", true, 2, false, false, "多台设备不能做部门级之间调拨！", "二部", true,
         "完好|完好"},
        {"temporary transfer: no group", "DBType1", true, 1, true, true, "", "二部", false, "完好"},
        {"temporary transfer taken back: the source again", "DBType1", false, 1, false, true,
         "是否取消临时调拨，取消后，调入单位自动变成为调拨来源了", "一部", true, "完好"},
        {"scrapping: every line scrapped", "DelFlag", true, 2, true, true, "", "二部", true, "已报废|已报废"},
        {"scrapping unchecked: lines as they were", "DelFlag", false, 2, false, true, "", "二部", true, "完好|完好"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox hub;
        // The hub answers OK only where a message is expected; the count check below catches any
        // other message.
        if (*c.message)
            hub.answer(lw::vbOK);
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_DB Where ID= -1 Order By ID"));
        auto d = std::make_unique<dlgInputEx>();
        d->Init(2, 9903, 0, nullptr, rs, QString(), nullptr, QString(), 0);
        ASSERT_TRUE(d->Open());
        lwfields::ControlItem *group = d->mCtrlItems->GetItem(QStringLiteral("GroupID"));
        ASSERT_NE(group, nullptr);
        ASSERT_NE(group->cmbBox(), nullptr);
        // An item with data 7, selected, so the temporary transfer case has a selection to clear
        // to index -1.
        group->cmbBox()->addItem(QStringLiteral("设备组"), 7);
        group->cmbBox()->setCurrentIndex(0);
        // Old 一部 and new 二部; the case that takes back a temporary transfer expects NewDepartMent
        // at 一部 again.
        d->mCtrlItems->GetItem(QStringLiteral("OldDepartMent"))->SetText(QStringLiteral("一部"));
        d->mCtrlItems->GetItem(QStringLiteral("NewDepartMent"))->SetText(QStringLiteral("二部"));
        // ObjID in column 1 and UseState in column 2, with lineRows data rows under the header.
        lwtest::scenarioLines(*d, {QStringLiteral("ObjID"), QStringLiteral("UseState")}, c.lineRows);
        // Each line starts at 完好, the text the scrapping cases replace or keep.
        for (int r = 1; r <= c.lineRows; ++r)
            d->grdPage->setTextMatrix(r, 2, QStringLiteral("完好"));
        lwfields::ControlItem *box = d->mCtrlItems->GetItem(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        {
            // The blocker keeps setChecked from emitting the box's signals, so the click rule runs
            // once, through the direct call below.
            const QSignalBlocker quiet(box->chkBox());
            box->chkBox()->setChecked(c.check);
        }
        // Cleared so the check below sees only what the click itself set.
        d->mbModified = false;
        d->OnFieldClick(box);
        EXPECT_EQ(box->chkBox()->isChecked(), c.keptChecked);
        EXPECT_EQ(d->mbModified, c.modified);
        // Exactly one message where a text is expected, none otherwise. The text is compared only
        // when that count holds, so a wrong count fails once.
        EXPECT_EQ(hub.count(), *c.message ? 1 : 0);
        if (*c.message && hub.count() == 1) {
            EXPECT_EQ(hub.last().text, QString::fromUtf8(c.message));
        }
        EXPECT_EQ(text(*d, "NewDepartMent"), QString::fromUtf8(c.newDept));
        EXPECT_EQ(group->cmbBox()->isEnabled(), c.groupEnabled);
        // A disabled group list must also have no selection.
        if (!c.groupEnabled) {
            EXPECT_EQ(group->cmbBox()->currentIndex(), -1);
        }
        // States joined with | in row order, e.g. 已报废|已报废 for two scrapped lines.
        QStringList states;
        for (int r = 1; r <= c.lineRows; ++r)
            states << d->grdPage->textMatrix(r, 2);
        EXPECT_EQ(states.join(QLatin1Char('|')), QString::fromUtf8(c.useStates));
    }
}

} // namespace

namespace {

// SumP of a goods line follows Amount × Price after each edit.
TEST_F(AssetEntry, AGoodsLineValueFollowsItsQuantityAndPrice)
{
    // T_Parts has one Code header field; the lines grid is built by hand below.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Create Table T_Parts (ID INTEGER PRIMARY KEY, Code VARCHAR(50))")));
    defineType(9904, QStringLiteral("T_Parts"), {{"Code", 0}});
    lw::ScriptedMsgBox hub;
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Parts Where ID= -1 Order By ID"));
    auto d = std::make_unique<dlgInputEx>();
    d->Init(2, 9904, 0, nullptr, rs, QString(), nullptr, QString(), 0);
    ASSERT_TRUE(d->Open());
    // Columns CLCode 1, Amount 2, Price 3 and SumP 4 on one data row.
    lwtest::scenarioLines(*d, {QStringLiteral("CLCode"), QStringLiteral("Amount"), QStringLiteral("Price"), QStringLiteral("SumP")}, 1);
    d->grdPage->setTextMatrix(1, 1, QStringLiteral("P1"));
    const struct {
        const char *name;
        int col;
        const char *amount, *price, *sumP;
    } cases[] = {
        {"quantity typed", 2, "3", "2.5", "7.5"},
        {"price typed", 3, "3", "4", "12"},
        {"quantity that is no number counts 0", 2, "x", "4", "0"},
    };
    // The cases run on the same line in order. The quantity edit gives 3 × 2.5 = 7.5. The price
    // edit gives 3 × 4 = 12. A quantity of "x" counts as 0, so 0 × 4 = 0.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        d->grdPage->setTextMatrix(1, 2, QString::fromLatin1(c.amount));
        d->grdPage->setTextMatrix(1, 3, QString::fromLatin1(c.price));
        // The cells are set with setTextMatrix, then afterEdit is emitted by hand with the column
        // the case types into.
        emit d->grdPage->afterEdit(1, c.col);
        // The expected texts "7.5", "12" and "0" carry no trailing zeros.
        EXPECT_EQ(d->grdPage->textMatrix(1, 4), QString::fromLatin1(c.sumP));
    }
}

} // namespace
