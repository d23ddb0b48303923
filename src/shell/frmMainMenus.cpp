// frmMain: menus, tool bar, pop-up menu and the update rules of the command bars.
#include "shell/frmMain.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "platform/ui/DialogHub.h"
#include "shell/mdlIcons.h"
#include "startup/mdlSystemDb.h"
#include "startup/mdlSystemIni.h"
#include "startup/mdlSystemSetting.h"
#include "users/mdlSystemPerm.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

#include <exception>

namespace {

// The dynamic property that holds each control's command id. Its text must match the "lwId" that
// CmdBars_Execute and ExecuteCommand read; a control without it reads as id 0 there and does
// nothing.
const char *const kIdProperty = "lwId";
// Set on a tool-bar button the user unticked in the customize menu. applyRule and ToolBarLayout
// check it, so an update rule cannot show the button again and a saved layout records it as
// hidden.
const char *const kCustomHidden = "lwCustomHidden";

// Returns 0 for a null action or one without the id property, such as a window-list entry. Every
// caller treats 0 as "no command".
int menuControlId(const QAction *a)
{
    const QVariant v = a ? a->property(kIdProperty) : QVariant();
    return v.isValid() ? v.toInt() : 0;
}

// The caption is taken by value, so the caller's text keeps its access-key markers. The result is
// what makeControl and applyRule use for tips.
QString menuPlainCaption(QString caption)
{
    // "&" marks the access key; "(&F)" is shown as "(F)".
    return caption.remove(QLatin1Char('&'));
}

// Walks depth-first: each action comes before the items of its submenu, and a submenu's own action
// is included. Separators are skipped, so the window-list marker is never collected. The top-level
// menu actions are not added here; MenuControls adds them itself.
void menuCollectActions(QMenu *menu, QList<QAction *> &out)
{
    for (QAction *a : menu->actions()) {
        if (a->isSeparator())
            continue;
        out.append(a);
        if (a->menu())
            menuCollectActions(a->menu(), out);
    }
}

} // namespace

// ---- building -----------------------------------------------------------------------------------------

QAction *frmMain::makeControl(const lwshell::ControlDef &def, QObject *parent)
{
    // The parent owns the action, so it goes away with the menu or tool bar that made it.
    auto *a = new QAction(def.caption, parent);
    a->setProperty(kIdProperty, def.id);
    // An id the catalogue does not know still gets a working control, only without an icon or
    // shortcut.
    const lwshell::CommandDef *cmd = lwshell::findCommand(def.id);
    if (cmd) {
        a->setIcon(lwshell::IconForKey(cmd->iconKey));
        if (!cmd->shortcut.isEmpty()) {
            a->setShortcut(QKeySequence(cmd->shortcut, QKeySequence::PortableText));
            // With a window shortcut the key works while focus is anywhere in the main window,
            // child windows included.
            a->setShortcutContext(Qt::WindowShortcut);
        }
    }
    a->setToolTip(def.tipKey.isEmpty() ? menuPlainCaption(def.caption) : def.tipKey);
    a->setStatusTip(menuPlainCaption(def.caption));
    // A fixed set of ids is made checkable at creation. applyRule can also make any control
    // checkable later, when its rule sets a check state.
    if (def.id == 1097 || def.id == 1100 || def.id == 1103 || def.id == 59393 || (def.id >= 1058 && def.id <= 1062))
        a->setCheckable(true);
    // The action itself is captured, so CmdBars_Execute reads the id and the text the control has
    // when it fires. A caption changed after creation, as the workbench entry does, is what the
    // command compares.
    connect(a, &QAction::triggered, this, [this, a] { CmdBars_Execute(a); });
    return a;
}

