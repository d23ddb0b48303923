#pragma once
// mdlRpt: the printing procedures that other subsystems call — the parameter cells of a template, the
// system-information parameters, printing a report grid through its group's grid template, and the
// one entry point that opens the preview window for a print job.
//
// Threading: UI thread. Errors: nothing throws; failures are logged (mdlFile::SaveErrorLog) and the
//       procedures that the callers check return false.
#include "platform/print/ReportControl.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

class Quarrydb11;
class Recordset;
namespace lw::ui {
class FlexGrid;
}

namespace mdlRpt {

using Parms = QHash<QString, QString>;

// The template's parameter cells take their values when the control computes the report; the data
// filled in are never taken for parameter cells.
void CalcRptUserValue(lwprint::ReportControl &control, const Parms &parms);

// The company items of the account set for a print: "l_" + lower-cased Sys_Info.Code -> Cont, rows in
// the order they were entered; a code met again in any letter case keeps the first entry's text. Empty
// (and logged) when the table cannot be read.
Parms SysInfoParms();
// The same from a given account database (a window working on another connection).
Parms SysInfoParms(Quarrydb11 &db);
// The same rule on given (code, text) pairs, added to `parms` without replacing a key already there.
void AddCompanyParms(Parms &parms, const QList<QPair<QString, QString>> &codeAndText);

// What a window hands over to print: the template, the data, the parameters and what to do.
struct PrintJob {
    int view = 0;                               // 0 preview, 1 design
    QString templatePath;
    std::shared_ptr<Recordset> main, detail;    // either may be null
    std::shared_ptr<Parms> parms;
    QString title;
    lw::ui::FlexGrid *grid = nullptr;           // grid templates ("1000")
    int directToPrint = 0;                      // non-zero: print at once to the current printer, then close
    QString excelFile;                          // not empty: export to this workbook
    bool modal = false;
};

// Opens the shared preview window for the job (Init, SetDirectToPrint / SetExportExcel, SetParms, Show).
void ShowPrintJob(const PrintJob &job);

} // namespace mdlRpt
