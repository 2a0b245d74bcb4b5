/*
 * Checks how tags and their groups are stored, listed, searched, replaced, ungrouped and reordered
 * for one user. The fixture saves groups and tags for two users before each test, so a query that
 * ignored the user would show up as an extra "Theirs". Tests then call the tag and group DAOs on
 * the same database and mostly compare the resulting tree as one line of text. Expected texts
 * depend on the sort values and creation order of the seeded rows, so changing a seed changes many
 * of them.
 */
#include "base/database/db_error.h"
#include "base/database/tag_dao.h"
#include "base/database/tag_group_dao.h"

#include "support/dao_fixture.h"

namespace {

// Must equal the default user of tag() and group(), or the seeded rows would belong to someone
// else.
const QString kTagUser = QStringLiteral("u1");

// A null group gives a null QString and "" an empty one, so tests can store both forms of "no
// group".
Tag tag(const char *id, const char *group, const char *name, qint64 sort = 0,
    const char *user = "u1", qint64 status = Tag::kStatusNormal)
{
    static qint64 created = 0; // tags of equal sort keep the order in which they were made
    Tag t;
    t.createtime = ++created;
    t.id = QString::fromUtf8(id);
    t.groupId = group ? QString::fromUtf8(group) : QString();
    t.name = QString::fromUtf8(name);
    t.sort = sort;
    t.userid = QString::fromUtf8(user);
    t.status = status;
    return t;
}

TagGroup group(const char *id, const char *name, qint64 sort = 0, const char *user = "u1")
{
    TagGroup g;
    g.id = QString::fromUtf8(id);
    g.name = QString::fromUtf8(name);
    g.sort = sort;
    g.userid = QString::fromUtf8(user);
    return g;
}

// "group: tag tag | group: ..." for compact comparisons.
QString shape(const QList<TagGroup> &groups)
{
    // A group whose tags are unset prints "-", while a set but empty list would print nothing
    // after the colon, so the two stay distinguishable. The group with an empty id prints as "()",
    // whatever its name.
    QStringList parts;
    for (const TagGroup &g : groups) {
        QStringList tags;
        if (g.tags) {
            for (const Tag &t : *g.tags)
                tags << t.name;
        } else {
            tags << QStringLiteral("-");
        }
        parts << (g.id.isEmpty() ? QStringLiteral("()") : g.name) + QStringLiteral(": ")
                + tags.join(QLatin1Char(' '));
    }
    return parts.join(QStringLiteral(" | "));
}

QStringList tagNames(const QList<Tag> &tags)
{
    QStringList out;
    for (const Tag &t : tags)
        out << t.name;
    return out;
}

class TagDaoTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        TagGroupDao(dbp()).saveAll(std::vector<TagGroup> { group("g1", "Trips", 1),
            group("g2", "People", 0), group("g3", "Empty", 2), group("x1", "Theirs", 0, "u2") });
        // Braced lists are evaluated left to right, so createtime rises from t1 to x9. The seeds
        // include both forms of "no group" (t4, t5), a group id with no stored group (t6) and an
        // archived tag (t7).
        TagDao(dbp()).saveAll(std::vector<Tag> {
            tag("t1", "g1", "Tokyo", 1),
            tag("t2", "g1", "Paris", 0),
            tag("t3", "g2", "Mum"),
            tag("t4", nullptr, "100% sure"),
            tag("t5", "", "Loose"),
            tag("t6", "gone", "Of a deleted group", 1),
            tag("t7", "g2", "Dad_old", 1, "u1", Tag::kStatusArchived),
            tag("x9", "x1", "Theirs", 0, "u2"),
        });
    }
};

} // namespace

TEST_F(TagDaoTest, TagsComeBackInTheirGroups)
{
    TagDao dao(dbp());
    EXPECT_EQ(shape(dao.listAllTags(kTagUser)),
        QStringLiteral("People: Mum Dad_old | Trips: Paris Tokyo | Empty: - | "
                       "(): 100% sure Loose Of a deleted group"));
    // Named groups stay listed when the status filter leaves them no tags, but the "()" part
    // disappears once it is empty.
    EXPECT_EQ(shape(dao.listAllTags(kTagUser, QString(), Tag::kStatusArchived)),
        QStringLiteral("People: Dad_old | Trips: - | Empty: -"));
    EXPECT_EQ(shape(dao.listAllTags(kTagUser, QString(), -1, false)),
        QStringLiteral("People: - | Trips: - | Empty: -"));
    EXPECT_EQ(shape(dao.listAllTags(QStringLiteral("nobody"))), QString());
}

TEST_F(TagDaoTest, KeywordIsMatchedLiterally)
{
    TagDao dao(dbp());
    // The LIKE wildcards must match only themselves: "%" finds just "100% sure" and "_" just
    // "Dad_old". The quote must neither break the statement nor match.
    struct Case
    {
        const char *keyword;
        const char *expected;
    } cases[] = {
        { "o", "People: Dad_old | Trips: Tokyo | Empty: - | (): Loose Of a deleted group" },
        { "%", "People: - | Trips: - | Empty: - | (): 100% sure" },
        { "_", "People: Dad_old | Trips: - | Empty: -" },
        { "0% s", "People: - | Trips: - | Empty: - | (): 100% sure" },
        { "/", "People: - | Trips: - | Empty: -" },
        { "'", "People: - | Trips: - | Empty: -" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.keyword);
        EXPECT_EQ(shape(dao.listAllTags(kTagUser, QString::fromUtf8(c.keyword))),
            QString::fromUtf8(c.expected));
    }
}

