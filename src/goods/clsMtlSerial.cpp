// The goods line's row mapping: one static table from lower-cased column name to member, built once.
#include "goods/clsMtl.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"
#include "core/mdlJxc.h"
#include "platform/db/Recordset.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

// What one load has met so far: the chain prices and the code and name pairs are settled after the last
// column, so that the column order never changes the line.
struct MtlLoadState {
    // Each slot records that its column was in the row, even with an empty text; settle uses this
    // to tell an absent column from a blank one.
    std::optional<QString> code, clcode, name, clname;
    // Price slots stay empty for a Null price, because Serial skips Null chain columns before they
    // reach their loader.
    std::optional<double> cjprice, originprice, agio, uprice1;
};

// The mapping's access to the backing fields of the properties.
struct MtlColumnAccess {
    // These references let a load write stored figures past the setters, so loading Amount or a
    // unit quantity never recomputes the others.
    static double &amount(clsMtl &m) { return m.mAmount; }
    static double &cjPrice(clsMtl &m) { return m.mCJPrice; }
    static double &originPrice(clsMtl &m) { return m.mOriginPrice; }
    static double &agio(clsMtl &m) { return m.mAgio; }
    static double &ubAmount(clsMtl &m) { return m.mdUBAmount; }
    static double &uAmount1(clsMtl &m) { return m.mdUAmount1; }
    static double &uAmount2(clsMtl &m) { return m.mdUAmount2; }
    static void loadFZUnit(clsMtl &m, const QString &text)
    {
        // The factors are cleared first because CalcUnitXS keeps a factor whose part is missing: a
        // line holding "个=10=100" that loads "个=12" ends with factors 12 and 0, not 12 and 100.
        m.mstrFZUnit = text;
        m.mdUXS1 = 0;
        m.mdUXS2 = 0;
        m.CalcUnitXS();
    }
    static void settle(clsMtl &m, const MtlLoadState &st)
    {
        // Precedence is a non-empty clcode, then code when present (even empty), then an empty
        // clcode; clcode "" with code "A1" gives A1. With neither column, Code keeps its value.
        // The name follows the same rule.
        if (st.clcode && !st.clcode->isEmpty())
            m.Code = *st.clcode;
        else if (st.code)
            m.Code = *st.code;
        else if (st.clcode)
            m.Code = *st.clcode;
        if (st.clname && !st.clname->isEmpty())
            m.name = *st.clname;
        else if (st.name)
            m.name = *st.name;
        else if (st.clname)
            m.name = *st.clname;
        // Stored prices are taken as they are; only a row that lacks part of the chain derives the rest
        // the way an edit of the part it has would.
        if (st.originprice)
            m.mOriginPrice = *st.originprice;
        if (st.agio)
            m.mAgio = *st.agio;
        if (st.cjprice) {
            m.mCJPrice = *st.cjprice;
            // With deal and list price but no discount, the discount is their ratio (8 and 10 give
            // 0.8), or stays the line's when the list price is 0. Without a list price, SetCJPrice
            // works from the list price the line already holds: on a fresh line (list price 0) it
            // derives one, 8 with discount 0.8 giving 10.
            if (!st.originprice || !st.agio) {
                if (st.originprice && !st.agio && m.mOriginPrice != 0)
                    m.mAgio = m.mCJPrice / m.mOriginPrice;
                else if (!st.originprice)
                    m.SetCJPrice(*st.cjprice);
            }
        } else if (st.uprice1 && m.mdUXS1 != 0) {
            m.SetUPrice1(*st.uprice1);
        } else if (st.originprice) {
            // A list price alone recomputes the deal price with the loaded or current discount; a
            // discount alone does the same with the current list price.
            m.SetOriginPrice(*st.originprice);
        } else if (st.agio) {
            m.SetAgio(*st.agio);
        }
    }
};

// A stored value as loading reads it: texts as they are, numbers as numbers (the same number the text form
// of a stored number reads as), anything else through its text form.
struct MtlValue {
    // Holds a reference, so it must not outlive the variant it is built on; in Serial that is the
    // value read for one column.
    const QVariant &v;
    QString text() const
    {
        return v.typeId() == QMetaType::QString ? v.toString() : lwconv::fieldText(v);
    }
    double number() const
    {
        // Integer and real types are taken directly, with no trip through text; strings, dates and
        // other types go through their text and LeadingNumber.
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return v.toDouble();
        default:
            return mdlJxc::LeadingNumber(text());
        }
    }
};

