// The screen designer's design grid: loading a type's fields, the placement check, inserting and deleting
// layout rows, the content and title cells with their lists, the automatic layout, and the property grid
// of the field under the cursor.
#include "designers/dlgDBStyle.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "designers/dlgDBStyleRules.h"
#include "designers/dlgDBStyleStore.h"
#include "grid/mdlGridRows.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QApplication>

#include <algorithm>
#include <exception>

namespace {

using lw::ui::FlexCellProp;
using lw::ui::FlexGrid;

// Reads the field-row ID that LoadTableField and placeField keep in a cell's data. A cell outside
// the grid gives 0, and callers treat any value of 0 or less as no field row.
qint64 dbStyleCellId(const FlexGrid *g, int row, int col)
{
    if (row < 0 || row >= g->rows() || col < 0 || col >= g->cols())
        return 0;
    return qint64(lwconv::leadingNumber(g->cell(FlexCellProp::Data, row, col).toString()));
}

// The rows to act on: those flagged as selected, else the rows of the current selection range.
QList<int> dbStyleChosenRows(FlexGrid *g)
{
    QList<int> rows;
    for (int i = 0; i < g->selectedRows(); ++i)
        rows << g->selectedRow(i);
    // Without flagged rows, the span between the cursor row and rowSel is used, clamped to the
    // data rows. For example, with one fixed row, row 5 and rowSel 3, rows 3, 4 and 5 are flagged
    // and returned. Rows are flagged so that later calls see them as selected.
    if (rows.isEmpty() && g->row() >= g->fixedRows()) {
        const int from = std::max(g->fixedRows(), std::min(g->row(), g->rowSel()));
        const int to = std::min(g->rows() - 1, std::max(g->row(), g->rowSel()));
        for (int r = from; r <= to; ++r) {
            g->setIsSelected(r, true);
            rows << r;
        }
    }
    return rows;
}

} // namespace

void dlgDBStyle::LoadTableField(int id)
{
    // Redraw stays off while the grid is rebuilt. Every way out, including the early return and a
    // caught failure, turns it back on.
    grdField->setRedraw(false);
    try {
        // The type table's name is inserted as text while the ID is bound. A missing type leaves
        // the grid as it was.
        const auto type = gDbSys->OpenRsParams(QStringLiteral("Select * From %1 Where ID = ?").arg(mstrTblList), {id});
        if (!type || type->IsEOF()) {
            grdField->setRedraw(true);
            return;
        }
        // The type's Rows and Cols give the layout size. Both are read through leadingNumber, so a
        // value that is not a number counts as its leading digits.
        const int layoutRows = int(lwconv::leadingNumber(type->Fields(QStringLiteral("Rows")).Text()));
        const int layoutCols = int(lwconv::leadingNumber(type->Fields(QStringLiteral("Cols")).Text()));
        // The table name is refreshed on every load, and ProcPreview uses it.
        mstrTblName = type->Fields(QStringLiteral("tblName")).Text();
        const auto rs = gDbSys->OpenRsParams(
            QStringLiteral("Select * From %1 Where ObjID = ? Order By [Row], Col").arg(mstrTblField), {id});
        QList<dlgDBStyleRules::FieldRow> fields;
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            fields.append({rs->Fields(QStringLiteral("ID")).Value().toLongLong(),
                           int(lwconv::leadingNumber(rs->Fields(QStringLiteral("Row")).Text())),
                           int(lwconv::leadingNumber(rs->Fields(QStringLiteral("Col")).Text())),
                           rs->Fields(QStringLiteral("Title")).Text(), rs->Fields(QStringLiteral("Field")).Text()});
        const dlgDBStyleRules::Design d = dlgDBStyleRules::PlaceFields(layoutRows, layoutCols, fields);
        // Shrinking to the fixed rows and a single column first drops every old cell before the
        // grid grows to the new design size.
        grdField->setRows(grdField->fixedRows());
        grdField->setCols(1);
        grdField->setRows(d.rows);
        grdField->setCols(d.cols);
        grdField->setTextMatrix(0, 0, QString());
        // Each screen column gives a title column and a field column. Title columns are 1200 wide
        // and field columns 1800.
        for (const dlgDBStyleRules::DesignColumn &c : dlgDBStyleRules::DesignColumns(layoutCols)) {
            grdField->setTextMatrix(0, c.col, c.header);
            grdField->setColKey(c.col, c.key);
            grdField->setColWidth(c.col, c.key.startsWith(QLatin1String("Title")) ? 1200 : 1800);
        }
        for (int r = grdField->fixedRows(); r < grdField->rows(); ++r)
            grdField->setTextMatrix(r, 0, QString());
        // The caption goes into the cell left of the field. The field-row ID goes into the field
        // cell's data, where later edits and deletions find it.
        for (const dlgDBStyleRules::DesignCell &c : d.cells) {
            grdField->setTextMatrix(c.row, c.col - 1, c.title);
            grdField->setTextMatrix(c.row, c.col, c.field);
            grdField->setCell(FlexCellProp::Data, c.row, c.col, QString::number(c.id));
        }
        // Only the rows PlaceFields lists get a row number in column 0; all others stay blank.
        for (int r : d.numberedRows)
            grdField->setTextMatrix(r, 0, QString::number(r));
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadTableField"), QString(), QString::fromUtf8(e.what()));
    }
    grdField->setRedraw(true);
}

