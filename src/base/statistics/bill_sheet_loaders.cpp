/*
 * Turns the filters of a bill sheet into BillDao calls, which give either the whole list or parts
 * that are read page by page. Flag, refund and fee tests travel as C++ predicates in the list
 * options, while type, member kind and author are added to the parts as SQL conditions. A paged
 * sheet builds its parts, may narrow them, and hands them to SheetPageReader, which runs
 * readSheetPage and countSheet on its reader. The whole and the paged form of a list carry the
 * same conditions, so a change to one belongs in the other too. The remaining functions work on
 * totals and lists already in memory.
 */
#include "base/statistics/bill_sheet_loaders.h"

#include "base/database/background_reader.h"
#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/db_provider.h"
#include "base/intl/s.h"
#include "base/records/asset.h"
#include "base/records/bill_list/abs_range_bill_list.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/category_filter.h"
#include "base/utils/date_utils.h"
#include "base/utils/decimal.h"

#include <algorithm>
#include <cmath>

namespace bill_sheets {

namespace {

// Compared exactly, without a tolerance: 0.001 and -5 are both set, only zero is not.
bool sheetTotalSet(double total)
{
    // A total that is not a number counts as set.
    return std::isnan(total) || total != 0;
}

// What a sheet reads of the chosen books, the same for the whole read and the page read: the
// books of the filters, their settings, and the list's options (`keep` as the sheet's
// condition, the filters' currency).
struct SheetBooksRead
{
    // Keeps a pointer into `filters`, which therefore has to outlive this object.
    SheetBooksRead(const SheetFilters &filters, std::function<bool(const Bill &)> keep)
    {
        filters.fillBooks(books);
        // Has to follow fillBooks, because the config is asked of the filled book filter.
        config = books.getBookConfig();
        options.dbFilter = std::move(keep);
        options.currencyFilter = filters.currency ? &*filters.currency : nullptr;
    }
    // Points into this object, so it is valid only as long as the object; null when the books gave
    // no config.
    const BookConfig *bookConfig() const { return config ? &*config : nullptr; }

