/*
 * Checks the yearly card from its figures to the written picture. Many tests build StatBill rows
 * with the helpers below, put them into TimeRangeStatistics and read the fields that
 * YearCardConfig::fromTimeRangeStat derives; others fill a YearCardConfig by hand and ask it for
 * its verdict, tiles or registration line. Times come from local calendar dates, and "now" comes
 * from a fake clock where the count of days depends on it. Expected titles are mostly read from
 * S::current(), so they follow the language in force. The last tests cover the colour themes and
 * the name, path and writing of the PNG.
 */
#include "base/intl/s.h"
#include "base/records/bill_extra.h"
#include "base/records/installment.h"
#include "base/records/stat/stat_bill.h"
#include "base/records/time_range_statistics.h"
#include "base/yearcard/share_card_presenter.h"
#include "base/yearcard/year_card_config.h"
#include "base/yearcard/year_card_theme.h"
#include "support/fake_clock.h"
#include "support/scoped_time_zone.h"
#include "support/texts_language_scope.h"

#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The base currency handed to every calculation here. The foreign amount further down names it as
// its baseSymbol, which ties its baseValue to the card's currency.
const QString kCurrency = QStringLiteral("CNY");

// Seconds of a local time, noon unless an hour is given.
qint64 cardSeconds(int year, int month, int day, int hour = 12)
{
    // No time zone is given, so Qt reads the date and hour as local time. Tests that expect local
    // dates therefore hold in whatever zone the machine runs.
    return QDateTime(QDate(year, month, day), QTime(hour, 0)).toSecsSinceEpoch();
}

// Sets only type, money and time and leaves the other members at their defaults. Fees, flags and
// refunds are added by withExtra in the test that needs them.
StatBill bill(int type, double money, qint64 time)
{
    StatBill row;
    row.type = type;
    row.money = money;
    row.time = time;
    return row;
}

// Only the name is filled, because the test compares the top and lowest category by name alone.
CategoryStat categoryStat(const QString &name)
{
    Category category;
    category.name = name;
    return CategoryStat(category);
}

} // namespace

TEST(YearCardConfig, FiguresCountExpensesDaysAndCategories)
{
    // "Now" is noon on 1 March 2024. The day counts below are measured against it, so it has to
    // stand before the cards are built.
    FakeClock clock(QDateTime(QDate(2024, 3, 1), QTime(12, 0)).toMSecsSinceEpoch());
    TimeRangeStatistics stats;
    // With a single entry in the list, the top and the lowest category must both be this one.
    stats.spendCateStats = QList<CategoryStat> { categoryStat(QStringLiteral("Food")) };
    stats.bills = QList<StatBill> {
        bill(0, 30, cardSeconds(2023, 5, 1, 9)),
        bill(0, 12.5, cardSeconds(2023, 5, 1, 23)), // same day
        bill(1, 5000, cardSeconds(2023, 5, 2)), // income: a day, no expense
        bill(10, 80, cardSeconds(2023, 6, 1, 0)), // interest expense counts
        bill(2, 900, cardSeconds(2023, 6, 2)), // transfer: no expense
        bill(0, 0, cardSeconds(2023, 6, 2, 1)), // zero: not counted
    };
    User user;
    user.id = QStringLiteral("u1");
    // Noon on 20 February to noon on 1 March is ten days, because February 2024 has 29: nine to
    // the 29th and one more.
    user.time = cardSeconds(2024, 2, 20, 12);

    const YearCardConfig config = YearCardConfig::fromTimeRangeStat(2023, stats, user, kCurrency);
    EXPECT_EQ(config.year, 2023);
    EXPECT_EQ(config.billCount, 6);
    // Every bill marks its day, whatever its type or amount: 1 May (two bills), 2 May, 1 June and
    // 2 June (two bills) make 4 days out of 6 bills.
    EXPECT_EQ(config.recordedDays, 4);
    // Only spending competes for the extremes. The income of 5000 and the transfer of 900 are
    // passed over, and 80 wins over 30 and 12.5; the bill of 0 must not become the smallest.
    EXPECT_DOUBLE_EQ(config.largestSpend, 80);
    EXPECT_DOUBLE_EQ(config.smallestSpend, 12.5);
    // Both are dereferenced next, so the test has to stop here if one is missing.
    ASSERT_TRUE(config.topCategory && config.lowestCategory);
    EXPECT_EQ(config.topCategory->name, QStringLiteral("Food")) << "one category is both";
    EXPECT_EQ(config.lowestCategory->name, QStringLiteral("Food"));
    EXPECT_EQ(config.dayCount, 10);
    EXPECT_EQ(config.dataMode, 1);

    // Without a registration time the card counts from now and the user keeps no made-up time.
    User fresh;
    fresh.id = QStringLiteral("u2");
    const YearCardConfig freshCard
        = YearCardConfig::fromTimeRangeStat(2023, stats, fresh, kCurrency);
    // The count does not start at zero: a user counted from this very moment is on day 1.
    EXPECT_EQ(freshCard.dayCount, 1);
    EXPECT_EQ(freshCard.registrationTime, clock.wallMs() / 1000);
    // The substitute time goes into the card only; the User passed in stays without one.
    EXPECT_FALSE(fresh.time.has_value());

    // Bills without expenses: both extremes 0.
    TimeRangeStatistics incomeOnly;
    incomeOnly.bills = QList<StatBill> { bill(1, 100, cardSeconds(2023, 1, 1)) };
    // No user is passed either, so this also covers a card built without one.
    const YearCardConfig noSpend
        = YearCardConfig::fromTimeRangeStat(2023, incomeOnly, std::nullopt, kCurrency);
    EXPECT_EQ(noSpend.largestSpend, 0);
    EXPECT_EQ(noSpend.smallestSpend, 0);
}

