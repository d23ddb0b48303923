// Header field events of the bill editor: a choice in a drop-down (discount, invoice, change and
// settlement types, warehouses, currency, partners) acts on the bill object, the other header fields and
// the lines; a field's button opens its picker, and the picker hands its row back through
// SetControlText; spinners move their field's number.
#include "bills/editor/dlgOrder.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcOrder.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/FieldEditor.h"
#include "fields/mdlControlFillIns.h"
#include "fields/mdlControlLists.h"
#include "fields/mdlControlPickers.h"
#include "fields/mdlControlReactions.h"
#include "goods/clsMtl.h"
#include "goods/mdlMtl.h"
#include "goods/mdlMtlStock.h"
#include "grid/mdlGridTotals.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"

#include <QComboBox>

namespace {

// Every event failure is logged under the "mCtrlItems_Click" procedure name, whichever helper hit
// it.
void eventsLog(const QString &text)
{
    mdlFile::SaveErrorLog(QStringLiteral("dlgOrder"), QStringLiteral("mCtrlItems_Click"), QString(), text);
}

// The item data of a drop-down's chosen entry; nullopt when nothing is chosen.
std::optional<qint64> eventsChosenData(lwfields::ControlItem *item)
{
    // A null item or one without a drop-down gives nullopt, the same as no chosen entry.
    QComboBox *combo = item ? item->cmbBox() : nullptr;
    if (!combo || combo->currentIndex() < 0)
        return std::nullopt;
    // An entry with no item data gives 0 here.
    return combo->itemData(combo->currentIndex()).toLongLong();
}

// The Pub_TypeDetail row of a list entry, by its id; nullptr when the read failed.
std::shared_ptr<Recordset> eventsTypeDetailRow(qint64 id)
{
    // With no account database the result is nullptr, the same as a failed read; callers cannot
    // tell the two apart.
    if (!gDbAdo)
        return nullptr;
    // The caller checks RecordCount; an empty result is not nullptr.
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From Pub_TypeDetail Where ID = ?"), {id});
    if (!rs)
        eventsLog(gDbAdo->GetLastError());
    return rs;
}

// The table name is joined into the query text; the callers here pass only Pub_Vender or
// Pub_Customer. Empty when there is no database, the read fails or no row matches; with repeated
// names the first row's code is used.
QString eventsPartnerCode(const QString &table, const QString &name)
{
    if (!gDbAdo)
        return QString();
    auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select Code From ") + table + QStringLiteral(" Where Name = ?"), {name});
    if (!rs || rs->RecordCount() < 1)
        return QString();
    rs->MoveFirst();
    return rs->Fields(QStringLiteral("Code")).Text();
}

} // namespace

// delta is +1 for an up click and -1 for a down click, as onFieldEvent passes them.
void dlgOrder::HeaderSpin(lwfields::ControlItem *item, int delta)
{
    if (!mbLoaded || !item || !mCtrlItems)
        return;
    // A spinner (type 6) moves the box of the same field name, other than itself; for example "5"
    // with a down click becomes "4".
    if (item->ControlType == 6) {
        // The number shown beside the spinner; text that is no number counts as 0.
        if (lwfields::ControlItem *box = mCtrlItems->GetItem(item->FieldName); box && box != item)
            box->SetText(QString::number(lwconv::leadingNumber(box->Text()) + delta));
    }
    // Any spin marks the bill changed, even when no box was found to move.
    mbChanged = true;
}

