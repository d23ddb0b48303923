/*
 * Fills a BrowserState from definition rows of the configuration database. Init reads the SoftParm
 * row of a soft id and InitEx a row of TypeList, DBTblList or OrderList; both first clear
 * `missing` and bind the parent form, and both end in InitDBTbl, which completes the state from
 * the DBTblList row of the grid type just read. DefRow holds one open row and writes a field only
 * when the row exists and has the column, so any gap keeps the value the state already had.
 */
#include "records/browser/BrowserState.h"

#include "core/SystemConv.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QVariantList>

#include <limits>

namespace lwrecords {

namespace {

// A definition row, read once; a column it lacks leaves the field alone.
class DefRow {
public:
    // A null configuration or an empty result leaves no recordset, so found() is false and every
    // read below does nothing.
    DefRow(const std::shared_ptr<Quarrydb11> &cfg, const QString &sql, const QVariantList &params)
    {
        if (!cfg)
            return;
        m_rs = cfg->OpenRsParams(sql, params);
        if (m_rs && m_rs->IsEOF())
            m_rs.reset();
    }
    bool found() const { return m_rs != nullptr; }
    void text(const char *column, QString &field) const
    {
        const QString name = QString::fromLatin1(column);
        if (m_rs && m_rs->HasField(name))
            field = lwconv::fieldText(m_rs->Value(name));
    }
    // The field changes only when toLong yields a value from the leading number of the text;
    // otherwise it keeps its previous value.
    void number(const char *column, int &field) const
    {
        QString t;
        if (!m_rs || !m_rs->HasField(QString::fromLatin1(column)))
            return;
        text(column, t);
        if (const auto v = lwconv::toLong(lwconv::leadingNumber(t)))
            field = *v;
    }
    // Unlike number, whether the field changes is left entirely to assignWhole on the full text.
    void strictNumber(const char *column, int &field) const
    {
        QString t;
        if (!m_rs || !m_rs->HasField(QString::fromLatin1(column)))
            return;
        text(column, t);
        lwconv::assignWhole(field, t);
    }

private:
    std::shared_ptr<Recordset> m_rs;
};

// With a caller form the grid type starts as the id plus 10 (soft id 77 gives 87), summed in 64
// bits so an id near the int limit leaves it unchanged; the row read afterwards may overwrite it.
void bindParent(BrowserState &s, int id, const QString &parentForm)
{
    s.mlngSoftID = id;
    s.mfrmParent = parentForm;
    if (!parentForm.isEmpty()) {
        const qint64 sum = qint64(id) + 10;
        if (sum <= std::numeric_limits<int>::max() && sum >= std::numeric_limits<int>::min())
            s.mlngGridType = int(sum);
    }
}

} // namespace

void Init(BrowserState &s, const std::shared_ptr<Quarrydb11> &cfg, int cfgVersion, int softId,
          const QString &parentForm)
{
    s.missing.clear();
    bindParent(s, softId, parentForm);
    // Id 0 binds only the parent: no row is read and InitDBTbl does not run, so the base grid type
    // is not updated.
    if (softId == 0)
        return;
    const DefRow row(cfg, QStringLiteral("select * From SoftParm where SoftID=?"), {softId});
    if (!row.found())
        s.missing << QStringLiteral("SoftParm ") + QString::number(softId);
    row.text("Caption", s.mstrCaption);
    row.text("TableGroup", s.mstrTableGroup);
    row.text("TableName", s.mstrTableName);
    row.text("ViewName", s.mstrViewName);
    row.text("ParentKey", s.mstrParentKey);
    row.number("GridType", s.mlngGridType);
    s.mstrTabTable = QStringLiteral("TabPropInfo");
    row.text("StrIndex", s.mstrStrIndex);
    row.text("StrNavIndex", s.mstrStrNavIndex);
    s.mbShowNav = true;
    s.mbShowProp = true;
    s.mstrSqlCont.clear();
    s.mlngHideToolBar = 0;
    InitDBTbl(s, cfg, cfgVersion);
}

void InitEx(BrowserState &s, const std::shared_ptr<Quarrydb11> &cfg, int cfgVersion, int id, QString &table,
            const QString &parentForm)
{
    s.missing.clear();
    bindParent(s, id, parentForm);
    if (id == 0)
        return;
    // The default name is written back through `table`, so the caller learns which table was read.
    if (table.isEmpty())
        table = QStringLiteral("TypeList");
    // The table name reaches the statement only when it is one of the definition tables (any letter case);
    // anything else is no definition table and reads nothing.
    static const QStringList known = {QStringLiteral("TypeList"), QStringLiteral("DBTblList"),
                                      QStringLiteral("OrderList")};
    bool knownTable = false;
    for (const QString &k : known)
        knownTable = knownTable || k.compare(table, Qt::CaseInsensitive) == 0;
    // An unknown name passes a null configuration, so nothing is queried and the name is reported
    // in `missing`, yet it still becomes mstrListTable below.
    const DefRow row(knownTable ? cfg : nullptr, QStringLiteral("Select * From ") + table + QStringLiteral(" where ID=?"),
                     {id});
    if (!row.found())
        s.missing << table + QLatin1Char(' ') + QString::number(id);
    row.text("Name", s.mstrCaption);
    row.text("TableGroup", s.mstrTableGroup);
    s.mstrListTable = table;
    // The branch is chosen by exact spelling, so a name that passed the case-insensitive check in
    // another case reads the last branch's columns. In both branches here Caption, when present,
    // replaces the Name read above, and TGField fills both the parent key and mstrTGField.
    if (table == QLatin1String("DBTblList")) {
        row.text("Caption", s.mstrCaption);
        row.text("TGField", s.mstrParentKey);
        row.text("tblName", s.mstrTableName);
        row.text("TableView", s.mstrViewName);
        row.text("TGField", s.mstrTGField);
    } else if (table == QLatin1String("OrderList")) {
        row.strictNumber("OrderType", s.mlngOrderType);
        row.text("Caption", s.mstrCaption);
        row.text("TGField", s.mstrParentKey);
        row.text("tblName", s.mstrTableName);
        row.text("TableView", s.mstrViewName);
        row.text("TGField", s.mstrTGField);
        row.text("StrNavIndex", s.mstrStrNavIndex);
    } else {
        row.text("ParentKey", s.mstrParentKey);
        row.text("TableName", s.mstrTableName);
        row.text("ViewName", s.mstrViewName);
    }
    row.number("GridType", s.mlngGridType);
    row.number("GridTypeG", s.mlngGridTypeG);
    s.mstrTabTable = QStringLiteral("TabPropInfo");
    s.mbShowNav = false;
    s.mbShowProp = true;
    s.mstrSqlCont.clear();
    s.mlngHideToolBar = 0;
    InitDBTbl(s, cfg, cfgVersion);
}

void InitDBTbl(BrowserState &s, const std::shared_ptr<Quarrydb11> &cfg, int cfgVersion)
{
    // Copied before the version check, so an older configuration still records the grid type the
    // window opened with.
    s.mlngBaseGridType = s.mlngGridType;
    if (cfgVersion < 2)
        return;
    const DefRow row(cfg, QStringLiteral("select * From DBTblList where GridType=? Order By ID"), {s.mlngGridType});
    row.text("StrNavIndex", s.mstrStrNavIndex);
    row.number("MsgID", s.mlngMsgID);
    row.text("ParentPath", s.mstrParentPath);
    row.text("RptFileName", s.mstrRptFileName);
    row.text("TGField", s.mstrTGField);
    row.text("PropIDList", s.mstrPropIDList);
    // A record type whose records pass an approval flow opens in the submitter's view, unless the caller
    // chose a view already (an approval list).
    int needAuth = 0;
    row.number("NeedAuth", needAuth);
    // Example: NeedAuth 1 with all three caller values 0 sets mlngNeedAuth to 1; with
    // mlngAuthState already 2 it stays 0.
    if (needAuth != 0 && s.mlngNeedAuth == 0 && s.mlngAuthState == 0 && s.mlngAuthBatch == 0)
        s.mlngNeedAuth = 1;
}

} // namespace lwrecords
