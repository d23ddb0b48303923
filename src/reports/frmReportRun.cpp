// The report window: gathering the conditions, running a report into the grid, paging through the result,
// the pie chart and the export of the result.
#include "reports/frmReport.h"

#include "core/mdlSystemProgress.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "exchange/mdlIO.h"
#include "grid/mdlGridOrderBy.h"
#include "grid/mdlGridTotals.h"
#include "lists/mdlSystemGroupPerm.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"
#include "reports/analyses/AnlyConventions.h"
#include "reports/mdlRpt.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QToolButton>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPieSlice>
#include <QTabWidget>

namespace {

// Pie charts stop at this many slices; a larger result is refused rather than drawn halfway.
constexpr int kRptChartMaxRows = 32767;

// Shows the wait cursor for as long as the object lives. Copying is deleted, so each override is
// restored exactly once, even on an early return.
class RptWaitCursor {
public:
    RptWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~RptWaitCursor() { QApplication::restoreOverrideCursor(); }
    RptWaitCursor(const RptWaitCursor &) = delete;
    RptWaitCursor &operator=(const RptWaitCursor &) = delete;
};

} // namespace

// Takes a snapshot of the conditions from the widgets, the window's fields and the session
// globals. LoadRsToGrid and the equipment calculation both build their SQL conditions from it.
mdlRptRules::RptCondInput frmReport::conditionInput() const
{
    mdlRptRules::RptCondInput in;
    in.anlyId = m_anlyId;
    in.conType = m_sqlConType;
    in.dateCode = m_dateCode;
    // Only the value 1 turns the reminder on.
    in.isTip = m_isTip == 1;
    in.tipDays = m_tipDays;
    in.start = m_dtpStart->dateTime();
    in.end = m_dtpEnd->dateTime();
    in.yearText = m_txtYear->text();
    // With nothing chosen the period is 0, not the data of some entry.
    in.period = m_cmbPeriod->currentIndex() >= 0 ? m_cmbPeriod->currentData().toInt() : 0;
    in.sqlLike = m_chkSqlLike->isChecked();
    // A hidden checkbox counts as unchecked, whatever its state.
    in.showUnExec = !m_chkShowUnExec->isHidden() && m_chkShowUnExec->isChecked();
    in.dayTimeStart = m_dayTimeStart;
    in.today = QDate::currentDate();
    // True only when neither operation 1073 nor operation 1249 is refused for the user.
    in.deptAdmin = !mdlSystem::IsNotValidOper(1073, 1) && !mdlSystem::IsNotValidOper(1249, 1);
    in.curDept = gCurDept;
    in.userName = gCurUserName;
    in.barcodeRange = gAutoCalcCMtlAmount == 1;
    // Always six filter rows, one per combo, hidden ones included, so each row keeps its position.
    for (int i = 0; i < 6; ++i) {
        const QComboBox *combo = m_cmbField[size_t(i)];
        mdlRptRules::RptFilterRow row;
        row.key = combo->property("key").toString();
        row.dataType = m_fieldType[size_t(i)];
        row.text = combo->currentText().trimmed();
        row.visible = !combo->isHidden() && !row.key.isEmpty();
        row.caption = m_lblField[size_t(i)] ? m_lblField[size_t(i)]->text() : QString();
        // The id is taken from the item whose text equals the typed text. Text that matches no
        // item leaves the id unset.
        const int at = combo->findText(combo->currentText());
        if (at >= 0 && combo->itemData(at).isValid())
            row.id = combo->itemData(at).toLongLong();
        // Empty text and the 所有 entry mean no filter, so no sub-groups are looked up.
        if (row.visible && !row.text.isEmpty() && row.text != QStringLiteral("所有")) {
            const QString key = row.key.toLower();
            // A group id needs a picked item. A group name is expanded only when it is a single
            // name: text with ';' is left as typed.
            if ((key == QLatin1String("groupid") && row.id)
                || (key == QLatin1String("groupname") && !row.text.contains(QLatin1Char(';')))) {
                // The group table is named by the table property of the row's button, not of the
                // combo.
                const GroupRows groups = groupRowsOf(m_cmdField[size_t(i)]->property("table").toString());
                if (key == QLatin1String("groupid"))
                    row.subGroups = mdlRptRules::GroupDescendants(*row.id, groups.idParent);
                else
                    row.subGroupNames = mdlRptRules::GroupDescendantNames(row.text, groups.idParent, groups.names);
            }
        }
        in.filters << row;
    }
    return in;
}

