#include "reports/printing/mdlRptOrder.h"

#include "bills/BillTables.h"
#include "bills/clsOrder.h"
#include "bills/mdlJxcPrint.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QComboBox>
#include <QFileInfo>
#include <QRegularExpression>

namespace mdlRpt {

namespace {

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
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return re.match(name).hasMatch();
}

} // namespace

void LoadCmbDftRpt(int orderType, const QString &currentTemplate, QComboBox *combo, const QString &formName)
{
    if (!combo)
        return;
    const QString key = formName + combo->objectName() + QString::number(orderType);
    lwlists::LoadComboListBySql(combo, gDbSys,
                                QStringLiteral("Select * From OrderDftRpt Where ObjID=%1 Order By OrderNo").arg(orderType),
                                QStringLiteral("FileName"), key, true);
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == currentTemplate) {
            combo->setCurrentIndex(i);
            return;
        }
    if (combo->count() == 0) {
        combo->addItem(currentTemplate);
        combo->setCurrentIndex(0);
    }
}

OrderPrinter::OrderPrinter(const QString &templatePath, std::shared_ptr<Quarrydb11> db) : m_db(std::move(db))
{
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
    if (bill.headerTable.isEmpty() || !rptOrderPlainName(bill.headerTable)
        || (!bill.lineTable.isEmpty() && !rptOrderPlainName(bill.lineTable)))
        return rptOrderFail(error, QStringLiteral("单据类型%1没有可打印的单据表").arg(bill.orderType));
    std::shared_ptr<Recordset> head = m_db->OpenRsParams(
        QStringLiteral("Select * From %1 Where Code=? And OrderType=?").arg(bill.headerTable), {bill.code, bill.orderType});
    if (!head)
        return rptOrderFail(error, m_db->GetLastError());
    if (head->RecordCount() < 1)
        return rptOrderFail(error, QStringLiteral("单据【%1】不存在").arg(bill.code));
    std::shared_ptr<Recordset> lines;
    if (!bill.lineTable.isEmpty()) {
        lines = m_db->OpenRsParams(QStringLiteral("Select * From %1 Where BillCode=?").arg(bill.lineTable), {bill.code});
        if (!lines)
            return rptOrderFail(error, m_db->GetLastError());
    }
    static_cast<lwprint::ReportSheet &>(m_control) = m_template;
    const auto headTable = lwprint::snapshotRecordset(*head);
    const auto lineTable = lines ? lwprint::snapshotRecordset(*lines) : std::make_shared<lwprint::BoundTable>();
    if (int(m_control.getCellValue(1, 1)) == 1)
        m_control.bindTables(headTable, lineTable);
    else
        m_control.bindTables(nullptr, lineTable);
    CalcRptUserValue(m_control, bill.parms);
    m_control.calculateReport();
    if (!lwprint::printTo(m_control, target))
        return rptOrderFail(error, m_control.outputError());
    return true;
}

bool PrintOrder(const OrderToPrint &bill, const QString &templatePath, const lwprint::PrintTarget &target,
                QString *error)
{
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
    mdlJxc::BuildRptParm(bill.parms, order, bill.orderType, bill.lineTable);
    return bill;
}

bool PrintOrder(const clsOrder &order, const QString &templatePath, const lwprint::PrintTarget &target, QString *error)
{
    return PrintOrder(OrderToPrintOf(order), templatePath, target, error);
}

} // namespace mdlRpt
