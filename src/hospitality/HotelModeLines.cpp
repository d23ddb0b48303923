// The consumption mode's line side: the commands of the line grid's menu (refund, gift, stopping the time
// billing), the goods tree beside the lines, the picks of the technicians' browser and the live clock. The rules
// are HotelLines' (HotelLines.h); this file hands them the window's grid, dialogs and header.
#include "hospitality/HotelMode.h"

#include "bills/editor/dlgOrder.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "goods/clsMtl.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridTotals.h"
#include "goods/mdlMtl.h"
#include "hospitality/HotelBilling.h"
#include "lists/mdlIndexTree.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/PickTargets.h"
#include "records/dialog/dlgCustomer.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDateEdit>
#include <QDateTime>
#include <QLabel>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace mdlHotel {

namespace modelines {

// Table name set as the tree tag for goods (property type 1). treeExpand compares the tag with it
// case-insensitively to choose loading goods from Pub_CJB.
const QString kGoodsGroups = QStringLiteral("Pub_CJGroup");

// The window the technicians' browser hands its picks to: it passes them to the consumption mode.
class PickHost : public QWidget, public lwrecords::IInsertMtl {
public:
    // Carries the object name dlgOrder and is hidden at once: it exists only to receive picks and
    // never appears in a layout.
    PickHost(QWidget *parent, HotelOrderMode &mode) : QWidget(parent), m_mode(mode)
    {
        setObjectName(QStringLiteral("dlgOrder"));
        hide();
    }
    // Refuses goods handed over as PickedGoods by returning false, so only picks made by code
    // reach the mode.
    bool InsertMtl(lwfields::PickedGoods &goods) override
    {
        Q_UNUSED(goods)
        return false;
    }
    // Forwards the code, name and order number; the order number arrives as the parm argument of
    // HotelOrderMode::InsertMtlEx.
    bool InsertMtlEx(const QString &code, const QString &name, const QString &orderNo) override
    {
        return m_mode.InsertMtlEx(code, name, orderNo);
    }

private:
    // Held by reference, so the mode must outlive this host.
    HotelOrderMode &m_mode;
};

// The box layout of the window that holds `w`, and its place there; null when none does.
QBoxLayout *layoutOf(QWidget *root, QWidget *w, int *index)
{
    // Checks every box layout beneath root in findChildren order and stops at the first one
    // holding w. When none holds it, *index is left untouched.
    for (QBoxLayout *box : root->findChildren<QBoxLayout *>()) {
        const int i = box->indexOf(w);
        if (i >= 0) {
            *index = i;
            return box;
        }
    }
    return nullptr;
}

// Returns the host as a plain QWidget owned by parent through Qt's parent-child deletion.
QWidget *newPickHost(QWidget *parent, HotelOrderMode &mode)
{
    return new PickHost(parent, mode);
}

}  // namespace modelines

// Builds a fresh HotelLineBill from the current object and the bill type on each call. The object
// table is Pub_CJB when the property type is 1 (goods), and the type's TableGroupEx otherwise,
// which is the same split loadTree and treeExpand use.
HotelLineBill HotelOrderMode::LineBill() const
{
    const mdlBillEditor::BillType &type = m_form.Type();
    HotelLineBill b;
    b.consumption = true;
    b.objectCode = mHotel.Code;
    b.orderAgio = mHotel.Agio;
    b.msgId = m_form.GetMsgID();
    b.propType = mlngPropType;
    b.businessType = type.BusinessType;
    b.objectTable = mlngPropType == 1 ? QStringLiteral("Pub_CJB") : type.TableGroupEx;
    b.objectWord = mstrObjName;
    return b;
}

