#pragma once
// What the main window asks of a record browser (a child window named "frmDocument"): its module and
// command ids, its approval state and its command entry. The record browser implements it.
//
// Threading: UI thread. Errors: WinCmdMsg leaves ids it does not know without effect.
#include <QVariant>

class DocWindow {
public:
    virtual ~DocWindow() = default;
    virtual int SoftID() const = 0;
    virtual int GetMsgID() const = 0;
    virtual int GetAuthState() const = 0;
    virtual void WinCmdMsg(int iMsgID, const QVariant &wParam = QVariant(), const QVariant &lParam = QVariant()) = 0;
};