struct MtlSerialColumn {
    // Loads the field's value; false when the value cannot be taken (the member keeps its value).
    std::function<bool(clsMtl &, const MtlValue &, MtlLoadState &)> load;
    std::function<QVariant(clsMtl &)> save;
    bool chain = false; // a price of the chain: a Null field is not applied
};

namespace {

using MtlSerialTable = QHash<QString, MtlSerialColumn>;

// A number that leaves int range when rounded reports failure and leaves the member untouched, and
// Serial lists the column as refused.
bool mtlSerialIntOf(double number, int &out)
{
    const std::optional<int> v = lwconv::toLong(number);
    if (!v)
        return false;
    out = *v;
    return true;
}

bool mtlSerialIsDate(const QString &text)
{
    // An empty text counts as no date without reaching the parser.
    return !text.isEmpty() && lwconv::dateFromText(text).has_value();
}

MtlSerialColumn mtlSerialText(QString clsMtl::*member)
{
    return {[member](clsMtl &m, const MtlValue &t, MtlLoadState &) { m.*member = t.text(); return true; },
            [member](clsMtl &m) { return QVariant(m.*member); }};
}

MtlSerialColumn mtlSerialInt(int clsMtl::*member)
{
    return {[member](clsMtl &m, const MtlValue &t, MtlLoadState &) { return mtlSerialIntOf(t.number(), m.*member); },
            [member](clsMtl &m) { return QVariant(m.*member); }};
}

MtlSerialColumn mtlSerialReal(double clsMtl::*member)
{
    return {[member](clsMtl &m, const MtlValue &t, MtlLoadState &) {
                m.*member = t.number();
                return true;
            },
            [member](clsMtl &m) { return QVariant(m.*member); }};
}

// For fields behind properties: the load writes the backing field directly, while the save reads
// through the public getter.
MtlSerialColumn mtlSerialBacked(double &(*field)(clsMtl &), double (clsMtl::*getter)() const)
{
    return {[field](clsMtl &m, const MtlValue &t, MtlLoadState &) {
                field(m) = t.number();
                return true;
            },
            [getter](clsMtl &m) { return QVariant((m.*getter)()); }};
}

// A derived figure: written from the line, never loaded back.
MtlSerialColumn mtlSerialDerived(double (clsMtl::*getter)() const)
{
    // The load accepts and ignores the stored value, so a derived column is never reported as
    // refused.
    return {[](clsMtl &, const MtlValue &, MtlLoadState &) { return true; },
            [getter](clsMtl &m) { return QVariant((m.*getter)()); }};
}

MtlSerialColumn mtlSerialPrice(std::optional<double> MtlLoadState::*slot, double (clsMtl::*getter)() const)
{
    // Only records the price for settle; the trailing true marks the column as part of the chain,
    // so a Null stored price is skipped.
    return {[slot](clsMtl &, const MtlValue &t, MtlLoadState &st) {
                st.*slot = t.number();
                return true;
            },
            [getter](clsMtl &m) { return QVariant((m.*getter)()); }, true};
}

MtlSerialColumn mtlSerialNullWhenEmpty(QString clsMtl::*member)
{
    // Saves Null instead of an empty text.
    return {[member](clsMtl &m, const MtlValue &t, MtlLoadState &) { m.*member = t.text(); return true; },
            [member](clsMtl &m) { return (m.*member).isEmpty() ? QVariant() : QVariant(m.*member); }};
}

const MtlSerialTable &mtlSerialTable()
{
    // Built on the first call and never changed afterwards; plans keep pointers into this hash,
    // which stay valid because nothing is inserted later.
    static const MtlSerialTable table = [] {
        MtlSerialTable t;
        // Keys are lower-case, and SerialPlan lowers the record set's names before the lookup, so
        // the case of column names never matters.
        const auto add = [&t](const char *name, MtlSerialColumn col) { t.insert(QString::fromLatin1(name), col); };
        add("orderno", mtlSerialInt(&clsMtl::OrderNo));
        add("id", mtlSerialInt(&clsMtl::ID));
        add("objid", mtlSerialInt(&clsMtl::ObjID));
        add("checkflag", mtlSerialInt(&clsMtl::CheckFlag));
        add("authman", mtlSerialText(&clsMtl::AuthMan));
        add("authdate", mtlSerialNullWhenEmpty(&clsMtl::AuthDate));
        add("billman", mtlSerialText(&clsMtl::BillMan));
        add("billdate", mtlSerialNullWhenEmpty(&clsMtl::BillDate));
        add("rowlevel", mtlSerialInt(&clsMtl::RowLevel));
        add("parentid", mtlSerialInt(&clsMtl::ParentID));
        add("iotype", mtlSerialInt(&clsMtl::IOType));
        // code and clcode load into separate slots, but both save the line's Code, just as name
        // and clname both save name.
        add("code", {[](clsMtl &, const MtlValue &t, MtlLoadState &st) { st.code = t.text(); return true; },
                     [](clsMtl &m) { return QVariant(m.Code); }});
        add("parentcode", mtlSerialText(&clsMtl::ParentCode));
        add("mtltype", mtlSerialInt(&clsMtl::MtlType));
        add("barcode", mtlSerialText(&clsMtl::BarCode));
        add("color", mtlSerialText(&clsMtl::Color));
        add("sizeex", mtlSerialText(&clsMtl::SizeEx));
        add("pinpai", mtlSerialText(&clsMtl::PinPai));
        add("pihao", mtlSerialText(&clsMtl::PiHao));
        add("fcode", mtlSerialText(&clsMtl::FCode));
        add("snpre", mtlSerialText(&clsMtl::SNPre));
        // SNLen is text on the line but is saved as its leading number.
        add("snlen", {[](clsMtl &m, const MtlValue &t, MtlLoadState &) { m.SNLen = t.text(); return true; },
                      [](clsMtl &m) { return QVariant(mdlJxc::LeadingNumber(m.SNLen)); }});
        add("poscode", mtlSerialText(&clsMtl::PosCode));
        add("moneytype", mtlSerialText(&clsMtl::MoneyType));
        add("sname", mtlSerialText(&clsMtl::sName));
        add("name", {[](clsMtl &, const MtlValue &t, MtlLoadState &st) { st.name = t.text(); return true; },
                     [](clsMtl &m) { return QVariant(m.name); }});
        add("groupid", mtlSerialInt(&clsMtl::GroupID));
        add("groupname", mtlSerialText(&clsMtl::GroupName));
        add("clcode", {[](clsMtl &, const MtlValue &t, MtlLoadState &st) { st.clcode = t.text(); return true; },
                       [](clsMtl &m) { return QVariant(m.Code); }});
        add("clname", {[](clsMtl &, const MtlValue &t, MtlLoadState &st) { st.clname = t.text(); return true; },
                       [](clsMtl &m) { return QVariant(m.name); }});
        add("billcode", mtlSerialText(&clsMtl::BillCode));
        add("relbillcode", mtlSerialText(&clsMtl::RelBillCode));
        // An empty source date stays empty; a text that is no date is stamped with the time of saving.
        add("relbilldate", {[](clsMtl &m, const MtlValue &t, MtlLoadState &) { m.RelBillDate = t.text(); return true; },
                            [](clsMtl &m) {
                                if (m.RelBillDate.isEmpty())
                                    return QVariant();
                                if (const auto d = lwconv::dateFromText(m.RelBillDate))
                                    return QVariant(*d);
                                return QVariant(QDateTime::currentDateTime());
                            }});
        add("relordertype", mtlSerialInt(&clsMtl::RelOrderType));
        add("productarea", mtlSerialText(&clsMtl::ProductArea));
        add("provide", mtlSerialText(&clsMtl::Provide));
        add("xhtype", mtlSerialText(&clsMtl::XHType));
        add("unit", mtlSerialText(&clsMtl::Unit));
        add("codeex", mtlSerialText(&clsMtl::CodeEx));
        add("amount", mtlSerialBacked(&MtlColumnAccess::amount, &clsMtl::Amount));
        add("amountexec", mtlSerialReal(&clsMtl::AmountExec));
        add("pdamount", mtlSerialReal(&clsMtl::PDAmount));
        add("upamount", mtlSerialReal(&clsMtl::UpAmount));
        add("downamount", mtlSerialReal(&clsMtl::DownAmount));
        add("cjprice", mtlSerialPrice(&MtlLoadState::cjprice, &clsMtl::CJPrice));
        add("originprice", mtlSerialPrice(&MtlLoadState::originprice, &clsMtl::OriginPrice));
        add("buyprice", mtlSerialReal(&clsMtl::BuyPrice));
        add("costprice", mtlSerialReal(&clsMtl::CostPrice));
        add("saleprice", mtlSerialReal(&clsMtl::SalePrice));
        add("pricenew", mtlSerialReal(&clsMtl::PriceNew));
        // Saving Price also refreshes the line's cached taxed price, since Price() writes it.
        add("price", mtlSerialDerived(&clsMtl::Price));
        add("price1", mtlSerialReal(&clsMtl::Price1));
        add("price2", mtlSerialReal(&clsMtl::Price2));
        add("agio", mtlSerialPrice(&MtlLoadState::agio, &clsMtl::Agio));
        add("cess", mtlSerialReal(&clsMtl::Cess));
        add("sumcess", mtlSerialDerived(&clsMtl::SumCess));
        add("defaultck", mtlSerialText(&clsMtl::DefaultCK));
        add("agioflag", mtlSerialInt(&clsMtl::AgioFlag));
        add("tdflag", mtlSerialInt(&clsMtl::TDFlag));
        add("empman", mtlSerialText(&clsMtl::EmpMan));
        add("isroom", mtlSerialInt(&clsMtl::IsRoom));
        add("ratetype", mtlSerialInt(&clsMtl::RateType));
        add("remark", mtlSerialText(&clsMtl::Remark));
        add("memos", mtlSerialText(&clsMtl::Memos));
        add("sump", mtlSerialDerived(&clsMtl::SumP));
        add("sumpex", mtlSerialDerived(&clsMtl::SumPEx));
        add("usedate", mtlSerialInt(&clsMtl::UseDate));
        add("expdate", {[](clsMtl &m, const MtlValue &t, MtlLoadState &) { m.ExpDate = t.text(); return true; },
                        [](clsMtl &m) {
                            // A date is saved only when the text is non-empty and parses;
                            // otherwise Null.
                            if (const auto d = lwconv::dateFromText(m.ExpDate); d && !m.ExpDate.isEmpty())
                                return QVariant(*d);
                            return QVariant();
                        }});
        add("xfdate", {[](clsMtl &m, const MtlValue &t, MtlLoadState &) { m.XFDate = t.text(); return true; },
                       [](clsMtl &m) {
                           // Saving changes the line: a missing or unreadable XFDate is replaced
                           // on the line itself by the current time text before it is written.
                           if (!mtlSerialIsDate(m.XFDate))
                               m.XFDate = lwconv::dateText(QDateTime::currentDateTime());
                           return QVariant(m.XFDate);
                       }});
        add("ckname", mtlSerialText(&clsMtl::CKName));
        add("jf", mtlSerialReal(&clsMtl::JF));
        add("sumjf", mtlSerialDerived(&clsMtl::SumJF));
        add("cusval1", mtlSerialReal(&clsMtl::CusVal1));
        add("cusval2", mtlSerialReal(&clsMtl::CusVal2));
        add("cusval3", mtlSerialReal(&clsMtl::CusVal3));
        add("custext1", mtlSerialText(&clsMtl::CusText1));
        add("custext2", mtlSerialText(&clsMtl::CusText2));
        add("custext3", mtlSerialText(&clsMtl::CusText3));
        add("custext4", mtlSerialText(&clsMtl::CusText4));
        add("custext5", mtlSerialText(&clsMtl::CusText5));
        add("xqdate", {[](clsMtl &m, const MtlValue &t, MtlLoadState &) { m.XQDate = t.text(); return true; },
                       [](clsMtl &m) {
                           // An empty XQDate saves today's date, while the line keeps its empty
                           // text.
                           return m.XQDate.isEmpty() ? QVariant(QDate::currentDate()) : QVariant(m.XQDate);
                       }});
        add("sjjhdate", {[](clsMtl &m, const MtlValue &t, MtlLoadState &) { m.SJJHDate = t.text(); return true; },
                         [](clsMtl &m) {
                             // An empty SJJHDate is saved as the fixed text 1901-01-01, not as
                             // Null.
                             return QVariant(m.SJJHDate.isEmpty() ? QStringLiteral("1901-01-01") : m.SJJHDate);
                         }});
        add("stopjs", mtlSerialInt(&clsMtl::StopJS));
        add("hourjf", mtlSerialInt(&clsMtl::HourJF));
        add("colorid", mtlSerialInt(&clsMtl::ColorID));
        add("sizegroupid", mtlSerialInt(&clsMtl::SizeGroupID));
        add("colorgroupid", mtlSerialInt(&clsMtl::ColorGroupID));
        add("js", mtlSerialReal(&clsMtl::JS));
        add("fzunit", {[](clsMtl &m, const MtlValue &t, MtlLoadState &) {
                           // The unit text goes through loadFZUnit, so the factors come from this
                           // row alone.
                           MtlColumnAccess::loadFZUnit(m, t.text());
                           return true;
                       },
                       [](clsMtl &m) { return QVariant(m.FZUnit()); }});
        add("uamount1", mtlSerialBacked(&MtlColumnAccess::uAmount1, &clsMtl::UAmount1));
        add("uamount2", mtlSerialBacked(&MtlColumnAccess::uAmount2, &clsMtl::UAmount2));
        add("ubamount", mtlSerialBacked(&MtlColumnAccess::ubAmount, &clsMtl::UBAmount));
        // Saved as CJPrice times factor 1; loaded only as a fallback in settle when the row has no
        // deal price.
        add("uprice1", mtlSerialPrice(&MtlLoadState::uprice1, &clsMtl::UPrice1));
        add("printflag", mtlSerialInt(&clsMtl::PrintFlag));
        add("editflag", mtlSerialInt(&clsMtl::EditFlag));
        return t;
    }();
    return table;
}

void mtlSerialLog(const QString &field, const QString &description)
{
    // An empty field name marks a failure of the field list rather than of one column.
    mdlFile::SaveErrorLog(QStringLiteral("clsMtl."), QStringLiteral("Serial"), QStringLiteral("sFiled=") + field,
                          QStringLiteral("可能是数据库字段长度不够") + description);
}

} // namespace

