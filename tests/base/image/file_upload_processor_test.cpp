// The upload queue against the fake object store: scheduling, tokens, compression on the way,
// and what success and each kind of failure leave behind.

#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/config/image_host_config.h"
#include "base/config/server_host_config.h"
#include "base/database/user_log_dao.h"
#include "base/eventbus/typed_events.h"
#include "base/image/file_upload_log.h"
#include "base/image/file_upload_processor.h"
#include "base/image/image_texts.h"
#include "base/image/network_image_fetcher.h"
#include "base/kv/kv.h"

#include "support/dao_fixture.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_image_cloud.h"
#include "support/image_files.h"
#include "support/qt_printers.h"
#include "support/recording_handled_errors.h"
#include "support/spin_until.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace {

// Everything the queue reported, as (item, status at that moment).
struct Reports
{
    QObject context;
    QList<std::pair<FileItemPtr, FileItem::Status>> seen;

    Reports()
    {
        imageUploadProcessor().addCallback(&context, [this](const FileItemPtr &item) {
            seen.append({ item, item->status });
        });
    }
    int count(const FileItemPtr &item, FileItem::Status status) const
    {
        int n = 0;
        for (const auto &[reported, s] : seen)
            n += reported == item && s == status ? 1 : 0;
        return n;
    }
};

// The files left in the private upload folder.
QStringList uploadFolderFiles()
{
    QStringList files;
    QDirIterator it(ImageFileProcess::uploadFolder(), QDir::Files);
    while (it.hasNext())
        files << it.next();
    return files;
}

bool allEnded(const QList<FileItemPtr> &items)
{
    for (const FileItemPtr &item : items)
        if (item->status == FileItem::Status::Waiting || item->status == FileItem::Status::Uploading
            || !item->path.isNull())
            return false;
    return true;
}

} // namespace

class UploadQueueTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        ASSERT_TRUE(files.isValid());
        imageUploadProcessor().setDatabase(dbp());
        api.signIn();
    }
    void TearDown() override
    {
        // Work still under way ends before the test does.
        spinUntil([] { return NetworkImageFetcher::pendingFetches() == 0; }, 5000);
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
    }

    FileItemPtr pngItem(const QString &name)
    {
        return FileItem::forFile(image_files::writePng(files.path(), name));
    }
    QList<FileItemPtr> pngItems(int count)
    {
        QList<FileItemPtr> items;
        for (int i = 0; i < count; ++i)
            items << pngItem(QStringLiteral("p%1.png").arg(i));
        return items;
    }
    std::vector<UserLog> userLog() { return UserLogDao(dbp()).listAll(); }
    // Switches the region abroad; the overseas host set reaches the fake service too.
    void abroad()
    {
        ImageHostConfig::updateLocation(true);
        ServerHostConfig::updateSelectHost(api.service.baseUrl().toString());
    }

    FakeApi api;
    FakeImageCloud cloud { api.service };
    RecordingHandledErrors handled;
    QTemporaryDir files;
};

TEST_F(UploadQueueTest, AnEmptyListStartsNothing)
{
    EXPECT_FALSE(imageUploadProcessor().addUploadFiles({}, UserSession::app()));
    spinFor(50);
    EXPECT_EQ(cloud.tokenRequestCount(), 0);
}