QMenu *frmMain::buildMenu(const lwshell::ControlDef &def, QWidget *parent)
{
    auto *menu = new QMenu(def.caption, parent);
    menu->menuAction()->setProperty(kIdProperty, def.id);
    menu->setToolTipsVisible(false);
    for (const lwshell::ControlDef &item : def.items) {
        // A group break adds a separator only when something is already above it, so no menu
        // starts with a separator.
        if (item.beginGroup && !menu->isEmpty())
            menu->addSeparator();
        switch (item.kind) {
        case lwshell::ControlKind::Popup: {
            QMenu *sub = buildMenu(item, menu);
            if (const lwshell::CommandDef *cmd = lwshell::findCommand(item.id))
                sub->setIcon(lwshell::IconForKey(cmd->iconKey));
            menu->addMenu(sub);
            break;
        }
        // The child-window entries are appended at the end of the menu when it opens. The marker
        // separator keeps the item's id and is found by its object name.
        case lwshell::ControlKind::WindowList: {
            // The open child windows, listed when the menu opens.
            QAction *marker = menu->addSeparator();
            marker->setProperty(kIdProperty, item.id);
            marker->setObjectName(QStringLiteral("WindowList"));
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillWindowList(menu); });
            break;
        }
        case lwshell::ControlKind::ToolBarList:
            // fillToolBarList clears the whole menu on each opening. A menu with a tool-bar list
            // therefore ends up holding only the tool bar's toggle.
            connect(menu, &QMenu::aboutToShow, this, [this, menu] { fillToolBarList(menu); });
            break;
        case lwshell::ControlKind::Button:
            menu->addAction(makeControl(item, menu));
            break;
        }
    }
    // Connected after any list filler of this menu, and Qt calls slots in connection order. So a
    // menu first refills its lists, then applies the update rules, each time it opens.
    connect(menu, &QMenu::aboutToShow, this, &frmMain::UpdateCommandBars);
    return menu;
}

void frmMain::buildMenuBar()
{
    QMenuBar *bar = menuBar();
    bar->setObjectName(QStringLiteral("CmdBars"));
    // Clearing both the bar and m_menus lets the bar be built again. m_menus is what the lookups
    // and update passes walk.
    bar->clear();
    m_menus.clear();
    for (const lwshell::ControlDef &def : lwshell::designedMenuBar()) {
        QMenu *menu = buildMenu(def, bar);
        bar->addMenu(menu);
        m_menus.append(menu);
        // These two menus are remembered for InitMenuTheme, which adds to them after the load.
        if (def.id == lwshell::kMenuOperation)
            m_operationMenu = menu;
        else if (def.id == lwshell::kMenuTools)
            m_toolsMenu = menu;
    }
}

void frmMain::fillWindowList(QMenu *menu)
{
    // First the entries of the previous opening are removed, keeping only the marker, so the list
    // does not grow each time the menu opens.
    QAction *marker = nullptr;
    for (QAction *a : menu->actions()) {
        if (a->objectName() == QLatin1String("WindowList"))
            marker = a;
        else if (a->property("lwWindowEntry").toBool())
            menu->removeAction(a), a->deleteLater();
    }
    if (!marker)
        return;
    const QList<QMdiSubWindow *> windows = m_mdi->subWindowList(QMdiArea::CreationOrder);
    // The marker separator shows only when at least one child window exists.
    marker->setVisible(!windows.isEmpty());
    int n = 0;
    for (QMdiSubWindow *sub : windows) {
        ++n;
        // Entries are numbered in creation order. The number doubles as the access key: the third
        // window, titled "Orders", becomes "&3 Orders" and opens with key 3.
        auto *a = new QAction(QStringLiteral("&%1 %2").arg(n).arg(sub->windowTitle()), menu);
        a->setProperty("lwWindowEntry", true);
        a->setCheckable(true);
        // Only the active child window's entry is checked.
        a->setChecked(sub == m_mdi->activeSubWindow());
        connect(a, &QAction::triggered, this, [this, sub] { ActivateChild(sub); });
        menu->addAction(a);
    }
}

void frmMain::fillToolBarList(QMenu *menu)
{
    // QMenu::clear deletes only the actions the menu owns. The toggle action belongs to the tool
    // bar, so it survives and is added again.
    menu->clear();
    if (m_toolBar)
        menu->addAction(m_toolBar->toggleViewAction());
}

// ---- menus after the load -----------------------------------------------------------------------------

