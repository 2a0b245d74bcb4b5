#include "base/asset_record/asset_trend_data_loader.h"
#include "base/database/asset_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/currency_dao.h"
#include "base/records/filter/date_filter.h"

#include "support/balance_fixture.h"
#include "support/currency_fixture.h"
#include "support/dao_fixture.h"
#include "support/fake_clock.h"
#include "support/local_seconds.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

namespace {

const QString kTrendUser = QStringLiteral("u1");

// An account of `type` created at `created` with the initial money `init`.
Asset trendAccount(qint64 id, int type, qint64 created, double init, int incount = 1)
{
    Asset a(kTrendUser);
    a.assetId = id;
    a.type = type;
    a.stype = type == Asset::kTypeDebtLoan ? Asset::kSubTypeDebt : 11;
    a.name = QStringLiteral("a%1").arg(id);
    a.icon = QStringLiteral("icon");
    a.createtime = created;
    a.incount = incount;
    a.extra = AssetExtra();
    a.extra->initmoney = init;
    return a;
}

// "2023_12 net=700 prev=2023_11": a sheet's month, net assets and the month it compares with.
QStringList describeSheets(const QList<BalanceSheetPtr> &sheets)
{
    const auto month = [](qint64 time) {
        const QDate day = QDateTime::fromSecsSinceEpoch(time).date();
        return QStringLiteral("%1_%2").arg(day.year()).arg(day.month());
    };
    QStringList out;
    for (const BalanceSheetPtr &sheet : sheets) {
        out << month(sheet->timeInSec) + QStringLiteral(" net=")
                + QString::number(sheet->getTotalBalance()) + QStringLiteral(" prev=")
                + (sheet->lastMonthSheet ? month(sheet->lastMonthSheet->timeInSec)
                                         : QStringLiteral("none"));
    }
    return out;
}

// Counted: cash 1 (created 15 November 2023, 1000), card 2 (October, -200), a finished debt 5
// (October, -100, finished 20 December) and the hidden cash 4 (January 2024, 300); cash 3
// (October, 500) is not counted. Today is 15 March 2024.
class AssetTrendDataLoaderTest : public DaoTest
{
protected:
    void SetUp() override
    {
        DaoTest::SetUp();
        Asset hidden = trendAccount(4, Asset::kTypeMoney, localSeconds(2024, 1, 10), 300);
        hidden.status = Asset::kStatusHidden;
        Asset debt = trendAccount(5, Asset::kTypeDebtLoan, localSeconds(2023, 10, 1), -100);
        debt.status = Asset::kStatusFinished;
        debt.extra->ftime = localSeconds(2023, 12, 20);
        AssetDao(dbp()).saveAll(QList<Asset> {
            trendAccount(1, Asset::kTypeMoney, localSeconds(2023, 11, 15), 1000),
            trendAccount(2, Asset::kTypeCredit, localSeconds(2023, 10, 1), -200),
            trendAccount(3, Asset::kTypeMoney, localSeconds(2023, 10, 1), 500, 0), hidden, debt });
    }

    QList<BalanceSheetPtr> load(int fromYear, int fromMonth, int toYear, int toMonth)
    {
        return AssetTrendDataLoader(dbp()).load(kTrendUser, QStringLiteral("CNY"),
            DateFilter::create(fromYear, fromMonth), DateFilter::create(toYear, toMonth));
    }

    TempSettings settings;
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
};

} // namespace

TEST_F(AssetTrendDataLoaderTest, SheetsOfTheRange)
{
    struct Case
    {
        const char *name;
        int range[4];
        QStringList expected;
    };
    const Case cases[] = {
        { "capped before the current month", { 2023, 12, 2024, 12 },
            { "2023_12 net=700 prev=2023_11", "2024_1 net=1100 prev=2023_12",
                "2024_2 net=1100 prev=2024_1" } },
        { "January compares with December", { 2024, 1, 2024, 2 },
            { "2024_1 net=1100 prev=2023_12", "2024_2 net=1100 prev=2024_1" } },
        { "months before the first account give no sheets", { 2023, 6, 2023, 11 },
            { "2023_10 net=-300 prev=2023_5", "2023_11 net=700 prev=2023_10" } },
        { "a range within the current month", { 2024, 3, 2024, 3 }, {} },
        { "a range after the current month", { 2024, 5, 2024, 8 }, {} },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describeSheets(load(c.range[0], c.range[1], c.range[2], c.range[3])), c.expected);
    }
}

