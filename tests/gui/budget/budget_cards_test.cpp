// What the home budget cards show for a few figures, and their screenshots in both themes and
// languages (budget_card_* with NELVOX_SCREENSHOTS_DIR set).
#include "base/book/user_session.h"
#include "base/budget/home_budget_entry.h"
#include "base/home/check_month.h"
#include "base/intl/display_language.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "gui/budget/budget_cards.h"
#include "gui/budget/budget_views.h"
#include "gui/kit/buttons.h"
#include "gui/kit/decoration.h"
#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/kit_fixture.h"
#include "support/local_seconds.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace {

BudgetSetV2 wholeBookSet(const DateFilter &period, double limit, double used)
{
    UserBudget full(7, UserBudget::kFlagFull, limit, UserBudget::buildTypeByFilter(period),
        UserBudget::buildTypeInfo(period), QStringLiteral("u1"));
    full.budgetId = 1;
    full.used = used;
    BudgetSetV2 set(7, QStringLiteral("u1"));
    set.refresh({ full }, period);
    return set;
}

// 22 March 2024 at noon: ten days of March left counting today.
class BudgetCardsTest : public KitWindowTest
{
protected:
    TempSettings settings;
    FakeClock clock { localSeconds(2024, 3, 22, 12) * 1000 };
    FakeMoneySettings money;
    const DateFilter march = DateFilter::create(2024, 3);
    HomeTimeProvider homeTime { [] { return DateFilter::create(2024, 3); } };
    StateHolder<bool> off { false }; // the cards are given their sets by hand
    HomeBudgetEntryState state { homeTime, HomeBudgetLoader(UserSession::app()), &off };
};

TEST_F(BudgetCardsTest, ThePhoneCardShowsWhatIsLeftWithTheDailyAverage)
{
    BudgetEntryForMobile card(state, homeTime, UserSession::app());
    const S &s = S::current();
    struct CardCase
    {
        const char *name;
        double used;
        QString status;
        double filled;
        bool overrun;
    };
    const QString colon = s.common_label_colon();
    const QString average = " | " + s.budget_left_average() + colon;
    const CardCase cases[] = {
        { "under", 1200, s.budget_money_left() + colon + "1800.00" + average + "180.00", 0.6,
            false },
        { "exactly at", 3000, s.budget_money_left() + colon + "0.00" + average + "0.00", 0, false },
        { "over", 3300, s.budget_money_overflow() + colon + "300.00" + average + "0.00", 1, true },
    };
    for (const CardCase &c : cases) {
        SCOPED_TRACE(c.name);
        card.showSet(wholeBookSet(march, 3000, c.used));
        EXPECT_EQ(card.titleText(), s.budget_month());
        EXPECT_EQ(card.statusText(), c.status);
        EXPECT_EQ(card.totalText(), s.budget_total_prefix() + colon + "3000.00");
        ASSERT_TRUE(card.progress());
        EXPECT_DOUBLE_EQ(card.progress()->filled(), c.filled);
        EXPECT_EQ(card.progress()->overrun, c.overrun);
    }

    // No whole-book budget: "Not Set" twice; no set at all: no card.
    card.showSet(BudgetSetV2(7, QStringLiteral("u1")).refresh({}, march));
    EXPECT_EQ(card.statusText(), s.budget_not_set());
    EXPECT_EQ(card.totalText(), s.budget_not_set());
    EXPECT_FALSE(card.progress());
    card.showSet(std::nullopt);
    EXPECT_TRUE(card.isHidden());

    // A home showing all time shows this month's budget: the average is over the rest of the
    // month, not of all time.
    homeTime.set(DateFilter());
    card.showSet(wholeBookSet(march, 3000, 1200));
    EXPECT_EQ(card.statusText(), s.budget_money_left() + colon + "1800.00" + average + "180.00");

    // A past home period has no daily average.
    homeTime.set(DateFilter::create(2024, 2));
    card.showSet(wholeBookSet(DateFilter::create(2024, 2), 3000, 1200));
    EXPECT_EQ(card.statusText(), s.budget_money_left() + colon + "1800.00");
}

