#pragma once
// ReportControl: the report engine as the printing windows use it — a template sheet (all the sheet
// operations of ReportSheet), the data bound to it, the parameters, and the computed, paginated result
// that previews, prints and PDF files are drawn from.
//
// Role: bindRecordset / bindMainSubRecordsets take snapshots of the caller's record sets (the sets are
//       never moved, padded or changed); calculateReport fills and paginates (a main/sub template is
//       padded to a multiple of the records per page in cell (1,2)); printReport / exportPdf draw every
//       page through the shared painter. A non-visual object: the bill editor and the bill finder keep
//       one of their own.
// Threading: UI thread. Errors: nothing throws; the output calls return false with lastError().
#include "platform/print/ReportLayout.h"
#include "platform/print/ReportSheet.h"

#include <QHash>

#include <memory>

class QPainter;
class QPrinter;
class Recordset;

namespace lwprint {

class ReportControl : public ReportSheet {
public:
    ReportControl() = default;

    void bindRecordset(Recordset *detail);
    void bindMainSubRecordsets(Recordset *main, Recordset *detail);
    void bindTables(std::shared_ptr<const BoundTable> main, std::shared_ptr<const BoundTable> detail);
    void clearBinding();
    std::shared_ptr<const BoundTable> boundMain() const { return m_main; }
    std::shared_ptr<const BoundTable> boundDetail() const { return m_detail; }

    void setParameters(const QHash<QString, QString> &parameters) { m_parameters = parameters; }
    const QHash<QString, QString> &parameters() const { return m_parameters; }

    // Fills and paginates the current sheet with the bound data.
    void calculateReport();
    bool isCalculated() const { return m_calculated; }
    const FilledReport &result() const { return m_result; }
    const PageLayout &layout() const { return m_layout; }
    int pageCount() const { return int(m_layout.pages.size()); }

    void paintPage(QPainter &painter, int page, double dpiX, double dpiY) const;
    bool printReport(QPrinter &printer, int fromPage = 0, int toPage = 0);
    bool exportPdf(const QString &path);
    bool exportExcelFile(const QString &path);
    QString outputError() const { return m_outputError; }
    void setOutputError(const QString &error) { m_outputError = error; }

private:
    std::shared_ptr<const BoundTable> m_main, m_detail;
    QHash<QString, QString> m_parameters;
    FilledReport m_result;
    PageLayout m_layout;
    bool m_calculated = false;
    QString m_outputError;
};

} // namespace lwprint
