// Preparing, decoding, cropping and saving pictures: the pure steps that run on worker threads.

#include "base/config/image_host_config.h"
#include "base/image/file_item.h"
#include "base/image/image_crop.h"
#include "base/image/image_decoder.h"
#include "base/image/image_file_process.h"
#include "base/image/image_save.h"

#include "support/image_files.h"
#include "support/qt_printers.h"
#include "support/temp_settings.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

// Auto-transform is on, so the size and pixels returned are those a viewer would show, with an
// EXIF turn already applied. A failed read gives a null image, whose size of 0x0 then fails the
// caller's size check.
QImage decoded(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    return reader.read();
}

// A JPEG whose EXIF orientation says "turn 90° clockwise to show".
QByteArray rotatedJpeg(QSize stored)
{
    // The transformation goes into the file as metadata and the pixels stay as stored: an 80x60
    // picture remains 80x60 in the data but shows as 60x80.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    writer.write(image_files::quarters(stored));
    return buffer.data();
}

} // namespace

TEST(ImageCompressor, ReencodesWhatItCanDecodeAndPassesTheRest)
{
    const QImage picture = image_files::quarters(QSize(80, 60));
    const QByteArray png = image_files::encode(picture, "png");
    const QByteArray webp = image_files::encode(picture, "webp", 90);
    const QByteArray gif = image_files::tinyGif();
    const QByteArray heic
        = QByteArray::fromHex("0000001c667479706865696300000000") + "not decodable";

    // A PNG must change format and keep its dimensions. The three formats after it are compared
    // byte for byte, so even a lossless rewrite of them would fail.
    EXPECT_TRUE(image_files::isJpeg(ImageCompressor::compress(png)));
    EXPECT_EQ(decoded(ImageCompressor::compress(png)).size(), QSize(80, 60));
    EXPECT_EQ(ImageCompressor::compress(webp), webp);
    EXPECT_EQ(ImageCompressor::compress(gif), gif);
    EXPECT_EQ(ImageCompressor::compress(heic), heic);

    // Transparency is laid on white; EXIF rotation is applied to the pixels.
    const QImage flat = decoded(ImageCompressor::compress(
        image_files::encode(image_files::quarters(QSize(80, 60), true), "png")));
    // JPEG has no alpha channel, so see-through pixels need a background colour before encoding.
    // The limit of 240 rather than 255 leaves room for compression loss.
    EXPECT_GT(qGray(flat.pixel(5, 5)), 240);
    const QImage upright = decoded(ImageCompressor::compress(rotatedJpeg(QSize(80, 60))));
    EXPECT_EQ(upright.size(), QSize(60, 80));
}

