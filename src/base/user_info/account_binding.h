#pragma once

#include "base/records/user.h"

#include <QList>
#include <QString>

#include <optional>

// The rows of sign-in ways on the account page and what a tap on each leads to, as rules over
// the signed-in `User` (platform codes: 2 phone, 3 Weibo, 5 QQ, 6 e-mail, 7 WeChat, 10 Apple).

// One row of the binding list: the way (its platform code), the row's title and the value at
// its right end (none: "Not Bound").
struct AccountBind
{
    int type = 0;
    QString name;
    std::optional<QString> value;

    bool operator==(const AccountBind &) const = default;
};

// The rows in their order: phone (only with a phone number), WeChat (unless registered through
// WeChat; "Bound" when linked), e-mail (unless registered by e-mail). There is no Apple row.
QList<AccountBind> accountBindRows(const User &user);

// What a tap on the row of `type` does.
enum class BindAction {
    Nothing, // a phone row without a phone number
    PhoneIsOnlyWay, // registered by phone with no other way: the notice, nothing sent
    ConfirmUnbindPhone,
    StartWeChatAuth, // no WeChat link yet: the authorisation, then "account/bindwx"
    ConfirmUnbindWeChat,
    OpenEmailBinding, // no e-mail yet: the verification page in its binding mode
    ConfirmUnbindEmail,
    NotSupported, // a way the page has no flow for
};
BindAction bindActionFor(const User &user, int type);

// The account text of the user: the phone number (2), "Weibo" (3), "QQ" (5), the e-mail
// address (6, when not empty), "WeChat" (7), "AppleID" (10), else "--".
QString userAccountText(const User &user);

// The nickname to send for the typed `text`: none when it equals the current name exactly or
// holds nothing but white space (nothing is sent), else the text without surrounding blanks.
std::optional<QString> editedNickname(const User &user, const QString &text);
