#pragma once
// The database side of the checkout checks: the member card a stored-value payment reads (bound by code) and
// the signer of a signed amount, verified against the users as the login verifies them.
// Threading: UI thread (gDbAdo; the signer check shows the login's password warning itself).
// Errors: a failed read gives a lookup whose queryOk is false (logged); a wrong signer is false.
#include "hospitality/HotelSettle.h"

#include <QString>

class Quarrydb11;

namespace mdlHotel {

// The card row of `code` from Member.
HotelCardLookup LookupCard(Quarrydb11 &db, const QString &code);

// The signer (an empty name stands for the user logged in) with his password; false with *why (the warning has
// been shown) when no user of that name has that password.
bool VerifySigner(const QString &user, const QString &password, QString *why);

}  // namespace mdlHotel
