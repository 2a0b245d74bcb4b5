// The book list page's rules against a real database and the fake service: what a tap does
// (hidden, current, a real switch with its follow-ups), copying a book, the lists the page keeps
// and which "book_refresh_local" events reload it.

#include "base/bookmanage/book_list_page_presenter.h"

#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/budget/home_budget_entry.h"
#include "base/category/manage_presenter.h"
#include "base/database/book_dao.h"
#include "base/eventbus/event_names.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "support/dao_fixture.h"
#include "support/fake_api.h"
#include "support/fake_book_join_service.h"
#include "support/fake_book_service.h"
#include "support/fake_category_service.h"
#include "support/fake_clock.h"

#include <QTest>

#include <gtest/gtest.h>

namespace book_list_page_presenter_test {
namespace {

Book book(qint64 id, int visible = 1)
{
    Book b(id, QStringLiteral("u1"), QStringLiteral("Book %1").arg(id));
    b.visible = visible;
    b.cover = QStringLiteral("-");
    return b;
}

class BookListPagePresenterTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        BookManager::bookManager().setDatabase(dbp());
        api_.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        BookDao(dbp()).saveAll(QList<Book> { book(1), book(2), book(3, 0) });
        BookManager::bookManager().init();
        BookManager::bookManager().switchBook(book(1), false);
        page_.emplace(1, UserSession::app(), dbp()); // the database exists from here on
    }
    void TearDown() override
    {
        FakeApi::waitForRequestsToEnd();
        api_.signOut();
        BookManager::bookManager().init();
        BookManager::bookManager().setDatabase(nullptr);
    }

    FakeClock clock_;
    FakeApi api_;
    FakeCategoryService categories_ { api_.service };
    FakeBookService books_ { api_.service };
    FakeBookJoinService join_ { api_.service, books_ };
    std::optional<BookListPagePresenter> page_;
    BookListPagePresenter &presenter_ = page_.emplace(1, UserSession::app(), nullptr);
};

} // namespace

TEST_F(BookListPagePresenterTest, ATapSwitchesOnlyToAnotherShownBook)
{
    using Outcome = BookListPagePresenter::TapOutcome;
    EXPECT_EQ(presenter_.tap(book(3, 0)), Outcome::Hidden);
    EXPECT_EQ(api_.toasts.messages(), QStringList { "Cannot select hidden books" });
    EXPECT_EQ(presenter_.tap(book(1)), Outcome::Current);
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), 1);
    EXPECT_EQ(api_.toasts.messages().size(), 1) << "the current book says nothing";

    // A real switch: the book is current and stored, the budget card follows the new book, and
    // its categories, never fetched, are asked for.
    switchBudgetEntryOf(2, false, false);
    homeBudgetEnableProvider().set(true);
    EXPECT_EQ(presenter_.tap(book(2)), Outcome::Switched);
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), 2);
    EXPECT_EQ(KV::getUserInt(QString::fromLatin1(BookManager::kKeyCurrentBookId)), 2);
    EXPECT_FALSE(homeBudgetEnableProvider().get());
    ASSERT_TRUE(QTest::qWaitFor([this] { return !ManagePresenter::needRefresh(2, 0); }, 10000));
    EXPECT_FALSE(ManagePresenter::needRefresh(2, 1));
    const int asked = api_.service.requestCount(QStringLiteral("category/listv2"));
    EXPECT_GT(asked, 0);

    // Back to book 1, whose categories are fresh now too: no request.
    EXPECT_EQ(presenter_.tap(book(1)), Outcome::Switched);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !ManagePresenter::needRefresh(1, 0); }, 10000));
    const int afterBook1 = api_.service.requestCount(QStringLiteral("category/listv2"));
    EXPECT_EQ(presenter_.tap(book(2)), Outcome::Switched);
    QTest::qWait(50);
    EXPECT_EQ(api_.service.requestCount(QStringLiteral("category/listv2")), afterBook1)
        << "fresh categories are not asked for again";

    // Signed out, nothing switches.
    api_.signOut();
    EXPECT_EQ(presenter_.tap(book(1)), Outcome::NotSwitched);
}

