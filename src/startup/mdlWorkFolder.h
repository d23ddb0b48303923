#pragma once
// mdlWorkFolder: the account sets that live in the work folder (帐套目录) of single-user mode, and their move
// when the administrator points the work folder elsewhere. The sets are the ".sys" files at the top of the
// folder (the default set and those the account-set wizard made) and the manager file Data/dbmng.sys; a
// work folder without them makes the next start create a fresh set, so a change of the folder either finds
// sets there, moves them, or is a new set the administrator chose.
//
// The move itself runs at the next start, before any set is opened (the open set cannot be moved while the
// program writes to it): the folder it comes from is kept as the setting "DftPathWorkMoveFrom".
//
// Threading: UI thread. Errors: nothing throws; failures come back as Chinese texts.
#include <QString>
#include <QStringList>

namespace mdlWorkFolder {

// The set files of a work folder, as paths relative to it ("KorvaneData.sys", "Data/dbmng.sys"), sorted.
QStringList SetFilesIn(const QString &folder);

// Moves the set files of `from` into `to` (made when missing). Nothing is overwritten and nothing is lost:
// every file is copied first and the originals are removed only when all copies are complete. Empty on
// success, otherwise the reason (then `to` holds none of the copies and `from` is unchanged).
QString MoveSets(const QString &from, const QString &to);

// After the sets of `from` were moved into `to`: the rows of the moved set list (`to`/Data/dbmng.sys) that name
// a set file of `from` name that file in `to`; sets listed elsewhere stay as they are. Empty on success (also
// when `to` holds no list), otherwise the reason.
QString RelistMovedSets(const QString &from, const QString &to);

// The move chosen in the settings dialog, remembered for the next start.
void SetPendingMove(const QString &from);
QString PendingMove();

// At start, before the sets are opened: the remembered move into the current work folder `workFolder`. Runs
// only when that folder holds no sets yet and the folder they come from still does; the remembered move is
// forgotten afterwards either way. When the move fails the sets stay and are used where they are:
// `workFolder` and the setting "DftPathWork" go back to that folder, and the message says so. The moved set
// list names the sets in their new place (a list that cannot be rewritten is told). Empty when nothing was
// to be done or the move succeeded.
QString RunPendingMove(QString &workFolder);

} // namespace mdlWorkFolder
