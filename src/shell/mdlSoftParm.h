#pragma once
// Program identity: soft id, brand and company words, edition name and the application title.
// Set once at start-up on the UI thread and read everywhere afterwards.
#include <QString>

extern int gSoftID;
extern QString gSoftBrand;
extern QString gSoftCorpName;
extern QString gSoftCorpFolder;
extern QString gSoftParmCaption;
extern int gSoftNoBom;
extern int gSoftEditionFlag;

namespace mdlSoftParm {

// Sets the identity values above and the application title (brand + edition name, no blank).
void InitSoftIdentity();

// The caption of the program's message boxes and of its main window.
QString AppTitle();

} // namespace mdlSoftParm

namespace mdlSoftParm {

// The program's own version numbers (as the build declares them).
inline constexpr int kVersionMajor = 1;
inline constexpr int kVersionMinor = 0;
inline constexpr int kVersionRevision = 0;

// "major.minor.revision" in decimal without leading zeros.
QString VersionText(int major = kVersionMajor, int minor = kVersionMinor, int revision = kVersionRevision);

} // namespace mdlSoftParm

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
