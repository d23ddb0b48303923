#pragma once
// mdlMachine: on which machine and under which account the program runs, for the session and
// operation logs, and whether a database server is this machine.
// Threading: UI thread; GetLocalIP blocks until the resolver answers.
// Errors: nothing throws; every failure gives an empty text.
#include <QString>

namespace mdlMachine {

// The user's account name (USERNAME, else USER, else LOGNAME); empty when none is set.
QString GetWinUserName();
// The computer's name as the system reports it.
QString GetPcName();
// The first IPv4 address of a host (blanks around the name ignored); an empty name means this machine.
// Empty when the name does not resolve.
QString GetLocalIP(const QString &hostName = QString());

// The low and the high byte of a 16-bit word.
int LowByte(int word);
int HighByte(int word);

} // namespace mdlMachine
