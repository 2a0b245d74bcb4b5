// The installment wizard without its screens: the refusals of each step, the one-second rule of
// Save, and what the save sends and does against the fake service.

#include "base/cycle/installment_submit_presenter.h"

#include "base/book/user_session.h"
#include "base/cycle/installment_service.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/installment_dao.h"
#include "base/eventbus/event_names.h"

#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_installment_service.h"
#include "support/fake_timers.h"
#include "support/local_seconds.h"
#include "support/scoped_time_zone.h"
#include "support/texts_language_scope.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// The card's id 403 is what the plan's assetid and the body of the save are checked against.
Asset creditCard()
{
    Asset card(u"u100"_s);
    card.assetId = 403;
    card.name = u"Visa"_s;
    card.type = Asset::kTypeCredit;
    return card;
}

Category phoneCategory()
{
    Category category(u"Digital"_s, 0);
    category.id = 77;
    return category;
}

Tag tagOf(const QString &id)
{
    Tag tag;
    tag.id = id;
    tag.name = u"Tag "_s + id;
    return tag;
}

// The zone is declared before the clock because the clock's starting value is a local time: 10:00
// on 15 May 2024 has to be read in Shanghai time, or "today" could be another day on another
// machine. The executed counts in the tests follow from that day.
class InstallmentWizardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(u"wizard.db"_s), QString());
        api.signIn();
    }
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    // A wizard past its first two steps.
    void passFirstSteps()
    {
        // An ASSERT here ends only this helper, not the test that called it; that test goes on
        // with the wizard where it stopped.
        ASSERT_TRUE(wizard.acceptNameAndAccount(u"Phone"_s, creditCard()).isEmpty());
        ASSERT_TRUE(wizard.acceptDetails(phoneCategory(), u"iPhone"_s, {}, true, 0, {}).isEmpty());
    }

    ScopedTimeZone zone { "Asia/Shanghai" };
    TextsLanguageScope texts { TextsLanguageScope::english() };
    FakeClock clock { QDateTime(QDate(2024, 5, 15), QTime(10, 0)).toMSecsSinceEpoch() };
    // Stands in for real timers, so the tests move the one-second wait on by hand with advance()
    // and never sleep.
    FakeTimers timers;
    FakeApi api;
    FakeInstallmentService area { api.service };
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    InstallmentSubmitPresenter wizard;
};

} // namespace

// Each refusal comes back as the text to show, an empty text means accepted, and the step moves on
// only when a call is accepted.
TEST_F(InstallmentWizardTest, FirstStepsRefuseUntilNameCardAndCategoryAreGiven)
{
    EXPECT_EQ(wizard.acceptNameAndAccount(u"   "_s, creditCard()), u"Please enter a name"_s);
    // Tells a refusal about the name from one about the account by its text, so the text must
    // match the one acceptNameAndAccount() returned.
    EXPECT_TRUE(InstallmentSubmitPresenter::isNameRefusal(u"Please enter a name"_s));
    EXPECT_EQ(wizard.acceptNameAndAccount(u"Phone"_s, std::nullopt),
        u"Please select a payment account"_s);
    EXPECT_FALSE(InstallmentSubmitPresenter::isNameRefusal(u"Please select a payment account"_s));
    // Two refusals later the wizard is still on its first step.
    EXPECT_EQ(wizard.step.get(), 0);

    EXPECT_TRUE(wizard.acceptNameAndAccount(u"  Phone "_s, creditCard()).isEmpty());
    EXPECT_EQ(wizard.step.get(), 1);
    // The blanks around the name are cut before it is stored.
    EXPECT_EQ(wizard.plan.name, u"Phone"_s);
    EXPECT_EQ(wizard.plan.assetid, 403);
    // Step 1 starts with the plan's name as the remark.
    EXPECT_EQ(wizard.detailsRemark(), u"Phone"_s);

    EXPECT_EQ(
        wizard.acceptDetails(std::nullopt, u"x"_s, {}, true, 0, {}), u"Please select a category"_s);
    // The fourth argument says whether the images are ready; false refuses even with a category
    // chosen.
    EXPECT_EQ(wizard.acceptDetails(phoneCategory(), u"x"_s, {}, false, 0, {}),
        u"Image is still uploading"_s);
    EXPECT_EQ(wizard.step.get(), 1);

    // An empty tag choice leaves the tags unset.
    EXPECT_TRUE(
        wizard.acceptDetails(phoneCategory(), u"iPhone 15"_s, { u"k1"_s }, true, 2, {}).isEmpty());
    EXPECT_EQ(wizard.step.get(), 2);
    const InstallmentData &data = *wizard.plan.data;
    EXPECT_EQ(data.cateid, 77);
    EXPECT_EQ(data.remark, u"iPhone 15"_s);
    EXPECT_EQ(data.billflag, 2);
    EXPECT_EQ(data.images, QStringList { u"k1"_s });
    EXPECT_FALSE(data.tags.has_value());
    EXPECT_EQ(wizard.detailsRemark(), u"iPhone 15"_s);

    // A second wizard, since the first one already holds details. It checks the opposite choices:
    // tags given and no images, which leaves the images unset instead of an empty list.
    InstallmentSubmitPresenter tagged;
    tagged.acceptNameAndAccount(u"Phone"_s, creditCard());
    tagged.acceptDetails(
        phoneCategory(), QString(), {}, true, 0, { tagOf(u"t1"_s), tagOf(u"t2"_s) });
    // The plan keeps the tags twice: their ids in tags and the whole objects in tagList.
    EXPECT_EQ(tagged.plan.data->tags, (QStringList { u"t1"_s, u"t2"_s }));
    EXPECT_EQ(tagged.plan.data->tagList->size(), 2);
    EXPECT_FALSE(tagged.plan.data->images.has_value());
}

