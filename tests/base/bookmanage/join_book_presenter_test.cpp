// Joining a book by invitation code against a real database and the fake service: which codes
// are sent, the two steps, and what a join leaves behind; and the invitation code itself.

#include "base/bookmanage/join_book_presenter.h"

#include "base/book/user_session.h"
#include "base/bookmanage/book_invite_code_state.h"
#include "base/database/book_dao.h"
#include "base/eventbus/event_names.h"
#include "support/dao_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_book_join_service.h"
#include "support/fake_book_service.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace join_book_presenter_test {
namespace {

// The signed-in user is u2, while the one book on the fake server belongs to u1, so each test sees
// the join from the invited side. Members are built in declaration order: the two fakes take the
// service of api_, and join_ also takes books_, so these three must keep their order.
class JoinBookPresenterTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        api_.signIn(QStringLiteral("u2"), QStringLiteral("token-2"));
        Book shared(40, QStringLiteral("u1"), QStringLiteral("Trip"));
        shared.cover = QStringLiteral("-");
        // Book 40 is put on the fake server and not in the local database, so finding it there
        // later shows that the join stored it.
        books_.books.append(shared.toJson());
        // The database exists from here on.
        join_presenter_.emplace(UserSession::app(), dbp(), [this] { ++syncs_; });
    }
    void TearDown() override
    {
        // Running requests are waited for while the account is still signed in, so no answer
        // arrives after the sign-out or after the presenter is gone.
        FakeApi::waitForRequestsToEnd();
        api_.signOut();
    }
    // Waits until neither step has a request running and gives false after 10 seconds. It returns
    // at once if nothing was started, so refused codes can go through it too.
    bool waitIdle()
    {
        return QTest::qWaitFor(
            [this] { return !presenter_.querying.get() && !presenter_.joining.get(); }, 10000);
    }

    FakeApi api_;
    FakeBookService books_ { api_.service };
    FakeBookJoinService join_ { api_.service, books_ };
    // Counts calls of the callback given to the presenter in SetUp. It is declared before the
    // presenter, so it outlives it.
    int syncs_ = 0;
    std::optional<JoinBookPresenter> join_presenter_;
    // Bound to a first presenter built with a null database. SetUp's emplace replaces that one
    // inside the optional's own storage, so the tests use the presenter with the real database
    // through this name.
    JoinBookPresenter &presenter_ = join_presenter_.emplace(UserSession::app(), nullptr);
};

} // namespace

// Spaces around the code are trimmed before the length is checked, so " 12345678 " is sent as
// 12345678. The length is a lower limit: 7 characters are refused, while 9 are sent for the server
// to judge.
TEST_F(JoinBookPresenterTest, BlankAndShortCodesAreRefusedBeforeSending)
{
    struct Case
    {
        QString text;
        QString toast; // empty: sent
        QString sent;
    };
    for (const Case &c : { Case { "  ", "Please enter the invitation code", {} },
             Case { "1234567", "Invitation code should be 8 digits", {} },
             Case { " 12345678 ", {}, "12345678" }, Case { "123456789", {}, "123456789" } }) {
        SCOPED_TRACE(c.text.toStdString());
        api_.toasts.clear();
        const int before = api_.service.requestCount(QStringLiteral("book/infobycode"));
        EXPECT_EQ(presenter_.startGetBookInfo(c.text), c.toast.isEmpty());
        ASSERT_TRUE(waitIdle());
        if (c.toast.isEmpty()) {
            EXPECT_EQ(
                api_.service.lastRequest(QStringLiteral("book/infobycode"))->field("v"), c.sent);
            EXPECT_EQ(
                api_.service.lastRequest(QStringLiteral("book/infobycode"))->field("uid"), "u2");
        } else {
            EXPECT_EQ(api_.toasts.messages(), QStringList { c.toast });
            EXPECT_EQ(api_.service.requestCount(QStringLiteral("book/infobycode")), before);
        }
        EXPECT_FALSE(presenter_.found.get()) << "unknown codes stay on the first step";
    }
}

