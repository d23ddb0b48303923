// Reactions to a drop-down choice or a check-box click: dependent fields enabled or disabled, lists
// refilled, master values copied; typed and chosen text is bound, so an apostrophe finds its row.
#include "../users/AccountEnv.h"

#include "core/mdlAccountDb.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlLists.h"
#include "fields/mdlControlReactions.h"
#include "platform/db/Quarrydb11.h"

#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

using namespace lwfields;

namespace {

// Each test gets an empty panel on a fresh form. add places a control and returns its item, and
// choose drives a drop-down.
class Reactions : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        form = std::make_unique<QWidget>();
        panel.SetForm(form.get(), nullptr);
    }
    // Every control gets the same 1000 by 300 box at 0,0; positions play no part in what these
    // tests check.
    ControlItem *add(int kind, const char *field)
    {
        panel.AddCtrl(kind, QString::fromLatin1(field), QString(), 0, 0, 1000, 300);
        return panel.GetItem(QString::fromLatin1(field));
    }
    // Leaves exactly one entry, with the id as item data, selects it and then calls
    // CtrlItems_Click. The id lets lookups tell apart entries that share a text.
    void choose(ControlItem *combo, const QString &text, qint64 id)
    {
        combo->cmbBox()->clear();
        combo->cmbBox()->addItem(text, id);
        combo->cmbBox()->setCurrentIndex(0);
        mdlControl::CtrlItems_Click(&panel, combo);
    }
    lwtest::AccountEnv env;
    std::unique_ptr<QWidget> form;
    ControlItems panel;
};

TEST_F(Reactions, EnablingByChoiceAndCheckBox)
{
    ControlItem *jh = add(kKindCombo, "jhtype");
    ControlItem *wx = add(kKindCombo, "wxtype");
    ControlItem *state = add(kKindCombo, "wxstate");
    ControlItem *flag = add(kKindCheck, "usedaysflag");
    ControlItem *corp = add(kKindCheck, "wxcorptype");
    // These are the target fields of the reactions, created as text controls so that their enabled
    // state can be read.
    for (const char *f : {"DateL", "PeriodUnit", "Period", "BYType", "WXEndDate", "EndDate", "PZMan",
                          "JHEndDate"})
        add(kKindText, f);
    // A check-box value is set as text (0, 1 or 2) and then clicked like a choice.
    auto tick = [&](ControlItem *box, const char *value) {
        box->SetText(QString::fromLatin1(value));
        mdlControl::CtrlItems_Click(&panel, box);
    };
    auto enabled = [&](const char *f) { return panel.GetItem(QString::fromLatin1(f))->Enabled(); };
    // Nothing is reset between cases, so each case sets the control it checks. Worked: wxstate id
    // 3 enables WXEndDate whatever its text (已结束 or 已完成), while ids 1 and 2 disable it. wxcorptype
    // 1 disables PZMan and enables JHEndDate, and 2 does the reverse.
    struct Case {
        const char *what;
        std::function<void()> act;
        const char *field;
        bool enabled;
    } cases[] = {
        {"plan kind 2", [&] { choose(jh, QStringLiteral("不定期"), 2); }, "Period", false},
        {"plan kind 1", [&] { choose(jh, QStringLiteral("定期"), 1); }, "DateL", true},
        {"upkeep", [&] { choose(wx, QStringLiteral("保养"), 1); }, "BYType", true},
        {"repair", [&] { choose(wx, QStringLiteral("维修"), 2); }, "BYType", false},
        {"finished", [&] { choose(state, QStringLiteral("已结束"), 3); }, "WXEndDate", true},
        {"ongoing", [&] { choose(state, QStringLiteral("进行中"), 1); }, "WXEndDate", false},
        // the shipped state list: 待维修, 在修, 已完成
        {"shipped finished state", [&] { choose(state, QStringLiteral("已完成"), 3); }, "WXEndDate", true},
        {"shipped repair state", [&] { choose(state, QStringLiteral("在修"), 2); }, "WXEndDate", false},
        {"days flag grey", [&] { tick(flag, "2"); }, "EndDate", true},
        {"days flag clear", [&] { tick(flag, "0"); }, "EndDate", false},
        {"outside repair ticked", [&] { tick(corp, "1"); }, "PZMan", false},
        {"outside repair ticked: plan end", [&] { tick(corp, "1"); }, "JHEndDate", true},
        {"outside repair grey", [&] { tick(corp, "2"); }, "PZMan", true},
        {"outside repair grey: plan end", [&] { tick(corp, "2"); }, "JHEndDate", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        c.act();
        EXPECT_EQ(enabled(c.field), c.enabled);
    }
}

TEST_F(Reactions, MasterValuesAndDependentLists)
{
    // The code B'1 is stored with a doubled quote; choosing B'1 must still find the row and copy
    // 工行 into AccountName.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_Bank (ID, Code, Name, BANKAccount) Values (9001, 'B''1', '工行', '6222')")));
    // Two rows share the name 财务部 under different ids, so deptcode shows which row the chosen id
    // picked.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Pub_TypeDetail (ID, ObjID, Code, Name) Values (901, 1, 'D01', '财务部'), "
                                        "(902, 2, 'X99', '财务部')")));
    // There are two sub-types under 车辆 and one under 电脑; these are the counts the equiptypex list
    // must hold.
    ASSERT_TRUE(env.exec(QStringLiteral("Insert Into Equip_TypeX (ID, EquipType, Name) Values (1, '车辆', '轿车'), "
                                        "(2, '车辆', '货车'), (3, '电脑', '笔记本')")));
    ControlItem *code = add(kKindCombo, "accountcode");
    add(kKindText, "AccountName");
    ControlItem *dept = add(kKindCombo, "department");
    add(kKindText, "deptcode");
    ControlItem *type = add(kKindCombo, "equiptype");
    ControlItem *sub = add(kKindCombo, "equiptypex");
    ControlItem *grade = add(kKindCombo, "memgrade");
    add(kKindText, "yhagio");

    choose(code, QStringLiteral("B'1"), 1);
    EXPECT_EQ(panel.GetItem(QStringLiteral("AccountName"))->Text(), QStringLiteral("工行"));
    // The code of the chosen entry, not of another list's entry of the same name.
    choose(dept, QStringLiteral("财务部"), 902);
    EXPECT_EQ(panel.GetItem(QStringLiteral("deptcode"))->Text(), QStringLiteral("X99"));
    choose(dept, QStringLiteral("财务部"), 901);
    EXPECT_EQ(panel.GetItem(QStringLiteral("deptcode"))->Text(), QStringLiteral("D01"));

    struct Case {
        const char *type;
        int subTypes;
    } cases[] = {{"车辆", 2}, {"电脑", 1}, {"", 0}, {"' Or '1'='1", 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        choose(type, QString::fromUtf8(c.type), 1);
        EXPECT_EQ(sub->cmbBox()->count(), c.subTypes);
        EXPECT_TRUE(sub->IsLoadList);
    }
    // A grade id with no row makes yhagio and the grade's tag both fall back to 1.
    choose(grade, QStringLiteral("没有的等级"), 999);
    EXPECT_EQ(panel.GetItem(QStringLiteral("yhagio"))->Text(), QStringLiteral("1"));
    EXPECT_EQ(grade->Tag().toString(), QStringLiteral("1"));
}

} // namespace

