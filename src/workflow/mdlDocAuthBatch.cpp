/*
 * Batch approval from a record browser's grid. GridInitAuthCols prepares the check columns once
 * the grid is filled. SaveAuthInfoAll may first ask for a flow, then hands the grid to
 * SaveAuthInfoRows, which walks the rows below the added top row and turns each ticked row into
 * one SaveAuthInfoOne call. That call shares one AuthRunCache, a maker-and-type flow lookup and a
 * per-type table lookup. Each outcome locks the row, names it as a conflict or counts it as
 * failed, and the AuthBatchResult gathered this way becomes the single message built by Summary,
 * or its stopMessage.
 */
#include "workflow/mdlDocAuthBatch.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "core/mdlSystemProgress.h"
#include "fields/dialogs/dlgInput.h"
#include "grid/mdlGridSpecialCols.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/EditorApproval.h"
#include "workflow/mdlDocAuth.h"

#include <QHash>

namespace mdlDoc {

namespace {

// A cell counts as ticked only when it is non-empty and lwconv::boolOf reads it as true; text
// boolOf cannot read counts as unticked.
bool wfBatchTicked(const QString &text)
{
    return !text.isEmpty() && lwconv::boolOf(text).value_or(false);
}

} // namespace

// The submitted count is passed plus refused; when both are 0 the text says nothing was decided.
// The failed count and the conflicting rows' names, joined by 、, are appended on new lines only
// when present: passed 3, refused 1, failed 1 gives the 4-submitted line plus the 1-incomplete
// line.
QString AuthBatchResult::Summary() const
{
    QString text = passed + refused > 0
                       ? QStringLiteral("已经提交[%1]条记录").arg(passed + refused)
                       : QStringLiteral("没有明确审核意见，不能批量提交,请至少选定一条记录进行审核!");
    if (failed > 0)
        text += QStringLiteral("\r[%1]条记录信息不全不能通过审批!").arg(failed);
    if (!conflicts.isEmpty())
        text += QStringLiteral("\r[%1]条记录已被其他用户处理，未保存，请刷新后重试：%2")
                    .arg(conflicts.size())
                    .arg(conflicts.join(QStringLiteral("、")));
    return text;
}

void GridInitAuthCols(int mode, lw::ui::FlexGrid *grid, const QString &statusNode)
{
    if (!grid)
        return;
    try {
        // Outside the approver view and outside the 未提交/未通过 node, the columns are only hidden and
        // cleared; no top row is added.
        if (mode != 1 && statusNode != QStringLiteral("未提交/未通过")) {
            mdlGridEx::GridSetAuthColHidden(grid, true);
        } else {
            // The top row holds no record: ticking in it ticks every row.
            grid->setRows(grid->rows() + 1);
            // The appended row is moved to the first non-fixed position, and a current data row
            // shifts down by one so it keeps pointing at the same record.
            grid->setRowPosition(grid->rows() - 1, grid->fixedRows());
            if (grid->row() >= grid->fixedRows())
                grid->setRow(grid->row() + 1);
            // Tinting spans column 1 to the last, so a single-column grid is left untinted.
            if (grid->cols() > 1)
                grid->setCell(lw::ui::FlexCellProp::BackColor, grid->fixedRows(), 1, grid->fixedRows(), grid->cols() - 1,
                              QVariant(lw::ui::FlexColor::InfoBackground));
            mdlGridEx::GridSetAuthColHidden(grid, false);
        }
        // Every non-fixed row, the tinted top row included, starts unticked; a column the grid
        // lacks (index below 1) is skipped.
        for (const char16_t *key : {u"@AuthSubmit", u"@AuthPass", u"@AuthNoPass"}) {
            const int c = grid->colIndex(key);
            if (c < 1)
                continue;
            for (int r = grid->fixedRows(); r < grid->rows(); ++r)
                grid->setTextMatrix(r, c, QStringLiteral("False"));
        }
    } catch (const std::exception &e) {
        // A grid error is logged and the grid left as it is; nothing is rethrown.
        mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("GridInitAuthCols"), QString(), QString::fromUtf8(e.what()));
    }
}

