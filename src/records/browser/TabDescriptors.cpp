/*
 * Reads property-tab descriptors from the configuration rows into clsProp values, and picks the
 * tab shown first. ReadMainTabs and ReadSubTabs each choose one statement and pass it to readTabs.
 * readTabs opens that statement on the configuration database and hands the recordset to tabsFrom,
 * which turns each row into one descriptor. tabsFrom reads different column names for DBTblList
 * record-type rows than for TabPropM and TabPropInfo rows. FirstTab and PropIdOf are pure helpers
 * that touch no database.
 */
#include "records/browser/TabDescriptors.h"

#include "core/SystemConv.h"
#include "lists/mdlIndexTree.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

namespace lwrecords {

namespace {

// TabIndex is the row's position in the result, so descriptors are numbered 0..n-1 in the
// statement's order. A column the row lacks reads as empty text.
QList<lwfields::clsProp> tabsFrom(const std::shared_ptr<Recordset> &rs, bool recordTypes)
{
    QList<lwfields::clsProp> out;
    auto text = [&rs](const char *f) {
        const QString n = QString::fromLatin1(f);
        return rs->HasField(n) ? rs->Text(n) : QString();
    };
    // The leading whole number of the column's text; 0 when the column is missing, empty or not
    // numeric.
    auto number = [&text](const char *f) { return lwconv::leadingLongOrZero(text(f)); };
    // A missing column or a NULL value gives the default, and so does text that boolOf cannot read
    // as a truth value.
    auto yes = [&rs, &text](const char *f, bool dflt) {
        const QString n = QString::fromLatin1(f);
        if (!rs->HasField(n) || rs->Value(n).isNull())
            return dflt;
        return lwconv::boolOf(text(f)).value_or(dflt);
    };
    for (; !rs->IsEOF(); rs->MoveNext()) {
        lwfields::clsProp p;
        p.TabIndex = int(out.size());
        p.ID = number("ID");
        p.GridType = number("GridType");
        p.HasToolBar = yes("HasToolBar", false);
        p.ControlType = number("ControlType");
        // Record-type rows are always visible and take their child grid from GridTypeC. TabData,
        // GridChildWidth and OrderType keep their defaults.
        if (recordTypes) {
            p.GridChild = number("GridTypeC");
            p.TabVisible = true;
            p.TabCaption = text("Caption");
            p.TableName = text("tblName");
            p.ChildTableName = text("TableSub");
            p.ViewName = text("TableView");
        } else {
            p.TabData = number("TabData");
            p.GridChild = number("GridChild");
            p.TabVisible = yes("TabVisible", true);
            p.TabCaption = text("TabCaption");
            p.TableName = text("TableName");
            p.ChildTableName = text("ChildTableName");
            p.ViewName = text("ViewName");
            p.GridChildWidth = number("GridChildWidth");
            p.OrderType = number("OrderType");
        }
        out << p;
    }
    return out;
}

QList<lwfields::clsProp> readTabs(const std::shared_ptr<Quarrydb11> &cfg, const QString &sql, const QVariantList &params,
                                  bool recordTypes, QString *error)
{
    if (!cfg) {
        if (error)
            *error = QStringLiteral("配置数据库未打开");
        return {};
    }
    // Values are bound as parameters. A failed open gives an empty list, with the database's last
    // error in `error`.
    const auto rs = cfg->OpenRsParams(sql, params);
    if (!rs) {
        if (error)
            *error = cfg->GetLastError();
        return {};
    }
    return tabsFrom(rs, recordTypes);
}

} // namespace

QList<lwfields::clsProp> ReadMainTabs(const std::shared_ptr<Quarrydb11> &cfg, int propId, QString *error)
{
    return readTabs(cfg, QStringLiteral("Select * From TabPropM Where SoftID=? Order By OrderNo, ID"), {propId}, false,
                    error);
}

QList<lwfields::clsProp> ReadSubTabs(const std::shared_ptr<Quarrydb11> &cfg, int propId, int objId,
                                     const QString &propIdList, QString *error)
{
    if (propId == -1) {
        QString ids;
        // The ids are spliced into the SQL text, so only a list that normalizes to whole numbers
        // is used. A bad or empty list builds no statement.
        if (!mdlIndex::NormalizeIdList(propIdList, &ids) || ids.isEmpty()) {
            if (error)
                *error = QStringLiteral("属性页列表无效：") + propIdList;
            return {};
        }
        return readTabs(cfg, QStringLiteral("Select * From DBTblList Where ID In (") + ids + QStringLiteral(") Order By ID"),
                        {}, true, error);
    }
    // An objId of 1 or more reads one main tab's sub-tabs; 0 or a negative objId reads every
    // sub-tab of the property id.
    if (objId >= 1)
        return readTabs(cfg, QStringLiteral("Select * From TabPropInfo Where ObjID=? And SoftID=? Order By OrderNo, ID"),
                        {objId, propId}, false, error);
    return readTabs(cfg, QStringLiteral("Select * From TabPropInfo Where SoftID=? Order By OrderNo, ID"), {propId}, false,
                    error);
}

int FirstTab(const QList<lwfields::clsProp> &tabs, int remembered)
{
    // An out-of-range index, including any index into an empty list, gives 0.
    if (remembered < 0 || remembered >= tabs.size())
        return 0;
    // One step only. With three tabs, a hidden remembered 1 gives 2, but a hidden remembered 2
    // stays 2 because there is no next tab.
    if (!tabs[remembered].TabVisible && remembered + 1 < tabs.size())
        return remembered + 1;
    return remembered;
}

int PropIdOf(int softId, int propId)
{
    // 4213 reads 34 whatever propId is. Otherwise softId 7 with propId 0 gives 7, and with propId
    // 12 gives 12.
    if (softId == 4213)
        return 34;
    return propId != 0 ? propId : softId;
}

} // namespace lwrecords
