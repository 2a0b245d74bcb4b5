/*
 * Runs the asset trend presenter and the balance sheet detail presenter against a temporary
 * database, a scripted server and a fixed clock. Stored accounts and snapshots are loaded into the
 * presenter's sheets, newest first, with the live sheet in front when the period reaches the
 * current month. A download replaces the stored snapshots and is followed by another load. Loads
 * finish asynchronously, so a test starts one and calls settle before it reads the result. The
 * refresh stamp in KV decides whether a first load downloads; tests about local data alone set it
 * beforehand with recordExpire.
 */
#include "base/asset_record/asset_trend_presenter.h"
#include "base/asset_record/balance_sheet_detail_presenter.h"
#include "base/book/user_session.h"
#include "base/database/asset_dao.h"
#include "base/database/asset_snapshot_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"

#include <QDate>
#include <QDateTime>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Json = nlohmann::ordered_json;

// The sign-in, the accounts, the snapshots and the presenters share this id, so the loads find the
// rows stored by the tests.
const QString kPresenterUser = QStringLiteral("u100");

Asset account(qint64 id, int type, qint64 created, double init)
{
    Asset a(kPresenterUser);
    a.assetId = id;
    a.type = type;
    a.stype = type == Asset::kTypeDebtLoan ? Asset::kSubTypeDebt : 11;
    a.name = QStringLiteral("a%1").arg(id);
    a.icon = QStringLiteral("icon");
    a.createtime = created;
    a.incount = 1;
    // extra needs a value before initmoney can be written through it.
    a.extra = AssetExtra();
    a.extra->initmoney = init;
    return a;
}

QString monthText(qint64 seconds)
{
    // Converts in local time, matching localSeconds, and does not pad the month: March 2024 gives
    // "2024_3".
    const QDate day = QDateTime::fromSecsSinceEpoch(seconds).date();
    return QStringLiteral("%1_%2").arg(day.year()).arg(day.month());
}

QString monthText(const DateFilter &month)
{
    return QStringLiteral("%1_%2").arg(month.year()).arg(month.month());
}

// Keeps the order of the list, so comparing the result also checks that the newest month comes
// first.
QStringList monthsOf(const QList<BalanceSheetPtr> &sheets)
{
    QStringList out;
    for (const BalanceSheetPtr &sheet : sheets)
        out << monthText(sheet->timeInSec);
    return out;
}

// The cash account 1 (1000 since October 2023) on 15 March 2024, 12:00; the live sheet holds
// 1500 in the current month.
class AssetTrendPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("trend.db")), QString());
        api.signIn(kPresenterUser);
        AssetDao(db.get()).saveAll(
            QList<Asset> { account(1, Asset::kTypeMoney, localSeconds(2023, 10, 1), 1000) });
        // Takes the month from the fake clock, here March 2024. A test that moves the clock has to
        // set this time again.
        live.timeInSec = AssetSnapshot::getDataTimeInSec(DateFilter::newMonthFilter());
        live.totalAsset = 1500;
        // The handler reads refuse and server when a request arrives, so a test can change them
        // after SetUp.
        api.service.on(QStringLiteral("assetline/list"), [this](const FakeService::Request &) {
            if (refuse)
                return FakeService::Reply::error(500, QStringLiteral("busy"));
            return FakeService::Reply::ok(Json { { "list", server } });
        });
    }
    // The handler captures this fixture, so requests must have ended before its members are
    // destroyed.
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    std::unique_ptr<AssetTrendPresenter> presenter(bool peak = false)
    {
        auto p = std::make_unique<AssetTrendPresenter>(
            &live, kPresenterUser, UserSession::app(), QStringLiteral("CNY"), db.get());
        // peak is captured by value because the predicate is called after this function has
        // returned.
        p->setPeakPeriodTest([peak] { return peak; });
        return p;
    }
    static void settle(AssetTrendPresenter &p)
    {
        // Waits for both flags, as a download and a load are tracked separately. On a timeout the
        // ASSERT leaves only this helper, and the test itself goes on.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !p.loading.get() && !p.refreshing.get(); }, 5000));
    }
    // Counts from the start of the test, so expected values add up over several presenters.
    int downloads() { return api.service.requestCount(QStringLiteral("assetline/list")); }
    QStringList storedIds()
    {
        QStringList ids;
        for (const AssetSnapshot &snap : AssetSnapshotDao(db.get()).listAll())
            ids << snap.dataid;
        // Sorted so that the expected ids do not depend on the order in which the table is read.
        ids.sort();
        return ids;
    }
    // A stored month-end balance of account 1 (as the server keeps it).
    static Json serverSnap(int year, int month, double value)
    {
        // The time falls on the last day of the month, and the id is the account id followed by
        // that day: January 2024 gives "1" + "20240131".
        const qint64 time = AssetSnapshot::getDataTimeInSec(DateFilter::create(year, month));
        return AssetSnapshot(1,
            QStringLiteral("1") + QDateTime::fromSecsSinceEpoch(time).toString("yyyyMMdd"), false,
            time, kPresenterUser, value)
            .toJson();
    }

    // Declared first so that the members after it are created under the fixed time.
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    FakeApi api;
    // Declared before db, so the database is closed before its directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    BalanceSheet live;
    Json server = Json::array();
    bool refuse = false;
};

