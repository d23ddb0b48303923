/*
 * Runs the goods pick-up dialog that opens over a grid cell: a group tree on the left, the goods
 * list above three tabbed property grids on the right, and two check boxes below. A click on a
 * group fills the goods list through LoadMtlGrid. A row change or tab switch fills only the
 * visible property tab for the current row's item through LoadProp. Enter, double-click or "确定"
 * puts the row's Code into ResultText and closes with ModalResult 1; Esc, "取消" and × close with 2.
 * Pane visibility, the stock filter, pane height and current tab are read from stored settings in
 * the constructor and written back in the destructor.
 */
#include "fields/dialogs/popParms.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlJxc.h"
#include "core/mdlReg.h"
#include "core/mdlSoftIdentity.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridPopup.h"
#include "lists/mdlIndexTree.h"
#include "lists/mdlIndexTreeHelpers.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSplitter>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace lwfields {

namespace {

const QString kPopGoodsTable = QStringLiteral("Pub_CJB");
constexpr int kPopGoodsGridType = 4;
// Grid layout types for the property tabs, in tab order; grdProp[i] is set up with entry i.
constexpr int kPopPropGridTypes[3] = {21, 22, 154};
// Stored pane heights are in twips and the splitter works in pixels, so 1500 twips is 100 pixels.
constexpr int kPopTwipsPerPixel = 15;

// Reads the setting "popParms" + suffix (for example "ShowCK" gives popParmsShowCK) and takes its
// leading number; when that text gives no number, dflt is returned.
int popSetting(const char *suffix, int dflt)
{
    const QVariant v = mdlReg::GetRegSetting(QStringLiteral("popParms") + QLatin1String(suffix), dflt);
    return lwconv::toLong(mdlJxc::LeadingNumber(v.toString())).value_or(dflt);
}

// Every log entry of this dialog has the source "popParms." and the name of the failing procedure.
void popLog(const char *procedure, const QString &description)
{
    mdlFile::SaveErrorLog(QStringLiteral("popParms."), QString::fromLatin1(procedure), QString(), description);
}

} // namespace

