#pragma once

#include "base/records/filter/date_filter.h"
#include "base/utils/state_holder.h"

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class StatFilterColumnState;

// One preset of the period card: its label, the period it writes and whether a period is it.
struct StatPeriodPreset
{
    QString label;
    DateFilter filter;
    bool (*matches)(const DateFilter &);
};

// The period card of the statistics filter column: six presets and a custom range of days.
//
// A preset or a confirmed range is written to the column's period (`panelDate`); beside the
// page (`applyAtOnce`, the live column) it also becomes the page's period with one reload. The
// custom range is edited one end at a time: a start after the end drops the end, an end before
// the start drops the start, so an inverted range cannot be formed. Beside the page a range
// with both ends waits for Confirm; on the phone page it is taken as soon as both ends are set
// (that page applies the whole column on its own Confirm).
class StatFilterTimePanelState : public QObject
{
public:
    // Starts from `initial` (the page's period when the column was made): the card's period
    // becomes a copy of it, and a period that is none of the five fixed presets (this or last
    // month, this or last year, the two years) opens as the custom range.
    StatFilterTimePanelState(StatFilterColumnState &column,
        const std::optional<DateFilter> &initial, QObject *parent = nullptr);

    // The six presets in the card's order: all, this month, last month, this year, last year,
    // the two years (labelled "<last year> ~ <this year>").
    static QList<StatPeriodPreset> presets(const QDate &today);
    // Whether `period` is one of the five fixed presets ("all" is not one).
    static bool isFixedPreset(const DateFilter &period);

    bool applyAtOnce() const;
    // The card's period (the column's `panelDate`).
    const DateFilter &period() const;
    // The custom range being edited; none when no range is pending.
    StateHolder<std::optional<DateFilter>> custom;

    // A preset chip: drops the pending range, then `updateFilter`.
    void choosePreset(const DateFilter &filter);
    // A date picked for the start (`isStart`) or the end of the custom range.
    void checkCustomFilter(const QDate &date, bool isStart);
    // Whether the Confirm chip shows: beside the page, with both ends of the range set.
    bool confirmShown() const;
    // The Confirm chip: the pending range becomes the period.
    void confirmCustom();
    // Writes `filter` as the card's period; beside the page also the page's, with one reload.
    void updateFilter(const DateFilter &filter);

private:
    StatFilterColumnState &column_;
};
