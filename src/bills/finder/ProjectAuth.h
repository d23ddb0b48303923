#pragma once
// The project approval list of the bill finder, as pure functions: the statement that lists, for one
// project, every document kind its approval templates ask for beside the document submitted for it (by the
// project's id or its code, both bound), and the check that every required document carries "同意" before
// the project may be settled.
//
// Threading: any. Errors: none; a table name that is not a plain name gives no statement.
#include "bills/finder/FinderQuery.h"

#include <QList>
#include <QString>

namespace mdlBillFinder {

// One template row of the list as the settlement check reads it.
struct AuthListRow {
    QString caption; // OrderCaption
    QString needAuth; // NeedAuth as the cell shows it
    QString result; // AuthResult
};

// The documents of project (htId, htCode) against the templates, one row per template and matching document.
BoundSql AuthListSql(qint64 htId, const QString &htCode);

// The opinion written into the document's own record and into its approval row; empty sql when the
// document's table is not a plain table name or an id is not above 0.
BoundSql AuthOpinionSql(const QString &table, qint64 id, const QString &opinion, const QString &user,
                        const QDateTime &when);

// The caption of the first required document without the opinion "同意", or an empty text when the project
// may be settled. A 管线 project needs no 罐清洗 document; any other project needs no 管线表. *bad is set
// when a NeedAuth cell holds text that is not a whole number (the check then stops there).
QString FirstUnapprovedDocument(const QList<AuthListRow> &rows, const QString &gcType, bool *bad = nullptr);

} // namespace mdlBillFinder
