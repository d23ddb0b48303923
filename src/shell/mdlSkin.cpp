/*
 * Finds skins and applies one to the whole application. A skin is either a folder under the
 * program's Skin folder, whose skin.ini lists the skin's style and variants, or a Qt style key
 * combined with three built-in colour schemes and three font sizes. ReadSkinLook turns a skin path
 * and one variant into a SkinLook: style, font point size, style sheet and palette colours. The
 * single SkinFramework holds the loaded look and applies it through QApplication; the first time a
 * skin loads, it saves the application's own style, palette, font and style sheet, so removing the
 * skin restores them. LoadSkin(QWidget*) picks the skin from the stored settings at start-up.
 */
#include "shell/mdlSkin.h"

#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "platform/os/IniProfile.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMainWindow>
#include <QMetaEnum>
#include <QStyle>
#include <QStyleFactory>

namespace mdlSkin {

namespace {

const QString kSkinDescriptionFile = QStringLiteral("skin.ini");
// Values of a description are read through a buffer this large; a longer value is cut.
constexpr int kSkinValueBytes = 1024;

void skinLog(const QString &procedure, const QString &context, const QString &description)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlSkin"), procedure, context, description);
}

QString skinValue(const QString &file, const QString &section, const QString &key)
{
    // Reads one value with an empty default, so callers cannot tell a missing key from an empty
    // value.
    return lw::IniProfile::readString(file, section, key, QString(), kSkinValueBytes).value;
}

// The colour schemes the program gives every Qt style: name and palette (an empty list keeps the
// style's own colours).
struct SkinScheme {
    const char *name;
    QList<QPair<QPalette::ColorRole, QColor>> colors;
};

// Built once on first use. "Standard" has no colours, so with it the only change to the style's
// standard palette is the disabled-text blending in putIntoEffect.
const QList<SkinScheme> &skinSchemes()
{
    static const QList<SkinScheme> schemes = {
        {"Blue",
         {{QPalette::Window, QColor(0xdc, 0xe7, 0xf5)}, {QPalette::WindowText, QColor(0x1b, 0x2a, 0x3d)},
          {QPalette::Base, Qt::white}, {QPalette::AlternateBase, QColor(0xee, 0xf3, 0xfb)},
          {QPalette::Button, QColor(0xd3, 0xe1, 0xf3)}, {QPalette::ButtonText, QColor(0x1b, 0x2a, 0x3d)},
          {QPalette::Highlight, QColor(0x3d, 0x7b, 0xd4)}, {QPalette::HighlightedText, Qt::white}}},
        {"Silver",
         {{QPalette::Window, QColor(0xe8, 0xe8, 0xec)}, {QPalette::WindowText, QColor(0x22, 0x22, 0x28)},
          {QPalette::Base, Qt::white}, {QPalette::AlternateBase, QColor(0xf2, 0xf2, 0xf5)},
          {QPalette::Button, QColor(0xdc, 0xdc, 0xe2)}, {QPalette::ButtonText, QColor(0x22, 0x22, 0x28)},
          {QPalette::Highlight, QColor(0x6e, 0x7b, 0x8f)}, {QPalette::HighlightedText, Qt::white}}},
        {"Standard", {}},
    };
    return schemes;
}

// The font sizes of the program (the names the program font size uses too) and their point sizes; 0
// keeps the application's own.
struct SkinFontSizeDef {
    const char *name;
    int points;
};

constexpr SkinFontSizeDef kSkinFontSizes[] = {{"NormalSize", 0}, {"MiddleSize", 11}, {"LargeSize", 13}};

// Example: "Silver" and "LargeSize" give "Silver-LargeSize", which is the variant name a system
// skin offers and the name readSystemSkinLook matches.
QString systemVariantName(const QString &scheme, const QString &size)
{
    return scheme + QLatin1Char('-') + size;
}

// Looks the name up among the QPalette::ColorRole enumerator names, which is case-sensitive. A
// value outside 0..NColorRoles-1 is refused, and role is written only on success.
bool skinRole(const QString &name, QPalette::ColorRole &role)
{
    bool ok = false;
    const int value = QMetaEnum::fromType<QPalette::ColorRole>().keyToValue(name.toLatin1().constData(), &ok);
    if (!ok || value < 0 || value >= QPalette::NColorRoles)
        return false;
    role = QPalette::ColorRole(value);
    return true;
}

// The palette roles a description may set.
const QStringList &skinRoleNames()
{
    static const QStringList names = {
        QStringLiteral("Window"), QStringLiteral("WindowText"), QStringLiteral("Base"),
        QStringLiteral("AlternateBase"), QStringLiteral("Button"), QStringLiteral("ButtonText"),
        QStringLiteral("Text"), QStringLiteral("Highlight"), QStringLiteral("HighlightedText"),
        QStringLiteral("ToolTipBase"), QStringLiteral("ToolTipText"), QStringLiteral("PlaceholderText"),
        QStringLiteral("Link"), QStringLiteral("BrightText"), QStringLiteral("Light"),
        QStringLiteral("Midlight"), QStringLiteral("Mid"), QStringLiteral("Dark"), QStringLiteral("Shadow")};
    return names;
}

// The variant must appear in [Skin] Variants, compared case-insensitively after trimming. Without
// that, or without an ini name or a description file, nothing is read and the result is false. The
// style comes from [Skin] Style; the font size, style sheet and colours come from the variant's
// own section. A bad value is logged and skipped, but the read still succeeds, so a variant loads
// with whatever settings are usable.
bool readOwnSkinLook(const QString &folder, const QString &iniFile, SkinLook &look)
{
    const QString file = QDir(folder).filePath(kSkinDescriptionFile);
    if (iniFile.isEmpty() || !QFileInfo(file).isFile())
        return false;
    const QStringList variants = skinValue(file, QStringLiteral("Skin"), QStringLiteral("Variants"))
                                     .split(QLatin1Char(','), Qt::SkipEmptyParts);
    bool listed = false;
    for (const QString &v : variants)
        listed = listed || v.trimmed().compare(iniFile, Qt::CaseInsensitive) == 0;
    if (!listed)
        return false;
    look.style = skinValue(file, QStringLiteral("Skin"), QStringLiteral("Style")).trimmed();
    const QString points = skinValue(file, iniFile, QStringLiteral("FontPointSize")).trimmed();
    if (!points.isEmpty()) {
        bool ok = false;
        const int n = points.toInt(&ok);
        // Only 1 to 72 points are accepted. A value such as "0", "80" or "abc" is logged and
        // leaves fontPointSize as it was.
        if (ok && n > 0 && n <= 72)
            look.fontPointSize = n;
        else
            skinLog(QStringLiteral("ReadSkinLook"), file + QLatin1Char(' ') + iniFile,
                    QStringLiteral("FontPointSize is not a size: ") + points);
    }
    const QString sheet = skinValue(file, iniFile, QStringLiteral("StyleSheet")).trimmed();
    if (!sheet.isEmpty()) {
        // The sheet's file name is relative to the skin folder, and its content is decoded as
        // UTF-8.
        QFile f(QDir(folder).filePath(sheet));
        if (f.open(QIODevice::ReadOnly))
            look.styleSheet = QString::fromUtf8(f.readAll());
        else
            skinLog(QStringLiteral("ReadSkinLook"), f.fileName(), f.errorString());
    }
    for (const QString &name : skinRoleNames()) {
        const QString text = skinValue(file, iniFile, name).trimmed();
        if (text.isEmpty())
            continue;
        QPalette::ColorRole role;
        // A colour is kept only if QColor parses the text and the key is a real palette role. For
        // example "#3d7bd4" passes, while "bluish" is logged and skipped.
        const QColor color = QColor::fromString(text);
        if (!color.isValid() || !skinRole(name, role)) {
            skinLog(QStringLiteral("ReadSkinLook"), file + QLatin1Char(' ') + iniFile,
                    QStringLiteral("not a colour for %1: %2").arg(name, text));
            continue;
        }
        look.colors.append({role, color});
    }
    return true;
}

// Needs a Qt style with that key (case-insensitive) and an ini name equal to one of the nine
// scheme-size names. Example: "silver-largesize" matches Silver and LargeSize, so the look gets
// the style key, 13 points and the Silver colours.
bool readSystemSkinLook(const QString &styleKey, const QString &iniFile, SkinLook &look)
{
    if (!QStyleFactory::keys().contains(styleKey, Qt::CaseInsensitive))
        return false;
    for (const SkinScheme &scheme : skinSchemes()) {
        for (const SkinFontSizeDef &size : kSkinFontSizes) {
            const QString scName = QString::fromLatin1(scheme.name);
            const QString szName = QString::fromLatin1(size.name);
            if (systemVariantName(scName, szName).compare(iniFile, Qt::CaseInsensitive) != 0)
                continue;
            look.style = styleKey;
            look.fontPointSize = size.points;
            look.colors = scheme.colors;
            return true;
        }
    }
    return false;
}

} // namespace

