// The code-list editor in grid form: cell edits stored at once (bound values, the column from the layout's
// keys), the template and colour buttons, add, delete (with the custodian guard) and moves through the
// shared grid procedures.
#include "designers/dlgTypeSet.h"

#include "core/SystemConv.h"
#include "core/mdlColor.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "core/mdlString.h"
#include "grid/mdlGridMove.h"
#include "grid/mdlGridRows.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/WriteBack.h"
#include "platform/print/ReportSheet.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"
#include "startup/mdlSystemDb.h"
#include "users/mdlSystemPerm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <exception>

namespace {

// Reads the number the ID column's text begins with; gives 0 when the layout has no ID column or
// the text has no leading number.
qint64 typeSetRowId(const lw::ui::FlexGrid *g, int row)
{
    const int c = g->colIndex(u"ID");
    return c < 0 ? 0 : qint64(lwconv::leadingNumber(g->textMatrix(row, c)));
}

// The length of a text column (n of VARCHAR(n)); 0 when unlimited or unknown.
int typeSetColumnSize(Quarrydb11 &db, const QString &table, const QString &column)
{
    // "Where 1 = 0" returns no rows but still describes the fields. The caller passes only names
    // that passed IsPlainIdentifier, since both are spliced into the SQL.
    const auto rs = db.OpenRs(QStringLiteral("Select %1 From %2 Where 1 = 0").arg(column, table));
    return rs && rs->HasField(column) ? rs->Fields(column).DefinedSize() : 0;
}

} // namespace

// Every edit starts here: IsSys cells are never editable, colour columns get the "..." list that
// routes them to CellButtonClick, and read mode 1 cancels every edit after the colour list has
// been set.
void dlgTypeSet::grdPage_BeforeEdit(int row, int col, bool *cancel)
{
    Q_UNUSED(row);
    try {
        const QString key = grdPage->colKey(col).toLower();
        if (key == QLatin1String("issys"))
            *cancel = true;
        else if (key == QLatin1String("forecolor") || key == QLatin1String("backcolor"))
            grdPage->setColComboList(col, QStringLiteral("..."));
        if (mlngReadMode == 1)
            *cancel = true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_BeforeEdit"), QString(), QString::fromUtf8(e.what()));
    }
}

// Returns false for a refused write, a failed statement or a statement that matched no row, each
// with a message. Returns true when there was nothing to write or the write went through; row and
// col are not used.
bool dlgTypeSet::writeCell(int row, int col, const dlgTypeSetRules::CellWrite &w)
{
    Q_UNUSED(row);
    Q_UNUSED(col);
    if (w.refused) {
        lw::MsgBox(w.reason, lw::vbExclamation);
        return false;
    }
    if (!w.write)
        return true;
    if (!mDbAdo || !mDbAdo->ExecParams(w.statement.sql, w.statement.params)) {
        const QString why = mDbAdo ? mDbAdo->GetLastError() : QStringLiteral("没有打开的数据库");
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_ValidateEdit"), w.statement.sql, why);
        lw::MsgBox(QStringLiteral("保存失败：") + why, lw::vbExclamation);
        return false;
    }
    // No affected rows means the old-value condition no longer matched, so the row was not
    // overwritten.
    if (mDbAdo->RowsAffected() == 0) {
        // Another user changed this cell or deleted the row since it was shown: theirs stands.
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_ValidateEdit"), w.statement.sql, lwdb::writeConflictText());
        lw::MsgBox(lwdb::writeConflictText(), lw::vbExclamation);
        return false;
    }
    return true;
}

