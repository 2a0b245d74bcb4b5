#include "gui/navigation/overlay_route_host.h"

#include "base/utils/responsive.h"
#include "gui/navigation/scroll_keys.h"
#include "gui/theme/app_theme.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWidgetItem>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kHandleZone = 22; // the top strip of a draggable sheet that holds its handle
constexpr int kSheetMaxWidth = 640;
constexpr int kDialogMinWidth = 280;
constexpr int kRadius = 12;

QPainterPath roundedPath(const QRectF &rect, double radius, bool onlyTop)
{
    QPainterPath path;
    if (!onlyTop) {
        path.addRoundedRect(rect, radius, radius);
        return path;
    }
    path.moveTo(rect.left(), rect.bottom());
    path.lineTo(rect.left(), rect.top() + radius);
    path.arcTo(QRectF(rect.left(), rect.top(), 2 * radius, 2 * radius), 180, -90);
    path.lineTo(rect.right() - radius, rect.top());
    path.arcTo(QRectF(rect.right() - 2 * radius, rect.top(), 2 * radius, 2 * radius), 90, -90);
    path.lineTo(rect.right(), rect.bottom());
    path.closeSubpath();
    return path;
}

} // namespace

// The rounded frame of the content; a sheet's frame carries the drag handle on top.
class OverlayFrame : public QWidget
{
public:
    OverlayFrame(OverlayRouteHost *host, Navigator::Kind kind, const SheetOptions &options)
        : QWidget(host)
        , host_(host)
        , kind_(kind)
        , options_(options)
    {
        setAttribute(Qt::WA_OpaquePaintEvent, false);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, showsHandle() ? kHandleZone : 0, 0, 0);
        layout->setSpacing(0);
    }

    bool showsHandle() const
    {
        return kind_ == Navigator::Kind::BottomSheet && options_.enableDrag;
    }

    QColor background() const
    {
        if (options_.fillWindow)
            return Qt::transparent;
        if (options_.backgroundColor.isValid())
            return options_.backgroundColor;
        const ThemeData &theme = AppTheme::current();
        return kind_ == Navigator::Kind::Dialog ? theme.dialogBackground
                                                : theme.colorScheme.surface;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool sheet = kind_ == Navigator::Kind::BottomSheet;
        p.fillPath(roundedPath(QRectF(rect()), kRadius, sheet), background());
        if (showsHandle()) {
            QColor handle = AppTheme::current().hintColor;
            handle.setAlphaF(0.45);
            const QRectF bar(width() / 2.0 - 18, 9, 36, 4);
            p.setPen(Qt::NoPen);
            p.setBrush(handle);
            p.drawRoundedRect(bar, 2, 2);
        }
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (showsHandle() && event->position().y() <= kHandleZone) {
            dragging_ = true;
            pressY_ = event->globalPosition().y();
            event->accept();
            return;
        }
        event->accept(); // presses inside the frame never reach the barrier
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (dragging_)
            host_->setDragOffset(std::max(0.0, event->globalPosition().y() - pressY_));
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (dragging_) {
            dragging_ = false;
            host_->endDrag();
        }
        event->accept();
    }

private:
    OverlayRouteHost *host_;
    Navigator::Kind kind_;
    SheetOptions options_;
    bool dragging_ = false;
    double pressY_ = 0;
};

OverlayRouteHost::OverlayRouteHost(
    QWidget *content, Navigator::Kind kind, const SheetOptions &options, QWidget *parent)
    : QWidget(parent)
    , content_(content)
    , kind_(kind)
    , options_(options)
    , frame_(new OverlayFrame(this, kind, options))
{
    // Given the keys by the navigator when nothing inside takes them (so that Escape reaches it),
    // never by Tab: the barrier draws no mark, and a stop on it landed on nothing seen.
    setFocusPolicy(Qt::ClickFocus);
    content->setParent(frame_);
    static_cast<QVBoxLayout *>(frame_->layout())->addWidget(content);
    content->show();
}

QWidget *OverlayRouteHost::frame() const
{
    return frame_;
}

