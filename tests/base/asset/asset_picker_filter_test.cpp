/*
 * Checks which accounts the picker offers, in what order, and when its list is due for a server
 * refresh. One mixed list runs through several filter settings, and results are compared as id
 * lists in which negative numbers stand for the special entries. The refresh rule is driven by a
 * fake clock and a recorded time stamp.
 */
#include "base/asset/asset_picker_filter.h"

#include "base/kv/refresh_stamp.h"

#include "asset_fixture.h"
#include "support/fake_clock.h"
#include "support/temp_settings.h"

#include <gtest/gtest.h>

using namespace asset_fixture;

namespace {

// The add entry becomes -2 and the no-account entry -1. Both are tested before `asset` is read, so
// it is read for account entries alone.
QList<qint64> idsOf(const QList<ChooseAssetItem> &items)
{
    QList<qint64> ids;
    for (const ChooseAssetItem &item : items)
        ids << (item.isAdd ? -2 : item.isNone ? -1 : item.asset->assetId);
    return ids;
}

TEST(AssetPickerFilterTest, OrderAndFilters)
{
    TempSettings settings;
    Asset hiddenCash = account(1, Asset::kTypeMoney, 1);
    hiddenCash.status = Asset::kStatusHidden;
    Asset finished = account(7, Asset::kTypeInvest, 1);
    finished.status = Asset::kStatusFinished;
    // Type 6 is not offered by the picker: id 8 is missing from each expected list, even the one
    // for every status.
    Asset skipped = account(8, 6, 1);
    // Deliberately out of order. The results put cards 3 and 6 first, then cash 4, then investment
    // 2, although 2 comes before them here.
    const QList<Asset> list { hiddenCash, account(2, Asset::kTypeInvest, 1), card(3, -1),
        account(4, Asset::kTypeMoney, 1), debtLoan(5, Asset::kSubTypeDebt, -1), card(6, 1),
        finished, skipped };

    struct Case
    {
        const char *name;
        AssetPickerFilter filter;
        QList<qint64> ids;
    };
    const auto make = [](bool canChooseNull, int type, int status, QSet<qint64> exclude = {}) {
        AssetPickerFilter filter;
        filter.canChooseNull = canChooseNull;
        filter.assetType = type;
        filter.assetStatus = status;
        filter.excludeIds = std::move(exclude);
        return filter;
    };
    // A type or status of -1 means no restriction. With every status allowed, hidden 1 and
    // finished 7 follow the shown accounts, so status outranks type in the order. The no-account
    // entry stays even when no account passes.
    const QList<Case> cases {
        { "shown only, cards first, never debts", make(false, -1, 0), { 3, 6, 4, 2 } },
        { "with the no-account entry", make(true, -1, 0), { -1, 3, 6, 4, 2 } },
        { "every status, shown first", make(false, -1, -1), { 3, 6, 4, 2, 1, 7 } },
        { "hidden only", make(false, -1, 2), { 1 } },
        { "cards without the edited one", make(false, 2, 0, { 3 }), { 6 } },
        { "everything filtered away", make(true, 3, 0), { -1 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(c.filter.filter(list)), c.ids);
    }
    // No account at all: the add block alone, also with the no-account entry asked for.
    EXPECT_EQ(idsOf(make(true, -1, 0).filter({})), QList<qint64> { -2 });
}

TEST(AssetPickerFilterTest, RefreshAlwaysWithFewItemsElseEveryTwelveHours)
{
    TempSettings settings;
    FakeClock clock;
    EXPECT_TRUE(assetPickerNeedsRefresh(1));
    EXPECT_TRUE(assetPickerNeedsRefresh(2)); // never loaded
    // With the stamp fresh, the item count decides: one item still asks for a refresh, two do not.
    recordExpire(QStringLiteral("time_last_refresh_asset"));
    EXPECT_TRUE(assetPickerNeedsRefresh(1));
    EXPECT_FALSE(assetPickerNeedsRefresh(2));
    // One millisecond past the span, the stamp no longer holds back a list of two.
    clock.advance(kAssetListRefreshSpanMs + 1);
    EXPECT_TRUE(assetPickerNeedsRefresh(2));
}

} // namespace
