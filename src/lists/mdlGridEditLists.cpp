#include "lists/mdlGridEditLists.h"

#include <array>

namespace lwlists {

namespace {

struct GridFixedList {
    const char16_t *key;
    const char16_t *list;
};

// Written exactly as the grids have always offered them; "ygstyle" keeps its empty last entry.
constexpr std::array<GridFixedList, 10> kGridFixedLists = {{
    {u"sex", u"男|女"},
    {u"checkflag", u"#1;已审核|#0;未审核"},
    {u"useflag", u"可用|不可用"},
    {u"zzstate", u"#1;离职|#0;在职"},
    {u"ygstyle", u"#0;临时工|#1;正式员工|#2;离休|#3;退休|"},
    {u"htsftype", u"#1;收款|#-1;付款"},
    {u"htsftypeex", u"收款|付款"},
    {u"state", u"|#0;可供|#1;开单|#2;预订|#3;整理清洁|#4;维修|#5;保留|#6;停用"},
    {u"jhtype", u"#0;固定时间循环|#1;按运转时间循环|#2;单次计划"},
    {u"jhstate", u"#0;结束|#1;有效|#2;已过期计划|#3;今日计划|#4;明日计划|#5;30日内计划|#6;更长时间计划|#7;超过运转小时"},
}};

// Goods kinds: handed to the column as it stands.
constexpr const char16_t *kGridMtlTypeList = u"|#0;一般商品类|#1;人工服务类|#2;房间包房类|#3;菜品类(经营性)|#7;费用杂费类";

} // namespace

QString GridFixedEditList(const QString &lowerKey, bool *direct)
{
    if (direct)
        *direct = false;
    if (lowerKey == QLatin1String("mtltype")) {
        if (direct)
            *direct = true;
        return QString::fromUtf16(kGridMtlTypeList);
    }
    for (const GridFixedList &f : kGridFixedLists)
        if (lowerKey == QStringView(f.key))
            return QString::fromUtf16(f.list);
    return QString();
}

} // namespace lwlists
