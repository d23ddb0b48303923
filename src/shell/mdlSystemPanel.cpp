/*
 * Fills and stores the command panels' lists from the configuration database gDbSys.
 * LoadListViewPos reads a page's rows from the table named by the list's Tag, adds every entry and
 * then places each one, converting stored twips to pixels. SaveListViewPos converts positions back
 * to twips and rewrites the page's rows inside a DbTransaction. LoadRptList maps the page to its
 * report group with RptGroupOfPage and lists the AnlyList rows whose ParentID is that group. Every
 * failure goes through panelFail, which logs under "mdlSystem" and returns false. Both loads clear
 * the list before any check, so a failed load leaves it empty.
 */
#include "shell/mdlSystemPanel.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlRegPos.h"
#include "core/mdlSettings.h"
#include "platform/db/Quarrydb11.h"
#include "shell/CommandList.h"

#include <QHash>
#include <QList>

#include <exception>

namespace mdlSystem {

namespace {

// Only the two layout tables are ever named in the statements: the list's Tag is checked against them.
bool panelTableKnown(const QString &table)
{
    // The comparison is exact and case-sensitive: "listviewpos" is refused.
    return table == QLatin1String("ListViewPos") || table == QLatin1String("ListRelViewPos");
}

// Always returns false, so each caller can return its result directly. The error pointer is
// optional, and the loads pass nullptr.
bool panelFail(const QString &procedure, const QString &context, const QString &reason, QString *error)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), procedure, context, reason);
    if (error)
        *error = reason;
    return false;
}

int panelTwipsToPixels(const QWidget *list, const QVariant &twips)
{
    // A null or invalid field counts as 0. Otherwise the leading number of the field's text is
    // taken and rounded half to even before conversion, so 1440.5 gives 1440 and 1441.5 gives
    // 1442.
    const double value = twips.isValid() ? lwconv::leadingNumber(lwconv::fieldText(twips)) : 0.0;
    return mdlReg::TwipsToPixels(list, lwconv::roundHalfEven(value));
}

} // namespace

int RptGroupOfPage(int page)
{
    // These combined pages are checked before the folding below, so 161 and 181 give 1, 162 gives
    // 2, 182 gives 11, and 171 and 172 give 20.
    switch (page) {
    case 162:
        return 2;
    case 172:
    case 171:
        return 20;
    case 161:
    case 181:
        return 1;
    case 182:
        return 11;
    default:
        break;
    }
    // The steps cascade, but after one subtraction the value is small enough that no later step
    // applies. So 155 gives 5, 150 gives 10, 145 gives 5, 140 gives 10, and 131 gives 1. Pages 130
    // and below, and 156 and above, stay unchanged.
    int group = page;
    if (group < 156) {
        if (group > 150)
            group -= 150;
        if (group > 140)
            group -= 140;
        if (group > 130)
            group -= 130;
    }
    return group;
}

bool LoadListViewPos(CommandList *list, int page)
{
    if (!list)
        return false;
    // The list is cleared before the checks, so every false return leaves it empty.
    list->clear();
    const QString table = list->Tag();
    // The log context combines table and page, for example "ListViewPos 12".
    const QString context = table + QLatin1Char(' ') + QString::number(page);
    if (!panelTableKnown(table))
        return panelFail(QStringLiteral("LoadListViewPos"), context, QStringLiteral("the list names no layout table"),
                         nullptr);
    if (!gDbSys)
        return panelFail(QStringLiteral("LoadListViewPos"), context, QStringLiteral("no configuration database"),
                         nullptr);
    // The page is bound as a parameter. The table name is concatenated into the statement, which
    // is why panelTableKnown must pass first.
    const auto rs = gDbSys->OpenRsParams(QStringLiteral("Select [Key], Name, [Left], [Top] From ") + table
                                             + QStringLiteral(" Where CurPage=? Order By [No], ID"),
                                         {page});
    if (!rs)
        return panelFail(QStringLiteral("LoadListViewPos"), context, gDbSys->GetLastError(), nullptr);
    // Entries first, positions afterwards: adding an entry lays the list out again.
    QList<std::pair<QListWidgetItem *, QPoint>> places;
    // If the reader throws part way through, the entries added so far are removed and the load
    // reports failure.
    try {
        while (!rs->IsEOF()) {
            const QString key = lwconv::fieldText(rs->Value(QStringLiteral("Key")));
            // The stored key is passed both as the entry's key and as its third argument.
            QListWidgetItem *item = list->AddEntry(key, lwconv::fieldText(rs->Value(QStringLiteral("Name"))), key);
            places.append({item, QPoint(panelTwipsToPixels(list, rs->Value(QStringLiteral("Left"))),
                                        panelTwipsToPixels(list, rs->Value(QStringLiteral("Top"))))});
            rs->MoveNext();
        }
    } catch (const std::exception &e) {
        list->clear();
        return panelFail(QStringLiteral("LoadListViewPos"), context, QString::fromUtf8(e.what()), nullptr);
    }
    for (const auto &[item, pos] : places)
        list->SetEntryPos(item, pos);
    const QString number = QString::number(page);
    // Page 12, for example, gives the names "lstView12" and "列表设置12".
    mdlReg::InitFormLan(list, QStringLiteral("lstView") + number, QStringLiteral("列表设置") + number);
    return true;
}

