// The local service program (tools/local_service) as scripts/run.sh starts it: a process on a
// free port with a data folder, which the application's own sign-in, synchroniser and API calls
// use, and which stops cleanly and finds its data again.
#include "support/fake_api.h"
#include "support/qt_printers.h"
#include "support/quick_syncer.h"
#include "support/reference_script.h"
#include "support/texts_language_scope.h"

#include "base/account/account_manager.h"
#include "base/asset/asset_data_helper.h"
#include "base/asset/asset_stat.h"
#include "base/asset/submit_loan_presenter.h"
#include "base/book/book_manage_service.h"
#include "base/book/book_manager.h"
#include "base/book/book_submit_presenter.h"
#include "base/book/user_session.h"
#include "base/category/cate_manage_single_presenter.h"
#include "base/category/cate_submit_presenter.h"
#include "base/category/category_icon_presenter.h"
#include "base/category/manage_presenter.h"
#include "base/config/configs.h"
#include "base/config/image_host_config.h"
#include "base/config/server_host_config.h"
#include "base/cycle/installment_prepay_presenter.h"
#include "base/cycle/installment_service.h"
#include "base/cycle/installment_utils.h"
#include "base/cycle/repeat_task_service.h"
#include "base/cycle/repeat_task_utils.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/installment_dao.h"
#include "base/database/tag_dao.h"
#include "base/database/transaction.h"
#include "base/exporting/csv_exporter.h"
#include "base/exporting/export_bill_reader.h"
#include "base/image/object_store_client.h"
#include "base/import_pack/import_list_presenter.h"
#include "base/import_pack/import_presenter.h"
#include "base/import_pack/import_preview_presenter.h"
#include "base/intl/display_language.h"
#include "base/kv/kv.h"
#include "base/network/api/account_api.h"
#include "base/network/api/asset_api.h"
#include "base/network/api/baoxiao_api.h"
#include "base/network/api/bill_api.h"
#include "base/network/api/book_api.h"
#include "base/network/api/card_api.h"
#include "base/network/api/category_api.h"
#include "base/network/api/currency_api.h"
#include "base/network/api/installment_api.h"
#include "base/network/parser/baoxiao_result_parser.h"
#include "base/records/asset.h"
#include "base/records/asset_delete_check.h"
#include "base/records/built_in_categories.h"
#include "base/records/card.h"
#include "base/records/currency.h"
#include "base/records/currency_extra.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/records/filter/sort_filter.h"
#include "base/records/login_record.h"
#include "base/records/repeat_task.h"
#include "base/records/submit_asset_wrapper.h"
#include "base/refund/refund_submit_presenter.h"
#include "base/reimburse/bx_presenter.h"
#include "base/sync/data_syncer_v2.h"
#include "base/sync/pull_result.h"
#include "base/sync/sync_state.h"
#include "base/user_info/account_form_service.h"
#include "base/user_info/password_sign_in.h"
#include "base/user_info/verify_code_state.h"
#include "base/utils/clock.h"
#include "base/utils/decimal.h"
#include "base/utils/functions.h"
#include "base/utils/local_zone.h"

#include "gui/theme/icons.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <tuple>

#ifndef NELVOX_LOCAL_SERVICE_FROM_TESTS
#error "NELVOX_LOCAL_SERVICE_FROM_TESTS: the folder of nelvox-local-service, relative to the tests"
#endif

namespace {

const QString kAccount = QStringLiteral("demo@nelvox.example");
// ServiceProcess hands this to the program through its environment, and signIn sends it unless
// told otherwise, so both sides agree without a stored setting.
const QString kPassword = QStringLiteral("local-demo-7");
// The id the service gives the demo account. The first test checks it against the signed-in user;
// the others pass it straight to the API calls.
const QString kDemoUser = QStringLiteral("10001");

// One run of the program: started on a free port with `folder` as its data folder.
class ServiceProcess
{
public:
    // Only prepares the process; nothing runs before start(). The program is looked up relative to
    // the folder of the test executable, so the working directory does not matter. Port 0 lets the
    // system pick a free port, which is why the real address has to be read from the program's
    // output.
    explicit ServiceProcess(const QString &folder)
    {
        const QString program = QDir(QCoreApplication::applicationDirPath())
                                    .filePath(QStringLiteral(
                                        NELVOX_LOCAL_SERVICE_FROM_TESTS "/nelvox-local-service"));
        // Starts from a copy of the system's environment because setProcessEnvironment replaces
        // the whole set; with the password alone the program would lose variables such as its
        // library paths.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("NELVOX_DEMO_PASSWORD"), kPassword);
        process_.setProcessEnvironment(environment);
        process_.setProgram(program);
        process_.setArguments({ QStringLiteral("--port"), QStringLiteral("0"),
            QStringLiteral("--data-dir"), folder });
        // Standard error is kept apart so that its lines cannot land in the middle of the output
        // that start() and codeFor() search. errors() reads it for the failure messages.
        process_.setProcessChannelMode(QProcess::SeparateChannels);
    }
    // Ends a process that a test left running, for instance when a failed assertion returned
    // before stop(). The wait after the kill lets the process end before the QProcess and, later,
    // the temporary folder go away.
    ~ServiceProcess()
    {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    // Starts it and waits for the line that gives its address; the address, or an empty URL.
    QUrl start()
    {
        // An empty URL covers three cases: the program could not be started, it ended early, or it
        // printed no address in time. Callers report output() and errors() to tell them apart.
        process_.start();
        if (!process_.waitForStarted(10000))
            return {};
        const QByteArray marker = "listening on ";
        // Counted from the moment the process runs, so up to 10 seconds of starting and 30 seconds
        // of waiting for the address add up in the worst case.
        QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            // Only whole lines are taken, so an address that has arrived in part is left in the
            // buffer until its line is complete.
            while (process_.canReadLine()) {
                const QByteArray line = process_.readLine().trimmed();
                // Each line is kept with its line end put back: codeFor() needs that end to know
                // that a code was printed in full, and the restart test searches this text for
                // what the program said about its data.
                output_ += line + '\n';
                if (const qsizetype at = line.indexOf(marker); at >= 0) {
                    // The address is the rest of the line behind the marker. It is stored as well
                    // as returned because the port may differ from run to run, and tests ask
                    // host() for it later.
                    host_ = QUrl(QString::fromUtf8(line.mid(at + marker.size())));
                    return host_;
                }
            }
            // Looked at only after the buffered lines were read, so a program that fails at once
            // is noticed within a short step instead of at the deadline.
            if (process_.state() == QProcess::NotRunning)
                return {};
            // Waits in steps of at most 100 ms, so the process state and the event loop get their
            // turn between two steps.
            process_.waitForReadyRead(100);
            // The application's requests of the test run on this thread's event loop.
            QCoreApplication::processEvents();
        }
        return {};
    }

    // Stops it as the run script does (SIGTERM); true when it ended by itself with code 0.
    bool stop()
    {
        // A program that has not ended after 30 seconds gives false and is left to the destructor,
        // which kills it.
        process_.terminate();
        if (!process_.waitForFinished(30000))
            return false;
        // Collects what was printed while stopping, so that a test can show it when the result is
        // false.
        output_ += process_.readAllStandardOutput();
        // Both conditions are needed: the exit code means something only after a normal exit, not
        // after a crash.
        return process_.exitStatus() == QProcess::NormalExit && process_.exitCode() == 0;
    }

    // The address the last start gave (empty before).
    QUrl host() const { return host_; }
    // Holds what start(), codeFor() and stop() have read so far; it reads nothing new by itself.
    QString output() const { return QString::fromUtf8(output_); }
    // The verification code printed last for `account` (waits for the line).
    QString codeFor(const QString &account)
    {
        // Asking for a code and its appearance in the output are separate events, so this polls
        // for up to 10 seconds. The account is part of the searched text, which keeps codes of
        // different accounts apart.
        const QString prefix = "verification code for " + account + ": ";
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            output_ += process_.readAllStandardOutput();
            const QString text = output();
            // The last match counts, because an account can be given several codes in one run and
            // the newest is wanted.
            const qsizetype at = text.lastIndexOf(prefix);
            // A line end behind the match shows that the whole line has arrived. Without this
            // check a read that stopped inside the code would give fewer than six characters.
            if (at >= 0 && text.indexOf('\n', at) > 0)
                return text.mid(at + prefix.size(), 6);
            process_.waitForReadyRead(100);
        }
        // The null string has size 0, which callers notice by checking for six characters or by
        // the failed step that follows.
        return QString();
    }
    // Takes the text out of the process, so a second call gives only what was written since the
    // first.
    QString errors() { return QString::fromUtf8(process_.readAllStandardError()); }

private:
    QProcess process_;
    QByteArray output_;
    QUrl host_;
};

// A device of the demo user: its own database file and settings, the service as the run's host.
class LocalServiceTest : public ::testing::Test
{
protected:
    // The synchronisation state is shared by the whole test process, so it is set back before a
    // test as well as after it. A fatal failure in SetUp also keeps the test body from running, so
    // no test works without its temporary folder.
    void SetUp() override
    {
        syncStateProvider().set(SyncState());
        ASSERT_TRUE(data_.isValid());
    }
    // Undoes what a test set for the whole process: the session, the book manager's database, the
    // service address and the synchronisation state. The requests still under way are waited for
    // before the address is cleared.
    void TearDown() override
    {
        api_.signOut();
        FakeApi::waitForRequestsToEnd();
        BookManager::bookManager().setDatabase(nullptr);
        ServerHostConfig::setRunHost(QString());
        syncStateProvider().set(SyncState());
    }

    // The same path for every run within one test, which is what lets a second ServiceProcess find
    // the data of the first. Another test has another temporary folder and so begins with new demo
    // data.
    QString serviceFolder() const { return data_.filePath(QStringLiteral("service")); }

    // A fresh device database pointed at `host`.
    std::unique_ptr<Database> newDevice(const QUrl &host, const QString &name)
    {
        // Sets the address for the whole process, not for this database alone: the last call
        // decides which service the API classes talk to.
        EXPECT_TRUE(ServerHostConfig::setRunHost(host.toString()));
        auto db = DBProvider::openDatabase(data_.filePath(name), QString());
        // The book manager follows the device opened last. The caller owns the returned database
        // and has to keep it for as long as the device is in use.
        BookManager::bookManager().setDatabase(db.get());
        return db;
    }

    // Goes the application's own way of signing in and gives back its outcome without judging it,
    // so tests can use it for refusals as well as for successes.
    static PasswordSignIn::Outcome signIn(Database *db, const QString &password = kPassword)
    {
        return FakeApi::await(PasswordSignIn::run(kAccount, password, UserSession::app(), db));
    }

    // A synchroniser that pulls page after page without the pause between them.
    static std::unique_ptr<DataSyncerV2> newSyncer(Database *db)
    {
        return std::make_unique<DataSyncerV2>(UserSession::app(), db, quickPulls());
    }

    // How far a fresh device has come on the service when a test takes it over.
    enum class Device { Fresh, SignedIn, Synced };

    // A fresh device database `name` pointed at `host`, signed in as the demo user (`SignedIn`)
    // and also synchronised once (`Synced`); null, with the failure reported, when a step fails.
    std::unique_ptr<Database> device(const QUrl &host, const QString &name, Device state)
    {
        // The states build on each other: a fresh device has a database and an address, a
        // signed-in one also a session and the first data, a synced one also the bills. Each step
        // is tried only after the one before it worked.
        auto db = newDevice(host, name);
        if (state == Device::Fresh)
            return db;
        if (const PasswordSignIn::Outcome outcome = signIn(db.get()); !outcome.signedIn) {
            // Reported with ADD_FAILURE because the fatal ASSERT macros work only in functions
            // that return void. Callers therefore assert on the pointer they get, or they would go
            // on with a null database.
            ADD_FAILURE() << "the device " << name.toStdString()
                          << " did not sign in: " << outcome.message.toStdString();
            return nullptr;
        }
        if (state == Device::Synced && !FakeApi::await(newSyncer(db.get())->startSync())) {
            ADD_FAILURE() << "the device " << name.toStdString() << " did not sync";
            return nullptr;
        }
        return db;
    }

    // Starts `service` and opens the device `name` on it as `device` does; null, with what the
    // program wrote reported, when the service gave no address.
    std::unique_ptr<Database> startWithDevice(
        ServiceProcess &service, const QString &name, Device state)
    {
        // Tests keep the ServiceProcess themselves and pass it in, since they need it afterwards
        // for its address, for printed codes and for stopping it.
        if (service.start().isEmpty()) {
            ADD_FAILURE() << "the service did not start: " << service.output().toStdString()
                          << service.errors().toStdString();
            return nullptr;
        }
        return device(service.host(), name, state);
    }

    // Signs the device out, lets its requests end and stops `service` as the run script does;
    // whether it ended by itself with code 0.
    bool signOutAndStop(ServiceProcess &service)
    {
        // Signing out and waiting come before the stop, so no request of the application meets a
        // service that is already shutting down.
        api_.signOut();
        FakeApi::waitForRequestsToEnd();
        return service.stop();
    }

    // The envelope the service at `host` answers a form `body` posted to `path` with, in the
    // language `clang` names (none: no "Clang" header) and with `token` (none: no "utoken").
    static Json post(const QUrl &host, const char *path, const QByteArray &body, const char *clang,
        const QByteArray &token = {})
    {
        // Talks to the service without the application's API classes. That makes it possible to
        // leave out headers or to send a made-up token, and to read the envelope as it arrived.
        QNetworkRequest request(host.resolved(QUrl(QString::fromLatin1(path))));
        request.setHeader(
            QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
        if (!token.isEmpty())
            request.setRawHeader("utoken", token);
        if (clang)
            request.setRawHeader("Clang", clang);
        // The reply is declared after its manager and so is destroyed first; the manager would
        // otherwise delete the reply as its child while the pointer still owned it.
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.post(request, body));
        const QDeadlineTimer deadline(10000);
        // The reply moves forward only while events are processed, so the loop drives them itself,
        // for 10 seconds at most.
        while (!reply->isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // Parsed without exceptions: a timeout or a body that is not JSON gives a discarded value,
        // for which is_object() is false. Tests check that before they read fields.
        return Json::parse(reply->readAll().toStdString(), nullptr, false);
    }

    // The service's shown accounts stored on the device, as the account list stores them.
    static void storeShownAccounts(Database &db)
    {
        // A failed request hands an empty list to the store instead of stopping here, so the
        // mistake shows in the test's later look at the accounts.
        AssetDao(&db).savePreviewList(kDemoUser,
            FakeApi::await(AssetAPI::list(kDemoUser, Asset::kStatusShown))
                .data.value_or(QList<Asset>()),
            Asset::kStatusShown);
    }

    // Asks the service anew each time, so the result is its own view of a balance and not what the
    // device has stored. Tests take one value before a step and one after it and compare the
    // difference.
    static std::optional<Asset> serverAccount(qint64 id)
    {
        const ApiResult<QList<Asset>> answer
            = FakeApi::await(AssetAPI::list(kDemoUser, Asset::kStatusShown));
        for (const Asset &asset : answer.data.value_or(QList<Asset>())) {
            if (asset.assetId == id)
                return asset;
        }
        // Reached both when the account is not among the shown ones and when the request failed.
        return std::nullopt;
    }

    // The service's categories of `bookId` for `userId`: a set of both kinds, each of the
    // user, each sub-category under a parent of the same set.
    static void expectDefaultCategories(const QString &userId, qint64 bookId)
    {
        // The last argument -1 asks for both kinds at once, where other tests pass 0 for expenses
        // alone.
        const ApiResult<QList<Category>> answer
            = FakeApi::await(CategoryAPI::list(userId, bookId, -1));
        // A fatal assertion leaves only this helper; the test that called it goes on with the
        // failure recorded.
        ASSERT_TRUE(answer.isSuccess());
        const QList<Category> list = answer.data.value_or(QList<Category>());
        // All ids are gathered in a first pass, because a sub-category may stand in the list
        // before its parent.
        QSet<qint64> ids;
        QSet<int> kinds;
        for (const Category &c : list) {
            ids.insert(c.id.value_or(0));
            kinds.insert(c.type);
        }
        EXPECT_EQ(kinds, QSet<int>({ 0, 1 })) << "book " << bookId;
        for (const Category &c : list) {
            EXPECT_EQ(c.userid, userId) << c.name.toStdString();
            // A missing book id becomes -2, which no caller passes. The more obvious -1 would be
            // taken for the initial book and let a category without a book through.
            EXPECT_EQ(c.bookId.value_or(-2), bookId) << c.name.toStdString();
            if (c.level.value_or(1) == 2) {
                EXPECT_TRUE(ids.contains(c.parentId.value_or(-1))) << c.name.toStdString();
            }
        }
    }

    // Whether `address` answers with a picture.
    static bool isPicture(const QString &address)
    {
        // True only when the answer came within 10 seconds and its bytes decode as an image, so an
        // error text served under the address does not pass.
        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(address))));
        const QDeadlineTimer deadline(10000);
        while (!reply->isFinished() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return reply->isFinished() && !QImage::fromData(reply->readAll()).isNull();
    }

    // The import page's upload: the application's object store client against the service.
    static ImportPresenter::Uploader storeUploader()
    {
        // Fits the application's upload client to the shape the import page expects: the key on
        // success, nothing on failure. Parameters are taken by value because the coroutine
        // outlives the call that started it.
        return [](QString token, QString key, QString path,
                   std::function<void(double)> onProgress) -> QCoro::Task<std::optional<QString>> {
            // The host is looked up at each upload, not when the function is made. Importer relies
            // on that: its presenter receives this function before the constructor body has set
            // the host.
            const ObjectStoreClient client { QUrl(ImageHostConfig::uploadHost()) };
            const StorePutResult put = co_await client.put(
                token, key, path, std::move(onProgress), [](const QString &) {});
            co_return put.ok ? std::optional<QString>(key) : std::nullopt;
        };
    }

    // The import page of `db`'s user with the CSV source, whose previews and repeat tips land in
    // `previews` and `repeats`.
    struct Importer
    {
        Importer(Database *db, const QUrl &host)
            : presenter(UserSession::app(), true, storeUploader(), db)
        {
            // Only the upload host changes, to the running service; the image host is passed back
            // as it was.
            ImageHostConfig::setHosts(ImageHostConfig::imageHost(),
                host.resolved(QUrl(QStringLiteral("upload/"))).toString());
            // Both callbacks keep a pointer to this object, so an Importer must stay where it was
            // built while its presenter can still call them.
            presenter.onPreview = [this](const ImportPack &pack) { previews.append(pack); };
            presenter.onRepeat = [this] { ++repeats; };
        }
        // The hosts are settings of the whole process; without the reset the next test would
        // upload to a service that is gone.
        ~Importer() { ImageHostConfig::resetCaches(); }
        // Submits the file at `path` with no book chosen; false when it did not end in time.
        bool submit(const QString &path)
        {
            // The id is that of the service's CSV source, the one the language test finds under 1
            // in the list of import sources.
            ImportPlatform csv;
            csv.id = 1;
            csv.name = QStringLiteral("CSV");
            presenter.onFilePicked({ path }, {});
            presenter.chooseSource(csv);
            EXPECT_TRUE(presenter.startImport());
            // Waits only until the presenter is idle again. Whether the file led to a preview, was
            // a repeat or was refused is read afterwards from previews, repeats and the messages
            // shown.
            return QTest::qWaitFor([this] { return !presenter.busy(); }, 15000);
        }
        // Confirms `pack` as its preview page does and syncs the device; the pack's bills on it.
        // The sync's pull brings the pack's bills and nothing that came with an earlier one.
        QList<Bill> confirmAndSync(Database *db, const ImportPack &pack)
        {
            ImportPreviewPresenter preview(pack, UserSession::app(), db, [] {});
            // An optional, so that "not answered yet" differs from "answered no"; the wait below
            // ends with the first answer of either kind.
            std::optional<bool> confirmed;
            preview.onDone = [&confirmed](bool yes) { confirmed = yes; };
            EXPECT_FALSE(preview.beforeConfirm().has_value());
            EXPECT_TRUE(QTest::qWaitFor([&confirmed] { return confirmed.has_value(); }, 15000));
            EXPECT_TRUE(confirmed.value_or(false));
            // The bills are pulled alone first, with the pack's count as the exact number
            // expected. A full synchronisation in front of it would already have taken them and
            // left nothing to count.
            const auto syncer = newSyncer(db);
            EXPECT_EQ(
                FakeApi::await(syncer->billPuller().start()), PullResult::success(int(pack.count)))
                << "the imported bills, and only they";
            EXPECT_TRUE(FakeApi::await(syncer->startSync()));
            // Selects by the pack's id, so bills of earlier imports do not mix in even when their
            // contents are the same.
            return BillDao(db).listByPackId(kDemoUser, pack.id, std::nullopt, false);
        }

        ImportPresenter presenter;
        QList<ImportPack> previews;
        int repeats = 0;
    };

    // Writes the bytes as they are, without text conversion, so line ends and a byte-order mark
    // reach the service unchanged. The file is closed when the function returns, before anyone
    // reads it.
    QString writeFile(const QString &name, const QByteArray &bytes) const
    {
        const QString path = data_.filePath(name);
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return path;
    }

    FakeApi api_;
    // Holds the service's folder, the device databases and the import files of one test, and
    // removes them with the fixture.
    QTemporaryDir data_;
};

