#include "base/database/bill_dao.h"

#include "base/database/account_day_sums.h"
#include "base/database/bill_page_merge.h"
#include "base/database/bill_row_reader.h"
#include "base/database/book_dao.h"
#include "base/database/category_dao.h"
#include "base/database/copied_rows.h"
#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/database/row_pipeline.h"
#include "base/database/tag_dao.h"
#include "base/database/transaction.h"
#include "base/records/book_config.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/currency_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/records/json_reader.h"
#include "base/utils/clock.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/utf8_text.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

#include <deque>
#include <iterator>

namespace {

bool isSubBillType(int type)
{
    return type == Bill::kTypeRefund || type == Bill::kTypeBaoxiaoRecord;
}

// The conditions "id IN (?, ...)" over `ids`, 500 at a time (well below SQLite's limit of
// bound values).
template<typename Id> std::vector<Where> idsInChunks(const QList<Id> &ids)
{
    constexpr qsizetype kChunk = 500;
    std::vector<Where> chunks;
    for (qsizetype from = 0; from < ids.size(); from += kChunk) {
        std::string in = "id IN (";
        SqlArgs args;
        for (qsizetype i = from; i < std::min(ids.size(), from + kChunk); ++i) {
            in += i == from ? "?" : ",?";
            args.emplace_back(ids[i]);
        }
        in += ")";
        chunks.push_back(Where::sql({ in }, std::move(args)));
    }
    return chunks;
}

// The refund and reimbursement bills among the rows of a load as they were read (before any of
// them is filled), by id; of equal ids the last.
template<typename Bills> QHash<qint64, Bill> listedSubBillsOf(const Bills &bills)
{
    QHash<qint64, Bill> listed;
    for (const Bill &bill : bills) {
        if (isSubBillType(bill.type))
            listed.insert(bill.id, bill);
    }
    return listed;
}

// The caches of one load: every category, tag and sub-bill is read at most once.
class BillLoader
{
public:
    explicit BillLoader(BillDao &bills, QHash<qint64, Bill> listedSubBills = {})
        : bills_(bills)
        , categories_(&bills.database())
        , tags_(&bills.database())
        , listedSubBills_(std::move(listedSubBills))
    { }

    // The category of this id, one block shared by every bill of the load that has it.
    const SharedOptional<Category> &category(qint64 id)
    {
        auto it = categoryCache_.find(id);
        if (it == categoryCache_.end()) {
            SharedOptional<Category> found;
            if (const std::optional<Json> row = categories_.findItemById(id))
                found = categories_.parseFromDB(*row);
            it = categoryCache_.insert(id, std::move(found));
        }
        return *it;
    }

    // Reads the categories of these bills (and with `withParent` their parents) that are not
    // read yet in one query per 500, as category() would read them one by one.
    void readCategoriesOf(const QList<Bill> &bills, bool withParent)
    {
        QList<qint64> wanted;
        for (const Bill &bill : bills) {
            if (bill.cateid && *bill.cateid != 0 && !categoryCache_.contains(*bill.cateid)) {
                categoryCache_.insert(*bill.cateid, std::nullopt);
                wanted.append(*bill.cateid);
            }
        }
        readCategories(wanted);
        if (!withParent)
            return;
        QList<qint64> parents;
        for (qint64 id : std::as_const(wanted)) {
            const SharedOptional<Category> &c = categoryCache_[id];
            if (c && c->parentId && *c->parentId >= 0 && !categoryCache_.contains(*c->parentId)) {
                // Taken before the insert, which may move the hash's entries (and `c`).
                const qint64 parentId = *c->parentId;
                categoryCache_.insert(parentId, std::nullopt);
                parents.append(parentId);
            }
        }
        readCategories(parents);
    }

    // Reads the tags of these bills not read yet in one query per 500, as tag() would read them
    // one by one (a tag's id is its key).
    void readTagsOf(const QList<Bill> &bills)
    {
        QList<QString> wanted;
        for (const Bill &bill : bills) {
            if (!bill.extra || !bill.extra->tagIDs)
                continue;
            for (const QString &id : *bill.extra->tagIDs) {
                if (!tagCache_.contains(id)) {
                    tagCache_.insert(id, std::nullopt);
                    wanted.append(id);
                }
            }
        }
        for (const Where &chunk : idsInChunks(wanted)) {
            for (const Json &row : tags_.listAllRaw(chunk)) {
                const auto id = row.find("id");
                if (id == row.end() || !id->is_string())
                    continue;
                const auto entry = tagCache_.find(QString::fromStdString(id->get<std::string>()));
                if (entry != tagCache_.end())
                    *entry = tags_.parseFromDB(row);
            }
        }
    }

    const std::optional<Tag> &tag(const QString &id)
    {
        auto it = tagCache_.find(id);
        if (it == tagCache_.end())
            it = tagCache_.insert(id, tags_.findById(id));
        return *it;
    }

    // Fills the category (and its parent) and the tags of a bill.
    void decorate(Bill &bill, bool withCategory, bool withParent)
    {
        if (withCategory && bill.cateid && *bill.cateid != 0)
            fillCategory(bill, withParent);
        fillTags(bill);
    }

    void fillCategory(Bill &bill, bool withParent)
    {
        if (const SharedOptional<Category> &c = category(*bill.cateid)) {
            bill.category = c;
            if (withParent && c->parentId && *c->parentId >= 0)
                bill.parentCategory = category(*c->parentId);
        }
    }

    void fillTags(Bill &bill)
    {
        const SharedOptional<BillExtra> &extra = bill.extra; // read only: shared, not copied
        if (!extra || !extra->tagIDs)
            return;
        for (const QString &id : *extra->tagIDs) {
            if (const std::optional<Tag> &t = tag(id)) {
                if (!bill.tagList)
                    bill.tagList = QList<Tag>();
                bill.tagList->append(*t);
            }
        }
    }

