#pragma once
// mdlNav, the dispatch table of the command panels and the default handlers it calls.
//
// WinCmdMsg (shell/mdlNav.h) tests the user's right of operation 1 of the id, looks the id up in the one
// constant table below and runs the handler of the entry's family. Windows of other subsystems (record
// lists, bill editor, finder, goods, reports, code-list and group editors, settings, permission and log
// windows, backup, payroll) are reached through the registry's window openers (core/Registry.h:
// addWindowOpener, keyed by window class or procedure name); while no subsystem has registered an opener
// the entry says "【<caption>】在此版本中尚未提供" in the status bar. What the shell has (the password
// dialog, the command panels, the lock, the shared folder, the maker's programs) acts at once.
//
// Threading: user-interface thread only.
// Errors: nothing reaches the caller. A refused right shows the rights warning and ends the command; a
// failing step of an entry is passed over, the next step runs, and one line with the last failure goes to
// the error log ("mdlNav", "WinCmdMsg") after the entry. ShowTypeListDlg and ShowNewOrder stop at a
// failing set-up call and report it to their caller.
#include <QString>
#include <QVariant>

#include <array>
#include <functional>

class QWidget;

namespace lwcore {
class Registry;
struct SetupCall;
struct WindowRequest;
}

namespace mdlNav {

enum class NavFamily {
    RecordList,   // the record browser dialog on a module, TypeList or DBTblList row
    ApprovalList, // the record browser dialog on the approval items of the user
    TypeListList, // the shared record browser dialog on a TypeList row (ShowTypeListDlg)
    NewBill,      // a new bill in its own bill editor (ShowNewOrder)
    BillFinder,   // the bill finder
    Goods,        // the goods catalogue
    Report,       // the report window
    CodeList,     // the code-list editor
    GroupDetail,  // the group-and-detail editor
    AddRecord,    // the record editor on a new record
    Settings,     // settings, users, password, log, company, backup, restore, payroll, lock
    Panel,        // a command panel
    Program,      // another program of the maker in the program folder
    SharedFolder, // the server's shared folder
    Reserved,     // accepted, no effect beyond the rights test
};

// The further set-up calls of a record list, in order.
enum class NavStep : unsigned char {
    End,
    MsgId,             // SetMsgID(msgId, or the command's own id)
    ShowPropOn,        // SetShowProp(true)
    ShowPropOff,       // SetShowProp(false)
    ShowPropOffIfHide, // SetShowProp(false) only when wParam is "HideProp"
    ShowNavOn,         // SetShowNav(true)
    PropId,            // SetPropID(number2)
    AuthState,         // SetAuthState(number2)
    OwnKind,           // SetSqlCont(the records of the DBTblList record type's own code prefix), when it has one
};

// How a record list is set up: Init(module) or InitEx(id, "") on a TypeList row or InitEx(id, "DBTblList").
enum class NavList : unsigned char { Module, TypeList, TblList };

// One command of the panels. The meaning of the constants depends on the family:
//   RecordList   number = module / TypeList / DBTblList id (list), number2 = SetPropID / SetAuthState value
//   ApprovalList number = approval state, number2 = 0 waits for me, 1 made by me, 2 approved by me
//   TypeListList number = TypeList id, flag = property tabs shown
//   NewBill      number = bill type
//   BillFinder   number = bill type, number2 = 0 no set-up, 1 Init + SetMsgID, 2 InitAuth + SetMsgID,
//                3 Init + the setting "OrderListIndex"
//   Goods        -
//   Report       number = catalogue row (-1: from wParam), text = catalogue table, text2 = report index
//                list ("RptStrIndex": the edition's), flag = catalogue tree shown, number2 = 1: SetParm(debug)
//   CodeList     text = node key ("@wParam": from wParam, "@<field key>": that field's list), text2 =
//                detail table, flag = tree shown
//   GroupDetail  number = TypeList id, text = database ("" none, "gDbSys"), number2 = SetParm value (0 none)
//   AddRecord    number = grid type, number2 = parent value, number3 = permission id, text = table,
//                text2 = table group
//   Settings     text = window class or procedure, number = its set-up value, text2 = its set-up text
//   Panel        number = page, text = title
//   Program      text = the program's key in the maker's programs, flag = falls back to a record list,
//                number2 = 1: a missing program is said in the status bar
//   SharedFolder -
struct NavEntry {
    int id = 0;
    NavFamily family = NavFamily::Reserved;
    const char *caption = "";
    int checkId = 0;       // operation 1 of this id must be allowed too (with the warning); 0: none
    bool shared = true;    // the one loaded window; false: a new window per command
    bool modal = false;
    NavList list = NavList::Module;
    int number = 0;
    int number2 = 0;
    int number3 = 0;
    int msgId = 0;         // the id given to SetMsgID when not the command's own
    bool flag = false;
    const char *text = "";
    const char *text2 = "";
    std::array<NavStep, 4> steps{};
};

// The whole table, in order of ids; nullptr for an id that is not in it.
inline constexpr std::size_t kDispatchEntries = 211;
const std::array<NavEntry, kDispatchEntries> &DispatchTable();
const NavEntry *FindEntry(int id);

// Opens the shared record browser dialog on the TypeList row of a command (the TypeListList family);
// other ids do nothing.
void ShowTypeListDlg(int iMsgID);
// Opens a new bill editor on a new bill of the type, after the right of iMsgID (warning when refused).
void ShowNewOrder(int billType, int iMsgID);
// The condition of an approval list (record type 4213) for a user, top-level rows only: kind 0 the items
// waiting for the user's approval, 1 those the user made, 2 those the user has approved. The approver lists
// are comma-ended names ("张三,李四,"): a name matches whole, and is quoted.
QString ApprovalListFilter(int kind, const QString &userName);
// The reserved ids: accepted, no effect.
void ProcReservedMsg(int iMsgID, const QVariant &wParam = QVariant(), const QVariant &lParam = QVariant());

// The maker's other programs, started by some entries: the file in the program folder.
QString MakerProgramPath(const QString &key);
// Starts a program (tests install a recorder; an empty function restores the real start). True when it
// started.
using ProgramStarter = std::function<bool(const QString &path)>;
void SetProgramStarter(ProgramStarter starter);

// For the openers of other subsystems: runs the set-up calls of a request on its window through `apply`
// (which throws for a call that fails or a member it does not know), with the request's failure rule, then
// shows the window with the main window as owner: modeless, or modal until it is closed (a modal window must
// be a QDialog). An own window deletes itself when closed; one that is not shown (a failing call of a
// request that stops) is deleted at once. Returns the last failure ("<member>: <reason>"), empty when none.
QString RunWindowRequest(const lwcore::WindowRequest &request, QWidget *window,
                         const std::function<void(const lwcore::SetupCall &call)> &apply);

// Registers the openers of the windows the shell itself has (the password dialog).
void RegisterOpeners(lwcore::Registry &registry);

// Tests: the program starter back to the real one.
void ResetForTests();

} // namespace mdlNav
