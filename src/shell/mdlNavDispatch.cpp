// mdlNav: the central dispatcher of the command panels and its default handlers.
#include "shell/mdlNav.h"
#include "shell/mdlNavDispatch.h"

#include "core/Registry.h"
#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlReg.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemProgress.h"
#include "lists/mdlSystemTypeList.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/ShellOpen.h"
#include "records/browser/RecordListSql.h"
#include "shell/frmMain.h"
#include "shell/mdlSystemHelp.h"
#include "users/dlgPwd.h"
#include "users/mdlSystemPerm.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>

#include <exception>
#include <stdexcept>

namespace mdlNav {

namespace {

using lwcore::SetupCall;
using lwcore::WindowRequest;

// There is one starter per process, made on first use. It is empty until SetProgramStarter fills
// it, and while empty dispProgram falls back to QProcess::startDetached. ResetForTests empties it
// again.
ProgramStarter &dispStarter()
{
    static ProgramStarter starter;
    return starter;
}

QString dispText(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// An absent wParam (the panels' main lists pass none) reads as empty text.
QString dispParamText(const QVariant &v)
{
    return v.isValid() ? v.toString() : QString();
}

SetupCall dispCall(const char *member, const QVariantList &args = {})
{
    return SetupCall{QString::fromLatin1(member), args};
}

// Copies only id, caption, target, shared and modal. The call list and stopOnFailure keep
// WindowRequest's defaults, and each caller appends its own set-up calls.
WindowRequest dispRequest(const NavEntry &e, const char *target)
{
    WindowRequest r;
    r.id = e.id;
    r.caption = dispText(e.caption);
    r.target = QString::fromLatin1(target);
    r.shared = e.shared;
    r.modal = e.modal;
    return r;
}

// True when some subsystem has registered an opener for the target; callers use it to skip side
// effects for a window that cannot open.
bool dispHasOpener(const QString &target)
{
    return static_cast<bool>(lwcore::Registry::instance().windowOpener(target));
}

// Hands a request to the opener of its target; while no subsystem opens it the entry says so. Returns the
// opener's last failure (empty when none).
QString dispOpen(const WindowRequest &r)
{
    const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(r.target);
    // With no opener the user is told and the result is empty, so WinCmdMsg writes nothing to the
    // error log for this case.
    if (!opener) {
        mdlSystem::ShowNotProvided(r.caption);
        return {};
    }
    return opener(r);
}

// The steps of one entry run one after the other; a step that fails is passed over and remembered, so
// that the entry's last failure can be written down once it has run.
class DispSteps {
public:
    // Each step returns a failure text. An empty text keeps the earlier one, so last() holds the
    // latest non-empty failure. A std::exception is caught and its message kept; other exception
    // types pass through.
    template <typename F>
    void run(F &&step)
    {
        try {
            const QString failure = step();
            if (!failure.isEmpty())
                m_last = failure;
        } catch (const std::exception &ex) {
            m_last = QString::fromUtf8(ex.what());
        }
    }
    const QString &last() const { return m_last; }

private:
    QString m_last;
};

// The record browser dialog's set-up: Init(module, none) or InitEx(id, table, none).
SetupCall dispListSetup(NavList list, int number)
{
    // For example, Module 34 gives Init(34, null), TypeList 7 gives InitEx(7, "", null), and
    // TblList 4213 gives InitEx(4213, "DBTblList", null).
    switch (list) {
    case NavList::Module:
        return dispCall("Init", {number, QVariant()});
    case NavList::TypeList:
        return dispCall("InitEx", {number, QString(QLatin1String("")), QVariant()});
    case NavList::TblList:
        break;
    }
    return dispCall("InitEx", {number, QStringLiteral("DBTblList"), QVariant()});
}

// The fixed condition of a list that shows only its own kind of a table's records: those numbered under the
// record type's code prefix. Empty (the whole table, and a line in the error log) when the definition cannot
// be read; empty when the record type numbers without a prefix.
QString dispOwnKind(int recordType)
{
    if (!gDbSys)
        return {};
    // The record type is bound as a parameter, not pasted into the SQL.
    const auto rs =
        gDbSys->OpenRsParams(QStringLiteral("Select PreCode, TableGroup, TableView From DBTblList Where ID=?"), {recordType});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlNav"), QStringLiteral("OwnKind"), QString::number(recordType),
                              gDbSys->GetLastError());
        return {};
    }
    // An unknown record type also gives no condition, but without a log line.
    if (rs->IsEOF())
        return {};
    // OwnKindCondition gets "M" as its second argument only when TableGroup is set and TableView
    // is empty; otherwise it gets an empty string.
    const bool joined =
        !rs->Text(QStringLiteral("TableGroup")).isEmpty() && rs->Text(QStringLiteral("TableView")).isEmpty();
    return lwrecords::OwnKindCondition(rs->Text(QStringLiteral("PreCode")), joined ? QStringLiteral("M") : QString());
}

QString dispRecordList(const NavEntry &e, const QVariant &wParam)
{
    WindowRequest r = dispRequest(e, "dlgCustomer");
    r.calls << dispListSetup(e.list, e.number);
    // "HideProp" matters only to ShowPropOffIfHide steps; any other wParam leaves them without
    // effect.
    const bool hide = dispParamText(wParam) == QLatin1String("HideProp");
    // Calls are appended in the entry's step order, and RunWindowRequest applies them in that
    // order, so a later SetShowProp overrides an earlier one.
    for (NavStep step : e.steps) {
        switch (step) {
        case NavStep::End:
            break;
        case NavStep::MsgId:
            // An entry whose msgId is 0 sends its own id instead.
            r.calls << dispCall("SetMsgID", {e.msgId ? e.msgId : e.id});
            break;
        case NavStep::ShowPropOn:
            r.calls << dispCall("SetShowProp", {true});
            break;
        case NavStep::ShowPropOff:
            r.calls << dispCall("SetShowProp", {false});
            break;
        case NavStep::ShowPropOffIfHide:
            if (hide)
                r.calls << dispCall("SetShowProp", {false});
            break;
        case NavStep::ShowNavOn:
            r.calls << dispCall("SetShowNav", {true});
            break;
        case NavStep::PropId:
            r.calls << dispCall("SetPropID", {e.number2});
            break;
        case NavStep::AuthState:
            r.calls << dispCall("SetAuthState", {e.number2});
            break;
        case NavStep::OwnKind:
            // The condition is read from the database while the request is built. An empty result
            // adds no SetSqlCont, leaving the list unfiltered.
            if (const QString kind = dispOwnKind(e.number); !kind.isEmpty())
                r.calls << dispCall("SetSqlCont", {kind});
            break;
        }
    }
    return dispOpen(r);
}

// "Name" is one of the names of a comma-ended list ("张三,李四,"): matched as a whole name, so that 张三
// does not see what waits for 张三丰, and quoted, so that a quote in a name cannot break the condition.
QString dispNameInList(const QString &column, const QString &name)
{
    // The comma added before the column lets the first name match, and the list's own trailing
    // comma closes the last one. For example, column NextAuthMan and name 张三 test for the quoted
    // text ",张三," inside ",张三,李四,".
    return QStringLiteral("InStr(',' & ") + column + QStringLiteral(", ")
           + SqlQuote::text(QLatin1Char(',') + name + QLatin1Char(',')) + QStringLiteral(")>0");
}

QString dispApprovalList(const NavEntry &e)
{
    WindowRequest r = dispRequest(e, "dlgCustomer");
    // The dialog starts with navigation and properties off and the tree set to 1.
    r.calls << dispCall("SetShowNav", {false}) << dispCall("SetShowProp", {false}) << dispCall("SetShowTree", {1});
    r.calls << dispListSetup(NavList::TblList, 4213);
    // When number2 is 0, navigation stays off. When it is 1, navigation is turned on. When it is
    // 2, the browse state is set to 1 and navigation is turned off again.
    if (e.number2 != 0) {
        r.calls << dispCall("SetShowNav", {true});
        if (e.number2 == 2)
            r.calls << dispCall("SetBrowState", {1}) << dispCall("SetShowNav", {false});
    }
    // The final SetShowProp(true) overrides the SetShowProp(false) at the start.
    r.calls << dispCall("SetSqlCont", {ApprovalListFilter(e.number2, gCurUserName)}) << dispCall("SetAuthState", {e.number})
            << dispCall("SetAuthAuthBatch", {1}) << dispCall("SetShowProp", {true});
    return dispOpen(r);
}

QString dispTypeList(const NavEntry &e)
{
    WindowRequest r = dispRequest(e, "dlgCustomer");
    // A failing set-up call ends the request, and an unshared window is deleted (see
    // RunWindowRequest).
    r.stopOnFailure = true;
    r.calls << dispListSetup(NavList::TypeList, e.number);
    if (e.flag)
        r.calls << dispCall("SetShowProp", {true});
    r.calls << dispCall("SetMsgID", {e.id});
    return dispOpen(r);
}

QString dispNewOrder(int billType, int iMsgID)
{
    // The right is tested here as well, because ShowNewOrder reaches this function without going
    // through WinCmdMsg. A refusal returns empty, so nothing is logged.
    if (mdlSystem::IsNotValidOperMsg(iMsgID, 1))
        return {};
    const NavEntry *e = FindEntry(iMsgID);
    WindowRequest r;
    r.id = iMsgID;
    // The entry's caption is used only when the id belongs to a NewBill entry; otherwise the
    // caption is "新单据".
    r.caption = e && e->family == NavFamily::NewBill ? dispText(e->caption) : QStringLiteral("新单据");
    r.target = QStringLiteral("dlgOrder");
    r.shared = false;
    r.stopOnFailure = true;
    r.calls << dispCall("Init", {QVariant(), billType, 0, 0, QString(QLatin1String(""))})
            << dispCall("SetMsgID", {iMsgID});
    return dispOpen(r);
}

void dispBillFinder(const NavEntry &e, DispSteps &steps)
{
    // Any open bill finder is unloaded first through the main window; this step does nothing when
    // there is no main window.
    steps.run([] {
        if (frmMain *w = frmMain::instance())
            w->UnloadDlg(QStringLiteral("dlgFindOrder"));
        return QString();
    });
    WindowRequest r = dispRequest(e, "dlgFindOrder");
    // When number2 is 1, the finder gets Init with the bill type plus SetMsgID. When it is 2, it
    // gets InitAuth plus SetMsgID. When it is 3, it gets Init and the setting below. Any other
    // value adds no set-up calls.
    switch (e.number2) {
    case 1:
        r.calls << dispCall("Init", {QVariant(), e.number}) << dispCall("SetMsgID", {e.id});
        break;
    case 2:
        r.calls << dispCall("InitAuth") << dispCall("SetMsgID", {e.id});
        break;
    case 3:
        r.calls << dispCall("Init", {QVariant(), e.number});
        // The finder takes its current bill type from this setting when it loads its list.
        if (dispHasOpener(r.target)) {
            // The setting is written only when an opener exists, so a finder that is not provided
            // changes nothing.
            steps.run([&e] {
                mdlReg::SetRegSetting(QStringLiteral("OrderListIndex"), QString::number(e.number));
                return QString();
            });
        }
        break;
    default:
        break;
    }
    // The open runs as a step too, so its failure is recorded in the same recorder as the unload
    // and setting steps.
    steps.run([&r] { return dispOpen(r); });
}

QString dispReport(const NavEntry &e, const QVariant &wParam)
{
    // A negative report number means the report is chosen from wParam instead of the entry.
    if (e.number < 0) {
        // A report chosen by the number at the start of the entry's value; none: the whole catalogue.
        const double number = lwconv::leadingNumber(dispParamText(wParam));
        WindowRequest r = dispRequest(e, "mdlRpt.ShowReport");
        // For example, a leading number of 12 gives ShowReport(12, false). A value not above zero,
        // or one toLong cannot convert, gives ShowReport(-1, true), the whole catalogue.
        const std::optional<int> id = number > 0 ? lwconv::toLong(number) : std::nullopt;
        if (id)
            r.calls << dispCall("ShowReport", {*id, false});
        else
            r.calls << dispCall("ShowReport", {-1, true});
        return dispOpen(r);
    }
    WindowRequest r = dispRequest(e, "frmReport");
    // The stored report index list is passed only when text2 is "RptStrIndex"; any other text2
    // passes an empty list.
    const QString indexList = qstrcmp(e.text2, "RptStrIndex") == 0 ? gSoftParmRptStrIndex : QString(QLatin1String(""));
    r.calls << dispCall("Init", {e.number, dispText(e.text), indexList, e.flag});
    if (e.number2 == 1)
        r.calls << dispCall("SetParm", {gShowDebug});
    return dispOpen(r);
}

QString dispCodeList(const NavEntry &e, const QVariant &wParam)
{
    WindowRequest r = dispRequest(e, "dlgTypeSet");
    // This test must come before GetTypeListID, which may ask the user whether to create a list.
    if (!dispHasOpener(r.target)) {
        // The node key may create a list (with a question); nothing of that before the editor exists.
        mdlSystem::ShowNotProvided(r.caption);
        return {};
    }
    QString key = dispText(e.text);
    bool tree = e.flag;
    QString field;
    // With "@wParam", the field comes from wParam and the tree is shown only when no field is
    // given. With "@Name", the field is Name and the tree follows the entry's flag. A key without
    // "@" is passed as it stands.
    if (key == QLatin1String("@wParam")) {
        field = dispParamText(wParam);
        tree = field.isEmpty();
    } else if (key.startsWith(QLatin1Char('@'))) {
        field = key.mid(1);
    }
    if (field.isEmpty()) {
        if (key.startsWith(QLatin1Char('@')))
            key = QString(QLatin1String("")); // the editor's remembered node
    } else {
        // The field's list; 0 when the user declined to create a missing one (or it failed and was
        // logged): then there is no list to edit and the editor stays closed.
        const int listId = mdlSystem::GetTypeListID(field);
        if (listId == 0)
            return {};
        // For example, list 57 gives the key "57K".
        key = QString::number(listId) + QLatin1Char('K');
    }
    r.calls << dispCall("Init", {key, QStringLiteral("gDbAdo"), dispText(e.text2), tree}) << dispCall("SetMsgID", {1246});
    return dispOpen(r);
}

QString dispGroupDetail(const NavEntry &e)
{
    WindowRequest r = dispRequest(e, "dlgTypeSetEx");
    const QString db = dispText(e.text);
    // An empty database text is passed as a null variant, not as an empty string.
    r.calls << dispCall("Init", {e.number, db.isEmpty() ? QVariant() : QVariant(db), 0});
    if (e.number2 != 0)
        r.calls << dispCall("SetParm", {e.number2});
    return dispOpen(r);
}

QString dispAddRecord(const NavEntry &e)
{
    WindowRequest r = dispRequest(e, "mdlRpt.ObjectAddEdit");
    // The entry's number2, number, text, text2 and number3 fill fixed positions among fourteen
    // arguments; the other positions are constants or nulls.
    r.calls << dispCall("ObjectAddEdit", {2, e.number2, QVariant(), e.number, dispText(e.text), QString(QLatin1String("")),
                                         QVariant(), dispText(e.text2), e.number3, QVariant(), 0, 0, 0, 0});
    return dispOpen(r);
}

QString dispSettings(const NavEntry &e)
{
    const QString target = dispText(e.text);
    // The system lock is carried out directly, with no window request.
    if (target == QLatin1String("mdlSystem.ProcSysLock")) {
        mdlSystem::ProcSysLock();
        return {};
    }
    if (e.id == 1073 && !mdlSystem::IsAdministrator()) {
        // The permission manager is the administrator's: both rights of the administrator test.
        lw::MsgBox(mdlSystem::OperWarningText(), lw::vbExclamation);
        return {};
    }
    // The target is the entry's text. Targets not named below get no set-up calls.
    WindowRequest r = dispRequest(e, e.text);
    if (target == QLatin1String("dlgSysLog") || target == QLatin1String("dlgWzdGZ"))
        r.calls << dispCall("Init", {e.number});
    else if (target == QLatin1String("dlgSysSet"))
        r.calls << dispCall("Init", {dispText(e.text2)});
    else if (target == QLatin1String("dlgPwd"))
        r.calls << dispCall("Init", {QStringLiteral("gDbAdo"), gCurUserName, 0});
    else if (target == QLatin1String("dlgSysInfo"))
        r.calls << dispCall("SetMsgID", {e.id});
    else if (target == QLatin1String("mdlSystem.ShowBackRestore"))
        r.calls << dispCall("ShowBackRestore", {e.number, 0});
    return dispOpen(r);
}

QString dispPanel(const NavEntry &e)
{
    const QString title = dispText(e.text);
    bool shown = false;
    // A panel factory registered for the page takes precedence over the built-in ShowCommandPanel.
    // When either reports false, the user is told. This function always returns empty, so nothing
    // is logged.
    if (const lwcore::CommandPanelFactory panel = lwcore::Registry::instance().commandPanel(e.number))
        shown = panel(e.number, title);
    else
        shown = ShowCommandPanel(e.number, title);
    if (!shown)
        mdlSystem::ShowNotProvided(title);
    return {};
}

QString dispProgram(const NavEntry &e, DispSteps &steps)
{
    const QString caption = dispText(e.caption);
    // A key missing from the table gives an empty path, which fails the isFile test and is handled
    // as a missing program.
    const QString path = MakerProgramPath(dispText(e.text));
    if (!QFileInfo(path).isFile()) {
        // When the entry's flag is set, a missing program is replaced by module 34's list, with
        // authorisation state 2 and the entry's message id. It runs as its own step, so its
        // failure lands in the shared recorder.
        if (e.flag) {
            // Without the contract program its list serves in the record browser dialog.
            NavEntry list = e;
            list.list = NavList::Module;
            list.number = 34;
            list.number2 = 2;
            list.steps = {NavStep::AuthState, NavStep::MsgId};
            steps.run([&list] { return dispRecordList(list, QVariant()); });
        } else if (e.number2 == 1) {
            mdlSystem::ShowStatusText(QStringLiteral("【") + caption + QStringLiteral("】没有找到程序 ")
                                      + QDir::toNativeSeparators(path));
        }
        return {};
    }
    const ProgramStarter &starter = dispStarter();
    // A test starter replaces the real start. Otherwise the program is started detached, with its
    // own folder as the working directory.
    const bool started = starter ? starter(path)
                                 : QProcess::startDetached(path, {}, QFileInfo(path).absolutePath());
    if (started)
        return {};
    mdlSystem::ShowStatusText(QStringLiteral("【") + caption + QStringLiteral("】无法启动 ") + QDir::toNativeSeparators(path));
    // The failure is shown in the status bar and also returned so that WinCmdMsg logs it.
    return QStringLiteral("the program ") + path + QStringLiteral(" could not be started");
}

QString dispSharedFolder()
{
    const QString folder = gServerSharePath;
    // A blank path or one that is not a directory gets a message box and no log line. A failed
    // open by the desktop is returned for the log.
    if (folder.trimmed().isEmpty() || !QFileInfo(folder).isDir()) {
        lw::MsgBox(QStringLiteral("无法打开") + folder
                       + QStringLiteral("请确保能够正确访问该共享资源\n可在【工具】-【系统选项】-【文件设置】设置共享资源"),
                   lw::vbExclamation);
        return {};
    }
    if (!lw::shellOpen(folder))
        return QStringLiteral("the desktop could not open the shared folder ") + folder;
    return {};
}

void dispRunEntry(const NavEntry &e, const QVariant &wParam, const QVariant &lParam, DispSteps &steps)
{
    // Most families run inside one step. BillFinder and Program take the recorder themselves so
    // that their inner steps record failures too. Reserved calls ProcReservedMsg directly, outside
    // any step.
    switch (e.family) {
    case NavFamily::RecordList:
        steps.run([&] { return dispRecordList(e, wParam); });
        break;
    case NavFamily::ApprovalList:
        steps.run([&] { return dispApprovalList(e); });
        break;
    case NavFamily::TypeListList:
        steps.run([&] { return dispTypeList(e); });
        break;
    case NavFamily::NewBill:
        steps.run([&] { return dispNewOrder(e.number, e.id); });
        break;
    case NavFamily::BillFinder:
        dispBillFinder(e, steps);
        break;
    case NavFamily::Goods:
        steps.run([&] {
            WindowRequest r = dispRequest(e, "frmGoods");
            r.calls << dispCall("Init", {0, QVariant(), QVariant()}) << dispCall("SetMsgID", {e.id});
            return dispOpen(r);
        });
        break;
    case NavFamily::Report:
        steps.run([&] { return dispReport(e, wParam); });
        break;
    case NavFamily::CodeList:
        steps.run([&] { return dispCodeList(e, wParam); });
        break;
    case NavFamily::GroupDetail:
        steps.run([&] { return dispGroupDetail(e); });
        break;
    case NavFamily::AddRecord:
        steps.run([&] { return dispAddRecord(e); });
        break;
    case NavFamily::Settings:
        steps.run([&] { return dispSettings(e); });
        break;
    case NavFamily::Panel:
        steps.run([&] { return dispPanel(e); });
        break;
    case NavFamily::Program:
        // dispProgram both records into the same recorder and returns a failure, so whichever
        // comes last is the one kept.
        steps.run([&] { return dispProgram(e, steps); });
        break;
    case NavFamily::SharedFolder:
        steps.run([] { return dispSharedFolder(); });
        break;
    case NavFamily::Reserved:
        ProcReservedMsg(e.id, wParam, lParam);
        break;
    }
}

} // namespace

