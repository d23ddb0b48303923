// The settings dialog on a fixture: a settings file of its own, kvsys.ini and an account database with the
// parameter and goods-group tables. The page keys and the page shown, the load and apply order, a load
// that stops early, a settings store or a parameter that cannot be written, the stock-shortage boxes in
// step, the numeric fields, the folders stored at once, the group printers, the administrator rule.
#include "FolderWriteLock.h"
#include "StartupEnv.h"

#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlReg.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/printing/clsPrint.h"
#include "startup/dlgSysSet.h"
#include "startup/mdlSystemParm.h"
#include "startup/mdlSystemSetting.h"
#include "startup/mdlWorkFolder.h"
#include "users/clsPerm.h"
#include "users/mdlSystemPerm.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QValidator>

#include <gtest/gtest.h>

namespace {

// Builds, in order: a cfg folder, a kvsys.ini with DBType=0 loaded into gIniFile, the registry
// keys, and a settings file at cfg/kvcfg.ini. It then creates an account database whose
// Pub_ParmSet holds only NeedAudit=1 and whose Pub_CJGroup holds two groups, the second with the
// lower OrderNo and printer Kitchen. extraSql runs in the same script, so tests can add triggers
// before anything reads the tables.
struct SysSetFixture {
    lwtest::StartupEnv env;
    QString account;
    QString cfgDir;
    // Captured at member initialisation, before the constructor body runs, so a test that sets
    // gSoftID to 35 or 22 gets the earlier value back in the destructor.
    int savedSoftId = gSoftID;

    explicit SysSetFixture(const QString &extraSql = QString())
    {
        gRunInfo = 0;
        cfgDir = env.progFile(QStringLiteral("cfg"));
        QDir().mkpath(cfgDir);
        env.writeKvsys(QStringLiteral("[DBSet]\r\nDBType=0\r\n"));
        gIniFile.SpecifyIni(env.progFile(QStringLiteral("kvsys.ini")), false);
        mdlReg::InitRegKeys(QStringLiteral("SOFTWARE\\KVSoft\\Ledgerwyn"), QStringLiteral("Postion"), QStringLiteral("Setting"),
                            QStringLiteral("Wizard"), QStringLiteral("Recent"));
        mdlReg::SetRegIniFile(cfgDir + QStringLiteral("/kvcfg.ini"));
        account = env.progFile(QStringLiteral("work/LedgerwynData.sys"));
        QString error;
        EXPECT_TRUE(lwtest::StartupEnv::makeDb(
            account,
            QStringLiteral("CREATE TABLE Pub_ParmSet (ID INTEGER PRIMARY KEY, ParentID INTEGER DEFAULT 0, Code VARCHAR(50), "
                           "Name VARCHAR(50), OrderNo INTEGER DEFAULT 0, Value TEXT, IsSys INTEGER);"
                           "INSERT INTO Pub_ParmSet (ID, ParentID, Code, Value) VALUES (1, 1, 'NeedAudit', '1');"
                           "CREATE TABLE Pub_CJGroup (ID INTEGER PRIMARY KEY, Code TEXT, Name TEXT, OrderNo INTEGER, DftPrint TEXT);"
                           "INSERT INTO Pub_CJGroup VALUES (1, '01', '饮料', 2, ''), (2, '02', '菜品', 1, 'Kitchen');")
                + extraSql,
            &error))
            << error.toStdString();
        gDbAdo = lwtest::StartupEnv::open(account);
        // Parameters are loaded only after gDbAdo points at the new account database, so
        // gNeedAudit and gDicParmSet start from its single row.
        mdlSystem::LoadPubParmSet();
        // Permissions count as loaded with an empty dictionary, and the dialog opens under these
        // conditions. The administrator test inserts one denied entry on top of this setup.
        mdlSystem::gPermLoadState = mdlSystem::PermLoadState::Loaded;
        gDicPerm.clear();
        // These globals feed option groups in the dialog. Zeroing them keeps each test at a valid
        // choice unless the test changes them on purpose.
        gKeyEnter = 0;
        gDBType = 0;
        gGoodsPriceCalcType = 0;
    }
    ~SysSetFixture()
    {
        gSoftID = savedSoftId;
        gDicPerm.clear();
        // Releasing gDbAdo lets the next fixture's environment create and open its own account
        // database.
        gDbAdo.reset();
    }
    QStringList q(const QString &sql) const { return lwtest::StartupEnv::query(account, sql); }
    QString setting(const char *name) const
    {
        return mdlReg::GetRegSetting(QString::fromLatin1(name), QStringLiteral("<none>")).toString();
    }
};

TEST(SettingsDialog, PageKeysGiveTheirContainerPages)
{
    struct Case {
        const char *key;
        int page;
    } cases[] = {{"01K", 0}, {"02K", 1}, {"04K", 3}, {"07K", 6}, {"08K", 7}, {"0K", -1}, {"1K", -1}, {"7K", -1}, {"AAK", -1}};
    for (const Case &c : cases)
        EXPECT_EQ(dlgSysSet::PageIndexOfKey(QString::fromLatin1(c.key)), c.page) << c.key;
}

TEST(SettingsDialog, OpensOnTheStoredPageOrOnTheFirst)
{
    struct Case {
        const char *stored; // nullptr: no setting
        int page;
        const char *caption;
    } cases[] = {
        {nullptr, 0, "进销存设置"},
        {"04K", 3, "操作设置"},
        {"08K", 0, ""}, // no such node on this product: no node, first page, empty caption
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "none");
        SysSetFixture f;
        gSoftID = 35;
        if (c.stored)
            mdlReg::SetRegSetting(QStringLiteral("SysKey"), QString::fromLatin1(c.stored));
        dlgSysSet d;
        ASSERT_TRUE(d.Form_Load());
        EXPECT_FALSE(d.LoadFailed()) << d.LoadFailure().toStdString();
        EXPECT_EQ(d.tabMain->currentIndex(), c.page);
        EXPECT_EQ(d.lblCaption->text(), QString::fromUtf8(c.caption));
        // Clicking a group node changes neither the page nor the key.
        const QString key = d.mstrCurSysKey;
        // 1K is a group key with no page (-1 above). Selecting it must leave mstrCurSysKey alone,
        // so Apply stores the page key that was shown.
        d.SelectPage(QStringLiteral("1K"));
        EXPECT_EQ(d.mstrCurSysKey, key);
        QString why;
        ASSERT_TRUE(d.Apply(&why)) << why.toStdString();
        EXPECT_EQ(f.setting("SysKey"), QString::fromLatin1(c.stored ? c.stored : "01K"));
    }
}

