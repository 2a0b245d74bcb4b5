// Leaving, removing, hiding, clearing, merging and deleting a book against the fake service and
// a real database file: what is sent, what the device keeps afterwards and the events.

#include "base/book/book_manage_service.h"

#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/book_member_dao.h"
#include "base/database/user_log_dao.h"
#include "base/eventbus/event_names.h"
#include "support/dao_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/local_seconds.h"
#include "support/scoped_time_zone.h"

#include <gtest/gtest.h>

namespace book_manage_service_test {
namespace {

using Json = FakeService::Json;
using Service = BookManageService;

// The user signed in for every test here; storeBill makes him the bill's user unless a test names
// another.
const QString kUser = QStringLiteral("u1");

// Each test starts with u1 signed in and holding two books: 7, his own, and 8, which o2 owns and
// shares with him. Every path set up here answers with success until a test calls refuse().
class BookManageServiceTest : public DaoTest
{
protected:
    // The order matters: init() takes the signed-in user's stored choice and looks that book up in
    // the database, so both the database and the sign-in have to be there first.
    void SetUp() override
    {
        DaoTest::SetUp();
        BookManager::bookManager().setDatabase(dbp());
        api_.signIn(kUser, QStringLiteral("token-1"));
        BookManager::bookManager().init();
        // A shared book's row names its member, as the service lists it for him.
        Book shared(8, QStringLiteral("o2"), QStringLiteral("Shared"));
        shared.memberId = kUser;
        // For book 7 both member rows carry the id u1, once as owner and once as member. For book
        // 8 they are o2 and u1, the two rows that the refusal test counts.
        for (const Book &book : { Book(7, kUser, QStringLiteral("Trip")), shared }) {
            BookDao(dbp()).insertOrReplace(book);
            BookMemberDao(dbp()).saveAll({ BookMember(book.bookId, book.userid, "Owner", ""),
                                             BookMember(book.bookId, kUser, "Me", "") },
                book.bookId);
        }
        const QStringList answered { QStringLiteral("book/quit"), QStringLiteral("book/delete"),
            QStringLiteral("book/visible"), QStringLiteral("data/clearbook"),
            QStringLiteral("data/mergebook") };
        // An empty object is enough for these calls to succeed, so the tests look at the request
        // fields and the local effects, not at answer data.
        for (const QString &path : answered)
            api_.service.onData(path, Json::object());
    }
    // The manager is a process-wide object that outlives the test. Signing out before init() makes
    // it drop the user's book, and its database pointer is cleared last because init() still runs
    // with it set.
    void TearDown() override
    {
        api_.signOut();
        BookManager::bookManager().init();
        BookManager::bookManager().setDatabase(nullptr);
    }

    // The time is in epoch seconds. The status decides whether the bill counts as already on the
    // server (synced) or as a change that exists only on this device; the amount plays no part in
    // these tests.
    void storeBill(qint64 id, qint64 book, qint64 time, int status = Bill::kStatusSynced,
        const QString &user = kUser)
    {
        Bill bill;
        bill.id = id;
        bill.userid = user;
        bill.bookId = book;
        bill.time = time;
        bill.status = status;
        bill.money = 1;
        BillDao(dbp()).insertOrReplace(bill);
    }
    // Reads the bills of all users and books without a filter, sorted by id, so one comparison
    // shows both what went and what stayed.
    QList<qint64> billIds()
    {
        QList<qint64> ids;
        for (const Bill &bill : BillDao(dbp()).listAll({}, { { "id", true } }))
            ids << bill.id;
        return ids;
    }
    // Makes the path answer with an error from now on, in place of the success set in SetUp. The
    // text "Busy" lets a test see whether the refusal reached the user as a toast.
    void refuse(const QString &path)
    {
        api_.service.on(
            path, [](auto &) { return FakeService::Reply::error(500, QStringLiteral("Busy")); });
    }