    // The refund or reimbursement bills of these ids that exist, with category and tags; none
    // for no ids.
    std::optional<QList<Bill>> subBills(const QList<qint64> &ids)
    {
        if (ids.isEmpty())
            return std::nullopt;
        QList<Bill> found;
        for (qint64 id : ids) {
            if (const std::optional<Bill> &bill = subBill(id))
                found.append(*bill);
        }
        return found;
    }

    // Reads the refund (and with `withBaoxiao` reimbursement) bills of these bills that the
    // rows do not hold and that are not read yet, in one query per 500 ids, as subBill() would
    // read them one by one.
    template<typename Bills> void readSubBillsOf(const Bills &bills, bool withBaoxiao)
    {
        QList<qint64> wanted;
        const auto want = [&](const QList<qint64> &ids) {
            for (qint64 id : ids) {
                if (!listedSubBills_.contains(id) && !subBillCache_.contains(id)) {
                    subBillCache_.insert(id, std::nullopt);
                    wanted.append(id);
                }
            }
        };
        for (const Bill &bill : bills) {
            if (!bill.extra)
                continue;
            want(bill.extra->getRefundBillIds());
            if (withBaoxiao)
                want(bill.extra->getBaoxiaoEDBillIds());
        }
        for (const Where &chunk : idsInChunks(wanted)) {
            for (Bill &bill : bills_.queryBills(chunk)) {
                const auto entry = subBillCache_.find(bill.id);
                if (entry == subBillCache_.end())
                    continue;
                decorate(bill, true, false);
                *entry = std::move(bill);
            }
        }
    }

    void fillSubBills(Bill &bill, bool withBaoxiao)
    {
        const SharedOptional<BillExtra> &extra = bill.extra; // read only: shared, not copied
        if (!extra)
            return;
        bill.refundBills = subBills(extra->getRefundBillIds());
        if (withBaoxiao)
            bill.baoxiaoBills = subBills(extra->getBaoxiaoEDBillIds());
    }

private:
    // Fills the cache entries of these ids (already there, empty) with the categories found.
    void readCategories(const QList<qint64> &ids)
    {
        for (const Where &chunk : idsInChunks(ids)) {
            for (const Json &row : categories_.listAllRaw(chunk)) {
                const auto id = row.find("id");
                if (id == row.end() || !id->is_number_integer())
                    continue;
                const auto entry = categoryCache_.find(id->get<qint64>());
                if (entry != categoryCache_.end())
                    *entry = categories_.parseFromDB(row);
            }
        }
    }

    const std::optional<Bill> &subBill(qint64 id)
    {
        auto it = subBillCache_.find(id);
        if (it != subBillCache_.end())
            return *it;
        std::optional<Bill> bill;
        if (const auto listed = listedSubBills_.constFind(id); listed != listedSubBills_.cend()) {
            bill = *listed;
        } else if (const std::optional<Json> row = bills_.findItemById(id)) {
            bill = bills_.parseFromDB(*row);
        }
        if (bill)
            decorate(*bill, true, false);
        return *subBillCache_.insert(id, std::move(bill));
    }

