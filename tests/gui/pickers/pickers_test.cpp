/*
 * Drives the date, time, month, year and period pickers through keys, clicks and wheel steps and
 * checks what they report, show and close. Each fixture-based case starts from the same fixed
 * clock, English, the light theme and a navigator holding one empty page. A case builds a picker
 * with lambdas that store its results in locals, puts it on the navigator as a dialog, acts on it
 * and compares the stored values. Language, theme, period and book data are reached through shared
 * accessors, so cases that change them generally put them back before ending.
 */
#include "base/home/home_layout_rules.h"
#include "gui/kit/choice_chip.h"
#include "gui/kit/icon_button.h"
#include "gui/pickers/compat_date_picker.h"
#include "gui/pickers/compat_time_picker.h"
#include "gui/pickers/date_filter_drawer.h"
#include "gui/pickers/date_filter_pick_widget.h"
#include "gui/pickers/date_picker_title_widget.h"
#include "gui/pickers/date_picker_widget.h"
#include "gui/pickers/month_slider.h"
#include "gui/pickers/number_wheel.h"
#include "gui/pickers/nx_month_picker.h"
#include "gui/pickers/nx_year_picker.h"
#include "gui/pickers/range_year_switch_widget.h"
#include "gui/pickers/wheel_labels.h"
#include "gui/pickers/year_month_picker.h"

#include "base/book/book_manager.h"
#include "base/book/user_session.h"
#include "base/intl/display_language.h"
#include "base/links/page_registry.h"
#include "base/links/page_targets.h"
#include "base/statistics/category_date_provider.h"
#include "base/utils/date_time_extension.h"
#include "gui/navigation/navigator.h"
#include "gui/theme/app_theme.h"

#include "support/click_runs.h"
#include "support/fake_clock.h"
#include "support/qt_printers.h"
#include "support/temp_settings.h"
#include "support/widget_screenshot.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCalendarWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

// Builds input and expected values alike in the machine's local time zone, so comparisons hold in
// whichever zone the tests run. Omitted time parts are zero, which makes local(2026, 2, 28)
// midnight at the start of that day.
QDateTime local(int y, int m, int d, int h = 0, int min = 0, int s = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min, s));
}

// Members are destroyed in reverse order of declaration: the navigator goes first, with the
// widgets it still owns, while the fake clock and the temporary settings are still in place.
class PickersTest : public ::testing::Test
{
protected:
    // Order matters here: language, theme and clock are settled before a widget exists, so the
    // pickers are built under known conditions. Expected dates in the cases lean on the clock's 19
    // July 2026: "today" is the 19th, and "last year" is 2025.
    void SetUp() override
    {
        Navigator::setAnimationsEnabled(false);
        languageProvider().set(QLocale(QLocale::English));
        AppTheme::instance().apply(AppTheme::build(false));
        clock.setWall(local(2026, 7, 19, 10, 20));
        nav.resize(800, 700);
        nav.show();
        // The empty page is the bottom of the stack. A depth of 1 therefore means that a dialog
        // has closed, 2 that one is open, and 3 that a dialog has opened another.
        nav.push(new QWidget);
    }

    // Shows `widget` on the navigator as a dialog, as its openers do.
    template<class W> W *show(W *widget)
    {
        // Events are processed before returning because showing, layout and focus changes are
        // partly posted. Callers read geometry and focus straight away, and the typed pointer lets
        // them do so without a cast.
        showSheet(&nav, widget, { .showAsDialog = true });
        QCoreApplication::processEvents();
        return widget;
    }

    TempSettings settings;
    FakeClock clock;
    Navigator nav;
};

} // namespace

TEST_F(PickersTest, TimePickerTakesTheKeyboard)
{
    QList<QDateTime> changes;
    int submits = 0;
    // Starts at 8:05:30, so each later change of hour and minute is visible, and so is what
    // becomes of the seconds.
    auto *picker = show(new CompatTimePicker(
        local(2026, 5, 10, 8, 5, 30), [&](const QDateTime &d) { changes.append(d); },
        [&] { ++submits; }));
    EXPECT_EQ(picker->input().focus(), TimePickerInput::Column::Hour);
    // The two digits fill the hour column: "1" then "5" gives 15, which leaves no room for a third
    // hour digit.
    for (const char *digit : { "1", "5" })
        QTest::keyClick(picker->hourWheel(), digit[0]);
    // The third digit goes to the minutes, whose column is then the one to type into.
    QTest::keyClick(picker->hourWheel(), '3');
    EXPECT_EQ(picker->input().focus(), TimePickerInput::Column::Minute);
    QTest::keyClick(picker->minuteWheel(), '0');
    // The typed keys 1, 5, 3, 0 read as 15:30. The 30 seconds of the initial time are dropped,
    // since the expected value has zero seconds.
    EXPECT_EQ(picker->date(), local(2026, 5, 10, 15, 30));
    EXPECT_EQ(picker->hourWheel()->value(), 15);
    EXPECT_EQ(picker->minuteWheel()->value(), 30);
    ASSERT_FALSE(changes.isEmpty());
    EXPECT_EQ(changes.last(), local(2026, 5, 10, 15, 30));

    QTest::keyClick(picker->minuteWheel(), Qt::Key_Left);
    EXPECT_EQ(picker->input().focus(), TimePickerInput::Column::Hour);
    // Down moves to the larger value, 15 to 16, as the wheel lists later hours below.
    QTest::keyClick(picker->hourWheel(), Qt::Key_Down);
    EXPECT_EQ(picker->hourWheel()->value(), 16);

    // Remembers how many changes were reported, so the check after Return can show that confirming
    // calls the submit callback once without reporting the time again.
    const qsizetype before = changes.size();
    QTest::keyClick(picker->hourWheel(), Qt::Key_Return);
    EXPECT_EQ(submits, 1);
    EXPECT_EQ(changes.size(), before);
}

TEST_F(PickersTest, WheelLabelsTakeTheirUnitsFromTheCatalogue)
{
    // One language with the label texts expected for the same fixed inputs. The order of
    // `expected` must match the order in which the labels are collected below, because the two
    // lists are compared as wholes.
    struct Case
    {
        QLocale language;
        QStringList expected; // year, month, day, hour, minute
    };
    // The spaces around the hour and minute labels are part of the expected text. English shows a
    // short month name and no units, while Chinese pads month and day to two digits and appends a
    // unit.
    const Case cases[] = {
        { QLocale(QLocale::English), { "2024", "Jul", "03", " 08 ", " 05 " } },
        { QLocale(QLocale::Chinese, QLocale::China),
            { "2024年", "07月", "03日", " 08时 ", " 05分 " } },
    };
    for (const Case &c : cases) {
        languageProvider().set(c.language);
        const QStringList labels { wheel_labels::year(2024), wheel_labels::month(7),
            wheel_labels::day(3), wheel_labels::hour(8), wheel_labels::minute(5) };
        // Streams the language name into the message, since both rounds fail on this same line.
        EXPECT_EQ(labels, c.expected) << c.language.name().toStdString();
    }
    languageProvider().set(QLocale(QLocale::English));
}

