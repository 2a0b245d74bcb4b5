/*
 * Measures, colours and paints tag chips through static functions that need no widget, so the
 * widget and code that paints rows get the same chip. `metricsOf` is the one source of padding,
 * radius and font size: `chipSize` adds the padding that `paintChip` later takes off, so the two
 * must change together. The widget adds a margin around the chip, hover and focus marks, and a tap
 * by mouse or key; these depend on whether `onTap_` is set.
 */
#include "gui/kit/tag_widget.h"

#include "gui/kit/decoration.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/own_double_click.h"
#include "gui/theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {

// All in pixels; the paddings are for one side, so sizes count them twice.
struct Metrics
{
    int padH;
    int padV;
    int radius;
    int fontSize;
};

Metrics metricsOf(TagWidgetSize size)
{
    switch (size) {
    case TagWidgetSize::Small:
        return { 2, 1, 2, 10 };
    case TagWidgetSize::Large:
        return { 10, 4, 6, 14 };
    case TagWidgetSize::Medium:
        break;
    }
    return { 6, 2, 4, 13 };
}

} // namespace

TagWidget::TagWidget(Tag tag, TagWidgetSize size, TagWidgetStyle style, std::function<void()> onTap,
    QMargins margin, QWidget *parent)
    : QWidget(parent)
    , tag_(std::move(tag))
    , size_(size)
    , style_(style)
    , onTap_(std::move(onTap))
    , margin_(margin)
{
    guardOwnDoubleClicks(this);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setToolTip(tag_.name);
    if (onTap_) {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setAttribute(Qt::WA_Hover);
    }
}

void TagWidget::setChipStyle(TagWidgetStyle style)
{
    // The style affects colours only, so a change needs a repaint but no new layout.
    if (style_ == style)
        return;
    style_ = style;
    update();
}

TagWidget::Colors TagWidget::colorsFor(const Tag &tag, TagWidgetStyle style)
{
    const ThemeData &theme = AppTheme::current();
    const std::optional<QColor> own = tag.getTagColor();
    const QColor color = own.value_or(theme.colorScheme.secondary);
    switch (style) {
    case TagWidgetStyle::Filled:
        return { own ? QColor(Qt::white) : theme.colorScheme.onSecondary, color, QColor() };
    case TagWidgetStyle::Outlined:
        return { color, QColor(Qt::transparent), withOpacity(color, 0.6) };
    case TagWidgetStyle::Tinted:
        break;
    }
    // An invalid border colour makes `paintChip` skip the outline.
    return { color, withOpacity(color, 0.15), QColor() };
}

QFont TagWidget::fontFor(TagWidgetSize size)
{
    TextStyle style;
    style.pixelSize = metricsOf(size).fontSize;
    return style.font();
}

QSize TagWidget::chipSize(const QString &name, TagWidgetSize size)
{
    const Metrics m = metricsOf(size);
    const QFontMetrics fm(fontFor(size));
    // The 4 extra pixels are slack for the text: a Small name 30 wide gives 30 + 2 * 2 + 4 = 38,
    // and `paintChip` then has 38 - 4 = 34 for it.
    return { fm.horizontalAdvance(name) + 2 * m.padH + 4, fm.height() + 2 * m.padV };
}

void TagWidget::paintChip(QPainter *painter, const QRect &rect, const Tag &tag, TagWidgetSize size,
    TagWidgetStyle style, bool hovered)
{
    const Metrics m = metricsOf(size);
    const Colors colors = colorsFor(tag, style);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the 1 px border is centred on pixel middles and stays
    // inside `rect`.
    const QRectF box = QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath path;
    path.addRoundedRect(box, m.radius, m.radius);
    painter->fillPath(path, colors.background);
    if (hovered)
        painter->fillPath(path, withOpacity(colors.text, 0.08));
    if (colors.border.isValid()) {
        painter->setPen(QPen(colors.border, 1));
        painter->drawPath(path);
    }
    const QFont font = fontFor(size);
    painter->setFont(font);
    painter->setPen(colors.text);
    const QRect textRect = rect.adjusted(m.padH, 0, -m.padH, 0);
    // Measured as the chip was sized (the painter's device may hint the font otherwise), so a
    // chip of its full size never cuts its name.
    const QFontMetrics metrics(font);
    // A Small chip squeezed to 1 px leaves 1 - 2 * 2 = -3 for its text, hence the floor of 0 for
    // the elided width.
    const QString text = metrics.horizontalAdvance(tag.name) <= textRect.width()
        ? tag.name
        : metrics.elidedText(tag.name, Qt::ElideRight, std::max(0, textRect.width()));
    painter->drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine | Qt::TextDontClip, text);
    painter->restore();
}

