#pragma once
// Windows that fit the screen they open on.
//
// Window sizes come from many places: a size a form sets for itself, a placement stored on a larger
// screen, a layout laid out from definition rows. On a small screen (a 1024x768 laptop, an 800x600
// remote session) any of them can put a window's buttons out of reach. The fit is one rule applied to
// every window as it is shown: a top-level window keeps its frame (title bar included) inside the
// available area of its screen (QScreen::availableGeometry: the screen less task bars and docks), a
// workspace child keeps inside the workspace's visible area. A window too large is made smaller, a
// window beyond an edge is moved back; a window that already fits is left exactly as it is.
//
// A window whose layout cannot become that small is given the smaller size anyway (its explicit minimum
// is lowered): its content is squeezed rather than its buttons lost. Windows whose content can grow past
// the screen (rows laid out from definitions) put that content in a scroll area, so that squeezing it
// only shows a scroll bar.
//
// Threading: user-interface thread.
// Errors: none; a window without a screen (none attached) is left as it is.
#include <QMargins>
#include <QRect>

class QApplication;
class QWidget;

namespace lw::ui {

// The client geometry a window gets so that its frame (client plus `frame` margins) lies within
// `available`. The size shrinks to what the area leaves after the margins; then the position moves the
// frame inside, the top-left corner winning when the frame is still larger (it cannot be: only a
// margin wider than the area itself makes it so). A client that fits comes back unchanged.
QRect FitClientGeometry(const QRect &client, const QMargins &frame, const QRect &available);

// The area a window must keep inside: the workspace's visible area for a workspace child, the
// available geometry of its screen for a top-level window; an invalid rectangle when there is none.
QRect FitArea(const QWidget *window);

// The margins of a window's frame: those the window system reports once the window has been shown,
// else an estimate from the style's title-bar height (decorated platforms), none for a frameless or
// child window.
QMargins FitFrameMargins(const QWidget *window);

// Fits one window (top-level or workspace child) now; true when its geometry changed. A maximized,
// full-screen or minimized window is left to the window system.
bool FitWindow(QWidget *window);

// Fits every window of the application as it is shown, and once more right after its first show, when
// the window system has told its frame. Installed once at start-up; a second call does nothing.
void InstallScreenFit(QApplication *app);

} // namespace lw::ui
