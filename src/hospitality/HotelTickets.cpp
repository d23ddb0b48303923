/*
 * Prints the tickets of a consumption bill, one per printer named by the goods groups of its
 * lines. HotelTicketPrinters lists the distinct printers through the shared join kLinesOfGroups.
 * PrintHotelTickets checks and opens the template once. For each printer it then selects that
 * printer's lines, putting the group's name and printer in front of the columns from
 * ticketLineColumns, binds them to a fresh copy of the sheet and prints it, collecting failures
 * instead of stopping. ProcPrintPreviewEx puts the print-right check in front of this and passes
 * any message to warn.
 */
#include "hospitality/HotelTickets.h"

#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/print/ReportControl.h"
#include "platform/print/ReportLayout.h"

#include <QDir>
#include <QFileInfo>

namespace mdlHotel {

namespace {

// A line's group is the group of its goods item; groups without a ticket printer print no ticket.
const QString kLinesOfGroups = QStringLiteral(" From Hotel_XFMX X Inner Join Pub_CJB C On C.Code = X.CLCode "
                                              "Inner Join Pub_CJGroup G On G.ID = C.GroupID "
                                              "Where X.BillCode=? And G.DftPrint Is Not Null And G.DftPrint <> ''");

// The line columns of a ticket: every column of the lines but the group's own two, which come from the group.
QString ticketLineColumns(Quarrydb11 &db)
{
    // Where 1=0 returns no rows but still gives the table's field list, so the ticket columns
    // follow the table as it currently stands.
    auto rs = db.OpenRs(QStringLiteral("Select * From Hotel_XFMX Where 1=0"));
    // An empty result tells PrintHotelTickets that the column list could not be read; it then
    // reports db.GetLastError().
    if (!rs)
        return QString();
    QStringList cols;
    for (int i = 0; i < rs->FieldCount(); ++i) {
        const QString name = rs->Fields(i).Name();
        // The comparison ignores case. The per-printer query puts G.Name As GroupName and
        // G.DftPrint in front, so line columns of those names would give the ticket two columns of
        // each.
        if (name.compare(QLatin1String("GroupName"), Qt::CaseInsensitive) != 0
            && name.compare(QLatin1String("DftPrint"), Qt::CaseInsensitive) != 0)
            cols << QStringLiteral("X.") + name;
    }
    return cols.join(QStringLiteral(", "));
}

void logTicket(const QString &context, const QString &text)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcPrintPreviewEx"), context, text);
}

}  // namespace

QString HotelTicketTemplate(const QString &reportFolder, const QString &parentPath, const QString &rptFileName)
{
    // Backslashes become slashes first so that a stored Windows-style path still yields its base
    // name. completeBaseName keeps everything before the last dot: "rpt\Order.v2.rpt" gives
    // "Order.v2", and the result is <reportFolder>/<parentPath>/Order.v2.tab.
    QString base = QFileInfo(QString(rptFileName).replace(QLatin1Char('\\'), QLatin1Char('/'))).completeBaseName();
    return QDir(reportFolder).filePath(parentPath + QLatin1Char('/') + base + QStringLiteral(".tab"));
}

QStringList HotelTicketPrinters(Quarrydb11 &db, const QString &billCode, QString *why)
{
    QStringList out;
    // Grouping by DftPrint lists each printer once, however many lines it receives. The bill code
    // is bound as the only parameter of kLinesOfGroups.
    auto rs = db.OpenRsParams(QStringLiteral("Select G.DftPrint") + kLinesOfGroups + QStringLiteral(" Group By G.DftPrint Order By G.DftPrint"),
                              {billCode});
    // On a failed query *why is set and the list is empty. An empty list with *why untouched means
    // the bill has no line whose group names a ticket printer.
    if (!rs) {
        if (why)
            *why = db.GetLastError();
        return out;
    }
    for (; !rs->IsEOF(); rs->MoveNext())
        out << rs->Fields(0).Text();
    return out;
}

