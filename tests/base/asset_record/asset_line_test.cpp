/*
 * Checks the month-by-month balance line of one account, worked out from its creation date,
 * initial money, bills and stored month-end snapshots. A test writes bills and snapshots to the
 * database, asks AssetLineCalculator for a window of months and compares the rows as short texts.
 * The last test builds the same line a second way, taking the month flows from a grouped bill list
 * and passing them to convertSnapshots. The clock is fixed because stored snapshots are read up to
 * now, and tests that load several ledgers empty both tables before each one.
 */
#include "base/asset/asset_detail_group.h"
#include "base/asset_record/asset_line_calculator.h"
#include "base/database/asset_snapshot_dao.h"
#include "base/database/bill_dao.h"
#include "base/records/bill_list/bill_group_month.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/decimal.h"

#include "support/balance_fixture.h"
#include "support/currency_fixture.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"
#include "support/temp_settings.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

using namespace balance;

namespace {

constexpr qint64 kLineAccount = 7;

// Without initial money the extra part is left as ledgerAccount made it, which gives an account
// whose line comes from its bills alone.
Asset lineAccount(qint64 createtime, std::optional<double> initmoney)
{
    Asset a = ledgerAccount(kLineAccount, 0);
    a.createtime = createtime;
    if (initmoney) {
        a.extra = AssetExtra();
        a.extra->initmoney = initmoney;
    }
    return a;
}

// Takes the bill by value and returns the changed copy, so it can wrap the fixture's builders
// inside a table of cases.
Bill atTime(Bill b, qint64 time)
{
    b.time = time;
    b.createtime = time;
    b.updatetime = time;
    return b;
}

// A stored month-end balance of the account, at `time`.
AssetSnapshot storedSnap(const QString &dataid, qint64 time, double value)
{
    return AssetSnapshot(kLineAccount, dataid, false, time, kUser, value);
}

// "2023_5 5000 +0 stored base=700": the month key, value, diff, where it came from and the
// base-currency value when set.
QStringList describeLine(const QList<AssetSnapshot> &line)
{
    QStringList out;
    for (const AssetSnapshot &s : line) {
        const QDate day = QDateTime::fromSecsSinceEpoch(s.time).date();
        // QString::number prints six significant digits, so these texts suit small round figures
        // but hide small differences in long ones. A diff of zero prints as "+0", and a negative
        // one brings its own minus sign.
        QString text = AssetLineCalculator::getMapKey(day.year(), day.month()) + u' '
            + QString::number(s.value) + QStringLiteral(" %1").arg(s.diff >= 0 ? "+" : "")
            + QString::number(s.diff);
        if (!s.isCalculated)
            text += QStringLiteral(" stored");
        // A base value of 0 is still a set value and prints "base=0", as for a foreign account
        // without rates. Rows in the base currency leave it empty and print nothing.
        if (s.valueInBase)
            text += QStringLiteral(" base=") + QString::number(*s.valueInBase);
        out << text;
    }
    return out;
}

// At 7 for one USD, a balance of 100 gives base=700 and 100.5 gives base=703.5.
CurrencyPriceMap lineUsdPrices()
{
    CurrencyPriceMap prices;
    prices.insert(QStringLiteral("USD"), currency_fixture::currency(QStringLiteral("USD"), 7));
    prices.insert(QStringLiteral("CNY"), currency_fixture::currency(QStringLiteral("CNY"), 1));
    return prices;
}

// The month flows as a month-grouped list of every bill of the account gives them.
AssetMonthFlows flowsOfGroupedList(BillDao &bills, const Asset &account)
{
    RangeBillListMonth list(account);
    list.refresh(bills.listByAsset(kUser, account.assetId));
    AssetMonthFlows flows;
    // The groups are walked from the back so that the oldest month comes first and supplies
    // firstBillTime.
    for (auto it = list.groups().rbegin(); it != list.groups().rend(); ++it) {
        const auto *group = static_cast<const BillGroupMonth *>(it->get());
        const QDate day = QDateTime::fromSecsSinceEpoch(group->time).date();
        // A month's flow is what came in less what went out, subtracted with Decimal to avoid
        // binary rounding in the cents.
        flows.netFlow.insert(AssetLineCalculator::getMapKey(day.year(), day.month()),
            Decimal::sub(asset_detail_group::inflow(group->statSet),
                asset_detail_group::outflow(group->statSet)));
        // Zero means not set yet, so only the first group visited fills it in.
        if (flows.firstBillTime == 0)
            flows.firstBillTime = group->time;
    }
    return flows;
}

class AssetLineTest : public DaoTest
{
protected:
    // Both ends of the window are included, and the base currency is CNY. Leaving out the prices
    // stands for having no rates at all.
    QList<AssetSnapshot> line(const Asset &account, int fromYear, int fromMonth, int toYear,
        int toMonth, const CurrencyPriceMap &prices = {})
    {
        return AssetLineCalculator(dbp()).getSnapListOfAsset(kUser, QStringLiteral("CNY"), prices,
            account, DateFilter::create(fromYear, fromMonth), DateFilter::create(toYear, toMonth));
    }

