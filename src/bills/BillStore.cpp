/*
 * Keeps one connection slot per thread for the bill store and turns failures into a BillError.
 * billDb returns the slot, or gDbAdo when it is empty. BillDbScope fills the slot and puts the
 * previous value back when it ends, so scopes nest.
 */
#include "bills/BillStore.h"

#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"

namespace mdlJxc {

namespace {
// Null while no scope is open on this thread; other threads are not affected by a scope.
thread_local Quarrydb11 *tBillDb = nullptr;
}

bool billFail(BillError *error, DbError::Category category, const QString &text)
{
    if (error) {
        // A failure whose category is None still gets Other, so isError is true even when the text
        // is empty.
        error->category = category == DbError::Category::None ? DbError::Category::Other : category;
        error->text = text;
    }
    return false;
}

bool billFailDb(BillError *error, const Quarrydb11 &db, const QString &what)
{
    const DbError &e = db.LastError();
    if (e.outcomeUnknown()) {
        billFail(error, e.category(), e.userText());
        if (error)
            error->outcomeUnknown = true;
        return false;
    }
    // The engine's own wording ("canceling statement due to lock timeout", "database is locked") goes to
    // the error log; the user reads the cause in Chinese.
    const QString original = e.text().isEmpty() ? db.GetLastError() : e.text();
    if (!original.isEmpty())
        mdlFile::SaveErrorLog(QStringLiteral("mdlJxc"), what, e.sql(), original);
    const QString detail = e.isError() ? e.userText() : original;
    return billFail(error, e.category(), detail.isEmpty() ? what : what + QStringLiteral("：") + detail);
}

Quarrydb11 *billDb()
{
    if (tBillDb)
        return tBillDb;
    return gDbAdo.get();
}

BillDbScope::BillDbScope(Quarrydb11 &db) : m_previous(tBillDb)
{
    tBillDb = &db;
}

BillDbScope::~BillDbScope()
{
    tBillDb = m_previous;
}

} // namespace mdlJxc
