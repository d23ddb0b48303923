/*
 * Records and applies interface texts for a window or control. lanItems picks a collector by the
 * target's kind, and the collector turns each text-bearing element into a LanItem holding its key,
 * its current text, a default Title and closures that write and read the text. RunFormLan calls
 * SerialLan for the record pass and then for the apply pass. SerialLan finds or creates the
 * target's FrmList row and hands its ID to SerialLanCtrl. Recording inserts FrmDetail rows only
 * for keys the target lacks; applying looks each key up in LoadLanDic and shows the stored Title.
 */
#include "core/mdlRegLan.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSettings.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QToolBar>

#include <functional>
#include <vector>

namespace mdlReg {

namespace {

// One text item of a target: its key, its present text, its default Title, how to show a text, and the mark
// the apply pass adds after it while LanDebug is 1 (empty: none).
struct LanItem {
    // Matched against FrmDetail.Code; lanRecordItems never records an item whose key is empty.
    QString key;
    // The text at collection time, written as both Name and Caption of a newly inserted row.
    QString text;
    // Each collector derives this differently; for example, a tab keyed "3K" with text "Sales"
    // gets "3K_Sales".
    QString title;
    // The closures capture raw widget, action or item pointers, so the items are used only within
    // the pass that built them.
    std::function<void(const QString &)> show;
    // Called after show, so the debug mark is appended to the Title just shown rather than to the
    // original text.
    std::function<QString()> read;
    QString mark;
};

// Returns null when gDbLan is unset or cannot be opened, and every caller then does nothing.
Quarrydb11 *lanDb()
{
    Quarrydb11 *db = gDbLan.get();
    if (!db)
        return nullptr;
    // An already open database is reused; otherwise each call makes one attempt to open it.
    if (!db->IsOpen() && !db->OpenDb())
        return nullptr;
    return db;
}

// A missing lwId property gives 0, as does a value that toInt cannot convert.
int lanActionId(const QAction *a)
{
    const QVariant v = a->property("lwId");
    return v.isValid() ? v.toInt() : 0;
}

// Decides whether a tool bar is handled as command bars; separators and actions with id 0 do not
// count.
bool lanHasCommandIds(const QList<QAction *> &actions)
{
    for (const QAction *a : actions)
        if (!a->isSeparator() && lanActionId(a) != 0)
            return true;
    return false;
}

// Consulted in lanItems only after the command-id test has failed for the bar.
bool lanHasKeys(const QList<QAction *> &actions)
{
    for (const QAction *a : actions)
        if (!a->isSeparator() && !a->property("Key").toString().isEmpty())
            return true;
    return false;
}

// A window of its own: a top-level window, an MDI child, or a widget built as a form and not yet placed.
bool lanIsForm(const QWidget *w)
{
    // Having no parent, or having an MDI sub-window as parent, also counts as a form; failing
    // those, the frm or dlg name prefix decides.
    if (w->isWindow() || qobject_cast<QMdiSubWindow *>(w->parentWidget()) || !w->parentWidget())
        return true;
    const QString name = w->objectName();
    return name.startsWith(QLatin1String("frm")) || name.startsWith(QLatin1String("dlg"));
}

// True when `control` lies in `form` itself and not inside another form nested in it.
bool lanBelongsTo(const QWidget *control, const QWidget *form)
{
    // Walks up the parents; reaching any window or MDI sub-window before form means the control
    // belongs to a nested form and is left to that form.
    for (const QWidget *p = control->parentWidget(); p; p = p->parentWidget()) {
        if (p == form)
            return true;
        if (p->isWindow() || qobject_cast<const QMdiSubWindow *>(p))
            return false;
    }
    return false;
}

void lanFormItems(QWidget *form, std::vector<LanItem> &items)
{
    // The default Title of the form is its name with every "frm" removed, so frmStock gives
    // "Stock".
    QString formTitle = form->objectName();
    formTitle.remove(QStringLiteral("frm"));
    items.push_back({form->objectName(), form->windowTitle(), formTitle,
                     [form](const QString &t) { form->setWindowTitle(t); }, [form] { return form->windowTitle(); },
                     QString()});
    // findChildren searches recursively, so controls inside containers are found; widgets of types
    // other than those tested below yield nothing.
    for (QWidget *w : form->findChildren<QWidget *>()) {
        if (w->objectName().isEmpty() || !lanBelongsTo(w, form))
            continue;
        const QString title = LanControlTitle(w->objectName());
        if (auto *label = qobject_cast<QLabel *>(w)) {
            items.push_back({w->objectName(), label->text(), title, [label](const QString &t) { label->setText(t); },
                             [label] { return label->text(); }, QString()});
        } else if (qobject_cast<QCheckBox *>(w) || qobject_cast<QPushButton *>(w)) {
            // Both tested types derive from QAbstractButton, so one static_cast covers either.
            auto *button = static_cast<QAbstractButton *>(w);
            items.push_back({w->objectName(), button->text(), title, [button](const QString &t) { button->setText(t); },
                             [button] { return button->text(); }, QString()});
        } else if (auto *frame = qobject_cast<QGroupBox *>(w)) {
            items.push_back({w->objectName(), frame->title(), title, [frame](const QString &t) { frame->setTitle(t); },
                             [frame] { return frame->title(); }, QString()});
        }
    }
}

void lanActionItem(std::vector<LanItem> &items, QAction *a, const QString &key, const QString &mark)
{
    // The default Title is the key followed by the text, so key "1052" with text "File" gives
    // "1052File".
    items.push_back({key, a->text(), key + a->text(), [a](const QString &t) { a->setText(t); },
                     [a] { return a->text(); }, mark});
}

// One bar of command-bar controls: each control under its command id and position, the mark on it; the
// entries of a pop-up one level deep under their command ids, unmarked.
void lanCommandBarItems(const QList<QAction *> &actions, std::vector<LanItem> &items)
{
    int position = 0;
    for (QAction *a : actions) {
        // Hidden controls keep their place in the bar, as the positions of the keys count them.
        if (a->isSeparator())
            continue;
        // The position is 1-based and counts every non-separator action, hidden ones included.
        ++position;
        // The id digits and position digits are joined without a separator: id 105 at position 2
        // gives "1052", and an action without lwId gives "0" followed by its position.
        const QString key = QString::number(lanActionId(a)) + QString::number(position);
        lanActionItem(items, a, key, QLatin1Char('[') + key + QLatin1Char(']'));
        // Only the pop-up's direct entries are walked; their keys are the bare command id with no
        // position and no mark.
        if (QMenu *popup = a->menu()) {
            for (QAction *entry : popup->actions()) {
                if (entry->isSeparator())
                    continue;
                lanActionItem(items, entry, QString::number(lanActionId(entry)), QString());
            }
        }
    }
}

void lanGridItems(lw::ui::FlexGrid *grid, std::vector<LanItem> &items)
{
    // The header text sits in the last fixed row; with no fixed rows, row 0 is used.
    const int headerRow = qMax(grid->fixedRows() - 1, 0);
    // Only scrolling columns that have a column key produce items, and that key is also the
    // default Title.
    for (int c = grid->fixedCols(); c < grid->cols(); ++c) {
        const QString key = grid->colKey(c);
        if (key.isEmpty())
            continue;
        items.push_back({key, grid->textMatrix(headerRow, c), key,
                         [grid, c, headerRow](const QString &t) {
                             // Writing puts the text into every fixed row up to headerRow, bounded
                             // by the row count; reading looks at headerRow only.
                             for (int r = 0; r <= headerRow && r < grid->rows(); ++r)
                                 grid->setTextMatrix(r, c, t);
                         },
                         [grid, c, headerRow] { return grid->textMatrix(headerRow, c); }, QString()});
    }
}

void lanTreeItems(lw::KeyedTree *tree, qint64 targetId, std::vector<LanItem> &items)
{
    // Every node of the tree shares the mark "[targetId]", which is appended only in debug mode.
    const QString mark = QLatin1Char('[') + QString::number(targetId) + QLatin1Char(']');
    // Nodes are indexed from 1 to nodeCount inclusive and are collected even when their key is
    // empty.
    for (int i = 1; i <= tree->nodeCount(); ++i) {
        QTreeWidgetItem *node = tree->nodeAt(i);
        const QString key = lw::KeyedTree::key(node);
        items.push_back({key, node->text(0), key, [node](const QString &t) { node->setText(0, t); },
                         [node] { return node->text(0); }, mark});
    }
}

void lanToolBarItems(QToolBar *bar, std::vector<LanItem> &items)
{
    for (QAction *a : bar->actions()) {
        const QString key = a->property("Key").toString();
        if (a->isSeparator() || key.isEmpty())
            continue;
        // Drop-down entries are pushed before their own button and keyed by the button key plus
        // the entry key, so "Print" and "Preview" give "PrintPreview".
        if (QMenu *menu = a->menu()) {
            for (QAction *entry : menu->actions()) {
                const QString entryKey = entry->property("Key").toString();
                if (entry->isSeparator() || entryKey.isEmpty())
                    continue;
                items.push_back({key + entryKey, entry->text(), key + entryKey,
                                 [entry](const QString &t) { entry->setText(t); }, [entry] { return entry->text(); },
                                 QString()});
            }
        }
        items.push_back({key, a->text(), key, [a](const QString &t) { a->setText(t); }, [a] { return a->text(); },
                         QString()});
    }
}

void lanListItems(QListWidget *list, qint64 targetId, std::vector<LanItem> &items)
{
    const QString mark = QLatin1Char('[') + QString::number(targetId) + QLatin1Char(']');
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        const QString key = item->data(kLanItemKeyRole).toString();
        // Items without a key in kLanItemKeyRole are passed over; the default Title joins the key
        // and the text with "|".
        if (key.isEmpty())
            continue;
        items.push_back({key, item->text(), key + QLatin1Char('|') + item->text(),
                         [item](const QString &t) { item->setText(t); }, [item] { return item->text(); }, mark});
    }
}

void lanTabItems(QTabBar *tabs, qint64 targetId, std::vector<LanItem> &items)
{
    const QString mark = QLatin1Char('[') + QString::number(targetId) + QLatin1Char(']');
    for (int i = 0; i < tabs->count(); ++i) {
        bool isNumber = false;
        // The tab data is used only when it converts to an integer above 0; otherwise the index is
        // used, so tab 0 with no data gets "0K".
        const int data = tabs->tabData(i).toInt(&isNumber);
        const QString key = QString::number(isNumber && data > 0 ? data : i) + QLatin1Char('K');
        items.push_back({key, tabs->tabText(i), key + QLatin1Char('_') + tabs->tabText(i),
                         [tabs, i](const QString &t) { tabs->setTabText(i, t); }, [tabs, i] { return tabs->tabText(i); },
                         mark});
    }
}

// The items of a target in walking order; empty for a kind the texts do not cover.
std::vector<LanItem> lanItems(QWidget *target, qint64 targetId)
{
    std::vector<LanItem> items;
    auto *bar = qobject_cast<QToolBar *>(target);
    auto *menuBar = qobject_cast<QMenuBar *>(target);
    // The order of tests matters: a menu bar, or a tool bar with command ids, is handled as
    // command bars even if it also carries Key properties.
    if (menuBar || (bar && lanHasCommandIds(bar->actions()))) {
        lanCommandBarItems(target->actions(), items);
    } else if (auto *grid = qobject_cast<lw::ui::FlexGrid *>(target)) {
        lanGridItems(grid, items);
    } else if (auto *tree = qobject_cast<lw::KeyedTree *>(target)) {
        lanTreeItems(tree, targetId, items);
    } else if (bar && lanHasKeys(bar->actions())) {
        lanToolBarItems(bar, items);
    } else if (auto *list = qobject_cast<QListWidget *>(target)) {
        lanListItems(list, targetId, items);
    } else if (auto *tabWidget = qobject_cast<QTabWidget *>(target)) {
        lanTabItems(tabWidget->tabBar(), targetId, items);
    } else if (auto *tabBar = qobject_cast<QTabBar *>(target)) {
        lanTabItems(tabBar, targetId, items);
    } else if (!bar && lanIsForm(target)) {
        lanFormItems(target, items);
    }
    return items;
}

void lanLog(const QString &procedure, const QString &context, Quarrydb11 &db)
{
    // Every log line uses source "mdlSystem" and carries the database's last error.
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), procedure, context, db.GetLastError());
}