void WinCmdMsg(int iMsgID, const QVariant &wParam, const QVariant &lParam)
{
    // The right first: an id the user may not use is refused even when no entry handles it.
    if (mdlSystem::IsNotValidOperMsg(iMsgID, 1))
        return;
    // An id with no entry is ignored without a message or a log line.
    const NavEntry *e = FindEntry(iMsgID);
    if (!e)
        return;
    // Some entries also require the right of a second id, which is tested the same way.
    if (e->checkId != 0 && mdlSystem::IsNotValidOperMsg(e->checkId, 1))
        return;
    DispSteps steps;
    dispRunEntry(*e, wParam, lParam, steps);
    // At most one log line is written per command: the last failure of all its steps.
    if (!steps.last().isEmpty())
        mdlFile::SaveErrorLog(QStringLiteral("mdlNav"), QStringLiteral("WinCmdMsg"), QString(), steps.last());
}

// For example, kind 0 with user 张三 matches 张三 as a whole name in NextAuthMan. Kind 2 tests
// AuthEdManList instead. Any other kind, such as 1, requires BillMan to equal the quoted name. "
// And ParentID=0" is appended in every case.
QString ApprovalListFilter(int kind, const QString &userName)
{
    QString filter;
    if (kind == 0)
        filter = dispNameInList(QStringLiteral("NextAuthMan"), userName);
    else if (kind == 2)
        filter = dispNameInList(QStringLiteral("AuthEdManList"), userName);
    else
        filter = QStringLiteral("BillMan=") + SqlQuote::text(userName);
    return filter + QStringLiteral(" And ParentID=0");
}