bool SaveListViewPos(CommandList *list, int page, QString *error)
{
    if (!list)
        return false;
    const QString table = list->Tag();
    const QString context = table + QLatin1Char(' ') + QString::number(page);
    if (!panelTableKnown(table))
        return panelFail(QStringLiteral("SaveListViewPos"), context, QStringLiteral("the list names no layout table"),
                         error);
    if (!gDbSys)
        return panelFail(QStringLiteral("SaveListViewPos"), context, QStringLiteral("no configuration database"),
                         error);

    // One row per key: an entry whose key came before takes over that row (number and place), as the
    // page keeps each key once.
    struct PanelRow {
        int no;
        QString key;
        QString name;
        double left;
        double top;
    };
    QList<PanelRow> rows;
    QHash<QString, qsizetype> rowOfKey;
    // Numbers follow list order from 1. With keys "A", "B", "a" in that order, row 0 becomes {3,
    // "a"} and row 1 stays {2, "B"}, so no row has number 1. On the next load, "B" comes before
    // "a".
    for (int i = 0; i < list->count(); ++i) {
        const QListWidgetItem *item = list->item(i);
        const QPoint pos = list->EntryPos(item);
        PanelRow row{i + 1, CommandList::EntryKey(item), item->text(),
                     double(mdlReg::PixelsToTwips(list, pos.x())), double(mdlReg::PixelsToTwips(list, pos.y()))};
        // Only the hash key is folded to lower case. The row keeps the key exactly as the later
        // entry spells it.
        const QString folded = row.key.toLower();
        const auto it = rowOfKey.constFind(folded);
        if (it != rowOfKey.constEnd()) {
            rows[*it] = row;
        } else {
            rowOfKey.insert(folded, rows.size());
            rows.append(row);
        }
    }

    // The delete and every insert run inside tx. Any return before commit skips the commit.
    DbTransaction tx(*gDbSys);
    if (!tx.ok())
        return panelFail(QStringLiteral("SaveListViewPos"), context, gDbSys->GetLastError(), error);
    // All of the page's rows are deleted first, so entries taken off the list disappear from the
    // table.
    if (!gDbSys->ExecParams(QStringLiteral("Delete From ") + table + QStringLiteral(" Where CurPage=?"), {page}))
        return panelFail(QStringLiteral("SaveListViewPos"), context, gDbSys->GetLastError(), error);
    const QString insert = QStringLiteral("Insert Into ") + table
                           + QStringLiteral(" (CurPage, [No], [Key], Name, [Left], [Top]) Values (?, ?, ?, ?, ?, ?)");
    for (const PanelRow &row : rows) {
        // The failing row's key is added to the log context.
        if (!gDbSys->ExecParams(insert, {page, row.no, row.key, row.name, row.left, row.top}))
            return panelFail(QStringLiteral("SaveListViewPos"), context + QLatin1Char(' ') + row.key,
                             gDbSys->GetLastError(), error);
    }
    if (!tx.commit())
        return panelFail(QStringLiteral("SaveListViewPos"), context, gDbSys->GetLastError(), error);
    return true;
}

bool LoadRptList(CommandList *list, int page)
{
    if (!list)
        return false;
    list->clear();
    // Page 145, for example, gives group 5, so the rows with ParentID 5 are listed.
    const int group = RptGroupOfPage(page);
    const QString context = QStringLiteral("AnlyList ") + QString::number(group);
    if (!gDbSys)
        return panelFail(QStringLiteral("LoadRptList"), context, QStringLiteral("no configuration database"), nullptr);
    QString sql = QStringLiteral("Select ID, Name From AnlyList Where ParentID=?");
    // Hidden reports are filtered out unless gShowHideRpt is exactly 1.
    if (gShowHideRpt != 1)
        sql += QStringLiteral(" And IsHide<>1");
    sql += QStringLiteral(" Order By OrderNo, ID");
    const auto rs = gDbSys->OpenRsParams(sql, {group});
    if (!rs)
        return panelFail(QStringLiteral("LoadRptList"), context, gDbSys->GetLastError(), nullptr);
    try {
        while (!rs->IsEOF()) {
            // The ID text is parsed to its leading integer, or 0 when it has none. The entry key
            // appends "K", so ID 7 gives "7K".
            const int id = lwconv::leadingLongOrZero(lwconv::fieldText(rs->Value(QStringLiteral("ID"))));
            QListWidgetItem *item = list->AddEntry(QString::number(id) + QLatin1Char('K'),
                                                   lwconv::fieldText(rs->Value(QStringLiteral("Name"))),
                                                   QStringLiteral("ChartWizard"));
            // The numeric id is stored as the entry's tag, alongside the "K" key.
            CommandList::SetEntryTag(item, id);
            rs->MoveNext();
        }
    } catch (const std::exception &e) {
        list->clear();
        return panelFail(QStringLiteral("LoadRptList"), context, QString::fromUtf8(e.what()), nullptr);
    }
    const QString number = QString::number(page);
    // Page 145, for example, gives the names "lstRpt145" and "报表设置145".
    mdlReg::InitFormLan(list, QStringLiteral("lstRpt") + number, QStringLiteral("报表设置") + number);
    return true;
}

} // namespace mdlSystem
