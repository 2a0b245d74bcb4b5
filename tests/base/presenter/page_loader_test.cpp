#include "base/presenter/page_loader.h"

#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/intl/s.h"
#include "base/utils/handled_errors.h"

#include "support/example_book_list_presenter.h"
#include "support/fake_api.h"
#include "support/qt_printers.h"
#include "support/spin_until.h"

#include <QCoreApplication>
#include <QCoro/QCoroTimer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using Reply = FakeService::Reply;

Json bookJson(qint64 id, const char *name, int sort)
{
    return { { "bookid", id }, { "userid", "u100" }, { "name", name }, { "sort", sort } };
}

Json bookList(std::initializer_list<Json> books)
{
    Json data = { { "list", Json::array() } };
    for (const Json &b : books)
        data["list"].push_back(b);
    return data;
}

QStringList namesOf(const QList<Book> &books)
{
    QStringList out;
    for (const Book &b : books)
        out << b.name;
    return out;
}

// The example presenter over a real database file with one stored book, and the fake service
// as the server; every phase of its load state and every handled error is recorded.
class Bench
{
public:
    Bench()
    {
        EXPECT_TRUE(dir_.isValid());
        db = DBProvider::openDatabase(dir_.filePath(QStringLiteral("books.db")), QString());
        BookDao(db.get()).insertOrReplace(*Book::fromJson(bookJson(1, "Stored", 0)));
        api.signIn();
        HandledErrors::setSink([this](const QString &text) { reported << text; });
        makePresenter();
    }
    ~Bench() { HandledErrors::setSink({}); }

    void makePresenter()
    {
        presenter = std::make_unique<ExampleBookListPresenter>(db.get(), QStringLiteral("u100"));
        QObject::connect(&presenter->loadState(), &StateHolderBase::changed,
            [this] { phases << presenter->loadState().get().phase; });
    }
    QStringList storedNames()
    {
        const std::vector<Book> rows = BookDao(db.get()).listAll({}, { { "bookid" } });
        QStringList out;
        for (const Book &b : rows)
            out << b.name;
        return out;
    }
    const LoadState &state() const { return presenter->loadState().get(); }
    // Answers "book/list" with the replies in turn (the last one again once they run out).
    void answerInTurn(QList<Reply> replies)
    {
        api.service.on(QStringLiteral("book/list"), [replies, n = 0](const auto &) mutable {
            return replies.at(std::min<qsizetype>(n++, replies.size() - 1));
        });
    }
    void refuseInserts()
    {
        db->exec("CREATE TEMP TRIGGER refuse BEFORE INSERT ON user_book2 BEGIN SELECT "
                 "RAISE(ABORT, 'disk refused'); END");
    }

    QTemporaryDir dir_;
    FakeApi api;
    std::unique_ptr<Database> db;
    std::unique_ptr<ExampleBookListPresenter> presenter;
    QList<LoadState::Phase> phases;
    QStringList reported;
};

using Phase = LoadState::Phase;

} // namespace

TEST(PageLoader, ShowsTheStoredBooksAtOnceThenStoresAndShowsTheServersList)
{
    Bench b;
    b.answerInTurn(
        { Reply::ok(bookList({ bookJson(7, "Home", 1), bookJson(8, "Travel", 2) })).after(150) });
    b.presenter->load();
    // The stored list is on screen before the server has answered.
    EXPECT_EQ(namesOf(b.presenter->books.get()), QStringList { "Stored" });
    EXPECT_TRUE(b.state().isLoading());
    ASSERT_TRUE(spinUntil([&] { return !b.state().isLoading(); }));
    EXPECT_TRUE(b.state().isLoaded());
    EXPECT_EQ(namesOf(b.presenter->books.get()), (QStringList { "Home", "Travel" }));
    EXPECT_EQ(b.storedNames(), (QStringList { "Home", "Travel" }));
    EXPECT_EQ(b.phases, (QList<Phase> { Phase::Loading, Phase::Loaded }));
    EXPECT_EQ(b.api.service.lastRequest(QStringLiteral("book/list"))->field("uid"), "u100");
    EXPECT_TRUE(b.api.toasts.messages().isEmpty());
}

