// Budgets of a book and period with what the period's bills used.
#include "base/book/book_manager.h"
#include "base/database/bill_dao.h"
#include "base/database/category_dao.h"
#include "base/database/db_error.h"
#include "base/database/user_budget_dao.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/date_utils.h"
#include "support/account_records_fixture.h"
#include "support/qt_printers.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

// Owner stamped on the categories, budgets and bills built by the helpers below. Only budget()
// takes another user, so that a test can store a foreign row beside his under the same book id.
const QString kUser = QStringLiteral("u1");

// The level follows from the parent: without one (-1) the category is of level 1, under a parent
// it is of level 2. So makeCategory(2, "Lunch", 1) lies beneath category 1, which is what lets a
// budget on Food take in Lunch's bills.
Category makeCategory(qint64 id, const QString &name, qint64 parent = -1, qint64 book = -1)
{
    Category c(name, 0);
    c.id = id;
    c.parentId = parent;
    c.level = parent == -1 ? 1 : 2;
    c.bookId = book;
    c.userid = kUser;
    return c;
}

// The period text also picks the type: "2024,3" holds a comma and gives type 1, a month, while
// "2024" gives type 2, a year. A test that needs another type sets it afterwards, as the all-time
// budget does with -1.
UserBudget budget(qint64 id, qint64 book, int flag, double limit, std::optional<qint64> cateId = {},
    const QString &typeinfo = QStringLiteral("2024,3"), qint64 createtime = 0,
    const QString &user = kUser)
{
    UserBudget b(book, flag, limit, typeinfo.contains(',') ? 1 : 2, typeinfo, user);
    b.budgetId = id;
    b.cateid = cateId;
    b.createtimeInSec = createtime;
    return b;
}

// Each test starts with four stored categories of kUser: Food (1) with Lunch (2) beneath it, Rent
// (3) and Travel (4). An id outside 1 to 4 has no category row until a test stores one, which is
// what budgets on 404 and 50 rely on.
class UserBudgetDaoTest : public DaoOtherTest
{
protected:
    void SetUp() override
    {
        // The base has to set up first, because the next statement already writes categories
        // through dbp().
        DaoOtherTest::SetUp();
        CategoryDao(dbp()).saveAll(QList<Category> { makeCategory(1, "Food"),
            makeCategory(2, "Lunch", 1), makeCategory(3, "Rent"), makeCategory(4, "Travel") });
    }

    // A synchronised bill of kUser on a day of March 2024 (local time).
    Bill bill(qint64 id, int type, double money, std::optional<qint64> cateId, qint64 book = -1,
        int day = 10)
    {
        Bill b;
        b.id = id;
        b.userid = kUser;
        b.bookId = book;
        b.type = type;
        b.money = money;
        b.cateid = cateId;
        b.status = Bill::kStatusSynced;
        // Noon lies well inside the local day, so bills of the 1st and the 31st stay within March
        // at both edges of the month's range.
        b.time = secondsOf(makeLocalDateTime(2024, 3, day, 12));
        b.createtime = b.time;
        b.updatetime = b.time;
        return b;
    }
    void store(const QList<Bill> &bills) { BillDao(dbp()).saveAll(bills); }

    // Returns a pointer into the given list, valid only while that list lives unchanged, or
    // nullptr when the budget was not listed. Callers assert on it before they read through it.
    static const UserBudget *find(const QList<UserBudget> &list, qint64 id)
    {
        for (const UserBudget &b : list) {
            if (b.budgetId == id)
                return &b;
        }
        return nullptr;
    }
    // Keeps the order of the list, so a comparison checks the sorting as well as the content. A
    // budget without an id shows up as 0, an id that no stored budget here has.
    static QList<qint64> ids(const QList<UserBudget> &list)
    {
        QList<qint64> out;
        for (const UserBudget &b : list)
            out << b.budgetId.value_or(0);
        return out;
    }

    // Makes a new DAO for each call, so what one call saves reaches the next through the database
    // and not through a field of the object.
    UserBudgetDao dao() { return UserBudgetDao(dbp()); }

    TempSettings settings_;
    // The same month as budget()'s default text "2024,3": budgets made without a period are the
    // ones a listing by march_ finds.
    const DateFilter march_ = DateFilter::create(2024, 3);
    // The default book has the id -1 for more than one user, so a listing of it has to match the
    // user too; a budget of "u2" with book -1 must stay out.
    const Book defaultBook_ = Book(-1, kUser);
};

} // namespace

