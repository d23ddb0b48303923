/*
 * Connects report output to Qt printing. printTo resolves a PrintTarget either to a PDF export or
 * to a QPrinter for a named or the default printer and hands it to the ReportControl.
 * availablePrinters and systemDefaultPrinter wrap QPrinterInfo but answer empty when no GUI
 * application runs. printTargetDialog shows QPrintDialog or QPageSetupDialog for a dialog request
 * and copies the chosen values back into the answer's print settings. installPrintDialogs
 * registers that function with the dialog hub.
 */
#include "platform/print/PrintTarget.h"

#include "platform/ui/DialogHub.h"

#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

namespace lwprint {

namespace {

// True for a QGuiApplication or a subclass; console and test runs answer false, and printer
// queries are skipped.
bool printTargetGui()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
}

// The answer starts from the request's settings, so every field the dialog does not touch comes
// back unchanged. result is vbOK exactly when accepted.
lw::DialogAnswer printTargetDialog(const lw::DialogRequest &request, QWidget *parent)
{
    lw::DialogAnswer a;
    const lw::PrintSettings &in = request.print;
    QPrinter printer(QPrinter::HighResolution);
    if (!in.printerName.isEmpty())
        printer.setPrinterName(in.printerName);
    if (request.kind == lw::DialogKind::Print) {
        // A count below 1 is raised to 1.
        printer.setCopyCount(std::max(1, in.copies));
        QPrintDialog dlg(&printer, parent);
        dlg.setWindowTitle(request.title);
        // A maxPage of 0 or less gives the range 1 to 1.
        dlg.setMinMax(1, std::max(1, in.maxPage));
        // fromPage 0 means no preset range; the printer keeps its own default range.
        if (in.fromPage > 0)
            printer.setFromTo(in.fromPage, in.toPage);
        dlg.setOption(QAbstractPrintDialog::PrintPageRange, true);
        a.accepted = dlg.exec() == QDialog::Accepted;
        // The chosen values are copied even when the dialog was cancelled; callers tell the cases
        // apart by accepted.
        a.print = in;
        a.print.printerName = printer.printerName();
        // Qt's dialog offers printing to a PDF file also where no printer is installed.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
            a.print.outputFile = printer.outputFileName();
        a.print.copies = printer.copyCount();
        // Both are 0 unless the user chose a page range.
        a.print.fromPage = printer.printRange() == QPrinter::PageRange ? printer.fromPage() : 0;
        a.print.toPage = printer.printRange() == QPrinter::PageRange ? printer.toPage() : 0;
    } else {
        // A negative paper gives A4; otherwise the number is taken as a QPageSize id, the same
        // encoding written back below. Orientation 1 is landscape, anything else portrait; margins
        // are in millimetres.
        QPageLayout layout(in.paper >= 0 ? QPageSize(QPageSize::PageSizeId(in.paper)) : QPageSize(QPageSize::A4),
                           in.orientation == 1 ? QPageLayout::Landscape : QPageLayout::Portrait,
                           QMarginsF(in.marginLeft, in.marginTop, in.marginRight, in.marginBottom),
                           QPageLayout::Millimeter);
        printer.setPageLayout(layout);
        QPageSetupDialog dlg(&printer, parent);
        dlg.setWindowTitle(request.title);
        a.accepted = dlg.exec() == QDialog::Accepted;
        const QPageLayout chosen = printer.pageLayout();
        a.print = in;
        // Stored as the QPageSize id, matching how paper is read above.
        a.print.paper = int(chosen.pageSize().id());
        a.print.orientation = chosen.orientation() == QPageLayout::Landscape ? 1 : 0;
        const QMarginsF m = chosen.margins(QPageLayout::Millimeter);
        a.print.marginLeft = m.left();
        a.print.marginTop = m.top();
        a.print.marginRight = m.right();
        a.print.marginBottom = m.bottom();
    }
    a.result = a.accepted ? lw::vbOK : lw::vbCancel;
    return a;
}

} // namespace

// Empty without a GUI application.
QStringList availablePrinters()
{
    return printTargetGui() ? QPrinterInfo::availablePrinterNames() : QStringList();
}

// Empty without a GUI application or when the system has no default printer.
QString systemDefaultPrinter()
{
    return printTargetGui() ? QPrinterInfo::defaultPrinterName() : QString();
}

// A PDF path wins over any printer name. An empty printerName means the system default.
bool printTo(ReportControl &control, const PrintTarget &target)
{
    if (!target.pdfPath.isEmpty())
        return control.exportPdf(target.pdfPath);
    const QString name = target.printerName.isEmpty() ? systemDefaultPrinter() : target.printerName;
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    // An empty name also gives a null info; the name is tested first to pick which error text is
    // stored.
    if (name.isEmpty() || info.isNull()) {
        control.setOutputError(name.isEmpty() ? QStringLiteral("没有可用的打印机，请先安装打印机或保存为PDF文件")
                                              : QStringLiteral("打印机【%1】不存在或已被删除").arg(name));
        return false;
    }
    QPrinter printer(info, QPrinter::HighResolution);
    printer.setCopyCount(std::max(1, target.copies));
    // The page range is passed through; ReportControl calculates the report first when needed.
    return control.printReport(printer, target.fromPage, target.toPage);
}

// Every later print or page-setup request to the hub goes through printTargetDialog.
void installPrintDialogs()
{
    lw::setPrintDialogHandler(printTargetDialog);
}

} // namespace lwprint