QString SkinFolder()
{
    return QDir(mdlFile::AppPath()).filePath(QStringLiteral("Skin"));
}

QList<SkinDescription> EnumerateSkinDirectory(const QString &folder)
{
    QList<SkinDescription> skins;
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists())
        return skins;
    // Only immediate subfolders are examined, sorted by name. LoadSkin(QWidget*) picks a skin by
    // its index in this list, so this order is what a stored index refers to.
    const QStringList subs = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &sub : subs) {
        const QString path = dir.filePath(sub);
        const QString file = QDir(path).filePath(kSkinDescriptionFile);
        if (!QFileInfo::exists(file))
            continue; // not a skin
        SkinDescription skin;
        skin.path = path;
        skin.name = skinValue(file, QStringLiteral("Skin"), QStringLiteral("Name")).trimmed();
        if (skin.name.isEmpty())
            skin.name = sub;
        const QStringList variants = skinValue(file, QStringLiteral("Skin"), QStringLiteral("Variants"))
                                         .split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (const QString &v : variants) {
            SkinVariant variant;
            variant.iniFile = v.trimmed();
            if (variant.iniFile.isEmpty())
                continue;
            variant.colorScheme = skinValue(file, variant.iniFile, QStringLiteral("ColorScheme")).trimmed();
            variant.fontSize = skinValue(file, variant.iniFile, QStringLiteral("FontSize")).trimmed();
            if (variant.colorScheme.isEmpty() || variant.fontSize.isEmpty()) {
                skinLog(QStringLiteral("EnumerateSkinDirectory"), file,
                        QStringLiteral("variant %1 names no colour scheme or font size").arg(variant.iniFile));
                continue;
            }
            skin.variants.append(variant);
        }
        // A skin whose variants were all dropped is still listed (and logged), which keeps the
        // indexes of the skins after it unchanged.
        if (skin.variants.isEmpty())
            skinLog(QStringLiteral("EnumerateSkinDirectory"), file, QStringLiteral("the skin has no variant"));
        skins.append(skin);
    }
    return skins;
}

