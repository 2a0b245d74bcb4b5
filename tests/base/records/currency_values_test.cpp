/*
 * Checks the record that ties an amount in one currency to its converted target and base amounts.
 * The tests follow it through its life: deciding whether a conversion has to be asked for,
 * building it from accounts or a bill, editing or rescaling it, and reducing it to what is stored
 * with a bill. Accounts and records are passed as pointers, where null means that there is none.
 * The base currency is CNY throughout, and an account without its own currency counts as being in
 * it.
 */
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/currency_values.h"

#include <gtest/gtest.h>

namespace {

const QString kBase = QStringLiteral("CNY");

// An account in `currency`; "-" stands for an account without a currency of its own.
Asset account(const char *currency)
{
    Asset a;
    a.assetId = 1;
    a.name = QStringLiteral("A");
    a.currency = QString::fromLatin1(currency) == "-" ? QString() : QString::fromLatin1(currency);
    return a;
}

// A null symbol pointer gives a null QString, which stands for a currency not chosen yet. The fee
// or coupon keeps its default, so tests that need one set it afterwards.
CurrencyValues model(
    const char *ss, double sv, const char *ts, double tv, const char *bs = "CNY", double bv = 0)
{
    CurrencyValues v;
    v.srcSymbol = ss ? QString::fromLatin1(ss) : QString();
    v.srcValue = sv;
    v.targetSymbol = ts ? QString::fromLatin1(ts) : QString();
    v.targetValue = tv;
    v.baseSymbol = bs ? QString::fromLatin1(bs) : QString();
    v.baseValue = bv;
    return v;
}

} // namespace

TEST(CurrencyValues, NeedConvertDecisionTable)
{
    struct Case
    {
        int type;
        const char *src; // account currency, nullptr for no account
        const char *target;
        std::optional<CurrencyValues> values;
        bool need;
    };
    // For transfers and repayments (types 2 and 3) a missing account always needs a conversion,
    // and so does a record whose currencies no longer match the accounts or the base; a matching
    // record is enough even with a target value of 0. For other types, an amount in a foreign
    // currency needs a non-zero value in the account's currency, or in the base currency without
    // an account: USD 100 to CNY 720 is settled, to CNY 0 is not.
    const Case cases[] = {
        // Transfers and repayments.
        { 2, nullptr, "CNY", std::nullopt, true },
        { 3, "CNY", nullptr, model("CNY", 1, "CNY", 1), true },
        { 2, "CNY", "-", std::nullopt, false },
        { 2, "USD", "CNY", std::nullopt, true },
        { 2, "USD", "CNY", model("USD", 10, "CNY", 0), false },
        { 3, "CNY", "CNY", model("CNY", 10, "CNY", 10, "USD"), true },
        { 2, "USD", "CNY", model("USD", 10, "EUR", 9), true },
        // Other types without an account.
        { 0, nullptr, nullptr, std::nullopt, false },
        { 0, nullptr, nullptr, model("CNY", 10, "USD", 0), false },
        { 0, nullptr, nullptr, model("USD", 10, "EUR", 9), true },
        { 0, nullptr, nullptr, model("USD", 100, "CNY", 720), false },
        { 0, nullptr, nullptr, model("USD", 100, "CNY", 0), true },
        { 0, nullptr, nullptr, model(nullptr, 100, "CNY", 0), true },
        // Other types with an account.
        { 1, "USD", nullptr, std::nullopt, true },
        { 1, "-", nullptr, std::nullopt, false },
        { 0, "CNY", nullptr, model("CNY", 10, "JPY", 0), false },
        { 0, "CNY", nullptr, model("USD", 100, "EUR", 90), true },
        { 0, "CNY", nullptr, model("USD", 100, "CNY", 0), true },
        { 0, "CNY", nullptr, model("USD", 100, "CNY", 720), false },
        { 5, "USD", nullptr, model("USD", 100, nullptr, 0), true },
        { 5, "USD", nullptr, model("USD", 100, "CNY", 5), false },
    };
    int row = 0;
    for (const Case &c : cases) {
        // The optionals own the accounts for the length of the loop body, because needConvert
        // takes plain pointers to them.
        const std::optional<Asset> src = c.src ? std::optional(account(c.src)) : std::nullopt;
        const std::optional<Asset> target
            = c.target ? std::optional(account(c.target)) : std::nullopt;
        EXPECT_EQ(CurrencyValues::needConvert(c.type, src ? &*src : nullptr,
                      target ? &*target : nullptr, c.values ? &*c.values : nullptr, kBase),
            c.need)
            << "row " << row;
        ++row;
    }
}