    TempSettings settings;
    // The clock limits which snapshots are read, not how far the line runs: a window ending in
    // June 2024 still gets rows up to June.
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
};

} // namespace

TEST_F(AssetLineTest, MonthsOfTheLine)
{
    EXPECT_EQ(AssetLineCalculator::getMapKey(2024, 3), QStringLiteral("2024_3"));
    EXPECT_EQ(AssetLineCalculator::getMapKey(2024, 12), QStringLiteral("2024_12"));
    struct Case
    {
        const char *name;
        Asset account;
        QList<Bill> bills;
        QList<AssetSnapshot> snaps;
        int window[4]; // from year, month, to year, month
        QStringList expected;
        // Empty by default, so that only the case about rates has to name them.
        CurrencyPriceMap prices = {};
    };
    Asset finishedDebt = lineAccount(localSeconds(2023, 1, 1), -500);
    finishedDebt.type = Asset::kTypeDebtLoan;
    finishedDebt.stype = Asset::kSubTypeDebt;
    finishedDebt.status = Asset::kStatusFinished;
    finishedDebt.extra->ftime = localSeconds(2023, 4, 10);
    // Copied from the finished debt so that the finish time is the only difference: with it the
    // line stops at April 2023, without it the line runs to the end of the window.
    Asset debtWithoutFinish = finishedDebt;
    debtWithoutFinish.extra->ftime.reset();
    Asset usd = lineAccount(localSeconds(2023, 1, 20), 100);
    usd.currency = QStringLiteral("USD");

    // In the stored-month case May shows 5000 with a diff of -30: the diff stays the month's bill
    // flow and not the jump from 150. June then goes on from the stored value, 5000 - 20 = 4980.
    // Where a bill is older than the account, the line starts with that bill at -100, and the
    // initial 1000 joins in the month of creation, giving 900.
    const QList<Case> cases {
        { "created with initial money, no bills", lineAccount(localSeconds(2023, 3, 10), 1000), {},
            {}, { 2023, 1, 2023, 6 },
            { "2023_3 1000 +1000", "2023_4 1000 +0", "2023_5 1000 +0", "2023_6 1000 +0" } },
        { "a stored month overrides and the next months carry on from it",
            lineAccount(localSeconds(2023, 1, 5), 100),
            { atTime(onAccount(1, Bill::kTypeIncome, 50, kLineAccount), localSeconds(2023, 3, 3)),
                atTime(onAccount(2, Bill::kTypeSpend, 20, kLineAccount), localSeconds(2023, 6, 3)),
                atTime(
                    onAccount(3, Bill::kTypeSpend, 30, kLineAccount), localSeconds(2023, 5, 3)) },
            { storedSnap("720230531", localSeconds(2023, 5, 31), 5000) }, { 2023, 2, 2023, 6 },
            { "2023_2 100 +0", "2023_3 150 +50", "2023_4 150 +0", "2023_5 5000 -30 stored",
                "2023_6 4980 -20" } },
        { "a finished debt stops at its finish month", finishedDebt, {}, {}, { 2023, 1, 2023, 12 },
            { "2023_1 -500 -500", "2023_2 -500 +0", "2023_3 -500 +0", "2023_4 -500 +0" } },
        { "a finished debt without a finish time runs to the window's end", debtWithoutFinish, {},
            {}, { 2023, 3, 2023, 5 }, { "2023_3 -500 +0", "2023_4 -500 +0", "2023_5 -500 +0" } },
        { "two stored snapshots of one month: the later loaded wins",
            lineAccount(localSeconds(2023, 1, 5), 100), {},
            { storedSnap("720230515", localSeconds(2023, 5, 15), 7000),
                storedSnap("720230531", localSeconds(2023, 5, 31), 5000) },
            { 2023, 5, 2023, 6 }, { "2023_5 5000 +0 stored", "2023_6 5000 +0" } },
        { "bills older than the creation start the line",
            lineAccount(localSeconds(2023, 3, 1), 1000),
            { atTime(
                onAccount(1, Bill::kTypeSpend, 100, kLineAccount), localSeconds(2023, 1, 20)) },
            {}, { 2022, 12, 2023, 3 },
            { "2023_1 -100 -100", "2023_2 -100 +0", "2023_3 900 +1000" } },
        { "a window before the line", lineAccount(localSeconds(2023, 3, 10), 1000), {}, {},
            { 2022, 1, 2022, 12 }, {} },
        { "a reversed window", lineAccount(localSeconds(2023, 3, 10), 1000), {}, {},
            { 2023, 6, 2023, 3 }, {} },
        { "a bill at 00:00:00 on the 1st belongs to its month",
            lineAccount(localSeconds(2023, 1, 1), std::nullopt),
            { atTime(onAccount(1, Bill::kTypeIncome, 10, kLineAccount), localSeconds(2023, 2, 1)),
                atTime(onAccount(2, Bill::kTypeSpend, 5, kLineAccount),
                    localSeconds(2023, 1, 31, 23, 59, 59)) },
            {}, { 2023, 1, 2023, 2 }, { "2023_1 -5 -5", "2023_2 5 +10" } },
        { "a foreign account with rates", usd,
            { atTime(transfer(1, 0.5, 3, kLineAccount), localSeconds(2023, 2, 2)) }, {},
            { 2023, 1, 2023, 2 }, { "2023_1 100 +100 base=700", "2023_2 100.5 +0.5 base=703.5" },
            lineUsdPrices() },
        { "a foreign account without rates", usd, {}, {}, { 2023, 1, 2023, 2 },
            { "2023_1 100 +100 base=0", "2023_2 100 +0 base=0" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases reuse bill ids and the same account, so rows left by the previous case would
        // leak into the next line.
        db().exec("DELETE FROM user_bill");
        db().exec("DELETE FROM asset_snapshot");
        BillDao(dbp()).saveAll(c.bills);
        for (const AssetSnapshot &s : c.snaps)
            AssetSnapshotDao(dbp()).insertOrReplace(s);
        const QList<AssetSnapshot> got
            = line(c.account, c.window[0], c.window[1], c.window[2], c.window[3], c.prices);
        EXPECT_EQ(describeLine(got), c.expected);
        for (const AssetSnapshot &s : got) {
            ASSERT_TRUE(s.asset.has_value());
            EXPECT_EQ(s.asset->assetId, kLineAccount);
            // Only derived rows get the standard month-end time and the id made from it. A stored
            // row keeps its own, so it is left out of this check.
            if (s.isCalculated) {
                const QDate day = QDateTime::fromSecsSinceEpoch(s.time).date();
                EXPECT_EQ(s.time,
                    AssetSnapshot::getDataTimeInSec(DateFilter::create(day.year(), day.month())));
                EXPECT_EQ(s.dataid, AssetSnapshot::newDataId(c.account, s.time));
            }
        }
    }
}

// Stored snapshots are read up to now only.
TEST_F(AssetLineTest, SnapshotsAfterNowAreNotRead)
{
    // The snapshot is dated 31 March and the clock stands at 15 March, so the row stays derived at
    // 10 even though the snapshot's month is the one asked for.
    AssetSnapshotDao(dbp()).insertOrReplace(
        storedSnap("720240331", localSeconds(2024, 3, 31), 999));
    EXPECT_EQ(describeLine(line(lineAccount(localSeconds(2024, 1, 1), 10), 2024, 3, 2024, 3)),
        QStringList { "2024_3 10 +0" });
}

// Over a generated ledger of every kind of bill (the account as assetid, fromid and targetid,
// fees, coupons, other currencies, deleted bills, other accounts and users), the line equals the
// one the month-grouped list of every bill of the account gives.
TEST_F(AssetLineTest, EqualsTheLineOfTheMonthGroupedList)
{
    const int types[] = { Bill::kTypeSpend, Bill::kTypeIncome, Bill::kTypeTransfer,
        Bill::kTypeCreditRepay, Bill::kTypeDebtReceive, Bill::kTypeBaoxiao, Bill::kTypeDebtBorrow,
        Bill::kTypeDebtLend, Bill::kTypeDebtRepay, Bill::kTypeInterestSpend,
        Bill::kTypeInterestIncome, Bill::kTypeRefund, Bill::kTypeBaoxiaoRecord };
    // A fixed seed gives the same ledger on every run, so a failure can be repeated from the seed
    // named in the trace. The order of the random draws below is part of that: adding or moving
    // one changes the whole ledger.
    for (quint32 seed : { 1u, 2u, 3u }) {
        SCOPED_TRACE(seed);
        db().exec("DELETE FROM user_bill");
        db().exec("DELETE FROM asset_snapshot");
        QRandomGenerator random(seed);
        const qint64 from = localSeconds(2021, 1, 1);
        // The last bill falls before the fixed clock's date, so the whole ledger lies in the past.
        const qint64 to = localSeconds(2024, 3, 1);
        QList<Bill> bills;
        for (qint64 id = 1; id <= 600; ++id) {
            const int type = types[random.bounded(int(std::size(types)))];
            // Whole cents from 0.01 to 999.99, as the upper bound is excluded.
            Bill b = bill(id, type, double(random.bounded(1, 100000)) / 100);
            // Gives 10, 20 or 30, never the tested account 7.
            const auto other = [&] { return qint64(random.bounded(1, 4)) * 10; };
            const bool mine = random.bounded(10) < 8;
            const qint64 one = mine ? kLineAccount : other();
            // When the bill is not mine, this is the tested account while "one" is another, so the
            // account can still appear as source or target. When it is mine, the two may be the
            // same account.
            const qint64 two = mine && random.bounded(2) ? other() : kLineAccount;
            // One bill in three has no account of its own (-1), and the tested account can then be
            // reached only through fromid or targetid.
            b.assetid = random.bounded(3) ? one : -1;
            b.fromid = random.bounded(2) ? one : two;
            b.targetid = random.bounded(2) ? two : one;
            // Fees run from -5.00 to 4.99, so negative ones are covered as well.
            if (random.bounded(4) == 0)
                extraOf(b).extra->transfee = double(random.bounded(-500, 500)) / 100;
            if (random.bounded(12) == 0)
                b = withCurr(
                    b, curr(QStringLiteral("USD"), b.money, QStringLiteral("CNY"), b.money * 7));
            if (random.bounded(15) == 0)
                b.status = Bill::kStatusDeleted;
            if (random.bounded(30) == 0)
                b.userid = QStringLiteral("u2");
            // Month starts and ends are frequent, so the month borders are tried.
            qint64 time = from + qint64(random.bounded(quint64(to - from)));
            const QDate day = QDateTime::fromSecsSinceEpoch(time).date();
            // Moves the bill to the first second of its month, or below to the last one, where an
            // error of a single second would put it into the wrong month.
            if (random.bounded(8) == 0)
                time = localSeconds(day.year(), day.month(), 1);
            else if (random.bounded(8) == 0)
                time = localSeconds(day.year(), day.month(), day.daysInMonth(), 23, 59, 59);
            bills << atTime(b, time);
        }
        BillDao bills_(dbp());
        bills_.saveAll(bills);
        // One stored month in the middle makes both ways pass through an override and carry on
        // from it.
        AssetSnapshotDao(dbp()).insertOrReplace(
            storedSnap("720220630", localSeconds(2022, 6, 30), 12345.67));

        // Created in June 2021 while the bills begin in January, so the line has to start before
        // the account's creation.
        const Asset account = lineAccount(localSeconds(2021, 6, 15), 321.5);
        const AssetLineCalculator presenter(dbp());
        const QList<AssetSnapshot> got = presenter.getSnapListOfAsset(kUser, QStringLiteral("CNY"),
            {}, account, DateFilter::create(2020, 1), DateFilter::create(2024, 6));
        // The last step is the same convertSnapshots for both lines, so what is compared here is
        // the month flows and the time of the first bill; the conversion itself is covered by the
        // table of cases above.
        const QList<AssetSnapshot> expected
            = AssetLineCalculator::convertSnapshots(QStringLiteral("CNY"), {}, account,
                AssetSnapshotDao(dbp()).loadByAsset(kUser, account, Clock::nowSeconds()),
                flowsOfGroupedList(bills_, account), DateFilter::create(2020, 1),
                DateFilter::create(2024, 6));
        // Three full years and six months, 36 + 6. The window opens in 2020, but the months before
        // the first bill give no rows.
        ASSERT_EQ(got.size(), 42); // January 2021 to June 2024
        EXPECT_EQ(describeLine(got), describeLine(expected));
        // The texts above round to six digits, so a balance such as 12345.67 could differ in its
        // last cent unnoticed; here the doubles themselves have to match.
        for (qsizetype i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i].value, expected[i].value) << i; // exact, not as printed
    }
}
