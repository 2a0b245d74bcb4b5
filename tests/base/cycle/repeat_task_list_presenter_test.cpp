// The repeat task list: stored tasks at once, the server only when needed (two-hour rule) or
// asked, its list replacing the table; the four sort orders; what a card shows.

#include "base/cycle/repeat_task_list_presenter.h"

#include "base/book/user_session.h"
#include "base/cycle/repeat_task_card.h"
#include "base/cycle/repeat_task_detail_presenter.h"
#include "base/cycle/repeat_task_service.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/repeat_task_dao.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_repeat_task_service.h"
#include "support/texts_language_scope.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Builds a daily task that started on 2024-05-01, costs 100 and has neither fee nor end. The id
// doubles as the pack id, and created is in seconds, the value the default sort compares. Tests
// that need another rule, fee or end change the returned copy.
RepeatTask task(qint64 id, int status, qint64 created, int count = 0, int type = 0)
{
    RepeatTask t;
    t.taskId = id;
    t.userId = QStringLiteral("u100");
    t.createInSec = created;
    t.type = type;
    t.count = count;
    t.status = status;
    t.packId = id;
    RepeatTaskData data;
    data.start = QStringLiteral("2024-05-01");
    data.repeat = RepeatConfig { QStringLiteral("day"), {} };
    data.money = 100;
    t.data = data;
    return t;
}

// Reduces a list to its ids in display order, so one comparison checks both content and sorting. A
// task without an id becomes -1, which makes the comparison fail instead of reading an empty
// optional.
QList<qint64> idsOf(const QList<RepeatTask> &tasks)
{
    QList<qint64> ids;
    for (const RepeatTask &t : tasks)
        ids << t.taskId.value_or(-1);
    return ids;
}

// Gives each test its own database file, a signed-in fake API and a fixed time. store fills the
// local table and serve fills the fake server, so a test can make the two differ and see from the
// ids which one a refresh read.
class RepeatTaskListPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("list.db")), QString());
        api.signIn();
    }
    // Runs before the members are destroyed, so a request still open can end while the database
    // and the fake service exist.
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    // Adds to the rows already there: storing task 4 later leaves tasks 1 to 3 in place.
    void store(const QList<RepeatTask> &tasks) { RepeatTaskDao(db.get()).saveAll(tasks); }
    void serve(const QList<RepeatTask> &tasks)
    {
        for (const RepeatTask &t : tasks)
            area.tasks.append(t.toJson());
    }
    // Runs a refresh to its end; the number of list requests it made.
    int refresh(RepeatTaskListPresenter &presenter)
    {
        // The fake's counter keeps growing during a test, so the result is the difference between
        // two readings.
        const int before = api.service.requestCount("repeat_task/list");
        presenter.startRefresh();
        // The wait looks at the condition before it runs the event loop, so it relies on
        // startRefresh having set the loading state by the time it returns.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !presenter.loadState().get().isLoading(); }));
        return api.service.requestCount("repeat_task/list") - before;
    }

    // 10:00 local time on 15 May 2024, a Wednesday. Tests move it by hand, so neither the age of
    // the refresh stamp nor the next run day depends on the real date.
    FakeClock clock { QDateTime(QDate(2024, 5, 15), QTime(10, 0)).toMSecsSinceEpoch() };
    FakeApi api;
    // Works on api.service, so api has to be declared first.
    FakeRepeatTaskService area { api.service };
    QTemporaryDir dir;
    // Declared after dir and so destroyed before it: the test lets go of the database before its
    // folder is removed.
    std::unique_ptr<Database> db;
};

} // namespace

