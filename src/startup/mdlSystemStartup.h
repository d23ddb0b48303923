#pragma once
// The start-up chain: the one procedure that prepares the running program before its main window
// exists. It reads the INI files and the settings, finds the Data folder, opens and upgrades the
// configuration database, loads the product's module definition, merges the default definitions
// once, fills the grid-definition cache and notes the computer, its user and the start time.
//
// Threading: user-interface thread, once per process, before the message loop starts.
// Errors: the chain never throws. Its result tells the entry procedure whether to go on or to end
// the program; every message the user must see on the way has been shown (through the dialog hub)
// before InitSysInfo returns, and every failure has its error-log line.
#include "core/mdlSession.h"

#include <QList>
#include <QString>

#include <functional>

extern QString gAuditCaption;   // caption of the audit command: "审核" ("Audit" in English mode)
extern QString gUnAuditCaption; // caption of the reverse audit: "反审" ("UnAudit")

namespace mdlSystem {

// The steps of the chain, in their order.
enum StartupStep {
    StepAuditCaptions = 1,
    StepRegKeys = 2,
    StepSettingsFile = 3,
    StepIniFiles = 4,
    StepConnection = 5,
    StepSettings = 6,
    StepConfigDb = 7,
    StepPlacementDb = 8,
    StepSoftParm = 9,
    StepMergeDefaults = 10,
    StepGridCache = 11,
    StepComputerIP = 12,
    StepComputerName = 13,
    StepComputerUser = 14,
    StepStartTime = 15,
};

struct StartupOptions {
    // The program folder (kvsys.ini, kvcfg.ini, web.ini, Log/ and, with RunInfo other than 1, Data/).
    // Empty: the executable's folder.
    QString programFolder;
    // The program's file name without extension (settings key path, default manager database name).
    // Empty: the executable's name.
    QString programName;
    // The folder in place of the program drive's root, below which the company and work folders are
    // made. Empty: the user's home folder.
    QString driveRoot;
    // Called before each step with its number; a test may throw from it to see how the chain copes
    // with a step that fails.
    std::function<void(int step)> beforeStep;
};

struct StartupResult {
    enum Outcome {
        Completed,  // every step ran: the entry procedure goes on
        EndProgram, // the chain cannot complete; the user has been told; the program must end
    };
    Outcome outcome = Completed;
    int endedAtStep = 0;   // the step that ended the chain (0 when completed)
    QString reason;        // what ended it, for the log and for tests (English, not shown)
    QList<int> stepsRun;   // the steps that were started, in order
    bool completed() const { return outcome == Completed; }
};

// Runs the fifteen steps in order. On EndProgram the caller ends the program (exit code 1) without
// loading the main window.
StartupResult InitSysInfo(const StartupOptions &options = StartupOptions());

} // namespace mdlSystem
