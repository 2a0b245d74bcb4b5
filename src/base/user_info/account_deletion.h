#pragma once

#include "base/records/user.h"

#include <QCoro/QCoroTask>
#include <QString>

class Database;
class UserSession;

// Deleting the signed-in account: which proof the account gives, the password rule, the two
// server requests, and what the device forgets afterwards.
namespace AccountDeletion {

// Accounts registered by phone (2) or e-mail (6) prove themselves with the password; the others
// (WeChat, Weibo, QQ, Apple) through their provider.
bool byPassword(const User &user);
// The confirm button of the password page is usable when the trimmed text has 4 characters.
bool passwordAccepted(const QString &text);

// What the provider button of the authorisation page does for the user's platform.
enum class AuthRoad {
    WeChat, // the browser authorisation, then "account/cancelthirdaccount"
    AppleOnlyOnIos, // the toast: Apple authorisation is offered on iOS devices only
    NoKitHere, // Weibo, QQ: no login kit on this desktop, the sign-in page's tip; nothing sent
    Nothing,
};
AuthRoad authRoad(const User &user);

// "account/cancelaccount" with the digest of the trimmed password; on success the device
// forgets the account (`afterDeleteAccount`). True when the account was deleted.
// `session` tells whether the user who asked is still signed in when the answer comes.
QCoro::Task<bool> deleteByPassword(
    UserSession &session, QString userId, QString password, Database *db = nullptr);
// "account/cancelthirdaccount" (WeChat: an empty provider id and the authorisation code as the
// token); on success as above.
QCoro::Task<bool> deleteByAuth(UserSession &session, int platform, QString platformUserId,
    QString accessToken, bool webAuth, Database *db = nullptr);

// Removes the rows of `userId` from every table that names its user (bills, books, accounts,
// cards, categories, tags, log lines ...) and the member rows of the books that went, in one
// transaction, then his per-user settings.
void eraseLocalData(const QString &userId, Database *db = nullptr);
// After the server deleted the account: the local data as above, the device-wide
// "login_account", then the sign-out of `session` ("account.change").
void afterDeleteAccount(UserSession &session, const QString &userId, Database *db = nullptr);

} // namespace AccountDeletion
