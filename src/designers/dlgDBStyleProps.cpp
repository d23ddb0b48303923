// The screen designer's type list edits (type properties, the type's own template), derived entry-screen
// types, and the default print templates of a type.
#include "designers/dlgDBStyle.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "designers/dlgDBStyleRules.h"
#include "designers/dlgDBStyleStore.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridRows.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/print/ReportSheet.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <exception>

namespace {

// A chosen template file, checked and copied into the report folder's sub-folder `folder`; the base name,
// or empty when nothing was chosen or the file was refused (the user has been told why).
QString dbStyleCopyTemplate(QWidget *window, const QString &chosen, const QString &folder, const QString &procedure)
{
    // completeBaseName keeps everything before the last dot, so a chosen "sales.a.tab" yields
    // "sales.a"; an empty chosen path, as from a cancelled dialog, yields an empty base and
    // nothing happens.
    const QString base = QFileInfo(chosen).completeBaseName();
    if (base.isEmpty())
        return QString();
    lwprint::ReportSheet sheet;
    // The file is opened as a report template before anything touches the report folder, so a file
    // of another kind is refused with the reader's own error text.
    if (!sheet.openTemplateFile(chosen)) {
        lw::MsgBox(QStringLiteral("文件[%1]不是本系统的报表模板，不能使用：%2").arg(chosen, sheet.lastError()),
                   lw::vbExclamation);
        return QString();
    }
    // The template lands in gDftPathRpt/folder; mkpath also succeeds when the folder already
    // exists.
    const QString dir = QDir(gDftPathRpt).filePath(folder);
    if (!QDir().mkpath(dir)) {
        mdlFile::SaveErrorLog(window, procedure, dir, QStringLiteral("cannot create the folder"));
        lw::MsgBox(QStringLiteral("无法建立文件夹[%1]").arg(dir), lw::vbExclamation);
        return QString();
    }
    // The copy is always named base plus ".tab", whatever extension the chosen file had.
    const QString target = QDir(dir).filePath(base + QStringLiteral(".tab"));
    // Choosing the file that already sits at the target needs no copy; copying it onto itself
    // would first remove it.
    if (QFileInfo(target).absoluteFilePath() == QFileInfo(chosen).absoluteFilePath())
        return base;
    // This only informs the user; the replacement goes ahead either way.
    if (QFile::exists(target)) {
        lw::MsgBox(QLatin1Char('[') + dir + QStringLiteral("]路径下已经存在文件[") + base +
                       QStringLiteral("],新的文件将会替换原来的文件"),
                   lw::vbInformation);
    }
    // Copied beside the target first, so that a failed copy leaves the old template whole.
    const QString part = target + QStringLiteral(".part");
    // A leftover ".part" from an earlier failed attempt is removed first, because QFile::copy does
    // not overwrite an existing file.
    QFile::remove(part);
    // The steps run in order: copy to ".part", remove the old target, then rename. QFile::rename
    // also refuses to overwrite, so the old target must go before the rename.
    if (!QFile::copy(chosen, part) || (QFile::exists(target) && !QFile::remove(target)) || !QFile::rename(part, target)) {
        QFile::remove(part);
        mdlFile::SaveErrorLog(window, procedure, target, QStringLiteral("copy failed"));
        lw::MsgBox(QStringLiteral("无法复制文件到[") + target + QLatin1Char(']'), lw::vbExclamation);
        return QString();
    }
    return base;
}

} // namespace

// ---- type properties -----------------------------------------------------------------------------------------

void dlgDBStyle::grdPage_BeforeEdit(int row, int col, bool *cancel)
{
    Q_UNUSED(row);
    // Name, ID, ParentID and any column without a key are read-only. RptFileName gets a "..."
    // list, which gives the cell a button handled by grdPage_CellButtonClick.
    const QString key = grdPage->colKey(col);
    if (key.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 ||
        key.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
        key.compare(QLatin1String("ParentID"), Qt::CaseInsensitive) == 0 || key.isEmpty())
        *cancel = true;
    else if (key.compare(QLatin1String("RptFileName"), Qt::CaseInsensitive) == 0)
        grdPage->setColComboList(col, QStringLiteral("..."));
}

