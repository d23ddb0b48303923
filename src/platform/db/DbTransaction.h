#pragma once
// DbTransaction: the RAII unit of work over a Quarrydb11 (declared with it; see Quarrydb11.h).
// Role: begins a transaction, or a savepoint when one is already open; rolls back in its destructor
//       unless commit() was called. Threading: the connection's thread. Errors: ok() is false when the
//       transaction could not begin (the connection keeps the reason); commit() returns false on failure.
#include "platform/db/Quarrydb11.h"