    BillDao &bills_;
    CategoryDao categories_;
    TagDao tags_;
    QHash<qint64, Bill> listedSubBills_;
    QHash<qint64, SharedOptional<Category>> categoryCache_;
    QHash<QString, std::optional<Tag>> tagCache_;
    QHash<qint64, std::optional<Bill>> subBillCache_;
};

// The currency of a bill: the source currency of its currency record, else the base currency.
QString billCurrency(const Bill &bill, const QString &baseCurrency)
{
    const CurrencyExtra *record = bill.getCurrencyExtra();
    if (record && !record->srcSymbol.isEmpty())
        return record->srcSymbol;
    return baseCurrency;
}

// The test of a list of a period: the caller's test and the currency filter.
std::function<bool(const Bill &)> listTest(const BillListOptions &options)
{
    if (!options.currencyFilter)
        return options.dbFilter;
    const QString wanted = options.currencyFilter->currency;
    const QString base = options.baseCurrency.isNull() ? MoneySettings::current().getBaseCurrency()
                                                       : options.baseCurrency;
    return [wanted, base, dbFilter = options.dbFilter](const Bill &bill) {
        return (!dbFilter || dbFilter(bill)) && billCurrency(bill, base) == wanted;
    };
}

// The bills of one book in [start, end] (listByTime): of the default book (-1) only the user's,
// of a shared book every member's unless `memberId` is given; and the same rows, deleted ones
// included, counted on the index alone.
std::pair<Where, Where> bookPeriodWhere(
    const QString &userId, qint64 bookId, qint64 start, qint64 end, const QString &memberId)
{
    if (bookId == -1)
        return { Where::sql({ "userid=?", "bookid=?", "time>=?", "time<=?", "status!=?" },
                     { userId, bookId, start, end, Bill::kStatusDeleted }),
            Where::sql(
                { "userid=?", "bookid=?", "time>=?", "time<=?" }, { userId, bookId, start, end }) };
    if (memberId.isNull())
        return { Where::sql({ "bookid=?", "time>=?", "time<=?", "status!=?" },
                     { bookId, start, end, Bill::kStatusDeleted }),
            Where::sql({ "bookid=?", "time>=?", "time<=?" }, { bookId, start, end }) };
    return { Where::sql({ "bookid=?", "time>=?", "time<=?", "status!=?", "userid=?" },
                 { bookId, start, end, Bill::kStatusDeleted, memberId }),
        Where::sql(
            { "bookid=?", "time>=?", "time<=?", "userid=?" }, { bookId, start, end, memberId }) };
}

// The bills of one category in [start, end]: for book -1 the user's of every book.
Where categoryPeriodWhere(
    const QString &userId, qint64 bookId, qint64 categoryId, qint64 start, qint64 end)
{
    return bookId == -1
        ? Where::sql({ "userid=?", "cateid=?", "time>=?", "time<=?", "status!=?" },
            { userId, categoryId, start, end, Bill::kStatusDeleted })
        // "+bookid" keeps the planner off the book-time index, which gives the bill order
        // without a sort but walks every bill of the book in the period; the category-time
        // index reads only the category's bills, and sorting those few costs less.
        : Where::sql({ "+bookid=?", "cateid=?", "time>=?", "time<=?", "status!=?" },
            { bookId, categoryId, start, end, Bill::kStatusDeleted });
}

// The user's bills of every book between the two seconds that may carry one of the tags.
Where tagPeriodWhere(
    const QString &userId, const QSet<QString> &tagIds, qint64 endSec, qint64 startSec)
{
    std::vector<std::string> conditions = { "userid=?", "status!=?" };
    SqlArgs args = { userId, Bill::kStatusDeleted };
    if (startSec >= 0) {
        conditions.emplace_back("time>=?");
        args.emplace_back(startSec);
    }
    if (endSec > 0) {
        conditions.emplace_back("time<=?");
        args.emplace_back(endSec);
    }
    if (!tagIds.isEmpty()) {
        // A bill's tag ids are JSON texts in its stored extra data: rows holding none of the
        // quoted ids are skipped in SQL, before they are read and parsed (a year of every book is
        // tens of thousands of rows for a few hundred tagged ones). The tag test still decides.
        // Only ids that JSON writes unchanged take part; any other id leaves the rows unnarrowed.
        static const QRegularExpression plainId(QStringLiteral("^[A-Za-z0-9_.-]+$"));
        std::string anyOf;
        SqlArgs quoted;
        for (const QString &id : tagIds) {
            if (!plainId.match(id).hasMatch()) {
                quoted.clear();
                break;
            }
            anyOf += anyOf.empty() ? "(instr(extra,?)>0" : " OR instr(extra,?)>0";
            quoted.emplace_back(QStringLiteral("\"") + id + u'"');
        }
        if (!quoted.empty()) {
            conditions.emplace_back(anyOf + ")");
            for (SqlValue &value : quoted)
                args.emplace_back(std::move(value));
        }
    }
    return Where::sql(conditions, args);
}

// The sort key of a bill in a list order, as SQL compares its row.
std::vector<OrderByCol> listOrderCols(BillListOrder order)
{
    std::vector<OrderByCol> cols = BillDao::billOrderCols();
    if (order == BillListOrder::Money)
        cols.insert(cols.begin(), OrderByCol { "money", false });
    return cols;
}

// `where` narrowed to the rows after `after` in `order`.
Where afterPlace(const Where &where, BillListOrder order, const std::optional<Bill> &after)
{
    if (!after)
        return where;
    std::vector<std::string> terms = where.terms().value_or(std::vector<std::string> {});
    SqlArgs args = where.args();
    if (order == BillListOrder::Money) {
        terms.emplace_back("(money, time, packid, id) < (?, ?, ?, ?)");
        args.emplace_back(after->money);
    } else {
        // The bare bound lets the time index start at the place.
        terms.emplace_back("time<=?");
        args.emplace_back(after->time);
        terms.emplace_back("(time, packid, id) < (?, ?, ?)");
    }
    args.emplace_back(after->time);
    args.emplace_back(after->packId);
    args.emplace_back(after->id);
    return Where::sql(std::move(terms), std::move(args));
}

// One run of a part read in steps: how many rows it read, and the place of the last one (what
// `afterPlace` starts the next run after), whether the test kept that row or not.
struct RunPlace
{
    qint64 read = 0;
    Bill last;

    // Options that count and place every row read and keep those `test` keeps (every row
    // without a test). They refer to this run and to `test`.
    BillLoadOptions options(const std::function<bool(const Bill &)> &test)
    {
        BillLoadOptions load;
        load.filter = [this, &test](const Bill &bill) {
            ++read;
            last.money = bill.money;
            last.time = bill.time;
            last.packId = bill.packId;
            last.id = bill.id;
            return !test || test(bill);
        };
        return load;
    }
};

} // namespace

std::vector<OrderByCol> BillDao::billOrderCols(bool asc)
{
    return { { "time", asc }, { "packid", asc }, { "id", asc } };
}

std::string BillDao::buildOrderCols()
{
    return *buildOrderSQL(billOrderCols());
}

bool BillDao::hasAnyTag(const Bill &bill, const QSet<QString> &tagIds)
{
    if (!bill.extra || !bill.extra->tagIDs)
        return false;
    for (const QString &id : *bill.extra->tagIDs) {
        if (tagIds.contains(id))
            return true;
    }
    return false;
}

QList<Bill> BillDao::listFromDB(
    const std::vector<Json> &rows, bool loadCategory, const BillLoadOptions &options)
{
    QList<Bill> bills;
    bills.reserve(qsizetype(rows.size()));
    for (const Json &row : rows) {
        if (std::optional<Bill> bill = parseFromDB(row))
            bills.append(std::move(*bill));
    }
    loadBillsInPlace(bills, loadCategory, options);
    return bills;
}

// Fills the bills where they are: no bill is moved unless one before it was filtered out. All
// rows are read first, so a refund or reimbursement record that the list holds serves its
// source bill wherever it stands in the list.
void BillDao::loadBillsInPlace(
    QList<Bill> &bills, bool loadCategory, const BillLoadOptions &options)
{
    if (bills.isEmpty())
        return;
    BillLoader loader(*this, listedSubBillsOf(bills));
    if (loadCategory)
        loader.readCategoriesOf(bills, options.loadParentCategory);
    loader.readTagsOf(bills);
    loader.readSubBillsOf(bills, options.loadSubBaoxiaoBills);
    Bill *data = bills.data();
    qsizetype kept = 0;
    for (qsizetype i = 0; i < bills.size(); ++i) {
        Bill &bill = data[i];
        loader.fillSubBills(bill, options.loadSubBaoxiaoBills);
        if (options.filter && !options.filter(bill))
            continue;
        loader.decorate(bill, loadCategory, options.loadParentCategory);
        if (kept != i)
            data[kept] = std::move(bill);
        ++kept;
    }
    bills.resize(kept);
}

