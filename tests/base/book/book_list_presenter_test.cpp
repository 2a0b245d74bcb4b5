// The book list presenter against a real database and the fake service: the scope each list
// type replaces, the refresh stamps, the current book following the server and the list order.

#include "base/book/book_list_presenter.h"

#include "base/account/account_manager.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/book_member_dao.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/kv/kv.h"
#include "support/dao_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/spin_until.h"

#include <gtest/gtest.h>

namespace book_list_presenter_test {
namespace {

using Json = FakeService::Json;

Book book(qint64 id, const QString &owner, int visible = 1, std::optional<int> sort = 0,
    qint64 createtime = 0, const QString &member = QString())
{
    Book b(id, owner, QStringLiteral("b%1").arg(id));
    b.visible = visible;
    b.sort = sort;
    b.createtimeInSec = createtime;
    b.memberId = member;
    return b;
}

QList<qint64> idsOf(const QList<Book> &books)
{
    QList<qint64> ids;
    for (const Book &b : books)
        ids << b.bookId;
    return ids;
}

Json listAnswer(const QList<Book> &books)
{
    Json list = Json::array();
    for (const Book &b : books)
        list.push_back(b.toJson());
    return Json { { "list", list } };
}

class BookListPresenterTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        BookManager::bookManager().setDatabase(dbp());
        api_.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        BookManager::bookManager().init();
        presenter_ = std::make_unique<BookListPresenter>(UserSession::app(), dbp());
        // Every list the presenter shows, in turn.
        QObject::connect(&presenter_->books, &StateHolderBase::changed,
            [this] { shown_.push_back(idsOf(presenter_->books.get().value_or(QList<Book>()))); });
        // u1's shown and hidden books, one he joined, and another user's.
        BookDao(dbp()).saveAll(QList<Book> {
            book(1, "u1"), book(2, "u1", 0), book(3, "o", 1, 0, 0, "u1"), book(4, "u2") });
    }
    void TearDown() override
    {
        api_.signOut();
        BookManager::bookManager().init();
        BookManager::bookManager().setDatabase(nullptr);
    }

    QList<qint64> storedIds()
    {
        return idsOf(BookDao(dbp()).listBooks("u1", -1)) << storedOthers();
    }
    QList<qint64> storedOthers() { return idsOf(BookDao(dbp()).listBooks("u2", -1)); }
    static bool stamped(int type)
    {
        return KV::getUserInt(BookListPresenter::refreshKey(type)).has_value();
    }

    FakeClock clock_;
    FakeApi api_;
    std::unique_ptr<BookListPresenter> presenter_;
    std::vector<QList<qint64>> shown_;
};

} // namespace

TEST_F(BookListPresenterTest, SaveReplacesTheScopeOfItsTypeAndStampsOnlyANonEmptyList)
{
    struct Case
    {
        int type;
        QList<qint64> kept; // besides the new book 10 and the other user's book 4
        bool stamp1;
        bool stamp0;
    };
    for (const Case &c : { Case { 1, { 2 }, true, false }, Case { 0, { 1, 3 }, false, true },
             Case { -1, {}, true, true } }) {
        SCOPED_TRACE(c.type);
        KV::removeUser(BookListPresenter::refreshKey(1));
        KV::removeUser(BookListPresenter::refreshKey(0));
        BookDao(dbp()).saveAll(
            QList<Book> { book(1, "u1"), book(2, "u1", 0), book(3, "o", 1, 0, 0, "u1") });
        Book added = book(10, "u1", c.type == 0 ? 0 : 1);
        added.members = QList<BookMember> { BookMember { 10, QStringLiteral("u1"), "Lin", "" } };
        presenter_->saveNewBookList({ added }, c.type);

        QList<qint64> expected = c.kept;
        expected << 10;
        std::sort(expected.begin(), expected.end());
        QList<qint64> mine = idsOf(BookDao(dbp()).listBooks("u1", -1));
        std::sort(mine.begin(), mine.end());
        EXPECT_EQ(mine, expected);
        EXPECT_EQ(storedOthers(), QList<qint64> { 4 }) << "another user's books stay";
        EXPECT_EQ(BookMemberDao(dbp()).listByBook(10).size(), 1);
        EXPECT_EQ(stamped(1), c.stamp1);
        EXPECT_EQ(stamped(0), c.stamp0);
    }

    // An empty list empties the scope and records no stamp, so the next refresh asks again.
    KV::removeUser(BookListPresenter::refreshKey(1));
    presenter_->saveNewBookList({}, 1);
    EXPECT_TRUE(BookDao(dbp()).listBooks("u1", 1).isEmpty());
    EXPECT_FALSE(stamped(1));
    EXPECT_TRUE(BookListPresenter::needRefresh({}, 1));
}

