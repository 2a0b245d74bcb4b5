/*
 * Checks the fields of the sign-in forms: an error function gives the message to show, or nothing
 * when the text passes, and two helpers sort accounts by their at sign.
 */
#include "base/user_info/login_form_rules.h"

#include "base/intl/s.h"

namespace LoginFormRules {

std::optional<QString> accountError(const QString &account)
{
    if (account.trimmed().isEmpty())
        return S::current().login_account_empty();
    return std::nullopt;
}

std::optional<QString> passwordError(const QString &password)
{
    // The minimum counts the trimmed text, the maximum the text as typed, outer spaces included.
    if (password.trimmed().size() < kPasswordMinLength)
        return S::current().input_password_too_short();
    if (password.size() > kPasswordMaxLength)
        return S::current().input_password_too_long();
    return std::nullopt;
}

std::optional<QString> nicknameError(const QString &nickname)
{
    if (nickname.trimmed().isEmpty())
        return S::current().nickname_input_hint();
    return std::nullopt;
}

std::optional<QString> codeError(const QString &code)
{
    if (code.trimmed().isEmpty())
        return S::current().login_verify_code_empty();
    return std::nullopt;
}

bool isEmailAccount(const QString &account)
{
    // The sign needs text before it: "a@b" gives index 1 and passes, "@b" gives 0 and a missing
    // sign -1.
    return account.indexOf(QLatin1Char('@')) > 0;
}

int platformOfAccount(const QString &account)
{
    return account.contains(QLatin1Char('@')) ? kPlatformEmail : kPlatformPhone;
}

} // namespace LoginFormRules
