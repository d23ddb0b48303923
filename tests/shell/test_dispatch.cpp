// The central dispatcher of the command panels: every id of its table reaches its window with the set-up
// calls in order (recorded by stand-in openers), the rights come first, the extra checks and the
// administrator test refuse, the entry's value reaches the ids that read it, a failing step is logged once,
// entries whose window is not there yet say so, and the shell's own actions (panels, password, lock,
// programs, shared folder) act.
#include "ApprovalFilterCases.h"
#include "ShellEnv.h"
#include "ModalDriver.h"

#include "core/Registry.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFilePaths.h"
#include "core/mdlReg.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/ShellOpen.h"
#include "shell/Subsystems.h"
#include "shell/frmMain.h"
#include "shell/mdlNav.h"
#include "shell/mdlNavDispatch.h"
#include "startup/mdlSystemParm.h"
#include "users/dlgPwd.h"
#include "users/mdlSystemPerm.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QPointer>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Every window class and procedure the table asks for.
const QStringList kDispTargets = {
    QStringLiteral("dlgCustomer"),         QStringLiteral("dlgOrder"),   QStringLiteral("dlgFindOrder"),
    QStringLiteral("frmGoods"),            QStringLiteral("frmReport"),  QStringLiteral("mdlRpt.ShowReport"),
    QStringLiteral("dlgTypeSet"),          QStringLiteral("dlgTypeSetEx"), QStringLiteral("mdlRpt.ObjectAddEdit"),
    QStringLiteral("dlgSysLog"),           QStringLiteral("dlgPerm"),    QStringLiteral("dlgSysSet"),
    QStringLiteral("dlgPwd"),              QStringLiteral("dlgSysInfo"), QStringLiteral("mdlSystem.ShowBackRestore"),
    QStringLiteral("dlgWzdGZ"),            QStringLiteral("dlgOrderMng"),
};

// Renders one set-up argument for the comparison text. An invalid QVariant becomes none, a bool
// becomes true or false, and a string is wrapped in double quotes. Anything else uses toString.
// For example, QVariant() gives none, QString("DBTblList") gives "DBTblList" with its quotes, and
// the int 4139 gives 4139. An empty string therefore shows as "" and stays distinct from none.
QString dispArg(const QVariant &v)
{
    // The invalid case is tested first because an invalid QVariant converts to an empty string and
    // would otherwise look like an empty argument.
    if (!v.isValid())
        return QStringLiteral("none");
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    // Only strings are quoted, so Init("82K",...) and Init(82,...) stay distinguishable in the
    // expected rows.
    if (v.typeId() == QMetaType::QString)
        return QLatin1Char('"') + v.toString() + QLatin1Char('"');
    return v.toString();
}

