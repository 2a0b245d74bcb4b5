// The account list's totals and the current month's balance sheet built from it, against
// asset_totals_reference.py: one figure for the same accounts, each account converted into the
// base currency and rounded to the cent before the totals are summed.

#include "base/asset/asset_stat.h"
#include "base/asset_record/balance_sheet.h"
#include "base/config/user_api_configs.h"
#include "base/records/filter/date_filter.h"
#include "base/utils/decimal.h"

#include "asset_fixture.h"
#include "support/currency_fixture.h"
#include "support/reference_script.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

// "mix BASE CODE:PRICE,... KIND:CODE:AMOUNT,... ASSETS LIABILITIES NET"
TEST(AssetTotalsReferenceTest, TheAccountListAndItsBalanceSheetAgreeToTheCent)
{
    // Declared ahead of the loop because each line of the script changes the base currency, and
    // the object has to stay alive until the last of those changes.
    TempSettings settings;
    // When the script gives no lines, the empty list fails the size check below, so the test
    // cannot pass by looping over nothing.
    const QStringList lines
        = runReferenceScript(QStringLiteral("tests/base/asset/asset_totals_reference.py"))
              .value_or(QStringList());
    ASSERT_GE(lines.size(), 300);
    for (const QString &line : lines) {
        const QStringList f = line.split(u' ');
        const std::string text = line.toStdString();
        // An assert, not an expect, because f[1] to f[6] are read without a further check.
        ASSERT_EQ(f.size(), 7) << text;
        UserApiConfigs::updateBaseCurrency(f[1]);
        CurrencyPriceMap prices;
        // A row such as "USD:1.25" gives the code USD and the price 1.25.
        for (const QString &row : f[2].split(u','))
            prices.insert(row.section(u':', 0, 0),
                currency_fixture::currency(
                    row.section(u':', 0, 0), row.section(u':', 1).toDouble()));
        QList<Asset> accounts;
        for (const QString &entry : f[3].split(u',')) {
            const double amount = entry.section(u':', 2).toDouble();
            // Ids run from 1 upwards without repeats, as the list grows by one account per turn.
            const qint64 id = accounts.size() + 1;
            // Only the first letter of the kind counts: "c" makes a card, anything else a money
            // account.
            Asset asset = entry.startsWith(u'c')
                ? asset_fixture::card(id, amount)
                : asset_fixture::account(id, Asset::kTypeMoney, amount);
            asset.currency = entry.section(u':', 1, 1);
            accounts << asset;
        }
        AssetStat stat;
        stat.setAssetList(accounts, -1, true, true, { .priceMap = prices });
        const BalanceSheet sheet
            = BalanceSheet::newSheetFromAssetStat(stat, DateFilter::newMonthFilter(), f[1]);

        EXPECT_EQ(Decimal::toFixed(stat.getTotalMoney(), 2), f[4]) << text;
        EXPECT_EQ(Decimal::toFixed(stat.getTotalLiability(), 2), f[5]) << text;
        EXPECT_EQ(Decimal::toFixed(stat.getLeft(), 2), f[6]) << text;
        // The sheet is built from the same stat, so a failure only here points at the balance
        // sheet and not at the totals.
        EXPECT_EQ(Decimal::toFixed(sheet.totalAsset, 2), f[4]) << text;
        EXPECT_EQ(Decimal::toFixed(sheet.totalLiability, 2), f[5]) << text;
        EXPECT_EQ(Decimal::toFixed(sheet.getTotalBalance(), 2), f[6]) << text;
    }
}
