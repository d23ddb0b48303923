/*
 * Holds the bound data and the computed report of a sheet. Each binding method replaces the data
 * and marks the result as stale. calculateReport fills and paginates it. Each output method
 * calculates first when the result is stale, clears the last error and hands the result and layout
 * to the matching free function, which writes a new error on failure.
 */
#include "platform/print/ReportControl.h"

#include "platform/db/Recordset.h"
#include "platform/print/ReportExcel.h"
#include "platform/print/ReportPainter.h"

namespace lwprint {

// A single-table binding drops any main table; a null detail leaves no data bound at all.
void ReportControl::bindRecordset(Recordset *detail)
{
    m_main.reset();
    m_detail = detail ? snapshotRecordset(*detail) : nullptr;
    m_calculated = false;
}

void ReportControl::bindMainSubRecordsets(Recordset *main, Recordset *detail)
{
    m_main = main ? snapshotRecordset(*main) : nullptr;
    m_detail = detail ? snapshotRecordset(*detail) : nullptr;
    m_calculated = false;
}

// The shared tables are kept as given, not snapshotted.
void ReportControl::bindTables(std::shared_ptr<const BoundTable> main, std::shared_ptr<const BoundTable> detail)
{
    m_main = std::move(main);
    m_detail = std::move(detail);
    m_calculated = false;
}

void ReportControl::clearBinding()
{
    m_main.reset();
    m_detail.reset();
    m_calculated = false;
}

// The parameters and the sheet are read only here; results drawn later use what was current at
// this call.
void ReportControl::calculateReport()
{
    FillOptions o;
    o.main = m_main;
    o.detail = m_detail;
    o.parameters = m_parameters;
    // A main/sub template fills whole pages: the records per page of cell (1,2) is the multiple.
    if (templateKind(*this) == TemplateKind::MainSub && m_main)
        o.padTo = std::max(0, int(getCellValue(1, 2)));
    m_result = fillReport(*this, o);
    m_layout = paginate(m_result);
    m_calculated = true;
}

void ReportControl::paintPage(QPainter &painter, int page, double dpiX, double dpiY) const
{
    paintReportPage(painter, m_result, m_layout, page, dpiX, dpiY);
}

// A result calculated earlier is reused as it stands.
bool ReportControl::printReport(QPrinter &printer, int fromPage, int toPage)
{
    if (!m_calculated)
        calculateReport();
    m_outputError.clear();
    return lwprint::printReport(m_result, m_layout, printer, &m_outputError, fromPage, toPage);
}

bool ReportControl::exportPdf(const QString &path)
{
    if (!m_calculated)
        calculateReport();
    m_outputError.clear();
    return lwprint::exportPdf(m_result, m_layout, path, &m_outputError);
}

bool ReportControl::exportExcelFile(const QString &path)
{
    if (!m_calculated)
        calculateReport();
    m_outputError.clear();
    return lwprint::exportExcelFile(m_result, m_layout, path, &m_outputError);
}

} // namespace lwprint