TEST_F(RepeatTaskListPresenterTest, StoredTasksShowAtOnceAndTheServerOnlyAfterTwoHours)
{
    store({ task(1, 1, 100), task(2, 1, 200) });
    serve({ task(3, 1, 300) });
    // The stamp is set now and the clock then moves one hour (3,600,000 ms), which is within the
    // span, so the first refresh is content with the two stored rows.
    recordExpire(kRepeatTaskRefTimeKey);
    clock.advance(3600000);

    RepeatTaskListPresenter presenter(db.get(), "u100", UserSession::app());
    EXPECT_EQ(refresh(presenter), 0);
    EXPECT_EQ(idsOf(presenter.items.get()), (QList<qint64> { 2, 1 }));

    // Pull-to-refresh always asks; the server's list replaces the table.
    EXPECT_EQ(refresh(presenter), 1);
    // Tasks 1 and 2 are gone because the server doesn't hold them: its answer is taken as the
    // whole list, not merged into the table.
    EXPECT_EQ(idsOf(presenter.items.get()), QList<qint64> { 3 });
    EXPECT_EQ(RepeatTaskDao(db.get()).listAll().size(), 1u);

    // After a change the database is read first again; the stamp is fresh.
    presenter.refreshLocal();
    EXPECT_EQ(refresh(presenter), 0);

    // Even a stamp written by the last answer is now one millisecond older than the span, so
    // reading the table first no longer spares the request.
    clock.advance(RepeatTaskListPresenter::kRefreshSpanMs + 1);
    presenter.refreshLocal();
    EXPECT_EQ(refresh(presenter), 1);
}

TEST_F(RepeatTaskListPresenterTest, AnEmptyTableAsksTheServerAndARefusalKeepsTheList)
{
    // The stamp is fresh, so the request below can come from nothing but the empty table.
    recordExpire(kRepeatTaskRefTimeKey);
    serve({ task(3, 1, 300) });
    RepeatTaskListPresenter presenter(db.get(), "u100", UserSession::app());
    EXPECT_EQ(refresh(presenter), 1);
    EXPECT_EQ(idsOf(presenter.items.get()), QList<qint64> { 3 });

    // The second refresh of the same presenter asks whatever the stamp says, and now it is
    // refused. Both the shown list and the table must survive, so old rows may go only once a good
    // answer is in.
    area.failWith("repeat_task/list", 500, "Busy");
    EXPECT_EQ(refresh(presenter), 1);
    EXPECT_TRUE(presenter.loadState().get().hasFailed());
    EXPECT_EQ(idsOf(presenter.items.get()), QList<qint64> { 3 });
    EXPECT_EQ(RepeatTaskDao(db.get()).listAll().size(), 1u);
}

TEST_F(RepeatTaskListPresenterTest, SortMenuReversesTheCurrentKeyAndKeepsTheDirectionForOthers)
{
    // The arguments are id, status, creation time, count and type. Creation time descending gives
    // 1, 3, 2, while status and count descending both give 2, 1, 3.
    store({ task(1, 0, 300, 5, 2), task(2, 1, 100, 9, 0), task(3, -1, 200, 1, 1) });
    recordExpire(kRepeatTaskRefTimeKey);
    RepeatTaskListPresenter presenter(db.get(), "u100", UserSession::app());
    refresh(presenter);
    EXPECT_EQ(idsOf(presenter.items.get()), (QList<qint64> { 1, 3, 2 })); // newest first

    // Key 0 is already the current one, so the tap reverses it to ascending: 100, 200, 300 are
    // tasks 2, 3, 1. The sort is saved as the key index and then 1 for ascending or 0 for
    // descending.
    presenter.tapSort(0);
    EXPECT_EQ(idsOf(presenter.items.get()), (QList<qint64> { 2, 3, 1 }));
    EXPECT_EQ(KV::getUserString(kRepeatTaskSortKey), "0,1");
    presenter.tapSort(0);
    EXPECT_EQ(KV::getUserString(kRepeatTaskSortKey), "0,0");

    presenter.tapSort(2); // count, still descending
    EXPECT_EQ(idsOf(presenter.items.get()), (QList<qint64> { 2, 1, 3 }));
    presenter.tapSort(1); // status, descending
    EXPECT_EQ(idsOf(presenter.items.get()), (QList<qint64> { 2, 1, 3 }));
    // The first tap selects type and keeps descending; the second reverses it. Types 0, 1, 2
    // belong to tasks 2, 3, 1.
    presenter.tapSort(3);
    presenter.tapSort(3); // type, ascending
    EXPECT_EQ(idsOf(presenter.items.get()), (QList<qint64> { 2, 3, 1 }));
    EXPECT_EQ(api.service.requestCount("repeat_task/list"), 0);

    // The stored sort is read back; a damaged one is creation time, newest first.
    EXPECT_EQ(
        RepeatTaskListPresenter(db.get(), "u100", UserSession::app()).currentSort().getValue(),
        "3,1");
    // Neither part of this text is a number. The order still names the column createtime, so
    // nothing of the stored text ends up as a column.
    KV::saveUserString(kRepeatTaskSortKey, "type; DROP TABLE,x");
    const RepeatTaskListPresenter damaged(db.get(), "u100", UserSession::app());
    EXPECT_EQ(RepeatTaskListPresenter::orderOf(damaged.currentSort()),
        (OrderByCol { "createtime", false }));
    // An unknown key falls back to creation time but keeps the direction it came with.
    EXPECT_EQ(
        RepeatTaskListPresenter::orderOf(SortFilter(9, true)), (OrderByCol { "createtime", true }));
}

