// The installment list: stored plans at once, the server only when needed (two-hour rule) or
// asked, its list replacing the table; the six sort orders; categories and tags looked up; what
// a card shows (badges, notes, dates) and the detail page's status line.

#include "base/cycle/installment_card.h"
#include "base/cycle/installment_list_presenter.h"

#include "base/book/user_session.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/installment_dao.h"
#include "base/database/tag_dao.h"
#include "base/kv/kv.h"
#include "base/kv/refresh_stamp.h"
#include "base/utils/clock.h"

#include "support/fake_api.h"
#include "support/fake_clock.h"
#include "support/texts_language_scope.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Makes a plan that differs from its siblings by id, so a test names only the values it cares
// about. Category and tags are left unset, and `inCount` is 1, which the notes test overwrites.
// Dates are in local time.
Installment listPlan(qint64 id, int status, qint64 created, double totalMoney = 1000,
    int totalCount = 12, int count = 3)
{
    Installment plan;
    plan.dataId = id;
    plan.name = QStringLiteral("Plan%1").arg(id);
    plan.userid = QStringLiteral("u100");
    plan.assetid = 7;
    plan.createInSec = created;
    // One day later per id: id 0 starts on 31 January 2024 at 10:30, id 1 on 1 February. The sort
    // test relies on start dates rising with the id, and the card test on id 0 falling on a
    // month's last day.
    plan.startInSec = QDateTime(QDate(2024, 1, 31), QTime(10, 30)).toSecsSinceEpoch() + id * 86400;
    plan.totalCount = totalCount;
    plan.count = count;
    plan.totalMoney = totalMoney;
    // The remaining principal is always half the total, whatever `count` says: 500 for the default
    // 1000. The expected order of sort column 3 and the card's "500.00" come from this.
    plan.money = totalMoney / 2;
    plan.status = status;
    plan.packId = id;
    plan.inCount = 1;
    InstallmentData data;
    data.feetype = QStringLiteral("ave");
    data.lefttype = QStringLiteral("first");
    data.asset = QStringLiteral("Visa");
    plan.data = data;
    return plan;
}

// Keeps the order of the list, since most callers check sorting. A plan without an id shows as -1,
// so the comparison fails instead of reading an empty optional.
QList<qint64> planIds(const QList<Installment> &plans)
{
    QList<qint64> ids;
    for (const Installment &p : plans)
        ids << p.dataId.value_or(-1);
    return ids;
}

// Gives each test its own database file, a signed-in user and a list endpoint that the test steers
// through `served` and `refuse`.
class InstallmentListPresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        db = DBProvider::openDatabase(dir.filePath(QStringLiteral("plans.db")), QString());
        api.signIn();
        // The handler reads `refuse` and `served` when a request arrives, not when it is
        // registered, so a test can change either one between two loads.
        api.service.on(QStringLiteral("installment/list"), [this](const FakeService::Request &) {
            if (refuse)
                return FakeService::Reply::error(500, QStringLiteral("Busy"));
            FakeService::Json list = FakeService::Json::array();
            for (const Installment &plan : served)
                list.push_back(plan.toJson());
            return FakeService::Reply::ok(FakeService::Json { { "list", list } });
        });
    }
    // The list handler captures `this`, so requests must have ended before the fixture's members
    // are destroyed.
    void TearDown() override { EXPECT_TRUE(FakeApi::waitForRequestsToEnd()); }

    // Writes to the table only: plans already there stay, the refresh stamp is not touched, and a
    // presenter that exists sees the rows only after `refreshLocal()` or a load.
    void store(const QList<Installment> &plans) { InstallmentDao(db.get()).saveAll(plans); }
    // Runs a load to its end; the number of list requests it made.
    int load(InstallmentListPresenter &presenter)
    {
        // The fake service counts requests from its creation, so the difference is what this load
        // made.
        const int before = api.service.requestCount("installment/list");
        presenter.loadList();
        // Waiting runs the event loop, which lets the answer arrive. A failed load also ends the
        // loading state, so refusals can be tested through this helper too.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !presenter.loadState().get().isLoading(); }));
        return api.service.requestCount("installment/list") - before;
    }

    FakeClock clock { QDateTime(QDate(2024, 5, 15), QTime(10, 0)).toMSecsSinceEpoch() };
    FakeApi api;
    QList<Installment> served;
    bool refuse = false;
    // Declared before `db`: members are destroyed in reverse order, so the database is closed
    // before its directory is removed.
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
};

} // namespace

