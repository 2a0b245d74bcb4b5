#pragma once

#include "base/records/asset.h"
#include "base/records/bill.h"
#include "base/records/book.h"
#include "base/records/installment.h"

#include <QString>
#include <QVariant>

#include <optional>

// The events of event_names.h that carry data, each with one typed send and one typed read. The
// send builds the payload the event's comment in event_names.h describes and delivers it on the
// bus; a listener hands the payload it got to the read, which gives the value back, or
// std::nullopt when the payload is not what the send builds (a warning is logged, naming the
// event and the payload's type, never its content); the listener then ignores the payload.
// Events without data are sent with `EventBus::sendEvent(name)` and read nothing.
//
//   BillEvents::sendAdded(bill);
//   { kEventBillAdd, [this](const QVariant &payload) {
//         if (const std::optional<Bill> bill = BillEvents::added(payload)) ...
//     } },

namespace AccountEvents {
// "account.change": whether a user and his login token are present.
void sendChanged(bool signedIn);
std::optional<bool> changed(const QVariant &payload);
// "account.refresh": as "account.change", after the signed-in user's profile was updated.
void sendRefreshed(bool signedIn);
std::optional<bool> refreshed(const QVariant &payload);
} // namespace AccountEvents

namespace AssetEvents {
// "asset.delete": the deleted account.
void sendDeleted(const Asset &asset);
std::optional<Asset> deleted(const QVariant &payload);
// "asset.detail_change_single": the changed account. Sent without data as well (some accounts
// changed); that reads as std::nullopt without a warning.
void sendDetailChanged(const Asset &asset);
std::optional<Asset> detailChanged(const QVariant &payload);
// "asset.refresh_debt_local": the sub-type of debts or loans to reload.
void sendDebtRefreshed(int subType);
std::optional<int> debtRefreshed(const QVariant &payload);
// "asset.submit": the saved account.
void sendSubmitted(const Asset &asset);
std::optional<Asset> submitted(const QVariant &payload);
// "asset_trend.refresh": the id of the account whose trend is out of date.
void sendTrendRefreshed(qint64 assetId);
std::optional<qint64> trendRefreshed(const QVariant &payload);
} // namespace AssetEvents

namespace BillEvents {
// "bill.add": the new bill.
void sendAdded(const Bill &bill);
std::optional<Bill> added(const QVariant &payload);
// "bill.edit": the changed bill.
void sendEdited(const Bill &bill);
std::optional<Bill> edited(const QVariant &payload);
// "bill.delete": the deleted bill.
void sendDeleted(const Bill &bill);
std::optional<Bill> deleted(const QVariant &payload);
// "bill.on_sync_success": how many records a synchronisation run brought and sent (a list of
// one integer).
void sendSyncSucceeded(int total);
std::optional<int> syncSucceeded(const QVariant &payload);
} // namespace BillEvents

namespace BookEvents {
// "book.delete": the id of the deleted book (a list of one integer).
void sendDeleted(qint64 bookId);
std::optional<qint64> deleted(const QVariant &payload);
// "book.submit": the saved book.
void sendSubmitted(const Book &book);
std::optional<Book> submitted(const QVariant &payload);
// "book_refresh_local": a saved book's visibility (a list of one integer). Sent without data as
// well (the books changed); that reads as std::nullopt without a warning.
void sendRefreshedLocal(int visibility);
std::optional<int> refreshedLocal(const QVariant &payload);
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
// "category.reorder": the bill type of the reordered categories.
void sendReordered(int type);
std::optional<int> reordered(const QVariant &payload);
// "category.update": the bill type of the changed category.
void sendUpdated(int type);
std::optional<int> updated(const QVariant &payload);
} // namespace CategoryEvents

namespace InstallmentEvents {
// "install_refresh_details": the changed installment plan.
void sendDetailsRefreshed(const Installment &installment);
std::optional<Installment> detailsRefreshed(const QVariant &payload);
} // namespace InstallmentEvents

namespace MoneyColorEvents {
// "money_color_switch": the new value of the money-colour switch.
void sendSwitched(bool on);
std::optional<bool> switched(const QVariant &payload);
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
} // namespace WechatEvents