bool dlgDBStyle::HasSame()
{
    try {
        QList<dlgDBStyleRules::PlacedCell> cells;
        // Only content columns are scanned: from fixedCols+1 in steps of two. With one fixed
        // column that is 2, 4, 6 and so on, and the odd columns between them hold titles.
        for (int i = grdField->fixedRows(); i < grdField->rows(); ++i)
            for (int j = grdField->fixedCols() + 1; j < grdField->cols(); j += 2)
                cells.append({i, j, grdField->textMatrix(i, j), dbStyleCellId(grdField, i, j)});
        const QList<dlgDBStyleRules::PlacementFault> faults = dlgDBStyleRules::FindPlacementFaults(cells);
        if (faults.isEmpty())
            return false;
        // The user sees every fault first; the field rows go only when he agrees.
        QStringList lines;
        QList<qint64> ids;
        for (const dlgDBStyleRules::PlacementFault &f : faults) {
            lines << dlgDBStyleRules::PlacementFaultText(f);
            // Each field row is listed once, and faults without a stored row (ID 0) add nothing to
            // delete.
            if (f.id > 0 && !ids.contains(f.id))
                ids << f.id;
        }
        const QString question = lines.join(QLatin1Char('\r')) + QStringLiteral("\r\r") +
                                 QStringLiteral("是否删除上述重复放置的字段（保留第一次放置的字段）？");
        // Answering No changes nothing and still returns true, so OK keeps the window open.
        if (lw::MsgBox(question, lw::vbYesNo | lw::vbExclamation) != lw::vbYes)
            return true;
        QString why;
        // The duplicate rows are deleted as one unit. Whether that succeeds or fails, the grid is
        // reloaded and true returned, so the user checks the result before pressing OK again.
        if (!lwdesigners::dbstyle::DeleteFieldRows(*gDbSys, mstrTblField, mlngObjID, ids, &why)) {
            mdlFile::SaveErrorLog(this, QStringLiteral("HasSame"), QString(), why);
            lw::MsgBox(QStringLiteral("删除失败，数据没有改动：") + why, lw::vbExclamation);
        }
        LoadTableField(mlngObjID);
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("HasSame"), QString(), QString::fromUtf8(e.what()));
    }
    return false;
}

