/*
 * Decides from the fields of a User which sign-in rows to show, what a tap on one leads to and how
 * the account is named. The functions keep no state and only return values, so carrying out an
 * action is the caller's part. An absent platform becomes 0, which matches no code here.
 */
#include "base/user_info/account_binding.h"

#include "base/intl/s.h"

namespace {

bool has(const QString &text)
{
    return !text.isEmpty();
}

} // namespace

QList<AccountBind> accountBindRows(const User &user)
{
    const S &s = S::current();
    const int platform = user.platform.value_or(0);
    QList<AccountBind> rows;
    if (has(user.phone))
        rows.append({ 2, s.bind_phone(), user.phone });
    if (platform != 7) {
        rows.append({ 7, s.bind_weixin(),
            has(user.weixinid) ? std::optional<QString>(s.bind_has()) : std::nullopt });
    }
    if (platform != 6)
        rows.append(
            { 6, s.bind_email(), has(user.email) ? std::optional(user.email) : std::nullopt });
    return rows;
}

BindAction bindActionFor(const User &user, int type)
{
    const int platform = user.platform.value_or(0);
    switch (type) {
    case 2:
        if (!has(user.phone))
            return BindAction::Nothing;
        // The phone is held back only when it is the registration platform and the Apple, WeChat
        // and e-mail fields are all empty; one of them being set is enough to reach the
        // confirmation.
        if (platform == 2 && !has(user.appleid) && !has(user.weixinid) && !has(user.email))
            return BindAction::PhoneIsOnlyWay;
        return BindAction::ConfirmUnbindPhone;
    case 7:
        if (!has(user.weixinid))
            return BindAction::StartWeChatAuth;
        // The way the user registered by is not offered for unbinding: with a WeChat id, platform
        // 7 gives Nothing, while platform 2 gives the confirmation.
        return platform != 7 ? BindAction::ConfirmUnbindWeChat : BindAction::Nothing;
    case 6:
        if (!has(user.email))
            return BindAction::OpenEmailBinding;
        return platform != 6 ? BindAction::ConfirmUnbindEmail : BindAction::Nothing;
    default:
        return BindAction::NotSupported;
    }
}

QString userAccountText(const User &user)
{
    const S &s = S::current();
    switch (user.platform.value_or(0)) {
    case 2:
        return user.phone;
    case 3:
        return s.platform_weibo();
    case 5:
        return QStringLiteral("QQ");
    case 6:
        // An e-mail user without an address leaves the switch and gets "--".
        if (has(user.email))
            return user.email;
        break;
    case 7:
        return s.platform_wechat();
    case 10:
        return QStringLiteral("AppleID");
    default:
        break;
    }
    return QStringLiteral("--");
}

std::optional<QString> editedNickname(const User &user, const QString &text)
{
    const QString trimmed = text.trimmed();
    if (text == user.name || trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}