TEST_F(BookListPresenterTest, ListsAreDueWhenEmptyOrAStampIsOlderThanTwelveHours)
{
    const QList<Book> stored { book(1, "u1") };
    presenter_->saveNewBookList(stored, 1);
    EXPECT_FALSE(BookListPresenter::needRefresh(stored, 1));
    EXPECT_TRUE(BookListPresenter::needRefresh({}, 1)) << "an empty list is always due";
    EXPECT_TRUE(BookListPresenter::needRefresh(stored, -1)) << "type 0 was never loaded";
    EXPECT_TRUE(BookListPresenter::needRefresh(stored, 0));

    presenter_->saveNewBookList(stored, -1);
    EXPECT_FALSE(BookListPresenter::needRefresh(stored, -1)) << "-1 renews both";
    clock_.advance(BookListPresenter::kRefreshIntervalMs);
    EXPECT_FALSE(BookListPresenter::needRefresh(stored, 0));
    clock_.advance(1);
    EXPECT_TRUE(BookListPresenter::needRefresh(stored, 0));
    EXPECT_TRUE(BookListPresenter::needRefresh(stored, -1));
}

TEST_F(BookListPresenterTest, OrderIsTotalWithMixedSortValues)
{
    // Shown before hidden; sorted books before those without a sort value; then creation time;
    // equal books keep their places.
    const QList<Book> books { book(1, "u", 1, std::nullopt, 5), book(2, "u", 0, 0, 1),
        book(3, "u", 1, 2, 9), book(4, "u", 1, std::nullopt, 1), book(5, "u", 1, 2, 3),
        book(6, "u", 1, 0, 7), book(7, "u", 1, std::nullopt, 1) };
    EXPECT_EQ(
        idsOf(BookListPresenter::sortBookList(books)), (QList<qint64> { 6, 5, 3, 4, 7, 1, 2 }));
    QList<Book> reversed(books.rbegin(), books.rend());
    EXPECT_EQ(
        idsOf(BookListPresenter::sortBookList(reversed)), (QList<qint64> { 6, 5, 3, 7, 4, 1, 2 }));

    BookDao(dbp()).saveAll(
        QList<Book> { book(11, "u1", 1, std::nullopt, 1), book(12, "u1", 1, 5, 2) });
    EXPECT_EQ(idsOf(presenter_->loadFromDB(1)), (QList<qint64> { 1, 3, 12, 11 }));
}

TEST_F(BookListPresenterTest, RefreshShowsTheStoredListThenTheServersAndAFailureKeepsWhatIsStored)
{
    api_.service.onData(QStringLiteral("book/list"),
        listAnswer(
            { book(5, "u1", 1, 0, 2), book(1, "u1", 1, 0, 1), book(3, "o", 1, 0, 0, "u1") }));
    auto refreshing = presenter_->refresh(1, false);
    EXPECT_EQ(shown_, (std::vector<QList<qint64>> { { 1, 3 } }));
    EXPECT_TRUE(presenter_->state().get().isLoading()) << "the server's list follows";
    FakeApi::await(std::move(refreshing));
    EXPECT_EQ(shown_, (std::vector<QList<qint64>> { { 1, 3 }, { 3, 1, 5 } }));
    EXPECT_TRUE(presenter_->state().get().isLoaded());
    const FakeService::Request request = *api_.service.lastRequest(QStringLiteral("book/list"));
    EXPECT_EQ(request.field("uid"), "u1");
    EXPECT_EQ(request.field("t"), "1");

    // Not due now: the stored list only.
    shown_.clear();
    FakeApi::await(presenter_->refresh(1, false));
    EXPECT_EQ(shown_.size(), 1u);
    EXPECT_TRUE(presenter_->state().get().isLoaded());
    EXPECT_EQ(api_.service.requestCount(QStringLiteral("book/list")), 1);

    // A refusal: no list, a failed load, nothing stored changes.
    api_.service.on(QStringLiteral("book/list"),
        [](const FakeService::Request &) { return FakeService::Reply::error(500, "down"); });
    shown_.clear();
    FakeApi::await(presenter_->refresh(1, true));
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(presenter_->state().get().hasFailed());
    EXPECT_EQ(idsOf(presenter_->loadFromDB(1)), (QList<qint64> { 3, 1, 5 }));

    // Signed out, forced: nothing at all.
    api_.signOut();
    shown_.clear();
    api_.service.clearRequests();
    const LoadState before = presenter_->state().get();
    FakeApi::await(presenter_->refresh(1, true));
    EXPECT_TRUE(shown_.empty());
    EXPECT_EQ(presenter_->state().get(), before);
    EXPECT_EQ(api_.service.requestCount(QStringLiteral("book/list")), 0);
}

