/*
 * Stacks the bill list and the accounts page under one bar, with a drawer and its shade floating
 * above. `tabIndex_` says which page is shown and has to be set before `buildBar`, which reads it.
 * `assetOn_` decides between the tab bar and the floating button. The accounts page and the
 * drawer's content are made at first use. The value of `drawerAnim_`, from 0 to 1, is how far the
 * drawer is out, and `placeOverlays` turns it into geometry and shade as the value changes or the
 * page is resized.
 */
#include "gui/home/home_page_for_mobile.h"

#include "base/asset/asset_page_args.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"

#include "base/asset/asset_list_presenter.h"
#include "base/config/user_api_configs.h"
#include "base/intl/s.h"
#include "base/links/page_registry.h"
#include "base/utils/when_done.h"
#include "gui/asset/asset_list_page.h"
#include "gui/asset/choose_asset_type_sheet_widget.h"
#include "gui/home/app_bar_chose_month_widget.h"
#include "gui/home/home_bar_parts.h"
#include "gui/home/home_page_tab_bar.h"
#include "gui/kit/app_bar.h"
#include "gui/kit/fab_button.h"
#include "gui/kit/icon_button.h"
#include "gui/kit/own_double_click.h"
#include "gui/kit/refresh_button.h"
#include "gui/kit/tab_order.h"
#include "gui/theme/app_theme.h"
#include "gui/theme/icons.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

constexpr int kDrawerMaxWidth = 304;
constexpr int kDrawerSlideMs = 250;

// The shade behind the open drawer; a tap on it closes the drawer.
class MobileDrawerScrim : public QWidget
{
public:
    MobileDrawerScrim() { guardOwnDoubleClicks(this); }

    std::function<void()> onTap;
    double opacity = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QColor shade = AppTheme::current().scrimColor;
        // The theme's alpha is the shade's full strength, reached with the drawer fully out: an
        // alpha of 0.5 is painted at 0.25 when the drawer is half way.
        shade.setAlphaF(shade.alphaF() * opacity);
        painter.fillRect(rect(), shade);
    }
    // Accepted so that the press does not pass on to the page, which is the shade's parent; the
    // release that follows closes the drawer.
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        event->accept();
        if (onTap)
            onTap();
    }
};

// The drawer's panel on the page's canvas colour.
class MobileDrawerPanel : public QWidget
{
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), AppTheme::current().canvasColor);
    }
};

} // namespace

HomePageForMobile::HomePageForMobile(UserSession &session, QWidget *parent)
    : HomePageForMobile(MainBillListForMobile::Options {}, session, DrawerFactory {}, parent)
{ }

HomePageForMobile::HomePageForMobile(MainBillListForMobile::Options list, UserSession &session,
    DrawerFactory drawer, QWidget *parent)
    : HomeListPage(QStringLiteral("homePageForMobile"), std::move(list), session, parent)
    , seenUser_(session)
    , drawerFactory_(std::move(drawer))
    , pages_(new QStackedWidget)
    , tabBar_(new HomePageTabBar(0, [this](int index) { onTabTapped(index); }))
    , scrim_(new MobileDrawerScrim)
    , drawer_(new MobileDrawerPanel)
    , drawerAnim_(new QVariantAnimation(this))
{
    // The first widget added becomes the stack's current one, which agrees with `tabIndex_`
    // starting at 0.
    pages_->addWidget(list_);
    column()->addWidget(pages_, 1);
    column()->addWidget(tabBar_);

    // The shade and the drawer are in no layout, so they can lie over the column; `placeOverlays`
    // sets their geometry by hand.
    scrim_->setParent(this);
    scrim_->hide();
    static_cast<MobileDrawerScrim *>(scrim_)->onTap = [this] { closeDrawer(); };
    drawer_->setParent(this);
    drawer_->setObjectName(QStringLiteral("homeDrawer"));
    drawer_->hide();
    auto *drawerLayout = new QVBoxLayout(drawer_);
    drawerLayout->setContentsMargins(0, 0, 0, 0);
    drawerAnim_->setDuration(kDrawerSlideMs);
    drawerAnim_->setEasingCurve(QEasingCurve::OutCubic);
    connect(drawerAnim_, &QVariantAnimation::valueChanged, this,
        [this](const QVariant &) { placeOverlays(); });
    // One animation serves both directions, and its end value tells them apart. After a closing
    // slide the widgets are hidden here, at the end, since hiding them earlier would cut the slide
    // short; after an opening one they stay.
    connect(drawerAnim_, &QVariantAnimation::finished, this, [this] {
        if (drawerAnim_->endValue().toDouble() <= 0) {
            drawer_->hide();
            scrim_->hide();
        }
    });

    // These come last because they lead to `updateFab` and `placeOverlays`, which use the tab bar,
    // the shade, the drawer and the animation made above.
    followList();
    applyAssetSwitch();
    buildBar();
}