std::vector<Bill> BillDao::queryBills(
    const Where &where, const std::vector<OrderByCol> &order, std::optional<qint64> limit)
{
    std::deque<Bill> read;
    readBills(read, where, order, limit);
    return std::vector<Bill>(
        std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}

template<typename Bills>
void BillDao::readBills(Bills &out, const Where &where, const std::vector<OrderByCol> &order,
    std::optional<qint64> limit, std::string_view indexedBy,
    const std::vector<std::string> &columns, qint64 expectedRows, const RowSeen &onRow)
{
    std::string sql = "SELECT ";
    for (const std::string &column : columns)
        sql += (sql.size() > 7 ? ", " : "") + column; // our own column names
    sql += std::string(columns.empty() ? "*" : "") + " FROM user_bill";
    if (!indexedBy.empty())
        sql += " INDEXED BY " + std::string(indexedBy); // one of our own index names
    sql += whereClause(where) + orderClause(order);
    SqlArgs args = where.args();
    if (limit) {
        sql += " LIMIT ?";
        args.emplace_back(*limit);
    }
    Statement st = database().prepare(sql);
    st.bindAll(args);
    if (!st.step())
        return;
    BillRowReader reader(st, !columns.empty());
    std::optional<Statement> wholeRow;
    // A row of some columns with a value of an unexpected kind: read whole, as a read of every
    // column reads it. False when the whole row gives no bill either.
    const auto readWhole = [&](qint64 id, Bill &bill) {
        if (!wholeRow)
            wholeRow.emplace(database().prepare("SELECT * FROM user_bill WHERE id=?"));
        else
            wholeRow->reset(true);
        wholeRow->bindInt64(1, id);
        bill = Bill();
        return wholeRow->step() && BillRowReader(*wholeRow).read(*wholeRow, bill);
    };
    if (!columns.empty() && row_pipeline::pays(expectedRows)) {
        // Many rows of some columns: their values are turned into bills on a second thread
        // while this one steps the statement. The rows to be read whole keep their places
        // (`whole`) and are read here once the statement is done.
        std::vector<std::pair<qsizetype, qint64>> whole; // the bill's place, its id
        row_pipeline::run(st, [&](const CopiedRows &rows) {
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const CopiedRows::Row row = rows.row(i);
                Bill &bill = out.emplace_back(); // filled where it stays
                if (reader.read(row, bill))
                    continue;
                if (reader.needsWholeRow())
                    whole.emplace_back(qsizetype(out.size()) - 1, row.columnInt64(0));
                else
                    out.pop_back();
            }
        });
        std::vector<qsizetype> gone; // in order
        for (const auto &[place, id] : whole) {
            if (!readWhole(id, out[place]))
                gone.push_back(place);
        }
        if (!gone.empty()) {
            // Rare: the rows that gave no bill leave the list, the others keep their order.
            qsizetype kept = 0;
            size_t next = 0;
            for (qsizetype i = 0; i < qsizetype(out.size()); ++i) {
                if (next < gone.size() && gone[next] == i) {
                    ++next;
                    continue;
                }
                if (kept != i)
                    out[kept] = std::move(out[i]);
                ++kept;
            }
            out.resize(kept);
        }
        return;
    }
    do {
        Bill &bill = out.emplace_back(); // filled where it stays
        if (reader.read(st, bill)) {
            if (onRow && columns.empty())
                onRow(st, bill);
            continue;
        }
        if (reader.needsWholeRow() && readWhole(st.columnInt64(0), bill))
            continue;
        out.pop_back();
    } while (st.step());
}

std::optional<Bill> BillDao::findById(qint64 id, bool withCategory, bool withTags)
{
    std::optional<Bill> bill = BaseDao::findById(id);
    if (!bill || (!withCategory && !withTags))
        return bill;
    BillLoader loader(*this);
    if (withCategory && bill->cateid.value_or(-1) > 0)
        loader.fillCategory(*bill, false);
    if (withTags)
        loader.fillTags(*bill);
    return bill;
}

QList<Bill> BillDao::loadByIds(
    const QList<qint64> &ids, bool loadCategory, const BillLoadOptions &options)
{
    // One bound JSON array per chunk: the statement stays the same whatever the count.
    constexpr qsizetype kIdsPerRead = 2000;
    QList<Bill> out;
    out.reserve(ids.size());
    for (qsizetype from = 0; from < ids.size(); from += kIdsPerRead) {
        std::string list = "[";
        for (qsizetype i = from; i < std::min(ids.size(), from + kIdsPerRead); ++i) {
            if (i != from)
                list += ',';
            list += std::to_string(ids[i]);
        }
        list += "]";
        out.append(loadList(Where::sql({ "id IN (SELECT value FROM json_each(?))" },
                                { QString::fromStdString(list) }),
            {}, std::nullopt, loadCategory, options));
    }
    return out;
}

// Read straight into the list and filled there: a bill is relocatable, so the list grows by
// reallocating its block and no bill is moved one by one.
QList<Bill> BillDao::loadList(const Where &where, const std::vector<OrderByCol> &order,
    std::optional<qint64> limit, bool loadCategory, const BillLoadOptions &options)
{
    QList<Bill> bills;
    readBills(bills, where, order, limit);
    loadBillsInPlace(bills, loadCategory, options);
    return bills;
}

QList<Bill> BillDao::loadListIndexedBy(std::string_view index, const Where &where,
    const std::vector<OrderByCol> &order, std::optional<qint64> limit, bool loadCategory,
    const BillLoadOptions &options, const RowSeen &onRow)
{
    QList<Bill> bills;
    readBills(bills, where, order, limit, index, {}, 0, onRow);
    loadBillsInPlace(bills, loadCategory, options);
    return bills;
}

