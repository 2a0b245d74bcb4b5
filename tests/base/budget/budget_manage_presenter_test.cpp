// The budget editor's state machine against a real database and the fake service.
#include "base/book/user_session.h"
#include "base/budget/budget_figures.h"
#include "base/budget/budget_manage_presenter.h"
#include "base/database/bill_dao.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/user_budget_dao.h"
#include "base/database/user_log_dao.h"
#include "base/home/home_budget_refresh_provider.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Phase = BudgetManagePresenter::Phase;

const QString kEditorUser = QStringLiteral("u1");
constexpr qint64 kEditorBook = 7;

// A category without a parent gets level 1, one with a parent level 2: Lunch, made with parent 1,
// becomes a second-level category under Food. The book and user match the fixture's, so the editor
// of book 7 finds these rows when it reads names back.
Category editorCategory(qint64 id, const QString &name, qint64 parent = -1)
{
    Category c(name, 0);
    c.id = id;
    c.parentId = parent;
    c.level = parent == -1 ? 1 : 2;
    c.bookId = kEditorBook;
    c.userid = kEditorUser;
    return c;
}

// The server's side of "submitv2": stores what it was sent under fresh ids.
FakeService::Reply acceptChangelist(const FakeService::Request &request)
{
    // The budgets travel as JSON text inside a single form field, so the field has to be parsed
    // before it can be changed.
    Json list = Json::parse(request.field("changelist").toStdString());
    // Numbering restarts at 100 with each call and ignores ids that were sent, so an id follows
    // from the position in the list: the first budget gets 100, the second 101. Tests that look
    // for id 100 count on the whole-book budget being sent first.
    qint64 id = 100;
    for (Json &budget : list) {
        budget["budgetid"] = id++;
        budget["createtime"] = 1700000000;
    }
    Json data = Json::object();
    data["list"] = list;
    return FakeService::Reply::ok(data);
}

// The list is created as an array before the loop, so an empty input still gives {"list": []} and
// not a missing or null list. Tests use that as the server's way of saying there are no budgets.
Json editorBudgetList(const QList<UserBudget> &budgets)
{
    Json data = Json::object();
    data["list"] = Json::array();
    for (const UserBudget &b : budgets)
        data["list"].push_back(b.toJson());
    return data;
}

// A signed-in user of book 7 on 15 March 2024 with the categories Food (and its Lunch) and Rent.
class BudgetManagePresenterTest : public ::testing::Test
{
protected:
    // The default server knows no budgets and accepts whatever is submitted. A test that needs a
    // slow, failing or different answer registers another handler for the same path, which takes
    // the place of the one set here.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        api.signIn(kEditorUser, QStringLiteral("token-1"));
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("editor.db")), kEditorUser);
        CategoryDao(db.get()).saveAll(QList<Category> { food, lunch, rent });
        api.service.onData(QStringLiteral("budget/list"), editorBudgetList({}));
        api.service.on(QStringLiteral("budget/submitv2"), acceptChangelist);
    }
    // Runs after the test body, when a page held in a local variable is already gone but the
    // database and the fake service still exist. Waiting here keeps an answer from arriving while
    // those members are being destroyed.
    void TearDown() override { FakeApi::waitForRequestsToEnd(); }

    // The context is captured by value, so this editor sees book 7 whenever it asks. A test about
    // switching books has to build its presenter itself. The page gets a plain pointer to the
    // database and must not outlive the fixture.
    std::unique_ptr<BudgetManagePresenter> editor(std::optional<DateFilter> period)
    {
        HomeLoadContext context;
        context.userId = kEditorUser;
        context.book = Book(kEditorBook, kEditorUser, QStringLiteral("Home"));
        return std::make_unique<BudgetManagePresenter>(
            period, UserSession::app(), db.get(), [context] { return context; },
            [] { return false; });
    }
    // Opens the editor and waits until its first load, the server's included, is shown.
    std::unique_ptr<BudgetManagePresenter> opened(const DateFilter &period)
    {
        // EXPECT is used in this helper because the ASSERT macros return without a value and so
        // only compile in functions returning void. After a failed load the page is still handed
        // back, and the test goes on with a recorded failure.
        auto page = editor(period);
        page->refresh();
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        EXPECT_TRUE(page->status.get().loaded());
        return page;
    }
    // Runs the event loop until the saving state is left, and gives false if that takes longer
    // than QTest's default timeout. True only means the save has ended, refused or accepted, so
    // callers check the phase afterwards.
    static bool saveEnded(const BudgetManagePresenter &page)
    {
        return QTest::qWaitFor([&] { return !page.status.get().saving(); });
    }
    // Gives the amounts in the order the set holds them, the whole-book budget in front when there
    // is one. Comparing this list checks amounts, count and order in one step.
    static QList<double> limits(const BudgetManagePresenter &page)
    {
        QList<double> out;
        for (const UserBudget &b : page.set().budgets())
            out << b.limit;
        return out;
    }

    // The clock counts milliseconds, hence the factor 1000. As the first member it is built before
    // the service and the database and destroyed after them, so they live entirely under the fixed
    // date.
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    FakeApi api;
    // Declared before the database because members are destroyed in reverse order: the database is
    // closed first, and only then is the directory with its file removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    Category food = editorCategory(1, QStringLiteral("Food"));
    Category lunch = editorCategory(2, QStringLiteral("Lunch"), 1);
    Category rent = editorCategory(3, QStringLiteral("Rent"));
};