// Works in two runs over one data folder. Everything the second run checks is read through a new,
// empty device database, so it can only have come from what the service kept.
TEST_F(LocalServiceTest, SignsInSyncsAPushedBillAndKeepsItAcrossARestart)
{
    const qint64 newBill = 4242424242;
    // Declared outside the block because the service and the database of the first run are
    // destroyed at its end, while the second run compares with this value.
    double balanceAfterPush = 0;
    {
        ServiceProcess service(serviceFolder());
        auto db = startWithDevice(service, QStringLiteral("first.db"), Device::Fresh);
        ASSERT_TRUE(db);
        EXPECT_EQ(service.host().host(), QStringLiteral("127.0.0.1"));
        EXPECT_TRUE(QFile::exists(QDir(serviceFolder()).filePath(QStringLiteral("service.json"))));

        // The application's sign-in: user and token kept, the first data stored.
        const PasswordSignIn::Outcome outcome = signIn(db.get());
        // Fatal, because all that follows in this test needs the session.
        ASSERT_TRUE(outcome.signedIn) << outcome.message.toStdString();
        EXPECT_TRUE(AccountManager::accountManager().isLogin());
        EXPECT_EQ(AccountManager::accountManager().getLoginUserId(), kDemoUser);
        // The initial book, the family book and the travel book.
        EXPECT_EQ(BookDao(db.get()).listBooks(kDemoUser, -1).size(), 3);
        EXPECT_GT(CategoryDao(db.get()).listAll().size(), 10u);
        EXPECT_EQ(KV::getSysString(QStringLiteral("login_account"), QString()), kAccount);

        // A full synchronisation brings the demo bills of three months and more.
        const auto syncer = newSyncer(db.get());
        ASSERT_TRUE(FakeApi::await(syncer->startSync()));
        BillDao bills(db.get());
        EXPECT_GT(bills.listAll().size(), 200u);

        // A bill made here is pushed, and the account it was paid from shows it.
        const qint64 cash = 401;
        const std::optional<Asset> before = serverAccount(cash);
        // The starting balance is asked for and not written into the test, so the check below
        // holds for whatever the demo data contains.
        ASSERT_TRUE(before.has_value());
        Bill bill = Bill::newInstance(kDemoUser, Bill::kTypeSpend, QStringLiteral("Umbrella"), 35.5,
            Clock::nowSeconds(), std::nullopt);
        // A fixed id lets the second device look for exactly this bill after the restart.
        bill.id = newBill;
        bill.assetid = cash;
        bills.insertOrReplace(bill);
        ASSERT_TRUE(FakeApi::await(syncer->startPush()));
        // The pushed bill must have changed its status on the device too, which shows that the
        // answer was worked in and the bill will not wait for another push.
        ASSERT_EQ(bills.findById(newBill)->status, Bill::kStatusSynced);
        const std::optional<Asset> after = serverAccount(cash);
        ASSERT_TRUE(after.has_value());
        EXPECT_DOUBLE_EQ(after->money, before->money - 35.5);
        balanceAfterPush = after->money;

        // An installment plan on the credit card is kept and counted by the delete check.
        Installment plan = Installment::newInstance();
        plan.name = QStringLiteral("Laptop");
        plan.assetid = 403;
        // 6000 over 12 periods makes 500 each. The plan starts now, so one period is due at once
        // and 5500 remain in the answer.
        plan.totalMoney = 6000;
        plan.totalCount = 12;
        plan.startInSec = Clock::nowSeconds();
        const ApiResult<InstallmentSubmitBean> saved
            = FakeApi::await(InstallmentAPI::submit(kDemoUser, plan.toJson()));
        ASSERT_TRUE(saved.isSuccess());
        ASSERT_TRUE(saved.data && saved.data->install);
        // Its first period (today) is booked at once.
        EXPECT_DOUBLE_EQ(saved.data->install->money, 5500);
        EXPECT_EQ(FakeApi::await(AssetAPI::deleteCheck(kDemoUser, 403)).data->installcount, 1);

        EXPECT_TRUE(signOutAndStop(service))
            << service.output().toStdString() << service.errors().toStdString();
    }

    // Started again on its folder: the pushed bill and the balance are still there.
    ServiceProcess service(serviceFolder());
    // Signed in but not synchronised: the output is looked at first, and the test then runs the
    // synchronisation itself.
    auto db = startWithDevice(service, QStringLiteral("second.db"), Device::SignedIn);
    ASSERT_TRUE(db);
    // Shows that this run loaded the folder. Without it, a service that made new demo data would
    // be noticed only through the missing bill.
    EXPECT_TRUE(service.output().contains(QStringLiteral("data read from")))
        << service.output().toStdString();
    const auto syncer = newSyncer(db.get());
    ASSERT_TRUE(FakeApi::await(syncer->startSync()));
    const std::optional<Bill> pulled = BillDao(db.get()).findById(newBill);
    ASSERT_TRUE(pulled.has_value());
    EXPECT_EQ(pulled->remark, QStringLiteral("Umbrella"));
    EXPECT_DOUBLE_EQ(pulled->money, 35.5);
    // Compared with the balance after the push. The installment in between was booked on another
    // account, so this one must not have moved.
    EXPECT_DOUBLE_EQ(serverAccount(401)->money, balanceAfterPush);
    const ApiResult<QList<Installment>> plans
        = FakeApi::await(InstallmentAPI::list(kDemoUser, SortFilter()));
    ASSERT_TRUE(plans.data.has_value());
    ASSERT_EQ(plans.data->size(), 1);
    EXPECT_EQ(plans.data->first().name, QStringLiteral("Laptop"));
    EXPECT_TRUE(signOutAndStop(service));
}

// The plans' periods are booked on their days and a pre-payment makes the two bills the
// application announced, with the balances moved as the bills say; what the service made comes
// with the answers and with the next device's synchronisation.
TEST_F(LocalServiceTest, BooksInstallmentPeriodsOnTheirDaysAndThePrepaymentsBills)
{
    // Amounts are followed on both sides here: the credit card carries the periods, the bank card
    // pays the rest off.
    const qint64 bankCard = 402;
    const qint64 creditCard = 403;
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("first.db"), Device::Synced);
    ASSERT_TRUE(db);
    storeShownAccounts(*db);
    // Builds plans of 6000 in 12 periods of 500 on the credit card. The count comes from the
    // application's own function for periods already executed, so the service is told which ones
    // it must not book again. Category 1032 is the one expected below as Electronics.
    const auto newPlan = [creditCard](const QString &name, const QDateTime &start) {
        Installment plan = Installment::newInstance();
        plan.name = name;
        plan.userid = kDemoUser;
        plan.assetid = creditCard;
        plan.totalMoney = 6000;
        plan.totalCount = 12;
        plan.startInSec = start.toSecsSinceEpoch();
        plan.count = getInstallmentExecutedCount(plan.startInSec, plan.totalCount);
        plan.data->cateid = 1032;
        return plan;
    };
    const double cardBefore = serverAccount(creditCard)->money;

    // Started today: the first period is booked at once, on the card, in the plan's category.
    const std::optional<Installment> today
        = FakeApi::await(InstallmentService::submit(UserSession::app(), db.get(), kDemoUser,
            newPlan(QStringLiteral("Laptop"), QDateTime::currentDateTime())));
    ASSERT_TRUE(today.has_value());
    // One period executed leaves 6000 - 500 = 5500.
    EXPECT_EQ(today->count, 1);
    EXPECT_DOUBLE_EQ(today->money, 5500);
    BillDao bills(db.get());
    // All bills of a plan share its pack id, which is how its periods are told from the other
    // bills on the device.
    const QList<Bill> first = bills.listByPackId(kDemoUser, *today->packId);
    ASSERT_EQ(first.size(), 1);
    EXPECT_EQ(first[0].type, Bill::kTypeSpend);
    EXPECT_DOUBLE_EQ(first[0].money, 500);
    EXPECT_EQ(first[0].assetid, creditCard);
    EXPECT_EQ(first[0].time, *today->startInSec);
    EXPECT_EQ(first[0].platform, Bill::kPlatformInstallment);
    ASSERT_TRUE(first[0].category.has_value());
    EXPECT_EQ(first[0].category->name, QStringLiteral("Electronics"));
    // Only the period's 500 may reach the card, not the plan's total.
    EXPECT_DOUBLE_EQ(serverAccount(creditCard)->money, cardBefore - 500);

    // Started two months ago: the two periods before today were executed (the application
    // counts them), today's is booked on its day.
    const QDateTime past = QDateTime(QDate::currentDate().addMonths(-2), QTime(10, 0));
    const std::optional<Installment> older = FakeApi::await(InstallmentService::submit(
        UserSession::app(), db.get(), kDemoUser, newPlan(QStringLiteral("Phone"), past)));
    ASSERT_TRUE(older.has_value());
    // Counts the periods whose day has come, starting with period 0 on the first day. That is
    // normally three, two months ago, one month ago and today, which leaves 6000 - 1500 = 4500.
    int due = 0;
    while (installmentPeriodTime(past.toSecsSinceEpoch(), due).date() <= QDate::currentDate())
        ++due;
    EXPECT_EQ(older->count, due);
    EXPECT_DOUBLE_EQ(older->money, 6000 - 500 * due);
    const QList<Bill> third = bills.listByPackId(kDemoUser, *older->packId);
    // Bills exist only for periods beyond those the application had counted as executed: with
    // three due and two executed, one.
    ASSERT_EQ(third.size(), due - getInstallmentExecutedCount(past.toSecsSinceEpoch(), 12));
    // Periods are numbered from 0, so the newest of `due` periods has the number due - 1.
    EXPECT_EQ(third.first().time,
        installmentPeriodTime(past.toSecsSinceEpoch(), due - 1).toSecsSinceEpoch());

    // Paid off from the bank card, 5,500 and 100 of charges: the expense of what was left on the
    // card and the repayment, as the preview showed them.
    InstallmentPrePayPresenter prepay(*today, kDemoUser, -1, QStringLiteral("CNY"), db.get());
    // The presenter is filled as the page does it: the plan's account, the paying account, the
    // amount, then the charges. The check must answer Ready before preview and request are taken
    // from it.
    prepay.loadPlanAsset();
    prepay.setFromAsset(*AssetDao(db.get()).findById(bankCard));
    prepay.setAmountText(QStringLiteral("5500"));
    prepay.setFeeText(QStringLiteral("100"));
    ASSERT_EQ(prepay.check(), InstallmentPrePayPresenter::Check::Ready);
    const QList<Bill> preview = prepay.previewBills();
    ASSERT_EQ(preview.size(), 2);
    const double bankBefore = serverAccount(bankCard)->money;
    // Read again at this point because the second plan has booked a period on the card since
    // cardBefore was taken.
    const double cardBeforePrepay = serverAccount(creditCard)->money;
    ASSERT_TRUE(FakeApi::await(InstallmentPrePayPresenter::save(
        UserSession::app(), db.get(), kDemoUser, prepay.requestValues())));
    const std::optional<Installment> ended = InstallmentDao(db.get()).findById(*today->dataId);
    ASSERT_TRUE(ended.has_value());
    // A plan that is paid off stays stored, marked by the status -1 and with nothing left to pay.
    EXPECT_EQ(ended->status, -1);
    EXPECT_DOUBLE_EQ(ended->money, 0);
    // The two new bills have no known ids. They are found as the installment bills that belong to
    // neither plan's periods.
    QSet<qint64> periods;
    for (const Bill &bill : first + third)
        periods.insert(bill.id);
    QList<Bill> made;
    for (const Bill &bill : bills.listAll()) {
        if (bill.platform == Bill::kPlatformInstallment && !periods.contains(bill.id))
            made.append(bill);
    }
    ASSERT_EQ(made.size(), 2);
    // Sorted by type so the comparison does not depend on the order of listAll(). This puts the
    // expense before the repayment, as in the preview.
    std::sort(
        made.begin(), made.end(), [](const Bill &a, const Bill &b) { return a.type < b.type; });
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(made[i].type, preview[i].type) << i;
        EXPECT_DOUBLE_EQ(made[i].money, preview[i].money) << i;
        EXPECT_EQ(made[i].assetid, preview[i].assetid) << i;
        EXPECT_EQ(made[i].fromid, preview[i].fromid) << i;
        EXPECT_EQ(made[i].targetid, preview[i].targetid) << i;
        EXPECT_EQ(made[i].status, Bill::kStatusSynced) << i;
    }
    EXPECT_DOUBLE_EQ(made[0].money, 5500);
    ASSERT_TRUE(made[1].extra.has_value());
    // The charges are expected as the repayment's fee.
    EXPECT_DOUBLE_EQ(made[1].extra->transfee, 100);
    // The card: the expense of what was left, then repaid; the bank card pays both parts.
    EXPECT_DOUBLE_EQ(serverAccount(creditCard)->money, cardBeforePrepay);
    // The expense of 5500 and the repayment of 5500 cancel out on the credit card, while the bank
    // card pays 5500 + 100 = 5600.
    EXPECT_DOUBLE_EQ(serverAccount(bankCard)->money, bankBefore - 5600);
    // A plan paid off is paid off once.
    EXPECT_FALSE(FakeApi::await(InstallmentPrePayPresenter::save(
        UserSession::app(), db.get(), kDemoUser, prepay.requestValues())));

    // Another device finds all of it.
    auto second = device(service.host(), QStringLiteral("second.db"), Device::Synced);
    ASSERT_TRUE(second);
    // Covers the bills made by the prepayment as well as the periods of both plans.
    for (const Bill &bill : made + first + third)
        EXPECT_TRUE(BillDao(second.get()).findById(bill.id).has_value()) << bill.id;
    EXPECT_TRUE(signOutAndStop(service));
}

// A repeat task makes its bill on each day its rule names, starting with today, and not twice;
// the categories and the icon library have pictures, drawn from the application's icon font.
TEST_F(LocalServiceTest, RunsRepeatTasksOnTheirDaysAndGivesCategoriesIcons)
{
    const qint64 cash = 401;
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("first.db"), Device::Synced);
    ASSERT_TRUE(db);
    // Makes tasks that differ only in their rule: an expense of 80 from the cash account, starting
    // today. Category 1041 is the one expected below as Rent.
    const auto newTask = [cash](const QString &rule, const QStringList &values) {
        RepeatTask task;
        task.userId = kDemoUser;
        task.type = Bill::kTypeSpend;
        RepeatTaskData data;
        data.start = repeatrule::formatDate(QDate::currentDate());
        data.repeat.type = rule;
        data.repeat.value = values;
        data.end = RepeatEnd { QString(), 3 };
        data.fromid = cash;
        data.cateid = 1041;
        data.money = 80;
        data.fee = -5;
        data.time = QStringLiteral("9:30");
        data.remark = QStringLiteral("Rent share");
        task.data = data;
        return task;
    };
    const double cashBefore = serverAccount(cash)->money;
    const std::optional<RepeatTask> daily = FakeApi::await(RepeatTaskService::submit(
        UserSession::app(), db.get(), kDemoUser, newTask(QStringLiteral("day"), {})));
    ASSERT_TRUE(daily.has_value());
    EXPECT_EQ(daily->count, 1);
    BillDao bills(db.get());
    const QList<Bill> run = bills.listByPackId(kDemoUser, *daily->packId);
    ASSERT_EQ(run.size(), 1);
    EXPECT_EQ(run[0].type, Bill::kTypeSpend);
    EXPECT_DOUBLE_EQ(run[0].money, 80);
    EXPECT_EQ(run[0].assetid, cash);
    EXPECT_EQ(run[0].remark, QStringLiteral("Rent share"));
    EXPECT_EQ(run[0].platform, Bill::kPlatformRepeatV2);
    // The bill takes today's date and the task's own time of day, not the moment at which the
    // service made it.
    EXPECT_EQ(run[0].time, QDateTime(QDate::currentDate(), QTime(9, 30)).toSecsSinceEpoch());
    ASSERT_TRUE(run[0].category.has_value());
    EXPECT_EQ(run[0].category->name, QStringLiteral("Rent"));
    // The run must also have reached the balance, once.
    EXPECT_DOUBLE_EQ(serverAccount(cash)->money, cashBefore - 80);

    // Suspended and resumed on the same day: today's run is not made again.
    const std::optional<RepeatTask> paused = FakeApi::await(
        RepeatTaskService::toggle(UserSession::app(), db.get(), kDemoUser, *daily));
    // Status 0 is a suspended task and 1 a running one. The second toggle gets the object the
    // first one returned, so it starts from the suspended state.
    ASSERT_TRUE(paused && paused->status == 0);
    const std::optional<RepeatTask> resumed = FakeApi::await(
        RepeatTaskService::toggle(UserSession::app(), db.get(), kDemoUser, *paused));
    ASSERT_TRUE(resumed && resumed->status == 1);
    EXPECT_EQ(bills.listByPackId(kDemoUser, *daily->packId).size(), 1);

    // A weekly task on the other days of the week makes nothing today.
    QStringList otherDays;
    // QDate counts the days of the week from 1 for Monday to 7 for Sunday. Leaving today's number
    // out gives six days, none of which is due now.
    for (int day = 1; day <= 7; ++day) {
        if (day != QDate::currentDate().dayOfWeek())
            otherDays << QString::number(day);
    }
    const std::optional<RepeatTask> weekly = FakeApi::await(RepeatTaskService::submit(
        UserSession::app(), db.get(), kDemoUser, newTask(QStringLiteral("week"), otherDays)));
    ASSERT_TRUE(weekly.has_value());
    // An unset count is accepted as no run yet.
    EXPECT_EQ(weekly->count.value_or(0), 0);
    EXPECT_TRUE(bills.listByPackId(kDemoUser, *weekly->packId).isEmpty());
    EXPECT_DOUBLE_EQ(serverAccount(cash)->money, cashBefore - 80);

    // Every category the device holds has a picture, and so has every entry of the library.
    const auto drawsOneGlyph = [](const QString &icon) {
        // Tells a real icon from a name that was drawn as text. The box of 24 pixels stands in the
        // middle of a much wider transparent image, from x = 108 to 132. A single glyph stays
        // inside it, while a word drawn letter by letter would leave ink to its left or right.
        const QString glyph = BuiltInCategories::glyphOf(icon);
        if (glyph.isEmpty())
            return false;
        QImage image(240, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        Icons::paint(&painter, QRectF(108, 8, 24, 24), glyph, Qt::black);
        // The painter has to let go of the image before its pixels are read.
        painter.end();
        int inked = 0;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qAlpha(image.pixel(x, y)) > 0) {
                    // Columns 106 to 133 are allowed, a little more than the box, so soft edges of
                    // a glyph do not count as ink outside it.
                    if (x < 106 || x > 133)
                        return false;
                    ++inked;
                }
            }
        }
        // An image without any ink fails as well; that would be a glyph the font does not draw.
        return inked > 0;
    };
    const std::vector<Category> categories = CategoryDao(db.get()).listAll();
    // Without this an empty list would pass the loop below with nothing checked.
    ASSERT_FALSE(categories.empty());
    for (const Category &category : categories)
        EXPECT_TRUE(drawsOneGlyph(category.icon))
            << category.name.toStdString() << ": " << category.icon.toStdString();
    const std::optional<QList<CategoryIcon>> library
        = FakeApi::await(CategoryIconPresenter(db.get()).refresh());
    ASSERT_TRUE(library.has_value());
    const QList<CategoryIconGroup> groups = CategoryIconPresenter::buildGroups(*library);
    // The pictures are checked group by group, so the number of groups is asserted first to make
    // sure the loop has something to look at.
    ASSERT_GT(groups.size(), 3);
    for (const CategoryIconGroup &group : groups) {
        EXPECT_FALSE(group.header.groupName.isEmpty());
        EXPECT_FALSE(group.icons.isEmpty()) << group.header.groupName.toStdString();
        for (const CategoryIcon &icon : group.icons)
            EXPECT_TRUE(drawsOneGlyph(icon.icon)) << icon.icon.toStdString();
    }
    EXPECT_TRUE(signOutAndStop(service));
}

