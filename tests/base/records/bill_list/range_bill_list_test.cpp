/*
 * Checks how lists of bills turn into group headers and rows: by day, month, statement cycle, or
 * as one single group. A test builds bills with the small helpers below, passes them to a list's
 * refresh, append, update or remove, and compares the resulting rows as one line of text, so
 * order, grouping, folding and last-in-group marks are checked together. Totals are read
 * separately, from the list or from a group header. Group borders come from local time and titles
 * from the loaded language, so tests that depend on either set the zone, clock or locale first,
 * and the fixture puts the locale back afterwards.
 */
#include "base/asset/asset_detail_list.h"
#include "base/intl/s.h"
#include "base/records/bill_list/bill_group_credit.h"
#include "base/records/bill_list/bill_group_day.h"
#include "base/records/bill_list/bill_group_month.h"
#include "base/records/bill_list/range_bill_list_credit.h"
#include "base/records/bill_list/range_bill_list_day.h"
#include "base/records/bill_list/range_bill_list_debt.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/records/bill_list/range_bill_list_single_group.h"
#include "base/utils/date_utils.h"

#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/scoped_time_zone.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <random>

namespace {

// Converts a local wall-clock time to epoch seconds, at noon unless an hour is given. The time
// zone in force at the moment of the call decides the result, so values made before a zone switch
// keep their old instant. FakeClock takes milliseconds, which is why its callers multiply by 1000.
qint64 at(int y, int m, int d, int h = 12, int minute = 0, int s = 0)
{
    return secondsOf(makeLocalDateTime(y, m, d, h, minute, s));
}

// Fills just the fields that sorting, grouping and the basic totals need. Tests about transfers,
// packs, categories or refunds set the further fields on the returned copy before handing it to a
// list.
Bill bill(qint64 id, int type, double money, qint64 time, qint64 assetid = -1)
{
    Bill b;
    b.id = id;
    b.type = type;
    b.money = money;
    b.time = time;
    b.assetid = assetid;
    b.status = Bill::kStatusSynced;
    return b;
}

Bill spend(qint64 id, double money, qint64 time)
{
    return bill(id, Bill::kTypeSpend, money, time);
}

// The rows as text: "G" for a group header, the id for a bill, "P<packid>" for a pack, a "*"
// after rows marked last in their group.
std::string rowsText(const AbsRangeBillList &list)
{
    QStringList parts;
    // Headers and bills share one row numbering, so a group's row is not its ordinal: in "G 2 1 3*
    // G 4*" the second group sits at row 4. Tests use these same numbers with groupAt and billAt.
    for (qsizetype i = 0; i < list.rowCount(); ++i) {
        if (list.groupAt(i)) {
            parts << QStringLiteral("G");
            continue;
        }
        // Dereferenced without a check: a row that has no group is taken to hold a bill.
        const Bill *b = list.billAt(i);
        // A pack row stands for several records, so it is named by its pack id. Two packs with the
        // same pack id but different accounts therefore print the same text.
        QString text = b->type == Bill::kTypeBaoxiaoPack ? QStringLiteral("P%1").arg(b->packId)
                                                         : QString::number(b->id);
        if (b->isLastInGroup)
            text += QLatin1Char('*');
        parts << text;
    }
    return parts.join(QLatin1Char(' ')).toStdString();
}

Asset account(qint64 id, const QString &currency = QString())
{
    Asset a;
    a.assetId = id;
    a.currency = currency;
    return a;
}

// Passing 0 as the statement day stands for a card without a usable one, while a plain account()
// has no credit settings at all; the credit list treats the two differently.
Asset creditCard(qint64 id, std::optional<int> statedate, int statein)
{
    Asset a = account(id);
    a.type = Asset::kTypeCredit;
    CreditInfo info;
    info.statedate = statedate;
    info.statein = statein;
    a.creditInfo = info;
    return a;
}

// The loaded strings and Qt's default locale are process-wide, so a test that switches language
// would change the titles seen by later tests. Saving in SetUp and restoring in TearDown also
// covers a test that stops early at a failed ASSERT.
class RangeBillListTest : public ::testing::Test
{
protected:
    void SetUp() override { savedLocale_ = S::locale(); }
    void TearDown() override
    {
        S::load(savedLocale_);
        QLocale::setDefault(savedLocale_);
    }

    // GoogleTest builds a new fixture object for each test, so a flag set on this member, such as
    // multiCurrency, is set on that test's own object.
    FakeMoneySettings money_;

private:
    QLocale savedLocale_;
};

} // namespace

TEST_F(RangeBillListTest, EmptyListHasNoRowsAndZeroTotals)
{
    RangeBillListDay list;
    list.refresh({});
    EXPECT_EQ(list.rowCount(), 0);
    EXPECT_EQ(list.totalStat().totalSpend(), 0);
    EXPECT_EQ(list.totalStat().spendCount, 0);
    // With no group for the day the result is empty, which differs from a hit at row 0.
    EXPECT_FALSE(list.getGroupIndex(at(2024, 3, 5)));
}

