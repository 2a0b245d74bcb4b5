#pragma once

#include "base/cycle/installment_service.h"
#include "base/database/order_by_col.h"
#include "base/presenter/page_loader.h"
#include "base/records/filter/sort_filter.h"
#include "base/records/installment.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>

#include <array>

class Database;

// The installment list: the signed-in user's plans from the database at once, from the server
// ("installment"/"list") only when needed, in one of six sort orders.
//
// The first `loadList` shows the stored plans and asks the server only when there are none or
// the last list from the server is more than two hours old; every later `loadList` (the refresh
// button) asks the server. A successful list replaces the whole table and is shown read back from
// it, in the local order, with each plan's category and tags looked up. A refused list leaves the
// table, the stamp and the shown plans as they were. `refreshLocal` (after a plan changed) shows
// the stored plans at once and makes the next `loadList` read the database first again.
class InstallmentListPresenter : public QObject
{
public:
    static constexpr qint64 kRefreshSpanMs = 7200000;
    // More plans than this show the sort button.
    static constexpr int kSortButtonAbove = 3;
    // The sort menu's entries, top to bottom: creation date, start date, status, principal,
    // remaining principal, remaining periods.
    static constexpr std::array<int, 6> kMenuColumns { 0, 4, 1, 2, 3, 5 };

    // `db` null: the application's database; `userId` "" when nobody is signed in. Reads the
    // stored sort (none or damaged: creation time, newest first).
    InstallmentListPresenter(Database *db, QString userId, QObject *parent = nullptr);

    StateHolder<QList<Installment>> plans;
    // Loading while a load runs; every load ends (Loaded or Failed), so a refresh button always
    // stops.
    StateHolder<LoadState> &loadState() { return loader_.state; }

    void loadList();
    void refreshLocal();

    const SortFilter &currentSort() const { return sort_; }
    // Applies and stores a sort; the stored plans are shown in it, the server is not asked.
    void sort(int column, bool ascending);
    // A tap on the sort menu's entry `column`: the current column reverses its direction,
    // another keeps the direction in force.
    void tapSort(int column);
    bool showsSortButton() const { return plans.get().size() > kSortButtonAbove; }

    // The stored plans of the user in the current order, categories and tags looked up (a
    // category id without a stored category leaves the plan without one).
    QList<Installment> loadFromDB() const;

    // The order of a sort: its column's expression from the fixed table (0 "createtime",
    // 1 "status", 2 "totalmoney", 3 "money", 4 "starttime", 5 the remaining periods; any other
    // column "createtime") and direction.
    static OrderByCol orderOf(const SortFilter &sort);

private:
    Database *db_;
    QString userId_;
    SortFilter sort_;
    bool localLoaded_ = false;
    PageLoader loader_ { QStringLiteral("InstallmentListPresenter") };
};
