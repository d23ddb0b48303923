/*
 * Holds the shared printing helpers: handing parameters to a report control, building the company
 * "l_" parameters from the Sys_Info table, and opening the shared preview window for a PrintJob.
 * SysInfoParms reads (Code, Cont) rows in ID order and passes them to AddCompanyParms, so reading
 * the table and the key rule stay apart. ShowPrintJob is the one path from a job to frmPreview,
 * and it calls Init before the other setters and Show last.
 */
#include "reports/printing/mdlRpt.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "reports/printing/frmPreview.h"

namespace mdlRpt {

void CalcRptUserValue(lwprint::ReportControl &control, const Parms &parms)
{
    control.setParameters(parms);
}

Parms SysInfoParms()
{
    // With no account database open there is nothing to read, so the result is an empty set and
    // nothing is logged.
    return gDbAdo ? SysInfoParms(*gDbAdo) : Parms();
}

Parms SysInfoParms(Quarrydb11 &db)
{
    Parms out;
    std::shared_ptr<Recordset> rs = db.OpenRs(QStringLiteral("Select Code, Cont From Sys_Info Order By ID"));
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("SysInfoParms"), QString(), db.GetLastError());
        return out;
    }
    QList<QPair<QString, QString>> items;
    try {
        for (; !rs->IsEOF(); rs->MoveNext())
            items.append({rs->Text(QStringLiteral("Code")), rs->Text(QStringLiteral("Cont"))});
    } catch (const std::exception &e) {
        // A half-read list would print some company items blank without a word: none, and logged.
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("SysInfoParms"), QString(), QString::fromUtf8(e.what()));
        return out;
    }
    AddCompanyParms(out, items);
    return out;
}

void AddCompanyParms(Parms &parms, const QList<QPair<QString, QString>> &codeAndText)
{
    for (const auto &item : codeAndText) {
        // The key is "l_" plus the lower-cased code, and an existing key is never overwritten. So
        // codes "Name" then "NAME" both map to "l_name", and only the first row's text is kept.
        const QString key = QStringLiteral("l_") + item.first.toLower();
        if (!parms.contains(key))
            parms.insert(key, item.second);
    }
}

void ShowPrintJob(const PrintJob &job)
{
    frmPreview &f = frmPreview::Shared();
    f.Init(job.view, job.templatePath, QString(), job.main, job.detail);
    if (job.directToPrint)
        f.SetDirectToPrint(job.directToPrint);
    if (!job.excelFile.isEmpty())
        f.SetExportExcel(1, job.excelFile);
    // A job without parameters still gets an empty set, so the preview never receives a null
    // pointer. The 1 passed to SetExportExcel above is used only when a workbook name is given.
    f.SetParms(job.parms ? job.parms : std::make_shared<Parms>(), job.title, job.grid);
    f.Show(job.modal);
}

} // namespace mdlRpt
