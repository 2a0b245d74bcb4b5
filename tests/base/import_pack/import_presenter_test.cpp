// The import page's rules against a real database, the fake service's import area and its
// object store: what each choice clears, what the submit sends, and how an attempt ends.

#include "base/import_pack/import_presenter.h"
#include "base/intl/s.h"

#include "base/book/user_session.h"
#include "base/config/image_host_config.h"
#include "base/database/asset_dao.h"
#include "base/database/book_dao.h"
#include "base/image/object_store_client.h"
#include "base/network/api/common_api.h"
#include "support/dao_fixture.h"
#include "support/fake_api.h"
#include "support/fake_image_cloud.h"
#include "support/fake_import_service.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace import_presenter_test {
namespace {

// Two data rows under a header: one with a time and a negative amount, one with a bare date and a
// positive amount. The submit test expects a preview count of 2 and finds these exact bytes in the
// object store, so a change of rows changes those expectations too.
const QByteArray kCsv = "date,amount,remark\n2026-03-01 12:30,-25.5,Lunch\n2026-03-02,3000,Pay\n";

ImportPlatform platform(qint64 id)
{
    ImportPlatform p;
    p.id = id;
    p.name = QStringLiteral("Source %1").arg(id);
    return p;
}

// The object store's client, as the page gives it.
QCoro::Task<std::optional<QString>> upload(
    QString token, QString key, QString path, std::function<void(double)> onProgress)
{
    // The client and the by-value parameters live in the coroutine's frame, so they stay valid
    // while the put is suspended. Reference parameters could dangle by the time it resumes.
    const ObjectStoreClient client { QUrl(ImageHostConfig::uploadHost()) };
    ObjectStoreClient::StatusListener onStatus = [](const QString &) {};
    const StorePutResult put
        = co_await client.put(token, key, path, std::move(onProgress), std::move(onStatus));
    // A refused put becomes an empty result. A stored one returns the key it was given, and the
    // submit test finds the file's bytes under the key sent as "v".
    if (!put.ok)
        co_return std::nullopt;
    co_return key;
}

// Signs in "u1", writes bills.csv and records what the presenter reports in previews_ and
// repeats_. Both collect over the whole test, including over several calls of make().
class ImportPresenterTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        api_.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        file_ = dir_.filePath(QStringLiteral("bills.csv"));
        // The local QFile flushes and closes when SetUp returns, so the whole file is on disk
        // before a test picks it.
        QFile out(file_);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(kCsv);
    }
    void TearDown() override
    {
        // Requests still running end here, while the fixture's members exist and the user is
        // signed in.
        FakeApi::waitForRequestsToEnd();
        api_.signOut();
    }
    ImportPresenter &make(bool assetOn = true)
    {
        // emplace destroys the previous presenter first, so a reference from an earlier make() is
        // dead after the next call. Tests that loop take a new reference in every turn.
        presenter_.emplace(UserSession::app(), assetOn, upload, dbp());
        presenter_->onPreview = [this](const ImportPack &pack) { previews_.append(pack); };
        presenter_->onRepeat = [this] { ++repeats_; };
        return *presenter_;
    }
    bool waitIdle()
    {
        // Runs the event loop until the attempt ends and gives false after 15 seconds, which is
        // why callers assert the result.
        return QTest::qWaitFor([this] { return !presenter_->busy(); }, 15000);
    }
    Asset asset(qint64 id, int stype)
    {
        Asset a(QStringLiteral("u1"));
        a.assetId = id;
        a.name = QStringLiteral("Account %1").arg(id);
        a.stype = stype;
        // Stored as well as returned, because bindableAssets() lists accounts from the database. A
        // second call with the same id replaces the row.
        AssetDao(dbp()).insertOrReplace(a);
        return a;
    }

    QTemporaryDir dir_;
    QString file_;
    FakeApi api_;
    FakeImageCloud cloud_ { api_.service };
    // The import area reads a submitted key's bytes out of cloud_. Members are built in
    // declaration order, so api_ must come before cloud_, and cloud_ before imports_.
    FakeImportService imports_ { api_.service,
        [this](const QString &key) { return cloud_.stored(key); } };
    // Optional, so that a test can reset it to stand for the page being closed.
    std::optional<ImportPresenter> presenter_;
    QList<ImportPack> previews_;
    int repeats_ = 0;
};

} // namespace

