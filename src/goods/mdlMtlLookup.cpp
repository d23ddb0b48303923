// Goods look-ups and catalogue upkeep: new lines from the catalogue, sums by bar code, and the catalogue
// rows kept from lines. Values are bound; a table or field name must be a plain identifier.
#include "goods/mdlMtl.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "core/mdlJxc.h"
#include "core/mdlSettings.h"
#include "goods/clsMtl.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlQuote.h"

namespace mdlMtl {

namespace {

// All look-up failures are logged under the module name "mdlMtl" with the calling procedure's
// name.
void lookupLog(const char *procedure, const QString &context, const QString &description)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlMtl"), QString::fromLatin1(procedure), context, description);
}

// The record set of a look-up, or null (logged) when a name is no identifier or the statement failed.
std::shared_ptr<Recordset> lookupOpen(const char *procedure, const QString &sql, const QVariantList &params,
                                      const QStringList &names = {})
{
    // Table and field names are put into the statement text, not bound, so each one is checked
    // before anything runs.
    for (const QString &n : names)
        if (!SqlQuote::isPlainName(n)) {
            lookupLog(procedure, n, QStringLiteral("表名或字段名【%1】无效").arg(n));
            return nullptr;
        }
    // Without an open account the result is null and nothing is logged.
    if (!gDbAdo)
        return nullptr;
    auto rs = gDbAdo->OpenRsParams(sql, params);
    if (!rs)
        lookupLog(procedure, params.isEmpty() ? QString() : params.first().toString(), gDbAdo->GetLastError());
    return rs;
}

// Always returns a line object, so callers never test for null. A missing row or failed query
// gives a default line, and MoneyType is set only when a row was loaded.
std::shared_ptr<clsMtl> lookupLineOf(const char *procedure, const QString &sql, const QVariantList &params,
                                     const QStringList &names)
{
    auto line = std::make_shared<clsMtl>();
    const auto rs = lookupOpen(procedure, sql, params, names);
    if (rs && !rs->IsEOF()) {
        line->Serial(true, *rs);
        line->MoneyType = gDftMoneyType;
    }
    return line;
}

// Reads the first column of the single sum row as a number. A failed query or no row gives 0, so a
// failure cannot be told apart from zero stock.
double lookupSum(const char *procedure, const QString &sql, const QVariantList &params, const QString &table)
{
    const auto rs = lookupOpen(procedure, sql, params, {table});
    return rs && !rs->IsEOF() ? mdlJxc::LeadingNumber(rs->Fields(0).Text()) : 0.0;
}

} // namespace

bool IsExistMtlCode(const QString &code)
{
    // A failed query counts as "not found".
    const auto rs = lookupOpen("IsExistMtlCode", QStringLiteral("Select Name From Pub_CJB Where Code=?"), {code});
    return rs && !rs->IsEOF();
}

int GetMtlAgioFlag(const QString &code)
{
    const auto rs = lookupOpen("GetMtlAgioFlag", QStringLiteral("Select AgioFlag From Pub_CJB Where Code=?"), {code});
    if (!rs || rs->IsEOF())
        return 0;
    // 0 covers no row, a failed query and a value that does not convert to a whole number.
    return lwconv::toLong(mdlJxc::LeadingNumber(rs->Fields(0).Text())).value_or(0);
}

// field is put into the statement text and checked by lookupOpen. priceSide 2 fills the sale price
// from the default price type. Types 1 and 2 take Price1 or Price2, type 3 with a customer takes
// the last price sold to that customer, and other types keep the row's SalePrice. Any other side
// uses the cost or purchase price.
std::shared_ptr<clsMtl> GetMtlFromDBByCode(const QString &value, int priceSide, const QString &customer,
                                           const QString &field)
{
    auto line = std::make_shared<clsMtl>();
    // A line made here is never a stored line, found or not.
    line->ID = -1;
    const auto rs = lookupOpen("GetMtlFromDBByCode", QStringLiteral("Select * From v_PubCJB Where %1=?").arg(field),
                               {value}, {field});
    if (!rs || rs->IsEOF())
        return line;
    line->Serial(true, *rs);
    // The catalogue row's discount column holds 0 when never set; a new line is undiscounted (a ratio of 0
    // would make its total 0).
    if (line->Agio() == 0)
        line->SetAgio(1);
    // Under price type 3, SalePrice stays as the row loaded it until GetCustomerLastPrice replaces
    // it.
    if (priceSide == 2) {
        if (gDftPriceType == 1)
            line->SalePrice = line->Price1;
        else if (gDftPriceType == 2)
            line->SalePrice = line->Price2;
        line->SetOriginPrice(line->SalePrice);
        if (gDftPriceType == 3 && !customer.isEmpty()) {
            // The catalogue row's id is no line id: every earlier sale counts.
            line->ID = -1;
            // When the customer has no earlier sale, the prices set above stay in place.
            GetCustomerLastPrice(customer, *line);
        }
    } else {
        // An item never received has no moving-average cost yet: its purchase price stands in.
        line->SetOriginPrice(line->CostPrice != 0 ? line->CostPrice : line->BuyPrice);
    }
    line->MoneyType = gDftMoneyType;
    // Serial loaded the catalogue row's ID, which is reset here so a found line also carries -1.
    line->ID = -1;
    return line;
}

