/*
 * Adapts widgets to the size of the window that holds them rather than to their own: a stack
 * switches between up to three children, a list footer sets its height, and a frame narrows its
 * content. These read the window through `windowSizeOf`, so a widget built before it sits in its
 * final window starts from a provisional size and measures again when shown. Resize events then
 * bring the result up to date. The rest are small layout helpers and a wrapper that feeds a list's
 * scroll position to a state object.
 */
#include "gui/kit/responsive_view.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace {

double gDevicePixelRatio = -1.0;

} // namespace

QSizeF windowSizeOf(const QWidget *widget)
{
    if (!widget)
        return {};
    return QSizeF(widget->window()->size());
}

double getChartRatio(const QWidget *context)
{
    return getChartRatio(windowSizeOf(context));
}

double devicePixelRatioOf(const QWidget *widget)
{
    // A negative value means that the ratio has not been read yet; the first call fills it in.
    if (gDevicePixelRatio > 0)
        return gDevicePixelRatio;
    gDevicePixelRatio = widget ? widget->window()->devicePixelRatioF() : 1.0;
    return gDevicePixelRatio;
}

ResponsiveView::ResponsiveView(QWidget *mobile, QWidget *tablet, QWidget *desktop, QWidget *parent)
    : QWidget(parent)
    , mobile_(mobile)
    , tablet_(tablet)
    , desktop_(desktop)
    , stack_(new QStackedLayout(this))
{
    stack_->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : { mobile, tablet, desktop }) {
        // One widget may serve two breakpoints, as `ResponsiveSimple` does with its wide one, and
        // must enter the stack only once.
        if (w && stack_->indexOf(w) < 0)
            stack_->addWidget(w);
    }
    // Nobody can be connected to the signal yet, and the window may still change; `showEvent`
    // chooses again.
    choose();
}

QWidget *ResponsiveView::current() const
{
    return stack_->currentWidget();
}

void ResponsiveView::choose()
{
    const QSizeF window = windowSizeOf(this);
    QWidget *pick = mobile_;
    if (Responsive::isDesktop(window))
        pick = desktop_;
    else if (Responsive::isTablet(window))
        pick = tablet_;
    // The signal follows the widget, not the breakpoint: going from tablet to desktop with the
    // same widget for both emits nothing.
    if (pick && stack_->currentWidget() != pick) {
        stack_->setCurrentWidget(pick);
        Q_EMIT breakpointChanged(pick);
    }
}

void ResponsiveView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The view may have moved to another window since it was last shown. The old window loses its
    // filter, so its resizes no longer trigger a choice.
    if (window() != watchedWindow_) {
        if (watchedWindow_)
            watchedWindow_->removeEventFilter(this);
        watchedWindow_ = window();
        watchedWindow_->installEventFilter(this);
    }
    choose();
}

void ResponsiveView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    choose();
}

bool ResponsiveView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == watchedWindow_ && event->type() == QEvent::Resize)
        choose();
    return QWidget::eventFilter(watched, event);
}

ResponsiveSimple::ResponsiveSimple(QWidget *mobile, QWidget *wide, QWidget *parent)
    : ResponsiveView(mobile, wide, wide, parent)
{ }

ResponsiveListFooter::ResponsiveListFooter(bool tall, QWidget *parent)
    : QWidget(parent)
    , tall_(tall)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(wantedHeight());
}

int ResponsiveListFooter::wantedHeight() const
{
    // A room of 120 wins over the 96 of a narrow window, but not over the 150 of a tall footer in
    // a wide one.
    return std::max(room_, static_cast<int>(responsiveListFooterHeight(windowSizeOf(this), tall_)));
}

QSize ResponsiveListFooter::sizeHint() const
{
    return { 0, wantedHeight() };
}

void ResponsiveListFooter::setMinimumRoom(int room)
{
    room_ = std::max(0, room);
    if (wantedHeight() != height() || minimumHeight() != wantedHeight())
        setFixedHeight(wantedHeight());
}