// A data folder written before the categories had icons: the next run gives the demo
// categories their icons, also in the bills that carry them, so a device's first pull stores
// the categories with their pictures.
TEST_F(LocalServiceTest, GivesTheCategoriesOfAnOlderDataFolderTheirIcons)
{
    {
        // This run exists only to write a complete data folder. It is stopped before the file is
        // edited, so the process can neither overwrite the edit nor keep using what it had read.
        ServiceProcess service(serviceFolder());
        ASSERT_FALSE(service.start().isEmpty()) << service.errors().toStdString();
        ASSERT_TRUE(service.stop());
    }
    const QString path = QDir(serviceFolder()).filePath(QStringLiteral("service.json"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Json data = Json::parse(file.readAll().toStdString());
    file.close();
    // Empties an icon only where there is a category object with that field. Bills without a
    // category give a null value here, which is left alone.
    const auto dropIcons = [](Json &category) {
        if (category.is_object() && category.contains("icon"))
            category["icon"] = "";
    };
    for (Json &category : data["categories"]["categories"])
        dropIcons(category);
    // Bills carry a copy of their category, so emptying only the category list would leave the old
    // icons in the data a device pulls.
    for (Json &bill : data["sync"]["bills"])
        dropIcons(bill["bill"]["category"]);
    // Truncated on opening: the new text may be shorter than the old one, and leftover bytes
    // behind it would make the JSON unreadable.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QByteArray::fromStdString(data.dump()));
    file.close();

    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("device.db"), Device::Synced);
    ASSERT_TRUE(db);
    const std::vector<Category> categories = CategoryDao(db.get()).listAll();
    ASSERT_FALSE(categories.empty());
    // The device was synchronised from the edited folder, so each icon found here must have been
    // filled in again by the second run.
    for (const Category &category : categories)
        EXPECT_FALSE(BuiltInCategories::glyphOf(category.icon).isEmpty())
            << category.name.toStdString();
    EXPECT_TRUE(signOutAndStop(service));
}

TEST_F(LocalServiceTest, CreatesAndEditsBooksAndServesItsReadyMadeCovers)
{
    // Carries the new book's id over to the second run; -1 is also the id of the initial book.
    qint64 created = -1;
    {
        ServiceProcess service(serviceFolder());
        auto db = startWithDevice(service, QStringLiteral("books.db"), Device::SignedIn);
        ASSERT_TRUE(db);

        // The covers are pictures of the service itself.
        const ApiResult<QStringList> covers = FakeApi::await(BookAPI::coverList());
        ASSERT_TRUE(covers.data.has_value());
        ASSERT_FALSE(covers.data->isEmpty());
        // The cover's address must belong to this run, so that the picture is fetched from the
        // service itself.
        EXPECT_TRUE(covers.data->first().startsWith(service.host().toString()));
        EXPECT_TRUE(isPicture(covers.data->first()));

        // The presenter gathers the page's choices; submission() then joins them with the typed
        // name.
        BookSubmitPresenter editor;
        editor.setCover(covers.data->first());
        editor.chooseStartDay(15);
        const std::optional<Book> book = FakeApi::await(BookSubmitPresenter::submit(
            editor.submission(QStringLiteral("Holiday"), db.get()), UserSession::app(), kDemoUser));
        ASSERT_TRUE(book.has_value());
        created = book->bookId;
        EXPECT_EQ(book->membercount, 1);
        // A new book comes with the categories the service provides.
        expectDefaultCategories(kDemoUser, created);
        // A presenter made from an existing book edits it instead of creating one. Only name and
        // mode change here, so the cover chosen before has to survive this second submission,
        // which the part after the restart checks.
        auto edit = std::make_shared<Book>(*book);
        BookSubmitPresenter renamer(edit);
        renamer.chooseMode(BookSubmitPresenter::Mode::Annual);
        ASSERT_TRUE(FakeApi::await(BookSubmitPresenter::submit(
            renamer.submission(QStringLiteral("Trip"), db.get()), UserSession::app(), kDemoUser)));
        // The initial book is listed, and the user can rename it like any book of his.
        const QList<Book> listed
            = FakeApi::await(BookAPI::list(kDemoUser, 1)).data.value_or(QList<Book>());
        // The initial book has the id -1 for each user, so it is searched by id and not by its
        // place in the list or by its name, which depends on the language.
        const auto initial = std::find_if(
            listed.begin(), listed.end(), [](const Book &b) { return b.bookId == -1; });
        ASSERT_NE(initial, listed.end());
        BookSubmitPresenter initialEditor(std::make_shared<Book>(*initial));
        ASSERT_TRUE(FakeApi::await(
            BookSubmitPresenter::submit(initialEditor.submission(QStringLiteral("Daily"), db.get()),
                UserSession::app(), kDemoUser)));
        EXPECT_TRUE(signOutAndStop(service));
        // Its own covers are kept without the address of this run, which the next one may not
        // have.
        QFile data(QDir(serviceFolder()).filePath(QStringLiteral("service.json")));
        // Read after the stop, when the program has finished writing its data.
        ASSERT_TRUE(data.open(QIODevice::ReadOnly));
        EXPECT_FALSE(data.readAll().contains((service.host().toString() + "covers/").toUtf8()));
    }

    // After a restart the book is listed with its last name, cover and range; the cover is
    // served under this run's address.
    ServiceProcess service(serviceFolder());
    // Signing in is enough to get the books onto the device; no synchronisation is needed for what
    // follows.
    auto db = startWithDevice(service, QStringLiteral("books2.db"), Device::SignedIn);
    ASSERT_TRUE(db);
    const std::optional<Book> stored = BookDao(db.get()).findById(created);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->name, QStringLiteral("Trip"));
    // The port may be another one now, so the expected address is built from this run's host. Had
    // the old address been stored, the cover would point to a service that is gone.
    EXPECT_EQ(
        stored->cover, service.host().resolved(QUrl(QStringLiteral("covers/1.png"))).toString());
    EXPECT_TRUE(isPicture(stored->cover));
    ASSERT_TRUE(stored->config.has_value());
    // "y" is the stored form of the annual mode chosen in the second submission.
    EXPECT_EQ(stored->config->range, QStringLiteral("y"));
    // Looked up by user and id together, because the id -1 alone does not tell one user's initial
    // book from another's.
    const std::optional<Book> initial = BookDao(db.get()).findByUserAndId(-1, kDemoUser);
    ASSERT_TRUE(initial.has_value());
    EXPECT_EQ(initial->name, QStringLiteral("Daily"));
    EXPECT_TRUE(signOutAndStop(service));
}

TEST_F(LocalServiceTest, RefusesAWrongPasswordAStaleTokenAndPathsItDoesNotOffer)
{
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("device.db"), Device::Fresh);
    ASSERT_TRUE(db);

    // A refused sign-in must leave nothing behind: no session and no books on the device. The
    // refusal's text must be both in the outcome and among the messages shown.
    const PasswordSignIn::Outcome refused = signIn(db.get(), QStringLiteral("not-the-password"));
    EXPECT_FALSE(refused.signedIn);
    EXPECT_FALSE(AccountManager::accountManager().isLogin());
    EXPECT_TRUE(api_.toasts.messages().contains(refused.message));
    EXPECT_TRUE(BookDao(db.get()).listBooks(kDemoUser, -1).isEmpty());

    // A token the service never handed out: the user is signed out as the service demands.
    api_.signIn(kDemoUser, QStringLiteral("made-up-token"));
    const ApiResult<QList<Asset>> stale = FakeApi::await(AssetAPI::list(kDemoUser, 0));
    // This code makes the application drop its session, which the next check confirms from the
    // account manager.
    EXPECT_EQ(stale.ec, 8888);
    EXPECT_FALSE(AccountManager::accountManager().isLogin());

    // Signed in properly, every area answers; one it does not keep says so by name.
    ASSERT_TRUE(signIn(db.get()).signedIn);
    const ApiResult<QList<Currency>> currencies = FakeApi::await(CurrencyAPI::list(kDemoUser));
    ASSERT_TRUE(currencies.isSuccess());
    EXPECT_GE(currencies.data->size(), 5);
    // A call the application has but the service does not offer. The answer must name the path, so
    // that whoever meets it can tell what is left out.
    const ApiResult<User> apple = FakeApi::await(AccountAPI::bindApple(kDemoUser, Json::object()));
    EXPECT_EQ(apple.ec, 404);
    EXPECT_TRUE(apple.em.contains(QStringLiteral("account/bindapple"))) << apple.em.toStdString();
    EXPECT_TRUE(signOutAndStop(service));
}

TEST_F(LocalServiceTest, NamesTheInitialBookAsAFreshStartInTheAskersLanguageDoes)
{
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("device.db"), Device::SignedIn);
    ASSERT_TRUE(db);
    // Taken from the session because post() goes past the application's API classes and has to
    // carry the token itself.
    const QByteArray token = AccountManager::accountManager().token()->toUtf8();

    // The language of the asker's system when the application offers it, else Chinese.
    const struct
    {
        const char *clang;
        const char *name;
        const char *csvSource;
    } cases[] = { { "en", "Initial Book", "CSV (date, amount, remark)" },
        { "zh", "初始账本", "CSV（日期、金额、备注）" },
        { "fr", "初始账本", "CSV（日期、金额、备注）" },
        { "C", "初始账本", "CSV（日期、金额、备注）" },
        { nullptr, "初始账本", "CSV（日期、金额、备注）" } };
    const QUrl host = service.host();
    const auto ask = [&host, &token](const char *clang, const char *path, const QByteArray &body) {
        return post(host, path, body, clang, token);
    };
    // Every language is asked within the same run and for the same user, so the names must be
    // chosen for each answer and not once for the account.
    for (const auto &c : cases) {
        const Json answer
            = ask(c.clang, "book/list", QByteArray("uid=") + kDemoUser.toUtf8() + "&t=1");
        ASSERT_TRUE(answer.is_object()) << c.clang;
        QString initial;
        for (const Json &book : answer["data"]["list"]) {
            // Entries without an id count as 0 and are passed over. When no entry is the initial
            // book, the name stays null and the comparison below fails.
            if (book.value("bookid", 0) == -1)
                initial = QString::fromStdString(book.value("name", std::string()));
        }
        EXPECT_EQ(initial, QString::fromUtf8(c.name)) << (c.clang ? c.clang : "no Clang");
        // The import sources in the same language, under the ids the import reads.
        const Json sources
            = ask(c.clang, "import/platforms", QByteArray("uid=") + kDemoUser.toUtf8());
        QString csv;
        for (const Json &source : sources["data"]["list"]) {
            // The id is the same in all languages, and it is what the import tests send for a CSV
            // file; only the name changes.
            if (source.value("id", 0) == 1)
                csv = QString::fromStdString(source.value("name", std::string()));
        }
        EXPECT_EQ(csv, QString::fromUtf8(c.csvSource)) << (c.clang ? c.clang : "no Clang");
    }

    // The application's own sign-in stores it under the name of its first start.
    const bool english
        = DisplayLanguage::choose(QString(), QLocale::system()).language() == QLocale::English;
    // The name depends on the system the tests run on, so the expected one is worked out with the
    // application's own choice of language.
    EXPECT_EQ(BookDao(db.get()).findByUserAndId(-1, kDemoUser)->name,
        english ? QStringLiteral("Initial Book") : QStringLiteral("初始账本"));
    EXPECT_TRUE(signOutAndStop(service));
}

// The refusals a user meets come in the language of his application: English when its system
// speaks English, Chinese otherwise, as it names the initial book.
TEST_F(LocalServiceTest, WordsItsRefusalsInTheAskersLanguage)
{
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("device.db"), Device::SignedIn);
    ASSERT_TRUE(db);
    const QByteArray token = AccountManager::accountManager().token()->toUtf8();
    // The API sends passwords as the text of their MD5 digest. A proper digest of a wrong password
    // makes sure the value is refused and not its form.
    const QByteArray wrong = md5_encode(QStringLiteral("not-the-password")).toUtf8();
    const QByteArray user = "uid=" + kDemoUser.toUtf8();

    // Each row is a request, the code it must be refused with and the wording in both languages.
    // Rows without a token are calls made before signing in, and their accounts are sent
    // URL-encoded as a form needs them.
    const struct
    {
        const char *path;
        QByteArray body;
        QByteArray token;
        int ec;
        const char *english;
        const char *chinese;
    } cases[] = {
        { "account/login", "v=demo%40nelvox.example&pwd=" + wrong, {}, 1001,
            "The account or the password is wrong.", "账号或密码错误" },
        { "account/getverifycode", "v=demo%40nelvox.example&t=1", {}, 1002,
            "This account is registered already.", "该账号已注册" },
        { "account/getverifycode", "v=nobody%40nelvox.example&t=2", {}, 1003,
            "No account is registered under this name.", "该账号尚未注册" },
        { "account/setpwd", "account=demo%40nelvox.example&code=000000&pwd=" + wrong, {}, 1004,
            "The verification code is wrong or expired.", "验证码错误或已过期" },
        { "account/cancelaccount", user + "&pwd=" + wrong, token, 1001, "The password is wrong.",
            "密码错误" },
        { "category/submitv2", user + "&v=Food&t=0&bookid=-1", token, 1006,
            "A category of this name exists already.", "已存在同名分类" },
        { "book/visible", user + "&bookid=-1", token, 400, "The default book cannot be hidden",
            "默认账本不能隐藏" },
        { "book/nothing", user, token, 404, "The local service does not offer \"book/nothing\"",
            "本地服务不提供“book/nothing”" },
        { "usercard/delete", user + "&did=987", token, 404, "no such card", "卡片不存在" },
    };
    for (const auto &c : cases) {
        // Each request is sent twice, once per language. That works because a refused request
        // leaves the service as it was, so the second answer differs only in its words.
        for (const auto &[clang, text] :
            { std::pair { "en", c.english }, std::pair { "zh", c.chinese } }) {
            SCOPED_TRACE(std::string(c.path) + " " + clang);
            const Json answer = post(service.host(), c.path, c.body, clang, c.token);
            ASSERT_TRUE(answer.is_object());
            EXPECT_EQ(answer.value("ec", 0), c.ec);
            EXPECT_EQ(answer.value("em", std::string()), text);
        }
    }
    // A stale token: the inner message of the sign-out.
    for (const auto &[clang, text] : { std::pair { "en", "Please sign in again." },
             std::pair { "zh", "请重新登录" }, std::pair { "fr", "请重新登录" } }) {
        const Json answer = post(service.host(), "asset/list", user, clang, "made-up");
        ASSERT_EQ(answer.value("ec", 0), 8888) << clang;
        // For this code the message field is itself JSON text, so it is parsed once more to reach
        // the wording.
        const Json inner = Json::parse(answer.value("em", std::string()), nullptr, false);
        EXPECT_EQ(inner.value("msg", std::string()), text) << clang;
    }

    // The application's category editor shows the refusal in the language its system sends.
    const bool english = QLocale::system().language() == QLocale::English;
    // The same refusal as in the table, now through the application. The name is taken already in
    // the demo data, so submit() must fail and show exactly one message.
    CateSubmitPresenter editor(
        { .bookId = -1, .type = 0 }, UserSession::app(), db.get(), kDemoUser);
    editor.name.set(QStringLiteral("Food"));
    EXPECT_FALSE(FakeApi::await(editor.submit()));
    EXPECT_EQ(api_.toasts.messages(),
        QStringList { english ? QStringLiteral("A category of this name exists already.")
                              : QStringLiteral("已存在同名分类") });
    EXPECT_TRUE(signOutAndStop(service));
}