// A drop-down choice (type 1) acts by the field's key, and a field button (type 4) opens its
// picker; any other type only marks the bill changed.
void dlgOrder::HeaderClick(lwfields::ControlItem *item)
{
    if (!mbLoaded || !item || !mCtrlItems)
        return;
    // The key is lower case, so every comparison below uses lower-case names.
    const QString key = item->FieldName.toLower();
    // The page grid is used without a null check; the editor's page grid must exist before header
    // events arrive.
    lw::ui::FlexGrid &g = *m_grdPage;
    auto field = [this](const char *name) { return mCtrlItems->GetItem(QLatin1String(name)); };

    if (item->ControlType == 1) {
        // The list's "...置空" entry empties the field before its data is read.
        if (item->Text().trimmed() == QStringLiteral("...置空"))
            item->SetText(QString());
        const std::optional<qint64> data = eventsChosenData(item);
        if (key == QLatin1String("sktype") || key == QLatin1String("fktype")) {
            // Payments in one go have no advance, returned or open amount per line.
            const bool hide = data && *data == 1;
            for (const char *col : {"YSFMoney", "YTMoney", "WSFMoney"})
                if (const int c = g.colIndex(QString::fromLatin1(col)); c >= 0)
                    g.setColHidden(c, hide);
        } else if (key == QLatin1String("changetype")) {
            // The change type needs a bill and a chosen entry; without them nothing changes and
            // the bill is not marked changed.
            if (!mcOrder || !data)
                return;
            mcOrder->ChangeType = item->Text();
            auto rs = eventsTypeDetailRow(*data);
            if (!rs)
                return;
            // With no detail row the bill keeps its InOutType but still takes the new change type
            // text.
            if (rs->RecordCount() > 0) {
                rs->MoveFirst();
                mcOrder->InOutType = int(lwconv::leadingNumber(rs->Fields(QStringLiteral("InOutType")).Text()));
            }
            if (lwfields::ControlItem *io = field("InOutType"); io && io->cmbBox()) {
                // The in/out drop-down is filled once; index 0 stands for InOutType 1 and index 1
                // for any other, and it is disabled so it follows the change type alone.
                if (!io->IsLoadList) {
                    mdlSystem::LoadCmbList(io->cmbBox(), io->FieldName, true, 0);
                    io->IsLoadList = true;
                }
                if (io->cmbBox()->count() > 1)
                    io->cmbBox()->setCurrentIndex(mcOrder->InOutType == 1 ? 0 : 1);
                io->SetEnabled(false);
            }
        } else if (key == QLatin1String("jstype")) {
            if (lwfields::ControlItem *acc = field("inaccount"); acc && data) {
                // Settlement data 0 clears the account, data 1 picks the first account, and any
                // other choice leaves it as it is.
                if (*data == 0)
                    acc->SetText(QString());
                else if (*data == 1 && acc->cmbBox() && acc->cmbBox()->count() > 0)
                    acc->cmbBox()->setCurrentIndex(0);
            }
        } else if (key == QLatin1String("invoicetype")) {
            if (!mcOrder)
                return;
            // A VAT invoice carries the standard rate; every other invoice none.
            const double cess = data && *data == 2 ? 17 : 0;
            if (lwfields::ControlItem *c = field("Cess"))
                c->SetText(QString::number(cess));
            mcOrder->Cess = cess;
            // The new rate goes onto the goods lines and the totals are recomputed.
            UpdateGridByKey(QStringLiteral("Cess"), cess);
        } else if (key == QLatin1String("agiotype") || key == QLatin1String("memgrade")) {
            if (!mcOrder)
                return;
            // A negative entry sets no discount without taking the entry's text; a choice with no
            // data stops here with the bill's discount as it was.
            if (data && *data < 0) {
                mcOrder->Agio = 1;
            } else {
                mcOrder->AgioType = item->Text();
                if (!data)
                    return;
                auto rs = eventsTypeDetailRow(*data);
                // A failed read takes the discount from the entry's leading number; no detail row
                // means no discount; otherwise the row's Agio and Remark are taken, the Remark
                // later feeding UpdateMtlAgio.
                if (!rs) {
                    mcOrder->Agio = lwconv::leadingNumber(item->Text());
                } else if (rs->RecordCount() < 1) {
                    mcOrder->Agio = 1;
                } else {
                    rs->MoveFirst();
                    mcOrder->Agio = lwconv::leadingNumber(rs->Fields(QStringLiteral("Agio")).Text());
                    mcOrder->Remark = rs->Fields(QStringLiteral("Remark")).Text();
                }
            }
            // A discount of nothing or less is no discount.
            if (!(mcOrder->Agio > 0))
                mcOrder->Agio = 1;
            // Order types 60 through 2000 spread the discount through CalcOrderFeePrice; the
            // others push it onto the goods lines.
            if (m_type.OrderType >= 60 && m_type.OrderType <= 2000)
                CalcOrderFeePrice(QStringLiteral("agio"));
            else
                UpdateGridByKey(QStringLiteral("Agio"), mcOrder->Agio);
            // The header field shows the discount after the clamp, so a 0 becomes 1.
            if (lwfields::ControlItem *a = field("Agio"))
                a->SetText(QString::number(mcOrder->Agio));
        } else if (key == QLatin1String("vender")) {
            if (!mcOrder)
                return;
            const QString chosen = item->Text().trimmed();
            // Lines taken from the related bills of another vendor do not belong to this one.
            if (chosen != mcOrder->Vender && mcOrder->HasRelOrder)
                clearLines();
            // CustomerCode holds the partner's code for vendors as well as customers.
            mcOrder->Vender = chosen;
            mcOrder->CustomerCode = eventsPartnerCode(QStringLiteral("Pub_Vender"), chosen);
            // FillFromPartner takes true for a vendor and false for a customer.
            FillFromPartner(true);
        } else if (key == QLatin1String("customer")) {
            if (!mcOrder)
                return;
            const QString chosen = item->Text().trimmed();
            if (chosen != mcOrder->Customer && mcOrder->HasRelOrder)
                clearLines();
            mcOrder->Customer = chosen;
            mcOrder->CustomerCode = eventsPartnerCode(QStringLiteral("Pub_Customer"), chosen);
            FillFromPartner(false);
        } else if (key == QLatin1String("moneytype")) {
            // The currency goes into the grid column, when there is one, and into every row's
            // goods object.
            const QString money = item->Text();
            const int col = g.colIndex(u"MoneyType");
            for (int r = g.fixedRows(); r < g.rows(); ++r) {
                if (col >= 0)
                    g.setTextMatrix(r, col, money);
                if (auto line = g.rowData(r).object<clsMtl>())
                    line->MoneyType = money;
            }
        } else if (key == QLatin1String("inck") || key == QLatin1String("outck")) {
            mdlJxc::BillError error;
            // mbCKChanged is set only when the bill already exists in the store; a read error is
            // logged and leaves it false.
            mbCKChanged = mcOrder && mdlJxc::IsExistOrder(*mcOrder, &error);
            if (error.isError())
                eventsLog(error.text);
            // The book stock of a count is that of the counted warehouse: another warehouse, other figures.
            if (m_type.OrderType == 56 && key == QLatin1String("inck")) {
                // Every line is marked unsaved and its tail row updated after the count
                // warehouse's stock is read again.
                mdlMtl::UpdateCKKCAll(g, item->Text().trimmed(), m_txtCode ? m_txtCode->text() : QString());
                for (int r = g.fixedRows(); r < g.rows(); ++r)
                    if (const auto line = g.rowData(r).object<clsMtl>()) {
                        line->IsSaved = false;
                        mdlMtl::UpdateTailGridByRow(g, r);
                    }
                afterLinesChanged();
            }
            // The line warehouses are shown again for either warehouse field and any bill type.
            ShowLineWarehouses();
        } else if (key == QLatin1String("inouttype") || key == QLatin1String("agio") || key == QLatin1String("member")
                   || key == QLatin1String("realsfmoney") || key == QLatin1String("ydsd")) {
            // chosen as it stands
        } else {
            // Every other drop-down goes to the shared field handler.
            mdlControl::CtrlItems_Click(mCtrlItems.get(), item);
        }
        // The early returns above leave the bill unmarked; every completed choice marks it
        // changed.
        mbChanged = true;
        return;
    }

    if (item->ControlType == 4) {
        // The list key decides which key SetControlText will act on; a list key not named here
        // leaves mstrSelCtrlKey as it was.
        const QString listKey = lwlists::GetFieldListKey(key).toLower();
        if (listKey == QLatin1String("vender"))
            mstrSelCtrlKey = QStringLiteral("Vender");
        else if (listKey == QLatin1String("customer"))
            mstrSelCtrlKey = QStringLiteral("Customer");
        else if (listKey == QLatin1String("oldcode"))
            mstrSelCtrlKey = QStringLiteral("OldCode");
        else if (listKey == QLatin1String("clcode") || listKey == QLatin1String("custom10"))
            mstrSelCtrlKey = listKey;
        else if (listKey == QLatin1String("htcode") || listKey == QLatin1String("projname") || listKey == QLatin1String("empman"))
            mstrSelCtrlKey = key;
        // The pickers and the code-list editor are the shared ones of the field panels; the chosen row
        // comes back through SetControlText while the picker is open.
        mdlControl::CtrlItems_ButtonClick(mCtrlItems.get(), item);
    }
    mbChanged = true;
}

