/*
 * A modal picker that lists bills or records related to the one being edited, shows the lines of
 * the current one below, and hands picks back to the opening window through IRelOrderTarget. One
 * instance is shared through SharedPicker: an Init method sets what to list, then ShowPicker loads
 * the form and runs it, or passes it to a test shower. LoadRelOrderList builds the listing through
 * mdlRelOrder and records the table, the line table and the line layout, which LoadProp, the
 * insert commands and the popup menu then read. Up to six condition rows come from the layout's
 * SQL columns, and GetSqlCond turns them into a search.
 */
#include "bills/finder/dlgRelOrder.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlAccountParm.h"
#include "core/mdlFile.h"
#include "core/mdlRegPos.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemProgress.h"
#include "fields/IPickerHost.h"
#include "fields/mdlControlPickers.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridCache.h"
#include "grid/mdlGridLoad.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/PickTargets.h"
#include "users/mdlSystemPerm.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QToolBar>
#include <QVBoxLayout>

#include <exception>

namespace {

// Held weakly, so once the picker is destroyed this becomes null and SharedPicker builds a new
// one.
QPointer<dlgRelOrder> g_sharedRelOrder;
// When set, ShowPicker calls it instead of exec, so no modal loop runs.
std::function<void(dlgRelOrder &)> g_relOrderShower;

void relLog(const char *procedure, const QString &what)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgRelOrder"), QString::fromLatin1(procedure), QString(), what);
}

// The top-level window named frmMain, or null. It parents a new shared picker and the column
// dialog.
QWidget *relMainWindow()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("frmMain"))
            return w;
    return nullptr;
}

// The opener's call-backs, found on the window that opened the picker.
lwrecords::IRelOrderTarget *relTarget(QWidget *w)
{
    return dynamic_cast<lwrecords::IRelOrderTarget *>(w);
}

// Selected rows below the fixed rows, or, when there are none, the current row if it is a data
// row. With one fixed row, nothing selected and row 3 current, the result is {3}; with row 0
// current it is empty.
QList<int> relSelectedRows(const lw::ui::FlexGrid &g)
{
    QList<int> rows;
    for (int i = 0; i < g.selectedRows(); ++i)
        if (g.selectedRow(i) >= g.fixedRows())
            rows << g.selectedRow(i);
    if (rows.isEmpty() && g.row() >= g.fixedRows() && g.row() < g.rows())
        rows << g.row();
    return rows;
}

// The picker answers the pickers behind its "..." buttons: the chosen name goes into the condition row.
class RelOrderPickHost : public QWidget, public lwfields::IPickerHost {
public:
    // Never shown; it exists only to receive one picker's answer for one condition box.
    RelOrderPickHost(QWidget *parent, QComboBox *target) : QWidget(parent), m_target(target) { hide(); }
    // A vendor or customer picker's name becomes the box text; the code and the id are not kept.
    void SetControlText(const QString &, const QString &text, qint64) override
    {
        if (m_target)
            m_target->setCurrentText(text);
    }
    int GetMsgID() const override { return 0; }
    bool SetMtl(lwfields::PickedGoods &goods) override
    {
        if (!m_target)
            return false;
        // A box whose Key is CLName gets the goods name, and any other box gets the code.
        m_target->setCurrentText(m_target->property("Key").toString().compare(QLatin1String("CLName"), Qt::CaseInsensitive) == 0
                                     ? goods.name
                                     : goods.code);
        return true;
    }

private:
    QPointer<QComboBox> m_target;
};

} // namespace

dlgRelOrder::dlgRelOrder(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgRelOrder"));
    setWindowTitle(QStringLiteral("相关订单"));
    buildControls();
}

dlgRelOrder::~dlgRelOrder() = default;

// Reuses the live picker, so the owner only counts when a new one is built. Without an owner the
// main window, if any, becomes its parent.
dlgRelOrder *dlgRelOrder::SharedPicker(QWidget *owner)
{
    if (!g_sharedRelOrder)
        g_sharedRelOrder = new dlgRelOrder(owner ? owner : relMainWindow());
    return g_sharedRelOrder;
}

