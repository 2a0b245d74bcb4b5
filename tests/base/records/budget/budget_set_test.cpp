#include "base/records/budget/budget_set_v2.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

const DateFilter kMarch = DateFilter::create(2024, 3);

Category firstLevel(qint64 id)
{
    Category c(QStringLiteral("c%1").arg(id), 0);
    c.id = id;
    c.level = 1;
    c.parentId = -1;
    return c;
}

Category sub(qint64 id, qint64 parent)
{
    Category c(QStringLiteral("s%1").arg(id), 0);
    c.id = id;
    c.level = 2;
    c.parentId = parent;
    return c;
}

UserBudget full(double limit)
{
    return UserBudget::newFullBudget(kMarch, 7, QStringLiteral("u1"), limit);
}

UserBudget cate(const Category &c, double limit, double used = 0)
{
    return UserBudget::newCategoryBudget(QStringLiteral("u1"), 7, UserBudget::kTypeMonth,
        QStringLiteral("2024,3"), limit, c, used, 0);
}

// The budgets as "F<limit>" for the whole book and "<cateid>:<limit>" for categories, with
// "+" for hasSub and "." for isLastSub.
QStringList order(const BudgetSetV2 &set)
{
    QStringList list;
    for (const UserBudget &b : set.budgets()) {
        QString text = b.flag == UserBudget::kFlagFull
            ? QStringLiteral("F%1").arg(b.limit)
            : QStringLiteral("%1:%2").arg(b.cateid.value_or(-1)).arg(b.limit);
        if (b.hasSub)
            text += QLatin1Char('+');
        if (b.isLastSub)
            text += QLatin1Char('.');
        list << text;
    }
    return list;
}

} // namespace

TEST(BudgetSetV2, OrdersBudgetsAndRaisesLimits)
{
    // A category budget alone gets a whole-book budget in front with its limit.
    BudgetSetV2 alone(7, QStringLiteral("u1"));
    alone.refresh({ cate(firstLevel(10), 500) }, kMarch);
    EXPECT_EQ(order(alone), (QStringList { "F500", "10:500" }));
    ASSERT_TRUE(alone.getFullBudget());
    EXPECT_EQ(alone.getFullBudget()->bookId, 7);
    EXPECT_EQ(alone.getFullBudget()->userid, QStringLiteral("u1"));
    EXPECT_EQ(alone.getFullBudget()->typeinfo, QStringLiteral("2024,3"));
    EXPECT_DOUBLE_EQ(alone.getTotalCateLimit(), 500);

    // A parent of 300 with two subs of 200 is raised to 400; the whole book keeps its 1000.
    BudgetSetV2 set;
    set.refresh({ cate(sub(11, 10), 200, 30), cate(firstLevel(10), 300, 50), full(1000),
                    cate(sub(12, 10), 200, 20), cate(sub(21, 20), 50, 5) },
        kMarch);
    EXPECT_EQ(order(set), (QStringList { "F1000", "10:400+", "11:200", "12:200.", "21:50" }));
    EXPECT_EQ(set.parentCateIds(), (QList<std::optional<qint64>> { 10 }));
    EXPECT_EQ(set.orphanCateIds(), (QList<std::optional<qint64>> { 21 }));
    // The parent's limit (raised) and the orphan count; the subs under a parent do not.
    EXPECT_DOUBLE_EQ(set.getTotalCateLimit(), 450);
    EXPECT_DOUBLE_EQ(set.getFullBudget()->totalCateUsed, 55);
    EXPECT_DOUBLE_EQ(set.getFullBudget()->limit, 1000);

    // The whole-book limit is raised to the category sum.
    set.refresh({ full(100), cate(firstLevel(10), 300), cate(firstLevel(30), 250.5) }, kMarch);
    EXPECT_EQ(order(set), (QStringList { "F550.5", "10:300", "30:250.5" }));

    // Budgets that fit no place are dropped: a second whole-book budget, a category budget
    // without its category.
    UserBudget noCategory = cate(firstLevel(40), 10);
    noCategory.category.reset();
    set.refresh({ full(100), full(200), noCategory }, kMarch);
    EXPECT_EQ(order(set), (QStringList { "F100" }));
    set.refresh({}, kMarch);
    EXPECT_TRUE(set.budgets().isEmpty());
    EXPECT_EQ(set.getTotalCateLimit(), 0);
}