TEST(SettingsDialog, ApplyWritesTheParametersInTheirOrderAndTheSettingsAtOnce)
{
    SysSetFixture f;
    dlgSysSet d;
    ASSERT_TRUE(d.Form_Load());
    d.chkParm.value(QStringLiteral("DelState"))->setChecked(true);
    // The edits test the conversions Apply makes: an empty AmountLen is stored as 0, and the
    // full-width digits in txtCess are stored as 17.
    d.txtMoneyLen->setText(QStringLiteral("3"));
    d.txtAmountLen->clear();
    d.txtCess->setText(QStringLiteral("１７"));
    d.txtZDDays->setText(QStringLiteral("21"));
    d.cmbBarCodeMode->setCurrentText(QStringLiteral("FFWWWWWNNNNNX"));
    d.optKeyEnter->button(2)->setChecked(true);
    d.chkAutoCKTip->setChecked(false);
    d.chkAutoCKTip2->setChecked(false);
    // Both boxes are unchecked first, so the click turns the second one on. The next assertion
    // then shows that the first box followed it.
    d.chkAutoCKTip2->click();
    EXPECT_TRUE(d.chkAutoCKTip->isChecked()); // the two boxes stay in step
    QString why;
    ASSERT_TRUE(d.Apply(&why)) << why.toStdString();
    EXPECT_EQ(d.ModalResult, 1);
    // Ordering by ID lists the rows in the order Apply inserted them. NeedAudit already existed,
    // so it is left out of the list.
    EXPECT_EQ(f.q(QStringLiteral("select Code from Pub_ParmSet where Code<>'NeedAudit' order by ID")).join(QLatin1Char(',')),
              QStringLiteral("AuditSame,AllowSameMakeOrder,AllowFKCJZ,AllowZeroKC,THAutoCalcDD,AutoBuildLLD,Cess,OnlySeeMe,"
                             "YYCheck,DelState,PrintOne,PrintExec,StrBarCodeMode,SoftVerDB,SoftVerPath,SoftVerUser,SoftVerPwd,"
                             "ZDDays,WHDays,UseZRDaysLY,UseZRDaysWH,MoneyLen,AmountLen,GoodsPriceCalcType,ServerSharePath,"
                             "UseServerShare,FileSaveToDB"));
    struct Stored {
        const char *code, *value;
    } stored[] = {{"DelState", "1"}, {"MoneyLen", "3"}, {"AmountLen", "0"}, {"Cess", "17"}, {"ZDDays", "21"},
                  {"StrBarCodeMode", "FFWWWWWNNNNNX"}, {"NeedAudit", "1"}};
    for (const Stored &s : stored)
        EXPECT_EQ(f.q(QStringLiteral("select Value from Pub_ParmSet where Code='%1'").arg(QLatin1String(s.code))),
                  QStringList{QString::fromLatin1(s.value)})
            << s.code;
    EXPECT_EQ(f.setting("KeyEnter"), QStringLiteral("2"));
    EXPECT_EQ(f.setting("AutoCKTip"), QStringLiteral("1"));
    // The globals are read back after writing, so they reflect what was stored rather than only
    // what was typed.
    EXPECT_EQ(gKeyEnter, 2); // read back into memory
    EXPECT_EQ(gMoneyLen, 3);
    EXPECT_EQ(gDelState, 1);
}

