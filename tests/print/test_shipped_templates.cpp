// The shipped print templates: every one parses, every field it names exists in the columns that its
// callers bind, and every row that points to a template names a shipped file.
#include "BuildPaths.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/print/ReportLayout.h"
#include "platform/print/ReportSheet.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <map>

using namespace lwprint;

namespace {

const QString &shippedReportDir()
{
    // The path is computed once and shared by every test.
    static const QString dir = lwtest::sourceDir() + QStringLiteral("/data/report");
    return dir;
}

std::shared_ptr<Quarrydb11> shippedOpen(const QString &file)
{
    auto db = std::make_shared<Quarrydb11>();
    db->SetDataSource(lwtest::dataDir() + QStringLiteral("/") + file);
    // The shipped databases are opened read-only. Null is returned if they do not open, and each
    // test asserts on that.
    db->SetReadOnly(true);
    return db->OpenDb() ? db : nullptr;
}

// "Where 1=0" returns no rows but still gives the column list. Names are lower-cased so checks
// ignore case.
QSet<QString> shippedColumns(Quarrydb11 &db, const QString &table)
{
    // The cache is keyed by table name alone, for the whole run. A table that cannot be read is
    // cached as an empty set.
    static std::map<QString, QSet<QString>> cache;
    if (auto it = cache.find(table); it != cache.end())
        return it->second;
    QSet<QString> out;
    if (auto rs = db.OpenRs(QStringLiteral("Select * From %1 Where 1=0").arg(table)))
        for (int i = 0; i < rs->FieldCount(); ++i)
            out.insert(rs->Fields(i).Name().toLower());
    cache[table] = out;
    return out;
}

// The @@ and @ field names of a template.
void shippedFields(const ReportSheet &s, QStringList &mainFields, QStringList &detailFields)
{
    // "@@?" tries the double sign first, so "@@Code" goes to the main list and "@Code" to the
    // detail list. One text may hold several references; "x@@A+@B" yields main A and detail B. The
    // Unicode option lets \w match CJK field names.
    static const QRegularExpression ref(QStringLiteral("(@@?)(\\w+)"), QRegularExpression::UseUnicodePropertiesOption);
    for (int r = 1; r <= s.getRowCount(); ++r)
        for (int c = 1; c <= s.getColCount(); ++c) {
            auto it = ref.globalMatch(s.getCellText(r, c));
            while (it.hasNext()) {
                const auto m = it.next();
                (m.captured(1) == QLatin1String("@@") ? mainFields : detailFields) << m.captured(2);
            }
        }
}

void shippedCheckFields(Quarrydb11 &acc, const QString &path, const QString &mainTable, const QString &detailTable,
                        const QSet<QString> &extraDetail = {})
{
    SCOPED_TRACE(path.toStdString());
    ReportSheet s;
    ASSERT_TRUE(s.openTemplateFile(path)) << s.lastError().toStdString();
    // Grid-copy templates bind no table fields, so they are not checked.
    if (templateKind(s) == TemplateKind::GridCopy)
        return;
    QStringList mainFields, detailFields;
    shippedFields(s, mainFields, detailFields);
    const QSet<QString> mc = shippedColumns(acc, mainTable);
    // A template with no detail table gets an empty detail set. Only the caller's extra names
    // count for it, so any "@" field then fails.
    QSet<QString> dc = detailTable.isEmpty() ? QSet<QString>() : shippedColumns(acc, detailTable);
    dc.unite(extraDetail);
    // An empty main set means the table was missing or unreadable. The ASSERT stops checking this
    // template, since every "@@" field would fail anyway.
    ASSERT_FALSE(mc.isEmpty()) << mainTable.toStdString();
    for (const QString &f : mainFields)
        EXPECT_TRUE(mc.contains(f.toLower())) << "@@" << f.toStdString() << " not in " << mainTable.toStdString();
    for (const QString &f : detailFields)
        EXPECT_TRUE(dc.contains(f.toLower())) << "@" << f.toStdString() << " not in " << detailTable.toStdString();
}

} // namespace

