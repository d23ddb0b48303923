/*
 * Keeps the program's current printer and an optional PDF target in one shared object, with the
 * printer list and system default read from lwprint or from functions that tests install.
 * GetDftPrintName resets the current printer to the system default, SetPrinterAsDefault and
 * SetCurrentTarget change it, and CurrentTarget packs the printer and PDF path into the target for
 * the next job.
 */
#include "reports/printing/clsPrint.h"

#include <QComboBox>

clsPrint &clsPrint::Instance()
{
    // A function-local static, built on the first call and shared from then on.
    static clsPrint instance;
    return instance;
}

QStringList clsPrint::printers() const
{
    return m_printers ? m_printers() : lwprint::availablePrinters();
}

QString clsPrint::systemDefault() const
{
    return m_default ? m_default() : lwprint::systemDefaultPrinter();
}

QString clsPrint::GetDftPrintName()
{
    const QString name = systemDefault();
    mstrStartPrinter = name;
    mstrCurPrinter = name;
    return name;
}

bool clsPrint::SetPrinterAsDefault(const QString &printerName)
{
    // Choosing the printer that is already current succeeds without checking the list and leaves
    // any PDF target in place.
    if (printerName == mstrCurPrinter && !printerName.isEmpty())
        return true;
    if (printerName.trimmed().isEmpty() || !printers().contains(printerName))
        return false;
    mstrCurPrinter = printerName;
    // Choosing a printer drops the PDF target so the next job goes to that printer.
    m_pdfTarget.clear();
    return true;
}

void clsPrint::GetDriverAndPort(const QString &buffer, QString &driver, QString &port)
{
    driver.clear();
    port.clear();
    const qsizetype p = buffer.indexOf(QLatin1Char(','));
    if (p < 0)
        return;
    driver = buffer.left(p);
    const qsizetype q = buffer.indexOf(QLatin1Char(','), p + 1);
    // Example: "drv,LPT1,x" gives "drv" and "LPT1", while "drv,LPT1" gives "drv" and an empty port
    // because no second comma ends the field.
    if (q >= 0)
        port = buffer.mid(p + 1, q - p - 1);
}

void clsPrint::LoadCmbPrint(QComboBox *cmbBox)
{
    const QStringList names = printers();
    // This resets the current printer to the system default, so the box then selects that printer.
    GetDftPrintName();
    ParseComboxEx(cmbBox, names.join(QChar(0)) + QChar(0));
}

QString clsPrint::GetCmbListString()
{
    // Each name followed by "|", and one more "|" for the end of the list.
    QString out;
    for (const QString &name : printers())
        out += name + QLatin1Char('|');
    // Names A and B give "A|B||"; with no printers the result is "|".
    return out + QLatin1Char('|');
}

void clsPrint::ParseComboxEx(QComboBox *cmbBox, const QString &buffer)
{
    if (!cmbBox)
        return;
    cmbBox->clear();
    for (const QString &item : buffer.split(QChar(0)))
        if (!item.trimmed().isEmpty())
            cmbBox->addItem(item);
    const int i = cmbBox->findText(mstrCurPrinter, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i >= 0)
        cmbBox->setCurrentIndex(i);
}

lwprint::PrintTarget clsPrint::CurrentTarget() const
{
    lwprint::PrintTarget t;
    t.printerName = mstrCurPrinter;
    t.pdfPath = m_pdfTarget;
    return t;
}

void clsPrint::SetCurrentTarget(const lwprint::PrintTarget &target)
{
    m_pdfTarget = target.pdfPath;
    // A PDF path wins and the printer name is ignored; an unknown printer name leaves the current
    // printer as it was.
    if (target.pdfPath.isEmpty() && !target.printerName.isEmpty())
        SetPrinterAsDefault(target.printerName);
}

void clsPrint::SetPrinterSource(std::function<QStringList()> printers, std::function<QString()> defaultPrinter)
{
    m_printers = std::move(printers);
    m_default = std::move(defaultPrinter);
}

void clsPrint::ResetForTests()
{
    mstrCurPrinter.clear();
    mstrStartPrinter.clear();
    m_pdfTarget.clear();
    m_printers = nullptr;
    m_default = nullptr;
}