void dlgTypeSet::grdPage_ValidateEdit(int row, int col, bool *cancel)
{
    Q_UNUSED(cancel);
    // The pending restore is cleared first, so a refusal left over from an earlier cell cannot
    // revert this one.
    m_restore = {};
    try {
        if (mstrTableName.isEmpty())
            return;
        dlgTypeSetRules::CellEdit e;
        e.table = mstrTableName;
        e.key = grdPage->colKey(col);
        e.dataType = grdPage->colDataType(col);
        // "..." marks the colour button set in BeforeEdit, not a real edit list, so those columns
        // count as having none.
        e.hasComboList = !grdPage->colComboList(col).isEmpty() && grdPage->colComboList(col) != QLatin1String("...");
        e.comboData = e.hasComboList ? grdPage->comboData() : 0;
        e.comboList = grdPage->colComboList(col);
        e.oldText = grdPage->textMatrix(row, col);
        e.newText = grdPage->editText();
        e.id = typeSetRowId(grdPage, row);
        e.listId = listId();
        // The typed text is kept before any trimming so that the editor can be rewritten below
        // when the stored text differs.
        const QString typed = e.newText;
        // The length and duplicate checks apply only to plain text columns whose names can be
        // spliced into SQL; numeric and list columns go straight to CellEditStatement.
        const bool text = e.dataType != 3 && e.dataType != 5 && !e.hasComboList
                          && !dlgTypeSetRules::IsListTypeColumn(e.key) && dlgTypeSetRules::IsPlainIdentifier(e.key)
                          && dlgTypeSetRules::IsPlainIdentifier(mstrTableName);
        if (text && mDbAdo && e.newText != e.oldText) {
            // The header text in fixed row 0 names the column in messages, falling back to the key
            // when the header is blank.
            const QString caption = grdPage->textMatrix(0, col).trimmed().isEmpty() ? e.key : grdPage->textMatrix(0, col).trimmed();
            const bool isCode = e.key.compare(QLatin1String("Code"), Qt::CaseInsensitive) == 0;
            // A code is looked up as typed: spaces around it would make a second "01" that looks the same.
            if (isCode)
                e.newText = e.newText.trimmed();
            QString refusal;
            const int size = typeSetColumnSize(*mDbAdo, mstrTableName, e.key);
            // E.g. for a VARCHAR(20) column, 21 characters are refused before any write; a size of
            // 0 skips the check.
            if (size > 0 && e.newText.size() > size) {
                refusal = QStringLiteral("【%1】最多 %2 个字符，输入了 %3 个，请缩短后再保存！").arg(caption).arg(size).arg(e.newText.size());
            } else if (isCode && !e.newText.isEmpty() && e.newText != e.oldText.trimmed()) {
                const bool owned = dlgTypeSetRules::IsTypeDetailTable(mstrTableName) || isTypeDriven();
                // "ID <> ?" leaves out the row being edited. In owned tables a code has to be
                // unique only within this list's ObjID.
                QString sql = QStringLiteral("Select Count(*) From %1 Where Code = ? And ID <> ?").arg(mstrTableName);
                QVariantList params{e.newText, e.id};
                if (owned) {
                    sql += QStringLiteral(" And ObjID = ?");
                    params << listId();
                }
                const auto rs = mDbAdo->OpenRsParams(sql, params);
                if (!rs || rs->IsEOF()) {
                    // A look-up that failed proves nothing: writing on could store a second entry of the code.
                    const QString cause = mDbAdo->GetLastError();
                    mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_ValidateEdit"), sql, cause);
                    refusal = QStringLiteral("【%1】无法检查“%2”是否已经存在（数据库查询失败，原因已记入错误日志），"
                                             "本次修改未保存，请稍后再试！")
                                  .arg(caption, e.newText);
                } else if (rs->Fields(0).Value().toLongLong() > 0) {
                    refusal = QStringLiteral("【%1】“%2”已经存在，请输入其他%1！").arg(caption, e.newText);
                }
            }
            if (!refusal.isEmpty()) {
                lw::MsgBox(refusal, lw::vbExclamation);
                // Refusal does not cancel the edit: the editor commits and AfterEdit puts the old
                // text back for this cell.
                m_restore = {row, col, e.oldText, true};
                return;
            }
        }
        // For a Code cell the statement stores the trimmed text, not what was typed.
        dlgTypeSetRules::CellWrite w = dlgTypeSetRules::CellEditStatement(e);
        if (!writeCell(row, col, w)) {
            // The cell shows what is stored, not what was refused.
            m_restore = {row, col, e.oldText, true};
            return;
        }
        if (!w.write)
            return;
        // E.g. a Long cell typed "12abc" is stored as 12, so the editor is set to "12" and the
        // grid commits what the database holds.
        if (w.shown != typed)
            grdPage->setEditText(w.shown);
        // The short name is written after the Name cell succeeds, as a separate update keyed by ID
        // alone with no old-value condition.
        if (dlgTypeSetRules::WritesShortName(e.key, mlngGridType)) {
            const QString code = mdlString::GetPyCode(e.newText);
            const int sc = grdPage->colIndex(u"SName");
            if (sc >= 0)
                grdPage->setTextMatrix(row, sc, code);
            mDbAdo->ExecParams(QStringLiteral("Update %1 Set SName = ? Where ID = ?").arg(mstrTableName), {code, e.id});
        }
    } catch (const std::exception &ex) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_ValidateEdit"), QString(), QString::fromUtf8(ex.what()));
    }
}