// The phone card by the keyboard: a Tab stop that a click does not focus, outlined while it holds
// the keys, and Return, Enter or Space open the editor for the set's period as a tap does.
TEST_F(BudgetCardsTest, ThePhoneCardIsReachedByTabAndOpenedByItsKeys)
{
    QList<PageArgs> opened;
    PageRegistry::instance().add(
        pageName<BudgetManageArgs>(), [&opened](const PageArgs &args) { opened << args; });
    auto *page = new QWidget; // a field above the card holds the keys as the page opens
    auto *field = new QLineEdit(page);
    auto *card = new BudgetEntryForMobile(state, homeTime, UserSession::app());
    auto *column = new QVBoxLayout(page);
    column->addWidget(field);
    column->addWidget(card);
    column->addStretch(1);
    card->showSet(wholeBookSet(march, 3000, 1200));
    nav->push(page);
    nav->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(nav));
    field->setFocus();
    EXPECT_EQ(card->focusPolicy(), Qt::TabFocus);
    QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(20, card->height() - 8));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_FALSE(card->hasFocus()) << "a click took the keys";
    const QImage unmarked = card->grab().toImage();
    card->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(card->hasFocus());
    EXPECT_NE(card->grab().toImage(), unmarked) << "no outline while it holds the keys";
    QTest::keyClick(card, Qt::Key_Return);
    QTest::keyClick(card, Qt::Key_Enter, Qt::KeypadModifier);
    QTest::keyClick(card, Qt::Key_Space);
    QTest::keyClick(card, Qt::Key_A);
    ASSERT_EQ(opened.size(), 4);
    for (const PageArgs &args : opened) {
        const std::optional<BudgetManageArgs> read = BudgetManageArgs::fromArgs(args);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(read->year, 2024);
        EXPECT_EQ(read->month, 3);
    }
    PageRegistry::instance().remove(pageName<BudgetManageArgs>());
}

// A large overrun on a narrow window: the card keeps to the window, the total is shown whole a
// gap after the status, and the status is cut with an ellipsis while its text stays whole.
TEST_F(BudgetCardsTest, ThePhoneCardCutsALongStatusOnANarrowWindow)
{
    ApplicationFontScope fonts;
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(12, 12, 12, 12);
    auto *card = new BudgetEntryForMobile(state, homeTime, UserSession::app());
    layout->addWidget(card);
    layout->addStretch(1);
    nav->push(page);
    const QString colon = S::current().common_label_colon();
    for (const int width : { 400, 360, 1000 }) {
        SCOPED_TRACE(width);
        nav->resize(width, 600);
        // 1,234,567.89 x 3 spent of 9000: 3,694,703.67 over, nothing left per day.
        card->showSet(wholeBookSet(march, 9000, 3703703.67));
        QCoreApplication::processEvents();
        const QString whole = S::current().budget_money_overflow() + colon + "3694703.67" + " | "
            + S::current().budget_left_average() + colon + "0.00";
        EXPECT_EQ(card->statusText(), whole);
        EXPECT_LE(card->geometry().right(), page->width() - 12);
        QLabel *status = nullptr;
        QLabel *total = nullptr;
        for (QLabel *label : card->findChildren<QLabel *>()) {
            if (label->text() == card->totalText())
                total = label;
            else if (label->text().startsWith(S::current().budget_money_overflow()))
                status = label;
        }
        ASSERT_TRUE(status && total);
        EXPECT_EQ(total->text(), S::current().budget_total_prefix() + colon + "9000.00");
        EXPECT_GE(total->width(), total->sizeHint().width()) << "the total is never cut";
        EXPECT_GE(total->geometry().left() - status->geometry().right(), 4);
        const bool fits = status->fontMetrics().horizontalAdvance(whole) <= status->width();
        EXPECT_EQ(status->text(),
            fits ? whole
                 : status->fontMetrics().elidedText(whole, Qt::ElideRight, status->width()));
        EXPECT_EQ(fits, width == 1000);
    }
    nav->pop();
}

