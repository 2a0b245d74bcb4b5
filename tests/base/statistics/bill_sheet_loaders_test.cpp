/*
 * Checks the loaders and list rules behind the bill sheets. Most tests add bills through the
 * fixture, call one loader with the user and the filters, and compare the ids it returns, which
 * covers both the selection and the order. Each set holds bills that just miss the condition:
 * deleted, one second outside the period, or in another category or account. The later tests need
 * no stored bills; they call the functions for titles, sorting, sub-category rows and account
 * totals on values built in memory.
 */
#include "base/database/book_dao.h"
#include "base/records/asset.h"
#include "base/records/bill_list/range_bill_list_single_group.h"
#include "base/records/filter/category_filter.h"
#include "base/statistics/bill_sheet_loaders.h"

#include "stat_fixture.h"
#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using namespace bill_sheets;

// Adds to StatTest the default filters, a way to read results as ids, and the refund set-up. Bills
// go in through the add() of StatTest.
class BillSheetLoadersTest : public StatTest
{
protected:
    // The common filters: May 2024 and the fixture's book, with a currency only when one is
    // passed. Tests that need another period change the returned copy.
    SheetFilters may(std::optional<CurrencyFilter> currency = std::nullopt) const
    {
        return { DateFilter::create(2024, 5), { book() }, {}, std::move(currency) };
    }

    // Keeps the order of the bills, so comparing ids also checks the sorting.
    static QList<qint64> ids(const QList<Bill> &bills)
    {
        QList<qint64> out;
        for (const Bill &b : bills)
            out.append(b.id);
        return out;
    }

    // Bills start without extra data, and some cases rely on that. It is created on the first edit
    // only, so a second edit of the same bill would keep the first.
    static void withExtra(Bill &b, const std::function<void(BillExtra &)> &edit)
    {
        if (!b.extra)
            b.extra = BillExtra();
        edit(*b.extra);
    }

    // An expense of `money` with refunds of `refunds` (one refund bill each, ids from
    // `firstRefund`).
    void refunded(qint64 id, int type, double money, QList<double> refunds, qint64 firstRefund)
    {
        BillAmountList links;
        for (int i = 0; i < refunds.size(); ++i) {
            // Each refund is also a stored bill in the same month, so a loader that listed refunds
            // themselves would fail on their ids. The callers space firstRefund by 10, so two
            // refunds, such as 111 and 112, never meet the next group.
            add(firstRefund + i, Bill::kTypeRefund, refunds[i], localSeconds(2024, 5, 20));
            links.append({ firstRefund + i, refunds[i] });
        }
        add(id, type, money, localSeconds(2024, 5, 10), 1,
            [&](Bill &b) { withExtra(b, [&](BillExtra &e) { e.rfds = links; }); });
    }
};

TEST_F(BillSheetLoadersTest, RefundDifferenceListsExpensesRefundedBeyondTheirAmount)
{
    refunded(1, Bill::kTypeSpend, 100, { 60, 40 }, 101); // equal: not listed
    refunded(2, Bill::kTypeSpend, 100, { 60, 40.01 }, 111); // +0.01: listed
    refunded(3, Bill::kTypeBaoxiao, 50, { 50.5 }, 121); // reimbursable, same rule
    refunded(4, Bill::kTypeInterestSpend, 10, { 11 }, 131);
    refunded(5, Bill::kTypeIncome, 10, { 11 }, 141); // incomes never
    refunded(6, Bill::kTypeTransfer, 10, { 11 }, 151); // transfers never
    // As doubles, 0.1 + 0.2 is slightly more than 0.3, so a plain comparison would list this bill.
    // Only a comparison that rounds to cents leaves it out.
    refunded(7, Bill::kTypeSpend, 0.3, { 0.1, 0.2 }, 161); // exactly covered in cents
    add(8, Bill::kTypeSpend, 5, localSeconds(2024, 5, 11)); // no extra data

    // The expenses all have the same time, so the expected order also shows that on equal times
    // the higher id comes first.
    EXPECT_EQ(ids(loadRefundDiff(dbp(), QStringLiteral("u1"), may())), (QList<qint64> { 4, 3, 2 }));
}

