// The entry panel's saves on the PostgreSQL server: a row of a table on the test server loaded into a
// panel and saved back through the same conversions as on SQLite (numbers, the no-date value, yes/no,
// a quoted text, an id kept in drop-down item data, numeric text that is no number refused).
// Built into the pg_server program (label pg); the server is the one scripts/test starts.
#include "PgTestServer.h"

#include "core/mdlAccountDb.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlBinding.h"
#include "fields/mdlControlFillIns.h"
#include "platform/db/Recordset.h"
#include "platform/ui/ScriptedResponder.h"

#include <QComboBox>
#include <QWidget>

#include <gtest/gtest.h>

using namespace lwfields;

namespace {

TEST(FieldsOnServer, PanelSavesThroughTheServer)
{
    ASSERT_TRUE(lwtest::requirePgServer());
    lwtest::PgScratchDb scratch(QStringLiteral("fields"));
    ASSERT_TRUE(scratch.ok()) << scratch.error().toStdString();
    // The code under test works through the global gDbAdo, so it is pointed at the scratch server
    // database and set back at the end.
    const auto saved = gDbAdo;
    gDbAdo = scratch.open();
    ASSERT_TRUE(gDbAdo);
    // Name is limited to 50 characters, which the last part of the test relies on; groupid 42 is
    // the data of the second drop-down entry below.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Create Table T_PgBind (ID INTEGER PRIMARY KEY, Name VARCHAR(50), Qty DOUBLE, "
                                               "BuyDate DATETIME, IsOk BIT, groupid INTEGER)")));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into T_PgBind (ID, Name, Qty, BuyDate, IsOk, groupid) Values "
                                               "(1, 'old', 5, #2020-05-06#, 0, 42)")));
    QWidget form;
    ControlItems panel;
    panel.SetForm(&form, nullptr);
    for (const char *f : {"Name", "Qty"})
        panel.AddCtrl(kKindText, QString::fromLatin1(f), QString(), 0, 0, 1000, 300);
    panel.AddCtrl(kKindDate, QStringLiteral("BuyDate"), QString(), 0, 0, 1000, 300);
    panel.AddCtrl(kKindCheck, QStringLiteral("IsOk"), QString(), 0, 0, 1000, 300);
    panel.AddCtrl(kKindCombo, QStringLiteral("groupid"), QString(), 0, 0, 1000, 300);
    ControlItem *group = panel.GetItem(QStringLiteral("groupid"));
    // With IsLoadList set, the list counts as filled, and loading selects the entry whose item
    // data equals the stored id: 42 gives 二组.
    group->IsLoadList = true;
    group->cmbBox()->addItem(QStringLiteral("一组"), qint64(41));
    group->cmbBox()->addItem(QStringLiteral("二组"), qint64(42));
    // Each call opens a new recordset, so the checks see what the server stored, not a buffer
    // still being edited.
    auto read = [] { return gDbAdo->OpenRs(QStringLiteral("Select * From T_PgBind Where ID = 1")); };
    {
        lw::ScriptedMsgBox msg;
        // The third argument picks the direction: true copies the row into the panel, false copies
        // the panel into the row.
        ASSERT_TRUE(mdlControl::SerialAdoRs(&panel, read().get(), true));
    }
    EXPECT_EQ(group->Text(), QStringLiteral("二组"));
    EXPECT_EQ(panel.GetItem(QStringLiteral("BuyDate"))->Text(), QStringLiteral("2020-05-06"));

    // The surrounding spaces are trimmed and the apostrophe is stored as typed, not doubled.
    panel.GetItem(QStringLiteral("Name"))->SetText(QStringLiteral(" O'Brien "));
    // The group separator is dropped: "1,234.5" is stored as 1234.5.
    panel.GetItem(QStringLiteral("Qty"))->SetText(QStringLiteral("1,234.5"));
    // This date is the no-date value, stored as Null.
    panel.GetItem(QStringLiteral("BuyDate"))->SetText(QStringLiteral("1901-01-01"));
    panel.GetItem(QStringLiteral("IsOk"))->SetText(QStringLiteral("1"));
    // With no entry selected the binding writes nothing for groupid, so 42 from the load stays.
    group->cmbBox()->setCurrentIndex(-1); // a group the user cannot see: the stored id stays
    auto rs = read();
    {
        lw::ScriptedMsgBox msg;
        ASSERT_TRUE(mdlControl::SerialAdoRs(&panel, rs.get(), false));
    }
    // SerialAdoRs only fills the recordset's buffer; Update sends the row to the server.
    rs->Update();
    auto after = read();
    EXPECT_EQ(after->Text(QStringLiteral("Name")), QStringLiteral("O'Brien"));
    EXPECT_EQ(after->Text(QStringLiteral("Qty")), QStringLiteral("1234.5"));
    EXPECT_TRUE(after->Fields(QStringLiteral("BuyDate")).IsNull());
    EXPECT_EQ(after->Text(QStringLiteral("IsOk")), QStringLiteral("True"));
    EXPECT_EQ(after->Text(QStringLiteral("groupid")), QStringLiteral("42"));

    // Numeric text that is no number stops the save before anything of the row is written.
    panel.GetItem(QStringLiteral("Name"))->SetText(QStringLiteral("new"));
    // "12abc" in the numeric Qty column makes the save return false after one message, answered
    // OK; CancelUpdate drops the buffer, and Name on the server still holds the earlier value
    // although "new" was typed.
    panel.GetItem(QStringLiteral("Qty"))->SetText(QStringLiteral("12abc"));
    rs = read();
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(mdlControl::SerialAdoRs(&panel, rs.get(), false));
    }
    rs->CancelUpdate();
    EXPECT_EQ(read()->Text(QStringLiteral("Name")), QStringLiteral("O'Brien"));

    // A text longer than its column is refused with the field and its limit, before the server sees it.
    panel.GetItem(QStringLiteral("Qty"))->SetText(QStringLiteral("1"));
    // Sixty copies of one CJK character: the limit and the message count characters, not bytes, so
    // 60 is reported against the limit of 50.
    panel.GetItem(QStringLiteral("Name"))->SetText(QString(60, QChar(u'名')));
    rs = read();
    {
        lw::ScriptedMsgBox msg;
        msg.answer(lw::vbOK);
        EXPECT_FALSE(mdlControl::SerialAdoRs(&panel, rs.get(), false));
        ASSERT_EQ(msg.count(), 1);
        EXPECT_EQ(msg.last().text, QStringLiteral("【Name】最多 50 个字符，输入了 60 个，请缩短后再保存！"));
    }
    rs->CancelUpdate();
    EXPECT_EQ(read()->Text(QStringLiteral("Name")), QStringLiteral("O'Brien"));
    // The scratch connection is closed before the saved global is put back.
    gDbAdo->CloseDb();
    gDbAdo = saved;
}

