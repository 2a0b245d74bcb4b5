#pragma once

#include "base/database/bill_dao.h"
#include "base/records/bill.h"

#include <QList>
#include <QSet>
#include <QString>

#include <optional>

class AssetsFilter;
class BookFilter;
class DateFilter;
class ImageFilter;
class KeywordFilter;
class MoneyFilter;
class SourceFilter;
class TagsFilter;
class TypesFilter;

// What the local search looks for besides the books (see BillSearchDao::search). Filters are
// not owned; a null filter does not narrow.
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

// A place in the order of the bill lists (time, then pack id, then id): the sort key of a bill.
struct BillOrderKey
{
    qint64 time = 0;
    qint64 packId = 0;
    qint64 id = 0;

    static BillOrderKey of(const Bill &bill) { return { bill.time, bill.packId, bill.id }; }
    // Whether `a` comes strictly before `b` in a list newest first (`newestFirst`) or oldest
    // first.
    static bool before(const BillOrderKey &a, const BillOrderKey &b, bool newestFirst);
    bool operator==(const BillOrderKey &) const = default;
};

// One keyset page of the search: the matches that follow a place in the list's order.
struct BillSearchPage
{
    QList<Bill> bills; // at most the page's size, in the list's order
    std::optional<Bill> next; // the match after the page; none: the page ends the list
};

// Matches whose figures follow from their type, amount, flags and images alone: no currency
// record, no refund or reimbursement bills, no fee or coupon, not reimbursed in the old style,
// an amount above 0 in whole cents. Such matches are summed from one read of a few columns (the
// extra and images texts parsed once per distinct text), grouped by all the figures look at
// besides the amount and the images: the type, the flags and whether each account id is -1 (the
// account id of a list without an account).
struct BillSearchSums
{
    int type = 0;
    qint64 flag = 0; // BillExtra::flag
    bool noAsset = false; // assetid == -1
    bool noFrom = false; // fromid == -1
    bool noTarget = false; // targetid == -1
    qint64 count = 0;
    qint64 cents = 0; // the amounts' sum in cents
    qint64 images = 0; // the bills' images, counted
};

// The matches of a search split for their figures (see BillSearchDao::searchFigureRows).
struct BillSearchFigureRows
{
    QList<BillSearchSums> sums;
    QList<Bill> rest; // the other matches, in no particular order
};

// One of the parts a figure pass over the rows is split into by time, so that the parts can be
// summed side by side: with a first part of none to `upTo`, middle parts after the part before
// up to their own `upTo`, and a last part from after the one before on (`upTo` none), every row
// is in exactly one part, whatever its time holds (a missing time goes to the first part, a
// time that is not a number to the last).
//
// A part of the ids (`ids`) is the same over the bills' ids, which are always whole numbers:
// for a keyword's matches, found through the remark index by id, a part then looks up only its
// own share of the index's rows (a part of time would look them all up).
struct BillTimePart
{
    std::optional<qint64> after; // the part holds times above this (none: from the start)
    std::optional<qint64> upTo; // and up to this one, inclusive (none: to the end)
    bool ids = false; // of the ids rather than of the times
};

// The reimbursement state that the reimbursement list shows.
enum class BXFilterType {
    All, // every reimbursable expense
    OnlyHas, // those already reimbursed
    Not, // those not yet reimbursed
};

// The local search over the bills of `user_bill` and the reimbursement list, which narrows by
// the same keyword test. Bills are loaded as BillDao loads its lists (categories, tags,
// refund and reimbursement bills); bills deleted locally (status 0) are never found.
//
// A keyword narrows the query to candidate rows first (a condition every matching bill meets),
// then each bill is decided by the keyword test; the candidate condition must never leave out
// a bill that the test accepts.
//
// Remarks: a keyword with a run of three characters finds its candidates through the remark
// index (`Schema::kRemarkIndex`) as `id IN (SELECT rowid FROM bill_remark_fts WHERE
// bill_remark_fts MATCH ?)`, other indexed columns kept off their indexes with a unary `+`.
// The few entries that recent writes left out of date are written first; past 5,000 the search
// scans the remarks with LIKE this once and schedules RemarkIndexUpkeep. Shorter keywords keep
// the LIKE scan. Nothing else writes the index directly: the triggers note, Schema writes.
class BillSearchDao
{
public:
    // `db` null: the application's database (DBProvider), obtained by each operation.
    explicit BillSearchDao(Database *db = nullptr)
        : bills_(db)
    { }

