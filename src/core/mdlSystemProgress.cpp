#include "core/mdlSystemProgress.h"

#include "core/mdlFile.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>

namespace mdlSystem {

namespace {
ProgressHooks &progressHooks()
{
    static ProgressHooks h;
    return h;
}
void progressHookFailed(const QString &procedure, const QString &what)
{
    mdlFile::SaveErrorLog(QStringLiteral("mdlSystem"), procedure, QString(), what);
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
    } catch (const std::exception &e) {
        progressHookFailed(QStringLiteral("ProgressOn"), QString::fromUtf8(e.what()));
    }
}

void ProgressValue(int percent)
{
    try {
        if (progressHooks().value)
            progressHooks().value(percent > 99 ? 100 : percent);
    } catch (const std::exception &e) {
        progressHookFailed(QStringLiteral("ProgressValue"), QString::fromUtf8(e.what()));
    }
}

void ProgressOff()
{
    try {
        if (progressHooks().off)
            progressHooks().off();
    } catch (const std::exception &e) {
        progressHookFailed(QStringLiteral("ProgressOff"), QString::fromUtf8(e.what()));
    }
}

void ShowStatusText(const QString &text)
{
    try {
        if (progressHooks().status)
            progressHooks().status(text);
    } catch (const std::exception &e) {
        progressHookFailed(QStringLiteral("ShowStatusText"), QString::fromUtf8(e.what()));
    }
}

QString StatusCaption(const QString &caption)
{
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