popParms::popParms(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("popParms"));
    setWindowTitle(QStringLiteral("请选择"));
    lblTil = new QLabel(QStringLiteral("提示！"), this);
    lblTil->setObjectName(QStringLiteral("lblTil"));
    tbrTop = new QToolBar(this);
    // Each action captures its key by value; tbrTop_ButtonClick compares it without regard to
    // case.
    const struct {
        const char *caption;
        const char *key;
    } buttons[] = {{"置空", "Null"}, {"查找", "Find"}, {"确定", "OK"}, {"取消", "Close"}};
    for (const auto &b : buttons) {
        QAction *a = tbrTop->addAction(QString::fromUtf8(b.caption));
        const QString key = QString::fromLatin1(b.key);
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { tbrTop_ButtonClick(key); });
    }
    cmdExit = new QToolButton(this);
    cmdExit->setText(QStringLiteral("×"));
    cmdExit->setAutoRaise(true);
    connect(cmdExit, &QToolButton::clicked, this, &popParms::cmdExit_Click);

    treeGroup = new lw::KeyedTree(this);
    treeGroup->setHeaderHidden(true);
    grdPage = new lw::ui::FlexGrid(this);
    TabProp = new QTabWidget(this);
    const char *tabs[] = {"库存信息", "价格信息", "BOM信息"};
    for (int i = 0; i < 3; ++i) {
        grdProp[i] = new lw::ui::FlexGrid(TabProp);
        TabProp->addTab(grdProp[i], QString::fromUtf8(tabs[i]));
    }
    chkShowCK = new QCheckBox(QStringLiteral("仅显示仓库商品"), this);
    chkShowCK->setObjectName(QStringLiteral("chkShowCK"));
    chkShowProp = new QCheckBox(QStringLiteral("显示属性"), this);
    chkShowProp->setObjectName(QStringLiteral("chkShowProp"));

    auto *right = new QSplitter(Qt::Vertical, this);
    right->addWidget(grdPage);
    right->addWidget(TabProp);
    right->setChildrenCollapsible(false);
    elcMain = right;
    auto *body = new QSplitter(Qt::Horizontal, this);
    body->addWidget(treeGroup);
    body->addWidget(right);
    body->setStretchFactor(1, 3);
    auto *top = new QHBoxLayout;
    top->addWidget(lblTil, 1);
    top->addWidget(tbrTop);
    top->addWidget(cmdExit);
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(chkShowCK);
    bottom->addWidget(chkShowProp);
    bottom->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addLayout(top);
    layout->addWidget(body, 1);
    layout->addLayout(bottom);
    resize(720, 460);

    // Loading: the settings, the check boxes and the first tab.
    ModalResult = 0;
    // The settings are read before SetShowProp, because SetShowProp sizes the pane from
    // m_gridHeight.
    m_showProp = popSetting("ShowProp", 1);
    m_showCK = popSetting("ShowCK", 0);
    m_gridHeight = popSetting("GridHeight", 1500);
    chkShowCK->setChecked(m_showCK == 1);
    SetShowProp(m_showProp == 1);
    // A stored tab out of range is clamped, so 7 becomes 2. currentChanged is connected only
    // further down, so TabProp_Switch does not run here and m_propTab is set by hand.
    TabProp->setCurrentIndex(std::clamp(popSetting("TabPropCurTab", 0), 0, 2));
    m_propTab = TabProp->currentIndex();
    if (gHideBOM == 1)
        TabProp->setTabVisible(2, false);

    connect(chkShowCK, &QCheckBox::toggled, this, [this](bool on) { m_showCK = on ? 1 : 0; });
    connect(chkShowProp, &QCheckBox::toggled, this, [this](bool on) { SetShowProp(on); });
    connect(treeGroup, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node, int) { treeGroup_NodeClick(node); });
    // A group's children are loaded when it is expanded, not all at once in Init.
    connect(treeGroup, &lw::KeyedTree::nodeExpand, this, [this](QTreeWidgetItem *node) {
        bool showCode = false;
        QString condition;
        mdlIndex::LoadIndex(treeGroup, gDbAdo, node, 0, showCode, QString(), condition);
    });
    connect(grdPage, &lw::ui::FlexGrid::afterRowColChange, this,
            [this](int oldRow, int, int newRow, int) { grdPage_AfterRowColChange(oldRow, newRow); });
    // A double-click on a goods row acts as Enter: it picks the row.
    connect(grdPage, &lw::ui::FlexGrid::dblClick, this, [this] { KeyPress(Qt::Key_Return); });
    connect(TabProp, &QTabWidget::currentChanged, this, &popParms::TabProp_Switch);
    // The filters let Enter and Esc pressed inside the grid or the tree reach KeyPress before
    // those widgets take the key.
    grdPage->installEventFilter(this);
    treeGroup->installEventFilter(this);
}

popParms::~popParms()
{
    // Unloading stores the settings; a hidden pane keeps the height it had.
    mdlReg::SetRegSetting(QStringLiteral("popParmsShowProp"), m_showProp);
    mdlReg::SetRegSetting(QStringLiteral("popParmsShowCK"), m_showCK);
    // The pane height is taken only while the pane is shown. For example, 120 pixels gives 1800
    // twips. A pane of one pixel (15 twips) or less leaves the stored height alone.
    if (m_showProp == 1 && elcMain->sizes().size() > 1) {
        const int twips = elcMain->sizes().at(1) * kPopTwipsPerPixel;
        if (twips > 15)
            m_gridHeight = twips;
    }
    mdlReg::SetRegSetting(QStringLiteral("popParmsGridHeight"), m_gridHeight);
    mdlReg::SetRegSetting(QStringLiteral("popParmsTabPropCurTab"), TabProp->currentIndex());
}

// Sets up the tree and all four grids even without a database. When gDbAdo is null the tree stays
// empty. With fewer than 20 nodes it is expanded at once.
void popParms::Init(const QString &title, const QString &result, int mode, const std::shared_ptr<Quarrydb11> &db)
{
    lblTil->setText(title);
    setWindowTitle(title);
    ResultText = result;
    m_mode = mode;
    Q_UNUSED(db); // the pop-up reads the account set, which is what every opener passes
    // Every mode shows the goods: the openers of this system pass the goods mode only.
    treeGroup->setTreeTag(QStringLiteral("Pub_CJGroup"));
    mdlGridEx::InitGrid(grdPage, kPopGoodsGridType, true, 0);
    // Only the header row is left, so KeyPress finds no goods row until a group is loaded.
    grdPage->setRows(1);
    grdPage->setFixedRows(1);
    for (int i = 0; i < 3; ++i)
        mdlGridEx::InitGrid(grdProp[i], kPopPropGridTypes[i], true, 0);
    if (!gDbAdo)
        return;
    bool showCode = false;
    QString condition;
    mdlIndex::LoadIndex(treeGroup, gDbAdo, nullptr, 0, showCode, QString(), condition);
    if (treeGroup->nodeCount() < 20)
        mdlIndex::ExpandNode(treeGroup);
}

