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
    Parms out;
    if (!gDbAdo)
        return out;
    std::shared_ptr<Recordset> rs = gDbAdo->OpenRs(QStringLiteral("Select Code, Cont From Sys_Info"));
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("SysInfoParms"), QString(), gDbAdo->GetLastError());
        return out;
    }
    try {
        while (!rs->IsEOF()) {
            out.insert(QStringLiteral("l_") + rs->Text(QStringLiteral("Code")).toLower(), rs->Text(QStringLiteral("Cont")));
            rs->MoveNext();
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("SysInfoParms"), QString(), QString::fromUtf8(e.what()));
    }
    return out;
}

void ShowPrintJob(const PrintJob &job)
{
    frmPreview &f = frmPreview::Shared();
    f.Init(job.view, job.templatePath, QString(), job.main, job.detail);
    if (job.directToPrint)
        f.SetDirectToPrint(job.directToPrint);
    if (!job.excelFile.isEmpty())
        f.SetExportExcel(1, job.excelFile);
    f.SetParms(job.parms ? job.parms : std::make_shared<Parms>(), job.title, job.grid);
    f.Show(job.modal);
}

} // namespace mdlRpt