frmReport::GroupRows frmReport::groupRowsOf(const QString &groupTable) const
{
    GroupRows out;
    // Only a plain table name is joined into the statement. Any other name, or having no account
    // database, gives empty rows, so the group has no descendants.
    if (!gDbAdo || !SqlQuote::isPlainName(groupTable))
        return out;
    const auto rs = gDbAdo->OpenRs(QStringLiteral("Select ID, ParentID, Name From ") + groupTable);
    if (!rs) {
        // The row then filters on the group itself, as before the sub-groups counted.
        mdlFile::SaveErrorLog(objectName(), QStringLiteral("GetFieldSqlCont"), groupTable, gDbAdo->GetLastError());
        return out;
    }
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const qint64 id = rs->Fields(0).Value().toLongLong();
        // Parent links are kept as pairs in row order, and names by id, for the descendant
        // lookups.
        out.idParent.append({id, rs->Fields(1).Value().toLongLong()});
        out.names.insert(id, rs->Fields(2).Text());
    }
    return out;
}

QString frmReport::groupFilterOf(const QString &table) const
{
    return mdlRpt::GetRptGroupFilter(table);
}

void frmReport::setPagingBarShown(bool shown)
{
    m_pageBar->setVisible(shown);
}

QString frmReport::pageLabel() const
{
    return m_lblPageInfo->text();
}

