#pragma once

#include <QWidget>

#include <functional>

// A vertical number wheel: values from a minimum to a maximum in steps of 1, five rows of 42
// visible, the selected value in the middle row, looping from the last value back to the first.
// It follows mouse, trackpad and touch drags and the mouse wheel, and snaps to a row when let go;
// `valueChanged` fires when it settles on another value. Rows that are not selected are drawn in
// the hint colour, the selected one in the text colour (or boxed when `highlighted`).
class NumberWheel : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRowHeight = 42;
    static constexpr int kRowsShown = 5;

    NumberWheel(int minimum, int maximum, int value, QWidget *parent = nullptr);

    int value() const { return value_; }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    // Shows `value` without reporting it (the picker moved the wheel itself).
    void setValue(int value);
    // Changes the range (the day wheel after a month change); the value is kept in range.
    void setRange(int minimum, int maximum);
    // The label of a value; the zero-padded number by default.
    void setLabel(std::function<QString(int)> label);
    void setTextAlignment(Qt::Alignment alignment);
    // The selected value on an accent-coloured box (the time picker's focused column).
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return highlighted_; }
    // Moves by `steps` rows (looping) and reports the new value.
    void stepBy(int steps);

    QSize sizeHint() const override;

Q_SIGNALS:
    void valueChanged(int value);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int wrap(int value) const;
    QString labelOf(int value) const;
    void settle(int value);

    int minimum_;
    int maximum_;
    int value_;
    std::function<QString(int)> label_;
    Qt::Alignment alignment_ = Qt::AlignCenter;
    bool highlighted_ = false;
    // Drag state: the press position and the offset of the rows in pixels.
    bool dragging_ = false;
    double pressY_ = 0;
    double offset_ = 0;
    int wheelRemainder_ = 0;
};