int TagWidget::paintTinyRow(QPainter *painter, const QRect &rect, const QList<Tag> &tags)
{
    if (tags.isEmpty())
        return 0;
    constexpr int kGap = 2;
    QList<int> widths;
    int total = 0;
    for (const Tag &tag : tags) {
        widths << chipSize(tag.name, TagWidgetSize::Small).width();
        // A gap is counted after each chip, the last one included, so shrinking starts once chips
        // and gaps together exceed the width.
        total += widths.last() + kGap;
    }
    // Too wide: every chip gives up the same share of its width.
    const double scale = total > rect.width() ? double(rect.width()) / total : 1.0;
    // The height comes from font and padding alone, so an empty name serves for the whole row.
    const int height = chipSize(QString(), TagWidgetSize::Small).height();
    const int top = rect.top() + (rect.height() - height) / 2;
    int x = rect.left();
    for (int i = 0; i < tags.size(); ++i) {
        // Chips 40 and 56 wide make a total of 42 + 58 = 100; in a width of 50 the scale is 0.5,
        // the chips become 20 and 28 and each gap 1, which uses exactly 50. Rounding down keeps a
        // shrunken row within its width, but the floor of 1 px can push a row of very many tags
        // past it.
        const int w = std::max(1, int(widths.at(i) * scale));
        paintChip(painter, QRect(x, top, w, height), tags.at(i), TagWidgetSize::Small,
            TagWidgetStyle::Tinted);
        x += w + int(kGap * scale);
    }
    return x - rect.left();
}

QSize TagWidget::sizeHint() const
{
    return chipSize(tag_.name, size_).grownBy(margin_);
}

QSize TagWidget::minimumSizeHint() const
{
    // The chip may shrink to an ellipsis.
    const QSize full = sizeHint();
    // A name narrower than the ellipsis keeps its own full width as the minimum.
    return { std::min(full.width(),
                 chipSize(QStringLiteral("…"), size_).width() + margin_.left() + margin_.right()),
        full.height() };
}

void TagWidget::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Hover is tracked for each chip but tints only one that can be tapped.
    paintChip(&painter, rect().marginsRemoved(margin_), tag_, size_, style_, onTap_ && hovered_);
    if (onTap_ && hasKeyboardFocus(this)) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(AppTheme::current().colorScheme.secondary, 1, Qt::DotLine));
        painter.drawRoundedRect(QRectF(rect().marginsRemoved(margin_)).adjusted(1, 1, -1, -1),
            metricsOf(size_).radius, metricsOf(size_).radius);
    }
}

void TagWidget::mouseReleaseEvent(QMouseEvent *event)
{
    // The whole widget counts, margin included; a release dragged outside it does not tap.
    if (onTap_ && event->button() == Qt::LeftButton
        && rect().contains(event->position().toPoint())) {
        const auto tap = onTap_; // the handler may rebuild the chips
        tap();
        // Leaves without touching a member, since the widget may be gone after the tap.
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TagWidget::keyPressEvent(QKeyEvent *event)
{
    if (onTap_ && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return)) {
        // Copied for the same reason as in `mouseReleaseEvent`: the running function must outlive
        // the widget that held it.
        const auto tap = onTap_;
        tap();
        return;
    }
    QWidget::keyPressEvent(event);
}

void TagWidget::enterEvent(QEnterEvent *event)
{
    hovered_ = true;
    update();
    QWidget::enterEvent(event);
}

void TagWidget::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QWidget::leaveEvent(event);
}