// Takes a budget set through its whole path, from typed amounts over the changelist and the
// server's answer to the stored rows and a display with names. Both periods share one database, so
// the empty set at the start of the year's round also shows that the month's budgets stay with the
// month.
TEST_F(BudgetManagePresenterTest, SavesTheTotalAndCategoryBudgetsOfAMonthOrAYear)
{
    struct PeriodCase
    {
        DateFilter period;
        int type;
        QString typeinfo;
        QString flts;
    };
    // The period decides three encodings: March 2024 is type 1 with "2024,3" and a month filter,
    // the year 2024 is type 2 with "2024" and a year filter. The type info goes into each budget,
    // the filter into the request as a whole.
    const PeriodCase cases[] = {
        { DateFilter::create(2024, 3), 1, "2024,3", R"({"month":"2024,3"})" },
        { DateFilter::newYearFilter(2024), 2, "2024", R"({"year":"2024"})" },
    };
    for (const PeriodCase &c : cases) {
        SCOPED_TRACE(c.typeinfo.toStdString());
        auto page = opened(c.period);
        EXPECT_TRUE(page->status.get().askServer) << "later refreshes ask the server";
        EXPECT_TRUE(page->set().budgets().isEmpty());

        EXPECT_EQ(page->enterTotal("3000").outcome, BudgetInput::Changed);
        // Lunch is entered before its parent Food on purpose. The later check for 3000, 500, 200
        // then proves that the set is sorted, as entry order would give 3000, 200, 500. The
        // amounts stay well below the total, so no tip interrupts.
        EXPECT_EQ(
            page->enterCategoryLimit(std::nullopt, lunch, "200").outcome, BudgetInput::Changed);
        EXPECT_EQ(
            page->enterCategoryLimit(std::nullopt, food, "500").outcome, BudgetInput::Changed);
        EXPECT_EQ(page->status.get().phase, Phase::Changed);
        EXPECT_FALSE(page->canRefresh()) << "no refresh over unsaved changes";

        // Only a change of this value matters, not its size, so it is read just before the save
        // and compared for inequality afterwards.
        const qint64 home = homeBudgetRefreshProvider().get();
        page->save();
        // Checked before the event loop runs again: save() enters the saving state itself and
        // returns while the answer is still to come.
        EXPECT_TRUE(page->status.get().saving());
        ASSERT_TRUE(saveEnded(*page));
        EXPECT_EQ(page->status.get().phase, Phase::Loaded);
        EXPECT_NE(homeBudgetRefreshProvider().get(), home) << "the home cards reload";
        EXPECT_EQ(limits(*page), (QList<double> { 3000, 500, 200 })) << "display order";
        // Stops the test before the next line dereferences a category that is not there. The fake
        // server echoes budgets that carry only a category id, so the name has to come from the
        // categories stored in SetUp.
        ASSERT_TRUE(page->set().budgets()[1].category);
        EXPECT_EQ(page->set().budgets()[1].category->name, "Food") << "read back with names";

        // Sent whole-book budget first, each with the nine stored keys.
        const FakeService::Request sent = *api.service.lastRequest("budget/submitv2");
        EXPECT_EQ(sent.field("uid"), kEditorUser);
        EXPECT_EQ(sent.field("bookid"), "7");
        EXPECT_EQ(sent.field("flts"), c.flts);
        const Json changelist = Json::parse(sent.field("changelist").toStdString());
        ASSERT_EQ(changelist.size(), 3u);
        for (const Json &b : changelist) {
            // The keys are collected in iteration order and compared with a list that is not
            // alphabetical, so the check covers the order in which they are written as well as
            // their names.
            std::vector<std::string> keys;
            for (const auto &item : b.items())
                keys.push_back(item.key());
            EXPECT_EQ(keys,
                (std::vector<std::string> { "budgetid", "userid", "bookid", "type", "typeinfo",
                    "flag", "cateid", "money", "createtime" }));
            EXPECT_EQ(b["type"], c.type);
            EXPECT_EQ(b["typeinfo"], c.typeinfo.toStdString());
        }
        // Flag 1 marks the whole-book budget. The two after it are told apart by category id, 1
        // for Food and 2 for Lunch, in the same order as on screen.
        EXPECT_EQ(changelist[0]["flag"], 1);
        EXPECT_EQ(changelist[1]["cateid"], 1);
        EXPECT_EQ(changelist[2]["cateid"], 2);
        EXPECT_EQ(changelist[1]["money"], 500.0);

        // Stored for the period: a new page reads them from the database.
        EXPECT_EQ(UserBudgetDao(db.get())
                      .listByDateFilter(kEditorUser, Book(kEditorBook, kEditorUser), c.period)
                      .size(),
            3);
    }
}

