#pragma once

#include "base/records/filter/date_filter.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

// The selection of the single-statistics page's period panel: six presets and a custom range
// that the user confirms. The panel writes what `choosePreset` or `confirm` returns into the
// page's period and closes.
class CategoryDatePanelModel
{
public:
    struct Preset
    {
        QString label;
        DateFilter filter; // what choosing it writes
        bool selected = false;
    };

    // This month, last month, this year, last year, the two-year range ("2025 ~ 2026", as the
    // statistics page names it) and all time, in that order; one is selected only while no
    // custom range is pending and `current` is that preset.
    QList<Preset> presets(const DateFilter &current, const QDate &today) const;
    // Drops the pending custom range and gives the filter of preset `index`.
    DateFilter choosePreset(int index, const QDate &today);

    // The custom range being edited, none until a date is picked.
    const std::optional<DateFilter> &custom() const { return custom_; }
    bool hasCustom() const { return custom_.has_value(); }
    // The dates the pickers open on: the watched period's start (end), else `today`.
    static QDate startPickerDate(const DateFilter &current, const QDate &today);
    static QDate endPickerDate(const DateFilter &current, const QDate &today);
    // A picked start or end: the range becomes (date, custom end) or (custom start, date); a
    // missing side stays open.
    void pickStart(const QDate &date);
    void pickEnd(const QDate &date);
    // The texts of the two date buttons: "2026-03-05", or none when that side is not set.
    std::optional<QString> startText() const;
    std::optional<QString> endText() const;

    // The pending custom range with its dates in order (a start after the end would give an
    // empty statistic without a word, so the two are swapped); none while nothing is pending.
    std::optional<DateFilter> confirm() const;

private:
    std::optional<DateFilter> custom_;
};