void dlgDBStyle::grdPage_ValidateEdit(int row, int col, bool *cancel)
{
    Q_UNUSED(cancel);
    // m_restore is cleared at the start of every validation.
    m_restore = {};
    try {
        // Rows above fixedRows are headers and are never written.
        if (row < grdPage->fixedRows())
            return;
        const QString key = grdPage->colKey(col);
        // An unchanged RptFileName is skipped. After a button pick, both the cell and the editor
        // hold the new base name, so this check stops a second write of the same value.
        if (key.compare(QLatin1String("RptFileName"), Qt::CaseInsensitive) == 0 &&
            grdPage->editText() == grdPage->textMatrix(row, col))
            return;
        // The row data holds the type's ID. It is kept in mlngObjID for the statement built next
        // and for LoadTableField.
        mlngObjID = int(grdPage->rowData(row).number());
        const QString oldText = grdPage->textMatrix(row, col);
        const QString text = grdPage->editText();
        // The rules either refuse the edit with a reason, decline to write, or return a statement
        // together with the text the cell should show.
        const dlgDBStyleRules::PropertyWrite w =
            dlgDBStyleRules::TypePropertyStatement(mstrTblList, key, pageKeys(), oldText, text, mlngObjID);
        if (w.refused) {
            lw::MsgBox(w.reason, lw::vbExclamation);
            restoreCell(grdPage, row, col, oldText);
            return;
        }
        if (!w.write)
            return;
        // The header text in row 0 names the field in the length message, and the key is used when
        // the header is blank.
        const QString caption = grdPage->textMatrix(0, col).trimmed();
        const QString tooLong = lwdesigners::dbstyle::TextLengthRefusal(*gDbSys, mstrTblList, key,
                                                                        caption.isEmpty() ? key : caption, text);
        if (!tooLong.isEmpty()) {
            lw::MsgBox(tooLong, lw::vbExclamation);
            restoreCell(grdPage, row, col, oldText);
            return;
        }
        QString why;
        // Any outcome other than Written logs the SQL, shows the outcome's message and puts the
        // old text back.
        const auto outcome = lwdesigners::dbstyle::RunCellWrite(*gDbSys, w.statement, mstrTblList, mlngObjID, &why);
        if (outcome != lwdesigners::dbstyle::CellWriteOutcome::Written) {
            mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_ValidateEdit"), w.statement.sql, why);
            lw::MsgBox(lwdesigners::dbstyle::CellWriteMessage(outcome, why), lw::vbExclamation);
            restoreCell(grdPage, row, col, oldText);
            return;
        }
        // When the stored form differs from what was typed, the cell shows the stored form.
        if (w.shown != text)
            restoreCell(grdPage, row, col, w.shown);
        // The layout size and the base table shape the design grid at once.
        const QString lower = key.toLower();
        if (lower == QLatin1String("rows") || lower == QLatin1String("cols"))
            LoadTableField(mlngObjID);
        else if (lower == QLatin1String("tblname"))
            mstrTblName = text;
    } catch (const std::exception &e) {
        // An exception is only logged, so the edited text stays in the cell.
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_ValidateEdit"), QString(), QString::fromUtf8(e.what()));
    }
}

void dlgDBStyle::grdPage_CellButtonClick(int row, int col)
{
    try {
        if (row < grdPage->fixedRows() || grdPage->colKey(col).compare(QLatin1String("RptFileName"), Qt::CaseInsensitive) != 0)
            return;
        QString kind = QStringLiteral("tab");
        // A cancelled dialog gives an empty path and hence an empty base, and the click does
        // nothing. Here only the base name is stored; the file is not copied.
        const QString chosen = mdlFile::ShowOpenFileDlg(QString(), kind, false, QString());
        const int id = int(grdPage->rowData(row).number());
        const QString base = QFileInfo(chosen).completeBaseName();
        if (base.isEmpty())
            return;
        mlngObjID = id;
        // The type's own row, whatever other types share its bill kind.
        if (!gDbSys->ExecParams(QStringLiteral("Update %1 Set RptFileName = ? Where ID = ?").arg(mstrTblList), {base, id})) {
            const QString why = gDbSys->GetLastError();
            mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_CellButtonClick"), QString(), why);
            lw::MsgBox(QStringLiteral("保存失败：") + why, lw::vbExclamation);
            return;
        }
        // An open editor gets the same text, so the validation that follows sees no change and
        // returns early.
        if (grdPage->isEditing())
            grdPage->setEditText(base);
        grdPage->setTextMatrix(row, col, base);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdPage_CellButtonClick"), QString(), QString::fromUtf8(e.what()));
    }
}