// kSkinLocal reads the Skin folder. kSkinSystem lists every Qt style as a skin whose path is the
// style key, each with all nine scheme-size variants. Any other source gives an empty list.
QList<SkinDescription> EnumerateSkins(int source)
{
    if (source == kSkinLocal)
        return EnumerateSkinDirectory(SkinFolder());
    QList<SkinDescription> skins;
    if (source != kSkinSystem)
        return skins;
    for (const QString &key : QStyleFactory::keys()) {
        SkinDescription skin;
        // The list shows the style under a caption; the key is the skin's path.
        if (key.compare(QLatin1String("Fusion"), Qt::CaseInsensitive) == 0)
            skin.name = QStringLiteral("Fusion 融合样式");
        else if (key.compare(QLatin1String("Windows"), Qt::CaseInsensitive) == 0)
            skin.name = QStringLiteral("Windows 经典样式");
        else
            skin.name = key + QStringLiteral(" 样式");
        skin.path = key;
        for (const SkinScheme &scheme : skinSchemes()) {
            for (const SkinFontSizeDef &size : kSkinFontSizes) {
                const QString scName = QString::fromLatin1(scheme.name);
                const QString szName = QString::fromLatin1(size.name);
                skin.variants.append({scName, szName, systemVariantName(scName, szName)});
            }
        }
        skins.append(skin);
    }
    return skins;
}