// ModalResult 1 maps to Accepted and any other value to Rejected. When the dialog is not showing,
// it is only hidden, and the opener still reads ModalResult.
void popParms::finish(int modalResult)
{
    ModalResult = modalResult;
    if (isVisible())
        done(modalResult == 1 ? QDialog::Accepted : QDialog::Rejected);
    else
        hide();
}

void popParms::tbrTop_ButtonClick(const QString &key)
{
    try {
        const QString k = key.toLower();
        // "null" returns 1 with an empty ResultText, so the opener can tell an emptied value from
        // a cancel, which returns 2.
        if (k == QLatin1String("null")) {
            ResultText.clear();
            finish(1);
        } else if (k == QLatin1String("find")) {
            ResultText = QStringLiteral("Find");
            finish(1);
        } else if (k == QLatin1String("ok")) {
            // "确定" goes through KeyPress, so with no goods row selected the dialog stays open.
            KeyPress(Qt::Key_Return);
        } else if (k == QLatin1String("close")) {
            cmdExit_Click();
        }
    } catch (const std::exception &e) {
        popLog("tbrTop_ButtonClick", QString::fromUtf8(e.what()));
    }
}

void popParms::cmdExit_Click()
{
    finish(2);
}

bool popParms::KeyPress(int key)
{
    if (key == Qt::Key_Escape) {
        finish(2);
        return true;
    }
    if (key != Qt::Key_Return && key != Qt::Key_Enter)
        return false;
    const int row = grdPage->row();
    const int codeCol = grdPage->colIndex(u"Code");
    // The header row, a row past the end, or a grid with no "Code" column picks nothing.
    if (row < grdPage->fixedRows() || row >= grdPage->rows() || codeCol < 0)
        return false; // no goods row: the pop-up stays open
    ResultText = grdPage->textMatrix(row, codeCol);
    finish(1);
    return true;
}

void popParms::keyPressEvent(QKeyEvent *event)
{
    if (KeyPress(event->key()))
        return;
    // An Enter that KeyPress refused is swallowed here, not passed to the base class.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return; // never the dialog's default button: Enter means the goods row
    QDialog::keyPressEvent(event);
}

bool popParms::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Only Enter, Return and Esc are taken, and only when KeyPress takes them; every other key
        // goes on to the watched widget.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) && KeyPress(key))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void popParms::treeGroup_NodeClick(QTreeWidgetItem *node)
{
    if (!node)
        return;
    // The group id is the leading number of the node's key; a key with no number gives 0, which
    // LoadMtlGrid treats as the whole catalogue. Clicking the group already shown does nothing.
    const int id = lwconv::toLong(mdlJxc::LeadingNumber(lw::KeyedTree::key(node))).value_or(0);
    if (id == m_groupId)
        return;
    m_groupId = id;
    LoadMtlGrid(QString());
}

// Builds the SQL from the given text, the current group, or the whole table. Ids 0 and 1 both mean
// the whole table, and m_groupId becomes 1. For example, group 35 gives "Select * From Pub_CJB
// where GroupID=35 Order By Code ". " Order By Code " is always appended, so a given statement
// must not end in its own ordering. With the stock filter on, the statement is rebuilt and any
// given text is ignored.
bool popParms::LoadMtlGrid(const QString &given)
{
    QString sql;
    if (!given.isEmpty()) {
        sql = given;
    } else if (m_groupId != 0 && m_groupId != 1) {
        sql = QStringLiteral("Select * From ") + kPopGoodsTable + QStringLiteral(" where GroupID=") +
              QString::number(m_groupId);
    } else {
        m_groupId = 1;
        sql = QStringLiteral("Select * From ") + kPopGoodsTable + QLatin1Char(' ');
    }
    sql += QStringLiteral(" Order By Code ");
    if (m_showCK == 1) {
        QString group;
        if (m_groupId != 0 && m_groupId != 1) {
            group = QStringLiteral(" GroupID=") + QString::number(m_groupId);
        } else {
            // The whole catalogue of a large tree is too much to list by stock.
            const QList<QTreeWidgetItem *> selected = treeGroup->selectedItems();
            // Returning false here loads nothing, so the grid keeps the goods it had.
            if (!selected.isEmpty() && selected.first()->childCount() > 20)
                return false;
            group = QStringLiteral("1=1");
        }
        // gUserCKList is a list of quoted names, made by the program from the warehouse rights.
        QString stock = QStringLiteral(" (DownAmount<>0 Or UpAmount<>0) ");
        if (!gUserCKList.isEmpty())
            stock += QStringLiteral("  And  CKName In (") + gUserCKList + QLatin1Char(')');
        // The inner query keeps one CLCode per item that has a stock row with a non-zero up or
        // down amount in the allowed warehouses. The join then lists only those goods.
        sql = QStringLiteral("SELECT C.*, J.CLCode FROM v_PubCJB AS C INNER JOIN (Select CLCode From JXC_CKCJB  Where ") +
              stock + QStringLiteral(" Group By CLCode ) AS J ON C.Code = J.CLCode Where ") + group +
              QStringLiteral(" Order By C.Code");
    }
    return mdlMtl::LoadMtlRsToGrid(*grdPage, gDbAdo, sql);
}

