#pragma once

#include "base/database/base_dao.h"
#include "base/records/bill.h"
#include "base/records/category.h"
#include "base/records/pulled_bill.h"

#include <QHash>
#include <QList>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The bills of `user_bill` as the synchroniser sees them: the push queue, the storage of a
// pulled page and the server's verdicts on a push. Bills are loaded as BillDao loads its lists.
class BillSyncDao : public BaseDao<Bill>
{
public:
    // `db` null: the application's database (DBProvider), obtained by each operation.
    explicit BillSyncDao(Database *db = nullptr)
        : BaseDao("user_bill", db)
    { }

    std::optional<Bill> parseFromDB(const Json &row) const override
    {
        return Bill::fromDbJson(row);
    }

    // The user's bills waiting to be pushed (deleted or changed, also rows without a user; no
    // list-only packs; none whose category is built in, BuiltInCategories; none of a book but
    // the initial one that he does not hold while he holds books here), newest first, at
    // most `limit`; tags and sub-bills loaded, no category. With `changedStamps`, the stamps of
    // the changed bills' rows (status 2; see rowStamps) are taken from the same read, by id.
    // The bills of `excluding` are left out (the pass still travelling when the push reads its
    // next one).
    QList<Bill> listUnSync(const QString &userId, qint64 limit,
        QHash<qint64, std::string> *changedStamps = nullptr, const QList<qint64> &excluding = {});
    // The query of listUnSync: the rows of a pass in push order, read from the queue's
    // push-order index without a sort (binds: user id, the type left out, the user id twice
    // (the books he holds), with `excluding` the ids left out as a JSON array, the limit).
    std::string pushPassSql(bool excluding = false) const;
    qint64 getUnSyncCount(const QString &userId);
    // A stamp of every stored column of each bill's row, by id (a row that is gone has none):
    // equal stamps mean an untouched row. It holds the stored values as they are (storage class
    // and bytes), so no bill is built or encoded. The push takes them with a pass's read
    // (listUnSync) and here again for the verdicts.
    QHash<qint64, std::string> rowStamps(const QList<qint64> &ids);
    // The bills among `ids` whose rows are synchronised now (status 1): a row changed here since
    // a push settled it waits again (status 2) and is not among them, nor is a row that is gone.
    QList<qint64> syncedAmong(const QList<qint64> &ids);

    // Stores one pulled page in one transaction: the changed bills with their categories, the
    // deletions, the categories. A bill changed or deleted here and not yet pushed (status 2
    // or 0) is neither replaced nor deleted by the page: the next push settles it. Gives the
    // number of bills stored and deleted. `alsoStore`, when given, runs last inside the same
    // transaction (what else belongs to the page: the bills kept unread), so the page and it
    // are stored together or not at all, without a savepoint around the page's rows.
    int savePullResult(const std::optional<QList<Bill>> &changes,
        const std::optional<QList<qint64>> &deletes,
        const std::optional<QList<Category>> &categories,
        const std::function<void()> &alsoStore = {});
    // The same for a page whose bills come in their table form (SyncResultPull), moved into the
    // statements.
    int savePulledPage(std::vector<PulledBill> changes, const std::optional<QList<qint64>> &deletes,
        const std::optional<QList<Category>> &categories,
        const std::function<void()> &alsoStore = {});

    // The server's verdicts on one push.
    struct PushVerdicts
    {
        std::optional<QList<qint64>> newIds = std::nullopt; // "new_ids"
        std::optional<QList<qint64>> updateIds = std::nullopt; // "update_ids"
        std::optional<QList<qint64>> confIds = std::nullopt; // "conf_ids"
        std::optional<QList<qint64>> delIds = std::nullopt; // "del_ids"
        // The bills as they were sent (the batch of listUnSync). When given, a new or updated
        // bill that was edited here while the push was under way (its row no longer the one
        // sent) stays waiting, so the edit goes out with the next push instead of being lost.
        std::optional<QList<Bill>> pushed = std::nullopt;
        // The user who pushed: a synchronised bill saved while nobody was signed in (owner "")
        // is his from then on, as the server now holds it. Empty: owners are left alone.
        QString pusher = QString();
    };
    // Applies the verdicts in one transaction: new and updated bills become synchronised
    // (unless edited since they were sent, see `pushed`), nobody's among them taking the
    // `pusher` as owner;
    // each conflicting bill moves to a fresh id (keeping status 2, so the next push sends it as
    // a new bill) and the refund and reimbursement links to it in the bills it is linked with
    // follow it (a synchronised bill of the same user so rewritten is pushed again); deleted
    // bills' rows go. Gives the moves (old id, new id).
    QList<std::pair<qint64, qint64>> saveSyncResultV1(
        const PushVerdicts &verdicts, const IdGenerator &newId = generateId);
    // Deletes, in one transaction, the synchronised bills (status 1) that a pull from the
    // beginning brings back to `userId`: those of the books he holds (user_book2) that no other
    // user of this device holds, and his own of the default book (-1); and the bills kept
    // unread for him (the pull reads them again). Bills waiting to be pushed (status 0 and 2),
    // the bills of books another user here holds too (his pull would not bring them back) and
    // the other users' bills of the default book stay. Gives the number of bills deleted;
    // nothing for "".
    int deleteSyncedData(const QString &userId);
    // The statement of deleteSyncedData (binds: the user id three times).
    static std::string deleteSyncedSql();

private:
    void rewriteLinks(qint64 oldId, qint64 newId);
    // The conditions of a pass (binds: the user id, the type left out, then the ids left out
    // when there are any).
    static Where pushPassWhere(const QString &userId, const QList<qint64> &excluding = {});
};
