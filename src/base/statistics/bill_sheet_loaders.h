#pragma once

#include "base/database/bill_dao.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/records/category.h"
#include "base/records/filter/currency_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/records/stat/category_stat.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

class Asset;
class BackgroundReader;
class BookFilter;
class CategoryFilter;
class Database;
class QObject;

// The loaders of the bill sheets that open from a figure (the flagged bills, the refunds above
// their expense, the bills with a fee or a coupon, one bill type, a day, a category, a member,
// an account, tags) and the rules those sheets apply to what they loaded: the member filter,
// the full-date rule, the flag mode, the counted title, the sort orders, the account's flows.
// Headless, so the sheets hold no rule a test would need.
namespace bill_sheets {

// The filters a sheet is opened with, copied from the page at the moment of the tap. The
// books are kept as a list (the page's `BookFilter` is an observable holder).
struct SheetFilters
{
    DateFilter date {};
    QList<Book> books {};
    // The chosen members' user ids; empty: every member's bills.
    QStringList members {};
    // None: every currency.
    std::optional<CurrencyFilter> currency {};

    // A fresh book filter of `books`.
    void fillBooks(BookFilter &out) const;
    static QList<Book> booksOf(const BookFilter &filter);
};

// The book of a sheet opened by name: `current` (the current book) when `bookId` is its id, else
// the stored book `bookId` that `userId` owns or is a member of; none when there is none.
std::optional<Book> sheetBook(
    qint64 bookId, const QString &userId, const Book &current, Database *db = nullptr);

// The flag modes of the flagged-bills sheet.
enum class FlagMode { NotCount = 1, NotBudget = 2 };

// The mode the flagged-bills sheet starts in, from its not-in-budget total, its not-counted
// total (a total that is not a number counts as non-zero) and the initial tab (0: the
// not-counted bills): both totals non-zero follow the tab; only one non-zero picks its kind;
// none stays NotCount.
FlagMode initialFlagMode(double notBudgetTotal, double notCountTotal, int initialTab);
// Whether the flagged-bills sheet shows the two-segment switch instead of a title.
bool flagSheetHasSwitch(double notBudgetTotal, double notCountTotal);
// Which text the flagged-bills sheet titles itself with when it has no switch: 1 the
// not-counted kind's, 2 the not-in-budget kind's, 0 the caller's title.
int flagSheetTitleKind(double notBudgetTotal, double notCountTotal);

// Rows show the year when the period's first and last day fall in different years.
bool fullDate(const DateFilter &date);

// The loaded bills whose author is among `members`, in load order; all of them for none.
QList<Bill> applyMemberFilter(QList<Bill> bills, const QStringList &members);

// Removes the first bill with `billId`; whether one went.
bool removeBill(QList<Bill> &bills, qint64 billId);

// "title (count)" ("title（count）" in Chinese) once `count` reaches `threshold`, else the title
// alone.
QString countedTitle(const QString &title, qsizetype count, int threshold);
// The count thresholds of the titles: 6 for the category sheet, 5 for the others.
inline constexpr int kCategoryCountFrom = 6;
inline constexpr int kCountFrom = 5;
// A sort action is offered above this many bills.
inline constexpr int kSortAbove = 4;

// Sorts the shown bills in place: by amount (larger first, the later bill first among equal
// amounts) or by time (latest first).
void sortBills(QList<Bill> &bills, bool byMoney);

// -- Loaders --------------------------------------------------------------------------------
// `userId` is the signed-in user's id ("" when nobody is signed in); a null database is the
// application's. Bills deleted here are never listed; lists come newest first.

// The flagged bills of the period and books; with a category filter, those of its single
// category and its sub-categories in the first chosen book (no single category: id -1, which
// matches nothing).
QList<Bill> loadFlagged(Database *db, const QString &userId, const SheetFilters &filters,
    FlagMode mode, const CategoryFilter *category = nullptr);
// Expenses (types 0, 10 and 5) whose refunds in the base currency exceed their amount.
QList<Bill> loadRefundDiff(Database *db, const QString &userId, const SheetFilters &filters);
// Bills with a fee (`feeMode`) or with a coupon; a bill without extra data has neither.
QList<Bill> loadFeeOrCoupon(
    Database *db, const QString &userId, const SheetFilters &filters, bool feeMode);
// Bills of one type.
QList<Bill> loadByType(Database *db, const QString &userId, const SheetFilters &filters, int type);
// The bills of the chosen books in the period (the day of a day row), in the currency when one
// is chosen.
QList<Bill> loadDay(Database *db, const QString &userId, const SheetFilters &filters);
// The bills of `category` in its own book (every book of the user for book -1) in the period,
// with its sub-categories' bills when asked; a category without id matches nothing.
QList<Bill> loadCategory(Database *db, const QString &userId, const Category &category,
    const DateFilter &date, const std::optional<BookConfig> &config, bool includeSubCategories,
    const std::optional<CurrencyFilter> &currency);
// The member kinds of the member sheet: 0 expense, 1 income, -1 the rest.
bool memberKindKeeps(int kind, int billType);
// The bills `memberId` recorded in the chosen books in the period, of `kind`.
QList<Bill> loadMember(Database *db, const QString &userId, const QString &memberId,
    const SheetFilters &filters, int kind);
// The user's bills that moved the account in the period (both ends included).
QList<Bill> loadAsset(Database *db, const QString &userId, qint64 assetId, const DateFilter &date);
// The user's bills of every book carrying one of the tags in the period; an empty tag set
// (a tag group without tags) gives no bills.
QList<Bill> loadTags(
    Database *db, const QString &userId, const QSet<QString> &tagIds, const DateFilter &date);

// -- The same lists in parts, read page by page -------------------------------------------
// The parts of each loader's list (see BillDao::readPage): the same bills in the same order,
// once merged. The member kinds and the bill type are conditions of the query, so those lists
// are counted in SQL unless a currency is chosen.
BillListParts flaggedParts(Database *db, const QString &userId, const SheetFilters &filters,
    FlagMode mode, const CategoryFilter *category = nullptr);
BillListParts refundDiffParts(Database *db, const QString &userId, const SheetFilters &filters);
BillListParts feeOrCouponParts(
    Database *db, const QString &userId, const SheetFilters &filters, bool feeMode);
BillListParts typeParts(Database *db, const QString &userId, const SheetFilters &filters, int type);
BillListParts dayParts(Database *db, const QString &userId, const SheetFilters &filters);
BillListParts categoryParts(Database *db, const QString &userId, const Category &category,
    const DateFilter &date, const std::optional<BookConfig> &config, bool includeSubCategories,
    const std::optional<CurrencyFilter> &currency);
BillListParts memberParts(Database *db, const QString &userId, const QString &memberId,
    const SheetFilters &filters, int kind);
BillListParts tagParts(
    Database *db, const QString &userId, const QSet<QString> &tagIds, const DateFilter &date);
// The page of `list` in `order` after `after` (BillDao::readPage) and the number of its bills
// (BillDao::countList), read on `db` (a reader thread's connection).
BillListPage readSheetPage(Database &db, const BillListParts &list, BillListOrder order,
    const std::optional<Bill> &after, int size);
qint64 countSheet(Database &db, const BillListParts &list);
// `db`, or the application's database for null.
Database &sheetDatabase(Database *db);

// What the first read of a list read page by page gives: its first page and, when asked, the
// number of its bills.
struct SheetFirstPage
{
    BillListPage page;
    std::optional<qint64> count;
};

// Reads the pages of a sheet's list off the window's thread, one read at a time on a
// `BackgroundReader` over `db`'s file (see there: only the latest read counts). Each task gives
// none when a newer read overtook it or the reader ended first, and throws a read's error; what
// it reads is copied in, so nothing of the caller is touched on the reader's thread.
class SheetPageReader
{
public:
    // The bills of one page unless the sheet says otherwise.
    static constexpr int kPageSize = 200;

