/*
 * Checks how money moves between accounts when bills or accounts are deleted, refunds are
 * recorded, debts change or reimbursements are cancelled. The tests seed accounts and bills, run
 * an AssetDataHelper operation, then read back the balances, the remaining bills and the recorded
 * events. Some also run a LedgerCheck, opened with balances that agree with the seeded bills,
 * before and after the operation. Seeding comes before the event recorder is cleared, so that only
 * the operation's own events are compared.
 */
#include "base/asset/asset_cache.h"
#include "base/asset/asset_data_helper.h"
#include "base/database/db_error.h"

#include "support/balance_fixture.h"
#include "support/ledger_check.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

using namespace balance;

namespace {

// One deletion: the accounts before, the deleted bill, the balances after (every account of
// the case), and the accounts announced, in order.
struct DeletionCase
{
    const char *name;
    std::vector<Asset> accounts;
    Bill bill;
    std::map<qint64, double> after;
    QList<qint64> announced;
    // An empty value stands for a signed-out user; that case expects no balance change and no
    // event.
    QString signedIn = kUser;
};

// Marks a bill as reimbursed through fields of the bill itself, without a separate record:
// targetid names the receiving account. A negative amount means reimbursed in full. For an expense
// of 30 on an account at 100, deleting gives 100 + 30 - 30 = 100 with the default, and 100 + 30 -
// 20 = 110 when 20 was reimbursed.
Bill firstForm(Bill b, qint64 receiving, double reimbursed = -1)
{
    extraOf(b).extra->baoxiaoed = 1;
    b.extra->baoxiaov = reimbursed;
    b.targetid = receiving;
    return b;
}

} // namespace

