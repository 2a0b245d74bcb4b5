/*
 * Runs TagManagePresenter against a fake tag service and a real database, and checks the page, the
 * requests, the stored rows and the refresh counters together. A typical test seeds the server,
 * the tables or both, creates a presenter whose list changes are recorded, starts an action and
 * turns the event loop until its callback comes. Loads are checked through the recorded view,
 * while edits are checked through the request fields and what the tables hold afterwards. The
 * cases also cover refusals before a request, failures after one, and an answer that arrives when
 * the presenter is already gone. The last test needs no database and checks the colour a new tag
 * starts with.
 */
#include "base/book/user_session.h"
#include "base/database/tag_group_dao.h"
#include "base/eventbus/event_names.h"
#include "base/tags/tag_list_service.h"
#include "base/tags/tag_manage_presenter.h"

#include "support/event_recorder.h"

#include "tags_fixture.h"

#include <memory>

namespace {

// Records what the presenter shows, as a page watching it sees it: "cache:" or "api:" and the
// groups.
class RecordingView : public QObject
{
public:
    // Reads `fromServer` at the moment `groups` changes, so the presenter must set `fromServer`
    // before it sets `groups`; the other order would give an entry the wrong prefix. The lambda
    // holds the presenter by reference, which works because the sender is a member of that
    // presenter and the connection ends with it.
    void watch(TagManagePresenter &presenter)
    {
        connect(&presenter.groups, &StateHolderBase::changed, this, [this, &presenter] {
            calls << (presenter.fromServer.get() ? QStringLiteral("api:")
                                                 : QStringLiteral("cache:"))
                    + TagTestNames::of(presenter.groups.get());
        });
    }
    QStringList calls;

    struct TagTestNames
    {
        static QString of(const QList<TagGroup> &groups)
        {
            QStringList out;
            for (const TagGroup &g : groups) {
                QStringList tags;
                // A group whose tag list is absent prints the same as one with an empty list:
                // "Trips[]".
                for (const Tag &t : g.tags.value_or(QList<Tag>()))
                    tags << t.name;
                // The ungrouped group is known by its empty id, not by its name.
                out << (g.id.isEmpty() ? QStringLiteral("-") : g.name) + QLatin1Char('[')
                        + tags.join(QLatin1Char(',')) + QLatin1Char(']');
            }
            return out.join(QLatin1Char(' '));
        }
    };
};

class TagManagePresenterTest : public TagTest
{
protected:
    // `status` picks which tags the page shows: 1 for the normal ones, Tag::kStatusArchived for
    // the archived ones.
    std::unique_ptr<TagManagePresenter> presenter(qint64 status = 1)
    {
        auto p = std::make_unique<TagManagePresenter>(
            status, UserSession::app(), dbp(), QStringLiteral("u1"));
        // Watching starts before any load, so the first list is recorded too.
        view.watch(*p);
        return p;
    }
    // Runs a load and waits for its end.
    void loadAuto(TagManagePresenter &p, bool force)
    {
        // The callback may come only after the event loop has turned, so the helper waits for it.
        // A failed wait ends this helper but not the test that called it.
        bool done = false;
        p.loadAuto(force, [&done] { done = true; });
        ASSERT_TRUE(waitUntil([&done] { return done; }));
    }
    // Runs an action whose end comes through `onEnd(bool)`; gives its success.
    bool run(const std::function<void(std::function<void(bool)>)> &action)
    {
        // The empty optional means "not ended yet", which keeps a callback that reports false
        // apart from one that never came. When the wait times out, the expectation fails and the
        // result is false.
        std::optional<bool> result;
        action([&result](bool ok) { result = ok; });
        EXPECT_TRUE(waitUntil([&result] { return result.has_value(); }));
        return result.value_or(false);
    }