    FakeApi api_;
    // Records just these three events, so an empty list below means that none of them was sent. An
    // event with a payload reads as name=payload in texts(), for example book.delete=8.
    EventRecorder events_ { { kEventBookDelete, kEventBookRefreshLocal,
        kEventBillMainRefreshLocal } };
};

TEST_F(BookManageServiceTest, OwnerRemovesOnlyTheFirstMatchingMember)
{
    // Two rows share the id m1 on purpose. Removal by id stops at the first match, so Me, A, B
    // becomes Me, B and index 1 holds B.
    QList<BookMember> members { BookMember(7, kUser, "Me", ""), BookMember(7, "m1", "A", ""),
        BookMember(7, "m1", "B", "") };
    ASSERT_TRUE(FakeApi::await(Service::removeMember(
        UserSession::app(), kUser, *BookDao(dbp()).findById(7), "m1", dbp())));
    // The uid field names who asks and v names who leaves. Here they differ, so the service only
    // sends the request and forgets nothing on the device.
    const auto request = api_.service.lastRequest("book/quit");
    EXPECT_EQ(request->field("uid"), kUser);
    EXPECT_EQ(request->field("bookid"), "7");
    EXPECT_EQ(request->field("v"), "m1");
    EXPECT_TRUE(Service::removeFirstMember(members, "m1"));
    ASSERT_EQ(members.size(), 2);
    EXPECT_EQ(members[1].name, "B");
    // The owner keeps his book; nothing was announced.
    EXPECT_TRUE(BookDao(dbp()).findById(7).has_value());
    EXPECT_TRUE(events_.names().isEmpty());
}

// When the leaver is the signed-in user himself, an accepted quit also clears the device. No other
// local user holds book 8, so all its bills go, whether unpushed or synced and whoever entered
// them.
TEST_F(BookManageServiceTest, AMemberWhoQuitsForgetsTheBookItsBillsAndMembers)
{
    const Book shared = *BookDao(dbp()).findById(8);
    Book other(9, QStringLiteral("o2"), QStringLiteral("Other"));
    BookDao(dbp()).insertOrReplace(other);
    // Makes the shared book current without a toast, so that leaving it has to fall back to the
    // default book, id -1.
    ASSERT_TRUE(BookManager::bookManager().switchBook(shared, false));
    storeBill(1, 8, 100, Bill::kStatusChanged);
    storeBill(2, 8, 200, Bill::kStatusSynced, "o2");
    // Bills 3 and 4 lie in books 7 and 9 and must survive the first quit, which shows that the
    // deletion is bound to the book id.
    storeBill(3, 7, 300);
    storeBill(4, 9, 300);

    // The current book: the main list reloads for the default book.
    ASSERT_TRUE(
        FakeApi::await(Service::removeMember(UserSession::app(), kUser, shared, kUser, dbp())));
    EXPECT_FALSE(BookDao(dbp()).findById(8).has_value());
    EXPECT_EQ(billIds(), QList<qint64>({ 3, 4 }));
    EXPECT_TRUE(BookMemberDao(dbp()).listByBook(8).isEmpty());
    EXPECT_FALSE(BookMemberDao(dbp()).listByBook(7).isEmpty());
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), -1);
    // The order is part of the check: the deletion is announced before the lists are told to
    // reload.
    EXPECT_EQ(events_.texts(),
        QStringList({ "book.delete=8", "book_refresh_local", "bill.main_refresh_local" }));

    // Another book: no reload of the main list.
    events_.clear();
    // Book 9 was never current, as the manager already stands on the default book, so the third
    // event must be missing this time.
    ASSERT_TRUE(
        FakeApi::await(Service::removeMember(UserSession::app(), kUser, other, kUser, dbp())));
    EXPECT_EQ(billIds(), QList<qint64>({ 3 }));
    EXPECT_EQ(events_.texts(), QStringList({ "book.delete=9", "book_refresh_local" }));
}

