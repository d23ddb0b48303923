// The type-driven group and detail editor: the definition, the two sides (group tree or group grid, detail
// grid), the cell writes, the tool bars, the pop-up menus and the generation of salary items.
#include "designers/dlgTypeSetEx.h"

#include "core/LogCategories.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlRegPos.h"
#include "core/mdlToolBarImage.h"
#include "exchange/mdlIO.h"
#include "fields/mdlControlPanes.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridEditList.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridRows.h"
#include "lists/CalcParmDic.h"
#include "lists/mdlIndex.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeEdit.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlSystemColumnLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/WriteBack.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/dlgPerm.h"
#include "users/mdlSystemPerm.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QEventLoop>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace {

// Registry of the open type-driven windows, keyed by TypeList ID. The QPointer entries turn null
// when their window is destroyed, so openFor returns nullptr for a window that is gone rather than
// a dangling pointer. Init inserts an entry; Form_Unload removes only the entry that still points
// to this window.
QHash<int, QPointer<dlgTypeSetEx>> &typeSetExWindows()
{
    static QHash<int, QPointer<dlgTypeSetEx>> windows;
    return windows;
}

// The form name as a QString. It is the window's object name and the first part of every splitter
// setting name built by paneName.
QString typeSetExForm()
{
    return QString::fromLatin1(dlgTypeSetEx::kFormName);
}

// The value of a row's ID cell, read through lwconv::leadingNumber. It is 0 when the grid has no
// "ID" column or when the row is a fixed (header) row or lies past the last row.
qint64 typeSetExRowId(const lw::ui::FlexGrid *g, int row)
{
    const int c = g->colIndex(u"ID");
    return c < 0 || row < g->fixedRows() || row >= g->rows() ? 0 : qint64(lwconv::leadingNumber(g->textMatrix(row, c)));
}

// The edit of one cell as the statement rules see it: the column's key, type and value list, the chosen
// list item, the text before and after, and the row's ID.
dlgTypeSetExRules::CellEdit typeSetExCellEdit(lw::ui::FlexGrid *g, const QString &table, int row, int col)
{
    dlgTypeSetExRules::CellEdit e;
    e.table = table;
    e.key = g->colKey(col);
    e.dataType = g->colDataType(col);
    e.valueList = g->colComboList(col);
    // A column whose list is only "..." counts as having no list, so listData stays 0 and no combo
    // item is read for it.
    e.hasList = !e.valueList.isEmpty() && e.valueList != QLatin1String("...");
    e.listData = e.hasList ? g->comboData() : 0;
    e.oldText = g->textMatrix(row, col);
    // The editor's text is taken rather than the cell's, since this runs from validateEdit while
    // oldText still holds the stored value.
    e.newText = g->editText();
    e.id = typeSetExRowId(g, row);
    return e;
}

// The selected data rows, or the current one when none is selected.
QList<int> typeSetExRows(const lw::ui::FlexGrid *g)
{
    // Only selected rows at or below fixedRows() are collected. The current row is the fallback
    // only when it is a data row, so a grid without data rows gives an empty list.
    QList<int> rows;
    for (int i = 0; i < g->selectedRows(); ++i)
        if (g->selectedRow(i) >= g->fixedRows())
            rows << g->selectedRow(i);
    if (rows.isEmpty() && g->row() >= g->fixedRows() && g->row() < g->rows())
        rows << g->row();
    return rows;
}

} // namespace