TEST_F(UploadQueueTest, SixItemsStartFourAndTheOthersInOrderAsUploadsEnd)
{
    // Long enough that none of the first four ends while the test looks at them.
    cloud.delayUploads(1500);
    const QList<FileItemPtr> items = pngItems(6);
    ASSERT_TRUE(imageUploadProcessor().addUploadFiles(items, UserSession::app()));

    ASSERT_TRUE(spinUntil([&] { return cloud.uploadCount() == 4; }));
    // While four are uploading, no pass starts another one, however often it runs.
    imageUploadProcessor().scheduleTask();
    spinFor(150);
    EXPECT_EQ(cloud.uploadCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(items[i]->status, FileItem::Status::Uploading) << i;
    for (int i = 4; i < 6; ++i) {
        EXPECT_EQ(items[i]->status, FileItem::Status::Waiting) << i;
        EXPECT_TRUE(items[i]->fileKey.isNull()) << i;
    }

    // The fifth starts no later than the sixth (their files are prepared side by side, so they
    // may reach the store in either order).
    int turn = 0;
    int fifthStarted = -1;
    int sixthStarted = -1;
    ASSERT_TRUE(spinUntil([&] {
        ++turn;
        if (fifthStarted < 0 && !items[4]->fileKey.isNull())
            fifthStarted = turn;
        if (sixthStarted < 0 && !items[5]->fileKey.isNull())
            sixthStarted = turn;
        return allEnded(items);
    }));
    ASSERT_EQ(cloud.uploadCount(), 6);
    EXPECT_LE(fifthStarted, sixthStarted);
    for (const FileItemPtr &item : items)
        EXPECT_EQ(item->status, FileItem::Status::Done);
    EXPECT_EQ(cloud.tokenRequestCount(), 1); // one token for all of them
    EXPECT_EQ(imageUploadProcessor().queuedCount(), 0);
}

TEST_F(UploadQueueTest, TheTokenIsReusedForAnHourInEachRegionAndKeptEncrypted)
{
    FakeClock clock;
    FileUploadProcessor &queue = imageUploadProcessor();
    const auto token = [&] { return FakeApi::await(queue.getUploadToken()); };

    EXPECT_EQ(token(), QStringLiteral("token-1"));
    EXPECT_EQ(FileUploadProcessor::tokenKeys(),
        std::make_pair(
            QStringLiteral("qiniu_upload_token_1"), QStringLiteral("qiniu_upload_tokentime_1")));
    EXPECT_EQ(KV::getSysInt(QStringLiteral("qiniu_upload_tokentime_1")), clock.wallMs() / 1000);
    // The write credential is not readable in the settings file.
    QFile settings(api.settings.settingsFile());
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    EXPECT_FALSE(settings.readAll().contains("token-1"));

    clock.advance(3600 * 1000);
    EXPECT_EQ(token(), QStringLiteral("token-1"));
    clock.advance(1000);
    EXPECT_EQ(token(), QStringLiteral("token-2"));
    EXPECT_EQ(cloud.tokenRequestCount(), 2);

    abroad();
    EXPECT_EQ(FileUploadProcessor::tokenKeys().first, QStringLiteral("qiniu_upload_token_1xp"));
    EXPECT_EQ(token(), QStringLiteral("token-3"));
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("common/uploadtoken"))->field("location"),
        QStringLiteral("xp"));
    ImageHostConfig::updateLocation(false);
    EXPECT_EQ(token(), QStringLiteral("token-2"));
    EXPECT_EQ(cloud.tokenRequestCount(), 3);

    // A stamp in the future (the clock was set back) does not keep a token alive.
    clock.setWall(clock.wallMs() - 7200 * 1000);
    EXPECT_EQ(token(), QStringLiteral("token-4"));
}

