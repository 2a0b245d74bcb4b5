/*
 * Checks which currency a bill belongs to and how an account's sign and balance are written. The
 * helper takes only the bill or the account, so the base currency and the display switches reach
 * it through the settings object, which the tests change between calls.
 */
#include "support/fake_money_settings.h"

#include "base/currency/currency_helper.h"
#include "base/records/asset.h"
#include "base/records/bill.h"

#include <gtest/gtest.h>

TEST(CurrencyHelper, BillCurrencyIsItsSourceCurrencyElseTheBase)
{
    FakeMoneySettings settings;
    settings.baseCurrency = QStringLiteral("CNY");
    Bill bill;
    EXPECT_EQ(CurrencyHelper::getBillCurrencySymbol(bill), "CNY");
    bill.extra = BillExtra();
    // Extra data without a currency part still means the base currency.
    EXPECT_EQ(CurrencyHelper::getBillCurrencySymbol(bill), "CNY");
    CurrencyExtra currency;
    currency.srcSymbol = QStringLiteral("JPY");
    currency.srcValue = 1000;
    bill.extra->curr = currency;
    EXPECT_EQ(CurrencyHelper::getBillCurrencySymbol(bill), "JPY");
    settings.baseCurrency = QStringLiteral("USD");
    bill.extra->curr.reset();
    // The base is read at each call, so the changed setting shows at once.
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
    // The minus goes before the sign, and the amount is grouped with two decimals.
    EXPECT_EQ(CurrencyHelper::getAssetMoneyFormat(account), "-¥1,234.50");
    account.currency = QStringLiteral("EUR");
    EXPECT_EQ(CurrencyHelper::getAssetSign(&account), "€");
    EXPECT_EQ(CurrencyHelper::getAssetMoneyFormat(account), "-€1,234.50");

    // With this switch off the sign disappears even for an account in EUR; grouping stays, as it
    // has its own switch.
    settings.multiCurrency = false;
    EXPECT_EQ(CurrencyHelper::getAssetSign(&account), "");
    EXPECT_EQ(CurrencyHelper::getAssetMoneyFormat(account), "-1,234.50");
}