void ShowTypeListDlg(int iMsgID)
{
    const NavEntry *e = FindEntry(iMsgID);
    // Ids outside the TypeListList family are ignored silently.
    if (!e || e->family != NavFamily::TypeListList)
        return;
    DispSteps steps;
    steps.run([e] { return dispTypeList(*e); });
    if (!steps.last().isEmpty())
        mdlFile::SaveErrorLog(QStringLiteral("mdlNav"), QStringLiteral("ShowTypeListDlg"),
                              QString::number(iMsgID), steps.last());
}

void ShowNewOrder(int billType, int iMsgID)
{
    DispSteps steps;
    steps.run([=] { return dispNewOrder(billType, iMsgID); });
    if (!steps.last().isEmpty())
        mdlFile::SaveErrorLog(QStringLiteral("mdlNav"), QStringLiteral("ShowNewOrder"),
                              QString::number(iMsgID), steps.last());
}

void ProcReservedMsg(int iMsgID, const QVariant &wParam, const QVariant &lParam)
{
    // Reserved ids are accepted and do nothing beyond the rights test the dispatcher has made.
    Q_UNUSED(iMsgID)
    Q_UNUSED(wParam)
    Q_UNUSED(lParam)
}

QString MakerProgramPath(const QString &key)
{
    // The maker's programs ship apart from this one; each is a file of this name in the program folder.
    static const QHash<QString, QString> names = {
        {QStringLiteral("materials"), QStringLiteral("kvmaterials")},
        {QStringLiteral("office"), QStringLiteral("kvoffice")},
        {QStringLiteral("contracts"), QStringLiteral("kvcontract")},
        {QStringLiteral("hotel"), QStringLiteral("kvhotel")},
        {QStringLiteral("catering"), QStringLiteral("kvcatering")},
    };
    // A key not in the table gives an empty path. For example, "hotel" gives kvhotel in the
    // program folder.
    QString name = names.value(key);
    if (name.isEmpty())
        return {};
#ifdef Q_OS_WIN
    // The ".exe" suffix is added only on Windows; elsewhere the name is used as it stands.
    name += QStringLiteral(".exe");
#endif
    return QDir(mdlFile::AppPath()).filePath(name);
}

