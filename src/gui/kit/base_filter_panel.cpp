/*
 * Animates a drop-down panel by moving a content box inside a panel that itself stays put, while
 * an opacity effect fades the box. Opening builds the content if there is none yet, shows the
 * panel and starts both animations towards 1; closing runs them towards 0, and the end of the fade
 * hides the panel. The slide's controller calls for a new box position at each step. Panels
 * without the slide have no animation objects, so every use of those is guarded by the slide flag.
 * The two chips at the end only preset the look and mark of a choice chip.
 */
#include "gui/kit/base_filter_panel.h"

#include "gui/kit/animation_utils.h"
#include "gui/theme/app_theme.h"

#include <QEasingCurve>
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPainterPath>
#include <QPropertyAnimation>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int kFilterPanelMs = 250;
constexpr qreal kFilterPanelRadius = 8;

// The card-coloured box with rounded bottom corners that holds the content.
class FilterPanelBox : public QWidget
{
public:
    explicit FilterPanelBox(QWidget *parent)
        : QWidget(parent)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // The colour is read at paint time, so a repaint is enough to follow a theme change.
        connect(&AppTheme::instance(), &AppTheme::changed, this, [this] { update(); });
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF r = rect();
        QPainterPath path;
        path.moveTo(r.topLeft());
        path.lineTo(r.topRight());
        // Each bottom corner is a quadratic curve with the square corner as its control point. In
        // a 300 by 200 box the right edge stops at y 192 and bends towards (300, 200) to end at
        // (292, 200).
        path.lineTo(r.right(), r.bottom() - kFilterPanelRadius);
        path.quadTo(r.bottomRight(), QPointF(r.right() - kFilterPanelRadius, r.bottom()));
        path.lineTo(r.left() + kFilterPanelRadius, r.bottom());
        path.quadTo(r.bottomLeft(), QPointF(r.left(), r.bottom() - kFilterPanelRadius));
        path.closeSubpath();
        painter.fillPath(path, AppTheme::current().cardColor);
    }
};

} // namespace

BaseFilterPanel::BaseFilterPanel(QWidget *parent, bool slides)
    : QWidget(parent)
    , slides_(slides)
    , box_(new FilterPanelBox(this))
{
    if (slides_) {
        controller_ = new QVariantAnimation(this);
        controller_->setStartValue(0.0);
        controller_->setEndValue(1.0);
        controller_->setDuration(kFilterPanelMs);
        controller_->setEasingCurve(QEasingCurve::Linear); // the slide eases itself
        slide_ = AnimationUtils::buildDropDownPanelAnim(controller_);
        slide_->setParent(this);
        // At rest the controller's current value is its start: closed, one height above.
        controller_->setCurrentTime(0);
        connect(controller_, &QVariantAnimation::valueChanged, this, [this] { placeBox(); });

        fade_ = new QGraphicsOpacityEffect(box_);
        fade_->setOpacity(0.0);
        box_->setGraphicsEffect(fade_);
        fadeAnimation_ = new QPropertyAnimation(fade_, "opacity", this);
        fadeAnimation_->setDuration(kFilterPanelMs);
        // Both directions end here, so the open flag decides. Stopping a fade midway emits no
        // finished signal, so a reversed close doesn't hide the panel.
        connect(fadeAnimation_, &QPropertyAnimation::finished, this, [this] {
            if (!open_)
                finishClose();
            else
                fade_->setEnabled(false); // fully shown: drawn directly, not through the effect
        });
    }
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    // An explicit hide also keeps the panel hidden when its parent is shown.
    hide();
}

BaseFilterPanel::~BaseFilterPanel() = default;