    // The local search: for each chosen book in its order, that book's matching bills (not
    // merged: each book's part in its own order). A bill matches the keyword by its category
    // name (with `includeSubCategories`, a matching first-level category brings its
    // sub-categories; in the default book the categories of `userId`, signed out the guest's:
    // CategoryDao::defaultBookUserId), by its amount or its entered amount when the keyword is a
    // number above 0, by a tag name (while tags are on), or by its remark (case-insensitive, as
    // QString::contains with Qt::CaseInsensitive); "%" and "_" in the keyword are plain
    // characters.
    QList<Bill> search(const QString &userId, const BookFilter &books, const BillSearch &query);
    // The same matches read page by page: the first `size` that follow `after` (none: from the
    // start) in the order the search's list shows them, that is the books' matches merged by
    // time, pack id and id (newest first unless the query says otherwise), and the match after
    // them. `from`/`to` (inclusive seconds) narrow the page to a span of time besides the
    // query's period. Rows are read through the book's time index from the place on, so a page
    // costs about its own size whatever the size of the book. `remarkIndexWrites` false: a
    // read-only connection; the remark index is used only while it is up to date.
    BillSearchPage searchPage(const QString &userId, const BookFilter &books,
        const BillSearch &query, const std::optional<BillOrderKey> &after, int size,
        std::optional<std::pair<qint64, qint64>> span = std::nullopt,
        bool remarkIndexWrites = true);
    // The matches of the search (as searchPage reads them, within `span` when given) split for
    // their figures: the sums of those that can be summed, and the bills whose figures need
    // more. Where the keyword or tag test needs the bill itself, every match is read as a bill.
    // `part`: only the matches of that part of the time (the parts together give every match).
    BillSearchFigureRows searchFigureRows(const QString &userId, const BookFilter &books,
        const BillSearch &query, std::optional<std::pair<qint64, qint64>> span = std::nullopt,
        bool remarkIndexWrites = true, const std::optional<BillTimePart> &part = std::nullopt);
    // Up to `count` parts of about equal time for a figure pass over `books`' rows (each
    // book's bills from its first time to its last); one part, the whole, when the times do not
    // allow a split.
    QList<BillTimePart> timeParts(const QString &userId, const BookFilter &books, int count);
    // Up to `count` parts of the bills' ids (BillTimePart::ids), of about equal width from the
    // first id of the table to its last; one part, the whole, for a table of fewer ids.
    QList<BillTimePart> idParts(int count);
    // The reimbursable expenses (type 5) of a book in the chosen state, synchronised ones only,
    // narrowed by a keyword as in the search (without sub-categories; `tagEnabled` as in
    // BillSearch).
    QList<Bill> loadBaoxiao(const QString &userId, qint64 bookId, BXFilterType state,
        const KeywordFilter *keyword = nullptr, std::optional<bool> tagEnabled = std::nullopt);

private:
    class KeywordTest;
    std::optional<KeywordTest> buildSearchDBFilter(const QString &userId, qint64 bookId,
        const QString &keyword, bool includeSubCategories, bool tagEnabled,
        bool remarkIndexWrites = true);
    QSet<qint64> searchCategoryIds(const QString &userId, qint64 bookId,
        const QString &escapedKeyword, bool includeSubCategories);
    QSet<QString> searchTags(const QString &userId, const QString &escapedKeyword);
    // Where a page of one book starts and how many matches it takes (see searchPage).
    struct PageBounds
    {
        std::optional<BillOrderKey> after;
        int size = 0;
        std::optional<std::pair<qint64, qint64>> span;
        bool remarkIndexWrites = true;
        std::optional<BillTimePart> part;
    };
    struct SearchSql;
    // The conditions of a book's search (null: it matches nothing), narrowed to `page->span`.
    std::optional<SearchSql> searchSql(
        const QString &userId, qint64 bookId, const BillSearch &query, const PageBounds *page);
    QList<Bill> searchInner(const QString &userId, qint64 bookId, const BillSearch &query,
        const PageBounds *page = nullptr);
    // Whether a page tests the remarks of the rows after its place itself (its word is in the
    // remark index so often that this costs less than the index's answer), and the last of
    // those rows in the list's order (none: every row to the book's end).
    struct PageWalk
    {
        bool walk = false;
        std::optional<BillOrderKey> end;
    };
    PageWalk pageWalk(const QString &userId, qint64 bookId, const BillSearch &query,
        const PageBounds &page, const SearchSql &sql);

    BillDao bills_;
};