void frmMain::InitMenuTheme()
{
    try {
        // With no operation menu the tools menu is left untouched too.
        if (!m_operationMenu)
            return;
        if (m_toolsMenu) {
            for (int id : lwshell::removedToolsMenuItems()) {
                // actions() returns a copy of the list, so removing from the menu inside this loop
                // does not disturb the iteration.
                for (QAction *a : m_toolsMenu->actions()) {
                    if (menuControlId(a) == id) {
                        m_toolsMenu->removeAction(a);
                        a->deleteLater();
                    }
                }
            }
            for (QAction *a : m_toolsMenu->actions()) {
                if (menuControlId(a) == 1191)
                    a->setText(QStringLiteral("单位资料"));
            }
            // Five external-tool slots, indices 1 to 5 of gExternExe. A slot whose caption comes
            // back empty gets no menu item. The others get id kExternToolBase plus the slot index.
            for (int i = 1; i <= 5; ++i) {
                const QString caption = lwshell::externalToolCaption(gExternExe[i]);
                if (caption.isEmpty())
                    continue;
                lwshell::ControlDef def;
                def.id = lwshell::kExternToolBase + i;
                def.caption = caption;
                QAction *a = makeControl(def, m_toolsMenu);
                // makeControl may have given the catalogue's icon; external tools are shown
                // without one.
                a->setIcon(QIcon());
                m_toolsMenu->addAction(a);
            }
        }
        // These two commands are appended at the end of the operation menu, after whatever the
        // designed menu holds.
        for (int id : {1092, 1031}) {
            lwshell::ControlDef def;
            def.id = id;
            def.caption = lwshell::findCommand(id)->caption;
            m_operationMenu->addAction(makeControl(def, m_operationMenu));
        }
    } catch (const std::exception &e) {
        // Passed over, but written down.
        mdlFile::SaveErrorLog(this, QStringLiteral("InitMenuTheme"), QStringLiteral("menus"), QString::fromUtf8(e.what()));
    }
}

// ---- tool bar -----------------------------------------------------------------------------------------

QAction *frmMain::makeToolControl(int id, const QString &caption)
{
    lwshell::ControlDef def;
    def.id = id;
    def.caption = caption;
    if (const lwshell::CommandDef *cmd = lwshell::findCommand(id))
        def.tipKey = cmd->tipKey;
    QAction *a = makeControl(def, m_toolBar);
    // Tool-bar buttons start uncheckable whatever makeControl decided. An update rule can still
    // make one checkable.
    a->setCheckable(false);
    // Tool-bar buttons carry no shortcut of their own: the menu item of the same id has it.
    a->setShortcut(QKeySequence());
    return a;
}

void frmMain::buildToolBar()
{
    m_toolBar = new QToolBar(QStringLiteral("标准"), this);
    m_toolBar->setObjectName(QStringLiteral("tbrStandard"));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // A custom context menu replaces the default one, so a right-click on the bar opens
    // showToolBarCustomizeMenu.
    m_toolBar->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_toolBar, &QWidget::customContextMenuRequested, this, &frmMain::showToolBarCustomizeMenu);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    m_toolControls.clear();
    for (const lwshell::ControlDef &def : lwshell::designedToolBar())
        m_toolControls.append({makeToolControl(def.id, def.caption), def.beginGroup});
    renderToolBar();
}

// The bar is redrawn from the model, with a separator before each group start except the first.
// For A, B (group start), C the bar shows A | B C. Hidden buttons are added as well and stay
// invisible through their own visibility.
void frmMain::renderToolBar()
{
    if (!m_toolBar)
        return;
    m_toolBar->clear();
    bool first = true;
    for (const ToolControl &c : std::as_const(m_toolControls)) {
        if (c.beginGroup && !first)
            m_toolBar->addSeparator();
        m_toolBar->addAction(c.action);
        first = false;
    }
}

// Only the first control with the id is removed and its action deleted. The bar is not redrawn
// here; callers call renderToolBar.
void frmMain::removeToolControl(int id)
{
    for (qsizetype i = 0; i < m_toolControls.size(); ++i) {
        if (menuControlId(m_toolControls[i].action) == id) {
            m_toolControls[i].action->deleteLater();
            m_toolControls.removeAt(i);
            return;
        }
    }
}