void dlgRelOrder::SetShowerForTests(std::function<void(dlgRelOrder &)> shower)
{
    g_relOrderShower = std::move(shower);
}

// Each showing reloads the form, which resets the dates, the user list and the listing before the
// picker appears.
void dlgRelOrder::ShowPicker(dlgRelOrder *picker)
{
    if (!picker)
        return;
    if (g_relOrderShower) {
        picker->LoadForm();
        g_relOrderShower(*picker);
        return;
    }
    picker->LoadForm();
    picker->setWindowModality(Qt::ApplicationModal);
    picker->exec();
}

// Dates are searched on BillDate. The cleared table name lets LoadRelOrderList take the table the
// listing reports.
void dlgRelOrder::Init(const QString &vender, const QString &customer, int orderType, int relGridType, QWidget *parentForm)
{
    mstrVender = vender;
    mstrCustomer = customer;
    mlngOrderType = orderType;
    mlngRelGridType = relGridType;
    mfrmParent = parentForm;
    mstrDateField = QStringLiteral("BillDate");
    mstrTableName.clear();
}

// Asks for another type's bills. The listed type starts as that type until a listing reports which
// type it actually showed.
void dlgRelOrder::InitEx(int orderType, int relOrderType, int relGridType, QWidget *parentForm)
{
    mlngOrderType = orderType;
    mlngRelOrderType = relOrderType;
    mlngListedType = relOrderType;
    mlngRelGridType = relGridType;
    mfrmParent = parentForm;
    mstrDateField = QStringLiteral("BillDate");
    mstrTableName.clear();
}

// Table mode: the value -1 in all three types marks it. LoadRelOrderList then keeps this table
// name, and ExecuteMenu hands over the whole list.
void dlgRelOrder::InitRel(const QString &table, const QString &dateField, int relGridType, QWidget *parentForm)
{
    mstrTableName = table;
    mstrDateField = dateField;
    mlngRelGridType = relGridType;
    mfrmParent = parentForm;
    mlngOrderType = -1;
    mlngRelOrderType = -1;
    mlngListedType = -1;
}