// A book that leaves the list of the shown books was hidden on another device, or is gone
// (deleted, or left there): the whole list tells. A hidden one is stored as such; a gone one is
// forgotten here as when he leaves it (its bills go), its pages told, and the list shown
// follows. Until a whole list comes (the first one asked for fails here), nothing is forgotten.
TEST_F(BookListPresenterTest, ABookLeavingTheShownListIsCheckedAgainstTheWholeList)
{
    int wholeLists = 0;
    api_.service.on(
        QStringLiteral("book/list"), [&wholeLists](const FakeService::Request &request) {
            if (request.field(QStringLiteral("t")) == QStringLiteral("1"))
                return FakeService::Reply::ok(listAnswer({ book(5, "u1") }));
            if (++wholeLists == 1)
                return FakeService::Reply::error(500, QStringLiteral("Busy"));
            return FakeService::Reply::ok(
                listAnswer({ book(5, "u1"), book(2, "u1", 0), book(3, "o", 0, 0, 0, "u1") }));
        });
    for (const qint64 bookId : { 1, 3 }) {
        Bill bill;
        bill.id = 100 + bookId;
        bill.userid = QStringLiteral("u1");
        bill.bookId = bookId;
        bill.money = 1;
        bill.status = Bill::kStatusSynced;
        BillDao(dbp()).insertOrReplace(bill);
    }
    EventRecorder events { { kEventBookDelete } };

    FakeApi::await(presenter_->refresh(1, true));
    ASSERT_TRUE(spinUntil([&] { return wholeLists == 1 && FakeApi::repliesInFlight() == 0; }));
    EXPECT_TRUE(BillDao(dbp()).findById(101));
    EXPECT_TRUE(events.texts().isEmpty());

    FakeApi::await(presenter_->refresh(1, true));
    ASSERT_TRUE(spinUntil(
        [&] { return wholeLists == 2 && FakeApi::repliesInFlight() == 0 && shown_.size() == 3; }));
    EXPECT_EQ(api_.service.lastRequest(QStringLiteral("book/list"))->field("t"), "-1");
    EXPECT_EQ(shown_.back(), QList<qint64> { 5 });
    EXPECT_EQ(idsOf(BookDao(dbp()).listBooks("u1", 0)), (QList<qint64> { 2, 3 }))
        << "the book hidden elsewhere is listed as hidden";
    EXPECT_FALSE(BillDao(dbp()).findById(101)) << "the gone book's bill went";
    EXPECT_TRUE(BillDao(dbp()).findById(103));
    EXPECT_EQ(events.texts(), QStringList { "book.delete=1" });
    EXPECT_EQ(storedOthers(), QList<qint64> { 4 });
}

// Bills of u1 in a book he never held here (an answer stored them there after a merge elsewhere
// moved them) cannot be pushed: a whole list that does not hold the book lets them go as a left
// book's, the whole book with no one else holding it, only his unpushed ones of a book another
// user here holds.
TEST_F(BookListPresenterTest, AWholeListForgetsTheUsersBillsOfBooksHeNeverHeld)
{
    BookDao(dbp()).insertOrReplace(Book(-1, QStringLiteral("u2"), QStringLiteral("Initial")));
    const auto store = [this](qint64 id, qint64 bookId, int status, const QString &user) {
        Bill bill;
        bill.id = id;
        bill.userid = user;
        bill.bookId = bookId;
        bill.money = 1;
        bill.status = status;
        BillDao(dbp()).insertOrReplace(bill);
    };
    store(1, 9, Bill::kStatusDeleted, "u1");
    store(2, 9, Bill::kStatusSynced, "u1");
    store(3, 9, Bill::kStatusSynced, "o");
    store(4, 4, Bill::kStatusChanged, "u1");
    store(5, 4, Bill::kStatusSynced, "u1");
    store(6, 1, Bill::kStatusChanged, "u1");
    store(7, -1, Bill::kStatusChanged, "u1");

    BookListPresenter::storeBookList(dbp(), QStringLiteral("u1"),
        { book(1, "u1"), book(2, "u1", 0), book(3, "o", 1, 0, 0, "u1") }, -1);
    QList<qint64> left;
    for (const Bill &bill : BillDao(dbp()).listAll({}, { { "id", true } }))
        left << bill.id;
    EXPECT_EQ(left, (QList<qint64> { 5, 6, 7 }));
    EXPECT_EQ(storedIds(), (QList<qint64> { 1, 3, 2, 4, -1 }));
}

