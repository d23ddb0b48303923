// The bill finder's own query fields of the listed bill type (OrderListField rows), the pickers behind
// their buttons, and the type's print templates.
#include "bills/finder/dlgFindOrder.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlBuilders.h"
#include "fields/mdlControlLists.h"
#include "fields/mdlControlPickers.h"
#include "core/mdlSystemProgress.h"
#include "platform/db/DbError.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "reports/printing/mdlRptOrder.h"

#include <QComboBox>
#include <QPushButton>

// Each click flips whether the query fields are shown, and InitDynamicControl then rebuilds them
// or, when hiding, only clears them.
void dlgFindOrder::cmdSql_Click()
{
    // The fields of the type the list shows now.
    if (m_cmbType->currentIndex() >= 0)
        mlngOrderType = m_cmbType->currentData().toInt();
    mbShowSql = !mbShowSql;
    m_cmdSql->setText(mbShowSql ? QStringLiteral("隐藏过滤条件") : QStringLiteral("设置过滤条件"));
    InitDynamicControl();
}

// Any built fields are cleared first, so a hidden frame, a closed system database or a type
// without OrderListField rows leaves no stale controls. Only when the frame is shown are the rows
// of mlngOrderType read, in Row then Col order, and built into m_frameLine.
void dlgFindOrder::InitDynamicControl()
{
    if (mCtrlItems)
        mCtrlItems->Clear();
    m_frameLine->setVisible(mbShowSql);
    if (!mbShowSql || !gDbSys || !gDbSys->IsOpen())
        return;
    // The type goes in as a bound parameter rather than into the statement text.
    auto rs = gDbSys->OpenRsParams(QStringLiteral("Select * From OrderListField Where ObjID=? Order By Row,Col"),
                                   {mlngOrderType});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("InitDynamicControl"), QString(),
                              gDbSys->GetLastError());
        return;
    }
    try {
        if (rs->RecordCount() < 1)
            return;
        rs->MoveFirst();
        // The item set is made once and kept across rebuilds, and its handler sends focus and
        // click events to onFieldEvent.
        if (!mCtrlItems) {
            mCtrlItems = std::make_unique<lwfields::ControlItems>();
            mCtrlItems->setEventHandler([this](lwfields::FieldEvent &e) { onFieldEvent(e); });
        }
        mCtrlItems->SetForm(this, m_frameLine);
        mCtrlItems->SetRemarkTextBox(this, 0);
        mdlControl::InitControls(mCtrlItems.get(), rs.get(), QStringLiteral("单据类型 %1").arg(mlngOrderType));
        // The frame takes the height of what was built.
        QRect bounds;
        // The union of the visible children's rectangles. A last field at y 40 with height 22 has
        // its bottom at 61, so the frame gets a minimum height of 67.
        for (QObject *o : m_frameLine->children())
            if (auto *w = qobject_cast<QWidget *>(o); w && !w->isHidden())
                bounds |= w->geometry();
        m_frameLine->setMinimumHeight(bounds.bottom() + 6);
    } catch (const DbError &e) {
        mdlFile::SaveErrorLog(QStringLiteral("dlgFindOrder"), QStringLiteral("InitDynamicControl"), QString(),
                              e.text());
    }
}

// Focus is passed on to the shared handler. A picker opens only on a click on a type-4 control
// whose field is vender, customer or clcode, in any case, and mstrCtrlCode records which field the
// answer is for. A picker that is missing or returns false is reported as not provided.
void dlgFindOrder::onFieldEvent(lwfields::FieldEvent &e)
{
    using K = lwfields::FieldEventKind;
    if (!e.item)
        return;
    if (e.kind == K::GotFocus) {
        mdlControl::CtrlItems_GotFocus(mCtrlItems.get(), e.item);
        return;
    }
    if (e.kind != K::Click || e.item->ControlType != 4)
        return;
    const QString name = e.item->FieldName.toLower();
    const auto &pickers = mdlControl::Pickers();
    bool opened = false;
    if (name == QLatin1String("vender")) {
        mstrCtrlCode = QStringLiteral("Vender");
        opened = pickers.vender && pickers.vender(this, 0, QString());
    } else if (name == QLatin1String("customer")) {
        mstrCtrlCode = QStringLiteral("Customer");
        opened = pickers.customer && pickers.customer(this, 0, QString());
    } else if (name == QLatin1String("clcode")) {
        mstrCtrlCode = QStringLiteral("clcode");
        opened = pickers.goods && pickers.goods(this);
    } else {
        return;
    }
    if (!opened)
        mdlSystem::ShowNotProvided(e.item->FieldName);
}

// Returns false when no fields are built, the code is empty, or the form has no clcode item.
bool dlgFindOrder::SetMtl(lwfields::PickedGoods &goods)
{
    // The goods catalogue answers the goods code field of the query.
    if (!mCtrlItems || goods.code.isEmpty())
        return false;
    lwfields::ControlItem *item = mCtrlItems->GetItem(QStringLiteral("clcode"));
    return item && item->SetText(goods.code);
}

// A new type hides the conditions and resets the button text before the rebuild, so the frame
// starts empty. The grid layout and the template list then follow mlngOrderType.
void dlgFindOrder::typeChosen()
{
    mbShowSql = false;
    m_cmdSql->setText(QStringLiteral("设置过滤条件"));
    InitDynamicControl();
    mlngGridType = orderGridType(mlngOrderType);
    layoutGrids();
    mdlRpt::LoadCmbDftRpt(mlngOrderType, mstrRptFileName, m_cmbFile, QStringLiteral("dlgFindOrder"));
}