// The record pass over the items: the existing codes in one query, the missing rows in one transaction.
void lanRecordItems(Quarrydb11 &db, qint64 targetId, const std::vector<LanItem> &items)
{
    // All existing codes of the target are read first, so that rows already present are never
    // touched.
    auto rs = db.OpenRsParams(QStringLiteral("Select Code From FrmDetail Where ObjID=?"), {targetId});
    if (!rs) {
        lanLog(QStringLiteral("SetLanCtrlCaption"), QStringLiteral("Select Code From FrmDetail Where ObjID=%1").arg(targetId), db);
        return;
    }
    QSet<QString> known;
    while (!rs->IsEOF()) {
        known.insert(rs->Fields(0).Value().toString());
        rs->MoveNext();
    }
    std::vector<const LanItem *> missing;
    for (const LanItem &item : items) {
        if (item.key.isEmpty() || known.contains(item.key))
            continue;
        known.insert(item.key); // controls sharing a name share one row
        missing.push_back(&item);
    }
    if (missing.empty())
        return;
    // The missing rows are inserted inside one transaction.
    DbTransaction tx(db);
    // NextId reserves missing.size() IDs in one call; a failed transaction start or a first ID
    // that is not positive stops the pass with a log line.
    const qint64 first = tx.ok() ? db.NextId(QStringLiteral("FrmDetail"), QStringLiteral("ID"), int(missing.size())) : 0;
    if (first <= 0) {
        lanLog(QStringLiteral("SetLanCtrlCaption"), QStringLiteral("FrmDetail"), db);
        return;
    }
    qint64 id = first;
    // IDs run consecutively from first, and OrderNo equals ID; for example, first 40 with three
    // items gives 40, 41 and 42.
    for (const LanItem *item : missing) {
        if (!db.ExecParams(QStringLiteral("Insert Into FrmDetail (ID, OrderNo, ObjID, Code, Name, Caption, Title) "
                                          "Values (?, ?, ?, ?, ?, ?, ?)"),
                           {id, id, targetId, item->key, item->text, item->text, item->title})) {
            lanLog(QStringLiteral("SetLanCtrlCaption"), item->key, db);
            // A failing insert is logged, and the pass returns before commit is reached.
            return;
        }
        ++id;
    }
    if (!tx.commit())
        lanLog(QStringLiteral("SetLanCtrlCaption"), QStringLiteral("FrmDetail"), db);
}

} // namespace

