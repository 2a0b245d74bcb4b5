#pragma once

#include "base/eventbus/event_bus.h"
#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/records/installment.h"
#include "base/utils/state_holder.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

// The events of event_names.h that carry data, each with one typed send, one typed read and two
// typed subscriptions. The send builds the payload the event's comment in event_names.h describes
// and delivers it on the bus; the read gives the value back, or std::nullopt when the payload is
// not what the send builds (a warning is logged, naming the event and the payload's type, never
// its content). A listener subscribes through the event's `on...`, which gives an entry of an
// event map (BaseState::EventMap). Given a handler of the value, its callback reads the payload
// and calls the handler with the value only: a payload that does not read is ignored (after the
// read's warning). Given a handler without arguments (a listener that only reloads), it calls the
// handler on every delivery, whatever the payload. The events also sent without data
// ("asset.detail_change_single", "book_refresh_local", "install_refresh_details") call a handler
// of the value with a std::optional: std::nullopt for none. Events without data are sent with
// `EventBus::sendEvent(name)`, and `onEvent` subscribes to them; an event with data is never
// subscribed by its name.
//
//   BillEvents::sendAdded(bill);
//   EventMap initEventBus() override
//   {
//       return { BillEvents::onAdded([this](const Bill &bill) { ... }),
//           BillEvents::onEdited([this] { reload(); }),
//           onEvent(kEventBillMainRefreshLocal, [this] { ... }) };
//   }
//
// Outside an event map the entry's two halves register by hand:
//   auto [name, callback] = BillEvents::onSyncSucceeded([](const BillEvents::SyncSucceeded &s) {
//       ... });
//   EventBus::eventBus().addListener(name, EventBus::makeListener(std::move(callback)));

// One entry of an event map: the event's name and the callback the bus calls with the payload.
using EventEntry = std::pair<QString, EventBus::Callback>;

// An entry that calls `handler` on every delivery of `name`, whatever its payload.
EventEntry onEvent(const QString &name, std::function<void()> handler);

namespace AccountEvents {
// "account.change": whether a user and his login token are present.
void sendChanged(bool signedIn);
std::optional<bool> changed(const QVariant &payload);
EventEntry onChanged(std::function<void(bool signedIn)> handler);
EventEntry onChanged(std::function<void()> reload);
// "account.refresh": as "account.change", after the signed-in user's profile was updated.
void sendRefreshed(bool signedIn);
std::optional<bool> refreshed(const QVariant &payload);
EventEntry onRefreshed(std::function<void(bool signedIn)> handler);
EventEntry onRefreshed(std::function<void()> reload);
// Runs `reread` after every "account.change" and "account.refresh" while `owner` lives: for a
// run-wide copy of a setting of the signed-in user, which must follow each sign-in and sign-out
// (and his settings read anew) so that nobody sees the setting of the user before.
void followUser(const QObject *owner, std::function<void()> reread);
// A new run-wide holder of a switch of the signed-in user: `read` now, and again for whoever
// signs in (or out), through `followUser`. For the switches' providers, each keeping one.
StateHolder<bool> *newUserSwitch(bool (*read)());
} // namespace AccountEvents

namespace AssetEvents {
// "asset.delete": the deleted account.
void sendDeleted(const Asset &asset);
std::optional<Asset> deleted(const QVariant &payload);
EventEntry onDeleted(std::function<void(const Asset &asset)> handler);
EventEntry onDeleted(std::function<void()> reload);
// "asset.detail_change_single": the changed account. Sent without data as well (some accounts
// changed); that reads as std::nullopt without a warning.
void sendDetailChanged(const Asset &asset);
std::optional<Asset> detailChanged(const QVariant &payload);
EventEntry onDetailChanged(std::function<void(const std::optional<Asset> &asset)> handler);
EventEntry onDetailChanged(std::function<void()> reload);
// "asset.refresh_debt_local": the sub-type of debts or loans to reload.
void sendDebtRefreshed(int subType);
std::optional<int> debtRefreshed(const QVariant &payload);
EventEntry onDebtRefreshed(std::function<void(int subType)> handler);
EventEntry onDebtRefreshed(std::function<void()> reload);
// "asset.submit": the saved account.
void sendSubmitted(const Asset &asset);
std::optional<Asset> submitted(const QVariant &payload);
EventEntry onSubmitted(std::function<void(const Asset &asset)> handler);
EventEntry onSubmitted(std::function<void()> reload);
// "asset_trend.refresh": the id of the account whose trend is out of date.
void sendTrendRefreshed(qint64 assetId);
std::optional<qint64> trendRefreshed(const QVariant &payload);
EventEntry onTrendRefreshed(std::function<void(qint64 assetId)> handler);
EventEntry onTrendRefreshed(std::function<void()> reload);
} // namespace AssetEvents