// "dlgCustomer shared: InitEx(4139,"DBTblList",none) SetMsgID(1220)"
QString dispText(const lwcore::WindowRequest &r)
{
    // Builds the target, then " shared" or " own", then " modal" only when set, then a colon. Each
    // call follows in request order. A request with no calls ends at the colon. For example,
    // {target dlgSysLog, shared, calls [Init(110)]} gives "dlgSysLog shared: Init(110)", and
    // {dlgFindOrder, shared, no calls} gives "dlgFindOrder shared:".
    QString s = r.target + (r.shared ? QStringLiteral(" shared") : QStringLiteral(" own"))
                + (r.modal ? QStringLiteral(" modal") : QString()) + QLatin1Char(':');
    // Calls are appended in the order the request lists them, so every expected row checks the
    // set-up order as well as the arguments.
    for (const lwcore::SetupCall &call : r.calls) {
        QStringList args;
        for (const QVariant &a : call.args)
            args << dispArg(a);
        // Each call renders as " Member(a,b,c)" with its arguments joined by commas and no spaces,
        // matching the literal rows of kDispRows.
        s += QLatin1Char(' ') + call.member + QLatin1Char('(') + args.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    return s;
}

// The main window over a fresh account set with Admin logged in, and stand-in openers that record each
// request (and can be told to fail).
class Dispatch : public ::testing::Test {
protected:
    // Order matters here. The account set must be usable before anyone logs in. The clerk (user 3)
    // is added for the rights tests, and the registry is emptied before the recording openers go
    // in, so only the targets of kDispTargets and panels 16 and 18 are known.
    void SetUp() override
    {
        // ASSERT stops the set-up at once if the fresh account database could not be opened,
        // instead of running every test against it.
        ASSERT_TRUE(env.account().ok());
        // Admin (user 2) is the default user, so the window rows open without warnings. Tests that
        // need refusals switch to the clerk with loginClerk.
        env.login(2, QStringLiteral("Admin"));
        env.account().addUser(3, QStringLiteral("clerk"), QStringLiteral("pw"));
        // The registry is a process-wide instance shared by all tests. It is cleared here and
        // rebuilt by ResetRegistryForTests in TearDown.
        lwcore::Registry &r = lwcore::Registry::instance();
        r.clear();
        for (const QString &target : kDispTargets) {
            // Every opener records the request before it decides the outcome. A throwing or
            // failing opener still counts as exactly one request, which the failing-step test
            // checks.
            r.addWindowOpener(target, [this](const lwcore::WindowRequest &req) {
                requests.append(req);
                // When throwing is set, the opener throws after recording. The failing-step test
                // expects the exception's message in the log line.
                if (throwing)
                    throw std::runtime_error("the window could not be loaded");
                // The returned text is the failure. The tests that set nothing here expect no log
                // lines, and the failing-step test expects this text to be logged.
                return failure;
            });
        }
        // Each panel call is recorded as "page title", for example "16 " followed by the title.
        // The panel test compares these strings.
        r.addCommandPanel(16, [this](int page, const QString &title) {
            panels << QString::number(page) + QLatin1Char(' ') + title;
            return true;
        });
        r.addCommandPanel(18, [this](int page, const QString &title) {
            panels << QString::number(page) + QLatin1Char(' ') + title;
            return true;
        });
        // This value reappears as the third argument of frmReport's Init in the expected rows, for
        // example Init(1,"AnlyListEx","1,2,74",true). Row 1656 is the one report row that passes
        // "" instead.
        gSoftParmRptStrIndex = QStringLiteral("1,2,74");
        gShowDebug = 1;
        // Baseline of the log, so newLogLines counts only what the dispatch calls of a test add.
        logBefore = env.account().logLines().size();
    }
    // Resets everything the tests replace: the shell-open handler, the program starter, and the
    // process-wide registry. Without this, one test's recording lambdas, which capture this
    // fixture, would outlive it.
    void TearDown() override
    {
        lw::setShellOpenHandler({});
        mdlNav::SetProgramStarter({});
        lwshell::ResetRegistryForTests();
    }

    // Converts each captured request with dispText, keeping request order. Comparing whole lists
    // checks both the count of windows and their content.
    QStringList recorded() const
    {
        QStringList out;
        for (const lwcore::WindowRequest &r : requests)
            out << dispText(r);
        return out;
    }
    // Relative to the baseline taken at the end of SetUp, so lines written by login or set-up are
    // not counted.
    qsizetype newLogLines() { return env.account().logLines().size() - logBefore; }
    // Refuses every operation of the command to the clerk (a guarded command of the role tree).
    void refuse(int id)
    {
        // Count(*) comes back as text, hence the comparison with "0". An id without a role row
        // (for example 20031, outside the table) gets one under ParentID 6, using the id as both
        // its code and its name. The refusal then has a guarded command to act on. An existing row
        // is left alone, so a second call for the same id adds no duplicate.
        if (env.account().value(QStringLiteral("Select Count(*) From Sys_Roles Where ID=?"), {id}) == QLatin1String("0")) {
            ASSERT_TRUE(env.account().exec(QStringLiteral("Insert Into Sys_Roles (ID, ParentID, Code, Name, OrderNo, PermString) "
                                                          "Values (?, 6, ?, ?, 99, 'AAAAAAAXAA')"),
                                           {id, QString::number(id), QString::number(id)}));
        }
        // Writes all-X rights for the clerk on this id. Every caller here logs the clerk in after
        // this call, before dispatching.
        env.account().setPerm(3, 0, id, QStringLiteral("XXXXXXXXXX"));
    }
    void loginClerk() { env.login(3, QStringLiteral("clerk")); }

    // Owns the account set and the main window that dispatch writes its status notes into.
    lwtest::ShellEnv env;
    // Every request the openers saw since the last clear, in arrival order.
    QList<lwcore::WindowRequest> requests;
    QStringList panels;
    // Returned by every opener. Empty in all tests except the failing-step cases, which set it per
    // case.
    QString failure;
    // Makes every opener throw after recording. Only the failing-step test sets it.
    bool throwing = false;
    qsizetype logBefore = 0;
};

// One expected outcome: the id sent to WinCmdMsg with no value, and the dispText of the single
// request it must produce.
struct DispRow {
    int id;
    const char *expected;
};

// The window entries as the command panels' table names them (no value passed).
const DispRow kDispRows[] = {
    // record lists
    {1220, "dlgCustomer shared: InitEx(4139,\"DBTblList\",none) SetMsgID(1220) SetShowNav(true)"},
    {1242, "dlgCustomer own: Init(2,none) SetMsgID(1242) SetPropID(2)"},
    {1243, "dlgCustomer own: Init(1,none) SetPropID(1) SetMsgID(1243)"},
    {1244, "dlgCustomer shared: Init(7,none) SetMsgID(1244) SetShowProp(false)"},
    {1310, "dlgCustomer shared: InitEx(7016,\"DBTblList\",none) SetMsgID(1310)"},
    {1311, "dlgCustomer shared: InitEx(7020,\"DBTblList\",none) SetMsgID(1311)"},
    {1312, "dlgCustomer shared: Init(7,none) SetMsgID(1312) SetShowProp(true)"},
    {1313, "dlgCustomer shared: InitEx(7019,\"DBTblList\",none) SetMsgID(1313)"},
    {1314, "dlgCustomer shared: InitEx(7021,\"DBTblList\",none) SetMsgID(1314)"},
    {1315, "dlgCustomer shared: InitEx(7018,\"DBTblList\",none) SetMsgID(1315)"},
    {1316, "dlgCustomer shared: InitEx(71,\"\",none) SetMsgID(1316)"},
    {1432, "dlgCustomer own: InitEx(8164,\"DBTblList\",none) SetMsgID(1711) SetShowProp(true) SetShowNav(true)"},
    {1470, "dlgCustomer shared: InitEx(402,\"\",none) SetMsgID(1476)"},
    {1476, "dlgCustomer shared: InitEx(402,\"\",none) SetMsgID(1476)"},
    {1477, "dlgCustomer shared: InitEx(401,\"\",none) SetMsgID(1477)"},
    {1479, "dlgCustomer shared: InitEx(404,\"\",none) SetMsgID(1479)"},
    {1491, "dlgCustomer shared: Init(82,none) SetShowProp(true) SetMsgID(1491)"},
    {1493, "dlgCustomer shared: InitEx(406,\"\",none) SetMsgID(1493)"},
    {1495, "dlgCustomer shared: InitEx(403,\"\",none) SetMsgID(1495)"},
    {1704, "dlgCustomer shared: Init(3,none) SetMsgID(1704)"},
    {1714, "dlgCustomer shared: Init(5,none) SetMsgID(1714)"},
    {8111, "dlgCustomer shared: InitEx(8111,\"\",none) SetMsgID(8111)"},
    // the asset records: the list's right is the record type's own command where it has one
    {1860, "dlgCustomer own: InitEx(6010,\"DBTblList\",none) SetMsgID(1860)"},
    {1861, "dlgCustomer own: InitEx(6027,\"DBTblList\",none) SetMsgID(217338)"},
    {1862, "dlgCustomer own: InitEx(6038,\"DBTblList\",none) SetMsgID(217338)"},
    {1863, "dlgCustomer own: InitEx(6053,\"DBTblList\",none) SetMsgID(1863)"},
    {1864, "dlgCustomer own: InitEx(6073,\"DBTblList\",none) SetMsgID(221338)"},
    {1865, "dlgCustomer own: InitEx(6074,\"DBTblList\",none) SetMsgID(1865)"},
    {1866, "dlgCustomer own: InitEx(6082,\"DBTblList\",none) SetMsgID(1866)"},
    {1867, "dlgCustomer own: InitEx(5107,\"DBTblList\",none) SetMsgID(1867)"},
    {1868, "dlgCustomer own: InitEx(6003,\"DBTblList\",none) SetMsgID(218038)"},
    {1869, "dlgCustomer own: InitEx(5010,\"DBTblList\",none) SetMsgID(1869)"},
    {1871, "dlgCustomer own: InitEx(5101,\"DBTblList\",none) SetMsgID(1133)"},
    {1872, "dlgCustomer own: InitEx(4030,\"DBTblList\",none) SetMsgID(1872)"},
    {1873, "dlgCustomer own: InitEx(5301,\"DBTblList\",none) SetMsgID(1133)"},
    {1870, "frmReport shared: Init(5026,\"AnlyList\",\"1,2,74\",true)"},
    // record lists on a TypeList row
    {1206, "dlgCustomer shared: InitEx(610,\"\",none) SetShowProp(true) SetMsgID(1206)"},
    {1497, "dlgCustomer shared: InitEx(414,\"\",none) SetMsgID(1497)"},
    {1503, "dlgCustomer shared: InitEx(407,\"\",none) SetMsgID(1503)"},
    {1504, "dlgCustomer shared: InitEx(408,\"\",none) SetMsgID(1504)"},
    {1506, "dlgCustomer shared: InitEx(409,\"\",none) SetMsgID(1506)"},
    {1507, "dlgCustomer shared: InitEx(410,\"\",none) SetMsgID(1507)"},
    {1508, "dlgCustomer shared: InitEx(404,\"\",none) SetMsgID(1508)"},
    {1509, "dlgCustomer shared: InitEx(411,\"\",none) SetMsgID(1509)"},
    {1510, "dlgCustomer shared: InitEx(412,\"\",none) SetMsgID(1510)"},
    {1511, "dlgCustomer shared: InitEx(413,\"\",none) SetMsgID(1511)"},
    {1513, "dlgCustomer shared: InitEx(416,\"\",none) SetMsgID(1513)"},
    {1514, "dlgCustomer shared: InitEx(417,\"\",none) SetMsgID(1514)"},
    {1610, "dlgCustomer shared: InitEx(78,\"\",none) SetMsgID(1610)"},
    {1806, "dlgCustomer shared: InitEx(415,\"\",none) SetMsgID(1806)"},
    // the bill finder
    {1076, "dlgFindOrder shared:"},
    {1404, "dlgFindOrder shared: Init(none,41) SetMsgID(1404)"},
    {1405, "dlgFindOrder shared: Init(none,31) SetMsgID(1405)"},
    {1473, "dlgFindOrder shared: InitAuth() SetMsgID(1473)"},
    {1606, "dlgFindOrder shared: Init(none,9)"},
    {1607, "dlgFindOrder shared: Init(none,7)"},
    {1608, "dlgFindOrder shared: Init(none,4)"},
    {1609, "dlgFindOrder shared: Init(none,1)"},
    // goods and reports
    {1245, "frmGoods shared: Init(0,none,none) SetMsgID(1245)"},
    {1077, "mdlRpt.ShowReport shared: ShowReport(-1,true)"},
    {1237, "frmReport shared: Init(1,\"AnlyListEx\",\"1,2,74\",true)"},
    {1238, "frmReport shared: Init(2,\"AnlyListEx\",\"1,2,74\",true)"},
    {1239, "frmReport shared: Init(3,\"AnlyListEx\",\"1,2,74\",true)"},
    {1240, "frmReport shared: Init(5,\"AnlyListEx\",\"1,2,74\",true)"},
    {1309, "frmReport shared: Init(2,\"AnlyList\",\"1,2,74\",true)"},
    {1418, "frmReport shared: Init(5212,\"AnlyList\",\"1,2,74\",false)"},
    {1656, "frmReport shared: Init(315,\"AnlyList\",\"\",false) SetParm(1)"},
    // code lists
    {1067, "dlgTypeSet shared: Init(\"82K\",\"gDbAdo\",\"Pub_TypeDetail\",false) SetMsgID(1246)"},
    {1071, "dlgTypeSet shared: Init(\"Bank\",\"gDbAdo\",\"Pub_TypeDetail\",true) SetMsgID(1246)"},
    {1246, "dlgTypeSet shared: Init(\"\",\"gDbAdo\",\"Pub_TypeDetail\",true) SetMsgID(1246)"},
    {1295, "dlgTypeSet shared: Init(\"71K\",\"gDbAdo\",\"Pub_TypeDetail\",true) SetMsgID(1246)"},
    {1296, "dlgTypeSet shared: Init(\"72K\",\"gDbAdo\",\"Pub_TypeDetail\",true) SetMsgID(1246)"},
    {1297, "dlgTypeSet shared: Init(\"83K\",\"gDbAdo\",\"Pub_TypeDetail\",true) SetMsgID(1246)"},
    {1298, "dlgTypeSet shared: Init(\"81K\",\"gDbAdo\",\"Pub_TypeDetail\",true) SetMsgID(1246)"},
    {1317, "dlgTypeSet shared: Init(\"131K\",\"gDbAdo\",\"GZ_GZSZ\",false) SetMsgID(1246)"},
    {1406, "dlgTypeSet shared: Init(\"82K\",\"gDbAdo\",\"Pub_TypeDetail\",false) SetMsgID(1246)"},
    {1409, "dlgTypeSet shared: Init(\"141K\",\"gDbAdo\",\"Pub_TypeDetail\",false) SetMsgID(1246)"},
    {1410, "dlgTypeSet shared: Init(\"142K\",\"gDbAdo\",\"Pub_TypeDetail\",false) SetMsgID(1246)"},
    {1416, "dlgTypeSet shared: Init(\"123K\",\"gDbAdo\",\"Pub_TypeDetail\",false) SetMsgID(1246)"},
    {1417, "dlgTypeSet shared: Init(\"124K\",\"gDbAdo\",\"Pub_TypeDetail\",false) SetMsgID(1246)"},
    {1500, "dlgTypeSet shared modal: Init(\"197K\",\"gDbAdo\",\"Pub_TypeDetail\",false) SetMsgID(1246)"},
    {1516, "dlgTypeSet shared: Init(\"901K\",\"gDbAdo\",\"Pub_TypeDetail\",false) SetMsgID(1246)"},
    {1517, "dlgTypeSet shared: Init(\"902K\",\"gDbAdo\",\"Pub_TypeDetail\",false) SetMsgID(1246)"},
    {1518, "dlgTypeSet shared: Init(\"903K\",\"gDbAdo\",\"Pub_TypeDetail\",false) SetMsgID(1246)"},
    // group-and-detail editors
    {1218, "dlgTypeSetEx shared: Init(79,none,0)"},
    {1303, "dlgTypeSetEx shared: Init(21,none,0)"},
    {1355, "dlgTypeSetEx shared: Init(27,none,0)"},
    {1357, "dlgTypeSetEx shared: Init(30,\"gDbSys\",0) SetParm(1)"},
    // a new record in the record editor
    {1478, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,0,none,4088,\"HT_SJSQD\",\"\",none,\"\",1507,none,0,0,0,0)"},
    {1486, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,0,none,4072,\"HT_FJ_ANLY\",\"\",none,\"HTB\",1504,none,0,0,0,0)"},
    {1487, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,0,none,4074,\"HT_FJ_GQX\",\"\",none,\"HTB\",1511,none,0,0,0,0)"},
    {1488, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,0,none,4076,\"HT_FJ_SGFA\",\"\",none,\"HTB\",1509,none,0,0,0,0)"},
    {1492, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,0,none,4073,\"HT_FJ_GXB\",\"\",none,\"HTB\",1510,none,0,0,0,0)"},
    {1494, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,0,none,4078,\"HT_FJ_DSQD\",\"\",none,\"HTB\",0,none,0,0,0,0)"},
    {1498, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,0,none,4080,\"HT_FJ_GCZJ\",\"\",none,\"HTB\",1513,none,0,0,0,0)"},
    {1499, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,0,none,4081,\"HT_FJ_GSHY\",\"\",none,\"HTB\",1506,none,0,0,0,0)"},
    {1501, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,0,none,4048,\"HTB\",\"\",none,\"HT_Group\",1491,none,0,0,0,0)"},
    {1502, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,0,none,4087,\"HT_FBJH\",\"\",none,\"HTB\",1503,none,0,0,0,0)"},
    {1505, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,-1,none,4081,\"HT_FJ_GSHY\",\"\",none,\"HTB\",1506,none,0,0,0,0)"},
    {1512, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,-3,none,4104,\"HTB\",\"\",none,\"HTB\",1491,none,0,0,0,0)"},
    {1804, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,0,none,6027,\"Equip_IOM\",\"\",none,\"\",0,none,0,0,0,0)"},
    {1805, "mdlRpt.ObjectAddEdit own: ObjectAddEdit(2,0,none,6073,\"Equip_IOM\",\"\",none,\"\",0,none,0,0,0,0)"},
    // settings, users, logs and data
    {1031, "dlgSysLog shared: Init(110)"},
    {1293, "dlgSysLog shared: Init(110)"},
    {1073, "dlgPerm shared modal:"},
    {1249, "dlgPerm shared:"},
    {1266, "dlgSysSet shared: Init(\"01K\")"},
    {1292, "dlgPwd shared modal: Init(\"gDbAdo\",\"Admin\",0)"},
    {1294, "dlgSysInfo shared: SetMsgID(1294)"},
    {1186, "mdlSystem.ShowBackRestore shared: ShowBackRestore(0,0)"},
    {1247, "mdlSystem.ShowBackRestore shared: ShowBackRestore(0,0)"},
    {1187, "mdlSystem.ShowBackRestore shared: ShowBackRestore(1,0)"},
    {1248, "mdlSystem.ShowBackRestore shared: ShowBackRestore(1,0)"},
    {1308, "dlgWzdGZ shared: Init(1)"},
    // the consumption desk instead of the maker's hotel program
    {1712, "dlgOrderMng shared:"},
};

// The new bills: command id and bill type.
const int kDispBills[][2] = {
    {1047, 52},   {1049, 54},   {1051, 55},   {1056, 31},   {1063, 61},   {1064, 62},  {1079, 35}, {1080, 33},
    {1081, 36},   {1082, 71},   {1083, 2},    {1084, 41},   {1085, 81},   {1086, 42},  {1087, 43}, {1088, 45},
    {1089, 44},   {1090, 51},   {1091, 53},   {1092, 58},   {1094, 57},   {1095, 63},  {1221, 1},  {1268, 64},
    {1381, 31},   {1382, 56},   {1400, 4881}, {1401, 4871}, {1402, 4841}, {1403, 4831}, {1474, 7}, {1475, 8},
    {1485, 6},    {1601, 2453}, {1602, 3651}, {1603, 5},    {1604, 3},    {1605, 4},   {1611, 9},  {1612, 101},
    {1613, 10},
};

// The ids without a window of another subsystem: approval lists, panels, programs, the shared folder, the
// lock and the reserved ids (each tested below).
const QSet<int> kDispOthers = {1431, 1434, 1435, 1175, 1826, 2, 3, 1711, 1713, 1419, 1906, 1219, 1433,
                               1540, 1541, 1542, 1543, 1544, 1545, 1546, 1547, 1548, 1549, 1550, 1619, 1623,
                               1625, 1811, 1812, 1813, 1814, 1815, 1816, 1817, 1818, 1819, 1820, 1821, 1822,
                               1823, 1824, 1825, 1827, 1828, 1830, 1831, 1832, 1833, 1841, 1842, 1851, 1852,
                               1853, 1854, 1855};

// Walks every window row and every new-bill pair, then proves the table holds nothing untested.
// Each table id must be either covered here or listed in kDispOthers.
TEST_F(Dispatch, EveryIdOfTheTableOpensItsWindowWithItsSetUpInOrder)
{
    // The custom lists of 1516-1518 exist, so their ids are known.
    for (int i = 1; i <= 3; ++i) {
        // Inserts the lists with ids 901 to 903, coded Custom1 to Custom3. Rows 1516 to 1518
        // expect Init("901K"...), Init("902K"...) and Init("903K"...), so these ids must exist
        // before dispatch.
        ASSERT_TRUE(env.account().exec(QStringLiteral("Insert Into Pub_TypeList (ID, ParentID, Code, Name) Values (?, 0, ?, ?)"),
                                       {900 + i, QStringLiteral("Custom%1").arg(i), QStringLiteral("自定义%1").arg(i)}));
    }
    // Scripted with no answers. The check at the end that count is 0 proves no window row shows a
    // message box for Admin.
    lw::ScriptedMsgBox msg;
    QSet<int> covered;
    for (const DispRow &row : kDispRows) {
        // SCOPED_TRACE adds the id to every failure inside this iteration, so a mismatch names its
        // row.
        SCOPED_TRACE(row.id);
        // Cleared per row, so the comparison sees exactly the one request this id produced.
        requests.clear();
        mdlNav::WinCmdMsg(row.id);
        EXPECT_EQ(recorded(), QStringList{QString::fromUtf8(row.expected)});
        covered.insert(row.id);
    }
    for (const auto &bill : kDispBills) {
        SCOPED_TRACE(bill[0]);
        requests.clear();
        mdlNav::WinCmdMsg(bill[0]);
        // Each bill opens its own dlgOrder with the bill type second and the command id as the
        // message id. For example, {1083, 2} expects "dlgOrder own: Init(none,2,0,0,\"\")
        // SetMsgID(1083)".
        EXPECT_EQ(recorded(), QStringList{QStringLiteral("dlgOrder own: Init(none,%1,0,0,\"\") SetMsgID(%2)")
                                              .arg(bill[1])
                                              .arg(bill[0])});
        covered.insert(bill[0]);
    }
    // No window row warns, logs or touches a panel when the user is Admin and every opener
    // succeeds.
    EXPECT_EQ(msg.count(), 0);
    EXPECT_EQ(newLogLines(), 0);
    EXPECT_TRUE(panels.isEmpty());

    // Every id of the table is one of the above or of the families tested on their own.
    for (const mdlNav::NavEntry &e : mdlNav::DispatchTable()) {
        SCOPED_TRACE(e.id);
        // Each table id must be tested somewhere: in the rows above or in a family with its own
        // test (kDispOthers).
        EXPECT_TRUE(covered.contains(e.id) || kDispOthers.contains(e.id));
    }
    // Every table id lies in the union of covered and kDispOthers, and another test proves the
    // table ids are unique. Equal sizes then force the two sets to be disjoint and to hold no id
    // outside the table. Rows 1470 and 1476 share one expected text but are distinct ids, so both
    // count.
    EXPECT_EQ(covered.size() + kDispOthers.size(), qsizetype(mdlNav::DispatchTable().size()));
}

// Only some finder ids write the "OrderListIndex" setting, and the value written is the bill type
// the finder is initialised with.
TEST_F(Dispatch, FinderEntriesStoreTheBillTypeTheFinderStartsWith)
{
    struct Case {
        int id;
        const char *setting; // what "OrderListIndex" holds afterwards
    } cases[] = {{1404, "old"}, {1606, "9"}, {1607, "7"}, {1608, "4"}, {1609, "1"}};
    lw::ScriptedMsgBox msg;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        // Reset before each case, so "old" afterwards means this id wrote nothing. Row 1404 opens
        // Init(none,41) but is expected to leave the setting alone, while 1606 to 1609 store 9, 7,
        // 4 and 1.
        mdlReg::SetRegSetting(QStringLiteral("OrderListIndex"), QStringLiteral("old"));
        mdlNav::WinCmdMsg(c.id);
        EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("OrderListIndex"), QString()).toString(),
                  QString::fromUtf8(c.setting));
    }
}

