/*
 * Checks three parts of the page probe: the parser that turns a script into steps, the text lines
 * that carry measurements out of a process, and the meter that times one step. The parser gives
 * either a list of steps or no value and an error text. The line tests write readings, mix them
 * with other output and read them back. The meter is driven by hand: begin opens a step, awake,
 * painted and aboutToBlock play the event loop, and finish closes it, so all times are plain
 * numbers and no real window is needed.
 */
#include "base/startup/page_probe.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using PageProbe::Step;

TEST(PageProbeTest, ScriptStepsWithTheirArguments)
{
    QString error;
    // Steps end at a semicolon whether or not spaces or a newline stand around it. Only the first
    // word after "type" is the label; the rest, "taxi fare", stays one text with its space.
    const std::optional<QList<Step>> steps = PageProbe::parseScript(
        QStringLiteral(
            "open stat BillStatPage {\"year\":2026,\"month\":-1,\"title\":\"x\",\"rate\":1.5};"
            " type word taxi fare\nscroll list 20; back;open search SearchPage;idle rest 10"),
        &error);
    // Stops the test here, since the at() calls below need all six steps.
    ASSERT_TRUE(steps.has_value()) << error.toStdString();
    ASSERT_EQ(steps->size(), 6);
    const Step &open = steps->at(0);
    EXPECT_EQ(open.kind, Step::Kind::Open);
    EXPECT_EQ(open.label, QStringLiteral("stat"));
    EXPECT_EQ(open.page, QStringLiteral("BillStatPage"));
    // Whole numbers reach the page as integers, as its argument reader expects them.
    EXPECT_EQ(open.args.value(QStringLiteral("year")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(open.args.value(QStringLiteral("month")).toLongLong(), -1);
    EXPECT_EQ(open.args.value(QStringLiteral("rate")).typeId(), QMetaType::Double);
    EXPECT_EQ(open.args.value(QStringLiteral("title")).toString(), QStringLiteral("x"));
    EXPECT_EQ(steps->at(1).kind, Step::Kind::Type);
    EXPECT_EQ(steps->at(1).text, QStringLiteral("taxi fare"));
    EXPECT_EQ(steps->at(2).kind, Step::Kind::Scroll);
    EXPECT_EQ(steps->at(2).screens, 20);
    EXPECT_EQ(steps->at(3).kind, Step::Kind::Back);
    // An open step without a JSON object is valid and simply has no arguments.
    EXPECT_TRUE(steps->at(4).args.isEmpty());
    EXPECT_EQ(steps->at(5).kind, Step::Kind::Idle);
    EXPECT_EQ(steps->at(5).label, QStringLiteral("rest"));
    EXPECT_EQ(steps->at(5).seconds, 10);
}

TEST(PageProbeTest, MalformedStepsAreRefusedWithWhatIsWrong)
{
    // Each error is only a fragment of the message, so the wording around it may change without
    // breaking the table.
    const struct
    {
        const char *script;
        const char *error;
    } cases[] = {
        { "jump x Page", "unknown step" },
        { "open", "without a label" },
        { "open stat", "without a page" },
        { "open stat BillStatPage [1,2]", "not a JSON object" },
        { "open stat BillStatPage {\"year\":", "not a JSON object" },
        { "type word", "without a text" },
        { "scroll list 0", "above 0" },
        { "scroll list many", "above 0" },
        { "idle rest", "above 0" },
        { "idle rest -1", "above 0" },
    };
    for (const auto &c : cases) {
        QString error;
        EXPECT_FALSE(PageProbe::parseScript(QString::fromUtf8(c.script), &error).has_value())
            << c.script;
        EXPECT_TRUE(error.contains(QLatin1String(c.error)))
            << c.script << ": " << error.toStdString();
    }
}

TEST(PageProbeTest, LinesReadBackAmongOtherOutput)
{
    // Lines carry one decimal: 240.25 is written as 240.3, a tie rounded up, and so reads back as
    // 240.3. That is why the page and idle readings are compared field by field with the rounded
    // figure, while the scroll reading, with one decimal at most, is compared whole.
    const PageProbe::Timing page { QStringLiteral("search"), 88.5, 240.25, 47, 190000 };
    const PageProbe::ScrollTiming scroll { QStringLiteral("list"), 200, 4.2, 15.5, 201000 };
    const PageProbe::IdleReading rest { QStringLiteral("rest"), 10000.5, 12.25, 3, 1 };
    EXPECT_EQ(PageProbe::formatLine(page),
        "nelvox-page step=search first_paint_ms=88.5 data_ms=240.3 longest_frame_ms=47.0 "
        "rss_kb=190000\n");
    // The broken line has a word for a number and the half line lacks wakeups and frames. Each
    // parser must skip both, as well as the complete lines of the other kinds.
    const QByteArray output = "Qt warning\n" + PageProbe::formatLine(page)
        + "nelvox-page step=broken first_paint_ms=x\n" + PageProbe::formatLine(scroll)
        + PageProbe::formatLine(rest) + "nelvox-page step=half idle_ms=5 cpu_ms=1\n"
        + PageProbe::formatEnd(300000);
    const QList<PageProbe::Timing> pages = PageProbe::parseTimings(output);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_EQ(pages.front().label, QStringLiteral("search"));
    EXPECT_DOUBLE_EQ(pages.front().dataMs, 240.3);
    EXPECT_EQ(pages.front().rssKb, 190000);
    EXPECT_EQ(PageProbe::parseScrollTimings(output), QList<PageProbe::ScrollTiming> { scroll });
    EXPECT_EQ(PageProbe::formatLine(rest),
        "nelvox-page step=rest idle_ms=10000.5 cpu_ms=12.3 wakeups=3 frames=1\n");
    const QList<PageProbe::IdleReading> idles = PageProbe::parseIdleReadings(output);
    ASSERT_EQ(idles.size(), 1);
    EXPECT_EQ(idles.front().label, QStringLiteral("rest"));
    EXPECT_EQ(idles.front().wakeups, 3);
    EXPECT_EQ(idles.front().frames, 1);
    EXPECT_DOUBLE_EQ(idles.front().cpuMs, 12.3);
    EXPECT_TRUE(PageProbe::endedWell(output));
    EXPECT_FALSE(PageProbe::endedWell(PageProbe::formatError(QStringLiteral("no page X"))));
}

// A span of the event loop from `from` to `to` ms, painting when `paints`.
void span(PageProbe::StepMeter &meter, double from, double to, bool paints = true)
{
    // painted() takes no time of its own; a frame counts as shown when its span ends, at `to`.
    meter.awake(from);
    if (paints)
        meter.painted();
    meter.aboutToBlock(to);
}

TEST(PageProbeTest, DataOnScreenWithTheLastFrameBeforeQuiet)
{
    PageProbe::StepMeter meter;
    meter.awake(90); // a span under way when the step starts counts from its start
    meter.begin(QStringLiteral("stat"), 100);
    meter.painted();
    EXPECT_TRUE(meter.aboutToBlock(130));
    span(meter, 200, 210, false);
    span(meter, 400, 470);
    EXPECT_TRUE(meter.complete());
    const PageProbe::Timing timing = meter.finish(5000);
    // The first span is cut to the step's start: 130 - 100 = 30, not 40 from the awake at 90. Data
    // is the end of the last painted span, 470 - 100 = 370, and the longest frame is 470 - 400 =
    // 70. The span from 200 to 210 painted nothing and moves none of them.
    EXPECT_EQ(timing, (PageProbe::Timing { QStringLiteral("stat"), 30, 370, 70, 5000 }));
    // Nothing is measured between steps.
    span(meter, 600, 900);
    EXPECT_FALSE(meter.measuring());
}

TEST(PageProbeTest, PublishedDataOnScreenWithTheFirstFrameAfterThePublish)
{
    // The home: its first frame, then a frame before the bills (the loading look), the publish
    // with a paint before it in the same span, the bills' own frame, then later frames (a sheet,
    // a toast) that are not its data.
    PageProbe::StepMeter meter;
    // Starting at 0 makes the expected times equal to the clock values passed in.
    meter.begin(QStringLiteral("home"), 0);
    span(meter, 400, 500);
    // From here a painted frame no longer completes the step; it takes a publish and then a frame.
    meter.expectData();
    span(meter, 520, 530);
    EXPECT_FALSE(meter.complete());
    meter.awake(700);
    meter.painted();
    meter.dataPublished();
    meter.aboutToBlock(720);
    EXPECT_FALSE(meter.complete()) << "the paint came before the publish";
    // -1 stands for data that is not on screen yet.
    EXPECT_EQ(meter.timing().dataMs, -1);
    span(meter, 730, 790);
    EXPECT_TRUE(meter.complete());
    span(meter, 1500, 1620);
    span(meter, 2000, 2010);
    const PageProbe::Timing timing = meter.finish(7000);
    EXPECT_EQ(timing.firstPaintMs, 500);
    EXPECT_EQ(timing.dataMs, 790);
    // The late frame from 1500 to 1620 still counts here, beating the 100 ms of the first one,
    // although it leaves dataMs at 790.
    EXPECT_EQ(timing.longestFrameMs, 120);

    // A new step forgets the expected data.
    meter.begin(QStringLiteral("next"), 3000);
    span(meter, 3000, 3010);
    EXPECT_TRUE(meter.complete());
}

TEST(PageProbeTest, QuantilesByNearestRank)
{
    const QList<double> frames { 9, 1, 5, 3, 7, 2, 8, 4, 6, 10 };
    // The list is unsorted on purpose. With 10 values, 0.5 gives rank 5 and 0.99 gives 9.9,
    // rounded up to rank 10; 0 takes the smallest value, and an empty list gives 0 rather than
    // reading out of range.
    EXPECT_EQ(PageProbe::quantile(frames, 0.5), 5);
    EXPECT_EQ(PageProbe::quantile(frames, 0.99), 10);
    EXPECT_EQ(PageProbe::quantile(frames, 0), 1);
    EXPECT_EQ(PageProbe::quantile({}, 0.5), 0);
}

} // namespace
