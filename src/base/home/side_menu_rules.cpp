/*
 * Decides which entries a menu holds, their titles and pages, and which layout a window size gets,
 * and keeps a live menu in step with these rules. SideMenuState gathers the signed-in state, the
 * two feature switches and its search flag into MenuFacts, and publishes the keys that menuKeys
 * makes of them. The switches and the selected key sit in holders shared by the whole process. A
 * menu follows account events and switch changes only after start; before that it shows the keys
 * built in its constructor, or by a direct rebuild.
 */
#include "base/home/side_menu_rules.h"

#include "base/cards/card_page_args.h"
#include "base/config/user_api_configs.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/guide/guide_page_args.h"
#include "base/intl/count_unit.h"
#include "base/intl/s.h"
#include "base/links/page_targets.h"
#include "base/search/search_page_args.h"
#include "base/utils/responsive.h"

namespace side_menu {

QStringList menuKeys(MenuStyle style, const MenuFacts &facts)
{
    QStringList keys;
    // The switch alone is not enough: a signed-out menu leaves the entry out in both styles.
    const bool baoxiao = facts.signedIn && facts.baoxiaoOn;
    if (style == MenuStyle::Desktop) {
        keys << kBills;
        if (facts.assetOn)
            keys << kAssets;
        keys << kBudgets;
        if (baoxiao)
            keys << kBaoxiao;
        if (facts.withSearch)
            keys << kSearch;
        if (facts.signedIn)
            keys << kCards << kInstallRepeat;
        keys << kSettings;
        return keys;
    }
    // The drawer takes no notice of assetOn and withSearch, and lists the cards without a sign-in.
    // Signed out it holds budgets, search, cards, feedback and settings.
    keys << kBudgets;
    if (baoxiao)
        keys << kBaoxiao;
    keys << kSearch << kCards;
    if (facts.signedIn)
        keys << kInstallRepeat;
    keys << kFeedback << kSettings;
    return keys;
}

QString menuTitle(const QString &key, MenuStyle style)
{
    const S &s = S::current();
    const bool desktop = style == MenuStyle::Desktop;
    if (key == kBills)
        return s.home_page();
    if (key == kAssets)
        return s.asset_title_short();
    if (key == kBudgets)
        return desktop ? s.budget_manage_title_short() : s.budget_manage_title();
    if (key == kBaoxiao)
        return desktop ? s.baoxiao() : s.baoxiao_title();
    if (key == kSearch)
        return desktop ? s.common_search() : s.search_title();
    if (key == kCards)
        return desktop ? s.card_manage_title_short() : s.card_manage_title();
    if (key == kInstallRepeat)
        return desktop ? s.repeattask_installment_title_short() : s.repeattask_installment_title();
    if (key == kFeedback)
        return s.feedback_title();
    if (key == kSettings)
        return desktop ? s.common_setting() : s.title_settings_about();
    // An unknown key gets a null string, which callers can tell by isEmpty.
    return QString();
}

MenuPage menuPage(const QString &key, MenuStyle style, const std::optional<DateFilter> &homePeriod)
{
    if (key == kAssets)
        return MenuPage::of(AssetListPageArgs {});
    if (key == kBudgets) {
        BudgetManageArgs args;
        // A year below 1 counts as no period, and a month below 1 as the whole year: year 2024
        // with month 0 gives 2024 and -1, with month 5 it gives 2024 and 5.
        if (style == MenuStyle::Drawer && homePeriod && homePeriod->year() >= 1) {
            args.year = homePeriod->year();
            args.month = homePeriod->month() >= 1 ? homePeriod->month() : -1;
        }
        return MenuPage::of(args);
    }
    if (key == kBaoxiao)
        return MenuPage::of(BxManagePageArgs { .index = 0 });
    if (key == kSearch)
        return MenuPage::of(SearchPageArgs {});
    if (key == kCards)
        return MenuPage::of(CardManageArgs {});
    if (key == kInstallRepeat)
        return MenuPage::of(RepeatTaskTabPageArgs { .index = 0 });
    if (key == kFeedback)
        return MenuPage::of(GuideHomePageArgs {});
    if (key == kSettings)
        return MenuPage::of(SettingsPageArgs {});
    return {};
}

QString registerDayLine(int dayCount)
{
    const S &s = S::current();
    return s.register_day_prefix() + u' ' + QString::number(dayCount) + u' '
        + countUnit(dayCount, s.register_day_suffix(), s.register_day_suffix_1());
}

HomeLayout homeLayoutFor(QSizeF window)
{
    // The widest limit is tested first, since a width of 1100 also passes the tablet test. A
    // default QSizeF, whose width is -1, ends up as Phone.
    if (window.width() >= Responsive::kDesktop)
        return HomeLayout::Desktop;
    if (window.width() >= Responsive::kTablet)
        return HomeLayout::Tablet;
    return HomeLayout::Phone;
}

bool billsShowsDesktopHome(QSizeF window)
{
    // 800 by 600 gives true, 800 by 800 and 800 by 1000 give false, and 1100 by 1400 gives true by
    // its width alone.
    return window.width() >= Responsive::kDesktop || window.width() > window.height();
}

} // namespace side_menu

