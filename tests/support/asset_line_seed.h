#pragma once

#include "base/database/asset_snapshot_dao.h"
#include "base/database/bill_dao.h"
#include "base/database/database.h"

#include "support/balance_fixture.h"
#include "support/fake_asset_line_service.h"
#include "support/local_seconds.h"

// The small account line the asset line page's tests and the theme switch's share: account `id`
// ("Wallet", opened 2023-10-05 with 100, balance 485) with an income of 40 on 2023-12-03, a spend
// of 15 on 2024-02-03, and a month-end balance of 500 for January 2024 both stored and on the
// service. Gives the account.
inline Asset seedAssetLine(Database &db, FakeAssetLineService &server, qint64 id)
{
    Bill income = balance::onAccount(1, Bill::kTypeIncome, 40, id);
    income.time = income.createtime = income.updatetime = localSeconds(2023, 12, 3);
    Bill spend = balance::onAccount(2, Bill::kTypeSpend, 15, id);
    spend.time = spend.createtime = spend.updatetime = localSeconds(2024, 2, 3);
    BillDao(&db).saveAll(QList<Bill> { income, spend });
    const AssetSnapshot january = FakeAssetLineService::snapshot(balance::kUser, id, 2024, 1, 500);
    AssetSnapshotDao(&db).insertOrReplace(january);
    server.add(january);
    Asset account = balance::ledgerAccount(id, 485);
    account.name = QStringLiteral("Wallet");
    account.createtime = localSeconds(2023, 10, 5);
    account.extra = AssetExtra();
    account.extra->initmoney = 100;
    return account;
}
