/*
 * Builds the settings list and, on the desktop, places the page opened from it at its right.
 * SettingsPage makes one list for phones and one inside the desktop delegate, and both share a
 * single pane key. A row that opens a page goes through openByKey(): the desktop sets the key and
 * the delegate's watch shows the pane, a phone pushes the page. Rows are not updated in place; a
 * switch, a provider, an account event or a new language leads to rebuild(), which makes them all
 * again. Nothing is built before load(), which runs a short time after the start.
 */
#include "gui/settings/settings_page.h"

#include "base/account/account_manager.h"
#include "base/book/user_session.h"
#include "base/config/api_configs.h"
#include "base/config/base_currency_provider.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/home/side_menu_rules.h"
#include "base/intl/s.h"
#include "base/links/goto_handler.h"
#include "base/lock/local_auth_kit.h"
#include "base/settings/settings_switches.h"
#include "base/tags/tag_refresh.h"
#include "base/texts/clipboard.h"
#include "base/theme/theme_helper.h"
#include "base/utils/app_config.h"
#include "base/utils/money/nx_money_formatter.h"
#include "base/utils/package_utils.h"
#include "base/utils/timers.h"
#include "base/utils/toast.h"
#include "gui/currency/base_currency_widget.h"
#include "gui/currency/currency_manage_page.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/arrow_indicator_right_widget.h"
#include "gui/kit/divider_line.h"
#include "gui/kit/nx_list_tile.h"
#include "gui/kit/nx_switch_widget.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/responsive_view.h"
#include "gui/kit/simple_dialog_option.h"
#include "gui/kit/tab_order.h"
#include "gui/lock/security_protect_option_sheet.h"
#include "gui/navigation/navigator.h"
#include "gui/settings/cross_platform_page.h"
#include "gui/settings/settings_item_icons.h"
#include "gui/settings/upgrade_info_dialog.h"
#include "gui/tags/tag_manage_page.h"
#include "gui/theme/app_theme.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>

namespace {

// The user guide of the service's documentation site.
const QString kUserGuideUrl = GotoHandler::kDocsHost + QStringLiteral("/guide/");

// Height in pixels of the empty widget that rebuild() inserts where the group number changes.
constexpr int kGroupGap = 24;

// Gives the corners a row rounds by its place in a card: in a card of three rows the first rounds
// the top, the last the bottom and the middle one gets no shape.
std::optional<CornerRadii> shapeOf(RowPlace place)
{
    switch (place) {
    case RowPlace::First:
        return buildOptionBgTop();
    case RowPlace::Last:
        return buildOptionBgBottom();
    case RowPlace::Alone:
        return buildOptionBg();
    case RowPlace::Middle:
        return std::nullopt;
    }
    // Reached only by a value outside the enumerators; the switch has no default, so a compiler
    // can warn about a new place left out.
    return std::nullopt;
}

// A trailing value text, then the arrow.
QWidget *valueAndArrow(const QString &value, QWidget *extra = nullptr)
{
    auto *box = new QWidget;
    // Clicks on the value or the arrow pass to the tile below, so its onTap covers the whole row.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    if (extra)
        row->addWidget(extra, 0, Qt::AlignVCenter);
    // An empty value adds no label, so the row's spacing does not leave a hole before the arrow.
    if (!value.isEmpty()) {
        QLabel *label = buildRowValue(value);
        label->setObjectName(QStringLiteral("value"));
        row->addWidget(label, 0, Qt::AlignVCenter);
    }
    row->addWidget(buildArrowIndicator(), 0, Qt::AlignVCenter);
    return box;
}

} // namespace

// ---------------------------------------------------------------------------------------------

SettingsPageContent::SettingsPageContent(bool isPC, SettingPageIndex &paneKey,
    SettingsPageHooks hooks, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , isPC_(isPC)
    , paneKey_(paneKey)
    , hooks_(std::move(hooks))
    , session_(session)
    , switches_(new SettingsSwitches(session, this))
    , bar_(NXAppBar::build(QString(), { .centerTitle = isPC, .tapScrollToTop = true }))
    , scroll_(new QScrollArea(this))
    , body_(new QWidget)
    , rowsLayout_(new QVBoxLayout)
    , device_(new QLabel(body_))
    , debug_(new QLabel(body_))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar_);
    layout->addWidget(scroll_, 1);

    auto *column = new QVBoxLayout(body_);
    column->setContentsMargins(16, 0, 16, 12);
    column->setSpacing(0);
    rowsLayout_->setContentsMargins(0, 0, 0, 0);
    rowsLayout_->setSpacing(0);
    column->addLayout(rowsLayout_);
    column->addSpacing(24);
    device_->setAlignment(Qt::AlignCenter);
    device_->setTextFormat(Qt::PlainText);
    device_->setCursor(Qt::PointingHandCursor);
    // A QLabel has no click signal, so eventFilter() watches for the mouse release on it.
    device_->installEventFilter(this);
    // After the page's filter, so that it sees the clicks first: the second half of a double
    // click that began elsewhere (a sheet the first click closed) copies nothing.
    guardOwnDoubleClicks(device_);
    column->addWidget(device_);
    debug_->setAlignment(Qt::AlignCenter);
    debug_->setTextFormat(Qt::PlainText);
    debug_->setWordWrap(true);
    debug_->hide();
    column->addWidget(debug_);
    column->addSpacing(12);
    // Takes the spare height when the window is taller than the list, which keeps the rows at the
    // top.
    column->addStretch(1);
    // The scroll area takes ownership of body_, which had no parent until now. Its layout is set
    // beforehand, as QScrollArea asks for.
    scroll_->setWidget(body_);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Until the load, only the bar shows.
    scroll_->hide();
}

