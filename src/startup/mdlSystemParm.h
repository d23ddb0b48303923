#pragma once
// System parameters: the code and value rows of Pub_ParmSet in the open account database (gDbAdo),
// loaded into the dictionary gDicParmSet and one program-wide value per well-known code, and the
// read and write operations by code that every subsystem uses.
// Threading: user-interface thread.
// Errors: nothing throws. GetParmValue/SetParmValue/SetParmValueDb pass over database failures (the
// dictionary still takes the value), write them to the error log and return false. LoadPubParmSet shows nothing itself: it returns the messages its
// caller (a window) shows, and whether the program must end (the template database is missing).
// The values it fills live in core (mdlAccountParm).
#include "core/mdlAccountParm.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class Quarrydb11;
class Recordset;

// gUsePermGroup is declared with the account connection (core/mdlAccountDb.h); it is filled here.

namespace mdlSystem {

// A message a window shows for a lower layer: the text and the message-box flags (icon, buttons).
struct Notice {
    QString text;
    int flags = 0;
};

struct ParmLoadResult {
    QList<Notice> notices; // to be shown in order
    bool endProgram = false; // the template database is missing or could not be opened: end after the notices
    bool loaded = false;     // the rows were read into the dictionary and the values
};

// Loads the parameters of the open account database (refilling an empty table from the template
// database, or with the default rows when the template has none).
ParmLoadResult LoadPubParmSet();

// The value of a code; when the dictionary lacks it, the default is stored as its value first.
QString GetParmValue(const QString &code, const QString &defaultValue);
// Writes the value into the code's row of gDbAdo (adding the row when missing) and the dictionary.
// False when the row could not be written (no account database, or the write failed).
bool SetParmValue(const QString &code, const QString &value);
// The same write into another database (a new account set); the dictionary is not touched.
bool SetParmValueDb(Quarrydb11 *db, const QString &code, const QString &value);

// Makes the table usable: appends the nine default rows, or creates the table when it is missing
// (adding the message that says so). Stops at its first error.
void InitPubParmSet(QList<Notice> &notices);
// Appends one row (Code, ParentID, Value) to an open record set of Pub_ParmSet.
void AddParmRow(Recordset &rs, int parentId, const QString &code, const QString &value);

} // namespace mdlSystem
