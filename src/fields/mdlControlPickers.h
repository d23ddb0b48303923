#pragma once
// The "..." buttons of field panels: which picker a field's button opens, by the field's shared list
// key (customers, vendors, goods, contracts, projects, employees, accounting subjects, departments, code
// lists, attached files), and the file action that attaches a document to a record.
// The pickers are windows of other subsystems; they are reached through openers those subsystems install
// (PickerOpeners). Until one is installed its button says "【…】在此版本中尚未提供" in the status bar.
// Threading: UI thread only; every picker is modal over the host, the handler returns after it closed.
// Errors: a failure is written to the error log (source "mdlControl", procedure "CtrlItems_Click", the
//         list key); the file action shows a message when the shared folder cannot be made or the copy
//         fails, and then changes no field.
#include <QString>

#include <functional>

class QWidget;

namespace lwfields {
class ControlItem;
class ControlItems;
}

namespace mdlControl {

enum class ButtonAction {
    File,
    Customer,
    Vender,
    CustomerNoCaption,
    Goods,
    EditTypeList,
    ProjectSel,
    ContractSel,
    Employee,
    Subject,
    Department,
    Dictionary,
};

// The action of a button by its list key (lower case); the first matching rule decides.
ButtonAction ClassifyButton(const QString &listKey);

// What the code-list editor is asked for when it serves as a picker.
struct TypeSetRequest {
    QString key;        // list id followed by "K", or "191K" for the accounting subjects
    QString table;      // "Pub_TypeDetail" or "CW_SubjectNew"
    bool readMode = false;
    bool showTree = false;
    QWidget *host = nullptr;
    lwfields::ControlItem *item = nullptr; // nullptr for the accounting subjects
};
// What it hands back: accepted, and the chosen row (tree node text, or the grid's ID and Name).
struct TypeSetChoice {
    bool accepted = false;
    bool tree = false;
    bool hasNode = false;
    QString nodeText;
    qint64 id = 0;
    QString name;
};

struct PickerOpeners {
    // The record browser dialog as a picker; each returns false when it could not open.
    std::function<bool(QWidget *host, int multi, const QString &caption)> customer;
    std::function<bool(QWidget *host, int multi, const QString &caption)> vender;
    std::function<bool(QWidget *host, int multi)> employee;
    std::function<bool(QWidget *host)> contracts; // record type 4018
    std::function<bool(QWidget *host)> projects;  // record type 4139
    std::function<bool(QWidget *host, lwfields::ControlItems *panel, lwfields::ControlItem *button, int mode)>
        editTypeList;
    std::function<bool(QWidget *host, int msgId, qint64 groupId, const QString &table, int allRights)> treeSel;
    std::function<bool(QWidget *host)> goods; // the goods catalogue; the choice comes back through SetMtl
    // The master record of an entry form (an asset, an employee, a customer ...), by the master table; false
    // when there is no picker for that table. The condition narrows the list of assets (empty: every card).
    std::function<bool(QWidget *host, const QString &masterTable, const QString &assetCondition)> masterRecord;
    std::function<TypeSetChoice(const TypeSetRequest &request)> typeSet;
    // The code-list id of a field name; unset: mdlSystem::GetTypeListID (which may ask to create a
    // missing list); 0 when none.
    std::function<qint64(const QString &fieldName)> typeListId;
};
PickerOpeners &Pickers();

// The code-list editor of list `listId` (Pub_TypeDetail) as the picker of one entry, owned by `host`: true
// with the chosen entry's name (a tree node's text after its "code|"), false when cancelled or when no
// editor is registered (the user has been told).
bool PickCodeListEntry(QWidget *host, qint64 listId, QString *name);

// The button part of the shared click handler (kind 4); other kinds are not handled here.
void CtrlItems_ButtonClick(lwfields::ControlItems *panel, lwfields::ControlItem *button);

// A target name in `folder` that no file has: the name itself, else "name(1).ext", "name(2).ext" ...
QString FreeFileName(const QString &folder, const QString &fileName);

} // namespace mdlControl
