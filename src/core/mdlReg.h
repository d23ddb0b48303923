#pragma once
// mdlReg: the settings store and the control fonts.
//
// Named program settings live in one of two back ends: the INI file kvcfg.ini (section = the whole
// settings key path, backslashes included) once SetRegIniFile has run -- which the start-up chain
// does before any setting is read -- or else the registry stand-in (lw::RegistryStore, a file in
// the user's configuration folder). The remembered combo-box lists always go to the registry stand-in.
//
// Threading: UI thread only. Nothing is cached: every call reads or writes the file.
// Errors: reads never fail (a missing file, key or value gives the default; in INI mode the default
// as text); writes never report failure to the caller (a value that cannot be written is lost; a full
// disk is told to the user once, see NoteStoreDiskFull). Nothing throws.
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include <memory>

class clsIniFile;
class QComboBox;
class QObject;
class QWidget;

// The program's key paths: root "SOFTWARE\KVSoft\<program>", root + "\Postion", root + "\Setting".
extern QString gRegRootKey;
extern QString gRegPosKey;
extern QString gRegSetKey;
extern QString gRegWzdKey;
extern QString gRegRecentKey;
// 1 = named settings go to gRegIniFile; anything else = the registry stand-in.
extern int gRegInIni;
extern std::shared_ptr<clsIniFile> gRegIniFile;

namespace mdlReg {

// Registry roots, with their classic handle values.
inline constexpr quint32 HKEY_CURRENT_USER = 0x80000001u;
inline constexpr quint32 HKEY_LOCAL_MACHINE = 0x80000002u;

// Fills the key paths: root, then root + "\" + each sub-key name.
void InitRegKeys(const QString &root, const QString &posKey, const QString &setKey, const QString &wzdKey,
                 const QString &recentKey);
// Switches named settings to the INI file (gRegInIni = 1, gRegIniFile bound to path, force flag set).
void SetRegIniFile(const QString &path);

// A program setting (section gRegSetKey). In INI mode the result is always a text: the stored
// text, or the default converted to text when missing or empty (a default of 5 gives "5").
QVariant GetRegSetting(const QString &name, const QVariant &defaultValue);
void SetRegSetting(const QString &name, const QVariant &value);
// Several program settings in one checked write: in INI mode one rewrite of the file, all or none; in
// the registry stand-in one value after another, stopping at the first that fails. False, with the
// reason in `why`, when they were not stored.
bool SetRegSettings(const QList<QPair<QString, QVariant>> &values, QString *why = nullptr);
// The same for settings whose loss costs the user only them (what a form remembers): all or none, and a
// full disk is told as for one setting (NoteStoreDiskFull); false when they were not stored.
bool StoreRegSettings(const QList<QPair<QString, QVariant>> &values);

// A setting or a window placement that could not be stored for want of disk space costs the user only
// that value, but he is told: "磁盘空间不足【folder】，窗口位置或设置没有保存" in the status bar (kept
// until the main window shows it), once per run however many writes fail; the error log gets a line as well.
void NoteStoreDiskFull(const QString &folder);
QString StoreDiskFullText(const QString &folder);
// Lets the next full disk be told again (a new run; tests).
void ResetStoreNotice();

// Generic read/write. force = use the registry stand-in even in INI mode.
// Registry mode: integer and Boolean values are stored as 32-bit numbers (true as -1); doubles,
// dates and texts as text; an invalid/null value or any other kind is not written.
// INI mode: the value's text form (Booleans "True"/"False", dates "yyyy-MM-dd[ HH:mm:ss]").
QVariant GetRegValue(quint32 root, const QString &subKey, const QString &name, const QVariant &defaultValue,
                     bool force = false);
void SetRegValue(quint32 root, const QString &subKey, const QString &name, const QVariant &value,
                 bool force = false);
// A 32-bit number value of a registry key; the default when missing or not a number.
qint32 GetRegLong(quint32 root, const QString &subKey, const QString &name, qint32 defaultValue);

// Deletes gRegSetKey (refused when it has sub-keys) / gRegPosKey with everything below it.
void DelSettingKey();
void DelPostionKey();
// Deletes a key and everything below it; true when the key itself was deleted.
bool DelRegTree(quint32 root, const QString &subKey);

// Remembered combo-box entries: key gRegPosKey + "\" + the form's name, value = the combo's name,
// the entries each followed by a carriage return. Load appends them after the existing entries.
void SaveListItems(const QWidget *form, const QComboBox *combo);
void LoadListItems(const QWidget *form, QComboBox *combo);

// ---- control fonts --------------------------------------------------------------------------

// The kinds of target that the interface texts and the control fonts tell apart.
enum class CtrlKind { Form, CommandBars, Grid, Tree, ToolBar, ListView, TabStrip, Other };
// The kind of a control (a menu bar or menu = command bars; the system's grid or a table view =
// grid; a tree view = tree; a tool bar; a list view; a tab widget or tab bar = tab strip); any other
// widget is a Form when asTopLevel is true (the window handed over), else Other.
CtrlKind KindOfTarget(const QObject *target, bool asTopLevel);

// The point size of a font-size choice: "NormalSize" 0 (leave alone), "MiddleSize" 11,
// "LargeSize" 13; any other text 0.
int CtrlFontPointSize(const QString &choice);

// Enlarges the fonts of a window (or one control) to the chosen size: labels, check boxes, option
// buttons, push buttons and group boxes of a form (also inside containers), grids, trees, list
// views, tab strips and the entries of menus; text boxes, combo boxes, tool bars and the window's
// own font stay as designed. The one-argument form uses the program's current choice, gSysFontSize
// (loaded from the setting "SysFontSize" with the program settings).
void LoadCtrlFont(QObject *target);
void LoadCtrlFont(QObject *target, const QString &choice);

} // namespace mdlReg