bool frmReport::LoadRsToGrid()
{
    // A report that IsValidRptMsg refuses does not run and leaves the grid as it was.
    if (!mdlSystem::IsValidRptMsg(m_anlyId))
        return false;
    RptWaitCursor wait;
    // A hidden subtotal or total box counts as off.
    m_showXJ = !m_chkShowXJ->isHidden() && m_chkShowXJ->isChecked() ? 1 : 0;
    m_showZJ = !m_chkShowZJ->isHidden() && m_chkShowZJ->isChecked() ? 1 : 0;
    const mdlRptRules::RptCondInput input = conditionInput();
    // Print values from the last run are cleared, because the analysis may fill them again through
    // the pointer below.
    m_printValues.clear();
    if (m_buildType == 1) {
        m_groupCode = mdlRpt::AnlyGoodsColumns(m_showSizeColor != 0, m_showPiHao == 1);
        const mdlRpt::Analysis *analysis = mdlRpt::FindAnalysis(m_gridType);
        if (!analysis) {
            // The analyses register themselves as their subsystems land; until then the report says so.
            lw::MsgBox(mdlSystem::NotProvidedText(m_anlyName), lw::vbExclamation);
            return false;
        }
        const mdlRptRules::RptCondText cond = mdlRptRules::SqlCond(input);
        const mdlRptRules::RptCondText fields = mdlRptRules::FieldSqlCond(input);
        if (!cond.ok || !fields.ok) {
            // When both conditions fail, the condition's own error is the one shown.
            lw::MsgBox(cond.ok ? fields.error : cond.error, lw::vbExclamation);
            return false;
        }
        // A notice is shown, but the report still runs.
        if (!cond.notice.isEmpty())
            lw::MsgBox(cond.notice, lw::vbExclamation);
        mdlRpt::AnalysisArgs args;
        args.result = &m_rsRpt;
        args.grid = m_grid;
        args.start = m_dtpStart->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        args.end = m_dtpEnd->dateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        args.year = m_txtYear->text();
        args.period = input.period;
        args.cond = cond.text;
        args.fieldCond = fields.text;
        args.projectName = mdlRptRules::FieldXMName(input);
        args.groupCode = m_groupCode;
        args.gridType = m_gridType;
        args.subtotal = m_showXJ != 0;
        args.total = m_showZJ != 0;
        args.options = {{QStringLiteral("HideBF"), m_chkHideBF->isChecked() ? 1 : 0},
                        {QStringLiteral("ShowZero"), m_chkShowZero->isChecked() ? 1 : 0},
                        {QStringLiteral("ShowSizeColor"), m_showSizeColor},
                        {QStringLiteral("ShowPiHao"), m_showPiHao},
                        {QStringLiteral("QMShowZero"), m_qmShowZero},
                        {QStringLiteral("NotShowDel"), m_notShowDel},
                        {QStringLiteral("ShowXJBox"), m_chkShowXJ->isChecked() ? 1 : 0},
                        {QStringLiteral("ShowZJBox"), m_chkShowZJ->isChecked() ? 1 : 0},
                        {QStringLiteral("PeriodQuarter"), m_cmbPeriod->currentText().contains(QStringLiteral("季度")) ? 1 : 0}};
        // A stored statement is optional for an analysis. When there is one, it is completed with
        // the condition, the main table's group filter and the grid's ordering.
        if (!m_sqlQuery.trimmed().isEmpty()) {
            try {
                args.reportSql = mdlRptRules::CompleteRptSql(m_sqlQuery, cond.text,
                                                             groupFilterOf(mdlRptRules::SplitSql(m_sqlQuery).mainTable),
                                                             mdlGridEx::GetGridOrderBySql(m_gridType, false, QString()));
            } catch (const mdlSystem::GroupPermError &e) {
                mdlFile::SaveErrorLog(objectName(), QStringLiteral("LoadRsToGrid"), m_anlyName, QString::fromUtf8(e.what()));
                lw::MsgBox(QStringLiteral("无法读取用户的分组权限，报表【%1】没有运行").arg(m_anlyName), lw::vbExclamation);
                return false;
            }
        }
        args.tipDays = &m_tipDays;
        args.printValues = &m_printValues;
        args.fields = resultFields();
        // The result pointer before the run shows whether the analysis left a new result.
        const std::shared_ptr<Recordset> before = m_rsRpt;
        // The whole result's statement belongs to the result the analysis left, whether it then failed or not.
        const auto keepPrintSql = [&] {
            if (m_rsRpt != before)
                m_printSql = args.printSql;
        };
        try {
            (*analysis)(args);
        } catch (const std::exception &e) {
            keepPrintSql();
            mdlFile::SaveErrorLog(objectName(), QStringLiteral("LoadRsToGrid"), m_anlyName, QString::fromUtf8(e.what()));
            lw::MsgBox(QStringLiteral("报表【%1】运行失败：%2").arg(m_anlyName, QString::fromUtf8(e.what())), lw::vbExclamation);
            return false;
        }
        keepPrintSql();
        // With no paged statement the analysis has filled the grid itself, and the run succeeds.
        if (args.pagedSql.isEmpty())
            return true;
        // The stock movement detail leaves its rows in the user's table: they are opened here and shown a
        // page at a time, whatever the catalogue row says about paging.
        m_paged = 1;
        return openAndShow(args.pagedSql);
    }
    // The stored-SQL path needs a statement and an open account database.
    if (m_sqlQuery.trimmed().isEmpty())
        return false;
    if (!gDbAdo) {
        lw::MsgBox(QStringLiteral("没有打开的帐套，无法运行报表"), lw::vbExclamation);
        return false;
    }
    const mdlRptRules::RptCondText cond = mdlRptRules::SqlCond(input);
    if (!cond.ok) {
        lw::MsgBox(cond.error, lw::vbExclamation);
        return false;
    }
    if (!cond.notice.isEmpty())
        lw::MsgBox(cond.notice, lw::vbExclamation);
    QString groupFilter;
    try {
        // Only the group filter can throw GroupPermError here, so it is fetched inside the try and
        // the statement is completed afterwards.
        groupFilter = groupFilterOf(mdlRptRules::SplitSql(m_sqlQuery).mainTable);
    } catch (const mdlSystem::GroupPermError &e) {
        // Without the user's groups the report would show rows he may not see: it is not run.
        mdlFile::SaveErrorLog(objectName(), QStringLiteral("LoadRsToGrid"), m_anlyName, QString::fromUtf8(e.what()));
        lw::MsgBox(QStringLiteral("无法读取用户的分组权限，报表【%1】没有运行").arg(m_anlyName), lw::vbExclamation);
        return false;
    }
    const QString sql = mdlRptRules::CompleteRptSql(m_sqlQuery, cond.text, groupFilter,
                                                    mdlGridEx::GetGridOrderBySql(m_gridType, false, QString()));
    return openAndShow(sql);
}