    // Belongs to the fixture, so it outlives the presenters that tests hold in local variables.
    RecordingView view;
};

// Without force the load shows the local list first, here an empty one ("cache:" with nothing
// after it), and then the server's answer. "Old" has status 2, so the page of status 1 leaves it
// out although it is stored.
TEST_F(TagManagePresenterTest, EmptyTablesGiveTheCacheThenTheCompleteList)
{
    server.setTagGroups(Json::array({ group("g1", "Trips",
                            Json::array({ tag("t1", "g1", "Beach", 1600000100),
                                tag("t2", "g1", "Old", 1600000200, 2) })) }),
        1600000200000LL);
    auto p = presenter();
    loadAuto(*p, false);

    EXPECT_EQ(view.calls, QStringList({ "cache:", "api:Trips[Beach]" }));
    // With no refresh time saved, the request asks from 0, which gets the complete list.
    EXPECT_EQ(api.service.lastRequest(FakeSyncService::kTags)->field("lasttime"), "0");
    // Every status is stored; the time is the answer's latest change, not this device's clock.
    EXPECT_EQ(stored(), QStringList({ "Trips[Beach,Old]" }));
    EXPECT_EQ(refreshTime(), 1600000200000LL);
}

// The saved refresh time equals the time of the server's list, so the service has nothing new to
// send. The page then keeps the one cached list and gets no second, "api:" entry.
TEST_F(TagManagePresenterTest, AnUnchangedSetStoresNothingAndKeepsTheCacheAndTheTime)
{
    const Json groups = Json::array(
        { group("g1", "Trips", Json::array({ tag("t1", "g1", "Beach", 1600000100) })) });
    server.setTagGroups(groups, 1600000100000LL);
    store(groups);
    // Must match the time given to setTagGroups above; with an older value the service would
    // answer with a list and "Local" would be lost.
    KV::saveUserInt(QString::fromLatin1(TagsSyncPullImpl::kRefreshTimeKey), 1600000100000LL);
    // A local row the server does not know: an answer that were stored would drop it.
    TagDao(dbp()).insertOrReplace(*Tag::fromJson(tag("local", "g1", "Local", 1600000050)));
    const auto before = counters();

    auto p = presenter();
    loadAuto(*p, false);

    EXPECT_EQ(api.service.lastRequest(FakeSyncService::kTags)->field("lasttime"), "1600000100000");
    EXPECT_EQ(view.calls, QStringList({ "cache:Trips[Local,Beach]" }));
    EXPECT_EQ(stored(), QStringList({ "Trips[Local,Beach]" }));
    EXPECT_EQ(refreshTime(), 1600000100000LL);
    // No counter moves, so other tag views are not made to reload for nothing.
    EXPECT_EQ(counters(), before);
}

// The server was given no groups, so its complete list is empty. A forced load skips the cached
// list, hence the single "api:" entry, and an empty answer is still a valid one that removes the
// user's rows.
TEST_F(TagManagePresenterTest, AForcedEmptyAnswerClearsOnlyThisUsersTags)
{
    store(Json::array(
        { group("g1", "Trips", Json::array({ tag("t1", "g1", "Beach", 1600000100) })) }));
    // The rows carry "u2" themselves and are also stored under "u2", so they are a second user's
    // complete list in the same tables.
    store(Json::array({ group("g9", "Theirs",
              Json::array({ tag("t9", "g9", "Keep", 1600000100, 1, nullptr, "u2") }), 1600000000,
              "u2") }),
        QStringLiteral("u2"));
    auto p = presenter();
    loadAuto(*p, true);

    EXPECT_EQ(view.calls, QStringList({ "api:" }));
    EXPECT_EQ(stored(), QStringList());
    EXPECT_EQ(stored(QStringLiteral("u2")), QStringList({ "Theirs[Keep]" }));
}

// "Lost" is the odd case: the server sends it inside g2, but its own groupid names a group that
// does not exist. The answer is shown by where a tag was sent, the local listing by the tag's
// groupid, so "Lost" moves from Shops to "-" between the two.
TEST_F(TagManagePresenterTest, TheAnswerIsNarrowedToTheStatusAndUngroupedTagsFollowTheGroups)
{
    server.setTagGroups(
        Json::array({ group("g1", "Trips", Json::array({ tag("t1", "g1", "Beach", 1600000100) })),
            group("g2", "Shops",
                Json::array({ tag("t2", "g2", "Closed", 1600000100, 2),
                    tag("t4", "nowhere", "Lost", 1600000100, 2) })),
            group("", "", Json::array({ tag("t3", nullptr, "Loose", 1600000100, 2) })) }),
        1600000100000LL);
    auto archived = presenter(Tag::kStatusArchived);
    loadAuto(*archived, true);

    // The server's groups as they came, each narrowed to archived tags; a group without any stays.
    EXPECT_EQ(view.calls, QStringList({ "api:Trips[] Shops[Closed,Lost] -[Loose]" }));
    // The next local listing puts tags of no stored group, and of an unknown one, into "-".
    view.calls.clear();
    // The cached list is published before the call returns, so the next line can check it without
    // waiting.
    archived->loadFromCache();
    EXPECT_EQ(view.calls, QStringList({ "cache:Trips[] Shops[Closed] -[Lost,Loose]" }));
}

// The server's list is empty and newer than the stored one. If the failure were taken for an
// answer, "Beach" would be deleted and the new time saved.
TEST_F(TagManagePresenterTest, AFailedListChangesNothing)
{
    store(Json::array(
        { group("g1", "Trips", Json::array({ tag("t1", "g1", "Beach", 1600000100) })) }));
    server.setTagGroups(Json::array(), 1600000900000LL);
    server.failNext(
        QString::fromLatin1(FakeSyncService::kTags), FakeSyncService::FaultKind::ServerError);
    auto p = presenter();
    loadAuto(*p, true);

    // The load is forced, so no cached list is shown either; the toast below is all the user sees.
    EXPECT_EQ(view.calls, QStringList());
    EXPECT_EQ(stored(), QStringList({ "Trips[Beach]" }));
    // Saving a time after a failure would make the next load skip changes that never arrived.
    EXPECT_FALSE(refreshTime());
    EXPECT_EQ(api.toasts.messages(), QStringList({ "service unavailable" }));
}

// Where a new tag comes from decides its "groupid": the bottom bar gives none (null), the add
// chip of the ungrouped group "", a group's add chip its id.
TEST_F(TagManagePresenterTest, NewTagsSendTheirGroupAndColourAndAreStored)
{
    store(Json::array({ group("g1", "Trips") }));
    struct Case
    {
        const char *from;
        // Null and empty differ here: QString() is sent as JSON null, while QStringLiteral("") is
        // not null and is sent as "".
        QString groupId;
        const char *sentV;
        const char *storedAs;
    };
    // The cases share one database and depend on their order: "-[A,B]" in the second row holds the
    // tag A that the first row stored. Null and "" both end up in the ungrouped group.
    const Case cases[] = {
        { "bottom bar", QString(), R"({"groupid":null,"name":"A","color":"3792fa"})", "-[A]" },
        { "ungrouped card", QStringLiteral(""), R"({"groupid":"","name":"B","color":"3792fa"})",
            "-[A,B]" },
        { "group card", QStringLiteral("g1"), R"({"groupid":"g1","name":"C","color":"3792fa"})",
            "Trips[C]" },
    };
    auto p = presenter();
    // The colour is sent as six lower-case digits without the alpha part: 0xFF3792FA becomes
    // "3792fa".
    const QString color = TagManagePresenter::colorText(QColor::fromRgba(0xFF3792FA));
    ASSERT_EQ(color, "3792fa");
    const QStringList names { "A", "B", "C" };
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.from);
        const auto before = counters();
        // There are two results to check: saveTag returns whether the request was started, and
        // `onEnd` reports later whether it succeeded.
        EXPECT_TRUE(run([&](auto onEnd) {
            EXPECT_TRUE(p->saveTag(
                c.groupId, names.at(i), color, std::nullopt, c.groupId.isNull(), std::move(onEnd)));
        }));
        const FakeService::Request request = *api.service.lastRequest(FakeSyncService::kSubmitTag);
        // A new tag has no id yet, so "did" must be absent; sending it would mean a change to an
        // existing tag, as the change of group further down does.
        EXPECT_FALSE(request.hasField(QStringLiteral("did")));
        EXPECT_EQ(request.field("uid"), "u1");
        EXPECT_EQ(request.field("v"), c.sentV);
        EXPECT_TRUE(stored().contains(QString::fromLatin1(c.storedAs)))
            << stored().join(' ').toStdString();
        // Each of the three counters rises by exactly one for each saved tag.
        EXPECT_EQ(counters(), (std::array<int, 3> { before[0] + 1, before[1] + 1, before[2] + 1 }));
        EXPECT_FALSE(p->tagBusy.get());
        ++i;
    }
}

