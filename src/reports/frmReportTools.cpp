// The report window's tool bar: running with the navigation check, the date presets, the reminder lead days,
// the start of the business day, and the print of the chart.
#include "reports/frmReport.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlReg.h"
#include "core/mdlSession.h"
#include "core/mdlSettings.h"
#include "core/mdlSystemDates.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/KeyedTree.h"
#include "reports/mdlRpt.h"

#include <QChart>
#include <QChartView>
#include <QDateTimeEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTabWidget>

// Returns false and warns only when the tree's current node has children, that is, a group is
// selected rather than a report. With onlyWhenTreeShown set and the navigation hidden it passes
// without looking at the tree. No current node also passes.
bool frmReport::reportNodeChosen(bool onlyWhenTreeShown) const
{
    if (onlyWhenTreeShown && !m_showNav)
        return true;
    const QTreeWidgetItem *node = m_tree->currentItem();
    if (node && node->childCount() > 0) {
        lw::MsgBox(QStringLiteral("请选择 要查询的报表！"), lw::vbExclamation);
        return false;
    }
    return true;
}

void frmReport::runFromToolBar()
{
    // From the tool bar the node check runs only while the navigation tree is shown.
    if (reportNodeChosen(true))
        LoadRsToGrid();
}

bool frmReport::ApplyPreset(const QString &key)
{
    // The preset is computed from today and the business day start, which SetDayTimeStartText
    // keeps in HH:mm:ss form.
    const QTime t = QTime::fromString(m_dayTimeStart, QStringLiteral("HH:mm:ss"));
    const std::optional<mdlSystem::PeriodRange> range = mdlSystem::DayPresetRange(key, QDate::currentDate(), t);
    // With no range for the key, the key is logged under the tool bar menu's handler name and
    // nothing is loaded.
    if (!range) {
        mdlFile::SaveErrorLog(objectName(), QStringLiteral("tbrTop_ButtonMenuClick"), key,
                              QStringLiteral("no date preset for this key or day start"));
        return false;
    }
    // Frames with date pickers take the range; the year and period frames keep theirs.
    if (mdlRptRules::FrameHasDates(m_sqlConType)) {
        m_dtpStart->setDateTime(range->start);
        m_dtpEnd->setDateTime(range->end);
    }
    // The node check comes after the pickers were set, so a refused run still leaves the new dates
    // in them. Passing false makes the check run even when the tree is hidden.
    if (!reportNodeChosen(false))
        return false;
    return LoadRsToGrid();
}

bool frmReport::SetTipDaysText(const QString &text)
{
    bool ok = false;
    // The text is trimmed first, so " 30 " gives 30. Anything not a whole number, or outside
    // 0..36500, is refused with no change.
    const int days = text.trimmed().toInt(&ok);
    if (!ok || days < 0 || days > 36500) {
        lw::MsgBox(QStringLiteral("提前提醒天数必须是 0 到 36500 之间的整数"), lw::vbExclamation);
        return false;
    }
    // m_tipDays changes before the save, so a failed update returns false but keeps the new value
    // in memory.
    m_tipDays = days;
    // The value is stored only when the system database is open and the analysis has a positive
    // id; otherwise the call returns true with nothing written. The table name is joined into the
    // text, while both values go in as bound parameters.
    if (gDbSys && m_anlyId > 0
        && !gDbSys->ExecParams(QStringLiteral("Update ") + m_tablName + QStringLiteral(" Set TipDays=? Where ID=?"),
                               {days, m_anlyId})) {
        mdlFile::SaveErrorLog(objectName(), QStringLiteral("tbrTop_ButtonMenuClick"), QString::number(m_anlyId),
                              gDbSys->GetLastError());
        lw::MsgBox(QStringLiteral("提前提醒天数没有保存：") + gDbSys->GetLastError(), lw::vbExclamation);
        return false;
    }
    return true;
}

