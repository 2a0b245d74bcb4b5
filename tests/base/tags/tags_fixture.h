#pragma once

#include "base/database/tag_dao.h"
#include "base/kv/kv.h"
#include "base/sync/tags_sync_pull_impl.h"
#include "base/tags/tag_refresh.h"

#include "support/dao_fixture.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/fake_sync_service.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <array>
#include <functional>

// A database file, the fake service with its tag area, a fixed clock, English texts and "u1"
// signed in. `names` shows groups as "Group[tag,tag]" ("-" for the ungrouped group).
class TagTest : public DaoTest
{
protected:
    using Json = nlohmann::ordered_json;

    void SetUp() override
    {
        DaoTest::SetUp();
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    }

    static Json tag(const char *id, const char *group, const char *name, qint64 second,
        int status = 1, const char *color = nullptr, const char *user = "u1")
    {
        return Json { { "id", id }, { "groupid", group ? Json(group) : Json() }, { "name", name },
            { "sort", 0 }, { "bookid", nullptr }, { "userid", user },
            { "color", color ? Json(color) : Json() }, { "createtime", second - 10 },
            { "updatetime", second }, { "status", status } };
    }
    static Json group(const char *id, const char *name, Json tags = Json::array(),
        qint64 second = 1600000000, const char *user = "u1")
    {
        return Json { { "id", id }, { "name", name }, { "bookid", nullptr }, { "userid", user },
            { "sort", 0 }, { "createtime", second }, { "tags", std::move(tags) } };
    }

    // Stores the groups as a complete list for `user`.
    void store(const Json &groups, const QString &user = QStringLiteral("u1"))
    {
        QList<TagGroup> list;
        for (const Json &g : groups)
            list << *TagGroup::fromJson(g);
        TagDao(dbp()).saveAllTags(user, list);
    }

    static QStringList names(const QList<TagGroup> &groups)
    {
        QStringList out;
        for (const TagGroup &g : groups) {
            QStringList tags;
            if (g.tags) {
                for (const Tag &t : *g.tags)
                    tags << t.name;
            }
            out << (g.id.isEmpty() ? QStringLiteral("-") : g.name) + QLatin1Char('[')
                    + tags.join(QLatin1Char(',')) + QLatin1Char(']');
        }
        return out;
    }
    // The user's stored groups and tags of every status.
    QStringList stored(const QString &user = QStringLiteral("u1"))
    {
        return names(TagDao(dbp()).listAllTags(user));
    }

    std::optional<qint64> refreshTime()
    {
        return KV::getUserInt(QString::fromLatin1(TagsSyncPullImpl::kRefreshTimeKey));
    }

    // The three refresh counters, to compare before and after.
    static std::array<int, 3> counters()
    {
        return { refreshTagListProvider().get(), refreshArchiveTagProvider().get(),
            refreshTagsSelectProvider().get() };
    }

    // Runs the event loop until `done` holds (or 5 s pass).
    static bool waitUntil(const std::function<bool()> &done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return done();
    }

    FakeClock clock;
    FakeApi api;
    FakeSyncService server { api.service };
};
