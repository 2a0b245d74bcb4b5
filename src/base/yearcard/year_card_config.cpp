#include "base/yearcard/year_card_config.h"

#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/intl/text_join.h"
#include "base/records/installment.h"
#include "base/records/time_range_statistics.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "base/utils/decimal.h"
#include "base/utils/local_zone.h"
#include "base/utils/money/money_text.h"

#include <QStringList>

#include <cmath>
#include <limits>
#include <unordered_set>

namespace {

constexpr qint64 kDaySeconds = 24 * 3600;
constexpr double kVerdictLine = 10000;

} // namespace

YearCardConfig YearCardConfig::fromTimeRangeStat(int year, const TimeRangeStatistics &statistics,
    const std::optional<User> &user, const QString &baseCurrency)
{
    YearCardConfig config;
    config.year = year;
    config.totalSpend = statistics.getTotalSpend();
    config.totalIncome = statistics.getTotalIncome();
    if (statistics.spendCateStats && !statistics.spendCateStats->isEmpty()) {
        config.topCategory = statistics.spendCateStats->first().cateName;
        config.lowestCategory = statistics.spendCateStats->last().cateName;
    }

    const qint64 now = Clock::nowSeconds();
    const qint64 registered = user && user->time ? *user->time : now;
    config.registrationTime = registered;
    config.dayCount = int(std::max<qint64>(1, (now - registered) / kDaySeconds));

    if (!statistics.bills) {
        // Statistics computed without keeping their bills: what the walk gathered of them.
        const std::optional<StatBillDigest> &digest = statistics.billDigest;
        if (digest && digest->baseCurrency == baseCurrency) {
            config.billCount = int(digest->billCount);
            if (digest->largestSpend && digest->smallestSpend) {
                config.largestSpend = *digest->largestSpend;
                config.smallestSpend = *digest->smallestSpend;
            }
            config.recordedDays = int(digest->recordedDays);
        }
        return config;
    }
    const QList<StatBill> &bills = *statistics.bills;
    config.billCount = int(bills.size());
    double largest = -std::numeric_limits<double>::infinity();
    double smallest = std::numeric_limits<double>::infinity();
    std::unordered_set<qint64> days;
    // Bills come grouped by time, so most share the local day of the bill before them: the
    // seconds of a day are known once its first bill is met, and the set is touched once per day.
    qint64 dayStart = 1;
    qint64 dayEnd = 0; // [dayStart, dayEnd): seconds whose local date is the last one counted
    for (const StatBill &bill : bills) {
        if (bill.isAllSpend()) {
            const double spend = bill.countedSpend(baseCurrency);
            if (spend > 0) {
                largest = std::max(largest, spend);
                smallest = std::min(smallest, spend);
            }
        }
        if (bill.time < dayStart || bill.time >= dayEnd) {
            const LocalZone::Wall wall = LocalZone::wallOf(bill.time);
            days.insert(wall.date.toJulianDay());
            // The whole local day, from its midnight to the next, when one offset holds for all
            // of it (both ends are that day's first and last second); a day with a change of
            // offset is looked up bill by bill.
            const qint64 midnight = bill.time - wall.secondOfDay;
            const LocalZone::Wall first = LocalZone::wallOf(midnight);
            const LocalZone::Wall last = LocalZone::wallOf(midnight + kDaySeconds - 1);
            const bool oneOffset = first.date == wall.date && first.secondOfDay == 0
                && last.date == wall.date && last.secondOfDay == kDaySeconds - 1;
            dayStart = oneOffset ? midnight : bill.time;
            dayEnd = oneOffset ? midnight + kDaySeconds : bill.time + 1;
        }
    }
    if (largest > -std::numeric_limits<double>::infinity()) {
        config.largestSpend = largest;
        config.smallestSpend = smallest;
    }
    config.recordedDays = int(days.size());
    return config;
}