bool frmReport::SetDayTimeStartText(const QString &text)
{
    const QString t = text.trimmed();
    static const QRegularExpression form(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$"));
    // The pattern fixes the two-digit shape, and the QTime test then refuses shaped but impossible
    // values such as "25:61:00".
    if (!form.match(t).hasMatch() || !QTime::fromString(t, QStringLiteral("HH:mm:ss")).isValid()) {
        lw::MsgBox(QStringLiteral("输入的不是有效的时间格式，请重新输入！"), lw::vbExclamation);
        return false;
    }
    // The value is kept in memory for ApplyPreset and in the registry under DayTimeStart.
    m_dayTimeStart = t;
    mdlReg::SetRegSetting(QStringLiteral("DayTimeStart"), t);
    return true;
}

// Returns an empty string on success, else the message for the caller to show. Without a printer
// argument the default printer is used, owned by `own` until return.
QString frmReport::PrintChart(QPrinter *printer)
{
    if (!m_chartView->chart() || m_chartView->chart()->series().isEmpty())
        return QStringLiteral("没有可打印的图表，请先查询有图表的报表");
    std::unique_ptr<QPrinter> own;
    if (!printer) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return QStringLiteral("没有安装打印机，无法打印图表");
        own = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
        printer = own.get();
    }
    printer->setDocName(m_anlyName);
    // The chart as it is seen, drawn at the page's origin and scaled to fit the page.
    const QPixmap picture = m_chartView->grab();
    QPainter painter;
    if (!painter.begin(printer))
        return QStringLiteral("打印机无法开始打印");
    const QRect page = painter.viewport();
    QSize size = picture.size();
    // Example: an 800x600 grab on a 4800x6800 page scales to 4800x3600. The viewport takes that
    // size at the page origin, and the window is the pixmap's rect, so pixmap coordinates fill it
    // without distortion.
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(picture.rect());
    painter.drawPixmap(0, 0, picture);
    painter.end();
    return QString();
}

void frmReport::PrintChartFromMenu()
{
    const QString why = PrintChart();
    if (!why.isEmpty())
        lw::MsgBox(why, lw::vbExclamation);
}

int frmReport::InitUserOperFromMenu()
{
    // The start picker gives the default year and month.
    int year = m_dtpStart->date().year();
    int month = m_dtpStart->date().month();
    // For condition types 1, 5 and 6 the year comes from the year box instead. Type 1 takes the
    // chosen period as the month.
    if (m_sqlConType == 1 || m_sqlConType == 5 || m_sqlConType == 6) {
        const std::optional<int> y = mdlRptRules::ParseYear(m_txtYear->text());
        if (!y) {
            lw::MsgBox(QStringLiteral("年份【%1】必须是 1 到 9999 之间的整数").arg(m_txtYear->text()), lw::vbExclamation);
            return -1;
        }
        year = *y;
        month = m_sqlConType == 1 ? conditionInput().period : 0;
    }
    if (month < 1) {
        lw::MsgBox(QStringLiteral("请先选择要初始化的月份"), lw::vbExclamation);
        return -1;
    }
    // Returns the rows added, and reloads the grid so they appear; -1 follows every message.
    const int added = mdlRpt::InitUserOper(year, month);
    if (added < 0) {
        lw::MsgBox(QStringLiteral("初始化未上线用户次数失败，详见错误日志"), lw::vbExclamation);
        return -1;
    }
    LoadRsToGrid();
    return added;
}

QString frmReport::TemplatePath(QString *why) const
{
    const QTreeWidgetItem *node = m_tree->currentItem();
    // With no current node, the node keyed by the analysis id plus "K" is used.
    if (!node && m_anlyId > 0)
        node = m_tree->node(QStringLiteral("%1K").arg(m_anlyId));
    QList<mdlRptRules::RptNodeRef> chain;
    // The chain holds at most three levels, from the node upward. Each caption has its "[*]"
    // reminder mark removed, which MarkTipNodes may have appended, and each entry carries the
    // node's tag as an int.
    for (const QTreeWidgetItem *n = node; n && chain.size() < 3; n = n->parent())
        chain.append({n->text(0).remove(QStringLiteral("[*]")), lw::KeyedTree::nodeTag(n).toInt()});
    const std::optional<QString> group = mdlRptRules::TemplateGroup(chain, node && node->childCount() > 0);
    if (!group) {
        // `why` is optional; the empty return alone tells the caller that there is no template.
        if (why)
            *why = QStringLiteral("报表【%1】不在任何报表分组下，没有报表模板文件夹，无法打印").arg(m_anlyName);
        return QString();
    }
    return mdlRptRules::TemplatePath(gDftPathRpt, *group, m_rptFileName);
}

