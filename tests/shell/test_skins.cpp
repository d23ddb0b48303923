// Skins and themes: the skin folder as the program reads it (broken and missing skins included), the
// start-up choice of a variant by the stored settings, which parts of a skin act, the menu and tool-bar
// themes, and the options window: its load from stored (also bad) settings, its save and read-back, and
// the same look at the next start.
#include "BuildPaths.h"
#include "ShellEnv.h"

#include "MessageGuard.h"

#include "core/mdlReg.h"
#include "core/mdlSettings.h"
#include "shell/CommandTable.h"
#include "shell/frmMain.h"
#include "shell/frmOption.h"
#include "shell/mdlSkin.h"
#include "startup/mdlSystemSetting.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>

#include <gtest/gtest.h>

namespace {

const QString kSkinSheetAlpha = QStringLiteral("QPushButton { border: 2px solid #102030; }");

// Creates the parent folders first because QFile::open does not create them, and truncates so that
// a rewrite in a later case replaces the earlier text. The ASSERT_TRUE returns only from this
// helper: a failed open records a fatal failure, but the calling test keeps going.
void skinWriteFile(const QString &file, const QString &text)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
}

// A skin folder with one sound skin, one with a variant that names no colour scheme, one whose
// description is not a description, and a folder that holds no skin at all.
void skinWriteFolder(const QString &skins)
{
    // Alpha lists its variants with a space after one comma, and the enumeration test expects
    // "BlueLarge" without it. SilverNormal names a sheet that is absent, has no FontPointSize and
    // has an unreadable Button colour, yet start-up still loads it with window #405060.
    skinWriteFile(skins + QStringLiteral("/Alpha/skin.ini"), QStringLiteral(
        "[Skin]\nName=甲皮肤\nStyle=Fusion\nVariants=BlueNormal, BlueLarge,SilverNormal\n"
        "[BlueNormal]\nColorScheme=Blue\nFontSize=NormalSize\nFontPointSize=9\nStyleSheet=a.qss\nWindow=#102030\n"
        "[BlueLarge]\nColorScheme=Blue\nFontSize=LargeSize\nFontPointSize=14\nStyleSheet=a.qss\nWindow=#102031\n"
        "[SilverNormal]\nColorScheme=Silver\nFontSize=NormalSize\nStyleSheet=missing.qss\nWindow=#405060\n"
        "Button=not-a-colour\n"));
    // Both Blue variants of Alpha name this file, so a loaded Blue variant makes
    // qApp->styleSheet() equal kSkinSheetAlpha.
    skinWriteFile(skins + QStringLiteral("/Alpha/a.qss"), kSkinSheetAlpha);
    // Beta has no Name, so the folder name "Beta" is shown instead. Its Broken variant lacks
    // ColorScheme and is dropped, which leaves Only as the second skin's single variant.
    skinWriteFile(skins + QStringLiteral("/Beta/skin.ini"), QStringLiteral(
        "[Skin]\nVariants=Only,Broken\n[Only]\nColorScheme=Green\nFontSize=NormalSize\nWindow=#0a0b0c\n"
        "[Broken]\nFontSize=NormalSize\n"));
    // A skin.ini without a [Skin] section still makes the folder a skin, listed as "Empty=" with
    // no variants.
    skinWriteFile(skins + QStringLiteral("/Empty/skin.ini"), QStringLiteral("这不是皮肤说明\n"));
    // Gamma holds no skin.ini, so the enumeration leaves it out altogether.
    skinWriteFile(skins + QStringLiteral("/Gamma/readme.txt"), QStringLiteral("no description here"));
}

// Flattens a description to "name=ini:scheme/size ..." so that one string comparison checks names,
// order and dropped variants. For example, Beta gives "Beta=Only:Green/NormalSize".
QString skinVariantText(const mdlSkin::SkinDescription &d)
{
    QStringList parts;
    for (const mdlSkin::SkinVariant &v : d.variants)
        parts << v.iniFile + QLatin1Char(':') + v.colorScheme + QLatin1Char('/') + v.fontSize;
    return d.name + QLatin1Char('=') + parts.join(QLatin1Char(' '));
}

// Chooses an entry of a list of the options window by the name the settings store (the list shows its
// caption); a name the list does not hold chooses nothing.
void selectName(QComboBox *list, const QString &name)
{
    // findData returns -1 for an unknown name, and setCurrentIndex(-1) clears the selection.
    list->setCurrentIndex(list->findData(name));
}

// Turns a QString into a std::string so its text can be streamed into gtest failure messages.
std::string skinS(const QString &s)
{
    return s.toStdString();
}

