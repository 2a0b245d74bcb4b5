// The budget editor page over a database of its own and the fake service, and its screenshots
// in both themes and languages (budget_editor_* with NELVOX_SCREENSHOTS_DIR set).
#include "base/book/book_manager.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/user_budget_dao.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "gui/budget/budget_manage_page.h"
#include "gui/budget/budget_views.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/page_guide.h"
#include "gui/kit/process_button.h"
#include "gui/pickers/date_picker_title_widget.h"
#include "gui/theme/app_theme.h"
#include "gui/kit/refresh_button.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/widget_screenshot.h"

#include <QLabel>
#include <QTemporaryDir>

namespace {

constexpr qint64 kPageBook = 7;
const QString kPageUser = QStringLiteral("u1");

Category pageCategory(qint64 id, const QString &name, qint64 parent = -1)
{
    Category c(name, 0);
    c.id = id;
    c.parentId = parent;
    c.level = parent == -1 ? 1 : 2;
    c.bookId = kPageBook;
    c.userid = kPageUser;
    return c;
}

UserBudget pageBudget(qint64 id, int flag, double limit, std::optional<qint64> cateId = {})
{
    UserBudget b(kPageBook, flag, limit, 1, QStringLiteral("2024,3"), kPageUser);
    b.budgetId = id;
    b.cateid = cateId;
    b.createtimeInSec = 1700000000;
    return b;
}

class BudgetManagePageTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        api.signIn(kPageUser, QStringLiteral("token-1"));
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("page.db")), kPageUser);
        BookManager::bookManager().switchBook(Book(kPageBook, kPageUser, QStringLiteral("Family")), false);
        CategoryDao(db.get()).saveAll(QList<Category> { pageCategory(1, QStringLiteral("Food")),
            pageCategory(2, QStringLiteral("Lunch"), 1), pageCategory(3, QStringLiteral("Rent")) });
        const QList<UserBudget> budgets { pageBudget(1, UserBudget::kFlagFull, 3000),
            pageBudget(2, UserBudget::kFlagCategory, 800, 1),
            pageBudget(3, UserBudget::kFlagCategory, 300, 2),
            pageBudget(4, UserBudget::kFlagCategory, 1500, 3) };
        UserBudgetDao(db.get()).saveBudgetList(kPageBook, DateFilter::create(2024, 3), budgets);
        Json data = Json::object();
        data["list"] = Json::array();
        for (const UserBudget &b : budgets)
            data["list"].push_back(b.toJson());
        api.service.onData(QStringLiteral("budget/list"), data);
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        FakeApi::waitForRequestsToEnd();
        BookManager::bookManager().switch2Default();
        api.signOut();
    }

    BudgetManagePage *openEditor()
    {
        auto *page = new BudgetManagePage(DateFilter::create(2024, 3), db.get());
        nav->push(page);
        EXPECT_TRUE(spinUntil([&] { return !page->showsLoading(); }));
        FakeApi::waitForRequestsToEnd();
        QCoreApplication::processEvents();
        return page;
    }

    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    FakeMoneySettings money;
    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(BudgetManagePageTest, ShowsTheTotalAndTheCategoryRowsAndTheSaveBarOnlyWhileChanged)
{
    BudgetManagePage *page = openEditor();
    const S &s = S::current();
    ASSERT_TRUE(page->fullBudget());
    EXPECT_EQ(page->fullBudget()->summaryText(), s.budget_total_prefix() + ":3000.00");
    ASSERT_EQ(page->categoryRows().size(), 3);
    auto *lunch = static_cast<BudgetCategoryWidget *>(page->categoryRows()[1]);
    EXPECT_EQ(lunch->nameText(), "Lunch") << "a sub-category under its parent";
    EXPECT_TRUE(lunch->isSub());
    EXPECT_EQ(lunch->detailText(), s.budget_total_prefix() + ":300.00");
    EXPECT_FALSE(page->saveBar()->isVisible());
    EXPECT_TRUE(page->refreshButton()->isVisible());

    // Deleting a row is an unsaved change: Save shows, refresh goes.
    auto *rent = static_cast<BudgetCategoryWidget *>(page->categoryRows()[2]);
    rent->remove();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->categoryRows().size(), 2);
    EXPECT_TRUE(page->saveBar()->isVisible());
    EXPECT_FALSE(page->refreshButton()->isVisible());

    // Another period asks first; declining keeps the edits and the period.
    QWidget *before = nav->top();
    page->requestPeriod(DateFilter::create(2024, 4));
    ASSERT_TRUE(spinUntil([&] { return nav->top() != before; }));
    nav->pop();
    spinFor(50);
    EXPECT_EQ(page->presenter()->status.get().filter, DateFilter::create(2024, 3));
    EXPECT_EQ(page->categoryRows().size(), 2);

    api.service.on(QStringLiteral("budget/submitv2"), [](const FakeService::Request &request) {
        Json data = Json::object();
        data["list"] = Json::parse(request.field("changelist").toStdString());
        return FakeService::Reply::ok(data);
    });
    page->saveButton()->click();
    ASSERT_TRUE(spinUntil([&] { return !page->saveBar()->isVisible(); }));
    EXPECT_EQ(page->categoryRows().size(), 2);
}

// Switching to Chinese re-texts the month and year switch; a rebuild (here the theme's) lays the
// rules guide out with every wrapped line at the first turn of the event loop.
TEST_F(BudgetManagePageTest, TheSwitchFollowsTheLanguageAndTheGuideKeepsItsLines)
{
    ApplicationFontScope fonts;
    nav->resize(420, 760);
    BudgetManagePage *page = openEditor();
    const QLocale language = languageProvider().get();
    languageProvider().set(QLocale(QLocale::Chinese, QLocale::China));
    EXPECT_EQ(page->periodSwitch()->segmentButton(0)->text(), QStringLiteral("月"));
    EXPECT_EQ(page->periodSwitch()->segmentButton(1)->text(), QStringLiteral("年"));

    AppTheme::instance().apply(AppTheme::build(true));
    QCoreApplication::processEvents();
    const QList<GuideItemDotWidget *> tips = page->findChildren<GuideItemDotWidget *>();
    int shown = 0;
    for (GuideItemDotWidget *tip : tips) {
        if (!tip->isVisibleTo(page))
            continue; // the rows of before the rebuild, waiting for deletion
        ++shown;
        auto *label = tip->findChild<QLabel *>();
        SCOPED_TRACE(tip->text().toStdString());
        EXPECT_GE(label->height(), label->heightForWidth(label->width()));
    }
    EXPECT_EQ(shown, 4);
    languageProvider().set(language);
    AppTheme::instance().apply(AppTheme::build(false));
    EXPECT_EQ(page->periodSwitch()->segmentButton(0)->text(), QStringLiteral("Monthly"));
}

TEST_F(BudgetManagePageTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    nav->resize(420, 760);
    BudgetManagePage *page = openEditor();
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QCoreApplication::processEvents();
        const QImage image = renderWidget(nav);
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/budget_editor_%1.png").arg(look.suffix())));
    });
    EXPECT_FALSE(page->showsLoading());
}

} // namespace
