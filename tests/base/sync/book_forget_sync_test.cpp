// A book that leaves a user of this device, on the service and here: deleted or merged away on
// another device of his, or left here while another user of the device keeps it. What the
// device holds of it afterwards, synchronised with the fake service.

#include "base/book/book_list_presenter.h"
#include "base/book/book_manage_service.h"
#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/database/account_day_sums.h"
#include "base/database/book_dao.h"
#include "base/database/transaction.h"

#include "support/spin_until.h"

#include "sync_fixture.h"

#include <QHash>

using namespace synctest;

namespace book_forget_sync_test {
namespace {

const QString kOther = QStringLiteral("u2");

// The account of the bills below, so that the day sums hold them.
constexpr qint64 kAccount = 101;

Bill withAccount(Bill bill)
{
    bill.assetid = kAccount;
    return bill;
}

Book initialBook(const QString &user)
{
    return Book(-1, user, QStringLiteral("Initial"));
}

// `book` owned by `owner` as `holder`'s list gives it.
Book bookAs(qint64 book, const QString &owner, const QString &holder)
{
    Book b(book, owner, QStringLiteral("Book %1").arg(book));
    if (holder != owner)
        b.memberId = holder;
    return b;
}

class BookForgetSyncTest : public SyncTest
{
protected:
    void SetUp() override
    {
        SyncTest::SetUp();
        // "book/list" answers each user's books as `lists` holds them; leaving is answered done.
        api.service.on(QStringLiteral("book/list"), [this](const FakeService::Request &request) {
            Json list = Json::array();
            for (const Book &book : lists.value(request.field(QStringLiteral("uid")))) {
                const QString type = request.field(QStringLiteral("t"));
                if (type == QStringLiteral("-1") || type == QString::number(book.visible))
                    list.push_back(book.toJson());
            }
            return FakeService::Reply::ok(Json { { "list", list } });
        });
        api.service.onData(QStringLiteral("book/quit"), Json::object());
    }
    void TearDown() override
    {
        BookManager::bookManager().setSyncBookRemover({});
        BookManager::bookManager().setDatabase(nullptr);
        api.signIn(kUser, QStringLiteral("token-1"));
        BookManager::bookManager().init();
        SyncTest::TearDown();
    }

    // Makes `device` the one the books are chosen on and forgotten for.
    void runOn(Device &device)
    {
        device.use();
        BookManager::bookManager().setDatabase(device.dbp());
        BookManager::bookManager().setSyncBookRemover([&device](const QString &user, qint64 book) {
            device.syncer().deleteBookOf(user, book);
        });
        BookManager::bookManager().init();
    }
    void signIn(const QString &user)
    {
        api.signIn(user, QStringLiteral("token-") + user);
        BookManager::bookManager().init();
    }
    // The signed-in user's book list page loads its shown books (the whole list follows when
    // one left it).
    void refreshBookList(Device &device)
    {
        BookListPresenter presenter(UserSession::app(), device.dbp());
        FakeApi::await(presenter.refresh(1, true));
        ASSERT_TRUE(spinUntil([] { return FakeApi::repliesInFlight() == 0; }));
        QCoreApplication::processEvents();
    }

    static void expectSumsAsTheBillsGive(Device &device)
    {
        const auto sums = [&device] {
            std::vector<std::string> rows;
            for (const Json &row : device.db().query("SELECT * FROM account_day_sums"))
                rows.push_back(row.dump());
            std::sort(rows.begin(), rows.end());
            return rows;
        };
        const std::vector<std::string> kept = sums();
        Transaction tx(device.db());
        AccountDaySums::rebuild(device.db());
        EXPECT_EQ(sums(), kept) << "the day sums are those of the bills left";
        tx.rollback();
    }
    static qint64 summedBills(Device &device)
    {
        const Json n = device.db().queryValue(
            "SELECT coalesce(sum(n), 0) FROM account_day_sums WHERE accountid=?", { kAccount });
        return n.get<qint64>();
    }

    QUrl host() const { return api.service.baseUrl(); }
    void deleteElsewhere(bool mergedFirst);

