#include "reports/RegisterDepreciation.h"

#include "core/Registry.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlSystemProgress.h"
#include "fields/dialogs/dlgInputDate.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/BrowserCommands.h"
#include "records/frmDocument.h"
#include "reports/clsZJF.h"
#include "reports/frmReport.h"
#include "reports/mdlRpt.h"
#include "reports/mdlRptAssetAnalyses.h"
#include "reports/mdlRptDepreciation.h"
#include "reports/mdlRptPlans.h"
#include "reports/mdlRptSchema.h"
#include "reports/mdlRptStats.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QDate>

#include <stdexcept>

namespace {

// The role tree's right of the monthly depreciation run ("计提折旧"): operation 1 books a month.
constexpr int kDepreciationRight = 1154;
constexpr int kBookingCommand = 1206;

// Hands an analysis's result to the report window: its record set, and its grid filled (emptied when the
// result has no row).
void showAnalysis(mdlRpt::AnalysisArgs &a, const std::shared_ptr<Recordset> &rs, bool subtotal, bool total)
{
    if (a.result)
        *a.result = rs;
    if (!a.grid)
        return;
    if (rs->IsEOF()) {
        a.grid->setRows(a.grid->fixedRows());
        return;
    }
    if (mdlGridEx::LoadGridByRsSum(a.grid, rs, subtotal, total, true, 0, 0, 0).toBool() == false && !rs->IsEOF())
        throw std::runtime_error("报表数据未能载入表格，原因已记入错误日志");
}

int reminderDays(const mdlRpt::AnalysisArgs &a)
{
    return a.tipDays && *a.tipDays > 0 ? *a.tipDays : 30;
}

// A service due list of the first or second schedule.
mdlRpt::Analysis serviceDueList(int schedule)
{
    return [schedule](mdlRpt::AnalysisArgs &a) {
        const QString n = QString::number(schedule);
        showAnalysis(a,
                     mdlRpt::AnlyCrmWX(QStringLiteral("BYDate") + n, QStringLiteral("BYPeriod") + n,
                                       QDate::currentDate(), reminderDays(a)),
                     false, false);
    };
}

// The register of assets in and out of one kind, with the subtotal and total boxes of the report.
mdlRpt::Analysis assetRegister(const QString &kind)
{
    return [kind](mdlRpt::AnalysisArgs &a) {
        showAnalysis(a, mdlRpt::AnlyEquipIO(a.start, a.end, kind, a.fieldCond), a.subtotal, a.total);
    };
}

// Pop-up command "重新计算完好利用天数": the month rows of the chosen month for every asset without one.
void fillAvailabilityMonth(int year, int period, const QString &)
{
    if (period < 1 || period > 12) {
        lw::MsgBox(QStringLiteral("请先在条件中选择要计算的月份！"), lw::vbExclamation);
        return;
    }
    QString why;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const int added = mdlRpt::CalcEquipTJAllMonths(year, period, &why);
    QApplication::restoreOverrideCursor();
    if (added < 0) {
        lw::MsgBox(QStringLiteral("完好利用天数未能计算，数据保持不变：\r") + why, lw::vbExclamation);
        return;
    }
    mdlSystem::ShowStatusText(QStringLiteral("%1年%2月：新增%3项资产的完好利用天数").arg(year).arg(period).arg(added));
}

// A depreciation report of the report window: the period of its pickers, its conditions, the grouping
// fixed by the report and the "不显示报废资产" box.
mdlRpt::Analysis depreciationReport(int grouping)
{
    return [grouping](mdlRpt::AnalysisArgs &a) {
        // Per asset the result holds the card columns the window reads, not the card's hundred-odd columns.
        const auto rs = mdlRpt::AnlyEquipZJF(a.start, a.end, a.cond, grouping,
                                             a.options.value(QStringLiteral("HideBF")) == 1, nullptr, a.fields,
                                             &a.printSql);
        showAnalysis(a, rs, false, true);
    };
}

// The plan commands: the plans' states renewed, then the report window in run-on-click mode on the due
// report, its catalogue limited to the plan reports.
bool deprPlanCommand(const QString &table, int report)
{
    QString why;
    if (!mdlRpt::UpdateJHStateAll(table, &why))
        lw::MsgBox(QStringLiteral("计划状态未能更新：") + why, lw::vbExclamation);
    frmReport *w = mdlRpt::SharedWindow();
    w->Init(report, QStringLiteral("AnlyList"), QStringLiteral("38"), true);
    w->SetClickSql();
    mdlRpt::ShowLoaded(w);
    return true;
}

// "资产计提": asks the month to book (proposing the one after the last booked month), books it and the
// months before it the user chose to book first, and shows the current asset's tabs again.
bool bookDepreciation(const lwrecords::OpenerCall &call)
{
    // Booking a month is the right "计提折旧" (1154) of the role tree, whichever list's button starts it,
    // and the "执行" box of the command "资产计提" that opens the list: both boxes govern the booking.
    if (mdlSystem::IsNotValidOperMsg(kDepreciationRight, 1) || mdlSystem::IsNotValidOperMsg(kBookingCommand, 6))
        return false;
    auto *doc = static_cast<frmDocument *>(call.window);
    const auto ask = [doc](const QDate &proposal) -> std::optional<QDate> {
        lwfields::dlgInputDate dialog(doc ? doc->window() : nullptr);
        dialog.Init();
        dialog.SetCaption(QStringLiteral("资产计提：选择计提月份"));
        dialog.SetYearMonth(proposal.year(), proposal.month());
        dialog.exec();
        if (dialog.Modal != 1)
            return std::nullopt;
        const int year = int(lwconv::leadingLongOrZero(dialog.mlngYear));
        const int month = int(lwconv::leadingLongOrZero(dialog.mlngMonth));
        // A year the date type cannot hold gives an invalid date, which the command refuses with its message.
        return QDate(year, month, 1);
    };
    const QList<QDate> booked = mdlRpt::BookDepreciationAsked(ask, QDate::currentDate());
    if (!booked.isEmpty() && doc && doc->CurrentRecordId() > 0)
        doc->LoadProp(doc->state().mcurPropPage, doc->CurrentRecordId(), true);
    return true;
}

// 1154: the depreciation summary of the list's current asset, computed today.
bool showAssetSummary(const lwrecords::OpenerCall &call)
{
    auto *doc = static_cast<frmDocument *>(call.window);
    const int id = doc ? doc->CurrentRecordId() : 0;
    if (id <= 0 || !gDbAdo) {
        lw::MsgBox(QStringLiteral("请先选定一项资产！"), lw::vbExclamation);
        return false;
    }
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From EquipMent Where ID=?"), {id});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("ShowZJInfo"), QString::number(id),
                              gDbAdo->GetLastError());
        lw::MsgBox(QStringLiteral("资产信息未能读取：") + gDbAdo->GetLastError(), lw::vbExclamation);
        return false;
    }
    if (rs->IsEOF()) {
        lw::MsgBox(QStringLiteral("选定的记录不是资产卡片，没有折旧信息！"), lw::vbExclamation);
        return false;
    }
    clsZJF z;
    z.CalcDate = lwconv::dateText(QDateTime::currentDateTime());
    QString why;
    z.Serial(true, *rs, &why);
    QString text = z.GetMsg();
    if (!why.isEmpty())
        text += QStringLiteral("\r(未能计算：") + why + QLatin1Char(')');
    lw::MsgBox(text, lw::vbInformation, QStringLiteral("资产信息"));
    return true;
}

} // namespace

