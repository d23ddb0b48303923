#pragma once
// Connection settings of the installation (section DBSet of kvsys.ini) and the installation
// self-check that stands in for the component repair of the original installation.
// Threading: user-interface thread.
// Errors: LoadDBSet never throws: a DBType that is not a number reads as 0 (single-user mode) and is
// noted in the error log. RepairControls shows nothing itself: it returns the messages that the
// start-up chain shows before it ends the program.
#include <QString>
#include <QStringList>

namespace mdlSystem {

// Reads DBSource, DBType, DBUser, DBPwd (stored encoded, kept decoded) and DBProj of section DBSet
// of kvsys.ini (through gIniFile) into gDBSource, gDBType, gDBUser, gDBPwd and gDBProj. Without a
// DBUser the server login is "postgres", the server's own administrator.
void LoadDBSet();

// The DBType text as a database kind: a whole number (blanks around it allowed); an empty or
// non-numeric text gives 0.
int ParseDBType(const QString &text, bool *valid = nullptr);

struct RepairReport {
    QStringList problems;     // "path: what is wrong" for each installation file that is missing or unreadable
    QString message;          // the information message shown first
    int regTimes = 0;         // the repair counter after this run
    bool repeated = false;    // the repair ran before on this installation: the second message follows
    QString repeatedMessage;  // the warning shown before the program ends when repeated
};

// The installation self-check: looks at kvsys.ini, the configuration and template databases and
// any extra files named by the caller, builds the messages naming what is missing or unreadable,
// and counts the run in RegTimes (section SysInfo of kvsys.ini). The caller shows the messages and
// ends the program.
RepairReport RepairControls(const QStringList &extraFiles = QStringList());

} // namespace mdlSystem