TEST_F(BillSheetLoadersTest, FeeCouponAndTypeSheetsApplyTheirCondition)
{
    // The times fall by one second from bill to bill, so newest first is also the order of the
    // ids.
    const qint64 t = localSeconds(2024, 5, 12);
    add(1, Bill::kTypeTransfer, 100, t, {},
        [](Bill &b) { withExtra(b, [](BillExtra &e) { e.transfee = 2; }); });
    add(2, Bill::kTypeSpend, 100, t - 1, {},
        [](Bill &b) { withExtra(b, [](BillExtra &e) { e.transfee = -3; }); });
    add(3, Bill::kTypeSpend, 100, t - 2, {},
        [](Bill &b) { withExtra(b, [](BillExtra &e) { e.transfee = 0; }); });
    add(4, Bill::kTypeBaoxiao, 100, t - 3); // no extra data: neither mode
    add(5, Bill::kTypeBaoxiao, 100, t - 4, {}, [](Bill &b) {
        b.status = Bill::kStatusDeleted;
        withExtra(b, [](BillExtra &e) { e.transfee = 5; });
    });
    add(6, Bill::kTypeTransfer, 7, localSeconds(2024, 6, 1)); // the next month

    const QString u = QStringLiteral("u1");
    // True asks for amounts above 0 and false for amounts below 0, so the 0 of bill 3 is in
    // neither list. Bill 5 would match with its 5 but is deleted.
    EXPECT_EQ(ids(loadFeeOrCoupon(dbp(), u, may(), true)), (QList<qint64> { 1 }));
    EXPECT_EQ(ids(loadFeeOrCoupon(dbp(), u, may(), false)), (QList<qint64> { 2 }));
    // Bill 5 has the same type and month as bill 4 and is left out only because it is deleted.
    EXPECT_EQ(ids(loadByType(dbp(), u, may(), Bill::kTypeBaoxiao)), (QList<qint64> { 4 }));
    EXPECT_EQ(ids(loadByType(dbp(), u, may(), Bill::kTypeTransfer)), (QList<qint64> { 1 }));
}

TEST_F(BillSheetLoadersTest, FlaggedBillsByModeAndCategory)
{
    const qint64 t = localSeconds(2024, 5, 12);
    // Both lambdas capture `bits` by value, because the inner ones run after the call to flagged()
    // has returned.
    const auto flagged = [](qint64 bits) {
        return [bits](Bill &b) { withExtra(b, [bits](BillExtra &e) { e.flag = bits; }); };
    };
    add(1, Bill::kTypeSpend, 10, t, 1, flagged(BillExtra::kFlagNotCount));
    add(2, Bill::kTypeSpend, 20, t - 1, 11, flagged(BillExtra::kFlagNotBudget));
    // The value 3 has both flags set, so this bill belongs in both lists. A loader that compared
    // the whole value with one flag, instead of testing its bit, would miss it.
    add(3, Bill::kTypeSpend, 30, t - 2, 2, flagged(3));
    add(4, Bill::kTypeSpend, 40, t - 3, 1);

    const QString u = QStringLiteral("u1");
    EXPECT_EQ(ids(loadFlagged(dbp(), u, may(), FlagMode::NotCount)), (QList<qint64> { 1, 3 }));
    EXPECT_EQ(ids(loadFlagged(dbp(), u, may(), FlagMode::NotBudget)), (QList<qint64> { 2, 3 }));
    // A category filter: the category and its sub-categories.
    const CategoryFilter food = CategoryFilter::newSingle(category(1, 0, "Food"));
    // Bill 2 is in sub-category 11 of Food and stays; bill 3 is in category 2 and goes.
    EXPECT_EQ(ids(loadFlagged(dbp(), u, may(), FlagMode::NotBudget, &food)), (QList<qint64> { 2 }));
    // A category filter without its single category queries id -1: nothing.
    const CategoryFilter none;
    // An empty filter is not the same as no filter: without the last argument, the same call above
    // lists bills 1 and 3.
    EXPECT_TRUE(loadFlagged(dbp(), u, may(), FlagMode::NotCount, &none).isEmpty());
}

