/*
 * Implements the window-free permission rules. The grid helpers map between column keys, letters
 * of a permission string and cell texts, and build the string back from the cells.
 * OrderPermEntries indexes the role rows by parent, then walks from the sorted and deduplicated
 * top folders depth first: permChildrenOf sorts each level, and permWalk turns commands into
 * entries and descends into each folder only once. The log-viewer helpers give the default range,
 * the row limit, the query text, the rights check and the refusal.
 */
#include "users/mdlPermRules.h"

#include "core/SystemConv.h"
#include "platform/db/SqlQuote.h"
#include "users/mdlSystemPerm.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <cmath>

namespace mdlPerm {

namespace {

// Length of every string that BuildPermString produces.
constexpr int kPermLetters = 10;

// Commands and folders of one parent, in listing order.
QList<const RoleRow *> permChildrenOf(const QHash<int, QList<const RoleRow *>> &byParent, int parent)
{
    // value returns a copy, so sorting never reorders the shared index.
    QList<const RoleRow *> list = byParent.value(parent);
    std::stable_sort(list.begin(), list.end(), [](const RoleRow *a, const RoleRow *b) {
        // Equal OrderNo values fall back to the row ID, so the order does not depend on the input
        // order.
        return a->orderNo != b->orderNo ? a->orderNo < b->orderNo : a->id < b->id;
    });
    return list;
}

void permWalk(const QHash<int, QList<const RoleRow *>> &byParent, const QList<const RoleRow *> &level, int reportCode,
              QSet<int> &visited, QList<PermEntry> &out)
{
    for (const RoleRow *row : level) {
        if (row->code != 0) {
            // The report-rights row is dropped and not descended into.
            if (row->code == reportCode)
                continue;
            PermEntry e;
            e.roleId = row->id;
            e.msgId = row->code;
            e.name = row->name;
            e.stored = row->hasStored;
            // An existing holder row wins even if its string is empty.
            e.permString = row->hasStored ? row->stored : row->defaultString;
            out.append(e);
            continue;
        }
        // A folder that is, through ParentID, its own ancestor is listed once.
        if (visited.contains(row->id))
            continue;
        visited.insert(row->id);
        // The recursion goes as deep as the folders are nested.
        permWalk(byParent, permChildrenOf(byParent, row->id), reportCode, visited, out);
    }
}

} // namespace

const QList<PermGridColumn> &PermGridColumns()
{
    static const QList<PermGridColumn> columns = {
        {"ID", "MsgID", 732, 0},   {"Name", "功能", 1440, 0}, {"R9", "全选", 792, 9}, {"R1", "浏览", 612, 1},
        {"R2", "新增", 600, 2},    {"R3", "修改", 492, 3},    {"R4", "删除", 552, 4}, {"R5", "审核", 480, 5},
        {"R6", "执行", 528, 6},    {"R7", "打印", 576, 7},    {"R10", "严管", 624, 10},
    };
    return columns;
}

int LetterOfKey(const QString &key)
{
    if (key.size() < 2 || key.at(0).toUpper() != QLatin1Char('R'))
        return 0;
    bool ok = false;
    const int n = key.mid(1).toInt(&ok);
    return ok && n > 0 ? n : 0;
}

PermCell CellOfLetter(const QString &permString, int letter)
{
    // Out-of-range letters, including 0 and any letter past the end of a short string, show as
    // unchecked.
    PermCell cell{QStringLiteral("False"), false};
    if (letter < 1 || letter > permString.size())
        return cell;
    // Letters count from 1: letter 1 is the first character.
    const QChar c = permString.at(letter - 1);
    if (c == QLatin1Char('A'))
        cell.text = QStringLiteral("True");
    else if (c == QLatin1Char('S'))
        cell.red = true;
    return cell;
}

bool CellIsTrue(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    bool ok = false;
    const double n = t.toDouble(&ok);
    // For example "0.0" is unticked, "2" is ticked, and "yes" fails both tests and is unticked.
    return ok && n != 0.0;
}

QString BuildPermString(const QHash<int, QString> &cellsByLetter, const QString &current)
{
    QString out;
    out.reserve(kPermLetters);
    for (int n = 1; n <= kPermLetters; ++n) {
        QChar letter = QLatin1Char('X');
        const auto it = cellsByLetter.constFind(n);
        if (it != cellsByLetter.constEnd() && CellIsTrue(*it))
            letter = QLatin1Char('A');
        // An "S" in the current string overrides the cell, e.g. cells {1:"True", 3:"1"} with
        // current "XXSXXXXXXX" give "AXSXXXXXXX"; letter 8 has no cell and stays "X".
        if (n <= current.size() && current.at(n - 1) == QLatin1Char('S'))
            letter = QLatin1Char('S');
        out += letter;
    }
    return out;
}

QString ReportRightsString(const QList<int> &ticked)
{
    QString s;
    for (int id : ticked)
        s += QLatin1Char('|') + QString::number(id);
    // For example {3, 7} gives "|3|7|" and an empty list gives "|".
    return s + QLatin1Char('|');
}

QList<QPair<int, int>> CascadeTargets(int row, int col, int rows, int cols)
{
    QList<QPair<int, int>> cells;
    // For example, with 5 rows, editing (1, 5) adds (2,5), (3,5) and (4,5).
    if (row == kPermColumnSelectRow) {
        for (int r = kPermFirstCommandRow; r < rows; ++r)
            cells.append({r, col});
    }
    if (col == kPermRowSelectCol) {
        // For example, with 5 rows and 11 columns, editing (1, 2) adds columns 3..10 for rows
        // 1..4, and editing (3, 2) adds columns 3..10 of row 3 only.
        const int first = row == kPermColumnSelectRow ? kPermColumnSelectRow : row;
        const int last = row == kPermColumnSelectRow ? rows - 1 : row;
        for (int r = first; r <= last; ++r)
            for (int c = kPermFirstOperationCol; c < cols; ++c)
                cells.append({r, c});
    }
    return cells;
}

QList<PermEntry> OrderPermEntries(const QList<RoleRow> &rows, const QList<int> &topFolders, int softId)
{
    QHash<int, QList<const RoleRow *>> byParent;
    // The index holds pointers into rows, which are valid only during this call.
    for (const RoleRow &r : rows)
        byParent[r.parentId].append(&r);
    QList<int> tops = topFolders;
    // No given folders: every folder at ParentID 0 is a top folder.
    if (tops.isEmpty()) {
        for (const RoleRow *r : byParent.value(0))
            if (r->code == 0)
                tops.append(r->id);
    }
    std::sort(tops.begin(), tops.end());
    tops.erase(std::unique(tops.begin(), tops.end()), tops.end());
    // Top folders start as visited, so one that reappears as a child folder is not walked a second
    // time.
    QSet<int> visited(tops.cbegin(), tops.cend());
    QList<PermEntry> out;
    const int reportCode = softId + mdlSystem::kReportRightsBase;
    for (int folder : std::as_const(tops))
        permWalk(byParent, permChildrenOf(byParent, folder), reportCode, visited, out);
    return out;
}

bool IsPlainName(const QString &name)
{
    return SqlQuote::isPlainName(name);
}

QList<int> ParseFolderList(const QString &list)
{
    QList<int> ids;
    for (const QString &part : list.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        // Surrounding spaces are allowed, e.g. " 3" gives 3, while "x" or "2.5" is passed over.
        const int id = part.trimmed().toInt(&ok);
        if (ok)
            ids.append(id);
    }
    return ids;
}

LogRange DefaultLogRange(const QDate &today)
{
    // The start is exclusive, so rows at exactly midnight 30 days back are outside the range.
    return {QDateTime(today.addDays(-30), QTime(0, 0, 0)), QDateTime(today, QTime(23, 59, 59))};
}

int ParseRowLimit(const QString &text)
{
    const double n = lwconv::leadingNumber(text);
    // No number, infinity or NaN, zero and negative values all give 0.
    if (!std::isfinite(n) || n <= 0)
        return 0;
    return lwconv::roundHalfEven(n);
}

QString SysLogSql(int limit, const QString &engineLimit)
{
    // A negative limit is written as "Top 0".
    const QString n = QString::number(std::max(limit, 0));
    const QString body = QStringLiteral("Sys_Log Where OccurTime>? And OccurTime<=? Order By OccurTime Desc, ID Desc");
    if (engineLimit.isEmpty())
        return QStringLiteral("Select Top ") + n + QStringLiteral(" * From ") + body;
    // The engine's clause goes after the ORDER BY, e.g. engineLimit " LIMIT 50" ends the statement
    // with "ID Desc LIMIT 50".
    return QStringLiteral("Select * From ") + body + engineLimit;
}

bool LogActionAllowed(LogAction action)
{
    // The action plays no part: all four ways use the same two checks.
    Q_UNUSED(action)
    return !mdlSystem::IsNotValidOper(1249, 1) && !mdlSystem::IsNotValidOper(1073, 4);
}

QString LogRefusalText(LogAction action, const QString &userName)
{
    // Both export ways get the export wording; both delete ways get the delete wording.
    const bool exporting = action == LogAction::ToolbarExport || action == LogAction::MenuExport;
    return mdlSystem::RefusalText(
        QStringLiteral("用户") + userName
            + (exporting ? QStringLiteral("没有对该操作的权限，需要具备管理员权限，才能导出日志，请联系管理员为您开通权限！")
                         : QStringLiteral("没有对该操作的权限，需要具备管理员权限才能删除日志，请联系管理员为您开通权限！")),
        mdlSystem::GrantHintText(QStringLiteral("\n\n")));
}

} // namespace mdlPerm
