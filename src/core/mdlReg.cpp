/*
 * Keeps settings, window positions and remembered combo-box lists either in a registry-like store
 * or, after SetRegIniFile, in an INI file, and applies the chosen control font size to forms.
 * InitRegKeys must run first, since every read and write uses the key paths it derives. A call
 * uses the INI file when gRegInIni is 1 and a file is set, unless the caller forces the store. A
 * full disk during an INI write is reported once, until ResetStoreNotice. The font part sorts
 * widgets by kind and walks a form's children, resizing the named kinds and pinning the others.
 */
#include "core/mdlReg.h"

#include "core/SystemConv.h"
#include "core/clsIniFile.h"
#include "platform/os/RegistryStore.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "core/mdlSettings.h"
#include "core/mdlFile.h"
#include "core/mdlSystemProgress.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>

// Root and derived key paths set by InitRegKeys; each derived path has exactly one backslash
// between the root and its own name.
QString gRegRootKey;
QString gRegPosKey;
QString gRegSetKey;
QString gRegWzdKey;
QString gRegRecentKey;
// 1 sends reads and writes to gRegIniFile instead of the registry store, unless a call forces the
// store.
int gRegInIni = 0;
std::shared_ptr<clsIniFile> gRegIniFile;

namespace mdlReg {

namespace {

// The registry stand-in's path of a key under a root; empty for an unknown root.
QString regKeyPath(quint32 root, const QString &subKey)
{
    // Only these two roots are mapped; for any other root, readers return their default and
    // writers do nothing.
    QString rootName;
    if (root == HKEY_CURRENT_USER)
        rootName = QStringLiteral("HKEY_CURRENT_USER");
    else if (root == HKEY_LOCAL_MACHINE)
        rootName = QStringLiteral("HKEY_LOCAL_MACHINE");
    else
        return QString();
    return rootName + QLatin1Char('\\') + subKey;
}

bool regIniMode(bool force)
{
    // All three must hold: INI mode on, the call not forcing the store, and a file present;
    // otherwise the registry store is used.
    return gRegInIni == 1 && !force && gRegIniFile;
}

bool regIsNumberKind(const QVariant &v)
{
    // Integral kinds, Bool included, go to the store as a DWord.
    switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

bool regIsTextKind(const QVariant &v)
{
    switch (v.typeId()) {
    // Floating-point and date/time values are stored as text, not as numbers.
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::QString:
    case QMetaType::QDate:
    case QMetaType::QDateTime:
    case QMetaType::QTime:
        return true;
    default:
        return false;
    }
}

// The text form of a value, as the settings file keeps it.
QString regTextOf(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest form that reads back the same value: 0.1 is written "0.1", not
        // "0.10000000000000001".
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::QDate:
        return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime:
        return lwconv::dateText(v.toDateTime());
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    default:
        // Invalid and null values both become the empty text.
        if (!v.isValid() || v.isNull())
            return QString();
        return v.toString();
    }
}

// The name that keys a form's remembered lists: its object name, else its class name.
QString regFormName(const QWidget *form)
{
    if (!form)
        return QString();
    const QString n = form->objectName();
    // A form without an object name falls back to its class name, so two unnamed forms of one
    // class share their stored lists.
    return n.isEmpty() ? QString::fromLatin1(form->metaObject()->className()) : n;
}

// The one text by which a rewrite of a file tells a full disk (lw::fileWriteFailureText).
bool regIsDiskFullText(const QString &why)
{
    // Matched by prefix only, so any text that begins with it counts, whatever follows.
    return why.startsWith(QStringLiteral("磁盘空间不足"));
}

bool &regStoreNoticeGiven()
{
    // Shared by NoteStoreDiskFull and ResetStoreNotice; false at start.
    static bool given = false;
    return given;
}

} // namespace

QString StoreDiskFullText(const QString &folder)
{
    return QStringLiteral("磁盘空间不足【%1】，窗口位置或设置没有保存").arg(QDir::toNativeSeparators(folder));
}

void NoteStoreDiskFull(const QString &folder)
{
    // The flag is set before logging and showing, so the notice appears at most once until
    // ResetStoreNotice clears it.
    if (regStoreNoticeGiven())
        return;
    regStoreNoticeGiven() = true;
    const QString text = StoreDiskFullText(folder);
    mdlFile::SaveErrorLog(QStringLiteral("mdlReg"), QStringLiteral("NoteStoreDiskFull"), folder, text);
    mdlSystem::ShowStatusTextWhenShown(text);
}

void ResetStoreNotice()
{
    regStoreNoticeGiven() = false;
}

void InitRegKeys(const QString &root, const QString &posKey, const QString &setKey, const QString &wzdKey,
                 const QString &recentKey)
{
    gRegRootKey = root;
    // A trailing backslash on the root is dropped, so "Root\" and "Root" both give "Root\Pos" for
    // posKey "Pos"; gRegRootKey itself keeps the root as given.
    QString base = root;
    if (base.endsWith(QLatin1Char('\\')))
        base.chop(1);
    gRegPosKey = base + QLatin1Char('\\') + posKey;
    gRegSetKey = base + QLatin1Char('\\') + setKey;
    gRegWzdKey = base + QLatin1Char('\\') + wzdKey;
    gRegRecentKey = base + QLatin1Char('\\') + recentKey;
}

void SetRegIniFile(const QString &path)
{
    gRegInIni = 1;
    auto ini = std::make_shared<clsIniFile>();
    // gRegInIni is set first, but regIniMode also needs gRegIniFile, so INI mode takes effect only
    // once the file is assigned.
    ini->SpecifyIni(path, true);
    gRegIniFile = ini;
}

QVariant GetRegSetting(const QString &name, const QVariant &defaultValue)
{
    // Reads under gRegSetKey of the current user without forcing, so INI mode applies when it is
    // on.
    return GetRegValue(HKEY_CURRENT_USER, gRegSetKey, name, defaultValue, false);
}

void SetRegSetting(const QString &name, const QVariant &value)
{
    SetRegValue(HKEY_CURRENT_USER, gRegSetKey, name, value, false);
}

bool SetRegSettings(const QList<QPair<QString, QVariant>> &values, QString *why)
{
    if (regIniMode(false)) {
        // In INI mode every value is written as text in one WriteStrings call, numbers included.
        QList<QPair<QString, QString>> texts;
        for (const auto &v : values)
            texts.append({v.first, regTextOf(v.second)});
        if (gRegIniFile->WriteStrings(gRegSetKey, texts))
            return true;
        if (why)
            *why = gRegIniFile->WriteError.isEmpty() ? gRegIniFile->ErrorMsg : gRegIniFile->WriteError;
        return false;
    }
    const QString path = regKeyPath(HKEY_CURRENT_USER, gRegSetKey);
    for (const auto &v : values) {
        lw::RegistryStore::Value rv;
        if (regIsNumberKind(v.second)) {
            rv.type = lw::RegistryStore::Type::DWord;
            // True becomes -1 (all bits set) and False 0; other integers are cut to 32 bits, so
            // 4294967297 is stored as 1.
            rv.number = v.second.typeId() == QMetaType::Bool ? (v.second.toBool() ? -1 : 0)
                                                              : static_cast<qint32>(v.second.toLongLong());
        } else {
            rv.type = lw::RegistryStore::Type::Text;
            rv.text = regTextOf(v.second);
        }
        // Stops at the first value it cannot write; the values before it stay written.
        if (path.isEmpty() || !lw::RegistryStore::setValue(path, v.first, rv)) {
            if (why)
                *why = QStringLiteral("设置【%1】没有保存").arg(v.first);
            return false;
        }
    }
    return true;
}

QVariant GetRegValue(quint32 root, const QString &subKey, const QString &name, const QVariant &defaultValue,
                     bool force)
{
    if (regIniMode(force))
        return gRegIniFile->ReadStringEx(subKey, name, regTextOf(defaultValue));
    const QString path = regKeyPath(root, subKey);
    if (path.isEmpty())
        return defaultValue;
    const auto v = lw::RegistryStore::value(path, name);
    if (!v)
        return defaultValue;
    if (v->type == lw::RegistryStore::Type::DWord)
        return QVariant(v->number);
    // Text values end at their first NUL, as the platform hands them over.
    const int nul = v->text.indexOf(QChar(0));
    return nul >= 0 ? v->text.left(nul) : v->text;
}

bool StoreRegSettings(const QList<QPair<QString, QVariant>> &values)
{
    QString why;
    if (SetRegSettings(values, &why))
        return true;
    // The disk-full notice is raised only when an INI file exists, since it names that file's
    // folder.
    if (regIsDiskFullText(why) && gRegIniFile)
        NoteStoreDiskFull(QFileInfo(gRegIniFile->FilePath()).absolutePath());
    return false;
}

void SetRegValue(quint32 root, const QString &subKey, const QString &name, const QVariant &value, bool force)
{
    if (regIniMode(force)) {
        // The setting is lost when the disk is full; the user is told (once), the caller goes on.
        if (!gRegIniFile->WriteString(subKey, name, regTextOf(value)) && regIsDiskFullText(gRegIniFile->WriteError))
            NoteStoreDiskFull(QFileInfo(gRegIniFile->FilePath()).absolutePath());
        return;
    }
    const QString path = regKeyPath(root, subKey);
    // Invalid or null values are not written in store mode; in INI mode they are written as an
    // empty text.
    if (path.isEmpty() || !value.isValid() || value.isNull())
        return;
    lw::RegistryStore::Value rv;
    if (regIsNumberKind(value)) {
        rv.type = lw::RegistryStore::Type::DWord;
        // Booleans as the platform stores them: True is all bits set.
        rv.number = value.typeId() == QMetaType::Bool ? (value.toBool() ? -1 : 0)
                                                       : static_cast<qint32>(value.toLongLong());
    } else if (regIsTextKind(value)) {
        rv.type = lw::RegistryStore::Type::Text;
        rv.text = regTextOf(value);
    } else {
        // A kind that is neither integral nor text-like, such as a list, is not stored.
        return;
    }
    lw::RegistryStore::setValue(path, name, rv);
}

qint32 GetRegLong(quint32 root, const QString &subKey, const QString &name, qint32 defaultValue)
{
    const QString path = regKeyPath(root, subKey);
    if (path.isEmpty())
        return defaultValue;
    const auto v = lw::RegistryStore::value(path, name);
    // A text value under that name gives the default, not a converted number.
    if (!v || v->type != lw::RegistryStore::Type::DWord)
        return defaultValue;
    return v->number;
}

void DelSettingKey()
{
    // Deletes the setting key in one call, without DelRegTree's sub-key fallback.
    lw::RegistryStore::deleteKey(regKeyPath(HKEY_CURRENT_USER, gRegSetKey));
}

void DelPostionKey()
{
    DelRegTree(HKEY_CURRENT_USER, gRegPosKey);
}

bool DelRegTree(quint32 root, const QString &subKey)
{
    const QString path = regKeyPath(root, subKey);
    // An empty or blank subKey is refused, so the bare root path is never deleted here.
    if (path.isEmpty() || subKey.trimmed().isEmpty() || !lw::RegistryStore::keyExists(path))
        return false;
    // A single delete is tried first; the loop runs only when it fails.
    if (lw::RegistryStore::deleteKey(path))
        return true;
    // Delete the sub-keys one by one (always the first one left), then the key itself.
    for (;;) {
        const QStringList subs = lw::RegistryStore::subKeys(path);
        if (subs.isEmpty())
            break;
        QString child = subKey;
        if (!child.endsWith(QLatin1Char('\\')))
            child += QLatin1Char('\\');
        // Recurses into the first sub-key left; a failure there ends the loop, so it cannot keep
        // retrying a child that will not go.
        if (!DelRegTree(root, child + subs.first()))
            break;
    }
    return lw::RegistryStore::deleteKey(path);
}

void SaveListItems(const QWidget *form, const QComboBox *combo)
{
    if (!combo)
        return;
    QString text;
    // Every item is followed by a CR, the last one too: items "a" and "b" give "a\rb\r".
    for (int i = 0; i < combo->count(); ++i)
        text += combo->itemText(i) + QLatin1Char('\r');
    // Forced into the registry store even in INI mode, under the position key plus the form's
    // name.
    SetRegValue(HKEY_CURRENT_USER, gRegPosKey + QLatin1Char('\\') + regFormName(form), combo->objectName(), text,
                true);
}

void LoadListItems(const QWidget *form, QComboBox *combo)
{
    if (!combo)
        return;
    const QVariant v = GetRegValue(HKEY_CURRENT_USER, gRegPosKey + QLatin1Char('\\') + regFormName(form),
                                   combo->objectName(), 0, true);
    if (v.typeId() != QMetaType::QString)
        return;
    const QString text = v.toString();
    int pos = 0;
    for (;;) {
        // Items are appended to the existing ones; any text after the last CR is dropped.
        const int cr = text.indexOf(QLatin1Char('\r'), pos);
        if (cr < 0)
            break;
        combo->addItem(text.mid(pos, cr - pos));
        pos = cr + 1;
    }
}

// ---- control fonts --------------------------------------------------------------------------

CtrlKind KindOfTarget(const QObject *target, bool asTopLevel)
{
    // Kinds are tested in order, and the first match is returned.
    if (!target)
        return CtrlKind::Other;
    if (qobject_cast<const QMenuBar *>(target) || qobject_cast<const QMenu *>(target))
        return CtrlKind::CommandBars;
    if (qobject_cast<const lw::ui::FlexGrid *>(target) || qobject_cast<const QTableView *>(target))
        return CtrlKind::Grid;
    if (qobject_cast<const QTreeView *>(target))
        return CtrlKind::Tree;
    if (qobject_cast<const QToolBar *>(target))
        return CtrlKind::ToolBar;
    if (qobject_cast<const QListView *>(target))
        return CtrlKind::ListView;
    if (qobject_cast<const QTabWidget *>(target) || qobject_cast<const QTabBar *>(target))
        return CtrlKind::TabStrip;
    // A window, or any other widget handed over on its own, is walked as a form.
    if (asTopLevel && target->isWidgetType())
        return CtrlKind::Form;
    return CtrlKind::Other;
}

int CtrlFontPointSize(const QString &choice)
{
    // Any other choice gives 0, which LoadCtrlFont takes as "leave the fonts alone".
    if (choice == QLatin1String("MiddleSize"))
        return 11;
    if (choice == QLatin1String("LargeSize"))
        return 13;
    return 0;
}

namespace {

void fontSetSize(QWidget *w, int points)
{
    QFont f = w->font();
    f.setPointSize(points);
    w->setFont(f);
}

// Qt hands a widget's font down to its children; a control the choice does not name keeps its
// designed size, so its size is fixed on the control itself before any parent changes.
void fontPinSize(QWidget *w)
{
    QFont f = w->font();
    // Setting the current size again marks it as set on this widget, so it no longer follows the
    // parent; a point-sized font keeps its points and any other keeps its pixels.
    if (f.pointSizeF() > 0)
        f.setPointSizeF(f.pointSizeF());
    else
        f.setPixelSize(f.pixelSize());
    w->setFont(f);
}

bool fontIsCaptionControl(const QWidget *w)
{
    return qobject_cast<const QLabel *>(w) || qobject_cast<const QCheckBox *>(w)
        || qobject_cast<const QRadioButton *>(w) || qobject_cast<const QPushButton *>(w)
        || qobject_cast<const QGroupBox *>(w);
}

void fontMenuActions(QWidget *bar, int points, bool descend)
{
    fontSetSize(bar, points);
    // Actions have fonts of their own, so each one is set as well as the bar.
    for (QAction *a : bar->actions()) {
        QFont f = a->font();
        f.setPointSize(points);
        a->setFont(f);
        if (descend && a->menu()) {
            // One level into a pop-up's own entries.
            fontMenuActions(a->menu(), points, false);
        }
    }
}

void fontApply(QObject *target, int points, bool topLevel);

// Walks the controls of a form, containers included. parentChanged: the parent's font was just
// enlarged, so a control the choice does not name gets its size fixed to keep it as designed.
void fontWalk(QWidget *parent, int points, bool parentChanged)
{
    for (QObject *o : parent->children()) {
        QWidget *c = qobject_cast<QWidget *>(o);
        // Non-widgets and separate windows among the children are skipped.
        if (!c || c->isWindow())
            continue;
        if (fontIsCaptionControl(c)) {
            // Children first: their designed sizes are fixed before the frame's font changes.
            fontWalk(c, points, true);
            fontSetSize(c, points);
            continue;
        }
        // Other widgets are treated as containers: pinned when their parent just changed, then
        // walked with parentChanged false, since their own font did not change.
        switch (KindOfTarget(c, false)) {
        case CtrlKind::Other:
            if (parentChanged) {
                fontPinSize(c);
                fontWalk(c, points, false);
            } else {
                fontWalk(c, points, false);
            }
            break;
        case CtrlKind::ToolBar:
            // Tool bars are never resized here, only pinned when the parent changed.
            if (parentChanged)
                fontPinSize(c);
            break;
        case CtrlKind::TabStrip:
            if (parentChanged)
                fontPinSize(c);
            // Tab strips get the tab font, and then their pages are walked as containers.
            fontApply(c, points, false);
            fontWalk(c, points, false);
            break;
        default:
            // Grids, trees, list views and menus are resized by fontApply and not walked further.
            fontApply(c, points, false);
            break;
        }
    }
}

void fontApply(QObject *target, int points, bool topLevel)
{
    QWidget *w = qobject_cast<QWidget *>(target);
    if (!w)
        return;
    switch (KindOfTarget(target, topLevel)) {
    case CtrlKind::Form:
        // A form's own font is left unchanged; only its children are walked.
        fontWalk(w, points, false);
        break;
    case CtrlKind::CommandBars:
        fontMenuActions(w, points, true);
        break;
    case CtrlKind::Grid:
        // The system's grid keeps its own font size, which its view, headers and cell sizes follow.
        if (auto *flex = qobject_cast<lw::ui::FlexGrid *>(w))
            flex->setFontSize(points);
        else
            fontSetSize(w, points);
        break;
    case CtrlKind::Tree:
    case CtrlKind::ListView:
        fontSetSize(w, points);
        break;
    case CtrlKind::TabStrip:
        // The tabs only: the pages keep their own controls' sizes.
        if (auto *tw = qobject_cast<QTabWidget *>(w))
            fontSetSize(tw->tabBar(), points);
        else
            fontSetSize(w, points);
        break;
    case CtrlKind::ToolBar:
    case CtrlKind::Other:
        break;
    }
}

} // namespace

void LoadCtrlFont(QObject *target, const QString &choice)
{
    const int points = CtrlFontPointSize(choice);
    // An unknown choice or a null target changes nothing.
    if (points <= 0 || !target)
        return;
    // topLevel true lets a plain widget handed in here be walked as a form.
    fontApply(target, points, true);
}

void LoadCtrlFont(QObject *target)
{
    // The choice the program settings loaded at start-up (and again after the options changed it).
    LoadCtrlFont(target, gSysFontSize);
}

} // namespace mdlReg