// Both names are compared exactly and case-sensitively. A skin may list several variants with the
// same pair; all of them are returned, in order.
QList<SkinVariant> MatchingVariants(const SkinDescription &skin, const QString &colorScheme,
                                    const QString &fontSize)
{
    QList<SkinVariant> out;
    for (const SkinVariant &v : skin.variants) {
        if (v.colorScheme == colorScheme && v.fontSize == fontSize)
            out.append(v);
    }
    return out;
}

QString SchemeCaption(const QString &colorScheme)
{
    static const QList<QPair<QLatin1String, QString>> captions = {
        {QLatin1String("Blue"), QStringLiteral("蓝色")},     {QLatin1String("Silver"), QStringLiteral("银灰色")},
        {QLatin1String("Olive"), QStringLiteral("橄榄绿")},  {QLatin1String("Standard"), QStringLiteral("标准")},
        {QLatin1String("Gray"), QStringLiteral("灰色")},     {QLatin1String("Green"), QStringLiteral("绿色")},
    };
    // An unknown name is returned unchanged, so the scheme of an own skin that has no caption
    // still shows something.
    for (const auto &[name, caption] : captions)
        if (colorScheme == name)
            return caption;
    return colorScheme;
}

QString FontSizeCaption(const QString &fontSize)
{
    static const QList<QPair<QLatin1String, QString>> captions = {
        {QLatin1String("NormalSize"), QStringLiteral("标准字号")},
        {QLatin1String("MiddleSize"), QStringLiteral("中号字")},
        {QLatin1String("LargeSize"), QStringLiteral("大号字")},
    };
    for (const auto &[name, caption] : captions)
        if (fontSize == name)
            return caption;
    return fontSize;
}

// The look is cleared first and again on failure, so a caller never sees values from a half-read
// description. The path decides the kind: an existing directory is an own skin, anything else is
// treated as a style key.
bool ReadSkinLook(const QString &skinPath, const QString &iniFile, SkinLook &look)
{
    look = SkinLook();
    if (skinPath.isEmpty())
        return false;
    // An own skin is a folder; a system skin is the key of a Qt style.
    const bool ok = QFileInfo(skinPath).isDir() ? readOwnSkinLook(skinPath, iniFile, look)
                                                : readSystemSkinLook(skinPath, iniFile, look);
    if (!ok)
        look = SkinLook();
    return ok;
}

// ---- the skin framework -------------------------------------------------------------------------------

SkinFramework &SkinFramework::instance()
{
    static SkinFramework framework;
    return framework;
}

bool SkinFramework::LoadSkin(const QString &skinPath, const QString &iniFile)
{
    SkinLook look;
    // Both arguments empty means removing the skin, which always reports success. A failed load is
    // logged and ends like a removal: loaded is false, path and variant are cleared, and a default
    // SkinLook is applied, so the previous skin does not stay.
    const bool remove = skinPath.isEmpty() && iniFile.isEmpty();
    const bool ok = !remove && ReadSkinLook(skinPath, iniFile, look);
    if (!remove && !ok)
        skinLog(QStringLiteral("LoadSkin"), skinPath + QLatin1Char(' ') + iniFile,
                QStringLiteral("the skin or its variant cannot be found"));
    m_loaded = ok;
    m_path = ok ? skinPath : QString();
    m_iniFile = ok ? iniFile : QString();
    m_look = look;
    putIntoEffect();
    return ok || remove;
}

void SkinFramework::ApplyWindow(QWidget *window)
{
    if (window)
        window->update();
}

void SkinFramework::SetApplyOptions(int flags)
{
    // Unknown bits are dropped. Setting the same options again does nothing, so no restyling
    // happens.
    flags &= kApplyMetrics | kApplyFrameSkin | kApplyColors;
    if (flags == m_applyOptions)
        return;
    m_applyOptions = flags;
    putIntoEffect();
}