// The steps run in a fixed order. Icon size comes first, then the shipped removals and additions,
// then the user's added buttons, which makes the first drawing complete. After that the saved
// layout, if enabled, is laid over it, and the interface texts go on the final bar.
void frmMain::InitToolBarTherme(int &iconSize)
{
    try {
        if (!m_toolBar)
            return;
        gShowIconSize = iconSize;
        // An icon code that maps to 0 pixels leaves the current size in place.
        if (const int px = lwshell::iconPixelsForSize(iconSize))
            m_toolBar->setIconSize(QSize(px, px));
        for (int id : lwshell::removedToolBarButtons())
            removeToolControl(id);
        for (const lwshell::ControlDef &def : lwshell::addedToolBarButtons())
            m_toolControls.append({makeToolControl(def.id, def.caption), def.beginGroup});
        RestoreAddedToolBarButtons();
        renderToolBar();
        // A saved layout reorders the bar; see LoadToolBarLayout.
        if (gSkinSaveToolBar == 1)
            LoadToolBarLayout();
        // The user-edited interface texts, on the tool bar as it finally stands.
        mdlReg::InitFormLan(m_toolBar, QStringLiteral("ToolBar"), QStringLiteral("ToolBar"));
        mdlReg::SetRegSetting(QStringLiteral("ShowIconSize"), gShowIconSize);
    } catch (const std::exception &e) {
        // Passed over, but written down.
        mdlFile::SaveErrorLog(this, QStringLiteral("InitToolBarTherme"), QStringLiteral("tool bar"), QString::fromUtf8(e.what()));
    }
}

// Codes follow the icon commands: large 2, middle 1, small 0. The code is stored even without a
// tool bar. UpdateCommandBars moves the check marks, since the rules read the icon size from the
// state.
void frmMain::SetToolBarIconSize(int sizeCode)
{
    try {
        gShowIconSize = sizeCode;
        if (m_toolBar) {
            if (const int px = lwshell::iconPixelsForSize(sizeCode))
                m_toolBar->setIconSize(QSize(px, px));
        }
        mdlReg::SetRegSetting(QStringLiteral("ShowIconSize"), gShowIconSize);
        UpdateCommandBars();
    } catch (const std::exception &e) {
        // Passed over, but written down: the user chose it, so the status bar says so too.
        mdlFile::SaveErrorLog(this, QStringLiteral("SetToolBarIconSize"), QStringLiteral("icon size"), QString::fromUtf8(e.what()));
        ShowStatusText(QStringLiteral("工具条图标大小未能设置，原因已记入错误日志"));
    }
}

QList<lwshell::SavedButton> frmMain::ToolBarLayout() const
{
    QList<lwshell::SavedButton> out;
    for (const ToolControl &c : m_toolControls) {
        lwshell::SavedButton b;
        b.id = menuControlId(c.action);
        b.caption = c.action->text();
        b.beginGroup = c.beginGroup;
        // A button counts as invisible when the user hid it or when it is not visible now, for
        // example because a rule hid it.
        b.visible = !c.action->property(kCustomHidden).toBool() && c.action->isVisible();
        out.append(b);
    }
    return out;
}

void frmMain::SaveToolBarLayout()
{
    try {
        const QList<lwshell::SavedButton> layout = ToolBarLayout();
        // The count and the lines in one rewrite of kvsys.ini: a full disk leaves the old layout whole
        // (the reason is in the error log), never a new count over old lines.
        QList<QPair<QString, QString>> lines;
        // The count includes entries that are not written, so each line keeps its position number.
        // With three buttons and the second never saved, the count is 3 and only ToolBar1 and
        // ToolBar3 are written.
        lines.append({QStringLiteral("ToolBarCount"), QString::number(layout.size())});
        for (qsizetype n = 0; n < layout.size(); ++n) {
            if (layout[n].id == lwshell::kNeverSavedControl)
                continue;
            lines.append({QStringLiteral("ToolBar") + QString::number(n + 1), lwshell::formatToolBarLine(layout[n])});
        }
        // A file the disk could not take is said: the user learns the layout was not kept.
        if (!gIniFile.WriteStrings(QStringLiteral("ToolBar"), lines) && !gIniFile.WriteError.isEmpty())
            lw::MsgBox(gIniFile.WriteError, lw::vbExclamation);
    } catch (const std::exception &e) {
        // Passed over, but written down.
        mdlFile::SaveErrorLog(this, QStringLiteral("SaveToolBarLayout"), QStringLiteral("kvsys.ini ToolBar"), QString::fromUtf8(e.what()));
    }
}

