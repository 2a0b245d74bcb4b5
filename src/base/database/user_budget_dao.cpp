/*
 * Works out how much of each budget a period's bills have used, and replaces a period's stored
 * budgets as a set. periodConditions gives listing and replacing the same period match, so a save
 * deletes the rows a listing reads. periodUsage tallies the bills in one pass; listByDateFilter
 * spreads the result over the stored budgets, and loadFullBudgetStat takes its totals for a single
 * budget. loadCateBudgetStat queries one category's bills instead and has to keep to the same
 * counting rules.
 */
#include "base/database/user_budget_dao.h"

#include "base/database/bill_dao.h"
#include "base/database/category_dao.h"
#include "base/database/db_log.h"
#include "base/database/transaction.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/records/budget/budget_counting.h"
#include "base/records/budget/budget_set_v2.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/decimal.h"
#include "base/utils/money/money_settings.h"

#include <QHash>

#include <map>

namespace {

// Level 2 alone is not enough: the parent id must be present and at least 1, which lets
// periodUsage dereference it.
bool isSubCategory(const Category &category)
{
    return category.level == 2 && category.parentId && *category.parentId >= 1;
}

} // namespace

// Appends to both lists, so each placeholder must get its argument in the same order the caller
// began.
void UserBudgetDao::periodConditions(
    const DateFilter &filter, std::vector<std::string> &conditions, SqlArgs &args)
{
    conditions.push_back("type=?");
    args.emplace_back(UserBudget::buildTypeByFilter(filter));
    const QString typeInfo = UserBudget::buildTypeInfo(filter);
    if (typeInfo.isEmpty()) {
        conditions.push_back("typeinfo IS NULL OR typeinfo=''");
    } else {
        conditions.push_back("typeinfo=?");
        args.emplace_back(typeInfo);
    }
}

UserBudgetDao::PeriodUsage UserBudgetDao::periodUsage(
    const QString &userId, const Book &book, const DateFilter &filter)
{
    const BookFilter books(book);
    const QList<Bill> bills
        = BillDao(&database())
              .listByTime(userId, books, filter, book.config ? &*book.config : nullptr);

    // What the bills used: per category (a sub-category's bill counts for its main category
    // too), in all, and the amount of expenses kept out of budgets.
    const QString baseCurrency = MoneySettings::current().getBaseCurrency();
    PeriodUsage usage;
    // Each bill passed in raises the count, even with an amount of zero or less; only a positive
    // amount adds money.
    const auto addTo = [&usage](qint64 cateId, double amount) {
        BudgetUsed &entry = usage.categories[cateId];
        if (amount > 0)
            entry.money = Decimal::add(entry.money, amount);
        entry.count += 1;
    };
    for (const Bill &bill : bills) {
        const double amount = budget_counting::spendOf(bill, baseCurrency);
        if (budget_counting::isBudgetExpense(bill)) {
            // A bill of 30 in sub-category 12 under main category 5 adds 30 and one bill to both 5
            // and 12, but 30 just once to the total below. Other bills go under their own cateid,
            // or -1 when they have none.
            if (bill.category && isSubCategory(*bill.category)) {
                addTo(*bill.category->parentId, amount);
                if (bill.category->id)
                    addTo(*bill.category->id, amount);
            } else {
                addTo(bill.cateid.value_or(-1), amount);
            }
        }
        // Outside the expense test, because spending such as transfer fees belongs to the
        // whole-book total without being a budget expense.
        if (amount > 0)
            usage.total = Decimal::add(usage.total, amount);
        const double keptOut = budget_counting::keptOutOf(bill, baseCurrency);
        if (keptOut != 0)
            usage.notInBudget = Decimal::add(usage.notInBudget, keptOut);
    }
    return usage;
}

QList<UserBudget> UserBudgetDao::listByDateFilter(
    const QString &userId, const Book &book, const DateFilter &filter)
{
    std::vector<std::string> conditions;
    SqlArgs args;
    // Users share the book id -1, so there the user id has to narrow the match; other books are
    // matched by id alone.
    if (book.bookId == -1) {
        conditions = { "userid=?", "bookid=?" };
        args = { userId, qint64(-1) };
    } else {
        conditions = { "bookid=?" };
        args = { book.bookId };
    }
    periodConditions(filter, conditions, args);
    const std::vector<UserBudget> stored
        = listAll(Where::sql(std::move(conditions), std::move(args)),
            { { "flag", true }, { "createtime", true } });
    // The period's bills are read only for budgets to fill: the home asks for periods without
    // any (and for their fallbacks) at every start, and a year of a large book is tens of
    // thousands of bills.
    if (stored.empty())
        return {};
    const PeriodUsage usage = periodUsage(userId, book, filter);
    const QHash<qint64, BudgetUsed> &used = usage.categories;

    QList<UserBudget> all(stored.begin(), stored.end());
    QList<UserBudget> kept;
    // An index, since later appends may move the elements of `kept` and would leave a pointer
    // dangling.
    std::optional<qsizetype> whole;
    CategoryDao categoryDao(&database());
    // By reference, so the use figures also land in `all`, from which the whole-book sums are
    // taken after the loop.
    for (UserBudget &budget : all) {
        if (budget.flag == UserBudget::kFlagFull) {
            whole = kept.size();
            kept.append(budget);
        } else if (budget.flag == UserBudget::kFlagCategory) {
            const BudgetUsed entry = budget.cateid ? used.value(*budget.cateid) : BudgetUsed();
            budget.setUseData(entry.money, entry.count);
            if (!budget.category && budget.cateid)
                budget.category = categoryDao.findById(*budget.cateid);
            if (budget.category)
                kept.append(budget);
        }
    }
    if (whole) {
        // A later whole-book budget replaces an earlier one; the earlier stays in the list.
        UserBudget &full = kept[*whole];
        full.used = usage.total;
        full.setTotalCateLimitAndUsed(BudgetSetV2::getLimitAndUsedOfCategory(all));
        full.notBudgetTotal = usage.notInBudget;
    }
    return kept;
}

