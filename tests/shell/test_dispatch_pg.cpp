// The approval lists' conditions of the command panels' dispatcher on the server: the same rows, users and
// results as in single-user mode, through the PostgreSQL engine and its dialect.
#include "ApprovalFilterCases.h"
#include "PgTestServer.h"

#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "shell/mdlNavDispatch.h"

#include <gtest/gtest.h>

namespace {

// Stops the test unless a PostgreSQL server can be reached, because every step below runs against
// a scratch database created on that server.
TEST(DispatchPg, ApprovalListsMatchWholeQuotedNames)
{
    ASSERT_TRUE(lwtest::requirePgServer());
    lwtest::PgScratchDb scratch(QStringLiteral("dispatch"));
    ASSERT_TRUE(scratch.ok()) << scratch.error().toStdString();
    std::shared_ptr<Quarrydb11> db = scratch.open();
    ASSERT_TRUE(db && db->IsOpen());
    ASSERT_TRUE(db->ExecSql(QStringLiteral("Create Table OA_FlowAuthList (ID INTEGER PRIMARY KEY, BillMan VARCHAR(50), "
                                           "NextAuthMan TEXT, AuthEdManList TEXT, ParentID INTEGER)")))
        << db->GetLastError().toStdString();
    for (const lwtest::ApprovalRow &r : lwtest::kApprovalRows) {
        // A null pointer in a row is bound as an empty QVariant rather than a string, so rows with
        // no next approver or no approved list differ from rows that hold an empty text.
        ASSERT_TRUE(db->ExecParams(QStringLiteral("Insert Into OA_FlowAuthList (ID, NextAuthMan, BillMan, AuthEdManList, "
                                                  "ParentID) Values (?, ?, ?, ?, ?)"),
                                   {r.id, r.nextAuthMan ? QVariant(QString::fromUtf8(r.nextAuthMan)) : QVariant(),
                                    QString::fromUtf8(r.billMan),
                                    r.authEdManList ? QVariant(QString::fromUtf8(r.authEdManList)) : QVariant(), r.parentId}))
            << db->GetLastError().toStdString();
    }
    for (const lwtest::ApprovalCase &c : lwtest::kApprovalCases) {
        SCOPED_TRACE(std::string(c.user) + " " + std::to_string(c.id));
        // The filter is pasted raw after Where, so it must be a complete condition in the
        // PostgreSQL dialect; if it is not, OpenRs fails and the check below prints both the
        // filter and the engine's error.
        const QString filter = mdlNav::ApprovalListFilter(lwtest::approvalKind(c.id), QString::fromUtf8(c.user));
        std::shared_ptr<Recordset> rs =
            db->OpenRs(QStringLiteral("Select ID From OA_FlowAuthList Where ") + filter + QStringLiteral(" Order By ID"));
        ASSERT_TRUE(rs) << filter.toStdString() << " -> " << db->GetLastError().toStdString();
        QStringList ids;
        // The matching IDs are joined in ID order, so rows 3 and 7 give "3,7" and no match gives
        // an empty string, which is compared with the case's expected list.
        for (; !rs->IsEOF(); rs->MoveNext())
            ids << rs->Fields(0).Text();
        EXPECT_EQ(ids.join(QLatin1Char(',')), QString::fromUtf8(c.ids)) << filter.toStdString();
    }
}

} // namespace
