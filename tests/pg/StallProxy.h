#pragma once
// A relay between the program and the test server that can go silent, as a server whose processes are
// stopped does: its connections stay open, what is sent is taken, and nothing comes back; new connections
// are taken and then get no answer either. Quiet again, it relays what waited meanwhile.
#include <QString>

#include <atomic>
#include <thread>
#include <vector>

namespace lwtest {

class StallProxy {
public:
    // Relays to host:port (the test server by default).
    StallProxy();
    ~StallProxy();
    StallProxy(const StallProxy &) = delete;
    StallProxy &operator=(const StallProxy &) = delete;

    bool ok() const { return m_listen >= 0; }
    // The data source to give a connection ("127.0.0.1:<port>").
    QString dataSource() const;
    void setSilent(bool silent) { m_silent = silent; }

private:
    void run();

    struct Pair {
        int client;
        int server;
    };
    int m_listen = -1;
    int m_port = 0;
    int m_serverPort = 0;
    QString m_serverHost;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_silent{false};
    std::vector<Pair> m_pairs;
    std::thread m_thread;
};

} // namespace lwtest
