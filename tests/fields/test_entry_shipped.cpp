// The entry screens of the shipped asset and bill types as the builder makes them from the configuration
// database: every field becomes a control, nothing is logged as faulty. With LW_SHOT_DIR set, each screen is
// also saved as a picture for a look by eye.
#include "../users/AccountEnv.h"
#include "TempDataDir.h"

#include "core/mdlAccountDb.h"
#include "fields/ControlItems.h"
#include "fields/mdlControlBuilders.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

TEST(ShippedEntryScreens, EveryFieldOfTheAssetAndBillScreensIsBuilt)
{
    lwtest::AccountEnv env;
    ASSERT_TRUE(env.ok());
    lwtest::TempDataDir dir;
    // The configuration database is the file returned by dir.copyFromBuildData, opened with
    // database type 0 before any case runs.
    auto cfg = std::make_shared<Quarrydb11>();
    cfg->SetDbType(0);
    cfg->SetDataSource(dir.copyFromBuildData(QStringLiteral("kvcfg.sys")));
    ASSERT_TRUE(cfg->OpenDb());
    // Record screens join DBTblList to its DBTblField rows, and bill screens read OrderListField.
    // In both, %1 takes the case id and rows come in row and column order, the order the builder
    // reads them.
    const struct {
        const char *name;
        const char *sql;
        int id;
    } cases[] = {
        {"record-6001", "Select DBTblList.*, DBTblField.* From DBTblList Inner Join DBTblField On DBTblList.ID = DBTblField.ObjID "
                        "Where DBTblList.ID=%1 Order By Row, Col", 6001},
        {"record-6003", "Select DBTblList.*, DBTblField.* From DBTblList Inner Join DBTblField On DBTblList.ID = DBTblField.ObjID "
                        "Where DBTblList.ID=%1 Order By Row, Col", 6003},
        {"record-6027", "Select DBTblList.*, DBTblField.* From DBTblList Inner Join DBTblField On DBTblList.ID = DBTblField.ObjID "
                        "Where DBTblList.ID=%1 Order By Row, Col", 6027},
        {"record-3001", "Select DBTblList.*, DBTblField.* From DBTblList Inner Join DBTblField On DBTblList.ID = DBTblField.ObjID "
                        "Where DBTblList.ID=%1 Order By Row, Col", 3001},
        {"record-4048", "Select DBTblList.*, DBTblField.* From DBTblList Inner Join DBTblField On DBTblList.ID = DBTblField.ObjID "
                        "Where DBTblList.ID=%1 Order By Row, Col", 4048},
        {"record-4403", "Select DBTblList.*, DBTblField.* From DBTblList Inner Join DBTblField On DBTblList.ID = DBTblField.ObjID "
                        "Where DBTblList.ID=%1 Order By Row, Col", 4403},
        {"record-7016", "Select DBTblList.*, DBTblField.* From DBTblList Inner Join DBTblField On DBTblList.ID = DBTblField.ObjID "
                        "Where DBTblList.ID=%1 Order By Row, Col", 7016},
        {"record-8001", "Select DBTblList.*, DBTblField.* From DBTblList Inner Join DBTblField On DBTblList.ID = DBTblField.ObjID "
                        "Where DBTblList.ID=%1 Order By Row, Col", 8001},
        {"bill-31", "Select * From OrderListField Where ObjID=%1 Order By Row, Col", 31},
        {"bill-71", "Select * From OrderListField Where ObjID=%1 Order By Row, Col", 71},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString sql = QString::fromLatin1(c.sql).arg(c.id);
        // The count wraps the part of the query before " Order By" in a derived table, since
        // ordering plays no part in a count. More than three rows are required so each case checks
        // a real screen.
        auto count = cfg->OpenRs(QStringLiteral("Select Count(*) From (") + sql.section(QStringLiteral(" Order By"), 0, 0) + QStringLiteral(") As q"));
        ASSERT_TRUE(count);
        const int fields = count->Fields(0).Value().toInt();
        ASSERT_GT(fields, 3);
        auto rows = cfg->OpenRs(sql);
        ASSERT_TRUE(rows) << cfg->GetLastError().toStdString();
        QWidget form;
        form.setObjectName(QStringLiteral("frmCard"));
        form.resize(760, 420);
        lwfields::ControlItems panel;
        panel.SetForm(&form, nullptr);
        // The log size is taken before building, so any line the builder adds for a faulty row
        // shows up as growth; on a failure the whole log is printed.
        const int logBefore = int(env.logLines().size());
        EXPECT_TRUE(mdlControl::InitControls(&panel, rows.get(), QString::fromLatin1(c.name)));
        EXPECT_EQ(int(env.logLines().size()), logBefore) << env.logLines().join(u'\n').toStdString();
        // The query is opened again to list the codes, because building leaves its own record set
        // at the end. Every code must then resolve to a control on the panel.
        auto codes = cfg->OpenRs(sql);
        ASSERT_TRUE(codes);
        for (; !codes->IsEOF(); codes->MoveNext())
            EXPECT_NE(panel.GetItem(codes->Text(QStringLiteral("Code"))), nullptr) << codes->Text(QStringLiteral("Code")).toStdString();
        const QString shots = qEnvironmentVariable("LW_SHOT_DIR");
        // Only when LW_SHOT_DIR is set is the form shown, with events processed so it lays out and
        // paints. The directory is then created and the grab saved as entry-<case name>.png.
        if (!shots.isEmpty()) {
            form.show();
            QApplication::processEvents();
            QDir().mkpath(shots);
            form.grab().save(shots + QStringLiteral("/entry-%1.png").arg(QLatin1String(c.name)));
        }
    }
}

} // namespace