QList<Bill> BillDao::loadShownColumns(std::string_view index, const Where &where,
    const Where &counted, const std::vector<OrderByCol> &order, qint64 limit,
    const std::vector<std::string> &columns, bool loadCategory, const BillLoadOptions &options)
{
    QList<Bill> bills;
    qint64 expected = limit;
    if (!row_pipeline::pays(limit)) {
        // Read on this thread alone: counted first, so that each bill is read into its place
        // and never moved. (Read in two, the list grows on the second thread, beside the
        // stepping, and a count would only lengthen the read.)
        Statement count
            = database().prepare("SELECT count(*) FROM user_bill" + whereClause(counted));
        count.bindAll(counted.args());
        if (count.step()) {
            expected = std::min(count.columnInt64(0), limit);
            bills.reserve(qsizetype(expected));
        }
    }
    readBills(bills, where, order, limit, index, columns, expected);
    loadBillsInPlace(bills, loadCategory, options);
    return bills;
}

// A list that knows its size beforehand is read into its place and filled there: a bill
// (over a kilobyte) is never moved, which costs as much as reading its row.
QList<Bill> BillDao::loadCountedList(const Where &where, const Where &counted,
    const std::vector<OrderByCol> &order, bool loadCategory, const BillLoadOptions &options)
{
    Statement count = database().prepare("SELECT count(*) FROM user_bill" + whereClause(counted));
    count.bindAll(counted.args());
    QList<Bill> bills;
    if (count.step())
        bills.reserve(qsizetype(count.columnInt64(0)));
    readBills(bills, where, order, std::nullopt);
    loadBillsInPlace(bills, loadCategory, options);
    return bills;
}

QList<Bill> BillDao::listByTime(const QString &userId, const BookFilter &books,
    const DateFilter &date, const BookConfig *config, const BillListOptions &options)
{
    QList<Bill> result;
    const QList<qint64> bookIds = books.ids();
    if (bookIds.isEmpty())
        return result;
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    BillLoadOptions load;
    load.loadParentCategory = options.loadParentCategory;
    load.filter = listTest(options);
    const std::vector<OrderByCol> order
        = options.order.empty() ? billOrderCols(!options.sortByTimeDesc) : options.order;
    for (qint64 bookId : bookIds) {
        const auto [where, counted] = bookPeriodWhere(userId, bookId, start, end, options.memberId);
        QList<Bill> bills = loadCountedList(where, counted, order, true, load);
        if (bookIds.size() == 1)
            return bills;
        result.append(std::move(bills));
    }
    Bill::sortByTime(result, options.sortByTimeDesc);
    return result;
}

QList<Bill> BillDao::listByDay(const QString &userId, const DateFilter &date,
    const BookFilter &books, const CurrencyFilter *currencyFilter)
{
    BillListOptions options;
    options.currencyFilter = currencyFilter;
    return listByTime(userId, books, date, nullptr, options);
}

QList<Bill> BillDao::listByMember(const QString &userId, const QString &memberId,
    const DateFilter &date, const BookFilter &books, const BillFilter &dbFilter,
    const CurrencyFilter *currencyFilter)
{
    BillListOptions options;
    options.memberId = memberId.isNull() ? QStringLiteral("") : memberId;
    options.dbFilter = dbFilter;
    options.currencyFilter = currencyFilter;
    return listByTime(userId, books, date, nullptr, options);
}

QList<Bill> BillDao::listOfCategory(const QString &userId, qint64 bookId, qint64 categoryId,
    qint64 start, qint64 end, const BillFilter &test)
{
    BillLoadOptions load;
    load.filter = test;
    return loadList(categoryPeriodWhere(userId, bookId, categoryId, start, end), billOrderCols(),
        std::nullopt, true, load);
}

QList<Bill> BillDao::listByCategory(const QString &userId, qint64 bookId, qint64 categoryId,
    const DateFilter &date, const BookConfig *config, bool includeSubCategories,
    const BillListOptions &options)
{
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    const BillFilter test = listTest(options);
    QList<Bill> result = listOfCategory(userId, bookId, categoryId, start, end, test);
    if (!includeSubCategories)
        return result;
    const QList<qint64> subIds = CategoryDao(&database()).getSubListIds(categoryId);
    for (qint64 subId : subIds)
        result.append(listOfCategory(userId, bookId, subId, start, end, test));
    if (!subIds.isEmpty())
        Bill::sortByTime(result, true);
    return result;
}

QList<Bill> BillDao::listByTag(
    const QString &userId, const QSet<QString> &tagIds, qint64 endSec, qint64 startSec)
{
    BillLoadOptions options;
    if (!tagIds.isEmpty())
        options.filter = [&tagIds](const Bill &bill) { return hasAnyTag(bill, tagIds); };
    return loadList(tagPeriodWhere(userId, tagIds, endSec, startSec), billOrderCols(), std::nullopt,
        true, options);
}

QList<Bill> BillDao::listByAsset(
    const QString &userId, qint64 assetId, qint64 startTimeInSec, qint64 endTimeInSec)
{
    // "+userid" keeps the planner off the user's index (every bill of a single-user file): the
    // three link indexes read only this account's bills.
    std::vector<std::string> conditions
        = { "+userid=?", "assetid=? OR fromid=? OR targetid=?", "status!=?" };
    SqlArgs args = { userId, assetId, assetId, assetId, Bill::kStatusDeleted };
    if (startTimeInSec >= 0) {
        conditions.emplace_back("time>=?");
        args.emplace_back(startTimeInSec);
    }
    if (endTimeInSec > 0) {
        conditions.emplace_back("time<=?");
        args.emplace_back(endTimeInSec);
    }
    if (startTimeInSec <= 0 && endTimeInSec <= 0) {
        // Every bill of the account (its detail page): counted on the three link indexes alone.
        const Where counted
            = Where::sql({ "assetid=? OR fromid=? OR targetid=?" }, { assetId, assetId, assetId });
        return loadCountedList(Where::sql(conditions, args), counted, billOrderCols(), true, {});
    }
    return loadList(Where::sql(conditions, args), billOrderCols(), std::nullopt, true);
}

QList<Bill> BillDao::listByAssetBetween(
    const QString &userId, qint64 assetId, qint64 firstSecond, qint64 lastSecond)
{
    // Counted first: the bills of a statement cycle of a busy account (a thousand and more) are
    // read into their places, never moved as the list grows.
    const Where where = Where::sql(
        { "+userid=?", "assetid=? OR fromid=? OR targetid=?", "status!=?", "time>=?", "time<=?" },
        { userId, assetId, assetId, assetId, Bill::kStatusDeleted, firstSecond, lastSecond });
    return loadCountedList(where, where, billOrderCols(), true, BillLoadOptions());
}