class Skins : public ::testing::Test {
protected:
    // Writes the test skins under the account's program folder. It also records the application's
    // palette, font and style before logging in, so later checks can tell whether removing a skin
    // brought them back.
    void SetUp() override
    {
        skins = env.account().prog() + QStringLiteral("/Skin");
        skinWriteFolder(skins);
        ownPalette = QApplication::palette();
        ownFont = QApplication::font();
        ownStyle = QApplication::style()->name();
        env.login(2, QStringLiteral("Admin"));
    }
    // The options window is a singleton reached through Instance(), so it is deleted here and the
    // skin module is reset. Without this, the next test would find the window and skin of this
    // one.
    void TearDown() override
    {
        if (frmOption *f = frmOption::Instance())
            delete f;
        mdlSkin::ResetForTests();
    }
    // Stores the settings as text and reads every setting back, as the program does at start-up.
    void store(const QList<QPair<const char *, QString>> &values)
    {
        // Each pair is written as text. LoadSysSetting then fills gSkinType, gSkinFile, gSkinColor
        // and the other globals from the store.
        for (const auto &[name, value] : values)
            mdlReg::SetRegSetting(QString::fromLatin1(name), value);
        mdlSystem::LoadSysSetting();
    }
    QString stored(const char *name) const
    {
        return mdlReg::GetRegSetting(QString::fromLatin1(name), QStringLiteral("<none>")).toString();
    }
    frmOption *openOptions()
    {
        // Runs the options command through the main window. The result is null if no window was
        // opened.
        env.main().ExecuteCommand(1093);
        return frmOption::Instance();
    }

    lwtest::OffscreenWindows windows;
    lwtest::ShellEnv env;
    // The skin folder that EnumerateSkins(kSkinLocal) reads and that the tests rewrite or remove.
    QString skins;
    // Palette, font and style name as they were before any skin, compared against after a skin is
    // removed.
    QPalette ownPalette;
    QFont ownFont;
    QString ownStyle;
};

TEST_F(Skins, TheFolderListsItsSkinsInNameOrderAndWhatCannotBeReadAsNoVariant)
{
    // Expected: Alpha under its Name, then Beta and Empty. Gamma is absent because it has no
    // skin.ini.
    const QList<mdlSkin::SkinDescription> list = mdlSkin::EnumerateSkins(mdlSkin::kSkinLocal);
    QStringList got;
    for (const mdlSkin::SkinDescription &d : list)
        got << skinVariantText(d);
    // A folder without a description is no skin; a description without a name shows the folder's name;
    // a variant without a colour scheme is left out; the positions of the others stay where they were.
    EXPECT_EQ(got, QStringList({QStringLiteral("甲皮肤=BlueNormal:Blue/NormalSize BlueLarge:Blue/LargeSize "
                                               "SilverNormal:Silver/NormalSize"),
                                QStringLiteral("Beta=Only:Green/NormalSize"), QStringLiteral("Empty=")}))
        << skinS(got.join(QLatin1Char('|')));

    // Once the folder is gone, the local source lists nothing. The no-skin source and the unknown
    // source 9 list nothing either way.
    QDir(skins).removeRecursively();
    EXPECT_TRUE(mdlSkin::EnumerateSkins(mdlSkin::kSkinLocal).isEmpty());
    EXPECT_TRUE(mdlSkin::EnumerateSkins(mdlSkin::kSkinNone).isEmpty());
    EXPECT_TRUE(mdlSkin::EnumerateSkins(9).isEmpty());
    // Every Qt style is a system skin with the program's colour schemes as variants.
    const QList<mdlSkin::SkinDescription> system = mdlSkin::EnumerateSkins(mdlSkin::kSkinSystem);
    // One system description per style the QStyleFactory knows.
    ASSERT_EQ(system.size(), QStyleFactory::keys().size());
    // Exactly one variant of a Qt style matches the Blue/NormalSize pair, so a stored scheme and
    // size pick a single variant.
    EXPECT_EQ(mdlSkin::MatchingVariants(system.first(), QStringLiteral("Blue"), QStringLiteral("NormalSize")).size(), 1);
}

