#pragma once

#include "base/calendar/calendar_hub_presenter.h"

#include <QDate>
#include <QWidget>

#include <functional>
#include <memory>

// The month grid of the calendar page, painted as one view: the weekday row (36 high) and one
// cell per day of the shown month, each with its two-digit day number and the day's expense and
// income, or the lunar day name on days without either; days outside the month stay empty. The
// focused day is tinted in the secondary colour.
//
// A tap on a day reports it; the wheel, Page Up/Down and a horizontal drag (swipe) report a step
// of one month (-1 back, +1 on). Steps are kept between January of the current year - 12 and
// January of the current year + 12.
class CalendarMonthView : public QWidget
{
    Q_OBJECT
public:
    explicit CalendarMonthView(QWidget *parent = nullptr);

    void setMonth(std::shared_ptr<const CalendarMonth> month);
    void setFocusedDay(QDate day);
    void setWeekStart(int weekStart);
    void setOnDayTapped(std::function<void(QDate)> fn) { onDay_ = std::move(fn); }
    // The first day of the month to show after a step, already kept within the range.
    void setOnPageChanged(std::function<void(QDate)> fn) { onPage_ = std::move(fn); }

    // One month back (-1) or on (+1) from the focused month; false at either end of the range.
    bool stepMonth(int delta);
    // The day under `pos`, invalid outside the month's cells.
    QDate dayAt(QPoint pos) const;
    // Cell size for the view's width (the height from the width's ratio for the window).
    QSize cellSize() const;
    int rowCount() const;
    // The texts of a day's cell, line by line (the number, then amounts or the lunar name).
    QStringList cellLines(QDate day) const;

    static constexpr int kWeekRowHeight = 36;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QRect cellRect(int row, int column) const;
    int cellHeightFor(int width) const;

    std::shared_ptr<const CalendarMonth> month_;
    QDate focused_;
    int weekStart_ = 1;
    std::function<void(QDate)> onDay_;
    std::function<void(QDate)> onPage_;
    QPoint pressedAt_;
    bool pressed_ = false;
    int wheelAngle_ = 0;
};
