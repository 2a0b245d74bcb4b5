// A stored record whose images text went bad is still read, without its images, by every reader
// of its table: one such row must never make a list, a page or the push queue unreadable.

#include "base/database/bill_dao.h"
#include "base/database/bill_sync_dao.h"
#include "base/database/installment_dao.h"
#include "base/database/repeat_task_dao.h"

#include "bill_factory.h"
#include "support/dao_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>

namespace {

// Images texts that the strict reader refuses: not JSON, an object, a list with a number, the
// text of a text.
const char *const kBrokenImages[] = { "[a", "{}", "[1]", "\"a.jpg\"" };

// What a reader gave of each bill: its images ("none" for no list, else the keys joined).
std::map<qint64, std::string> imagesById(const QList<Bill> &bills)
{
    std::map<qint64, std::string> out;
    for (const Bill &b : bills)
        out[b.id] = b.images ? b.images->join(u',').toStdString() : std::string("none");
    return out;
}

} // namespace

TEST_F(DaoTest, BillsWithUnreadableStoredImagesAreReadWithoutThemByEveryReader)
{
    BillDao dao(dbp());
    // Bill 1 keeps readable images; bills 2 to 5 have theirs broken. All wait to be pushed.
    for (qint64 id = 1; id <= 5; ++id) {
        Bill b = billtest::bill(id, 1000 + id);
        b.status = Bill::kStatusChanged;
        b.images = QStringList { QStringLiteral("k%1.jpg").arg(id) };
        dao.insertOrReplace(b);
    }
    for (qint64 id = 2; id <= 5; ++id)
        db().execute("UPDATE user_bill SET images=? WHERE id=?", { kBrokenImages[id - 2], id });

    const std::map<qint64, std::string> wanted
        = { { 1, "k1.jpg" }, { 2, "" }, { 3, "" }, { 4, "" }, { 5, "" } };
    const Where all = Where::sql({ "userid=?" }, { QStringLiteral("u1") });
    const std::vector<OrderByCol> order = BillDao::billOrderCols();
    const struct
    {
        const char *reader;
        std::function<QList<Bill>()> read;
    } readers[] = {
        { "rows as JSON",
            [&] {
                const std::vector<Bill> read = dao.listAll(all);
                return QList<Bill>(read.begin(), read.end());
            } },
        { "straight from the statement",
            [&] {
                const std::vector<Bill> read = dao.queryBills(all);
                return QList<Bill>(read.begin(), read.end());
            } },
        { "a loaded list", [&] { return dao.loadList(all, order, std::nullopt, true); } },
        { "some columns",
            [&] {
                return dao.loadShownColumns({}, all, all, order, 100,
                    { "id", "userid", "type", "money", "status", "time", "images" }, false);
            } },
        { "the push queue",
            [&] { return BillSyncDao(dbp()).listUnSync(QStringLiteral("u1"), 100); } },
        { "by id",
            [&] {
                return dao.loadByIds({ 1, 2, 3, 4, 5 }, true);
            } },
    };
    for (const auto &r : readers) {
        SCOPED_TRACE(r.reader);
        EXPECT_EQ(imagesById(r.read()), wanted);
    }
    const std::optional<Bill> one = dao.findById(3, true, true);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->images, QStringList());
}

TEST_F(DaoTest, PlansAndRepeatTasksWithUnreadableStoredImagesAreReadWithoutThem)
{
    Installment plan;
    plan.dataId = 41;
    plan.userid = QStringLiteral("u1");
    plan.data = InstallmentData();
    plan.data->images = QStringList { QStringLiteral("p.jpg") };
    plan.data->remark = QStringLiteral("phone");
    RepeatTask task;
    task.taskId = 51;
    task.userId = QStringLiteral("u1");
    task.data = RepeatTaskData();
    task.data->repeat.type = QStringLiteral("month");
    task.data->images = QStringList { QStringLiteral("t.jpg") };
    task.data->remark = QStringLiteral("rent");

    InstallmentDao plans(dbp());
    RepeatTaskDao tasks(dbp());
    // A text that is not JSON, and a list with a number.
    for (const char *broken : { "\"[a\"", "[1]" }) {
        SCOPED_TRACE(broken);
        plans.insertOrReplace(plan);
        tasks.insertOrReplace(task);
        const std::string set
            = std::string("SET data=json_set(data, '$.images', json('") + broken + "')) WHERE id=?";
        db().execute("UPDATE user_installment " + set, { qint64(41) });
        db().execute("UPDATE user_repeattask " + set, { qint64(51) });

        const std::vector<Installment> readPlans = plans.listAll();
        ASSERT_EQ(readPlans.size(), 1u);
        ASSERT_TRUE(readPlans[0].data);
        EXPECT_EQ(readPlans[0].data->images, std::nullopt);
        EXPECT_EQ(readPlans[0].data->remark, QStringLiteral("phone"));
        const std::vector<RepeatTask> readTasks = tasks.listAll();
        ASSERT_EQ(readTasks.size(), 1u);
        ASSERT_TRUE(readTasks[0].data);
        EXPECT_EQ(readTasks[0].data->images, std::nullopt);
        EXPECT_EQ(readTasks[0].data->remark, QStringLiteral("rent"));
    }
}

