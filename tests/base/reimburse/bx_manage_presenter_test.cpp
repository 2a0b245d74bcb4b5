// The reimbursement page's state: the one-currency rule of single ticks, month ticks, what
// clears the selection, and loads answered out of order.

#include "base/reimburse/bx_manage_presenter.h"

#include "base/book/user_session.h"
#include "base/records/bill_list/abs_bill_group.h"

#include "support/balance_fixture.h"
#include "support/local_seconds.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace balance;

// A reimbursable expense of the given month (2024) with, optionally, a currency record.
Bill monthBill(qint64 id, int month, const QString &sourceCurrency = QString(), bool record = false)
{
    Bill b = bill(id, Bill::kTypeBaoxiao, 10);
    b.time = localSeconds(2024, month, 10 + int(id % 10), 12, 0);
    if (record || !sourceCurrency.isNull())
        b = withCurr(b, curr(sourceCurrency, 10, QStringLiteral("CNY"), 10));
    return b;
}

class BxManagePresenterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        p.setSource([this](const BxQuery &query, std::function<void(QList<Bill>)> done) {
            queries.append(query);
            pending.append(std::move(done));
        });
    }
    // Loads and answers with `bills` at once.
    void loadWith(const QList<Bill> &bills)
    {
        p.load();
        pending.takeLast()(bills);
    }
    const AbsBillGroup &group(int index) const
    {
        return *p.monthList()->groups().at(size_t(index));
    }

    TempSettings settings;
    FakeMoneySettings money;
    BxManagePresenter p { kUser, 5, UserSession::app() };
    QList<BxQuery> queries;
    QList<std::function<void(QList<Bill>)>> pending;
    // Newest first, as loaded: March holds a bill without record and one in USD.
    QList<Bill> bills { monthBill(31, 3), monthBill(32, 3, QStringLiteral("USD")), monthBill(21, 2),
        monthBill(22, 2, QStringLiteral("CNY")) };
};

TEST_F(BxManagePresenterTest, SingleTicksKeepOneCurrency)
{
    loadWith(bills);
    ASSERT_TRUE(p.checkCanSelect(bills.at(2)));
    p.toggleBill(bills.at(2)); // no record
    EXPECT_TRUE(p.checkCanSelect(bills.at(0))); // no record either
    EXPECT_FALSE(p.checkCanSelect(bills.at(1))); // USD
    // A record naming the base currency is another currency than no record at all.
    EXPECT_FALSE(p.checkCanSelect(bills.at(3)));
}

TEST_F(BxManagePresenterTest, MonthTicksSelectWithoutTheCurrencyTest)
{
    loadWith(bills);
    ASSERT_EQ(p.monthList()->groups().size(), 2u);
    const QString march = group(0).getCollapseKey();
    p.toggleGroup(group(0), true);
    EXPECT_EQ(p.selection.length(), 2);
    EXPECT_TRUE(p.tickedMonths.get().contains(march));
    // Mixed now: every single tick is refused, also one that would untick.
    EXPECT_FALSE(p.checkCanSelect(bills.at(0)));
    EXPECT_FALSE(p.checkCanSelect(bills.at(2)));

    // A collapsed month's bills count too.
    p.toggleGroup(group(1), true);
    EXPECT_EQ(p.selection.length(), 4);

    // Unticking one bill clears its month only.
    p.toggleBill(bills.at(2));
    EXPECT_EQ(p.tickedMonths.get(), QSet<QString> { march });
    p.toggleGroup(group(0), false);
    EXPECT_EQ(p.selection.length(), 1);
    // Emptying the selection clears every tick.
    p.toggleGroup(group(1), true);
    p.selection.clear();
    EXPECT_TRUE(p.tickedMonths.get().isEmpty());
}

