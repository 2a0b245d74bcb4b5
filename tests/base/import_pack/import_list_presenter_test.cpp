// The past imports against a real database and the fake service's import area: the list, and a
// deletion that removes the pack's local bills and nothing else.

#include "base/import_pack/import_list_presenter.h"

#include "base/book/user_session.h"
#include "base/database/bill_dao.h"
#include "base/eventbus/event_names.h"
#include "support/dao_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_import_service.h"
#include "support/scoped_time_zone.h"

#include <QTest>

#include <gtest/gtest.h>

namespace import_list_presenter_test {
namespace {

using Json = FakeService::Json;

// Pairs the real test database with a signed-in fake service, so that a presenter can be checked
// on both its list and the local bill rows.
class ImportListPresenterTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        api_.signIn(QStringLiteral("u1"), QStringLiteral("token-1"));
        // The presenter is built last because it takes the session and the database, which are
        // ready only after the base set-up and the sign-in; the optional makes this late
        // construction possible.
        presenter_.emplace(UserSession::app(), dbp());
    }
    void TearDown() override
    {
        // Requests still running must end before the sign-out and before the fixture's members go
        // away, as their replies could otherwise arrive in the middle of either.
        FakeApi::waitForRequestsToEnd();
        api_.signOut();
    }
    void storeBill(qint64 id, const QString &userId, qint64 packId)
    {
        Bill b;
        b.id = id;
        b.userid = userId;
        b.packId = packId;
        b.time = 1700000000;
        b.status = Bill::kStatusSynced;
        BillDao(dbp()).insertOrReplace(b);
    }
    QList<qint64> packIds() const
    {
        QList<qint64> ids;
        for (const ImportPack &p : presenter_->packs.get())
            ids.append(p.id);
        return ids;
    }

    // Declaration order matters: the import service is built on the service inside api_, so api_
    // must come first.
    FakeApi api_;
    FakeImportService imports_ { api_.service, {} };
    std::optional<ImportListPresenter> presenter_;
};

} // namespace

TEST_F(ImportListPresenterTest, RefreshListsTheUsersPacksAndARefusalKeepsThem)
{
    const qint64 first = imports_.addConfirmed(QStringLiteral("u1"), QStringLiteral("March"), {});
    const qint64 second = imports_.addConfirmed(QStringLiteral("u1"), QStringLiteral("April"), {});
    imports_.addConfirmed(QStringLiteral("u2"), QStringLiteral("Other"), {});
    ASSERT_TRUE(presenter_->refresh());
    // A second refresh is turned down while the first is still loading.
    EXPECT_FALSE(presenter_->refresh());
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !presenter_->loadState().get().isLoading(); }, 10000));
    // The pack confirmed later comes first, and the pack of u2 is absent.
    EXPECT_EQ(packIds(), (QList<qint64> { second, first }));
    EXPECT_EQ(api_.service.lastRequest(QStringLiteral("import/packs"))->field("uid"), "u1");

    api_.service.on(QStringLiteral("import/packs"), [](const FakeService::Request &) {
        return FakeService::Reply::error(500, QStringLiteral("Later"));
    });
    // True means only that loading has started. The error reply shows in the loading state ending
    // while the old list stays.
    ASSERT_TRUE(presenter_->refresh());
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !presenter_->loadState().get().isLoading(); }, 10000));
    EXPECT_EQ(packIds(), (QList<qint64> { second, first }));
}

TEST_F(ImportListPresenterTest, DeleteRemovesThePackAndOnlyItsLocalBills)
{
    EventRecorder events({ QString(kEventBillMainRefreshLocal) });
    const qint64 doomed = imports_.addConfirmed(QStringLiteral("u1"), QStringLiteral("March"), {});
    const qint64 kept = imports_.addConfirmed(QStringLiteral("u1"), QStringLiteral("April"), {});
    // Only bills 1 and 2 match both the user and the pack to delete: 3 differs in its pack, 4 in
    // its user, and 5 has pack -1.
    storeBill(1, QStringLiteral("u1"), doomed);
    storeBill(2, QStringLiteral("u1"), doomed);
    storeBill(3, QStringLiteral("u1"), kept);
    storeBill(4, QStringLiteral("u2"), doomed); // another user's copy in a shared book
    storeBill(5, QStringLiteral("u1"), -1);
    ASSERT_TRUE(presenter_->refresh());
    ASSERT_TRUE(
        QTest::qWaitFor([this] { return !presenter_->loadState().get().isLoading(); }, 10000));

    ImportPack target;
    // The id is the only field set, so it alone must be enough for the request, the local bills
    // and the list.
    target.id = doomed;
    QList<bool> ends;
    ASSERT_TRUE(presenter_->deletePack(target, [&ends](bool deleted) { ends.append(deleted); }));
    // While one deletion is running another is refused, even for the same pack.
    EXPECT_FALSE(presenter_->deletePack(target));
    ASSERT_TRUE(QTest::qWaitFor([&ends] { return !ends.isEmpty(); }, 10000));
    EXPECT_EQ(ends, QList<bool> { true });
    EXPECT_EQ(api_.service.lastRequest(QStringLiteral("import/deletepack"))->field("did"),
        QString::number(doomed));
    EXPECT_EQ(packIds(), QList<qint64> { kept });
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM user_bill WHERE id IN (1, 2)"), 0);
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM user_bill WHERE id IN (3, 4, 5)"), 3);
    // Two bills were removed, yet the refresh event is posted once for the whole deletion.
    EXPECT_EQ(events.names(), QStringList { QString(kEventBillMainRefreshLocal) });

    // A refused deletion changes nothing.
    events.clear();
    api_.service.on(QStringLiteral("import/deletepack"), [](const FakeService::Request &) {
        return FakeService::Reply::error(500, QStringLiteral("Later"));
    });
    target.id = kept;
    ASSERT_TRUE(presenter_->deletePack(target, [&ends](bool deleted) { ends.append(deleted); }));
    // The first deletion already left one entry in ends, so the wait is for a second one and not
    // just for a filled list.
    ASSERT_TRUE(QTest::qWaitFor([&ends] { return ends.size() == 2; }, 10000));
    EXPECT_EQ(ends.last(), false);
    EXPECT_EQ(packIds(), QList<qint64> { kept });
    // Bills 3, 4 and 5 survived the first deletion, and the refused one must leave bill 3 of this
    // pack in place too.
    EXPECT_EQ(countRows("SELECT COUNT(*) FROM user_bill"), 3);
    EXPECT_TRUE(events.events().empty());
}

TEST_F(ImportListPresenterTest, RowTexts)
{
    // The zone is fixed because the line shows local time: 1700000000 is 22:13:20 on 14 November
    // 2023 in UTC, but another hour elsewhere.
    ScopedTimeZone zone("UTC");
    ImportPack p;
    p.time = 1700000000;
    p.count = 12;
    EXPECT_EQ(ImportListPresenter::countLine(p), "2023-11-14 22:13:20  12 txns");
    // A pack without info has no file line at all, so the result is a null string.
    EXPECT_TRUE(ImportListPresenter::fileLine(p).isNull());
    p.info = ImportPackInfo { QStringLiteral("march.csv") };
    EXPECT_EQ(ImportListPresenter::fileLine(p), QStringLiteral("File: march.csv"));
}

} // namespace import_list_presenter_test