TEST_F(PickersTest, DateWheelsKeepToTheMonthsLastDay)
{
    QDateTime reported;
    auto *picker = show(
        new CompatDatePicker(local(2026, 1, 31, 9, 15), [&](const QDateTime &d) { reported = d; }));
    // Moving from January to February leaves 31 without a match, so the day is pulled back to the
    // month's last: 31 January 2026 becomes 28 February. The time of 9:15 stays as it was.
    picker->monthWheel()->stepBy(1);
    EXPECT_EQ(reported, local(2026, 2, 28, 9, 15));
    EXPECT_EQ(picker->dayWheel()->maximum(), 28);
    EXPECT_EQ(picker->dayWheel()->value(), 28);
    // 2026 + 2 = 2028 is a leap year, so the wheel's maximum grows to 29. The value does not
    // follow by itself: it stays at 28, and the next step is what reaches 29.
    picker->yearWheel()->stepBy(2);
    EXPECT_EQ(picker->dayWheel()->maximum(), 29);
    picker->dayWheel()->stepBy(1);
    EXPECT_EQ(reported, local(2028, 2, 29, 9, 15));
    // The day wheel loops.
    picker->dayWheel()->stepBy(1);
    // Stepping on from 29 wraps to 1 and leaves the month at February; the loop does not carry
    // into March.
    EXPECT_EQ(reported, local(2028, 2, 1, 9, 15));
}

// The wheel date dialog: Return and Enter confirm the date on the wheels, as its Confirm button
// does, wherever the keys are in it.
TEST_F(PickersTest, WheelDateDialogConfirmsOnReturn)
{
    // Qt reports the main key as Key_Return and the keypad's as Key_Enter, so a handler that knows
    // one of them would miss the other.
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        std::optional<QDateTime> confirmed;
        showCupertinoDatePicker(
            &nav, local(2026, 1, 31), [&](const QDateTime &d) { confirmed = d; });
        QCoreApplication::processEvents();
        auto *picker = nav.findChild<CompatDatePicker *>();
        ASSERT_NE(picker, nullptr) << key;
        picker->monthWheel()->stepBy(1);
        // Puts the focus on a wheel, away from the Confirm button, so that a confirmation cannot
        // come from the button's own key handling.
        picker->dayWheel()->setFocus();
        QCoreApplication::processEvents();
        QTest::keyClick(picker->dayWheel(), key);
        QCoreApplication::processEvents();
        ASSERT_TRUE(confirmed) << key;
        // The wheels were moved from 31 January to February, so this also shows that the clamped
        // day, 28, is what gets confirmed.
        EXPECT_EQ(*confirmed, local(2026, 2, 28)) << key;
        // Deferred deletes are not carried out by a plain processEvents() call from here. Without
        // this line the closed dialog's picker could still be found below, and again by
        // findChild() in the second round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(nav.findChild<CompatDatePicker *>(), nullptr) << key;
    }
}

