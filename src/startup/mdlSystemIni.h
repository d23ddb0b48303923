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
    // kvsys.ini holds bytes that are no text (binary garbage, a NUL): the values were read
    // as far as they could be, but the installation's switches cannot be trusted, so the first-run reset
    // and web.ini were left alone and nothing was written to the file. The chain names the file and ends.
    bool kvsysDamaged = false;
    QString failedFile; // the file that could not be made or read (or the damaged kvsys.ini)
};

// Reads kvsys.ini into the values above (creating it empty when missing and making it writable),
// binds gIniFile to it, switches the audit captions to English when LanMul and LanKind are both 1,
// handles a first run, and creates web.ini when missing.
IniInfoResult InitIniInfo();

// True when the bytes of an INI file are no text: a control byte other than tab, line end, form feed or
// the old end-of-file mark, or bytes that are neither UTF-8 (a byte-order mark is fine) nor the Chinese
// national code page (GBK / GB18030, as files carried over from the old system are saved).
bool IsIniTextDamaged(const QByteArray &bytes);

// The message that names a damaged kvsys.ini.
QString MsgKvsysDamaged(const QString &path);

// Full paths of the two files in the program folder.
QString KvsysIniPath();
QString WebIniPath();

} // namespace mdlSystem
