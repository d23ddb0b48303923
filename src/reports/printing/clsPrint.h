#pragma once
// clsPrint: the printers of the machine and the program's own current printer. The system's default
// printer is only read, never changed: "making a printer the default" sets the printer that the next
// print jobs of this program use (its print target), so each job goes to the printer chosen for it.
//
// Role: one shared instance (Instance()); GetDftPrintName reads the system default (and makes it the
//       current printer), SetPrinterAsDefault chooses the current printer, LoadCmbPrint /
//       GetCmbListString / ParseComboxEx list the installed printers for the settings dialog.
//       CurrentTarget() is the target of the next job. Tests replace the printer source.
// Threading: UI thread. Errors: nothing throws; SetPrinterAsDefault returns false for an unknown or
//       empty printer name and changes nothing.
#include "platform/print/PrintTarget.h"

#include <QString>
#include <QStringList>

#include <functional>

class QComboBox;

class clsPrint {
public:
    static clsPrint &Instance();

    QString GetDftPrintName();
    bool SetPrinterAsDefault(const QString &printerName);
    void LoadCmbPrint(QComboBox *cmbBox);
    QString GetCmbListString();
    void ParseComboxEx(QComboBox *cmbBox, const QString &buffer);
    // Splits "driver,port,..." into its first two fields (both empty when there is no comma).
    static void GetDriverAndPort(const QString &buffer, QString &driver, QString &port);

    QString CurrentPrinter() const { return mstrCurPrinter; }
    QString StartPrinter() const { return mstrStartPrinter; }
    // The target of the next print job: the current printer (empty: the system's default), or the PDF
    // file set as the program's print target.
    lwprint::PrintTarget CurrentTarget() const;
    void SetCurrentTarget(const lwprint::PrintTarget &target);

    // Where the printers come from (tests); empty functions restore the machine's printers.
    void SetPrinterSource(std::function<QStringList()> printers, std::function<QString()> defaultPrinter);
    void ResetForTests();

private:
    clsPrint() = default;
    QStringList printers() const;
    QString systemDefault() const;

    QString mstrCurPrinter;
    QString mstrStartPrinter;
    QString m_pdfTarget;
    std::function<QStringList()> m_printers;
    std::function<QString()> m_default;
};
