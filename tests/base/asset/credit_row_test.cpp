/*
 * Checks what a credit card's row shows: the limit with its bar, and the repayment reminder. Both
 * are views computed from an Asset by a static `of`, so most cases just build a card and compare
 * the fields of the view. A shared card is the exception: it has to pass through AssetStat first,
 * which brings in the main card's figures. The reminder also depends on the current day and the
 * display language, so both are fixed before its cases run.
 */
#include "base/asset/asset_stat.h"
#include "base/asset/credit_row.h"
#include "base/intl/display_language.h"

#include "asset_fixture.h"
#include "support/fake_clock.h"
#include "support/temp_settings.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

using namespace asset_fixture;

namespace {

// Local time, as the reminder counts calendar days; the default hour of 10 keeps the moment well
// away from midnight.
qint64 localMs(int y, int m, int d, int h = 10)
{
    return QDateTime(QDate(y, m, d), QTime(h, 0)).toMSecsSinceEpoch();
}

TEST(CreditRowTest, LimitAvailableAndBar)
{
    struct Case
    {
        const char *name;
        Asset card;
        double limit;
        std::optional<double> available;
        double ratio;
        bool over;
    };
    // The ratio is the share still available: (10000 - 2500) / 10000 = 0.75. Over the limit, the
    // available sum stops at 0 and the bar is full. A missing limit reads as -1 with nothing
    // available to show, while a limit of 0 gives ratio 0 without a division.
    const QList<Case> cases {
        { "over the limit", card(1, -12000), 10000, 0, 1, true },
        { "a quarter used", card(1, -2500), 10000, 7500, 0.75, false },
        { "no limit", card(1, -2500, std::nullopt), -1, std::nullopt, 0, false },
        { "limit 0", card(1, 0, 0), 0, 0, 0, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const CreditLimitView view = CreditLimitView::of(c.card);
        EXPECT_DOUBLE_EQ(view.limit, c.limit);
        EXPECT_EQ(view.available, c.available);
        EXPECT_DOUBLE_EQ(view.ratio, c.ratio);
        EXPECT_EQ(view.overLimit, c.over);
    }
}

TEST(CreditRowTest, SharedCardUsesTheMainCardsLimit)
{
    TempSettings settings;
    AssetStat stat;
    // Card 2 has no limit of its own and names card 1 as its main card. Both debts count against
    // the one limit: 4000 - 1000 - 1000 = 2000, which is half of it.
    stat.setAssetList({ card(1, -1000, 4000), card(2, -1000, std::nullopt, 1) }, 0, true, true);
    const CreditLimitView view = CreditLimitView::of(stat.assetList[1]);
    EXPECT_DOUBLE_EQ(view.limit, 4000);
    EXPECT_EQ(view.available, 2000.0);
    EXPECT_DOUBLE_EQ(view.ratio, 0.5);
}

TEST(CreditRowTest, RepaymentReminderByDaysLeft)
{
    TempSettings settings;
    languageProvider().set(QLocale(QLocale::English));
    FakeClock clock(localMs(2024, 3, 10));
    struct Case
    {
        const char *name;
        QString payDay;
        double money;
        std::optional<qint64> lastPay;
        CreditPayReminder::Kind kind;
        bool urgent;
        QString text;
    };
    using K = CreditPayReminder::Kind;
    // Last payments are kept in seconds, the clock in milliseconds.
    const qint64 paidInMarch = localMs(2024, 3, 2) / 1000;
    // Today is the 10th, so day 13 is 3 days off and still urgent, while day 14 is not; today
    // itself is not urgent either. The last three cases show that a debt of 0, a payment in the
    // current month and a missing day each replace the countdown.
    const QList<Case> cases {
        { "today", QStringLiteral("10"), -1, {}, K::Today, false,
            QStringLiteral("Repayment Today") },
        { "tomorrow", QStringLiteral("11"), -1, {}, K::Tomorrow, true,
            QStringLiteral("Repayment Tomorrow") },
        { "in 2 days", QStringLiteral("12"), -1, {}, K::DayAfterTomorrow, true,
            QStringLiteral("Repayment Day After Tomorrow") },
        { "in 3 days", QStringLiteral("13"), -1, {}, K::InDays, true,
            QStringLiteral("Repay within 3 days") },
        { "in 4 days", QStringLiteral("14"), -1, {}, K::InDays, false,
            QStringLiteral("Repay within 4 days") },
        { "no debt", QStringLiteral("14"), 0, {}, K::None, false, QString() },
        { "repaid this month", QStringLiteral("14"), -1, paidInMarch, K::Repaid, false,
            QStringLiteral("Repaid") },
        { "no repayment day", QString(), -1, {}, K::NotSet, false, QStringLiteral("Not set") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Asset asset = card(1, c.money);
        asset.creditInfo->paydate2 = c.payDay;
        asset.lastPayTime = c.lastPay;
        const CreditPayReminder reminder = CreditPayReminder::of(asset);
        EXPECT_EQ(reminder.kind, c.kind);
        EXPECT_EQ(reminder.urgent, c.urgent);
        EXPECT_EQ(reminder.text(), c.text);
    }
}

} // namespace