TEST(SettingsDialog, DecimalPlacesTakeDigitsOnly)
{
    SysSetFixture f;
    dlgSysSet d;
    ASSERT_TRUE(d.Form_Load());
    struct Case {
        const char *typed;
        QValidator::State state;
    } cases[] = {{"3", QValidator::Acceptable}, {"3a", QValidator::Invalid}, {"-1", QValidator::Invalid},
                 {"2.5", QValidator::Invalid}, {"", QValidator::Acceptable}};
    for (const Case &c : cases) {
        QString text = QString::fromLatin1(c.typed);
        // pos is required by QValidator::validate as an in/out cursor position. Its value does not
        // affect these cases.
        int pos = 0;
        EXPECT_EQ(d.txtMoneyLen->validator()->validate(text, pos), c.state) << c.typed;
    }
}

TEST(SettingsDialog, NumbersOutsideTheirRangeAreRefusedNamingTheRangeAndNothingIsWritten)
{
    struct Case {
        const char *name;
        const char *moneyLen, *amountLen, *cess, *zdDays;
        const char *why; // nullptr: accepted
    } cases[] = {
        {"the largest money decimals", "4", "6", "100", "3650", nullptr},
        {"empty fields count as 0", "", "", "", "", nullptr},
        {"full-width digits", "2", "2", "１３", "7", nullptr},
        {"money decimals beyond the money column", "120", "2", "17", "7", "【金额小数点位数】只能是 0 到 4 之间的整数，输入了“120”，请重新输入！"},
        {"money decimals 5", "5", "2", "17", "7", "【金额小数点位数】只能是 0 到 4 之间的整数，输入了“5”，请重新输入！"},
        {"quantity decimals 7", "2", "7", "17", "7", "【工程量小数点位数】只能是 0 到 6 之间的整数，输入了“7”，请重新输入！"},
        {"a tax rate that is no number", "2", "2", "abc", "7", "【缺省税率(%)】只能是 0 到 100 之间的数字，输入了“abc”，请重新输入！"},
        {"a negative tax rate", "2", "2", "-1", "7", "【缺省税率(%)】只能是 0 到 100 之间的数字，输入了“-1”，请重新输入！"},
        {"a full-width rate over 100", "2", "2", "１２３", "7", "【缺省税率(%)】只能是 0 到 100 之间的数字，输入了“１２３”，请重新输入！"},
        {"days beyond ten years", "2", "2", "17", "99999", "【单据提醒天数】只能是 0 到 3650 之间的整数，输入了“99999”，请重新输入！"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SysSetFixture f;
        dlgSysSet d;
        ASSERT_TRUE(d.Form_Load());
        // A key-enter choice is made so that a refused Apply can be shown to write no setting
        // either.
        d.optKeyEnter->button(2)->setChecked(true);
        d.txtMoneyLen->setText(QString::fromUtf8(c.moneyLen));
        d.txtAmountLen->setText(QString::fromUtf8(c.amountLen));
        d.txtCess->setText(QString::fromUtf8(c.cess));
        d.txtZDDays->setText(QString::fromUtf8(c.zdDays));
        QString why;
        EXPECT_EQ(d.Apply(&why), c.why == nullptr) << why.toStdString();
        if (c.why) {
            EXPECT_EQ(why, QString::fromUtf8(c.why));
            // A count of 1, only the NeedAudit row, shows that no parameter was inserted before
            // the range check refused the input.
            EXPECT_EQ(f.q(QStringLiteral("select count(*) from Pub_ParmSet")), QStringList{QStringLiteral("1")});
            EXPECT_EQ(f.setting("KeyEnter"), QStringLiteral("<none>"));
            EXPECT_EQ(d.ModalResult, 0);
        } else {
            // On success, MoneyLen holds the typed digits, or "0" when the field was left empty.
            EXPECT_EQ(f.q(QStringLiteral("select Value from Pub_ParmSet where Code='MoneyLen'")),
                      QStringList{c.moneyLen[0] ? QString::fromUtf8(c.moneyLen) : QStringLiteral("0")});
        }
    }
}

TEST(SettingsDialog, AFailedApplyLeavesTheProgramWithWhatTheSettingsFileHolds)
{
    // The trigger aborts only the ZDDays insert, so Apply fails after it has already written some
    // of the other parameters.
    SysSetFixture f(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Pub_ParmSet WHEN NEW.Code='ZDDays' "
                                   "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;"));
    gKeyEnter = 0;
    dlgSysSet d;
    ASSERT_TRUE(d.Form_Load());
    d.optKeyEnter->button(2)->setChecked(true);
    QString why;
    EXPECT_FALSE(d.Apply(&why));
    // Whatever the failure left behind, the KeyEnter value in the settings file and gKeyEnter in
    // memory must agree.
    EXPECT_EQ(f.setting("KeyEnter"), QString::number(gKeyEnter));
}

