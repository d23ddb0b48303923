#pragma once
// Window placement: windows restore their last position, size and state when they load and store
// them when they unload. Until the start-up chain attaches the configuration database (SetRegDb)
// the placements live in the registry stand-in under gRegPosKey; from then on in the table
// RegPostion of the configuration database (one row per form name + suffix; sizes in twips).
// Restoring a placement is also when a window gets its interface texts and, in database mode, its
// control font size.
// Threading: user-interface thread.
// Errors: nothing throws: a missing table or a failed query leaves the window where it is, and is
// written to the error log; a placement that cannot be stored is also returned as false.
#include "platform/db/DbError.h"

#include <QPoint>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>

class QWidget;
class Quarrydb11;

// 1 = placements are kept in RegPostion of gDbReg; anything else = the registry stand-in.
extern int gRegInDb;
extern std::shared_ptr<Quarrydb11> gDbReg;

namespace mdlReg {

// Placements go to the table RegPostion of this database from now on.
void SetRegDb(const std::shared_ptr<Quarrydb11> &db);

// Restores the placement stored under the form's name (and suffix). left, top, width and height are
// twips and state 0 normal / 1 minimized / 2 maximized; 0 stands for the form's current value. In
// database mode the caller's values are not used: a form seen for the first time keeps (and stores)
// its current placement; a stored width or height under 500 twips becomes 3000.
void LoadFormPos(QWidget *form, bool sizeOnly = false, int left = 0, int top = 0, int width = 0, int height = 0,
                 int state = 0);
void LoadFormPosEx(QWidget *form, const QString &suffix, bool sizeOnly = false, int left = 0, int top = 0,
                   int width = 0, int height = 0, int state = 0);
void LoadFormPosDb(QWidget *form, const QString &suffix, bool sizeOnly = false, int left = 0, int top = 0,
                   int width = 0, int height = 0, int state = 0);

// True when a placement is stored under the form's name (and suffix): a window that opens in a state of its
// own the first time (a workspace child that fills the workspace) asks before restoring.
// `state` (when given) receives the stored window state (0 normal, 1 minimized, 2 maximized).
bool HasFormPos(const QWidget *form, const QString &suffix, int *state = nullptr);

// Stores the form's state, and its position and size when it is in normal state. False when the
// placement could not be stored (a full disk, a missing table): the failure is in the error log and,
// from SaveFormPosDb, in `error` when given.
bool SaveFormPos(QWidget *form);
bool SaveFormPosEx(QWidget *form, const QString &suffix);
bool SaveFormPosDb(QWidget *form, const QString &suffix, DbError *error = nullptr);

// The entry name of a form: its property kPlacementNameProperty when set (a frame that holds another window's
// placement), else its object name (its class name when it has none), and the suffix.
inline constexpr char kPlacementNameProperty[] = "placementName";
QString FormEntryName(const QWidget *form, const QString &suffix);

// Where a top-level window's frame (`frame`, screen coordinates) opens: a window with no stored placement
// (`stored` false) centred on `host` (the frame of the window it opens over, the main window as a rule;
// invalid: where it is); a stored one where it was, unless it would cover the main window's menu bar
// `menuBar` or its title bar has no part on the screen area `available`: then centred on `host` as well.
// The size and the screen's edges are applied afterwards.
QPoint PlacementPosition(const QRect &frame, bool stored, const QRect &host, const QRect &menuBar,
                         const QRect &available);

// Twips of the form's screen (1440 per logical inch) and back.
int PixelsToTwips(const QWidget *form, int pixels);
int TwipsToPixels(const QWidget *form, int twips);

// The window state of a form as the placement stores it: 0 normal, 1 minimized, 2 maximized.
int FormWindowState(const QWidget *form);

// Applies the user-edited interface texts to a form after its placement is restored (form, entry
// name, caption). The interface-text subsystem registers it; until then nothing is applied.
using FormLanHook = std::function<void(QWidget *form, const QString &entryName, const QString &caption)>;
FormLanHook SetFormLanHook(FormLanHook hook);
// Hands a form or a control to the same hook under an entry name and caption of the caller's choice
// (the lists of a command panel); nothing happens while no hook is set.
void InitFormLan(QWidget *control, const QString &entryName, const QString &caption);

} // namespace mdlReg
