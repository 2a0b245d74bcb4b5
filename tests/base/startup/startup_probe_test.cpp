/*
 * Checks how the startup probe reads memory and start time from the text of /proc files, and how
 * its one result line is written and found again in a program's output. Most input is fixed text,
 * so the figures are known; the last test reads the running process and can only check ranges.
 */
#include "base/startup/startup_probe.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using StartupProbe::Reading;

TEST(StartupProbeTest, ReadsThePeakResidentMemoryOfAStatusText)
{
    const QByteArray status = "Name:\tnelvox\nVmPeak:\t  912340 kB\nVmSize:\t  900000 kB\n"
                              "VmHWM:\t  154321 kB\nVmRSS:\t  150000 kB\n";
    // Neither VmPeak above it nor VmRSS below it may be taken, and the padding before the number
    // is skipped.
    EXPECT_EQ(StartupProbe::parseVmHwmKb(status), std::optional<qint64>(154321));
    // Last line without a newline; a neighbour whose name only starts alike does not count.
    EXPECT_EQ(
        StartupProbe::parseVmHwmKb("VmHWMx:\t1 kB\nVmHWM:\t77 kB"), std::optional<qint64>(77));
    EXPECT_EQ(StartupProbe::parseVmHwmKb("VmRSS:\t150000 kB\n"), std::nullopt);
    EXPECT_EQ(StartupProbe::parseVmHwmKb("VmHWM:\t many kB\n"), std::nullopt);
}

TEST(StartupProbeTest, CountsTheStartTimeFromTheLastParenthesisOfTheCommandName)
{
    // Field 22 is 8811; the command name holds a space and a ") " that would shift the fields.
    const QByteArray tail = " S 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 8811 19 20\n";
    // The S after the last parenthesis is field 3, so 1 to 18 fill fields 4 to 21 and 8811 is
    // field 22. The two refused texts below have too few fields and no parentheses.
    EXPECT_EQ(StartupProbe::parseStartTicks("4242 (nelvox)" + tail), std::optional<qint64>(8811));
    EXPECT_EQ(StartupProbe::parseStartTicks("4242 (a) b (c)" + tail), std::optional<qint64>(8811));
    EXPECT_EQ(StartupProbe::parseStartTicks("4242 (nelvox) S 1 2 3\n"), std::nullopt);
    EXPECT_EQ(StartupProbe::parseStartTicks("4242 nelvox S 1 2"), std::nullopt);
}

TEST(StartupProbeTest, TheLineReadsBackAmongOtherOutput)
{
    const Reading reading { 431.5, 187000 };
    const QByteArray line = StartupProbe::formatLine(reading);
    EXPECT_EQ(line, "nelvox-startup first_frame_ms=431.5 peak_rss_kb=187000\n");
    EXPECT_EQ(StartupProbe::parseLine(line), reading);
    // The warning holds the line's marker but no figures, so the search has to go on past it.
    EXPECT_EQ(StartupProbe::parseLine("log line\nwarning: nelvox-startup x\n" + line + "after\n"),
        reading);
}

TEST(StartupProbeTest, AnIncompleteOrFailedLineGivesNoReading)
{
    // A line counts only with its newline: cut off after "peak_rss_kb=1870", it would otherwise
    // pass for a complete but much smaller figure.
    const struct
    {
        const char *output;
    } cases[] = {
        { "" },
        { "nelvox-startup first_frame_ms=431.5 peak_rss_kb=187000" }, // not ended yet
        { "nelvox-startup first_frame_ms=431.5\n" },
        { "nelvox-startup peak_rss_kb=187000\n" },
        { "nelvox-startup first_frame_ms=-1.0 peak_rss_kb=187000\n" }, // /proc unreadable
        { "nelvox-startup first_frame_ms=431.5 peak_rss_kb=-1\n" },
        { "nelvox-startup first_frame_ms=fast peak_rss_kb=187000\n" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(StartupProbe::parseLine(c.output), std::nullopt) << c.output;
}

TEST(StartupProbeTest, ThisProcessHasAStartAndAPeak)
{
    const std::optional<double> ms = StartupProbe::msSinceProcessStart();
    ASSERT_TRUE(ms.has_value());
    EXPECT_GE(*ms, 0.0);
    // One day is 86,400,000 ms, far above the age of a test process but far below a time counted
    // from 1970 by mistake.
    EXPECT_LT(*ms, 24.0 * 3600 * 1000);
    const std::optional<qint64> kb = StartupProbe::peakRssKb();
    ASSERT_TRUE(kb.has_value());
    EXPECT_GT(*kb, 0);
}

} // namespace