// Takes the latest sale or return-type bill (order types 41 and 44) for this customer, code and
// unit, by BillDate and then ID. The line's own ID is left out. When no bill is found the line is
// left unchanged and the result is false.
bool GetCustomerLastPrice(const QString &customer, clsMtl &line)
{
    const auto rs = lookupOpen("GetCustomerLastPrice",
                               QStringLiteral("Select Price, OriginPrice, CJPrice From v_cjkc "
                                              "Where (OrderType=41 Or OrderType=44) And Customer=? And CLCode=? "
                                              "And Unit=? And ID<>? Order By BillDate Desc, ID Desc"),
                               {customer, line.Code, line.Unit, line.ID});
    if (!rs || rs->IsEOF())
        return false;
    // The sold list price, discount and deal price; the price with tax follows from the deal price and the
    // line's tax rate, so tax is never charged twice.
    line.SalePrice = mdlJxc::LeadingNumber(rs->Fields(0).Text());
    const double origin = mdlJxc::LeadingNumber(rs->Fields(1).Text());
    const double deal = mdlJxc::LeadingNumber(rs->Fields(2).Text());
    // The discount is reset to 1 before the prices are applied.
    line.SetAgio(1);
    line.SetOriginPrice(origin);
    line.SetCJPrice(deal);
    return true;
}

std::shared_ptr<clsMtl> GetMtlFromDBByBarCode(const QString &barCode, const QString &table)
{
    return lookupLineOf("GetMtlFromDBByBarCode", QStringLiteral("Select * From %1 Where BarCode=?").arg(table),
                        {barCode}, {table});
}

std::shared_ptr<clsMtl> GetMtlFromDBByField(const QString &value, const QString &table, const QString &field)
{
    return lookupLineOf("GetMtlFromDBByField", QStringLiteral("Select * From %1 Where %2=?").arg(table, field),
                        {value}, {table, field});
}

// Finds the stock-in line (IOType 1) of an anti-code and loads it into line, creating the line
// only when it is null. barCode is filled in, and the item code is returned. Not found returns an
// empty code and leaves barCode and line as they were.
QString GetMtlCodeByAntiCode(const QString &antiCode, QString &barCode, std::shared_ptr<clsMtl> &line)
{
    const auto rs = lookupOpen(
        "GetMtlCodeByAntiCode",
        // The stock-in line's texts come after the code's own row, so that they are the ones loaded.
        QStringLiteral("SELECT A.*, C.CusText1, C.CusText2, C.CusText3, C.CusText4, C.CusText5, C.ObjID, C.CLName "
                       "FROM JXC_IOCKCJBAnti AS A INNER JOIN JXC_IOCKCJB AS C ON (A.BillCode = C.BillCode And "
                       "A.CLCode=C.CLCode) WHERE C.IOType=1 And A.AntiCode=?"),
        {antiCode});
    if (!rs || rs->IsEOF())
        return QString();
    if (!line)
        line = std::make_shared<clsMtl>();
    line->Serial(true, *rs);
    // An absent column yields an empty text, not a failure.
    barCode = rs->HasField(QStringLiteral("BarCode")) ? rs->Text(QStringLiteral("BarCode")) : QString();
    return rs->HasField(QStringLiteral("CLCode")) ? rs->Text(QStringLiteral("CLCode")) : QString();
}

double GetSumAmountByBarCode(const QString &barCode, const QString &table, int ioType)
{
    // Only rows of the given IOType are summed.
    return lookupSum("GetSumAmountByBarCode",
                     QStringLiteral("Select Sum(Amount*IOType) From %1 Where BarCode=? And IOType=?").arg(table),
                     {barCode, ioType}, table);
}

