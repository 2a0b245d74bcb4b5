/*
 * Keeps a set of bare card ids, where a row's presence is the whole setting.
 */
#include "base/database/grace_period_disable_dao.h"

#include "base/database/transaction.h"
#include "base/records/asset.h"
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

void GracePeriodDisableDao::saveForUser(const QString &userId, const QList<qint64> &disabledIds)
{
    Database &db = database();
    Transaction tx(db);
    // Uses the same database, so the card list is read inside the transaction that rewrites the
    // rows.
    RowDao assets("user_asset", &db);
    const std::vector<Json> cards = assets.listColumns(
        { "id" }, Where::equals({ "userid", "type" }, { userId, Asset::kTypeCredit }));
    // Clears the rows of all the user's credit cards, not just the listed ones, since a card
    // switched back on must lose its row. With cards 1, 2, 3 and `disabledIds` {2, 3}, all three
    // are cleared, then 2 and 3 are written.
    for (const Json &card : cards) {
        if (card["id"].is_number_integer())
            deleteAll(Where::equals({ "id" }, { card["id"].get<qint64>() }));
    }
    std::vector<GracePeriodDisable> rows;
    for (const qint64 id : disabledIds)
        rows.emplace_back(id);
    saveAll(rows);
    tx.commit();
}
