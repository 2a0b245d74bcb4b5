#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

// The spinning activity indicator of the view kit: twelve fading spokes, turning while visible.
class ActivityIndicator : public QWidget
{
    Q_OBJECT
public:
    explicit ActivityIndicator(double radius = 10, QWidget *parent = nullptr);

    // Invalid: the theme's caption colour.
    void setColor(const QColor &color);
    QSize sizeHint() const override;

    // Draws the indicator at `phase` (0..11) in `rect`; the refresh button draws it this way.
    static void paintSpinner(QPainter *painter, const QRectF &rect, const QColor &color, int phase);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    double radius_;
    QColor color_;
    QTimer *timer_;
    int phase_ = 0;
};
