// Installment plans, repeat tasks, budgets, cards and the user log.
#include "base/records/asset.h"
#include "base/records/book.h"
#include "base/records/card.h"
#include "base/records/filter/date_filter.h"
#include "base/records/home_activity.h"
#include "base/records/installment.h"
#include "base/records/repeat_task.h"
#include "base/records/user_budget.h"
#include "base/records/user_log.h"

#include "support/fake_clock.h"
#include "support/json_text.h"

#include <gtest/gtest.h>

TEST(InstallmentRecord, ReaderLenientMoneyDetailsAndCountedAmount)
{
    // The data field is a JSON text inside the JSON, and its images are a text inside that one,
    // hence the layers of backslashes. The reader has to decode each level.
    Installment plan = Installment::fromJson(j(
        R"({"status":1,"money":"12.5","fee":"abc","totalmoney":null,"data":"{\"billflag\":null,\"feeincount\":0,\"images\":\"[\\\"a\\\",null]\",\"tags\":[\"t\",3],\"category\":{\"id\":4,\"name\":\"Food\",\"type\":0}}"})"));
    // Amounts are lenient: "12.5" is read from text, while an unreadable, null or missing amount
    // becomes 0.
    EXPECT_EQ(plan.money, 12.5);
    EXPECT_EQ(plan.fee, 0);
    EXPECT_EQ(plan.totalMoney, 0);
    EXPECT_EQ(plan.totalFee, 0);
    EXPECT_FALSE(plan.type.has_value()); // the reader keeps what the map says
    ASSERT_TRUE(plan.data.has_value());
    // A null flag reads as 0.
    EXPECT_EQ(plan.data->billflag, 0);
    EXPECT_EQ(plan.data->feeincount, 0);
    EXPECT_FALSE(plan.isFeeInCount());
    EXPECT_EQ(plan.data->images, QStringList { QStringLiteral("a") });
    // The number among the tags is skipped.
    EXPECT_EQ(plan.data->tags, QStringList { QStringLiteral("t") });
    ASSERT_TRUE(plan.data->category.has_value());
    EXPECT_EQ(plan.data->category->id, 4);
    // The category is kept as one JSON text in both forms.
    EXPECT_TRUE(plan.toJson()["data"]["category"].is_string());
    // The category came in as an object and is written as text, so the reader has to accept both
    // forms.
    EXPECT_EQ(Installment::fromJson(plan.toDbJson()).data->category->name, QStringLiteral("Food"));

    // An empty list and the text "null" both mean that the plan has no details.
    EXPECT_FALSE(Installment::fromJson(j(R"({"status":1,"data":[]})")).data.has_value());
    EXPECT_FALSE(Installment::fromJson(j(R"({"status":1,"data":"null"})")).data.has_value());
    // The status is required, and null counts as missing. The count is strict, so the text "3" is
    // refused although a text amount would be read. A boolean amount is refused as well.
    EXPECT_THROW(Installment::fromJson(j(R"({"money":1})")), JsonTypeError);
    EXPECT_THROW(Installment::fromJson(j(R"({"status":null})")), JsonTypeError);
    EXPECT_THROW(Installment::fromJson(j(R"({"status":1,"money":true})")), JsonTypeError);
    EXPECT_THROW(Installment::fromJson(j(R"({"status":1,"count":"3"})")), JsonTypeError);

    // A new plan comes with its details filled in, so data can be used without a check.
    Installment counted = Installment::newInstance();
    EXPECT_EQ(counted.data->feetype, QStringLiteral("ave"));
    EXPECT_EQ(counted.data->lefttype, QStringLiteral("first"));
    counted.money = 300;
    counted.fee = 12.34;
    EXPECT_EQ(counted.getMoneyWithFee(), 300);
    counted.data->setIsFeeInCount(true);
    // Once the fee is counted in, it is added to the money: 300 + 12.34 = 312.34. Before that the
    // fee was ignored.
    EXPECT_EQ(counted.getMoneyWithFee(), 312.34);
    counted.data->setIsFeeInCount(false);
    // Switching the flag off clears it instead of storing 0; a 0 that was read, as in the first
    // plan, also means not counted.
    EXPECT_FALSE(counted.data->feeincount.has_value());
    // A plan that is not counted amounts to 0 whatever its money and fee. A missing inCount has
    // the same effect, so the 300 above relies on newInstance setting it.
    counted.inCount = 0;
    EXPECT_EQ(counted.getMoneyWithFee(), 0);
    counted.inCount = std::nullopt;
    EXPECT_EQ(counted.getMoneyWithFee(), 0);
}

// A plan or task without images keeps having none after it is stored and read again (its row
// writes null), where a list of images, even an empty one, stays a list.
TEST(PlanRecords, NoImagesStayAbsentThroughTheStore)
{
    Installment plan = Installment::newInstance();
    // The reader refuses a plan without a status, so one is set before the round trips.
    plan.status = 1;
    ASSERT_FALSE(plan.data->images);
    // Both written forms are tried, since the table form and the server form are produced by
    // different methods.
    EXPECT_FALSE(Installment::fromJson(plan.toDbJson()).data->images);
    EXPECT_FALSE(Installment::fromJson(plan.toJson()).data->images);
    // From here on the list exists but is empty, and reading it back must not turn it into "none".
    plan.data->images = QStringList();
    EXPECT_EQ(Installment::fromJson(plan.toDbJson()).data->images, QStringList());

    // The details carry no images key, which must read as absent rather than as an empty list.
    RepeatTask task = RepeatTask::fromJson(j(
        R"({"type":0,"status":1,"data":{"repeat":{"type":"day","value":[]},"money":5,"remark":"gym"}})"));
    ASSERT_TRUE(task.data);
    ASSERT_FALSE(task.data->images);
    EXPECT_FALSE(RepeatTask::fromJson(task.toDbJson()).data->images);
    EXPECT_FALSE(RepeatTask::fromJson(task.toJson()).data->images);
    task.data->images = QStringList { QStringLiteral("k") };
    EXPECT_EQ(RepeatTask::fromJson(task.toDbJson()).data->images, QStringList { "k" });
}

TEST(RepeatTaskRecord, RuleEndAndDetailsReader)
{
    // The repeat values mix numbers with a text, and all of them become text. "32" is kept
    // although no month has that day: reading does not check the range.
    const RepeatTask task = RepeatTask::fromJson(j(R"({"type":0,"data":{
        "repeat":{"type":"month","value":[1,15,"32"]},"end":null,"billflag":null,
        "money":"30","category":"{\"id\":4,\"name\":\"Rent\",\"type\":0}","tags":["a"]}})"));
    ASSERT_TRUE(task.data.has_value());
    EXPECT_EQ(task.data->repeat.value,
        (QStringList { QStringLiteral("1"), QStringLiteral("15"), QStringLiteral("32") }));
    EXPECT_FALSE(task.data->end.has_value());
    EXPECT_EQ(task.data->billflag, 0);
    // The amount is lenient here too, so the text "30" gives 30.
    EXPECT_EQ(task.data->money, 30);
    // The category arrived as a JSON text and was decoded on reading.
    EXPECT_EQ(task.data->category->name, QStringLiteral("Rent"));
    // The category is an object in the server form; tags survive a write and a read.
    EXPECT_TRUE(task.toJson()["data"]["category"].is_object());
    EXPECT_EQ(
        RepeatTask::fromJson(task.toDbJson()).data->tags, QStringList { QStringLiteral("a") });

    // A null value list reads as an empty list. The end carries both a date and a count; both are
    // kept, and byDate reports true, so the presence of a count does not make it an end by count.
    const RepeatTaskData byCount = *RepeatTaskData::fromJson(
        j(R"({"repeat":{"type":"day","value":null},"end":{"date":"2025-01-01","count":10}})"));
    EXPECT_TRUE(byCount.repeat.value.isEmpty());
    EXPECT_EQ(byCount.end->count, 10);
    EXPECT_TRUE(byCount.end->byDate());
    // A null count reads as 0, and the end itself still exists.
    EXPECT_EQ(RepeatEnd::fromJson(j(R"({"count":null})"))->count, 0);

    // "repeat" and "end" must be objects; a JSON text is not accepted for either.
    for (const char *bad : { R"({"type":0,"data":{"repeat":"{\"type\":\"day\"}"}})",
             R"({"type":0,"data":{}})", R"({"type":0,"data":{"repeat":{"type":"day"},"end":"{}"}})",
             R"({"type":0,"data":{"repeat":{"type":"day","value":"1"}}})",
             R"({"type":0,"data":{"repeat":{"value":[]}}})", R"({"data":null})" }) {
        SCOPED_TRACE(bad);
        // The other cases lack repeat, give its value as a text instead of a list, lack its type,
        // or lack the task's own type.
        EXPECT_THROW(RepeatTask::fromJson(j(bad)), JsonTypeError);
    }
    const RepeatTask bare = RepeatTask::fromJson(j(R"({"type":1,"data":"null"})"));
    EXPECT_FALSE(bare.data.has_value());
    // A missing data is stored as the text "null", not as a JSON null, and the reader takes that
    // text as no data again.
    EXPECT_EQ(bare.toDbJson()["data"], "null");
}

