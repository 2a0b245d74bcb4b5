#pragma once

#include "base/records/bill.h"
#include "base/database/base_dao.h"

#include <QList>
#include <QSet>

#include <deque>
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

class AssetsFilter;
class BookConfig;
class BookFilter;
class CurrencyFilter;
class DateFilter;
class ImageFilter;
class KeywordFilter;
class MoneyFilter;
class SourceFilter;
class TagsFilter;
class TypesFilter;

// What a list of a period may add (see BillDao::listByTime).
struct BillListOptions
{
    // Only the bills in this currency: the source currency of a bill's currency record, or the
    // base currency for a bill without one.
    const CurrencyFilter *currencyFilter = nullptr;
    // The user's base currency; a null text: the one of the user's switches.
    QString baseCurrency = QString();
    // Keeps a bill when it gives true (it sees the bill with its sub-bills).
    std::function<bool(const Bill &)> dbFilter = nullptr;
    bool loadParentCategory = false;
    // In a shared book, only this member's bills; a null text: every member's.
    QString memberId = QString();
    // The order of each book's query; empty: the bill order.
    std::vector<OrderByCol> order = {};
    bool sortByTimeDesc = true;
};

// What the local search looks for besides the books (see BillDao::search). Filters are not
// owned; a null filter does not narrow.
struct BillSearch
{
    QString keyword = QString(); // trimmed here; matched literally
    const DateFilter *date = nullptr;
    const MoneyFilter *money = nullptr;
    const TypesFilter *types = nullptr;
    const SourceFilter *source = nullptr;
    const ImageFilter *image = nullptr;
    const AssetsFilter *assets = nullptr;
    const TagsFilter *tags = nullptr;
    bool withoutAssets = false; // only bills that touch no account
    bool includeSubCategories = true; // a matching category brings its sub-categories' bills
    bool newestFirst = true;
    // Tag names are searched only while tags are switched on for the user; none: the user's
    // switch, read when the search runs.
    std::optional<bool> tagEnabled = std::nullopt;
};

// The reimbursement state that the reimbursement list shows.
enum class BXFilterType {
    All, // every reimbursable expense
    OnlyHas, // those already reimbursed
    Not, // those not yet reimbursed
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

    // The bills of a query over the table, read straight from the statement (the same bills as
    // listAll gives, without category, tags or sub-bills).
    std::vector<Bill> queryBills(const Where &where, const std::vector<OrderByCol> &order = {},
        std::optional<qint64> limit = std::nullopt);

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

    // The bills of the chosen books in the period of the date filter (turned into seconds with
    // the book configuration): of the default book (-1) only the user's, of a shared book every
    // member's unless a member is given. One book: its query's order; several: merged and
    // sorted by time. No books: nothing, without a query.
    QList<Bill> listByTime(const QString &userId, const BookFilter &books, const DateFilter &date,
        const BookConfig *config, const BillListOptions &options = {});
    // listByTime without book configuration.
    QList<Bill> listByDay(const QString &userId, const DateFilter &date, const BookFilter &books,
        const CurrencyFilter *currencyFilter = nullptr);
    // listByTime of one member, without book configuration.
    QList<Bill> listByMember(const QString &userId, const QString &memberId, const DateFilter &date,
        const BookFilter &books, const BillFilter &dbFilter = nullptr,
        const CurrencyFilter *currencyFilter = nullptr);
    // The bills of one category in the period: for book -1 the user's bills of every book,
    // else the book's. With `includeSubCategories`, those of its sub-categories too, the whole
    // list then sorted by time.
    QList<Bill> listByCategory(const QString &userId, qint64 bookId, qint64 categoryId,
        const DateFilter &date, const BookConfig *config, bool includeSubCategories,
        const BillListOptions &options = {});

    // -- Search ----------------------------------------------------------------------------------

    // The local search: for each chosen book in its order, that book's matching bills (not
    // merged: each book's part in its own order). A bill matches the keyword by its category
    // name (with `includeSubCategories`, a matching first-level category brings its
    // sub-categories), by its amount or its entered amount when the keyword is a number above
    // 0, by a tag name (while tags are on), or by its remark (case-insensitive); "%" and "_" in
    // the keyword are plain characters. Deleted bills are never found.
    QList<Bill> search(const QString &userId, const BookFilter &books, const BillSearch &query);
    // The reimbursable expenses (type 5) of a book in the chosen state, synchronised ones only,
    // narrowed by a keyword as in the search (without sub-categories; `tagEnabled` as in
    // BillSearch).
    QList<Bill> loadBaoxiao(const QString &userId, qint64 bookId, BXFilterType state,
        const KeywordFilter *keyword = nullptr, std::optional<bool> tagEnabled = std::nullopt);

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
        // The bills as they were sent (the batch of listUnSync). When given, a new or updated
        // bill that was edited here while the push was under way (its row no longer the one
        // sent) stays waiting, so the edit goes out with the next push instead of being lost.
        std::optional<QList<Bill>> pushed = std::nullopt;
    };
    // Applies the verdicts in one transaction: new and updated bills become synchronised
    // (unless edited since they were sent, see `pushed`);
    // each conflicting bill moves to a fresh id (keeping status 2, so the next push sends it as
    // a new bill) and the refund and reimbursement links to it in the bills it is linked with
    // follow it (a synchronised bill of the same user so rewritten is pushed again); deleted
    // bills' rows go. Gives the moves (old id, new id).
    QList<std::pair<qint64, qint64>> saveSyncResultV1(
        const PushVerdicts &verdicts, const IdGenerator &newId = generateId);
    // Deletes every synchronised bill (status 1) of every user; gives the number deleted.
    int deleteSyncedData();

private:
    class KeywordTest;
    std::optional<KeywordTest> buildSearchDBFilter(const QString &userId, qint64 bookId,
        const QString &keyword, bool includeSubCategories, bool tagEnabled);
    QSet<qint64> searchCategoryIds(const QString &userId, qint64 bookId,
        const QString &escapedKeyword, bool includeSubCategories);
    QSet<QString> searchTags(const QString &userId, const QString &escapedKeyword);
    QList<Bill> searchInner(const QString &userId, qint64 bookId, const BillSearch &query);
    QList<Bill> listOfCategory(const QString &userId, qint64 bookId, qint64 categoryId,
        qint64 start, qint64 end, const BillFilter &test);
    QList<Bill> loadBills(
        std::deque<Bill> &bills, bool loadCategory, const BillLoadOptions &options);
    void readBills(std::deque<Bill> &out, const Where &where, const std::vector<OrderByCol> &order,
        std::optional<qint64> limit);
    QList<Bill> loadList(const Where &where, const std::vector<OrderByCol> &order,
        std::optional<qint64> limit, bool loadCategory, const BillLoadOptions &options = {});
    void rewriteLinks(qint64 oldId, qint64 newId);
    void storeBills(const QList<Bill> &bills);
};