mdlRptRules::RptPrintInput frmReport::printInput() const
{
    mdlRptRules::RptPrintInput in;
    for (auto it = m_printValues.cbegin(); it != m_printValues.cend(); ++it)
        in.printValues.append({it.key(), it.value()});
    in.conType = m_sqlConType;
    in.start = m_dtpStart->dateTime();
    in.end = m_dtpEnd->dateTime();
    in.userName = gCurUserName;
    in.filters = conditionInput().filters;
    // Sys_Info is read again on each call. If the database is absent or the open fails, sysInfo
    // stays empty without a message.
    if (gDbAdo) {
        if (const auto rs = gDbAdo->OpenRs(QStringLiteral("Select Code, Cont From Sys_Info"), 2, 3, 3, 300)) {
            for (; !rs->IsEOF(); rs->MoveNext())
                in.sysInfo.append({rs->Fields(0).Text(), rs->Fields(1).Text()});
        }
    }
    return in;
}

QString frmReport::ProcPrintPreview(int kind)
{
    QString why;
    const QString path = TemplatePath(&why);
    if (path.isEmpty()) {
        lw::MsgBox(why, lw::vbExclamation);
        return why;
    }
    // The template file must exist even when the chart tab is shown, because this check comes
    // before the tab test.
    if (!QFileInfo(path).isFile()) {
        why = QStringLiteral("报表文件[%1]不存在，请选择相应的报表文件！").arg(QDir::toNativeSeparators(path));
        lw::MsgBox(why, lw::vbExclamation);
        return why;
    }
    // Tab index 1 prints the chart picture instead of opening the template preview.
    if (m_tabs->currentIndex() == 1) {
        why = PrintChart();
        if (!why.isEmpty())
            lw::MsgBox(why, lw::vbExclamation);
        return why;
    }
    // A template may name any field of the result: one the window read only in part is opened whole.
    std::shared_ptr<Recordset> detail = m_rsRpt;
    // With a print statement set, the print opens that statement's whole result; otherwise it
    // reuses the record set the window already holds.
    if (!m_printSql.isEmpty() && gDbAdo) {
        detail = gDbAdo->OpenRs(m_printSql, 3, 1, 3, 600);
        if (!detail) {
            mdlFile::SaveErrorLog(objectName(), QStringLiteral("ProcPrintPreview"), m_printSql, gDbAdo->GetLastError());
            why = QStringLiteral("报表【%1】的数据未能读取，没有打印：%2").arg(m_anlyName, gDbAdo->LastError().userText());
            lw::MsgBox(why, lw::vbExclamation);
            return why;
        }
    }
    const mdlRptRules::RptPrintInput in = printInput();
    mdlRpt::PrintRequest request;
    request.kind = kind;
    request.templatePath = path;
    request.connection = gDbAdo ? gDbAdo->GetConnectString() : QString();
    request.result = detail;
    request.parms = mdlRptRules::PrintParms(in);
    request.title = m_anlyName;
    request.grid = m_grid;
    request.owner = this;
    std::optional<std::pair<QString, QString>> totals;
    const int amountCol = m_grid->colIndex(u"SumAmount");
    const int priceCol = m_grid->colIndex(u"SumP");
    // Totals come from the grid's last row, and only when it has rows below the fixed ones and
    // both SumAmount and SumP columns exist. Otherwise PrintHeader gets no totals.
    if (m_grid->rows() > m_grid->fixedRows() && amountCol >= 0 && priceCol >= 0)
        totals = std::make_pair(m_grid->textMatrix(m_grid->rows() - 1, amountCol), m_grid->textMatrix(m_grid->rows() - 1, priceCol));
    const mdlRptRules::RptPrintHeader header = mdlRptRules::PrintHeader(in, QDate::currentDate(), m_gridType, totals);
    request.header = {{QStringLiteral("BeginDate"), header.beginDate},
                      {QStringLiteral("EndDate"), header.endDate},
                      {QStringLiteral("BillMan"), header.billMan},
                      {QStringLiteral("TotalAmount"), header.totalAmount},
                      {QStringLiteral("TotalPrice"), header.totalPrice}};
    mdlRpt::OpenPreview(request);
    return QString();
}

