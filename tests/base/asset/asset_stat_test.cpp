/*
 * Checks the figures and rows computed from a list of accounts. One setAssetList call rebuilds
 * everything: the rows with their group headers, the sums per currency, the installment, debt and
 * loan figures, and the used amount of shared card limits. The getters then give totals in the
 * base currency, using the prices passed with the call. The fold state of the groups is the one
 * thing that outlives a rebuild, and it is also kept in the user settings.
 */
#include "base/asset/asset_stat.h"

#include "base/config/user_api_configs.h"
#include "base/kv/kv.h"

#include "asset_fixture.h"
#include "support/currency_fixture.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

using namespace asset_fixture;

namespace {

// The static helpers build the inputs and pick single figures out of the result, so that each test
// states only the numbers it is about.
class AssetStatTest : public ::testing::Test
{
protected:
    // Prices for the base currency "CNY" and "USD" at 7 CNY.
    static CurrencyPriceMap prices(bool withUsd = true)
    {
        CurrencyPriceMap map;
        map.insert(QStringLiteral("CNY"), currency_fixture::currency(QStringLiteral("CNY"), 1));
        if (withUsd)
            map.insert(QStringLiteral("USD"), currency_fixture::currency(QStringLiteral("USD"), 7));
        return map;
    }

    // The worked example: all counted, in the base currency.
    static QList<Asset> example()
    {
        // Card 3 holds 200 but has an installment of 300 open, so it enters the credit sum as 200
        // - 300 = -100.
        Asset b = card(3, 200);
        b.installmentList = QList<Installment> { plan(1, 3, 300) };
        return { account(1, Asset::kTypeMoney, 1000), card(2, -500), b,
            debtLoan(4, Asset::kSubTypeDebt, -2000, -2000),
            debtLoan(5, Asset::kSubTypeLoan, 800, 800) };
    }

    // Reads the raw sum kept in one currency, without conversion. A currency with no entry counts
    // as 0.
    static double sum(const AssetCurrencySet &set, const QString &code = QStringLiteral("CNY"))
    {
        const double *value = set.moneyMap.find(code);
        return value ? *value : 0;
    }

    // The pointer leads into the list held by `stat`, so it is good only until the next
    // setAssetList. It is null when the group has no header.
    static const AssetItem *header(const AssetStat &stat, int type)
    {
        for (const AssetItem &item : stat.itemList) {
            if (item.isGroupHeader() && item.type == type)
                return &item;
        }
        return nullptr;
    }

