/*
 * Builds the page in two stages around one presenter: the constructor opens the presenter's month
 * and shows a placeholder, and becomeReady() later creates the real widgets, connects them and
 * swaps them in. Input runs from the period picker, the grid and the buttons into presenter calls;
 * results come back through watches on the presenter's values, whose handlers copy them into the
 * widgets. The widget pointers stay null until becomeReady() runs, so the event, language and
 * theme handlers test ready_ before they rely on them, and the resize handler tests floating_.
 * Bill events carry no data into the view; they make the presenter refresh.
 */
#include "gui/calendar/calendar_hub_page.h"

#include "base/bill/submit_bill_args.h"
#include "base/calendar/calendar_hub_presenter.h"
#include "base/calendar/calendar_log.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/clock.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/money/money_text.h"
#include "base/utils/timers.h"
#include "gui/bill/list/bill_list_model.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/calendar/calendar_month_view.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/decoration.h"
#include "gui/kit/empty_list_hint_widget.h"
#include "gui/kit/fab_button.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/lazy_load_empty_page.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_filter_pick_widget.h"
#include "gui/theme/app_theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QResizeEvent>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

constexpr int kHubStartDelayMs = 250;
constexpr int kHubListMargin = 12;
// Empty space scrolled in below the day's bills, so that the last row can move up from under the
// floating buttons.
constexpr int kHubBottomSpace = 96;
constexpr int kHubJumpFadeMs = 250;

} // namespace

