#include "core/mdlSystemProgress.h"

#include <QCoreApplication>

#include <cmath>

namespace mdlSystem {

namespace {
ProgressHooks &progressHooks()
{
    static ProgressHooks h;
    return h;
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
    try {
        if (progressHooks().on)
            progressHooks().on(caption);
    } catch (...) {
    }
}

void ProgressValue(int percent)
{
    try {
        if (progressHooks().value)
            progressHooks().value(percent > 99 ? 100 : percent);
    } catch (...) {
    }
}

void ProgressOff()
{
    try {
        if (progressHooks().off)
            progressHooks().off();
    } catch (...) {
    }
}

ProgressTicker::ProgressTicker(qint64 total)
    : m_total(total)
{
    m_timer.start();
}

void ProgressTicker::step(qint64 done)
{
    const bool last = done >= m_total;
    if (!last && m_timer.elapsed() < 100)
        return;
    m_timer.restart();
    const int percent = m_total > 0 ? int(std::lround(double(done) * 100.0 / double(m_total))) : 100;
    if (percent == m_last && !last)
        return;
    m_last = percent;
    ProgressValue(percent);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace mdlSystem
