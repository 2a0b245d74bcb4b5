#pragma once

#include <QDate>
#include <QList>
#include <QWidget>

#include <functional>

class QScrollArea;
class NXDatePickerItemYearWidget;

// A three-column grid of years from the last date's year down to the first date's, six rows high
// and scrolling. Tapping a year reports the first day of the current date's month in that year.
class NXYearPicker : public QWidget
{
    Q_OBJECT
public:
    NXYearPicker(const QDate &firstDate, const QDate &lastDate, const QDate &currentDate,
        const QDate &selectedDate, std::function<void(const QDate &)> onChanged,
        QWidget *parent = nullptr);

    // Marks another year and scrolls to it as at the start.
    void setSelectedDate(const QDate &selected);
    QScrollArea *grid() const { return scroll_; }
    int rowHeight() const { return rowHeight_; }
    const QList<NXDatePickerItemYearWidget *> &cells() const { return cells_; }
    // The offset the grid starts at.
    int initialOffset() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void jumpToSelected();

    QDate first_;
    QDate last_;
    QDate current_;
    QDate selected_;
    std::function<void(const QDate &)> onChanged_;
    int rowHeight_ = 52;
    QScrollArea *scroll_;
    QList<NXDatePickerItemYearWidget *> cells_;
};
