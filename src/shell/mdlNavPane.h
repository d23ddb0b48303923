#pragma once
// mdlNav (shell part): what the command panels and the navigation pane give the registry. registerNav
// registers the panel pages (16, 18) and the navigation pane; CreateNavigationPane makes the pane's
// content (paneDoc) for the main window's docking pane.
// Threading: UI thread only. Errors: registration problems are the registry's (see core/Registry.h).
class QWidget;

namespace lwcore {
class Registry;
}

namespace mdlNav {

void registerNav(lwcore::Registry &registry);
QWidget *CreateNavigationPane();

} // namespace mdlNav
