/*
 * Checks how accounts are written, listed, reordered and replaced in the database, and what is put
 * together around credit cards: their installments, shared limits and interest-free days. Tests
 * write rows first, mostly through the fixture's store(), then read them back through a new
 * AssetDao, so the database is the only state the steps share. Most results are reduced to id
 * lists by idsOf(), which makes the order of the rows part of what is checked. Rows of a second
 * user are mixed in to show that queries made for one user leave the other's accounts alone.
 */
#include "base/database/asset_dao.h"

#include "base/database/db_error.h"
#include "base/database/grace_period_disable_dao.h"
#include "base/database/installment_dao.h"
#include "support/account_records_fixture.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

const QString kAssetUser = QStringLiteral("u1");
const QString kOther = QStringLiteral("u2");

QList<qint64> idsOf(const QList<Asset> &assets)
{
    QList<qint64> ids;
    for (const Asset &asset : assets)
        ids.append(asset.assetId);
    return ids;
}

// Each dao() call builds a new AssetDao on the fixture's database, so nothing a test reads back
// can come from an object that did the writing.
class AssetDaoTest : public DaoOtherTest
{
protected:
    // Stores an account with the given place in the order and status.
    Asset store(Asset asset, int sort = 0, qint64 createtime = 0, int status = 0, int incount = 1)
    {
        // These four fields are overwritten even when the caller has set them, with the defaults
        // where no argument is given. A test that sets sort or status on the asset itself has to
        // call insertOrReplace directly, or its values are lost here.
        asset.sort = sort;
        asset.createtime = createtime;
        asset.status = status;
        asset.incount = incount;
        dao().insertOrReplace(asset);
        return asset;
    }

    AssetDao dao() { return AssetDao(dbp()); }
};

} // namespace

