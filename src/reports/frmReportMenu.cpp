// The report window's catalogue menu: showing the hidden reports with their ticks, and hiding the reports the
// user ticked. Both work on the window's own catalogue table and write only the rows whose tick changed.
// Also the result grid's command of the report shown (order execution, requisition, availability days).
#include "reports/frmReport.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcBuild.h"
#include "bills/mdlJxcLines.h"
#include "core/Registry.h"
#include "core/mdlSoftIdentity.h"
#include "grid/dlgGridSet.h"
#include "grid/mdlGridPackage.h"
#include "lists/mdlIndexTreeEdit.h"
#include "lists/mdlIndexTreeMove.h"
#include "records/editor/mdlRptRecords.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlSystemDates.h"
#include "core/mdlSystemProgress.h"
#include "lists/mdlIndexTree.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "reports/mdlRpt.h"

#include <QLineEdit>
#include <QMenu>

#include <algorithm>
#include <functional>
#include <QTreeWidgetItemIterator>

namespace {

// A pop-up menu of items in order, with their separators; the chosen item's command id, 0 for none.
int execMenu(QWidget *parent, const QList<mdlRptRules::RptMenuItem> &items, const QPoint &global,
             const std::function<bool(int)> &checked)
{
    QMenu menu(parent);
    for (const mdlRptRules::RptMenuItem &item : items) {
        // A separator asked for before any action has been added is dropped, so the menu never
        // opens with a line; every later separator goes just above its own item.
        if (item.separator && !menu.isEmpty())
            menu.addSeparator();
        QAction *a = menu.addAction(item.caption);
        a->setData(item.id);
        // Only the items the predicate accepts become checkable, and they are shown ticked; every
        // other item stays a plain action.
        if (checked(item.id)) {
            a->setCheckable(true);
            a->setChecked(true);
        }
    }
    // exec blocks until the user chooses or dismisses the menu. A dismissed menu yields a null
    // action, which maps to 0 and is never a command id.
    const QAction *chosen = menu.exec(global);
    return chosen ? chosen->data().toInt() : 0;
}

} // namespace

void frmReport::showCatalogueMenu(const QPoint &at)
{
    // The point arrives in the tree viewport's coordinates and is mapped to global for the pop-up.
    // Item 8 is the only one that can be ticked, and only while hidden reports are being shown
    // (m_showHideRpt non-zero).
    const int id = execMenu(this, mdlRptRules::CatalogueMenuItems(m_showDebug), m_tree->viewport()->mapToGlobal(at),
                            [this](int item) { return item == 8 && m_showHideRpt != 0; });
    // 0 means the menu closed without a choice, so nothing runs.
    if (id != 0)
        RunCatalogueCommand(id);
}

void frmReport::showGridMenu(const QPoint &at)
{
    // The grid menu's items depend on the report id and on whether the grid has a FilePath column
    // (colIndex, or -1). The predicate ticks nothing.
    const int id = execMenu(this, mdlRptRules::GridMenuItems(m_anlyId, m_grid->colIndex(u"FilePath")),
                            m_grid->mapToGlobal(at), [](int) { return false; });
    if (id != 0)
        RunGridCommand(id);
}

