/*
 * Installs Qt's "qtbase" translation catalogue into the application. It first looks for a
 * translator it installed earlier, found by object name. Otherwise it tries each folder in order
 * and installs the first catalogue that loads. For a Chinese locale it also installs a small
 * translator for the file dialog's type column on top of that catalogue. The translator is named
 * after the catalogue and is a child of the application, which is how a later call finds it and
 * returns early. Failures are reported in the result's reason, never thrown.
 */
#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTranslator>

namespace lw::ui {

namespace {

// This is both the catalogue's base name and the installed translator's object name, which the
// early-return lookup below relies on.
constexpr char kCatalogue[] = "qtbase";

// The texts of the file dialog's type column, which Qt's Chinese catalogue (6.4) leaves untranslated
// (files with a known type show the MIME database's description instead): asked before the catalogue,
// answered only for these.
class FileTypeTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    // No file is ever loaded into this translator, so it reports itself as non-empty so that it is
    // not treated as a translator with nothing to offer.
    bool isEmpty() const override { return false; }
    // An empty string means "not translated here", so any other context, or any text missing from
    // the table, falls through to the next translator, the loaded catalogue.
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override
    {
        Q_UNUSED(disambiguation)
        Q_UNUSED(n)
        if (!context || !sourceText || qstrcmp(context, "QAbstractFileIconProvider") != 0)
            return {};
        // Source texts are matched exactly and case-sensitively; "%1 File" keeps its placeholder
        // so that the caller's arg() still fills in the type.
        static const struct {
            const char *english;
            const char *chinese;
        } texts[] = {{"Folder", "文件夹"},    {"File Folder", "文件夹"}, {"File", "文件"},  {"%1 File", "%1 文件"},
                     {"Drive", "驱动器"},     {"Shortcut", "快捷方式"},  {"Alias", "替身"}, {"Unknown", "未知"}};
        for (const auto &t : texts)
            if (qstrcmp(sourceText, t.english) == 0)
                return QString::fromUtf8(t.chinese);
        return {};
    }
};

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
    // The gaps translator is a child of the catalogue's translator, not of the application, so
    // this direct-child lookup only ever finds the catalogue itself.
    if (auto *installed = app->findChild<QTranslator *>(QString::fromLatin1(kCatalogue), Qt::FindDirectChildrenOnly)) {
        result.loaded = true;
        result.file = installed->filePath();
        return result;
    }
    auto *translator = new QTranslator(app);
    translator->setObjectName(QString::fromLatin1(kCatalogue));
    QStringList searched;
    // Empty folders are skipped and are left out of the folder list shown in the failure reason.
    for (const QString &folder : folders) {
        if (folder.isEmpty())
            continue;
        searched << folder;
        // Loading by locale tries the locale's specific names, such as "qtbase_zh_CN", before the
        // language alone.
        if (translator->load(locale, QString::fromLatin1(kCatalogue), QStringLiteral("_"), folder)) {
            // The translator is deleted on failure so that a later call does not find it by name
            // and wrongly report it as installed.
            if (!QCoreApplication::installTranslator(translator)) {
                result.reason = QStringLiteral("Qt's translation %1 was read but could not be installed").arg(translator->filePath());
                delete translator;
                return result;
            }
            result.loaded = true;
            result.file = translator->filePath();
            if (locale.language() == QLocale::Chinese) {
                // Parented to the catalogue's translator, it lives as long as that translator.
                // Because it is installed after the catalogue, Qt asks it first.
                auto *gaps = new FileTypeTexts(translator);
                QCoreApplication::installTranslator(gaps);
            }
            return result;
        }
    }
    // Nothing was loaded, and deleting the unused translator lets a later call try again. For
    // Chinese (China) the reason names "qtbase_zh_CN.qm".
    delete translator;
    result.reason = QStringLiteral("Qt's translation %1_%2.qm (package qt6-translations-l10n) was not found in %3; "
                                   "Qt's own buttons and file dialogs stay in English")
                        .arg(QString::fromLatin1(kCatalogue), locale.name(),
                             searched.isEmpty() ? QStringLiteral("(no folder)") : searched.join(QStringLiteral(", ")));
    return result;
}

} // namespace lw::ui