TEST_F(PickersTest, DatePickerPanelConfirmsDaysAndTimes)
{
    std::optional<QDateTime> confirmed;
    auto *dateOnly = show(new DatePickerWidget(
        { .initial = local(2026, 7, 1, 7, 45, 20), .timeEnabled = false, .quickRow = true },
        [&](const QDateTime &d) { confirmed = d; }, [] {}));
    ASSERT_NE(dateOnly->quickChip(0), nullptr);
    EXPECT_EQ(dateOnly->modeChip(), nullptr);
    EXPECT_EQ(dateOnly->titleText(), QStringLiteral("Select Date"));
    // The first quick chip is today. With the time disabled, choosing it confirms at once.
    QTest::mouseClick(dateOnly->quickChip(0), Qt::LeftButton);
    ASSERT_TRUE(confirmed);
    // The day comes from the fake clock and the time from the initial value, cut to the minute: 1
    // July 7:45:20 becomes 19 July 7:45:00.
    EXPECT_EQ(*confirmed, local(2026, 7, 19, 7, 45, 0));
    // The confirm callback here merely stores the date, so the panel stays open and has to be
    // taken off by hand before the next one is shown.
    nav.pop();

    confirmed.reset();
    auto *withTime = show(new DatePickerWidget(
        { .initial = local(2026, 7, 1, 7, 45, 20), .timeEnabled = true, .quickRow = true },
        [&](const QDateTime &d) { confirmed = d; }, [] {}));
    ASSERT_NE(withTime->modeChip(), nullptr);
    EXPECT_EQ(withTime->modeChip()->text(), QStringLiteral("Time 07:45"));
    // Emits the calendar's own signal in place of a mouse click, which avoids having to work out
    // where the cell of 9 July lies.
    Q_EMIT withTime->calendar()->clicked(QDate(2026, 7, 9));
    // With the time enabled a chosen day is not yet an answer: the panel turns to its time picker,
    // and the date is confirmed from there.
    EXPECT_FALSE(confirmed);
    ASSERT_NE(withTime->timePicker(), nullptr);
    EXPECT_EQ(withTime->titleText(), QStringLiteral("Select Time"));
    withTime->timePicker()->hourWheel()->stepBy(2);
    auto *confirm = withTime->findChild<QPushButton *>(QStringLiteral("datePickerConfirm"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(confirmed);
    // Day from the calendar, hour from the wheel (7 + 2 = 9), minute from the initial value,
    // seconds zero.
    EXPECT_EQ(*confirmed, local(2026, 7, 9, 9, 45, 0));
    nav.pop();

    // The initial day lies beyond the latest allowed one, 2 January 2040 against 1 January 2030,
    // to see which of the two gives way.
    auto *noRow = show(new DatePickerWidget(
        { .initial = local(2040, 1, 2),
            .timeEnabled = true,
            .quickRow = false,
            .latest = QDate(2030, 1, 1) },
        [](const QDateTime &) {}, [] {}));
    EXPECT_EQ(noRow->quickChip(0), nullptr);
    // The mode chip is part of the quick row: it is absent here although the time is enabled.
    EXPECT_EQ(noRow->modeChip(), nullptr);
    // The limit is widened to the initial day. QCalendarWidget clamps its selection to its
    // maximum, so with a limit of 2030 the picker would open on a day other than the one it was
    // given.
    EXPECT_EQ(noRow->calendar()->maximumDate(), QDate(2040, 1, 2));
    EXPECT_EQ(noRow->calendar()->selectedDate(), QDate(2040, 1, 2));
}

TEST_F(PickersTest, TheCalendarFollowsTheLanguageAndKeepsThePickedDayHighlighted)
{
    auto *picker = show(new DatePickerWidget(
        { .initial = local(2026, 7, 16, 8, 30), .timeEnabled = false, .quickRow = true },
        [](const QDateTime &) {}, [] {}));
    // Qt has no public accessor for the calendar's inner day grid, so it is found by the object
    // name Qt gives it. That name is internal to Qt, hence the null check before use.
    auto *days = picker->calendar()->findChild<QAbstractItemView *>(
        QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    // Whatever the language's own first day (English: Sunday), the week starts on the home
    // calendar's day. (Widgets keep the locale they were made with; the panel hands the display
    // language on.)
    for (const QLocale &language : { QLocale(QLocale::Chinese, QLocale::China),
             QLocale(QLocale::English), QLocale(QLocale::Chinese, QLocale::China) }) {
        languageProvider().set(language);
        QEvent changed(QEvent::LanguageChange); // as the shell tells every view
        // sendEvent() delivers the event synchronously, so the picker has handled the new language
        // by the time the call returns. The event can live on the stack for the same reason.
        QApplication::sendEvent(picker, &changed);
        QCoreApplication::processEvents();
        // The calendar speaks the display language (month names), starts the week as the home
        // calendar does ...
        EXPECT_EQ(picker->calendar()->locale().language(), language.language());
        EXPECT_EQ(picker->calendar()->firstDayOfWeek(),
            Qt::DayOfWeek(HomeLayoutRules::kCalendarWeekStart));
        // Pins the shared constant itself to Monday. The check before it compares with the
        // constant and would still pass if someone changed its value.
        EXPECT_EQ(picker->calendar()->firstDayOfWeek(), Qt::Monday);
        // ... and still highlights the picked day.
        EXPECT_EQ(picker->calendar()->selectedDate(), QDate(2026, 7, 16));
        // The highlighted cell is the view's current index, which is separate from the calendar's
        // selected date. A new first weekday moves the days to other columns, so the highlight
        // could end up on another day while selectedDate() stays right.
        EXPECT_EQ(days->currentIndex().data().toInt(), 16) << language.name().toStdString();
    }
    languageProvider().set(QLocale(QLocale::English));
}

// The calendar's month bar titles its month as the application's other month titles do
// ("2026年7月" in Chinese, "7/2026" in English), not in the toolkit's own words ("七月 2026"),
// and follows the page through the arrows and the keys. Its arrows stop at the months of the
// earliest and latest days; the title opens the months of the allowed years, and a month picked
// there turns the calendar to it.
TEST_F(PickersTest, TheMonthBarTitlesTheMonthAsElsewhere)
{
    // The limits allow the months from May 2026 to February 2027, spanning two years. The arrow
    // and grid checks below rely on both ends.
    auto *picker = show(new DatePickerWidget(
        { .initial = local(2026, 7, 16),
            .quickRow = false,
            .earliest = local(2026, 5, 3),
            .latest = QDate(2027, 2, 10) },
        [](const QDateTime &) {}, [] {}));
    // Qt's own navigation bar is hidden because the picker supplies its month title and arrows
    // itself.
    EXPECT_FALSE(picker->calendar()->isNavigationBarVisible());
    const struct
    {
        QLocale language;
        const char *july;
        const char *june;
    } looks[] = { { QLocale(QLocale::Chinese, QLocale::China), "2026年7月", "2026年6月" },
        { QLocale(QLocale::English), "7/2026", "6/2026" } };
    for (const auto &look : looks) {
        SCOPED_TRACE(look.language.name().toStdString());
        languageProvider().set(look.language);
        QEvent changed(QEvent::LanguageChange);
        QApplication::sendEvent(picker, &changed);
        // Turns the page without touching the selected day, so each language starts from July
        // whatever the previous round left.
        picker->calendar()->setCurrentPage(2026, 7);
        EXPECT_EQ(picker->monthTitleText(), QString::fromUtf8(look.july));
        // Checked against the literal and against the shared formatter, so the title and the
        // formatter cannot drift apart or change together unnoticed.
        EXPECT_EQ(picker->monthTitleText(), DateTimeExtension::formattedMonth(QDate(2026, 7, 1)))
            << "the month title of the period bar";
        QTest::mouseClick(picker->previousMonthButton(), Qt::LeftButton);
        EXPECT_EQ(picker->monthTitleText(), QString::fromUtf8(look.june));
        QTest::mouseClick(picker->nextMonthButton(), Qt::LeftButton);
        EXPECT_EQ(picker->monthTitleText(), QString::fromUtf8(look.july));
    }
    languageProvider().set(QLocale(QLocale::English));
    QEvent changed(QEvent::LanguageChange);
    QApplication::sendEvent(picker, &changed);

    // The keys of the day grid turn the page too.
    auto *days = picker->calendar()->findChild<QAbstractItemView *>(
        QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    days->setFocus();
    QTest::keyClick(days, Qt::Key_PageDown);
    EXPECT_EQ(picker->monthTitleText(), QStringLiteral("8/2026"));

    // The arrows end at the earliest and the latest month.
    picker->calendar()->setCurrentPage(2026, 5);
    // The limit works by month: 3 May is the earliest day, so May is still shown in full, but
    // there is no page before it.
    EXPECT_FALSE(picker->previousMonthButton()->isEnabled());
    EXPECT_TRUE(picker->nextMonthButton()->isEnabled());
    picker->calendar()->setCurrentPage(2027, 2);
    EXPECT_TRUE(picker->previousMonthButton()->isEnabled());
    EXPECT_FALSE(picker->nextMonthButton()->isEnabled());

    // The title opens the month grid of 2026 to 2027; a month picked turns the page, one before
    // the earliest month turns it to the earliest.
    QTest::mouseClick(picker->monthTitleButton(), Qt::LeftButton);
    NXMonthPicker *grid = picker->monthGrid();
    ASSERT_NE(grid, nullptr);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(picker->calendar()->isVisible());
    // The years are listed newest first: index 0 is 2027 and index 1 is 2026.
    ASSERT_EQ(grid->yearCells().size(), 2);
    QTest::mouseClick(grid->yearCells()[1], Qt::LeftButton); // 2026
    // Month cells count from zero, so index 9 is the tenth month. This click also closes the grid,
    // while the click on the year before it leaves the grid open.
    QTest::mouseClick(grid->monthCells()[9], Qt::LeftButton); // October
    EXPECT_EQ(picker->monthGrid(), nullptr);
    EXPECT_TRUE(picker->calendar()->isVisible());
    EXPECT_EQ(picker->monthTitleText(), QStringLiteral("10/2026"));
    QTest::mouseClick(picker->monthTitleButton(), Qt::LeftButton);
    ASSERT_NE(picker->monthGrid(), nullptr);
    QTest::mouseClick(picker->monthGrid()->yearCells()[1], Qt::LeftButton);
    QTest::mouseClick(picker->monthGrid()->monthCells()[0], Qt::LeftButton); // January 2026
    // January 2026 can be clicked although it precedes the earliest month, and the page is then
    // clamped to May 2026.
    EXPECT_EQ(picker->monthTitleText(), QStringLiteral("5/2026"));
    // Escape closes the grid, not the picker.
    QTest::mouseClick(picker->monthTitleButton(), Qt::LeftButton);
    ASSERT_NE(picker->monthGrid(), nullptr);
    // The key goes to whichever widget holds the focus, as a real key press would. The grid has to
    // consume it, or Escape would travel on to the sheet and close the whole picker.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(picker->monthGrid(), nullptr);
    EXPECT_TRUE(picker->isVisible());
}

TEST_F(PickersTest, TheCalendarGreysTheDaysItRefusesAndShadesItsMonthButtons)
{
    auto *picker = show(new DatePickerWidget(
        { .initial = local(2026, 7, 19),
            .timeEnabled = false,
            .quickRow = false,
            .earliest = local(2026, 7, 16),
            .latest = QDate(2026, 8, 20) },
        [](const QDateTime &) {}, [] {}));
    QCalendarWidget *calendar = picker->calendar();
    auto *days
        = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
    ASSERT_NE(days, nullptr);
    QAbstractItemModel *model = days->model();
    // The colour of the cell that shows `day` of the month on the page (none: not shown).
    const auto colourOf = [model](int day) -> std::optional<QColor> {
        bool inMonth = false;
        for (int row = 1; row < model->rowCount(); ++row) {
            for (int col = 0; col < model->columnCount(); ++col) {
                const int shown = model->index(row, col).data().toInt();
                inMonth = inMonth || shown == 1;
                if (inMonth && shown == day)
                    return model->index(row, col).data(Qt::ForegroundRole).value<QColor>();
            }
        }
        return std::nullopt;
    };
    const QColor hint = AppTheme::current().hintColor;
    const QColor text = AppTheme::current().textMain;
    // One day with its expected colour: refused days take the theme's hint colour, the others its
    // main text colour.
    struct Case
    {
        int month;
        int day;
        bool refused;
    };
    // Covers both sides of each limit. The earliest day, 16 July, and the latest, 20 August, are
    // themselves allowed; 15 July and 21 August are refused. The Saturday is there because
    // QCalendarWidget paints weekends in a colour of its own by default.
    const Case cases[] = {
        { 7, 15, true },
        { 7, 16, false },
        { 7, 19, false },
        { 7, 25, false }, // a Saturday
        { 8, 20, false },
        { 8, 21, true },
        { 8, 31, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("%1-%2").arg(c.month).arg(c.day).toStdString());
        calendar->setCurrentPage(2026, c.month);
        const std::optional<QColor> colour = colourOf(c.day);
        // Stops here if the day was not on the page, since reading an empty optional on the next
        // line would be undefined.
        ASSERT_TRUE(colour);
        EXPECT_EQ(*colour, c.refused ? hint : text);
    }
    // The header names every day in one colour, Saturday and Sunday too.
    QList<QColor> header;
    for (int col = 0; col < model->columnCount(); ++col)
        header << model->index(0, col).data(Qt::ForegroundRole).value<QColor>();
    // Compares with the first header cell instead of a fixed colour, so a change of theme colours
    // does not break the check.
    EXPECT_EQ(header.count(header.first()), header.size());

    // The month button under the mouse is shaded lightly, never filled black.
    QWidget *previous = picker->previousMonthButton();
    ASSERT_NE(previous, nullptr);
    QTest::mouseMove(previous);
    // A test run cannot count on the real pointer entering the button, so the enter event is made
    // by hand. The attribute set below is what widget styles read to draw the hover look, and both
    // must be in place before the button is grabbed.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), previous->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(previous, &enter);
    previous->setAttribute(Qt::WA_UnderMouse);
    const QImage shot = previous->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Dark and opaque: only the arrow's strokes (the light shade lets the dialog through).
    int dark = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            const QColor pixel = shot.pixelColor(x, y);
            // Counts pixels that are both at least half opaque and dark. A light translucent shade
            // fails one of the two conditions, while a black fill would make nearly the whole
            // image count.
            dark += pixel.alpha() >= 128 && pixel.lightnessF() < 0.3 ? 1 : 0;
        }
    }
    // A quarter of the area is the limit: a 32 by 32 image has 1024 pixels, so 255 dark ones would
    // pass and 256 would not.
    EXPECT_LT(dark, shot.width() * shot.height() / 4);
}

TEST_F(PickersTest, TheCalendarTakesTheBackgroundOfTheDialogItIsShownIn)
{
    for (const bool dark : { true, false }) {
        SCOPED_TRACE(dark ? "dark" : "light");
        // The theme is applied before the picker is built, so each round tests a fresh picker
        // instead of the restyling of an existing one.
        AppTheme::instance().apply(AppTheme::build(dark));
        auto *picker = show(new DatePickerWidget(
            { .initial = local(2026, 7, 16), .timeEnabled = false, .quickRow = false },
            [](const QDateTime &) {}, [] {}));
        QCalendarWidget *calendar = picker->calendar();
        auto *days
            = calendar->findChild<QAbstractItemView *>(QStringLiteral("qt_calendar_calendarview"));
        QWidget *bar = picker->monthBar();
        ASSERT_NE(days, nullptr);
        ASSERT_NE(bar, nullptr);
        // Grabs the whole navigator, not the calendar alone, so that the pixels show the calendar
        // as composed with the dialog behind it.
        const QImage shot = nav.grab().toImage();
        const qreal ratio = shot.devicePixelRatio();
        // mapTo() gives logical coordinates, whereas the image is addressed in device pixels. At a
        // ratio of 2 the point (100, 40) is read at pixel (200, 80).
        const auto colourAt = [&](QWidget *widget, QPoint at) {
            const QPoint p = widget->mapTo(&nav, at);
            return shot.pixelColor(int(p.x() * ratio), int(p.y() * ratio));
        };
        const QColor dialog = AppTheme::current().dialogBackground;
        // The corner of a day's cell (the 2nd of the month, not the chosen day), and the bar
        // beside its arrows.
        const QRect cell = days->visualRect(days->model()->index(1, 3));
        EXPECT_EQ(colourAt(days->viewport(), cell.topLeft() + QPoint(2, 2)), dialog);
        EXPECT_EQ(colourAt(bar, QPoint(bar->width() / 4, 2)), dialog);
        nav.pop();
    }
    // The theme is held by a shared instance that outlasts this test, so the light one is put
    // back.
    AppTheme::instance().apply(AppTheme::build(false));
}

TEST_F(PickersTest, MonthAndYearGrids)
{
    std::optional<DateFilter> month;
    auto *months
        = show(new NXMonthPicker(1990, 2036, 2026, 7, [&](const DateFilter &f) { month = f; }));
    // Both end years are included: 2036 - 1990 + 1 = 47.
    ASSERT_EQ(months->yearCells().size(), 47);
    EXPECT_EQ(months->yearCells().first()->text(), QStringLiteral("2036"));
    // The list opens scrolled towards the selected year instead of at its top. 2026 is at index
    // 10, and the expected offset is 6 * 52 = 312.
    EXPECT_EQ(months->yearList()->verticalScrollBar()->value(), 6 * 52);
    EXPECT_TRUE(months->monthCells()[6]->isSelected());
    QTest::mouseClick(months->yearCells()[11], Qt::LeftButton); // 2025
    EXPECT_EQ(months->shownYear(), 2025);
    // The selection is a year and a month together. July is marked for 2026, so it loses its mark
    // once the grid shows 2025, and choosing a year reports nothing by itself.
    EXPECT_FALSE(months->monthCells()[6]->isSelected());
    QTest::mouseClick(months->monthCells()[3], Qt::LeftButton);
    ASSERT_TRUE(month);
    // Index 3 is April, and the year is the one shown, 2025, not the one the picker was opened
    // with.
    EXPECT_EQ(*month, DateFilter::create(2025, 4));
    nav.pop();

    std::optional<QDate> year;
    auto *years = show(new NXYearPicker(QDate(1990, 1, 1), QDate(2036, 1, 1), QDate(),
        QDate(2026, 1, 1), [&](const QDate &d) { year = d; }));
    EXPECT_EQ(years->cells().size(), 47);
    EXPECT_EQ(years->grid()->verticalScrollBar()->value(), years->rowHeight());
    // 2035 is at index 1, in the first row, so the grid scrolls back from one row down to the top.
    years->setSelectedDate(QDate(2035, 1, 1));
    EXPECT_EQ(years->grid()->verticalScrollBar()->value(), 0);
    QTest::mouseClick(years->cells()[6], Qt::LeftButton); // 2030
    ASSERT_TRUE(year);
    // Index 6 counts down from 2036 to 2030. A year is reported as its 1 January.
    EXPECT_EQ(*year, QDate(2030, 1, 1));
}

TEST_F(PickersTest, TheMonthGridLeavesSpaceUnderItsLastRowInADialog)
{
    auto *picker = show(buildChooseYearMonthPicker(
        DateFilter::create(2026, 7), [](const DateFilter &) {}, UserSession::app(), -1, true));
    // The parent is the frame that the sheet put around the picker, so the space is measured
    // against the visible edge of the dialog.
    QWidget *frame = picker->parentWidget();
    ASSERT_NE(frame, nullptr);
    const QWidget *last = picker->monthPicker()->monthCells().last();
    // First makes sure that the last cell is not cut off; the distance below it means nothing
    // otherwise.
    EXPECT_TRUE(frame->rect().contains(QRect(last->mapTo(frame, QPoint(0, 0)), last->size())));
    // Both values are in the frame's coordinates. A cell of height 40 at y = 340 in a frame 400
    // high would leave 400 - 380 = 20.
    const int below = frame->height() - (last->mapTo(frame, QPoint(0, 0)).y() + last->height());
    EXPECT_GE(below, 16) << "the dialog's rounded edge must not touch the last row";
}

TEST_F(PickersTest, TheMonthSliderScrollsSidewaysWithAVerticalWheel)
{
    auto *slider = show(new MonthSlider);
    // The narrow width makes the row of months longer than the view. The check on the bar's
    // maximum guards this, since a bar without a range would stay at 0 whatever the wheel does.
    slider->resize(320, slider->height());
    auto *scroll = slider->findChild<QScrollArea *>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar *bar = scroll->horizontalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // The event goes to the viewport, where a scroll area receives its wheel input. The pixel
    // delta is left empty, as with a plain mouse wheel, so the angle alone decides; 120 is one
    // notch in Qt's units.
    const auto turn = [scroll](QPoint angle) {
        const QPointF at(10, 10);
        QWheelEvent wheel(at, scroll->viewport()->mapToGlobal(at), QPoint(), angle, Qt::NoButton,
            Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(scroll->viewport(), &wheel);
    };
    turn(QPoint(0, -120)); // one notch down: on to older months
    // The angle is turned into pixels with its sign reversed: -120 vertically moves the bar from 0
    // to 120, and the opposite turn brings it back to 0.
    EXPECT_EQ(bar->value(), 120);
    turn(QPoint(0, 120));
    EXPECT_EQ(bar->value(), 0);
    turn(QPoint(-240, 0)); // a sideways wheel keeps its own direction
    EXPECT_EQ(bar->value(), 240);
    nav.pop();
}

TEST_F(PickersTest, PeriodSwitches)
{
    // Set before the slider is built, which takes its first mark from the provider.
    categoryDateProvider().set(DateFilter::newYearFilter(2026));
    auto *slider = show(new MonthSlider);
    // The current year has 8 chips, one for the year and one for each month up to July. Eleven
    // earlier years follow with 13 each, so 8 + 143 = 151. The order is newest first: 0 is the
    // year 2026, 1 is July and 2 is June.
    ASSERT_EQ(slider->chips().size(), 8 + 11 * 13);
    EXPECT_TRUE(slider->chips()[0]->isMarked());
    QTest::mouseClick(slider->chips()[2], Qt::LeftButton); // June 2026
    EXPECT_EQ(categoryDateProvider().get(), DateFilter::create(2026, 6));
    EXPECT_FALSE(slider->chips()[0]->isMarked());
    EXPECT_TRUE(slider->chips()[2]->isMarked());
    categoryDateProvider().set(DateFilter::newYearFilter(2025));
    // The slider also follows changes made elsewhere. Index 8 is the first chip after the eight of
    // 2026, the one for the whole year 2025.
    EXPECT_TRUE(slider->chips()[8]->isMarked());
    nav.pop();

    QList<std::pair<int, int>> windows;
    auto *years = show(new RangeYearSwitchWidget(
        [&](int first, int last) {
            windows.append({ first, last });
        },
        4, -1, 2026));
    // The window reaches back 4 years from 2026 and includes both ends, so it covers five years.
    // It ends at the last allowed year, which is why the right button is disabled.
    EXPECT_EQ(years->titleText(), QStringLiteral("2022-2026"));
    EXPECT_FALSE(years->rightButton()->isEnabled());
    QTest::mouseClick(years->leftButton(), Qt::LeftButton);
    // One step moves by the full five years, 2022-2026 to 2017-2021, so that neighbouring windows
    // do not overlap. The single entry also shows that opening the widget reported nothing.
    EXPECT_EQ(windows, (QList<std::pair<int, int>> { { 2017, 2021 } }));
    EXPECT_TRUE(years->rightButton()->isEnabled());
    nav.pop();

    std::optional<DateFilter> switched;
    auto *title = show(new DatePickerTitleWidget(
        DateFilter::create(2024, 3), [&](const DateFilter &f) { switched = f; }));
    EXPECT_EQ(title->segment(), 0);
    QTest::mouseClick(title->segmentButton(1), Qt::LeftButton);
    ASSERT_TRUE(switched);
    // Switching from month to year keeps the year and drops the month: March 2024 becomes the
    // whole of 2024.
    EXPECT_EQ(*switched, DateFilter::newYearFilter(2024));
    EXPECT_TRUE(title->segmentButton(1)->isMarked());
}

// Qt gives the second press of a double click to the widget under the pointer also when the
// first click closed what lay above it (a sheet, the calendar's month menu). The pickers' buttons,
// month arrows and day grid take it only after a click of their own: such a second half on the
// picked day no longer confirmed it and closed the picker. A single click and a double click of
// their own still count.
TEST_F(PickersTest, PickerButtonsTakeTheSecondHalfOfADoubleClickOnlyAfterTheirOwnClick)
{
    for (const auto &c : kClickRunCases) {
        SCOPED_TRACE(c.name);
        // One counter serves all the callbacks and is reset before each run. It is declared before
        // `page`, so it outlives the widgets whose lambdas refer to it.
        int taps = 0;
        QWidget page;
        auto *layout = new QVBoxLayout(&page);
        auto *picker = new DatePickerWidget(
            { .initial = local(2026, 7, 16), .quickRow = false, .latest = QDate(2030, 1, 1) },
            [&](const QDateTime &) { ++taps; }, [&] { ++taps; });
        // The month arrows have no callback to count with, so their effect is counted through the
        // page change they cause.
        QObject::connect(picker->calendar(), &QCalendarWidget::currentPageChanged, [&] { ++taps; });
        auto *periods
            = new DateFilterPickWidget([&](const DateFilter &) { ++taps; }, UserSession::app());
        periods->setPeriod(DateFilter::create(2026, 7));
        // Direct children alone are listed, which leaves out buttons nested deeper. The target
        // list below takes the first as previous and the second as next.
        const QList<QPushButton *> periodButtons
            = periods->findChildren<QPushButton *>(Qt::FindDirectChildrenOnly);
        ASSERT_GE(periodButtons.size(), 2);
        layout->addWidget(picker);
        layout->addWidget(periods);
        auto *arrow = new MonthSwitchArrowButton(true, [&] { ++taps; });
        layout->addWidget(arrow);
        page.resize(500, 800);
        page.show();
        QCoreApplication::processEvents();
        auto *days = picker->calendar()->findChild<QAbstractItemView *>(
            QStringLiteral("qt_calendar_calendarview"));
        ASSERT_NE(days, nullptr);
        // Gives null when no button has that name. The loop checks this before clicking, so a
        // renamed button fails with its label in the message.
        const auto button = [picker](const char *name) -> QWidget * {
            return picker->findChild<QAbstractButton *>(QLatin1String(name));
        };
        // The order has a purpose: previous and next month get the same run, so the page is back
        // on July when the picked day is clicked at the end. Two taps, for instance, go to June
        // and May, then to June and July.
        const QList<QPair<const char *, QWidget *>> targets {
            { "picker's Cancel", button("datePickerCancel") },
            { "picker's Confirm", button("datePickerConfirm") },
            { "previous month", button("datePickerPreviousMonth") },
            { "next month", button("datePickerNextMonth") },
            { "previous period", periodButtons[0] },
            { "next period", periodButtons[1] },
            { "period bar arrow", arrow },
        };
        ulong now = 10000;
        for (const auto &[name, widget] : targets) {
            ASSERT_NE(widget, nullptr) << name;
            taps = 0;
            playClickRun(widget, widget->rect().center(), c.run, now);
            // Moves the time on well past the double-click interval, so the last press on one
            // target cannot pair with the first on the next.
            now += 5000;
            EXPECT_EQ(taps, c.taps) << name;
        }
        // The picked day: a tap on it confirms it, as a double click does.
        taps = 0;
        const QPoint picked = days->visualRect(days->currentIndex()).center();
        playClickRun(days->viewport(), picked, c.run, now);
        EXPECT_EQ(taps, c.taps) << "picked day";
    }
}

// Return and Enter confirm the day shown, wherever the keys are in the panel (its Cancel
// button takes the focus first); Escape leaves it through the sheet.
TEST_F(PickersTest, DatePickerPanelConfirmsTheDayShownOnReturn)
{
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        std::optional<QDateTime> confirmed;
        bool cancelled = false;
        auto *picker = show(new DatePickerWidget(
            { .initial = local(2026, 7, 1) }, [&](const QDateTime &d) { confirmed = d; },
            [&] { cancelled = true; }));
        // QApplication::focusWidget() is null unless a window of the application is active, so the
        // window is activated and the events are processed before it is read.
        picker->activateWindow();
        QCoreApplication::processEvents();
        QWidget *focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        ASSERT_TRUE(picker->isAncestorOf(focused));
        // The key goes to the widget that took the focus on opening, without a day being chosen
        // first. The initial day must be confirmed, and the focused button must not act on the key
        // itself.
        QTest::keyClick(focused, key);
        EXPECT_FALSE(cancelled) << key;
        ASSERT_TRUE(confirmed) << key;
        EXPECT_EQ(*confirmed, local(2026, 7, 1)) << key;

        confirmed.reset();
        picker->calendar()->setFocus();
        // Right moves the picked day from 1 to 2 July. The focus widget is looked up anew because
        // the calendar can hand the focus on to its inner grid.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
        QTest::keyClick(QApplication::focusWidget(), key);
        ASSERT_TRUE(confirmed) << key;
        EXPECT_EQ(*confirmed, local(2026, 7, 2)) << key;
        nav.pop();
    }
}

TEST_F(PickersTest, YearMonthChooserClosesItsSheetThenReports)
{
    std::optional<DateFilter> chosen;
    auto *picker = show(buildChooseYearMonthPicker(
        DateFilter::create(2026, 7), [&](const DateFilter &f) { chosen = f; }, UserSession::app()));
    EXPECT_EQ(picker->maxYear(), 2036);
    ASSERT_NE(picker->monthPicker(), nullptr);
    EXPECT_TRUE(picker->monthPicker()->monthCells()[6]->isSelected());
    QTest::mouseClick(picker->monthPicker()->monthCells()[2], Qt::LeftButton);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, DateFilter::create(2026, 3));
    // The chooser has left the navigator by itself, so this test needs no pop() between its parts.
    EXPECT_EQ(nav.depth(), 1);

    // A default-constructed filter stands for all time. The chooser then offers a confirm button
    // in place of a month or year grid.
    chosen.reset();
    auto *all = show(buildChooseYearMonthPicker(
        DateFilter(), [&](const DateFilter &f) { chosen = f; }, UserSession::app()));
    ASSERT_NE(all->allConfirmButton(), nullptr);
    QTest::mouseClick(all->allConfirmButton(), Qt::LeftButton);
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->isAll());
    EXPECT_EQ(nav.depth(), 1);

    // The explicit maximum of 2030 replaces the 2036 seen above. Years count down from it, so the
    // selected 2020 is at index 10.
    auto *year = show(buildChooseYearMonthPicker(
        DateFilter::newYearFilter(2020), [](const DateFilter &) {}, UserSession::app(), 2030));
    ASSERT_NE(year->yearPicker(), nullptr);
    EXPECT_EQ(year->yearPicker()->cells().first()->text(), QStringLiteral("2030"));
    EXPECT_TRUE(year->yearPicker()->cells()[10]->isSelected());
}