TEST_F(BudgetManagePresenterTest, AmountsFollowTheRulesOfTotalsAndCategories)
{
    auto page = opened(DateFilter::create(2024, 3));
    const S &s = S::current();

    // A new category budget must be above 0; an empty confirm does nothing.
    EXPECT_EQ(
        page->enterCategoryLimit(std::nullopt, rent, "0").outcome, BudgetInput::MustBePositive);
    // The whole toast history is compared, which shows that the refused 0 gave exactly one message
    // and that opening the page gave none.
    EXPECT_EQ(api.toasts.messages(), QStringList { s.budget_error_limit_must_0() });
    EXPECT_EQ(page->enterCategoryLimit(std::nullopt, rent, "").outcome, BudgetInput::Unchanged);
    EXPECT_EQ(page->enterTotal("  ").outcome, BudgetInput::Unchanged);
    EXPECT_EQ(page->status.get().phase, Phase::Loaded);

    // The category sum passing the total asks once; the tip's button adds the budget and
    // raises the total to the sum.
    ASSERT_EQ(page->enterTotal("200").outcome, BudgetInput::Changed);
    // The new sum of 300 would pass the total of 200, so the result asks for confirmation and
    // carries the amount in its value. The set stays as it was until finalAddCategory is called
    // with that value.
    const BudgetInputResult tip = page->enterCategoryLimit(std::nullopt, rent, "300");
    ASSERT_EQ(tip.outcome, BudgetInput::AskOverTip);
    EXPECT_EQ(limits(*page), QList<double> { 200 }) << "nothing added before the tip";
    page->finalAddCategory(rent, tip.value);
    EXPECT_EQ(limits(*page), (QList<double> { 300, 300 }));
    EXPECT_EQ(page->enterCategoryLimit(std::nullopt, food, "80").outcome, BudgetInput::Changed)
        << "the tip comes once per page";
    // Rent 300 and Food 80 make 380, and the total follows from 300 to 380 without a second
    // question.
    EXPECT_EQ(limits(*page), (QList<double> { 380, 300, 80 }));

    // The total cannot go below the category sum.
    EXPECT_EQ(page->enterTotal("50").outcome, BudgetInput::TotalBelowCategories);
    EXPECT_EQ(api.toasts.messages().last(), s.budget_error_full_must_over_category());
    EXPECT_EQ(limits(*page), (QList<double> { 380, 300, 80 }));

    // An existing budget: empty keeps it, a typed 0 removes it.
    const UserBudget rentBudget = page->set().budgets()[1];
    // Passing the budget itself, where earlier calls passed nullopt, makes this an edit of that
    // budget. The meaning of the text changes with it: 0 was refused for a new budget but removes
    // an existing one.
    EXPECT_EQ(page->enterCategoryLimit(rentBudget, rent, "").outcome, BudgetInput::Unchanged);
    EXPECT_EQ(limits(*page), (QList<double> { 380, 300, 80 }));
    EXPECT_EQ(page->enterCategoryLimit(rentBudget, rent, "0").outcome, BudgetInput::Removed);
    // Removing Rent leaves a category sum of 80, yet the total stays at 380: it is raised to cover
    // the categories but not lowered again when one goes.
    EXPECT_EQ(limits(*page), (QList<double> { 380, 80 }));
}

