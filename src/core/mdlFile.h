#pragma once
// The error log: one line per trapped error appended to Log/ErrorOper.log in the program folder.
// Every procedure that traps an error calls SaveErrorLog once and leaves.
//
// Threading: UI thread (as every caller); each call opens, writes and closes the file.
// Errors: never reported and never thrown: when the Log folder is missing or the file cannot be
// written the line is lost and the caller goes on. The Log folder is never created here (the
// program settings create it at start-up). Every line is also repeated on the lw.core logging category
// at debug level (off by default).
//
// Line format (UTF-8, CR LF): "<title>.Ver:<major>.<minor>.<revision> <date> <time> <source><procedure>(<context>) Err(<n>):<description>"
// where <source> is a text exactly as passed (modules pass their name, "mdlJXC"; a caller that wants
// a separator ends its text with "."), or an object's class name followed by "." (a null object
// gives "Nothing."); an empty description is written as " : " followed by nothing (there is no
// pending error description to take in C++).
#include <QString>

#include <cstddef>

class QObject;

namespace mdlFile {

// source as text: written exactly as passed, directly followed by the procedure name.
void SaveErrorLog(const QString &source, const QString &procedure, const QString &context,
                  const QString &description, long errNumber = 0);
// source as object: its class name and "." (nullptr gives "Nothing.").
void SaveErrorLog(const QObject *source, const QString &procedure, const QString &context,
                  const QString &description, long errNumber = 0);
void SaveErrorLog(std::nullptr_t, const QString &procedure, const QString &context,
                  const QString &description, long errNumber = 0);

// The record text of one line without the enclosing quotes (what SaveErrorLog writes).
QString ErrorLogRecord(const QString &sourcePart, const QString &procedure, const QString &context,
                       const QString &description, long errNumber);

// The log file: <program folder>/Log/ErrorOper.log. The program folder is the executable's folder
// unless a test points it elsewhere (an empty text restores the default).
QString ErrorLogPath();
void SetErrorLogProgramFolder(const QString &folder);

} // namespace mdlFile