// Each case logs the clerk in with one command refused, or none, and checks the number of rights
// warnings and the request that follows. A refused case must open nothing, and no case may log.
TEST_F(Dispatch, RightsComeFirstAndExtraChecksRefuse)
{
    struct Case {
        const char *name;
        int id;
        int refusedId;       // 0: nothing refused
        int warnings;        // rights warnings shown
        const char *opened;  // the recorded request, empty: none
    } cases[] = {
        {"refused entry", 1220, 1220, 1, ""},
        {"refused id outside the table", 20031, 20031, 1, ""},
        {"allowed id outside the table", 1829, 0, 0, ""},
        {"refused reserved id", 1540, 1540, 1, ""},
        {"allowed reserved id", 1540, 0, 0, ""},
        {"finder refused by its bill right", 1609, 1221, 1, ""},
        {"finder with its bill right", 1609, 0, 0, "dlgFindOrder shared: Init(none,1)"},
        {"code list refused by the editor's right", 1295, 1246, 1, ""},
        {"code list refused, own right", 1246, 1246, 1, ""},
        {"permission manager modeless refused", 1249, 1249, 1, ""},
        {"new bill refused", 1083, 1083, 1, ""},
        {"bill list of another right allowed", 1081, 1083, 0, "dlgOrder own: Init(none,36,0,0,\"\") SetMsgID(1081)"},
        {"issue list refused by the issue right", 1861, 1804, 1, ""},
        {"issue list with the issue right", 1861, 0, 0,
         "dlgCustomer own: InitEx(6027,\"DBTblList\",none) SetMsgID(217338)"},
        {"repair list refused by the repair right", 1868, 1208, 1, ""},
        {"scrapping list refused by the scrapping right", 1865, 1151, 1, ""},
        {"transfer list refused, own right", 1863, 1863, 1, ""},
        {"depreciation report refused, own right", 1870, 1870, 1, ""},
        {"consumption desk refused, own right", 1712, 1712, 1, ""},
        {"consumption desk allowed", 1712, 0, 0, "dlgOrderMng shared:"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Drops every per-user rights row of the clerk, so each case starts from the role defaults
        // plus at most the one refusal below.
        env.account().exec(QStringLiteral("Delete From Sys_Permission Where UserID=3"));
        if (c.refusedId)
            refuse(c.refusedId);
        loginClerk();
        // Reset so the 1609 cases can show that the setting is written only when the right is
        // granted. The rights check must come before the setting is stored.
        mdlReg::SetRegSetting(QStringLiteral("OrderListIndex"), QStringLiteral("old"));
        requests.clear();
        // Scripted with one OK per expected warning. The ASSERT on count fails if dispatch shows
        // more or fewer boxes than the case allows.
        lw::ScriptedMsgBox msg;
        for (int i = 0; i < c.warnings; ++i)
            msg.answer(lw::vbOK);
        mdlNav::WinCmdMsg(c.id);
        ASSERT_EQ(msg.count(), c.warnings);
        if (c.warnings) {
            // A warning must be the shared operation-refused text with the exclamation icon, not
            // some other box.
            EXPECT_EQ(msg.last().text, mdlSystem::OperWarningText());
            EXPECT_EQ(msg.last().icon, lw::vbExclamation);
        }
        // An empty opened string means no request at all. A refusal must stop dispatch before any
        // opener is reached.
        EXPECT_EQ(recorded(), *c.opened ? QStringList{QString::fromUtf8(c.opened)} : QStringList{});
        // Case "finder refused by its bill right" refuses 1221, whose bill type is 1, and 1609
        // opens the finder with type 1. The refused case must keep "old", and the allowed case
        // stores "1".
        if (c.id == 1609) {
            EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("OrderListIndex"), QString()).toString(),
                      c.warnings ? QStringLiteral("old") : QStringLiteral("1"));
        }
        // A refusal is reported to the user only; nothing goes to the log.
        EXPECT_EQ(newLogLines(), 0);
    }

    // Before anyone has logged in every command is refused.
    mdlSystem::ClearUserPerm();
    requests.clear();
    lw::ScriptedMsgBox msg;
    msg.answer(lw::vbOK);
    mdlNav::WinCmdMsg(1245);
    EXPECT_EQ(msg.count(), 1);
    EXPECT_TRUE(requests.isEmpty());
}

