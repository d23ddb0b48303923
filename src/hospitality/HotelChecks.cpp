/*
 * Reads a member card's use flag, total and stored password by code, and checks a signer's
 * password through the same user check the login uses.
 */
#include "hospitality/HotelChecks.h"

#include "core/mdlFile.h"
#include "core/mdlSession.h"
#include "platform/db/Quarrydb11.h"
#include "platform/db/Recordset.h"
#include "users/mdlSystemPerm.h"

#include <exception>

namespace mdlHotel {

HotelCardLookup LookupCard(Quarrydb11 &db, const QString &code)
{
    HotelCardLookup out;
    try {
        auto rs = db.OpenRsParams(QStringLiteral("Select UseFlag, TotalJE, Pwd From Member Where Code=?"), {code});
        if (!rs) {
            mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QStringLiteral("LookupCard"), code, db.GetLastError());
            return out;
        }
        // Set only after the statement opened, so found false with queryOk true means no card has
        // that code.
        out.queryOk = true;
        if (rs->IsEOF())
            return out;
        out.found = true;
        out.card.useFlag = rs->Fields(0).Text();
        out.card.totalJE = rs->Fields(1).Text();
        out.card.storedPwd = rs->Fields(2).Text();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlHotel"), QStringLiteral("LookupCard"), code, QString::fromUtf8(e.what()));
        // Resets every field, so an exception after the open reports queryOk false rather than a
        // half-read card.
        out = HotelCardLookup{};
    }
    return out;
}

bool VerifySigner(const QString &user, const QString &password, QString *why)
{
    // A blank or space-only name stands for the logged-in user.
    const QString name = user.trimmed().isEmpty() ? gCurUserName : user.trimmed();
    bool allowed = false;
    if (mdlSystem::CheckUserPwd(name, password, 0, 0, allowed))
        return true;
    if (why)
        *why = QStringLiteral("签单人") + name + QStringLiteral("的用户名或密码不正确");
    return false;
}

}  // namespace mdlHotel