SettingsPageContent::~SettingsPageContent() = default;

BaseState::EventMap SettingsPageContent::initEventBus()
{
    // A changed account and a refreshed one are handled alike, because either can bring other
    // switch values.
    const auto reread = [this] { reloadSwitches(); };
    return { AccountEvents::onChanged(reread), AccountEvents::onRefreshed(reread) };
}

void SettingsPageContent::reloadSwitches()
{
    // The page's copies were read for the user signed in at the load (or for nobody): another
    // user, nobody, or the user's switches that came with the client configuration read anew, so
    // no row shows the choice of the user before or a default in place of the stored one.
    if (loaded_) {
        switches_->load();
        watchMultiCurrency();
    }
    // Does nothing before the load, since scheduleRebuild() checks loaded_ as well; load() then
    // reads the switches for whoever is signed in at that moment.
    scheduleRebuild();
}

// Ties both currency watches to the user they were made for, through a context object that is
// replaced when the user changes.
void SettingsPageContent::watchMultiCurrency()
{
    const QString userId = session_.userId();
    // A refresh for the same user ends here, so repeated events do not pile up watches. The
    // pointer is tested too, because on the first call an empty user id could equal the initial
    // currencyUser_.
    if (currencyWatch_ && currencyUser_ == userId)
        return;
    // Gone with its context: the holder of the user before is released.
    delete currencyWatch_;
    // A child of the page, so the watches also end with the page if no other user comes.
    currencyWatch_ = new QObject(this);
    currencyUser_ = userId;
    multiCurrencyProvider().watch(userId, currencyWatch_, [this](bool) { scheduleRebuild(); });
    // The currency management row shows the base currency's code.
    baseCurrencyProvider().watch(
        userId, currencyWatch_, [this](const QString &) { scheduleRebuild(); });
}

void SettingsPageContent::onStart()
{
    // The page is the timer's context, so the call is dropped if the page is destroyed within the
    // 250 ms.
    Timers::singleShot(250, this, [this] { load(); });
}

void SettingsPageContent::load()
{
    // The page may have been disposed while the timer ran; loading then would set up watches for a
    // page no longer in use.
    if (!isStarted())
        return;
    // Comes before the first rebuild(), which reads the switch values for the rows.
    switches_->load();
    // Also needed before the rows are built, as the security row asks LocalAuthKit for its type.
    LocalAuthKit::init();
    // Set before the watches below, so a change they report is queued by scheduleRebuild() and not
    // dropped.
    loaded_ = true;
    // Rows that follow shared holders redraw when they change.
    switches_->revision.watch(this, [this](qint64) { scheduleRebuild(); });
    assetSwitchProvider().watch(this, [this](bool) { scheduleRebuild(); });
    billTagSwitchProvider().watch(this, [this](bool) { scheduleRebuild(); });
    themeProvider().watch(this, [this](const QString &) { scheduleRebuild(); });
    watchMultiCurrency();
    scroll_->show();
    // Called directly so the rows are there at once. It also clears the pending flag, so a rebuild
    // the watches have queued by now finds nothing left to do.
    rebuild();
    loadVersion();
}

// Fills in the version text a further 250 ms after the first rows. Until then rowsInput() reports
// the version as unknown.
void SettingsPageContent::loadVersion()
{
    // The version is read once; later calls keep the text already held.
    if (version_)
        return;
    Timers::singleShot(250, this, [this] {
        if (!isStarted())
            return;
        const AppConfig &config = AppConfig::current();
        version_ = settingsVersionText(config.versionName, config.buildNumber);
        rebuild();
    });
}

// Queues one rebuild for the next turn of the event loop, however many requests arrive before it.
// A toggle may ask twice, once from its row and once through the revision watch, and the rows are
// still made once.
void SettingsPageContent::scheduleRebuild()
{
    if (!loaded_ || rebuildPending_)
        return;
    rebuildPending_ = true;
    // Not now: the row that asked may be handling its own click.
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A direct rebuild(), for instance from retranslate(), may have run in between and
            // cleared the flag; the queued call then has nothing to do.
            if (rebuildPending_)
                rebuild();
        },
        Qt::QueuedConnection);
}