// Creates the grid adapter and HotelLines on the first call only, and later calls return the same
// instance. New goods lines go to InsertLine and recalculation goes to CalcOrderMtlPrice. An
// object is appended as a new last row, serialized from a copy of the object, and the form is
// marked changed.
HotelLines &HotelOrderMode::Lines()
{
    if (!m_lines) {
        m_lineGrid = std::make_unique<HotelFlexLineGrid>(
            *m_form.grdPage(), m_form.grdSum(), [this](const clsMtl &line) { return InsertLine(line); }, [this] { CalcOrderMtlPrice(); },
            [this](const clsHotel &object) {
                lw::ui::FlexGrid &g = *m_form.grdPage();
                const int row = g.rows();
                g.setRows(row + 1);
                std::make_shared<clsHotel>(object)->SerialGridRow(true, g, row);
                m_form.SetChanged(true);
            });
        HotelLineAsk ask = HotelLineAskDefaults();
        // openTechnicians is read when HotelLines invokes the ask, not when the ask is built, so
        // it may be assigned after Lines() first runs. While it is empty, the ask does nothing.
        ask.openTechnicians = [this] {
            if (openTechnicians)
                openTechnicians();
        };
        // A header write is skipped without error when the form has no control items or no item
        // for the key.
        ask.showHeader = [this](const QString &key, const QString &text) {
            if (lwfields::ControlItems *items = m_form.CtrlItems())
                if (lwfields::ControlItem *item = items->GetItem(key))
                    item->SetText(text);
        };
        // HotelLines keeps a reference to *m_lineGrid, so m_lineGrid has to live at least as long
        // as m_lines.
        m_lines = std::make_unique<HotelLines>(*m_lineGrid, std::move(ask), gDbAdo.get());
    }
    return *m_lines;
}

// Returns true for the three ids handled here and false for any other id, so the caller can route
// those elsewhere. For 11 and 4 the form is marked changed only when HotelLines reports a change;
// 1057 returns without touching the changed flag.
bool HotelOrderMode::ExecuteLineCommand(int id, const QString &caption)
{
    bool changed = false;
    switch (id) {
    case 11:
        changed = Lines().ProcTDMtl(LineBill());
        break;
    case 4:
        changed = Lines().ProcZDMtl(LineBill());
        break;
    case 1057:
        // The entry's caption says which way: a stopped line offers "重新计时".
        Lines().ProcEditStopJS(caption == QStringLiteral("重新计时") ? 0 : 1);
        return true;
    default:
        return false;
    }
    if (changed)
        m_form.SetChanged(true);
    return true;
}

// The changed flag is raised only when the line was actually added, and the result is handed back
// unchanged.
bool HotelOrderMode::InsertMtlEx(const QString &code, const QString &name, const QString &parm)
{
    const bool added = Lines().InsertMtlEx(code, name, parm, mHotel);
    if (added)
        m_form.SetChanged(true);
    return added;
}

// Any std::exception from the tree or HotelLines is logged under the node's text and reported as
// no insertion. A null node or a missing tree returns false before any work.
bool HotelOrderMode::TreeDblClick(QTreeWidgetItem *node)
{
    if (!node || !m_tree)
        return false;
    try {
        const bool added = Lines().TreeDblClick(LineBill(), lw::KeyedTree::key(node), node->text(0),
                                                lw::KeyedTree::nodeTag(node).toString());
        // The form counts as changed only when HotelLines has no insert kind left pending after
        // the double-click.
        if (added && Lines().insertKind().isEmpty())
            m_form.SetChanged(true);
        return added;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("treeNavigate_DblClick"), node->text(0), QString::fromUtf8(e.what()));
        return false;
    }
}

// Works on a clone, so the caller's line is left as it was. The clone gets a temporary id and is
// marked unsaved until the bill is stored.
bool HotelOrderMode::InsertLine(const clsMtl &source)
{
    lw::ui::FlexGrid &g = *m_form.grdPage();
    std::shared_ptr<clsMtl> line = source.Clone();
    line->ID = dlgOrder::NextTempLineId();
    line->IsSaved = false;
    // Consumption is sold to the guest: the line is priced at the goods item's sale price, whatever price side
    // the bill type reads goods with (a cost-priced line would charge the guest the purchase price).
    if (line->SalePrice != 0)
        line->SetOriginPrice(line->SalePrice);
    // New consumption goes to the end of the bill, in the order it was ordered, and becomes the current line.
    const int row = g.rows();
    g.setRows(row + 1);
    mdlMtl::UpdateMtlToGrid(g, line, row, true);
    g.setRowData(row, lw::ui::FlexRowData::fromObject(line));
    // Row numbers are refreshed before the new row is made current, so the numbering already
    // includes it.
    mdlGridEx::RefreshGridRowNo(&g);
    g.setRow(row);
    return true;
}