// Budgets 5 to 8 each miss the listing for one reason (category row, month, user, book), so a
// surplus id in the result points at the condition that no longer holds.
TEST_F(UserBudgetDaoTest, UsageOfCategoriesAndTheWholeBook)
{
    // The 500 only moves between accounts; the fee of 2 is the part that the whole book's budget
    // counts as spent.
    Bill transferWithFee = bill(13, Bill::kTypeTransfer, 500, std::nullopt);
    transferWithFee.setFeeOrCoupon(2);
    Bill notInBudget = bill(15, Bill::kTypeSpend, 7, 3);
    notInBudget.setFlag(BillExtra::kFlagNotBudget);
    store({
        bill(10, Bill::kTypeSpend, 30.10, 2), // Lunch, a sub-category of Food
        bill(11, Bill::kTypeSpend, 0.20, 1), bill(12, Bill::kTypeSpend, 100, 3), transferWithFee,
        bill(14, Bill::kTypeTransfer, 80, std::nullopt), // no fee: nothing used
        notInBudget, bill(16, Bill::kTypeIncome, 1000, 3), // income uses nothing
        bill(17, Bill::kTypeSpend, 50, 3, -1, 1), // 1 March, still in the month
        bill(18, Bill::kTypeSpend, 999, 3, 9), // another book
    });
    dao().saveAll(QList<UserBudget> {
        budget(1, -1, UserBudget::kFlagCategory, 100, 1, "2024,3", 5),
        budget(2, -1, UserBudget::kFlagFull, 1000, std::nullopt, "2024,3", 9),
        budget(3, -1, UserBudget::kFlagCategory, 50, 2, "2024,3", 6),
        budget(4, -1, UserBudget::kFlagCategory, 300, 3, "2024,3", 7),
        budget(5, -1, UserBudget::kFlagCategory, 10, 404, "2024,3", 8), // category gone
        budget(6, -1, UserBudget::kFlagCategory, 10, 4, "2024,4"), // another month
        budget(7, -1, UserBudget::kFlagCategory, 10, 4, "2024,3", 1, "u2"), // another user
        budget(8, 9, UserBudget::kFlagCategory, 10, 4), // another book
    });

    // The whole-book budget was created last (9, against 5, 6 and 7) and still has to come first,
    // so the expected order cannot come from the creation time alone.
    const QList<UserBudget> list = dao().listByDateFilter(kUser, defaultBook_, march_);
    EXPECT_EQ(ids(list), (QList<qint64> { 2, 1, 3, 4 })) << "whole book first, then by creation";

    struct Case
    {
        qint64 budget;
        double used;
        int count;
    };
    // Food gets 30.10 from Lunch and 0.20 of its own, 30.30 in 2 bills. Rent gets 100 + 50 = 150,
    // but counts 3 bills, because the marked one of 7 is counted without adding money. The income
    // and the bill of book 9 appear in neither figure.
    for (const Case &c : {
             Case { 1, 30.30, 2 }, // Lunch counts for Food too
             Case { 3, 30.10, 1 },
             Case { 4, 150, 3 }, // the bill out of budgets counts, with nothing used
         }) {
        SCOPED_TRACE(c.budget);
        const UserBudget *b = find(list, c.budget);
        // Fatal on purpose: the lines below read through the pointer.
        ASSERT_NE(b, nullptr);
        EXPECT_DOUBLE_EQ(b->used, c.used);
        EXPECT_EQ(b->count, c.count);
        ASSERT_TRUE(b->category.has_value()) << "read from the category table";
        EXPECT_EQ(b->category->id, b->cateid);
    }
    const UserBudget &whole = list.front();
    // 30.10 + 0.20 + 100 + 50 + 2 = 182.30. The marked 7, the transfer without a fee, the income
    // and the other book's 999 add nothing.
    EXPECT_DOUBLE_EQ(whole.used, 182.30) << "spending and the transfer fee";
    // 100 for Food plus 300 for Rent. Adding Lunch's 50 would count the same money twice, as its
    // limit lies within Food's.
    EXPECT_DOUBLE_EQ(whole.totalCateLimit, 400) << "Food and Rent; Lunch is inside Food";
    // 30.30 + 150, again without Lunch on its own. It is 2 below the whole book's figure, because
    // the transfer fee belongs to no category.
    EXPECT_DOUBLE_EQ(whole.totalCateUsed, 180.30);
    EXPECT_DOUBLE_EQ(whole.notBudgetTotal, 7);
}

