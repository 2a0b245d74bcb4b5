#pragma once

#include "base/records/filter/date_filter.h"

#include <QList>
#include <QWidget>

class QScrollArea;
class NXChoiceChip;

// A horizontal strip of year and month chips (this year back eleven more, each year followed by
// its months, newest first) bound to the single-category statistics period
// (`categoryDateProvider`): the chip of the period is marked, a tap sets the period. A mouse
// wheel, vertical or horizontal, scrolls the chips sideways.
class MonthSlider : public QWidget
{
    Q_OBJECT
public:
    explicit MonthSlider(QWidget *parent = nullptr);

    const QList<DateFilter> &filters() const { return filters_; }
    const QList<NXChoiceChip *> &chips() const { return chips_; }

protected:
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refresh();

    QList<DateFilter> filters_;
    QList<NXChoiceChip *> chips_;
    QScrollArea *scroll_;
};
