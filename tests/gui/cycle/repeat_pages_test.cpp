// The repeat task pages in a window: the list from the database with its cards and sort button,
// the editor of a new and of a stored task, the bills of a task; and their screenshots in both
// themes and languages (NELVOX_SCREENSHOTS_DIR: docs/screenshots, repeat_task_*.png).

#include "base/book/user_session.h"
#include "base/cycle/repeat_task_list_presenter.h"
#include "base/cycle/repeat_task_service.h"
#include "base/cycle/repeat_task_submit_presenter.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/repeat_task_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/settings/refresh_stamp.h"
#include "gui/bill_list/bill_list_model.h"
#include "gui/bill_list/bill_list_view.h"
#include "gui/cycle/repeat_task_detail_page.h"
#include "gui/cycle/repeat_task_item_widget.h"
#include "gui/cycle/repeat_task_list_page.h"
#include "gui/cycle/repeat_task_submit_page.h"
#include "gui/kit/process_button.h"
#include "gui/shell/cycle_pages.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_repeat_task_service.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QLabel>
#include <QTemporaryDir>

namespace {

RepeatTask pageTask(qint64 id, int status, int type, double money, double fee, const QString &rule,
    const QStringList &values, const QString &remark = QString())
{
    RepeatTask t;
    t.taskId = id;
    t.userId = QStringLiteral("u100");
    t.createInSec = 1715000000 + id;
    t.type = type;
    t.count = int(id % 7);
    t.status = status;
    t.packId = id;
    RepeatTaskData data;
    data.start = QStringLiteral("2024-05-01");
    data.repeat = RepeatConfig { rule, values };
    data.money = money;
    data.fee = fee;
    data.remark = remark;
    data.time = QStringLiteral("9:5");
    if (type != 2 && type != 3) {
        Category food(QStringLiteral("Food"), type == 1 ? 1 : 0);
        food.id = 40;
        food.bookId = -1;
        data.category = food;
    }
    t.data = data;
    return t;
}

class RepeatPagesTest : public KitWindowTest
{
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("pages.db")), QString());
        api.signIn();
        User user;
        user.id = QStringLiteral("u100");
        session.setUser(user);
        recordExpire(kRepeatTaskRefTimeKey);
    }
    void TearDown() override
    {
        KitWindowTest::TearDown();
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
    }

    void storeTasks()
    {
        RepeatTaskDao(db.get()).saveAll(QList<RepeatTask> {
            pageTask(1, 1, 0, 30, -2, "month", { "1", "15" }, QStringLiteral("Gym")),
            pageTask(2, 0, 2, 1000, 1, "week", { "1", "3" }),
            pageTask(3, -1, 1, 5000, 0, "bystep", { "15" }),
            pageTask(4, 1, 0, 12.5, 0, "day", {}) });
    }

    FakeClock clock { QDateTime(QDate(2024, 5, 15), QTime(10, 0)).toMSecsSinceEpoch() };
    FakeApi api;
    FakeRepeatTaskService area { api.service };
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    FixedUserSession session;
};

} // namespace

TEST_F(RepeatPagesTest, ListShowsStoredTasksAndReloadsWhenATaskChanged)
{
    storeTasks();
    auto *page = new RepeatTaskListPage(session, db.get());
    nav->push(page);
    ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 4; }));
    EXPECT_TRUE(page->sortButton()->isVisible());
    EXPECT_EQ(api.service.requestCount("repeat_task/list"), 0);
    auto *first = qobject_cast<RepeatTaskItemWidget *>(page->cards()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleLabel()->text(), "Expense-Food");

    RepeatTaskDao(db.get()).deleteById(4);
    EventBus::eventBus().sendEvent(kEventRepeatTaskRefreshLoc);
    EXPECT_TRUE(spinUntil([&] { return page->cards().size() == 3; }));
    EXPECT_FALSE(page->sortButton()->isVisible());
}

TEST_F(RepeatPagesTest, EditorOfAStoredTaskShowsItsFormAndSwitches)
{
    const RepeatTask task = pageTask(1, 1, 0, 30, -2, "month", { "1", "15" });
    area.tasks.append(task.toJson());
    RepeatTaskDao(db.get()).insertOrReplace(task);
    auto *page = new RepeatTaskSubmitPage(task, session, db.get());
    nav->push(page);
    EXPECT_EQ(page->presenter()->form.time, "09:05");
    EXPECT_EQ(page->presenter()->form.total, 32);
    ASSERT_TRUE(page->switchButton());
    EXPECT_EQ(page->switchButton()->text(), "Suspend");
    page->presenter()->toggle(); // the page asks first; the presenter switches
    ASSERT_TRUE(spinUntil([&] { return page->presenter()->status() == 0; }));
    EXPECT_TRUE(spinUntil([&] { return page->switchButton()->text() == "Suspended"; }));
}

TEST_F(RepeatPagesTest, DetailPageListsTheTasksBills)
{
    Bill bill;
    bill.id = 1;
    bill.userid = QStringLiteral("u100");
    bill.type = 0;
    bill.money = 28;
    bill.status = Bill::kStatusSynced;
    bill.time = bill.createtime = bill.updatetime = 1715738400;
    bill.packId = 1;
    BillDao(db.get()).saveAll(QList<Bill> { bill });
    auto *page = new RepeatTaskDetailPage(pageTask(1, 1, 0, 30, -2, "day", {}), session, db.get());
    nav->push(page);
    ASSERT_TRUE(spinUntil([&] { return page->listView()->billModel()->rowCount() == 2; }));
    EXPECT_EQ(page->listView()->billModel()->rowAt(0)->title, "Bill Records(1 txns)");
}

TEST_F(RepeatPagesTest, TheLinkTargetOpensTheList)
{
    registerCyclePages();
    // Arguments it does not understand open nothing.
    PageRegistry::instance().open(
        QStringLiteral("RepeatTaskTabPage"), PageArgs { { QStringLiteral("index"), "x" } });
    spinFor(50);
    EXPECT_EQ(nav->top(), home);
    ASSERT_TRUE(PageRegistry::instance().open(
        QStringLiteral("RepeatTaskTabPage"), TabPageArgs { .index = 0 }.toArgs()));
    EXPECT_TRUE(spinUntil([&] { return top<RepeatTaskListPage>() != nullptr; }));
}

TEST_F(RepeatPagesTest, Screenshots)
{
    ApplicationFontScope fonts;
    storeTasks();
    const QString folder = screenshotDir(dir.filePath(QStringLiteral("shots")));
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        auto *list = new RepeatTaskListPage(session, db.get());
        nav->push(list);
        ASSERT_TRUE(spinUntil([&] { return list->cards().size() == 4; }));
        settleAnimations(nav);
        const QImage listShot = renderWidget(nav);
        EXPECT_EQ(look.dark, meanLightness(listShot) < 0.5);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, folder + QStringLiteral("/repeat_task_list_%1.png").arg(look.suffix())));

        auto *editor = new RepeatTaskSubmitPage(
            pageTask(2, 0, 2, 1000, 1, "week", { "1", "3" }, QStringLiteral("Savings")), session,
            db.get());
        nav->push(editor);
        settleAnimations(nav);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, folder + QStringLiteral("/repeat_task_editor_%1.png").arg(look.suffix())));
        nav->pop();
        nav->pop();
        flushDeletes();
    });
}
