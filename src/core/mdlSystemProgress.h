#pragma once
// Progress of long start-up and data jobs (copies, merges, imports) and the short notes of the first
// status panel, reported to whoever shows them: the main window registers its progress bar and status
// bar here; without a registration nothing is shown.
// The two notes every subsystem uses live here: the placeholder of a command or window whose subsystem is
// not in this version, and the note of a command that needs an open window.
// Threading: user-interface thread. Errors: none; a hook that throws is the hook's fault: it is caught
// and written to the error log.
#include <QElapsedTimer>
#include <QString>

#include <functional>

namespace mdlSystem {

struct ProgressHooks {
    std::function<void(const QString &caption)> on;  // progress on (or a new caption)
    std::function<void(int percent)> value;          // 0..100
    std::function<void()> off;                       // progress off
    std::function<void(const QString &text)> status; // a note in the first status panel
    std::function<void(const QString &text)> clearStatus; // empties the first panel if it still shows `text`
};

// Installs the hooks; returns the ones they replace.
ProgressHooks SetProgressHooks(const ProgressHooks &hooks);

void ProgressOn(const QString &caption);
void ProgressValue(int percent);
void ProgressOff();

// The progress display of one job: on with its caption while the scope lives, off on every way out.
class ProgressScope {
public:
    explicit ProgressScope(const QString &caption) { ProgressOn(caption); }
    ~ProgressScope() { ProgressOff(); }
    ProgressScope(const ProgressScope &) = delete;
    ProgressScope &operator=(const ProgressScope &) = delete;
};

// A note in the first status panel.
void ShowStatusText(const QString &text);
// A note that the account set's database cannot be reached (the connection is lost, the server does not
// answer): shown as ShowStatusText does, and taken back from the status bar as soon as a later statement
// or save on the account set succeeds, so that a stale outage never stands beside work that was saved.
void ShowOutageText(const QString &text);
// Takes the outage note back if the first panel still shows it (ShowOutageText arranges the call).
void ClearOutageText();
// A note that must reach the user although it may come before the main window: shown at once when a
// status panel is there, else kept (the last one) and shown when the next status hook is installed.
void ShowStatusTextWhenShown(const QString &text);
// A caption as a note names it: accelerator marks ("(&F)", "&") and a trailing "..." removed.
QString StatusCaption(const QString &caption);
// "【<caption>】在此版本中尚未提供": the one text of a command or window whose subsystem has not landed.
// Call it after the permission check; it changes nothing else.
QString NotProvidedText(const QString &caption);
void ShowNotProvided(const QString &caption);
// "【<caption>】需要先打开一个窗口": the one text of a command that acts on the active window when none is
// open.
QString NeedsWindowText(const QString &caption);
void ShowNeedsWindow(const QString &caption);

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
