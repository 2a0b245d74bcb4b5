// Budget figures against moments worked out independently: budget_reference.py takes month
// periods (also of books whose months start later than the 1st) around the clock changes of
// Europe/Berlin and America/Santiago and computes, with zoneinfo and decimal, the period's
// bounds and what the cards show at every day start and end, midday and change, at test time.

#include "base/budget/budget_figures.h"
#include "base/records/book_config.h"
#include "base/utils/date_utils.h"

#include "support/fake_money_settings.h"
#include "support/reference_script.h"
#include "support/scoped_time_zone.h"
#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// "-" for none, else the figure to 10 decimals.
void expectFigure(const std::optional<double> &value, const QString &expected, const char *what,
    const std::string &name)
{
    if (expected == u"-") {
        EXPECT_FALSE(value) << name << ": " << what;
        return;
    }
    ASSERT_TRUE(value) << name << ": " << what;
    const double reference = expected.toDouble();
    EXPECT_NEAR(*value, reference, 1e-9 * std::max(1.0, std::abs(reference)))
        << name << ": " << what;
}

} // namespace

// "budget YEAR MONTH STARTDAY NOW LIMIT USED START END LEFT EXCEEDED FRACTION OVERRUN FILLED
// AVERAGE ALLOWANCE STATUS" under the "zone NAME" line before it; the status text in Chinese.
TEST(BudgetReference, MonthFiguresAcrossClockChangesEqualTheReference)
{
    const std::optional<QStringList> lines
        = runReferenceScript(QStringLiteral("tests/base/budget/budget_reference.py"));
    ASSERT_TRUE(lines);
    ASSERT_GE(lines->size(), 1000);
    FakeMoneySettings money; // thousands separators off
    TextsLanguageScope chinese(TextsLanguageScope::chinese());
    std::unique_ptr<ScopedTimeZone> zone;
    int seen = 0;
    for (const QString &line : *lines) {
        const QStringList f = line.split(u' ');
        if (f[0] == u"zone") {
            zone.reset();
            zone = std::make_unique<ScopedTimeZone>(f[1].toUtf8());
            continue;
        }
        ASSERT_TRUE(zone) << line.toStdString();
        ASSERT_GE(f.size(), 17) << line.toStdString();
        const std::string name = line.section(u' ', 1, 6).toStdString();
        ++seen;
        std::optional<BookConfig> config;
        if (f[3].toInt() > 1) {
            config = BookConfig();
            config->setRangeValue(BookConfig::buildRangeValue(f[3].toInt()));
        }
        const auto [start, end] = BookConfig::getTimeRangeInSec(
            f[1].toInt(), f[2].toInt(), config ? &*config : nullptr);
        EXPECT_EQ(start, f[7].toLongLong()) << name << ": period start";
        EXPECT_EQ(end, f[8].toLongLong()) << name << ": period end";

        const qint64 now = f[4].toLongLong();
        const double limit = double(f[5].toLongLong()) / 100;
        const double used = double(f[6].toLongLong()) / 100;
        const BudgetProgress progress = BudgetProgress::of(used, limit);
        EXPECT_EQ(std::llround(progress.left * 100), f[9].toLongLong()) << name << ": left";
        EXPECT_EQ(progress.exceeded, f[10] == u"1") << name << ": exceeded";
        expectFigure(progress.fraction, f[11], "fraction", name);
        EXPECT_EQ(progress.overrun, f[12] == u"1") << name << ": overrun";
        expectFigure(progress.filled(), f[13], "filled", name);
        const std::optional<double> average = remainingDailyAverage(progress, start, end, now);
        expectFigure(average, f[14], "average", name);
        const QString status = line.section(u' ', 16);
        if (status != u"?") {
            EXPECT_EQ(budgetStatusText(progress, average), status) << name << ": status";
        }
        expectFigure(
            dailyAllowance(limit, used, localDateTime(now).date()), f[15], "allowance", name);
    }
    EXPECT_GE(seen, 1000);
}