TEST_F(UploadQueueTest, TokenRequestsAreTriedTwice)
{
    struct Case
    {
        const char *name;
        int refused;
        int empty;
        std::optional<QString> token;
        int requests;
    };
    const Case cases[] = {
        { "first refused, second answers", 1, 0, QStringLiteral("token-1"), 2 },
        { "both refused", 2, 0, std::nullopt, 2 },
        { "an answer without a token counts as none", 0, 2, std::nullopt, 2 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileUploadProcessor::dropStoredTokens();
        api.service.clearRequests();
        cloud.refuseTokens(c.refused);
        cloud.answerEmptyTokens(c.empty);
        EXPECT_EQ(FakeApi::await(imageUploadProcessor().getUploadToken()), c.token);
        EXPECT_EQ(cloud.tokenRequestCount(), c.requests);
        // Only a token is stamped.
        EXPECT_EQ(KV::containsKey(QStringLiteral("qiniu_upload_tokentime_1")), c.token.has_value());
    }
}

TEST_F(UploadQueueTest, WithoutATokenThePassFailsItsItemsWithOneToast)
{
    Reports reports;
    cloud.refuseTokens(2);
    const QList<FileItemPtr> items = pngItems(2);
    imageUploadProcessor().addUploadFiles(items, UserSession::app());
    ASSERT_TRUE(spinUntil([&] { return items[1]->status == FileItem::Status::Failed; }));

    EXPECT_EQ(api.toasts.messages().count(ImageTexts::kUploadTokenError), 1);
    for (const FileItemPtr &item : items) {
        EXPECT_EQ(item->status, FileItem::Status::Failed);
        EXPECT_TRUE(item->fileKey.isNull()); // no key was made, no file prepared
        EXPECT_FALSE(item->path.isNull()); // the picked file still shows
        EXPECT_EQ(reports.count(item, FileItem::Status::Failed), 1);
    }
    EXPECT_EQ(cloud.uploadCount(), 0);
    EXPECT_TRUE(uploadFolderFiles().isEmpty());
    // Failed is final: a later pass does not pick them again.
    imageUploadProcessor().scheduleTask();
    spinFor(100);
    EXPECT_EQ(cloud.tokenRequestCount(), 2);
}

TEST_F(UploadQueueTest, PicturesAreCompressedOnTheWay)
{
    const QByteArray webp = image_files::encode(image_files::quarters(QSize(40, 30)), "webp", 90);
    ASSERT_FALSE(webp.isEmpty());
    const QList<FileItemPtr> items = { pngItem(QStringLiteral("a.png")),
        FileItem::forFile(image_files::write(files.path(), QStringLiteral("b.webp"), webp)) };
    imageUploadProcessor().addUploadFiles(items, UserSession::app());
    ASSERT_TRUE(spinUntil([&] { return allEnded(items); }));

    ASSERT_EQ(cloud.uploadCount(), 2);
    for (const FakeImageCloud::Upload &upload : cloud.uploads()) {
        EXPECT_TRUE(upload.fileName.endsWith(QLatin1String("_nxtmp.jpg")))
            << upload.fileName.toStdString();
        EXPECT_EQ(upload.token, QStringLiteral("token-1"));
    }
    const FakeImageCloud::Upload png
        = cloud.uploads()[0].key == items[0]->fileKey ? cloud.uploads()[0] : cloud.uploads()[1];
    EXPECT_TRUE(image_files::isJpeg(png.bytes));
    EXPECT_EQ(cloud.stored(items[1]->fileKey), webp);
}

TEST_F(UploadQueueTest, ASuccessCachesTheBytesAndCleansUp)
{
    Reports reports;
    const FileItemPtr item = pngItem(QStringLiteral("a.png"));
    const QString picked = item->path;
    imageUploadProcessor().addUploadFiles({ item }, UserSession::app());
    ASSERT_TRUE(spinUntil([&] { return allEnded({ item }); }));

    EXPECT_EQ(item->status, FileItem::Status::Done);
    EXPECT_TRUE(item->path.isNull());
    EXPECT_EQ(item->fileKey.size(), 32);
    EXPECT_DOUBLE_EQ(item->percent, 1.0);
    EXPECT_TRUE(QFile::exists(picked)); // the user's own file is never touched
    EXPECT_TRUE(uploadFolderFiles().isEmpty());
    EXPECT_GE(reports.count(item, FileItem::Status::Uploading), 1); // progress
    EXPECT_EQ(reports.count(item, FileItem::Status::Done), 1);

    // The picture comes from the disk cache under its full address: no download.
    const FetchedImage shown
        = FakeApi::await(NetworkImageFetcher::fetch(item->buildImageUrl(false)));
    ASSERT_TRUE(shown.ok()) << shown.error.toStdString();
    EXPECT_EQ(shown.bytes, *cloud.stored(item->fileKey));
    EXPECT_EQ(cloud.downloadCount(item->fileKey), 0);

    const FileUploadLogPtr log = FileUploadLogManager::getLog(item->fileKey);
    ASSERT_TRUE(log);
    QStringList texts;
    for (const FileUploadLogStep &step : log->steps())
        texts << step.text;
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("预处理图片 source-size: ")))
        << texts.first().toStdString();
    EXPECT_TRUE(texts.last().startsWith(QStringLiteral("上传完成！result=true,耗时=")))
        << texts.last().toStdString();
    EXPECT_FALSE(texts.join('\n').contains(QStringLiteral("token-1"))); // never in a log
    EXPECT_TRUE(userLog().empty());
}

