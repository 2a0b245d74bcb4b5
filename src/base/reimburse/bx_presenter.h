#pragma once

#include "base/database/bill_search_dao.h"
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/currency_extra.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

class BaoxiaoResult;
class Database;
class KeywordFilter;
class UserSession;

// Reimbursements through the server, and their local effects. Holds no state between calls.
//
// - `doBaoxiao` sends the distribution (BxDistribution) with the receiving account and time,
//   then stores what the server returns in one transaction: the account as it comes, announced
//   with "asset.detail_change_single", and the bills (the changed sources and the new records).
// - `cancelBaoXiao` has the server cancel every reimbursement of the selected bills, then in one
//   transaction deletes their records, takes the records' amounts out of the receiving accounts
//   (each account stored once, announced), stores the bills without entries and deletes any
//   record left that names them.
// Both send "asset.refresh_local", "bill.main_refresh_local" and "bill.baoxiao_change" after the
// commit. A refused or failed call stores nothing and gives false (the request layer has told
// the user).
class BxPresenter
{
public:
    // `userId` empty: nobody signed in. `db` null: the application's database.
    explicit BxPresenter(QString userId, UserSession &session, Database *db = nullptr);

    // The reimbursable expenses of a book in a state (BillSearchDao::loadBaoxiao).
    QList<Bill> refresh(BXFilterType type, qint64 bookId, const KeywordFilter *keyword) const;

    QCoro::Task<bool> doBaoxiao(std::optional<Asset> account, QList<Bill> selection, double amount,
        qint64 timeInSec, std::optional<CurrencyExtra> conversion) const;
    QCoro::Task<bool> cancelBaoXiao(QList<Bill> selection) const;

    // The local halves, run after the server's success.
    static void storeResult(Database *db, const BaoxiaoResult &result);
    static void cancelLocally(Database *db, const QString &userId, const QList<Bill> &selection);

private:
    QString userId_;
    UserSession &session_;
    Database *db_;
};