// A name is taken where a category of the same parent (at the first level: of the same book,
// kind and user) holds it; a batch reports the names it did not add.
TEST_F(LocalServiceTest, RefusesANameThatACategoryOfTheSamePlaceHolds)
{
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("device.db"), Device::SignedIn);
    ASSERT_TRUE(db);
    // Two first-level expense categories of the demo data's initial book; they serve as parents
    // and, Transport, as the one to rename.
    const qint64 food = 101;
    const qint64 transport = 102;
    // Each row tries one name in one place. A parent of -1 means the first level, and the
    // sub-category rows send no book. The rows run in order against one service and what they save
    // stays, so a new row has to take the earlier ones into account.
    const struct
    {
        const char *what;
        std::optional<qint64> book;
        qint64 parent;
        qint64 id; // -1: a new one
        const char *name;
        int type;
        bool saved;
    } cases[] = {
        { "a first-level name of the book", -1, -1, -1, "Food", 0, false },
        { "with blanks around it", -1, -1, -1, " Food ", 0, false },
        { "a sub-category's name at the first level", -1, -1, -1, "Lunch", 0, true },
        { "the name of the other kind", -1, -1, -1, "Salary", 0, true },
        { "the name in another book", 20001, -1, -1, "Food", 0, true },
        { "a sibling's name under the same parent", std::nullopt, food, -1, "Dinner", 0, false },
        { "that name under another parent", std::nullopt, transport, -1, "Dinner", 0, true },
        { "renamed to a sibling's name", -1, -1, transport, "Shopping", 0, false },
        { "kept under its own name", -1, -1, transport, "Transport", 0, true },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // The same call adds and renames: with the id -1 it makes a new category, with an existing
        // id it changes that one.
        const ApiResult<Category> answer = FakeApi::await(CategoryAPI::submit(
            kDemoUser, c.book, c.parent, c.id, QString::fromUtf8(c.name), QString(), c.type));
        EXPECT_EQ(answer.isSuccess(), c.saved) << answer.em.toStdString();
    }
    // A sub-category, sent without a book, lives in its parent's.
    const ApiResult<Category> fruit = FakeApi::await(CategoryAPI::submit(
        kDemoUser, std::nullopt, 201, -1, QStringLiteral("Fruit"), QString(), 0));
    ASSERT_TRUE(fruit.isSuccess() && fruit.data);
    // Category 201 belongs to the shared book 20001, so that is the book the new sub-category must
    // be given.
    EXPECT_EQ(fruit.data->bookId, 20001);
    const ApiResult<QList<Category>> listed = FakeApi::await(CategoryAPI::list(kDemoUser, -1, 0));
    const auto named = [&listed](const QString &name) {
        int count = 0;
        for (const Category &c : listed.data.value_or(QList<Category>()))
            count += c.name == name ? 1 : 0;
        return count;
    };
    // One of each is left: the refused names, also the one with blanks around it, added no second
    // Food, and the refused renaming left Transport and Shopping as they were.
    EXPECT_EQ(named(QStringLiteral("Food")), 1);
    EXPECT_EQ(named(QStringLiteral("Shopping")), 1);
    EXPECT_EQ(named(QStringLiteral("Transport")), 1);

    // A batch: a taken name and a name twice are reported, the rest added once.
    const auto icon = [](const char *name) {
        CategoryIcon entry;
        entry.name = QString::fromUtf8(name);
        entry.icon = QStringLiteral("glyph://restaurant");
        return entry;
    };
    // Counts on the device, where the batch's answer is stored, and not on the service.
    const auto storedNamed = [&db](const QString &name) {
        const std::vector<Category> stored = CategoryDao(db.get()).listAll();
        return std::count_if(
            stored.begin(), stored.end(), [&name](const Category &c) { return c.name == name; });
    };
    // Three names are sent. Health exists already and is reported; the first Tea is added and the
    // second reported, so Health and Tea come back as repeats and one Tea is stored.
    const SubmitMultipleResult batch = FakeApi::await(
        ManagePresenter(db.get(), kDemoUser, UserSession::app())
            .submitMultiple(-1, -1, { icon("Health"), icon("Tea"), icon("Tea") }, 0));
    ASSERT_TRUE(batch.success);
    const QList<CategoryIcon> repeats = CateSubmitPresenter::repeatsOf(batch.repeats);
    QStringList repeated;
    for (const CategoryIcon &entry : repeats)
        repeated << entry.name;
    EXPECT_EQ(repeated, (QStringList { "Health", "Tea" }));
    // Checks that reporting a name and adding it do not exclude each other: Tea is in the repeats
    // and stored once all the same.
    EXPECT_EQ(storedNamed(QStringLiteral("Tea")), 1);
    EXPECT_EQ(storedNamed(QStringLiteral("Health")), 1);
    EXPECT_TRUE(signOutAndStop(service));
}

// The delete check counts the category's bills of the asker and of the other members; a delete
// with a replacement gives the replacement its bills, which another device then pulls.
TEST_F(LocalServiceTest, CountsACategorysBillsAndGivesThemToItsReplacement)
{
    // All four categories belong to the demo data's shared book, whose bills come from two
    // members.
    const qint64 family = 20001;
    const qint64 groceries = 201; // the demo user's weekend shopping
    const qint64 household = 202; // the other member's
    const qint64 diningOut = 203;
    const qint64 gifts = 204; // no bill
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("first.db"), Device::Synced);
    ASSERT_TRUE(db);
    // The synchronised device holds the bills of both members, so its own counts serve as the
    // expected values for what the service answers.
    const qint64 ofGroceries = ManagePresenter::countLocalBills(db.get(), groceries);
    const qint64 ofHousehold = ManagePresenter::countLocalBills(db.get(), household);
    const qint64 ofDiningOut = ManagePresenter::countLocalBills(db.get(), diningOut);
    // Zero bills would make the table below pass without telling the two counts apart.
    ASSERT_GT(ofGroceries, 0);
    ASSERT_GT(ofHousehold, 0);

    // The book's categories, as its management page stores them.
    const ManagePresenter manager(db.get(), kDemoUser, UserSession::app());
    ASSERT_FALSE(FakeApi::await(manager.refresh(family, -1)).failure);
    ASSERT_TRUE(CategoryDao(db.get()).findById(gifts).has_value());
    using Next = CateManageSinglePresenter::DeleteCheck::Next;
    CateManageSinglePresenter tab(
        db.get(), kDemoUser, UserSession::app(), *BookDao(db.get()).findById(family), 0);
    // Looks the category up on the device at each call, so the check after the deletion works on
    // the stored state of that moment.
    const auto check = [&](qint64 id) {
        return FakeApi::await(tab.deleteCheck(*CategoryDao(db.get()).findById(id)));
    };
    // The asker's bills are expected in count and those of other members in other. Either one
    // above zero leads to the check page; only a category without bills may be deleted at once.
    const struct
    {
        qint64 id;
        Next next;
        qint64 count;
        qint64 other;
    } cases[] = {
        { groceries, Next::OpenCheckPage, ofGroceries, 0 },
        { household, Next::OpenCheckPage, 0, ofHousehold },
        { gifts, Next::DeleteNow, 0, 0 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id);
        const CateManageSinglePresenter::DeleteCheck found = check(c.id);
        EXPECT_EQ(found.next, c.next);
        EXPECT_EQ(found.result.count, c.count);
        EXPECT_EQ(found.result.other, c.other);
    }

    // A first-level category with sub-categories stays.
    EXPECT_FALSE(FakeApi::await(CategoryAPI::deleteCategory(kDemoUser, 101, -1)).isSuccess());
    const QList<Category> own
        = FakeApi::await(CategoryAPI::list(kDemoUser, -1, 0)).data.value_or(QList<Category>());
    // Looks at the category after the refused deletion: it and its sub-categories must still be
    // listed.
    EXPECT_TRUE(std::any_of(own.begin(), own.end(),
        [](const Category &c) { return c.id == 101 && c.subList && !c.subList->isEmpty(); }));

    // The household bills go to dining out, here and on the service, from which another device
    // pulls them so.
    QList<qint64> householdBills;
    // The ids are collected before the deletion, because afterwards these bills carry the
    // replacement's id and could not be told from its own.
    for (const Bill &bill : BillDao(db.get()).listAll()) {
        if (bill.cateid == household)
            householdBills << bill.id;
    }
    ASSERT_TRUE(FakeApi::await(manager.deleteCategory(household, diningOut)));
    // The replacement's count must have grown by exactly the bills it took over.
    EXPECT_EQ(check(diningOut).result.other, ofDiningOut + ofHousehold);
    auto second = device(service.host(), QStringLiteral("second.db"), Device::Synced);
    ASSERT_TRUE(second);
    for (const qint64 id : householdBills) {
        // The second device never held the old category on these bills, so what it pulled is the
        // service's own state.
        const std::optional<Bill> pulled = BillDao(second.get()).findById(id);
        ASSERT_TRUE(pulled.has_value()) << id;
        EXPECT_EQ(pulled->cateid, diningOut) << id;
    }
    EXPECT_TRUE(signOutAndStop(service));
}

TEST_F(LocalServiceTest, RecordsRefundsAndReimbursementsThatTheNextSyncBringsBack)
{
    const qint64 cash = 401;
    const qint64 bankCard = 402;
    // The bills get fixed ids so that the second device can look for them after the restart.
    const qint64 expense = 4545454501;
    const QList<qint64> reimbursable { 4545454502, 4545454503 };
    // These three are filled in the first run and compared in the second, so they live outside its
    // block.
    qint64 refundId = -1;
    qint64 packId = -1;
    double bankAfter = 0;
    {
        ServiceProcess service(serviceFolder());
        auto db = startWithDevice(service, QStringLiteral("first.db"), Device::Synced);
        ASSERT_TRUE(db);
        BillDao bills(db.get());
        // Stores an expense or a reimbursable one of an hour ago, paid from the cash account, on
        // the device only. The push below makes it known to the service.
        const auto made = [&bills](qint64 id, int type, double money, const QString &remark) {
            Bill bill = Bill::newInstance(
                kDemoUser, type, remark, money, Clock::nowSeconds() - 3600, std::nullopt);
            bill.id = id;
            bill.assetid = 401;
            bills.insertOrReplace(bill);
        };
        made(expense, Bill::kTypeSpend, 100, QStringLiteral("Shoes"));
        made(reimbursable[0], Bill::kTypeBaoxiao, 60, QStringLiteral("Taxi"));
        made(reimbursable[1], Bill::kTypeBaoxiao, 40, QStringLiteral("Lunch"));
        // The push has to come first: a refund names its source by id, and the service answers 404
        // for a source it does not hold, as checked further down.
        ASSERT_TRUE(FakeApi::await(newSyncer(db.get())->startPush()));
        // The accounts as the account list stores them.
        storeShownAccounts(*db);

        // Part of the expense refunded into the cash: the service's answer is stored at once.
        const double cashBefore = serverAccount(cash)->money;
        RefundSubmitPresenter refund(
            bills.findById(expense), std::nullopt, kDemoUser, UserSession::app(), db.get());
        // Loads what the page fills in after opening, here the account of the source bill as the
        // one to refund into.
        refund.loadDelayed();
        ASSERT_TRUE(refund.asset.get().has_value());
        ASSERT_EQ(refund.asset.get()->assetId, cash);
        ASSERT_TRUE(FakeApi::await(
            refund.save(30, refund.buildRequest(30, QStringLiteral("Too small"), std::nullopt))));
        // The source is read again from the database, since the copy the presenter was given does
        // not have the new link. Each entry of the list pairs a refund's id with its amount.
        const Bill source = *bills.findById(expense);
        ASSERT_TRUE(source.extra && source.extra->rfds);
        ASSERT_EQ(source.extra->rfds->size(), 1);
        refundId = source.extra->rfds->first().first;
        EXPECT_DOUBLE_EQ(source.extra->rfds->first().second, 30);
        const std::optional<Bill> stored = bills.findById(refundId);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->type, Bill::kTypeRefund);
        // The link must stand on both sides: the source lists the refund and the refund names its
        // source.
        EXPECT_EQ(stored->extra->refundsid, expense);
        EXPECT_EQ(stored->status, Bill::kStatusSynced);
        EXPECT_EQ(stored->remark, QStringLiteral("Too small"));
        EXPECT_DOUBLE_EQ(serverAccount(cash)->money, cashBefore + 30);

        // Refusals: a bill the service does not hold, another member's bill, nothing changed.
        const Json anyRefund { { "money", 5 }, { "time", Clock::nowSeconds() } };
        const ApiResult<QList<Bill>> missing
            = FakeApi::await(BillAPI::refund(kDemoUser, 4545454599, anyRefund));
        EXPECT_EQ(missing.ec, 404) << missing.em.toStdString();
        const std::vector<Bill> all = bills.listAll();
        // Finds any bill of the other member of the shared book. The demo user can see it but must
        // not refund or reimburse it, which gives 403 and not the 404 of an unknown id.
        const auto others = std::find_if(all.begin(), all.end(),
            [](const Bill &b) { return b.userid == QStringLiteral("10002"); });
        ASSERT_NE(others, all.end());
        const ApiResult<QList<Bill>> foreign
            = FakeApi::await(BillAPI::refund(kDemoUser, others->id, anyRefund));
        EXPECT_EQ(foreign.ec, 403) << foreign.em.toStdString();
        const ApiResult<BaoxiaoResult> foreignReimbursement
            = FakeApi::await(BaoxiaoAPI::baoxiao(kDemoUser, bankCard, Clock::nowSeconds(),
                Json { { std::to_string(others->id), Json { { "money", 5 } } } }));
        EXPECT_EQ(foreignReimbursement.ec, 403);
        // The same unknown id as for the refund above, now sent to the reimbursement call.
        EXPECT_EQ(FakeApi::await(BaoxiaoAPI::baoxiao(kDemoUser, bankCard, Clock::nowSeconds(),
                                     Json { { "4545454599", Json { { "money", 5 } } } }))
                      .ec,
            404);
        // None of the four refused calls may have moved money: the cash still shows only the first
        // refund of 30.
        EXPECT_DOUBLE_EQ(serverAccount(cash)->money, cashBefore + 30);

        // Both reimbursable expenses reimbursed into the bank card in one pack.
        const double bankBefore = serverAccount(bankCard)->money;
        QList<Bill> selection;
        for (qint64 id : reimbursable)
            selection << *bills.findById(id);
        // 100 is the sum of both expenses, 60 and 40, so each of them is reimbursed in full.
        ASSERT_TRUE(FakeApi::await(BxPresenter(kDemoUser, UserSession::app(), db.get())
                                       .doBaoxiao(serverAccount(bankCard), selection, 100,
                                           Clock::nowSeconds(), std::nullopt)));
        bankAfter = serverAccount(bankCard)->money;
        EXPECT_DOUBLE_EQ(bankAfter, bankBefore + 100);
        // The device must have reached the same balance as the service without another
        // synchronisation.
        EXPECT_DOUBLE_EQ(AssetDao(db.get()).findById(bankCard)->money, bankAfter);
        for (qint64 id : reimbursable) {
            const Bill reimbursed = *bills.findById(id);
            ASSERT_TRUE(reimbursed.hasBaoxiaoEdV2()) << id;
            const auto [recordId, part] = reimbursed.extra->bxs->first();
            // Each expense gets its own record with its own part of the 100.
            EXPECT_DOUBLE_EQ(part, id == reimbursable[0] ? 60 : 40);
            const std::optional<Bill> record = bills.findById(recordId);
            ASSERT_TRUE(record.has_value());
            EXPECT_EQ(record->type, Bill::kTypeBaoxiaoRecord);
            EXPECT_EQ(record->extra->bxsid, id);
            EXPECT_EQ(record->assetid, bankCard);
            EXPECT_GT(record->packId, 0);
            // The first pass accepts any pack and remembers it; the second must find the same one,
            // since both records were made in one go.
            EXPECT_TRUE(packId == -1 || packId == record->packId);
            packId = record->packId;
        }
        EXPECT_TRUE(signOutAndStop(service));
    }

    // After a restart another device's synchronisation brings all of it.
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("second.db"), Device::Synced);
    ASSERT_TRUE(db);
    BillDao bills(db.get());
    const std::optional<Bill> source = bills.findById(expense);
    ASSERT_TRUE(source.has_value());
    // The total is worked out from the links on the source, so it also shows that they came
    // through the synchronisation.
    EXPECT_DOUBLE_EQ(source->getTotalRefundMoney(), 30);
    const std::optional<Bill> refund = bills.findById(refundId);
    ASSERT_TRUE(refund.has_value());
    EXPECT_EQ(refund->extra->refundsid, expense);
    EXPECT_DOUBLE_EQ(refund->money, 30);
    QList<Bill> selection;
    for (qint64 id : reimbursable) {
        const std::optional<Bill> reimbursed = bills.findById(id);
        ASSERT_TRUE(reimbursed && reimbursed->hasBaoxiaoEdV2()) << id;
        const std::optional<Bill> record = bills.findById(reimbursed->extra->bxs->first().first);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(record->packId, packId);
        // Collected as pulled, with their links: cancelling is done from this device, which took
        // no part in the reimbursement.
        selection << *reimbursed;
    }
    EXPECT_DOUBLE_EQ(serverAccount(bankCard)->money, bankAfter);

    // Cancelled: the records go, on the service too, and the bank card loses the money again.
    const qint64 recordId = selection.first().extra->bxs->first().first;
    ASSERT_TRUE(FakeApi::await(
        BxPresenter(kDemoUser, UserSession::app(), db.get()).cancelBaoXiao(selection)));
    // Both records together brought 100, so cancelling them takes the same 100 away.
    EXPECT_DOUBLE_EQ(serverAccount(bankCard)->money, bankAfter - 100);
    ASSERT_TRUE(FakeApi::await(newSyncer(db.get())->startSync()));
    // After the synchronisation the record must be gone from the device, and the expense must
    // count as not reimbursed again.
    EXPECT_FALSE(bills.findById(recordId).has_value());
    EXPECT_FALSE(bills.findById(reimbursable[0])->hasBaoxiaoEdV2());
    // The move of reimbursements to records answers that it is done.
    const ApiResult<qint64> upgrade = FakeApi::await(BaoxiaoAPI::upgradeV2(kDemoUser));
    ASSERT_TRUE(upgrade.isSuccess()) << upgrade.em.toStdString();
    EXPECT_EQ(upgrade.data, 1);
    EXPECT_TRUE(signOutAndStop(service));
}

