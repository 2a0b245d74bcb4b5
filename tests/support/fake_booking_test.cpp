// The service's stand-in books what it makes by itself on the days it falls due: installment
// periods and repeat task runs, seen through the application's own API calls while the days
// pass on the application clock.
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_installment_service.h"
#include "support/fake_repeat_task_service.h"
#include "support/fake_sync_service.h"
#include "support/reference_script.h"

#include "base/network/api/installment_api.h"
#include "base/network/api/repeat_task_api.h"
#include "base/records/filter/sort_filter.h"
#include "base/utils/decimal.h"

#include <QDateTime>

#include <gtest/gtest.h>

namespace {

const QString kUser = QStringLiteral("u100");

// Seconds since the epoch for a local date and time. FakeBooking::today() takes the local date as
// well, so the expected days fit whatever time zone the tests run in.
qint64 at(int year, int month, int day, int hour = 0, int minute = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute)).toSecsSinceEpoch();
}

// One fake service carries the synchronisation, installment and repeat task areas, and both plans
// and tasks book into the same `sync`. Tests move the clock, let the due bills be made and then
// compare what `sync` holds. GoogleTest builds a new fixture for each test, so no bill or clock
// setting carries over.
class FakeBookingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        api.signIn(kUser);
        // The values follow the order of FakeBooking's fields: area, category, account name,
        // currency, price. Without the last two no bill gets a conversion; tests about currencies
        // call bookWith() again with their own lookups.
        const FakeBooking booking { &sync, {},
            [](const QString &, qint64 id) -> std::optional<QString> {
                if (id == 7)
                    return QStringLiteral("Card");
                if (id == 12)
                    return QStringLiteral("Dollars");
                // Any other id is an account the user does not have. The prepayment test relies on
                // this for 99, and the repeat task test for the nameless target 8.
                return std::nullopt;
            },
            {}, {} };
        plans.bookWith(booking);
        tasks.bookWith(booking);
    }

    // The bills the service holds, by time.
    QList<Bill> heldBills() const
    {
        QList<Bill> list;
        for (const auto &[id, json] : sync.liveBills())
            list.append(*Bill::fromJson(json));
        // Sorted because the tests compare by position. The order of bills with equal times is not
        // fixed, so a test that indexes this list needs bills with different times.
        std::sort(
            list.begin(), list.end(), [](const Bill &a, const Bill &b) { return a.time < b.time; });
        return list;
    }
    // Takes seconds, as at() gives them, while the clock counts milliseconds. It moves the clock
    // and nothing else; the tests call bookDue() or an API afterwards to get the bills.
    void dayPasses(qint64 toSeconds) { clock.setWall(toSeconds * 1000); }

    // Declared first, so the clock is set before the service and its areas are built and is still
    // there while they are destroyed. It starts at noon, two hours after the plans below begin.
    FakeClock clock { at(2024, 1, 31, 12) * 1000 };
    FakeApi api;
    // The areas are built on `api.service`, so they have to be declared after `api`.
    FakeSyncService sync { api.service };
    FakeInstallmentService plans { api.service };
    FakeRepeatTaskService tasks { api.service };
};

