#pragma once

#include "base/records/bill.h"
#include "base/records/bill_list/stat_set.h"
#include "base/records/time_range_statistics.h"

#include <QList>
#include <QString>

#include <optional>

class BookFilter;
class BookMemberFilter;
class CurrencyFilter;
class Database;
class DateFilter;

// The filters of one statistics run. Every pointer may be null; the caller keeps the filters
// alive for the (synchronous) call.
struct StatFilters
{
    const DateFilter *date = nullptr;
    const BookFilter *books = nullptr;
    const BookMemberFilter *members = nullptr; // null or empty: every member
    const CurrencyFilter *currency = nullptr; // null: every currency, counted in the base one
    // Whether the result keeps the bills counted (TimeRangeStatistics::bills). Without them the
    // bills are walked as they are read and none is held, so a period of a million bills costs
    // no memory for its rows; the result's digest says what the year card reads of them.
    bool keepBills = true;
};

// Who runs the statistics and in which base currency; facts of the running application passed
// in, so the engine reads nothing but the database.
struct StatContext
{
    QString userId; // the signed-in user's id, "" when nobody is signed in
    QString userName; // the signed-in user's name, the member name of his bills without one
    QString baseCurrency; // the user's base currency
};

// The local statistics engine: from the bills of the database alone, the figures of one period
// over a set of books, optionally narrowed to members and one currency. One pass over the bills
// builds the total, the series (days, months or years, closed by its average), the expense and
// income categories with their sub-categories and the members. Amounts are never converted by
// exchange rate: a bill counts the value its own currency record holds in the requested
// currency, else its plain amount.
//
// Synchronous and stateless between calls: it reads the bills and the parent categories of the
// sub-categories met, and never writes. Database errors reach the caller.
// The category and member lists come out unsorted: callers sort with
// TimeRangeStatistics::prepare.
class LocalStatHelper
{
public:
    // A null database is the application's.
    LocalStatHelper(Database *db, StatContext context);

    // The statistics of the filters' bills. Without a date filter or a chosen book: an empty
    // result without reading anything. The result's currencies are those of every bill of the
    // period (of the chosen members), whatever currency is chosen. The bills are read as small
    // rows (StatBillReader) straight from the columns the figures use.
    TimeRangeStatistics stat(const StatFilters &filters);

    // The statistics of bills the caller holds (the dashboard's pie); no currency set. With more
    // than one book the bills are sorted newest first; the result keeps them as small rows.
    TimeRangeStatistics processStat(const DateFilter &date, const BookFilter &books,
        const CurrencyFilter *currency, QList<Bill> bills);

    // The average of `total` over `count` periods: total spend and total income divided by the
    // count (income only when the quotient is above 0); none for a count of 0 or less.
    static std::optional<StatSet> getAverageStatSet(const StatSet &total, qint64 count);

    // The series a date filter gives over the range [start, end]; see the .cpp.
    enum class Granularity { None, Days, Months, Years };
    static Granularity granularityOf(const DateFilter &date, qint64 rangeStart, qint64 rangeEnd);

    // The source currency of the bill's currency record, else `baseCurrency`.
    static QString currencyOf(const Bill &bill, const QString &baseCurrency);

private:
    Database *db_;
    StatContext context_;
};