// A new loan or debt comes back with the bill of its principal, which moves the money account
// chosen for it, on the service and on every device that pulls.
TEST_F(LocalServiceTest, StartsANewLoanAndDebtWithTheirBillsThatMoveTheMoneyAccount)
{
    const qint64 bankCard = 402;
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("first.db"), Device::Synced);
    ASSERT_TRUE(db);
    storeShownAccounts(*db);
    const double bankBefore = serverAccount(bankCard)->money;
    // Goes through the form as the page does, then sends the finished request. The account the
    // money comes from or goes to is optional; without it the new loan or debt stands alone.
    const auto submit = [&db](int stype, const QString &amount, std::optional<qint64> account) {
        SubmitLoanForm form;
        form.assetSType = stype;
        form.userId = kDemoUser;
        form.name = QStringLiteral("Bob");
        form.amount = amount;
        form.remark = QStringLiteral("Rent");
        form.loanDate = QDate(2026, 3, 4);
        form.moneyAccountId = account;
        const SubmitLoanRequest request = SubmitLoanPresenterImpl::buildRequest(form);
        EXPECT_TRUE(request.asset.has_value()) << request.error.toStdString();
        return FakeApi::await(SubmitLoanPresenterImpl::submitOnServer(db.get(),
            UserSession::app().askerFor(kDemoUser), Book(), *request.asset, request.extra,
            account));
    };
    // Fails unless exactly one bill belongs to the account. It is called again after a
    // synchronisation, where it catches a bill that was stored a second time.
    const auto onlyBillOf = [&db](qint64 assetId) -> std::optional<Bill> {
        std::optional<Bill> found;
        int count = 0;
        for (const Bill &bill : BillDao(db.get()).listAll()) {
            if (bill.status >= 0 && bill.assetid == assetId) {
                found = bill;
                ++count;
            }
        }
        EXPECT_EQ(count, 1) << "bills of the account " << assetId;
        return found;
    };

    // A loan out of the bank card: the lending bill comes with the answer and moves the card
    // on the device and on the service alike.
    const std::optional<Asset> loan
        = submit(Asset::kSubTypeLoan, QStringLiteral("500.50"), bankCard);
    ASSERT_TRUE(loan.has_value());
    EXPECT_DOUBLE_EQ(loan->money, 500.5);
    std::optional<Bill> lent = onlyBillOf(loan->assetId);
    ASSERT_TRUE(lent.has_value());
    // In a lending bill assetid names the loan itself and fromid the money account it was paid
    // from.
    EXPECT_EQ(lent->type, Bill::kTypeDebtLend);
    EXPECT_EQ(lent->fromid, bankCard);
    EXPECT_DOUBLE_EQ(lent->money, 500.5);
    EXPECT_EQ(lent->remark, QStringLiteral("Rent"));
    // Compared as a day in the local zone, because the form gives a date while the bill stores
    // seconds.
    EXPECT_EQ(LocalZone::dateOf(lent->time), QDate(2026, 3, 4));
    EXPECT_EQ(lent->descinfo, QStringLiteral("Bank card->Bob"));
    // Device and service are checked separately: each of them applies the bill on its own side,
    // and one that did it twice or not at all would show 500.50 too little or too much.
    EXPECT_DOUBLE_EQ(AssetDao(db.get()).findById(bankCard)->money, bankBefore - 500.5);
    EXPECT_DOUBLE_EQ(serverAccount(bankCard)->money, bankBefore - 500.5);

    // A debt into no account: its borrowing bill moves nothing else.
    const std::optional<Asset> debt
        = submit(Asset::kSubTypeDebt, QStringLiteral("80"), std::nullopt);
    ASSERT_TRUE(debt.has_value());
    // Debts are kept as negative balances, while their bill carries the positive amount of 80.
    EXPECT_DOUBLE_EQ(debt->money, -80);
    std::optional<Bill> borrowed = onlyBillOf(debt->assetId);
    ASSERT_TRUE(borrowed.has_value());
    EXPECT_EQ(borrowed->type, Bill::kTypeDebtBorrow);
    // -1 is the value for no money account.
    EXPECT_EQ(borrowed->targetid, -1);
    EXPECT_DOUBLE_EQ(borrowed->money, 80);

    // The next sync brings each bill once, and the balances stay as they are.
    ASSERT_TRUE(FakeApi::await(newSyncer(db.get())->startSync()));
    // Called for its count alone; the bills themselves were compared above.
    onlyBillOf(loan->assetId);
    onlyBillOf(debt->assetId);
    EXPECT_DOUBLE_EQ(serverAccount(bankCard)->money, bankBefore - 500.5);
    // The kind -1 asks for debts and loans together, so both new accounts have to be in one
    // answer.
    const ApiResult<QList<Asset>> loans = FakeApi::await(AssetAPI::listLoan(kDemoUser, -1, 0));
    QMap<qint64, double> balances;
    for (const Asset &asset : loans.data.value_or(QList<Asset>()))
        balances.insert(asset.assetId, asset.money);
    EXPECT_DOUBLE_EQ(balances.value(loan->assetId), 500.5);
    EXPECT_DOUBLE_EQ(balances.value(debt->assetId), -80);
    // A page of one kind is answered with that kind alone.
    for (const int kind : { Asset::kSubTypeDebt, Asset::kSubTypeLoan }) {
        SCOPED_TRACE(kind);
        const ApiResult<QList<Asset>> ofKind
            = FakeApi::await(AssetAPI::listLoan(kDemoUser, kind, 0));
        const QList<Asset> listed = ofKind.data.value_or(QList<Asset>());
        // One entry is expected because each kind has only the account made in this test.
        ASSERT_EQ(listed.size(), 1);
        EXPECT_EQ(listed[0].assetId, kind == Asset::kSubTypeDebt ? debt->assetId : loan->assetId);
    }

    // The accounts in use name the open loan and debt too: a device that replaces its stored
    // accounts in use with them keeps both, and the account page counts them.
    storeShownAccounts(*db);
    // Takes the accounts from the device after they were replaced by the service's list, so a loan
    // or debt left out of that list would be missing from the sums.
    AssetStat stat;
    stat.setAssetList(AssetDao(db.get()).listAllAssets(kDemoUser, -1, { .withDebtLoan = true }),
        Asset::kStatusShown, true, true);
    EXPECT_DOUBLE_EQ(stat.debtLeft(), -80);
    EXPECT_DOUBLE_EQ(stat.loanLeft(), 500.5);
}

// The record of a debt or loan follows its bills as its balance does: what the device repaid,
// received back or added (bills made there and pushed) is in the next account list, so a device
// that stores that list shows the same principal and repaid total as before, across a restart.
TEST_F(LocalServiceTest, AnswersDebtsAndLoansWithThePrincipalAndRepaymentsTheirBillsGive)
{
    // Maps the sub-type, debt or loan, to the id of the account made for it. The second run uses
    // it to find both accounts again.
    std::map<int, qint64> accountOf;
    {
        ServiceProcess service(serviceFolder());
        auto db = startWithDevice(service, QStringLiteral("first.db"), Device::Synced);
        ASSERT_TRUE(db);
        storeShownAccounts(*db);
        // No money account is given, so only the debt and the loan themselves change in this test.
        for (const auto &[stype, amount] : { std::pair { Asset::kSubTypeDebt, "1000" },
                 std::pair { Asset::kSubTypeLoan, "500.55" } }) {
            SubmitLoanForm form;
            form.assetSType = stype;
            form.userId = kDemoUser;
            form.name = QStringLiteral("Alice");
            form.amount = QString::fromLatin1(amount);
            form.loanDate = QDate(2026, 3, 4);
            const SubmitLoanRequest request = SubmitLoanPresenterImpl::buildRequest(form);
            ASSERT_TRUE(request.asset.has_value()) << request.error.toStdString();
            const std::optional<Asset> made
                = FakeApi::await(SubmitLoanPresenterImpl::submitOnServer(db.get(),
                    UserSession::app().askerFor(kDemoUser), Book(), *request.asset, request.extra,
                    std::nullopt));
            ASSERT_TRUE(made.has_value());
            accountOf[stype] = made->assetId;
        }
        // Made on the device: a repayment of 300.50 and 200 more borrowed on the debt, 200.55
        // received back on the loan.
        BillDao bills(db.get());
        // The bills are written straight into the device's database and then pushed, so the
        // service has to work out principal and repayments from the bills alone.
        qint64 id = 4747474700;
        for (const auto &[type, stype, money] :
            { std::tuple { Bill::kTypeDebtRepay, Asset::kSubTypeDebt, 300.5 },
                std::tuple { Bill::kTypeDebtBorrow, Asset::kSubTypeDebt, 200.0 },
                std::tuple { Bill::kTypeDebtReceive, Asset::kSubTypeLoan, 200.55 } }) {
            Bill bill = Bill::newInstance(
                kDemoUser, type, QString(), money, Clock::nowSeconds(), std::nullopt);
            bill.id = ++id;
            bill.assetid = accountOf[stype];
            bills.insertOrReplace(bill);
        }
        // Only a push: the figures are to be read by another device after the restart.
        ASSERT_TRUE(FakeApi::await(newSyncer(db.get())->startPush()));
        EXPECT_TRUE(signOutAndStop(service));
    }

    // Started again on its folder, as a device that lists the accounts sees them.
    ServiceProcess service(serviceFolder());
    // This device has signed in but not synchronised, so the figures below come from the service's
    // account list and are not worked out from bills here.
    auto db = startWithDevice(service, QStringLiteral("second.db"), Device::SignedIn);
    ASSERT_TRUE(db);
    const ApiResult<QList<Asset>> listed = FakeApi::await(AssetAPI::listLoan(kDemoUser, -1, 0));
    ASSERT_TRUE(listed.isSuccess());
    QMap<qint64, Asset> byId;
    for (const Asset &asset : listed.data.value_or(QList<Asset>()))
        byId.insert(asset.assetId, asset);
    // The debt: -1000 less 200 more borrowed is a principal of -1200, and 300.50 repaid leaves a
    // balance of -899.50. The loan: the principal stays at 500.55, 200.55 came back, and 300 are
    // left.
    const struct
    {
        int stype;
        double balance, principal, paid;
    } expected[] = {
        { Asset::kSubTypeDebt, -899.5, -1200, 300.5 },
        { Asset::kSubTypeLoan, 300, 500.55, 200.55 },
    };
    for (const auto &row : expected) {
        SCOPED_TRACE(row.stype);
        // Fatal, because value() would give an empty account for a missing id and the figures
        // below would fail without saying why.
        ASSERT_TRUE(byId.contains(accountOf[row.stype]));
        const Asset &account = byId.value(accountOf[row.stype]);
        ASSERT_TRUE(account.loanInfo.has_value());
        EXPECT_DOUBLE_EQ(account.money, row.balance);
        EXPECT_DOUBLE_EQ(account.loanInfo->money.value_or(0), row.principal);
        EXPECT_DOUBLE_EQ(account.loanInfo->totalpay.value_or(0), row.paid);
    }
    EXPECT_TRUE(signOutAndStop(service));
}

// Deleting a refund leaves its source with nothing to show for it, deleting a reimbursed bill
// takes its record along; the device does its half, the service the other (its bills and the
// balances it answers), so the next device sees the same.
TEST_F(LocalServiceTest, FollowsADeletedRefundAndADeletedReimbursedBill)
{
    const qint64 bankCard = 402;
    const qint64 expense = 4646464601;
    const qint64 reimbursable = 4646464602;
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("first.db"), Device::Synced);
    ASSERT_TRUE(db);
    storeShownAccounts(*db);
    BillDao bills(db.get());
    // Both bills are 80 from the cash account, one a plain expense to be refunded, the other one
    // to be reimbursed.
    for (const auto &[id, type] : { std::pair { expense, Bill::kTypeSpend },
             std::pair { reimbursable, Bill::kTypeBaoxiao } }) {
        Bill bill = Bill::newInstance(
            kDemoUser, type, QStringLiteral("Paid"), 80, Clock::nowSeconds() - 3600, std::nullopt);
        bill.id = id;
        bill.assetid = 401;
        bills.insertOrReplace(bill);
    }
    // The service must hold both bills before they can be refunded or reimbursed.
    ASSERT_TRUE(FakeApi::await(newSyncer(db.get())->startPush()));
    RefundSubmitPresenter refund(
        bills.findById(expense), std::nullopt, kDemoUser, UserSession::app(), db.get());
    refund.loadDelayed();
    ASSERT_TRUE(FakeApi::await(refund.save(20, refund.buildRequest(20, {}, std::nullopt))));
    const double bankBefore = serverAccount(bankCard)->money;
    ASSERT_TRUE(
        FakeApi::await(BxPresenter(kDemoUser, UserSession::app(), db.get())
                           .doBaoxiao(serverAccount(bankCard), { *bills.findById(reimbursable) },
                               80, Clock::nowSeconds(), std::nullopt)));
    // The ids of refund and record are made by the service, so they are read from the links its
    // answers left on the two sources.
    const qint64 refundId = bills.findById(expense)->extra->rfds->first().first;
    const qint64 recordId = bills.findById(reimbursable)->extra->bxs->first().first;
    EXPECT_DOUBLE_EQ(serverAccount(bankCard)->money, bankBefore + 80);

    // As the bill's delete action does it, then pushed.
    for (const qint64 id : { refundId, reimbursable }) {
        Bill gone = *bills.findById(id);
        // The changed status and what follows from it on the device belong together; the
        // transaction keeps a bill from being stored as deleted while its links and balances still
        // count it.
        Transaction tx(*db);
        gone.status = Bill::kStatusDeleted;
        bills.update(gone);
        AssetDataHelper(db.get()).deleteSingleBill(gone, kDemoUser);
        tx.commit();
    }
    EXPECT_DOUBLE_EQ(bills.findById(expense)->getTotalRefundMoney(), 0);
    ASSERT_TRUE(FakeApi::await(newSyncer(db.get())->startPush()));
    // The record was never deleted by name. The service has to take it back because its reimbursed
    // bill went, which returns the 80.
    EXPECT_DOUBLE_EQ(serverAccount(bankCard)->money, bankBefore);

    api_.signOut();
    // A new device shows what the service holds, without anything the first device still has
    // stored.
    auto second = device(service.host(), QStringLiteral("second.db"), Device::Synced);
    ASSERT_TRUE(second);
    BillDao secondBills(second.get());
    ASSERT_TRUE(secondBills.findById(expense).has_value());
    EXPECT_DOUBLE_EQ(secondBills.findById(expense)->getTotalRefundMoney(), 0);
    EXPECT_FALSE(secondBills.findById(expense)->hasRefunded());
    EXPECT_FALSE(secondBills.findById(refundId).has_value());
    EXPECT_FALSE(secondBills.findById(reimbursable).has_value());
    // The record must not reach the new device, as its source is gone.
    EXPECT_FALSE(secondBills.findById(recordId).has_value());
    EXPECT_TRUE(signOutAndStop(service));
}