// The modal permission manager (1073) also needs the right of the modeless one (1249). With both
// granted the clerk gets the modal dialog. With 1249 refused there is one warning and no window.
TEST_F(Dispatch, PermissionManagerNeedsTheAdministrator)
{
    struct Case {
        const char *name;
        const char *perm1073; // nullptr: no row of the holder (the role default)
        const char *perm1249;
        bool opens;
    } cases[] = {
        {"both rights", "AAAAAAAAAA", "AAAAAAAAAA", true},
        {"1249 refused", "AAAAAAAAAA", "XXXXXXXXXX", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        env.account().exec(QStringLiteral("Delete From Sys_Permission Where UserID=3"));
        // Rights are written for both ids on every case. Only 1073 is dispatched, so the refusal
        // in the second case can only come from the 1249 check.
        env.account().setPerm(3, 0, 1073, QString::fromUtf8(c.perm1073));
        env.account().setPerm(3, 0, 1249, QString::fromUtf8(c.perm1249));
        loginClerk();
        requests.clear();
        lw::ScriptedMsgBox msg;
        if (!c.opens)
            msg.answer(lw::vbOK);
        mdlNav::WinCmdMsg(1073);
        ASSERT_EQ(msg.count(), c.opens ? 0 : 1);
        if (!c.opens) {
            EXPECT_EQ(msg.last().text, mdlSystem::OperWarningText());
            EXPECT_EQ(msg.last().icon, lw::vbExclamation);
        }
        EXPECT_EQ(recorded(), c.opens ? QStringList{QStringLiteral("dlgPerm shared modal:")} : QStringList{});
    }
}

// Each case passes a value with the id and expects the request it produces. The report id parses a
// number, the own lists read "HideProp", and the code-list editor resolves a field name to a list.
TEST_F(Dispatch, TheEntrysValueReachesTheIdsThatReadIt)
{
    struct Case {
        int id;
        QVariant wParam;
        const char *expected;
    } cases[] = {
        {1077, QStringLiteral("12"), "mdlRpt.ShowReport shared: ShowReport(12,false)"},
        {1077, QStringLiteral(" 12 abc"), "mdlRpt.ShowReport shared: ShowReport(12,false)"},
        {1077, QStringLiteral("2.5"), "mdlRpt.ShowReport shared: ShowReport(2,false)"},
        {1077, QStringLiteral("abc"), "mdlRpt.ShowReport shared: ShowReport(-1,true)"},
        {1077, QStringLiteral("0"), "mdlRpt.ShowReport shared: ShowReport(-1,true)"},
        {1077, QStringLiteral("-4"), "mdlRpt.ShowReport shared: ShowReport(-1,true)"},
        {1077, QStringLiteral("99999999999"), "mdlRpt.ShowReport shared: ShowReport(-1,true)"},
        {1077, QVariant(), "mdlRpt.ShowReport shared: ShowReport(-1,true)"},
        {1242, QStringLiteral("HideProp"), "dlgCustomer own: Init(2,none) SetShowProp(false) SetMsgID(1242) SetPropID(2)"},
        {1242, QStringLiteral("hideprop"), "dlgCustomer own: Init(2,none) SetMsgID(1242) SetPropID(2)"},
        {1243, QStringLiteral("HideProp"), "dlgCustomer own: Init(1,none) SetPropID(1) SetShowProp(false) SetMsgID(1243)"},
        {1243, QStringLiteral(""), "dlgCustomer own: Init(1,none) SetPropID(1) SetMsgID(1243)"},
        {1246, QStringLiteral(""), "dlgTypeSet shared: Init(\"\",\"gDbAdo\",\"Pub_TypeDetail\",true) SetMsgID(1246)"},
        {1246, QStringLiteral("Tech"), "dlgTypeSet shared: Init(\"4K\",\"gDbAdo\",\"Pub_TypeDetail\",false) SetMsgID(1246)"},
        {1246, QStringLiteral("indepartment"),
         "dlgTypeSet shared: Init(\"%1K\",\"gDbAdo\",\"Pub_TypeDetail\",false) SetMsgID(1246)"},
    };
    // The Department list's id is read from the fresh account set and substituted for %1 in the
    // "indepartment" case. The ASSERT keeps that substitution from producing a bad expectation.
    const QString department =
        env.account().value(QStringLiteral("Select ID From Pub_TypeList Where Code='Department'"));
    ASSERT_FALSE(department.isEmpty());
    lw::ScriptedMsgBox msg;
    for (const Case &c : cases) {
        // The trace carries both id and value, since the same id appears with several values.
        SCOPED_TRACE(std::to_string(c.id) + " " + c.wParam.toString().toStdString());
        requests.clear();
        // The value goes in as the second argument. For 1077, leading blanks and trailing text are
        // dropped ("12 abc" gives 12) and "2.5" gives 2. "0", "-4", "abc", no value and
        // 99999999999 (above 2147483647) all fall back to ShowReport(-1,true). "HideProp" is
        // matched case-sensitively, so "hideprop" adds nothing.
        mdlNav::WinCmdMsg(c.id, c.wParam);
        QString expected = QString::fromUtf8(c.expected);
        if (expected.contains(QLatin1String("%1")))
            expected = expected.arg(department);
        EXPECT_EQ(recorded(), QStringList{expected});
    }
    // A field without a list: created when the user agrees (below every list), else no editor.
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree ? "create the list" : "decline");
        requests.clear();
        // One box per pass, and msg is shared by the whole test. The count is therefore
        // cumulative: 1 after agreeing, 2 after declining.
        msg.answer(agree ? lw::vbOK : lw::vbCancel);
        const QString key = agree ? QStringLiteral("nolist1") : QStringLiteral("nolist2");
        mdlNav::WinCmdMsg(1246, key);
        ASSERT_EQ(msg.count(), agree ? 1 : 2);
        EXPECT_EQ(msg.last().text, QStringLiteral("系统中不存在 字段 【") + key + QStringLiteral("】的下拉内容！单击确定将会自动添加下拉内容"));
        // Agreeing inserts one Pub_TypeList row coded with the key. Declining inserts none.
        EXPECT_EQ(env.account().value(QStringLiteral("Select Count(*) From Pub_TypeList Where Code=?"), {key}),
                  agree ? QStringLiteral("1") : QStringLiteral("0"));
        // The new list is expected to have the lowest id of the table, and the editor opens on
        // "<that id>K". In the declining pass the id is read but unused, since no request is
        // expected.
        const QString id = env.account().value(QStringLiteral("Select Min(ID) From Pub_TypeList"));
        EXPECT_EQ(recorded(), agree ? QStringList{QStringLiteral("dlgTypeSet shared: Init(\"%1K\",\"gDbAdo\",\"Pub_TypeDetail\",false) SetMsgID(1246)").arg(id)}
                                    : QStringList{});
    }

    // Each call of an own list opens another window.
    requests.clear();
    // Two calls to an own list make two separate requests, each not shared. No extra box appears,
    // so the count stays at the 2 from above.
    mdlNav::WinCmdMsg(1242);
    mdlNav::WinCmdMsg(1242);
    ASSERT_EQ(requests.size(), 2);
    EXPECT_FALSE(requests.at(0).shared);
    EXPECT_EQ(msg.count(), 2);
}

