// The repeat task pages in a window: the list from the database with its cards and sort button,
// the editor of a new and of a stored task, the bills of a task; and their screenshots in both
// themes and languages (NELVOX_SCREENSHOTS_DIR: docs/screenshots, repeat_task_*.png).

#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/cycle/repeat_task_list_presenter.h"
#include "base/cycle/repeat_task_service.h"
#include "base/cycle/repeat_task_submit_presenter.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/repeat_task_dao.h"
#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/image/network_image_fetcher.h"
#include "base/intl/display_language.h"
#include "base/kv/refresh_stamp.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/billflag/bill_flag_dialog.h"
#include "gui/cycle/bill_flag_setting_widget.h"
#include "gui/cycle/repeat_task_detail_page.h"
#include "gui/cycle/repeat_task_item_widget.h"
#include "gui/cycle/repeat_task_list_page.h"
#include "gui/cycle/repeat_task_submit_page.h"
#include "gui/cycle/repeat_task_tab_page.h"
#include "gui/kit/dialog_text_field.h"
#include "gui/kit/network_image_cache.h"
#include "gui/kit/nx_check_box.h"
#include "gui/kit/nx_label_widget.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/process_button.h"
#include "gui/shell/cycle_pages.h"
#include "gui/theme/app_theme.h"

#include "sort_menu_texts.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_repeat_task_service.h"
#include "support/fake_timers.h"
#include "support/kit_fixture.h"
#include "support/widget_screenshot.h"

#include <QBuffer>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Runs the repeat task pages against a temporary database and a fake server, checking what they
// draw, what they store in their presenters and when they ask the server. Tasks come from pageTask
// and are saved through the DAO before a page opens, so the list has something to read without a
// request. Changes then reach the pages through clicks, key presses, presenter calls or the event
// bus, and spinUntil waits for the outcome. Some tests alter state shared by the process, such as
// the language, the picture policy or a user switch, and put it back before they end.
RepeatTask pageTask(qint64 id, int status, int type, double money, double fee, const QString &rule,
    const QStringList &values, const QString &remark = QString())
{
    RepeatTask t;
    t.taskId = id;
    t.userId = QStringLiteral("u100");
    // Higher ids are created later, so sorting by creation time gives a definite order.
    t.createInSec = 1715000000 + id;
    t.type = type;
    t.count = int(id % 7);
    t.status = status;
    // The pack id ties bills to their task. With it equal to the task id, a bill with packId 1
    // belongs to task 1.
    t.packId = id;
    RepeatTaskData data;
    data.start = QStringLiteral("2024-05-01");
    data.repeat = RepeatConfig { rule, values };
    data.money = money;
    data.fee = fee;
    data.remark = remark;
    // Left without leading zeros on purpose of the test data: the editor has to turn it into
    // 09:05.
    data.time = QStringLiteral("9:5");
    // Types 2 and 3 carry no category, so code that goes through the tasks has to check for one.
    // Type 1 gets a category of type 1, the others one of type 0.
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
    // The refresh stamp is recorded last, which makes the stored tasks count as fresh. Without it
    // the tests that expect no list request on opening would have no ground for it.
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
    // Waits for running requests while the fake server and the database still exist, as both are
    // members and outlive this call.
    void TearDown() override
    {
        KitWindowTest::TearDown();
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
    }

    // Four tasks that differ in status, type and repeat rule. The number matters too: with four
    // cards the list shows its sort button, with three it does not.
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
    // Takes api.service, so it has to be declared after api.
    FakeRepeatTaskService area { api.service };
    QTemporaryDir dir;
    // Declared after dir, so the database closes before the temporary folder goes.
    std::unique_ptr<Database> db;
    FixedUserSession session;
};

} // namespace

