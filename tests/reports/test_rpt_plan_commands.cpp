// The main window's plan commands: the plans' states are renewed, then the report window opens on the due
// report with the plan catalogue and its reminder marks.
#include "RptEnv.h"

#include "core/Registry.h"
#include "platform/ui/KeyedTree.h"
#include "reports/RegisterDepreciation.h"
#include "reports/mdlRpt.h"

#include <QTreeWidgetItem>

#include <gtest/gtest.h>

namespace {

using lwtest::RptEnv;

class RptPlanCommands : public RptEnv {};

TEST_F(RptPlanCommands, RefreshThePlansAndOpenTheDueReports)
{
    if (!lwcore::Registry::instance().command(1203))
        mdlSystem::registerDepreciation();
    const struct {
        int command;
        const char *table;
        int report;
    } cases[] = {{1203, "Equip_WXJH", 6032}, {1204, "Equip_JYJH", 6036}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const QString table = QString::fromLatin1(c.table);
        // A plan due yesterday but still marked as far ahead; an ended plan.
        ASSERT_TRUE(demo->ExecParams(QStringLiteral("Update %1 Set JHState=6, DateN=? Where ID=(Select Min(ID) From %1)").arg(table),
                                     {QDateTime(QDate::currentDate().addDays(-1), QTime(9, 0))}));
        const lwcore::CommandHandler *handler = lwcore::Registry::instance().command(c.command);
        ASSERT_TRUE(handler);
        lwcore::CommandRequest request;
        request.id = c.command;
        EXPECT_TRUE((*handler)(request));
        QApplication::processEvents();
        EXPECT_EQ(demoCount(QStringLiteral("Select JHState From %1 Where ID=(Select Min(ID) From %1)").arg(table).toUtf8().constData()), 2);
        frmReport *w = mdlRpt::SharedWindow();
        ASSERT_TRUE(w->isVisible());
        QTreeWidgetItem *node = w->tree()->node(QString::number(c.report) + QStringLiteral("K"));
        ASSERT_TRUE(node);
        EXPECT_TRUE(node->text(0).endsWith(QStringLiteral("[*]"))) << node->text(0).toStdString();
        const QString dir = qEnvironmentVariable("LW_SHOT_DIR");
        if (!dir.isEmpty())
            w->grab().save(dir + QStringLiteral("/report-plans-%1.png").arg(c.command));
        w->close();
    }
    mdlRpt::ResetForTests();
}

} // namespace
