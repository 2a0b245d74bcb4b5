#pragma once

#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/tag_dao.h"
#include "base/records/tag_group.h"

#include "support/fake_api.h"
#include "support/fake_sync_service.h"
#include "support/kit_fixture.h"

#include <QTemporaryDir>

#include <memory>

// A window-sized navigator (English, light theme) over a database of its own and the fake
// service with its tag area, "u1" signed in, and a few groups with tags on both sides.
class TagsWindowTest : public KitWindowTest
{
protected:
    using Json = nlohmann::ordered_json;

    void SetUp() override
    {
        KitWindowTest::SetUp();
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("tags.db")), QString());
        api.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
    }
    void TearDown() override
    {
        // The requests a test set off end before the next test (or the process) does.
        EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
        KitWindowTest::TearDown();
        api.signOut();
    }

    static Json tag(const char *id, const char *group, const char *name, const char *color,
        int status = 1, qint64 sort = 0)
    {
        return Json { { "id", id }, { "groupid", group ? Json(group) : Json() }, { "name", name },
            { "sort", sort }, { "bookid", nullptr }, { "userid", "u1" },
            { "color", color ? Json(color) : Json() }, { "createtime", 1600000000 + sort },
            { "updatetime", 1600000000 + sort }, { "status", status } };
    }
    static Json group(const char *id, const char *name, Json tags, qint64 sort)
    {
        return Json { { "id", id }, { "name", name }, { "bookid", nullptr }, { "userid", "u1" },
            { "sort", sort }, { "createtime", 1600000000 }, { "tags", std::move(tags) } };
    }
    // Travel (four tags, one archived), Shopping (two), an empty group and two ungrouped tags,
    // on the service and stored.
    void someTags()
    {
        const Json groups = Json::array({
            group("g1", "Travel",
                Json::array({ tag("t1", "g1", "Beach", "3792fa", 1, 0),
                    tag("t2", "g1", "Hotel", "23771e", 1, 1),
                    tag("t3", "g1", "Flights", "ff8000", 1, 2),
                    tag("t4", "g1", "Old trip", "708090", 2, 3) }),
                0),
            group("g2", "Shopping",
                Json::array({ tag("t5", "g2", "Groceries", "dc0083", 1, 0),
                    tag("t6", "g2", "Gifts", nullptr, 2, 1) }),
                1),
            group("g3", "Work", Json::array(), 2),
            group("", "",
                Json::array({ tag("t7", nullptr, "Coffee", "884a39", 1, 0),
                    tag("t8", nullptr, "Taxi", nullptr, 1, 1) }),
                3),
        });
        server.setTagGroups(groups, 1600000100000LL);
        QList<TagGroup> list;
        for (const Json &g : groups)
            list << *TagGroup::fromJson(g);
        TagDao(db.get()).saveAllTags(QStringLiteral("u1"), list);
    }

    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    FakeApi api;
    FakeSyncService server { api.service };
};
