#pragma once

#include "base/cycle/cycle_list_presenter.h"
#include "base/records/repeat_task.h"

class RepeatTaskAPI;
class RepeatTaskDao;

// The repeat task list: the signed-in user's tasks ("repeat_task"/"list"), in one of four sort
// orders. `refreshLocal` (after a task changed) makes the next `startRefresh` read the database
// first again.
class RepeatTaskListPresenter : public CycleListPresenter<RepeatTask, RepeatTaskDao, RepeatTaskAPI>
{
public:
    // From this many tasks on the sort button shows.
    static constexpr int kSortButtonFrom = 4;

    // `db` null: the application's database; `userId` "" when nobody is signed in; `session`
    // asks whether he still is when the server's list comes.
    RepeatTaskListPresenter(
        Database *db, QString userId, UserSession &session, QObject *parent = nullptr);

    void startRefresh();
    void refreshLocal() { localLoaded_ = false; }

    // The order of a sort: its key's column (0 createtime, 1 status, 2 count, 3 type; any other
    // key createtime) and direction.
    static OrderByCol orderOf(const SortFilter &sort);
};
