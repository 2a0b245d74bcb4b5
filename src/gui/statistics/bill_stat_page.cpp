#include "gui/statistics/bill_stat_page.h"

#include "gui/kit/tab_order.h"

#include "base/config/user_api_configs.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/statistics/stat_display.h"
#include "base/statistics/stat_filter_holders.h"
#include "base/statistics/stat_presenter.h"
#include "base/utils/money/currency_signs.h"
#include "base/utils/responsive.h"
#include "base/utils/timers.h"
#include "base/utils/toast.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/sync_ing_action_button.h"
#include "gui/navigation/navigator.h"
#include "gui/navigation/opening_fade.h"
#include "gui/pickers/date_filter_pick_widget.h"
#include "gui/statistics/bill_stat_currency_action_button.h"
#include "gui/statistics/bill_stat_filter_list.h"
#include "gui/statistics/category_pie_chart_wrapper.h"
#include "gui/statistics/category_stat_widget.h"
#include "gui/statistics/member_pie_chart_wrapper.h"
#include "gui/statistics/stat_bill_sheets.h"
#include "gui/statistics/stat_chart_card.h"
#include "gui/statistics/stat_date_filter_pick_widget.h"
#include "gui/statistics/stat_detail_table.h"
#include "gui/statistics/stat_filter_action_button.h"
#include "gui/statistics/stat_title_widget.h"
#include "gui/statistics/stat_top_items_widget.h"
#include "gui/statistics/sub_cate_stat_list_sheet.h"
#include "gui/theme/app_theme.h"

#include <QAbstractEventDispatcher>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