void OverlayRouteHost::setProgress(double progress)
{
    progress_ = std::clamp(progress, 0.0, 1.0);
    if (kind_ == Navigator::Kind::Dialog) {
        // A dialog fades while it comes and goes. Fully shown it keeps no effect: a disabled
        // effect leaves the children's last half-transparent paint on screen (the page below
        // showing through), where removing it repaints the whole dialog.
        if (progress_ >= 1.0) {
            frame_->setGraphicsEffect(nullptr);
        } else {
            auto *effect = qobject_cast<QGraphicsOpacityEffect *>(frame_->graphicsEffect());
            if (!effect) {
                effect = new QGraphicsOpacityEffect(frame_);
                frame_->setGraphicsEffect(effect);
            }
            effect->setOpacity(progress_);
        }
    }
    layoutFrame();
    update();
}

void OverlayRouteHost::setDragOffset(double offset)
{
    dragOffset_ = offset;
    layoutFrame();
}

void OverlayRouteHost::endDrag()
{
    if (dragOffset_ > frame_->height() * 0.25) {
        Q_EMIT dismissRequested();
        return;
    }
    dragOffset_ = 0;
    layoutFrame();
}

QSize OverlayRouteHost::contentMinimumSize() const
{
    // What a layout would grant the content: its minimum size where set, else its minimum size
    // hint, as its size policy allows.
    return QWidgetItem(content_).minimumSize();
}

QSize OverlayRouteHost::frameSize() const
{
    const QSizeF window = size();
    const int top = frame_->layout()->contentsMargins().top();
    // The content's minimum wins over the share of the window a sheet or dialog takes; only the
    // window itself bounds it.
    const QSize minimum = contentMinimumSize();
    const auto atLeastMinimum = [&](int w, int h) {
        return QSize(std::max(w, std::min(minimum.width(), width())),
            std::max(h, std::min(minimum.height() + top, height())));
    };
    if (kind_ == Navigator::Kind::BottomSheet) {
        const int w = atLeastMinimum(std::min(width(), kSheetMaxWidth), 0).width();
        int contentH = content_->hasHeightForWidth() ? content_->heightForWidth(w)
                                                     : content_->sizeHint().height();
        contentH = std::max(contentH, content_->minimumSizeHint().height());
        int h = contentH + top;
        if (options_.isFullHeight)
            h = std::clamp(h, static_cast<int>(window.height() * 0.4),
                static_cast<int>(window.height() * 0.8));
        else
            h = std::min(h, static_cast<int>(window.height() * 9.0 / 16.0));
        return atLeastMinimum(w, std::max(h, top + 1));
    }
    if (options_.fillWindow)
        return size();
    // Dialog: inset from the window's edges, content held to 40 % x 75 % of the window (never
    // narrower than a readable width while the window allows it).
    const bool smallPhone = Responsive::isSmallPhone(window);
    const int insetH = smallPhone ? 24 : 40;
    const int insetV = 24;
    const int availW = std::max(0, width() - 2 * insetH);
    const int availH = std::max(0, height() - 2 * insetV);
    const int maxW = std::min(availW,
        std::max(static_cast<int>(window.width() * 0.4), std::min(kDialogMinWidth, availW)));
    const int maxH = std::min(availH, static_cast<int>(window.height() * 0.75));
    const QSize hint = content_->sizeHint().expandedTo(content_->minimumSizeHint());
    const int w = std::clamp(hint.width(), std::min(kDialogMinWidth, maxW), std::max(0, maxW));
    const int fitW = atLeastMinimum(w, 0).width();
    int h = content_->hasHeightForWidth() ? content_->heightForWidth(fitW) : hint.height();
    h = std::clamp(h, 1, std::max(1, maxH));
    const QSize fit = atLeastMinimum(fitW, h);
    if (!below_)
        return fit;
    // Covering a page's dialog, the dialog takes its width (the pages of one flow share one
    // width, as pages do), wider only where its content cannot be narrower, and at least its
    // height.
    const int coverW = std::max(below_->width(), std::min(minimum.width(), width()));
    int coverH = content_->hasHeightForWidth() ? content_->heightForWidth(coverW) : hint.height();
    coverH = atLeastMinimum(coverW, std::clamp(coverH, 1, std::max(1, maxH))).height();
    return QSize(coverW, std::max(coverH, below_->height())).boundedTo(size());
}