TEST_F(RepeatPagesTest, ListShowsStoredTasksAndReloadsWhenATaskChanged)
{
    storeTasks();
    auto *page = new RepeatTaskListPage(session, db.get());
    nav->push(page);
    // The list fills some time after the push, so the cards have to be awaited before anything
    // about them is checked.
    ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 4; }));
    EXPECT_TRUE(page->sortButton()->isVisible());
    EXPECT_EQ(api.service.requestCount("repeat_task/list"), 0);
    auto *first = qobject_cast<RepeatTaskItemWidget *>(page->cards()[0]);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->titleLabel()->text(), "Expense-Food");

    // The row is deleted first and the event sent second, because the page reads the database
    // again in answer to the event.
    RepeatTaskDao(db.get()).deleteById(4);
    EventBus::eventBus().sendEvent(kEventRepeatTaskRefreshLoc);
    EXPECT_TRUE(spinUntil([&] { return page->cards().size() == 3; }));
    // Three cards are left, too few for the sort button.
    EXPECT_FALSE(page->sortButton()->isVisible());
}

// A category picture that cannot be fetched (offline: here the resource host refuses it) leaves
// no empty box before the card's title; the transfer's glyph, drawn here, always shows.
TEST_F(RepeatPagesTest, ACardLeavesOutAnIconWhosePictureCannotBeFetched)
{
    // Emptied so that a picture kept from an earlier test cannot stand in for the one that has to
    // fail.
    NetworkImageCache::instance().clear();
    struct Case
    {
        const char *name;
        int type;
        bool icon;
    };
    for (const Case &c :
        { Case { "expense, picture lost", 0, false }, Case { "transfer, glyph", 2, true } }) {
        SCOPED_TRACE(c.name);
        RepeatTaskItemWidget card(pageTask(1, 1, c.type, 30, 0, "day", {}), {}, {});
        card.resize(420, 200);
        card.show();
        // The icon is hidden once the fetch has failed, which takes a while. The glyph needs no
        // fetch, so there is nothing to wait for in that case.
        if (!c.icon) {
            ASSERT_TRUE(spinUntil([&card] { return card.icon()->isHidden(); }));
        }
        // Gives a late change the chance to happen, so the glyph is shown to stay and not just to
        // be there at first.
        spinFor(20);
        EXPECT_EQ(card.icon()->isVisible(), c.icon);
        // Hiding the icon leaves the layout to be redone later; activating it now makes the
        // positions below current.
        card.layout()->activate();
        const int titleX = card.titleLabel()->mapTo(&card, QPoint(0, 0)).x();
        if (c.icon) {
            EXPECT_GT(titleX, card.icon()->geometry().right());
        } else {
            // The title starts exactly at the left margin, so neither the icon's width nor the
            // spacing after it is left over.
            EXPECT_EQ(titleX, card.layout()->contentsMargins().left());
        }
    }
}