// The card's largest and smallest expense are the amounts the statistics count for each bill:
// converted to the base currency, less refunds, with a fee, without bills flagged not counted.
// Days of recording are local calendar dates, also across the days a change of offset makes
// 23 or 25 hours long, whichever way the bills are ordered.
TEST(YearCardConfig, RecordedDaysAreLocalDatesAcrossOffsetChanges)
{
    // The zone has to be set before the table below is built, since each time is converted to
    // seconds at that point. Berlin moved its clocks on 31 March and 27 October 2024, days of 23
    // and 25 hours.
    ScopedTimeZone berlin("Europe/Berlin");
    const auto at = [](int month, int day, int hour, int minute) {
        return QDateTime(QDate(2024, month, day), QTime(hour, minute)).toSecsSinceEpoch();
    };
    // The cases are chosen so that elapsed seconds mislead. From 00:00 on 27 October to 00:00 on
    // 28 October there are 25 hours, 90000 seconds rather than 86400, while 30 March 23:30 and 31
    // March 10:00 are only 9.5 hours apart and still two dates.
    const struct
    {
        const char *name;
        QList<qint64> times;
        int days;
    } cases[] = {
        { "the day before spring forward and that day", { at(3, 31, 10, 0), at(3, 30, 23, 30) },
            2 },
        { "spring forward day's first and last hour", { at(3, 31, 23, 59), at(3, 31, 0, 10) }, 1 },
        { "the fall back day and the next", { at(10, 28, 0, 10), at(10, 27, 23, 30) }, 2 },
        { "the fall back day and the one before",
            { at(10, 27, 0, 30), at(10, 26, 23, 30), at(10, 26, 0, 5) }, 2 },
        { "across a whole fall back day",
            { at(10, 28, 0, 0), at(10, 27, 12, 0), at(10, 27, 0, 0), at(10, 26, 23, 59) }, 3 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each list above is written newest first. The second round reverses it, so a count that
        // relies on one order fails here.
        for (const bool newestFirst : { true, false }) {
            TimeRangeStatistics stats;
            // Gives the member a list to append to through the arrow below.
            stats.bills = QList<StatBill>();
            for (const qint64 time : c.times)
                stats.bills->append(bill(0, 10, time));
            if (!newestFirst)
                std::reverse(stats.bills->begin(), stats.bills->end());
            EXPECT_EQ(YearCardConfig::fromTimeRangeStat(2024, stats, std::nullopt, kCurrency)
                          .recordedDays,
                c.days)
                << (newestFirst ? "newest first" : "oldest first");
        }
    }
}

TEST(YearCardConfig, ExpensesReadAsTheStatisticsCountThem)
{
    // Makes a spending bill whose extra is filled by the callback and then shared as const, so it
    // has to be complete before it is stored. Links stay null unless a case passes them.
    const auto withExtra = [](double money, const std::function<void(BillExtra &)> &fill,
                               std::shared_ptr<const StatLinks> links = nullptr) {
        StatBill row = bill(0, money, cardSeconds(2023, 3, 1));
        BillExtra extra;
        fill(extra);
        row.extra = std::make_shared<const BillExtra>(extra);
        row.links = std::move(links);
        return row;
    };
    // 10 USD stand for 71.23 in the base currency, a rate of 7.123. The case with a fee of 1 USD
    // expects 71.23 + 7.123 = 78.353, rounded to 78.35.
    CurrencyExtra usd;
    usd.srcSymbol = QStringLiteral("USD");
    usd.srcValue = 10;
    usd.targetSymbol = QStringLiteral("USD");
    usd.targetValue = 10;
    usd.baseSymbol = kCurrency;
    usd.baseValue = 71.23;
    // Builds the linked refund bills, one for each amount. Several are summed: 30 and 0.1 off 100
    // leave 69.9, and 130 off 100 gives 0 rather than -30.
    const auto refunds = [](QList<double> amounts) {
        auto links = std::make_shared<StatLinks>();
        links->refundBills = QList<StatLinkedBill> {};
        for (double amount : amounts)
            links->refundBills->append(StatLinkedBill { 1, amount, std::nullopt });
        return links;
    };
    // Refunds are taken off only when the bill's extra lists refund ids. The last case has a link
    // of 30 but no ids and keeps its full 100.
    const BillAmountList refundIds { { 1, 0 } };

    struct Case
    {
        const char *what;
        StatBill row;
        double spend;
    };
    // A positive transfee is added to the spending, while a negative one, a coupon, leaves the
    // amount as it is: 100 with -5 still counts 100.
    const QList<Case> cases {
        { "plain, rounded to cents", bill(10, 19.999, 0), 20 },
        { "plain with empty extra", withExtra(45.5, [](BillExtra &) {}), 45.5 },
        { "not counted", withExtra(300, [](BillExtra &e) { e.flag = BillExtra::kFlagNotCount; }),
            0 },
        { "not in budget still counts",
            withExtra(300, [](BillExtra &e) { e.flag = BillExtra::kFlagNotBudget; }), 300 },
        { "fee added", withExtra(100, [](BillExtra &e) { e.transfee = 2.5; }), 102.5 },
        { "coupon not taken off", withExtra(100, [](BillExtra &e) { e.transfee = -5; }), 100 },
        { "foreign amount and fee in base",
            withExtra(10,
                [&usd](BillExtra &e) {
                    e.curr = usd;
                    // The fee is in the bill's own currency, so it is converted at the same rate
                    // as the amount.
                    e.transfee = 1;
                }),
            78.35 },
        { "partly refunded",
            withExtra(
                100, [&refundIds](BillExtra &e) { e.rfds = refundIds; }, refunds({ 30, 0.1 })),
            69.9 },
        { "refunded beyond the amount",
            withExtra(
                100, [&refundIds](BillExtra &e) { e.rfds = refundIds; }, refunds({ 130 })),
            0 },
        { "refund links without refund ids",
            withExtra(
                100, [](BillExtra &) {}, refunds({ 30 })),
            100 },
    };
    QList<StatBill> rows;
    for (const Case &c : cases) {
        EXPECT_DOUBLE_EQ(c.row.countedSpend(kCurrency), c.spend) << c.what;
        // Compares with the total the statistics build from the same bill, so the card and the
        // statistics pages cannot drift apart.
        EXPECT_DOUBLE_EQ(c.row.countedSpend(kCurrency),
            c.row.statItem(false, QString(), kCurrency).statSet.totalSpend())
            << c.what;
        rows.append(c.row);
    }

    TimeRangeStatistics stats;
    stats.bills = rows;
    // The first row is dated at second 0, far outside 2023, and still supplies the smallest value
    // of 20. The bills are taken as given, not filtered by the year.
    const YearCardConfig config = YearCardConfig::fromTimeRangeStat(2023, stats, {}, kCurrency);
    EXPECT_DOUBLE_EQ(config.largestSpend, 300);
    // The flagged bill and the over-refunded one each count 0 and would otherwise be the minimum.
    EXPECT_DOUBLE_EQ(config.smallestSpend, 20) << "bills adding no spend are left out";
}

TEST(YearCardConfig, VerdictAtTheLinesAndTilesByMode)
{
    // The verdict depends on income less spending, and both limits belong to the outer verdicts:
    // exactly 10000 is already rich and exactly -10000 already poor.
    const struct
    {
        double balance;
        QString title;
    } cases[] = {
        { 10000.01, S::current().share_card_type_rich() },
        { 10000, S::current().share_card_type_rich() },
        { 9999.99, S::current().share_card_type_zero() },
        { -9999.99, S::current().share_card_type_zero() },
        { -10000, S::current().share_card_type_poor() },
    };
    for (const auto &c : cases) {
        YearCardConfig config;
        // A spending of 50000 keeps the income positive in the negative cases too, for example
        // 50000 - 10000 = 40000.
        config.totalSpend = 50000;
        config.totalIncome = 50000 + c.balance;
        EXPECT_EQ(config.getType().title, c.title) << c.balance;
    }
    // 10000.30 - 0.30 falls just below 10000 in binary; the card counts whole cents.
    YearCardConfig tenThousand;
    tenThousand.totalIncome = 10000.3;
    tenThousand.totalSpend = 0.3;
    EXPECT_EQ(tenThousand.getType().title, S::current().share_card_type_rich());

    YearCardConfig empty;
    QList<CardDataItem> items = empty.getItems();
    ASSERT_EQ(items.size(), 5) << "totals, extremes and verdict";
    EXPECT_EQ(items[0].label, S::current().total_spend());
    // Mode 2 drops the two totals, so the list starts with the largest spend and goes from 5 tiles
    // to 3.
    empty.dataMode = 2;
    items = empty.getItems();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].label, S::current().share_card_max_spend());
    // The verdict closes the list; with both totals at 0 it is the middle one.
    EXPECT_EQ(items.last().value, S::current().share_card_type_zero());

    YearCardConfig full;
    full.billCount = 3;
    full.recordedDays = 2;
    // An empty Category is enough, because the tile depends on the category being set. Two counts
    // and two categories bring the 5 tiles to 9.
    full.topCategory = Category();
    full.lowestCategory = Category();
    items = full.getItems();
    ASSERT_EQ(items.size(), 9);
}