void frmMain::LoadToolBarLayout()
{
    try {
        if (!m_toolBar)
            return;
        const QString section = QStringLiteral("ToolBar");
        // A missing or non-numeric count reads as 0. No line is read then, and the bar is only
        // redrawn.
        const int count = lwconv::leadingLongOrZero(gIniFile.ReadString(section, QStringLiteral("ToolBarCount")));
        lwshell::SavedButton previous;
        for (int n = 1; n <= count; ++n) {
            const QString line = gIniFile.ReadString(section, QStringLiteral("ToolBar") + QString::number(n));
            // Each line is parsed with the button parsed before it passed in as previous.
            const lwshell::SavedButton b = lwshell::parseToolBarLine(line, previous);
            previous = b;
            if (b.id == 0)
                continue;
            // Each saved id is moved to the end in saved order. Buttons not in the save keep their
            // place ahead of them: a bar A B C with saved lines C, A becomes B C A.
            removeToolControl(b.id);
            QAction *a = makeToolControl(b.id, b.caption);
            if (!b.visible) {
                a->setProperty(kCustomHidden, true);
                a->setVisible(false);
            }
            m_toolControls.append({a, b.beginGroup});
        }
        renderToolBar();
    } catch (const std::exception &e) {
        // Passed over, but written down.
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadToolBarLayout"), QStringLiteral("kvsys.ini ToolBar"), QString::fromUtf8(e.what()));
    }
}

// Every control with the id is marked and shown or hidden at once, without a redraw. The
// added-buttons list is then rewritten, so a hidden user button does not come back at the next
// start.
void frmMain::SetToolBarButtonHidden(int id, bool hidden)
{
    for (const ToolControl &c : std::as_const(m_toolControls)) {
        if (menuControlId(c.action) == id) {
            c.action->setProperty(kCustomHidden, hidden);
            c.action->setVisible(!hidden);
        }
    }
    SaveAddedToolBarButtons();
}

namespace {
// The catalogue commands the bar carries by design (designed bar and its shipped changes): never the user's own.
bool toolBarIdIsDesigned(int id)
{
    for (const lwshell::ControlDef &def : lwshell::designedToolBar())
        if (def.id == id)
            return true;
    for (const lwshell::ControlDef &def : lwshell::addedToolBarButtons())
        if (def.id == id)
            return true;
    return false;
}

bool toolBarIdInCatalogue(int id)
{
    for (const lwshell::CatalogueGroup &g : lwshell::toolBarCatalogue())
        if (g.ids.contains(id))
            return true;
    return false;
}
} // namespace

void frmMain::SaveAddedToolBarButtons()
{
    try {
        QStringList ids;
        for (const ToolControl &c : std::as_const(m_toolControls)) {
            const int id = menuControlId(c.action);
            // Only buttons the user added from the catalogue are kept: shown, in the catalogue,
            // and not part of the designed bar or its shipped changes.
            if (!c.action->property(kCustomHidden).toBool() && toolBarIdInCatalogue(id) && !toolBarIdIsDesigned(id))
                ids << QString::number(id);
        }
        const QString value = ids.join(QLatin1Char(','));
        // An unchanged list is not written again, so no write and no error message happens without
        // a change.
        if (gIniFile.ReadString(QStringLiteral("ToolBarAdded"), QStringLiteral("Buttons")) == value)
            return;
        // A file the disk could not take is said: the user learns the button will not come back.
        if (!gIniFile.WriteString(QStringLiteral("ToolBarAdded"), QStringLiteral("Buttons"), value)
            && !gIniFile.WriteError.isEmpty())
            lw::MsgBox(gIniFile.WriteError, lw::vbExclamation);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("SaveAddedToolBarButtons"), QStringLiteral("kvsys.ini ToolBarAdded"),
                              QString::fromUtf8(e.what()));
    }
}