TEST(AssetTrendRangeTest, EnsureDateRangeGivesTheFirstAndLastMonth)
{
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
    DateFilter range;
    // Starts and ends inside a month and reaches past the clock's March 2024; the result is still
    // the months March 2023 and June 2024, without a cap at today.
    range.setTimeRangeFilter(QDateTime::fromSecsSinceEpoch(localSeconds(2023, 3, 10)),
        QDateTime::fromSecsSinceEpoch(localSeconds(2024, 6, 20, 23, 59, 59)));
    const struct
    {
        DateFilter period;
        QString first;
        QString last;
    } cases[] = {
        { DateFilter::newYearFilter(2023), "2023_1", "2023_12" },
        { DateFilter::create(2024, 2), "2024_2", "2024_2" },
        { DateFilter(), "1970_1", "2024_3" }, // all: from time 0 (local) to this month
        { range, "2023_3", "2024_6" },
    };
    for (const auto &c : cases) {
        const auto [first, last] = AssetTrendPresenter::ensureDateRange(c.period);
        EXPECT_EQ(monthText(first), c.first) << c.period.getValue().toStdString();
        EXPECT_EQ(monthText(last), c.last) << c.period.getValue().toStdString();
    }
}

TEST_F(AssetTrendPresenterTest, TheLiveSheetLeadsWhenThePeriodReachesTodayAndComparesWithLastMonth)
{
    recordExpire(AssetTrendPresenter::refreshKey()); // no download
    auto p = presenter();
    p->refreshFromDB(true);
    settle(*p);
    // This year: the live sheet first, then February and January.
    const QList<BalanceSheetPtr> sheets = p->sheets.get();
    ASSERT_EQ(monthsOf(sheets), (QStringList { "2024_3", "2024_2", "2024_1" }));
    EXPECT_EQ(sheets[0], p->liveSheet());
    EXPECT_EQ(sheets[0]->lastMonthSheet, sheets[1]);
    // February holds the account's initial 1000, so the live 1500 is 500 more.
    EXPECT_DOUBLE_EQ(sheets[0]->getDiffValue().first, 500);

    // A past year: its months only, no live sheet.
    p->setPeriod(DateFilter::newYearFilter(2023));
    settle(*p);
    // The account was created in October, so the earlier months of 2023 give no sheets.
    EXPECT_EQ(monthsOf(p->sheets.get()), (QStringList { "2023_12", "2023_11", "2023_10" }));
    EXPECT_EQ(downloads(), 0);
}

TEST_F(AssetTrendPresenterTest, InJanuaryThisYearShowsOnlyTheLiveSheet)
{
    clock.setWall(localSeconds(2024, 1, 20, 9) * 1000);
    // SetUp stamped the live sheet with March, so it has to follow the clock back to January.
    live.timeInSec = AssetSnapshot::getDataTimeInSec(DateFilter::newMonthFilter());
    recordExpire(AssetTrendPresenter::refreshKey());
    auto p = presenter();
    p->refreshFromDB(true);
    settle(*p);
    ASSERT_EQ(monthsOf(p->sheets.get()), QStringList { "2024_1" });
    EXPECT_EQ(p->liveSheet()->lastMonthSheet, nullptr); // nothing loaded to compare with
}

