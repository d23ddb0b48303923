#include "goods/mdlMtl.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "goods/clsMtl.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "platform/ui/flexgrid/FlexTypes.h"

#include <QRegularExpression>

#include <optional>

namespace mdlMtl {

namespace {

QString mtlNumberText(double v)
{
    return QString::number(v, 'g', 15);
}

// Reads a field of the record set as text; empty when the view lacks it.
QString mtlField(const std::shared_ptr<Recordset> &rs, const QString &name)
{
    for (int i = 0; i < rs->FieldCount(); ++i)
        if (rs->Fields(i).Name().compare(name, Qt::CaseInsensitive) == 0)
            return rs->Fields(i).Text();
    return QString();
}

} // namespace

void UpdateGridRowToMtl(const lw::ui::FlexGrid &grid, int row, clsMtl &line)
{
    if (row < 0 || row >= grid.rows())
        return;
    if (const int c = grid.colIndex(u"ID"); c >= 0)
        if (const std::optional<int> v = lwconv::strictLong(grid.textMatrix(row, c)))
            line.ID = *v;
    if (const int c = grid.colIndex(u"ObjID"); c >= 0)
        if (const std::optional<int> v = lwconv::strictLong(grid.textMatrix(row, c)))
            line.ObjID = *v;
    if (const int c = grid.colIndex(u"OrderNo"); c >= 0)
        if (const std::optional<int> v = lwconv::strictLong(grid.textMatrix(row, c)))
            line.OrderNo = *v;
    if (const int c = grid.colIndex(u"Code"); c >= 0)
        line.Code = grid.textMatrix(row, c);
    if (const int c = grid.colIndex(u"Name"); c >= 0)
        line.Name = grid.textMatrix(row, c);
    if (const int c = grid.colIndex(u"Unit"); c >= 0)
        line.Unit = grid.textMatrix(row, c);
    if (const int c = grid.colIndex(u"Amount"); c >= 0)
        line.Amount = grid.numberMatrix(row, c);
    if (const int c = grid.colIndex(u"Price"); c >= 0)
        line.Price = grid.numberMatrix(row, c);
    if (const int c = grid.colIndex(u"Remark"); c >= 0)
        line.Remark = grid.textMatrix(row, c);
    if (const int c = grid.colIndex(u"XQDate"); c >= 0)
        line.XQDate = grid.textMatrix(row, c);
}

void UpdateMtlToGrid(lw::ui::FlexGrid &grid, const std::shared_ptr<clsMtl> &line, int row)
{
    if (!line || row < grid.fixedRows() || row >= grid.rows())
        return;
    const auto put = [&](const char16_t *key, const QString &text) {
        if (const int c = grid.colIndex(QString::fromUtf16(key)); c >= 0)
            grid.setTextMatrix(row, c, text);
    };
    put(u"ID", QString::number(line->ID));
    put(u"ObjID", QString::number(line->ObjID));
    put(u"OrderNo", QString::number(line->OrderNo));
    put(u"Code", line->Code);
    put(u"Name", line->Name);
    put(u"Unit", line->Unit);
    put(u"Amount", mtlNumberText(line->Amount));
    put(u"Price", mtlNumberText(line->Price));
    put(u"Remark", line->Remark);
    put(u"XQDate", line->XQDate);
    grid.setRowData(row, lw::ui::FlexRowData::fromObject(line));
}

bool IsExistMtlCode(const QString &code)
{
    if (!gDbAdo)
        return false;
    const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select Count(*) From Pub_CJB Where Code=?"), {code});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlMtl"), QStringLiteral("IsExistMtlCode"), code, gDbAdo->GetLastError());
        return false;
    }
    return !rs->IsEOF() && rs->Fields(0).Text().toLongLong() > 0;
}

std::shared_ptr<clsMtl> GetMtlFromDBByCode(const QString &value, int priceSide, const QString &customer,
                                           const QString &field)
{
    Q_UNUSED(customer);
    auto line = std::make_shared<clsMtl>();
    line->ID = -1;
    // The field name becomes part of the statement: only a plain column name is taken.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!gDbAdo || !plainName.match(field).hasMatch())
        return line;
    const auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From v_PubCJB Where %1=?").arg(field), {value});
    if (!rs) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlMtl"), QStringLiteral("GetMtlFromDBByCode"), value,
                              gDbAdo->GetLastError());
        return line;
    }
    if (rs->IsEOF())
        return line;
    line->Code = mtlField(rs, QStringLiteral("Code"));
    line->Name = mtlField(rs, QStringLiteral("Name"));
    line->Unit = mtlField(rs, QStringLiteral("Unit"));
    line->Remark = mtlField(rs, QStringLiteral("Remark"));
    line->XQDate = mtlField(rs, QStringLiteral("XQDate"));
    const QString price = mtlField(rs, priceSide == 2 ? QStringLiteral("SalePrice") : QStringLiteral("BuyPrice"));
    line->Price = price.toDouble();
    return line;
}

} // namespace mdlMtl
