// Two people on two devices against the local service: what one device does to accounts and
// books reaches the other device and the service alike.

#include "two_devices.h"

#include <gtest/gtest.h>

using namespace twodevices;

namespace {

class TwoDevicesTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(world.start()); }

    // The live bills of `userId` the running device holds in `bookId`, by id.
    std::map<qint64, Bill> liveOnDevice(const QString &userId, qint64 bookId)
    {
        std::map<qint64, Bill> out;
        for (const auto &[id, bill] : world.deviceBills()) {
            if (bill.status != Bill::kStatusDeleted && bill.bookId == bookId
                && (bookId != -1 || bill.userid == userId))
                out.emplace(id, bill);
        }
        return out;
    }

    // A bill of the first person in his default book, saved on the first device and held by
    // both once he has signed in on the second; none when a step failed.
    std::optional<Bill> billOnBothDevices()
    {
        world.use(0);
        const std::optional<Bill> bill = world.saveBill({ .type = Bill::kTypeSpend, .money = 8 });
        if (!bill || !world.fullSync())
            return std::nullopt;
        world.use(1);
        if (!world.signIn(0) || !world.fullSync())
            return std::nullopt;
        EXPECT_TRUE(liveOnDevice(world.person(0).id, -1).contains(bill->id));
        return bill;
    }

    TwoDevices world;
};

// Deleting an account deletes its transfers and unlinks its expenses on the device that deleted
// it, the service and the other device alike, and leaves the other accounts' balances as they
// were.
TEST_F(TwoDevicesTest, AnAccountDeletedOnOneDeviceLeavesBothDevicesAndTheServiceAlike)
{
    const QString me = world.person(0).id;
    world.use(0);
    const std::optional<Asset> cash = world.createAccount("Cash", 500, false, "CNY");
    const std::optional<Asset> card = world.createAccount("Card", 100, false, "CNY");
    ASSERT_TRUE(cash && card);
    const std::optional<Bill> transfer = world.saveBill(
        { .type = Bill::kTypeTransfer, .account = cash, .inAccount = card, .money = 40 });
    const std::optional<Bill> expense
        = world.saveBill({ .type = Bill::kTypeSpend, .account = card, .money = 15 });
    ASSERT_TRUE(transfer && expense) << world.toasts().messages().join(u'\n').toStdString();
    ASSERT_TRUE(world.fullSync());
    world.use(1);
    ASSERT_TRUE(world.signIn(0));
    ASSERT_TRUE(world.fullSync());
    ASSERT_EQ(liveOnDevice(me, -1).size(), 2u);

    world.use(0);
    ASSERT_TRUE(world.deleteAccount(*card));
    ASSERT_TRUE(world.fullSync());
    world.use(1);
    ASSERT_TRUE(world.fullSync());

    EXPECT_FALSE(world.service().bills().bill(transfer->id)) << "the transfer is gone";
    const std::optional<Json> unlinked = world.service().bills().bill(expense->id);
    ASSERT_TRUE(unlinked);
    EXPECT_EQ((*unlinked)["assetid"], -1);
    for (const int d : { 0, 1 }) {
        SCOPED_TRACE(d);
        world.use(d);
        const std::map<qint64, Bill> bills = liveOnDevice(me, -1);
        ASSERT_EQ(bills.size(), 1u);
        EXPECT_EQ(bills.begin()->first, expense->id);
        EXPECT_EQ(bills.begin()->second.assetid, -1);
        const std::optional<Asset> stored = AssetDao(world.db()).findById(cash->assetId);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->money, 460) << "the other side of the deleted transfer keeps its balance";
        EXPECT_FALSE(AssetDao(world.db()).findById(card->assetId));
    }
}

// A merge moves the bills of the source, a former member's among them, into the target; that
// member is no member of the target, so none of the target's bills reach him. A shared book is
// not merged into the default book, which is its owner's alone.
TEST_F(TwoDevicesTest, AMergeShowsTheTargetOnlyToItsMembers)
{
    const QString member = world.person(0).id;
    world.use(1);
    const std::optional<Book> shared = world.createBook("Shared");
    const std::optional<Book> kept = world.createBook("Kept");
    ASSERT_TRUE(shared && kept);
    const std::optional<Bill> privateBill
        = world.saveBill({ .type = Bill::kTypeSpend, .bookId = kept->bookId, .money = 9 });
    ASSERT_TRUE(privateBill);
    ASSERT_TRUE(world.fullSync());
    const std::optional<QString> code = world.inviteCode(shared->bookId);
    ASSERT_TRUE(code);

    world.use(0);
    ASSERT_TRUE(world.joinBook(*code));
    ASSERT_TRUE(world.saveBill({ .type = Bill::kTypeSpend, .bookId = shared->bookId, .money = 3 }));
    ASSERT_TRUE(world.fullSync());
    ASSERT_TRUE(world.removeMember(shared->bookId, member));

    world.use(1);
    ASSERT_TRUE(world.fullSync());
    ASSERT_TRUE(world.mergeBook(shared->bookId, kept->bookId));
    EXPECT_EQ(world.serviceBillsOf(world.person(1).id, kept->bookId).size(), 2u);

    world.use(0);
    ASSERT_TRUE(world.fullSync());
    EXPECT_FALSE(world.deviceBills().contains(privateBill->id));
    EXPECT_FALSE(world.bookOf(kept->bookId));

    // Shared again, then merged into its owner's default book: refused, nothing moves.
    world.use(1);
    const std::optional<Book> again = world.createBook("Again");
    ASSERT_TRUE(again);
    const std::optional<QString> second = world.inviteCode(again->bookId);
    world.use(0);
    ASSERT_TRUE(second && world.joinBook(*second));
    ASSERT_TRUE(world.saveBill({ .type = Bill::kTypeSpend, .bookId = again->bookId, .money = 4 }));
    ASSERT_TRUE(world.fullSync());
    world.use(1);
    EXPECT_FALSE(world.mergeBook(again->bookId, -1));
    EXPECT_EQ(world.serviceBillsOf(member, again->bookId).size(), 1u);
    EXPECT_TRUE(world.serviceBillsOf(member, -1).empty()) << "nothing landed in a default book";
}

