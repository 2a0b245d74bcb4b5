#pragma once

#include "base/records/installment.h"
#include "gui/navigation/base_page.h"

#include <functional>

class Database;
class FloatingBottomBar;
class InstallmentListPresenter;
class QAbstractButton;
class QMenu;
class QScrollArea;
class QVBoxLayout;
class UserSession;

// The installment tab of the installment and repeat task tab page: the user's plans as cards,
// the stored ones and the server's when needed or asked (the tab page's refresh button), with
// the four tips under them. It shows nothing for its first 250 ms (the page slides in first);
// until then a refresh does nothing. The bottom bar floats over the list's lower edge with the
// sort button (from four plans on) and "+ Add" (the installment wizard); it slides away while
// the list scrolls down and back when it scrolls up. A card opens the plan's detail page.
// "install_refresh_loc" shows the stored plans again.
class InstallmentListPage : public BasePage
{
    Q_OBJECT
public:
    // `session` outlives the page; `db` null: the application's database. `onLoadEnd` runs
    // whenever a load ends, whatever its outcome.
    InstallmentListPage(UserSession &session, Database *db = nullptr,
        std::function<void()> onLoadEnd = {}, QWidget *parent = nullptr);

    InstallmentListPresenter *presenter() const { return presenter_; }
    QAbstractButton *sortButton() const { return sort_; }
    QAbstractButton *addButton() const { return add_; }
    const QList<QWidget *> &cards() const { return cards_; }
    QScrollArea *scrollArea() const { return scroll_; }
    QWidget *bottomBar() const;
    bool bottomBarShown() const;

    // The refresh button's action: the stored plans first on the first call, then the server.
    void startRefresh();
    // The sort menu over the sort button: a header, then the six orders, the current one in the
    // accent colour with its direction.
    QMenu *showSortMenu();

protected:
    EventMap initEventBus() override;
    void onStart() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showPlans(const QList<Installment> &plans);
    void openDetail(const Installment &plan);
    void explainNote();

    UserSession &session_;
    Database *db_;
    std::function<void()> onLoadEnd_;
    InstallmentListPresenter *presenter_;
    QScrollArea *scroll_;
    QWidget *content_;
    QVBoxLayout *cardsLayout_;
    QList<QWidget *> cards_;
    QAbstractButton *sort_;
    QAbstractButton *add_;
    FloatingBottomBar *bottom_;
    bool started_ = false;
};