// The bills of a period are read only when it has budgets to fill: the home asks for periods
// without any at every start. Without the bill table, a period without budgets still answers.
TEST_F(UserBudgetDaoTest, APeriodWithoutBudgetsReadsNoBills)
{
    store({ bill(10, Bill::kTypeSpend, 30, 1) });
    dao().saveAll(
        QList<UserBudget> { budget(1, -1, UserBudget::kFlagFull, 100, std::nullopt, "2024,4") });
    // With the table gone a query on bills fails, which makes it visible whether a listing reads
    // them at all.
    db().exec("DROP TABLE user_bill");
    EXPECT_TRUE(dao().listByDateFilter(kUser, defaultBook_, march_).isEmpty());
    // The counterpart of the line above: the same call with a budget to fill does throw, so the
    // empty March answer really came without a bill query.
    EXPECT_THROW(dao().listByDateFilter(kUser, defaultBook_, DateFilter::create(2024, 4)), DbError)
        << "April has a budget, so its bills are read";
}

// The bill is kUser's, while both budgets belong to "owner". In a shared book the listing asked
// for by kUser still returns them with his bill counted, unlike the default book, where another
// user's budget is left out.
TEST_F(UserBudgetDaoTest, ASharedBookCountsEveryMembersBudgets)
{
    Book shared(9, QStringLiteral("owner"));
    store({ bill(10, Bill::kTypeSpend, 12, 3, 9) });
    dao().saveAll(QList<UserBudget> {
        budget(1, 9, UserBudget::kFlagCategory, 100, 3, "2024,3", 1, "owner"),
        budget(2, 9, UserBudget::kFlagFull, 500, std::nullopt, "2024", 1, "owner"),
    });
    const QList<UserBudget> month = dao().listByDateFilter(kUser, shared, march_);
    ASSERT_EQ(ids(month), (QList<qint64> { 1 }));
    EXPECT_DOUBLE_EQ(month.front().used, 12);
    // The same March bill also feeds the yearly budget. Month and year are matched apart: the
    // listing of March does not return budget 2, nor that of 2024 budget 1.
    const QList<UserBudget> year
        = dao().listByDateFilter(kUser, shared, DateFilter::newYearFilter(2024));
    ASSERT_EQ(ids(year), (QList<qint64> { 2 }));
    EXPECT_DOUBLE_EQ(year.front().used, 12);
}

// saveBudgetList replaces the budgets of one user, book and period together. The four rows stored
// first show its limits: only number 1 matches on all three, the others each differ in one.
TEST_F(UserBudgetDaoTest, SavingReplacesOnePeriodKeepingTheLatestPerCategory)
{
    dao().saveAll(QList<UserBudget> {
        budget(1, -1, UserBudget::kFlagCategory, 10, 3), // replaced
        budget(2, -1, UserBudget::kFlagCategory, 10, 3, "2024,4"), // another month: stays
        budget(3, 9, UserBudget::kFlagCategory, 10, 3), // another book: stays
        // another user's default book: stays
        budget(4, -1, UserBudget::kFlagCategory, 10, 5, QStringLiteral("2024,3"), 0,
            QStringLiteral("u2")),
    });
    // The two budgets on category 4 come in both orders, so the later creation time (200 over 100)
    // has to decide, not the place in the list. The second round also runs over the rows the first
    // one left and must end the same.
    for (const bool newestFirst : { false, true }) {
        SCOPED_TRACE(newestFirst);
        QList<UserBudget> fresh {
            budget(20, -1, UserBudget::kFlagCategory, 100, 4, "2024,3", 100),
            budget(21, -1, UserBudget::kFlagCategory, 200, 4, "2024,3", 200),
        };
        if (newestFirst)
            std::swap(fresh[0], fresh[1]);
        UserBudget whole = budget(22, -1, UserBudget::kFlagFull, 900);
        fresh.append(whole);
        fresh.append(budget(23, -1, 7, 1, 3)); // an unknown kind is not stored
        UserBudget withCategory = budget(24, -1, UserBudget::kFlagCategory, 5, 50);
        // Category 50 has no row yet; saving the budget has to bring it into the category table as
        // well.
        withCategory.category = makeCategory(50, QStringLiteral("Gifts"));
        fresh.append(withCategory);

        EXPECT_TRUE(dao().saveBudgetList(kUser, -1, march_, fresh));
        QList<qint64> stored;
        // Sorted by id, so the comparison does not depend on the order in which rows were written.
        for (const UserBudget &b : dao().listAll({}, { { "budgetid", true } }))
            stored << *b.budgetId;
        // Budget 1 was replaced, 20 lost to the later 21 and 23 has an unknown kind. 2, 3 and 4
        // lie outside the saved period, book or user.
        EXPECT_EQ(stored, (QList<qint64> { 2, 3, 4, 21, 22, 24 }));
        EXPECT_EQ(CategoryDao(dbp()).findById(50)->name, QStringLiteral("Gifts"))
            << "the category a budget carries is stored";
    }

    // A failure half way keeps the stored budgets of the period.
    failInsertsWhen("user_budget", "NEW.budgetid = 31");
    // The failure strikes at the second budget, after the period's old rows and budget 30 have
    // been dealt with, so only an undone transaction leaves the table as it was.
    EXPECT_THROW(dao().saveBudgetList(kUser, -1, march_,
                     { budget(30, -1, UserBudget::kFlagCategory, 1, 1),
                         budget(31, -1, UserBudget::kFlagCategory, 1, 2) }),
        DbError);
    // Budgets 3, 4, 21, 22 and 24 carry the March text; 2 is April's. Had the old rows gone and 30
    // stayed, the count would be 3.
    EXPECT_EQ(dao().count(Where::equals({ "typeinfo" }, { "2024,3" })), 5);
}