void dlgTypeSet::grdPage_AfterEdit(int row, int col)
{
    // The old text is put back only into the same cell the refusal was recorded for.
    if (m_restore.pending && m_restore.row == row && m_restore.col == col) {
        grdPage->setTextMatrix(row, col, m_restore.text);
        m_restore = {};
    }
}

void dlgTypeSet::grdPage_CellButtonClick(int row, int col)
{
    if (mstrTableName.isEmpty())
        return;
    QString sql;
    try {
        const QString key = grdPage->colKey(col);
        const QString lower = key.toLower();
        const qint64 id = typeSetRowId(grdPage, row);
        if (!dlgTypeSetRules::IsPlainIdentifier(key) || !dlgTypeSetRules::IsPlainIdentifier(mstrTableName))
            return;
        // A chosen template is checked by the print engine, copied into the report folder under
        // the navigation group, and stored by its base name.
        if (lower == QLatin1String("filename")) {
            QString kind = QStringLiteral("tab");
            const QString chosen = mdlFile::ShowOpenFileDlg(QString(), kind, false, QString());
            if (chosen.isEmpty())
                return;
            // Only a template the print engine can open goes into the template folder.
            lwprint::ReportSheet sheet;
            if (!sheet.openTemplateFile(chosen)) {
                lw::MsgBox(QStringLiteral("文件[") + chosen + QStringLiteral("]不是有效的报表模板文件：") + sheet.lastError(),
                           lw::vbExclamation);
                return;
            }
            QTreeWidgetItem *node = treeNavigate->currentItem();
            // The group is the parent node's text, or the node's own text at the top level. E.g.
            // choosing ".../Bill.tab" under group "Sales" copies it to gDftPathRpt/Sales/Bill.tab
            // and stores "Bill".
            const QString group = node ? (node->parent() ? node->parent()->text(0) : node->text(0)) : QString();
            const QString folder = QDir(gDftPathRpt).filePath(group);
            QDir().mkpath(folder);
            const QString base = QFileInfo(chosen).completeBaseName();
            const QString target = QDir(folder).filePath(base + QStringLiteral(".tab"));
            // A file picked from its own target folder is left in place; removing it first would
            // delete the only copy.
            if (QFileInfo(target).absoluteFilePath() != QFileInfo(chosen).absoluteFilePath()) {
                if (QFile::exists(target)) {
                    lw::MsgBox(QLatin1Char('[') + folder + QStringLiteral("]路径下已经存在文件[") + base +
                                   QStringLiteral("],新的文件将会替换原来的文件"),
                               lw::vbInformation);
                    // The old file is removed first because QFile::copy does not overwrite an
                    // existing file.
                    QFile::remove(target);
                }
                if (!QFile::copy(chosen, target)) {
                    lw::MsgBox(QStringLiteral("无法复制文件到[") + target + QLatin1Char(']'), lw::vbExclamation);
                    return;
                }
            }
            dlgTypeSetRules::CellWrite w;
            w.write = true;
            w.statement = {QStringLiteral("Update %1 Set %2 = ? Where ID = ?").arg(mstrTableName, key), {base, id}};
            const dlgTypeSetRules::Statement old =
                dlgTypeSetRules::OldValueCondition(key, 8, QString(), grdPage->textMatrix(row, col));
            w.statement.sql += QStringLiteral(" And ") + old.sql;
            w.statement.params += old.params;
            sql = w.statement.sql;
            // The cell changes only when the write succeeded and the name is new.
            if (writeCell(row, col, w) && !base.isEmpty() && base != grdPage->textMatrix(row, col))
                grdPage->setTextMatrix(row, col, base);
        } else if (lower == QLatin1String("forecolor") || lower == QLatin1String("backcolor")) {
            // The dialog leaves the colour alone when it is cancelled: then nothing changes. Black is 0.
            qint32 colour = -1;
            mdlColor::PickCellColor(grdPage, row, col, colour);
            // The colour starts at -1 so that a cancelled dialog can be told apart from black (0).
            if (colour < 0)
                return;
            dlgTypeSetRules::CellWrite w;
            w.write = true;
            w.statement = {QStringLiteral("Update %1 Set %2 = ? Where ID = ?").arg(mstrTableName, key), {colour, id}};
            const dlgTypeSetRules::Statement old =
                dlgTypeSetRules::OldValueCondition(key, 3, QString(), grdPage->textMatrix(row, col));
            w.statement.sql += QStringLiteral(" And ") + old.sql;
            w.statement.params += old.params;
            sql = w.statement.sql;
            if (writeCell(row, col, w))
                grdPage->setTextMatrix(row, col, QString::number(colour));
            else
                paintColourCells(); // the swatch shows the stored colour again
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_CellButtonClick"), sql, QString::fromUtf8(e.what()));
    }
}

// Fore and back colour are both set to the stored value, so the number in each BackColor cell is
// hidden behind its own swatch; blank cells are skipped.
void dlgTypeSet::paintColourCells()
{
    const int c = grdPage->colIndex(u"BackColor");
    if (c < 0)
        return;
    for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
        const QString text = grdPage->textMatrix(r, c);
        if (text.isEmpty())
            continue;
        const uint colour = uint(lwconv::leadingNumber(text));
        grdPage->setCell(lw::ui::FlexCellProp::ForeColor, r, c, colour);
        grdPage->setCell(lw::ui::FlexCellProp::BackColor, r, c, colour);
    }
}

