#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <optional>

// The start-up measure of the application. With NELVOX_STARTUP_PROBE=1 in its environment the
// application prints one line on the standard output once the home's first frame is painted and
// then quits (see FirstFrameProbe); the start-up benchmark starts it and reads that line.
//
// The line: "nelvox-startup first_frame_ms=<ms> peak_rss_kb=<kB>": the time from the start of
// the process (as the kernel recorded it, so loading the libraries counts) to that frame, and the
// peak resident memory until then (VmHWM).
namespace StartupProbe {

constexpr const char *kEnvironmentVariable = "NELVOX_STARTUP_PROBE";
constexpr const char *kLinePrefix = "nelvox-startup";

struct Reading
{
    double firstFrameMs = 0;
    qint64 peakRssKb = 0;

    bool operator==(const Reading &) const = default;
};

// Whether this run measures its start-up (the variable set, not "0").
bool requested();

// The VmHWM figure (kB) of a /proc/<pid>/status text; none when it has no such line.
std::optional<qint64> parseVmHwmKb(QByteArrayView status);
// The start time (clock ticks after boot, field 22) of a /proc/<pid>/stat text. The command name
// (field 2) is in parentheses and may itself hold spaces and parentheses, so the fields are
// counted from the last ')'.
std::optional<qint64> parseStartTicks(QByteArrayView stat);

// The line for a reading, ending with a newline.
QByteArray formatLine(const Reading &reading);
// The reading of the first such line in `output` (other output around it is passed over); none
// when there is no complete line or a figure is missing or not a number.
std::optional<Reading> parseLine(QByteArrayView output);

// This process: the milliseconds since it started and its peak resident memory so far; none
// when /proc cannot be read.
std::optional<double> msSinceProcessStart();
std::optional<qint64> peakRssKb();

} // namespace StartupProbe