// Builds both tool bars, the two group views and the detail grid with its hint label inside a
// vertical splitter, then wires the signals. Form_Load later shows only one of the group views.
// Nothing is loaded until Init and Form_Load have run.
dlgTypeSetEx::dlgTypeSetEx(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(typeSetExForm());
    setWindowTitle(QStringLiteral("类型设置"));
    // Closing destroys the window. The destructor then calls Form_Unload a second time, which
    // returns early because closeEvent has already cleared m_loaded.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(900, 600);

    // An empty key/caption pair becomes a separator in makeToolBar. Each action's object name is
    // its key, and that key is what the click handlers receive.
    tbrGroup = makeToolBar("tbrGroup", {{"GroupAddChild", "下级"},
                                        {"Edit", "修改"},
                                        {"Delete", "删除"},
                                        {"Export", "导出"},
                                        {"Top", "顶部"},
                                        {"Up", "向上"},
                                        {"Down", "向下"},
                                        {"", ""},
                                        {"Set", "设置"},
                                        {"Exit", "退出"}});
    tbrTop = makeToolBar("tbrTop", {{"Add", "增加"},
                                    {"Edit", "修改"},
                                    {"Delete", "删除"},
                                    {"Export", "导出"},
                                    {"Top", "顶部"},
                                    {"Up", "向上"},
                                    {"Down", "向下"},
                                    {"", ""},
                                    {"Set", "设置"},
                                    {"Exit", "退出"}});
    // The tooltips are set after the bars are built, by finding the actions through their key.
    for (QToolBar *bar : {tbrGroup, tbrTop})
        for (QAction *a : bar->actions())
            if (a->objectName() == QLatin1String("Export"))
                a->setToolTip(QStringLiteral("导出到Excel"));
    for (QAction *a : tbrGroup->actions())
        if (a->objectName() == QLatin1String("GroupAddChild"))
            a->setToolTip(QStringLiteral("增加子结点"));
    // Each bar passes the triggered action's key to its own handler; tbrGroup_ButtonClick compares
    // that key in lower case.
    connect(tbrGroup, &QToolBar::actionTriggered, this, [this](QAction *a) { tbrGroup_ButtonClick(a->objectName()); });
    connect(tbrTop, &QToolBar::actionTriggered, this, [this](QAction *a) { tbrTop_ButtonClick(a->objectName()); });

    treeGroup = new lw::KeyedTree(this);
    treeGroup->setObjectName(QStringLiteral("treeGroup"));
    treeGroup->setHeaderHidden(true);
    grdLeft = new lw::ui::FlexGrid(this);
    grdLeft->setObjectName(QStringLiteral("grdLeft"));
    grdPage = new lw::ui::FlexGrid(this);
    grdPage->setObjectName(QStringLiteral("grdPage"));
    lblMsg = new QLabel(QStringLiteral("说明："), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setWordWrap(true);

    auto *groupPane = new QWidget(this);
    auto *groupBox = new QVBoxLayout(groupPane);
    groupBox->setContentsMargins(0, 0, 0, 0);
    groupBox->addWidget(tbrGroup);
    groupBox->addWidget(treeGroup, 1);
    groupBox->addWidget(grdLeft, 1);
    auto *detailPane = new QWidget(this);
    auto *detailBox = new QVBoxLayout(detailPane);
    detailBox->setContentsMargins(0, 0, 0, 0);
    detailBox->addWidget(tbrTop);
    detailBox->addWidget(grdPage, 1);
    detailBox->addWidget(lblMsg);

    elcMain = new QSplitter(Qt::Vertical, this);
    elcMain->setObjectName(QStringLiteral("elcMain"));
    elcMain->addWidget(groupPane);
    elcMain->addWidget(detailPane);
    elcMain->setStretchFactor(1, 1);
    auto *box = new QVBoxLayout(this);
    box->setContentsMargins(4, 4, 4, 4);
    box->addWidget(elcMain, 1);

    // Children are loaded only when a node is expanded, through mdlIndex::LoadIndex on the
    // window's database.
    connect(treeGroup, &lw::KeyedTree::nodeExpand, this, [this](QTreeWidgetItem *node) {
        bool showCode = false;
        QString condition;
        mdlIndex::LoadIndex(treeGroup, mDbAdo, node, 0, showCode, QString(), condition);
    });
    connect(treeGroup, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node, int) {
        const QString key = node ? lw::KeyedTree::key(node) : QString();
        if (!key.isEmpty() && !key.contains(QLatin1Char('\r'))) // not the placeholder of unloaded children
            ChooseGroup(dlgTypeSetRules::ListIdOfKey(key));
    });
    // In the grid form, moving onto another data row makes that row's group current and loads its
    // details. A move onto a fixed row is ignored.
    connect(grdLeft, &lw::ui::FlexGrid::afterRowColChange, this, [this](int, int, int newRow, int) {
        if (newRow >= grdLeft->fixedRows() && newRow < grdLeft->rows()) {
            mlngCurTypeID = groupIdOfRow(newRow);
            LoadGridInfo(mlngCurTypeID, true);
        }
    });
    // A collapse on a data row sets mbChange; a collapse on a fixed row does not.
    connect(grdLeft, &lw::ui::FlexGrid::afterCollapse, this, [this](int row, int) {
        if (row >= grdLeft->fixedRows())
            mbChange = true;
    });
    connect(grdLeft, &lw::ui::FlexGrid::validateEdit, this, &dlgTypeSetEx::grdLeft_ValidateEdit);
    connect(grdPage, &lw::ui::FlexGrid::beforeEdit, this, &dlgTypeSetEx::grdPage_BeforeEdit);
    connect(grdPage, &lw::ui::FlexGrid::validateEdit, this, &dlgTypeSetEx::grdPage_ValidateEdit);
    // A refused write is only recorded during validateEdit. The old text is put back here, after
    // the edit has ended, and only when grid, row and column all match. The record is then cleared
    // so it is applied once.
    for (lw::ui::FlexGrid *g : {grdLeft, grdPage}) {
        connect(g, &lw::ui::FlexGrid::afterEdit, this, [this, g](int row, int col) {
            if (m_restore.grid == g && m_restore.row == row && m_restore.col == col) {
                g->setTextMatrix(row, col, m_restore.text);
                m_restore = {};
            }
        });
    }
    // Mouse button code 2 on the detail grid opens pop-up menu kind 0; the same code on the group
    // grid below opens kind 1.
    connect(grdPage, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            showPopup(0);
    });
    connect(grdLeft, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            showPopup(1);
    });
}

dlgTypeSetEx::~dlgTypeSetEx()
{
    // Going with its owner while shown modal: the loop in ShowWindow ends instead of waiting for a window
    // that no longer exists.
    if (m_modalLoop)
        m_modalLoop->quit();
    Form_Unload();
}

// The window registered for that TypeList ID, or nullptr when there is none or it has been
// destroyed.
dlgTypeSetEx *dlgTypeSetEx::openFor(int typeId)
{
    return typeSetExWindows().value(typeId).data();
}

// Each action carries its key twice, as object name and as the "Key" property. Buttons are added
// in the order given.
QToolBar *dlgTypeSetEx::makeToolBar(const char *name, const QList<QPair<const char *, const char *>> &buttons)
{
    auto *bar = new QToolBar(this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const auto &[key, caption] : buttons) {
        // An empty C string key marks a separator.
        if (!*key) {
            bar->addSeparator();
            continue;
        }
        QAction *a = bar->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(key));
        a->setProperty("Key", QString::fromLatin1(key));
    }
    return bar;
}

