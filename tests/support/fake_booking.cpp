/*
 * Supplies what is needed to make a bill on the service's behalf: an unused id, account names, the
 * current category, currency records and the final store. The lookups are optional functions, and
 * each method that uses one gives an empty result or leaves the bill alone when it is not set.
 * Nothing is remembered between calls; what lasts goes into the synchronisation area through
 * put().
 */
#include "support/fake_booking.h"

#include "base/utils/clock.h"
#include "base/utils/decimal.h"
#include "base/utils/functions.h"

#include "support/fake_sync_service.h"

#include <QDateTime>

qint64 FakeBooking::freshId() const
{
    qint64 id = generateId();
    // Ids of deleted bills count as taken too. Without a synchronisation area the first id is
    // used.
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

std::optional<CurrencyExtra> FakeBooking::conversionOf(
    const QString &userId, qint64 assetId, double money) const
{
    if (!currencyOf || !priceOf || assetId < 0)
        return std::nullopt;
    const QString code = currencyOf(userId, assetId);
    if (code.isEmpty() || code == baseCurrency)
        return std::nullopt;
    const double price = priceOf(code);
    const double basePrice = priceOf(baseCurrency);
    // Written as a negated "greater than" so that a price that is not a number is refused along
    // with zero and negative ones.
    if (!(price > 0) || !(basePrice > 0))
        return std::nullopt;
    CurrencyExtra record;
    record.srcSymbol = code;
    record.srcValue = money;
    // The account's own currency converts to the base, as the conversion dialog has it.
    record.targetSymbol = baseCurrency;
    // Prices are per unit over the base: 15.55 at 7.2 against 1 gives 111.96.
    record.targetValue = Decimal::multiple(money, price / basePrice);
    record.baseSymbol = baseCurrency;
    record.baseValue = record.targetValue;
    return record;
}

std::optional<CurrencyExtra> FakeBooking::transferConversionOf(
    const QString &userId, qint64 fromId, qint64 targetId, double money) const
{
    if (!currencyOf || !priceOf || fromId < 0 || targetId < 0)
        return std::nullopt;
    const auto codeOf = [&](qint64 id) {
        // An empty code means the base currency here, because the other account may still need a
        // conversion.
        const QString code = currencyOf(userId, id);
        return code.isEmpty() ? baseCurrency : code;
    };
    const QString from = codeOf(fromId);
    const QString target = codeOf(targetId);
    // Two accounts in the same foreign currency still get a record, since the totals need the base
    // value.
    if (from == baseCurrency && target == baseCurrency)
        return std::nullopt;
    const double fromPrice = priceOf(from);
    const double targetPrice = priceOf(target);
    const double basePrice = priceOf(baseCurrency);
    if (!(fromPrice > 0) || !(targetPrice > 0) || !(basePrice > 0))
        return std::nullopt;
    CurrencyExtra record;
    record.srcSymbol = from;
    record.srcValue = money;
    record.targetSymbol = target;
    // For example, 10000 at 0.0475 into a currency at 7.2 gives 65.97, and the base value below is
    // 475.
    record.targetValue = Decimal::multiple(money, fromPrice / targetPrice);
    record.baseSymbol = baseCurrency;
    record.baseValue = Decimal::multiple(money, fromPrice / basePrice);
    return record;
}

FakeBooking::Json FakeBooking::put(Bill bill) const
{
    // Set before the JSON is made, so the stored and the returned form both carry it; the caller's
    // own bill stays unchanged.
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
