// The picture cache entry points that the image attachments add: bytes put into the disk cache
// are shown without a download until they are removed; a refused download says why.

#include "base/image/network_image_fetcher.h"
#include "base/utils/secure_url.h"

#include "support/fake_api.h"
#include "support/fake_image_cloud.h"
#include "support/image_files.h"
#include "support/qt_printers.h"
#include "support/scoped_environment.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// A picture kept by the image cloud (`onHost`) under a new key, and other bytes (`local`) to put
// into the disk cache under its address.
struct CachedPictureTest : testing::Test
{
    FakeApi api;
    FakeImageCloud cloud { api.service };
    const QString key = QUuid::createUuid().toString(QUuid::Id128);
    const QByteArray onHost = image_files::encode(image_files::quarters(QSize(20, 20)), "png");
    const QByteArray local = image_files::encode(image_files::quarters(QSize(30, 30)), "png");
    const QString url = cloud.imageHost() + key + QStringLiteral("!webporigin");

    void SetUp() override { cloud.putImage(key, onHost); }
};

} // namespace

TEST_F(CachedPictureTest, BytesPutIntoTheCacheAreShownWithoutADownload)
{

    ASSERT_TRUE(NetworkImageFetcher::storeInCache(url, local));
    const FetchedImage cached = FakeApi::await(NetworkImageFetcher::fetch(url));
    ASSERT_TRUE(cached.ok()) << cached.error.toStdString();
    EXPECT_EQ(cached.bytes, local);
    EXPECT_EQ(cloud.downloadCount(key), 0);

    ASSERT_TRUE(NetworkImageFetcher::removeFromCache(url));
    QList<std::pair<std::optional<qint64>, qint64>> progress;
    const FetchedImage downloaded = FakeApi::await(NetworkImageFetcher::fetch(
        url, { .onProgress = [&](std::optional<qint64> total, qint64 received) {
            progress.append({ total, received });
        } }));
    ASSERT_TRUE(downloaded.ok());
    EXPECT_EQ(downloaded.bytes, onHost);
    EXPECT_EQ(cloud.downloadCount(key), 1);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(),
        std::make_pair(std::optional<qint64>(onHost.size()), static_cast<qint64>(onHost.size())));
}

// The disk cache lives in the cache location of the moment: a change of home moves it along (its
// pictures there and nowhere else), and one removed under the cache is laid out again once the
// cache is told to forget its folder.
TEST_F(CachedPictureTest, TheDiskCacheFollowsTheCacheLocation)
{
    const auto fetched = [&] {
        const FetchedImage image = FakeApi::await(NetworkImageFetcher::fetch(url));
        EXPECT_TRUE(image.ok()) << image.error.toStdString();
        return image.bytes;
    };
    const QString firstFolder = NetworkImageFetcher::cacheFolder();
    ASSERT_TRUE(NetworkImageFetcher::storeInCache(url, local));
    {
        QTemporaryDir otherHome;
        const ScopedEnvironment home({ "HOME" }, otherHome.path().toUtf8());
        EXPECT_TRUE(NetworkImageFetcher::cacheFolder().startsWith(otherHome.path()))
            << NetworkImageFetcher::cacheFolder().toStdString();
        EXPECT_EQ(fetched(), onHost); // not in this home's cache: downloaded
        EXPECT_EQ(cloud.downloadCount(key), 1);
        ASSERT_TRUE(NetworkImageFetcher::storeInCache(url, local));
        EXPECT_EQ(fetched(), local);

        // The folder removed under the cache, then made anew at the same place.
        ASSERT_TRUE(QDir(NetworkImageFetcher::cacheFolder()).removeRecursively());
        NetworkImageFetcher::resetCacheFolder();
        EXPECT_TRUE(NetworkImageFetcher::storeInCache(url, onHost));
        EXPECT_FALSE(QDir(NetworkImageFetcher::cacheFolder()).isEmpty());
    }
    // Back home, the other home removed: the first folder's picture shows again.
    EXPECT_EQ(NetworkImageFetcher::cacheFolder(), firstFolder);
    EXPECT_EQ(fetched(), local);
    EXPECT_EQ(cloud.downloadCount(key), 1);
}

