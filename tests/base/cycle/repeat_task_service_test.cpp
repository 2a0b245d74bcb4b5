// Saving, switching and deleting repeat tasks against the fake service: nothing is stored
// unless the server agreed, then the task, its bills and the events in their order.

#include "base/cycle/repeat_task_service.h"
#include "base/cycle/repeat_task_submit_presenter.h"

#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/repeat_task_dao.h"
#include "base/eventbus/event_names.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"

#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_repeat_task_service.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A bill as the server would create it for a task. packId has to equal the task's id, since
// listByPackId finds the bill through it.
Bill madeBill(qint64 id, qint64 packId)
{
    Bill bill;
    bill.id = id;
    bill.userid = QStringLiteral("u100");
    bill.type = 0;
    bill.money = 30;
    bill.status = Bill::kStatusSynced;
    bill.time = bill.createtime = bill.updatetime = 1715738400 + id;
    bill.packId = packId;
    return bill;
}

// A task as the editor would send it the first time, with no id and no status; the tests expect
// both from the answer. The fee of -2 is a coupon, and the two month days check that a list of
// values survives the round trip.
RepeatTask newTask()
{
    RepeatTask task;
    task.userId = QStringLiteral("u100");
    task.createInSec = 1715738400;
    RepeatTaskData data;
    data.start = QStringLiteral("2024-05-15");
    data.repeat
        = RepeatConfig { QStringLiteral("month"), { QStringLiteral("1"), QStringLiteral("15") } };
    data.money = 30;
    data.fee = -2;
    data.time = QStringLiteral("09:05");
    task.data = data;
    return task;
}

// Calls the service against a fake server and a real database file, then compares three things:
// the returned task, the stored rows and the recorded events. Each test starts with an empty table
// and a signed-in user.
class RepeatTaskServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("tasks.db")), QString());
        api.signIn();
    }
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    // Reads the table itself, so a test sees what was stored and not just what the call returned.
    std::vector<RepeatTask> storedTasks() { return RepeatTaskDao(db.get()).listAll(); }
    // A task the server and the table both hold, with the given status.
    RepeatTask storedTask(int status)
    {
        // Goes through a real save so that the server and the table agree on the id. The wanted
        // status is then forced into both, because a new task comes back as running.
        const std::optional<RepeatTask> saved = FakeApi::await(
            RepeatTaskService::submit(UserSession::app(), db.get(), "u100", newTask()));
        EXPECT_TRUE(saved);
        RepeatTask task = *saved;
        task.status = status;
        // The task just saved is the last one in the fake's list. If its status were left alone, a
        // toggle would be answered from the wrong starting point.
        area.tasks.last()["status"] = status;
        RepeatTaskDao(db.get()).insertOrReplace(task);
        // Drops the events of the save above, so a test finds just those of its own action.
        events.clear();
        return task;
    }

    FakeApi api;
    FakeRepeatTaskService area { api.service };
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    // Records these three events; names keeps the order in which they were sent.
    EventRecorder events { { kEventAssetRefreshForce, kEventBillMainRefreshLocal,
        kEventRepeatTaskRefreshLoc } };
};

} // namespace

TEST_F(RepeatTaskServiceTest, ASaveWithBillsStoresTaskAndBillsThenAnnouncesInOrder)
{
    // The fake hands these bills out with the next save. Their pack id is 5000 because that is the
    // id it gives the first task.
    area.nextBills = { madeBill(1, 5000).toJson(), madeBill(2, 5000).toJson() };
    const std::optional<RepeatTask> saved = FakeApi::await(
        RepeatTaskService::submit(UserSession::app(), db.get(), "u100", newTask()));
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->taskId, 5000);
    EXPECT_EQ(saved->status, 1);

    // The server's loose answer (data as text, amounts as text, values as numbers) is stored.
    const std::vector<RepeatTask> stored = storedTasks();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].taskId, 5000);
    EXPECT_EQ(stored[0].data->money, 30);
    EXPECT_EQ(stored[0].data->fee, -2);
    EXPECT_EQ(stored[0].data->repeat.value, (QStringList { "1", "15" }));
    EXPECT_EQ(BillDao(db.get()).listByPackId("u100", 5000).size(), 2);
    // All three events are sent because bills arrived with the task. A save or toggle that brings
    // no bills sends just the last one.
    EXPECT_EQ(events.names(),
        (QStringList {
            "asset.refresh_force", "bill.main_refresh_local", "repeattask_refresh_loc" }));

    // The request carries the task as JSON text in the form field v. Inside it, data must be a
    // nested object and not text again, although the answer may hold it as text.
    const Json sent
        = Json::parse(api.service.lastRequest("repeat_task/submit")->field("v").toStdString());
    EXPECT_EQ(sent["data"]["time"], "09:05");
    EXPECT_TRUE(sent["data"].is_object());
}

