#include "gui/kit/divider_line.h"

#include "gui/theme/app_theme.h"

#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

DividerLine::DividerLine(double width, QWidget *parent)
    : QWidget(parent)
    , width_(width)
{
    setFixedHeight(std::max(1, static_cast<int>(std::ceil(width))));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void DividerLine::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QColor color = AppTheme::current().dividerColor;
    if (width_ <= 0.5) {
        p.setPen(QPen(color, 0));
        p.drawLine(QPointF(0, 0.5), QPointF(width(), 0.5));
    } else {
        p.fillRect(QRectF(0, 0, width(), width_), color);
    }
}

DividerLine *buildDivider(double width)
{
    return new DividerLine(width);
}

namespace {

// Keeps a divider line over one edge of its child.
class DividedBox : public QWidget
{
public:
    DividedBox(QWidget *child, bool bottom, double width)
        : line_(new DividerLine(width, this))
        , bottom_(bottom)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(child);
        line_->raise();
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        const int h = line_->height();
        line_->setGeometry(0, bottom_ ? height() - h : 0, width(), h);
        line_->raise();
    }

private:
    DividerLine *line_;
    bool bottom_;
};

} // namespace

QWidget *divideWidget(QWidget *child, bool bottomOrTop, bool enable, double width)
{
    if (!enable)
        return child;
    return new DividedBox(child, bottomOrTop, width);
}
