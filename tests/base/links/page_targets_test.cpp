/*
 * Checks how page argument structs survive the trip through a `PageArgs` map. One table pairs a
 * map, either written by `toArgs` or typed by hand, with the reader of one struct and with the map
 * expected back. The loop runs each row under its own error recorder, so that a row proves both
 * the value read and the reports made. A last check looks at the page name in a report, which the
 * table leaves out.
 */
#include "base/links/page_targets.h"

#include "support/page_args_readers.h"
#include "support/recording_handled_errors.h"

#include <functional>

#include <gtest/gtest.h>

namespace { } // namespace

// Each page reads back what its `toArgs` wrote, takes the texts of a link's parameters as
// numbers, and refuses (with one report naming the page and the key) a value of the wrong type,
// a missing required one, and a key it does not know.
TEST(PageTargetsTest, ArgumentsRoundTripAndRefuseWhatThePageDoesNotUnderstand)
{
    struct Case
    {
        const char *name;
        // Every reader has this same type whichever struct it reads, which lets one table mix the
        // pages.
        ArgsReadBack read;
        PageArgs args;
        std::optional<PageArgs> expected; // none: refused
        // A row without an expected map must set this; accepted rows leave it null, as the loop
        // moves on before using it.
        const char *reportedKey = nullptr;
    };
    // Defaults differ by page: an empty calendar map reads as year 0 and month 0, while a budget
    // year alone gives month -1. Near misses are refused, not converted: 2024.5 is not cut to
    // 2024, and `true` is not taken as index 1.
    const Case cases[] = {
        { "calendar round trip", readerOf<CalendarHubArgs>(), CalendarHubArgs { 2024, 3 }.toArgs(),
            PageArgs { { "year", 2024 }, { "month", 3 } } },
        { "calendar defaults", readerOf<CalendarHubArgs>(), {},
            PageArgs { { "year", 0 }, { "month", 0 } } },
        { "calendar from link texts", readerOf<CalendarHubArgs>(),
            { { "year", "2024" }, { "month", "3" } },
            PageArgs { { "year", 2024 }, { "month", 3 } } },
        { "calendar year not a number", readerOf<CalendarHubArgs>(), { { "year", "next" } },
            std::nullopt, "year" },
        { "calendar year with a fraction", readerOf<CalendarHubArgs>(), { { "year", 2024.5 } },
            std::nullopt, "year" },
        { "calendar month 13", readerOf<CalendarHubArgs>(), { { "month", 13 } }, std::nullopt,
            "month" },
        { "calendar unknown key", readerOf<CalendarHubArgs>(), { { "year", 2024 }, { "day", 1 } },
            std::nullopt, "day" },
        { "budget without a period", readerOf<BudgetManageArgs>(), BudgetManageArgs {}.toArgs(),
            PageArgs {} },
        { "budget year", readerOf<BudgetManageArgs>(), { { "year", 2023 } },
            PageArgs { { "year", 2023 }, { "month", -1 } } },
        { "budget month a list", readerOf<BudgetManageArgs>(),
            { { "year", 2023 }, { "month", QVariantList {} } }, std::nullopt, "month" },
        { "tab round trip", readerOf<BxManagePageArgs>(), BxManagePageArgs { 2 }.toArgs(),
            PageArgs { { "index", 2 } } },
        { "tab index a switch", readerOf<BxManagePageArgs>(), { { "index", true } }, std::nullopt,
            "index" },
        { "tab index below 0", readerOf<BxManagePageArgs>(), { { "index", -1 } }, std::nullopt,
            "index" },
        { "share card without a year", readerOf<ShareCardArgs>(), {}, std::nullopt, "year" },
        { "book editor round trip", readerOf<BookSubmitArgs>(), BookSubmitArgs { 77 }.toArgs(),
            PageArgs { { "editBook", qint64(77) } } },
        { "book editor for a new book", readerOf<BookSubmitArgs>(), {}, PageArgs {} },
        { "book editor with a text id", readerOf<BookSubmitArgs>(), { { "editBook", "x" } },
            std::nullopt, "editBook" },
        { "web page with a title", readerOf<WebViewPageArgs>(),
            { { "url", "https://a.example" }, { "title", "T" } },
            PageArgs { { "url", "https://a.example" }, { "title", "T" } } },
        { "web page without an address", readerOf<WebViewPageArgs>(), { { "title", "T" } },
            std::nullopt, "url" },
    };
    for (const Case &c : cases) {
        // Made anew for each row, so the count below holds this row's reports alone.
        RecordingHandledErrors errors;
        const std::optional<PageArgs> read = c.read(c.args);
        // Must stop the test on a mismatch: the comparison below dereferences `expected` after
        // testing only `read`.
        ASSERT_EQ(read.has_value(), c.expected.has_value()) << c.name;
        if (read) {
            EXPECT_EQ(*read, *c.expected) << c.name;
            EXPECT_TRUE(errors.reports().isEmpty()) << c.name;
            continue;
        }
        // Stops here on an empty list, as `first()` needs an element.
        ASSERT_EQ(errors.reports().size(), 1) << c.name;
        // The quotes are part of the text looked for, so a longer word that merely contains the
        // key does not pass.
        EXPECT_TRUE(errors.reports().first().contains(
            QLatin1Char('"') + QLatin1String(c.reportedKey) + QLatin1Char('"')))
            << c.name << ": " << errors.reports().first().toStdString();
    }
    RecordingHandledErrors errors;
    EXPECT_FALSE(CalendarHubArgs::fromArgs({ { "year", "x" } }));
    // `value(0)` gives an empty string when nothing was reported, so the check fails without
    // reading past the list.
    EXPECT_TRUE(errors.reports().value(0).contains(QLatin1String("CalendarHubPage")))
        << "the page is named";
}
