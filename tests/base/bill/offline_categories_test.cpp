#include "base/bill/choose_category_state.h"
#include "base/book/user_session.h"
#include "base/category/manage_presenter.h"
#include "base/config/server_host_config.h"
#include "base/database/category_dao.h"
#include "base/intl/s.h"
#include "base/records/built_in_categories.h"

#include "editor_fixture.h"
#include "support/closed_port.h"
#include "support/fake_category_service.h"
#include "support/fake_service.h"

#include <QLocale>

using namespace balance;

namespace {

// A first start without the service: nobody signed in, the default book, the category area
// refusing connections until a test lets the fake service answer.
class OfflineCategoriesTest : public EditorTest
{
protected:
    void SetUp() override
    {
        EditorTest::SetUp();
        S::load(QLocale(QLocale::English));
        ServerHostConfig::updateSelectHost(
            QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
    }

    void serviceAnswers() { ServerHostConfig::updateSelectHost(service.baseUrl().toString()); }

    BillEditorEnv guestEnv()
    {
        BillEditorEnv e = env();
        e.userId.clear();
        e.signedIn = false;
        e.currentBook = Book(-1, QString(), QStringLiteral("book"));
        e.assetOn = false;
        return e;
    }

    // The editor's category tab of `type`, loaded for the default book.
    std::unique_ptr<ChooseCategoryState> openTab(int type)
    {
        auto tab = std::make_unique<ChooseCategoryState>(
            type, -1, model->chooseCategory(type),
            [this](const std::optional<Category> &c) { model->onCategoryChosen(c); },
            UserSession::app(), dbp(), QString(), false);
        QCoro::waitFor(tab->start(-1));
        return tab;
    }

    // The server's category of the guest's default book.
    static Category served(
        qint64 id, const char *name, int type, qint64 parent = -1, bool fixed = false)
    {
        Category c = FakeCategoryService::category(
            id, QString::fromUtf8(name), type, -1, parent, QString(), id);
        c.editable = fixed ? 0 : 1;
        return c;
    }

    qint64 builtInRows()
    {
        return countRows("SELECT count(*) FROM category WHERE id BETWEEN ? AND ?",
            { BuiltInCategories::kFirstId, BuiltInCategories::kLastId });
    }

    FakeService service;
    FakeCategoryService server { service };
};

} // namespace

// With the service refused, the editor gets the built-in categories (English names in the
// English display, glyph icons, not editable) and records an expense and an income under them.
// The server's list, when it comes, replaces the set in one go, and both bills move to a
// category of that list: the expense by its name (the server speaks Chinese), the income,
// whose name the server lacks, to the server's default; both are marked for the push.
TEST_F(OfflineCategoriesTest, BillsRecordedOfflineMoveToTheServersListWhenItComes)
{
    BillEditorModel &m = open({}, guestEnv());
    const auto expenses = openTab(0);
    const auto incomes = openTab(1);
    ASSERT_TRUE(expenses->list() && incomes->list());
    ASSERT_FALSE(expenses->list()->isEmpty());
    ASSERT_FALSE(incomes->list()->isEmpty());
    const Category food = expenses->list()->first();
    EXPECT_EQ(food.name, "Food");
    EXPECT_EQ(food.icon, "glyph:restaurant");
    EXPECT_EQ(food.editable, 0);
    EXPECT_EQ(food.userid, BasePresenter::kGuestUserId);
    EXPECT_TRUE(BuiltInCategories::isBuiltIn(food.id));
    ASSERT_TRUE(food.subList && !food.subList->isEmpty());
    EXPECT_EQ(incomes->list()->first().name, "Salary");
    EXPECT_EQ(incomes->selected()->name, "Salary"); // the first one is chosen for a new bill

    // An expense under the sub-category Breakfast, an income under Salary.
    const Category breakfast = food.subList->first();
    EXPECT_EQ(breakfast.name, "Breakfast");
    expenses->onClickSub(breakfast);
    ASSERT_TRUE(type("12a")) << toasts.messages().join(' ').toStdString();
    m.onBillTypeChanged(Bill::kTypeIncome);
    clock.advance(2000); // past the throttle of "save again"
    ASSERT_TRUE(type("500a")) << toasts.messages().join(' ').toStdString();
    // Read back (a bill of nobody has the empty user id, never none) ...
    QList<Bill> bills = storedBills();
    ASSERT_EQ(bills.size(), 2);
    EXPECT_EQ(countRows("SELECT count(*) FROM user_bill WHERE userid=''"), 2);
    const qint64 expenseId = bills[0].type == Bill::kTypeSpend ? bills[0].id : bills[1].id;
    const qint64 incomeId = bills[0].type == Bill::kTypeIncome ? bills[0].id : bills[1].id;
    EXPECT_EQ(storedBill(expenseId)->cateid, breakfast.id);
    EXPECT_EQ(storedBill(incomeId)->cateid, incomes->list()->first().id);

    // The next opening reaches the service: its list (Chinese names) replaces the set.
    server.add(served(101, "交通", 0));
    server.add(served(102, "餐饮", 0, -1, true));
    server.add(served(103, "早餐", 0, 102));
    server.add(served(201, "理财", 1));
    server.add(served(202, "其它", 1, -1, true));
    serviceAnswers();
    clock.advance(60'000);
    EventRecorder refreshes { QStringList { kEventBillMainRefreshLocal } };
    const RefreshedCategories lists
        = QCoro::waitFor(ManagePresenter(dbp(), QString(), UserSession::app()).refresh(-1, -1));
    ASSERT_EQ(lists.expense.size(), 2);

    EXPECT_EQ(builtInRows(), 0);
    const Bill expense = *BillDao(dbp()).findById(expenseId, true);
    const Bill income = *BillDao(dbp()).findById(incomeId, true);
    EXPECT_EQ(expense.cateid, 103);
    ASSERT_TRUE(expense.category);
    EXPECT_EQ(expense.category->name, "早餐");
    EXPECT_EQ(income.cateid, 202);
    ASSERT_TRUE(income.category);
    EXPECT_EQ(income.category->name, "其它");
    for (const Bill &b : { expense, income }) {
        EXPECT_EQ(b.status, Bill::kStatusChanged);
        EXPECT_EQ(b.updatetime, clock.wallMs() / 1000);
    }
    EXPECT_EQ(
        refreshes.names(), (QStringList { "bill.main_refresh_local", "bill.main_refresh_local" }));
}

// The set is made only when nothing is stored and nothing came: a service that answers gives
// its own list, and a refused service leaves a stored list alone.
TEST_F(OfflineCategoriesTest, NoBuiltInSetWhereTheServerOrTheTableHasCategories)
{
    open({}, guestEnv());
    server.add(served(102, "餐饮", 0));
    serviceAnswers();
    const auto answered = openTab(0);
    ASSERT_TRUE(answered->list());
    ASSERT_EQ(answered->list()->size(), 1);
    EXPECT_EQ(answered->list()->first().id, 102);
    EXPECT_EQ(builtInRows(), 0);

    // Refused, with the guest's list stored: the stored list stays, the set is not made.
    Category stored = served(300, "Travel", 1);
    stored.userid = BasePresenter::kGuestUserId;
    CategoryDao(dbp()).insertOrReplace(stored);
    ServerHostConfig::updateSelectHost(QStringLiteral("http://127.0.0.1:%1/").arg(closedPort()));
    const auto refused = openTab(1);
    ASSERT_TRUE(refused->list());
    ASSERT_EQ(refused->list()->size(), 1);
    EXPECT_EQ(refused->list()->first().id, 300);
    EXPECT_EQ(builtInRows(), 0);
}

// A built-in category chosen before the server's list replaced the set (the editor stayed
// open) is saved as the category that took it over, never as one that is gone.
TEST_F(OfflineCategoriesTest, AChoiceReplacedWhileTheEditorIsOpenSavesItsSuccessor)
{
    open({}, guestEnv());
    const auto expenses = openTab(0);
    ASSERT_TRUE(expenses->selected());
    ASSERT_TRUE(BuiltInCategories::isBuiltIn(expenses->selected()->id));
    Category food = served(102, "Food", 0);
    food.userid = BasePresenter::kGuestUserId;
    BasePresenter(dbp(), QString()).saveList({ food }, 0, true);
    ASSERT_EQ(builtInRows(), 0);

    ASSERT_TRUE(type("9s")) << toasts.messages().join(' ').toStdString();
    ASSERT_EQ(storedBills().size(), 1);
    EXPECT_EQ(storedBills()[0].cateid, 102);
}