TEST_F(Skins, StartUpLoadsTheStoredVariantOrNoSkin)
{
    // Qt styles are chosen by their index in QStyleFactory::keys(), which is stored as the skin
    // position. The index is looked up, not written into the cases.
    const int fusion = int(QStyleFactory::keys().indexOf(QStringLiteral("Fusion")));
    ASSERT_GE(fusion, 0);
    struct Case {
        const char *name;
        int type;
        int file;
        const char *color;
        const char *size;
        const char *skin; // "" none
        const char *variant;
        // The source after start-up: an unknown source (7) or a negative one (-1) ends up as 2,
        // the no-skin source.
        int typeAfter;
        const char *window; // the palette's window colour when a skin acts
        // Set only for the case that deletes the folder after writing it, so start-up finds no
        // skins at all.
        bool removeFolder = false;
    } cases[] = {
        {"the stored variant", 0, 0, "Blue", "NormalSize", "Alpha", "BlueNormal", 0, "#102030"},
        {"another size of the same colours", 0, 0, "Blue", "LargeSize", "Alpha", "BlueLarge", 0, "#102031"},
        {"a missing style sheet and a bad colour leave the rest", 0, 0, "Silver", "NormalSize", "Alpha",
         "SilverNormal", 0, "#405060"},
        {"the second skin", 0, 1, "Green", "NormalSize", "Beta", "Only", 0, "#0a0b0c"},
        {"names of two different variants", 0, 0, "Silver", "LargeSize", "", "", 0, ""},
        {"names differ in letter case", 0, 0, "blue", "normalsize", "", "", 0, ""},
        {"a skin without variants", 0, 2, "Blue", "NormalSize", "", "", 0, ""},
        {"a position beyond the list", 0, 3, "Blue", "NormalSize", "", "", 0, ""},
        {"no position", 0, -1, "Blue", "NormalSize", "", "", 0, ""},
        {"no skin folder", 0, 0, "Blue", "NormalSize", "", "", 0, "", true},
        {"no skin", 2, 0, "Blue", "NormalSize", "", "", 2, ""},
        {"an unknown source", 7, 0, "Blue", "NormalSize", "", "", 2, ""},
        {"a negative source", -1, 0, "Blue", "NormalSize", "", "", 2, ""},
        {"a Qt style with the program's colours", 1, fusion, "Blue", "NormalSize", "Fusion", "Blue-NormalSize", 1,
         "#dce7f5"},
        {"a Qt style, names it does not have", 1, fusion, "Blue", "Huge", "", "", 1, ""},
    };
    mdlSkin::SkinFramework &fw = mdlSkin::SkinFramework::instance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Rewritten in each case because the no-folder case deletes it.
        skinWriteFolder(skins);
        // A skin in effect before: a start-up that finds nothing must not keep it.
        ASSERT_TRUE(fw.LoadSkin(skins + QStringLiteral("/Alpha"), QStringLiteral("BlueLarge")));
        if (c.removeFolder)
            QDir(skins).removeRecursively();
        // The globals are set directly, as LoadSysSetting would leave them, and start-up reads
        // only these.
        gSkinType = c.type;
        gSkinFile = c.file;
        gSkinColor = QString::fromLatin1(c.color);
        gSkinFontSize = QString::fromLatin1(c.size);
        mdlSkin::LoadSkin(&env.main());
        EXPECT_EQ(gSkinType, c.typeAfter);
        // The metrics bit is set after every start-up, whether or not a skin was found.
        EXPECT_EQ(fw.ApplyOptions() & mdlSkin::kApplyMetrics, mdlSkin::kApplyMetrics);
        const QString skin = QString::fromLatin1(c.skin);
        EXPECT_EQ(fw.HasSkin(), !skin.isEmpty());
        // LoadedPath's last part is the skin's folder or style name: ".../Skin/Alpha" gives
        // "Alpha", a Qt style gives "Fusion", and no skin gives an empty name.
        EXPECT_EQ(QFileInfo(fw.LoadedPath()).fileName(), skin);
        EXPECT_EQ(fw.LoadedIniFile(), QString::fromLatin1(c.variant));
        if (skin.isEmpty()) {
            // With no skin, palette, font, sheet and style all equal the snapshot, so the
            // BlueLarge loaded before this case was undone, not kept.
            EXPECT_EQ(QApplication::palette().color(QPalette::Window), ownPalette.color(QPalette::Window));
            EXPECT_EQ(QApplication::font(), ownFont);
            EXPECT_EQ(qApp->styleSheet(), QString());
            EXPECT_EQ(QApplication::style()->name(), ownStyle);
        } else {
            EXPECT_EQ(QApplication::palette().color(QPalette::Window).name(), QString::fromLatin1(c.window));
        }
    }
}

