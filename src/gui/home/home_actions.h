#pragma once

#include <QtGlobal>

#include <optional>

// What the home layouts open, by page name (a page not built yet answers through the registry).
namespace HomeActions {

// The bill editor: with its defaults (an expense) unless `initType` is given, at `billTime`
// (epoch seconds) when given.
void openBillEditor(
    std::optional<int> initType = std::nullopt, std::optional<qint64> billTime = std::nullopt);
// The calendar view on `year`/`month`.
void openCalendar(int year, int month);
// The statistics page on the period (year, month: -1 for none).
void openStatistics(int year, int month);

} // namespace HomeActions
