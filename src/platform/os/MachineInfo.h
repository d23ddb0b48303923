#pragma once
// The machine and account the program runs on: host name, the IPv4 address of a host, user name.
// Threading: any thread; firstIPv4 blocks until the resolver answers.
// Errors: nothing throws; every failure gives an empty text.
#include <QString>

namespace lw {

// The computer's host name as the system reports it.
QString hostName();

// The first IPv4 address (dotted) of a host; blanks around the name are ignored. With an empty name,
// of this machine: the first address of the local host name that is not a loop-back address, else
// the first IPv4 address of an active network interface, else the loop-back address the name resolved
// to. Empty when the name does not resolve to an IPv4 address.
QString firstIPv4(const QString &host = QString());

// The user's account name: the environment variable USERNAME, else USER, else LOGNAME; empty when
// none is set.
QString userName();

} // namespace lw