// A presenter reads, asks for and replaces the books of its own session's user, whoever the
// account manager holds: here its session is u2's while u1 is signed in.
TEST_F(BookListPresenterTest, APresenterServesTheUserOfItsOwnSession)
{
    User other;
    other.id = QStringLiteral("u2");
    FixedUserSession session(other, book(4, "u2"));
    BookListPresenter presenter(session, dbp());
    EXPECT_EQ(idsOf(presenter.loadFromDB(-1)), QList<qint64> { 4 });
    const QList<qint64> mine = idsOf(BookDao(dbp()).listBooks("u1", -1));

    api_.service.onData(QStringLiteral("book/list"), listAnswer({ book(6, "u2") }));
    FakeApi::await(presenter.refresh(1, true));
    EXPECT_EQ(api_.service.lastRequest(QStringLiteral("book/list"))->field("uid"), "u2");
    EXPECT_EQ(idsOf(presenter.books.get().value_or(QList<Book>())), QList<qint64> { 6 });
    EXPECT_EQ(storedOthers(), QList<qint64> { 6 });
    EXPECT_EQ(idsOf(BookDao(dbp()).listBooks("u1", -1)), mine) << "u1's books stay";

    presenter.saveNewBookList({ book(7, "u2") }, 1);
    EXPECT_EQ(storedOthers(), QList<qint64> { 7 });
    EXPECT_EQ(idsOf(BookDao(dbp()).listBooks("u1", -1)), mine);

    // Its session signed out: a forced refresh asks nothing, though u1 is signed in.
    session.setUser(std::nullopt);
    api_.service.clearRequests();
    FakeApi::await(presenter.refresh(1, true));
    EXPECT_EQ(api_.service.requestCount(QStringLiteral("book/list")), 0);
}

TEST_F(BookListPresenterTest, TheCurrentBookFollowsTheServersList)
{
    struct Case
    {
        const char *what;
        std::function<void(Book &)> change; // the server's copy of the current book
        QStringList events;
    };
    const std::vector<Case> cases {
        { "unchanged, no range on either side", [](Book &) {}, {} },
        { "renamed", [](Book &b) { b.name = QStringLiteral("new"); }, { "book.submit" } },
        { "new cover", [](Book &b) { b.cover = QStringLiteral("-"); }, { "book.submit" } },
        { "new range", [](Book &b) { b.config = BookConfig { QStringLiteral("q") }; },
            { "book.rangechanged" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        BookDao(dbp()).insertOrReplace(book(1, "u1"));
        BookManager::bookManager().switchBook(book(3, "o", 1, 0, 0, "u1"), false);
        BookManager::bookManager().switchBook(book(1, "u1"), false);
        Book served = book(1, "u1");
        c.change(served);
        api_.service.onData(QStringLiteral("book/list"), listAnswer({ served }));
        EventRecorder events({ kEventBookSubmit, kEventBookRangeChanged, kEventBookSwitch });
        FakeApi::await(presenter_->loadFromAPI(1));
        EXPECT_EQ(events.names(), c.events);
        EXPECT_EQ(BookManager::bookManager().currentBook().name, served.name);
        if (!c.events.isEmpty() && c.events[0] == "book.submit") {
            EXPECT_EQ(BookEvents::submitted(events.events()[0].payload)->name, QStringLiteral("b1"))
                << "the copy it replaced";
        }
    }

    // Gone from the list: the default book (the stored choice is gone as well).
    api_.service.onData(QStringLiteral("book/list"), listAnswer({ book(7, "u1") }));
    EventRecorder events({ kEventBookSwitch });
    FakeApi::await(presenter_->loadFromAPI(1));
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), -1);
    EXPECT_EQ(events.names(), QStringList { "book.switch" });
}

} // namespace book_list_presenter_test