// Deleting a bill gives back what it moved, by its type; a missing account is skipped.
TEST_F(BalanceTest, DeletingABillUndoesItsEffectByType)
{
    // A transfer's fee weighs on the source and its coupon on the target: undoing 100 with fee 2
    // gives +102 and -100, with coupon -2 it gives +100 and -102. For debts and loans the expected
    // balance is the principal less what remains repaid: the receipt of 100 lowers the repaid 300
    // to 200, so the loan stands at 1000 - 200 = 800. Undoing a borrowing or lending changes the
    // principal instead, as in -500 + 200 = -300. Where the reimbursement went to another account,
    // that account is announced before the bill's own.
    const DeletionCase cases[] = {
        { "expense", { ledgerAccount(1, 100) }, onAccount(10, 0, 30, 1), { { 1, 130 } }, { 1 } },
        { "income", { ledgerAccount(1, 100) }, onAccount(10, 1, 30, 1), { { 1, 70 } }, { 1 } },
        { "interest paid", { ledgerAccount(1, 100) }, onAccount(10, 10, 5, 1), { { 1, 105 } },
            { 1 } },
        { "interest received", { ledgerAccount(1, 100) }, onAccount(10, 11, 5, 1), { { 1, 95 } },
            { 1 } },
        { "expense on a missing account", { ledgerAccount(1, 100) }, onAccount(10, 0, 30, 9),
            { { 1, 100 } }, {} },
        { "transfer with a fee", { ledgerAccount(1, 0), ledgerAccount(2, 0) },
            transfer(10, 100, 1, 2, 2), { { 1, 102 }, { 2, -100 } }, { 1, 2 } },
        { "transfer with a coupon", { ledgerAccount(1, 0), ledgerAccount(2, 0) },
            transfer(10, 100, 1, 2, -2), { { 1, 100 }, { 2, -102 } }, { 1, 2 } },
        { "transfer into another currency",
            { ledgerAccount(1, 0), ledgerAccount(2, 0, QStringLiteral("USD")) },
            withCurr(transfer(10, 100, 1, 2), curr("CNY", 100, "USD", 700)),
            { { 1, 100 }, { 2, -700 } }, { 1, 2 } },
        { "transfer with a currency record of target value 0",
            { ledgerAccount(1, 0), ledgerAccount(2, 0) },
            withCurr(transfer(10, 100, 1, 2), curr("CNY", 100, "CNY", 0)), { { 1, 100 }, { 2, 0 } },
            { 1, 2 } },
        { "transfer whose source is gone", { ledgerAccount(2, 0) }, transfer(10, 100, 1, 2, -2),
            { { 2, -102 } }, { 2 } },
        { "transfer whose target is gone", { ledgerAccount(1, 0) }, transfer(10, 100, 1, 2, 2),
            { { 1, 102 } }, { 1 } },
        { "repayment of a card", { ledgerAccount(1, 0), ledgerCard(2, -500) },
            transfer(10, 200, 1, 2, 0, Bill::kTypeCreditRepay), { { 1, 200 }, { 2, -700 } },
            { 1, 2 } },
        { "repayment whose source is gone", { ledgerCard(2, -500) },
            transfer(10, 200, 1, 2, 0, Bill::kTypeCreditRepay), { { 2, -700 } }, { 2 } },
        { "repayment whose card is gone", { ledgerAccount(1, 0) },
            transfer(10, 200, 1, 2, 0, Bill::kTypeCreditRepay), { { 1, 200 } }, { 1 } },
        { "reimbursable expense", { ledgerAccount(1, 100) }, onAccount(10, 5, 30, 1),
            { { 1, 130 } }, { 1 } },
        { "reimbursed into its own account", { ledgerAccount(1, 100) },
            firstForm(onAccount(10, 5, 30, 1), 1), { { 1, 100 } }, { 1 } },
        { "reimbursed in part into its own account", { ledgerAccount(1, 100) },
            firstForm(onAccount(10, 5, 30, 1), 1, 20), { { 1, 110 } }, { 1 } },
        { "reimbursed into another account", { ledgerAccount(1, 100), ledgerAccount(2, 100) },
            firstForm(onAccount(10, 5, 30, 1), 2), { { 1, 130 }, { 2, 70 } }, { 2, 1 } },
        { "reimbursed in part into another account",
            { ledgerAccount(1, 100), ledgerAccount(2, 100) },
            firstForm(onAccount(10, 5, 30, 1), 2, 20), { { 1, 130 }, { 2, 80 } }, { 2, 1 } },
        { "reimbursed expense whose own account is gone", { ledgerAccount(2, 100) },
            firstForm(onAccount(10, 5, 30, 1), 2), { { 2, 70 } }, { 2 } },
        { "reimbursed into a missing account", { ledgerAccount(1, 100) },
            firstForm(onAccount(10, 5, 30, 1), 2), { { 1, 130 } }, { 1 } },
        { "refund in the account's currency", { ledgerAccount(1, 100, QStringLiteral("USD")) },
            withCurr(subBill(10, 20, 50, 1, 99), curr("CNY", 50, "USD", 7)), { { 1, 93 } }, { 1 } },
        { "reimbursement record", { ledgerAccount(1, 100) }, subBill(10, 21, 50, 1, 99),
            { { 1, 50 } }, { 1 } },
        { "repayment of a debt", { ledgerDebtLoan(1, -1000, 200), ledgerAccount(2, 0) },
            debtBill(10, 9, 200, 1, 2), { { 1, -1000 }, { 2, 200 } }, { 1, 2 } },
        { "receipt on a loan", { ledgerDebtLoan(1, 1000, 300, true), ledgerAccount(2, 0) },
            debtBill(10, 4, 100, 1, 2), { { 1, 800 }, { 2, -100 } }, { 1, 2 } },
        { "borrowing", { ledgerDebtLoan(1, -500, 0), ledgerAccount(2, 500) },
            debtBill(10, 6, 200, 1, 2), { { 1, -300 }, { 2, 300 } }, { 1, 2 } },
        { "lending", { ledgerDebtLoan(1, 500, 0, true), ledgerAccount(2, 0) },
            debtBill(10, 7, 200, 1, 2), { { 1, 300 }, { 2, 200 } }, { 1, 2 } },
        { "borrowing whose money account is gone", { ledgerDebtLoan(1, -500, 0) },
            debtBill(10, 6, 200, 1, 2), { { 1, -300 } }, { 1 } },
        { "repayment whose debt is gone", { ledgerAccount(2, 0) }, debtBill(10, 9, 200, 1, 2),
            { { 2, 200 } }, { 2 } },
        { "lending whose money account is gone", { ledgerDebtLoan(1, 500, 0, true) },
            debtBill(10, 7, 200, 1, 2), { { 1, 300 } }, { 1 } },
        { "receipt whose loan is gone", { ledgerAccount(2, 0) }, debtBill(10, 4, 100, 1, 2),
            { { 2, -100 } }, { 2 } },
        { "signed out", { ledgerAccount(1, 100) }, onAccount(10, 0, 30, 1), { { 1, 100 } }, {},
            QString() },
    };
    for (const DeletionCase &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse the same ids, so rows left from an earlier case would make a "missing"
        // account exist.
        db().exec("DELETE FROM user_asset; DELETE FROM user_bill;");
        for (const Asset &a : c.accounts)
            AssetDao(dbp()).insertOrReplace(a);
        store({ c.bill });
        // Cleared after seeding, so that the checks below see only what the deletion announced.
        events.clear();

        deleteBill(c.bill, c.signedIn);

        for (const auto &[id, money] : c.after)
            EXPECT_DOUBLE_EQ(balanceOf(id), money) << "account " << id;
        // The lists are compared in order, so a changed announcing order fails here even when all
        // balances are right.
        EXPECT_EQ(announcedIds(events), c.announced);
        // The list refresh is announced once per deletion by a signed-in user, even when no
        // account was found to change, as with the expense on a missing account.
        EXPECT_EQ(events.count(kEventAssetRefreshLocal), c.signedIn.isEmpty() ? 0 : 1);
        if (!c.signedIn.isEmpty()) {
            EXPECT_EQ(events.names().last(), kEventAssetRefreshLocal);
        }
    }
}