// Money between a USD card and a CNY book on every path the service moves it, step by step:
// the balances the service answers and what the base totals count, against
// money_paths_reference.py, which works them out with Python's decimal. A deletion gives back,
// to the cent, what its bill moved.
TEST_F(LocalServiceTest, MovesMoneyBetweenCurrenciesToTheCentAndGivesItBackOnDeletion)
{
    // The expected figures come from a separate program, so a mistake in the application's own
    // arithmetic cannot repeat itself in them.
    const std::optional<QStringList> reference
        = runReferenceScript(QStringLiteral("tests/support/money_paths_reference.py"));
    ASSERT_TRUE(reference.has_value());
    QMap<QString, double> converted; // the conversions typed as the dialog shows them, by name
    QMap<QString, QStringList> expected; // "path step" -> the fields of its line
    for (const QString &line : *reference) {
        // Two kinds of line matter, each of six fields. A rate line has its name in the second
        // field and the converted amount in the last; a step line has path and step, then the
        // account differences, out and in. value(0) gives an empty text for a blank line, which is
        // then passed over.
        const QStringList f = line.split(u' ');
        if (f.value(0) == u"rate" && f.size() == 6)
            converted.insert(f[1], f[5].toDouble());
        else if (f.value(0) == u"step" && f.size() == 6)
            expected.insert(f[1] + u' ' + f[2], f);
    }
    // The counts guard against a script that prints fewer or differently formed lines, which the
    // loop would drop without a word.
    ASSERT_EQ(expected.size(), 20);
    ASSERT_EQ(converted.size(), 9);

    const qint64 bank = 402;
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("first.db"), Device::Synced);
    ASSERT_TRUE(db);
    // The only account here in another currency: each path below moves money between it and an
    // account or total in CNY.
    Asset newCard;
    newCard.userid = kDemoUser;
    newCard.name = QStringLiteral("Travel card");
    newCard.type = Asset::kTypeCredit;
    newCard.stype = Asset::kSubTypeBank2;
    newCard.currency = QStringLiteral("USD");
    const ApiResult<SubmitAssetWrapper> made = FakeApi::await(AssetAPI::submit(kDemoUser, newCard));
    ASSERT_TRUE(made.isSuccess() && made.data && made.data->asset) << made.em.toStdString();
    // The service gives the id, so all later bills take it from the answer.
    const qint64 card = made.data->asset->assetId;
    storeShownAccounts(*db);
    BillDao bills(db.get());
    // Both stay -1 until their accounts are made. The lambdas below see them by reference, so from
    // then on figures() picks up the balances, and before that it reports 0.
    qint64 loan = -1;
    qint64 debt = -1;
    // Counted up before each use, so every bill made on the device has an id of its own.
    qint64 nextId = 4848484800;

    // The service's balances of the three accounts, and the base totals of the device's bills
    // after a sync: out the expenses and reimbursable expenses less their refunds and
    // reimbursements, in the incomes, each bill by its value in the base currency.
    struct Figures
    {
        double card = 0, bank = 0, loan = 0, debt = 0, out = 0, in = 0;
    };
    // Synchronises first, because the base totals are added up from the device's bills and part of
    // those are made by the service.
    const auto figures = [&]() {
        Figures f;
        EXPECT_TRUE(FakeApi::await(newSyncer(db.get())->startSync()));
        const ApiResult<QList<Asset>> listed
            = FakeApi::await(AssetAPI::list(kDemoUser, Asset::kStatusShown));
        EXPECT_TRUE(listed.isSuccess());
        for (const Asset &asset : listed.data.value_or(QList<Asset>())) {
            if (asset.assetId == card)
                f.card = asset.money;
            else if (asset.assetId == bank)
                f.bank = asset.money;
            else if (asset.assetId == loan)
                f.loan = asset.money;
            else if (asset.assetId == debt)
                f.debt = asset.money;
        }
        for (const Bill &bill : bills.listAll()) {
            // The shared book also brings another member's bills, which would change the totals
            // without belonging to the demo user.
            if (bill.status == Bill::kStatusDeleted || bill.userid != kDemoUser)
                continue;
            const double base = bill.getMoneyInBase();
            switch (bill.type) {
            case Bill::kTypeSpend:
            case Bill::kTypeBaoxiao:
            case Bill::kTypeInterestSpend:
                f.out = Decimal::add(f.out, base);
                break;
            // Refunds and reimbursements lower what was spent instead of counting as income.
            case Bill::kTypeRefund:
            case Bill::kTypeBaoxiaoRecord:
                f.out = Decimal::sub(f.out, base);
                break;
            case Bill::kTypeIncome:
            case Bill::kTypeInterestIncome:
                f.in = Decimal::add(f.in, base);
                break;
            // Transfers, repayments, lending and borrowing only move money, so they belong to
            // neither total.
            default:
                break;
            }
        }
        return f;
    };
    // The figures now against the reference's line of the step, as differences from `before`.
    const auto expectStep = [&](const Figures &before, const QString &path, const QString &step) {
        const QString key = path + u' ' + step;
        const QStringList line = expected.value(key);
        // A step missing from the reference is reported by name; otherwise the comparison would
        // run against empty fields.
        if (line.size() != 6) {
            ADD_FAILURE() << "no reference for " << key.toStdString();
            return;
        }
        // The fourth field lists differences as letter and amount: U the card, B the bank account,
        // L the loan, D the debt. A letter that is missing gives an empty text, which equals no
        // amount, so the reference has to name all four.
        QMap<QString, QString> deltas;
        for (const QString &entry : line[3].split(u','))
            deltas.insert(entry.section(u':', 0, 0), entry.section(u':', 1));
        // The figures are always compared with the start of the path, not with the step before.
        // After a deletion the differences therefore show directly whether everything came back.
        const Figures now = figures();
        const auto moved
            = [](double to, double from) { return Decimal::toFixed(Decimal::sub(to, from), 2); };
        EXPECT_EQ(moved(now.card, before.card), deltas.value(QStringLiteral("U")))
            << key.toStdString();
        EXPECT_EQ(moved(now.bank, before.bank), deltas.value(QStringLiteral("B")))
            << key.toStdString();
        EXPECT_EQ(moved(now.loan, before.loan), deltas.value(QStringLiteral("L")))
            << key.toStdString();
        EXPECT_EQ(moved(now.debt, before.debt), deltas.value(QStringLiteral("D")))
            << key.toStdString();
        EXPECT_EQ(moved(now.out, before.out), line[4]) << key.toStdString() << " (out)";
        EXPECT_EQ(moved(now.in, before.in), line[5]) << key.toStdString() << " (in)";
    };
    // A bill added, changed or deleted on the device (`status`), then pushed.
    const auto push = [&](Bill bill, int status = Bill::kStatusChanged) {
        // A deletion is sent as a bill too, one with the deleted status, so the service learns of
        // it through the same push as an edit.
        bill.status = status;
        bill.updatetime = Clock::nowSeconds();
        bills.insertOrReplace(bill);
        EXPECT_TRUE(FakeApi::await(newSyncer(db.get())->startPush()));
    };
    // A conversion of `money` in `from` into CNY as the dialog gives it: `converted` of `name`.
    const auto intoBase = [&](const QString &from, double money, const QString &name) {
        // The converted amount is taken from the reference and not worked out here. Target and
        // base are both CNY, so they share one value.
        CurrencyExtra record;
        record.srcSymbol = from;
        record.srcValue = money;
        record.targetSymbol = record.baseSymbol = QStringLiteral("CNY");
        record.targetValue = record.baseValue = converted.value(name);
        return record;
    };
    // The principal a new debt or loan was answered with, moved through the card: its value in
    // CNY as the reference has it.
    const auto expectRecord = [](const Bill &bill, const CurrencyExtra &expected) {
        // The fatal check returns from this lambda only and keeps the lines below from reading
        // through a null record.
        const CurrencyExtra *record = bill.getCurrencyExtra();
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->srcSymbol, expected.srcSymbol);
        EXPECT_DOUBLE_EQ(record->srcValue, expected.srcValue);
        EXPECT_EQ(record->baseSymbol, expected.baseSymbol);
        EXPECT_DOUBLE_EQ(record->baseValue, expected.baseValue);
    };
    // Gives the bill back without storing it, so each path decides when it is pushed and can keep
    // its own copy to edit.
    const auto expenseOnCard = [&](int type, double money, const QString &rate) {
        Bill bill = Bill::newInstance(
            kDemoUser, type, QString(), money, Clock::nowSeconds() - 60, std::nullopt);
        bill.id = ++nextId;
        bill.assetid = card;
        bill.setCurrencyExtra(intoBase(QStringLiteral("USD"), money, rate));
        return bill;
    };
    const auto deleted = [&](qint64 id) {
        // Reads the bill anew, since the service may have changed it since it was made, and then
        // pushes that state as deleted.
        const std::optional<Bill> bill = bills.findById(id);
        EXPECT_TRUE(bill.has_value()) << id;
        if (bill)
            push(*bill, Bill::kStatusDeleted);
    };

    {
        SCOPED_TRACE("installment");
        // Each path takes its own starting figures, so what an earlier path left behind does not
        // matter to it.
        const Figures before = figures();
        Installment plan = Installment::newInstance();
        plan.name = QStringLiteral("Flight");
        plan.userid = kDemoUser;
        plan.assetid = card;
        // Neither 1000.01 nor the fee of 30.02 can be divided by 3 to the cent, so the amount of a
        // period has to be rounded, and the deletion must give back that same rounded amount.
        plan.totalMoney = 1000.01;
        plan.totalFee = 30.02;
        plan.totalCount = 3;
        plan.startInSec = QDateTime::currentSecsSinceEpoch();
        plan.count = getInstallmentExecutedCount(plan.startInSec, plan.totalCount);
        const std::optional<Installment> saved = FakeApi::await(
            InstallmentService::submit(UserSession::app(), db.get(), kDemoUser, plan));
        ASSERT_TRUE(saved.has_value() && saved->packId);
        expectStep(before, QStringLiteral("installment"), QStringLiteral("create"));
        const QList<Bill> periods = bills.listByPackId(kDemoUser, *saved->packId);
        // The plan starts today, so only the first of its three periods has been booked.
        ASSERT_EQ(periods.size(), 1);
        deleted(periods[0].id);
        expectStep(before, QStringLiteral("installment"), QStringLiteral("delete"));
    }
    {
        SCOPED_TRACE("repayment");
        const Figures before = figures();
        Bill repay = Bill::newInstance(kDemoUser, Bill::kTypeCreditRepay, QString(), 720.5,
            Clock::nowSeconds() - 60, std::nullopt);
        repay.id = ++nextId;
        repay.fromid = bank;
        repay.targetid = card;
        // Here the bank account is the source, so source and base are CNY and only the target is
        // in USD, the other way round from intoBase.
        const auto conversion = [&](double money, const QString &name) {
            CurrencyExtra record;
            record.srcSymbol = record.baseSymbol = QStringLiteral("CNY");
            record.srcValue = record.baseValue = money;
            record.targetSymbol = QStringLiteral("USD");
            record.targetValue = converted.value(name);
            return record;
        };
        repay.setCurrencyExtra(conversion(720.5, QStringLiteral("repay_create")));
        push(repay);
        expectStep(before, QStringLiteral("repay"), QStringLiteral("create"));
        // The edited bill keeps its id. The service has to undo the amounts of 720.50 before it
        // applies those of 360.25, or both would count.
        repay.money = 360.25;
        repay.setCurrencyExtra(conversion(360.25, QStringLiteral("repay_edit")));
        push(repay);
        expectStep(before, QStringLiteral("repay"), QStringLiteral("edit"));
        deleted(repay.id);
        expectStep(before, QStringLiteral("repay"), QStringLiteral("delete"));
    }
    {
        SCOPED_TRACE("loan");
        const Figures before = figures();
        SubmitLoanForm form;
        form.assetSType = Asset::kSubTypeLoan;
        form.userId = kDemoUser;
        form.name = QStringLiteral("Carol");
        form.amount = QStringLiteral("300");
        form.loanDate = QDate::currentDate();
        form.moneyAccountId = card;
        const SubmitLoanRequest request = SubmitLoanPresenterImpl::buildRequest(form);
        ASSERT_TRUE(request.asset.has_value()) << request.error.toStdString();
        const std::optional<Asset> lent = FakeApi::await(SubmitLoanPresenterImpl::submitOnServer(
            db.get(), UserSession::app().askerFor(kDemoUser), Book(), *request.asset, request.extra,
            card));
        ASSERT_TRUE(lent.has_value());
        // Set before the step is compared, or figures() would not yet look at the new account.
        loan = lent->assetId;
        expectStep(before, QStringLiteral("loan"), QStringLiteral("create"));
        std::optional<Bill> lending;
        // The lending bill was made by the service, so it is found by its type and by the loan it
        // belongs to.
        for (const Bill &bill : bills.listAll()) {
            if (bill.type == Bill::kTypeDebtLend && bill.assetid == loan)
                lending = bill;
        }
        ASSERT_TRUE(lending.has_value());
        EXPECT_EQ(lending->fromid, card);
        expectRecord(*lending, intoBase(QStringLiteral("USD"), 300, QStringLiteral("loan_create")));
        lending->money = 250;
        push(*lending);
        expectStep(before, QStringLiteral("loan"), QStringLiteral("edit"));
        Bill collected = Bill::newInstance(
            kDemoUser, Bill::kTypeDebtReceive, QString(), 100.5, Clock::nowSeconds(), std::nullopt);
        // A collection names the loan in assetid and the account that receives the money in
        // targetid.
        collected.id = ++nextId;
        collected.assetid = loan;
        collected.targetid = card;
        push(collected);
        expectStep(before, QStringLiteral("loan"), QStringLiteral("collect"));
        // Both bills are deleted before the comparison, so the loan and the card must be back
        // where the path began.
        deleted(collected.id);
        deleted(lending->id);
        expectStep(before, QStringLiteral("loan"), QStringLiteral("delete"));
    }
    {
        SCOPED_TRACE("debt");
        const Figures before = figures();
        SubmitLoanForm form;
        form.assetSType = Asset::kSubTypeDebt;
        form.userId = kDemoUser;
        form.name = QStringLiteral("Dan");
        form.amount = QStringLiteral("500");
        form.loanDate = QDate::currentDate();
        form.moneyAccountId = card;
        const SubmitLoanRequest request = SubmitLoanPresenterImpl::buildRequest(form);
        ASSERT_TRUE(request.asset.has_value()) << request.error.toStdString();
        const std::optional<Asset> owed = FakeApi::await(SubmitLoanPresenterImpl::submitOnServer(
            db.get(), UserSession::app().askerFor(kDemoUser), Book(), *request.asset, request.extra,
            card));
        ASSERT_TRUE(owed.has_value());
        // As with the loan, the id has to be known before figures() is asked for the first
        // comparison.
        debt = owed->assetId;
        expectStep(before, QStringLiteral("debt"), QStringLiteral("create"));
        std::optional<Bill> borrowing;
        for (const Bill &bill : bills.listAll()) {
            if (bill.type == Bill::kTypeDebtBorrow && bill.assetid == debt)
                borrowing = bill;
        }
        ASSERT_TRUE(borrowing.has_value());
        // For a borrowing the money account is the target, where for the lending above it was the
        // source.
        EXPECT_EQ(borrowing->targetid, card);
        expectRecord(
            *borrowing, intoBase(QStringLiteral("USD"), 500, QStringLiteral("debt_create")));
        Bill repaid = Bill::newInstance(
            kDemoUser, Bill::kTypeDebtRepay, QString(), 120.25, Clock::nowSeconds(), std::nullopt);
        repaid.id = ++nextId;
        // A repayment names the debt in assetid and the paying account in fromid.
        repaid.assetid = debt;
        repaid.fromid = card;
        push(repaid);
        expectStep(before, QStringLiteral("debt"), QStringLiteral("repay"));
        deleted(repaid.id);
        deleted(borrowing->id);
        expectStep(before, QStringLiteral("debt"), QStringLiteral("delete"));
    }
    {
        SCOPED_TRACE("refund");
        const Figures before = figures();
        const Bill expense = expenseOnCard(Bill::kTypeSpend, 15.55, QStringLiteral("expense"));
        push(expense);
        // Sends the refund through the API class, with the conversion of the refunded part. The
        // expense was paid with the USD card, but the money goes back to the CNY account.
        const auto refund = [&](double money, const QString &rate, std::optional<qint64> edited) {
            Json v { { "money", money }, { "time", Clock::nowSeconds() }, { "assetid", bank },
                { "currency", intoBase(QStringLiteral("USD"), money, rate).toJson() } };
            // With a bill id in the request the service changes that refund; without one it makes
            // a new one.
            if (edited)
                v["billid"] = *edited;
            const ApiResult<QList<Bill>> answer
                = FakeApi::await(BillAPI::refund(kDemoUser, expense.id, v));
            EXPECT_TRUE(answer.isSuccess()) << answer.em.toStdString();
        };
        refund(10, QStringLiteral("refund_create"), std::nullopt);
        expectStep(before, QStringLiteral("refund"), QStringLiteral("create"));
        const std::optional<Bill> source = bills.findById(expense.id);
        ASSERT_TRUE(source && source->extra && source->extra->rfds);
        ASSERT_EQ(source->extra->rfds->size(), 1);
        const qint64 refundId = source->extra->rfds->first().first;
        EXPECT_DOUBLE_EQ(source->extra->rfds->first().second, 10) << "in the source's currency";
        // Raises the same refund from 10 to 12.50. If it were added as a second refund, the
        // figures would show 22.50.
        refund(12.5, QStringLiteral("refund_edit"), refundId);
        expectStep(before, QStringLiteral("refund"), QStringLiteral("edit"));
        deleted(refundId);
        expectStep(before, QStringLiteral("refund"), QStringLiteral("delete"));
    }
    {
        SCOPED_TRACE("reimbursement");
        const Figures before = figures();
        // Paid with the USD card and reimbursed into the CNY account, so the record needs a
        // conversion of its own.
        const Bill spent = expenseOnCard(Bill::kTypeBaoxiao, 20, QStringLiteral("reimbursable"));
        push(spent);
        const ApiResult<BaoxiaoResult> answer
            = FakeApi::await(BaoxiaoAPI::baoxiao(kDemoUser, bank, Clock::nowSeconds(),
                Json { { std::to_string(spent.id),
                    Json { { "curr",
                        intoBase(QStringLiteral("USD"), 20, QStringLiteral("reimbursed"))
                            .toJson() } } } }));
        ASSERT_TRUE(answer.isSuccess()) << answer.em.toStdString();
        expectStep(before, QStringLiteral("reimburse"), QStringLiteral("create"));
        const std::optional<Bill> source = bills.findById(spent.id);
        ASSERT_TRUE(source && source->hasBaoxiaoEdV2());
        // Only the record is deleted. The expense itself stays, so the reference for this step
        // still has to contain it.
        deleted(source->extra->bxs->first().first);
        expectStep(before, QStringLiteral("reimburse"), QStringLiteral("delete"));
    }
    {
        SCOPED_TRACE("moved to the CNY account");
        const Figures before = figures();
        Bill expense = expenseOnCard(Bill::kTypeSpend, 15.55, QStringLiteral("expense"));
        push(expense);
        expectStep(before, QStringLiteral("move"), QStringLiteral("create"));
        // Paid from a CNY account the expense is already in the base currency: its amount becomes
        // the converted one and the conversion record is dropped. The service has to give the USD
        // card its 15.55 back and charge the other account.
        expense.assetid = bank;
        expense.money = converted.value(QStringLiteral("expense"));
        expense.setCurrencyExtra(std::nullopt);
        push(expense);
        expectStep(before, QStringLiteral("move"), QStringLiteral("edit"));
        deleted(expense.id);
        expectStep(before, QStringLiteral("move"), QStringLiteral("delete"));
    }
    EXPECT_TRUE(signOutAndStop(service));
}

} // namespace

TEST_F(LocalServiceTest, KeepsTheCardWalletOfEachUserAcrossARestart)
{
    // The id -1 asks for a new card; the service answers with the one it gave.
    const auto cardJson = [](const QString &number, const QString &bank) {
        return Card(-1, kDemoUser, 0, number, bank).toJson();
    };
    qint64 firstId = 0;
    {
        ServiceProcess service(serviceFolder());
        auto db = startWithDevice(service, QStringLiteral("device.db"), Device::SignedIn);
        ASSERT_TRUE(db);

        const ApiResult<Card> first = FakeApi::await(
            CardAPI::submit(kDemoUser, cardJson(QStringLiteral("6222000011112222"), "Bank A")));
        ASSERT_TRUE(first.isSuccess());
        ASSERT_TRUE(first.data);
        EXPECT_GT(first.data->id, 0);
        EXPECT_TRUE(first.data->createtime.has_value());
        firstId = first.data->id;
        const ApiResult<Card> second = FakeApi::await(
            CardAPI::submit(kDemoUser, cardJson(QStringLiteral("6222000033334444"), "Bank B")));
        ASSERT_TRUE(second.isSuccess());
        const ApiResult<Card> third = FakeApi::await(
            CardAPI::submit(kDemoUser, cardJson(QStringLiteral("6222000055556666"), "Bank C")));
        ASSERT_TRUE(third.isSuccess());

        // Editing keeps the id; the order puts the last card first; a delete takes one out.
        Card edited = *first.data;
        // The copy carries the id the service gave, so this submission changes the first card
        // instead of adding a fourth.
        edited.remark = QStringLiteral("salary");
        ASSERT_TRUE(FakeApi::await(CardAPI::submit(kDemoUser, edited.toJson())).isSuccess());
        // The order becomes third, first, second. With the second card deleted after that, the
        // third and then the first must remain, which is what the next run finds.
        ASSERT_TRUE(FakeApi::await(
            CardAPI::reorder(kDemoUser, { third.data->id, firstId, second.data->id }))
                        .isSuccess());
        ASSERT_TRUE(FakeApi::await(CardAPI::deleteCard(kDemoUser, second.data->id)).isSuccess());
        EXPECT_TRUE(signOutAndStop(service));
    }
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("second.db"), Device::SignedIn);
    ASSERT_TRUE(db);
    const ApiResult<QList<Card>> cards = FakeApi::await(CardAPI::list(kDemoUser));
    ASSERT_TRUE(cards.isSuccess());
    ASSERT_EQ(cards.data->size(), 2);
    EXPECT_EQ(cards.data->at(0).bank, QStringLiteral("Bank C"));
    EXPECT_EQ(cards.data->at(1).id, firstId);
    // The remark comes from the edit and not from the first submission, so the change was kept as
    // well.
    EXPECT_EQ(cards.data->at(1).remark, QStringLiteral("salary"));
    EXPECT_TRUE(signOutAndStop(service));
}

TEST_F(LocalServiceTest, ListsThisDeviceAmongTheLoginsAndDeletesAnAccountOnlyWithItsPassword)
{
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("device.db"), Device::SignedIn);
    ASSERT_TRUE(db);

    const ApiResult<QList<LoginRecord>> logins
        = FakeApi::await(AccountAPI::getLoginRecords(kDemoUser));
    ASSERT_TRUE(logins.isSuccess());
    // Each test has its own data folder and this one signed in once, so exactly one login is on
    // record.
    ASSERT_EQ(logins.data->size(), 1);
    EXPECT_TRUE(logins.data->first().iscurrent);
    EXPECT_EQ(logins.data->first().deviceid, Configs::getDeviceID());

    // The account signs in with its e-mail: that way cannot be unbound.
    EXPECT_EQ(FakeApi::await(AccountAPI::unbind(kDemoUser, 6)).ec, 1005);
    // A wrong password must be refused with the account still there; the next call deletes it with
    // the right one.
    EXPECT_EQ(
        FakeApi::await(AccountAPI::deleteAccount(kDemoUser, md5_encode(QStringLiteral("no")))).ec,
        1001);
    EXPECT_TRUE(
        FakeApi::await(AccountAPI::deleteAccount(kDemoUser, md5_encode(kPassword))).isSuccess());
    api_.signOut();
    // The account is gone, so the same name and password must no longer sign in.
    EXPECT_FALSE(signIn(db.get()).signedIn);
    // The session has ended already, so this waits for the last requests and stops the service
    // without signing out again.
    FakeApi::waitForRequestsToEnd();
    EXPECT_TRUE(service.stop());
}

TEST_F(LocalServiceTest, RegistersAnAccountAndResetsAPasswordWithPrintedCodes)
{
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("device.db"), Device::Fresh);
    ASSERT_TRUE(db);

    // Registration: the code's check value matches the printed code; the new user is signed in.
    const QString newcomer = QStringLiteral("ann@nelvox.example");
    // The second argument names the purpose of the code: 1 for registering, 2 for a new password.
    const ApiResult<QString> check = FakeApi::await(AccountAPI::getVerifyCode(newcomer, 1));
    ASSERT_TRUE(check.isSuccess());
    const QString code = service.codeFor(newcomer);
    ASSERT_EQ(code.size(), 6) << service.output().toStdString();
    // The answer holds only a digest made from account and code, not the code itself, which is why
    // the test has to read the code from the service's output.
    EXPECT_EQ(*check.data, VerifyCodeState::checkDigest(newcomer, code));
    ASSERT_TRUE(FakeApi::await(AccountFormService::registerAccount(UserSession::app(),
        QStringLiteral("Ann"), QStringLiteral("ann-pass-1"), newcomer, code, std::nullopt)));
    EXPECT_TRUE(AccountManager::accountManager().isLogin());
    EXPECT_EQ(AccountManager::accountManager().user()->email, newcomer);
    // A new account starts with a category set of its own, sub-categories under its own parents.
    expectDefaultCategories(AccountManager::accountManager().user()->id, -1);
    // The code was used up by the registration above and belonged to another account, so it must
    // not register a second one.
    EXPECT_FALSE(FakeApi::await(
        AccountFormService::registerAccount(UserSession::app(), QStringLiteral("Ann"),
            QStringLiteral("ann-pass-1"), QStringLiteral("x@nelvox.example"), code, std::nullopt)))
        << "a code serves its own account once";
    api_.signOut();

    // A new password for the demo user, by a code of type 2; the run's password stops working.
    ASSERT_TRUE(FakeApi::await(AccountAPI::getVerifyCode(kAccount, 2)).isSuccess());
    // codeFor() looks for this account's name, so the code printed earlier for the new user cannot
    // be taken by mistake.
    const QString resetCode = service.codeFor(kAccount);
    // The password is given with blanks around it. Signing in without them works below, so they
    // are not part of the password that is kept.
    ASSERT_TRUE(FakeApi::await(
        AccountFormService::resetPassword(kAccount, resetCode, QStringLiteral(" new-pass-9 "))));
    EXPECT_FALSE(signIn(db.get()).signedIn);
    EXPECT_TRUE(signIn(db.get(), QStringLiteral("new-pass-9")).signedIn);
    QFile stored(QDir(serviceFolder()).filePath(QStringLiteral("service.json")));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_FALSE(stored.readAll().contains(md5_encode(QStringLiteral("new-pass-9")).toUtf8()))
        << "only a digest of the digest is kept";
    EXPECT_TRUE(signOutAndStop(service));
}

