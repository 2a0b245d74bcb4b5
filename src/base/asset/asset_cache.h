#pragma once

#include "base/database/asset_dao.h"
#include "base/records/asset.h"

#include <QList>

#include <optional>
#include <unordered_map>

class Database;

// The accounts that one balance change touches, by id. Each is read from the table when it is
// first touched, so every change applies to the stored balance (never to a copy a page loaded
// earlier), and an account touched twice is one object, stored once. Balances change through
// `Decimal` (two places; a result that rounds to zero is +0).
//
// One cache lives for one routine (a deletion, an editor save, a debt movement); the accounts are
// written with `store()` inside that routine's transaction.
class AssetCache
{
public:
    // `db` null: the application's database.
    explicit AssetCache(Database *db = nullptr);

    // The stored account of this id, read at its first touch; nullptr for an id below 1 or one
    // without row (a missing row is remembered, not read again).
    Asset *get(qint64 id);
    // The stored account of this id without touching it: it is not stored by `store()` unless
    // `get` or `addMoney` touches it too. nullptr as for `get`.
    const Asset *peek(qint64 id);
    // Adds `amount` to the balance of the account (a negative amount takes it off); false when
    // there is no such account.
    bool addMoney(qint64 id, double amount);

    // Writes every account found, in the order of their first touch, also one whose balance came
    // back to where it was, and gives them in that order.
    QList<Asset> store();

    // Has "asset.detail_change_single" sent for each account, in order, then (with
    // `refreshLocal`) "asset.refresh_local", once the work written so far is committed
    // (Database::afterCommit): nothing is announced for work that is rolled back.
    static void announce(Database &db, const QList<Asset> &accounts, bool refreshLocal = true);

    Database &database() const { return dao_.database(); }

private:
    std::optional<Asset> &load(qint64 id);

    AssetDao dao_;
    QList<qint64> order_;
    std::unordered_map<qint64, std::optional<Asset>> accounts_;
};