TEST_F(UploadQueueTest, AFailedUploadKeepsItsKeyAndWritesOneUserLogLine)
{
    struct Case
    {
        const char *name;
        std::function<void(FakeImageCloud &)> store;
        QString error;
        bool tokenKept;
    };
    const Case cases[] = {
        { "store refuses the upload",
            [](FakeImageCloud &c) { c.rejectUploads(403, QStringLiteral("no such bucket")); },
            QStringLiteral("上传错误，StorageError:type=response;code=403;message=no such bucket"),
            true },
        { "store refuses the token",
            [](FakeImageCloud &c) { c.rejectUploads(401, QStringLiteral("expired token")); },
            QStringLiteral("上传错误，StorageError:type=response;code=401;message=expired token"),
            false },
        { "connection cut", [](FakeImageCloud &c) { c.cutUploads(); },
            QStringLiteral("上传错误，StorageError:type="), true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        db().exec("DELETE FROM user_log");
        c.store(cloud);
        const FileItemPtr item = pngItem(QStringLiteral("a.png"));
        imageUploadProcessor().addUploadFiles({ item }, UserSession::app());
        ASSERT_TRUE(spinUntil([&] { return allEnded({ item }); }));

        EXPECT_EQ(item->status, FileItem::Status::Failed);
        EXPECT_EQ(item->fileKey.size(), 32);
        EXPECT_TRUE(item->path.isNull());
        EXPECT_TRUE(uploadFolderFiles().isEmpty());
        const std::vector<UserLog> lines = userLog();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines[0].tag, QStringLiteral("ImageUploadError"));
        EXPECT_EQ(lines[0].userid, QStringLiteral("u100"));
        EXPECT_TRUE(lines[0].message.startsWith(QStringLiteral("location=;error=") + c.error))
            << lines[0].message.toStdString();
        EXPECT_FALSE(lines[0].message.contains(QStringLiteral("token-")));
        EXPECT_EQ(KV::containsKey(FileUploadProcessor::tokenKeys().first), c.tokenKept);
        const FileUploadLogPtr log = FileUploadLogManager::getLog(item->fileKey);
        ASSERT_TRUE(log);
        EXPECT_TRUE(log->steps().last().text.startsWith(QStringLiteral("上传完成！result=false")));
        cloud.acceptUploads();
    }
    // After the refused token a new one is asked for.
    const FileItemPtr again = pngItem(QStringLiteral("b.png"));
    imageUploadProcessor().addUploadFiles({ again }, UserSession::app());
    ASSERT_TRUE(spinUntil([&] { return allEnded({ again }); }));
    EXPECT_EQ(again->status, FileItem::Status::Done);
    EXPECT_EQ(cloud.uploads().last().token, QStringLiteral("token-2"));
}

TEST_F(UploadQueueTest, AFileThatCannotBePreparedFailsWithoutKeyAndIsNotRetried)
{
    Reports reports;
    const FileItemPtr gone = pngItem(QStringLiteral("gone.png"));
    ASSERT_TRUE(QFile::remove(gone->path));
    imageUploadProcessor().addUploadFiles({ gone }, UserSession::app());
    ASSERT_TRUE(spinUntil([&] { return gone->status == FileItem::Status::Failed; }));
    spinFor(100);

    EXPECT_TRUE(gone->fileKey.isNull());
    EXPECT_TRUE(gone->path.isNull());
    EXPECT_EQ(reports.count(gone, FileItem::Status::Failed), 1);
    EXPECT_EQ(cloud.uploadCount(), 0);
    EXPECT_EQ(imageUploadProcessor().queuedCount(), 0);
    const std::vector<UserLog> lines = userLog();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].tag, QStringLiteral("ImageUploadError"));
    EXPECT_TRUE(handled.reports().isEmpty()) << handled.reports().join('\n').toStdString();
}

