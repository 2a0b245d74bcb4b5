#pragma once

#include <QString>

#include <optional>

// The input rules of the sign-in, registration and password forms, checked when a form is
// sent (not while typing). Each check gives the text to show under the field, or none.
namespace LoginFormRules {

// Password fields take at most this many characters (the texts say 16; 20 is what the service
// accepts).
inline constexpr int kPasswordMaxLength = 20;
inline constexpr int kPasswordMinLength = 6;
inline constexpr int kNicknameMaxLength = 32;

// Login platform codes: how an account signs in.
inline constexpr int kPlatformPhone = 2;
inline constexpr int kPlatformWeibo = 3;
inline constexpr int kPlatformQQ = 5;
inline constexpr int kPlatformEmail = 6;
inline constexpr int kPlatformWeChat = 7;

// An empty or blank account: "账号不能为空" (the same in every language).
std::optional<QString> accountError(const QString &account);
// Fewer than 6 characters once trimmed, or more than 20 as typed.
std::optional<QString> passwordError(const QString &password);
// An empty or blank nickname.
std::optional<QString> nicknameError(const QString &nickname);
// An empty or blank verification code: `login_verify_code_empty` ("验证码不能为空").
std::optional<QString> codeError(const QString &code);

// Whether `account` counts as an e-mail address: its first "@" stands after its first character.
bool isEmailAccount(const QString &account);
// The platform stored for an account sign-in or registration: e-mail (6) when the account holds
// "@" anywhere, else phone (2).
int platformOfAccount(const QString &account);

} // namespace LoginFormRules