// Changes every action on the bar whose key matches; an unknown key changes nothing.
void dlgTypeSetEx::setButtonVisible(QToolBar *bar, const char *key, bool visible)
{
    for (QAction *a : bar->actions())
        if (a->objectName() == QLatin1String(key))
            a->setVisible(visible);
}

// Reads the TypeList row for typeId from the system database into m_def; GridType, GridTypeG and
// GridTypeCmb are parsed with leadingNumber. When GridTypeCmb is above 0, it also loads the item
// dictionary: m_itemKeys becomes the Code column's list, and m_items holds the key/name pairs for
// DetailCellStatement. Returns false when there is no system database, no such row, or an
// exception. Init must run before Form_Load, which reads m_def.
bool dlgTypeSetEx::Init(int typeId, const std::shared_ptr<Quarrydb11> &db, int showType)
{
    try {
        if (!gDbSys)
            return false;
        const auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From TypeList Where ID=?"), {typeId});
        if (!rs || rs->IsEOF())
            return false;
        dlgTypeSetExRules::Definition d;
        d.id = typeId;
        d.code = rs->Fields(QStringLiteral("Code")).Text();
        d.name = rs->Fields(QStringLiteral("Name")).Text();
        d.tableName = rs->Fields(QStringLiteral("TableName")).Text();
        d.tableGroup = rs->Fields(QStringLiteral("TableGroup")).Text();
        d.gridType = int(lwconv::leadingNumber(rs->Fields(QStringLiteral("GridType")).Text()));
        d.gridTypeG = int(lwconv::leadingNumber(rs->Fields(QStringLiteral("GridTypeG")).Text()));
        d.gridTypeCmb = int(lwconv::leadingNumber(rs->Fields(QStringLiteral("GridTypeCmb")).Text()));
        m_def = d;
        m_items.clear();
        m_itemKeys.clear();
        if (d.gridTypeCmb > 0) {
            CalcParmDic dic;
            m_itemKeys = mdlSystem::LoadGridDispToDic(d.gridTypeCmb, dic, QStringLiteral("Key"));
            // A key list of only "|" counts as empty, so setDetailLists leaves the Code column
            // without a list.
            if (m_itemKeys == QLatin1String("|"))
                m_itemKeys.clear();
            for (const QString &key : dic.Keys())
                if (const clsCalcParm *p = dic.Item(key))
                    m_items << qMakePair(key, p->name);
        }
        m_showType = showType;
        // Without a database from the caller, the global gDbAdo is used.
        mDbAdo = db ? db : gDbAdo;
        // A second window for the same ID replaces the earlier registry entry.
        typeSetExWindows().insert(typeId, this);
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("Init"), QString(), QString::fromUtf8(e.what()));
        return false;
    }
}

// Setting name for one splitter layout, built from form name, "elcMain", gridType and suffix. For
// example, gridType 12 with "W0" gives "dlgTypeSetExelcMain12W0", so each list type and each
// layout keeps its own sizes.
QString dlgTypeSetEx::paneName(const char *suffix) const
{
    return typeSetExForm() + QStringLiteral("elcMain") + QString::number(m_def.gridType) + QString::fromLatin1(suffix);
}

// The permission check comes first. When it refuses, m_loaded stays false and Form_Unload saves
// nothing. The group side is then set up as a tree or as a grid, depending on isTreeMode.
bool dlgTypeSetEx::Form_Load()
{
    mlngMsgID = 1246;
    if (mdlSystem::IsNotValidOperMsg(mlngMsgID, 1))
        return false;
    m_loaded = true;
    mdlSystem::InitToolBarImage(tbrGroup);
    mdlSystem::InitToolBarImage(tbrTop);
    // Columns of the detail grid come from the definition's gridType.
    mdlGridEx::InitGrid(grdPage, m_def.gridType, true, 0);
    const bool tree = isTreeMode();
    grdLeft->setVisible(!tree);
    treeGroup->setVisible(tree);
    setButtonVisible(tbrGroup, "GroupAddChild", tree);
    setButtonVisible(tbrGroup, "Edit", true);
    for (const char *key : {"Top", "Up", "Down", "Export"})
        setButtonVisible(tbrGroup, key, !tree);
    // Detail rows of a tree group are added where the group is chosen; the grid mode's tool bar adds them.
    setButtonVisible(tbrTop, "Add", !tree);
    // The tree is filled from m_def.tableGroup through the tree tag, starting with the top level,
    // and is then expanded.
    if (tree) {
        // Groups beside the details; a remembered width never hides the group names.
        elcMain->setOrientation(Qt::Horizontal);
        treeGroup->setMinimumWidth(200);
        treeGroup->setTreeTag(m_def.tableGroup);
        bool showCode = false;
        QString condition;
        mdlIndex::LoadIndex(treeGroup, mDbAdo, nullptr, 0, showCode, QString(), condition);
        mdlIndex::ExpandNode(treeGroup);
        elcMain->setSizes({260, 640});
        // The tree form restores its sizes under the "W0" name and the grid form under "H1".
        // Form_Unload writes both names.
        mdlControl::RegLoadSaveElasticPos(paneName("W0"), elcMain, 5, 0);
    } else {
        mdlGridEx::InitGrid(grdLeft, m_def.gridTypeG, true, 0);
        // The group table's name is spliced into the SQL text, so only a plain identifier is used.
        // Any other name leaves the group grid empty.
        if (dlgTypeSetRules::IsPlainIdentifier(m_def.tableGroup))
            mdlGridEx::LoadGridBySQL(grdLeft, mDbAdo,
                                     QStringLiteral("Select * From %1 Order By OrderNo").arg(m_def.tableGroup), true, 0,
                                     false);
        mdlGridEx::InitGridComboList(grdLeft, m_def.gridTypeG, false);
        grdLeft->setExplorerBar(7);
        grdLeft->setEditable(1);
        elcMain->setSizes({220, 380});
        mdlControl::RegLoadSaveElasticPos(paneName("H1"), elcMain, 4, 1);
    }
    // A stored size never hides a side: both the groups and the details stay in reach.
    const QList<int> sizes = elcMain->sizes();
    if (sizes.size() == 2 && (sizes[0] < 40 || sizes[1] < 40))
        elcMain->setSizes(tree ? QList<int>{260, 640} : QList<int>{220, 380});
    // Runs after InitGrid has built the detail columns, so their value lists are attached to the
    // current columns.
    setDetailLists();
    grdPage->setEditable(1);
    lblMsg->setText(dlgTypeSetExRules::HintText(m_def));
    lblMsg->show();
    setWindowTitle(m_def.name);
    // The window position is stored per gridType, just like the splitter sizes.
    mdlReg::LoadFormPosEx(this, QString::number(m_def.gridType));
    // The first group is shown at once, so the window never opens on an empty detail grid by chance.
    if (tree) {
        if (QTreeWidgetItem *first = treeGroup->topLevelItemCount() > 0 ? treeGroup->topLevelItem(0) : nullptr) {
            treeGroup->setCurrentItem(first);
            ChooseGroup(dlgTypeSetRules::ListIdOfKey(lw::KeyedTree::key(first)));
        }
    } else if (grdLeft->rows() > grdLeft->fixedRows()) {
        grdLeft->setRow(grdLeft->fixedRows());
        mlngCurTypeID = groupIdOfRow(grdLeft->fixedRows());
        LoadGridInfo(mlngCurTypeID, true);
    }
    return true;
}