#include "TempDataDir.h"

namespace {

// The shipped area rows of the configuration database: countries and provinces on focus, the capital
// city of a chosen province and its post code.
TEST_F(Reactions, ShippedAreasProvincesCitiesAndPostCodes)
{
    // The configuration database is copied into a temporary folder and opened as gDbSys; the
    // previous gDbSys comes back at the end.
    lwtest::TempDataDir dir;
    const QString cfg = dir.copyFromBuildData(QStringLiteral("kvcfg.sys"));
    ASSERT_FALSE(cfg.isEmpty());
    auto saved = gDbSys;
    gDbSys = std::make_shared<Quarrydb11>();
    gDbSys->SetDbType(0);
    gDbSys->SetDataSource(cfg);
    ASSERT_TRUE(gDbSys->OpenDb()) << gDbSys->GetLastError().toStdString();

    ControlItem *country = add(kKindCombo, "CorpCountry");
    ControlItem *province = add(kKindCombo, "CorpProvince");
    ControlItem *city = add(kKindCombo, "CorpCity");
    ControlItem *post = add(kKindText, "CorpPost");
    // Focus fills the lists: one country, then more than 30 provinces starting with 北京市.
    mdlControl::CtrlItems_GotFocus(&panel, country);
    EXPECT_EQ(country->cmbBox()->count(), 1);
    EXPECT_EQ(country->cmbBox()->itemText(0), QStringLiteral("中国"));
    mdlControl::CtrlItems_GotFocus(&panel, province);
    ASSERT_GT(province->cmbBox()->count(), 30);
    EXPECT_EQ(province->cmbBox()->itemText(0), QStringLiteral("北京市"));

    struct Case {
        const char *province;
        const char *city;
        const char *postCode;
    } cases[] = {{"河北省", "石家庄", "050000"}, {"广东省", "广州", "510000"}, {"新疆维吾尔自治区", "乌鲁木齐", "830000"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.province);
        // The marker shows exactly when the post code is written: not on the province click, only
        // on the city click.
        post->SetText(QStringLiteral("before"));
        province->cmbBox()->setCurrentIndex(province->cmbBox()->findText(QString::fromUtf8(c.province)));
        // The province click fills the city list with one entry, its capital.
        mdlControl::CtrlItems_Click(&panel, province);
        ASSERT_EQ(city->cmbBox()->count(), 1);
        EXPECT_EQ(post->Text(), QStringLiteral("before")); // the post code waits for the city
        city->cmbBox()->setCurrentIndex(0);
        EXPECT_EQ(city->Text(), QString::fromUtf8(c.city));
        mdlControl::CtrlItems_Click(&panel, city);
        EXPECT_EQ(post->Text(), QString::fromLatin1(c.postCode));
    }
    // No province shown: the city choice leaves the post code alone.
    province->cmbBox()->setCurrentIndex(-1);
    province->SetText(QString());
    post->SetText(QStringLiteral("before"));
    mdlControl::CtrlItems_Click(&panel, city);
    EXPECT_EQ(post->Text(), QStringLiteral("before"));
    gDbSys->CloseDb();
    gDbSys = saved;
}

} // namespace
