// Qt's own texts in Chinese: the catalogue found in the folders searched (or not, with the reason), and
// what it changes (the standard buttons, the file dialog).
#include "platform/ui/QtTranslations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

const QLocale kChinese(QLocale::Chinese, QLocale::China);

// Qt's Chinese catalogue as the package installs it; the tests copy it into folders of their own.
QString systemCatalogue()
{
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath)).filePath(QStringLiteral("qtbase_zh_CN.qm"));
}

// Takes the installed catalogue away again, so that one case does not see the last one's.
void uninstall()
{
    delete qApp->findChild<QTranslator *>(QStringLiteral("qtbase"), Qt::FindDirectChildrenOnly);
}

class QtTranslations : public ::testing::Test {
protected:
    void SetUp() override
    {
        uninstall();
        ASSERT_TRUE(QFile::exists(systemCatalogue()))
            << systemCatalogue().toStdString() << " is missing: install qt6-translations-l10n (scripts/setup-deps)";
    }
    void TearDown() override { uninstall(); }
};

TEST_F(QtTranslations, TheFirstFolderWithACatalogueServesAndAMissingOneIsSaid)
{
    struct Case {
        const char *name;
        const char *file;    // put into the second folder ("" nothing)
        bool notACatalogue;  // the file holds text instead
        bool loaded;
        const char *used;    // the file installed
    } cases[] = {
        {"nothing there", "", false, false, ""},
        {"the catalogue for zh_CN", "qtbase_zh_CN.qm", false, true, "qtbase_zh_CN.qm"},
        {"the catalogue for the language alone", "qtbase_zh.qm", false, true, "qtbase_zh.qm"},
        {"another language only", "qtbase_de.qm", false, false, ""},
        {"a file that is no catalogue", "qtbase_zh_CN.qm", true, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        uninstall();
        QTemporaryDir empty;
        QTemporaryDir folder;
        ASSERT_TRUE(empty.isValid() && folder.isValid());
        const QString file = folder.filePath(QString::fromLatin1(c.file));
        if (*c.file && c.notACatalogue) {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("not a catalogue");
        } else if (*c.file) {
            ASSERT_TRUE(QFile::copy(systemCatalogue(), file));
        }
        const lw::ui::QtTranslationResult r =
            lw::ui::InstallQtTranslations(qApp, kChinese, {QString(), empty.path(), folder.path()});
        EXPECT_EQ(r.loaded, c.loaded);
        if (c.loaded) {
            EXPECT_EQ(QFileInfo(r.file).fileName(), QString::fromLatin1(c.used));
            EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("取消"));
            EXPECT_TRUE(r.reason.isEmpty());
        } else {
            // Qt's texts stay English and the reason names the file, the folders and the package.
            EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
            EXPECT_TRUE(r.reason.contains(QStringLiteral("qtbase_zh_CN.qm"))) << r.reason.toStdString();
            EXPECT_TRUE(r.reason.contains(empty.path())) << r.reason.toStdString();
            EXPECT_TRUE(r.reason.contains(folder.path())) << r.reason.toStdString();
            EXPECT_TRUE(r.reason.contains(QStringLiteral("qt6-translations-l10n"))) << r.reason.toStdString();
        }
    }
}

// What a user meets: the buttons of message boxes and the file dialogs in Chinese, from the catalogue of
// Qt's own translations folder; a second installation adds nothing.
TEST_F(QtTranslations, QtsOwnButtonsAndFileDialogsSpeakChinese)
{
    const lw::ui::QtTranslationResult r = lw::ui::InstallQtTranslations(qApp);
    ASSERT_TRUE(r.loaded) << r.reason.toStdString();
    EXPECT_EQ(r.file, systemCatalogue());
    struct Case {
        const char *context;
        const char *english;
        const char *chinese;
    } cases[] = {
        {"QPlatformTheme", "OK", "确定"},
        {"QPlatformTheme", "Cancel", "取消"},
        {"QPlatformTheme", "Save", "保存"},
        {"QPlatformTheme", "&Yes", "是(&Y)"},
        {"QPlatformTheme", "&No", "否(&N)"},
        {"QFileDialog", "File &name:", "文件名称(&N)："},
        {"QFileDialog", "Files of type:", "文件类型："},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(QCoreApplication::translate(c.context, c.english), QString::fromUtf8(c.chinese));
    }
    // The file dialog's type column for folders, which the catalogue leaves in English (files show the
    // MIME database's description, in the language of the user's session).
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    EXPECT_EQ(QFileIconProvider().type(QFileInfo(folder.path())), QStringLiteral("文件夹"));

    const lw::ui::QtTranslationResult again = lw::ui::InstallQtTranslations(qApp);
    EXPECT_TRUE(again.loaded);
    EXPECT_EQ(qApp->findChildren<QTranslator *>(QStringLiteral("qtbase"), Qt::FindDirectChildrenOnly).size(), 1);
}

} // namespace
