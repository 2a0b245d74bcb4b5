#include "base/asset/asset_detail_group.h"
#include "base/asset/asset_detail_presenter.h"
#include "base/database/bill_factory.h"

#include "base/config/user_api_configs.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/currency_dao.h"
#include "base/intl/s.h"
#include "base/records/bill_list/bill_group_credit.h"
#include "base/records/bill_list/range_bill_list_month.h"
#include "base/utils/date_time_extension.h"

#include "support/account_records_fixture.h"
#include "support/currency_fixture.h"
#include "support/fake_clock.h"
#include "support/fake_money_settings.h"
#include "support/fake_timers.h"
#include "support/temp_settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <memory>

namespace {

const QString kUser = QStringLiteral("u1");

qint64 secondsOf(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(12, 0)).toSecsSinceEpoch();
}

Bill bill(qint64 id, qint64 time, int type, double money, qint64 asset, qint64 from = -1,
    qint64 target = -1)
{
    Bill b;
    b.id = id;
    b.userid = kUser;
    b.type = type;
    b.money = money;
    b.status = Bill::kStatusSynced;
    b.time = b.createtime = b.updatetime = time;
    b.assetid = asset;
    b.fromid = from;
    b.targetid = target;
    return b;
}

class AssetDetailPresenterTest : public DaoOtherTest
{
protected:
    void SetUp() override
    {
        DaoOtherTest::SetUp();
        S::load(QLocale(QLocale::English));
    }

    std::unique_ptr<AssetDetailPresenter> open(const Asset &asset)
    {
        return std::make_unique<AssetDetailPresenter>(dbp(), kUser, asset);
    }