TEST_F(FakeBookingTest, BooksEachInstallmentPeriodOnItsDayUntilThePlanIsDone)
{
    Installment plan = Installment::newInstance();
    plan.assetid = 7;
    // The principal gives 100 a period. The charges of 31 do not divide by three: the first period
    // takes 10.34 and the other two 10.33 each, which adds up to 31 again.
    plan.totalMoney = 300;
    plan.totalFee = 31;
    plan.totalCount = 3;
    plan.startInSec = at(2024, 1, 31, 10);
    plan.count = 0;
    const ApiResult<InstallmentSubmitBean> saved
        = FakeApi::await(InstallmentAPI::submit(kUser, plan.toJson()));
    ASSERT_TRUE(saved.isSuccess()) << saved.em.toStdString();
    ASSERT_TRUE(saved.data->bills && saved.data->install);
    // The plan began at 10:00 and the clock shows noon, so the submission itself books the first
    // period. That leaves 300 - 100 = 200 of the principal and 31 - 10.34 = 20.66 of the charges.
    ASSERT_EQ(saved.data->bills->size(), 1);
    EXPECT_EQ(saved.data->install->count, 1);
    EXPECT_DOUBLE_EQ(saved.data->install->money, 200);
    EXPECT_DOUBLE_EQ(saved.data->install->fee, 20.66);

    // 29 February is the second period's day (a 31st start in a leap year), midnight its time.
    dayPasses(at(2024, 2, 28, 23, 59));
    EXPECT_TRUE(plans.bookDue(kUser).isEmpty());
    dayPasses(at(2024, 2, 29, 0, 1));
    // bookDue() gives the bills made by this call, not those held so far, so the repeated call
    // below has to come back empty.
    EXPECT_EQ(plans.bookDue(kUser).size(), 1);
    EXPECT_TRUE(plans.bookDue(kUser).isEmpty()) << "a period is booked once";
    // Not looked at for a month and more: the third and last period is booked, the plan done.
    dayPasses(at(2024, 5, 2, 9));
    // By 2 May a monthly plan would have reached a fourth date at the end of April; the single
    // bill shows that the count of three ends it.
    EXPECT_EQ(plans.bookDue(kUser).size(), 1);

    const QList<Bill> bills = heldBills();
    ASSERT_EQ(bills.size(), 3);
    // The first bill keeps the plan's start time, the later ones are at midnight. March is back on
    // the 31st after 29 February, so the day follows from the start date and not from the period
    // before.
    const QList<qint64> times { at(2024, 1, 31, 10), at(2024, 2, 29), at(2024, 3, 31) };
    const QList<double> amounts { 110.34, 110.33, 110.33 };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bills[i].time, times[i]) << i;
        EXPECT_DOUBLE_EQ(bills[i].money, amounts[i]) << i;
        EXPECT_EQ(bills[i].type, Bill::kTypeSpend) << i;
        EXPECT_EQ(bills[i].assetid, 7) << i;
        EXPECT_EQ(bills[i].userid, kUser) << i;
        // The bills of a plan are tied together by its pack id.
        EXPECT_EQ(bills[i].packId, *saved.data->install->packId) << i;
    }
    const ApiResult<QList<Installment>> listed
        = FakeApi::await(InstallmentAPI::list(kUser, SortFilter()));
    ASSERT_TRUE(listed.data && listed.data->size() == 1);
    // A finished plan stays in the list with status -1 and nothing left to pay.
    EXPECT_EQ(listed.data->first().status, -1);
    EXPECT_EQ(listed.data->first().count, 3);
    EXPECT_DOUBLE_EQ(listed.data->first().money, 0);
    EXPECT_DOUBLE_EQ(listed.data->first().fee, 0);
}

// Each period of a plan on a card in another currency than the base is booked in the card's
// currency, principal and interest, with its value in the base at the day's price; the figures
// are money_paths_reference.py's (Python's decimal).
TEST_F(FakeBookingTest, BooksThePeriodsOfAPlanOnACardInAnotherCurrencyWithTheirBaseValue)
{
    const std::optional<QStringList> reference
        = runReferenceScript(QStringLiteral("tests/support/money_paths_reference.py"));
    ASSERT_TRUE(reference.has_value());
    QList<QStringList> periods;
    // The script's output may hold other lines too; only those of the periods count here. Of their
    // four fields the third is the amount in the card's currency and the fourth its value in the
    // base.
    for (const QString &line : *reference) {
        if (line.startsWith(u"period "))
            periods << line.split(u' ');
    }
    ASSERT_EQ(periods.size(), 3);
    // Replaces the lookups from SetUp(). Account 9 is in USD, and an empty code stands for the
    // base currency.
    plans.bookWith(FakeBooking { &sync, {}, {},
        [](const QString &, qint64 id) { return id == 9 ? QStringLiteral("USD") : QString(); },
        [](const QString &code) {
            return code == QLatin1String("USD") ? 7.2 : code == QLatin1String("CNY") ? 1.0 : 0.0;
        } });
    Installment plan = Installment::newInstance();
    plan.assetid = 9;
    // Neither 1000.01 nor 30.02 can be split into three equal amounts of whole cents, so the
    // periods also test where the odd cents go.
    plan.totalMoney = 1000.01;
    plan.totalFee = 30.02;
    plan.totalCount = 3;
    plan.startInSec = at(2024, 1, 31, 10);
    plan.count = 0;
    ASSERT_TRUE(FakeApi::await(InstallmentAPI::submit(kUser, plan.toJson())).isSuccess());
    dayPasses(at(2024, 4, 1, 9));
    // The first period was booked on submission. Those of 29 February and 31 March are both
    // overdue on 1 April, and one call makes up for both.
    EXPECT_EQ(plans.bookDue(kUser).size(), 2);

    const QList<Bill> bills = heldBills();
    ASSERT_EQ(bills.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QStringList &f = periods[i];
        ASSERT_EQ(f.size(), 4) << f.join(u' ').toStdString();
        // Compared as text with two decimals, so the check is to the cent and tiny binary
        // differences do not matter.
        EXPECT_EQ(Decimal::toFixed(bills[i].money, 2), f[2]) << i;
        const CurrencyExtra *record = bills[i].getCurrencyExtra();
        ASSERT_NE(record, nullptr) << i;
        EXPECT_EQ(record->srcSymbol, QStringLiteral("USD")) << i;
        EXPECT_EQ(Decimal::toFixed(record->srcValue, 2), f[2]) << i;
        EXPECT_EQ(record->targetSymbol, QStringLiteral("CNY")) << i;
        EXPECT_EQ(record->baseSymbol, QStringLiteral("CNY")) << i;
        // The conversion goes straight into the base currency, so the target and base values are
        // the same figure.
        EXPECT_EQ(Decimal::toFixed(record->targetValue, 2), f[3]) << i;
        EXPECT_EQ(Decimal::toFixed(record->baseValue, 2), f[3]) << i;
        EXPECT_DOUBLE_EQ(bills[i].getMoneyInBase(), f[3].toDouble()) << "what the totals count";
    }
}

