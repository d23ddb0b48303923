#pragma once
// Consumption tickets: before a consumption bill is printed, its lines are printed as tickets, one per printer.
// Every goods group names in DftPrint the printer that receives the lines of its goods (a kitchen, a bar); a line
// belongs to the group of its goods item. Each ticket goes to its printer through its own print job: the system's
// default printer is never changed, so an error cannot leave it changed either.
// Threading: UI thread. Errors: a missing template stops before anything prints (its message); a printer that
// does not exist or fails is named in the result's message and the other tickets are printed all the same;
// failures are logged ("dlgOrder", "ProcPrintPreviewEx").
#include "platform/print/PrintTarget.h"
#include "reports/printing/mdlRpt.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Quarrydb11;
class Recordset;

namespace mdlHotel {

// The ticket template of a bill type: <report folder>/<ParentPath>/<base name of RptFileName>.tab.
QString HotelTicketTemplate(const QString &reportFolder, const QString &parentPath, const QString &rptFileName);

struct HotelTicketJob {
    QString billCode;
    QString templatePath;
    // The bill's header record set, bound under the lines when the template's cell (1, 1) says 1.
    std::shared_ptr<Recordset> header;
    mdlRpt::Parms parms;
};

// Where the ticket of a printer goes: by default the printer of that name.
using HotelTicketTarget = std::function<lwprint::PrintTarget(const QString &printer)>;

struct HotelTicketResult {
    bool ok = false;          // every ticket printed
    QStringList printed;      // the printers that got their ticket, in print order
    QString message;          // what to show the user; empty when all went well
};

// The printers of the bill's lines (those their goods groups name), in name order.
QStringList HotelTicketPrinters(Quarrydb11 &db, const QString &billCode, QString *why);

// Prints the tickets of the bill: for each printer its lines (in the order they were stored, with their group's
// name as GroupName) through the template.
HotelTicketResult PrintHotelTickets(Quarrydb11 &db, const HotelTicketJob &job, const HotelTicketTarget &target = {});

// The bill editor's ticket print of a consumption bill of message `msgId`: the print right (operation 7, whose
// check shows its own message) first, then the tickets; what went wrong is shown through `warn`. False when a
// ticket was not printed.
bool ProcPrintPreviewEx(Quarrydb11 &db, int msgId, const HotelTicketJob &job, const std::function<bool(int msgId, int op)> &mayOperate,
                        const std::function<void(const QString &text)> &warn, const HotelTicketTarget &target = {});

}  // namespace mdlHotel