// Collects the state that settingsRows() chooses the rows by. The asset, tag and multi-currency
// switches are part of it, so toggling one can change which rows exist and not just its own look.
SettingsRowsInput SettingsPageContent::rowsInput() const
{
    return {
        .signedIn = session_.signedIn(),
        .assetOn = switches_->value(SettingsSwitch::Asset),
        .tagOn = switches_->value(SettingsSwitch::Tag),
        .multiCurrencyOn = switches_->value(SettingsSwitch::MultiCurrency),
        .followKnown = false, // the social-profile entry never has a link on this build
        .versionKnown = version_.has_value(),
        .filingShown = showFilingRow(QLocale::system(), ApiConfigs::getAppBeiAn()),
    };
}

// Replaces all rows with new ones while keeping the scroll position and the keyboard focus. The
// order matters: remember both, drop the old rows, build and show the new ones, size the body,
// then put both back.
void SettingsPageContent::rebuild()
{
    // Cleared first, so a request made while the rows are being built queues another rebuild
    // instead of getting lost.
    rebuildPending_ = false;
    // retranslate() and the version timer call this directly, without the check in
    // scheduleRebuild().
    if (!loaded_)
        return;
    // Read before the rows go, because a shorter body shrinks the scroll range and would clamp the
    // value.
    const int scrollValue = scroll_->verticalScrollBar()->value();
    // The row that holds the keys is made anew: the new one takes them.
    const KeysOnRebuiltRow<SettingsRow> keys(this, views_);
    for (QWidget *view : std::as_const(built_)) {
        rowsLayout_->removeWidget(view);
        // Hidden at once, since the deletion waits for the event loop and the old row would
        // otherwise stay visible over the new ones.
        view->hide();
        // Not a plain delete: an old row may still have one of its handlers on the call stack.
        view->deleteLater();
    }
    built_.clear();
    views_.clear();
    rows_ = settingsRows(rowsInput());
    // Starts at 0, so a first card of group 0 has no gap above it. Rows in groups 0, 0, 1 get a
    // single gap, before the third.
    int group = 0;
    for (const SettingsRowItem &item : std::as_const(rows_)) {
        if (item.group != group) {
            auto *gap = new QWidget(body_);
            gap->setFixedHeight(kGroupGap);
            rowsLayout_->addWidget(gap);
            built_.append(gap);
            group = item.group;
        }
        QWidget *view = buildRow(item);
        // A thin line between two rows of a card.
        QWidget *shown = divideWidget(
            view, false, item.place == RowPlace::Middle || item.place == RowPlace::Last);
        // The line is asked for on middle and last rows only, so a card of three rows has two
        // lines and a row alone has none.
        rowsLayout_->addWidget(shown);
        // built_ holds what sits in the layout, gaps included, and is what the next rebuild
        // removes; views_ holds the bare row, by which the focus is found again.
        built_.append(shown);
        views_.insert(item.row, view);
    }
    device_->setText(QStringLiteral("DeviceInfo ") + deviceInfo());
    // Depends on the user id, so it is asked again at each rebuild and the line can come or go
    // with the account.
    const bool debug = PackageUtils::showDebugInfo(session_.userId());
    debug_->setVisible(debug);
    if (debug)
        debug_->setText(NXMoneyFormatter::debugInfo(locale()));
    applyTheme();
    // The new rows show now rather than on the next turn of the event loop (as a layout would):
    // until then they count as hidden, the list would be sized without them and the scroll bar
    // would lose its place (a change made in a sheet over the list sent it back to the top).
    for (QWidget *view : std::as_const(built_))
        view->show();
    // Gives the body its new height now, so the scroll bar has its full range before the old value
    // is set.
    body_->adjustSize();
    scroll_->verticalScrollBar()->setValue(scrollValue);
    // Last, once the new rows are in views_ and shown, so that the focus goes to a row that can
    // hold it.
    keys.restore(views_);
}

