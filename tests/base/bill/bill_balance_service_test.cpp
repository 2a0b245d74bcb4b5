/*
 * Runs BillBalanceService against a test database and checks what one save of a bill does to the
 * stored account balances and which events it sends. A table row holds the accounts before, the
 * new bill and, for an edit, its old values; checkSave resets the accounts, runs the save passed
 * to it and compares the results. An edit takes the old bill's effect back and applies the new
 * one, so the expected balances add up both steps. The last two tests cover the card's repayment
 * time and a write that fails half way.
 */
#include "base/bill/bill_balance_service.h"
#include "base/database/db_error.h"

#include "support/balance_fixture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace balance;

namespace {

// One save of the editor: the accounts before, the saved bill, the edited bill's old values
// (none: a new bill or a copy), the balances after and the accounts announced in order.
struct SaveCase
{
    const char *name;
    // The whole of user_asset for the case. An id that a bill names but this list lacks stands for
    // a deleted account, as account 1 in "old account gone".
    std::vector<Asset> accounts;
    Bill bill;
    std::optional<EditedBillValues> edited;
    std::map<qint64, double> after;
    // Compared as a list, so the order counts. A transfer save announces the new bill's accounts
    // first (1, 3, 2 in "target moved"), while an expense moved from account 1 to 2 announces the
    // old account first.
    QList<qint64> announced;
    // False for an expense or income edit that leaves the balances alone. The transfer test does
    // not read it, as it expects a refresh from each save.
    bool refreshed = true;
};

// What an edit takes back is passed in as these values; no test here stores the old bill itself.
EditedBillValues old(Bill b)
{
    return EditedBillValues::of(b);
}

// Adds one reimbursement record of 40 under id 77. The record must not enter the balance: raising
// such an expense from 100 to 120 gives 100 + 100 - 120 = 80.
Bill reimbursed(Bill b)
{
    extraOf(b).extra->bxs = BillAmountList { { 77, 40 } };
    return b;
}

// The editor's saves, one case at a time.
class EditorSaveTest : public BalanceTest
{
protected:
    // Over the case's accounts alone and with no events recorded yet, runs `save`; then checks
    // the balances after and the accounts announced.
    template<typename Save> void checkSave(const SaveCase &c, Save save)
    {
        // The cases of a test share one database. An account 1 left by an earlier case would be
        // credited in "old account gone", which needs it missing.
        db().exec("DELETE FROM user_asset;");
        for (const Asset &a : c.accounts)
            AssetDao(dbp()).insertOrReplace(a);
        // Drops what the case before recorded, so that the announced ids belong to this save
        // alone.
        events.clear();

        save();

        for (const auto &[id, money] : c.after)
            EXPECT_DOUBLE_EQ(balanceOf(id), money) << "account " << id;
        EXPECT_EQ(announcedIds(events), c.announced);
    }
};

} // namespace