TEST(PageLoader, AFailedLoadEndsTheBusyStateWithTheMessageToShow)
{
    enum class Broken { Nothing, Inserts, Table };
    struct Case
    {
        const char *name;
        Reply reply;
        Broken broken;
        QString message;
        // What the user is told: the request layer's toast of a server failure, the loader's
        // "Load Error!" for an error of ours.
        QStringList toasts;
        bool reported;
        int requests;
    };
    const Case cases[] = {
        { "the server refused", Reply::error(3001, "Book service closed").after(20),
            Broken::Nothing, "Book service closed", { "Book service closed" }, false, 1 },
        { "no answer", Reply::cutInTheAnswer(), Broken::Nothing, "Load Error!", {}, false, 1 },
        { "the answer could not be stored", Reply::ok(bookList({ bookJson(7, "Home", 1) })),
            Broken::Inserts, "Load Error!", { "Load Error!" }, true, 1 },
        { "the stored list could not be read", Reply::ok(bookList({})), Broken::Table,
            "Load Error!", { "Load Error!" }, true, 0 },
    };
    for (const Case &c : cases) {
        Bench b;
        b.answerInTurn({ c.reply });
        if (c.broken == Broken::Inserts)
            b.refuseInserts();
        if (c.broken == Broken::Table)
            b.db->exec("DROP TABLE user_book2");
        b.presenter->load();
        ASSERT_TRUE(spinUntil([&] { return !b.state().isLoading(); })) << c.name;
        EXPECT_EQ(b.state(), LoadState::failed(c.message)) << c.name;
        EXPECT_EQ(b.phases, (QList<Phase> { Phase::Loading, Phase::Failed })) << c.name;
        spinFor(20);
        const QStringList shown = b.api.toasts.messages();
        for (const QString &t : c.toasts)
            EXPECT_TRUE(shown.contains(t)) << c.name << ": " << t.toStdString();
        if (!c.toasts.contains(QStringLiteral("Load Error!"))) {
            EXPECT_FALSE(shown.contains(QStringLiteral("Load Error!"))) << c.name;
        }
        ASSERT_EQ(b.reported.size(), c.reported ? 1 : 0) << c.name;
        if (c.reported) {
            EXPECT_TRUE(b.reported.first().startsWith("ExampleBookListPresenter ")) << c.name;
        }
        EXPECT_EQ(b.api.service.requestCount(QStringLiteral("book/list")), c.requests) << c.name;
        if (c.broken != Broken::Table) {
            EXPECT_EQ(b.storedNames(), QStringList { "Stored" }) << c.name; // nothing replaced
        }
    }
}

TEST(PageLoader, ARefreshWhileLoadingSupersedesTheOlderLoad)
{
    Bench b;
    b.answerInTurn({ Reply::ok(bookList({ bookJson(7, "Old", 1) })).after(300),
        Reply::ok(bookList({ bookJson(8, "New", 1) })).after(20),
        Reply::error(3001, "Too late").after(300),
        Reply::ok(bookList({ bookJson(9, "Newest", 1) })) });
    b.presenter->load();
    ASSERT_TRUE(b.api.service.waitForRequests(1));
    b.presenter->refresh();
    ASSERT_TRUE(spinUntil([&] { return !b.state().isLoading(); }));
    EXPECT_EQ(namesOf(b.presenter->books.get()), QStringList { "New" });
    // The first answer arrives now and is neither stored nor shown; the state stays as it is.
    spinFor(400);
    EXPECT_EQ(namesOf(b.presenter->books.get()), QStringList { "New" });
    EXPECT_EQ(b.storedNames(), QStringList { "New" });
    EXPECT_EQ(b.phases, (QList<Phase> { Phase::Loading, Phase::Loaded }));

    // A superseded failure is dropped too.
    b.phases.clear();
    b.presenter->refresh();
    ASSERT_TRUE(b.api.service.waitForRequests(3));
    b.presenter->refresh();
    ASSERT_TRUE(spinUntil([&] { return !b.state().isLoading(); }));
    spinFor(400);
    EXPECT_TRUE(b.state().isLoaded());
    EXPECT_EQ(namesOf(b.presenter->books.get()), QStringList { "Newest" });
    EXPECT_EQ(b.phases, (QList<Phase> { Phase::Loading, Phase::Loaded }));
}

TEST(PageLoader, NothingOfALoadRunsAfterThePresenterIsGone)
{
    Bench b;
    b.answerInTurn({ Reply::ok(bookList({ bookJson(7, "Late", 1) })).after(100) });
    b.presenter->load();
    ASSERT_TRUE(b.api.service.waitForRequests(1));
    b.presenter.reset();
    spinFor(250);
    EXPECT_EQ(b.storedNames(), QStringList { "Stored" });

    // Nor does a failure of ours: no toast, no report.
    b.refuseInserts();
    b.makePresenter();
    b.presenter->refresh();
    ASSERT_TRUE(b.api.service.waitForRequests(2));
    b.presenter.reset();
    spinFor(250);
    EXPECT_TRUE(b.api.toasts.messages().isEmpty());
    EXPECT_TRUE(b.reported.isEmpty());
}

