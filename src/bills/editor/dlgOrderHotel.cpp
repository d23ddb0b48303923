// The bill editor's hooks of the consumption mode: opening on a room, table or hand tag, and the few parts of the
// window the mode object uses. Everything the mode does itself is in src/hospitality/HotelMode.cpp.
#include "bills/editor/dlgOrder.h"

#include "bills/BillTables.h"
#include "bills/clsOrder.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "hospitality/HotelMode.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QLabel>
#include <QLineEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// The consumption bill type's row: its tables are the row's own (the object, header, line and group tables),
// not those of an ordinary order type. False when the row cannot be read; `t` then keeps its values.
bool readConsumptionType(int id, mdlBillEditor::BillType &t)
{
    if (!gDbSys || !gDbSys->IsOpen())
        return false;
    auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From OrderList Where ID = ?"), {id});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("InitOrderInfo"), QString::number(id), gDbSys->GetLastError());
        return false;
    }
    if (rs->IsEOF())
        return false;
    const auto text = [&rs](const char *name) {
        const QString field = QString::fromLatin1(name);
        return rs->HasField(field) ? rs->Fields(field).Text() : QString();
    };
    const auto whole = [&text](const char *name) { return lwconv::leadingLongOrZero(text(name)); };
    t.OrderType = whole("OrderType");
    t.GridType = whole("GridType");
    t.ChildGridType = whole("ChildGridType");
    t.RelGridType = whole("RelGridType");
    t.BusinessType = whole("BusinessType");
    t.InOutType = whole("InOutType");
    t.Caption = text("Caption");
    t.PreCode = text("PreCode");
    t.Format = text("Format");
    t.ParentPath = text("ParentPath");
    t.RptFileName = text("RptFileName");
    t.TableGroup = text("TableGroup");
    t.TableGroupEx = text("TableGroupEx");
    if (!text("TableName").isEmpty())
        t.TableName = text("TableName");
    if (!text("TableProp").isEmpty())
        t.TablePropName = text("TableProp");
    return true;
}

}  // namespace

void dlgOrder::InitEx(const clsHotel &cHotle, int lngOrderType, int lngModal, int lngObjID, const QString &strMsg)
{
    mlngID = lngOrderType;
    mlngModal = lngModal;
    mlngObjID = lngObjID;
    mlSeeMode = 0;
    m_type = mdlBillEditor::BillType();
    m_type.ID = lngOrderType;
    m_type.OrderType = lngOrderType;
    // The line table of that number stands until the row says otherwise.
    m_type.TablePropName = mdlJxc::GetOrderPropTableName(lngOrderType);
    readConsumptionType(lngOrderType, m_type);
    m_type.PropType = mdlBillEditor::PropHotel;
    mbChanged = false;
    mlShowFJ = 0;
    if (m_framePic)
        m_framePic->setVisible(false);
    if (!m_hotelMode)
        m_hotelMode = std::make_unique<mdlHotel::HotelOrderMode>(*this);
    m_hotelMode->InitEx(cHotle, lngModal);
    mcOrder = std::make_shared<clsOrder>();
    mstrMsg = strMsg;
    mRet = 2;
    mlngRelOper = 0;
    m_initialised = true;
}

void dlgOrder::SetKDModal(int lType)
{
    if (m_hotelMode)
        m_hotelMode->SetKDModal(lType);
}

bool dlgOrder::InsertMtlEx(const QString &code, const QString &name, const QString &parm)
{
    return m_hotelMode && m_hotelMode->InsertMtlEx(code, name, parm);
}

void dlgOrder::SetAuthFieldsVisible(bool visible)
{
    m_txtAuthMan->setVisible(visible);
    m_txtAuthDate->setVisible(visible);
    for (QLabel *label : findChildren<QLabel *>())
        if (label->objectName() == QLatin1String("lblAuthMan") || label->objectName() == QLatin1String("lblAuthDate"))
            label->setVisible(visible);
}

void dlgOrder::InsertModePanels(QWidget *left, QWidget *bottom)
{
    if (left) {
        m_elcPic->insertWidget(0, left);
        m_elcPic->setStretchFactor(0, 0);
        m_elcPic->setStretchFactor(1, 1);
        m_elcPic->setSizes({260, 700});
    }
    if (bottom)
        m_linesBox->addWidget(bottom);
}

void dlgOrder::CloseConfirmed()
{
    mbChanged = false;
    finishClose();
    accept();
}
