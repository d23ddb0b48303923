#include "core/LogCategories.h"

// Debug output is off until QT_LOGGING_RULES (or a rules file) turns it on.
Q_LOGGING_CATEGORY(lcCore, "lw.core", QtInfoMsg)
Q_LOGGING_CATEGORY(lcStartup, "lw.startup", QtInfoMsg)
Q_LOGGING_CATEGORY(lcShell, "lw.shell", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUsers, "lw.users", QtInfoMsg)
Q_LOGGING_CATEGORY(lcLists, "lw.lists", QtInfoMsg)
Q_LOGGING_CATEGORY(lcGrid, "lw.grid", QtInfoMsg)
Q_LOGGING_CATEGORY(lcFields, "lw.fields", QtInfoMsg)
Q_LOGGING_CATEGORY(lcGoods, "lw.goods", QtInfoMsg)
Q_LOGGING_CATEGORY(lcBills, "lw.bills", QtInfoMsg)
Q_LOGGING_CATEGORY(lcRecords, "lw.records", QtInfoMsg)
Q_LOGGING_CATEGORY(lcWorkflow, "lw.workflow", QtInfoMsg)
Q_LOGGING_CATEGORY(lcReports, "lw.reports", QtInfoMsg)
Q_LOGGING_CATEGORY(lcExchange, "lw.exchange", QtInfoMsg)
Q_LOGGING_CATEGORY(lcDesigners, "lw.designers", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHospitality, "lw.hospitality", QtInfoMsg)
