#pragma once

#include "base/book/user_session.h"
#include "base/home/side_menu_rules.h"
#include "gui/navigation/base_page.h"

#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <optional>

class HomeTimeProvider;
class MobileLeftSide;
class PcLeftSide;
class QStackedWidget;

// The property of a section's page that shows one of several lists or periods (the
// installments or the repeat tasks, the reimbursements by their state, the budgets' month or
// year): a value only the page reads, read and written as the window changes its layout, so
// that the page made for the new layout shows the same.
inline constexpr char kShownPlaceProperty[] = "shownPlace";

// Makes the page of a registered name for embedding (the shell's page catalogue); null when no
// page of that name can be embedded.
using HomePageFactory = std::function<QWidget *(const QString &name, const QVariantMap &args)>;

// The page of the menu key "bills" (`MainRightSide`): the desktop home from 1100 wide and on a
// tablet width in landscape, else the tablet home; chosen again as the window is resized (a
// change of choice makes the other home afresh).
class MainRightSide : public BasePage
{
    Q_OBJECT
public:
    // `desktopHome` makes the desktop home inside the given parent; the tablet home follows
    // `session`.
    MainRightSide(std::function<QWidget *(QWidget *parent)> desktopHome, UserSession &session,
        QWidget *parent = nullptr);
    ~MainRightSide() override;

    QWidget *current() const { return current_; }
    bool showsDesktopHome() const { return desktop_; }
    void choose();

protected:
    void onStart() override { choose(); }
    void onDispose() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void release();

    UserSession &session_;
    std::function<QWidget *(QWidget *)> desktopHome_;
    QPointer<QWidget> current_;
    bool desktop_ = false;
};

// The right-hand side of the desktop and tablet layouts (`MainRightContentDelegate`): the page
// of the menu key in `leftSideIndexProvider`, made afresh whenever the key changes (so a page
// starts anew each time its entry is chosen again), clipped to the area. While inactive (the
// phone layout) it holds no page. A page is built for the user signed in when it was made: a
// change of user ("account.change" naming another user than before) makes it afresh for whoever is
// signed in now, except the pages that follow the user themselves (the bills, the settings with
// their pane, the card wallet).
class MainRightContentDelegate : public QWidget
{
    Q_OBJECT
public:
    MainRightContentDelegate(HomePageFactory pages, std::function<QWidget *(QWidget *parent)> bills,
        UserSession &session, QWidget *parent = nullptr);
    ~MainRightContentDelegate() override;

    QWidget *page() const { return page_; }
    const QString &key() const { return key_; }
    // Gives up the page shown, alive and started, for its caller to place (null when none).
    QWidget *takePage();
    // `page` (when given): the page of the key shown once active, in place of a new one (the
    // layouts move a page there); it ends here when the side stays inactive.
    void setActive(bool active, QWidget *page = nullptr);
    bool isActive() const { return active_; }

private:
    void showKey(const QString &key, QWidget *given = nullptr);
    void release();
    void accountChanged();

    UserSession &session_;
    SeenUser seenUser_;
    HomePageFactory pages_;
    QPointer<QWidget> watchedWindow_; // the navigator whose resizes it follows
    std::function<QWidget *(QWidget *)> bills_;
    QPointer<QWidget> page_;
    QString key_;
    bool active_ = false;
};