TEST_F(AssetTrendPresenterTest, AFinishedDebtWithoutEndDateSetsTheTipForGood)
{
    Asset debt = account(2, Asset::kTypeDebtLoan, localSeconds(2023, 10, 1), -300);
    debt.status = Asset::kStatusFinished; // no finish time
    Asset ended = account(3, Asset::kTypeDebtLoan, localSeconds(2022, 1, 1), -100);
    ended.status = Asset::kStatusFinished;
    ended.extra->ftime = localSeconds(2022, 6, 1);
    AssetDao(db.get()).saveAll(QList<Asset> { debt, ended });
    recordExpire(AssetTrendPresenter::refreshKey());
    auto p = presenter();

    // This period comes first because the tip must still be off: debt 2 starts only in October
    // 2023. The ended debt 3 makes sure that there are sheets, so the tip is not off merely
    // because nothing was loaded.
    p->setPeriod(DateFilter::newYearFilter(2022)); // only the debt with its end date
    settle(*p);
    EXPECT_FALSE(p->sheets.get().isEmpty());
    EXPECT_FALSE(p->hasDebtWithoutEndDate.get());

    p->setPeriod(DateFilter::newYearFilter(2023));
    settle(*p);
    EXPECT_TRUE(p->hasDebtWithoutEndDate.get());

    p->setPeriod(DateFilter::newYearFilter(2022)); // another period does not clear it
    settle(*p);
    EXPECT_TRUE(p->hasDebtWithoutEndDate.get());
}

TEST_F(AssetTrendPresenterTest, TheFirstLoadDownloadsOnlyWhenDueAndADownloadReplacesTheTable)
{
    // A stored snapshot that the server no longer has.
    AssetSnapshotDao(db.get()).saveAll(
        QList<AssetSnapshot> { *AssetSnapshot::fromJson(serverSnap(2023, 11, 5)) });
    // Leaves out the stored November snapshot, so a download that merged instead of replacing
    // would keep its id, "120231130".
    server = Json::array({ serverSnap(2024, 1, 4000) });

    auto first = presenter();
    first->refreshFromDB(true); // no stamp: downloads
    settle(*first);
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(storedIds(), QStringList { "120240131" });
    // The stamp is the wall time in milliseconds, which later first loads measure their age from.
    EXPECT_EQ(KV::getUserInt(AssetTrendPresenter::refreshKey()), clock.wallMs());
    // The reload after the download shows the stored January balance.
    const QList<BalanceSheetPtr> shown = first->sheets.get();
    ASSERT_EQ(monthsOf(shown), (QStringList { "2024_3", "2024_2", "2024_1" }));
    // Index 2 is January: the snapshot's 4000 wins over the account's initial 1000.
    EXPECT_DOUBLE_EQ(shown[2]->totalAsset, 4000);

    // The advances and the download counts add up from row to row. After the second row downloads,
    // the stamp is new: the third row is two hours and 1 ms old, still fresh at peak, and the
    // fourth brings the age to six hours and 1 ms, which downloads again.
    const struct
    {
        bool peak;
        qint64 afterMs;
        int downloads;
    } cases[] = {
        { false, AssetTrendPresenter::kRefreshSpanMs, 1 }, // exactly two hours: fresh
        { false, 1, 2 },
        { true, AssetTrendPresenter::kRefreshSpanMs + 1, 2 }, // peak: six hours
        { true, AssetTrendPresenter::kPeakRefreshSpanMs - AssetTrendPresenter::kRefreshSpanMs, 3 },
    };
    for (const auto &c : cases) {
        clock.advance(c.afterMs);
        // A new presenter each round makes this a first load again; the stamp carries over because
        // it is kept in KV.
        auto again = presenter(c.peak);
        again->refreshFromDB(true);
        settle(*again);
        EXPECT_EQ(downloads(), c.downloads) << c.peak << " " << c.afterMs;
    }
}