CalendarHubPage::CalendarHubPage(
    UserSession &session, int year, int month, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , presenter_(new CalendarHubPresenter(
          db,
          [&session] {
              // Read at each call and not once here, so a load after a change of user or book uses
              // the new ones. The session is captured by reference and must outlive the presenter.
              return HomeLoadContext { session.userId(), session.currentBook() };
          },
          this))
{
    setObjectName(QStringLiteral("CalendarHubPage"));
    // Opened before a watch exists, so this call updates no widget. becomeReady() relies on it:
    // the period bar and the jump button take their first state from the presenter's focused day.
    presenter_->open(year, month);

    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    auto *placeholder = new LazyLoadEmptyPage(S::current().calendar_hub_title());
    placeholderBar_ = placeholder->appBar();
    stack_->addWidget(placeholder);
}

CalendarHubPage::~CalendarHubPage() = default;

QWidget *CalendarHubPage::jumpTodayButton() const
{
    return jumpToday_;
}

double CalendarHubPage::jumpTodayOpacity() const
{
    // Reads 0 until becomeReady() has made the effect. The effect keeps its opacity while
    // disabled, so a fully shown button still reads 1.
    return jumpFade_ ? jumpFade_->opacity() : 0.0;
}

QWidget *CalendarHubPage::slideGuide() const
{
    return guide_;
}

BaseState::EventMap CalendarHubPage::initEventBus()
{
    const auto reload = [this] {
        // An event that arrives before the page is built can be dropped: becomeReady() ends with a
        // refresh of its own.
        if (ready_)
            presenter_->autoRefresh();
    };
    const auto deleted = [this](const Bill &bill) {
        // Only the id of the deleted bill: its remark and amounts stay out of the log.
        qCDebug(lcCalendar) << "bill deleted" << bill.id;
        if (ready_)
            presenter_->autoRefresh();
    };
    return {
        BillEvents::onSyncSucceeded(reload),
        BillEvents::onAdded(reload),
        BillEvents::onEdited(reload),
        BillEvents::onDeleted(deleted),
    };
}

void CalendarHubPage::onStart()
{
    Timers::singleShot(kHubStartDelayMs, this, [this] { becomeReady(); });
}

void CalendarHubPage::becomeReady()
{
    // The delay may end after the page has stopped being started, and a second call would build a
    // second set of widgets over the first; both cases leave without a change.
    if (ready_ || !isStarted())
        return;
    ready_ = true;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    DateFilterPickOptions options;
    options.books = nullptr;
    const QDate focused = presenter_->focusedDay.get().date();
    period_ = new DateFilterPickWidget(
        [this](const DateFilter &filter) {
            // A year without a month keeps the focused month number in that year.
            const int month
                = filter.month() > 0 ? filter.month() : presenter_->focusedDay.get().date().month();
            // A filter without a year changes nothing. With 2024-05 focused, choosing just the
            // year 2023 calls changePeriod(2023, 5).
            if (filter.year() > 0)
                presenter_->changePeriod(filter.year(), month);
        },
        session_, options);
    period_->setPeriod(DateFilter::newMonthFilter(focused.year(), focused.month()));
    QWidget *weekAction = NXAppBar::buildSimpleBarAction([this] { showWeekStartPicker(); },
        { .icon = QStringLiteral("date_range"), .tooltips = S::current().title_week_start() });
    weekAction->setObjectName(QStringLiteral("weekStartAction"));
    // Made before the bar, which takes it as its scroll target, though it is filled and added to
    // the layout further down.
    scroll_ = new QScrollArea;
    bar_ = NXAppBar::build(QString(),
        { .actions = { weekAction },
            .centerTitle = true,
            .closeIcon = QStringLiteral("close"),
            .scrollTarget = scroll_,
            .tapScrollToTop = true,
            .titleWidget = period_ });
    layout->addWidget(bar_);

    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(kHubListMargin, kHubListMargin, kHubListMargin, 0);
    bodyLayout->setSpacing(0);

    auto *gridCard = new CardFrame(buildCardBgRoundTop());
    auto *gridLayout = new QVBoxLayout(gridCard);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    grid_ = new CalendarMonthView;
    grid_->setObjectName(QStringLiteral("calendarGrid"));
    gridLayout->addWidget(grid_);
    // The swipe hint sits under the grid, never over the weekday row or a day; it lets taps
    // through.
    guide_ = new QLabel;
    guide_->setObjectName(QStringLiteral("calendarSlideGuide"));
    guide_->setAlignment(Qt::AlignCenter);
    guide_->setAttribute(Qt::WA_TransparentForMouseEvents);
    guide_->setContentsMargins(24, 12, 24, 12);
    guide_->setWordWrap(true);
    auto *guideRow = new QHBoxLayout;
    guideRow->setContentsMargins(3, 4, 3, 3);
    guideRow->addWidget(guide_);
    gridLayout->addLayout(guideRow);
    bodyLayout->addWidget(gridCard);

    auto *summaryCard = new CardFrame(buildCardBgRoundBottom());
    auto *summaryLayout = new QVBoxLayout(summaryCard);
    summaryLayout->setContentsMargins(12, 12, 12, 12);
    summary_ = new QLabel;
    summary_->setObjectName(QStringLiteral("calendarSummary"));
    summary_->setWordWrap(true);
    summaryLayout->addWidget(summary_);
    bodyLayout->addWidget(summaryCard);

    dayHeader_ = new QLabel;
    dayHeader_->setObjectName(QStringLiteral("calendarDayHeader"));
    dayHeader_->setContentsMargins(12, 16, 12, 8);
    bodyLayout->addWidget(dayHeader_);
    BillListViewOptions rowOptions;
    rowOptions.row.showDate = true;
    dayList_ = new BillListView(session_, rowOptions);
    dayList_->setShrinkWrap(true);
    bodyLayout->addWidget(dayList_);
    dayEmpty_
        = new EmptyListHintWidget(QString(), QString(), EmptyListHintWidget::kDefaultImage, 64);
    dayEmpty_->setObjectName(QStringLiteral("calendarDayEmpty"));
    dayEmpty_->hide();
    bodyLayout->addWidget(dayEmpty_);
    bodyLayout->addSpacing(kHubBottomSpace);
    bodyLayout->addStretch(1);
    scroll_->setWidget(body);
    layout->addWidget(scroll_, 1);

    // A child of the content but in none of its layouts, so it floats over the scroll area;
    // placeFloatingButtons() has to position it by hand.
    floating_ = new QWidget(content);
    auto *floatingLayout = new QVBoxLayout(floating_);
    floatingLayout->setContentsMargins(0, 0, 0, 0);
    floatingLayout->setSpacing(8);
    jumpToday_ = new IconButton(QStringLiteral("my_location"));
    jumpToday_->setObjectName(QStringLiteral("jumpToday"));
    jumpToday_->setIconSize(20);
    connect(jumpToday_, &QAbstractButton::clicked, this, [this] { presenter_->jumpToToday(); });
    // The button keeps its place while faded out, so the add button below it never moves.
    QSizePolicy jumpPolicy = jumpToday_->sizePolicy();
    jumpPolicy.setRetainSizeWhenHidden(true);
    jumpToday_->setSizePolicy(jumpPolicy);
    // The button takes ownership of the effect through setGraphicsEffect(); the page keeps the
    // pointer to animate and read the opacity.
    jumpFade_ = new QGraphicsOpacityEffect(jumpToday_);
    jumpToday_->setGraphicsEffect(jumpFade_);
    jumpFadeAnimation_ = new QPropertyAnimation(jumpFade_, "opacity", this);
    jumpFadeAnimation_->setDuration(kHubJumpFadeMs);
    // Emitted when a fade reaches its end, not when stop() cuts it short, so a reversed fade can't
    // hide the button halfway. jumpShown_ then tells which way the finished fade went.
    connect(jumpFadeAnimation_, &QPropertyAnimation::finished, this, [this] {
        if (!jumpShown_)
            jumpToday_->hide();
        else
            jumpFade_->setEnabled(false); // fully shown: drawn directly
    });
    // Set without animation, which also skips the test for an unchanged state. jumpShown_ starts
    // false, so an animated call with false would return at once and leave the new button visible.
    setJumpTodayShown(!presenter_->showsCurrentMonth(), false);
    add_ = new FabButton([this] { addBill(); }, nullptr, S::current().add_bill());
    add_->setObjectName(QStringLiteral("calendarAddBill"));
    floatingLayout->addWidget(jumpToday_, 0, Qt::AlignHCenter);
    floatingLayout->addWidget(add_);

    // The grid reports taps and month steps but doesn't move its own focus. The new day goes to
    // the presenter and returns through the focusedDay watch and showFocus().
    grid_->setOnDayTapped([this](QDate day) { presenter_->chooseDay(day); });
    grid_->setOnPageChanged([this](QDate day) { presenter_->changePage(day); });

    stack_->addWidget(content);
    stack_->setCurrentWidget(content);

    // The watches come after the widgets are built, because their handlers write to the grid,
    // labels and lists mostly without null checks.
    presenter_->weekStart.watch(this, [this](int weekStart) { grid_->setWeekStart(weekStart); });
    presenter_->focusedDay.watch(this, [this](const QDateTime &) { showFocus(); });
    presenter_->month.watch(this, [this](const auto &) { showMonth(); });
    presenter_->dayBills.watch(this, [this](const QList<Bill> &) { showDayBills(); });
    presenter_->loadState.watch(this, [this](const LoadState &) { showDayEmpty(); });
    // The value tells that the hint has already been shown, hence the negation: the hint is
    // visible while it is false.
    presenter_->slideGuideShown.watch(this, [this](bool shown) { guide_->setVisible(!shown); });
    // Earlier calls of these two methods stopped at their ready_ test, so the new widgets have no
    // texts or theme colours yet. retranslate() also fills in the month and the day's bills from
    // what the presenter holds now, before the refresh below.
    retranslate();
    applyTheme();
    placeFloatingButtons();
    presenter_->autoRefresh();
}

// Brings the grid, the period bar, the jump button and the day list in line with the focused day,
// whichever control moved it.
void CalendarHubPage::showFocus()
{
    const QDate focused = presenter_->focusedDay.get().date();
    grid_->setFocusedDay(focused);
    // Moving the focus within the month leaves the bar alone: from 2024-05-03 to 2024-05-20 both
    // year and month match, so no new filter is set.
    if (period_->period().year() != focused.year() || period_->period().month() != focused.month())
        period_->setPeriod(DateFilter::newMonthFilter(focused.year(), focused.month()));
    setJumpTodayShown(!presenter_->showsCurrentMonth());
    showDayBills();
}

// Hands the grid the same shared month that the totals are read from, so cells and summary can't
// disagree. The month is dereferenced here, so the presenter must hold one by the time this runs.
void CalendarHubPage::showMonth()
{
    grid_->setMonth(presenter_->month.get());
    const StatSet &total = presenter_->month.get()->list.totalStat();
    const QString sign = CurrencySigns::getCommonCurrencySign();
    const S &s = S::current();
    summary_->setText(QStringList {
        s.month_income() + s.common_label_colon() + formatMoney(total.totalIncome(), -1, sign),
        s.month_spend() + s.common_label_colon() + formatMoney(total.totalSpend(), -1, sign),
        s.month_balance() + s.common_label_colon() + formatMoney(total.jieYu(), -1, sign),
    }
                          .join(QStringLiteral(", ")));
}

// Runs for new bills, for a new focused day and for a new language, since the header holds both a
// translated title and the day's date. Header and list hide together on a day without bills, and
// showDayEmpty() then settles what stands in their place.
void CalendarHubPage::showDayBills()
{
    if (!dayList_)
        return;
    const QList<Bill> &bills = presenter_->dayBills.get();
    dayHeader_->setVisible(!bills.isEmpty());
    dayList_->setVisible(!bills.isEmpty());
    dayHeader_->setText(S::current().bill_list_title() + QStringLiteral(" ")
        + presenter_->focusedDay.get().date().toString(QStringLiteral("MM-dd")));
    dayList_->billModel()->setBills(bills);
    showDayEmpty();
}

// Also runs on each change of the load state, because an empty list alone can't tell a day without
// bills from a load that is running or has failed. The presenter gives the reason, and the texts
// and actions for it are passed along.
void CalendarHubPage::showDayEmpty()
{
    const S &s = S::current();
    dayEmpty_->showReason(presenter_->dayEmptyReason(),
        {
            .nothingAction = s.add_bill(),
            .nothingTitle = s.calendar_day_empty(),
            .onNothingAction = [this] { addBill(); },
            .onRetry = [this] { presenter_->autoRefresh(); },
        });
}

void CalendarHubPage::showWeekStartPicker()
{
    auto *menu = new QWidget;
    menu->setObjectName(QStringLiteral("weekStartPicker"));
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const S &s = S::current();
    layout->addWidget(new NXSimpleDialogTitle(s.title_week_start()));
    // Days are numbered from 1 for Monday to 7 for Sunday, the numbering that
    // CalendarMonthView::setWeekStart() expects.
    const std::pair<QString, int> choices[] = {
        { s.common_week_monday(), 1 },
        { s.common_week_saturday(), 6 },
        { s.common_week_sunday(), 7 },
    };
    for (const auto &[text, number] : choices) {
        layout->addWidget(new NXSimpleDialogOption(text, [this, menu, number] {
            closeRoute(menu);
            // The grid isn't touched here; it follows through the weekStart watch.
            presenter_->setStartOfWeek(number);
        }));
    }
    layout->addWidget(new NXSimpleDialogOptionCancel);
    SheetOptions options;
    options.showAsDialog = true;
    showSheet(this, menu, options);
}

void CalendarHubPage::addBill()
{
    openPage(
        SubmitBillArgs { .initType = Bill::kTypeSpend, .billTime = presenter_->focusedDay.get() });
}

// The placeholder's title is set before the ready_ test because the placeholder is what shows
// until then. The rest needs the built widgets; the month and day texts are made anew since their
// labels are translated.
void CalendarHubPage::retranslate()
{
    const S &s = S::current();
    if (placeholderBar_)
        placeholderBar_->setTitle(s.calendar_hub_title());
    if (!ready_)
        return;
    guide_->setText(s.calendar_hub_slide_tips());
    add_->setToolTip(s.add_bill());
    showMonth();
    showDayBills();
}

// Does nothing before the page is built; becomeReady() calls it once the widgets exist. The grid
// reads the theme while painting, so a repaint is enough for it.
void CalendarHubPage::applyTheme()
{
    if (!ready_)
        return;
    const ThemeData &theme = AppTheme::current();
    const QColor guideBg
        = theme.isDark() ? theme.colorScheme.background : QColor::fromRgbF(0, 0, 0, 0.87f);
    guide_->setStyleSheet(
        QStringLiteral("QLabel { background: %1; color: white; border-radius: 8px; }")
            .arg(guideBg.name(QColor::HexArgb)));
    period_->applyTheme();
    styleText(summary_, theme.bodySmall);
    styleText(dayHeader_, theme.bodyMedium);
    grid_->update();
}

void CalendarHubPage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    placeFloatingButtons();
}

