#include "gui/home/main_bill_list_for_pc.h"

#include "base/home/check_month.h"
#include "base/home/home_layout_rules.h"
#include "base/records/bill.h"
#include "base/records/bill_list/bill_group_day.h"
#include "base/utils/clock.h"
#include "base/utils/date_utils.h"
#include "gui/bill/list/bill_list_view.h"
#include "gui/home/calendar_dashboard_month.h"
#include "gui/home/dash_board_calendar_header_view.h"
#include "gui/home/home_actions.h"
#include "gui/home/main_bill_list_top_header_mobile.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/card_frame.h"
#include "gui/kit/responsive_view.h"

#include <QCoreApplication>
#include <QEasingCurve>
#include <QEvent>
#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kScrollToDayMs = 600;
// The room the cards keep from the window's right edge.
constexpr int kEdge = 12;
// The rows of a long period come in parts: the first screens at once, then this many more at a
// time while the first ones are already on the screen.
constexpr int kFirstRows = 40;
constexpr int kRowsPerTurn = 400;

// The fast-out-slow-in curve (cubic 0.4, 0.0, 0.2, 1.0).
QEasingCurve fastOutSlowIn()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0.0), QPointF(0.2, 1.0), QPointF(1.0, 1.0));
    return curve;
}

} // namespace

MainBillListForPC::MainBillListForPC(
    StateHolder<HomePageDataList> &data, UserSession &session, QWidget *parent)
    : MainBillListForPC(data, nullptr, {}, parent, session)
{ }

MainBillListForPC::MainBillListForPC(StateHolder<HomePageDataList> &data,
    HomeTimeProvider &homeTime, CalendarCardSource source, UserSession &session, QWidget *parent)
    : MainBillListForPC(data, &homeTime, std::move(source), parent, session)
{ }

MainBillListForPC::MainBillListForPC(StateHolder<HomePageDataList> &data,
    HomeTimeProvider *homeTime, CalendarCardSource source, QWidget *parent, UserSession &session)
    : QWidget(parent)
    , data_(data)
    , homeTime_(homeTime)
{
    setObjectName(QStringLiteral("mainBillListForPC"));
    if (!homeTime_)
        homeTime_ = HomeTimeProvider::current();
    if (!homeTime_) {
        ownHomeTime_ = std::make_unique<HomeTimeProvider>();
        homeTime_ = ownHomeTime_.get();
    }
    auto *layout = new QVBoxLayout(this);
    // The dashboard beside it keeps 12 on its right; this column keeps 12 from the window's edge
    // and the bar, as the dashboard's cards do, so the calendar card's corners show whole. The
    // list below reaches the window's edge: its scroll bar, when it has one, runs in those 12,
    // so its cards end where the calendar card does.
    layout->setContentsMargins(0, 12, 0, 0);
    layout->setSpacing(0);

    auto *card = new CardFrame(buildCardBg({ .cornerSize = 12 }));
    card->setObjectName(QStringLiteral("calendarCard"));
    auto *cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(0, 0, 0, 0);
    daily_ = new CalendarDashBoardDaily(
        data_, *homeTime_, session, [this](int y, int m, int d) { scrollToDay(y, m, d); },
        [this](int y, int m, int d) { doubleTapDay(y, m, d); }, std::move(source));
    month_ = new CalendarDashBoardMonth(data_, *homeTime_, session);
    all_ = new CalendarDashBoardAll(*homeTime_, session);
    cardLayout->addWidget(daily_);
    cardLayout->addWidget(month_);
    cardLayout->addWidget(all_);
    auto *cardRow = new QHBoxLayout;
    cardRow->setContentsMargins(0, 0, kEdge, 0);
    cardRow->addWidget(card);
    layout->addLayout(cardRow);

    scroll_ = new QScrollArea;
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 12, kEdge, 0);
    column->setSpacing(0);
    column_ = column;
    // The empty state scrolls with the rows: on a short window it never squeezes the calendar.
    // It is made in full when first shown: the loading look and a list of rows never show it.
    empty_ = new MainBillListEmptyWidget(homeTime_, true);
    column->addWidget(empty_);
    bills_ = new BillListView(session);
    bills_->setObjectName(QStringLiteral("pcBillRows"));
    bills_->setShrinkWrap(true);
    bills_->setOnGroupClicked([this](qsizetype group) { onGroupTapped(group); });
    column->addWidget(bills_);
    footer_ = new ResponsiveListFooter(true);
    column->addWidget(footer_);
    column->addStretch(1);
    scroll_->setWidget(content);
    content->setAutoFillBackground(false);
    layout->addWidget(scroll_, 1);

    // The rows still being built in parts come out as the user scrolls towards them; left
    // alone, they come in one go once all are built.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, bills_->billModel(),
        &BillListModel::showBuiltRows);
    scroll_->verticalScrollBar()->installEventFilter(this);
    scroll_->installEventFilter(this);
    bills_->installEventFilter(this);

    connect(&data_, &StateHolderBase::changed, this, [this] { rebuild(); });
    connect(homeTime_, &StateHolderBase::changed, this, [this] { rebuild(); });
    rebuild();
}

MainBillListForPC::~MainBillListForPC() = default;

void MainBillListForPC::setPartQueue(PartQueue *parts)
{
    bills_->billModel()->setPartQueue(parts);
}