// These checks are made against the local tables before a request is built, and the call returns
// false at once. Names are trimmed first, so "  Trips " equals the stored "Trips" and "   " counts
// as empty.
TEST_F(TagManagePresenterTest, RefusedOrEmptyTagsAndGroupsSendNothing)
{
    store(Json::array(
        { group("g1", "Trips", Json::array({ tag("t1", "g1", "Beach", 1600000100) })) }));
    auto p = presenter();
    // A new tag of a name its group has; an empty name; a new group of a name the user has.
    EXPECT_FALSE(
        p->saveTag(QStringLiteral("g1"), QStringLiteral("Beach"), QString(), std::nullopt, true));
    EXPECT_FALSE(p->saveTag(QStringLiteral("g1"), QString(), QString(), std::nullopt, true));
    EXPECT_FALSE(p->saveGroup(std::nullopt, QStringLiteral("  Trips ")));
    EXPECT_FALSE(p->saveGroup(std::nullopt, QStringLiteral("   ")));
    // Only the two duplicates give a message; the empty names are refused silently.
    EXPECT_EQ(api.toasts.messages(), QStringList({ "Tag already exists", "Group already exists" }));
    EXPECT_TRUE(api.service.requestsTo(FakeSyncService::kSubmitTag).isEmpty());
    EXPECT_TRUE(api.service.requestsTo(FakeSyncService::kSubmitGroup).isEmpty());
    // A refused save must not leave the busy flag set, or the next valid one would be blocked.
    EXPECT_FALSE(p->tagBusy.get());

    // The same name in another group, and a rename to a name in use, are the server's to judge.
    server.setTagGroups(Json::array({ group("g1", "Trips"), group("g2", "Shops") }), 1);
    // Replaces the user's whole stored list, so both groups exist locally before the rename.
    store(Json::array({ group("g1", "Trips"), group("g2", "Shops") }));
    EXPECT_TRUE(run([&](auto onEnd) {
        EXPECT_TRUE(p->saveGroup(*TagGroup::fromJson(group("g2", "Shops")),
            QStringLiteral(" Trips "), std::move(onEnd)));
        // One group request at a time.
        EXPECT_TRUE(p->groupBusy.get());
        // Called while the rename is still under way, before the event loop has turned, so the
        // busy flag is what refuses it.
        EXPECT_FALSE(p->saveGroup(std::nullopt, QStringLiteral("Other")));
    }));
    // Still the rename, with its spaces trimmed, so "Other" was never sent.
    EXPECT_EQ(api.service.lastRequest(FakeSyncService::kSubmitGroup)->field("v"), "Trips");
    EXPECT_EQ(api.service.lastRequest(FakeSyncService::kSubmitGroup)->field("did"), "g2");
    // Two groups of one name may be stored; they differ by id.
    EXPECT_EQ(stored(), QStringList({ "Trips[]", "Trips[]" }));
    EXPECT_FALSE(p->groupBusy.get());
}

