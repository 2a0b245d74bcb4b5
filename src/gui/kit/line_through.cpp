/*
 * Draws a wrapped text and then the strike lines over it. The paint event leaves the wrapping to
 * Qt, while strikeLines() works out its lines separately from font widths and the widget's current
 * size, so nothing has to be stored or updated on a resize.
 */
#include "gui/kit/line_through.h"

#include <QPainter>

LineThrough::LineThrough(const QString &text, const TextStyle &style, const QColor &color,
    double lineWidth, QWidget *parent)
    : QWidget(parent)
    , text_(text)
    , style_(style)
    , color_(color)
    , lineWidth_(lineWidth)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

QSize LineThrough::sizeHint() const
{
    const QFontMetrics fm(style_.font());
    return { fm.horizontalAdvance(text_) + 1, fm.height() };
}

int LineThrough::heightForWidth(int width) const
{
    const QFontMetrics fm(style_.font());
    // The height of 100000 leaves the wrapped text unbounded downwards; a width of 0 or less is
    // measured as 1.
    return fm.boundingRect(QRect(0, 0, std::max(1, width), 100000), Qt::TextWordWrap, text_)
        .height();
}

QList<QLineF> LineThrough::strikeLines() const
{
    const QFontMetricsF fm(style_.font());
    const double available = width();
    const double full = fm.horizontalAdvance(text_);
    if (full <= available)
        return { QLineF(0, height() / 2.0, full, height() / 2.0) };
    QString first = text_;
    // A low surrogate goes together with its partner, so a character is not split. With 100
    // available and characters 30 wide, five of them leave three in the first line and two in the
    // second.
    while (!first.isEmpty() && fm.horizontalAdvance(first) > available)
        first.chop(first.size() > 1 && first.at(first.size() - 1).isLowSurrogate() ? 2 : 1);
    const QString rest = text_.mid(first.size());
    return { QLineF(0, height() / 4.0, fm.horizontalAdvance(first), height() / 4.0),
        QLineF(0, height() * 3 / 4.0, fm.horizontalAdvance(rest), height() * 3 / 4.0) };
}

void LineThrough::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setFont(style_.font());
    p.setPen(style_.color);
    p.drawText(rect(), Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignVCenter, text_);
    p.setPen(QPen(color_, lineWidth_, Qt::SolidLine, Qt::RoundCap));
    for (const QLineF &line : strikeLines())
        p.drawLine(line);
}