TEST_F(RangeBillListTest, DayGroupsRowsMarksAndDayIndex)
{
    RangeBillListDay list;
    // The input is deliberately out of order: refresh has to sort by time before it can cut the
    // bills into days.
    list.refresh({ spend(1, 10, at(2024, 3, 5, 9)), spend(4, 5, at(2024, 3, 4, 20)),
        spend(2, 20, at(2024, 3, 5, 10)), spend(3, 30, at(2024, 3, 5, 8)) });
    EXPECT_EQ(rowsText(list), "G 2 1 3* G 4*");
    // The lookup goes by day, not by exact time: 23:59:59 finds the March 5 group although its
    // latest bill is from 10:00. The next line does the same with midnight, earlier than the only
    // bill of March 4.
    EXPECT_EQ(list.getGroupIndex(at(2024, 3, 5, 23, 59, 59)), 0);
    EXPECT_EQ(list.getGroupIndex(at(2024, 3, 4, 0)), 4);
    EXPECT_FALSE(list.getGroupIndex(at(2024, 3, 3)));
    // 20 + 10 + 30 for March 5; the 5 of March 4 comes on top in the list total of 65.
    EXPECT_DOUBLE_EQ(list.groupAt(0)->getTotalSpend(), 60);
    EXPECT_DOUBLE_EQ(list.groupAt(4)->getTotalSpend(), 5);
    EXPECT_DOUBLE_EQ(list.totalStat().totalSpend(), 65);
    EXPECT_EQ(list.totalStat().spendCount, 4);

    // Oldest first on request.
    list.refresh(list.bills(), false);
    EXPECT_EQ(rowsText(list), "G 4* G 3 1 2*");

    // A bill added at the end of a group takes the mark; the earlier last bill loses it.
    list.append({ spend(5, 1, at(2024, 3, 5, 7)) });
    // The list was oldest first before this call, and append goes back to newest first. Bill 5 at
    // 07:00 is older than bill 3 at 08:00, so it closes the March 5 group.
    EXPECT_EQ(rowsText(list), "G 2 1 3 5* G 4*");
}

TEST_F(RangeBillListTest, DaysThatWouldShareAnUnpaddedKeyKeepTheirOwnRows)
{
    // 2024-01-12 and 2024-11-02 both read "2024112" without padding.
    RangeBillListDay list;
    list.refresh({ spend(1, 1, at(2024, 1, 12)), spend(2, 2, at(2024, 11, 2)) });
    EXPECT_EQ(list.getGroupIndex(at(2024, 11, 2)), 0);
    EXPECT_EQ(list.getGroupIndex(at(2024, 1, 12)), 2);

    // Month groups whose first bills fall on those days collapse independently.
    RangeBillListMonth months;
    months.setCollapseParam();
    months.refresh({ spend(1, 1, at(2024, 1, 12)), spend(2, 2, at(2024, 11, 2)),
        spend(3, 3, at(2024, 11, 1)) });
    // Only the newest group starts open, so November shows bills 2 and 3 while January is reduced
    // to its header at row 3. Had both groups shared a key, they would also have shared one fold
    // state.
    EXPECT_EQ(rowsText(months), "G 2 3* G");
    EXPECT_NE(months.groupAt(0)->getCollapseKey(), months.groupAt(3)->getCollapseKey());
    EXPECT_EQ(months.groupAt(0)->getCollapseKey(), QStringLiteral("m202411"));
    EXPECT_EQ(months.groupAt(3)->getCollapseKey(), QStringLiteral("m202401"));
}

TEST_F(RangeBillListTest, GroupsFollowLocalDaysAndMonthsAcrossMonthEnds)
{
    // The last second of January and the first of February.
    RangeBillListMonth months;
    months.refresh({ spend(1, 1, at(2024, 1, 31, 23, 59, 59)), spend(2, 2, at(2024, 2, 1, 0)),
        spend(3, 3, at(2023, 12, 31, 23, 59, 59)), spend(4, 4, at(2024, 1, 1, 0)) });
    EXPECT_EQ(rowsText(months), "G 2* G 1 4* G 3*");
    // Row 2 is the January header: bill 1 from its last second and bill 4 from its first, 1 + 4 =
    // 5.
    EXPECT_DOUBLE_EQ(months.groupAt(2)->getTotalSpend(), 5);

    // The same instants in New York fall on other local days: 2024-03-10 04:30 UTC is the
    // evening of 9 March there, 05:30 UTC half past midnight of the 10th; 2024-01-01 03:00 UTC
    // is still December 2023.
    ScopedTimeZone zone("America/New_York");
    RangeBillListDay days;
    // Raw epoch seconds are used here because at() would now read its arguments as New York time.
    // The two instants are one hour apart, yet land on different days.
    days.refresh({ spend(1, 1, 1710045000), spend(2, 2, 1710048600) });
    EXPECT_EQ(rowsText(days), "G 2* G 1*");
    EXPECT_EQ(days.getGroupIndex(1710045000), 2);
    EXPECT_EQ(static_cast<const BillGroupDay *>(days.groupAt(2))->getCollapseKey(),
        QStringLiteral("d2024_3_9"));

    RangeBillListMonth ny;
    // 1704067200 is 2024-01-01 00:00 UTC, so a day later is 19:00 on January 1 in New York and
    // stays in January. The other bill is at 22:00 on December 31 there.
    ny.refresh({ spend(1, 1, 1704078000), spend(2, 2, 1704067200 + 86400) });
    EXPECT_EQ(rowsText(ny), "G 2* G 1*");
    EXPECT_EQ(ny.groupAt(2)->getCollapseKey(), QStringLiteral("m202312"));
}