    // Lets the presenter's reads end and their answers be shown.
    static void settle(const AssetDetailPresenter &presenter)
    {
        QElapsedTimer waited;
        waited.start();
        while (presenter.loading() && waited.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_FALSE(presenter.loading());
    }

    TempSettings settings_;
    FakeTimers timers_;
};

TEST_F(AssetDetailPresenterTest, CreditHeaderLabelsFollowTheBalanceLessInstallments)
{
    struct Case
    {
        double money;
        double installments;
        AssetDetailHeader::Label label;
        const char *text;
    };
    const Case cases[] = {
        { 0, 0, AssetDetailHeader::Label::NoDebt, "No Debt" },
        { 0.01, 0, AssetDetailHeader::Label::Surplus, "Surplus Repayment" },
        { -0.01, 0, AssetDetailHeader::Label::CurrentDebt, "Current Debt" },
        // 1,000 on the card, of which installments still owe 1,000: no debt, no surplus.
        { 1000, 1000, AssetDetailHeader::Label::NoDebt, "No Debt" },
    };
    for (const Case &c : cases) {
        Asset card = makeCard(1, kUser);
        card.money = c.money;
        if (c.installments > 0)
            card.installmentList = QList<Installment> { makePlan(9, kUser, 1, c.installments) };
        const AssetDetailHeader h = open(card)->header();
        EXPECT_EQ(h.label, c.label) << c.money;
        EXPECT_EQ(h.labelText, QString::fromUtf8(c.text)) << c.money;
        EXPECT_EQ(h.installmentText.isEmpty(), c.installments == 0) << c.money;
    }
    Asset cash = makeAsset(2, kUser, Asset::kTypeMoney, 11);
    cash.money = -3;
    const AssetDetailHeader h = open(cash)->header();
    EXPECT_EQ(h.labelText, QStringLiteral("Balance"));
    EXPECT_FALSE(h.isCredit);
}

TEST_F(AssetDetailPresenterTest, CreditHeaderLimitStatementAndRepayment)
{
    auto main = std::make_shared<Asset>(makeCard(7, kUser));
    main->creditInfo->limit = 5000;
    auto noLimitMain = std::make_shared<Asset>(makeCard(8, kUser));
    noLimitMain->creditInfo->limit = -1;

    Asset own = makeCard(1, kUser);
    own.creditInfo->limit = 3000;
    own.creditInfo->shareid = 7; // not through the account list: its own limit under "Limit"
    Asset shared = own;
    shared.creditInfo->shareAsset = main;
    Asset sharedWithoutLimit = own;
    sharedWithoutLimit.creditInfo->shareAsset = noLimitMain;
    Asset usedOnly = own;
    usedOnly.creditInfo->shareid.reset();
    usedOnly.creditInfo->shareMoney = -20;
    Asset none = makeCard(1, kUser, 0, QString());
    none.creditInfo->limit.reset();

    const auto h = [&](const Asset &a) { return open(a)->header(); };
    EXPECT_EQ(h(own).limitTitle, QStringLiteral("Limit"));
    EXPECT_FALSE(h(own).limitShared);
    EXPECT_TRUE(h(own).limitText->contains(QStringLiteral("3000.00")));
    EXPECT_EQ(h(shared).limitTitle, QStringLiteral("Limit(shared)"));
    EXPECT_TRUE(h(shared).limitText->contains(QStringLiteral("5000.00")));
    EXPECT_FALSE(h(sharedWithoutLimit).limitText.has_value());
    EXPECT_TRUE(h(usedOnly).limitShared);
    EXPECT_TRUE(h(usedOnly).limitText->contains(QStringLiteral("3000.00")));
    EXPECT_FALSE(h(none).limitText.has_value());
    EXPECT_FALSE(h(none).statementText.has_value());
    EXPECT_FALSE(h(none).payDateText.has_value());
    EXPECT_FALSE(h(none).payDateSet);
    EXPECT_EQ(h(own).statementText, QStringLiteral("05"));

    // Statement day 5, repaid 10 days after it, seen on 20 January 2025: the January statement
    // was due on 15 January, so the next repayment is that of the February statement.
    FakeClock clock(QDateTime(QDate(2025, 1, 20), QTime(9, 0)).toMSecsSinceEpoch());
    Asset later = makeCard(1, kUser, 5, QStringLiteral("10d"));
    EXPECT_EQ(later.creditInfo->getNextPayDate(), QDate(2025, 2, 15));
    EXPECT_EQ(h(later).payDateText, DateTimeExtension::formattedMonthDate(QDate(2025, 2, 15)));
    EXPECT_TRUE(h(later).payDateSet);
}

// A page opened by the account's id reads the stored record, which names its main card only by
// id: marked from the stored group, the header shows the shared limit as the account list does,
// for a card sharing another's limit and for the main card alike, and again after an edit.
TEST_F(AssetDetailPresenterTest, StoredCardsOfASharedLimitShowTheSharedLimit)
{
    FakeMoneySettings money;
    money.multiCurrency = true;
    Asset main = makeCard(7, kUser);
    main.creditInfo->limit = 5000;
    main.money = -100;
    main.currency = QStringLiteral("USD");
    Asset sharing = makeCard(1, kUser);
    sharing.creditInfo->limit.reset();
    sharing.creditInfo->shareid = 7;
    sharing.money = -720; // CNY: 100 USD
    sharing.currency = QStringLiteral("CNY");
    Asset alone = makeCard(3, kUser);
    alone.creditInfo->limit = 800;
    for (const Asset &card : { main, sharing, alone })
        ASSERT_TRUE(AssetDao(dbp()).insertOrReplace(card));
    CurrencyDao(dbp()).saveAll(
        QList<Currency> { currency_fixture::currency(QStringLiteral("CNY"), 1),
            currency_fixture::currency(QStringLiteral("USD"), 7.2) });

    // Marked as the page's opener marks the record it reads.
    const auto marked = [this](Asset card) {
        AssetDetailPresenter::markSharedLimit(card, dbp(), kUser);
        return card;
    };
    const auto sharingPage = open(marked(sharing));
    EXPECT_TRUE(sharingPage->header().limitShared);
    EXPECT_EQ(sharingPage->header().limitTitle, QStringLiteral("Limit(shared)"));
    ASSERT_TRUE(sharingPage->header().limitText.has_value());
    // In the main card's currency, whatever the sharing card's own.
    EXPECT_EQ(*sharingPage->header().limitText, QStringLiteral("$5000.00"));

    const AssetDetailHeader mainHeader = open(marked(main))->header();
    EXPECT_TRUE(mainHeader.limitShared);
    ASSERT_TRUE(mainHeader.limitText.has_value());
    EXPECT_TRUE(mainHeader.limitText->contains(QStringLiteral("5000.00")));

    // The list of the group sums what the cards use in the main card's currency, as the account
    // list does: 100 USD and 720 CNY.
    const QList<Asset> group = sharingPage->sharedLimitCards();
    ASSERT_EQ(group.size(), 2);
    EXPECT_EQ(group[0].assetId, 7);
    for (const Asset &card : group) {
        ASSERT_TRUE(card.creditInfo->shareMoney.has_value());
        EXPECT_DOUBLE_EQ(*card.creditInfo->shareMoney, -200) << card.assetId;
    }
    ASSERT_TRUE(group[1].creditInfo->shareAsset);
    EXPECT_DOUBLE_EQ(*group[1].creditInfo->shareAsset->creditInfo->shareMoney, -200);

    const AssetDetailHeader aloneHeader = open(marked(alone))->header();
    EXPECT_FALSE(aloneHeader.limitShared);
    EXPECT_TRUE(aloneHeader.limitText->contains(QStringLiteral("800.00")));

    // An edit of the sharing card comes as the stored record again.
    sharing.remark = QStringLiteral("edited");
    ASSERT_TRUE(sharingPage->onChangeAsset(sharing));
    EXPECT_TRUE(sharingPage->header().limitShared);
    EXPECT_TRUE(sharingPage->header().limitText->contains(QStringLiteral("5000.00")));
}

TEST_F(AssetDetailPresenterTest, ShortcutsFollowTheBalanceRecordSwitch)
{
    using enum AssetDetailShortcut;
    EXPECT_EQ(AssetDetailPresenter::shortcuts(), (QList<AssetDetailShortcut> { Statistics, Edit }));
    UserApiConfigs::updateUserSwitch(QStringLiteral("assetrecord"), 1);
    EXPECT_EQ(AssetDetailPresenter::shortcuts(),
        (QList<AssetDetailShortcut> { Trend, Statistics, Edit }));
}

TEST_F(AssetDetailPresenterTest, ListsEveryBillOfTheAccountByStatementCycle)
{
    // Statement day 5: 3 and 4 March close the February cycle, 6 March opens the March one.
    BillDao(dbp()).saveAll({
        bill(1, secondsOf(2024, 3, 3), Bill::kTypeSpend, 10, 1),
        bill(2, secondsOf(2024, 3, 4), Bill::kTypeIncome, 4, 1),
        bill(3, secondsOf(2024, 3, 6), Bill::kTypeTransfer, 100, -1, 2, 1), // repaid from cash
        bill(4, secondsOf(2024, 3, 7), Bill::kTypeSpend, 99, 2), // another account's
        bill(5, secondsOf(2024, 3, 8), Bill::kTypeTransfer, 30, -1, 1, 2),
    });
    auto presenter = open(makeCard(1, kUser));
    presenter->doRefresh();
    settle(*presenter);
    const AssetDetailList &list = presenter->billList();
    ASSERT_EQ(list.parts().size(), 2u);
    const StatSet &march = list.parts()[0].group->statSet;
    EXPECT_DOUBLE_EQ(asset_detail_group::inflow(march), 100);
    EXPECT_DOUBLE_EQ(asset_detail_group::outflow(march), 30);
    const StatSet &february = list.parts()[1].group->statSet;
    EXPECT_DOUBLE_EQ(asset_detail_group::inflow(february), 4);
    EXPECT_DOUBLE_EQ(asset_detail_group::outflow(february), 10);
    EXPECT_EQ(list.parts()[0].run.count + list.parts()[1].run.count, 4);
    // The first group open, the later ones collapsed and not read: the rows are the two
    // headers and the two bills of the newest cycle.
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_EQ(list.bills().size(), 2);
    EXPECT_EQ(list.billAt(1)->id, 5);
    EXPECT_EQ(list.billAt(2)->id, 3);
    EXPECT_TRUE(list.billAt(2)->isLastInGroup);
    // Opened, the older cycle's bills are read; collapsed, they are let go again.
    presenter->toggleGroup(*list.parts()[1].group);
    settle(*presenter);
    EXPECT_EQ(list.rowCount(), 6);
    EXPECT_EQ(list.billAt(4)->id, 2);
    EXPECT_EQ(list.billAt(5)->id, 1);
    presenter->toggleGroup(*list.parts()[0].group);
    settle(*presenter);
    EXPECT_EQ(list.rowCount(), 4);
    EXPECT_EQ(list.bills().size(), 2);
    // A reload keeps each group's state.
    presenter->doRefresh();
    settle(*presenter);
    EXPECT_TRUE(list.isGroupCollapsed(*list.parts()[0].group));
    EXPECT_FALSE(list.isGroupCollapsed(*list.parts()[1].group));
    EXPECT_EQ(list.rowCount(), 4);
}

TEST_F(AssetDetailPresenterTest, ADebtKeepsEveryBillWhateverItsGroupsState)
{
    BillDao(dbp()).saveAll({
        bill(1, secondsOf(2024, 1, 3), Bill::kTypeDebtBorrow, 500, -1, -1, 3),
        bill(2, secondsOf(2024, 3, 4), Bill::kTypeDebtRepay, 200, -1, 3, 2),
    });
    auto presenter = open(makeAsset(3, kUser, Asset::kTypeDebtLoan, 51));
    presenter->doRefresh();
    settle(*presenter);
    const AssetDetailList &list = presenter->billList();
    ASSERT_EQ(list.parts().size(), 1u);
    EXPECT_EQ(list.rowCount(), 3);
    presenter->toggleGroup(*list.parts()[0].group);
    settle(*presenter);
    EXPECT_EQ(list.rowCount(), 1);
    EXPECT_EQ(list.bills().size(), 2);
}

TEST_F(AssetDetailPresenterTest, BurstOfRefreshesRunsOneLoad)
{
    auto presenter = open(makeAsset(2, kUser, Asset::kTypeMoney, 11));
    presenter->requestRefresh();
    presenter->requestRefresh();
    presenter->requestRefresh();
    EXPECT_EQ(presenter->loadCount(), 0);
    timers_.advance(0);
    EXPECT_EQ(presenter->loadCount(), 1);
    BillDao(dbp()).saveAll({ bill(1, secondsOf(2024, 3, 3), Bill::kTypeSpend, 10, 2) });
    presenter->requestRefresh();
    timers_.advance(0);
    EXPECT_EQ(presenter->loadCount(), 2);
    settle(*presenter);
    EXPECT_EQ(presenter->billList().bills().size(), 1);
}

TEST_F(AssetDetailPresenterTest, TakesOnlyNewerCopiesOfItsOwnAccount)
{
    Asset card = makeCard(1, kUser);
    card.installmentList = QList<Installment> { makePlan(9, kUser, 1, 500) };
    auto presenter = open(card);
    Asset other = makeCard(2, kUser);
    EXPECT_FALSE(presenter->onChangeAsset(other));
    EXPECT_FALSE(presenter->onChangeAsset(std::nullopt));
    timers_.advance(0);
    EXPECT_EQ(presenter->loadCount(), 0);

    Asset renamed = makeCard(1, kUser, 9);
    renamed.name = QStringLiteral("renamed");
    EXPECT_TRUE(presenter->onChangeAsset(renamed));
    EXPECT_EQ(presenter->asset().name, QStringLiteral("renamed"));
    ASSERT_TRUE(presenter->asset().installmentList.has_value());
    EXPECT_EQ(presenter->asset().installmentList->size(), 1);
    EXPECT_EQ(presenter->header().statementText, QStringLiteral("09"));
    timers_.advance(0);
    EXPECT_EQ(presenter->loadCount(), 1);
}

// A long month of a cash account: bills naming it in each of their three account columns (and
// in two at once), many at one time, so that the parts read cross ties of time.
QList<Bill> longMonth(int count)
{
    QList<Bill> bills;
    for (int i = 0; i < count; ++i) {
        const qint64 time = secondsOf(2024, 3, 1 + i % 28) + (i % 3 == 0 ? 0 : i * 7);
        Bill b = bill(1000 + i, time, Bill::kTypeSpend, 1 + i % 50, 2);
        if (i % 5 == 1)
            b = bill(1000 + i, time, Bill::kTypeTransfer, 3, -1, 2, 3);
        else if (i % 5 == 2)
            b = bill(1000 + i, time, Bill::kTypeTransfer, 4, -1, 3, 2);
        else if (i % 5 == 3)
            b = bill(1000 + i, time, Bill::kTypeTransfer, 5, 2, 2, 3); // two of its columns
        b.packId = i % 4 == 0 ? 7 : -1;
        bills << b;
    }
    bills << bill(1, secondsOf(2024, 2, 10), Bill::kTypeSpend, 8, 2); // an older month
    return bills;
}

TEST_F(AssetDetailPresenterTest, ALongOpenGroupIsReadAPartAtATimeAsItsRowsAreShown)
{
    constexpr int kBills = AssetDetailPresenter::kFirstBills + AssetDetailPresenter::kNextBills + 7;
    BillDao(dbp()).saveAll(longMonth(kBills));
    auto presenter = open(makeAsset(2, kUser, Asset::kTypeMoney, 11));
    presenter->doRefresh();
    settle(*presenter);
    const AssetDetailList &list = presenter->billList();
    ASSERT_EQ(list.parts().size(), 2u);
    const AccountBillRun march = list.parts()[0].run;
    EXPECT_EQ(march.count, kBills);
    const QList<Bill> whole
        = BillDao(dbp()).listByAssetBetween(kUser, 2, march.oldest, march.newest);
    ASSERT_EQ(whole.size(), kBills);

    // Its newest bills first, in the order of the whole read; the last row held does not close
    // the group.
    constexpr qsizetype kFirst = AssetDetailPresenter::kFirstBills;
    EXPECT_EQ(billtest::ids(list.bills()), billtest::ids(whole.mid(0, kFirst)));
    EXPECT_EQ(list.rowCount(), 1 + kFirst + 1);
    EXPECT_FALSE(list.endsGroup(kFirst));
    ASSERT_NE(list.billAt(kFirst), nullptr);

    // Rows shown far from the end of those held read nothing; near it, the next part.
    presenter->showingRowsUntil(kFirst - AssetDetailPresenter::kRowsAhead - 1);
    EXPECT_FALSE(presenter->loading());
    presenter->showingRowsUntil(kFirst - AssetDetailPresenter::kRowsAhead);
    settle(*presenter);
    constexpr qsizetype kSecond = kFirst + AssetDetailPresenter::kNextBills;
    EXPECT_EQ(billtest::ids(list.bills()), billtest::ids(whole.mid(0, kSecond)));
    EXPECT_FALSE(list.endsGroup(kSecond));
    // Then the rest: every bill once, as the whole read has them, the last closing the group.
    presenter->showingRowsUntil(list.rowCount());
    settle(*presenter);
    EXPECT_EQ(billtest::ids(list.bills()), billtest::ids(whole));
    EXPECT_EQ(list.rowCount(), 1 + kBills + 1);
    EXPECT_TRUE(list.endsGroup(kBills));
    const int loads = presenter->loadCount();
    presenter->showingRowsUntil(list.rowCount());
    EXPECT_FALSE(presenter->loading());

    // Collapsed, the group lets its bills go; opened again, it reads its newest ones again.
    presenter->toggleGroup(*list.parts()[0].group);
    settle(*presenter);
    EXPECT_EQ(list.bills().size(), 0);
    presenter->toggleGroup(*list.parts()[0].group);
    settle(*presenter);
    EXPECT_EQ(billtest::ids(list.bills()), billtest::ids(whole.mid(0, kFirst)));
    EXPECT_EQ(presenter->loadCount(), loads);
}

TEST_F(AssetDetailPresenterTest, AnswersReadForAUserWhoHasGoneAreNotShown)
{
    BillDao(dbp()).saveAll(longMonth(AssetDetailPresenter::kFirstBills + 20));
    AskedBy::Who now { kUser, -1 };
    const auto askedBy = [&now] { return AskedBy([&now] { return now; }); };

    // The groups' read: signed out while it runs.
    auto first = open(makeAsset(2, kUser, Asset::kTypeMoney, 11));
    first->setAskedBy(askedBy());
    first->doRefresh();
    now.userId.clear();
    settle(*first);
    EXPECT_EQ(first->billList().rowCount(), 0);
    EXPECT_EQ(first->revision.get(), 0);

    // A later part of a group: another user signed in while it is read.
    now.userId = kUser;
    auto later = open(makeAsset(2, kUser, Asset::kTypeMoney, 11));
    later->setAskedBy(askedBy());
    later->doRefresh();
    settle(*later);
    ASSERT_EQ(later->billList().bills().size(), AssetDetailPresenter::kFirstBills);
    const qint64 revision = later->revision.get();
    later->showingRowsUntil(later->billList().rowCount());
    now.userId = QStringLiteral("u2");
    settle(*later);
    EXPECT_EQ(later->billList().bills().size(), AssetDetailPresenter::kFirstBills);
    EXPECT_EQ(later->revision.get(), revision);

    // Nor are the page user's cards read, or a copy of the account taken, for whoever comes
    // next: a card of the first user sharing a limit is listed only while that user stays.
    Asset main = makeCard(7, kUser);
    Asset sharing = makeCard(1, kUser);
    sharing.creditInfo->shareid = 7;
    for (const Asset &card : { main, sharing })
        ASSERT_TRUE(AssetDao(dbp()).insertOrReplace(card));
    now.userId = kUser;
    auto card = open(sharing);
    card->setAskedBy(askedBy());
    EXPECT_EQ(card->sharedLimitCards().size(), 2);
    now.userId = QStringLiteral("u2");
    EXPECT_TRUE(card->sharedLimitCards().isEmpty());
    Asset renamed = sharing;
    renamed.name = QStringLiteral("renamed");
    EXPECT_FALSE(card->onChangeAsset(renamed));
    EXPECT_EQ(card->asset().name, sharing.name);
}

TEST_F(AssetDetailPresenterTest, AFirstLoadShowsTheNewestGroupsThenTheOlderOnes)
{
    // A cash account with a bill in each of 40 months: 40 groups, the newest with two bills.
    constexpr int kMonths = 40;
    QList<Bill> bills;
    for (int m = 0; m < kMonths; ++m)
        bills << bill(100 + m, secondsOf(2021 + m / 12, 1 + m % 12, 9), Bill::kTypeSpend, 2, 2);
    bills << bill(99, secondsOf(2024, 4, 2), Bill::kTypeIncome, 5, 2);
    BillDao(dbp()).saveAll(bills);
    AskedBy::Who now { kUser, -1 };
    const auto askedBy = [&now] { return AskedBy([&now] { return now; }); };
    // What the list holds each time a read is shown, seen as it is shown (the older groups'
    // read may end within the same turn of the event loop as the first).
    struct Shown
    {
        size_t groups;
        bool reading;
        QList<qint64> bills;
        const AbsRangeBillList *newestBills;
    };
    const auto watch = [](AssetDetailPresenter &presenter, std::vector<Shown> &shown) {
        QObject::connect(&presenter.revision, &StateHolderBase::changed, [&presenter, &shown] {
            const AssetDetailList &list = presenter.billList();
            shown.push_back({ list.parts().size(), presenter.loading(), billtest::ids(list.bills()),
                list.parts().empty() ? nullptr : list.parts()[0].bills.get() });
        });
    };

    auto presenter = open(makeAsset(2, kUser, Asset::kTypeMoney, 11));
    presenter->setAskedBy(askedBy());
    const AssetDetailList &list = presenter->billList();
    std::vector<Shown> shown;
    watch(*presenter, shown);
    presenter->doRefresh();
    settle(*presenter);
    ASSERT_EQ(shown.size(), 2u);
    // The newest groups first, the newest open with its bills, while the older ones are read.
    EXPECT_EQ(shown[0].groups, size_t(AssetDetailPresenter::kFirstGroups));
    EXPECT_TRUE(shown[0].reading);
    EXPECT_EQ(shown[0].bills, (QList<qint64> { 100 + kMonths - 1, 99 }));
    // Then every group: the newest keeps the bills it held; the older ones are collapsed, as
    // one read of them all would have them.
    EXPECT_EQ(shown[1].groups, size_t(kMonths));
    EXPECT_FALSE(shown[1].reading);
    ASSERT_EQ(list.parts().size(), size_t(kMonths));
    EXPECT_EQ(list.parts()[0].bills.get(), shown[0].newestBills);
    EXPECT_EQ(list.rowCount(), kMonths + 2);
    for (size_t i = 1; i < list.parts().size(); ++i)
        EXPECT_TRUE(list.isGroupCollapsed(*list.parts()[i].group)) << i;
    EXPECT_EQ(list.parts().back().run.newest, secondsOf(2021, 1, 9));
    // A reload reads them all at once: the list never shows fewer.
    shown.clear();
    presenter->doRefresh();
    settle(*presenter);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].groups, size_t(kMonths));

    // The older groups read for a user who has gone are not shown: another user signs in as
    // the first groups are shown.
    auto gone = open(makeAsset(2, kUser, Asset::kTypeMoney, 11));
    gone->setAskedBy(askedBy());
    QObject::connect(
        &gone->revision, &StateHolderBase::changed, [&now] { now.userId = QStringLiteral("u2"); });
    gone->doRefresh();
    settle(*gone);
    EXPECT_TRUE(gone->shownGroups());
    EXPECT_EQ(gone->billList().parts().size(), size_t(AssetDetailPresenter::kFirstGroups));
}