namespace {

// A typed server result: a code, a message and a value.
template<typename T> struct TypedResult
{
    int ec = 200;
    QString em {};
    std::optional<T> value {};
    bool isSuccess() const { return ec == 200; }
};

template<typename R> QCoro::Task<R> answerAfter(R result, int ms, bool *answered = nullptr)
{
    co_await QCoro::sleepFor(std::chrono::milliseconds(ms));
    if (answered)
        *answered = true;
    co_return result;
}

} // namespace

// The loader takes whatever the server call gives: a typed result, or a plain value.
TEST(PageLoader, WorksWithTypedResultsAndPlainValues)
{
    PageLoader loader;
    std::optional<int> shown;
    loader.load<TypedResult<int>>({
        .remote =
            [] {
                return answerAfter(TypedResult<int> { 200, {}, 5 }, 5);
            },
        .showRemote = [&](TypedResult<int> r) { shown = r.value; },
    });
    ASSERT_TRUE(spinUntil([&] { return !loader.isLoading(); }));
    EXPECT_TRUE(loader.state.get().isLoaded());
    EXPECT_EQ(shown, 5);

    loader.load<TypedResult<int>>({
        .remote =
            [] {
                return answerAfter(TypedResult<int> { 404, QStringLiteral("Gone") }, 5);
            },
        .showRemote = [&](TypedResult<int>) { shown = -1; },
    });
    ASSERT_TRUE(spinUntil([&] { return !loader.isLoading(); }));
    EXPECT_EQ(loader.state.get(), LoadState::failed(QStringLiteral("Gone")));
    EXPECT_EQ(shown, 5);

    QString text;
    loader.load<QString>({
        .remote = [] { return answerAfter(QStringLiteral("plain"), 5); },
        .showRemote = [&](QString value) { text = value; },
    });
    ASSERT_TRUE(spinUntil([&] { return !loader.isLoading(); }));
    EXPECT_EQ(text, QStringLiteral("plain"));

    // Cancelled: back to idle, and the answer is dropped when it comes.
    bool lateAnswered = false;
    loader.load<QString>({
        .remote
        = [&lateAnswered] { return answerAfter(QStringLiteral("late"), 20, &lateAnswered); },
        .showRemote = [&](QString value) { text = value; },
    });
    EXPECT_TRUE(loader.isLoading());
    loader.cancel();
    EXPECT_TRUE(loader.state.get().isIdle());
    ASSERT_TRUE(spinUntil([&] { return lateAnswered; }));
    spinFor(10);
    EXPECT_EQ(text, QStringLiteral("plain"));
    EXPECT_TRUE(loader.state.get().isIdle());
}

namespace {

// A bare loader with every phase of its state, every toast and every handled error recorded.
struct ReloadBench
{
    ReloadBench()
    {
        QObject::connect(&loader.state, &StateHolderBase::changed,
            [this] { phases << loader.state.get().phase; });
        HandledErrors::setSink([this](const QString &text) { reported << text; });
    }
    ~ReloadBench() { HandledErrors::setSink({}); }

    // Requests a reload that reads `value` (counting reads) and shows it; its outcome lands in
    // `outcomes`.
    void request(int value, ReloadBusy busy = ReloadBusy::Always)
    {
        whenDone(loader.reload<int>({
                     .read =
                         [this, value] {
                             ++reads;
                             return value;
                         },
                     .show = [this](int v) { shown << v; },
                     .busy = busy,
                 }),
            &loader, [this](ReloadOutcome outcome) { outcomes << outcome; });
    }

    RecordingToasts toasts;
    PageLoader loader { QStringLiteral("ReloadBench") };
    QList<Phase> phases;
    QStringList reported;
    QList<int> shown;
    QList<ReloadOutcome> outcomes;
    int reads = 0;
};

} // namespace

