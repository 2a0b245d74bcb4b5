#pragma once

#include "base/utils/page_args.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// The page measure of the application. With NELVOX_PAGE_PROBE set to a script of steps, the
// application opens its home, then runs the steps one after the other and prints one line per
// step on the standard output, then a last line, and quits; the page benchmark starts it and
// reads the lines. The home is the first step ("home"), measured from the process's start.
//
// The script: steps separated by ';' or new lines, each "<kind> <label> <rest>":
//   open <label> <PageName> [<JSON object of page arguments>]
//   type <label> <text>        types the text into the search field of the top page
//   scroll <label> <screens>   scrolls the longest list of the top page through that many screens
//   back                       closes every page above the home
// A line per measured step: "nelvox-page step=<label> first_paint_ms=<ms> data_ms=<ms>
// longest_frame_ms=<ms> rss_kb=<kB>" (times from the step's start: the first frame painted, the
// last frame painted before the window fell quiet, the longest time the event loop was busy
// without a break in between; the resident memory then); for a scroll, "nelvox-page
// step=<label> frames=<n> p50_ms=<ms> p99_ms=<ms> rss_kb=<kB>". The last line:
// "nelvox-page-end peak_rss_kb=<kB>" (or "nelvox-page-end error=<what>" when a step could not
// run).
namespace PageProbe {

constexpr const char *kEnvironmentVariable = "NELVOX_PAGE_PROBE";
constexpr const char *kLinePrefix = "nelvox-page";

struct Step
{
    enum class Kind { Open, Type, Scroll, Back };
    Kind kind = Kind::Open;
    QString label;
    QString page; // Open: the page's name
    PageArgs args; // Open
    QString text; // Type
    int screens = 0; // Scroll

    bool operator==(const Step &) const = default;
};

struct Timing
{
    QString label;
    double firstPaintMs = -1;
    double dataMs = -1;
    double longestFrameMs = 0;
    qint64 rssKb = -1;

    bool operator==(const Timing &) const = default;
};

struct ScrollTiming
{
    QString label;
    int frames = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    qint64 rssKb = -1;

    bool operator==(const ScrollTiming &) const = default;
};

// Whether this run measures its pages (the variable set, not "0").
bool requested();
// The script of this run.
QString script();

// The steps of a script; none, with `error` set, when a step is malformed (an unknown kind, a
// missing label or page, arguments that are not a JSON object, a screen count that is not a
// number above 0). Whole numbers in the arguments are given as integers.
std::optional<QList<Step>> parseScript(const QString &script, QString *error = nullptr);

// The lines, each ending with a newline.
QByteArray formatLine(const Timing &timing);
QByteArray formatLine(const ScrollTiming &timing);
QByteArray formatEnd(qint64 peakRssKb);
QByteArray formatError(const QString &what);

// The readings of the lines in `output` (other output is passed over; a line with a figure that
// is missing or not a number is left out).
QList<Timing> parseTimings(const QByteArray &output);
QList<ScrollTiming> parseScrollTimings(const QByteArray &output);
// Whether `output` holds the end line without an error.
bool endedWell(const QByteArray &output);

// The `fraction` (0..1) quantile of `values` by the nearest rank; 0 for none.
double quantile(QList<double> values, double fraction);

// This process's resident memory now (VmRSS); none when /proc cannot be read.
std::optional<qint64> rssKb();

} // namespace PageProbe
