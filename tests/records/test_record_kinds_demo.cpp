// The asset record lists over the demo set as the menu opens them: the issue, project issue and return lists
// share one table and each shows only its own records; the lending list says which asset was lent, and its
// kind field offers the words its label names and its readers know.
#include "RecordsEnv.h"

#include "core/Registry.h"
#include "lists/mdlSystemLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/KeyedTree.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/dialog/dlgCustomer.h"
#include "records/editor/RegisterRecordEditor.h"
#include "records/editor/mdlRptRecords.h"
#include "records/frmDocument.h"
#include "shell/Subsystems.h"
#include "shell/mdlNav.h"

#include <QComboBox>
#include <QSet>

#include <gtest/gtest.h>

namespace {

class RecordKindsDemo : public lwtest::RecordsEnv {
protected:
    // Swaps the global database for a copy of the demo set and keeps the previous one for
    // TearDown. The registry is cleared and given a dlgCustomer opener that only records requests.
    void SetUp() override
    {
        RecordsEnv::SetUp();
        m_previous = gDbAdo;
        demo = std::make_shared<Quarrydb11>();
        demo->SetDbType(0);
        // The demo file is copied into a temporary directory, so the tests work on a copy and not
        // on the build data.
        demo->SetDataSource(demoDir.copyFromBuildData(QStringLiteral("kvdemo.sys")));
        ASSERT_TRUE(demo->OpenDb()) << demo->GetLastError().toStdString();
        gDbAdo = demo;
        lwcore::Registry &r = lwcore::Registry::instance();
        r.clear();
        r.addWindowOpener(QStringLiteral("dlgCustomer"), [this](const lwcore::WindowRequest &w) {
            requests << w;
            return QString();
        });
    }
    // Undoes SetUp in reverse: registry reset, global database restored, then the demo connection
    // closed.
    void TearDown() override
    {
        lwshell::ResetRegistryForTests();
        gDbAdo = m_previous;
        demo->CloseDb();
        RecordsEnv::TearDown();
    }
    // The list the menu command opens: its set-up calls applied to a record browser dialog, shown.
    std::unique_ptr<dlgCustomer> openByMenu(int command)
    {
        requests.clear();
        mdlNav::WinCmdMsg(command);
        if (requests.size() != 1)
            return nullptr;
        auto d = std::make_unique<dlgCustomer>();
        for (const lwcore::SetupCall &call : requests.first().calls) {
            QString why;
            EXPECT_TRUE(d->ApplyCall(call, &why)) << why.toStdString();
        }
        d->Show(false);
        return d;
    }
    static QStringList column(frmDocument &w, const char16_t *key)
    {
        QStringList out;
        const int col = w.grdPage->colIndex(key);
        // A missing key gives a one-item sentinel list, so comparisons fail visibly instead of
        // matching an empty list.
        if (col < 0)
            return {QStringLiteral("<no column>")};
        for (int r = w.grdPage->fixedRows(); r < w.grdPage->rows(); ++r)
            out << w.grdPage->textMatrix(r, col);
        return out;
    }
    QString value(const QString &sql, const QVariantList &params = {})
    {
        const auto rs = demo->OpenRsParams(sql, params);
        return rs && !rs->IsEOF() ? rs->Fields(0).Text() : QStringLiteral("<none>");
    }

