#pragma once

#include "base/records/installment.h"
#include "gui/cycle/cycle_list_page.h"

class InstallmentListPresenter;

// The installment tab of the installment and repeat task tab page: the user's plans as cards,
// the stored ones and the server's when needed or asked (the tab page's refresh button), with
// the four tips under them. It shows nothing for its first 250 ms (the page slides in first);
// until then a refresh does nothing. The sort button shows from four plans on; "+ Add" opens the
// installment wizard. A card opens the plan's detail page. "install_refresh_loc" shows the stored
// plans again.
class InstallmentListPage : public CycleListPage
{
    Q_OBJECT
public:
    // `session` outlives the page; `db` null: the application's database. `onLoadEnd` runs
    // whenever a load ends, whatever its outcome.
    InstallmentListPage(UserSession &session, Database *db = nullptr,
        std::function<void()> onLoadEnd = {}, QWidget *parent = nullptr);

    InstallmentListPresenter *presenter() const { return presenter_; }

    // The refresh button's action: the stored plans first on the first call, then the server.
    void startRefresh();
    // Six orders.
    QMenu *showSortMenu() override;

protected:
    EventMap initEventBus() override;
    void onStart() override;

private:
    void showPlans(const QList<Installment> &plans);
    void openDetail(const Installment &plan);
    void explainNote();

    InstallmentListPresenter *presenter_;
};