// Inserts the approval rows, then for each case sets the current user name and dispatches an
// approval id. It checks the set-up sequence of the single own record list and runs the filter it
// carries against the table, so matching is judged by the database rather than by the filter's
// wording.
TEST_F(Dispatch, ApprovalListsMatchWholeQuotedNames)
{
    // The lists' condition as the dialog will run it on its table, for users whose names are parts of
    // other names or hold a quote.
    for (const lwtest::ApprovalRow &r : lwtest::kApprovalRows) {
        // The id doubles as ObjID. Missing NextAuthMan or AuthEdManList values are passed as an
        // invalid QVariant rather than an empty string.
        ASSERT_TRUE(env.account().exec(
            QStringLiteral("Insert Into OA_FlowAuthList (ID, ObjID, DBID, FlowID, NextAuthMan, BillMan, AuthEdManList, "
                           "ParentID) Values (?, ?, 1, 1, ?, ?, ?, ?)"),
            {r.id, r.id, r.nextAuthMan ? QVariant(QString::fromUtf8(r.nextAuthMan)) : QVariant(),
             QString::fromUtf8(r.billMan), r.authEdManList ? QVariant(QString::fromUtf8(r.authEdManList)) : QVariant(),
             r.parentId}));
    }
    lw::ScriptedMsgBox msg;
    for (const lwtest::ApprovalCase &c : lwtest::kApprovalCases) {
        SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.id));
        // Set directly without a login. The filter handed to the window is built from this name.
        gCurUserName = QString::fromUtf8(c.user);
        requests.clear();
        mdlNav::WinCmdMsg(c.id);
        ASSERT_EQ(requests.size(), 1);
        const lwcore::WindowRequest &r = requests.first();
        EXPECT_FALSE(r.shared);
        QStringList members;
        QString filter;
        // Reduces each call to "Member" or "Member=firstArg". The SetSqlCont text is captured so
        // the expected sequence can reuse it. The filter's correctness is tested by the query
        // below, not by its wording.
        for (const lwcore::SetupCall &call : r.calls) {
            members << call.member + (call.args.isEmpty() ? QString() : QLatin1Char('=') + dispArg(call.args.first()));
            if (call.member == QLatin1String("SetSqlCont"))
                filter = call.args.first().toString();
        }
        // The common order ends with InitEx=4213. Id 1431 lacks the later SetShowNav=true, and
        // 1435 adds SetBrowState=1 and SetShowNav=false after it. The state, the batch flag and
        // SetShowProp=true always come last.
        QStringList expected = {QStringLiteral("SetShowNav=false"), QStringLiteral("SetShowProp=false"),
                                QStringLiteral("SetShowTree=1"), QStringLiteral("InitEx=4213")};
        if (c.id != 1431)
            expected << QStringLiteral("SetShowNav=true");
        if (c.id == 1435)
            expected << QStringLiteral("SetBrowState=1") << QStringLiteral("SetShowNav=false");
        expected << QStringLiteral("SetSqlCont=\"") + filter + QLatin1Char('"')
                 << QStringLiteral("SetAuthState=%1").arg(c.state) << QStringLiteral("SetAuthAuthBatch=1")
                 << QStringLiteral("SetShowProp=true");
        EXPECT_EQ(members, expected);
        // The fourth call is InitEx, and it must carry all three arguments, including the
        // "DBTblList" string and an invalid third value.
        EXPECT_EQ(r.calls.at(3).args, (QVariantList{4213, QStringLiteral("DBTblList"), QVariant()}));
        // Runs the captured filter as a WHERE clause ordered by ID. The resulting ids are compared
        // comma-joined with the case's expected ids, and the filter is printed on failure.
        const QStringList shown =
            env.account().query(QStringLiteral("Select ID From OA_FlowAuthList Where ") + filter + QStringLiteral(" Order By ID"));
        EXPECT_EQ(shown.join(QLatin1Char(',')), QString::fromUtf8(c.ids)) << filter.toStdString();
    }
    EXPECT_EQ(msg.count(), 0);
}

