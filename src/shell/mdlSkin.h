#pragma once
// Skins and menu/tool-bar themes of the program.
//
// A skin is a look of every window: a base Qt style, a palette (the colours), a style sheet (the frame
// part) and a font size (the metrics). Skins come from one of three sources, the setting SkinType:
//   0  the program's own skins: one folder per skin in "Skin" beside the executable, each with a
//      description file "skin.ini" that names the skin and lists its variants (section [Skin]: Name,
//      Style, Variants = the variant sections separated by commas; one section per variant with
//      ColorScheme, FontSize, FontPointSize, StyleSheet = a file of the skin's folder, and one key per
//      palette colour role: Window, WindowText, Base, AlternateBase, Button, ButtonText, Text,
//      Highlight, HighlightedText, ToolTipBase, ToolTipText, PlaceholderText, Link, BrightText, Light,
//      Midlight, Mid, Dark, Shadow);
//   1  the styles Qt offers on this machine, each with the program's colour schemes as variants;
//   2  no skin.
// A variant is chosen by its colour-scheme name and its font-size name. Which parts of a loaded skin
// act is decided by the apply options: 1 metrics (font size), 2 frame (style sheet), 4 colours (palette).
// A skin acts on the whole application (Qt styles are application-wide); removing it brings back the
// style, palette, font and style sheet the application had before the first skin.
//
// The five themes of the menu bar, tool bars and menus (0 classic, 1 flat, 2 gradient, 3 the system's
// own, 4 soft) are style sheets set on the main window; the gradient theme comes in the colours 1 blue,
// 2 olive and 3 silver, and in its own neutral colours under the colour theme 6.
//
// Threading: user-interface thread only.
// Errors: nothing throws to the caller. A skin folder that is missing lists no skins; a folder without
// a description file is not a skin; a description that cannot be read gives a skin without variants;
// a variant whose style sheet is missing or whose colour cannot be read keeps the rest and writes the
// fault to the error log; a skin or variant that cannot be found leaves the program without a skin.
#include <QColor>
#include <QFont>
#include <QList>
#include <QPair>
#include <QPalette>
#include <QString>

class QMainWindow;
class QWidget;

namespace lwcore {
class Registry;
}

namespace mdlSkin {

// Apply-option bits.
enum ApplyOption : int {
    kApplyMetrics = 1,
    kApplyFrameSkin = 2,
    kApplyColors = 4,
};

// Sources of skins (the setting SkinType).
enum SkinSource : int {
    kSkinLocal = 0,
    kSkinSystem = 1,
    kSkinNone = 2,
};

// Command-bar colour themes: the gradient theme's colours, and the neutral colours of every theme.
enum ColorTheme : int {
    kColorBlue = 1,
    kColorOlive = 2,
    kColorSilver = 3,
    kColorNeutral = 6,
};

inline constexpr int kThemeCount = 5;
inline constexpr int kThemeGradient = 2;

struct SkinVariant {
    QString colorScheme; // e.g. "Blue"
    QString fontSize;    // e.g. "NormalSize"
    QString iniFile;     // the variant's name inside its skin (the section of the description)
};

struct SkinDescription {
    QString name;                // display name
    QString path;                // the skin's folder (own skins) or the Qt style's key (system skins)
    QList<SkinVariant> variants; // in the order of the description
};

// The parts of a variant that act when the skin is loaded.
struct SkinLook {
    QString style;        // Qt style key ("" keeps the application's own)
    int fontPointSize = 0; // 0 keeps the application's own
    QString styleSheet;   // frame part
    QList<QPair<QPalette::ColorRole, QColor>> colors;
};

// The program's skin folder: "Skin" beside the executable.
QString SkinFolder();

// The skins of a source, in a fixed order (own skins by folder name, Qt styles as Qt lists them); an
// unknown source, or a missing folder, lists none. Own skins: every subfolder with a "skin.ini".
QList<SkinDescription> EnumerateSkins(int source);
// The skins of one folder of own skins (what EnumerateSkins(kSkinLocal) reads from SkinFolder()).
QList<SkinDescription> EnumerateSkinDirectory(const QString &folder);

// The variants of a skin that combine these two names, in order (empty when none does).
QList<SkinVariant> MatchingVariants(const SkinDescription &skin, const QString &colorScheme,
                                    const QString &fontSize);

// What a colour-scheme name or a font-size name (of a variant, and of the program font size) shows as in
// the options window; the settings keep the names. A name of a skin author's own shows as written.
QString SchemeCaption(const QString &colorScheme);
QString FontSizeCaption(const QString &fontSize);

// The look of one variant of a skin; false (and an empty look) when the skin or the variant is unknown.
bool ReadSkinLook(const QString &skinPath, const QString &iniFile, SkinLook &look);

// The skin framework of the program: which skin is loaded and which of its parts act.
class SkinFramework {
public:
    static SkinFramework &instance();

    // Loads a variant of a skin and puts it into effect; two empty texts remove the skin. False (and
    // no skin) when the variant cannot be loaded.
    bool LoadSkin(const QString &skinPath, const QString &iniFile);
    // The window the skin is applied to (the skin acts on the whole application; the window is kept
    // for its repaint).
    void ApplyWindow(QWidget *window);
    int ApplyOptions() const { return m_applyOptions; }
    void SetApplyOptions(int flags);

    bool HasSkin() const { return m_loaded; }
    QString LoadedPath() const { return m_loaded ? m_path : QString(); }
    QString LoadedIniFile() const { return m_loaded ? m_iniFile : QString(); }

    // No skin, default options; the application's look as it was.
    void ResetForTests();

private:
    SkinFramework() = default;
    void putIntoEffect();

    bool m_loaded = false;
    QString m_path;
    QString m_iniFile;
    SkinLook m_look;
    int m_applyOptions = kApplyFrameSkin | kApplyColors;
    bool m_saved = false; // the application's own look below
    QString m_savedStyle;
    QPalette m_savedPalette;
    QFont m_savedFont;
    QString m_savedStyleSheet;
};

// Puts the stored skin into effect on the form at start-up (called by the main window's load before
// its menus are built), by gSkinType, gSkinFile, gSkinColor and gSkinFontSize, and gives the main
// window the stored menu and tool-bar theme gVisualTheme. An unknown source sets gSkinType to 2.
void LoadSkin(QWidget *form);

// ---- menu and tool-bar themes ----------------------------------------------------------------------
// The caption of a theme (0 to 4) and of a colour of the gradient theme (1 to 3); "" for others.
QString ThemeCaption(int theme);
QString ColorCaption(int color);
// The style sheet of a theme in a colour theme; empty for the system's own theme and out of range.
QString ThemeStyleSheet(int theme, int colorTheme);
// The theme and colour theme in effect on the main window.
int CommandBarTheme();
int ColorSystemTheme();
// Sets the colour theme (1, 2, 3 or 6) that the next theme uses.
void SetColorSystemTheme(int colorTheme);
// Sets the theme of the window's menu bar, tool bars and menus in the current colour theme. A theme
// out of 0 to 4 changes nothing and returns false.
bool SetCommandBarTheme(QMainWindow *window, int theme);

// Registers the options window on its command.
void registerSkins(lwcore::Registry &registry);

// No skin, default apply options, no theme set.
void ResetForTests();

} // namespace mdlSkin