TEST_F(Skins, OnlyThePartsTheApplyOptionsNameAct)
{
    struct Case {
        const char *name;
        int flags;
        bool font;
        bool sheet;
        bool colors;
    } cases[] = {
        {"all three", 7, true, true, true},
        {"none", 0, false, false, false},
        {"metrics", mdlSkin::kApplyMetrics, true, false, false},
        {"frame", mdlSkin::kApplyFrameSkin, false, true, false},
        {"colours", mdlSkin::kApplyColors, false, false, true},
        {"unknown bits are dropped", 8 | mdlSkin::kApplyColors, false, false, true},
    };
    mdlSkin::SkinFramework &fw = mdlSkin::SkinFramework::instance();
    // BlueLarge is used because its 14-point font, its sheet and its window #102031 are what the
    // three checks look for.
    ASSERT_TRUE(fw.LoadSkin(skins + QStringLiteral("/Alpha"), QStringLiteral("BlueLarge")));
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Setting the options re-applies the loaded skin at once; no reload is needed.
        fw.SetApplyOptions(c.flags);
        // Bits above the three are masked off. For example, 8|4 = 12 is kept as 12 & 7 = 4,
        // colours only.
        EXPECT_EQ(fw.ApplyOptions(), c.flags & 7);
        EXPECT_EQ(QApplication::font().pointSize() == 14, c.font);
        EXPECT_EQ(qApp->styleSheet() == kSkinSheetAlpha, c.sheet);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).name() == QStringLiteral("#102031"), c.colors);
    }
    // Removing the skin brings back the application's own look whatever the options.
    fw.SetApplyOptions(7);
    // An empty path and variant remove the skin and count as success, even with all three options
    // on.
    ASSERT_TRUE(fw.LoadSkin(QString(), QString()));
    EXPECT_EQ(QApplication::font(), ownFont);
    EXPECT_EQ(qApp->styleSheet(), QString());
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), ownPalette.color(QPalette::Window));
    // A variant that is not there is no skin either.
    EXPECT_FALSE(fw.LoadSkin(skins + QStringLiteral("/Alpha"), QStringLiteral("NoSuchVariant")));
    EXPECT_FALSE(fw.HasSkin());
}

TEST_F(Skins, ThemesActOnTheMainWindowAndItsCheckMarksAtOnce)
{
    frmMain &w = env.main();
    // The theme in effect when the window opens. The colour buttons bring the command bar back to
    // this theme (bar theme 2) while gVisualTheme keeps the last theme clicked (4).
    gVisualTheme = 2;
    frmOption *f = openOptions();
    ASSERT_NE(f, nullptr);
    struct Case {
        const char *name;
        QRadioButton *button;
        int visualTheme; // after the click
        int barTheme;
        int colorTheme;
        // Mapping: flat 1 → 1058, gradient 2 → 1060, classic 0 → 1061, system's own 3 → 1062. Soft
        // (4) has no menu item, so nothing is checked.
        int checkedItem; // of 1058, 1060, 1061, 1062 (0 none)
    } cases[] = {
        {"classic", f->optCommandBarTheme[0], 0, 0, 6, 1061},
        {"flat", f->optCommandBarTheme[1], 1, 1, 6, 1058},
        {"gradient", f->optCommandBarTheme[2], 2, 2, 6, 1060},
        {"the system's own", f->optCommandBarTheme[3], 3, 3, 6, 1062},
        {"soft", f->optCommandBarTheme[4], 4, 4, 6, 0},
        {"olive keeps the stored theme", f->optOlive, 4, 2, 2, 0},
        {"blue", f->optBlue, 4, 2, 1, 0},
        {"silver", f->optMetallic, 4, 2, 3, 0},
    };
    // The style sheets seen. Each of the eight cases must add a new one.
    QSet<QString> looks;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.button->click();
        EXPECT_EQ(gVisualTheme, c.visualTheme);
        EXPECT_EQ(mdlSkin::CommandBarTheme(), c.barTheme);
        EXPECT_EQ(mdlSkin::ColorSystemTheme(), c.colorTheme);
        EXPECT_EQ(w.styleSheet(), mdlSkin::ThemeStyleSheet(c.barTheme, c.colorTheme));
        // Only the system's own theme (3) leaves the main window without a style sheet.
        EXPECT_EQ(w.styleSheet().isEmpty(), c.barTheme == 3);
        looks.insert(w.styleSheet());
        // The main window's theme items follow, and the checked one carries the theme's caption.
        lwshell::CommandBarState state;
        // The check state of the theme items is derived from gVisualTheme alone, so updating the
        // global is enough to move the check mark.
        state.visualTheme = gVisualTheme;
        for (int id : {1058, 1060, 1061, 1062})
            EXPECT_EQ(lwshell::updateRule(id, state).checked, id == c.checkedItem) << id;
        if (c.checkedItem) {
            EXPECT_EQ(lwshell::findCommand(c.checkedItem)->caption, mdlSkin::ThemeCaption(c.visualTheme));
        }
        // The captions are the program's own words.
        EXPECT_FALSE(c.button->text().contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
            << skinS(c.button->text());
    }
    EXPECT_EQ(looks.size(), int(std::size(cases))) << "every choice looks different";
    for (int id : {1058, 1060, 1061, 1062})
        EXPECT_FALSE(lwshell::findCommand(id)->caption.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))));
    // Out of range: nothing changes.
    const QString before = w.styleSheet();
    // Themes run 0..4. Both 5 and -1 are refused with false, and ApplyTheme(7) is ignored, so the
    // sheet stays as it was.
    EXPECT_FALSE(mdlSkin::SetCommandBarTheme(&w, 5));
    EXPECT_FALSE(mdlSkin::SetCommandBarTheme(&w, -1));
    f->ApplyTheme(7);
    EXPECT_EQ(w.styleSheet(), before);
}