// ---- derived types -------------------------------------------------------------------------------------------

void dlgDBStyle::ProcAddDelGridType(int operation)
{
    try {
        // Adding and removing types both require an administrator.
        if (!isAdmin()) {
            lw::MsgBox(rightsWarning(), lw::vbExclamation);
            return;
        }
        const int first = grdPage->fixedRows();
        const int idCol = grdPage->colIndex(u"ID");
        // A nonzero operation deletes; zero derives a new type.
        if (operation != 0) {
            // With the current row at or above the first data row, which holds the base type,
            // there is nothing to delete.
            if (grdPage->row() <= first)
                return;
            QList<int> rows;
            for (int i = 0; i < grdPage->selectedRows(); ++i)
                rows << grdPage->selectedRow(i);
            // When nothing is selected, the current row is marked selected and used alone.
            if (rows.isEmpty() && grdPage->row() < grdPage->rows()) {
                grdPage->setIsSelected(grdPage->row(), true);
                rows << grdPage->row();
            }
            // Base types carry the layouts of their records: only derived types can go.
            for (int r : rows) {
                // Level-0 rows and the first data row are base types. The message counts from the
                // first data row, so grid row first+2 is reported as row 3.
                if (grdPage->rowOutlineLevel(r) == 0 || r == first) {
                    lw::MsgBox(QStringLiteral("第%1行是基本录入界面样式，不能删除，只能删除增加的录入界面样式！")
                                   .arg(r - first + 1),
                               lw::vbExclamation);
                    return;
                }
            }
            QString caption;
            QList<int> confirmed;
            // The user's confirmation returns the rows actually to be deleted.
            if (!mdlGridEx::ShowDelMsg(grdPage, caption, 0, confirmed))
                return;
            QList<qint64> ids;
            for (int r : confirmed)
                ids << qint64(grdPage->rowData(r).number());
            QString why;
            // DeleteTypes gets the type table and the field table. On failure the grid is left
            // untouched and the user is told no data changed.
            if (!lwdesigners::dbstyle::DeleteTypes(*gDbSys, mstrTblList, mstrTblField, ids, &why)) {
                mdlFile::SaveErrorLog(this, QStringLiteral("ProcAddDelGridType"), QString(), why);
                lw::MsgBox(QStringLiteral("删除失败，数据没有改动：") + why, lw::vbExclamation);
                return;
            }
            // Rows are removed from the bottom up so that earlier removals do not shift the
            // indices still to come; for confirmed rows 3 and 5, row 5 goes first.
            std::sort(confirmed.begin(), confirmed.end(), std::greater<int>());
            for (int r : confirmed)
                grdPage->removeItem(r);
            return;
        }
        if (grdPage->rows() <= first)
            return;
        // The parent is always the first data row, whatever row is current. Its ID comes from the
        // leading number of the ID cell, or from the row data when there is no ID column.
        const qint64 parentId = idCol >= 0 ? qint64(lwconv::leadingNumber(grdPage->textMatrix(first, idCol)))
                                           : qint64(grdPage->rowData(first).number());
        QString why;
        const qint64 newId = lwdesigners::dbstyle::DeriveType(*gDbSys, mstrTblList, parentId, &why);
        // An ID of zero or less means derivation failed, and the reason comes back in why.
        if (newId <= 0) {
            mdlFile::SaveErrorLog(this, QStringLiteral("GenNewType"), QString::number(parentId), why);
            lw::MsgBox(QStringLiteral("增加录入界面样式失败：") + why, lw::vbExclamation);
            return;
        }
        // The new type's row: the parent's cells with its own ids, as the last child of the parent.
        const int r = grdPage->rows();
        // The new row is appended below every existing row.
        grdPage->setRows(r + 1);
        for (int c = grdPage->fixedCols(); c < grdPage->cols(); ++c)
            grdPage->setTextMatrix(r, c, grdPage->textMatrix(first, c));
        // Columns missing from this grid are skipped silently.
        const auto set = [this, r](const char16_t *key, const QString &text) {
            const int c = grdPage->colIndex(key);
            if (c >= 0)
                grdPage->setTextMatrix(r, c, text);
        };
        set(u"ParentID", QString::number(parentId));
        set(u"ID", QString::number(newId));
        set(u"GridType", QString::number(newId));
        // The row data carries the new ID, as the edit and delete handlers read it.
        grdPage->setRowData(r, lw::ui::FlexRowData::fromNumber(double(newId)));
        grdPage->setIsSubtotal(r, true);
        // Outline level 1 marks the row as derived, which is what lets the delete check accept it.
        grdPage->setRowOutlineLevel(r, 1);
        grdPage->setRow(r);
        grdPage->showCell(r, grdPage->fixedCols());
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcAddDelGridType"), QString(), QString::fromUtf8(e.what()));
    }
}

