/*
 * Reads the bills of an export in chunks, merging several SQL conditions into one time order.
 * `partsOf` turns the query into one or more conditions per book, and the reader keeps a buffer
 * and a place for each. `next` takes the foremost buffered bill again and again, `fill` reloads a
 * part whose buffer has run out, and the account columns are set as a bill leaves. The SQL order,
 * the place condition and `before` must agree, or bills would be skipped, repeated or misplaced.
 * `anyBill` asks the same conditions for mere existence.
 */
#include "base/exporting/export_bill_reader.h"

#include "base/database/bill_dao.h"
#include "base/database/book_dao.h"
#include "base/database/database.h"
#include "base/records/filter/book_filter.h"

#include <algorithm>

namespace {

// `where` narrowed to the rows after `after` in the bill order.
Where afterPlace(const Where &where, bool desc, const std::optional<Bill> &after)
{
    if (!after)
        return where;
    std::vector<std::string> terms = where.terms().value_or(std::vector<std::string> {});
    SqlArgs args = where.args();
    // The bare bound lets the (bookid, time) index start at the place.
    terms.emplace_back(desc ? "time<=?" : "time>=?");
    args.emplace_back(after->time);
    // The three columns are compared as one value, so bills sharing a time are neither lost nor
    // read twice. Descending after (100, 2, 7), the rows (100, 2, 6) and (100, 1, 9) still follow,
    // while (100, 2, 7) itself does not. The arguments are added in the order of the placeholders.
    terms.emplace_back(desc ? "(time, packid, id) < (?, ?, ?)" : "(time, packid, id) > (?, ?, ?)");
    args.emplace_back(after->time);
    args.emplace_back(after->packId);
    args.emplace_back(after->id);
    return Where::sql(std::move(terms), std::move(args));
}

} // namespace

// An empty list sets no limit, and `kTypeAll` among the types lifts that limit too. One matching
// account id out of the three is enough. `anyBill` repeats these tests in SQL, so a change here
// belongs there as well.
bool ExportQuery::accepts(const Bill &bill) const
{
    if (!types.isEmpty() && !types.contains(Bill::kTypeAll) && !types.contains(bill.type))
        return false;
    if (!assetIds.isEmpty() && !assetIds.contains(bill.assetid) && !assetIds.contains(bill.fromid)
        && !assetIds.contains(bill.targetid))
        return false;
    return true;
}

// `query` is moved from, so the accounts are read with `query_`; this needs `db_` and `query_`
// declared before `accounts_`. A chunk size below 1 becomes 1, since with 0 `next` would return an
// empty list at once, which `selectAll` takes for the end.
ExportBillReader::ExportBillReader(Database &db, ExportQuery query, int chunkSize)
    : db_(db)
    , query_(std::move(query))
    , chunkSize_(std::max(1, chunkSize))
    , accounts_(ExportAccountNames::read(db_, query_.userId))
{
    for (Where &where : partsOf(db_, query_))
        parts_.push_back(Part { .where = std::move(where),
            .after = std::nullopt,
            .buffer = {},
            .pos = 0,
            .done = false });
}

std::vector<Where> ExportBillReader::partsOf(Database &db, const ExportQuery &query)
{
    std::vector<Where> parts;
    for (qint64 id : std::as_const(query.bookIds)) {
        Book book;
        book.bookId = id;
        BookFilter filter;
        filter.addAll({ book });
        for (const Where &where :
            BillDao(&db).partsByTime(query.userId, filter, query.date, nullptr).parts) {
            // The conditions of book -1 are used as they are, without the membership test added
            // below.
            if (id == -1) {
                parts.push_back(where);
                continue;
            }
            // A shared book's rows hold every member's bills: read them only while the book is
            // one of this user's (a condition on a constant, evaluated once per statement).
            std::vector<std::string> terms = where.terms().value_or(std::vector<std::string> {});
            SqlArgs args = where.args();
            terms.emplace_back(
                "EXISTS (SELECT 1 FROM user_book2 WHERE bookid=? AND " + BookDao::heldBy() + ")");
            args.emplace_back(id);
            args.emplace_back(query.userId);
            parts.push_back(Where::sql(std::move(terms), std::move(args)));
        }
    }
    return parts;
}

