#include "reports/RegisterReports.h"

#include "core/Registry.h"
#include "platform/office/XlsxSheetWriter.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"
#include "reports/frmReport.h"
#include "reports/mdlRpt.h"

namespace mdlSystem {

namespace {

QString rptApply(frmReport *w, const lwcore::SetupCall &call)
{
    const QVariantList &a = call.args;
    if (call.member == QLatin1String("Init"))
        w->Init(a.value(0).toInt(), a.value(1).toString(), a.value(2).toString(), a.value(3).toBool());
    else if (call.member == QLatin1String("SetParm"))
        w->SetParm(a.value(0).toInt());
    else if (call.member == QLatin1String("SetRemindFlag"))
        w->SetRemindFlag();
    else if (call.member == QLatin1String("SetClickSql"))
        w->SetClickSql();
    else if (call.member == QLatin1String("SetCaption"))
        w->SetCaption(a.value(0).toString());
    else
        return call.member + QStringLiteral(": frmReport has no such member");
    return QString();
}

} // namespace

void registerReports()
{
    // The grids' workbook files: written through the office layer; reading waits for the data exchange.
    lw::ui::FlexGrid::setWorkbookCodec({[](const QString &file, const QList<QVariantList> &cells) {
                                            QString why;
                                            if (!lwoffice::WriteXlsxSheet(file, cells, &why))
                                                throw lw::ui::FlexIoError(why.toStdString());
                                        },
                                        nullptr});
    lwcore::Registry &r = lwcore::Registry::instance();
    r.addCommand(1077, [](const lwcore::CommandRequest &) {
        mdlRpt::ShowReport(-1, true);
        return true;
    });
    r.addCommand(1156, [](const lwcore::CommandRequest &) {
        mdlRpt::ShowRemindEx(QStringLiteral("TipList"));
        return true;
    });
    r.addTimerJob(QString::fromLatin1(lwcore::kTimerShowRemind), [] { mdlRpt::ShowRemind(); });
    r.addWindowOpener(QStringLiteral("frmReport"), [](const lwcore::WindowRequest &request) {
        frmReport *w = mdlRpt::SharedWindow();
        QString last;
        for (const lwcore::SetupCall &call : request.calls) {
            const QString why = rptApply(w, call);
            if (!why.isEmpty()) {
                last = why;
                if (request.stopOnFailure)
                    return last;
            }
        }
        mdlRpt::ShowLoaded(w);
        return last;
    });
    r.addWindowOpener(QStringLiteral("mdlRpt.ShowReport"), [](const lwcore::WindowRequest &request) {
        for (const lwcore::SetupCall &call : request.calls) {
            if (call.member == QLatin1String("ShowReport")) {
                mdlRpt::ShowReport(call.args.value(0).toInt(), call.args.value(1).toBool());
                return QString();
            }
        }
        mdlRpt::ShowReport(-1, true);
        return QString();
    });
}

} // namespace mdlSystem