void OverlayRouteHost::setCovers(QWidget *below)
{
    below_ = below;
    layoutFrame();
}

void OverlayRouteHost::layoutFrame()
{
    const QSize s = frameSize();
    if (kind_ == Navigator::Kind::BottomSheet) {
        const int x = (width() - s.width()) / 2;
        const double hidden = (1.0 - progress_) * s.height();
        const int y = height() - s.height() + static_cast<int>(std::round(hidden + dragOffset_));
        frame_->setGeometry(x, y, s.width(), s.height());
    } else {
        const int x = (width() - s.width()) / 2;
        const int y
            = (height() - s.height()) / 2 + static_cast<int>(std::round((1.0 - progress_) * 12));
        frame_->setGeometry(x, y, s.width(), s.height());
    }
}

void OverlayRouteHost::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    QColor scrim = AppTheme::current().scrimColor;
    scrim.setAlphaF(scrim.alphaF() * progress_);
    p.fillRect(rect(), scrim);
    if (kind_ != Navigator::Kind::Dialog || options_.fillWindow)
        return;
    // A soft shadow around the dialog.
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF box = QRectF(frame_->geometry());
    constexpr int kRings = 14;
    for (int i = 1; i <= kRings; ++i) {
        QColor shadow(0, 0, 0);
        shadow.setAlphaF(0.011 * progress_ * (1.0 - double(i) / (kRings + 1)));
        p.setBrush(shadow);
        p.drawRoundedRect(box.adjusted(-i, -i + 4, i, i + 4), kRadius + i, kRadius + i);
    }
}

void OverlayRouteHost::mousePressEvent(QMouseEvent *event)
{
    pressOnBarrier_ = !frame_->geometry().contains(event->position().toPoint());
    event->accept();
}

void OverlayRouteHost::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The second press of a double click closes nothing: when its first click was the
    // barrier's, the route is closing already; when it was another widget's (a row whose tap
    // opened this sheet), it is no tap on the barrier. Nor does the release after it.
    pressOnBarrier_ = false;
    event->accept();
}

void OverlayRouteHost::mouseReleaseEvent(QMouseEvent *event)
{
    const bool onBarrier = !frame_->geometry().contains(event->position().toPoint());
    if (pressOnBarrier_ && onBarrier && options_.barrierDismissible)
        Q_EMIT dismissRequested();
    pressOnBarrier_ = false;
    event->accept();
}

void OverlayRouteHost::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (options_.barrierDismissible)
            Q_EMIT dismissRequested();
        event->accept();
        return;
    }
    // Held by the host (nothing inside took the keys), the scrolling keys scroll the content: a
    // long text of a sheet has no control to hold them.
    if (scrollByKey(content_, event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool OverlayRouteHost::focusNextPrevChild(bool next)
{
    // The stops in the window's Tab chain (as the pages inside ordered it) that lie in this route.
    QList<QWidget *> stops;
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy()
            && w->isEnabled() && w->isVisibleTo(this))
            stops.append(w);
    }
    if (stops.isEmpty())
        return true; // nothing to go to: the keys stay in the route
    QWidget *current = QApplication::focusWidget();
    while (current && current->focusProxy())
        current = current->focusProxy();
    const qsizetype at = stops.indexOf(current);
    const qsizetype count = stops.size();
    qsizetype to = 0;
    if (at < 0)
        to = next ? 0 : count - 1;
    else
        to = next ? (at + 1) % count : (at + count - 1) % count;
    stops.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void OverlayRouteHost::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutFrame();
}

bool OverlayRouteHost::event(QEvent *event)
{
    // The content's size hint changes when it shows more or less: follow it.
    if (event->type() == QEvent::LayoutRequest)
        layoutFrame();
    return QWidget::event(event);
}