QList<Bill> BillDao::listByPackId(
    const QString &userId, qint64 packId, std::optional<qint64> assetId, bool sortByTimeDesc)
{
    if (packId == kNoPackId)
        return {};
    std::vector<std::string> conditions = { "userid=?", "packid=?", "status!=?" };
    SqlArgs args = { userId, packId, Bill::kStatusDeleted };
    if (assetId) {
        conditions.emplace_back("assetid=?");
        args.emplace_back(*assetId);
    }
    return loadList(
        Where::sql(conditions, args), billOrderCols(!sortByTimeDesc), std::nullopt, true);
}

BillListParts BillDao::partsByTime(const QString &userId, const BookFilter &books,
    const DateFilter &date, const BookConfig *config, const BillListOptions &options)
{
    BillListParts list;
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    for (qint64 bookId : books.ids())
        list.parts.push_back(bookPeriodWhere(userId, bookId, start, end, options.memberId).first);
    list.test = listTest(options);
    return list;
}

BillListParts BillDao::partsByCategory(const QString &userId, qint64 bookId, qint64 categoryId,
    const DateFilter &date, const BookConfig *config, bool includeSubCategories,
    const BillListOptions &options)
{
    BillListParts list;
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    list.parts.push_back(categoryPeriodWhere(userId, bookId, categoryId, start, end));
    if (includeSubCategories) {
        for (qint64 subId : CategoryDao(&database()).getSubListIds(categoryId))
            list.parts.push_back(categoryPeriodWhere(userId, bookId, subId, start, end));
    }
    list.test = listTest(options);
    return list;
}

BillListParts BillDao::partsByTag(
    const QString &userId, const QSet<QString> &tagIds, qint64 endSec, qint64 startSec)
{
    BillListParts list;
    list.parts.push_back(tagPeriodWhere(userId, tagIds, endSec, startSec));
    if (!tagIds.isEmpty())
        list.test = [tagIds](const Bill &bill) { return hasAnyTag(bill, tagIds); };
    return list;
}

BillListParts BillDao::partsByAssetBetween(
    const QString &userId, qint64 assetId, qint64 firstSecond, qint64 lastSecond)
{
    BillListParts list;
    const std::vector<std::vector<std::string>> links = {
        { "assetid=?" },
        { "fromid=?", "assetid IS NOT ?" },
        { "targetid=?", "assetid IS NOT ?", "fromid IS NOT ?" },
    };
    for (const std::vector<std::string> &link : links) {
        std::vector<std::string> conditions = { "+userid=?" };
        SqlArgs args = { userId };
        for (const std::string &condition : link) {
            conditions.push_back(condition);
            args.emplace_back(assetId);
        }
        conditions.insert(conditions.end(), { "status!=?", "time>=?", "time<=?" });
        args.insert(args.end(), { Bill::kStatusDeleted, firstSecond, lastSecond });
        list.parts.push_back(Where::sql(std::move(conditions), std::move(args)));
    }
    return list;
}

bool BillDao::listedBefore(const Bill &a, const Bill &b, BillListOrder order)
{
    if (order == BillListOrder::Money && a.money != b.money)
        return a.money > b.money;
    if (a.time != b.time)
        return a.time > b.time;
    if (a.packId != b.packId)
        return a.packId > b.packId;
    return a.id > b.id;
}

QList<Bill> BillDao::readPartAfter(const Where &part, const BillFilter &test, BillListOrder order,
    const std::optional<Bill> &after, qint64 wanted, bool loadCategory)
{
    // Rows after the place, read in the part's order in growing runs until enough are kept or
    // no row follows. Each run starts after the last row the one before read (kept or not).
    const std::vector<OrderByCol> cols = listOrderCols(order);
    QList<Bill> kept;
    std::optional<Bill> from = after;
    qint64 run = std::clamp<qint64>(wanted, 1, kListRunMax);
    for (;;) {
        RunPlace place;
        kept.append(
            loadList(afterPlace(part, order, from), cols, run, loadCategory, place.options(test)));
        // A run that read no row ends the part; one that read fewer rows than asked is followed
        // by one more (cheap on the index), as a row the reader could not take leaves a
        // shorter run without ending the part.
        if (kept.size() >= wanted || place.read == 0)
            break;
        from = std::move(place.last);
        run = std::min<qint64>(run * 2, kListRunMax);
    }
    return kept;
}

BillListPage BillDao::readPage(
    const BillListParts &list, BillListOrder order, const std::optional<Bill> &after, int size)
{
    BillListPage page;
    if (size <= 0)
        return page;
    // Each part gives its first bills after the place and one more; merged in the list's
    // order, the first `size` of them are the page and the next one tells what follows.
    const auto before = [order](const Bill &a, const Bill &b) { return listedBefore(a, b, order); };
    BillPageMerge merge(size);
    for (const Where &part : list.parts)
        merge.add(readPartAfter(part, list.test, order, after, size + 1, true), before);
    merge.takePage(page.bills, page.next);
    return page;
}

qint64 BillDao::countList(const BillListParts &list)
{
    qint64 count = 0;
    for (const Where &part : list.parts) {
        if (!list.test) {
            Statement st = database().prepare("SELECT count(*) FROM user_bill" + whereClause(part));
            st.bindAll(part.args());
            if (st.step())
                count += st.columnInt64(0);
            continue;
        }
        // The test needs the bills: the part is read in steps and only the number kept stays.
        std::optional<Bill> from;
        for (;;) {
            RunPlace place;
            count += loadList(afterPlace(part, BillListOrder::Time, from), billOrderCols(),
                kListRunMax, false, place.options(list.test))
                         .size();
            if (place.read == 0)
                break;
            from = std::move(place.last);
        }
    }
    return count;
}

