/*
 * Keeps process-wide report state behind function-local statics: one shared report window, the
 * analyses keyed by grid type, and the preview and recomputation hooks that other subsystems
 * install. The QPointer holding the window goes null when the window is deleted. The openers go
 * through SharedWindow, then Init and SetParm, then ShowLoaded, which runs Load before showing.
 * UpdateAnlyRsCount fills gDicRptTip from the catalogue and MarkTipNodes reads it, so tree marks
 * reflect the last walk. InitUserOper adds placeholder log rows within one transaction, and
 * ResetForTests clears all of this state.
 */
#include "reports/mdlRpt.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlSettings.h"
#include "core/mdlSoftIdentity.h"
#include "core/mdlSystemProgress.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/ui/KeyedTree.h"
#include "reports/frmReport.h"

#include <QApplication>
#include <QDateTime>
#include <QPointer>
#include <QSet>
#include <QTreeWidgetItemIterator>

#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <algorithm>
#include <map>

namespace mdlRpt {

QHash<QString, QString> gDicRptTip;

namespace {

QPointer<frmReport> &rptShared()
{
    // The QPointer turns null once the window is deleted, so the next SharedWindow call builds a
    // fresh one.
    static QPointer<frmReport> window;
    return window;
}

std::map<int, Analysis> &rptAnalyses()
{
    static std::map<int, Analysis> analyses;
    return analyses;
}

} // namespace

void ShowLoaded(frmReport *w)
{
    w->Load();
    // A minimized window is restored before it is shown and activated.
    if (w->isMinimized())
        w->showNormal();
    w->show();
    // Brought to the front by activation; the window manager raises the active window.
    w->activateWindow();
}

namespace {

void rptOpenRemind()
{
    // The start type comes from the registry setting TipAnlyType, defaulting to 1. The navigation
    // is shown, and the window is flagged as the reminder window.
    const int start = mdlReg::GetRegSetting(QStringLiteral("TipAnlyType"), 1).toInt();
    frmReport *w = SharedWindow();
    w->Init(start, QStringLiteral("AnlyList"), gSoftParmRptStrIndex, true);
    w->SetParm(gShowDebug);
    w->SetRemindFlag();
    w->SetCaption(QStringLiteral("提醒显示"));
    ShowLoaded(w);
}

} // namespace

QWidget *OwnerWindow()
{
    // The top-level widgets are searched by object name on every call. The result is nullptr when
    // no such widget exists, and the report window is then created without a parent.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("frmMain"))
            return w;
    }
    return nullptr;
}

frmReport *SharedWindow()
{
    QPointer<frmReport> &w = rptShared();
    if (!w)
        w = new frmReport(OwnerWindow());
    return w;
}

void ShowReport(int anlyType, bool showNav)
{
    // Exceptions from set-up or Load are logged with the analysis type and go no further.
    try {
        frmReport *w = SharedWindow();
        w->Init(anlyType, QStringLiteral("AnlyList"), gSoftParmRptStrIndex, showNav);
        w->SetParm(gShowDebug);
        ShowLoaded(w);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("ShowReport"), QString::number(anlyType),
                              QString::fromUtf8(e.what()));
    }
}

void ShowRemind()
{
    try {
        // The key joins "ShowRemind" with the product id. Only a stored 1 opens the window; a
        // missing setting reads as 0.
        if (mdlReg::GetRegSetting(QStringLiteral("ShowRemind") + QString::number(gSoftID), 0).toInt() != 1)
            return;
        rptOpenRemind();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("ShowRemind"), QString(),
                              QString::fromUtf8(e.what()));
    }
}

void ShowRemindEx(const QString &)
{
    rptOpenRemind();
}

QString GetRptGroupFilter(const QString &table)
{
    static const QStringList grouped = {QStringLiteral("pub_customer"), QStringLiteral("equipment"),
                                        QStringLiteral("member"),       QStringLiteral("htb"),
                                        QStringLiteral("rs_employee"),  QStringLiteral("pub_cjb")};
    // The match ignores case and surrounding spaces, so " Member " matches "member". The trimmed
    // name keeps its own case when passed to GetGroupPermSql.
    if (!grouped.contains(table.trimmed().toLower()))
        return QString();
    return mdlSystem::GetGroupPermSql(table.trimmed(), QStringLiteral("GroupID"), 0, 0);
}