void frmMain::RestoreAddedToolBarButtons()
{
    const QStringList ids = gIniFile.ReadString(QStringLiteral("ToolBarAdded"), QStringLiteral("Buttons"))
                                .split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &text : ids) {
        const int id = lwconv::leadingLongOrZero(text.trimmed());
        const lwshell::CommandDef *def = lwshell::findCommand(id);
        // Only what the customize menu could have added: a catalogue command not on the bar yet.
        if (!def || !toolBarIdInCatalogue(id) || !ToolBarControls(id).isEmpty())
            continue;
        m_toolControls.append({makeToolControl(id, def->caption), false});
    }
}

void frmMain::showToolBarCustomizeMenu(const QPoint &pos)
{
    // The bar's own menu: every button with a check mark; unticking hides it as a customization.
    QMenu menu(this);
    menu.addSection(QStringLiteral("添加或删除按钮"));
    // The upper part lists every button in the model, hidden ones included. Ticking or unticking
    // goes through SetToolBarButtonHidden, which also saves.
    for (const ToolControl &c : std::as_const(m_toolControls)) {
        QAction *entry = menu.addAction(c.action->icon(), c.action->text());
        entry->setCheckable(true);
        entry->setChecked(!c.action->property(kCustomHidden).toBool());
        const int id = menuControlId(c.action);
        connect(entry, &QAction::toggled, this, [this, id](bool on) { SetToolBarButtonHidden(id, !on); });
    }
    // The further commands of the catalogue that are not on the bar yet, by category.
    QMenu *more = menu.addMenu(QStringLiteral("添加按钮"));
    for (const lwshell::CatalogueGroup &g : lwshell::toolBarCatalogue()) {
        QMenu *sub = nullptr;
        for (int id : g.ids) {
            // A command already in the model, even hidden, is not offered again here; it is
            // re-ticked in the upper part.
            if (!ToolBarControls(id).isEmpty())
                continue;
            // A category's submenu is made only when it gets its first entry, so empty categories
            // do not appear.
            if (!sub)
                sub = more->addMenu(g.caption);
            const lwshell::CommandDef *def = lwshell::findCommand(id);
            QAction *entry = sub->addAction(lwshell::IconForKey(def->iconKey), def->caption);
            connect(entry, &QAction::triggered, this, [this, id] { AddToolBarButton(id); });
        }
    }
    // With nothing left to add, the entry is shown but disabled.
    more->setEnabled(!more->isEmpty());
    // exec blocks until the menu closes. The menu and its entries then go out of scope.
    menu.exec(m_toolBar->mapToGlobal(pos));
}

bool frmMain::AddToolBarButton(int id)
{
    bool offered = false;
    for (const lwshell::CatalogueGroup &g : lwshell::toolBarCatalogue())
        offered = offered || g.ids.contains(id);
    // Only catalogue commands can be added, and only when a tool bar exists.
    if (!offered || !m_toolBar)
        return false;
    // A button already in the model is only unhidden, so the bar never holds the id twice by this
    // path.
    if (!ToolBarControls(id).isEmpty()) {
        SetToolBarButtonHidden(id, false);
        return true;
    }
    m_toolControls.append({makeToolControl(id, lwshell::findCommand(id)->caption), false});
    renderToolBar();
    UpdateCommandBars();
    SaveAddedToolBarButtons();
    return true;
}

// ---- pop-up menu -------------------------------------------------------------------------------------

void frmMain::ShowPopupMenu(int iType)
{
    try {
        // Each call replaces the previous pop-up. popup does not block, so the menu has to live on
        // in m_popup until the next call.
        delete m_popup;
        m_popup = new QMenu(this);
        m_popup->setObjectName(QStringLiteral("Popup"));
        // Type 0 gets a single close entry; other types open an empty menu.
        if (iType == 0) {
            lwshell::ControlDef def;
            def.id = 3;
            def.caption = QStringLiteral("关闭");
            m_popup->addAction(makeControl(def, m_popup));
        }
        if (isVisible())
            m_popup->popup(QCursor::pos());
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ShowPopupMenu"), QString(), QString::fromUtf8(e.what()));
    }
}