    // Declared before demo, so the copied file outlives the connection during destruction.
    lwtest::TempDataDir demoDir;
    std::shared_ptr<Quarrydb11> demo;
    QList<lwcore::WindowRequest> requests;

private:
    std::shared_ptr<Quarrydb11> m_previous;
};

TEST_F(RecordKindsDemo, IssueProjectIssueAndReturnListsEachShowTheirOwnRecords)
{
    const struct {
        int command;
        int recordType;
        const char *prefix;
        const char *kind; // the movement every record of the list stores
    } cases[] = {
        {1861, 6027, "SC", "出库"},
        {1862, 6038, "XC", "出库"},
        {1864, 6073, "GH", "归还"},
    };
    // Total movement records, for the final check that the three lists cover them between them.
    const int all = value(QStringLiteral("Select Count(*) From Equip_IOM")).toInt();
    ASSERT_GT(all, 0);
    // Codes shown so far. A code seen twice means two lists show the same record.
    QSet<QString> seen;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const auto d = openByMenu(c.command);
        ASSERT_TRUE(d);
        frmDocument &w = *d->core();
        EXPECT_EQ(w.state().mlngGridType, c.recordType);
        const QStringList codes = column(w, u"Code");
        EXPECT_FALSE(codes.isEmpty());
        for (const QString &code : codes) {
            EXPECT_TRUE(code.startsWith(QLatin1String(c.prefix))) << code.toStdString();
            EXPECT_EQ(value(QStringLiteral("Select ZCIOType From Equip_IOM Where Code=?"), {code}), QString::fromUtf8(c.kind))
                << code.toStdString();
            EXPECT_FALSE(seen.contains(code)) << code.toStdString() << " shown by two lists";
            seen.insert(code);
        }
        // Opened with a condition of its own, the list holds all its records, not the 15 newest.
        EXPECT_EQ(codes.size(), value(QStringLiteral("Select Count(*) From Equip_IOM Where Code Like ?"),
                                      {QString::fromLatin1(c.prefix) + QLatin1Char('%')})
                                    .toInt());
    }
    // Every record is in one of the three lists.
    EXPECT_EQ(seen.size(), all);
}

TEST_F(RecordKindsDemo, TheLendingListSaysWhichAssetWasLent)
{
    const auto d = openByMenu(1860);
    ASSERT_TRUE(d);
    frmDocument &w = *d->core();
    // Read row by row, so entry i of each list belongs to the same record.
    const QStringList ids = column(w, u"ObjID");
    const QStringList codes = column(w, u"ObjCode");
    const QStringList names = column(w, u"ObjName");
    ASSERT_FALSE(ids.isEmpty());
    ASSERT_EQ(codes.size(), ids.size());
    ASSERT_EQ(names.size(), ids.size());
    for (int i = 0; i < ids.size(); ++i) {
        SCOPED_TRACE(ids[i].toStdString());
        EXPECT_FALSE(codes[i].isEmpty());
        // Code and name must match the asset the record's ObjID points to.
        EXPECT_EQ(codes[i], value(QStringLiteral("Select Code From EquipMent Where ID=?"), {ids[i].toInt()}));
        EXPECT_EQ(names[i], value(QStringLiteral("Select Name From EquipMent Where ID=?"), {ids[i].toInt()}));
    }
    for (const char16_t *key : {u"ObjCode", u"ObjName"}) {
        const int col = w.grdPage->colIndex(key);
        // The asset columns must be data columns, not fixed ones, and not hidden.
        ASSERT_GE(col, w.grdPage->fixedCols());
        EXPECT_FALSE(w.grdPage->colHidden(col));
    }
}

TEST_F(RecordKindsDemo, TheLendingTabOfACardNamesTheCard)
{
    // The lending tab of an asset card uses the list's layout: its asset columns show the card, not blanks.
    const QString asset = value(QStringLiteral("Select Top 1 ObjID From Equip_IO Order By ID"));
    const QString code = value(QStringLiteral("Select Code From EquipMent Where ID=?"), {asset.toInt()});
    const QString name = value(QStringLiteral("Select Name From EquipMent Where ID=?"), {asset.toInt()});
    auto w = std::unique_ptr<frmDocument>(frmDocument::Open(35));
    ASSERT_TRUE(w);
    lwrecords::SqlCondition byCode;
    byCode.text = QStringLiteral("Code=?");
    byCode.params = {code};
    // Lists the card by its code, so exactly one row is expected and it is selected.
    ASSERT_TRUE(w->LoadRecordList(byCode, 0));
    ASSERT_EQ(w->grdPage->rows() - w->grdPage->fixedRows(), 1);
    w->grdPage->setRow(w->grdPage->fixedRows());
    int tab = -1;
    // Keeps the last tab whose table is Equip_IO.
    for (int i = 0; i < w->mColProp.size(); ++i)
        if (w->mColProp[i].TableName == QLatin1String("Equip_IO"))
            tab = i;
    ASSERT_GE(tab, 0);
    w->TabPropEx->setCurrentIndex(tab);
    w->LoadProp(tab, asset.toInt(), true);
    const int rows = w->grdProp->rows() - w->grdProp->fixedRows();
    // The tab holds exactly the card's lending records.
    EXPECT_EQ(rows, value(QStringLiteral("Select Count(*) From Equip_IO Where ObjID=?"), {asset.toInt()}).toInt());
    ASSERT_GT(rows, 0);
    const int codeCol = w->grdProp->colIndex(u"ObjCode");
    const int nameCol = w->grdProp->colIndex(u"ObjName");
    ASSERT_GE(codeCol, w->grdProp->fixedCols());
    ASSERT_GE(nameCol, w->grdProp->fixedCols());
    for (int r = w->grdProp->fixedRows(); r < w->grdProp->rows(); ++r) {
        EXPECT_EQ(w->grdProp->textMatrix(r, codeCol), code);
        EXPECT_EQ(w->grdProp->textMatrix(r, nameCol), name);
    }
}