TEST_F(AssetTrendDataLoaderTest, SheetsHoldTheCountedAccountsAndLinkTheMonthBefore)
{
    const QList<BalanceSheetPtr> sheets = load(2023, 6, 2024, 1);
    ASSERT_EQ(sheets.size(), 4);
    // The first sheet compares with an empty sheet of the month before the range.
    const std::shared_ptr<const BalanceSheet> before = sheets[0]->lastMonthSheet;
    ASSERT_TRUE(before);
    EXPECT_EQ(before->timeInSec, localSeconds(2023, 5, 31));
    EXPECT_FALSE(before->isSet());
    EXPECT_EQ(sheets[0]->getDiffValue(), std::make_pair(-300.0, 0.0));
    for (qsizetype i = 1; i < sheets.size(); ++i)
        EXPECT_EQ(sheets[i]->lastMonthSheet, sheets[i - 1]) << i;

    const auto accounts = [](const BalanceSheet &sheet) {
        QList<qint64> ids;
        for (const BalanceSheetItemWrapper &item : sheet.items) {
            if (item.snap)
                ids << item.snap->assetId;
        }
        return ids;
    };
    // December: the finished debt's last month; January: the hidden account's first.
    EXPECT_EQ(accounts(*sheets[2]), (QList<qint64> { 1, 2, 5 }));
    EXPECT_EQ(sheets[2]->totalAsset, 1000);
    EXPECT_EQ(sheets[2]->totalLiability, -300);
    EXPECT_EQ(accounts(*sheets[3]), (QList<qint64> { 1, 4, 2 }));
    EXPECT_EQ(sheets[3]->getDiffValue(), std::make_pair(400.0, 400.0 / 700));
    EXPECT_EQ(sheets[3]->timeInSec, localSeconds(2024, 1, 31));
}

namespace {

// February 2024 of a user who borrowed 1,000 into a cash account and lent 200 from it, beside a
// card at -500 in the base currency (CNY). The cash account, the debt and the loan are kept in
// `code` (empty: the base currency), worth `price` base units each.
class ForeignDebtTrendTest : public DaoTest
{
protected:
    QList<BalanceSheetPtr> february(const QString &code, double price)
    {
        const auto account = [&code](qint64 id, int type, int stype) {
            Asset a(kTrendUser);
            a.assetId = id;
            a.type = type;
            a.stype = stype;
            a.name = QStringLiteral("a%1").arg(id);
            a.icon = QStringLiteral("icon");
            a.currency = code;
            a.createtime = localSeconds(2024, 2, 1);
            a.incount = 1;
            a.extra = AssetExtra();
            a.extra->initmoney = 0;
            return a;
        };
        Asset card = trendAccount(4, Asset::kTypeCredit, localSeconds(2024, 1, 10), -500);
        AssetDao(dbp()).saveAll(QList<Asset> { account(1, Asset::kTypeMoney, 11),
            account(2, Asset::kTypeDebtLoan, Asset::kSubTypeDebt),
            account(3, Asset::kTypeDebtLoan, Asset::kSubTypeLoan), card });
        Bill borrowed = balance::debtBill(1, Bill::kTypeDebtBorrow, 1000, 2, 1);
        Bill lent = balance::debtBill(2, Bill::kTypeDebtLend, 200, 3, 1);
        for (Bill *b : { &borrowed, &lent }) {
            b->userid = kTrendUser;
            b->time = b->createtime = b->updatetime = localSeconds(2024, 2, 5 + int(b->id));
        }
        BillDao(dbp()).saveAll(QList<Bill> { borrowed, lent });
        if (!code.isEmpty())
            CurrencyDao(dbp()).saveAll(QList<Currency> { currency_fixture::currency(code, price),
                currency_fixture::currency(QStringLiteral("CNY"), 1) });
        return AssetTrendDataLoader(dbp()).load(kTrendUser, QStringLiteral("CNY"),
            DateFilter::create(2024, 2), DateFilter::create(2024, 2));
    }

    TempSettings settings;
    FakeClock clock { localSeconds(2024, 3, 15, 12) * 1000 };
};

} // namespace

// A past month's debt counts as a liability below 0 and a loan as a receivable above 0 in
// whatever currency they are kept: the amount in the base currency takes the sign the row shows.
TEST_F(ForeignDebtTrendTest, DebtsAndLoansInAnotherCurrencyKeepTheirSides)
{
    struct Case
    {
        const char *code;
        double price;
        double assets;
        double liabilities;
    };
    const Case cases[] = {
        { "", 1, 1000, -1500 }, // in the base currency: cash 800, loan 200, debt -1000
        { "USD", 7, 7000, -7500 }, // cash 5,600, loan 1,400, debt -7,000
        { "JPY", 0.05, 50, -550 }, // cash 40, loan 10, debt -50
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.code);
        db().exec("DELETE FROM user_bill");
        db().exec("DELETE FROM user_asset");
        db().exec("DELETE FROM currency3");
        const QList<BalanceSheetPtr> sheets = february(QString::fromLatin1(c.code), c.price);
        ASSERT_EQ(sheets.size(), 1);
        const BalanceSheet &sheet = *sheets.front();
        EXPECT_EQ(sheet.totalAsset, c.assets);
        EXPECT_EQ(sheet.totalLiability, c.liabilities);
        EXPECT_EQ(sheet.getTotalBalance(), -500);
        EXPECT_DOUBLE_EQ(sheet.getDebtRatio(), -c.liabilities / c.assets);
        // January held the card alone: net assets -500 then too.
        EXPECT_EQ(sheet.getDiffValue(), std::make_pair(0.0, 0.0));
        // The "≈" line under a row shows the amount the sheet counts, with the row's sign.
        for (const BalanceSheetItemWrapper &item : sheet.items) {
            if (!item.snap || !item.snap->valueInBase)
                continue;
            SCOPED_TRACE(item.snap->assetId);
            EXPECT_DOUBLE_EQ(*item.snap->valueInBase, item.snap->getDisplayValue() * c.price);
        }
    }
}