TEST_F(Skins, TheApplyCheckBoxesActAtOnce)
{
    // Own skin 0 with Blue/LargeSize, so the recreated main window starts with Alpha's BlueLarge,
    // whose font and colours the checks look for.
    store({{"SkinType", QStringLiteral("0")}, {"SkinFile", QStringLiteral("0")}, {"SkinColor", QStringLiteral("Blue")},
           {"SkinFontSize", QStringLiteral("LargeSize")}});
    env.recreateMain();
    mdlSkin::SkinFramework &fw = mdlSkin::SkinFramework::instance();
    ASSERT_EQ(fw.LoadedIniFile(), QStringLiteral("BlueLarge"));
    frmOption *f = openOptions();
    ASSERT_NE(f, nullptr);
    struct Case {
        const char *name;
        QCheckBox *box;
        bool checked;
        int flags;
    } cases[] = {
        {"colours off", f->chkApplyColors, false, 3},
        {"metrics off", f->chkApplyMetrics, false, 2},
        {"frame off", f->chkApplyFrameSkin, false, 0},
        {"metrics on", f->chkApplyMetrics, true, 1},
        {"colours on", f->chkApplyColors, true, 5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        c.box->click();
        ASSERT_EQ(c.box->isChecked(), c.checked);
        EXPECT_EQ(fw.ApplyOptions(), c.flags);
        EXPECT_EQ(f->cboFontSize->isEnabled(), (c.flags & 1) != 0);
        EXPECT_EQ(QApplication::font().pointSize() == 14, (c.flags & 1) != 0);
        EXPECT_EQ(QApplication::palette().color(QPalette::Window).name() == QStringLiteral("#102031"), (c.flags & 4) != 0);
    }
}

TEST_F(Skins, TheOptionsWindowSavesReadsBackAndTheNextStartLooksTheSame)
{
    const int fusion = int(QStyleFactory::keys().indexOf(QStringLiteral("Fusion")));
    struct Case {
        const char *name;
        int source; // 0 own, 1 Qt styles, 2 none
        int row;
        const char *color;
        const char *size;
        // A theme button clicked in the window. With -1, the olive button is clicked instead, and
        // the theme stored is the one in effect at opening (3).
        int theme;  // 0..4, or -1: the olive colour button instead
        bool saveToolBar;
        const char *programFont;
        // stored
        int skinFile;
        const char *storedTheme;
        const char *loaded; // variant in effect, "" none
    } cases[] = {
        {"own skin, flat theme", 0, 0, "Silver", "NormalSize", 1, true, "LargeSize", 0, "1", "SilverNormal"},
        {"own skin, names no variant combines", 0, 0, "Silver", "LargeSize", 4, false, "MiddleSize", 0, "4", ""},
        {"second own skin", 0, 1, "Green", "NormalSize", 0, false, "NormalSize", 1, "0", "Only"},
        {"a Qt style", 1, fusion, "Silver", "LargeSize", 2, false, "NormalSize", fusion, "2", "Silver-LargeSize"},
        {"a colour instead of a theme keeps the stored theme", 0, 0, "Blue", "NormalSize", -1, false, "NormalSize", 0,
         "3", "BlueNormal"},
        {"no skin", 2, -1, "", "", 3, true, "LargeSize", -1, "3", ""},
    };
    mdlSkin::SkinFramework &fw = mdlSkin::SkinFramework::instance();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from no skin, theme 3 and no tool-bar saving, so the window opens with
        // theme 3 checked and the case's own choices are what gets saved.
        store({{"SkinType", QStringLiteral("2")}, {"SkinFile", QStringLiteral("-1")}, {"VisualTheme", QStringLiteral("3")},
               {"SkinSaveToolBar", QStringLiteral("0")}});
        env.recreateMain();
        frmOption *f = openOptions();
        ASSERT_NE(f, nullptr);
        ASSERT_TRUE(f->optCommandBarTheme[3]->isChecked());
        // The source buttons, in the order of the stored SkinType values 0, 1 and 2.
        QRadioButton *source = c.source == 0 ? f->optLocalSkins : c.source == 1 ? f->optSystemSkins : f->optSkinType;
        source->click();
        // A row of -1 leaves the list alone, as the no-skin case needs.
        if (c.row >= 0)
            f->lstSkins->setCurrentRow(c.row);
        if (*c.color)
            selectName(f->cboColorScheme, QString::fromLatin1(c.color));
        if (*c.size)
            selectName(f->cboFontSize, QString::fromLatin1(c.size));
        if (c.theme >= 0)
            f->optCommandBarTheme[c.theme]->click();
        else
            f->optOlive->click();
        // setChecked emits no click, so it changes only what is saved, not the look at once.
        f->chkSaveToolBar->setChecked(c.saveToolBar);
        selectName(f->cmbFontSize, QString::fromLatin1(c.programFont));
        f->cmdOK->click();
        // Flushes deferred deletions so that the closed window is really gone before Instance() is
        // checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmOption::Instance(), nullptr) << "closed by 确  定";

        EXPECT_EQ(stored("SkinType"), QString::number(c.source));
        EXPECT_EQ(stored("SkinFile"), QString::number(c.skinFile));
        // An empty choice is stored as an empty text, which the store reads as missing.
        const QString noText = QStringLiteral("<none>");
        EXPECT_EQ(stored("SkinColor"), *c.color ? QString::fromLatin1(c.color) : noText);
        EXPECT_EQ(stored("SkinFontSize"), *c.size ? QString::fromLatin1(c.size) : noText);
        EXPECT_EQ(stored("SysFontSize"), QString::fromLatin1(c.programFont));
        EXPECT_EQ(stored("SkinSaveToolBar"), c.saveToolBar ? QStringLiteral("1") : QStringLiteral("0"));
        EXPECT_EQ(stored("VisualTheme"), QString::fromLatin1(c.storedTheme));
        // Saved as "1" in every case here.
        EXPECT_EQ(stored("SkinOption1"), QStringLiteral("1"));
        // Read back into the program-wide values.
        EXPECT_EQ(gSkinType, c.source);
        EXPECT_EQ(gSkinFile, c.skinFile);
        // An empty colour reads back as the default "Blue", not as an empty text.
        EXPECT_EQ(gSkinColor, *c.color ? QString::fromLatin1(c.color) : QStringLiteral("Blue"));
        EXPECT_EQ(gSysFontSize, QString::fromLatin1(c.programFont));
        EXPECT_EQ(gSkinSaveToolBar, c.saveToolBar ? 1 : 0);
        EXPECT_EQ(QString::number(gVisualTheme), QString::fromLatin1(c.storedTheme));
        EXPECT_EQ(fw.LoadedIniFile(), QString::fromLatin1(c.loaded));

        // The next start: the same skin and the stored theme.
        mdlSkin::ResetForTests();
        env.recreateMain();
        EXPECT_EQ(fw.LoadedIniFile(), QString::fromLatin1(c.loaded));
        // At start-up the stored theme is applied with the neutral colour scheme, not the colour
        // chosen in the window.
        EXPECT_EQ(env.main().styleSheet(), mdlSkin::ThemeStyleSheet(gVisualTheme, mdlSkin::kColorNeutral));
        // The window opened again shows what was saved.
        f = openOptions();
        ASSERT_NE(f, nullptr);
        // The row is the stored SkinFile, which is -1 when no skin was chosen.
        EXPECT_EQ(f->lstSkins->currentRow(), c.skinFile);
        if (c.skinFile >= 0) {
            EXPECT_EQ(f->cboColorScheme->currentData().toString(), QString::fromLatin1(c.color));
            EXPECT_EQ(f->cboFontSize->currentData().toString(), QString::fromLatin1(c.size));
        }
        EXPECT_EQ(f->cmbFontSize->currentData().toString(), QString::fromLatin1(c.programFont));
        // gVisualTheme is 0..4 in every case here, so the index stays inside optCommandBarTheme.
        EXPECT_TRUE(f->optCommandBarTheme[gVisualTheme]->isChecked());
        EXPECT_EQ(f->chkSaveToolBar->isChecked(), c.saveToolBar);
        f->cmdCancel->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(frmOption::Instance(), nullptr);
    }
}

