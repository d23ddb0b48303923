#pragma once
// One running instance per user and program: a lock file plus a local socket server. The first
// instance holds the lock and listens; a later instance finds the lock taken and can ask the first
// one to bring its window to the front (raiseRequested / the raise callback run in the first one).
//
// Threading: UI thread; the first instance needs a running event loop to hear a request.
// Errors: nothing throws. tryLock() is false when another live instance holds the lock; a stale
// lock left by a crashed instance is taken over. askRunningToRaise() is false when the running
// instance cannot be reached within the time given.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLockFile;

namespace lw {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    // key names the program (e.g. "Ledgerwyn"); lockFolder holds the lock file (default: the
    // user's runtime or temporary folder). Tests pass a temporary folder and their own key.
    explicit SingleInstance(const QString &key, const QString &lockFolder = QString(), QObject *parent = nullptr);
    ~SingleInstance() override;

    // True when this process is now the one instance (lock taken and the raise channel open).
    bool tryLock();
    bool isPrimary() const { return m_primary; }
    // From a second instance: asks the running one to raise its window.
    bool askRunningToRaise(int timeoutMs = 2000);
    // Called in the running instance when another one asks it (in addition to the signal).
    void setRaiseCallback(std::function<void()> callback);

    QString lockFilePath() const;
    QString serverName() const;

signals:
    void raiseRequested();

private:
    void onNewConnection();

    QString m_key;
    QString m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer *m_server = nullptr;
    bool m_primary = false;
    std::function<void()> m_callback;
};

} // namespace lw