// The repaid total of a debt goes back with a deleted repayment, but never below 0.
TEST_F(BalanceTest, DeletingARepaymentRestoresTheRepaidTotal)
{
    store({ ledgerDebtLoan(1, -1000, 200), ledgerDebtLoan(2, -1000, 0) });
    // With -1 as the money account only the debt is involved. The first debt goes from 200 repaid
    // to 0; the second has nothing repaid, and 0 - 200 is held at 0.
    deleteBill(debtBill(10, 9, 200, 1, -1));
    deleteBill(debtBill(11, 9, 200, 2, -1));
    EXPECT_DOUBLE_EQ(*storedAccount(1)->loanInfo->totalpay, 0);
    EXPECT_DOUBLE_EQ(storedAccount(1)->money, -1000);
    EXPECT_DOUBLE_EQ(*storedAccount(2)->loanInfo->totalpay, 0);

    // A borrowing is undone on the principal, not on the repaid total: -500 + 200 = -300.
    store({ ledgerDebtLoan(3, -500, 0) });
    deleteBill(debtBill(12, 6, 200, 3, -1));
    EXPECT_DOUBLE_EQ(*storedAccount(3)->loanInfo->money, -300);
}

// An expense of 100 on A with refunds of 30 (into A) and 20 (into B) and a reimbursement of 50
// (into B): deleting it deletes the three sub-bills and moves each account once.
TEST_F(BalanceTest, DeletingASourceDeletesItsSubBillsAndStoresEachAccountOnce)
{
    Bill source = onAccount(1, 5, 100, 100);
    // Each entry pairs a sub-bill's id with its amount, and has to match the sub-bills stored
    // below.
    extraOf(source).extra->rfds = BillAmountList { { 2, 30 }, { 3, 20 } };
    source.extra->bxs = BillAmountList { { 4, 50 } };
    store({ ledgerAccount(100, 1000), ledgerAccount(200, 1000) });
    store({ source, subBill(2, 20, 30, 100, 1), subBill(3, 20, 20, 200, 1),
        subBill(4, 21, 50, 200, 1) });
    // The ledger starts from the balances before any of these bills: account 100 at 1070, which
    // less 100 plus 30 gives the stored 1000, and account 200 at 930, which plus 20 and 50 gives
    // 1000. With all bills gone, the stored balances must equal these opening values.
    LedgerCheck ledger(db());
    ledger.openAccount(ledgerAccount(100, 1000 + 100 - 30));
    ledger.openAccount(ledgerAccount(200, 1000 - 20 - 50));
    // Confirms that the seeded data agrees with itself; otherwise a failure after the deletion
    // would say nothing about the deletion.
    ASSERT_TRUE(ledger.check().isEmpty()) << ledger.check().join('\n').toStdString();
    events.clear();

    deleteBill(source);

    EXPECT_DOUBLE_EQ(balanceOf(100), 1070);
    EXPECT_DOUBLE_EQ(balanceOf(200), 930);
    EXPECT_FALSE(storedBill(2));
    EXPECT_FALSE(storedBill(3));
    EXPECT_FALSE(storedBill(4));
    // Account 200 is touched by two sub-bills, yet it is announced once.
    EXPECT_EQ(announcedIds(events), (QList<qint64> { 100, 200 }));
    EXPECT_EQ(events.names().last(), kEventAssetRefreshLocal);
    EXPECT_TRUE(ledger.check().isEmpty()) << ledger.check().join('\n').toStdString();
}

