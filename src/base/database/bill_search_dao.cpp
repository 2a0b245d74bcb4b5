#include "base/database/bill_search_dao.h"

#include "base/config/user_api_configs.h"
#include "base/database/bill_column_cache.h"
#include "base/database/bill_page_merge.h"
#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_error.h"
#include "base/database/db_log.h"
#include "base/database/plain_figures.h"
#include "base/database/remark_index_upkeep.h"
#include "base/database/schema.h"
#include "base/database/statement.h"
#include "base/database/tag_dao.h"
#include "base/database/transaction.h"
#include "base/records/filter/assets_filter.h"
#include "base/records/filter/book_filter.h"
#include "base/records/filter/date_filter.h"
#include "base/records/filter/image_filter.h"
#include "base/records/filter/keyword_filter.h"
#include "base/records/filter/money_filter.h"
#include "base/records/filter/source_filter.h"
#include "base/records/filter/tags_filter.h"
#include "base/records/filter/types_filter.h"
#include "base/records/json_reader.h"
#include "base/utils/money/nx_money_formatter.h"

#include <sqlite3.h>

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <unordered_map>

namespace {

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

// The remark test (QString::contains with Qt::CaseInsensitive) takes two characters as equal
// when their case foldings are; SQLite's LIKE only when they are the same character or the two
// cases of one ASCII letter. For each character that others fold onto: how many do.
const QHash<char32_t, int> &foldedOnto()
{
    static const QHash<char32_t, int> counts = [] {
        QHash<char32_t, int> onto;
        for (char32_t c = 0; c <= QChar::LastValidCodePoint; ++c) {
            if (QChar::isSurrogate(c))
                continue;
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded != c)
                ++onto[folded];
        }
        return onto;
    }();
    return counts;
}

// Whether LIKE takes as equal to `c` every character that the remark test takes as equal to
// it. False for the letters of other scripts that have cases ("ü": "Ü"), for "k" and "s"
// (the Kelvin sign and the long s fold onto them) and for "ß" (the capital sharp s folds onto
// it); true for the other ASCII characters and for characters without case.
bool likeFindsEveryFoldOf(char32_t c)
{
    const char32_t folded = QChar::toCaseFolded(c);
    const int equal = foldedOnto().value(folded) + (QChar::toCaseFolded(folded) == folded ? 1 : 0);
    const bool asciiLetter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    return equal <= (asciiLetter ? 2 : 1);
}

// The LIKE pattern (with RowDao::escapeValue) that every remark the remark test accepts meets:
// the keyword taken literally, except that each character LIKE would compare more strictly
// than the test stands as "_" (any one character). An ordinary keyword keeps its exact pattern,
// so the narrowing stays as selective as before for it.
QString remarkPattern(const QString &keyword)
{
    QString pattern = QStringLiteral("%");
    for (qsizetype i = 0; i < keyword.size(); ++i) {
        const QChar c = keyword[i];
        if (c.isHighSurrogate() && i + 1 < keyword.size() && keyword[i + 1].isLowSurrogate()) {
            const char32_t code = QChar::surrogateToUcs4(c, keyword[i + 1]);
            pattern += likeFindsEveryFoldOf(code) ? keyword.mid(i, 2) : QStringLiteral("_");
            ++i;
        } else if (c.isSurrogate()) {
            pattern += u'_'; // half a pair: not stored as itself
        } else if (likeFindsEveryFoldOf(c.unicode())) {
            pattern += RowDao::escapeKeyword(QString(c));
        } else {
            pattern += u'_';
        }
    }
    return pattern + u'%';
}

// The query of the remark index (Schema::kRemarkIndex) that every remark the remark test accepts
// meets, or empty when the keyword gives the index nothing to look for. The index folds case
// like LIKE does for the characters likeFindsEveryFoldOf() accepts and finds its phrases as
// substrings, so each run of three or more such characters of the keyword (a trigram index
// finds nothing shorter) becomes a phrase that the remark must hold; the other characters split
// the runs, as they stand as "_" in remarkPattern().
QString remarkIndexQuery(const QString &keyword)
{
    QStringList phrases;
    QString run;
    int runLength = 0; // in characters, a surrogate pair being one
    const auto endRun = [&] {
        if (runLength >= 3)
            phrases.append(u'"' + QString(run).replace(u'"', QStringLiteral("\"\"")) + u'"');
        run.clear();
        runLength = 0;
    };
    for (qsizetype i = 0; i < keyword.size(); ++i) {
        const QChar c = keyword[i];
        if (c.isHighSurrogate() && i + 1 < keyword.size() && keyword[i + 1].isLowSurrogate()) {
            if (likeFindsEveryFoldOf(QChar::surrogateToUcs4(c, keyword[i + 1]))) {
                run += keyword.mid(i, 2);
                ++runLength;
            } else {
                endRun();
            }
            ++i;
        } else if (!c.isSurrogate() && c.unicode() != 0 && likeFindsEveryFoldOf(c.unicode())) {
            run += c;
            ++runLength;
        } else {
            endRun();
        }
    }
    endRun();
    return phrases.join(QStringLiteral(" AND "));
}

