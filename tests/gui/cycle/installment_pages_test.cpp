// The installment wizard and its billing plan sheet in a window: the step indicator, the steps'
// refusals and hand-over, the amounts step's tips and the second after the first preview, the
// sheet's rows and header; and their screenshots in both themes and languages
// (NELVOX_SCREENSHOTS_DIR: docs/screenshots, installment_*.png).

#include "base/book/user_session.h"
#include "base/cycle/installment_submit_presenter.h"
#include "base/cycle/installment_utils.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/installment_dao.h"
#include "base/links/page_registry.h"
#include "base/utils/money/currency_signs.h"
#include "gui/cycle/installment_plan_bills_sheet.h"
#include "gui/cycle/installment_submit_page.h"
#include "gui/kit/focus_outline.h"
#include "gui/kit/list_sheet_model.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/option_edit_item.h"
#include "gui/kit/process_button.h"
#include "gui/shell/cycle_pages.h"
#include "gui/shell/page_catalog.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_installment_service.h"
#include "support/fake_money_settings.h"
#include "support/fake_timers.h"
#include "support/kit_fixture.h"
#include "support/shown_texts.h"
#include "support/widget_screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Drives the installment wizard and the plan sheet as a user would and compares what they show
// with worked figures. The helpers at the top supply a card, a category and a plan; the fixture
// adds a fake clock, a signed-in fake server, a temporary database and a user. Tests that need the
// amounts step reach it through the two steps before it, since those fill the plan it works on.
// Results that arrive later are awaited with spinUntil, and a delay is stepped through with
// FakeTimers. Past and future periods are judged against 15 May 2024, 10:00.
Asset wizardCard()
{
    Asset card(u"u100"_s);
    card.assetId = 403;
    card.name = u"Visa Platinum"_s;
    card.type = Asset::kTypeCredit;
    return card;
}

Category wizardCategory()
{
    Category category(u"Digital"_s, 0);
    category.id = 77;
    return category;
}

// Money and fee are the sums of the whole plan, not of one period: 1200 over 12 periods gives rows
// of 100. The start on the 31st makes the April period fall on the 30th. No card is set here, so a
// test that needs one sets assetid itself.
Installment sheetPlan(int periods, double money, double fee)
{
    Installment plan = Installment::newInstance();
    plan.name = u"Laptop"_s;
    plan.totalCount = periods;
    plan.totalMoney = money;
    plan.totalFee = fee;
    plan.startInSec = QDateTime(QDate(2024, 3, 31), QTime(10, 30)).toSecsSinceEpoch();
    plan.data->remark = u"Laptop"_s;
    plan.data->category = wizardCategory();
    return plan;
}

class InstallmentPagesTest : public KitWindowTest
{
protected:
    // The user has the same id, u100, as the owner of wizardCard, so the card belongs to whoever
    // is signed in here.
    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(u"pages.db"_s), QString());
        api.signIn();
        User user;
        user.id = u"u100"_s;
        session.setUser(user);
    }
    // Requests still running are waited for here because api and db are still alive: the members
    // are destroyed after TearDown has returned.
    void TearDown() override
    {
        KitWindowTest::TearDown();
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
    }

    // The wizard on its amounts step.
    InstallmentSubmitPage2 *openAmountsStep(InstallmentSubmitPage *&page)
    {
        // The out-parameter is set before a step can fail, so the caller has the page even when
        // null comes back. Null means that a step refused to move on: the first needs a name and
        // an account, the second a category.
        page = new InstallmentSubmitPage(session, db.get());
        nav->push(page);
        auto *first = qobject_cast<InstallmentSubmitPage0 *>(page->stepView());
        if (!first)
            return nullptr;
        first->nameField()->setText(u"Phone"_s);
        first->setAccount(wizardCard());
        first->next();
        auto *second = qobject_cast<InstallmentSubmitPage1 *>(page->stepView());
        if (!second)
            return nullptr;
        second->setCategory(wizardCategory());
        second->next();
        return qobject_cast<InstallmentSubmitPage2 *>(page->stepView());
    }

    // Sends key presses rather than calling setText, so the field's own input filter takes part.
    // Selecting everything first makes the typed text replace what was there instead of adding to
    // it.
    static void type(OptionEditItem *field, const QString &text)
    {
        field->lineEdit()->setFocus();
        field->lineEdit()->selectAll();
        QTest::keyClicks(field->lineEdit(), text);
    }

    // Fixed so that a plan starting on 31 March 2024 has two periods behind it and the third, 31
    // May, ahead.
    FakeClock clock { QDateTime(QDate(2024, 5, 15), QTime(10, 0)).toMSecsSinceEpoch() };
    FakeApi api;
    // Built on api.service, so it has to stay declared after api.
    FakeInstallmentService area { api.service };
    QTemporaryDir dir;
    // Declared after dir: members go in reverse order, so the database is closed before its folder
    // is deleted.
    std::unique_ptr<Database> db;
    FixedUserSession session;
};

} // namespace