TEST_F(InstallmentListPresenterTest, StoredPlansFirstAndTheServerOnlyAfterTwoHoursOrWhenAsked)
{
    store({ listPlan(1, 1, 100), listPlan(2, 1, 200) });
    served = { listPlan(3, 1, 300) };
    // The stamp is made now and is one hour old after the advance, inside the two-hour span. Plan
    // 3 is served but not stored, so it would show up if the first load asked the server.
    recordExpire(kInstallmentRefTimeKey);
    clock.advance(3600000);

    InstallmentListPresenter presenter(db.get(), "u100", UserSession::app());
    EXPECT_EQ(load(presenter), 0);
    // Newest creation first is the default order: 200 comes before 100.
    EXPECT_EQ(planIds(presenter.items.get()), (QList<qint64> { 2, 1 }));

    // The refresh button always asks; the server's list replaces the table.
    EXPECT_EQ(load(presenter), 1);
    EXPECT_EQ(planIds(presenter.items.get()), QList<qint64> { 3 });
    EXPECT_EQ(InstallmentDao(db.get()).listAll().size(), 1u);
    // The sort is sent as "column,direction": column 0 is creation and direction 0 is descending,
    // the same form as the stored "4,1" in the sort test.
    EXPECT_EQ(api.service.lastRequest("installment/list")->field("flts"), R"({"sort":"0,0"})");

    // After "install_refresh_loc" the table shows at once and the next load reads it first.
    store({ listPlan(4, 1, 400) });
    // Besides rereading the table, this makes the next load count as a first one again. Plan 3 is
    // still stored, so both plans show, and the stamp left by the refresh above is fresh enough to
    // spare a request.
    presenter.refreshLocal();
    EXPECT_EQ(planIds(presenter.items.get()), (QList<qint64> { 4, 3 }));
    EXPECT_EQ(load(presenter), 0);

    // Three hours after the last list the server is asked again after the local list.
    clock.advance(3 * 3600000);
    // Needed to test the stamp: without it the load would count as a press of the refresh button
    // and ask whatever the stamp's age.
    presenter.refreshLocal();
    EXPECT_EQ(load(presenter), 1);
}

TEST_F(InstallmentListPresenterTest, AnEmptyTableAsksAtOnceAndARefusalKeepsListAndStamp)
{
    served = { listPlan(3, 1, 300) };
    InstallmentListPresenter presenter(db.get(), "u100", UserSession::app());
    EXPECT_EQ(load(presenter), 1);
    EXPECT_EQ(planIds(presenter.items.get()), QList<qint64> { 3 });

    // One millisecond past the span makes the stamp of the successful load stale. If the refused
    // load recorded a new one, the last check of this test would find it fresh.
    clock.advance(InstallmentListPresenter::kRefreshSpanMs + 1);
    refuse = true;
    EXPECT_EQ(load(presenter), 1);
    EXPECT_TRUE(presenter.loadState().get().hasFailed());
    EXPECT_EQ(planIds(presenter.items.get()), QList<qint64> { 3 });
    EXPECT_EQ(InstallmentDao(db.get()).listAll().size(), 1u);
    // No stamp was recorded, so the next first load asks again.
    EXPECT_TRUE(isExpired(kInstallmentRefTimeKey, InstallmentListPresenter::kRefreshSpanMs));
}

TEST_F(InstallmentListPresenterTest, SortEntriesFlipTheCurrentColumnAndAreStored)
{
    // id, status, created, principal, periods, done; start dates grow with the id.
    store({ listPlan(1, -1, 300, 500, 12, 12), listPlan(2, 1, 100, 3000, 24, 2),
        listPlan(3, -3, 200, 1000, 6, 1), listPlan(4, 0, 400, 2000, 12, 10) });
    // A fresh stamp keeps the load on the stored plans; the request count further down confirms
    // that no sort asks the server either.
    recordExpire(kInstallmentRefTimeKey);
    InstallmentListPresenter presenter(db.get(), "u100", UserSession::app());
    load(presenter);
    EXPECT_EQ(planIds(presenter.items.get()), (QList<qint64> { 4, 1, 3, 2 }));
    EXPECT_TRUE(presenter.showsSortButton());

    presenter.tapSort(4); // start date, keeping the descending direction
    EXPECT_EQ(planIds(presenter.items.get()), (QList<qint64> { 4, 3, 2, 1 }));
    // A second tap on the current column flips its direction, while the tap before it changed the
    // column and kept the direction.
    presenter.tapSort(4);
    EXPECT_EQ(planIds(presenter.items.get()), (QList<qint64> { 1, 2, 3, 4 }));
    EXPECT_EQ(KV::getUserString(kInstallmentSortKey), "4,1");
    EXPECT_EQ(
        InstallmentListPresenter(db.get(), "u100", UserSession::app()).currentSort().getValue(),
        "4,1");

    // The five columns not covered by the taps above. Remaining principal is half of each total,
    // so ids 1, 3, 4, 2 stand for 250, 500, 1000 and 1500.
    const struct
    {
        int column;
        bool ascending;
        QList<qint64> ids;
    } orders[] = {
        { 0, true, { 2, 3, 1, 4 } }, // creation
        { 1, true, { 3, 1, 4, 2 } }, // status -3, -1, 0, 1
        { 2, false, { 2, 4, 3, 1 } }, // principal
        { 3, true, { 1, 3, 4, 2 } }, // remaining principal
        { 5, false, { 2, 3, 4, 1 } }, // remaining periods 22, 5, 2, 0
    };
    for (const auto &order : orders) {
        // Unlike `tapSort`, this sets column and direction outright, so no row depends on the one
        // before it.
        presenter.sort(order.column, order.ascending);
        EXPECT_EQ(planIds(presenter.items.get()), order.ids) << order.column;
    }
    EXPECT_EQ(api.service.requestCount("installment/list"), 0);

    // A damaged setting and unknown columns order by creation; no stored text reaches SQL.
    KV::saveUserString(kInstallmentSortKey, "starttime; DROP TABLE user_installment");
    // A setting that can't be read falls back in direction as well, to descending; an unknown
    // column, as in the next check, keeps the direction asked for.
    EXPECT_EQ(InstallmentListPresenter::orderOf(
                  InstallmentListPresenter(db.get(), "u100", UserSession::app()).currentSort()),
        (OrderByCol { "createtime", false }));
    EXPECT_EQ(InstallmentListPresenter::orderOf(SortFilter(9, true)),
        (OrderByCol { "createtime", true }));

    // One plan added and two deleted leave ids 3, 4 and 5. With four plans the button was shown,
    // so this is the other side of the limit.
    store({ listPlan(5, 1, 1) });
    InstallmentDao(db.get()).deleteById(1);
    InstallmentDao(db.get()).deleteById(2);
    presenter.refreshLocal();
    EXPECT_FALSE(presenter.showsSortButton()); // three plans
}

