#pragma once

#include <QWidget>

// A line in the theme's divider colour, `width` thick (0.5 draws one device pixel).
class DividerLine : public QWidget
{
    Q_OBJECT
public:
    explicit DividerLine(double width = 0.5, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    double width_;
};
DividerLine *buildDivider(double width = 0.5);

// `child` with a divider line laid over its bottom edge (or its top edge); `child` itself when
// `enable` is false.
QWidget *divideWidget(
    QWidget *child, bool bottomOrTop = true, bool enable = true, double width = 0.5);