TEST_F(RepeatPagesTest, SortMenuMarksTheCurrentOrderAndAClickSortsAndCloses)
{
    storeTasks();
    auto *page = new RepeatTaskListPage(session, db.get());
    nav->push(page);
    ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 4; }));
    // Gives the entries' texts with the arrow, if there is one, added at the end, so one
    // comparison covers the order of the entries, the current one and its direction.
    const auto entryTexts = [](QMenu *menu) {
        QStringList texts;
        for (QWidget *entry : menu->findChildren<QWidget *>(QStringLiteral("sortMenuEntry"))) {
            if (auto *label = entry->findChild<QLabel *>())
                texts << label->text() + sortArrowOf(entry);
        }
        return texts;
    };

    // The menu may be deleted when it closes. The QPointer then turns null, which the waits below
    // accept as closed.
    QPointer<QMenu> menu = page->showSortMenu();
    ASSERT_TRUE(spinUntil([&] { return menu->isVisible(); }));
    EXPECT_EQ(entryTexts(menu),
        QStringList({ "Create Time ↓", "Status", "Execution Times", "Bill Type" }));
    const QList<QWidget *> entries = menu->findChildren<QWidget *>(QStringLiteral("sortMenuEntry"));
    ASSERT_EQ(entries.size(), 4);
    // The direction is drawn after the text, in the accent colour the current order's text takes.
    auto *arrow = entries[0]->findChild<ThemedGlyph *>(QStringLiteral("sortMenuArrow"));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->color(), AppTheme::current().colorScheme.secondary);
    EXPECT_GT(arrow->geometry().left(), entries[0]->findChild<QLabel *>()->geometry().right());
    // Entry 2 is "Execution Times", and its place in the menu is also the column number checked
    // below. A newly chosen column starts descending.
    QTest::mouseClick(entries[2], Qt::LeftButton);
    EXPECT_TRUE(spinUntil([&] { return !menu || !menu->isVisible(); }));
    EXPECT_EQ(page->presenter()->currentSort().column, 2);
    EXPECT_FALSE(page->presenter()->currentSort().ascending);

    // The current order again: the direction turns.
    menu = page->showSortMenu();
    EXPECT_EQ(entryTexts(menu),
        QStringList({ "Create Time", "Status", "Execution Times ↓", "Bill Type" }));
    // Return on the focused kind of entry has to do the same as a click; on the current column it
    // turns descending into ascending.
    QTest::keyClick(
        menu->findChildren<QWidget *>(QStringLiteral("sortMenuEntry"))[2], Qt::Key_Return);
    EXPECT_TRUE(spinUntil([&] { return !menu || !menu->isVisible(); }));
    EXPECT_TRUE(page->presenter()->currentSort().ascending);
}

TEST_F(RepeatPagesTest, ListLoadsQuarterOfASecondAfterOpeningAndRefreshWaitsForIt)
{
    storeTasks();
    // In place before the page is built, so its opening delay runs on the fake timers.
    FakeTimers timers;
    auto *page = new RepeatTaskListPage(session, db.get());
    nav->push(page);
    // Real time passes here but the fake timers stand still, so a load that did not wait for the
    // delay would show itself.
    spinFor(50);
    page->startRefresh(); // the refresh button before the first load: nothing
    // A change event during the delay must not bring the load forward either.
    EventBus::eventBus().sendEvent(kEventRepeatTaskRefreshLoc);
    // 249 ms is one short of the limit: no cards yet and no request. The single millisecond
    // further down completes the 250.
    timers.advance(249);
    spinFor(50);
    EXPECT_TRUE(page->cards().isEmpty());
    EXPECT_EQ(api.service.requestCount("repeat_task/list"), 0);

    timers.advance(1);
    ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 4; }));
    // The stored tasks within the two hours: the first load asks no server, a later one does.
    EXPECT_EQ(api.service.requestCount("repeat_task/list"), 0);
    // The same call that did nothing before the first load now sends one request, although the
    // stored tasks are still fresh.
    page->startRefresh();
    EXPECT_TRUE(spinUntil([&] { return api.service.requestCount("repeat_task/list") == 1; }));
}