bool frmReport::RunCatalogueCommand(int id)
{
    const QList<mdlRptRules::RptMenuItem> items = mdlRptRules::CatalogueMenuItems(m_showDebug);
    // An id that the current catalogue menu does not list is refused with false, even when the
    // switch below has a case for it. A case therefore runs only while the menu offers that
    // command, whatever the m_showDebug setting has added or left out.
    if (std::none_of(items.cbegin(), items.cend(), [id](const mdlRptRules::RptMenuItem &i) { return i.id == id; }))
        return false;
    switch (id) {
    case 1035:
    case 1036:
        // 1036 passes 1 and 1035 passes 0. Both commands differ only in that argument.
        mdlIndex::IndexAdd(m_tree, gDbSys, id == 1036 ? 1 : 0);
        break;
    case 1037:
        mdlIndex::IndexDel(m_tree, gDbSys, m_tablName, true, false);
        break;
    case 1038:
        // Only the catalogue row's code and name change.
        mdlIndex::IndexReName(m_tree, gDbSys, QString());
        break;
    case 1041:
    case 1042:
        // The direction argument is 1 for 1042 and 0 for 1041.
        mdlIndex::IndexMove(m_tree, gDbSys, id == 1042 ? 1 : 0);
        break;
    case 1048:
        // The selected group or report leaves the catalogue; "显示所有报表" shows it again.
        mdlIndex::IndexHide(m_tree, gDbSys, m_tablName, 1);
        break;
    case 8:
        // Flips whether hidden reports are listed with ticks. The menu shows item 8 ticked while
        // the flag is on.
        ToggleShowHidden();
        break;
    case 7:
        // Writes the ticks the user changed back to the catalogue table.
        HideTickedReports();
        break;
    case 13:
    case 14: {
        // The layouts of the edition's grid types; all of them when the edition lists none. The list is a
        // definition value: only whole numbers reach the statement.
        QString ids;
        // On an invalid list the status bar names the bad value and the export does not run, yet
        // the command still counts as handled and returns true.
        if (!mdlIndex::NormalizeIdList(gSoftParmStrGridListIndex, &ids)) {
            mdlSystem::ShowStatusText(QStringLiteral("版本的表格类型设置无效：") + gSoftParmStrGridListIndex);
            break;
        }
        // 13 passes -1 and 14 passes 1. An empty normalised list gives an empty filter, so every
        // grid type's layout is included.
        mdlGridEx::GridDispImpExpAll(id == 13 ? -1 : 1,
                                     ids.isEmpty() ? QString() : QStringLiteral("SoftID In (") + ids + QStringLiteral(")"));
        break;
    }
    default:
        return false;
    }
    return true;
}

bool frmReport::RunGridCommand(int id)
{
    const QList<mdlRptRules::RptMenuItem> items = mdlRptRules::GridMenuItems(m_anlyId, m_grid->colIndex(u"FilePath"));
    // The same guard as RunCatalogueCommand applies: only ids of the current grid menu pass. Ids
    // without their own case here go on to RunOwnCommand.
    if (std::none_of(items.cbegin(), items.cend(), [id](const mdlRptRules::RptMenuItem &i) { return i.id == id; }))
        return false;
    switch (id) {
    case 1:
    case 1155: {
        // The editor is parented to the report owner window when there is one, otherwise to this
        // window.
        dlgGridSet editor(mdlRpt::OwnerWindow() ? mdlRpt::OwnerWindow() : this);
        // 1155 opens the editor in mode 1 and command 1 in mode 0.
        editor.Init(m_grid, m_gridType, id == 1155 ? 1 : 0, nullptr);
        editor.LoadForm();
        // Room for the column list at least, whatever placement was kept.
        editor.resize(editor.size().expandedTo(QSize(620, 480)));
        editor.exec();
        return true;
    }
    case 11:
    case 12:
        // 12 passes -1 and 11 passes 1, for the shown grid's own type only.
        mdlGridEx::GridDispImpExp(id == 12 ? -1 : 1, m_grid, m_gridType, 0, 0);
        return true;
    case 17: {
        const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(QStringLiteral("mdlDraw.GridOpenFile"));
        // The file viewer is looked up by name in the registry. When none is registered the user
        // is told and the command still counts as handled.
        if (!opener) {
            mdlSystem::ShowNotProvided(QStringLiteral("查看文件"));
            return true;
        }
        lwcore::WindowRequest request;
        request.caption = QStringLiteral("查看文件");
        request.target = QStringLiteral("mdlDraw.GridOpenFile");
        // The grid goes to the viewer as a QObject pointer, together with an empty string and
        // m_tblName.
        request.calls << lwcore::SetupCall{QStringLiteral("GridOpenFile"),
                                           {QVariant::fromValue<QObject *>(m_grid), QString(), m_tblName}};
        const QString why = opener(request);
        // A non-empty reply from the opener is its failure reason. It is only logged, and the
        // command still returns true.
        if (!why.isEmpty())
            mdlFile::SaveErrorLog(objectName(), QStringLiteral("CmdBars_Execute"), QStringLiteral("17"), why);
        return true;
    }
    default:
        return RunOwnCommand(id);
    }
}