TEST_F(TagManagePresenterTest, ArchiveRestoreChangeGroupAndDelete)
{
    server.setTagGroups(
        Json::array({ group("g1", "Trips",
                          Json::array({ tag("t1", "g1", "Beach", 1600000100, 1, "326beb") })),
            group("g2", "Shops") }),
        1600000100000LL);
    auto p = presenter();
    loadAuto(*p, true);
    // A copy taken before the actions. It keeps the normal status and the group g1 while the
    // stored row changes below.
    const Tag beach = *TagDao(dbp()).findById(QStringLiteral("t1"));
    // Reads the row anew on each call, so it gives the stored status and not that of the copy.
    const auto statusOf = [this] { return TagDao(dbp()).findById(QStringLiteral("t1"))->status; };

    EXPECT_TRUE(run([&](auto onEnd) { p->archiveTag(beach, std::move(onEnd)); }));
    EXPECT_EQ(statusOf(), Tag::kStatusArchived);
    // The same call archives and restores. `beach` still says normal in both calls, so the
    // direction cannot come from the status of the tag passed in.
    EXPECT_TRUE(run([&](auto onEnd) { p->archiveTag(beach, std::move(onEnd)); }));
    EXPECT_EQ(statusOf(), Tag::kStatusNormal);

    // A change of group sends the name and the colour text as stored (never "FF326beb").
    EXPECT_TRUE(run([&](auto onEnd) {
        EXPECT_TRUE(
            p->changeGroup(beach, *TagGroup::fromJson(group("g2", "Shops")), std::move(onEnd)));
    }));
    const FakeService::Request moved = *api.service.lastRequest(FakeSyncService::kSubmitTag);
    EXPECT_EQ(moved.field("did"), "t1");
    EXPECT_EQ(moved.field("v"), R"({"groupid":"g2","name":"Beach","color":"326beb"})");
    EXPECT_EQ(stored(), QStringList({ "Trips[]", "Shops[Beach]" }));

    // Created just before the deletion, so the events of the earlier actions are not in the list.
    // The order of the two names is checked as well.
    EventRecorder events({ kEventBillMainRefreshLocal, kEventAssetDetailChangeSingle });
    const auto before = counters();
    EXPECT_TRUE(run([&](auto onEnd) { p->deleteTag(beach, true, std::move(onEnd)); }));
    EXPECT_EQ(stored(), QStringList({ "Trips[]", "Shops[]" }));
    EXPECT_EQ(
        events.names(), QStringList({ "bill.main_refresh_local", "asset.detail_change_single" }));
    EXPECT_EQ(counters(), (std::array<int, 3> { before[0] + 1, before[1] + 1, before[2] + 1 }));
}