TEST_F(BudgetCardsTest, TheDesktopCardSplitsWhatIsLeftOverTheRestOfThisMonth)
{
    HomeBudgetWidgetPC card(state, homeTime);
    card.showSet(wholeBookSet(march, 3000, 1200));
    card.setTodaySpend(50);
    EXPECT_DOUBLE_EQ(card.allowance(), 180) << "1800 over the 10 days from the 22nd";
    EXPECT_FALSE(card.todayRing()->isHidden());
    EXPECT_EQ(card.todayRing()->amountText(), "130");
    EXPECT_EQ(card.periodRing()->amountText(), "1800");
    EXPECT_EQ(card.periodRing()->labelText(), S::current().budget_month_left());
    EXPECT_EQ(card.totalLabel()->text(), S::current().budget_total() + " 3000.00");

    // Another month: only the period's ring.
    homeTime.set(DateFilter::create(2024, 2));
    EXPECT_TRUE(card.todayRing()->parentWidget()->isHidden());
}

// Without a whole-book budget above 0 the desktop card shows "Total Budget", "Not Set" and
// "Set Budget" (which opens the budgets) in place of the rings: never an alarm such as "Over
// budget today 18" against a budget of 0.
TEST_F(BudgetCardsTest, TheDesktopCardWithoutABudgetSaysNotSet)
{
    int opened = 0;
    HomeBudgetWidgetPC card(state, homeTime, [&opened] { ++opened; });
    const S &s = S::current();
    const BudgetSetV2 sets[] = {
        BudgetSetV2(7, QStringLiteral("u1")).refresh({}, march),
        wholeBookSet(march, 0, 0),
    };
    for (const BudgetSetV2 &set : sets) {
        card.showSet(set);
        card.setTodaySpend(18);
        EXPECT_TRUE(card.ringsView()->isHidden());
        EXPECT_FALSE(card.notSetView()->isHidden());
        EXPECT_EQ(card.notSetLabel()->text(), s.budget_not_set());
        ASSERT_NE(card.setBudgetButton(), nullptr);
        EXPECT_EQ(card.setBudgetButton()->text(), s.budget_set_now());
    }
    card.setBudgetButton()->click();
    EXPECT_EQ(opened, 1);

    // A budget set: the rings again.
    card.showSet(wholeBookSet(march, 3000, 1200));
    EXPECT_FALSE(card.ringsView()->isHidden());
    EXPECT_TRUE(card.notSetView()->isHidden());
}

TEST(BudgetRing, ShowsLeftOrExceededWithTheShareOfTheLimitLeft)
{
    TempSettings settings;
    FakeMoneySettings money;
    struct RingCase
    {
        double used;
        const char *label;
        const char *amount;
        double filled;
    };
    const S &s = S::current();
    const RingCase cases[]
        = { { 50, "left", "150", 0.75 }, { 250, "over", "50", 1 }, { 200, "left", "0.00", 0 } };
    for (const RingCase &c : cases) {
        BudgetCircleProgressWidget ring(c.used, 200, 60, 4);
        EXPECT_EQ(ring.labelText(),
            QString::fromUtf8(c.label) == "left" ? s.budget_money_left()
                                                 : s.budget_money_overflow());
        EXPECT_EQ(ring.amountText(), QString::fromUtf8(c.amount));
        EXPECT_DOUBLE_EQ(ring.progress().filled(), c.filled);
        EXPECT_EQ(ring.ringColor(), getBillColor(c.used > 200 ? 0 : 1, isDarkTheme()));
    }
}

