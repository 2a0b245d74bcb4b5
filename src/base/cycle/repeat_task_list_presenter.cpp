#include "base/cycle/repeat_task_list_presenter.h"

#include "base/book/user_session.h"
#include "base/cycle/repeat_task_service.h"
#include "base/database/repeat_task_dao.h"
#include "base/kv/kv.h"
#include "base/network/api/repeat_task_api.h"
#include "base/presenter/stored_list_refresh.h"

RepeatTaskListPresenter::RepeatTaskListPresenter(Database *db, QString userId, QObject *parent)
    : QObject(parent)
    , db_(db)
    , userId_(std::move(userId))
    , sort_(SortFilter::parse(KV::getUserString(kRepeatTaskSortKey, QString())))
{ }

OrderByCol RepeatTaskListPresenter::orderOf(const SortFilter &sort)
{
    const char *column = "createtime";
    switch (sort.column) {
    case 1:
        column = "status";
        break;
    case 2:
        column = "count";
        break;
    case 3:
        column = "type";
        break;
    default:
        break;
    }
    return { column, sort.ascending };
}

QList<RepeatTask> RepeatTaskListPresenter::readLocal() const
{
    const std::vector<RepeatTask> rows
        = RepeatTaskDao(db_).listAll(Where::equals({ "userid" }, { userId_ }), { orderOf(sort_) });
    return QList<RepeatTask>(rows.begin(), rows.end());
}

void RepeatTaskListPresenter::startRefresh()
{
    refreshStoredList<RepeatTask>(loader_, localLoaded_, tasks,
        {
            .read = [this] { return readLocal(); },
            .remote
            = [userId = userId_, sort = sort_] { return RepeatTaskAPI::list(userId, sort); },
            .store =
                [this](const QList<RepeatTask> &list) {
                    RepeatTaskDao(db_).replaceUserRows(userId_, list);
                },
            .stampKey = kRepeatTaskRefTimeKey,
            .spanMs = kRefreshSpanMs,
            .askedBy = UserSession::app().askerFor(userId_),
            .what = "repeat task list",
        });
}

void RepeatTaskListPresenter::sort(int key, bool ascending)
{
    sort_ = SortFilter(key, ascending);
    tasks.set(readLocal());
    KV::saveUserString(kRepeatTaskSortKey, sort_.getValue());
}

void RepeatTaskListPresenter::tapSort(int key)
{
    sort(key, key == sort_.column ? !sort_.ascending : sort_.ascending);
}
