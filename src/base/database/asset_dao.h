#pragma once

#include "base/database/base_dao.h"
#include "base/records/asset.h"
#include "base/records/grace_period.h"

#include <QDate>
#include <QList>

#include <optional>

// What `AssetDao::listAllAssets` narrows besides user and status.
struct AssetListOptions
{
    // With `withDebtLoan` only: 0 or more keeps the accounts whose "incount" equals it.
    int incountFlag = -1;
    // Only accounts of this kind.
    std::optional<int> type = std::nullopt;
    // Debts and loans (kind 5) are left out unless this is true.
    bool withDebtLoan = false;
};

// The user's asset accounts, table `user_asset`, with the credit-card and debt views the
// account pages need. Credit cards read through the lists here carry their installment plans.
//
// Facts of the running application (the signed-in user, today) are taken as arguments.
class AssetDao : public BaseDao<Asset>
{
public:
    explicit AssetDao(Database *db = nullptr)
        : BaseDao("user_asset", db)
    { }

    std::optional<Asset> parseFromDB(const Json &row) const override
    {
        return Asset::fromJson(row);
    }

    // type, sort, stype, createtime, all ascending.
    static const std::vector<OrderByCol> &assetSortCols();
    // sort ascending, newest first within a sort.
    static const std::vector<OrderByCol> &debtLoanSortCols();

    // The user's accounts of a status (-1 for any) in the order of assetSortCols; credit cards
    // carry their installment plans.
    QList<Asset> listAllAssets(
        const QString &userId, int status, const AssetListOptions &options = {});
    // The user's debts (`debt` true, sub-type 51) or loans (sub-type 52), finished (status 1)
    // or open (status 0), in the order of debtLoanSortCols.
    QList<Asset> listDebtLoan(const QString &userId, bool debt, bool finished);
    // The user's accounts of one sub-type, in the table's order.
    QList<Asset> listBySType(const QString &userId, int stype);
    // The account with this id; none for no id or an id below 1 (without a query). A credit card
    // carries its installment plans (those of the card's own user).
    std::optional<Asset> findById(std::optional<qint64> id);

    // Sets each account's sort to its position in the list (0, 1, 2 ...) and stores only that
    // column of each stored row, in one transaction: the rest of a row stays as stored (a
    // balance changed since the list was read is kept), and an account no longer stored is not
    // written back.
    void reOrder(QList<Asset> &assets);

    // Replaces the user's stored accounts of one status with the list fetched from the server,
    // in one transaction: a failure leaves the stored accounts as they were and reaches the
    // caller. A fetched credit card keeps the last repayment time of its stored row (the server
    // does not send it), and the installment plans the fetched accounts carry are stored too.
    // Gives the number of stored rows that were replaced.
    int savePreviewList(const QString &userId, QList<Asset> list, int status);

    // The interest-free periods of the user's shown credit cards that have a statement day and
    // a repayment day, largest current period first; a card listed in `grace_period_disable`
    // has its switch off. `today` defaults to the clock's date.
    QList<GracePeriod> loadGracePeriodList(const QString &userId, const QDate &today = {});

    // The cards that share one credit limit with `asset`: none when it has no credit settings;
    // an empty list when no card shares with it; else the main card (when stored) first, then
    // the cards that name it as `shareid` (`asset` among them when it is one), each with the
    // summed used amount of the group in `shareMoney` and, except the main card, the main card
    // in `shareAsset`. Cards are those of `userId`, of any status.
    std::optional<QList<Asset>> loadSharedLimitAsset(const Asset &asset, const QString &userId);

private:
    QList<Asset> listWithInstallments(
        const QString &userId, const Where &where, const std::vector<OrderByCol> &orderBy);
    void attachInstallments(Asset &asset, const QString &userId);
};
