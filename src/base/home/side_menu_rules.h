#pragma once

#include "base/eventbus/base_state.h"
#include "base/links/page_registry.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/page_args.h"

#include "base/utils/state_holder.h"
#include <optional>

#include <QObject>
#include <QSizeF>
#include <QString>
#include <QStringList>

// The rules of the main window's menus and layouts, without widgets.
//
// Menu keys name what an entry shows: "bills" (the home), "assets", "budgets", "baoxiao",
// "search", "cards", "install_repeat", "feedback" and "settings". The desktop and tablet side
// menu sets `leftSideIndexProvider` to the key and the right-hand side shows the key's page; the
// phone drawer opens the key's page on top of the home instead.
namespace side_menu {

inline constexpr QLatin1String kBills("bills");
inline constexpr QLatin1String kAssets("assets");
inline constexpr QLatin1String kBudgets("budgets");
inline constexpr QLatin1String kBaoxiao("baoxiao");
inline constexpr QLatin1String kSearch("search");
inline constexpr QLatin1String kCards("cards");
inline constexpr QLatin1String kInstallRepeat("install_repeat");
inline constexpr QLatin1String kFeedback("feedback");
inline constexpr QLatin1String kSettings("settings");

enum class MenuStyle { Desktop, Drawer };

// What decides which entries a menu holds.
struct MenuFacts
{
    bool signedIn = false;
    bool assetOn = true; // `assetSwitchProvider`
    bool baoxiaoOn = false; // `baoxiaoSwitchProvider`
    bool withSearch = false; // the desktop style on a tablet width
};

// The keys of a menu, top to bottom.
// Desktop: bills, assets (asset switch on), budgets, baoxiao (signed in, switch on), search
// (tablet width), cards and install_repeat (signed in), settings.
// Drawer: budgets, baoxiao (signed in, switch on), search, cards, install_repeat (signed in),
// feedback, settings.
QStringList menuKeys(MenuStyle style, const MenuFacts &facts);

// An entry's title in the display language: the short titles in the desktop style, the long
// ones in the drawer.
QString menuTitle(const QString &key, MenuStyle style);

// The page a key shows, by its registered name, and its arguments; an empty name for "bills"
// (the home itself) and for unknown keys. The drawer's budget page starts at `homePeriod`
// ("year" and "month", -1 for a year; the desktop's and other periods' at none).
struct MenuPage
{
    QString name;
    PageArgs args;

    // The page of `Args` with `args`.
    template<PageTarget Args> static MenuPage of(const Args &args = {})
    {
        return { pageName<Args>(), toPageArgs(args) };
    }
};
MenuPage menuPage(const QString &key, MenuStyle style,
    const std::optional<DateFilter> &homePeriod = std::nullopt);

// The day line under the signed-in user's name: "Have used for 12 days".
QString registerDayLine(int dayCount);

// Layouts of the main window by the window's size: phone below 500 wide, tablet from 500 to
// below 1100, desktop from 1100.
enum class HomeLayout { Phone, Tablet, Desktop };
HomeLayout homeLayoutFor(QSizeF window);
// Whether the home ("bills") of a wide layout is the desktop home: 1100 wide or more, or a
// tablet width in landscape (wider than high); else the tablet home.
bool billsShowsDesktopHome(QSizeF window);

} // namespace side_menu

// The menu key of the right-hand side of the desktop and tablet layouts
// (`leftSideIndexProvider`): "bills" at start, for the whole run.
StateHolder<QString> &leftSideIndexProvider();

// The asset and reimbursement feature switches (`assetSwitchProvider`, `baoxiaoSwitchProvider`):
// the user configuration's "asseton2" (default on) and "baoxiaoon" (default off), read again by
// `reloadFeatureSwitches` (the menus call it when the signed-in user changes).
StateHolder<bool> &assetSwitchProvider();
StateHolder<bool> &baoxiaoSwitchProvider();
void reloadFeatureSwitches();

// The data side of a menu (`BaseLeftSideState`): its keys for the signed-in state and the
// feature switches, rebuilt on "account.change", "account.refresh" and a switch change; in the
// desktop style "book.switch" returns `leftSideIndexProvider` to "bills" (the drawer keeps no
// key). `signedIn` tells whether a user is signed in now.
class SideMenuState : public QObject, public BaseState
{
public:
    SideMenuState(side_menu::MenuStyle style, bool withSearch, std::function<bool()> signedIn,
        QObject *parent = nullptr);
    ~SideMenuState() override;

    // The entries shown now.
    StateHolder<QStringList> keys;
    // Raised whenever the header should be drawn again (the user may have changed).
    StateHolder<int> headerVersion { 0 };

    // Registers the event map and follows the switches.
    void start();
    // The tablet width adds the search entry to the desktop style.
    void setWithSearch(bool withSearch);
    side_menu::MenuStyle style() const { return style_; }
    // The desktop style: the entry with the key is the selected one.
    void onTabIndex(const QString &key);
    void rebuild();

protected:
    EventMap initEventBus() override;
    const QObject *eventContext() const override { return this; }

private:
    side_menu::MenuStyle style_;
    bool withSearch_;
    std::function<bool()> signedIn_;
    bool started_ = false;
};