TEST_F(RangeBillListTest, CollapsedGroupsDropTheirRowsButKeepTheirTotals)
{
    RangeBillListMonth list;
    list.setCollapseParam();
    const QList<Bill> bills { spend(1, 10, at(2024, 3, 5)), spend(2, 20, at(2024, 2, 5)),
        spend(3, 30, at(2024, 1, 5)), spend(4, 40, at(2024, 1, 6)) };
    list.refresh(bills);
    // Row 0 is March, open as the first group; rows 2 and 3 are the folded February and January
    // headers.
    EXPECT_EQ(rowsText(list), "G 1* G G");
    EXPECT_FALSE(list.isGroupCollapsed(*list.groupAt(0)));
    EXPECT_TRUE(list.isGroupCollapsed(*list.groupAt(2)));
    // January's 30 + 40 is still counted although neither bill has a row.
    EXPECT_DOUBLE_EQ(list.groupAt(3)->getTotalSpend(), 70);
    EXPECT_DOUBLE_EQ(list.totalStat().totalSpend(), 100);

    list.toggleGroupCollapse(*list.groupAt(3));
    // January was the last header, so opening it adds rows below and leaves the earlier row
    // numbers alone. Folding March on the next line removes row 1 and shifts everything after it
    // up by one.
    EXPECT_EQ(rowsText(list), "G 1* G G 4 3*");
    list.toggleGroupCollapse(*list.groupAt(0));
    EXPECT_EQ(rowsText(list), "G G G 4 3*");
    EXPECT_DOUBLE_EQ(list.totalStat().totalSpend(), 100);

    // States survive passes until forgotten.
    list.refresh(bills);
    // March stays folded although it is the first group: opening by default applies just to a
    // group with no recorded state.
    EXPECT_EQ(rowsText(list), "G G G 4 3*");
    // Forgetting the states alone is not checked for an effect on the rows; the refresh that
    // follows brings back the default, first group open and the others folded.
    list.resetGroupCollapsed();
    list.refresh(bills);
    EXPECT_EQ(rowsText(list), "G 1* G G");

    // A list that is not collapsible ignores toggles.
    RangeBillListMonth open;
    open.refresh(bills);
    open.toggleGroupCollapse(*open.groupAt(0));
    EXPECT_EQ(rowsText(open), "G 1* G 2* G 4 3*");
    EXPECT_TRUE(open.collapseStates().isEmpty());
}

// A group keeps its fold state whichever of its bills comes first: a bill added on a newer day
// of a month, or a statement-day bill moved into the cycle when the card's statement-day rule is
// switched, leaves it open or folded as the user left it; only the first group opens by itself.
TEST_F(RangeBillListTest, GroupsKeepTheirFoldStateWhenTheirFirstBillChanges)
{
    // Statement day 10: the bill of March 10 closes the March cycle with the rule on, else it
    // opens the April one.
    const QList<Bill> bills { spend(1, 1, at(2024, 3, 12)), spend(2, 2, at(2024, 3, 10)),
        spend(3, 3, at(2024, 3, 5)), spend(4, 4, at(2024, 2, 5)) };
    // The detail page keeps the states across lists made anew for the card as it is now.
    OrderedMap<QString, bool> states;
    // Builds a fresh list for the card, gathers the header keys from top to bottom and lets
    // openGroups answer open or folded for each. The states map is captured by reference, so what
    // the first call records decides the second.
    const auto openOf = [&](const Asset &card) {
        RangeBillListCredit list(card);
        list.refresh(bills);
        std::vector<QString> keys;
        for (qsizetype row = 0; row < list.rowCount(); ++row)
            if (const AbsBillGroup *group = list.groupAt(row))
                keys.push_back(group->getCollapseKey());
        return AssetDetailList::openGroups(keys, states);
    };
    // With the rule off, bills 1 and 2 fall in the April cycle, bill 3 in March and bill 4 in
    // February. With it on, bill 2 moves to March and becomes its first bill, but the same three
    // cycles remain in the same order.
    EXPECT_EQ(openOf(creditCard(7, 10, 0)), (std::vector<bool> { true, false, false }));
    EXPECT_EQ(openOf(creditCard(7, 10, 1)), (std::vector<bool> { true, false, false }))
        << "the March cycle, now first with its March 10 bill, stays folded";
    // Three entries after both calls show that March kept its key. A key built from the first bill
    // would have added a fourth and lost the fold state.
    EXPECT_EQ(states.size(), 3);

    // A month list: a bill of a newer day in the folded February group.
    RangeBillListMonth months;
    months.setCollapseParam();
    months.refresh(bills);
    EXPECT_EQ(rowsText(months), "G 1 2 3* G");
    // Bill 5 of February 20 is newer than bill 4 of February 5 and now leads the February group,
    // which must still be found under its old state.
    months.refresh(bills + QList<Bill> { spend(5, 5, at(2024, 2, 20)) });
    EXPECT_EQ(rowsText(months), "G 1 2 3* G");
}

TEST_F(RangeBillListTest, ReimbursementRecordsOfOnePackAndAccountShowAsOnePackRow)
{
    auto record = [](qint64 id, double money, qint64 pack, qint64 account, qint64 time) {
        Bill b = bill(id, Bill::kTypeBaoxiaoRecord, money, time, account);
        b.packId = pack;
        return b;
    };
    RangeBillListDay list;
    const qint64 t = at(2024, 3, 5, 10);
    // The three records share one time, so their order comes from the tie-break, which puts pack 8
    // above pack 7.
    list.refresh({ record(1, 10, 7, 3, t), record(2, 15.5, 7, 3, t), record(3, 4, 8, 3, t),
        spend(4, 1, at(2024, 3, 4)) });
    EXPECT_EQ(rowsText(list), "G P8 P7* G 4*");
    // Row 2 is pack 7, whose money is the sum of its records: 10 + 15.5 = 25.5. Adding the 4 of
    // pack 8 gives the 29.5 of edBaoxiao, so merging records into rows neither loses nor doubles
    // an amount.
    EXPECT_DOUBLE_EQ(list.billAt(2)->money, 25.5);
    EXPECT_EQ(list.billAt(2)->packBills->size(), 2);
    EXPECT_DOUBLE_EQ(list.totalStat().edBaoxiao, 29.5);
    EXPECT_EQ(list.packs().size(), 2u);

    // Another account starts another pack even with the same pack id.
    list.refresh({ record(1, 10, 7, 3, t), record(2, 15.5, 7, 4, t) });
    // The two rows print alike, but each holds the record of one account; merging by pack id alone
    // would leave a single row.
    EXPECT_EQ(rowsText(list), "G P7 P7*");
}