TEST_F(RepeatPagesTest, BottomBarLeavesWhileTheListScrollsDownAndReturnsOnScrollingUp)
{
    QList<RepeatTask> tasks;
    // Twelve cards make the list longer than the window, so there is something to scroll.
    for (int id = 1; id <= 12; ++id)
        tasks << pageTask(id, 1, 0, 10 * id, 0, "day", {});
    RepeatTaskDao(db.get()).saveAll(tasks);
    auto *page = new RepeatTaskListPage(session, db.get());
    nav->push(page);
    ASSERT_TRUE(spinUntil([&] { return page->cards().size() == 12; }));
    QScrollBar *bar = page->scrollArea()->verticalScrollBar();
    // The largest offset used below is 100. A scroll bar cuts a value to its maximum, so the range
    // has to be well beyond that before the steps mean anything.
    ASSERT_TRUE(spinUntil([&] { return bar->maximum() > 200; }));
    QWidget *bottom = page->bottomBar();
    // In view means that the bar's lower edge lies on the page's lower edge, so a bar stopped
    // halfway does not pass.
    const auto inView = [&] {
        return bottom->isVisible() && bottom->geometry().bottom() == page->rect().bottom();
    };
    const auto outOfView = [&] { return bottom->geometry().top() >= page->height(); };
    EXPECT_TRUE(inView());

    struct Step
    {
        int offset;
        bool shown;
    };
    // More than 10 down hides, more than 10 up shows; steps of 10 or less change nothing.
    const Step steps[] { { 5, true }, { 15, true }, { 60, false }, { 70, false }, { 60, false },
        { 40, true }, { 48, true }, { 100, false }, { 0, true } };
    // Distances count from the previous offset and do not add up: 0 to 5 to 15 is 15 in all, yet
    // the bar stays because neither step exceeds 10. From 15 to 60 is 45 down and hides it, 70 to
    // 60 is just 10 up and changes nothing, and 60 to 40 is 20 up and brings it back.
    for (const Step &step : steps) {
        bar->setValue(step.offset);
        EXPECT_EQ(page->bottomBarShown(), step.shown) << "at " << step.offset;
        EXPECT_TRUE(step.shown ? inView() : outOfView()) << "at " << step.offset;
    }

    // The bar keeps its place through a resize of the page.
    bar->setValue(80);
    ASSERT_FALSE(page->bottomBarShown());
    // Both conditions read the page's present size, so a bar left at its old coordinates would be
    // caught after the resize.
    nav->resize(1000, 700);
    spinFor(50);
    EXPECT_TRUE(outOfView());
    bar->setValue(20);
    EXPECT_TRUE(inView());
}

TEST_F(RepeatPagesTest, EditorOfAStoredTaskShowsItsFormAndSwitches)
{
    const RepeatTask task = pageTask(1, 1, 0, 30, -2, "month", { "1", "15" });
    // The task has to be known to the fake server as well as to the database, since switching it
    // goes through the service.
    area.tasks.append(task.toJson());
    RepeatTaskDao(db.get()).insertOrReplace(task);
    auto *page = new RepeatTaskSubmitPage(task, session, db.get());
    nav->push(page);
    EXPECT_EQ(page->presenter()->form.time, "09:05");
    // The fee is stored with a minus sign for this expense, so the total is 30 - (-2) = 32.
    EXPECT_EQ(page->presenter()->form.total, 32);
    ASSERT_TRUE(page->switchButton());
    EXPECT_EQ(page->switchButton()->text(), "Suspend");
    page->presenter()->toggle(); // the page asks first; the presenter switches
    // The status in the presenter comes first and the button's text follows it, so they are
    // awaited in that order. Status 1 is running, 0 suspended.
    ASSERT_TRUE(spinUntil([&] { return page->presenter()->status() == 0; }));
    EXPECT_TRUE(spinUntil([&] { return page->switchButton()->text() == "Suspended"; }));
}