TEST_F(RepeatTaskListPresenterTest, SortButtonFromFourTasks)
{
    recordExpire(kRepeatTaskRefTimeKey);
    store({ task(1, 1, 1), task(2, 1, 2), task(3, 1, 3) });
    RepeatTaskListPresenter presenter(db.get(), "u100", UserSession::app());
    refresh(presenter);
    EXPECT_FALSE(presenter.showsSortButton());
    store({ task(4, 1, 4) });
    // Without this the next refresh would ask the server, which holds no tasks here, and its empty
    // list would replace the four rows.
    presenter.refreshLocal();
    refresh(presenter);
    EXPECT_TRUE(presenter.showsSortButton());
}

TEST_F(RepeatTaskListPresenterTest, CardsShowAmountFeeStatusAndNextRun)
{
    TextsLanguageScope english(TextsLanguageScope::english());
    RepeatTask coupon = task(1, 1, 1);
    // A negative fee is a coupon. The card shows the amount before the coupon, 100 - (-5) =
    // 105.00, and names the 5.00 separately.
    coupon.data->fee = -5;
    coupon.data->category = Category(QStringLiteral("Food"), 0);
    coupon.data->category->id = 40;
    const RepeatTaskCard card = RepeatTaskCard::of(coupon);
    EXPECT_EQ(card.title, "Expense-Food");
    EXPECT_EQ(card.amount, "105.00");
    EXPECT_EQ(card.feeKind, RepeatTaskCard::FeeKind::Coupon);
    EXPECT_EQ(card.feeText, "(Coupon 5.00)");
    EXPECT_EQ(card.statusText, "In Progress");
    EXPECT_EQ(card.schedule, "Daily Never End");
    EXPECT_EQ(card.runLine, "Will execute again on 2024-05-16 (Thu)");

    EXPECT_EQ(RepeatTaskCard::of(task(2, 1, 1)).amount, "100.00");
    // The status decides the run line before the rule does: a suspended task (0) has no line at
    // all, a completed one (-1) has a fixed text. An unknown status such as 7 is shown as "--".
    EXPECT_FALSE(RepeatTaskCard::of(task(3, 0, 1)).runLine);
    EXPECT_EQ(RepeatTaskCard::of(task(4, -1, 1)).runLine, "Do Not Run Anymore");
    EXPECT_EQ(RepeatTaskCard::of(task(5, 7, 1)).statusText, "--");
    EXPECT_EQ(repeatTaskBillsTitle(3), "Bill Records (3 txns)");

    // Takes over while the English scope is still alive. Cards are built anew here because their
    // texts are fixed when of runs.
    TextsLanguageScope chinese(TextsLanguageScope::chinese());
    EXPECT_EQ(RepeatTaskCard::of(task(2, 1, 1)).runLine, "2024-05-16（周四）将再次执行");
    EXPECT_EQ(RepeatTaskCard::of(coupon).feeText, "（优惠5.00）");
    EXPECT_EQ(repeatTaskBillsTitle(3), "账单记录（3条）");
}

