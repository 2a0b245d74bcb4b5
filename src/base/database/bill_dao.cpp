#include "base/database/bill_dao.h"

#include "base/records/book_config.h"
#include "base/records/filter/assets_filter.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/currency_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/records/filter/image_filter.h"
#include "base/records/filter/keyword_filter.h"
#include "base/records/filter/money_filter.h"
#include "base/records/filter/source_filter.h"
#include "base/records/filter/tags_filter.h"
#include "base/records/filter/types_filter.h"
#include "base/config/user_api_configs.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_log.h"
#include "base/database/schema.h"
#include "base/database/tag_dao.h"
#include "base/database/transaction.h"
#include "base/utils/clock.h"
#include "base/utils/money/money_settings.h"
#include "base/utils/money/nx_money_formatter.h"

#include <QHash>

#include <algorithm>
#include <deque>

namespace {

bool isSubBillType(int type)
{
    return type == Bill::kTypeRefund || type == Bill::kTypeBaoxiaoRecord;
}

// Reads bills straight from the columns of a statement over user_bill, without building a JSON
// row first: that costs more than the query itself on a month of bills. Every value is read
// as Bill::fromJson reads it from a row; a row with a value of a kind that this reader does
// not expect (a text id, an extra text that is not an object ...) is handed to Bill::fromJson
// whole, so both ways give the same bill or the same error.
class BillRowReader
{
public:
    explicit BillRowReader(const Statement &st)
    {
        std::fill(std::begin(index_), std::end(index_), -1);
        for (int i = 0; i < st.columnCount(); ++i) {
            const std::string name = st.columnName(i);
            for (int c = 0; c < kColumnCount; ++c) {
                if (name == kColumns[c])
                    index_[c] = i;
            }
        }
        complete_ = std::none_of(std::begin(index_), std::end(index_), [](int i) { return i < 0; });
    }

    // Reads the current row into `b` (a default bill); false when the row gives no bill.
    bool read(const Statement &st, Bill &b) const
    {
        if (complete_ && readColumns(st, b))
            return true;
        std::optional<Bill> bill = Bill::fromJson(st.row());
        if (!bill)
            return false;
        b = std::move(*bill);
        return true;
    }

private:
    enum Column {
        Id,
        Userid,
        Type,
        Remark,
        Money,
        Status,
        Cateid,
        Time,
        Createtime,
        Updatetime,
        Assetid,
        Fromid,
        Targetid,
        Descinfo,
        Extra,
        Fromact,
        Targetact,
        Packid,
        Bookid,
        Images,
        Platform,
        Username,
        Bookname,
        kColumnCount
    };
    static constexpr const char *kColumns[kColumnCount]
        = { "id", "userid", "type", "remark", "money", "status", "cateid", "time", "createtime",
              "updatetime", "assetid", "fromid", "targetid", "descinfo", "extra", "fromact",
              "targetact", "packid", "bookid", "images", "platform", "username", "bookname" };

    int type(const Statement &st, Column c) const { return st.columnType(index_[c]); }

    // An integer column; `nullValue` for NULL (none: NULL is not expected). False: another kind.
    bool integer(const Statement &st, Column c, qint64 &out,
        std::optional<qint64> nullValue = std::nullopt) const
    {
        switch (type(st, c)) {
        case kInteger:
            out = st.columnInt64(index_[c]);
            return true;
        case kNull:
            if (!nullValue)
                return false;
            out = *nullValue;
            return true;
        default:
            return false;
        }
    }

    // A text column that may be NULL (a null QString).
    bool text(const Statement &st, Column c, QString &out) const
    {
        switch (type(st, c)) {
        case kText:
            out = st.columnString(index_[c]);
            return true;
        case kNull:
            out = QString();
            return true;
        default:
            return false;
        }
    }

    // Fills a default bill; false (the bill then half filled) for a row of unexpected kinds.
    bool readColumns(const Statement &st, Bill &b) const
    {
        qint64 value = 0;
        if (!integer(st, Id, b.id) || !integer(st, Status, value))
            return false;
        b.status = int(value);
        if (!integer(st, Type, value))
            return false;
        b.type = int(value);
        if (!integer(st, Time, b.time) || type(st, Userid) != kText)
            return false;
        b.userid = st.columnString(index_[Userid]);
        switch (type(st, Money)) {
        case kInteger:
            b.money = double(st.columnInt64(index_[Money]));
            break;
        case kFloat:
            b.money = st.columnDouble(index_[Money]);
            break;
        default:
            return false;
        }
        if (!text(st, Remark, b.remark) || !text(st, Descinfo, b.descinfo)
            || !text(st, Fromact, b.fromact) || !text(st, Targetact, b.targetact)
            || !text(st, Username, b.userName) || !text(st, Bookname, b.bookName))
            return false;
        if (type(st, Cateid) == kInteger)
            b.cateid = st.columnInt64(index_[Cateid]);
        else if (type(st, Cateid) != kNull)
            return false;
        if (!integer(st, Createtime, b.createtime, 0) || !integer(st, Updatetime, b.updatetime, 0)
            || !integer(st, Assetid, b.assetid, -1) || !integer(st, Fromid, b.fromid, -1)
            || !integer(st, Targetid, b.targetid, -1) || !integer(st, Packid, b.packId, -1)
            || !integer(st, Bookid, b.bookId, -1) || !integer(st, Platform, b.platform, 0))
            return false;
        return readExtra(st, b) && readImages(st, b);
    }