void dlgTypeSet::ProcType(int nType)
{
    // In tree form adds and deletes go to ProcTypeTree, and the grid is not touched.
    if (mlngGridShowTree == 1) {
        ProcTypeTree(nType, 0);
        return;
    }
    try {
        // The permission check runs only when the window was opened with a message id.
        if (mlngMsgID > 0 && mdlSystem::IsNotValidOperMsg(mlngMsgID, nType))
            return;
        if (nType == 2) {
            const bool owned = dlgTypeSetRules::IsTypeDetailTable(mstrTableName) || isTypeDriven();
            // Entries of owned tables are added with this list's id in ObjID; other tables get no
            // owner column.
            const int added = mdlGridEx::GridAddRowToDB(grdPage, 6, mDbAdo, mstrTableName, owned ? QStringLiteral("ObjID") : QString(),
                                                        owned ? QVariant(listId()) : QVariant(), 0);
            // The new row's ID is remembered so that AskEmptyNewRows can offer to delete it if it
            // is left blank.
            if (added > 0 && typeSetRowId(grdPage, added) > 0)
                m_addedIds << typeSetRowId(grdPage, added);
        } else if (nType == 4) {
            // A custodian still named on an asset blocks the delete before anything is removed.
            if (IsNotCanDel(grdPage, listId()))
                return;
            mdlGridEx::GridDelFromDB(grdPage, mDbAdo, mstrTableName, false, false, 0);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcType"), QString(), QString::fromUtf8(e.what()));
    }
}

bool dlgTypeSet::IsNotCanDel(lw::ui::FlexGrid *grid, int lCurTypeID)
{
    // Only the custodians' list is guarded: any other list, no grid, a header row or a layout
    // without Name allows the delete.
    if (lCurTypeID != dlgTypeSetRules::kCustodianList || !grid)
        return false;
    if (grid->row() < grid->fixedRows())
        return false;
    const int c = grid->colIndex(u"Name");
    if (c < 0)
        return false;
    const QString name = grid->textMatrix(grid->row(), c);
    // The Name text is looked up in the BGMan column of EquipMent; a match returns true and stops
    // the delete.
    if (mdlSystem::IsExistRs(QStringLiteral("EquipMent"), name, QStringLiteral("BGMan"))) {
        lw::MsgBox(QStringLiteral("保管员【") + name +
                       QStringLiteral("】还有在保管的资产，请先把该保管员名下的资产转移给别人保管，再删除该保管员"),
                   lw::vbExclamation);
        return true;
    }
    return false;
}

void dlgTypeSet::ProcGridMove(int moveType)
{
    mdlGridEx::ProcGridMove(grdPage, moveType, true, mDbAdo, mstrTableName);
}

bool dlgTypeSet::AskEmptyNewRows()
{
    // Returning true lets the window close. There is nothing to ask in tree form, with no rows
    // added, without a database or with a table name that cannot be spliced into SQL.
    if (m_addedIds.isEmpty() || !grdPage || mlngGridShowTree == 1 || !mDbAdo || !dlgTypeSetRules::IsPlainIdentifier(mstrTableName))
        return true;
    const int codeCol = grdPage->colIndex(u"Code");
    const int nameCol = grdPage->colIndex(u"Name");
    QList<int> empty;
    for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r) {
        if (!m_addedIds.contains(typeSetRowId(grdPage, r)))
            continue;
        // A missing Code or Name column counts as empty, so a row counts as blank when neither
        // column that exists holds text.
        const bool noCode = codeCol < 0 || grdPage->textMatrix(r, codeCol).trimmed().isEmpty();
        const bool noName = nameCol < 0 || grdPage->textMatrix(r, nameCol).trimmed().isEmpty();
        if (noCode && noName)
            empty << r;
    }
    if (empty.isEmpty())
        return true;
    const int answer = lw::MsgBox(QStringLiteral("增加的 %1 行没有输入编码和名称，是否删除这些空行？\n"
                                                 "是：删除空行后退出；否：保留空行退出；取消：返回继续输入")
                                      .arg(empty.size()),
                                  lw::vbYesNoCancel | lw::vbQuestion);
    // Cancel returns false and keeps the added ids, so the question is asked again on the next
    // close.
    if (answer == lw::vbCancel)
        return false;
    if (answer == lw::vbYes) {
        // Rows are removed from the last backwards, so removing one does not shift the indices
        // still to be removed.
        for (int i = empty.size() - 1; i >= 0; --i) {
            const qint64 id = typeSetRowId(grdPage, empty[i]);
            if (!mDbAdo->ExecParams(QStringLiteral("Delete From %1 Where ID = ?").arg(mstrTableName), {id})) {
                mdlFile::SaveErrorLog(this, QStringLiteral("AskEmptyNewRows"), QString(), mDbAdo->GetLastError());
                lw::MsgBox(QStringLiteral("删除空行失败：") + mDbAdo->LastError().userText(), lw::vbExclamation);
                // A failed delete stops the loop; rows already deleted stay deleted and the
                // remaining ids stay remembered.
                return false;
            }
            grdPage->removeItem(empty[i]);
        }
    }
    // Yes and No both forget the added rows, so kept blank rows are not asked about again.
    m_addedIds.clear();
    return true;
}
