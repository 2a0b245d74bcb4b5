/*
 * Sets up the shared list presenter for repeat tasks: the constructor passes it the keys, the sort
 * button's threshold and readTasks, which loads one user's rows in the order given by orderOf.
 */
#include "base/cycle/repeat_task_list_presenter.h"

#include "base/cycle/repeat_task_service.h"
#include "base/database/repeat_task_dao.h"
#include "base/network/api/repeat_task_api.h"

namespace {

QList<RepeatTask> readTasks(Database *db, const QString &userId, const SortFilter &sort)
{
    const std::vector<RepeatTask> rows = RepeatTaskDao(db).listAll(
        Where::equals({ "userid" }, { userId }), { RepeatTaskListPresenter::orderOf(sort) });
    return QList<RepeatTask>(rows.begin(), rows.end());
}

} // namespace

RepeatTaskListPresenter::RepeatTaskListPresenter(
    Database *db, QString userId, UserSession &session, QObject *parent)
    : CycleListPresenter(
        { QStringLiteral("RepeatTaskListPresenter"), "repeat task list", kRepeatTaskSortKey,
            kRepeatTaskRefTimeKey, kSortButtonFrom, readTasks },
        db, std::move(userId), session, parent)
{ }

void RepeatTaskListPresenter::startRefresh()
{
    refresh();
}

OrderByCol RepeatTaskListPresenter::orderOf(const SortFilter &sort)
{
    // A sort key is an index into this array, so the names must stay in this order.
    static const std::string columns[] { "createtime", "status", "count", "type" };
    return orderIn(columns, sort);
}