// What `instr` looks for in a bill's stored extra data to find one of its tags: the tag id as a
// JSON string, as the bill's writer (Bill::toDbJson) puts it into the "tags" list. The tag
// narrowing relies on the stored JSON holding each tag id as that very text: ordinary ids
// unescaped, never written another way (as \u escapes, say), or a tagged bill would be left out.
QString tagNeedle(const QString &id)
{
    return QString::fromStdString(Json(id.toStdString()).dump());
}

// Above this many out-of-date entries a search does not wait for the remark index (a large
// pull's entries being caught up in the background): it scans the remarks this once.
constexpr qint64 kSearchCatchUpLimit = 5000;

// Whether the remark index can answer now: the few entries left out of date by recent writes
// are brought up to date on the spot, so its answer is exact.
bool remarkIndexReady(Database &db, bool mayWrite)
{
    try {
        const qint64 backlog = Schema::remarkIndexBacklog(db);
        if (backlog == 0)
            return true;
        // A read-only connection (a reader thread's) neither writes the entries nor schedules
        // the upkeep of another thread's connection: it scans the remarks this time.
        if (!mayWrite)
            return false;
        if (backlog > kSearchCatchUpLimit) {
            RemarkIndexUpkeep::schedule(&db);
            return false;
        }
        Transaction tx(db);
        Schema::updateRemarkIndex(db);
        tx.commit();
        return true;
    } catch (const DbError &e) {
        qCWarning(lcDb).noquote() << "remark index not brought up to date:" << e.what();
        return false;
    }
}

// A read that walks one book's time index over a span tests each row's remark itself when that
// costs less than asking the remark index: the index's answer holds the word's matches in every
// book and every month, gathered again by each statement (for a common word tens of thousands,
// where a month of a book has a few thousand rows). Each match of the index's answer costs
// about a third of a row's remark test, so the index is asked only when it holds fewer matches
// than a third of the span's rows; both counts are bounded by the span's rows (the index's
// counted only up to that).
bool spanRowsCheaperThanRemarkIndex(Database &db, const QString &userId, qint64 bookId,
    const std::pair<qint64, qint64> &span, const QString &remarkQuery)
{
    constexpr qint64 kRowTestsPerMatch = 3;
    Statement rows = db.prepare(bookId == -1
            ? "SELECT count(*) FROM user_bill WHERE userid=? AND bookid=? AND time>=? AND time<=?"
            : "SELECT count(*) FROM user_bill WHERE bookid=? AND time>=? AND time<=?");
    if (bookId == -1)
        rows.bindAll({ userId, bookId, span.first, span.second });
    else
        rows.bindAll({ bookId, span.first, span.second });
    const qint64 spanRows = rows.step() ? rows.columnInt64(0) : 0;
    const qint64 bound = spanRows / kRowTestsPerMatch;
    Statement matches
        = db.prepare("SELECT count(*) FROM (SELECT rowid FROM " + std::string(Schema::kRemarkIndex)
            + " WHERE " + std::string(Schema::kRemarkIndex) + " MATCH ? LIMIT ?)");
    matches.bindAll({ remarkQuery, bound + 1 });
    return matches.step() && matches.columnInt64(0) > bound;
}

} // namespace

// The keyword test of the search: a bill matches by category, by amount, by tag or by remark.
class BillSearchDao::KeywordTest
{
public:
    QString keyword; // trimmed
    QString escaped; // for the LIKE patterns of category and tag names
    QString remarkLike; // the LIKE pattern of the remarks, see remarkPattern()
    QString remarkQuery; // the query of the remark index, see remarkIndexQuery(); empty: none
    QSet<qint64> categoryIds;
    double number = -1; // the keyword read as an amount, -1 when it is none
    QSet<QString> tagIds;

    // Whether the remark index alone gives every candidate row (no category, amount or tag
    // alternative to look for among the book's rows).
    bool onlyThroughRemarkIndex() const
    {
        return !remarkQuery.isEmpty() && categoryIds.isEmpty() && number <= 0 && tagIds.isEmpty();
    }