// Another user of this device (his own initial book is stored) shares the book: the leaver's
// row of it goes, but the other's row and its bills stay for him, those he has not pushed yet
// among them, and so do the other members; only the leaver's membership and unpushed bills go.
TEST_F(BookManageServiceTest, AMemberWhoQuitsABookAnotherUserHereSharesLeavesItToHim)
{
    const QString other = QStringLiteral("u2");
    const Book shared = *BookDao(dbp()).findByUserAndId(8, kUser);
    Book his = shared;
    // The book table can hold book 8 once for each member. This second row differs from the first
    // in memberId, and that row is what makes u2 a keeper of the book.
    his.memberId = other;
    BookDao(dbp()).insertOrReplace(his);
    BookDao(dbp()).insertOrReplace(Book(-1, other, QStringLiteral("Initial")));
    BookMemberDao(dbp()).saveAll(
        { BookMember(8, QStringLiteral("o2"), "Owner", ""), BookMember(8, kUser, "Me", ""),
            BookMember(8, other, "Him", "") },
        8);
    // One bill for each case: 1 is the leaver's own unpushed change and goes; 2 is the other
    // user's unpushed change, 3 is his synced bill and 4 belongs to the owner, so these three
    // stay.
    storeBill(1, 8, 100, Bill::kStatusChanged);
    storeBill(2, 8, 200, Bill::kStatusChanged, other);
    storeBill(3, 8, 300, Bill::kStatusSynced, other);
    storeBill(4, 8, 400, Bill::kStatusSynced, QStringLiteral("o2"));

    ASSERT_TRUE(
        FakeApi::await(Service::removeMember(UserSession::app(), kUser, shared, kUser, dbp())));
    EXPECT_EQ(billIds(), QList<qint64>({ 2, 3, 4 })) << "only the leaver's unpushed bill went";
    // The rows are looked up by book and user here, since a lookup by the book id alone would
    // still find the row of u2.
    EXPECT_FALSE(BookDao(dbp()).findByUserAndId(8, kUser).has_value());
    EXPECT_TRUE(BookDao(dbp()).findByUserAndId(8, other).has_value());
    QStringList members;
    for (const BookMember &member : BookMemberDao(dbp()).listByBook(8))
        members << member.id;
    EXPECT_EQ(members, QStringList({ "o2", other }));
    // The book was not the current one, so no reload of the main list is expected.
    EXPECT_EQ(events_.texts(), QStringList({ "book.delete=8", "book_refresh_local" }));
}

// Another user of this device who holds no row of the book keeps nothing of it, though he owns
// it or the stored member rows name him: his list does not hold it here, so he would never pull
// it again nor forget it. The book goes whole with its bills.
TEST_F(BookManageServiceTest, AUserHereWhoHoldsNoRowOfTheBookDoesNotKeepIt)
{
    const Book shared = *BookDao(dbp()).findByUserAndId(8, kUser);
    // The two cases are a user named only in the member rows (u2) and the owner without a row of
    // his own (o2). The first pass removes the book, so each pass stores the book, members and
    // bills again.
    for (const QString &other : { QStringLiteral("u2"), QStringLiteral("o2") }) {
        SCOPED_TRACE(other.toStdString());
        BookDao(dbp()).insertOrReplace(shared);
        BookDao(dbp()).insertOrReplace(Book(-1, other, QStringLiteral("Initial")));
        BookMemberDao(dbp()).saveAll(
            { BookMember(8, QStringLiteral("o2"), "Owner", ""), BookMember(8, kUser, "Me", ""),
                BookMember(8, QStringLiteral("u2"), "Him", "") },
            8);
        storeBill(1, 8, 100, Bill::kStatusSynced, other);
        storeBill(2, 8, 200, Bill::kStatusSynced);
        // keepersOf leaves out the quitting user and counts another local user only if he holds a
        // row of the book. An empty result means the whole book may go, including bill 1, which
        // belongs to the other user.
        EXPECT_TRUE(Service::keepersOf(8, kUser, dbp()).isEmpty());

        ASSERT_TRUE(
            FakeApi::await(Service::removeMember(UserSession::app(), kUser, shared, kUser, dbp())));
        EXPECT_FALSE(BookDao(dbp()).findById(8).has_value());
        EXPECT_TRUE(billIds().isEmpty());
        EXPECT_TRUE(BookMemberDao(dbp()).listByBook(8).isEmpty());
    }
}

// The local deletion depends on the server's consent. After an error the book, its bill and both
// member rows are still there, the result is false and no event was sent.
TEST_F(BookManageServiceTest, ARefusedQuitOrDeleteChangesNothing)
{
    storeBill(1, 8, 100);
    refuse("book/quit");
    refuse("book/delete");
    const Book shared = *BookDao(dbp()).findById(8);
    EXPECT_FALSE(
        FakeApi::await(Service::removeMember(UserSession::app(), kUser, shared, kUser, dbp())));
    EXPECT_FALSE(FakeApi::await(Service::deleteBook(UserSession::app(), kUser, 8, dbp())));
    EXPECT_TRUE(BookDao(dbp()).findById(8).has_value());
    EXPECT_EQ(billIds(), QList<qint64>({ 1 }));
    EXPECT_EQ(BookMemberDao(dbp()).listByBook(8).size(), 2);
    EXPECT_TRUE(events_.names().isEmpty());
}