bool frmReport::openAndShow(const QString &sql)
{
    // The statement is recorded even when it fails to open. A failed open keeps the previous
    // result in m_rsRpt.
    m_lastSql = sql;
    const std::shared_ptr<Recordset> rs = gDbAdo->OpenRs(sql, 2, 3, 3, 300);
    if (!rs) {
        const QString why = gDbAdo->GetLastError();
        mdlFile::SaveErrorLog(objectName(), QStringLiteral("LoadRsToGrid"), QStringLiteral("SQL=") + sql, why);
        lw::MsgBox(QStringLiteral("报表【%1】运行失败：%2").arg(m_anlyName, why), lw::vbExclamation);
        return false;
    }
    m_rsRpt = rs;
    // A result opened here has no separate print statement, and paging starts again at page 1.
    m_printSql.clear();
    m_curPage = 1;
    QVariant loaded;
    if (m_paged == 0) {
        setPagingBarShown(false);
        // Unpaged, the whole result loads, with page and size both 0, and the paging bar is
        // hidden.
        loaded = mdlGridEx::LoadGridByRsSum(m_grid, m_rsRpt, m_showXJ != 0, m_showZJ != 0, true, m_megre, 0, 0);
    } else {
        setPagingBarShown(true);
        // The page count comes from the record count and the page size. The label shows page 1 of
        // it with the total row count.
        m_pageCount = mdlRptRules::PageCount(m_rsRpt->RecordCount(), m_pageSize);
        m_lblPageInfo->setText(mdlRptRules::PageLabel(m_curPage, m_pageCount, m_rsRpt->RecordCount()));
        loaded = mdlGridEx::LoadGridByRsSum(m_grid, m_rsRpt, m_showXJ != 0, m_showZJ != 0, true, m_megre, m_curPage,
                                            m_pageSize);
    }
    fillFilterLists();
    if (m_chartType > 0)
        loadChart();
    // Success needs the loader to return a valid true. Any other value counts as failure even
    // though the grid may hold rows.
    return loaded.isValid() && loaded.toBool();
}

QStringList frmReport::resultFields() const
{
    QStringList keys;
    // Grid column keys come first, then the filter keys. The match ignores case and the first
    // spelling wins: grid Name and filter name give only Name.
    for (int c = 0; c < m_grid->cols(); ++c) {
        const QString key = m_grid->colKey(c);
        if (!key.isEmpty() && !keys.contains(key, Qt::CaseInsensitive))
            keys << key;
    }
    for (const QComboBox *combo : m_cmbField) {
        const QString key = combo ? combo->property("key").toString() : QString();
        if (!key.isEmpty() && !keys.contains(key, Qt::CaseInsensitive))
            keys << key;
    }
    return keys;
}

void frmReport::fillFilterLists()
{
    // A filter row offers the values of its column in the first result, so that the user can pick one.
    constexpr int kMaxChoices = 200;
    for (int i = 0; i < 6; ++i) {
        QComboBox *combo = m_cmbField[size_t(i)];
        const QString key = combo->property("key").toString();
        // A combo that already holds more than one entry is left alone, so its list comes from the
        // first result only. A filter whose column is not in the result is skipped.
        if (combo->isHidden() || key.isEmpty() || combo->count() > 1 || !m_rsRpt->HasField(key))
            continue;
        QStringList values;
        // The loop stops once 201 distinct values have been seen, so a column with many values is
        // not read to its end.
        for (m_rsRpt->MoveFirst(); !m_rsRpt->IsEOF() && values.size() <= kMaxChoices; m_rsRpt->MoveNext()) {
            const QString v = m_rsRpt->Fields(key).Text().trimmed();
            if (!v.isEmpty() && !values.contains(v))
                values << v;
        }
        if (values.size() > kMaxChoices)
            continue; // too many to choose from: the user types
        values.sort();
        const QString current = combo->currentText();
        combo->addItems(values);
        // The typed text is restored after the items are added, so filling the list never changes
        // the filter.
        combo->setEditText(current);
    }
    // The cursor is rewound for later readers. m_rsRpt must already be set.
    m_rsRpt->MoveFirst();
}

bool frmReport::SetPageSizeText(const QString &text)
{
    const std::optional<int> size = mdlRptRules::ParsePageSize(text);
    // A size that ParsePageSize rejects changes nothing and gives false.
    if (!size)
        return false;
    m_pageSize = *size;
    // The box is rewritten only when its text differs from the number's plain form, so a box that
    // already shows it is not touched.
    if (m_txtPageSize->text() != QString::number(m_pageSize))
        m_txtPageSize->setText(QString::number(m_pageSize));
    if (m_paged != 0 && m_rsRpt) {
        // The page count follows the new size; the current page stays within it.
        m_pageCount = mdlRptRules::PageCount(m_rsRpt->RecordCount(), m_pageSize);
        // With fewer pages after a larger size, the current page is pulled back into range before
        // it is reloaded.
        m_curPage = mdlRptRules::ClampPage(m_curPage, m_pageCount);
        loadPage();
        m_lblPageInfo->setText(mdlRptRules::PageLabel(m_curPage, m_pageCount, m_rsRpt->RecordCount()));
    }
    return true;
}

void frmReport::loadPage()
{
    // Loads only the rows of m_curPage, m_pageSize at a time.
    mdlGridEx::LoadGridByRsSum(m_grid, m_rsRpt, m_showXJ != 0, m_showZJ != 0, true, 0, m_curPage, m_pageSize);
}

