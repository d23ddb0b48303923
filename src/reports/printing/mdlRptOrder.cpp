/*
 * Prints saved bills through report templates without preview. OrderPrinter opens a template once
 * and checks it. Each Print then validates the bill's table names, reads the header and optional
 * lines with bound parameters, resets the control from the template, binds the data, sets
 * parameters, calculates and prints. PrintOrder and OrderToPrintOf build a one-bill job from a
 * bill or a clsOrder. PrintOrderBatch and PrintOrderEach run many bills through one printer, with
 * progress display and a single summary message. LoadCmbDftRpt fills a window's template combo
 * from OrderDftRpt for one bill type.
 */
#include "reports/printing/mdlRptOrder.h"

#include "bills/BillTables.h"
#include "bills/clsOrder.h"
#include "bills/mdlJxcOrder.h"
#include "bills/mdlJxcPrint.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"
#include "core/mdlSystemProgress.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace mdlRpt {

namespace {

// Sets the caller's reason when asked, logs it, and returns false, so every failure in Print is a
// single `return rptOrderFail(...)`.
bool rptOrderFail(QString *error, const QString &why)
{
    if (error)
        *error = why;
    mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("PrintOrder"), QString(), why);
    return false;
}

// Table names come from the bill-type helpers; anything but a plain name is refused before it reaches SQL.
bool rptOrderPlainName(const QString &name)
{
    // Compiled once and reused. A leading letter or underscore, then letters, digits or
    // underscores: "Order_H1" passes, while "Ord;x", "1Tab" or an empty name fail.
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace

void LoadCmbDftRpt(int orderType, const QString &currentTemplate, QComboBox *combo, const QString &formName)
{
    if (!combo)
        return;
    // The key joins window name, combo object name and bill type, e.g. "frmOrder" + "cmbRpt" +
    // "3", so the same combo on two bill types keeps separate entries.
    const QString key = formName + combo->objectName() + QString::number(orderType);
    lwlists::LoadComboListBySql(combo, gDbSys,
                                QStringLiteral("Select * From OrderDftRpt Where ObjID=%1 Order By OrderNo").arg(orderType),
                                QStringLiteral("FileName"), key, true);
    // An exact text match with the current template selects it and ends here. When nothing
    // matches, the selection is left as the load set it.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == currentTemplate) {
            combo->setCurrentIndex(i);
            return;
        }
    // With no rows for the type, the current template becomes the only entry, so the combo is
    // never empty after this call.
    if (combo->count() == 0) {
        combo->addItem(currentTemplate);
        combo->setCurrentIndex(0);
    }
}

OrderPrinter::OrderPrinter(const QString &templatePath, std::shared_ptr<Quarrydb11> db) : m_db(std::move(db))
{
    // A missing file or a template that cannot be opened leaves m_ready false with the reason in
    // m_error. Print then returns that same reason for every bill.
    if (!QFileInfo::exists(templatePath)) {
        m_error = QStringLiteral("报表文件") + templatePath + QStringLiteral("不存在!") + QChar(13)
                  + QStringLiteral("请拷贝相应的文件拷贝到报表格式目录下");
        return;
    }
    if (!m_template.openTemplateFile(templatePath)) {
        m_error = m_template.lastError();
        return;
    }
    m_ready = true;
}