void YearCardConfig::applyInstallments(
    const QList<Installment> &plans, const QList<qint64> &bookIds)
{
    const Installment *best = nullptr;
    for (const Installment &plan : plans) {
        if (!plan.data || !plan.data->category || !plan.data->category->bookId)
            continue;
        if (!bookIds.contains(*plan.data->category->bookId))
            continue;
        if (!best || plan.totalMoney + plan.totalFee > best->totalMoney + best->totalFee)
            best = &plan;
    }
    if (best && best->totalMoney + best->totalFee > largestSpend)
        largestSpend = best->totalMoney + best->totalFee;
}

QList<CardDataItem> YearCardConfig::getItems() const
{
    const S &s = S::current();
    QList<CardDataItem> items;
    if (dataMode == 1 && totalSpend >= 0)
        items.append({ QStringLiteral("assets/share/year_card_spend.png"), beautyValue(totalSpend),
            s.total_spend() });
    if (dataMode == 1 && totalIncome >= 0)
        items.append({ QStringLiteral("assets/share/year_card_income.png"),
            beautyValue(totalIncome), s.total_income() });
    if (topCategory)
        items.append({ QStringLiteral("assets/share/year_card_max_category3.png"),
            topCategory->name, s.share_card_max_category() });
    if (lowestCategory)
        items.append({ QStringLiteral("assets/share/year_card_min_category2.png"),
            lowestCategory->name, s.share_card_min_category() });
    items.append({ QStringLiteral("assets/share/year_card_max_spend.png"),
        beautyValue(largestSpend), s.share_card_max_spend() });
    items.append({ QStringLiteral("assets/share/year_card_min_spend.png"),
        beautyValue(smallestSpend), s.share_card_min_spend() });
    if (billCount > 0)
        items.append({ QStringLiteral("assets/share/year_card_count.png"),
            QString::number(billCount) + s.common_money_space()
                + countUnit(
                    billCount, s.search_page_count_suffix(), s.search_page_count_suffix_one()),
            s.share_card_bill_count() });
    if (recordedDays > 0)
        items.append({ QStringLiteral("assets/share/year_card_record2.png"),
            QString::number(recordedDays) + s.common_money_space()
                + countUnit(recordedDays, s.register_day_suffix(), s.register_day_suffix_1()),
            s.share_card_record_daycount() });
    const YearCardVerdict verdict = getType();
    items.append({ verdict.picture, verdict.title, verdict.hint });
    return items;
}

YearCardVerdict YearCardConfig::getType() const
{
    const S &s = S::current();
    // The balance in whole cents, as the card writes amounts, so that a year that saved exactly
    // 10,000.00 is wealthy however the two totals' binary values fall.
    const double balance = Decimal::sub(totalIncome, totalSpend);
    if (balance >= kVerdictLine)
        return { QStringLiteral("assets/share/year_card_type_rich.png"), s.share_card_type_rich(),
            s.share_card_type_rich_hint() };
    if (std::abs(balance) < kVerdictLine)
        return { QStringLiteral("assets/share/year_card_type_zero.png"), s.share_card_type_zero(),
            s.share_card_type_zero_hint() };
    return { QStringLiteral("assets/share/year_card_type_poor.png"), s.share_card_type_poor(),
        s.share_card_type_poor_hint() };
}

QString YearCardConfig::registrationLine() const
{
    const S &s = S::current();
    const QStringList parts { s.share_card_reg_start_prefix(),
        time2Date(registrationTime.value_or(Clock::nowSeconds())), s.share_card_reg_start_prefix2(),
        QString::number(dayCount),
        countUnit(dayCount, s.share_card_reg_start_suffix(), s.share_card_reg_start_suffix_one()) };
    // One blank between two parts, unless one side brings its own or the next part opens with
    // a comma: "从 2024-03-01 开始，…", "Since 2024-03-01, I've been … for 3 days!".
    return joinWords(parts);
}

QString YearCardConfig::beautyValue(double amount)
{
    if (std::abs(amount) > 1000000)
        return formatChartValue(amount, 1, false);
    return formatMoney(amount);
}
