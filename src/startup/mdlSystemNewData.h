#pragma once
// The first data of a new account set: the company rows of Sys_Info reset to the product's defaults,
// and the goods groups and goods of the product's default goods database (SoftParm.DftDBMtlFile in
// the Data folder) imported.
// Threading: user-interface thread. Opens its own connections; gDbAdo is not touched.
// Errors: nothing throws or is shown; failures are written to the error log. The company rows are
// written in one transaction and the import replaces the goods tables in one transaction: when any
// part of either fails the new set keeps the rows it had, and the failure is returned.
#include "platform/db/DbError.h"

#include <QString>

namespace mdlSystem {

// dataSource is the new set's file (single-user) or the server holding it (network mode, with the
// user name and the database name).
void DBInitMtl(const QString &dataSource, const QString &userName, const QString &dbName);
// As DBInitMtl, with the result: false and `error` when a write into the new set failed (a missing or
// unusable default goods database is no failure: the set then starts without goods).
bool WriteNewAccountData(const QString &dataSource, const QString &userName, const QString &dbName, DbError *error);
// Imports Pub_CJGroup and Pub_CJB of the default goods database into the new set; true when done.
// `error` receives the failure when the new set could not be written (untouched when the default goods
// database is missing or unusable).
bool DBImportMtl(const QString &dataSource, const QString &userName, const QString &dbName, DbError *error = nullptr);

// The path of the default goods database.
QString DefaultGoodsFilePath();

// The product's default company values written into a new set, in the order of the company rows.
struct CompanyDefault {
    const char *code;
    const char16_t *value;
};
const CompanyDefault *CompanyDefaults(int *count);

} // namespace mdlSystem
