/*
 * Reports the host name, looks up the first IPv4 address of a host (or of this machine), and reads
 * the account name from the environment. Only Qt's host, address and interface calls are used, and
 * every failure gives an empty text.
 */
#include "platform/os/MachineInfo.h"

#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkInterface>

namespace lw {

QString hostName()
{
    return QHostInfo::localHostName();
}

QString firstIPv4(const QString &host)
{
    const QString name = host.trimmed();
    // A named host is answered from its own lookup only: a resolver error, or no IPv4 among its
    // addresses, gives an empty text and never falls back to this machine's interfaces.
    if (!name.isEmpty()) {
        const QHostInfo info = QHostInfo::fromName(name);
        if (info.error() != QHostInfo::NoError)
            return QString();
        for (const QHostAddress &a : info.addresses()) {
            if (a.protocol() == QAbstractSocket::IPv4Protocol)
                return a.toString();
        }
        return QString();
    }

    // Holds the first loop-back IPv4 address that the local name resolved to. It is returned only
    // when neither the name nor any active interface offers another address, and is empty
    // otherwise.
    QString loopback;
    const QString local = QHostInfo::localHostName();
    if (!local.isEmpty()) {
        const QHostInfo info = QHostInfo::fromName(local);
        for (const QHostAddress &a : info.addresses()) {
            if (a.protocol() != QAbstractSocket::IPv4Protocol)
                continue;
            if (!a.isLoopback())
                return a.toString();
            if (loopback.isEmpty())
                loopback = a.toString();
        }
    }
    // Debian maps the host name to 127.0.1.1: the log wants the address others know us by.
    for (const QNetworkInterface &nif : QNetworkInterface::allInterfaces()) {
        const auto flags = nif.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &e : nif.addressEntries()) {
            if (e.ip().protocol() == QAbstractSocket::IPv4Protocol && !e.ip().isLoopback())
                return e.ip().toString();
        }
    }
    return loopback;
}

QString userName()
{
    // USERNAME is tried first, then USER, then LOGNAME. A variable set to an empty text counts as
    // unset.
    for (const char *var : {"USERNAME", "USER", "LOGNAME"}) {
        const QString v = qEnvironmentVariable(var);
        if (!v.isEmpty())
            return v;
    }
    return QString();
}

} // namespace lw