qint64 BillDao::findLastBillOfTransfer(const QString &userId, qint64 bookId)
{
    const Where where
        = Where::sql({ "userid=? OR userid=''", "bookid=?", "type=? OR type=?", "status!=?" },
            { userId, bookId, Bill::kTypeTransfer, Bill::kTypeCreditRepay, Bill::kStatusDeleted });
    // Only the one column: the editor asks on opening its transfer tab.
    const std::vector<Json> found = listColumns({ "fromid" }, where, billOrderCols(), 1);
    return found.empty() ? -1 : JsonReader(found.front(), "Bill").intOr("fromid", -1);
}

qint64 BillDao::findLastBillByCategory(const QString &userId, const Category &category)
{
    const Where where = Where::sql({ "userid=? OR userid=''", "bookid=?", "cateid=?", "status!=?",
                                       "time<=?", "type!=?", "type!=?" },
        { userId, category.bookId, category.id, Bill::kStatusDeleted, Clock::nowSeconds(),
            Bill::kTypeBaoxiaoRecord, Bill::kTypeRefund });
    // Only the one column: the editor asks on every category tap.
    const std::vector<Json> found = listColumns({ "assetid" }, where, billOrderCols(), 1);
    return found.empty() ? -1 : JsonReader(found.front(), "Bill").intOr("assetid", -1);
}

bool BillDao::changeAssetName(
    const QString &userId, qint64 assetId, const QString &oldName, const QString &newName)
{
    const QString arrow = QStringLiteral("->");
    const std::vector<Json> rows = listColumns({ "id", "type", "descinfo", "fromid", "targetid" },
        Where::sql({ "userid=?", "assetid=? OR fromid=? OR targetid=?", "status!=?", "time>=?" },
            { userId, assetId, assetId, assetId, Bill::kStatusDeleted, 0 }));
    Transaction tx(database());
    Statement update = database().prepare("UPDATE user_bill SET descinfo=? WHERE id=?");
    for (const Json &row : rows) {
        const qint64 type = row["type"].is_number_integer() ? row["type"].get<qint64>() : -1;
        const QString old = row["descinfo"].is_string()
            ? utf8Text(row["descinfo"].get_ref<const std::string &>())
            : QString();
        QString renamed;
        if (type == Bill::kTypeTransfer || type == Bill::kTypeCreditRepay) {
            if (old.isEmpty())
                continue;
            // "source->target": only the side that names this account changes.
            renamed = old;
            const auto id = [&row](const char *key) {
                return row[key].is_number_integer() ? row[key].get<qint64>() : -1;
            };
            if (id("fromid") == assetId && renamed.startsWith(oldName + arrow))
                renamed = newName + renamed.mid(oldName.size());
            if (id("targetid") == assetId && renamed.endsWith(arrow + oldName))
                renamed = renamed.left(renamed.size() - oldName.size()) + newName;
        } else {
            renamed = newName;
        }
        if (renamed == old && renamed.isNull() == old.isNull())
            continue;
        update.reset();
        update.bindAll({ renamed, row["id"] });
        update.execute();
    }
    tx.commit();
    return true;
}

int BillDao::clearBook(const QString &userId, qint64 bookId, qint64 start, qint64 end)
{
    if (bookId == -1) {
        return deleteBills(Where::sql(
            { "userid=?", "bookid=?", "time>=?", "time<?" }, { userId, bookId, start, end }));
    }
    return deleteBills(Where::sql({ "bookid=?", "time>=?", "time<?" }, { bookId, start, end }));
}

int BillDao::clearSyncedBills(const QString &userId, qint64 bookId)
{
    if (bookId == -1) {
        return deleteBills(Where::sql(
            { "userid=?", "bookid=?", "status=?" }, { userId, bookId, Bill::kStatusSynced }));
    }
    return deleteBills(Where::sql({ "bookid=?", "status=?" }, { bookId, Bill::kStatusSynced }));
}

int BillDao::deleteBookBills(qint64 bookId)
{
    Database &db = database();
    std::optional<Transaction> tx;
    if (!db.inTransaction())
        tx.emplace(db);
    // The whole book: its rows of the sums go by their key, without a read of its bills.
    DaySumsBulkWrite sums(db);
    const int deleted = sums.deleteBook(bookId);
    sums.finish();
    if (tx)
        tx->commit();
    return deleted;
}

QList<qint64> BillDao::booksNotHeldWithBillsOf(const QString &userId)
{
    // One step down the (userid, bookid) index per book, never a read of every bill of the user:
    // each row finds the least book above the last one.
    QList<qint64> ids;
    for (const Json &row : database().query(
             "WITH RECURSIVE b(id) AS (SELECT min(bookid) FROM user_bill WHERE userid=?1 AND"
             " bookid>-1 UNION ALL SELECT (SELECT min(bookid) FROM user_bill WHERE userid=?1 AND"
             " bookid>b.id) FROM b WHERE b.id IS NOT NULL) SELECT id FROM b WHERE id IS NOT NULL"
             " AND id NOT IN (SELECT bookid FROM user_book2 WHERE "
                 + BookDao::heldBy() + ") ORDER BY id",
             { userId, userId })) {
        if (row["id"].is_number_integer())
            ids.append(row["id"].get<qint64>());
    }
    return ids;
}

void BillDao::deleteImportList(const QString &userId, qint64 packId)
{
    if (packId > 0)
        deleteBills(Where::equals({ "userid", "packid" }, { userId, packId }));
}

int BillDao::deleteBills(const Where &where)
{
    Database &db = database();
    std::optional<Transaction> tx;
    if (!db.inTransaction())
        tx.emplace(db);
    const std::string clause = whereClause(where);
    constexpr std::string_view kWhere = " WHERE ";
    if (clause.rfind(kWhere, 0) != 0)
        throw DbError("a delete of bills without a condition");
    DaySumsBulkWrite sums(db);
    const int deleted = sums.deleteBills(clause.substr(kWhere.size()), where.args());
    sums.finish();
    if (tx)
        tx->commit();
    return deleted;
}