void dlgDBStyle::ProcAdd()
{
    try {
        const int r = grdField->row();
        // A header row under the cursor gives nothing to insert before.
        if (r < grdField->fixedRows())
            return;
        QString why;
        // The layout row is inserted in the store first. The grid gains its empty row at the same
        // index only after the store succeeded, so the two stay aligned.
        if (!lwdesigners::dbstyle::InsertLayoutRow(*gDbSys, mstrTblField, mlngObjID, r, &why)) {
            mdlFile::SaveErrorLog(this, QStringLiteral("ProcAdd"), QString(), why);
            lw::MsgBox(QStringLiteral("增加行失败：") + why, lw::vbExclamation);
            return;
        }
        grdField->addItem(QString(), r);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcAdd"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgDBStyle::ProcDel(int operation)
{
    try {
        const int r = grdField->row();
        int c = grdField->col();
        if (r < grdField->fixedRows())
            return;
        if (operation == 4) {
            // The returned list is not needed; the call flags the chosen rows so that ShowDelMsg
            // sees them.
            dbStyleChosenRows(grdField);
            QString caption;
            QList<int> confirmed;
            // ShowDelMsg asks for confirmation and fills the confirmed rows; false means the user
            // declined.
            if (!mdlGridEx::ShowDelMsg(grdField, caption, 0, confirmed))
                return;
            // From the highest row down: deleting a row never moves one still to be deleted.
            const QList<int> order = dlgDBStyleRules::RowDeleteOrder(confirmed, grdField->fixedRows());
            QString why;
            if (!lwdesigners::dbstyle::DeleteLayoutRows(*gDbSys, mstrTblField, mlngObjID, order, &why)) {
                mdlFile::SaveErrorLog(this, QStringLiteral("ProcDel"), QString(), why);
                lw::MsgBox(QStringLiteral("删除失败，数据没有改动：") + why, lw::vbExclamation);
                return;
            }
            // The grid rows go in the same order as in the store, so each index still points at
            // the row that was deleted there.
            for (int s : order)
                grdField->removeItem(s);
        } else if (operation == 3) {
            if (c < grdField->fixedCols())
                return;
            // An odd column is a title, so the cursor moves to the content column on its right;
            // for example, column 3 becomes 4. That column may lie past the grid's end, hence the
            // next check.
            if (c % 2 == 1)
                c += 1;
            if (c >= grdField->cols())
                return;
            // The deletion matches on position and type rather than on ID, so any field row stored
            // at that cell goes.
            if (!gDbSys->ExecParams(QStringLiteral("Delete From %1 Where [Row] = ? And Col = ? And ObjID = ?").arg(mstrTblField),
                                    {r, c, mlngObjID})) {
                const QString why = gDbSys->GetLastError();
                mdlFile::SaveErrorLog(this, QStringLiteral("ProcDel"), QString(), why);
                lw::MsgBox(QStringLiteral("删除失败：") + why, lw::vbExclamation);
                return;
            }
            // Both cells and the stored ID are cleared only after the store accepted the deletion.
            grdField->setTextMatrix(r, c, QString());
            grdField->setTextMatrix(r, c - 1, QString());
            grdField->setCell(FlexCellProp::Data, r, c, QString());
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcDel"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgDBStyle::InitFieldComboList(int gridType)
{
    mstrFieldCombo.clear();
    mstrTitleCombo.clear();
    mDicField.clear();
    try {
        const auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From GridDisp Where GridType = ? Order By OrderNo"),
                                             {gridType});
        for (; rs && !rs->IsEOF(); rs->MoveNext()) {
            const QString id = rs->Fields(QStringLiteral("ID")).Text();
            const QString caption = rs->Fields(QStringLiteral("Caption")).Text();
            // Each field item is written as "|#" + ID + ";@" + caption. For example, ID 12 with
            // caption Name gives "|#12;@Name", so the item's data is the GridDisp ID and its text
            // is the caption with "@" in front.
            mstrFieldCombo += QStringLiteral("|#") + id + QStringLiteral(";@") + caption;
            mstrTitleCombo += QLatin1Char('|') + caption;
            const QString key = id + QLatin1Char('K');
            // When GridDisp repeats an ID, the first row read is the one kept.
            if (!mDicField.contains(key))
                mDicField.insert(key, {key, rs->Fields(QStringLiteral("Key")).Text(), caption});
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("InitFieldComboList"), QString(), QString::fromUtf8(e.what()));
    }
    // The caption-line item is added even when the query failed. Its key "-1K" is what placeField
    // checks for.
    mstrFieldCombo += QStringLiteral("|#-1;") + QString::fromUtf8(dlgDBStyleRules::kCaptionLine);
    mstrTitleCombo += QStringLiteral("|备注说明行");
    mDicField.insert(QStringLiteral("-1K"), {QStringLiteral("-1K"), QString(), QStringLiteral("备注说明行")});
}

void dlgDBStyle::grdField_BeforeEdit(int row, int col, bool *cancel)
{
    Q_UNUSED(row);
    Q_UNUSED(cancel);
    try {
        // The first five characters of the column key choose the list; columns that are neither
        // Field nor Title get none.
        const QString kind = grdField->colKey(col).left(5);
        if (kind == QLatin1String("Field"))
            grdField->setColComboList(col, mstrFieldCombo);
        else if (kind == QLatin1String("Title"))
            grdField->setColComboList(col, mstrTitleCombo);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdField_BeforeEdit"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgDBStyle::grdField_ValidateEdit(int row, int col, bool *cancel)
{
    Q_UNUSED(cancel);
    // Clearing the pending restore first keeps an earlier refused write from being applied to this
    // cell.
    m_restore = {};
    QString sql;
    try {
        const QString kind = grdField->colKey(col).left(5);
        const QString text = grdField->editText();
        const QString oldText = grdField->textMatrix(row, col);
        if (kind == QLatin1String("Field")) {
            const qint64 fieldId = dbStyleCellId(grdField, row, col);
            // An emptied content cell deletes its field row, matched on both ID and type. A cell
            // without a stored row only has its data cleared.
            if (text.isEmpty()) {
                if (fieldId > 0 &&
                    !gDbSys->ExecParams(QStringLiteral("Delete From %1 Where ID = ? And ObjID = ?").arg(mstrTblField),
                                        {fieldId, mlngObjID})) {
                    lw::MsgBox(QStringLiteral("删除失败：") + gDbSys->GetLastError(), lw::vbExclamation);
                    restoreCell(grdField, row, col, oldText);
                    return;
                }
                grdField->setCell(FlexCellProp::Data, row, col, QString());
                return;
            }
            // The chosen item: by its item data, or by its text when it was typed.
            const FieldEntry *entry = nullptr;
            // An item picked from the list is found through its data. It is accepted only if its
            // "@" text still equals the cell text; otherwise the entry is searched by text, as for
            // typed input. When two entries share a caption, whichever the hash yields first is
            // taken.
            if (grdField->comboIndex() >= 0) {
                const auto it = mDicField.constFind(QString::number(grdField->comboData()) + QLatin1Char('K'));
                if (it != mDicField.constEnd())
                    entry = &*it;
            }
            if (!entry || QLatin1Char('@') + entry->name != text) {
                entry = nullptr;
                for (auto it = mDicField.constBegin(); it != mDicField.constEnd() && !entry; ++it)
                    if (QLatin1Char('@') + it->name == text)
                        entry = &*it;
            }
            if (!entry) {
                mdlFile::SaveErrorLog(this, QStringLiteral("grdField_ValidateEdit"), text, QStringLiteral("没有这个字段"));
                lw::MsgBox(QStringLiteral("[%1]不是可以选择的字段，请从列表中选择！").arg(text), lw::vbExclamation);
                restoreCell(grdField, row, col, oldText);
                return;
            }
            // placeField throws DbError when the store refuses, and the handler below shows it and
            // restores the cell.
            placeField(row, col, *entry, fieldId, &sql);
        } else if (kind == QLatin1String("Title")) {
            // A title cell has no row of its own: its field-row ID is kept in the content cell to
            // its right.
            const qint64 fieldId = dbStyleCellId(grdField, row, col + 1);
            if (fieldId <= 0) {
                // A title chosen beside an empty content cell places that field there, so that its "@" entry
                // need not be picked a second time; any other text is a label only and stays unsaved.
                for (auto it = mDicField.constBegin(); it != mDicField.constEnd() && !text.isEmpty(); ++it) {
                    // The bound check keeps a title in the last column from placing a field past
                    // the grid's end.
                    if (it->name != text || col + 1 >= grdField->cols())
                        continue;
                    placeField(row, col + 1, *it, 0, &sql);
                    grdField->setTextMatrix(row, col + 1, QLatin1Char('@') + it->name);
                    break;
                }
                return;
            }
            // The length is checked against the column before any write, so an overlong title is
            // refused with the table's own limit.
            const QString tooLong = lwdesigners::dbstyle::TextLengthRefusal(
                *gDbSys, mstrTblField, QStringLiteral("Title"), dlgDBStyleRules::FieldPropertyCaption(QStringLiteral("Title")), text);
            if (!tooLong.isEmpty()) {
                lw::MsgBox(tooLong, lw::vbExclamation);
                restoreCell(grdField, row, col, oldText);
                return;
            }
            // The old title is part of the condition, so the update changes nothing when someone
            // else has changed the row in the meantime. An empty old title matches both Null and
            // ''. RunCellWrite reports which of these happened.
            dlgDBStyleRules::Statement st{QStringLiteral("Update %1 Set Title = ? Where ID = ?").arg(mstrTblField),
                                          {text, fieldId}};
            st.sql += oldText.isEmpty() ? QStringLiteral(" And (Title Is Null Or Title = '')") : QStringLiteral(" And Title = ?");
            if (!oldText.isEmpty())
                st.params << oldText;
            QString why;
            const auto outcome = lwdesigners::dbstyle::RunCellWrite(*gDbSys, st, mstrTblField, fieldId, &why);
            if (outcome != lwdesigners::dbstyle::CellWriteOutcome::Written) {
                mdlFile::SaveErrorLog(this, QStringLiteral("grdField_ValidateEdit"), st.sql, why);
                lw::MsgBox(lwdesigners::dbstyle::CellWriteMessage(outcome, why), lw::vbExclamation);
                restoreCell(grdField, row, col, oldText);
                return;
            }
            // The title cell also keeps the field-row ID, as the content cell does.
            grdField->setCell(FlexCellProp::Data, row, col, QString::number(fieldId));
        } else {
            // Any other column (the row-number column, for instance) is marked with data "0" and
            // nothing is stored.
            grdField->setCell(FlexCellProp::Data, row, col, QStringLiteral("0"));
        }
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdField_ValidateEdit"), sql, e.text());
        lw::MsgBox(QStringLiteral("保存失败：") + e.text(), lw::vbExclamation);
        // At this point the cell still shows its stored text, so that text is what the restore
        // puts back after the edit.
        restoreCell(grdField, row, col, grdField->textMatrix(row, col));
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdField_ValidateEdit"), sql, QString::fromUtf8(e.what()));
        restoreCell(grdField, row, col, grdField->textMatrix(row, col));
    }
}

// Places the field of `entry` in the content cell (row, col), over the field row `fieldId` when there is one,
// and shows its caption in the title cell beside it. Throws DbError; nothing is kept then.
void dlgDBStyle::placeField(int row, int col, const FieldEntry &entry, qint64 fieldId, QString *sql)
{
    // A caption line first removes whatever field row occupies that cell. Placing it therefore
    // always ends with a newly added row with its own code, inside the same transaction.
    const bool captionLine = entry.key == QLatin1String("-1K");
    DbTransaction tx(*gDbSys);
    if (!tx.ok())
        throw DbError(DbError::Category::Other, gDbSys->GetLastError());
    if (captionLine &&
        !gDbSys->ExecParams(QStringLiteral("Delete From %1 Where [Row] = ? And Col = ? And ObjID = ?").arg(mstrTblField),
                            {row, col, mlngObjID}))
        throw DbError(DbError::Category::Other, gDbSys->GetLastError());
    *sql = QStringLiteral("Select * From %1 Where ID = ?").arg(mstrTblField);
    // A fieldId of 0 finds no row, so the field is then added as a new row.
    const auto rs = gDbSys->OpenRsParams(*sql, {fieldId});
    if (!rs)
        throw DbError(DbError::Category::Other, gDbSys->GetLastError());
    qint64 id = fieldId;
    // Only columns present in the table are written, so one routine serves both OrderField and
    // DBTblField.
    const auto set = [&rs](const char *name, const QVariant &v) {
        const QString n = QString::fromLatin1(name);
        if (rs->HasField(n))
            rs->Fields(n).SetValue(v);
    };
    if (rs->IsEOF()) {
        rs->AddNew();
        // A new row takes its ID from NextId on the field table, and that ID is what the grid then
        // stores.
        id = gDbSys->NextId(mstrTblField);
        rs->Fields(QStringLiteral("ID")).SetValue(id);
        // A new field spans one cell; the table's default of 0 would give a control of no size.
        set("RowCount", 1);
        set("ColCount", 1);
    }
    const QString title = entry.name;
    set("ObjID", mlngObjID);
    set("GridType", mlngObjID);
    if (mstrTblField == QLatin1String("OrderField"))
        set("OrderType", mlngObjID);
    set("Row", row);
    set("Col", col);
    set("Title", title);
    set("Field", QLatin1Char('@') + entry.name);
    if (captionLine)
        set("Style", 8);
    set("Code", captionLine ? QStringLiteral("rem_ark%1%2").arg(row).arg(col) : entry.code);
    rs->Update();
    if (!tx.commit())
        throw DbError(DbError::Category::Other, gDbSys->GetLastError());
    // The grid shows the caption and stores the ID only after the commit, so a failed placement
    // leaves the cell as it was.
    grdField->setTextMatrix(row, col - 1, title);
    grdField->setCell(FlexCellProp::Data, row, col, QString::number(id));
}

void dlgDBStyle::grdField_AfterEdit(int row, int col)
{
    // Runs after an accepted edit. It reshows a content cell as "@" plus the title beside it; for
    // example, title Name gives "@Name".
    if (row < grdField->fixedRows() || col < 1 || col >= grdField->cols())
        return;
    if (!grdField->colKey(col).startsWith(QLatin1String("Field")))
        return;
    // A cleared cell stays empty: its field row is gone.
    if (grdField->textMatrix(row, col).isEmpty() || dbStyleCellId(grdField, row, col) <= 0)
        return;
    grdField->setTextMatrix(row, col, QLatin1Char('@') + grdField->textMatrix(row, col - 1));
}

void dlgDBStyle::grdField_AfterRowColChange(int oldRow, int oldCol, int newRow, int newCol)
{
    Q_UNUSED(oldRow);
    Q_UNUSED(oldCol);
    try {
        if (newRow < grdField->fixedRows() || newCol < 0 || newCol >= grdField->cols())
            return;
        if (!grdField->colKey(newCol).startsWith(QLatin1String("Field")))
            return;
        // The property grid follows the cursor over content cells only. An empty cell is loaded
        // with ID 0.
        LoadFieldProp(dbStyleCellId(grdField, newRow, newCol));
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdField_AfterRowColChange"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgDBStyle::grdLeft()
{
    try {
        if (lw::MsgBox(QStringLiteral("自动填充功能是根据当前列设置自动填充，生成录入界面，将会删除以前的录入样式!") +
                           QChar(13) + QStringLiteral("请慎重使用此功能，单击确定自动填充！"),
                       lw::vbOKCancel | lw::vbQuestion) != lw::vbOK)
            return;
        // The wait cursor is restored before any message is shown.
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString why;
        // The whole automatic layout is one unit of work. The callback is asked whether a
        // lower-cased key exists in gDicTypeList.
        const bool ok = lwdesigners::dbstyle::WriteAutoLayout(
            *gDbSys, mstrTblList, mstrTblField, mlngObjID, mlngGridType,
            [](const QString &lowerKey) { return gDicTypeList.Exists(lowerKey); }, &why);
        QApplication::restoreOverrideCursor();
        if (!ok) {
            mdlFile::SaveErrorLog(this, QStringLiteral("grdLeft"), QString(), why);
            lw::MsgBox(QStringLiteral("自动填充失败，原来的录入样式没有改动：") + why, lw::vbExclamation);
            return;
        }
        // The grid is reloaded only after a successful write; a failure leaves both the store and
        // the grid unchanged.
        LoadTableField(mlngObjID);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdLeft"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgDBStyle::LoadFieldProp(qint64 fieldId)
{
    // The rows are cleared first, so a field ID that finds no row leaves the property grid empty.
    grdPropEx->setRows(grdPropEx->fixedRows());
    try {
        const auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From %1 Where ID = ?").arg(mstrTblField), {fieldId});
        if (!rs || rs->IsEOF())
            return;
        for (const QString &name : dlgDBStyleRules::FieldPropertyNames()) {
            // One row is added per property name, in the order FieldPropertyNames gives.
            const int r = grdPropEx->rows();
            grdPropEx->setRows(r + 1);
            // The caption is shown; the property's name rides along as the cell's data.
            grdPropEx->setTextMatrix(r, 1, dlgDBStyleRules::FieldPropertyCaption(name));
            grdPropEx->setCell(lw::ui::FlexCellProp::Data, r, 1, name);
            // A property whose column the table lacks is shown with an empty stored value.
            const QString stored = rs->HasField(name) ? rs->Fields(name).Text() : QString();
            grdPropEx->setTextMatrix(r, 2, dlgDBStyleRules::FieldPropertyText(name, stored));
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadFieldProp"), QString(), QString::fromUtf8(e.what()));
    }
}

QString dlgDBStyle::propExName(int row) const
{
    // Rows without a stored name fall back to the caption shown in column 1.
    const QString name = grdPropEx->cell(lw::ui::FlexCellProp::Data, row, 1).toString();
    return name.isEmpty() ? grdPropEx->textMatrix(row, 1) : name;
}

void dlgDBStyle::grdPropEx_BeforeEdit(int row, int col, bool *cancel)
{
    // Only the value column (2) can be edited; the caption column is refused.
    if (col != 2) {
        *cancel = true;
        return;
    }
    // A list for this edit only: the column holds the values of several properties.
    const QString list = dlgDBStyleRules::FieldPropertyComboList(propExName(row));
    if (!list.isEmpty())
        grdPropEx->setComboList(list);
}

void dlgDBStyle::grdPropEx_ValidateEdit(int row, int col, bool *cancel)
{
    Q_UNUSED(cancel);
    m_restore = {};
    if (col != 2 || grdPropEx->rows() <= grdPropEx->fixedRows())
        return;
    try {
        // The field's ID is read from the value of the first property row, so this holds only
        // while that row shows the ID.
        const qint64 fieldId = qint64(lwconv::leadingNumber(grdPropEx->textMatrix(grdPropEx->fixedRows(), 2)));
        const QString name = propExName(row);
        const QString oldText = grdPropEx->textMatrix(row, 2);
        const QString text = grdPropEx->editText();
        // A value counts as chosen from the list only when the property has a list and an item is
        // selected; only then is the item's data passed on as the value.
        const bool fromList = !dlgDBStyleRules::FieldPropertyComboList(name).isEmpty() && grdPropEx->comboIndex() >= 0;
        const dlgDBStyleRules::PropertyWrite w = dlgDBStyleRules::FieldPropertyStatement(
            mstrTblField, name, oldText, text, fromList, fromList ? grdPropEx->comboData() : 0, fieldId);
        if (w.refused) {
            lw::MsgBox(w.reason, lw::vbExclamation);
            restoreCell(grdPropEx, row, col, oldText);
            return;
        }
        // The length limit is checked only when the title will actually be written.
        if (w.write && name.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0) {
            const QString tooLong = lwdesigners::dbstyle::TextLengthRefusal(
                *gDbSys, mstrTblField, QStringLiteral("Title"), dlgDBStyleRules::FieldPropertyCaption(name), text);
            if (!tooLong.isEmpty()) {
                lw::MsgBox(tooLong, lw::vbExclamation);
                restoreCell(grdPropEx, row, col, oldText);
                return;
            }
        }
        if (!w.write) {
            // Shown but not stored from here (ID, Code, Row, Col): the cell keeps the stored value.
            if (text != oldText)
                restoreCell(grdPropEx, row, col, oldText);
            return;
        }
        QString why;
        const auto outcome = lwdesigners::dbstyle::RunCellWrite(*gDbSys, w.statement, mstrTblField, fieldId, &why);
        if (outcome != lwdesigners::dbstyle::CellWriteOutcome::Written) {
            mdlFile::SaveErrorLog(this, QStringLiteral("grdPropEx_ValidateEdit"), w.statement.sql, why);
            lw::MsgBox(lwdesigners::dbstyle::CellWriteMessage(outcome, why), lw::vbExclamation);
            restoreCell(grdPropEx, row, col, oldText);
            return;
        }
        // A list item is committed as its number: the cell shows its name.
        restoreCell(grdPropEx, row, col, w.shown);
        // The design grid shows the new title at once.
        if (name.compare(QLatin1String("Title"), Qt::CaseInsensitive) == 0) {
            // Every content cell that holds this field-row ID gets the new title in the title cell
            // to its left.
            for (int r = grdField->fixedRows(); r < grdField->rows(); ++r)
                for (int c = grdField->fixedCols() + 1; c < grdField->cols(); c += 2)
                    if (dbStyleCellId(grdField, r, c) == fieldId)
                        grdField->setTextMatrix(r, c - 1, text);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPropEx_ValidateEdit"), QString(), QString::fromUtf8(e.what()));
    }
}