TEST_F(FakeBookingTest, RefusesAPrepaymentFromAnAccountThatIsNotAnother)
{
    Installment plan = Installment::newInstance();
    plan.assetid = 7;
    plan.totalMoney = 300;
    plan.totalCount = 3;
    plan.startInSec = at(2024, 1, 31, 10);
    const qint64 id
        = *FakeApi::await(InstallmentAPI::submit(kUser, plan.toJson())).data->install->dataId;
    // Counted after the submission, so a bill that the plan itself made is not taken for one of a
    // refused prepayment.
    const qsizetype before = sync.liveBills().size();
    // Three sources that must be refused: the plan's own card, an account the name lookup does not
    // know, and none given.
    for (const Json &from : { Json(7), Json(99), Json() }) {
        Json values { { "dataid", id }, { "money", 200 }, { "fee", 0 },
            { "time", at(2024, 2, 1) } };
        // Null stands for "no source": the key is then left out of the request altogether.
        if (!from.is_null())
            values["fromid"] = from;
        EXPECT_FALSE(FakeApi::await(InstallmentAPI::prepayment(kUser, values)).isSuccess())
            << from.dump();
    }
    EXPECT_EQ(sync.liveBills().size(), before);
    // The default 0 differs from the expected 1, so a plan that is gone or has no status fails the
    // check instead of passing it.
    EXPECT_EQ(plans.find(id).value("status", 0), 1);
}

// Paid off from an account in another currency: the repayment's money is the amount and its
// fee the charges, as without a conversion, so the account gives amount + charges (the
// conversion's source amount) and not the charges twice.
TEST_F(FakeBookingTest, BooksAConvertedPrepaymentWithTheChargesOnce)
{
    Installment plan = Installment::newInstance();
    plan.assetid = 7;
    plan.totalMoney = 300;
    plan.totalCount = 3;
    plan.startInSec = at(2024, 1, 31, 10);
    const qint64 id
        = *FakeApi::await(InstallmentAPI::submit(kUser, plan.toJson())).data->install->dataId;
    // The source amount of 205 is the 200 paid off plus 5 of charges, while 1440 is 200 at 7.2,
    // without the charges. The record comes with the request, since this fixture has no currency
    // lookup.
    const Json values { { "dataid", id }, { "money", 200 }, { "fee", 5 }, { "fromid", 12 },
        { "time", at(2024, 2, 1) },
        { "transferCurrency",
            { { "ss", "USD" }, { "sv", 205 }, { "ts", "CNY" }, { "tv", 1440 }, { "bs", "CNY" },
                { "bv", 1440 } } } };
    const ApiResult<InstallmentSubmitBean> paid
        = FakeApi::await(InstallmentAPI::prepayment(kUser, values));
    ASSERT_TRUE(paid.isSuccess()) << paid.em.toStdString();
    // The prepayment makes two bills, and the repayment from the other account is the second.
    ASSERT_TRUE(paid.data->bills && paid.data->bills->size() == 2);
    const Bill &repay = paid.data->bills->at(1);
    ASSERT_EQ(repay.type, Bill::kTypeCreditRepay);
    EXPECT_DOUBLE_EQ(repay.money, 200);
    ASSERT_TRUE(repay.extra && repay.extra->curr);
    EXPECT_DOUBLE_EQ(repay.extra->transfee, 5);
    // The charges are already inside this amount. Adding the fee to it would take 210 from the
    // account instead of 205.
    EXPECT_DOUBLE_EQ(repay.extra->curr->srcValue, 205);
    EXPECT_DOUBLE_EQ(repay.extra->curr->targetValue, 1440);
}