TEST_F(PickersTest, DisplayModeRowStepsTheChooser)
{
    auto *picker = show(buildChooseYearMonthPicker(
        DateFilter::create(2026, 7), [](const DateFilter &) {}, UserSession::app(), -1, true));
    MonthPickerRangeLayout *range = picker->rangeLayout();
    ASSERT_NE(range, nullptr);
    EXPECT_EQ(range->modeText(), QStringLiteral("Monthly"));
    // isVisibleTo() tells whether the row itself is hidden within its section and does not depend
    // on whether the windows around it are on the screen.
    EXPECT_TRUE(range->startDayRow()->isVisibleTo(range));
    QTest::mouseClick(range->modeRow(), Qt::LeftButton);
    EXPECT_EQ(range->modeText(), QStringLiteral("Annual"));
    EXPECT_FALSE(range->startDayRow()->isVisibleTo(range));
    EXPECT_EQ(picker->state().mode(), YearMonthPickerState::Mode::Year);
    // The modes go round in a ring, Monthly, Annual, All Time and Monthly again, and each step
    // swaps the chooser's content below the row to match.
    QTest::mouseClick(range->modeRow(), Qt::LeftButton);
    EXPECT_EQ(range->modeText(), QStringLiteral("All Time"));
    EXPECT_NE(picker->allConfirmButton(), nullptr);
    QTest::mouseClick(range->modeRow(), Qt::LeftButton);
    EXPECT_EQ(range->modeText(), QStringLiteral("Monthly"));
    EXPECT_NE(picker->monthPicker(), nullptr);
    // The mode is back where it started, yet the state still counts as changed: three steps have
    // been taken.
    EXPECT_TRUE(picker->state().configChanged());
}

