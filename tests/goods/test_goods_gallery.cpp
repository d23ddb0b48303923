// The gallery page of the web-server arrangement: the server address and links, the kind of a file by its
// extension, the page text, its file replaced on every call, and the remote names.
#include "core/mdlAccountParm.h"
#include "core/mdlFilePaths.h"
#include "goods/mdlDrawGallery.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using mdlDraw::WebFileKind;

TEST(GoodsGallery, ServerAddressAndLinks)
{
    const struct {
        const char *server;
        const char *expected;
    } cases[] = {
        {"files.example.cn", "http://files.example.cn"},
        {"files.example.cn/", "http://files.example.cn"},
        {"http://files.example.cn/", "http://files.example.cn"},
        {"https://files.example.cn", "https://files.example.cn"},
        {"HTTP://files.example.cn", "http://HTTP://files.example.cn"}, // the scheme test counts letter case
        {"http://a//", "http://a/"},                                   // only one "/" is dropped
    };
    for (const auto &c : cases)
        EXPECT_EQ(mdlDraw::WebServerAddress(QString::fromLatin1(c.server)), QString::fromLatin1(c.expected)) << c.server;
    // WebLink joins server, folder and name with "/" and adds the extension after a ".", keeping
    // its letter case.
    EXPECT_EQ(mdlDraw::WebLink(QStringLiteral("http://s"), QStringLiteral("img/2026"), QStringLiteral("正面"), QStringLiteral("JPG")),
              QStringLiteral("http://s/img/2026/正面.JPG"));
}

// Letter case does not count: "JPEG" and "Png" are pictures, "MPE" and "dat" are videos. An empty
// extension, or one in neither list such as "tiff", is a document.
TEST(GoodsGallery, KindByExtension)
{
    const struct {
        const char *ext;
        WebFileKind kind;
    } cases[] = {{"jpg", WebFileKind::Picture}, {"JPEG", WebFileKind::Picture}, {"Png", WebFileKind::Picture},
                 {"ico", WebFileKind::Picture}, {"mp4", WebFileKind::Video},    {"MPE", WebFileKind::Video},
                 {"dat", WebFileKind::Video},   {"pdf", WebFileKind::Document}, {"", WebFileKind::Document},
                 {"tiff", WebFileKind::Document}};
    for (const auto &c : cases)
        EXPECT_EQ(mdlDraw::WebFileKindOf(QString::fromLatin1(c.ext)), c.kind) << c.ext;
}

TEST(GoodsGallery, PageText)
{
    // With no files the page is a table whose two rows are both empty.
    EXPECT_EQ(mdlDraw::GalleryPageHtml(QStringLiteral("s"), {}), QStringLiteral("<table><tr></tr><tr></tr></table>"));
    const QString page = mdlDraw::GalleryPageHtml(
        QStringLiteral("s/"), {{QStringLiteral("p"), QStringLiteral("a"), QStringLiteral("PNG")},
                               {QStringLiteral("p"), QStringLiteral("b"), QStringLiteral("avi")},
                               {QStringLiteral("p"), QStringLiteral("c"), QStringLiteral("pdf")}});
    EXPECT_EQ(page,
              QStringLiteral("<table><tr>"
                             "<td><a href=http://s/p/a.PNG target=_blank><img width=100 height =100 src=http://s/p/a.PNG border=0 alt=点击查看大图 ></a></td>"
                             "<td><a href=http://s/p/b.avi target=_blank><img width=100 height =100 src=http://s/video.jpg border=0 alt=点击查看视频 ></a></td>"
                             "<td><a href=http://s/p/c.pdf target=_blank><img width=100 height =100 src=http://s/word.jpg border=0 alt=点击查看相应文档 ></a></td>"
                             "</tr><tr><td>a.PNG </td><td>b.avi </td><td>c.pdf </td></tr></table>"));
}

TEST(GoodsGallery, ThePageFileIsReplacedNotAppended)
{
    const QString longer = QStringLiteral("<p>an old page that is longer than the new one ..............................</p>");
    // A longer page is written first, so any text the shorter page failed to overwrite would show
    // after it when the file is read back.
    ASSERT_TRUE(mdlDraw::WriteGalleryPage(longer));
    const QString page = mdlDraw::GalleryPageHtml(QStringLiteral("s"), {});
    ASSERT_TRUE(mdlDraw::WriteGalleryPage(page));
    QFile f(mdlDraw::GalleryPagePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(f.readAll()), page);
}

TEST(GoodsGallery, RemoteNames)
{
    const struct {
        int mode;
        const char *expected;
    } cases[] = {{0, "外观"}, {1, "设备A/外观"}, {2, "设备A_"}, {3, ""}, {-1, ""}};
    // The device name and the file name are mapped by mode: 0 gives the name alone, 1 gives
    // device/name, 2 gives the device with "_", and modes 3 and -1 give an empty string.
    for (const auto &c : cases)
        EXPECT_EQ(mdlDraw::GetFtpFileName(QStringLiteral("设备A"), QString(), QStringLiteral("外观"), c.mode), QString::fromUtf8(c.expected))
            << c.mode;
}

} // namespace
