/*
 * Builds the trend page around one presenter that holds the period, the loading flag, the debt
 * flag and the month sheets. The constructor only lays out widgets; `onStart` subscribes to the
 * presenter and then asks for the first load, so its results arrive through the watchers. A period
 * chosen in the bar or in the drawer goes to the presenter, and the `dateFilter` watcher brings it
 * back to the bar and the filter icon. New sheets or a changed debt flag end in `rebuildList`,
 * which feeds the lasting chart and makes the tip card and month tiles anew.
 */
#include "gui/asset_record/asset_trend_page.h"

#include "base/asset_record/asset_record_init_presenter.h"
#include "base/asset_record/asset_trend_presenter.h"
#include "base/asset_record/balance_sheet_change.h"
#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/utils/clock.h"
#include "base/utils/date_time_extension.h"
#include "gui/asset_record/asset_record_setting_page.h"
#include "gui/asset_record/asset_trend_chart.h"
#include "gui/asset_record/asset_trend_tips_widget.h"
#include "gui/asset_record/balance_sheet_month_card.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/scroll_page_layout.h"
#include "gui/navigation/navigator.h"
#include "gui/pickers/date_filter_drawer.h"
#include "gui/pickers/date_filter_pick_widget.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <memory>

// Members initialise in the order the header declares them: `presenter_` must stay before
// `chart_`, which is given its `loading` holder, and `content_` before `list_`. The address handed
// to the presenter is that of the by-value parameter, so it is valid only until this constructor
// ends.
AssetTrendPage::AssetTrendPage(
    std::optional<BalanceSheet> liveSheet, UserSession &session, Database *db, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , presenter_(new AssetTrendPresenter(liveSheet ? &*liveSheet : nullptr, session.userId(),
          session, UserApiConfigs::getBaseCurrency(), db, this))
    , scroll_(new QScrollArea)
    , content_(new QWidget)
    , list_(new QVBoxLayout(content_))
    , chart_(new AssetTrendChartWrapper(presenter_->loading))
{
    setObjectName(QStringLiteral("assetTrendPage"));
    period_ = new DateFilterPickWidget(
        [this](const DateFilter &period) { presenter_->setPeriod(period); }, session,
        {
            .fill = false,
            .latest = Clock::now(),
            .guard = [this](bool) { return !presenter_->loading.get(); },
            .titleMaker = [](const DateFilter &period) { return periodLabel(period); },
        });
    filter_ = NXAppBar::buildSimpleBarAction([this] { openPeriodDrawer(); },
        { .icon = Icons::kFilter, .tooltips = S::current().search_more_title() });
    QList<QWidget *> actions { filter_ };
    // Without a signed-in user there is no refresh button and `refresh_` stays null, which is why
    // the `refreshing` watcher in `onStart` tests it.
    if (session.signedIn()) {
        refresh_ = new NXRefreshAppBarButton([this] { presenter_->refreshFromAPI(); });
        actions << refresh_;
    }
    help_ = NXAppBar::buildSimpleBarAction(
        [] {
            GotoHandler::openGoto(
                GotoHandler::kDocsHost + QStringLiteral("/assetrecord/balance_sheet.html"));
        },
        { .icon = Icons::kHelp, .tooltips = S::current().common_help() });
    actions << help_;
    bar_ = NXAppBar::build(QString(),
        { .actions = actions,
            .centerTitle = true,
            .scrollTarget = scroll_,
            .tapScrollToTop = true,
            .titleWidget = period_,
            .withDivider = false });

    list_->setContentsMargins(Dimens::getContentPaddingH(), 12, Dimens::getContentPaddingH(), 0);
    list_->setSpacing(12);
    list_->addWidget(chart_);
    scroll_->setWidget(content_);
    layOutScrollPage(this, bar_, scroll_, new NXRefreshIndicatorAdaptive(scroll_));
}

AssetTrendPage::~AssetTrendPage() = default;

void AssetTrendPage::start(
    QWidget *context, std::optional<BalanceSheet> liveSheet, UserSession &session, bool forceOpen)
{
    if (!forceOpen && !UserApiConfigs::isAssetRecordOpened())
        return;
    // The trend may open long after this call, when the guide finishes, and `context` may be
    // destroyed by then; the null pointer then selects the navigator's root instead.
    QPointer<QWidget> guard(context);
    // The sheet is shared by the copies of the call (the guide keeps one): a sheet is large, and
    // the call may never run.
    auto sheet = std::make_shared<const std::optional<BalanceSheet>>(std::move(liveSheet));
    // Each run makes a new page with its own copy of the shared, const sheet. The session is
    // captured by address, so it must still exist when the guide calls this.
    auto openTrend = [guard, sheet, session = &session] {
        gotoPage(guard ? guard.data() : Navigator::root(), new AssetTrendPage(*sheet, *session));
    };
    // Exactly one page is opened here: the guide, which receives `openTrend` to call later, or the
    // trend at once.
    if (!AssetRecordInitPresenter::isInitialised()) {
        // The guide first; once the server has prepared the records, the trend.
        gotoPage(guard ? guard.data() : Navigator::root(),
            new AssetRecordSettingPage(session.userId(), openTrend, session));
        return;
    }
    openTrend();
}

std::optional<QString> AssetTrendPage::periodLabel(const DateFilter &period)
{
    // A range open at either end has no pair of months to join, so it gets no label of its own,
    // just like the last two years.
    if (!period.start() || !period.end() || period.isThis2Year())
        return std::nullopt;
    return DateTimeExtension::formattedMonth(period.start()->date()) + QStringLiteral(" ~ ")
        + DateTimeExtension::formattedMonth(period.end()->date());
}

void AssetTrendPage::openPeriodDrawer()
{
    // A choice closes the drawer, stores the period and reloads the months.
    auto drawerOf = std::make_shared<QPointer<QWidget>>();
    // The callback may outlive the page or the drawer, so both are reached through guarded
    // pointers. The drawer's pointer sits in a shared slot because the callback is made before the
    // drawer exists; the slot is filled right after construction, before the drawer is shown.
    QPointer<AssetTrendPage> self(this);
    auto *drawer = new DateFilterDrawer(
        presenter_->dateFilter.get(),
        [self, drawerOf](const DateFilter &period) {
            if (self)
                self->presenter_->setPeriod(period);
            if (*drawerOf)
                closeRoute(*drawerOf);
        },
        session_);
    *drawerOf = drawer;
    showSheet(this, drawer, { .isFullHeight = true });
}

BaseState::EventMap AssetTrendPage::initEventBus()
{
    // This handler ignores which asset changed and reloads through the presenter, unlike the
    // balance sheet detail page, which passes the asset id on.
    return { AssetEvents::onTrendRefreshed([this] { presenter_->refreshFromDB(false); }) };
}

void AssetTrendPage::onStart()
{
    presenter_->dateFilter.watch(this, [this](const DateFilter &period) {
        period_->setPeriod(period);
        updateFilterTint();
    });
    presenter_->sheets.watch(this, [this](const QList<BalanceSheetPtr> &) { rebuildList(); });
    presenter_->hasDebtWithoutEndDate.watch(this, [this](bool) { rebuildList(); });
    presenter_->refreshing.watch(this, [this](bool busy) {
        if (refresh_)
            refresh_->updateRefreshState(busy);
    });
    // Comes last so that the watchers above are in place before the load changes any holder.
    presenter_->refreshFromDB(true);
}

// The chart card stays and renews its own texts. The tip card sets its texts when it is built, so
// the list is rebuilt to show the new language.
void AssetTrendPage::retranslate()
{
    chart_->retranslate();
    period_->setPeriod(presenter_->dateFilter.get());
    rebuildList();
}

// The tip card reads the theme's colours and text styles while it is built, so a theme change
// needs a rebuilt list and not just a repaint.
void AssetTrendPage::applyTheme()
{
    period_->applyTheme();
    updateFilterTint();
    rebuildList();
}

void AssetTrendPage::updateFilterTint()
{
    // Tinted while the period is a custom range or all time.
    const DateFilter &period = presenter_->dateFilter.get();
    const bool narrowed
        = period.kind() != DateFilter::Kind::Year && period.kind() != DateFilter::Kind::Month;
    // `filter_` is kept as a plain QWidget; the cast leaves it untinted if it is not an
    // IconButton.
    if (auto *button = qobject_cast<IconButton *>(filter_))
        button->setIconColor(narrowed ? AppTheme::current().colorScheme.secondary
                                      : AppTheme::current().appBarTitle.color);
}

// Runs on new sheets, a changed debt flag, a language change and a theme change. The chart card is
// kept, so its chosen series survives; everything below it is deleted and made again. With no
// sheets the loops do nothing and the tip card and an empty footer remain.
void AssetTrendPage::rebuildList()
{
    const QList<BalanceSheetPtr> &sheets = presenter_->sheets.get();
    chart_->setSheets(sheets);
    // Read before the old widgets go, because the content's height and with it the scroll range
    // change during the rebuild.
    const int scrollY = scroll_->verticalScrollBar()->value();
    // Deleting a widget also takes it out of `list_`. Both pointers are null on the first run,
    // where delete does nothing.
    delete tips_;
    delete footer_; // with the tiles
    // The tiles were children of the deleted footer, so these pointers dangle until the list is
    // cleared.
    tiles_.clear();
    tips_ = new AssetTrendTipsWidget(presenter_->hasDebtWithoutEndDate.get());
    list_->addWidget(tips_);
    QList<qint64> months;
    for (const BalanceSheetPtr &sheet : sheets)
        months << sheet->timeInSec;
    // Must give one entry per month in the same order, since `years[i]` is read for `sheets[i]`
    // below.
    const QList<std::optional<int>> years = timelineYears(months);
    // The two flags say whether another tile follows and whether this is the first. Three sheets
    // give (true, true), (true, false), (false, false); a single sheet gives (false, true).
    for (int i = 0; i < sheets.size(); ++i) {
        tiles_ << new BalanceSheetWidgetStyle1(sheets[i], i + 1 < sheets.size(), i == 0, session_);
        tiles_.last()->setYear(years[i]);
    }
    // The tiles follow one another without gaps, so the timeline's line runs through.
    auto *tilesBox = new QWidget;
    auto *tilesColumn = new QVBoxLayout(tilesBox);
    tilesColumn->setContentsMargins(0, 0, 0, 0);
    tilesColumn->setSpacing(0);
    for (BalanceSheetWidgetStyle1 *tile : std::as_const(tiles_))
        tilesColumn->addWidget(tile);
    footer_ = new QWidget;
    auto *footerColumn = new QVBoxLayout(footer_);
    footerColumn->setContentsMargins(0, 0, 0, 0);
    footerColumn->setSpacing(0);
    footerColumn->addWidget(tilesBox);
    footerColumn->addWidget(new ResponsiveListFooter);
    footerColumn->addStretch(1);
    // The footer is the only item with a stretch factor, so it takes the height left over, and the
    // stretch inside it keeps the tiles at the top.
    list_->addWidget(footer_, 1);
    scroll_->verticalScrollBar()->setValue(scrollY);
}
