#include "grid/mdlGridEditList.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlString.h"
#include "fields/dialogs/dlgInput.h"
#include "fields/mdlRptFieldKind.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "lists/mdlGridEditLists.h"
#include "lists/mdlSystemTypeDetail.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/DbTransaction.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlJxcLog.h"
#include "users/mdlUserAdmin.h"
#include "workflow/WageRules.h"

#include <QApplication>
#include <QComboBox>
#include <QList>

#include <cmath>
#include <exception>
#include <optional>

namespace mdlGridEx {

namespace {

const QString kEditListModule = QStringLiteral("mdlGridEx");

// Fields whose value list shows names and stores ids or code numbers.
bool editListIsLookupField(const QString &lowerKey)
{
    static const QStringList keys = {QStringLiteral("htsftype"),     QStringLiteral("groupid"),
                                     QStringLiteral("objid"),        QStringLiteral("mtltype"),
                                     QStringLiteral("colorgroupid"), QStringLiteral("sizegroupid"),
                                     QStringLiteral("permid")};
    return keys.contains(lowerKey);
}

bool editListPlainName(const QString &name)
{
    if (name.isEmpty() || name.size() > 64 || name.at(0).isDigit())
        return false;
    for (const QChar ch : name)
        if (!(ch.isLetterOrNumber() || ch == QLatin1Char('_')))
            return false;
    return true;
}

// The record's key: other rows refer to the record by it, and one value over several rows collides on it.
bool editListIsKeyColumn(const QString &field)
{
    return field.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0;
}

QStringList editListFieldEntries(const lw::ui::FlexGrid &g)
{
    QStringList fields;
    const int caps = g.fixedRows() - 1;
    for (int c = g.fixedCols(); c < g.cols(); ++c)
        if (!editListIsKeyColumn(g.colKey(c)))
            fields << g.colKey(c) + QLatin1Char('|') + (caps >= 0 ? g.textMatrix(caps, c) : QString());
    return fields;
}

BatchEditAnswer editListOpenRealDialog(const BatchEditRequest &req)
{
    BatchEditAnswer a;
    lwfields::dlgInput dlg(QApplication::activeWindow());
    dlg.SetGridType(req.gridType);
    dlg.Init(3, QString::number(req.gridType), req.groupTable);
    dlg.cmbField->clear();
    dlg.cmbField->addItems(req.fields);
    dlg.RegLoadCmbField();
    dlg.exec();
    if (dlg.mRet != 1)
        return a;
    a.confirmed = true;
    a.fieldEntry = dlg.cmbField->currentText();
    a.shown = dlg.cmbEdit->currentText();
    const int i = dlg.cmbEdit->currentIndex();
    a.entryChosen = i >= 0 && dlg.cmbEdit->itemText(i) == a.shown;
    a.itemData = dlg.EditItemId();
    return a;
}

// The columns of a wage line that its month sets (year, month, their pair and the month's date).
bool editListIsWageMonthColumn(const QString &field)
{
    for (const char *c : {"GZYear", "GZMonth", "GZYearMonth", "GZDate"})
        if (field.compare(QLatin1String(c), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The list's rows `rows` (lines `ids`) show the gross, deductions and net stored for them. A failed read leaves
// the cells: the data is saved, and the list shows it when next loaded.
void editListShowWageTotals(lw::ui::FlexGrid &grid, Quarrydb11 &db, const QList<int> &rows, const QList<qint64> &ids)
{
    static const char *const columns[] = {"YFGZ", "Sum", "SJ"};
    for (qsizetype i = 0; i < rows.size() && i < ids.size(); ++i) {
        const auto rs = db.OpenRsParams(QStringLiteral("Select YFGZ, Sum, SJ From GZ_GZDetail Where ID=?"),
                                        {ids.at(i)});
        if (!rs || rs->IsEOF())
            continue;
        for (int k = 0; k < 3; ++k)
            if (const int col = grid.colIndex(QString::fromLatin1(columns[k])); col >= 0)
                grid.setTextMatrix(rows.at(i), col, rs->Fields(k).Text());
    }
}

} // namespace

void InitGridComboList(lw::ui::FlexGrid *grid, int gridType, bool addEditEntry)
{
    Q_UNUSED(gridType);
    if (!grid)
        return;
    try {
        for (int c = grid->fixedCols(); c < grid->cols(); ++c) {
            QString key = grid->colKey(c).toLower();
            if (key == QLatin1String("clcode") || key == QLatin1String("customer") || key == QLatin1String("vender"))
                continue; // served by pickers
            if (key == QLatin1String("olddepartment") || key == QLatin1String("newdepartment"))
                key = QStringLiteral("department");
            else if (key == QLatin1String("idclass"))
                key = QStringLiteral("certtype");
            bool direct = false;
            QString list = lwlists::GridFixedEditList(key, &direct);
            if (direct) {
                grid->setColComboList(c, list);
                continue;
            }
            if (clsCalcParm *item = gDicTypeList.Item(key)) {
                if (item->Func == QLatin1String("null"))
                    item->Func = mdlSystem::GetTypeDetailList(key, item->name, item->Key);
                list = item->Func;
            }
            if (list.isEmpty())
                continue; // keeps the list it had
            if (!list.startsWith(QLatin1Char('|')))
                list.prepend(QLatin1Char('|'));
            if (list == QLatin1String("|"))
                list.clear();
            if (addEditEntry)
                list += QStringLiteral("|      编辑...|");
            grid->setColComboList(c, list);
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kEditListModule, QStringLiteral("InitGridComboList"), QString(),
                              QString::fromUtf8(e.what()));
    }
}

BatchEditOpener &BatchEditDialog()
{
    static BatchEditOpener opener = editListOpenRealDialog;
    return opener;
}

bool GridBatchEdit(lw::ui::FlexGrid *grid, const std::shared_ptr<Quarrydb11> &db, const QString &table,
                   const QString &groupTable)
{
    if (!grid || !db)
        return false;
    const QString proc = QStringLiteral("GridBatchEdit");
    try {
        BatchEditRequest req;
        req.gridType = lwconv::leadingLongOrZero(grid->tag());
        req.groupTable = groupTable;
        req.fields = editListFieldEntries(*grid);
        const BatchEditOpener &open = BatchEditDialog();
        if (!open)
            return false;
        const BatchEditAnswer ans = open(req);
        if (!ans.confirmed)
            return false;

        const QString field = ans.fieldEntry.section(QLatin1Char('|'), 0, 0);
        if (!editListPlainName(table)) {
            lw::MsgBox(QStringLiteral("批量修改：表名“%1”无效，没有修改任何行。").arg(table), lw::vbExclamation);
            return false;
        }
        if (!editListPlainName(field)) {
            lw::MsgBox(QStringLiteral("批量修改：请选择要修改的字段。"), lw::vbExclamation);
            return false;
        }
        if (editListIsKeyColumn(field)) {
            lw::MsgBox(
                QStringLiteral("批量修改：【%1】是记录的编号，其他数据按它找到这条记录，不能修改，没有修改任何行。")
                    .arg(field),
                lw::vbExclamation);
            return false;
        }
        QString value = ans.shown;
        if (editListIsLookupField(field.toLower()) && ans.entryChosen)
            value = QString::number(ans.itemData);

        const std::shared_ptr<Recordset> rs
            = db->OpenRsParams(QStringLiteral("Select * From %1 Where 1=-1").arg(table), {});
        if (!rs) {
            mdlFile::SaveErrorLog(kEditListModule, proc, table, db->GetLastError());
            lw::MsgBox(QStringLiteral("批量修改：无法读取表“%1”。").arg(table), lw::vbExclamation);
            return false;
        }
        if (!rs->HasField(field)) {
            lw::MsgBox(QStringLiteral("批量修改：表“%1”没有字段“%2”，没有修改任何行。").arg(table, field),
                       lw::vbExclamation);
            return false;
        }
        QVariant stored = ans.shown;
        if (mdlRpt::IsNumericType(rs->Fields(field).Type())) {
            if (value.trimmed().isEmpty()) {
                stored = 0.0;
            } else if (const std::optional<double> n = lwconv::strictNumber(value)) {
                // A whole number goes as an integer, so integer columns of the server take it too.
                const bool whole = std::trunc(*n) == *n && std::abs(*n) < 9.0e15;
                stored = whole ? QVariant(qint64(*n)) : QVariant(*n);
            } else {
                lw::MsgBox(QStringLiteral("批量修改：字段“%1”是数值字段，“%2”不是数字，没有修改任何行。")
                               .arg(field, ans.shown),
                           lw::vbExclamation);
                return false;
            }
        }

        // Every selected row must name its record before anything is written.
        QList<int> rows;
        QList<qint64> ids;
        const int idCol = grid->colIndex(u"ID");
        for (int i = 0; i < grid->selectedRows(); ++i) {
            const int r = grid->selectedRow(i);
            if (r < grid->fixedRows())
                continue;
            const std::optional<int> id
                = idCol < 0 ? std::nullopt : lwconv::strictLong(grid->textMatrix(r, idCol));
            if (!id) {
                lw::MsgBox(QStringLiteral("批量修改：第 %1 行没有有效的编号（ID），没有修改任何行。")
                               .arg(r - grid->fixedRows() + 1),
                           lw::vbExclamation);
                return false;
            }
            rows << r;
            ids << *id;
        }
        if (rows.isEmpty())
            return false;
        // A closed wage month keeps its lines, and takes none from another month.
        QList<qint64> into;
        if (field.compare(QLatin1String("ObjID"), Qt::CaseInsensitive) == 0)
            into << qint64(lwconv::leadingNumber(stored.toString()));
        if (const QString closed = lwwages::ClosedMonthRefusal(*db, table, ids, into); !closed.isEmpty()) {
            lw::MsgBox(closed, lw::vbExclamation);
            return false;
        }
        // A wage line's gross, deductions and net follow its items: they are not typed over.
        const bool wageLines = lwwages::IsWageLineTable(table);
        if (wageLines && lwwages::IsComputedWageColumn(field)) {
            const QString caption = ans.fieldEntry.section(QLatin1Char('|'), 1).trimmed();
            lw::MsgBox(QStringLiteral("批量修改：【%1】由工资项目计算得出，不能直接修改，没有修改任何行。")
                           .arg(caption.isEmpty() ? field : caption),
                       lw::vbExclamation);
            return false;
        }
        // A wage line's year and month are its month's: typed over, the line would stay in its month and say
        // another (a closed one too). A line changes month by moving to that month, where the closing rule holds.
        if (wageLines && editListIsWageMonthColumn(field)) {
            const QString caption = ans.fieldEntry.section(QLatin1Char('|'), 1).trimmed();
            lw::MsgBox(QStringLiteral("批量修改：【%1】是工资行所在月份的年月，不能直接修改，没有修改任何行；"
                                      "要把工资行移到另一个月份，请把它们拖到该月份上。")
                           .arg(caption.isEmpty() ? field : caption),
                       lw::vbExclamation);
            return false;
        }

        const bool userTable = table.compare(QLatin1String("Sys_Users"), Qt::CaseInsensitive) == 0
            || table.compare(QLatin1String("v_Sys_Users"), Qt::CaseInsensitive) == 0;
        // A user's name is his alone and the approvals name him by it: it changes one user at a time, by the
        // rule and with the carrying of every rename.
        if (field.compare(QLatin1String("Name"), Qt::CaseInsensitive) == 0 && userTable) {
            if (ids.size() != 1) {
                lw::MsgBox(QStringLiteral("批量修改：用户名各不相同，不能把%1个用户改成同一个名字，没有修改任何行。")
                               .arg(ids.size()),
                           lw::vbExclamation);
                return false;
            }
            const std::shared_ptr<Recordset> user = db->OpenRsParams(
                QStringLiteral("Select Code From Sys_Users Where ID=?"), {ids.first()});
            QString why = user ? QString() : db->GetLastError();
            if (user && user->IsEOF())
                why = QStringLiteral("该用户已不存在");
            const QString name = ans.shown.trimmed();
            if (why.isEmpty()
                && !mdlUserAdmin::RenameUser(db, int(ids.first()), user->Text(QStringLiteral("Code")), name, &why))
                why = why.isEmpty() ? QStringLiteral("原因已记入错误日志") : why;
            if (!why.isEmpty()) {
                mdlFile::SaveErrorLog(kEditListModule, proc, table, why);
                lw::MsgBox(QStringLiteral("批量修改失败，数据没有改动：") + why, lw::vbExclamation);
                return false;
            }
            if (const int col = grid->colIndex(field); col >= 0)
                grid->setTextMatrix(rows.first(), col, name);
            return true;
        }

        // A user takes his rights from a real permission group or from none, never from the group tree's root.
        if (userTable && field.compare(QLatin1String("PermID"), Qt::CaseInsensitive) == 0)
            if (const QString why = mdlUserAdmin::PermGroupRefusal(db, stored.toInt()); !why.isEmpty()) {
                lw::MsgBox(QStringLiteral("批量修改：") + why + QStringLiteral("，没有修改任何行。"),
                           lw::vbExclamation);
                return false;
            }
        // A user's department is a real department or none, never the department tree's root.
        if (userTable && field.compare(QLatin1String("GroupID"), Qt::CaseInsensitive) == 0)
            if (const QString why = mdlUserAdmin::DepartmentRefusal(*db, stored.toLongLong()); !why.isEmpty()) {
                lw::MsgBox(QStringLiteral("批量修改：") + why + QStringLiteral("，没有修改任何行。"),
                           lw::vbExclamation);
                return false;
            }
        // A password is kept only in its encoded form, as the password dialog writes it (trimmed, each
        // user's encoded on its own); the list's hidden column shows what is stored, never the typed text.
        const bool password = userTable && field.compare(QLatin1String("Pwd"), Qt::CaseInsensitive) == 0;
        QList<QVariant> values(ids.size(), stored);
        QStringList users;
        if (password)
            for (qsizetype i = 0; i < ids.size(); ++i)
                values[i] = mdlString::EncodePwd(ans.shown.trimmed());

        DbTransaction tx(*db);
        bool ok = tx.ok();
        QString reason;
        const QString sql = QStringLiteral("Update %1 Set %2 = ? Where ID = ?").arg(table, field);
        for (qsizetype i = 0; ok && i < ids.size(); ++i) {
            ok = db->ExecParams(sql, {values[i], ids[i]});
            if (ok && password) {
                const std::shared_ptr<Recordset> user = db->OpenRsParams(
                    QStringLiteral("Select Name From Sys_Users Where ID=?"), {ids[i]});
                ok = user != nullptr;
                if (ok && !user->IsEOF())
                    users << user->Text(QStringLiteral("Name"));
            }
        }
        // The changed lines' figures are computed again in the same unit of work, as the entry form saves them.
        if (ok && wageLines && !lwwages::RecomputeWageLines(*db, ids, &reason))
            ok = false;
        if (ok)
            ok = tx.commit();
        else
            tx.rollback();
        if (!ok) {
            if (reason.isEmpty())
                reason = db->GetLastError();
            mdlFile::SaveErrorLog(kEditListModule, proc, table, reason);
            lw::MsgBox(QStringLiteral("批量修改失败，数据没有改动：") + reason, lw::vbExclamation);
            return false;
        }
        for (const QString &user : std::as_const(users))
            mdlJxc::AddLogInfoEx(user, QStringLiteral("用户设置"), QStringLiteral("修改密码"), true);
        const int col = grid->colIndex(field);
        if (col >= 0)
            for (qsizetype i = 0; i < rows.size(); ++i)
                grid->setTextMatrix(rows[i], col, password ? values[i].toString() : ans.shown);
        if (wageLines)
            editListShowWageTotals(*grid, *db, rows, ids);
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kEditListModule, proc, table, QString::fromUtf8(e.what()));
        return false;
    }
}

bool GridBatchEditMtl(lw::ui::FlexGrid *grid, int gridType)
{
    if (!grid)
        return false;
    try {
        BatchEditRequest req;
        req.gridType = gridType;
        req.fields = editListFieldEntries(*grid);
        const BatchEditOpener &open = BatchEditDialog();
        if (!open)
            return false;
        const BatchEditAnswer ans = open(req);
        if (!ans.confirmed)
            return false;
        const QString field = ans.fieldEntry.section(QLatin1Char('|'), 0, 0);
        const int col = field.isEmpty() ? -1 : grid->colIndex(field);
        if (col < 0) {
            lw::MsgBox(QStringLiteral("批量修改：表格没有字段“%1”，没有修改任何行。").arg(field), lw::vbExclamation);
            return false;
        }
        bool changed = false;
        for (int i = 0; i < grid->selectedRows(); ++i) {
            const int r = grid->selectedRow(i);
            if (r < grid->fixedRows())
                continue;
            grid->setTextMatrix(r, col, ans.shown);
            if (const auto line = grid->rowData(r).object<clsMtl>()) {
                mdlMtl::UpdateGridRowToMtl(*grid, r, *line);
                // Reading a row numbers the line by its place; an order number typed here is the user's.
                if (grid->colKey(col).compare(QStringLiteral("OrderNo"), Qt::CaseInsensitive) == 0)
                    lwconv::assignWhole(line->OrderNo, ans.shown);
            }
            changed = true;
        }
        return changed;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(kEditListModule, QStringLiteral("GridBatchEditMtl"), QString(),
                              QString::fromUtf8(e.what()));
        return false;
    }
}

} // namespace mdlGridEx