    // Fold states are read from and written to the user settings, and each test gets its own
    // instance of this member.
    TempSettings settings;
};

TEST_F(AssetStatTest, TotalsOfTheWorkedExample)
{
    AssetStat stat;
    stat.setAssetList(example(), 0, true, true, { .priceMap = prices(false) });

    EXPECT_DOUBLE_EQ(sum(stat.moneySet), 1800); // cash and loan
    EXPECT_DOUBLE_EQ(sum(stat.creditSet), -600); // -500 and B's net -100
    EXPECT_DOUBLE_EQ(stat.installMoney(), 300);
    EXPECT_DOUBLE_EQ(stat.debtLeft(), -2000);
    EXPECT_DOUBLE_EQ(stat.loanLeft(), 800);
    EXPECT_DOUBLE_EQ(stat.debtTotal(), -2000);
    EXPECT_DOUBLE_EQ(stat.loanTotal(), 800);
    EXPECT_DOUBLE_EQ(stat.getTotalMoney(), 1800);
    // Credit and debts together: -600 - 2000. With the 1800 owned, what is left is -800.
    EXPECT_DOUBLE_EQ(stat.getTotalLiability(), -2600);
    EXPECT_DOUBLE_EQ(stat.getLeft(), -800);
    EXPECT_DOUBLE_EQ(stat.groupMoneyInBase(*header(stat, Asset::kTypeCredit)), -600);

    // Cards first; each group's header, then its rows; the last row of each group marked.
    QList<int> shape;
    QList<bool> last;
    for (const AssetItem &item : stat.itemList) {
        // A header is written as its type times 100, so 200 is the card group and cannot be
        // mistaken for one of the account ids 1 to 5.
        shape << (item.isGroupHeader() ? item.type * 100 : int(item.asset->assetId));
        // A header has no account, so its mark is false here. The true marks fall on 3, 1 and 5,
        // the ends of the three groups.
        last << (item.asset && item.asset->isLastInGroup);
    }
    EXPECT_EQ(shape, (QList<int> { 200, 2, 3, 100, 1, 500, 4, 5 }));
    EXPECT_EQ(last, (QList<bool> { false, false, true, false, true, false, false, true }));
    EXPECT_FALSE(stat.needConvertCurrency());
    EXPECT_FALSE(stat.hasMultipleCurrency());
}

// Each case holds a single account that is easily summed wrongly. The numbers after the list are
// the expected money, credit, installment, debt left and debt total.
TEST_F(AssetStatTest, UncountedAccountsAndOddBalancesLeaveTheRightTotals)
{
    struct Case
    {
        const char *name;
        QList<Asset> list;
        double money, credit, install, debtLeft, debtTotal;
    };
    Asset uncounted = card(2, -500);
    // An account left out of the count also takes its installments out: neither the -500 nor the
    // 100 shows in a figure.
    uncounted.incount = 0;
    uncounted.installmentList = QList<Installment> { plan(1, 2, 100) };
    Asset overPaid = card(3, 1000);
    // 1000 - 1200 leaves -200 for the credit sum, although the card's own balance is positive. The
    // full 1200 still counts as installment money.
    overPaid.installmentList = QList<Installment> { plan(2, 3, 1200) };
    Asset finished = debtLoan(5, Asset::kSubTypeDebt, -300, -300);
    finished.status = Asset::kStatusFinished;
    const QList<Case> cases {
        { "uncounted card", { uncounted }, 0, 0, 0, 0, 0 },
        { "card over its installments", { overPaid }, 0, -200, 1200, 0, 0 },
        { "debt with a positive balance", { debtLoan(4, Asset::kSubTypeDebt, 50, -100) }, 0, 0, 0,
            0, -100 },
        { "finished debt", { finished }, 0, 0, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        AssetStat stat;
        // With -1 the finished debt gets its row too; the tests passing 0 or 1 here see only part
        // of the accounts.
        stat.setAssetList(c.list, -1, true, true, { .priceMap = prices(false) });
        EXPECT_DOUBLE_EQ(sum(stat.moneySet), c.money);
        EXPECT_DOUBLE_EQ(sum(stat.creditSet), c.credit);
        EXPECT_DOUBLE_EQ(stat.installMoney(), c.install);
        EXPECT_DOUBLE_EQ(stat.debtLeft(), c.debtLeft);
        EXPECT_DOUBLE_EQ(stat.debtTotal(), c.debtTotal);
        EXPECT_EQ(stat.assetList.size(), 1); // every one still gets its row
    }
    // The debt's +50 still reaches its group's sum.
    AssetStat stat;
    // A positive balance adds nothing to the debt left, but the group header shows the plain
    // balance.
    stat.setAssetList(
        { debtLoan(4, Asset::kSubTypeDebt, 50) }, 0, true, true, { .priceMap = prices(false) });
    EXPECT_DOUBLE_EQ(stat.groupMoneyInBase(*header(stat, Asset::kTypeDebtLoan)), 50);
}

TEST_F(AssetStatTest, SharedLimitsCountHiddenCardsAndConvertIntoTheMainCardsCurrency)
{
    // Only card 1 has a limit of its own. Cards 2 and 3 carry its id as the one whose limit they
    // share.
    Asset main = card(1, -1000, 20000);
    Asset hidden = card(2, -500, std::nullopt, 1);
    hidden.status = Asset::kStatusHidden;
    Asset usd = card(3, -100, std::nullopt, 1);
    usd.currency = QStringLiteral("USD");
    Asset alone = card(4, -50);

    AssetStat stat;
    stat.setAssetList({ main, hidden, usd, alone }, 0, true, true, { .priceMap = prices() });

    ASSERT_EQ(stat.assetList.size(), 3); // the hidden card has no row
    const Asset &mainRow = stat.assetList[0];
    const Asset &usdRow = stat.assetList[1];
    // -1000 - 500 - 100 x 7, in the main card's currency.
    ASSERT_TRUE(mainRow.creditInfo->shareMoney);
    EXPECT_DOUBLE_EQ(*mainRow.creditInfo->shareMoney, -2200);
    // The main card is the one being shared, so it carries the used amount but points to no other
    // card.
    EXPECT_FALSE(mainRow.creditInfo->shareAsset);
    ASSERT_TRUE(usdRow.creditInfo->shareAsset);
    EXPECT_EQ(usdRow.creditInfo->shareAsset->assetId, 1);
    EXPECT_DOUBLE_EQ(*usdRow.creditInfo->shareMoney, -2200);
    // The sharing card has no limit itself, so the main card's is used: 20000 - 2200 = 17800.
    EXPECT_DOUBLE_EQ(usdRow.getAvailable(), 17800);
    // A card that neither shares nor is shared keeps no used amount.
    EXPECT_FALSE(stat.assetList[2].creditInfo->shareMoney);
    // The rows carry the same marks as the list.
    EXPECT_DOUBLE_EQ(*stat.itemList[2].asset->creditInfo->shareMoney, -2200);

    // Multiple currencies: the USD card's -100 is kept in USD in the credit sums.
    EXPECT_TRUE(stat.hasMultipleCurrency());
    // The hidden card's -500 is missing here, although it does use up the shared limit above.
    EXPECT_DOUBLE_EQ(stat.getTotalCredit(), -1000 - 700 - 50);
}

// Debts, loans and installments are summed per currency and converted like the accounts.
TEST_F(AssetStatTest, DebtsLoansAndInstallmentsInOtherCurrenciesEnterTheTotalsConverted)
{
    const QString usd = QStringLiteral("USD");
    Asset loan = debtLoan(1, Asset::kSubTypeLoan, 300, 300);
    loan.currency = usd;
    Asset usdDebt = debtLoan(3, Asset::kSubTypeDebt, -50, -100);
    usdDebt.currency = usd;
    Asset usdCard = card(4, -200);
    usdCard.currency = usd;
    // The card's -200 and its installment of 100 make -300 USD, which the liability below
    // converts.
    usdCard.installmentList = QList<Installment> { plan(1, 4, 100) };
    // The base price comes alone from the helper, so that USD can be added at 7.1 instead of the
    // usual 7.
    CurrencyPriceMap map = prices(false);
    map.insert(usd, currency_fixture::currency(usd, 7.1));
    const QList<Asset> list { loan, debtLoan(2, Asset::kSubTypeDebt, -1000, -1000), usdDebt,
        usdCard, account(5, Asset::kTypeMoney, 100) };

    AssetStat stat;
    stat.setAssetList(list, 0, true, true, { .priceMap = map });
    EXPECT_DOUBLE_EQ(stat.loanLeft(), 2130); // 300 x 7.1
    EXPECT_DOUBLE_EQ(stat.loanTotal(), 2130);
    EXPECT_DOUBLE_EQ(stat.debtLeft(), -1355); // -1000 - 50 x 7.1
    EXPECT_DOUBLE_EQ(stat.debtTotal(), -1710); // -1000 - 100 x 7.1
    // 100 x 7.1: installments are converted with the currency of their card.
    EXPECT_DOUBLE_EQ(stat.installMoney(), 710);
    EXPECT_DOUBLE_EQ(sum(stat.moneySet, usd), 300); // the loan, kept in its currency
    EXPECT_DOUBLE_EQ(stat.getTotalMoney(), 2230); // cash 100 and the loan
    // -300 x 7.1 = -2130, and -2130 - 1355 = -3485.
    EXPECT_DOUBLE_EQ(stat.getTotalLiability(), -3485); // the card's -300 x 7.1 and the debts
    EXPECT_DOUBLE_EQ(stat.getLeft(), -1255);

    // Without prices (the debts and loans home of one currency) the figures are plain sums.
    AssetStat plain;
    // The debts add up as bare numbers, -1000 and -50, whatever their currency.
    plain.setAssetList(list, 0, true, false, { .sortByType = false });
    EXPECT_DOUBLE_EQ(plain.loanLeft(), 300);
    EXPECT_DOUBLE_EQ(plain.debtLeft(), -1050);
}

TEST_F(AssetStatTest, MissingPricesAskForConversion)
{
    Asset usd = account(1, Asset::kTypeMoney, 10);
    usd.currency = QStringLiteral("USD");
    CurrencyPriceMap map = prices(false);
    // The currency has an entry but no price, which is what asks for a conversion.
    map.insert(QStringLiteral("USD"), std::nullopt);
    AssetStat stat;
    stat.setAssetList({ usd }, 0, true, true, { .priceMap = map });
    EXPECT_TRUE(stat.needConvertCurrency());
    // An amount without a price adds nothing; the 10 USD are not taken for 10 of the base
    // currency.
    EXPECT_DOUBLE_EQ(stat.getTotalMoney(), 0);
}

TEST_F(AssetStatTest, FoldStateLivesInMemoryAndInTheUserSettings)
{
    // The rows become: 0 the card header, 1 and 2 the cards, 3 the cash header, 4 the cash
    // account. The indexes below count headers too.
    const QList<Asset> list { card(1, -10), card(2, -20), account(3, Asset::kTypeMoney, 5) };
    AssetStat stat;
    stat.setAssetList(list, 0, true, true);
    ASSERT_TRUE(stat.itemList[0].isGroupHeader());
    stat.toggleGroupVisible(0);
    EXPECT_FALSE(stat.itemList[1].visible);
    EXPECT_FALSE(stat.itemList[2].visible);
    EXPECT_TRUE(stat.itemList[4].visible); // the cash group is untouched
    // The default passed is true, so reading false proves that the fold was saved.
    EXPECT_FALSE(KV::getUserBool(AssetStat::visibleKey(2), true));
    stat.toggleGroupVisible(1); // an account row: nothing
    EXPECT_FALSE(stat.itemList[1].visible);

    // A rebuild keeps the memory, even against the settings.
    KV::saveUserBool(AssetStat::visibleKey(2), true);
    // The settings now say the opposite of the memory for both groups: cards open, cash folded.
    KV::saveUserBool(AssetStat::visibleKey(1), false);
    stat.setAssetList(list, 0, true, true);
    EXPECT_FALSE(stat.itemList[0].visible);
    EXPECT_TRUE(stat.itemList[3].visible); // a remembered group keeps its state

    // A first build reads the settings; without restoring, everything opens.
    AssetStat fresh;
    // This object has no memory, so it follows the settings just written: cards open, cash folded.
    fresh.setAssetList(list, 0, true, true);
    EXPECT_TRUE(fresh.itemList[0].visible);
    EXPECT_FALSE(fresh.itemList[3].visible);
    AssetStat hiddenPage;
    // The saved false for the cash group is ignored, and the group opens.
    hiddenPage.setAssetList(list, 0, true, true, { .restoreToggle = false });
    EXPECT_TRUE(hiddenPage.itemList[3].visible);
}

TEST_F(AssetStatTest, FinishedListOfTheDebtsHomeHasRowsWithoutSums)
{
    Asset finished = debtLoan(1, Asset::kSubTypeDebt, -100, -100);
    finished.status = Asset::kStatusFinished;
    Asset open = debtLoan(2, Asset::kSubTypeDebt, -300, -300);
    AssetStat stat;
    // With 1 only the finished debt is listed, and without sorting by type there is no header, so
    // the list is exactly one row.
    stat.setAssetList({ finished, open }, 1, true, false, { .sortByType = false });
    ASSERT_EQ(stat.itemList.size(), 1);
    EXPECT_EQ(stat.itemList[0].asset->assetId, 1);
    // The end of the list closes a group even when no header opened it.
    EXPECT_TRUE(stat.itemList[0].asset->isLastInGroup);
    EXPECT_DOUBLE_EQ(stat.debtLeft(), 0);
    EXPECT_DOUBLE_EQ(stat.debtTotal(), 0);
}

TEST_F(AssetStatTest, AnEmptyListClearsEverything)
{
    AssetStat stat;
    // The same object is filled first, so a sum or row that a rebuild failed to reset would show
    // up below.
    stat.setAssetList(example(), 0, true, true);
    stat.setAssetList({}, 0, true, true);
    EXPECT_TRUE(stat.itemList.isEmpty());
    EXPECT_TRUE(stat.assetList.isEmpty());
    EXPECT_DOUBLE_EQ(stat.getLeft(), 0);
    EXPECT_DOUBLE_EQ(stat.installMoney(), 0);
}

} // namespace