// The toolbar's three actions all go through RunCommand by their key. The six condition rows sit
// three to a grid row, three grid columns each, and the dates and bill-man use grid row 2.
void dlgRelOrder::buildControls()
{
    auto *root = new QVBoxLayout(this);
    m_tbrPropEx = new QToolBar(this);
    m_tbrPropEx->setObjectName(QStringLiteral("tbrPropEx"));
    m_tbrPropEx->setToolButtonStyle(Qt::ToolButtonTextOnly);
    const struct {
        const char *key, *caption;
    } buttons[] = {{"Insert", "确定"}, {"Close", "取消"}, {"Find", "查看"}};
    for (const auto &b : buttons) {
        QAction *a = m_tbrPropEx->addAction(QString::fromUtf8(b.caption));
        const QString key = QString::fromLatin1(b.key);
        a->setObjectName(key);
        connect(a, &QAction::triggered, this, [this, key] { RunCommand(key); });
    }
    root->addWidget(m_tbrPropEx);

    auto *frameSql = new QGroupBox(QStringLiteral("查询条件"), this);
    frameSql->setObjectName(QStringLiteral("frameSql"));
    auto *grid = new QGridLayout(frameSql);
    for (int i = 0; i < 6; ++i) {
        m_lblField[i] = new QLabel(frameSql);
        m_cmbField[i] = new QComboBox(frameSql);
        m_cmbField[i]->setEditable(true);
        m_cmbField[i]->setObjectName(QStringLiteral("cmbField%1").arg(i));
        m_cmbField[i]->setMinimumWidth(120);
        m_cmdField[i] = new QPushButton(QStringLiteral("..."), frameSql);
        m_cmdField[i]->setObjectName(QStringLiteral("cmdField"));
        // Wide enough for its three dots in any style.
        m_cmdField[i]->setFixedWidth(m_cmdField[i]->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
        // Enter in a condition box must not open the first row's picker.
        m_cmdField[i]->setAutoDefault(false);
        // Row i lands at grid row i/3, column (i%3)*3. Row 4, for example, gets grid row 1, with
        // its label at column 3, its box at 4 and its button at 5.
        const int r = i / 3, c = (i % 3) * 3;
        grid->addWidget(m_lblField[i], r, c);
        grid->addWidget(m_cmbField[i], r, c + 1);
        grid->addWidget(m_cmdField[i], r, c + 2);
        connect(m_cmdField[i], &QPushButton::clicked, this, [this, i] {
            // A vendor or customer comes from the record browser, goods from the catalogue.
            const QString key = m_cmbField[i]->property("Key").toString().toLower();
            // A new host for each click, deleted later, so the picker's answer goes into this
            // row's box only.
            auto *host = new RelOrderPickHost(this, m_cmbField[i]);
            bool opened = false;
            mdlControl::PickerOpeners &p = mdlControl::Pickers();
            if (key == QLatin1String("vender") && p.vender)
                opened = p.vender(host, 0, m_lblField[i]->text());
            else if (key == QLatin1String("customer") && p.customer)
                opened = p.customer(host, 0, m_lblField[i]->text());
            else if ((key == QLatin1String("clcode") || key == QLatin1String("clname")) && p.goods)
                opened = p.goods(host);
            if (!opened)
                mdlSystem::ShowNotProvided(m_lblField[i]->text());
            host->deleteLater();
        });
    }
    m_chkSqlLike = new QCheckBox(QStringLiteral("模糊查询"), frameSql);
    m_chkSqlLike->setObjectName(QStringLiteral("chkSqlLike"));
    connect(m_chkSqlLike, &QCheckBox::toggled, this, [this](bool on) { mbSqlLike = on ? 1 : 0; });
    m_dtpStart = new QDateEdit(frameSql);
    m_dtpEnd = new QDateEdit(frameSql);
    for (QDateEdit *d : {m_dtpStart, m_dtpEnd}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    }
    m_cmbUserID = new QComboBox(frameSql);
    m_cmbUserID->setEditable(true);
    m_cmbUserID->setObjectName(QStringLiteral("cmbUserID"));
    auto *lblStart = new QLabel(QStringLiteral("起始日期"), frameSql);
    lblStart->setObjectName(QStringLiteral("lblStart"));
    grid->addWidget(lblStart, 2, 0);
    grid->addWidget(m_dtpStart, 2, 1);
    auto *lblEnd = new QLabel(QStringLiteral("终止日期"), frameSql);
    lblEnd->setObjectName(QStringLiteral("lblEnd"));
    grid->addWidget(lblEnd, 2, 3);
    grid->addWidget(m_dtpEnd, 2, 4);
    auto *lblBillMan = new QLabel(QStringLiteral("制单员"), frameSql);
    lblBillMan->setObjectName(QStringLiteral("lblBillMan"));
    grid->addWidget(lblBillMan, 2, 6);
    grid->addWidget(m_cmbUserID, 2, 7);
    grid->addWidget(m_chkSqlLike, 2, 8);
    root->addWidget(frameSql);

    m_elcMain = new QSplitter(Qt::Vertical, this);
    m_elcMain->setObjectName(QStringLiteral("elcMain"));
    m_grdPage = new lw::ui::FlexGrid(m_elcMain);
    m_grdPage->setObjectName(QStringLiteral("grdPage"));
    m_grdProp = new lw::ui::FlexGrid(m_elcMain);
    m_grdProp->setObjectName(QStringLiteral("grdProp"));
    // Both grids are read-only pick lists; the beforeEdit handlers below also cancel every edit.
    for (lw::ui::FlexGrid *g : {m_grdPage, m_grdProp}) {
        g->setEditable(0);
        g->setSelectionMode(3);
        g->setAllowBigSelection(true);
    }
    m_elcMain->addWidget(m_grdPage);
    m_elcMain->addWidget(m_grdProp);
    m_elcMain->setStretchFactor(0, 3);
    m_elcMain->setStretchFactor(1, 2);
    root->addWidget(m_elcMain, 1);
    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    root->addWidget(m_lblStatus);

    connect(m_grdPage, &lw::ui::FlexGrid::beforeEdit, this, [](int, int, bool *cancel) { *cancel = true; });
    connect(m_grdPage, &lw::ui::FlexGrid::dblClick, this, [this] { ProcInsert(); });
    // Lines reload only when the row changes, not when the cursor only moves between columns.
    connect(m_grdPage, &lw::ui::FlexGrid::afterRowColChange, this, [this](int oldRow, int, int newRow, int) {
        if (oldRow != newRow)
            LoadProp();
    });
    connect(m_grdPage, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            showPopup(false);
    });
    connect(m_grdProp, &lw::ui::FlexGrid::beforeEdit, this, [](int, int, bool *cancel) { *cancel = true; });
    connect(m_grdProp, &lw::ui::FlexGrid::dblClick, this, [this] { ProcInsertMtl(); });
    connect(m_grdProp, &lw::ui::FlexGrid::mouseDown, this, [this](int button, int, int, int) {
        if (button == 2)
            showPopup(true);
    });
    // While no line layout exists, the line grid stays hidden even if the splitter is dragged.
    connect(m_elcMain, &QSplitter::splitterMoved, this, [this] {
        if (mlngPropGridType == 0)
            collapseLines(true);
    });
    resize(900, 600);
}