    // The reader's object becomes a child of `parent` and ends with it.
    SheetPageReader(Database &db, QObject *parent);

    // The page of `list` in `order` from its start, with its count when `count` is set.
    QCoro::Task<std::optional<SheetFirstPage>> firstPage(
        BillListParts list, BillListOrder order, int size, bool count);
    // The page after `after`.
    QCoro::Task<std::optional<BillListPage>> nextPage(
        BillListParts list, BillListOrder order, Bill after, int size);

private:
    BackgroundReader *reader_;
};
// Narrows `list` to the bills whose author is among `members` (applyMemberFilter in the query);
// none: unchanged.
void narrowToMembers(BillListParts &list, const QStringList &members);

// The rows of the sub-category sheet: the entry itself when booked on directly (self value
// above 0), then its sub-categories, by amount, largest first.
QList<CategoryStat> subCategoryRows(const CategoryStat &entry);
// A row's amount there: its self value when above 0, else its value.
double subCategoryAmount(const CategoryStat &entry);

// What entered and left an account through the listed bills (the outflow as a magnitude),
// computed once per load. With `countInitial`, the account's initial amount is added to the
// inflow when positive and its magnitude to the outflow when negative.
struct AccountFlows
{
    double inflow = 0;
    double outflow = 0;
};
AccountFlows accountFlows(const QList<Bill> &bills, const Asset &account, bool countInitial);

} // namespace bill_sheets