TEST_F(FakeBookingTest, RunsARepeatTaskOnItsDaysSkippingThoseItWasSuspended)
{
    // Mondays and Wednesdays from Monday 1 January, three times.
    dayPasses(at(2024, 1, 1, 8));
    RepeatTask task;
    task.type = Bill::kTypeTransfer;
    RepeatTaskData data;
    data.start = QStringLiteral("2024-01-01");
    data.repeat.type = QStringLiteral("week");
    // The weekdays are numbers given as text, with 1 for Monday and 3 for Wednesday.
    data.repeat.value = { QStringLiteral("1"), QStringLiteral("3") };
    // No end date but a number of runs: the task ends after the third.
    data.end = RepeatEnd { QString(), 3 };
    data.fromid = 7;
    data.targetid = 8;
    data.money = 1000;
    data.fee = 1;
    data.time = QStringLiteral("9:05");
    task.data = data;
    const ApiResult<RepeatTaskSubmitBean> saved
        = FakeApi::await(RepeatTaskAPI::submit(kUser, task.toJson()));
    ASSERT_TRUE(saved.isSuccess()) << saved.em.toStdString();
    ASSERT_TRUE(saved.data->bills && saved.data->task);
    // It is 8:00 and the run is set for 9:05, yet the submission already books it. A run falls due
    // with its day, and the time only goes into the bill.
    ASSERT_EQ(saved.data->bills->size(), 1);
    const qint64 id = *saved.data->task->taskId;

    dayPasses(at(2024, 1, 5, 12));
    EXPECT_EQ(tasks.bookDue(kUser).size(), 1); // Wednesday 3 January
    // The same call suspends a running task and resumes a suspended one, so the order of the two
    // toggles in this test matters.
    ASSERT_TRUE(FakeApi::await(RepeatTaskAPI::toggle(kUser, id)).isSuccess());
    dayPasses(at(2024, 1, 10, 7));
    EXPECT_TRUE(tasks.bookDue(kUser).isEmpty()) << "suspended";
    const ApiResult<RepeatTaskSubmitBean> resumed
        = FakeApi::await(RepeatTaskAPI::toggle(kUser, id));
    ASSERT_TRUE(resumed.isSuccess());
    // Monday 8 January passed while it was suspended; Wednesday 10 January is its third run.
    ASSERT_TRUE(resumed.data->bills && resumed.data->task);
    EXPECT_EQ(resumed.data->bills->size(), 1);
    // The run made on resuming was the last of three, so the task goes straight from suspended to
    // done.
    EXPECT_EQ(resumed.data->task->status, -1);
    // Monday 15 January would be the next day of the pattern, which makes it a fair check that no
    // fourth run follows.
    dayPasses(at(2024, 1, 15, 12));
    EXPECT_TRUE(tasks.bookDue(kUser).isEmpty()) << "done after three runs";

    const QList<Bill> bills = heldBills();
    ASSERT_EQ(bills.size(), 3);
    // 8 January is absent: a day missed during a suspension is neither booked later nor counted as
    // a run.
    const QList<qint64> times { at(2024, 1, 1, 9, 5), at(2024, 1, 3, 9, 5), at(2024, 1, 10, 9, 5) };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(bills[i].time, times[i]) << i;
        EXPECT_EQ(bills[i].type, Bill::kTypeTransfer) << i;
        EXPECT_EQ(bills[i].fromid, 7) << i;
        EXPECT_EQ(bills[i].targetid, 8) << i;
        EXPECT_DOUBLE_EQ(bills[i].money, 1000) << i;
        ASSERT_TRUE(bills[i].extra.has_value()) << i;
        // The fee is kept beside the amount, so the bill's money stays at 1000 and does not become
        // 1001.
        EXPECT_DOUBLE_EQ(bills[i].extra->transfee, 1) << i;
        EXPECT_EQ(bills[i].packId, id) << i;
    }
    // Account 7 is called "Card" and account 8 has no name in the lookup, so nothing follows the
    // arrow.
    EXPECT_EQ(bills[0].descinfo, QStringLiteral("Card->"));
    EXPECT_EQ(tasks.find(id).value("count", 0), 3);
}

