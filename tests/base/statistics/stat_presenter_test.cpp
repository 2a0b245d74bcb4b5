#include "base/statistics/stat_filter_holders.h"
#include "base/statistics/stat_presenter.h"

#include "base/database/transaction.h"

#include "support/fake_clock.h"
#include "support/recording_handled_errors.h"
#include "support/recording_toasts.h"

#include "stat_fixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include <utility>

namespace {

// Turns the event loop until `presenter` has computed `runs` times (or 10 s passed), then a few
// turns more, so that a computation that would follow shows too.
void settleRuns(const StatPresenter &presenter, qint64 runs)
{
    QElapsedTimer t;
    t.start();
    while (presenter.runs() < runs && t.elapsed() < 10'000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    for (int i = 0; i < 3; ++i) {
        QThread::msleep(5);
        QCoreApplication::processEvents();
    }
}

StatContext me()
{
    return StatContext { QStringLiteral("u1"), QStringLiteral("Me"), QStringLiteral("CNY") };
}

} // namespace

// Every case runs twice: the computations on the presenter's reader thread (a database file)
// and inline (a database in memory, which has no second connection).
class StatPresenterTest : public StatTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        StatTest::SetUp();
        presenter = std::make_unique<StatPresenter>(dbp(), [] { return me(); });
        ASSERT_EQ(presenter->offThread(), GetParam());
    }
    bool inMemory() const override { return !GetParam(); }

    std::unique_ptr<StatPresenter> presenter;
};

INSTANTIATE_TEST_SUITE_P(OnThreadAndInline, StatPresenterTest, ::testing::Bool(),
    [](const ::testing::TestParamInfo<bool> &info) {
        return std::string(info.param ? "OnItsThread" : "Inline");
    });

// A burst of requests runs once, over the last filters; a later request runs again.
TEST_P(StatPresenterTest, ABurstOfRequestsRunsOnceOverTheLastFilters)
{
    FakeClock clock(localSeconds(2024, 6, 1) * 1000);
    add(1, Bill::kTypeSpend, 10, localSeconds(2024, 1, 5));
    add(2, Bill::kTypeSpend, 20, localSeconds(2024, 2, 5));
    add(3, Bill::kTypeSpend, 40, localSeconds(2024, 3, 5));
    StatFilterHolders holders(book());
    int shown = 0;
    QObject::connect(&presenter->data, &StateHolderBase::changed, [&] { ++shown; });

    for (int month : { 1, 2, 3 })
        presenter->refresh(DateFilter::create(2024, month), holders.books, &holders.members,
            holders.currency.get());
    EXPECT_EQ(presenter->runs(), 0); // nothing runs inside refresh
    settleRuns(*presenter, 1);
    EXPECT_EQ(presenter->runs(), 1);
    EXPECT_EQ(shown, 1);
    EXPECT_DOUBLE_EQ(presenter->data.get().figures.getTotalSpend(), 40);
    EXPECT_EQ(presenter->data.get().request.date, DateFilter::create(2024, 3)); // its own filters

    presenter->refresh(DateFilter::create(2024), holders.books, &holders.members, std::nullopt);
    settleRuns(*presenter, 2);
    EXPECT_EQ(presenter->runs(), 2);
    EXPECT_DOUBLE_EQ(presenter->data.get().figures.getTotalSpend(), 70);

    // Following the holders: a bump of their refresh counter computes for what they hold then.
    presenter->reload();
    presenter->follow(holders);
    holders.setDate(DateFilter::create(2024, 2));
    holders.choosePeriod(DateFilter::create(2024, 1));
    settleRuns(*presenter, 3);
    EXPECT_EQ(presenter->runs(), 3);
    EXPECT_EQ(presenter->data.get().request.date, DateFilter::create(2024, 1));
    EXPECT_DOUBLE_EQ(presenter->data.get().figures.getTotalSpend(), 10);
}

