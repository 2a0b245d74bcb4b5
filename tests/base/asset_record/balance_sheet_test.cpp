/*
 * Checks how a balance sheet is built from account snapshots or from an account list, which
 * totals, counts and month-to-month change it gives, and which level a debt ratio falls into. The
 * sheet cases are literal accounts: sheetAccount makes an account, sheetSnap turns one into a
 * snapshot, and sheetRows flattens the finished rows into one string, so a single comparison
 * covers grouping, order and the last-row mark. Sheets filled by hand go through addOrUpdate and
 * then reGroup before any total is read. The month before is linked through lastMonthSheet before
 * the change is asked for.
 */
#include "base/asset/asset_stat.h"
#include "base/asset_record/balance_sheet.h"
#include "base/asset_record/balance_sheet_change.h"
#include "base/asset_record/debt_ratio.h"
#include "base/records/filter/date_filter.h"

#include "support/currency_fixture.h"
#include "support/local_seconds.h"
#include "support/temp_settings.h"
#include "support/texts_language_scope.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// The first three go into an account's type. The last two go into stype and are used beside
// kSheetDebtLoan.
constexpr int kSheetCash = Asset::kTypeMoney;
constexpr int kSheetCard = Asset::kTypeCredit;
constexpr int kSheetDebtLoan = Asset::kTypeDebtLoan;
constexpr int kSheetDebt = Asset::kSubTypeDebt;
constexpr int kSheetLoan = Asset::kSubTypeLoan;

// The id also gives the name and createtime, so accounts differ in both and a higher id means a
// later creation.
Asset sheetAccount(qint64 id, int type, int stype, double money = 0, int incount = 1)
{
    Asset asset(QStringLiteral("u1"));
    asset.assetId = id;
    asset.type = type;
    asset.stype = stype;
    asset.money = money;
    asset.incount = incount;
    asset.name = QStringLiteral("a%1").arg(id);
    asset.icon = QStringLiteral("icon");
    asset.createtime = id;
    return asset;
}

// One month-end snapshot of a fixture sheet.
struct SheetSnap
{
    qint64 id;
    int type;
    int stype;
    double value;
    // The value in the base currency, for a foreign account: 100 with an inBase of 700 counts as
    // 700. Left at nullopt, value itself is counted.
    std::optional<double> inBase = std::nullopt;
    // 0 leaves the account out of the sheet. It comes last, so a case that sets it must spell out
    // std::nullopt for inBase first.
    int incount = 1;
};

// The account's own money is 0 and the value is handed to newSnap separately, so a sheet that read
// the account instead of the snapshot would show zeros.
SnapPtr sheetSnap(const SheetSnap &s)
{
    return std::make_shared<AssetSnapshot>(AssetSnapshot::newSnap(
        sheetAccount(s.id, s.type, s.stype, 0, s.incount), 1, s.value, 0, s.inBase));
}

// The rows in short: "G1"/"G2" group headers, "S11"/"S12" sub-group headers, "#id" snapshot
// rows with "*" when marked last.
QString sheetRows(const BalanceSheet &sheet)
{
    QStringList out;
    for (const BalanceSheetItemWrapper &item : sheet.items) {
        // Both header tests come before the last branch because that one dereferences snap, which
        // a header may lack.
        if (item.isGroupHeader())
            out << QStringLiteral("G%1").arg(item.type);
        else if (item.isSubGroupHeader())
            out << QStringLiteral("S%1").arg(item.subType);
        else
            out << QStringLiteral("#%1").arg(item.snap->assetId) + (item.isLast ? "*" : "");
        // Only snapshot rows may carry the last mark. The check sits here so that it covers each
        // sheet put through this helper. It is an EXPECT because a fatal ASSERT needs a function
        // that returns void.
        if (!item.isSnapRow()) {
            EXPECT_FALSE(item.isLast) << out.last().toStdString();
        }
    }
    return out.join(u' ');
}

} // namespace