TEST(ShippedTemplates, EveryTemplateParses)
{
    int n = 0;
    QDirIterator it(shippedReportDir(), {QStringLiteral("*.tab")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ReportSheet s;
        EXPECT_TRUE(s.openTemplateFile(path)) << s.lastError().toStdString();
        ++n;
    }
    EXPECT_GT(n, 0);
}

TEST(ShippedTemplates, BillTemplatesNameColumnsOfTheirTables)
{
    auto cfg = shippedOpen(QStringLiteral("kvcfg.sys"));
    auto acc = shippedOpen(QStringLiteral("kvtmp.sys"));
    ASSERT_TRUE(cfg && acc);
    auto rs = cfg->OpenRs(QStringLiteral("Select D.FileName, L.OrderType, L.ParentPath, L.Caption From OrderDftRpt As D "
                                         "Inner Join OrderList As L On L.ID = D.ObjID"));
    ASSERT_TRUE(rs);
    EXPECT_GT(rs->RecordCount(), 0);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        const int t = rs->Value(QStringLiteral("OrderType")).toInt();
        // Order types below 20 use the JXC_Order tables, 20..59 the JXC_IOCK tables, and 60 and up
        // the JXC_SFB header with JXC_SFDetail lines. Type 25, for example, checks against
        // JXC_IOCK and JXC_IOCKCJB.
        const QString header = t < 20 ? QStringLiteral("JXC_Order") : t < 60 ? QStringLiteral("JXC_IOCK") : QStringLiteral("JXC_SFB");
        const QString lines = t < 20 ? QStringLiteral("JXC_OrderCJB") : t < 60 ? QStringLiteral("JXC_IOCKCJB") : QStringLiteral("JXC_SFDetail");
        QString folder = rs->Text(QStringLiteral("ParentPath"));
        // A bill type with no ParentPath keeps its templates in a folder named after its Caption.
        if (folder.isEmpty())
            folder = rs->Text(QStringLiteral("Caption"));
        // An overlay template binds the lines of the selected bills from the goods-line view, without a header.
        const QString file = rs->Text(QStringLiteral("FileName"));
        // A file with this suffix is checked against v_cjio for both "@@" and "@" fields.
        const bool overlay = file.endsWith(QStringLiteral("套打"));
        shippedCheckFields(*acc, shippedReportDir() + QLatin1Char('/') + folder + QLatin1Char('/') + file + QStringLiteral(".tab"),
                           overlay ? QStringLiteral("v_cjio") : header, overlay ? QStringLiteral("v_cjio") : lines);
        if (overlay) {
            ReportSheet s;
            ASSERT_TRUE(s.openTemplateFile(shippedReportDir() + QLatin1Char('/') + folder + QLatin1Char('/') + file + QStringLiteral(".tab")));
            // The same overlay file is opened again to check its kind.
            EXPECT_NE(templateKind(s), TemplateKind::MainSub) << "the overlay print refuses master-detail templates";
        }
    }
}

TEST(ShippedTemplates, RecordAndVoucherTemplatesNameColumnsOfTheirViews)
{
    auto cfg = shippedOpen(QStringLiteral("kvcfg.sys"));
    auto acc = shippedOpen(QStringLiteral("kvtmp.sys"));
    ASSERT_TRUE(cfg && acc);
    // These GridType or GridTypeC values map to the views that hold their fields. Each such
    // template is checked with Equip_LSM as main table.
    const QHash<int, QString> voucherViews = {{5101, QStringLiteral("v_EquipMentEx")}, {5106, QStringLiteral("v_EquipMentEx")},
                                              {5102, QStringLiteral("v_Equip_ZCIO")},  {5103, QStringLiteral("v_Equip_ZCIO")},
                                              {5105, QStringLiteral("v_Equip_ZCCZ")},  {5107, QStringLiteral("v_Equip_ZCBG")},
                                              {6094, QStringLiteral("Equip_FS")}};
    auto rs = cfg->OpenRs(QStringLiteral("Select D.FileName, T.GridType, T.GridTypeC, T.ParentPath, T.tblName, T.TableView, "
                                         "T.TableSub, T.TableSubView From DBTblDftRpt As D Inner Join DBTblList As T On T.ID = D.ObjID"));
    ASSERT_TRUE(rs);
    EXPECT_GT(rs->RecordCount(), 0);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        int kind = rs->Value(QStringLiteral("GridType")).toInt();
        // A type whose lines are voucher records offers a voucher template for them beside its own.
        const int lines = rs->Value(QStringLiteral("GridTypeC")).toInt();
        // The kind switches to the lines' type only when the lines are a voucher type and the file
        // name ends with the voucher suffix. That type's own templates stay on the normal path.
        if (voucherViews.contains(lines) && rs->Text(QStringLiteral("FileName")).endsWith(QStringLiteral("凭证")))
            kind = lines;
        const QString path = shippedReportDir() + QLatin1Char('/') + rs->Text(QStringLiteral("ParentPath")) + QLatin1Char('/')
                             + rs->Text(QStringLiteral("FileName")) + QStringLiteral(".tab");
        if (voucherViews.contains(kind)) {
            shippedCheckFields(*acc, path, QStringLiteral("Equip_LSM"), voucherViews.value(kind),
                               kind == 6094 ? QSet<QString>{QStringLiteral("amountdj")} : QSet<QString>{});
        } else {
            // The main source is the view when one is set, or the table otherwise, and the same
            // holds for the lines.
            QString main = rs->Text(QStringLiteral("TableView"));
            if (main.isEmpty())
                main = rs->Text(QStringLiteral("tblName"));
            QString sub = rs->Text(QStringLiteral("TableSubView"));
            if (sub.isEmpty())
                sub = rs->Text(QStringLiteral("TableSub"));
            shippedCheckFields(*acc, path, main, sub);
        }
    }
    // These two templates are checked by name against the asset card tables.
    for (const char *name : {"库存物资直接领用单", "工程项目财务结算单"})
        shippedCheckFields(*acc, shippedReportDir() + QStringLiteral("/资产卡片/") + QString::fromUtf8(name) + QStringLiteral(".tab"),
                           QStringLiteral("Equip_LSM"), QStringLiteral("v_EquipMentEx"));
}