// The display-mode section shows the book of the chooser's session, and its start day opens that
// book in the book editor.
TEST_F(PickersTest, TheDisplayModeSectionIsThatOfTheSessionsBook)
{
    // The book differs from the default in id, name and range, so a section that read the
    // application's current book instead of the session's would show up in the checks.
    BookConfig fifth;
    fifth.setRangeValue(QStringLiteral("m5"));
    Book book(7, QStringLiteral("u1"), QStringLiteral("Family"));
    book.config = fifth;
    FixedUserSession session(std::nullopt, book);
    std::optional<PageArgs> opened;
    // Registers a handler that records the arguments, so the click can be checked without building
    // the book editor.
    PageRegistry::instance().add(
        pageName<BookSubmitArgs>(), [&opened](const PageArgs &args) { opened = args; });
    auto *picker = show(buildChooseYearMonthPicker(
        DateFilter::create(2026, 7), [](const DateFilter &) {}, session, -1, true));
    MonthPickerRangeLayout *range = picker->rangeLayout();
    ASSERT_NE(range, nullptr);
    ASSERT_TRUE(range->config());
    EXPECT_EQ(range->config()->range, QStringLiteral("m5"));
    EXPECT_TRUE(range->startDayRow()->isVisibleTo(range));
    QTest::mouseClick(range->startDayRow(), Qt::LeftButton);
    // Removed before the assertions. A failing ASSERT returns from the test at once and would
    // leave the registry holding a lambda that refers to the dead local `opened`.
    PageRegistry::instance().remove(pageName<BookSubmitArgs>());
    ASSERT_TRUE(opened);
    const std::optional<BookSubmitArgs> args = BookSubmitArgs::fromArgs(*opened);
    ASSERT_TRUE(args);
    // 7 is the id given to the session's book above.
    EXPECT_EQ(args->editBook, 7);
}