TEST_F(TagDaoTest, LookupsByGroupAndName)
{
    TagDao dao(dbp());
    EXPECT_EQ(tagNames(dao.listByGroupId(kTagUser, QStringLiteral("g1"))),
        (QStringList { "Paris", "Tokyo" }));
    // "Of a deleted group" is absent here although listAllTags shows it under "()": its stored
    // group id is still "gone", not empty.
    EXPECT_EQ(
        tagNames(dao.listByGroupId(kTagUser, QString())), (QStringList { "100% sure", "Loose" }));
    EXPECT_EQ(tagNames(dao.listByGroupId(kTagUser, QStringLiteral(""))),
        (QStringList { "100% sure", "Loose" }));

    EXPECT_EQ(dao.findByName(kTagUser, QStringLiteral("Mum"), QStringLiteral("g2"))->id,
        QStringLiteral("t3"));
    EXPECT_FALSE(dao.findByName(kTagUser, QStringLiteral("Mum"), QStringLiteral("g1")));
    // The forms are crossed on purpose: t5 was stored with "" and is sought with null, t4 the
    // other way round.
    EXPECT_EQ(
        dao.findByName(kTagUser, QStringLiteral("Loose"), QString())->id, QStringLiteral("t5"));
    EXPECT_EQ(dao.findByName(kTagUser, QStringLiteral("100% sure"), QStringLiteral(""))->id,
        QStringLiteral("t4"));
    EXPECT_FALSE(dao.findByName(QStringLiteral("u2"), QStringLiteral("Mum"), QStringLiteral("g2")));

    TagGroupDao groups(dbp());
    EXPECT_EQ(groups.findByName(kTagUser, QStringLiteral("Trips"))->id, QStringLiteral("g1"));
    EXPECT_FALSE(groups.findByName(kTagUser, QStringLiteral("Theirs")));
    const QList<TagGroup> filtered = groups.listAllOfUser(
        kTagUser, [](const TagGroup &g) { return g.id != QStringLiteral("g2"); });
    ASSERT_EQ(filtered.size(), 2);
    EXPECT_EQ(filtered[0].id, QStringLiteral("g1"));
}

TEST_F(TagDaoTest, SaveAllTagsReplacesOnlyTheUsersTagsInOneGo)
{
    TagDao dao(dbp());
    TagGroup trips = group("g1", "Journeys", 0);
    trips.tags = QList<Tag> { tag("t1", "g1", "Kyoto") };
    TagGroup loose = group("", "", 0);
    loose.tags = QList<Tag> { tag("t8", nullptr, "Free") };
    // Groups and tags left out of the list are removed, so People, Empty and Paris vanish. The
    // group with an empty id only carries the ungrouped tags.
    EXPECT_TRUE(dao.saveAllTags(kTagUser, { trips, loose }));
    EXPECT_EQ(shape(dao.listAllTags(kTagUser)), QStringLiteral("Journeys: Kyoto | (): Free"));
    // The other user's group and tag are still there.
    EXPECT_EQ(shape(dao.listAllTags(QStringLiteral("u2"))), QStringLiteral("Theirs: Theirs"));

    // A failure half way leaves what was stored before.
    failInsertsWhen("bill_tags8", "NEW.name='Bad'");
    TagGroup next = group("g5", "Next", 0);
    // "Good" precedes the failing "Bad", and the old tree must survive whole, including the rows
    // this save would have replaced.
    next.tags = QList<Tag> { tag("t9", "g5", "Good"), tag("t10", "g5", "Bad") };
    EXPECT_THROW(dao.saveAllTags(kTagUser, { next }), DbError);
    EXPECT_EQ(shape(dao.listAllTags(kTagUser)), QStringLiteral("Journeys: Kyoto | (): Free"));
}

TEST_F(TagDaoTest, DeletingAGroupUngroupsItsTags)
{
    TagDao dao(dbp());
    dao.deleteGroup(kTagUser, group("g1", "Trips"));
    EXPECT_FALSE(TagGroupDao(dbp()).findById(QStringLiteral("g1")));
    // Freed tags merge into "()" by sort, then creation: Paris (0, second made), 100% sure and
    // Loose come before Tokyo (1, first made) and the deleted group's tag (1, sixth).
    EXPECT_EQ(shape(dao.listAllTags(kTagUser)),
        QStringLiteral("People: Mum Dad_old | Empty: - | "
                       "(): Paris 100% sure Loose Tokyo Of a deleted group"));
    // QString() equals both a null and an empty string, so either stored form passes.
    EXPECT_EQ(dao.findById(QStringLiteral("t1"))->groupId, QString());
}

TEST_F(TagDaoTest, OrdersFollowThePositions)
{
    TagDao dao(dbp());
    // Equal sorts of 7 leave the list position as the only source of the new order.
    QList<TagGroup> groups
        = { group("g3", "Empty", 7), group("g1", "Trips", 7), group("g2", "People", 7) };
    dao.updateGroupOrder(groups);
    // The new position is also written into the caller's list: the third group goes from 7 to 2.
    EXPECT_EQ(groups[2].sort, 2);
    QList<Tag> trips = { tag("t1", "g1", "Tokyo", 5), tag("t2", "g1", "Paris", 5) };
    dao.updateTagOrder(trips);
    // Status -1 lets normal and archived tags through. Tokyo now precedes Paris, the reverse of
    // the seeded order, while tags outside the passed list keep their places.
    EXPECT_EQ(shape(dao.listAllTags(kTagUser, QString(), -1)),
        QStringLiteral("Empty: - | Trips: Tokyo Paris | People: Mum Dad_old | "
                       "(): 100% sure Loose Of a deleted group"));
}