// Shows or hides the jump button, with a fade unless `animate` is false. An animated call for the
// state already set returns early, so repeated focus changes within a month don't restart the
// fade.
void CalendarHubPage::setJumpTodayShown(bool shown, bool animate)
{
    if (!jumpToday_ || (shown == jumpShown_ && animate))
        return;
    jumpShown_ = shown;
    // A button fading out takes no taps.
    jumpToday_->setAttribute(Qt::WA_TransparentForMouseEvents, !shown);
    // A fade still running is stopped first, and the effect enabled again, since the end of a
    // fade-in disables it and a disabled effect would draw the button at full strength.
    jumpFadeAnimation_->stop();
    jumpFade_->setEnabled(true);
    // Shown before a fade-in starts, as the button was hidden at the end of the last fade-out.
    // When fading out it stays visible until the animation's finished handler hides it.
    if (shown)
        jumpToday_->show();
    if (!animate) {
        jumpFade_->setOpacity(shown ? 1.0 : 0.0);
        jumpToday_->setVisible(shown);
        jumpFade_->setEnabled(!shown);
        return;
    }
    // Starts from the present opacity, so a change of direction doesn't jump: a fade-out caught at
    // 0.4 goes from 0.4 back to 1.
    jumpFadeAnimation_->setStartValue(jumpFade_->opacity());
    jumpFadeAnimation_->setEndValue(shown ? 1.0 : 0.0);
    jumpFadeAnimation_->start();
}

// Puts the buttons 16 from the right and bottom edges. With a page of 400 x 700 and buttons of 56
// x 104 they start at (328, 580). The page's own size serves because the content fills it without
// margins.
void CalendarHubPage::placeFloatingButtons()
{
    if (!floating_)
        return;
    floating_->adjustSize();
    const QSize size = floating_->sizeHint();
    floating_->setGeometry(
        width() - size.width() - 16, height() - size.height() - 16, size.width(), size.height());
    // Keeps the buttons above the scroll area, which covers the same place.
    floating_->raise();
}