TEST_F(PickersTest, AChangedDisplayModeIsSavedWithTheChoice)
{
    // Signed out: the default book keeps the mode for the run.
    BookManager::bookManager().init();
    // Guards the starting point: with a configuration already present, the checks below could pass
    // on old data.
    ASSERT_FALSE(BookManager::bookManager().currentBook().config);
    std::optional<DateFilter> chosen;
    auto *picker = show(buildChooseYearMonthPicker(
        DateFilter::create(2026, 7), [&](const DateFilter &f) { chosen = f; }, UserSession::app(),
        -1, true));
    // Two steps lead from Monthly over Annual to All Time, which brings up the confirm button
    // clicked below.
    QTest::mouseClick(picker->rangeLayout()->modeRow(), Qt::LeftButton);
    QTest::mouseClick(picker->rangeLayout()->modeRow(), Qt::LeftButton);
    // Stepping alone changes nothing outside the sheet.
    EXPECT_FALSE(BookManager::bookManager().currentBook().config);
    // This one click reports the filter, closes the sheet and writes the display mode to the
    // current book.
    QTest::mouseClick(picker->allConfirmButton(), Qt::LeftButton);
    ASSERT_TRUE(chosen);
    EXPECT_TRUE(chosen->isAll());
    EXPECT_EQ(nav.depth(), 1);
    const std::optional<BookConfig> &saved = BookManager::bookManager().currentBook().config;
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->range, QStringLiteral("all"));

    // A chooser closed without a choice drops its display mode.
    auto *dropped = show(buildChooseYearMonthPicker(
        DateFilter::create(2026, 7), [](const DateFilter &) {}, UserSession::app(), -1, true));
    QTest::mouseClick(dropped->rangeLayout()->modeRow(), Qt::LeftButton);
    // Takes the sheet off without a choice; the stepped mode goes with it, and the book keeps the
    // "all" saved before.
    nav.pop();
    EXPECT_EQ(BookManager::bookManager().currentBook().config->range, QStringLiteral("all"));
    // The book manager outlasts the fixture, so it is initialised again, as at the start of this
    // test, to leave no saved mode behind.
    BookManager::bookManager().init();
}

