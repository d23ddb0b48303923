#pragma once
// Qt's own texts in the program's language: the buttons of message boxes and button boxes ("OK",
// "Cancel"), the file dialogs, the context menus of text boxes. The program speaks Simplified Chinese;
// Qt's texts come from Qt's translation catalogue "qtbase" (Debian: qt6-translations-l10n), installed
// once at start-up.
//
// Threading: user-interface thread, after the application object exists.
// Errors: a missing or unreadable catalogue leaves Qt's texts in English and says why in the result
// (the caller logs it); the program goes on either way.
#include <QLocale>
#include <QString>
#include <QStringList>

class QCoreApplication;

namespace lw::ui {

struct QtTranslationResult {
    bool loaded = false;
    QString file;   // the catalogue installed, when loaded
    QString reason; // why none was installed, when not
};

// The folders searched, in order: Qt's own translations folder, then "translations" beside the executable
// (where an installation that brings its own copy puts it).
QStringList QtTranslationFolders();

// Installs Qt's catalogue "qtbase" for `locale` from the first folder that has one (the catalogue for the
// language alone, "qtbase_zh.qm", also serves). A second call installs nothing more.
QtTranslationResult InstallQtTranslations(QCoreApplication *app, const QLocale &locale = QLocale(QLocale::Chinese, QLocale::China),
                                          const QStringList &folders = QtTranslationFolders());

} // namespace lw::ui
