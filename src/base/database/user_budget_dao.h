#pragma once

#include "base/database/base_dao.h"
#include "base/records/user_budget.h"

#include <QHash>
#include <QList>

class Book;
class DateFilter;

// The budgets of the books, table `user_budget` (key "budgetid"): one whole-book budget and
// category budgets per book and period (a month, type 1 with typeinfo "2024,3", or a year,
// type 2 with typeinfo "2024"). Lists work out what the bills of the period have used.
class UserBudgetDao : public BaseDao<UserBudget>
{
public:
    // What the bills of a period have used of one category: the amount and the bill count.
    struct BudgetUsed
    {
        double money = 0;
        int count = 0;
    };

    explicit UserBudgetDao(Database *db = nullptr)
        : BaseDao("user_budget", db)
    { }

    std::optional<UserBudget> parseFromDB(const Json &row) const override
    {
        return UserBudget::fromJson(row);
    }

    // The budgets of `book` for the filter's period, the whole-book budget first, each with
    // what the bills of the period used (the rule of budget_counting.h): a category budget the
    // spending and the number of the expenses of its category (a main category's budget includes
    // its sub-categories), the whole-book budget all spending and transfer fees, the summed
    // limits and usage of the category budgets, and the amount of expenses kept out of budgets
    // (an income so marked is no expense left out). A category budget whose category is not
    // stored is left out. Of the default book (-1) only the user's budgets count.
    QList<UserBudget> listByDateFilter(
        const QString &userId, const Book &book, const DateFilter &filter);
    // Replaces the stored budgets of the book and period with `budgets` in one transaction (a
    // failure keeps the old ones): one whole-book budget and one budget per category, the
    // latest created winning; the categories the budgets carry are stored too. Of the default
    // book (-1) only the budgets of `userId` are replaced: every user has his own. Gives true.
    bool saveBudgetList(const QString &userId, qint64 bookId, const DateFilter &filter,
        const QList<UserBudget> &budgets);
    // Fills the category budget's used amount and count from the bills of its category and
    // sub-categories in the filter's period, in `book` (callers pass the current book), as
    // `listByDateFilter` counts them: the same budget shows the same figures before and after
    // it is saved.
    void loadCateBudgetStat(
        const QString &userId, const Book &book, const DateFilter &filter, UserBudget &budget);
    // Fills a whole-book budget's used amount and the amount kept out of budgets from the bills
    // of the filter's period in `book`, as `listByDateFilter` does.
    void loadFullBudgetStat(
        const QString &userId, const Book &book, const DateFilter &filter, UserBudget &full);

private:
    // What the bills of a period in `book` used: per category, in all, and kept out of budgets.
    struct PeriodUsage
    {
        QHash<qint64, BudgetUsed> categories;
        double total = 0;
        double notInBudget = 0;
    };
    PeriodUsage periodUsage(const QString &userId, const Book &book, const DateFilter &filter);

    // type = ... AND typeinfo = ... of the filter's period (a missing typeinfo: NULL or "",
    // the value a NOT NULL column holds for none).
    static void periodConditions(
        const DateFilter &filter, std::vector<std::string> &conditions, SqlArgs &args);
};