TEST_F(BillSheetLoadersTest, FlagModeAndTitleFollowTheTotals)
{
    // NaN is unequal to everything, 0 included, so a test for "not 0" takes it as an amount.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The tab decides only when both totals are non-zero: 0 gives NotCount and 1 gives NotBudget.
    // With one non-zero total, that one sets the mode whatever the tab, so { 5, 0 } on tab 0 gives
    // NotBudget. With none, the mode is NotCount. The title kind is 1 when only notCount has an
    // amount, 2 when only notBudget has, and 0 otherwise.
    struct Case
    {
        double notBudget, notCount;
        int tab;
        FlagMode mode;
        bool hasSwitch;
        int titleKind;
    } cases[] = {
        { 5, 7, 0, FlagMode::NotCount, true, 0 }, { 5, 7, 1, FlagMode::NotBudget, true, 0 },
        { 5, 0, 0, FlagMode::NotBudget, false, 2 }, { 0, 7, 1, FlagMode::NotCount, false, 1 },
        { 0, 0, 1, FlagMode::NotCount, false, 0 },
        { nan, 0, 0, FlagMode::NotBudget, false, 2 }, // not a number counts as non-zero
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.notBudget << " " << c.notCount << " " << c.tab);
        EXPECT_EQ(initialFlagMode(c.notBudget, c.notCount, c.tab), c.mode);
        EXPECT_EQ(flagSheetHasSwitch(c.notBudget, c.notCount), c.hasSwitch);
        EXPECT_EQ(flagSheetTitleKind(c.notBudget, c.notCount), c.titleKind);
    }
}

TEST_F(BillSheetLoadersTest, ASheetOpenedByNameTakesTheCurrentBookOrTheUsersStoredOne)
{
    // Owned by u2 with u1 as a member, so both may open it and u3 may not.
    Book shared(8, QStringLiteral("u2"), QStringLiteral("Trip"));
    shared.memberId = QStringLiteral("u1");
    BookDao(dbp()).insertOrReplace(shared);
    // The current book as it is held (never read again), here the local default book.
    const Book current(-1, QStringLiteral("u1"), QStringLiteral("Mine"));
    // The id matches the current book, which is returned as it is held; its name, "Mine", tells it
    // from a book read from the database. value_or turns a missing book into a failed comparison
    // instead of a read through an empty optional.
    EXPECT_EQ(sheetBook(-1, QStringLiteral("u1"), current, dbp()).value_or(Book()).name,
        QStringLiteral("Mine"));
    EXPECT_EQ(sheetBook(8, QStringLiteral("u1"), current, dbp()).value_or(Book()).name,
        QStringLiteral("Trip"));
    EXPECT_EQ(sheetBook(8, QStringLiteral("u2"), current, dbp()).value_or(Book()).name,
        QStringLiteral("Trip"));
    // Book 8 exists but u3 is neither owner nor member; book 9 does not exist. Both give no book,
    // and neither falls back to the current one.
    EXPECT_FALSE(sheetBook(8, QStringLiteral("u3"), current, dbp()).has_value());
    EXPECT_FALSE(sheetBook(9, QStringLiteral("u1"), current, dbp()).has_value());
}

TEST_F(BillSheetLoadersTest, DaySheetKeepsTheDayTheCurrencyAndDropsDeletedBills)
{
    // The first and last second of 12 May belong to the day; bills 3 and 4 lie one second beyond
    // either end.
    add(1, Bill::kTypeSpend, 10, localSeconds(2024, 5, 12, 0, 0, 0));
    add(2, Bill::kTypeSpend, 20, localSeconds(2024, 5, 12, 23, 59, 59), {},
        [](Bill &b) { inCurrency(b, "USD", 3, 20); });
    add(3, Bill::kTypeSpend, 30, localSeconds(2024, 5, 13, 0, 0, 0));
    add(4, Bill::kTypeSpend, 40, localSeconds(2024, 5, 11, 23, 59, 59));
    add(5, Bill::kTypeSpend, 50, localSeconds(2024, 5, 12, 12), {},
        [](Bill &b) { b.status = Bill::kStatusDeleted; });

    SheetFilters day = may();
    // Any time of the day selects the whole day: 15:00 still finds the bill at 00:00:00.
    day.date = DateFilter().setSingleDayFilter(localSeconds(2024, 5, 12, 15));
    const QString u = QStringLiteral("u1");
    EXPECT_EQ(ids(loadDay(dbp(), u, day)), (QList<qint64> { 2, 1 }));
    day.currency = CurrencyFilter(QStringLiteral("USD"));
    EXPECT_EQ(ids(loadDay(dbp(), u, day)), (QList<qint64> { 2 }));
    // Bill 1 has no currency data and counts as CNY, while the USD bill is left out.
    day.currency = CurrencyFilter(QStringLiteral("CNY"));
    EXPECT_EQ(ids(loadDay(dbp(), u, day)), (QList<qint64> { 1 }));
}