// Deleting a group keeps its tags. Both the normal "Beach" and the archived "Hotel" lose their
// group, and the Trips row itself is gone.
TEST_F(TagManagePresenterTest, DeletingAGroupMovesItsTagsToUngrouped)
{
    server.setTagGroups(Json::array({ group("g1", "Trips",
                            Json::array({ tag("t1", "g1", "Beach", 1600000100),
                                tag("t2", "g1", "Hotel", 1600000100, 2) })) }),
        1600000100000LL);
    auto p = presenter();
    loadAuto(*p, true);
    EXPECT_TRUE(run([&](auto onEnd) {
        p->deleteGroup(*TagGroup::fromJson(group("g1", "Trips")), std::move(onEnd));
    }));
    EXPECT_EQ(api.service.lastRequest(FakeSyncService::kDeleteGroup)->field("did"), "g1");
    EXPECT_EQ(stored(), QStringList({ "-[Beach,Hotel]" }));
    // The server agrees: a complete list gives the same.
    loadAuto(*p, true);
    EXPECT_EQ(stored(), QStringList({ "-[Beach,Hotel]" }));
}

TEST_F(TagManagePresenterTest, ARefusedActionChangesNothingAndRaisesNoCounter)
{
    store(Json::array(
        { group("g1", "Trips", Json::array({ tag("t1", "g1", "Beach", 1600000100) })) }));
    server.setTagGroups(Json::array({ group("g1", "Trips",
                            Json::array({ tag("t1", "g1", "Beach", 1600000100) })) }),
        1);
    // failAlways, unlike failNext, also refuses a repeated request, so a retry could not turn the
    // failure into a success.
    server.failAlways(QString::fromLatin1(FakeSyncService::kDeleteTag),
        { FakeSyncService::FaultKind::ServerError });
    server.failAlways(QString::fromLatin1(FakeSyncService::kSubmitTag),
        { FakeSyncService::FaultKind::ServerError });
    auto p = presenter();
    const auto before = counters();
    const Tag beach = *TagDao(dbp()).findById(QStringLiteral("t1"));
    EXPECT_FALSE(run([&](auto onEnd) { p->deleteTag(beach, true, std::move(onEnd)); }));
    // The local checks pass here, so the refusal comes from the server and arrives through
    // `onEnd`.
    EXPECT_FALSE(run([&](auto onEnd) {
        p->saveTag(
            QString(), QStringLiteral("New"), QString(), std::nullopt, true, std::move(onEnd));
    }));
    EXPECT_EQ(stored(), QStringList({ "Trips[Beach]" }));
    EXPECT_EQ(counters(), before);
    // The flag is released after a failure too, so the user can try again.
    EXPECT_FALSE(p->tagBusy.get());
}