    // Each user's books on the service.
    QHash<QString, QList<Book>> lists;
};

} // namespace

// u1 deletes his book 12 on his other device (`mergedFirst`: after merging its bills into his
// book 13 there): the service forgets its bills and the book leaves his pull. Here, once his
// book list no longer holds it, its bill goes with its day sums (merged, it comes back under
// 13); a bill saved into it after that (an editor still open) is not pushed into the book.
void BookForgetSyncTest::deleteElsewhere(bool mergedFirst)
{
    lists[kUser] = { initialBook(kUser), bookAs(12, kUser, kUser), bookAs(13, kUser, kUser) };
    Device device(host());
    runOn(device);
    BookListPresenter::storeBookList(device.dbp(), kUser, lists[kUser], -1);
    device.add(withAccount(newBill(9101, 30, 12)));
    device.add(withAccount(newBill(9102, 40, 13)));
    ASSERT_TRUE(device.sync(clock));
    ASSERT_EQ(device.row(9101)->status, Bill::kStatusSynced);
    ASSERT_EQ(summedBills(device), 2);

    // The other device.
    if (mergedFirst) {
        Bill moved = withAccount(newBill(9101, 30, 13));
        moved.status = Bill::kStatusSynced;
        server.putBill(moved.toJson());
    } else {
        server.deleteBill(9101);
    }
    server.leaveBook(12, kUser);
    lists[kUser] = { initialBook(kUser), bookAs(13, kUser, kUser) };

    // Here: a sync, the book list (book 12 gone from it), a sync.
    ASSERT_TRUE(device.sync(clock));
    refreshBookList(device);
    EXPECT_FALSE(BookDao(device.dbp()).findByUserAndId(12, kUser));
    device.add(withAccount(newBill(9103, 50, 12)));
    ASSERT_TRUE(device.sync(clock));

    std::map<qint64, Row> expected;
    if (mergedFirst)
        expected.emplace(9101, Row { Bill::kStatusSynced, 30, {}, 13 });
    expected.emplace(9102, Row { Bill::kStatusSynced, 40, {}, 13 });
    expected.emplace(9103, Row { Bill::kStatusChanged, 50, {}, 12 });
    EXPECT_EQ(device.rows(), expected);
    EXPECT_FALSE(server.bill(9103)) << "never pushed into the deleted book";
    EXPECT_EQ(summedBills(device), mergedFirst ? 3 : 2);
    expectSumsAsTheBillsGive(device);
}

TEST_F(BookForgetSyncTest, ABookDeletedOnAnotherDeviceGoesHereWithItsBills)
{
    deleteElsewhere(false);
}

TEST_F(BookForgetSyncTest, ABookMergedAwayThenDeletedOnAnotherDeviceLeavesItsBillsToTheTarget)
{
    deleteElsewhere(true);
}

// u1 adds a bill in u2's book 21 and syncs; u2, on the same device, syncs; u1 deletes that bill
// (not pushed yet) and leaves book 21. The service keeps the bill in the book for u2: after u2's
// next sync the device holds it as the service does.
TEST_F(BookForgetSyncTest, LeavingABookAnotherUserHereKeepsLeavesHimTheServicesCopy)
{
    constexpr qint64 kShared = 21;
    constexpr qint64 kBill = 9301;
    server.shareBook(kShared, kUser);
    server.shareBook(kShared, kOther);
    lists[kUser] = { initialBook(kUser), bookAs(kShared, kOther, kUser) };
    lists[kOther] = { initialBook(kOther), bookAs(kShared, kOther, kOther) };
    Device device(host());
    runOn(device);
    BookListPresenter::storeBookList(device.dbp(), kUser, lists[kUser], -1);
    device.add(withAccount(newBill(kBill, 30, kShared)));
    ASSERT_TRUE(device.sync(clock));

    signIn(kOther);
    BookListPresenter::storeBookList(device.dbp(), kOther, lists[kOther], -1);
    ASSERT_TRUE(device.sync(clock));

    signIn(kUser);
    device.remove(kBill);
    ASSERT_TRUE(FakeApi::await(BookManageService::removeMember(
        UserSession::app(), kUser, bookAs(kShared, kOther, kUser), kUser, device.dbp())));
    server.leaveBook(kShared, kUser);
    EXPECT_FALSE(BookDao(device.dbp()).findByUserAndId(kShared, kUser));
    EXPECT_TRUE(BookDao(device.dbp()).findByUserAndId(kShared, kOther));

    signIn(kOther);
    ASSERT_TRUE(device.sync(clock));
    ASSERT_TRUE(server.bill(kBill)) << "the service still holds it";
    EXPECT_EQ(device.row(kBill), (Row { Bill::kStatusSynced, 30, {}, kShared }));
    expectSumsAsTheBillsGive(device);
}

// u1's bill of his initial book is merged elsewhere into u2's book 22, which u1 does not pull.
// u2's sync on this device moves the row into 22; u1's next sync hears of the bill leaving his
// book as a deletion, which must not take u2's row.
TEST_F(BookForgetSyncTest, ABillThatLeftTheUsersBookForAnotherUsersHereStaysForHim)
{
    constexpr qint64 kTheirs = 22;
    constexpr qint64 kBill = 9401;
    server.shareBook(kTheirs, kOther);
    lists[kUser] = { initialBook(kUser) };
    lists[kOther] = { initialBook(kOther), bookAs(kTheirs, kOther, kOther) };
    Device device(host());
    runOn(device);
    BookListPresenter::storeBookList(device.dbp(), kUser, lists[kUser], -1);
    BookListPresenter::storeBookList(device.dbp(), kOther, lists[kOther], -1);
    device.add(withAccount(newBill(kBill, 30, -1)));
    device.add(withAccount(newBill(kBill + 1, 40, -1)));
    // The second sync's pull passes what the first pushed.
    ASSERT_TRUE(device.sync(clock));
    ASSERT_TRUE(device.sync(clock));

    Bill moved = withAccount(newBill(kBill, 30, kTheirs));
    moved.status = Bill::kStatusSynced;
    server.putBill(moved.toJson());
    server.leaveBook(kTheirs, kUser);
    signIn(kOther);
    ASSERT_TRUE(device.sync(clock));
    ASSERT_EQ(device.row(kBill), (Row { Bill::kStatusSynced, 30, {}, kTheirs }));

    signIn(kUser);
    ASSERT_TRUE(device.sync(clock));
    EXPECT_EQ(device.row(kBill), (Row { Bill::kStatusSynced, 30, {}, kTheirs }));
}

} // namespace book_forget_sync_test