// Condition rows follow the layout on every load, and the saved placement is applied once. The
// range is reset to the last 30 days ending today. The list loads before the user combo is
// refilled, so the first listing runs with an empty bill-man.
void dlgRelOrder::LoadForm()
{
    // Each step on its own: a failing one is logged and the next still runs.
    try {
        mbSqlLike = m_chkSqlLike->isChecked() ? 1 : 0;
        m_grdPage->setExplorerBar(5);
        InitSqlFields(mlngRelGridType);
    } catch (const std::exception &e) {
        relLog("InitForm", QString::fromUtf8(e.what()));
    }
    if (!m_built) {
        try {
            mdlReg::LoadFormPos(this);
        } catch (const std::exception &e) {
            relLog("LoadFormPos", QString::fromUtf8(e.what()));
        }
        m_built = true;
    }
    m_dtpStart->setDate(QDate::currentDate().addDays(-30));
    m_dtpEnd->setDate(QDate::currentDate());
    m_cmbUserID->setCurrentText(QString());
    LoadRelOrderList();
    try {
        m_cmbUserID->clear();
        lwlists::LoadComboListBySql(m_cmbUserID, gDbAdo, QStringLiteral("Select * From Sys_Users Where ParentID<>0 Order By OrderNo"),
                                    QStringLiteral("Name"), QString(), true);
    } catch (const std::exception &e) {
        relLog("LoadComboListBySql", QString::fromUtf8(e.what()));
    }
    // Emptied again after the refill, so the next search has no bill-man unless the user picks
    // one.
    m_cmbUserID->setCurrentText(QString());
}

// A group table already found is kept. Otherwise the caption decides, and a later match wins, so a
// caption naming both customer and goods gives Pub_CJGroup. A caption with no match also falls
// back to Pub_CJGroup.
QString dlgRelOrder::groupTableFor(const QString &caption, QString current) const
{
    if (!current.isEmpty())
        return current;
    if (caption.contains(QStringLiteral("客户")))
        current = QStringLiteral("Pub_CusGroup");
    if (caption.contains(QStringLiteral("供应商")))
        current = QStringLiteral("Pub_VenGroup");
    if (caption.contains(QStringLiteral("商品")))
        current = QStringLiteral("Pub_CJGroup");
    return current.isEmpty() ? QStringLiteral("Pub_CJGroup") : current;
}

