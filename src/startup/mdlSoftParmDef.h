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

// gSoftParmCaption (the Caption column) is declared with the program identity in shell/mdlSoftParm.h.
extern int gSoftParmGridType;
extern QString gSoftParmTableGroup;
extern QString gSoftParmTableName;
extern QString gSoftParmStrIndex;
extern QString gSoftParmStrNavIndex;
extern QString gSoftParmRoleStrIndex;
extern QString gSoftParmStrGridListIndex;
extern QString gSoftParmRptStrIndex;
extern QString gSoftParmDftDBMtlFile;
extern QString gSoftParmTableColor;
extern QString gSoftParmDftCfgFile;
extern int gSoftParmColorObjID;
extern QString gSoftParmTabPropInfo; // always "TabPropInfo"
extern QString gSoftParmDBIDIndex;   // read only at feature level (gSysVer) 3 or more
extern QString gSoftParmFLowIndex;
extern QString gSoftParmCheckList;

namespace mdlSoftParm {

struct SoftParmResult {
    bool ok = true;       // loaded, or nothing to load (soft id 0)
    QString description;  // why it failed (as written to the error log)
    DbError::Category category = DbError::Category::None; // the database's error when the row could not be read
};

// Loads the SoftParm row of gSoftID from gDbSys. Soft id 0 loads nothing.
SoftParmResult InitSoftParm();

// The message shown before the program ends when the row cannot be loaded.
QString MsgSoftParmMissing();

} // namespace mdlSoftParm
