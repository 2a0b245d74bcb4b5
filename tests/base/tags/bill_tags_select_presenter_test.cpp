/*
 * Drives the bill tag selector against a fake service, a local database and a clock moved by hand,
 * checking what may be chosen, when the tag list is requested again and how a new tag is made.
 * Loading comes before tapping, because the taps use tags read back from the database, which
 * starts empty and is filled by the service's answer. Results are seen through the presenter's
 * observable values, the recorded selection changes, the toasts and the service's request log. The
 * chosen tags also go to a provider outside the presenter, so setup empties it for each test.
 */
#include "base/tags/bill_tags_select_presenter.h"

#include "base/book/user_session.h"
#include "tags_fixture.h"

#include <memory>

namespace {

class BillTagsSelectTest : public TagTest
{
protected:
    void SetUp() override
    {
        TagTest::SetUp();
        // The provider is reached without the fixture, so a selection left by an earlier test
        // could otherwise still be in it.
        billTagsProvider().set({});
        // Eight groups' worth of tags: "T1" ... "T9" in "Trips", "Solo" without a group.
        Json tags = Json::array();
        for (int i = 1; i <= 9; ++i) {
            const std::string id = "t" + std::to_string(i);
            const std::string name = "T" + std::to_string(i);
            tags.push_back(tag(id.c_str(), "g1", name.c_str(), 1600000000 + i));
        }
        // The trailing 2 makes this tag archived. The service sends it, yet neither the groups nor
        // the count include it: T1 to T9 plus Solo give 10.
        tags.push_back(tag("ta", "g1", "Gone", 1600000000, 2));
        server.setTagGroups(
            Json::array({ group("g1", "Trips", tags),
                group("", "", Json::array({ tag("s1", nullptr, "Solo", 1600000000) })) }),
            1600000009000LL);
    }

    std::unique_ptr<BillTagsSelectPresenter> selector(QList<Tag> initial = {})
    {
        auto p = std::make_unique<BillTagsSelectPresenter>(
            initial, UserSession::app(), dbp(), QStringLiteral("u1"));
        // Each change is recorded as one string of comma-joined ids, so an emptied selection
        // leaves one empty string, not an empty list.
        p->onSelectChanged = [this](const QList<Tag> &tags) { changes << ids(tags).join(','); };
        return p;
    }
    // Loads and waits for the server refresh to end, when one starts.
    void load(BillTagsSelectPresenter &p, const QString &keyword = QString())
    {
        p.loadData(keyword);
        // Passes at once when no refresh started. A failed assertion here leaves only this helper;
        // the calling test goes on.
        ASSERT_TRUE(waitUntil([&p] { return !p.loadState().get().isLoading(); }));
    }
    // Dereferences the lookup unchecked, so the id must already be stored: call load() first.
    Tag storedTag(const char *id) { return *TagDao(dbp()).findById(QString::fromLatin1(id)); }
    // A tag with only an id and a name, which is in neither the service's list nor the database,
    // like one the opener passes in but no chip shows.
    static Tag hidden(const char *id)
    {
        Tag t;
        t.id = QString::fromLatin1(id);
        t.name = t.id;
        return t;
    }
    static QStringList ids(const QList<Tag> &tags)
    {
        QStringList out;
        for (const Tag &t : tags)
            out << t.id;
        return out;
    }
    int listCalls()
    {
        return api.service.requestCount(QString::fromLatin1(FakeSyncService::kTags));
    }