TEST_F(PickersTest, DrawerReportsItsChoicesAndCustomRanges)
{
    QList<DateFilter> reported;
    // The drawer opens with a custom range already in force. Its start and end chips still show
    // their placeholder texts, so the given filter does not fill them in.
    DateFilter custom;
    custom.setTimeRangeFilter(local(2024, 3, 1), local(2024, 8, 31));
    auto *drawer = show(new DateFilterDrawer(
        custom, [&](const DateFilter &f) { reported.append(f); }, UserSession::app()));
    EXPECT_EQ(drawer->startChip()->text(), QStringLiteral("Start month"));
    EXPECT_EQ(drawer->endChip()->text(), QStringLiteral("End month"));
    EXPECT_FALSE(drawer->confirmChip()->isVisibleTo(drawer));

    drawer->setCustomStart(DateFilter::create(2026, 6));
    // One end is not enough; the confirm chip appears once both months are set.
    EXPECT_FALSE(drawer->confirmChip()->isVisibleTo(drawer));
    drawer->setCustomEnd(DateFilter::create(2025, 3));
    EXPECT_TRUE(drawer->startChip()->isMarked());
    ASSERT_TRUE(drawer->confirmChip()->isVisibleTo(drawer));
    QTest::mouseClick(drawer->confirmChip(), Qt::LeftButton);
    ASSERT_EQ(reported.size(), 1);
    // The ends were given the wrong way round, June 2026 to March 2025, and come out in order. The
    // range runs from the first second of the earlier month to the last second of the later one,
    // 30 June 23:59:59.
    EXPECT_EQ(reported[0].getStartDayInSec(), local(2025, 3, 1).toSecsSinceEpoch());
    EXPECT_EQ(reported[0].getEndDayInSec(), local(2026, 6, 30, 23, 59, 59).toSecsSinceEpoch());

    // A ready-made choice reports at once, without the confirm chip, and clears the custom months.
    // Last year is 2025 by the fake clock.
    QTest::mouseClick(drawer->choiceChip(DateFilterDrawerState::Choice::LastYear), Qt::LeftButton);
    ASSERT_EQ(reported.size(), 2);
    EXPECT_EQ(reported[1], DateFilter::newYearFilter(2025));
    EXPECT_FALSE(drawer->confirmChip()->isVisibleTo(drawer));
    EXPECT_TRUE(drawer->choiceChip(DateFilterDrawerState::Choice::LastYear)->isMarked());
    EXPECT_EQ(drawer->startChip()->text(), QStringLiteral("Start month"));

    // The start chip opens the month chooser as a dialog; its choice sets the start month.
    drawer->openStartChooser();
    // The base page, the drawer and the chooser on top of it.
    ASSERT_EQ(nav.depth(), 3);
    auto *chooser = qobject_cast<NXYearMonthPicker *>(nav.top());
    ASSERT_NE(chooser, nullptr);
    QTest::mouseClick(chooser->monthPicker()->monthCells()[0], Qt::LeftButton);
    EXPECT_EQ(nav.depth(), 2);
    EXPECT_TRUE(drawer->startChip()->isMarked());
    // Setting one end through the chooser reports nothing, so the count stays at the two reports
    // made before.
    EXPECT_EQ(reported.size(), 2);
}

