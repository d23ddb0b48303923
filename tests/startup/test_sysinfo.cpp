// The company information dialog on a fresh set: hidden and read-only contents, edits and moves that are
// stored, added and deleted rows, the administrator rule and the order column of older account files.
#include "StartupEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlSettings.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "startup/dlgSysInfo.h"
#include "startup/mdlAccountSets.h"
#include "startup/mdlSoftParmDef.h"
#include "startup/mdlSystemCfgDb.h"
#include "users/clsPerm.h"
#include "users/mdlSystemPerm.h"

#include <QDir>

#include <gtest/gtest.h>

namespace {

// Builds a fresh account set named Info in a work folder under the environment's home, using the
// copied template. It opens the copied system config as gDbSys and the new set as gDbAdo. The
// permission globals start as Loaded with an empty dictionary.
struct SysInfoFixture {
    lwtest::StartupEnv env;
    QString account;
    SysInfoFixture()
    {
        const QString work = env.home() + QStringLiteral("/work");
        QDir().mkpath(work);
        // The global file name is set and the file is copied before the store creates the set, so
        // both are in place while create runs.
        gSoftParmDftDBMtlFile = QStringLiteral("kvdftmtl.sys");
        env.copyData(QStringLiteral("kvdftmtl.sys"));
        mdlAccountSets::FileSetStore store(work, env.copyData(QStringLiteral("kvtmp.sys")));
        // The test treats an empty returned string as success. Any other text fails the
        // expectation, but the fixture still goes on.
        EXPECT_EQ(store.create(QStringLiteral("Info")), QString());
        account = store.pathOf(QStringLiteral("Info"));
        gDbSys = lwtest::StartupEnv::open(env.copyData(QStringLiteral("kvcfg.sys")));
        gDbAdo = lwtest::StartupEnv::open(account);
        // The state is Loaded and the dictionary is empty, so a test sees no stored permission
        // entry unless it inserts one, as the last test does to provoke a refusal.
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
        gDicPerm.clear();
    }
    // Puts the permission globals back to NotLoaded and empty, so no entry inserted by one test
    // reaches the next.
    ~SysInfoFixture()
    {
        gDicPerm.clear();
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::NotLoaded;
    }
    // Reads the codes straight from the file in the order the dialog must show. ID breaks ties
    // between rows with equal OrderNo.
    QStringList codesInOrder() const
    {
        return lwtest::StartupEnv::query(account, QStringLiteral("select Code from Sys_Info order by OrderNo, ID"));
    }
};

// Returns the first data row whose Code cell equals code exactly, trailing blanks included, or -1
// when none does. Rows below fixedRows are headers and are skipped.
int sysInfoRow(dlgSysInfo &d, const QString &code)
{
    const int c = d.grdPage->colIndex(QStringLiteral("Code"));
    for (int r = d.grdPage->fixedRows(); r < d.grdPage->rows(); ++r) {
        if (d.grdPage->textMatrix(r, c) == code)
            return r;
    }
    return -1;
}

// Grid codes from top to bottom, in the same shape as codesInOrder, so the screen order can be
// compared with the stored order.
QStringList sysInfoGridCodes(dlgSysInfo &d)
{
    QStringList codes;
    const int c = d.grdPage->colIndex(QStringLiteral("Code"));
    for (int r = d.grdPage->fixedRows(); r < d.grdPage->rows(); ++r)
        codes << d.grdPage->textMatrix(r, c);
    return codes;
}

} // namespace

