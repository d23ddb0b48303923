// The record browser's answers to other windows: goods lines picked for a goods tab, bills saved by the bill
// editor for a bill tab, and the refresh of the current record after one of its tabs changed.
#include "records/frmDocument.h"

#include "bills/BillStore.h"
#include "bills/clsOrder.h"
#include "bills/editor/RegisterBillEditor.h"
#include "bills/mdlJxcOrder.h"
#include "core/Registry.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlJxc.h"
#include "core/mdlSystemDates.h"
#include "core/mdlSystemProgress.h"
#include "fields/mdlControlPickers.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "grid/mdlGridLoad.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/browser/RecordListSql.h"
#include "records/editor/mdlRptRecords.h"
#include "records/dialog/mdlDocPickers.h"
#include "records/mdlDocBills.h"
#include "records/mdlDocRecords.h"
#include "records/mdlDocServices.h"
#include "users/mdlSystemPerm.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QTimer>
#include <QVariantMap>

bool frmDocument::InsertMtl(const clsMtl &line)
{
    try {
        // The picker keeps its own line and prices; the tab gets a copy at the sale price.
        const std::shared_ptr<clsMtl> copy = line.Clone();
        copy->SetOriginPrice(copy->SalePrice);
        // A code the tab already lists adds nothing.
        if (const int codeCol = grdProp->colIndex(u"CLCode"); codeCol >= 0) {
            for (int r = grdProp->fixedRows(); r < grdProp->rows(); ++r)
                if (grdProp->textMatrix(r, codeCol).compare(copy->Code, Qt::CaseInsensitive) == 0)
                    return false;
        }
        // The line belongs to the current record: without one nothing is stored and no empty row is left.
        const int recordId = currentRecordId();
        if (recordId <= 0 || m.mcurPropPage < 0 || m.mcurPropPage >= mColProp.size()) {
            status(QStringLiteral("请先选定要添加物品的记录"));
            return false;
        }
        QString why;
        if (!mdlDoc::StoreTabGoodsLine(mColProp[m.mcurPropPage].TableName, recordId, *copy, &why)) {
            status(QStringLiteral("物品【%1】未能保存：%2").arg(copy->Code, why));
            return false;
        }
        const int row = mdlGridEx::GridAddRow(grdProp, true);
        mdlMtl::UpdateMtlToGrid(*grdProp, copy, row, false);
        return true;
    } catch (const std::exception &e) {
        // The picker goes on with its next line; this one is on record.
        mdlFile::SaveErrorLog(this, QStringLiteral("InsertMtl"), line.Code, QString::fromUtf8(e.what()));
        return false;
    }
}

bool frmDocument::InsertMtl(lwfields::PickedGoods &goods)
{
    // A picker that hands over only the code: the line is made from the goods catalogue.
    std::shared_ptr<clsMtl> line = mdlMtl::GetMtlFromDBByCode(goods.code, 2, QString(), QStringLiteral("Code"));
    if (!line || line->Code.isEmpty()) {
        line = std::make_shared<clsMtl>();
        line->Code = goods.code;
        line->name = goods.name;
        line->SalePrice = goods.originPrice;
    }
    return InsertMtl(*line);
}

bool frmDocument::InsertMtlEx(const QString &code, const QString &name, const QString &orderNo)
{
    // Technicians and rooms are picked for the hospitality windows, not for a record list.
    Q_UNUSED(code)
    Q_UNUSED(name)
    Q_UNUSED(orderNo)
    return false;
}

QVariant frmDocument::LoadOrderToGridByRow(clsOrder &order, int operation)
{
    try {
        // The bill editor may stay open while the user moves on. Only a shown bill tab takes a row: a tab of
        // other rows must not get a bill's ID and number in one of its rows (its next edit would open the
        // wrong record), and a new bill made for another record is not shown under this one.
        const bool billTab = m.mcurPropPage >= 0 && m.mcurPropPage < mColProp.size()
                             && mColProp[m.mcurPropPage].ControlType == 5 && mColProp[m.mcurPropPage].OrderType != 0;
        int row = -1;
        if (billTab && operation == 2) {
            if (order.ObjID <= 0 || order.ObjID == m.mlngCurID)
                row = mdlGridEx::GridAddRow(grdProp, false);
        } else if (billTab) {
            // A changed bill rewrites the row that lists it.
            const int codeCol = grdProp->colIndex(u"Code");
            for (int r = grdProp->fixedRows(); codeCol >= 0 && !order.Code.isEmpty() && r < grdProp->rows(); ++r)
                if (grdProp->textMatrix(r, codeCol).compare(order.Code, Qt::CaseInsensitive) == 0) {
                    row = r;
                    break;
                }
        }
        std::shared_ptr<Recordset> rs;
        if (mdlJxc::GetOrderInfo(order, order.OrderType(), rs) && rs && !rs->IsEOF() && row >= grdProp->fixedRows()
            && row < grdProp->rows())
            mdlGridEx::RefreshGridRowByRs(grdProp, rs, row);
        RefreshAfterPropChange(QStringLiteral("jxc_iock"), &order);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("LoadOrderToGridByRow"), order.Code, QString::fromUtf8(e.what()));
    }
    return QVariant();
}

