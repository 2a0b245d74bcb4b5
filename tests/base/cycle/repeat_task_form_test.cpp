/*
 * Checks RepeatTaskForm, the editable state behind a recurring bill, from loading a stored task to
 * building the one to save. Most tests start from one valid form, change a single thing and look
 * at the outcome. buildTask returns either a RepeatTask or the message of the check that failed,
 * so tests first ask which of the two they hold. The sign of the fee runs through all the amounts:
 * a positive value is a fee, a negative one a coupon. The form's total leaves neither out, while
 * the money in the saved task does.
 */
#include "base/cycle/repeat_task_form.h"

#include "base/cycle/repeat_picker_state.h"

#include "support/recording_toasts.h"
#include "support/temp_settings.h"
#include "support/texts_language_scope.h"

#include <gtest/gtest.h>

namespace {

// Without a currency argument the account carries a null string, which the currency hint test uses
// as an account with no currency of its own.
Asset account(qint64 id, const QString &currency = QString())
{
    Asset asset(QStringLiteral("u1"));
    asset.assetId = id;
    asset.name = QStringLiteral("Account %1").arg(id);
    asset.currency = currency;
    return asset;
}

// The kind has to suit the bill type: these tests use 0 for expenses and 1 for income. The book id
// has to equal the id of the form's book, or the save is refused.
Category category(qint64 id, int kind, qint64 bookId)
{
    Category c(QStringLiteral("Food"), kind);
    c.id = id;
    c.bookId = bookId;
    return c;
}

// A form that passes every check: an expense of 100 in book 7 from account 1.
RepeatTaskForm validForm()
{
    RepeatTaskForm form;
    form.start = QStringLiteral("2024-05-20");
    form.rule = RepeatConfig { QStringLiteral("month"), { QStringLiteral("1") } };
    form.book = Book(7, QStringLiteral("u1"), QStringLiteral("Home"));
    form.category = category(40, 0, 7);
    form.fromAsset = account(1);
    form.total = 100;
    return form;
}

class RepeatTaskFormTest : public ::testing::Test
{
protected:
    TempSettings settings;
    TextsLanguageScope english { TextsLanguageScope::english() };
};

} // namespace

TEST_F(RepeatTaskFormTest, TypeChangeClearsWhatTheNewTypeCannotHaveAndKeepsACoupon)
{
    RepeatTaskForm form = validForm();
    form.fee = -5;
    form.setBillType(RepeatTaskForm::kTypeTransfer);
    // A transfer has no category, so the expense category goes, while the coupon of -5 stays
    // because transfers can have one as well.
    EXPECT_FALSE(form.category);
    EXPECT_EQ(form.fee, -5);

    form.targetAsset = account(2);
    // A positive fee exists only on a transfer. Going back to expense therefore resets it to 0 and
    // drops the target account.
    form.fee = 1;
    form.setBillType(RepeatTaskForm::kTypeExpense);
    EXPECT_FALSE(form.targetAsset);
    EXPECT_EQ(form.fee, 0);

    form.category = category(40, 0, 7);
    form.fee = -5;
    form.setBillType(RepeatTaskForm::kTypeReimburse); // an expense category still fits
    EXPECT_TRUE(form.category);
    // Income does not accept an expense category, so this change clears it, yet the coupon
    // survives both type changes.
    form.setBillType(RepeatTaskForm::kTypeIncome);
    EXPECT_FALSE(form.category);
    EXPECT_EQ(form.fee, -5);
}

TEST_F(RepeatTaskFormTest, AmountsHintsAndCurrencyHintFollowFeeAndCoupon)
{
    RepeatTaskForm transfer;
    transfer.billType = RepeatTaskForm::kTypeTransfer;
    transfer.total = 101;
    transfer.fee = 1;
    // The first number leaves the source account, the second reaches the target. With a fee the
    // total is what leaves: 101 goes out and 101 - 1 = 100 arrives.
    EXPECT_EQ(transfer.moneyForAsset(), (QPair<double, double>(101, 100)));
    EXPECT_EQ(transfer.moneyHint(), "Fee 1.00, Actual transfer out 101.00, Transfer in 100.00");
    transfer.fee = -1;
    // With a coupon the total is what arrives: 101 comes in, but only 101 - 1 = 100 goes out.
    EXPECT_EQ(transfer.moneyForAsset(), (QPair<double, double>(100, 101)));
    EXPECT_EQ(transfer.moneyHint(), "Coupon 1.00, Actual transfer out 100.00, Transfer in 101.00");

    RepeatTaskForm expense;
    expense.total = 100;
    expense.fee = -5;
    // The coupon lowers what the account pays, 100 - 5 = 95, while the second number keeps the
    // full total.
    EXPECT_EQ(expense.moneyForAsset(), (QPair<double, double>(95, 100)));
    EXPECT_EQ(expense.moneyHint(), "Coupon 5.00, Actual Expense 95.00");
    expense.fee = 0;
    EXPECT_EQ(expense.moneyHint(), "");

    // The hint appears only for an account whose currency is set and differs from the one passed
    // in. A matching currency and a missing one both give an empty text.
    expense.fromAsset = account(1, "CNY");
    EXPECT_EQ(expense.multipleCurrencyHint("CNY"), "");
    expense.fromAsset = account(1);
    EXPECT_EQ(expense.multipleCurrencyHint("CNY"), "");
    expense.fromAsset = account(1, "USD");
    EXPECT_EQ(expense.multipleCurrencyHint("CNY"),
        "The bill exchange rate will be obtained in real-time when generating the bill");
}

