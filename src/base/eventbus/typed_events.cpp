/*
 * Ties event names to payload shapes: a send function packs a value into a QVariant, a read
 * function checks and unpacks it, and an on function builds the name and callback pair for a
 * page's event map. Readers compare the stored type instead of letting QVariant convert, so a
 * payload of another shape is logged and dropped before a typed handler sees it. The overloads
 * taking a plain reload ignore the payload. The send and read functions of an event must change
 * together, since only run-time checks connect them.
 */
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

// The common exit of readers that fail. A valid payload of the wrong type is logged even with
// None::Allowed; that setting silences only the invalid QVariant. The result is std::nullopt
// either way, so callers that must tell absent from malformed have to look at the payload first.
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
    // The stored type decides, because toLongLong would also accept the text "5", the real number
    // 5.0 or true.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::ULongLong:
        // A value above 9223372036854775807 does not fit qint64 and would come out negative.
        if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

// Reads through `integer` and then checks the range, so a stored 64-bit 42 is accepted while
// 3000000000 gives none instead of being cut to another number.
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
    // Only a QVariantList passes; a QStringList is refused although QVariant could convert it.
    if (payload.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QVariantList list = payload.toList();
    if (list.size() != size)
        return std::nullopt;
    return list;
}

// Requires exactly the type T that the sender wrapped with QVariant::fromValue. Without this test,
// value<T>() would return a default-constructed record for a foreign payload, and handlers would
// take it for real data.
template<typename T>
std::optional<T> record(QLatin1String name, const QVariant &payload, None none = None::Unexpected)
{
    if (payload.metaType() != QMetaType::fromType<T>())
        return refuse<T>(name, payload, none);
    return payload.value<T>();
}

// Accepts a stored bool only, so an integer 1 or a text is refused and not read as true.
std::optional<bool> flag(QLatin1String name, const QVariant &payload)
{
    if (payload.typeId() != QMetaType::Bool)
        return refuse<bool>(name, payload);
    return payload.toBool();
}

// For events whose payload is a bare integer in int range, not wrapped in a list.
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
    // A wrong list size and a wrong item type both fall through to the one refusal below, so a bad
    // payload is logged once.
    if (const std::optional<QVariantList> list = items(payload, 1)) {
        if (const std::optional<qint64> value = integer(list->at(0)))
            return value;
    }
    return refuse<qint64>(name, payload, none);
}

// As `listedNumber`, but the item must also fit an int.
std::optional<int> listedSmallNumber(
    QLatin1String name, const QVariant &payload, None none = None::Unexpected)
{
    if (const std::optional<QVariantList> list = items(payload, 1)) {
        if (const std::optional<int> value = smallInteger(list->at(0)))
            return value;
    }
    return refuse<int>(name, payload, none);
}

// The entry of an event that carries data: the handler gets the value, a payload that does not
// read is ignored (the read has logged it).
template<typename T, typename Handler>
EventEntry subscribe(
    QLatin1String name, std::optional<T> (*read)(const QVariant &), Handler handler)
{
    // The handler is moved into the callback and lives as long as the bus holds the listener.
    // `read` is a plain function pointer, so there is nothing else to keep alive.
    return { QString(name), [read, handler = std::move(handler)](const QVariant &payload) {
                if (const std::optional<T> value = read(payload))
                    handler(*value);
            } };
}

// The entry of an event also sent without data: none calls the handler with std::nullopt.
template<typename T, typename Handler>
EventEntry subscribeOptional(
    QLatin1String name, std::optional<T> (*read)(const QVariant &), Handler handler)
{
    return { QString(name), [read, handler = std::move(handler)](const QVariant &payload) {
                // Tested before reading, because the reader returns std::nullopt for both an
                // absent and a malformed payload. Only the absent one may reach the handler as
                // std::nullopt; a malformed one ends at the test below.
                if (!payload.isValid()) {
                    handler(std::optional<T>());
                    return;
                }
                if (const std::optional<T> value = read(payload))
                    handler(value);
            } };
}

} // namespace