QVariant frmDocument::LoadOrderToGridByRow(const QVariant &order, int operation)
{
    const QVariantMap map = order.toMap();
    clsOrder bill;
    bill.ID = int(lwconv::leadingLongOrZero(map.value(QStringLiteral("ID")).toString()));
    bill.Code = map.value(QStringLiteral("Code")).toString();
    bill.SetOrderType(int(lwconv::leadingLongOrZero(map.value(QStringLiteral("OrderType")).toString())));
    return LoadOrderToGridByRow(bill, operation);
}

void frmDocument::RefreshAfterPropChange(const QString &tabTable, const clsOrder *order)
{
    // Every step runs even when one before it failed; failures are on record.
    QString why;
    mdlRpt::RollUpContext ctx;
    ctx.table = tabTable;
    ctx.objId = m.mlngCurID;
    if (!mdlRpt::UpdateRelDataByTable(ctx, &why))
        mdlFile::SaveErrorLog(this, QStringLiteral("RefreshAfterPropChange"), tabTable, why);
    if (order && tabTable.toLower() == QLatin1String("jxc_iock")) {
        mdlJxc::BillError error;
        if (!mdlJxc::UpdateCrmInfoByOrder(*order, &error))
            mdlFile::SaveErrorLog(this, QStringLiteral("RefreshAfterPropChange"), order->Code, error.text);
    }
    if (m.mlngCurID <= 0 || !lwrecords::IsPlainName(m.mstrTableName))
        return;
    try {
        mAdoRs = mdlJxc::OpenRsByID(m.mlngCurID, mDbAdo, m.mstrTableName);
        const int row = grdPage->row();
        if (mAdoRs && !mAdoRs->IsEOF() && row >= grdPage->fixedRows() && row < grdPage->rows())
            mdlGridEx::RefreshGridRowByRs(grdPage, mAdoRs, row);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("RefreshAfterPropChange"), m.mstrTableName, QString::fromUtf8(e.what()));
    }
}

void frmDocument::RefreshRows(const QString &table, const QList<int> &ids)
{
    if (ids.isEmpty() || !mDbAdo || m.mstrTableName.compare(table, Qt::CaseInsensitive) != 0
        || !lwrecords::IsPlainName(m.mstrTableName))
        return;
    const int idCol = grdPage->colIndex(u"ID");
    if (idCol < 0)
        return;
    bool changed = false;
    bool removed = false;
    bool current = false;
    try {
        for (int r = grdPage->rows() - 1; r >= grdPage->fixedRows(); --r) {
            const int id = int(lwconv::leadingLongOrZero(grdPage->textMatrix(r, idCol)));
            if (!ids.contains(id))
                continue;
            const auto rs = mdlJxc::OpenRsByID(id, mDbAdo, m.mstrTableName);
            if (!rs) {
                mdlFile::SaveErrorLog(this, QStringLiteral("RefreshRows"), m.mstrTableName, mDbAdo->GetLastError());
                continue;
            }
            if (rs->IsEOF()) {
                grdPage->removeItem(r); // removed by the save (a scrapping that takes the card off the list)
                removed = true;
            } else
                mdlGridEx::RefreshGridRowByRs(grdPage, rs, r);
            changed = true;
            current = current || id == m.mlngCurID;
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("RefreshRows"), m.mstrTableName, QString::fromUtf8(e.what()));
    }
    if (!changed)
        return;
    if (removed && grdPage->fixedCols() > 0)
        for (int r = grdPage->fixedRows(); r < grdPage->rows(); ++r)
            grdPage->setTextMatrix(r, 0, QString::number(r));
    if (m.mlngShowSum == 1 && grdSum->cols() > 0)
        mdlGridEx::GridCalcSum(grdPage, grdSum);
    if (current && m.mlngCurID > 0)
        LoadProp(m.mcurPropPage, m.mlngCurID, true);
}