TEST(PageLoaderReload, ABurstOfRequestsReadsOnceOnTheNextTurnWithTheLastRequest)
{
    ReloadBench b;
    b.request(1);
    b.request(2);
    b.request(3);
    // Nothing is read while the requests come in; the page looks busy from the first.
    EXPECT_EQ(b.reads, 0);
    EXPECT_TRUE(b.loader.isLoading());
    ASSERT_TRUE(spinUntil([&] { return b.outcomes.size() == 3; }));
    EXPECT_EQ(b.reads, 1);
    EXPECT_EQ(b.shown, QList<int> { 3 });
    EXPECT_EQ(b.outcomes,
        (QList<ReloadOutcome> {
            ReloadOutcome::Dropped, ReloadOutcome::Dropped, ReloadOutcome::Shown }));
    EXPECT_EQ(b.phases, (QList<Phase> { Phase::Loading, Phase::Loaded }));
}

TEST(PageLoaderReload, ARequestDuringAReadDropsThatReadsResult)
{
    ReloadBench b;
    bool nested = false;
    whenDone(b.loader.reload<int>({
                 .read =
                     [&] {
                         // An event handled inside the read asks for a newer reload.
                         nested = true;
                         b.request(2);
                         return 1;
                     },
                 .show = [&](int v) { b.shown << v; },
             }),
        &b.loader, [&](ReloadOutcome outcome) { b.outcomes << outcome; });
    ASSERT_TRUE(spinUntil([&] { return b.outcomes.size() == 2; }));
    EXPECT_TRUE(nested);
    EXPECT_EQ(b.shown, QList<int> { 2 });
    EXPECT_EQ(b.outcomes, (QList<ReloadOutcome> { ReloadOutcome::Dropped, ReloadOutcome::Shown }));
    EXPECT_TRUE(b.loader.state.get().isLoaded());
}

TEST(PageLoaderReload, AReloadNeverCancelsAServerLoadUnderWay)
{
    ReloadBench b;
    QString fromServer;
    b.loader.load<QString>({
        .remote = [] { return answerAfter(QStringLiteral("server"), 60); },
        .showRemote = [&](QString value) { fromServer = value; },
    });
    b.request(7);
    ASSERT_TRUE(spinUntil([&] { return b.outcomes.size() == 1; }));
    EXPECT_EQ(b.shown, QList<int> { 7 });
    // The stored data is on screen, and the page stays busy until the server has answered.
    EXPECT_TRUE(b.loader.isLoading());
    ASSERT_TRUE(spinUntil([&] { return !b.loader.isLoading(); }));
    EXPECT_EQ(fromServer, QStringLiteral("server"));
    EXPECT_TRUE(b.loader.state.get().isLoaded());
    EXPECT_EQ(b.phases, (QList<Phase> { Phase::Loading, Phase::Loaded }));
}

TEST(PageLoaderReload, HowEachBusyLookShowsARefreshAndAFailure)
{
    struct Case
    {
        const char *name;
        ReloadBusy busy;
        // The phases of a refresh of a page that shows its data, then of a failed read.
        // (Vectors: Qt's comparison of two empty lists trips the undefined-behaviour check.)
        std::vector<Phase> refresh;
        std::vector<Phase> failure;
    };
    const Case cases[] = {
        { "always", ReloadBusy::Always, { Phase::Loading, Phase::Loaded },
            { Phase::Loading, Phase::Failed } },
        // A failure is shown even over data on screen, but without a busy look first.
        { "when not shown", ReloadBusy::WhenNotShown, {}, { Phase::Failed } },
        { "never", ReloadBusy::Never, {}, {} },
    };
    for (const Case &c : cases) {
        ReloadBench b;
        b.request(1, ReloadBusy::Always);
        ASSERT_TRUE(spinUntil([&] { return b.outcomes.size() == 1; })) << c.name;
        b.phases.clear();
        b.request(2, c.busy);
        ASSERT_TRUE(spinUntil([&] { return b.outcomes.size() == 2; })) << c.name;
        EXPECT_EQ(b.shown, (QList<int> { 1, 2 })) << c.name;
        EXPECT_EQ(std::vector<Phase>(b.phases.begin(), b.phases.end()), c.refresh) << c.name;

        // A failed read: reported every time, shown as failed where the page shows its state.
        b.phases.clear();
        whenDone(b.loader.reload<int>({
                     .read = []() -> int { throw std::runtime_error("disk refused"); },
                     .show = [&](int v) { b.shown << v; },
                     .busy = c.busy,
                 }),
            &b.loader, [&](ReloadOutcome outcome) { b.outcomes << outcome; });
        ASSERT_TRUE(spinUntil([&] { return b.outcomes.size() == 3; })) << c.name;
        EXPECT_EQ(b.outcomes.last(), ReloadOutcome::Failed) << c.name;
        EXPECT_EQ(std::vector<Phase>(b.phases.begin(), b.phases.end()), c.failure) << c.name;
        EXPECT_EQ(b.shown, (QList<int> { 1, 2 })) << c.name;
        ASSERT_EQ(b.reported.size(), 1) << c.name;
        EXPECT_TRUE(b.reported.first().contains("disk refused")) << c.name;
        EXPECT_EQ(b.toasts.messages(), QStringList { S::current().common_load_error() }) << c.name;
    }
}

