#include "support/fake_booking.h"

#include "base/utils/clock.h"
#include "base/utils/functions.h"

#include "support/fake_sync_service.h"

#include <QDateTime>

qint64 FakeBooking::freshId() const
{
    qint64 id = generateId();
    while (sync && (sync->bill(id) || sync->isDeleted(id)))
        id = generateId();
    return id;
}

QString FakeBooking::nameOf(const QString &userId, qint64 assetId) const
{
    if (!accountName || assetId < 0)
        return {};
    return accountName(userId, assetId).value_or(QString());
}

void FakeBooking::fillCategory(Bill &bill) const
{
    if (!categoryOf || !bill.cateid || *bill.cateid <= 0)
        return;
    if (std::optional<Category> category = categoryOf(*bill.cateid))
        bill.category = std::move(*category);
}

FakeBooking::Json FakeBooking::put(Bill bill) const
{
    bill.status = Bill::kStatusSynced;
    const Json json = bill.toJson();
    if (sync)
        sync->putBill(json);
    return json;
}

QDate FakeBooking::today()
{
    return QDateTime::fromMSecsSinceEpoch(Clock::nowMs()).date();
}
