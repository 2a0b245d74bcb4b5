/*
 * Builds bills by value. bill, refundOf and recordOf create one, and the setters named with...
 * take a copy, change it and return it, so their calls nest inside each other. extra differs: it
 * edits the caller's bill in place, and setters of extra fields go through it to be sure the field
 * exists. ids keeps list order, so one comparison covers both membership and order.
 */
#pragma once

#include "base/records/bill.h"

#include <QStringList>

#include <initializer_list>
#include <utility>

// Bills for the database tests: a synchronised expense of user "u1" in the default book,
// changed with the small setters below.
namespace billtest {

inline Bill bill(qint64 id, qint64 time, int type = Bill::kTypeSpend)
{
    Bill b;
    b.id = id;
    b.userid = QStringLiteral("u1");
    b.type = type;
    b.money = 10;
    b.status = Bill::kStatusSynced;
    b.time = time;
    b.createtime = time;
    b.updatetime = time;
    return b;
}

inline Bill &extra(Bill &b)
{
    // Existing extra data is kept, so nested setters add up: withBaoxiao(withRefunds(b, x), y)
    // ends with both lists.
    if (!b.extra)
        b.extra = BillExtra();
    return b;
}

inline Bill withTags(Bill b, QStringList tags)
{
    extra(b).extra->tagIDs = std::move(tags);
    return b;
}

inline Bill withRemark(Bill b, const char *remark)
{
    b.remark = QString::fromUtf8(remark);
    return b;
}

inline Bill withRefunds(Bill b, BillAmountList refunds)
{
    extra(b).extra->rfds = std::move(refunds);
    return b;
}

inline Bill withBaoxiao(Bill b, BillAmountList records)
{
    extra(b).extra->bxs = std::move(records);
    return b;
}

inline Bill refundOf(qint64 id, qint64 time, qint64 source)
{
    Bill b = bill(id, time, Bill::kTypeRefund);
    extra(b).extra->refundsid = source;
    return b;
}

inline Bill recordOf(qint64 id, qint64 time, qint64 source)
{
    Bill b = bill(id, time, Bill::kTypeBaoxiaoRecord);
    extra(b).extra->bxsid = source;
    return b;
}

template<class F> Bill with(Bill b, F change)
{
    change(b);
    return b;
}

inline QList<qint64> ids(const QList<Bill> &bills)
{
    QList<qint64> out;
    for (const Bill &b : bills)
        out << b.id;
    return out;
}

} // namespace billtest
