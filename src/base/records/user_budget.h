#pragma once

#include "base/records/category.h"
#include "base/records/ibean.h"

#include <QString>

#include <optional>
#include <utility>

class DateFilter;

// A spending limit for one book and one period (a month or a year): the whole-book budget
// (flag 1) or the budget of one category (flag 2). At run time it also carries the amount used
// and the bill count of the period.
class UserBudget : public IBean
{
public:
    static constexpr int kTypeMonth = 1;
    static constexpr int kTypeYear = 2;
    static constexpr int kFlagFull = 1;
    static constexpr int kFlagCategory = 2;

    UserBudget() = default;
    UserBudget(qint64 bookId, int flag, double limit, int type, QString typeinfo, QString userid);

    std::optional<qint64> budgetId;
    QString userid;
    std::optional<qint64> bookId;
    std::optional<int> type; // 1 month, 2 year, -1 neither
    QString typeinfo; // "2024,3" for a month, "2024" for a year
    std::optional<int> flag; // 1 whole book, 2 category
    std::optional<qint64> cateid;
    double limit = 0; // "money"
    std::optional<qint64> createtimeInSec;
    // Run-time values, read but never written.
    double used = 0;
    double totalCateUsed = 0;
    int count = 0;
    std::optional<Category> category;
    // Computed by the budget set.
    double totalCateLimit = 0;
    bool isLastSub = false;
    bool hasSub = false;
    double notBudgetTotal = 0;

    // None for a missing or empty map, or one without "budgetid".
    static std::optional<UserBudget> fromJson(const Json &map);
    // Server and table form: the stored keys only.
    Json toJson() const override;

    // 1 for a month filter, 2 for a year filter, -1 otherwise.
    static int buildTypeByFilter(const DateFilter &filter);
    // "2024,3" for a month filter, "2024" for a year filter, a null text otherwise.
    static QString buildTypeInfo(const DateFilter &filter);
    // The whole-book budget of `bookId` (the current book) for the filter's period.
    static UserBudget newFullBudget(
        const DateFilter &filter, qint64 bookId, const QString &signedInUserId, double limit = 0);
    // A category budget; a limit not above 0 becomes 100.
    static UserBudget newCategoryBudget(const QString &userId, qint64 bookId, int type,
        const QString &typeinfo, double limit, const Category &category, double used, int count);

    // Takes the limit and the used amount of `other`.
    void copyData(const UserBudget &other);
    void setTotalCateLimitAndUsed(std::pair<double, double> limitAndUsed);
    void setUseData(double amount, int count);
};