TEST_F(BillSheetLoadersTest, CategorySheetWithAndWithoutSubCategories)
{
    add(1, Bill::kTypeSpend, 10, localSeconds(2024, 5, 3), 1);
    add(2, Bill::kTypeSpend, 20, localSeconds(2024, 5, 9), 11);
    add(3, Bill::kTypeSpend, 30, localSeconds(2024, 5, 6), 12,
        [](Bill &b) { inCurrency(b, "USD", 4, 30); });
    // One second before May, so it is dropped although its category matches.
    add(4, Bill::kTypeSpend, 40, localSeconds(2024, 4, 30, 23, 59, 59), 1);
    const QString u = QStringLiteral("u1");
    const Category food = category(1, 0, "Food");
    // Hides the fixture's may() in this test, as loadCategory takes a date filter rather than a
    // whole set of filters.
    const DateFilter may = DateFilter::create(2024, 5);
    EXPECT_EQ(ids(loadCategory(dbp(), u, food, may, std::nullopt, false, std::nullopt)),
        (QList<qint64> { 1 }));
    // With sub-categories, 11 and 12 join in. The order follows the dates 9, 6 and 3 May, not the
    // ids.
    EXPECT_EQ(ids(loadCategory(dbp(), u, food, may, std::nullopt, true, std::nullopt)),
        (QList<qint64> { 2, 3, 1 }));
    EXPECT_EQ(ids(loadCategory(
                  dbp(), u, food, may, std::nullopt, true, CurrencyFilter(QStringLiteral("USD")))),
        (QList<qint64> { 3 }));
    Category noId = food;
    // A category without an id must match nothing, rather than drop the condition and list every
    // bill.
    noId.id.reset();
    EXPECT_TRUE(loadCategory(dbp(), u, noId, may, std::nullopt, true, std::nullopt).isEmpty());
}

TEST_F(BillSheetLoadersTest, MemberKindsSplitExpenseIncomeAndTheRest)
{
    const qint64 t = localSeconds(2024, 5, 12);
    const int types[] = { Bill::kTypeSpend, Bill::kTypeIncome, Bill::kTypeBaoxiao,
        Bill::kTypeInterestSpend, Bill::kTypeTransfer };
    // Each bill is a second older than the one before, so the expected lists run in the order of
    // `types`.
    for (int i = 0; i < 5; ++i)
        add(i + 1, types[i], 10, t - i);
    add(6, Bill::kTypeSpend, 10, t - 6, {}, [](Bill &b) { b.userid = QStringLiteral("u2"); });

    const QString u = QStringLiteral("u1");
    EXPECT_EQ(ids(loadMember(dbp(), u, u, may(), 0)), (QList<qint64> { 1 }));
    EXPECT_EQ(ids(loadMember(dbp(), u, u, may(), 1)), (QList<qint64> { 2 }));
    // -1 takes what the other two kinds leave. Reimbursable and interest expenses land here and
    // not under kind 0, which lists plain expenses only.
    EXPECT_EQ(ids(loadMember(dbp(), u, u, may(), -1)), (QList<qint64> { 3, 4, 5 }));
    // The second argument is the user who looks, the third the member whose bills are shown; here
    // they differ.
    EXPECT_EQ(ids(loadMember(dbp(), u, QStringLiteral("u2"), may(), 0)), (QList<qint64> { 6 }));
}

TEST_F(BillSheetLoadersTest, AccountSheetIncludesBothEndsOfThePeriod)
{
    // Puts account 9 into one of the three fields that can name an account: 0 the bill's own, 1
    // the source, anything else the target.
    const auto on = [](qint64 field) {
        return [field](Bill &b) {
            if (field == 0)
                b.assetid = 9;
            else if (field == 1)
                b.fromid = 9;
            else
                b.targetid = 9;
        };
    };
    add(1, Bill::kTypeSpend, 10, localSeconds(2024, 5, 1), {}, on(0));
    add(2, Bill::kTypeTransfer, 20, localSeconds(2024, 5, 31, 23, 59, 59), {}, on(1));
    add(3, Bill::kTypeTransfer, 30, localSeconds(2024, 5, 15), {}, on(2));
    add(4, Bill::kTypeSpend, 40, localSeconds(2024, 6, 1), {}, on(0));
    add(5, Bill::kTypeSpend, 50, localSeconds(2024, 5, 15)); // another account
    // A match in any of the three fields is enough. Bill 2 falls in the last second of May and is
    // kept, while bill 4 on 1 June is not.
    EXPECT_EQ(ids(loadAsset(dbp(), QStringLiteral("u1"), 9, DateFilter::create(2024, 5))),
        (QList<qint64> { 2, 3, 1 }));
}