TEST(PageLoaderReload, ARequestNoLongerWantedOrOutlivedReadsNothing)
{
    ReloadBench b;
    b.request(1);
    ASSERT_TRUE(spinUntil([&] { return b.outcomes.size() == 1; }));
    b.phases.clear();
    whenDone(b.loader.reload<int>({
                 .read = [&] { return ++b.reads; },
                 .stillWanted = [] { return false; },
             }),
        &b.loader, [&](ReloadOutcome outcome) { b.outcomes << outcome; });
    ASSERT_TRUE(spinUntil([&] { return b.outcomes.size() == 2; }));
    EXPECT_EQ(b.outcomes.last(), ReloadOutcome::Dropped);
    EXPECT_EQ(b.reads, 1);
    // The busy look ends on what was shown before.
    EXPECT_EQ(b.phases, (QList<Phase> { Phase::Loading, Phase::Loaded }));

    // A loader deleted before its turn reads nothing.
    auto loader = std::make_unique<PageLoader>();
    int reads = 0;
    loader->requestReload<void>({ .read = [&] { ++reads; } });
    loader.reset();
    spinFor(30);
    EXPECT_EQ(reads, 0);
}

TEST(PageLoaderAnswered, OnlyTheNewestLoadsAnswerIsShownWhateverTheOrder)
{
    ReloadBench b;
    const auto first = b.loader.loadAnswered<int>([&](int v) { b.shown << v; });
    const auto second = b.loader.loadAnswered<int>([&](int v) { b.shown << v; });
    EXPECT_TRUE(b.loader.isLoading());
    second(2);
    first(1); // late: dropped
    EXPECT_EQ(b.shown, QList<int> { 2 });
    EXPECT_TRUE(b.loader.state.get().isLoaded());
    EXPECT_EQ(b.phases, (QList<Phase> { Phase::Loading, Phase::Loaded }));

    // A load without a remote step supersedes an answer still awaited.
    const auto awaited = b.loader.loadAnswered<int>([&](int v) { b.shown << v; });
    b.loader.load<int>({ .local = [&] { b.shown << 3; } });
    awaited(4);
    EXPECT_EQ(b.shown, (QList<int> { 2, 3 }));
    EXPECT_TRUE(b.loader.state.get().isLoaded());

    // An answer that cannot be shown fails the load; one after the loader is gone does nothing.
    b.loader.loadAnswered<int>([](int) { throw std::runtime_error("disk refused"); })(5);
    EXPECT_EQ(b.loader.state.get(), LoadState::failed(S::current().common_load_error()));
    ASSERT_EQ(b.reported.size(), 1);
    EXPECT_TRUE(b.reported.first().startsWith("ReloadBench answer failed: disk refused"));
    EXPECT_EQ(b.toasts.messages(), QStringList { S::current().common_load_error() });

    auto loader = std::make_unique<PageLoader>();
    int shown = 0;
    const auto orphan = loader->loadAnswered<int>([&](int) { ++shown; });
    loader.reset();
    orphan(6);
    EXPECT_EQ(shown, 0);
}

// A request whose turn never comes (its loader deleted first, or the application ending) is not
// left waiting for ever: it ends as gone with the loader, without another turn of the loop.
TEST(PageLoaderReload, ARequestWhoseTurnNeverComesEndsWithItsLoader)
{
    auto loader = std::make_unique<PageLoader>();
    QObject waiter;
    std::optional<ReloadOutcome> outcome;
    int reads = 0;
    whenDone(loader->reload<void>({ .read = [&] { ++reads; } }), &waiter,
        [&](ReloadOutcome o) { outcome = o; });
    EXPECT_FALSE(outcome.has_value());
    loader.reset();
    EXPECT_EQ(outcome, std::optional<ReloadOutcome>(ReloadOutcome::Gone));
    spinFor(30);
    EXPECT_EQ(reads, 0);
}
