// The stored accounts that pages opened by name are built on.

#include "base/asset/asset_lookup.h"

#include "base/database/asset_dao.h"
#include "base/database/installment_dao.h"
#include "support/account_records_fixture.h"

#include <gtest/gtest.h>

namespace {

QList<qint64> planIds(const std::optional<Asset> &asset)
{
    QList<qint64> ids;
    if (asset && asset->installmentList) {
        for (const Installment &plan : *asset->installmentList)
            ids << plan.dataId.value_or(-1);
    }
    return ids;
}

} // namespace

// The detail page shows the plans of the signed-in user on the card, not those of the user the
// card was stored for.
TEST_F(DaoOtherTest, TheDetailAccountCarriesTheSignedInUsersInstallmentPlans)
{
    AssetDao(dbp()).insertOrReplace(makeCard(3, QStringLiteral("u2")));
    InstallmentDao plans(dbp());
    plans.insertOrReplace(makePlan(30, QStringLiteral("u2"), 3, 100));
    plans.insertOrReplace(makePlan(31, QStringLiteral("u1"), 3, 50));

    EXPECT_EQ(planIds(asset_lookup::find(3, dbp())), QList<qint64> { 30 });
    const std::optional<Asset> detail
        = asset_lookup::findWithInstallments(3, QStringLiteral("u1"), dbp());
    ASSERT_TRUE(detail.has_value());
    EXPECT_EQ(detail->assetId, 3);
    EXPECT_EQ(planIds(detail), QList<qint64> { 31 });

    EXPECT_FALSE(asset_lookup::find(4, dbp()).has_value());
    EXPECT_FALSE(asset_lookup::findWithInstallments(4, QStringLiteral("u1"), dbp()).has_value());
}
