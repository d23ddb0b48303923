// The repair record and the scrapping entry through the editor's save: the repair's end date follows its
// state, its cost is labour and materials, the requisition of its spare parts carries their price; a
// scrapping always names an asset card, picked when the entry is opened to add, and says whether it is new.
#include "EditorEnv.h"

#include "bills/clsOrder.h"
#include "bills/mdlJxcBuild.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "goods/clsMtl.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/dlgInputEx.h"

#include <QDate>
#include <QDateTimeEdit>
#include <QPushButton>

namespace {

class RepairScrap : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(env.ok());
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Pub_CJB")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Pub_CJB (ID, Code, Name, XHType, Unit, CostPrice, SalePrice, BarCode) Values "
                                                 "(906, '0203', '润滑油', '4L', '个', 95, 120, '690203')")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral(
            "Insert Into EquipMent (ID, Code, Name, UseState, UseDepartMent, Amount, Price, DelFlag) Values "
            "(1, 'ZC01', '车床', '完好', '一部', 1, 100, 0), (2, 'ZC02', '铣床', '已报废', '一部', 1, 200, 1)")));
        mdlJxc::SetBillEditorOpener([](const std::shared_ptr<clsOrder> &, int, int, bool) {});
    }
    void TearDown() override { mdlJxc::SetBillEditorOpener({}); }
    QString text(dlgInputEx &d, const char *f) { return d.mCtrlItems->GetItem(QString::fromLatin1(f))->Text(); }
    void type(dlgInputEx &d, const char *f, const QString &t) { d.mCtrlItems->GetItem(QString::fromLatin1(f))->SetText(t); }
    // A choice in a drop-down as the user makes it: the text, then the field's click.
    void choose(dlgInputEx &d, const char *f, const QString &t)
    {
        lwfields::ControlItem *i = d.mCtrlItems->GetItem(QString::fromLatin1(f));
        i->SetText(t);
        d.OnFieldClick(i);
    }
    std::unique_ptr<dlgInputEx> newRepair()
    {
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_WX Where ID= -1"));
        auto d = std::make_unique<dlgInputEx>();
        d->Init(2, 6003, 1, nullptr, rs, QStringLiteral("车床"), nullptr, QStringLiteral("EquipMent"), 0);
        EXPECT_TRUE(d->Open());
        return d;
    }
    static void addPart(dlgInputEx &d)
    {
        d.txtBarCode->setText(QStringLiteral("0203"));
        d.InsertByBarCode();
    }
    bool save(dlgInputEx &d)
    {
        // The requisition of the part is announced after the commit.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        return d.ProcSave(false);
    }
    lwtest::EditorEnv env;
};

TEST_F(RepairScrap, TheEndDateOfARepairFollowsItsState)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const struct Case {
        const char *name;
        QStringList states; // chosen in this order
        QString shown;      // the end date on the form
        QString stored;     // Equip_WX.WXEndDate ("" = Null)
    } cases[] = {
        {"in repair: no end date", {QStringLiteral("在修")}, QStringLiteral("1901-01-01"), QString()},
        {"waiting: no end date", {QStringLiteral("待维修")}, QStringLiteral("1901-01-01"), QString()},
        {"finished: ended today", {QStringLiteral("已完成")}, today, today},
        {"finished, then back in repair", {QStringLiteral("已完成"), QStringLiteral("在修")}, QStringLiteral("1901-01-01"), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Equip_WX")));
        auto d = newRepair();
        // A new repair has not ended.
        EXPECT_EQ(text(*d, "WXEndDate"), QStringLiteral("1901-01-01"));
        for (const QString &s : c.states)
            choose(*d, "WXState", s);
        EXPECT_EQ(text(*d, "WXEndDate"), c.shown);
        addPart(*d);
        ASSERT_TRUE(save(*d));
        EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select WXEndDate From Equip_WX")).left(10), c.stored);
        d->CancelEdit();
    }
}

TEST_F(RepairScrap, AnEndDateNotYetSetShowsAsAnEmptyBox)
{
    // The no-date value shows as an empty box; the field's value stays the no-date value, stored as Null.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const struct Case {
        const char *name;
        QStringList states; // chosen in this order
        QString typed;      // then typed into the end date ("" = nothing)
        QString shown, text;
    } cases[] = {
        {"a new repair", {}, QString(), QString(), QStringLiteral("1901-01-01")},
        {"finished", {QStringLiteral("已完成")}, QString(), today, today},
        {"finished, then back in repair", {QStringLiteral("已完成"), QStringLiteral("在修")}, QString(), QString(), QStringLiteral("1901-01-01")},
        {"a date before 1901 set in the empty box", {}, QStringLiteral("1899-12-30"), QStringLiteral("1899-12-30"), QStringLiteral("1899-12-30")},
        {"a date set in the empty box", {}, QStringLiteral("2026-03-04"), QStringLiteral("2026-03-04"), QStringLiteral("2026-03-04")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto d = newRepair();
        for (const QString &s : c.states)
            choose(*d, "WXState", s);
        if (!c.typed.isEmpty())
            type(*d, "WXEndDate", c.typed);
        lwfields::ControlItem *end = d->mCtrlItems->GetItem(QStringLiteral("WXEndDate"));
        ASSERT_NE(end, nullptr);
        ASSERT_NE(end->dtp(), nullptr);
        EXPECT_EQ(end->dtp()->text().trimmed(), c.shown);
        EXPECT_EQ(end->Text(), c.text);
        d->CancelEdit();
    }
}