// The Code column gets the item keys only when there are some; TypeF, State, DataType and
// Alignment get fixed lists from DetailValueList. Columns the grid lacks are skipped. LoadGridInfo
// calls this again after each load.
void dlgTypeSetEx::setDetailLists()
{
    for (const char *key : {"Code", "TypeF", "State", "DataType", "Alignment"}) {
        const int c = grdPage->colIndex(QString::fromLatin1(key));
        if (c < 0)
            continue;
        if (qstrcmp(key, "Code") == 0) {
            if (!m_itemKeys.isEmpty())
                grdPage->setColComboList(c, m_itemKeys);
        } else {
            grdPage->setColComboList(c, dlgTypeSetExRules::DetailValueList(QString::fromLatin1(key)));
        }
    }
    grdPage->setExplorerBar(7);
}

// The registry entry is dropped first, even for a window that never loaded. The settings are saved
// only once: clearing m_loaded makes the second call, from closeEvent and then the destructor,
// return at once.
void dlgTypeSetEx::Form_Unload()
{
    if (typeSetExWindows().value(m_def.id) == this)
        typeSetExWindows().remove(m_def.id);
    if (!m_loaded)
        return;
    m_loaded = false;
    mdlReg::SaveFormPosEx(this, QString::number(m_def.gridType));
    // The current group's ID is stored under "ObjID".
    mdlReg::SetRegSetting(QStringLiteral("ObjID"), mlngCurTypeID);
    // Both layouts' sizes are written whichever form was shown, under the names Form_Load restores
    // them from.
    mdlControl::RegSaveElasticPos(paneName("W0"), elcMain, 5, 0, 1);
    mdlControl::RegSaveElasticPos(paneName("H1"), elcMain, 4, 1, 1);
}

void dlgTypeSetEx::closeEvent(QCloseEvent *event)
{
    Form_Unload();
    QWidget::closeEvent(event);
}

void dlgTypeSetEx::hideEvent(QHideEvent *event)
{
    // Hiding ends a modal ShowWindow, whatever hid the window.
    if (m_modalLoop)
        m_modalLoop->quit();
    QWidget::hideEvent(event);
}

void dlgTypeSetEx::ShowWindow(bool modal)
{
    // When the permission check refuses, the window is closed instead of shown, and the modal path
    // is never entered.
    if (!Form_Load()) {
        close();
        return;
    }
    if (!modal) {
        show();
        mdlPerm::BringForward(this);
        return;
    }
    // The loop ends whenever the window is no longer shown, whatever hid it, also when that happened before
    // the loop started, and when the window went with its owner.
    setWindowModality(Qt::ApplicationModal);
    QPointer<dlgTypeSetEx> self(this);
    QEventLoop loop;
    m_modalLoop = &loop;
    show();
    while (self && isVisible())
        loop.exec();
    if (self)
        m_modalLoop = nullptr;
}

// The group ID of a group-grid row; 0 for a fixed row.
int dlgTypeSetEx::groupIdOfRow(int row) const
{
    return int(typeSetExRowId(grdLeft, row));
}

void dlgTypeSetEx::ChooseGroup(int groupId)
{
    // The reload is skipped only for the same group with detail rows shown. An empty detail grid
    // is loaded again even for the current group.
    if (groupId == mlngCurTypeID && grdPage->rows() > grdPage->fixedRows())
        return; // the current group: nothing to load again
    mlngCurTypeID = groupId;
    LoadGridInfo(groupId, true);
}