TEST_F(RangeBillListTest, FlowsOfTheListsAccount)
{
    // Flows are counted from the side of account 7: each bill below touches it through assetid,
    // fromid or targetid, except the last one. An account without a currency falls back to CNY.
    RangeBillListMonth list(account(7));
    EXPECT_EQ(list.currency, QStringLiteral("CNY"));
    const qint64 t = at(2024, 3, 5);
    Bill transferIn = bill(2, Bill::kTypeTransfer, 50, t);
    transferIn.fromid = 3;
    transferIn.targetid = 7;
    // One signed value carries two meanings: a negative one is a coupon, a positive one a fee.
    // Here -2 shows up as coupon 2 and raises the inflow to 50 + 2 = 52, while the 1 of
    // transferOut becomes transferFeeOut and leaves transferOut at 30.
    transferIn.setFeeOrCoupon(-2);
    Bill transferOut = bill(3, Bill::kTypeTransfer, 30, t);
    transferOut.fromid = 7;
    transferOut.targetid = 3;
    transferOut.setFeeOrCoupon(1);
    Bill repay = bill(4, Bill::kTypeCreditRepay, 100, t);
    repay.fromid = 7;
    repay.targetid = 9;
    Bill refund = bill(5, Bill::kTypeRefund, 8, t, 7);
    Bill record = bill(6, Bill::kTypeBaoxiaoRecord, 12, t, 7);
    Bill interest = bill(7, Bill::kTypeInterestSpend, 3, t, 7); // money account 7
    interest.fromid = 11;
    Bill borrow = bill(8, Bill::kTypeDebtBorrow, 500, t, 11);
    borrow.targetid = 7;
    // Belongs to account 8, so it adds nothing to spendOut, which stays at 20, but it does count
    // in pureSpend: 20 + 99 = 119.
    Bill elsewhere = bill(9, Bill::kTypeSpend, 99, t, 8);
    list.refresh({ bill(1, Bill::kTypeSpend, 20, t, 7), transferIn, transferOut, repay, refund,
        record, interest, borrow, elsewhere });

    const StatSet &s = list.totalStat();
    EXPECT_DOUBLE_EQ(s.spendOut, 20);
    EXPECT_DOUBLE_EQ(s.transferIn, 52);
    // Both directions together: 52 in, coupon included, plus 30 out without its fee.
    EXPECT_DOUBLE_EQ(s.transfer, 82);
    EXPECT_EQ(s.transferCount, 2);
    EXPECT_DOUBLE_EQ(s.transferOut, 30);
    EXPECT_DOUBLE_EQ(s.transferFeeOut, 1);
    EXPECT_DOUBLE_EQ(s.coupon, 2);
    EXPECT_DOUBLE_EQ(s.creditHuanKuanOut, 100);
    EXPECT_DOUBLE_EQ(s.refundIn, 8);
    EXPECT_DOUBLE_EQ(s.baoxiaoIn, 12);
    EXPECT_DOUBLE_EQ(s.zhaiwuLixiOutflow, 3);
    EXPECT_DOUBLE_EQ(s.zhaiwuDebtIn, 500);
    EXPECT_DOUBLE_EQ(s.pureSpend, 119);
    EXPECT_DOUBLE_EQ(s.totalSpend(), 123); // 20 + 99 + fee 1 + interest 3
    EXPECT_EQ(s.spendCount, 4);
    // The bills share one month, so the single group has to repeat the list's figures.
    EXPECT_DOUBLE_EQ(list.groupAt(0)->statSet.transferIn, 52);
}

TEST_F(RangeBillListTest, ReimbursableExpensesInLists)
{
    RangeBillListSingleGroup list(account(7));
    const qint64 t = at(2024, 3, 5);
    Bill open = bill(1, Bill::kTypeBaoxiao, 80, t, 7);
    // Paid from account 5 and reimbursed into account 7. The expense of 60 is therefore no outflow
    // of this list's account, but the 45 paid back is an inflow.
    Bill oldStyle = bill(2, Bill::kTypeBaoxiao, 60, t, 5);
    oldStyle.targetid = 7; // the old-style reimbursement was paid into account 7
    oldStyle.extra.emplace();
    oldStyle.extra->baoxiaoed = 1;
    oldStyle.extra->baoxiaov = 45;
    list.refresh({ open, oldStyle });
    const StatSet &s = list.totalStat();
    EXPECT_DOUBLE_EQ(s.totalBaoXiao, 140);
    EXPECT_EQ(s.totalBaoXiaoCount, 2);
    // Only the open bill is left to reimburse. The old-style one is marked as done, and the 15
    // between 60 and 45 does not count as outstanding.
    EXPECT_DOUBLE_EQ(s.notBaoXiao, 80);
    EXPECT_DOUBLE_EQ(s.baoxiaoOut, 80);
    EXPECT_DOUBLE_EQ(s.baoxiaoIn, 45);
    EXPECT_DOUBLE_EQ(s.baoxiaoWithRefund, 140);
    // Both bills have the same time, and the tie puts the higher id first.
    EXPECT_EQ(rowsText(list), "G 2 1*");
}