// What is no plain amount, a negative amount or one beyond the largest amount is refused with
// a toast and changes no budget: never read as some other number (nor a negative one as 0,
// which would remove a category budget).
TEST_F(BudgetManagePresenterTest, OnlyTypedAmountsBecomeBudgets)
{
    auto page = opened(DateFilter::create(2024, 3));
    const S &s = S::current();
    ASSERT_EQ(page->enterTotal("500").outcome, BudgetInput::Changed);
    ASSERT_EQ(page->enterCategoryLimit(std::nullopt, rent, "300").outcome, BudgetInput::Changed);
    const UserBudget rentBudget = page->set().budgets()[1];
    // Holds 500 for the total and 300 for Rent. Every refused text below has to leave exactly this
    // list behind, so one case cannot influence the next.
    const QList<double> before = limits(*page);

    // Two toasts are listed per text because the fields differ for a negative amount: "-5" is
    // invalid input for the total, while a category answers that the limit must be above 0. In the
    // other rows both fields give the same message.
    const struct
    {
        const char *text;
        QString totalToast;
        QString categoryToast;
    } cases[] = {
        { "1e308", s.money_input_invalid(), s.money_input_invalid() },
        { "9e99", s.money_input_invalid(), s.money_input_invalid() },
        { "1e3", s.money_input_invalid(), s.money_input_invalid() },
        { "inf", s.money_input_invalid(), s.money_input_invalid() },
        { "nan", s.money_input_invalid(), s.money_input_invalid() },
        { "0x1p3", s.money_input_invalid(), s.money_input_invalid() },
        { "+500", s.money_input_invalid(), s.money_input_invalid() },
        { "5.5.5", s.money_input_invalid(), s.money_input_invalid() },
        { "500.555", s.money_input_invalid(), s.money_input_invalid() },
        { "-5", s.money_input_invalid(), s.budget_error_limit_must_0() },
        { "100000000", s.bill_money_too_large(), s.bill_money_too_large() },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // Cleared for each text so that the comparison below sees just the three messages of this
        // round: the total, the edit of the Rent budget and a new Food budget, in the order of the
        // calls.
        api.toasts.clear();
        EXPECT_EQ(page->enterTotal(c.text).outcome, BudgetInput::Refused);
        EXPECT_EQ(page->enterCategoryLimit(rentBudget, rent, c.text).outcome, BudgetInput::Refused);
        EXPECT_EQ(
            page->enterCategoryLimit(std::nullopt, food, c.text).outcome, BudgetInput::Refused);
        EXPECT_EQ(api.toasts.messages(),
            (QStringList { c.totalToast, c.categoryToast, c.categoryToast }));
        EXPECT_EQ(limits(*page), before);
    }
    // The largest amount accepted here, one cent below the refused 100000000. Its two decimals are
    // fine, while the three of 500.555 were not.
    EXPECT_EQ(page->enterTotal("99999999.99").outcome, BudgetInput::Changed);
    EXPECT_EQ(limits(*page).front(), 99999999.99);
}