// The checks run in a fixed order (start, principal, periods, interest), so each refusal below
// appears only once the value before it is filled in.
TEST_F(InstallmentWizardTest, AmountChecksStopAtTheFirstMissingValue)
{
    passFirstSteps();
    // The presenter works on the wizard's own plan, so what precheck() accepts is read back
    // through wizard.plan. The false leaves the time of day out of the start.
    InstallmentAmountsPresenter amounts(
        wizard.plan, u"u100"_s, UserSession::app(), false, db.get());
    EXPECT_EQ(amounts.precheck(), u"Please Select Start Date"_s);
    amounts.setStart(QDateTime(QDate(2024, 3, 1), QTime(12, 0)));
    EXPECT_EQ(amounts.startText(), u"2024-03-01"_s);
    EXPECT_EQ(amounts.precheck(), u"Please enter the total installment amount"_s);
    // The comma is a thousands separator under these settings: the text gives 5000.
    amounts.principalText = u"5,000.00"_s;
    EXPECT_EQ(amounts.precheck(), u"Please enter the number of periods"_s);
    amounts.periodsText = u"x"_s;
    EXPECT_EQ(amounts.precheck(), u"Please enter the number of periods"_s);
    // No tips while the periods are unreadable.
    EXPECT_TRUE(amounts.principalTip().isEmpty());
    // Blanks around the number are accepted.
    amounts.periodsText = u" 12 "_s;
    // Interest that is no amount in these separators is refused, never recorded as none.
    amounts.interestText = u"10,50"_s;
    EXPECT_EQ(amounts.precheck(), u"Please input correct interest/charges"_s);
    // Unlike an unreadable text, an empty interest field is fine and gives a fee of 0.
    amounts.interestText = QString();
    EXPECT_TRUE(amounts.precheck().isEmpty());
    // An accepted precheck() has also written the amounts into the plan.
    EXPECT_DOUBLE_EQ(wizard.plan.totalMoney, 5000);
    EXPECT_EQ(wizard.plan.totalCount, 12);
    EXPECT_DOUBLE_EQ(wizard.plan.totalFee, 0);
    // Without the time of day the start is the day's midnight.
    EXPECT_EQ(wizard.plan.startInSec, localSeconds(2024, 3, 1));
    // 1 March, 1 April and 1 May lie before 15 May.
    EXPECT_EQ(wizard.plan.count, 3);
    EXPECT_EQ(amounts.executedText(), u"3"_s);
    // 416.74 and eleven times 416.66 make exactly 5000.00.
    EXPECT_EQ(amounts.principalTip(),
        u"Principal Deducted in First Installment 416.74, and then principal deducted in each "
        "subsequent period 416.66"_s);

    // A start of today has no executed periods and an empty field.
    amounts.setStart(QDateTime(QDate(2024, 5, 15), QTime(8, 0)));
    // Only periods on days before today count. This start is today, so it is left out although
    // 08:00 is already past at 10:00.
    EXPECT_EQ(amounts.executed(), 0);
    EXPECT_TRUE(amounts.executedText().isEmpty());
    EXPECT_EQ(*amounts.executedExplanation(),
        u"The number of executed periods is automatically calculated based on the start date you "
        "selected, which is 2024-05-15, So the number of executed periods is 0"_s);
}