TEST_F(RecordKindsDemo, TheLendingKindOffersTheWordsOfItsLabel)
{
    // The kind field of a record type offers the words its label names; an issue record keeps its own list.
    const struct {
        int recordType;
        QStringList offered;
    } cases[] = {
        {6010, {QStringLiteral("借出"), QStringLiteral("归还")}},
        {6027, {QStringLiteral("出库"), QStringLiteral("入库")}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.recordType);
        QComboBox combo;
        // Loads the kind field's words for the given record type. 6010 and 6027 are expected to
        // give different lists.
        mdlSystem::LoadCmbList(&combo, QStringLiteral("ZCIOType"), true, c.recordType);
        QStringList shown;
        for (int i = 0; i < combo.count(); ++i)
            shown << combo.itemText(i);
        EXPECT_EQ(shown, c.offered);
    }
    // The label of the kind field for 6010 is split on '/' and must equal the offered words, tying
    // the list to the label.
    const QStringList label =
        cfgQuery(QStringLiteral("Select Title From DBTblField Where ObjID=6010 And Code='ZCIOType'"));
    ASSERT_EQ(label.size(), 1);
    EXPECT_EQ(label.first().split(QLatin1Char('/')), cases[0].offered);
}

// The users list of 用户设置 names each user's permission group; the cells keep the group's number, by which
// the list sorts (and its layout is saved). A user in no group shows nothing.
TEST_F(RecordKindsDemo, TheUsersListNamesEachUsersPermissionGroup)
{
    auto d = std::make_unique<dlgCustomer>();
    // Set up directly, without the menu: user list layout 534, no property tabs, with navigation.
    for (const lwcore::SetupCall &call : {lwcore::SetupCall{QStringLiteral("InitEx"), {534, QStringLiteral("DBTblList"), QVariant()}},
                                          lwcore::SetupCall{QStringLiteral("SetShowProp"), {false}},
                                          lwcore::SetupCall{QStringLiteral("SetShowNav"), {true}}}) {
        QString why;
        ASSERT_TRUE(d->ApplyCall(call, &why)) << why.toStdString();
    }
    d->Show(false);
    frmDocument &w = *d->core();
    ASSERT_GT(w.treeGroup->topLevelItemCount(), 0);
    // The first top-level node lists every user, so the row count can be compared with the view.
    w.treeGroup_NodeClick(w.treeGroup->topLevelItem(0)); // 所有: every user
    const int col = w.grdPage->colIndex(u"PermID");
    const int codeCol = w.grdPage->colIndex(u"Code");
    ASSERT_GE(col, 0);
    ASSERT_GE(codeCol, 0);
    const int first = w.grdPage->fixedRows();
    ASSERT_EQ(w.grdPage->rows() - first, value(QStringLiteral("Select Count(*) From v_Sys_Users")).toInt());
    int named = 0;
    for (int r = first; r < w.grdPage->rows(); ++r) {
        const QString code = w.grdPage->textMatrix(r, codeCol);
        SCOPED_TRACE(code.toStdString());
        // The cell keeps the user's group number exactly as stored in Sys_Users.
        const QString group = value(QStringLiteral("Select PermID From Sys_Users Where Code=?"), {code});
        EXPECT_EQ(w.grdPage->textMatrix(r, col), group);
        // Group 0 means no group and must display empty; any other number displays the group's
        // name.
        const QString name = group == QLatin1String("0")
                                 ? QString()
                                 : value(QStringLiteral("Select Name From Sys_PermGroup Where ID=?"), {group.toInt()});
        EXPECT_EQ(w.grdPage->displayText(r, col), name);
        named += name.isEmpty() ? 0 : 1;
    }
    // The demo set must name at least three users' groups, so the name lookup is actually
    // exercised.
    EXPECT_GE(named, 3);
    // Sorting descending on the column compares the stored numbers: each row's number is at most
    // the previous one's.
    w.grdPage->sort(col, false);
    for (int r = first + 1; r < w.grdPage->rows(); ++r)
        EXPECT_GE(w.grdPage->textMatrix(r - 1, col).toInt(), w.grdPage->textMatrix(r, col).toInt());
}