    // Whether the candidate condition accepts exactly the rows that `matches` accepts among
    // those without tags and without a currency record: no tag or amount alternative, and a
    // remark pattern that LIKE compares exactly as the remark test.
    bool exactInSql() const
    {
        return tagIds.isEmpty() && number <= 0
            && remarkLike == QStringLiteral("%") + escaped + QStringLiteral("%");
    }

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
        if (!tagIds.isEmpty() && BillDao::hasAnyTag(bill, tagIds))
            return true;
        return bill.remark.contains(keyword, Qt::CaseInsensitive);
    }

    // A condition that every matching row meets (and few others do), so the search reads only
    // candidate rows; `matches` then decides.
    std::string candidates(SqlArgs &args, const std::optional<BillTimePart> &idPart) const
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
            args.emplace_back(tagNeedle(id));
        }
        // The remark index finds the few candidate rows without reading every remark; the
        // LIKE then keeps the candidates exactly those of the scan.
        std::string remark;
        if (!remarkQuery.isEmpty()) {
            remark = "id IN (SELECT rowid FROM " + std::string(Schema::kRemarkIndex) + " WHERE "
                + std::string(Schema::kRemarkIndex) + " MATCH ?";
            args.emplace_back(remarkQuery);
            // A part of the ids narrows the index's answer itself, so that only the part's rows
            // are looked up (the same bounds on the row's id, below, keep the part exact).
            if (idPart && idPart->after) {
                remark += " AND rowid>?";
                args.emplace_back(*idPart->after);
            }
            if (idPart && idPart->upTo) {
                remark += " AND rowid<=?";
                args.emplace_back(*idPart->upTo);
            }
            remark += ") AND ";
        }
        alternatives.push_back(remark + "remark LIKE ?" + RowDao::escapeValue());
        args.emplace_back(remarkLike);
        std::string sql;
        for (const std::string &a : alternatives)
            sql += (sql.empty() ? "(" : " OR (") + a + ")";
        return sql;
    }
};

// The conditions of one book's search and the test that decides each candidate row.
struct BillSearchDao::SearchSql
{
    std::vector<std::string> conditions;
    SqlArgs args;
    std::optional<KeywordTest> keyword;
    QSet<QString> tagIds;
    QSet<qint64> assetIds;
    bool hasKeyword = false;

    // Whether the conditions alone decide every row whose extra data holds no tags: the keyword
    // test and the tag filter need no bill then.
    bool exactWithoutTags() const
    {
        if (!tagIds.isEmpty())
            return false;
        if (!hasKeyword)
            return true;
        return keyword && keyword->exactInSql();
    }
    // The loader's options: each row is kept by the search's test.
    BillLoadOptions load() const;
};

