#include "base/statistics/stat_bill_reader.h"

#include "base/database/category_dao.h"
#include "base/database/database.h"
#include "base/database/db_provider.h"
#include "base/database/statement.h"
#include "base/records/bill.h"
#include "base/utils/record_time.h"

namespace {

// The columns of a lean bill, in the order of kStatColumns.
enum StatColumn {
    SId,
    SUserid,
    SType,
    SMoney,
    SStatus,
    SCateid,
    STime,
    SExtra,
    SImages,
    SPackid,
    SBookid,
    SUsername
};
constexpr const char *kStatColumns = "id, userid, type, money, status, cateid, time, extra, images,"
                                     " packid, bookid, username";
constexpr int kSqlInteger = 1, kSqlFloat = 2, kSqlText = 3, kSqlNull = 5;

bool isLinkedType(int type)
{
    return type == Bill::kTypeRefund || type == Bill::kTypeBaoxiaoRecord;
}

// An integer cell; `nullValue` for NULL (none: NULL is refused).
bool statInteger(
    const Statement::Cell &cell, qint64 &out, std::optional<qint64> nullValue = std::nullopt)
{
    switch (cell.type()) {
    case kSqlInteger:
        out = cell.int64();
        return true;
    case kSqlNull:
        if (!nullValue)
            return false;
        out = *nullValue;
        return true;
    default:
        return false;
    }
}

// What the figures read of a refund or reimbursement bill.
StatLinkedBill linkedPart(const StatBill &bill)
{
    StatLinkedBill part;
    part.id = bill.id;
    part.money = bill.money;
    if (bill.extra && bill.extra->curr)
        part.curr = bill.extra->curr;
    return part;
}

} // namespace

StatBillReader::StatBillReader(Database *db)
    : db_(db ? db : &DBProvider::instance().database())
{ }

StatBillReader::~StatBillReader() = default;

namespace {

// The rows of a book in a period; `notDeleted` also leaves out the bills deleted here.
std::string statBookWhere(bool defaultBook, bool notDeleted)
{
    return std::string(" FROM user_bill WHERE ") + (defaultBook ? "userid=? AND " : "")
        + "bookid=? AND time>=? AND time<=?" + (notDeleted ? " AND status!=?" : "");
}

} // namespace

std::string StatBillReader::bookSql(bool defaultBook)
{
    return std::string("SELECT ") + kStatColumns + statBookWhere(defaultBook, true)
        + " ORDER BY time DESC, packid DESC, id DESC";
}

std::string StatBillReader::booksSql(const QList<qint64> &bookIds)
{
    std::string sql;
    for (qint64 bookId : bookIds) {
        if (!sql.empty())
            sql += " UNION ALL ";
        sql += std::string("SELECT ") + kStatColumns + statBookWhere(bookId == -1, true);
    }
    return sql + " ORDER BY time DESC, packid DESC, id DESC";
}

std::string StatBillReader::countSql(bool defaultBook)
{
    return "SELECT count(*)" + statBookWhere(defaultBook, false);
}

