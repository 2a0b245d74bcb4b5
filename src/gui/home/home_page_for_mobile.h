#pragma once

#include "base/book/user_session.h"
#include "gui/home/home_list_page.h"
#include "gui/kit/refresh_button.h"

#include <QPointer>

#include <functional>

class AssetListPage;
class HomePageTabBar;
class QStackedWidget;
class QVariantAnimation;

// The phone layout of the main window (`HomePageForMobile`): an app bar (the drawer button; the
// period chooser, or "Assets" on the accounts tab; the refresh button, then the calendar and
// statistics actions on the bills tab or the hidden-accounts and add-account actions on the
// accounts tab; a tap on the bar scrolls the list to the top), the main bill list and, while the
// asset feature is on, the accounts page behind a tab bar whose middle button adds a bill.
// Without the asset feature a floating add button takes its place (none while signed out with an
// empty list). The drawer is a panel that slides in from the left over the page; its content is
// made by the factory given (the side menu), an empty panel until then. F5 refreshes like the
// refresh button.
class HomePageForMobile : public HomeListPage
{
    Q_OBJECT
public:
    using DrawerFactory = std::function<QWidget *(QWidget *parent)>;

    // The page follows `session` (signed in or not, the current book).
    explicit HomePageForMobile(UserSession &session, QWidget *parent = nullptr);
    // Tests: where the bill list reads, and the drawer's content.
    explicit HomePageForMobile(MainBillListForMobile::Options list, UserSession &session,
        DrawerFactory drawer = {}, QWidget *parent = nullptr);
    ~HomePageForMobile() override;

    // The drawer's content (made when the drawer first opens).
    void setDrawerContent(DrawerFactory factory);

    // 0 the bills, 2 the accounts.
    int tabIndex() const { return tabIndex_; }
    // What the tab bar's callback does: the shown tab scrolls to the top, another is switched to
    // without animation.
    void onTabTapped(int index);
    void scrollToTop() override;
    // The refresh button: reloads the shown tab (the bills forcing a synchronisation).
    void refresh();

    void openDrawer();
    void closeDrawer();
    bool isDrawerOpen() const;
    QWidget *drawer() const { return drawer_; }

    // Views (tests); `actionTooltips` names the bar's actions after the refresh button.
    AssetListPage *assetPage() const { return assets_; }
    HomePageTabBar *tabBar() const { return tabBar_; }
    NXRefreshAppBarButton *refreshButton() const { return refresh_; }
    QStackedWidget *pages() const { return pages_; }

protected:
    // A sign-in or a sign-out makes the accounts tab afresh for the new user (it is made for the
    // user signed in when it opened).
    EventMap initEventBus() override;
    void onDispose() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    // Tab goes through the app bar, the shown tab and the tab bar as they are shown.
    bool focusNextPrevChild(bool next) override;

private:
    void buildBar() override;
    void applyAssetSwitch();
    void updateFab() override;
    void placeOverlays();
    void chooseAssetAddType();

    SeenUser seenUser_; // whom the accounts tab was made for
    DrawerFactory drawerFactory_;
    int tabIndex_ = 0;
    AssetListPage *assets_ = nullptr;
    QStackedWidget *pages_;
    QPointer<NXRefreshAppBarButton> refresh_;
    HomePageTabBar *tabBar_;
    QWidget *scrim_;
    QWidget *drawer_;
    QWidget *drawerContent_ = nullptr;
    QVariantAnimation *drawerAnim_;
    bool assetOn_ = true;
};