// The accounts of a transfer with a fee show their signed amounts in brackets joined as the
// language joins a text and its brackets: a blank before them in English, full-width brackets
// beside a Chinese name in Chinese, plain ones beside a Latin one.
TEST_F(RepeatPagesTest, AccountRowsJoinTheirAmountsAsTheLanguageDoes)
{
    for (const auto &[id, name] : { std::pair { 1, "工资卡" }, std::pair { 2, "Savings" } }) {
        Asset asset(QStringLiteral("u100"));
        asset.assetId = id;
        asset.name = QString::fromUtf8(name);
        AssetDao(db.get()).insertOrReplace(asset);
    }
    // A transfer of 1000 with a fee of 1: the source account loses 1000 + 1 = 1001, the target
    // gains 1000.
    RepeatTask task = pageTask(2, 1, 2, 1000, 1, "week", { "1", "3" });
    task.data->fromid = 1;
    task.data->targetid = 2;
    const struct
    {
        QLocale language;
        QStringList rows;
    } cases[] = {
        { QLocale(QLocale::English), { "工资卡 (-1001.00)", "Savings (+1000.00)" } },
        { QLocale(QLocale::Chinese, QLocale::China),
            { "工资卡（-1001.00）", "Savings(+1000.00)" } },
    };
    // The language is shared by the whole process, so the old one is kept and set again after the
    // last case. The check in the loop is an EXPECT, which does not return, so a wrong text does
    // not skip that.
    const QLocale language = languageProvider().get();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.language.name().toStdString());
        languageProvider().set(c.language);
        auto *page = new RepeatTaskSubmitPage(task, session, db.get());
        nav->push(page);
        // Collects account and amount of the rows that have a suffix and are visible, and leaves
        // the other tiles of the form out.
        const auto shown = [page] {
            QStringList rows;
            for (auto *row : page->findChildren<ListTileWithLongTrailing *>()) {
                if (row->suffixLabel() && row->isVisible())
                    rows << row->trailingLabel()->text() + row->suffixLabel()->text();
            }
            return rows;
        };
        EXPECT_TRUE(spinUntil([&] { return shown() == c.rows; }))
            << shown().join(u'|').toStdString();
        // The page is deleted before the language changes again, so an old page does not react to
        // the next case.
        nav->pop();
        flushDeletes();
    }
    languageProvider().set(language);
}

TEST_F(RepeatPagesTest, TheEndCountTakesDigitsOnly)
{
    // No task is passed, which opens the editor for a new one.
    auto *page = new RepeatTaskSubmitPage(std::nullopt, session, db.get());
    nav->push(page);
    page->showEndCountDialog();
    QCoreApplication::processEvents();
    auto *field = nav->window()->findChild<DialogTextField *>();
    ASSERT_NE(field, nullptr);
    // Of the eight characters typed, the letters, the minus, the dot and the blank are dropped one
    // by one, and 1, 2 and 3 remain as 123.
    QTest::keyClicks(field, QStringLiteral("1a-2.b 3"));
    EXPECT_EQ(field->text(), QStringLiteral("123"));
    QTest::keyClick(field, Qt::Key_Return);
    QCoreApplication::processEvents();
    // The end is optional and dereferenced on the next line, so its absence has to stop the test
    // here.
    ASSERT_TRUE(page->presenter()->form.end);
    EXPECT_EQ(page->presenter()->form.end->count, 123);
}

TEST_F(RepeatPagesTest, ABillMarkChangeRebuildsTheRowsAfterTheRowsOwnHandler)
{
    auto *page = new RepeatTaskSubmitPage(std::nullopt, session, db.get());
    nav->push(page);
    // A QPointer, because the test has to see whether this very row is still alive after the
    // change and gone later.
    QPointer<BillFlagSettingWidget> row = page->findChild<BillFlagSettingWidget *>();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->tagLabel(), nullptr);
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(spinUntil([this] { return top<BillFlagDialog>() != nullptr; }));
    BillFlagDialog *dialog = top<BillFlagDialog>();
    // The mark has to be switched on before a choice is made; the box then picks the one stored as
    // 1.
    dialog->onSwitch(true);
    QTest::mouseClick(dialog->notCountBox(), Qt::LeftButton);
    // The answer reaches the row, whose change rebuilds the editor's rows: the row that handles
    // it lives until its handler has returned, off the page already.
    QTest::mouseClick(dialog->confirmButton(), Qt::LeftButton);
    EXPECT_EQ(page->presenter()->form.billFlag, 1);
    // Deleting the row at once would destroy it while its own handler is still running. It is
    // hidden straight away and deleted later, when flushDeletes carries out the pending deletions.
    ASSERT_FALSE(row.isNull());
    EXPECT_FALSE(row->isVisible());
    flushDeletes();
    EXPECT_TRUE(row.isNull());
    QList<BillFlagSettingWidget *> rows = page->findChildren<BillFlagSettingWidget *>();
    // Exactly one row: the new one took the old one's place and was not put beside it.
    ASSERT_EQ(rows.size(), 1);
    ASSERT_NE(rows.first()->tagLabel(), nullptr);
    EXPECT_EQ(rows.first()->tagLabel()->text(), "Exclude from Income & Expense");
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
    // The link to the task below, whose pack id is also 1. User and status have to fit too for the
    // bill to be one of this user's.
    bill.packId = 1;
    BillDao(db.get()).saveAll(QList<Bill> { bill });
    auto *page = new RepeatTaskDetailPage(pageTask(1, 1, 0, 30, -2, "day", {}), session, db.get());
    nav->push(page);
    // Two rows for one bill: the header with the count comes first, the bill after it.
    ASSERT_TRUE(spinUntil([&] { return page->listView()->billModel()->rowCount() == 2; }));
    EXPECT_EQ(page->listView()->billModel()->rowAt(0)->title, "Bill Records (1 txn)");
}