// The item is the object stored on the row when there is one. Otherwise it is built from the row's
// cells. It is null for the header or out-of-range rows.
std::shared_ptr<clsMtl> popParms::currentLine() const
{
    const int row = grdPage->row();
    if (row < grdPage->fixedRows() || row >= grdPage->rows())
        return nullptr;
    if (auto line = grdPage->rowData(row).object<clsMtl>())
        return line;
    auto line = std::make_shared<clsMtl>();
    mdlMtl::UpdateGridRowToMtl(*grdPage, row, *line);
    return line;
}

void popParms::grdPage_AfterRowColChange(int oldRow, int newRow)
{
    try {
        // Row 0 is the header row. Staying on the same row does not reload anything.
        if (newRow <= 0 || newRow >= grdPage->rows() || newRow == oldRow)
            return;
        // Only the tab on show is loaded. The others are loaded when TabProp_Switch moves to them.
        if (const auto line = currentLine())
            LoadProp(m_propTab, *line);
    } catch (const std::exception &e) {
        popLog("grdPage_AfterRowColChange", QString::fromUtf8(e.what()));
    }
}

void popParms::TabProp_Switch(int tab)
{
    try {
        // m_propTab is the tab last loaded, so a repeated signal for it is ignored.
        if (tab == m_propTab)
            return;
        m_propTab = tab;
        if (const auto line = currentLine())
            LoadProp(tab, *line);
    } catch (const std::exception &e) {
        popLog("TabProp_Switch", QString::fromUtf8(e.what()));
    }
}