// Deleting a sub-bill takes it out of its source: from `rfds` or `bxs` (absent once empty), or
// the old-style refund for a refund only. The source keeps its sync status.
TEST_F(BalanceTest, DeletingASubBillRepairsItsSource)
{
    Bill source = onAccount(1, 0, 100, 100);
    extraOf(source).extra->rfds = BillAmountList { { 2, 30 }, { 3, 20 } };
    source.extra->bxs = BillAmountList { { 4, 50 } };
    // The old style holds a single refund, as an id and an amount in the source's extra, instead
    // of a list.
    Bill oldStyle = onAccount(5, 5, 100, 100);
    extraOf(oldStyle).extra->refundid = 6;
    oldStyle.extra->refundv = 30;
    store({ ledgerAccount(100, 0) });
    store({ source, subBill(2, 20, 30, 100, 1), subBill(3, 20, 20, 100, 1),
        subBill(4, 21, 50, 100, 1), oldStyle, subBill(6, 20, 30, 100, 5),
        subBill(7, 21, 10, 100, 5) });

    deleteBill(subBill(2, 20, 30, 100, 1));
    // Only the entry of the deleted sub-bill goes; the other refund keeps its id and amount.
    EXPECT_EQ(storedBill(1)->extra->rfds, (BillAmountList { { 3, 20 } }));
    deleteBill(subBill(3, 20, 20, 100, 1));
    EXPECT_FALSE(storedBill(1)->extra->rfds);
    // An emptied list must vanish from the JSON as well, not be written as an empty array.
    EXPECT_FALSE(storedBill(1)->toJson()["extra"].contains("rfds"));
    deleteBill(subBill(4, 21, 50, 100, 1));
    EXPECT_FALSE(storedBill(1)->extra->bxs);
    EXPECT_EQ(storedBill(1)->status, Bill::kStatusSynced);
    // The three sub-bills had paid into this account, so 0 - 30 - 20 - 50 = -100. This is checked
    // before the old-style sub-bills below move the same account again.
    EXPECT_DOUBLE_EQ(balanceOf(100), -100);

    // A reimbursement record leaves an old-style refund alone; a refund clears it.
    deleteBill(subBill(7, 21, 10, 100, 5));
    EXPECT_EQ(storedBill(5)->extra->refundid, 6);
    deleteBill(subBill(6, 20, 30, 100, 5));
    // A cleared old-style refund is written as id -1 and amount 0, not as absent fields.
    EXPECT_EQ(storedBill(5)->extra->refundid, -1);
    EXPECT_EQ(storedBill(5)->extra->refundv, 0.0);
}

