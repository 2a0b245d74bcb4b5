/*
 * Runs the tag puller of a test device against a fake service and checks what one pull leaves
 * behind. Each test sets the service's answer or a fault, pulls to completion, then compares the
 * result, the stored tags and the stored refresh time. That time links one pull to the next: it
 * goes out as `lasttime`, which is "0" while none is stored.
 */
#include "base/database/tag_dao.h"
#include "base/database/tag_group_dao.h"
#include "base/sync/pull_result.h"
#include "base/sync/tags_sync_pull_impl.h"

#include "sync_fixture.h"

using namespace synctest;

namespace {

// Tag groups as the service keeps them, stamped at `second`.
Json groups(qint64 second, const QStringList &tagNames)
{
    // Ids and sort numbers follow the position in `tagNames`: Beach, Hotel become t1 with sort 1
    // and t2 with sort 2. The braced list is evaluated left to right, so `++n` in the id takes
    // effect before `sort` reads `n`.
    Json tags = Json::array();
    int n = 0;
    for (const QString &name : tagNames) {
        tags.push_back({ { "id", "t" + std::to_string(++n) }, { "groupid", "g1" },
            { "name", name.toStdString() }, { "sort", n }, { "bookid", nullptr },
            { "userid", kUser.toStdString() }, { "color", nullptr }, { "createtime", second - 100 },
            { "updatetime", second }, { "status", 1 } });
    }
    return Json::array({ { { "id", "g1" }, { "name", "Trips" }, { "bookid", nullptr },
        { "userid", kUser.toStdString() }, { "sort", 0 }, { "createtime", second - 100 },
        { "tags", tags } } });
}

class TagPullTest : public SyncTest
{
protected:
    // Blocks until the pull's coroutine has finished, so a test can check the database and
    // settings straight afterwards.
    PullResult pull(Device &device)
    {
        device.use();
        return QCoro::waitFor(device.syncer().tagPuller().start());
    }

    QStringList storedTags(Device &device)
    {
        QStringList names;
        for (const Tag &tag : TagDao(device.dbp()).listAll())
            names << tag.name;
        // Sorted so that row order doesn't matter; expected lists must therefore be written in
        // alphabetical order.
        names.sort();
        return names;
    }

    std::optional<qint64> storedTime(Device &device)
    {
        // The key is read through the static `KV`, not through `device`, so the device has to be
        // made current first.
        device.use();
        return KV::getUserInt(QString::fromLatin1(TagsSyncPullImpl::kRefreshTimeKey));
    }
};

TEST_F(TagPullTest, ReplacesTheTagsAndStoresTheServersTime)
{
    Device device(api.service.baseUrl());
    // Record times are in seconds, the answer's own time in milliseconds.
    server.setTagGroups(groups(1600000000, { "Beach", "Hotel" }), 1600000000000LL);

    // Two tags in one group give 1: the count is not the number of tags.
    EXPECT_EQ(pull(device), PullResult::success(1));

    const FakeService::Request request = *api.service.lastRequest(FakeSyncService::kTags);
    EXPECT_EQ(request.fields.value(0).first, "uid");
    EXPECT_EQ(request.field("status"), "-1");
    EXPECT_EQ(request.field("lasttime"), "0");
    EXPECT_EQ(storedTags(device), QStringList({ "Beach", "Hotel" }));
    EXPECT_EQ(TagGroupDao(device.dbp()).listAll().size(), 1u);
    // The answer's own time, not this device's clock (which runs years ahead of it here).
    EXPECT_EQ(storedTime(device), 1600000000000LL);

    // Nothing changed since: an empty answer leaves everything as it is.
    EXPECT_EQ(pull(device), PullResult::success(0));
    EXPECT_EQ(api.service.lastRequest(FakeSyncService::kTags)->field("lasttime"), "1600000000000");
    EXPECT_EQ(storedTags(device), QStringList({ "Beach", "Hotel" }));
}

// With this device's clock ahead of the server's, a time taken from the clock would hide every
// later change made elsewhere; the time of the answer does not.
TEST_F(TagPullTest, AChangeElsewhereIsSeenWhateverThisDevicesClockSays)
{
    Device device(api.service.baseUrl());
    server.setTagGroups(groups(1600000000, { "Beach" }), 1600000000000LL);
    pull(device);
    server.setTagGroups(groups(1600000500, { "Beach", "Museum" }), 1600000500000LL);

    pull(device);

    EXPECT_EQ(storedTags(device), QStringList({ "Beach", "Museum" }));
}

TEST_F(TagPullTest, ATimeIsStoredOnlyOnceTheTagsAreSaved)
{
    Device device(api.service.baseUrl());
    server.setTagGroups(groups(1600000000, { "Beach" }), 1600000000000LL);
    device.breakWrites("bill_tags8", "INSERT");

    EXPECT_EQ(pull(device), PullResult::fail());
    EXPECT_TRUE(api.toasts.messages().last().startsWith("Sync error: "));
    // Tests that no value is stored at all; a stored 0 would fail here.
    EXPECT_FALSE(storedTime(device));
    EXPECT_TRUE(storedTags(device).isEmpty());

    device.repairWrites("bill_tags8", "INSERT");
    EXPECT_EQ(pull(device), PullResult::success(1));
    // Had the failed pull kept its time, this request would carry 1600000000000 instead of asking
    // from the start.
    EXPECT_EQ(api.service.lastRequest(FakeSyncService::kTags)->field("lasttime"), "0");
    EXPECT_EQ(storedTags(device), QStringList({ "Beach" }));
}

TEST_F(TagPullTest, ARefusedRequestIsSilentAndChangesNothing)
{
    Device device(api.service.baseUrl());
    server.failNext(FakeSyncService::kTags,
        FakeSyncService::Fault { FakeSyncService::FaultKind::ServerError, 500 });

    EXPECT_EQ(pull(device), PullResult::fail());
    // Unlike the failed write above, a failed request shows no message.
    EXPECT_TRUE(api.toasts.messages().isEmpty());
    EXPECT_FALSE(storedTime(device));
}

TEST_F(TagPullTest, AnAnswerWithoutAListIsEmpty)
{
    Device device(api.service.baseUrl());
    api.service.onData(FakeSyncService::kTags, Json::object());
    EXPECT_EQ(pull(device), PullResult::success(0));
    EXPECT_FALSE(storedTime(device));
}

} // namespace