// Bill 1 is still unpushed and goes with the book all the same, while bill 2 in the default book
// stays.
TEST_F(BookManageServiceTest, DeletingTheCurrentBookForgetsItAndFallsBackToTheDefaultBook)
{
    ASSERT_TRUE(BookManager::bookManager().switchBook(*BookDao(dbp()).findById(7), false));
    storeBill(1, 7, 100, Bill::kStatusChanged);
    storeBill(2, -1, 100);
    ASSERT_TRUE(FakeApi::await(Service::deleteBook(UserSession::app(), kUser, 7, dbp())));
    EXPECT_EQ(api_.service.lastRequest("book/delete")->field("bookid"), "7");
    EXPECT_FALSE(BookDao(dbp()).findById(7).has_value());
    EXPECT_EQ(billIds(), QList<qint64>({ 2 }));
    EXPECT_TRUE(BookMemberDao(dbp()).listByBook(7).isEmpty());
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), -1);
    // Unlike quitting the current book, deleting it sends no reload event for the main list from
    // here.
    EXPECT_EQ(events_.texts(), QStringList({ "book.delete=7", "book_refresh_local" }));
}

// The default book holds every local user's bills: the service never forgets or deletes it,
// whoever asks.
TEST_F(BookManageServiceTest, TheDefaultBookIsNeverForgottenNorDeleted)
{
    storeBill(1, -1, 100);
    storeBill(2, -1, 100, Bill::kStatusSynced, QStringLiteral("u2"));
    // Called directly, without a server answer in between, to show that forgetBook itself refuses
    // the id -1.
    Service::forgetBook(-1, dbp());
    EXPECT_FALSE(FakeApi::await(Service::deleteBook(UserSession::app(), kUser, -1, dbp())));
    // The refusal happens before anything is sent: the service saw no delete request at all,
    // though its path would have answered with success.
    EXPECT_FALSE(api_.service.lastRequest("book/delete"));
    EXPECT_EQ(billIds(), QList<qint64>({ 1, 2 }));
    EXPECT_TRUE(events_.names().isEmpty());
}

TEST_F(BookManageServiceTest, HidingIsAwaitedAndARefusalPutsTheVisibilityBack)
{
    // The record is shared with the coroutine, which changes its visibility while the caller keeps
    // it, so the caller sees the new value without reading the database again.
    auto book = std::make_shared<Book>(*BookDao(dbp()).findById(7));
    ASSERT_TRUE(BookManager::bookManager().switchBook(*book, false));
    ASSERT_TRUE(FakeApi::await(Service::toggleVisible(UserSession::app(), kUser, book, dbp())));
    EXPECT_EQ(book->visible, 0); // the caller's record
    EXPECT_EQ(BookDao(dbp()).findById(7)->visible, 0);
    // A hidden book can't stay current, so hiding book 7 moves the manager to the default book.
    EXPECT_EQ(BookManager::bookManager().getCurrentBookId(), -1);
    EXPECT_EQ(api_.service.lastRequest("book/visible")->field("bookid"), "7");

    // The book is hidden now, so this toggle would show it: 0 becomes 1 at once, and the refusal
    // has to bring it back to 0 both in the record and in the database.
    refuse("book/visible");
    events_.clear();
    EXPECT_FALSE(FakeApi::await(Service::toggleVisible(UserSession::app(), kUser, book, dbp())));
    EXPECT_EQ(book->visible, 0);
    EXPECT_EQ(BookDao(dbp()).findById(7)->visible, 0);
    // One refresh for the value shown before the answer and one for putting it back; without the
    // second, an open list would keep showing the refused state.
    EXPECT_EQ(events_.count(kEventBookRefreshLocal), 2);
    EXPECT_EQ(api_.toasts.messages().value(0), "Busy");

    // The default book can't be hidden: the call gives false and the record keeps its visibility
    // of 1.
    auto defaultBook = std::make_shared<Book>(-1, kUser, QStringLiteral("Daily"));
    EXPECT_FALSE(
        FakeApi::await(Service::toggleVisible(UserSession::app(), kUser, defaultBook, dbp())));
    EXPECT_EQ(defaultBook->visible, 1);
}