// The counts and the registration line read as a sentence in each language: a blank between
// number and unit only in English, and no doubled blank or blank before the comma where a text
// brings its own.
TEST(YearCardConfig, CountsAndRegistrationLineInBothLanguages)
{
    YearCardConfig card;
    card.billCount = 3;
    card.recordedDays = 2;
    card.dayCount = 10;
    card.registrationTime = cardSeconds(2024, 2, 20, 12);
    const struct
    {
        QLocale language;
        QString bills;
        QString days;
        QString line;
    } cases[] = {
        { TextsLanguageScope::english(), "3 bills", "2 days",
            "Since 2024-02-20, I've been using Nelvox for 10 days!" },
        { TextsLanguageScope::chinese(), "3条账单", "2天",
            "从 2024-02-20 开始，我已经使用纳沃 10 天啦！" },
    };
    for (const auto &c : cases) {
        // The texts are looked up when getItems and registrationLine run, so both calls must stay
        // inside this scope.
        TextsLanguageScope language(c.language);
        const QList<CardDataItem> items = card.getItems();
        // The five basic tiles plus the two counts. Without categories the counts follow the four
        // amounts, at positions 4 and 5.
        ASSERT_EQ(items.size(), 7);
        EXPECT_EQ(items[4].value, c.bills);
        EXPECT_EQ(items[5].value, c.days);
        EXPECT_EQ(card.registrationLine(), c.line);
    }
}