TEST_F(BudgetManagePresenterTest, ARefusedSaveKeepsTheEditsForAnotherTry)
{
    auto page = opened(DateFilter::create(2024, 3));
    page->enterTotal("900");
    // Takes the place of the accepting handler from SetUp, so the save reaches the server and is
    // answered with an error. The edit to 900 then exists only in the page.
    api.service.on(QStringLiteral("budget/submitv2"),
        [](const FakeService::Request &) { return FakeService::Reply::error(500, "busy"); });
    page->save();
    ASSERT_TRUE(saveEnded(*page));
    EXPECT_EQ(page->status.get().phase, Phase::Changed) << "the Save bar stays";
    EXPECT_EQ(limits(*page), QList<double> { 900 });

    // With the accepting handler back, the same page saves again without anything being typed
    // anew. That works only because the failed try left both the amount and the changed phase in
    // place.
    api.service.on(QStringLiteral("budget/submitv2"), acceptChangelist);
    page->save();
    ASSERT_TRUE(saveEnded(*page));
    EXPECT_EQ(page->status.get().phase, Phase::Loaded);
    EXPECT_EQ(limits(*page), QList<double> { 900 });
}

TEST_F(BudgetManagePresenterTest, LoadAnswersNeitherDropEditsNorOverwriteASave)
{
    const DateFilter month = DateFilter::create(2024, 3);
    UserBudget stored = UserBudget::newFullBudget(month, kEditorBook, kEditorUser, 1000);
    stored.budgetId = 1;
    // Written straight to the database before a page exists, so that the first load finds a local
    // set to show while the server is still being asked.
    UserBudgetDao(db.get()).saveBudgetList(kEditorUser, kEditorBook, month, { stored });
    UserBudget server = stored;
    // An amount that appears nowhere else in this test: if 9999 ever shows up in the page, a late
    // load has replaced the edits or the save's answer.
    server.limit = 9999;
    api.service.on(QStringLiteral("budget/list"), [&](const FakeService::Request &) {
        return FakeService::Reply::ok(editorBudgetList({ server })).after(400);
    });

    // The stored set at once; the server's answer is still on its way while the user edits.
    auto page = editor(month);
    // The page comes from editor() and not opened(), which would wait for the server. The limits
    // are read right after refresh(), before the delayed answer can arrive, so the 1000 can only
    // come from the database.
    page->refresh();
    EXPECT_EQ(limits(*page), QList<double> { 1000 });
    page->enterTotal("1500");
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    EXPECT_EQ(page->status.get().phase, Phase::Changed);
    EXPECT_EQ(limits(*page), QList<double> { 1500 }) << "the edit survives the late load";

    // A load started before a save never overwrites the save's answer.
    page->changePeriod(month); // asks the server again (not due: the stamp was stored)
    page->refresh(); // askServer: a slow server load
    page->enterTotal("1800");
    page->save();
    // The load's answer takes 400 ms while the save is answered without delay, so the save ends
    // first and the older load comes in behind it. The wait after the next check lets that load
    // finish before the limits are compared once more.
    ASSERT_TRUE(saveEnded(*page));
    EXPECT_EQ(limits(*page), QList<double> { 1800 });
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    EXPECT_EQ(limits(*page), QList<double> { 1800 }) << "the older load's answer is dropped";
    // Dropping the answer still has to end the refresh, otherwise the page would go on showing
    // that it is loading.
    EXPECT_FALSE(page->status.get().refreshing);
}