// The goods catalogue prints the current item (its goods row) with its batches or its bill of materials.
TEST(ShippedTemplates, GoodsTemplatesNameColumnsOfTheirTables)
{
    auto acc = shippedOpen(QStringLiteral("kvtmp.sys"));
    ASSERT_TRUE(acc);
    const struct {
        const char *file;
        const char *detail;
    } cases[] = {{"批号信息", "JXC_CKCJBPH"}, {"物料结构清单", "SC_BOM"}};
    for (const auto &c : cases)
        shippedCheckFields(*acc, shippedReportDir() + QStringLiteral("/仓库管理/") + QString::fromUtf8(c.file) + QStringLiteral(".tab"),
                           QStringLiteral("Pub_CJB"), QString::fromLatin1(c.detail));
}

TEST(ShippedTemplates, EveryRowThatNamesATemplateNamesAShippedFile)
{
    auto cfg = shippedOpen(QStringLiteral("kvcfg.sys"));
    ASSERT_TRUE(cfg);
    struct Case {
        const char *what;
        const char *sql;   // folder, file name
    };
    // Each query returns the folder in column 0 and the file name in column 1. The bill rows fall
    // back to Caption for the folder, as the bill template test does. Reports only count groups
    // directly under the root, where ParentID = 0.
    const Case cases[] = {
        {"bill types", "Select Case When ParentPath Is Null Or ParentPath = '' Then Caption Else ParentPath End, RptFileName "
                       "From OrderList Where RptFileName <> ''"},
        {"bill templates", "Select Case When L.ParentPath Is Null Or L.ParentPath = '' Then L.Caption Else L.ParentPath End, "
                           "D.FileName From OrderDftRpt As D Inner Join OrderList As L On L.ID = D.ObjID"},
        {"record types", "Select ParentPath, RptFileName From DBTblList Where RptFileName <> ''"},
        {"record templates", "Select T.ParentPath, D.FileName From DBTblDftRpt As D Inner Join DBTblList As T On T.ID = D.ObjID"},
        {"reports", "Select G.Name, R.RptFileName From AnlyList As R Inner Join AnlyList As G On G.ID = R.ParentID "
                    "Where R.RptFileName <> '' And G.ParentID = 0"},
        {"report templates", "Select G.Name, D.FileName From AnlyDftRptFile As D Inner Join AnlyList As R On R.ID = D.ObjID "
                             "Inner Join AnlyList As G On G.ID = R.ParentID Where G.ParentID = 0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        auto rs = cfg->OpenRs(QString::fromUtf8(c.sql));
        ASSERT_TRUE(rs) << cfg->GetLastError().toStdString();
        EXPECT_GT(rs->RecordCount(), 0);
        for (; !rs->IsEOF(); rs->MoveNext()) {
            QString file = rs->Fields(1).Text();
            // ".tab" is appended unless the name already ends in it, in any case.
            if (!file.endsWith(QLatin1String(".tab"), Qt::CaseInsensitive))
                file += QStringLiteral(".tab");
            const QString path = shippedReportDir() + QLatin1Char('/') + rs->Fields(0).Text() + QLatin1Char('/') + file;
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        }
    }
}

// A field of text in the lines of a master-detail template stands left, as texts do: a goods or asset code
// such as "0201" looks like a number and would otherwise be pushed right, away from its column's name.
TEST(ShippedTemplates, TextFieldsOfTheLinesStandLeft)
{
    // The pattern is anchored, so only a cell whose whole text is one "@" field is checked. Texts
    // like "@@x" or "合计@x" never match.
    static const QRegularExpression field(QStringLiteral("^@(\\w+)$"), QRegularExpression::UseUnicodePropertiesOption);
    int checked = 0;
    QDirIterator it(shippedReportDir(), {QStringLiteral("*.tab")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        ReportSheet s;
        ASSERT_TRUE(s.openTemplateFile(path)) << s.lastError().toStdString();
        if (templateKind(s) != TemplateKind::MainSub)
            continue;
        SCOPED_TRACE(path.toStdString());
        for (int r = 1; r <= s.getRowCount(); ++r)
            for (int c = 1; c <= s.getColCount(); ++c) {
                const SheetCell &cell = s.cell(r, c);
                const auto m = field.match(cell.text);
                // Cells with a number kind other than 0 are skipped, as they hold numbers. The
                // rest must have hAlign 1.
                if (!m.hasMatch() || cell.numberKind != 0)
                    continue;
                EXPECT_EQ(cell.hAlign, 1) << cell.text.toStdString();
                ++checked;
            }
    }
    // This fails if no master-detail template has such a cell, so the test cannot pass by checking
    // nothing.
    EXPECT_GT(checked, 0);
}

// The consumption bill types print their lines as tickets through their own template: the room or table bill as
// header, the consumption lines with their goods group's name as lines.
TEST(ShippedTemplates, ConsumptionTicketTemplatesNameColumnsOfTheirTables)
{
    auto cfg = shippedOpen(QStringLiteral("kvcfg.sys"));
    auto acc = shippedOpen(QStringLiteral("kvtmp.sys"));
    ASSERT_TRUE(cfg && acc);
    auto rs = cfg->OpenRs(QStringLiteral("Select ParentPath, RptFileName From OrderList Where TableProp = 'Hotel_XFMX'"));
    ASSERT_TRUE(rs);
    // At least 9 bill types print consumption lines. Each must name a template, which is checked
    // with groupname added to the lines' columns.
    EXPECT_GE(rs->RecordCount(), 9);
    for (; !rs->IsEOF(); rs->MoveNext()) {
        EXPECT_FALSE(rs->Text(QStringLiteral("RptFileName")).isEmpty()) << rs->Text(QStringLiteral("ParentPath")).toStdString();
        shippedCheckFields(*acc,
                           shippedReportDir() + QLatin1Char('/') + rs->Text(QStringLiteral("ParentPath")) + QLatin1Char('/')
                               + rs->Text(QStringLiteral("RptFileName")) + QStringLiteral(".tab"),
                           QStringLiteral("Hotel_BKKD"), QStringLiteral("Hotel_XFMX"), {QStringLiteral("groupname")});
    }
}

// The hotel's daily business report prints the figures its analysis hands over: each of the 28 keys has a
// parameter cell (with the bar, so that a region without guests prints empty), and the report's grid goes below
// the figures, not over them.
TEST(ShippedTemplates, HotelDailyReportShowsEveryFigure)
{
    ReportSheet s;
    ASSERT_TRUE(s.openTemplateFile(shippedReportDir() + QStringLiteral("/酒店报表/营业日报.tab"))) << s.lastError().toStdString();
    ASSERT_EQ(templateKind(s), TemplateKind::GridCopy);
    // The list has 28 keys, seven per line.
    static const char *const keys[] = {"dxf",   "ksf",   "kzf",   "zfjs",   "ttyd",  "skyd",  "ydwd",
                                       "qxyd",  "ydrz",  "skrz",  "lzrs",   "zzd",   "yuqld", "tqld",
                                       "yanqld", "ldzs", "nanbk", "nvbk",   "onebk", "twobk", "threebk",
                                       "dqgn",  "dqxg",  "dqam",  "dqtw",   "dqrb",  "dqom",  "dqtz"};
    QHash<QString, int> rowOf;
    // Each cell is split on '|', and every trimmed, lower-cased piece maps to its row. A piece met
    // again on a later row maps to that later row.
    for (int r = 1; r <= s.getRowCount(); ++r)
        for (int c = 1; c <= s.getColCount(); ++c)
            for (const QString &piece : s.getCellText(r, c).split(QLatin1Char('|')))
                rowOf.insert(piece.trimmed().toLower(), r);
    // The grid's starting row is read from A2. Text there that is not a number gives 0, and then
    // every key's check fails.
    const int gridRow = s.getCellText(2, 1).toInt();
    for (const char *k : keys) {
        SCOPED_TRACE(k);
        ASSERT_TRUE(rowOf.contains(QString::fromLatin1(k)));
        EXPECT_LT(rowOf.value(QString::fromLatin1(k)), gridRow);
    }
}