void dlgRelOrder::InitSqlFields(int gridType)
{
    for (int i = 0; i < 6; ++i) {
        m_lblField[i]->hide();
        m_cmbField[i]->hide();
        m_cmdField[i]->hide();
    }
    if (gridType == 0)
        return;
    // A configured table is returned unchanged by groupTableFor. Once a table is found it carries
    // over to the later columns.
    QString group = gSoftParmTableGroup;
    const std::shared_ptr<clsGridDisp> disp = mdlGridEx::GridDispOf(gridType);
    if (!disp)
        return;
    // Only columns with SQLFlag 1 get a row, at most six; further ones are skipped.
    int i = 0;
    for (const clsGridCol &col : *disp) {
        if (col.SQLFlag != 1)
            continue;
        if (i > 5)
            break;
        try {
            m_lblField[i]->setText(col.Caption);
            m_lblField[i]->show();
            QComboBox *cmb = m_cmbField[i];
            cmb->show();
            cmb->clear();
            cmb->addItem(QStringLiteral("所有"));
            group = groupTableFor(col.Caption, group);
            const QString lower = col.Key.toLower();
            if (lower == QLatin1String("groupid")) {
                // The table name is joined into the statement text, so it is loaded only when
                // SqlQuote accepts it as a plain name.
                if (SqlQuote::isPlainName(group))
                    lwlists::LoadComboListBySql(cmb, gDbAdo, QStringLiteral("Select * From ") + group + QStringLiteral("  Order By OrderNo"),
                                                QStringLiteral("Name"), QString(), false);
            } else {
                mdlSystem::LoadCmbList(cmb, col.Key, false, 0);
                if (lower == QLatin1String("billman"))
                    cmb->setCurrentText(QStringLiteral("所有"));
            }
            // GetSqlCond and the pick host read these properties back.
            cmb->setProperty("Key", col.Key);
            cmb->setProperty("DataType", col.DataType);
            // Index 0 is the 所有 entry added above, so every row starts without a restriction.
            cmb->setCurrentIndex(0);
            if (col.Key == QLatin1String("CLCode") || col.Key == QLatin1String("CLName") || col.Key == QLatin1String("Vender")
                || col.Key == QLatin1String("Customer"))
                m_cmdField[i]->show();
        } catch (const std::exception &e) {
            relLog("InitSqlFields", QString::fromUtf8(e.what()));
        }
        ++i;
    }
}

void dlgRelOrder::collapseLines(bool collapse)
{
    // When the splitter has no height yet, 400 is assumed, and expanding then gives 240 and 160
    // pixels.
    const int total = m_elcMain->height() > 0 ? m_elcMain->height() : 400;
    m_grdProp->setVisible(!collapse);
    if (!collapse)
        m_elcMain->setSizes({total * 3 / 5, total * 2 / 5});
}