// The first accepted preview starts a wait of 1000 ms, after which `previewed` turns true and Save
// can show.
TEST_F(InstallmentWizardTest, SaveShowsOneSecondAfterTheFirstPreview)
{
    passFirstSteps();
    // The true keeps the time of day in the start, which shows in startText() and in the plan's
    // start at the end.
    InstallmentAmountsPresenter amounts(wizard.plan, u"u100"_s, UserSession::app(), true, db.get());
    // A refused preview starts nothing.
    EXPECT_FALSE(amounts.preview());
    EXPECT_EQ(api.toasts.messages(), QStringList { u"Please Select Start Date"_s });
    // Five seconds are far more than the wait needs, so a timer started by the refused preview
    // would show here.
    timers.advance(5000);
    EXPECT_FALSE(amounts.previewed.get());

    amounts.setStart(QDateTime(QDate(2024, 5, 20), QTime(9, 30)));
    EXPECT_EQ(amounts.startText(), u"2024-05-20 09:30"_s);
    amounts.principalText = u"1200"_s;
    amounts.periodsText = u"12"_s;
    EXPECT_TRUE(amounts.preview());
    timers.advance(500);
    EXPECT_TRUE(amounts.preview()); // a second preview does not start the second again
    // 500 + 499 ms is 999 since the first preview, one short. Had the second preview started the
    // wait anew, the next millisecond would not end it either.
    timers.advance(499);
    EXPECT_FALSE(amounts.previewed.get());
    timers.advance(1);
    EXPECT_TRUE(amounts.previewed.get());
    // Once shown, Save stays, also when the amounts change.
    amounts.periodsText = QString();
    // Empty periods would make a new preview fail, yet changed() does not take Save back.
    amounts.changed();
    EXPECT_TRUE(amounts.previewed.get());
    EXPECT_EQ(
        wizard.plan.startInSec, QDateTime(QDate(2024, 5, 20), QTime(9, 30)).toSecsSinceEpoch());
}