HomePageForMobile::~HomePageForMobile() = default;

void HomePageForMobile::setDrawerContent(DrawerFactory factory)
{
    drawerFactory_ = std::move(factory);
    // Content already made came from the former factory; clearing it makes the next `openDrawer`
    // call the new one.
    if (drawerContent_) {
        delete drawerContent_;
        drawerContent_ = nullptr;
    }
}

BaseState::EventMap HomePageForMobile::initEventBus()
{
    return { AccountEvents::onChanged([this] {
        // Another announcement of the same user (signed in again, his data reloaded) keeps the
        // tab and what it has under way; it refreshes itself.
        if (!seenUser_.changed() || !assets_)
            return;
        // Clearing `assets_` is what makes `onTabTapped` build a new page. If the bills are shown,
        // that waits until the accounts tab is next opened.
        pages_->removeWidget(assets_);
        assets_->dispose();
        assets_->hide();
        assets_->deleteLater();
        assets_ = nullptr;
        // `onTabTapped` takes the current index as a wish to scroll to the top, so the index is
        // first set to a value no tab has, which turns the call into a real switch.
        if (tabIndex_ == 2) {
            tabIndex_ = -1; // shown again, made for the new user
            onTabTapped(2);
        }
    }) };
}

void HomePageForMobile::onDispose()
{
    HomeListPage::onDispose();
    if (assets_)
        assets_->dispose();
    // A drawer never opened has null content, which the cast lets through as null.
    if (auto *content = qobject_cast<BasePage *>(drawerContent_))
        content->dispose();
}

void HomePageForMobile::buildBar()
{
    const S &s = S::current();
    auto *leading = new IconButton(QStringLiteral("menu"));
    leading->setObjectName(QStringLiteral("drawerButton"));
    leading->setToolTip(tr("Open navigation menu"));
    connect(leading, &QAbstractButton::clicked, this, [this] { openDrawer(); });

    QPointer<HomePageForMobile> self(this);
    refresh_ = new NXRefreshAppBarButton([self] {
        if (self)
            self->refresh();
    });
    refresh_->setObjectName(QStringLiteral("homeRefresh"));
    actions_.clear();
    if (tabIndex_ == 2) {
        if (session_.signedIn())
            actions_ << NXAppBar::buildSimpleBarAction([] { openPage(HideAssetListPageArgs {}); },
                { .icon = Icons::kVisibilityOff, .tooltips = s.asset_title_hide() });
        actions_ << NXAppBar::buildSimpleBarAction(
            [self] {
                if (self)
                    self->chooseAssetAddType();
            },
            { .icon = Icons::kAdd, .tooltips = s.asset_add() });
    } else {
        actions_ << homePeriodBarActions(list_);
    }
    // The former chooser goes with the former bar. On the accounts tab no new one takes its place,
    // and a pointer left here would lead the period watch of `HomeListPage` to a deleted widget.
    chooser_ = nullptr;
    if (tabIndex_ != 2) {
        chooser_ = buildHomePeriodChooser(list_);
    }
    QList<QWidget *> all { refresh_ };
    all << actions_;
    showBar(QStringLiteral("homeMobileBar"), tabIndex_ == 2 ? s.asset_title() : QString(), all,
        leading);
}

void HomePageForMobile::applyAssetSwitch()
{
    assetOn_ = UserApiConfigs::isAssetOpen();
    tabBar_->setVisible(assetOn_);
    // Without the feature the tab bar is hidden, and a user on the accounts would have no tab to
    // go back with, so the page moves to the bills and builds their bar. The accounts page itself
    // is kept.
    if (!assetOn_ && tabIndex_ == 2) {
        tabIndex_ = 0;
        pages_->setCurrentWidget(list_);
        buildBar();
    }
    updateFab();
}

void HomePageForMobile::updateFab()
{
    // The tab bar's add button stands in for it while the asset feature is on.
    fab_->setVisible(!assetOn_ && homeAddBillShown(session_, list_));
    // Needed also when the button's own visibility stays the same: the tab bar, which
    // `applyAssetSwitch` may just have shown or hidden, counts in the button's height on the page.
    placeOverlays();
}