bool BillDao::deleteBaoxiaoEdBills(const QString &userId, const QList<Bill> &bills)
{
    QSet<qint64> sources;
    for (const Bill &bill : bills)
        sources.insert(bill.id);
    const std::vector<Bill> records
        = listAll(Where::equals({ "userid", "type" }, { userId, Bill::kTypeBaoxiaoRecord }));
    std::vector<SqlValue> doomed;
    for (const Bill &record : records) {
        const qint64 source = record.extra ? record.extra->bxsid : -1;
        if (source > 0 && sources.contains(source))
            doomed.emplace_back(record.id);
    }
    if (!doomed.empty())
        deleteByIds(doomed);
    return true;
}

BillDao::AssetUnlinkCount BillDao::unlinkAsset(const QString &userId, qint64 assetId)
{
    Database &db = database();
    Transaction tx(db);
    AssetUnlinkCount count;
    // Each OR term starts with an indexed link column, so only the account's bills are read;
    // "+userid" keeps the planner off the user's index, which holds every bill of the file.
    count.deleted = db.execute("DELETE FROM user_bill WHERE +userid=? AND status!=?"
                               " AND ((assetid=? AND type IN (4, 6, 7, 9))"
                               " OR (fromid=? AND type IN (2, 3, 10, 11))"
                               " OR (targetid=? AND type IN (2, 3)))",
        { userId, Bill::kStatusDeleted, assetId, assetId, assetId });
    for (const char *link : { "assetid", "fromid", "targetid" }) {
        const std::string name = column(link);
        count.linksCleared += db.execute(
            "UPDATE user_bill SET " + name + "=-1 WHERE " + name + "=? AND +userid=? AND status!=?",
            { assetId, userId, Bill::kStatusDeleted });
    }
    tx.commit();
    return count;
}

void BillDao::saveAll(const QList<Bill> &bills)
{
    Transaction tx(database());
    storeBills(bills);
    tx.commit();
}

// Inside the caller's transaction, with no savepoint of its own (which would make SQLite copy
// every page it touches to the statement journal first), in statements of many rows
// (RowDao::insertOrReplaceRows).
//
// The rows go in ascending id order (a later bill of the same id still wins): the remark index
// (FTS5) writes its pending entries out as a new segment whenever a row id is not above the one
// it wrote before in the transaction, so a page in list order (newest first) would cost a
// segment, and the merging of segments, per bill.
void BillDao::storeBills(const QList<Bill> &bills)
{
    std::vector<PulledBill> rows;
    rows.reserve(static_cast<size_t>(bills.size()));
    for (const Bill &bill : bills)
        rows.push_back(PulledBill::of(bill));
    storeBills(std::move(rows));
}

void BillDao::storeBills(std::vector<PulledBill> bills)
{
    QSet<qint64> seen;
    CategoryDao categories(&database());
    for (const PulledBill &bill : bills) {
        if (bill.categoryId && bill.categoryRow && !seen.contains(*bill.categoryId)) {
            seen.insert(*bill.categoryId);
            categories.insertOrReplaceRow(*bill.categoryRow);
        }
    }
    std::stable_sort(bills.begin(), bills.end(),
        [](const PulledBill &a, const PulledBill &b) { return a.id < b.id; });
    // Runs of rows in JSON and runs of plain rows in turn, so that the rows keep their order.
    std::optional<StorableColumns> plainColumns;
    for (size_t begin = 0; begin < bills.size();) {
        const bool plain = bills[begin].plain != nullptr;
        size_t end = begin + 1;
        while (end < bills.size() && (bills[end].plain != nullptr) == plain)
            ++end;
        if (plain) {
            if (!plainColumns) {
                plainColumns = storableColumns(std::vector<std::string_view>(
                    PlainBillRows::kColumnNames.begin(), PlainBillRows::kColumnNames.end()));
            }
            storePlainRows(*plainColumns, bills.data() + begin, end - begin);
        } else {
            std::vector<Json> rows;
            rows.reserve(end - begin);
            for (size_t i = begin; i < end; ++i)
                rows.push_back(std::move(bills[i].row));
            insertOrReplaceRows(std::move(rows));
        }
        begin = end;
    }
}

// The rows bound straight from their values, in statements of as many rows as
// insertOrReplaceRows puts in one, with the values makeStorable would give them: a null in a NOT
// NULL column as its default or neutral value, the NOT NULL columns without default that the
// rows lack as their neutral value.
void BillDao::storePlainRows(const StorableColumns &columns, const PulledBill *bills, size_t count)
{
    Database &db = database();
    const size_t most = rowsPerInsert(columns.count());
    Statement insert;
    size_t prepared = 0;
    for (size_t begin = 0; begin < count;) {
        const size_t rows = std::min(most, count - begin);
        if (rows != prepared) {
            insert = db.prepare(insertOrReplaceSql(columns, rows));
            prepared = rows;
        } else {
            insert.reset(true);
        }
        int index = 0;
        for (size_t i = begin; i < begin + rows; ++i) {
            const PlainBillRows &page = *bills[i].plain;
            const PlainBillValue *values = page.row(bills[i].plainRow);
            for (size_t column = 0; column < PlainBillRows::kColumns; ++column) {
                const PlainBillValue &value = values[column];
                ++index;
                switch (value.kind) {
                case PlainBillValue::Integer:
                    insert.bindInt64(index, value.integer);
                    break;
                case PlainBillValue::Real:
                    insert.bindDouble(index, value.real);
                    break;
                case PlainBillValue::Text:
                    // The page's texts outlive the statement.
                    insert.bindTextInPlace(index, page.text(value));
                    break;
                case PlainBillValue::Null:
                    if (const std::optional<Json> &fallback = columns.nullAs[column])
                        insert.bind(index, SqlValue(*fallback));
                    else
                        insert.bindNull(index);
                    break;
                }
            }
            for (const auto &[name, neutral] : columns.added)
                insert.bind(++index, SqlValue(neutral));
        }
        insert.execute();
        begin += rows;
    }
}