TEST_F(InstallmentWizardTest, TheSaveSendsThePlanStoresTheAnswerAndCloses)
{
    passFirstSteps();
    // The two switches as the user sets them, then the two values expected in the body.
    struct Case
    {
        const char *name;
        bool inDebt;
        bool feeInDebt;
        int incount;
        bool feeincount;
    };
    // The second case shows that the switches are not independent: with the debt switch off the
    // interest switch is sent as off too, although it is still on in the presenter.
    const std::vector<Case> cases {
        { "both on", true, true, 1, true },
        { "interest on, then debt off", false, true, 0, false },
        { "debt only", true, false, 1, false },
    };
    int saved = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A new presenter for each case, but over the same plan. A flag left from an earlier case
        // would show: the first sets feeincount to 1 and the later two expect null.
        InstallmentAmountsPresenter amounts(
            wizard.plan, u"u100"_s, UserSession::app(), false, db.get());
        amounts.setStart(QDateTime(QDate(2024, 4, 10), QTime(0, 0)));
        amounts.principalText = u"1000"_s;
        amounts.periodsText = u"3"_s;
        amounts.interestText = u"100"_s;
        amounts.inDebt = c.inDebt;
        amounts.feeInDebt = c.feeInDebt;
        bool closed = false;
        amounts.onClose = [&] { closed = true; };
        amounts.save();
        // The flag is up as soon as save() returns, before any answer, and that is what makes the
        // second call do nothing.
        EXPECT_TRUE(amounts.saving.get());
        amounts.save(); // ignored while saving
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        EXPECT_TRUE(closed);
        EXPECT_FALSE(amounts.saving.get());
        ++saved;
        // One more request per case, so the repeated save() sent none.
        EXPECT_EQ(api.service.requestCount(u"installment/submit"_s), saved);

        const auto request = api.service.lastRequest(u"installment/submit"_s);
        ASSERT_TRUE(request);
        const FakeService::Json body
            = FakeService::Json::parse(request->field(u"v"_s).toStdString());
        // Collects the keys in the order of the body. The expected list is not alphabetical, so it
        // holds the order of the fields as well as their names.
        std::vector<std::string> keys;
        for (auto it = body.begin(); it != body.end(); ++it)
            keys.push_back(it.key());
        EXPECT_EQ(keys,
            (std::vector<std::string> { "id", "name", "userid", "assetid", "type", "starttime",
                "updatetime", "createtime", "totalcount", "count", "totalmoney", "totalfee",
                "money", "fee", "status", "packid", "incount", "data" }));
        EXPECT_EQ(body["name"], "Phone");
        EXPECT_EQ(body["userid"], "u100");
        EXPECT_EQ(body["assetid"], 403);
        EXPECT_EQ(body["count"], 2); // 10 April and 10 May lie before 15 May
        EXPECT_EQ(body["totalcount"], 3);
        EXPECT_EQ(body["totalfee"], 100.0);
        EXPECT_EQ(body["incount"], c.incount);
        // Unset is null in the plan's JSON form.
        EXPECT_EQ(body["data"].value("feeincount", FakeService::Json()),
            c.feeincount ? FakeService::Json(1) : FakeService::Json());
        EXPECT_EQ(body["data"]["cateid"], 77);
        // No line of this test chooses the two rules: these are the ones a plan starts with.
        EXPECT_EQ(body["data"]["feetype"], "ave");
        EXPECT_EQ(body["data"]["lefttype"], "first");
        // A new plan is sent without ids of its own.
        EXPECT_TRUE(body["id"].is_null());
        EXPECT_TRUE(body["packid"].is_null());
    }
    // Each round left a plan of its own in the table; none replaced the one before.
    EXPECT_EQ(InstallmentDao(db.get()).listAll().size(), cases.size());
}

// The other half of the save test: the answer fails, so the wizard stays open with its values and
// can save again.
TEST_F(InstallmentWizardTest, ARefusedSaveKeepsTheStepAndItsValues)
{
    passFirstSteps();
    area.failWith(u"installment/submit"_s, 500, u"Busy"_s);
    InstallmentAmountsPresenter amounts(
        wizard.plan, u"u100"_s, UserSession::app(), false, db.get());
    amounts.setStart(QDateTime(QDate(2024, 5, 10), QTime(0, 0)));
    amounts.principalText = u"1000"_s;
    amounts.periodsText = u"3"_s;
    bool closed = false;
    amounts.onClose = [&] { closed = true; };
    // Only the plan list's refresh is recorded, and a refused save must not send it.
    EventRecorder events { { kEventInstallRefreshLoc } };
    amounts.save();
    ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
    EXPECT_FALSE(closed);
    // Must go down on failure as well, or later calls of save() would be ignored.
    EXPECT_FALSE(amounts.saving.get());
    EXPECT_TRUE(events.names().isEmpty());
    EXPECT_TRUE(InstallmentDao(db.get()).listAll().empty());
    EXPECT_EQ(api.toasts.messages(), QStringList { u"Busy"_s });
    EXPECT_EQ(amounts.principalText, u"1000"_s);
}

// Leaving drops work once a name (not blanks) or a card is given, and always past the first
// step, but not while the plan is being saved.
TEST_F(InstallmentWizardTest, WorkIsWhatLeavingWouldDrop)
{
    // The arguments are the text in the name field, whether a card is chosen, and whether a save
    // is under way.
    EXPECT_FALSE(wizard.hasWork(QString(), false, false));
    EXPECT_FALSE(wizard.hasWork(u"   "_s, false, false));
    EXPECT_TRUE(wizard.hasWork(u"Phone"_s, false, false));
    EXPECT_TRUE(wizard.hasWork(QString(), true, false));
    passFirstSteps();
    EXPECT_TRUE(wizard.hasWork(QString(), false, false)) << "the plan holds the first steps";
    // Saving outweighs everything else: the same plan that counted as work a line above no longer
    // does.
    EXPECT_FALSE(wizard.hasWork(QString(), false, true)) << "the save under way closes it";
}
