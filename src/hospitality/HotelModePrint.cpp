// The consumption window's print: the bill's tickets through the ticket procedure (HotelTickets.h), with the
// header record set and the report parameters the bill print data gives for a consumption bill.
#include "hospitality/HotelMode.h"

#include "bills/clsOrder.h"
#include "bills/editor/dlgOrder.h"
#include "bills/mdlJxcPrint.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlFilePaths.h"
#include "core/mdlSettings.h"
#include "hospitality/HotelTickets.h"
#include "platform/db/Quarrydb11.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <QDir>

namespace mdlHotel {

bool HotelOrderMode::PrintConsumption()
{
    const mdlBillEditor::BillType &type = m_form.Type();
    const int id = msgId();
    HotelTicketJob job;
    job.billCode = mHotel.BillCode;
    const QString folder = gDftPathRpt.isEmpty() ? QDir(mdlFile::AppPath()).filePath(QStringLiteral("Report")) : gDftPathRpt;
    job.templatePath = HotelTicketTemplate(folder, type.ParentPath, type.RptFileName);

    mdlJxc::PrintRoom room;
    room.Code = mHotel.Code;
    room.BillCode = mHotel.BillCode;
    room.FlagF = mlngFlagF;
    room.BeginDate = mHotel.BeginDate;
    room.GZMoney = mHotel.GZMoney;
    room.YJMoney = mHotel.YJMoney;
    room.BKZFMoney = mHotel.BKZFMoney;
    room.DJQMoney = mHotel.DJQMoney;
    room.TotalSumHK = mHotel.TotalSumHK;
    room.TotalPrice = mHotel.TotalPrice;
    room.YHMoney = mHotel.YHMoney();
    room.SSMoney = mHotel.SSMoney();
    room.ZLMoney = mHotel.ZLMoney;
    room.ChildCodeList = mHotel.Code;
    mdlJxc::PrintContext ctx;
    ctx.msgId = id;
    ctx.saved = true;
    ctx.consumption = true;
    ctx.room = &room;
    if (m_grdLeft) {
        const int col = m_grdLeft->colIndex(u"BillCode");
        for (int r = m_grdLeft->fixedRows(); col >= 0 && r < m_grdLeft->rows(); ++r)
            ctx.leftBillCodes << m_grdLeft->textMatrix(r, col);
    }
    const lw::ui::FlexGrid &page = *m_form.grdPage();
    if (const int col = page.colIndex(u"Code"); col >= 0)
        for (int r = page.fixedRows(); r < page.rows(); ++r)
            ctx.pageCodes << page.textMatrix(r, col);
    clsOrder order;
    order.Code = mHotel.BillCode;
    job.header = mdlJxc::OpenPrintHeader(ctx, order, mstrTableName, type.OrderType);
    mdlJxc::BuildRptParm(job.parms, order, type.OrderType, type.TablePropName);

    HotelTicketTarget target;
    if (ticketTarget)
        target = ticketTarget;
    const bool printed = ProcPrintPreviewEx(
        *gDbAdo, id, job, [](int msg, int op) { return !mdlSystem::IsNotValidOperMsg(msg, op); },
        [](const QString &text) { lw::MsgBox(text, lw::vbExclamation); }, target);
    if (!printed)
        return false;
    // Every line of the bill counts as printed now.
    if (!gDbAdo->ExecParams(QStringLiteral("Update ") + type.TablePropName + QStringLiteral(" Set PrintFlag=1 Where BillCode=?"), {mHotel.BillCode})) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcPrintPreview"), mHotel.BillCode, gDbAdo->GetLastError());
        lw::MsgBox(QStringLiteral("消费小票已打印，但消费明细的打印标记没有保存：") + gDbAdo->GetLastError(), lw::vbExclamation);
    }
    return true;
}

}  // namespace mdlHotel
