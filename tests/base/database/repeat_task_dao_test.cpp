// Repeat tasks with the tags their data names.
#include "base/database/repeat_task_dao.h"
#include "base/database/tag_dao.h"
#include "support/account_records_fixture.h"
#include "support/qt_printers.h"

#include <sqlite3.h>

#include <gtest/gtest.h>

namespace {

// `tags` has three cases the test tells apart: ids, an empty list, and nullopt for data that names
// no tags at all.
RepeatTask makeTask(qint64 id, const QString &userId, std::optional<QStringList> tags)
{
    RepeatTask task;
    task.taskId = id;
    task.userId = userId;
    task.type = 0;
    task.status = 1;
    RepeatTaskData data;
    data.start = QStringLiteral("2024-03-01");
    data.repeat.type = QStringLiteral("month");
    data.repeat.value = QStringList { QStringLiteral("1") };
    data.money = 12.5;
    data.tags = std::move(tags);
    task.data = data;
    return task;
}

Tag makeTag(const QString &id, const QString &name)
{
    Tag tag;
    tag.id = id;
    tag.name = name;
    tag.userid = QStringLiteral("u1");
    return tag;
}

// Missing data, a missing tag list and an empty one all give an empty result, so a test for a
// missing list must look at `tagList` itself.
QStringList tagNames(const RepeatTask &task)
{
    QStringList names;
    if (task.data && task.data->tagList) {
        for (const Tag &tag : *task.data->tagList)
            names << tag.name;
    }
    return names;
}

// Counts the queries of the tag table.
int countTagReads(unsigned, void *context, void *statement, void *)
{
    // SQLite passes the statement as the third argument for SQLITE_TRACE_STMT, and reports it each
    // time it starts to run, so one prepared statement run three times counts three.
    const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
    // The SELECT prefix keeps writes to the tag table out of the count.
    if (sql && std::string_view(sql).starts_with("SELECT")
        && std::string_view(sql).find("bill_tags8") != std::string_view::npos)
        ++*static_cast<int *>(context);
    return 0;
}

} // namespace

TEST_F(DaoOtherTest, RepeatTasksCarryTheirStoredTagsLookedUpOnce)
{
    TagDao(dbp()).saveAll(QList<Tag> { makeTag("t1", "Rent"), makeTag("t2", "Home") });
    RepeatTaskDao dao(dbp());
    // No tag "gone" is saved, and task 5 belongs to another user, so the first list must leave it
    // out.
    dao.saveAll(QList<RepeatTask> {
        makeTask(1, "u1", QStringList { "t2", "gone", "t1" }),
        makeTask(2, "u1", QStringList { "t1" }),
        makeTask(3, "u1", QStringList {}),
        makeTask(4, "u1", std::nullopt),
        makeTask(5, "u2", QStringList { "t1" }),
    });

    int tagReads = 0;
    // Installed after the saves, so only statements run by the list are counted.
    sqlite3_trace_v2(db().handle(), SQLITE_TRACE_STMT, countTagReads, &tagReads);
    const std::vector<RepeatTask> tasks
        = dao.listAll(Where::equals({ "userid" }, { "u1" }), { { "id", true } });
    // Tracing ends here because the later lists would add to `tagReads`.
    sqlite3_trace_v2(db().handle(), 0, nullptr, nullptr);

    ASSERT_EQ(tasks.size(), 4u);
    // Names follow the order of the task's ids (t2, then t1), not that of the tag ids.
    EXPECT_EQ(tagNames(tasks[0]), (QStringList { "Home", "Rent" })) << "a deleted tag is skipped";
    EXPECT_EQ(tagNames(tasks[1]), (QStringList { "Rent" }));
    EXPECT_FALSE(tasks[2].data->tagList.has_value()) << "no ids, no list";
    EXPECT_FALSE(tasks[3].data->tagList.has_value());
    // Tasks 1 and 2 name four ids, t1 twice; the id without a tag still costs a read.
    EXPECT_EQ(tagReads, 3) << "t2, gone and t1, each once";
    EXPECT_EQ(tasks[0].data->money, 12.5);

    // The limit and the row filter are applied like those of every list.
    EXPECT_EQ(dao.listAll({}, { { "id", false } }, 2).size(), 2u);
    // With no condition all five tasks are candidates, and the row filter leaves task 5.
    const std::vector<RepeatTask> filtered
        = dao.listAll({}, {}, std::nullopt, [](const RepeatTask &t) { return t.userId == "u2"; });
    ASSERT_EQ(filtered.size(), 1u);
    EXPECT_EQ(tagNames(filtered.front()), (QStringList { "Rent" }));
}