TEST_F(RangeBillListTest, CategoryAndTagStatisticsPerBillType)
{
    Category food(QStringLiteral("Food"), 0);
    food.id = 11;
    Category salary(QStringLiteral("Salary"), 1);
    salary.id = 21;
    Tag trip;
    trip.id = QStringLiteral("t1");
    trip.name = QStringLiteral("Trip");
    Tag work;
    work.id = QStringLiteral("t2");
    work.name = QStringLiteral("Work");

    const qint64 t = at(2024, 3, 5);
    Bill lunch = spend(1, 30, t);
    lunch.category = food;
    lunch.cateid = 11;
    lunch.setTagList({ trip, work });
    Bill dinner = spend(2, 50, t - 60);
    dinner.category = food;
    dinner.cateid = 11;
    dinner.setTagList({ trip });
    Bill pay = bill(3, Bill::kTypeIncome, 1000, t - 120);
    // cateid is not set on this bill, so finding its figure under 21 below depends on the category
    // object itself.
    pay.category = salary;
    Bill refunded = spend(4, 10, t - 180); // fully refunded: no category figure
    refunded.category = food;
    // The refund of 10 by bill 9 cancels the whole expense of 10. It must add neither money nor a
    // count to Food, which is why spendCount below is 2 and not 3.
    refunded.extra.emplace().rfds = BillAmountList { { 9, 10 } };
    refunded.refundBills = QList<Bill> { bill(9, Bill::kTypeRefund, 10, t) };

    // The second argument turns on tag statistics; the noTags list at the end leaves it out and
    // gets none.
    RangeBillListMonth list(std::nullopt, true);
    list.refresh({ lunch, dinner, pay, refunded });
    // Outer keys are the category types, 0 for the spending and 1 for the income here; the inner
    // ones are category ids. This is an ASSERT because the following lines dereference the lookups
    // without a check.
    ASSERT_EQ(list.cateStats().keys(), (QList<int> { 0, 1 }));
    const CategoryStat *foodStat = list.cateStats().find(0)->find(11);
    ASSERT_TRUE(foodStat);
    EXPECT_DOUBLE_EQ(foodStat->statSet.pureSpend, 80);
    EXPECT_EQ(foodStat->statSet.spendCount, 2);
    EXPECT_EQ(foodStat->title(), QStringLiteral("Food"));
    EXPECT_DOUBLE_EQ(list.cateStats().find(1)->find(21)->statSet.pureIncome, 1000);

    const auto &spendTags = *list.tagStats().find(0);
    EXPECT_EQ(spendTags.keys(), (QStringList { "t1", "t2" }));
    // A bill counts in full for each of its tags: lunch's 30 is in both t1 (30 + 50) and t2. Tag
    // figures therefore add up to 110 against 80 spent and must not be summed into a total.
    EXPECT_DOUBLE_EQ(spendTags.find(QStringLiteral("t1"))->statSet.pureSpend, 80);
    EXPECT_EQ(spendTags.find(QStringLiteral("t1"))->statSet.spendCount, 2);
    EXPECT_DOUBLE_EQ(spendTags.find(QStringLiteral("t2"))->statSet.pureSpend, 30);

    RangeBillListMonth noTags;
    noTags.refresh({ lunch });
    EXPECT_TRUE(noTags.tagStats().isEmpty());
}

TEST_F(RangeBillListTest, UpdateAndRemoveRegroupOnlyKnownBills)
{
    RangeBillListDay list;
    list.refresh({ spend(1, 10, at(2024, 3, 5)), spend(2, 20, at(2024, 3, 4)) });
    const std::string before = rowsText(list);
    // An unknown id is refused rather than added, and an empty optional is refused too; neither
    // may disturb the rows.
    EXPECT_FALSE(list.update(spend(3, 1, at(2024, 3, 1))));
    EXPECT_FALSE(list.update(std::nullopt));
    EXPECT_EQ(rowsText(list), before);

    // The edit moves bill 2 from March 4 to 13:00 on March 5. It has to sort above bill 1 at noon,
    // and the emptied March 4 group has to vanish with its header.
    EXPECT_TRUE(list.update(spend(2, 25, at(2024, 3, 5, 13))));
    EXPECT_EQ(rowsText(list), "G 2 1*");
    EXPECT_DOUBLE_EQ(list.totalStat().totalSpend(), 35);

    EXPECT_FALSE(list.remove(spend(9, 0, 0)));
    // Money and time are zero here, so the bill to remove is found by its id, not by its other
    // fields.
    EXPECT_TRUE(list.remove(spend(1, 0, 0)));
    EXPECT_EQ(rowsText(list), "G 2*");
    EXPECT_DOUBLE_EQ(list.totalStat().totalSpend(), 25);
}

TEST_F(RangeBillListTest, SortsLikeTheBillOrder)
{
    // A fixed seed keeps the engine's sequence the same on each run. The compiler may still choose
    // the order in which arguments call random(), so the test compares two results from the same
    // bills instead of writing down expected values.
    std::mt19937 random(7);
    QList<Bill> bills;
    for (int i = 0; i < 500; ++i) {
        // 500 bills share at most 50 ids, six times (three days, hour 0 or 1) and three pack ids,
        // so ties and repeated ids are certain. With distinct times the tie rules would go
        // untested.
        Bill b = spend(random() % 50, 1, at(2024, 3, 1 + int(random() % 3), int(random() % 2)));
        b.packId = random() % 3;
        bills.append(b);
    }
    for (const bool desc : { true, false }) {
        QList<Bill> expected = bills;
        Bill::sortByTime(expected, desc);
        RangeBillListSingleGroup list;
        list.refresh(bills, desc);
        // ASSERT, since the loop indexes both lists up to the expected size.
        ASSERT_EQ(list.bills().size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i) {
            // Same bill at every place, ties included (equal ids keep their input order).
            ASSERT_EQ(list.bills()[i].id, expected[i].id) << i;
            ASSERT_EQ(list.bills()[i].time, expected[i].time) << i;
            ASSERT_EQ(list.bills()[i].packId, expected[i].packId) << i;
        }
    }
}