TEST(UserBudgetRecord, ReaderFactoriesAndTypes)
{
    // The budgetid key decides whether there is a budget at all: without it the result is none,
    // even when other fields are present. A null budgetid is accepted, as the read below shows,
    // but a text one is refused.
    EXPECT_FALSE(UserBudget::fromJson(Json::object()).has_value());
    EXPECT_FALSE(UserBudget::fromJson(j(R"({"bookid":1})")).has_value());
    EXPECT_THROW(UserBudget::fromJson(j(R"({"budgetid":"1"})")), JsonTypeError);
    const UserBudget read = *UserBudget::fromJson(
        j(R"({"budgetid":null,"count":"x","category":{"id":3,"name":"Food","type":0}})"));
    // The count is lenient, so the unreadable "x" gives 0.
    EXPECT_EQ(read.count, 0);
    EXPECT_EQ(read.category->id, 3);

    const DateFilter march = DateFilter::create(2024, 3);
    const DateFilter year = DateFilter::newYearFilter(2024);
    DateFilter range;
    // A single day is neither a month nor a year. It gets type -1 and a null type info, where a
    // month gives 1 with "2024,3" and a year gives 2 with "2024".
    range.setSingleDayFilter(1700000000);
    EXPECT_EQ(UserBudget::buildTypeByFilter(march), 1);
    EXPECT_EQ(UserBudget::buildTypeInfo(march), QStringLiteral("2024,3"));
    EXPECT_EQ(UserBudget::buildTypeByFilter(year), 2);
    EXPECT_EQ(UserBudget::buildTypeInfo(year), QStringLiteral("2024"));
    EXPECT_EQ(UserBudget::buildTypeByFilter(range), -1);
    EXPECT_TRUE(UserBudget::buildTypeInfo(range).isNull());

    // The null user id is written as an empty text, while the unset ids and the creation time stay
    // null. The comparison covers the whole dump, so the order of the keys counts as well.
    const UserBudget full = UserBudget::newFullBudget(march, 12, QString());
    EXPECT_EQ(full.toJson().dump(),
        R"({"budgetid":null,"userid":"","bookid":12,"type":1,"typeinfo":"2024,3","flag":1,)"
        R"("cateid":null,"money":0.0,"createtime":null})");

    Category food(QStringLiteral("Food"), 0);
    food.id = 3;
    UserBudget cat = UserBudget::newCategoryBudget(
        QStringLiteral("u"), 12, 1, QStringLiteral("2024,3"), 0, food, 25.5, 4);
    // No argument is 100: the starting limit comes from the factory, while used is taken from the
    // 25.5 passed in.
    EXPECT_EQ(cat.limit, 100);
    EXPECT_EQ(cat.cateid, 3);
    EXPECT_EQ(cat.flag, UserBudget::kFlagCategory);
    EXPECT_EQ(cat.used, 25.5);
    // The total limit of 7 survives both calls, but the total used reads 0 afterwards, not the 8
    // given here. The category's own used and count are replaced by 9 and 2, not added to.
    cat.setTotalCateLimitAndUsed({ 7, 8 });
    cat.setUseData(9, 2);
    EXPECT_EQ(cat.totalCateLimit, 7);
    EXPECT_EQ(cat.totalCateUsed, 0);
    EXPECT_EQ(cat.used, 9);
    EXPECT_EQ(cat.count, 2);
    // Changing the limit and used amount on a copy shows that copyData brings both back into the
    // first budget.
    UserBudget other = cat;
    other.limit = 55;
    other.used = 66;
    cat.copyData(other);
    EXPECT_EQ(cat.limit, 55);
    EXPECT_EQ(cat.used, 66);
}