QString RunWindowRequest(const WindowRequest &request, QWidget *window,
                         const std::function<void(const SetupCall &call)> &apply)
{
    // With no window, nothing is shown and the failure text is returned.
    if (!window)
        return QStringLiteral("no window was made for ") + request.target;
    QString last;
    for (const SetupCall &call : request.calls) {
        try {
            // Each call is applied in order. A std::exception is recorded as "member: message".
            // Unless stopOnFailure is set, the remaining calls still run and the last failure is
            // returned.
            apply(call);
        } catch (const std::exception &ex) {
            last = call.member + QStringLiteral(": ") + QString::fromUtf8(ex.what());
            if (request.stopOnFailure) {
                // Only an unshared window is deleted on a stop; a shared one is kept for later
                // requests.
                if (!request.shared)
                    delete window;
                return last;
            }
        }
    }
    // Unshared windows delete themselves on close, while shared ones survive closing.
    if (!request.shared)
        window->setAttribute(Qt::WA_DeleteOnClose);
    // The window is reparented to the main window but keeps the Qt::Window flag, so it stays a
    // separate top-level window and not an embedded child.
    if (frmMain *owner = frmMain::instance(); owner && window->parentWidget() != owner)
        window->setParent(owner, window->windowFlags() | Qt::Window);
    auto *dialog = qobject_cast<QDialog *>(window);
    // A modal dialog blocks in exec until it closes. A modal request for a widget that is not a
    // dialog is shown modeless, and that is reported as a failure.
    if (request.modal && dialog) {
        dialog->exec();
        return last;
    }
    if (request.modal)
        last = request.target + QStringLiteral(" is not a dialog and was shown modeless");
    window->show();
    window->raise();
    window->activateWindow();
    return last;
}

void RegisterOpeners(lwcore::Registry &registry)
{
    // Only Init calls are acted on: a first argument of "gDbSys" picks the system database, and
    // anything else picks gDbAdo. The dialog is always shown modal, and the opener always returns
    // empty.
    registry.addWindowOpener(QStringLiteral("dlgPwd"), [](const WindowRequest &request) {
        dlgPwd &dlg = dlgPwd::instance();
        for (const SetupCall &call : request.calls) {
            if (call.member == QLatin1String("Init")) {
                const bool config = call.args.value(0).toString() == QLatin1String("gDbSys");
                dlg.Init(config ? gDbSys : gDbAdo, call.args.value(1).toString(), call.args.value(2).toInt());
            }
        }
        dlg.ShowModal(frmMain::instance());
        return QString();
    });
}

// Replaces how dispProgram starts programs; an empty function restores startDetached.
void SetProgramStarter(ProgramStarter starter)
{
    dispStarter() = std::move(starter);
}

void ResetForTests()
{
    dispStarter() = nullptr;
}

} // namespace mdlNav