// Bills a merge moved out of a book leave it on every device: the other device, which holds them
// under the source and never pulls the target (deleted before it synchronised, or left), forgets
// them too.
TEST_F(TwoDevicesTest, BillsMovedOutOfABookLeaveItOnTheOtherDevice)
{
    world.use(0);
    const std::optional<Book> target = world.createBook("Target");
    ASSERT_TRUE(target);
    const std::optional<Bill> moved = billOnBothDevices();
    ASSERT_TRUE(moved);

    world.use(0);
    ASSERT_TRUE(world.mergeBook(-1, target->bookId));
    ASSERT_TRUE(world.deleteBook(target->bookId));
    world.use(1);
    ASSERT_TRUE(world.fullSync());
    EXPECT_FALSE(world.deviceBills().contains(moved->id));
}

TEST_F(TwoDevicesTest, BillsMovedIntoABookLeftSinceLeaveTheOtherDevice)
{
    const QString me = world.person(0).id;
    world.use(1);
    const std::optional<Book> shared = world.createBook("Shared");
    ASSERT_TRUE(shared);
    const std::optional<QString> code = world.inviteCode(shared->bookId);
    world.use(0);
    ASSERT_TRUE(code && world.joinBook(*code));
    const std::optional<Bill> moved = billOnBothDevices();
    ASSERT_TRUE(moved);

    world.use(0);
    ASSERT_TRUE(world.mergeBook(-1, shared->bookId));
    ASSERT_TRUE(world.removeMember(shared->bookId, me));
    world.use(1);
    ASSERT_TRUE(world.fullSync());
    EXPECT_FALSE(world.deviceBills().contains(moved->id));
}

// A bill saved into a book that another device deleted before it was pushed: the service keeps
// no bill in a book that is gone, and the device drops it as the book's other bills went.
TEST_F(TwoDevicesTest, APushIntoABookDeletedMeanwhileKeepsNothingThere)
{
    world.use(0);
    const std::optional<Book> book = world.createBook("Gone");
    ASSERT_TRUE(book);
    world.use(1);
    ASSERT_TRUE(world.signIn(0));
    ASSERT_TRUE(world.fullSync());
    world.use(0);
    const std::optional<Bill> late
        = world.saveBill({ .type = Bill::kTypeSpend, .bookId = book->bookId, .money = 6 });
    ASSERT_TRUE(late);
    world.use(1);
    ASSERT_TRUE(world.deleteBook(book->bookId));

    world.use(0);
    ASSERT_TRUE(world.push());
    EXPECT_FALSE(world.service().bills().bill(late->id));
    EXPECT_FALSE(world.deviceBills().contains(late->id));
}

// A deleted book is gone for good: no later book takes its id, and no bill the service makes
// (the first bill of a new debt) goes into it from a device that still lists it.
TEST_F(TwoDevicesTest, NothingNewTakesTheIdOrThePlaceOfADeletedBook)
{
    world.use(0);
    const std::optional<Asset> cash = world.createAccount("Cash", 100, false, "CNY");
    const std::optional<Book> gone = world.createBook("Gone");
    ASSERT_TRUE(cash && gone);
    world.use(1);
    ASSERT_TRUE(world.signIn(0));
    ASSERT_TRUE(world.fullSync());
    world.use(0);
    ASSERT_TRUE(world.deleteBook(gone->bookId));
    const std::optional<Book> next = world.createBook("Next");
    ASSERT_TRUE(next);
    EXPECT_NE(next->bookId, gone->bookId);

    world.use(1);
    EXPECT_FALSE(world.createDebt("Debt", true, 50, gone->bookId, cash->assetId));
    EXPECT_TRUE(world.service().bills().liveBills(gone->bookId).empty());
}

} // namespace
