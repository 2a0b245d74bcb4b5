#pragma once

#include "base/records/book_config.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <optional>

class Database;
class UserSession;

// How the current book's home view is divided into periods (its configuration's `range`), as the
// display-mode section of the year-month chooser shows and steps it.
class BookDisplayMode
{
public:
    // Monthly: no configuration, a custom month start day, or no or an empty range.
    static bool isMonthly(const std::optional<BookConfig> &config);
    // The mode's name: "All Time", "Annual", "Quarterly", else "Monthly".
    static QString name(const std::optional<BookConfig> &config);
    // The month start day as two digits ("01" without a configuration).
    static QString startDayText(const std::optional<BookConfig> &config);
    // The mode after one tap: monthly (with or without a custom start day) and quarterly give
    // annual, annual gives all time, anything else monthly from the 1st (a custom start day is
    // not carried over).
    static BookConfig step(const std::optional<BookConfig> &config);
    // Whether two configurations have the same range (a missing configuration or range and an
    // empty range are all "monthly from the 1st").
    static bool sameRange(const std::optional<BookConfig> &a, const std::optional<BookConfig> &b);

    enum class SaveOutcome {
        Unchanged, // the current book already has that range
        StoredLocally, // signed out: kept in the current book and its row only
        Saved, // stored and accepted by the server
        Failed, // not stored: the previous configuration is back (the failure was shown)
    };
    // Makes `picked` the current book's configuration: in memory, in its row (`db`, null: the
    // application's database) and, while signed in, on the server ("book"/"config"), awaited.
    // When the server refuses or cannot be reached (its toast is shown by the request layer), or
    // the row cannot be written, the previous configuration is restored in memory and in the
    // row. Never throws. `session` tells who is signed in and must outlive the save.
    static QCoro::Task<SaveOutcome> saveForCurrentBook(
        BookConfig picked, UserSession &session, Database *db = nullptr);
};