// A listing that mdlRelOrder refuses is reported and leaves both grids as they were. Otherwise the
// grids take the new layout before the statement runs, so a refused statement still leaves an
// empty list in the new layout.
bool dlgRelOrder::LoadRelOrderList(const mdlRelOrder::Bound &search)
{
    mdlRelOrder::ListInput in;
    in.orderType = mlngOrderType;
    in.relOrderType = mlngRelOrderType;
    in.vender = mstrVender;
    in.customer = mstrCustomer;
    in.recordTable = mstrTableName;
    in.search = search;
    in.auditedOnly = gYYCheck == 1;
    in.dbVer = gDBVer;
    in.billMan = m_cmbUserID->currentText();
    const mdlRelOrder::Listing l = mdlRelOrder::BuildList(in);
    if (!l.ok) {
        lw::MsgBox(QStringLiteral("该类型订单无相关订单信息"), lw::vbExclamation);
        return false;
    }
    mdlGridEx::InitGrid(m_grdPage, mlngRelGridType, true, 0);
    m_grdPage->setEditable(0);
    m_lastSql = l.statement.sql;
    // In table mode the table from InitRel is kept; other modes take the listing's table.
    mstrTableName = mlngOrderType == -1 ? mstrTableName : l.table;
    mstrTableProp = l.lineTable;
    mlngPropGridType = l.lineLayout;
    // The asked type stays the input of the next search: a rule that lists another type than it was asked
    // for (a purchase plan listed for a receipt) must list the same bills again on 查看.
    mlngListedType = l.relOrderType;
    if (l.lineLayout > 0) {
        mdlGridEx::InitGrid(m_grdProp, mlngPropGridType, true, 0);
        m_grdProp->setEditable(0);
        collapseLines(false);
    } else {
        collapseLines(true);
    }
    // The previous bill's lines are dropped before the new list loads.
    m_grdProp->setRows(m_grdProp->fixedRows());
    if (!gDbAdo) {
        m_lblStatus->setText(QStringLiteral("没有打开的账套"));
        return false;
    }
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(l.statement.sql, l.statement.params);
    if (!rs) {
        // A statement the database refused: an empty list and the reason in the status line.
        m_grdPage->setRows(m_grdPage->fixedRows());
        m_lblStatus->setText(gDbAdo->GetLastError());
        relLog("LoadRelOrderList", gDbAdo->GetLastError());
        return false;
    }
    mdlGridEx::LoadGridByRs(m_grdPage, rs, true, 0, false);
    // Counts data rows only: 5 rows with one fixed row show 共4张.
    m_lblStatus->setText(QStringLiteral("共%1张").arg(m_grdPage->rows() - m_grdPage->fixedRows()));
    // The first bill becomes current and its lines show at once.
    if (mlngPropGridType > 0 && m_grdPage->rows() > m_grdPage->fixedRows()) {
        m_grdPage->setRow(m_grdPage->fixedRows());
        LoadProp();
    }
    return true;
}

// An empty code is still passed to LinesOf. Only an empty statement or no open account database
// stops the load.
void dlgRelOrder::LoadProp()
{
    if (mstrTableProp.isEmpty() || mlngPropGridType == 0)
        return;
    try {
        const int c = m_grdPage->colIndex(u"Code");
        const int r = m_grdPage->row();
        const QString code = (c >= 0 && r >= m_grdPage->fixedRows() && r < m_grdPage->rows()) ? m_grdPage->textMatrix(r, c) : QString();
        const mdlRelOrder::Bound q = mdlRelOrder::LinesOf(mstrTableProp, mlngPropGridType, code);
        if (q.sql.isEmpty() || !gDbAdo)
            return;
        std::shared_ptr<Recordset> rs = gDbAdo->OpenRsParams(q.sql, q.params);
        if (!rs) {
            relLog("LoadProp", gDbAdo->GetLastError());
            return;
        }
        mdlGridEx::LoadGridByRs(m_grdProp, rs, true, 0, false);
        // Lines the current user entered stand out.
        const int mine = m_grdProp->colIndex(u"CusText5");
        // Only under layout 120, and only when a CusText5 column exists, rows whose CusText5
        // equals the current user name are coloured from column 1 to the last column.
        if (mlngPropGridType == 120 && mine >= 0)
            for (int row = m_grdProp->fixedRows(); row < m_grdProp->rows(); ++row)
                if (m_grdProp->textMatrix(row, mine) == gCurUserName)
                    m_grdProp->setCell(lw::ui::FlexCellProp::BackColor, row, 1, row, m_grdProp->cols() - 1, 0xff80u);
    } catch (const std::exception &e) {
        relLog("LoadProp", QString::fromUtf8(e.what()));
    }
}