    BookFilter books;
    std::optional<BookConfig> config;
    BillListOptions options;
};

// The period list of the chosen books with `keep` as the sheet's condition.
QList<Bill> sheetListByTime(Database *db, const QString &userId, const SheetFilters &filters,
    std::function<bool(const Bill &)> keep)
{
    // A named local, so that the books, the config and the options behind the pointers live
    // through the whole DAO call.
    const SheetBooksRead read(filters, std::move(keep));
    return BillDao(db).listByTime(
        userId, read.books, filters.date, read.bookConfig(), read.options);
}

// The paged twin of sheetListByTime, with the same books, config and options.
BillListParts sheetPartsByTime(Database *db, const QString &userId, const SheetFilters &filters,
    std::function<bool(const Bill &)> keep)
{
    const SheetBooksRead read(filters, std::move(keep));
    return BillDao(db).partsByTime(
        userId, read.books, filters.date, read.bookConfig(), read.options);
}

// Each part of `list` with one more condition.
void narrowParts(BillListParts &list, const std::string &condition, const SqlArgs &args)
{
    // The list is the merge of its parts, so the condition goes into each one; a part left out
    // would let its bills through.
    for (Where &part : list.parts) {
        // A part that reports no terms starts from an empty list, and the new condition becomes
        // its only term.
        std::vector<std::string> terms = part.terms().value_or(std::vector<std::string> {});
        terms.push_back(condition);
        SqlArgs all = part.args();
        // Placeholders are bound by position: the condition is the last term, so its arguments
        // come last. A part with "a=?" and {7}, narrowed by "type=?" and {1}, ends with {7, 1}.
        all.insert(all.end(), args.begin(), args.end());
        part = Where::sql(std::move(terms), std::move(all));
    }
}

// The refund test of loadRefundDiff.
bool refundBeyondExpense(const Bill &bill)
{
    // Without extra data there is no refund to compare, so such a bill is left out first.
    if (!bill.extra || !(bill.isAllSpend() || bill.type == Bill::kTypeBaoxiao))
        return false;
    // Strictly greater: an expense of 100 refunded with exactly 100 stays out, one refunded with
    // 120 is listed.
    return bill.getTotalRefundMoneyStat() > bill.getMoneyInBase();
}

// One field holds both kinds, told apart by its sign: 2.5 is a fee, -3 a coupon, and 0 (also used
// for a bill without extra data) passes neither test.
std::function<bool(const Bill &)> feeTest(bool feeMode)
{
    // The mode is captured by value, because the function runs after feeTest has returned.
    return [feeMode](const Bill &bill) {
        const double fee = bill.extra ? bill.extra->transfee : 0;
        return feeMode ? fee > 0 : fee < 0;
    };
}

// The mode is settled once here, so the returned test does not look at it again for each bill.
std::function<bool(const Bill &)> flagTest(FlagMode mode)
{
    if (mode == FlagMode::NotBudget)
        return [](const Bill &bill) { return bill.isNotBudget(); };
    return [](const Bill &bill) { return bill.isNotCount(); };
}

// The category a flagged sheet of one category reads: the filter's single category, -1 for none.
qint64 flaggedCategoryId(const CategoryFilter &category)
{
    // -1 also covers a single category that has no id yet.
    const std::optional<Category> single = category.getSingle();
    return single && single->id ? *single->id : -1;
}

} // namespace

// Adds to `out` without clearing it, so books already in there stay; pass a new filter to get
// exactly `books`.
void SheetFilters::fillBooks(BookFilter &out) const
{
    for (const Book &book : books)
        out.addBook(book);
}

QList<Book> SheetFilters::booksOf(const BookFilter &filter)
{
    return filter.books();
}

std::optional<Book> sheetBook(
    qint64 bookId, const QString &userId, const Book &current, Database *db)
{
    // Returned as handed in, without a database read, so its values are those of the caller's
    // copy.
    if (bookId == current.bookId)
        return current;
    return BookDao(db).findByUserAndId(bookId, userId);
}

FlagMode initialFlagMode(double notBudgetTotal, double notCountTotal, int initialTab)
{
    const bool budget = sheetTotalSet(notBudgetTotal);
    const bool count = sheetTotalSet(notCountTotal);
    // The tab decides only between two set totals: 120 and 50 open NotCount for tab 0 and
    // NotBudget for another tab. With 120 and 0 the tab is ignored, or the sheet could open on the
    // kind whose total is 0.
    if (budget && count)
        return initialTab == 0 ? FlagMode::NotCount : FlagMode::NotBudget;
    if (budget)
        return FlagMode::NotBudget;
    return FlagMode::NotCount;
}

bool flagSheetHasSwitch(double notBudgetTotal, double notCountTotal)
{
    // The same case in which initialFlagMode follows the tab. Keep the two in step: without the
    // switch the sheet stays with the kind it was opened on.
    return sheetTotalSet(notBudgetTotal) && sheetTotalSet(notCountTotal);
}

int flagSheetTitleKind(double notBudgetTotal, double notCountTotal)
{
    const bool budget = sheetTotalSet(notBudgetTotal);
    const bool count = sheetTotalSet(notCountTotal);
    if (count && !budget)
        return 1;
    if (budget && !count)
        return 2;
    // Reached when both totals are set, where the switch takes the title's place, and when neither
    // is.
    return 0;
}

bool fullDate(const DateFilter &date)
{
    // Only the two end days count: 20 December to 5 January shows the year, a full calendar year
    // does not.
    return !isSameYear(date.getStartDayInSec(), date.getEndDayInSec());
}

// The loaders do not look at SheetFilters::members, so a loaded list has to pass through here for
// the member choice to take effect; narrowToMembers does this for parts.
QList<Bill> applyMemberFilter(QList<Bill> bills, const QStringList &members)
{
    if (members.isEmpty())
        return bills;
    const QSet<QString> set(members.begin(), members.end());
    QList<Bill> kept;
    kept.reserve(bills.size());
    for (Bill &bill : bills) {
        // The bills can be moved out because the list was taken by value; the loop detaches it
        // from a list the caller still shares.
        if (set.contains(bill.userid))
            kept.append(std::move(bill));
    }
    return kept;
}

bool removeBill(QList<Bill> &bills, qint64 billId)
{
    const auto it = std::find_if(
        bills.begin(), bills.end(), [billId](const Bill &bill) { return bill.id == billId; });
    if (it == bills.end())
        return false;
    // The bills behind it move up by one, so indexes and iterators a caller kept from before no
    // longer fit.
    bills.erase(it);
    return true;
}

QString countedTitle(const QString &title, qsizetype count, int threshold)
{
    if (count < threshold)
        return title;
    const S &s = S::current();
    // The brackets come from the current language's texts; the number is plain digits without
    // grouping, 1234 for example.
    return title + s.common_count_open() + QString::number(count) + s.common_count_close();
}

void sortBills(QList<Bill> &bills, bool byMoney)
{
    if (byMoney)
        Bill::sortByMoney(bills);
    else
        Bill::sortByTime(bills, true);
}

QList<Bill> loadFlagged(Database *db, const QString &userId, const SheetFilters &filters,
    FlagMode mode, const CategoryFilter *category)
{
    if (!category)
        return sheetListByTime(db, userId, filters, flagTest(mode));
    // The category query takes a single book id, so only the first of the filled books is passed.
    // The flag test and the currency still apply, through the options.
    const SheetBooksRead read(filters, flagTest(mode));
    return BillDao(db).listByCategory(userId, read.books.firstId(), flaggedCategoryId(*category),
        filters.date, read.bookConfig(), true, read.options);
}

QList<Bill> loadRefundDiff(Database *db, const QString &userId, const SheetFilters &filters)
{
    return sheetListByTime(db, userId, filters, refundBeyondExpense);
}

QList<Bill> loadFeeOrCoupon(
    Database *db, const QString &userId, const SheetFilters &filters, bool feeMode)
{
    return sheetListByTime(db, userId, filters, feeTest(feeMode));
}

QList<Bill> loadByType(Database *db, const QString &userId, const SheetFilters &filters, int type)
{
    // Tested on each bill here, while typeParts puts the same comparison into the query.
    return sheetListByTime(
        db, userId, filters, [type](const Bill &bill) { return bill.type == type; });
}

QList<Bill> loadDay(Database *db, const QString &userId, const SheetFilters &filters)
{
    BookFilter books;
    filters.fillBooks(books);
    // No book config is passed, unlike in sheetListByTime; dayParts gives null for it as well.
    return BillDao(db).listByDay(
        userId, filters.date, books, filters.currency ? &*filters.currency : nullptr);
}

QList<Bill> loadCategory(Database *db, const QString &userId, const Category &category,
    const DateFilter &date, const std::optional<BookConfig> &config, bool includeSubCategories,
    const std::optional<CurrencyFilter> &currency)
{
    BillListOptions options;
    options.currencyFilter = currency ? &*currency : nullptr;
    // The two fallbacks work in opposite ways: -1 as the book widens the query to every book, -1
    // as the category matches nothing.
    return BillDao(db).listByCategory(userId, category.bookId.value_or(-1),
        category.id.value_or(-1), date, config ? &*config : nullptr, includeSubCategories, options);
}

bool memberKindKeeps(int kind, int billType)
{
    // Kinds 0 and 1 equal the bill types they keep, so they are compared directly. Any other kind
    // takes the rest: type 5 passes for -1 and fails for 0. memberParts repeats this rule in SQL.
    if (kind == 0 || kind == 1)
        return billType == kind;
    return billType != 0 && billType != 1;
}

QList<Bill> loadMember(Database *db, const QString &userId, const QString &memberId,
    const SheetFilters &filters, int kind)
{
    BookFilter books;
    filters.fillBooks(books);
    return BillDao(db).listByMember(
        userId, memberId, filters.date, books,
        [kind](const Bill &bill) { return memberKindKeeps(kind, bill.type); },
        filters.currency ? &*filters.currency : nullptr);
}

QList<Bill> loadAsset(Database *db, const QString &userId, qint64 assetId, const DateFilter &date)
{
    return BillDao(db).listByAsset(userId, assetId, date.getStartDayInSec(), date.getEndDayInSec());
}

QList<Bill> loadTags(
    Database *db, const QString &userId, const QSet<QString> &tagIds, const DateFilter &date)
{
    // The DAO reads an empty set as "no tag condition"; a tag group without tags has no bills.
    if (tagIds.isEmpty())
        return {};
    // The end goes before the start here, the reverse of the listByAsset call above.
    return BillDao(db).listByTag(userId, tagIds, date.getEndDayInSec(), date.getStartDayInSec());
}

BillListParts flaggedParts(Database *db, const QString &userId, const SheetFilters &filters,
    FlagMode mode, const CategoryFilter *category)
{
    // Branches and arguments follow loadFlagged, so both forms select the same bills.
    if (!category)
        return sheetPartsByTime(db, userId, filters, flagTest(mode));
    const SheetBooksRead read(filters, flagTest(mode));
    return BillDao(db).partsByCategory(userId, read.books.firstId(), flaggedCategoryId(*category),
        filters.date, read.bookConfig(), true, read.options);
}

BillListParts refundDiffParts(Database *db, const QString &userId, const SheetFilters &filters)
{
    return sheetPartsByTime(db, userId, filters, refundBeyondExpense);
}

BillListParts feeOrCouponParts(
    Database *db, const QString &userId, const SheetFilters &filters, bool feeMode)
{
    return sheetPartsByTime(db, userId, filters, feeTest(feeMode));
}

BillListParts typeParts(Database *db, const QString &userId, const SheetFilters &filters, int type)
{
    // No predicate is given, since the type becomes a condition of the query in the next step.
    BillListParts list = sheetPartsByTime(db, userId, filters, nullptr);
    narrowParts(list, "type=?", { type });
    return list;
}

BillListParts dayParts(Database *db, const QString &userId, const SheetFilters &filters)
{
    BookFilter books;
    filters.fillBooks(books);
    BillListOptions options;
    options.currencyFilter = filters.currency ? &*filters.currency : nullptr;
    // The period in filters.date alone limits the list to the day; this is the general period
    // query without a config.
    return BillDao(db).partsByTime(userId, books, filters.date, nullptr, options);
}

BillListParts categoryParts(Database *db, const QString &userId, const Category &category,
    const DateFilter &date, const std::optional<BookConfig> &config, bool includeSubCategories,
    const std::optional<CurrencyFilter> &currency)
{
    BillListOptions options;
    options.currencyFilter = currency ? &*currency : nullptr;
    // Uses the same -1 fallbacks as loadCategory.
    return BillDao(db).partsByCategory(userId, category.bookId.value_or(-1),
        category.id.value_or(-1), date, config ? &*config : nullptr, includeSubCategories, options);
}

BillListParts memberParts(Database *db, const QString &userId, const QString &memberId,
    const SheetFilters &filters, int kind)
{
    BookFilter books;
    filters.fillBooks(books);
    BillListOptions options;
    // A null id becomes an empty text, as an SQL comparison with NULL would match no row.
    options.memberId = memberId.isNull() ? QStringLiteral("") : memberId;
    options.currencyFilter = filters.currency ? &*filters.currency : nullptr;
    BillListParts list = BillDao(db).partsByTime(userId, books, filters.date, nullptr, options);
    // memberKindKeeps as a condition (a row without a whole-number type is never read).
    if (kind == 0 || kind == 1)
        narrowParts(list, "type=?", { kind });
    else
        narrowParts(list, "type NOT IN (0, 1)", {});
    return list;
}

BillListParts tagParts(
    Database *db, const QString &userId, const QSet<QString> &tagIds, const DateFilter &date)
{
    // The same guard as in loadTags; a list without parts stands for no bills.
    if (tagIds.isEmpty())
        return {};
    return BillDao(db).partsByTag(userId, tagIds, date.getEndDayInSec(), date.getStartDayInSec());
}

BillListPage readSheetPage(Database &db, const BillListParts &list, BillListOrder order,
    const std::optional<Bill> &after, int size)
{
    // The DAO is made for this call on the given connection, so the function can run on whichever
    // thread owns that connection.
    return BillDao(&db).readPage(list, order, after, size);
}

qint64 countSheet(Database &db, const BillListParts &list)
{
    return BillDao(&db).countList(list);
}

Database &sheetDatabase(Database *db)
{
    return db ? *db : DBProvider::instance().database();
}

// `reader_` is not deleted here. It belongs to `parent`, so this object must not be used once
// `parent` is gone.
SheetPageReader::SheetPageReader(Database &db, QObject *parent)
    : reader_(new BackgroundReader(db, parent))
{ }

QCoro::Task<std::optional<SheetFirstPage>> SheetPageReader::firstPage(
    BillListParts list, BillListOrder order, int size, bool count)
{
    // `db` inside the lambda is the connection the reader hands in, not the one given to the
    // constructor.
    return reader_->read<SheetFirstPage>(
        [list = std::move(list), order, size, count](Database &db) {
            SheetFirstPage first;
            first.page = readSheetPage(db, list, order, std::nullopt, size);
            // Counted in the same read as the page, so both arrive together or, when a newer read
            // overtakes, not at all.
            if (count)
                first.count = countSheet(db, list);
            return first;
        });
}

QCoro::Task<std::optional<BillListPage>> SheetPageReader::nextPage(
    BillListParts list, BillListOrder order, Bill after, int size)
{
    // The page continues from a bill, not from an offset, so `list` and `order` must be those of
    // the page before; otherwise bills would be skipped or repeated.
    return reader_->read<BillListPage>(
        [list = std::move(list), order, after = std::move(after), size](
            Database &db) { return readSheetPage(db, list, order, after, size); });
}

void narrowToMembers(BillListParts &list, const QStringList &members)
{
    // No chosen members means everybody's bills, whereas an empty IN list would keep none.
    if (members.isEmpty())
        return;
    std::string in = "+userid IN (";
    SqlArgs args;
    for (qsizetype i = 0; i < members.size(); ++i) {
        in += i == 0 ? "?" : ", ?";
        // One argument for each "?", in the same order: three members give "+userid IN (?, ?, ?"
        // and three ids, and the bracket is closed below.
        args.emplace_back(members[i]);
    }
    // "+": the user's index would walk every bill of a single-user file.
    narrowParts(list, in + ")", args);
}

// An entry with a self value of 30 and a value of 100 counts as 30; with a self value of 0 it
// counts as 100.
double subCategoryAmount(const CategoryStat &entry)
{
    return entry.selfValue > 0 ? entry.selfValue : entry.getValue();
}

QList<CategoryStat> subCategoryRows(const CategoryStat &entry)
{
    QList<CategoryStat> rows;
    if (entry.selfValue > 0) {
        // The copy drops its sub-categories, which become rows of their own, and keeps its self
        // value, so subCategoryAmount ranks it by that.
        CategoryStat self = entry;
        self.subList.reset();
        rows.append(std::move(self));
    }
    if (entry.subList)
        rows.append(*entry.subList);
    // Stable, so equal amounts keep their order with the entry itself in front: self 30 and subs
    // 50 and 30 give 50, self 30, sub 30.
    std::stable_sort(rows.begin(), rows.end(), [](const CategoryStat &a, const CategoryStat &b) {
        return subCategoryAmount(a) > subCategoryAmount(b);
    });
    return rows;
}

AccountFlows accountFlows(const QList<Bill> &bills, const Asset &account, bool countInitial)
{
    const StatSet s = AbsRangeBillList::totalFigures(bills, account);
    AccountFlows flows;
    // Summed through Decimal, since adding doubles with + can leave remainders, as 0.1 + 0.2 does.
    flows.inflow = Decimal::addM({ s.incomeIn, s.baoxiaoIn, s.refundIn, s.transferIn,
        s.creditHuanKuanIn, s.zhaiwuDebtIn, s.zhaiwuShouKuanIn, s.zhaiwuLixiInflow });
    // The magnitude is taken once, of the sum: -80 and -20 give 100, but -80 and 20 would give 60,
    // so the figures need to share a sign.
    flows.outflow
        = std::abs(Decimal::addM({ s.spendOut, s.baoxiaoOut, s.transferOut, s.transferFeeOut,
            s.creditHuanKuanOut, s.zhaiwuLoanOut, s.zhaiwuHuanKuanOut, s.zhaiwuLixiOutflow }));
    if (countInitial) {
        // A missing initial amount reads as 0 and changes neither flow.
        const double initial
            = account.extra && account.extra->initmoney ? *account.extra->initmoney : 0;
        if (initial > 0)
            flows.inflow = Decimal::add(flows.inflow, initial);
        else if (initial < 0)
            flows.outflow = Decimal::add(flows.outflow, -initial);
    }
    return flows;
}

} // namespace bill_sheets
