#pragma once
// File and folder services shared by the windows: the open-file dialog chosen by a short kind key,
// two folder pickers, joining paths, creating folder trees, the parent of the program folder,
// writing a one-line text file, and naming a folder the program cannot write. (The error logger of the same module lives in core/mdlFile.h.)
// Threading: user-interface thread only (the dialogs are modal and go through the message hub).
// Errors: the dialogs give an empty text on cancel or failure; CreateFolderTree and GetSubFolder
// report a folder that cannot be made through their result (false / empty text) instead of raising;
// JoinPath and GetParentPath never fail.
#include <QString>
#include <QStringList>

namespace mdlFile {

// What the open-file dialog shows for one kind key: its title, its filter as description and
// pattern pairs, and the setting name of its starting folder (empty: no starting folder).
struct OpenFileKind {
    QString title;
    QStringList filterPairs; // description, pattern, description, pattern, ...
    QString startFolderSetting;
};

// The dialog settings of a kind key (compared in lower case); an unknown key gives the title "打开",
// no filter and no starting folder.
OpenFileKind GetOpenFileKind(const QString &kindKey);

// The folder in which the open-file dialog starts for an initial path, a kind key and a report
// folder: the initial path's folder (the path itself when it ends with a separator), else the
// kind's starting folder (from the program settings); for rpt, tab and fmt a non-empty report
// folder replaces it in every case.
QString OpenFileStartFolder(const QString &initialPath, const QString &kindKey, const QString &rptFolder);

// Shows the open-file dialog and returns the chosen file's full path, or an empty text on cancel.
// kindKey is lower-cased in the caller's variable and is the extension of a name typed without one. With multiSelect several files may be chosen:
// one file gives its full path, several give the folder followed by each name, separated by NUL
// characters (callers split at NUL).
QString ShowOpenFileDlg(const QString &initialPath, QString &kindKey, bool multiSelect = false,
                        const QString &rptFolder = QString());

// Folder pickers: the chosen folder, or an empty text on cancel.
QString BrowseFolder(const QString &title);
QString BrowseFolderEx(const QString &initialFolder);

// The folder, a separator unless the folder already ends with one, and the name.
QString JoinPath(const QString &folder, const QString &name);

// Joins like JoinPath, creates the folder tree and returns the joined path; an empty text when the
// folder could not be made.
QString GetSubFolder(const QString &folder, const QString &subFolder);

// Creates the folder and every missing folder above it; true when the folder exists afterwards.
bool CreateFolderTree(const QString &path);

// The folder above the given folder; an empty path stands for the program folder. A trailing
// separator is ignored; the root and a bare name give an empty text.
QString GetParentPath(const QString &path = QString());

// Writes the text as one line (followed by CR LF) to the file, appending or replacing; true when
// written. Nothing is shown on failure.
bool WriteTextFile(const QString &text, const QString &filePath, bool append);

// The program folder: the executable's folder, or the folder set by SetAppPath (tests and the
// start-up chain's program-folder option). Never ends with a separator.
// Setting it also points the error log at that folder's Log folder.
QString AppPath();
void SetAppPath(const QString &folder);

// The program's file name without extension ("Ledgerwyn" for the delivered program), or the name
// set by SetAppExeName (tests).
QString AppExeName();
void SetAppExeName(const QString &name);

// The folder that stands for the drive root of the program folder: the company and work folders
// go below it. The user's home folder, or the folder set by SetDriveRoot (tests).
QString DriveRoot();
void SetDriveRoot(const QString &folder);

// The folder that must hold a file the program is about to make, when this user cannot make or write it
// (the folder itself, even when it is its missing parent that refuses); an empty text when it can.
QString UnwritableFolderOf(const QString &filePath);
// "无法写入文件夹【folder】..." with the advice to open its rights: what the user reads instead of a file
// to repair when the program could not make its own file there.
QString FolderNotWritableText(const QString &folder);

} // namespace mdlFile

// The Save-As dialog by file kind (it lives beside the open-file dialog so that every subsystem can ask).
namespace mdlSoftParm {

// What the save dialog offers for a file kind (compared in lower case): the filter text as the system
// writes it, and the default folder (empty: none). Kinds not in the list give neither.
struct SaveFileKind {
    QString filter;
    QString defaultFolder;
};
SaveFileKind SaveFileKindOf(const QString &kind);

// The save-as dialog by file kind: starts in the proposed path's folder (its file name proposed), or in
// the kind's default folder when the path names none; the dialog asks before overwriting; an existing
// read-only file is asked about once more. Returns the chosen path, or empty on cancel or refusal. A name
// chosen without extension gets the kind as its extension. Title empty: "另存为...".
QString ShowSaveFileDlg(const QString &path, const QString &kind, const QString &title);

} // namespace mdlSoftParm
