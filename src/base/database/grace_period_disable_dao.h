#pragma once

#include "base/database/base_dao.h"
#include "base/records/ibean.h"

#include <QSet>

// A credit card whose interest-free period the user left out of the comparison.
class GracePeriodDisable : public IBean
{
public:
    GracePeriodDisable() = default;
    explicit GracePeriodDisable(qint64 id)
        : id(id)
    { }

    qint64 id = -1; // the card's account id

    // "id" must be present and an integer.
    static GracePeriodDisable fromJson(const Json &map);
    Json toJson() const override;
};

// The cards left out of the interest-free comparison, table `grace_period_disable`. The table
// names cards by id only, for every user of the installation: the settings sheet rewrites the
// rows of one user's cards (`saveForUser`) and leaves the others alone.
class GracePeriodDisableDao : public BaseDao<GracePeriodDisable>
{
public:
    explicit GracePeriodDisableDao(Database *db = nullptr)
        : BaseDao("grace_period_disable", db)
    { }

    std::optional<GracePeriodDisable> parseFromDB(const Json &row) const override
    {
        return GracePeriodDisable::fromJson(row);
    }

    // The account ids of every row.
    QSet<qint64> listIds();

    // In one transaction: removes the rows of `userId`'s credit cards (any status), then writes
    // one row per id of `disabledIds`. Rows of other users' cards stay.
    void saveForUser(const QString &userId, const QList<qint64> &disabledIds);
};