TEST(BalanceSheet, RowsTotalsAndFiguresOfSnapshotSheets)
{
    TempSettings settings;
    struct Case
    {
        const char *name;
        QList<SheetSnap> snaps;
        // The expected text from sheetRows. An empty string also means that isSet() must be false.
        const char *rows;
        double totalAsset;
        // Signed: liabilities are held as a negative sum, so net is totalAsset plus
        // totalLiability.
        double totalLiability;
        int assetCount;
        int liabilityCount;
        // Size of the liabilities over the assets, 600 / 1500 = 0.4. With liabilities but no
        // assets it is 1, with neither it is 0.
        double debtRatio;
        // Share of the assets in assets plus size of liabilities, 1500 / (1500 + 600). It is 0
        // when both are 0.
        double percent;
        double net;
    };
    // In "every section" the card at 300 stands among the assets under S11, so they are 1000 + 300
    // + 200 = 1500. The card at -500 and the debt at -100 make -600, and the card at 0 gets no
    // row. Loans count by size, so -200 and 50 give 250. The pair cancelling to 0 keeps its rows
    // although its totals and both counts are 0.
    const QList<Case> cases {
        { "nothing but zeros", { { 1, kSheetCash, 11, 0 }, { 2, kSheetCard, 21, 0 } }, "", 0, 0, 0,
            0, 0, 0, 0 },
        { "every section, cards above and below 0",
            { { 1, kSheetCash, 11, 1000 }, { 2, kSheetCard, 21, 300 }, { 3, kSheetCard, 21, -500 },
                { 4, kSheetDebtLoan, kSheetLoan, 200 }, { 5, kSheetDebtLoan, kSheetDebt, -100 },
                { 6, kSheetCard, 21, 0 } },
            "G1 S11 #1 #2 S12 #4* G2 #3 #5*", 1500, -600, 3, 2, 0.4, 1500.0 / 2100, 900 },
        { "assets 1000, liabilities -500",
            { { 1, kSheetCash, 11, 1000 }, { 2, kSheetCard, 21, -500 } }, "G1 S11 #1* G2 #2*", 1000,
            -500, 1, 1, 0.5, 1000.0 / 1500, 500 },
        { "liabilities only", { { 1, kSheetCard, 21, -500 } }, "G2 #1*", 0, -500, 0, 1, 1, 0,
            -500 },
        { "liabilities 1.5 times the assets",
            { { 1, kSheetCash, 11, 100 }, { 2, kSheetCard, 21, -150 } }, "G1 S11 #1* G2 #2*", 100,
            -150, 1, 1, 1.5, 100.0 / 250, -50 },
        { "a pair cancelling to exactly 0",
            { { 1, kSheetCash, 11, 100.1 }, { 2, kSheetCash, 11, -100.1 } }, "G1 S11 #1 #2*", 0, 0,
            0, 0, 0, 0, 0 },
        { "an overdrawn cash account lowers the assets",
            { { 1, kSheetCash, 11, 1000 }, { 2, kSheetCash, 11, -200 } }, "G1 S11 #1 #2*", 800, 0,
            2, 0, 0, 1, 800 },
        { "receivables only",
            { { 1, kSheetDebtLoan, kSheetLoan, -200 }, { 2, kSheetDebtLoan, kSheetLoan, 50 } },
            "G1 S12 #1 #2*", 250, 0, 2, 0, 0, 1, 250 },
        { "a debt stored positive shows and counts negative",
            { { 1, kSheetDebtLoan, kSheetDebt, 200 } }, "G2 #1*", 0, -200, 0, 1, 1, 0, -200 },
        { "foreign accounts count in the base currency",
            { { 1, kSheetCash, 11, 100, 700 }, { 2, kSheetCard, 21, -10, -70.5 } },
            "G1 S11 #1* G2 #2*", 700, -70.5, 1, 1, 70.5 / 700, 700 / 770.5, 629.5 },
        { "accounts not counted and of no section are left out",
            { { 1, kSheetCash, 11, 100, std::nullopt, 0 }, { 2, kSheetDebtLoan, 53, 40 },
                { 3, 9, 0, 40 } },
            "", 0, 0, 0, 0, 0, 0, 0 },
        { "sums of cents stay exact",
            { { 1, kSheetCash, 11, 0.1 }, { 2, kSheetCash, 11, 0.2 }, { 3, kSheetCard, 21, -0.3 } },
            "G1 S11 #1 #2* G2 #3*", 0.3, -0.3, 2, 1, 1, 0.5, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QList<SnapPtr> snaps;
        for (const SheetSnap &s : c.snaps)
            snaps << sheetSnap(s);
        const BalanceSheet sheet
            = BalanceSheet::newSheetFromAssetSnapshot(DateFilter::create(2024, 2), snaps);
        // The sheet is stamped with the last day of its month, which is the 29th in February of a
        // leap year.
        EXPECT_EQ(sheet.timeInSec, localSeconds(2024, 2, 29));
        EXPECT_EQ(sheetRows(sheet), QString::fromUtf8(c.rows));
        // Tests the first character, so this is true for a non-empty string: a sheet is set when
        // it has rows, even if its totals are 0.
        EXPECT_EQ(sheet.isSet(), *c.rows != 0);
        // Compared exactly on purpose. In plain doubles 0.1 + 0.2 is slightly more than 0.3, so a
        // sum made with bare additions would fail the cents case.
        EXPECT_EQ(sheet.totalAsset, c.totalAsset);
        EXPECT_EQ(sheet.totalLiability, c.totalLiability);
        EXPECT_EQ(sheet.assetCount, c.assetCount);
        EXPECT_EQ(sheet.liabilityCount, c.liabilityCount);
        // Quotients such as 1500 / 2100 have no exact double, so from here on a few units in the
        // last place are allowed.
        EXPECT_DOUBLE_EQ(sheet.getDebtRatio(), c.debtRatio);
        EXPECT_DOUBLE_EQ(sheet.getPercent(), c.percent);
        EXPECT_DOUBLE_EQ(sheet.getTotalBalance(), c.net);
        // No lastMonthSheet is set, so change and rate are both 0 whatever the net is.
        EXPECT_EQ(sheet.getDiffValue(), std::make_pair(0.0, 0.0));
    }
}

TEST(BalanceSheet, FilingKeepsOneEntryPerSnapshotObject)
{
    BalanceSheet sheet(1);
    const SnapPtr cash = sheetSnap({ 1, kSheetCash, 11, 100 });
    // Filing the same object again also returns true but adds no second entry. Together with the
    // other object of account 1 below, the list ends at 2 entries, not 3.
    EXPECT_TRUE(sheet.addOrUpdate(cash));
    EXPECT_TRUE(sheet.addOrUpdate(cash));
    EXPECT_TRUE(
        sheet.addOrUpdate(sheetSnap({ 1, kSheetCash, 11, 100 }))); // another object of account 1
    // A snapshot worth 0 is refused and not filed.
    EXPECT_FALSE(sheet.addOrUpdate(sheetSnap({ 2, kSheetCash, 11, 0 })));
    ASSERT_EQ(sheet.subTypeSnaps.value(BalanceSheet::kSubTypeCash).size(), 2);
    // The totals are read after regrouping. Both objects of account 1 count, 100 + 100 = 200.
    sheet.reGroup();
    EXPECT_EQ(sheet.totalAsset, 200);

    // Headers compare by kind, rows by identity; the hash follows the same keys.
    const BalanceSheetItemWrapper group { 1, 10, nullptr, false };
    // For a group header neither the snapshot nor the last mark matters; the second wrapper has
    // both, the first neither.
    EXPECT_EQ(group, (BalanceSheetItemWrapper { 1, 10, cash, true }));
    EXPECT_FALSE(group == (BalanceSheetItemWrapper { 2, 10, nullptr, false }));
    // For a sub-group header the type does not matter either, only the sub type.
    EXPECT_EQ((BalanceSheetItemWrapper { 1, 11, nullptr, false }),
        (BalanceSheetItemWrapper { 2, 11, nullptr, false }));
    EXPECT_FALSE((BalanceSheetItemWrapper { 1, 11, nullptr, false })
        == (BalanceSheetItemWrapper { 1, 12, nullptr, false }));
    // Same account and same value, but two snapshot objects, so the rows differ.
    EXPECT_FALSE((BalanceSheetItemWrapper { 0, 10, cash, false })
        == (BalanceSheetItemWrapper { 0, 10, sheetSnap({ 1, kSheetCash, 11, 100 }), false }));
    // A row hashes by its account id. Two unequal rows of one account may share a hash, which hash
    // containers allow; equal rows must share it.
    EXPECT_EQ(qHash(BalanceSheetItemWrapper { 0, 10, cash, false }), qHash(qint64(1)));
}

TEST(BalanceSheet, ChangeAgainstTheMonthBefore)
{
    struct Case
    {
        double previousNet;
        double change;
        double rate;
    };
    // The later sheet is worth 1000 - 200 = 800 in each case. The rate divides by the size of the
    // earlier net, so from -1000 it is 1800 / 1000 = 1.8 and keeps the sign of the change. From 0
    // there is nothing to divide by and the rate is 0.
    for (const Case &c : { Case { 1000, -200, -0.2 }, Case { -1000, 1800, 1.8 }, Case { 0, 800, 0 },
             Case { 800, 0, 0 } }) {
        SCOPED_TRACE(c.previousNet);
        auto previous = std::make_shared<BalanceSheet>(1);
        // In the case of 0 this snapshot is refused, so the earlier sheet is an empty one.
        previous->addOrUpdate(sheetSnap({ 1, kSheetCash, 11, c.previousNet }));
        previous->reGroup();
        BalanceSheet sheet(2);
        sheet.addOrUpdate(sheetSnap({ 1, kSheetCash, 11, 1000 }));
        sheet.addOrUpdate(sheetSnap({ 2, kSheetCard, 21, -200 }));
        sheet.reGroup();
        sheet.lastMonthSheet = previous;
        const auto [change, rate] = sheet.getDiffValue();
        EXPECT_DOUBLE_EQ(change, c.change);
        EXPECT_DOUBLE_EQ(rate, c.rate);
    }
}

// Equal net assets reached through other totals are no change: no rate chip, and the line says
// "Increased" by 0, never "Decreased" by a rounding error.
TEST(BalanceSheet, EqualNetAssetsThroughOtherTotalsAreNoChange)
{
    TempSettings settings;
    struct Case
    {
        double previousAssets;
        double previousLiabilities;
        double assets;
        double liabilities;
    };
    // Bare doubles miss equality here: 0.7 - 0.4 comes out just under 0.3, and 0.1 - 0.3 just
    // above -0.2.
    for (const Case &c : { Case { 0.7, -0.4, 0.3, 0 }, Case { 20.3, -10.2, 10.1, 0 },
             Case { 0.1, -0.3, 0.2, -0.4 }, Case { 1000.1, -0.2, 1000.2, -0.3 } }) {
        SCOPED_TRACE(QStringLiteral("%1/%2 after %3/%4")
                         .arg(c.assets)
                         .arg(c.liabilities)
                         .arg(c.previousAssets)
                         .arg(c.previousLiabilities)
                         .toStdString());
        // With liabilities of 0 the card is refused and the sheet holds the cash account alone.
        const auto sheetOf = [](qint64 time, double assets, double liabilities) {
            auto sheet = std::make_shared<BalanceSheet>(time);
            sheet->addOrUpdate(sheetSnap({ 1, kSheetCash, 11, assets }));
            sheet->addOrUpdate(sheetSnap({ 2, kSheetCard, 21, liabilities }));
            sheet->reGroup();
            return sheet;
        };
        const auto previous = sheetOf(1, c.previousAssets, c.previousLiabilities);
        const auto sheet = sheetOf(2, c.assets, c.liabilities);
        sheet->lastMonthSheet = previous;
        EXPECT_EQ(sheet->getTotalBalance(), previous->getTotalBalance());
        EXPECT_EQ(sheet->getDiffValue(), std::make_pair(0.0, 0.0));
        const BalanceSheetChange change = BalanceSheetChange::of(*sheet);
        EXPECT_FALSE(change.chipShown());
        EXPECT_TRUE(change.increased());
    }
}

// The current month's sheet from the account list: installments subtracted, a debt above 0 and
// a loan not above 0 count 0, accounts in another currency (debts included) converted.
TEST(BalanceSheet, CurrentMonthFromTheAccountList)
{
    TempSettings settings;
    Asset card = sheetAccount(2, kSheetCard, 21, -500);
    // The plan's 200 comes off the card's -500, so the card counts as -700.
    Installment plan = Installment::newInstance();
    plan.money = 200;
    plan.status = 1;
    plan.inCount = 1;
    card.installmentList = QList<Installment> { plan };
    Asset usdCash = sheetAccount(8, kSheetCash, 11, 100);
    usdCash.currency = QStringLiteral("USD");
    Asset usdDebt = sheetAccount(9, kSheetDebtLoan, kSheetDebt, -100);
    usdDebt.currency = QStringLiteral("USD");
    Asset usdLoan = sheetAccount(10, kSheetDebtLoan, kSheetLoan, 20);
    usdLoan.currency = QStringLiteral("USD");

    // Prices are in CNY per unit, so at 7 the three USD accounts become 700, -700 and 140.
    CurrencyPriceMap prices;
    prices.insert(QStringLiteral("USD"), currency_fixture::currency(QStringLiteral("USD"), 7));
    prices.insert(QStringLiteral("CNY"), currency_fixture::currency(QStringLiteral("CNY"), 1));
    AssetStat stat;
    // Accounts 3 (debt at 50) and 5 (loan at -10) count 0 and get no row, and 7 is left out by its
    // incount of 0. Snapshot sheets differ here: there a debt stored as 200 counts as -200.
    stat.setAssetList({ sheetAccount(1, kSheetCash, 11, 1000), card,
                          sheetAccount(3, kSheetDebtLoan, kSheetDebt, 50),
                          sheetAccount(4, kSheetDebtLoan, kSheetDebt, -300),
                          sheetAccount(5, kSheetDebtLoan, kSheetLoan, -10),
                          sheetAccount(6, kSheetDebtLoan, kSheetLoan, 400),
                          sheetAccount(7, kSheetCash, 11, 999, 0), usdCash, usdDebt, usdLoan },
        0, true, true, { .priceMap = prices });

    const BalanceSheet sheet = BalanceSheet::newSheetFromAssetStat(
        stat, DateFilter::create(2024, 3), QStringLiteral("CNY"));
    EXPECT_EQ(sheet.timeInSec, localSeconds(2024, 3, 31));
    EXPECT_EQ(sheetRows(sheet), QStringLiteral("G1 S11 #1 #8 S12 #6 #10* G2 #2 #4 #9*"));
    EXPECT_EQ(sheet.totalAsset, 1000 + 700 + 400 + 140);
    EXPECT_EQ(sheet.totalLiability, -700 - 300 - 700);
    // Accounts 1, 8, 6 and 10 are the assets; 2, 4 and 9 the liabilities.
    EXPECT_EQ(sheet.assetCount, 4);
    EXPECT_EQ(sheet.liabilityCount, 3);
    for (const BalanceSheetItemWrapper &item : sheet.items) {
        if (!item.snap)
            continue;
        SCOPED_TRACE(item.snap->assetId);
        EXPECT_TRUE(item.snap->isCalculated);
        EXPECT_EQ(item.snap->time, sheet.timeInSec);
        // Only accounts 8 to 10 are in USD, so only they carry a base value besides their own.
        EXPECT_EQ(item.snap->valueInBase.has_value(), item.snap->assetId >= 8);
    }
    // Index 8 counts the headers too: G1, S11, #1, #8, S12, #6, #10 and G2 take 0 to 7.
    EXPECT_EQ(sheet.items[8].snap->value, -700); // the card less its plan
}

TEST(BalanceSheet, TimelineYearsMarkTheFirstMonthOfEachYearOverSeveralYears)
{
    using Years = QList<std::optional<int>>;
    // Day 28 exists in every month, so no date spills over into the next one.
    const auto month = [](int year, int m) { return localSeconds(year, m, 28); };
    struct Case
    {
        const char *name;
        QList<qint64> months; // newest first
        // One entry per month: the year at the first listed, so newest, month of each year,
        // nullopt at the rest. When all months share a year, none is marked.
        Years years;
    };
    const Case cases[] = {
        { "none", {}, {} },
        { "one month", { month(2026, 3) }, { std::nullopt } },
        { "one year", { month(2026, 12), month(2026, 11), month(2026, 1) },
            { std::nullopt, std::nullopt, std::nullopt } },
        { "two years", { month(2026, 2), month(2026, 1), month(2025, 12), month(2025, 8) },
            { 2026, std::nullopt, 2025, std::nullopt } },
        { "a year without months between", { month(2027, 1), month(2025, 12) }, { 2027, 2025 } },
    };
    for (const Case &c : cases)
        EXPECT_EQ(timelineYears(c.months), c.years) << c.name;
}

TEST(DebtRatio, LevelOfEveryBoundary)
{
    const QList<DebtRatio> levels = DebtRatio::getLevels();
    // Fatal, because the next lines index the list up to 4.
    ASSERT_EQ(levels.size(), 5);
    EXPECT_EQ(levels[0], DebtRatio::levelLow());
    EXPECT_EQ(levels[4], DebtRatio::levelDanger());
    struct Case
    {
        double ratio;
        QString range;
    };
    // The lower bound belongs to the level: 0.3 is already "30% ~ 50%" while 0.29999 is not. NaN
    // compares false with any bound and still has to land in the top level, as infinity does.
    const Case cases[] = { { 0, "< 30%" }, { 0.29999, "< 30%" }, { 0.3, "30% ~ 50%" },
        { 0.49, "30% ~ 50%" }, { 0.5, "50% ~ 70%" }, { 0.69, "50% ~ 70%" }, { 0.7, "70% ~ 100%" },
        { 0.99, "70% ~ 100%" }, { 1.0, ">= 100%" }, { 3.5, ">= 100%" },
        { std::numeric_limits<double>::quiet_NaN(), ">= 100%" },
        { std::numeric_limits<double>::infinity(), ">= 100%" } };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ratio);
        EXPECT_EQ(DebtRatio::getLevel(c.ratio).range, c.range);
    }
    EXPECT_EQ(DebtRatio::getLevel(0.5).color, QColor(0xFD, 0xAF, 0x75));
    // Each level is made with the texts of the language of the moment.
    {
        TextsLanguageScope english(TextsLanguageScope::english());
        EXPECT_EQ(DebtRatio::getLevel(0.1).name, QStringLiteral("No Risk"));
    }
    // The block above has ended the English scope by now; this one lasts to the end of the test.
    TextsLanguageScope chinese(TextsLanguageScope::chinese());
    EXPECT_EQ(DebtRatio::getLevel(0.1).name, QStringLiteral("无风险"));
}