TEST_F(InstallmentPagesTest, StepIndicatorMarksOnlyTheCurrentStep)
{
    const QColor accent = AppTheme::current().colorScheme.secondary;
    QColor other = AppTheme::current().hintColor;
    // An item that is not current takes the hint colour at 80 percent of that colour's own
    // opacity, not at a fixed 0.8.
    other.setAlphaF(other.alphaF() * 0.8);
    for (int step = 0; step < 3; ++step) {
        for (int item = 0; item < 3; ++item) {
            // All nine pairs are checked, so steps already passed have to look the same as steps
            // still to come.
            EXPECT_EQ(
                InstallmentStepIndicator::itemColor(item, step), item == step ? accent : other)
                << "step " << step << " item " << item;
        }
    }
    // The second caption is the bill-type text of the repeat-task sort menu.
    EXPECT_EQ(InstallmentStepIndicator::caption(1), u"Bill Type"_s);
}

TEST_F(InstallmentPagesTest, StepsRefuseThenHandOverToTheNext)
{
    auto *page = new InstallmentSubmitPage(session, db.get());
    nav->push(page);
    auto *first = qobject_cast<InstallmentSubmitPage0 *>(page->stepView());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->accountValue()->text(), u"Please select"_s);
    // Blanks alone count as no name. The account is already set here, so the refusal can come from
    // the name and nothing else.
    first->nameField()->setText(u"   "_s);
    first->setAccount(wizardCard());
    first->next();
    EXPECT_EQ(api.toasts.messages(), QStringList { u"Please enter a name"_s });
    // The refusal also puts the cursor back into the field that has to be filled.
    EXPECT_EQ(page->window()->focusWidget(), first->nameField()->lineEdit());
    first->nameField()->setText(u"Phone"_s);
    // Takes the account away again now that the name is good, so the second refusal is the
    // account's.
    first->setAccount(std::nullopt);
    first->next();
    EXPECT_EQ(api.toasts.messages().last(), u"Please select a payment account"_s);
    first->setAccount(wizardCard());
    EXPECT_TRUE(first->accountValue()->isChosen());
    first->next();

    auto *second = qobject_cast<InstallmentSubmitPage1 *>(page->stepView());
    ASSERT_NE(second, nullptr);
    // The remark starts as the name typed in the first step; changing it below must reach the plan
    // without the name overwriting it.
    EXPECT_EQ(second->remarkField()->text(), u"Phone"_s);
    second->next();
    EXPECT_EQ(api.toasts.messages().last(), u"Please select a category"_s);
    second->setCategory(wizardCategory());
    second->remarkField()->setText(u"iPhone 15"_s);
    second->next();
    auto *third = qobject_cast<InstallmentSubmitPage2 *>(page->stepView());
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(page->presenter()->plan.data->remark, u"iPhone 15"_s);
    // 403 is wizardCard's id, carried from the first step to the third by the plan the steps
    // share.
    EXPECT_EQ(page->presenter()->plan.assetid, 403);

    // The registered page is this wizard.
    registerCyclePages();
    // The created page has no parent, so the unique_ptr owns it and deletes it at the end of the
    // test.
    std::unique_ptr<QWidget> made(PageCatalog::create(u"InstallmentSubmitPage"_s, {}));
    EXPECT_NE(qobject_cast<InstallmentSubmitPage *>(made.get()), nullptr);
}