void HomePageForMobile::onTabTapped(int index)
{
    if (index == tabIndex_) {
        scrollToTop();
        return;
    }
    tabIndex_ = index;
    tabBar_->setSelected(index);
    if (index == 2) {
        if (!assets_) {
            assets_ = new AssetListPage(session_);
            if (NXAppBar *own = assets_->appBar())
                own->hide(); // the home's bar stands for it
            pages_->addWidget(assets_);
            // The home's own start reaches the list only, so an accounts page made while the home
            // runs is started here.
            if (isStarted())
                assets_->start();
        }
        pages_->setCurrentWidget(assets_);
    } else {
        pages_->setCurrentWidget(list_);
    }
    buildBar();
}

void HomePageForMobile::scrollToTop()
{
    if (tabIndex_ == 2 && assets_) {
        // Takes the first scroll area found inside the accounts page; if there is none, the tap
        // does nothing.
        if (auto *area = assets_->findChild<QAbstractScrollArea *>())
            commonScrollToTop(area);
        return;
    }
    list_->scrollToTop();
}

void HomePageForMobile::refresh()
{
    // A guarded copy of the button that was started. If the bar is rebuilt while the bills reload,
    // `refresh_` names a new button that was not started, and this copy turns null once the old
    // one is deleted.
    QPointer<NXRefreshAppBarButton> button = refresh_;
    if (button)
        button->startRefresh();
    // The accounts refresh is not waited for: the button stops as soon as `doRefresh` returns. For
    // the bills it runs until the task ends, and both outcomes stop it, or a failure would leave
    // it turning.
    if (tabIndex_ == 2 && assets_) {
        assets_->presenter()->doRefresh(true, true);
        if (button)
            button->stopRefresh();
        return;
    }
    whenDone(
        list_->refreshDataAndStartSync(true), this,
        [button](bool) {
            if (button)
                button->stopRefresh();
        },
        [button](const TaskFailure &) {
            if (button)
                button->stopRefresh();
        });
}

void HomePageForMobile::chooseAssetAddType()
{
    if (!session_.checkLogin())
        return;
    ChooseAssetTypeSheetWidget::startAddAccount(this, session_, true);
}

void HomePageForMobile::openDrawer()
{
    // Made once and kept when the drawer closes. If there is no factory, or it returns null, the
    // panel opens empty and the next opening tries again.
    if (!drawerContent_) {
        drawerContent_ = drawerFactory_ ? drawerFactory_(drawer_) : nullptr;
        if (drawerContent_) {
            drawer_->layout()->addWidget(drawerContent_);
            if (auto *content = qobject_cast<BasePage *>(drawerContent_); content && isStarted())
                content->start();
        }
    }
    scrim_->show();
    drawer_->show();
    // Raised in this order the drawer ends above the shade; the other way round the shade would
    // cover it and take its taps.
    scrim_->raise();
    drawer_->raise();
    // The keys come to the page while the drawer is open (Escape closes it), also when the
    // button that opened it took no focus.
    if (!isAncestorOf(QApplication::focusWidget()))
        setFocus(Qt::OtherFocusReason);
    drawerAnim_->stop();
    // Starts from where the drawer stands: opened again while a closing slide is at 0.4, it turns
    // back from 0.4 instead of jumping to the edge. Before the first slide there is no current
    // value, and 0 stands for a drawer fully out of sight.
    drawerAnim_->setStartValue(
        drawerAnim_->currentValue().isValid() ? drawerAnim_->currentValue().toDouble() : 0.0);
    drawerAnim_->setEndValue(1.0);
    drawerAnim_->start();
}

void HomePageForMobile::closeDrawer()
{
    if (!drawer_->isVisible())
        return;
    // The keys leave the drawer with it: back to the button that opens it.
    if (drawer_->isAncestorOf(QApplication::focusWidget())) {
        if (QWidget *button
            = bar_ ? bar_->findChild<QWidget *>(QStringLiteral("drawerButton")) : nullptr)
            button->setFocus(Qt::OtherFocusReason);
        else
            setFocus(Qt::OtherFocusReason);
    }
    drawerAnim_->stop();
    // As in `openDrawer`, an opening slide cut short goes back from the place it had reached.
    drawerAnim_->setStartValue(
        drawerAnim_->currentValue().isValid() ? drawerAnim_->currentValue().toDouble() : 1.0);
    drawerAnim_->setEndValue(0.0);
    drawerAnim_->start();
}