    bool readExtra(const Statement &st, Bill &b) const
    {
        if (type(st, Extra) == kNull)
            return true;
        if (type(st, Extra) != kText)
            return false;
        const std::string text = st.columnText(index_[Extra]);
        if (text == "null" || text == "[]")
            return true;
        const Json map = Json::parse(text, nullptr, false);
        if (!map.is_object())
            return false;
        b.extra = BillExtra::fromJson(map);
        return true;
    }

    bool readImages(const Statement &st, Bill &b) const
    {
        // A NULL column or the text of an empty list or of null is an empty list.
        b.images = QStringList();
        if (type(st, Images) == kNull)
            return true;
        if (type(st, Images) != kText)
            return false;
        const std::string text = st.columnText(index_[Images]);
        if (text == "[]" || text == "null")
            return true;
        const Json list = Json::parse(text, nullptr, false);
        if (!list.is_array())
            return false;
        for (const Json &entry : list) {
            if (entry.is_null())
                continue;
            if (!entry.is_string())
                return false;
            b.images->append(QString::fromStdString(entry.get<std::string>()));
        }
        return true;
    }

    static constexpr int kInteger = 1, kFloat = 2, kText = 3, kNull = 5;

    int index_[kColumnCount];
    bool complete_ = false;
};

// The caches of one load: every category, tag and sub-bill is read at most once.
class BillLoader
{
public:
    BillLoader(BillDao &bills, const std::deque<Bill> *listed = nullptr)
        : bills_(bills)
        , categories_(&bills.database())
        , tags_(&bills.database())
        , listed_(listed)
    {
        if (listed_) {
            for (size_t i = 0; i < listed_->size(); ++i) {
                if (isSubBillType((*listed_)[i].type))
                    listedSubBills_.insert((*listed_)[i].id, i);
            }
        }
    }

    const std::optional<Category> &category(qint64 id)
    {
        auto it = categoryCache_.find(id);
        if (it == categoryCache_.end()) {
            std::optional<Category> found;
            if (const std::optional<Json> row = categories_.findItemById(id))
                found = categories_.parseFromDB(*row);
            it = categoryCache_.insert(id, std::move(found));
        }
        return *it;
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
        if (const std::optional<Category> &c = category(*bill.cateid)) {
            bill.category = c;
            if (withParent && c->parentId && *c->parentId >= 0)
                bill.parentCategory = category(*c->parentId);
        }
    }