TEST(CurrencyValues, RecordToStoreKeepsOnlyEnteredConversions)
{
    const Asset cny = account("CNY");
    // An expense in USD from a CNY account: converted values only once entered.
    CurrencyValues v = CurrencyValues::fromNonTransfer("USD", &cny, 100, 0, 0, kBase);
    // The working record already names the target currency, but the stored one leaves ts and bs
    // null until their values are entered.
    EXPECT_EQ(v.targetSymbol, "CNY");
    EXPECT_EQ(CurrencyValues::getCurrencyExtra(0, &cny, &v, kBase)->toJson().dump(),
        R"({"ss":"USD","sv":100.0,"ts":null,"tv":0.0,"bs":null,"bv":0.0})");
    v.targetValue = 720;
    EXPECT_EQ(CurrencyValues::getCurrencyExtra(0, &cny, &v, kBase)->toJson().dump(),
        R"({"ss":"USD","sv":100.0,"ts":"CNY","tv":720.0,"bs":null,"bv":0.0})");
    v.baseValue = 721;
    EXPECT_EQ(CurrencyValues::getCurrencyExtra(0, &cny, &v, kBase)->baseValue, 721);

    // Everything in the base currency needs no record, except for transfers and repayments.
    const CurrencyValues base = CurrencyValues::fromNonTransfer("CNY", &cny, 100, 0, 0, kBase);
    EXPECT_FALSE(CurrencyValues::getCurrencyExtra(0, &cny, &base, kBase));
    EXPECT_FALSE(CurrencyValues::getCurrencyExtra(0, nullptr, &base, kBase));
    EXPECT_FALSE(CurrencyValues::needConvert(0, &cny, nullptr, &base, kBase));
    // The same record that gave nothing for type 0 is stored for type 2. Without a record to start
    // from, the next line gets nothing even for a transfer.
    EXPECT_TRUE(CurrencyValues::getCurrencyExtra(2, &cny, &base, kBase));
    EXPECT_FALSE(CurrencyValues::getCurrencyExtra(2, &cny, nullptr, kBase));
    const CurrencyValues noSymbol = model(nullptr, 5, nullptr, 0);
    EXPECT_FALSE(CurrencyValues::getCurrencyExtra(1, nullptr, &noSymbol, kBase));
}

TEST(CurrencyValues, BuildingFromAccountsAndBills)
{
    // Fee and coupon share one field, with the coupon stored as a negative number: fee 0 and
    // coupon 5 give -5. When both are given the fee wins, so 3 and 5 give 3.
    EXPECT_EQ(CurrencyValues::fromNonTransfer("USD", nullptr, 1, 0, 5, kBase).srcFeeOrCoupon, -5);
    EXPECT_EQ(CurrencyValues::fromNonTransfer("USD", nullptr, 1, 3, 5, kBase).srcFeeOrCoupon, 3);
    EXPECT_EQ(CurrencyValues::fromNonTransfer("USD", nullptr, 1, 0, 0, kBase).targetSymbol, kBase);
    const Asset usd = account("USD");
    const Asset plain = account("-");
    const CurrencyValues t = CurrencyValues::fromTransfer(&usd, &plain, 10, 0, 0, kBase);
    EXPECT_EQ(t.toString(),
        "srcSymbol=USD;srcValue=10.0;srcFeeOrCoupon=0.0;targetSymbol=CNY;targetValue=0.0;"
        "baseSymbol=CNY;baseValue=0.0");

    Bill b;
    EXPECT_FALSE(CurrencyValues::fromBill(b));
    // The fee or coupon comes from the bill itself, while the currencies and amounts come from its
    // currency record. Without such a record there is nothing to build from.
    b.setFeeOrCoupon(-2);
    b.setCurrencyExtra(model("USD", 10, "CNY", 72));
    const CurrencyValues fromBill = *CurrencyValues::fromBill(b);
    EXPECT_EQ(fromBill.srcFeeOrCoupon, -2);
    EXPECT_EQ(fromBill.targetValue, 72);
    EXPECT_TRUE(fromBill.srcEditable && fromBill.feeEditable);
}