// Called by a picker with its chosen row: the text goes into the field named by mstrSelCtrlKey,
// and the bill follows by that key's list key.
void dlgOrder::SetControlText(const QString &code, const QString &text, qint64 id)
{
    if (!mCtrlItems)
        return;
    const bool wasLoaded = mbLoaded;
    mbLoaded = false;  // the fields written here are the picker's choice, not typed changes
    // With no key set there is no target field, and no list key below matches.
    lwfields::ControlItem *target = mstrSelCtrlKey.isEmpty() ? nullptr : mCtrlItems->GetItem(mstrSelCtrlKey);
    if (target)
        target->SetText(text);
    // The key is lowered before the lookup, so "Vender" and "vender" take the same path.
    const QString listKey = lwlists::GetFieldListKey(mstrSelCtrlKey.toLower()).toLower();
    if (mcOrder) {
        if (listKey == QLatin1String("vender")) {
            mcOrder->Vender = text;
            mcOrder->CustomerCode = eventsPartnerCode(QStringLiteral("Pub_Vender"), text);
            FillFromPartner(true);
        } else if (listKey == QLatin1String("customer")) {
            mcOrder->Customer = text;
            mcOrder->CustomerCode = eventsPartnerCode(QStringLiteral("Pub_Customer"), text);
            FillFromPartner(false);
        } else if (listKey == QLatin1String("empman")) {
            // The employee's phone goes into custom3; a name with no row clears the phone shown
            // before.
            if (lwfields::ControlItem *tel = mCtrlItems->GetItem(QStringLiteral("custom3"))) {
                QString phone;
                if (gDbAdo)
                    if (auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select Tel From RS_Employee Where Name = ?"), {text});
                        rs && rs->RecordCount() > 0) {
                        rs->MoveFirst();
                        phone = rs->Fields(QStringLiteral("Tel")).Text();
                    }
                tel->SetText(phone);
            }
        } else if (listKey == QLatin1String("htcode") || listKey == QLatin1String("projname")) {
            // A contract or project choice stores the code as HTCode and the text as ProjName, and
            // passes the row's id on to UpdateCtrlByHTB.
            mcOrder->HTCode = code;
            mcOrder->ProjName = text;
            qint64 contract = id;
            mdlControl::UpdateCtrlByHTB(mCtrlItems.get(), text, contract);
        } else if (listKey == QLatin1String("oldcode")) {
            mcOrder->OldCode = code;
            // For the old-code field the box shows the code, replacing the text written above.
            if (target)
                target->SetText(mcOrder->OldCode);
        }
    }
    // The load flag is restored, so events after the picker count as changes again.
    mbLoaded = wasLoaded;
}