// A set-up that fails, by returning a failure text or by throwing, is not shown to the user. It
// adds exactly one log line naming mdlNav, WinCmdMsg and the cause, and the request is still
// counted once.
TEST_F(Dispatch, AFailingStepIsPassedOverAndLoggedOnce)
{
    struct Case {
        const char *name;
        int id;
        bool throws;
        const char *failure;
        int requests;
    } cases[] = {
        {"opener reports a failure", 1220, false, "SetShowNav failed", 1},
        {"opener throws", 1245, true, "", 1},
        {"finder: its set-up fails, the setting is still stored", 1606, false, "Init failed", 1},
        {"new bill", 1083, true, "", 1},
    };
    lw::ScriptedMsgBox msg;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        throwing = c.throws;
        failure = QString::fromUtf8(c.failure);
        // Measured per case so each case is checked for exactly one new line, whatever earlier
        // cases wrote.
        const qsizetype before = env.account().logLines().size();
        mdlNav::WinCmdMsg(c.id);
        EXPECT_EQ(requests.size(), c.requests);
        const QStringList lines = env.account().logLines();
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_TRUE(lines.last().contains(QStringLiteral("mdlNav"))) << lines.last().toStdString();
        EXPECT_TRUE(lines.last().contains(QStringLiteral("WinCmdMsg"))) << lines.last().toStdString();
        // A thrown exception is logged with its message. A returned failure is logged with the
        // returned text.
        EXPECT_TRUE(lines.last().contains(c.throws ? QStringLiteral("the window could not be loaded")
                                                   : QString::fromUtf8(c.failure)))
            << lines.last().toStdString();
    }
    // Case 1606 failed in its set-up yet stored 9. The later 1083 case does not touch the setting,
    // so this shows the setting is written whether or not the finder's set-up succeeds.
    EXPECT_EQ(mdlReg::GetRegSetting(QStringLiteral("OrderListIndex"), QString()).toString(), QStringLiteral("9"));
    // Failures go to the log only. No box is shown for any of the four cases.
    EXPECT_EQ(msg.count(), 0);
}

// Covers the handlers behind the families directly: the TypeList lists, the new-bill editor with
// its rights check, and the reserved handler.
TEST_F(Dispatch, DefaultHandlersOpenTheirWindows)
{
    lw::ScriptedMsgBox msg;
    // A record list on a TypeList row: the rows of the list ids; a set-up call that fails ends the
    // procedure without showing the window, as the bill editor's does.
    const QSet<int> typeListIds = {1206, 1497, 1503, 1504, 1506, 1507, 1508, 1509, 1510, 1511, 1513, 1514, 1610, 1806};
    // Counts the rows found in kDispRows. The final comparison proves every id of the set has a
    // row to compare with.
    int rows = 0;
    for (const DispRow &row : kDispRows) {
        if (!typeListIds.contains(row.id))
            continue;
        SCOPED_TRACE(row.id);
        ++rows;
        requests.clear();
        mdlNav::ShowTypeListDlg(row.id);
        // Called directly, the TypeList handler produces the same request as WinCmdMsg does for
        // these ids.
        EXPECT_EQ(recorded(), QStringList{QString::fromUtf8(row.expected)});
        for (const lwcore::WindowRequest &r : requests)
            EXPECT_TRUE(r.stopOnFailure);
    }
    EXPECT_EQ(rows, typeListIds.size());
    // Ids of other families and unknown ids open nothing here.
    for (int id : {1220, 1245, 424242}) {
        SCOPED_TRACE(id);
        requests.clear();
        // 1220 and 1245 belong to other families and 424242 to none. The TypeList handler ignores
        // all three.
        mdlNav::ShowTypeListDlg(id);
        EXPECT_TRUE(requests.isEmpty());
    }

    // Two calls, two editors.
    requests.clear();
    // Each call makes a fresh own dlgOrder: two calls, two requests, each with stopOnFailure set.
    mdlNav::ShowNewOrder(31, 1056);
    mdlNav::ShowNewOrder(31, 1056);
    ASSERT_EQ(requests.size(), 2);
    for (const lwcore::WindowRequest &r : requests) {
        EXPECT_EQ(dispText(r), QStringLiteral("dlgOrder own: Init(none,31,0,0,\"\") SetMsgID(1056)"));
        EXPECT_TRUE(r.stopOnFailure);
    }

    // A refused right: one warning, no editor, nothing in the log.
    refuse(1056);
    loginClerk();
    requests.clear();
    msg.answer(lw::vbOK);
    mdlNav::ShowNewOrder(31, 1056);
    EXPECT_EQ(msg.count(), 1);
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_EQ(newLogLines(), 0);

    // Reserved ids: nothing at all.
    mdlNav::ProcReservedMsg(1540, QStringLiteral("x"), 1);
    EXPECT_EQ(msg.count(), 1);
}

// Sends every reserved id with a value and expects no effect at all: no request, no panel, no box,
// no log, no status note.
TEST_F(Dispatch, ReservedIdsHaveNoEffect)
{
    lw::ScriptedMsgBox msg;
    // Cleared first, so an empty status panel afterwards proves no reserved id wrote a note.
    env.main().ShowStatusText(QString());
    int reserved = 0;
    for (const mdlNav::NavEntry &e : mdlNav::DispatchTable()) {
        if (e.family != mdlNav::NavFamily::Reserved)
            continue;
        SCOPED_TRACE(e.id);
        ++reserved;
        // "HideProp" is passed to show that a value an own list would read does nothing on a
        // reserved id.
        mdlNav::WinCmdMsg(e.id, QStringLiteral("HideProp"));
    }
    // The table's reserved family is expected to hold exactly 44 entries. A change in the table
    // shows up here.
    EXPECT_EQ(reserved, 44);
    EXPECT_TRUE(requests.isEmpty());
    EXPECT_TRUE(panels.isEmpty());
    EXPECT_EQ(msg.count(), 0);
    EXPECT_EQ(newLogLines(), 0);
    EXPECT_TRUE(env.main().PanelText(1).isEmpty());
}