bool ResponsiveListFooter::event(QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Resize
        || event->type() == QEvent::ParentChange) {
        const int h = wantedHeight();
        // Setting the height causes another resize event that comes back here; the check ends the
        // round once the height is right.
        if (h != height() || minimumHeight() != h)
            setFixedHeight(h);
    }
    return QWidget::event(event);
}

WidthResponsiveFrame::WidthResponsiveFrame(QWidget *content, QWidget *parent)
    : QWidget(parent)
    , content_(content)
{
    content->setParent(this);
    QSizePolicy policy = content->sizePolicy();
    // The flag is taken from the content once, here, while `hasHeightForWidth` asks the content
    // again on each call.
    policy.setHeightForWidth(content->hasHeightForWidth());
    setSizePolicy(policy);
    // A change of the content's hints (new texts, a row shown) reaches the frame's layout.
    content->installEventFilter(this);
}

int WidthResponsiveFrame::contentWidth(int width) const
{
    return static_cast<int>(width * widthResponsiveFraction(windowSizeOf(this)));
}

QSize WidthResponsiveFrame::sizeHint() const
{
    return content_->sizeHint();
}

QSize WidthResponsiveFrame::minimumSizeHint() const
{
    return content_->minimumSizeHint();
}

bool WidthResponsiveFrame::hasHeightForWidth() const
{
    return content_->hasHeightForWidth();
}

int WidthResponsiveFrame::heightForWidth(int width) const
{
    if (!content_->hasHeightForWidth())
        return content_->sizeHint().height();
    // The content wraps at its narrowed width, so its height must be asked for that one; the
    // frame's full width would give too few lines.
    return content_->heightForWidth(contentWidth(width));
}

void WidthResponsiveFrame::place()
{
    const int w = contentWidth(width());
    // With a fraction of 0.6, a frame 1000 wide gives the content 600 and leaves 200 on each side.
    content_->setGeometry((width() - w) / 2, 0, w, height());
}

void WidthResponsiveFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

bool WidthResponsiveFrame::event(QEvent *event)
{
    // The fraction depends on the window, which may have changed since the last placing without a
    // resize of the frame.
    if (event->type() == QEvent::Show)
        place();
    else if (event->type() == QEvent::LayoutRequest)
        updateGeometry(); // the content's hints changed
    return QWidget::event(event);
}

bool WidthResponsiveFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == content_ && event->type() == QEvent::LayoutRequest)
        updateGeometry();
    return QWidget::eventFilter(watched, event);
}

SafeAreaEmpty::SafeAreaEmpty(QWidget *parent)
    : QWidget(parent)
{
    setFixedHeight(24);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void applyScrollBehaviorAdaptive(QAbstractScrollArea *area, Qt::Orientation orientation)
{
    if (orientation == Qt::Horizontal) {
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // A horizontal strip gives up its vertical bar, while the vertical case leaves the
        // horizontal policy as it was.
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    } else {
        area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
}

ScrollHideViewWrapper::ScrollHideViewWrapper(QObject *parent)
    : QObject(parent)
{ }

void ScrollHideViewWrapper::init(
    QAbstractScrollArea *area, std::function<void(bool visible)> onVisibleChanged)
{
    // Drops the connection to an earlier list first, so that after a second `init` only the new
    // list drives the state.
    dispose();
    area_ = area;
    state_.setOnVisibleChanged(std::move(onVisibleChanged));
    if (area && area->verticalScrollBar()) {
        connection_ = connect(area->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) { state_.onScrolled(value); });
    }
}

void ScrollHideViewWrapper::dispose()
{
    if (connection_)
        disconnect(connection_);
    // Clearing the handle makes a repeated call harmless. The callback and the last visible state
    // are kept.
    connection_ = {};
    area_ = nullptr;
}