// ---- controls and update rules ---------------------------------------------------------------------------

QList<QAction *> frmMain::MenuControls(int id) const
{
    QList<QAction *> all;
    for (QMenu *menu : m_menus) {
        // Top-level menu actions are added here as well, so an id carried by a top-level menu can
        // be found. Separators are then dropped, which excludes the window-list marker.
        all.append(menu->menuAction());
        menuCollectActions(menu, all);
    }
    QList<QAction *> out;
    for (QAction *a : all) {
        if (menuControlId(a) == id && !a->isSeparator())
            out.append(a);
    }
    return out;
}

QList<QAction *> frmMain::ToolBarControls(int id) const
{
    QList<QAction *> out;
    for (const ToolControl &c : m_toolControls) {
        if (menuControlId(c.action) == id)
            out.append(c.action);
    }
    return out;
}

// Menus are searched before the tool bar, so an id on both yields the menu item. ExecuteCommand
// relies on this when it compares the caption.
QAction *frmMain::FindControl(int id) const
{
    const QList<QAction *> menu = MenuControls(id);
    if (!menu.isEmpty())
        return menu.first();
    const QList<QAction *> bar = ToolBarControls(id);
    return bar.isEmpty() ? nullptr : bar.first();
}

QMenu *frmMain::MenuByCaption(const QString &caption) const
{
    for (QMenu *menu : m_menus) {
        // The title is compared with its access-key markers, as the menu carries it.
        if (menu->title() == caption)
            return menu;
    }
    return nullptr;
}

lwshell::CommandBarState frmMain::commandBarState() const
{
    lwshell::CommandBarState s;
    s.hasActiveChild = ActiveChild() != nullptr;
    s.iconSize = gShowIconSize;
    s.dbType = gDBType;
    s.showDebug = gShowDebug;
    s.statusBarVisible = IsStatusBarVisible();
    s.visualTheme = gVisualTheme;
    return s;
}

// Controls without an id are left alone. The rule sets only the parts it flags. A visible rule
// does not undo a user's hiding: the control shows only if the rule allows it and the user has not
// hidden it.
void frmMain::applyRule(QAction *control, const lwshell::CommandBarState &state)
{
    const int id = menuControlId(control);
    if (id == 0)
        return;
    control->setToolTip(menuPlainCaption(control->text()));
    const lwshell::ControlUpdate u = lwshell::updateRule(id, state);
    if (u.setVisible)
        control->setVisible(u.visible && !control->property(kCustomHidden).toBool());
    if (u.setChecked) {
        control->setCheckable(true);
        control->setChecked(u.checked);
    }
    if (u.setCaption)
        control->setText(u.caption);
}

// This covers submenu items and tool-bar buttons, but not the top-level menu actions or the pop-up
// menu.
void frmMain::UpdateCommandBars()
{
    const lwshell::CommandBarState state = commandBarState();
    QList<QAction *> all;
    for (QMenu *menu : std::as_const(m_menus))
        menuCollectActions(menu, all);
    for (const ToolControl &c : std::as_const(m_toolControls))
        all.append(c.action);
    for (QAction *a : std::as_const(all))
        applyRule(a, state);
}

void frmMain::UpdateCommandAvailability()
{
    // Before a user has logged in, only leaving, the about box, logging in and opening an account set
    // make sense; everything else waits for the login.
    static const QList<int> withoutLogin = {57602, 57665, 57664, 57601, 1078, 1183};
    QList<QAction *> all;
    for (QMenu *menu : std::as_const(m_menus))
        menuCollectActions(menu, all);
    for (const ToolControl &c : std::as_const(m_toolControls))
        all.append(c.action);
    for (QAction *a : std::as_const(all)) {
        const int id = menuControlId(a);
        // Submenu actions are left enabled so their menus still open. Only the commands inside
        // them are switched off. This only enables and disables; CmdBars_Execute runs its own
        // check when a command is carried out.
        if (id == 0 || a->menu())
            continue;
        a->setEnabled(m_loggedIn || withoutLogin.contains(id));
    }
}
