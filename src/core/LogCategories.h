#pragma once
// The logging categories of the system, one per area folder, so that QT_LOGGING_RULES turns one area's
// diagnostic output on ("lw.users.debug=true") without the others. Debug output of every area is off by
// default; info and above are on. The platform layer keeps categories of its own (lw.db, lw.db.pg,
// lw.flexgrid, lw.ui, lw.os).
//
// What goes where: a failure a procedure traps and passes over goes to the error log
// (mdlFile::SaveErrorLog), which also repeats it on lw.core at debug level; these categories carry the
// developer's traces (steps, counts, choices). Expected failures are never logged at warning level or
// above: the test main treats an unexpected warning as a failed test.
//
// Threading: Qt's logging is thread-safe. Errors: none.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcCore)
Q_DECLARE_LOGGING_CATEGORY(lcStartup)
Q_DECLARE_LOGGING_CATEGORY(lcShell)
Q_DECLARE_LOGGING_CATEGORY(lcUsers)
Q_DECLARE_LOGGING_CATEGORY(lcLists)
Q_DECLARE_LOGGING_CATEGORY(lcGrid)
Q_DECLARE_LOGGING_CATEGORY(lcFields)
Q_DECLARE_LOGGING_CATEGORY(lcGoods)
Q_DECLARE_LOGGING_CATEGORY(lcBills)
Q_DECLARE_LOGGING_CATEGORY(lcRecords)
Q_DECLARE_LOGGING_CATEGORY(lcWorkflow)
Q_DECLARE_LOGGING_CATEGORY(lcReports)
Q_DECLARE_LOGGING_CATEGORY(lcExchange)
Q_DECLARE_LOGGING_CATEGORY(lcDesigners)
Q_DECLARE_LOGGING_CATEGORY(lcHospitality)
