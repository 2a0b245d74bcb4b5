#include "gui/home/main_layouts.h"

#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"
#include "base/eventbus/typed_events.h"
#include "base/home/check_month.h"
#include "base/home/side_menu_rules.h"
#include "gui/home/home_page_for_mobile.h"
#include "gui/home/home_page_tab_bar.h"
#include "gui/home/home_slots.h"
#include "gui/home/side_menus.h"
#include "gui/kit/responsive_view.h"
#include "gui/navigation/leave_guard.h"
#include "gui/navigation/navigator.h"
#include "gui/settings/settings_page.h"
#include "gui/theme/app_theme.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kSideMenuWidth = 160;

// Starts an embedded page once it is placed.
void startEmbedded(QWidget *widget)
{
    if (auto *page = qobject_cast<BasePage *>(widget))
        page->start();
}

// Disposes an embedded page and deletes it once the current event is handled.
void releaseEmbedded(QWidget *widget)
{
    if (!widget)
        return;
    if (auto *page = qobject_cast<BasePage *>(widget))
        page->dispose();
    widget->hide();
    widget->deleteLater();
}

// A layout of one widget, edge to edge.
QVBoxLayout *fillLayout(QWidget *owner)
{
    auto *layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    return layout;
}

// Where `page` holds the keys: the control that has them now, else the one it last had focused
// (where the navigator gives the keys to a page that comes on top); null when none.
QWidget *keysOf(const QWidget *page)
{
    if (!page)
        return nullptr;
    QWidget *focus = QApplication::focusWidget();
    if (focus && page->isAncestorOf(focus))
        return focus;
    QWidget *last = page->focusWidget();
    return last && page->isAncestorOf(last) ? last : nullptr;
}

// What a section's page shows among several lists or periods (its "shownPlace"); invalid when
// it has no such property.
QVariant shownPlaceOf(const QObject *page)
{
    return page ? page->property(kShownPlaceProperty) : QVariant();
}

} // namespace

MainRightSide::MainRightSide(
    std::function<QWidget *(QWidget *parent)> desktopHome, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , session_(session)
    , desktopHome_(std::move(desktopHome))
{
    fillLayout(this);
}

MainRightSide::~MainRightSide()
{
    release();
}

void MainRightSide::choose()
{
    if (!isStarted())
        return;
    const bool desktop = side_menu::billsShowsDesktopHome(windowSizeOf(this));
    if (current_ && desktop == desktop_)
        return;
    release();
    desktop_ = desktop;
    current_ = desktop ? desktopHome_(this) : makeTabletHome(this, session_);
    layout()->addWidget(current_);
    startEmbedded(current_);
}

void MainRightSide::onDispose()
{
    release();
}

void MainRightSide::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    choose();
}

void MainRightSide::release()
{
    if (current_) {
        layout()->removeWidget(current_);
        releaseEmbedded(current_);
        current_ = nullptr;
    }
}

MainRightContentDelegate::MainRightContentDelegate(HomePageFactory pages,
    std::function<QWidget *(QWidget *parent)> bills, UserSession &session, QWidget *parent)
    : QWidget(parent)
    , session_(session)
    , seenUser_(session)
    , pages_(std::move(pages))
    , bills_(std::move(bills))
{
    fillLayout(this);
    connect(&leftSideIndexProvider(), &StateHolderBase::changed, this, [this] {
        if (active_)
            showKey(leftSideIndexProvider().get());
    });
    auto [name, callback] = AccountEvents::onChanged([this] { accountChanged(); });
    EventBus::eventBus().addListener(name, EventBus::makeListener(std::move(callback)), this);
}

void MainRightContentDelegate::accountChanged()
{
    if (!seenUser_.changed())
        return;
    if (!active_ || !page_ || key_ == side_menu::kBills || key_ == side_menu::kSettings
        || key_ == side_menu::kCards)
        return;
    showKey(QString(key_));
}

MainRightContentDelegate::~MainRightContentDelegate()
{
    release();
}

void MainRightContentDelegate::setActive(bool active, QWidget *page)
{
    if (active && !active_) {
        active_ = true;
        showKey(leftSideIndexProvider().get(), page);
        return;
    }
    releaseEmbedded(page); // nowhere to show it
    if (!active && active_) {
        active_ = false;
        release();
    }
}