// The columns as Bill::fromDbJson reads them from a row; false for a value of another kind.
// Every field of `b` is set (a row walked as read reuses one StatBill), each column is taken
// once, and the author's texts are compared with the row before's first.
bool StatBillReader::decodeColumns(const Statement &st, StatBill &b)
{
    b.category.reset();
    b.links.reset();
    qint64 value = 0;
    if (!statInteger(st.cell(SId), b.id) || !statInteger(st.cell(SStatus), value))
        return false;
    b.status = int(value);
    if (!statInteger(st.cell(SType), value))
        return false;
    b.type = int(value);
    const Statement::Cell userid = st.cell(SUserid);
    if (!statInteger(st.cell(STime), b.time) || userid.type() != kSqlText)
        return false;
    b.time = RecordTime::clamp(b.time);
    // Most rows repeat the author of the row before: the same shared text is not assigned again.
    if (const QString &text = columns_.repeatedText(0, userid.text()); !b.userid.isSharedWith(text))
        b.userid = text;
    const Statement::Cell money = st.cell(SMoney);
    switch (money.type()) {
    case kSqlInteger:
        b.money = double(money.int64());
        break;
    case kSqlFloat:
        b.money = money.real();
        break;
    default:
        return false;
    }
    const Statement::Cell userName = st.cell(SUsername);
    switch (userName.type()) {
    case kSqlText:
        if (const QString &text = columns_.repeatedText(1, userName.text());
            !b.userName.isSharedWith(text))
            b.userName = text;
        break;
    case kSqlNull:
        b.userName = QString();
        break;
    default:
        return false;
    }
    const Statement::Cell cateid = st.cell(SCateid);
    if (cateid.type() == kSqlInteger)
        b.cateid = cateid.int64();
    else if (cateid.type() == kSqlNull)
        b.cateid.reset();
    else
        return false;
    if (!statInteger(st.cell(SPackid), b.packId, -1)
        || !statInteger(st.cell(SBookid), b.bookId, -1))
        return false;

    const Statement::Cell extraCell = st.cell(SExtra);
    if (extraCell.type() == kSqlText) {
        const BillColumnCache::Extra &extra = columns_.extra(extraCell.text());
        if (!extra.ok)
            return false;
        b.extra = extra.extra;
    } else if (extraCell.type() == kSqlNull) {
        b.extra.reset();
    } else {
        return false;
    }

    // A NULL column or the text of an empty list or of null is an empty list.
    const Statement::Cell imagesCell = st.cell(SImages);
    b.imageCount = 0;
    if (imagesCell.type() == kSqlText) {
        const std::optional<QStringList> &images = columns_.images(imagesCell.text());
        if (!images)
            return false;
        b.imageCount = images->size();
    } else if (imagesCell.type() != kSqlNull) {
        return false;
    }
    return true;
}

bool StatBillReader::decode(const Statement &st, StatBill &b)
{
    if (decodeColumns(st, b))
        return true;
    // A value of an unexpected kind: read as the full loader's fallback reads a row.
    std::optional<Bill> bill = Bill::fromDbJson(st.row());
    if (!bill)
        return false;
    b = StatBill::fromBill(*bill);
    return true;
}

void StatBillReader::bindBook(Statement &st, int &at, const QString &userId, qint64 bookId,
    qint64 start, qint64 end, bool count) const
{
    if (bookId == -1)
        st.bindText(at++, userId.toStdString());
    st.bindInt64(at++, bookId);
    st.bindInt64(at++, start);
    st.bindInt64(at++, end);
    if (!count)
        st.bindInt64(at++, Bill::kStatusDeleted);
}

void StatBillReader::fill(StatBill &bill)
{
    if (bill.extra && (bill.extra->rfds || bill.extra->bxs)) {
        StatLinks links;
        links.refundBills = linkedList(bill.extra->getRefundBillIds());
        links.baoxiaoBills = linkedList(bill.extra->getBaoxiaoEDBillIds());
        if (links.refundBills || links.baoxiaoBills)
            bill.links = std::make_shared<const StatLinks>(std::move(links));
    }
    if (bill.cateid && *bill.cateid != 0)
        bill.category = category(*bill.cateid);
}

