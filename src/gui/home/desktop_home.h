#pragma once

#include "base/book/user_session.h"
#include "base/eventbus/base_state.h"
#include "base/home/desktop_home_state.h"
#include "base/records/time_range_statistics.h"
#include "gui/home/dashboard_cards.h"
#include "gui/navigation/base_page.h"

#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class DataSyncerV2;
class HomeTimeProvider;
class NXAppBar;
class NXButtonCommon;
class NXRefreshAppBarButton;
class PartQueue;
class QLabel;
class QHBoxLayout;

// The book switcher of the desktop home's app bar (`BookEntryForPC`): nothing while nobody is
// signed in; else a chip with the current book's cover, its name and a down arrow, opening the
// book list. The cover is a 28 square with corners of 6: light grey for a plain cover ("-",
// "--"), else the cover picture through the picture cache, decoded at 28 times the screen's
// pixel ratio to fill the square (the packaged default cover until it has arrived, and when it
// cannot be fetched; grey only in the first frame). The picture is asked for a part
// (`Timers::kNextPartMs`) after the chip has been drawn, so it never delays the window's first
// frame. Reached by Tab (an outline, not taken by a click); Return, Enter or Space open the book
// list as a tap does.
//
// Event map: "book.submit" with the current book and "account.change" draw it again.
class BookEntryForPC : public QWidget, public BaseState
{
    Q_OBJECT
public:
    // `book` gives the current book, none while nobody is signed in.
    explicit BookEntryForPC(std::function<std::optional<Book>()> book, QWidget *parent = nullptr);
    ~BookEntryForPC() override;

    void refresh();
    QString bookName() const { return name_; }
    // The cover picture's address; empty for a plain cover (or nobody signed in).
    QString coverAddress() const { return coverAddress_; }
    // The cover picture as drawn (device pixels); null while it is grey.
    QImage coverImage() const { return cover_; }
    // Whether the book's own picture is drawn (not the default cover in its place).
    bool showsOwnCover() const { return ownCover_; }
    void click();
    // The name as painted: whole unless the bar leaves less room than its width.
    QString shownName() const;
    QSize sizeHint() const override;

protected:
    EventMap initEventBus() override;
    const QObject *eventContext() const override { return this; }
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    static QFont nameFont(); // the bold title font of the name
    QRectF nameRect() const; // where the name goes, between the cover and the arrow
    QSize coverPixels() const;
    void loadCover();

    std::function<std::optional<Book>()> book_;
    QString name_;
    QString coverAddress_;
    QString requested_; // the address asked for (with its size), or empty
    QImage cover_;
    bool ownCover_ = false;
};

// The desktop home (`HomePageForPC`): an app bar with the book switcher, the search box, the
// refresh button (signed in), the statistics action and the new-bill button, over the dashboard
// column (flex 5) beside the desktop bill list (flex 3); a signed-out user sees the sign-in
// card in the dashboard's place beside the list of his local bills while the home period has
// none, and the dashboard of his bills under the one-line sign-in hint once it has some. Its data
// side is a DesktopHomeState (the event map, the reloads and the synchronisations); F5 and the
// refresh button reload and force a synchronisation. The new-bill button opens the editor; the
// first tap after installation also shows a tip over it.
class HomePageForPC : public BasePage
{
    Q_OBJECT
public:
    struct Options
    {
        Database *db = nullptr; // null: the application's
        std::function<HomeLoadContext()> context {}; // null: the session's user and current book
        std::function<bool()> signedIn {}; // null: the session's
        // The pie card's statistics (null: the local engine on the application's database).
        std::function<TimeRangeStatistics(const HomePageDataList &)> pieStatistics {};
    };
    HomePageForPC(HomeTimeProvider &homeTime, DataSyncerV2 &syncer, Options options,
        UserSession &session, QWidget *parent = nullptr);

    DesktopHomeState &state() { return *state_; }
    NXAppBar *appBar() const { return bar_; }
    BookEntryForPC *bookEntry() const { return book_; }
    QWidget *searchBox() const { return search_; }
    // The search box shows its icon alone where its whole width would cut the book's name.
    bool searchIsCompact() const;
    NXRefreshAppBarButton *refreshButton() const { return refresh_; }
    QWidget *statisticsAction() const { return stat_; }
    NXButtonCommon *newBillButton() const { return newBill_; }
    MainDashBoardPage *dashboard() const { return dashboard_; }
    QWidget *billList() const { return billList_; }
    QWidget *loginCard() const { return login_; }
    // The one-line sign-in hint over a signed-out user's dashboard; null otherwise.
    QWidget *loginHint() const { return loginHint_; }

    void onNewBill();
    void onRefresh();
    void openStatistics();

protected:
    EventMap initEventBus() override { return {}; }
    void onStart() override;
    void onDispose() override;
    void retranslate() override;
    void applyTheme() override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    // Tab goes through the app bar, the dashboard (or the sign-in card) and the bill list as
    // they are shown.
    bool focusNextPrevChild(bool next) override;

private:
    void orderTabStops();
    bool signedIn() const;
    void fitSearch();
    void buildBody();
    // The dashboard and the list in their loading look until the first load has arrived.
    void showLoading();
    void refreshBar();

    HomeTimeProvider &homeTime_;
    UserSession &session_;
    Options options_;
    DesktopHomeState *state_;
    // The list's rows after the first and the charts, a turn each after the data's frame.
    PartQueue *parts_;
    NXAppBar *bar_;
    BookEntryForPC *book_;
    QWidget *search_;
    QLabel *searchText_ = nullptr;
    NXRefreshAppBarButton *refresh_;
    QWidget *stat_;
    NXButtonCommon *newBill_;
    QWidget *body_;
    QHBoxLayout *bodyLayout_;
    QPointer<MainDashBoardPage> dashboard_;
    QPointer<QWidget> billList_;
    QPointer<QWidget> login_;
    QPointer<QWidget> loginHint_;
    // The column beside the bill list (the dashboard, with the sign-in hint over it, or the
    // sign-in card's scroll area) and what it shows.
    QPointer<QWidget> column_;
    DesktopHomeBody shownBody_ = DesktopHomeBody::Dashboard;
    // Whether the bill list was made for a signed-in user.
    bool listSignedIn_ = false;
    // Set once the first frame's loads have started.
    bool firstFrameShown_ = false;
};