// A key with no grid column does nothing at all, not even a recompute; only goods bills change
// their line objects, but every bill type recomputes prices and sums.
void dlgOrder::UpdateGridByKey(const QString &key, double value)
{
    lw::ui::FlexGrid &g = *m_grdPage;
    if (g.colIndex(key) < 0)
        return;
    if (m_type.PropType == mdlBillEditor::PropGoods) {
        const QString k = key.toLower();
        for (int r = g.fixedRows(); r < g.rows(); ++r) {
            std::shared_ptr<clsMtl> line = g.rowData(r).object<clsMtl>();
            if (!line)
                continue;
            if (k == QLatin1String("cess")) {
                line->Cess = value;
            } else if (k == QLatin1String("agio")) {
                // Only goods that take discounts take the bill's.
                line->AgioFlag = mdlMtl::GetMtlAgioFlag(line->Code);
                // A line whose goods take discounts gets the value and any other line none: with
                // 0.9, a flagged line gets 0.9 and an unflagged one 1.
                line->SetAgio(line->AgioFlag == 1 ? value : 1);
                // The grade's discount of the goods group applies whatever the goods' own flag.
                if (mcOrder)
                    UpdateMtlAgio(*line, line->Agio(), mcOrder->Remark);
            } else if (k == QLatin1String("amount")) {
                // The value multiplies each line's amount: 2 on a line of 3 gives 6.
                line->SetAmount(value * line->Amount());
            }
            // Each changed line is marked unsaved and its tail row redrawn.
            line->IsSaved = false;
            mdlMtl::UpdateTailGridByRow(g, r);
        }
    }
    // Prices are recomputed before the sum grid so the sums read the new line values.
    CalcOrderMtlPrice();
    mdlGridEx::GridCalcSum(m_grdPage, m_grdSum);
}