TEST_F(RepairScrap, ARepairCostsLabourAndMaterialsAndItsRequisitionIsPriced)
{
    const struct Case {
        const char *name;
        const char *labour; // nullptr: not typed
        bool labourFirst;   // typed before the part is added
        const char *total, *materials;
    } cases[] = {
        {"labour typed before the part", "100", true, "195", "95"},
        {"labour typed after the part", "100", false, "195", "95"},
        {"no labour", nullptr, false, "95", "95"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Equip_WX")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From JXC_IOCKCJB")));
        auto d = newRepair();
        choose(*d, "WXState", QStringLiteral("在修"));
        if (c.labour && c.labourFirst)
            type(*d, "WXRGF", QString::fromLatin1(c.labour));
        addPart(*d);
        if (c.labour && !c.labourFirst)
            type(*d, "WXRGF", QString::fromLatin1(c.labour));
        EXPECT_EQ(text(*d, "WXJXF"), QString::fromLatin1(c.materials));
        EXPECT_EQ(text(*d, "TotalPrice"), QString::fromLatin1(c.total));
        ASSERT_TRUE(save(*d));
        EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select TotalPrice, WXJXF From Equip_WX")),
                  QString::fromLatin1(c.total) + QStringLiteral("|") + QString::fromLatin1(c.materials));
        // The part leaves the store on the requisition at its price; the bill read back shows that price.
        const QString code = text(*d, "Code");
        auto rs = gDbAdo->OpenRsParams(QStringLiteral("Select * From JXC_IOCKCJB Where RelBillCode=?"), {code});
        ASSERT_TRUE(rs);
        ASSERT_FALSE(rs->IsEOF());
        EXPECT_DOUBLE_EQ(rs->Value(QStringLiteral("Price")).toDouble(), 95);
        EXPECT_DOUBLE_EQ(rs->Value(QStringLiteral("SumP")).toDouble(), 95);
        // The requisition's header totals its lines from the first save on.
        const QString requisition = rs->Value(QStringLiteral("BillCode")).toString();
        EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select TotalPrice From JXC_IOCK Where Code=?"), {requisition}), QStringLiteral("95"));
        clsMtl line;
        line.Serial(true, *rs);
        EXPECT_DOUBLE_EQ(line.Price(), 95);
        EXPECT_DOUBLE_EQ(line.OriginPrice(), 95);
        EXPECT_EQ(line.XHType, QStringLiteral("4L"));
        d->CancelEdit();
    }
}

TEST_F(RepairScrap, ALineLeftEmptyByAddIsNotStoredWithTheRepair)
{
    const struct Case {
        const char *name;
        bool emptyFirst, emptyLast; // a line added with 增加 and left as it is, before / after the part
        bool withPart;
        const char *stored; // the stored parts, by code
    } cases[] = {
        {"an empty line before the part", true, false, true, "0203"},
        {"an empty line after the part", false, true, true, "0203"},
        {"empty lines only", true, true, false, ""},
        {"the part alone", false, false, true, "0203"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Equip_WX")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Equip_WXD")));
        auto d = newRepair();
        choose(*d, "WXState", QStringLiteral("在修"));
        if (c.emptyFirst)
            d->ProcPropButton(QStringLiteral("Add"));
        if (c.withPart)
            addPart(*d);
        if (c.emptyLast)
            d->ProcPropButton(QStringLiteral("Add"));
        // Only a part makes a requisition, announced after the commit.
        ASSERT_TRUE(c.withPart ? save(*d) : d->ProcSave(false));
        EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select Count(*) From Equip_WX")), QStringLiteral("1"));
        EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select Coalesce(Group_Concat(CLCode), '') From Equip_WXD")),
                  QString::fromLatin1(c.stored));
        d->CancelEdit();
    }
}