TEST_F(RepeatTaskServiceTest, ARefusedSaveChangesNothing)
{
    // The refusal yields an empty result, and the server's message reaches the user as a toast.
    // With no event sent, open views have no reason to reload.
    area.failWith("repeat_task/submit", 500, "Busy");
    EXPECT_FALSE(
        FakeApi::await(RepeatTaskService::submit(UserSession::app(), db.get(), "u100", newTask())));
    EXPECT_TRUE(storedTasks().empty());
    EXPECT_TRUE(events.names().isEmpty());
    EXPECT_EQ(api.toasts.messages(), QStringList { "Busy" });
}

TEST_F(RepeatTaskServiceTest, ASaveAnsweredWithoutTheTaskStoresNoRowAndAsksTheServerNextTime)
{
    // Sets a fresh stamp so that its removal can be seen below. With the stamp left in place, the
    // list would trust its table for up to two hours and miss the new task.
    recordExpire(kRepeatTaskRefTimeKey);
    area.answerWithoutTask = true;
    const std::optional<RepeatTask> saved = FakeApi::await(
        RepeatTaskService::submit(UserSession::app(), db.get(), "u100", newTask()));
    // The save still counts as successful although there is no task to store, so the result isn't
    // empty and the list is told to refresh.
    ASSERT_TRUE(saved);
    EXPECT_TRUE(storedTasks().empty());
    EXPECT_FALSE(KV::getUserInt(kRepeatTaskRefTimeKey));
    EXPECT_EQ(events.names(), QStringList { "repeattask_refresh_loc" });
}

TEST_F(RepeatTaskServiceTest, ToggleStoresTheServersTaskOrFlipsWithoutOne)
{
    struct Case
    {
        const char *name;
        int status;
        bool withTask;
        // With a task in the answer its status wins, so a completed task (-1) becomes 1. Without
        // one the service works the status out itself, and both 1 and -1 become 0.
        int expected;
    };
    const std::vector<Case> cases {
        { "running, answered", 1, true, 0 },
        { "suspended, answered", 0, true, 1 },
        { "completed, answered: the server's status", -1, true, 1 },
        { "running, no task in the answer", 1, false, 0 },
        { "completed, no task in the answer", -1, false, 0 },
    };
    for (const Case &c : cases) {
        // Table and server are emptied for each case, since the checks look at row 0 and the
        // fake's last task.
        RepeatTaskDao(db.get()).deleteAll();
        area.tasks.clear();
        // Must be off while storedTask saves, because a save answered without its task stores no
        // row. It is set for the case afterwards, so it affects the toggle alone.
        area.answerWithoutTask = false;
        const RepeatTask task = storedTask(c.status);
        area.answerWithoutTask = !c.withTask;
        const std::optional<RepeatTask> changed
            = FakeApi::await(RepeatTaskService::toggle(UserSession::app(), db.get(), "u100", task));
        ASSERT_TRUE(changed) << c.name;
        EXPECT_EQ(changed->status, c.expected) << c.name;
        EXPECT_EQ(storedTasks().at(0).status, c.expected) << c.name;
        EXPECT_EQ(events.names(), QStringList { "repeattask_refresh_loc" }) << c.name;
    }
    // The last case leaves a suspended task, and resuming needs no confirmation; suspending a
    // running one does.
    EXPECT_FALSE(RepeatTaskService::toggleNeedsConfirm(storedTasks().at(0)));
}