TEST(CompanyInfo, ShowsTheRowsWithHiddenAndReadOnlyContents)
{
    SysInfoFixture f;
    // The code is respelled in lower case with a trailing blank and given a content. The grid must
    // still show an empty Cont for it, so the content is hidden even under that spelling.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update Sys_Info Set Code='rgntype ', Cont='secret' Where Upper(Code)='RGNTYPE'")));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Update Sys_Info Set Cont='kept' Where Upper(Code)='ZYLB'")));
    dlgSysInfo d;
    ASSERT_TRUE(d.Form_Load());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("公司(单位)资料"));
    // Each stored row gets exactly one grid row, hidden ones included.
    EXPECT_EQ(d.grdPage->rows() - d.grdPage->fixedRows(),
              lwtest::StartupEnv::query(f.account, QStringLiteral("select count(*) from Sys_Info")).value(0).toInt());
    const int cont = d.grdPage->colIndex(QStringLiteral("Cont"));
    const int rgn = sysInfoRow(d, QStringLiteral("rgntype "));
    ASSERT_GT(rgn, 0);
    EXPECT_EQ(d.grdPage->textMatrix(rgn, cont), QString());
    const int zylb = sysInfoRow(d, QStringLiteral("ZYLB"));
    ASSERT_GT(zylb, 0);
    EXPECT_EQ(d.grdPage->textMatrix(zylb, cont), QStringLiteral("kept"));

    // Each case names a row by code and a column by name, and says whether CanEdit allows that
    // cell. For example, ZYLB keeps its Name editable while its Cont is read-only.
    struct Case {
        const char *code;
        const char *column;
        bool editable;
    };
    const Case cases[] = {{"CorpName", "Cont", true}, {"CorpName", "Name", true}, {"CorpName", "IsOrg", false},
                          {"CorpName", "Code", false}, {"ZYLB", "Cont", false}, {"ZYLB", "Name", true}, {"rgntype ", "Cont", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.column);
        EXPECT_EQ(d.CanEdit(sysInfoRow(d, QString::fromLatin1(c.code)), d.grdPage->colIndex(QString::fromLatin1(c.column))), c.editable);
    }
}

TEST(CompanyInfo, EditsAndMovesSurviveReopening)
{
    SysInfoFixture f;
    const QStringList before = f.codesInOrder();
    ASSERT_GE(before.size(), 3);
    {
        dlgSysInfo d;
        ASSERT_TRUE(d.Form_Load());
        const int r = sysInfoRow(d, QStringLiteral("CorpName"));
        const int cont = d.grdPage->colIndex(QStringLiteral("Cont"));
        // The single quote in the content must survive the stored update. The reopened dialog at
        // the end checks that it comes back unchanged.
        d.grdPage->setTextMatrix(r, cont, QStringLiteral("示例'公司"));
        EXPECT_TRUE(d.grdPage_AfterEdit(r, cont));

        struct Move {
            const char *key;
            const char *code; // the row made current
            int index;        // where it is afterwards (from 0)
        };
        // With n codes: up puts CorpName at index 0, down at 1, and last at n-1. A second down
        // leaves it at n-1 because it is already last, and first brings it back to 0. After each
        // move the stored order must equal the grid order, so each move is written at once.
        const Move moves[] = {{"up", "CorpName", 0}, {"down", "CorpName", 1}, {"last", "CorpName", int(before.size()) - 1},
                              {"down", "CorpName", int(before.size()) - 1}, {"first", "CorpName", 0}};
        for (const Move &m : moves) {
            SCOPED_TRACE(m.key);
            d.grdPage->setRow(sysInfoRow(d, QString::fromLatin1(m.code)));
            d.tbrTop_ButtonClick(QString::fromLatin1(m.key));
            EXPECT_EQ(sysInfoGridCodes(d).indexOf(QString::fromLatin1(m.code)), m.index);
            EXPECT_EQ(f.codesInOrder(), sysInfoGridCodes(d));
        }
        // This move is checked only after reopening, where CorpTel must come before CorpAddress.
        d.grdPage->setRow(sysInfoRow(d, QStringLiteral("CorpTel")));
        d.tbrTop_ButtonClick(QStringLiteral("up"));
    }
    // A new dialog reads the file again, so what it shows proves that the edit and the moves were
    // stored.
    dlgSysInfo again;
    ASSERT_TRUE(again.Form_Load());
    const QStringList shown = sysInfoGridCodes(again);
    EXPECT_EQ(shown, f.codesInOrder());
    EXPECT_LT(shown.indexOf(QStringLiteral("CorpTel")), shown.indexOf(QStringLiteral("CorpAddress")));
    EXPECT_EQ(again.grdPage->textMatrix(sysInfoRow(again, QStringLiteral("CorpName")), again.grdPage->colIndex(QStringLiteral("Cont"))),
              QStringLiteral("示例'公司"));
}

