/*
 * Reads and stores a user's accounts on top of the generic row access of the base DAO. The readers
 * build a list of conditions and a sort order, and those that return credit cards for display fill
 * in the installments in a second step, because the account query is run apart from them. The
 * writers wrap their several statements in one transaction, so a new order or a replaced list is
 * stored as a whole. The shared limit lookup works on the cards in memory and gives each group
 * member the group's common total.
 */
#include "base/database/asset_dao.h"

#include "base/database/db_log.h"
#include "base/database/grace_period_disable_dao.h"
#include "base/database/installment_dao.h"
#include "base/database/transaction.h"
#include "base/utils/decimal.h"

#include <memory>

namespace {

// Takes the vector by value so that its accounts can be moved into the list instead of copied.
QList<Asset> toList(std::vector<Asset> assets)
{
    return QList<Asset>(
        std::make_move_iterator(assets.begin()), std::make_move_iterator(assets.end()));
}

} // namespace

const std::vector<OrderByCol> &AssetDao::assetSortCols()
{
    static const std::vector<OrderByCol> kCols = {
        { "type", true },
        { "sort", true },
        { "stype", true },
        { "createtime", true },
    };
    return kCols;
}

const std::vector<OrderByCol> &AssetDao::debtLoanSortCols()
{
    static const std::vector<OrderByCol> kCols = {
        { "sort", true },
        { "createtime", false },
    };
    return kCols;
}

// Replaces the account's installment list with the stored one. The callers test for a credit card
// first, so other types keep the list they came with.
void AssetDao::attachInstallments(Asset &asset, const QString &userId)
{
    asset.installmentList = InstallmentDao(&database()).listByAsset(userId, asset.assetId);
}

QList<Asset> AssetDao::listWithInstallments(
    const QString &userId, const Where &where, const std::vector<OrderByCol> &orderBy)
{
    QList<Asset> assets = toList(listAll(where, orderBy));
    for (Asset &asset : assets) {
        if (asset.type == Asset::kTypeCredit)
            attachInstallments(asset, userId);
    }
    return assets;
}

// Builds the filter as two parallel lists: each column pushed needs its argument pushed at the
// same step, or later values would be compared with the wrong columns. A status below 0 leaves the
// status open.
QList<Asset> AssetDao::listAllAssets(
    const QString &userId, int status, const AssetListOptions &options)
{
    std::vector<std::string> columns { "userid" };
    SqlArgs args { userId };
    if (!options.withDebtLoan) {
        columns.push_back("type!");
        args.emplace_back(Asset::kTypeDebtLoan);
    }
    if (status >= 0) {
        columns.push_back("status");
        args.emplace_back(status);
    }
    // The incount filter takes effect only when debts and loans are listed too; without them the
    // flag is ignored.
    if (options.withDebtLoan && options.incountFlag >= 0) {
        columns.push_back("incount");
        args.emplace_back(options.incountFlag);
    }
    if (options.type) {
        columns.push_back("type");
        args.emplace_back(*options.type);
    }
    return listWithInstallments(
        userId, Where::equals(std::move(columns), std::move(args)), assetSortCols());
}

QList<Asset> AssetDao::listDebtLoan(const QString &userId, bool debt, bool finished)
{
    return toList(listAll(
        Where::equals({ "userid", "type", "stype", "status" },
            { userId, Asset::kTypeDebtLoan, debt ? Asset::kSubTypeDebt : Asset::kSubTypeLoan,
                finished ? Asset::kStatusFinished : Asset::kStatusShown }),
        debtLoanSortCols()));
}

// Reads accounts of any status and asks for no sort order.
QList<Asset> AssetDao::listBySType(const QString &userId, int stype)
{
    return toList(listAll(Where::equals({ "userid", "stype" }, { userId, stype })));
}

// An absent id or one below 1 gives no account without a query. The installments are looked up
// under the user id stored in the account's own row.
std::optional<Asset> AssetDao::findById(std::optional<qint64> id)
{
    if (!id || *id < 1)
        return std::nullopt;
    std::optional<Asset> asset = BaseDao::findById(*id);
    if (asset && asset->type == Asset::kTypeCredit)
        attachInstallments(*asset, asset->userid);
    return asset;
}

// Numbers the accounts by their place in the list, from 0, both in the caller's objects and in
// their rows; the third account gets sort 2.
void AssetDao::reOrder(QList<Asset> &assets)
{
    Transaction tx(database());
    for (qsizetype i = 0; i < assets.size(); ++i) {
        assets[i].sort = int(i);
        updateFields(assets[i].assetId, Json { { "sort", qint64(i) } });
    }
    tx.commit();
}