namespace {

// Prepares like the real processor, but only once the test opens the gate.
class GatedProcessor : public AbsFileProcessor
{
public:
    GatedProcessor(std::shared_ptr<bool> open, std::shared_ptr<int> calls)
        : open_(std::move(open))
        , calls_(std::move(calls))
    { }
    QCoro::Task<PreparedFile> preProcessFile(FileItemPtr item) override
    {
        ++*calls_;
        const std::shared_ptr<bool> open = open_;
        while (!*open) {
            QCoro::Task<> pause = QCoro::sleepFor(std::chrono::milliseconds(10));
            co_await std::move(pause);
        }
        ImageFileProcess real;
        QCoro::Task<PreparedFile> prepared = real.preProcessFile(item);
        co_return co_await std::move(prepared);
    }

private:
    std::shared_ptr<bool> open_;
    std::shared_ptr<int> calls_;
};

} // namespace

TEST_F(UploadQueueTest, ASlowPreparationIsNeverStartedTwice)
{
    const auto open = std::make_shared<bool>(false);
    const auto slowCalls = std::make_shared<int>(0);
    const FileItemPtr slow = pngItem(QStringLiteral("slow.png"));
    imageUploadProcessor().setFileProcessorFactory(
        [=](const FileItemPtr &item) -> std::unique_ptr<AbsFileProcessor> {
            if (item == slow)
                return std::make_unique<GatedProcessor>(open, slowCalls);
            return std::make_unique<ImageFileProcess>();
        });
    imageUploadProcessor().addUploadFiles({ slow }, UserSession::app());
    ASSERT_TRUE(spinUntil([&] { return *slowCalls == 1; }));

    // Another upload starts and ends while the slow one still prepares: its end runs a pass.
    const FileItemPtr quick = pngItem(QStringLiteral("quick.png"));
    imageUploadProcessor().addUploadFiles({ quick }, UserSession::app());
    ASSERT_TRUE(spinUntil([&] { return allEnded({ quick }); }));
    EXPECT_EQ(slow->status, FileItem::Status::Waiting);
    EXPECT_TRUE(imageUploadProcessor().isUnderWay(slow));

    *open = true;
    ASSERT_TRUE(spinUntil([&] { return allEnded({ slow }); }));
    EXPECT_EQ(*slowCalls, 1);
    EXPECT_EQ(slow->status, FileItem::Status::Done);
    EXPECT_EQ(cloud.uploadCount(), 2);
}

// A failure is written to the user log of the user who added the picture, whoever is signed in
// when it fails: the upload refused by the store, or a file gone before it was prepared.
TEST_F(UploadQueueTest, AFailureIsLoggedForTheUserWhoAddedThePicture)
{
    const auto open = std::make_shared<bool>(false);
    const auto calls = std::make_shared<int>(0);
    imageUploadProcessor().setFileProcessorFactory(
        [=](const FileItemPtr &) { return std::make_unique<GatedProcessor>(open, calls); });
    for (const bool fileGone : { false, true }) {
        for (const FakeApi::SignInChange &change : FakeApi::signInChanges()) {
            SCOPED_TRACE(std::string(fileGone ? "file gone, " : "upload refused, ") + change.name);
            db().exec("DELETE FROM user_log");
            api.signIn();
            *open = !fileGone;
            cloud.rejectUploads(403, QStringLiteral("no such bucket"));
            cloud.holdUploads(!fileGone);
            const FileItemPtr item = pngItem(QStringLiteral("a.png"));
            imageUploadProcessor().addUploadFiles({ item }, UserSession::app());
            if (fileGone) {
                ASSERT_TRUE(spinUntil([&] { return imageUploadProcessor().isUnderWay(item); }));
                ASSERT_TRUE(QFile::remove(item->path));
            } else {
                ASSERT_TRUE(api.service.waitForHeld(1));
            }

            change.meanwhile(api);
            *open = true;
            api.service.releaseHeld();
            ASSERT_TRUE(spinUntil([&] { return allEnded({ item }); }));

            EXPECT_EQ(item->status, FileItem::Status::Failed);
            const std::vector<UserLog> lines = userLog();
            ASSERT_EQ(lines.size(), 1);
            EXPECT_EQ(lines[0].tag, QStringLiteral("ImageUploadError"));
            EXPECT_EQ(lines[0].userid, QStringLiteral("u100"));
        }
    }
    cloud.holdUploads(false);
}