TEST_F(RepeatTaskFormTest, AccountRowsRefuseTheOtherRowsAccountAndEndCountNeedsANumber)
{
    RepeatTaskForm form;
    form.billType = RepeatTaskForm::kTypeTransfer;
    // The flag picks the row: false is the source account, true the target. A refused choice
    // leaves its row as it was, here still empty.
    EXPECT_TRUE(form.chooseAsset(false, account(1)));
    EXPECT_FALSE(form.chooseAsset(true, account(1)));
    EXPECT_FALSE(form.targetAsset);
    EXPECT_TRUE(form.chooseAsset(true, account(2)));
    EXPECT_TRUE(form.chooseAsset(true, std::nullopt)); // "no account" never matches
    EXPECT_FALSE(form.targetAsset);

    // Starts with an end by date, so the loop can show that rejected texts leave it alone. Zero,
    // negatives, words and empty text are all refused; " 12 " passes with its blanks ignored and
    // switches the end from a date to a count.
    form.end = RepeatEnd { QStringLiteral("2025-01-01"), -1 };
    for (const char *text : { "0", "abc", "-3", "" })
        EXPECT_FALSE(form.setEndCountText(text)) << text;
    EXPECT_EQ(form.end->date, "2025-01-01");
    EXPECT_TRUE(form.setEndCountText(" 12 "));
    EXPECT_EQ(form.end->count, 12);
    EXPECT_FALSE(form.end->byDate());
}

TEST_F(RepeatTaskFormTest, OpensAStoredTaskWithTheFeeAddedBackAndTwoDigitTime)
{
    RepeatTask task;
    task.type = RepeatTaskForm::kTypeExpense;
    RepeatTaskData data;
    // The stored money already has the coupon taken off, so loading puts it back: 95 + 5 = 100.
    // Saving the form takes it off again, which keeps the two directions in balance.
    data.money = 95;
    data.fee = -5;
    data.time = QStringLiteral("9:5");
    task.data = data;
    const RepeatTaskForm form = RepeatTaskForm::fromTask(task);
    EXPECT_EQ(form.total, 100);
    EXPECT_EQ(form.fee, -5);
    EXPECT_EQ(form.time, "09:05");
    EXPECT_EQ(RepeatTaskForm::normaliseTime("21:30"), "21:30");
}

TEST_F(RepeatTaskFormTest, SaveBodyWritesMoneyWithoutFeeOrCoupon)
{
    // Money is the total less the size of the fee, whatever its sign: 1001 - 1 = 1000 for a fee,
    // 100 - 2 = 98 for a coupon. The fee itself is saved with its sign, since loading needs it to
    // rebuild the total.
    struct Case
    {
        const char *name;
        int type;
        double total;
        double fee;
        double money;
    };
    const std::vector<Case> cases {
        { "transfer with a fee", RepeatTaskForm::kTypeTransfer, 1001, 1, 1000 },
        { "transfer with a coupon", RepeatTaskForm::kTypeTransfer, 100, -2, 98 },
        { "expense with a coupon", RepeatTaskForm::kTypeExpense, 100, -5, 95 },
        { "income", RepeatTaskForm::kTypeIncome, 50, 0, 50 },
    };
    for (const Case &c : cases) {
        RepeatTaskForm form = validForm();
        form.billType = c.type;
        form.category = category(40, c.type == RepeatTaskForm::kTypeIncome ? 1 : 0, 7);
        // Only the transfer cases need a target account; without one their save would stop with a
        // message.
        form.targetAsset = account(2);
        form.total = c.total;
        form.fee = c.fee;
        // No existing task is passed, so this builds a new one from the given user id, creation
        // time in seconds and fallback time of day.
        const auto built = form.buildTask(std::nullopt, "u1", 1715738400, "09:05");
        ASSERT_TRUE(std::holds_alternative<RepeatTask>(built)) << c.name;
        const Json json = std::get<RepeatTask>(built).toJson();
        EXPECT_EQ(json["data"]["money"], c.money) << c.name;
        EXPECT_EQ(json["data"]["fee"], c.fee) << c.name;
        EXPECT_EQ(json["type"], c.type) << c.name;
    }
}

