#include "base/database/bill_row_reader.h"

#include "base/database/statement.h"
#include "base/records/bill.h"
#include "base/utils/record_time.h"
#include "base/utils/utf8_text.h"

#include <string_view>

BillRowReader::BillRowReader(const Statement &st, bool partial)
    : partial_(partial)
{
    complete_ = bill_columns::locate(st, index_);
}

bool BillRowReader::read(const Statement &st, Bill &b)
{
    needsWholeRow_ = false;
    if ((complete_ || partial_) && readColumns(st, b))
        return true;
    if (partial_ && !complete_) {
        needsWholeRow_ = true;
        return false;
    }
    std::optional<Bill> bill = Bill::fromDbJson(st.row());
    if (!bill)
        return false;
    b = std::move(*bill);
    return true;
}

bool BillRowReader::read(const CopiedRows::Row &row, Bill &b)
{
    needsWholeRow_ = false;
    if ((complete_ || partial_) && readColumns(row, b))
        return true;
    // What the statement's reader would hand to Bill::fromDbJson, or to the caller for its whole
    // row, goes to the caller here: the caller reads the whole row, and its read ends the same.
    needsWholeRow_ = true;
    return false;
}

size_t BillRowReader::repeatSlot(Column c)
{
    using namespace bill_columns; // the columns by name
    switch (c) {
    case Userid:
        return 0;
    case Descinfo:
        return 1;
    case Fromact:
        return 2;
    case Targetact:
        return 3;
    case Username:
        return 4;
    default: // Bookname
        return 5;
    }
}

template<typename Row> int BillRowReader::type(const Row &, Column c) const
{
    return types_[c];
}

template<typename Row>
bool BillRowReader::integer(
    const Row &st, Column c, qint64 &out, std::optional<qint64> nullValue) const
{
    switch (type(st, c)) {
    case kAbsent:
        return true; // the default bill's value stays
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

template<typename Row> bool BillRowReader::text(const Row &st, Column c, QString &out)
{
    using namespace bill_columns; // the columns by name
    switch (type(st, c)) {
    case kAbsent:
        return true;
    case kText: {
        // Remarks seldom repeat within a load: each is read anew (looking it up among the
        // load's texts costs more than that). Authors, books and accounts mostly repeat the
        // row before's.
        const std::string_view view = st.columnView(index_[c]);
        out = c == Remark ? utf8Text(view) : columns_.repeatedText(repeatSlot(c), view);
        return true;
    }
    case kNull:
        out = QString();
        return true;
    default:
        return false;
    }
}

template<typename Row> bool BillRowReader::readColumns(const Row &st, Bill &b)
{
    using namespace bill_columns; // the columns by name
    // Each column's kind is asked once per row.
    for (int c = 0; c < kColumnCount; ++c)
        types_[c] = index_[c] < 0 ? kAbsent : st.columnType(index_[c]);
    qint64 value = 0;
    if (!integer(st, Id, b.id) || !integer(st, Status, value))
        return false;
    b.status = int(value);
    if (!integer(st, Type, value))
        return false;
    b.type = int(value);
    if (!integer(st, Time, b.time) || (type(st, Userid) != kText && type(st, Userid) != kAbsent))
        return false;
    b.time = RecordTime::clamp(b.time);
    if (type(st, Userid) == kText)
        b.userid = columns_.repeatedText(repeatSlot(Userid), st.columnView(index_[Userid]));
    switch (type(st, Money)) {
    case kInteger:
        b.money = double(st.columnInt64(index_[Money]));
        break;
    case kFloat:
        b.money = st.columnDouble(index_[Money]);
        break;
    case kAbsent:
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
    else if (type(st, Cateid) != kNull && type(st, Cateid) != kAbsent)
        return false;
    if (!integer(st, Createtime, b.createtime, 0) || !integer(st, Updatetime, b.updatetime, 0)
        || !integer(st, Assetid, b.assetid, -1) || !integer(st, Fromid, b.fromid, -1)
        || !integer(st, Targetid, b.targetid, -1) || !integer(st, Packid, b.packId, -1)
        || !integer(st, Bookid, b.bookId, -1) || !integer(st, Platform, b.platform, 0))
        return false;
    b.createtime = RecordTime::clamp(b.createtime);
    b.updatetime = RecordTime::clamp(b.updatetime);
    return readExtra(st, b) && readImages(st, b);
}

template<typename Row> bool BillRowReader::readExtra(const Row &st, Bill &b)
{
    using namespace bill_columns; // the columns by name
    if (type(st, Extra) == kNull || type(st, Extra) == kAbsent)
        return true;
    if (type(st, Extra) != kText)
        return false;
    const BillColumnCache::Extra &extra = columns_.extra(st.columnView(index_[Extra]));
    if (!extra.ok)
        return false;
    b.extra = extra.billExtra; // shared with the load's other bills of the same text
    return true;
}

template<typename Row> bool BillRowReader::readImages(const Row &st, Bill &b)
{
    using namespace bill_columns; // the columns by name
    if (type(st, Images) == kAbsent)
        return true;
    // A NULL column or the text of an empty list or of null is an empty list.
    if (type(st, Images) == kNull) {
        b.images = QStringList();
        return true;
    }
    if (type(st, Images) != kText)
        return false;
    const std::optional<QStringList> &images = columns_.images(st.columnView(index_[Images]));
    if (!images)
        return false;
    b.images = *images;
    return true;
}