void MainBillListForPC::setLoading(bool loading)
{
    if (loading_ == loading)
        return;
    loading_ = loading;
    daily_->setLoading(loading);
    rebuild();
}

void MainBillListForPC::rebuild()
{
    const HomePageDataList &list = data_.get();
    // The card follows the home period, the rows the data.
    const HomeLayoutRules::PeriodKind kind = HomeLayoutRules::periodKind(homeTime_->get());
    daily_->setVisible(kind == HomeLayoutRules::PeriodKind::Month);
    month_->setVisible(kind == HomeLayoutRules::PeriodKind::Year);
    all_->setVisible(kind == HomeLayoutRules::PeriodKind::All);

    const AbsRangeBillList *range = loading_ ? nullptr : list.rangeList();
    const bool empty = !range || range->rowCount() == 0;
    empty_->setVisible(empty && !loading_);
    fitFooter();
    BillListViewOptions options = bills_->billModel()->options();
    const bool dated = HomeLayoutRules::pcRowsShowDate(list.dateFilter);
    options.row.showDate = dated;
    options.row.fullDate = dated;
    bills_->billModel()->setOptions(options);
    if (range)
        bills_->billModel()->setListInParts(*range, kFirstRows, kRowsPerTurn);
    else
        bills_->billModel()->clear();
}

void MainBillListForPC::fitFooter()
{
    // The footer lets the last rows scroll clear of the window's bottom edge; rows that fit
    // whole need no scrolling, and so no footer and no scroll bar. The test reads the heights
    // the rows have at any width (their height does not follow it), so that the scroll bar it
    // brings or takes away cannot turn the answer round.
    const AbsRangeBillList *range = loading_ ? nullptr : data_.get().rangeList();
    const bool rows = range && range->rowCount() > 0;
    const int rowsHeight = column_->contentsMargins().top() + bills_->height();
    const bool shown = rows && rowsHeight > scroll_->height();
    if (footer_->isVisibleTo(scroll_->widget()) != shown)
        footer_->setVisible(shown);
}

void MainBillListForPC::fitGutter()
{
    // With its scroll bar the list leaves the bar the room at the right, inside the 12 the
    // calendar card keeps from the edge.
    QScrollBar *bar = scroll_->verticalScrollBar();
    const int right = bar->isVisibleTo(scroll_) ? std::max(0, kEdge - bar->width()) : kEdge;
    QMargins margins = column_->contentsMargins();
    if (margins.right() == right)
        return;
    margins.setRight(right);
    column_->setContentsMargins(margins);
}

bool MainBillListForPC::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (watched == scroll_->verticalScrollBar()
        && (type == QEvent::Show || type == QEvent::Hide || type == QEvent::Resize))
        fitGutter();
    else if ((watched == scroll_ || watched == bills_) && type == QEvent::Resize)
        fitFooter();
    return QWidget::eventFilter(watched, event);
}

void MainBillListForPC::scrollToTop()
{
    commonScrollToTop(scroll_);
}

void MainBillListForPC::scrollToDay(int year, int month, int day)
{
    const AbsRangeBillList *range = data_.get().rangeList();
    if (!range)
        return;
    const std::optional<int> row
        = range->getGroupIndex(secondsOf(makeLocalDateTime(year, month, day)));
    if (!row)
        return;
    // The rows still to come first (the day may lie beyond those built so far), then every
    // layout still pending settled now: the list at its full height with the scroll range, and
    // the cards above it at their heights for this width (the calendar takes its height from
    // its width once laid out). A place read before that would be the old layout's, hundreds
    // of pixels off when the tap comes right after the list was shown.
    if (bills_->billModel()->rowsPending())
        bills_->billModel()->finishRows();
    for (int pass = 0; pass < 2; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        if (QLayout *column = scroll_->widget()->layout())
            column->activate();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    // The list grows to its rows inside the scroll area: the row's place in the content.
    const QRect rect = bills_->visualRect(bills_->billModel()->index(*row));
    const int target = bills_->mapTo(scroll_->widget(), rect.topLeft()).y();
    QScrollBar *bar = scroll_->verticalScrollBar();
    if (scrollAnim_)
        scrollAnim_->stop();
    scrollAnim_ = new QPropertyAnimation(bar, "value", bar);
    scrollAnim_->setDuration(kScrollToDayMs);
    scrollAnim_->setStartValue(bar->value());
    scrollAnim_->setEndValue(std::clamp(target, bar->minimum(), bar->maximum()));
    scrollAnim_->setEasingCurve(fastOutSlowIn());
    scrollAnim_->start(QAbstractAnimation::DeleteWhenStopped);
}

void MainBillListForPC::doubleTapDay(int year, int month, int day)
{
    HomeActions::openBillEditor(
        std::nullopt, HomeLayoutRules::doubleTapDayTime(year, month, day, Clock::now()));
}

void MainBillListForPC::onGroupTapped(qsizetype groupIndex)
{
    const AbsRangeBillList *list = data_.get().rangeList();
    if (!list || groupIndex < 0 || groupIndex >= qsizetype(list->groups().size()))
        return;
    if (const auto *day = dynamic_cast<const BillGroupDay *>(list->groups()[groupIndex].get()))
        HomeActions::openBillEditor(
            Bill::kTypeSpend, HomeLayoutRules::dayHeaderBillTime(day->time));
}

void MainBillListForPC::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}