// Each visible row that has a Key becomes a FieldRow. Its type comes from the list grid's column
// of that key when one exists, else from the layout's DataType. Types 2 to 5 count as numeric and
// type 11 as boolean.
mdlRelOrder::Bound dlgRelOrder::GetSqlCond()
{
    mdlRelOrder::SearchInput in;
    in.dateField = mstrDateField;
    in.start = m_dtpStart->date();
    in.end = m_dtpEnd->date();
    in.like = mbSqlLike == 1;
    in.barCodeRange = gAutoCalcCMtlAmount == 1;
    in.ownDept = gCurDept;
    for (int i = 0; i < 6; ++i) {
        QComboBox *cmb = m_cmbField[i];
        if (cmb->isHidden() || !cmb->property("Key").isValid())
            continue;
        mdlRelOrder::FieldRow row;
        row.key = cmb->property("Key").toString();
        row.text = cmb->currentText();
        const int type = m_grdPage->colIndex(row.key) >= 0 ? m_grdPage->colDataType(m_grdPage->colIndex(row.key))
                                                             : cmb->property("DataType").toInt();
        row.numeric = type == 2 || type == 3 || type == 4 || type == 5;
        row.boolean = type == 11;
        const int found = cmb->findText(row.text);
        // hasItem is set only when the text is exactly an entry of the list, so that entry's data
        // can go into the condition.
        row.hasItem = found >= 0 && row.text == cmb->currentText();
        if (row.hasItem)
            row.itemData = cmb->itemData(found);
        // An out-department row searches all departments only when the user passes both permission
        // checks.
        if (row.key.compare(QLatin1String("outdepartment"), Qt::CaseInsensitive) == 0)
            in.allDepartments = !mdlSystem::IsNotValidOper(1073, 1) && !mdlSystem::IsNotValidOper(1249, 1);
        in.rows << row;
    }
    bool refused = false;
    mdlRelOrder::Bound b = mdlRelOrder::SearchConditions(in, &refused);
    // The refusal is only shown; the returned condition is still used for the search.
    if (refused)
        lw::MsgBox(mdlSystem::RefusalText(QStringLiteral("用户") + gCurUserName
                                              + QStringLiteral("没有对该操作的权限，只能查看自己部门的操作情况！"),
                                          mdlSystem::GrantHintText(QStringLiteral("\r\r"))),
                   lw::vbExclamation);
    return b;
}

// Hands the whole list grid to the opener, which decides what to take from it.
void dlgRelOrder::ProcInsert()
{
    try {
        if (lwrecords::IRelOrderTarget *t = relTarget(mfrmParent))
            t->InsertRelOrderInfo(m_grdPage);
    } catch (const std::exception &e) {
        relLog("ProcInsert", QString::fromUtf8(e.what()));
    }
}

// One call per picked row, with its code and the leading number of its OrderType, or 0 when that
// column is missing.
void dlgRelOrder::ProcInsertRelOrder()
{
    try {
        lwrecords::IRelOrderTarget *t = relTarget(mfrmParent);
        const int code = m_grdPage->colIndex(u"Code"), type = m_grdPage->colIndex(u"OrderType");
        if (!t || code < 0)
            return;
        for (const int r : relSelectedRows(*m_grdPage))
            t->InsertMtlByRelOrder(m_grdPage->textMatrix(r, code),
                                   type >= 0 ? int(lwconv::leadingLongOrZero(m_grdPage->textMatrix(r, type))) : 0);
    } catch (const std::exception &e) {
        relLog("ProcInsertRelOrder", QString::fromUtf8(e.what()));
    }
}

// Lines go in under the current bill's code. Layout 37 inserts a fee per line from its RelBillCode
// and RelOrderType, and layout 120 inserts goods by CLCode and ID under the listed type. Other
// layouts insert nothing.
void dlgRelOrder::ProcInsertMtl()
{
    try {
        lwrecords::IRelOrderTarget *t = relTarget(mfrmParent);
        if (!t)
            return;
        const int codeCol = m_grdPage->colIndex(u"Code");
        const int cur = m_grdPage->row();
        const QString billCode = (codeCol >= 0 && cur >= m_grdPage->fixedRows() && cur < m_grdPage->rows())
                                     ? m_grdPage->textMatrix(cur, codeCol)
                                     : QString();
        lw::ui::FlexGrid &p = *m_grdProp;
        for (const int r : relSelectedRows(p)) {
            const auto cell = [&p, r](const char *key) {
                const int c = p.colIndex(QString::fromLatin1(key));
                return c >= 0 ? p.textMatrix(r, c) : QString();
            };
            if (mlngPropGridType == 37)
                t->InsertFeeBySQD(cell("RelBillCode"), int(lwconv::leadingLongOrZero(cell("RelOrderType"))));
            else if (mlngPropGridType == 120)
                t->InsertMtlByRelOrder(billCode, mlngListedType, cell("CLCode"), lwconv::leadingLongOrZero(cell("ID")));
        }
    } catch (const std::exception &e) {
        relLog("ProcInsertMtl", QString::fromUtf8(e.what()));
    }
}

