/*
 * Builds the statements for a project's approval documents and checks that the required ones are
 * approved. AuthListSql lists every template document type joined to the project's filed
 * documents. AuthOpinionSql records one opinion on a row chosen by id. FirstUnapprovedDocument
 * walks the listed rows in order for the first required document still lacking approval.
 */
#include "bills/finder/ProjectAuth.h"

#include "core/SystemConv.h"
#include "platform/db/SqlQuote.h"

namespace mdlBillFinder {

BoundSql AuthListSql(qint64 htId, const QString &htCode)
{
    BoundSql q;
    // The LEFT JOIN keeps every template type even when no document of it is filed, leaving the A
    // columns null; %1 receives the optional code condition.
    q.sql = QStringLiteral(
        "SELECT T.AuthRequire,T.OrderType, T.OrderCaption, T.NeedAuth, A.ID, A.OrderNo, A.OrderID, A.ObjID, "
        "A.DBInputID, "
        " A.HTCode, A.ProjName, A.Cont, A.TableName, A.BillCode, A.FlowCurStep, A.FlowState, A.AuthMan, A.BillMan, "
        "A.BillDate, A.AuthDate, A.AuthResult, A.AuthMemo, A.FileName, A.RelPath, A.FilePath, A.FileExt, A.FileLength "
        " FROM HT_AUTHTemp AS T LEFT JOIN (Select * From HT_Auth Where ObjID=?%1) AS A ON T.OrderType = "
        "A.OrderType "
        "Order By T.ID, A.ID");
    // A document belongs to the project by its id or by its code; an empty code would take in every document
    // filed without one, so it names no project.
    if (htCode.trimmed().isEmpty()) {
        q.sql = q.sql.arg(QString());
        q.params = {htId};
    } else {
        q.sql = q.sql.arg(QStringLiteral(" Or HTCode=?"));
        q.params = {htId, htCode};
    }
    return q;
}

BoundSql AuthOpinionSql(const QString &table, qint64 id, const QString &opinion, const QString &user,
                        const QDateTime &when)
{
    BoundSql q;
    // On refusal both the statement and its values are empty.
    if (id <= 0 || !SqlQuote::isPlainName(table))
        return q;
    q.sql = QStringLiteral("Update ") + table + QStringLiteral(" Set AuthResult=?, AuthMan=?, AuthDate=? Where ID=?");
    q.params = {opinion, user, when, id};
    return q;
}

QString FirstUnapprovedDocument(const QList<AuthListRow> &rows, const QString &gcType, bool *bad)
{
    if (bad)
        *bad = false;
    // For gcType "管线" the "罐清洗" row is exempt; for any other type, "管线表".
    const QString exempt = gcType == QStringLiteral("管线") ? QStringLiteral("罐清洗") : QStringLiteral("管线表");
    for (const AuthListRow &r : rows) {
        const QString need = r.needAuth.trimmed();
        // An empty NeedAuth counts as 0; text that does not parse stops the walk at once, sets
        // *bad and returns an empty caption.
        const std::optional<int> parsed = need.isEmpty() ? std::optional<int>(0) : lwconv::strictLong(need);
        if (!parsed) {
            if (bad)
                *bad = true;
            return QString();
        }
        // The exemption is applied after parsing, so an exempt row with unreadable NeedAuth still
        // reports bad.
        if (r.caption == exempt)
            continue;
        if (*parsed == 1 && r.result != QStringLiteral("同意"))
            return r.caption;
    }
    return QString();
}

} // namespace mdlBillFinder
