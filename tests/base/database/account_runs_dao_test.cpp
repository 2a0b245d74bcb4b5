// The groups and figures read from a few columns per bill are those of the account's whole list.

#include "base/database/account_runs_dao.h"

#include "base/records/bill_list/abs_bill_group.h"
#include "base/records/bill_list/range_bill_list_credit.h"
#include "base/records/bill_list/range_bill_list_debt.h"
#include "base/records/bill_list/range_bill_list_month.h"

#include "support/book_bills_fixture.h"

#include <QStringList>

#include <algorithm>
#include <functional>

namespace account_runs_test {

constexpr qint64 kCash = 1;
constexpr qint64 kCard = 2;
constexpr qint64 kDebt = 3;
// No case below reads this account's list; it gives every fourth generated bill an assetid outside
// the three accounts under test.
constexpr qint64 kOther = 4;
const QString kBase = QStringLiteral("CNY");

// Every field of a set of figures as one text, amounts to a millionth: sums in another order
// may differ in the last bits of a double, never by a millionth.
QString allFigures(const StatSet &s)
{
    QStringList parts;
    // The field lists come from StatSet itself, so the comparison follows them when they change.
    // Adding 0.0 turns a negative zero into a plain one, which would otherwise print with a minus
    // sign and differ as text.
    for (double StatSet::*field : StatSet::amountFields())
        parts << QString::number(s.*field + 0.0, 'f', 6);
    for (qint64 StatSet::*field : StatSet::countFields())
        parts << QString::number(s.*field);
    return parts.join(u' ');
}

Asset account(qint64 id, int type)
{
    Asset a;
    a.assetId = id;
    a.userid = book_bills::kUser;
    a.type = type;
    a.currency = kBase;
    return a;
}

class AccountRunsDaoTest : public BookBillsTest
{
protected:
    void SetUp() override
    {
        // The base class has to set up first: db, used at the end of this method, comes from it.
        BookBillsTest::SetUp();
        // Fourteen months of bills of every kind on the three accounts, some at midnight and on
        // statement days, plain ones and those whose figures need the whole bill.
        QList<Bill> bills;
        qint64 id = 1;
        const QList<int> types = { Bill::kTypeSpend, Bill::kTypeIncome, Bill::kTypeTransfer,
            Bill::kTypeCreditRepay, Bill::kTypeBaoxiao, Bill::kTypeRefund, Bill::kTypeBaoxiaoRecord,
            Bill::kTypeDebtReceive, Bill::kTypeDebtBorrow, Bill::kTypeDebtLend,
            Bill::kTypeDebtRepay, Bill::kTypeInterestSpend, Bill::kTypeInterestIncome };
        for (int m = 0; m < 14; ++m) {
            // The months run from February 2023 (m = 0) to March 2024 (m = 13), so the groups
            // cross a year's end: m = 10 gives December 2023 and m = 11 January 2024.
            const int year = 2023 + (m + 1) / 12;
            const int month = (m + 1) % 12 + 1;
            for (int day : { 1, 4, 5, 6, 17, 28 }) {
                // Thirteen types against four accounts and seven kinds of extra data share no
                // common factor, so the pairings keep shifting; within the 84 generated bills
                // every type meets every account as its assetid.
                const int type = types[int(id % types.size())];
                const qint64 time = day == 1 ? localSeconds(year, month, 1, 0)
                                             : localSeconds(year, month, day, 9 + int(id % 5));
                Bill b = book_bills::bookBill(id, time, 1.25 * double(id % 37) + 0.5, type);
                b.extra = BillExtra();
                const QList<qint64> accounts = { kCash, kCard, kDebt, kOther };
                b.assetid = accounts[int(id % 4)];
                if (type == Bill::kTypeTransfer || type == Bill::kTypeCreditRepay
                    || type >= Bill::kTypeDebtReceive) {
                    // The two indexes always differ, so no bill moves money from an account to
                    // itself, and modulo 3 keeps kOther out. Bill 3, a credit repayment, goes from
                    // kCard to kDebt.
                    b.fromid = accounts[int((id + 1) % 3)];
                    b.targetid = accounts[int((id + 2) % 3)];
                }
                // Each of the remainders 0 to 3 sets one thing that sets the bill apart; 4 to 6
                // leave it plain. Bill 7 gets the coupon of -2, bill 14 the fee of 1.5.
                switch (id % 7) {
                case 0:
                    b.extra->transfee = id % 2 == 0 ? 1.5 : -2; // a fee or a coupon
                    break;
                case 1:
                    b.extra->flag = BillExtra::kFlagNotCount;
                    break;
                case 2:
                    b.images = QStringList { QStringLiteral("a.jpg") };
                    break;
                case 3:
                    b.extra->curr
                        = CurrencyExtra { QStringLiteral("USD"), 10, kBase, 70, kBase, 70 };
                    break;
                default:
                    break;
                }
                if (type == Bill::kTypeBaoxiaoRecord)
                    b.packId = 900 + id % 2;
                bills << b;
                ++id;
            }
        }
        // Refunded in part, with its refund; reimbursed in the old style; a deleted bill.
        Bill refunded = book_bills::bookBill(500, localSeconds(2024, 2, 9, 9), 20);
        refunded.assetid = kCash;
        refunded.extra = BillExtra();
        // Names the refund stored next by its id and its amount, 4 of the 20 spent, so the two
        // bills have to be changed together.
        refunded.extra->rfds = BillAmountList { { 501, 4 } };
        Bill refund = book_bills::bookBill(501, localSeconds(2024, 2, 10, 9), 4, Bill::kTypeRefund);
        refund.assetid = kCash;
        Bill oldStyle
            = book_bills::bookBill(502, localSeconds(2024, 2, 11, 9), 25, Bill::kTypeBaoxiao);
        oldStyle.assetid = kCard;
        oldStyle.targetid = kCash;
        oldStyle.extra = BillExtra();
        oldStyle.extra->baoxiaoed = 1;
        oldStyle.extra->baoxiaov = 20;
        // 99 is more than any other bill here (the generated ones reach 45.5), so a reading that
        // counted this deleted bill would stand out in the figures.
        Bill gone = book_bills::bookBill(503, localSeconds(2024, 2, 12, 9), 99);
        gone.assetid = kCash;
        gone.status = Bill::kStatusDeleted;
        Bill epoch = book_bills::bookBill(504, 0, 3); // at time 0: never grouped on a card
        epoch.assetid = kCard;
        Bill epoch2 = book_bills::bookBill(505, 0, 4, Bill::kTypeIncome);
        epoch2.assetid = kCard;
        bills << refunded << refund << oldStyle << gone << epoch << epoch2;
        store(bills);
        // Extra data the reader takes leniently: a flag as a text.
        db->exec("UPDATE user_bill SET extra='{\"flag\":\"1\"}' WHERE id=20");
    }
};

TEST_F(AccountRunsDaoTest, RunsAreTheGroupsOfTheWholeList)
{
    Asset card = account(kCard, Asset::kTypeCredit);
    card.creditInfo = CreditInfo();
    // The generated bills fall on the 4th, 5th and 6th of each month, on both sides of this day
    // and on it, where the two card cases may group differently.
    card.creditInfo->statedate = 5;
    Asset cardIn = card;
    cardIn.creditInfo->statein = 1;
    Asset debt = account(kDebt, Asset::kTypeDebtLoan);
    struct Case
    {
        const char *name;
        // A factory and not a list, because each reading needs a fresh object: one is filled with
        // bills, while the others only lend their grouping rule.
        std::function<std::unique_ptr<AbsRangeBillList>()> make;
        // A negative start marks a case without a span of its own; the newestRuns checks are made
        // for those cases alone.
        qint64 start = -1;
        qint64 end = 0;
    } cases[] = {
        { "cash by month",
            [] {
                return std::make_unique<RangeBillListMonth>(account(kCash, Asset::kTypeMoney));
            } },
        { "card by statement cycle", [&] { return std::make_unique<RangeBillListCredit>(card); } },
        { "card, the statement day in its cycle",
            [&] { return std::make_unique<RangeBillListCredit>(cardIn); } },
        { "a debt in one group", [&] { return std::make_unique<RangeBillListDebt>(debt); } },
        { "cash, a span of months",
            [] { return std::make_unique<RangeBillListMonth>(account(kCash, Asset::kTypeMoney)); },
            localSeconds(2023, 6, 1, 0), localSeconds(2023, 9, 30, 23) },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<AbsRangeBillList> whole = c.make();
        whole->refresh(BillDao(db.get()).listByAsset(
            book_bills::kUser, whole->asset->assetId, c.start, c.end));
        // Without groups the loops below would pass having compared nothing.
        ASSERT_GT(whole->groups().size(), 0u);

        // This list is never refreshed, so the runs cannot draw on groups already built from whole
        // bills.
        std::unique_ptr<AbsRangeBillList> rule = c.make();
        const QList<AccountBillRun> runs
            = AccountRunsDao(*db).runs(book_bills::kUser, *rule, kBase, c.start, c.end);
        // Has to be fatal: the loop below uses the same index for the runs and the groups.
        ASSERT_EQ(size_t(runs.size()), whole->groups().size());
        qint64 counted = 0;
        for (qsizetype i = 0; i < runs.size(); ++i) {
            const AbsBillGroup &group = *whole->groups()[size_t(i)];
            const AccountBillRun &run = runs[i];
            EXPECT_EQ(allFigures(run.figures), allFigures(group.statSet)) << i;
            // The run's span holds exactly its group's bills (a card never groups bills at
            // time 0: each is a run of one, all of the same span).
            qint64 inSpan = 0;
            for (const Bill &b : whole->bills())
                inSpan += b.time >= run.oldest && b.time <= run.newest ? 1 : 0;
            // Bills 504 and 505 are both at time 0, so the span of either run holds two bills
            // while each run counts one; the expected count is therefore fixed at 1 there.
            EXPECT_EQ(run.newest == 0 ? 1 : inSpan, run.count) << i;
            const auto rowOfGroup = whole->getGroupIndex(run.newest);
            if (run.newest != 0) {
                ASSERT_TRUE(rowOfGroup.has_value()) << i;
                // Compares addresses: the newest time of a run must lead back to the very group at
                // the same position, not just to one with equal figures.
                EXPECT_EQ(whole->groupAt(*rowOfGroup), &group) << i;
            }
            counted += run.count;
        }
        // The counts add up to the whole list, so no bill is dropped or counted in two runs.
        EXPECT_EQ(counted, whole->bills().size());

        // The newest runs alone, read no further: the first of the whole runs, as they are.
        if (c.start >= 0)
            continue;
        // Covers fewer runs than there are, exactly as many and one too many. With five runs, a
        // count of 3 leaves more true, while 5 and 6 both return five runs and set it to false.
        for (const int count : { 1, 3, int(runs.size()), int(runs.size()) + 1 }) {
            SCOPED_TRACE(count);
            // Starts as true so that a call which never sets it fails once the count reaches the
            // number of runs.
            bool more = true;
            std::unique_ptr<AbsRangeBillList> newestRule = c.make();
            const QList<AccountBillRun> newest = AccountRunsDao(*db).newestRuns(
                book_bills::kUser, *newestRule, kBase, count, more);
            ASSERT_EQ(newest.size(), std::min<qsizetype>(count, runs.size()));
            EXPECT_EQ(more, count < runs.size());
            for (qsizetype i = 0; i < newest.size(); ++i) {
                EXPECT_EQ(newest[i].newest, runs[i].newest) << i;
                EXPECT_EQ(newest[i].oldest, runs[i].oldest) << i;
                EXPECT_EQ(newest[i].count, runs[i].count) << i;
                EXPECT_EQ(allFigures(newest[i].figures), allFigures(runs[i].figures)) << i;
            }
        }
    }
}

TEST_F(AccountRunsDaoTest, AnAccountWithoutBillsHasNoRuns)
{
    // None of the stored bills uses account 99, so the reading has to cope with no rows at all and
    // return an empty list.
    RangeBillListMonth rule(account(99, Asset::kTypeMoney));
    EXPECT_TRUE(AccountRunsDao(*db).runs(book_bills::kUser, rule, kBase).isEmpty());
}

} // namespace account_runs_test