TEST_F(InstallmentPagesTest, AmountsStepTipsFollowTypingAndSaveComesASecondAfterPreview)
{
    // In place before the wizard is built, so the delay of the save button runs on the fake timers
    // and passes only through advance.
    FakeTimers timers;
    InstallmentSubmitPage *page = nullptr;
    InstallmentSubmitPage2 *step = openAmountsStep(page);
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(step->principalTip()->text().isEmpty());
    EXPECT_TRUE(step->saveButton()->isHidden());
    EXPECT_EQ(step->leftTypeValue()->text(), u"Average - First Installment"_s);

    type(step->principalField(), u"5000"_s);
    type(step->periodsField(), u"12a"_s); // digits only
    EXPECT_EQ(step->periodsField()->text(), u"12"_s);
    // 5000 / 12 is 416.666..., cut to 416.66. Eleven such periods make 4583.26, and the first
    // takes the rest: 5000 - 4583.26 = 416.74, so the periods add up to the principal exactly.
    EXPECT_EQ(step->principalTip()->text(),
        u"Principal Deducted in First Installment 416.74, and then principal deducted in each "
        "subsequent period 416.66"_s);
    type(step->interestField(), u"120"_s);
    step->presenter()->setFeeType(u"last"_s);
    // With "last" the interest is not split: the whole 120.00 falls on the last period.
    EXPECT_EQ(step->interestTip()->text(),
        u"Interest Deducted from Last Installment, and then no interest in each subsequent period "
        "120.00"_s);
    EXPECT_EQ(step->feeTypeValue()->text(), u"Deducted in Last Installment"_s);

    // Turning the debt off hides the interest row but keeps its value.
    step->feeInDebtSwitch()->click();
    EXPECT_TRUE(step->presenter()->feeInDebt);
    step->inDebtSwitch()->click();
    EXPECT_TRUE(step->feeInDebtRow()->isHidden());
    EXPECT_TRUE(step->presenter()->feeInDebt);

    // The other amounts are filled in by now, so the missing start date is the one thing left to
    // refuse.
    step->preview();
    EXPECT_EQ(api.toasts.messages().last(), u"Please Select Start Date"_s);
    step->presenter()->setStart(QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
    EXPECT_EQ(step->startValue()->text(), u"2024-03-31"_s);
    // The executed count follows from the start date and the clock: 31 March and 30 April are past
    // on 15 May, 31 May is not.
    EXPECT_EQ(step->executedValue()->text(), u"2"_s);
    step->preview();
    ASSERT_TRUE(spinUntil([&] { return top<InstallmentPlanBillsSheet>() != nullptr; }));
    auto *sheet = top<InstallmentPlanBillsSheet>();
    ASSERT_TRUE(spinUntil([&] { return sheet->items().size() == 12; }));
    // Both sides of the limit are tested: at 999 ms the button is still hidden, and one more
    // millisecond shows it.
    timers.advance(999);
    EXPECT_TRUE(step->saveButton()->isHidden());
    timers.advance(1);
    EXPECT_FALSE(step->saveButton()->isHidden());
}

TEST_F(InstallmentPagesTest, PlanSheetShowsAtMost120PeriodsAndTheTotals)
{
    struct Case
    {
        int periods;
        double fee;
        bool limitTip;
        QString pay;
    };
    for (const Case &c :
        { Case { 120, 0, false, u"1,200.00"_s }, Case { 121, 30, true, u"1,230.00"_s } }) {
        auto *sheet = new InstallmentPlanBillsSheet(sheetPlan(c.periods, 1200, c.fee));
        nav->push(sheet);
        // 121 periods also give 120 rows; what tells the two cases apart is the tip.
        ASSERT_TRUE(spinUntil([&] { return sheet->items().size() == 120; }));
        EXPECT_EQ(sheet->limitTip() != nullptr, c.limitTip) << c.periods;
        ASSERT_EQ(sheet->amountLabels().size(), 3);
        // The total covers the whole plan, including a period that has no row: 1200 + 30 = 1230.
        // Commas are dropped on both sides, so digit grouping does not matter.
        EXPECT_EQ(sheet->amountLabels()[2]->text().remove(u','), QString(c.pay).remove(u','));
        // Period 1 (31 March) and 2 (30 April) lie before 15 May; the rest ahead.
        EXPECT_LT(sheet->items()[1].time, Clock::nowSeconds());
        EXPECT_GT(sheet->items()[2].time, Clock::nowSeconds());
        // The sheet is removed and really deleted before the next case pushes its own.
        nav->pop();
        flushDeletes();
    }
}

// The plan's amounts are in its card's currency: a card in dollars shows "$", not the base
// currency's "¥"; a card in the base currency, or one that is not stored, the base currency's.
TEST_F(InstallmentPagesTest, PlanSheetShowsTheCardsCurrency)
{
    FakeMoneySettings money;
    money.multiCurrency = true;
    // Called once the fake settings are in force, and again at the end, so that a base currency
    // worked out under other settings is not used in this test or after it.
    CurrencySigns::resetBaseCurrency();
    const struct
    {
        std::optional<QString> currency; // none: the card is not stored
        QString first;
    } cases[] = {
        { u"USD"_s, u"-$100.00"_s },
        { QString(), u"-¥100.00"_s },
        { std::nullopt, u"-¥100.00"_s },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.currency.value_or(u"not stored"_s).toStdString());
        Asset card = wizardCard();
        Installment plan = sheetPlan(12, 1200, 0);
        // Asks whether a currency is given, not whether it is empty: the case with an empty
        // QString still points at the stored card 403, and just the nullopt case points at 999,
        // which no card here has.
        plan.assetid = c.currency ? card.assetId : 999;
        card.currency = c.currency.value_or(QString());
        // The id is 403 in each round, so the card replaces that of the round before.
        AssetDao(db.get()).insertOrReplace(card);
        auto *sheet = new InstallmentPlanBillsSheet(plan, db.get());
        nav->push(sheet);
        ASSERT_TRUE(spinUntil([&] { return sheet->items().size() == 12; }));
        EXPECT_EQ(sheet->row(0).trailingText, c.first);
        nav->pop();
        flushDeletes();
    }
    CurrencySigns::resetBaseCurrency();
}

