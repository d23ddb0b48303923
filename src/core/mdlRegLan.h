#pragma once
// Interface texts: a second, user-editable set of the texts windows were designed with, kept in the
// interface-text database (gDbLan, bmLan.sys). A target (a form, or a control a window hands over under a
// code of its own: a tool bar as "ToolBar", a tree as "AnlyList", a grid, a list, tab pages) has one row in
// FrmList; each of its text items one row in FrmDetail (ObjID, Code = the item's key, Title = the text to
// show).
// - the record pass (LanKind and LanDebug 1) makes the target's row and the rows of its items that have none,
//   with a default Title derived from the item; rows that exist stay as they are;
// - the apply pass (LanKind and LanMul 1) puts each stored Title in place of its item's text.
// Items by the target's kind, with their keys: a form (the form's objectName, then its labels, check boxes,
// push buttons and group boxes by objectName; controls without a name have no key and are passed over);
// command bars (a menu bar or a tool bar whose actions carry the command id "lwId": command id followed by
// the position in the bar; the entries of a pop-up, one level deep, by command id); a FlexGrid (column keys);
// a KeyedTree (node keys); a tool bar of keyed buttons (property "Key"; a drop-down's entries as button key +
// entry key); a list widget (the item key in kLanItemKeyRole); a tab bar or tab widget (tab data + "K" when it
// is above 0, else the index + "K").
//
// Threading: UI thread. Errors: nothing is shown. No database, or one that does not open: nothing happens. A
// failing statement of the target's row is logged (source "mdlSystem") and ends the pass for that target; a
// failing item is passed over. Values go into the statements bound, so a quote in a key is a key like another.
#include <QHash>
#include <QString>

class QWidget;

namespace mdlReg {

// The item key of a list-widget item, for the interface texts (the shell's command lists keep theirs there).
inline constexpr int kLanItemKeyRole = 0x0100; // Qt::UserRole

// Both passes as the switches say: the record pass first, then the apply pass. The hook of InitFormLan.
void RunFormLan(QWidget *target, const QString &code, const QString &name);
// One pass over one target: load true is the apply pass, false the record pass.
void SerialLan(QWidget *target, const QString &code, const QString &name, bool load);
// Walks the items of a target and records or applies each.
void SerialLanCtrl(QWidget *target, qint64 targetId, bool load);
// The record step of one item: its row, unless it has one.
void SetLanCtrlCaption(qint64 targetId, const QString &key, const QString &text, const QString &title);
// Item key -> Title of a target; the first row read wins; empty when the target has no rows.
QHash<QString, QString> LoadLanDic(qint64 targetId);

// The default Title of a form's control: its name without "lblframeParent", "lbl", "chk" and "cmd".
QString LanControlTitle(const QString &controlName);

} // namespace mdlReg