TEST_F(Skins, BadStoredSettingsOpenTheWindowAndCancelLosesNothing)
{
    struct Case {
        const char *name;
        const char *type;
        const char *file;
        const char *color;
        const char *size;
        const char *programFont;
        const char *theme;
        // what the window shows
        const char *source; // object name of the checked source button
        int row;
        const char *shownColor;
        const char *shownSize;
        const char *shownFont;
        int checkedTheme; // -1 none
    } cases[] = {
        {"a theme beyond the five", "0", "0", "Blue", "NormalSize", "NormalSize", "9", "optLocalSkins", 0, "Blue",
         "NormalSize", "NormalSize", -1},
        {"a negative theme", "0", "0", "Blue", "NormalSize", "NormalSize", "-1", "optLocalSkins", 0, "Blue",
         "NormalSize", "NormalSize", -1},
        {"a skin position beyond the list", "0", "9", "Blue", "NormalSize", "NormalSize", "2", "optLocalSkins", -1, "",
         "", "NormalSize", 2},
        {"no skin position", "0", "-1", "Blue", "NormalSize", "NormalSize", "2", "optLocalSkins", -1, "", "",
         "NormalSize", 2},
        {"an unknown source", "5", "0", "Blue", "NormalSize", "NormalSize", "2", "optSkinType", -1, "", "",
         "NormalSize", 2},
        {"names no variant has: the first shown", "0", "0", "Purple", "Tiny", "NormalSize", "2", "optLocalSkins", 0,
         "Blue", "NormalSize", "NormalSize", 2},
        {"the stored variant shown", "0", "0", "Silver", "NormalSize", "MiddleSize", "1", "optLocalSkins", 0, "Silver",
         "NormalSize", "MiddleSize", 1},
        {"an unknown program font size", "0", "0", "Blue", "NormalSize", "Huge", "2", "optLocalSkins", 0, "Blue",
         "NormalSize", "NormalSize", 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QPair<const char *, QString>> values = {
            {"SkinType", QString::fromLatin1(c.type)},        {"SkinFile", QString::fromLatin1(c.file)},
            {"SkinColor", QString::fromLatin1(c.color)},      {"SkinFontSize", QString::fromLatin1(c.size)},
            {"SysFontSize", QString::fromLatin1(c.programFont)}, {"VisualTheme", QString::fromLatin1(c.theme)}};
        store(values);
        env.recreateMain();
        frmOption *f = openOptions();
        ASSERT_NE(f, nullptr);
        // The source button is found by its object name, which the case names.
        EXPECT_TRUE(f->findChild<QRadioButton *>(QString::fromLatin1(c.source))->isChecked());
        EXPECT_EQ(f->lstSkins->currentRow(), c.row);
        EXPECT_EQ(f->cboColorScheme->currentData().toString(), QString::fromLatin1(c.shownColor));
        EXPECT_EQ(f->cboFontSize->currentData().toString(), QString::fromLatin1(c.shownSize));
        EXPECT_EQ(f->cmbFontSize->currentData().toString(), QString::fromLatin1(c.shownFont));
        for (int i = 0; i < mdlSkin::kThemeCount; ++i)
            EXPECT_EQ(f->optCommandBarTheme[i]->isChecked(), i == c.checkedTheme) << i;
        f->cmdCancel->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Cancel writes nothing back: even the bad values remain exactly as stored.
        for (const auto &[name, value] : values)
            EXPECT_EQ(stored(name), value) << name;
    }
}

// The options window speaks Chinese: its check boxes, buttons and labels, and the entries of its lists,
// behind which the names the settings and the skin descriptions use stay; a name of a skin author's own
// shows as written.
TEST_F(Skins, TheOptionsWindowShowsChineseCaptionsOverTheStoredNames)
{
    // Silver and MiddleSize are stored so that the shown current entries can be checked under
    // their captions.
    store({{"SkinType", QStringLiteral("0")}, {"SkinFile", QStringLiteral("0")}, {"SkinColor", QStringLiteral("Silver")},
           {"SkinFontSize", QStringLiteral("NormalSize")}, {"SysFontSize", QStringLiteral("MiddleSize")}});
    env.recreateMain();
    frmOption *f = openOptions();
    ASSERT_NE(f, nullptr);
    struct Case {
        QComboBox *list;
        const char *name;
        const char *caption;
    } cases[] = {
        {f->cboColorScheme, "Blue", "蓝色"},      {f->cboColorScheme, "Silver", "银灰色"},
        {f->cboFontSize, "NormalSize", "标准字号"}, {f->cboFontSize, "LargeSize", "大号字"},
        {f->cmbFontSize, "NormalSize", "标准字号"}, {f->cmbFontSize, "MiddleSize", "中号字"},
        {f->cmbFontSize, "LargeSize", "大号字"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Entries are found by the stored name kept as item data. The text shown is the caption.
        const int index = c.list->findData(QString::fromLatin1(c.name));
        ASSERT_GE(index, 0);
        EXPECT_EQ(c.list->itemText(index), QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(f->cboColorScheme->currentText(), QStringLiteral("银灰色")) << "the stored variant, under its caption";
    EXPECT_EQ(f->cmbFontSize->currentText(), QStringLiteral("中号字"));
    // A name with no caption of the program's is shown as written, both for schemes ("Purple") and
    // for sizes ("Tiny").
    EXPECT_EQ(mdlSkin::SchemeCaption(QStringLiteral("Green")), QStringLiteral("绿色"));
    EXPECT_EQ(mdlSkin::SchemeCaption(QStringLiteral("Purple")), QStringLiteral("Purple"));
    EXPECT_EQ(mdlSkin::FontSizeCaption(QStringLiteral("Tiny")), QStringLiteral("Tiny"));

    // Two or more Latin letters in a row count as an English word, so a single mnemonic letter
    // such as the "Y" of "(Y)" passes.
    const QRegularExpression englishWord(QStringLiteral("[A-Za-z]{2,}"));
    QStringList english;
    for (const QAbstractButton *b : f->findChildren<QAbstractButton *>())
        if (englishWord.match(b->text()).hasMatch())
            english << b->text();
    for (const QLabel *l : f->findChildren<QLabel *>())
        if (englishWord.match(l->text()).hasMatch())
            english << l->text();
    for (const QGroupBox *g : f->findChildren<QGroupBox *>())
        if (englishWord.match(g->title()).hasMatch())
            english << g->title();
    EXPECT_TRUE(english.isEmpty()) << skinS(english.join(QStringLiteral(" | ")));
    // The Qt styles come under captions too.
    f->optSystemSkins->click();
    ASSERT_GT(f->lstSkins->count(), 0);
    const QRegularExpression chinese(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    for (int i = 0; i < f->lstSkins->count(); ++i)
        EXPECT_TRUE(chinese.match(f->lstSkins->item(i)->text()).hasMatch()) << skinS(f->lstSkins->item(i)->text());
    f->cmdCancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The skins the build puts beside the program: the one a new user starts with is there, and every
// variant reads whole (style sheet and colours).
TEST_F(Skins, TheShippedSkinsHoldTheDefaultVariantAndReadWhole)
{
    // Removes the test skins so that only the folder read here is in play.
    ASSERT_TRUE(QDir(skins).removeRecursively());
    ASSERT_TRUE(QFile::exists(lwtest::sourceDir() + QStringLiteral("/data/skin")));
    const QList<mdlSkin::SkinDescription> shipped =
        mdlSkin::EnumerateSkinDirectory(lwtest::sourceDir() + QStringLiteral("/data/skin"));
    ASSERT_GE(shipped.size(), 2);
    // Writes nothing and only reloads, so the globals hold what the store gives for this account
    // before anything is saved.
    store({});
    ASSERT_LT(gSkinFile, shipped.size());
    EXPECT_EQ(gSkinType, mdlSkin::kSkinLocal);
    // The default position is inside the shipped list, is an own skin, and its scheme and size
    // name exactly one variant.
    EXPECT_EQ(mdlSkin::MatchingVariants(shipped.at(gSkinFile), gSkinColor, gSkinFontSize).size(), 1);
    // Reading the shipped skins must add no log lines, so any warning while reading shows up as a
    // failure with the new lines printed.
    const int logBefore = int(env.account().logLines().size());
    for (const mdlSkin::SkinDescription &d : shipped) {
        EXPECT_FALSE(d.variants.isEmpty()) << skinS(d.path);
        for (const mdlSkin::SkinVariant &v : d.variants) {
            SCOPED_TRACE(skinS(d.path + QLatin1Char(' ') + v.iniFile));
            mdlSkin::SkinLook look;
            ASSERT_TRUE(mdlSkin::ReadSkinLook(d.path, v.iniFile, look));
            EXPECT_FALSE(look.styleSheet.isEmpty());
            // At least eight colours, a style sheet and a positive font size per variant: every
            // part of the look is read.
            EXPECT_GE(look.colors.size(), 8);
            EXPECT_GT(look.fontPointSize, 0);
        }
    }
    EXPECT_EQ(env.account().logLines().size(), logBefore) << skinS(env.account().logLines().join(QLatin1Char('\n')));
}

} // namespace

// 1093 shows the one options window, modeless, owned by the main window; an open record browser still
// gets the id; the window goes when it is closed.
TEST(SkinOptionsWindow, TheCommandShowsOneModelessWindowAndPassesTheIdOn)
{
    lwtest::AllowQtWarnings offscreen; // the offscreen platform can neither raise nor size windows
    lwtest::ShellEnv env;
    env.login(2, QStringLiteral("Admin"));
    frmMain &w = env.main();
    // The fake record browser records the command ids it receives.
    lwtest::FakeDoc *doc = env.openDoc();
    w.ExecuteCommand(1093);
    // The QPointer becomes null once the window is deleted, which the close check relies on.
    QPointer<frmOption> first = frmOption::Instance();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());
    EXPECT_EQ(first->parentWidget(), &w);
    EXPECT_EQ(first->windowTitle(), QStringLiteral("界面方案"));
    // The command is passed on to the open document as well as showing the window.
    EXPECT_TRUE(doc->received.contains(1093));
    w.ExecuteCommand(1093);
    EXPECT_EQ(frmOption::Instance(), first.data()) << "the open window is shown again, not a second one";
    first->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull());
    EXPECT_EQ(frmOption::Instance(), nullptr);
    // The test runs without the fixture, so the skin module is reset here by hand.
    mdlSkin::ResetForTests();
}
