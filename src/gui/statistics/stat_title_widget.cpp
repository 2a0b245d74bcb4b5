#include "gui/statistics/stat_title_widget.h"

#include "base/statistics/stat_filter_holders.h"

StatTitleWidget2::StatTitleWidget2(StatFilterHolders &holders, QWidget *parent)
    : DatePickerTitleWidget(
        holders.date.get(),
        [&holders](const DateFilter &chosen) {
            holders.choosePeriod(DateFilter::create(chosen.year(), chosen.month()));
        },
        parent)
{
    holders.date.watch(this, [this](const DateFilter &period) { setFilter(period); });
}