HotelTicketResult PrintHotelTickets(Quarrydb11 &db, const HotelTicketJob &job, const HotelTicketTarget &target)
{
    HotelTicketResult result;
    // The template is checked before anything else, so a missing file stops the run with nothing
    // printed and nothing logged.
    if (!QFileInfo::exists(job.templatePath)) {
        result.message = QStringLiteral("报表文件[") + job.templatePath + QStringLiteral("]不存在，请在样式设计中选择相应的报表文件！");
        return result;
    }
    lwprint::ReportSheet sheet;
    if (!sheet.openTemplateFile(job.templatePath)) {
        result.message = QStringLiteral("报表文件[") + job.templatePath + QStringLiteral("]不能打开：") + sheet.lastError();
        logTicket(job.templatePath, sheet.lastError());
        return result;
    }
    QString why;
    const QStringList printers = HotelTicketPrinters(db, job.billCode, &why);
    // Failure is judged by why, not by an empty list. A bill without ticket lines is not an error:
    // the loop prints nothing and the result is ok with no message.
    if (!why.isEmpty()) {
        logTicket(job.billCode, why);
        result.message = QStringLiteral("消费小票没有打印：") + why;
        return result;
    }
    const QString lineColumns = ticketLineColumns(db);
    if (lineColumns.isEmpty()) {
        logTicket(job.billCode, db.GetLastError());
        result.message = QStringLiteral("消费小票没有打印：") + db.GetLastError();
        return result;
    }
    // The header is snapshotted once and shared by every printer's ticket. Without a header record
    // set, an empty table takes its place.
    const auto header = job.header ? lwprint::snapshotRecordset(*job.header) : std::make_shared<lwprint::BoundTable>();
    QStringList failed;
    for (const QString &printer : printers) {
        auto lines = db.OpenRsParams(QStringLiteral("Select G.Name As GroupName, G.DftPrint, ") + lineColumns + kLinesOfGroups
                                         + QStringLiteral(" And G.DftPrint=? Order By X.ID"),
                                     {job.billCode, printer});
        if (!lines) {
            failed << printer + QStringLiteral("：") + db.GetLastError();
            logTicket(printer, db.GetLastError());
            continue;
        }
        // A new control per printer, assigned from the opened sheet, starts each ticket from the
        // template as read once above. Nothing calculated for one printer's ticket is left in the
        // next.
        lwprint::ReportControl control;
        static_cast<lwprint::ReportSheet &>(control) = sheet;
        const auto lineTable = lwprint::snapshotRecordset(*lines);
        // Cell (1, 1) of the template decides whether the header table is bound with the lines;
        // any value other than 1 binds the lines alone.
        if (int(control.getCellValue(1, 1)) == 1)
            control.bindTables(header, lineTable);
        else
            control.bindTables(nullptr, lineTable);
        mdlRpt::CalcRptUserValue(control, job.parms);
        control.calculateReport();
        lwprint::PrintTarget to;
        // Without a target callback the ticket goes to the printer of that name; a callback
        // decides the destination for each printer itself.
        if (target)
            to = target(printer);
        else
            to.printerName = printer;
        if (!lwprint::printTo(control, to)) {
            failed << printer + QStringLiteral("：") + control.outputError();
            logTicket(printer, control.outputError());
            continue;
        }
        result.printed << printer;
    }
    // ok is true only when no printer failed, which includes the case of no printers at all;
    // printed lists the successes in the order of printers.
    result.ok = failed.isEmpty();
    if (!failed.isEmpty())
        result.message = QStringLiteral("以下消费小票没有打印：\n") + failed.join(QLatin1Char('\n'));
    return result;
}

bool ProcPrintPreviewEx(Quarrydb11 &db, int msgId, const HotelTicketJob &job, const std::function<bool(int msgId, int op)> &mayOperate,
                        const std::function<void(const QString &text)> &warn, const HotelTicketTarget &target)
{
    // Operation 7 is the print right. A missing callback counts as refused, and then nothing is
    // printed and nothing is warned.
    if (!mayOperate || !mayOperate(msgId, 7))
        return false;
    const HotelTicketResult r = PrintHotelTickets(db, job, target);
    // A message is set only on failure, so warn runs only when something went wrong.
    if (!r.message.isEmpty() && warn)
        warn(r.message);
    return r.ok;
}

}  // namespace mdlHotel
