#pragma once

#include "base/startup/page_probe.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

class QPaintEvent;
class QWidget;

// The page measure's runner (see PageProbe): it times the home from the process's start, then
// runs the script's steps one after the other, printing a line per step, and ends the run with
// 0 (2 when a step cannot run). A step ends once the window has painted nothing for a second;
// its data are on screen with the last frame before that, except for the desktop home, whose
// data are on screen with the first frame after its data holder published the period's bills
// (later frames are the background synchronisation's). A frame that repaints only what the
// toast layer asked for (a toast fading over the page) is not the page's and counts for neither.
// Its frames are the event loop's busy spans, from waking to waiting again (the event loop
// without GLib, QT_NO_GLIB=1, tells both; GLib's tells only the waiting). The home's start-up
// work (the what's-new sheet, the remote configuration) does not run under the measure: it
// would open over the pages measured.
class PageProbeRunner : public QObject
{
    Q_OBJECT
public:
    // Installs the runner on the application when this run measures its pages; else nothing.
    static void installIfRequested();

    PageProbeRunner(QList<PageProbe::Step> steps, QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    double now() const;
    void begin(const QString &label, double startMs);
    void watchHomeData();
    void watchAccountData();
    bool toastFrame(QWidget *widget, QPaintEvent *event);
    void notePaint(QWidget *widget, QPaintEvent *event, bool toast);
    void awake();
    void aboutToBlock();
    void stepQuiet();
    void next();
    void scroll(const PageProbe::Step &step);
    void idle(const PageProbe::Step &step);
    void stop(const QString &error);

    QList<PageProbe::Step> steps_;
    qsizetype nextStep_ = 0;
    QElapsedTimer clock_;
    double processStartMs_ = 0; // the clock's zero, in ms after the process's start

    PageProbe::StepMeter meter_;
    bool homeStep_ = false; // the home's step, whose data holder is still to be found
    bool pageStep_ = false; // a page just opened, whose account presenter may still be found
    // NELVOX_PAGE_PROBE_SPANS=1: every busy span of a step is printed (its start and length from
    // the step's start, whether it painted a frame of the page's, and the first widgets painted,
    // a toast's marked), to see which frame is long, when, and what it drew.
    bool printSpans_ = false;
    double spanStartMs_ = -1;
    QList<QByteArray> spanPaints_; // the widgets painted in the span under way (printed spans)
    double stepStartMs_ = 0;
    // The event loop's waits (each ends in a wake-up) and the wake-ups that painted, for the
    // idle steps.
    qint64 waits_ = 0;
    qint64 paintedWakeups_ = 0;
    bool paintedSinceWake_ = false;
    QTimer quiet_;
    QTimer giveUp_;
};
