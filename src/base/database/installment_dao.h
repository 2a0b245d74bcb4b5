#pragma once

#include "base/database/base_dao.h"
#include "base/database/order_by_col.h"
#include "base/records/installment.h"

#include <QList>

// The installment plans of credit cards, table `user_installment`.
class InstallmentDao : public BaseDao<Installment>
{
public:
    explicit InstallmentDao(Database *db = nullptr)
        : BaseDao("user_installment", db)
    { }

    std::optional<Installment> parseFromDB(const Json &row) const override
    {
        return Installment::fromDbJson(row);
    }

    // The order by the periods still to come, for `listByUser`.
    static inline const std::string kLeftCountOrder = "(totalcount-count)";

    // The user's plans in `order`: a column of the table, or `kLeftCountOrder`.
    QList<Installment> listByUser(const QString &userId, const OrderByCol &order);
    // The user's plans of one card, in the table's order.
    QList<Installment> listByAsset(const QString &userId, qint64 assetId);
    // The user's plans that start in the local calendar year `year`.
    QList<Installment> listByYear(const QString &userId, int year);

    // Writes the two debt settings of the stored plan `id` and nothing else of it: "incount"
    // (1 or 0) and its details' "feeincount" (1, or unset), in one transaction over the row as
    // stored, so what a newer answer stored meanwhile (count, remaining money, status) stays.
    // Gives the plan as stored now; none when no such plan is stored (nothing is written).
    std::optional<Installment> updateDebtSettings(qint64 id, bool inDebt, bool interestInDebt);
};