void UpdateAnlyRsCount(int parentId, const QString &idList)
{
    // Both the system and the account databases are needed: the catalogue is read from one, and
    // the stored statements run on the other.
    if (!gDbSys || !gDbAdo)
        return;
    const auto rs = gDbSys->OpenRs(QStringLiteral("Select ID, ParentID, IsTip, SqlQuery From AnlyList"), 2, 3, 3, 300);
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("UpdateAnlyRsCount"), QString(),
                              gDbSys->GetLastError());
        return;
    }
    struct Row {
        int id, parent, isTip;
        QString sql;
    };
    QMultiHash<int, Row> byParent;
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        const Row row{rs->Fields(0).Value().toInt(), rs->Fields(1).Value().toInt(), rs->Fields(2).Value().toInt(),
                      rs->Fields(3).Text()};
        byParent.insert(row.parent, row);
    }
    QSet<int> allowed;
    // "3, 7" gives {3, 7}, and a part that is not a number gives 0.
    for (const QString &part : idList.split(QLatin1Char(','), Qt::SkipEmptyParts))
        allowed.insert(part.trimmed().toInt());
    // The catalogue is walked in memory; a row met twice (a ParentID cycle) is not walked again.
    QSet<int> visited;
    QList<int> pending{parentId};
    // `top` is true only while the children of parentId are taken, and the id list filters them
    // only when parentId is 0 and the list is not empty. The walk is breadth-first.
    bool top = true;
    while (!pending.isEmpty()) {
        const int parent = pending.takeFirst();
        QList<Row> rows = byParent.values(parent);
        // Rows are taken in id order, so the walk and its log entries keep a fixed order.
        std::sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) { return a.id < b.id; });
        for (const Row &row : rows) {
            if (top && parentId == 0 && !allowed.isEmpty() && !allowed.contains(row.id))
                continue;
            if (visited.contains(row.id))
                continue;
            visited.insert(row.id);
            if (row.isTip == 1) {
                const QString key = QString::number(row.id) + QLatin1Char('K');
                // The old mark is removed first, so a report with an empty statement, no rows now,
                // or a failing statement ends up unmarked.
                gDicRptTip.remove(key);
                if (!row.sql.trimmed().isEmpty()) {
                    // One row is enough to know: the stored statement is asked for its first row only.
                    const auto hit = gDbAdo->OpenRs(QStringLiteral("Select Top 1 1 As RptHit From (") + row.sql
                                                        + QStringLiteral(") As RptTipRows"),
                                                    2, 3, 3, 300);
                    if (hit && !hit->IsEOF())
                        gDicRptTip.insert(key, QStringLiteral("*"));
                    else if (!hit)
                        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("UpdateAnlyRsCount"),
                                              QStringLiteral("ID=") + QString::number(row.id), gDbAdo->GetLastError());
                }
            }
            // Every row's children are queued, whether it is a reminder or not.
            pending << row.id;
        }
        top = false;
    }
}

void MarkTipNodes(lw::KeyedTree *tree)
{
    if (!tree)
        return;
    for (QTreeWidgetItemIterator it(tree); *it; ++it) {
        QTreeWidgetItem *node = *it;
        const QString key = lw::KeyedTree::key(node);
        // The "[*]" suffix test keeps a repeated call from marking a node twice. The bracketed
        // text is the stored value, which UpdateAnlyRsCount sets to "*".
        if (gDicRptTip.contains(key) && !node->text(0).endsWith(QLatin1String("[*]")))
            node->setText(0, node->text(0) + QStringLiteral("[") + gDicRptTip.value(key) + QStringLiteral("]"));
    }
}

