#pragma once

#include "base/database/order_by_col.h"
#include "base/presenter/page_loader.h"
#include "base/records/filter/sort_filter.h"
#include "base/records/repeat_task.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QObject>
#include <QString>

class Database;

// The repeat task list: the signed-in user's tasks from the database at once, from the server
// ("repeat_task"/"list") only when needed, in one of four sort orders.
//
// The first `startRefresh` shows the stored tasks and asks the server only when there are none
// or the last list from the server is more than two hours old ("repeat_ref_time_"); every later
// `startRefresh` (pull-to-refresh, the refresh button) asks the server. A successful list
// replaces the whole table and is shown read back from it, in the local order. A refused list
// leaves the table and the shown tasks as they were. `refreshLocal` (after a task changed) makes
// the next `startRefresh` read the database first again.
class RepeatTaskListPresenter : public QObject
{
public:
    static constexpr qint64 kRefreshSpanMs = 7200000;
    // More tasks than this show the sort button.
    static constexpr int kSortButtonFrom = 4;

    // `db` null: the application's database; `userId` "" when nobody is signed in. Reads the
    // stored sort ("repeattask_sort"; none or damaged: creation time, newest first).
    RepeatTaskListPresenter(Database *db, QString userId, QObject *parent = nullptr);

    StateHolder<QList<RepeatTask>> tasks;
    // Loading while a refresh runs; every refresh ends (Loaded or Failed), so a refresh button
    // always stops.
    StateHolder<LoadState> &loadState() { return loader_.state; }

    void startRefresh();
    void refreshLocal() { localLoaded_ = false; }

    const SortFilter &currentSort() const { return sort_; }
    // Applies and stores a sort; the stored tasks are shown in it, the server is not asked.
    void sort(int key, bool ascending);
    // A tap on the sort menu's entry `key`: the current key reverses its direction, another key
    // keeps the direction in force.
    void tapSort(int key);
    bool showsSortButton() const { return tasks.get().size() >= kSortButtonFrom; }

    // The order of a sort: its key's column (0 createtime, 1 status, 2 count, 3 type; any other
    // key createtime) and direction.
    static OrderByCol orderOf(const SortFilter &sort);

private:
    QList<RepeatTask> readLocal() const;

    Database *db_;
    QString userId_;
    SortFilter sort_;
    bool localLoaded_ = false;
    PageLoader loader_ { QStringLiteral("RepeatTaskListPresenter") };
};