// Replaces the user's accounts of one status with the list and returns how many rows were deleted.
// An account of that status that is absent from the list is gone afterwards, and an empty list
// removes them all.
int AssetDao::savePreviewList(const QString &userId, QList<Asset> list, int status)
{
    Database &db = database();
    Transaction tx(db);
    for (Asset &asset : list) {
        if (asset.type != Asset::kTypeCredit)
            continue;
        // The stored last payment time wins over the incoming one. It has to be read before the
        // deletion below, which may remove the row. A stored value that is not an integer, such as
        // null, becomes -1; a card without a row keeps the value it came with.
        const std::vector<Json> rows
            = listColumns({ "lastpaytime" }, Where::equals({ "id" }, { asset.assetId }), {}, 1);
        if (!rows.empty()) {
            const Json &stored = rows.front()["lastpaytime"];
            asset.lastPayTime = stored.is_number_integer() ? stored.get<qint64>() : -1;
        }
    }
    const int deleted = deleteAll(Where::equals({ "userid", "status" }, { userId, status }));
    qCInfo(lcDb) << "savePreviewList: replaced" << deleted << "accounts of status" << status;
    saveAll(list);

    QList<Installment> installments;
    for (const Asset &asset : std::as_const(list)) {
        if (asset.installmentList && !asset.installmentList->isEmpty())
            installments.append(*asset.installmentList);
    }
    if (!installments.isEmpty())
        InstallmentDao(&db).saveAll(installments);
    tx.commit();
    return deleted;
}

// A card the user disabled stays in the result with its flag off; only cards without grace period
// settings are left out.
QList<GracePeriod> AssetDao::loadGracePeriodList(const QString &userId, const QDate &today)
{
    const QSet<qint64> disabled = GracePeriodDisableDao(&database()).listIds();
    const QList<Asset> cards
        = listAllAssets(userId, Asset::kStatusShown, { .type = Asset::kTypeCredit });
    QList<GracePeriod> result;
    for (const Asset &card : cards) {
        if (!card.creditInfo || !GracePeriod::hasSettings(*card.creditInfo))
            continue;
        GracePeriod entry;
        entry.asset = card;
        entry.currentDays = GracePeriod::calculateCurrentGracePeriod(*card.creditInfo, today);
        entry.maxDays = GracePeriod::calculateMaxGracePeriod(*card.creditInfo, today);
        entry.enabled = !disabled.contains(card.assetId);
        result.append(std::move(entry));
    }
    GracePeriod::sort(result);
    return result;
}

// Returns nothing for an account without credit info, an empty list when no card shares the limit,
// and otherwise the group, with its main card first if that was found. A member's shareid holds
// the id of the main card.
std::optional<QList<Asset>> AssetDao::loadSharedLimitAsset(
    const Asset &asset, const QString &userId)
{
    if (!asset.creditInfo)
        return std::nullopt;
    const QList<Asset> cards = toList(listAll(
        Where::equals({ "userid", "type" }, { userId, Asset::kTypeCredit }), assetSortCols()));
    const auto sharesWith = [](const Asset &card, qint64 mainId) {
        return card.creditInfo && card.creditInfo->shareid && *card.creditInfo->shareid == mainId;
    };

    std::optional<Asset> main;
    qint64 mainId = -1;
    QList<Asset> group;
    // A card without a shareid is taken as the main card itself, as the caller passed it, so
    // values not yet stored count. In the other branch the stored copies are used.
    if (!asset.creditInfo->shareid) {
        main = asset;
        mainId = asset.assetId;
        for (const Asset &card : cards) {
            if (sharesWith(card, mainId))
                group.append(card);
        }
    } else {
        mainId = *asset.creditInfo->shareid;
        bool hasAsset = false;
        for (const Asset &card : cards) {
            if (card.assetId == mainId) {
                main = card;
            } else if (sharesWith(card, mainId)) {
                group.append(card);
                hasAsset = hasAsset || card.assetId == asset.assetId;
            }
        }
        // A card not stored yet (being created) still belongs to its group.
        if (!hasAsset && asset.assetId != mainId)
            group.append(asset);
    }
    if (group.isEmpty())
        return QList<Asset>();
    if (main)
        group.prepend(*main);

    double used = 0;
    for (Asset &card : group) {
        if (card.type == Asset::kTypeCredit)
            attachInstallments(card, userId);
        // Money bound in installments is taken off each card before adding. With cards of 100 and
        // 200, the second holding 50 in installments, the total is 100 + 150 = 250.
        double cardUsed = card.money;
        if (card.installmentList && !card.installmentList->isEmpty())
            cardUsed = Decimal::sub(cardUsed, card.getInstallMoney());
        used = Decimal::add(used, cardUsed);
    }
    for (Asset &card : group) {
        if (card.creditInfo)
            card.creditInfo->shareMoney = used;
    }
    if (main) {
        // Copied after the total is set, so the main card that members point to carries it as
        // well. The loop starts at 1 because the main card is at index 0 and must not refer to
        // itself.
        const auto mainCard = std::make_shared<const Asset>(group.front());
        for (qsizetype i = 1; i < group.size(); ++i) {
            if (group[i].creditInfo)
                group[i].creditInfo->shareAsset = mainCard;
        }
    }
    return group;
}
