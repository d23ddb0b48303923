#pragma once
// Scenarios of the record editor on asset records that run on whichever account database gDbAdo is (a
// SQLite account set or a PostgreSQL scratch database with the template's tables): the scrapping entry of
// the asset browser (record type 5010, the shipped screen) and the disposal limits of record type 5106.
// The caller has logged in (or set the rights loaded) and set gDbSys to the shipped configuration. Also the
// shipped card form (record type 5101) on a stored card, and the issue record's asset lines (6027), with
// scrapped cards.
#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "fields/ControlItem.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlLists.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"
#include "platform/ui/flexgrid/FlexGrid.h"
#include "records/editor/dlgInputEx.h"
#include "records/editor/mdlRptRecords.h"

#include <QComboBox>

#include <QDate>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace lwtest {

inline QString scenarioValue(const QString &sql)
{
    auto rs = gDbAdo->OpenRs(sql);
    return rs && !rs->IsEOF() ? lwconv::fieldText(rs->Fields(0).Value()) : QStringLiteral("<none>");
}

// The first row of `sql`, its cells joined by '|'.
inline QString scenarioRow(const QString &sql)
{
    auto rs = gDbAdo->OpenRs(sql);
    if (!rs)
        return QStringLiteral("<error: ") + gDbAdo->GetLastError() + QLatin1Char('>');
    if (rs->IsEOF())
        return QStringLiteral("<no row>");
    QStringList cells;
    for (int i = 0; i < rs->FieldCount(); ++i)
        cells << rs->Fields(i).Text();
    return cells.join(QLatin1Char('|'));
}

inline void scenarioExec(const QString &sql)
{
    ASSERT_TRUE(gDbAdo->ExecSql(sql)) << sql.toStdString() << ": " << gDbAdo->GetLastError().toStdString();
}

// Types `text` into a date field as a user does (keys on the picker), then Enter when `enter`.
inline void typeIntoDate(lwfields::ControlItem *item, const QString &text, bool enter)
{
    auto *edit = qobject_cast<QDateTimeEdit *>(item->mCtrl());
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, text);
    if (enter)
        QTest::keyClick(edit, Qt::Key_Return);
}

inline std::unique_ptr<dlgInputEx> openScrapEntry(int assetId)
{
    auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From EquipMent Where ID=%1 Order By ID").arg(assetId));
    auto d = std::make_unique<dlgInputEx>();
    d->Init(3, 5010, 0, nullptr, rs, QString(), nullptr, QStringLiteral("Equip_Group"), 0);
    EXPECT_TRUE(d->Open());
    return d;
}

