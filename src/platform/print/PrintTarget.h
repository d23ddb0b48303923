#pragma once
// Where a print job goes, chosen per job: a printer by name (empty: the system's default printer) or a
// PDF file. The system's default printer is never changed. Also the real print and page-setup dialogs,
// which installPrintDialogs hands to the dialog hub.
//
// Threading: UI thread. Errors: nothing throws; printTo returns false with the reason in
//       control.outputError() (no printer at all, a printer that went away, an unwritable PDF path).
#include "platform/print/ReportControl.h"

#include <QString>
#include <QStringList>

namespace lwprint {

struct PrintTarget {
    QString printerName;   // empty: the default printer
    QString pdfPath;       // not empty: write this PDF file instead
    int copies = 1;
    int fromPage = 0, toPage = 0;
    bool operator==(const PrintTarget &) const = default;
};

// The printers the system knows, and its default one (empty when there is none).
QStringList availablePrinters();
QString systemDefaultPrinter();

// Calculates the report when needed and sends it to the target.
bool printTo(ReportControl &control, const PrintTarget &target);

// Makes the dialog hub show QPrintDialog and QPageSetupDialog for its print requests.
void installPrintDialogs();

} // namespace lwprint