TEST(YearCardConfig, CompactAmountsOnlyAboveAMillion)
{
    // The size without its sign decides, and it must be above a million: exactly 1000000 is still
    // written out in full.
    EXPECT_TRUE(YearCardConfig::beautyValue(1234567).endsWith(QLatin1Char('M')));
    EXPECT_FALSE(YearCardConfig::beautyValue(1234567).contains(QStringLiteral("¥")));
    EXPECT_TRUE(YearCardConfig::beautyValue(-1234567).endsWith(QLatin1Char('M')));
    EXPECT_TRUE(YearCardConfig::beautyValue(999999.99).endsWith(QStringLiteral("999.99")));
    EXPECT_TRUE(YearCardConfig::beautyValue(1000000).endsWith(QStringLiteral("000.00")));
}

TEST(YearCardConfig, LargestInstallmentOnlyWithinTheChosenBooks)
{
    // The book is reached through the installment's data and its category; that is the id matched
    // against the chosen books.
    const auto plan = [](qint64 bookId, double money, double fee) {
        Installment installment;
        installment.totalMoney = money;
        installment.totalFee = fee;
        InstallmentData data;
        Category category;
        category.bookId = bookId;
        data.category = category;
        installment.data = data;
        return installment;
    };
    YearCardConfig config;
    config.largestSpend = 500;
    // Fees belong to the amount: 400 + 50 = 450, which does not beat the 500 already there. The
    // value is only ever raised.
    config.applyInstallments({ plan(2, 9000, 0), plan(1, 400, 50) }, { 1 });
    EXPECT_DOUBLE_EQ(config.largestSpend, 500) << "450 is below; book 2 is not chosen";
    // 600 + 60 ties with the plain 660, and the result of the earlier call is the starting point
    // of this one.
    config.applyInstallments({ plan(1, 600, 60), plan(1, 660, 0), plan(2, 9000, 0) }, { 1 });
    EXPECT_DOUBLE_EQ(config.largestSpend, 660);
    // Without data there is no category and so no book to match, which leaves the plan out despite
    // its amount.
    Installment noCategory;
    noCategory.totalMoney = 99999;
    config.applyInstallments({ noCategory }, { 1 });
    EXPECT_DOUBLE_EQ(config.largestSpend, 660);
}

