#pragma once

#include "base/home/home_page_data_loader.h"
#include "base/records/budget/budget_set_v2.h"
#include "base/records/filter/date_filter.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <optional>

class Book;
class Database;
class UserSession;

// Loads the budget set of the current book for a period (`HomeBudgetLoader`): from the database
// with the home card's period fallbacks, and from the server when the last server load of that
// book, range and period is due.
//
// Fallbacks of `loadFromDB` when the period has no budgets (the budget editor asks without):
//
// | period                  | tries                                                        |
// |-------------------------|--------------------------------------------------------------|
// | all time                | this year, then this month; the last tried is taken, empty   |
// |                         | or not                                                       |
// | this year               | this month, taken only when it has budgets                   |
// | this month              | this year, taken only when it has budgets                    |
// | any other period        | none                                                         |
//
// The server's time of a book and period is stored (per user) under `homeBudgetRefreshKey` only
// once its budgets have been stored, so a failed call or a failed save leaves the next trigger to
// ask again.
class HomeBudgetLoader
{
public:
    static constexpr qint64 kRefreshIntervalMs = 14'400'000; // 4 hours
    static constexpr qint64 kRefreshIntervalPeakMs = 28'800'000; // 8 hours in peak periods

    // `session` tells at each answer whether its user is still signed in. `db` null: the
    // application's database; `context` null: the session's signed-in user and current book;
    // `isPeak` null: the network peak test of the run.
    explicit HomeBudgetLoader(UserSession &session, Database *db = nullptr,
        std::function<HomeLoadContext()> context = nullptr, std::function<bool()> isPeak = nullptr);

    // "budget_refresh_" + book id + the book's range text ("" without one) + "_" + the period's
    // value text: "budget_refresh_7_2024,5", "budget_refresh_7m5_2024".
    static QString homeBudgetRefreshKey(const DateFilter &filter, const Book &book);
    // The refresh interval in milliseconds (longer in peak periods).
    qint64 getBudgetAutoRefreshInterval() const;
    // Whether the server's budgets of the period of the current book are due: no time stored,
    // or more than the interval since (exactly the interval is not due).
    bool isRefreshDue(const DateFilter &filter) const;

    // The user and book the loader works for now.
    HomeLoadContext context() const { return context_(); }
    UserSession &session() const { return session_; }

    // The stored budgets of the current book for the period, with the fallbacks above when
    // `fallback` is set; the set's filter is the period finally used. Throws DbError.
    BudgetSetV2 loadFromDB(const DateFilter &filter, bool fallback) const;
    // Asks the server for the period's budgets, stores them for the current book, records the
    // time and gives `loadFromDB(filter, fallback)`; none when the call was refused or failed
    // (the request layer has shown its toast) or the budgets could not be stored.
    QCoro::Task<std::optional<BudgetSetV2>> loadFromAPI(DateFilter filter, bool fallback) const;

private:
    static QCoro::Task<std::optional<BudgetSetV2>> loadFromApiOf(
        HomeBudgetLoader loader, DateFilter filter, bool fallback);

    UserSession &session_;
    Database *db_;
    std::function<HomeLoadContext()> context_;
    std::function<bool()> isPeak_;
};