// The type decides the sign: 0 and 5 take money off the account, 1 adds it, and account -1 means
// none. For an edit the starting balance already holds the old bill: moving 50 on account 1 to 60
// on account 2 gives 100 + 50 = 150 and 100 - 60 = 40.
TEST_F(EditorSaveTest, EditorSavesOfExpensesAndIncomes)
{
    // The transfer edited into an expense had a fee of 2, so account 1 ends at 100 + 102 - 30 =
    // 172 and account 2 gives its 100 back. An expense of 50 turned into an income counts twice,
    // 100 + 50 + 50 = 200.
    const SaveCase cases[] = {
        { "new expense", { ledgerAccount(1, 100) }, onAccount(10, 0, 90, 1), std::nullopt,
            { { 1, 10 } }, { 1 } },
        { "new income", { ledgerAccount(1, 100) }, onAccount(10, 1, 100, 1), std::nullopt,
            { { 1, 200 } }, { 1 } },
        { "new reimbursable expense", { ledgerAccount(1, 100) }, onAccount(10, 5, 30, 1),
            std::nullopt, { { 1, 70 } }, { 1 } },
        { "new bill without account", { ledgerAccount(1, 100) }, onAccount(10, 0, 30, -1),
            std::nullopt, { { 1, 100 } }, {} },
        { "copy of an expense", { ledgerAccount(1, 100) }, onAccount(11, 0, 30, 1), std::nullopt,
            { { 1, 70 } }, { 1 } },
        { "amount 50 to 60 on one account", { ledgerAccount(1, 100) }, onAccount(10, 0, 60, 1),
            old(onAccount(10, 0, 50, 1)), { { 1, 90 } }, { 1 } },
        { "account A (50) to B (60)", { ledgerAccount(1, 100), ledgerAccount(2, 100) },
            onAccount(10, 0, 60, 2), old(onAccount(10, 0, 50, 1)), { { 1, 150 }, { 2, 40 } },
            { 1, 2 } },
        { "income moved off its account", { ledgerAccount(1, 100) }, onAccount(10, 1, 50, -1),
            old(onAccount(10, 1, 50, 1)), { { 1, 50 } }, { 1 } },
        { "remark only", { ledgerAccount(1, 100) }, onAccount(10, 0, 50, 1),
            old(onAccount(10, 0, 50, 1)), { { 1, 100 } }, {}, false },
        { "no account before or after", { ledgerAccount(1, 100) }, onAccount(10, 0, 60, -1),
            old(onAccount(10, 0, 50, -1)), { { 1, 100 } }, {}, false },
        { "expense into reimbursable expense", { ledgerAccount(1, 100) }, onAccount(10, 5, 50, 1),
            old(onAccount(10, 0, 50, 1)), { { 1, 100 } }, {}, false },
        { "expense into income", { ledgerAccount(1, 100) }, onAccount(10, 1, 50, 1),
            old(onAccount(10, 0, 50, 1)), { { 1, 200 } }, { 1 } },
        { "reimbursed expense 100 to 120", { ledgerAccount(1, 100) },
            reimbursed(onAccount(10, 5, 120, 1)), old(reimbursed(onAccount(10, 5, 100, 1))),
            { { 1, 80 } }, { 1 } },
        { "reimbursed expense, amount kept", { ledgerAccount(1, 100) },
            reimbursed(onAccount(10, 5, 100, 1)), old(reimbursed(onAccount(10, 5, 100, 1))),
            { { 1, 100 } }, {}, false },
        { "old account gone", { ledgerAccount(2, 100) }, onAccount(10, 0, 60, 2),
            old(onAccount(10, 0, 50, 1)), { { 2, 40 } }, { 2 } },
        { "transfer edited into an expense", { ledgerAccount(1, 100), ledgerAccount(2, 100) },
            onAccount(10, 0, 30, 1), old(transfer(10, 100, 1, 2, 2)), { { 1, 172 }, { 2, 0 } },
            { 1, 2 } },
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        checkSave(
            c, [&] { BillBalanceService(dbp()).handleAssetForSpendOrIncome(c.bill, c.edited); });
        // checkSave clears the events before the save and not after it, so they can still be
        // counted here. A new bill without an account announces no id but still sends the refresh.
        EXPECT_EQ(events.count(kEventAssetRefreshLocal), c.refreshed ? 1 : 0);
    }
}

// With a fee of 2 on 98 the source pays 100 and the target gets 98; with a coupon, a fee of -2,
// the source pays 98 and the target gets 100. Into another currency the target gets the converted
// value, 700, and not the bill's 100.
TEST_F(EditorSaveTest, EditorSavesOfTransfersAndRepayments)
{
    // Swapping the sides counts twice: taking the old 100 back gives 100 and -100, and the new
    // direction makes that 200 and -200. An old side that is -1 or whose account is gone is
    // skipped, while the other side is still taken back.
    const SaveCase cases[] = {
        { "new transfer with a fee", { ledgerAccount(1, 0), ledgerAccount(2, 0) },
            transfer(10, 98, 1, 2, 2), std::nullopt, { { 1, -100 }, { 2, 98 } }, { 1, 2 } },
        { "new transfer with a coupon", { ledgerAccount(1, 0), ledgerAccount(2, 0) },
            transfer(10, 98, 1, 2, -2), std::nullopt, { { 1, -98 }, { 2, 100 } }, { 1, 2 } },
        { "new transfer into another currency",
            { ledgerAccount(1, 0), ledgerAccount(2, 0, QStringLiteral("USD")) },
            withCurr(transfer(10, 100, 1, 2), curr("CNY", 100, "USD", 700)), std::nullopt,
            { { 1, -100 }, { 2, 700 } }, { 1, 2 } },
        { "copy of a transfer", { ledgerAccount(1, 0), ledgerAccount(2, 0) },
            transfer(11, 100, 1, 2), std::nullopt, { { 1, -100 }, { 2, 100 } }, { 1, 2 } },
        { "amount edited", { ledgerAccount(1, 0), ledgerAccount(2, 0) }, transfer(10, 120, 1, 2, 2),
            old(transfer(10, 100, 1, 2, 2)), { { 1, -20 }, { 2, 20 } }, { 1, 2 } },
        { "A to B edited into B to A", { ledgerAccount(1, 0), ledgerAccount(2, 0) },
            transfer(10, 100, 2, 1), old(transfer(10, 100, 1, 2)), { { 1, 200 }, { 2, -200 } },
            { 2, 1 } },
        { "target moved", { ledgerAccount(1, 0), ledgerAccount(2, 0), ledgerAccount(3, 0) },
            transfer(10, 100, 1, 3), old(transfer(10, 100, 1, 2)),
            { { 1, 0 }, { 2, -100 }, { 3, 100 } }, { 1, 3, 2 } },
        { "remark only: stored and announced", { ledgerAccount(1, 0), ledgerAccount(2, 0) },
            transfer(10, 100, 1, 2), old(transfer(10, 100, 1, 2)), { { 1, 0 }, { 2, 0 } },
            { 1, 2 } },
        { "old transfer with one side only",
            { ledgerAccount(1, 0), ledgerAccount(2, 0), ledgerAccount(3, 0) },
            transfer(10, 100, 1, 2), old(transfer(10, 100, 3, -1)),
            { { 1, -100 }, { 2, 100 }, { 3, 100 } }, { 1, 2, 3 } },
        { "old target gone", { ledgerAccount(1, 0), ledgerAccount(2, 0) }, transfer(10, 100, 1, 2),
            old(transfer(10, 100, 1, 9)), { { 1, 0 }, { 2, 100 } }, { 1, 2 } },
        { "expense edited into a transfer", { ledgerAccount(1, 0), ledgerAccount(2, 0) },
            transfer(10, 100, 1, 2), old(onAccount(10, 0, 30, 1)), { { 1, -70 }, { 2, 100 } },
            { 1, 2 } },
    };
    for (const SaveCase &c : cases) {
        SCOPED_TRACE(c.name);
        checkSave(c, [&] { BillBalanceService(dbp()).handleAssetForTransfer(c.bill, c.edited); });
        EXPECT_EQ(events.count(kEventAssetRefreshLocal), 1);
        // The refresh comes after the account announcements, so a listener that reloads on it has
        // already been told of the single accounts.
        EXPECT_EQ(events.names().last(), kEventAssetRefreshLocal);
    }
}