// The switch tapped twice before the first answer, which is a refusal: the server flips the
// book's visibility itself, so the device must end where the server is.
TEST_F(BookManageServiceTest, ASecondTapWhileTheFirstRunsIsIgnored)
{
    int onServer = 1;
    int answered = 0;
    // Plays the server's side: the first request is refused and flips nothing, each later one
    // flips onServer between 1 and 0.
    api_.service.on(QStringLiteral("book/visible"), [&](auto &) {
        if (answered++ == 0)
            return FakeService::Reply::error(500, QStringLiteral("Busy"));
        onServer = onServer == 1 ? 0 : 1;
        return FakeService::Reply::ok();
    });
    auto book = std::make_shared<Book>(*BookDao(dbp()).findById(7));
    // Holding the answers keeps the first call open, so that the second tap really falls into the
    // time when the first is still running.
    api_.service.holdAnswers();
    QCoro::Task<bool> first = Service::toggleVisible(UserSession::app(), kUser, book, dbp());
    // Waits until the first request has arrived, as otherwise the second tap could come before the
    // first was under way.
    ASSERT_TRUE(api_.service.waitForHeld(1));
    QCoro::Task<bool> second = Service::toggleVisible(UserSession::app(), kUser, book, dbp());
    EXPECT_EQ(BookDao(dbp()).findById(7)->visible, 0) << "the first tap is shown at once";
    // Holding ends before the release, so a request sent after this point is answered at once and
    // can't leave the awaits below hanging.
    api_.service.holdAnswers(false);
    api_.service.releaseHeld();
    EXPECT_FALSE(FakeApi::await(std::move(first)));
    EXPECT_FALSE(FakeApi::await(std::move(second)));
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());

    // A second request would have flipped the server to 0 after the refused first one. With only
    // one sent, the server stays at 1 and the device must return to 1 too.
    EXPECT_EQ(api_.service.requestCount("book/visible"), 1);
    EXPECT_EQ(BookDao(dbp()).findById(7)->visible, onServer);
    EXPECT_EQ(book->visible, onServer);

    // Answered, the book takes taps again.
    EXPECT_TRUE(FakeApi::await(Service::toggleVisible(UserSession::app(), kUser, book, dbp())));
    EXPECT_EQ(onServer, 0);
    EXPECT_EQ(BookDao(dbp()).findById(7)->visible, 0);
}

TEST_F(BookManageServiceTest, ClearingDeletesTheWholeLastDayAndOnlyOwnBillsOfTheDefaultBook)
{
    // The days to clear are local days, so the zone is fixed to make their bounds the same on
    // every machine.
    const ScopedTimeZone zone("Europe/Berlin");
    const QDate day(2024, 3, 10);
    // Bills 1 to 4 stand on both sides of the two midnights. Clearing March 10 takes 2 (00:00:00)
    // and 3 (23:59:59) but leaves 1, a second before the day, and 4, a second after it.
    storeBill(1, 7, localSeconds(2024, 3, 9, 23, 59, 59));
    storeBill(2, 7, localSeconds(2024, 3, 10, 0, 0, 0));
    storeBill(3, 7, localSeconds(2024, 3, 10, 23, 59, 59));
    storeBill(4, 7, localSeconds(2024, 3, 11, 0, 0, 0));
    // Bills 5 and 6 differ only in their user. The default book is shared by the local users, so
    // clearing it may take 5 but not 6.
    storeBill(5, -1, localSeconds(2024, 3, 10, 12, 0, 0));
    storeBill(6, -1, localSeconds(2024, 3, 10, 12, 0, 0), Bill::kStatusSynced, "other");
    const Book book = *BookDao(dbp()).findById(7);
    ASSERT_TRUE(
        FakeApi::await(Service::clearBook(UserSession::app(), kUser, book, day, day, dbp())));
    const auto request = api_.service.lastRequest("data/clearbook");
    EXPECT_EQ(request->field("uid"), kUser);
    EXPECT_EQ(request->field("bookid"), "7");
    EXPECT_EQ(request->field("start").toLongLong(), localSeconds(2024, 3, 10));
    // The end sent is the last second of the last day, not its midnight, so a range with the same
    // first and last day covers the full day.
    EXPECT_EQ(request->field("end").toLongLong(), localSeconds(2024, 3, 10, 23, 59, 59));
    EXPECT_EQ(billIds(), QList<qint64>({ 1, 4, 5, 6 }));
    EXPECT_EQ(events_.texts(), QStringList({ "bill.main_refresh_local" }));

    const Book defaultBook(-1, kUser, QStringLiteral("Daily"));
    ASSERT_TRUE(FakeApi::await(
        Service::clearBook(UserSession::app(), kUser, defaultBook, day, day, dbp())));
    EXPECT_EQ(billIds(), QList<qint64>({ 1, 4, 6 }));
    // Clearing without a book is accepted too, and its log line has null in place of the name and
    // the id.
    ASSERT_TRUE(FakeApi::await(
        Service::clearBook(UserSession::app(), kUser, std::nullopt, day, day, dbp())));

    QStringList logs;
    for (const UserLog &log : UserLogDao(dbp()).listAll({}, { { "time", false } }))
        logs << log.tag + ":" + log.message;
    // Each of the three accepted clearings leaves one log line. The lines are searched by content,
    // so their order doesn't matter.
    ASSERT_EQ(logs.size(), 3);
    EXPECT_TRUE(logs.contains(
        "ClearBook:book=Trip;id=bkk7;start=2024-03-10 00:00:00;end=2024-03-10 23:59:59"));
    EXPECT_TRUE(logs.contains(
        "ClearBook:book=null;id=bkknull;start=2024-03-10 00:00:00;end=2024-03-10 23:59:59"));
}

