/*
 * Writes values as SQL literal text. Texts get single quotes with quotes doubled, and LIKE
 * patterns get an explicit escape character and clause. Dates are wrapped for the target, numbers
 * are written as plain text and booleans as -1/0. value picks among these by the QVariant's type.
 * isPlainName decides whether a name may appear unquoted.
 */
#include "platform/db/SqlQuote.h"

#include "platform/db/ValueText.h"

namespace SqlQuote {

namespace {

QString wrapDate(const QString &iso, Target target)
{
    // An empty ISO text stands for an invalid date and becomes NULL. Access gets #...#; every
    // other target gets single quotes.
    if (iso.isEmpty())
        return QStringLiteral("NULL");
    if (target == Target::Access)
        return QLatin1Char('#') + iso + QLatin1Char('#');
    return QLatin1Char('\'') + iso + QLatin1Char('\'');
}

} // namespace

bool isPlainName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name.at(i).unicode();
        const bool letter = (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
        // The first character must be a letter or "_", and digits are allowed only after it: "a1"
        // passes, "1a" and "a-b" fail.
        if (!letter && !(i > 0 && c >= u'0' && c <= u'9'))
            return false;
    }
    return true;
}

QString text(const QString &s)
{
    QString out;
    // The extra 2 is for the enclosing quotes; every doubled quote grows the string past this.
    out.reserve(s.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : s) {
        // "O'Brien" becomes 'O''Brien'.
        if (c == QLatin1Char('\''))
            out += QLatin1Char('\'');
        out += c;
    }
    out += QLatin1Char('\'');
    return out;
}

QString likeContains(const QString &s)
{
    // Any % or _ in s stays a wildcard here; likeContainsLiteral is the form that matches them
    // literally.
    return text(QLatin1Char('%') + s + QLatin1Char('%'));
}

QString likeContainsPattern(const QString &s)
{
    QString inner;
    inner.reserve(s.size() + 8);
    inner += QLatin1Char('%');
    for (const QChar c : s) {
        // [ opens a character class in the system's dialect; escaping it keeps it a plain character.
        if (c == QLatin1Char('%') || c == QLatin1Char('_') || c == QLatin1Char('[') || c == QChar(kLikeEscape))
            inner += QChar(kLikeEscape);
        inner += c;
    }
    inner += QLatin1Char('%');
    return inner;
}

QString likeEscape()
{
    return QStringLiteral(" ESCAPE ") + text(QString(QChar(kLikeEscape)));
}

QString likeContainsLiteral(const QString &s)
{
    return text(likeContainsPattern(s)) + likeEscape();
}

QString date(const QDate &d, Target target)
{
    // An invalid date gives an empty text, which wrapDate turns into NULL.
    return wrapDate(d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd")) : QString(), target);
}

QString dateTime(const QDateTime &dt, Target target)
{
    return wrapDate(lwdb::valuetext::dateText(dt), target);
}

QString number(double v)
{
    return lwdb::valuetext::realText(v);
}

QString number(qint64 v)
{
    return QString::number(v);
}

QString boolean(bool b)
{
    return b ? QStringLiteral("-1") : QStringLiteral("0");
}

QString value(const QVariant &v, Target target)
{
    if (!v.isValid())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::Bool:
        return boolean(v.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        // Every integer type goes through a signed 64-bit value.
        return number(qint64(v.toLongLong()));
    case QMetaType::Double:
    case QMetaType::Float:
        return number(v.toDouble());
    case QMetaType::QDate:
        return date(v.toDate(), target);
    case QMetaType::QDateTime:
        return dateTime(v.toDateTime(), target);
    case QMetaType::QByteArray: {
        // A blob is written as hex digits: '\x..'::bytea for Postgres, X'..' for every other
        // target.
        const QByteArray hex = v.toByteArray().toHex();
        if (target == Target::Postgres)
            return QStringLiteral("'\\x") + QString::fromLatin1(hex) + QStringLiteral("'::bytea");
        return QStringLiteral("X'") + QString::fromLatin1(hex) + QLatin1Char('\'');
    }
    default:
        // Any type not listed, strings included, is quoted as text via its toString.
        return text(v.toString());
    }
}

} // namespace SqlQuote