void popParms::LoadProp(int tab, const clsMtl &line)
{
    try {
        if (!gDbAdo)
            return;
        if (tab == 0) {
            lw::ui::FlexGrid &g = *grdProp[0];
            // Drops all data rows and keeps the header before refilling.
            g.setRows(g.fixedRows());
            const QString filter = mdlSystem::GetGroupPermSql(QStringLiteral("JXC_CK"), QStringLiteral("K.ID"));
            // One statement for every warehouse the user may see, with the goods item's stock row: every row a
            // bill may name, all but the tree's root "所有", which stands for every warehouse.
            const QString sql = QStringLiteral(
                                    "Select K.Name, C.ID, C.Amount, C.UpAmount, C.DownAmount From JXC_CK AS K "
                                    "Left Join JXC_CKCJB AS C On C.CKName=K.Name And C.CLCode=? Where ")
                + mdlIndex::NotAllRecordsRootSql(QStringLiteral("JXC_CK"), QStringLiteral("K"))
                + (filter.isEmpty() ? QString() : QStringLiteral(" And ") + filter)
                + QStringLiteral(" Order By K.OrderNo, K.ID");
            // The goods code is bound as the one parameter, not pasted into the text.
            const auto rs = gDbAdo->OpenRsParams(sql, {line.Code});
            if (!rs)
                throw std::runtime_error(gDbAdo->GetLastError().toStdString());
            QStringList missing;
            const int ck = g.colIndex(u"CKName"), amount = g.colIndex(u"Amount"), up = g.colIndex(u"UpAmount"),
                      down = g.colIndex(u"DownAmount");
            for (; !rs->IsEOF(); rs->MoveNext()) {
                g.setRows(g.rows() + 1);
                const int r = g.rows() - 1;
                const QString name = rs->Fields(0).Text();
                // A null stock id means the left join found no stock row for this warehouse. Its
                // name is kept so the row can be made below.
                if (rs->Fields(1).IsNull())
                    missing << name;
                // A value is written only when its column was found at an index above 0. It is
                // shown as the leading number of the field's text.
                const auto put = [&](int c, int field) {
                    if (c > 0)
                        g.setTextMatrix(r, c, lwconv::fieldText(QVariant(mdlJxc::LeadingNumber(rs->Fields(field).Text()))));
                };
                if (ck > 0)
                    g.setTextMatrix(r, ck, name);
                put(amount, 2);
                put(up, 3);
                put(down, 4);
            }
            // The item's missing stock rows are made, once, under the unique index: another user making the
            // same rows at the same moment adds none twice.
            if (!missing.isEmpty()) {
                // Asks for missing.size() ids and uses them one after another from the returned
                // one: with three names and 500 returned, they get 500, 501 and 502. An id of 0 or
                // less is treated as a failure.
                qint64 id = gDbAdo->NextId(QStringLiteral("JXC_CKCJB"), QString(), int(missing.size()));
                if (id <= 0)
                    throw std::runtime_error(gDbAdo->GetLastError().toStdString());
                for (const QString &name : missing)
                    if (!gDbAdo->ExecParams(QStringLiteral("Insert Into JXC_CKCJB (ID, CKName, CLCode) Values (?, ?, ?) "
                                                           "On Conflict (CKName, CLCode) Do Nothing"),
                                            {id++, name, line.Code}))
                        throw std::runtime_error(gDbAdo->GetLastError().toStdString());
            }
        } else if (tab == 1) {
            // The price tab and the BOM tab take the code through SqlQuote::text, not as a bound
            // parameter.
            mdlGridEx::LoadGridBySQL(grdProp[1], gDbAdo,
                                     QStringLiteral("Select * From Pub_CJPrice Where Code=") + SqlQuote::text(line.Code),
                                     true, 0, true);
        } else if (tab == 2 && gHideBOM != 1) {
            // Skipped while gHideBOM is 1, the same flag that hides the tab in the constructor.
            mdlGridEx::LoadGridBySQL(grdProp[2], gDbAdo,
                                     QStringLiteral("Select * From SC_Bom Where ParentCode=") + SqlQuote::text(line.Code),
                                     true, 0, true);
        }
    } catch (const std::exception &e) {
        popLog("LoadProp", QString::fromUtf8(e.what()));
    }
}

void popParms::SetShowProp(bool show)
{
    // Keeps the box and the flag in step; setChecked is called only on a change, so its toggled
    // signal does not loop back here.
    m_showProp = show ? 1 : 0;
    if (chkShowProp->isChecked() != show)
        chkShowProp->setChecked(show);
    // Before the window is shown the splitter has no height of its own yet: lay the window out first, or
    // the stored pane height would be set against a made-up one and the list squeezed to a line.
    if (!elcMain->isVisible() && layout())
        layout()->activate();
    // The height used is at least 200 pixels, even while the splitter is still smaller.
    const int total = std::max(elcMain->height(), 200);
    // The goods list keeps at least a third of the height, whatever pane height was stored.
    const int pane = show ? std::clamp(m_gridHeight / kPopTwipsPerPixel, 1, std::max(1, total * 2 / 3)) : 1;
    TabProp->setVisible(show);
    // Sizes are in splitter order: the goods list first, then the property tabs.
    elcMain->setSizes({std::max(1, total - pane), pane});
}

void InstallPopParmsOpener()
{
    // Each request makes a fresh dialog on the stack, owned by the grid's window. It is placed
    // under the cell before Init and run modally. Unless ModalResult is 1 the result is nullopt,
    // so "置空" returns an empty string and not nullopt.
    mdlGridEx::PopEditor() = [](const mdlGridEx::PopEditorRequest &r) -> std::optional<QString> {
        QWidget *owner = r.grid ? r.grid->window() : nullptr;
        popParms dlg(owner);
        if (r.grid)
            mdlGridEx::ShowFormUnderCell(r.grid, &dlg);
        // The request's editor type becomes the dialog's mode, and the global connection is passed
        // as its database.
        dlg.Init(r.title, r.value, r.editorType, gDbAdo);
        dlg.exec();
        if (dlg.ModalResult != 1)
            return std::nullopt;
        return dlg.ResultText;
    };
}

} // namespace lwfields