QSet<qint64> BillSearchDao::searchCategoryIds(
    const QString &userId, qint64 bookId, const QString &escapedKeyword, bool includeSubCategories)
{
    CategoryDao categories(&bills_.database());
    const QString pattern = QStringLiteral("%") + escapedKeyword + QStringLiteral("%");
    const std::string like = "name LIKE ?" + RowDao::escapeValue();
    // The default book's categories are kept for the guest while nobody is signed in, though
    // the bills then carry the empty user id.
    const QString owner = CategoryDao::defaultBookUserId(userId);
    const Where where = bookId == -1
        ? Where::sql({ like, "userid=?", "bookid=?" }, { pattern, owner, bookId })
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

QSet<QString> BillSearchDao::searchTags(const QString &userId, const QString &escapedKeyword)
{
    QSet<QString> ids;
    if (escapedKeyword.isEmpty())
        return ids;
    TagDao tags(&bills_.database());
    const Where where = Where::sql({ "userid=?", "name LIKE ?" + RowDao::escapeValue() },
        { userId, QStringLiteral("%") + escapedKeyword + QStringLiteral("%") });
    for (const Json &row : tags.listColumns({ "id" }, where)) {
        if (row["id"].is_string())
            ids.insert(QString::fromStdString(row["id"].get<std::string>()));
    }
    return ids;
}

std::optional<BillSearchDao::KeywordTest> BillSearchDao::buildSearchDBFilter(const QString &userId,
    qint64 bookId, const QString &keyword, bool includeSubCategories, bool tagEnabled,
    bool remarkIndexWrites)
{
    KeywordTest test;
    test.keyword = keyword.trimmed();
    test.escaped = RowDao::escapeKeyword(test.keyword);
    if (test.escaped.isEmpty())
        return std::nullopt;
    test.remarkLike = remarkPattern(test.keyword);
    if (Schema::hasRemarkIndex(bills_.database())) {
        test.remarkQuery = remarkIndexQuery(test.keyword);
        if (!test.remarkQuery.isEmpty() && !remarkIndexReady(bills_.database(), remarkIndexWrites))
            test.remarkQuery.clear();
    }
    test.categoryIds = searchCategoryIds(userId, bookId, test.escaped, includeSubCategories);
    test.number = NXMoneyFormatter::string2Double(test.keyword, -1);
    if (tagEnabled)
        test.tagIds = searchTags(userId, test.escaped);
    return test;
}

QList<Bill> BillSearchDao::search(
    const QString &userId, const BookFilter &books, const BillSearch &query)
{
    // The first book's list becomes the result as it is: appending it would copy or move each
    // bill of over a kilobyte into a new block (a common word's 16,000 bills cost as much as
    // reading them).
    static_assert(std::is_nothrow_move_constructible_v<Bill>);
    QList<Bill> result;
    for (qint64 bookId : books.ids()) {
        QList<Bill> found = searchInner(userId, bookId, query);
        if (result.isEmpty())
            result = std::move(found);
        else
            result.append(std::move(found));
    }
    return result;
}

bool BillOrderKey::before(const BillOrderKey &a, const BillOrderKey &b, bool newestFirst)
{
    if (a.time != b.time)
        return newestFirst ? a.time > b.time : a.time < b.time;
    if (a.packId != b.packId)
        return newestFirst ? a.packId > b.packId : a.packId < b.packId;
    return newestFirst ? a.id > b.id : a.id < b.id;
}

BillSearchPage BillSearchDao::searchPage(const QString &userId, const BookFilter &books,
    const BillSearch &query, const std::optional<BillOrderKey> &after, int size,
    std::optional<std::pair<qint64, qint64>> span, bool remarkIndexWrites)
{
    BillSearchPage page;
    if (size <= 0)
        return page;
    // Each book gives its first matches after the place and one more; merged in the list's
    // order, the first `size` of them are the page and the next one tells what follows.
    const PageBounds bounds { after, size + 1, span, remarkIndexWrites, std::nullopt };
    const auto before = [newestFirst = query.newestFirst](const Bill &a, const Bill &b) {
        return BillOrderKey::before(BillOrderKey::of(a), BillOrderKey::of(b), newestFirst);
    };
    BillPageMerge merge(size);
    for (qint64 bookId : books.ids())
        merge.add(searchInner(userId, bookId, query, &bounds), before);
    merge.takePage(page.bills, page.next);
    return page;
}

std::optional<BillSearchDao::SearchSql> BillSearchDao::searchSql(
    const QString &userId, qint64 bookId, const BillSearch &query, const PageBounds *page)
{
    SearchSql out;
    out.keyword = buildSearchDBFilter(userId, bookId, query.keyword, query.includeSubCategories,
        tagSwitch(query.tagEnabled), page ? page->remarkIndexWrites : true);
    // A whole read over all time takes the few rows the remark index names by id; SQLite would
    // rather walk the whole book on its index and test each row against the index's list, so the
    // book's columns are kept off their indexes ("+"). Within a date range, and for a page or a
    // span of one, the book's index stays: a page walks it from its place only until it holds
    // its matches (a few thousand rows for a common word, where reading every match by id and
    // sorting them all cost ten times as much), a span reads its own rows.
    if (page && page->span && out.keyword && !out.keyword->remarkQuery.isEmpty()
        && spanRowsCheaperThanRemarkIndex(
            bills_.database(), userId, bookId, *page->span, out.keyword->remarkQuery))
        out.keyword->remarkQuery.clear();
    const std::optional<KeywordTest> &keyword = out.keyword;
    const bool timePart = page && page->part && !page->part->ids;
    const bool wholeRead = !page || (page->size <= 0 && !page->span && !timePart);
    const bool byRemarkIndex = wholeRead && keyword && keyword->onlyThroughRemarkIndex()
        && (!query.date || query.date->isAll());
    const std::string noIndex = byRemarkIndex ? "+" : "";

    std::vector<std::string> &conditions = out.conditions;
    SqlArgs &args = out.args;
    const auto add
        = [&conditions](std::string condition) { conditions.push_back(std::move(condition)); };
    if (bookId == -1) {
        add(noIndex + "userid=?");
        args.emplace_back(userId);
    }
    add(noIndex + "bookid=?");
    args.emplace_back(bookId);
    if (query.date && !query.date->isAll()) {
        add("time>=?");
        args.emplace_back(query.date->getStartDayInSec());
        add("time<=?");
        args.emplace_back(query.date->getEndDayInSec());
    }
    if (page && page->span) {
        add("time>=?");
        args.emplace_back(page->span->first);
        add("time<=?");
        args.emplace_back(page->span->second);
    }
    const std::optional<BillTimePart> idPart
        = page && page->part && page->part->ids ? page->part : std::nullopt;
    if (idPart) {
        if (idPart->after) {
            add("id>?");
            args.emplace_back(*idPart->after);
        }
        if (idPart->upTo) {
            add("id<=?");
            args.emplace_back(*idPart->upTo);
        }
    }
    if (timePart) {
        // As BillTimePart promises: SQLite orders NULL below every number and a text or a blob
        // above, so a missing time meets no comparison and any other time exactly one part.
        const BillTimePart &part = *page->part;
        if (part.after) {
            add("time>?");
            args.emplace_back(*part.after);
            if (part.upTo) {
                add("time<=?");
                args.emplace_back(*part.upTo);
            }
        } else if (part.upTo) {
            add("(time>?) IS NOT 1");
            args.emplace_back(*part.upTo);
        }
    }
    if (query.types && !query.types->isAll()) {
        if (query.types->types().isEmpty())
            return std::nullopt;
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
        // As the bill shows its images: a text that is no list of names (an old row's or a
        // server's bad text) holds none (nx_bill_images: NULL for it, 0 for NULL and "[]").
        if (query.image->value == 1)
            add("nx_bill_images(images)>0");
        else if (query.image->value == 0)
            add("ifnull(nx_bill_images(images), 0)=0");
    }
    add("status!=?");
    args.emplace_back(Bill::kStatusDeleted);
    if (query.withoutAssets)
        add("assetid<=0 AND fromid<=0 AND targetid<=0");

    out.tagIds = [&query] {
        QSet<QString> ids;
        if (query.tags) {
            for (const QString &id : query.tags->getTagIds())
                ids.insert(id);
        }
        return ids;
    }();
    out.assetIds = [&query] {
        QSet<qint64> ids;
        if (query.assets) {
            for (qint64 id : query.assets->ids())
                ids.insert(id);
        }
        return ids;
    }();
    const QSet<qint64> &assetIds = out.assetIds;
    const QSet<QString> &tagIds = out.tagIds;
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
            args.emplace_back(tagNeedle(id));
        }
        add(any);
    }
    out.hasKeyword = !query.keyword.trimmed().isEmpty();
    if (keyword)
        add(keyword->candidates(args, idPart));
    return out;
}