// The pickers in both themes and both languages, with the fonts the program sets at start-up:
// the date panel, its time mode, the month chooser and the period drawer, each as a dialog. With
// NELVOX_SCREENSHOTS_DIR set the images are written there (docs/screenshots,
// picker_<view>_<theme>_<language>.png).
TEST_F(PickersTest, Screenshots)
{
    // Lives until the end of the test, so the fonts hold for each image.
    ApplicationFontScope fonts;
    QTemporaryDir temp;
    // The temporary folder is the fallback for the images, so an ordinary run leaves no files
    // behind: QTemporaryDir deletes its folder when it goes out of scope.
    const QString dir = screenshotDir(temp.path());
    nav.resize(1200, 800);
    forEachThemeAndLanguage([&](const ThemeAndLanguage &look) {
        const QString suffix = look.suffix();
        // Saves what the navigator shows and then pops it, so each call must follow exactly one
        // show(). Events are processed first so that clicks and layout reach the image.
        const auto shoot = [&](const QString &name) {
            QCoreApplication::processEvents();
            EXPECT_TRUE(saveWidgetScreenshot(
                &nav, dir + QStringLiteral("/picker_%1_%2.png").arg(name, suffix)));
            nav.pop();
        };

        show(new DatePickerWidget(
            { .initial = local(2026, 7, 16, 8, 30), .timeEnabled = true, .quickRow = true },
            [](const QDateTime &) {}, [] {}));
        shoot(QStringLiteral("date"));

        auto *timeMode = show(new DatePickerWidget(
            { .initial = local(2026, 7, 16, 8, 30), .timeEnabled = true, .quickRow = true },
            [](const QDateTime &) {}, [] {}));
        QTest::mouseClick(timeMode->modeChip(), Qt::LeftButton);
        shoot(QStringLiteral("time"));

        show(buildChooseYearMonthPicker(
            DateFilter::create(2026, 7), [](const DateFilter &) {}, UserSession::app(), -1, true));
        shoot(QStringLiteral("month"));

        auto *drawer = show(new DateFilterDrawer(
            DateFilter(), [](const DateFilter &) {}, UserSession::app()));
        // Both ends are set so that the image shows the drawer with its confirm chip as well.
        drawer->setCustomStart(DateFilter::create(2025, 3));
        drawer->setCustomEnd(DateFilter::create(2026, 6));
        shoot(QStringLiteral("drawer"));
    });
    // The loop leaves the last theme and language in force, and both are shared beyond this test.
    AppTheme::instance().apply(AppTheme::build(false));
    languageProvider().set(QLocale(QLocale::English));
}
