#pragma once
// The installation's INI files: kvsys.ini (switches, support contacts, external tools, the
// interface-text switches; the shared INI object gIniFile stays bound to it for the whole run) and
// web.ini (only made sure to exist).
// Threading: user-interface thread, during start-up.
// Errors: InitIniInfo shows nothing; it reports what the start-up chain must tell the user or do
// (a missing kvsys.ini, a first run, a file that cannot be read or made) through its result.
// The values it fills live in core (mdlSettings).
#include "core/mdlSettings.h"

#include <QString>


namespace mdlSystem {

struct IniInfoResult {
    enum Status {
        Ok,       // read; the chain goes on
        FirstRun, // the first-run reset was done (settings stores deleted, FirstRun written back as 0)
        Failed,   // kvsys.ini could not be made or read: the installation check runs and the program ends
    };
    Status status = Ok;
    bool kvsysWasMissing = false; // kvsys.ini was missing and has been created empty
    QString failedFile;           // the file that could not be made or read
};

// Reads kvsys.ini into the values above (creating it empty when missing and making it writable),
// binds gIniFile to it, switches the audit captions to English when LanMul and LanKind are both 1,
// handles a first run, and creates web.ini when missing.
IniInfoResult InitIniInfo();

// Full paths of the two files in the program folder.
QString KvsysIniPath();
QString WebIniPath();

} // namespace mdlSystem
