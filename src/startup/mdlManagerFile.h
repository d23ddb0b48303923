#pragma once
// The account-set list of single-user mode: the file "dbmng.sys" in the work folder's Data folder (table
// DBList), made from the installation's copy when missing, and the row of the set the start opens.
//
// The file and the row of the open set are kept together without a second file: the file appears whole
// (written beside and renamed), and the set the start opens is listed at every start when no row names it.
// So a start that was interrupted between the two (a kill, a power cut, a full disk) is mended by the next
// one, and a list file from an earlier version needs nothing new.
//
// A list file that is empty, damaged or not a list at all (another program's database) is named and
// replaced by a fresh copy; a file that holds anything is first kept beside it under a name of its own,
// never deleted. Rows whose file is gone are named, and left for the account-set window to remove.
//
// Threading: UI thread. Errors: nothing throws or shows a message; the results carry the texts to show.
#include "platform/db/DbError.h"

#include <QString>
#include <QStringList>

class Quarrydb11;

namespace mdlSystem {

// What a list file is, told without changing it.
struct ManagerFileState {
    enum Kind {
        Sound,   // a SQLite database that passes its check and holds DBList
        Missing, // no file at that path
        Empty,   // a file of 0 bytes
        Damaged, // a SQLite database that fails its check or cannot be read
        Foreign, // another file: not a SQLite database, or one without the table DBList
    };
    Kind kind = Missing;
    QString problem; // what is wrong, for the user ("是空文件", "已损坏", "不是帐套列表文件")
};
ManagerFileState CheckManagerFile(const QString &path);

struct ManagerFileResult {
    bool ok = false;       // the list file is there and sound
    bool diskFull = false; // it could not be written for want of space (the message names the folder)
    bool sourceMissing = false; // the installation's copy is missing or unreadable (nothing was written)
    QString message;       // ok false: why; ok true: what was mended (empty when nothing was)
    QString keptAs;        // where a damaged or foreign file was kept
};

// Makes the list file at `path` sound: copies `source` when it is missing; replaces an empty file; keeps a
// damaged or foreign one as "<path>.<yyyyMMddHHmmss>.bad" and copies `source` in its place.
ManagerFileResult PrepareManagerFile(const QString &path, const QString &source);

struct ListedResult {
    bool added = false;      // a row was written now
    DbError error;           // the row could not be written (or the list not read)
    QStringList goneFiles;   // files named by other rows that are no longer there
    QString codeTakenBy;     // the file of another row with the set's code (empty: none)
    QString listedAs;        // the free code the set was listed under because of it
};

// Lists the set in `accountFile` when no row of DBList names that file: a row with the file's base name as
// its code, `chineseName`, the file's path, the current time and the default mark `isDft`. A row with the
// same code naming another file is left as it is and the set is listed under the next free code ("<code>_2",
// ...; codeTakenBy and listedAs say so). Also names the rows whose file is
// gone. `beingMade`: the set is about to be made, so its row gets no creation time yet; a later call without
// it (the set is there) gives the row its time. A row without a time thus names a set whose making was
// interrupted, not one that was lost (SetWasListedComplete).
ListedResult EnsureSetListed(Quarrydb11 &mng, const QString &accountFile, const QString &chineseName, bool isDft,
                             bool beingMade = false);

// True when a row names this file with a creation time: the set was there once.
bool SetWasListedComplete(Quarrydb11 &mng, const QString &accountFile);

// "帐套列表中的帐套文件已不存在：【file】..." for the status bar.
QString GoneFilesText(const QStringList &files);

} // namespace mdlSystem
