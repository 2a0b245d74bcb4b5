#include "gui/shell/fps_overlay.h"

#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QPainter>
#include <QTimer>

FpsOverlay::FpsOverlay(QWidget *parent)
    : QWidget(parent)
    , tick_(new QTimer(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    tick_->setInterval(1000);
    connect(tick_, &QTimer::timeout, this, [this] {
        const qint64 ms = std::max<qint64>(1, clock_.restart());
        fps_ = static_cast<int>(frames_ * 1000 / ms);
        frames_ = 0;
        update(QRect(width() - 90, 0, 90, 40));
    });
    clock_.start();
    tick_->start();
}

void FpsOverlay::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    window()->installEventFilter(this);
}

bool FpsOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window() && event->type() == QEvent::UpdateRequest)
        ++frames_;
    return QWidget::eventFilter(watched, event);
}

void FpsOverlay::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF badge(width() - 78, 8, 70, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawRoundedRect(badge, 12, 12);
    QFont f = AppTheme::current().bodySmall.font();
    f.setWeight(QFont::DemiBold);
    p.setFont(f);
    p.setPen(QColor(0x7C, 0xF2, 0x9A));
    p.drawText(badge, Qt::AlignCenter, QStringLiteral("%1 FPS").arg(fps_));
}

void FpsOverlay::setRunning(bool running)
{
    if (running) {
        frames_ = 0;
        fps_ = 0;
        clock_.restart();
        tick_->start();
        show();
    } else {
        tick_->stop();
        hide();
        window()->removeEventFilter(this);
    }
}

bool FpsOverlay::isRunning() const
{
    return tick_->isActive();
}