// A repayment moves the card's last repayment time forward only, and an edit of a repayment
// that had both accounts leaves it alone.
TEST_F(BalanceTest, RepaymentsMoveTheLastRepaymentTimeForward)
{
    // Account 1 pays 100 to the card, account 2; only the id and the time vary. The fee of 0 is
    // written out because the type comes after it.
    const auto repay = [](qint64 id, qint64 time) {
        Bill b = transfer(id, 100, 1, 2, 0, Bill::kTypeCreditRepay);
        b.time = time;
        return b;
    };
    struct Case
    {
        const char *name;
        std::optional<qint64> before;
        Bill bill;
        // With both accounts in the old values the time stays 4000, although the new 5000 is
        // later. With -1 as the old target the edit counts like a first repayment of this card and
        // moves it to 5000.
        std::optional<EditedBillValues> edited;
        std::optional<qint64> after;
    } cases[] = {
        { "first repayment", std::nullopt, repay(10, 5000), std::nullopt, 5000 },
        { "later repayment", 4000, repay(10, 5000), std::nullopt, 5000 },
        { "earlier repayment", 6000, repay(10, 5000), std::nullopt, 6000 },
        { "edited repayment", 4000, repay(10, 5000), old(repay(10, 3000)), 4000 },
        { "edited one that had no card", 4000, repay(10, 5000),
            old(transfer(10, 100, 1, -1, 0, Bill::kTypeCreditRepay)), 5000 },
        { "transfer", 4000, transfer(10, 100, 1, 2), std::nullopt, 4000 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Writing both accounts again puts the card's time back to the case's start, which the
        // case before may have moved.
        store({ ledgerAccount(1, 0), ledgerCard(2, -500, c.before) });
        BillBalanceService(dbp()).handleAssetForTransfer(c.bill, c.edited);
        EXPECT_EQ(storedAccount(2)->lastPayTime, c.after);
    }
}

// A save whose second account write fails stores nothing and announces nothing.
TEST_F(BalanceTest, AFailedEditorSaveStoresAndAnnouncesNothing)
{
    store({ ledgerAccount(1, 0), ledgerAccount(2, 0) });
    // Set only after the accounts are stored, since storing account 2 would be refused as well.
    // Writes of account 1 still pass, so the save fails with part of its work done.
    failInsertsWhen("user_asset", "NEW.id = 2");
    events.clear();
    EXPECT_THROW(
        BillBalanceService(dbp()).handleAssetForTransfer(transfer(10, 100, 1, 2), std::nullopt),
        DbError);
    EXPECT_THROW(BillBalanceService(dbp()).handleAssetForSpendOrIncome(
                     onAccount(10, 0, 60, 2), old(onAccount(10, 0, 50, 1))),
        DbError);
    // One check covers both saves: a leftover would show as -100 from the transfer, 50 from the
    // edit or -50 from both.
    EXPECT_DOUBLE_EQ(balanceOf(1), 0);
    EXPECT_TRUE(events.names().isEmpty());
}