BillLoadOptions BillSearchDao::SearchSql::load() const
{
    BillLoadOptions load;
    load.filter = [this](const Bill &bill) {
        if (!assetIds.isEmpty() && !assetIds.contains(bill.assetid)
            && !assetIds.contains(bill.fromid) && !assetIds.contains(bill.targetid))
            return false;
        if (!tagIds.isEmpty() && !BillDao::hasAnyTag(bill, tagIds))
            return false;
        if (!hasKeyword)
            return true;
        return keyword && keyword->matches(bill);
    };
    return load;
}

QList<Bill> BillSearchDao::searchInner(
    const QString &userId, qint64 bookId, const BillSearch &query, const PageBounds *page)
{
    const std::optional<SearchSql> sql = searchSql(userId, bookId, query, page);
    if (!sql)
        return {};
    const std::vector<std::string> &conditions = sql->conditions;
    const SqlArgs &args = sql->args;
    const BillLoadOptions load = sql->load();
    const std::vector<OrderByCol> order = BillDao::billOrderCols(!query.newestFirst);
    if (!page)
        return bills_.loadList(Where::sql(conditions, args), order, std::nullopt, true, load);

    // A page: rows after the place, read in the list's order in growing runs until the page
    // holds enough matches or no row follows. Each run starts after the last row the one before
    // read (matched or not), on the book's time index.
    QList<Bill> found;
    std::optional<BillOrderKey> from = page->after;
    qint64 run = page->size;
    const char *side = query.newestFirst ? "<" : ">";
    for (;;) {
        std::vector<std::string> runConditions = conditions;
        SqlArgs runArgs = args;
        if (from) {
            runConditions.push_back(std::string("time") + side + "=?");
            runArgs.emplace_back(from->time);
            runConditions.push_back(std::string("(time, packid, id) ") + side + " (?, ?, ?)");
            runArgs.emplace_back(from->time);
            runArgs.emplace_back(from->packId);
            runArgs.emplace_back(from->id);
        }
        qint64 read = 0;
        std::optional<BillOrderKey> last;
        BillLoadOptions runLoad = load;
        runLoad.filter = [&](const Bill &bill) {
            ++read;
            last = BillOrderKey::of(bill);
            return load.filter(bill);
        };
        found.append(
            bills_.loadList(Where::sql(runConditions, runArgs), order, run, true, runLoad));
        // A run that read no row ends the book; one that read fewer rows than asked is followed
        // by one more run (cheap on the index), as a row the reader could not take leaves a
        // shorter run without ending the book.
        if (found.size() >= page->size || read == 0 || !last)
            break;
        from = last;
        run = std::min<qint64>(run * 2, 4096);
    }
    if (found.size() > page->size)
        found.resize(page->size);
    return found;
}