// Sums SumP and SumHK over every grid line and rounds both totals to 2 places. If due is 10,
// BKZFMoney becomes 10 and ZLMoney is the absolute value of GetZLMoney. If due is -3, BKZFMoney
// becomes 0 and ZLMoney becomes 3.
void HotelOrderMode::CalcOrderMtlPrice()
{
    double total = 0;
    double sumHK = 0;
    for (const auto &line : GridLines()) {
        total += line->SumP();
        sumHK += line->SumHK();
    }
    mHotel.TotalPrice = lwconv::roundMoney(total, 2);
    mHotel.TotalSumHK = lwconv::roundMoney(sumHK, 2);
    const double due = mHotel.SSMoney();
    if (due >= 0) {
        mHotel.BKZFMoney = due;
        mHotel.ZLMoney = std::abs(mHotel.GetZLMoney());
    } else {
        mHotel.BKZFMoney = 0;
        mHotel.ZLMoney = std::abs(due);
    }
    // Header values are shown only when the form has control items, and keys without an item are
    // skipped.
    if (lwfields::ControlItems *items = m_form.CtrlItems()) {
        const auto show = [items](const char *key, double value) {
            if (lwfields::ControlItem *item = items->GetItem(QString::fromLatin1(key)))
                item->SetText(HotelNumText(value));
        };
        show("TotalPrice", mHotel.TotalPrice);
        show("TotalSumHK", mHotel.TotalSumHK);
        show("SSMoney", due);
        show("BKZFMoney", mHotel.BKZFMoney);
        show("ZLMoney", mHotel.ZLMoney);
    }
}

// The label goes at index at+1, right after the date picker in its box layout. If the picker is
// missing or sits in no box layout, the label is created but never placed. The timer is parented
// to this object and ticks every 1000 ms.
void HotelOrderMode::buildClock()
{
    // The clock takes the date picker's place: the label goes beside it, and the picker is hidden on loading.
    m_lblDate = new QLabel(&m_form);
    m_lblDate->setObjectName(QStringLiteral("lblDate"));
    m_lblDate->hide();
    int at = 0;
    if (QBoxLayout *box = m_form.dtpDate() ? modelines::layoutOf(&m_form, m_form.dtpDate(), &at) : nullptr)
        box->insertWidget(at + 1, m_lblDate);
    m_clock = new QTimer(this);
    m_clock->setInterval(1000);
    connect(m_clock, &QTimer::timeout, this, [this] { TickClock(); });
    m_clock->start();
}

// Can run more than once: the actions this method added earlier are released with deleteLater and
// the list is cleared first, so a rebuild never duplicates buttons. When the plan has no
// consumption bar, it returns after that cleanup and leaves the toolbar's other actions as they
// are.
void HotelOrderMode::buildConsumptionBar()
{
    QToolBar *bar = m_form.tbrRelOper();
    if (!bar)
        return;
    for (QAction *a : m_barActions)
        a->deleteLater();
    m_barActions.clear();
    if (!m_plan.consumptionBar)
        return;
    // The bar above the lines holds the consumption commands instead of the bill references.
    for (QAction *a : bar->actions())
        a->setVisible(false);
    const struct {
        const char *key, *caption, *tip;
    } buttons[] = {{"Add", "增加消费", ""}, {"AddLike", "消费退单", ""}, {"Delete", "删除消费", ""},
                   {"PrintNew", "打印", "打印新增加的消费(Ctrl+P)"}};
    // Button order follows m_plan.relOperButtons, not the table. Keys that are not in the table
    // add nothing, and a key listed twice adds two buttons.
    for (const QString &key : m_plan.relOperButtons) {
        for (const auto &b : buttons) {
            if (key != QLatin1String(b.key))
                continue;
            QAction *a = bar->addAction(QString::fromUtf8(b.caption));
            a->setObjectName(key);
            // An empty tip leaves the action with no tooltip.
            if (*b.tip)
                a->setToolTip(QString::fromUtf8(b.tip));
            // Captures key by value. Add maps to command 1060, AddLike to 11 and Delete to 1062.
            // PrintNew prints only when the form is unchanged or SaveOrderEx succeeds, so unsaved
            // lines are stored before the ticket.
            connect(a, &QAction::triggered, this, [this, key] {
                if (key == QLatin1String("Add"))
                    m_form.ExecuteLineCommand(1060);
                else if (key == QLatin1String("AddLike"))
                    m_form.ExecuteLineCommand(11);
                else if (key == QLatin1String("Delete"))
                    m_form.ExecuteLineCommand(1062);
                else if (key == QLatin1String("PrintNew") && (!m_form.IsChanged() || SaveOrderEx()))
                    printTickets();
            });
            m_barActions << a;
        }
    }
}

