#pragma once

#include "base/records/filter/date_filter.h"

#include <QWidget>

#include <functional>

class NXChoiceChip;

// A two-segment switch between the month (segment 0) and the year (segment 1) of a period.
// Choosing the other segment reports the new filter; the owner passes it back with `setFilter`.
// The segment texts follow the display language.
class DatePickerTitleWidget : public QWidget
{
    Q_OBJECT
public:
    DatePickerTitleWidget(const DateFilter &filter,
        std::function<void(const DateFilter &)> onChanged, QWidget *parent = nullptr);

    void setFilter(const DateFilter &filter);
    int segment() const;
    NXChoiceChip *segmentButton(int segment) const { return segments_[segment]; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void choose(int segment);
    void refresh();

    DateFilter filter_;
    std::function<void(const DateFilter &)> onChanged_;
    NXChoiceChip *segments_[2] = {};
};

// The previous (left) or next arrow of the statistics period bar.
class MonthSwitchArrowButton : public QWidget
{
    Q_OBJECT
public:
    MonthSwitchArrowButton(bool isLeft, std::function<void()> onTap, QWidget *parent = nullptr);
    QSize sizeHint() const override { return { 40, 32 }; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    bool isLeft_;
    std::function<void()> onTap_;
    bool hovered_ = false;
};
