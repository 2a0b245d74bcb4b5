// The budget list bounds its period with the time-zone offset of the period itself, so a month
// on the other side of a daylight-saving change is cut where the user's calendar cuts it.
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/scoped_time_zone.h"

#include "base/network/api/budget_api.h"
#include "base/records/filter/date_filter.h"
#include "base/records/user_budget.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>

TEST(BudgetApiTimeZone, ListSendsTheOffsetOfItsPeriodAndSubmitTheCurrentOne)
{
    ScopedTimeZone zone("Europe/Berlin");
    // Summer time (UTC+2) now; March 1 and January 1 are winter time (UTC+1).
    FakeClock clock(QDateTime(QDate(2024, 7, 15), QTime(12, 0), QTimeZone("Europe/Berlin"))
                        .toMSecsSinceEpoch());
    FakeApi api;
    api.service.onData("budget/list", Json::object());
    api.service.onData("budget/submitv2", Json::object());

    const struct
    {
        const char *name;
        DateFilter filter;
        QByteArray offset;
    } cases[] = {
        { "a month before the change", DateFilter::create(2024, 3), "3600" },
        { "a month after the change", DateFilter::create(2024, 4), "7200" },
        { "a year: its first of January", DateFilter::newYearFilter(2024), "3600" },
        { "all time: now", DateFilter(), "7200" },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(FakeApi::await(BudgetAPI::list("u1", 7, c.filter, QString())).ec, 200);
        const auto request = api.service.lastRequest("budget/list");
        ASSERT_TRUE(request.has_value());
        EXPECT_EQ(request->header("timezoneoffset"), c.offset);
    }

    ASSERT_EQ(
        FakeApi::await(BudgetAPI::submit("u1", 7, DateFilter::create(2024, 3), "", {})).ec, 200);
    EXPECT_EQ(api.service.lastRequest("budget/submitv2")->header("timezoneoffset"), "7200");
}
