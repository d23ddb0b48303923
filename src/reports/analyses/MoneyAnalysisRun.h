#pragma once
// Two small helpers of the money, sales and contract analyses beside the shared conventions
// (AnlyConventions.h): a number read from a record-set value, and the grid loaded from a result.
// Threading: UI thread. Errors: loadGrid ends the run (AnlyFail) when the load stops on an error.
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "platform/db/Quarrydb11.h"
#include "grid/mdlGridTotals.h"
#include "platform/db/Recordset.h"
#include "reports/analyses/AnlyConventions.h"

#include <QVariant>

#include <memory>

namespace lwmoney {

// A number read from a record-set value; an empty value counts 0.
inline double number(const QVariant &v)
{
    return v.isNull() ? 0.0 : lwconv::leadingNumber(v.toString());
}

// Loads the grid from the result (its rows replaced), with subtotal and total rows as asked.
inline void loadGrid(const char *logName, lw::ui::FlexGrid *grid, const std::shared_ptr<Recordset> &rs, bool subtotal,
                     bool total)
{
    if (!grid)
        return;
    const QVariant loaded = mdlGridEx::LoadGridByRsSum(grid, rs, subtotal, total, true, 0, 0, 0);
    if (loaded.isValid() && !loaded.toBool())
        mdlRpt::AnlyFail(logName, QString(), QStringLiteral("统计结果未能载入表格，原因已记入错误日志"));
    rs->MoveFirst();
}

} // namespace lwmoney
