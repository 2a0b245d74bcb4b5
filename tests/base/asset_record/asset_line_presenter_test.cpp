// The asset line page's state against a real database and the fake "assetline" area: the rows
// on a fixed clock, the carry-forward of typed month-end balances, save, reset and cancel, and
// the first-use initialisation.

#include "base/asset_record/asset_line_chart_rules.h"
#include "base/asset_record/asset_line_presenter.h"
#include "base/asset_record/asset_record_init_presenter.h"
#include "base/book/user_session.h"
#include "base/config/user_api_configs.h"
#include "base/database/asset_snapshot_dao.h"
#include "base/database/bill_dao.h"
#include "base/eventbus/event_names.h"
#include "base/kv/kv.h"
#include "base/network/api/asset_line_api.h"
#include "base/utils/local_zone.h"

#include "support/balance_fixture.h"
#include "support/event_recorder.h"
#include "support/fake_api.h"
#include "support/fake_asset_line_service.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"
#include "support/spin_until.h"

#include <gtest/gtest.h>

using namespace balance;

namespace {

// Also the leading digit of the month ids below: "720231031" is account 7 followed by 2023-10-31.
constexpr qint64 kAccount = 7;

// The rows start from the initial money in the month of creation, so the ledger balance of 0
// passed to ledgerAccount does not show in them. The extra part is created first because initmoney
// is written through it.
Asset account(qint64 createtime, double initmoney)
{
    Asset a = ledgerAccount(kAccount, 0);
    a.createtime = createtime;
    a.extra = AssetExtra();
    a.extra->initmoney = initmoney;
    return a;
}

// All three times are set alike, so the bill falls in the same month whichever of them is read.
Bill billAt(qint64 id, int type, double money, qint64 time)
{
    Bill b = onAccount(id, type, money, kAccount);
    b.time = b.createtime = b.updatetime = time;
    return b;
}

// "2023_10 100": the month and value of each row, "*" after a stored or typed row, "=200" for
// an adjusted value, "live" for the live row.
QStringList describe(const QList<AssetSnapshot> &rows)
{
    QStringList out;
    for (const AssetSnapshot &row : rows) {
        const QDate day = localDate(row.time);
        QString text = QStringLiteral("%1_%2").arg(day.year()).arg(day.month());
        // The live row ends here without its value, so these tests check its place in the list but
        // not its amount.
        if (row.isRealtimeValue) {
            out << text + QStringLiteral(" live");
            continue;
        }
        text += u' ' + QString::number(row.value);
        // The star and the "=" are independent. "100*=200" is a typed month, "110=210" is one that
        // merely received a carried correction, and "500*" is a stored month left alone.
        if (!row.isCalculated)
            text += u'*';
        if (row.adjustedValue)
            text += u'=' + QString::number(*row.adjustedValue);
        out << text;
    }
    return out;
}

class AssetLinePresenterTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        api.signIn(kUser, QStringLiteral("token-1"));
    }
    // Runs before the fixture's members are destroyed, so no request is still in flight when the
    // fake service goes away.
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    // An account created in October 2023 with 100, income 10 in November, spend 5 in December,
    // a stored 500 for January 2024 and income 20 in February: on 15 March 2024 the rows of
    // 2023..2024 are Oct 100, Nov 110, Dec 105, Jan 500 (stored), Feb 520 and the live March.
    Asset seedLedger()
    {
        BillDao(dbp()).saveAll(
            QList<Bill> { billAt(1, Bill::kTypeIncome, 10, localSeconds(2023, 11, 3)),
                billAt(2, Bill::kTypeSpend, 5, localSeconds(2023, 12, 3)),
                billAt(3, Bill::kTypeIncome, 20, localSeconds(2024, 2, 3)) });
        // The same January is put into the database and onto the server, so both sides start out
        // equal and a later count of one stored month means nothing was added.
        const AssetSnapshot january = FakeAssetLineService::snapshot(kUser, kAccount, 2024, 1, 500);
        AssetSnapshotDao(dbp()).insertOrReplace(january);
        server.add(january);
        return account(localSeconds(2023, 10, 5), 100);
    }

    // The years are set before load so that the rows cover 2023 and 2024. With the seeded ledger,
    // row 0 is October, row 3 the stored January and row 5 the live March; the tests use these
    // indexes.
    std::unique_ptr<AssetLinePresenter> presenter(const Asset &a)
    {
        auto p = std::make_unique<AssetLinePresenter>(
            dbp(), kUser, UserSession::app(), QStringLiteral("CNY"), a);
        p->setYears(2023, 2024);
        p->load();
        return p;
    }

    // The order matters: the asset line service is built on api.service, so the API has to exist
    // first.
    FakeApi api;
    FakeAssetLineService server { api.service };
    // The fake clock takes milliseconds while localSeconds gives seconds. Mid-March makes February
    // the last whole month.
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
};

} // namespace