QString SettingsPageContent::titleOf(SettingsRow row) const
{
    const S &s = S::current();
    switch (row) {
    case SettingsRow::CrossPlatform:
        return s.cross_platform_title();
    case SettingsRow::Theme:
        return s.title_theme();
    case SettingsRow::Asset:
        return s.asset_title();
    case SettingsRow::GracePeriod:
        return s.grace_period();
    case SettingsRow::BalanceSheet:
        return s.balance_sheet() + QStringLiteral("&") + s.asset_line();
    case SettingsRow::MultiCurrency:
        return s.multiple_currency_title();
    case SettingsRow::CurrencyManage:
    // Both currency rows share this title, but buildRow() passes none to BaseCurrencyWidget.
    case SettingsRow::BaseCurrency:
        return s.currency_manage_title();
    case SettingsRow::Baoxiao:
        return s.baoxiao();
    case SettingsRow::Coupon:
        return s.coupon();
    case SettingsRow::BillImage:
        return s.bill_image_title();
    case SettingsRow::BillFlag:
        return s.bill_flag_title();
    case SettingsRow::BillTime:
        return s.bill_time();
    case SettingsRow::Category:
        return s.category_manage();
    case SettingsRow::Tag:
        return s.tag();
    case SettingsRow::TagManage:
        return s.tag_manage_title();
    case SettingsRow::Import:
        return s.import_title();
    case SettingsRow::Export:
        return s.export_title();
    case SettingsRow::ClearBook:
        return s.book_clear_title();
    case SettingsRow::QuickOpen:
        return s.quick_open_title();
    case SettingsRow::Thousands:
        return s.thousands_switch();
    case SettingsRow::ExpandSubList:
        return s.settings_expand_sub_list();
    case SettingsRow::BudgetEntry:
        return s.main_budget_entry();
    case SettingsRow::WeeklyEntry:
        return s.weekly_stat_title_setting();
    case SettingsRow::Security:
        return s.security_protect_title();
    case SettingsRow::MoneyColor:
        return s.money_color_title();
    case SettingsRow::Follow:
        return s.xhs_title();
    case SettingsRow::UserGuide:
        return s.app_user_guide();
    case SettingsRow::Version:
        return s.app_version_history();
    case SettingsRow::Filing:
        return s.setting_beian_title();
    case SettingsRow::Labs:
        return s.labs_title();
    case SettingsRow::Language:
        return s.settings_i18n();
    }
    return QString();
}

// Makes a row with a switch: finds the switch that belongs to the row, then gives the tile and the
// switch the same action, so a tap on either toggles it once.
QWidget *SettingsPageContent::switchRow(
    const SettingsRowItem &item, const QString &title, const QString &hint)
{
    // Only a starting value; each case below replaces it and any other row returns before it is
    // read.
    SettingsSwitch which {};
    switch (item.row) {
    case SettingsRow::Asset:
        which = SettingsSwitch::Asset;
        break;
    case SettingsRow::GracePeriod:
        which = SettingsSwitch::GracePeriod;
        break;
    case SettingsRow::BalanceSheet:
        // The one row whose switch has a different name, so a search for BalanceSheet does not
        // lead to the stored setting.
        which = SettingsSwitch::AssetRecord;
        break;
    case SettingsRow::MultiCurrency:
        which = SettingsSwitch::MultiCurrency;
        break;
    case SettingsRow::Baoxiao:
        which = SettingsSwitch::Baoxiao;
        break;
    case SettingsRow::Coupon:
        which = SettingsSwitch::Coupon;
        break;
    case SettingsRow::BillImage:
        which = SettingsSwitch::BillImage;
        break;
    case SettingsRow::BillFlag:
        which = SettingsSwitch::BillFlag;
        break;
    case SettingsRow::BillTime:
        which = SettingsSwitch::BillTime;
        break;
    case SettingsRow::Tag:
        which = SettingsSwitch::Tag;
        break;
    case SettingsRow::QuickOpen:
        which = SettingsSwitch::QuickOpen;
        break;
    case SettingsRow::Thousands:
        which = SettingsSwitch::Thousands;
        break;
    case SettingsRow::ExpandSubList:
        which = SettingsSwitch::ExpandSubList;
        break;
    case SettingsRow::BudgetEntry:
        which = SettingsSwitch::BudgetEntry;
        break;
    case SettingsRow::WeeklyEntry:
        which = SettingsSwitch::WeeklyEntry;
        break;
    default:
        // Each row that buildRow() sends here needs a case above, because rebuild() uses the
        // result without testing for null.
        return nullptr;
    }
    // The state at the time of building. The row does not follow later changes itself; the rebuild
    // after a toggle reads the value again.
    const bool on = switches_->value(which);
    // Captures the switch by value, as the closure outlives this call. The rebuild it asks for is
    // queued, so the tile is not replaced during its own click.
    const auto toggle = [this, which] {
        switches_->toggle(which);
        scheduleRebuild();
    };
    // The value the control reports is ignored: toggle() flips the stored setting, which stays the
    // single source of the state.
    auto *sw = new ExcludeSemanticsSwitch(on, [toggle](bool) { toggle(); });
    sw->setObjectName(QStringLiteral("switch"));
    auto *tile = new NXListTile({
        .icon = new SettingsItemIcons(settingsRowIcon(item.row)),
        .onTap = toggle,
        .shape = shapeOf(item.place),
        .subTitle = hint,
        .title = title,
        .trailing = sw,
    });
    // The spoken label contains the on or off state, and stays right because each toggle leads to
    // a new tile.
    tile->setAccessibleName(SettingsSwitches::spokenLabel(title, on));
    return tile;
}