bool frmReport::ExecPlanOfRow(const QString &planTable)
{
    const int r = m_grid->row();
    const int objCol = m_grid->colIndex(u"ObjID");
    // The current row must be a data row, in [fixedRows, rows). Any header row or an out-of-range
    // row is refused with a message.
    if (r < m_grid->fixedRows() || r >= m_grid->rows()) {
        lw::MsgBox(QStringLiteral("请选定要执行的计划"), lw::vbExclamation);
        return false;
    }
    bool ok = false;
    // When there is no ObjID column, or its text is not an integer, or the id is 0 or less, the
    // row cannot name a plan.
    const int objId = objCol >= 0 ? m_grid->textMatrix(r, objCol).trimmed().toInt(&ok) : 0;
    if (!ok || objId <= 0) {
        // A subtotal or total row, or a plan without its asset.
        lw::MsgBox(QStringLiteral("请选定要执行的计划"), lw::vbExclamation);
        return false;
    }
    // The plan is executed from the given plan table (maintenance or inspection, as chosen by
    // RunOwnCommand) for that object id.
    mdlRpt::ObjectAddExec(m_grid, planTable, objId, QString());
    return true;
}

void frmReport::ToggleShowHidden()
{
    // The flag only ever takes the values 0 and 1. It is stored with SetRegSetting before the tree
    // changes.
    m_showHideRpt = m_showHideRpt != 0 ? 0 : 1;
    mdlReg::SetRegSetting(QStringLiteral("ShowHideRpt"), m_showHideRpt);
    if (m_showHideRpt == 0) {
        // The ticks go; the hidden reports stay in the tree until it is loaded again.
        m_tree->setCheckBoxes(false);
        m_hiddenShown.clear();
        return;
    }
    // Ticks are switched on and the tree is reloaded. The set is then cleared after the reload, so
    // that it holds only ids whose hidden flag is read back below.
    m_tree->setCheckBoxes(true);
    loadTree();
    m_hiddenShown.clear();
    // Without a system database the ticks stay on but nothing is ticked.
    if (!gDbSys)
        return;
    const auto rs = gDbSys->OpenRs(QStringLiteral("Select ID From ") + m_tablName + QStringLiteral(" Where IsHide=1"),
                                   2, 3, 3, 300);
    if (!rs) {
        mdlFile::SaveErrorLog(objectName(), QStringLiteral("CmdBars_Execute"), QStringLiteral("8"), gDbSys->GetLastError());
        return;
    }
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int id = rs->Fields(0).Value().toInt();
        // A hidden id with no node in the reloaded tree is neither ticked nor recorded.
        if (QTreeWidgetItem *node = m_tree->node(mdlIndex::GroupNodeKey(id))) {
            m_tree->setChecked(node, true);
            m_hiddenShown.insert(id);
        }
    }
}

int frmReport::HideTickedReports()
{
    // The method does nothing unless ticks are on. It returns the number of rows written.
    if (!gDbSys || !m_tree->checkBoxes())
        return 0;
    QList<QTreeWidgetItem *> nodes;
    // Every node is collected before any is removed, so the removals further down never disturb
    // the iteration.
    for (QTreeWidgetItemIterator it(m_tree); *it; ++it)
        nodes << *it;
    int changed = 0;
    // From the last node to the first, so that removing a node never skips one still to come.
    for (qsizetype i = nodes.size() - 1; i >= 0; --i) {
        QTreeWidgetItem *node = nodes.at(i);
        const QString key = lw::KeyedTree::key(node);
        // Only keys ending in K name catalogue rows. Their id is read from the key.
        if (!key.endsWith(QLatin1Char('K')))
            continue; // a placeholder
        const int id = mdlIndex::NodeIdOfKey(key);
        const bool ticked = lw::KeyedTree::isChecked(node);
        const bool wasHidden = m_hiddenShown.contains(id);
        // Only a changed tick is written. For example, report 5 was hidden when the ticks were
        // loaded (it is in the set) and the user unticked it: ticked is false and wasHidden is
        // true, so IsHide=0 is written and 5 leaves the set. An unchanged tick writes nothing.
        if (ticked == wasHidden)
            continue;
        if (!gDbSys->ExecParams(QStringLiteral("Update ") + m_tablName + QStringLiteral(" Set IsHide=? Where ID=?"),
                                {ticked ? 1 : 0, id})) {
            mdlFile::SaveErrorLog(objectName(), QStringLiteral("CmdBars_Execute"), QStringLiteral("7 ID=%1").arg(id),
                                  gDbSys->GetLastError());
            // A failed update is logged and the set is left as it was, so the same change is tried
            // again on the next call.
            continue;
        }
        // The set follows each successful write, so a second call right after writes nothing.
        ++changed;
        if (ticked) {
            m_hiddenShown.insert(id);
        } else {
            m_hiddenShown.remove(id);
        }
    }
    // The reports now hidden leave the tree while hidden reports are not shown.
    if (m_showHideRpt == 0) {
        for (qsizetype i = nodes.size() - 1; i >= 0; --i) {
            // Every ticked node is removed, from the last to the first.
            if (lw::KeyedTree::isChecked(nodes.at(i)))
                m_tree->removeNode(nodes.at(i));
        }
    }
    return changed;
}

