#include "gui/shell/page_probe_runner.h"
#include "base/utils/timers.h"

#include "base/asset/asset_detail_presenter.h"
#include "base/home/desktop_home_state.h"
#include "base/home/startup_tasks.h"
#include "base/links/page_registry.h"
#include "base/startup/startup_probe.h"
#include "gui/kit/toast_overlay.h"
#include "gui/navigation/navigator.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPaintEvent>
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

// At the end of what `area` holds: whether its list read more rows (a list read page by page
// fetches them as its end comes into view, on another thread). Waiting is not a frame.
bool moreRowsCame(QAbstractScrollArea *area)
{
    auto *view = qobject_cast<QAbstractItemView *>(area);
    QAbstractItemModel *model = view ? view->model() : nullptr;
    if (!model)
        return false;
    const int before = area->verticalScrollBar()->maximum();
    // A fetch may already be under way (the view asks when its end shows): give it a moment.
    int waitMs = 2000;
    if (model->canFetchMore(view->rootIndex())) {
        model->fetchMore(view->rootIndex());
        waitMs = 10000;
    }
    QElapsedTimer waited;
    waited.start();
    while (area->verticalScrollBar()->maximum() == before && waited.elapsed() < waitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return area->verticalScrollBar()->maximum() > before;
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
    // The what's-new sheet (due on a fresh folder) would open over the home a second after it
    // starts and stay over every page measured after it.
    HomeStartupTasks::setAutoRunEnabled(false);
    qApp->installEventFilter(new PageProbeRunner(std::move(*steps), qApp));
}

PageProbeRunner::PageProbeRunner(QList<PageProbe::Step> steps, QObject *parent)
    : QObject(parent)
    , steps_(std::move(steps))
{
    clock_.start();
    printSpans_ = qEnvironmentVariableIntValue("NELVOX_PAGE_PROBE_SPANS") == 1;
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
    homeStep_ = true;
}

double PageProbeRunner::now() const
{
    return double(clock_.nsecsElapsed()) / 1.0e6;
}

void PageProbeRunner::begin(const QString &label, double startMs)
{
    homeStep_ = false;
    pageStep_ = false;
    stepStartMs_ = startMs;
    meter_.begin(label, startMs);
    giveUp_.start();
}

// The desktop home's data holder, once its widgets are up: its data count from the first frame
// after it publishes the period's bills. Another layout's home keeps the quiet rule.
void PageProbeRunner::watchHomeData()
{
    Navigator *navigator = Navigator::root();
    QWidget *window = navigator ? navigator->window() : nullptr;
    if (!window)
        return;
    DesktopHomeState *state = nullptr;
    for (QObject *child : window->findChildren<QObject *>()) {
        if ((state = dynamic_cast<DesktopHomeState *>(child)))
            break;
    }
    if (!state)
        return;
    homeStep_ = false;
    meter_.expectData();
    StateHolder<bool> &loaded = state->loader().loaded;
    if (loaded.get()) {
        // Made and published within this span: counted with its frame when it painted (which
        // came first within the span is not known).
        meter_.dataPublished();
        if (meter_.paintedInSpan())
            meter_.painted();
        return;
    }
    connect(&loaded, &StateHolderBase::changed, this, [this, &loaded] {
        if (loaded.get() && meter_.measuring())
            meter_.dataPublished();
    });
}

// An account's detail page: its data count from the first frame after its presenter showed the
// account's groups (its first screen's: the newest ones), however long their read (the window may
// stay quiet for over a second meanwhile, which the quiet rule would take for the end).
void PageProbeRunner::watchAccountData()
{
    QWidget *root = topContent();
    AssetDetailPresenter *presenter = nullptr;
    for (QObject *child : root ? root->findChildren<QObject *>() : QList<QObject *>()) {
        if ((presenter = dynamic_cast<AssetDetailPresenter *>(child)))
            break;
    }
    if (!presenter)
        return;
    pageStep_ = false;
    meter_.expectData();
    if (presenter->shownGroups()) {
        meter_.dataPublished();
        if (meter_.paintedInSpan())
            meter_.painted();
        return;
    }
    connect(&presenter->revision, &StateHolderBase::changed, this, [this, presenter] {
        if (presenter->shownGroups() && meter_.measuring())
            meter_.dataPublished();
    });
}

bool PageProbeRunner::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && watched->isWidgetType()) {
        if (!paintedSinceWake_) {
            paintedSinceWake_ = true;
            ++paintedWakeups_;
        }
        auto *widget = static_cast<QWidget *>(watched);
        auto *paint = static_cast<QPaintEvent *>(event);
        const bool toast = toastFrame(widget, paint);
        if (!toast)
            meter_.painted();
        if (printSpans_ && meter_.measuring())
            notePaint(widget, paint, toast);
    }
    return QObject::eventFilter(watched, event);
}

