// The sort clause of a grid type: directions, ranks, the default on ID, and the cached column list shared
// by callers with and without a table prefix.
#include "GridEnv.h"

#include "grid/mdlGridOrderBy.h"

namespace {

class GridOrderBy : public lwtest::GridEnv {};

TEST_F(GridOrderBy, ClauseByRanksDirectionsAndPrefix)
{
    struct Case {
        const char *what;
        QStringList rows; // Key|Caption|Width|IsHidden|OrderNo|SqlNo|SortMode
        bool useDefault;
        const char *table;
        const char *expected;
    } cases[] = {
        {"no sort column, default", {"Code|c|1|0|1|0|"}, true, "", " Order By ID"},
        {"no sort column, default with table", {"Code|c|1|0|1|0|"}, true, "M", " Order By M.ID"},
        {"no sort column, no default", {"Code|c|1|0|1|0|"}, false, "", ""},
        {"ranks and directions", {"Name|n|1|0|1|2|", "Code|c|1|0|2|1|Desc"}, false, "", " Order By Code Desc,Name"},
        {"with a table", {"Name|n|1|0|1|2|", "Code|c|1|0|2|1|Desc"}, true, "T", " Order By T.Code Desc,T.Name"},
        {"rank 0 and negative left out", {"A|a|1|0|1|0|Asc", "B|b|1|0|2|-1|Asc", "C|c|1|0|3|1|asc"}, false, "",
         " Order By C Asc"},
        {"a direction that is neither Asc nor Desc", {"Code|c|1|0|1|1|Desc; Drop Table X"}, false, "", " Order By Code"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        addLayout(9201, c.rows);
        mdlGridEx::InitGridDispFromDB();
        EXPECT_EQ(mdlGridEx::GetGridOrderBySql(9201, c.useDefault, QString::fromLatin1(c.table)),
                  QString::fromLatin1(c.expected));
    }
}

TEST_F(GridOrderBy, CachedColumnsServeEveryPrefix)
{
    addLayout(9202, {"Name|n|1|0|1|2|", "Code|c|1|0|2|1|Desc"});
    mdlGridEx::InitGridDispFromDB();
    EXPECT_EQ(mdlGridEx::GetGridOrderBySql(9202, false, QStringLiteral("T")), QStringLiteral(" Order By T.Code Desc,T.Name"));
    // Read once: a change of GridDisp shows only after the layout is refreshed.
    cfgExec(QStringLiteral("Update GridDisp Set SqlNo=0 Where GridType=9202"));
    EXPECT_EQ(mdlGridEx::GetGridOrderBySql(9202, false, QString()), QStringLiteral(" Order By Code Desc,Name"));
    EXPECT_EQ(mdlGridEx::GetGridOrderBySql(9202, false, QStringLiteral("M")), QStringLiteral(" Order By M.Code Desc,M.Name"));
    mdlGridEx::RefreshGridDisp(nullptr, 9202, 0);
    EXPECT_EQ(mdlGridEx::GetGridOrderBySql(9202, true, QString()), QStringLiteral(" Order By ID"));
    // A grid type not in the cache is read each time and nothing is cached for it.
    addLayout(9203, {"Code|c|1|0|1|1|"});
    EXPECT_EQ(mdlGridEx::GetGridOrderBySql(9203, false, QString()), QStringLiteral(" Order By Code"));
    EXPECT_FALSE(mdlGridEx::gGridDisps.contains(9203));
}

} // namespace