void dlgRelOrder::RunCommand(const QString &key)
{
    if (key.compare(QLatin1String("Insert"), Qt::CaseInsensitive) == 0)
        ProcInsert();
    else if (key.compare(QLatin1String("Find"), Qt::CaseInsensitive) == 0) {
        // A reversed range would list nothing and look like no open bills: say so, keep the list.
        if (!mstrDateField.isEmpty() && m_dtpStart->date() > m_dtpEnd->date()) {
            lw::MsgBox(QStringLiteral("起始日期不能晚于终止日期！"), lw::vbExclamation);
            return;
        }
        LoadRelOrderList(GetSqlCond());
    }
    else if (key.compare(QLatin1String("Close"), Qt::CaseInsensitive) == 0)
        reject();
}

// Ids 1 and 2 belong to the bill grid, 3 and 4 to the line grid. showPopup puts a separator before
// 2 and 4, and ExecuteMenu acts on the id.
QList<QPair<int, QString>> dlgRelOrder::PopupItems(bool lines)
{
    if (lines)
        return {{3, QStringLiteral("插入引用")}, {4, QStringLiteral("显示隐藏列")}};
    return {{1, QStringLiteral("插入订单")}, {2, QStringLiteral("显示隐藏列")}};
}

void dlgRelOrder::showPopup(bool lines)
{
    try {
        QMenu menu(this);
        menu.setObjectName(QStringLiteral("Popup"));
        for (const auto &item : PopupItems(lines)) {
            if (item.first == 2 || item.first == 4)
                menu.addSeparator();
            menu.addAction(item.second)->setData(item.first);
        }
        if (QAction *chosen = menu.exec(QCursor::pos()))
            ExecuteMenu(chosen->data().toInt());
    } catch (const std::exception &e) {
        relLog("ShowPopupMenu", QString::fromUtf8(e.what()));
    }
}

void dlgRelOrder::ExecuteMenu(int id)
{
    switch (id) {
    case 1:
        // Table mode and types 4702 to 4704 hand over the whole list grid; other types insert the
        // picked bills one by one.
        if (mlngOrderType == -1 || (mlngOrderType >= 4702 && mlngOrderType <= 4704))
            ProcInsert();
        else
            ProcInsertRelOrder();
        break;
    case 2:
    case 4: {
        // Id 2 sets up the bill grid's columns and id 4 the line grid's, each under its own layout
        // type.
        dlgGridSet dlg(relMainWindow() ? relMainWindow() : this);
        dlg.Init(id == 2 ? m_grdPage : m_grdProp, id == 2 ? mlngRelGridType : mlngPropGridType, 0, nullptr);
        dlg.exec();
        break;
    }
    case 3:
        ProcInsertMtl();
        break;
    default:
        break;
    }
}

// Runs on both close and cancel, so the placement and column widths are stored however the picker
// ends. Widths are stored only when a list layout is set.
void dlgRelOrder::saveAndUnload()
{
    if (!mdlReg::SaveFormPos(this))
        relLog("SaveFormPos", QStringLiteral("placement not stored"));
    if (mlngRelGridType != 0)
        mdlGridEx::SaveGridColWidth(m_grdPage, mlngRelGridType);
}

void dlgRelOrder::closeEvent(QCloseEvent *event)
{
    saveAndUnload();
    QDialog::closeEvent(event);
}

void dlgRelOrder::reject()
{
    saveAndUnload();
    QDialog::reject();
}