TEST(NetworkImageFetcher, ARefusedDownloadCarriesItsHttpStatus)
{
    FakeApi api;
    FakeImageCloud cloud(api.service);
    const FetchedImage missing = FakeApi::await(
        NetworkImageFetcher::fetch(cloud.imageHost() + QStringLiteral("none!webporigin")));
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(missing.httpStatus, 404);
    EXPECT_TRUE(missing.httpMessage.startsWith(QStringLiteral("HTTP 404")))
        << missing.httpMessage.toStdString();

    const FetchedImage limited = FakeApi::await(
        NetworkImageFetcher::fetch(QStringLiteral("http://127.0.0.1:1/a.png"), { .maxBytes = 10 }));
    EXPECT_FALSE(limited.ok());
    EXPECT_EQ(limited.httpStatus, 0);
    EXPECT_TRUE(limited.httpMessage.isEmpty());
}

TEST(NetworkImageFetcher, AThumbnailIsDecodedAtItsSizeFromThePicturesMiddle)
{
    // Three upright stripes, red, blue and green: the middle of a wide picture is all blue.
    const auto stripes = [](QSize size) {
        QImage image(size, QImage::Format_RGB32);
        QPainter p(&image);
        const int third = size.width() / 3;
        p.fillRect(0, 0, third, size.height(), Qt::red);
        p.fillRect(third, 0, size.width() - 2 * third, size.height(), Qt::blue);
        p.fillRect(size.width() - third, 0, third, size.height(), Qt::green);
        return image_files::encode(image, "png");
    };
    const struct
    {
        const char *name;
        QSize picture;
        QSize fill;
        bool decoded;
        bool middleOnly = false;
    } cases[] = {
        { "a wide picture, cut to its middle", QSize(300, 100), QSize(28, 28), true, true },
        { "a tall picture", QSize(90, 270), QSize(56, 56), true },
        { "smaller than the thumbnail", QSize(9, 6), QSize(28, 28), true },
        { "no size asked", QSize(30, 30), QSize(), false },
        { "beyond the dimension limit", QSize(9000, 30), QSize(28, 28), false },
    };
    for (const auto &c : cases) {
        const std::optional<QImage> image
            = NetworkImageFetcher::decodeRasterFilling(stripes(c.picture), c.fill);
        ASSERT_EQ(image.has_value(), c.decoded) << c.name;
        if (!image)
            continue;
        EXPECT_EQ(image->size(), c.fill) << c.name;
        if (c.middleOnly) {
            // Only the middle stripe is left: no red or green at the edges.
            for (const QPoint at :
                { QPoint(1, 1), QPoint(c.fill.width() - 2, c.fill.height() - 2) })
                EXPECT_EQ(QColor(image->pixel(at)), QColor(Qt::blue)) << c.name;
        }
    }
}

TEST(NetworkImageFetcher, PlainHttpPicturesComeOnlyFromTheRunsOwnLoopbackService)
{
    const QUrl service(QStringLiteral("http://127.0.0.1:8080/covers/1.png"));
    EXPECT_FALSE(NetworkImageFetcher::isAllowed(service));
    ASSERT_TRUE(SecureUrl::setLoopbackOrigin(QUrl(QStringLiteral("http://127.0.0.1:8080/"))));
    EXPECT_TRUE(NetworkImageFetcher::isAllowed(service));
    EXPECT_FALSE(
        NetworkImageFetcher::isAllowed(QUrl(QStringLiteral("http://127.0.0.1:9090/a.png"))));
    EXPECT_FALSE(
        NetworkImageFetcher::isAllowed(QUrl(QStringLiteral("http://img.nelvox.example/a.png"))));
    EXPECT_TRUE(
        NetworkImageFetcher::isAllowed(QUrl(QStringLiteral("https://img.nelvox.example/a.png"))));
    ASSERT_TRUE(SecureUrl::setLoopbackOrigin(QUrl()));
    EXPECT_FALSE(NetworkImageFetcher::isAllowed(service));
}

// Test runs keep pictures on this machine: an address off it fails at once, without a lookup,
// while a loopback address is still fetched.
TEST(NetworkImageFetcher, TestRunsFetchNothingOffThisMachine)
{
    const FetchedImage outside = FakeApi::await(
        NetworkImageFetcher::fetch(QStringLiteral("https://res.nelvox.example/cover/1.png")));
    EXPECT_FALSE(outside.ok());
    EXPECT_TRUE(outside.error.startsWith(QStringLiteral("address off this machine")))
        << outside.error.toStdString();

    FakeApi api;
    FakeImageCloud cloud(api.service);
    cloud.putImage(
        QStringLiteral("k1"), image_files::encode(image_files::quarters({ 8, 8 }), "png"));
    const FetchedImage local = FakeApi::await(
        NetworkImageFetcher::fetch(cloud.imageHost() + QStringLiteral("k1!webporigin")));
    EXPECT_TRUE(local.ok()) << local.error.toStdString();
}