// Loads the detail rows whose ObjID equals the group, with the ID bound as a parameter, ordered by
// OrderNo when asked. A table name that is not a plain identifier, or a missing database, leaves
// the grid as it is. A failed query is logged with its SQL and leaves the grid unchanged.
void dlgTypeSetEx::LoadGridInfo(int groupId, bool ordered)
{
    try {
        if (!dlgTypeSetRules::IsPlainIdentifier(m_def.tableName) || !mDbAdo)
            return;
        QString sql = QStringLiteral("Select * From %1 Where ObjID=?").arg(m_def.tableName);
        if (ordered)
            sql += QStringLiteral(" Order By OrderNo");
        const auto rs = mDbAdo->OpenRsParams(sql, {groupId});
        if (!rs) {
            mdlFile::SaveErrorLog(this, QStringLiteral("LoadGridInfo"), sql, mDbAdo->GetLastError());
            return;
        }
        mdlGridEx::LoadGridByRs(grdPage, rs, true, 0, false);
        setDetailLists();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadGridInfo"), QString(), QString::fromUtf8(e.what()));
    }
}

// Has three outcomes. A refused write shows its reason and returns false; nothing to write returns
// true; otherwise the statement runs. A failed statement, a missing database, or zero affected
// rows (logged and shown as a write conflict) all return false, and callers then restore the old
// text.
bool dlgTypeSetEx::writeCell(lw::ui::FlexGrid *grid, const char *handler, const dlgTypeSetRules::CellWrite &w)
{
    Q_UNUSED(grid);
    if (w.refused) {
        lw::MsgBox(w.reason, lw::vbExclamation);
        return false;
    }
    if (!w.write)
        return true;
    const QString name = QString::fromLatin1(handler);
    if (!mDbAdo || !mDbAdo->ExecParams(w.statement.sql, w.statement.params)) {
        const QString why = mDbAdo ? mDbAdo->GetLastError() : QStringLiteral("没有打开的数据库");
        mdlFile::SaveErrorLog(this, name, w.statement.sql, why);
        lw::MsgBox(QStringLiteral("保存失败：") + why, lw::vbExclamation);
        return false;
    }
    if (mDbAdo->RowsAffected() == 0) {
        mdlFile::SaveErrorLog(this, name, w.statement.sql, lwdb::writeConflictText());
        lw::MsgBox(lwdb::writeConflictText(), lw::vbExclamation);
        return false;
    }
    return true;
}

// Only records the restore; the afterEdit handler set up in the constructor applies it.
void dlgTypeSetEx::restoreLater(lw::ui::FlexGrid *grid, int row, int col, const QString &text)
{
    m_restore.grid = grid;
    m_restore.row = row;
    m_restore.col = col;
    m_restore.text = text;
}

// The edit is never cancelled. A refused or failed write puts the stored text back through
// restoreLater. m_restore is cleared first, so a restore recorded for an earlier edit cannot act
// on this one. Nothing happens when m_def.tableName is empty.
void dlgTypeSetEx::grdLeft_ValidateEdit(int row, int col, bool *cancel)
{
    Q_UNUSED(cancel);
    m_restore = {};
    try {
        if (m_def.tableName.isEmpty())
            return;
        const dlgTypeSetExRules::CellEdit e = typeSetExCellEdit(grdLeft, m_def.tableGroup, row, col);
        const dlgTypeSetRules::CellWrite w = dlgTypeSetExRules::GroupCellStatement(e);
        if (!writeCell(grdLeft, "grdLeft_ValidateEdit", w)) {
            restoreLater(grdLeft, row, col, e.oldText);
            return;
        }
        // When the statement rules store a different text from the one typed, the editor gets the
        // stored form, so the cell matches the database.
        if (w.write && w.shown != e.newText)
            grdLeft->setEditText(w.shown);
    } catch (const std::exception &ex) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdLeft_ValidateEdit"), QString(), QString::fromUtf8(ex.what()));
    }
}

void dlgTypeSetEx::grdPage_BeforeEdit(int row, int col, bool *cancel)
{
    Q_UNUSED(row);
    // The ID column can never be edited.
    if (grdPage->colKey(col) == QLatin1String("ID"))
        *cancel = true;
}

void dlgTypeSetEx::grdPage_ValidateEdit(int row, int col, bool *cancel)
{
    Q_UNUSED(cancel);
    m_restore = {};
    try {
        if (m_def.tableName.isEmpty())
            return;
        dlgTypeSetExRules::CellEdit e = typeSetExCellEdit(grdPage, m_def.tableName, row, col);
        // The item pairs let the statement rules match a chosen code to its item; the item's name
        // comes back through itemName and fills the row's Name column.
        e.items = m_items;
        QString itemName;
        const dlgTypeSetRules::CellWrite w = dlgTypeSetExRules::DetailCellStatement(e, &itemName);
        if (!writeCell(grdPage, "grdPage_ValidateEdit", w)) {
            restoreLater(grdPage, row, col, e.oldText);
            return;
        }
        if (!w.write)
            return;
        if (w.shown != e.newText)
            grdPage->setEditText(w.shown);
        const int nameCol = grdPage->colIndex(u"Name");
        if (!itemName.isEmpty() && nameCol >= 0)
            grdPage->setTextMatrix(row, nameCol, itemName);
    } catch (const std::exception &ex) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_ValidateEdit"), QString(), QString::fromUtf8(ex.what()));
    }
}