TEST_F(ImportPresenterTest, ChoicesClearWhatDependsOnThem)
{
    ImportPresenter &p = make();
    // The first argument is the picked files, the second an error text. Both empty means that the
    // dialog was cancelled.
    p.onFilePicked({ file_ }, {});
    p.chooseSource(platform(66));
    p.chooseAsset(asset(5, 13));
    ASSERT_TRUE(p.asset());
    // The same source again clears the linked account.
    p.chooseSource(platform(66));
    EXPECT_FALSE(p.asset());
    // A new file clears the source; a cancelled dialog changes nothing; a failed one toasts.
    p.onFilePicked({ QStringLiteral("/tmp/other.csv") }, {});
    EXPECT_EQ(p.file(), QStringLiteral("/tmp/other.csv"));
    EXPECT_FALSE(p.source());
    p.chooseSource(platform(1));
    p.onFilePicked({}, {});
    EXPECT_TRUE(p.source());
    p.onFilePicked({}, QStringLiteral("no portal"));
    EXPECT_TRUE(p.source());
    // The whole list is compared, so this also shows that the cancelled dialog and the earlier
    // choices toasted nothing.
    EXPECT_EQ(api_.toasts.messages(), QStringList { S::current().import_file_pick_failed() });
}

TEST_F(ImportPresenterTest, OnlyTwoSourcesLinkAnAccountOfTheirSubType)
{
    // Accounts 5 and 7 share sub type 13, which source 66 links; account 6 has 14, which source
    // 102 links.
    asset(5, 13);
    asset(6, 14);
    asset(7, 13);
    struct Case
    {
        qint64 source;
        bool assetOn;
        QList<qint64> listed; // empty: no account row
    };
    // The last three cases have no account row: with assets switched off neither linking source
    // offers one, and source 1 offers none even with assets on.
    for (const Case &c : { Case { 66, true, { 5, 7 } }, Case { 102, true, { 6 } },
             Case { 66, false, {} }, Case { 102, false, {} }, Case { 1, true, {} } }) {
        SCOPED_TRACE(c.source);
        ImportPresenter &p = make(c.assetOn);
        p.onFilePicked({ file_ }, {});
        EXPECT_FALSE(p.enableAssetEntry());
        p.chooseSource(platform(c.source));
        EXPECT_EQ(p.enableAssetEntry(), !c.listed.isEmpty());
        QList<qint64> ids;
        for (const Asset &a : p.bindableAssets())
            ids.append(a.assetId);
        // The order of the list is not under test, so the ids are sorted to match the ascending
        // lists in the table.
        std::sort(ids.begin(), ids.end());
        EXPECT_EQ(ids, c.listed);
    }
}

TEST_F(ImportPresenterTest, SubmitSendsTheChoicesAndOpensThePreview)
{
    Book book(40, QStringLiteral("u1"), QStringLiteral("Trip"));
    BookDao(dbp()).insertOrReplace(book);
    struct Case
    {
        bool withBook;
        qint64 assetId; // 0: none linked
        QString bookSent;
        QString assetSent; // empty: not sent
    };
    // Without a book "-1" is sent and no account field. Account 9 goes out as "9". Account -3 can
    // be chosen and stays chosen, but its negative id is left out of the request.
    for (const Case &c :
        { Case { false, 0, "-1", "" }, Case { true, 9, "40", "9" }, Case { true, -3, "40", "" } }) {
        SCOPED_TRACE(c.bookSent.toStdString() + "/" + std::to_string(c.assetId));
        previews_.clear();
        ImportPresenter &p = make();
        p.loadBookCount();
        EXPECT_EQ(p.bookCount(), 1);
        if (c.withBook)
            p.chooseBook(book);
        p.onFilePicked({ file_ }, {});
        p.chooseSource(platform(66));
        if (c.assetId != 0)
            p.chooseAsset(asset(c.assetId, 13));
        ASSERT_TRUE(p.startImport());
        ASSERT_TRUE(waitIdle());
        const auto token = api_.service.lastRequest(QStringLiteral("common/uploadtoken"));
        ASSERT_TRUE(token);
        const auto sent = api_.service.lastRequest(QStringLiteral("import/submitfile"));
        ASSERT_TRUE(sent);
        EXPECT_EQ(sent->field("uid"), "u1");
        EXPECT_EQ(sent->field("bookid"), c.bookSent);
        EXPECT_EQ(sent->field("pt"), "66");
        EXPECT_EQ(sent->field("filename"), "bills.csv");
        // The key is a fixed folder and 32 lowercase hex digits without an extension; the file's
        // own name travels in "filename".
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^importfile/[0-9a-f]{32}$"))
                        .match(sent->field("v"))
                        .hasMatch())
            << sent->field("v").toStdString();
        EXPECT_EQ(cloud_.stored(sent->field("v")), kCsv);
        // Searches for the field's name, so an "assetid" sent with an empty value would count as
        // sent and fail the cases that expect none.
        bool hasAsset = false;
        for (const auto &[name, value] : sent->fields)
            hasAsset = hasAsset || name == QStringLiteral("assetid");
        EXPECT_EQ(hasAsset, !c.assetSent.isEmpty());
        if (hasAsset) {
            EXPECT_EQ(sent->field("assetid"), c.assetSent);
        }
        ASSERT_EQ(previews_.size(), 1);
        EXPECT_EQ(previews_.first().count, 2);
        EXPECT_EQ(previews_.first().billlist.size(), 2);
        // The file and the source are cleared; the book and the account stay.
        EXPECT_TRUE(p.file().isEmpty());
        EXPECT_FALSE(p.source());
        EXPECT_EQ(p.book().has_value(), c.withBook);
        EXPECT_EQ(p.asset().has_value(), c.assetId != 0);
        // The next round submits the same bytes again: forget them.
        FakeImportService::Json state = imports_.state();
        state["packs"] = FakeImportService::Json::array();
        ASSERT_TRUE(imports_.restore(state));
    }
}