void BaseFilterPanel::rebuild()
{
    auto *layout = static_cast<QVBoxLayout *>(box_->layout());
    if (content_) {
        layout->removeWidget(content_);
        content_->hide();
        // Deletion waits for the event loop, since a rebuild may be started by a tap on a chip
        // inside this very content.
        content_->deleteLater();
    }
    content_ = buildContent();
    if (content_) {
        content_->setParent(box_);
        layout->addWidget(content_);
        // A child added to a parent that is already visible stays hidden until it is shown.
        content_->show();
    }
    updateGeometry();
    if (width() > 0)
        resize(width(), panelHeightForWidth(width()));
    // Needed even after the resize, which sends no resize event at once if the size is unchanged
    // or the panel is hidden.
    placeBox();
}

int BaseFilterPanel::panelHeightForWidth(int width) const
{
    auto *layout = box_->layout();
    if (layout->hasHeightForWidth())
        return layout->totalHeightForWidth(width);
    return layout->totalSizeHint().height();
}

void BaseFilterPanel::placeAt(QPoint topLeft, int width)
{
    // The height is measured from the content, so it must exist first.
    if (!content_)
        rebuild();
    setGeometry(QRect(topLeft, QSize(width, panelHeightForWidth(width))));
}

QSize BaseFilterPanel::sizeHint() const
{
    return box_->sizeHint();
}

double BaseFilterPanel::slideProgress() const
{
    if (!slides_)
        return open_ ? 1.0 : 0.0;
    return controller_->currentValue().toDouble();
}

double BaseFilterPanel::opacity() const
{
    if (!slides_)
        return open_ ? 1.0 : 0.0;
    return fade_->opacity();
}

void BaseFilterPanel::setOpen(bool open)
{
    if (open_ == open)
        return;
    open_ = open;
    if (open) {
        if (!content_)
            rebuild();
        setAttribute(Qt::WA_TransparentForMouseEvents, false);
        show();
        raise();
    } else {
        // A closing panel takes no input while it fades out.
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
        if (isAncestorOf(focusWidget()) && parentWidget())
            parentWidget()->setFocus();
    }
    if (slides_) {
        // Starting from the current value lets a reversal go on without a jump: closing at 0.4
        // runs from 0.4 to 0, still over the full duration. It is read first because changing the
        // end points can recompute it.
        const double from = controller_->currentValue().toDouble();
        controller_->stop();
        controller_->setStartValue(from);
        controller_->setEndValue(open ? 1.0 : 0.0);
        controller_->setDuration(kFilterPanelMs);
        controller_->start();
        fadeAnimation_->stop();
        // The effect was switched off once the panel was fully shown; without it the fade would
        // not be visible.
        fade_->setEnabled(true);
        fadeAnimation_->setStartValue(fade_->opacity());
        fadeAnimation_->setEndValue(open ? 1.0 : 0.0);
        fadeAnimation_->start();
    } else if (!open) {
        finishClose();
    }
    placeBox();
    // Sent as the change begins, not when the animation ends.
    emit openChanged(open_);
}

void BaseFilterPanel::finishClose()
{
    if (!open_)
        hide();
}

void BaseFilterPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeBox();
}

void BaseFilterPanel::placeBox()
{
    box_->resize(width(), height());
    if (!slides_) {
        box_->move(0, 0);
        return;
    }
    // The offset is a fraction of the panel's size, and the panel clips the box. With a height of
    // 200, a vertical offset of -0.5 puts the box at -100, so only its lower half shows.
    const QPointF offset = slide_->value();
    box_->move(static_cast<int>(offset.x() * width()), static_cast<int>(offset.y() * height()));
}

FilterDatePeriodButton::FilterDatePeriodButton(const QString &title, std::function<void()> onTap,
    bool selected, bool hintWhenUnselected, QWidget *parent)
    : NXChoiceChip(title, std::move(onTap),
        { .radius = 8, .hintColourWhenUnmarked = hintWhenUnselected }, parent)
{
    setMarked(selected);
}

FilterConfirmChip::FilterConfirmChip(
    const QString &title, std::function<void()> onTap, QWidget *parent)
    : NXChoiceChip(title, std::move(onTap), { .filled = true, .radius = 8 }, parent)
{
    // Always drawn as a marked chip: the on-accent text on the accent colour.
    setMarked(true);
}
