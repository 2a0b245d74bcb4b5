#pragma once

#include <QColor>
#include <QWidget>

// A 4-high progress bar of `fraction` (0..1) in `color`, on a track of the hint colour at 15 %,
// with corners of radius 2.
class LinearPercentView : public QWidget
{
    Q_OBJECT
public:
    LinearPercentView(double fraction, const QColor &color, QWidget *parent = nullptr);
    void setFraction(double fraction);
    double fraction() const { return fraction_; }
    void setColor(const QColor &color);
    QColor color() const { return color_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double fraction_;
    QColor color_;
};
LinearPercentView *buildLinearPercentView(double fraction, const QColor &color);