TEST(SettingsDialog, ATypedFolderIsKeptWhenItExistsOrCanBeMade)
{
    SysSetFixture f;
    gDftPathBackup = QStringLiteral("/old/backup");
    dlgSysSet d;
    ASSERT_TRUE(d.Form_Load());
    int row = -1;
    // The row is found by its caption rather than by a fixed index. row stays -1 when no caption
    // matches, and the ASSERT_GT below stops the test in that case.
    for (int r = d.grdPath->fixedRows(); r < d.grdPath->rows(); ++r)
        if (d.grdPath->textMatrix(r, 1) == QStringLiteral("备份文件"))
            row = r;
    ASSERT_GT(row, 0);
    const QString aFile = f.env.home() + QStringLiteral("/plain.txt");
    {
        QFile file(aFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    struct Case {
        const char *name;
        QString typed;
        QString stored; // empty: refused, nothing stored
        const char *why;
    } cases[] = {
        {"a relative path", QStringLiteral("备份"), QString(), "【备份文件】请输入完整的文件夹路径"},
        {"a folder under a file", aFile + QStringLiteral("/sub"), QString(), "不存在，也不能创建"},
        {"an existing folder", f.env.home(), f.env.home(), nullptr},
        {"a new folder is made", f.env.home() + QStringLiteral("/新 备份/../备份2/"), f.env.home() + QStringLiteral("/备份2"), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QString why;
        const QString before = f.setting("DftPathBackup");
        // An empty stored value marks a case that must be refused, so the return value is compared
        // with whether stored has text.
        EXPECT_EQ(d.TypedFolder(row, c.typed, &why), c.stored.size() > 0);
        if (c.why) {
            EXPECT_TRUE(why.contains(QString::fromUtf8(c.why))) << why.toStdString();
            EXPECT_EQ(f.setting("DftPathBackup"), before);
        } else {
            EXPECT_EQ(f.setting("DftPathBackup"), c.stored);
            EXPECT_TRUE(QFileInfo(c.stored).isDir());
            // Column 2 of the path grid shows the folder that was stored.
            EXPECT_EQ(d.grdPath->textMatrix(row, 2), c.stored);
        }
    }
}

// Pointing the work folder elsewhere never leaves the company's sets behind without a word: a new folder that
// holds sets is used as it is, otherwise the administrator chooses between moving the sets there at the next
// start (done before anything opens them), a new set, or keeping the folder.
TEST(SettingsDialog, AMovedWorkFolderFindsMovesOrAsksForTheSets)
{
    struct Case {
        const char *name;
        bool newHasSets;
        // With the new folder still empty, the answer picks vbYes (move at the next start), vbNo
        // (a new set) or vbCancel (keep the old folder). When the new folder already holds sets,
        // the one message is only acknowledged with vbOK.
        int answer;             // 0: no question is asked
        bool stored;            // the new folder became the work folder
        QStringList oldAfter;   // the set files of the old folder after the next start
        QStringList newAfter;   // and of the new one
        const char16_t *told;   // a part of the message
    };
    // These are the set files of the old work folder: the set list under Data, the journalled set,
    // and the fixture's account database at work/LedgerwynData.sys.
    const QStringList ours{QStringLiteral("Data/dbmng.sys"), QStringLiteral("Journalled.sys"), QStringLiteral("LedgerwynData.sys")};
    const QStringList theirs{QStringLiteral("OtherData.sys")};
    const Case cases[] = {
        {"moved at the next start", false, lw::vbYes, true, {}, ours, u"新目录中还没有帐套"},
        {"a new set chosen", false, lw::vbNo, true, ours, {}, u"新建一个帐套"},
        {"the folder kept", false, lw::vbCancel, false, ours, {}, u"不更改帐套目录"},
        {"sets already there", true, 0, true, ours, theirs, u"已有帐套"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SysSetFixture f;
        const QString oldWork = f.env.progFile(QStringLiteral("work"));
        const QString newWork = f.env.home() + QStringLiteral("/新帐套目录");
        // The set list names the sets by their files; one set of the company lives outside the work folder.
        const QString elsewhere = f.env.home() + QStringLiteral("/其他/OtherSet.sys");
        ASSERT_TRUE(lwtest::StartupEnv::makeDb(
            oldWork + QStringLiteral("/Data/dbmng.sys"),
            QStringLiteral("CREATE TABLE DBList (DBName VARCHAR(50), ChineseName VARCHAR(50), DBSource VARCHAR(255), "
                           "IsDft INTEGER DEFAULT 0);"
                           "INSERT INTO DBList VALUES ('LedgerwynData', '演示帐套', '%1/LedgerwynData.sys', 1);"
                           "INSERT INTO DBList VALUES ('Journalled', '二号帐套', '%1/Journalled.sys', 0);"
                           "INSERT INTO DBList VALUES ('OtherSet', '外部帐套', '%2', 0);")
                .arg(oldWork, elsewhere)));
        QDir().mkpath(newWork);
        if (c.newHasSets) {
            ASSERT_TRUE(lwtest::StartupEnv::makeDb(newWork + QStringLiteral("/OtherData.sys"),
                                                   QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY);")));
        }
        // A set left by a program that ended without closing it: its last rows are in its journal.
        const QString journalled = oldWork + QStringLiteral("/Journalled.sys");
        ASSERT_TRUE(lwtest::StartupEnv::makeDb(journalled, QStringLiteral("CREATE TABLE T (ID INTEGER PRIMARY KEY);"
                                                                          "PRAGMA journal_mode=WAL;")));
        // A copy of the main file is taken before any row exists.
        ASSERT_TRUE(QFile::copy(journalled, journalled + QStringLiteral(".copy")));
        {
            auto db = lwtest::StartupEnv::open(journalled);
            // With automatic checkpoints off, row 7 stays in the -wal file.
            ASSERT_TRUE(db->ExecSql(QStringLiteral("PRAGMA wal_autocheckpoint=0")));
            ASSERT_TRUE(db->ExecSql(QStringLiteral("INSERT INTO T VALUES (7)")));
            // The files as a crash leaves them: the journal holds the row, the file does not.
            ASSERT_TRUE(QFile::copy(journalled + QStringLiteral("-wal"), journalled + QStringLiteral(".wal")));
            db->CloseDb();
            // Restoring the pre-insert main file next to the saved -wal file leaves row 7 only in
            // the journal. The vbYes case then checks that the move carried the row and left no
            // -wal file behind.
            QFile::remove(journalled);
            ASSERT_TRUE(QFile::rename(journalled + QStringLiteral(".copy"), journalled));
            ASSERT_TRUE(QFile::rename(journalled + QStringLiteral(".wal"), journalled + QStringLiteral("-wal")));
        }
        mdlReg::SetRegSetting(QStringLiteral("DftPathWork"), oldWork);
        // The old folder is set both in the settings and in the global, so the first path row
        // shows it when the dialog loads.
        gDftPathWork = oldWork;
        dlgSysSet d;
        ASSERT_TRUE(d.Form_Load());
        const int row = d.grdPath->fixedRows();
        ASSERT_EQ(d.grdPath->textMatrix(row, 1), QStringLiteral("帐套目录"));
        lw::ScriptedMsgBox box;
        box.answer(c.answer == 0 ? lw::vbOK : c.answer);
        EXPECT_EQ(d.ChooseFolder(row, newWork), c.stored);
        // Exactly one message is shown in every case, whether it is a question or a notice.
        ASSERT_EQ(box.count(), 1);
        EXPECT_TRUE(box.last().text.contains(QString::fromUtf16(c.told))) << box.last().text.toStdString();
        EXPECT_EQ(f.setting("DftPathWork"), c.stored ? newWork : oldWork);
        EXPECT_EQ(d.grdPath->textMatrix(row, 2), c.stored ? newWork : oldWork);
        // The next start: the set is closed, then the opening moves what was chosen.
        gDbAdo->CloseDb();
        QString work = f.setting("DftPathWork");
        // RunPendingMove takes the work folder by reference and returns an empty message on
        // success. Afterwards work names the folder in use: the new one when it was stored,
        // otherwise the old one.
        EXPECT_EQ(mdlWorkFolder::RunPendingMove(work), QString());
        EXPECT_EQ(work, c.stored ? newWork : oldWork);
        EXPECT_EQ(mdlWorkFolder::SetFilesIn(oldWork), c.oldAfter);
        EXPECT_EQ(mdlWorkFolder::SetFilesIn(newWork), c.newAfter);
        if (c.answer == lw::vbYes) {
            EXPECT_EQ(lwtest::StartupEnv::query(newWork + QStringLiteral("/Journalled.sys"), QStringLiteral("select ID from T")),
                      QStringList(QStringLiteral("7")));
            EXPECT_FALSE(QFileInfo::exists(oldWork + QStringLiteral("/Journalled.sys-wal")));
            EXPECT_EQ(lwtest::StartupEnv::query(newWork + QStringLiteral("/LedgerwynData.sys"),
                                                QStringLiteral("select Value from Pub_ParmSet where Code='NeedAudit'")),
                      QStringList(QStringLiteral("1")));
            // The moved list names the moved sets in their new place, with their names; the outside set stays.
            EXPECT_EQ(lwtest::StartupEnv::query(newWork + QStringLiteral("/Data/dbmng.sys"),
                                                QStringLiteral("select DBName||'|'||ChineseName||'|'||DBSource||'|'||IsDft "
                                                               "from DBList order by DBName")),
                      QStringList({QStringLiteral("Journalled|二号帐套|%1/Journalled.sys|0").arg(newWork),
                                   QStringLiteral("LedgerwynData|演示帐套|%1/LedgerwynData.sys|1").arg(newWork),
                                   QStringLiteral("OtherSet|外部帐套|%1|0").arg(elsewhere)}));
        }
        // No move remains pending after the start in any case.
        EXPECT_EQ(mdlWorkFolder::PendingMove(), QString());
    }
}

// A move that cannot be made at the start leaves the sets where they are and opens them there.
TEST(SettingsDialog, AFailedMoveOfTheSetsKeepsTheOldWorkFolder)
{
    SysSetFixture f;
    // The fixture's database lives in the folder being moved, so it is closed before the move.
    gDbAdo->CloseDb();
    const QString oldWork = f.env.progFile(QStringLiteral("work"));
    const QString aFile = f.env.home() + QStringLiteral("/plain.txt");
    {
        QFile file(aFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    struct Case {
        const char *name;
        QString target;
    } cases[] = {
        {"a folder under a file", aFile + QStringLiteral("/work")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        mdlReg::SetRegSetting(QStringLiteral("DftPathWork"), c.target);
        mdlWorkFolder::SetPendingMove(oldWork);
        QString work = c.target;
        // When the target cannot be made, the message says the old folder is still in use. work is
        // reset to the old folder, DftPathWork is written back to it, and the pending move is
        // cleared.
        const QString told = mdlWorkFolder::RunPendingMove(work);
        EXPECT_TRUE(told.contains(QStringLiteral("系统仍使用原帐套目录"))) << told.toStdString();
        EXPECT_EQ(work, oldWork);
        EXPECT_EQ(f.setting("DftPathWork"), oldWork);
        EXPECT_EQ(mdlWorkFolder::SetFilesIn(oldWork), QStringList(QStringLiteral("LedgerwynData.sys")));
        EXPECT_EQ(mdlWorkFolder::PendingMove(), QString());
    }
}

// The moved set list is rewritten whole or not at all: a row that cannot be rewritten half-way leaves every row
// naming the old folder (the next start still sees the whole list unmoved), and the administrator is told.
TEST(SettingsDialog, AMovedSetListIsRewrittenWholeOrNotAtAll)
{
    SysSetFixture f;
    const QString oldWork = f.env.home() + QStringLiteral("/旧目录");
    const QString newWork = f.env.home() + QStringLiteral("/新目录");
    const QString list = newWork + QStringLiteral("/Data/dbmng.sys");
    struct Case {
        const char *name;
        const char *trigger; // empty: every row can be rewritten
        bool moved;
    } cases[] = {
        {"every row rewritten", "", true},
        {"the second row refused", "CREATE TRIGGER stop BEFORE UPDATE ON DBList WHEN OLD.DBName='B' "
                                   "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The list is removed before each case so that the rows start fresh. The set files use
        // CREATE TABLE IF NOT EXISTS because the second case creates them again on top of the
        // first case's files.
        QFile::remove(list);
        for (const char *set : {"A.sys", "B.sys", "C.sys"})
            ASSERT_TRUE(lwtest::StartupEnv::makeDb(newWork + QLatin1Char('/') + QLatin1String(set),
                                                   QStringLiteral("CREATE TABLE IF NOT EXISTS T (ID INTEGER PRIMARY KEY);")));
        ASSERT_TRUE(lwtest::StartupEnv::makeDb(
            list, QStringLiteral("CREATE TABLE DBList (DBName VARCHAR(50), DBSource VARCHAR(255));"
                                 "INSERT INTO DBList VALUES ('A', '%1/A.sys'), ('B', '%1/B.sys'), ('C', '%1/C.sys');")
                          .arg(oldWork)
                      + QString::fromLatin1(c.trigger)));
        // The set files already sit in the new folder, while the list still names the old one. The
        // trigger in the second case refuses the update of row B, after A may already have been
        // rewritten.
        const QString told = mdlWorkFolder::RelistMovedSets(oldWork, newWork);
        EXPECT_EQ(told.contains(QStringLiteral("不能改写帐套列表")), !c.moved) << told.toStdString();
        const QString folder = c.moved ? newWork : oldWork;
        // In either outcome all three rows name the same folder: the new one when every row was
        // rewritten, otherwise the old one.
        EXPECT_EQ(lwtest::StartupEnv::query(list, QStringLiteral("select DBName||'|'||DBSource from DBList order by DBName")),
                  QStringList({QStringLiteral("A|%1/A.sys").arg(folder), QStringLiteral("B|%1/B.sys").arg(folder),
                               QStringLiteral("C|%1/C.sys").arg(folder)}));
    }
}

TEST(SettingsDialog, EveryFolderRowNamesItsOwnKindOfFile)
{
    SysSetFixture f;
    dlgSysSet d;
    ASSERT_TRUE(d.Form_Load());
    QStringList captions;
    for (int r = d.grdPath->fixedRows(); r < d.grdPath->rows(); ++r)
        captions << d.grdPath->textMatrix(r, 1);
    EXPECT_EQ(captions, (QStringList{"帐套目录", "照片文件", "商品价格文件", "报表文件", "备份文件", "日志文件", "输出文件"}));
    // The price-file row shows the price folder, not the photo folder.
    const int price = d.grdPath->fixedRows() + 2;
    EXPECT_EQ(d.grdPath->textMatrix(price, 2), gDftPathMtl);
}

TEST(SettingsDialog, AParameterThatCannotBeWrittenLeavesAllAsTheyWere)
{
    SysSetFixture f(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Pub_ParmSet WHEN NEW.Code='ZDDays' "
                                   "BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END;"));
    dlgSysSet d;
    ASSERT_TRUE(d.Form_Load());
    // Unchecking NeedAudit changes the one row that already exists, and checking DelState adds a
    // new one. Both changes must be undone when the ZDDays insert fails.
    d.chkParm.value(QStringLiteral("NeedAudit"))->setChecked(false);
    d.chkParm.value(QStringLiteral("DelState"))->setChecked(true);
    QString why;
    EXPECT_FALSE(d.Apply(&why));
    EXPECT_TRUE(why.contains(QStringLiteral("ZDDays"))) << why.toStdString();
    EXPECT_EQ(d.ModalResult, 0);
    // Only NeedAudit=1 remains, so the inserts and the update made before ZDDays were rolled back
    // together.
    EXPECT_EQ(f.q(QStringLiteral("select Code || '=' || Value from Pub_ParmSet")), QStringList{QStringLiteral("NeedAudit=1")});
    // The dictionary was read back after the rollback.
    EXPECT_EQ(gDicParmSet.value(QStringLiteral("NeedAudit")), QStringLiteral("1"));
    EXPECT_FALSE(gDicParmSet.contains(QStringLiteral("DelState")) && gDicParmSet.value(QStringLiteral("DelState")) == QLatin1String("1"));
    EXPECT_EQ(gNeedAudit, 1);
}

TEST(SettingsDialog, ASettingsFileThatCannotBeWrittenIsNamedAndKeptWhole)
{
    SysSetFixture f;
    // Storing a value first makes sure the settings file exists with content, so "kept whole"
    // compares against real bytes.
    mdlReg::SetRegSetting(QStringLiteral("KeyEnter"), 1);
    const QString before = lwtest::readText(f.cfgDir + QStringLiteral("/kvcfg.ini"));
    dlgSysSet d;
    ASSERT_TRUE(d.Form_Load());
    d.optKeyEnter->button(3)->setChecked(true);
    QString why;
    {
        // The lock only lasts for this block, so the file is read back after the folder can be
        // written again. Where the folder cannot be locked, the test is skipped rather than
        // passed.
        lwtest::FolderWriteLock lock(f.cfgDir);
        if (!lock.locked())
            GTEST_SKIP() << "the settings folder cannot be made unwritable here";
        EXPECT_FALSE(d.Apply(&why));
    }
    EXPECT_TRUE(why.contains(QStringLiteral("KeyEnter"))) << why.toStdString();
    EXPECT_EQ(lwtest::readText(f.cfgDir + QStringLiteral("/kvcfg.ini")), before);
    EXPECT_EQ(d.ModalResult, 0);
}

TEST(SettingsDialog, AStoredValueThatNamesNoOptionStopsTheLoadAndDisablesApply)
{
    struct Case {
        const char *name;
        std::function<void()> spoil;
    } cases[] = {
        {"KeyEnter 7", [] { gKeyEnter = 7; }},
        {"cost method 5", [] { gGoodsPriceCalcType = 5; }},
        {"database kind 3", [] { gDBType = 3; }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SysSetFixture f;
        c.spoil();
        dlgSysSet d;
        ASSERT_TRUE(d.Form_Load());
        EXPECT_TRUE(d.LoadFailed());
        // Apply and OK are disabled while Cancel stays enabled, so the dialog can still be closed.
        // A direct call to Apply also returns false and writes neither a setting nor a parameter.
        EXPECT_FALSE(d.cmdApply->isEnabled());
        EXPECT_FALSE(d.cmdOK->isEnabled());
        EXPECT_TRUE(d.cmdCancel->isEnabled());
        QString why;
        EXPECT_FALSE(d.Apply(&why));
        EXPECT_EQ(f.setting("SysKey"), QStringLiteral("<none>"));
        EXPECT_EQ(f.q(QStringLiteral("select count(*) from Pub_ParmSet")), QStringList{QStringLiteral("1")});
    }
}

TEST(SettingsDialog, AFolderIsStoredWhenChosenAndOnlyWhenItChanges)
{
    SysSetFixture f;
    gDftPathBackup = QStringLiteral("/old/backup");
    dlgSysSet d;
    ASSERT_TRUE(d.Form_Load());
    int row = -1;
    for (int r = d.grdPath->fixedRows(); r < d.grdPath->rows(); ++r)
        if (d.grdPath->textMatrix(r, 1) == QStringLiteral("备份文件"))
            row = r;
    ASSERT_GT(row, 0);
    EXPECT_EQ(d.grdPath->textMatrix(row, 2), QStringLiteral("/old/backup"));
    // Choosing the folder already shown stores nothing, and neither does an empty choice.
    d.ChooseFolder(row, QStringLiteral("/old/backup"));
    EXPECT_EQ(f.setting("DftPathBackup"), QStringLiteral("<none>"));
    d.ChooseFolder(row, QString());
    EXPECT_EQ(f.setting("DftPathBackup"), QStringLiteral("<none>"));
    d.ChooseFolder(row, f.env.home());
    EXPECT_EQ(f.setting("DftPathBackup"), f.env.home());
    // A folder is stored as soon as it is chosen, so Cancel (ModalResult 2) does not take it back.
    d.cmdCancel->click();
    EXPECT_EQ(d.ModalResult, 2);
    EXPECT_EQ(f.setting("DftPathBackup"), f.env.home());
}

TEST(SettingsDialog, GroupPrintersOfProduct22AreStoredInOneUnitOfWork)
{
    SysSetFixture f;
    gSoftID = 22;
    // The injected source lists the PDF and Kitchen printers and names PDF as the default, so the
    // printer grid does not depend on the machine's printers.
    clsPrint::Instance().SetPrinterSource([] { return QStringList{QStringLiteral("PDF"), QStringLiteral("Kitchen")}; },
                                          [] { return QStringLiteral("PDF"); });
    dlgSysSet d;
    ASSERT_TRUE(d.Form_Load());
    ASSERT_NE(d.tvwNav->node(QStringLiteral("08K")), nullptr);
    // Three rows: the header plus the two groups. The rows follow OrderNo, which puts 菜品 (OrderNo
    // 1) first.
    ASSERT_EQ(d.grdGroupPrint->rows(), 3);
    // In the groups' order; an empty printer shows the default.
    EXPECT_EQ(d.grdGroupPrint->textMatrix(1, 3), QStringLiteral("菜品"));
    EXPECT_EQ(d.grdGroupPrint->textMatrix(1, 4), QStringLiteral("Kitchen"));
    EXPECT_EQ(d.grdGroupPrint->textMatrix(2, 4), QStringLiteral("PDF"));
    // A printer name with a quote shows that the stored value keeps the quote.
    d.grdGroupPrint->setTextMatrix(1, 4, QStringLiteral("O'Neil 打印机"));
    QString why;
    ASSERT_TRUE(d.Apply(&why)) << why.toStdString();
    // The first group's DftPrint was empty and now reads PDF, because the default shown in its
    // cell is stored along with the edited row.
    EXPECT_EQ(f.q(QStringLiteral("select DftPrint from Pub_CJGroup order by ID")),
              (QStringList{QStringLiteral("PDF"), QStringLiteral("O'Neil 打印机")}));
    // The printer source is reset so that later tests see the machine's printers again. This line
    // is not reached when an earlier ASSERT stops the test.
    clsPrint::Instance().SetPrinterSource({}, {});
}

TEST(SettingsDialog, AUserWithoutTheAdministratorRightsNeverReachesAPage)
{
    for (int command : {1073, 1249}) {
        SCOPED_TRACE(command);
        SysSetFixture f;
        clsPerm denied;
        denied.PermString = QStringLiteral("XXXXXXXXXX");
        // A denied entry is stored for the current permission group under each command, 1073 or
        // 1249. Either entry alone is enough to keep the dialog from loading.
        gDicPerm.insert(clsPerm::MakeKey(gCurPermGroupID, command), denied);
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        dlgSysSet d;
        EXPECT_FALSE(d.Form_Load());
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("只有管理员才有此权限")));
        // The refusal happens before any page is opened, so no SysKey is written.
        EXPECT_EQ(f.setting("SysKey"), QStringLiteral("<none>"));
    }
}

} // namespace