void SkinFramework::putIntoEffect()
{
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    if (!app)
        return;
    // The originals are saved once, the first time a skin loads; before that putIntoEffect changes
    // nothing. m_saved is never cleared, so every later removal restores those same originals.
    if (!m_saved) {
        if (!m_loaded)
            return; // nothing was ever changed
        m_savedStyle = QApplication::style()->name();
        m_savedPalette = QApplication::palette();
        m_savedFont = QApplication::font();
        m_savedStyleSheet = app->styleSheet();
        m_saved = true;
    }
    const QString style = m_loaded && !m_look.style.isEmpty() ? m_look.style : m_savedStyle;
    if (QApplication::style()->name().compare(style, Qt::CaseInsensitive) != 0) {
        if (!QApplication::setStyle(style))
            skinLog(QStringLiteral("LoadSkin"), style, QStringLiteral("Qt has no such style"));
    }
    // With a skin loaded, the palette starts from the new style's standard palette, so colours
    // from an earlier skin do not carry over.
    QPalette palette = m_loaded ? QApplication::style()->standardPalette() : m_savedPalette;
    if (m_loaded && (m_applyOptions & kApplyColors)) {
        for (const auto &[role, color] : m_look.colors)
            palette.setColor(role, color);
        // Disabled texts stay readable but plainly off.
        const QColor window = palette.color(QPalette::Active, QPalette::Window);
        // Each disabled text colour is one third text colour and two thirds window colour. Example
        // with Blue: window (220,231,245) and window text (27,42,61) give (467/3, 504/3, 551/3) =
        // (155,168,183), because integer division rounds down.
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
            const QColor text = palette.color(QPalette::Active, role);
            palette.setColor(QPalette::Disabled, role,
                             QColor((text.red() + window.red() * 2) / 3, (text.green() + window.green() * 2) / 3,
                                    (text.blue() + window.blue() * 2) / 3));
        }
    }
    QApplication::setPalette(palette);
    // The font always starts from the saved one. Going from a 13-point variant to NormalSize (0)
    // therefore returns to the original size instead of keeping 13.
    QFont font = m_savedFont;
    if (m_loaded && (m_applyOptions & kApplyMetrics) && m_look.fontPointSize > 0)
        font.setPointSize(m_look.fontPointSize);
    QApplication::setFont(font);
    // The skin's style sheet is used only while frame skinning is on; otherwise the saved sheet is
    // put back.
    app->setStyleSheet(m_loaded && (m_applyOptions & kApplyFrameSkin) ? m_look.styleSheet : m_savedStyleSheet);
}

void SkinFramework::ResetForTests()
{
    m_loaded = false;
    m_path.clear();
    m_iniFile.clear();
    m_look = SkinLook();
    // Resets the options to frame skin and colours, without metrics. m_saved and the saved
    // originals are kept.
    m_applyOptions = kApplyFrameSkin | kApplyColors;
    putIntoEffect();
}

// ---- start-up -------------------------------------------------------------------------------------------

void LoadSkin(QWidget *form)
{
    SkinFramework &fw = SkinFramework::instance();
    // Any stored type other than local or system is rewritten to kSkinNone, and the skin is
    // removed.
    if (gSkinType != kSkinLocal && gSkinType != kSkinSystem) {
        gSkinType = kSkinNone;
        fw.LoadSkin(QString(), QString());
    } else {
        const QList<SkinDescription> skins = EnumerateSkins(gSkinType);
        bool found = false;
        if (gSkinFile >= 0 && gSkinFile < skins.size()) {
            const SkinDescription &skin = skins.at(gSkinFile);
            // Each matching variant is loaded in turn, so the last one that loads is the one in
            // effect. LoadSkin sits left of ||, so it runs for every variant even after one has
            // succeeded.
            for (const SkinVariant &v : MatchingVariants(skin, gSkinColor, gSkinFontSize))
                found = fw.LoadSkin(skin.path, v.iniFile) || found;
        }
        fw.ApplyWindow(form);
        // Adding kApplyMetrics lets the variant's font size take effect; putIntoEffect runs again
        // if this changes the options.
        fw.SetApplyOptions(fw.ApplyOptions() | kApplyMetrics);
        // A failed or missing choice ends in a removal, so start-up falls back to the
        // application's own look.
        if (!found || !fw.HasSkin())
            fw.LoadSkin(QString(), QString());
    }
    // The menus and tool bars take the stored theme in its neutral colours.
    if (auto *window = qobject_cast<QMainWindow *>(form)) {
        SetColorSystemTheme(kColorNeutral);
        SetCommandBarTheme(window, gVisualTheme);
    }
}

} // namespace mdlSkin