TEST_F(RepeatTaskFormTest, SaveBodyOfANewTask)
{
    RepeatTaskForm form = validForm();
    form.remark = QStringLiteral("  rent  ");
    form.tags = { Tag() };
    form.tags[0].id = QStringLiteral("t1");
    form.imageKeys = QStringList { QStringLiteral("img/1.jpg") };
    const auto built = form.buildTask(std::nullopt, "u1", 1715738400, "09:05");
    ASSERT_TRUE(std::holds_alternative<RepeatTask>(built));
    const Json json = std::get<RepeatTask>(built).toJson();
    EXPECT_EQ(json["userid"], "u1");
    EXPECT_EQ(json["createtime"], 1715738400);
    // A new task has no id yet and is written with null.
    EXPECT_TRUE(json["id"].is_null());
    const Json &data = json["data"];
    EXPECT_EQ(data["start"], "2024-05-20");
    EXPECT_EQ(data["repeat"]["type"], "month");
    EXPECT_TRUE(data["end"].is_null());
    EXPECT_EQ(data["bookid"], 7);
    EXPECT_EQ(data["cateid"], 40);
    EXPECT_EQ(data["category"]["id"], 40);
    EXPECT_EQ(data["fromid"], 1);
    EXPECT_EQ(data["remark"], "rent");
    // Tags are saved as a plain list of their ids, not as whole records.
    EXPECT_EQ(data["tags"], Json::array({ "t1" }));
    EXPECT_EQ(data["images"], Json::array({ "img/1.jpg" }));
    // Without a time of its own the task runs at the time of saving.
    EXPECT_EQ(data["time"], "09:05");
}

TEST_F(RepeatTaskFormTest, SaveChecksStopAtTheFirstFailure)
{
    struct Case
    {
        const char *expected;
        std::function<void(RepeatTaskForm &)> change;
    };
    // Each change breaks one requirement of an otherwise valid form, so the message tells which
    // check stopped the save.
    const std::vector<Case> cases {
        { "Please select a start date", [](RepeatTaskForm &f) { f.start.clear(); } },
        { "Please select a recurring cycle", [](RepeatTaskForm &f) { f.rule.reset(); } },
        { "The end date cannot be before the start date",
            [](RepeatTaskForm &f) {
                // One day before the form's start of 2024-05-20. The count of -1 marks an end
                // given by date.
                f.end = RepeatEnd { QStringLiteral("2024-05-19"), -1 };
            } },
        { "Please select asset account information",
            [](RepeatTaskForm &f) {
                // A transfer needs both accounts. The source is already set, so the absent target
                // is what triggers the message.
                f.billType = RepeatTaskForm::kTypeTransfer;
                f.targetAsset.reset();
            } },
        { "Please select bill type", [](RepeatTaskForm &f) { f.category.reset(); } },
        { "Account book and category do not match",
            [](RepeatTaskForm &f) { f.category = category(40, 0, 8); } },
        { "Please enter an amount", [](RepeatTaskForm &f) { f.total = 0; } },
        { "Image is still uploading", [](RepeatTaskForm &f) { f.imagesPrepared = false; } },
    };
    for (const Case &c : cases) {
        RepeatTaskForm form = validForm();
        c.change(form);
        const auto built = form.buildTask(std::nullopt, "u1", 1715738400, "09:05");
        ASSERT_TRUE(std::holds_alternative<QString>(built)) << c.expected;
        EXPECT_EQ(std::get<QString>(built), c.expected);
    }
    // An end on the start day is fine.
    RepeatTaskForm sameDay = validForm();
    sameDay.end = RepeatEnd { sameDay.start, -1 };
    EXPECT_TRUE(
        std::holds_alternative<RepeatTask>(sameDay.buildTask(std::nullopt, "u1", 1, "09:05")));
}

