#pragma once
// The product's module definition: the SoftParm row of the running product (gSoftID) in the
// configuration database, loaded into program-wide values (caption, main and group tables, index
// lists for trees, navigation, roles, grids and reports, default files, colour table).
// Threading: user-interface thread.
// Errors: InitSoftParm shows nothing and never throws; without the row the program cannot run, so a
// failed load is returned (with its error-log line written) and the caller ends the program with a
// message. A column the row lacks leaves its value unchanged.
#include "platform/db/DbError.h"

#include <QString>

// The values themselves live with the program identity (core/mdlSoftIdentity.h).
#include "core/mdlSoftIdentity.h"

namespace mdlSoftParm {

struct SoftParmResult {
    bool ok = true;       // loaded, or nothing to load (soft id 0)
    QString description;  // why it failed (as written to the error log)
    DbError::Category category = DbError::Category::None; // the database's error when the row could not be read
};

// Loads the SoftParm row of gSoftID from gDbSys. Soft id 0 loads nothing.
SoftParmResult InitSoftParm();

// The caption of a module as the user knows it: its SoftParm row's Caption (the running product's is
// already loaded), "所选模块" when the module has no row. Never its number.
QString ModuleCaption(int softId);

// The message shown before the program ends when the row cannot be loaded.
QString MsgSoftParmMissing();

} // namespace mdlSoftParm