TEST_F(RepairScrap, APartAddedByBarCodeIsStoredAsAPickedPart)
{
    // The part named in the bar-code box, by its bar code or by its code, is stored with the goods it is,
    // as the goods picker stores it.
    const QString stored = QStringLiteral("Select ObjID, Code, Name, CLCode, CLName, Unit, XHType, Price, Amount, SumP From Equip_WXD");
    const QString expected = QStringLiteral("906|0203|润滑油|0203|润滑油|个|4L|95|1|95");
    const struct Case {
        const char *name;
        const char *box; // nullptr: through the goods picker
    } cases[] = {
        {"by bar code", "690203"},
        {"by code", "0203"},
        {"through the picker", nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Equip_WX")));
        ASSERT_TRUE(env.acct.exec(QStringLiteral("Delete From Equip_WXD")));
        auto d = newRepair();
        choose(*d, "WXState", QStringLiteral("在修"));
        if (c.box) {
            d->txtBarCode->setText(QString::fromLatin1(c.box));
            d->InsertByBarCode();
        } else {
            lwfields::PickedGoods goods{906, QStringLiteral("0203"), QStringLiteral("润滑油"), 95};
            ASSERT_TRUE(static_cast<lwrecords::IInsertMtl &>(*d).InsertMtl(goods));
        }
        ASSERT_TRUE(save(*d));
        EXPECT_EQ(env.acct.firstRow(stored), expected);
        d->CancelEdit();
    }
}

TEST_F(RepairScrap, ARepairSavedWithoutTouchingItsFeesKeepsItsTotalWhole)
{
    // A repair stored with a total that left the labour out is saved with labour and materials.
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_WX (ID, ObjID, Code, Name, BillDate, WXDate, WXState, WXCorpType, "
                                             "WXRGF, WXJXF, TotalPrice) Values (7, 1, 'WX01', '车床', '2026-01-05', '2026-01-05', "
                                             "'在修', 1, 100, 95, 95)")));
    ASSERT_TRUE(env.acct.exec(QStringLiteral("Insert Into Equip_WXD (ID, PID, CLCode, CLName, Amount, Price, SumP) Values "
                                             "(1, 7, '0203', '润滑油', 1, 95, 95)")));
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_WX Where ID=7"));
    dlgInputEx d;
    d.Init(3, 6003, 1, nullptr, rs, QStringLiteral("车床"), nullptr, QStringLiteral("EquipMent"), 0);
    ASSERT_TRUE(d.Open());
    ASSERT_TRUE(d.ProcSave(false));
    EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select TotalPrice From Equip_WX Where ID=7")), QStringLiteral("195"));
}

TEST_F(RepairScrap, AScrappingOpenedToAddScrapsOnlyAPickedCard)
{
    const QString cards = QStringLiteral("Select Count(*) From EquipMent");
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_BF Where ID= -1 Order By ID"));
    dlgInputEx d;
    d.Init(2, 5010, 0, nullptr, rs, QString(), nullptr, QString(), 0);
    ASSERT_TRUE(d.Open());
    EXPECT_EQ(d.windowTitle(), QStringLiteral("资产报废_增加"));
    // The card is named with the asset picker.
    EXPECT_TRUE(d.cmdSelObj->isVisibleTo(&d));
    EXPECT_EQ(d.cmdSelObj->text(), QStringLiteral("选择设备"));
    type(d, "DelReason", QStringLiteral("损坏"));
    {
        // Nothing picked: refused, naming the field; nothing stored.
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(d.ProcSave(false));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_TRUE(msg.last().text.contains(QStringLiteral("【资产编号】"))) << msg.last().text.toStdString();
    }
    EXPECT_EQ(env.acct.value(cards), QStringLiteral("2"));
    EXPECT_EQ(env.acct.value(QStringLiteral("Select Count(*) From Equip_BF")), QStringLiteral("0"));
    // The picked card fills the form; the reason typed stays, the date is today's.
    d.mstrCurField = QStringLiteral("objid");
    d.SetControlText(QStringLiteral("ZC01"), QStringLiteral("车床"), 1);
    EXPECT_EQ(text(d, "Code"), QStringLiteral("ZC01"));
    EXPECT_EQ(text(d, "Name"), QStringLiteral("车床"));
    EXPECT_EQ(text(d, "DelReason"), QStringLiteral("损坏"));
    EXPECT_EQ(text(d, "DelDate"), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    ASSERT_TRUE(d.ProcSave(false));
    EXPECT_EQ(env.acct.value(cards), QStringLiteral("2"));
    EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select DelFlag, UseState, DelReason From EquipMent Where ID=1")),
              QStringLiteral("1|已报废|损坏"));
    EXPECT_EQ(env.acct.firstRow(QStringLiteral("Select ID, Code, DelReason From Equip_BF")), QStringLiteral("1|ZC01|损坏"));
}

TEST_F(RepairScrap, TheCardsScrappingIsTitledNewUntilTheCardIsScrapped)
{
    const struct Case {
        const char *name;
        int card;
        const char *title;
    } cases[] = {
        {"a card never scrapped", 1, "资产报废_增加"},
        {"a scrapped card", 2, "资产报废_修改"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From EquipMent Where ID=%1 Order By ID").arg(c.card));
        dlgInputEx d;
        d.Init(3, 5010, 0, nullptr, rs, QString(), nullptr, QString(), 0);
        ASSERT_TRUE(d.Open());
        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.title));
        d.CancelEdit();
    }
}

} // namespace