// Visibility alone does not answer this, as the panel stays visible while it slides out. The end
// value is 0 from the moment `closeDrawer` starts the slide, so keys and Tab belong to the page
// again at once.
bool HomePageForMobile::isDrawerOpen() const
{
    return drawer_->isVisible() && drawerAnim_->endValue().toDouble() > 0;
}

void HomePageForMobile::placeOverlays()
{
    const QSize hint = fab_->sizeHint();
    // The y of the button's top edge, leaving 24 pixels under it: on a page 700 high with no tab
    // bar, a button 56 high is placed at 700 - 0 - 56 - 24 = 620.
    const int bottom
        = height() - (tabBar_->isVisible() ? tabBar_->height() : 0) - hint.height() - 24;
    fab_->setGeometry((width() - hint.width()) / 2, bottom, hint.width(), hint.height());
    if (fab_->isVisible())
        fab_->raise();
    // Four fifths of the page's width, up to the maximum: a page 360 wide gives 288, while one 400
    // wide would give 320 and is held to 304.
    const int drawerWidth = std::min(kDrawerMaxWidth, int(width() * 0.8));
    const double shown
        = drawerAnim_->currentValue().isValid() ? drawerAnim_->currentValue().toDouble() : 0;
    // The drawer slides by its x alone. With `shown` at 0 it lies just beyond the left edge, at
    // 0.5 a drawer 304 wide stands at -152, and at 1 it reaches 0.
    drawer_->setGeometry(int(-drawerWidth * (1 - shown)), 0, drawerWidth, height());
    scrim_->setGeometry(rect());
    static_cast<MobileDrawerScrim *>(scrim_)->opacity = shown;
    scrim_->update();
}

void HomePageForMobile::resizeEvent(QResizeEvent *event)
{
    HomeListPage::resizeEvent(event);
    placeOverlays();
}

void HomePageForMobile::showEvent(QShowEvent *event)
{
    HomeListPage::showEvent(event);
    // The asset switch is not watched here, so it is read again at each show; a change made while
    // the page was hidden takes effect on the way back.
    applyAssetSwitch();
    // In a window where nothing holds the keys yet (the home at start) the page takes them, so
    // that the first Tab starts at its top.
    takeKeysIfNobodyHas(this);
}

bool HomePageForMobile::focusNextPrevChild(bool next)
{
    if (isDrawerOpen()) {
        // The open drawer keeps Tab among its own entries: the page behind lies under the shade.
        QList<QWidget *> stops;
        for (QWidget *w : tabStopsAsShown(drawer_)) {
            if (w->isVisibleTo(drawer_) && w->isEnabled())
                stops << w;
        }
        // With nothing to stop at, Tab still counts as handled, or the focus would move on to the
        // page behind.
        if (stops.isEmpty())
            return true;
        // Steps round in a ring. Going back adds the size less one, which keeps the sum from
        // falling below zero: with four stops, 0 goes to (0 + 3) % 4 = 3 and 2 goes to 1, while
        // Tab from 3 comes to 0. Focus outside the drawer's stops gives -1 and enters at the first
        // or the last by direction.
        const qsizetype at = stops.indexOf(QApplication::focusWidget());
        const qsizetype to = at < 0 ? (next ? 0 : stops.size() - 1)
                                    : (at + (next ? 1 : stops.size() - 1)) % stops.size();
        stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // Put in order just before the move, since a rebuilt bar or an accounts page made later brings
    // new widgets into the focus chain.
    orderTabStopsAsShown({ barHolder_, pages_, tabBar_, fab_ });
    return HomeListPage::focusNextPrevChild(next);
}

void HomePageForMobile::keyPressEvent(QKeyEvent *event)
{
    // Tested before the drawer's keys, so F5 refreshes the shown tab with the drawer open too.
    if (event->key() == Qt::Key_F5) {
        refresh();
        event->accept();
        return;
    }
    // Escape closes the open drawer, as a tap beside it does.
    if (event->key() == Qt::Key_Escape && isDrawerOpen()) {
        closeDrawer();
        event->accept();
        return;
    }
    // Over the open drawer the scrolling keys would move the list dimmed behind it, out of sight.
    if (isDrawerOpen()) {
        // Calling QWidget directly passes over the key handling of the base page; a key left
        // unaccepted goes on to the parent widget.
        QWidget::keyPressEvent(event);
        return;
    }
    HomeListPage::keyPressEvent(event);
}
