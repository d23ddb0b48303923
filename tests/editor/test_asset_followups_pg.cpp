// The asset follow-ups of a record save and the asset roll-ups on the PostgreSQL server: the same cases as
// on a file account set. Built into the pg_server program (label pg).
#define LW_FOLLOWUPS_PG 1
#include "AssetFollowUpCases.h"

namespace lwtest {

// Assets scanned into an issue while the server is away are never dropped: they stay in the bar-code box and
// a message names them. Scanned again once the server takes connections, they are taken at once (the look-up
// is tried once more on a new connection, even within the pause after the failed attempt).
TEST_F(AssetFollowUps, ScansWhileTheServerIsAwayStayInTheBoxAndAreTakenOnceItIsBack)
{
    auto d = editor(6027, QStringLiteral("Equip_IOM"));
    ASSERT_TRUE(d->grdPage->colIndex(u"ObjID") >= 0) << "the shipped lines layout";
    const auto lines = [&] { return d->grdPage->rows() - d->grdPage->fixedRows(); };
    struct Case {
        const char *what;
        bool away;           // the server refuses connections to the set
        const char *scanned;
        bool taken;          // InsertSBByBarCode's answer
        int lines;           // lines afterwards
        const char *box;     // the box afterwards
        bool told;           // a message named the codes
    };
    const Case cases[] = {
        {"the server away", true, "B1\r\nB2,1", false, 0, "B1\r\nB2,1", true},
        {"back again at once", false, "B1\r\nB2,1", true, 2, "", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(lwtest::setDatabaseAway(pgName, c.away));
        lw::ScriptedMsgBox msg;
        if (c.told)
            msg.answer(lw::vbOK);
        d->txtBarCode->setText(QString::fromUtf8(c.scanned));
        EXPECT_EQ(d->InsertSBByBarCode(), c.taken);
        EXPECT_EQ(lines(), c.lines);
        EXPECT_EQ(d->txtBarCode->text(), QString::fromUtf8(c.box));
        EXPECT_EQ(msg.count(), c.told ? 1 : 0);
        if (c.told && msg.count() > 0) {
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("条码【B1、B2】"))) << msg.last().text.toStdString();
            EXPECT_TRUE(msg.last().text.contains(QStringLiteral("无法连接数据库服务器"))) << msg.last().text.toStdString();
        }
    }
    d->mbModified = false;
}

} // namespace lwtest