// A month's box follows its bills ticked one by one: ticked once every loaded bill of the month
// is, as a tick on the month leaves it, and empty again when one of them is unticked. The box has
// no partly ticked look.
TEST_F(BxManagePresenterTest, TickingEveryBillOfAMonthTicksTheMonth)
{
    // March with three bills, February with one.
    const QList<Bill> three { monthBill(31, 3), monthBill(32, 3), monthBill(33, 3),
        monthBill(21, 2) };
    struct Case
    {
        const char *name;
        bool monthFirst; // the month ticked before the single taps
        QList<int> taps; // indexes into `three`, each a single tick or untick
        bool march;
        bool february;
    };
    const Case cases[] = {
        { "none", false, {}, false, false },
        { "one of three", false, { 0 }, false, false },
        { "two of three", false, { 0, 2 }, false, false },
        { "all three one by one", false, { 2, 0, 1 }, true, false },
        { "all three, then one off", false, { 0, 1, 2, 1 }, false, false },
        { "one off and on again", false, { 0, 1, 2, 1, 1 }, true, false },
        { "the month, one off", true, { 0 }, false, false },
        { "the month, one off and on again", true, { 0, 0 }, true, false },
        { "a one-bill month", false, { 3 }, false, true },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        loadWith(three);
        p.selection.clear();
        ASSERT_EQ(p.monthList()->groups().size(), 2u);
        const QString march = group(0).getCollapseKey();
        const QString february = group(1).getCollapseKey();
        if (c.monthFirst)
            p.toggleGroup(group(0), true);
        for (const int tap : c.taps) {
            ASSERT_TRUE(p.checkCanSelect(three.at(tap)));
            p.toggleBill(three.at(tap));
        }
        EXPECT_EQ(p.tickedMonths.get().contains(march), c.march);
        EXPECT_EQ(p.tickedMonths.get().contains(february), c.february);
    }
}

TEST_F(BxManagePresenterTest, FilterAndSearchClearTheSelectionABookKeepsIt)
{
    loadWith(bills);
    const struct
    {
        const char *name;
        std::function<void()> act;
        bool keeps;
        bool reloads;
    } cases[] = {
        { "the same filter", [this] { p.setFilterType(BXFilterType::Not); }, true, false },
        { "another filter", [this] { p.setFilterType(BXFilterType::All); }, false, true },
        { "a search", [this] { p.search(QStringLiteral("taxi")); }, false, true },
        { "another book", [this] { p.chooseBook(8); }, true, true },
        { "the same book", [this] { p.chooseBook(8); }, true, false },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        p.toggleGroup(group(0), true);
        const qsizetype loads = queries.size();
        c.act();
        EXPECT_EQ(p.selection.length(), c.keeps ? 2 : 0);
        EXPECT_EQ(p.tickedMonths.get().isEmpty(), !c.keeps);
        EXPECT_EQ(queries.size(), loads + (c.reloads ? 1 : 0));
        if (!pending.isEmpty())
            pending.takeLast()(bills);
        pending.clear();
    }
    EXPECT_EQ(queries.last().type, BXFilterType::All);
    EXPECT_EQ(queries.last().keyword, QStringLiteral("taxi"));
    EXPECT_EQ(queries.last().bookId, 8);
    EXPECT_EQ(queries.first().bookId, 5);
    EXPECT_TRUE(queries.first().keyword.isNull());
}

TEST_F(BxManagePresenterTest, AnOlderLoadNeverReplacesANewerList)
{
    p.load();
    p.load();
    ASSERT_EQ(pending.size(), 2);
    pending.at(1)({ bills.at(0) });
    pending.at(0)(bills); // late: dropped
    ASSERT_TRUE(p.isLoaded());
    EXPECT_EQ(p.monthList()->bills().size(), 1);
}

TEST_F(BxManagePresenterTest, EveryLoadOpensOnlyTheNewestMonth)
{
    loadWith(bills);
    p.toggleCollapse(group(0));
    p.toggleCollapse(group(1));
    ASSERT_TRUE(p.monthList()->isGroupCollapsed(group(0)));
    loadWith(bills);
    EXPECT_FALSE(p.monthList()->isGroupCollapsed(group(0)));
    EXPECT_TRUE(p.monthList()->isGroupCollapsed(group(1)));
}

} // namespace
