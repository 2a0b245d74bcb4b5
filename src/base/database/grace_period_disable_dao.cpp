#include "base/database/grace_period_disable_dao.h"

#include "base/records/json_reader.h"

GracePeriodDisable GracePeriodDisable::fromJson(const Json &map)
{
    JsonReader r(map, "GracePeriodDisable");
    return GracePeriodDisable(r.requireInt("id"));
}

Json GracePeriodDisable::toJson() const
{
    Json json = Json::object();
    json["id"] = id;
    return json;
}

QSet<qint64> GracePeriodDisableDao::listIds()
{
    QSet<qint64> ids;
    for (const GracePeriodDisable &row : listAll())
        ids.insert(row.id);
    return ids;
}
