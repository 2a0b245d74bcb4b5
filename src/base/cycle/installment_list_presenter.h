#pragma once

#include "base/cycle/cycle_list_presenter.h"
#include "base/cycle/installment_service.h"
#include "base/records/installment.h"

#include <array>

class InstallmentAPI;
class InstallmentDao;

// The installment list: the signed-in user's plans ("installment"/"list"), in one of six sort
// orders, each plan with its category and tags looked up. `refreshLocal` (after a plan changed)
// shows the stored plans at once and makes the next `loadList` read the database first again.
class InstallmentListPresenter
    : public CycleListPresenter<Installment, InstallmentDao, InstallmentAPI>
{
public:
    // More plans than this show the sort button.
    static constexpr int kSortButtonAbove = 3;
    // The sort menu's entries, top to bottom: creation date, start date, status, principal,
    // remaining principal, remaining periods.
    static constexpr std::array<int, 6> kMenuColumns { 0, 4, 1, 2, 3, 5 };

    // `db` null: the application's database; `userId` "" when nobody is signed in; `session`
    // asks whether he still is when the server's list comes.
    InstallmentListPresenter(
        Database *db, QString userId, UserSession &session, QObject *parent = nullptr);

    void loadList();
    void refreshLocal();

    // The order of a sort: its column's expression from the fixed table (0 "createtime",
    // 1 "status", 2 "totalmoney", 3 "money", 4 "starttime", 5 the remaining periods; any other
    // column "createtime") and direction.
    static OrderByCol orderOf(const SortFilter &sort);
};
