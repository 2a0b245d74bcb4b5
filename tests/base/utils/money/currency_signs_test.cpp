/*
 * Checks how a currency code becomes a sign, with the multi-currency switch and the base currency
 * supplied by fake settings. A lookup goes from the code through one table to its sign, while the
 * settings decide whether a sign shows at all and which currency stands in for a missing code. The
 * common sign is kept between calls, so it has to be reset before changed settings show.
 */
#include "support/fake_money_settings.h"

#include "base/utils/money/currency_signs.h"

#include <gtest/gtest.h>

TEST(CurrencySigns, SignsOnlyWhileSeveralCurrenciesAreOn)
{
    FakeMoneySettings settings;
    settings.multiCurrency = true;
    settings.baseCurrency = QStringLiteral("CNY");
    EXPECT_EQ(CurrencySigns::getCurrencySign(QString()), "¥");
    EXPECT_EQ(CurrencySigns::getCurrencySign(QStringLiteral("")), "¥");
    EXPECT_EQ(CurrencySigns::getCurrencySign(QStringLiteral("USD")), "$");
    // A code the table lacks gives the generic sign, unlike a null or empty code, which falls back
    // to the base currency.
    EXPECT_EQ(CurrencySigns::getCurrencySign(QStringLiteral("XYZ")), "¤");
    EXPECT_EQ(CurrencySigns::getCurrencySign(QStringLiteral("usd")), "¤"); // exact codes only
    EXPECT_EQ(CurrencySigns::getBaseCurrencySign(QStringLiteral("x")), "¥");

    settings.multiCurrency = false;
    EXPECT_EQ(CurrencySigns::getCurrencySign(QStringLiteral("USD")), "");
    EXPECT_EQ(CurrencySigns::getCurrencySign(QString()), "");
    // With the switch off the argument comes back as it is; with it on, the base currency's sign
    // won over "x".
    EXPECT_EQ(CurrencySigns::getBaseCurrencySign(QStringLiteral("¥")), "¥");
    EXPECT_EQ(CurrencySigns::getBaseCurrencySign(), "");
}

TEST(CurrencySigns, TableHoldsEveryCodeOnce)
{
    // Adding or dropping a currency changes this count, so update it together with the table.
    EXPECT_EQ(CurrencySigns::tableSize(), 143);
    struct Case
    {
        const char *code;
        const char *sign;
    } const cases[] = {
        { "JPY", "J¥" },
        { "EUR", "€" },
        { "GBP", "£" },
        { "HKD", "HK$" },
        { "KRW", "₩" },
        { "UZS", "so'm" },
        { "BHD", ".د.ب" },
        { "KMF", "Com.F." },
        { "ZWL", "Z$" },
        { "TWD", "NT$" },
        { "YER", "YRL" },
    };
    for (const Case &c : cases)
        EXPECT_EQ(CurrencySigns::signOf(QString::fromUtf8(c.code)), QString::fromUtf8(c.sign))
            << c.code;
}

TEST(CurrencySigns, CommonSignIsCachedUntilReset)
{
    FakeMoneySettings settings;
    settings.multiCurrency = true;
    settings.baseCurrency = QStringLiteral("CNY");
    // The cached sign outlives a test, so one left by an earlier test has to be dropped first.
    CurrencySigns::resetBaseCurrency();
    EXPECT_EQ(CurrencySigns::getCommonCurrencySign(), "¥");

    settings.baseCurrency = QStringLiteral("USD");
    EXPECT_EQ(CurrencySigns::getCommonCurrencySign(), "¥"); // still the cached sign
    CurrencySigns::resetBaseCurrency();
    EXPECT_EQ(CurrencySigns::getCommonCurrencySign(), "$");

    settings.multiCurrency = false;
    CurrencySigns::resetBaseCurrency();
    EXPECT_EQ(CurrencySigns::getCommonCurrencySign(), "");
}