// A running task whose end has come predicts no run, whether the server has marked it completed
// or not. Start 2024-01-01; the next run days and weekdays were computed apart from this code
// (Python: the first day after today that the rule names; an end by count (winning over a date)
// allows a run while fewer were made, an end by date a run on or before it).
TEST_F(RepeatTaskListPresenterTest, ARunningTaskWhoseEndHasComePredictsNoRun)
{
    TextsLanguageScope english(TextsLanguageScope::english());
    const QString ended = QStringLiteral("Do Not Run Anymore");
    const struct
    {
        const char *name;
        QDate today;
        RepeatConfig rule;
        // The first field is the last date, the second the number of runs, with -1 for no count.
        // With a count of 6, five runs made still allow 1 July, while six made end the task even
        // if the date lies ahead.
        std::optional<RepeatEnd> end;
        int made;
        QString runLine;
    } cases[] = {
        { "monthly, ended 2024-06-30", { 2024, 7, 15 }, { "month", { "1" } },
            RepeatEnd { "2024-06-30", -1 }, 0, ended },
        { "monthly, ends on its next run day", { 2024, 7, 15 }, { "month", { "1" } },
            RepeatEnd { "2024-08-01", -1 }, 0, "Will execute again on 2024-08-01 (Thu)" },
        { "monthly, ends the day before its next run", { 2024, 7, 15 }, { "month", { "1" } },
            RepeatEnd { "2024-07-31", -1 }, 0, ended },
        { "daily, ends today", { 2024, 7, 15 }, { "day", {} }, RepeatEnd { "2024-07-15", -1 }, 0,
            ended },
        { "after 6 runs, 6 made", { 2024, 6, 15 }, { "month", { "1" } }, RepeatEnd { {}, 6 }, 6,
            ended },
        { "after 6 runs, 5 made", { 2024, 6, 15 }, { "month", { "1" } }, RepeatEnd { {}, 6 }, 5,
            "Will execute again on 2024-07-01 (Mon)" },
        { "a count wins over a passed date", { 2024, 6, 15 }, { "month", { "1" } },
            RepeatEnd { "2024-03-31", 6 }, 3, "Will execute again on 2024-07-01 (Mon)" },
        { "a count wins over a date ahead", { 2024, 6, 15 }, { "month", { "1" } },
            RepeatEnd { "2024-12-31", 6 }, 6, ended },
        { "never ends", { 2024, 7, 15 }, { "month", { "1" } }, std::nullopt, 40,
            "Will execute again on 2024-08-01 (Thu)" },
    };
    for (const auto &c : cases) {
        // Replaces the fixture's time for one case, and must exist before the card is built
        // because the prediction starts from today.
        FakeClock clock { QDateTime(c.today, QTime(10, 0)).toMSecsSinceEpoch() };
        // Status 1 is needed, since the other statuses settle the run line without looking at the
        // rule or the end.
        RepeatTask running = task(1, 1, 1, c.made);
        running.data->start = QStringLiteral("2024-01-01");
        running.data->repeat = c.rule;
        running.data->end = c.end;
        EXPECT_EQ(RepeatTaskCard::of(running).runLine, c.runLine) << c.name;
    }
}

TEST_F(RepeatTaskListPresenterTest, DetailListsTheTasksLiveBillsUnderOneHeader)
{
    TextsLanguageScope english(TextsLanguageScope::english());
    const auto bill = [](qint64 id, qint64 pack, int status, const QString &user = "u100") {
        Bill b;
        b.id = id;
        b.userid = user;
        b.type = 0;
        b.money = 10;
        b.status = status;
        // A higher id means a later time, which lets the test check newest first by id.
        b.time = b.createtime = b.updatetime = 1715738400 + id;
        b.packId = pack;
        return b;
    };
    // Bills 1 to 3 should remain. Bill 4 is deleted, 5 belongs to another pack and 6 to another
    // user; 6 would otherwise come first as the newest.
    BillDao(db.get()).saveAll(
        QList<Bill> { bill(1, 5000, Bill::kStatusSynced), bill(2, 5000, Bill::kStatusChanged),
            bill(3, 5000, Bill::kStatusSynced), bill(4, 5000, Bill::kStatusDeleted),
            bill(5, 6000, Bill::kStatusSynced), bill(6, 5000, Bill::kStatusSynced, "someone") });
    RepeatTaskDetailPresenter presenter(
        5000, [] { return QStringLiteral("u100"); }, db.get());
    // Before loading there is no list at all, which differs from a loaded list without bills.
    EXPECT_FALSE(presenter.bills.get());
    presenter.loadBills();
    // Read without waiting, so loadBills has to publish its result before it returns.
    const auto list = presenter.bills.get();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->groups().size(), 1u);
    EXPECT_EQ(list->groups()[0]->getTitle(), "Bill Records (3 txns)");
    ASSERT_EQ(list->bills().size(), 3);
    EXPECT_EQ(list->bills()[0].id, 3); // newest first
}