namespace BillEvents {
// "bill.add": the new bill.
void sendAdded(const Bill &bill);
std::optional<Bill> added(const QVariant &payload);
EventEntry onAdded(std::function<void(const Bill &bill)> handler);
EventEntry onAdded(std::function<void()> reload);
// "bill.edit": the changed bill.
void sendEdited(const Bill &bill);
std::optional<Bill> edited(const QVariant &payload);
EventEntry onEdited(std::function<void(const Bill &bill)> handler);
EventEntry onEdited(std::function<void()> reload);
// "bill.delete": the deleted bill.
void sendDeleted(const Bill &bill);
std::optional<Bill> deleted(const QVariant &payload);
EventEntry onDeleted(std::function<void(const Bill &bill)> handler);
EventEntry onDeleted(std::function<void()> reload);
// What a synchronisation run settled here.
struct SyncSucceeded
{
    int total = 0; // the records it brought and sent
    // The bills its push marked synchronised, their rows otherwise as they were: a list patches
    // their sync mark.
    QList<qint64> settledIds;
    // Whether it changed stored bills otherwise (bills brought, rows the push's verdicts removed
    // or moved to another id): a list reads them again.
    bool othersChanged = false;
};
// "bill.on_sync_success": what a synchronisation run settled (a list of the total, the list of
// settled ids and the flag).
void sendSyncSucceeded(const SyncSucceeded &outcome);
std::optional<SyncSucceeded> syncSucceeded(const QVariant &payload);
EventEntry onSyncSucceeded(std::function<void(const SyncSucceeded &outcome)> handler);
EventEntry onSyncSucceeded(std::function<void()> reload);

// Every event after which what is worked out from the stored bills (the figures of the
// statistics pages, the bills of the lists and sheets behind them) is out of date, as their
// senders name them: a bill added, edited or deleted, a wider local change of bills
// ("bill.main_refresh_local": reimbursements, a deleted account, merged categories, the base
// currency, tags), the end of a synchronisation, and a category changed or deleted (its bills
// moved to the one chosen instead); one entry each, calling `reload`. The senders often send two
// or three of them for one change: a view reloads once per burst.
std::vector<EventEntry> onStoredBillsChanged(const std::function<void()> &reload);
} // namespace BillEvents

namespace BookEvents {
// "book.delete": the id of the deleted book (a list of one integer).
void sendDeleted(qint64 bookId);
std::optional<qint64> deleted(const QVariant &payload);
EventEntry onDeleted(std::function<void(qint64 bookId)> handler);
EventEntry onDeleted(std::function<void()> reload);
// "book.submit": the saved book.
void sendSubmitted(const Book &book);
std::optional<Book> submitted(const QVariant &payload);
EventEntry onSubmitted(std::function<void(const Book &book)> handler);
EventEntry onSubmitted(std::function<void()> reload);
// "book_refresh_local": a saved book's visibility (a list of one integer). Sent without data as
// well (the books changed); that reads as std::nullopt without a warning.
void sendRefreshedLocal(int visibility);
std::optional<int> refreshedLocal(const QVariant &payload);
EventEntry onRefreshedLocal(std::function<void(std::optional<int> visibility)> handler);
EventEntry onRefreshedLocal(std::function<void()> reload);
} // namespace BookEvents

namespace CategoryEvents {
struct Deleted
{
    qint64 id = -1;
    int type = 0; // the bill type of the deleted category
};
// "category.delete": the category id and its bill type (a list of two integers).
void sendDeleted(qint64 id, int type);
std::optional<Deleted> deleted(const QVariant &payload);
EventEntry onDeleted(std::function<void(const Deleted &deleted)> handler);
EventEntry onDeleted(std::function<void()> reload);
// "category.reorder": the bill type of the reordered categories.
void sendReordered(int type);
std::optional<int> reordered(const QVariant &payload);
EventEntry onReordered(std::function<void(int type)> handler);
EventEntry onReordered(std::function<void()> reload);
// "category.update": the bill type of the changed category.
void sendUpdated(int type);
std::optional<int> updated(const QVariant &payload);
EventEntry onUpdated(std::function<void(int type)> handler);
EventEntry onUpdated(std::function<void()> reload);
} // namespace CategoryEvents

namespace InstallmentEvents {
// "install_refresh_details": the changed installment plan. Sent without data as well (the plan
// was not in the answer); that reads as std::nullopt without a warning.
void sendDetailsRefreshed(const Installment &installment);
std::optional<Installment> detailsRefreshed(const QVariant &payload);
EventEntry onDetailsRefreshed(
    std::function<void(const std::optional<Installment> &installment)> handler);
EventEntry onDetailsRefreshed(std::function<void()> reload);
} // namespace InstallmentEvents

namespace MoneyColorEvents {
// "money_color_switch": the new value of the money-colour switch.
void sendSwitched(bool on);
std::optional<bool> switched(const QVariant &payload);
EventEntry onSwitched(std::function<void(bool on)> handler);
EventEntry onSwitched(std::function<void()> reload);
} // namespace MoneyColorEvents

namespace WechatEvents {
struct AuthCallback
{
    QString code; // the authorisation code
    QString state;
};
// "wechat_auth_callback": the answer of a sign-in through the chat app (a list of two texts).
void sendAuthCallback(const AuthCallback &callback);
std::optional<AuthCallback> authCallback(const QVariant &payload);
EventEntry onAuthCallback(std::function<void(const AuthCallback &callback)> handler);
EventEntry onAuthCallback(std::function<void()> reload);
} // namespace WechatEvents
