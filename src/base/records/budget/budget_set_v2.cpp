/*
 * Keeps a set of budgets in display order and their limits consistent. setup rebuilds the list as
 * the full budget, then each first-level category budget followed by its sub-category budgets,
 * then the orphans whose parent has no budget. On the way it raises a parent's limit to the sum of
 * its subs and the full limit to the sum of the categories. refresh and addCategory go through
 * setup, while addFull updates just the full budget.
 */
#include "base/records/budget/budget_set_v2.h"

#include "base/utils/decimal.h"
#include "base/utils/ordered_map.h"

#include <cmath>
#include <limits>

namespace {

// Map key for a category without an id, since the group map is keyed by a plain integer; keyOf and
// idOf convert both ways.
constexpr qint64 kNoCategoryId = std::numeric_limits<qint64>::min();

bool isCategoryBudget(const UserBudget &b)
{
    return b.flag == UserBudget::kFlagCategory;
}

bool isFirstLevel(const Category &c)
{
    return c.level == 1 && c.parentId == -1;
}

bool isSub(const Category &c)
{
    return c.level == 2 && c.parentId && *c.parentId >= 1;
}

qint64 keyOf(const std::optional<qint64> &id)
{
    return id.value_or(kNoCategoryId);
}

std::optional<qint64> idOf(qint64 key)
{
    return key == kNoCategoryId ? std::nullopt : std::optional<qint64>(key);
}

// A first-level category budget with the sub-category budgets under it (positions in the
// working list).
struct BudgetGroup
{
    qsizetype budget = -1;
    QList<qsizetype> subs;
};

} // namespace

double BudgetSetV2::maxLimit(double a, double b)
{
    // NaN is passed on explicitly, because a comparison with NaN is false and would return b
    // whichever side it came from.
    if (std::isnan(a) || std::isnan(b))
        return std::numeric_limits<double>::quiet_NaN();
    if (a == 0 && b == 0)
        return 0.0;
    return a > b ? a : b;
}

BudgetSetV2 &BudgetSetV2::refresh(const QList<UserBudget> &budgets, const DateFilter &filter)
{
    budgets_ = budgets;
    dateFilter_ = filter;
    setup(filter);
    return *this;
}

const UserBudget *BudgetSetV2::getFullBudget() const
{
    for (const UserBudget &b : budgets_)
        if (b.flag == UserBudget::kFlagFull)
            return &b;
    return nullptr;
}

// The pointer leads into budgets_, so it must be fetched again after the list changes.
UserBudget *BudgetSetV2::fullBudget()
{
    for (UserBudget &b : budgets_)
        if (b.flag == UserBudget::kFlagFull)
            return &b;
    return nullptr;
}

double BudgetSetV2::getTotalCateLimit() const
{
    const UserBudget *full = getFullBudget();
    return full ? full->totalCateLimit : 0;
}

std::pair<double, double> BudgetSetV2::getLimitAndUsedOfCategory(const QList<UserBudget> &budgets)
{
    double limits = 0;
    double used = 0;
    // Parents are gathered in a first pass, so a sub-category budget may stand before its parent
    // in the list. With a parent of 500, a sub of 200 under it and an orphan of 80, the limits add
    // up to 580: the sub is already covered by its parent.
    QList<std::optional<qint64>> parents;
    for (const UserBudget &b : budgets) {
        if (isCategoryBudget(b) && b.category && isFirstLevel(*b.category)) {
            parents.append(b.cateid);
            limits = Decimal::add(limits, b.limit);
            used = Decimal::add(used, b.used);
        }
    }
    for (const UserBudget &b : budgets) {
        if (isCategoryBudget(b) && b.category && isSub(*b.category)
            && !parents.contains(b.category->parentId)) {
            limits = Decimal::add(limits, b.limit);
            used = Decimal::add(used, b.used);
        }
    }
    return { limits, used };
}