void HotelOrderMode::TickClock()
{
    // Text is set only while the date picker is not visible to the form, i.e. after loading has
    // hidden it.
    if (m_lblDate && m_form.dtpDate() && !m_form.dtpDate()->isVisibleTo(&m_form))
        m_lblDate->setText(HotelClockText(QDateTime::currentDateTime()));
}

// Clears all nodes first. The tree is hidden when the plan has no tree or the group table name is
// empty. For goods, the first top-level group is expanded after loading.
void HotelOrderMode::loadTree()
{
    if (!m_tree)
        return;
    m_tree->removeAllNodes();
    if (!m_plan.showTree) {
        m_tree->hide();
        return;
    }
    // Goods lines are picked from the goods catalogue's groups; objects from the object groups of the bill type.
    const QString table = mlngPropType == 1 ? modelines::kGoodsGroups : m_form.Type().TableGroup;
    if (table.isEmpty()) {
        m_tree->hide();
        return;
    }
    m_tree->setTreeTag(table);
    bool showCode = false;
    mdlIndex::LoadIndexEx(m_tree, gDbAdo, nullptr, 0, showCode, QString());
    m_tree->show();
    if (m_leftPanel)
        m_leftPanel->show();
    if (mlngPropType == 1 && m_tree->topLevelItemCount() > 0)
        m_tree->setNodeExpanded(m_tree->topLevelItem(0), true);
}

// Loads children lazily. Work happens only when the node's first child carries the temporary key
// for this node; otherwise the node was already filled and nothing is reloaded.
void HotelOrderMode::treeExpand(QTreeWidgetItem *node)
{
    if (!node || node->childCount() == 0)
        return;
    const QString key = lw::KeyedTree::key(node);
    if (lw::KeyedTree::key(node->child(0)) != mdlIndex::GetTmpNodeKey(key))
        return;
    try {
        const QString table = m_tree->treeTag().toString();
        // Goods groups get their Pub_CJB rows by GroupID, shown with Name and SalePrice.
        if (table.compare(modelines::kGoodsGroups, Qt::CaseInsensitive) == 0) {
            mdlIndex::LoadIndexChild(m_tree, gDbAdo, QStringLiteral("Pub_CJB"), QStringLiteral("GroupID"), node, true,
                                     QStringLiteral("Name"), QStringLiteral("SalePrice"));
        } else {
            const int group = mdlIndex::NodeIdOfKey(key);
            const QString objects = m_form.Type().TableGroupEx;
            QString sql;
            // Opening lists only objects whose State is 0 or 2, while booking lists objects of
            // every state. Any other mode builds no query, so no objects load, but LoadIndexEx
            // below still runs for the subgroups.
            if (msgId() == MsgOpen)
                sql = QStringLiteral("Select * From %1 Where ObjID=%2 And (State = 0 Or State=2) Order By OrderNo").arg(objects).arg(group);
            else if (msgId() == MsgBook)
                sql = QStringLiteral("Select * From %1 Where ObjID=%2 Order By OrderNo ").arg(objects).arg(group);
            if (!sql.isEmpty())
                mdlIndex::LoadIndexChild(m_tree, gDbAdo, sql, QStringLiteral("ObjID"), node, false, QStringLiteral("Name"));
        }
        bool showCode = false;
        mdlIndex::LoadIndexEx(m_tree, gDbAdo, node, 0, showCode, QString());
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("treeNavigate_Expand"), key, QString::fromUtf8(e.what()));
    }
}

}  // namespace mdlHotel
