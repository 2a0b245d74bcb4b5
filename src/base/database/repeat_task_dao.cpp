/*
 * Lists repeat tasks and attaches the tag records named by their ids, with one tag cache shared by
 * all tasks of the call.
 */
#include "base/database/repeat_task_dao.h"

#include "base/database/tag_dao.h"

#include <QHash>

std::vector<RepeatTask> RepeatTaskDao::listAll(const Where &where,
    const std::vector<OrderByCol> &orderBy, std::optional<qint64> limit, const Filter &dbFilter)
{
    std::vector<RepeatTask> tasks = BaseDao::listAll(where, orderBy, limit, dbFilter);
    TagDao tagDao(&database());
    QHash<QString, std::optional<Tag>> tags;
    for (RepeatTask &task : tasks) {
        if (!task.data || !task.data->tags || task.data->tags->isEmpty())
            continue;
        RepeatTaskData &data = *task.data;
        for (const QString &tagId : std::as_const(*data.tags)) {
            auto it = tags.find(tagId);
            // A failed lookup is cached as an empty optional too, so an id without a stored tag is
            // not queried again for the next task.
            if (it == tags.end())
                it = tags.insert(tagId, tagDao.findById(tagId));
            if (!*it)
                continue;
            // Created at the first tag found: a task whose ids all miss keeps `tagList` as loaded.
            if (!data.tagList)
                data.tagList.emplace();
            data.tagList->append(**it);
        }
    }
    return tasks;
}