TEST(FieldsOnServer, ContractAndProjectFillInsThroughTheServer)
{
    ASSERT_TRUE(lwtest::requirePgServer());
    lwtest::PgScratchDb scratch(QStringLiteral("fillins"));
    ASSERT_TRUE(scratch.ok()) << scratch.error().toStdString();
    const auto saved = gDbAdo;
    gDbAdo = scratch.open();
    ASSERT_TRUE(gDbAdo);
    // HTB holds contracts and HT_XMB projects; the apostrophes in the inserted names are doubled
    // only in these SQL literals.
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Create Table HTB (ID INTEGER PRIMARY KEY, Code VARCHAR(50), Name VARCHAR(100), "
                                               "Custom1 VARCHAR(50))")));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Create Table HT_XMB (ID INTEGER PRIMARY KEY, Name VARCHAR(100), HTCust1 VARCHAR(50))")));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into HTB (ID, Code, Name, Custom1) Values (71, 'HT-1', 'O''Neil 工程', '甲方'), "
                                               "(72, 'HT-2', '二号工程', Null)")));
    ASSERT_TRUE(gDbAdo->ExecSql(QStringLiteral("Insert Into HT_XMB (ID, Name, HTCust1) Values (81, '项目''一', '客一')")));
    QWidget form;
    ControlItems panel;
    panel.SetForm(&form, nullptr);
    for (const char *f : {"htcode", "projname", "Custom1", "xmname", "HTCust1"})
        panel.AddCtrl(kKindText, QString::fromLatin1(f), QString(), 0, 0, 1000, 300);
    auto text = [&panel](const char *f) { return panel.GetItem(QString::fromLatin1(f))->Text(); };
    const struct {
        const char *what;
        bool project;
        const char *name;
        qint64 id, idAfter;
        const char *filled, *second; // htcode and Custom1, or xmname and HTCust1
    } cases[] = {
        {"contract by a name with a quote", false, "O'Neil 工程", 0, 71, "HT-1", "甲方"},
        {"contract by id, a null column", false, "", 72, 72, "HT-2", ""},
        {"contract that does not exist", false, "没有", 5, 5, "before", "before"},
        {"a name that is SQL text", false, "' Or '1'='1", 0, 0, "before", "before"},
        {"project by id", true, "", 81, 81, "项目'一", "客一"},
        {"project by name", true, "项目'一", 0, 81, "项目'一", "客一"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // All four target fields are reset each round, so fields a case must not touch show the
        // marker.
        for (const char *f : {"htcode", "Custom1", "xmname", "HTCust1"})
            panel.GetItem(QString::fromLatin1(f))->SetText(QStringLiteral("before"));
        // The id is passed by reference: a lookup by name writes the found row's id back (0
        // becomes 71), a lookup by id keeps it, and a miss leaves it as passed.
        qint64 id = c.id;
        if (c.project)
            mdlControl::UpdateCtrlByHTXMB(&panel, QString::fromUtf8(c.name), id);
        else
            mdlControl::UpdateCtrlByHTB(&panel, QString::fromUtf8(c.name), id);
        EXPECT_EQ(id, c.idAfter);
        EXPECT_EQ(text(c.project ? "xmname" : "htcode"), QString::fromUtf8(c.filled));
        EXPECT_EQ(text(c.project ? "HTCust1" : "Custom1"), QString::fromUtf8(c.second));
    }
    // The global connection is set back so later tests do not use the scratch database.
    gDbAdo = saved;
}

} // namespace
