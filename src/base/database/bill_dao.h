#pragma once

#include "base/database/base_dao.h"
#include "base/records/bill.h"
#include "base/records/pulled_bill.h"

#include <QList>
#include <QSet>

#include <functional>
#include <optional>
#include <string_view>
#include <vector>

class Statement;

// What the bill loader fills besides the bills themselves (see BillDao::listFromDB).
struct BillLoadOptions
{
    // Keeps a bill when it gives true; sees the bill with its refund and reimbursement bills,
    // before its category and tags are filled.
    std::function<bool(const Bill &)> filter = nullptr;
    bool loadParentCategory = false;
    bool loadSubBaoxiaoBills = true;
};

class BookConfig;
class BookFilter;
class CurrencyFilter;
class DateFilter;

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

// The orders of a list read page by page: the bill order, or by amount (larger first, then in
// the bill order, as Bill::sortByMoney leaves a list in the bill order).
enum class BillListOrder { Time, Money };

// A list read in parts: each part one query over the table (the same conditions its whole read
// uses), the list the bills of every part that `test` keeps (none: all of them), merged in the
// list's order. No bill is in two parts. Every value is a copy, so it can be read on another
// thread.
struct BillListParts
{
    std::vector<Where> parts = {};
    // Sees a bill with its refund and reimbursement bills, as BillListOptions::dbFilter does.
    std::function<bool(const Bill &)> test = nullptr;
};

// One keyset page of a list: its bills in the list's order and the bill after them.
struct BillListPage
{
    QList<Bill> bills;
    std::optional<Bill> next; // none: the page ends the list
};

// The bills of the `user_bill` table: the loader that fills categories, tags and the refund and
// reimbursement bills of a list, the lists and lookups of the pages, and the writes. The local
// search and the reimbursement list are BillSearchDao's (bill_search_dao.h), what only the
// synchroniser needs is BillSyncDao's (bill_sync_dao.h); both load through this class.
//
// Lists leave out bills deleted locally (status 0) and come in the bill order: newest first,
// ties broken by import batch and then by id, all descending. Facts of the running application
// (the signed-in user, switches) are taken as arguments.
class BillDao : public BaseDao<Bill>
{
public:
    using BillFilter = std::function<bool(const Bill &)>;
    using RowSeen = std::function<void(const Statement &, const Bill &)>;

    explicit BillDao(Database *db = nullptr)
        : BaseDao("user_bill", db)
    { }

    std::optional<Bill> parseFromDB(const Json &row) const override
    {
        return Bill::fromDbJson(row);
    }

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

    // The bills of a query over the table in the given order, at most `limit`, loaded as
    // listFromDB loads rows (read straight from the statement).
    QList<Bill> loadList(const Where &where, const std::vector<OrderByCol> &order,
        std::optional<qint64> limit, bool loadCategory, const BillLoadOptions &options = {});
    // The same, read through the named index of the bill table: for a query whose rows the
    // index holds in the asked order, which SQLite would otherwise gather and sort whole.
    // `onRow`, when given, sees each row that gave a bill, on the statement, with the bill read
    // from it (before its tags and sub-bills are loaded).
    QList<Bill> loadListIndexedBy(std::string_view index, const Where &where,
        const std::vector<OrderByCol> &order, std::optional<qint64> limit, bool loadCategory,
        const BillLoadOptions &options = {}, const RowSeen &onRow = {});

    // The bills of a list that shows only some columns of each bill: at most `limit` of the
    // query in the given order, through the named index, with only `columns` read (columns of
    // user_bill, "id" first; the other fields keep a default bill's values), filled as loadList
    // fills them. Where the read is not split over two threads (row_pipeline), `counted` gives
    // the list's size beforehand (an upper bound, counted on an index alone), so each bill is
    // read into its place in the list. A row with a value of a kind the row reader does not read
    // is read whole, as loadList would read it.
    QList<Bill> loadShownColumns(std::string_view index, const Where &where, const Where &counted,
        const std::vector<OrderByCol> &order, qint64 limit, const std::vector<std::string> &columns,
        bool loadCategory, const BillLoadOptions &options = {});

    // The bills with these ids (those that exist, in no particular order), loaded as loadList
    // loads them; read in chunks, so any number of ids goes.
    QList<Bill> loadByIds(
        const QList<qint64> &ids, bool loadCategory, const BillLoadOptions &options = {});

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
    // The same between two seconds that are both bounds, whatever their values (a span of one
    // group of an account's list, which may be the bills at time 0).
    QList<Bill> listByAssetBetween(
        const QString &userId, qint64 assetId, qint64 firstSecond, qint64 lastSecond);
    // The pack id of a bill of no batch (one made by hand): the column's default.
    static constexpr qint64 kNoPackId = -1;
    // The user's bills of one import or plan batch, of one account when given. `kNoPackId`
    // names no batch: nothing, without a query.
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

