/*
 * Registers the reports subsystem with the shared lwcore::Registry: the flex grids' workbook
 * writer, two commands, a reminder timer job, three named window openers, and the preview opener
 * that the report window uses for printing. The "frmReport" opener replays the request's setup
 * calls on the one shared report window through rptApply and then shows it. The "frmPreview"
 * opener does the same on the shared preview window. Each opener returns an empty string on
 * success, or a failure message. The print path turns a report's PrintRequest into a PrintJob
 * whose parameters are all text, with dates written as yyyy-MM-dd.
 */
#include "reports/RegisterReports.h"

#include "core/Registry.h"
#include "platform/office/XlsxSheetWriter.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"
#include "reports/frmReport.h"
#include "reports/mdlRpt.h"
#include "reports/printing/frmPreview.h"
#include "reports/printing/mdlRpt.h"

namespace mdlSystem {

namespace {

// Maps one setup call onto the report window by its member name. Missing arguments come through
// QVariantList::value() as defaults (0, empty string, false). Returns empty on success, or a
// message naming the unknown member.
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
    lw::ui::FlexGrid::setWorkbookCodec({.write =
                                            [](const QString &file, const QList<QVariantList> &cells) {
                                                QString why;
                                                // A write failure becomes a FlexIoError that carries
                                                // the office layer's reason, so the grid's caller
                                                // gets an exception rather than a silent failure.
                                                if (!lwoffice::WriteXlsxSheet(file, cells, &why))
                                                    throw lw::ui::FlexIoError(why.toStdString());
                                            },
                                        .writeSheet = nullptr,
                                        .read = nullptr});
    lwcore::Registry &r = lwcore::Registry::instance();
    // Command 1077 opens the report window with -1 and true. These are the same values the
    // "mdlRpt.ShowReport" opener falls back to when it receives no ShowReport call.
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
        // Calls are applied in order. With stopOnFailure, the first failure returns before the
        // window is shown. Otherwise failing calls are skipped, the window is still shown, and
        // only the last failure's message is returned.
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
        // Only the first ShowReport call counts: its id and flag are passed on and later calls are
        // ignored. Calls to other members are ignored without an error.
        for (const lwcore::SetupCall &call : request.calls) {
            if (call.member == QLatin1String("ShowReport")) {
                mdlRpt::ShowReport(call.args.value(0).toInt(), call.args.value(1).toBool());
                return QString();
            }
        }
        mdlRpt::ShowReport(-1, true);
        return QString();
    });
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
    // The report window's prints go to the preview window: the result as the detail, the parameters and
    // the header row's values as named parameters (a name already given keeps its value).
    mdlRpt::SetPreviewOpener([](const mdlRpt::PrintRequest &request) {
        mdlRpt::PrintJob job;
        job.view = request.kind;
        job.templatePath = request.templatePath;
        job.detail = request.result;
        job.parms = std::make_shared<mdlRpt::Parms>();
        // Request parameters go in first under their own keys. Header keys are lowercased and
        // added only when missing, so a header column "BeginDate" is dropped if "begindate" is
        // already present.
        for (const auto &[key, value] : request.parms)
            job.parms->insert(key, value.typeId() == QMetaType::QDate ? value.toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                                                      : value.toString());
        for (auto it = request.header.cbegin(); it != request.header.cend(); ++it) {
            const QString key = it.key().toLower();
            if (!job.parms->contains(key))
                job.parms->insert(key, it.value().typeId() == QMetaType::QDate
                                           ? it.value().toDate().toString(QStringLiteral("yyyy-MM-dd"))
                                           : it.value().toString());
        }
        job.title = request.title;
        job.grid = request.grid;
        mdlRpt::ShowPrintJob(job);
    });
}

} // namespace mdlSystem
