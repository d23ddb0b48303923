#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace lw::ui {

namespace {

constexpr char kCatalogue[] = "qtbase";

} // namespace

QStringList QtTranslationFolders()
{
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"))};
}

QtTranslationResult InstallQtTranslations(QCoreApplication *app, const QLocale &locale, const QStringList &folders)
{
    QtTranslationResult result;
    if (!app) {
        result.reason = QStringLiteral("no application object");
        return result;
    }
    if (auto *installed = app->findChild<QTranslator *>(QString::fromLatin1(kCatalogue), Qt::FindDirectChildrenOnly)) {
        result.loaded = true;
        result.file = installed->filePath();
        return result;
    }
    auto *translator = new QTranslator(app);
    translator->setObjectName(QString::fromLatin1(kCatalogue));
    QStringList searched;
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        searched << folder;
        if (translator->load(locale, QString::fromLatin1(kCatalogue), QStringLiteral("_"), folder)) {
            if (!QCoreApplication::installTranslator(translator)) {
                result.reason = QStringLiteral("Qt's translation %1 was read but could not be installed").arg(translator->filePath());
                delete translator;
                return result;
            }
            result.loaded = true;
            result.file = translator->filePath();
            return result;
        }
    }
    delete translator;
    result.reason = QStringLiteral("Qt's translation %1_%2.qm (package qt6-translations-l10n) was not found in %3; "
                                   "Qt's own buttons and file dialogs stay in English")
                        .arg(QString::fromLatin1(kCatalogue), locale.name(),
                             searched.isEmpty() ? QStringLiteral("(no folder)") : searched.join(QStringLiteral(", ")));
    return result;
}

} // namespace lw::ui
