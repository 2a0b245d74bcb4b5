// The spread of a reimbursement over the selected bills: plain amounts in time order up to each
// bill's remaining amount, converted amounts at the conversion's rates, and no negative rest.

#include "base/reimburse/bx_distribution.h"

#include "support/balance_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using namespace balance;

// A reimbursable expense whose remaining amount is `rest`: a negative rest is a refund above
// its money.
Bill distributionBill(qint64 id, double rest, qint64 time)
{
    Bill b = bill(id, Bill::kTypeBaoxiao, rest < 0 ? 10 : rest);
    b.time = time;
    if (rest < 0) {
        Bill refund = subBill(900 + id, Bill::kTypeRefund, 10 - rest, -1, id);
        extraOf(b).extra->rfds = BillAmountList { { refund.id, refund.money } };
        b.refundBills = QList<Bill> { refund };
    }
    return b;
}

QList<Bill> billsWithRests(const std::vector<double> &rests)
{
    QList<Bill> bills;
    // Listed newest first, as the page holds them; the distribution orders them itself.
    for (size_t i = rests.size(); i-- > 0;)
        bills.append(distributionBill(qint64(101 + i), rests[i], 1700000000 + qint64(i) * 60));
    return bills;
}

TEST(BxDistributionTest, PlainAmountsFollowTimeOrder)
{
    const struct
    {
        const char *name;
        std::vector<double> rests;
        double amount;
        std::vector<double> parts;
    } cases[] = {
        { "amount below the total", { 30, 50, 40 }, 100, { 30, 50, 20 } },
        { "amount above the total: the last takes the rest", { 30, 50, 40 }, 150, { 30, 50, 70 } },
        { "small amount: later bills get 0", { 30, 50, 40 }, 20, { 20, 0, 0 } },
        { "negative remainder gives 0", { 30, -5, 40 }, 50, { 30, 0, 20 } },
        { "negative remainder on the last takes the rest", { 30, -5 }, 50, { 30, 20 } },
        { "a single bill takes the whole amount", { 30 }, 75.5, { 75.5 } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const Json v = BxDistribution::build(billsWithRests(c.rests), c.amount, std::nullopt);
        ASSERT_EQ(v.size(), c.parts.size());
        for (size_t i = 0; i < c.parts.size(); ++i) {
            const std::string key = std::to_string(101 + i);
            ASSERT_TRUE(v.contains(key));
            EXPECT_DOUBLE_EQ(v[key]["money"].get<double>(), c.parts[i]) << key;
        }
    }
}

TEST(BxDistributionTest, KeysAreIdTextsInTimeOrderAndValuesJsonNumbers)
{
    const Json v = BxDistribution::build(billsWithRests({ 30, 20.5 }), 50.5, std::nullopt);
    EXPECT_EQ(v.dump(), R"({"101":{"money":30.0},"102":{"money":20.5}})");

    // Equal times: by pack id, then by id.
    Bill a = distributionBill(7, 10, 1700000000);
    Bill b = distributionBill(5, 10, 1700000000);
    Bill c = distributionBill(6, 10, 1700000000);
    c.packId = -5;
    const QList<Bill> sorted = BxDistribution::sortByTimeAsc({ a, b, c });
    EXPECT_EQ(sorted.at(0).id, 6);
    EXPECT_EQ(sorted.at(1).id, 5);
    EXPECT_EQ(sorted.at(2).id, 7);
}

TEST(BxDistributionTest, ConversionSharesAddUpAndNeverGoNegative)
{
    const struct
    {
        const char *name;
        std::vector<double> rests;
        double sv, tv, bv;
        std::vector<std::array<double, 3>> parts; // source, target, base per bill
    } cases[] = {
        { "100 into 720", { 30, 70 }, 100, 720, 720,
            { { { 30, 216, 216 } }, { { 70, 504, 504 } } } },
        // 2/3 rounds up to 0.67 three times: without the clamp the last bill's target rest is
        // -0.01 and it is left out.
        { "rounding up never leaves a negative rest", { 1, 1, 1, 5 }, 3, 2, 2,
            { { { 1, 0.67, 0.67 } }, { { 1, 0.67, 0.67 } }, { { 1, 0.66, 0.66 } },
                { { 0, 0, 0 } } } },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CurrencyExtra conversion = curr(QStringLiteral("USD"), c.sv, QStringLiteral("HKD"), c.tv);
        conversion.baseSymbol = QStringLiteral("CNY");
        conversion.baseValue = c.bv;
        const Json v = BxDistribution::build(billsWithRests(c.rests), 0, conversion);
        ASSERT_EQ(v.size(), c.parts.size());
        double sumT = 0;
        for (size_t i = 0; i < c.parts.size(); ++i) {
            const Json &e = v[std::to_string(101 + i)]["curr"];
            EXPECT_EQ(e["ss"], "USD");
            EXPECT_EQ(e["ts"], "HKD");
            EXPECT_EQ(e["bs"], "CNY");
            EXPECT_DOUBLE_EQ(e["sv"].get<double>(), c.parts[i][0]) << i;
            EXPECT_DOUBLE_EQ(e["tv"].get<double>(), c.parts[i][1]) << i;
            EXPECT_DOUBLE_EQ(e["bv"].get<double>(), c.parts[i][2]) << i;
            sumT += e["tv"].get<double>();
        }
        EXPECT_NEAR(sumT, c.tv, 1e-9);
    }
}

} // namespace