// Checks the permission and the plain table name. Then either takes the numbered-step path, when
// the table has the step field, or adds a generic row whose ObjID is the current group. The new
// row's State cell shows 0. A row number of 0 or less counts as failure.
bool dlgTypeSetEx::AddDetail()
{
    if (mdlSystem::IsNotValidOperMsg(mlngMsgID, 2))
        return false;
    if (!dlgTypeSetRules::IsPlainIdentifier(m_def.tableName) || !mDbAdo)
        return false;
    if (hasStepNumbers())
        return addStep();
    const int row = mdlGridEx::GridAddRowToDB(grdPage, 6, mDbAdo, m_def.tableName, QStringLiteral("ObjID"), mlngCurTypeID, 0);
    if (row <= 0) {
        lw::MsgBox(QStringLiteral("增加失败：") + mDbAdo->GetLastError(), lw::vbExclamation);
        return false;
    }
    const int stateCol = grdPage->colIndex(u"State");
    if (stateCol >= 0)
        grdPage->setTextMatrix(row, stateCol, QStringLiteral("0"));
    return true;
}

// The 1=-1 query returns no rows and is used only to read the table's field list. It runs after
// AddDetail has checked the table name.
bool dlgTypeSetEx::hasStepNumbers() const
{
    const auto shape = mDbAdo->OpenRs(QStringLiteral("Select * From %1 Where 1=-1").arg(m_def.tableName));
    return shape && shape->HasField(QString::fromLatin1(dlgTypeSetExRules::kStepField));
}

bool dlgTypeSetEx::addStep()
{
    // The steps of a flow are unique by their number within the flow, and a number left out is stored as
    // 0: a second step added before the first was numbered would collide with it. A new step is numbered
    // and placed after the last one of its flow when it is written.
    const QString table = m_def.tableName;
    const QString step = QString::fromLatin1(dlgTypeSetExRules::kStepField);
    const auto last = mDbAdo->OpenRsParams(
        QStringLiteral("Select Max(%2), Max(OrderNo) From %1 Where ObjID=?").arg(table, step), {mlngCurTypeID});
    // An ID is taken only when the Max query opened. With id 0 the && stops before last is read,
    // and the add is reported as failed.
    const int id = last ? mdlIndex::GetNextID(mDbAdo, table) : 0;
    const QString sql = QStringLiteral("Insert Into %1 (ID, ObjID, %2, OrderNo) Values (?, ?, ?, ?)").arg(table, step);
    // The step number and OrderNo both come from NextStepNo applied to the group's current
    // maximum, so the new step is written already numbered and ordered last.
    const bool ok = id > 0 && mDbAdo->ExecParams(sql, {id, mlngCurTypeID,
                                                       dlgTypeSetExRules::NextStepNo(last->Fields(0).Value()),
                                                       dlgTypeSetExRules::NextStepNo(last->Fields(1).Value())});
    if (!ok) {
        const QString why = mDbAdo->GetLastError();
        mdlFile::SaveErrorLog(this, QStringLiteral("AddDetail"), sql, why);
        lw::MsgBox(QStringLiteral("增加失败：") + why, lw::vbExclamation);
        return false;
    }
    // The grid is reloaded so it shows the stored row, then the new row is found by its ID and
    // made current.
    LoadGridInfo(mlngCurTypeID, true);
    for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r)
        if (typeSetExRowId(grdPage, r) == id)
            grdPage->setRow(r);
    return true;
}

// Collects code, name and stored State number for each selected row and asks DeleteRefusal. Any
// refusal stops the whole delete before anything is removed. Returns true only when the grid
// actually lost rows.
bool dlgTypeSetEx::DeleteDetails()
{
    if (mdlSystem::IsNotValidOperMsg(mlngMsgID, 4))
        return false;
    const int stateCol = grdPage->colIndex(u"State");
    const int codeCol = grdPage->colIndex(u"Code");
    const int nameCol = grdPage->colIndex(u"Name");
    QList<dlgTypeSetExRules::DetailRow> rows;
    for (int r : typeSetExRows(grdPage)) {
        dlgTypeSetExRules::DetailRow d;
        d.code = codeCol < 0 ? QString() : grdPage->textMatrix(r, codeCol);
        d.name = nameCol < 0 ? QString() : grdPage->textMatrix(r, nameCol);
        d.state = stateCol < 0 ? QString() : grdPage->textMatrix(r, stateCol);
        // A State cell shows its caption: the stored number is the list item's.
        if (stateCol >= 0) {
            qint64 data = 0;
            if (dlgTypeSetRules::ComboItemData(grdPage->colComboList(stateCol), d.state, &data))
                d.state = QString::number(data);
        }
        rows << d;
    }
    // The Name column's header caption, read from row 0, is passed to DeleteRefusal for its
    // message.
    const QString nameCaption = nameCol < 0 ? QString() : grdPage->textMatrix(0, nameCol);
    const QString refusal = dlgTypeSetExRules::DeleteRefusal(m_def, stateCol >= 0, nameCaption, rows);
    if (!refusal.isEmpty()) {
        lw::MsgBox(refusal, lw::vbExclamation);
        return false;
    }
    const int before = grdPage->rows();
    mdlGridEx::GridDelFromDB(grdPage, mDbAdo, m_def.tableName, false, false, 0);
    return grdPage->rows() != before;
}

