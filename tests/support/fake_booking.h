#pragma once

#include "base/records/bill.h"
#include "base/records/category.h"

#include "support/fake_service.h"

#include <QDate>
#include <QString>

#include <functional>
#include <optional>

class FakeSyncService;

// Where the bills go that the service makes by itself (the periods of installment plans, the
// runs of repeat tasks, pre-payments): into the synchronisation area, so the next pull of every
// device of the user brings them, with the category as the category area holds it now and the
// names of the user's accounts in the bill's description.
struct FakeBooking
{
    using Json = FakeService::Json;

    FakeSyncService *sync = nullptr;
    // The category with `id` as the service holds it; none when there is none.
    std::function<std::optional<Category>(qint64 id)> categoryOf;
    // The name of the account `assetId` of `userId`; none when he has no such account.
    std::function<std::optional<QString>(const QString &userId, qint64 assetId)> accountName;
    // The currency of the account `assetId` of `userId`, empty for the base currency or an
    // unknown account; and the service's price of a currency over the base (0 when unknown).
    std::function<QString(const QString &userId, qint64 assetId)> currencyOf;
    std::function<double(const QString &code)> priceOf;
    // The users' base currency at the service.
    QString baseCurrency = QStringLiteral("CNY");

    // The service's day now: the local date of the clock the tests set.
    static QDate today();

    bool isOn() const { return sync != nullptr; }
    // A new bill id under which the synchronisation area holds nothing.
    qint64 freshId() const;
    // The account's name, empty when unknown (or without a lookup).
    QString nameOf(const QString &userId, qint64 assetId) const;
    // `bill` with the category of its `cateid` as held now; a category the service does not
    // hold (any more) keeps what the bill carries.
    void fillCategory(Bill &bill) const;
    // The currency record of a bill of `money` paid from or into the account `assetId` of
    // `userId` in its own currency, converted at the day's price as the service does when it
    // makes the bill: the amount in the account's currency and its value in the base currency (to
    // the cent), which the totals count. None for an account in the base currency, without the
    // lookups, or without a price.
    std::optional<CurrencyExtra> conversionOf(
        const QString &userId, qint64 assetId, double money) const;
    // The same for a transfer (or card repayment) of `money` from the account `fromId` into
    // `targetId`: the amount in the source account's currency, what the target account receives
    // in its own and the value in the base currency, each to the cent at the day's prices. None
    // when both accounts are in the base currency, without the lookups, or without a price.
    std::optional<CurrencyExtra> transferConversionOf(
        const QString &userId, qint64 fromId, qint64 targetId, double money) const;
    // Stores `bill` (synchronised, status 1) and gives its server form.
    Json put(Bill bill) const;
};