TEST(AssetDetailListExtend, TakesTheOlderGroupsOnlyAfterTheSameNewestOnes)
{
    Asset cash(kUser);
    cash.assetId = 2;
    cash.type = Asset::kTypeMoney;
    RangeBillListMonth rule(cash);
    const auto runOf = [](int month, qint64 count) {
        return AccountBillRun { secondsOf(2024, month, 20), secondsOf(2024, month, 2), count, {} };
    };
    const auto layout = [&](QList<AccountBillRun> runs) {
        return AssetDetailList::layoutOf(std::move(runs), rule);
    };
    const auto make = [&cash] { return std::make_unique<RangeBillListMonth>(cash); };
    AssetDetailList list;
    list.set(layout({ runOf(5, 3), runOf(4, 1) }), {}, make);
    // The held groups changed between the reads (a bill more in May), or fewer groups: refused.
    EXPECT_FALSE(list.extend(layout({ runOf(5, 4), runOf(4, 1), runOf(3, 2) })));
    EXPECT_FALSE(list.extend(layout({ runOf(5, 3) })));
    EXPECT_EQ(list.parts().size(), 2u);
    ASSERT_TRUE(list.extend(layout({ runOf(5, 3), runOf(4, 1), runOf(3, 2), runOf(2, 1) })));
    ASSERT_EQ(list.parts().size(), 4u);
    EXPECT_EQ(list.rowCount(), 4); // headers: the first open group's bills are not read here
    EXPECT_FALSE(list.isGroupCollapsed(*list.parts()[0].group));
    for (size_t i = 1; i < 4; ++i)
        EXPECT_TRUE(list.isGroupCollapsed(*list.parts()[i].group)) << i;
    // A pass whose first layout opened no new group (every key known) opens the first new one.
    AssetDetailList again;
    again.set(layout({ runOf(5, 3) }), {}, make);
    again.toggle(*again.parts()[0].group); // collapsed by the user
    again.set(layout({ runOf(5, 3) }), {}, make);
    ASSERT_TRUE(again.extend(layout({ runOf(5, 3), runOf(4, 1), runOf(3, 2) })));
    EXPECT_TRUE(again.isGroupCollapsed(*again.parts()[0].group));
    EXPECT_FALSE(again.isGroupCollapsed(*again.parts()[1].group));
    EXPECT_TRUE(again.isGroupCollapsed(*again.parts()[2].group));
}