// The tree form adds a node through IndexAdd. The grid form adds a row to the group table with no
// parent field.
bool dlgTypeSetEx::AddGroup()
{
    if (mdlSystem::IsNotValidOperMsg(mlngMsgID, 2))
        return false;
    if (isTreeMode()) {
        mdlIndex::IndexAdd(treeGroup, mDbAdo, 1);
        return true;
    }
    if (!dlgTypeSetRules::IsPlainIdentifier(m_def.tableGroup))
        return false;
    const int row = mdlGridEx::GridAddRowToDB(grdLeft, 6, mDbAdo, m_def.tableGroup, QString(), QVariant(), 0);
    if (row <= 0)
        return false;
    // The new group is the current one: its (empty) details are shown, new details go to it.
    grdLeft->setRow(row);
    mlngCurTypeID = groupIdOfRow(row);
    LoadGridInfo(mlngCurTypeID, true);
    return true;
}

bool dlgTypeSetEx::DeleteGroups()
{
    if (mdlSystem::IsNotValidOperMsg(mlngMsgID, 4))
        return false;
    if (isTreeMode()) {
        // A group whose detail rows still point to it is kept: its rows would be lost from every group.
        QTreeWidgetItem *node = treeGroup->currentItem();
        if (!node)
            return false;
        const int id = dlgTypeSetRules::ListIdOfKey(lw::KeyedTree::key(node));
        if (dlgTypeSetRules::IsPlainIdentifier(m_def.tableName)) {
            // The ID is bound as a parameter. The check is skipped when the detail table's name is
            // not a plain identifier.
            const auto rs = mDbAdo->OpenRsParams(QStringLiteral("Select Count(*) From %1 Where ObjID=?").arg(m_def.tableName), {id});
            if (rs && !rs->IsEOF() && rs->Fields(0).Value().toLongLong() > 0) {
                lw::MsgBox(QStringLiteral("【") + node->text(0) + QStringLiteral("】下还有明细，请先删除明细！"), lw::vbExclamation);
                return false;
            }
        }
        mdlIndex::IndexDel(treeGroup, mDbAdo, QString(), true, false);
        return true;
    }
    // Comparing the row count shows whether any group was deleted.
    const int before = grdLeft->rows();
    // The groups and their detail rows, in one transaction.
    mdlGridEx::GridDelFromDBEx(grdLeft, mDbAdo, m_def.tableGroup, m_def.tableName, false);
    if (grdLeft->rows() == before)
        return false;
    const int row = grdLeft->row();
    // After a delete, the group at the new current row becomes current. With no data row left it
    // is 0, and the details with ObjID 0 are loaded.
    mlngCurTypeID = row >= grdLeft->fixedRows() && row < grdLeft->rows() ? groupIdOfRow(row) : 0;
    LoadGridInfo(mlngCurTypeID, true);
    return true;
}