// The main window's content below the token check (`HomePage`'s layouts): a stack that shows,
// by the window's width, the side menu beside the right-hand side (desktop: the menu without
// search, 160 wide; tablet: with search and a gap 1 wide) or the phone home with the side menu
// in its drawer. It follows every resize. The phone home is made once and kept, so its list
// and scroll position survive the other layouts; the section shown carries over (the "assets"
// section is its accounts tab, its bills tab widens to the home unless another section than the
// accounts was shown). Narrowed from any other section (budgets, reimbursements, search, cards,
// installments and repeat tasks, settings), the phone keeps the user's place: the section's page
// is put above the phone home as its drawer opens it, showing the same list or period
// (`shownPlace`), with the settings' pane page over the settings list, so that each Back goes one
// step up (to the settings list, then to the home); widened again, the pages still open go back
// into the right-hand side (with their list or period, the settings' pane), and a section left on
// the phone shows the home. Pages a new one could not stand for are moved, never remade: the
// search (its keyword, filters, panels, matches and scroll) and the settings' pane page (a form
// filled in; the tags' pane excepted, whose frame differs) go above the phone home and back into
// the wide layout as they are; a page holding unsaved work moves above the phone home and,
// widened, stays open over the wide layout. Another user signed in or out closes the pages
// carried above the phone home, so nothing entered for one user reaches the next. The menus
// and homes follow `session`.
class MainLayoutSwitch : public BasePage
{
    Q_OBJECT
public:
    MainLayoutSwitch(HomeTimeProvider &homeTime, HomePageFactory pages,
        std::function<QWidget *(QWidget *parent)> desktopHome, UserSession &session,
        QWidget *parent = nullptr);

    side_menu::HomeLayout layout() const { return layout_; }
    PcLeftSide *sideMenu() const { return sideMenu_; }
    MainRightContentDelegate *rightContent() const { return right_; }
    QWidget *gap() const { return gap_; }
    // The phone home, once it was needed.
    QWidget *phoneHome() const { return phone_; }
    QStackedWidget *stack() const { return stack_; }

    // Shows the layout of a window of that size.
    void applyWindowSize(QSizeF window);

protected:
    // Another user signed in or out: the pages carried for the one before close.
    EventMap initEventBus() override;
    void onStart() override;
    void onDispose() override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void applyTheme() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Before the layout shown changes: the keys held in the one that goes stay with the layouts.
    // Hidden with them, it would pass them on to the next control as Tab does (the side menu's
    // profile or the phone's menu button, drawn with the keyboard's outline).
    void keepKeys();
    // Whether narrowing from `section` puts its page above the phone home.
    static bool carriesToPhone(const QString &section);
    // Whether the settings' pane page of `pane` moves between the layouts itself.
    static bool movesPane(const QString &pane);
    // Puts the pages of `section` (and the settings' `pane`, the page's shown `place`) above the
    // phone home; `live`, `livePane`: the wide layout's own page or pane page, moved there in
    // place of a new one.
    void carryToPhone(const QString &section, const std::optional<QString> &pane,
        const QVariant &place, QWidget *live, QWidget *livePane);
    // Takes back those still open for the wide layout to show them again: the search and the
    // pane's page move back, the others close to be made anew; those holding unsaved work stay.
    void carryFromPhone();
    // Closes the pages carried above the phone home.
    void closeCarried();

    HomeTimeProvider &homeTime_;
    UserSession &session_;
    QStackedWidget *stack_;
    QWidget *wide_;
    PcLeftSide *sideMenu_;
    QWidget *gap_;
    MainRightContentDelegate *right_;
    QPointer<QWidget> phone_;
    side_menu::HomeLayout layout_ = side_menu::HomeLayout::Desktop;
    bool applied_ = false;
    HomePageFactory pages_;
    QPointer<QWidget> watchedWindow_; // the navigator whose resizes it follows
    // The pages put above the phone home on narrowing, the section and the pane key they show.
    QPointer<QWidget> carriedSection_;
    QPointer<QWidget> carriedPane_;
    QString carriedKey_;
    QString carriedPaneKeyOpen_;
    // The pane key for the wide layout's settings page while it is being built again.
    std::optional<QString> carriedPaneKey_;
    // The place for the wide layout's section page while it is being built again.
    QVariant carriedPlace_;
    // The pages taken back from the phone while the wide layout places them, and their section.
    QPointer<QWidget> movedBack_;
    QPointer<QWidget> movedBackPane_;
    QString movedBackKey_;
    SeenUser seenUser_;
};