void BudgetSetV2::setup(const DateFilter &filter)
{
    OrderedMap<qint64, BudgetGroup> groups;
    QList<qsizetype> orphans;
    orphanCateIds_.clear();

    // The group marks are worked out anew from the budgets the set holds now: a parent whose
    // last sub-category budget went has none left, and the sub-category budgets of a parent
    // that went are orphans, none of them the last of a group.
    for (UserBudget &b : budgets_) {
        b.hasSub = false;
        b.isLastSub = false;
    }
    qsizetype full = -1;
    for (qsizetype i = 0; i < budgets_.size(); ++i) {
        const UserBudget &b = budgets_[i];
        // Only the first full budget is taken. Later ones, and category budgets without a loaded
        // category of either level, do not reach the rebuilt list.
        if (b.flag == UserBudget::kFlagFull && full < 0)
            full = i;
        else if (isCategoryBudget(b) && b.category && isFirstLevel(*b.category))
            groups.insert(keyOf(b.category->id), BudgetGroup { i, {} });
    }
    // A second loop, because every parent must be registered before a sub-category budget can be
    // called an orphan.
    for (qsizetype i = 0; i < budgets_.size(); ++i) {
        UserBudget &b = budgets_[i];
        if (!isCategoryBudget(b) || !b.category || !isSub(*b.category))
            continue;
        if (BudgetGroup *group = groups.find(*b.category->parentId)) {
            if (!group->subs.contains(i))
                group->subs.append(i);
        } else {
            orphans.append(i);
            if (!orphanCateIds_.contains(b.cateid))
                orphanCateIds_.append(b.cateid);
        }
    }

    QList<UserBudget> ordered;
    if (full >= 0)
        ordered.append(budgets_[full]);
    else if (!groups.isEmpty() || !orphans.isEmpty())
        ordered.append(UserBudget::newFullBudget(filter, bookId_, userId_, 0));

    parentCateIds_.clear();
    for (const auto &[key, group] : groups) {
        parentCateIds_.append(idOf(key));
        UserBudget parent = budgets_[group.budget];
        double subLimits = 0;
        for (const qsizetype sub : group.subs)
            subLimits = Decimal::add(subLimits, budgets_[sub].limit);
        // A parent of 300 with subs of 200 and 150 becomes 350. The raised limit is stored, so
        // removing a sub later does not lower it again.
        parent.limit = maxLimit(parent.limit, subLimits);
        if (!group.subs.isEmpty())
            parent.hasSub = true;
        ordered.append(parent);
        for (qsizetype k = 0; k < group.subs.size(); ++k) {
            UserBudget sub = budgets_[group.subs[k]];
            if (k == group.subs.size() - 1)
                sub.isLastSub = true;
            ordered.append(sub);
        }
    }
    for (const qsizetype orphan : orphans)
        ordered.append(budgets_[orphan]);

    // Replaced only now, because the groups and orphans hold positions in the old list.
    budgets_ = ordered;
    if (UserBudget *whole = fullBudget()) {
        // Summed over the rebuilt list, so the raised parent limits are included.
        const auto [limits, used] = getLimitAndUsedOfCategory(budgets_);
        whole->limit = maxLimit(limits, whole->limit);
        whole->setTotalCateLimitAndUsed({ limits, used });
    }
}

bool BudgetSetV2::addFull(const UserBudget &budget, double limit)
{
    if (budget.flag != UserBudget::kFlagFull)
        return false;
    const auto [limits, used] = getLimitAndUsedOfCategory(budgets_);
    const double a = maxLimit(limits, limit);
    // When a full budget is already there, the one passed in is not stored; just the limit is
    // applied to it.
    if (!fullBudget())
        budgets_.prepend(budget);
    UserBudget *whole = fullBudget();
    whole->limit = a;
    whole->setTotalCateLimitAndUsed({ limits, used });
    return true;
}

bool BudgetSetV2::addCategory(UserBudget budget, double limit, const DateFilter &filter)
{
    if (budget.flag != UserBudget::kFlagCategory || !budget.category)
        return false;
    budget.limit = limit;
    qsizetype found = -1;
    for (qsizetype i = 0; i < budgets_.size(); ++i) {
        if (isCategoryBudget(budgets_[i]) && budgets_[i].cateid == budget.cateid) {
            found = i;
            break;
        }
    }
    if (found >= 0) {
        // A limit of 0 or less removes an existing category budget; for a category that has none,
        // it adds nothing.
        if (limit > 0)
            budgets_[found].copyData(budget);
        else
            budgets_.removeAt(found);
    } else if (limit > 0) {
        budgets_.append(budget);
    }
    dateFilter_ = filter;
    // Regroups everything, since the change may create orphans, adopt them, or move the last-sub
    // mark.
    setup(filter);
    return true;
}
