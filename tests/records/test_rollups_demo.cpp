// The demo account set agrees with the roll-ups: every branch run over every sub-record of the demo set
// changes no row. The generator writes the derived columns of members, contracts and assets from the same
// rows the roll-ups read, so a user who saves a demo record sees its master row keep its values.
#include "../grid/GridEnv.h"
#include "../fixtures/TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "records/editor/mdlRptRecords.h"
#include "records/mdlDocRecords.h"
#include "records/rollups/RollUps.h"

#include <QDate>
#include <QHash>
#include <QSet>

#include <map>

namespace {

// Columns that hold the sums of the month and the year the save happens in: the demo set cannot state
// them for every day it is opened on.
const QSet<QString> &periodColumns()
{
    static const QSet<QString> set{QStringLiteral("curmonexec"), QStringLiteral("curyearexec"), QStringLiteral("curmonysf"),
                                   QStringLiteral("curyearysf"), QStringLiteral("hstxdays"), QStringLiteral("monthexec"),
                                   QStringLiteral("monthysf"), QStringLiteral("yearsjexec"), QStringLiteral("yearsjtz"),
                                   QStringLiteral("peryearexec"), QStringLiteral("peryeartz")};
    return set;
}

// A value as the comparison sees it: numbers by value (1500 and 1500.0 are one amount), Null apart from "".
QString comparable(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    bool ok = false;
    const double d = v.toString().toDouble(&ok);
    if (ok)
        return QString::number(d, 'f', 4);
    return v.toString();
}

using TableRows = std::map<QString, QStringList>; // row key (ID or row number) -> "column=value" cells

TableRows snapshot(Quarrydb11 &db, const QString &table)
{
    TableRows out;
    const auto rs = db.OpenRsParams(QStringLiteral("Select * From ") + table, {});
    if (!rs)
        return out;
    int n = 0;
    for (; !rs->IsEOF(); rs->MoveNext(), ++n) {
        QStringList cells;
        QString key = QString::number(n);
        for (int c = 0; c < rs->FieldCount(); ++c) {
            const QString name = rs->Fields(c).Name();
            if (name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0)
                key = rs->Fields(c).Text();
            if (!periodColumns().contains(name.toLower()))
                cells << name + QLatin1Char('=') + comparable(rs->Fields(c).Value());
        }
        out[key] = cells;
    }
    return out;
}

// What differs between two snapshots of a table, empty when nothing does: the row count, or the columns
// that changed with the first change of each.
std::string differences(const QString &table, const TableRows &before, const TableRows &after)
{
    if (before.size() != after.size())
        return (table + QStringLiteral(": %1 rows before, %2 after").arg(before.size()).arg(after.size())).toStdString();
    QStringList changed;
    QSet<QString> seen;
    for (const auto &[key, cells] : before) {
        const auto it = after.find(key);
        if (it == after.end())
            return (table + QStringLiteral(" row ") + key + QStringLiteral(" gone")).toStdString();
        for (int i = 0; i < cells.size() && i < it->second.size(); ++i) {
            const QString column = cells[i].section(QLatin1Char('='), 0, 0);
            if (cells[i] != it->second[i] && !seen.contains(column)) {
                seen.insert(column);
                changed << QStringLiteral("ID ") + key + QStringLiteral(": ") + cells[i] + QStringLiteral(" -> ")
                               + it->second[i].section(QLatin1Char('='), 1);
            }
        }
    }
    return changed.isEmpty() ? std::string() : (table + QStringLiteral(": ") + changed.join(QStringLiteral("; "))).toStdString();
}

class DemoRollUps : public lwtest::GridEnv {
protected:
    void SetUp() override
    {
        GridEnv::SetUp();
        m_previous = gDbAdo;
        demo = std::make_shared<Quarrydb11>();
        demo->SetDbType(0);
        demo->SetDataSource(demoDir.copyFromBuildData(QStringLiteral("kvdemo.sys")));
        ASSERT_TRUE(demo->OpenDb()) << demo->GetLastError().toStdString();
        gDbAdo = demo;
        mdlSystem::InitMemGrade();
        mdlRpt::ResetRollUpsForTests();
        mdlControl::RegisterRollUps();
    }
    void TearDown() override
    {
        mdlRpt::ResetRollUpsForTests();
        gDbAdo = m_previous;
        mdlSystem::InitMemGrade();
        demo->CloseDb();
        GridEnv::TearDown();
    }
    QStringList tables()
    {
        QStringList out;
        const auto rs = demo->OpenRsParams(QStringLiteral("Select name From sqlite_master Where type='table' Order By name"), {});
        for (; rs && !rs->IsEOF(); rs->MoveNext())
            out << rs->Fields(0).Text();
        return out;
    }
    lwtest::TempDataDir demoDir;
    std::shared_ptr<Quarrydb11> demo;

private:
    std::shared_ptr<Quarrydb11> m_previous;
};

TEST_F(DemoRollUps, EveryBranchOverTheDemoSetChangesNoRow)
{
    // Every table with a branch, as the record editor names it after a save.
    const char *const branches[] = {
        "Mem_Pay", "JXC_IOCK", "Hotel_SFB", "HT_FJ_YZSP", "HT_ZLZW", "RS_DDGL", "RS_KQB", "RS_DAIO", "CRM_NOTE",
        "CRM_SALEBY", "CRM_SALEBY2", "VEN_GRADE", "HT_XMB", "HTB", "HT_YJS", "HT_SFJH", "HT_COST", "HT_PRODUCT",
        "HT_FPGL", "HT_SFB", "HT_SKB", "HT_FKB", "HT_CLGY", "HT_JSGL", "HT_CBF", "HT_JDGL", "HT_FJ_GZZB", "HT_XMJS",
        "OA_AUTH", "HT_SCS", "HT_CBG", "HT_GD", "Equip_DBAuth", "Equip_WX", "Equip_RY", "Equip_BY",
        "Equip_DBGL", "Equip_FYM", "Equip_LSM", "Equip_ZCJJ", "Equip_IO"};
    const QStringList all = tables();
    std::map<QString, TableRows> before;
    for (const QString &t : all)
        before[t] = snapshot(*demo, t);

    int ran = 0;
    for (const char *name : branches) {
        const QString table = QString::fromLatin1(name);
        const auto found = std::find_if(all.begin(), all.end(), [&](const QString &t) { return t.compare(table, Qt::CaseInsensitive) == 0; });
        if (found == all.end())
            continue;
        const auto rs = demo->OpenRsParams(QStringLiteral("Select * From ") + *found, {});
        ASSERT_TRUE(rs) << name;
        const bool hasObj = rs->HasField(QStringLiteral("ObjID"));
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const int id = rs->Fields(QStringLiteral("ID")).Value().toInt();
            const int obj = hasObj ? rs->Fields(QStringLiteral("ObjID")).Value().toInt() : 0;
            QString why;
            EXPECT_TRUE(mdlRpt::UpdateRelDataByTable({table, obj, id, 0}, &why)) << name << " " << id << ": " << why.toStdString();
            ++ran;
        }
    }
    EXPECT_GT(ran, 100) << "the demo set has sub-records of members, contracts and assets";

