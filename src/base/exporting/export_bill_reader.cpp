#include "base/exporting/export_bill_reader.h"

#include "base/database/bill_dao.h"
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
    terms.emplace_back(desc ? "(time, packid, id) < (?, ?, ?)" : "(time, packid, id) > (?, ?, ?)");
    args.emplace_back(after->time);
    args.emplace_back(after->packId);
    args.emplace_back(after->id);
    return Where::sql(std::move(terms), std::move(args));
}

} // namespace

bool ExportQuery::accepts(const Bill &bill) const
{
    if (!types.isEmpty() && !types.contains(Bill::kTypeAll) && !types.contains(bill.type))
        return false;
    if (!assetIds.isEmpty() && !assetIds.contains(bill.assetid) && !assetIds.contains(bill.fromid)
        && !assetIds.contains(bill.targetid))
        return false;
    return true;
}

ExportBillReader::ExportBillReader(Database &db, ExportQuery query, int chunkSize)
    : db_(db)
    , query_(std::move(query))
    , chunkSize_(std::max(1, chunkSize))
{
    for (Where &where : partsOf(db_, query_))
        parts_.push_back(Part {
            .where = std::move(where), .after = std::nullopt, .buffer = {}, .pos = 0, .done = false });
}

std::vector<Where> ExportBillReader::partsOf(Database &db, const ExportQuery &query)
{
    QList<Book> books;
    for (qint64 id : std::as_const(query.bookIds)) {
        Book book;
        book.bookId = id;
        books.append(book);
    }
    BookFilter filter;
    filter.addAll(books);
    return BillDao(&db).partsByTime(query.userId, filter, query.date, nullptr).parts;
}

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
    while (!part.done && part.buffer.isEmpty()) {
        qint64 read = 0;
        Bill last;
        BillLoadOptions load;
        load.loadParentCategory = true;
        load.loadSubBaoxiaoBills = false;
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
        out.append(std::move(best->buffer[best->pos]));
        ++best->pos;
    }
    return out;
}

QList<Bill> ExportBillReader::selectAll(Database &db, const ExportQuery &query)
{
    ExportBillReader reader(db, query);
    QList<Bill> all;
    for (QList<Bill> chunk = reader.next(); !chunk.isEmpty(); chunk = reader.next())
        all.append(std::move(chunk));
    return all;
}