TEST_F(AssetDaoTest, ListAllAssetsNarrowsAndOrders)
{
    store(makeAsset(1, kAssetUser, Asset::kTypeInvest, 41), 0, 10);
    store(makeAsset(2, kAssetUser, Asset::kTypeMoney, 12), 2, 10);
    store(makeAsset(3, kAssetUser, Asset::kTypeMoney, 11), 1, 30);
    store(makeAsset(4, kAssetUser, Asset::kTypeMoney, 11), 1, 20, 0, 0);
    store(makeAsset(5, kAssetUser, Asset::kTypeDebtLoan, Asset::kSubTypeDebt), 0, 10);
    store(makeAsset(6, kAssetUser, Asset::kTypeMoney, 11), 0, 10, Asset::kStatusHidden);
    store(makeAsset(7, kAssetUser, Asset::kTypeDebtLoan, Asset::kSubTypeLoan), 0, 10, 0, 0);
    store(makeAsset(8, kOther, Asset::kTypeMoney, 11), 0, 10);

    struct Case
    {
        const char *name;
        // A status of -1 takes accounts of any status.
        int status;
        AssetListOptions options;
        QList<qint64> ids;
    };
    // The kind of account orders the list before sort does: account 1 has sort 0 but follows all
    // money accounts. Within a kind the lower sort comes first, and equal sorts go by the older
    // createtime, so 4 (created at 20) precedes 3 (created at 30). Debts and loans come last, and
    // only when asked for.
    const Case cases[] = {
        { "any status, no debts", -1, {}, { 6, 4, 3, 2, 1 } },
        { "shown, no debts", 0, {}, { 4, 3, 2, 1 } },
        { "hidden", 2, {}, { 6 } },
        { "with debts", 0, { .withDebtLoan = true }, { 4, 3, 2, 1, 5, 7 } },
        { "with debts, counted only", 0, { .incountFlag = 1, .withDebtLoan = true },
            { 3, 2, 1, 5 } },
        // The counted flag narrows only the list with debts.
        { "counted flag without debts", 0, { .incountFlag = 1 }, { 4, 3, 2, 1 } },
        { "one kind", -1, { .type = Asset::kTypeMoney }, { 6, 4, 3, 2 } },
        { "debts by kind", -1, { .type = Asset::kTypeDebtLoan, .withDebtLoan = true }, { 5, 7 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(idsOf(dao().listAllAssets(kAssetUser, c.status, c.options)), c.ids);
    }
}

TEST_F(AssetDaoTest, CreditCardsCarryTheirInstallments)
{
    store(makeCard(1, kAssetUser));
    store(makeAsset(2, kAssetUser, Asset::kTypeMoney, 11));
    store(makeCard(3, kOther));
    InstallmentDao plans(dbp());
    plans.insertOrReplace(makePlan(100, kAssetUser, 1, 300));
    plans.insertOrReplace(makePlan(101, kAssetUser, 1, 200));
    plans.insertOrReplace(makePlan(102, kOther, 1, 999)); // another user's plan on the card
    plans.insertOrReplace(makePlan(103, kOther, 3, 50));

    const QList<Asset> listed = dao().listAllAssets(kAssetUser, -1);
    ASSERT_EQ(idsOf(listed), (QList<qint64> { 2, 1 }));
    EXPECT_FALSE(listed[0].installmentList.has_value()) << "only credit cards load plans";
    ASSERT_TRUE(listed[1].installmentList.has_value());
    EXPECT_EQ(listed[1].installmentList->size(), 2);
    // Plans 100 and 101 give 300 + 200 = 500; the 999 of the other user's plan on the same card
    // must not be added.
    EXPECT_EQ(listed[1].getInstallMoney(), 500);

    // The lookup takes no user, so it finds the second user's card too, and the plans have to be
    // chosen by the owner stored with the card.
    const std::optional<Asset> other = dao().findById(3);
    ASSERT_TRUE(other && other->installmentList);
    ASSERT_EQ(other->installmentList->size(), 1) << "plans of the card's own user";
    EXPECT_EQ(other->installmentList->front().dataId, 103);
    const std::optional<Asset> cash = dao().findById(2);
    ASSERT_TRUE(cash.has_value());
    EXPECT_FALSE(cash->installmentList.has_value());
    // An empty card list is still a list.
    store(makeCard(4, kAssetUser));
    const std::optional<Asset> bare = dao().findById(4);
    ASSERT_TRUE(bare && bare->installmentList);
    EXPECT_TRUE(bare->installmentList->isEmpty());

    // No id, zero, a negative id and an id that is not stored all give an empty result, not an
    // error.
    for (const std::optional<qint64> id : { std::optional<qint64>(), std::optional<qint64>(0),
             std::optional<qint64>(-1), std::optional<qint64>(99) })
        EXPECT_FALSE(dao().findById(id).has_value());
}

TEST_F(AssetDaoTest, DebtsAndLoansBySortThenNewestFirst)
{
    store(makeAsset(1, kAssetUser, Asset::kTypeDebtLoan, Asset::kSubTypeDebt), 1, 100);
    store(makeAsset(2, kAssetUser, Asset::kTypeDebtLoan, Asset::kSubTypeDebt), 0, 100);
    store(makeAsset(3, kAssetUser, Asset::kTypeDebtLoan, Asset::kSubTypeDebt), 1, 300);
    store(makeAsset(4, kAssetUser, Asset::kTypeDebtLoan, Asset::kSubTypeDebt), 0, 50,
        Asset::kStatusFinished);
    store(makeAsset(5, kAssetUser, Asset::kTypeDebtLoan, Asset::kSubTypeLoan), 0, 100);
    store(makeAsset(6, kOther, Asset::kTypeDebtLoan, Asset::kSubTypeDebt), 0, 100);

    // The first flag picks debts (true) or loans (false), the second picks finished ones. Account
    // 2 leads with sort 0; 3 and 1 share sort 1, so the newer one, created at 300, comes before
    // the one created at 100.
    EXPECT_EQ(idsOf(dao().listDebtLoan(kAssetUser, true, false)), (QList<qint64> { 2, 3, 1 }));
    EXPECT_EQ(idsOf(dao().listDebtLoan(kAssetUser, true, true)), (QList<qint64> { 4 }));
    EXPECT_EQ(idsOf(dao().listDebtLoan(kAssetUser, false, false)), (QList<qint64> { 5 }));
    // Listing by subtype ignores both rules: finished account 4 is included, and account 1 with
    // sort 1 stands before account 2 with sort 0.
    EXPECT_EQ(
        idsOf(dao().listBySType(kAssetUser, Asset::kSubTypeDebt)), (QList<qint64> { 1, 2, 3, 4 }));
}

TEST_F(AssetDaoTest, ReOrderStoresPositions)
{
    QList<Asset> assets { store(makeAsset(1, kAssetUser, 1, 11), 5),
        store(makeAsset(2, kAssetUser, 1, 11), 3), store(makeAsset(3, kAssetUser, 1, 11), 9) };
    // By their stored sorts of 5, 3 and 9 the accounts would list as 2, 1, 3. After the swap the
    // list runs 3, 2, 1, and that order must win.
    std::swap(assets[0], assets[2]);
    dao().reOrder(assets);
    // The new position is also written into the caller's list, where this account still had sort
    // 9.
    EXPECT_EQ(assets[0].sort, 0);
    EXPECT_EQ(idsOf(dao().listAllAssets(kAssetUser, -1)), (QList<qint64> { 3, 2, 1 }));
}

TEST_F(AssetDaoTest, SavePreviewListReplacesOneStatus)
{
    Asset storedCard = makeCard(1, kAssetUser);
    storedCard.lastPayTime = 1700000000;
    store(storedCard, 0, 0, Asset::kStatusHidden);
    store(makeAsset(2, kAssetUser, 1, 11), 0, 0, Asset::kStatusHidden); // gone from the server
    store(makeAsset(3, kAssetUser, 1, 11), 0, 0, Asset::kStatusShown);
    store(makeAsset(4, kOther, 1, 11), 0, 0, Asset::kStatusHidden);

    Asset fetchedCard = makeCard(1, kAssetUser);
    fetchedCard.status = Asset::kStatusHidden;
    // The fetched card comes without a payment time, so saving it as it is would wipe the stored
    // one.
    fetchedCard.lastPayTime = std::nullopt;
    fetchedCard.installmentList = QList<Installment> { makePlan(100, kAssetUser, 1, 120) };
    Asset fresh = makeAsset(5, kAssetUser, 1, 11);
    fresh.status = Asset::kStatusHidden;
    fresh.icon = QString(); // the server may leave the icon out
    Asset freshCard = makeCard(6, kAssetUser);
    freshCard.status = Asset::kStatusHidden;
    freshCard.lastPayTime = std::nullopt;
    freshCard.sort = 1;

    EXPECT_EQ(dao().savePreviewList(kAssetUser, { fetchedCard, fresh, freshCard }, 2), 2);
    // Account 2 was not in the fetched list and is removed. Account 5 is a money account and
    // precedes the cards, and card 6 follows card 1 through its sort of 1.
    EXPECT_EQ(idsOf(dao().listAllAssets(kAssetUser, 2)), (QList<qint64> { 5, 1, 6 }));
    EXPECT_EQ(idsOf(dao().listAllAssets(kAssetUser, 0)), (QList<qint64> { 3 }));
    EXPECT_TRUE(dao().findById(4).has_value()) << "another user's account stays";
    EXPECT_EQ(dao().findById(1)->lastPayTime, 1700000000) << "kept from the stored row";
    // This card had no stored row to take a payment time from, so it gets -1.
    EXPECT_EQ(dao().findById(6)->lastPayTime, -1);
    EXPECT_EQ(dao().findById(5)->icon, QStringLiteral(""));
    // The installments that came with the fetched card are saved along with it.
    EXPECT_EQ(InstallmentDao(dbp()).listByAsset(kAssetUser, 1).size(), 1);
}

TEST_F(AssetDaoTest, SavePreviewListFailureKeepsTheStoredAccounts)
{
    store(makeAsset(1, kAssetUser, 1, 11), 0, 0, Asset::kStatusHidden);
    store(makeAsset(2, kAssetUser, 1, 11), 0, 0, Asset::kStatusHidden);
    // Account 11 can be inserted before 12 fails, so the check below also shows that a
    // half-finished replacement is undone: 1 and 2 are back and 11 is not there.
    failInsertsWhen("user_asset", "NEW.id = 12");

    Asset a = makeAsset(11, kAssetUser, 1, 11);
    Asset b = makeAsset(12, kAssetUser, 1, 11);
    a.status = b.status = Asset::kStatusHidden;
    EXPECT_THROW(dao().savePreviewList(kAssetUser, { a, b }, 2), DbError);
    EXPECT_EQ(idsOf(dao().listAllAssets(kAssetUser, 2)), (QList<qint64> { 1, 2 }));
}

TEST_F(AssetDaoTest, SharedLimitGroupsShareOneUsedAmount)
{
    Asset main = store(makeCard(1, kAssetUser), 0);
    main.money = -1000;
    dao().insertOrReplace(main);
    // The last argument is the id of the main card whose limit this card shares.
    Asset first = makeCard(2, kAssetUser, 5, QStringLiteral("20"), 1);
    first.money = -300;
    first.sort = 1;
    dao().insertOrReplace(first);
    Asset second = makeCard(3, kAssetUser, 5, QStringLiteral("20"), 1);
    second.money = -200;
    second.sort = 2;
    second.status = Asset::kStatusHidden; // any status belongs to the group
    dao().insertOrReplace(second);
    store(makeCard(4, kAssetUser), 3); // a card of its own
    store(makeCard(5, kOther, 5, QStringLiteral("20"), 1)); // another user's card
    // The first card's remaining installment of 150 counts into its used amount.
    InstallmentDao(dbp()).insertOrReplace(makePlan(100, kAssetUser, 2, 150));

    // Whichever card of the group is asked about, the main one included, the answer is the same
    // three cards.
    for (const Asset &asked : { first, second, main }) {
        SCOPED_TRACE(asked.assetId);
        const std::optional<QList<Asset>> group = dao().loadSharedLimitAsset(asked, kAssetUser);
        ASSERT_TRUE(group.has_value());
        ASSERT_EQ(idsOf(*group), (QList<qint64> { 1, 2, 3 }));
        for (const Asset &card : *group) {
            // The used amount is the sum over the group: -1000 for the main card, -300 - 150 for
            // the first with its installment, and -200 for the second.
            EXPECT_EQ(card.creditInfo->shareMoney, -1650);
            if (card.assetId == 1) {
                // The main card has no link to itself; the others point to it.
                EXPECT_EQ(card.creditInfo->shareAsset, nullptr);
            } else {
                ASSERT_NE(card.creditInfo->shareAsset, nullptr);
                EXPECT_EQ(card.creditInfo->shareAsset->assetId, 1);
            }
        }
    }

    // A credit card that shares its limit with none gets an empty list, while an account that is
    // no credit card gets no list at all. Callers have to tell the two apart.
    EXPECT_EQ(dao().loadSharedLimitAsset(makeCard(4, kAssetUser), kAssetUser), QList<Asset>());
    EXPECT_FALSE(
        dao().loadSharedLimitAsset(makeAsset(9, kAssetUser, 1, 11), kAssetUser).has_value());
    // A card whose main card is not stored: the group without a main card.
    const auto orphans = dao().loadSharedLimitAsset(
        makeCard(7, kAssetUser, 5, QStringLiteral("20"), 77), kAssetUser);
    ASSERT_TRUE(orphans.has_value());
    // Card 7 was never stored either, so it can only come from the asset passed in.
    EXPECT_EQ(idsOf(*orphans), (QList<qint64> { 7 }));
    EXPECT_EQ(orphans->front().creditInfo->shareAsset, nullptr);
}

TEST_F(AssetDaoTest, GracePeriodListOfShownCards)
{
    store(makeCard(1, kAssetUser, 5, QStringLiteral("20")));
    store(makeCard(2, kAssetUser, 25, QStringLiteral("20d")));
    store(makeCard(3, kAssetUser, 5, QStringLiteral("20")), 0, 0, Asset::kStatusHidden);
    store(makeCard(4, kAssetUser, -1, QStringLiteral("20"))); // no statement day
    store(makeCard(5, kAssetUser, 5, QString())); // no repayment day
    // A credit account by type only: no statement or repayment day is passed for it, and it stays
    // out of the list.
    Asset noCredit = makeAsset(6, kAssetUser, Asset::kTypeCredit, 22);
    store(noCredit);
    store(makeCard(7, kOther, 5, QStringLiteral("20")));
    store(makeCard(8, kAssetUser, 9, QStringLiteral("10")));
    GracePeriodDisableDao(dbp()).insertOrReplace(GracePeriodDisable(8));

    const QList<GracePeriod> list = dao().loadGracePeriodList(kAssetUser, QDate(2024, 3, 10));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[0].asset.assetId, 1);
    // A purchase on 10 March comes after the statement of 5 March, so it is billed on 5 April and
    // due on 20 April. That is 41 days later, or 42 with both ends counted.
    EXPECT_EQ(list[0].currentDays, 42);
    // This matches 5 March to 20 April, 46 days apart, again with both ends counted.
    EXPECT_EQ(list[0].maxDays, 47);
    EXPECT_TRUE(list[0].enabled);
    EXPECT_EQ(list[1].asset.assetId, 2);
    // With "20d" the due date is 20 days after the statement of 25 March, not the 20th of a month.
    EXPECT_EQ(list[1].currentDays, 36); // 14 April
    EXPECT_EQ(list[2].asset.assetId, 8);
    EXPECT_EQ(list[2].currentDays, 32);
    // A card switched off stays in the list and is only marked as not enabled, with its days still
    // worked out.
    EXPECT_FALSE(list[2].enabled);
    EXPECT_TRUE(dao().loadGracePeriodList(QString(), QDate(2024, 3, 10)).isEmpty());
}
