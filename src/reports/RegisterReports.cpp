#include "reports/RegisterReports.h"

#include "core/Registry.h"
#include "reports/printing/frmPreview.h"

namespace mdlSystem {

void registerReports()
{
    lwcore::Registry &r = lwcore::Registry::instance();
    // The preview window for callers that name a template and say what to do with it; callers with
    // record sets or a grid use mdlRpt::ShowPrintJob.
    r.addWindowOpener(QStringLiteral("frmPreview"), [](const lwcore::WindowRequest &request) {
        frmPreview &f = frmPreview::Shared();
        for (const lwcore::SetupCall &call : request.calls) {
            const QVariantList &a = call.args;
            if (call.member == QLatin1String("Init"))
                f.Init(a.value(0).toInt(), a.value(1).toString(), a.value(2).toString(), nullptr, nullptr);
            else if (call.member == QLatin1String("SetDirectToPrint"))
                f.SetDirectToPrint(a.value(0).toInt());
            else if (call.member == QLatin1String("SetExportExcel"))
                f.SetExportExcel(a.value(0).toInt(), a.value(1).toString());
            else if (call.member == QLatin1String("SetParms"))
                f.SetParms(std::make_shared<RptParms>(), a.value(1).toString(), nullptr);
            else if (call.member == QLatin1String("AddParm"))
                f.AddParm(a.value(0).toString(), a.value(1).toString());
            else
                return QStringLiteral("frmPreview has no member %1").arg(call.member);
        }
        f.Show(request.modal);
        return QString();
    });
}

} // namespace mdlSystem