// What is typed while a save is on its way stays on screen and unsaved on top of the answer,
// whose ids the next save sends, so nothing is lost and nothing is created twice.
TEST_F(BudgetManagePresenterTest, EditsTypedDuringASaveStayUnsavedOverItsAnswer)
{
    auto page = opened(DateFilter::create(2024, 3));
    page->enterTotal("100");
    // The delay of 300 ms opens the window in which the test types. The handler still builds its
    // answer from what was sent, a single total of 100, and knows nothing of the later edits.
    api.service.on(QStringLiteral("budget/submitv2"),
        [](const FakeService::Request &request) { return acceptChangelist(request).after(300); });
    page->save();
    EXPECT_EQ(page->enterTotal("250").outcome, BudgetInput::Changed);
    page->finalAddCategory(rent, 40);
    EXPECT_EQ(limits(*page), (QList<double> { 250, 40 }));
    // Typing does not take the page out of the saving state. If it did, the wait below would
    // return at once and the checks would run before the answer.
    EXPECT_TRUE(page->status.get().saving());

    ASSERT_TRUE(saveEnded(*page));
    EXPECT_EQ(page->status.get().phase, Phase::Changed) << "the Save bar stays for the new edits";
    EXPECT_EQ(limits(*page), (QList<double> { 250, 40 }));
    // Shows the merge: the amount 250 comes from the edit, the id 100 from the answer to the save
    // that sent 100.
    EXPECT_EQ(page->set().budgets()[0].budgetId, 100) << "the saved total, with the server's id";
    ASSERT_TRUE(page->set().budgets()[1].category);
    EXPECT_EQ(page->set().budgets()[1].category->name, "Rent");
    EXPECT_EQ(UserBudgetDao(db.get())
                  .listByDateFilter(
                      kEditorUser, Book(kEditorBook, kEditorUser), DateFilter::create(2024, 3))
                  .size(),
        1)
        << "only what was sent is stored";

    page->save();
    ASSERT_TRUE(saveEnded(*page));
    EXPECT_EQ(page->status.get().phase, Phase::Loaded);
    const Json sent = Json::parse(
        api.service.lastRequest("budget/submitv2")->field("changelist").toStdString());
    // The ids are checked in the request and not in the page, because the fake server would hand
    // out 100 for the first budget either way. Only the changelist shows that the page sent the
    // known id back.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]["budgetid"], 100) << "the total is changed, not made again";
    EXPECT_EQ(sent[0]["money"], 250.0);

    // With nothing typed meanwhile the page leaves its changed state as before.
    page->enterTotal("300");
    page->save();
    ASSERT_TRUE(saveEnded(*page));
    EXPECT_EQ(page->status.get().phase, Phase::Loaded);
}

TEST_F(BudgetManagePresenterTest, ASaveAnsweredWithNoBudgetsShowsTheEmptySet)
{
    auto page = opened(DateFilter::create(2024, 3));
    page->enterTotal("100");
    // A category budget equal to the total is allowed: the sum of 100 does not pass 100, so it is
    // added without a tip and the set holds two budgets.
    page->enterCategoryLimit(std::nullopt, food, "100");
    page->save();
    ASSERT_TRUE(saveEnded(*page));
    ASSERT_EQ(page->set().budgets().size(), 2u);

    // Every budget removed: the server answers with none.
    api.service.onData(QStringLiteral("budget/submitv2"), editorBudgetList({}));
    // Only the Food budget is taken out here, so the page still holds the total when it saves. The
    // set becomes empty because the server's answer replaces what the page had.
    page->deleteBudget(page->set().budgets()[1]);
    EXPECT_EQ(page->status.get().phase, Phase::Changed);
    const qint64 home = homeBudgetRefreshProvider().get();
    page->save();
    ASSERT_TRUE(saveEnded(*page));
    EXPECT_TRUE(page->set().budgets().isEmpty());
    EXPECT_EQ(page->status.get().phase, Phase::Loaded);
    EXPECT_NE(homeBudgetRefreshProvider().get(), home);
    const auto logs = UserLogDao(db.get()).listAll();
    // Exactly one entry in the whole log means that the first, ordinary save wrote none and that
    // the emptied set is what gets recorded.
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(logs.front().tag, "ClearBudget");
}

// A total typed for a period whose bills already spent something counts them at once: its
// ring shows the limit less what was spent (with a category budget too), not the whole limit.
TEST_F(BudgetManagePresenterTest, ANewTotalCountsWhatThePeriodSpentAlready)
{
    // Builds a synced spending at noon on a day of March 2024, inside the edited period. The three
    // times are the same, so it makes no difference here which of them a query uses.
    const auto spend = [](qint64 id, double money, qint64 category, int day) {
        Bill b;
        b.id = id;
        b.userid = kEditorUser;
        b.bookId = kEditorBook;
        b.type = Bill::kTypeSpend;
        b.money = money;
        b.cateid = category;
        b.status = Bill::kStatusSynced;
        b.time = localSeconds(2024, 3, day, 12);
        b.createtime = b.time;
        b.updatetime = b.time;
        return b;
    };
    // Stored before the page opens so that its first load can count them: 18 for Food and 12 for
    // Rent, 30 for the whole book.
    BillDao(db.get()).saveAll(QList<Bill> { spend(1, 18, 1, 2), spend(2, 12, 3, 14) });
    auto page = opened(DateFilter::create(2024, 3));
    ASSERT_FALSE(page->set().getFullBudget());

    ASSERT_EQ(page->enterTotal("500").outcome, BudgetInput::Changed);
    // The used amount is the 30 already spent, so 500 leaves 470. After the change to 600 it is
    // 570.
    std::optional<BudgetProgress> ring = wholeBookProgress(page->set());
    ASSERT_TRUE(ring);
    EXPECT_DOUBLE_EQ(ring->used, 30);
    EXPECT_DOUBLE_EQ(ring->left, 470);

    // A new total over an existing one keeps what was counted.
    ASSERT_EQ(page->enterTotal("600").outcome, BudgetInput::Changed);
    EXPECT_DOUBLE_EQ(wholeBookProgress(page->set())->left, 570);
    ASSERT_EQ(page->enterCategoryLimit(std::nullopt, food, "100").outcome, BudgetInput::Changed);
    // Food's 18 is already part of the 30. Counting it again for the new category budget would
    // leave 552 instead of 570.
    EXPECT_DOUBLE_EQ(wholeBookProgress(page->set())->left, 570);
}

