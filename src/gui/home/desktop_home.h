#pragma once

#include "base/home/desktop_home_data.h"
#include "base/records/time_range_statistics.h"
#include "gui/home/dashboard_cards.h"
#include "gui/navigation/base_page.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class DataSyncerV2;
class HomeTimeProvider;
class NXAppBar;
class NXButtonCommon;
class NXRefreshAppBarButton;
class QLabel;
class QHBoxLayout;

// The book switcher of the desktop home's app bar (`BookEntryForPC`): nothing while nobody is
// signed in; else a chip with the current book's cover (28 square, a plain grey square for a
// plain cover), its name and a down arrow, opening the book list.
class BookEntryForPC : public QWidget
{
    Q_OBJECT
public:
    // `book` gives the current book, none while nobody is signed in (null: the run's).
    explicit BookEntryForPC(std::function<std::optional<Book>()> book = nullptr, QWidget *parent = nullptr);

    void refresh();
    QString bookName() const { return name_; }
    void click();
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    std::function<std::optional<Book>()> book_;
    QString name_;
};

// The desktop home (`HomePageForPC`): an app bar with the book switcher, the search box, the
// refresh button (signed in), the statistics action and the new-bill button, over the dashboard
// column (flex 5) beside the desktop bill list (flex 3); a signed-out user sees the sign-in
// card instead. Its data side is a DesktopHomeState (the event map, the reloads and the
// synchronisations); F5 and the refresh button reload and force a synchronisation.
class HomePageForPC : public BasePage
{
    Q_OBJECT
public:
    struct Options
    {
        Database *db = nullptr; // null: the application's
        std::function<HomeLoadContext()> context {}; // null: the signed-in user and current book
        std::function<bool()> signedIn {}; // null: the account manager's
        // The pie card's statistics (null: the local engine on the application's database).
        std::function<TimeRangeStatistics(const HomePageDataList &)> pieStatistics {};
    };
    HomePageForPC(HomeTimeProvider &homeTime, DataSyncerV2 &syncer, Options options, QWidget *parent = nullptr);

    DesktopHomeState &state() { return *state_; }
    NXAppBar *appBar() const { return bar_; }
    BookEntryForPC *bookEntry() const { return book_; }
    QWidget *searchBox() const { return search_; }
    NXRefreshAppBarButton *refreshButton() const { return refresh_; }
    QWidget *statisticsAction() const { return stat_; }
    NXButtonCommon *newBillButton() const { return newBill_; }
    MainDashBoardPage *dashboard() const { return dashboard_; }
    QWidget *billList() const { return billList_; }
    QWidget *loginCard() const { return login_; }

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

private:
    bool signedIn() const;
    void buildBody();
    void refreshBar();

    HomeTimeProvider &homeTime_;
    Options options_;
    DesktopHomeState *state_;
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
};
