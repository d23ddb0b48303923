// The import entry points of mdlIO and the re-import of a record list's database file.
#include "exchange/mdlIO.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSystemProgress.h"
#include "exchange/ReImport.h"
#include "exchange/dlgImpData.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlJxcLog.h"

#include <QApplication>
#include <QDir>

namespace mdlIO {

namespace {

bool refuseWhileRunning()
{
    // The running flag lives in the import dialog. Every entry point checks it first and tells the
    // user instead of starting a second import.
    if (!dlgImpData::Running())
        return false;
    lw::MsgBox(QStringLiteral("正在导入数据，请等本次导入完成后再操作！"), lw::vbExclamation);
    return true;
}

QWidget *importOwner(QWidget *window)
{
    if (window)
        return window->window();
    return QApplication::activeWindow();
}

// Modeless over the caller; modal when a modal window is up (the caller then waits until it closes).
void showImport(dlgImpData *dlg)
{
    // If another window is already modal, the dialog runs modal so it is not hidden behind that
    // window. Otherwise it stays modeless, raised and active over its caller.
    if (QApplication::activeModalWidget() && QApplication::activeModalWidget() != dlg) {
        dlg->setWindowModality(Qt::ApplicationModal);
        dlg->exec();
        return;
    }
    dlg->setWindowModality(Qt::NonModal);
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
}

} // namespace

bool ImportRunning()
{
    return dlgImpData::Running();
}

void ProcImport(QWidget *window, int parentId, int gridType, const QString &groupTable, const QString &table,
                lw::ui::FlexGrid *grid, const QString &caption)
{
    if (refuseWhileRunning())
        return;
    dlgImpData *dlg = dlgImpData::SharedOrNew(importOwner(window));
    // The last argument is 0 here and 2 in ProcImportProp, and that is the only difference between
    // the two entry points.
    dlg->Init(window, parentId, gridType, groupTable, table, grid, caption, 0);
    showImport(dlg);
}

void ProcImportProp(QWidget *window, int parentId, int gridType, const QString &groupTable, const QString &table,
                    lw::ui::FlexGrid *grid, const QString &caption)
{
    if (refuseWhileRunning())
        return;
    dlgImpData *dlg = dlgImpData::SharedOrNew(importOwner(window));
    dlg->Init(window, parentId, gridType, groupTable, table, grid, caption, 2);
    showImport(dlg);
}

void ProcImportPropTree(QWidget *window, QWidget *tree, int gridType, const QString &table, int listId)
{
    if (refuseWhileRunning())
        return;
    dlgImpData *dlg = dlgImpData::SharedOrNew(importOwner(window));
    dlg->InitTree(window, tree, gridType, table, listId);
    showImport(dlg);
}

void GridImportMtl(QWidget *window, lw::ui::FlexGrid *grid, int gridType, const QString &table, int objId)
{
    if (refuseWhileRunning())
        return;
    dlgImpData *dlg = dlgImpData::SharedOrNew(importOwner(window));
    dlg->InitEx(window, grid, gridType, table, objId, QString());
    showImport(dlg);
}

void ProcImportTable(const QString &groupTable, const QString &mainTable, const QString &propTables)
{
    if (refuseWhileRunning())
        return;
    QString kind = QStringLiteral("mdb");
    const QString file = mdlFile::ShowOpenFileDlg(QString(), kind, false, QString());
    if (file.isEmpty())
        return;
    // The open account set is checked only after a file was chosen. Without one, nothing is read.
    if (!gDbAdo) {
        lw::MsgBox(QStringLiteral("没有打开的账套，无法导入！"), lw::vbExclamation);
        return;
    }
    // The order is the group table if there is one, then the main table, then the property tables.
    // The closing summary lists its counts in this order.
    QStringList tables;
    if (!groupTable.isEmpty())
        tables.append(groupTable);
    tables.append(mainTable);
    const QStringList props = propTables.split(u'|', Qt::SkipEmptyParts);
    tables.append(props);
    QHash<QString, lwexchange::SourceTable> source;
    QString why;
    {
        lw::WaitCursor wait;
        if (!lwexchange::ReadSourceTables(file, tables, &source, &why)) {
            // The wait cursor is restored before the message. A read failure with no reason gets
            // the generic invalid-file text.
            wait.restore();
            lw::MsgBox(why.isEmpty() ? QStringLiteral("不是有效的数据库文件，无法导入！") : why);
            return;
        }
    }
    // Only the main table decides whether the file has anything to give. Group or property tables
    // alone import nothing.
    if (!source.contains(mainTable)) {
        // A file of another list (or one without this list's table) has nothing to give.
        lw::MsgBox(QStringLiteral("数据库文件中没有本列表的数据表【%1】，没有导入任何记录！").arg(mainTable), lw::vbExclamation);
        return;
    }
    // The rows of users the users' rule refuses are named before anything is written, and passed over.
    const std::optional<QStringList> refused = lwexchange::ReImportRefusals(*gDbAdo, source, tables, &why);
    // No answer means the users' check itself failed, and its reason is in `why`. An empty list
    // means nothing is refused.
    if (!refused) {
        lw::MsgBox(QStringLiteral("无法导入：") + why, lw::vbExclamation);
        return;
    }
    // At most 30 refused records are named, followed by "……" when there are more. Any answer other
    // than Yes stops before the log entry and the write.
    if (!refused->isEmpty()
        && lw::MsgBox(QStringLiteral("以下%1条记录的用户名或权限组不能使用，不会导入：\r").arg(refused->size())
                          + refused->mid(0, 30).join(u'\r')
                          + (refused->size() > 30 ? QStringLiteral("\r……") : QString())
                          + QStringLiteral("\r\r是否导入其余的记录？"),
                      lw::vbYesNo | lw::vbQuestion)
            != lw::vbYes)
        return;
    // The log entry is written before the group confirmation below, so a cancel there still leaves
    // it.
    mdlJxc::AddLogInfoEx(QStringLiteral("ProcImportTable"), QStringLiteral("导入操作"),
                         QStringLiteral("导入") + groupTable + u'|' + mainTable, false);
    // The append-with-new-ids warning is asked only when a group table takes part. Any answer
    // other than OK stops before the write.
    if (!groupTable.isEmpty()
        && lw::MsgBox(QStringLiteral("此次导入操作将把数据库文件中的分组信息和主表信息以新的编号追加到现有数据中，"
                                     "现有数据不会被删除，导入的记录仍属于原来的分组。建议先备份数据库之后再执行此操作，单击确定开始导入！"),
                      lw::vbOKCancel | lw::vbQuestion)
               != lw::vbOK)
        return;
    lwexchange::ReImportResult res;
    {
        // The progress bar and the wait cursor last only for the write, and both are gone before
        // any message shows.
        mdlSystem::ProgressScope progress(QStringLiteral("开始复制数据"));
        lw::WaitCursor wait;
        res = lwexchange::ReImportTables(*gDbAdo, source, groupTable, mainTable, props);
    }
    // A failed re-import is logged under this command and shown to the user. Nothing is reported
    // as imported.
    if (!res.ok) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlIO"), QStringLiteral("ProcImportTable"), file, res.error);
        lw::MsgBox(res.error, lw::vbExclamation);
        return;
    }
    QStringList parts;
    int total = 0;
    // Per-table counts are summed for the check below. A table with no rows imported is left out
    // of the summary.
    for (const QString &t : tables)
        if (res.rowsByTable.contains(t)) {
            parts.append(QStringLiteral("%1：%2条").arg(t).arg(res.rowsByTable.value(t)));
            total += res.rowsByTable.value(t);
        }
    if (!res.refusedUsers.isEmpty())
        parts.append(QStringLiteral("%1条记录的用户名或权限组不能使用，未导入。").arg(res.refusedUsers.size()));
    // If every record was refused, this is said instead of "the tables were empty". Both cases
    // report that nothing was imported.
    if (total == 0 && !res.refusedUsers.isEmpty()) {
        lw::MsgBox(QStringLiteral("没有导入任何记录！\r") + parts.join(QStringLiteral("\r")), lw::vbExclamation);
        return;
    }
    if (total == 0) {
        lw::MsgBox(QStringLiteral("数据库文件中本列表的数据表没有记录，没有导入任何记录！"), lw::vbExclamation);
        return;
    }
    // Rows whose code or name clashed were still imported with a letter suffix, and their count is
    // added to the summary.
    if (res.suffixed > 0)
        parts.append(QStringLiteral("%1条记录的编码或名称重复，已自动加上后缀字母。").arg(res.suffixed));
    lw::MsgBox(QStringLiteral("导入完成！\r") + parts.join(QStringLiteral("\r")) + QStringLiteral("\r请刷新列表查看导入的记录。"),
               lw::vbInformation);
}

} // namespace mdlIO