TEST_F(JoinBookPresenterTest, AnAnswerWithoutABookStaysOnTheFirstStepSilently)
{
    join_.answerWithoutBook = true;
    // True means that a request went out, not that a book was found; the code itself is a valid
    // one for book 40.
    ASSERT_TRUE(presenter_.startGetBookInfo(join_.issue(40)));
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(presenter_.found.get());
    EXPECT_TRUE(api_.toasts.messages().isEmpty());
    EXPECT_FALSE(presenter_.startJoin()) << "nothing to join";
}

TEST_F(JoinBookPresenterTest, AJoinStoresTheBookTellsTheListsAndSyncs)
{
    EventRecorder events({ QString(kEventBookRefreshLocal) });
    const QString code = join_.issue(40);
    ASSERT_TRUE(presenter_.startGetBookInfo(code));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(presenter_.found.get());
    EXPECT_EQ(presenter_.found.get()->name, "Trip");
    EXPECT_EQ(presenter_.foundCode(), code);

    // A refused join stays on the second step.
    api_.service.on(QStringLiteral("book/addbycode"),
        [](const FakeService::Request &) { return FakeService::Reply::error(500, "Busy"); });
    // The start succeeds although the server will refuse: the outcome shows later in joined, which
    // stays false, while found is kept so the user can try again.
    ASSERT_TRUE(presenter_.startJoin());
    ASSERT_TRUE(waitIdle());
    EXPECT_FALSE(presenter_.joined.get());
    EXPECT_TRUE(presenter_.found.get());
    EXPECT_EQ(events.count(QString(kEventBookRefreshLocal)), 0);

    // Building a second fake on the same service puts its handlers in place of the error reply
    // above, so the next code is issued by this one.
    FakeBookJoinService again(api_.service, books_); // the real answer back
    const QString fresh = again.issue(40);
    // Emptied by hand so that the second lookup has to fill it; the join below then cannot rest on
    // the book found earlier.
    presenter_.found.set(std::nullopt);
    ASSERT_TRUE(presenter_.startGetBookInfo(fresh));
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(presenter_.startJoin());
    EXPECT_FALSE(presenter_.startJoin()) << "a second press while joining does nothing";
    ASSERT_TRUE(waitIdle());
    EXPECT_TRUE(presenter_.joined.get());
    EXPECT_EQ(api_.service.lastRequest(QStringLiteral("book/addbycode"))->field("v"), fresh);
    // The book's owner is u1, yet it must appear in the list read for u2.
    const QList<Book> mine = BookDao(dbp()).listBooks(QStringLiteral("u2"), -1);
    ASSERT_EQ(mine.size(), 1) << "stored where the member's lists read it";
    EXPECT_EQ(mine.first().bookId, 40);
    // One event over the whole test: the refused join sent none, and the sync count below is 1 for
    // the same reason.
    ASSERT_EQ(events.count(QString(kEventBookRefreshLocal)), 1);
    EXPECT_FALSE(events.events().front().payload.isValid()) << "every list reloads";
    EXPECT_EQ(syncs_, 1);
}

TEST_F(JoinBookPresenterTest, TheInviteCodeIsCopiedOnlyOnceItArrived)
{
    // A known text on the clipboard shows whether an early copy, or the arrival of the code by
    // itself, wrote to it.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    api_.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    BookInviteCodeState state(UserSession::app(), 40);
    EXPECT_FALSE(state.copy()) << "nothing has arrived";
    state.load();
    EXPECT_FALSE(state.copy()) << "still loading";
    ASSERT_TRUE(QTest::qWaitFor(
        [&state] { return state.status.get() != BookInviteCodeState::Status::Loading; }, 10000));
    ASSERT_TRUE(state.code.get());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "before");
    EXPECT_TRUE(api_.toasts.messages().isEmpty());
    EXPECT_TRUE(state.copy());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), *state.code.get());

    // Not the owner: refused, shown as no code, and copying does nothing.
    api_.signIn(QStringLiteral("u2"), QStringLiteral("token-2"));
    BookInviteCodeState other(UserSession::app(), 40);
    other.load();
    // Waits for Done by name: a refusal for a user who is not the owner has to end in that state
    // with an empty code.
    ASSERT_TRUE(QTest::qWaitFor(
        [&other] { return other.status.get() == BookInviteCodeState::Status::Done; }, 10000));
    EXPECT_FALSE(other.code.get());
    EXPECT_FALSE(other.copy());
}

} // namespace join_book_presenter_test
