// More views that live through a theme switch and look as the same views made in the new theme:
// bill sheets, pickers and the other feature views (the statistics pages have their own table).
// Drawn after the switch, on top and covered by another page, beside a fresh one, both ways. With
// NELVOX_SCREENSHOTS_DIR set, the switched pages are also written as
// <view>_switched_<theme>_<language>.png.

#include "base/book/user_session.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/records/filter/date_filter.h"
#include "base/records/installment.h"
#include "base/records/repeat_task.h"
#include "gui/bill/list/bill_preview_sheet.h"
#include "gui/cycle/bill_money_input_dialog.h"
#include "gui/cycle/installment_item_widget.h"
#include "gui/cycle/repeat_task_item_widget.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_filter_drawer.h"
#include "gui/pickers/year_month_picker.h"
#include "gui/tags/edit_tag_dialog.h"

#include "support/balance_fixture.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/texts_language_scope.h"
#include "support/theme_switch_look.h"
#include "support/widget_screenshot.h"

#include <QTemporaryDir>

#include <memory>

namespace {

// Makes bill, picker, tag, installment and repeat task views with fixed data and hands them to the
// shared theme switch helpers. SetUp gives each test a new database file and a signed-in user;
// rows() then pairs a factory for each view with a condition that tells when it is ready. A
// factory makes a new widget at each call, so a switched view and its fresh twin start from equal
// data. The language scope and the fake clock are members, in force before SetUp and until the
// fixture is destroyed, which keeps texts and dates the same between the two. TearDown puts back
// the theme that the test changed.
class ThemeSwitchMoreTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        nav->resize(720, 900);
        // The file lies in this fixture's own temporary directory, and GoogleTest makes a new
        // fixture per test, so neither test sees what the other stored.
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("switch.db")), QString());
        api.signIn(balance::kUser, QStringLiteral("token-1"));
    }
    void TearDown() override
    {
        // The theme belongs to a singleton that outlives the fixture. Without this line, a test
        // that ends in the other theme would pass it on to the next one in the same process.
        AppTheme::instance().apply(AppTheme::build(false));
        KitWindowTest::TearDown();
        // Comes after the base teardown, so it also covers requests still running at that point;
        // one that does not end fails this test instead of disturbing a later one.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
    }

    // An expense with a category, an owner, an account, a remark and a tag: every row of the
    // detail card.
    static Bill detailedBill()
    {
        Bill bill = balance::bill(1, 0, 128);
        Category food(QStringLiteral("Food"), 0);
        food.id = 7;
        bill.category = food;
        bill.userName = QStringLiteral("Ann");
        bill.descinfo = QStringLiteral("Card");
        bill.remark = QStringLiteral("Shoes, two pairs");
        Tag tag;
        tag.id = QStringLiteral("t1");
        tag.name = QStringLiteral("Trip");
        bill.tagList = QList<Tag> { tag };
        return bill;
    }

    // A monthly expense of 30 with a fee, from May 2024.
    static RepeatTask monthlyTask()
    {
        // Static, as detailedBill() is, so the row's factory can call it without capturing the
        // fixture.
        RepeatTask task;
        task.taskId = 1;
        task.userId = balance::kUser;
        task.createInSec = localSeconds(2024, 5, 1, 9);
        task.count = 3;
        task.status = 1;
        RepeatTaskData data;
        data.start = QStringLiteral("2024-05-01");
        data.repeat = RepeatConfig { QStringLiteral("month"), { QStringLiteral("1") } };
        data.money = 30;
        data.fee = -2;
        data.remark = QStringLiteral("Gym");
        data.time = QStringLiteral("9:5");
        Category sport(QStringLiteral("Sport"), 0);
        sport.id = 40;
        data.category = sport;
        task.data = data;
        return task;
    }

    // Some factories capture this to reach db, so the returned rows must not be used after the
    // fixture is gone.
    QList<ThemeSwitchRow> rows()
    {
        // For views that are ready as soon as they are made: there is no load to wait for.
        const auto always = [](QWidget *) { return true; };
        return {
            { "bill_preview",
                [this] {
                    return new BillPreviewSheet(
                        detailedBill(), false, true, UserSession::app(), db.get());
                },
                always },
            { "year_month_picker",
                [] {
                    return buildChooseYearMonthPicker(
                        DateFilter::create(2024, 3), [](const DateFilter &) {}, UserSession::app(),
                        -1, true);
                },
                always },
            { "year_month_picker_all",
                [] {
                    // A default DateFilter, where the row before passes March 2024: the same
                    // picker is compared with no month given.
                    return buildChooseYearMonthPicker(
                        DateFilter(), [](const DateFilter &) {}, UserSession::app(), -1, true);
                },
                always, false },
            { "date_filter_drawer",
                [] {
                    return new DateFilterDrawer(
                        DateFilter::create(2024, 3), [](const DateFilter &) {}, UserSession::app());
                },
                always },
            { "edit_tag",
                [] {
                    Tag tag;
                    tag.id = QStringLiteral("t1");
                    tag.name = QStringLiteral("Trip");
                    return new EditTagDialog(tag, [](const QString &, const QColor &) {});
                },
                always },
            { "money_input_dialog",
                [] {
                    return new BillMoneyInputDialog(0, { 30, 2 }, [](QPair<double, double>) {});
                },
                always },
            { "installment_item",
                [] {
                    // Not counted in the card's debt: the card shows its note with the info icon.
                    Installment plan;
                    plan.dataId = 1;
                    plan.name = QStringLiteral("Laptop");
                    plan.userid = balance::kUser;
                    plan.assetid = 7;
                    plan.createInSec = localSeconds(2024, 1, 31, 10);
                    plan.startInSec = localSeconds(2024, 1, 31, 10);
                    // The amounts agree with the counts: 6000 over 12 periods is 500 each, 3
                    // periods make 1500, and 6000 - 1500 leaves the 4500 in money. Change them
                    // together.
                    plan.totalCount = 12;
                    plan.count = 3;
                    plan.totalMoney = 6000;
                    plan.money = 4500;
                    plan.status = 1;
                    plan.inCount = 0;
                    InstallmentData data;
                    data.feetype = QStringLiteral("ave");
                    data.lefttype = QStringLiteral("first");
                    data.asset = QStringLiteral("Visa");
                    data.cateid = 40;
                    plan.data = data;
                    // The time passed in is the moment the fake clock stands at, noon on 15 March
                    // 2024. If one moves, move the other, or the card and the rest of the fixture
                    // disagree about today.
                    return new InstallmentItemWidget(
                        plan, localSeconds(2024, 3, 15, 12), [] {}, [] {});
                },
                always },
            { "repeat_task_item",
                [] {
                    return new RepeatTaskItemWidget(
                        monthlyTask(), [] {}, [] {});
                },
                always },
        };
    }

    TextsLanguageScope english { TextsLanguageScope::english() };
    FakeApi api;
    // localSeconds() counts seconds and the clock is set in milliseconds, hence the factor 1000.
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first: the database goes before QTemporaryDir removes
    // the directory with its file.
    std::unique_ptr<Database> db;
};

} // namespace

TEST_F(ThemeSwitchMoreTest, ViewsLookAsFreshOnesAfterASwitchOnTopAndCovered)
{
    expectLookAsFreshAfterThemeSwitch(nav, rows());
}

TEST_F(ThemeSwitchMoreTest, ScreenshotsOfTheViewsAfterASwitchWhileCovered)
{
    shootAfterThemeSwitch(nav, rows());
}