// Reduces the given budgets to one per key before touching the database, then deletes and writes
// in one transaction. An empty list still deletes what the period holds.
bool UserBudgetDao::saveBudgetList(const QString &userId, qint64 bookId, const DateFilter &filter,
    const QList<UserBudget> &budgets)
{
    // One budget per key (-1 the whole book, else the category), the latest created winning.
    std::map<qint64, UserBudget> held;
    // The map sorts by key, so the order of first appearance is kept here; a replaced budget keeps
    // its place.
    QList<qint64> order;
    QHash<qint64, Category> categories;
    QList<qint64> categoryOrder;
    for (const UserBudget &budget : budgets) {
        qint64 key = 0;
        if (budget.flag == UserBudget::kFlagFull) {
            key = -1;
        } else if (budget.flag == UserBudget::kFlagCategory) {
            key = budget.cateid.value_or(-1);
            if (budget.category && budget.category->id) {
                // Categories are gathered even from budgets that lose to a newer one; for a
                // repeated id the last category given is stored.
                if (!categories.contains(*budget.category->id))
                    categoryOrder.append(*budget.category->id);
                categories.insert(*budget.category->id, *budget.category);
            }
        } else {
            continue;
        }
        const auto it = held.find(key);
        if (it == held.end()) {
            held.emplace(key, budget);
            // Strictly earlier: with creation times 100, 200 and 200 for one key, the second
            // budget wins. A missing time counts as 0.
            order.append(key);
        } else if (it->second.createtimeInSec.value_or(0) < budget.createtimeInSec.value_or(0)) {
            it->second = budget;
        }
    }
    QList<UserBudget> toSave;
    for (qint64 key : std::as_const(order))
        toSave.append(held.at(key));
    QList<Category> toSaveCategories;
    for (qint64 id : std::as_const(categoryOrder))
        toSaveCategories.append(categories.value(id));

    std::vector<std::string> conditions { "bookid=?" };
    SqlArgs args { bookId };
    if (bookId == -1) {
        conditions.emplace_back("userid=?");
        args.emplace_back(userId);
    }
    periodConditions(filter, conditions, args);

    // The saves below use this same connection, so an exception from either leaves tx uncommitted
    // and its destructor brings the deleted budgets back.
    Transaction tx(database());
    const int deleted = deleteAll(Where::sql(std::move(conditions), std::move(args)));
    saveAll(toSave);
    if (!toSaveCategories.isEmpty())
        CategoryDao(&database()).saveAll(toSaveCategories);
    tx.commit();
    qCInfo(lcDb) << "saveBudgetList: replaced" << deleted << "budgets with" << toSave.size()
                 << "budgets and" << toSaveCategories.size() << "categories";
    return true;
}

// Leaves the summed category limits as they are; listByDateFilter sets those.
void UserBudgetDao::loadFullBudgetStat(
    const QString &userId, const Book &book, const DateFilter &filter, UserBudget &full)
{
    const PeriodUsage usage = periodUsage(userId, book, filter);
    full.used = usage.total;
    full.notBudgetTotal = usage.notInBudget;
}

void UserBudgetDao::loadCateBudgetStat(
    const QString &userId, const Book &book, const DateFilter &filter, UserBudget &budget)
{
    // The bills `listByDateFilter` counts for the category: the expenses of the book (of the
    // default book the user's own there, not those of his other books), each one bill of the
    // count, their spending summed as there.
    BillListOptions options;
    const qint64 bookId = book.bookId;
    options.dbFilter = [bookId](const Bill &bill) {
        return budget_counting::isBudgetExpense(bill) && (bookId != -1 || bill.bookId == -1);
    };
    const QList<Bill> bills = BillDao(&database())
                                  .listByCategory(userId, bookId, budget.cateid.value_or(-1),
                                      filter, book.config ? &*book.config : nullptr, true, options);
    const QString baseCurrency = MoneySettings::current().getBaseCurrency();
    double sum = 0;
    for (const Bill &bill : bills) {
        const double amount = budget_counting::spendOf(bill, baseCurrency);
        // As in addTo of periodUsage, a bill without positive spending adds no money but still
        // counts in bills.size().
        if (amount > 0)
            sum = Decimal::add(sum, amount);
    }
    budget.setUseData(sum, int(bills.size()));
}