TEST(ImageCompressor, PreparesIntoAPrivateFolderUnderANewName)
{
    QTemporaryDir dir;
    const QString source = image_files::writePng(dir.path(), QStringLiteral("a.png"));
    const QString folder = ImageFileProcess::uploadFolder();
    ASSERT_FALSE(folder.isEmpty());
    // Masking with the group and other bits and comparing with an empty set proves that none of
    // the six is granted; the owner's bits are left out of the check.
    EXPECT_EQ(QFileInfo(folder).permissions()
            & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther
                | QFile::ExeGroup | QFile::ExeOther),
        QFile::Permissions());

    // The same source is prepared twice into one folder: the names must differ, or the second
    // upload would overwrite the file of the first.
    const PreparedFile first = ImageCompressor::prepare(source, folder);
    const PreparedFile second = ImageCompressor::prepare(source, folder);
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_NE(first.path, second.path);
    EXPECT_TRUE(first.path.endsWith(QLatin1String("_nxtmp.jpg")));
    EXPECT_EQ(QFileInfo(first.path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_EQ(QFileInfo(first.path).size(), first.size);

    const PreparedFile missing
        = ImageCompressor::prepare(dir.filePath(QStringLiteral("no.png")), folder);
    // A source that cannot be read yields an error and an empty path, so a caller has no half-made
    // file to pick up.
    EXPECT_FALSE(missing.ok());
    EXPECT_TRUE(missing.path.isEmpty());
    // The upload folder is not inside the temporary directory, so its cleanup does not reach these
    // two files and they are removed by hand.
    QFile::remove(first.path);
    QFile::remove(second.path);
}

TEST(UploadRunFolder, IsPrivateLockedWhileItLivesAndGoesWithItsLock)
{
    QTemporaryDir root;
    // Declared outside the block so that the folder's name is still known after the block's end
    // has destroyed the object.
    QString path;
    {
        const UploadRunFolder folder(root.path());
        path = folder.path();
        ASSERT_FALSE(path.isEmpty());
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith(UploadRunFolder::kPrefix));
        EXPECT_EQ(QFileInfo(path).permissions()
                & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther
                    | QFile::ExeGroup | QFile::ExeOther),
            QFile::Permissions());
        // The lock file lies beside the folder, under the folder's name plus ".lock", not inside
        // it.
        EXPECT_TRUE(QFileInfo::exists(path + QStringLiteral(".lock")));
        const PreparedFile prepared = ImageCompressor::prepare(
            image_files::writePng(root.path(), QStringLiteral("a.png")), path);
        ASSERT_TRUE(prepared.ok()) << prepared.error.toStdString();

        // A sweep (another start) leaves a living run's folder and files alone.
        EXPECT_EQ(UploadRunFolder::removeLeftovers(root.path()), 0);
        EXPECT_TRUE(QFileInfo::exists(prepared.path));
        // The second run folder is a temporary that dies at the end of this statement. It shows
        // that two runs under one root get separate folders, and the listing at the end also
        // covers its removal.
        EXPECT_NE(UploadRunFolder(root.path()).path(), path);
    }
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_FALSE(QFileInfo::exists(path + QStringLiteral(".lock")));
    // Hidden and System widen the listing to dot files and broken links, so no leftover with the
    // prefix can go unnoticed.
    EXPECT_TRUE(QDir(root.path())
                    .entryList({ UploadRunFolder::kPrefix + QLatin1Char('*') },
                        QDir::AllEntries | QDir::Hidden | QDir::System)
                    .isEmpty());
}

TEST(UploadRunFolder, SweepRemovesOnlyTheFoldersOfRunsThatEnded)
{
    QTemporaryDir root;
    QTemporaryDir outside;
    const QDir dir(root.path());
    const auto makeFolder = [&dir](const QString &name, bool withLock, int ageSec) {
        const QString folder = dir.filePath(name);
        // The checks in this lambda are EXPECT, not ASSERT: a failing ASSERT returns without a
        // value, which does not compile in a function that returns a string.
        EXPECT_TRUE(QDir().mkpath(folder));
        QFile file(QDir(folder).filePath(QStringLiteral("1_nxtmp.jpg")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        if (withLock) {
            // The lock file of a run that was killed: no process holds it.
            QFile lock(folder + QStringLiteral(".lock"));
            EXPECT_TRUE(lock.open(QIODevice::WriteOnly));
        }
        // The age is set last because creating a file in the folder renews the folder's
        // modification time and would undo it.
        std::filesystem::last_write_time(folder.toStdString(),
            std::filesystem::file_time_type::clock::now() - std::chrono::seconds(ageSec));
        return folder;
    };
    // With a lock file that nobody holds, age does not matter: this folder is brand new and still
    // has to go.
    const QString killed = makeFolder(QStringLiteral("nelvox-upload-killed"), true, 0);
    // Without a lock file, age decides: a folder untouched for 7200 seconds is removed, while the
    // next one, at 60 seconds, might still be in use and stays.
    const QString oldVersion = makeFolder(QStringLiteral("nelvox-upload-oldrun"), false, 7200);
    const QString oldVersionRecent = makeFolder(QStringLiteral("nelvox-upload-oldnow"), false, 60);
    // Old and with an unheld lock, so only its different prefix keeps it from being swept.
    const QString other = makeFolder(QStringLiteral("other-upload-killed"), true, 7200);
    // This object must outlive the sweep below, since its held lock is what protects the folder
    // and the file put in it.
    const UploadRunFolder living(root.path());
    QFile kept(QDir(living.path()).filePath(QStringLiteral("2_nxtmp.jpg")));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    // A link under a run folder's name leads somewhere else: nothing there is touched.
    QFile target(outside.filePath(QStringLiteral("keep.jpg")));
    ASSERT_TRUE(target.open(QIODevice::WriteOnly));
    target.close();
    ASSERT_TRUE(QFile::link(outside.path(), dir.filePath(QStringLiteral("nelvox-upload-link"))));

    // The two are the killed run and the old folder without a lock; a lock file removed along with
    // its folder is not counted separately.
    EXPECT_EQ(UploadRunFolder::removeLeftovers(root.path()), 2);

    EXPECT_FALSE(QFileInfo::exists(killed));
    EXPECT_FALSE(QFileInfo::exists(killed + QStringLiteral(".lock")));
    EXPECT_FALSE(QFileInfo::exists(oldVersion));
    EXPECT_TRUE(QFileInfo::exists(oldVersionRecent));
    EXPECT_TRUE(QFileInfo::exists(other));
    EXPECT_TRUE(QFileInfo::exists(kept.fileName()));
    EXPECT_TRUE(QFileInfo::exists(target.fileName()));
    // exists() follows links, so isSymLink() is needed to show that the link itself is still
    // there.
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("nelvox-upload-link"))).isSymLink());
}