// 资产清理 on a card: today proposed as the date, typed dates kept or refused, the save marks the card
// scrapped and files its copy, and a failed unit of work leaves card and copies as they were; a scrapping
// added with a picked card keeps the card's category.
inline void ScrapEntryScenario()
{
    scenarioExec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, UseState, DelFlag, UseDepartMent, Amount, Price) "
                                "Values (11, 0, 'ZC11', '车床', '完好', 0, '一部', 1, 100)"));
    {
        SCOPED_TRACE("typed dates");
        lw::ScriptedMsgBox hub;
        auto d = openScrapEntry(11);
        lwfields::ControlItem *date = d->mCtrlItems->GetItem(QStringLiteral("DelDate"));
        ASSERT_NE(date, nullptr);
        EXPECT_EQ(date->Value().toDate(), QDate::currentDate()); // not the picker's 1901-01-01
        // The card was never scrapped: this is a new scrapping.
        EXPECT_EQ(d->windowTitle(), QStringLiteral("资产报废_增加"));
        const struct {
            const char *typed;
            QDate expect; // invalid: refused, the date stays as it was
        } cases[] = {
            {"2026-12-13", QDate(2026, 12, 13)},
            {"2026-13-01", QDate()},
            {"abc", QDate()},
            {"2026/11/02", QDate(2026, 11, 2)},
            {"20261001", QDate(2026, 10, 1)},
            {"2026-02-30", QDate()},
        };
        for (const auto &c : cases) {
            SCOPED_TRACE(c.typed);
            const QDate before = date->Value().toDate();
            const int messages = hub.count();
            if (!c.expect.isValid())
                hub.answer(lw::vbOK);
            typeIntoDate(date, QString::fromLatin1(c.typed), true);
            EXPECT_EQ(date->Value().toDate(), c.expect.isValid() ? c.expect : before);
            EXPECT_EQ(hub.count() - messages, c.expect.isValid() ? 0 : 1);
            if (!c.expect.isValid() && hub.count() > messages) {
                EXPECT_TRUE(hub.last().text.contains(QString::fromLatin1(c.typed))) << hub.last().text.toStdString();
            }
        }
        // A date chosen in the calendar while typing replaces the typed text.
        typeIntoDate(date, QStringLiteral("2026-0"), false);
        EXPECT_EQ(date->Text(), QStringLiteral("2026-0"));
        qobject_cast<QDateTimeEdit *>(date->mCtrl())->setDate(QDate(2026, 11, 30));
        EXPECT_EQ(date->Text(), QStringLiteral("2026-11-30"));
        // Esc leaves the date as it was.
        typeIntoDate(date, QStringLiteral("2027"), false);
        QTest::keyClick(qobject_cast<QDateTimeEdit *>(date->mCtrl()), Qt::Key_Escape);
        EXPECT_EQ(date->Value().toDate(), QDate(2026, 11, 30));
        // Text typed and not yet confirmed is what a save sees: a non-date stops the save, nothing written.
        d->mCtrlItems->GetItem(QStringLiteral("DelReason"))->SetText(QStringLiteral("损坏"));
        hub.answer(lw::vbOK);
        typeIntoDate(date, QStringLiteral("abc"), false);
        EXPECT_EQ(date->Text(), QStringLiteral("abc"));
        EXPECT_FALSE(d->ProcSave(false));
        EXPECT_TRUE(hub.last().text.contains(QStringLiteral("不是有效的日期"))) << hub.last().text.toStdString();
        EXPECT_EQ(scenarioValue(QStringLiteral("Select DelFlag From EquipMent Where ID=11")), QStringLiteral("0"));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select Count(*) From Equip_BF Where ID=11")), QStringLiteral("0"));
        hub.verifyAllUsed();
    }
    {
        SCOPED_TRACE("a failed unit of work");
        lw::ScriptedMsgBox hub;
        hub.answer(lw::vbOK);
        auto d = openScrapEntry(11);
        typeIntoDate(d->mCtrlItems->GetItem(QStringLiteral("DelDate")), QStringLiteral("2026-12-13"), true);
        d->mCtrlItems->GetItem(QStringLiteral("DelReason"))->SetText(QStringLiteral("损坏"));
        mdlRpt::SetRollUpBranch(QStringLiteral("EquipMent"), [](const mdlRpt::RollUpContext &, QString *why) {
            *why = QStringLiteral("汇总失败");
            return false;
        });
        EXPECT_FALSE(d->ProcSave(false));
        mdlRpt::SetRollUpBranch(QStringLiteral("EquipMent"), {});
        EXPECT_EQ(scenarioValue(QStringLiteral("Select UseState From EquipMent Where ID=11")), QStringLiteral("完好"));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select DelFlag From EquipMent Where ID=11")), QStringLiteral("0"));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select DelReason From EquipMent Where ID=11")), QString());
        EXPECT_EQ(scenarioValue(QStringLiteral("Select Count(*) From Equip_BF Where ID=11")), QStringLiteral("0"));
    }
    {
        SCOPED_TRACE("the scrapping saved");
        lw::ScriptedMsgBox hub;
        auto d = openScrapEntry(11);
        typeIntoDate(d->mCtrlItems->GetItem(QStringLiteral("DelDate")), QStringLiteral("2026-12-13"), true);
        d->mCtrlItems->GetItem(QStringLiteral("DelReason"))->SetText(QStringLiteral("损坏"));
        ASSERT_TRUE(d->ProcSave(false));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select UseState From EquipMent Where ID=11")), QStringLiteral("已报废"));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select DelFlag From EquipMent Where ID=11")), QStringLiteral("1"));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select DelReason From EquipMent Where ID=11")), QStringLiteral("损坏"));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select DelDate From EquipMent Where ID=11")).left(10), QStringLiteral("2026-12-13"));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select UseState From Equip_BF Where ID=11")), QStringLiteral("已报废"));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select DelDate From Equip_BF Where ID=11")).left(10), QStringLiteral("2026-12-13"));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select Code From Equip_BF Where ID=11")), QStringLiteral("ZC11"));
        EXPECT_EQ(hub.count(), 0);
    }
    {
        SCOPED_TRACE("scrapped again: one copy, the latest, and the stored date proposed");
        lw::ScriptedMsgBox hub;
        auto d = openScrapEntry(11);
        EXPECT_EQ(d->mCtrlItems->GetItem(QStringLiteral("DelDate"))->Value().toDate(), QDate(2026, 12, 13));
        d->mCtrlItems->GetItem(QStringLiteral("DelReason"))->SetText(QStringLiteral("无法修复"));
        ASSERT_TRUE(d->ProcSave(false));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select Count(*) From Equip_BF Where ID=11")), QStringLiteral("1"));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select DelReason From Equip_BF Where ID=11")), QStringLiteral("无法修复"));
    }
    {
        SCOPED_TRACE("added from the scrapped assets, the card picked: its category stays");
        // The category's id is also another card's id: a look-up among the cards would name that card.
        scenarioExec(QStringLiteral("Insert Into Equip_Group (ID, ParentID, Code, Name) Values (11, 1, 'JC', '机床')"));
        scenarioExec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, UseState, DelFlag, Amount, Price, GroupID, GroupName) "
                                    "Values (12, 0, 'ZC12', '铣床', '完好', 0, 1, 100, 11, '机床')"));
        lw::ScriptedMsgBox hub;
        auto d = std::make_unique<dlgInputEx>();
        d->Init(2, 5010, 0, nullptr, gDbAdo->OpenRs(QStringLiteral("Select * From Equip_BF Where ID= -1 Order By ID")), QString(),
                nullptr, QString(), 0);
        ASSERT_TRUE(d->Open());
        d->mCtrlItems->GetItem(QStringLiteral("DelReason"))->SetText(QStringLiteral("淘汰"));
        d->mstrCurField = QStringLiteral("objid");
        d->SetControlText(QStringLiteral("ZC12"), QStringLiteral("铣床"), 12);
        ASSERT_TRUE(d->ProcSave(false));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select DelFlag From EquipMent Where ID=12")), QStringLiteral("1"));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select GroupName From EquipMent Where ID=12")), QStringLiteral("机床"));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select GroupName From Equip_BF Where ID=12")), QStringLiteral("机床"));
        EXPECT_EQ(scenarioValue(QStringLiteral("Select GroupID From Equip_BF Where ID=12")), QStringLiteral("11"));
    }
}