TEST_F(InstallmentListPresenterTest, CategoriesAndTagsAreLookedUpAndAMissingCategoryLeavesTheName)
{
    Category phone(QStringLiteral("Digital"), 0);
    phone.id = 40;
    phone.userid = QStringLiteral("u100");
    CategoryDao(db.get()).insertOrReplace(phone);
    Tag work;
    work.id = QStringLiteral("t1");
    work.name = QStringLiteral("Work");
    work.userid = QStringLiteral("u100");
    TagDao(db.get()).insertOrReplace(work);

    // Created at 200 against 100 for the other plan, so it comes first in the default order; the
    // indexes below rely on that.
    Installment withCategory = listPlan(1, 1, 200);
    withCategory.data->cateid = 40;
    withCategory.data->tags = QStringList { "t1", "gone" };
    Installment missingCategory = listPlan(2, 1, 100);
    missingCategory.data->cateid = 41;
    missingCategory.data->tags = QStringList { "t1" };
    store({ withCategory, missingCategory });
    // Without a fresh stamp the load would go on to the server, whose list is empty here and would
    // replace the plans just stored.
    recordExpire(kInstallmentRefTimeKey);

    InstallmentListPresenter presenter(db.get(), "u100", UserSession::app());
    load(presenter);
    const QList<Installment> plans = presenter.items.get();
    ASSERT_EQ(plans.size(), 2);
    ASSERT_TRUE(plans[0].data->category);
    EXPECT_EQ(plans[0].data->category->name, "Digital");
    ASSERT_TRUE(plans[0].data->tagList);
    EXPECT_EQ(plans[0].data->tagList->size(), 1); // the unknown tag is left out
    EXPECT_FALSE(plans[1].data->category);
    ASSERT_TRUE(plans[1].data->tagList);
    EXPECT_EQ(plans[1].data->tagList->value(0).name, "Work");

    TextsLanguageScope english(TextsLanguageScope::english());
    const qint64 now = Clock::nowSeconds();
    // The title joins the category found by the load and the plan's name with a hyphen, so it
    // depends on the lookup and not on `cateid` alone.
    EXPECT_EQ(InstallmentCard::of(plans[0], now).title, "Digital-Plan1");
    EXPECT_EQ(InstallmentCard::of(plans[1], now).title, "Plan2");
}