// Makes the widget for one row. Rows with a switch go to switchRow(), the cross-platform and
// base-currency rows have widgets of their own, and the rest are tiles with a trailing part and a
// tap action.
QWidget *SettingsPageContent::buildRow(const SettingsRowItem &item)
{
    const S &s = S::current();
    const QString title = titleOf(item.row);
    // A function rather than a ready widget, so that no icon is made and left without an owner for
    // rows that do not use it.
    const auto icon = [&item] { return new SettingsItemIcons(settingsRowIcon(item.row)); };
    // Captures by reference, which holds only because it is called within this method. The onTap
    // closures it receives live on in the tile and therefore capture the page and plain values.
    const auto tile = [&](QWidget *trailing, std::function<void()> onTap) {
        return new NXListTile({
            .icon = icon(),
            .onTap = std::move(onTap),
            .shape = shapeOf(item.place),
            .title = title,
            .trailing = trailing,
        });
    };
    switch (item.row) {
    case SettingsRow::CrossPlatform:
        return new CrossPlatformWidget(
            isPC_, [this] { openByKey(QStringLiteral("cross_platform")); });
    case SettingsRow::Asset:
        return switchRow(item, title, s.asset_switch_hint());
    case SettingsRow::GracePeriod:
        return switchRow(item, title, s.grace_period_switch_hint());
    case SettingsRow::BalanceSheet:
        return switchRow(item, title, QString());
    case SettingsRow::MultiCurrency:
        return switchRow(item, title, s.currency_switch_hint());
    case SettingsRow::Baoxiao:
        return switchRow(item, title, s.baoxiao_switch_hint());
    case SettingsRow::Coupon:
        return switchRow(item, title, s.coupon_hint_settings());
    case SettingsRow::BillImage:
        return switchRow(item, title, s.bill_image_hint());
    case SettingsRow::BillFlag:
        return switchRow(item, title, s.bill_flag_hint());
    case SettingsRow::BillTime:
        return switchRow(item, title, s.bill_time_switch_hint());
    case SettingsRow::Tag:
        return switchRow(item, title, s.bill_tag_hint());
    case SettingsRow::QuickOpen:
        return switchRow(item, title, s.quick_open_hint());
    case SettingsRow::Thousands:
        // The hint ends with 123456.78 passed through the money formatter at each build, as a live
        // sample of how amounts look.
        return switchRow(item, title,
            s.thousands_switch_hint() + QLatin1Char(' ')
                + NXMoneyFormatter::format(123456.78, false, true));
    case SettingsRow::ExpandSubList:
        return switchRow(item, title, s.settings_expand_sub_list_hint());
    case SettingsRow::BudgetEntry:
    case SettingsRow::WeeklyEntry:
        return switchRow(item, title, QString());
    case SettingsRow::Theme:
        return tile(valueAndArrow(SettingsSwitches::themeName()), [this] { showThemeOption(); });
    case SettingsRow::CurrencyManage:
        // The code shown here is kept current by the base-currency watch in watchMultiCurrency().
        return tile(valueAndArrow(baseCurrencyProvider().get(session_.userId())),
            [this] { openByKey(QStringLiteral("currency")); });
    case SettingsRow::BaseCurrency:
        return new BaseCurrencyWidget(false, session_, shapeOf(item.place),
            new SettingsItemIcons(QStringLiteral("setting_currency_base")));
    case SettingsRow::Category:
    case SettingsRow::Import:
    case SettingsRow::Export:
    case SettingsRow::ClearBook:
    case SettingsRow::TagManage:
    case SettingsRow::Labs:
    case SettingsRow::UserGuide:
    case SettingsRow::Language:
    case SettingsRow::Follow:
        // The row is copied into the closure: item refers into rows_, which the next rebuild()
        // replaces.
        return tile(valueAndArrow(QString()), [this, row = item.row] { tapRow(row); });
    case SettingsRow::Security: {
        // Shows the protection in force when the row is built; tapRow() asks for a rebuild after a
        // change in the sheet.
        auto *icons = new SecurityModeIcons(LocalAuthKit::securityType());
        icons->setObjectName(QStringLiteral("modeIcons"));
        icons->setAttribute(Qt::WA_TransparentForMouseEvents);
        return tile(valueAndArrow(QString(), icons), [this] { tapRow(SettingsRow::Security); });
    }
    case SettingsRow::MoneyColor:
        return tile(valueAndArrow(SettingsSwitches::moneyColorFlag() ? s.money_color_red_spend()
                                                                     : s.money_color_green_spend()),
            [this] { showMoneyColorOption(); });
    case SettingsRow::Version:
        return tile(
            valueAndArrow(version_.value_or(QString())), [this] { tapRow(SettingsRow::Version); });
    case SettingsRow::Filing: {
        // This row only informs: its tile gets an empty onTap, and the value stands without an
        // arrow.
        QLabel *value = buildRowValue(ApiConfigs::getAppBeiAn().value_or(QString()));
        value->setObjectName(QStringLiteral("value"));
        return tile(value, {});
    }
    }
    // A row without a case still gives a real, empty widget, so rebuild() has something to place.
    return new QWidget;
}

