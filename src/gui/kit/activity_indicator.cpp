/*
 * Paints a spinner whose timer just advances a phase from 0 to 11 and asks for a repaint. The
 * drawing is a static function of that phase, so another widget can draw the same spinner without
 * an instance.
 */
#include "gui/kit/activity_indicator.h"

#include "gui/theme/app_theme.h"

#include <QPainter>
#include <QTimer>

#include <cmath>

ActivityIndicator::ActivityIndicator(double radius, QWidget *parent)
    : QWidget(parent)
    , radius_(radius)
    , timer_(new QTimer(this))
{
    // Twelve steps of 83 ms make one turn in 996 ms, about a second.
    timer_->setInterval(83);
    connect(timer_, &QTimer::timeout, this, [this] {
        phase_ = (phase_ + 1) % 12;
        update();
    });
    setAttribute(Qt::WA_TranslucentBackground);
}

void ActivityIndicator::setColor(const QColor &color)
{
    color_ = color;
    update();
}

QSize ActivityIndicator::sizeHint() const
{
    // The 4 extra pixels leave 2 on each side: radius 10 asks for 24 x 24.
    const int d = static_cast<int>(std::ceil(radius_ * 2)) + 4;
    return { d, d };
}

void ActivityIndicator::paintSpinner(
    QPainter *painter, const QRectF &rect, const QColor &color, int phase)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const double r = std::min(rect.width(), rect.height()) / 2.0;
    painter->translate(rect.center());
    const double inner = r * 0.45;
    const double width = std::max(1.5, r * 0.2);
    for (int i = 0; i < 12; ++i) {
        QColor c = color;
        // The spoke at the phase is darkest; the ones behind it fade.
        const int age = (phase - i + 12) % 12;
        // At phase 2, spoke 2 has age 0 and full opacity, spoke 1 has age 1 and about 0.93, spoke
        // 3 has age 11 and about 0.22.
        c.setAlphaF(color.alphaF() * (1.0 - age / 12.0 * 0.85));
        QPen pen(c, width, Qt::SolidLine, Qt::RoundCap);
        painter->setPen(pen);
        // Angle 0 points up and the spokes follow clockwise. The outer end stops half a pen width
        // short, so the round cap stays within the radius.
        const double angle = i * 30.0 * M_PI / 180.0;
        painter->drawLine(QPointF(std::sin(angle) * inner, -std::cos(angle) * inner),
            QPointF(std::sin(angle) * (r - width / 2), -std::cos(angle) * (r - width / 2)));
    }
    painter->restore();
}

void ActivityIndicator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double d = radius_ * 2;
    const QRectF box((width() - d) / 2.0, (height() - d) / 2.0, d, d);
    paintSpinner(&p, box, color_.isValid() ? color_ : AppTheme::current().textSubtitle, phase_);
}

void ActivityIndicator::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    timer_->start();
}

void ActivityIndicator::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    timer_->stop();
}
