#include "base/home/check_month.h"

#include "support/local_seconds.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

std::optional<BookConfig> checkMonthConfig(const char *range)
{
    if (!range)
        return std::nullopt;
    BookConfig config;
    config.setRangeValue(QString::fromLatin1(range));
    if (config.range.isNull())
        config.range = QString::fromLatin1(range); // as stored, even when not a known form
    return config;
}

QDateTime localMoment(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime::fromSecsSinceEpoch(localSeconds(y, m, d, h, min, s));
}

TEST(CheckMonth, FollowsTheBookRangeAndTheCustomMonthStart)
{
    const struct
    {
        const char *range;
        QDateTime now;
        DateFilter expected;
    } cases[] = {
        // Months from the 10th: the 9th at 23:59:59 still belongs to the month before.
        { "m10", localMoment(2024, 3, 9, 23, 59, 59), DateFilter::create(2024, 2) },
        { "m10", localMoment(2024, 3, 10, 0, 0, 0), DateFilter::create(2024, 3) },
        { "m10", localMoment(2024, 1, 5, 12, 0, 0), DateFilter::create(2023, 12) },
        { "m10", localMoment(2024, 12, 31, 23, 59, 59), DateFilter::create(2024, 12) },
        { "y", localMoment(2024, 3, 9), DateFilter::newYearFilter(2024) },
        { "all", localMoment(2024, 3, 9), DateFilter() },
        { "q", localMoment(2024, 3, 9), DateFilter::create(2024, 3) },
        { "m1", localMoment(2024, 3, 1, 0, 0, 0), DateFilter::create(2024, 3) },
        { "w", localMoment(2024, 3, 9), DateFilter::create(2024, 3) },
        { nullptr, localMoment(2024, 1, 1, 0, 0, 0), DateFilter::create(2024, 1) },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.range ? c.range : "(none)") + " at "
            + c.now.toString(Qt::ISODate).toStdString());
        const DateFilter period = checkMonth(checkMonthConfig(c.range), c.now);
        EXPECT_EQ(period, c.expected) << period.getValue().toStdString();
    }
    EXPECT_TRUE(checkMonth(checkMonthConfig("all"), localMoment(2024, 3, 9)).isAll());
}

TEST(HomeTimeProvider, ResetMonthTellsTheWatchersAlsoWhenThePeriodStaysTheSame)
{
    DateFilter next = DateFilter::create(2024, 3);
    HomeTimeProvider holder([&next] { return next; });
    EXPECT_EQ(holder.get(), DateFilter::create(2024, 3));
    int changes = 0;
    QObject::connect(&holder, &StateHolderBase::changed, [&changes] { ++changes; });

    holder.resetMonth();
    EXPECT_EQ(changes, 1) << "an equal period still makes every reader reload";
    next = DateFilter::newYearFilter(2024);
    holder.resetMonth();
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(holder.get(), DateFilter::newYearFilter(2024));
}

} // namespace