TEST(CardRecord, LenientIdAndType)
{
    // A null value and an object without an id both give no card instead of an error.
    EXPECT_FALSE(Card::fromJson(Json()).has_value());
    EXPECT_FALSE(Card::fromJson(j(R"({"userid":"u","type":0})")).has_value());
    EXPECT_EQ(Card::fromJson(j(R"({"id":"12","userid":"u","type":0})"))->id, 12);
    // An unreadable id still gives a card, with id 0, whereas a missing id gives none. The type is
    // strict, so the text "0" is refused.
    EXPECT_EQ(Card::fromJson(j(R"({"id":"x","userid":"u","type":0})"))->id, 0);
    EXPECT_THROW(Card::fromJson(j(R"({"id":1,"userid":"u","type":"0"})")), JsonTypeError);
}

TEST(UserLogRecord, LogLinesOfEachKind)
{
    FakeClock clock(1700000000000LL);
    const UserLog plain = UserLog::newLog(QStringLiteral("T"), QStringLiteral("m"), QString());
    EXPECT_EQ(plain.time, 1700000000000LL);
    // The id is only bounded, not fixed: it lies between the log's time in milliseconds and 9999
    // above it.
    EXPECT_GE(plain.logid, plain.time);
    EXPECT_LT(plain.logid, plain.time + 10000);
    EXPECT_EQ(plain.userid, QStringLiteral(""));
    // A null user becomes an empty text that is not null; the comparison above cannot tell the two
    // apart, as QString treats them as equal.
    EXPECT_FALSE(plain.userid.isNull());
    // An id and a time alone do not make a log line.
    EXPECT_THROW(UserLog::fromJson(j(R"({"logid":1,"time":2})")), JsonTypeError);

    Asset asset(QStringLiteral("u"));
    asset.assetId = 77;
    asset.name = QStringLiteral("Cash");
    asset.money = 12;
    const QString user = QStringLiteral("u1");
    struct Case
    {
        UserLog log;
        const char *tag;
        QString message;
    };
    Book book(9, QStringLiteral("u1"), QStringLiteral("Home"));
    // Both times are built in local time and the expected messages show local time, so the case
    // holds in whatever zone the test runs.
    const qint64 start = QDateTime(QDate(2024, 3, 1), QTime(0, 0)).toSecsSinceEpoch();
    const qint64 end = QDateTime(QDate(2024, 3, 31), QTime(23, 59, 59)).toSecsSinceEpoch();
    // Missing values are spelled differently by each kind of line: "Empty" for a location change,
    // "null" for an upload error, and "null" with the id "bkknull" for a missing book. The
    // difference is new minus old, 0.1 - 0.3, and must show as -0.2, although plain double
    // subtraction gives -0.19999999999999998. Ids carry a prefix, such as "ass77" for asset 77 and
    // "bkk9" for book 9.
    const std::vector<Case> cases = {
        { UserLog::newSwitchLocation(QStringLiteral("cn"), QString(), user), "SwitchLocation",
            QStringLiteral("old=cn;new=Empty") },
        { UserLog::newClearBudgetLog(QStringLiteral("Home"), DateFilter::create(2024, 3), user),
            "ClearBudget", QStringLiteral("book=Home,date=2024,3") },
        { UserLog::newDeleteAssetLog(asset, user), "AssetDelete",
            QStringLiteral("name=Cash;id=ass77;money=12.0") },
        { UserLog::newAssetDiffLog(asset, 0.3, 0.1, true, user), "AssetDiff",
            QStringLiteral("name=Cash;id=ass77;oldValue=0.3;newValue=0.1;generateDiffBill=true;"
                           "diff=-0.2") },
        { UserLog::newImageUploadError(QString(), QStringLiteral("timeout"), user),
            "ImageUploadError", QStringLiteral("location=null;error=timeout") },
        { UserLog::newClearBookLog(&book, start, end, user), "ClearBook",
            QStringLiteral("book=Home;id=bkk9;start=2024-03-01 00:00:00;end=2024-03-31 23:59:59") },
        { UserLog::newClearBookLog(nullptr, start, end, user), "ClearBook",
            QStringLiteral("book=null;id=bkknull;start=2024-03-01 00:00:00;"
                           "end=2024-03-31 23:59:59") },
        { UserLog::newAvatarLog(QStringLiteral("a"), QStringLiteral("b"), user), "ChangeAvatar",
            QStringLiteral("old=a\r\nb") },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(c.log.tag, QString::fromLatin1(c.tag));
        EXPECT_EQ(c.log.message, c.message);
        EXPECT_EQ(c.log.userid, user);
    }
}

TEST(HomeActivityRecord, ValidityWindowAndRemoveKey)
{
    HomeActivity activity;
    activity.id = QStringLiteral("a1");
    activity.title = QStringLiteral("T");
    activity.gotoLink = QStringLiteral("nxgoto://x");
    // The window is in seconds, while the fake clock below is set in milliseconds.
    activity.start = 1700000000;
    activity.end = 1700000100;
    // Passes although the window lies in the past, so validate does not compare it with the
    // current time.
    EXPECT_TRUE(activity.validate());
    FakeClock clock(1700000000000LL);
    EXPECT_TRUE(activity.notExpired());
    // The end second counts in full: 1700000100999 ms still falls in second 1700000100, and one
    // millisecond later the activity is over.
    clock.setWall(1700000100999LL);
    EXPECT_TRUE(activity.notExpired());
    clock.setWall(1700000101000LL);
    EXPECT_FALSE(activity.notExpired());
    // One millisecond before the start is already outside, so notExpired is also false for an
    // activity that has not begun.
    clock.setWall(1699999999999LL);
    EXPECT_FALSE(activity.notExpired());
    EXPECT_EQ(
        HomeActivity::getRemoveKey(QStringLiteral("a1")), QStringLiteral("home_activity_rm_a1"));
}