TEST_F(RangeBillListTest, AppendsAndMovesInPlaceAsAFullSortWould)
{
    // Single bills appended and edited (time and pack moved) one by one, checked against a
    // list refreshed from the same bills after every step; ties of time and pack included.
    std::mt19937 random(11);
    const auto randomBill = [&random](qint64 id) {
        Bill b = spend(id, 1, at(2024, 3, 1 + int(random() % 3), int(random() % 2)));
        b.packId = random() % 3;
        return b;
    };
    QList<Bill> all;
    for (qint64 id = 0; id < 40; ++id)
        all.append(randomBill(id));
    for (const bool startDesc : { true, false }) {
        SCOPED_TRACE(startDesc);
        // Each pass starts from the same 40 bills, but the random engine runs on, so the second
        // pass goes through different edits.
        QList<Bill> current = all;
        RangeBillListDay patched;
        patched.refresh(current, startDesc);
        for (int step = 0; step < 200; ++step) {
            // Step 0 is an append, and append sorts newest first. That matters in the oldest-first
            // pass, since the rebuilt list uses the default order from the first comparison on.
            if (step % 3 == 0) {
                // Ids from 1000 up never meet the starting ids 0 to 39, so each id stays unique
                // and a move changes exactly one bill.
                const Bill added = randomBill(1000 + step);
                current.append(added);
                patched.append({ added });
            } else {
                const Bill moved = randomBill(qint64(random() % 40));
                // The old bill is looked up with its edited version, so Bill's equality has to
                // hold although time and pack differ; otherwise indexOf gives -1 and the subscript
                // is out of range.
                current[current.indexOf(moved)] = moved;
                ASSERT_TRUE(patched.update(moved));
            }
            RangeBillListDay rebuilt;
            rebuilt.refresh(current);
            ASSERT_EQ(rowsText(patched), rowsText(rebuilt)) << "step " << step;
            for (qsizetype i = 0; i < current.size(); ++i) {
                // The row text shows ids, headers and marks but neither time nor pack, so a stale
                // copy of a moved bill would pass the check above and fail here.
                ASSERT_EQ(patched.bills()[i].time, rebuilt.bills()[i].time) << step << " " << i;
                ASSERT_EQ(patched.bills()[i].packId, rebuilt.bills()[i].packId) << step << " " << i;
            }
        }
    }
}

TEST_F(RangeBillListTest, DebtAndSingleGroupListsHoldOneGroup)
{
    S::load(QLocale(QLocale::English));
    // The bills lie more than a year apart, so a list that still split by day or month would show
    // two headers.
    const QList<Bill> bills { spend(1, 1, at(2024, 3, 5)), spend(2, 2, at(2023, 1, 1)) };
    RangeBillListDebt debt(account(5, QStringLiteral("USD")));
    debt.refresh(bills);
    EXPECT_EQ(rowsText(debt), "G 1 2*");
    EXPECT_EQ(debt.currency, QStringLiteral("USD"));
    EXPECT_EQ(debt.groupAt(0)->getTitle(), QStringLiteral("Bill List"));
    EXPECT_EQ(debt.groupAt(0)->getCollapseKey(), QStringLiteral("debt_group"));

    RangeBillListSingleGroup single;
    single.refresh(bills);
    EXPECT_EQ(rowsText(single), "G 1 2*");
    EXPECT_TRUE(single.groupBuilt());
    // No account was given, and so there is no fallback currency either, unlike a list made for an
    // account with an empty currency.
    EXPECT_TRUE(single.currency.isNull());
    EXPECT_EQ(single.groupAt(0)->getTitle(), QStringLiteral("bills"));
    single.refresh(bills); // a second pass builds its group again
    EXPECT_EQ(rowsText(single), "G 1 2*");
}

TEST_F(RangeBillListTest, StatementMonths)
{
    struct Case
    {
        int y, m, d, statedate;
        bool statein;
        int month;
    };
    // With the flag on, the statement day still belongs to the closing cycle; off, it opens the
    // next. For day 10, March 10 gives 3 with it on and 4 with it off, while March 11 gives 4 with
    // it on. December 20 is past the day and wraps from 12 to 1; the result carries no year.
    const Case cases[] = {
        { 2024, 3, 10, 10, true, 3 },
        { 2024, 2, 11, 10, true, 3 },
        { 2024, 3, 11, 10, true, 4 },
        { 2024, 3, 10, 10, false, 4 },
        { 2024, 3, 9, 10, false, 3 },
        { 2024, 12, 20, 10, true, 1 },
        { 2024, 2, 29, 30, true, 2 },
        { 2024, 1, 31, 31, true, 1 },
        { 2024, 1, 31, 31, false, 2 },
        { 2024, 12, 31, 31, false, 1 },
        { 2024, 2, 28, 28, false, 3 },
    };
    for (const Case &c : cases)
        EXPECT_EQ(
            RangeBillListCredit::getStartCreditMonth(at(c.y, c.m, c.d), c.statedate, c.statein),
            c.month)
            << c.y << "-" << c.m << "-" << c.d << " day " << c.statedate << " in " << c.statein;
    // A bill without a time has no month; -1 marks that and cannot be mistaken for a real one.
    EXPECT_EQ(RangeBillListCredit::getStartCreditMonth(0, 10, true), -1);
}