bool OrderPrinter::Print(const OrderToPrint &bill, const lwprint::PrintTarget &target, QString *error)
{
    if (!m_ready)
        return rptOrderFail(error, m_error);
    if (!m_db)
        return rptOrderFail(error, QStringLiteral("没有打开的帐套"));
    // A header table is required, while a line table may be empty. Both are spliced into SQL by
    // the statement builders, so they must pass the plain-name check first.
    if (bill.headerTable.isEmpty() || !rptOrderPlainName(bill.headerTable)
        || (!bill.lineTable.isEmpty() && !rptOrderPlainName(bill.lineTable)))
        return rptOrderFail(error, QStringLiteral("单据类型%1没有可打印的单据表").arg(bill.orderType));
    // The bill's print statements: the header with the texts of its receipt, payment and refund kinds, the
    // lines with their goods groups (and the type's own filters).
    clsOrder order;
    // Only the code is set on the order; the print statements select by it, and by the bill type,
    // with bound values.
    order.Code = bill.code;
    const mdlJxc::PrintContext ctx;
    const mdlJxc::PrintStatement headSql = mdlJxc::GetPrintOrderSql(ctx, order, bill.headerTable, bill.orderType);
    std::shared_ptr<Recordset> head = m_db->OpenRsParams(headSql.sql, headSql.params);
    if (!head)
        return rptOrderFail(error, m_db->GetLastError());
    // A bill of another type kept in the same header table is not this type's bill.
    if (head->RecordCount() < 1
        || (head->HasField(QStringLiteral("OrderType")) && head->Fields(QStringLiteral("OrderType")).Value().toInt() != bill.orderType))
        return rptOrderFail(error, QStringLiteral("单据【%1】不存在").arg(bill.code));
    std::shared_ptr<Recordset> lines;
    if (!bill.lineTable.isEmpty()) {
        const mdlJxc::PrintStatement lineSql = mdlJxc::GetPrintPropSql(ctx, order, bill.orderType, bill.lineTable, 0, 0, 0);
        lines = m_db->OpenRsParams(lineSql.sql, lineSql.params);
        if (!lines)
            return rptOrderFail(error, m_db->GetLastError());
    }
    // Assigning the template into the control's sheet part restores the opened template before
    // each bill, so one bill's fill does not carry into the next bill of a batch.
    static_cast<lwprint::ReportSheet &>(m_control) = m_template;
    const auto headTable = lwprint::snapshotRecordset(*head);
    // A bill type without lines still binds an empty table rather than null.
    const auto lineTable = lines ? lwprint::snapshotRecordset(*lines) : std::make_shared<lwprint::BoundTable>();
    // Cell (1,1) of the template decides the binding. When it holds 1, the header table is bound
    // with the lines; otherwise only the lines are bound.
    if (int(m_control.getCellValue(1, 1)) == 1)
        m_control.bindTables(headTable, lineTable);
    else
        m_control.bindTables(nullptr, lineTable);
    // Parameters are set before calculateReport, so the parameter cells take them during the
    // calculation.
    CalcRptUserValue(m_control, bill.parms);
    m_control.calculateReport();
    if (!lwprint::printTo(m_control, target))
        return rptOrderFail(error, m_control.outputError());
    return true;
}

bool PrintOrder(const OrderToPrint &bill, const QString &templatePath, const lwprint::PrintTarget &target,
                QString *error)
{
    // A fresh printer on the current account database per call, so the template is opened again
    // for each single print.
    OrderPrinter printer(templatePath, gDbAdo);
    return printer.Print(bill, target, error);
}

OrderToPrint OrderToPrintOf(const clsOrder &order)
{
    OrderToPrint bill;
    bill.orderType = order.OrderType();
    bill.code = order.Code;
    bill.headerTable = mdlJxc::GetOrderTableName(bill.orderType);
    bill.lineTable = mdlJxc::GetOrderPropTableName(bill.orderType);
    // The line table is passed to the parameter builder as well, so an empty line table reaches it
    // as empty.
    mdlJxc::BuildRptParm(bill.parms, order, bill.orderType, bill.lineTable);
    return bill;
}

bool PrintOrder(const clsOrder &order, const QString &templatePath, const lwprint::PrintTarget &target, QString *error)
{
    return PrintOrder(OrderToPrintOf(order), templatePath, target, error);
}