void MainRightContentDelegate::showKey(const QString &key, QWidget *given)
{
    release();
    key_ = key;
    QWidget *page = given;
    if (!page && key == side_menu::kBills) {
        page = new MainRightSide(bills_, session_, this);
    } else if (!page) {
        const side_menu::MenuPage menuPage
            = side_menu::menuPage(key, side_menu::MenuStyle::Desktop);
        if (!menuPage.name.isEmpty() && pages_)
            page = pages_(menuPage.name, menuPage.args);
        if (!page)
            page = new QWidget; // nothing to show for an unknown key
    }
    page->setParent(this);
    layout()->addWidget(page);
    page_ = page;
    page->show();
    startEmbedded(page);
}

QWidget *MainRightContentDelegate::takePage()
{
    QWidget *page = page_;
    if (!page)
        return nullptr;
    layout()->removeWidget(page);
    page_ = nullptr;
    key_.clear();
    return page;
}

void MainRightContentDelegate::release()
{
    if (page_) {
        // The keys held inside the page that goes go nowhere: hidden with them, the page would
        // pass them on to the window's next control as Tab does, which then shows the keyboard's
        // outline although the section was chosen with the mouse.
        if (QWidget *focus = QApplication::focusWidget(); focus && page_->isAncestorOf(focus))
            focus->clearFocus();
        layout()->removeWidget(page_);
        releaseEmbedded(page_);
        page_ = nullptr;
    }
    key_.clear();
}

