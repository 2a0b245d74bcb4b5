#include "gui/shell/page_probe_runner.h"

#include "base/links/page_registry.h"
#include "base/startup/startup_probe.h"
#include "gui/navigation/navigator.h"

#include <QAbstractEventDispatcher>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>

#include <cstdio>

namespace {

// The window falls quiet after a second without a frame; a step that never does is cut off.
constexpr int kQuietMs = 1000;
constexpr int kGiveUpMs = 60000;

void print(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fflush(stdout);
}

// The widget the steps act on: the top route's content, or the window when only the home is up.
QWidget *topContent()
{
    Navigator *navigator = Navigator::root();
    if (!navigator)
        return nullptr;
    if (QWidget *top = navigator->top())
        return top;
    return navigator->window();
}

// The scroll area of `root` with the most to scroll.
QAbstractScrollArea *longestList(QWidget *root)
{
    QAbstractScrollArea *best = nullptr;
    for (QAbstractScrollArea *area : root->findChildren<QAbstractScrollArea *>()) {
        if (!area->isVisible())
            continue;
        if (!best || area->verticalScrollBar()->maximum() > best->verticalScrollBar()->maximum())
            best = area;
    }
    return best;
}

} // namespace

void PageProbeRunner::installIfRequested()
{
    if (!PageProbe::requested() || !qApp)
        return;
    QString error;
    std::optional<QList<PageProbe::Step>> steps
        = PageProbe::parseScript(PageProbe::script(), &error);
    if (!steps) {
        print(PageProbe::formatError(error));
        QMetaObject::invokeMethod(
            qApp, [] { QCoreApplication::exit(2); }, Qt::QueuedConnection);
        return;
    }
    // A blinking text cursor would paint twice a second for ever: the window could never fall
    // quiet after a step that types.
    QApplication::setCursorFlashTime(0);
    qApp->installEventFilter(new PageProbeRunner(std::move(*steps), qApp));
}

PageProbeRunner::PageProbeRunner(QList<PageProbe::Step> steps, QObject *parent)
    : QObject(parent)
    , steps_(std::move(steps))
{
    clock_.start();
    processStartMs_ = StartupProbe::msSinceProcessStart().value_or(0);
    quiet_.setSingleShot(true);
    quiet_.setInterval(kQuietMs);
    connect(&quiet_, &QTimer::timeout, this, &PageProbeRunner::stepQuiet);
    giveUp_.setSingleShot(true);
    giveUp_.setInterval(kGiveUpMs);
    connect(&giveUp_, &QTimer::timeout, this, &PageProbeRunner::stepQuiet);
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
        connect(dispatcher, &QAbstractEventDispatcher::awake, this, &PageProbeRunner::awake);
        connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, this,
            &PageProbeRunner::aboutToBlock);
    }
    // The home counts from the process's start.
    begin(QStringLiteral("home"), -processStartMs_);
}

double PageProbeRunner::now() const
{
    return double(clock_.nsecsElapsed()) / 1.0e6;
}

void PageProbeRunner::begin(const QString &label, double startMs)
{
    timing_ = PageProbe::Timing { label };
    stepStartMs_ = startMs;
    measuring_ = true;
    paintedInSpan_ = false;
    // The span under way counts from the step's start, not from before it.
    if (busySinceMs_ >= 0)
        busySinceMs_ = std::max(busySinceMs_, startMs);
    giveUp_.start();
}

bool PageProbeRunner::eventFilter(QObject *watched, QEvent *event)
{
    if (measuring_ && event->type() == QEvent::Paint && watched->isWidgetType())
        paintedInSpan_ = true;
    return QObject::eventFilter(watched, event);
}

void PageProbeRunner::awake()
{
    if (busySinceMs_ < 0)
        busySinceMs_ = now();
}

void PageProbeRunner::aboutToBlock()
{
    const double end = now();
    if (measuring_ && busySinceMs_ >= 0)
        timing_.longestFrameMs = std::max(timing_.longestFrameMs, end - busySinceMs_);
    busySinceMs_ = -1;
    if (measuring_ && paintedInSpan_) {
        // A frame was drawn in this span: it is on screen now.
        paintedInSpan_ = false;
        const double sinceStart = end - stepStartMs_;
        if (timing_.firstPaintMs < 0)
            timing_.firstPaintMs = sinceStart;
        timing_.dataMs = sinceStart;
        quiet_.start();
    }
}

void PageProbeRunner::stepQuiet()
{
    if (!measuring_)
        return;
    if (timing_.firstPaintMs < 0 && giveUp_.isActive())
        return; // nothing drawn yet: keep waiting
    measuring_ = false;
    quiet_.stop();
    giveUp_.stop();
    timing_.rssKb = PageProbe::rssKb().value_or(-1);
    print(PageProbe::formatLine(timing_));
    QTimer::singleShot(0, this, &PageProbeRunner::next);
}

void PageProbeRunner::next()
{
    if (nextStep_ >= steps_.size()) {
        print(PageProbe::formatEnd(StartupProbe::peakRssKb().value_or(-1)));
        QCoreApplication::exit(0);
        return;
    }
    const PageProbe::Step step = steps_.at(nextStep_++);
    switch (step.kind) {
    case PageProbe::Step::Kind::Back:
        if (Navigator *navigator = Navigator::root())
            navigator->popToFirst();
        QTimer::singleShot(kQuietMs / 2, this, &PageProbeRunner::next);
        return;
    case PageProbe::Step::Kind::Open:
        begin(step.label, now());
        if (!PageRegistry::instance().open(step.page, step.args))
            stop(QStringLiteral("no page ") + step.page);
        return;
    case PageProbe::Step::Kind::Type: {
        QWidget *root = topContent();
        QLineEdit *field = nullptr;
        for (QLineEdit *edit : root ? root->findChildren<QLineEdit *>() : QList<QLineEdit *>()) {
            if (edit->isVisible() && !edit->isReadOnly()) {
                field = edit;
                break;
            }
        }
        if (!field)
            return stop(QStringLiteral("no field to type into for ") + step.label);
        field->setFocus();
        begin(step.label, now());
        // Typed as one key press holding the text, as an input method gives it.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, step.text);
        QCoreApplication::sendEvent(field, &press);
        return;
    }
    case PageProbe::Step::Kind::Scroll:
        scroll(step);
        return;
    }
}

void PageProbeRunner::scroll(const PageProbe::Step &step)
{
    QWidget *root = topContent();
    QAbstractScrollArea *area = root ? longestList(root) : nullptr;
    QList<double> frames;
    // An empty page has no list on show: nothing to scroll, no frames.
    QScrollBar *bar = area ? area->verticalScrollBar() : nullptr;
    for (int i = 0; bar && i < step.screens; ++i) {
        if (bar->value() >= bar->maximum())
            break;
        const double start = now();
        bar->setValue(bar->value() + bar->pageStep());
        area->viewport()->repaint();
        frames << now() - start;
        // Rows fetched as the list reached its end arrive through the event loop.
        QCoreApplication::processEvents();
    }
    PageProbe::ScrollTiming timing { step.label, int(frames.size()),
        PageProbe::quantile(frames, 0.5), PageProbe::quantile(frames, 0.99),
        PageProbe::rssKb().value_or(-1) };
    print(PageProbe::formatLine(timing));
    QTimer::singleShot(0, this, &PageProbeRunner::next);
}

void PageProbeRunner::stop(const QString &error)
{
    measuring_ = false;
    print(PageProbe::formatError(error));
    QCoreApplication::exit(2);
}