// With the registry as the program fills it, every window entry whose target has no opener must
// write a status note built from its caption instead of opening, asking or logging.
TEST_F(Dispatch, WindowsOfLaterSubsystemsSayTheyAreNotThereYet)
{
    // The registry as the program fills it: no opener for the windows of later subsystems.
    lwshell::ResetRegistryForTests();
    lw::ScriptedMsgBox msg;
    for (const mdlNav::NavEntry &e : mdlNav::DispatchTable()) {
        // Only window families count. Panels, programs, the shared folder, reports, the record
        // editor, reserved ids, the lock (1906) and the password (1292) act without a later
        // window.
        const bool window = e.family != mdlNav::NavFamily::Reserved && e.family != mdlNav::NavFamily::Panel
                            && e.family != mdlNav::NavFamily::Program && e.family != mdlNav::NavFamily::SharedFolder
                            && e.family != mdlNav::NavFamily::Report
                            && e.family != mdlNav::NavFamily::AddRecord // the record editor is in this version
                            && e.id != 1906 && e.id != 1292;
        // Windows whose subsystem has landed open for real (their own tests show it).
        const bool recordList = e.family == mdlNav::NavFamily::RecordList || e.family == mdlNav::NavFamily::ApprovalList
                                || e.family == mdlNav::NavFamily::TypeListList;
        // The target name the entry resolves to: fixed per family for the families that share one
        // window class, otherwise the entry's own text.
        const QString target = e.family == mdlNav::NavFamily::NewBill      ? QStringLiteral("dlgOrder")
                               : e.family == mdlNav::NavFamily::BillFinder ? QStringLiteral("dlgFindOrder")
                               : e.family == mdlNav::NavFamily::Goods      ? QStringLiteral("frmGoods")
                               : recordList                                ? QStringLiteral("dlgCustomer")
                               : e.family == mdlNav::NavFamily::CodeList   ? QStringLiteral("dlgTypeSet")
                               : e.family == mdlNav::NavFamily::GroupDetail ? QStringLiteral("dlgTypeSetEx")
                                                                            : QString::fromUtf8(e.text);
        // Entries whose target has an opener are skipped. Their real windows are tested where
        // their subsystem is.
        if (!window || lwcore::Registry::instance().windowOpener(target))
            continue;
        SCOPED_TRACE(e.id);
        env.main().ShowStatusText(QString());
        mdlNav::WinCmdMsg(e.id);
        // The note is the entry's caption inside the bracket pair followed by a fixed suffix, and
        // it is written to status panel 1.
        EXPECT_EQ(env.main().PanelText(1),
                  QStringLiteral("【") + QString::fromUtf8(e.caption) + QStringLiteral("】在此版本中尚未提供"));
        // An empty caption would leave an empty bracket pair, so a caption is required for every
        // entry reaching this check.
        EXPECT_FALSE(QString::fromUtf8(e.caption).isEmpty());
    }
    EXPECT_EQ(msg.count(), 0); // no question to create a list for an editor that is not there
    EXPECT_EQ(newLogLines(), 0);
}

// Panels 1175 and 1826 ask for pages 16 and 18 with the same title. The password entry opens the
// shell's modal password dialog. The lock asks, locks and confirms, and a clerk without its right
// is only warned.
TEST_F(Dispatch, PanelsPasswordAndLockActNow)
{
    lw::ScriptedMsgBox msg;
    mdlNav::WinCmdMsg(1175);
    mdlNav::WinCmdMsg(1826);
    EXPECT_EQ(panels, (QStringList{QStringLiteral("16 物资管理"), QStringLiteral("18 物资管理")}));

    // The password dialog of the shell, modal, on the current account set and user.
    lwshell::ResetRegistryForTests();
    lwtest::OffscreenWindows windows;
    // Pre-set with other values (null database, empty name, 5), so the checks below prove the
    // dispatch re-initialised the dialog.
    dlgPwd::instance().Init(nullptr, QString(), 5);
    bool shown = false;
    // Runs the dispatch while the driver watches for modal widgets. The callback accepts only
    // dlgPwd, records whether it is visible, and cancels it. forced false means this callback
    // closed it rather than the driver.
    const lwtest::ModalRun run = lwtest::driveModal([] { mdlNav::WinCmdMsg(1292); }, [&shown](QWidget *w) {
        if (w != &dlgPwd::instance())
            return false;
        shown = dlgPwd::instance().isVisible();
        dlgPwd::instance().cmdCancel_Click();
        return true;
    });
    EXPECT_FALSE(run.forced);
    EXPECT_TRUE(shown);
    // Dispatch passed the current database, the logged-in user's name and permission type 0,
    // matching row 1292's Init("gDbAdo","Admin",0).
    EXPECT_EQ(dlgPwd::instance().mstrUserName, QStringLiteral("Admin"));
    EXPECT_EQ(dlgPwd::instance().mlngPermType, 0);
    EXPECT_EQ(dlgPwd::instance().mDbAdo, gDbAdo);

    // The lock: asked, then locked.
    ASSERT_TRUE(mdlSystem::SetParmValue(QStringLiteral("SysLock"), QStringLiteral("0")));
    // Two OK answers: one for the question, one for the confirmation box that follows. That
    // confirmation is the last box.
    msg.answer(lw::vbOK).answer(lw::vbOK);
    mdlNav::WinCmdMsg(1906);
    ASSERT_EQ(msg.count(), 2);
    EXPECT_EQ(msg.last().text, QStringLiteral("系统已锁定！"));
    EXPECT_EQ(env.account().value(QStringLiteral("Select Value From Pub_ParmSet Where Code='SysLock'")), QStringLiteral("1"));

    // A user without the lock's right is only warned.
    env.account().setPerm(3, 0, 1906, QStringLiteral("XXXXXXXXXX"));
    loginClerk();
    msg.answer(lw::vbOK);
    mdlNav::WinCmdMsg(1906);
    ASSERT_EQ(msg.count(), 3);
    EXPECT_EQ(msg.last().text, mdlSystem::OperWarningText());
    EXPECT_EQ(env.account().value(QStringLiteral("Select Value From Pub_ParmSet Where Code='SysLock'")), QStringLiteral("1"));
}

// Each maker program lies in the application folder. Present and starting, it is started with
// nothing shown. Missing, or failing to start, it gives a status note with the native path; a
// failure to start is also logged. Missing contracts fall back to a record list, and missing
// catering does nothing.
TEST_F(Dispatch, TheMakersProgramsStartWhenPresent)
{
    struct Case {
        const char *name;
        int id;
        bool present;
        bool starts;
        const char *status;   // the status note, empty: none
        const char *fallback; // the record list opened instead, empty: none
        bool logged;
    } cases[] = {
        {"materials present", 2, true, true, "", "", false},
        {"materials missing", 2, false, false, "【物资管理程序】没有找到程序 %1", "", false},
        {"other program missing", 3, false, false, "【协同办公程序】没有找到程序 %1", "", false},
        {"other program will not start", 3, true, false, "【协同办公程序】无法启动 %1", "", true},
        {"contracts present", 1711, true, true, "", "", false},
        {"contracts missing", 1711, false, false, "", "dlgCustomer shared: Init(34,none) SetAuthState(2) SetMsgID(1711)", false},
        {"catering missing", 1713, false, false, "", "", false},
    };
    const QString keys[] = {QStringLiteral("materials"), QStringLiteral("office"), QStringLiteral("contracts"),
                            QStringLiteral("hotel"), QStringLiteral("catering")};
    lw::ScriptedMsgBox msg;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Maps the ids to program keys: 2 materials, 3 office, 1711 contracts, 1712 hotel,
        // anything else catering. The hotel key is unused by these cases.
        const QString key = c.id == 2 ? keys[0] : c.id == 3 ? keys[1] : c.id == 1711 ? keys[2] : c.id == 1712 ? keys[3] : keys[4];
        const QString path = mdlNav::MakerProgramPath(key);
        ASSERT_FALSE(path.isEmpty());
        // The program must sit directly in the application folder.
        EXPECT_EQ(QFileInfo(path).absolutePath(), QFileInfo(mdlFile::AppPath()).absoluteFilePath());
        // Removed first so a file left by an earlier run cannot make a missing case look present.
        // An empty file is enough to count as present.
        QFile::remove(path);
        if (c.present) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        QStringList started;
        // The starter records the path it was given and returns the case's success flag. Case
        // "other program will not start" returns false, and a log line is expected for it.
        mdlNav::SetProgramStarter([&](const QString &p) {
            started << p;
            return c.starts;
        });
        requests.clear();
        env.main().ShowStatusText(QString());
        const qsizetype before = env.account().logLines().size();
        mdlNav::WinCmdMsg(c.id);
        EXPECT_EQ(started, c.present ? QStringList{path} : QStringList{});
        const QString status = QString::fromUtf8(c.status);
        // The note's %1 is replaced by the native form of the path. An empty expected note means
        // panel 1 must stay cleared.
        EXPECT_EQ(env.main().PanelText(1), status.isEmpty() ? status : status.arg(QDir::toNativeSeparators(path)));
        EXPECT_EQ(recorded(), *c.fallback ? QStringList{QString::fromUtf8(c.fallback)} : QStringList{});
        EXPECT_EQ(env.account().logLines().size(), before + (c.logged ? 1 : 0));
        // Removed after each case too, so the next case's presence depends only on its own flag.
        QFile::remove(path);
    }
    EXPECT_EQ(msg.count(), 0);
}

