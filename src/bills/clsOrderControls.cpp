/*
 * Moves a bill header between clsOrder and the entry controls of the bill editor's header panel.
 * Both directions walk the panel's items in order, pass over three control types and dispatch on
 * the lower-cased field name. Loading fills type lists on first use, then writes each member into
 * its control. Saving first holds departments and warehouses to their lists, then reads each
 * control back with its required-field checks; only when every control passes do the bill type's
 * cross-field rules run. Saving stops at the first refusal, and members read before it keep their
 * new values, so the order of items on the panel matters wherever one member's check or value
 * depends on another.
 */
#include "bills/clsOrderControls.h"

#include "bills/clsOrder.h"
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlJxc.h"
#include "core/mdlSession.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlBinding.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Recordset.h"
#include "platform/ui/DialogHub.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QSignalBlocker>

namespace mdlJxc {

namespace {

using lwfields::ControlItem;

QString ctlNumber(double v)
{
    return QString::number(v, 'g', 15);
}

// A row counts only when the control has a combo box with a selection; text typed into an editable
// box without picking a row gives false.
bool ctlHasRow(const ControlItem &c)
{
    return c.cmbBox() && c.cmbBox()->currentIndex() >= 0;
}

// The selected row's item data as an int: nullopt when no row is selected, and 0 when the row
// carries no data.
std::optional<int> ctlRowCode(const ControlItem &c)
{
    if (!ctlHasRow(c))
        return std::nullopt;
    return c.cmbBox()->currentData().toInt();
}

// Picks the first row whose data is set and equals the code. Rows without data are passed over, so
// code 0 cannot match them, and an unmatched code leaves the current selection as it was.
void ctlSelectCode(ControlItem &c, int code)
{
    if (QComboBox *box = c.cmbBox()) {
        for (int i = 0; i < box->count(); ++i)
            if (box->itemData(i).isValid() && box->itemData(i).toInt() == code) {
                box->setCurrentIndex(i);
                return;
            }
    }
}

// Only an exact match moves the selection; otherwise the box keeps what it showed.
void ctlSelectText(ControlItem &c, const QString &text)
{
    if (QComboBox *box = c.cmbBox()) {
        const int i = box->findText(text, Qt::MatchExactly);
        if (i >= 0)
            box->setCurrentIndex(i);
    }
}

// A control with a line edit gets the text there directly; any other kind goes through the generic
// SetText.
void ctlSetBoxText(ControlItem &c, const QString &text)
{
    if (QLineEdit *box = c.txtBox())
        box->setText(text);
    else
        c.SetText(text);
}

// An empty stored date leaves the control's own date in place instead of blanking it.
void ctlSetDate(ControlItem &c, const QString &value)
{
    if (!value.isEmpty())
        c.SetText(value);
}

// Only text that reads wholly as a decimal replaces the target; anything else keeps the member's
// value, unlike the lenient readings in ctlSaveOne.
void ctlStrict(double &target, const QString &text)
{
    if (const auto v = lwconv::strictDecimal(text.trimmed()))
        target = *v;
}

// Returns false so callers can write "return ok || ctlRefuse(...)": the warning and the focus
// change happen only when the check has failed.
bool ctlRefuse(ControlItem &c, const QString &warning)
{
    lw::MsgBox(warning, lw::vbExclamation);
    c.SetFocus();
    return false;
}

// An unknown name yields an empty code, so callers that assign the result clear the code they
// held.
QString ctlCodeByName(const QString &table, const QString &name)
{
    const QVariant v = mdlJxc::GetValueByNameEx(name, table, QStringLiteral("Code"));
    return v.isValid() ? v.toString() : QString();
}

// A Pub_TypeDetail row's column by the selected row's code; nullopt when there is no such row.
std::optional<QString> ctlTypeDetail(int id, const QString &column)
{
    // Holds the connection that OpenRsByID fills, so the record set stays usable while the column
    // is read.
    std::shared_ptr<Quarrydb11> db;
    try {
        auto rs = mdlJxc::OpenRsByID(id, db, QStringLiteral("Pub_TypeDetail"));
        if (!rs || rs->IsEOF())
            return std::nullopt;
        return rs->Fields(column).Text();
    } catch (const DbError &e) {
        // A database error is logged and treated like a missing row, so callers fall back to their
        // defaults; the log tag reads SaveControls on the load path too.
        mdlFile::SaveErrorLog(QStringLiteral("clsOrder"), QStringLiteral("SaveControls"), column, e.text());
        return std::nullopt;
    }
}

// The production-bill and voucher extensions would be asked here for the fields the header does not
// know; nothing in this program attaches one, so such a field is left alone.
void ctlExtension(clsOrder &, bool, ControlItem &)
{
}

// Both loops pass over controls of these three types untouched.
bool ctlSkipped(const ControlItem &c)
{
    return c.ControlType == 6 || c.ControlType == -1 || c.ControlType == 4;
}

// Only combo boxes of the listed type fields are filled, and only once: IsLoadList is set only
// when the fill produced rows, so an empty result is tried again on the next load. The list is
// filtered by InOutType, so that member must already hold its stored value when loading starts.
void ctlPrepareList(clsOrder &order, ControlItem &c, const QString &key)
{
    static const QStringList lists = {QStringLiteral("sktype"), QStringLiteral("fktype"), QStringLiteral("tktype"),
                                      QStringLiteral("jstype"), QStringLiteral("inouttype"), QStringLiteral("zzcxtype"),
                                      QStringLiteral("changetype"), QStringLiteral("invoicetype")};
    if (c.ControlType != 1 || c.IsLoadList || !lists.contains(key) || !c.cmbBox())
        return;
    mdlSystem::LoadCmbList(c.cmbBox(), c.FieldName, true, order.InOutType);
    if (c.cmbBox()->count() > 0)
        c.IsLoadList = true;
}

// Writes one member into its control. Each branch returns, so a key is handled at most once; keys
// that no branch names fall through to ctlExtension.
void ctlLoadOne(clsOrder &o, lwfields::ControlItems &panel, ControlItem &c, const QString &key)
{
    auto text = [&](const QString &v) { c.SetText(v); };
    // This mapping never writes the bill code into the panel.
    if (key == QLatin1String("code")) return;
    if (key == QLatin1String("oldcode")) return text(o.OldCode);
    if (key == QLatin1String("htcode")) return text(o.HTCode);
    if (key == QLatin1String("projname")) return text(o.ProjName);
    if (key == QLatin1String("relbillcode")) return text(o.RelBillCode);
    if (key == QLatin1String("checkcode")) return text(o.CheckCode);
    if (key == QLatin1String("moneytype")) return text(o.MoneyType);
    if (key == QLatin1String("inaccount")) return text(o.InAccount);
    if (key == QLatin1String("outaccount")) return text(o.OutAccount);
    // The text is set and, when a row with exactly that text exists, that row is selected too.
    if (key == QLatin1String("skmode")) { text(o.SKMode); return ctlSelectText(c, o.SKMode); }
    if (key == QLatin1String("fkmode")) return text(o.FKMode);
    if (key == QLatin1String("shtype")) return text(o.SHType);
    if (key == QLatin1String("sktype")) return ctlSelectCode(c, o.SKType);
    if (key == QLatin1String("fktype")) return ctlSelectCode(c, o.FKType);
    if (key == QLatin1String("tktype")) return ctlSelectCode(c, o.TKType);
    if (key == QLatin1String("jstype")) return ctlSelectCode(c, o.JSType);
    if (key == QLatin1String("invoicetype")) {
        // The column keeps the kind's number (0 receipt, 1 ordinary, 2 VAT invoice): the box shows its name.
        if (const auto code = lwconv::strictLong(o.InvoiceType.trimmed()))
            return ctlSelectCode(c, int(*code));
        // A stored value that is not a whole number is shown as text instead of selecting a row.
        return text(o.InvoiceType);
    }
    if (key == QLatin1String("inouttype")) return ctlSelectCode(c, o.InOutType);
    // A type 55 bill with InOutType -1 keeps its warehouse in OutCK, because ctlBillTypeStep moves
    // it there on save, so the warehouse box shows it from there.
    if (key == QLatin1String("inck")) return text(o.OrderType() == 55 && o.InOutType == -1 ? o.OutCK : o.InCK);
    if (key == QLatin1String("outck")) return text(o.OutCK);
    if (key == QLatin1String("branch")) return text(o.Branch);
    if (key == QLatin1String("sktypet")) return text(o.SKTypeT);
    if (key == QLatin1String("fktypet")) return text(o.FKTypeT);
    if (key == QLatin1String("tktypet")) return text(o.TKTypeT);
    if (key == QLatin1String("changetype")) return ctlSelectText(c, o.ChangeType);
    if (key == QLatin1String("agiotype")) return text(o.AgioType);
    // The grade's rate comes from the YHAgio column of the chosen grade's Pub_TypeDetail row, or
    // from the number leading the shown text when no row is selected or found. It overwrites Agio,
    // is shown in the YHAgio control, and both controls are locked so that the rate follows the
    // grade.
    if (key == QLatin1String("memgrade")) {
        QComboBox *box = c.cmbBox();
        if (!box)
            return;
        box->setCurrentText(o.MemGrade);
        ctlSelectText(c, o.MemGrade);
        const auto yh = box->currentIndex() >= 0 ? ctlTypeDetail(box->currentData().toInt(), QStringLiteral("YHAgio"))
                                                 : std::nullopt;
        o.Agio = lwconv::leadingNumber(yh ? *yh : box->currentText());
        if (ControlItem *agio = panel.GetItem(QStringLiteral("YHAgio"))) {
            agio->SetText(ctlNumber(o.Agio));
            if (agio->txtBox())
                agio->txtBox()->setEnabled(false);
        }
        box->setEnabled(false);
        return;
    }
    if (key == QLatin1String("totalprice")) return text(ctlNumber(o.TotalPrice));
    if (key == QLatin1String("totalsumhk")) return text(ctlNumber(o.TotalSumHK));
    // The discount is derived, not stored; YHMoney() also fills a missing undiscounted total from
    // TotalPrice.
    if (key == QLatin1String("yhmoney")) return text(ctlNumber(o.YHMoney()));
    if (key == QLatin1String("realsfmoney")) return ctlSetBoxText(c, ctlNumber(o.RealSFMoney));
    if (key == QLatin1String("billman")) return ctlSetBoxText(c, o.BillMan);
    if (key == QLatin1String("authman")) return ctlSetBoxText(c, o.AuthMan);
    if (key == QLatin1String("empcode")) return text(o.EmpCode);
    if (key == QLatin1String("empman")) return text(o.EmpMan);
    if (key == QLatin1String("bgman")) return text(o.BGMan);
    if (key == QLatin1String("ysman")) return text(o.YSMan);
    if (key == QLatin1String("remark")) return text(o.Remark);
    if (key == QLatin1String("customercode")) return text(o.CustomerCode);
    if (key == QLatin1String("vender")) return text(o.Vender);
    if (key == QLatin1String("customer")) return text(o.Customer);
    if (key == QLatin1String("linkman")) return text(o.LinkMan);
    if (key == QLatin1String("linkcall")) return text(o.LinkCall);
    if (key == QLatin1String("corpaddress")) return text(o.CorpAddress);
    if (key == QLatin1String("corpfax")) return text(o.CorpFax);
    if (key == QLatin1String("headship")) return text(o.HeadShip);
    if (key == QLatin1String("jhaddress")) return text(o.JHAddress);
    if (key == QLatin1String("indepartment")) return text(o.InDepartMent);
    if (key == QLatin1String("outdepartment")) return text(o.OutDepartMent);
    if (key == QLatin1String("cess")) return text(ctlNumber(o.Cess));
    if (key == QLatin1String("agio")) return text(ctlNumber(o.Agio));
    if (key == QLatin1String("totaljf")) return text(ctlNumber(o.TotalJF));
    // Any nonzero ZZCXType selects the second row and zero the first; a box with fewer than two
    // rows is left alone. Saving stores the row index, so a value of 3 comes back as 1.
    if (key == QLatin1String("zzcxtype")) {
        if (QComboBox *box = c.cmbBox(); box && box->count() > 1)
            box->setCurrentIndex(o.ZZCXType != 0 ? 1 : 0);
        return;
    }
    if (key == QLatin1String("billdate")) return ctlSetDate(c, o.BillDate);
    if (key == QLatin1String("authdate")) return ctlSetDate(c, o.AuthDate);
    // The sfkdate control shows JHDate.
    if (key == QLatin1String("sfkdate")) return ctlSetDate(c, o.JHDate);
    if (key == QLatin1String("sfktimelimit")) return text(QString::number(o.SFKTimeLimit));
    if (key == QLatin1String("dhdate")) return ctlSetDate(c, o.DHDate);
    if (key == QLatin1String("jhdate")) return ctlSetDate(c, o.JHDate);
    if (key == QLatin1String("ddstate")) return text(o.DDState);
    // For "custom3" the text after the six-letter prefix reads 3 and maps to Custom3; "custom11"
    // or a non-number falls through to the later checks. "customercode" never gets here because
    // its own branch comes first.
    if (key.startsWith(QLatin1String("custom"))) {
        QString *customs[] = {&o.Custom1, &o.Custom2, &o.Custom3, &o.Custom4, &o.Custom5,
                              &o.Custom6, &o.Custom7, &o.Custom8, &o.Custom9, &o.Custom10};
        bool ok = false;
        const int n = key.mid(6).toInt(&ok);
        if (ok && n >= 1 && n <= 10)
            return text(*customs[n - 1]);
    }
    if (key == QLatin1String("yusfk")) return text(ctlNumber(o.YUSFK));
    // Reached only by keys that no branch above handles.
    ctlExtension(o, true, c);
}

// false: a check failed (already shown).
bool ctlSaveOne(clsOrder &o, ControlItem &c, const QString &key)
{
    // The control's text as shown; each branch decides whether to take it as is, trimmed, or as a
    // number.
    const QString t = c.Text();
    // Always assigns, whatever the text reads as, unlike ctlStrict.
    auto lenient = [&](double &target) { target = lwconv::leadingNumber(t); };
    // Keeps the member when no row is selected.
    auto rowCode = [&](int &target) {
        if (const auto code = ctlRowCode(c))
            target = *code;
    };
    if (key == QLatin1String("code")) return true;
    if (key == QLatin1String("oldcode")) { o.OldCode = t; return true; }
    if (key == QLatin1String("htcode")) { o.HTCode = t; return true; }
    if (key == QLatin1String("projname")) { o.ProjName = t; return true; }
    if (key == QLatin1String("relbillcode")) { o.RelBillCode = t; return true; }
    if (key == QLatin1String("checkcode")) { o.CheckCode = t; return true; }
    if (key == QLatin1String("moneytype")) { o.MoneyType = t; return true; }
    // An empty account is refused only when TKType is nonzero. TKType is whatever has been read so
    // far, so a tktype control placed earlier on the panel decides this check.
    if (key == QLatin1String("inaccount")) {
        o.InAccount = t;
        return !(o.InAccount.isEmpty() && o.TKType != 0) || ctlRefuse(c, QStringLiteral("请选择收款帐户！"));
    }
    if (key == QLatin1String("outaccount")) {
        o.OutAccount = t;
        return !(o.OutAccount.isEmpty() && o.TKType != 0) || ctlRefuse(c, QStringLiteral("请选择付款帐户！"));
    }
    if (key == QLatin1String("skmode")) { o.SKMode = t; return true; }
    if (key == QLatin1String("fkmode")) { o.FKMode = t; return true; }
    if (key == QLatin1String("shtype")) { o.SHType = t; return true; }
    // These type fields need a selected row; typed text alone is refused.
    if (key == QLatin1String("sktype")) {
        if (!ctlHasRow(c)) return ctlRefuse(c, QStringLiteral("请选择收款类型"));
        rowCode(o.SKType);
        return true;
    }
    if (key == QLatin1String("fktype")) {
        if (!ctlHasRow(c)) return ctlRefuse(c, QStringLiteral("请选择付款类型"));
        rowCode(o.FKType);
        return true;
    }
    if (key == QLatin1String("tktype")) {
        if (!ctlHasRow(c)) return ctlRefuse(c, QStringLiteral("请选择退款类型"));
        rowCode(o.TKType);
        return true;
    }
    if (key == QLatin1String("jstype")) {
        if (!ctlHasRow(c)) return ctlRefuse(c, QStringLiteral("请选择结算类型"));
        rowCode(o.JSType);
        // The shown name goes into JSTypeEx next to the code.
        o.JSTypeEx = t;
        return true;
    }
    // Without a selected row, only blank or whole-number text is taken; any other typed text
    // leaves InvoiceType as it was, and the save goes on.
    if (key == QLatin1String("invoicetype")) {
        // The number of the chosen kind goes into the number column, never the shown name.
        if (const auto code = ctlRowCode(c))
            o.InvoiceType = QString::number(*code);
        else if (t.trimmed().isEmpty() || lwconv::strictLong(t.trimmed()))
            o.InvoiceType = t.trimmed();
        return true;
    }
    // Without a row, InOutType stays unchanged and no warning is shown.
    if (key == QLatin1String("inouttype")) { rowCode(o.InOutType); return true; }
    // A blank warehouse is refused here, since ctlListEntry lets blank text pass on to this check.
    if (key == QLatin1String("inck")) {
        if (t.isEmpty()) return ctlRefuse(c, QStringLiteral("请选择仓库！"));
        o.InCK = t;
        return true;
    }
    if (key == QLatin1String("outck")) {
        if (t.isEmpty()) return ctlRefuse(c, QStringLiteral("请选择仓库！"));
        o.OutCK = t;
        return true;
    }
    if (key == QLatin1String("branch")) { o.Branch = t; return true; }
    if (key == QLatin1String("sktypet")) { o.SKTypeT = t; return true; }
    if (key == QLatin1String("fktypet")) { o.FKTypeT = t; return true; }
    if (key == QLatin1String("tktypet")) { o.TKTypeT = t; return true; }
    if (key == QLatin1String("changetype")) {
        if (!ctlHasRow(c)) return ctlRefuse(c, QStringLiteral("请选择变动类型"));
        // The shown name is stored, not the row's code.
        o.ChangeType = c.cmbBox()->currentText();
        return true;
    }
    // No row means no discount: Agio becomes 1 and AgioType keeps its value. With a row, the rate
    // is that row's Agio column in Pub_TypeDetail, again 1 when the row is not found.
    if (key == QLatin1String("agiotype")) {
        if (!ctlHasRow(c)) {
            o.Agio = 1;
            return true;
        }
        o.AgioType = c.cmbBox()->currentText();
        const auto agio = ctlTypeDetail(c.cmbBox()->currentData().toInt(), QStringLiteral("Agio"));
        o.Agio = agio ? lwconv::leadingNumber(*agio) : 1;
        return true;
    }
    if (key == QLatin1String("totalprice")) { ctlStrict(o.TotalPrice, t); return true; }
    if (key == QLatin1String("totalsumhk")) { ctlStrict(o.TotalSumHK, t); return true; }
    // SetYHMoney recomputes TotalPrice from TotalSumHK. With TotalSumHK 100 and "5" typed,
    // TotalPrice becomes 95, replacing any totalprice value read earlier on the panel.
    if (key == QLatin1String("yhmoney")) {
        if (const auto v = lwconv::strictDecimal(t.trimmed()))
            o.SetYHMoney(*v);
        return true;
    }
    if (key == QLatin1String("realsfmoney")) { lenient(o.RealSFMoney); return true; }
    // The bill maker is always the signed-in user, whatever the box shows.
    if (key == QLatin1String("billman")) { o.BillMan = gCurUserName; return true; }
    // The approver and both dates are never taken from the panel.
    if (key == QLatin1String("authman")) return true;
    // The employee code comes from the RS_Employee row of the selected entry by its id, or by name
    // when only text was typed; a failed lookup leaves EmpCode empty.
    if (key == QLatin1String("empman")) {
        o.EmpMan = t;
        if (const auto id = ctlRowCode(c)) {
            const QVariant v = mdlJxc::GetValueByName(*id, QStringLiteral("RS_Employee"), QStringLiteral("Code"));
            o.EmpCode = v.isValid() ? v.toString() : QString();
        } else {
            o.EmpCode = ctlCodeByName(QStringLiteral("RS_Employee"), o.EmpMan);
        }
        return true;
    }
    if (key == QLatin1String("bgman")) { o.BGMan = t; return true; }
    if (key == QLatin1String("ysman")) { o.YSMan = t; return true; }
    if (key == QLatin1String("remark")) { o.Remark = t; return true; }
    if (key == QLatin1String("customercode")) { o.CustomerCode = t; return true; }
    // A partner's name ties the bill to its orders, payments and the partner's totals by equal text: a blank
    // typed before or after it would cut those ties, so the name is kept without them.
    if (key == QLatin1String("vender")) {
        o.Vender = t.trimmed();
        // The code is looked up again on every save and becomes empty when the name is not in
        // Pub_Vender.
        o.CustomerCode = ctlCodeByName(QStringLiteral("Pub_Vender"), o.Vender);
        return true;
    }
    if (key == QLatin1String("customer")) {
        // The customer is required. Its code is looked up only while CustomerCode is still empty,
        // so a value read earlier from a customercode control or a vender lookup is kept.
        if (t.trimmed().isEmpty()) return ctlRefuse(c, QStringLiteral("请选择客户！"));
        o.Customer = t.trimmed();
        if (o.CustomerCode.isEmpty())
            o.CustomerCode = ctlCodeByName(QStringLiteral("Pub_Customer"), o.Customer);
        return true;
    }
    if (key == QLatin1String("linkman")) { o.LinkMan = t; return true; }
    if (key == QLatin1String("linkcall")) { o.LinkCall = t; return true; }
    if (key == QLatin1String("corpaddress")) { o.CorpAddress = t; return true; }
    if (key == QLatin1String("corpfax")) { o.CorpFax = t; return true; }
    if (key == QLatin1String("headship")) { o.HeadShip = t; return true; }
    if (key == QLatin1String("jhaddress")) { o.JHAddress = t; return true; }
    // The department as its list names it (ctlListEntry has held it to the list).
    if (key == QLatin1String("indepartment")) { o.InDepartMent = t.trimmed(); return true; }
    if (key == QLatin1String("outdepartment")) { o.OutDepartMent = t.trimmed(); return true; }
    if (key == QLatin1String("cess")) { lenient(o.Cess); return true; }
    if (key == QLatin1String("agio")) { lenient(o.Agio); return true; }
    if (key == QLatin1String("totaljf")) { lenient(o.TotalJF); return true; }
    // Stores the row index, which is -1 when no row is selected; a control without a combo box
    // keeps the value.
    if (key == QLatin1String("zzcxtype")) { o.ZZCXType = c.cmbBox() ? c.cmbBox()->currentIndex() : o.ZZCXType; return true; }
    if (key == QLatin1String("billdate") || key == QLatin1String("authdate")) return true;
    // The limit is read leniently as a whole number of days, with no check.
    if (key == QLatin1String("sfktimelimit")) { o.SFKTimeLimit = lwconv::leadingLong(t); return true; }
    if (key == QLatin1String("dhdate")) { o.DHDate = t; return true; }
    if (key == QLatin1String("jhdate")) { o.JHDate = t; return true; }
    if (key == QLatin1String("ddstate")) { o.DDState = t; return true; }
    if (key.startsWith(QLatin1String("custom"))) {
        QString *customs[] = {&o.Custom1, &o.Custom2, &o.Custom3, &o.Custom4, &o.Custom5,
                              &o.Custom6, &o.Custom7, &o.Custom8, &o.Custom9, &o.Custom10};
        bool ok = false;
        const int n = key.mid(6).toInt(&ok);
        if (ok && n >= 1 && n <= 10) {
            *customs[n - 1] = t;
            return true;
        }
    }
    if (key == QLatin1String("yusfk")) { lenient(o.YUSFK); return true; }
    ctlExtension(o, false, c);
    return true;
}

// A department of the header is one of the department list, as on the record forms: a typed fragment ("技") or
// the tree's root 所有 would be a department nobody keeps, which every report by department shows apart. The
// list is read first when the box was never opened; the department the bill already holds stays as it is.
// A warehouse likewise is one of the warehouse list the user may see: the box names the list's entries when it
// refuses, and the store refuses a name in no list on every other path.
bool ctlListEntry(const clsOrder &o, const lwfields::ControlItems &panel, ControlItem &c, const QString &key)
{
    // Only the two department keys and the two warehouse keys are held to a list; every other key
    // passes straight on to ctlSaveOne.
    const bool warehouse = key == QLatin1String("inck") || key == QLatin1String("outck");
    if (!warehouse && key != QLatin1String("indepartment") && key != QLatin1String("outdepartment"))
        return true;
    QComboBox *box = c.cmbBox();
    // Blank text is not judged here; the required-field checks in ctlSaveOne deal with it.
    if (!box || box->currentText().trimmed().isEmpty())
        return true;
    if (box->count() == 0) {
        // Reading the list is no choice of the user's: a warehouse box that changes refills a stock-take's lines.
        const QSignalBlocker quiet(box);
        const QString shown = box->currentText();
        mdlSystem::LoadCmbList(box, lwlists::GetFieldListKey(key), true, 0);
        // IsLoadList is set only when the fill produced rows, so ctlPrepareList can try again
        // later.
        c.IsLoadList = box->count() > 0;
        // The typed text is put back after the fill, and its row is selected when an exact match
        // exists.
        box->setCurrentText(shown);
        if (const int i = box->findText(shown, Qt::MatchExactly); i >= 0)
            box->setCurrentIndex(i);
    }
    if (warehouse) {
        // A stock bill that issues shows its OutCK in the 仓库 box: either stored warehouse stays.
        if (mdlControl::ListEntryRefusal(&panel, &c, o.InCK).isEmpty())
            return true;
        // Reached only when the entry fails against InCK; the refusal shown is then the one
        // checked against OutCK.
        const QString why = mdlControl::ListEntryRefusal(&panel, &c, o.OutCK);
        return why.isEmpty() || ctlRefuse(c, why);
    }
    const QString held = key == QLatin1String("indepartment") ? o.InDepartMent : o.OutDepartMent;
    const QString why = mdlControl::ListEntryRefusal(&panel, &c, held);
    return why.isEmpty() || ctlRefuse(c, why);
}

// Cross-field rules by bill type, run once after every control has been read. Returning false ends
// the save with the header already updated from the panel.
bool ctlBillTypeStep(clsOrder &o)
{
    switch (o.OrderType()) {
    case 47:
        // Type 47 bills are saved with no total price.
        o.TotalPrice = 0;
        return true;
    case 55:
        // For type 55, -1 moves the warehouse from InCK to OutCK, 1 clears OutCK, and any other
        // value leaves both as they are.
        if (o.InOutType == -1) {
            o.OutCK = o.InCK;
            o.InCK.clear();
        } else if (o.InOutType == 1) {
            o.OutCK.clear();
        }
        return true;
    case 57:
        // Two blank warehouses also count as equal here.
        if (o.OutCK == o.InCK) {
            lw::MsgBox(QStringLiteral("调入仓库同调出仓库相同，请重新选择！"), lw::vbExclamation);
            return false;
        }
        return true;
    case 58:
        // After these two steps both warehouses hold InCK when it is set, else OutCK; with InCK
        // "A" and OutCK "B", both end as "A".
        if (!o.InCK.isEmpty())
            o.OutCK = o.InCK;
        if (!o.OutCK.isEmpty())
            o.InCK = o.OutCK;
        return true;
    case 62:
        // The two accounts must differ; two blank accounts count as equal.
        if (o.OutAccount == o.InAccount) {
            lw::MsgBox(QStringLiteral("转入帐户跟转出帐户不能相同，请重新选择！"), lw::vbExclamation);
            return false;
        }
        return true;
    default:
        return true;
    }
}

} // namespace

bool LoadOrderControls(clsOrder &order, lwfields::ControlItems &panel)
{
    // Items are numbered from 1. Loading never refuses, so the result is always true.
    for (int i = 1; i <= panel.Count(); ++i) {
        ControlItem *c = panel.Item(i);
        if (!c || ctlSkipped(*c))
            continue;
        const QString key = c->FieldName.toLower();
        ctlPrepareList(order, *c, key);
        ctlLoadOne(order, panel, *c, key);
    }
    return true;
}

bool SaveOrderControls(clsOrder &order, lwfields::ControlItems &panel)
{
    for (int i = 1; i <= panel.Count(); ++i) {
        ControlItem *c = panel.Item(i);
        if (!c || ctlSkipped(*c))
            continue;
        // ctlListEntry runs before ctlSaveOne, so an entry outside its list is refused before it
        // is stored; the first false stops the loop and leaves the later controls unread.
        if (!ctlListEntry(order, panel, *c, c->FieldName.toLower()) || !ctlSaveOne(order, *c, c->FieldName.toLower()))
            return false;
    }
    return ctlBillTypeStep(order);
}

// The bool result is returned wrapped in a QVariant.
QVariant SerilaControl(clsOrder &order, bool load, lwfields::ControlItems &panel)
{
    return load ? LoadOrderControls(order, panel) : SaveOrderControls(order, panel);
}

void SerilaControlOrder(lwfields::ControlItems *panel, clsOrder *order)
{
    // The load's result is dropped.
    if (panel && order)
        LoadOrderControls(*order, *panel);
}

bool SaveControlsOrder(lwfields::ControlItems *panel, clsOrder *order)
{
    return panel && order && SaveOrderControls(*order, *panel);
}

} // namespace mdlJxc