TEST(CurrencyValues, EditingTheSourceAccountAndAmount)
{
    CurrencyValues v = model("USD", 100, "CNY", 720, "CNY", 721);
    // Both converted amounts keep their rates: 720 * 50 / 100 = 360 and 721 * 50 / 100 = 360.5. A
    // new amount of 0 is refused and leaves the record as it was.
    EXPECT_TRUE(CurrencyValues::onSrcValueChange(&v, 50));
    EXPECT_EQ(v.srcValue, 50);
    EXPECT_EQ(v.targetValue, 360);
    EXPECT_EQ(v.baseValue, 360.5);
    EXPECT_FALSE(CurrencyValues::onSrcValueChange(&v, 0));
    EXPECT_FALSE(CurrencyValues::onSrcValueChange(nullptr, 5));
    EXPECT_EQ(v.srcValue, 50);

    CurrencyValues noTarget = model("USD", 100, nullptr, 0, nullptr);
    // The result is false although the new amount is stored, so false does not mean that nothing
    // changed.
    EXPECT_FALSE(CurrencyValues::onSrcValueChange(&noTarget, 50));
    EXPECT_EQ(noTarget.srcValue, 50);

    // From a source amount of 0 there is no rate: the converted amount is asked for again
    // instead of becoming infinite.
    CurrencyValues fromZero = model("USD", 0, "CNY", 720);
    EXPECT_TRUE(CurrencyValues::onSrcValueChange(&fromZero, 10));
    EXPECT_EQ(fromZero.targetValue, 0);
    EXPECT_TRUE(std::isfinite(fromZero.baseValue));

    const Asset usd = account("USD");
    const Asset eur = account("EUR");
    // The account has the currency the record already uses, so the conversion survives. A
    // different currency makes the old rates meaningless, and the target and base are cleared.
    EXPECT_FALSE(CurrencyValues::onSrcAssetChange(&usd, &v, kBase));
    EXPECT_EQ(v.targetValue, 360);
    EXPECT_TRUE(CurrencyValues::onSrcAssetChange(&eur, &v, kBase));
    EXPECT_EQ(v.srcSymbol, "EUR");
    EXPECT_TRUE(v.targetSymbol.isNull() && v.baseSymbol.isNull());
    EXPECT_EQ(v.targetValue, 0);
    EXPECT_TRUE(CurrencyValues::onSrcAssetChange(nullptr, &v, kBase));
    EXPECT_TRUE(v.srcSymbol.isNull());
    EXPECT_FALSE(CurrencyValues::onSrcAssetChange(&usd, nullptr, kBase));
}

// A confirmed conversion carried over to a new amount and fee or coupon: the target (and a base
// in the target currency) keeps its rate to the amount less the fee or coupon, any other base
// its rate to the whole amount; a rate that cannot be known gives 0, an amount of 0 changes
// nothing.
TEST(CurrencyValues, RescalingAConfirmedConversion)
{
    // The rate is taken after subtracting the size of the fee or coupon, whatever its sign. With a
    // fee of 5, 674.5 / (100 - 5) = 7.1, and 7.1 * (200 - 5) = 1384.5. A coupon of -10 leaves 90,
    // not 110, so the target is 7.1 * 90 = 639.
    const struct
    {
        const char *name;
        CurrencyValues confirmed;
        double feeBefore;
        double srcValue;
        double fee;
        double target;
        double base;
    } cases[] = {
        { "amount", model("USD", 100, "CNY", 710, "CNY", 710), 0, 1000, 0, 7100, 7100 },
        { "amount with a fee", model("USD", 100, "CNY", 674.5, "CNY", 674.5), 5, 200, 5, 1384.5,
            1384.5 },
        { "a coupon added", model("USD", 100, "CNY", 710, "CNY", 710), 0, 100, -10, 639, 639 },
        { "base of its own: the whole amount", model("USD", 100, "JPY", 1500, "CNY", 710), 0, 100,
            10, 1350, 710 },
        { "the fee takes the whole amount", model("USD", 100, "CNY", 710, "CNY", 710), 0, 100, 100,
            0, 0 },
        { "no rate from 0", model("USD", 0, "CNY", 710, "EUR", 90), 0, 50, 0, 0, 0 },
        { "amount cleared", model("USD", 100, "CNY", 710, "CNY", 710), 0, 0, 0, 710, 710 },
    };
    // Copied by value because the table is const and the earlier fee still has to be put into the
    // record.
    for (auto c : cases) {
        SCOPED_TRACE(c.name);
        c.confirmed.srcFeeOrCoupon = c.feeBefore;
        const CurrencyValues v = CurrencyValues::rescaledTo(c.confirmed, c.srcValue, c.fee);
        // The comparison is exact, so a result off by a rounding error in the last digit fails.
        EXPECT_EQ(v.targetValue, c.target);
        EXPECT_EQ(v.baseValue, c.base);
        if (c.srcValue > 0) {
            EXPECT_EQ(v.srcValue, c.srcValue);
            EXPECT_EQ(v.srcFeeOrCoupon, c.fee);
        } else {
            // An amount of 0 hands back the confirmed record as a whole, fee included.
            EXPECT_TRUE(v.sameValues(c.confirmed));
        }
        EXPECT_EQ(v.srcSymbol, c.confirmed.srcSymbol);
        EXPECT_EQ(v.targetSymbol, c.confirmed.targetSymbol);
    }
}