TEST_F(UserBudgetDaoTest, AServerBudgetWithoutPeriodTextIsStoredNotRefused)
{
    UserBudget incomplete = budget(1, -1, UserBudget::kFlagFull, 10);
    incomplete.typeinfo = QString();
    // Saved in one batch with a complete budget: the one without text must not make the whole
    // batch fail.
    dao().saveAll(QList<UserBudget> { incomplete, budget(2, -1, UserBudget::kFlagFull, 20) });
    EXPECT_EQ(dao().count(), 2);
    EXPECT_EQ(db().queryValue("SELECT typeinfo FROM user_budget WHERE budgetid=1"), Json(""));
    // A period without text (all time) finds it, as the neutral text it is stored with.
    UserBudget allTime = budget(3, -1, UserBudget::kFlagFull, 30);
    // Type -1 goes with the filter without a period. Budget 1 has an empty text too but is of type
    // 1, so a listing that returns only 3 shows that type and text are matched together.
    allTime.type = -1;
    allTime.typeinfo = QString();
    dao().insertOrReplace(allTime);
    EXPECT_EQ(
        ids(dao().listByDateFilter(kUser, defaultBook_, DateFilter())), (QList<qint64> { 3 }));
    EXPECT_EQ(dao().getPKName(), "budgetid");
}

TEST_F(UserBudgetDaoTest, CategoryUsageInTheGivenBook)
{
    store({
        bill(10, Bill::kTypeSpend, 30.10, 2),
        bill(11, Bill::kTypeSpend, 0.20, 1),
        bill(12, Bill::kTypeSpend, 100, 3),
        bill(13, Bill::kTypeSpend, 5, 1, -1, 31),
    });
    // The current book of a signed-out start is the default book.
    BookManager::bookManager().setDatabase(dbp());
    BookManager::bookManager().init();
    const Book current = BookManager::bookManager().currentBook();
    // The manager is one object for the whole process. Detaching it keeps it from holding this
    // test's database once the fixture is gone; the current book was copied before that.
    BookManager::bookManager().setDatabase(nullptr);
    UserBudget food = budget(1, -1, UserBudget::kFlagCategory, 100, 1);
    dao().loadCateBudgetStat(kUser, current, march_, food);
    // 30.10 of Lunch, 0.20 and the 5 of 31 March, in 3 bills; the 100 is Rent's and stays out.
    EXPECT_DOUBLE_EQ(food.used, 35.30);
    EXPECT_EQ(food.count, 3);

    UserBudget rent = budget(2, 9, UserBudget::kFlagCategory, 100, 3);
    const Book other(9, kUser);
    dao().loadCateBudgetStat(kUser, other, march_, rent);
    // Rent has a bill of 100 in March, but in book -1, so nothing is found for book 9.
    EXPECT_EQ(rent.count, 0);
}