bool ExportBillReader::anyBill(Database &db, const ExportQuery &query)
{
    // The tests of `ExportQuery::accepts`, as SQL.
    std::string tests;
    SqlArgs testArgs;
    // Gives "type IN (?,?,?)" for a count of 3. Callers ask only with a count above zero.
    const auto inList = [](const char *column, qsizetype count) {
        std::string sql = std::string(column) + " IN (";
        for (qsizetype i = 0; i < count; ++i)
            sql += i == 0 ? "?" : ",?";
        return sql + ")";
    };
    if (!query.types.isEmpty() && !query.types.contains(Bill::kTypeAll)) {
        tests += " AND " + inList("type", query.types.size());
        for (int type : query.types)
            testArgs.emplace_back(type);
    }
    if (!query.assetIds.isEmpty()) {
        const qsizetype n = query.assetIds.size();
        tests += " AND (" + inList("assetid", n) + " OR " + inList("fromid", n) + " OR "
            + inList("targetid", n) + ")";
        // The ids are bound once per column, in the order of the three lists: ids 4 and 9 become
        // 4, 9, 4, 9, 4, 9.
        for (int column = 0; column < 3; ++column) {
            for (qint64 id : query.assetIds)
                testArgs.emplace_back(id);
        }
    }
    std::string sql;
    SqlArgs args;
    for (const Where &part : partsOf(db, query)) {
        std::string condition;
        // The parentheses keep an OR inside a term from mixing with the ANDs around it.
        for (const std::string &term : part.terms().value_or(std::vector<std::string> {}))
            condition += (condition.empty() ? "(" : " AND (") + term + ")";
        if (condition.empty())
            continue;
        sql += (sql.empty() ? "SELECT " : " OR ")
            + std::string("EXISTS (SELECT 1 FROM user_bill WHERE ") + condition + tests + ")";
        // The tests are repeated inside each EXISTS, so their arguments follow those of the part
        // every time.
        args.insert(args.end(), part.args().begin(), part.args().end());
        args.insert(args.end(), testArgs.begin(), testArgs.end());
    }
    if (sql.empty())
        return false;
    return db.queryValue(sql, args).get<qint64>() != 0;
}

// Ascending order swaps the two bills instead of negating the result, so two bills that tie are
// not before each other in either direction.
bool ExportBillReader::before(const Bill &a, const Bill &b) const
{
    const bool aFirstDesc = BillDao::listedBefore(a, b, BillListOrder::Time);
    if (query_.sortDesc)
        return aFirstDesc;
    return BillDao::listedBefore(b, a, BillListOrder::Time);
}

void ExportBillReader::fill(Part &part)
{
    part.buffer.clear();
    part.pos = 0;
    BillDao dao(&db_);
    const std::vector<OrderByCol> order = BillDao::billOrderCols(!query_.sortDesc);
    // One run may yield nothing although rows remain: if `accepts` turns down all it read, the
    // buffer is empty but the place has moved on, and the loop reads further. It stops with a bill
    // at the head or with the part done.
    while (!part.done && part.buffer.isEmpty()) {
        qint64 read = 0;
        Bill last;
        BillLoadOptions load;
        load.loadParentCategory = true;
        load.loadSubBaoxiaoBills = false;
        // The place is noted before the bill is judged, so rejected rows are passed over too and
        // not read again. Only the three values that `afterPlace` binds are copied.
        load.filter = [&](const Bill &bill) {
            ++read;
            last.time = bill.time;
            last.packId = bill.packId;
            last.id = bill.id;
            return query_.accepts(bill);
        };
        part.buffer = dao.loadList(
            afterPlace(part.where, query_.sortDesc, part.after), order, chunkSize_, true, load);
        // Only a run that read no row ends the part: a row the reader could not take leaves a
        // shorter run that is not the end.
        if (read == 0)
            part.done = true;
        else
            part.after = std::move(last);
    }
}

// Can still be false when no bill is left, because a part is marked done only by a run that reads
// no row. `next` then returns an empty list.
bool ExportBillReader::atEnd() const
{
    return std::all_of(parts_.begin(), parts_.end(),
        [](const Part &part) { return part.done && !part.hasHead(); });
}

QList<Bill> ExportBillReader::next()
{
    QList<Bill> out;
    out.reserve(chunkSize_);
    while (out.size() < chunkSize_) {
        Part *best = nullptr;
        // Every part that is not done needs a head before the choice, or a bill still unread could
        // belong ahead of the one taken. With heads at times 90 and 120, descending order takes
        // 120. On a tie the earlier part keeps its turn.
        for (Part &part : parts_) {
            if (!part.hasHead() && !part.done)
                fill(part);
            if (!part.hasHead())
                continue;
            if (!best || before(part.buffer[part.pos], best->buffer[best->pos]))
                best = &part;
        }
        if (!best)
            break;
        // The bill is moved out of the buffer, so the position must advance before that slot is
        // looked at again.
        out.append(std::move(best->buffer[best->pos]));
        ++best->pos;
        accounts_.fill(out.back());
    }
    return out;
}

QList<Bill> ExportBillReader::selectAll(Database &db, const ExportQuery &query)
{
    ExportBillReader reader(db, query);
    QList<Bill> all;
    // `next` stops short of a full chunk only when no part has a bill left, so an empty chunk is
    // the end. The whole result is held in memory here.
    for (QList<Bill> chunk = reader.next(); !chunk.isEmpty(); chunk = reader.next())
        all.append(std::move(chunk));
    return all;
}
