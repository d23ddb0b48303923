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
#include "platform/db/Recordset.h"
#include "platform/print/ReportControl.h"
#include "platform/print/ReportLayout.h"
#include "platform/ui/DialogHub.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "users/mdlSystemPerm.h"

#include <QDir>
#include <QFileInfo>

namespace mdlHotel {

namespace modeprint {

// Print data shared by both print paths. fillSetup points ctx.room at this object's own room
// member, so a copy of a filled setup would still point at the original's room.
struct PrintSetup {
    mdlJxc::PrintRoom room;
    mdlJxc::PrintContext ctx;
    clsOrder order;
    QString templatePath;
};

}  // namespace modeprint

bool HotelOrderMode::PrintConsumption()
{
    // A checkout prints its statement; an opening or addition the tickets of its consumption.
    return msgId() == MsgCheckout ? printCheckout() : printTickets();
}

namespace modeprint {

// The print data of the bill as the window shows it: the object, the bill list beside and the lines' objects.
void fillSetup(modeprint::PrintSetup &p, const clsHotel &h, int flagF, int msg, const lw::ui::FlexGrid *left,
                      const lw::ui::FlexGrid &page, const mdlBillEditor::BillType &type)
{
    p.room.Code = h.Code;
    p.room.BillCode = h.BillCode;
    p.room.FlagF = flagF;
    p.room.BeginDate = h.BeginDate;
    p.room.GZMoney = h.GZMoney;
    p.room.YJMoney = h.YJMoney;
    p.room.BKZFMoney = h.BKZFMoney;
    p.room.DJQMoney = h.DJQMoney;
    p.room.TotalSumHK = h.TotalSumHK;
    p.room.TotalPrice = h.TotalPrice;
    p.room.YHMoney = h.YHMoney();
    p.room.SSMoney = h.SSMoney();
    p.room.ZLMoney = h.ZLMoney;
    // The child code list carries only the object's own code, not the codes of merged objects.
    p.room.ChildCodeList = h.Code;
    p.ctx.msgId = msg;
    p.ctx.saved = true;
    p.ctx.consumption = true;
    p.ctx.room = &p.room;
    // The side grid may be absent. When it has no BillCode column, col is -1 and the loop stops
    // before reading any row.
    if (left) {
        const int col = left->colIndex(u"BillCode");
        for (int r = left->fixedRows(); col >= 0 && r < left->rows(); ++r)
            p.ctx.leftBillCodes << left->textMatrix(r, col);
    }
    // Reading starts at fixedRows() so header rows are skipped. Every line row's Code is
    // collected, duplicates included.
    if (const int col = page.colIndex(u"Code"); col >= 0)
        for (int r = page.fixedRows(); r < page.rows(); ++r)
            p.ctx.pageCodes << page.textMatrix(r, col);
    p.order.Code = h.BillCode;
    // An empty report path setting falls back to the Report folder beside the application.
    const QString folder = gDftPathRpt.isEmpty() ? QDir(mdlFile::AppPath()).filePath(QStringLiteral("Report")) : gDftPathRpt;
    p.templatePath = HotelTicketTemplate(folder, type.ParentPath, type.RptFileName);
}

}  // namespace modeprint

bool HotelOrderMode::printTickets()
{
    const mdlBillEditor::BillType &type = m_form.Type();
    const int id = msgId();
    modeprint::PrintSetup p;
    modeprint::fillSetup(p, mHotel, mlngFlagF, id, m_grdLeft, *m_form.grdPage(), type);
    HotelTicketJob job;
    job.billCode = mHotel.BillCode;
    job.templatePath = p.templatePath;
    job.header = mdlJxc::OpenPrintHeader(p.ctx, p.order, mstrTableName, type.OrderType);
    mdlJxc::BuildRptParm(job.parms, p.order, type.OrderType, type.TablePropName);

    HotelTicketTarget target;
    // A target set on the mode replaces the default printer choice for the tickets.
    if (ticketTarget)
        target = ticketTarget;
    // The first lambda lets the ticket procedure check an operation right for this message id: a
    // pair passes unless IsNotValidOperMsg reports it invalid. The second shows the procedure's
    // messages as warnings.
    const bool printed = ProcPrintPreviewEx(
        *gDbAdo, id, job, [](int msg, int op) { return !mdlSystem::IsNotValidOperMsg(msg, op); },
        [](const QString &text) { lw::MsgBox(text, lw::vbExclamation); }, target);
    // When nothing was printed, the lines keep their PrintFlag.
    if (!printed)
        return false;
    // Every line of the bill counts as printed now.
    if (!gDbAdo->ExecParams(QStringLiteral("Update ") + type.TablePropName + QStringLiteral(" Set PrintFlag=1 Where BillCode=?"), {mHotel.BillCode})) {
        // The tickets are already out, so a failed flag update is logged and shown but still
        // returns true. The caller treats the print as done.
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcPrintPreview"), mHotel.BillCode, gDbAdo->GetLastError());
        lw::MsgBox(QStringLiteral("消费小票已打印，但消费明细的打印标记没有保存：") + gDbAdo->GetLastError(), lw::vbExclamation);
    }
    return true;
}

bool HotelOrderMode::printCheckout()
{
    const mdlBillEditor::BillType &type = m_form.Type();
    const int id = msgId();
    // Without right 7 for this message id, the statement is quietly not printed: there is no
    // message and no log.
    if (mdlSystem::IsNotValidOperMsg(id, 7))
        return false;
    modeprint::PrintSetup p;
    modeprint::fillSetup(p, mHotel, mlngFlagF, id, m_grdLeft, *m_form.grdPage(), type);
    const auto fail = [this](const QString &why) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcPrintPreview"), mHotel.BillCode, why);
        lw::MsgBox(QStringLiteral("结账单没有打印：") + why, lw::vbExclamation);
        return false;
    };
    lwprint::ReportSheet sheet;
    // Existence is checked first so the message names the missing template, rather than relying on
    // openTemplateFile's own error.
    if (!QFileInfo::exists(p.templatePath))
        return fail(QStringLiteral("报表文件[") + p.templatePath + QStringLiteral("]不存在"));
    if (!sheet.openTemplateFile(p.templatePath))
        return fail(sheet.lastError());
    const auto header = mdlJxc::OpenPrintHeader(p.ctx, p.order, mstrTableName, type.OrderType);
    const auto lines = mdlJxc::OpenPrintStatement(mdlJxc::GetPrintPropSql(p.ctx, p.order, type.OrderType, type.TablePropName, 0, 0, 0));
    // Either query failing ends the print with the database's last error, logged and shown.
    if (!header || !lines)
        return fail(gDbAdo->GetLastError());
    mdlRpt::Parms parms;
    mdlJxc::BuildRptParm(parms, p.order, type.OrderType, type.TablePropName);
    lwprint::ReportControl control;
    // Copies the opened template into the control through its ReportSheet base, so the control
    // calculates on that layout.
    static_cast<lwprint::ReportSheet &>(control) = sheet;
    control.bindTables(lwprint::snapshotRecordset(*header), lwprint::snapshotRecordset(*lines));
    mdlRpt::CalcRptUserValue(control, parms);
    control.calculateReport();
    // The mode's target function is asked with an empty name. Without one, the default target is
    // used.
    const lwprint::PrintTarget to = ticketTarget ? ticketTarget(QString()) : lwprint::PrintTarget{};
    if (lwprint::printTo(control, to))
        return true;
    const QString why = control.outputError();
    // The target was already a PDF file, so offering to save a PDF again would repeat the same
    // output. The error is reported instead.
    if (!to.pdfPath.isEmpty())
        return fail(why);
    // No printer (or the one named is gone): the guest's statement can still be kept as a PDF file, here,
    // before the window closes.
    mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("ProcPrintPreview"), mHotel.BillCode, why);
    if (lw::MsgBox(QStringLiteral("结账单没有打印：") + why + QChar(13) + QStringLiteral("要把结账单保存为PDF文件吗？"),
                   lw::vbYesNo | lw::vbQuestion)
        != lw::vbYes)
        return false;
    // Characters that file names cannot hold are replaced: "\/:*?"<>|" and control characters
    // below 32. For example, bill "B/07:2" gives "结账单_B_07_2".
    QString name = QStringLiteral("结账单_") + mHotel.BillCode;
    static const QString kNotInFileNames = QStringLiteral("\\/:*?\"<>|");
    for (QChar &c : name)
        if (kNotInFileNames.contains(c) || c.unicode() < 32)
            c = QLatin1Char('_');
    // An empty output path setting falls back to the user's home folder.
    const QString folder = gDftPathOutput.isEmpty() ? QDir::homePath() : gDftPathOutput;
    const QString path = lw::GetSaveFileName(QStringLiteral("保存为PDF"), QStringLiteral("PDF文件|*.pdf"),
                                             QDir(folder).filePath(name + QStringLiteral(".pdf")), QStringLiteral("pdf"));
    // Cancelling the file dialog returns false without logging, since the print error was already
    // logged above.
    if (path.isEmpty())
        return false;
    lwprint::PrintTarget pdf;
    pdf.pdfPath = path;
    // A failed PDF write is logged and shown a second time through fail, this time with the PDF
    // output's error.
    if (!lwprint::printTo(control, pdf))
        return fail(control.outputError());
    lw::MsgBox(QStringLiteral("结账单已保存为PDF文件：") + QDir::toNativeSeparators(path), lw::vbInformation);
    return true;
}

}  // namespace mdlHotel