// A contract's payment plan is kept in its tab 收付计划, after the receipts and payments: the tab lists the
// contract's plans, and its 增加 opens the plan's entry screen for that contract.
TEST_F(RecordKindsDemo, AContractsPaymentPlansHaveATabThatListsAndAddsThem)
{
    // Registers the record editor before the add command is used.
    mdlSystem::registerRecordEditor();
    std::unique_ptr<frmDocument> w(frmDocument::Open(4));
    ASSERT_TRUE(w);
    int tab = -1;
    for (int i = 0; i < w->mColProp.size(); ++i)
        if (w->mColProp[i].TableName.compare(QLatin1String("HT_SFJH"), Qt::CaseInsensitive) == 0)
            tab = i;
    ASSERT_GE(tab, 0);
    EXPECT_EQ(w->mColProp[tab].TabCaption, QStringLiteral("收付计划"));
    // The smallest contract id among the plans, so the contract has at least one plan.
    const int contract = value(QStringLiteral("Select Min(ObjID) From HT_SFJH")).toInt();
    ASSERT_GT(contract, 0);
    // The root lists every contract, so the contract's row can be found by its ID cell.
    w->treeGroup_NodeClick(w->treeGroup->topLevelItem(0));
    const int row = w->grdPage->findRow(QString::number(contract), w->grdPage->fixedRows(),
                                        w->grdPage->colIndex(u"ID"));
    ASSERT_GE(row, w->grdPage->fixedRows());
    w->grdPage->setRow(row);
    // The current record and tab are set on the state along with the grid row before the tab is
    // loaded and used.
    w->state().mlngCurID = contract;
    w->state().mcurPropPage = tab;
    w->LoadProp(tab, contract, true);
    EXPECT_EQ(QString::number(w->grdProp->rows() - w->grdProp->fixedRows()),
              value(QStringLiteral("Select Count(*) From HT_SFJH Where ObjID=?"), {contract}));
    for (const char16_t *key : {u"Code", u"SFKName", u"YSDate", u"YSMoney", u"YiShouMoney", u"WSFMoney"})
        EXPECT_GE(w->grdProp->colIndex(key), 0) << QString::fromUtf16(key).toStdString();

    QList<mdlRpt::EditorOpening> openings;
    // The stub records each editor opening and returns 0 instead of showing the entry screen.
    mdlRpt::SetEditorRunnerForTests([&](mdlRpt::EditorOpening &o) {
        openings << o;
        return 0;
    });
    // Operation 2 on the tab. Exactly one opening is expected: operation 2 on plan screen 4405
    // with the contract as parent.
    w->ProcProp(2);
    mdlRpt::SetEditorRunnerForTests({});
    ASSERT_EQ(openings.size(), 1);
    EXPECT_EQ(openings[0].operType, 2);
    EXPECT_EQ(openings[0].gridType, 4405);
    EXPECT_EQ(openings[0].parentId, contract);
}

} // namespace
