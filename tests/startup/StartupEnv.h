#pragma once
// A program folder of its own for each start-up test: <tmp>/Prog with its Log folder, a home folder in
// place of the drive root (<tmp>/home), a registry stand-in file of its own, and the program-wide state
// of the start-up chain put back to how a fresh process finds it.
#include "TempDataDir.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <ostream>

class Quarrydb11;

// Readable texts in test failure output.
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

namespace lwtest {

class StartupEnv {
public:
    StartupEnv();
    ~StartupEnv();
    StartupEnv(const StartupEnv &) = delete;
    StartupEnv &operator=(const StartupEnv &) = delete;

    QString prog() const { return m_prog; }
    QString home() const { return m_home; }
    QString root() const { return m_dir.path(); }
    QString progFile(const QString &name) const;

    // kvsys.ini beside the program (RunInfo=0 is the shipped layout: Data inside the program folder).
    void writeKvsys(const QString &text) const;
    // A generated database of the build copied into <prog>/Data (or another folder below the root).
    QString copyData(const QString &fileName, const QString &asPath = QString()) const;
    // The lines of <prog>/Log/ErrorOper.log.
    QStringList logLines() const;

    // Makes a SQLite file from a script (a fixture database); false with the engine's text on failure.
    static bool makeDb(const QString &path, const QString &script, QString *error = nullptr);
    // Runs one query on a file and returns the first column of every row, as text.
    static QStringList query(const QString &path, const QString &sql);
    // Opens a Quarrydb11 on a file (kind 0).
    static std::shared_ptr<Quarrydb11> open(const QString &path);

    // Closes and forgets every program-wide database and settings value the chain fills.
    static void resetProgramState();

private:
    TempDataDir m_dir;
    QString m_prog;
    QString m_home;
};

} // namespace lwtest
