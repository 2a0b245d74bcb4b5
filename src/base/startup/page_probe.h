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
//                              (rows a paged list reads at its end are waited for, not timed)
//   back                       closes every page above the home
//   idle <label> <seconds>     leaves the window alone that long and reads what it did meanwhile
// A line per measured step: "nelvox-page step=<label> first_paint_ms=<ms> data_ms=<ms>
// longest_frame_ms=<ms> rss_kb=<kB>" (times from the step's start: the first frame painted, the
// data on screen (see StepMeter), the longest time the event loop was busy without a break in
// between; the resident memory then); for a scroll, "nelvox-page
// step=<label> frames=<n> p50_ms=<ms> p99_ms=<ms> rss_kb=<kB>"; for an idle step, "nelvox-page
// step=<label> idle_ms=<ms> cpu_ms=<ms> wakeups=<n> frames=<n>" (the CPU time of all the
// process's threads, the event loop's wake-ups other than the step's own end, and the wake-ups
// that painted; an idle window shows 0, 0 and 0). The last line:
// "nelvox-page-end peak_rss_kb=<kB>" (or "nelvox-page-end error=<what>" when a step could not
// run).
namespace PageProbe {

constexpr const char *kEnvironmentVariable = "NELVOX_PAGE_PROBE";
constexpr const char *kLinePrefix = "nelvox-page";

struct Step
{
    enum class Kind { Open, Type, Scroll, Back, Idle };
    Kind kind = Kind::Open;
    QString label;
    QString page; // Open: the page's name
    PageArgs args; // Open
    QString text; // Type
    int screens = 0; // Scroll
    int seconds = 0; // Idle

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

struct IdleReading
{
    QString label;
    double idleMs = 0;
    double cpuMs = 0;
    int wakeups = 0;
    int frames = 0;

    bool operator==(const IdleReading &) const = default;
};

// The readings of one step, from what the runner sees of the event loop: its busy spans (from
// waking to waiting again), the paints within them and, for a page whose views are fed from one
// holder of data, the moment those data are published. Without such a moment the data are on
// screen with the last frame before the window falls quiet; with it, with the first frame
// painted after it, whatever is drawn later (a sheet, a toast of the start-up work).
class StepMeter
{
public:
    // Starts measuring the step `label` from `startMs` (a busy span under way counts from then).
    void begin(const QString &label, double startMs);
    // The event loop woke up at `ms`.
    void awake(double ms);
    // A widget painted in the span under way.
    void painted();
    // The step's data will be published: its data count from the first frame after that.
    void expectData();
    // The step's data were handed to their views (an expected publish that already happened
    // counts at once).
    void dataPublished();
    // The event loop waits again at `ms`; true when the span ended drew a frame.
    bool aboutToBlock(double ms);
    // Whether the step has its readings: a frame drawn, and its data on screen when expected.
    bool complete() const;
    // Ends the step with its memory; its readings.
    Timing finish(qint64 rssKb);

    bool measuring() const { return measuring_; }
    bool paintedInSpan() const { return measuring_ && paintedInSpan_; }
    bool dataExpected() const { return dataExpected_; }
    const Timing &timing() const { return timing_; }

private:
    Timing timing_;
    bool measuring_ = false;
    double startMs_ = 0;
    double busySinceMs_ = -1;
    bool paintedInSpan_ = false;
    bool dataExpected_ = false;
    bool dataPublished_ = false;
    bool dataPaintedInSpan_ = false;
    bool dataShown_ = false;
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
QByteArray formatLine(const IdleReading &reading);
QByteArray formatEnd(qint64 peakRssKb);
QByteArray formatError(const QString &what);

// The readings of the lines in `output` (other output is passed over; a line with a figure that
// is missing or not a number is left out).
QList<Timing> parseTimings(const QByteArray &output);
QList<ScrollTiming> parseScrollTimings(const QByteArray &output);
QList<IdleReading> parseIdleReadings(const QByteArray &output);
// Whether `output` holds the end line without an error.
bool endedWell(const QByteArray &output);

// The `fraction` (0..1) quantile of `values` by the nearest rank; 0 for none.
double quantile(QList<double> values, double fraction);

// This process's resident memory now (VmRSS); none when /proc cannot be read.
std::optional<qint64> rssKb();
// The CPU time all of this process's threads have used so far, ms.
double processCpuMs();

} // namespace PageProbe
