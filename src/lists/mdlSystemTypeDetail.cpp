/*
 * Builds the drop-down text of a grid column from a code list's entries, or from the Name column
 * of a named table. GetTypeDetailList reads the rows in OrderNo order, and for each one it asks
 * IsTreeRootRow whether that row is the top row of a tree-shaped list, so the top row never
 * becomes an entry. Both functions read only from the current row of an already opened record set.
 */
#include "lists/mdlSystemTypeDetail.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"

#include <QRegularExpression>

namespace mdlSystem {

bool IsTreeRootRow(Recordset &rs)
{
    static const QString parent = QStringLiteral("ParentID"), code = QStringLiteral("Code"), name = QStringLiteral("Name");
    // A cursor before the first row or past the last has no current row, so the answer is false. A
    // table lacking ParentID, Code or Name cannot hold the top row, so its rows count as entries.
    if (rs.IsEOF() || rs.IsBOF() || !rs.HasField(parent) || !rs.HasField(code) || !rs.HasField(name))
        return false;
    // All three conditions must hold: a top-level parent (0), a code that is blank after trimming,
    // and exactly the reserved root name.
    return rs.Fields(parent).Value().toLongLong() == 0 && rs.Fields(code).Text().trimmed().isEmpty()
        && rs.Fields(name).Text() == QString::fromUtf16(kTreeRootName);
}

QString GetTypeDetailList(const QString &listCode, const QString &table, const QString &dataField)
{
    Q_UNUSED(dataField);
    // Built once and reused; it accepts a letter or underscore followed by letters, digits or
    // underscores. For example "Pub_Unit" passes, while "dbo.Unit" and "a b" fail.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const QString t = table.trimmed();
    try {
        // With no connection the result is empty text and nothing is logged.
        if (!gDbAdo)
            return QString();
        std::shared_ptr<Recordset> rs;
        if (!t.isEmpty()) {
            // The table name is the only part joined into the statement text, so anything other
            // than a plain identifier is logged and refused here.
            if (!plainName.match(t).hasMatch()) {
                mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("GetTypeDetailList"), t,
                                      QStringLiteral("not a table name"));
                return QString();
            }
            rs = gDbAdo->OpenRs(QStringLiteral("Select *  From ") + t + QStringLiteral(" Order By OrderNo"));
        } else {
            rs = gDbAdo->OpenRsParams(
                QStringLiteral("SELECT Pub_TypeDetail.*, Pub_TypeList.Code FROM Pub_TypeDetail INNER JOIN Pub_TypeList "
                               "ON Pub_TypeDetail.ObjID = Pub_TypeList.ID Where Pub_TypeList.Code = ? "
                               "Order By Pub_TypeDetail.OrderNo"),
                {listCode});
        }
        if (!rs) {
            // The log names the table when one was given, otherwise the list code.
            mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("GetTypeDetailList"),
                                  t.isEmpty() ? listCode : t, gDbAdo->GetLastError());
            return QString();
        }
        QString text;
        for (; !rs->IsEOF(); rs->MoveNext()) {
            const QString name = rs->Fields(QStringLiteral("Name")).Text();
            // Rows with an empty name and the tree's top row add nothing.
            if (!name.isEmpty() && !IsTreeRootRow(*rs))
                text += QLatin1Char('|') + name;
        }
        // The leading "|" is always present, so names "A" and "B" give "||A|B" and no entries give
        // "|", which stays distinct from the empty failure result.
        return QLatin1Char('|') + text;
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QStringLiteral("GetTypeDetailList"),
                              t.isEmpty() ? listCode : t, QString::fromUtf8(e.what()));
        return QString();
    }
}

} // namespace mdlSystem