TEST_F(UploadQueueTest, SigningOutDropsTheStoredTokens)
{
    FileUploadProcessor::install();
    ASSERT_TRUE(FakeApi::await(imageUploadProcessor().getUploadToken()));
    abroad();
    ASSERT_TRUE(FakeApi::await(imageUploadProcessor().getUploadToken()));
    ASSERT_TRUE(KV::containsKey(QStringLiteral("qiniu_upload_token_1xp")));

    AccountManager::accountManager().onLogout();
    for (const char *key : { "qiniu_upload_token_1", "qiniu_upload_tokentime_1",
             "qiniu_upload_token_1xp", "qiniu_upload_tokentime_1xp" })
        EXPECT_FALSE(KV::containsKey(QString::fromLatin1(key))) << key;
}

// A token asked for one user and answered after he signed out (or another user signed in) still
// serves the pass that asked for it, but is not kept for the uploads of whoever comes next.
TEST_F(UploadQueueTest, ATokenAnsweredAfterAChangeOfUserIsNotKept)
{
    const QString tokenKey = FileUploadProcessor::tokenKeys().first;
    for (const FakeApi::SignInChange &change : FakeApi::signInChanges()) {
        SCOPED_TRACE(change.name);
        api.signIn();
        FileUploadProcessor::dropStoredTokens();
        api.service.holdAnswers();
        const FileItemPtr item = pngItem(QStringLiteral("a.png"));
        imageUploadProcessor().addUploadFiles({ item }, UserSession::app());
        ASSERT_TRUE(api.service.waitForHeld(1));

        change.meanwhile(api);
        api.service.holdAnswers(false);
        api.service.releaseHeld();
        ASSERT_TRUE(spinUntil([&] { return allEnded({ item }); }));

        EXPECT_EQ(item->status, FileItem::Status::Done) << "the pass used the token it asked for";
        EXPECT_EQ(KV::containsKey(tokenKey), change.kept);
    }
}

// One device, two users: the pictures user A added never go out with a token asked in B's
// sign-in. Those under way when he leaves end with his own token; the others wait, failing
// nothing, until he signs in again, and then go with a token asked in his sign-in.
TEST_F(UploadQueueTest, AUsersPicturesWaitForHimWhileAnotherIsSignedIn)
{
    FileUploadProcessor::install();
    const auto switchTo = [this](const QString &user, const QString &token) {
        api.signOut();
        AccountEvents::sendChanged(false);
        if (user.isEmpty())
            return;
        api.signIn(user, token);
        AccountEvents::sendChanged(true);
    };
    cloud.holdUploads();
    const QList<FileItemPtr> ofA = pngItems(FileUploadProcessor::kLimit + 1);
    ASSERT_TRUE(imageUploadProcessor().addUploadFiles(ofA, UserSession::app()));
    ASSERT_TRUE(api.service.waitForHeld(FileUploadProcessor::kLimit));
    const FileItemPtr waitingOfA = ofA.last();
    ASSERT_EQ(waitingOfA->status, FileItem::Status::Waiting);

    // A signs out, nobody is signed in for a while, then B signs in and adds a picture.
    switchTo(QString(), QString());
    spinFor(100);
    switchTo(QStringLiteral("u200"), QStringLiteral("token-200"));
    const FileItemPtr ofB = pngItem(QStringLiteral("b.png"));
    ASSERT_TRUE(imageUploadProcessor().addUploadFiles({ ofB }, UserSession::app()));
    // A's four take every place: B's picture starts once they end.
    cloud.holdUploads(false);
    api.service.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return allEnded(ofA.mid(0, FileUploadProcessor::kLimit)); }));
    ASSERT_TRUE(spinUntil([&] { return allEnded({ ofB }); }));
    spinFor(200);

    ASSERT_EQ(cloud.uploadCount(), FileUploadProcessor::kLimit + 1);
    for (int i = 0; i < FileUploadProcessor::kLimit; ++i) {
        EXPECT_EQ(ofA[i]->status, FileItem::Status::Done) << i;
        EXPECT_EQ(cloud.uploads()[i].token, QStringLiteral("token-1")) << i;
    }
    EXPECT_EQ(ofB->status, FileItem::Status::Done);
    EXPECT_EQ(cloud.uploads().last().token, QStringLiteral("token-2"));
    EXPECT_EQ(cloud.uploads().last().key, ofB->fileKey);
    EXPECT_EQ(waitingOfA->status, FileItem::Status::Waiting);
    EXPECT_TRUE(waitingOfA->fileKey.isNull());
    EXPECT_EQ(imageUploadProcessor().queuedCount(), 1);

    // A again: his picture goes, with a token asked in his sign-in.
    switchTo(QStringLiteral("u100"), QStringLiteral("token-100"));
    ASSERT_TRUE(spinUntil([&] { return allEnded({ waitingOfA }); }));
    EXPECT_EQ(waitingOfA->status, FileItem::Status::Done);
    ASSERT_EQ(cloud.uploadCount(), FileUploadProcessor::kLimit + 2);
    EXPECT_EQ(cloud.uploads().last().key, waitingOfA->fileKey);
    EXPECT_EQ(cloud.uploads().last().token, QStringLiteral("token-3"));
    const QList<FakeService::Request> asked
        = api.service.requestsTo(QStringLiteral("common/uploadtoken"));
    ASSERT_EQ(asked.size(), 3);
    const std::pair<const char *, const char *> signIns[]
        = { { "u100", "token-100" }, { "u200", "token-200" }, { "u100", "token-100" } };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(asked[i].field(QStringLiteral("fr")), QString::fromLatin1(signIns[i].first)) << i;
        EXPECT_EQ(asked[i].header("utoken"), QByteArray(signIns[i].second)) << i;
    }
    EXPECT_TRUE(userLog().empty());
}