// There are no bills, so each derived row repeats the initial 100 and only the range and the live
// row vary. On 15 March a debt finished on 20 February still gets the live row, while one finished
// on 20 January ends with January and has none.
TEST_F(AssetLinePresenterTest, RowsOnAFixedClock)
{
    const Asset created = account(localSeconds(2023, 11, 5), 100);
    // Works on a copy of the account, so the cases can differ in finish time alone. An empty ftime
    // stays empty and stands for a finished debt whose date is not known.
    const auto finishedDebt = [&](std::optional<qint64> ftime) {
        Asset a = created;
        a.type = Asset::kTypeDebtLoan;
        a.stype = Asset::kSubTypeDebt;
        a.status = Asset::kStatusFinished;
        a.extra->ftime = ftime;
        return a;
    };
    struct Case
    {
        const char *name;
        Asset account;
        qint64 now;
        int firstYear;
        int lastYear;
        QStringList expected;
    };
    const qint64 march = localSeconds(2024, 3, 15, 12);
    const QStringList toMarch { "2023_11 100", "2023_12 100", "2024_1 100", "2024_2 100",
        "2024_3 live" };
    const QList<Case> cases {
        { "the live row follows the previous month", created, march, 2020, 2024, toMarch },
        { "in January the derived rows end with December", created, localSeconds(2024, 1, 10, 12),
            2020, 2024, { "2023_11 100", "2023_12 100", "2024_1 live" } },
        { "a past range has no live row", created, march, 2019, 2023,
            { "2023_11 100", "2023_12 100" } },
        { "a debt finished in the last whole month keeps the live row",
            finishedDebt(localSeconds(2024, 2, 20)), march, 2023, 2024, toMarch },
        { "a debt finished this month keeps the live row", finishedDebt(localSeconds(2024, 3, 2)),
            march, 2023, 2024, toMarch },
        { "a debt without a finish time keeps the live row", finishedDebt(std::nullopt), march,
            2023, 2024, toMarch },
        { "a debt finished earlier has none", finishedDebt(localSeconds(2024, 1, 20)), march, 2023,
            2024, { "2023_11 100", "2023_12 100", "2024_1 100" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // loadRows takes the present month from the clock, so it has to be moved before each call;
        // the January case depends on it.
        clock.setWall(c.now * 1000);
        EXPECT_EQ(describe(AssetLinePresenter::loadRows(
                      dbp(), kUser, QStringLiteral("CNY"), c.account, c.firstYear, c.lastYear)),
            c.expected);
    }
}

// A correction is the typed value minus the shown one, and it is added to the months that follow.
// Typing 200 over October's 100 carries +100, so November goes from 110 to 210 and December from
// 105 to 205. The stored January stops it, and February stays at 520.
TEST_F(AssetLinePresenterTest, TypedBalancesCarryForwardToTheNextStoredMonth)
{
    const Asset a = seedLedger();
    struct Typed
    {
        // Index into rows(), oldest month first.
        int row;
        double value;
    };
    struct Case
    {
        const char *name;
        QList<Typed> typed;
        QStringList expected;
        bool changes;
    };
    // In the fourth case November drops from 110 to 0, which carries -110 and turns December's 105
    // into -5. January was typed before that and keeps its 600, so February still follows
    // January's own +100 and reads 620.
    const QList<Case> cases {
        { "a derived month carries to the next stored month", { { 0, 200 } },
            { "2023_10 100*=200", "2023_11 110=210", "2023_12 105=205", "2024_1 500*", "2024_2 520",
                "2024_3 live" },
            true },
        { "a stored month carries its own value on", { { 3, 600 } },
            { "2023_10 100", "2023_11 110", "2023_12 105", "2024_1 500*=600", "2024_2 520=620",
                "2024_3 live" },
            true },
        { "two typed months", { { 0, 200 }, { 3, 600 } },
            { "2023_10 100*=200", "2023_11 110=210", "2023_12 105=205", "2024_1 500*=600",
                "2024_2 520=620", "2024_3 live" },
            true },
        { "a later correction stops at a typed month", { { 3, 600 }, { 1, 0 } },
            { "2023_10 100", "2023_11 110*=0", "2023_12 105=-5", "2024_1 500*=600",
                "2024_2 520=620", "2024_3 live" },
            true },
        { "the shown value changes nothing", { { 1, 110 } },
            { "2023_10 100", "2023_11 110", "2023_12 105", "2024_1 500*", "2024_2 520",
                "2024_3 live" },
            false },
        { "the live row never changes", { { 5, 1 } },
            { "2023_10 100", "2023_11 110", "2023_12 105", "2024_1 500*", "2024_2 520",
                "2024_3 live" },
            false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh presenter per case drops the values typed in the last one. Nothing is saved
        // here, so the seeded database can be shared by all cases.
        auto p = presenter(a);
        // Has to come before typeValue, which refuses input outside adjust mode.
        p->startAdjust();
        for (const Typed &t : c.typed)
            p->typeValue(t.row, t.value);
        EXPECT_EQ(describe(p->rows()), c.expected);
        EXPECT_EQ(p->hasChanges(), c.changes);
    }
    // Outside adjust mode nothing can be typed.
    auto p = presenter(a);
    EXPECT_FALSE(p->typeValue(0, 1));
}

TEST_F(AssetLinePresenterTest, SaveSendsOnlyTypedMonthsAndFollowsTheAnswer)
{
    const Asset a = seedLedger();
    EventRecorder events({ kEventAssetTrendRefresh });
    auto p = presenter(a);
    p->startAdjust();
    // A false return means no request was started. A true one means only that the request is on
    // its way; the outcome is known once isSaving turns false.
    EXPECT_FALSE(p->save()) << "nothing typed, nothing sent";
    p->typeValue(0, 200);

    // A refused save keeps adjust mode and what was typed.
    server.failWith(
        QString::fromLatin1(FakeAssetLineService::kSubmit), 500, QStringLiteral("Busy"));
    ASSERT_TRUE(p->save());
    EXPECT_TRUE(p->isSaving());
    // The first request is still unanswered at this point, since the event loop has not run since
    // it was sent.
    EXPECT_FALSE(p->save()) << "one save at a time";
    ASSERT_TRUE(spinUntil([&] { return !p->isSaving(); }));
    EXPECT_TRUE(p->isAdjusting());
    EXPECT_TRUE(p->hasChanges());
    EXPECT_EQ(describe(p->rows()).first(), QStringLiteral("2023_10 100*=200"));
    // The one stored month is the seeded January: the local table is written after the server has
    // confirmed, so a refusal leaves it as it was.
    EXPECT_EQ(AssetSnapshotDao(dbp()).listAll().size(), 1u);
    EXPECT_TRUE(events.texts().isEmpty());

    server.answerNormally(QString::fromLatin1(FakeAssetLineService::kSubmit));
    ASSERT_TRUE(p->save());
    ASSERT_TRUE(spinUntil([&] { return !p->isSaving(); }));
    const auto body
        = Json::parse(api.service.lastRequest(QString::fromLatin1(FakeAssetLineService::kSubmit))
                          ->field(QStringLiteral("v"))
                          .toStdString());
    // November and December changed on the page as well, but only by carrying, so they are not
    // part of what is sent.
    ASSERT_EQ(body.size(), 1u);
    EXPECT_EQ(body[0]["dataid"], "720231031");
    // The time of a month-end balance is midnight at the start of the month's last day, which
    // matches the date in its id.
    EXPECT_EQ(body[0]["time"], localSeconds(2023, 10, 31));
    EXPECT_EQ(body[0]["value"], 200.0);
    EXPECT_EQ(body[0]["assetid"], kAccount);

    EXPECT_FALSE(p->isAdjusting());
    EXPECT_FALSE(p->hasChanges());
    // October's typed 200 has become its stored value and lost its "=". November and December keep
    // the derived value with the carried one beside it; they have not been derived again from 200.
    EXPECT_EQ(describe(p->rows()),
        (QStringList { "2023_10 200*", "2023_11 110=210", "2023_12 105=205", "2024_1 500*",
            "2024_2 520", "2024_3 live" }));
    EXPECT_TRUE(AssetSnapshotDao(dbp()).findById(QStringLiteral("720231031")).has_value());
    // The seeded January and the new October.
    EXPECT_EQ(server.of(kUser).size(), 2);
    // One event for two attempts: the refused save announced nothing.
    EXPECT_EQ(events.texts(), QStringList { "asset_trend.refresh=7" });
}

TEST_F(AssetLinePresenterTest, ResetDeletesStoredAndTypedMonthsAndDerivesAgain)
{
    const Asset a = seedLedger();
    EventRecorder events({ kEventAssetTrendRefresh });
    auto p = presenter(a);
    p->startAdjust();
    p->typeValue(1, 0);
    // The typed November and the stored January. December changed only by carrying and is not
    // listed.
    EXPECT_EQ(p->resetIds(), (QStringList { "720231130", "720240131" }));

    server.failWith(QString::fromLatin1(FakeAssetLineService::kReset), 500, QStringLiteral("Busy"));
    ASSERT_TRUE(p->reset());
    ASSERT_TRUE(spinUntil([&] { return !p->isResetting(); }));
    EXPECT_TRUE(p->isAdjusting());
    // After the refusal January is still stored and the page is still adjusting, so the reset can
    // simply be tried again.
    EXPECT_EQ(AssetSnapshotDao(dbp()).listAll().size(), 1u);

    server.answerNormally(QString::fromLatin1(FakeAssetLineService::kReset));
    ASSERT_TRUE(p->reset());
    ASSERT_TRUE(spinUntil([&] { return !p->isResetting(); }));
    EXPECT_FALSE(p->isAdjusting());
    EXPECT_TRUE(AssetSnapshotDao(dbp()).listAll().empty());
    EXPECT_TRUE(server.of(kUser).isEmpty());
    // With the stored January gone it takes over December's 105, and February becomes 105 + 20 =
    // 125. The 0 typed for November is dropped too.
    EXPECT_EQ(describe(p->rows()),
        (QStringList { "2023_10 100", "2023_11 110", "2023_12 105", "2024_1 105", "2024_2 125",
            "2024_3 live" }));
    EXPECT_EQ(events.texts(), QStringList { "asset_trend.refresh=7" });

    // Nothing stored or typed: nothing is sent, not even a busy state.
    api.service.clearRequests();
    // The successful reset ended adjust mode, so it is entered again; the refusal below then comes
    // from having no months to reset.
    p->startAdjust();
    EXPECT_FALSE(p->reset());
    EXPECT_FALSE(p->isResetting());
    EXPECT_EQ(api.service.requestCount(QString::fromLatin1(FakeAssetLineService::kReset)), 0);
}

// A confirmed save or reset finishes its local half when the page is left before the answer:
// the server holds the months, so this device stores (or deletes) them too and the trend hears.
TEST_F(AssetLinePresenterTest, ASaveOrResetConfirmedThenLeftStillStoresWhatTheServerDid)
{
    const Asset a = seedLedger();
    EventRecorder events({ kEventAssetTrendRefresh });
    // Takes the page by value so that it can destroy it while the answer is outstanding. The
    // answers are held before the send, and the wait for one held answer makes sure the request
    // really went out before the page is gone.
    const auto sendThenLeave = [this](std::unique_ptr<AssetLinePresenter> page,
                                   const std::function<bool(AssetLinePresenter &)> &send) {
        api.service.holdAnswers();
        ASSERT_TRUE(send(*page));
        ASSERT_TRUE(api.service.waitForHeld(1));
        page.reset(); // Back
        // Holding is switched off before the release, and the short spin afterwards lets work
        // queued by the late answer run before the caller looks at the database.
        api.service.holdAnswers(false);
        api.service.releaseHeld();
        ASSERT_TRUE(FakeApi::waitForRequestsToEnd());
        spinFor(20);
    };

    auto saving = presenter(a);
    saving->startAdjust();
    saving->typeValue(0, 200);
    sendThenLeave(std::move(saving), [](AssetLinePresenter &p) { return p.save(); });
    EXPECT_TRUE(AssetSnapshotDao(dbp()).findById(QStringLiteral("720231031")).has_value());
    EXPECT_EQ(events.texts(), QStringList { "asset_trend.refresh=7" });

    // This page loads after the save above, so October is now a stored month. That is why resetIds
    // lists it although nothing is typed here.
    auto resetting = presenter(a);
    resetting->startAdjust();
    EXPECT_EQ(resetting->resetIds(), (QStringList { "720231031", "720240131" }));
    sendThenLeave(std::move(resetting), [](AssetLinePresenter &p) { return p.reset(); });
    EXPECT_TRUE(server.of(kUser).isEmpty());
    EXPECT_TRUE(AssetSnapshotDao(dbp()).listAll().empty()) << "the reset months are gone here too";
    EXPECT_EQ(events.texts(), (QStringList { "asset_trend.refresh=7", "asset_trend.refresh=7" }));
}

// Row 0 is derived and row 3 is stored, and typing gives both a star. Cancelling has to take the
// star from October but leave it on January, which the comparison with the earlier text covers.
TEST_F(AssetLinePresenterTest, CancelGivesEveryRowItsMarkBack)
{
    const Asset a = seedLedger();
    auto p = presenter(a);
    const QStringList before = describe(p->rows());
    p->startAdjust();
    p->typeValue(0, 300);
    p->typeValue(3, 900);
    p->cancelAdjust();
    EXPECT_FALSE(p->isAdjusting());
    EXPECT_FALSE(p->hasChanges());
    EXPECT_EQ(describe(p->rows()), before);
    // Neither loading nor cancelling talks to the server.
    EXPECT_EQ(api.service.requests().size(), 0);
}

TEST_F(AssetLinePresenterTest, OrderAndTapHint)
{
    auto p = presenter(seedLedger());
    EXPECT_EQ(p->rowIndexAt(0), 0);
    // rowIndexAt maps a place on the screen to an index in rows(). Only the mapping turns round,
    // so the first place shows the last of the six rows.
    p->setDescending(true);
    EXPECT_EQ(p->rowIndexAt(0), p->rows().size() - 1);
    EXPECT_TRUE(p->showTapHint());
    p->hideTapHint();
    // Asked of a new presenter with an empty account, so the dismissal is kept outside the
    // presenter that made it and is not tied to one account.
    EXPECT_FALSE(
        AssetLinePresenter(dbp(), kUser, UserSession::app(), QStringLiteral("CNY"), Asset())
            .showTapHint());
}

TEST_F(AssetLinePresenterTest, InitialisationRemembersSuccessOnly)
{
    AssetRecordInitPresenter init(kUser, UserSession::app());
    EXPECT_FALSE(AssetRecordInitPresenter::isInitialised());
    server.failWith(QString::fromLatin1(FakeAssetLineService::kInit), 500, QStringLiteral("Busy"));
    // The phase leaves Working for Failed, and both static flags stay false, so a later start can
    // try again.
    init.start();
    ASSERT_TRUE(
        spinUntil([&] { return init.phase.get() != AssetRecordInitPresenter::Phase::Working; }));
    EXPECT_EQ(init.phase.get(), AssetRecordInitPresenter::Phase::Failed);
    EXPECT_FALSE(AssetRecordInitPresenter::isInitialised());
    EXPECT_FALSE(UserApiConfigs::isAssetRecordOpened());

    server.answerNormally(QString::fromLatin1(FakeAssetLineService::kInit));
    init.start();
    ASSERT_TRUE(
        spinUntil([&] { return init.phase.get() == AssetRecordInitPresenter::Phase::Done; }));
    EXPECT_TRUE(AssetRecordInitPresenter::isInitialised());
    EXPECT_TRUE(UserApiConfigs::isAssetRecordOpened());
    // The area counts only the initialisation that succeeded; the refused one is not included.
    EXPECT_EQ(server.inits, 1);
}

// The area keeps each user's months and replaces a month by its id.
TEST_F(AssetLinePresenterTest, TheServiceAreaKeepsMonthsPerUser)
{
    server.add(FakeAssetLineService::snapshot(QStringLiteral("u2"), 9, 2024, 1, 1));
    const AssetSnapshot month = FakeAssetLineService::snapshot(kUser, kAccount, 2024, 1, 10);
    AssetSnapshot again = month;
    again.value = 20;
    // Both entries share one id. The answer returns the two that were sent, but the list keeps a
    // single month holding the later value, 20.
    auto stored = FakeApi::await(AssetLineAPI::submit(kUser, { month, again }));
    ASSERT_TRUE(stored.isSuccess());
    EXPECT_EQ(stored.data->size(), 2);
    const auto list = FakeApi::await(AssetLineAPI::list(kUser));
    ASSERT_EQ(list.data->size(), 1);
    EXPECT_EQ(list.data->first().value, 20);
    // The id "x" matches no month, and the reset still succeeds.
    ASSERT_TRUE(FakeApi::await(AssetLineAPI::reset(kUser, { month.dataid, QStringLiteral("x") }))
                    .isSuccess());
    EXPECT_TRUE(FakeApi::await(AssetLineAPI::list(kUser)).data->isEmpty());
    // The month left over belongs to the other user and was not touched by the reset.
    EXPECT_EQ(server.snapshots.size(), 1);
}

TEST(AssetLineChartRules, TickLabelsPointSizesAndRange)
{
    const auto labelled = [](int count) {
        QList<int> out;
        for (int i = 0; i < count; ++i) {
            if (asset_line_chart::isLabelled(i, count))
                out << i;
        }
        return out;
    };
    // Twelve points get a label between the two ends and thirteen do not; a single point is first
    // and last at once and is labelled once.
    EXPECT_EQ(labelled(12), (QList<int> { 0, 5, 11 }));
    EXPECT_EQ(labelled(13), (QList<int> { 0, 12 }));
    EXPECT_EQ(labelled(1), (QList<int> { 0 }));
    // The counts sit on both sides of each step: the size drops from 5 to 4 at 30 points and from
    // 4 to 3 at 50.
    for (const auto &[count, size] :
        std::vector<std::pair<int, double>> { { 29, 5 }, { 30, 4 }, { 49, 4 }, { 50, 3 } })
        EXPECT_EQ(asset_line_chart::pointSize(count), size) << count;
    // In both checks the line is a third of the point size: 5 / 3 at 29 points and 3 / 3 at 50.
    EXPECT_DOUBLE_EQ(asset_line_chart::lineWidth(29), 5.0 / 3);
    EXPECT_DOUBLE_EQ(asset_line_chart::lineWidth(50), 1);
    double step = 0;
    // The range grows outwards to whole steps: with a step of 500, -130 goes down to -500 and 960
    // up to 1000. The step is returned through the optional last argument.
    EXPECT_EQ(
        asset_line_chart::niceRange(-130, 960, 5, &step), (QPair<double, double>(-500, 1000)));
    EXPECT_EQ(step, 500);
    // Equal ends would give an axis of no height, so 100 is widened by 10 on each side.
    EXPECT_EQ(asset_line_chart::niceRange(100, 100, 4), (QPair<double, double>(90, 110)));
}
