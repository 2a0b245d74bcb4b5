#pragma once

#include "base/records/book_config.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/state_holder.h"

#include <QDateTime>

#include <functional>
#include <optional>

// The home period: the period whose bills the main window's list, cards and budgets show.
//
// `checkMonth` computes it from the current book's range setting and the local time `now`:
// - a custom month ("m" N, months start on day N): the month whose start (day N, 00:00:00 of
//   the current calendar month as BookConfig::getTimeRangeInSec gives it) has passed, so
//   before day N it is the previous month (December of the year before in January). The result
//   is a plain month filter; the loaders apply the start day when they turn it into seconds;
// - "y": the current year; "all": all time (year -1, month -1, no range);
// - anything else ("q", no value, no configuration): the current calendar month.
DateFilter checkMonth(const std::optional<BookConfig> &config, const QDateTime &now);
// The home period of the current book at the clock's time.
DateFilter checkMonth();

// The holder of the home period (`homeTimeProvider`). One lives for the run in the home window's
// state; the main bill list, the desktop home, the cards and the budget loader read and watch
// it. It starts at `checkMonth()`. `resetMonth` sets it afresh after a book switch or a change of
// the book's range and always tells the watchers, also when the period stays the same, so every
// reader reloads (for a new book with the same period too).
class HomeTimeProvider : public StateHolder<DateFilter>
{
public:
    // `check` computes the period (tests give their own book and time).
    explicit HomeTimeProvider(
        std::function<DateFilter()> check = nullptr, QObject *parent = nullptr);
    ~HomeTimeProvider() override;

    void resetMonth();

    // The home period of the run: the most recently made holder that still lives (the home
    // window's), so that the home layouts, made without arguments, share it; null when none
    // lives.
    static HomeTimeProvider *current();

private:
    std::function<DateFilter()> check_;
};