TEST(YearCardTheme, CyclesThroughFiveThemes)
{
    const QStringList names { "darkblue", "green", "ping", "wine", "red", "darkblue", "green" };
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(YearCardTheme::getTheme(i).name, names[i]) << i;
    // C++ gives -1 for -1 % 5, so a negative index needs its own handling to land on the last
    // theme.
    EXPECT_EQ(YearCardTheme::getTheme(-1).name, QStringLiteral("red"));
    const YearCardTheme &darkblue = YearCardTheme::getTheme(0);
    EXPECT_EQ(darkblue.bgColor.alpha(), 48);
    // QColor::rgb() reports full opacity, so this compares the colours alone; the alpha is checked
    // on its own.
    EXPECT_EQ(darkblue.bgColor.rgb(), darkblue.mainColor.rgb());
    EXPECT_EQ(darkblue.secondaryTextColor.alpha(), 150);
    EXPECT_EQ(YearCardTheme::getTheme(1).secondaryTextColor.rgb(), QColor(0x55, 0x55, 0x55).rgb());
    EXPECT_EQ(YearCardTheme::getTheme(4).footerColor(), QColor::fromRgba(0xFF333333));
}

TEST(ShareCardPresenter, FileNameAndPathsWithoutBackslashes)
{
    // The year is that of the date passed in, even on 3 January.
    EXPECT_EQ(ShareCardPresenter::getSavedFileName(QDate(2024, 1, 3)),
        QStringLiteral("Nelvox-ShareCard-2024.png"));
    EXPECT_EQ(ShareCardPresenter::shareFilePath(QStringLiteral("/tmp/x"), QDate(2025, 6, 1)),
        QStringLiteral("/tmp/x/Nelvox-ShareCard-2025.png"));
    // An empty folder gives no path at all.
    EXPECT_FALSE(ShareCardPresenter::shareFilePath(QString(), QDate(2025, 6, 1)));

    QTemporaryDir dir;
    // Neither folder exists yet, so writePng has to create them before it can save.
    const QString path = dir.filePath(QStringLiteral("new/folder/card.png"));
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(ShareCardPresenter::writePng(image, path));
    // Format and size are read back from the file on disk, not from the image in memory.
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("png"));
    EXPECT_EQ(reader.size(), QSize(40, 30));
    // A null image is refused, and no empty file may be left behind.
    EXPECT_FALSE(ShareCardPresenter::writePng(QImage(), dir.filePath(QStringLiteral("none.png"))));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("none.png"))));
}