    QStringList changes;
};

TEST_F(BillTagsSelectTest, TapsBuildTheSelectionAndWriteItForEveryOpener)
{
    auto p = selector({ hidden("archived") });
    load(*p);
    using T = BillTagsSelectPresenter::Toggle;
    EXPECT_EQ(p->toggle(storedTag("t1")), T::Added);
    EXPECT_EQ(p->toggle(storedTag("t2")), T::Added);
    EXPECT_EQ(p->toggle(storedTag("t1")), T::Removed);
    EXPECT_EQ(p->toggle(storedTag("t1")), T::Added); // back at the end
    // The tag the opener gave and no chip shows stays, and goes back with every change.
    EXPECT_EQ(
        changes, QStringList({ "archived,t1", "archived,t1,t2", "archived,t2", "archived,t2,t1" }));
    EXPECT_EQ(ids(billTagsProvider().get()), QStringList({ "archived", "t2", "t1" }));
    EXPECT_TRUE(p->isSelected(storedTag("t2")));
}

TEST_F(BillTagsSelectTest, EightTagsAtMostCountingHiddenOnes)
{
    auto p = selector({ hidden("old1"), hidden("old2") });
    load(*p);
    using T = BillTagsSelectPresenter::Toggle;
    for (const char *id : { "t1", "t2", "t3", "t4", "t5", "t6" })
        ASSERT_EQ(p->toggle(storedTag(id)), T::Added);
    // Two hidden tags and six taps make 8, so the ninth is refused with a toast and the selection
    // stays at 8. Removing t1 leaves 7, which makes room for t7.
    EXPECT_EQ(p->toggle(storedTag("t7")), T::Full);
    EXPECT_EQ(api.toasts.messages(), QStringList({ "A single bill can have up to 8 tags." }));
    EXPECT_EQ(p->selection.get().size(), 8);
    EXPECT_EQ(p->toggle(storedTag("t1")), T::Removed);
    EXPECT_EQ(p->toggle(storedTag("t7")), T::Added);
}

TEST_F(BillTagsSelectTest, SignedOutTapsOnlyDeselect)
{
    auto p = selector({ hidden("old1") });
    load(*p);
    // Signing out comes after the load, so t1 is still stored and the refused tap is due to the
    // session alone.
    api.signOut();
    using T = BillTagsSelectPresenter::Toggle;
    EXPECT_EQ(p->toggle(storedTag("t1")), T::SignedOut);
    EXPECT_EQ(p->toggle(hidden("old1")), T::Removed);
    // One entry only: the refused tap reported nothing, and removing old1 emptied the selection.
    EXPECT_EQ(changes, QStringList({ "" }));
}

TEST_F(BillTagsSelectTest, TheCompleteListIsFetchedOnlyWhenNothingShowsOrAnHourPassed)
{
    auto p = selector();
    // Nothing stored: the complete list, silently.
    load(*p);
    EXPECT_EQ(listCalls(), 1);
    const FakeService::Request request = *api.service.lastRequest(FakeSyncService::kTags);
    // A last time of 0 asks for the whole list rather than for changes since an earlier answer.
    EXPECT_EQ(request.field("lasttime"), "0");
    EXPECT_EQ(
        names(p->groups.get()), QStringList({ "Trips[T1,T2,T3,T4,T5,T6,T7,T8,T9]", "-[Solo]" }));
    EXPECT_EQ(p->tagCount.get(), 10);

    load(*p);
    clock.advance(BillTagsSelectPresenter::kRefreshSpanMs);
    load(*p);
    // An age of exactly the span is not enough; one millisecond more starts the second request.
    EXPECT_EQ(listCalls(), 1);
    clock.advance(1);
    load(*p);
    EXPECT_EQ(listCalls(), 2);

    // A failed refresh keeps the list and stores no time: the next load asks again.
    clock.advance(BillTagsSelectPresenter::kRefreshSpanMs + 1);
    server.failNext(
        QString::fromLatin1(FakeSyncService::kTags), FakeSyncService::FaultKind::ServerError);
    load(*p);
    EXPECT_EQ(p->tagCount.get(), 10);
    EXPECT_TRUE(api.toasts.messages().isEmpty());
    load(*p);
    // The failed request counts as the third. The fourth follows without moving the clock, which
    // shows that the failure did not renew the list's age.
    EXPECT_EQ(listCalls(), 4);
}

TEST_F(BillTagsSelectTest, SearchIsLocalAndTheCompleteListReplacesAFilteredOne)
{
    auto p = selector();
    load(*p);
    load(*p, QStringLiteral("T1"));
    EXPECT_EQ(names(p->groups.get()), QStringList({ "Trips[T1]" }));
    EXPECT_EQ(p->foundCount.get(), 1);
    EXPECT_FALSE(p->allowsAddRow());
    load(*p, QStringLiteral("Gone")); // archived: never found
    EXPECT_EQ(p->foundCount.get(), 0);
    EXPECT_TRUE(p->allowsAddRow());

    // The hourly refresh arrives while a keyword is set: the complete list shows.
    clock.advance(BillTagsSelectPresenter::kRefreshSpanMs + 1);
    load(*p, QStringLiteral("T1"));
    // load() returns only after the refresh has ended, so these values belong to the complete list
    // and not to the local search for T1 before it.
    EXPECT_EQ(p->tagCount.get(), 10);
    EXPECT_EQ(p->foundCount.get(), 0);
    EXPECT_TRUE(p->allowsAddRow());
}

TEST_F(BillTagsSelectTest, ATagMadeFromTheSearchTextIsStoredNotChosen)
{
    auto p = selector();
    load(*p);
    bool ended = false;
    EXPECT_FALSE(p->submitTag(QStringLiteral("   "), [] {}));
    ASSERT_TRUE(p->submitTag(QStringLiteral(" Camping "), [&ended] { ended = true; }));
    // Nothing has waited for the service since the first submission, so that creation is still
    // open and blocks this one.
    EXPECT_FALSE(p->submitTag(QStringLiteral("Other"), [] {})); // one at a time
    ASSERT_TRUE(waitUntil([&ended] { return ended; }));
    // Compared as raw text, so key order and the explicit nulls matter. The name arrives without
    // its surrounding spaces.
    EXPECT_EQ(api.service.lastRequest(FakeSyncService::kSubmitTag)->field("v"),
        R"({"groupid":null,"name":"Camping","color":null})");
    EXPECT_TRUE(p->selection.get().isEmpty());
    EXPECT_TRUE(stored().contains("-[Solo,Camping]")) << stored().join(' ').toStdString();
    EXPECT_FALSE(p->creating.get());

    // A refusal is shown and still ends the creation.
    ended = false;
    server.failNext(
        QString::fromLatin1(FakeSyncService::kSubmitTag), FakeSyncService::FaultKind::ServerError);
    ASSERT_TRUE(p->submitTag(QStringLiteral("Refused"), [&ended] { ended = true; }));
    // Waits for the second creation only because the flag was set back to false; the first had
    // left it true.
    ASSERT_TRUE(waitUntil([&ended] { return ended; }));
    EXPECT_EQ(api.toasts.messages(), QStringList({ "service unavailable" }));
}

TEST_F(BillTagsSelectTest, AnswersAfterTheSelectorClosedAreDropped)
{
    // Delays the answer so that the selector can be destroyed while its request is still open.
    server.failNext(
        QString::fromLatin1(FakeSyncService::kTags), { FakeSyncService::FaultKind::Late, 0, 200 });
    auto p = selector();
    p->loadData();
    // Without a request under way at this point, destroying the selector would prove nothing about
    // late answers.
    ASSERT_TRUE(p->loadState().get().isLoading());
    p.reset();
    // The list is still stored once it comes; nothing of the closed selector runs.
    ASSERT_TRUE(waitUntil([this] { return !stored().isEmpty(); }));
    EXPECT_TRUE(changes.isEmpty());
}

} // namespace
