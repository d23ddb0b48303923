#pragma once
// Running the headless start-up (lw_fault_child) on an installation of its own, with or without a
// fault from the preloaded shim, and reading what it left: the rows of every database file, the
// settings files, and the integrity of every database.
#include "TempDataDir.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace lwtest {

enum class Fault { None, Kill, DiskFull };

struct ChildRun {
    int exitCode = -1;
    bool killed = false;    // ended by SIGKILL (the shim's crash)
    QStringList messages;   // the texts of the messages the program showed
    QString output;         // all it printed
    long watchedCalls = -1; // file-changing calls below the folder (only when the run ended normally)
    bool opened() const { return !killed && exitCode == 0; }
};

// A program folder <root>/Prog with the shipped kvsys.ini and Data files, and a home folder.
class FaultInstall {
public:
    FaultInstall();
    QString root() const { return m_dir.path(); }
    QString prog() const { return m_dir.path() + QStringLiteral("/Prog"); }
    QString home() const { return m_dir.path() + QStringLiteral("/home"); }
    ChildRun run(Fault fault = Fault::None, long at = 0) const;

    // Every table of every database file below the root, as "<relative file>|<table>" -> its rows in
    // key order (the root's path written as "<root>"); and the text of every INI file.
    QMap<QString, QString> snapshot() const;
    // "<file>: <what integrity_check says>" for every database file that does not pass.
    QStringList integrityProblems() const;
    // Files whose names end in the build suffix (a set that was being made).
    QStringList leftovers() const;

private:
    TempDataDir m_dir;
};

// The differences of two snapshots, one line each ("only in a", "only in b", "differs").
QStringList snapshotDifferences(const QMap<QString, QString> &a, const QMap<QString, QString> &b);

} // namespace lwtest