// A request made while an older computation is under way supersedes it: only the newer result
// is shown, whether the request came as the older one started (from an event handled then) or
// on the next turn, with the older one handed to the thread (or, inline, waiting for its turn).
TEST_P(StatPresenterTest, ANewerRequestWhileAnOlderOneRunsShowsOnlyTheNewerResult)
{
    FakeClock clock(localSeconds(2024, 6, 1) * 1000);
    {
        Transaction tx(db());
        // Enough bills in January that its computation takes a while.
        for (qint64 id = 1; id <= 3000; ++id)
            add(id, Bill::kTypeSpend, 1, localSeconds(2024, 1, 1 + int(id % 28)));
        add(5000, Bill::kTypeSpend, 20, localSeconds(2024, 2, 5));
        tx.commit();
    }
    BookFilter books(book());
    for (const bool asItStarts : { true, false }) {
        std::function<void()> asContextIsRead;
        StatPresenter late(dbp(), [&] {
            if (asContextIsRead)
                std::exchange(asContextIsRead, nullptr)();
            return me();
        });
        QList<double> seen;
        QObject::connect(&late.data, &StateHolderBase::changed,
            [&] { seen << late.data.get().figures.getTotalSpend(); });
        const auto february
            = [&] { late.refresh(DateFilter::create(2024, 2), books, nullptr, std::nullopt); };
        // January's context is read as its computation is handed on.
        if (asItStarts)
            asContextIsRead = february;
        else
            asContextIsRead
                = [&] { QMetaObject::invokeMethod(&late, february, Qt::QueuedConnection); };
        late.refresh(DateFilter::create(2024, 1), books, nullptr, std::nullopt);
        QElapsedTimer t;
        t.start();
        while (seen.isEmpty() && t.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(20);
        settleRuns(late, 1);
        EXPECT_EQ(seen, (QList<double> { 20 })) << asItStarts;
        EXPECT_GE(late.runs(), 1);
        EXPECT_LE(late.runs(), 2);
    }
}

// A computation started early is taken by the first request only when that request comes on
// the same turn, with the same filters and nothing written in between; otherwise the request
// computes anew and its own figures are shown.
TEST_P(StatPresenterTest, AnEarlyComputationIsTakenOnlyByTheSameRequestOnItsTurn)
{
    FakeClock clock(localSeconds(2024, 6, 1) * 1000);
    add(1, Bill::kTypeSpend, 10, localSeconds(2024, 1, 5));
    add(2, Bill::kTypeSpend, 20, localSeconds(2024, 2, 5));
    BookFilter books(book());
    const DateFilter january = DateFilter::create(2024, 1);
    enum class Between { Nothing, OtherFilters, ABillWritten, ATurn };
    struct Case
    {
        Between between;
        bool takesTheEarlyOne;
        double shown;
    };
    for (const Case &c :
        { Case { Between::Nothing, true, 10 }, Case { Between::OtherFilters, false, 20 },
            Case { Between::ABillWritten, false, 15 }, Case { Between::ATurn, false, 10 } }) {
        SCOPED_TRACE(int(c.between));
        // The context is read as a computation starts and again as its answer comes back: twice
        // for one computation, three times or more for two.
        int contextReads = 0;
        StatPresenter p(dbp(), [&contextReads] {
            ++contextReads;
            return me();
        });
        QList<double> seen;
        QObject::connect(&p.data, &StateHolderBase::changed,
            [&] { seen << p.data.get().figures.getTotalSpend(); });
        p.startEarly(january, books, nullptr, std::nullopt);
        DateFilter asked = january;
        if (c.between == Between::OtherFilters)
            asked = DateFilter::create(2024, 2);
        if (c.between == Between::ABillWritten)
            add(3, Bill::kTypeSpend, 5, localSeconds(2024, 1, 6));
        if (c.between == Between::ATurn) {
            for (int i = 0; i < 3; ++i)
                QCoreApplication::processEvents();
        }
        p.refresh(asked, books, nullptr, std::nullopt);
        QElapsedTimer t;
        t.start();
        while (seen.isEmpty() && t.elapsed() < 10'000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        settleRuns(p, 1);
        if (c.takesTheEarlyOne)
            EXPECT_EQ(contextReads, 2);
        else
            EXPECT_GE(contextReads, 3);
        EXPECT_EQ(seen, QList<double> { c.shown });
        db().execute("DELETE FROM user_bill WHERE id=3");
    }
}

TEST_P(StatPresenterTest, ResultsComeSortedForDisplay)
{
    FakeClock clock(localSeconds(2024, 6, 1) * 1000);
    add(1, Bill::kTypeSpend, 10, localSeconds(2024, 1, 5), 1);
    add(2, Bill::kTypeSpend, 20, localSeconds(2024, 1, 6), 2);
    BookFilter books(book());
    presenter->refresh(DateFilter::create(2024, 1), books, nullptr, std::nullopt);
    settleRuns(*presenter, 1);
    EXPECT_EQ(presenter->data.get().figures.spendCateStats->first().title(), QStringLiteral("Car"));
}

// A computation that ends after its user signed out, or after another user signed in, is
// dropped: one user's figures are never shown to the next. The next request computes for the
// user signed in then.
TEST_P(StatPresenterTest, AResultForAUserNoLongerSignedInIsDropped)
{
    FakeClock clock(localSeconds(2024, 6, 1) * 1000);
    add(1, Bill::kTypeSpend, 10, localSeconds(2024, 1, 5));
    BookFilter books(book());
    for (const QString &next : { QString(), QStringLiteral("u2") }) {
        SCOPED_TRACE(next.toStdString());
        QString signedIn = QStringLiteral("u1");
        // The user changes as the computation is handed on (read as it starts).
        StatPresenter p(dbp(), [&signedIn, next] {
            StatContext context = me();
            context.userId = std::exchange(signedIn, next);
            return context;
        });
        int shown = 0;
        QObject::connect(&p.data, &StateHolderBase::changed, [&shown] { ++shown; });
        p.refresh(DateFilter::create(2024, 1), books, nullptr, std::nullopt);
        settleRuns(p, 1);
        EXPECT_EQ(p.runs(), 1);
        EXPECT_EQ(shown, 0);

        p.refresh(DateFilter::create(2024, 1), books, nullptr, std::nullopt);
        settleRuns(p, 2);
        EXPECT_EQ(shown, 1) << "computed and shown for the user signed in now";
    }
}

// A failed computation keeps the figures shown and is reported, without a toast.
TEST_P(StatPresenterTest, AFailedComputationKeepsTheFiguresAndIsReported)
{
    FakeClock clock(localSeconds(2024, 6, 1) * 1000);
    add(1, Bill::kTypeSpend, 10, localSeconds(2024, 1, 5), 1);
    BookFilter books(book());
    presenter->refresh(DateFilter::create(2024, 1), books, nullptr, std::nullopt);
    settleRuns(*presenter, 1);
    ASSERT_DOUBLE_EQ(presenter->data.get().figures.getTotalSpend(), 10);

    RecordingHandledErrors errors;
    RecordingToasts toasts;
    db().exec("DROP TABLE user_bill");
    presenter->refresh(DateFilter::create(2024, 1), books, nullptr, std::nullopt);
    settleRuns(*presenter, 2);
    EXPECT_EQ(presenter->runs(), 2);
    EXPECT_DOUBLE_EQ(presenter->data.get().figures.getTotalSpend(), 10);
    ASSERT_EQ(errors.reports().size(), 1);
    EXPECT_TRUE(errors.reports().first().startsWith(QStringLiteral("StatPresenter reload failed:")))
        << errors.reports().first().toStdString();
    EXPECT_TRUE(toasts.messages().isEmpty());
}

// The currency choice belongs to one period: any period set clears it, books and members keep it.
TEST(StatFilterHolders, SettingThePeriodClearsTheCurrency)
{
    Book book;
    book.bookId = 3;
    StatFilterHolders holders(book);
    EXPECT_TRUE(holders.date.get().isThisMonth());
    EXPECT_EQ(holders.books.ids(), QList<qint64> { 3 });

    holders.chooseCurrency(QStringLiteral("USD"));
    EXPECT_EQ(holders.refresh.get(), 1);
    holders.members.addMember(BookMember(3, QStringLiteral("u2")));
    EXPECT_TRUE(holders.currency.get());
    holders.setDate(holders.date.get()); // the same period
    EXPECT_FALSE(holders.currency.get());

    holders.chooseCurrency(QStringLiteral("USD"));
    BookFilter other;
    other.addBook(book);
    holders.applyFilters(std::nullopt, &other, nullptr);
    EXPECT_TRUE(holders.currency.get());
    holders.applyFilters(DateFilter::create(2023), nullptr, nullptr);
    EXPECT_FALSE(holders.currency.get());
    EXPECT_EQ(holders.date.get().year(), 2023);
    EXPECT_EQ(holders.refresh.get(), 4);
}