TEST_F(RangeBillListTest, CreditListGroupsByStatementCycle)
{
    S::load(QLocale(QLocale::Chinese));
    RangeBillListCredit list(creditCard(7, 10, 1));
    list.refresh(
        { spend(1, 1, at(2024, 3, 10)), spend(2, 2, at(2024, 2, 11)), spend(3, 3, at(2024, 3, 11)),
            spend(4, 4, at(2024, 2, 10)), spend(5, 5, 0), spend(6, 6, 0) });
    // With day 10 included, March 11 opens April, March 10 and February 11 fall in March, and
    // February 10 closes February. The two bills without a time are not merged: each gets its own
    // header, below the dated groups.
    EXPECT_EQ(rowsText(list), "G 3* G 1 2* G 4* G 6* G 5*");
    const auto *group = static_cast<const BillGroupCredit *>(list.groupAt(2));
    EXPECT_EQ(group->getTitle(), QStringLiteral("03月"));
    // The range is the whole cycle, from the day after one statement day to the next, here also
    // the exact days of bills 2 and 1.
    EXPECT_EQ(group->getDateRange(), QStringLiteral("02/11 - 03/10"));
    EXPECT_EQ(group->getCollapseKey(), QStringLiteral("cr202403"));
    // The month of -1 is printed as it is, while the date range of such a group stays empty.
    EXPECT_EQ(list.groupAt(7)->getTitle(), QStringLiteral("-01月")); // a bill without a time
    EXPECT_EQ(static_cast<const BillGroupCredit *>(list.groupAt(7))->getDateRange(), "");

    // Without a usable statement day the list groups by calendar month (statement day 1) and
    // the groups keep the card's day; without credit settings they take day 1.
    RangeBillListCredit none(creditCard(7, 0, 0));
    none.refresh({ spend(1, 1, at(2024, 3, 1)), spend(2, 2, at(2024, 2, 29)) });
    EXPECT_EQ(rowsText(none), "G 1* G 2*");
    EXPECT_EQ(static_cast<const BillGroupCredit *>(none.groupAt(0))->statedate, 0);
    RangeBillListCredit plain(account(7));
    plain.refresh({ spend(1, 1, at(2024, 3, 1)) });
    EXPECT_EQ(static_cast<const BillGroupCredit *>(plain.groupAt(0))->statedate, 1);
    EXPECT_EQ(static_cast<const BillGroupCredit *>(plain.groupAt(0))->getDateRange(), "");
}

// A statement group's title names its statement month in both languages: in English the month's
// name, never the bare number ("03" read as a count), in Chinese "03月". A card without a
// statement day names the calendar month its bills fall in.
TEST_F(RangeBillListTest, StatementGroupTitlesNameTheMonth)
{
    struct Case
    {
        qint64 time;
        int statedate;
        const char *english;
        const char *chinese;
    };
    // The flag is on in both constructor calls below. March 11 is past day 10 and so names April,
    // and December 20 names January. Days 0 and -1 both count as no statement day and keep the
    // bill's own month.
    const Case cases[] = {
        { at(2024, 3, 10), 10, "Mar", "03月" },
        { at(2024, 3, 11), 10, "Apr", "04月" },
        { at(2024, 12, 20), 10, "Jan", "01月" }, // the next year's statement
        { at(2024, 9, 1), 10, "Sep", "09月" },
        { at(2024, 12, 25), 0, "Dec", "12月" }, // no statement day: the bills' own month
        { at(2024, 3, 1), -1, "Mar", "03月" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.english);
        // The language is loaded before a group is built and its title read, and a new group is
        // made for the second language, so the check does not rest on whether a title is kept.
        S::load(QLocale(QLocale::English));
        EXPECT_EQ(BillGroupCredit(c.time, c.statedate, true, QString()).getTitle().toStdString(),
            c.english);
        S::load(QLocale(QLocale::Chinese));
        EXPECT_EQ(BillGroupCredit(c.time, c.statedate, true, QString()).getTitle(),
            QString::fromUtf8(c.chinese));
    }
    S::load(QLocale(QLocale::English));
    RangeBillListCredit list(creditCard(7, 10, 1));
    list.refresh({ spend(1, 1, at(2024, 3, 10)), spend(2, 2, at(2024, 2, 10)) });
    EXPECT_EQ(list.groupAt(0)->getTitle(), QStringLiteral("Mar"));
    EXPECT_EQ(list.groupAt(2)->getTitle(), QStringLiteral("Feb"));
    RangeBillListCredit none(creditCard(7, 0, 0));
    none.refresh({ spend(1, 1, at(2024, 3, 1)), spend(2, 2, at(2024, 2, 29)) });
    EXPECT_EQ(none.groupAt(0)->getTitle(), QStringLiteral("Mar"));
    EXPECT_EQ(none.groupAt(2)->getTitle(), QStringLiteral("Feb"));
}