    for (const QString &t : all) {
        EXPECT_EQ(differences(t, before[t], snapshot(*demo, t)), std::string());
    }
}

// A payment plan saved from the contract's tab takes what its receipts (those of its name) brought in: a plan
// of a name already received shows the rest still to come, a new name its whole amount.
TEST_F(DemoRollUps, ASavedPaymentPlanShowsWhatIsReceivedAndWhatIsToCome)
{
    const struct {
        const char *name;
        int id;
        const char *plan;
        double amount;
        const char *stored; // YiShouMoney|WSFMoney after the save
    } cases[] = {
        {"a name with receipts", 901, "第2期", 250000, "200500.00|49500.00"},
        {"a name without receipts", 902, "第9期", 30000, "0.00|30000.00"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(demo->ExecParams(
            QStringLiteral("Insert Into HT_SFJH (ID, ObjID, Code, SFKName, YSMoney, YSDate) Values (?, 7, ?, ?, ?, ?)"),
            {c.id, QStringLiteral("JH%1").arg(c.id), QString::fromUtf8(c.plan), c.amount, QDate(2026, 9, 30)}))
            << demo->GetLastError().toStdString();
        QString why;
        ASSERT_TRUE(mdlRpt::UpdateRelDataByTable({QStringLiteral("HT_SFJH"), 7, c.id, 0}, &why)) << why.toStdString();
        const auto rs = demo->OpenRsParams(QStringLiteral("Select YiShouMoney, WSFMoney From HT_SFJH Where ID=?"),
                                           {c.id});
        ASSERT_TRUE(rs && !rs->IsEOF());
        EXPECT_EQ(QStringLiteral("%1|%2")
                      .arg(rs->Fields(0).Value().toDouble(), 0, 'f', 2)
                      .arg(rs->Fields(1).Value().toDouble(), 0, 'f', 2),
                  QString::fromLatin1(c.stored));
    }
}

// Every card's quantities as the program's own recomputation gives them from the card's rows: the stored
// columns stay, and the stock is what an issue record may take out (the registered quantity of a card in the
// depot, nothing of a scrapped one). A card that differs is named with its code.
TEST_F(DemoRollUps, EveryCardKeepsItsQuantitiesWhenRecomputed)
{
    const QString columns = QStringLiteral("AmountIn, AmountOut, AmountInReal, AmountOutReal, AmountKC, AmountBG, AmountCZ, AmountHB, Amount, SumP");
    auto stored = [&](int id) {
        QStringList cells;
        const auto rs = demo->OpenRsParams(QStringLiteral("Select ") + columns + QStringLiteral(" From EquipMent Where ID=?"), {id});
        for (int c = 0; rs && !rs->IsEOF() && c < rs->FieldCount(); ++c)
            cells << rs->Fields(c).Name() + QLatin1Char('=') + comparable(rs->Fields(c).Value());
        return cells.join(QLatin1Char(' '));
    };
    const auto cards = demo->OpenRsParams(QStringLiteral("Select ID, Code, AmountDJ, DelFlag From EquipMent Order By ID"), {});
    ASSERT_TRUE(cards);
    int seen = 0;
    for (; !cards->IsEOF(); cards->MoveNext(), ++seen) {
        const int id = cards->Fields(QStringLiteral("ID")).Value().toInt();
        const std::string code = cards->Fields(QStringLiteral("Code")).Text().toStdString();
        const QString before = stored(id);
        mdlDoc::EquipAmounts a;
        QString why;
        ASSERT_TRUE(mdlDoc::CalcEquipSBAmount(id, 0, 0, a, &why)) << code << ": " << why.toStdString();
        EXPECT_EQ(stored(id).toStdString(), before.toStdString()) << "card " << code;
        const double expected = cards->Fields(QStringLiteral("DelFlag")).Value().toInt() == 1
                                    ? 0.0
                                    : cards->Fields(QStringLiteral("AmountDJ")).Value().toDouble();
        EXPECT_DOUBLE_EQ(a.stock, expected) << "stock of card " << code;
    }
    EXPECT_GT(seen, 250);
}

} // namespace
