#pragma once
// What the user sees when the database server stops answering in the middle of a statement (the server
// stopped, the network between gone while the connection still looks open): after a few seconds of
// silence a question names the server and how long it has been silent, and lets the user wait on or give
// the operation up. Giving up fails the statement as a lost connection does: a unit of work is not kept,
// the window keeps what was typed, and the next statement connects again.
//
// Threading: the question is asked on the UI thread only; a statement of another thread waits on
// unattended (the connection's own limit) and a stall met while the question is open is given up at once.
#include <QString>

namespace mdlSystem {

void InstallServerWaitQuestion();
// The question's text, for `server` silent for `waitedMs`.
QString ServerSilentText(const QString &server, int waitedMs);

} // namespace mdlSystem