TEST(CompanyInfo, RowsAreAddedAndDeletedButBuiltInRowsStay)
{
    SysInfoFixture f;
    dlgSysInfo d;
    ASSERT_TRUE(d.Form_Load());
    // The row count includes the fixed rows; the test only compares differences, so the header
    // count drops out.
    const int count = d.grdPage->rows();
    struct Case {
        const char *name;
        const char *typed;
        bool added;
    };
    // Codes clash regardless of case: SLOGAN is refused once Slogan exists, and corpname clashes
    // with the built-in CorpName. Each refused case queues one OK for the message that reports the
    // clash.
    const Case cases[] = {{"a new code", "Slogan", true}, {"the same code in other case", "SLOGAN", false}, {"a built-in code", "corpname", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lw::ScriptedMsgBox msg;
        msg.answerInput(QString::fromLatin1(c.typed));
        if (!c.added)
            msg.answer(lw::vbOK);
        d.ProcAddInfo();
        if (!c.added) {
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("已经存在")));
        }
    }
    // Only the first case adds a row.
    EXPECT_EQ(d.grdPage->rows(), count + 1);
    const int added = sysInfoRow(d, QStringLiteral("Slogan"));
    ASSERT_GT(added, 0);
    // A new row is stored at the end of the order.
    EXPECT_EQ(f.codesInOrder().last(), QStringLiteral("Slogan"));
    {
        // The built-in CorpName row is refused with a single OK, and it is still stored
        // afterwards.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        d.grdPage->setRow(sysInfoRow(d, QStringLiteral("CorpName")));
        d.ProcDelInfo();
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("不能删除")));
    }
    {
        lw::ScriptedMsgBox msg;
        // Yes answers the confirmation for deleting the added row, which brings the grid back to
        // its first count.
        msg.answer(lw::vbYes);
        d.grdPage->setRow(sysInfoRow(d, QStringLiteral("Slogan")));
        d.ProcDelInfo();
    }
    EXPECT_EQ(d.grdPage->rows(), count);
    EXPECT_FALSE(f.codesInOrder().contains(QStringLiteral("Slogan")));
    EXPECT_TRUE(f.codesInOrder().contains(QStringLiteral("CorpName")));
}

TEST(CompanyInfo, OnlyAdministratorsAndOlderFilesGetTheOrder)
{
    {
        SysInfoFixture f;
        clsPerm denied;
        denied.PermString = QStringLiteral("XXXXXXXXXX");
        // The entry is keyed by the current permission group and 1073. With this permission
        // string, Form_Load shows a refusal and returns false.
        gDicPerm.insert(clsPerm::MakeKey(gCurPermGroupID, 1073), denied);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        dlgSysInfo d;
        EXPECT_FALSE(d.Form_Load());
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("只有管理员才有此权限")));
    }
    SysInfoFixture f;
    // The set is closed before makeDb drops OrderNo from its file, then reopened, so gDbAdo does
    // not hold the file while its columns change.
    gDbAdo->CloseDb();
    ASSERT_TRUE(lwtest::StartupEnv::makeDb(f.account, QStringLiteral("ALTER TABLE Sys_Info DROP COLUMN OrderNo;")));
    gDbAdo = lwtest::StartupEnv::open(f.account);
    dlgSysInfo d;
    ASSERT_TRUE(d.Form_Load());
    // After loading, every row has OrderNo equal to its ID, so the restored column starts out in
    // ID order.
    EXPECT_EQ(lwtest::StartupEnv::query(f.account, QStringLiteral("select count(*) from Sys_Info where OrderNo = ID")),
              lwtest::StartupEnv::query(f.account, QStringLiteral("select count(*) from Sys_Info")));
    EXPECT_GT(d.grdPage->rows(), d.grdPage->fixedRows());
}