double GetSumAmountByBarCodeEx(const QString &barCode, const QString &table)
{
    return lookupSum("GetSumAmountByBarCodeEx",
                     QStringLiteral("Select Sum(Amount*IOType) From %1 Where BarCode=?").arg(table), {barCode}, table);
}

// Adds a Pub_CJB row for the code when none exists, or writes over the first row by ID. A new row
// keeps its new ID in line.ID. For an existing row the caller's ID comes back unchanged, both on
// success and on any failure.
bool AddEditMtl(clsMtl &line, QString *error)
{
    const auto fail = [&line, error](const QString &why) {
        mdlFile::SaveErrorLog(QStringLiteral("clsMtl."), QStringLiteral("AddEditMtl"), line.Code, why);
        if (error)
            *error = why;
        return false;
    };
    if (!gDbAdo)
        return fail(QStringLiteral("没有打开的账套"));
    const int keep = line.ID;
    try {
        const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From Pub_CJB Where Code=? Order By ID"),
                                             {line.Code});
        if (!rs)
            return fail(gDbAdo->GetLastError());
        // No row with this code means the line is added.
        const bool added = rs->IsEOF();
        if (added) {
            const qint64 id = gDbAdo->NextId(QStringLiteral("Pub_CJB"));
            if (id <= 0)
                return fail(gDbAdo->GetLastError());
            rs->AddNew();
            // The new ID is set before Serial writes the row, and it stays on the line after
            // success.
            line.ID = int(id);
        } else {
            // The catalogue key of an existing item never changes: the row's own id is written back.
            line.ID = rs->Fields(QStringLiteral("ID")).Value().toInt();
        }
        // Serial returns the names of the fields it could not write. Any such field cancels the
        // whole row.
        const QStringList refused = line.Serial(false, *rs);
        if (!refused.isEmpty()) {
            line.ID = keep;
            rs->CancelUpdate();
            return fail(QStringLiteral("商品【%1】的字段 %2 无法保存").arg(line.Code, refused.join(QLatin1Char(','))));
        }
        rs->Update();
        // Only an added row keeps its new ID on the line.
        if (!added)
            line.ID = keep;
        return true;
    } catch (const std::exception &e) {
        line.ID = keep;
        return fail(QString::fromUtf8(e.what()));
    }
}

// Like AddEditMtl, but for any table with Code and ID columns. Only the listed columns are
// written, and a new row's ID stays on the line. An existing row's ID is never written, and
// line.ID is left alone.
bool AddEditRsMtl(clsMtl &line, const QString &table)
{
    const auto fail = [&line](const QString &why) {
        mdlFile::SaveErrorLog(QStringLiteral("clsMtl."), QStringLiteral("AddEditRsMtl"), line.Code, why);
        return false;
    };
    // The table name goes into the statement text, so it must pass the identifier check first.
    if (!SqlQuote::isPlainName(table))
        return fail(QStringLiteral("表名【%1】无效").arg(table));
    if (!gDbAdo)
        return fail(QStringLiteral("没有打开的账套"));
    try {
        const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From %1 Where Code=? Order By ID").arg(table),
                                             {line.Code});
        if (!rs)
            return fail(gDbAdo->GetLastError());
        if (rs->IsEOF()) {
            const qint64 id = gDbAdo->NextId(table);
            if (id <= 0)
                return fail(gDbAdo->GetLastError());
            rs->AddNew();
            line.ID = int(id);
            // The ID is written here, because the column loop below never includes it.
            rs->Fields(QStringLiteral("ID")) = line.ID;
        }
        const QList<std::pair<const char *, QVariant>> cols = {
            {"CustomerID", line.CustomerID}, {"Code", line.Code},         {"Name", line.name},
            {"ProductArea", line.ProductArea}, {"XHType", line.XHType},   {"GroupID", line.GroupID},
            {"Unit", line.Unit},             {"BuyPrice", line.BuyPrice}, {"SalePrice", line.SalePrice},
            {"CostPrice", line.CostPrice},   {"JF", line.JF},             {"UpAmount", line.UpAmount},
            {"DefaultCK", line.DefaultCK},   {"Remark", line.Remark},     {"AgioFlag", line.AgioFlag},
        };
        // Columns the table lacks are skipped, so narrower tables can share this function.
        for (const auto &[name, value] : cols)
            if (rs->HasField(QString::fromLatin1(name)))
                rs->Fields(QString::fromLatin1(name)) = value;
        rs->Update();
        return true;
    } catch (const std::exception &e) {
        return fail(QString::fromUtf8(e.what()));
    }
}

} // namespace mdlMtl