TEST_F(BillSheetLoadersTest, AnEmptyTagSetListsNoBills)
{
    add(1, Bill::kTypeSpend, 10, localSeconds(2024, 5, 3), {}, [](Bill &b) {
        withExtra(b, [](BillExtra &e) { e.tagIDs = QStringList { QStringLiteral("t1") }; });
    });
    add(2, Bill::kTypeSpend, 10, localSeconds(2024, 5, 4));
    const DateFilter may = DateFilter::create(2024, 5);
    const QString u = QStringLiteral("u1");
    // An empty set of tags must list nothing; leaving out the condition would return both bills.
    EXPECT_TRUE(loadTags(dbp(), u, {}, may).isEmpty());
    EXPECT_EQ(ids(loadTags(dbp(), u, { QStringLiteral("t1") }, may)), (QList<qint64> { 1 }));
}

TEST_F(BillSheetLoadersTest, ShownListRules)
{
    // Full dates when the period's ends fall in different years.
    DateFilter range;
    // Qt takes an invalid QTime with a valid date as midnight, so both ends are real times in 2023
    // and 2024.
    range.setTimeRangeFilter(
        QDateTime(QDate(2023, 12, 20), QTime()), QDateTime(QDate(2024, 1, 5), QTime()));
    EXPECT_TRUE(fullDate(range));
    // A filter with nothing set also asks for full dates, while a single month or year does not.
    EXPECT_TRUE(fullDate(DateFilter()));
    EXPECT_FALSE(fullDate(DateFilter::create(2024, 5)));
    EXPECT_FALSE(fullDate(DateFilter::create(2024)));

    Bill a, b, c;
    a.id = 1, a.userid = QStringLiteral("u1");
    b.id = 2, b.userid = QStringLiteral("u2");
    c.id = 3, c.userid = QStringLiteral("u1");
    EXPECT_EQ(
        ids(applyMemberFilter({ a, b, c }, { QStringLiteral("u1") })), (QList<qint64> { 1, 3 }));
    // Here an empty set means every member, the opposite of the empty tag set in loadTags.
    EXPECT_EQ(ids(applyMemberFilter({ a, b, c }, {})), (QList<qint64> { 1, 2, 3 }));

    QList<Bill> shown { a, b, c };
    // An id that is not in the list returns false and leaves the list as it was.
    EXPECT_FALSE(removeBill(shown, 9));
    EXPECT_TRUE(removeBill(shown, 2));
    EXPECT_EQ(ids(shown), (QList<qint64> { 1, 3 }));

    // The count's brackets come from the catalogue: ASCII in English, full width in Chinese.
    const TextsLanguageScope english(TextsLanguageScope::english());
    // The limits are the first counts that are shown: kCountFrom lets 5 through but not 4, and
    // kCategoryCountFrom lets 6 through but not 5.
    EXPECT_EQ(countedTitle(QStringLiteral("Bills"), 4, kCountFrom), QStringLiteral("Bills"));
    EXPECT_EQ(countedTitle(QStringLiteral("Bills"), 5, kCountFrom), QStringLiteral("Bills (5)"));
    EXPECT_EQ(
        countedTitle(QStringLiteral("Bills"), 5, kCategoryCountFrom), QStringLiteral("Bills"));
    EXPECT_EQ(
        countedTitle(QStringLiteral("Bills"), 6, kCategoryCountFrom), QStringLiteral("Bills (6)"));
}

TEST_F(BillSheetLoadersTest, SortingTwiceReturnsToTimeOrder)
{
    QList<Bill> bills;
    const double money[] = { 5, 20, 20, 1 };
    for (int i = 0; i < 4; ++i) {
        Bill b;
        b.id = i + 1;
        b.money = money[i];
        b.time = 1000 - i * 10; // newest first
        bills.append(b);
    }
    sortBills(bills, true);
    EXPECT_EQ(ids(bills), (QList<qint64> { 2, 3, 1, 4 })); // equal amounts: the later first
    // The list is sorted in place and nothing remembers the first order, so this has to sort by
    // time, newest first, starting from the order by amount.
    sortBills(bills, false);
    EXPECT_EQ(ids(bills), (QList<qint64> { 1, 2, 3, 4 }));
}