// A request that ends after its page (and presenter) closed still stores its answer and tells
// the other tag views.
TEST_F(TagManagePresenterTest, AnAnswerAfterThePageClosedIsStillStored)
{
    // The answer is held back so that the presenter is destroyed while its request is still open.
    server.failNext(QString::fromLatin1(FakeSyncService::kSubmitTag),
        { FakeSyncService::FaultKind::Late, 0, 200 });
    auto p = presenter();
    bool ended = false;
    EXPECT_TRUE(p->saveTag(QString(), QStringLiteral("Late"), QString(), std::nullopt, true,
        [&ended](bool) { ended = true; }));
    // Taken after the request has started and before the event loop turns, so a later change can
    // only come from the answer.
    const auto before = counters();
    p.reset();
    // The counters are the signal to wait for, because the callback does not come once the
    // presenter is gone.
    ASSERT_TRUE(waitUntil([this, before] { return counters() != before; }));
    EXPECT_EQ(stored(), QStringList({ "-[Late]" }));
    // The callback is dropped with the presenter, since it may refer to a page that no longer
    // exists.
    EXPECT_FALSE(ended);
}

TEST(TagManagePresenter, StartColourOfANewTag)
{
    // Builds a group of two tags where only the last colour varies. The first is "ffffff", so
    // taking the wrong tag would show up as white. Passing nullopt gives a group without tags,
    // while a null QString gives a last tag without a colour.
    const auto groupWith = [](std::optional<QString> lastColor) {
        TagGroup g;
        g.id = QStringLiteral("g1");
        if (lastColor) {
            Tag first;
            first.color = QStringLiteral("ffffff");
            Tag last;
            last.color = *lastColor;
            g.tags = QList<Tag> { first, last };
        } else {
            g.tags = QList<Tag>();
        }
        return g;
    };
    struct Case
    {
        const char *what;
        std::optional<TagGroup> group;
        // Empty when there is no colour to start from.
        std::optional<QRgb> color;
    };
    // Six digits get a full alpha, so "326beb" gives 0xFF326BEB; with eight digits the first two
    // are the alpha, so "80326beb" gives 0x80326BEB. Other lengths give no colour, and a last tag
    // without one does not fall back to the first tag's.
    const Case cases[] = {
        { "no group (bottom bar)", std::nullopt, std::nullopt },
        { "a group without tags", groupWith(std::nullopt), std::nullopt },
        { "six digits", groupWith(QStringLiteral("326beb")), 0xFF326BEB },
        { "eight digits", groupWith(QStringLiteral("80326beb")), 0x80326BEB },
        { "no colour", groupWith(QString()), std::nullopt },
        { "five digits", groupWith(QStringLiteral("326be")), std::nullopt },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<QColor> color = TagManagePresenter::startColorFor(c.group);
        // Must stop the test on a mismatch, because the comparison below dereferences `c.color`.
        ASSERT_EQ(color.has_value(), c.color.has_value());
        if (color) {
            EXPECT_EQ(color->rgba(), *c.color);
        }
    }
}

} // namespace