void frmDocument::RefreshRowsEverywhere(const QString &table, const QList<int> &ids)
{
    if (ids.isEmpty())
        return;
    for (QWidget *w : QApplication::allWidgets())
        if (auto *doc = qobject_cast<frmDocument *>(w))
            doc->RefreshRows(table, ids);
}

void frmDocument::ReloadListsEverywhere(const QStringList &tables)
{
    for (QWidget *w : QApplication::allWidgets())
        if (auto *doc = qobject_cast<frmDocument *>(w); doc && tables.contains(doc->GetTableName(), Qt::CaseInsensitive)) {
            doc->LoadNavigate();
            doc->LoadRecordList(lwrecords::SqlCondition(), 0);
            // The pane would otherwise go on showing the last card read, which no longer exists.
            if (doc->CurrentRecordId() <= 0)
                doc->ClearShownRecord();
        }
}

void frmDocument::ClearShownRecord()
{
    m.mlngCurID = 0;
    m_pendingRecord = -1;
    if (m_rowTimer)
        m_rowTimer->stop();
    mAdoRs.reset();
    if (txtDetail)
        txtDetail->clear();
    if (txtDetailEx)
        txtDetailEx->clear();
    if (grdProp)
        grdProp->setRows(grdProp->fixedRows());
    if (grdPropEx)
        grdPropEx->setRows(grdPropEx->fixedRows());
    LoadPhoto(0);
}

bool frmDocument::ProcSeeOrder(int orderType)
{
    QString code;
    try {
        if (grdProp->selectedRows() < 1)
            return false;
        const int r = grdProp->selectedRow(0);
        if (r < grdProp->fixedRows() || r >= grdProp->rows())
            return false;
        const int codeCol = grdProp->colIndex(u"Code");
        code = codeCol >= 0 ? grdProp->textMatrix(r, codeCol).trimmed() : QString();
        if (code.isEmpty())
            return false; // a row without a bill number names no stored bill
        const int msgId = mdlSystem::GetMsgIDByOrderType(orderType);
        if (msgId > 0 && mdlSystem::IsNotValidOperMsg(msgId, 1))
            return false;
        const lwcore::WindowOpener opener = lwcore::Registry::instance().windowOpener(QStringLiteral("dlgOrder"));
        if (!opener) {
            mdlSystem::ShowNotProvided(QStringLiteral("单据"));
            return false;
        }
        // One bill editor at a time: an open one closes through its own save question, and stays when the
        // user keeps it.
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->objectName() == QLatin1String("dlgOrder") && w->isVisible() && !w->close())
                return false;
        }
        lwcore::WindowRequest request;
        request.caption = QStringLiteral("单据");
        request.target = QStringLiteral("dlgOrder");
        request.shared = false;
        request.stopOnFailure = true;
        // The editor reads the stored bill itself, by its number and type.
        request.calls << lwcore::SetupCall{QStringLiteral("Init"), {code, orderType, 0, 0, QString()}}
                      << lwcore::SetupCall{QStringLiteral("SetMsgID"), {msgId}}
                      << lwcore::SetupCall{QStringLiteral("SetParentForm"), {QVariant::fromValue<QObject *>(this)}};
        const QString why = opener(request);
        if (!why.isEmpty()) {
            mdlFile::SaveErrorLog(this, QStringLiteral("ProcSeeOrder"), code, why);
            return false;
        }
        return true;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcSeeOrder"), code, QString::fromUtf8(e.what()));
        return false;
    }
}

bool frmDocument::SeeTabBill()
{
    if (m.mcurPropPage < 0 || m.mcurPropPage >= mColProp.size())
        return false;
    const lwfields::clsProp &tab = mColProp[m.mcurPropPage];
    if (tab.ControlType != 5 || tab.OrderType == 0)
        return false;
    // The bill of the row, of the tab's type; a tab of several sales bills names each row's own type.
    int orderType = tab.OrderType == 3651 ? 51 : tab.OrderType;
    if (tab.OrderType == 48) {
        const int r = grdProp->selectedRows() > 0 ? grdProp->selectedRow(0) : -1;
        const int typeCol = grdProp->colIndex(u"OrderType");
        const int rowType = typeCol >= 0 && r >= grdProp->fixedRows() && r < grdProp->rows()
                                ? int(lwconv::leadingLongOrZero(grdProp->textMatrix(r, typeCol)))
                                : 0;
        orderType = rowType > 0 ? rowType : 41;
    }
    ProcSeeOrder(orderType);
    return true;
}

