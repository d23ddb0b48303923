#pragma once
// Progress of long start-up and data jobs (copies, merges, imports), reported to whoever shows it:
// the main window registers its progress bar here; without a registration nothing is shown.
// Threading: user-interface thread. Errors: none; a hook that throws is the hook's fault and is caught.
#include <QElapsedTimer>
#include <QString>

#include <functional>

namespace mdlSystem {

struct ProgressHooks {
    std::function<void(const QString &caption)> on;  // progress on (or a new caption)
    std::function<void(int percent)> value;          // 0..100
    std::function<void()> off;                       // progress off
};

// Installs the hooks; returns the ones they replace.
ProgressHooks SetProgressHooks(const ProgressHooks &hooks);

void ProgressOn(const QString &caption);
void ProgressValue(int percent);
void ProgressOff();

// Reports row i of n at most every 100 ms (and lets pending window messages run then), instead of
// once per row.
class ProgressTicker {
public:
    explicit ProgressTicker(qint64 total);
    void step(qint64 done);

private:
    qint64 m_total;
    QElapsedTimer m_timer;
    int m_last = -1;
};

} // namespace mdlSystem
