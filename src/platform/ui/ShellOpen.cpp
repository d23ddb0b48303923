/*
 * Turns a target text into a URL and opens it, either through the desktop services or through a
 * handler installed with setShellOpenHandler. shellTargetUrl sorts the text into an address, a www
 * name or a local path. shellOpen refuses an invalid or empty URL before any open is tried. Once a
 * handler is set it takes every call, until an empty function is passed.
 */
#include "platform/ui/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QRegularExpression>

namespace lw {

namespace {
std::function<bool(const QUrl &)> gShellOpenHandler;
}

QUrl shellTargetUrl(const QString &target)
{
    const QString t = target.trimmed();
    if (t.isEmpty())
        return QUrl();
    static const QRegularExpression scheme(QStringLiteral("^(https?|ftp)://|^(mailto|file):"),
                                           QRegularExpression::CaseInsensitiveOption);
    if (scheme.match(t).hasMatch()) {
        const QUrl u(t, QUrl::TolerantMode);
        // A "file:" address must name an existing path, as a bare path must; "file:/no/such" gives
        // an invalid URL.
        if (u.isLocalFile() && !QFileInfo::exists(u.toLocalFile()))
            return QUrl();
        return u.isValid() ? u : QUrl();
    }
    if (t.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        return QUrl(QStringLiteral("http://") + t, QUrl::TolerantMode);
    // A relative path is resolved against the current directory by absoluteFilePath.
    const QFileInfo fi(t);
    if (!fi.exists())
        return QUrl();
    return QUrl::fromLocalFile(fi.absoluteFilePath());
}

bool shellOpen(const QString &target)
{
    const QUrl url = shellTargetUrl(target);
    if (!url.isValid() || url.isEmpty())
        return false;
    if (gShellOpenHandler)
        return gShellOpenHandler(url);
    return QDesktopServices::openUrl(url);
}

void setShellOpenHandler(std::function<bool(const QUrl &)> handler)
{
    gShellOpenHandler = std::move(handler);
}

} // namespace lw
