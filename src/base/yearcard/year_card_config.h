#pragma once

#include "base/records/category.h"
#include "base/records/user.h"

#include <QList>
#include <QString>

#include <optional>

class Installment;
class TimeRangeStatistics;

// One tile of the year card's grid: its picture, its large value and its small label.
struct CardDataItem
{
    QString icon; // the picture's name ("assets/share/year_card_spend.png")
    QString value;
    QString label;

    bool operator==(const CardDataItem &) const = default;
};

// The verdict on a year: its picture, title and hint.
struct YearCardVerdict
{
    QString picture;
    QString title;
    QString hint;
};

// The figures of one year card, built from the statistics of the chosen year and books and the
// signed-in user's profile.
struct YearCardConfig
{
    int year = 0;
    double totalIncome = 0;
    double totalSpend = 0;
    int billCount = 0;
    std::optional<Category> topCategory; // the expense category with the largest total
    std::optional<Category> lowestCategory; // the expense category with the smallest total
    std::optional<qint64> registrationTime; // seconds
    int dayCount = 1; // whole days since registration, at least 1
    int dataMode = 1; // 1: both totals shown; 2: both hidden
    double largestSpend = 0;
    double smallestSpend = 0;
    int recordedDays = 0; // different local days that have bills

    // The figures of `statistics` (expense categories sorted largest first). The bills are
    // walked once: expenses that count (type 0 or 10 whose counted spend in the base currency
    // is above 0) give the largest and smallest expense, and each bill's local day (an integer
    // day key) the set of recorded days. Registration time and day count come from `user` (the
    // signed-in user) without changing it: a user without a registration time counts from now.
    // Statistics without their bills give the same from their digest (when it is in
    // `baseCurrency`).
    static YearCardConfig fromTimeRangeStat(int year, const TimeRangeStatistics &statistics,
        const std::optional<User> &user, const QString &baseCurrency);

    // Raises the largest expense to the largest installment plan (total money plus fee) among
    // `plans` whose category belongs to one of `bookIds`; of equal plans the first wins.
    void applyInstallments(const QList<Installment> &plans, const QList<qint64> &bookIds);

    // The tiles in order; the totals only in data mode 1 and when not negative, the categories
    // when known, the bill count and recorded days when above 0, the verdict last.
    QList<CardDataItem> getItems() const;
    // From the balance (income less spend, in cents): 10000 or more wealthy, magnitude below
    // 10000 stable, otherwise (-10000 included) struggling.
    YearCardVerdict getType() const;
    // "Since <date>, I've been using Nelvox for <days> days!": the parts joined with one blank
    // where neither side brings its own and the next part opens with no comma.
    QString registrationLine() const;

    // An amount as the card shows it: above 1,000,000 in magnitude the compact form in millions
    // ("1.2M"), otherwise the money text with two decimals.
    static QString beautyValue(double amount);
};