// A category budget typed in the editor shows what the stored budget shows once saved: the same
// bills (expenses only, of the budget's own book) and the same spending.
TEST_F(UserBudgetDaoTest, ATypedCategoryBudgetCountsWhatTheStoredOneCounts)
{
    Bill keptOut = bill(16, Bill::kTypeSpend, 9, 3);
    keptOut.setFlag(BillExtra::kFlagNotBudget);
    store({
        bill(10, Bill::kTypeSpend, 100, 3),
        bill(11, Bill::kTypeRefund, 30, 3), // a refund is no expense of its own
        bill(12, Bill::kTypeBaoxiaoRecord, 20, 3), // nor is a reimbursement record
        bill(13, Bill::kTypeIncome, 500, 3), bill(14, Bill::kTypeInterestSpend, 4, 3),
        bill(15, Bill::kTypeBaoxiao, 60, 3), // not reimbursed yet: counted, nothing used
        keptOut, // counted, nothing used
        bill(17, Bill::kTypeSpend, 40, 2), // Lunch, under Food
        bill(18, Bill::kTypeRefund, 5, 2),
        bill(19, Bill::kTypeSpend, 1000, 3, 9), // the user's other book
    });
    dao().saveAll(QList<UserBudget> {
        budget(1, -1, UserBudget::kFlagFull, 5000),
        budget(2, -1, UserBudget::kFlagCategory, 300, 3),
        budget(3, -1, UserBudget::kFlagCategory, 300, 1),
        budget(4, -1, UserBudget::kFlagCategory, 100, 2),
    });
    const QList<UserBudget> stored = dao().listByDateFilter(kUser, defaultBook_, march_);
    struct Case
    {
        qint64 budget;
        qint64 category;
        double used;
        int count;
    };
    // Rent uses 100 + 4 of interest = 104 in 4 bills, as the unpaid reimbursement and the marked
    // bill count with no money. Food and Lunch both show Lunch's one bill of 40; its refund of 5
    // neither counts nor lowers the sum.
    for (const Case &c : { Case { 2, 3, 104, 4 }, Case { 3, 1, 40, 1 }, Case { 4, 2, 40, 1 } }) {
        SCOPED_TRACE(c.budget);
        const UserBudget *saved = find(stored, c.budget);
        ASSERT_NE(saved, nullptr);
        EXPECT_DOUBLE_EQ(saved->used, c.used);
        EXPECT_EQ(saved->count, c.count);
        // Id 0 and limit 1 differ from the stored budget on purpose: the usage must follow from
        // category, book and period alone.
        UserBudget typed = budget(0, -1, UserBudget::kFlagCategory, 1, c.category);
        dao().loadCateBudgetStat(kUser, defaultBook_, march_, typed);
        EXPECT_DOUBLE_EQ(typed.used, c.used);
        EXPECT_EQ(typed.count, c.count);
    }
}

// The amount "not included in the budget" sums the expenses kept out of budgets, what each
// would have counted without its mark: an income, a transfer or a refund so marked is none.
TEST_F(UserBudgetDaoTest, OnlyExpensesAreKeptOutOfTheBudget)
{
    // Takes the bill by value, so the mark goes on a copy and the transfer built below stays
    // unmarked itself.
    const auto marked = [this](Bill b) {
        b.setFlag(BillExtra::kFlagNotBudget);
        return b;
    };
    Bill transferWithFee = bill(13, Bill::kTypeTransfer, 500, std::nullopt);
    transferWithFee.setFeeOrCoupon(2);
    // Carries a second mark as well, which must not drop its 3 from the amount kept out of the
    // budget.
    Bill bothMarks = bill(16, Bill::kTypeInterestSpend, 3, 3);
    bothMarks.setFlag(BillExtra::kFlagNotBudget | BillExtra::kFlagNotCount);
    store({ marked(bill(10, Bill::kTypeSpend, 7, 3)), marked(bill(11, Bill::kTypeIncome, 1000, 3)),
        marked(bill(12, Bill::kTypeInterestIncome, 50, 3)), marked(transferWithFee),
        marked(bill(14, Bill::kTypeRefund, 5, 3)), bill(15, Bill::kTypeSpend, 20, 3), bothMarks });
    dao().saveAll(QList<UserBudget> { budget(1, -1, UserBudget::kFlagFull, 5000) });
    const QList<UserBudget> list = dao().listByDateFilter(kUser, defaultBook_, march_);
    ASSERT_EQ(list.size(), 1);
    // 7 of spending plus 3 of interest. The marked income of 1000, interest income of 50, transfer
    // fee of 2 and refund of 5 stay out.
    EXPECT_DOUBLE_EQ(list.front().notBudgetTotal, 10);
    EXPECT_DOUBLE_EQ(list.front().used, 20) << "what is marked is not used";

    UserBudget typed = budget(0, -1, UserBudget::kFlagFull, 100);
    // The path for a budget that is not stored has to reach the same 10 as the listing does.
    dao().loadFullBudgetStat(kUser, defaultBook_, march_, typed);
    EXPECT_DOUBLE_EQ(typed.notBudgetTotal, 10);
}