TEST_F(RangeBillListTest, StatementCycleTexts)
{
    struct Case
    {
        int y, m, d, statedate;
        bool statein;
        const char *range;
    };
    // March 5 with day 10 included lies in the cycle that ends on 03/10 and starts the day after
    // 02/10; without the day, both ends move back by one. For day 30 in March, the February
    // statement falls on the 29th, so the cycle starts on 03/01. Several rows reach one cycle from
    // different bills, such as December 31 and January 5 for 12/31 - 01/30, and must give the same
    // text. Statement day 1 gives no range.
    const Case cases[] = {
        { 2024, 3, 5, 10, true, "02/11 - 03/10" },
        { 2024, 3, 5, 10, false, "02/10 - 03/09" },
        { 2024, 3, 5, 31, true, "03/01 - 03/31" },
        { 2024, 3, 31, 30, false, "03/30 - 04/29" },
        { 2024, 3, 5, 1, true, "" },
        // Statement days 28 to 31 around February: the cycle never ends on a day its end month
        // lacks.
        { 2024, 1, 31, 31, false, "01/31 - 02/29" },
        { 2023, 1, 31, 31, false, "01/31 - 02/28" },
        { 2024, 1, 31, 30, true, "01/31 - 02/29" },
        { 2023, 1, 30, 30, false, "01/30 - 02/28" },
        { 2024, 2, 10, 30, true, "01/31 - 02/29" },
        { 2024, 3, 5, 30, true, "03/01 - 03/30" },
        { 2024, 2, 29, 29, true, "01/30 - 02/29" },
        { 2023, 2, 28, 29, true, "01/30 - 02/28" },
        { 2023, 3, 1, 29, true, "03/01 - 03/29" },
        { 2024, 2, 29, 28, true, "02/29 - 03/28" },
        { 2024, 2, 28, 28, false, "02/28 - 03/27" },
        { 2024, 12, 31, 31, false, "12/31 - 01/30" },
        { 2024, 12, 31, 28, true, "12/29 - 01/28" },
        { 2025, 1, 5, 31, false, "12/31 - 01/30" },
    };
    for (const Case &c : cases) {
        const BillGroupCredit group(at(c.y, c.m, c.d), c.statedate, c.statein, QString());
        EXPECT_EQ(group.getDateRange().toStdString(), c.range)
            << c.y << "-" << c.m << "-" << c.d << " day " << c.statedate << " in " << c.statein;
    }
}

TEST_F(RangeBillListTest, DayTitlesFollowTheClockAndLanguage)
{
    // Titles compare the bill's day with the current one, so the clock is fixed at 18:00 on March
    // 5 before any title is read.
    FakeClock clock(at(2024, 3, 5, 18) * 1000);
    const qint64 march5 = at(2024, 3, 5, 9);
    S::load(QLocale(QLocale::Chinese));
    EXPECT_EQ(BillGroupDay(march5, true).getTitle(), QStringLiteral("2024.03.05 今天"));
    S::load(QLocale(QLocale::English));
    EXPECT_EQ(BillGroupDay(march5, true).getTitle(), QStringLiteral("2024.03.05 Today"));
    // The flag is false from here on, which drops the year from the date.
    EXPECT_EQ(BillGroupDay(at(2024, 3, 4), false).getTitle(), QStringLiteral("03.04 Yesterday"));
    EXPECT_EQ(BillGroupDay(at(2024, 3, 3), false).getTitle(), QStringLiteral("03.03 2 Days Ago"));
    // Three days later the relative wording has run out, and the same March 5 bill is titled by
    // its weekday instead.
    clock.setWall(at(2024, 3, 8, 12) * 1000);
    EXPECT_EQ(BillGroupDay(march5, false).getTitle(), QStringLiteral("03.05 Tue"));
    S::load(QLocale(QLocale::Chinese));
    EXPECT_EQ(BillGroupDay(march5, false).getTitle(), QStringLiteral("03.05 周二"));
    // The key carries neither language nor distance from today, so a fold state kept under it
    // survives a language switch and the passing of midnight.
    EXPECT_EQ(BillGroupDay(march5, false).getCollapseKey(), QStringLiteral("d2024_3_5"));
}

TEST_F(RangeBillListTest, GroupTotalTexts)
{
    S::load(QLocale(QLocale::English));
    RangeBillListDay list;
    Bill salary = bill(1, Bill::kTypeIncome, 300, at(2024, 3, 5));
    Bill lunch = spend(2, 120.5, at(2024, 3, 5));
    Bill reimbursable = bill(3, Bill::kTypeBaoxiao, 40, at(2024, 3, 5));
    list.refresh({ salary, lunch, reimbursable, spend(4, 9, at(2024, 3, 4)) });
    EXPECT_EQ(list.groupAt(0)->getTotal().toStdString(), "Inc: 300.00 Exp: 120.50 Reimb.: 40.00");
    // The group has no income, so that part is missing, but the space in front of the expense part
    // stays. Row 4 is the March 4 header, after three bills of March 5.
    EXPECT_EQ(list.groupAt(4)->getTotal().toStdString(), " Exp: 9.00");

    money_.multiCurrency = true;
    // Nothing is refreshed in between: the setting is read when the text is made, so the existing
    // group shows the currency sign at once.
    EXPECT_EQ(list.groupAt(4)->getTotal().toStdString(), " Exp: ¥9.00");

    RangeBillListCredit card(creditCard(7, 10, 1));
    Bill paid = bill(5, Bill::kTypeSpend, 20, at(2024, 3, 5), 7);
    Bill repaid = bill(6, Bill::kTypeCreditRepay, 100, at(2024, 3, 5));
    repaid.fromid = 2;
    repaid.targetid = 7;
    card.refresh({ paid, repaid });
    // A list with an account words its totals as flows: the repayment of 100 arrives through
    // targetid 7 and the 20 leaves through assetid 7. The multi-currency setting is still on, yet
    // this text has no currency sign.
    EXPECT_EQ(card.groupAt(0)->getTotal().toStdString(), "Inflow: 100.00 Outflow: 20.00");
}