TEST(ImageDecoder, ReducesToTheBoxWithoutEverEnlarging)
{
    using Fit = ImageDecoder::Fit;
    struct Case
    {
        QSize size;
        QSize box;
        Fit fit;
        QSize expected;
    };
    // Cover takes the larger ratio and Contain the smaller: for 4000x3000 in 240x240 these are
    // 0.08, giving 320x240, and 0.06, giving 240x180. A ratio above 1 leaves 100x50 as it is. An
    // empty box still caps the long side at 4096, so 3000 becomes 3000 * 4096 / 9000, about 1365.
    const Case cases[] = {
        { { 4000, 3000 }, { 240, 240 }, Fit::Cover, { 320, 240 } },
        { { 4000, 3000 }, { 240, 240 }, Fit::Contain, { 240, 180 } },
        { { 100, 50 }, { 240, 240 }, Fit::Cover, { 100, 50 } },
        { { 9000, 3000 }, { 0, 0 }, Fit::Contain, { 4096, 1365 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(ImageDecoder::targetSize(c.size, c.box, c.fit), c.expected);

    // The turned picture is measured as it is shown.
    const QImage shown = ImageDecoder::decodeBytes(
        rotatedJpeg(QSize(400, 200)), QSize(100, 100), ImageDecoder::Fit::Contain);
    // Stored as 400x200, the picture shows as 200x400, and fitting that in 100x100 scales by 0.25.
    // Measuring before the turn would give 100x50.
    EXPECT_EQ(shown.size(), QSize(50, 100));
}

TEST(ImageCrop, SamplesToTheTargetOverTheScaleThenCutsTheArea)
{
    // Each side is the target divided by the scale: 720 / 0.5 = 1440, and below 435 / 0.8 =
    // 543.75, which becomes 544. A scale of zero cannot be divided by and gives an invalid size.
    EXPECT_EQ(ImageCrop::sampleLimit(720, 720, 0.5), QSize(1440, 1440));
    EXPECT_EQ(ImageCrop::sampleLimit(1080, 435, 0.8), QSize(1350, 544));
    EXPECT_EQ(ImageCrop::sampleLimit(720, 720, 0.0), QSize());

    QTemporaryDir dir;
    const QString source
        = image_files::writePng(dir.path(), QStringLiteral("big.png"), QSize(3000, 2000));
    const ImageCrop::Result sample
        = ImageCrop::sample(source, ImageCrop::sampleLimit(720, 720, 0.5), dir.path());
    ASSERT_TRUE(sample.ok()) << sample.error.toStdString();
    // 3000x2000 within 1440x1440 is scaled by 0.48 to 1440x960. The size is then read back from
    // the file, so the reported and the written size must agree.
    EXPECT_EQ(sample.size, QSize(1440, 960));
    EXPECT_EQ(QImageReader(sample.path).size(), QSize(1440, 960));

    // The right half, top half: the blue quarter.
    const ImageCrop::Result cut
        = ImageCrop::crop(sample.path, QRectF(0.5, 0, 0.5, 0.5), dir.path());
    ASSERT_TRUE(cut.ok()) << cut.error.toStdString();
    // The rectangle is in fractions of the picture, so half of 1440x960 each way is 720x480.
    EXPECT_EQ(cut.size, QSize(720, 480));
    const QImage blue(cut.path);
    // The centre of the cut is far from the borders between the quarters, where scaling mixes
    // colours; limits instead of exact values allow for small shifts.
    EXPECT_GT(qBlue(blue.pixel(360, 240)), 200);
    EXPECT_LT(qRed(blue.pixel(360, 240)), 80);

    // A left edge at 1.5 lies beyond the right side of the picture, which leaves no area to cut.
    EXPECT_FALSE(ImageCrop::crop(sample.path, QRectF(1.5, 0, 0.5, 0.5), dir.path()).ok());
    EXPECT_FALSE(
        ImageCrop::sample(dir.filePath(QStringLiteral("no.png")), QSize(10, 10), dir.path()).ok());
}

// Pictures are saved in the Pictures folder, made when it is missing; where it cannot be made
// (a file of that name), in the home folder.
TEST(ImageSave, SavesInThePicturesFolderOrElseAtHome)
{
    const QString pictures = QDir::home().filePath(QStringLiteral("Pictures"));
    // This must stop the test when the folder already exists, because the folder is deleted with
    // all its contents further down.
    ASSERT_FALSE(QFileInfo::exists(pictures));
    EXPECT_EQ(ImageSave::saveFolder(), pictures);
    EXPECT_TRUE(QFileInfo(pictures).isDir());
    EXPECT_EQ(ImageSave::saveFolder(), pictures) << "an existing folder is kept";

    ASSERT_TRUE(QDir(pictures).removeRecursively());
    QFile blocker(pictures);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    EXPECT_EQ(ImageSave::saveFolder(), QDir::homePath());
    // Removing the blocking file restores the home folder, so the check at the start holds on the
    // next run too.
    EXPECT_TRUE(QFile::remove(pictures));
}

TEST(ImageSave, SuggestsTheDateAndSecondsAndWritesWholeFilesOnly)
{
    // 5 March 2024, 12:00 in Shanghai.
    const qint64 ms = QDateTime(QDate(2024, 3, 5), QTime(12, 0), QTimeZone("Asia/Shanghai"))
                          .toMSecsSinceEpoch();
    // The number is whole seconds since the epoch, here 1709611200. That moment is 04:00 UTC, so
    // the date is 5 March there as well as in Shanghai.
    EXPECT_EQ(
        ImageSave::suggestedName(ms), QStringLiteral("Nelvox_2024-03-05-%1.jpg").arg(ms / 1000));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("saved.jpg"));
    EXPECT_TRUE(ImageSave::writeFile(path, "bytes"));
    QFile saved(path);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), QByteArray("bytes"));

    // Places that cannot take the file: nothing counts as saved.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.jpg")));
    // Three ways to fail: the name is taken by a folder, the parent is a regular file, and the
    // path is empty.
    EXPECT_FALSE(ImageSave::writeFile(dir.filePath(QStringLiteral("folder.jpg")), "x"));
    EXPECT_FALSE(ImageSave::writeFile(path + QStringLiteral("/inside.jpg"), "x"));
    EXPECT_FALSE(ImageSave::writeFile(QString(), "x"));
    // The earlier readAll() left the position at the end, so without going back this read would
    // return nothing.
    saved.seek(0);
    EXPECT_EQ(saved.readAll(), QByteArray("bytes"));
}

TEST(FileItem, AddressesAndTextForm)
{
    TempSettings settings;
    FileItem item;
    // With neither key nor address there is nothing to link to: the built address is a null
    // string, and unset strings print as "null" in the text form.
    EXPECT_FALSE(item.isUrl());
    EXPECT_TRUE(item.buildImageUrl().isNull());
    EXPECT_EQ(item.toString(),
        QStringLiteral("file-item-info:type=1; status=1; percent=0; fileKey=null; path=null"));
    item.fileKey = QStringLiteral("abc");
    // A key alone is enough to count as an address. Host, key and a suffix are joined as they are,
    // and the flag switches the suffix to the small size.
    EXPECT_TRUE(item.isUrl());
    EXPECT_EQ(
        item.buildImageUrl(), ImageHostConfig::imageHost() + QStringLiteral("abc!webporigin"));
    EXPECT_EQ(item.buildImageUrl(true),
        ImageHostConfig::imageHost() + QStringLiteral("abc!webpsmall240"));
    // A full address wins over the key, which is still set, and comes back without a suffix even
    // when the small size is asked for.
    item.url = QStringLiteral("https://x.example/a.jpg");
    EXPECT_EQ(item.buildImageUrl(true), QStringLiteral("https://x.example/a.jpg"));
}