TEST(InstallmentCardTest, BadgesNotesDatesAndStatusLines)
{
    TextsLanguageScope english(TextsLanguageScope::english());
    FakeClock clock { QDateTime(QDate(2024, 5, 15), QTime(10, 0)).toMSecsSinceEpoch() };
    const qint64 now = Clock::nowSeconds();

    // Status 0 stands for a value without a text of its own: it shows "--" in the same colour as
    // an error.
    const struct
    {
        int status;
        const char *text;
        QRgb color;
    } badges[] = { { 1, "In Progress", 0xFF25B87A }, { -1, "Completed", 0xFF9E9E9E },
        { -3, "Error", 0xFFEB595E }, { 0, "--", 0xFFEB595E } };
    for (const auto &badge : badges) {
        EXPECT_EQ(InstallmentCard::statusTextOf(badge.status), badge.text);
        EXPECT_EQ(InstallmentCard::statusColorOf(badge.status), badge.color);
    }

    // A missing flag counts as 0. The interest note needs a fee other than 0, as the first two
    // rows show; the debt note appears with or without one.
    const struct
    {
        std::optional<int> inCount;
        std::optional<int> feeInCount;
        double fee;
        std::optional<QString> note;
    } notes[] = {
        { 1, 0, 0, std::nullopt },
        { 1, 0, 12.5, "Interest not included in Debt" },
        { 1, std::nullopt, 12.5, "Interest not included in Debt" },
        { 1, 1, 12.5, std::nullopt },
        { 0, 1, 0, "Not Included in Credit Card Debt" },
        { std::nullopt, 1, 12.5, "Not Included in Credit Card Debt" },
    };
    for (const auto &row : notes) {
        Installment plan = listPlan(1, 1, 1);
        plan.inCount = row.inCount;
        plan.data->feeincount = row.feeInCount;
        plan.fee = row.fee;
        EXPECT_EQ(InstallmentCard::noteOf(plan), row.note) << row.fee;
    }

    // Start 31 January 10:30 (id 0): next period on the last of May; a completed plan has none.
    Installment running = listPlan(0, 1, 1, 1000, 12, 3);
    running.fee = 12.5;
    const InstallmentCard card = InstallmentCard::of(running, now);
    EXPECT_EQ(card.startLine, "Start Date 2024-01-31");
    // Periods counted from the start fall on 31 January, 29 February, 31 March, 30 April and 31
    // May, and on 15 May the last of these is the first to come. Stepping on from 30 April would
    // give 30 May. The date follows `now`, not the counter, which still says 3 of 12.
    EXPECT_EQ(card.nextLine, "Next Execution Date 2024-05-31");
    EXPECT_EQ(card.counter, "3/12");
    EXPECT_EQ(card.leftMoney, "500.00");
    // Remaining principal plus interest: 500 + 12.5.
    EXPECT_EQ(card.leftPay, "512.50");
    EXPECT_EQ(card.asset, "Visa");
    EXPECT_FALSE(InstallmentCard::of(listPlan(0, -1, 1), now).nextLine);
    // Still running once its last period has come (the server has not yet marked it completed):
    // no next date. Four periods: 31 January to 30 April; five: 31 May is still to come.
    EXPECT_FALSE(InstallmentCard::of(listPlan(0, 1, 1, 1000, 4, 4), now).nextLine);
    EXPECT_EQ(InstallmentCard::of(listPlan(0, 1, 1, 1000, 5, 4), now).nextLine,
        "Next Execution Date 2024-05-31");

    // The detail page's plan row.
    Installment prepaid = listPlan(0, -1, 1);
    prepaid.data->prepay = QDateTime(QDate(2024, 5, 2), QTime(9, 5)).toSecsSinceEpoch();
    Installment finished = listPlan(0, -1, 1);
    finished.data->prepay = 0;
    // Each row is checked in both languages. The counter is hidden only for the prepaid plan; the
    // 9 remaining periods of the first row are 12 - 3.
    const struct
    {
        Installment plan;
        const char *en;
        const char *zh;
        InstallmentStatusLine::Tone tone;
        bool counter;
    } lines[] = {
        { running, "Installment completed 3 periods, remaining 9 periods",
            "分期已经完成 3 期，剩余 9 期", InstallmentStatusLine::Tone::Normal, true },
        { prepaid, "Has been prepaid at 2024-05-02 09:05", "分期已经在 2024-05-02 09:05 提前还款",
            InstallmentStatusLine::Tone::Hint, false },
        { finished, "Congratulations, your installment bill is completed!",
            "恭喜，你的分期账单已经完成！", InstallmentStatusLine::Tone::Hint, true },
        { listPlan(0, -3, 1), "Installment data error, cannot be executed",
            "分期数据错误，无法执行", InstallmentStatusLine::Tone::Error, true },
    };
    for (const auto &row : lines) {
        const InstallmentStatusLine line = InstallmentStatusLine::of(row.plan);
        EXPECT_EQ(line.text, row.en);
        EXPECT_EQ(line.tone, row.tone);
        EXPECT_EQ(line.showsCounter, row.counter);
    }
    EXPECT_EQ(installmentBillsTitle(3), "Billing Record (3 txns)");
    // The lines are built again after the switch, because each holds the text of the language in
    // force when it was made.
    TextsLanguageScope chinese(TextsLanguageScope::chinese());
    for (const auto &row : lines)
        EXPECT_EQ(InstallmentStatusLine::of(row.plan).text, row.zh);
    EXPECT_EQ(installmentBillsTitle(3), "入账记录（3条）");
}