// A's form closed unsaved when he signed out (a change of user closes every page): the pictures
// it held for him are given back and never sent, not even when he signs in again; those under way
// (a saved record may hold their keys) still end with his token. B's upload is not held up.
TEST_F(UploadQueueTest, HeldPicturesOfAFormClosedUnsavedAreNeverSent)
{
    FileUploadProcessor::install();
    const auto switchTo = [this](const QString &user, const QString &token) {
        api.signOut();
        AccountEvents::sendChanged(false);
        api.signIn(user, token);
        AccountEvents::sendChanged(true);
    };
    cloud.holdUploads();
    const QList<FileItemPtr> ofA = pngItems(FileUploadProcessor::kLimit + 2);
    ASSERT_TRUE(imageUploadProcessor().addUploadFiles(ofA, UserSession::app()));
    ASSERT_TRUE(api.service.waitForHeld(FileUploadProcessor::kLimit));
    const QList<FileItemPtr> heldOfA = ofA.mid(FileUploadProcessor::kLimit);

    switchTo(QStringLiteral("u200"), QStringLiteral("token-200"));
    // The form goes with the change of user; only the held pictures leave the queue.
    EXPECT_EQ(imageUploadProcessor().dropWaiting(ofA), 2);
    EXPECT_EQ(imageUploadProcessor().queuedCount(), FileUploadProcessor::kLimit);
    const FileItemPtr ofB = pngItem(QStringLiteral("b.png"));
    ASSERT_TRUE(imageUploadProcessor().addUploadFiles({ ofB }, UserSession::app()));
    cloud.holdUploads(false);
    api.service.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return allEnded(ofA.mid(0, FileUploadProcessor::kLimit)); }));
    ASSERT_TRUE(spinUntil([&] { return allEnded({ ofB }); }));

    switchTo(QStringLiteral("u100"), QStringLiteral("token-100"));
    spinFor(200);
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());

    ASSERT_EQ(cloud.uploadCount(), FileUploadProcessor::kLimit + 1);
    for (int i = 0; i < FileUploadProcessor::kLimit; ++i) {
        EXPECT_EQ(ofA[i]->status, FileItem::Status::Done) << i;
        EXPECT_EQ(cloud.uploads()[i].token, QStringLiteral("token-1")) << i;
    }
    EXPECT_EQ(cloud.uploads().last().key, ofB->fileKey);
    for (const FileItemPtr &held : heldOfA) {
        EXPECT_TRUE(held->fileKey.isNull());
        EXPECT_TRUE(QFileInfo::exists(held->path)) << "the picked file is the user's own";
    }
    EXPECT_EQ(imageUploadProcessor().queuedCount(), 0);
    EXPECT_TRUE(uploadFolderFiles().isEmpty());
    EXPECT_EQ(cloud.tokenRequestCount(), 2) << "nothing is asked for A's return";
    EXPECT_TRUE(userLog().empty());
}