StateHolder<QString> &leftSideIndexProvider()
{
    // Created on first use and not deleted, so the reference stays valid even while other static
    // objects are destroyed at exit.
    static StateHolder<QString> *const holder
        = new StateHolder<QString>(QString(side_menu::kBills));
    return *holder;
}

StateHolder<bool> &assetSwitchProvider()
{
    // The configuration is read here only on the first call; later changes to it reach the holder
    // through reloadFeatureSwitches.
    static StateHolder<bool> *const holder = new StateHolder<bool>(UserApiConfigs::isAssetOpen());
    return *holder;
}

StateHolder<bool> &baoxiaoSwitchProvider()
{
    static StateHolder<bool> *const holder = new StateHolder<bool>(UserApiConfigs::isBaoXiaoOpen());
    return *holder;
}

void reloadFeatureSwitches()
{
    assetSwitchProvider().set(UserApiConfigs::isAssetOpen());
    baoxiaoSwitchProvider().set(UserApiConfigs::isBaoXiaoOpen());
}

SideMenuState::SideMenuState(
    side_menu::MenuStyle style, bool withSearch, std::function<bool()> signedIn, QObject *parent)
    : QObject(parent)
    , style_(style)
    , withSearch_(withSearch)
    , signedIn_(std::move(signedIn))
{
    // Fills the keys before start is called. This already calls signedIn, so it must be callable
    // when passed in.
    rebuild();
}

SideMenuState::~SideMenuState()
{
    // Done here because the members that the event handlers use are gone by the time the base
    // destructors run.
    dispose();
}

void SideMenuState::start()
{
    // A second start would connect the switch handlers twice.
    if (started_)
        return;
    started_ = true;
    initState();
    connect(&assetSwitchProvider(), &StateHolderBase::changed, this, [this] { rebuild(); });
    connect(&baoxiaoSwitchProvider(), &StateHolderBase::changed, this, [this] { rebuild(); });
    reloadFeatureSwitches();
    // Needed even when the reload leaves both switches as they were: the signed-in state may have
    // changed since the constructor ran.
    rebuild();
}

void SideMenuState::setWithSearch(bool withSearch)
{
    if (withSearch_ == withSearch)
        return;
    withSearch_ = withSearch;
    rebuild();
}

void SideMenuState::onTabIndex(const QString &key)
{
    leftSideIndexProvider().set(key);
}

void SideMenuState::rebuild()
{
    keys.set(side_menu::menuKeys(style_,
        { .signedIn = signedIn_(),
            .assetOn = assetSwitchProvider().get(),
            .baoxiaoOn = baoxiaoSwitchProvider().get(),
            .withSearch = withSearch_ }));
}

BaseState::EventMap SideMenuState::initEventBus()
{
    const auto onAccount = [this] {
        // The order matters: the rebuild needs the new user's switches, and the check below needs
        // the rebuilt keys.
        reloadFeatureSwitches();
        rebuild();
        headerVersion.bump();
        // The desktop's page of an entry the menu no longer has (the card wallet after a
        // sign-out, the reimbursements of a user without them) gives way to the home.
        if (style_ == side_menu::MenuStyle::Desktop
            && !keys.get().contains(leftSideIndexProvider().get()))
            leftSideIndexProvider().set(QString(side_menu::kBills));
    };
    EventMap map { AccountEvents::onChanged(onAccount), AccountEvents::onRefreshed(onAccount) };
    if (style_ == side_menu::MenuStyle::Desktop) {
        map.push_back(onEvent(
            kEventBookSwitch, [] { leftSideIndexProvider().set(QString(side_menu::kBills)); }));
    }
    return map;
}
