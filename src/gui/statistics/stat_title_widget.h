#pragma once

#include "gui/pickers/date_picker_title_widget.h"

class StatFilterHolders;

// The title of the statistics page: the month/year switch over the page's period, "Annual"
// marked exactly for a whole year. Picking a segment makes the page's period today's month in
// the period's year or the period's whole year (this month or this year for a range or all
// time), and reloads once.
class StatTitleWidget2 : public DatePickerTitleWidget
{
public:
    explicit StatTitleWidget2(StatFilterHolders &holders, QWidget *parent = nullptr);
};