TEST_F(BookListPagePresenterTest, ACopyIsStoredAndAppendedAndARefusalChangesNothing)
{
    books_.books.append(book(2).toJson());
    // The stored shown books, fresh.
    recordExpire(BookListPresenter::refreshKey(1));
    FakeApi::await(presenter_.reload(false));
    ASSERT_EQ(presenter_.books().get()->size(), 2);

    const std::optional<Book> copy = FakeApi::await(presenter_.copy(2));
    ASSERT_TRUE(copy);
    EXPECT_EQ(api_.service.lastRequest(QStringLiteral("book/copy"))->field("v"), "2");
    EXPECT_EQ(api_.service.lastRequest(QStringLiteral("book/copy"))->field("uid"), "u1");
    EXPECT_EQ(copy->name, "Book 2");
    EXPECT_NE(copy->bookId, 2);
    EXPECT_TRUE(BookDao(dbp()).findById(copy->bookId));
    presenter_.addCopied(*copy);
    ASSERT_EQ(presenter_.books().get()->size(), 3);
    EXPECT_EQ(presenter_.books().get()->last().bookId, copy->bookId);

    // A book the server does not know: its message, nothing stored, nothing shown.
    EXPECT_FALSE(FakeApi::await(presenter_.copy(77)));
    EXPECT_TRUE(api_.toasts.messages().contains("No such book"));
    EXPECT_EQ(BookDao(dbp()).listBooks("u1", -1).size(), 4);
}

TEST_F(BookListPagePresenterTest, KeepsTheLastListAndReloadsOnlyForItsType)
{
    EXPECT_FALSE(presenter_.loaded());
    // The stored list at once; the server's follows (never asked yet) and is refused.
    api_.service.on(QStringLiteral("book/list"), [](const FakeService::Request &) {
        return FakeService::Reply::error(500, QStringLiteral("down"));
    });
    auto reloading = presenter_.reload(false);
    EXPECT_TRUE(presenter_.loaded());
    EXPECT_TRUE(presenter_.isRefreshing()) << "a server load follows";
    FakeApi::await(std::move(reloading));
    EXPECT_EQ(presenter_.books().get()->size(), 2) << "a failed load keeps the list";
    EXPECT_FALSE(presenter_.isRefreshing());

    EXPECT_TRUE(presenter_.reloadsOn(std::nullopt));
    EXPECT_TRUE(presenter_.reloadsOn(1));
    EXPECT_FALSE(presenter_.reloadsOn(0));

    BookListPagePresenter hidden(0, UserSession::app(), dbp());
    EXPECT_FALSE(hidden.showsActions());
    EXPECT_TRUE(presenter_.showsActions());
    // Both lists come empty from the server.
    api_.service.onData(
        QStringLiteral("book/list"), FakeService::Json { { "list", FakeService::Json::array() } });
    FakeApi::await(hidden.reload(true));
    EXPECT_TRUE(hidden.showsHiddenPlaceholder());
    FakeApi::await(presenter_.reload(true));
    EXPECT_FALSE(presenter_.showsHiddenPlaceholder());

    // Nobody signed in and forced: no list comes, the busy state still ends.
    api_.signOut();
    EXPECT_FALSE(presenter_.showsActions());
    FakeApi::await(presenter_.reload(true));
    EXPECT_FALSE(presenter_.isRefreshing());
}

TEST_F(BookListPagePresenterTest, ColumnsFollowTheLayoutAndThePhoneChoice)
{
    const QSizeF phone(390, 844), tabletPortrait(768, 1024), tabletLandscape(1024, 768),
        desktop(1400, 900);
    BookListPagePresenter::setPhoneColumns(2);
    BookListPagePresenter::setPhoneColumns(3); // ignored
    struct Case
    {
        int books;
        QSizeF window;
        int columns;
    };
    for (const Case &c : { Case { 0, phone, 1 }, Case { 1, phone, 1 }, Case { 3, phone, 2 },
             Case { 3, tabletPortrait, 1 }, Case { 3, tabletLandscape, 4 }, Case { 3, desktop, 1 },
             Case { 1, tabletLandscape, 1 } }) {
        SCOPED_TRACE(testing::Message() << c.books << " " << c.window.width());
        EXPECT_EQ(BookListPagePresenter::gridShape(c.books, c.window).columns, c.columns);
    }
    BookListPagePresenter::setPhoneColumns(1);
    EXPECT_EQ(BookListPagePresenter::gridShape(3, phone).columns, 1);
}

} // namespace book_list_page_presenter_test
