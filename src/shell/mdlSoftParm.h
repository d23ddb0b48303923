#pragma once
// mdlSoftParm (shell part): the Save-As dialog by file kind. The program identity (gSoft*, AppTitle,
// VersionText) lives in core/mdlSoftIdentity.h, included here for the callers that read both.
// Threading: UI thread only. Errors: the dialog returns an empty path on cancel or refusal.
#include "core/mdlSoftIdentity.h"

#include <QString>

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
