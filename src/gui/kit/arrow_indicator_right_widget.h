#pragma once

#include <QColor>
#include <QWidget>

// A chevron icon: pointing right when `right`, else down; `size` 0 or less is 17 (the iOS body
// size of the theme), an invalid colour the theme's hint colour.
class ArrowIndicatorRightWidget : public QWidget
{
    Q_OBJECT
public:
    explicit ArrowIndicatorRightWidget(double size = 0, const QColor &color = QColor(),
        bool right = true, QWidget *parent = nullptr);

    QColor color() const;
    void setColor(const QColor &color);
    bool pointsRight() const { return right_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double size_;
    QColor color_;
    bool right_;
};

// The right-pointing arrow of rows: size 20 in `color` (invalid: the hint colour).
ArrowIndicatorRightWidget *buildArrowIndicator(const QColor &color = QColor());