TEST_F(BudgetCardsTest, EveryLineOfTheRingsLiesWholeInsideTheRing)
{
    ApplicationFontScope fonts;
    auto *card = new HomeBudgetWidgetPC(state, homeTime);
    nav->push(card);
    // What is left, and more spent than the limit (the longer texts).
    for (const double used : { 1200.0, 3300.0 }) {
        card->showSet(wholeBookSet(march, 3000, used));
        card->setTodaySpend(used > 3000 ? 12345.67 : 50);
        for (const QLocale &language :
            { QLocale(QLocale::English), QLocale(QLocale::Chinese, QLocale::China) }) {
            SCOPED_TRACE(language.name().toStdString());
            languageProvider().set(language);
            QEvent change(QEvent::LanguageChange);
            QCoreApplication::sendEvent(nav, &change);
            for (BudgetCircleProgressWidget *ring : { card->todayRing(), card->periodRing() }) {
                const QFontMetricsF metrics(ring->textFont());
                const QPointF centre = QRectF(ring->rect()).center();
                const QList<BudgetCircleProgressWidget::TextLine> lines = ring->textLines();
                ASSERT_GE(lines.size(), 2);
                QStringList label;
                for (qsizetype i = 0; i < lines.size(); ++i) {
                    const auto &line = lines.at(i);
                    if (i + 1 < lines.size())
                        label << line.text;
                    // The text's own box, centred in its line: its corners inside the ring.
                    const double half = metrics.horizontalAdvance(line.text) / 2;
                    for (const double y : { line.rect.top(), line.rect.bottom() }) {
                        const double reach = std::hypot(half, y - centre.y());
                        EXPECT_LE(reach, ring->innerRadius()) << line.text.toStdString();
                    }
                }
                EXPECT_EQ(label.join(u' '), ring->labelText()) << "nothing left out";
                EXPECT_EQ(lines.last().text, ring->amountText());
                EXPECT_EQ(ring->size(), ring->sizeHint());
            }
        }
    }
    languageProvider().set(QLocale(QLocale::English));
    nav->pop();
}

TEST_F(BudgetCardsTest, Screenshots)
{
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    const QString shots = screenshotDir(temp.path());
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    auto *phone = new BudgetEntryForMobile(state, homeTime, UserSession::app());
    auto *desktop = new HomeBudgetWidgetPC(state, homeTime);
    layout->addWidget(phone);
    layout->addSpacing(16);
    layout->addWidget(desktop);
    layout->addStretch(1);
    nav->resize(420, 520);
    nav->push(page);
    phone->showSet(wholeBookSet(march, 3000, 1200));
    desktop->showSet(wholeBookSet(march, 3000, 1200));
    desktop->setTodaySpend(50);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QEvent change(QEvent::LanguageChange); // as the main window tells every view
        QCoreApplication::sendEvent(nav, &change);
        QCoreApplication::processEvents();
        const QImage image = renderWidget(nav);
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/budget_card_%1.png").arg(look.suffix())));
    });

    // The desktop card of a book without a budget.
    phone->hide();
    desktop->showSet(BudgetSetV2(7, QStringLiteral("u1")).refresh({}, march));
    desktop->setTodaySpend(18);
    nav->resize(420, 280);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(nav, &change);
        QCoreApplication::processEvents();
        const QImage image = renderWidget(nav);
        EXPECT_EQ(meanLightness(image) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/budget_card_not_set_%1.png").arg(look.suffix())));
    });

    // The phone card of a large overrun on a small phone: the status cut before the total.
    desktop->hide();
    phone->show();
    phone->showSet(wholeBookSet(march, 9000, 3703703.67));
    nav->resize(360, 200);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(nav, &change);
        QCoreApplication::processEvents();
        EXPECT_EQ(meanLightness(renderWidget(nav)) < 0.5, look.dark);
        EXPECT_TRUE(saveWidgetScreenshot(
            nav, shots + QStringLiteral("/budget_card_narrow_over_%1.png").arg(look.suffix())));
    });
}

} // namespace