// The columns of one record set matched to the field table, once for all its rows.
struct MtlSerialPlan {
    // Pairs of record-set field index and table entry, in the record set's column order; names
    // runs parallel to it.
    std::vector<std::pair<int, const MtlSerialColumn *>> cols;
    std::vector<QString> names; // as the record set gives them, for the log
    QString failure;            // the field list could not be read
};

std::shared_ptr<const MtlSerialPlan> clsMtl::SerialPlan(Recordset &rs)
{
    auto plan = std::make_shared<MtlSerialPlan>();
    const MtlSerialTable &table = mtlSerialTable();
    // A field list that throws part-way keeps the columns matched so far but sets failure, and
    // Serial then refuses the whole plan.
    try {
        const int n = rs.FieldCount();
        for (int i = 0; i < n; ++i) {
            const QString name = rs.Fields(i).Name();
            const auto it = table.constFind(name.toLower());
            // Columns the table does not know are left out, so they are neither loaded nor
            // written.
            if (it == table.constEnd())
                continue;
            // Two columns with the same lower-cased name are both kept; on load the later one
            // wins.
            plan->cols.emplace_back(i, &*it);
            plan->names.push_back(name);
        }
    } catch (const std::exception &e) {
        plan->failure = QString::fromUtf8(e.what());
    }
    return plan;
}