// A task the server gave no pack id has made no bills: its page lists none, not every bill made
// by hand (whose pack id is -1).
TEST_F(RepeatPagesTest, DetailPageOfATaskWithoutPackIdListsNothing)
{
    Bill bill;
    bill.id = 1;
    bill.userid = QStringLiteral("u100");
    bill.money = 28;
    bill.status = Bill::kStatusSynced;
    bill.time = bill.createtime = bill.updatetime = 1715738400;
    BillDao(db.get()).saveAll(QList<Bill> { bill });
    // pageTask always sets a pack id, so the missing one is made by way of JSON, with a null as
    // the server would send it.
    Json json = pageTask(1, 1, 0, 30, -2, "day", {}).toJson();
    json["packid"] = nullptr;
    const RepeatTask task = RepeatTask::fromJson(json);
    ASSERT_FALSE(task.packId);
    auto *page = new RepeatTaskDetailPage(task, session, db.get());
    nav->push(page);
    // There is no event to wait for when nothing should appear, so the page gets a fixed time in
    // which wrong rows could arrive.
    spinFor(50);
    // Zero rows means that the header is left out as well.
    EXPECT_EQ(page->listView()->billModel()->rowCount(), 0);
}

TEST_F(RepeatPagesTest, TheLinkTargetOpensTheList)
{
    // The pages have to be registered before a link can find them by name.
    registerCyclePages();
    // Arguments it does not understand open nothing.
    PageRegistry::instance().open(
        QStringLiteral("RepeatTaskTabPage"), PageArgs { { QStringLiteral("index"), "x" } });
    spinFor(50);
    // The index "x" is not a number, so the navigator still shows the page it started with.
    EXPECT_EQ(nav->top(), home);
    ASSERT_TRUE(openPage(RepeatTaskTabPageArgs { .index = 0 }));
    ASSERT_TRUE(spinUntil([&] { return top<RepeatTaskTabPage>() != nullptr; }));
    EXPECT_EQ(top<RepeatTaskTabPage>()->currentIndex(), 0);
    // Opening the tab must also start the list inside it, or it would stay empty.
    EXPECT_TRUE(top<RepeatTaskTabPage>()->repeatTaskList()->isStarted());
}

