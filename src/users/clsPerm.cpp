/*
 * Answers permission questions on one holder's permission string: one letter per operation, and a
 * "|id|" search for reports.
 */
#include "users/clsPerm.h"

QString clsPerm::MakeKey(qint64 holder, qint64 msgId)
{
    return QString::number(holder) + QLatin1Char('K') + QString::number(msgId);
}

QString clsPerm::Key() const
{
    return MakeKey(UserID, MsgID);
}

bool clsPerm::IsValidOper(int op) const
{
    // Op 0, or op 4 on a three-letter string, is denied before at() could read outside the string.
    if (op < 1 || op > PermString.size())
        return false;
    return PermString.at(op - 1) == QLatin1Char('A');
}

bool clsPerm::IsValidRpt(qint64 id) const
{
    // The bars on both sides keep id 1 from matching inside "|12|".
    return PermString.contains(QLatin1Char('|') + QString::number(id) + QLatin1Char('|'));
}

bool clsPerm::IsValidOperByKey(const QString &key) const
{
    if (key.isEmpty())
        return false;
    // Only the last character counts: "R12" asks for operation 2, and a trailing "0" asks for
    // operation 0, which is denied.
    const QChar last = key.back();
    if (!last.isDigit())
        return false;
    return IsValidOper(last.digitValue());
}
