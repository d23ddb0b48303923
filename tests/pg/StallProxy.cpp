#include "StallProxy.h"

#include "PgTestServer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace lwtest {

namespace {

// Tries each resolved address in turn and keeps the first that connects; -1 when resolution fails
// or no address connects.
int connectTo(const QString &host, int port)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    if (::getaddrinfo(host.toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0)
        return -1;
    int fd = -1;
    for (addrinfo *a = found; a && fd < 0; a = a->ai_next) {
        fd = ::socket(a->ai_family, a->ai_socktype, a->ai_protocol);
        if (fd >= 0 && ::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            ::close(fd);
            fd = -1;
        }
    }
    ::freeaddrinfo(found);
    return fd;
}

// Moves what is waiting on `from` to `to`; false when `from` ended or a side failed.
bool relay(int from, int to)
{
    char buf[16384];
    // One read of at most 16384 bytes per call; 0 means the sender closed its side, and that also
    // ends the pair.
    const ssize_t n = ::recv(from, buf, sizeof buf, 0);
    if (n <= 0)
        return false;
    for (ssize_t sent = 0; sent < n;) {
        // send may take only part of the bytes, so it loops; MSG_NOSIGNAL makes a closed peer an
        // error result instead of a SIGPIPE.
        const ssize_t w = ::send(to, buf + sent, size_t(n - sent), MSG_NOSIGNAL);
        if (w <= 0)
            return false;
        sent += w;
    }
    return true;
}

} // namespace

StallProxy::StallProxy()
{
    const PgServerInfo &server = pgServer();
    // An empty host falls back to loopback; an empty port turns into 0.
    m_serverHost = server.host.isEmpty() ? QStringLiteral("127.0.0.1") : server.host;
    m_serverPort = server.port.toInt();
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    // On any failure m_listen is -1, so ok() is false and no thread is started; the destructor's
    // joinable check covers that.
    if (m_listen < 0 || ::bind(m_listen, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0
        || ::listen(m_listen, 16) != 0 || ::getsockname(m_listen, reinterpret_cast<sockaddr *>(&addr), &len) != 0) {
        if (m_listen >= 0)
            ::close(m_listen);
        m_listen = -1;
        return;
    }
    m_port = ntohs(addr.sin_port);
    // Started last, so run sees every member already set.
    m_thread = std::thread([this] { run(); });
}

StallProxy::~StallProxy()
{
    // The loop sees the flag within one 20 ms poll, so the join waits at most about that long plus
    // one round.
    m_stop = true;
    if (m_thread.joinable())
        m_thread.join();
    for (const Pair &p : m_pairs) {
        ::close(p.client);
        ::close(p.server);
    }
    if (m_listen >= 0)
        ::close(m_listen);
}

QString StallProxy::dataSource() const
{
    return QStringLiteral("127.0.0.1:%1").arg(m_port);
}

void StallProxy::run()
{
    while (!m_stop) {
        // Read once per round so the set of polled sockets and the later silent check agree even
        // if setSilent runs meanwhile.
        const bool silent = m_silent;
        // The listening socket is entry 0; pair k polls its client at 1+2k and its server at 2+2k,
        // so with two pairs fds has 5 entries.
        std::vector<pollfd> fds{{m_listen, POLLIN, 0}};
        if (!silent) {
            for (const Pair &p : m_pairs) {
                fds.push_back({p.client, POLLIN, 0});
                fds.push_back({p.server, POLLIN, 0});
            }
        }
        // A timeout or a poll error just goes round again to recheck m_stop.
        if (::poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(m_listen, nullptr, nullptr);
            if (client >= 0) {
                const int server = connectTo(m_serverHost, m_serverPort);
                // When the server cannot be reached the client is closed at once, not kept.
                if (server < 0)
                    ::close(client);
                else
                    m_pairs.push_back({client, server});
            }
        }
        // Silent, nothing is read from either side, so what arrives waits in the socket buffers
        // and is relayed once quiet again.
        if (silent)
            continue;
        std::vector<Pair> kept;
        // Walks only the pairs polled this round: with 5 entries i takes 0 and 2, for pairs 0 and
        // 1.
        for (size_t i = 0; i + 1 < fds.size(); i += 2) {
            const Pair p = m_pairs[i / 2];
            bool alive = true;
            // POLLHUP and POLLERR lead into relay too, where the failing recv ends the pair and
            // both sockets are closed.
            if (fds[i + 1].revents & (POLLIN | POLLHUP | POLLERR))
                alive = relay(p.client, p.server);
            if (alive && (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)))
                alive = relay(p.server, p.client);
            if (alive) {
                kept.push_back(p);
            } else {
                ::close(p.client);
                ::close(p.server);
            }
        }
        // Connections accepted in this round were not polled yet.
        for (size_t i = (fds.size() - 1) / 2; i < m_pairs.size(); ++i)
            kept.push_back(m_pairs[i]);
        // Closed pairs are dropped here, and the surviving order still matches the next round's
        // fds layout.
        m_pairs = std::move(kept);
    }
}

} // namespace lwtest
