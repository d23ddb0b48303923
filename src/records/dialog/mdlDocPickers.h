#pragma once
// The record pickers: one small launcher per kind of list, each opening the record browser dialog modally
// with the set-up of its list. The picks reach the caller's window (frmP, a non-owning pointer) through its
// picker interfaces while the dialog is open; the launchers read no result.
//
// The set-up of each launcher is a list of set-up calls (PickerCalls), so it can be read without a window.
//
// Threading: UI thread only. Errors: a kind without its definition row still opens (the dialog names what
// is missing); a cancelled picker leaves the caller's fields unchanged.
#include "core/Registry.h"

#include <QList>
#include <QStringList>
#include <QString>

#include <functional>

class QWidget;
namespace lwfields {
class ControlItem;
class ControlItems;
}

namespace mdlDoc {

enum class PickerKind {
    DBTblSel,    // contracts (definition 4018)
    DBTblSelEx,  // projects (definition 4139)
    EquipSel,    // assets
    EmpSel,      // employees
    UserSel,     // users
    UserSelEx,   // users with the group tree
    CustomerSel, // customers
    VenderSel,   // vendors
};

struct PickerArgs {
    QWidget *frmP = nullptr; // the caller's window: receives the picks
    int multi = 0;           // 0: one row per pick, the picker closes
    QString text;            // the caption (customers, vendors) or the condition (assets)
    bool useGroup = false;   // the system parameter "UseGroup" is 1
};

// The set-up calls of a launcher, in order; whether the opener (not the main window) owns the dialog.
QList<lwcore::SetupCall> PickerCalls(PickerKind kind, const PickerArgs &args, bool *ownerIsOpener = nullptr);

// Opens the picker modally and returns after it closed.
void ShowPicker(PickerKind kind, const PickerArgs &args);
void ShowDBTblSel(QWidget *frmP);
void ShowDBTblSelEx(QWidget *frmP);
void ShowEquipSel(QWidget *frmP, int multi, const QString &condition);
void ShowEmpSel(QWidget *frmP, int multi);
void ShowUserSel(QWidget *frmP, int multi);
void ShowUserSelEx(QWidget *frmP);
void ShowCustomerSel(QWidget *frmP, int multi, const QString &caption);
void ShowVenderSel(QWidget *frmP, int multi, const QString &caption);
// The goods catalogue (goods by group, their stock, prices and bill of materials): mode 1 modal, returning
// after it closed; mode 0 an ordinary window that stays open. The item chosen with 确定 goes to frmP.
void ShowGoodsSel(QWidget *frmP, int mode);
// Hands goods item `code` to frmP: a bill editor takes it as a new line (IGoodsLineTarget), a window with
// goods fields into them (SetMtl), else a window with goods lines or tabs as a line (IInsertMtl). False
// when the code names no goods or frmP took nothing.
bool DeliverGoods(QWidget *frmP, const QString &code);
// The code list behind a field's drop-down (its control's Tag, else the list of the field name, which is
// stored in the Tag): the user picks an entry, the drop-down is filled anew and the field takes the entry.
// False when cancelled or the field has no list; the field is then unchanged.
bool EditCtrlTypeList(QWidget *frmP, lwfields::ControlItems *panel, lwfields::ControlItem *button);
// The entries of code list `listId` in their order.
QStringList TypeListEntries(qint64 listId);
// Tests choose the entry: the chooser gets the list id and the field's text, returns the entry ("" cancels).
using TypeListChooser = std::function<QString(qint64 listId, const QString &current)>;
void SetTypeListChooserForTests(TypeListChooser chooser);

// Tests replace the dialog: the runner gets the calls and the owner instead of a dialog being shown.
using PickerRunner = std::function<void(const QList<lwcore::SetupCall> &calls, QWidget *owner)>;
void SetPickerRunnerForTests(PickerRunner runner);

// Installs the launchers as the field buttons' picker openers.
void RegisterPickers();

} // namespace mdlDoc
