#pragma once
// The logging category of the operating-system services ("lw.os"). Internal to platform/os.
// Threading: Qt's logging is thread-safe. Errors: none.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcOs)
