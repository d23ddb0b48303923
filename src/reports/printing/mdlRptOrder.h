#pragma once
// Printing saved bills through their templates: the template list of a bill type for the bill
// windows' combo boxes, and the print of one bill or of a batch without preview.
//
// Role: LoadCmbDftRpt lists OrderDftRpt rows of a bill type (remembered choice per window, combo and
//       type) and selects the current template. OrderPrinter opens a template once for a whole batch;
//       each Print selects the header by code and bill type and the lines by bill code (values bound,
//       never joined into the SQL text), fills, prints to the job's target and says whether it worked.
//       PrintOrder is the one-bill form. The bill windows supply the bill's tables and parameters
//       (the bill-type helpers and the parameter builder of the bills subsystem).
// Threading: UI thread. Errors: nothing throws; a missing template, a bill that is not found, a failed
//       query or a printer that cannot print is returned as the reason and logged under "PrintOrder".
#include "platform/print/PrintTarget.h"
#include "reports/printing/mdlRpt.h"

#include <QList>
#include <QString>
#include <QStringList>

class QComboBox;
class Quarrydb11;
class clsOrder;

namespace mdlRpt {

void LoadCmbDftRpt(int orderType, const QString &currentTemplate, QComboBox *combo, const QString &formName);

struct OrderToPrint {
    int orderType = 0;
    QString code;
    QString headerTable;   // the bill type's header table
    QString lineTable;     // its line table (empty: a bill type without lines)
    Parms parms;
};

class OrderPrinter {
public:
    // Opens the template once; isReady() tells whether it could.
    OrderPrinter(const QString &templatePath, std::shared_ptr<Quarrydb11> db);
    bool isReady() const { return m_ready; }
    QString error() const { return m_error; }
    bool Print(const OrderToPrint &bill, const lwprint::PrintTarget &target, QString *error);
    // The control of the last print (the filled bill), for the callers that look at it.
    const lwprint::ReportControl &control() const { return m_control; }

private:
    lwprint::ReportSheet m_template;
    lwprint::ReportControl m_control;
    std::shared_ptr<Quarrydb11> m_db;
    bool m_ready = false;
    QString m_error;
};

bool PrintOrder(const OrderToPrint &bill, const QString &templatePath, const lwprint::PrintTarget &target,
                QString *error);

// A saved bill: its tables from its type, its parameters from the bill (supplier, customer, company).
OrderToPrint OrderToPrintOf(const clsOrder &order);
bool PrintOrder(const clsOrder &order, const QString &templatePath, const lwprint::PrintTarget &target, QString *error);

// A batch of bills printed each on its own, through one opened template, with the progress display on
// ("开始套打"). A PDF target gets one file per bill, named by the target's name and the bill's code. When
// any bill failed, one message names each of them with its reason; the others are printed all the same.
struct BatchPrintResult {
    int printed = 0;
    QStringList failed;   // "<code>：<reason>", in the order of the batch
};
BatchPrintResult PrintOrderBatch(const QList<OrderToPrint> &bills, const QString &templatePath,
                                 const lwprint::PrintTarget &target, std::shared_ptr<Quarrydb11> db);
// The bill finder's print of each selected bill: the saved bills of one type by code (header values and
// parameters from each bill), on the account set.
BatchPrintResult PrintOrderEach(int orderType, const QStringList &codes, const QString &templatePath,
                                const lwprint::PrintTarget &target);
// The PDF file of one bill of a batch whose target is `pdfPath`.
QString BatchPdfPath(const QString &pdfPath, const QString &code);

} // namespace mdlRpt