// Sub-bills of a deleted source: a sub-bill deleted here earlier (status 0) is not undone twice,
// and a sub-bill that is gone is reported as such.
TEST_F(BalanceTest, SubBillsAlreadyDeletedAreNotUndoneTwice)
{
    Bill source = onAccount(1, 0, 100, 100);
    extraOf(source).extra->rfds = BillAmountList { { 2, 30 }, { 3, 20 } };
    Bill undone = subBill(2, 20, 30, 100, 1);
    undone.status = Bill::kStatusDeleted;
    store({ ledgerAccount(100, 0) });
    // Sub-bill 3 is listed in the source but never stored, which makes it the one that is gone.
    store({ source, undone });

    AssetCache cache(dbp());
    AssetDataHelper helper(dbp());
    // The result tells whether the sub-bill was found, not whether money moved: the one already
    // deleted gives true although its 30 is not taken out again.
    EXPECT_TRUE(helper.handleDeleteSingleSubBillByDeleteSource(cache, 2, 30));
    EXPECT_FALSE(helper.handleDeleteSingleSubBillByDeleteSource(cache, 3, 20));
    // Nothing was changed in the cache, so storing it yields no accounts; undoing sub-bill 2 a
    // second time would have put account 100 here.
    EXPECT_TRUE(cache.store().isEmpty());
    EXPECT_FALSE(storedBill(2));
}