// A pass waiting for its token when the form's pictures are given back starts none of them, and
// what is under way, done or failed is never taken out.
TEST_F(UploadQueueTest, DroppingLeavesStartedPicturesAlone)
{
    api.service.holdAnswers();
    const QList<FileItemPtr> items = pngItems(2);
    imageUploadProcessor().addUploadFiles(items, UserSession::app());
    ASSERT_TRUE(api.service.waitForHeld(1));
    EXPECT_EQ(imageUploadProcessor().dropWaiting({ items[0] }), 1);
    api.service.holdAnswers(false);
    api.service.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return allEnded({ items[1] }); }));
    EXPECT_EQ(items[1]->status, FileItem::Status::Done);
    EXPECT_EQ(items[0]->status, FileItem::Status::Waiting);
    EXPECT_TRUE(items[0]->fileKey.isNull());
    ASSERT_EQ(cloud.uploadCount(), 1);
    EXPECT_EQ(cloud.uploads().first().key, items[1]->fileKey);

    // Started or ended pictures stay whatever the form says.
    cloud.holdUploads();
    const FileItemPtr started = pngItem(QStringLiteral("s.png"));
    imageUploadProcessor().addUploadFiles({ started }, UserSession::app());
    ASSERT_TRUE(api.service.waitForHeld(1));
    EXPECT_EQ(imageUploadProcessor().dropWaiting({ started, items[1] }), 0);
    EXPECT_EQ(imageUploadProcessor().queuedCount(), 1);
    cloud.holdUploads(false);
    api.service.releaseHeld();
    ASSERT_TRUE(spinUntil([&] { return allEnded({ started }); }));
    EXPECT_EQ(started->status, FileItem::Status::Done);
}

// Another user signed in while the token of a pass was being asked for, and none came: the pictures
// wait for the user who added them, nobody is told and nothing fails.
TEST_F(UploadQueueTest, NoTokenAfterAChangeOfUserFailsNothing)
{
    FileUploadProcessor::install();
    cloud.answerEmptyTokens(2);
    api.service.holdAnswers();
    const FileItemPtr item = pngItem(QStringLiteral("a.png"));
    imageUploadProcessor().addUploadFiles({ item }, UserSession::app());
    ASSERT_TRUE(api.service.waitForHeld(1));
    api.signIn(QStringLiteral("u200"), QStringLiteral("token-200"));
    AccountEvents::sendChanged(true);
    api.service.holdAnswers(false);
    api.service.releaseHeld();
    ASSERT_TRUE(spinUntil([&] {
        return !imageUploadProcessor().isUnderWay(item) && FakeApi::repliesInFlight() == 0;
    }));
    spinFor(200);

    EXPECT_EQ(item->status, FileItem::Status::Waiting);
    EXPECT_TRUE(api.toasts.messages().isEmpty());
    EXPECT_EQ(cloud.uploadCount(), 0);
    EXPECT_EQ(cloud.tokenRequestCount(), 1) << "the second try is not sent in another sign-in";
}

TEST_F(UploadQueueTest, ListenersAreCalledOverASnapshotAndSkippedOnceGone)
{
    auto first = std::make_unique<QObject>();
    auto second = std::make_unique<QObject>();
    int secondCalls = 0;
    FileUploadProcessor &queue = imageUploadProcessor();
    // The first listener closes the second view while it is called.
    queue.addCallback(first.get(), [&](const FileItemPtr &) { second.reset(); });
    queue.addCallback(second.get(), [&](const FileItemPtr &) { ++secondCalls; });
    queue.addCallback(
        first.get(), [&](const FileItemPtr &) { ADD_FAILURE() << "registered twice"; });

    cloud.refuseTokens(2);
    const FileItemPtr item = pngItem(QStringLiteral("a.png"));
    queue.addUploadFiles({ item }, UserSession::app());
    ASSERT_TRUE(spinUntil([&] { return item->status == FileItem::Status::Failed; }));
    EXPECT_EQ(secondCalls, 0);
    EXPECT_FALSE(second);
}
