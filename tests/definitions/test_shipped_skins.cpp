// The program's own skins as shipped: the skin a new user starts with (the settings load's defaults:
// the own skins, position 1, colour scheme "Blue", font size "NormalSize") exists with that variant,
// every listed variant names its colours, size and a style sheet that is there, and the build has put
// every file of the skin folder beside the program.
#include "BuildPaths.h"
#include "platform/os/IniProfile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace {

constexpr int kShippedSkinFile = 1;
const char *const kShippedSkinColor = "Blue";
const char *const kShippedSkinFontSize = "NormalSize";

QString shippedSkinValue(const QString &file, const QString &section, const char *key)
{
    return lw::IniProfile::readString(file, section, QString::fromLatin1(key), QString(), 1024).value.trimmed();
}

} // namespace

TEST(ShippedSkins, TheDefaultSkinAndEveryVariantAreThere)
{
    const QDir source(lwtest::sourceDir() + QStringLiteral("/data/skin"));
    QStringList skins;
    for (const QString &sub : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (QFileInfo::exists(source.filePath(sub + QStringLiteral("/skin.ini"))))
            skins << sub;
    }
    ASSERT_GT(skins.size(), kShippedSkinFile) << "the default skin position is beyond the shipped skins";
    for (int i = 0; i < skins.size(); ++i) {
        SCOPED_TRACE(skins.at(i).toStdString());
        const QString file = source.filePath(skins.at(i) + QStringLiteral("/skin.ini"));
        EXPECT_FALSE(shippedSkinValue(file, QStringLiteral("Skin"), "Name").isEmpty());
        const QStringList variants =
            shippedSkinValue(file, QStringLiteral("Skin"), "Variants").split(QLatin1Char(','), Qt::SkipEmptyParts);
        EXPECT_FALSE(variants.isEmpty());
        bool hasDefault = false;
        for (const QString &raw : variants) {
            const QString v = raw.trimmed();
            SCOPED_TRACE(v.toStdString());
            const QString color = shippedSkinValue(file, v, "ColorScheme");
            const QString size = shippedSkinValue(file, v, "FontSize");
            EXPECT_FALSE(color.isEmpty());
            EXPECT_TRUE(size == QLatin1String("NormalSize") || size == QLatin1String("MiddleSize")
                        || size == QLatin1String("LargeSize"))
                << size.toStdString();
            const QString sheet = shippedSkinValue(file, v, "StyleSheet");
            EXPECT_TRUE(!sheet.isEmpty() && QFileInfo(QFileInfo(file).dir().filePath(sheet)).isFile())
                << sheet.toStdString();
            hasDefault = hasDefault || (color == QLatin1String(kShippedSkinColor) && size == QLatin1String(kShippedSkinFontSize));
        }
        if (i == kShippedSkinFile) {
            EXPECT_TRUE(hasDefault) << "the skin a new user starts with lacks its variant";
        }
    }
    // The installation (the build tree) holds every file of the source folder.
    QDirIterator it(source.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString rel = source.relativeFilePath(it.next());
        if (!rel.contains(QLatin1Char('/')))
            continue; // the folder's own notes
        EXPECT_TRUE(QFileInfo::exists(lwtest::binaryDir() + QStringLiteral("/Skin/") + rel)) << rel.toStdString();
    }
}