TEST(BudgetSetV2, EditingLimits)
{
    BudgetSetV2 set;
    set.refresh({ full(100), cate(firstLevel(10), 300), cate(firstLevel(30), 100) }, kMarch);
    EXPECT_EQ(order(set), (QStringList { "F400", "10:300", "30:100" }));

    // A limit of 0 removes a category budget; a new category is appended.
    EXPECT_TRUE(set.addCategory(cate(firstLevel(30), 1), 0, kMarch));
    EXPECT_EQ(order(set), (QStringList { "F400", "10:300" }));
    EXPECT_TRUE(set.addCategory(cate(firstLevel(50), 1), 80, kMarch));
    EXPECT_EQ(order(set), (QStringList { "F400", "10:300", "50:80" }));
    EXPECT_DOUBLE_EQ(set.getTotalCateLimit(), 380);
    // An existing category takes the new limit.
    EXPECT_TRUE(set.addCategory(cate(firstLevel(10), 1, 70), 120, kMarch));
    EXPECT_EQ(order(set), (QStringList { "F400", "10:120", "50:80" }));
    EXPECT_DOUBLE_EQ(set.getFullBudget()->totalCateUsed, 70);

    // The whole-book limit never drops below the categories.
    EXPECT_TRUE(set.addFull(full(0), 100));
    EXPECT_DOUBLE_EQ(set.getFullBudget()->limit, 200);
    EXPECT_TRUE(set.addFull(full(0), 999.5));
    EXPECT_DOUBLE_EQ(set.getFullBudget()->limit, 999.5);

    // Wrong kinds change nothing.
    EXPECT_FALSE(set.addFull(cate(firstLevel(10), 1), 5));
    UserBudget bare = cate(firstLevel(60), 10);
    bare.category.reset();
    EXPECT_FALSE(set.addCategory(bare, 10, kMarch));
    EXPECT_FALSE(set.addCategory(full(5), 10, kMarch));
    EXPECT_EQ(order(set), (QStringList { "F999.5", "10:120", "50:80" }));

    // A set without a whole-book budget takes the given one in front.
    BudgetSetV2 empty;
    EXPECT_TRUE(empty.addFull(full(0), 42));
    EXPECT_EQ(order(empty), (QStringList { "F42" }));
}

// Deleting a budget in the editor leaves the rows marked as a reload of the remaining budgets
// marks them: a parent without sub-category budgets left has no group under it, and the
// sub-category budgets of a deleted parent are orphans, none the last of a group.
TEST(BudgetSetV2, GroupMarksFollowADeletionAtOnce)
{
    const QList<UserBudget> budgets { full(2000), cate(firstLevel(10), 400), cate(sub(11, 10), 100),
        cate(sub(12, 10), 200), cate(firstLevel(20), 300), cate(sub(21, 20), 50),
        cate(sub(22, 20), 60) };
    struct Case
    {
        const char *name;
        QList<qint64> deleted; // in this order
        QStringList expected;
    };
    const Case cases[] = {
        { "nothing", {},
            { "F2000", "10:400+", "11:100", "12:200.", "20:300+", "21:50", "22:60." } },
        { "the last sub", { 12 }, { "F2000", "10:400+", "11:100.", "20:300+", "21:50", "22:60." } },
        { "every sub of a parent", { 12, 11 },
            { "F2000", "10:400", "20:300+", "21:50", "22:60." } },
        { "a parent", { 20 }, { "F2000", "10:400+", "11:100", "12:200.", "21:50", "22:60" } },
        { "a parent, then a sub of it", { 20, 21 },
            { "F2000", "10:400+", "11:100", "12:200.", "22:60" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BudgetSetV2 set(7, QStringLiteral("u1"));
        set.refresh(budgets, kMarch);
        for (qint64 id : c.deleted) {
            for (const UserBudget &b : QList<UserBudget>(set.budgets())) {
                if (b.cateid == id) {
                    EXPECT_TRUE(set.addCategory(b, 0, kMarch));
                }
            }
        }
        EXPECT_EQ(order(set), c.expected);
    }
}

TEST(BudgetSetV2, LimitRule)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_TRUE(std::isnan(BudgetSetV2::maxLimit(nan, 5)));
    EXPECT_TRUE(std::isnan(BudgetSetV2::maxLimit(5, nan)));
    EXPECT_FALSE(std::signbit(BudgetSetV2::maxLimit(-0.0, 0.0)));
    EXPECT_FALSE(std::signbit(BudgetSetV2::maxLimit(0.0, -0.0)));
    EXPECT_EQ(BudgetSetV2::maxLimit(3, 7), 7);
    EXPECT_EQ(UserBudget::newCategoryBudget({}, 1, 1, {}, 0, firstLevel(1), 0, 0).limit, 100);
}
