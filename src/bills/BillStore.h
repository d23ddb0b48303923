#pragma once
// What every operation of the bill store shares: the error it hands back and the connection it works on.
//
// Each save, delete or void of the store is one unit of work: it joins the caller's open transaction (as
// a savepoint) or opens its own, and a failure anywhere rolls the whole operation back and comes back as
// a BillError (category of the data layer and a Chinese text for the window). Nothing here shows a
// message.
// The store works on gDbAdo; a BillDbScope points the store of the current thread at another connection
// (a second workstation in the tests, a worker with a connection of its own).
// Threading: a BillDbScope holds for its thread only. Errors: none of its own.
#include "platform/db/DbError.h"

#include <QString>

class Quarrydb11;

namespace mdlJxc {

struct BillError {
    DbError::Category category = DbError::Category::None;
    QString text;
    // The unit's COMMIT was cut off and nobody can tell yet whether the bill was stored: `text` says so
    // (and how to find out), and nothing may put "not saved" before it.
    bool outcomeUnknown = false;
    bool isError() const { return category != DbError::Category::None || !text.isEmpty(); }
};

// Fills *error (when given) and returns false, for the store's "fail with this" paths.
bool billFail(BillError *error, DbError::Category category, const QString &text);
// The same from the connection's last failure, with `what` put before the engine's text.
bool billFailDb(BillError *error, const Quarrydb11 &db, const QString &what);

// The connection of the bill store on this thread (gDbAdo unless a scope says otherwise); null when none.
Quarrydb11 *billDb();

class BillDbScope {
public:
    explicit BillDbScope(Quarrydb11 &db);
    ~BillDbScope();
    BillDbScope(const BillDbScope &) = delete;
    BillDbScope &operator=(const BillDbScope &) = delete;

private:
    Quarrydb11 *m_previous;
};

} // namespace mdlJxc