bool frmReport::StoreEditedSql(const QString &text)
{
    // The method needs both databases and a report id of 0 or more.
    if (!gDbSys || !gDbAdo || m_anlyId < 0)
        return false;
    // The statement must run before it replaces the stored one; one row is enough to know.
    const auto probe = gDbAdo->OpenRs(QStringLiteral("Select Top 1 * From (") + text + QStringLiteral(") As RptEdited"),
                                      2, 3, 3, 300);
    if (!probe) {
        lw::MsgBox(QStringLiteral("SQL 语句无法运行，没有保存：") + gDbAdo->GetLastError(), lw::vbExclamation);
        return false;
    }
    // Both the text and the id go in as parameters. Only the table name is joined into the
    // statement.
    if (!gDbSys->ExecParams(QStringLiteral("Update ") + m_tablName + QStringLiteral(" Set SqlQuery=? Where ID=?"),
                            {text, m_anlyId})) {
        mdlFile::SaveErrorLog(objectName(), QStringLiteral("txtSql_Validate"), QString::number(m_anlyId),
                              gDbSys->GetLastError());
        lw::MsgBox(QStringLiteral("SQL 语句没有保存：") + gDbSys->GetLastError(), lw::vbExclamation);
        return false;
    }
    return true;
}

bool frmReport::ProcSeeOrder()
{
    // Only the first selected row is used, and a fixed row is refused.
    if (m_grid->selectedRows() < 1)
        return false;
    const int r = m_grid->selectedRow(0);
    if (r < m_grid->fixedRows())
        return false;
    // A column that is missing (index -1) reads as empty text, so BillOfRow decides from whichever
    // of the Code, BillCode and OrderType columns exist.
    auto cell = [this, r](int c) { return c >= 0 ? m_grid->textMatrix(r, c) : QString(); };
    const int codeCol = m_grid->colIndex(u"Code");
    const int billCodeCol = m_grid->colIndex(u"BillCode");
    const int typeCol = m_grid->colIndex(u"OrderType");
    const std::optional<mdlRptRules::RptRowBill> bill =
        mdlRptRules::BillOfRow(codeCol, cell(codeCol), billCodeCol, cell(billCodeCol), typeCol, cell(typeCol));
    // A row that names no bill gives false and opens nothing.
    if (!bill)
        return false;
    const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(QStringLiteral("dlgOrder"));
    if (!opener) {
        mdlSystem::ShowNotProvided(QStringLiteral("单据"));
        return true;
    }
    lwcore::WindowRequest request;
    request.caption = QStringLiteral("单据");
    request.target = QStringLiteral("dlgOrder");
    request.shared = false;
    request.stopOnFailure = true;
    // The bill is named by its number (the first argument) and type; the bill window reads it itself.
    request.calls << lwcore::SetupCall{QStringLiteral("Init"), {bill->code, bill->orderType, 0, 0, QString()}}
                  << lwcore::SetupCall{QStringLiteral("SetMsgID"), {mdlSystem::GetMsgIDByOrderType(bill->orderType)}}
                  << lwcore::SetupCall{QStringLiteral("SetSeeMode"), {1}};
    // A failure reason from the bill window is logged under the bill's code. The command still
    // returns true.
    const QString why = opener(request);
    if (!why.isEmpty())
        mdlFile::SaveErrorLog(objectName(), QStringLiteral("ProcSeeOrder"), bill->code, why);
    return true;
}