namespace {

// What the figure pass reads of a row's extra and images texts, each distinct text once (the
// text of the row before is compared first: most rows repeat it).
class FigureTexts
{
public:
    // The flags of the row's extra text when its figures can be summed
    // (plain_figures::flagOf); none when the bill must be read whole, also for a value that is
    // neither text nor NULL, which the bill loader reads another way.
    std::optional<qint64> flagOf(sqlite3_value *value)
    {
        const int kind = sqlite3_value_type(value);
        if (kind != SQLITE_TEXT && kind != SQLITE_NULL)
            return std::nullopt;
        const std::string_view text
            = kind == SQLITE_NULL ? std::string_view("null") : textOf(value);
        if (lastFlagSet_ && text == lastExtra_)
            return lastFlag_;
        auto known = flags_.find(text);
        if (known == flags_.end())
            known
                = flags_.emplace(std::string(text), plain_figures::flagOf(std::string(text))).first;
        lastExtra_.assign(text);
        lastFlag_ = known->second;
        lastFlagSet_ = true;
        return lastFlag_;
    }

    // The number of images of the row's images text as the bill loader reads it: none for a
    // NULL column or the text of an empty list or of null, else the list's entries; none (the
    // bill must be read whole) for a text the loader does not read as a list.
    std::optional<qint64> imageCountOf(sqlite3_value *value)
    {
        const int kind = sqlite3_value_type(value);
        if (kind == SQLITE_NULL)
            return 0;
        if (kind != SQLITE_TEXT)
            return std::nullopt;
        const std::optional<QStringList> &images = columns_.images(textOf(value));
        if (!images)
            return std::nullopt;
        return images->size();
    }

private:
    static std::string_view textOf(sqlite3_value *value)
    {
        const auto *text = reinterpret_cast<const char *>(sqlite3_value_text(value));
        return text ? std::string_view(text, size_t(sqlite3_value_bytes(value)))
                    : std::string_view();
    }
    struct Hash
    {
        using is_transparent = void;
        size_t operator()(std::string_view s) const noexcept
        {
            return std::hash<std::string_view>()(s);
        }
    };
    std::unordered_map<std::string, std::optional<qint64>, Hash, std::equal_to<>> flags_;
    std::string lastExtra_;
    std::optional<qint64> lastFlag_;
    bool lastFlagSet_ = false;
    BillColumnCache columns_;
};

// The sums of one figure pass, filled row by row by the SQL aggregate `nx_search_figures`
// (see figureFunctionSql) inside SQLite's own walk of the rows: no row is handed out of the
// statement, so the pass costs about what SQLite's bare count and sum of the same rows cost.
struct FigurePass
{
    QList<BillSearchSums> *sums = nullptr;
    QList<qint64> restIds; // the matches whose figures need the whole bill
    FigureTexts texts;
    std::map<std::tuple<int, qint64, int>, qsizetype> groups;
    std::optional<std::tuple<int, qint64, int>> lastKey;
    qsizetype lastGroup = -1;

    // The amount in cents of a row whose ids and type are whole numbers, as SQLite stores them
    // (tested here on the values, so that SQLite evaluates no expression per row): an amount
    // above 0 within a millionth of a cent of whole cents. None also for amounts too large to be
    // sure of the cents (such a row is read whole, which is always right).
    static std::optional<qint64> plainCents(sqlite3_value **v)
    {
        for (int column : { 0, 3, 4, 5 }) {
            if (sqlite3_value_type(v[column]) != SQLITE_INTEGER)
                return std::nullopt;
        }
        constexpr double kLargest = 1e13; // far from where a double loses whole cents
        switch (sqlite3_value_type(v[6])) {
        case SQLITE_INTEGER: {
            const qint64 money = sqlite3_value_int64(v[6]);
            if (money <= 0 || double(money) > kLargest)
                return std::nullopt;
            return money * 100;
        }
        case SQLITE_FLOAT: {
            const double money = sqlite3_value_double(v[6]);
            if (!(money > 0) || money > kLargest)
                return std::nullopt;
            const double cents = money * 100;
            const double whole = std::round(cents);
            if (!(std::fabs(cents - whole) < 1e-6))
                return std::nullopt;
            return qint64(whole);
        }
        default:
            return std::nullopt;
        }
    }

