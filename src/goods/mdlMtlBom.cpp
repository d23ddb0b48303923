// Bills of materials: the loop check over the stored graph and the expansion of bill lines into components.
#include "goods/mdlMtl.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlJxc.h"
#include "goods/clsMtl.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QHash>

#include <functional>
#include <vector>

namespace mdlMtl {

namespace {

// The inner join returns each component's catalogue row (C.*) with the bill's Remark and per-unit
// Amount under their own aliases, in bill order; a bill line whose code is not in Pub_CJB is
// dropped.
const QString kBomComponentsSql = QStringLiteral(
    "SELECT B.Remark As BRowLevel, B.Amount As BomAmount, C.* FROM SC_BOM AS B INNER JOIN Pub_CJB AS C "
    "ON B.Code = C.Code Where B.ParentCode=? Order By B.OrderNo, B.ID");

void bomLog(const char *procedure, const QString &description)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlMtl"), QString::fromLatin1(procedure), QString(), description);
}

// The component lines of `parent`, `multiplier` times their quantity per unit; false when the query failed.
bool bomComponents(const QString &parent, double multiplier, std::vector<std::shared_ptr<clsMtl>> &out)
{
    // A missing account database (gDbAdo null) counts as a failed query, so callers take the
    // reason from gDbAdo only when it exists.
    const auto rs = gDbAdo ? gDbAdo->OpenRsParams(kBomComponentsSql, {parent}) : nullptr;
    if (!rs)
        return false;
    for (; !rs->IsEOF(); rs->MoveNext()) {
        auto m = std::make_shared<clsMtl>();
        m->Serial(true, *rs);
        if (m->Agio() == 0) // a catalogue row's unset discount: the component is undiscounted
            m->SetAgio(1);
        m->SetOriginPrice(m->CostPrice);
        // The stored quantity is read by its leading number and scaled, e.g. 2.5 per unit under a
        // line of 4 gives 10.
        m->SetAmount(mdlJxc::LeadingNumber(rs->Text(QStringLiteral("BomAmount"))) * multiplier);
        // The bill row's Remark travels in the component line's BarCode field.
        m->BarCode = rs->Text(QStringLiteral("BRowLevel"));
        out.push_back(std::move(m));
    }
    return true;
}

// Each line gets a new last row, written with its derived cells refreshed, so the lines keep their
// order at the grid's end.
void bomAppend(lw::ui::FlexGrid &grid, const std::vector<std::shared_ptr<clsMtl>> &lines)
{
    for (const auto &m : lines) {
        grid.setRows(grid.rows() + 1);
        UpdateMtlToGrid(grid, m, grid.rows() - 1, true);
    }
}

} // namespace

MtlBomCheck IsValidBOM(const lw::ui::FlexGrid &grid, const QString &parentCode)
{
    MtlBomCheck check;
    // The stored graph, read once: parent -> components in their order.
    QHash<QString, QStringList> children;
    // Ordering by ParentCode, OrderNo, ID keeps each parent's components in bill order, so loops
    // are walked and reported in that order.
    const auto rs = gDbAdo ? gDbAdo->OpenRs(QStringLiteral("Select ParentCode, Code From SC_BOM Order By ParentCode, "
                                                           "OrderNo, ID"))
                           : nullptr;
    if (!rs) {
        check.error = gDbAdo ? gDbAdo->GetLastError() : QStringLiteral("没有打开的账套");
        bomLog("IsValidBOM", check.error);
        return check;
    }
    for (; !rs->IsEOF(); rs->MoveNext())
        children[rs->Fields(0).Text()].append(rs->Fields(1).Text());
    // The bill being saved replaces the stored one of the parent.
    QStringList top;
    const int codeCol = grid.colIndex(u"Code");
    // Column 0 holds the row number, so only an index above 0 is a Code column; without one the
    // parent is checked as having no components.
    if (codeCol > 0)
        for (int r = grid.fixedRows(); r < grid.rows(); ++r)
            top.append(grid.textMatrix(r, codeCol));
    // With stored A->P and the grid holding A for parent P, the walk P, A meets P still open and
    // reports "P->A->P".
    children[parentCode] = top;

    // Depth-first with marks: an item on the current path met again closes a loop; an item done before
    // holds none that this walk has not reported.
    enum class Mark { Open, Done };
    QHash<QString, Mark> marks;
    QStringList path;
    QStringList report;
    // Held in a std::function so the lambda can call itself; only items reachable from parentCode
    // are visited.
    const std::function<void(const QString &)> walk = [&](const QString &code) {
        marks.insert(code, Mark::Open);
        path.append(code);
        for (const QString &child : children.value(code)) {
            // A child already Done was fully walked and is skipped, so shared sub-bills are read
            // once and each loop is reported once.
            const auto it = marks.constFind(child);
            if (it == marks.constEnd())
                walk(child);
            else if (*it == Mark::Open)
                report.append(path.join(QStringLiteral("->")) + QStringLiteral("->") + child);
        }
        // Removing the code before marking it Done keeps path equal to the chain of items still
        // Open.
        path.removeLast();
        marks.insert(code, Mark::Done);
    };
    walk(parentCode);
    if (report.isEmpty()) {
        check.ok = true;
        return check;
    }
    check.message = QStringLiteral("该物料清单存在循环引用问题！") + QLatin1Char('\n') + report.join(QLatin1Char('\n'));
    return check;
}

// All rows are queried before the grid is touched, so a failure anywhere leaves it unchanged.
bool ExpandGridBOM(lw::ui::FlexGrid &grid)
{
    try {
        std::vector<int> expanded;
        std::vector<std::shared_ptr<clsMtl>> added;
        const int rows = grid.rows();
        for (int r = grid.fixedRows(); r < rows; ++r) {
            const auto line = grid.rowData(r).object<clsMtl>();
            if (!line)
                throw std::runtime_error(QStringLiteral("第%1行没有商品明细").arg(r).toStdString());
            const size_t before = added.size();
            if (!bomComponents(line->Code, line->Amount(), added))
                throw std::runtime_error(gDbAdo ? gDbAdo->GetLastError().toStdString() : "没有打开的账套");
            // Only rows whose item has at least one component are removed later; the others stay
            // as they are.
            if (added.size() > before)
                expanded.push_back(r);
        }
        if (added.empty())
            return true;
        lw::ui::FlexRedrawGuard noPaint(grid);
        // Removing from the last recorded row backwards keeps the earlier row indexes valid.
        for (auto it = expanded.rbegin(); it != expanded.rend(); ++it)
            grid.removeItem(*it);
        bomAppend(grid, added);
        return true;
    } catch (const std::exception &e) {
        bomLog("ProcBacthEdit", QString::fromUtf8(e.what()));
        return false;
    }
}

bool ExpandMtlBOM(lw::ui::FlexGrid &grid, const clsMtl &item)
{
    try {
        std::vector<std::shared_ptr<clsMtl>> lines;
        if (!bomComponents(item.Code, item.Amount(), lines))
            throw std::runtime_error(gDbAdo ? gDbAdo->GetLastError().toStdString() : "没有打开的账套");
        if (lines.empty())
            return true;
        // Counting down from 0 gives the components IDs -1, -2, ... in bill order.
        int id = 0;
        for (const auto &m : lines)
            m->ID = --id;
        lw::ui::FlexRedrawGuard noPaint(grid);
        // Cutting the grid back to its fixed rows drops every existing line before the components
        // are appended.
        grid.setRows(grid.fixedRows());
        bomAppend(grid, lines);
        return true;
    } catch (const std::exception &e) {
        bomLog("ProcBacthEdit", QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace mdlMtl
