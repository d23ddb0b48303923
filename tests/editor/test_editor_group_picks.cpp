// A group chosen in a picker's group tree for a field of the record editor, and the editor opened from the
// dictionary editor's tree view, whose tag names the dictionary's table.
#include "EditorEnv.h"

#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"
#include "records/editor/dlgInputEx.h"

#include <memory>

namespace {

// Fixture that builds a pick table T_Pick, a group table T_Dept holding departments 2 and 3, and
// an editor definition 9903 whose TableGroup is T_Dept and whose four fields take one row each.
class EditorGroupPicks : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every later statement needs the account and configuration databases, so the test stops
        // here if the environment failed to start.
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(env.acct.exec(QStringLiteral(
            "Create Table T_Pick (ID INTEGER PRIMARY KEY, Code VARCHAR(50), UseDepartMent VARCHAR(50), "
            "AuthManList VARCHAR(200), Remark VARCHAR(200))")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Create Table T_Dept (ID INTEGER PRIMARY KEY, Name VARCHAR(50))")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into T_Dept (ID, Name) Values (2, '财务部'), (3, '生产部')")));
        // Rows 4 and Cols 2 in this definition must agree with the four field rows inserted below,
        // which fill rows 1 to 4 of column 1.
        ASSERT_TRUE(env.cfgExec(QStringLiteral(
            "Insert Into DBTblList (ID, Caption, tblName, TableGroup, AutoCode, MsgID, NeedAuth, Rows, Cols, RowHeight, "
            "ColWidth, lblWidth, SpaceColWidth, SpaceRowHeight) Values (9903, '领用', 'T_Pick', 'T_Dept', 0, 9901, 0, 4, 2, "
            "360, 2600, 1100, 200, 80)")));
        const char *fields[] = {"Code", "UseDepartMent", "AuthManList", "Remark"};
        int id = 990300;
        int row = 0;
        // ids run from 990301 to 990304 and rows from 1 to 4. The Field column gets the name with
        // a leading "@", while Title and Code get the bare name.
        for (const char *f : fields)
            ASSERT_TRUE(env.cfgExec(QStringLiteral("Insert Into DBTblField (ID, ObjID, GridType, Row, Col, RowCount, ColCount, "
                                                   "Title, Field, Code, Style, DataType, [NotNull]) Values "
                                                   "(?, 9903, 9903, ?, 1, 1, 1, ?, ?, ?, 0, 0, 0)"),
                                    {++id, ++row, QString::fromLatin1(f), QStringLiteral("@") + QString::fromLatin1(f),
                                     QString::fromLatin1(f)}));
    }
    // Opens an editor over T_Pick's columns. The group table and message id passed to Init are the
    // TableGroup and MsgID of definition 9903.
    std::unique_ptr<dlgInputEx> open()
    {
        // No row has ID -1, so the record set brings only the column layout.
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Pick Where ID=-1"));
        auto d = std::make_unique<dlgInputEx>();
        d->Init(2, 9903, 0, nullptr, rs, QString(), nullptr, QStringLiteral("T_Dept"), 9901);
        EXPECT_TRUE(d->Open());
        return d;
    }
    static QString text(dlgInputEx &d, const char *field)
    {
        lwfields::ControlItem *i = d.mCtrlItems->GetItem(QString::fromLatin1(field));
        return i ? i->Text() : QStringLiteral("<none>");
    }

    lwtest::EditorEnv env;
};

TEST_F(EditorGroupPicks, AChosenGroupGoesToTheFieldWhosePickerIsOpen)
{
    auto d = open();
    // The steps run in order on one editor, and several expect the value an earlier step left. For
    // example, the second and third steps expect the department name the first step wrote.
    const struct Step {
        const char *what;
        const char *field;
        int id;
        const char *text, *table;
        const char *expectField, *expected;
    } steps[] = {
        {"a department: its name as the group table keeps it", "UseDepartMent", 2, "财务", "T_Dept", "UseDepartMent", "财务部"},
        {"a department no longer there: the field stays", "UseDepartMent", 99, "旧部门", "T_Dept", "UseDepartMent", "财务部"},
        {"a group table that is no plain name: the field stays", "UseDepartMent", 3, "生产部", "T_Dept;", "UseDepartMent", "财务部"},
        {"a user list: the first name", "AuthManList", 7, "张三", "Sys_Group", "AuthManList", "张三"},
        {"a user list: a second name", "AuthManList", 8, "李四", "Sys_Group", "AuthManList", "张三,李四"},
        {"a user list: a name listed already", "AuthManList", 7, "张三", "Sys_Group", "AuthManList", "张三,李四"},
        {"any other field: the group's text", "Remark", 3, "生产部", "T_Dept", "Remark", "生产部"},
        {"no field: nothing", "", 2, "财务部", "T_Dept", "Remark", "生产部"},
    };
    // The first step passes the text "财务" but expects "财务部", so the name is read from T_Dept row 2
    // rather than taken from the caller.
    for (const Step &s : steps) {
        SCOPED_TRACE(s.what);
        // An empty name in the last step means no field is current, so Remark keeps what the step
        // before it wrote.
        d->mstrCurField = QString::fromLatin1(s.field);
        d->SetSelGroup(s.id, QString::fromUtf8(s.text), QString::fromLatin1(s.table));
        EXPECT_EQ(text(*d, s.expectField), QString::fromUtf8(s.expected));
    }
    // While a user picker of the approval page is open the choice is routed by the field all the same.
    d->mlngUserSelTarget = 2;
    d->mstrCurField = QStringLiteral("Remark");
    d->SetSelGroup(5, QStringLiteral("王五"), QStringLiteral("Sys_Group"));
    EXPECT_EQ(text(*d, "Remark"), QStringLiteral("王五"));
}

TEST_F(EditorGroupPicks, TheDictionaryEditorsOpeningNamesTheTableByItsTree)
{
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Create Table T_Dict (ID INTEGER PRIMARY KEY, Code VARCHAR(50), Name VARCHAR(50), "
                                             "SName VARCHAR(50), OrderNo INTEGER, Remark VARCHAR(200), ObjID INTEGER)")));
    // The tree's tag is the only place in this test that names T_Dict.
    lw::KeyedTree tree;
    tree.setTreeTag(QStringLiteral("T_Dict"));
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From T_Dict Where ID=-1"));
    // Without a record set the opening is refused and nothing else is taken over.
    {
        // This dialog is scoped so it is destroyed before the accepted one is built.
        dlgInputEx refused;
        EXPECT_FALSE(refused.InitEx(2, 12, 0, &tree, nullptr, 1246));
    }
    dlgInputEx d;
    ASSERT_TRUE(d.InitEx(2, 12, 0, &tree, rs, 1246));
    // InitEx keeps its first argument, the grid type and the message id as given.
    EXPECT_EQ(d.mRet, 2);
    EXPECT_EQ(d.mlngGridType, 12);
    EXPECT_EQ(d.mlngMsgID, 1246);
    ASSERT_TRUE(d.Open());
    // The shared dictionary screen writes the table the tree shows, not the one of its definition.
    EXPECT_EQ(d.mstrTableName, QStringLiteral("T_Dict"));
}

} // namespace