namespace mdlSystem {

void registerDepreciation()
{
    mdlRpt::RegisterAnalysis(5026, depreciationReport(0));
    mdlRpt::RegisterAnalysis(5035, depreciationReport(1));
    mdlRpt::RegisterAnalysis(5074, depreciationReport(2));
    mdlRpt::RegisterAnalysis(5029, [](mdlRpt::AnalysisArgs &a) {
        showAnalysis(a, mdlRpt::AnlyEquipWX(QDate::currentDate(), reminderDays(a)), false, false);
    });
    mdlRpt::RegisterAnalysis(2073, serviceDueList(1));
    mdlRpt::RegisterAnalysis(2074, serviceDueList(2));
    mdlRpt::RegisterAnalysis(5117, assetRegister(QStringLiteral("固定资产")));
    mdlRpt::RegisterAnalysis(6097, assetRegister(QStringLiteral("库存物资")));
    mdlRpt::RegisterAnalysis(6122, [](mdlRpt::AnalysisArgs &a) {
        showAnalysis(a, mdlRpt::AnlySBFYTJ(a.start, a.end, a.fieldCond), false, true);
    });
    mdlRpt::SetCalcEquipTJAllOpener(fillAvailabilityMonth);
    lwcore::Registry &r = lwcore::Registry::instance();
    // A set made by an earlier build gets the asset tables' present form when it is opened.
    r.addLoad(lwcore::LoadWhen::AccountOpen, QStringLiteral("AssetSchema"),
              [] { return gDbAdo && mdlRpt::UpgradeAssetSchema(*gDbAdo) >= 0; });
    r.addCommand(1203,
                 [](const lwcore::CommandRequest &) { return deprPlanCommand(QStringLiteral("Equip_WXJH"), 6032); });
    r.addCommand(1204,
                 [](const lwcore::CommandRequest &) { return deprPlanCommand(QStringLiteral("Equip_JYJH"), 6036); });
    lwrecords::SetBrowserOpener(QStringLiteral("mdlRpt.CalcEquipZJ"), bookDepreciation);
    lwrecords::SetBrowserOpener(QStringLiteral("clsZJF"), showAssetSummary);
}

} // namespace mdlSystem
