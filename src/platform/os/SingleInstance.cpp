/*
 * Keeps one instance per user and key. tryLock takes a QLockFile in the lock folder and, once it
 * holds the lock, listens on a QLocalServer whose name is derived from the user, the key and the
 * folder. A second process calls askRunningToRaise, which connects to that name and sends one
 * raise line. In the primary, onNewConnection reads a line from each connection and, on that line,
 * runs the callback and emits raiseRequested. The lock and server last until destruction, which
 * closes the server and then unlocks.
 */
#include "platform/os/SingleInstance.h"

#include "platform/os/OsLog.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcOs, "lw.os")

namespace lw {

namespace {
// The receiver compares a whole readLine result with this text, so the trailing newline is part of
// what must match.
const char kRaiseMessage[] = "raise\n";

// Falls back to the temporary folder when Qt reports no runtime folder.
QString singleDefaultFolder()
{
    QString f = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (f.isEmpty())
        f = QDir::tempPath();
    return f;
}

// USER first, then USERNAME; with neither set the user part of the server name is empty.
QString singleUserName()
{
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty())
        u = qEnvironmentVariable("USERNAME");
    return u;
}
} // namespace

// The default folder is chosen here, once, so lockFilePath and serverName stay fixed for the
// object's life.
SingleInstance::SingleInstance(const QString &key, const QString &lockFolder, QObject *parent)
    : QObject(parent)
    , m_key(key)
    , m_folder(lockFolder.isEmpty() ? singleDefaultFolder() : lockFolder)
{
}

// Closing the server before unlocking, so the listening name is gone before another process can
// take the lock.
SingleInstance::~SingleInstance()
{
    if (m_server)
        m_server->close();
    if (m_lock)
        m_lock->unlock();
}

QString SingleInstance::lockFilePath() const
{
    return QDir(m_folder).filePath(m_key + QStringLiteral(".lock"));
}

// The absolute path makes two spellings of the same folder give the same name; only the first 20
// hex digits of the SHA-1 are kept.
QString SingleInstance::serverName() const
{
    // One name per user, key and lock folder, short enough for a socket path.
    const QByteArray id = (singleUserName() + QLatin1Char('|') + m_key + QLatin1Char('|')
                           + QDir(m_folder).absolutePath())
                              .toUtf8();
    return QStringLiteral("lw-") + QString::fromLatin1(QCryptographicHash::hash(id, QCryptographicHash::Sha1).toHex().left(20));
}

// A second call on the primary returns true without reopening anything.
bool SingleInstance::tryLock()
{
    if (m_primary)
        return true;
    QDir().mkpath(m_folder);
    m_lock = std::make_unique<QLockFile>(lockFilePath());
    m_lock->setStaleLockTime(0); // only a dead owner's lock is stale
    // A zero timeout does not wait; on failure m_lock is reset to null, so a later call can try
    // again from scratch.
    if (!m_lock->tryLock(0)) {
        m_lock.reset();
        return false;
    }
    m_server = new QLocalServer(this);
    QLocalServer::removeServer(serverName()); // a socket left by a crashed instance
    if (!m_server->listen(serverName())) {
        // Still the one instance; only the raise channel is missing.
        qCWarning(lcOs, "Single instance: cannot listen on %s: %s", qPrintable(serverName()),
                  qPrintable(m_server->errorString()));
    }
    // Connected even when listen failed; then no connection ever arrives and tryLock still reports
    // success.
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
    m_primary = true;
    return true;
}

// Blocking: connect, write and disconnect each wait up to timeoutMs. The result is true as soon as
// the bytes were written, whatever the disconnect does.
bool SingleInstance::askRunningToRaise(int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName());
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(kRaiseMessage);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    socket.disconnectFromServer();
    // The disconnect may already be complete when nothing is left to send, so waiting is only done
    // while still connected.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

// Replaces any earlier callback; an empty function leaves only the signal.
void SingleInstance::setRaiseCallback(std::function<void()> callback)
{
    m_callback = std::move(callback);
}

void SingleInstance::onNewConnection()
{
    // Drains every pending connection, since one newConnection signal can stand for several.
    while (QLocalSocket *s = m_server->nextPendingConnection()) {
        // Each socket frees itself when the peer disconnects, so no list of sockets is kept.
        connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
        // Waits for a complete line; a partial one stays buffered until a later readyRead.
        auto handle = [this, s]() {
            if (!s->canReadLine())
                return;
            const QByteArray line = s->readLine();
            // The callback runs before the signal is emitted.
            if (line == kRaiseMessage) {
                if (m_callback)
                    m_callback();
                emit raiseRequested();
            }
        };
        connect(s, &QLocalSocket::readyRead, this, handle);
        // Called once at once because data may already be buffered before the readyRead connection
        // existed.
        handle();
    }
}

} // namespace lw
