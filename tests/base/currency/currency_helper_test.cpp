#include "support/fake_money_settings.h"

#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/currency/currency_helper.h"

#include <gtest/gtest.h>

TEST(CurrencyHelper, SignsOnlyWhileSeveralCurrenciesAreOn)
{
    FakeMoneySettings settings;
    settings.multiCurrency = true;
    settings.baseCurrency = QStringLiteral("CNY");
    EXPECT_EQ(CurrencyHelper::getCurrencySign(QString()), "¥");
    EXPECT_EQ(CurrencyHelper::getCurrencySign(QStringLiteral("")), "¥");
    EXPECT_EQ(CurrencyHelper::getCurrencySign(QStringLiteral("USD")), "$");
    EXPECT_EQ(CurrencyHelper::getCurrencySign(QStringLiteral("XYZ")), "¤");
    EXPECT_EQ(CurrencyHelper::getCurrencySign(QStringLiteral("usd")), "¤"); // exact codes only
    EXPECT_EQ(CurrencyHelper::getBaseCurrencySign(QStringLiteral("x")), "¥");

    settings.multiCurrency = false;
    EXPECT_EQ(CurrencyHelper::getCurrencySign(QStringLiteral("USD")), "");
    EXPECT_EQ(CurrencyHelper::getCurrencySign(QString()), "");
    EXPECT_EQ(CurrencyHelper::getBaseCurrencySign(QStringLiteral("¥")), "¥");
    EXPECT_EQ(CurrencyHelper::getBaseCurrencySign(), "");
}

TEST(CurrencyHelper, TableHoldsEveryCodeOnce)
{
    EXPECT_EQ(CurrencyHelper::tableSize(), 143);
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
        EXPECT_EQ(CurrencyHelper::signOf(QString::fromUtf8(c.code)), QString::fromUtf8(c.sign))
            << c.code;
}

TEST(CurrencyHelper, CommonSignIsCachedUntilReset)
{
    FakeMoneySettings settings;
    settings.multiCurrency = true;
    settings.baseCurrency = QStringLiteral("CNY");
    CurrencyHelper::resetBaseCurrency();
    EXPECT_EQ(CurrencyHelper::getCommonCurrencySign(), "¥");

    settings.baseCurrency = QStringLiteral("USD");
    EXPECT_EQ(CurrencyHelper::getCommonCurrencySign(), "¥"); // still the cached sign
    CurrencyHelper::resetBaseCurrency();
    EXPECT_EQ(CurrencyHelper::getCommonCurrencySign(), "$");

    settings.multiCurrency = false;
    CurrencyHelper::resetBaseCurrency();
    EXPECT_EQ(CurrencyHelper::getCommonCurrencySign(), "");
}

TEST(CurrencyHelper, BillCurrencyIsItsSourceCurrencyElseTheBase)
{
    FakeMoneySettings settings;
    settings.baseCurrency = QStringLiteral("CNY");
    Bill bill;
    EXPECT_EQ(CurrencyHelper::getBillCurrencySymbol(bill), "CNY");
    bill.extra = BillExtra();
    EXPECT_EQ(CurrencyHelper::getBillCurrencySymbol(bill), "CNY");
    CurrencyExtra currency;
    currency.srcSymbol = QStringLiteral("JPY");
    currency.srcValue = 1000;
    bill.extra->curr = currency;
    EXPECT_EQ(CurrencyHelper::getBillCurrencySymbol(bill), "JPY");
    settings.baseCurrency = QStringLiteral("USD");
    bill.extra->curr.reset();
    EXPECT_EQ(CurrencyHelper::getBillCurrencySymbol(bill), "USD");
}

TEST(CurrencyHelper, AccountSignAndBalanceText)
{
    FakeMoneySettings settings;
    ScopedMoneySeparators separators(QStringLiteral("."), QStringLiteral(","));
    settings.multiCurrency = true;
    settings.thousands = true;
    settings.baseCurrency = QStringLiteral("CNY");
    EXPECT_EQ(CurrencyHelper::getAssetSign(nullptr), "");

    Asset account;
    account.money = -1234.5;
    EXPECT_EQ(CurrencyHelper::getAssetSign(&account), "¥"); // names no currency: the base
    EXPECT_EQ(CurrencyHelper::getAssetMoneyFormat(account), "-¥1,234.50");
    account.currency = QStringLiteral("EUR");
    EXPECT_EQ(CurrencyHelper::getAssetSign(&account), "€");
    EXPECT_EQ(CurrencyHelper::getAssetMoneyFormat(account), "-€1,234.50");

    settings.multiCurrency = false;
    EXPECT_EQ(CurrencyHelper::getAssetSign(&account), "");
    EXPECT_EQ(CurrencyHelper::getAssetMoneyFormat(account), "-1,234.50");
}