// The payload is neither read nor checked, so the handler also runs when a typed handler of the
// same event would have refused it. The handler must not be empty, as calling an empty
// std::function throws.
EventEntry onEvent(const QString &name, std::function<void()> handler)
{
    return { name, [handler = std::move(handler)](const QVariant &) { handler(); } };
}

namespace AccountEvents {

void sendChanged(bool signedIn)
{
    send(kEventAccountChange, signedIn);
}

// Serves as the reader for `onChanged` and can also be called directly on a payload; std::nullopt
// means it was not a bool, which differs from false.
std::optional<bool> changed(const QVariant &payload)
{
    return flag(kEventAccountChange, payload);
}

EventEntry onChanged(std::function<void(bool signedIn)> handler)
{
    return subscribe(kEventAccountChange, changed, std::move(handler));
}

// For listeners that read the state again themselves and do not need the flag.
EventEntry onChanged(std::function<void()> reload)
{
    return onEvent(QString(kEventAccountChange), std::move(reload));
}

void sendRefreshed(bool signedIn)
{
    send(kEventAccountRefresh, signedIn);
}

std::optional<bool> refreshed(const QVariant &payload)
{
    return flag(kEventAccountRefresh, payload);
}

EventEntry onRefreshed(std::function<void(bool signedIn)> handler)
{
    return subscribe(kEventAccountRefresh, refreshed, std::move(handler));
}

EventEntry onRefreshed(std::function<void()> reload)
{
    return onEvent(QString(kEventAccountRefresh), std::move(reload));
}

// Runs `reread` after either account event. The handles are not kept, so these entries cannot be
// removed one by one: they end with `owner`, which the bus holds as their context. With a null
// `owner` they would stay registered.
void followUser(const QObject *owner, std::function<void()> reread)
{
    for (auto &[name, callback] : { onChanged(reread), onRefreshed(reread) })
        EventBus::eventBus().addListener(name, EventBus::makeListener(callback), owner);
}

// The holder starts with the value read now and is set again from `read` on either account event.
// It is also the context of its own subscriptions, so the bus skips the lambda, which holds a raw
// pointer to it, once the holder is destroyed.
StateHolder<bool> *newUserSwitch(bool (*read)())
{
    auto *made = new StateHolder<bool>(read());
    followUser(made, [made, read] { made->set(read()); });
    return made;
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

EventEntry onDeleted(std::function<void(const Asset &asset)> handler)
{
    return subscribe(kEventAssetDelete, deleted, std::move(handler));
}

EventEntry onDeleted(std::function<void()> reload)
{
    return onEvent(QString(kEventAssetDelete), std::move(reload));
}

void sendDetailChanged(const Asset &asset)
{
    send(kEventAssetDetailChangeSingle, QVariant::fromValue(asset));
}

// An event without an asset is normal here and gives std::nullopt silently; a payload of another
// type gives the same result but is logged.
std::optional<Asset> detailChanged(const QVariant &payload)
{
    return record<Asset>(kEventAssetDetailChangeSingle, payload, None::Allowed);
}

// The handler must cope with std::nullopt, which it gets when the event names no particular asset.
EventEntry onDetailChanged(std::function<void(const std::optional<Asset> &asset)> handler)
{
    return subscribeOptional(kEventAssetDetailChangeSingle, detailChanged, std::move(handler));
}

EventEntry onDetailChanged(std::function<void()> reload)
{
    return onEvent(QString(kEventAssetDetailChangeSingle), std::move(reload));
}

void sendDebtRefreshed(int subType)
{
    send(kEventAssetRefreshDebtLocal, subType);
}

// The subtype travels as a bare integer, so a list holding one is refused.
std::optional<int> debtRefreshed(const QVariant &payload)
{
    return number(kEventAssetRefreshDebtLocal, payload);
}

EventEntry onDebtRefreshed(std::function<void(int subType)> handler)
{
    return subscribe(kEventAssetRefreshDebtLocal, debtRefreshed, std::move(handler));
}

EventEntry onDebtRefreshed(std::function<void()> reload)
{
    return onEvent(QString(kEventAssetRefreshDebtLocal), std::move(reload));
}

void sendSubmitted(const Asset &asset)
{
    send(kEventAssetSubmit, QVariant::fromValue(asset));
}

std::optional<Asset> submitted(const QVariant &payload)
{
    return record<Asset>(kEventAssetSubmit, payload);
}

EventEntry onSubmitted(std::function<void(const Asset &asset)> handler)
{
    return subscribe(kEventAssetSubmit, submitted, std::move(handler));
}

EventEntry onSubmitted(std::function<void()> reload)
{
    return onEvent(QString(kEventAssetSubmit), std::move(reload));
}

// The id is stored as a 64-bit value, so ids beyond int range arrive whole.
void sendTrendRefreshed(qint64 assetId)
{
    send(kEventAssetTrendRefresh, QVariant::fromValue(assetId));
}

std::optional<qint64> trendRefreshed(const QVariant &payload)
{
    // Uses `integer` and not `number`, which would refuse an id beyond int range.
    if (const std::optional<qint64> value = integer(payload))
        return value;
    return refuse<qint64>(kEventAssetTrendRefresh, payload);
}

EventEntry onTrendRefreshed(std::function<void(qint64 assetId)> handler)
{
    return subscribe(kEventAssetTrendRefresh, trendRefreshed, std::move(handler));
}

EventEntry onTrendRefreshed(std::function<void()> reload)
{
    return onEvent(QString(kEventAssetTrendRefresh), std::move(reload));
}

} // namespace AssetEvents

namespace BillEvents {

void sendAdded(const Bill &bill)
{
    send(kEventBillAdd, QVariant::fromValue(bill));
}

// The Bill is a copy held in the QVariant, so a handler sees the bill as it was when sent, not
// later changes to it.
std::optional<Bill> added(const QVariant &payload)
{
    return record<Bill>(kEventBillAdd, payload);
}

EventEntry onAdded(std::function<void(const Bill &bill)> handler)
{
    return subscribe(kEventBillAdd, added, std::move(handler));
}

EventEntry onAdded(std::function<void()> reload)
{
    return onEvent(QString(kEventBillAdd), std::move(reload));
}

void sendEdited(const Bill &bill)
{
    send(kEventBillEdit, QVariant::fromValue(bill));
}

std::optional<Bill> edited(const QVariant &payload)
{
    return record<Bill>(kEventBillEdit, payload);
}

EventEntry onEdited(std::function<void(const Bill &bill)> handler)
{
    return subscribe(kEventBillEdit, edited, std::move(handler));
}

EventEntry onEdited(std::function<void()> reload)
{
    return onEvent(QString(kEventBillEdit), std::move(reload));
}

void sendDeleted(const Bill &bill)
{
    send(kEventBillDelete, QVariant::fromValue(bill));
}

// The payload carries the whole record, so a handler can still use its fields after the stored
// bill is gone.
std::optional<Bill> deleted(const QVariant &payload)
{
    return record<Bill>(kEventBillDelete, payload);
}

EventEntry onDeleted(std::function<void(const Bill &bill)> handler)
{
    return subscribe(kEventBillDelete, deleted, std::move(handler));
}

EventEntry onDeleted(std::function<void()> reload)
{
    return onEvent(QString(kEventBillDelete), std::move(reload));
}

// The ids go in as one nested list, so the payload has three items however many there are: total
// 5, ids 7 and 9 and true become [5, [7, 9], true]. The reader relies on this order.
void sendSyncSucceeded(const SyncSucceeded &outcome)
{
    QVariantList ids;
    ids.reserve(outcome.settledIds.size());
    for (const qint64 id : outcome.settledIds)
        ids.append(QVariant::fromValue(id));
    send(kEventBillOnSyncSuccess, QVariantList { outcome.total, ids, outcome.othersChanged });
}

std::optional<SyncSucceeded> syncSucceeded(const QVariant &payload)
{
    if (const std::optional<QVariantList> list = items(payload, 3)) {
        // Position decides the meaning, so each item is checked for its own type before an outcome
        // is built. An empty id list is valid.
        const std::optional<int> total = smallInteger(list->at(0));
        const bool others = list->at(2).typeId() == QMetaType::Bool;
        if (total && others && list->at(1).typeId() == QMetaType::QVariantList) {
            SyncSucceeded outcome { *total, {}, list->at(2).toBool() };
            for (const QVariant &item : list->at(1).toList()) {
                const std::optional<qint64> id = integer(item);
                // One bad id refuses the whole payload. Passing on the ids read so far would tell
                // listeners of fewer settled bills than the sender named.
                if (!id)
                    return refuse<SyncSucceeded>(kEventBillOnSyncSuccess, payload);
                outcome.settledIds.append(*id);
            }
            return outcome;
        }
    }
    return refuse<SyncSucceeded>(kEventBillOnSyncSuccess, payload);
}

EventEntry onSyncSucceeded(std::function<void(const SyncSucceeded &outcome)> handler)
{
    return subscribe(kEventBillOnSyncSuccess, syncSucceeded, std::move(handler));
}

EventEntry onSyncSucceeded(std::function<void()> reload)
{
    return onEvent(QString(kEventBillOnSyncSuccess), std::move(reload));
}

// Gathers the events after which a view of stored bills has to read them again, including category
// deletions and updates. The type of `reload` selects the overloads without data, so payloads are
// not checked. Each entry holds its own copy of `reload` and runs it separately: two such events
// in a row mean two reloads.
std::vector<EventEntry> onStoredBillsChanged(const std::function<void()> &reload)
{
    return { onAdded(reload), onEdited(reload), onDeleted(reload),
        onEvent(QString(kEventBillMainRefreshLocal), reload), onSyncSucceeded(reload),
        CategoryEvents::onDeleted(reload), CategoryEvents::onUpdated(reload) };
}

} // namespace BillEvents

namespace BookEvents {

// The id is wrapped in a list of one, which is the shape `deleted` expects; a bare integer would
// be refused there.
void sendDeleted(qint64 bookId)
{
    send(kEventBookDelete, QVariantList { QVariant::fromValue(bookId) });
}

// For book 12 the payload [12] gives 12, while 12 alone, [] and [12, 3] are refused.
std::optional<qint64> deleted(const QVariant &payload)
{
    return listedNumber(kEventBookDelete, payload);
}

EventEntry onDeleted(std::function<void(qint64 bookId)> handler)
{
    return subscribe(kEventBookDelete, deleted, std::move(handler));
}

EventEntry onDeleted(std::function<void()> reload)
{
    return onEvent(QString(kEventBookDelete), std::move(reload));
}

void sendSubmitted(const Book &book)
{
    send(kEventBookSubmit, QVariant::fromValue(book));
}

std::optional<Book> submitted(const QVariant &payload)
{
    return record<Book>(kEventBookSubmit, payload);
}

EventEntry onSubmitted(std::function<void(const Book &book)> handler)
{
    return subscribe(kEventBookSubmit, submitted, std::move(handler));
}

EventEntry onSubmitted(std::function<void()> reload)
{
    return onEvent(QString(kEventBookSubmit), std::move(reload));
}

void sendRefreshedLocal(int visibility)
{
    send(kEventBookRefreshLocal, QVariantList { visibility });
}

// [1] gives 1, an absent payload gives std::nullopt without a warning, and a bare 1 or an empty
// list gives std::nullopt with one.
std::optional<int> refreshedLocal(const QVariant &payload)
{
    return listedSmallNumber(kEventBookRefreshLocal, payload, None::Allowed);
}

// Calls the handler with std::nullopt when no visibility was sent, but not at all for a malformed
// payload.
EventEntry onRefreshedLocal(std::function<void(std::optional<int> visibility)> handler)
{
    return subscribeOptional(kEventBookRefreshLocal, refreshedLocal, std::move(handler));
}

EventEntry onRefreshedLocal(std::function<void()> reload)
{
    return onEvent(QString(kEventBookRefreshLocal), std::move(reload));
}

} // namespace BookEvents

namespace CategoryEvents {

// Order matters: the id comes first as a 64-bit value, then the bill type as an int.
void sendDeleted(qint64 id, int type)
{
    send(kEventCategoryDelete, QVariantList { QVariant::fromValue(id), type });
}

// Both items must read, or the payload is refused; a handler never gets an id without its type.
// The id may exceed int range, the type may not.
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

EventEntry onDeleted(std::function<void(const Deleted &deleted)> handler)
{
    return subscribe(kEventCategoryDelete, deleted, std::move(handler));
}

EventEntry onDeleted(std::function<void()> reload)
{
    return onEvent(QString(kEventCategoryDelete), std::move(reload));
}

void sendReordered(int type)
{
    send(kEventCategoryReorder, type);
}

// Expects the bare bill type, unlike the deletion event, whose type comes second in a list.
std::optional<int> reordered(const QVariant &payload)
{
    return number(kEventCategoryReorder, payload);
}

EventEntry onReordered(std::function<void(int type)> handler)
{
    return subscribe(kEventCategoryReorder, reordered, std::move(handler));
}

EventEntry onReordered(std::function<void()> reload)
{
    return onEvent(QString(kEventCategoryReorder), std::move(reload));
}

void sendUpdated(int type)
{
    send(kEventCategoryUpdate, type);
}

// Gives only the bill type; which category changed is not part of the payload, so a handler has to
// read the categories of that type again.
std::optional<int> updated(const QVariant &payload)
{
    return number(kEventCategoryUpdate, payload);
}

EventEntry onUpdated(std::function<void(int type)> handler)
{
    return subscribe(kEventCategoryUpdate, updated, std::move(handler));
}

EventEntry onUpdated(std::function<void()> reload)
{
    return onEvent(QString(kEventCategoryUpdate), std::move(reload));
}

} // namespace CategoryEvents

namespace InstallmentEvents {

void sendDetailsRefreshed(const Installment &installment)
{
    send(kEventInstallRefreshDetails, QVariant::fromValue(installment));
}

// Absent details are accepted silently, as the event may be sent without naming an installment.
std::optional<Installment> detailsRefreshed(const QVariant &payload)
{
    return record<Installment>(kEventInstallRefreshDetails, payload, None::Allowed);
}

// Runs with std::nullopt for an event without a record, so the handler must test the optional
// before using it.
EventEntry onDetailsRefreshed(
    std::function<void(const std::optional<Installment> &installment)> handler)
{
    return subscribeOptional(kEventInstallRefreshDetails, detailsRefreshed, std::move(handler));
}

EventEntry onDetailsRefreshed(std::function<void()> reload)
{
    return onEvent(QString(kEventInstallRefreshDetails), std::move(reload));
}

} // namespace InstallmentEvents

namespace MoneyColorEvents {

void sendSwitched(bool on)
{
    send(kEventMoneyColorSwitch, on);
}

// std::nullopt means a payload that is not a bool and must not be taken for the switch being off.
std::optional<bool> switched(const QVariant &payload)
{
    return flag(kEventMoneyColorSwitch, payload);
}

EventEntry onSwitched(std::function<void(bool on)> handler)
{
    return subscribe(kEventMoneyColorSwitch, switched, std::move(handler));
}

EventEntry onSwitched(std::function<void()> reload)
{
    return onEvent(QString(kEventMoneyColorSwitch), std::move(reload));
}

} // namespace MoneyColorEvents

namespace WechatEvents {

// The code goes first and the state second. Both are texts, so swapping them here would pass the
// reader's checks unnoticed.
void sendAuthCallback(const AuthCallback &callback)
{
    send(kEventWechatAuthCallback, QVariantList { callback.code, callback.state });
}

std::optional<AuthCallback> authCallback(const QVariant &payload)
{
    if (const std::optional<QVariantList> list = items(payload, 2)) {
        // toString would also turn a number into text, so the stored types are compared first.
        // Empty texts pass; judging the contents is left to the handler.
        if (list->at(0).typeId() == QMetaType::QString
            && list->at(1).typeId() == QMetaType::QString)
            return AuthCallback { list->at(0).toString(), list->at(1).toString() };
    }
    return refuse<AuthCallback>(kEventWechatAuthCallback, payload);
}

EventEntry onAuthCallback(std::function<void(const AuthCallback &callback)> handler)
{
    return subscribe(kEventWechatAuthCallback, authCallback, std::move(handler));
}

// The reload gets neither code nor state; a listener that needs them has to use the typed
// overload.
EventEntry onAuthCallback(std::function<void()> reload)
{
    return onEvent(QString(kEventWechatAuthCallback), std::move(reload));
}

} // namespace WechatEvents