namespace {

StatContext currentStatContext(const UserSession &session)
{
    const std::optional<User> user = session.user();
    return StatContext { session.userId(), user ? user->name : QString(),
        UserApiConfigs::getBaseCurrency() };
}

std::optional<Book> currentBookOrNone(const UserSession &session)
{
    return session.currentBook();
}

// Runs `fn` once the event loop has rested: when it is next about to wait for events (so what
// it did since, such as the layout and paint of a part shown before, ended a frame of its own),
// or after `kRestAtLatestMs` at the latest (a loop driven without waiting, as in tests; longer
// than a part's frame, so that it does not run the next part within the frame of the one before).
// A timer of a millisecond did not do: it was due again before the paint ended, and the loop ran
// the next part in the same busy turn.
constexpr int kRestAtLatestMs = 200;

void afterRest(QObject *context, std::function<void()> fn)
{
    auto once = std::make_shared<std::function<void()>>(std::move(fn));
    const auto run = [once] {
        if (*once)
            std::exchange(*once, nullptr)();
    };
    if (QAbstractEventDispatcher *loop = QAbstractEventDispatcher::instance()) {
        QObject::connect(
            loop, &QAbstractEventDispatcher::aboutToBlock, context,
            [context, run] { QMetaObject::invokeMethod(context, run, Qt::QueuedConnection); },
            Qt::SingleShotConnection);
    }
    Timers::singleShot(kRestAtLatestMs, context, run);
}

// Runs `fn` once the event loop has rested after the first paint of `widget` (the turn after the
// frame that drew it, not a frame's timer later: the page's first figures follow its first frame
// at once), or after `kUnpaintedMs` when it is not painted (a hidden window).
constexpr int kUnpaintedMs = 1000;

class FirstFrameWatch : public QObject
{
public:
    FirstFrameWatch(QWidget *widget, QObject *context, std::function<void()> fn)
        : QObject(widget)
        , context_(context)
        , fn_(std::make_shared<std::function<void()>>(std::move(fn)))
    {
        widget->installEventFilter(this);
        Timers::singleShot(kUnpaintedMs, context, [fn = fn_] {
            if (*fn)
                std::exchange(*fn, nullptr)();
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            if (context_) {
                afterRest(context_, [fn = fn_] {
                    if (*fn)
                        std::exchange(*fn, nullptr)();
                });
            }
            deleteLater();
        }
        return false;
    }

private:
    QPointer<QObject> context_;
    std::shared_ptr<std::function<void()>> fn_;
};

} // namespace

BillStatPage::BillStatPage(UserSession &session, std::optional<DateFilter> initial, Database *db,
    std::optional<Book> book, QWidget *parent)
    : BasePage(parent)
    , db_(db)
    , session_(session)
    , initial_(std::move(initial))
    , holders_(std::make_unique<StatFilterHolders>(book ? book : currentBookOrNone(session)))
    , presenter_(new StatPresenter(
          db, [&session] { return currentStatContext(session); }, this))
    , sync_(new SyncIngActionButton)
    , title_(new StatTitleWidget2(*holders_))
    , currency_(new BillStatCurrencyActionButton(*holders_))
    , periodBar_(new StatDateFilterPickWidget(*holders_, session))
    , note_(new QLabel)
    , overview_(new StatTopItemsWidget(db, holders_.get(), session))
    , chartSlot_(new QVBoxLayout)
    , members_(new MemberPieChartWrapper(
          [this](const MemberStat &member, int kind) { openBillsOfMember(member, kind); }))
    , categories_(new CategoryPieChartWrapper([this](int kind) { setKind(kind); }))
    , rowsBox_(new QWidget)
    , rows_(new QVBoxLayout(rowsBox_))
    , table_(new StatDetailTable([this](qint64 time) { openBillsOfDay(time); }))
    , footer_(new ResponsiveListFooter)
{
    // The figures are read while the rest of the page is made and first painted: the request of
    // `onStart` (the initial period, which clears the currency choice) then takes this read.
    presenter_->startEarly(initial_ ? *initial_ : holders_->date.get(), holders_->books,
        &holders_->members, initial_ ? std::nullopt : holders_->currency.get());
    const ThemeData &theme = AppTheme::current();
    column_ = new BillStatFilterList(
        db, holders_.get(), true, session.userId(), session.signedIn(), session);

    // The phone filter page's choice: each filter replaces the page's, then one reload.
    const QPointer<BillStatPage> self(this);
    filterButton_ = new StatFilterActionButtonForMobile(
        db, *holders_,
        [self](const DateFilter &period, const BookFilter &books, const BookMemberFilter &members) {
            if (self)
                self->holders_->applyFilters(period, &books, &members);
        },
        session);
    bar_ = NXAppBar::build(QString(),
        { .actions = { sync_, currency_, filterButton_ },
            .centerTitle = true,
            .tapScrollToTop = true,
            .titleWidget = title_,
            .withDivider = false });

    note_->setWordWrap(true);
    note_->setAlignment(Qt::AlignCenter);
    styleText(note_, theme.bodySmall);
    rows_->setContentsMargins(0, 0, 0, 0);
    rows_->setSpacing(0);

    auto *content = new QWidget;
    auto *list = new QVBoxLayout(content);
    list->setContentsMargins(0, 12, 0, 0);
    list->setSpacing(12);
    list->addWidget(note_);
    list->addWidget(overview_);
    chartSlot_->setContentsMargins(0, 0, 0, 0);
    list->addLayout(chartSlot_);
    list->addWidget(members_);
    auto *categoryBlock = new QVBoxLayout;
    categoryBlock->setSpacing(0);
    categoryBlock->addWidget(categories_);
    categoryBlock->addWidget(rowsBox_);
    list->addLayout(categoryBlock);
    list->addWidget(table_);
    list->addSpacing(48);
    list->addWidget(footer_);
    list->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(content);
    scroll->setStyleSheet(QStringLiteral(
        "QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));

    auto *body = new QHBoxLayout;
    body->setContentsMargins(12, 0, 12, 0);
    body->setSpacing(12);
    scroll_ = scroll;
    body->addWidget(scroll, 7);
    body->addWidget(column_, 3);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(periodBar_);
    layout->addLayout(body, 1);

    // The views follow the holders; the presenter reloads on every bump of the refresh counter.
    connect(&holders_->books, &StateHolderBase::changed, this, [this] { rebuild(); });
    presenter_->follow(*holders_);
    // Results only: the holder's initial empty value is not one.
    connect(&presenter_->data, &StateHolderBase::changed, this,
        [this] { onGetData(presenter_->data.get()); });
    layoutForWidth();
}

BillStatPage::~BillStatPage() = default;

// Every change of the stored bills reloads the figures, also a new bill: on the desktop the page
// stays on screen beside the editor. The presenter runs once for a burst of events.
BaseState::EventMap BillStatPage::initEventBus()
{
    return BillEvents::onStoredBillsChanged([this] { presenter_->reload(); });
}

void BillStatPage::onStart()
{
    if (initial_)
        holders_->setDate(*initial_);
    new FirstFrameWatch(bar_, this, [this] {
        painted_ = true;
        if (std::exchange(fillOnPaint_, false))
            fillInTurns();
    });
    presenter_->reload();
}

DateFilterPickWidget *BillStatPage::periodBar() const
{
    return periodBar_->bar();
}

void BillStatPage::applyTheme()
{
    periodBar_->applyTheme();
    currency_->applyTheme();
    filterButton_->applyTheme();
}

void BillStatPage::retranslate()
{
    note_->setText(S::current().book_range_multiple_not_same());
    rebuild();
}

void BillStatPage::onGetData(const StatResult &result)
{
    stat_ = result.figures;
    statFor_ = result.request;
    kind_ = stat_display::kindToShow(stat_, kind_);
    // The first figures that come while the page fades in are shown a part per turn as soon as
    // they come (once the page's first frame is on the screen), without waiting for the end of
    // the fade: the chart's short growth runs within the fade instead of after it, and no turn
    // lays out and paints the whole filled page. Other figures replace the shown ones at once.
    if (fillOnPaint_)
        return; // shown with the first frame's fill
    if (filled_ || !opening_fade::running(this)) {
        filled_ = true;
        rebuild();
        return;
    }
    filled_ = true;
    if (painted_)
        fillInTurns();
    else
        fillOnPaint_ = true;
}

void BillStatPage::setKind(int kind)
{
    if (kind == kind_)
        return;
    kind_ = kind == 1 ? 1 : 0;
    rebuild();
}

// One chart card while the statistics have a series: a card of the series' period (days,
// months or years), kept with its kind and mode across new results of the same period and
// replaced by a new card, starting from the page's kind, when the period changes.
void BillStatPage::rebuildChart()
{
    const bool hasSeries = stat_.timeGroupStats && !stat_.timeGroupStats->isEmpty();
    std::optional<StatChartCard::Period> period;
    if (hasSeries) {
        period = stat_.hasTimeGroupOfYear() ? StatChartCard::Period::Year
            : stat_.hasTimeGroupOfMonth()   ? StatChartCard::Period::Month
                                            : StatChartCard::Period::Day;
    }
    if (chart_ && (!period || chart_->period() != *period)) {
        chartSlot_->removeWidget(chart_);
        delete chart_;
        chart_ = nullptr;
    }
    if (!period)
        return;
    if (!chart_) {
        const int initialKind = *period == StatChartCard::Period::Year ? -1
            : stat_.getTotalSpend() > 0                                ? 0
                                                                       : 1;
        chart_ = new StatChartCard(*period, initialKind, session_, nullptr);
        chartSlot_->addWidget(chart_);
    }
    // The first series grows only while the page still fades in, ending with the fade at the
    // latest, so that the page stands whole when its fade ends (drawn whole at once when the fade
    // is over); later figures grow for the usual time.
    int growthMs = kStatChartGrowthMs;
    if (!std::exchange(chartShown_, true)) {
        growthMs = std::min(growthMs, opening_fade::remainingMs(this).value_or(kStatChartGrowthMs));
    }
    chart_->setData(statFor_.date, statFor_.bookConfig(), *stat_.timeGroupStats, growthMs);
}

QList<CategoryStatWidget *> BillStatPage::categoryRows() const
{
    return rowsBox_->findChildren<CategoryStatWidget *>(QString(), Qt::FindDirectChildrenOnly);
}

void BillStatPage::rebuild()
{
    ++fillGeneration_; // covers every part a fill in turns still has to come
    rebuildSummary();
    rebuildSeries();
    rebuildPies();
    rebuildRows();
}

// The chart card first, so that its short growth runs while the rest comes; then the rest a part
// per turn, each after the event loop rested: a part and its layout and paint make a frame of
// their own, rather than one busy turn with the parts before and after it.
void BillStatPage::fillInTurns()
{
    const int generation = ++fillGeneration_;
    rebuildChart();
    fillPartsFrom(generation,
        { &BillStatPage::rebuildSummary, &BillStatPage::rebuildTable, &BillStatPage::rebuildPies,
            &BillStatPage::rebuildRows });
}

void BillStatPage::fillPartsFrom(int generation, QList<void (BillStatPage::*)()> parts)
{
    if (parts.isEmpty())
        return;
    afterRest(this, [this, generation, parts]() mutable {
        if (generation != fillGeneration_)
            return;
        (this->*parts.takeFirst())();
        fillPartsFrom(generation, std::move(parts));
    });
}

void BillStatPage::rebuildSummary()
{
    note_->setVisible(stat_display::showsNaturalMonthNote(holders_->date.get(), holders_->books));
    // The currency button: only with two currencies or more in the period.
    currency_->setCurrencies(stat_.currencies);
    overview_->refresh(stat_);
}

void BillStatPage::rebuildSeries()
{
    rebuildChart();
    rebuildTable();
}

void BillStatPage::rebuildTable()
{
    const std::optional<CurrencyFilter> &currency = holders_->currency.get();
    const QString sign = CurrencySigns::getCurrencySign(currency ? currency->currency : QString());
    const bool hasSeries = stat_.timeGroupStats && !stat_.timeGroupStats->isEmpty();
    table_->setVisible(hasSeries);
    if (hasSeries)
        table_->setSeries(*stat_.timeGroupStats, sign);
}

void BillStatPage::rebuildPies()
{
    const std::optional<CurrencyFilter> &currency = holders_->currency.get();
    const QString sign = CurrencySigns::getCurrencySign(currency ? currency->currency : QString());
    members_->setVisible(stat_.memberStats && stat_.memberStats->size() >= 2);
    if (members_->isVisibleTo(this))
        members_->setResult(stat_, sign);

    const auto &list = kind_ == 1 ? stat_.incomeCateStats : stat_.spendCateStats;
    const bool hasCategories = list && !list->isEmpty();
    const bool both = stat_.incomeCateStats && !stat_.incomeCateStats->isEmpty()
        && stat_.spendCateStats && !stat_.spendCateStats->isEmpty();
    const double total = kind_ == 1 ? stat_.getTotalIncome() : stat_.getTotalSpend();
    categories_->setVisible(hasCategories);
    if (hasCategories)
        categories_->setData(*list, total, kind_, both, sign);
}

// The rows are kept: each shown row takes the entry of its place, only the rows beyond the
// ones there are made, and the surplus goes. A reload or a switch of the kind thus makes and
// polishes no widget for the rows it still shows.
void BillStatPage::rebuildRows()
{
    const std::optional<CurrencyFilter> &currency = holders_->currency.get();
    const auto &list = kind_ == 1 ? stat_.incomeCateStats : stat_.spendCateStats;
    const qsizetype count = list ? list->size() : 0;
    const double total = kind_ == 1 ? stat_.getTotalIncome() : stat_.getTotalSpend();
    rowsBox_->setVisible(count > 0);
    while (rows_->count() > count) {
        QLayoutItem *item = rows_->takeAt(rows_->count() - 1);
        delete item->widget();
        delete item;
    }
    for (qsizetype i = 0; i < count; ++i) {
        const CategoryStat &entry = list->at(i);
        const bool last = i == count - 1;
        if (i < rows_->count()) {
            static_cast<CategoryStatWidget *>(rows_->itemAt(int(i))->widget())
                ->setEntry(entry, kind_, entry.getValue(), total, int(i), last, currency);
            continue;
        }
        rows_->addWidget(new CategoryStatWidget(
            entry, kind_, entry.getValue(), total, int(i), last,
            [this](const CategoryStat &e, int index) { onClickCateStatLayout(e, index); }, currency,
            rowsBox_));
    }
}

bool BillStatPage::isPhoneLike() const
{
    const QSizeF window = size();
    return (Responsive::isMobile(window) && !Responsive::isLandscape(window))
        || Responsive::isSmallTablet(window);
}

void BillStatPage::layoutForWidth()
{
    const QSizeF window = size();
    const bool phoneLike = isPhoneLike();
    column_->setVisible(!phoneLike);
    filterButton_->setVisible(phoneLike);
    const int maxWidth = Responsive::isDesktop(window) ? 350
        : Responsive::isTablet(window)                 ? 320
                                                       : 300;
    const int minWidth = Responsive::isDesktop(window) ? 250 : 200;
    column_->setMinimumWidth(minWidth);
    column_->setMaximumWidth(maxWidth);
}

void BillStatPage::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    layoutForWidth();
}

bill_sheets::SheetFilters BillStatPage::sheetFilters() const
{
    return { holders_->date.get(), holders_->books.books(), holders_->members.asSet(),
        holders_->currency.get() };
}

void BillStatPage::openBillsOfDay(qint64 time)
{
    bill_sheets::SheetFilters filters = sheetFilters();
    filters.date = DateFilter().setSingleDayFilter(time);
    showSheet(this,
        new BillListByDay(
            S::current().bill_list_title(), std::move(filters), session_, db_, nullptr));
}

void BillStatPage::onClickCateStatLayout(const CategoryStat &entry, int index)
{
    if (!entry.hasSubList()) {
        showBillListByCategory(entry);
        return;
    }
    showSheet(this,
        new SubCateStatListSheet(
            entry, index, [this](const CategoryStat &sub, int) { showBillListByCategory(sub); },
            holders_->currency.get()));
}

void BillStatPage::showBillListByCategory(const CategoryStat &entry)
{
    bill_sheets::SheetFilters filters = sheetFilters();
    filters.books.clear(); // the category's own book
    Category category = entry.cateName ? *entry.cateName : Category();
    if (!entry.cateName)
        category.id.reset(); // matches no bill
    showSheet(this,
        new BillListByCategorySheet({ .title = S::current().bill_list_title(),
                                        .filters = std::move(filters),
                                        .config = holders_->books.getBookConfig(),
                                        .category = std::move(category),
                                        .includeSubCategories = false },
            session_, db_, nullptr));
}

void BillStatPage::openBillsOfMember(const MemberStat &member, int kind)
{
    const BookMember bookMember(holders_->books.firstId(), member.userid, member.userName);
    showSheet(this,
        new BillListByMemberSheet(member.userName + S::current().member_stat_list_prefix(),
            bookMember, kind, sheetFilters(), session_, db_, nullptr));
}

bool BillStatPage::focusNextPrevChild(bool next)
{
    // The category rows are made once the figures came, after the filter column: Tab follows the
    // page as it is shown, the bar, then the figures, then the column at the right.
    orderTabStopsAsShown({ bar_, scroll_, column_ });
    return BasePage::focusNextPrevChild(next);
}
