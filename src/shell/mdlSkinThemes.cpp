// The menu and tool-bar themes of the main window, and the options window on its command.
#include "shell/mdlSkin.h"

#include "core/Registry.h"
#include "core/mdlSettings.h"
#include "shell/frmMain.h"
#include "shell/frmOption.h"

#include <QMainWindow>

namespace mdlSkin {

namespace {

// -1 means no theme has been set; CommandBarTheme returns it unchanged until SetCommandBarTheme
// succeeds, and ResetForTests puts it back.
int gThemeBarTheme = -1; // none set yet: the window's own look
// With the neutral default, the gradient theme uses its neutral colours until SetColorSystemTheme
// picks 1, 2 or 3; the classic, flat and soft themes ignore this value.
int gThemeColorTheme = kColorNeutral;

// The colours of one look of the bars and menus.
struct ThemeColors {
    // The fields run in the order of the %1 to %9 placeholders of themeSheet: barTop %1, barBottom
    // %2, menuBack %3, border %4, hot %5, hotBorder %6, hotText %7, pressed %8, text %9.
    const char *barTop;
    const char *barBottom;
    const char *menuBack;
    const char *border;
    const char *hot;
    const char *hotBorder;
    const char *hotText;
    const char *pressed;
    const char *text;
};

// Equal top and bottom colours make the bars' gradient a flat fill, so the classic and flat looks
// reuse the same sheet template as the gradient ones.
constexpr ThemeColors kThemeClassic = {"#d4d0c8", "#d4d0c8", "#d4d0c8", "#808080", "#0a246a",
                                       "#0a246a", "#ffffff", "#b9b5ad", "#000000"};
constexpr ThemeColors kThemeFlat = {"#f0eee8", "#f0eee8", "#fbfaf7", "#8a867a", "#c1d2ee",
                                    "#316ac5", "#000000", "#98b5e2", "#000000"};
constexpr ThemeColors kThemeGradientNeutral = {"#fafafa", "#d9dde3", "#fbfbfc", "#a0a6b0", "#ffe7a2",
                                               "#c2a25a", "#000000", "#ffc86b", "#1e1e1e"};
constexpr ThemeColors kThemeGradientBlue = {"#e3effe", "#9ebfee", "#f6f6f6", "#6a8ccb", "#ffeec2",
                                            "#000080", "#000000", "#fec880", "#000000"};
constexpr ThemeColors kThemeGradientOlive = {"#f4f7de", "#b7c691", "#f4f4ee", "#76805b", "#ffeec2",
                                             "#3f5d38", "#000000", "#fec880", "#000000"};
constexpr ThemeColors kThemeGradientSilver = {"#f3f3f7", "#c1c1d3", "#fcfcfc", "#7c7c94", "#ffeec2",
                                              "#4b4b6f", "#000000", "#fec880", "#000000"};
constexpr ThemeColors kThemeSoft = {"#f7f6f3", "#e5e1d8", "#fcfcf9", "#a7a390", "#c1d2ee",
                                    "#316ac5", "#000000", "#98b5e2", "#000000"};

// Builds one complete sheet for the menu bar, menus and tool bars from a colour table; the table's
// values fill the nine placeholders.
QString themeSheet(const ThemeColors &c)
{
    QString s = QStringLiteral(
        "QMenuBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2); color: %9;"
        " border-bottom: 1px solid %4; }\n"
        "QMenuBar::item { background: transparent; padding: 3px 8px; }\n"
        "QMenuBar::item:selected { background: %5; color: %7; border: 1px solid %6; }\n"
        "QMenu { background: %3; color: %9; border: 1px solid %4; }\n"
        "QMenu::item { padding: 4px 24px 4px 28px; border: 1px solid transparent; }\n"
        "QMenu::item:selected { background: %5; color: %7; border: 1px solid %6; }\n"
        "QMenu::item:disabled { color: #9a9a9a; }\n"
        "QMenu::separator { height: 1px; background: %4; margin: 3px 6px 3px 28px; }\n"
        "QToolBar { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
        " border: 1px solid %4; spacing: 2px; }\n"
        "QToolBar QToolButton { background: transparent; border: 1px solid transparent; padding: 2px; color: %9; }\n"
        "QToolBar QToolButton:hover { background: %5; color: %7; border: 1px solid %6; }\n"
        "QToolBar QToolButton:pressed, QToolBar QToolButton:checked { background: %8; border: 1px solid %6; }\n"
        // A button with a drop-down part keeps room for its arrow; without these rules the part is drawn as a
        // black block under the style sheet.
        "QToolBar QToolButton[popupMode=\"1\"] { padding-right: 14px; }\n"
        "QToolBar QToolButton::menu-button { border: none; background: transparent; width: 12px; }\n");
    // A single multi-argument arg call replaces %1 to %9 in one pass, so %1 and %2 each feed both
    // the menu bar's and the tool bars' gradients.
    return s.arg(QLatin1String(c.barTop), QLatin1String(c.barBottom), QLatin1String(c.menuBack),
                 QLatin1String(c.border), QLatin1String(c.hot), QLatin1String(c.hotBorder),
                 QLatin1String(c.hotText), QLatin1String(c.pressed), QLatin1String(c.text));
}

} // namespace

// Captions exist only for the five themes 0 to 4, and anything else gives an empty text.
QString ThemeCaption(int theme)
{
    switch (theme) {
    case 0:
        return QStringLiteral("经典样式");
    case 1:
        return QStringLiteral("平面样式");
    case 2:
        return QStringLiteral("渐变样式");
    case 3:
        return QStringLiteral("系统样式");
    case 4:
        return QStringLiteral("柔和样式");
    default:
        return {};
    }
}

// Only the gradient theme's colours 1 to 3 have captions; the neutral colour theme 6 gives an
// empty text, like any other value.
QString ColorCaption(int color)
{
    switch (color) {
    case kColorBlue:
        return QStringLiteral("蓝色");
    case kColorOlive:
        return QStringLiteral("橄榄绿");
    case kColorSilver:
        return QStringLiteral("银灰色");
    default:
        return {};
    }
}

// Only the gradient theme looks at the colour theme. For example, (2, 2) gives the olive sheet,
// while (2, 6) or an unlisted (2, 5) both give the neutral one. Theme 3 and any value out of range
// give an empty sheet.
QString ThemeStyleSheet(int theme, int colorTheme)
{
    switch (theme) {
    case 0:
        return themeSheet(kThemeClassic);
    case 1:
        return themeSheet(kThemeFlat);
    case kThemeGradient:
        switch (colorTheme) {
        case kColorBlue:
            return themeSheet(kThemeGradientBlue);
        case kColorOlive:
            return themeSheet(kThemeGradientOlive);
        case kColorSilver:
            return themeSheet(kThemeGradientSilver);
        default:
            return themeSheet(kThemeGradientNeutral);
        }
    case 4:
        return themeSheet(kThemeSoft);
    default:
        return {}; // the system's own look
    }
}

int CommandBarTheme()
{
    return gThemeBarTheme;
}

int ColorSystemTheme()
{
    return gThemeColorTheme;
}

void SetColorSystemTheme(int colorTheme)
{
    gThemeColorTheme = colorTheme;
}

// The colour theme is read at this call, so SetColorSystemTheme must come first to change the
// sheet. A null window still records the theme.
bool SetCommandBarTheme(QMainWindow *window, int theme)
{
    if (theme < 0 || theme >= kThemeCount)
        return false;
    gThemeBarTheme = theme;
    // setStyleSheet replaces the window's whole sheet. The system theme 3 sets an empty one, which
    // clears the previous theme's rules.
    if (window)
        window->setStyleSheet(ThemeStyleSheet(theme, gThemeColorTheme));
    return true;
}

// Resets both theme globals and the skin framework's singleton together, so tests start with no
// theme and no skin.
void ResetForTests()
{
    gThemeBarTheme = -1;
    gThemeColorTheme = kColorNeutral;
    SkinFramework::instance().ResetForTests();
}

void registerSkins(lwcore::Registry &registry)
{
    // The options window is modeless; an open record browser still gets the id.
    registry.addCommand(1093, [](const lwcore::CommandRequest &) {
        // Opens the options window with the main window as its parent.
        frmOption::ShowOption(frmMain::instance());
        return false;
    });
}

} // namespace mdlSkin