TEST_F(ImportPresenterTest, ARepeatedFileShowsTheTipsAndNoToast)
{
    ImportPresenter &p = make();
    // The first round gives the preview, the second submits the same bytes and is answered as a
    // repeat. The file must be picked again because the end of a round clears it.
    for (int round = 0; round < 2; ++round) {
        p.onFilePicked({ file_ }, {});
        p.chooseSource(platform(1));
        ASSERT_TRUE(p.startImport());
        ASSERT_TRUE(waitIdle());
    }
    EXPECT_EQ(previews_.size(), 1);
    EXPECT_EQ(repeats_, 1);
    EXPECT_TRUE(p.file().isEmpty());
    EXPECT_FALSE(p.busy());
    for (const QString &message : api_.toasts.messages())
        EXPECT_EQ(message, S::current().import_upload_processing()) << message.toStdString();
}

TEST_F(ImportPresenterTest, FailuresEndTheAttemptAndKeepTheChoices)
{
    struct Case
    {
        const char *name;
        std::function<void()> arrange;
        QString lastToast;
    };
    const QString failed = QStringLiteral("Upload failed, please exit the page and try again");
    // The cases share one fixture and their order matters. The two token cases are set up for one
    // request, but refused uploads last until acceptUploads(), and the handler set for the submit
    // stays in place, so that case comes last.
    const Case cases[] = {
        { "token refused", [this] { cloud_.refuseTokens(1); }, failed },
        { "no token", [this] { cloud_.answerEmptyTokens(1); }, failed },
        { "upload refused", [this] { cloud_.rejectUploads(403, QStringLiteral("denied")); },
            failed },
        { "submit refused",
            [this] {
                cloud_.acceptUploads();
                api_.service.on(
                    QStringLiteral("import/submitfile"), [](const FakeService::Request &) {
                        // Here the server's own message is shown, while the failures before the
                        // submit share one general text.
                        return FakeService::Reply::error(500, QStringLiteral("Cannot read it"));
                    });
            },
            QStringLiteral("Cannot read it") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        api_.toasts.clear();
        c.arrange();
        ImportPresenter &p = make();
        p.onFilePicked({ file_ }, {});
        p.chooseSource(platform(1));
        ASSERT_TRUE(p.startImport());
        EXPECT_TRUE(p.busy());
        ASSERT_TRUE(waitIdle());
        EXPECT_EQ(p.file(), file_);
        EXPECT_TRUE(p.source());
        ASSERT_FALSE(api_.toasts.messages().isEmpty());
        // Compares just the last message, as an attempt may toast its progress before it fails.
        EXPECT_EQ(api_.toasts.messages().last(), c.lastToast);
    }
    EXPECT_TRUE(previews_.isEmpty());
}

TEST_F(ImportPresenterTest, NoSourceIsRefusedAndADoublePressStartsOneAttempt)
{
    ImportPresenter &p = make();
    p.onFilePicked({ file_ }, {});
    EXPECT_FALSE(p.startImport());
    EXPECT_FALSE(p.busy());
    EXPECT_EQ(api_.toasts.messages(), QStringList { S::current().import_source_empty() });
    p.chooseSource(platform(1));
    EXPECT_TRUE(p.startImport());
    // The second press comes while the first attempt is busy. It returns false, and the counts
    // below show one token request and one upload.
    EXPECT_FALSE(p.startImport());
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(api_.service.requestCount(QStringLiteral("common/uploadtoken")), 1);
    EXPECT_EQ(cloud_.uploadCount(), 1);
    EXPECT_EQ(previews_.size(), 1);
}

TEST_F(ImportPresenterTest, AnAnswerAfterThePageHasGoneIsDropped)
{
    // The delay of 300 ms keeps the upload running while the presenter is destroyed.
    cloud_.delayUploads(300);
    ImportPresenter &p = make();
    p.onFilePicked({ file_ }, {});
    p.chooseSource(platform(1));
    ASSERT_TRUE(p.startImport());
    presenter_.reset();
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    // 500 ms outlasts the upload's delay, so the steps after it get their chance to start; the
    // second wait then covers the requests they send.
    QTest::qWait(500);
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    EXPECT_TRUE(previews_.isEmpty());
    // The pack stays on the server.
    EXPECT_EQ(imports_.packs().size(), 1);
}

} // namespace import_presenter_test