// Runs the action of a row that has no switch. Most lead to openByKey(), others open a sheet, a
// choice dialog or the guide in place.
void SettingsPageContent::tapRow(SettingsRow row)
{
    const S &s = S::current();
    switch (row) {
    case SettingsRow::Category:
        // The category page opens only if checkLogin() agrees; it is given the text for a user who
        // is not signed in.
        if (session_.checkLogin(s.login_check_not()))
            openByKey(QStringLiteral("category"));
        return;
    case SettingsRow::Import:
        // Import needs a signed-in user and says so in a toast, while export below opens without
        // such a test.
        if (!session_.signedIn()) {
            toast(s.import_not_login_tips());
            return;
        }
        openByKey(QStringLiteral("import"));
        return;
    case SettingsRow::Export:
        openByKey(QStringLiteral("export"));
        return;
    case SettingsRow::ClearBook:
        openByKey(QStringLiteral("clear_book"));
        return;
    case SettingsRow::Labs:
        openByKey(QStringLiteral("lab"));
        return;
    case SettingsRow::TagManage:
        openByKey(QStringLiteral("tag"));
        return;
    case SettingsRow::UserGuide:
        GotoHandler::openGoto(kUserGuideUrl);
        return;
    case SettingsRow::Language:
        showLanguageOption();
        return;
    case SettingsRow::Version:
        showSheet(this, new UpgradeInfoDialog);
        return;
    case SettingsRow::Security: {
        // The row's mode icons follow every change made in the sheet.
        QPointer<SettingsPageContent> self(this);
        SecurityProtectOptionSheet::show(this, [self] {
            if (self)
                self->scheduleRebuild();
        });
        return;
    }
    case SettingsRow::Theme:
        showThemeOption();
        return;
    case SettingsRow::MoneyColor:
        showMoneyColorOption();
        return;
    default:
        // Switch rows and the currency rows carry their own actions, so for them this does
        // nothing.
        return;
    }
}

void SettingsPageContent::openByKey(const QString &key)
{
    // The desktop only sets the key. The delegate watches the same object and builds the pane, so
    // the list needs to know nothing about it.
    if (isPC_) {
        paneKey_.set(key);
        return;
    }
    if (key == QLatin1String("currency")) {
        CurrencyManagePage::show(this, session_);
        return;
    }
    // A key without a page gives null, and the tap then has no effect.
    if (QWidget *page = phonePage(key))
        gotoPage(this, page);
}

// Makes a new page for a key, or returns null when no hook is set or the hook has none. On the
// desktop the delegate asks the hook for all keys, these two included.
QWidget *SettingsPageContent::phonePage(const QString &key)
{
    if (key == QLatin1String("currency"))
        return new CurrencyManagePage(session_);
    // Pushed, the page has its own frame: the tabs as the bar's title, the back arrow.
    if (key == QLatin1String("tag"))
        return new TagManagePage(session_);
    return hooks_.makePane ? hooks_.makePane(key) : nullptr;
}

namespace {

// A choice dialog: the title, one option per choice (a tap closes the dialog, then runs it)
// and the cancel option; the choice at `current` (when in range) is marked as the one in force.
void showChoices(QWidget *context, const QString &title,
    const QList<std::pair<QString, std::function<void()>>> &choices, int current)
{
    auto *menu = new QWidget;
    auto *layout = new QVBoxLayout(menu);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new NXSimpleDialogTitle(title));
    for (qsizetype i = 0; i < choices.size(); ++i) {
        // The lambda below copies both the menu pointer and the action, so an option still works
        // after the list of choices is gone.
        const auto &[text, run] = choices.at(i);
        auto *option = new NXSimpleDialogOption(text, [menu, run] {
            closeRoute(menu);
            run();
        });
        // The index is compared as it is, so a value such as -1 marks no option.
        option->setCurrent(i == current);
        layout->addWidget(option);
    }
    layout->addWidget(new NXSimpleDialogOptionCancel);
    showSheet(context, menu, { .showAsDialog = true });
}

} // namespace

// The order of the options must match the numbers behind themeChoice(), since its value is used as
// the index of the marked one. The closures need no page: the list redraws through its watch on
// the theme provider.
void SettingsPageContent::showThemeOption()
{
    const S &s = S::current();
    showChoices(this, s.title_theme(),
        {
            { s.theme_id_auto(), [] { SettingsSwitches::setTheme(std::nullopt); } },
            { s.theme_id_white(), [] { SettingsSwitches::setTheme(QStringLiteral("white")); } },
            { s.theme_id_dark(), [] { SettingsSwitches::setTheme(QStringLiteral("dblack")); } },
        },
        int(SettingsSwitches::themeChoice()));
}