// "lblframeParent" must be removed before "lbl": "lblframeParentName" gives "Name", whereas
// removing "lbl" first would leave "frameParentName".
QString LanControlTitle(const QString &controlName)
{
    QString t = controlName;
    t.remove(QStringLiteral("lblframeParent"));
    t.remove(QStringLiteral("lbl"));
    t.remove(QStringLiteral("chk"));
    t.remove(QStringLiteral("cmd"));
    return t;
}

void RunFormLan(QWidget *target, const QString &code, const QString &name)
{
    // Nothing runs unless a target is given and gLanKind is 1.
    if (!target || gLanKind != 1)
        return;
    // The record pass runs before the apply pass, so when both switches are on the apply pass
    // reads the rows that were just made.
    if (gLanDebug == 1)
        SerialLan(target, code, name, false);
    if (gLanMul == 1)
        SerialLan(target, code, name, true);
}

void SerialLan(QWidget *target, const QString &code, const QString &name, bool load)
{
    Quarrydb11 *db = target ? lanDb() : nullptr;
    if (!db)
        return;
    // Ordered by ID, so when several rows share a code, the oldest row's ID is taken.
    auto rs = db->OpenRsParams(QStringLiteral("Select ID, Name From FrmList Where Code=? Order By ID"), {code});
    if (!rs) {
        lanLog(QStringLiteral("SerialLan"), QString(), *db);
        return;
    }
    qint64 targetId = 0;
    // An unknown code gets a new FrmList row, but only in the record pass.
    if (rs->IsEOF()) {
        if (load)
            return; // never recorded: nothing to apply
        const qint64 id = db->NextId(QStringLiteral("FrmList"), QStringLiteral("ID"));
        if (id <= 0 || !db->ExecParams(QStringLiteral("Insert Into FrmList (ID, OrderNo, Code, Name) Values (?, ?, ?, ?)"),
                                       {id, id, code, name})) {
            lanLog(QStringLiteral("SerialLan"), QString(), *db);
            return;
        }
        targetId = id;
    } else {
        // The ID is read as text and converted with toLongLong, so a value that is not a number
        // gives 0.
        targetId = rs->Fields(0).Value().toString().toLongLong();
        // The bill editor records the caption of the bill type it was opened with.
        if (!load && gLanDebug == 1 && QLatin1String(target->metaObject()->className()) == QLatin1String("dlgOrder")
            && !db->ExecParams(QStringLiteral("Update FrmList Set Name=? Where ID=?"), {name, targetId})) {
            lanLog(QStringLiteral("SerialLan"), QString(), *db);
        }
    }
    // Whether the target row is new or existing, the item walk runs with its ID.
    SerialLanCtrl(target, targetId, load);
}

