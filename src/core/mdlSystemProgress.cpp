/*
 * Routes job progress and status notes to hooks the main window installs, and runs every hook call
 * inside a catch that logs the error instead of passing it on. One function-local hook set is
 * replaced through SetProgressHooks. That call also shows any note ShowStatusTextWhenShown kept
 * while no status hook existed. ShowOutageText registers a server-back handler once, which clears
 * the outage note when the account set's connection returns. ProgressTicker throttles percentage
 * reports inside long loops.
 */
#include "core/mdlSystemProgress.h"

#include "core/SystemConv.h"
#include "core/mdlAccountDb.h"
#include "core/mdlFile.h"
#include "platform/db/Quarrydb11.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace mdlSystem {

namespace {
ProgressHooks &progressHooks()
{
    // A function-local static exists from its first use, whatever the order of static
    // initialization.
    static ProgressHooks h;
    return h;
}
// Runs one hook; a hook that fails is written down and the job goes on without its display.
template <typename Call>
void progressRunHook(const char *procedure, Call &&call)
{
    // The exception is logged and swallowed so that a failing display cannot abort the job.
    try {
        call();
    } catch (const std::exception &e) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QLatin1String(procedure), QString(),
                              QString::fromUtf8(e.what()));
    } catch (...) {
        mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), QLatin1String(procedure), QString(),
                              QStringLiteral("unknown exception"));
    }
}

// A note that came while no status bar was there, waiting for the next one.
QString &progressPendingNote()
{
    static QString note;
    return note;
}

} // namespace

ProgressHooks SetProgressHooks(const ProgressHooks &newHooks)
{
    // Returned to the caller so it can reinstall the previous hooks later.
    ProgressHooks old = progressHooks();
    progressHooks() = newHooks;
    if (progressHooks().status && !progressPendingNote().isEmpty()) {
        const QString note = progressPendingNote();
        // Cleared before showing so the kept note appears only once.
        progressPendingNote().clear();
        ShowStatusText(note);
    }
    return old;
}

void ShowStatusTextWhenShown(const QString &text)
{
    if (progressHooks().status)
        ShowStatusText(text);
    else
        progressPendingNote() = text;
}

void ProgressOn(const QString &caption)
{
    if (progressHooks().on)
        progressRunHook("ProgressOn", [&] { progressHooks().on(caption); });
}

void ProgressValue(int percent)
{
    if (progressHooks().value)
        progressRunHook("ProgressValue", [&] { progressHooks().value(percent > 99 ? 100 : percent); });
}

void ProgressOff()
{
    if (progressHooks().off)
        progressRunHook("ProgressOff", [&] { progressHooks().off(); });
}

void ShowStatusText(const QString &text)
{
    if (progressHooks().status)
        progressRunHook("ShowStatusText", [&] { progressHooks().status(text); });
}

namespace {
QString &outageNote()
{
    static QString note;
    return note;
}
} // namespace

void ShowOutageText(const QString &text)
{
    // The static initializer runs only on the first call, so the handler is registered once, on
    // the first outage note.
    static const bool watching = [] {
        Quarrydb11::SetServerBackHandler([](Quarrydb11 &db) {
            // Only the recovery of the account set's own connection clears the note; other
            // Quarrydb11 instances are ignored.
            if (gDbAdo && &db == gDbAdo.get())
                ClearOutageText();
        });
        return true;
    }();
    Q_UNUSED(watching);
    outageNote() = text;
    ShowStatusText(text);
}

void ClearOutageText()
{
    // Copied first, because the hook must still receive the text after outageNote is cleared.
    const QString note = outageNote();
    if (note.isEmpty())
        return;
    outageNote().clear();
    if (progressHooks().clearStatus)
        progressRunHook("ClearOutageText", [&] { progressHooks().clearStatus(note); });
}

QString StatusCaption(const QString &caption)
{
    // Removes a bracketed accelerator such as (&F) with its letter, then any remaining '&', then
    // trailing dots and ellipsis characters: "Open(&O)..." becomes "Open".
    static const QRegularExpression accelerator(QStringLiteral("\\(&.\\)"));
    QString c = caption;
    c.remove(accelerator);
    c.remove(QLatin1Char('&'));
    c = c.trimmed();
    while (c.endsWith(QLatin1Char('.')) || c.endsWith(QChar(0x2026)))
        c.chop(1);
    return c.trimmed();
}

QString NotProvidedText(const QString &caption)
{
    return QStringLiteral("【") + StatusCaption(caption) + QStringLiteral("】在此版本中尚未提供");
}

void ShowNotProvided(const QString &caption)
{
    ShowStatusText(NotProvidedText(caption));
}

QString NeedsWindowText(const QString &caption)
{
    return QStringLiteral("【") + StatusCaption(caption) + QStringLiteral("】需要先打开一个窗口");
}

void ShowNeedsWindow(const QString &caption)
{
    ShowStatusText(NeedsWindowText(caption));
}

ProgressTicker::ProgressTicker(qint64 total)
    : m_total(total)
{
    m_timer.start();
}

void ProgressTicker::step(qint64 done)
{
    // Reports at most once every 100 ms and only when the rounded percent changes, except that a
    // step at or past the total always reports. With total 400 and done 3, 0.75 rounds to 1; a
    // total of 0 reports 100.
    const bool last = done >= m_total;
    if (!last && m_timer.elapsed() < 100)
        return;
    m_timer.restart();
    const int percent = m_total > 0 ? lwconv::roundHalfEven(double(done) * 100.0 / double(m_total)) : 100;
    if (percent == m_last && !last)
        return;
    m_last = percent;
    ProgressValue(percent);
    // Runs only when an application object exists and excludes user input, so windows can repaint
    // but no click is handled in the middle of a job.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace mdlSystem