// A lines grid on the editor with the columns `keys` and `rows` data rows.
inline void scenarioLines(dlgInputEx &d, const QStringList &keys, int rows)
{
    d.grdPage->setCols(int(keys.size()) + 1);
    d.grdPage->setFixedCols(1);
    d.grdPage->setRows(1 + rows);
    d.grdPage->setFixedRows(1);
    for (int c = 0; c < keys.size(); ++c)
        d.grdPage->setColKey(c + 1, keys[c]);
}

// Record type 5106: a disposal above what the asset holds is refused with the warning naming the limit;
// an accepted one of a stored line is written at once and the card's quantities follow.
inline void DisposalLimitScenario()
{
    // Asset 21 went through the depot: 8 issued, 2 disposed of, 3 on another line. Asset 22 was taken
    // directly into use: 5 registered, 2 on another line.
    scenarioExec(QStringLiteral("Insert Into EquipMent (ID, ParentID, Code, Name, ZCIOType, AmountDJ, Amount, Price) Values "
                                "(21, 0, 'ZC21', '车床', '入库', 10, 10, 5), (22, 0, 'ZC22', '铣床', '直接领用', 5, 5, 4)"));
    scenarioExec(QStringLiteral("Insert Into Equip_ZCIO (ID, ObjID, AmountEx, ZCIOType, CWCode) Values (1, 21, 10, '入库', 'P1'), "
                                "(2, 21, 8, '出库', '')"));
    scenarioExec(QStringLiteral("Insert Into Equip_ZCCZ (ID, ObjID, AmountEx) Values (1, 21, 2)"));
    scenarioExec(QStringLiteral("Insert Into Equip_FS (ID, ObjID, AmountEx) Values (31, 21, 3), (32, 21, 0), (41, 22, 2), (42, 22, 0)"));
    const struct {
        const char *name;
        int asset, line;
        const char *entry;
        bool accepted;
        const char *warning;
    } cases[] = {
        {"issued asset within its limit", 21, 32, "3", true, ""},
        {"issued asset above its limit", 21, 32, "4", false, "该资产出库[8]已处置[2]已验收[3]本次处置数量不能大于 (3)"},
        {"direct asset within its limit", 22, 42, "3", true, ""},
        {"direct asset above its limit", 22, 42, "3.5", false, "该资产登记[5]已处置[0]已验收[2]本次处置数量不能大于 (3)"},
        {"a new line is checked, written with the record", 22, 0, "4", false, "该资产登记[5]已处置[0]已验收[2]本次处置数量不能大于 (3)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        scenarioExec(QStringLiteral("Update Equip_FS Set AmountEx=0 Where ID In (32, 42)"));
        lw::ScriptedMsgBox hub;
        if (!c.accepted)
            hub.answer(lw::vbOK);
        auto rs = gDbAdo->OpenRs(QStringLiteral("Select * From Equip_FS Where ID= -1 Order By ID"));
        auto d = std::make_unique<dlgInputEx>();
        d->Init(2, 5106, 0, nullptr, rs, QString(), nullptr, QStringLiteral("EquipMent"), 0);
        ASSERT_TRUE(d->Open());
        scenarioLines(*d, {QStringLiteral("ID"), QStringLiteral("ObjID"), QStringLiteral("AmountEx"), QStringLiteral("Amount"),
                           QStringLiteral("Price"), QStringLiteral("SumP")},
                      1);
        d->grdPage->setTextMatrix(1, 1, c.line ? QString::number(c.line) : QString());
        d->grdPage->setTextMatrix(1, 2, QString::number(c.asset));
        d->grdPage->setTextMatrix(1, 5, QStringLiteral("5"));
        d->grdPage->setEditable(1);
        d->grdPage->setRow(1);
        d->grdPage->setCol(3);
        d->grdPage->setEditText(QString::fromLatin1(c.entry));
        bool cancel = false;
        emit d->grdPage->validateEdit(1, 3, &cancel);
        EXPECT_EQ(cancel, !c.accepted);
        if (!c.accepted) {
            ASSERT_EQ(hub.count(), 1);
            EXPECT_EQ(hub.last().text, QString::fromUtf8(c.warning));
        } else {
            EXPECT_EQ(hub.count(), 0);
            EXPECT_EQ(d->grdPage->textMatrix(1, 4), QString::fromLatin1(c.entry)); // the row's Amount
            EXPECT_EQ(scenarioValue(QStringLiteral("Select AmountEx From Equip_FS Where ID=%1").arg(c.line)).toDouble(),
                      QString::fromLatin1(c.entry).toDouble());
            EXPECT_EQ(scenarioValue(QStringLiteral("Select AmountHB From EquipMent Where ID=%1").arg(c.asset)).toDouble(),
                      (c.asset == 21 ? 3 : 2) + QString::fromLatin1(c.entry).toDouble());
        }
        if (c.line) {
            EXPECT_EQ(scenarioValue(QStringLiteral("Select AmountEx From Equip_FS Where ID=%1").arg(c.line)).toDouble(),
                      c.accepted ? QString::fromLatin1(c.entry).toDouble() : 0.0);
        }
        hub.verifyAllUsed();
    }
}

// Card 31 (服务器 of 技术部, 5000 with 5 % residual over 5 years) and the department 技术部 among the user
// groups, which are the departments from account version 16 on: the version is set for the caller's test.
inline void CardFormSetUp()
{
    gDBVer = 16;
    scenarioExec(QStringLiteral("Insert Into Sys_UGroup (ID, ParentID, Code, Name, OrderNo) Values (71, 1, 'T1', '技术部', 71)"));
    scenarioExec(QStringLiteral(
        "Insert Into EquipMent (ID, ParentID, Code, Name, UseState, DelFlag, UseDepartMent, Amount, Price, OriginValue, JRate, "
        "EndValue, UseYears, ZJMethod, BuyDate, BeginDate) Values (31, 0, 'ZC31', '服务器', '完好', 0, '技术部', 1, 5000, 5000, 5, "
        "250, 5, '平均年限法', '2026-01-05', '2026-01-05')"));
}

// Every save of the card form first notes that the flow choice is not saved.
inline void answerCardSave(lw::ScriptedMsgBox &hub, bool refused)
{
    hub.answer(lw::vbOK);
    if (refused)
        hub.answer(lw::vbOK);
}

inline std::unique_ptr<dlgInputEx> openCard31()
{
    auto d = std::make_unique<dlgInputEx>();
    d->Init(3, 5101, 0, nullptr, gDbAdo->OpenRs(QStringLiteral("Select * From EquipMent Where ID=31 Order By ID")), QString(), nullptr,
            QStringLiteral("Equip_Group"), 0);
    EXPECT_TRUE(d->Open());
    return d;
}

inline QString storedCard31(const char *columns)
{
    return scenarioRow(QStringLiteral("Select %1 From EquipMent Where ID=31").arg(QString::fromLatin1(columns)));
}

// A department box takes an entry of its list only: not the tree's root, not a fragment typed.
inline void CardDepartmentScenario()
{
    {
        // The list offers the departments, not the tree's root.
        lw::ScriptedMsgBox hub;
        auto d = openCard31();
        lwfields::ControlItem *dept = d->mCtrlItems->GetItem(QStringLiteral("UseDepartMent"));
        ASSERT_TRUE(dept && dept->cmbBox());
        mdlControl::CtrlItems_GotFocus(d->mCtrlItems.get(), dept, 5101);
        EXPECT_GE(dept->cmbBox()->findText(QStringLiteral("财务部")), 0);
        EXPECT_EQ(dept->cmbBox()->findText(QStringLiteral("所有")), -1);
        d->CancelEdit();
    }
    struct Case {
        const char *name;
        const char *typed;
        bool saved;
        const char *stored;
    } cases[] = {
        {"a department of the list", "财务部", true, "财务部"},
        {"the tree's root", "所有", false, "技术部"},
        {"a fragment typed", "技", false, "技术部"},
        {"the stored department left as it is", "技术部", true, "技术部"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scenarioExec(QStringLiteral("Update EquipMent Set UseDepartMent='技术部' Where ID=31"));
        lw::ScriptedMsgBox hub;
        auto d = openCard31();
        lwfields::ControlItem *dept = d->mCtrlItems->GetItem(QStringLiteral("UseDepartMent"));
        mdlControl::CtrlItems_GotFocus(d->mCtrlItems.get(), dept, 5101);
        dept->SetText(QString::fromUtf8(c.typed));
        answerCardSave(hub, !c.saved);
        EXPECT_EQ(d->ProcSave(false), c.saved);
        EXPECT_EQ(storedCard31("UseDepartMent"), QString::fromUtf8(c.stored));
        if (!c.saved && hub.count() > 0) {
            // Named with the list's entries, the root not among them.
            EXPECT_TRUE(hub.last().text.contains(QStringLiteral("【使用部门】只能是列表中的一项（"))) << hub.last().text.toStdString();
            EXPECT_TRUE(hub.last().text.contains(QStringLiteral("财务部"))) << hub.last().text.toStdString();
            EXPECT_TRUE(hub.last().text.contains(QStringLiteral("技术部）"))) << hub.last().text.toStdString();
            EXPECT_FALSE(hub.last().text.contains(QStringLiteral("所有、"))) << hub.last().text.toStdString();
        }
        hub.verifyAllUsed();
    }
}

// Card values the depreciation cannot work with are refused naming the field and the range; nothing stored.
inline void CardValueScenario()
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const QString nextYear = QDate::currentDate().addYears(1).toString(QStringLiteral("yyyy-MM-dd"));
    struct Case {
        const char *name;
        const char *field;
        QString typed;
        const char *message; // empty: saved
    } cases[] = {
        {"original value below 0", "OriginValue", QStringLiteral("-5000"), "【原值】不能为负数"},
        {"residual rate above 100 %", "JRate", QStringLiteral("150"), "【残值率】必须在 0 到 100"},
        {"residual rate below 0", "JRate", QStringLiteral("-1"), "【残值率】必须在 0 到 100"},
        {"residual rate 100 %", "JRate", QStringLiteral("100"), ""},
        {"residual above the original value", "EndValue", QStringLiteral("6000"), "【残值】必须在 0 到原值（5000）之间"},
        {"no life", "UseYears", QStringLiteral("0"), "【使用年限】必须在 1 到 100 年之间"},
        {"a life of centuries", "UseYears", QStringLiteral("999"), "【使用年限】必须在 1 到 100 年之间"},
        {"a life of one year", "UseYears", QStringLiteral("1"), ""},
        {"started in 1899", "BeginDate", QStringLiteral("1899-12-31"), "【启用日期】必须在 1900-01-01 到"},
        {"started in 2099", "BeginDate", QStringLiteral("2099-01-01"), "【启用日期】必须在 1900-01-01 到"},
        {"started a year ahead", "BeginDate", nextYear, ""},
        {"started before its purchase", "BeginDate", QStringLiteral("2025-12-01"), "【启用日期】“2025-12-01”不能早于购置日期“2026-01-05”"},
        {"bought after its start", "BuyDate", QStringLiteral("2026-02-01"), "【启用日期】“2026-01-05”不能早于购置日期“2026-02-01”"},
        {"started today", "BeginDate", today, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scenarioExec(QStringLiteral("Update EquipMent Set OriginValue=5000, JRate=5, EndValue=250, UseYears=5, "
                                    "BeginDate='2026-01-05', BuyDate='2026-01-05' Where ID=31"));
        const QString before = storedCard31("OriginValue, JRate, EndValue, UseYears, BeginDate, BuyDate");
        lw::ScriptedMsgBox hub;
        auto d = openCard31();
        lwfields::ControlItem *item = d->mCtrlItems->GetItem(QString::fromLatin1(c.field));
        ASSERT_NE(item, nullptr);
        if (qobject_cast<QDateTimeEdit *>(item->mCtrl()))
            typeIntoDate(item, c.typed, false);
        else
            item->SetText(c.typed);
        const bool refused = *c.message != 0;
        answerCardSave(hub, refused);
        EXPECT_EQ(d->ProcSave(false), !refused);
        if (refused) {
            ASSERT_GE(hub.count(), 1);
            EXPECT_TRUE(hub.last().text.contains(QString::fromUtf8(c.message))) << hub.last().text.toStdString();
            EXPECT_EQ(storedCard31("OriginValue, JRate, EndValue, UseYears, BeginDate, BuyDate"), before);
        }
        hub.verifyAllUsed();
    }
}

// A new card, and one made like a stored card (类似), is held to every rule of the card form: nothing it
// shows counts as already stored, so a life of 0 years is refused as on a stored card, and so is a start
// date before the purchase date, naming both.
inline void NewCardValueScenario()
{
    struct Case {
        const char *name;
        int operType; // 2 new, 8 made like card 31
        const char *years;
        const char *buy;
        const char *begin;
        const char *message; // empty: saved
    } cases[] = {
        {"new: no life", 2, "0", "2026-01-05", "2026-01-05", "【使用年限】必须在 1 到 100 年之间，“0”不在此范围内"},
        {"new: started before its purchase", 2, "5", "2026-12-14", "2000-01-01", "【启用日期】“2000-01-01”不能早于购置日期“2026-12-14”"},
        {"new: five years, started when bought", 2, "5", "2026-01-05", "2026-01-05", ""},
        {"like another: no life", 8, "0", "2026-01-05", "2026-01-05", "【使用年限】必须在 1 到 100 年之间，“0”不在此范围内"},
        {"like another: five years", 8, "5", "2026-01-05", "2026-02-01", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString before = scenarioValue(QStringLiteral("Select Count(*) From EquipMent"));
        lw::ScriptedMsgBox hub;
        auto d = std::make_unique<dlgInputEx>();
        d->Init(c.operType, 5101, 0, nullptr,
                gDbAdo->OpenRs(QStringLiteral("Select * From EquipMent Where ID=%1 Order By ID").arg(c.operType == 8 ? 31 : -1)),
                QString(), nullptr, QStringLiteral("Equip_Group"), 0);
        ASSERT_TRUE(d->Open());
        const auto set = [&d](const char *field, const QString &text) {
            lwfields::ControlItem *item = d->mCtrlItems->GetItem(QString::fromLatin1(field));
            ASSERT_NE(item, nullptr) << field;
            item->SetText(text);
        };
        set("Code", QStringLiteral("NEW-%1").arg(c.operType));
        set("Name", QStringLiteral("新卡片"));
        set("UseDepartMent", QStringLiteral("技术部"));
        set("UseState", QStringLiteral("完好"));
        set("Amount", QStringLiteral("1"));
        set("Price", QStringLiteral("5000"));
        set("OriginValue", QStringLiteral("5000"));
        set("EndValue", QStringLiteral("250"));
        set("JRate", QStringLiteral("5"));
        set("ZJMethod", QStringLiteral("平均年限法"));
        set("UseYears", QString::fromLatin1(c.years));
        set("BuyDate", QString::fromLatin1(c.buy));
        set("BeginDate", QString::fromLatin1(c.begin));
        const bool refused = *c.message != 0;
        answerCardSave(hub, refused);
        EXPECT_EQ(d->ProcSave(false), !refused);
        if (refused) {
            ASSERT_GE(hub.count(), 1);
            EXPECT_TRUE(hub.last().text.contains(QString::fromUtf8(c.message))) << hub.last().text.toStdString();
            EXPECT_EQ(scenarioValue(QStringLiteral("Select Count(*) From EquipMent")), before);
        } else {
            EXPECT_EQ(scenarioRow(QStringLiteral("Select UseYears, Substr(BeginDate, 1, 10) From EquipMent Where Code='NEW-%1'").arg(c.operType)),
                      QStringLiteral("%1|%2").arg(QString::fromLatin1(c.years), QString::fromLatin1(c.begin)));
        }
        d->CancelEdit();
        scenarioExec(QStringLiteral("Delete From EquipMent Where Code Like 'NEW-%'"));
        hub.verifyAllUsed();
    }
}

// A card is filed in a real category: a new card added with the category tree on its root ("所有") is
// refused naming it, whether the root comes from the tree (the shipped form has no category box) or is
// chosen in a category box; a category below the root is saved.
inline void NewCardCategoryScenario()
{
    const int root = scenarioValue(QStringLiteral("Select Min(ID) From Equip_Group Where ParentID=0")).toInt();
    ASSERT_GT(root, 0);
    scenarioExec(QStringLiteral("Insert Into Equip_Group (ID, ParentID, Code, Name, OrderNo) Values (61, %1, '61', '机床', 61)").arg(root));
    struct Case {
        const char *name;
        int openedOn;  // the tree's node the list had open
        int chosen;    // with a category box: the category chosen in it (0: no box)
        const char *message; // empty: saved
        int stored;    // GroupID saved
    } cases[] = {
        {"the tree on its root", root, 0, "【资产类别】“所有”是全部资产类别的总称，不是一个资产类别", 0},
        {"the tree on a category", 61, 0, "", 61},
        {"the root chosen in the box", 61, root, "【资产类别】“所有”是全部资产类别的总称", 0},
        {"a category chosen in the box, opened on the root", root, 61, "", 61},
    };
    bool boxAdded = false;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.chosen > 0 && !boxAdded) {
            // The card form given a category box (a list of the category table).
            ASSERT_TRUE(gDbSys->ExecSql(QStringLiteral(
                "Insert Into DBTblField (ID, ObjID, GridType, Row, Col, RowCount, ColCount, Title, Field, Code, Style, DataType, "
                "[NotNull]) Values (990061, 5101, 5101, 30, 2, 1, 1, '资产类别', '@GroupID', 'GroupID', 1, 0, 0)")))
                << gDbSys->GetLastError().toStdString();
            boxAdded = true;
        }
        lw::ScriptedMsgBox hub;
        auto d = std::make_unique<dlgInputEx>();
        d->Init(2, 5101, c.openedOn, nullptr, gDbAdo->OpenRs(QStringLiteral("Select * From EquipMent Where ID= -1 Order By ID")), QString(),
                nullptr, QStringLiteral("Equip_Group"), 0);
        ASSERT_TRUE(d->Open());
        const auto set = [&d](const char *field, const QString &text) {
            lwfields::ControlItem *item = d->mCtrlItems->GetItem(QString::fromLatin1(field));
            ASSERT_NE(item, nullptr) << field;
            item->SetText(text);
        };
        set("Code", QStringLiteral("CAT-1"));
        set("Name", QStringLiteral("类别卡片"));
        set("UseDepartMent", QStringLiteral("技术部"));
        set("UseState", QStringLiteral("完好"));
        set("Amount", QStringLiteral("1"));
        set("Price", QStringLiteral("100"));
        set("ZJMethod", QStringLiteral("平均年限法"));
        set("BuyDate", QStringLiteral("2026-01-05"));
        set("BeginDate", QStringLiteral("2026-01-05"));
        if (c.chosen > 0) {
            lwfields::ControlItem *group = d->mCtrlItems->GetItem(QStringLiteral("GroupID"));
            ASSERT_TRUE(group && group->cmbBox());
            // Opened on the root, the box proposes no category.
            if (c.openedOn == root) {
                EXPECT_NE(group->cmbBox()->currentData().toInt(), root);
            }
            const int at = group->cmbBox()->findData(c.chosen);
            ASSERT_GE(at, 0);
            group->cmbBox()->setCurrentIndex(at);
        }
        const bool refused = *c.message != 0;
        answerCardSave(hub, refused);
        EXPECT_EQ(d->ProcSave(false), !refused);
        if (refused) {
            ASSERT_GE(hub.count(), 1);
            EXPECT_TRUE(hub.last().text.contains(QString::fromUtf8(c.message))) << hub.last().text.toStdString();
        }
        EXPECT_EQ(scenarioValue(QStringLiteral("Select Coalesce(Max(GroupID), 0) From EquipMent Where Code='CAT-1'")),
                  refused ? QStringLiteral("0") : QString::number(c.stored));
        d->CancelEdit();
        scenarioExec(QStringLiteral("Delete From EquipMent Where Code='CAT-1'"));
        hub.verifyAllUsed();
    }
}

// A card scrapped (by another user) while its form was open is not changed by the form's save.
inline void CardScrappedMeanwhileScenario()
{
    struct Case {
        const char *name;
        bool scrapped;
        const char *stored; // UseState, DelFlag afterwards
    } cases[] = {
        {"scrapped by another user meanwhile: refused, naming the scrapping", true, "已报废|1"},
        {"still in use: saved", false, "出库|0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        scenarioExec(QStringLiteral("Update EquipMent Set UseState='完好', DelFlag=0, DelDate=Null, DelReason=Null Where ID=31"));
        lw::ScriptedMsgBox hub;
        auto d = openCard31();
        if (c.scrapped) {
            scenarioExec(QStringLiteral("Update EquipMent Set UseState='已报废', DelFlag=1, DelDate='2026-12-01', DelReason='损坏' Where ID=31"));
        }
        d->mCtrlItems->GetItem(QStringLiteral("UseState"))->SetText(QStringLiteral("出库"));
        answerCardSave(hub, c.scrapped);
        EXPECT_EQ(d->ProcSave(false), !c.scrapped);
        EXPECT_EQ(storedCard31("UseState, DelFlag"), QString::fromUtf8(c.stored));
        if (c.scrapped && hub.count() > 0) {
            EXPECT_TRUE(hub.last().text.contains(QStringLiteral("已报废（报废日期 2026-12-01"))) << hub.last().text.toStdString();
        }
        hub.verifyAllUsed();
    }
}

// The issue record (6027): its asset picker leaves scrapped cards out, a scrapped card picked anyway is refused
// naming it, and a card scrapped after it was put on the record stops the save.
inline void ScrappedCardMovementScenario()
{
    scenarioExec(QStringLiteral(
        "Insert Into EquipMent (ID, ParentID, Code, Name, UseState, DelFlag, UseDepartMent, Amount, AmountKC, Price) Values "
        "(41, 0, 'ZC41', '车床', '完好', 0, '一部', 1, 1, 100), (42, 0, 'ZC42', '铣床', '已报废', 1, '一部', 1, 1, 100)"));
    lw::ScriptedMsgBox hub;
    auto d = std::make_unique<dlgInputEx>();
    d->Init(2, 6027, 0, nullptr, gDbAdo->OpenRs(QStringLiteral("Select * From Equip_IOM Where ID= -1 Order By ID")), QString(), nullptr,
            QString(), 0);
    ASSERT_TRUE(d->Open());
    // The picker lists the card in use, not the scrapped one.
    EXPECT_EQ(scenarioValue(QStringLiteral("Select Code From EquipMent Where ") + d->LinesAssetCondition()), QStringLiteral("ZC41"));
    // Picked anyway (a list opened before the scrapping, its code typed): refused, naming it.
    hub.answer(lw::vbOK);
    d->mstrCurField.clear();
    d->SetControlText(QStringLiteral("ZC42"), QStringLiteral("铣床"), 42);
    EXPECT_EQ(d->grdPage->rows(), d->grdPage->fixedRows());
    ASSERT_EQ(hub.count(), 1);
    EXPECT_TRUE(hub.last().text.contains(QStringLiteral("【ZC42 铣床】已报废"))) << hub.last().text.toStdString();
    d->SetControlText(QStringLiteral("ZC41"), QStringLiteral("车床"), 41);
    ASSERT_EQ(d->grdPage->rows(), d->grdPage->fixedRows() + 1);
    // Scrapped after it was put on the issue: the save is refused and issues nothing.
    d->mCtrlItems->GetItem(QStringLiteral("DepartMent"))->SetText(QStringLiteral("一部"));
    d->mCtrlItems->GetItem(QStringLiteral("EmpMan"))->SetText(QStringLiteral("张三"));
    scenarioExec(QStringLiteral("Update EquipMent Set DelFlag=1, UseState='已报废' Where ID=41"));
    hub.answer(lw::vbOK);
    EXPECT_FALSE(d->ProcSave(false));
    EXPECT_TRUE(hub.last().text.contains(QStringLiteral("已报废"))) << hub.last().text.toStdString();
    EXPECT_EQ(scenarioValue(QStringLiteral("Select Count(*) From Equip_IOD")), QStringLiteral("0"));
    EXPECT_EQ(scenarioValue(QStringLiteral("Select UseState From EquipMent Where ID=41")), QStringLiteral("已报废"));
    hub.verifyAllUsed();
}

} // namespace lwtest