bool frmReport::RunOwnCommand(int id)
{
    // Each report has at most one command of its own. The id must match it, otherwise the command
    // is refused with false.
    const std::optional<mdlRptRules::RptOwnCommand> command = mdlRptRules::OwnCommandOfReport(m_anlyId);
    if (!command || command->id != id)
        return false;
    switch (id) {
    case 2:
        // ReClacAmountExec returns -1 on failure, so a report with nothing to recalculate (0)
        // still counts as done.
        return ReClacAmountExec() >= 0;
    case 9:
        mdlJxc::BuildLYCKOrder(*m_grid);
        return true;
    case 18: {
        // The year is checked first. The message gives the accepted range, 1 to 9999.
        const std::optional<int> year = mdlRptRules::ParseYear(m_txtYear->text());
        if (!year) {
            lw::MsgBox(QStringLiteral("年份【%1】必须是 1 到 9999 之间的整数").arg(m_txtYear->text()), lw::vbExclamation);
            return false;
        }
        const mdlRptRules::RptCondInput input = conditionInput();
        // The condition is built from the current inputs. A condition that cannot be built stops
        // the calculation with its error.
        const mdlRptRules::RptCondText cond = mdlRptRules::SqlCond(input);
        if (!cond.ok) {
            lw::MsgBox(cond.error, lw::vbExclamation);
            return false;
        }
        return mdlRpt::CalcEquipTJAll(*year, input.period, cond.text);
    }
    case 19:
        // Any result of 0 or more counts as success, only -1 as failure.
        return InitUserOperFromMenu() >= 0;
    case 15:
        // Plan execution uses the maintenance plan table for 15 and the inspection plan table for
        // 16.
        return ExecPlanOfRow(QStringLiteral("Equip_WXJH"));
    case 16:
        return ExecPlanOfRow(QStringLiteral("Equip_JYJH"));
    default:
        return false;
    }
}

int frmReport::ReClacAmountExec()
{
    const std::optional<std::pair<int, int>> types = mdlRptRules::ExecTypesOfReport(m_anlyId);
    // It returns 0 when the report has no execution types or no result has been loaded yet. It
    // returns -1 when the result has no BillCode column or a bill fails. Otherwise it returns the
    // number of bills recalculated.
    if (!types || !m_rsRpt)
        return 0;
    if (!m_rsRpt->HasField(QStringLiteral("BillCode"))) {
        lw::MsgBox(QStringLiteral("报表【%1】的结果没有单号列（BillCode），无法重新计算已经执行量").arg(m_anlyName),
                   lw::vbExclamation);
        return -1;
    }
    // Each order once, in the order of the rows.
    QStringList codes;
    // Duplicates and blanks are dropped while the first order is kept. For example, the rows A, B,
    // A and an empty code give [A, B].
    for (m_rsRpt->MoveFirst(); !m_rsRpt->IsEOF(); m_rsRpt->MoveNext()) {
        const QString code = m_rsRpt->Text(QStringLiteral("BillCode")).trimmed();
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
    }
    // The cursor is rewound for later readers, but only when the result has rows.
    if (m_rsRpt->RecordCount() > 0)
        m_rsRpt->MoveFirst();
    // A default-constructed order is passed as the current bill to the update below.
    const clsOrder noBill;
    for (const QString &code : codes) {
        mdlJxc::BillError error;
        // The executed amount is updated first and then the flag. The first bill that fails stops
        // the loop, and the bills before it stay updated.
        if (!mdlJxc::UpdateRelOrderExec(code, types->first, types->second, noBill, &error)
            || !mdlJxc::UpdateRelOrderFlag(code, types->second, &error)) {
            mdlFile::SaveErrorLog(objectName(), QStringLiteral("ReClacAmountExec"), code, error.text);
            lw::MsgBox(QStringLiteral("重新计算单据【%1】的已经执行量失败：%2").arg(code, error.text), lw::vbExclamation);
            return -1;
        }
    }
    // The result is reloaded so the grid shows the recalculated amounts.
    LoadRsToGrid();
    return int(codes.size());
}