TEST(AssetDataHelper, AmountsOfTransfersAndSubBills)
{
    FakeMoneySettings money;
    // The sign of the second argument decides which side it counts for. A positive one is added to
    // what the source paid, 98 + 2 = 100; a negative one leaves the source at 98 and is added to
    // what the target received, 98 + 2 = 100.
    EXPECT_DOUBLE_EQ(AssetDataHelper::get_transfer_from_asset_money(98, 2), 100);
    EXPECT_DOUBLE_EQ(AssetDataHelper::get_transfer_from_asset_money(98, -2), 98);
    EXPECT_DOUBLE_EQ(AssetDataHelper::get_transfer_target_asset_money(nullptr, 98, -2), 100);
    EXPECT_DOUBLE_EQ(AssetDataHelper::get_transfer_target_asset_money(nullptr, 98, 2), 98);
    const CurrencyExtra record = curr("CNY", 100, "USD", 14.5);
    // With a currency record the target amount is the record's own value; neither the 98 nor the
    // coupon enters into it.
    EXPECT_DOUBLE_EQ(AssetDataHelper::get_transfer_target_asset_money(&record, 98, -2), 14.5);

    // The record's target value replaces the 50 only if the bill was entered in a currency other
    // than the account's, the record names a target currency and the value is not 0. In every
    // other row the plain amount stands. So CNY 50 recorded as USD 7 moves a dollar account by 7,
    // while USD 50 recorded as CNY 350 moves it by 50.
    struct Case
    {
        const char *name;
        QString accountCurrency;
        std::optional<CurrencyExtra> record;
        double expected;
    } cases[] = {
        { "no record", QStringLiteral("USD"), std::nullopt, 50 },
        { "entered in another currency", QStringLiteral("USD"), curr("CNY", 50, "USD", 7), 7 },
        { "entered in the account's currency", QStringLiteral("USD"), curr("USD", 50, "CNY", 350),
            50 },
        { "account without currency is in the base currency", QString(), curr("CNY", 50, "USD", 7),
            50 },
        { "no source currency counts as another", QStringLiteral("USD"),
            curr(QString(), 50, "USD", 7), 7 },
        { "target value 0", QStringLiteral("USD"), curr("CNY", 50, "USD", 0), 50 },
        { "no target currency", QStringLiteral("USD"), curr("CNY", 50, QString(), 7), 50 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A row without a record is passed as a null pointer, which the function accepts.
        EXPECT_DOUBLE_EQ(AssetDataHelper::getAssetMoneyFromSubBill(
                             c.accountCurrency, 50, c.record ? &*c.record : nullptr),
            c.expected);
    }
}

// Deleting an account deletes its transfers and debt bills, unlinks its other bills, and
// changes no other balance (the other side of a deleted transfer keeps what it got).
TEST_F(BalanceTest, DeletingAnAccountDeletesItsTransfersAndDebtBillsOnly)
{
    store({ ledgerAccount(1, 1000), ledgerAccount(2, 1000), ledgerDebtLoan(3, -500, 0) });
    store({ onAccount(10, 0, 30, 1), transfer(11, 100, 1, 2), transfer(12, 50, 2, 1),
        debtBill(13, 6, 500, 3, 1), onAccount(14, 1, 40, 2) });
    store({ debtBill(15, 9, 100, 3, 2) });
    // Overwrites the opening balances with those the bills lead to: 1420 for account 1, 990 for
    // account 2, and a debt of 1000 with 100 repaid. The ledger below gets the opening values
    // instead and has to arrive at the same figures through the bills.
    AssetDao(dbp()).insertOrReplace(ledgerAccount(1, 1000 - 30 - 100 + 50 + 500));
    AssetDao(dbp()).insertOrReplace(ledgerAccount(2, 1000 + 100 - 50 + 40 - 100));
    AssetDao(dbp()).insertOrReplace(ledgerDebtLoan(3, -1000, 100));
    LedgerCheck ledger(db());
    ledger.openAccount(ledgerAccount(1, 1000));
    ledger.openAccount(ledgerAccount(2, 1000));
    ledger.openAccount(ledgerDebtLoan(3, -500, 0));
    ASSERT_TRUE(ledger.check().isEmpty()) << ledger.check().join('\n').toStdString();
    events.clear();

    ledger.expectDeleteAsset(kUser, 1);
    const BillDao::AssetUnlinkCount count = AssetDataHelper(dbp()).deleteAsset(kUser, 1);

    EXPECT_FALSE(storedAccount(1));
    // Counts the two transfers. The expense and the borrowing only lose their link to account 1
    // and are not included.
    EXPECT_EQ(count.deleted, 2);
    EXPECT_FALSE(storedBill(11));
    EXPECT_FALSE(storedBill(12));
    EXPECT_EQ(storedBill(10)->assetid, -1);
    // The borrowing belongs to debt 3, which still exists, so it stays and loses only its money
    // account. Its sync status is left as it was.
    EXPECT_EQ(storedBill(13)->targetid, -1);
    EXPECT_EQ(storedBill(13)->status, Bill::kStatusSynced);
    // Still 990: undoing transfers 11 and 12 would have made it 990 - 100 + 50 = 940.
    EXPECT_DOUBLE_EQ(balanceOf(2), 990);
    // deleteAsset announces nothing itself, unlike the deletion of a bill.
    EXPECT_TRUE(events.names().isEmpty());
    EXPECT_TRUE(ledger.check().isEmpty()) << ledger.check().join('\n').toStdString();

    // A debt goes with its borrowing and repayment; the money account keeps what they moved.
    ledger.expectDeleteAsset(kUser, 3);
    AssetDataHelper(dbp()).deleteAsset(kUser, 3);
    EXPECT_FALSE(storedBill(13));
    EXPECT_FALSE(storedBill(15));
    // Account 2 paid the deleted repayment of 100 and does not get it back.
    EXPECT_DOUBLE_EQ(balanceOf(2), 990);
    EXPECT_TRUE(ledger.check().isEmpty()) << ledger.check().join('\n').toStdString();
}

// A deletion whose second account write fails stores nothing, deletes no sub-bill and
// announces nothing; the error reaches the caller.
TEST_F(BalanceTest, AFailedAccountWriteLeavesEverythingAsItWas)
{
    Bill source = onAccount(1, 0, 100, 100);
    extraOf(source).extra->rfds = BillAmountList { { 2, 30 } };
    store({ ledgerAccount(100, 0), ledgerAccount(200, 0) });
    store({ source, subBill(2, 20, 30, 200, 1) });
    // Set up only after seeding, because storing account 200 above is itself an insert that this
    // would make fail.
    failInsertsWhen("user_asset", "NEW.id = 200");
    events.clear();

    EXPECT_THROW(deleteBill(source), DbError);

    // A completed deletion would have left 100 here and -30 on account 200; both must still read
    // 0.
    EXPECT_DOUBLE_EQ(balanceOf(100), 0);
    EXPECT_DOUBLE_EQ(balanceOf(200), 0);
    EXPECT_TRUE(storedBill(2));
    EXPECT_EQ(storedBill(1)->status, Bill::kStatusSynced);
    EXPECT_TRUE(events.names().isEmpty());
}

// The events follow the caller's commit: nothing is announced while the caller's transaction
// is open, nor when it is rolled back.
TEST_F(BalanceTest, EventsFollowTheCallersCommit)
{
    store({ ledgerAccount(1, 100) });
    const Bill expense = onAccount(10, 0, 30, 1);
    store({ expense });
    {
        // Leaving the block without commit() rolls the transaction back, and with it the balance
        // change made inside.
        Transaction tx(db());
        AssetDataHelper(dbp()).deleteSingleBill(expense, kUser);
        EXPECT_TRUE(events.names().isEmpty());
    }
    EXPECT_TRUE(events.names().isEmpty());
    EXPECT_DOUBLE_EQ(balanceOf(1), 100);

    {
        // The same expense can be deleted again, since the rollback brought back the state before
        // the first attempt.
        Transaction tx(db());
        AssetDataHelper(dbp()).deleteSingleBill(expense, kUser);
        EXPECT_TRUE(events.names().isEmpty());
        tx.commit();
    }
    // The changed account is announced before the list refresh, both only once the transaction is
    // committed.
    EXPECT_EQ(
        events.names(), (QStringList { kEventAssetDetailChangeSingle, kEventAssetRefreshLocal }));
    EXPECT_DOUBLE_EQ(balanceOf(1), 130);
}

// A refund recorded into a card, then edited into a dollar account: each account moves by the
// refund's amount in its own currency, to the cent; an account with no row is skipped.
TEST_F(BalanceTest, ARefundMovesItsAccountsToTheCent)
{
    store({ ledgerCard(2, -500.10), ledgerAccount(3, 10.05, QStringLiteral("USD")) });
    AssetDataHelper helper(dbp());
    // The two null arguments mean no currency record and no earlier refund to take back: -500.10 +
    // 12.34 = -487.76.
    helper.moveAccountsOfRefund(2, 12.34, nullptr, nullptr);
    EXPECT_DOUBLE_EQ(balanceOf(2), -487.76);
    EXPECT_EQ(announcedIds(events), (QList<qint64> { 2 }));
    EXPECT_EQ(events.names().last(), kEventAssetRefreshLocal);

    events.clear();
    const CurrencyExtra dollars = curr("CNY", 12.34, "USD", 1.71);
    // The dollar account receives the record's target value, not the entered 12.34: 10.05 + 1.71 =
    // 11.76.
    helper.moveAccountsOfRefund(3, 12.34, &dollars, nullptr);
    EXPECT_DOUBLE_EQ(balanceOf(3), 11.76);

    events.clear();
    const Bill recorded = subBill(20, Bill::kTypeRefund, 12.34, 2, 10);
    // Passing the recorded refund makes this an edit: its 12.34 leaves card 2, which returns to
    // -500.10, and the new refund enters account 3. The 20.01 has no effect on the balance, since
    // the dollar record decides: 11.76 + 1.71 = 13.47. The new account is announced before the old
    // one.
    helper.moveAccountsOfRefund(3, 20.01, &dollars, &recorded);
    EXPECT_DOUBLE_EQ(balanceOf(3), 13.47);
    EXPECT_DOUBLE_EQ(balanceOf(2), -500.10);
    EXPECT_EQ(announcedIds(events), (QList<qint64> { 3, 2 }));

    events.clear();
    // Neither an id without a row nor an absent id is an error. Not even the list refresh is
    // announced, and no row is created for account 9.
    helper.moveAccountsOfRefund(9, 5, nullptr, nullptr);
    helper.moveAccountsOfRefund(std::nullopt, 5, nullptr, nullptr);
    EXPECT_TRUE(events.names().isEmpty());
    EXPECT_FALSE(storedAccount(9));
}

// A debt movement's accounts are stored to the cent and announced after the commit: the list
// first, then the debt, then the money account, whatever order they were touched in.
TEST_F(BalanceTest, ADebtMovementIsStoredAndAnnouncedDebtFirst)
{
    store({ ledgerDebtLoan(1, -1000, 0), ledgerAccount(2, 250.55) });
    {
        AssetCache cache(dbp());
        Transaction tx(cache.database());
        // The money account is touched first on purpose, so that the order announced later cannot
        // simply be the order of the changes.
        cache.addMoney(2, -120.45);
        cache.addMoney(1, 120.45);
        // The second argument names the debt, the account to be announced ahead of the others.
        AssetDataHelper::storeDebtMovement(cache, 1);
        EXPECT_TRUE(events.names().isEmpty());
        tx.commit();
    }
    EXPECT_DOUBLE_EQ(balanceOf(1), -879.55);
    EXPECT_DOUBLE_EQ(balanceOf(2), 130.10);
    // Here the list refresh comes first, whereas after deleting a bill it comes last.
    EXPECT_EQ(events.names().first(), kEventAssetRefreshLocal);
    EXPECT_EQ(announcedIds(events), (QList<qint64> { 1, 2 }));
}

// Cancelling reimbursements reads each bill's records from its stored row (the page's copy may
// be older), takes every record out of its account to the cent and marks the bill not
// reimbursed; a bill without records is left alone, and no account list refresh is announced.
TEST_F(BalanceTest, CancellingReimbursementsTakesEveryRecordOutOfItsAccount)
{
    // This copy has no reimbursement records; they are added only to the stored version below.
    // Passing it in shows that the records are read from the database.
    const Bill pageCopy = onAccount(10, Bill::kTypeBaoxiao, 100, 1);
    Bill reimbursed = pageCopy;
    extraOf(reimbursed).extra->bxs = BillAmountList { { 20, 30.25 }, { 21, 19.50 } };
    const Bill untouched = onAccount(11, Bill::kTypeBaoxiao, 40, 1);
    store({ ledgerAccount(1, 0), ledgerAccount(200, 80.80) });
    store({ reimbursed, subBill(20, Bill::kTypeBaoxiaoRecord, 30.25, 200, 10),
        subBill(21, Bill::kTypeBaoxiaoRecord, 19.50, 200, 10), untouched });

    AssetDataHelper(dbp()).cancelReimbursements({ pageCopy, untouched });

    // Both records leave the account: 80.80 - 30.25 - 19.50 = 31.05. The account that paid the
    // expense does not move.
    EXPECT_DOUBLE_EQ(balanceOf(200), 31.05);
    EXPECT_DOUBLE_EQ(balanceOf(1), 0);
    EXPECT_FALSE(storedBill(20));
    EXPECT_FALSE(storedBill(21));
    EXPECT_FALSE(storedBill(10)->hasBaoxiaoEdV2());
    // Compares the whole stored row, so any rewrite that changes a field of the untouched bill is
    // noticed.
    EXPECT_EQ(storedBill(11)->toDbJson(), untouched.toDbJson());
    // Two records came out of account 200, but it is announced once.
    EXPECT_EQ(events.names(), (QStringList { kEventAssetDetailChangeSingle }));
    EXPECT_EQ(announcedIds(events), (QList<qint64> { 200 }));
}
