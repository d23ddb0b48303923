/*
 * Passes progress display calls to a replaceable set of hooks kept in one function-local static.
 * SetProgressHooks swaps a new set in and returns the one it replaced. ProgressOn, ProgressValue
 * and ProgressOff call their hook only when it is set, and an exception from a hook goes to the
 * error log instead of reaching the job. ProgressTicker turns a job's done counts into
 * percentages, reporting at most every 100 ms and skipping repeats.
 */
#include "startup/mdlSystemProgress.h"

#include "core/SystemConv.h"
#include "core/mdlFile.h"

#include <QCoreApplication>

namespace mdlSystem {

namespace {
ProgressHooks &progressHooks()
{
    static ProgressHooks h;
    return h;
}

// Runs one hook; a hook that fails is written down and the job goes on without its display.
template <typename Call>
void progressRunHook(const char *procedure, Call &&call)
{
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
} // namespace

ProgressHooks SetProgressHooks(const ProgressHooks &newHooks)
{
    ProgressHooks old = progressHooks();
    progressHooks() = newHooks;
    return old;
}

void ProgressOn(const QString &caption)
{
    if (progressHooks().on)
        progressRunHook("ProgressOn", [&] { progressHooks().on(caption); });
}

void ProgressValue(int percent)
{
    // Anything above 99 is sent as 100 (150 becomes 100); lower values pass unchanged.
    if (progressHooks().value)
        progressRunHook("ProgressValue", [&] { progressHooks().value(percent > 99 ? 100 : percent); });
}

void ProgressOff()
{
    if (progressHooks().off)
        progressRunHook("ProgressOff", [&] { progressHooks().off(); });
}

ProgressTicker::ProgressTicker(qint64 total)
    : m_total(total)
{
    m_timer.start();
}

void ProgressTicker::step(qint64 done)
{
    const bool last = done >= m_total;
    // The count that reaches the total always reports, even within 100 ms of the previous report,
    // and even when its percentage repeats.
    if (!last && m_timer.elapsed() < 100)
        return;
    m_timer.restart();
    const int percent = m_total > 0 ? lwconv::roundHalfEven(double(done) * 100.0 / double(m_total)) : 100;
    if (percent == m_last && !last)
        return;
    m_last = percent;
    ProgressValue(percent);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace mdlSystem