// Whether `event` paints only what the window's toast asked to repaint: the toast layer lies over
// every page and its fades (a toast of the start, the offline notice, shown for two seconds) are
// not the page's frames, though the views beneath its bubble are painted with it.
bool PageProbeRunner::toastFrame(QWidget *widget, QPaintEvent *event)
{
    auto *overlay = dynamic_cast<ToastOverlay *>(ToastPresenter::current());
    if (!overlay || overlay->window() != widget->window())
        return false;
    const QRect pending = overlay->pendingRepaint();
    if (pending.isEmpty())
        return false;
    const QPoint inWindow = widget->mapTo(widget->window(), QPoint());
    return pending.translated(overlay->mapTo(overlay->window(), QPoint()))
        .contains(event->rect().translated(inWindow));
}

// A widget's paint in the span under way, for the printed spans: its class and the rect painted
// in the window's coordinates, a paint of the toast's marked (the first few of the span, and its
// last one: the top widget).
void PageProbeRunner::notePaint(QWidget *widget, QPaintEvent *event, bool toast)
{
    constexpr qsizetype kMaxNoted = 8;
    const QRect r = event->rect().translated(widget->mapTo(widget->window(), QPoint()));
    const QByteArray noted = QByteArray(toast ? "toast:" : "") + widget->metaObject()->className()
        + '@' + QByteArray::number(r.x()) + ',' + QByteArray::number(r.y()) + ','
        + QByteArray::number(r.width()) + 'x' + QByteArray::number(r.height());
    if (spanPaints_.size() >= kMaxNoted)
        spanPaints_.last() = "..." + noted;
    else
        spanPaints_ << noted;
}

void PageProbeRunner::awake()
{
    paintedSinceWake_ = false;
    if (spanStartMs_ < 0)
        spanStartMs_ = now();
    meter_.awake(now());
}

void PageProbeRunner::aboutToBlock()
{
    ++waits_;
    const double end = now();
    // Looked for at every wait until found, so that a publish in the span of the first frame is
    // seen: the data are on screen with that frame only when a paint followed the publish.
    if (homeStep_)
        watchHomeData();
    if (pageStep_)
        watchAccountData();
    if (printSpans_ && meter_.measuring() && spanStartMs_ >= 0 && end - spanStartMs_ >= 1) {
        print(QStringLiteral("%1-span step=%2 at_ms=%3 ms=%4 painted=%5")
                  .arg(QLatin1String(PageProbe::kLinePrefix), meter_.timing().label)
                  .arg(spanStartMs_ - stepStartMs_, 0, 'f', 1)
                  .arg(end - spanStartMs_, 0, 'f', 1)
                  .arg(meter_.paintedInSpan() ? 1 : 0)
                  .toUtf8()
            + (spanPaints_.isEmpty() ? QByteArray() : " widgets=" + spanPaints_.join(' ')) + '\n');
    }
    spanPaints_.clear();
    spanStartMs_ = -1;
    if (meter_.aboutToBlock(end))
        quiet_.start();
}

void PageProbeRunner::stepQuiet()
{
    if (!meter_.measuring())
        return;
    if (!meter_.complete() && giveUp_.isActive())
        return; // nothing drawn yet, or not the data: keep waiting
    quiet_.stop();
    giveUp_.stop();
    print(PageProbe::formatLine(meter_.finish(PageProbe::rssKb().value_or(-1))));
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
        Timers::singleShot(kQuietMs / 2, this, [this] { next(); });
        return;
    case PageProbe::Step::Kind::Open:
        begin(step.label, now());
        pageStep_ = true;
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
    case PageProbe::Step::Kind::Idle:
        idle(step);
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
        if (bar->value() >= bar->maximum() && !moreRowsCame(area))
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

// The window left alone: what the process does while nobody touches it (a timer that ticks, an
// animation that never ends, a repaint without a change show as CPU time, wake-ups and frames).
void PageProbeRunner::idle(const PageProbe::Step &step)
{
    const double startMs = now();
    const double startCpu = PageProbe::processCpuMs();
    const qint64 startWaits = waits_;
    const qint64 startFrames = paintedWakeups_;
    Timers::singleShot(step.seconds * 1000, this,
        [this, label = step.label, startMs, startCpu, startWaits, startFrames] {
            // Every wait of the event loop since ended in a wake-up; the last, which runs this,
            // is the step's own.
            const PageProbe::IdleReading reading { label, now() - startMs,
                PageProbe::processCpuMs() - startCpu, int(waits_ - startWaits - 1),
                int(paintedWakeups_ - startFrames) };
            print(PageProbe::formatLine(reading));
            next();
        });
}

void PageProbeRunner::stop(const QString &error)
{
    meter_.finish(-1);
    print(PageProbe::formatError(error));
    QCoreApplication::exit(2);
}