// Accounts 9 in USD and 10 in JPY, the others in the base currency CNY.
FakeBooking bookingInCurrencies(FakeSyncService *sync)
{
    return FakeBooking { sync, {}, {},
        [](const QString &, qint64 id) {
            return id == 9 ? QStringLiteral("USD") : id == 10 ? QStringLiteral("JPY") : QString();
        },
        [](const QString &code) {
            // What one unit costs in the base currency. The closing 0.0 marks an unknown currency,
            // for which no conversion is made.
            return code == QLatin1String("USD") ? 7.2
                : code == QLatin1String("JPY")  ? 0.0475
                : code == QLatin1String("CNY")  ? 1.0
                                                : 0.0;
        } };
}

// An installment period on a card in another currency carries its conversion at the day's
// price, so the totals count it in the base currency; one on a card in the base currency none.
TEST_F(FakeBookingTest, ConvertsAnInstallmentPeriodOnACardInAnotherCurrency)
{
    plans.bookWith(bookingInCurrencies(&sync));
    const struct
    {
        qint64 card;
        const char *code; // none: no conversion
        // A period is 1200 / 12 + 60 / 12 = 105, and 105 at 7.2 gives 756.
        double base;
    } cases[] = { { 9, "USD", 756 }, { 7, nullptr, 0 } };
    for (const auto &c : cases) {
        Installment plan = Installment::newInstance();
        plan.assetid = c.card;
        plan.totalMoney = 1200;
        plan.totalFee = 60;
        plan.totalCount = 12;
        plan.startInSec = at(2024, 1, 31, 10);
        plan.count = 0;
        const ApiResult<InstallmentSubmitBean> saved
            = FakeApi::await(InstallmentAPI::submit(kUser, plan.toJson()));
        ASSERT_TRUE(saved.isSuccess()) << saved.em.toStdString();
        ASSERT_TRUE(saved.data->bills && saved.data->bills->size() == 1) << c.card;
        // Taken from the answer and not from heldBills(), because the plans of both cases book
        // into the same area.
        const Bill &bill = saved.data->bills->first();
        EXPECT_DOUBLE_EQ(bill.money, 105);
        const CurrencyExtra *record = bill.getCurrencyExtra();
        // The record has to be missing altogether for the base currency; one with equal amounts
        // would not do.
        if (!c.code) {
            EXPECT_EQ(record, nullptr);
            continue;
        }
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->srcSymbol, QLatin1String(c.code));
        EXPECT_DOUBLE_EQ(record->srcValue, 105);
        EXPECT_EQ(record->baseSymbol, u"CNY");
        EXPECT_DOUBLE_EQ(record->baseValue, c.base);
    }
}