// The language names are fixed texts and not translated, so a reader can find their own in
// whatever language is active. Any code other than "zh" marks the second option.
void SettingsPageContent::showLanguageOption()
{
    showChoices(this, S::current().settings_i18n(),
        {
            { QStringLiteral("中文（简体）"),
                [] { SettingsSwitches::setLanguage(QStringLiteral("zh")); } },
            { QStringLiteral("English(US)"),
                [] { SettingsSwitches::setLanguage(QStringLiteral("en")); } },
        },
        SettingsSwitches::languageCode() == QLatin1String("zh") ? 0 : 1);
}

void SettingsPageContent::showMoneyColorOption()
{
    const S &s = S::current();
    QPointer<SettingsPageContent> self(this);
    // Makes the action for one option. The guarded pointer covers a page destroyed while the
    // dialog is open, and the rows are rebuilt only if chooseMoneyColor() returns true.
    const auto choose = [self](bool redSpend) {
        return [self, redSpend] {
            if (self && self->switches_->chooseMoneyColor(redSpend))
                self->scheduleRebuild();
        };
    };
    // Red spending is listed first, so a set flag marks index 0 and a cleared one index 1.
    showChoices(this, s.money_color_title(),
        {
            { s.money_color_red_spend(), choose(true) },
            { s.money_color_green_spend(), choose(false) },
        },
        SettingsSwitches::moneyColorFlag() ? 0 : 1);
}

QString SettingsPageContent::deviceInfo() const
{
    const QWidget *top = window();
    const QSizeF logical = top ? QSizeF(top->size()) : QSizeF(QWidget::size());
    // The native window knows the ratio of the screen it is on, but exists only once the top-level
    // widget has been created; until then the widget's own ratio stands in.
    const double ratio = top && top->windowHandle() ? top->windowHandle()->devicePixelRatio()
                                                    : devicePixelRatioF();
    return settingsDeviceInfo(logical, ratio);
}

void SettingsPageContent::copyDeviceInfo()
{
    // Computed afresh and without the "DeviceInfo " prefix that the label shows.
    copyToClipboard(deviceInfo(), S::current().settings_device_info_copied());
}

bool SettingsPageContent::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == device_ && event->type() == QEvent::MouseButtonRelease) {
        copyDeviceInfo();
        // The release is used up here and does not reach the label.
        return true;
    }
    return BasePage::eventFilter(watched, event);
}

void SettingsPageContent::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    // The text contains the window's size, so it changes with it. Before the load the label is not
    // filled, as the first rebuild() does that.
    if (loaded_)
        device_->setText(QStringLiteral("DeviceInfo ") + deviceInfo());
}

void SettingsPageContent::retranslate()
{
    // The bar is visible before the load, so its title is set even while there are no rows.
    bar_->setTitle(S::current().title_settings_about());
    if (loaded_)
        rebuild();
}

// Also runs at the end of each rebuild(), so it must not ask for a rebuild directly, which would
// never end.
void SettingsPageContent::applyTheme()
{
    const ThemeData &theme = AppTheme::current();
    styleText(device_, theme.bodySmall);
    styleText(debug_, theme.bodySmall);
    // Viewport and body paint no background of their own, so the page's shows through behind the
    // cards.
    scroll_->viewport()->setAutoFillBackground(false);
    body_->setAutoFillBackground(false);
}

// ---------------------------------------------------------------------------------------------

