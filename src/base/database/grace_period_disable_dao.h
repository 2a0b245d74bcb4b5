#pragma once

#include "base/records/ibean.h"
#include "base/database/base_dao.h"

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

// The cards left out of the interest-free comparison, table `grace_period_disable`. The
// settings sheet replaces the whole list (saveAll with clearing, one transaction).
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
};