AuthBatchResult SaveAuthInfoRows(int mode, int flowId, const QString &caption, lw::ui::FlexGrid *grid, int recordType,
                                 const QString &table)
{
    AuthBatchResult out;
    if (!grid)
        return out;
    const auto col = [grid](const char16_t *key) { return grid->colIndex(key); };
    const int cCaption = col(u"OrderCaption"), cDbid = col(u"DBID"), cObj = col(u"ObjID"), cId = col(u"ID");
    const int cMaker = col(u"BillMan"), cFlow = col(u"FLowID"), cPass = col(u"@AuthPass"), cNoPass = col(u"@AuthNoPass");
    const int cNote = col(u"@AuthNote"), cSubmit = col(u"@AuthSubmit"), cLock = col(u"@IsLock");
    const int cStep = col(u"AuthStepNo"), cStatus = col(u"AuthStatus");
    // Code names a conflicting row when the grid has it, BillCode otherwise.
    const int cCode = col(u"Code") >= 1 ? col(u"Code") : col(u"BillCode");
    // Missing columns (index below 1) read as empty text, so ids from them become 0 and ticks read
    // as unticked.
    const auto cell = [grid](int r, int c) { return c >= 1 ? grid->textMatrix(r, c) : QString(); };
    AuthRunCache cache;
    QHash<QString, int> makerFlows;
    // A list of approval requests holds records of several types: each row's record lives in its own type's
    // table (DBTblList), not in the list's.
    QHash<int, QString> typeTables;
    // Each type's table name is looked up in DBTblList once per run; with no system database, no
    // row or an empty name the caller's table is used, and that fallback is cached too.
    const auto tableOf = [&typeTables, &table](int type) {
        auto it = typeTables.constFind(type);
        if (it == typeTables.constEnd()) {
            QString own;
            if (const auto rs = gDbSys ? gDbSys->OpenRsParams(QStringLiteral("Select tblName From DBTblList Where ID=?"), {type})
                                       : nullptr;
                rs && !rs->IsEOF())
                own = rs->Text(QStringLiteral("tblName"));
            it = typeTables.insert(type, own.isEmpty() ? table : own);
        }
        return *it;
    };
    QString rowCaption = caption;
    // Reading starts below the tinted top row that GridInitAuthCols placed at fixedRows(), so that
    // row is never taken for a record.
    const int first = grid->fixedRows() + 1;
    const int total = grid->rows() - first;
    mdlSystem::ProgressOn(QStringLiteral("正在批量提交审批"));
    for (int r = first; r < grid->rows(); ++r) {
        if (total > 0)
            mdlSystem::ProgressValue((r - first) * 100 / total);
        if (cCaption >= 1)
            rowCaption = cell(r, cCaption);
        int type = recordType;
        int recordId = 0;
        // With a DBID column each row carries its own type and takes its record id from ObjID;
        // otherwise all rows share recordType and read ID.
        if (cDbid >= 1) {
            type = lwconv::leadingLongOrZero(cell(r, cDbid));
            recordId = lwconv::leadingLongOrZero(cell(r, cObj));
        } else {
            recordId = lwconv::leadingLongOrZero(cell(r, cId));
        }
        // A missing BillMan column is logged on each row but does not stop the run; the maker then
        // reads as empty.
        if (cMaker < 1)
            mdlFile::SaveErrorLog(QStringLiteral("mdlDoc"), QStringLiteral("SaveAuthInfoAll"), QStringLiteral("缺少BillMan字段"),
                                  QString());
        const QString maker = cell(r, cMaker);
        QString decision;
        QString note;
        if (mode == 1) {
            const bool pass = wfBatchTicked(cell(r, cPass));
            const bool refuse = wfBatchTicked(cell(r, cNoPass));
            // When both ticks are set, the refusal is the decision since it is assigned last, and
            // both counters go up.
            if (pass) {
                decision = QStringLiteral("通过");
                ++out.passed;
            }
            if (refuse) {
                decision = QStringLiteral("未通过");
                ++out.refused;
            }
            note = cell(r, cNote);
            if (!pass && !refuse)
                continue;
        } else {
            // The submitter view leaves decision and note empty and counts each ticked row in
            // passed.
            if (!wfBatchTicked(cell(r, cSubmit)))
                continue;
            ++out.passed;
        }
        // Reached only on a ticked row; the run stops with this row already counted, and
        // SaveAuthInfoAll then shows only stopMessage.
        if (cFlow < 0) {
            out.stopMessage = QStringLiteral("缺少流程ID 【FlowID】字段将无法正确保存,请在显示隐藏列操作中增加FlowID字段！ ");
            break;
        }
        int flow = flowId;
        // A chosen flow is written into the row; otherwise the row's own FLowID is used, and a 0
        // there falls back to GetFlowIDByUser, asked once per maker and type pair.
        if (flow > 0) {
            grid->setTextMatrix(r, cFlow, QString::number(flow));
        } else {
            flow = lwconv::leadingLongOrZero(grid->textMatrix(r, cFlow));
            if (flow == 0) {
                // The separator character keeps maker and type apart in the key, so no two pairs
                // share a key.
                const QString key = maker + QLatin1Char('\x1f') + QString::number(type);
                auto it = makerFlows.constFind(key);
                if (it == makerFlows.constEnd())
                    it = makerFlows.insert(key, GetFlowIDByUser(maker, type));
                flow = *it;
            }
        }
        AuthSeen seen;
        // Step and status shown in the grid go along only when both columns exist; otherwise seen
        // stays unknown.
        if (cStep >= 1 && cStatus >= 1) {
            seen.known = true;
            seen.step = lwconv::leadingLongOrZero(cell(r, cStep));
            seen.status = cell(r, cStatus);
        }
        const AuthOutcome outcome =
            SaveAuthInfoOne(rowCaption, flow, type, cDbid >= 1 ? tableOf(type) : table, recordId, decision, note, QString(),
                            nullptr, seen, &cache);
        if (outcome == AuthOutcome::Recorded) {
            if (cLock >= 1)
                grid->setTextMatrix(r, cLock, QStringLiteral("True"));
        } else if (outcome == AuthOutcome::Conflict) {
            // A conflicting row is named by its code, or as "ID n" when the code is missing or
            // empty.
            out.conflicts << (cCode >= 1 && !cell(r, cCode).isEmpty() ? cell(r, cCode) : QStringLiteral("ID %1").arg(recordId));
        } else {
            ++out.failed;
        }
        // A read that failed is not trusted for the rows after it.
        if (cache.failed)
            cache = AuthRunCache();
    }
    // Progress is switched off after the loop, whether it ran out or stopped on a missing FLowID.
    mdlSystem::ProgressOff();
    return out;
}

void SaveAuthInfoAll(int mode, const QString &caption, lw::ui::FlexGrid *grid, int recordType, const QString &table)
{
    int flowId = 0;
    // Mode 0 chooses one flow for the whole batch; a cancelled dialog (mRet other than 1) or no
    // flow chosen ends before any row is touched.
    if (mode == 0) {
        // Owned by the browser's window (the main window hosts it).
        lwfields::dlgInput d(grid ? grid->window() : nullptr);
        d.SetGridType(recordType);
        d.Init(21);
        d.exec();
        if (d.mRet != 1)
            return;
        flowId = int(d.EditItemId());
        if (flowId <= 0) {
            lw::MsgBox(QStringLiteral("还未选定审核流程!"), lw::vbExclamation);
            return;
        }
    }
    // Other modes pass flowId 0, so each row finds its own flow.
    const AuthBatchResult result = SaveAuthInfoRows(mode, flowId, caption, grid, recordType, table);
    if (!result.stopMessage.isEmpty()) {
        lw::MsgBox(result.stopMessage, lw::vbInformation);
        return;
    }
    lw::MsgBox(result.Summary(), lw::vbInformation);
}

} // namespace mdlDoc