TEST_F(RepeatPagesTest, Screenshots)
{
    ApplicationFontScope fonts;
    storeTasks();
    // A square category picture, which the cards show clipped to a circle.
    const ImageFetchPolicy previousPolicy = NetworkImageFetcher::policy();
    ImageFetchPolicy policy;
    policy.schemes = { QStringLiteral("https"), QStringLiteral("http") };
    // The policy is shared by the process and is put back at the end. It has to be set before the
    // picture is asked for below.
    NetworkImageFetcher::setPolicy(policy);
    NetworkImageCache::instance().clear();
    QImage square(96, 96, QImage::Format_ARGB32_Premultiplied);
    square.fill(QColor(0xFF, 0x91, 0x38));
    {
        // The inner block ends the painter before the image is saved; an image should not be read
        // while a painter is still active on it.
        QPainter p(&square);
        p.fillRect(QRect(0, 48, 96, 48), QColor(0x25, 0xB8, 0x7A));
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    square.save(&buffer, "PNG");
    api.service.serveFile(QStringLiteral("icons/food.png"), png, "image/png");
    const QString iconUrl = api.service.url(QStringLiteral("icons/food.png")).toString();
    // Asking for the picture starts the fetch and gives a null image until it is there. Waiting
    // here means that the cards find it in the cache and the shots do not depend on timing.
    ASSERT_TRUE(spinUntil(
        [&] { return !NetworkImageCache::instance().image(iconUrl, QSize(56, 56)).isNull(); }));
    QList<RepeatTask> withIcons;
    for (RepeatTask task : RepeatTaskDao(db.get()).listAll()) {
        // The stored transfer has no category, so both checks are needed before the icon is set.
        if (task.data && task.data->category)
            task.data->category->icon = iconUrl;
        withIcons << task;
    }
    RepeatTaskDao(db.get()).saveAll(withIcons);
    // The editor of a transfer with a fee between two stored accounts, with tags.
    UserApiConfigs::updateUserSwitch(QStringLiteral("tagon"), 1);
    for (const auto &[id, name] : { std::pair { 1, "Salary Card" }, std::pair { 2, "Savings" } }) {
        Asset asset(QStringLiteral("u100"));
        asset.assetId = id;
        asset.name = QString::fromUtf8(name);
        AssetDao(db.get()).insertOrReplace(asset);
    }
    RepeatTask editorTask
        = pageTask(2, 1, 2, 1000, 1, "week", { "1", "3" }, QStringLiteral("Savings"));
    editorTask.data->fromid = 1;
    editorTask.data->targetid = 2;
    QList<Tag> tags;
    // One tag has a colour and one has none, so the picture shows both ways of drawing a tag.
    for (const auto &[id, name, color] :
        { std::tuple { "t1", "Home", "25B87A" }, std::tuple { "t2", "Monthly plan", "" } }) {
        Tag tag;
        tag.id = QString::fromUtf8(id);
        tag.name = QString::fromUtf8(name);
        tag.color = QString::fromUtf8(color);
        tags << tag;
    }
    editorTask.data->tagList = tags;
    const QString folder = screenshotDir(dir.filePath(QStringLiteral("shots")));
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        auto *list = new RepeatTaskListPage(session, db.get());
        nav->push(list);
        ASSERT_TRUE(spinUntil([&] { return list->cards().size() == 4; }));
        settleAnimations(nav);
        const QImage listShot = renderWidget(nav);
        // The mean lightness proves that the theme really changed: a dark look has to come out
        // below 0.5 and a light one not.
        EXPECT_EQ(look.dark, meanLightness(listShot) < 0.5);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, folder + QStringLiteral("/repeat_task_list_%1.png").arg(look.suffix())));
        // The end of the list: the tips under the last card.
        list->scrollArea()->verticalScrollBar()->setValue(
            list->scrollArea()->verticalScrollBar()->maximum());
        settleAnimations(nav);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, folder + QStringLiteral("/repeat_task_list_end_%1.png").arg(look.suffix())));

        auto *editor = new RepeatTaskSubmitPage(editorTask, session, db.get());
        nav->push(editor);
        // The accounts are looked up after the editor opens; a shot taken earlier could lack their
        // names.
        ASSERT_TRUE(spinUntil([&] { return editor->presenter()->form.targetAsset.has_value(); }));
        settleAnimations(nav);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, folder + QStringLiteral("/repeat_task_editor_%1.png").arg(look.suffix())));
        // Editor and list are both on the stack, so two pops end this look.
        nav->pop();
        nav->pop();
        flushDeletes();
    });
    UserApiConfigs::updateUserSwitch(QStringLiteral("tagon"), 0);
    NetworkImageFetcher::setPolicy(previousPolicy);
    // Drops the test picture, so later tests do not find it in the cache.
    NetworkImageCache::instance().clear();
}
