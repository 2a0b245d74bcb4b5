// The road of a book cover of the user's own after cropping, against the fake object store: the
// token kind, the key, the cover address, the image cache and the cropped file.

#include "base/image/book_cover_upload.h"

#include "base/book/user_session.h"

#include "base/image/network_image_fetcher.h"
#include "support/fake_api.h"
#include "support/fake_image_cloud.h"
#include "support/image_files.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace book_cover_upload_test {
namespace {

TEST(BookCoverUpload, AnUploadedCoverIsCachedUnderItsAddressAndTheCropIsDeleted)
{
    FakeApi api;
    api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    FakeImageCloud cloud(api.service);
    QTemporaryDir dir;
    const QByteArray bytes = image_files::encode(image_files::quarters(QSize(108, 44)), "jpg");
    const QString path = image_files::write(dir.path(), QStringLiteral("crop.jpg"), bytes);

    const std::optional<QString> address
        = FakeApi::await(BookCoverUpload::upload(UserSession::app(), path));
    ASSERT_TRUE(address.has_value());
    ASSERT_EQ(cloud.uploadCount(), 1);
    const QString key = cloud.uploads().first().key;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(key).hasMatch());
    EXPECT_EQ(*address, cloud.imageHost() + key + "!headimages");
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("common/uploadtoken"))->field("dt"), "2");
    EXPECT_FALSE(QFile::exists(path));
    const FetchedImage cached = FakeApi::await(NetworkImageFetcher::fetch(*address));
    ASSERT_TRUE(cached.ok()) << cached.error.toStdString();
    EXPECT_EQ(cached.bytes, bytes);

    // A refused upload gives no cover and leaves no cropped file behind.
    const QString second = image_files::write(dir.path(), QStringLiteral("crop2.jpg"), bytes);
    cloud.rejectUploads(401, QStringLiteral("expired token"));
    EXPECT_FALSE(FakeApi::await(BookCoverUpload::upload(UserSession::app(), second)).has_value());
    EXPECT_FALSE(QFile::exists(second));
    cloud.refuseTokens(1);
    const QString third = image_files::write(dir.path(), QStringLiteral("crop3.jpg"), bytes);
    EXPECT_FALSE(FakeApi::await(BookCoverUpload::upload(UserSession::app(), third)).has_value());
    EXPECT_EQ(cloud.uploadCount(), 2) << "no upload without a token";
}

} // namespace
} // namespace book_cover_upload_test
