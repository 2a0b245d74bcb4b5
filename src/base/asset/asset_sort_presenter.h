#pragma once

#include "base/records/asset.h"
#include "base/utils/asked_by.h"
#include "base/utils/state_holder.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

class Database;
class UserSession;

// The sort page of one kind of account (for debts and loans, of one sub-type) of one status:
// the accounts in their stored order (sort ascending, newest first among equals), moved by
// dragging, saved on the server first and then as each account's `sort`.
class AssetSortPresenter : public QObject
{
public:
    // `stype` below 0: any sub-type.
    AssetSortPresenter(Database *db, QString userId, UserSession &session, int type, int stype,
        int status, QObject *parent = nullptr);

    StateHolder<QList<Asset>> assets;
    StateHolder<bool> changed { false };
    StateHolder<bool> saving { false };
    // Set once the order has been saved: the page closes.
    StateHolder<bool> saved { false };

    void load();
    // A drag from `oldIndex` to `newIndex` as a list view reports it (a move down names the
    // position after the target, so it is lowered by one). Gives the index where the account
    // landed (the row the view selects), -1 for an index outside the list.
    int move(int oldIndex, int newIndex);
    // Sends the order ("asset"/"reorder"); on success stores each account's position as its
    // sort and sends "asset.refresh_debt_local" with the sub-type (debts and loans) or
    // "asset.refresh_local". A refused or failed save keeps the new order unsaved on screen.
    void save();

    // The save itself, to its end whatever becomes of the page, stored only while the user who
    // asked is still signed in: the accounts so numbered, none when refused.
    static QCoro::Task<std::optional<QList<Asset>>> saveOrder(
        Database *db, AskedBy asker, QList<Asset> list, int type, int stype);

private:
    Database *db_;
    QString userId_;
    UserSession &session_;
    int type_;
    int stype_;
    int status_;
};