// ---- default print templates ---------------------------------------------------------------------------------

void dlgDBStyle::LoadDftRptGrid(int id)
{
    // The table name is spliced into the SQL, so anything that is not a plain identifier clears
    // the grid down to its headers instead.
    if (!dlgDBStyleRules::IsPlainIdentifier(mstrDftRptTable)) {
        grdProp->setRows(grdProp->fixedRows());
        return;
    }
    const auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From %1 Where ObjID = ? Order By OrderNo").arg(mstrDftRptTable),
                                         {id});
    // When the query fails, the error is logged and the grid keeps its previous rows.
    if (!rs) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadDftRptGrid"), mstrDftRptTable, gDbSys->GetLastError());
        return;
    }
    mdlGridEx::LoadGridByRs(grdProp, rs, true, 0, false);
}

void dlgDBStyle::grdProp_BeforeEdit(int row, int col, bool *cancel)
{
    Q_UNUSED(row);
    const QString key = grdProp->colKey(col);
    // Only FileName can be edited, and only through its "..." button.
    if (key.compare(QLatin1String("FileName"), Qt::CaseInsensitive) == 0)
        grdProp->setColComboList(col, QStringLiteral("..."));
    else
        *cancel = true; // the order is kept by the move keys, the id by the database
}

void dlgDBStyle::grdProp_CellButtonClick(int row, int col)
{
    try {
        if (row < grdProp->fixedRows() || grdProp->colKey(col).compare(QLatin1String("FileName"), Qt::CaseInsensitive) != 0)
            return;
        QString kind = QStringLiteral("tab");
        const QString chosen = mdlFile::ShowOpenFileDlg(QString(), kind, false, QString());
        if (QFileInfo(chosen).completeBaseName().isEmpty())
            return;
        // The template folder comes from the ParentPath cell of the type row currently selected in
        // grdPage. It is empty when no data row is current or the column is absent.
        const int typeRow = grdPage->row();
        const int pathCol = grdPage->colIndex(u"ParentPath");
        const QString folder = typeRow >= grdPage->fixedRows() && pathCol >= 0 ? grdPage->textMatrix(typeRow, pathCol) : QString();
        // The chosen file is checked and copied first, and an empty base means it was refused or
        // not copied, so the database is left as it was.
        const QString base = dbStyleCopyTemplate(this, chosen, folder, QStringLiteral("grdProp_CellButtonClick"));
        if (base.isEmpty())
            return;
        const int idCol = grdProp->colIndex(u"ID");
        // The template row's ID is read the same way as the parent ID when a type is derived.
        const qint64 id = idCol >= 0 ? qint64(lwconv::leadingNumber(grdProp->textMatrix(row, idCol)))
                                     : qint64(grdProp->rowData(row).number());
        if (!gDbSys->ExecParams(QStringLiteral("Update %1 Set FileName = ? Where ID = ?").arg(mstrDftRptTable), {base, id})) {
            const QString why = gDbSys->GetLastError();
            mdlFile::SaveErrorLog(this, QStringLiteral("grdProp_CellButtonClick"), QString(), why);
            lw::MsgBox(QStringLiteral("保存失败：") + why, lw::vbExclamation);
            return;
        }
        // Setting the editor text too keeps a pending edit from writing back the old file name.
        if (grdProp->isEditing())
            grdProp->setEditText(base);
        grdProp->setTextMatrix(row, col, base);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("grdProp_CellButtonClick"), QString(), QString::fromUtf8(e.what()));
    }
}