SettingsPagePCDelegate::SettingsPagePCDelegate(
    SettingPageIndex &paneKey, SettingsPageHooks hooks, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , hooks_(hooks)
    , paneKey_(paneKey)
    , session_(session)
    , seenUser_(session)
    , content_(new SettingsPageContent(true, paneKey, std::move(hooks), session, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    // The list has stretch 2 and the pane 3: in 1000 pixels they get about 400 and 600. Without a
    // pane the list takes the full width.
    row->addWidget(content_, 2);
    // The pane follows the key whoever sets it, be it a row, showPane() or accountChanged().
    paneKey.watch(this, [this](const std::optional<QString> &key) { showKey(key); });
}

SettingsPagePCDelegate::~SettingsPagePCDelegate() = default;

void SettingsPagePCDelegate::start()
{
    // From here on showKey() starts the panes it places; one placed earlier is started below.
    started_ = true;
    content_->start();
    // A pane may be a plain widget, which has no start; only a BasePage is started.
    if (auto *page = qobject_cast<BasePage *>(right_.data()))
        page->start();
}

void SettingsPagePCDelegate::dispose()
{
    // The pane ends before the list, each with its own dispose().
    releaseRight();
    content_->dispose();
    started_ = false;
}

// Ends the current pane: out of the layout, disposed if it is a BasePage, then hidden and deleted.
// The key itself is left alone, since showKey() calls this while the key already names the next
// pane.
void SettingsPagePCDelegate::releaseRight()
{
    if (!right_)
        return;
    static_cast<QHBoxLayout *>(layout())->removeWidget(right_);
    if (auto *page = qobject_cast<BasePage *>(right_.data()))
        page->dispose();
    right_->hide();
    // Deferred, because the change of key may come from a click inside this very pane.
    right_->deleteLater();
    right_ = nullptr;
    rightKey_.clear();
}

void SettingsPagePCDelegate::accountChanged()
{
    // An account event for the same user leaves the open pane and whatever was typed in it
    // untouched.
    if (!seenUser_.changed())
        return;
    const std::optional<QString> key = paneKey_.get();
    if (!key)
        return;
    if (settingsPaneNeedsSignIn(*key) && !session_.signedIn()) {
        paneKey_.set(std::nullopt); // closes it
        return;
    }
    // The key is unchanged, so the pane is made again directly: the old one belongs to the user
    // before.
    showKey(key);
}

// Hands the pane to the caller, who owns it from then on. Unlike releaseRight() it neither
// disposes nor deletes it, so the page keeps its state; the pane key also stays as it was.
QWidget *SettingsPagePCDelegate::takePane()
{
    QWidget *page = right_;
    if (!page)
        return nullptr;
    static_cast<QHBoxLayout *>(layout())->removeWidget(page);
    page->hide();
    page->setParent(nullptr);
    right_ = nullptr;
    rightKey_.clear();
    return page;
}

// Places a ready page under a key, the counterpart of takePane(). The page waits in placing_ until
// showKey() picks it up in place of making a new one.
void SettingsPagePCDelegate::showPane(const QString &key, QWidget *page)
{
    placing_ = page;
    // With this key already set there is no change for the watch to report, so showKey() is called
    // directly.
    if (paneKey_.get() == key)
        showKey(key);
    else
        paneKey_.set(key); // its watch shows it
    if (QWidget *left = placing_) { // nothing showed it: it ends here
        placing_ = nullptr;
        if (auto *basePage = qobject_cast<BasePage *>(left))
            basePage->dispose();
        left->hide();
        left->deleteLater();
    }
}

// Swaps the pane for the one the key names; no key just closes the current one.
void SettingsPagePCDelegate::showKey(const std::optional<QString> &key)
{
    releaseRight();
    QWidget *page = nullptr;
    if (key && placing_) {
        page = placing_;
        // Cleared as soon as it is taken, which tells showPane() that the page found its place and
        // must not be deleted.
        placing_ = nullptr;
    } else if (key && hooks_.makePane) {
        page = hooks_.makePane(*key);
    }
    // No key, no hook or a hook without a page for the key: the right side stays empty.
    if (!page)
        return;
    page->setParent(this);
    static_cast<QHBoxLayout *>(layout())->addWidget(page, 3);
    right_ = page;
    rightKey_ = *key;
    page->show();
    // Before the delegate has started the page is only placed, and start() starts it later.
    if (started_) {
        if (auto *basePage = qobject_cast<BasePage *>(page))
            basePage->start();
    }
}

// ---------------------------------------------------------------------------------------------

SettingsPage::SettingsPage(SettingsPageHooks hooks, UserSession &session, QWidget *parent)
    : BasePage(parent)
{
    // The hooks are copied here and moved into the delegate on the next line, so this order must
    // stay.
    phone_ = new SettingsPageContent(false, paneKey_, hooks, session);
    desktop_ = new SettingsPagePCDelegate(paneKey_, std::move(hooks), session);
    // The phone list fills the first two places and the desktop view the third. Both lists exist
    // at the same time, whichever is shown.
    responsive_ = new ResponsiveView(phone_, phone_, desktop_, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(responsive_);
}

BaseState::EventMap SettingsPage::initEventBus()
{
    // The delegate is a plain widget without an event map of its own, so the page passes the
    // account event on; the lists listen for themselves.
    return { AccountEvents::onChanged([this] { desktop_->accountChanged(); }) };
}

SettingsPageContent *SettingsPage::currentContent() const
{
    // The constructor stores nothing but a ResponsiveView in responsive_, which makes the static
    // cast valid.
    auto *view = static_cast<ResponsiveView *>(responsive_);
    return view->current() == desktop_ ? desktop_->content() : phone_;
}

// Starts both views, not just the visible one, so a window resized past the limit finds the other
// list loaded.
void SettingsPage::onStart()
{
    phone_->start();
    desktop_->start();
}

void SettingsPage::onDispose()
{
    desktop_->dispose();
    phone_->dispose();
}