TEST_F(RepeatTaskFormTest, AMissingCycleIsToldInTheDisplayLanguage)
{
    struct Case
    {
        QLocale locale;
        const char *expected;
    };
    const Case cases[] = {
        { TextsLanguageScope::english(), "Please select a recurring cycle" },
        { TextsLanguageScope::chinese(), "请选择重复周期" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.expected);
        // Takes over from the fixture's English for this round. It has to be in place before
        // buildTask and confirm run, because they produce the text in the language set at that
        // moment.
        TextsLanguageScope language(c.locale);
        // The expected text holds Chinese characters, so its bytes are read as UTF-8 before
        // comparing.
        const QString expected = QString::fromUtf8(c.expected);
        // Saved without a cycle.
        RepeatTaskForm form = validForm();
        form.rule.reset();
        const auto built = form.buildTask(std::nullopt, "u1", 1715738400, "09:05");
        ASSERT_TRUE(std::holds_alternative<QString>(built));
        EXPECT_EQ(std::get<QString>(built), expected);
        // The cycle picker confirmed with no day chosen.
        RecordingToasts toasts;
        EXPECT_FALSE(RepeatPickerState(std::nullopt).confirm());
        EXPECT_EQ(toasts.messages(), QStringList { expected });
    }
}

TEST_F(RepeatTaskFormTest, SavingAnEditedTaskLeavesTheGivenRecordAlone)
{
    RepeatTask stored;
    stored.taskId = 5000;
    stored.userId = QStringLiteral("u1");
    stored.createInSec = 100;
    stored.status = 0;
    stored.packId = 5000;
    RepeatTaskData data;
    data.money = 10;
    data.targetid = 3;
    stored.data = data;
    // A snapshot of the whole record, so a change to any saved field of the original would show up
    // after building.
    const Json before = stored.toJson();

    RepeatTaskForm form = validForm();
    form.total = 42;
    // The user id and creation time differ from the stored ones on purpose: for an edited task the
    // stored values must win, and the passed ones count only for a new task.
    const auto built = form.buildTask(stored, "someone-else", 999, "09:05");
    ASSERT_TRUE(std::holds_alternative<RepeatTask>(built));
    const RepeatTask &task = std::get<RepeatTask>(built);
    EXPECT_EQ(stored.toJson(), before);
    EXPECT_EQ(task.taskId, 5000);
    EXPECT_EQ(task.userId, "u1");
    EXPECT_EQ(task.createInSec, 100);
    EXPECT_EQ(task.status, 0);
    EXPECT_EQ(task.data->money, 42);
    EXPECT_EQ(task.data->targetid, 3); // an expense leaves it as it was
}

// Two forms are the same when saving them would send the same task: records by id, the remark
// without its surrounding blanks; a picked image still without its key differs.
TEST_F(RepeatTaskFormTest, FormsAreTheSameWhenTheyWouldSendTheSameTask)
{
    const struct
    {
        const char *name;
        // A plain function pointer is enough, since none of the lambdas captures anything.
        void (*change)(RepeatTaskForm &);
        bool same;
    } cases[] = {
        { "nothing", [](RepeatTaskForm &) {}, true },
        { "the book read again",
            [](RepeatTaskForm &f) { f.book->name = QStringLiteral("Renamed"); }, true },
        { "blanks around the remark", [](RepeatTaskForm &f) { f.remark = QStringLiteral("  "); },
            true },
        { "no image keys for no images", [](RepeatTaskForm &f) { f.imageKeys = QStringList(); },
            true },
        { "a remark", [](RepeatTaskForm &f) { f.remark = QStringLiteral("rent"); }, false },
        { "another book", [](RepeatTaskForm &f) { f.book = Book(8, QStringLiteral("u1")); },
            false },
        { "another account", [](RepeatTaskForm &f) { f.fromAsset = account(2); }, false },
        { "another amount", [](RepeatTaskForm &f) { f.total = 101; }, false },
        { "another rule", [](RepeatTaskForm &f) { f.rule->value = { QStringLiteral("2") }; },
            false },
        { "an end", [](RepeatTaskForm &f) { f.setEndDate(QStringLiteral("2025-01-01")); }, false },
        { "an image", [](RepeatTaskForm &f) { f.imageKeys = QStringList { "k.jpg" }; }, false },
        { "an image uploading", [](RepeatTaskForm &f) { f.imagesPrepared = false; }, false },
        { "a bill mark", [](RepeatTaskForm &f) { f.billFlag = 1; }, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RepeatTaskForm changed = validForm();
        c.change(changed);
        // Compared with a freshly built valid form, so the only possible difference is the one the
        // case made.
        EXPECT_EQ(changed.sameAs(validForm()), c.same);
    }
}