// A run paid from an account in another currency than the base carries its conversion at the
// service's price of the day, as a bill recorded by hand in that currency does; one from an
// account in the base currency carries none.
TEST_F(FakeBookingTest, ConvertsARunFromAnAccountInAnotherCurrencyAtTheDaysPrice)
{
    tasks.bookWith(bookingInCurrencies(&sync));
    // The tasks start on this very day, so each submission returns its first run and bookDue() is
    // not needed.
    dayPasses(at(2024, 3, 25, 8));
    struct Case
    {
        qint64 account;
        double money;
        const char *code; // none: no conversion
        double base;
    };
    // 15.55 at 7.2 is 111.96. 1234 at 0.0475 is 58.615, which is rounded up to 58.62, so this case
    // also covers the half cent. Account 7 has no currency code and gets no record.
    const QList<Case> cases { { 9, 15.55, "USD", 111.96 }, { 10, 1234, "JPY", 58.62 },
        { 7, 20, nullptr, 0 } };
    for (const Case &c : cases) {
        RepeatTask task;
        task.type = Bill::kTypeSpend;
        RepeatTaskData data;
        data.start = QStringLiteral("2024-03-25");
        data.repeat.type = QStringLiteral("day");
        // A single run keeps the answer to one bill, which the size check below relies on.
        data.end = RepeatEnd { QString(), 1 };
        data.fromid = c.account;
        data.money = c.money;
        task.data = data;
        const ApiResult<RepeatTaskSubmitBean> saved
            = FakeApi::await(RepeatTaskAPI::submit(kUser, task.toJson()));
        ASSERT_TRUE(saved.isSuccess()) << saved.em.toStdString();
        ASSERT_TRUE(saved.data->bills);
        ASSERT_EQ(saved.data->bills->size(), 1) << c.account;
        const Bill &bill = saved.data->bills->first();
        // For spending, the task's source account becomes the bill's account; transfers keep
        // theirs in `fromid` and `targetid`.
        EXPECT_EQ(bill.assetid, c.account);
        EXPECT_DOUBLE_EQ(bill.money, c.money);
        const CurrencyExtra *record = bill.getCurrencyExtra();
        if (!c.code) {
            EXPECT_EQ(record, nullptr) << c.account;
            continue;
        }
        ASSERT_NE(record, nullptr) << c.account;
        EXPECT_EQ(record->srcSymbol, QLatin1String(c.code));
        EXPECT_DOUBLE_EQ(record->srcValue, c.money);
        EXPECT_EQ(record->targetSymbol, QStringLiteral("CNY"));
        EXPECT_DOUBLE_EQ(record->targetValue, c.base);
        EXPECT_EQ(record->baseSymbol, QStringLiteral("CNY"));
        EXPECT_DOUBLE_EQ(record->baseValue, c.base);
    }
}

// A transfer run between accounts of different currencies: what the target receives in its own
// currency and the value in the base, at the day's prices.
TEST_F(FakeBookingTest, ConvertsATransferRunBetweenCurrenciesAtTheDaysPrices)
{
    tasks.bookWith(bookingInCurrencies(&sync));
    dayPasses(at(2024, 3, 25, 8));
    struct Case
    {
        qint64 from;
        qint64 target;
        double money;
        const char *src; // none: no conversion
        const char *dst;
        double received;
        double base;
    };
    // 720 CNY at 7.2 is 100 USD, and 100 USD is 720 CNY the other way. 10000 JPY is 475 CNY at
    // 0.0475, and 475 / 7.2 is 65.97 USD. The last pair is in the base currency on both sides and
    // gets no record.
    const QList<Case> cases { { 7, 9, 720, "CNY", "USD", 100, 720 },
        { 9, 7, 100, "USD", "CNY", 720, 720 }, { 10, 9, 10000, "JPY", "USD", 65.97, 475 },
        { 7, 8, 50, nullptr, nullptr, 0, 0 } };
    for (const Case &c : cases) {
        RepeatTask task;
        task.type = Bill::kTypeTransfer;
        RepeatTaskData data;
        data.start = QStringLiteral("2024-03-25");
        data.repeat.type = QStringLiteral("day");
        data.end = RepeatEnd { QString(), 1 };
        data.fromid = c.from;
        data.targetid = c.target;
        data.money = c.money;
        task.data = data;
        const ApiResult<RepeatTaskSubmitBean> saved
            = FakeApi::await(RepeatTaskAPI::submit(kUser, task.toJson()));
        ASSERT_TRUE(saved.isSuccess()) << saved.em.toStdString();
        ASSERT_TRUE(saved.data->bills);
        ASSERT_EQ(saved.data->bills->size(), 1) << c.from;
        const CurrencyExtra *record = saved.data->bills->first().getCurrencyExtra();
        if (!c.src) {
            EXPECT_EQ(record, nullptr) << c.from;
            continue;
        }
        ASSERT_NE(record, nullptr) << c.from;
        EXPECT_EQ(record->srcSymbol, QLatin1String(c.src));
        EXPECT_DOUBLE_EQ(record->srcValue, c.money);
        EXPECT_EQ(record->targetSymbol, QLatin1String(c.dst));
        // The amount received is worked out from the two prices and not from the rounded base
        // value, so the two figures are checked separately.
        EXPECT_DOUBLE_EQ(record->targetValue, c.received) << c.from;
        EXPECT_EQ(record->baseSymbol, QStringLiteral("CNY"));
        EXPECT_DOUBLE_EQ(record->baseValue, c.base) << c.from;
    }
}

} // namespace
