#pragma once
// clsPerm: one loaded permission string of a holder (user, template user or permission group) for one
// command id, and the questions asked of it.
//
// A permission string holds one letter per operation (position 1 = operation 1): only "A" allows;
// "X" denies, "S" marks an operation that does not exist for the command, and a position past the end
// denies. Report rights and group visibility use the same field as "|id|id|".
//
// Threading: a plain value, UI thread. Errors: an operation number below 1 is a caller's mistake; it
// is answered as denied (nothing throws).
#include <QString>

class clsPerm {
public:
    qint32 UserID = 0;      // the holder's ID
    qint32 PermID = 0;      // not filled by any loader
    QString UserName;       // not filled by any loader
    QString RoleID;         // Sys_Roles.ID of the command row, as text; empty for derived rights
    QString RoleName;       // not filled by any loader
    QString PermString;
    QString PermStringEx;   // not filled by any loader
    qint32 MsgID = 0;       // the command id (or derived id)

    // holder "K" command id, both in decimal: 7K1073.
    QString Key() const;
    // True when the letter at position op (1-based) is exactly "A".
    bool IsValidOper(int op) const;
    // True when the string holds "|id|".
    bool IsValidRpt(qint64 id) const;
    // IsValidOper with the operation read from the key's last character ("R1" .. "R9").
    bool IsValidOperByKey(const QString &key) const;

    // The dictionary key of a holder and a command id.
    static QString MakeKey(qint64 holder, qint64 msgId);
};
