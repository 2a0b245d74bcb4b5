/*
 * Runs the grace period presenter against a real database in a temporary directory and a fake
 * service. Cards are stored first, then load() reads them, and the entry text, the list and the
 * disabled-card table are compared with worked figures. Edits go back through save() on a copy of
 * the list, while switchOff() changes the stored switch and sends it to the service.
 */
#include "base/asset/grace_period_presenter.h"

#include "base/config/user_api_configs.h"
#include "base/database/asset_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/grace_period_disable_dao.h"

#include "asset_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/scoped_time_zone.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace asset_fixture;

namespace {

class GracePeriodPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("grace.db")), QString());
        api.signIn();
        // The switch is reached through a free function, not through the fixture, so it is read
        // again after sign-in; the tests need it on, and one of them turns it off.
        reloadGracePeriodSwitch();
    }

    // A card of `user` with statement day `stateDay` and repayment text `pay`.
    Asset storeCard(
        qint64 id, int stateDay, const QString &pay, const QString &user = QStringLiteral("u100"))
    {
        Asset asset = card(id, -10);
        asset.userid = user;
        asset.creditInfo->statedate = stateDay;
        asset.creditInfo->paydate2 = pay;
        AssetDao(db.get()).insertOrReplace(asset);
        return asset;
    }

    // Members are destroyed in reverse order, so the database closes before its directory is
    // removed.
    FakeApi api;
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

TEST_F(GracePeriodPresenterTest, EntryNamesTheLongestEnabledCardOrShowsDashes)
{
    // In Berlin summer time starts on 31 March 2024, inside both periods, so a count based on
    // elapsed hours could lose a day there; Shanghai has no such change.
    for (const char *zone : { "Asia/Shanghai", "Europe/Berlin" }) {
        SCOPED_TRACE(zone);
        ScopedTimeZone tz(zone);
        // Built after the zone is set, because QDateTime takes 9:00 as local time.
        FakeClock clock(QDateTime(QDate(2024, 3, 10), QTime(9, 0)).toMSecsSinceEpoch());
        // A purchase on 10 March misses the statement of 5 March and falls into that of 5 April,
        // repaid on 20 April: 42 days with both ends counted.
        storeCard(1, 5, QStringLiteral("20")); // 42 days today
        storeCard(2, 25, QStringLiteral("20d")); // 36 days today
        GracePeriodPresenter presenter(db.get(), QStringLiteral("u100"));
        presenter.load();
        GracePeriodEntryText entry = presenter.entryText();
        EXPECT_TRUE(entry.shown);
        EXPECT_EQ(entry.name, QStringLiteral("a1"));
        EXPECT_EQ(entry.days, QStringLiteral("42 days"));
        EXPECT_EQ(GracePeriodPresenter::periodsText(presenter.list()->at(0)),
            QStringLiteral("42 days/47 days"));
        // "20 days after the 25th": this month's statement on 25 March, repayment on 14 April.
        EXPECT_EQ(GracePeriodPresenter::statementText(*presenter.list()->at(1).asset.creditInfo),
            QStringLiteral("Statement 25 Repayment 14"));

        QList<GracePeriod> edited = *presenter.list();
        for (GracePeriod &period : edited)
            period.enabled = false;
        presenter.save(edited);
        entry = presenter.entryText();
        EXPECT_TRUE(entry.shown);
        EXPECT_TRUE(entry.name.isEmpty());
        EXPECT_EQ(entry.days, QStringLiteral("--"));
        presenter.save(*presenter.list());
        // Both zones share one database, so rows left here would start the second pass with its
        // cards disabled.
        GracePeriodDisableDao(db.get()).deleteAll();
    }
}

TEST_F(GracePeriodPresenterTest, SavingRewritesOnlyThisUsersCards)
{
    storeCard(1, 5, QStringLiteral("20"));
    storeCard(2, 5, QStringLiteral("20"));
    storeCard(9, 5, QStringLiteral("20"), QStringLiteral("u200"));
    GracePeriodDisableDao disabled(db.get());
    // Card 9 belongs to u200, yet its row sits in the same table: saving for u100 must turn {1, 9}
    // into {2, 9}, not clear the table.
    disabled.saveAll(QList<GracePeriodDisable> { GracePeriodDisable(1), GracePeriodDisable(9) });

    GracePeriodPresenter presenter(db.get(), QStringLiteral("u100"));
    presenter.load();
    // Card 1 is listed although disabled; only the other user's card is left out.
    ASSERT_EQ(presenter.list()->size(), 2);
    EventRecorder events({ QStringLiteral("grace_period.refresh") });
    QList<GracePeriod> edited = *presenter.list();
    for (GracePeriod &period : edited)
        period.enabled = period.asset.assetId == 1; // 1 back on, 2 left out
    presenter.save(edited);

    EXPECT_EQ(disabled.listIds(), (QSet<qint64> { 2, 9 }));
    EXPECT_EQ(events.count(QStringLiteral("grace_period.refresh")), 1);
}

TEST_F(GracePeriodPresenterTest, SwitchingOffTellsTheServerAndStoresTheSwitch)
{
    api.service.on(QStringLiteral("user/updateconfig"),
        [](const FakeService::Request &) { return FakeService::Reply::ok(); });
    storeCard(1, 5, QStringLiteral("20"));
    GracePeriodPresenter presenter(db.get(), QStringLiteral("u100"));
    presenter.load();
    ASSERT_TRUE(presenter.entryText().shown);

    presenter.switchOff();

    EXPECT_FALSE(gracePeriodSwitchProvider().get());
    EXPECT_FALSE(UserApiConfigs::isGracePeriodEnabled());
    EXPECT_FALSE(presenter.list());
    EXPECT_FALSE(presenter.entryText().shown);
    // The local state above is checked before this wait, so it must not depend on the service's
    // answer.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return api.service.requestCount(QStringLiteral("user/updateconfig")) == 1; }, 5000));
    EXPECT_EQ(
        api.service.lastRequest(QStringLiteral("user/updateconfig"))->field(QStringLiteral("v")),
        QStringLiteral("{\"graceperiod\":false}"));
    EXPECT_TRUE(FakeApi::waitForRequestsToEnd());
}

} // namespace
