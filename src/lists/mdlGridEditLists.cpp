#include "lists/mdlGridEditLists.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <array>
#include <exception>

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

namespace mdlSystem {

namespace {

bool typeDetailPlainName(const QString &name)
{
    if (name.isEmpty() || name.size() > 64 || name.at(0).isDigit())
        return false;
    for (const QChar ch : name)
        if (!(ch.isLetterOrNumber() || ch == QLatin1Char('_')))
            return false;
    return true;
}

} // namespace

QString GetTypeDetailList(const QString &listCode, const QString &table, const QString &dataField)
{
    Q_UNUSED(dataField);
    const QString module = QStringLiteral("mdlSystem");
    const QString proc = QStringLiteral("GetTypeDetailList");
    if (!gDbAdo) {
        mdlFile::SaveErrorLog(module, proc, listCode, QStringLiteral("没有打开的账套"));
        return QString();
    }
    std::shared_ptr<Recordset> rs;
    if (!table.isEmpty()) {
        if (!typeDetailPlainName(table)) {
            mdlFile::SaveErrorLog(module, proc, listCode, QStringLiteral("表名无效：") + table);
            return QString();
        }
        rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From %1 Order By OrderNo").arg(table), {});
    } else {
        rs = gDbAdo->OpenRsParams(
            QStringLiteral("SELECT Pub_TypeDetail.*, Pub_TypeList.Code FROM Pub_TypeDetail INNER JOIN Pub_TypeList "
                           "ON Pub_TypeDetail.ObjID = Pub_TypeList.ID Where Pub_TypeList.Code = ? "
                           "Order By Pub_TypeDetail.OrderNo"),
            {listCode});
    }
    if (!rs) {
        mdlFile::SaveErrorLog(module, proc, listCode, gDbAdo->GetLastError());
        return QString();
    }
    QString text;
    try {
        if (!rs->HasField(QStringLiteral("Name"))) {
            mdlFile::SaveErrorLog(module, proc, listCode, QStringLiteral("没有 Name 列：") + table);
            return QString();
        }
        for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
            const QString name = rs->Text(QStringLiteral("Name"));
            if (!name.isEmpty())
                text += QLatin1Char('|') + name;
        }
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(module, proc, listCode, QString::fromUtf8(e.what()));
        return QString();
    }
    return QLatin1Char('|') + text;
}

} // namespace mdlSystem
