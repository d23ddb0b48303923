/*
 * Tests how a target string becomes an address and how opening goes through a replaceable handler.
 * Web addresses are trimmed and their scheme lower-cased, a bare www host gets http, existing
 * files and folders become file URLs, and empty, blank or missing targets give no usable URL.
 */
#include "platform/ui/ShellOpen.h"

#include "TempDataDir.h"

#include <gtest/gtest.h>

TEST(ShellOpen, TargetsBecomeAddresses)
{
    lwtest::TempDataDir dir;
    // The file must exist, because a missing path yields no address; the Chinese name covers
    // non-ASCII paths.
    const QString file = dir.writeText(QStringLiteral("说明.txt"), QStringLiteral("x"));
    struct Case {
        QString target;
        QString expected; // empty = not openable
    };
    const Case cases[] = {
        {QStringLiteral("http://www.example.com/help"), QStringLiteral("http://www.example.com/help")},
        {QStringLiteral("  HTTPS://example.com  "), QStringLiteral("https://example.com")},
        {QStringLiteral("www.example.com"), QStringLiteral("http://www.example.com")},
        {QStringLiteral("mailto:support@example.com"), QStringLiteral("mailto:support@example.com")},
        {file, QUrl::fromLocalFile(file).toString()},
        {dir.path(), QUrl::fromLocalFile(dir.path()).toString()},
        {dir.file(QStringLiteral("missing.txt")), QString()},
        {QString(), QString()},
        {QStringLiteral("   "), QString()},
        {QStringLiteral("file://") + dir.file(QStringLiteral("missing.txt")), QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        const QUrl url = lw::shellTargetUrl(c.target);
        // An empty expectation accepts either an invalid URL or an empty one.
        if (c.expected.isEmpty())
            EXPECT_FALSE(url.isValid() && !url.isEmpty());
        else
            EXPECT_EQ(url.toString(), c.expected);
    }
}

TEST(ShellOpen, OpensThroughTheHandlerOnlyWhatIsUsable)
{
    QList<QUrl> opened;
    // The handler records instead of launching anything; it captures the local list by reference.
    lw::setShellOpenHandler([&opened](const QUrl &u) {
        opened.append(u);
        return true;
    });
    EXPECT_TRUE(lw::shellOpen(QStringLiteral("mailto:a@b.c")));
    // A missing file gives false without the handler being called, as the single recorded call
    // below shows.
    EXPECT_FALSE(lw::shellOpen(QStringLiteral("/no/such/file.txt")));
    EXPECT_FALSE(lw::shellOpen(QString()));
    // Cleared before the list goes out of scope, so no later call reaches a handler that holds a
    // dangling reference.
    lw::setShellOpenHandler({});
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(QStringLiteral("mailto:a@b.c")));
}