void frmReport::MovePage(const QString &key)
{
    if (!m_rsRpt)
        return;
    // An empty result shows a message and does not touch the page.
    if (m_rsRpt->RecordCount() < 1) {
        lw::MsgBox(QStringLiteral("无数据库记录"));
        return;
    }
    if (key == QLatin1String("First")) {
        m_curPage = 1;
    } else if (key == QLatin1String("Next")) {
        // At the last page Next only tells the user and leaves the page as it is. Pre does the
        // same at page 1.
        if (m_curPage >= m_pageCount) {
            lw::MsgBox(QStringLiteral("已经是最末页了"), lw::vbInformation);
            return;
        }
        ++m_curPage;
    } else if (key == QLatin1String("Pre")) {
        if (m_curPage <= 1) {
            lw::MsgBox(QStringLiteral("已经是最前页了"), lw::vbInformation);
            return;
        }
        --m_curPage;
    } else if (key == QLatin1String("Last")) {
        m_curPage = m_pageCount;
    }
    // Any other key only reloads the current page, clamped to the page count.
    m_curPage = mdlRptRules::ClampPage(m_curPage, m_pageCount);
    loadPage();
    // The row count is not passed here, unlike when the result is first opened.
    m_lblPageInfo->setText(mdlRptRules::PageLabel(m_curPage, m_pageCount, std::nullopt));
}

void frmReport::loadChart()
{
    if (!m_rsRpt)
        return;
    // A result over the limit keeps the old chart, and the user is told both counts.
    if (m_rsRpt->RecordCount() > kRptChartMaxRows) {
        lw::MsgBox(QStringLiteral("结果有 %1 行，超过图表能显示的 %2 行，图表保持不变")
                       .arg(m_rsRpt->RecordCount())
                       .arg(kRptChartMaxRows),
                   lw::vbExclamation);
        return;
    }
    // Without Name and SumCount columns the chart is left as it was and the cause is only logged.
    if (!m_rsRpt->HasField(QStringLiteral("Name")) || !m_rsRpt->HasField(QStringLiteral("SumCount"))) {
        mdlFile::SaveErrorLog(objectName(), QStringLiteral("LoadCharToGrid"), m_anlyName,
                              QStringLiteral("the result has no Name and SumCount columns"));
        return;
    }
    auto *series = new QPieSeries();
    int i = 0;
    for (m_rsRpt->MoveFirst(); !m_rsRpt->IsEOF(); m_rsRpt->MoveNext()) {
        ++i;
        const QVariant v = m_rsRpt->Fields(QStringLiteral("SumCount")).Value();
        // A null SumCount becomes a zero slice, so every row keeps its number in the labels.
        const double value = v.isNull() ? 0.0 : v.toDouble();
        const QString name = m_rsRpt->Fields(QStringLiteral("Name")).Text();
        // Each label reads number, name and value, for example 1. East[30].
        QPieSlice *slice = series->append(QStringLiteral("%1. %2[%3]").arg(i).arg(name).arg(value), value);
        slice->setProperty("rptName", name);
    }
    // The percentage is added afterwards, because it needs the series total. Values 30 and 10 give
    // a sum of 40, so 75.00% and 25.00%. A sum of 0 shows 0.00% everywhere.
    const double sum = series->sum();
    for (QPieSlice *slice : series->slices()) {
        const double pct = sum > 0 ? slice->value() * 100.0 / sum : 0.0;
        slice->setLabel(slice->label() + QStringLiteral("  ") + QString::number(pct, 'f', 2) + QStringLiteral("%"));
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelOutside);
    }
    // The cursor is rewound so the grid and later readers start at the first row.
    m_rsRpt->MoveFirst();
    auto *chart = new QChart();
    chart->addSeries(series);
    chart->setTitle(m_anlyName);
    chart->legend()->setVisible(true);
    chart->legend()->setAlignment(Qt::AlignRight);
    // setChart releases the view's ownership of the previous chart, so the old chart is deleted
    // after the swap.
    QChart *old = m_chartView->chart();
    m_chartView->setChart(chart);
    delete old;
}

QString frmReport::ExportTo(const QString &file)
{
    // Returns whatever ExportGridTo reports for the file.
    return mdlIO::ExportGridTo(m_grid, file);
}

void frmReport::exportFromToolBar()
{
    // A report without a name is exported under 报表.
    mdlIO::ProcExport(this, m_grid, m_anlyName.isEmpty() ? QStringLiteral("报表") : m_anlyName);
}