TEST_F(LocalServiceTest, CopiesABookAndLetsASecondAccountJoinByInvitationCode)
{
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("device.db"), Device::Fresh);
    ASSERT_TRUE(db);

    // A second account.
    const QString newcomer = QStringLiteral("bo@nelvox.example");
    ASSERT_TRUE(FakeApi::await(AccountAPI::getVerifyCode(newcomer, 1)).isSuccess());
    ASSERT_TRUE(
        FakeApi::await(AccountFormService::registerAccount(UserSession::app(), QStringLiteral("Bo"),
            QStringLiteral("bo-pass-1"), newcomer, service.codeFor(newcomer), std::nullopt)));
    // The id is kept from the session, since the account signs out now and joins the book only
    // later.
    const QString boId = AccountManager::accountManager().user()->id;
    api_.signOut();

    ASSERT_TRUE(signIn(db.get()).signedIn);
    const ApiResult<QList<Book>> mine = FakeApi::await(BookAPI::list(kDemoUser, 1));
    const QList<Book> myBooks = mine.data.value_or(QList<Book>());
    // The initial book is listed first; the shareable books follow it.
    ASSERT_GE(myBooks.size(), 2);
    EXPECT_EQ(myBooks.first().bookId, -1);
    // Taken by position: the assertion above makes sure there is a second book in the list.
    const Book source = myBooks.at(1);
    // Each user's initial book (id -1) has its owner as its one member.
    const auto initialMembers = [](const QString &userId) {
        QStringList ids;
        const ApiResult<QList<BookMember>> answer = FakeApi::await(BookAPI::members(userId, -1));
        EXPECT_TRUE(answer.isSuccess()) << userId.toStdString();
        for (const BookMember &member : answer.data.value_or(QList<BookMember>()))
            ids << member.id;
        return ids;
    };
    EXPECT_EQ(initialMembers(kDemoUser), QStringList { kDemoUser });

    // A copy is a new book of the user with the source's name and categories.
    const ApiResult<Book> copy = FakeApi::await(BookAPI::copy(kDemoUser, source.bookId));
    ASSERT_TRUE(copy.data);
    EXPECT_NE(copy.data->bookId, source.bookId);
    EXPECT_EQ(copy.data->name, source.name);
    EXPECT_EQ(copy.data->userid, kDemoUser);
    // Sorted, because the copy need not list its categories in the order of the source.
    const auto names = [](const ApiResult<QList<Category>> &answer) {
        QStringList out;
        for (const Category &c : answer.data.value_or(QList<Category>()))
            out << c.name;
        out.sort();
        return out;
    };
    const QStringList sourceCategories
        = names(FakeApi::await(CategoryAPI::list(kDemoUser, source.bookId, -1)));
    EXPECT_EQ(names(FakeApi::await(CategoryAPI::list(kDemoUser, copy.data->bookId, -1))),
        sourceCategories);

    // Only the creator gets a code; the default book has none.
    const ApiResult<QString> code
        = FakeApi::await(BookAPI::getInviteCode(kDemoUser, source.bookId));
    ASSERT_TRUE(code.data);
    EXPECT_EQ(code.data->size(), 8);
    EXPECT_FALSE(FakeApi::await(BookAPI::getInviteCode(kDemoUser, -1)).data);
    api_.signOut();

    // The second account finds the book by the code and joins it; his list holds it as member.
    ASSERT_TRUE(FakeApi::await(
        PasswordSignIn::run(newcomer, QStringLiteral("bo-pass-1"), UserSession::app(), db.get()))
                    .signedIn);
    // Before joining, the second account may neither get a code for the book nor find a book with
    // a made-up one.
    EXPECT_FALSE(FakeApi::await(BookAPI::getInviteCode(boId, source.bookId)).data);
    EXPECT_FALSE(FakeApi::await(BookAPI::getBookInfoByCode(boId, QStringLiteral("00000000"))).data);
    const ApiResult<Book> found = FakeApi::await(BookAPI::getBookInfoByCode(boId, *code.data));
    ASSERT_TRUE(found.data);
    EXPECT_EQ(found.data->bookId, source.bookId);
    const ApiResult<Book> joined = FakeApi::await(BookAPI::joinBookByCode(boId, *code.data));
    ASSERT_TRUE(joined.data);
    // The book comes back with the joining user as its member, which the application reads as
    // whose view of the book it is.
    EXPECT_EQ(joined.data->memberId, boId);
    bool listed = false;
    bool ownInitial = false;
    for (const Book &b : FakeApi::await(BookAPI::list(boId, 1)).data.value_or(QList<Book>())) {
        // The list must also hold an initial book that is the second user's own and not the demo
        // user's.
        if (b.bookId == -1)
            ownInitial = b.userid == boId;
        if (b.bookId == source.bookId) {
            listed = true;
            EXPECT_EQ(b.memberId, boId);
            // Compared with the number of members before the invitation, so the check does not
            // depend on how many the demo data has.
            EXPECT_EQ(b.members.value_or(QList<BookMember>()).size(),
                source.members.value_or(QList<BookMember>()).size() + 1);
        }
    }
    EXPECT_TRUE(listed);
    EXPECT_TRUE(ownInitial);
    EXPECT_EQ(initialMembers(boId), QStringList { boId });
    EXPECT_TRUE(signOutAndStop(service));
}

TEST_F(LocalServiceTest, ImportsACsvFileThroughTheObjectStoreAndDeletesThePackAgain)
{
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("import.db"), Device::Fresh);
    ASSERT_TRUE(db);
    // The upload host is set to this run's service before anything is uploaded; the image host is
    // passed back unchanged.
    ImageHostConfig::setHosts(ImageHostConfig::imageHost(),
        service.host().resolved(QUrl(QStringLiteral("upload/"))).toString());
    ASSERT_TRUE(signIn(db.get()).signedIn);
    const auto syncer = newSyncer(db.get());
    ASSERT_TRUE(FakeApi::await(syncer->startSync()));

    const QString file = data_.filePath(QStringLiteral("garden.csv"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        // A negative amount is an expense, a positive one an income. The second row has a comma
        // inside quotes, so splitting at each comma would cut its remark. Food exists already,
        // while the two garden categories are new.
        out.write("date,amount,remark,category\n"
                  "2026-03-01 12:30,-25.5,Seeds,Garden\n"
                  "2026-03-02,-8,\"Bread, rye\",Food\n"
                  "2026-03-03,120,Sold plants,Garden sales\n");
    }
    ImportPresenter::Uploader upload
        = [](QString token, QString key, QString path,
              std::function<void(double)> onProgress) -> QCoro::Task<std::optional<QString>> {
        const ObjectStoreClient client { QUrl(ImageHostConfig::uploadHost()) };
        const StorePutResult put
            = co_await client.put(token, key, path, std::move(onProgress), [](const QString &) {});
        co_return put.ok ? std::optional<QString>(key) : std::nullopt;
    };
    ImportPlatform csv;
    csv.id = 1;
    csv.name = QStringLiteral("CSV");
    QList<ImportPack> previews;
    int repeats = 0;
    ImportPresenter importer(UserSession::app(), true, upload, db.get());
    importer.onPreview = [&previews](const ImportPack &pack) { previews.append(pack); };
    importer.onRepeat = [&repeats] { ++repeats; };
    // Used twice with the same file: the first time it has to give a preview, the second time the
    // tip that the file is a repeat.
    const auto submitFile = [&] {
        importer.onFilePicked({ file }, {});
        importer.chooseSource(csv);
        EXPECT_TRUE(importer.startImport());
        return QTest::qWaitFor([&importer] { return !importer.busy(); }, 15000);
    };

    // Uploaded, read: three bills, the one category the user does not have yet per kind.
    ASSERT_TRUE(submitFile());
    ASSERT_EQ(previews.size(), 1);
    const ImportPack pack = previews.first();
    EXPECT_EQ(pack.count, 3);
    // New names are listed by kind, because an expense and an income category are made separately.
    EXPECT_EQ(pack.newSpendCates, QStringList { QStringLiteral("Garden") });
    EXPECT_EQ(pack.newIncomeCates, QStringList { QStringLiteral("Garden sales") });
    ASSERT_EQ(pack.billlist.size(), 3);
    EXPECT_EQ(pack.billlist.at(1).remark, QStringLiteral("Bread, rye"));

    // Confirmed: the categories are stored, and the next synchronisation brings the bills.
    ImportPreviewPresenter preview(pack, UserSession::app(), db.get(), [] {});
    std::optional<bool> confirmed;
    preview.onDone = [&confirmed](bool yes) { confirmed = yes; };
    EXPECT_FALSE(preview.beforeConfirm().has_value());
    ASSERT_TRUE(QTest::qWaitFor([&confirmed] { return confirmed.has_value(); }, 15000));
    EXPECT_TRUE(*confirmed);
    qint64 garden = 0;
    // The last argument 0 selects the expense categories, where the new one must have been stored
    // by the confirmation.
    for (const Category &c : CategoryDao(db.get()).getListByType(kDemoUser, -1, 0)) {
        if (c.name == QStringLiteral("Garden"))
            garden = c.id.value_or(0);
    }
    ASSERT_GT(garden, 0);
    // A syncer of its own: one syncer starts a full synchronisation once a while.
    ASSERT_TRUE(FakeApi::await(newSyncer(db.get())->startSync()));
    QList<Bill> imported = BillDao(db.get()).listByPackId(kDemoUser, pack.id);
    ASSERT_EQ(imported.size(), 3);
    // Collecting the category ids shows that the bills were linked both to the new category and to
    // the one that existed.
    QSet<qint64> categories;
    for (const Bill &bill : imported)
        categories.insert(bill.cateid.value_or(0));
    EXPECT_TRUE(categories.contains(garden));
    EXPECT_TRUE(categories.contains(101)) << "the user's own Food";

    // The same file again is refused as a repeat.
    ASSERT_TRUE(submitFile());
    // The number of previews stays at one, so the repeat did not open a second one.
    EXPECT_EQ(repeats, 1);
    EXPECT_EQ(previews.size(), 1);

    // Listed among the past imports; deleted there, its bills leave the device and the service.
    ImportListPresenter list(UserSession::app(), db.get());
    FakeApi::await(list.refreshTask());
    ASSERT_EQ(list.packs.get().size(), 1);
    EXPECT_EQ(list.packs.get().first().info->name, QStringLiteral("garden.csv"));
    std::optional<bool> deleted;
    // The return value only says that the deletion began; whether it worked comes through the
    // callback, which the next line waits for.
    ASSERT_TRUE(list.deletePack(pack, [&deleted](bool yes) { deleted = yes; }));
    ASSERT_TRUE(QTest::qWaitFor([&deleted] { return deleted.has_value(); }, 15000));
    EXPECT_TRUE(*deleted);
    EXPECT_TRUE(list.packs.get().isEmpty());
    EXPECT_TRUE(BillDao(db.get()).listByPackId(kDemoUser, pack.id).isEmpty());
    // A new device proves that the bills are gone from the service and not only from this
    // database.
    auto other = device(service.host(), QStringLiteral("after-delete.db"), Device::Synced);
    ASSERT_TRUE(other);
    EXPECT_TRUE(BillDao(other.get()).listByPackId(kDemoUser, pack.id).isEmpty());

    // Clears the upload host of this run, which is kept for the whole process.
    ImageHostConfig::resetCaches();
    EXPECT_TRUE(signOutAndStop(service));
}

TEST_F(LocalServiceTest, ImportsAmountsAsFilesWriteThemIntoTheInitialBookAfterASync)
{
    ServiceProcess service(serviceFolder());
    // Synced before: the initial book's cursor is on the device when the import comes.
    auto db = startWithDevice(service, QStringLiteral("amounts.db"), Device::Synced);
    ASSERT_TRUE(db);
    Importer importer(db.get(), service.host());

    // The amount is the raw text of the field, with its quotes where a comma or a space is inside,
    // and beside it the type and value it must be read as.
    struct Row
    {
        const char *amount;
        int type;
        double money;
    };
    // The literals are split after their escapes because a hex escape takes in every hex digit
    // that follows: written in one piece, the 0 or 12 behind it would become part of the escape.
    const QList<Row> rows = {
        { "\xe2\x88\x92"
          "0",
            Bill::kTypeSpend, 0 }, // U+2212, a minus sign: not an income
        { "-0", Bill::kTypeSpend, 0 }, { "\"1,234.50\"", Bill::kTypeIncome, 1234.5 },
        { "\xc2\xa5"
          "12",
            Bill::kTypeIncome, 12 }, // ¥12
        { "-\xc2\xa5"
          "8.20",
            Bill::kTypeSpend, 8.2 },
        { "\"\xef\xbf\xa5-1,000\"", Bill::kTypeSpend, 1000 }, // ￥-1,000
        { "(15.00)", Bill::kTypeSpend, 15 },
        { "\"3 000.5 \xe5\x85\x83\"", Bill::kTypeIncome, 3000.5 }, // 元, a space inside
    };
    QByteArray lines = "date,amount,remark\n";
    // Row i gets the day i + 1, filled up to two digits, and the remark "row i". Each row can then
    // be recognised, and their dates rise in the order of the file.
    for (int i = 0; i < rows.size(); ++i)
        lines += QStringLiteral("2026-04-%1 08:00,%2,row %3\n")
                     .arg(i + 1, 2, 10, QLatin1Char('0'))
                     .arg(QString::fromUtf8(rows.at(i).amount))
                     .arg(i)
                     .toUtf8();
    ASSERT_TRUE(importer.submit(writeFile(QStringLiteral("amounts.csv"), lines)));
    ASSERT_EQ(importer.previews.size(), 1) << api_.toasts.messages().join('|').toStdString();
    const ImportPack pack = importer.previews.first();
    EXPECT_EQ(pack.count, rows.size()) << "no row left out";
    // Five amounts carry a minus sign or stand in brackets, the two zeros among them, and three
    // have neither: 5 + 3 are all eight rows.
    EXPECT_EQ(pack.spendCount, 5);
    EXPECT_EQ(pack.incomeCount, 3);

    // The next pull brings them into the initial book, as the file wrote them.
    const QList<Bill> imported = importer.confirmAndSync(db.get(), pack);
    ASSERT_EQ(imported.size(), rows.size());
    // Compared by position, so the bills must come in the order of the file; the remark shows a
    // shift before type and amount are looked at.
    for (int i = 0; i < rows.size(); ++i) {
        const Bill &bill = imported.at(i);
        EXPECT_EQ(bill.remark, QStringLiteral("row %1").arg(i));
        EXPECT_EQ(bill.type, rows.at(i).type) << rows.at(i).amount;
        EXPECT_DOUBLE_EQ(bill.money, rows.at(i).money) << rows.at(i).amount;
        EXPECT_EQ(bill.bookId, -1);
    }

    // The same rows with other line ends (and a byte-order mark) are the same import.
    QByteArray crlf = "\xef\xbb\xbf" + lines;
    // The bytes now differ at the start and at every line end, so a repeat can only be recognised
    // from the rows read.
    crlf.replace("\n", "\r\n");
    ASSERT_TRUE(importer.submit(writeFile(QStringLiteral("amounts-windows.csv"), crlf)));
    EXPECT_EQ(importer.repeats, 1);
    EXPECT_EQ(importer.previews.size(), 1);

    // A row that cannot be read is not left out without a word: the file is refused, naming it.
    api_.toasts.clear();
    // Rows are numbered as lines of the file with the header as 1. Row 3 has nothing but commas
    // and is no error; row 4 has a word as its amount and row 6 a date in another form, so exactly
    // 4 and 6 have to be named.
    ASSERT_TRUE(importer.submit(writeFile(QStringLiteral("unreadable.csv"),
        "date,amount,remark\r\n2026-05-01,12,fine\r\n,,\r\n2026-05-02,twelve,bad\r\n"
        "2026-05-03,3,fine\r\n05/04/2026,4,bad date\r\n")));
    // Still the one preview from before: two readable rows are not enough for the file to be taken
    // in part.
    EXPECT_EQ(importer.previews.size(), 1);
    // In the language the application's system sends.
    const QString told = api_.toasts.messages().join('|');
    EXPECT_TRUE(told.contains(QLocale::system().language() == QLocale::English
            ? QStringLiteral("2 rows could not be read (rows 4, 6)")
            : QStringLiteral("2 行无法读取（第 4、6 行）")))
        << told.toStdString();

    EXPECT_TRUE(signOutAndStop(service));
}

