#pragma once
// Opens a file, a folder, a web address or a mail address with the desktop's default program,
// as the shell's "open" does.
// Threading: UI thread. Errors: nothing throws; false when the target cannot be opened (a file or
// folder that does not exist, an empty text, or the desktop refused).
#include <QString>
#include <QUrl>

#include <functional>

namespace lw {

// What is opened for a target text: "http://", "https://", "ftp://", "file:" and "mailto:" texts as
// addresses; "www.example.com" as an http address; anything else as a local file or folder path
// (must exist). An empty or unusable text gives an invalid URL.
QUrl shellTargetUrl(const QString &target);

// Opens the target; false when it is not usable or the desktop could not open it.
bool shellOpen(const QString &target);

// Replaces the desktop call (tests install a recorder; an empty function restores the desktop).
void setShellOpenHandler(std::function<bool(const QUrl &)> handler);

} // namespace lw