    // One matching row: its type, extra, images, assetid, fromid, targetid, money and id.
    void add(sqlite3_value **v)
    {
        std::optional<qint64> flag;
        std::optional<qint64> images;
        const std::optional<qint64> cents = plainCents(v);
        if (cents) {
            flag = texts.flagOf(v[1]);
            images = texts.imageCountOf(v[2]);
        }
        if (!flag || !images) {
            restIds.append(sqlite3_value_int64(v[7]));
            return;
        }
        const int type = int(sqlite3_value_int64(v[0]));
        const int links = (sqlite3_value_int64(v[3]) == -1 ? 1 : 0)
            | (sqlite3_value_int64(v[4]) == -1 ? 2 : 0) | (sqlite3_value_int64(v[5]) == -1 ? 4 : 0);
        const auto key = std::make_tuple(type, *flag, links);
        if (!lastKey || *lastKey != key) {
            auto group = groups.find(key);
            if (group == groups.end()) {
                group = groups.emplace(key, sums->size()).first;
                sums->append(
                    { type, *flag, (links & 1) != 0, (links & 2) != 0, (links & 4) != 0, 0, 0, 0 });
            }
            lastKey = key;
            lastGroup = group->second;
        }
        BillSearchSums &group = (*sums)[lastGroup];
        ++group.count;
        group.cents += *cents;
        group.images += *images;
    }
};

constexpr const char *kFigurePassType = "nelvox.FigurePass";
constexpr int kFigureArgs = 9; // the pass, then the eight values FigurePass::add reads

void figureStep(sqlite3_context *context, int argc, sqlite3_value **argv)
{
    auto *pass = static_cast<FigurePass *>(sqlite3_value_pointer(argv[0], kFigurePassType));
    if (!pass || argc != kFigureArgs)
        return;
    try {
        pass->add(argv + 1);
    } catch (const std::exception &e) {
        sqlite3_result_error(context, e.what(), -1);
    } catch (...) {
        sqlite3_result_error_nomem(context);
    }
}

void figureFinal(sqlite3_context *context)
{
    sqlite3_result_int(context, 0);
}

// Installs the aggregate on the connection once (installing it again would expire the
// connection's prepared statements).
void ensureFigureFunction(Database &db)
{
    Statement known = db.prepare("SELECT 1 FROM pragma_function_list WHERE name=?");
    known.bindAll({ QStringLiteral("nx_search_figures") });
    if (known.step())
        return;
    const int rc = sqlite3_create_function_v2(db.handle(), "nx_search_figures", kFigureArgs,
        SQLITE_UTF8 | SQLITE_DIRECTONLY, nullptr, nullptr, figureStep, figureFinal, nullptr);
    if (rc != SQLITE_OK)
        throw DbError("cannot install the SQL function nx_search_figures", rc);
}

std::string joined(const std::vector<std::string> &conditions)
{
    std::string sql;
    for (const std::string &c : conditions)
        sql += (sql.empty() ? "(" : " AND (") + c + ")";
    return sql;
}

} // namespace

BillSearchFigureRows BillSearchDao::searchFigureRows(const QString &userId, const BookFilter &books,
    const BillSearch &query, std::optional<std::pair<qint64, qint64>> span, bool remarkIndexWrites,
    const std::optional<BillTimePart> &part)
{
    BillSearchFigureRows out;
    const PageBounds bounds { std::nullopt, 0, span, remarkIndexWrites, part };
    Database &db = bills_.database();
    const std::vector<OrderByCol> order = BillDao::billOrderCols(!query.newestFirst);
    for (qint64 bookId : books.ids()) {
        const std::optional<SearchSql> sql = searchSql(userId, bookId, query, &bounds);
        if (!sql || (sql->hasKeyword && !sql->keyword))
            continue;
        const BillLoadOptions load = sql->load();
        // Where the conditions alone decide the matches (a tag test needs the bill), one pass
        // sums the plain matches by group and lists the ids of the others, read after it.
        std::optional<QList<qint64>> restIds;
        if (sql->exactWithoutTags()) {
            // The pass is the first parameter (?1); the conditions' values follow it.
            ensureFigureFunction(db);
            Statement st
                = db.prepare(std::string("SELECT nx_search_figures(?1, type, extra, images, "
                                         "assetid, fromid, targetid, money, id) FROM user_bill "
                                         "WHERE ")
                    + joined(sql->conditions));
            FigurePass pass;
            pass.sums = &out.sums;
            st.bindPointer(1, &pass, kFigurePassType);
            for (size_t i = 0; i < sql->args.size(); ++i)
                st.bind(int(i) + 2, sql->args[i]);
            while (st.step()) { }
            restIds = std::move(pass.restIds);
        }
        // The figures read no category: the rest is read without.
        if (!restIds) {
            out.rest.append(bills_.loadList(
                Where::sql(sql->conditions, sql->args), order, std::nullopt, false, load));
            continue;
        }
        out.rest.append(bills_.loadByIds(*restIds, false, load));
    }
    return out;
}