// Needs a current group and the user's confirmation. It reads the columns of GridDisp for
// gridTypeCmb from the system database, turns them into items with AutoFillItems, and replaces the
// group's detail rows with them. On success the detail grid is reloaded.
bool dlgTypeSetEx::AutoFillGrid()
{
    QString sql;
    try {
        if (mlngCurTypeID <= 0) {
            lw::MsgBox(QStringLiteral("请先选择一个工资帐套！"), lw::vbExclamation);
            return false;
        }
        if (lw::MsgBox(QStringLiteral("确定要重新生成帐套数据吗，新生成的将会覆盖当前的工资帐套！单击确定继续，单击取消退出"),
                       lw::vbOKCancel | lw::vbQuestion) != lw::vbOK)
            return false;
        if (!gDbSys || !mDbAdo || !dlgTypeSetRules::IsPlainIdentifier(m_def.tableName))
            return false;
        sql = QStringLiteral("Select Key, Caption, OrderNo From GridDisp Where GridType=? Order By OrderNo");
        // The column definitions come from the system database, not from the window's own
        // database.
        const auto cols = gDbSys->OpenRsParams(sql, {m_def.gridTypeCmb});
        if (!cols) {
            mdlFile::SaveErrorLog(this, QStringLiteral("AutoFillGrid"), sql, gDbSys->GetLastError());
            return false;
        }
        QList<dlgTypeSetExRules::ItemColumn> columns;
        for (; !cols->IsEOF(); cols->MoveNext())
            columns << dlgTypeSetExRules::ItemColumn{cols->Fields(0).Text(), cols->Fields(1).Text(),
                                                     int(cols->Fields(2).Value().toLongLong())};
        const QList<dlgTypeSetExRules::SalaryItem> items = dlgTypeSetExRules::AutoFillItems(columns);
        // The old items go and the new ones come in one unit, on the window's own database.
        if (!mDbAdo->BeginTrans()) {
            lw::MsgBox(QStringLiteral("生成失败：") + mDbAdo->GetLastError(), lw::vbExclamation);
            return false;
        }
        bool ok = true;
        sql = QStringLiteral("Delete From %1 Where ObjID=?").arg(m_def.tableName);
        ok = mDbAdo->ExecParams(sql, {mlngCurTypeID});
        // The loop stops at the first failed statement, and ok being false leads to the rollback
        // below.
        for (int i = 0; ok && i < items.size(); ++i) {
            const dlgTypeSetExRules::SalaryItem &it = items[i];
            // Each new row takes its own next ID inside the transaction.
            const int id = mdlIndex::GetNextID(mDbAdo, m_def.tableName);
            sql = QStringLiteral("Insert Into %1 (ID, Code, OrderNo, Name, ObjID, Width, Alignment, Format, DataType) "
                                 "Values (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                      .arg(m_def.tableName);
            ok = mDbAdo->ExecParams(sql, {id, it.code, it.orderNo, it.name, mlngCurTypeID, it.width, it.alignment, it.format,
                                          it.dataType});
        }
        // A failed commit is rolled back too. The error text is read before RollbackTrans, so the
        // message and log show the cause of the failure.
        if (!ok || !mDbAdo->CommitTrans()) {
            const QString why = mDbAdo->GetLastError();
            mDbAdo->RollbackTrans();
            mdlFile::SaveErrorLog(this, QStringLiteral("AutoFillGrid"), sql, why);
            lw::MsgBox(QStringLiteral("生成失败：") + why, lw::vbExclamation);
            return false;
        }
        LoadGridInfo(mlngCurTypeID, true);
        return true;
    } catch (const std::exception &e) {
        // An exception rolls back only when a transaction is still open.
        if (mDbAdo && mDbAdo->TransLevel() > 0)
            mDbAdo->RollbackTrans();
        mdlFile::SaveErrorLog(this, QStringLiteral("AutoFillGrid"), sql, QString::fromUtf8(e.what()));
        return false;
    }
}

void dlgTypeSetEx::tbrTop_ButtonClick(const QString &key)
{
    try {
        if (key == QLatin1String("Add")) {
            AddDetail();
        } else if (key == QLatin1String("Delete")) {
            DeleteDetails();
        } else if (key == QLatin1String("Export")) {
            if (mdlSystem::IsNotValidOperMsg(mlngMsgID, 7))
                return;
            mdlIO::ProcExport(this, grdPage, windowTitle());
        } else if (key == QLatin1String("Top") || key == QLatin1String("Up") || key == QLatin1String("Down")) {
            // Top, Up and Down map to move codes 4, 2 and 3 for ProcGridMove, which writes the new
            // order into the detail table.
            const int move = key == QLatin1String("Top") ? 4 : key == QLatin1String("Up") ? 2 : 3;
            mdlGridEx::ProcGridMove(grdPage, move, true, mDbAdo, m_def.tableName);
        } else if (key == QLatin1String("Exit")) {
            close();
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("tbrTop_ButtonClick"), key, QString::fromUtf8(e.what()));
    }
}

void dlgTypeSetEx::tbrGroup_ButtonClick(const QString &key)
{
    // Keys are compared in lower case.
    const QString k = key.toLower();
    try {
        if (k == QLatin1String("groupaddchild")) {
            AddGroup();
        } else if (k == QLatin1String("edit")) {
            // Edit renames the current node only in the tree form; in the grid form groups are
            // edited in their cells.
            if (isTreeMode())
                mdlIndex::IndexReName(treeGroup, mDbAdo, QString());
        } else if (k == QLatin1String("delete")) {
            DeleteGroups();
        } else if (k == QLatin1String("export")) {
            mdlIO::ProcExport(this, grdLeft, windowTitle());
        } else if (k == QLatin1String("top") || k == QLatin1String("up") || k == QLatin1String("down")) {
            // The same move codes as the detail bar, applied to the group table.
            const int move = k == QLatin1String("top") ? 4 : k == QLatin1String("up") ? 2 : 3;
            mdlGridEx::ProcGridMove(grdLeft, move, true, mDbAdo, m_def.tableGroup);
        } else if (k == QLatin1String("exit")) {
            close();
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("tbrGroup_ButtonClick"), key, QString::fromUtf8(e.what()));
    }
}

// The ids come from BuildPopupMenu: 1 to 5 for the detail side, 11 to 14 for the group side. Any
// other id does nothing.
void dlgTypeSetEx::PopupCommand(int id)
{
    try {
        switch (id) {
        case 1:
            AddDetail();
            break;
        case 3:
            DeleteDetails();
            break;
        case 4:
            AutoFillGrid();
            break;
        case 5: {
            // The column setting dialog runs modally on the grid with that grid's own type.
            dlgGridSet d(this);
            d.Init(grdPage, m_def.gridType, 0, nullptr);
            d.exec();
            break;
        }
        case 11:
            AddGroup();
            break;
        case 12:
            DeleteGroups();
            break;
        case 14: {
            dlgGridSet d(this);
            d.Init(grdLeft, m_def.gridTypeG, 0, nullptr);
            d.exec();
            break;
        }
        default:
            break;
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlPublic"), QStringLiteral("ShowPopupMenu"), QString::number(id),
                              QString::fromUtf8(e.what()));
    }
}

// Kind 0 builds the detail menu; any other kind builds the group menu. Auto fill is offered only
// for the salary item grid type. Each action keeps its id in its data and calls PopupCommand when
// triggered.
QMenu *dlgTypeSetEx::BuildPopupMenu(int kind)
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("Popup"));
    const auto item = [this, menu](const QString &caption, int id) {
        QAction *a = menu->addAction(caption);
        a->setData(id);
        connect(a, &QAction::triggered, this, [this, id] { PopupCommand(id); });
    };
    if (kind == 0) {
        item(QStringLiteral("增加"), 1);
        item(QStringLiteral("删除"), 3);
        menu->addSeparator();
        item(QStringLiteral("显示隐藏列"), 5);
        if (m_def.gridType == dlgTypeSetExRules::kSalaryItemGridType) {
            menu->addSeparator();
            item(QStringLiteral("自动填充数据"), 4);
        }
    } else {
        item(QStringLiteral("增加"), 11);
        item(QStringLiteral("删除"), 12);
        menu->addSeparator();
        item(QStringLiteral("显示隐藏列"), 14);
    }
    return menu;
}

void dlgTypeSetEx::showPopup(int kind)
{
    QMenu *menu = BuildPopupMenu(kind);
    // exec blocks until the menu closes; deleteLater frees the menu once control is back in the
    // event loop.
    menu->exec(QCursor::pos());
    menu->deleteLater();
}