TEST_F(BillSheetLoadersTest, SubCategoryRowsStartWithTheDirectAmountOnlyWhenThereIsOne)
{
    const auto entry = [](qint64 id, double spend) {
        CategoryStat s(category(id, 0, "x"));
        s.statSet.pureSpend = spend;
        s.statSet.spendCount = 1;
        return s;
    };
    CategoryStat food = entry(1, 100);
    food.subList = QList<CategoryStat> { entry(11, 30), entry(12, 45) };
    // The amount booked on the category itself: 30 + 45 in the sub-categories plus 25 make its
    // total of 100.
    food.selfValue = 25;
    QList<qint64> order;
    for (const CategoryStat &row : subCategoryRows(food))
        order.append(*row.cateName->id);
    // The rows come as 45, 30 and 25. The category's own row keeps id 1 but must show its direct
    // 25, not the total of 100, which the next check covers.
    EXPECT_EQ(order, (QList<qint64> { 12, 11, 1 }));
    EXPECT_DOUBLE_EQ(subCategoryAmount(subCategoryRows(food).last()), 25);

    // With nothing booked directly on the category, its own row goes away instead of showing 0.
    food.selfValue = 0;
    order.clear();
    for (const CategoryStat &row : subCategoryRows(food))
        order.append(*row.cateName->id);
    EXPECT_EQ(order, (QList<qint64> { 12, 11 }));
}

TEST_F(BillSheetLoadersTest, AccountFlowsCountTheInitialAmount)
{
    Asset account(QStringLiteral("u1"));
    account.assetId = 9;
    AssetExtra extra;
    // A negative initial amount counts as 200 flowing out. The last argument decides whether it
    // counts at all; with false the outflow stays 0.
    extra.initmoney = -200;
    account.extra = extra;
    AccountFlows none = accountFlows({}, account, true);
    EXPECT_DOUBLE_EQ(none.inflow, 0);
    EXPECT_DOUBLE_EQ(none.outflow, 200);
    EXPECT_DOUBLE_EQ(accountFlows({}, account, false).outflow, 0);

    Bill spend;
    spend.id = 1, spend.type = Bill::kTypeSpend, spend.money = 30, spend.assetid = 9,
    spend.time = 100;
    Bill income;
    income.id = 2, income.type = Bill::kTypeIncome, income.money = 50, income.assetid = 9,
    income.time = 90;
    account.extra->initmoney = 10;
    // The initial 10 is now positive and joins the income: 10 + 50 = 60 in, 30 out.
    const AccountFlows flows = accountFlows({ spend, income }, account, true);
    EXPECT_DOUBLE_EQ(flows.inflow, 60);
    EXPECT_DOUBLE_EQ(flows.outflow, 30);

    // The one-pass totals are those of a grouped list of the same bills.
    QList<Bill> mixed;
    const int types[] = { Bill::kTypeSpend, Bill::kTypeIncome, Bill::kTypeTransfer,
        Bill::kTypeCreditRepay, Bill::kTypeBaoxiao, Bill::kTypeRefund, Bill::kTypeDebtLend };
    // Seven types over 14 bills: i and i + 7 have the same type but differ in being odd or even,
    // so each type occurs once with account 9 as its own account and once with it as the source.
    for (int i = 0; i < 14; ++i) {
        Bill b;
        b.id = i + 10;
        b.type = types[i % 7];
        b.money = 10 + i;
        b.time = 1000 - i;
        if (i % 2)
            b.assetid = 9;
        else
            b.fromid = 9, b.targetid = 4;
        mixed.append(b);
    }
    RangeBillListSingleGroup list(account);
    list.refresh(mixed);
    const StatSet onePass = AbsRangeBillList::totalFigures(mixed, account);
    // Comparing the bytes covers every field of StatSet, so a field added later is checked without
    // a change here. This works only while StatSet holds plain values; a member pointing to its
    // data would be compared by address.
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(&onePass), sizeof(StatSet)),
        QByteArray(reinterpret_cast<const char *>(&list.totalStat()), sizeof(StatSet)));
}

} // namespace