    // -- The same lists in parts, read page by page ------------------------------------------
    // The parts of listByTime, listByCategory and listByTag: the same bills, once merged.
    BillListParts partsByTime(const QString &userId, const BookFilter &books,
        const DateFilter &date, const BookConfig *config, const BillListOptions &options = {});
    BillListParts partsByCategory(const QString &userId, qint64 bookId, qint64 categoryId,
        const DateFilter &date, const BookConfig *config, bool includeSubCategories,
        const BillListOptions &options = {});
    BillListParts partsByTag(
        const QString &userId, const QSet<QString> &tagIds, qint64 endSec, qint64 startSec);
    // The bills of listByAssetBetween in parts, one per account column on its index by time (a
    // bill that names the account in several columns is in the first part that names it).
    BillListParts partsByAssetBetween(
        const QString &userId, qint64 assetId, qint64 firstSecond, qint64 lastSecond);
    // The first `size` bills of `list` in `order` that follow `after` (none: from the start),
    // and the one after them. Each part is read from the place on in the order of its query,
    // so a page costs about its own size times the parts whatever the size of the list (the
    // amount order has no index: each page sorts the part's rows after the place).
    BillListPage readPage(
        const BillListParts &list, BillListOrder order, const std::optional<Bill> &after, int size);
    // The number of bills of `list`: one count per part, or, when a test decides, the parts'
    // rows read in steps and counted as the test keeps them.
    qint64 countList(const BillListParts &list);
    // Whether `a` comes before `b` in `order`.
    static bool listedBefore(const Bill &a, const Bill &b, BillListOrder order);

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
    // Deletes the book's synchronised bills (status 1) of every time, of the default book only
    // the user's: what a merge on the server moved away. Unpushed changes and deletions stay.
    int clearSyncedBills(const QString &userId, qint64 bookId);
    // Deletes every bill of the book, of every member and in every state: after the book was
    // deleted on the server or the user has left it. Gives the number deleted.
    int deleteBookBills(qint64 bookId);
    // The books (not the initial one, -1) that hold bills of `userId` here while he holds no
    // row of them, each once, ascending.
    QList<qint64> booksNotHeldWithBillsOf(const QString &userId);
    // Deletes the user's bills of an import batch; nothing for a batch id of 0 or less.
    void deleteImportList(const QString &userId, qint64 packId);
    // Deletes the user's reimbursement records of these bills, in one transaction.
    bool deleteBaoxiaoEdBills(const QString &userId, const QList<Bill> &bills);

    // What unlinkAsset did.
    struct AssetUnlinkCount
    {
        int deleted = 0; // bills that existed only through the account
        int linksCleared = 0; // links of the bills that keep living without it
    };
    // After an account was deleted: of the user's bills not deleted here (status other than 0)
    // that name the account, those that cannot exist without it are deleted (the debt bills of
    // types 4, 6, 7 and 9 on it as the debt account, the interest bills of types 10 and 11 on it
    // as the debt account, the transfers and repayments from or to it); in every other bill each
    // link to it (assetid, fromid, targetid) becomes -1. Rows go and change as they are: nothing
    // is marked for push, no balance changes. One transaction (a savepoint inside the caller's).
    AssetUnlinkCount unlinkAsset(const QString &userId, qint64 assetId);

    // Stores bills made by the server (insert or replace by id) with their categories (the
    // first bill's category of each id), all in one transaction.
    void saveAll(const QList<Bill> &bills);
    // The same inside the caller's transaction, without a savepoint of its own (for a pulled
    // page, see BillSyncDao::savePullResult).
    void storeBills(const QList<Bill> &bills);
    // The same for bills already in their table form (moved into the statements); the plain
    // rows of a pulled page (PulledBill::plain) are bound from their values.
    void storeBills(std::vector<PulledBill> bills);

    // Whether the bill carries one of these tag ids.
    static bool hasAnyTag(const Bill &bill, const QSet<QString> &tagIds);

private:
    // A run of plain rows of pulled pages, in the caller's transaction.
    void storePlainRows(const StorableColumns &columns, const PulledBill *bills, size_t count);
    // Deletes the bills `where` selects in one statement, keeping the account day sums in one
    // pass for all of them (DaySumsBulkWrite) rather than through their triggers bill by bill;
    // inside the caller's transaction when there is one (without a savepoint, which would copy
    // every page the delete touches to the statement journal), else in one of its own.
    int deleteBills(const Where &where);
    // The most rows one run of a paged read asks for.
    static constexpr qint64 kListRunMax = 4096;
    // At least `wanted` bills of `part` that follow `after` in `order` and that `test` keeps
    // (fewer when the part ends), in that order.
    QList<Bill> readPartAfter(const Where &part, const BillFilter &test, BillListOrder order,
        const std::optional<Bill> &after, qint64 wanted, bool loadCategory);
    QList<Bill> listOfCategory(const QString &userId, qint64 bookId, qint64 categoryId,
        qint64 start, qint64 end, const BillFilter &test);
    void loadBillsInPlace(QList<Bill> &bills, bool loadCategory, const BillLoadOptions &options);
    // loadList for a list whose size `counted` gives beforehand (an upper bound: the same rows
    // counted on an index alone, deleted ones included).
    QList<Bill> loadCountedList(const Where &where, const Where &counted,
        const std::vector<OrderByCol> &order, bool loadCategory, const BillLoadOptions &options);
    // Reads the rows of the query as bills into `out`; `columns` empty: every column.
    // `expectedRows`: how many rows may come (a count or the read's limit; 0: unknown); a read
    // of that many rows of some columns turns them into bills on a second thread while this one
    // steps (row_pipeline).
    // `onRow`: as loadListIndexedBy's, for a read of every column only.
    template<typename Bills>
    void readBills(Bills &out, const Where &where, const std::vector<OrderByCol> &order,
        std::optional<qint64> limit, std::string_view indexedBy = {},
        const std::vector<std::string> &columns = {}, qint64 expectedRows = 0,
        const RowSeen &onRow = {});
};