void SerialLanCtrl(QWidget *target, qint64 targetId, bool load)
{
    Quarrydb11 *db = target ? lanDb() : nullptr;
    if (!db)
        return;
    // Items are collected afresh from the live widgets on every pass.
    const std::vector<LanItem> items = lanItems(target, targetId);
    if (items.empty())
        return;
    if (!load) {
        lanRecordItems(*db, targetId, items);
        return;
    }
    // If the target has no stored rows, the apply pass changes nothing.
    const QHash<QString, QString> dic = LoadLanDic(targetId);
    if (dic.isEmpty())
        return;
    for (const LanItem &item : items) {
        const auto it = dic.constFind(item.key);
        if (it == dic.constEnd())
            continue;
        // The Title is shown first; in debug mode, the text read back is shown again with the mark
        // appended, so Title "Open" with mark "[7]" shows "Open[7]".
        item.show(it.value());
        if (gLanDebug == 1 && !item.mark.isEmpty())
            item.show(item.read() + item.mark);
    }
}

void SetLanCtrlCaption(qint64 targetId, const QString &key, const QString &text, const QString &title)
{
    Quarrydb11 *db = lanDb();
    if (!db)
        return;
    // One item with empty closures goes through the same record step, so a key already present, or
    // an empty key, writes nothing.
    lanRecordItems(*db, targetId, {LanItem{key, text, title, {}, {}, QString()}});
}

QHash<QString, QString> LoadLanDic(qint64 targetId)
{
    QHash<QString, QString> dic;
    Quarrydb11 *db = lanDb();
    if (!db)
        return dic;
    // Rows are ordered by ID and the first Code seen is kept, so the oldest row wins over later
    // duplicates.
    auto rs = db->OpenRsParams(QStringLiteral("Select Code, Title From FrmDetail Where  ObjID=? Order By ID"), {targetId});
    if (!rs)
        return dic;
    while (!rs->IsEOF()) {
        const QString code = rs->Fields(0).Value().toString();
        if (!dic.contains(code))
            dic.insert(code, rs->Fields(1).Value().toString());
        rs->MoveNext();
    }
    return dic;
}

} // namespace mdlReg
