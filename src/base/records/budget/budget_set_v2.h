#pragma once

#include "base/records/filter/date_filter.h"
#include "base/records/user_budget.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

// The budgets of one book and period as the budget pages and cards show them: the whole-book
// budget first, then each first-level category budget followed by its sub-category budgets,
// then sub-category budgets whose parent category has none. A limit below the sum of the limits
// beneath it is raised to that sum, and the whole-book budget carries the summed category
// limits and usage.
class BudgetSetV2
{
public:
    // `bookId` and `signedInUserId` (the current book and user) go into a whole-book budget
    // that the set makes when category budgets have none above them.
    explicit BudgetSetV2(qint64 bookId = -1, QString signedInUserId = QString())
        : bookId_(bookId)
        , userId_(std::move(signedInUserId))
    { }

    // Replaces the budgets and puts them in display order for the period.
    BudgetSetV2 &refresh(const QList<UserBudget> &budgets, const DateFilter &filter);

    const QList<UserBudget> &budgets() const { return budgets_; }
    // Category ids of the first-level category budgets, in display order.
    const QList<std::optional<qint64>> &parentCateIds() const { return parentCateIds_; }
    // Category ids of sub-category budgets whose parent category has no budget.
    const QList<std::optional<qint64>> &orphanCateIds() const { return orphanCateIds_; }
    const DateFilter &dateFilter() const { return dateFilter_; }

    // The first whole-book budget, or null.
    const UserBudget *getFullBudget() const;
    double getTotalCateLimit() const;

    // (summed limits, summed usage) of the category budgets that count towards the whole book:
    // every first-level category budget, and every sub-category budget whose parent has none.
    static std::pair<double, double> getLimitAndUsedOfCategory(const QList<UserBudget> &budgets);

    // Sets the whole-book limit, never below the summed category limits; puts `budget` in front
    // when the set has no whole-book budget. False (nothing done) for another kind of budget.
    bool addFull(const UserBudget &budget, double limit);
    // Gives the category of `budget` the limit: updates its budget, adds it, or with a limit of
    // 0 or less removes it; then puts the set in order for the period. False (nothing done) for
    // a budget that is not a category budget with its category.
    bool addCategory(UserBudget budget, double limit, const DateFilter &filter);

    // The larger limit; NaN wins, and of 0 and -0 the result is 0.
    static double maxLimit(double a, double b);

private:
    void setup(const DateFilter &filter);
    UserBudget *fullBudget();

    qint64 bookId_;
    QString userId_;
    QList<UserBudget> budgets_;
    QList<std::optional<qint64>> parentCateIds_;
    QList<std::optional<qint64>> orphanCateIds_;
    DateFilter dateFilter_;
};