// Writing such a record back keeps the stored images text as it was, in the table only: the
// server form says "no images", as it does for every record without readable ones (its readers
// refuse such a value). Images given to the record replace the text.
TEST_F(DaoTest, UnreadableStoredImagesAreWrittenBackAsTheyWere)
{
    BillDao bills(dbp());
    const auto storedText = [this](const char *table, qint64 id) {
        const std::string column = std::string(table) == "user_bill" ? "images" : "data";
        return db().queryValue("SELECT " + column + " FROM " + table + " WHERE id=?", { id });
    };
    for (const char *broken : kBrokenImages) {
        SCOPED_TRACE(broken);
        Bill b = billtest::bill(1, 1001);
        bills.insertOrReplace(b);
        db().execute("UPDATE user_bill SET images=? WHERE id=?", { broken, qint64(1) });
        std::optional<Bill> read = bills.findById(1);
        ASSERT_TRUE(read);
        EXPECT_FALSE(read->hasImages());
        read->remark = QStringLiteral("edited");
        ASSERT_TRUE(bills.insertOrReplace(*read));
        EXPECT_EQ(storedText("user_bill", 1), Json(broken));
        EXPECT_EQ(bills.findById(1)->remark, QStringLiteral("edited"));
        EXPECT_TRUE(read->toJson()["images"].is_null());
        read->images = QStringList { QStringLiteral("n.jpg") };
        bills.insertOrReplace(*read);
        EXPECT_EQ(bills.findById(1)->images, QStringList { QStringLiteral("n.jpg") });
    }

    // A readable text and no text stay what they were.
    for (const Json &kept : { Json("[\"k.jpg\"]"), Json() }) {
        bills.insertOrReplace(billtest::bill(2, 1002));
        db().execute("UPDATE user_bill SET images=? WHERE id=?", { kept, qint64(2) });
        bills.insertOrReplace(*bills.findById(2));
        EXPECT_EQ(storedText("user_bill", 2), kept);
    }

    // The images value inside a plan's and a task's details, as the table holds it.
    const auto storedImages = [&](const char *table, qint64 id) {
        return Json::parse(storedText(table, id).get<std::string>()).at("images");
    };
    Installment plan;
    plan.dataId = 41;
    plan.userid = QStringLiteral("u1");
    plan.inCount = 1;
    plan.data = InstallmentData();
    RepeatTask task;
    task.taskId = 51;
    task.userId = QStringLiteral("u1");
    task.data = RepeatTaskData();
    task.data->repeat.type = QStringLiteral("month");
    InstallmentDao plans(dbp());
    RepeatTaskDao tasks(dbp());
    for (const char *broken : { "\"[a\"", "[1]" }) {
        SCOPED_TRACE(broken);
        plans.insertOrReplace(plan);
        tasks.insertOrReplace(task);
        const std::string set
            = std::string("SET data=json_set(data, '$.images', json('") + broken + "')) WHERE id=?";
        db().execute("UPDATE user_installment " + set, { qint64(41) });
        db().execute("UPDATE user_repeattask " + set, { qint64(51) });
        const Json stored = Json::parse(broken);

        // The plan's debt settings, written over the stored plan.
        const std::optional<Installment> changed = plans.updateDebtSettings(41, false, true);
        ASSERT_TRUE(changed);
        EXPECT_EQ(storedImages("user_installment", 41), stored);
        EXPECT_EQ(plans.findById(41)->inCount, 0);
        EXPECT_TRUE(changed->toJson()["data"]["images"].is_null());
        // A stored task written back as read (a switch the server answered without it).
        std::optional<RepeatTask> read = tasks.findById(51);
        ASSERT_TRUE(read);
        read->status = 0;
        tasks.insertOrReplace(*read);
        EXPECT_EQ(storedImages("user_repeattask", 51), stored);
        EXPECT_TRUE(read->toJson()["data"]["images"].is_null());
        read->data->images = QStringList { QStringLiteral("t.jpg") };
        tasks.insertOrReplace(*read);
        EXPECT_EQ(tasks.findById(51)->data->images, QStringList { QStringLiteral("t.jpg") });
    }
}