TEST(AssetDetailGroup, MenuListsFiguresAboveZeroBetweenDividers)
{
    S::load(QLocale(QLocale::English));
    using Kind = asset_detail_group::MenuEntry::Kind;
    const auto kinds = [](const QList<asset_detail_group::MenuEntry> &entries) {
        QList<Kind> list;
        for (const auto &e : entries)
            list << e.kind;
        return list;
    };
    StatSet spendOnly;
    spendOnly.spendOut = 12;
    spendOnly.transferFeeOut = 0;
    auto entries = asset_detail_group::menuEntries(spendOnly, QString());
    EXPECT_EQ(kinds(entries), (QList<Kind> { Kind::Title, Kind::Divider, Kind::Item }));
    EXPECT_EQ(entries[0].text, QStringLiteral("Summary for This Period"));
    EXPECT_EQ(entries[2].text, QStringLiteral("Expense: 12.00"));

    StatSet inOnly;
    inOnly.transferIn = 5;
    inOnly.incomeIn = 0;
    EXPECT_EQ(kinds(asset_detail_group::menuEntries(inOnly, QString())),
        (QList<Kind> { Kind::Title, Kind::Divider, Kind::Item }));

    // Interest received counts into the inflow; the menu lists the interest income instead.
    StatSet both;
    both.incomeIn = 1;
    both.zhaiwuLixiInflow = 2;
    both.zhaiwuLixiIncome = 2;
    both.spendOut = 3;
    both.zhaiwuLixiSpend = 4;
    both.zhaiwuLixiOutflow = 4;
    EXPECT_DOUBLE_EQ(asset_detail_group::inflow(both), 3);
    EXPECT_DOUBLE_EQ(asset_detail_group::outflow(both), 7);
    entries = asset_detail_group::menuEntries(both, QString());
    EXPECT_EQ(kinds(entries),
        (QList<Kind> { Kind::Title, Kind::Divider, Kind::Item, Kind::Item, Kind::Divider,
            Kind::Item, Kind::Item }));
    EXPECT_EQ(entries[3].text, QStringLiteral("Debt - Interest Income: 2.00"));
    EXPECT_EQ(entries[6].text, QStringLiteral("Debt - Interest Expense: 4.00"));
}

} // namespace
