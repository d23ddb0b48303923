#pragma once
// The logging category of the dialogs hub and its scripted responder ("lw.ui"). Internal to platform/ui.
// Threading: Qt's logging is thread-safe. Errors: none.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcUi)
