#pragma once

#include "base/startup/page_probe.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

// The page measure's runner (see PageProbe): it times the home from the process's start, then
// runs the script's steps one after the other, printing a line per step, and ends the run with
// 0 (2 when a step cannot run). A step's data is on screen once the window has painted nothing
// for a second; its frames are the event loop's busy spans, from waking to waiting again (the
// event loop without GLib, QT_NO_GLIB=1, tells both; GLib's tells only the waiting).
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
    void awake();
    void aboutToBlock();
    void stepQuiet();
    void next();
    void scroll(const PageProbe::Step &step);
    void stop(const QString &error);

    QList<PageProbe::Step> steps_;
    qsizetype nextStep_ = 0;
    QElapsedTimer clock_;
    double processStartMs_ = 0; // the clock's zero, in ms after the process's start

    bool measuring_ = false;
    PageProbe::Timing timing_;
    double stepStartMs_ = 0;
    double busySinceMs_ = -1;
    bool paintedInSpan_ = false;
    QTimer quiet_;
    QTimer giveUp_;
};
