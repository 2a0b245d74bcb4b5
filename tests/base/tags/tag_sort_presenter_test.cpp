/*
 * Checks the sort page's presenter, which loads either the groups or the tags of one group, moves
 * rows in memory and writes the new order on save. Each fixture test starts with the same list on
 * the fake service and in the tables, every row at sort 0, so other numbers there come from a
 * save. Moves touch neither side until the save, and cancel returns to the order last loaded or
 * saved. A save goes to the service first, and the local rows get their positions only when it
 * succeeds.
 */
#include "base/tags/tag_sort_presenter.h"

#include "base/book/user_session.h"
#include "base/database/tag_group_dao.h"
#include "base/network/api/tag_api.h"
#include "tags_fixture.h"

namespace {

class TagSortTest : public TagTest
{
protected:
    void SetUp() override
    {
        // Comes first, because it signs the user in and prepares the fixture that the lines below
        // use.
        TagTest::SetUp();
        const Json groups = Json::array({
            group("g1", "A",
                Json::array({ tag("t1", "g1", "One", 1600000001),
                    tag("t2", "g1", "Two", 1600000002, 2), tag("t3", "g1", "Three", 1600000003) }),
                1600000001),
            group("g2", "B", Json::array(), 1600000002),
            group("g3", "C", Json::array(), 1600000003),
            group("", "", Json::array({ tag("u1", nullptr, "Loose", 1600000004) })),
        });
        // Both sides get the same list, so the service knows the ids that a save sends. The tag
        // "u1" is unrelated to the user "u1".
        server.setTagGroups(groups, 1600000004000LL);
        store(groups);
    }
    // The query must select `id` and `sort`; each row becomes text such as "g3:0".
    QStringList sorts(const char *sql)
    {
        QStringList out;
        for (const Json &row : db().query(sql))
            out << QString::fromStdString(row["id"].get<std::string>()) + QLatin1Char(':')
                    + QString::number(row["sort"].get<qint64>());
        return out;
    }
    // Saves and also checks the time in between: until the answer comes, a move and a second save
    // are both refused. The list needs at least two rows, as move(0, 2) must be a real move for
    // its refusal to mean anything.
    bool save(TagSortPresenter &p)
    {
        std::optional<bool> result;
        EXPECT_TRUE(p.save([&result](bool ok) { result = ok; }));
        EXPECT_TRUE(p.saving.get());
        EXPECT_FALSE(p.move(0, 2)); // rows stay while saving
        EXPECT_FALSE(p.save());
        EXPECT_TRUE(waitUntil([&result] { return result.has_value(); }));
        return result.value_or(false);
    }
    static QStringList ids(const QList<Tag> &tags)
    {
        QStringList out;
        for (const Tag &t : tags)
            out << t.id;
        return out;
    }
    static QStringList ids(const QList<TagGroup> &groups)
    {
        QStringList out;
        for (const TagGroup &g : groups)
            out << g.id;
        return out;
    }
};

// The target is counted while the row is still in its old place. Taking the row out shifts those
// below it up by one, so a drop further down lands at `to` - 1: 0 to 3 gives 2. A drop above keeps
// its number, and both 1 to 1 and 1 to 2 leave row 1 where it is.
TEST(TagSortPresenterMoves, ADropBelowCountsBeforeTheRemoval)
{
    // (from, to counted before removal) -> insertion index
    const int cases[][3] = { { 0, 2, 1 }, { 0, 3, 2 }, { 2, 0, 0 }, { 1, 1, 1 }, { 1, 2, 1 } };
    for (const auto &c : cases)
        EXPECT_EQ(TagSortPresenter::insertionIndex(c[0], c[1]), c[2]) << c[0] << "->" << c[1];
}

TEST_F(TagSortTest, GroupsMoveCancelAndSaveTheSentOrder)
{
    TagSortPresenter p(
        TagSortPresenter::Kind::Groups, QString(), UserSession::app(), dbp(), QStringLiteral("u1"));
    p.load();
    EXPECT_EQ(ids(p.groups.get()), QStringList({ "g1", "g2", "g3" })); // never the ungrouped
    EXPECT_FALSE(p.move(1, 2)); // onto itself
    EXPECT_TRUE(p.move(0, 2)); // one place down
    EXPECT_EQ(ids(p.groups.get()), QStringList({ "g2", "g1", "g3" }));
    // Gives g3, g2, g1, two moves away from the loaded order, so cancel has to undo more than the
    // last one.
    EXPECT_TRUE(p.move(2, 0));
    EXPECT_TRUE(p.changed.get());
    p.cancel();
    EXPECT_EQ(ids(p.groups.get()), QStringList({ "g1", "g2", "g3" }));
    EXPECT_FALSE(p.changed.get());

    ASSERT_TRUE(p.move(2, 0));
    const auto before = counters();
    EXPECT_TRUE(save(p));
    EXPECT_EQ(api.service.lastRequest(FakeSyncService::kReorderGroups)->field("v"),
        R"(["g3","g1","g2"])");
    // The position in the sent list becomes the sort value, starting from 0.
    EXPECT_EQ(sorts("SELECT id, sort FROM bill_tag_groups ORDER BY sort"),
        QStringList({ "g3:0", "g1:1", "g2:2" }));
    EXPECT_EQ(counters(), (std::array<int, 3> { before[0] + 1, before[1] + 1, before[2] + 1 }));
    EXPECT_FALSE(p.changed.get());
    // The saved order is what "Cancel" goes back to now.
    ASSERT_TRUE(p.move(0, 3));
    // Without a new starting point after the save, this would give g1, g2, g3 again.
    p.cancel();
    EXPECT_EQ(ids(p.groups.get()), QStringList({ "g3", "g1", "g2" }));
}

// The complete list the service answers afterwards names groups and tags in the saved order (the
// list page shows an answer in its own order), the ungrouped tags last.
TEST_F(TagSortTest, TheServicesNextListFollowsTheSavedOrder)
{
    // Moves g3 to the top, then t1 to the end of g1, with a presenter and a save for each.
    TagSortPresenter groups(
        TagSortPresenter::Kind::Groups, QString(), UserSession::app(), dbp(), QStringLiteral("u1"));
    groups.load();
    ASSERT_TRUE(groups.move(2, 0));
    ASSERT_TRUE(save(groups));
    TagSortPresenter tags(TagSortPresenter::Kind::Tags, QStringLiteral("g1"), UserSession::app(),
        dbp(), QStringLiteral("u1"));
    tags.load();
    ASSERT_TRUE(tags.move(0, 3));
    ASSERT_TRUE(save(tags));

    // Asks the service directly, so the order comes from what the saves sent and not from the
    // local tables.
    const ApiResult<QList<TagGroup>> answer
        = FakeApi::await(TagAPI::listAll(QStringLiteral("u1"), 0, true));
    ASSERT_TRUE(answer.isSuccess());
    EXPECT_EQ(ids(*answer.data), QStringList({ "g3", "g1", "g2", "" }));
    // Index 1 is g1 in the saved order. The check must stop the test, because the next line
    // dereferences the list.
    ASSERT_TRUE(answer.data->at(1).tags.has_value());
    EXPECT_EQ(ids(*answer.data->at(1).tags), QStringList({ "t2", "t3", "t1" }));
}

TEST_F(TagSortTest, ARefusedSaveLeavesTheDatabaseAndKeepsTheNewOrder)
{
    TagSortPresenter p(TagSortPresenter::Kind::Tags, QStringLiteral("g1"), UserSession::app(),
        dbp(), QStringLiteral("u1"));
    p.load();
    EXPECT_EQ(ids(p.tags.get()), QStringList({ "t1", "t2", "t3" })); // archived ones too
    ASSERT_TRUE(p.move(0, 3));
    server.failNext(QString::fromLatin1(FakeSyncService::kReorderTags),
        FakeSyncService::FaultKind::ServerError);
    const auto before = counters();
    EXPECT_FALSE(save(p));
    // All still 0: a refused save writes no position, not even for some of the rows.
    EXPECT_EQ(sorts("SELECT id, sort FROM bill_tags8 ORDER BY id"),
        QStringList({ "t1:0", "t2:0", "t3:0", "u1:0" }));
    // The counters rise here although the save failed, unlike a refused save or deletion in
    // TagManagePresenter.
    EXPECT_EQ(counters(), (std::array<int, 3> { before[0] + 1, before[1] + 1, before[2] + 1 }));
    // The page still counts as changed and keeps the moved order, so the user can save again or
    // cancel.
    EXPECT_TRUE(p.changed.get());
    EXPECT_EQ(ids(p.tags.get()), QStringList({ "t2", "t3", "t1" }));
    p.cancel();
    EXPECT_EQ(ids(p.tags.get()), QStringList({ "t1", "t2", "t3" }));

    // The tags without a group are ordered on their own.
    TagSortPresenter loose(
        TagSortPresenter::Kind::Tags, QString(), UserSession::app(), dbp(), QStringLiteral("u1"));
    loose.load();
    EXPECT_EQ(ids(loose.tags.get()), QStringList({ "u1" }));
}

// A sync may change the tags and groups while the sort page is open: a save writes only the
// order, so a tag renamed, archived or restored keeps its change and a deleted tag or group
// stays deleted.
TEST_F(TagSortTest, ASaveWritesOnlyTheOrderOverWhatASyncChangedMeanwhile)
{
    // Both pages load before the rows change, so they hold old names, old statuses and the ids of
    // rows that are deleted below.
    TagSortPresenter tagsPage(TagSortPresenter::Kind::Tags, QStringLiteral("g1"),
        UserSession::app(), dbp(), QStringLiteral("u1"));
    TagSortPresenter groupsPage(
        TagSortPresenter::Kind::Groups, QString(), UserSession::app(), dbp(), QStringLiteral("u1"));
    tagsPage.load();
    groupsPage.load();

    // Writes straight to the tables, as a sync would, without telling the two open presenters.
    TagDao tagDao(dbp());
    Tag one = *tagDao.findById(QStringLiteral("t1"));
    one.name = QStringLiteral("Uno");
    one.status = Tag::kStatusArchived;
    tagDao.insertOrReplace(one);
    Tag two = *tagDao.findById(QStringLiteral("t2"));
    two.status = Tag::kStatusNormal;
    tagDao.insertOrReplace(two);
    tagDao.deleteById(QStringLiteral("t3"));
    TagGroupDao groupDao(dbp());
    TagGroup a = *groupDao.findById(QStringLiteral("g1"));
    a.name = QStringLiteral("Alpha");
    groupDao.insertOrReplace(a);
    groupDao.deleteById(QStringLiteral("g2"));

    ASSERT_TRUE(tagsPage.move(0, 3));
    EXPECT_TRUE(save(tagsPage));
    ASSERT_TRUE(groupsPage.move(0, 3));
    EXPECT_TRUE(save(groupsPage));

    // The page sent t2, t3, t1. The deleted t3 is not created again, but its position 1 stays
    // unused, so t2 gets 0 and t1 gets 2. The ungrouped "u1" is not on this page and keeps 0.
    EXPECT_EQ(sorts("SELECT id, sort FROM bill_tags8 ORDER BY id"),
        QStringList({ "t1:2", "t2:0", "u1:0" }));
    // The same for the groups: g2, g3, g1 was sent, and g2 with position 0 is gone.
    EXPECT_EQ(
        sorts("SELECT id, sort FROM bill_tag_groups ORDER BY id"), QStringList({ "g1:2", "g3:1" }));
    EXPECT_EQ(stored(), QStringList({ "C[]", "Alpha[Two,Uno]", "-[Loose]" }));
    // The page loaded t1 as normal and t2 as archived, so writing whole rows back would have
    // reversed both changes.
    EXPECT_EQ(tagDao.findById(QStringLiteral("t1"))->status, Tag::kStatusArchived);
    EXPECT_EQ(tagDao.findById(QStringLiteral("t2"))->status, Tag::kStatusNormal);
}

} // namespace