TEST_F(InstallmentPagesTest, Screenshots)
{
    ApplicationFontScope fonts;
    const QString folder = screenshotDir(dir.filePath(u"shots"_s));
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        InstallmentSubmitPage *page = nullptr;
        InstallmentSubmitPage2 *step = openAmountsStep(page);
        // A failed ASSERT returns from this lambda, not from the test body.
        ASSERT_NE(step, nullptr);
        step->presenter()->setStart(QDateTime(QDate(2024, 3, 31), QTime(0, 0)));
        type(step->principalField(), u"5000"_s);
        type(step->periodsField(), u"12"_s);
        type(step->interestField(), u"100"_s);
        step->presenter()->setLeftType(u"rnd"_s);
        // Focus is taken off the fields so that no cursor or focus frame gets into the picture.
        step->principalField()->lineEdit()->clearFocus();
        step->interestField()->lineEdit()->clearFocus();
        // Shot as after a click: the keys left the fields, with no keyboard mark where they went.
        KeyboardFocus::reset();
        settleAnimations(nav);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, folder + u"/installment_amounts_step_%1.png"_s.arg(look.suffix())));

        step->preview();
        ASSERT_TRUE(spinUntil([&] { return top<InstallmentPlanBillsSheet>() != nullptr; }));
        auto *sheet = top<InstallmentPlanBillsSheet>();
        ASSERT_TRUE(spinUntil([&] { return sheet->items().size() == 12 && !sheet->isLoading(); }));
        settleAnimations(nav);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, folder + u"/installment_plan_sheet_%1.png"_s.arg(look.suffix())));
        // Two pages are on the stack, the sheet above the wizard, so it takes two pops to get back
        // to where the look began.
        nav->pop();
        nav->pop();
        flushDeletes();
    });
}
