#pragma once

#include "bean/bill.h"
#include "database/base_dao.h"

#include <QList>
#include <QSet>

#include <functional>
#include <utility>

// What the bill loader fills besides the bills themselves (see BillDao::listFromDB).
struct BillLoadOptions
{
    // Keeps a bill when it gives true; sees the bill with its refund and reimbursement bills,
    // before its category and tags are filled.
    std::function<bool(const Bill &)> filter = nullptr;
    bool loadParentCategory = false;
    bool loadSubBaoxiaoBills = true;
};

// The bills of the `user_bill` table: the loader that fills categories, tags and the refund and
// reimbursement bills of a list, the lists and lookups of the pages, the local search, the
// reimbursement list and the storage side of the synchronisation.
//
// Lists leave out bills deleted locally (status 0) and come in the bill order: newest first,
// ties broken by import batch and then by id, all descending. Facts of the running application
// (the signed-in user, switches) are taken as arguments.
class BillDao : public BaseDao<Bill>
{
public:
    using BillFilter = std::function<bool(const Bill &)>;

    explicit BillDao(Database *db = nullptr)
        : BaseDao("user_bill", db)
    { }

    std::optional<Bill> parseFromDB(const Json &row) const override { return Bill::fromJson(row); }

    // The bill order: time, packid, id, all ascending or all descending.
    static std::vector<OrderByCol> billOrderCols(bool asc = false);
    // " time DESC, packid DESC, id DESC".
    static std::string buildOrderCols();

    // -- Loading ---------------------------------------------------------------------------------

    // Turns rows into bills, in row order: with `loadCategory` each bill's category (and with
    // `loadParentCategory` its parent), always its tags (from the tag ids of its extra data),
    // its refund bills and (with `loadSubBaoxiaoBills`) its reimbursement records, which come
    // with their own category and tags. A category, tag or sub-bill is read at most once per
    // call; sub-bills that the rows themselves hold are taken from them. A category, tag or
    // sub-bill that no longer exists is left out.
    QList<Bill> listFromDB(
        const std::vector<Json> &rows, bool loadCategory, const BillLoadOptions &options = {});

    // The bill with this id, with its category and its tags when asked; no sub-bills.
    std::optional<Bill> findById(qint64 id, bool withCategory = false, bool withTags = false);

    // -- Lists -----------------------------------------------------------------------------------

    // The user's bills of every book carrying one of the tags (all bills for an empty set),
    // between the two seconds (inclusive; a start below 0 and an end of 0 or less leave that
    // side open).
    QList<Bill> listByTag(
        const QString &userId, const QSet<QString> &tagIds, qint64 endSec, qint64 startSec);
    // The user's bills that move money on the account (as assetid, fromid or targetid), between
    // the two seconds (inclusive; a start below 0 and an end of 0 or less leave that side open).
    QList<Bill> listByAsset(
        const QString &userId, qint64 assetId, qint64 startTimeInSec = 0, qint64 endTimeInSec = 0);
    // The user's bills of one import or plan batch, of one account when given.
    QList<Bill> listByPackId(const QString &userId, qint64 packId,
        std::optional<qint64> assetId = std::nullopt, bool sortByTimeDesc = true);

    // -- Single values ---------------------------------------------------------------------------

    // The source account of the user's latest transfer or repayment in the book; -1 for none.
    qint64 findLastBillOfTransfer(const QString &userId, qint64 bookId);
    // The account of the user's latest bill of that category (not in the future, no refunds or
    // reimbursement records); -1 for none.
    qint64 findLastBillByCategory(const QString &userId, const Category &category);

    // -- Writes ----------------------------------------------------------------------------------

    // After an account was renamed: the descriptions of the user's bills of that account. A
    // transfer or repayment gets the new name on the side (source "name->..." or target
    // "...->name") that is the account; an account text of another shape is left as it is,
    // and so is an empty one; any other bill gets the new name as its description. One
    // transaction; true when stored (a failure throws and changes nothing).
    bool changeAssetName(
        const QString &userId, qint64 assetId, const QString &oldName, const QString &newName);
    // Deletes the bills of a book in [start, end): of a shared book every member's, of the
    // default book (-1) only the user's. Gives the number deleted.
    int clearBook(const QString &userId, qint64 bookId, qint64 start, qint64 end);
    // Deletes the user's bills of an import batch; nothing for a batch id of 0 or less.
    void deleteImportList(const QString &userId, qint64 packId);
    // Deletes the user's reimbursement records of these bills, in one transaction.
    bool deleteBaoxiaoEdBills(const QString &userId, const QList<Bill> &bills);

    // -- Synchronisation -------------------------------------------------------------------------

    // The user's bills waiting to be pushed (deleted or changed, also rows without a user; no
    // list-only packs), newest first, at most `limit`; tags and sub-bills loaded, no category.
    QList<Bill> listUnSync(const QString &userId, qint64 limit);
    qint64 getUnSyncCount(const QString &userId);

    // Stores bills made by the server (insert or replace by id) with their categories (the
    // first bill's category of each id), all in one transaction.
    void saveAll(const QList<Bill> &bills);

    // Stores one pulled page in one transaction: the changed bills with their categories, the
    // deletions, the categories. A bill changed or deleted here and not yet pushed (status 2
    // or 0) is neither replaced nor deleted by the page: the next push settles it. Gives the
    // number of bills stored and deleted.
    int savePullResult(const std::optional<QList<Bill>> &changes,
        const std::optional<QList<qint64>> &deletes,
        const std::optional<QList<Category>> &categories);

    // The server's verdicts on one push.
    struct PushVerdicts
    {
        std::optional<QList<qint64>> newIds = std::nullopt; // "new_ids"
        std::optional<QList<qint64>> updateIds = std::nullopt; // "update_ids"
        std::optional<QList<qint64>> confIds = std::nullopt; // "conf_ids"
        std::optional<QList<qint64>> delIds = std::nullopt; // "del_ids"
    };
    // Applies the verdicts in one transaction: new and updated bills become synchronised;
    // each conflicting bill moves to a fresh id (keeping status 2, so the next push sends it as
    // a new bill) and the refund and reimbursement links to it in the bills it is linked with
    // follow it (a synchronised bill of the same user so rewritten is pushed again); deleted
    // bills' rows go. Gives the moves (old id, new id).
    QList<std::pair<qint64, qint64>> saveSyncResultV1(
        const PushVerdicts &verdicts, const IdGenerator &newId = generateId);
    // Deletes every synchronised bill (status 1) of every user; gives the number deleted.
    int deleteSyncedData();

private:
    QList<Bill> loadList(const Where &where, const std::vector<OrderByCol> &order,
        std::optional<qint64> limit, bool loadCategory, const BillLoadOptions &options = {});
    void rewriteLinks(qint64 oldId, qint64 newId);
};