int InitUserOper(int year, int month)
{
    // A missing account database also returns 0, just as an out-of-range month or year does.
    if (month < 1 || month > 12 || year < 1 || year > 9999 || !gDbAdo)
        return 0;
    mdlSystem::ProgressOn(QStringLiteral("正在初始化未上线用户次数"));
    int added = -1;
    {
        DbTransaction unit(*gDbAdo);
        auto monthRows = [year, month] {
            const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select Count(*) From Sys_Log Where TJYear=? And TJMonth=?"),
                                                 {year, month});
            return rs && !rs->IsEOF() ? rs->Fields(0).Value().toInt() : -1;
        };
        // The month's rows are counted before and after the insert inside the same transaction.
        // Rows added is the difference, e.g. 40 before and 52 after gives 12.
        const int before = unit.ok() ? monthRows() : -1;
        const QString first = QStringLiteral("%1-%2-01").arg(year, 2, 10, QLatin1Char('0')).arg(month, 2, 10, QLatin1Char('0'));
        // Every user without a log row of the month gets one placeholder row, dated the month's first day.
        const bool done =
            unit.ok()
            && gDbAdo->ExecParams(QStringLiteral("Insert Into Sys_Log (LoginUserName, TJYear, TJMonth, OccurTime) "
                                                 "Select Distinct U.Name, ?, ?, ? From Sys_Users As U "
                                                 "Where U.Name Is Not Null And Not Exists (Select 1 From Sys_Log As L "
                                                 "Where L.LoginUserName = U.Name And L.TJYear = ? And L.TJMonth = ?)"),
                                  {year, month, QDateTime(QDate::fromString(first, Qt::ISODate), QTime(0, 0)), year, month});
        if (done) {
            const int after = monthRows();
            // A failed count or commit yields -1 even when the insert ran.
            added = after >= 0 && before >= 0 && unit.commit() ? after - before : -1;
        }
        // Every failure path is logged here, including a transaction that never started.
        if (added < 0)
            mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("InitUserOper"),
                                  QStringLiteral("%1-%2").arg(year).arg(month), gDbAdo->GetLastError());
    }
    // The progress display is turned off only after the transaction's scope has ended.
    mdlSystem::ProgressOff();
    return added;
}

namespace {

PreviewOpener &rptPreviewOpener()
{
    static PreviewOpener opener;
    return opener;
}

} // namespace

void SetPreviewOpener(PreviewOpener opener)
{
    rptPreviewOpener() = std::move(opener);
}

void OpenPreview(const PrintRequest &request)
{
    if (const PreviewOpener &opener = rptPreviewOpener()) {
        opener(request);
        return;
    }
    // Kind 1 is reported as the template design; every other kind as the preview.
    mdlSystem::ShowNotProvided(request.kind == 1 ? QStringLiteral("报表设置") : QStringLiteral("打印预览"));
}

namespace {

CalcEquipTJAllOpener &rptCalcEquipTJAll()
{
    static CalcEquipTJAllOpener opener;
    return opener;
}

} // namespace

void SetCalcEquipTJAllOpener(CalcEquipTJAllOpener opener)
{
    rptCalcEquipTJAll() = std::move(opener);
}

bool CalcEquipTJAll(int year, int period, const QString &cond)
{
    // True means only that the hook ran; the hook's own outcome is not reported.
    if (const CalcEquipTJAllOpener &calc = rptCalcEquipTJAll()) {
        calc(year, period, cond);
        return true;
    }
    mdlSystem::ShowNotProvided(QStringLiteral("重新计算完好利用天数"));
    return false;
}

bool RegisterAnalysis(int gridType, Analysis analysis)
{
    // The first registration for a grid type wins. Later ones, and empty functions, return false.
    if (!analysis || rptAnalyses().count(gridType))
        return false;
    rptAnalyses().emplace(gridType, std::move(analysis));
    return true;
}

const Analysis *FindAnalysis(int gridType)
{
    const auto it = rptAnalyses().find(gridType);
    // The pointer refers into a std::map, whose elements stay in place, so it stays valid until
    // ResetForTests clears the map.
    return it == rptAnalyses().end() ? nullptr : &it->second;
}

void ResetForTests()
{
    if (QPointer<frmReport> &w = rptShared(); w) {
        w->hide();
        // Deleting the window directly turns the QPointer null, so the next SharedWindow call
        // creates a new window.
        delete w.data();
    }
    rptAnalyses().clear();
    gDicRptTip.clear();
    rptPreviewOpener() = nullptr;
    rptCalcEquipTJAll() = nullptr;
}

} // namespace mdlRpt