TEST_F(LocalServiceTest, TheAppsOwnExportImportsBackAsTheBillsWere)
{
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("export.db"), Device::Synced);
    ASSERT_TRUE(db);
    Importer importer(db.get(), service.host());

    // Last month's bills of the initial book: expenses, incomes, transfers and a repayment, with
    // categories and sub-categories, tags, on several accounts, and one whose remark the export
    // guards as a formula.
    // They are read as the export page reads them, with the names of their accounts.
    storeShownAccounts(*db);
    QList<Bill> bills = ExportBillReader::selectAll(
        *db, { .bookIds = { -1 }, .date = DateFilter::newLastMonthFilter(), .userId = kDemoUser });
    ASSERT_GE(bills.size(), 10);
    QSet<int> types;
    for (const Bill &bill : bills)
        types.insert(bill.type);
    // Makes sure the demo data contains what the round trip is meant to show; without these types
    // the loops below would prove little.
    ASSERT_TRUE(types.contains(Bill::kTypeSpend) && types.contains(Bill::kTypeIncome)
        && types.contains(Bill::kTypeTransfer));
    const auto tagIds = [](const Bill &bill) {
        return bill.extra && bill.extra->tagIDs ? *bill.extra->tagIDs : QStringList();
    };
    ASSERT_TRUE(std::any_of(bills.cbegin(), bills.cend(),
        [&tagIds](const Bill &bill) { return !tagIds(bill).isEmpty(); }));
    // Besides its leading minus the remark holds a comma and quotes, so the file must also quote
    // the field properly to give it back unchanged.
    bills.first().remark = QStringLiteral("-5 off, \"deal\"");
    // Every balance as the service gives it, debts and loans included.
    const auto balances = [] {
        std::map<qint64, double> out;
        for (const Asset &asset : FakeApi::await(AssetAPI::list(kDemoUser, Asset::kStatusShown))
                                      .data.value_or(QList<Asset>()))
            out[asset.assetId] = asset.money;
        return out;
    };
    const std::map<qint64, double> balancesBefore = balances();
    ASSERT_GE(balancesBefore.size(), 4u);
    // Pairs a bill with its imported copy by time, amount and remark, not by id. This needs the
    // three together to be different for every bill; the comparison of sizes further down would
    // show two that fell onto one key.
    const auto key = [](const Bill &bill) {
        return QStringLiteral("%1 %2 %3").arg(bill.time).arg(bill.money).arg(bill.remark);
    };
    const auto categoryName
        = [](const Bill &bill) { return bill.category ? bill.category->name : QString(); };

    // The same bills go out and come back once with the texts of each language. The second file
    // must give a preview of its own and not count as a repeat of the first.
    for (const QLocale &language :
        { TextsLanguageScope::english(), TextsLanguageScope::chinese() }) {
        SCOPED_TRACE(language.name().toStdString());
        TextsLanguageScope texts(language);
        const QString path = data_.filePath(QStringLiteral("export-%1.csv").arg(language.name()));
        CsvExporter exporter(path, CsvExportContext::current(UserSession::app()));
        ASSERT_TRUE(exporter.startExport(bills)) << exporter.errorString().toStdString();

        // Previews add up over both rounds, so the check looks for one more than before.
        const qsizetype before = importer.previews.size();
        ASSERT_TRUE(importer.submit(path));
        ASSERT_EQ(importer.previews.size(), before + 1)
            << api_.toasts.messages().join('|').toStdString();
        const ImportPack pack = importer.previews.last();
        EXPECT_EQ(pack.count, bills.size());
        const auto counted = [&bills](std::initializer_list<int> kinds) {
            return qint64(std::count_if(bills.cbegin(), bills.cend(), [kinds](const Bill &bill) {
                return std::find(kinds.begin(), kinds.end(), bill.type) != kinds.end();
            }));
        };
        EXPECT_EQ(pack.spendCount, counted({ Bill::kTypeSpend }));
        EXPECT_EQ(pack.incomeCount, counted({ Bill::kTypeIncome }));
        // The preview counts credit repayments with the transfers, so both types are added on this
        // side too.
        EXPECT_EQ(pack.transferCount, counted({ Bill::kTypeTransfer, Bill::kTypeCreditRepay }));
        // All categories and accounts in the file are the user's own, so nothing may be announced
        // as new. A name that was not recognised in one of the languages would show up here.
        EXPECT_TRUE(pack.newSpendCates.isEmpty()) << pack.newSpendCates.join(',').toStdString();
        EXPECT_TRUE(pack.newIncomeCates.isEmpty()) << pack.newIncomeCates.join(',').toStdString();
        EXPECT_TRUE(pack.newAccounts.isEmpty()) << pack.newAccounts.join(',').toStdString();

        QHash<QString, Bill> imported;
        for (const Bill &bill : importer.confirmAndSync(db.get(), pack))
            imported.insert(key(bill), bill);
        ASSERT_EQ(imported.size(), bills.size());
        for (const Bill &bill : bills) {
            SCOPED_TRACE(key(bill).toStdString());
            ASSERT_TRUE(imported.contains(key(bill)));
            const Bill &back = imported.value(key(bill));
            EXPECT_EQ(back.type, bill.type) << "expenses stay expenses";
            // The category is compared for expenses and incomes only.
            if (bill.type == Bill::kTypeSpend || bill.type == Bill::kTypeIncome) {
                EXPECT_EQ(categoryName(back), categoryName(bill));
            }
            // The three account fields are compared together, so an account that ended up in the
            // wrong role is noticed as well as a missing one.
            EXPECT_EQ(std::tuple(back.assetid, back.fromid, back.targetid),
                std::tuple(bill.assetid, bill.fromid, bill.targetid))
                << "linked to the accounts the file names";
            EXPECT_EQ(tagIds(back), tagIds(bill));
        }
        EXPECT_EQ(balances(), balancesBefore) << "the import moves no balance";
    }

    // A file of the export's form naming an account and a tag the user has not: the preview
    // says which accounts the import makes; confirmed, the bills are linked to the new ones (a
    // loan for the account a lending is lent to), which start at 0, and to the tags.
    QByteArray file = "\xef\xbb\xbf"
        + QStringLiteral("ID,时间,分类,二级分类,类型,金额,币种,账户1,账户2,备注,标签\r\n").toUtf8();
    // The first row has two tags joined by "#", the second a transfer from an existing account to
    // the new one, the third a lending to someone without an account yet.
    file += "nx1,2026-05-02 10:00:00,Food,,Expense,12.0,CNY,Piggy bank,,Picnic,Picnic#Summer "
            "trip\r\n"
            "nx2,2026-05-02 11:00:00,Other,,Transfer,30.0,CNY,Cash,Piggy bank,Top up,\r\n"
            "nx3,2026-05-03 12:00:00,Other,,Debt - Lend,50.0,CNY,Cash,Dora,Lent,";
    ASSERT_TRUE(importer.submit(writeFile(QStringLiteral("new-accounts.csv"), file)));
    const ImportPack pack = importer.previews.last();
    // Piggy bank appears in two rows and is named once; Cash exists and is not named. The order is
    // that of the file.
    EXPECT_EQ(pack.newAccounts, (QStringList { "Piggy bank", "Dora" }));
    ASSERT_EQ(pack.billlist.size(), 3);
    EXPECT_EQ(pack.billlist.at(1).descinfo, QStringLiteral("Cash->Piggy bank"));
    const QList<Bill> made = importer.confirmAndSync(db.get(), pack);
    ASSERT_EQ(made.size(), 3);
    std::map<QString, Asset> accounts;
    // Keyed by name, because the ids of the new accounts are known only to the service.
    for (const Asset &asset : FakeApi::await(AssetAPI::list(kDemoUser, Asset::kStatusShown))
                                  .data.value_or(QList<Asset>()))
        accounts[asset.name] = asset;
    ASSERT_TRUE(accounts.count("Piggy bank") && accounts.count("Dora") && accounts.count("Cash"));
    const Asset &piggy = accounts["Piggy bank"];
    const Asset &dora = accounts["Dora"];
    EXPECT_EQ(piggy.type, Asset::kTypeMoney);
    EXPECT_EQ(dora.stype, Asset::kSubTypeLoan);
    EXPECT_DOUBLE_EQ(piggy.money, 0);
    EXPECT_DOUBLE_EQ(dora.money, 0);
    // Two of the bills are paid from Cash, yet its balance must be the one from before: imported
    // bills are history and do not move accounts.
    EXPECT_DOUBLE_EQ(accounts["Cash"].money, balancesBefore.at(accounts["Cash"].assetId));
    std::map<QString, Bill> byRemark;
    for (const Bill &bill : made)
        byRemark[bill.remark] = bill;
    EXPECT_EQ(byRemark["Picnic"].assetid, piggy.assetId);
    EXPECT_EQ(std::pair(byRemark["Top up"].fromid, byRemark["Top up"].targetid),
        std::pair(accounts["Cash"].assetId, piggy.assetId));
    // A lending names the paying account in fromid and the loan, here the new account, in assetid.
    EXPECT_EQ(std::pair(byRemark["Lent"].fromid, byRemark["Lent"].assetid),
        std::pair(accounts["Cash"].assetId, dora.assetId));
    const QStringList picnicTags = tagIds(byRemark["Picnic"]);
    // The tags must come in the order of the file, the new one first, since the lines below read
    // them by position.
    ASSERT_EQ(picnicTags.size(), 2);
    EXPECT_EQ(picnicTags.at(1), QStringLiteral("dt1")) << "the user's own Summer trip";
    const std::optional<Tag> picnic = TagDao(db.get()).findById(picnicTags.at(0));
    ASSERT_TRUE(picnic) << "the new tag came with the synchronisation";
    EXPECT_EQ(picnic->name, QStringLiteral("Picnic"));

    EXPECT_TRUE(signOutAndStop(service));
}

TEST_F(LocalServiceTest, LeavesHidesClearsMergesAndDeletesBooksWithTheCreatorsRights)
{
    // The demo data's shared book (with a second member) and the demo user's travel book.
    const qint64 family = 20001;
    const qint64 travel = 20002;
    const QString alex = QStringLiteral("10002");
    const QString newcomer = QStringLiteral("cy@nelvox.example");
    const QString newcomerPassword = QStringLiteral("cy-pass-1");
    {
        ServiceProcess service(serviceFolder());
        auto db = startWithDevice(service, QStringLiteral("owner.db"), Device::Fresh);
        ASSERT_TRUE(db);
        ASSERT_TRUE(FakeApi::await(AccountAPI::getVerifyCode(newcomer, 1)).isSuccess());
        // The new account is made at the start so that it exists when the creator invites it; it
        // signs in again only for the second half.
        ASSERT_TRUE(FakeApi::await(
            AccountFormService::registerAccount(UserSession::app(), QStringLiteral("Cy"),
                newcomerPassword, newcomer, service.codeFor(newcomer), std::nullopt)));
        // Kept because the session is given up in the next step.
        const QString cyId = AccountManager::accountManager().user()->id;
        api_.signOut();

        ASSERT_TRUE(signIn(db.get()).signedIn);
        const auto syncer = newSyncer(db.get());
        ASSERT_TRUE(FakeApi::await(syncer->startSync()));
        BillDao bills(db.get());
        // Counts what the device has stored for a book, whoever made the bills.
        const auto billsOf = [&bills](qint64 book) {
            QList<Bill> out;
            for (const Bill &bill : bills.listAll()) {
                if (bill.bookId == book)
                    out << bill;
            }
            return out;
        };
        // The service keeps two lists, the shown books under 1 and the hidden ones under 0, so
        // "not shown" and "hidden" can be checked separately.
        const auto listed = [](const QString &user, qint64 book, bool shownOnly) {
            const ApiResult<QList<Book>> answer
                = FakeApi::await(BookAPI::list(user, shownOnly ? 1 : 0));
            const QList<Book> books = answer.data.value_or(QList<Book>());
            return std::any_of(
                books.begin(), books.end(), [book](const Book &b) { return b.bookId == book; });
        };

        // Hiding is the creator's and holds for the book's listing; the default book stays.
        auto travelBook = std::make_shared<Book>(*BookDao(db.get()).findById(travel));
        ASSERT_TRUE(FakeApi::await(
            BookManageService::toggleVisible(UserSession::app(), kDemoUser, travelBook, db.get())));
        EXPECT_FALSE(listed(kDemoUser, travel, true));
        EXPECT_TRUE(listed(kDemoUser, travel, false));
        // The hidden list holds the hidden books alone.
        EXPECT_FALSE(listed(kDemoUser, family, false));
        EXPECT_FALSE(listed(kDemoUser, -1, false));
        ASSERT_TRUE(FakeApi::await(
            BookManageService::toggleVisible(UserSession::app(), kDemoUser, travelBook, db.get())));
        EXPECT_TRUE(listed(kDemoUser, travel, true));
        EXPECT_FALSE(listed(kDemoUser, travel, false));
        EXPECT_FALSE(FakeApi::await(BookAPI::changeVisible(kDemoUser, -1)).isSuccess());

        // Clearing one day of the shared book: both members' bills of that day, on both sides,
        // the last second of the day included.
        const Book familyBook = *BookDao(db.get()).findById(family);
        // A copy from before the extra bill is added, so that bill has to be counted by hand
        // further down.
        const QList<Bill> familyBills = billsOf(family);
        ASSERT_FALSE(familyBills.isEmpty());
        const QDate day = QDateTime::fromSecsSinceEpoch(familyBills.first().time).date();
        // The end of the range is asked for, not assumed, so the extra bill lies exactly on the
        // last second that has to be cleared.
        const qint64 lastSecond = BookManageService::clearRange(day, day).end;
        Bill late = familyBills.first();
        late.id = 4343434301;
        late.time = lastSecond;
        late.userid = kDemoUser;
        late.status = Bill::kStatusChanged;
        bills.insertOrReplace(late);
        // The clearing also happens on the service, so the extra bill has to be there first.
        ASSERT_TRUE(FakeApi::await(syncer->startPush()));
        const auto onDay = [&day](const Bill &bill) {
            return QDateTime::fromSecsSinceEpoch(bill.time).date() == day;
        };
        // One is added for the late bill, which familyBills does not hold. With 50 bills, 4 of
        // them on that day, the day has 5, and 50 + 1 - 5 = 46 must remain.
        const qsizetype dayCount = std::count_if(familyBills.begin(), familyBills.end(), onDay) + 1;
        ASSERT_TRUE(FakeApi::await(BookManageService::clearBook(
            UserSession::app(), kDemoUser, familyBook, day, day, db.get())));
        const qsizetype familyLeft = familyBills.size() + 1 - dayCount;
        EXPECT_EQ(billsOf(family).size(), familyLeft);

        // Merging the travel book into the shared one: a bill made just before goes along (the
        // merge pushes first); its categories come with its bills.
        const qsizetype travelCount = billsOf(travel).size();
        ASSERT_GT(travelCount, 0);
        Bill fresh = billsOf(travel).first();
        // Left unpushed on purpose: only the merge's own push can carry this bill into the other
        // book.
        fresh.id = 4343434302;
        fresh.userid = kDemoUser;
        fresh.status = Bill::kStatusChanged;
        bills.insertOrReplace(fresh);
        qint64 refreshed = 0;
        BookManageService::MergeHooks hooks;
        // The push hook is the real one. The category hook only records which book it was asked
        // for, and the synchronisation hook does nothing, because the test runs its own afterwards
        // and checks the state before and after it.
        hooks.push = [&syncer] { return syncer->startPush(); };
        hooks.refreshCategories = [&refreshed](qint64 book) { refreshed = book; };
        hooks.startSync = [] {};
        ASSERT_TRUE(FakeApi::await(BookManageService::mergeBook(
            UserSession::app(), kDemoUser, travel, family, hooks, db.get())));
        EXPECT_EQ(refreshed, family);
        EXPECT_TRUE(billsOf(travel).isEmpty());
        // (A synchroniser of its own: one start per user is allowed only every few seconds.)
        ASSERT_TRUE(FakeApi::await(newSyncer(db.get())->startSync()));
        EXPECT_TRUE(billsOf(travel).isEmpty());
        // The shared book now holds its own remaining bills, those of the travel book and the one
        // made just before the merge.
        EXPECT_EQ(billsOf(family).size(), familyLeft + travelCount + 1);
        // Compared by name, because the merged book's categories get their place in another book
        // and cannot be expected under the same ids.
        QSet<QString> familyCategories;
        for (const Category &c : FakeApi::await(CategoryAPI::list(kDemoUser, family, -1))
                                     .data.value_or(QList<Category>()))
            familyCategories.insert(c.name);
        for (const Category &c : FakeApi::await(CategoryAPI::list(kDemoUser, travel, -1))
                                     .data.value_or(QList<Category>()))
            EXPECT_TRUE(familyCategories.contains(c.name)) << c.name.toStdString();

        // Deleting: the creator's book, never the default one.
        EXPECT_FALSE(FakeApi::await(BookAPI::deleteBook(kDemoUser, -1)).isSuccess());
        ASSERT_TRUE(FakeApi::await(
            BookManageService::deleteBook(UserSession::app(), kDemoUser, travel, db.get())));
        EXPECT_FALSE(listed(kDemoUser, travel, false));
        // The book's row must be gone from the device as well, not only from the service's lists.
        EXPECT_FALSE(BookDao(db.get()).findById(travel).has_value());

        // The creator removes a member but cannot leave his own book.
        EXPECT_FALSE(FakeApi::await(BookManageService::removeMember(
            UserSession::app(), kDemoUser, familyBook, kDemoUser, db.get())));
        ASSERT_TRUE(FakeApi::await(BookManageService::removeMember(
            UserSession::app(), kDemoUser, familyBook, alex, db.get())));
        // Fetched while the creator is still signed in, since only he can get it; the new member
        // uses it after the change of user.
        const ApiResult<QString> code = FakeApi::await(BookAPI::getInviteCode(kDemoUser, family));
        ASSERT_TRUE(code.data);
        api_.signOut();

        // A member may do none of it, and leaves.
        ASSERT_TRUE(FakeApi::await(
            PasswordSignIn::run(newcomer, newcomerPassword, UserSession::app(), db.get()))
                        .signedIn);
        const ApiResult<Book> joined = FakeApi::await(BookAPI::joinBookByCode(cyId, *code.data));
        ASSERT_TRUE(joined.data);
        ASSERT_TRUE(FakeApi::await(newSyncer(db.get())->startSync()));
        // The new member works on the same database, which holds these bills already. The number
        // must stay the same, so pulling them for a second user does not store them twice.
        EXPECT_EQ(billsOf(family).size(), familyLeft + travelCount + 1);
        auto asMember = std::make_shared<Book>(*joined.data);
        EXPECT_FALSE(FakeApi::await(
            BookManageService::toggleVisible(UserSession::app(), cyId, asMember, db.get())));
        // The range reaches back 400 days so that it covers bills of the book: the refusal then
        // concerns the member's rights and not an empty range.
        EXPECT_FALSE(FakeApi::await(BookManageService::clearBook(
            UserSession::app(), cyId, *joined.data, day.addDays(-400), day, db.get())));
        EXPECT_FALSE(FakeApi::await(
            BookManageService::mergeBook(UserSession::app(), cyId, family, -1, hooks, db.get())));
        EXPECT_FALSE(FakeApi::await(
            BookManageService::deleteBook(UserSession::app(), cyId, family, db.get())));
        EXPECT_FALSE(FakeApi::await(BookManageService::removeMember(
            UserSession::app(), cyId, *joined.data, kDemoUser, db.get())));
        // The same call with his own id is how a member leaves; the line above showed that he
        // cannot remove anyone else.
        ASSERT_TRUE(FakeApi::await(BookManageService::removeMember(
            UserSession::app(), cyId, *joined.data, cyId, db.get())));
        EXPECT_FALSE(listed(cyId, family, false));
        // Its creator also keeps his books on this device: his row of it and the bills stay for
        // him, none of the leaver's waiting to be pushed.
        EXPECT_EQ(billsOf(family).size(), familyLeft + travelCount + 1);
        // The two rows of one book are told apart by their user: the leaver's goes, the creator's
        // stays.
        EXPECT_FALSE(BookDao(db.get()).findByUserAndId(family, cyId).has_value());
        EXPECT_TRUE(BookDao(db.get()).findByUserAndId(family, kDemoUser).has_value());
        // The book he left no longer comes back with a synchronisation.
        ASSERT_TRUE(FakeApi::await(newSyncer(db.get())->startSync()));
        EXPECT_FALSE(BookDao(db.get()).findByUserAndId(family, cyId).has_value());
        EXPECT_EQ(billsOf(family).size(), familyLeft + travelCount + 1);
        EXPECT_TRUE(signOutAndStop(service));
    }

    // All of it is kept across a restart.
    ServiceProcess service(serviceFolder());
    auto db = startWithDevice(service, QStringLiteral("owner2.db"), Device::SignedIn);
    ASSERT_TRUE(db);
    // Signing in has stored the books the service lists, so a deleted one that had come back would
    // be found here.
    EXPECT_FALSE(BookDao(db.get()).findById(travel).has_value());
    const ApiResult<QList<BookMember>> members
        = FakeApi::await(BookAPI::members(kDemoUser, family));
    ASSERT_TRUE(members.data);
    // One member was removed and one left, so only the creator remains.
    ASSERT_EQ(members.data->size(), 1);
    EXPECT_EQ(members.data->first().id, kDemoUser);
    EXPECT_TRUE(signOutAndStop(service));
}