TEST_F(RepeatTaskServiceTest, ARefusedToggleKeepsTheStatus)
{
    const RepeatTask task = storedTask(1);
    area.failWith("repeat_task/toggle", 500, "Busy");
    EXPECT_TRUE(RepeatTaskService::toggleNeedsConfirm(task));
    EXPECT_FALSE(
        FakeApi::await(RepeatTaskService::toggle(UserSession::app(), db.get(), "u100", task)));
    EXPECT_EQ(storedTasks().at(0).status, 1);
    EXPECT_TRUE(events.names().isEmpty());
}

TEST_F(RepeatTaskServiceTest, DeleteRemovesOnlyTheTaskRow)
{
    const RepeatTask task = storedTask(1);
    // A bill of the same pack, which must outlive its task: deleting a task ends future runs but
    // keeps what was already booked.
    BillDao(db.get()).saveAll(QList<Bill> { madeBill(1, 5000) });
    EXPECT_TRUE(
        FakeApi::await(RepeatTaskService::deleteTask(UserSession::app(), db.get(), "u100", task)));
    EXPECT_TRUE(storedTasks().empty());
    EXPECT_TRUE(area.tasks.isEmpty());
    EXPECT_EQ(BillDao(db.get()).listByPackId("u100", 5000).size(), 1);
    EXPECT_EQ(events.names(), QStringList { "repeattask_refresh_loc" });

    area.failWith("repeat_task/delete", 500, "Busy");
    // Puts the row back for the second half, where the refused delete must leave it alone.
    RepeatTaskDao(db.get()).insertOrReplace(task);
    EXPECT_FALSE(
        FakeApi::await(RepeatTaskService::deleteTask(UserSession::app(), db.get(), "u100", task)));
    EXPECT_EQ(storedTasks().size(), 1u);
}

TEST_F(RepeatTaskServiceTest, EditorSavesACopyAndClosesOnlyAfterTheServerAgreed)
{
    RepeatTask stored = storedTask(1);
    stored.data->category = Category(QStringLiteral("Food"), 0);
    stored.data->category->id = 40;
    stored.data->category->bookId = -1;
    // A snapshot to compare with after the refused save. It shows that the editor changes a copy
    // and leaves the caller's task as it was.
    const Json before = stored.toJson();

    RepeatTaskSubmitPresenter editor(stored, "u100", UserSession::app(), db.get());
    int closed = 0;
    editor.onClose = [&closed] { ++closed; };
    EXPECT_EQ(editor.form.total, 32); // money 30 plus the coupon of 2
    editor.form.total = 50;
    area.failWith("repeat_task/submit", 500, "Busy");
    editor.save(QStringLiteral(" gym "));
    // Waits for saving to end and not for closing, because a refused save leaves the editor open
    // with its input.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor.saving.get(); }));
    EXPECT_EQ(closed, 0);
    EXPECT_EQ(stored.toJson(), before);
    EXPECT_EQ(storedTasks().at(0).data->money, 30);

    // Takes over the answers on the same service in place of the failing one. It starts without
    // tasks, so it needs the old list to know the task being saved.
    FakeRepeatTaskService fresh(api.service); // answers again
    fresh.tasks = area.tasks;
    editor.save(QStringLiteral(" gym "));
    EXPECT_TRUE(QTest::qWaitFor([&] { return closed == 1; }));
    // The form holds the total before the coupon, so the stored money is 50 - 2 = 48. The remark
    // is stored without its outer spaces.
    EXPECT_EQ(storedTasks().at(0).data->money, 48);
    EXPECT_EQ(storedTasks().at(0).data->remark, "gym");

    editor.toggle();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !editor.switching.get(); }));
    EXPECT_EQ(editor.status(), 0);
}

TEST_F(RepeatTaskServiceTest, EditorRefusesAnIncompleteTaskWithoutAsking)
{
    RepeatTaskSubmitPresenter editor(std::nullopt, "u100", UserSession::app(), db.get());
    // The missing start date is found before anything is sent, so the toast is there at once and
    // no waiting is needed.
    editor.save(QString());
    EXPECT_EQ(api.toasts.messages(), QStringList { "Please select a start date" });
    EXPECT_FALSE(editor.saving.get());
    EXPECT_EQ(api.service.requestCount("repeat_task/submit"), 0);
}