QList<StatBill> StatBillReader::read(
    const QString &userId, const QList<qint64> &bookIds, qint64 start, qint64 end, const Keep &keep)
{
    QList<StatBill> result;
    if (bookIds.isEmpty())
        return result;
    // Statements by query (0 book, 1 default book) and kind (0 rows, 1 count).
    std::optional<Statement> statements[2][2];
    const auto statementOf = [&](qint64 bookId, bool count) -> Statement & {
        std::optional<Statement> &st = statements[bookId == -1 ? 1 : 0][count ? 1 : 0];
        if (!st) {
            st.emplace(db_->prepare(count ? countSql(bookId == -1) : bookSql(bookId == -1)));
        } else {
            st->reset(true);
        }
        int at = 1;
        bindBook(*st, at, userId, bookId, start, end, count);
        return *st;
    };
    // The list takes its whole size at once (the counts, deleted bills included, read only the
    // time index) rather than growing and moving every row again on each growth.
    qint64 total = 0;
    for (qint64 bookId : bookIds) {
        Statement &count = statementOf(bookId, true);
        if (count.step())
            total += count.columnInt64(0);
    }
    result.reserve(qsizetype(total));

    // Several books are read as one query whose rows SQLite merges from each book's index in
    // the bill order, so the list needs no sort afterwards; their linked bills are looked up
    // once every book is read.
    std::optional<Statement> merged;
    if (bookIds.size() > 1) {
        merged.emplace(db_->prepare(booksSql(bookIds)));
        int at = 1;
        for (qint64 bookId : bookIds)
            bindBook(*merged, at, userId, bookId, start, end, false);
    }
    const QList<qint64> passes = merged ? QList<qint64> { bookIds.first() } : bookIds;
    for (qint64 bookId : passes) {
        Statement *st = merged ? &*merged : &statementOf(bookId, false);

        const qsizetype first = result.size();
        while (st->step()) {
            StatBill &bill = result.emplace_back();
            if (!decode(*st, bill)) {
                result.removeLast();
                continue;
            }
            if (isLinkedType(bill.type))
                listedLinked_.insert(bill.id, linkedPart(bill));
        }
        // Linked bills are looked up once the whole book (or every book) is read, so one
        // listed after its source bill still serves it.
        qsizetype to = first;
        for (qsizetype i = first; i < result.size(); ++i) {
            StatBill &bill = result[i];
            if (keep && !keep(bill))
                continue;
            fill(bill);
            if (to != i)
                result[to] = std::move(bill);
            ++to;
        }
        result.resize(to);
    }
    return result;
}

void StatBillReader::forEach(const QString &userId, const QList<qint64> &bookIds, qint64 start,
    qint64 end, const Keep &keep, const std::function<void(const StatBill &)> &visit)
{
    if (bookIds.isEmpty())
        return;
    // One query for every book, merged in the bill order as in `read`.
    Statement st
        = db_->prepare(bookIds.size() > 1 ? booksSql(bookIds) : bookSql(bookIds.first() == -1));
    int at = 1;
    for (qint64 bookId : bookIds)
        bindBook(st, at, userId, bookId, start, end, false);
    // One row object for the whole walk: each decode sets every field of it.
    StatBill bill;
    while (st.step()) {
        if (!decode(st, bill))
            continue;
        if (isLinkedType(bill.type))
            listedLinked_.insert(bill.id, linkedPart(bill));
        if (keep && !keep(bill))
            continue;
        fill(bill);
        visit(bill);
    }
}

std::optional<QList<StatLinkedBill>> StatBillReader::linkedList(const QList<qint64> &ids)
{
    if (ids.isEmpty())
        return std::nullopt;
    QList<StatLinkedBill> found;
    for (qint64 id : ids) {
        if (const std::optional<StatLinkedBill> &bill = linked(id))
            found.append(*bill);
    }
    return found;
}

const std::optional<StatLinkedBill> &StatBillReader::linked(qint64 id)
{
    auto it = linkedCache_.find(id);
    if (it != linkedCache_.end())
        return *it;
    std::optional<StatLinkedBill> bill;
    if (const auto listed = listedLinked_.constFind(id); listed != listedLinked_.cend()) {
        bill = *listed;
    } else {
        if (!byId_)
            byId_.emplace(
                db_->prepare(std::string("SELECT ") + kStatColumns + " FROM user_bill WHERE id=?"));
        else
            byId_->reset(true);
        byId_->bindInt64(1, id);
        if (byId_->step()) {
            StatBill read;
            if (decode(*byId_, read))
                bill = linkedPart(read);
        }
    }
    return *linkedCache_.insert(id, std::move(bill));
}

const std::shared_ptr<const Category> &StatBillReader::category(qint64 id)
{
    auto it = categories_.find(id);
    if (it == categories_.end()) {
        CategoryDao dao(db_);
        std::shared_ptr<const Category> found;
        if (const std::optional<Json> row = dao.findItemById(id)) {
            if (std::optional<Category> c = dao.parseFromDB(*row))
                found = std::make_shared<const Category>(std::move(*c));
        }
        it = categories_.insert(id, std::move(found));
    }
    return *it;
}