    void fillTags(Bill &bill)
    {
        if (!bill.extra || !bill.extra->tagIDs)
            return;
        for (const QString &id : *bill.extra->tagIDs) {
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

    void fillSubBills(Bill &bill, bool withBaoxiao)
    {
        if (!bill.extra)
            return;
        bill.refundBills = subBills(bill.extra->getRefundBillIds());
        if (withBaoxiao)
            bill.baoxiaoBills = subBills(bill.extra->getBaoxiaoEDBillIds());
    }

private:
    const std::optional<Bill> &subBill(qint64 id)
    {
        auto it = subBillCache_.find(id);
        if (it != subBillCache_.end())
            return *it;
        std::optional<Bill> bill;
        if (const auto listed = listedSubBills_.constFind(id); listed != listedSubBills_.cend()) {
            bill = (*listed_)[*listed];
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
    const std::deque<Bill> *listed_;
    QHash<qint64, size_t> listedSubBills_;
    QHash<qint64, std::optional<Category>> categoryCache_;
    QHash<QString, std::optional<Tag>> tagCache_;
    QHash<qint64, std::optional<Bill>> subBillCache_;
};

bool hasAnyTag(const Bill &bill, const QSet<QString> &tagIds)
{
    if (!bill.extra || !bill.extra->tagIDs)
        return false;
    for (const QString &id : *bill.extra->tagIDs) {
        if (tagIds.contains(id))
            return true;
    }
    return false;
}

SqlArgs idArgs(const QList<qint64> &ids)
{
    return SqlArgs(ids.cbegin(), ids.cend());
}

bool tagSwitch(std::optional<bool> given)
{
    return given ? *given : UserApiConfigs::isTagEnabled();
}

// "?, ?, ?" for a list of n values.
std::string marks(qsizetype n)
{
    std::string text;
    for (qsizetype i = 0; i < n; ++i)
        text += i == 0 ? "?" : ", ?";
    return text;
}

// "col IN (?, ...)" with the values appended to `args`.
template<class T> std::string inList(const char *column, const T &values, SqlArgs &args)
{
    for (const auto &value : values)
        args.emplace_back(value);
    return std::string(column) + " IN (" + marks(values.size()) + ")";
}

// The currency of a bill: the source currency of its currency record, else the base currency.
QString billCurrency(const Bill &bill, const QString &baseCurrency)
{
    const CurrencyExtra *record = bill.getCurrencyExtra();
    if (record && !record->srcSymbol.isEmpty())
        return record->srcSymbol;
    return baseCurrency;
}

// Whether SQLite's LIKE (which folds only ASCII letters) finds everything that a
// case-insensitive comparison of the keyword finds: true unless the keyword holds a letter
// outside ASCII that has another case.
bool likeFoldsLikeQt(const QString &keyword)
{
    for (const QChar c : keyword) {
        if (c.unicode() >= 0x80 && (c.toLower() != c || c.toUpper() != c))
            return false;
    }
    return true;
}

} // namespace

std::vector<OrderByCol> BillDao::billOrderCols(bool asc)
{
    return { { "time", asc }, { "packid", asc }, { "id", asc } };
}

std::string BillDao::buildOrderCols()
{
    return *buildOrderSQL(billOrderCols());
}

QList<Bill> BillDao::listFromDB(
    const std::vector<Json> &rows, bool loadCategory, const BillLoadOptions &options)
{
    std::deque<Bill> bills;
    for (const Json &row : rows) {
        if (std::optional<Bill> bill = parseFromDB(row))
            bills.push_back(std::move(*bill));
    }
    return loadBills(bills, loadCategory, options);
}

// A bill is a large value (over a kilobyte): lists read their rows into a deque, which never
// moves what it holds, and each bill is then moved once, into the result.
QList<Bill> BillDao::loadBills(
    std::deque<Bill> &bills, bool loadCategory, const BillLoadOptions &options)
{
    QList<Bill> result;
    if (bills.empty())
        return result;
    // All rows are read first, so a refund or reimbursement record that the list holds serves
    // its source bill wherever it stands in the list.
    BillLoader loader(*this, &bills);
    result.reserve(qsizetype(bills.size()));
    for (Bill &listed : bills) {
        // Sub-bills stay in `bills` for the loader; the others can be moved out.
        if (isSubBillType(listed.type))
            result.append(listed);
        else
            result.append(std::move(listed));
        Bill &bill = result.last();
        loader.fillSubBills(bill, options.loadSubBaoxiaoBills);
        if (options.filter && !options.filter(bill)) {
            result.removeLast();
            continue;
        }
        loader.decorate(bill, loadCategory, options.loadParentCategory);
    }
    return result;
}

std::vector<Bill> BillDao::queryBills(
    const Where &where, const std::vector<OrderByCol> &order, std::optional<qint64> limit)
{
    std::deque<Bill> read;
    readBills(read, where, order, limit);
    return std::vector<Bill>(
        std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
}

void BillDao::readBills(std::deque<Bill> &out, const Where &where,
    const std::vector<OrderByCol> &order, std::optional<qint64> limit)
{
    std::string sql = "SELECT * FROM user_bill" + whereClause(where) + orderClause(order);
    SqlArgs args = where.args();
    if (limit) {
        sql += " LIMIT ?";
        args.emplace_back(*limit);
    }
    Statement st = database().prepare(sql);
    st.bindAll(args);
    std::optional<BillRowReader> reader;
    while (st.step()) {
        if (!reader)
            reader.emplace(st);
        // Filled where it stays.
        if (!reader->read(st, out.emplace_back()))
            out.pop_back();
    }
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

QList<Bill> BillDao::loadList(const Where &where, const std::vector<OrderByCol> &order,
    std::optional<qint64> limit, bool loadCategory, const BillLoadOptions &options)
{
    std::deque<Bill> bills;
    readBills(bills, where, order, limit);
    return loadBills(bills, loadCategory, options);
}

// The keyword test of the search: a bill matches by category, by amount, by tag or by remark.
class BillDao::KeywordTest
{
public:
    QString keyword; // trimmed
    QString escaped; // for LIKE patterns
    QSet<qint64> categoryIds;
    double number = -1; // the keyword read as an amount, -1 when it is none
    QSet<QString> tagIds;

    bool matches(const Bill &bill) const
    {
        if (bill.cateid && categoryIds.contains(*bill.cateid))
            return true;
        if (number > 0) {
            if (bill.money == number)
                return true;
            const CurrencyExtra *record = bill.getCurrencyExtra();
            if (record && record->srcValue == number)
                return true;
        }
        if (!tagIds.isEmpty() && hasAnyTag(bill, tagIds))
            return true;
        return bill.remark.contains(keyword, Qt::CaseInsensitive);
    }

    // A condition that every matching row meets (and few others do), so the search reads only
    // candidate rows; `matches` then decides.
    std::string candidates(SqlArgs &args) const
    {
        std::vector<std::string> alternatives;
        if (!categoryIds.isEmpty())
            alternatives.push_back(inList("cateid", categoryIds, args));
        if (number > 0) {
            alternatives.emplace_back("money=?");
            args.emplace_back(number);
            alternatives.emplace_back("instr(extra, ?)>0");
            args.emplace_back("\"curr\"");
        }
        for (const QString &id : tagIds) {
            alternatives.emplace_back("instr(extra, ?)>0");
            args.emplace_back(QStringLiteral("\"") + id + QStringLiteral("\""));
        }
        if (likeFoldsLikeQt(keyword)) {
            alternatives.push_back("remark LIKE ?" + RowDao::escapeValue());
            args.emplace_back(QStringLiteral("%") + escaped + QStringLiteral("%"));
        } else {
            alternatives.emplace_back("remark IS NOT NULL AND remark!=''");
        }
        std::string sql;
        for (const std::string &a : alternatives)
            sql += (sql.empty() ? "(" : " OR (") + a + ")";
        return sql;
    }
};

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
    if (options.currencyFilter) {
        const QString wanted = options.currencyFilter->currency;
        const QString base = options.baseCurrency.isNull()
            ? MoneySettings::current().getBaseCurrency()
            : options.baseCurrency;
        load.filter = [wanted, base, dbFilter = options.dbFilter](const Bill &bill) {
            return (!dbFilter || dbFilter(bill)) && billCurrency(bill, base) == wanted;
        };
    } else {
        load.filter = options.dbFilter;
    }
    const std::vector<OrderByCol> order
        = options.order.empty() ? billOrderCols(!options.sortByTimeDesc) : options.order;
    for (qint64 bookId : bookIds) {
        Where where;
        if (bookId == -1) {
            where = Where::sql({ "userid=?", "bookid=?", "time>=?", "time<=?", "status!=?" },
                { userId, bookId, start, end, Bill::kStatusDeleted });
        } else if (options.memberId.isNull()) {
            where = Where::sql({ "bookid=?", "time>=?", "time<=?", "status!=?" },
                { bookId, start, end, Bill::kStatusDeleted });
        } else {
            where = Where::sql({ "bookid=?", "time>=?", "time<=?", "status!=?", "userid=?" },
                { bookId, start, end, Bill::kStatusDeleted, options.memberId });
        }
        QList<Bill> bills = loadList(where, order, std::nullopt, true, load);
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
    const Where where = bookId == -1
        ? Where::sql({ "userid=?", "cateid=?", "time>=?", "time<=?", "status!=?" },
            { userId, categoryId, start, end, Bill::kStatusDeleted })
        : Where::sql({ "bookid=?", "cateid=?", "time>=?", "time<=?", "status!=?" },
            { bookId, categoryId, start, end, Bill::kStatusDeleted });
    BillLoadOptions load;
    load.filter = test;
    return loadList(where, billOrderCols(), std::nullopt, true, load);
}

QList<Bill> BillDao::listByCategory(const QString &userId, qint64 bookId, qint64 categoryId,
    const DateFilter &date, const BookConfig *config, bool includeSubCategories,
    const BillListOptions &options)
{
    const auto [start, end] = BookConfig::getTimeRangeByDateFilter(date, config);
    BillFilter test = options.dbFilter;
    if (options.currencyFilter) {
        const QString wanted = options.currencyFilter->currency;
        const QString base = options.baseCurrency.isNull()
            ? MoneySettings::current().getBaseCurrency()
            : options.baseCurrency;
        test = [wanted, base, dbFilter = options.dbFilter](const Bill &bill) {
            return (!dbFilter || dbFilter(bill)) && billCurrency(bill, base) == wanted;
        };
    }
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

QSet<qint64> BillDao::searchCategoryIds(
    const QString &userId, qint64 bookId, const QString &escapedKeyword, bool includeSubCategories)
{
    CategoryDao categories(&database());
    const QString pattern = QStringLiteral("%") + escapedKeyword + QStringLiteral("%");
    const std::string like = "name LIKE ?" + escapeValue();
    const Where where = bookId == -1
        ? Where::sql({ like, "userid=?", "bookid=?" }, { pattern, userId, bookId })
        : Where::sql({ like, "bookid=?" }, { pattern, bookId });
    QSet<qint64> ids;
    for (const Json &row : categories.listColumns({ "id", "parentid", "level", "type" }, where)) {
        const std::optional<Category> category = categories.parseFromDB(row);
        if (!category || !category->id)
            continue;
        if (includeSubCategories && category->level == 1 && category->parentId == -1) {
            for (qint64 sub : categories.getSubListIds(*category->id))
                ids.insert(sub);
        }
        ids.insert(*category->id);
    }
    return ids;
}

QSet<QString> BillDao::searchTags(const QString &userId, const QString &escapedKeyword)
{
    QSet<QString> ids;
    if (escapedKeyword.isEmpty())
        return ids;
    TagDao tags(&database());
    const Where where = Where::sql({ "userid=?", "name LIKE ?" + escapeValue() },
        { userId, QStringLiteral("%") + escapedKeyword + QStringLiteral("%") });
    for (const Json &row : tags.listColumns({ "id" }, where)) {
        if (row["id"].is_string())
            ids.insert(QString::fromStdString(row["id"].get<std::string>()));
    }
    return ids;
}

std::optional<BillDao::KeywordTest> BillDao::buildSearchDBFilter(const QString &userId,
    qint64 bookId, const QString &keyword, bool includeSubCategories, bool tagEnabled)
{
    KeywordTest test;
    test.keyword = keyword.trimmed();
    test.escaped = escapeKeyword(test.keyword);
    if (test.escaped.isEmpty())
        return std::nullopt;
    test.categoryIds = searchCategoryIds(userId, bookId, test.escaped, includeSubCategories);
    test.number = NXMoneyFormatter::string2Double(test.keyword, -1);
    if (tagEnabled)
        test.tagIds = searchTags(userId, test.escaped);
    return test;
}

QList<Bill> BillDao::search(const QString &userId, const BookFilter &books, const BillSearch &query)
{
    QList<Bill> result;
    for (qint64 bookId : books.ids())
        result.append(searchInner(userId, bookId, query));
    return result;
}

QList<Bill> BillDao::searchInner(const QString &userId, qint64 bookId, const BillSearch &query)
{
    std::vector<std::string> conditions;
    SqlArgs args;
    const auto add
        = [&conditions](std::string condition) { conditions.push_back(std::move(condition)); };
    if (bookId == -1) {
        add("userid=?");
        args.emplace_back(userId);
    }
    add("bookid=?");
    args.emplace_back(bookId);
    if (query.date && !query.date->isAll()) {
        add("time>=?");
        args.emplace_back(query.date->getStartDayInSec());
        add("time<=?");
        args.emplace_back(query.date->getEndDayInSec());
    }
    if (query.types && !query.types->isAll()) {
        if (query.types->types().isEmpty())
            return {};
        add(inList("type", query.types->types(), args));
    }
    if (query.source && query.source->source != -1) {
        const int source = query.source->source;
        if (source == 120) {
            add("platform=? OR platform=?");
            args.emplace_back(Bill::kPlatformRepeatV2);
            args.emplace_back(Bill::kPlatformRepeat);
        } else if (source == 1) {
            add("platform>0 AND platform!=120 AND platform!=1 AND platform!=121");
        } else {
            add("platform=?");
            args.emplace_back(source);
        }
    }
    if (query.money) {
        const double min = query.money->min;
        const double max = query.money->max;
        if (min >= 0 && max < 0) {
            add("money>=?");
            args.emplace_back(min);
        } else if (min < 0 && max > 0) {
            add("money<=?");
            args.emplace_back(max);
        } else if (min >= 0 && max >= 0 && min <= max) {
            add("money>=?");
            args.emplace_back(min);
            add("money<=?");
            args.emplace_back(max);
        }
    }
    if (query.image) {
        if (query.image->value == 1)
            add("images IS NOT NULL AND images!='[]'");
        else if (query.image->value == 0)
            add("images IS NULL OR images='[]'");
    }
    add("status!=?");
    args.emplace_back(Bill::kStatusDeleted);
    if (query.withoutAssets)
        add("assetid<=0 AND fromid<=0 AND targetid<=0");

    const std::optional<KeywordTest> keyword = buildSearchDBFilter(
        userId, bookId, query.keyword, query.includeSubCategories, tagSwitch(query.tagEnabled));
    const QSet<QString> tagIds = [&query] {
        QSet<QString> ids;
        if (query.tags) {
            for (const QString &id : query.tags->getTagIds())
                ids.insert(id);
        }
        return ids;
    }();
    const QSet<qint64> assetIds = [&query] {
        QSet<qint64> ids;
        if (query.assets) {
            for (qint64 id : query.assets->ids())
                ids.insert(id);
        }
        return ids;
    }();
    qCDebug(lcDb) << "=======搜索筛选 " << assetIds << "  " << tagIds;

    // Narrowing that the final test repeats exactly, so that only candidate rows are read.
    if (!assetIds.isEmpty()) {
        std::string any = inList("assetid", assetIds, args);
        any += " OR " + inList("fromid", assetIds, args);
        any += " OR " + inList("targetid", assetIds, args);
        add(any);
    }
    if (!tagIds.isEmpty()) {
        std::string any;
        for (const QString &id : tagIds) {
            any += (any.empty() ? "" : " OR ") + std::string("instr(extra, ?)>0");
            args.emplace_back(QStringLiteral("\"") + id + QStringLiteral("\""));
        }
        add(any);
    }
    const bool hasKeyword = !query.keyword.trimmed().isEmpty();
    if (keyword)
        add(keyword->candidates(args));

    BillLoadOptions load;
    load.filter = [&](const Bill &bill) {
        if (!assetIds.isEmpty() && !assetIds.contains(bill.assetid)
            && !assetIds.contains(bill.fromid) && !assetIds.contains(bill.targetid))
            return false;
        if (!tagIds.isEmpty() && !hasAnyTag(bill, tagIds))
            return false;
        if (!hasKeyword)
            return true;
        return keyword && keyword->matches(bill);
    };
    return loadList(
        Where::sql(conditions, args), billOrderCols(!query.newestFirst), std::nullopt, true, load);
}

QList<Bill> BillDao::loadBaoxiao(const QString &userId, qint64 bookId, BXFilterType state,
    const KeywordFilter *keyword, std::optional<bool> tagEnabled)
{
    std::vector<std::string> conditions = { "userid=? OR userid=?", "bookid=?" };
    SqlArgs args = { userId, QStringLiteral(""), bookId };
    if (state == BXFilterType::Not) {
        conditions.emplace_back("type=?");
        args.emplace_back(Bill::kTypeBaoxiao);
    } else {
        // The records and refunds are read too, so the loader finds them among the rows.
        conditions.emplace_back("type=? OR type=? OR type=?");
        args.emplace_back(Bill::kTypeBaoxiao);
        args.emplace_back(Bill::kTypeBaoxiaoRecord);
        args.emplace_back(Bill::kTypeRefund);
    }
    conditions.emplace_back("status=?");
    args.emplace_back(Bill::kStatusSynced);

    const QString text = keyword ? keyword->keyword : QString();
    const std::optional<KeywordTest> test
        = buildSearchDBFilter(userId, bookId, text, false, tagSwitch(tagEnabled));
    BillLoadOptions load;
    load.loadSubBaoxiaoBills = state != BXFilterType::Not;
    load.filter = [&](const Bill &bill) {
        if (!bill.isBaoXiao())
            return false;
        if (state == BXFilterType::OnlyHas && !bill.hasBaoxiaoedCompat())
            return false;
        if (state == BXFilterType::Not && bill.hasBaoxiaoedCompat())
            return false;
        if (text.isEmpty())
            return true;
        return test && test->matches(bill);
    };
    return loadList(Where::sql(conditions, args), billOrderCols(), std::nullopt, true, load);
}

QList<Bill> BillDao::listByTag(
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
    BillLoadOptions options;
    if (!tagIds.isEmpty())
        options.filter = [&tagIds](const Bill &bill) { return hasAnyTag(bill, tagIds); };
    return loadList(Where::sql(conditions, args), billOrderCols(), std::nullopt, true, options);
}

QList<Bill> BillDao::listByAsset(
    const QString &userId, qint64 assetId, qint64 startTimeInSec, qint64 endTimeInSec)
{
    std::vector<std::string> conditions
        = { "userid=?", "assetid=? OR fromid=? OR targetid=?", "status!=?" };
    SqlArgs args = { userId, assetId, assetId, assetId, Bill::kStatusDeleted };
    if (startTimeInSec >= 0) {
        conditions.emplace_back("time>=?");
        args.emplace_back(startTimeInSec);
    }
    if (endTimeInSec > 0) {
        conditions.emplace_back("time<=?");
        args.emplace_back(endTimeInSec);
    }
    return loadList(Where::sql(conditions, args), billOrderCols(), std::nullopt, true);
}

QList<Bill> BillDao::listByPackId(
    const QString &userId, qint64 packId, std::optional<qint64> assetId, bool sortByTimeDesc)
{
    std::vector<std::string> conditions = { "userid=?", "packid=?", "status!=?" };
    SqlArgs args = { userId, packId, Bill::kStatusDeleted };
    if (assetId) {
        conditions.emplace_back("assetid=?");
        args.emplace_back(*assetId);
    }
    return loadList(
        Where::sql(conditions, args), billOrderCols(!sortByTimeDesc), std::nullopt, true);
}

qint64 BillDao::findLastBillOfTransfer(const QString &userId, qint64 bookId)
{
    const Where where
        = Where::sql({ "userid=? OR userid=''", "bookid=?", "type=? OR type=?", "status!=?" },
            { userId, bookId, Bill::kTypeTransfer, Bill::kTypeCreditRepay, Bill::kStatusDeleted });
    const std::vector<Bill> found = queryBills(where, billOrderCols(), 1);
    return found.empty() ? -1 : found.front().fromid;
}

qint64 BillDao::findLastBillByCategory(const QString &userId, const Category &category)
{
    const Where where = Where::sql({ "userid=? OR userid=''", "bookid=?", "cateid=?", "status!=?",
                                       "time<=?", "type!=?", "type!=?" },
        { userId, category.bookId, category.id, Bill::kStatusDeleted, Clock::nowSeconds(),
            Bill::kTypeBaoxiaoRecord, Bill::kTypeRefund });
    const std::vector<Bill> found = queryBills(where, billOrderCols(), 1);
    return found.empty() ? -1 : found.front().assetid;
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
            ? QString::fromStdString(row["descinfo"].get<std::string>())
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
        return deleteAll(Where::sql(
            { "userid=?", "bookid=?", "time>=?", "time<?" }, { userId, bookId, start, end }));
    }
    return deleteAll(Where::sql({ "bookid=?", "time>=?", "time<?" }, { bookId, start, end }));
}

void BillDao::deleteImportList(const QString &userId, qint64 packId)
{
    if (packId > 0)
        deleteAll(Where::equals({ "userid", "packid" }, { userId, packId }));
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

QList<Bill> BillDao::listUnSync(const QString &userId, qint64 limit)
{
    const Where where = Where::sql(
        { "userid=? OR userid=''", std::string(Schema::kUnsyncedBillCondition), "type!=?" },
        { userId, Bill::kTypeBaoxiaoPack });
    return loadList(where, billOrderCols(), limit, false);
}

qint64 BillDao::getUnSyncCount(const QString &userId)
{
    const Json value = database().queryValue("SELECT count(id) FROM user_bill WHERE (userid=? OR "
                                             "userid='') AND "
            + std::string(Schema::kUnsyncedBillCondition) + " AND type!=?",
        { userId, Bill::kTypeBaoxiaoPack });
    return value.is_number_integer() ? value.get<qint64>() : 0;
}

void BillDao::saveAll(const QList<Bill> &bills)
{
    Transaction tx(database());
    storeBills(bills);
    tx.commit();
}

// Row by row inside the caller's transaction: a savepoint of its own would make SQLite copy
// every page it touches to the statement journal first (a third of the time of a pulled page).
void BillDao::storeBills(const QList<Bill> &bills)
{
    QSet<qint64> seen;
    CategoryDao categories(&database());
    for (const Bill &bill : bills) {
        insertOrReplaceRow(bill.toDbJson());
        if (bill.category && bill.category->id && !seen.contains(*bill.category->id)) {
            seen.insert(*bill.category->id);
            categories.insertOrReplaceRow(bill.category->toDbJson());
        }
    }
}

int BillDao::savePullResult(const std::optional<QList<Bill>> &changes,
    const std::optional<QList<qint64>> &deletes, const std::optional<QList<Category>> &categories)
{
    Transaction tx(database());
    // The push queue is small and has its own index: read it once for the whole page.
    QSet<qint64> waiting;
    for (const Json &row :
        listColumns({ "id" }, Where::sql({ std::string(Schema::kUnsyncedBillCondition) }, {}))) {
        waiting.insert(row["id"].get<qint64>());
    }
    int done = 0;
    if (changes && !changes->isEmpty()) {
        QList<Bill> stored;
        stored.reserve(changes->size());
        for (const Bill &bill : *changes) {
            if (waiting.contains(bill.id)) {
                qCInfo(lcDb) << "pulled bill" << bill.id << "kept back: changed here, not pushed";
                continue;
            }
            stored.append(bill);
        }
        storeBills(stored);
        done += int(stored.size());
    }
    if (deletes && !deletes->isEmpty()) {
        Statement del = database().prepare("DELETE FROM user_bill WHERE id=?");
        for (qint64 id : *deletes) {
            if (waiting.contains(id))
                continue;
            del.reset();
            del.bind(1, id);
            done += del.execute();
        }
    }
    if (categories && !categories->isEmpty()) {
        CategoryDao dao(&database());
        for (const Category &category : *categories)
            dao.insertOrReplaceRow(category.toDbJson());
    }
    tx.commit();
    return done;
}

QList<std::pair<qint64, qint64>> BillDao::saveSyncResultV1(
    const PushVerdicts &verdicts, const IdGenerator &newId)
{
    QList<std::pair<qint64, qint64>> moved;
    QHash<qint64, Json> sent;
    if (verdicts.pushed) {
        for (const Bill &bill : *verdicts.pushed)
            sent.insert(bill.id, bill.toDbJson());
    }
    Transaction tx(database());
    Statement synced = database().prepare("UPDATE user_bill SET status=? WHERE id=?");
    for (const auto *ids : { &verdicts.newIds, &verdicts.updateIds }) {
        if (!*ids)
            continue;
        for (qint64 id : **ids) {
            if (const auto it = sent.constFind(id); it != sent.cend()) {
                const std::optional<Bill> now = BaseDao::findById(id);
                if (now && now->toDbJson() != *it) {
                    qCInfo(lcDb) << "bill" << id << "edited while being pushed: kept waiting";
                    continue;
                }
            }
            synced.reset();
            synced.bindAll({ Bill::kStatusSynced, id });
            synced.execute();
        }
    }
    if (verdicts.confIds) {
        for (qint64 id : *verdicts.confIds) {
            if (const std::optional<qint64> fresh = moveToNewId(id, newId)) {
                rewriteLinks(id, *fresh);
                moved.append({ id, *fresh });
            }
        }
    }
    if (verdicts.delIds && !verdicts.delIds->isEmpty()) {
        const SqlArgs ids = idArgs(*verdicts.delIds);
        deleteByIds(std::vector<SqlValue>(ids.begin(), ids.end()));
    }
    tx.commit();
    return moved;
}

void BillDao::rewriteLinks(qint64 oldId, qint64 newId)
{
    // Links are kept on both sides (a bill's "rfds"/"bxs"/"refundid" name its refunds and
    // reimbursement records, which name it back in "refundsid"/"bxsid"), so the bills that link
    // to the moved bill are the ones its own extra data names.
    const std::optional<Json> moved
        = database().queryFirst("SELECT userid, extra FROM user_bill WHERE id=?", { newId });
    if (!moved || !(*moved)["extra"].is_string())
        return;
    const Json extra = Json::parse((*moved)["extra"].get<std::string>(), nullptr, false);
    if (!extra.is_object())
        return;
    QSet<qint64> linked;
    for (const char *key : { "refundid", "refundsid", "bxsid" }) {
        if (const auto it = extra.find(key); it != extra.end())
            linked.insert(parseAsInt(*it, -1));
    }
    for (const char *key : { "rfds", "bxs" }) {
        if (const auto it = extra.find(key); it != extra.end() && it->is_object()) {
            for (const auto &entry : it->items())
                linked.insert(parseAsInt(Json(entry.key()), -1));
        }
    }
    const Json owner = (*moved)["userid"];
    const std::string oldText = std::to_string(oldId);
    Statement update = database().prepare("UPDATE user_bill SET extra=?, status=CASE WHEN "
                                          "status=? AND (userid=? OR userid='') THEN ? ELSE "
                                          "status END WHERE id=?");
    for (qint64 id : linked) {
        if (id <= 0 || id == newId)
            continue;
        const std::optional<Json> row
            = database().queryFirst("SELECT extra FROM user_bill WHERE id=?", { id });
        if (!row || !(*row)["extra"].is_string())
            continue;
        Json other = Json::parse((*row)["extra"].get<std::string>(), nullptr, false);
        if (!other.is_object())
            continue;
        bool changed = false;
        for (const char *key : { "refundid", "refundsid", "bxsid" }) {
            if (const auto it = other.find(key);
                it != other.end() && parseAsInt(*it, -1) == oldId) {
                *it = it->is_string() ? Json(std::to_string(newId)) : Json(newId);
                changed = true;
            }
        }
        for (const char *key : { "rfds", "bxs" }) {
            const auto it = other.find(key);
            if (it == other.end() || !it->is_object() || !it->contains(oldText))
                continue;
            // Rebuilt in order, so the link keeps its place among the others.
            Json rebuilt = Json::object();
            for (const auto &entry : it->items())
                rebuilt[entry.key() == oldText ? std::to_string(newId) : entry.key()]
                    = entry.value();
            *it = std::move(rebuilt);
            changed = true;
        }
        if (!changed)
            continue;
        update.reset();
        update.bindAll({ other.dump(), Bill::kStatusSynced, owner, Bill::kStatusChanged, id });
        update.execute();
    }
}

int BillDao::deleteSyncedData()
{
    return deleteAll(Where::equals({ "status" }, { Bill::kStatusSynced }));
}