TEST_F(AssetTrendPresenterTest, AFailedDownloadChangesNothing)
{
    AssetSnapshotDao(db.get()).saveAll(
        QList<AssetSnapshot> { *AssetSnapshot::fromJson(serverSnap(2024, 1, 4000)) });
    refuse = true;
    auto p = presenter();
    p->refreshFromDB(true);
    settle(*p);
    EXPECT_EQ(downloads(), 1);
    EXPECT_EQ(storedIds(), QStringList { "120240131" });
    // No stamp is written on failure, so the next first load is due for a download again.
    EXPECT_FALSE(KV::getUserInt(AssetTrendPresenter::refreshKey()).has_value());
    const QList<BalanceSheetPtr> before = p->sheets.get();
    // The sheets still come from the local database when the server refuses.
    ASSERT_EQ(before.size(), 3);

    p->refreshFromAPI(); // the refresh button
    settle(*p);
    EXPECT_EQ(downloads(), 2);
    // Compares the sheet pointers, so even a list rebuilt with equal values would fail here.
    EXPECT_EQ(p->sheets.get(), before);
    EXPECT_EQ(storedIds(), QStringList { "120240131" });
    EXPECT_FALSE(p->loading.get());
    EXPECT_FALSE(p->refreshing.get());
}

TEST_F(AssetTrendPresenterTest, AnOvertakenLoadIsDropped)
{
    recordExpire(AssetTrendPresenter::refreshKey());
    auto p = presenter();
    int shown = 0;
    // Counts the changes of the sheets, so a result of the first load would be noticed even if the
    // second replaced it at once.
    QObject::connect(&p->sheets, &StateHolderBase::changed, [&] { ++shown; });
    p->setPeriod(DateFilter::newYearFilter(2023));
    p->setPeriod(DateFilter::create(2024, 2)); // before the first load ran
    EXPECT_TRUE(p->loading.get());
    settle(*p);
    EXPECT_EQ(shown, 1);
    // February ends before the current month, so no live sheet is added.
    EXPECT_EQ(monthsOf(p->sheets.get()), QStringList { "2024_2" });
}

TEST_F(AssetTrendPresenterTest, TheDetailPageReloadsAPastMonthAndClearsTheMarkForTheCurrentOne)
{
    recordExpire(AssetTrendPresenter::refreshKey());
    auto trend = presenter();
    trend->refreshFromDB(false);
    settle(*trend);
    const QList<BalanceSheetPtr> sheets = trend->sheets.get();
    ASSERT_EQ(sheets.size(), 3);

    // February, then a stored balance of 2500 for account 1 arrives from the asset line.
    BalanceSheetDetailPresenter february(
        sheets[1], kPresenterUser, QStringLiteral("CNY"), db.get());
    EXPECT_EQ(monthText(february.month()), "2024_2");
    // Saved after the trend was loaded, so sheets[1] still holds the initial 1000 until the detail
    // page reloads.
    AssetSnapshotDao(db.get()).saveAll(
        QList<AssetSnapshot> { *AssetSnapshot::fromJson(serverSnap(2024, 2, 2500)) });
    february.reload(1);
    // The mark is set before reload returns, so the row can show it while the load runs.
    EXPECT_EQ(february.loadingAssetId.get(), std::optional<qint64>(1));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !february.loadingAssetId.get(); }, 5000));
    // The reload puts a new sheet in place and does not change the one shared with the trend list.
    EXPECT_NE(february.sheet.get(), sheets[1]);
    EXPECT_DOUBLE_EQ(february.sheet.get()->totalAsset, 2500);

    // The current month: no loaded sheet; the mark goes, the live sheet stays.
    BalanceSheetDetailPresenter current(sheets[0], kPresenterUser, QStringLiteral("CNY"), db.get());
    current.reload(1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !current.loadingAssetId.get(); }, 5000));
    EXPECT_EQ(current.sheet.get(), sheets[0]);
}

} // namespace