QString BatchPdfPath(const QString &pdfPath, const QString &code)
{
    // Matches backslash, slash, colon, *, ?, double quote, <, >, | and any whitespace.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\s]"));
    const QFileInfo fi(pdfPath);
    QString name = code;
    name.replace(unsafe, QStringLiteral("_"));
    // Only the code is cleaned; the target's folder and base name are kept as given. Example:
    // "C:/out/bills.v2.pdf" with code "A/01 x" gives "C:/out/bills.v2-A_01_x.pdf", since
    // completeBaseName drops only the last suffix.
    return fi.dir().filePath(fi.completeBaseName() + QLatin1Char('-') + name + QStringLiteral(".pdf"));
}

BatchPrintResult PrintOrderBatch(const QList<OrderToPrint> &bills, const QString &templatePath,
                                 const lwprint::PrintTarget &target, std::shared_ptr<Quarrydb11> db)
{
    BatchPrintResult result;
    // Progress goes on before the template is opened, so every return path below must turn it off.
    mdlSystem::ProgressOn(QStringLiteral("开始套打"));
    OrderPrinter printer(templatePath, std::move(db));
    if (!printer.isReady()) {
        // Nothing can print without the template: one message, not one per bill.
        mdlSystem::ProgressOff();
        // Each bill still gets its own entry, so `failed` lists the whole batch in order while
        // only one log line and one message box are shown.
        for (const OrderToPrint &bill : bills)
            result.failed << bill.code + QStringLiteral("：") + printer.error();
        mdlFile::SaveErrorLog(QStringLiteral("mdlRpt"), QStringLiteral("PrintOrder"), templatePath, printer.error());
        lw::MsgBox(printer.error(), lw::vbExclamation);
        return result;
    }
    const int count = int(bills.size());
    for (int n = 0; n < count; ++n) {
        const OrderToPrint &bill = bills[n];
        // Each bill gets its own copy of the target, so rewriting the PDF path never changes the
        // caller's target. A target without a PDF path is used as given.
        lwprint::PrintTarget one = target;
        if (!one.pdfPath.isEmpty())
            one.pdfPath = BatchPdfPath(target.pdfPath, bill.code);
        QString error;
        if (printer.Print(bill, one, &error))
            ++result.printed;
        else
            result.failed << bill.code + QStringLiteral("：") + error;
        // Progress is the share of bills done. For 3 bills, 33.3, 66.7 and 100 round to 33, 67 and
        // 100. An empty batch never enters the loop, so count is never a divisor when zero.
        mdlSystem::ProgressValue(lwconv::roundHalfEven(double(n + 1) * 100.0 / count));
    }
    mdlSystem::ProgressOff();
    // One message lists every failure, separated by carriage returns. Nothing is shown when all
    // bills printed.
    if (!result.failed.isEmpty())
        lw::MsgBox(QStringLiteral("已打印%1张单据，以下%2张单据没有打印：").arg(result.printed).arg(result.failed.size())
                       + QChar(13) + result.failed.join(QChar(13)),
                   lw::vbExclamation);
    return result;
}

BatchPrintResult PrintOrderEach(int orderType, const QStringList &codes, const QString &templatePath,
                                const lwprint::PrintTarget &target)
{
    QList<OrderToPrint> bills;
    for (const QString &code : codes) {
        clsOrder order;
        order.Code = code;
        std::shared_ptr<Recordset> rs;
        mdlJxc::BillError error;
        // A bill whose information cannot be read is still queued, with its type's tables and no
        // parameters. Print then reports it as not found or returns the query error, so it shows
        // up in the batch result instead of vanishing.
        if (mdlJxc::GetOrderInfo(order, orderType, rs, &error)) {
            bills << OrderToPrintOf(order);
        } else {
            // The printer says which bill it could not find; a read that failed is passed on as it is.
            OrderToPrint bill;
            bill.code = code;
            bill.orderType = orderType;
            bill.headerTable = mdlJxc::GetOrderTableName(orderType);
            bill.lineTable = mdlJxc::GetOrderPropTableName(orderType);
            bills << bill;
        }
    }
    // Always on the current account database, whatever window asked.
    return PrintOrderBatch(bills, templatePath, target, gDbAdo);
}

} // namespace mdlRpt