MainLayoutSwitch::MainLayoutSwitch(HomeTimeProvider &homeTime, HomePageFactory pages,
    std::function<QWidget *(QWidget *parent)> desktopHome, UserSession &session, QWidget *parent)
    : BasePage(parent)
    , homeTime_(homeTime)
    , session_(session)
    , stack_(new QStackedWidget(this))
    , wide_(new QWidget)
    , sideMenu_(new PcLeftSide(false, session, wide_))
    , gap_(new QWidget(wide_))
    , right_(new MainRightContentDelegate(pages, std::move(desktopHome), session, wide_))
    , pages_(std::move(pages))
    , seenUser_(session)
{
    fillLayout(this)->addWidget(stack_);
    auto *row = new QHBoxLayout(wide_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    sideMenu_->setFixedWidth(kSideMenuWidth);
    gap_->setFixedWidth(1);
    gap_->setAutoFillBackground(true);
    row->addWidget(sideMenu_);
    row->addWidget(gap_);
    row->addWidget(right_, 1);
    stack_->addWidget(wide_);
}

void MainLayoutSwitch::applyWindowSize(QSizeF window)
{
    if (!isStarted())
        return;
    const side_menu::HomeLayout layout = side_menu::homeLayoutFor(window);
    if (applied_ && layout == layout_)
        return;
    const bool fromPhone = applied_ && layout_ == side_menu::HomeLayout::Phone;
    const bool fromWide = applied_ && !fromPhone;
    applied_ = true;
    layout_ = layout;
    auto *phoneHome = qobject_cast<HomePageForMobile *>(phone_.data());
    if (layout == side_menu::HomeLayout::Phone) {
        // What the wide layout showed, read before its page ends.
        const QString section = leftSideIndexProvider().get();
        std::optional<QString> pane;
        auto *settings = qobject_cast<SettingsPage *>(right_->page());
        if (settings)
            pane = settings->settingPageIndexProvider().get();
        const QVariant place = shownPlaceOf(right_->page());
        // Pages that a new one could not stand for go themselves: the search with what the user
        // typed, chose and found, work not saved yet, the settings' pane with its form.
        QWidget *live = nullptr;
        QWidget *livePane = nullptr;
        // The control the user types in keeps the keys where his page goes (read before it
        // leaves its place, which forgets it).
        QPointer<QWidget> typing;
        if (fromWide && carriesToPhone(section) && right_->page()) {
            if (settings) {
                if (pane && movesPane(*pane)) {
                    typing = keysOf(settings->desktop()->rightPane());
                    livePane = settings->desktop()->takePane();
                }
            } else if (section == side_menu::kSearch || hasUnsavedWork(right_->page())) {
                typing = keysOf(right_->page());
                live = right_->takePage();
            }
        }
        right_->setActive(false);
        if (!phone_) {
            phone_ = makePhoneHome(
                [this](QWidget *parent) -> QWidget * {
                    return new MobileLeftSide(&homeTime_, session_, parent);
                },
                nullptr, session_);
            stack_->addWidget(phone_);
            startEmbedded(phone_);
        }
        // The user's place carries over: the accounts section is the accounts tab, every other
        // section shows the bills tab.
        if (auto *home = qobject_cast<HomePageForMobile *>(phone_.data())) {
            const int tab = leftSideIndexProvider().get() == side_menu::kAssets ? 2 : 0;
            if (home->tabIndex() != tab && (tab == 0 || home->tabBar()->isVisibleTo(home)))
                home->onTabTapped(tab);
        }
        keepKeys();
        stack_->setCurrentWidget(phone_);
        if (fromWide)
            carryToPhone(section, pane, place, live, livePane);
        else
            releaseEmbedded(livePane);
        if (typing && typing->isVisible())
            typing->setFocus(Qt::OtherFocusReason);
        return;
    }
    const QPointer<QWidget> typing
        = fromPhone ? (carriedPane_ ? keysOf(carriedPane_) : keysOf(carriedSection_)) : nullptr;
    if (fromPhone)
        carryFromPhone();
    // Back from the phone layout the section follows its tab: the accounts tab shows the
    // accounts, the bills tab the home unless another section than the accounts was shown.
    if (fromPhone && phoneHome) {
        const QString key = leftSideIndexProvider().get();
        if (phoneHome->tabIndex() == 2)
            leftSideIndexProvider().set(QString(side_menu::kAssets));
        else if (key == side_menu::kAssets)
            leftSideIndexProvider().set(QString(side_menu::kBills));
    }
    const bool tablet = layout == side_menu::HomeLayout::Tablet;
    sideMenu_->setWithSearch(tablet);
    gap_->setVisible(tablet);
    keepKeys();
    stack_->setCurrentWidget(wide_);
    // A page the phone gave back shows its section again (the section may have changed with
    // the phone's tab, then it ends).
    QWidget *back = movedBack_;
    movedBack_ = nullptr;
    right_->setActive(true, leftSideIndexProvider().get() == movedBackKey_ ? back : nullptr);
    if (back && right_->page() != back)
        releaseEmbedded(back);
    QWidget *backPane = movedBackPane_;
    movedBackPane_ = nullptr;
    auto *settings = qobject_cast<SettingsPage *>(right_->page());
    if (carriedPaneKey_ && settings && leftSideIndexProvider().get() == side_menu::kSettings) {
        if (backPane)
            settings->desktop()->showPane(*carriedPaneKey_, backPane);
        else
            settings->settingPageIndexProvider().set(*carriedPaneKey_);
    } else {
        releaseEmbedded(backPane);
    }
    if (carriedPlace_.isValid() && right_->page())
        right_->page()->setProperty(kShownPlaceProperty, carriedPlace_);
    carriedPaneKey_.reset();
    carriedPlace_.clear();
    movedBackKey_.clear();
    if (typing && typing->isVisible() && isAncestorOf(typing))
        typing->setFocus(Qt::OtherFocusReason);
}

void MainLayoutSwitch::keepKeys()
{
    if (QWidget *focus = QApplication::focusWidget(); focus && isAncestorOf(focus))
        setFocus(Qt::OtherFocusReason);
}

bool MainLayoutSwitch::carriesToPhone(const QString &section)
{
    // The home is the phone's bills tab and the accounts its accounts tab; every other section
    // is the page its drawer entry opens.
    if (section == side_menu::kBills || section == side_menu::kAssets)
        return false;
    return !side_menu::menuPage(section, side_menu::MenuStyle::Drawer).name.isEmpty();
}

bool MainLayoutSwitch::movesPane(const QString &pane)
{
    // The tags' pane has a frame of its own beside the list (its tabs under the bar); pushed,
    // the page takes another, so the phone gets a new one. Every other pane is the page the
    // phone pushes.
    return pane != QLatin1String("tag");
}

void MainLayoutSwitch::carryToPhone(const QString &section, const std::optional<QString> &pane,
    const QVariant &place, QWidget *live, QWidget *livePane)
{
    carriedSection_ = nullptr;
    carriedPane_ = nullptr;
    carriedKey_.clear();
    Navigator *nav = Navigator::of(this);
    if (live) {
        releaseEmbedded(livePane);
        if (!nav)
            releaseEmbedded(live);
        else if (nav->insertPage(this, live)) {
            carriedSection_ = live;
            carriedKey_ = section;
        }
        return;
    }
    QWidget *page = nullptr;
    if (carriesToPhone(section) && nav && pages_) {
        const side_menu::MenuPage menuPage
            = side_menu::menuPage(section, side_menu::MenuStyle::Drawer, homeTime_.get());
        page = pages_(menuPage.name, menuPage.args);
    }
    if (!page || !nav->insertPage(this, page)) {
        releaseEmbedded(livePane);
        return;
    }
    carriedSection_ = page;
    carriedKey_ = section;
    // Started, it shows the list or period the wide layout showed.
    if (place.isValid())
        page->setProperty(kShownPlaceProperty, place);
    auto *settings = qobject_cast<SettingsPage *>(page);
    if (!pane || !settings) {
        releaseEmbedded(livePane);
        return;
    }
    // The pane's own page when it came, with what the user entered there.
    if (QWidget *sub = livePane ? livePane : settings->phoneContent()->phonePage(*pane);
        sub && nav->insertPage(page, sub))
        carriedPane_ = sub;
    carriedPaneKeyOpen_ = *pane;
}

void MainLayoutSwitch::carryFromPhone()
{
    if (carriedKey_.isEmpty())
        return;
    const bool sectionOpen = !carriedSection_.isNull();
    const bool paneOpen = !carriedPane_.isNull();
    const QVariant place = shownPlaceOf(carriedSection_);
    Navigator *nav = Navigator::of(this);
    // Closing them would lose what the user has not saved yet (a budget changed on the phone):
    // they stay open over the wide layout, as pages the user opened himself.
    if ((carriedSection_ && hasUnsavedWork(carriedSection_))
        || (carriedPane_ && hasUnsavedWork(carriedPane_))) {
        carriedSection_ = nullptr;
        carriedPane_ = nullptr;
        carriedKey_.clear();
        return;
    }
    // The wide layout shows them again in its own right-hand side (and pane): the search and
    // the pane's page as they are, with what the user entered meanwhile, the others anew.
    const bool showsAgain = sectionOpen && leftSideIndexProvider().get() == carriedKey_;
    if (nav && carriedPane_) {
        if (showsAgain && movesPane(carriedPaneKeyOpen_))
            movedBackPane_ = nav->takePage(carriedPane_);
        if (!movedBackPane_)
            nav->close(carriedPane_);
    }
    if (nav && carriedSection_) {
        if (showsAgain && carriedKey_ == side_menu::kSearch) {
            movedBack_ = nav->takePage(carriedSection_);
            movedBackKey_ = carriedKey_;
        }
        if (!movedBack_)
            nav->close(carriedSection_);
    }
    if (leftSideIndexProvider().get() == carriedKey_) {
        if (!sectionOpen) // left on the phone: back to the home
            leftSideIndexProvider().set(QString(side_menu::kBills));
        else {
            carriedPlace_ = place;
            if (paneOpen)
                carriedPaneKey_ = carriedPaneKeyOpen_;
        }
    }
    carriedSection_ = nullptr;
    carriedPane_ = nullptr;
    carriedKey_.clear();
}

void MainLayoutSwitch::closeCarried()
{
    Navigator *nav = Navigator::of(this);
    if (nav && carriedPane_)
        nav->close(carriedPane_);
    if (nav && carriedSection_)
        nav->close(carriedSection_);
    carriedSection_ = nullptr;
    carriedPane_ = nullptr;
}

BaseState::EventMap MainLayoutSwitch::initEventBus()
{
    return { AccountEvents::onChanged([this] {
        // What they hold (a search, a form filled in) is the user's before: it never reaches
        // the next one. Widened again, the section left on the phone shows the home.
        if (seenUser_.changed())
            closeCarried();
    }) };
}

void MainLayoutSwitch::onStart()
{
    sideMenu_->start();
    // Covered by other pages the layouts get no resize of their own; the window's resize still
    // changes the layout under them, so that leaving them lands where the new width puts the user.
    watchedWindow_ = Navigator::of(this);
    if (watchedWindow_)
        watchedWindow_->installEventFilter(this);
    applyWindowSize(windowSizeOf(this));
}

void MainLayoutSwitch::onDispose()
{
    if (watchedWindow_)
        watchedWindow_->removeEventFilter(this);
    watchedWindow_ = nullptr;
    right_->setActive(false);
    sideMenu_->dispose();
    if (auto *phone = qobject_cast<BasePage *>(phone_.data()))
        phone->dispose();
}

void MainLayoutSwitch::resizeEvent(QResizeEvent *event)
{
    BasePage::resizeEvent(event);
    applyWindowSize(windowSizeOf(this));
}

bool MainLayoutSwitch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == watchedWindow_)
        applyWindowSize(windowSizeOf(this));
    return BasePage::eventFilter(watched, event);
}

void MainLayoutSwitch::showEvent(QShowEvent *event)
{
    BasePage::showEvent(event);
    applyWindowSize(windowSizeOf(this));
}

void MainLayoutSwitch::applyTheme()
{
    QPalette palette = gap_->palette();
    palette.setColor(QPalette::Window, AppTheme::current().dividerColor);
    gap_->setPalette(palette);
}