TEST_F(BookManageServiceTest, ARefusedClearingChangesNothing)
{
    // Noon lies inside the cleared day, so the bill would be gone if the service deleted it before
    // the answer.
    storeBill(1, 7, localSeconds(2024, 3, 10, 12));
    refuse("data/clearbook");
    const QDate day(2024, 3, 10);
    EXPECT_FALSE(FakeApi::await(Service::clearBook(
        UserSession::app(), kUser, *BookDao(dbp()).findById(7), day, day, dbp())));
    EXPECT_EQ(billIds(), QList<qint64>({ 1 }));
    EXPECT_TRUE(events_.names().isEmpty());
    // The log is written only for a clearing that was accepted.
    EXPECT_TRUE(UserLogDao(dbp()).listAll().empty());
}

TEST_F(BookManageServiceTest, MergingPushesFirstAndKeepsWhatIsStillUnpushed)
{
    // Bills 1 to 4 are in the source book and 5 in the target. The synced ones, 1 and 2, go
    // whatever their date; 3 and 4 carry changes the server doesn't have, so dropping them would
    // lose those changes.
    storeBill(1, 7, 100, Bill::kStatusSynced);
    storeBill(2, 7, 4102444800, Bill::kStatusSynced); // in the future
    storeBill(3, 7, 300, Bill::kStatusChanged);
    storeBill(4, 7, 400, Bill::kStatusDeleted);
    storeBill(5, 8, 500, Bill::kStatusSynced);
    QStringList steps;
    // The hooks write down when they are called. The push also notes how many merge requests were
    // sent by then, which proves that it runs before the request.
    Service::MergeHooks hooks {
        .push = [&]() -> QCoro::Task<bool> {
            steps << QStringLiteral("push, requests %1")
                         .arg(api_.service.requestCount("data/mergebook"));
            co_return true;
        },
        .refreshCategories = [&](qint64 id) { steps << QStringLiteral("categories %1").arg(id); },
        .startSync = [&] { steps << QStringLiteral("sync"); },
    };
    ASSERT_TRUE(FakeApi::await(Service::mergeBook(UserSession::app(), kUser, 7, 8, hooks, dbp())));
    const auto request = api_.service.lastRequest("data/mergebook");
    EXPECT_EQ(request->field("bookid"), "7");
    EXPECT_EQ(request->field("did"), "8");
    EXPECT_EQ(steps, QStringList({ "push, requests 0", "categories 8", "sync" }));
    EXPECT_EQ(billIds(), QList<qint64>({ 3, 4, 5 }));
    // Merging empties the source book of its synced bills but doesn't delete the book itself.
    EXPECT_TRUE(BookDao(dbp()).findById(7).has_value());

    steps.clear();
    refuse("data/mergebook");
    storeBill(6, 7, 600, Bill::kStatusSynced);
    EXPECT_FALSE(FakeApi::await(Service::mergeBook(UserSession::app(), kUser, 7, 8, hooks, dbp())));
    // The count of 1 is the earlier merge: the push ran again before the new request. After the
    // refusal neither the categories nor the sync are started, and the synced bill 6 stays.
    EXPECT_EQ(steps, QStringList({ "push, requests 1" }));
    EXPECT_EQ(billIds(), QList<qint64>({ 3, 4, 5, 6 }));
    EXPECT_TRUE(api_.toasts.messages().isEmpty()); // the merge request is silent
}

} // namespace
} // namespace book_manage_service_test