QList<BillTimePart> BillSearchDao::timeParts(
    const QString &userId, const BookFilter &books, int count)
{
    // Each end on the book's time index (one of min or max per statement, so SQLite takes it
    // from the index's edge). An end that is not a whole number (a missing or bad time) leaves
    // the whole in one part.
    Database &db = bills_.database();
    std::optional<qint64> first;
    std::optional<qint64> last;
    const auto edge = [&db](const char *fn, qint64 bookId, const QString &userId) {
        const std::string where = bookId == -1 ? "userid=? AND bookid=?" : "bookid=?";
        Statement st
            = db.prepare(std::string("SELECT ") + fn + "(time) FROM user_bill WHERE " + where);
        if (bookId == -1)
            st.bindAll({ userId, bookId });
        else
            st.bindAll({ bookId });
        constexpr int kSqlInteger = 1;
        if (!st.step() || st.columnType(0) != kSqlInteger)
            return std::optional<qint64>();
        return std::optional<qint64>(st.columnInt64(0));
    };
    bool whole = count <= 1;
    for (qint64 bookId : books.ids()) {
        if (whole)
            break;
        const std::optional<qint64> low = edge("min", bookId, userId);
        const std::optional<qint64> high = edge("max", bookId, userId);
        if (!low || !high) {
            whole = true;
            break;
        }
        first = first ? std::min(*first, *low) : *low;
        last = last ? std::max(*last, *high) : *high;
    }
    if (whole || !first || !last || *last - *first < count)
        return { BillTimePart {} };
    QList<BillTimePart> parts;
    std::optional<qint64> after;
    const qint64 width = (*last - *first) / count;
    for (int i = 0; i < count; ++i) {
        if (i == count - 1) {
            parts.append({ after, std::nullopt });
            break;
        }
        const qint64 upTo = *first + width * (i + 1);
        parts.append({ after, upTo });
        after = upTo;
    }
    return parts;
}

QList<BillTimePart> BillSearchDao::idParts(int count)
{
    // The ends of the ids on the table's own order (each of min and max alone is one step).
    Database &db = bills_.database();
    const auto edge = [&db](const char *fn) {
        Statement st = db.prepare(std::string("SELECT ") + fn + "(id) FROM user_bill");
        constexpr int kSqlInteger = 1;
        if (!st.step() || st.columnType(0) != kSqlInteger)
            return std::optional<qint64>();
        return std::optional<qint64>(st.columnInt64(0));
    };
    const std::optional<qint64> first = count > 1 ? edge("min") : std::nullopt;
    const std::optional<qint64> last = first ? edge("max") : std::nullopt;
    // The width in unsigned arithmetic: the ids may span most of the 64 bits.
    if (!first || !last || quint64(*last) - quint64(*first) < quint64(count))
        return { BillTimePart { std::nullopt, std::nullopt, true } };
    const quint64 width = (quint64(*last) - quint64(*first)) / quint64(count);
    QList<BillTimePart> parts;
    std::optional<qint64> after;
    for (int i = 0; i < count; ++i) {
        if (i == count - 1) {
            parts.append({ after, std::nullopt, true });
            break;
        }
        const qint64 upTo = qint64(quint64(*first) + width * quint64(i + 1));
        parts.append({ after, upTo, true });
        after = upTo;
    }
    return parts;
}

QList<Bill> BillSearchDao::loadBaoxiao(const QString &userId, qint64 bookId, BXFilterType state,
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
    return bills_.loadList(
        Where::sql(conditions, args), BillDao::billOrderCols(), std::nullopt, true, load);
}