// The editor works in the book it was opened in: after the user switches to another book, the
// save and the reading after it go to that book, and the other book's budgets stay untouched.
TEST_F(BudgetManagePresenterTest, ASaveGoesToTheBookTheEditorWasOpenedIn)
{
    const DateFilter month = DateFilter::create(2024, 3);
    constexpr qint64 kTripBook = 8;
    UserBudget tripTotal = UserBudget::newFullBudget(month, kTripBook, kEditorUser, 50);
    tripTotal.budgetId = 1;
    UserBudgetDao(db.get()).saveBudgetList(kEditorUser, kTripBook, month, { tripTotal });
    // Shared with the callback below, which copies the book when it is called. Assigning a new
    // book through this pointer is what switching books looks like to the presenter.
    auto current = std::make_shared<Book>(kEditorBook, kEditorUser, QStringLiteral("Home"));
    BudgetManagePresenter page(
        month, UserSession::app(), db.get(),
        [current] {
            return HomeLoadContext { kEditorUser, *current };
        },
        [] { return false; });
    page.refresh();
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    page.enterTotal("900");

    *current = Book(kTripBook, kEditorUser, QStringLiteral("Trip"));
    EXPECT_EQ(page.context().book.bookId, kEditorBook);
    page.save();
    ASSERT_TRUE(saveEnded(page));
    EXPECT_EQ(api.service.lastRequest(QStringLiteral("budget/submitv2"))->field("bookid"),
        QString::number(kEditorBook));
    EXPECT_EQ(limits(page), QList<double> { 900 });
    // Reads the rows of one book past the page, so the check does not depend on which book the
    // page believes it is in.
    const auto storedLimits = [&](qint64 bookId) {
        QList<double> out;
        for (const UserBudget &b : UserBudgetDao(db.get()).listByDateFilter(
                 kEditorUser, Book(bookId, kEditorUser, QString()), month))
            out << b.limit;
        return out;
    };
    EXPECT_EQ(storedLimits(kEditorBook), QList<double> { 900 });
    EXPECT_EQ(storedLimits(kTripBook), QList<double> { 50 });
    page.changePeriod(month);
    EXPECT_EQ(limits(page), QList<double> { 900 }) << "the page reads its own book again";
}

TEST_F(BudgetManagePresenterTest, EditsAMonthOrYearAndOtherwiseTheCurrentMonth)
{
    EXPECT_EQ(BudgetManagePresenter::editedPeriod(DateFilter::newYearFilter(2023)),
        DateFilter::newYearFilter(2023));
    EXPECT_EQ(BudgetManagePresenter::editedPeriod(std::nullopt), DateFilter::create(2024, 3));
    DateFilter range;
    // A range open at its end, starting in January. The result is still March, so the edited month
    // comes from the clock and not from the start of the range.
    range.setTimeRangeFilter(QDateTime(QDate(2024, 1, 1), QTime(0, 0)), std::nullopt);
    EXPECT_EQ(BudgetManagePresenter::editedPeriod(range), DateFilter::create(2024, 3));
    EXPECT_EQ(BudgetManagePresenter::editedPeriod(DateFilter()), DateFilter::create(2024, 3));
    EXPECT_TRUE(BudgetManagePresenter::helpUrl().startsWith(GotoHandler::kDocsHost + "/"));
}

} // namespace
