#include "base/eventbus/typed_events.h"

#include "base/eventbus/event_bus.h"
#include "base/eventbus/event_names.h"

#include <QDebug>
#include <QLoggingCategory>
#include <QStringList>
#include <QVariantList>

#include <limits>

namespace {

Q_LOGGING_CATEGORY(lcEvents, "nelvox.events", QtInfoMsg)

void send(QLatin1String name, const QVariant &payload)
{
    EventBus::eventBus().sendEvent(name, payload);
}

// Whether a payload that is none may be sent for the event (then it reads as std::nullopt
// without a warning).
enum class None { Unexpected, Allowed };

template<typename T>
std::optional<T> refuse(QLatin1String name, const QVariant &payload, None none = None::Unexpected)
{
    if (payload.isValid() || none == None::Unexpected) {
        qCWarning(lcEvents).noquote() << "event" << name << "ignored: unexpected payload of type"
                                      << (payload.isValid() ? payload.typeName() : "none");
    }
    return std::nullopt;
}

// A whole number of any integer type (never a text, a real number or a bool).
std::optional<qint64> integer(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULongLong:
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

std::optional<int> smallInteger(const QVariant &value)
{
    const std::optional<qint64> number = integer(value);
    if (!number || *number < std::numeric_limits<int>::min()
        || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

// The items of a list of exactly `size` items, else none.
std::optional<QVariantList> items(const QVariant &payload, qsizetype size)
{
    if (payload.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QVariantList list = payload.toList();
    if (list.size() != size)
        return std::nullopt;
    return list;
}

template<typename T>
std::optional<T> record(QLatin1String name, const QVariant &payload, None none = None::Unexpected)
{
    if (payload.metaType() != QMetaType::fromType<T>())
        return refuse<T>(name, payload, none);
    return payload.value<T>();
}

std::optional<bool> flag(QLatin1String name, const QVariant &payload)
{
    if (payload.typeId() != QMetaType::Bool)
        return refuse<bool>(name, payload);
    return payload.toBool();
}

std::optional<int> number(QLatin1String name, const QVariant &payload)
{
    if (const std::optional<int> value = smallInteger(payload))
        return value;
    return refuse<int>(name, payload);
}

// A list of one integer.
std::optional<qint64> listedNumber(
    QLatin1String name, const QVariant &payload, None none = None::Unexpected)
{
    if (const std::optional<QVariantList> list = items(payload, 1)) {
        if (const std::optional<qint64> value = integer(list->at(0)))
            return value;
    }
    return refuse<qint64>(name, payload, none);
}

std::optional<int> listedSmallNumber(
    QLatin1String name, const QVariant &payload, None none = None::Unexpected)
{
    if (const std::optional<QVariantList> list = items(payload, 1)) {
        if (const std::optional<int> value = smallInteger(list->at(0)))
            return value;
    }
    return refuse<int>(name, payload, none);
}

} // namespace

namespace AccountEvents {

void sendChanged(bool signedIn)
{
    send(kEventAccountChange, signedIn);
}

std::optional<bool> changed(const QVariant &payload)
{
    return flag(kEventAccountChange, payload);
}

void sendRefreshed(bool signedIn)
{
    send(kEventAccountRefresh, signedIn);
}

std::optional<bool> refreshed(const QVariant &payload)
{
    return flag(kEventAccountRefresh, payload);
}

} // namespace AccountEvents

namespace AssetEvents {

void sendDeleted(const Asset &asset)
{
    send(kEventAssetDelete, QVariant::fromValue(asset));
}

std::optional<Asset> deleted(const QVariant &payload)
{
    return record<Asset>(kEventAssetDelete, payload);
}

void sendDetailChanged(const Asset &asset)
{
    send(kEventAssetDetailChangeSingle, QVariant::fromValue(asset));
}

std::optional<Asset> detailChanged(const QVariant &payload)
{
    return record<Asset>(kEventAssetDetailChangeSingle, payload, None::Allowed);
}

void sendDebtRefreshed(int subType)
{
    send(kEventAssetRefreshDebtLocal, subType);
}

std::optional<int> debtRefreshed(const QVariant &payload)
{
    return number(kEventAssetRefreshDebtLocal, payload);
}

void sendSubmitted(const Asset &asset)
{
    send(kEventAssetSubmit, QVariant::fromValue(asset));
}

std::optional<Asset> submitted(const QVariant &payload)
{
    return record<Asset>(kEventAssetSubmit, payload);
}

void sendTrendRefreshed(qint64 assetId)
{
    send(kEventAssetTrendRefresh, QVariant::fromValue(assetId));
}

std::optional<qint64> trendRefreshed(const QVariant &payload)
{
    if (const std::optional<qint64> value = integer(payload))
        return value;
    return refuse<qint64>(kEventAssetTrendRefresh, payload);
}

} // namespace AssetEvents

namespace BillEvents {

void sendAdded(const Bill &bill)
{
    send(kEventBillAdd, QVariant::fromValue(bill));
}

std::optional<Bill> added(const QVariant &payload)
{
    return record<Bill>(kEventBillAdd, payload);
}

void sendEdited(const Bill &bill)
{
    send(kEventBillEdit, QVariant::fromValue(bill));
}

std::optional<Bill> edited(const QVariant &payload)
{
    return record<Bill>(kEventBillEdit, payload);
}

void sendDeleted(const Bill &bill)
{
    send(kEventBillDelete, QVariant::fromValue(bill));
}

std::optional<Bill> deleted(const QVariant &payload)
{
    return record<Bill>(kEventBillDelete, payload);
}

void sendSyncSucceeded(int total)
{
    send(kEventBillOnSyncSuccess, QVariantList { total });
}

std::optional<int> syncSucceeded(const QVariant &payload)
{
    return listedSmallNumber(kEventBillOnSyncSuccess, payload);
}

} // namespace BillEvents

namespace BookEvents {

void sendDeleted(qint64 bookId)
{
    send(kEventBookDelete, QVariantList { QVariant::fromValue(bookId) });
}

std::optional<qint64> deleted(const QVariant &payload)
{
    return listedNumber(kEventBookDelete, payload);
}

void sendSubmitted(const Book &book)
{
    send(kEventBookSubmit, QVariant::fromValue(book));
}

std::optional<Book> submitted(const QVariant &payload)
{
    return record<Book>(kEventBookSubmit, payload);
}

void sendRefreshedLocal(int visibility)
{
    send(kEventBookRefreshLocal, QVariantList { visibility });
}

std::optional<int> refreshedLocal(const QVariant &payload)
{
    return listedSmallNumber(kEventBookRefreshLocal, payload, None::Allowed);
}

} // namespace BookEvents

namespace CategoryEvents {

void sendDeleted(qint64 id, int type)
{
    send(kEventCategoryDelete, QVariantList { QVariant::fromValue(id), type });
}

std::optional<Deleted> deleted(const QVariant &payload)
{
    if (const std::optional<QVariantList> list = items(payload, 2)) {
        const std::optional<qint64> id = integer(list->at(0));
        const std::optional<int> type = smallInteger(list->at(1));
        if (id && type)
            return Deleted { *id, *type };
    }
    return refuse<Deleted>(kEventCategoryDelete, payload);
}

void sendReordered(int type)
{
    send(kEventCategoryReorder, type);
}

std::optional<int> reordered(const QVariant &payload)
{
    return number(kEventCategoryReorder, payload);
}

void sendUpdated(int type)
{
    send(kEventCategoryUpdate, type);
}

std::optional<int> updated(const QVariant &payload)
{
    return number(kEventCategoryUpdate, payload);
}

} // namespace CategoryEvents

namespace InstallmentEvents {

void sendDetailsRefreshed(const Installment &installment)
{
    send(kEventInstallRefreshDetails, QVariant::fromValue(installment));
}

std::optional<Installment> detailsRefreshed(const QVariant &payload)
{
    return record<Installment>(kEventInstallRefreshDetails, payload);
}

} // namespace InstallmentEvents

namespace MoneyColorEvents {

void sendSwitched(bool on)
{
    send(kEventMoneyColorSwitch, on);
}

std::optional<bool> switched(const QVariant &payload)
{
    return flag(kEventMoneyColorSwitch, payload);
}

} // namespace MoneyColorEvents

namespace WechatEvents {

void sendAuthCallback(const AuthCallback &callback)
{
    send(kEventWechatAuthCallback, QVariantList { callback.code, callback.state });
}

std::optional<AuthCallback> authCallback(const QVariant &payload)
{
    if (const std::optional<QVariantList> list = items(payload, 2)) {
        if (list->at(0).typeId() == QMetaType::QString
            && list->at(1).typeId() == QMetaType::QString)
            return AuthCallback { list->at(0).toString(), list->at(1).toString() };
    }
    return refuse<AuthCallback>(kEventWechatAuthCallback, payload);
}

} // namespace WechatEvents