QStringList clsMtl::Serial(bool load, Recordset &rs)
{
    // The plan is built anew on each call; the other overload lets the rows of one record set
    // share one.
    return Serial(load, rs, *SerialPlan(rs));
}

QStringList clsMtl::Serial(bool load, Recordset &rs, const MtlSerialPlan &plan)
{
    QStringList failed;
    // A plan without a field list logs once and returns one empty name, so the caller gets a
    // non-empty failure list and the line is untouched.
    if (!plan.failure.isEmpty()) {
        mtlSerialLog(QString(), plan.failure);
        return {QString()};
    }
    // One load state per call, read by settle after the loop, so no column's position changes the
    // result.
    MtlLoadState st;
    for (std::size_t k = 0; k < plan.cols.size(); ++k) {
        const auto &[i, col] = plan.cols[k];
        // Each column has its own try: a throwing field is listed and logged, and the remaining
        // columns still load or save.
        try {
            Field f = rs.Fields(i);
            if (load) {
                const QVariant value = f.Value();
                // An empty price of the chain is no price: a catalogue row without a discount keeps the
                // line's ratio of 1 instead of zeroing its sums.
                if (col->chain && (!value.isValid() || value.isNull()))
                    continue;
                // A loader that returns false has left its member unchanged; the column is listed
                // and logged with its own reason text.
                if (!col->load(*this, MtlValue{value}, st)) {
                    failed << plan.names[k];
                    mtlSerialLog(plan.names[k], QStringLiteral("数值超出范围"));
                }
            } else {
                // Saving writes every planned column, derived sums and Null texts included; the
                // Null skip for the chain applies to loading only.
                f.SetValue(col->save(*this));
            }
        } catch (const std::exception &e) {
            failed << plan.names[k];
            mtlSerialLog(plan.names[k], QString::fromUtf8(e.what()));
        }
    }
    // Settled only on load and only after every column, so prices and the code and name pairs are
    // resolved with the whole row known.
    if (load)
        MtlColumnAccess::settle(*this, st);
    return failed;
}