void frmDocument::ProcSelMtl()
{
    // The catalogue is opened for this window; what the user confirms there comes back through InsertMtl.
    if (const auto &goods = mdlControl::Pickers().goods) {
        if (goods(this))
            return;
    }
    mdlDoc::ShowGoodsSel(this, 1);
}

bool frmDocument::OpenOrderEditor(int operation, int orderType, lw::ui::FlexGrid *grid)
{
    const int msgId = mdlSystem::GetMsgIDByOrderType(orderType);
    if (msgId > 0 && mdlSystem::IsNotValidOperMsg(msgId, 1))
        return false;
    mdlDoc::BillEditorOpening o;
    o.orderType = orderType;
    o.msgId = msgId;
    o.needAuth = m.mlngNeedAuth;
    o.owner = window();
    if (operation == 3 || operation == 5) {
        if (!grid || grid->row() < grid->fixedRows() || grid->row() >= grid->rows())
            return false;
        const int codeCol = grid->colIndex(u"Code");
        o.bill = std::make_shared<clsOrder>();
        o.bill->Code = codeCol >= 0 ? grid->textMatrix(grid->row(), codeCol) : QString();
        o.bill->SetOrderType(orderType);
        o.bill->OperType = operation;
    }
    if (!mdlDoc::RunBillEditor(o))
        return false;
    // The editor is modal: the bill list shows what it added or changed once it is closed.
    if (grid == grdPage)
        LoadRecordList(lwrecords::SqlCondition(), 0);
    return true;
}

bool frmDocument::PropBillEdit(const lwfields::clsProp &tab, int operation)
{
    const auto listCell = [this](const char16_t *key) {
        const int c = grdPage->colIndex(key);
        const int r = grdPage->row();
        return c > 0 && r >= grdPage->fixedRows() && r < grdPage->rows() ? grdPage->textMatrix(r, c) : QString();
    };
    const QString name = listCell(u"Name");
    const QString code = listCell(u"Code");
    const int propRow = grdProp->row();
    const bool onPropRow = propRow >= grdProp->fixedRows() && propRow < grdProp->rows();
    const auto propCell = [this, propRow, onPropRow](const char16_t *key) {
        const int c = grdProp->colIndex(key);
        return c >= 0 && onPropRow ? grdProp->textMatrix(propRow, c) : QString();
    };
    mdlBillEditor::TabBillArgs a;
    a.operation = operation;
    a.tabOrderType = tab.OrderType;
    a.recordId = m.mlngCurID;
    a.recordCode = code;
    a.recordName = name;
    a.billCode = propCell(u"Code");
    a.rowOrderType = onPropRow ? int(lwconv::leadingLongOrZero(propCell(u"OrderType"))) : 0;
    const std::shared_ptr<clsOrder> bill = mdlBillEditor::TabBill(a);
    if (!bill)
        return false; // no bill row to edit, or a tab without a bill type
    try {
        if (operation == 3) {
            // The stored header of the tab row, then the record's own part of it as the tab sets it.
            const clsOrder given = *bill;
            std::shared_ptr<Recordset> header;
            mdlJxc::GetOrderInfo(*bill, tab.OrderType == 3651 ? 51 : tab.OrderType, header);
            bill->ObjID = given.ObjID;
            bill->CustomerCode = given.CustomerCode;
            if (!given.Vender.isEmpty())
                bill->Vender = given.Vender;
            if (!given.Customer.isEmpty())
                bill->Customer = given.Customer;
            if (!given.OldCode.isEmpty())
                bill->OldCode = given.OldCode;
            bill->OperType = given.OperType;
            bill->SetOrderType(given.OrderType());
        }
        const int orderType = bill->OrderType();
        QString grade;
        mdlDoc::BillEditorOpening o;
        o.bill = bill;
        o.orderType = orderType;
        o.objId = m.mlngCurID;
        o.memberText = mdlSystem::GetMemInfoText(orderType, bill->Customer, grade, mAdoRs.get());
        o.msgId = mdlSystem::GetMsgIDByOrderType(tab.OrderType);
        o.needAuth = m.mlngNeedAuth;
        o.owner = window();
        o.caller = this;
        if (o.msgId > 0 && mdlSystem::IsNotValidOperMsg(o.msgId, 1))
            return false;
        return mdlDoc::RunBillEditor(o);
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(this, QStringLiteral("ProcProp"), bill->Code, QString::fromUtf8(e.what()));
        return false;
    }
}