// An existing folder is handed to the desktop as a URL. A missing folder, an unset path or a plain
// file shows one warning naming the path. A refusal by the desktop is logged but not shown.
TEST_F(Dispatch, TheSharedFolderOpensOrIsNamed)
{
    QTemporaryDir share;
    ASSERT_TRUE(share.isValid());
    struct Case {
        const char *name;
        QString folder;
        bool opens;
        bool desktopTakesIt;
        bool logged;
    } cases[] = {
        {"present", share.path(), true, true, false},
        {"present, the desktop refuses", share.path(), true, false, true},
        {"missing", share.path() + QStringLiteral("/gone"), false, true, false},
        {"not set", QString(), false, true, false},
        {"a file, not a folder", QString(), false, true, false},
    };
    // The last case needs an existing file inside the temporary folder. Its path is filled in once
    // the file exists.
    QFile file(share.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    cases[4].folder = file.fileName();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        gServerSharePath = c.folder;
        QList<QUrl> opened;
        // Records each URL given to the desktop and answers with the case's flag, so a refusal can
        // be simulated without a desktop.
        lw::setShellOpenHandler([&](const QUrl &url) {
            opened << url;
            return c.desktopTakesIt;
        });
        lw::ScriptedMsgBox msg;
        if (!c.opens)
            msg.answer(lw::vbOK);
        const qsizetype before = env.account().logLines().size();
        mdlNav::WinCmdMsg(1419);
        // Only an existing folder is passed on. A file or missing path never reaches the desktop.
        ASSERT_EQ(opened.size(), c.opens ? 1 : 0);
        if (c.opens) {
            // Compared as QDir so the URL's form of the path matches the case's path regardless of
            // separators.
            EXPECT_EQ(QDir(opened.first().toLocalFile()), QDir(c.folder));
        }
        ASSERT_EQ(msg.count(), c.opens ? 0 : 1);
        if (!c.opens) {
            // The warning text embeds the folder exactly as set. For "not set" the folder part is
            // empty.
            EXPECT_EQ(msg.last().text, QStringLiteral("无法打开") + c.folder
                                           + QStringLiteral("请确保能够正确访问该共享资源\n可在【工具】-【系统选项】-【文件设置】设置共享资源"));
            EXPECT_EQ(msg.last().icon, lw::vbExclamation);
        }
        EXPECT_EQ(env.account().logLines().size(), before + (c.logged ? 1 : 0));
    }
}

// A window of a later subsystem as its opener would drive it.
class DispDialog : public QDialog {
public:
    // Names of the set-up calls applied to the window, in the order RunWindowRequest made them.
    QStringList applied;
};

// Drives RunWindowRequest with three calls where the middle one throws. It checks which calls are
// applied, the failure text, whether the window is shown and parented to the main window, and
// whether it is deleted.
TEST_F(Dispatch, OpenersRunTheSetUpAndShowTheWindow)
{
    // The offscreen platform warns that it cannot raise a window; nothing else is expected to warn.
    lwtest::AllowQtWarnings raising;
    struct Case {
        const char *name;
        bool shared;
        bool modal;
        bool stopOnFailure;
        const char *applied;
        bool shown;
        bool deleted; // once closed (own windows), or at once when not shown
        const char *failure;
    } cases[] = {
        {"shared, a failing call is passed over", true, false, false, "Init,SetMsgID", true, false, "Bad: refused"},
        {"own, a failing call is passed over", false, false, false, "Init,SetMsgID", true, true, "Bad: refused"},
        {"own, a failing call ends it", false, false, true, "Init", false, true, "Bad: refused"},
        {"shared, a failing call ends it", true, false, true, "Init", false, false, "Bad: refused"},
        {"modal, waits until closed", true, true, false, "Init,SetMsgID", true, false, "Bad: refused"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // QPointer turns null when the dialog is deleted, so the checks can tell whether
        // RunWindowRequest or closing removed it.
        QPointer<DispDialog> dlg = new DispDialog;
        lwcore::WindowRequest r;
        r.target = QStringLiteral("dlgStandIn");
        r.shared = c.shared;
        r.modal = c.modal;
        r.stopOnFailure = c.stopOnFailure;
        // "Bad" throws "refused". The expected failure "Bad: refused" is the member name, a colon
        // and the exception message. When stopOnFailure is set, SetMsgID is never applied.
        r.calls = {{QStringLiteral("Init"), {1}}, {QStringLiteral("Bad"), {}}, {QStringLiteral("SetMsgID"), {2}}};
        bool visibleInExec = false;
        std::unique_ptr<lwtest::ModalGuard> guard;
        // Only modal cases install the guard. It fires when the dialog is executed, records its
        // visibility, and rejects it so the modal run returns.
        if (c.modal) {
            guard = std::make_unique<lwtest::ModalGuard>([&](QWidget *w) {
                if (w != dlg)
                    return false;
                visibleInExec = dlg->isVisible();
                dlg->reject();
                return true;
            });
        }
        const QString failure = mdlNav::RunWindowRequest(r, dlg, [&dlg](const lwcore::SetupCall &call) {
            if (call.member == QLatin1String("Bad"))
                throw std::runtime_error("refused");
            dlg->applied << call.member;
        });
        // The guard is dropped before the checks so it cannot catch a later case's widget.
        guard.reset();
        EXPECT_EQ(failure, QString::fromUtf8(c.failure));
        if (c.modal) {
            EXPECT_TRUE(visibleInExec);
        } else if (dlg) {
            EXPECT_EQ(dlg->isVisible(), c.shown);
        }
        if (dlg) {
            EXPECT_EQ(dlg->applied.join(QLatin1Char(',')), QString::fromUtf8(c.applied));
            if (c.shown) {
                // Shown windows are parented to the main window, then closed so own windows can
                // schedule their deletion.
                EXPECT_EQ(dlg->parentWidget(), &env.main());
                dlg->close();
            }
        }
        // Runs pending deferred deletes, so own windows closed above, or never shown, are gone
        // before the check.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Own windows are deleted, whether closed after showing or never shown. Shared windows
        // survive in every case.
        EXPECT_EQ(dlg.isNull(), c.deleted);
        // Deletes a surviving shared dialog before the next case. A null pointer here deletes
        // nothing.
        delete dlg.data();
    }
    lwcore::WindowRequest none;
    none.target = QStringLiteral("dlgStandIn");
    // Without a window the request fails at once with a text naming the target, and the set-up
    // callback is never used.
    EXPECT_EQ(mdlNav::RunWindowRequest(none, nullptr, [](const lwcore::SetupCall &) {}),
              QStringLiteral("no window was made for dlgStandIn"));
}

// Each id appears once, FindEntry returns the table's own entry for it, and every non-reserved
// entry has a caption. Ids 1829 and 0 are not in the table, which is why 1829 above behaves as an
// id outside the table.
TEST(DispatchTable, OneRowPerIdWithItsCaption)
{
    QSet<int> ids;
    for (const mdlNav::NavEntry &e : mdlNav::DispatchTable()) {
        SCOPED_TRACE(e.id);
        EXPECT_FALSE(ids.contains(e.id));
        ids.insert(e.id);
        // Compared by address: the lookup must return the entry stored in the table, not a copy.
        EXPECT_EQ(mdlNav::FindEntry(e.id), &e);
        if (e.family != mdlNav::NavFamily::Reserved) {
            EXPECT_FALSE(QString::fromUtf8(e.caption).isEmpty());
        }
    }
    EXPECT_EQ(mdlNav::FindEntry(1829), nullptr);
    EXPECT_EQ(mdlNav::FindEntry(0), nullptr);
}

} // namespace
